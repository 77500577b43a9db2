// ctest-label: regional
#include "Clock.h"
#include "DbFixture.h"
#include "K8CalibrationFetch.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TSerialNumber.h"
#include "TestSupport.h"
#include "TfrCalibrationDBK8.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QtEndian>

namespace k8_calibration_db_test {

namespace {
// Serves both as the time of the calibration sends and as the clock of the date-display test,
// where its year, 2026, supplies the decade 2020 to 2029 for a one-digit year.
const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 30), Qt::UTC);

// Reads two bytes, low byte first, at any alignment. The offset is not checked against the size,
// so a caller must know that the array reaches offset + 2.
quint16 WordAt(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}
// Unlike WordAt this tolerates a short array: mid() returns what there is, and a comparison with a
// full-width text then fails instead of reading past the end.
QByteArray TextAt(const QByteArray& bytes, int offset, int width)
{
    return bytes.mid(offset, width);
}
// A number typed into a K8 serial-number box, as the box's door takes it.
TSerialNumber K8Serial(const QString& text)
{
    // The 17 is the same logger type that SetUp gives the profile, so the number is judged by the
    // rules for that type.
    const TSerialNumber::TParsed parsed = TSerialNumber::Parse(text, 17, QStringLiteral("Serial Number"));
    EXPECT_TRUE(parsed.Ok()) << parsed.Message.toStdString();
    return parsed.Number.value_or(*TSerialNumber::Parse(QStringLiteral("X"), 17, QString()).Number);
}

// Gives each test a database from TDbFixture and a K8 profile filled with recognisable bytes, so
// that a test can tell what a fetch wrote from what it left alone. Devices and sends are added by
// the tests themselves, the device first because a send needs its id.
class K8CalibrationDbTest : public TDbFixture {
protected:
    void SetUp() override
    {
        TDbFixture::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so it has
        // to be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        Profile.SetLoggerType(17);
        // Zeros over the whole block; the highest offset the tests look at is 193.
        Profile.CalibrationBlock = QByteArray(256, '\0');
        Profile.CalibrationBlock[193] = char(0x41); // other configuration bits
        // The filler makes an untouched word read 0xABAB in either byte order, which differs from
        // the values the tests fetch and from the zeros of a newly made table.
        Profile.K8CalibrationTable = std::make_unique<QByteArray>(100, char(0xAB));
    }

    // Saves a manufacture record and returns its id, or 0 when saving failed. The failure is
    // recorded without ending the test. The record's fixed values are the ones the tests later
    // look for in the block and on the labels.
    int AddDevice(const QString& serial, const QString& storage = QStringLiteral("2 x 8MB"))
    {
        TManufactureDetailsRow row;
        row.SerialNum = serial;
        row.Model = QStringLiteral("TamrixK8");
        row.FirmwareVer = QStringLiteral("1.6.5");
        row.MemoryKB = 512;
        row.Storage = storage;
        row.ManufactureDate = QDateTime(QDate(2019, 3, 5), QTime(0, 0), Qt::UTC);
        row.PCBRev = QStringLiteral("2.1A");
        const auto saved = Db->SaveManufactureDetails(row);
        EXPECT_TRUE(saved.Ok()) << saved.Error().toStdString();
        return saved.Ok() ? saved.Value().Id : 0;
    }

    // Adds one history entry and ties each {code, m, c} to it through the entry's id, so that one
    // call makes one calibration set. The assertions leave only this function, not the calling
    // test. Sends made by one test all carry kNow, so their time cannot tell which is the latest.
    void AddSend(int id, std::initializer_list<std::tuple<int, double, double>> values)
    {
        const auto sent = Db->AddCalibrationHistory(id, kNow);
        ASSERT_TRUE(sent.Ok()) << sent.Error().toStdString();
        for (const auto& [code, m, c] : values)
            ASSERT_TRUE(Db->AddCalibrationValue({code, m, c, id, sent.Value()}).Ok());
    }

    // googletest builds a new fixture object for each test, so changes to the profile do not reach
    // the next one. Frames only borrow its address.
    TLoggerProfile Profile;
};

