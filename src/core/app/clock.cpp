#include "core/app/clock.h"

#include "core/app/session.h"

namespace kelvra {

QDateTime Now()
{
    const auto &clock = TSession::current().clock();
    return clock ? clock() : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

void SetClockForTests(std::function<QDateTime()> clock)
{
    TSession::current().clock() = std::move(clock);
}

} // namespace kelvra
