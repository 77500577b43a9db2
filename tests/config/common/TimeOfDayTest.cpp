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

// What a typed wall-clock time stands for, worked out from the zone's
// transitions (not from sampled offsets): the instant with that wall time on
// the day now falls on; where that day's change repeats or skips it, the
// instant read with the offset in force after the change.
QTime ExpectedUtc(const QTime& typed, int option, const QTimeZone& zone, const QDateTime& now)
{
    if (option != 1 && option != 2)
        return typed;
    const int nowOffset = option == 1 ? zone.standardTimeOffset(now) : zone.offsetFromUtc(now);
    const QDate day = now.toUTC().addSecs(nowOffset).date();
    const QDateTime wall(day, typed, QTimeZone::utc());
    const QDateTime noon(day, QTime(12, 0), QTimeZone::utc());
    if (option == 1)
        return wall.addSecs(-zone.standardTimeOffset(noon)).time();
    const QTimeZone::OffsetDataList changes = zone.transitions(noon.addDays(-2), noon.addDays(2));
    for (const QTimeZone::OffsetData& change : changes) {
        const int after = change.offsetFromUtc;
        const int before = zone.offsetFromUtc(change.atUtc.addSecs(-1));
        if (change.atUtc.addSecs(before).date() != day)
            continue; // another day's change
        if (wall.addSecs(-before) < change.atUtc && wall.addSecs(-after) < change.atUtc)
            return wall.addSecs(-before).time(); // before the change only
        return wall.addSecs(-after).time();      // after it, also where it repeats or skips the time
    }
    return wall.addSecs(-zone.offsetFromUtc(noon.addSecs(-zone.offsetFromUtc(noon)))).time();
}

} // namespace

// The times a user met: on Lord Howe (daylight saving of 30 minutes) and
// Auckland as the clocks go back and forward, in Berlin's repeated and
// skipped hours, Kiritimati a day ahead of UTC, and the plain options.
TEST(TimeOfDay, ATimeTypedIsStoredAsTheInstantTypedOnTheDayOfAClockChange)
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
        {"Australia/Lord_Howe", Utc(2026, 4, 4, 15, 0), 2, QTime(0, 30), QTime(13, 30)},
        // 4 October 03:00 daylight time: 02:50 exists only after the change.
        {"Australia/Lord_Howe", Utc(2026, 10, 3, 16, 0), 2, QTime(2, 50), QTime(15, 50)},
        {"Australia/Lord_Howe", Utc(2026, 10, 3, 16, 0), 2, QTime(1, 50), QTime(15, 20)},
        {"Australia/Lord_Howe", Utc(2026, 10, 3, 16, 0), 1, QTime(2, 50), QTime(16, 20)},
        {"Pacific/Auckland", Utc(2026, 4, 4, 14, 30), 2, QTime(2, 35), QTime(14, 35)},
        {"Pacific/Auckland", Utc(2026, 4, 4, 14, 30), 2, QTime(1, 35), QTime(12, 35)},
        {"Europe/Berlin", Utc(2026, 10, 25, 1, 30), 2, QTime(2, 30), QTime(1, 30)},
        {"Europe/Berlin", Utc(2026, 10, 25, 1, 30), 2, QTime(1, 30), QTime(23, 30)},
        // 25 October 22:30 UTC is 00:30 and 23:30 of that day: shown as the one after the change.
        {"Europe/Berlin", Utc(2026, 10, 25, 21, 30), 2, QTime(0, 30), QTime(22, 30), QTime(23, 30)},
        {"Europe/Berlin", Utc(2026, 3, 29, 12, 0), 2, QTime(1, 30), QTime(0, 30)},
        {"Europe/Berlin", Utc(2026, 3, 29, 12, 0), 2, QTime(3, 30), QTime(1, 30)},
        {"Europe/Berlin", Utc(2026, 3, 29, 12, 0), 2, QTime(2, 30), QTime(0, 30), QTime(1, 30)}, // skipped: read after the change
        {"Europe/Berlin", Utc(2026, 3, 28, 23, 30), 2, QTime(3, 30), QTime(1, 30)},
        {"Europe/Berlin", Utc(2026, 7, 15, 12, 0), 1, QTime(12, 0), QTime(11, 0)},
        {"Pacific/Kiritimati", Utc(2026, 1, 15, 11, 0), 2, QTime(13, 10), QTime(23, 10)},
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
}

// Every ten minutes typed, at every hour of two days around each
// change, under each option: stored as the transitions say, and a stored
// time shown and typed back unchanged stores the same time.
TEST(TimeOfDay, EveryTimeTypedAroundTheChangesIsStoredAsTheInstantTyped)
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
    for (const TChange& change : changes) {
        const QTimeZone zone{QByteArray(change.Zone)};
        ASSERT_TRUE(zone.isValid());
        for (int option = 0; option <= 2; ++option) {
            for (int hour = 0; hour < 48; ++hour) {
                const QDateTime now = QDateTime(change.Day.addDays(-1), QTime(0, 0), QTimeZone::utc()).addSecs(hour * 3600 + 900);
                for (int minutes = 0; minutes < 24 * 60; minutes += 10) {
                    const QTime typed = QTime(0, 0).addSecs(minutes * 60);
                    const QTime stored = TimeOfDayUtc(typed, option, zone, now);
                    ASSERT_EQ(stored, ExpectedUtc(typed, option, zone, now))
                        << change.Zone << " option " << option << " now " << now.toString(Qt::ISODate).toStdString()
                        << " typed " << typed.toString().toStdString();
                    const QTime shown = TimeOfDayShown(stored, option, zone, now);
                    ASSERT_EQ(TimeOfDayUtc(shown, option, zone, now), stored)
                        << change.Zone << " option " << option << " now " << now.toString(Qt::ISODate).toStdString()
                        << " typed " << typed.toString().toStdString() << " shown "
                        << shown.toString().toStdString();
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 7 * 3 * 48 * 144);
}

} // namespace time_of_day_test