// Two sends are stored for one device. Code 1000 occurs only in the first and code 1012 in both
// with different values, which shows that sets are neither merged nor mixed up.
TEST_P(K8CalibrationDbTest, FetchWritesTheRecordAndTheLatestSetIntoTheProfile)
{
    const int id = AddDevice(QStringLiteral("K8-0001"));
    AddSend(id, {{1012, 2.0, 7}, {1000, 1.5, -3}});
    // Codes 999 and 1021 lie just outside the run of codes that the table checks below name; they
    // must not disturb the fetch or spill into other words.
    AddSend(id, {{1012, 1.0, 120}, {1013, 0.99996, -10.6}, {1017, 65535.0 / 16384, 65535}, {999, 1, 1}, {1021, 1, 1}});

    const TK8CalibrationFetch fetched = FetchK8Calibration(*Db, K8Serial(QStringLiteral("K8-0001")), Profile);
    ASSERT_EQ(fetched.Outcome, TK8CalibrationFetch::TOutcome::Fetched) << fetched.Message.toStdString();

    ASSERT_TRUE(Profile.K8CalibrationTable);
    const QByteArray& t = *Profile.K8CalibrationTable;
    // Has to be fatal: WordAt below reads up to offset 93 without a check of its own.
    ASSERT_EQ(t.size(), 100);
    const struct {
        const char* Name;
        int Offset;
        // A slope is stored as m * 16384 and cut to a whole number: 1.0 gives 16384, 0.99996 gives
        // 16383.34 and so 16383, and 65535 / 16384 gives exactly 0xFFFF, the largest a word holds.
        // An offset is stored as it is, without its fraction: -10.6 becomes -10, whose word is
        // 0xFFF6.
        quint16 Word;
    } words[] = {
        {"V In m (code 1012)", 8, 16384},
        {"V In c", 10, 120},
        {"V Ext Bat m (code 1013)", 12, 16383},
        {"V Ext Bat c, truncated toward zero", 14, quint16(-10)},
        {"output segment 4 m (code 1017)", 84, 0xFFFF},
        {"output segment 4 c", 86, 0xFFFF},
        // What the latest set does not hold stays as the logger has it.
        {"AIN 1 100mV of the earlier send is not used (code 1000)", 28, 0xABAB},
        {"supply current, absent (code 1019)", 20, 0xABAB},
        {"load current c, absent (code 1020)", 26, 0xABAB},
        {"outside the pairs", 92, 0xABAB},
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.Name);
        EXPECT_EQ(WordAt(t, w.Offset), w.Word);
    }

    // A profile without a table from a logger gets one of zeros.
    Profile.K8CalibrationTable.reset();
    // The reset destroyed the array that t refers to, so t must not be used from here on; the
    // table is read through the profile again.
    ASSERT_EQ(FetchK8Calibration(*Db, K8Serial(QStringLiteral("K8-0001")), Profile).Outcome,
              TK8CalibrationFetch::TOutcome::Fetched);
    ASSERT_TRUE(Profile.K8CalibrationTable);
    EXPECT_EQ(Profile.K8CalibrationTable->size(), 100);
    EXPECT_EQ(WordAt(*Profile.K8CalibrationTable, 10), 120);
    // The same absent code 1019 that kept 0xABAB above now reads 0, since there were no logger
    // bytes to keep.
    EXPECT_EQ(WordAt(*Profile.K8CalibrationTable, 20), 0);

    const QByteArray& b = Profile.CalibrationBlock;
    // The text is compared at its full field width: "K8-0001" is 7 characters, so 9 zero bytes
    // must follow. Bytes left over from a longer text would fail here.
    EXPECT_EQ(TextAt(b, 22, 16), QByteArray("K8-0001").leftJustified(16, '\0'));
    EXPECT_EQ(TextAt(b, 0, 16), QByteArray("TamrixK8").leftJustified(16, '\0'));
    EXPECT_EQ(TextAt(b, 38, 8), QByteArray("1.6.5").leftJustified(8, '\0'));
    EXPECT_EQ(WordAt(b, 48), 512);
    // 0x41 with 0x08 added is 0x49; overwriting the byte instead would lose the bits SetUp put
    // there.
    EXPECT_EQ(quint8(b[193]), 0x49) << "bit 3 set, the other bits kept";
    // The date is packed in decimal as day * 1000 + month * 10 + last digit of the year: 5 March
    // 2019 gives 5000 + 30 + 9.
    EXPECT_EQ(WordAt(b, 20), 5039);
    EXPECT_EQ(TextAt(b, 16, 4), QByteArray("2.1A")) << "four characters, no terminator";
}

