// ctest-label: regional
// A daily time of day the logger keeps in UTC, shown and typed on the PC's
// day under the time option, on the days the clocks change.
#include "ConfigHelpers.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <string>

namespace time_of_day_test {

namespace {

QDateTime Utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

int OffsetOf(int option, const QTimeZone::OffsetData& data)
{
    return option == 1 ? data.standardTimeOffset : data.offsetFromUtc;
}

// What a typed wall-clock time stands for, worked out from the zone's
// transitions (not from sampled offsets): walking the stretches of one
// offset from now on, the first instant at or after now whose wall-clock
// time is the one typed: its next occurrence.
QTime ExpectedUtc(const QTime& typed, int option, const QTimeZone& zone, const QDateTime& now)
{
    if (option != 1 && option != 2)
        return typed;
    QDateTime from = now.toUTC();
    int offset = option == 1 ? zone.standardTimeOffset(from) : zone.offsetFromUtc(from);
    const QTimeZone::OffsetDataList changes = zone.transitions(from, from.addDays(4));
    for (qsizetype k = 0; k <= changes.size(); ++k) {
        const QDateTime until = k < changes.size() ? changes[k].atUtc : from.addDays(400);
        QDateTime instant = QDateTime(from.addSecs(offset).date(), typed, QTimeZone::utc()).addSecs(-offset);
        if (instant < from)
            instant = instant.addDays(1);
        if (instant < until)
            return instant.time();
        if (k < changes.size()) {
            from = std::max(from, changes[k].atUtc);
            offset = OffsetOf(option, changes[k]);
        }
    }
    return {};
}

// A stored time as the transitions show it: the wall-clock time of the
// first instant at or after now with that UTC time of day.
QTime ExpectedShown(const QTime& utc, int option, const QTimeZone& zone, const QDateTime& now)
{
    if (option != 1 && option != 2)
        return utc;
    QDateTime next(now.toUTC().date(), utc, QTimeZone::utc());
    if (next < now)
        next = next.addDays(1);
    int offset = option == 1 ? zone.standardTimeOffset(now) : zone.offsetFromUtc(now);
    for (const QTimeZone::OffsetData& change : zone.transitions(now, next))
        offset = OffsetOf(option, change);
    return next.addSecs(offset).time();
}

} // namespace

// The times a user met: on Lord Howe (daylight saving of 30 minutes) and
// Auckland as the clocks go back and forward, in Berlin's repeated and
// skipped hours, Kiritimati a day ahead of UTC, and the plain options. A
// time typed is its next occurrence from now, so a time earlier in the day
// than the change is read under the offset the schedule keeps from tonight.
TEST(TimeOfDay, ATimeTypedIsStoredAsItsNextOccurrenceOnTheDayOfAClockChange)
{
    struct TCase {
        const char* Zone;
        QDateTime Now;
        int Option;
        QTime Typed;
        QTime Stored;
        QTime Shown = {}; // shown again, when not as typed
    };
    const TCase cases[] = {
        // 5 April 01:30 standard time, the minute the clocks went back: 01:50 is after the change.
        {"Australia/Lord_Howe", Utc(2026, 4, 4, 15, 0), 2, QTime(1, 50), QTime(15, 20)},
        {"Australia/Lord_Howe", Utc(2026, 4, 4, 15, 0), 2, QTime(12, 0), QTime(1, 30)},
        // Earlier than the change: next on 6 April, at +10:30 (not 13:30, which fires at 00:00).
        {"Australia/Lord_Howe", Utc(2026, 4, 4, 15, 0), 2, QTime(0, 30), QTime(14, 0)},
        {"Australia/Lord_Howe", Utc(2026, 4, 4, 15, 5), 2, QTime(0, 30), QTime(14, 0)},
        // Before the change, 4 April 14:40 UTC is 01:40 daylight time: 01:50 comes first at +11.
        {"Australia/Lord_Howe", Utc(2026, 4, 4, 14, 40), 2, QTime(1, 50), QTime(14, 50)},
        // 4 October 02:00 standard time went to 02:30 daylight time: 02:50 exists only after the change.
        {"Australia/Lord_Howe", Utc(2026, 10, 3, 16, 0), 2, QTime(2, 50), QTime(15, 50)},
        {"Australia/Lord_Howe", Utc(2026, 10, 3, 15, 0), 2, QTime(2, 10), QTime(15, 10), QTime(1, 40)}, // skipped tonight: acts first at 01:40
        {"Australia/Lord_Howe", Utc(2026, 10, 3, 16, 0), 2, QTime(1, 50), QTime(14, 50)},
        {"Australia/Lord_Howe", Utc(2026, 10, 3, 16, 0), 1, QTime(2, 50), QTime(16, 20)},
        {"Pacific/Auckland", Utc(2026, 4, 4, 14, 30), 2, QTime(2, 35), QTime(14, 35)},
        {"Pacific/Auckland", Utc(2026, 4, 4, 14, 30), 2, QTime(1, 35), QTime(13, 35)},
        {"Europe/Berlin", Utc(2026, 10, 25, 1, 30), 2, QTime(2, 30), QTime(1, 30)},
        {"Europe/Berlin", Utc(2026, 10, 25, 1, 30), 2, QTime(1, 30), QTime(0, 30)},
        // 02:45 summer time comes first; 01:45 UTC shows 02:45 too (see below).
        {"Europe/Berlin", Utc(2026, 10, 25, 0, 30), 2, QTime(2, 45), QTime(0, 45)},
        {"Europe/Berlin", Utc(2026, 10, 25, 21, 30), 2, QTime(0, 30), QTime(23, 30)},
        // 29 March at 14:00 summer time: 00:00 is next at +2, 22:00 UTC (not 23:00, which fires at 01:00).
        {"Europe/Berlin", Utc(2026, 3, 29, 12, 0), 2, QTime(0, 0), QTime(22, 0)},
        {"Europe/Berlin", Utc(2026, 3, 29, 12, 0), 2, QTime(1, 30), QTime(23, 30)},
        {"Europe/Berlin", Utc(2026, 3, 29, 12, 0), 2, QTime(3, 30), QTime(1, 30)},
        {"Europe/Berlin", Utc(2026, 3, 29, 12, 0), 2, QTime(2, 30), QTime(0, 30)},
        {"Europe/Berlin", Utc(2026, 3, 28, 23, 30), 2, QTime(3, 30), QTime(1, 30)},
        // Skipped tonight: next on 30 March at +2; the logger acts first at 01:30 tonight, shown so.
        {"Europe/Berlin", Utc(2026, 3, 28, 23, 30), 2, QTime(2, 30), QTime(0, 30), QTime(1, 30)},
        {"Europe/Berlin", Utc(2026, 7, 15, 12, 0), 1, QTime(12, 0), QTime(11, 0)},
        {"Pacific/Kiritimati", Utc(2026, 1, 15, 11, 0), 2, QTime(13, 10), QTime(23, 10)},
        {"Pacific/Kiritimati", Utc(2026, 1, 15, 11, 0), 2, QTime(0, 30), QTime(10, 30)},
        {"Pacific/Kiritimati", Utc(2026, 1, 15, 11, 0), 1, QTime(9, 10), QTime(19, 10)},
        {"Australia/Lord_Howe", Utc(2026, 4, 4, 15, 0), 0, QTime(1, 50), QTime(1, 50)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Zone) + " " + c.Now.toString(Qt::ISODate).toStdString() + " option " +
                     std::to_string(c.Option) + " typed " + c.Typed.toString().toStdString());
        const QTimeZone zone{QByteArray(c.Zone)};
        ASSERT_TRUE(zone.isValid());
        EXPECT_EQ(TimeOfDayUtc(c.Typed, c.Option, zone, c.Now), c.Stored);
        EXPECT_EQ(ExpectedUtc(c.Typed, c.Option, zone, c.Now), c.Stored) << "the second reckoning agrees";
        EXPECT_EQ(TimeOfDayShown(c.Stored, c.Option, zone, c.Now), c.Shown.isValid() ? c.Shown : c.Typed);
    }
    // The stored DO start the user saw: 15:15 UTC shows 01:45 just after the change.
    EXPECT_EQ(TimeOfDayShown(QTime(15, 15), 2, QTimeZone("Australia/Lord_Howe"), Utc(2026, 4, 4, 15, 0)),
              QTime(1, 45));
    // Berlin's repeated hour: 01:45 UTC is next at 02:45 winter time.
    EXPECT_EQ(TimeOfDayShown(QTime(1, 45), 2, QTimeZone("Europe/Berlin"), Utc(2026, 10, 25, 0, 30)), QTime(2, 45));
}

