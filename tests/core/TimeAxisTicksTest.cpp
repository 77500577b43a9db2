// ctest-label: regional
#include "TimeAxisTicks.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace time_axis_ticks_test {

namespace {

// An instant (ms since 1970) given by a zone's wall clock; the earlier one
// where the zone repeats that time.
qint64 Wall(const char* zone, QDate day, QTime time)
{
    // The Berlin rows pass only 00:00, 04:00 and 06:00, outside the hour from 02:00 that the
    // change skips or repeats, so each names a single instant.
    return QDateTime(day, time, QTimeZone(QByteArray(zone))).toMSecsSinceEpoch();
}

// The Lord Howe and Kiritimati rows give their ends in UTC, which neither skips nor repeats a
// time: 13:30 on 5 October 2024 is midnight on Lord Howe, then 10:30 ahead.
qint64 Utc(QDate day, QTime time)
{
    return QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch();
}

// The labels of ticks on an axis that reads the zone's wall clock.
QStringList Read(const TTimeTicks& ticks, const QTimeZone& zone, const QString& format)
{
    QStringList labels;
    // Order and repeats are kept, so a time shown twice gives two equal labels.
    for (const qint64 at : ticks.At)
        labels << QDateTime::fromMSecsSinceEpoch(at, zone).toString(format);
    return labels;
}

// Ticks at round steps of the shown time, chosen from the span and the
// labels that fit: the step a technician expects, at round times of the
// clock the axis reads, a time skipped by a change left out, a repeated one
// labelled twice, and nothing else moved by the change.
TEST(TimeAxisTicksTest, TicksStandAtRoundShownTimesOfTheStepThatFits)
{
    // From and To are instants, and a tick on either end counts. Fit is the most labels allowed,
    // not a number to reach: 150 seconds with six allowed gives six labels 30 seconds apart, but
    // with five allowed the step grows to a minute and gives three.
    struct TCase {
        const char* Name;
        const char* Zone;
        qint64 From;
        qint64 To;
        int Fit;
        const char* Format;
        QStringList Labels;
    };
    // The clock goes from 02:00 to 03:00, so 00:00 to 06:00 lasts five hours and has six hourly
    // ticks, both ends included.
    const QDate berlinSpring(2024, 3, 31);
    // The clock goes from 03:00 back to 02:00, so 00:00 to 04:00 also lasts five hours and has six
    // hourly ticks, two of them labelled 02:00.
    const QDate berlinAutumn(2024, 10, 27);
    // A change need not be a whole number of steps. In the 1979 row the axis starts at 22:20 and
    // the clock jumps from 00:00 to 00:40, so both 00:00 and 00:30 are left out and the next tick
    // is 01:00.
    const TCase cases[] = {
        {"two and a half minutes, six fit", "UTC", Utc(QDate(2026, 1, 14), QTime(8, 0)),
         Utc(QDate(2026, 1, 14), QTime(8, 2, 30)), 6, "mm:ss", {"00:00", "00:30", "01:00", "01:30", "02:00", "02:30"}},
        {"two and a half minutes, five fit", "UTC", Utc(QDate(2026, 1, 14), QTime(8, 0)),
         Utc(QDate(2026, 1, 14), QTime(8, 2, 30)), 5, "mm:ss", {"00:00", "01:00", "02:00"}},
        {"a second and a half", "UTC", Utc(QDate(2026, 1, 14), QTime(8, 0, 0, 40)),
         Utc(QDate(2026, 1, 14), QTime(8, 0, 1, 540)), 4, "ss.zzz", {"00.500", "01.000", "01.500"}},
        {"a week from a Thursday noon", "UTC", Utc(QDate(2026, 1, 8), QTime(12, 0)),
         Utc(QDate(2026, 1, 15), QTime(12, 0)), 8, "ddd dd",
         {"Fri 09", "Sat 10", "Sun 11", "Mon 12", "Tue 13", "Wed 14", "Thu 15"}},
        {"six weeks: Mondays", "UTC", Utc(QDate(2026, 1, 1), QTime(0, 0)), Utc(QDate(2026, 2, 15), QTime(0, 0)), 8,
         "ddd dd MMM", {"Mon 05 Jan", "Mon 12 Jan", "Mon 19 Jan", "Mon 26 Jan", "Mon 02 Feb", "Mon 09 Feb"}},
        {"four months: firsts of months", "UTC", Utc(QDate(2025, 11, 20), QTime(0, 0)),
         Utc(QDate(2026, 3, 20), QTime(0, 0)), 6, "dd MMM yyyy",
         {"01 Dec 2025", "01 Jan 2026", "01 Feb 2026", "01 Mar 2026"}},
        {"ten years: every other New Year", "UTC", Utc(QDate(2015, 7, 1), QTime(0, 0)),
         Utc(QDate(2025, 6, 1), QTime(0, 0)), 6, "yyyy", {"2016", "2018", "2020", "2022", "2024"}},
        {"Berlin, clocks forward: no 02:00", "Europe/Berlin", Wall("Europe/Berlin", berlinSpring, QTime(0, 0)),
         Wall("Europe/Berlin", berlinSpring, QTime(6, 0)), 6, "hh:mm",
         {"00:00", "01:00", "03:00", "04:00", "05:00", "06:00"}},
        {"Berlin, clocks forward, six hours", "Europe/Berlin", Wall("Europe/Berlin", berlinSpring, QTime(0, 0)),
         Wall("Europe/Berlin", berlinSpring.addDays(1), QTime(0, 0)), 5, "dd hh:mm",
         {"31 00:00", "31 06:00", "31 12:00", "31 18:00", "01 00:00"}},
        {"Berlin, clocks back: 02:00 twice", "Europe/Berlin", Wall("Europe/Berlin", berlinAutumn, QTime(0, 0)),
         Wall("Europe/Berlin", berlinAutumn, QTime(4, 0)), 6, "hh:mm",
         {"00:00", "01:00", "02:00", "02:00", "03:00", "04:00"}},
        {"Lord Howe, half an hour forward: no 02:00", "Australia/Lord_Howe",
         Utc(QDate(2024, 10, 5), QTime(13, 30)), Utc(QDate(2024, 10, 5), QTime(17, 0)), 8, "hh:mm",
         {"00:00", "00:30", "01:00", "01:30", "02:30", "03:00", "03:30", "04:00"}},
        {"Lord Howe, half an hour back: 01:30 twice", "Australia/Lord_Howe",
         Utc(QDate(2024, 4, 6), QTime(13, 0)), Utc(QDate(2024, 4, 6), QTime(16, 30)), 8, "hh:mm",
         {"00:00", "00:30", "01:00", "01:30", "01:30", "02:00", "02:30", "03:00"}},
        {"Kiritimati skips 31 December 1994", "Pacific/Kiritimati", Utc(QDate(1994, 12, 30), QTime(22, 0)),
         Utc(QDate(1994, 12, 31), QTime(22, 0)), 5, "dd MMM hh:mm",
         {"30 Dec 12:00", "30 Dec 18:00", "01 Jan 00:00", "01 Jan 06:00", "01 Jan 12:00"}},
        {"Kiritimati moves forty minutes in 1979", "Pacific/Kiritimati", Utc(QDate(1979, 10, 1), QTime(9, 0)),
         Utc(QDate(1979, 10, 1), QTime(12, 0)), 8, "hh:mm", {"22:30", "23:00", "23:30", "01:00", "01:30", "02:00"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QTimeZone zone(QByteArray(c.Zone));
        // A zone missing from the system's time zone data ends the whole test here, before its
        // labels are compared.
        ASSERT_TRUE(zone.isValid()) << c.Zone;
        // Gives the wall clock as milliseconds, and is the only way the zone reaches
        // RoundTimeTicks. Qt gives the offset in seconds, hence the factor 1000. In Berlin in
        // spring the result jumps by 3600000 at 01:00 UTC, and in autumn it falls back by as much.
        const auto shown = [&zone](qint64 instant) {
            return instant + qint64(zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC))) * 1000;
        };
        const TTimeTicks ticks = RoundTimeTicks(c.From, c.To, c.Fit, shown);
        EXPECT_EQ(Read(ticks, zone, QString::fromLatin1(c.Format)), c.Labels);
    }
}

} // namespace

} // namespace time_axis_ticks_test