// A device without values and a serial without a device must give different outcomes and messages,
// yet both leave block and table untouched. A record alone is not written, so the profile never
// gets one device's identity with another's calibration by this route.
TEST_P(K8CalibrationDbTest, NothingIsWrittenUnlessRecordAndValuesAreBothThere)
{
    AddDevice(QStringLiteral("K8-0002"), QStringLiteral("2MB"));
    // A copy, not a reference: later writes to the profile detach from it, so it keeps the state
    // from before the fetches.
    const QByteArray block = Profile.CalibrationBlock;
    const struct {
        const char* Name;
        QString Serial;
        TK8CalibrationFetch::TOutcome Outcome;
        QString Message;
    } cases[] = {
        {"no calibration values", QStringLiteral("K8-0002"), TK8CalibrationFetch::TOutcome::NoValues,
         QStringLiteral("No calibration values in database for K8-0002; the profile's K8 calibration table was left "
                        "as it was.")},
        {"unknown serial", QStringLiteral("XXX-XXXX"), TK8CalibrationFetch::TOutcome::NoDevice,
         QStringLiteral("No calibration data in database for XXX-XXXX")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TK8CalibrationFetch fetched = FetchK8Calibration(*Db, K8Serial(c.Serial), Profile);
        EXPECT_EQ(fetched.Outcome, c.Outcome);
        EXPECT_EQ(fetched.Message, c.Message);
        EXPECT_EQ(Profile.CalibrationBlock, block);
        EXPECT_EQ(*Profile.K8CalibrationTable, QByteArray(100, char(0xAB)));
    }
}

// Takes one frame through a session: no profile, a good fetch, the CSV export, then another
// device's number refused and accepted. The steps build on each other, as the later ones expect
// the values fetched by the first.
TEST_P(K8CalibrationDbTest, ViewShowsTheFetchedValuesAndKeepsThemWhenTheNextHasNone)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // the texts below are US ones
    const int first = AddDevice(QStringLiteral("K8-0001"));
    AddSend(first, {{1012, 1.0, 120}, {1013, 0.99996, 5}});
    AddDevice(QStringLiteral("K8-0002"));
    // Declared before the frame so that it is destroyed after it; the frame holds a pointer to it.
    TScriptedPrompter prompter;
    TfrCalibrationDBK8 frame(nullptr);
    frame.WindowPrompter = &prompter;
    frame.Database.UseSettings(Settings);
    // Finds a label by its object name. findChild gives null for an unknown name and the result is
    // dereferenced at once, so renaming a label in the form ends the test in a crash rather than a
    // failed expectation.
    const auto label = [&](const char* name) { return frame.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    auto* serial = frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));

    // No profile is set yet, so the click must end with this one message.
    frame.btnGetCalibrationClick();
    EXPECT_EQ(prompter.Messages(),
              QStringList{QStringLiteral("Open a logger profile before fetching its calibration.")});

    Profile.SerialNo = QStringLiteral("K8-0001");
    frame.LoggerProfile = &Profile;
    // Comes after LoggerProfile is set, because the serial number box is filled from that profile.
    frame.Initialise();
    EXPECT_EQ(serial->text(), QStringLiteral("K8-0001"));
    frame.btnGetCalibrationClick();
    EXPECT_EQ(label("lblK8CalibVInm"), QStringLiteral("1"));
    EXPECT_EQ(label("lblK8CalibVInc"), QStringLiteral("120"));
    // The label shows the stored word, not the database value: 0.99996 became 16383, and 16383 /
    // 16384 is 0.99994, shown as 0.9999. The database value itself would round to 1.0000.
    EXPECT_EQ(label("lblK8CalibVExtBatm"), QLocale().toString(0.9999, 'f', 4)) << "in the user's format";
    EXPECT_EQ(label("lblK8CalibSupplyCurrm"), K8SlopeText(0xABAB)) << "not in the set: the logger's";
    EXPECT_EQ(label("lblModel"), QStringLiteral("TamrixK8"));
    EXPECT_EQ(label("lblMemory"), QStringLiteral("512 KB"));
    EXPECT_EQ(label("lblStorage"), QStringLiteral("2 x 8MB"));
    EXPECT_EQ(frame.findChild<QDateEdit*>(QStringLiteral("dtpPCBManufacture"))->date(), QDate(2019, 3, 5));

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("k8.csv"));
    // Queued before the click, as the export asks for its file name while the click is being
    // handled.
    prompter.QueueText(csv);
    frame.btnExportCsvClick();
    // Splitting at the line feed leaves the carriage return on each line, so the expectations
    // below also check that lines end in CR LF.
    const QList<QByteArray> lines = ReadAll(csv).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QByteArray("Code,Name,m,c\r"));
    EXPECT_EQ(lines[1], QByteArray("1012,V In,1,120\r"));

    // Another device's number: asked, naming both; No (the default)
    // changes nothing of the profile.
    prompter.Clear();
    serial->setText(QStringLiteral("K8-0002"));
    const QByteArray blockBefore = Profile.CalibrationBlock;
    const QByteArray tableBefore = *Profile.K8CalibrationTable;
    // No answer is queued here, so the prompter's default decides.
    frame.btnGetCalibrationClick();
    const QString question = QStringLiteral(
        "The open profile is that of the logger K8-0001, but the serial number box names K8-0002.\n\nPut the "
        "manufacture record and calibration stored for K8-0002 into the profile of K8-0001? A calibration sent "
        "afterwards gives them to the logger K8-0001.");
    // Fatal, because back() on the next line needs at least one recorded call.
    ASSERT_EQ(prompter.Messages(), QStringList{question});
    EXPECT_EQ(prompter.Calls().back().DefaultButton, TButton::No);
    EXPECT_EQ(Profile.CalibrationBlock, blockBefore);
    EXPECT_EQ(*Profile.K8CalibrationTable, tableBefore);

    // Yes takes K8-0002's record, which holds no calibration set.
    prompter.Clear();
    prompter.QueueResult(TModalResult::Yes);
    frame.btnGetCalibrationClick();
    // The question is followed by a second message, since the fetch finds no values. value(0)
    // gives an empty text for an empty list, so this non-fatal check cannot lead to a read out of
    // range.
    EXPECT_EQ(prompter.Messages().size(), 2);
    EXPECT_EQ(prompter.Messages().value(0), question);
    EXPECT_EQ(label("lblK8CalibVInc"), QStringLiteral("120")) << "the first logger's values stay";
    EXPECT_EQ(WordAt(*Profile.K8CalibrationTable, 10), 120);
}

