#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>

namespace kelvra {

// The one source of "now" for all logic, so tests can pin the moment.
QDateTime Now();
QDate Today();

// Installs a clock for tests into the current session; an empty function
// restores the system clock. A fresh session reads the system clock.
void SetClockForTests(std::function<QDateTime()> clock);

} // namespace kelvra
