#pragma once

#include "Globals.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QLocale>
#include <QStandardItemModel>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// A message-buffer entry as the logger writes it: 0x02, time (signed 32-bit
// big-endian seconds since 1970), level<<4 | type, number (big-endian),
// text, 0x03.
inline QByteArray MessageEntryBytes(qint32 time, int level, int type, int number, const QByteArray& text)
{
    QByteArray e(1, char(0x02));
    const auto t = quint32(time);
    e.append(char(t >> 24)).append(char(t >> 16)).append(char(t >> 8)).append(char(t));
    e.append(char((level << 4) | type)).append(char(number >> 8)).append(char(number)).append(text);
    e.append(char(0x03));
    return e;
}

// A 480-byte message block holding bytes at position, zeros elsewhere.
inline QByteArray MessageBlockBytes(const QByteArray& bytes, int position = 0)
{
    QByteArray b(480, '\0');
    b.replace(position, bytes.size(), bytes);
    b.truncate(480);
    return b;
}

// The time a grid shows for a logger (UTC) time under a TimeOption (0 UTC,
// 1 PC standard time, 2 PC time with daylight saving), worked out from the
// zone's offsets alone: German "HH:mm:ss", US "h:mm:ss AM" (the blank before
// AM/PM as U+202F, as a shown text with either blank is compared).
inline QString ExpectedGridTime(qint32 utcSeconds, int option, const QTimeZone& zone, bool german)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc());
    const int offset = option == 0 ? 0 : option == 1 ? zone.standardTimeOffset(utc) : zone.offsetFromUtc(utc);
    const QTime wall = utc.addSecs(offset).time();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (german)
        return two(wall.hour()) + u':' + two(wall.minute()) + u':' + two(wall.second());
    return QString::number(wall.hour() % 12 == 0 ? 12 : wall.hour() % 12) + u':' + two(wall.minute()) + u':'
           + two(wall.second()) + QChar(0x202f) + (wall.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// A grid's shown time with the blank before AM/PM made U+202F.
inline QString GridTimeWithNarrowBlank(QString shown)
{
    return shown.replace(QLatin1Char(' '), QChar(0x202f));
}

// 27 October 2024 00:30 and 01:30 UTC: 02:30 twice in Berlin.
inline constexpr qint32 kRepeatedHourEntryTimes[] = {1729989000, 1729989000 + 3600};

// Runs show once for every zone of the table, every TimeOption (set in the
// settings) and the German and US forms (the default locale), each as a
// traced case; the TimeOption in force comes back at the end.
inline void ForEachZoneOptionAndForm(const std::function<void(int option, bool german)>& show)
{
    const int savedOption = Globals().TimeOption;
    for (const char* zoneId : kTestZones) {
        const TScopedTimeZone scoped(zoneId);
        ASSERT_TRUE(scoped.Ok());
        for (const int option : {0, 1, 2}) {
            for (const bool german : {true, false}) {
                SCOPED_TRACE(std::string(zoneId) + ", TimeOption " + std::to_string(option)
                             + (german ? ", German" : ", US"));
                const TDefaultLocale regional(german ? QLocale(QLocale::German, QLocale::Germany)
                                                     : QLocale(QLocale::English, QLocale::UnitedStates));
                Globals().TimeOption = option;
                show(option, german);
            }
        }
    }
    Globals().TimeOption = savedOption;
}

// The grid shows the entries of kRepeatedHourEntryTimes, in order, at the
// PC's times in the regional form.
inline void ExpectRepeatedHourGridTimes(const QStandardItemModel* grid, int option, bool german)
{
    ASSERT_EQ(grid->rowCount(), 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(GridTimeWithNarrowBlank(grid->item(row, 0)->text()),
                  ExpectedGridTime(kRepeatedHourEntryTimes[row], option, QTimeZone::systemTimeZone(), german))
            << row;
}