// The serial-number box's number passes the door before anything is
// looked up or put into the profile: each refusal names the field, and the
// profile keeps its block and table.
TEST_P(K8CalibrationDbTest, ANumberNoK8CanGoByFetchesNothing)
{
    // The device and its values exist, so a refusal below comes from the typed number and not from
    // missing data.
    AddSend(AddDevice(QStringLiteral("K8-0001")), {{1012, 1.0, 120}});
    TScriptedPrompter prompter;
    TfrCalibrationDBK8 frame(nullptr);
    frame.WindowPrompter = &prompter;
    frame.Database.UseSettings(Settings);
    Profile.SerialNo = QStringLiteral("K8-0001");
    frame.LoggerProfile = &Profile;
    frame.Initialise();
    auto* serial = frame.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    // Apart from the empty and the nine-character number, the texts fit the field's 8 characters,
    // so they have to be refused for what they contain rather than for their length.
    const struct {
        const char* Name;
        QString Typed;
    } cases[] = {
        {"empty", QString()},
        {"one longer than the K8's field", QStringLiteral("K8-000001")},
        {"a working profile's name", QStringLiteral("temp4711")},
        {"a letter outside the code page", QStringLiteral("K8-\u0141001")},
        {"a path separator", QStringLiteral("K8/0001")},
    };
    const QByteArray block = Profile.CalibrationBlock;
    const QByteArray table = *Profile.K8CalibrationTable;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        prompter.Clear();
        serial->setText(c.Typed);
        frame.btnGetCalibrationClick();
        // Exactly one message: a refused number must not go on to the question about another
        // device or to a lookup. Fatal, because first() needs an entry.
        ASSERT_EQ(prompter.Messages().size(), 1) << prompter.Messages().join(u'|').toStdString();
        EXPECT_TRUE(prompter.Messages().first().startsWith(QStringLiteral("\"Serial Number\"")))
            << prompter.Messages().first().toStdString();
        EXPECT_TRUE(prompter.Messages().first().endsWith(QStringLiteral("Nothing was fetched.")));
        EXPECT_EQ(Profile.CalibrationBlock, block);
        EXPECT_EQ(*Profile.K8CalibrationTable, table);
    }
    // The device's own number fetches, also in other letters' case: it is
    // that device, asked about as no other.
    for (const char* own : {"K8-0001", "k8-0001"}) {
        SCOPED_TRACE(own);
        *Profile.K8CalibrationTable = table;
        prompter.Clear();
        serial->setText(QString::fromLatin1(own));
        frame.btnGetCalibrationClick();
        EXPECT_EQ(prompter.Messages(), QStringList()) << prompter.Messages().join(u'|').toStdString();
        // The table was put back to its filler at the start of this pass, so 120 can only come
        // from this fetch and not from the one before.
        EXPECT_EQ(WordAt(*Profile.K8CalibrationTable, 10), 120);
    }
}

