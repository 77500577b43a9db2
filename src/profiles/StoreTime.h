#pragma once

#include <QDate>
#include <QDateTime>

#include <cstdint>

// Times in the sample and image store: whole milliseconds since 1899-12-30
// 00:00 of the logger's clock (no zone), so that equal times compare equal
// exactly.
namespace StoreTime {

inline constexpr qint64 kMsPerDay = 86400000;

[[nodiscard]] inline QDate Epoch()
{
    return QDate(1899, 12, 30);
}

// The date and time fields of dt, whatever its zone.
[[nodiscard]] inline qint64 FromDateTime(const QDateTime& dt)
{
    return Epoch().daysTo(dt.date()) * kMsPerDay + dt.time().msecsSinceStartOfDay();
}

[[nodiscard]] inline QDate DateOf(qint64 time)
{
    const qint64 days = time >= 0 ? time / kMsPerDay : -((-time + kMsPerDay - 1) / kMsPerDay);
    return Epoch().addDays(days);
}

// A zone-less (UTC-tagged) date-time with the stored fields.
[[nodiscard]] inline QDateTime ToDateTime(qint64 time)
{
    const QDate date = DateOf(time);
    const qint64 ms = time - Epoch().daysTo(date) * kMsPerDay;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

// Days since the epoch with the time of day as the fraction, rounded to the
// millisecond.
[[nodiscard]] inline qint64 FromDays(double days)
{
    return qint64(days * double(kMsPerDay) + (days >= 0 ? 0.5 : -0.5));
}

// The first and last month a month file can be named for.
inline constexpr int kFirstMonthKey = 101;    // January of year 1
inline constexpr int kLastMonthKey = 999912;  // December of year 9999

// year * 100 + month; 0 for a time outside the years 1 to 9999.
[[nodiscard]] inline int MonthKey(qint64 time)
{
    const QDate date = DateOf(time);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return 0;
    return date.year() * 100 + date.month();
}

// First and one past the last millisecond of a month key's month.
[[nodiscard]] inline qint64 MonthStart(int monthKey)
{
    return Epoch().daysTo(QDate(monthKey / 100, monthKey % 100, 1)) * kMsPerDay;
}
[[nodiscard]] inline qint64 MonthEnd(int monthKey)
{
    return Epoch().daysTo(QDate(monthKey / 100, monthKey % 100, 1).addMonths(1)) * kMsPerDay;
}

// MonthKey for a run of times that mostly fall in one month: the key is
// worked out from the calendar only when a time leaves the last month seen.
class TMonthKeys {
public:
    [[nodiscard]] int operator()(qint64 time)
    {
        if (time >= FStart && time < FEnd)
            return FKey;
        FKey = MonthKey(time);
        FStart = FKey ? MonthStart(FKey) : 1;
        FEnd = FKey ? MonthEnd(FKey) : 0;
        return FKey;
    }

private:
    int FKey = 0;
    qint64 FStart = 1;
    qint64 FEnd = 0; // empty until the first time
};

} // namespace StoreTime
