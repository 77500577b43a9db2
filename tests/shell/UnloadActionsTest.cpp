// ctest-label: regional
#include <gtest/gtest.h>

#include <limits>

#include <QTimeZone>

#include "ExportDataset.h"
#include "StoreTime.h"
#include "UnloadActions.h"

namespace unload_actions_test {

namespace {

// Every expected time in these tests is worked out from instants built here, so they are fixed in
// UTC and don't depend on the time zone of the machine that runs the tests.
QDateTime Utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// One hour ahead of UTC in January and two in July, which is where the -60 and -120 minutes and
// the 07:00 and 08:00 of the expected texts come from.
const QTimeZone kBerlin("Europe/Berlin");

} // namespace

// The offset is in minutes, to be added to the computer's local time. Types 12, 17 and 19 are
// brought to UTC without a question. Types 5 and 10 stay on local time, and the user is asked only
// while summer time is in force: Yes takes off the summer hour (-60), No leaves 0.
TEST(SyncClock, OffsetUnderAFixedZone)
{
    // A zone missing from the system's time zone data is invalid, and the offsets below would then
    // fail for a reason that has nothing to do with the code under test.
    ASSERT_TRUE(kBerlin.isValid());
    struct TCase {
        const char* Name;
        QDateTime Now;
        int LoggerType;
        int Answer; // 0 no question expected, 1 Yes, 2 No
        int Offset;
    };
    const TCase cases[] = {
        {"K4 FX in January: UTC", Utc(2026, 1, 15, 12, 0), 12, 0, -60},
        {"K4 FX in July: UTC without a question", Utc(2026, 7, 15, 12, 0), 12, 0, -120},
        {"K8 in July: UTC", Utc(2026, 7, 15, 12, 0), 17, 0, -120},
        {"Brellow GT 4G in January: UTC", Utc(2026, 1, 15, 12, 0), 19, 0, -60},
        {"K6 in January: local time, no question", Utc(2026, 1, 15, 12, 0), 5, 0, 0},
        {"K6 in July, standard time chosen", Utc(2026, 7, 15, 12, 0), 5, 1, -60},
        {"K6 in July, summer time kept", Utc(2026, 7, 15, 12, 0), 5, 2, 0},
        {"K9 X in July, standard time chosen", Utc(2026, 7, 15, 12, 0), 10, 1, -60},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Taken at the case's own instant, so whether summer time is in force follows from the
        // table and not from the day the test runs.
        const TZoneInfo zone = ZoneInfoAt(kBerlin, c.Now);
        QStringList questions;
        // Stands in for the dialog: it keeps the text and says Yes for answer 1 only. A question
        // in a case that expects none is still recorded, and the count below catches it.
        const int offset = SyncClockOffset(c.LoggerType, zone, [&](const QString& question) {
            questions << question;
            return c.Answer == 1;
        });
        EXPECT_EQ(offset, c.Offset);
        EXPECT_EQ(questions.size(), c.Answer == 0 ? 0 : 1);
        // The count check above doesn't end the case when it fails, so the list can be empty here
        // and first() must not be reached.
        if (!questions.isEmpty()) {
            EXPECT_TRUE(questions.first().startsWith(QStringLiteral("Your computer is running in ") + zone.DaylightName));
            EXPECT_TRUE(questions.first().endsWith(QStringLiteral("synchronise to ") + zone.StandardName +
                                                   QStringLiteral(" instead?")));
        }
    }
}

TEST(UnloadMessage, CountAndRangeByModelAndAction)
{
    // The two instants lie on either side of the spring clock change, so one message tells the
    // options apart: 06:00 UTC twice becomes 07:00 and 08:00 with option 2, 07:00 twice with
    // option 1, and stays 06:00 with option 0.
    const QDateTime first = Utc(2026, 1, 10, 6, 0);
    const QDateTime last = Utc(2026, 7, 10, 6, 0);
    const QString format = QStringLiteral("dd/MM/yyyy HH:mm");
    struct TCase {
        const char* Name;
        TUnloadKind Kind;
        int LoggerType;
        int Count;
        int TimeOption;
        const char* Expected;
    };
    const TCase cases[] = {
        {"nothing delivered: no blank after the count", TUnloadKind::Manual, 13, 0, 2,
         "Unload successful (0 samples unloaded)."},
        {"K9 FX automatic, local time in force at each sample", TUnloadKind::Automatic, 13, 12, 2,
         "Unload successful (12 samples unloaded). Samples range from 10/01/2026 07:00 to 10/07/2026 08:00."},
        {"K9 FX automatic, standard time", TUnloadKind::Automatic, 13, 12, 1,
         "Unload successful (12 samples unloaded). Samples range from 10/01/2026 07:00 to 10/07/2026 07:00."},
        {"K9 FX, times kept in UTC", TUnloadKind::Automatic, 13, 12, 0,
         "Unload successful (12 samples unloaded). Samples range from 10/01/2026 06:00 to 10/07/2026 06:00."},
        {"K8 automatic: converted, as its export", TUnloadKind::Automatic, 17, 3, 2,
         "Unload successful (3 samples unloaded). Samples range from 10/01/2026 07:00 to 10/07/2026 08:00."},
        {"K8 manual: converted", TUnloadKind::Manual, 17, 3, 2,
         "Unload successful (3 samples unloaded). Samples range from 10/01/2026 07:00 to 10/07/2026 08:00."},
        {"K8 unload all: converted, as its export", TUnloadKind::All, 17, 3, 2,
         "Unload successful (3 samples unloaded). Samples range from 10/01/2026 07:00 to 10/07/2026 08:00."},
        {"K6: as delivered", TUnloadKind::Automatic, 5, 1, 2,
         "Unload successful (1 samples unloaded). Samples range from 10/01/2026 06:00 to 10/07/2026 06:00."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The kind and the type decide whether times are converted at all; the option matters only
        // then, which is why type 5 keeps 06:00 under option 2. The whole text is compared, so a
        // stray blank after a count of 0 fails too.
        EXPECT_EQ(UnloadMessage(c.Count, first, last, ConvertMessageTimes(c.Kind, c.LoggerType), c.TimeOption, kBerlin,
                                format),
                  QString::fromUtf8(c.Expected));
    }
}

// The message shows the times the automatic export gives the workbook's name
// and rows (the export's own time base on the stored instants), for every
// model, every unload command and both time options, in zones with whole,
// half-hour and +14 h offsets, on the days their clocks change.
TEST(UnloadMessage, ShowsTheTimesOfTheExportInEveryZone)
{
    const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
    struct TZoneCase {
        const char* Zone;
        QDateTime ChangeA; // a UTC instant just after a clock change
        QDateTime ChangeB;
    };
    // Lord Howe moves its clocks by half an hour. Kiritimati keeps +14 h all year; there the July
    // samples run from 23:00 to 01:00 local time, across midnight.
    const TZoneCase zones[] = {
        {"Europe/Berlin", Utc(2026, 3, 29, 1, 0), Utc(2026, 10, 25, 1, 0)},
        {"Australia/Lord_Howe", Utc(2026, 4, 4, 15, 0), Utc(2026, 10, 3, 15, 30)},
        {"Pacific/Kiritimati", Utc(2026, 1, 1, 0, 0), Utc(2026, 7, 1, 10, 0)},
    };
    for (const TZoneCase& z : zones) {
        const QTimeZone zone(z.Zone);
        ASSERT_TRUE(zone.isValid()) << z.Zone;
        for (const QDateTime& at : {z.ChangeA, z.ChangeB}) {
            // Samples from an hour before the change to an hour after it.
            const QDateTime first = at.addSecs(-3600);
            // In Berlin in March the samples run from 00:00 to 02:00 UTC: a converted message
            // shows 01:00 to 04:00 with option 2, and 01:00 to 03:00 with option 1.
            const QDateTime last = at.addSecs(3600);
            for (const int type : {5, 11, 12, 13, 17, 18, 19})
                for (const TUnloadKind kind : {TUnloadKind::Automatic, TUnloadKind::Manual, TUnloadKind::All})
                    for (const int option : {1, 2}) {
                        SCOPED_TRACE(testing::Message() << z.Zone << " " << qPrintable(at.toString(Qt::ISODate))
                                                        << " type " << type << " kind " << int(kind) << " option "
                                                        << option);
                        // The export's time base depends on the type alone, while the message is
                        // also given the kind. Equal texts for all three kinds therefore mean that
                        // the kind must not change the times shown.
                        const TExportTimeBase base{IsLoggerTimeModel(type), option, zone};
                        // Takes the instant through the stored form and back as the export does,
                        // so any rounding there would show in the expected text as well.
                        const auto shown = [&](const QDateTime& t) {
                            return StoreTime::ToDateTime(base.ToPc(StoreTime::FromDateTime(t))).toString(format);
                        };
                        EXPECT_EQ(UnloadMessage(2, first, last, ConvertMessageTimes(kind, type), option, zone, format),
                                  QStringLiteral("Unload successful (2 samples unloaded). Samples range from %1 to %2.")
                                      .arg(shown(first), shown(last)));
                    }
        }
    }
    // The case as met in Berlin: a K8 whose samples ran 00:00 to 01:00 UTC
    // on New Year's Day, exported to a workbook whose rows run 01:00 to 02:00.
    EXPECT_EQ(UnloadMessage(10, Utc(2026, 1, 1, 0, 0), Utc(2026, 1, 1, 1, 0),
                            ConvertMessageTimes(TUnloadKind::Automatic, 17), 2, kBerlin, format),
              QStringLiteral("Unload successful (10 samples unloaded). Samples range from 01.01.2026 01:00:00 to "
                             "01.01.2026 02:00:00."));
}

// A known capacity gives its last address, 65536 becoming 65535, held to the largest int when it
// would not fit. A capacity of 0 means unknown, and the model then decides, or the unload is
// refused.
TEST(UnloadAll, EndPointerByCapacityAndModel)
{
    // The two images differ in this one byte, which alone moves the end from 0xFFFFF to 0x3FFFF.
    // An image without it gives the same end as no image.
    QByteArray k6Small(1280, '\0');
    k6Small[1234] = 1;
    const QByteArray k6Large(1280, '\0');
    struct TCase {
        const char* Name;
        quint32 Capacity;
        int LoggerType;
        const QByteArray* K6Image;
        std::optional<int> Expected;
    };
    const TCase cases[] = {
        {"capacity known", 65536, 13, nullptr, 65535},
        {"capacity beyond the signed pointers", 0xFFFFFFFFu, 13, nullptr, std::numeric_limits<int>::max()},
        {"K6 with the size word set", 0, 5, &k6Small, 0x3FFFF},
        {"K6 without it", 0, 5, &k6Large, 0xFFFFF},
        {"K6 without an image", 0, 5, nullptr, 0xFFFFF},
        {"Brellow", 0, 11, nullptr, 0x3FFF},
        {"K9 X with unknown capacity: refused", 0, 10, nullptr, std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(UnloadAllEndPointer(c.Capacity, c.LoggerType, c.K6Image), c.Expected);
    }
}

// Blanks around a number are accepted, but signs, fractions, hexadecimal and empty fields are not.
// One bad field refuses the pair, so no half-read range comes back.
TEST(ManualUnload, PointerEntries)
{
    struct TCase {
        const char* Sod;
        const char* Eod;
        std::optional<std::pair<int, int>> Expected;
    };
    const TCase cases[] = {
        {"0", "100", std::make_pair(0, 100)},
        {" 12 ", "15", std::make_pair(12, 15)},
        {"-1", "100", std::nullopt},
        {"5", "-3", std::nullopt},
        {"abc", "100", std::nullopt},
        {"5", "", std::nullopt},
        {"1.5", "9", std::nullopt},
        {"0x10", "20", std::nullopt},
        {"+4", "20", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Sod) + "|" + c.Eod);
        EXPECT_EQ(ParseManualPointers(QString::fromUtf8(c.Sod), QString::fromUtf8(c.Eod)), c.Expected);
    }
}

// The edges of a manual range: an empty range and an end at the capacity
// (a full memory) are asked for; one past is refused, naming the field;
// without a reported capacity only the order counts.
TEST(ManualUnload, RangeRefusalNamesTheField)
{
    struct TCase {
        int Sod;
        int Eod;
        quint32 Capacity;
        const char* Refusal; // start of the text; empty: asked for
    };
    // The start is judged before the end: with 101 to 101 of 100 both lie outside, and the refusal
    // names Start of Data.
    const TCase cases[] = {
        {5, 5, 100, ""},
        {0, 100, 100, ""},
        {0, 101, 100, "End of Data (101)"},
        {101, 101, 100, "Start of Data (101) lies outside"},
        {6, 5, 100, "Start of Data (6) lies past End of Data (5)"},
        {6, 5, 0, "Start of Data (6) lies past End of Data (5)"},
        {0, 2000000000, 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Sod << ".." << c.Eod << " of " << c.Capacity);
        const QString refusal = ManualPointersRefusal(c.Sod, c.Eod, c.Capacity);
        // Any text starts with an empty one, so the prefix check would pass even for a range
        // wrongly refused; accepted ranges need this check of their own.
        if (*c.Refusal == '\0')
            EXPECT_TRUE(refusal.isEmpty()) << qPrintable(refusal);
        else
            EXPECT_TRUE(refusal.startsWith(QLatin1String(c.Refusal))) << qPrintable(refusal);
    }
}

} // namespace unload_actions_test