// A record without a date leaves the profile the date its block holds: none
// (0) or one no calendar holds shows so, as the calibration window shows it,
// never as 1 January 1970.
TEST_P(K8CalibrationDbTest, AMissingOrUnreadableDateShowsSo)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // the texts below are US ones
    const int id = AddDevice(QStringLiteral("K8-0001"));
    AddSend(id, {{1012, 1.0, 120}});
    // AddDevice always stores a date, so it is removed afterwards.
    Sql(QStringLiteral("UPDATE ManufactureDetails SET ManufactureDate = NULL WHERE ID = ?"), {id});
    // With the packing day * 1000 + month * 10 + year digit, 14335 splits into day 14, month 33,
    // digit 5, and 31045 into day 31, month 4, digit 5; neither is a date. 14035 is 14 March with
    // digit 5, which the clock's decade makes 2025.
    const struct {
        const char* Name;
        quint16 Packed;
        const char* Shown;
    } cases[] = {
        {"none", 0, "Not set"},
        {"month 33", 14335, "(stored: 0x37FF)"},
        {"31 April", 31045, "(stored: 0x7945)"},
        {"erased", 0xFFFF, "(stored: 0xFFFF)"},
        {"a date", 14035, "Fri, 14 Mar 2025"},
    };
    TManualClock clock(kNow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Low byte first, as WordAt reads it: 14335 is 0x37FF, so 0xFF goes to offset 20 and 0x37
        // to 21. Both are set again in each pass because the profile outlives the frame.
        Profile.CalibrationBlock[20] = char(c.Packed & 0xFF);
        Profile.CalibrationBlock[21] = char(c.Packed >> 8);
        TScriptedPrompter prompter;
        TfrCalibrationDBK8 frame(nullptr);
        frame.WindowPrompter = &prompter;
        frame.WindowClock = &clock;
        frame.Database.UseSettings(Settings);
        Profile.SerialNo = QStringLiteral("K8-0001");
        frame.LoggerProfile = &Profile;
        frame.Initialise();
        frame.btnGetCalibrationClick();
        ASSERT_EQ(prompter.Messages(), QStringList()) << prompter.Messages().join(u'|').toStdString();
        EXPECT_EQ(WordAt(Profile.CalibrationBlock, 20), c.Packed) << "the block keeps its date";
        // Compares the text, since "Not set" and the stored hex value are not dates that date()
        // could return.
        EXPECT_EQ(frame.findChild<QDateEdit*>(QStringLiteral("dtpPCBManufacture"))->text(),
                  QString::fromLatin1(c.Shown));
    }
}