// Every ten minutes typed, at every hour of two days around each
// change, under each option: stored and shown as the transitions say. A
// stored time shown and typed back stores the same time, but for a wall
// time the coming change repeats, where the time typed is the first and
// shows as the stored time does (the editor keeps the stored time while
// the control still shows it).
TEST(TimeOfDay, EveryTimeTypedAroundTheChangesIsStoredAsItsNextOccurrence)
{
    struct TChange {
        const char* Zone;
        QDate Day; // the UTC date around which the clocks change
    };
    const TChange changes[] = {
        {"Europe/Berlin", QDate(2026, 3, 29)},        {"Europe/Berlin", QDate(2026, 10, 25)},
        {"Australia/Lord_Howe", QDate(2026, 4, 4)},   {"Australia/Lord_Howe", QDate(2026, 10, 3)},
        {"Pacific/Auckland", QDate(2026, 4, 4)},      {"Pacific/Auckland", QDate(2026, 9, 26)},
        {"Pacific/Kiritimati", QDate(2026, 1, 15)},
    };
    int checked = 0;
    int repeated = 0;
    for (const TChange& change : changes) {
        const QTimeZone zone{QByteArray(change.Zone)};
        ASSERT_TRUE(zone.isValid());
        for (int option = 0; option <= 2; ++option) {
            for (int hour = 0; hour < 48; ++hour) {
                const QDateTime now = QDateTime(change.Day.addDays(-1), QTime(0, 0), QTimeZone::utc()).addSecs(hour * 3600 + 900);
                for (int minutes = 0; minutes < 24 * 60; minutes += 10) {
                    const QTime typed = QTime(0, 0).addSecs(minutes * 60);
                    const std::string trace = std::string(change.Zone) + " option " + std::to_string(option) + " now " +
                                              now.toString(Qt::ISODate).toStdString() + " typed " +
                                              typed.toString().toStdString();
                    const QTime stored = TimeOfDayUtc(typed, option, zone, now);
                    ASSERT_EQ(stored, ExpectedUtc(typed, option, zone, now)) << trace;
                    // typed as a stored time, too: every UTC time of day shows as the transitions say
                    const QTime shown = TimeOfDayShown(stored, option, zone, now);
                    ASSERT_EQ(shown, ExpectedShown(stored, option, zone, now)) << trace;
                    ASSERT_EQ(TimeOfDayShown(typed, option, zone, now), ExpectedShown(typed, option, zone, now)) << trace;
                    for (const QTime& utc : {stored, typed}) {
                        const QTime again = TimeOfDayShown(utc, option, zone, now);
                        const QTime back = TimeOfDayUtc(again, option, zone, now);
                        if (back != utc) {
                            ++repeated;
                            ASSERT_EQ(option, 2) << trace;
                            ASSERT_EQ(TimeOfDayShown(back, option, zone, now), again) << trace;
                        }
                    }
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 7 * 3 * 48 * 144);
    EXPECT_GT(repeated, 0);
}

} // namespace time_of_day_test
