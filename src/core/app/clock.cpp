#include "core/app/clock.h"

namespace kelvra {

namespace {
std::function<QDateTime()> &clockOverride()
{
    static std::function<QDateTime()> fn;
    return fn;
}
} // namespace

QDateTime Now()
{
    const auto &fn = clockOverride();
    return fn ? fn() : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

void SetClockForTests(std::function<QDateTime()> clock)
{
    clockOverride() = std::move(clock);
}

} // namespace kelvra