// The one-digit year of the packed date is placed in the decade of the PC's
// own date, as the calibration window places it: on the last day of 2029 in
// UTC it is already 2030 at Lord Howe and Kiritimati. On the days the clocks
// change, the date shown is the date stored.
TEST_P(K8CalibrationDbTest, TheYearIsPlacedByThePcsLocalDate)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
    // At 13:30 UTC it is 14:30 on 31 December in Berlin, but 00:30 on 1 January at Lord Howe
    // (UTC+11) and 03:30 at Kiritimati (UTC+14). The stored year digit 0 therefore means 2020 in
    // the first two zones and 2030 in the other two.
    const QDateTime newYear(QDate(2029, 12, 31), QTime(13, 30), Qt::UTC);
    const struct {
        const char* Zone;
        QDateTime Now;
        QDate Stored;
        QDate Shown;
    } cases[] = {
        {"UTC", newYear, QDate(2020, 1, 1), QDate(2020, 1, 1)},
        {"Europe/Berlin", newYear, QDate(2020, 1, 1), QDate(2020, 1, 1)},
        {"Australia/Lord_Howe", newYear, QDate(2020, 1, 1), QDate(2030, 1, 1)},
        {"Pacific/Kiritimati", newYear, QDate(2020, 1, 1), QDate(2030, 1, 1)},
        // Berlin's changes: 29 March and 25 October 2026, an hour after them.
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC), QDate(2026, 3, 29),
         QDate(2026, 3, 29)},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(1, 30), Qt::UTC), QDate(2026, 10, 25),
         QDate(2026, 10, 25)},
        // Lord Howe's half-hour changes: 5 April and 4 October 2026.
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 4, 4), QTime(15, 30), Qt::UTC), QDate(2026, 4, 5),
         QDate(2026, 4, 5)},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 10, 3), QTime(16, 0), Qt::UTC), QDate(2026, 10, 4),
         QDate(2026, 10, 4)},
    };
    const int id = AddDevice(QStringLiteral("K8-0001"));
    AddSend(id, {{1012, 1.0, 120}});
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(c.Zone), c.Now.toString(Qt::ISODate))));
        // Set before the frame exists and, being declared first, undone only after the frame is
        // gone, so the frame works in this zone from start to end.
        const TScopedTimeZone zone(c.Zone);
        ASSERT_TRUE(zone.Ok());
        // The one record is given a new date in each pass; its calibration set stays, so the fetch
        // succeeds without a message.
        Sql(QStringLiteral("UPDATE ManufactureDetails SET ManufactureDate = ? WHERE ID = ?"),
            {QDateTime(c.Stored, QTime(0, 0), Qt::UTC), id});
        TManualClock clock(c.Now);
        TScriptedPrompter prompter;
        TfrCalibrationDBK8 frame(nullptr);
        frame.WindowPrompter = &prompter;
        frame.WindowClock = &clock;
        frame.Database.UseSettings(Settings);
        Profile.SerialNo = QStringLiteral("K8-0001");
        frame.LoggerProfile = &Profile;
        frame.Initialise();
        frame.btnGetCalibrationClick();
        ASSERT_EQ(prompter.Messages(), QStringList()) << prompter.Messages().join(u'|').toStdString();
        auto* date = frame.findChild<QDateEdit*>(QStringLiteral("dtpPCBManufacture"));
        EXPECT_EQ(date->date(), c.Shown);
        // QLocale() follows the US default set at the top, so weekday and month names are English
        // on any machine; 1 January 2030 reads "Tue, 01 Jan 2030".
        EXPECT_EQ(date->text(), QLocale().toString(c.Shown, QStringLiteral("ddd, dd MMM yyyy")));
    }
}

// Tests written with TEST_P run only for the parameters their suite is instantiated with, so this
// line has to name the fixture.
VANTELO_BOTH_ENGINES(K8CalibrationDbTest);
} // namespace

} // namespace k8_calibration_db_test
