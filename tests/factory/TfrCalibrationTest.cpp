// ctest-label: regional
// ctest-regional-skip: PostgreSQL
#include "BenchOperator.h"
#include "DbFixture.h"
#include "EngineSettings.h"
#include "CalibrationRecords.h"
#include "DeviceRig.h"
#include "ManufacturingDbSettings.h"
#include "PmWire.h"
#include "Registry.h"
#include "RegionalText.h"
#include "TManufacturingDb.h"
#include "TProfileCatalogue.h"
#include "TSimBench.h"
#include "TSimModels.h"
#include "TestSupport.h"
#include "GTCalibrationFile.h"
#include "TfrCalibration.h"
#include "TfrCalibrationDBK8.h"
#include "K8CalibrationFetch.h"

#include <QAction>
#include <QTimer>
#include <QCheckBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDateEdit>
#include <QGroupBox>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QtEndian>
#include <QTest>

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>

namespace tfr_calibration_test {

namespace {
// The frame on a profile of a type, with the settings pointing the
// manufacturing database at a file of the test.
struct TFrameRig {
    explicit TFrameRig(int type, TSimTransport transport = TSimTransport::TcpClient,
                       TDbEngine engine = TDbEngine::SQLite)
        : Rig(type, transport)
    {
        Problem = UseManufacturingDb(engine, Dir.filePath(QStringLiteral("Manufacturing.sqlite")));
        Rig.Profile.SetLoggerType(type);
        Frame.LoggerProfile = &Rig.Profile;
        Frame.LoggerComms = &Rig.Comms;
        Frame.WindowPrompter = &Rig.Prompter;
        Frame.WindowClock = &Rig.Clock;
    }
    template <class T>
    T* Find(const char* name)
    {
        return Frame.findChild<T*>(QString::fromLatin1(name));
    }
    bool TabShown(const char* name)
    {
        auto* tabs = Find<QTabWidget>("pgcCalibration");
        return tabs->isTabVisible(tabs->indexOf(Find<QWidget>(name)));
    }
    QStringList ShownButtons()
    {
        QStringList shown;
        for (QPushButton* b : Frame.findChildren<QPushButton*>())
            if (!b->isHidden())
                shown << b->objectName();
        shown.sort();
        return shown;
    }

    TTempSettings Store;
    QTemporaryDir Dir;
    QString Problem; // why the database of the engine is not there
    TDeviceRig Rig;
    TfrCalibration Frame{nullptr};
};

// The frame's database work on both engines.
class TfrCalibrationDb : public ::testing::TestWithParam<TDbEngine> {};
INSTANTIATE_TEST_SUITE_P(Engines, TfrCalibrationDb, ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                         EngineName);

#define VANTELO_FRAME_ON_ENGINE(f, ...)                                                                               \
    TFrameRig f(__VA_ARGS__, TSimTransport::TcpClient, GetParam());                                                   \
    if (!f.Problem.isEmpty())                                                                                         \
    GTEST_SKIP() << f.Problem.toStdString()

TEST(TfrCalibration, TabsAndRowsFollowTheLoggerType)
{
    struct TCase {
        int Type;
        const char* Tabs; // S security, T standard, I inputs, O outputs, G Brellow GT, K Tamrix K8
        const char* FirstPage;
        bool Battery;
        int Inputs;
        bool High;
        bool Imei;
    };
    const TCase cases[] = {
        {9, "STIO", "tbsSecurity", true, 4, false, false},     {10, "STIO", "tbsSecurity", true, 4, false, true},
        {11, "STI", "tbsSecurity", false, 1, false, true},     {12, "STI", "tbsSecurity", true, 4, false, false},
        {13, "STIO", "tbsSecurity", true, 4, false, true},     {14, "STI", "tbsSecurity", false, 1, true, true},
        {16, "G", "tbsBrellowGT", true, 4, false, false},      {17, "K", "tbsTamrixK8", true, 4, false, true},
        {19, "G", "tbsBrellowGT", true, 4, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TFrameRig f(c.Type);
        f.Frame.Initialise();
        const QString tabs = QString::fromLatin1(c.Tabs);
        EXPECT_EQ(f.TabShown("tbsSecurity"), tabs.contains(QLatin1Char('S')));
        EXPECT_EQ(f.TabShown("tbsStandard"), tabs.contains(QLatin1Char('T')));
        EXPECT_EQ(f.TabShown("tbsAnalogueInputs"), tabs.contains(QLatin1Char('I')));
        EXPECT_EQ(f.TabShown("tbsAnalogueOutputs"), tabs.contains(QLatin1Char('O')));
        EXPECT_EQ(f.TabShown("tbsBrellowGT"), tabs.contains(QLatin1Char('G')));
        EXPECT_EQ(f.TabShown("tbsTamrixK8"), tabs.contains(QLatin1Char('K')));
        EXPECT_EQ(f.Find<QTabWidget>("pgcCalibration")->currentWidget()->objectName(), QString::fromLatin1(c.FirstPage));
        if (tabs.contains(QLatin1Char('T'))) {
            EXPECT_EQ(!f.Find<QLineEdit>("edtBattCal")->isHidden(), c.Battery);
        }
        if (tabs.contains(QLatin1Char('I'))) {
            EXPECT_EQ(!f.Find<QLineEdit>("edtAIZero2")->isHidden(), c.Inputs == 4);
            EXPECT_FALSE(f.Find<QLineEdit>("edtAIZero1")->isHidden());
            EXPECT_EQ(!f.Find<QLineEdit>("edtAISpan1High")->isHidden(), c.High);
        }
        EXPECT_TRUE(f.Find<QLineEdit>("edtChargeCal")->isHidden());
        EXPECT_TRUE(f.Find<QSpinBox>("spnRTCCal")->isHidden()) << "no model trims its RTC here";
        EXPECT_TRUE(f.Find<QLineEdit>("edtAOZero3")->isHidden());
        EXPECT_EQ(!f.Find<QLineEdit>("edtIMEI")->isHidden(), c.Imei);
    }
}

TEST(TfrCalibration, ReadingsModulesAndK8ResultsAreShown)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // the texts below are US ones
    {
        TFrameRig f(12);
        TCalibrationBlock b;
        b.SetNumber(CalField::BattVolts, 1250);
        b.SetNumber(CalField::BattCal, 12);
        b.SetNumber(CalField::Temperature, 215);
        b.SetNumber(CalField::TempCal, 15);
        b.SetNumber(CalField::ChargeCurrent, 100);
        b.SetNumber(CalField::ChargeCal, -5);
        f.Rig.Profile.CalibrationBlock = b.Bytes();
        // The frame formats in the default locale; C for this table.
        struct TCLocale {
            QLocale Previous;
            TCLocale() { QLocale::setDefault(QLocale::c()); }
            ~TCLocale() { QLocale::setDefault(Previous); }
        } cLocale;
        f.Frame.Initialise();
        const struct {
            const char* Label;
            const char* Text;
        } shown[] = {{"BattVoltsRaw", "12.38 V"}, {"BattVolts", "12.5 V"},     {"TemperatureRaw", "20.0 °C"},
                     {"Temperature", "21.5 °C"},  {"ChargeCurrentRaw", "105 mA"}, {"ChargeCurrent", "100 mA"}};
        for (const auto& s : shown)
            EXPECT_EQ(f.Find<QLabel>(s.Label)->text(), QString::fromUtf8(s.Text)) << s.Label;
        EXPECT_EQ(f.Find<QLineEdit>("edtBattCal")->text(), QStringLiteral("0.12"));
        EXPECT_TRUE(f.Find<QLabel>("lblModuleAVal")->text().isEmpty());
    }
    TFrameRig f(17);
    QByteArray table(100, '\xFF');
    table.replace(28, 4, QByteArray("\x00\x40\x0C\x00", 4)); // AIN 1 100mV: 16384, 12
    table.replace(8, 2, QByteArray("\x00\x60", 2));             // V In: 24576 (1.5), offset unset
    f.Rig.Profile.K8CalibrationTable = std::make_unique<QByteArray>(table);
    f.Rig.Profile.LogFlags = 0x040F;
    f.Frame.Initialise();
    EXPECT_EQ(f.Find<QLabel>("lblK8CalibAIN11m")->text(), QStringLiteral("1"));
    EXPECT_EQ(f.Find<QLabel>("lblK8CalibAIN11c")->text(), QStringLiteral("12"));
    EXPECT_EQ(f.Find<QLabel>("lblK8CalibVInm")->text(), QLocale().toString(1.5, 'f', 1));
    EXPECT_TRUE(f.Find<QLabel>("lblK8CalibVInc")->text().isEmpty()) << "0xFFFF leaves the label";
    EXPECT_TRUE(f.Find<QLabel>("lblK8CalibAOUT2m")->text().isEmpty());
    EXPECT_EQ(f.Find<QLabel>("lblModuleAVal")->text(), QStringLiteral("Cellular"));
    EXPECT_EQ(f.Find<QLabel>("lblModuleBVal")->text(), QStringLiteral("None"));
}

TEST(TfrCalibration, CopyButtonsPutTheRawReadingsIntoAColumnAndRefreshTheRest)
{
    struct TCase {
        const char* Button;
        const char* Target; // the edit of input 2 that receives its raw reading
    };
    const TCase cases[] = {{"z", "edtAIZero2"},
                           {"btnCopyToSpan", "edtAISpan2"},
                           {"btnCopyToZeroHigh", "edtAIZero2High"},
                           {"btnCopyToSpanHigh", "edtAISpan2High"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Button);
        TFrameRig f(13);
        QByteArray block(256, '\0');
        block.replace(96 + 2, 2, QByteArray("\x39\x05", 2)); // input 2 raw reading 1337
        block.replace(128 + 4, 4, QByteArray("\x0A\x00\x0B\x00", 4)); // input 2 low pair 10, 11
        f.Rig.Profile.CalibrationBlock = block;
        f.Frame.Initialise();
        f.Find<QLineEdit>("edtAISpan2")->setText(QStringLiteral("999")); // typed, not sent
        f.Find<QPushButton>(c.Button)->click();
        EXPECT_EQ(f.Find<QLineEdit>(c.Target)->text(), QStringLiteral("1337"));
        if (QString::fromLatin1(c.Target) != QStringLiteral("edtAISpan2")) {
            EXPECT_EQ(f.Find<QLineEdit>("edtAISpan2")->text(), QStringLiteral("11")) << "the block's span again";
        }
        EXPECT_EQ(f.Rig.Profile.CalibrationBlock, block) << "nothing is sent or stored";
    }
}

TEST(TfrCalibration, LockHidesTheButtonsAndUnlockBringsBackTheSameOnes)
{
    TFrameRig f(14);
    f.Frame.Initialise();
    const QStringList unlocked = f.ShownButtons();
    EXPECT_TRUE(unlocked.contains(QStringLiteral("btnCopyToZeroHigh")));
    EXPECT_TRUE(unlocked.contains(QStringLiteral("btnCopyToSpanHigh")));
    EXPECT_FALSE(unlocked.contains(QStringLiteral("btnBrellowGTLock")));

    f.Frame.SetLocked(true);
    EXPECT_TRUE(f.ShownButtons().isEmpty());
    EXPECT_FALSE(f.Find<QLineEdit>("edtSerialNo")->isEnabled());
    EXPECT_FALSE(f.Find<QLineEdit>("edtAIZero1")->isEnabled());
    EXPECT_FALSE(f.Find<QDateEdit>("dtpPCBManufacture")->isEnabled());
    QAction send;
    send.setData(402);
    f.Frame.ActionUpdate(send);
    EXPECT_FALSE(send.isEnabled());

    f.Frame.SetLocked(false);
    EXPECT_EQ(f.ShownButtons(), unlocked);
    EXPECT_TRUE(f.Find<QLineEdit>("edtSerialNo")->isEnabled());
    EXPECT_FALSE(f.Find<QLineEdit>("edtAIRaw1")->isEnabled()) << "raw readings are never edited";
}

TEST_P(TfrCalibrationDb, SendActionWritesTheScreenToTheDeviceAndTheDatabase)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // the texts below are US ones
    VANTELO_FRAME_ON_ENGINE(f, 14);
    ASSERT_TRUE(f.Rig.ConnectAs(14));
    QByteArray block(256, '\xFF'); // a board never written
    block.replace(0, 16, QByteArray("BrellowFX\0\0\0\0\0\0\0", 16));
    block.replace(46, 2, QByteArray("\x07\x00", 2));
    block.replace(48, 2, QByteArray("\x00\x02", 2));
    f.Rig.Profile.CalibrationBlock = block;
    f.Frame.Initialise();
    EXPECT_TRUE(f.Find<QLineEdit>("edtSerialNo")->text().isEmpty());
    EXPECT_EQ(f.Find<QLineEdit>("edtTamrixTempZero")->text(), QLocale().toString(776.0, 'f', 1));
    EXPECT_EQ(f.Find<QLineEdit>("edtSecurity")->echoMode(), QLineEdit::Password);

    f.Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("BFX-0200"));
    f.Find<QLineEdit>("edtPCBRev")->setText(QStringLiteral("1.4"));
    f.Find<QLineEdit>("edtAIZero1")->setText(QStringLiteral("123"));
    f.Find<QLineEdit>("edtAISpan1")->setText(QStringLiteral("4011"));
    f.Find<QLineEdit>("edtBattCal")->setText(QLocale().toString(0.129, 'f', 3)); // in the user's format
    QAction send;
    send.setData(402);
    f.Frame.ActionUpdate(send);
    EXPECT_TRUE(send.isEnabled());
    f.Frame.ActionExecute(send);

    const QByteArray sent = f.Rig.Sim.Device.Memory(1024, 256);
    EXPECT_EQ(sent.mid(22, 8), QByteArray("BFX-0200"));
    EXPECT_EQ(sent.mid(16, 4), QByteArray("1.4\0", 4));
    EXPECT_EQ(sent.mid(128, 4), QByteArray("\x7B\x00\xAB\x0F", 4));
    EXPECT_EQ(sent.mid(52, 2), QByteArray("\x0C\x00", 2));
    EXPECT_EQ(sent.mid(194, 4), QByteArray("\x40\xD7\x0B\x00", 4));
    EXPECT_TRUE(f.Rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")));

    TManufacturingDb db(LoadManufacturingDbSettings(QString()));
    const auto row = db.FindLoggerDetails(QStringLiteral("BFX-0200"));
    ASSERT_TRUE(row.Ok() && row.Value()) << row.Error().toStdString();
    EXPECT_EQ(row.Value()->CalibrationBlock, sent);
    EXPECT_FALSE(f.Frame.CalibrationBusy());
}
// Numbers on the screen never take a group separator: a zero reference of
// 1500 shows "1500,0" under German settings and goes back unchanged, and a
// point typed is the C form's decimal sign there ("1.5" is 1.5, never 15).
TEST(TfrCalibration, NumbersShowAndReadWithoutGroupSeparators)
{
    const TDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    struct TCase {
        const char* Typed; // into the zero reference; empty: left as shown
        qint32 Stored;     // thousandths
    };
    const TCase cases[] = {{"", 1500000}, {"1.5", 1500}, {"1.500", 1500}, {"0,125", 125}, {"2000,25", 2000250}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        TFrameRig f(14);
        ASSERT_TRUE(f.Problem.isEmpty()) << f.Problem.toStdString();
        ASSERT_TRUE(f.Rig.ConnectAs(14));
        TCalibrationBlock block;
        block.SetText(CalField::Model, QStringLiteral("BrellowFX"));
        block.SetText(CalField::SerialNo, QStringLiteral("BFX-0300"));
        block.SetNumber(CalField::MemoryKB, 512);
        block.SetNumber(CalField::TempZeroRef, 1500000);
        f.Rig.Profile.CalibrationBlock = block.Bytes();
        f.Frame.Initialise();
        auto* zero = f.Find<QLineEdit>("edtTamrixTempZero");
        EXPECT_EQ(zero->text(), QStringLiteral("1500,0"));
        if (*c.Typed) {
            zero->clear();
            QTest::keyClicks(zero, QString::fromUtf8(c.Typed));
        }
        QAction send;
        send.setData(402);
        f.Frame.ActionExecute(send);
        EXPECT_TRUE(f.Rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
            << f.Rig.Prompter.Messages().join('|').toStdString();
        const QByteArray sent = f.Rig.Sim.Device.Memory(1024, 256);
        EXPECT_EQ(qFromLittleEndian<qint32>(sent.constData() + 194), c.Stored);
    }
}

// Every number cell of the frame, typed back as it shows, writes what the
// logger held, under C, German and US settings: offsets with a fraction and
// a sign, values with a thousands digit, and the analogue pairs' counts. A
// value typed with an exponent is written as its number and then shows a
// text that reads back as the same.
TEST(TfrCalibration, EveryNumberCellTypedBackAsShownWritesWhatTheLoggerHeld)
{
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::English, QLocale::UnitedStates)};
    const struct {
        const char* Edit;
        const TCalFieldDef& Field;
        qint32 Held;
    } numbers[] = {{"edtBattCal", CalField::BattCal, -12345},     {"edtSupplyCal", CalField::SupplyCal, 1205},
                   {"edtChargeCal", CalField::ChargeCal, -1234},  {"edtTempCal", CalField::TempCal, 12345},
                   {"edtTamrixTempZero", CalField::TempZeroRef, 1234567}};
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        const TDefaultLocale regional(locale);
        TFrameRig f(14);
        ASSERT_TRUE(f.Problem.isEmpty()) << f.Problem.toStdString();
        ASSERT_TRUE(f.Rig.ConnectAs(14));
        TCalibrationBlock block;
        block.SetText(CalField::Model, QStringLiteral("BrellowFX"));
        block.SetText(CalField::SerialNo, QStringLiteral("BFX-0400"));
        block.SetText(CalField::PCBRev, QStringLiteral("1.0"));
        block.SetNumber(CalField::MemoryKB, 512);
        for (const auto& n : numbers)
            block.SetNumber(n.Field, n.Held);
        for (int n = 1; n <= 4; ++n)
            block.SetPair(TCalPairSet::InputLow, n, quint16(1000 * n + 7), quint16(65535 - n));
        for (int n = 1; n <= 8; ++n)
            block.SetPair(TCalPairSet::Output, n, quint16(742 + n), quint16(3800 + 10 * n));
        f.Rig.Profile.CalibrationBlock = block.Bytes();
        f.Frame.Initialise();
        // Every cell cleared and typed again as it showed.
        QStringList cells;
        for (const auto& n : numbers)
            cells << QString::fromLatin1(n.Edit);
        for (int n = 1; n <= 4; ++n)
            cells << QStringLiteral("edtAIZero%1").arg(n) << QStringLiteral("edtAISpan%1").arg(n);
        for (int n = 1; n <= 8; ++n)
            cells << QStringLiteral("edtAOZero%1").arg(n) << QStringLiteral("edtAOSpan%1").arg(n);
        for (const QString& name : cells) {
            auto* edit = f.Frame.findChild<QLineEdit*>(name);
            ASSERT_NE(edit, nullptr) << name.toStdString();
            const QString shown = edit->text();
            EXPECT_FALSE(shown.contains(locale.groupSeparator()) && locale != QLocale::c()) << shown.toStdString();
            edit->clear();
            QTest::keyClicks(edit, shown);
        }
        QAction send;
        send.setData(402);
        f.Frame.ActionExecute(send);
        ASSERT_TRUE(f.Rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
            << f.Rig.Prompter.Messages().join('|').toStdString();
        const TCalibrationBlock sent(f.Rig.Sim.Device.Memory(1024, 256));
        for (const auto& n : numbers)
            EXPECT_EQ(sent.Number(n.Field), n.Held) << n.Edit;
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(sent.PairZero(TCalPairSet::InputLow, n), 1000 * n + 7);
            EXPECT_EQ(sent.PairSpan(TCalPairSet::InputLow, n), 65535 - n);
        }
        for (int n = 1; n <= 8; ++n) {
            EXPECT_EQ(sent.PairZero(TCalPairSet::Output, n), 742 + n);
            EXPECT_EQ(sent.PairSpan(TCalPairSet::Output, n), 3800 + 10 * n);
        }

        // An exponent, in the region's form: 1.2345e3 degrees of zero reference.
        auto* zero = f.Find<QLineEdit>("edtTamrixTempZero");
        zero->clear();
        QTest::keyClicks(zero, locale.toString(1.2345, 'f', 4) + QStringLiteral("e3"));
        f.Rig.Prompter.Clear();
        f.Frame.ActionExecute(send);
        EXPECT_TRUE(f.Rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
            << f.Rig.Prompter.Messages().join('|').toStdString();
        const TCalibrationBlock typed(f.Rig.Sim.Device.Memory(1024, 256));
        EXPECT_EQ(typed.Number(CalField::TempZeroRef), 1234500);
        f.Rig.Profile.CalibrationBlock = typed.Bytes();
        f.Frame.Initialise();
        const std::optional<double> reads = NumberFromUserText(zero->text(), locale);
        ASSERT_TRUE(reads.has_value()) << zero->text().toStdString();
        EXPECT_EQ(qRound64(*reads * 1000), 1234500) << zero->text().toStdString();
    }
}

// A security string the logger holds longer than an operator may type (a
// configuration editor lets 11 characters through, and a logger may hold 12
// without an end) is shown whole and sent back byte for byte with the
// calibration: a Send never changes the logger's password unless the
// operator edited it, and an edited one is held to 10 characters, refused
// by name when longer.
TEST(TfrCalibration, ASecurityStringTheLoggerHoldsGoesBackAsHeld)
{
    struct TCase {
        const char* Name;
        QByteArray Held;   // the 12 bytes of the field
        const char* Typed; // nullptr: left as shown
        QByteArray Sent;   // the field after the press; empty: refused, nothing sent
    };
    const QByteArray eleven("Gate7-Gate7\0", 12);
    const QByteArray twelve("Gate7-Gate7!", 12);
    const QByteArray high("\x80\x81\x8D\x9F\xFF" "abcdefg", 12);
    const TCase cases[] = {
        {"11 letters", eleven, nullptr, eleven},
        {"12 letters, no end", twelve, nullptr, twelve},
        {"bytes 0x80 to 0x9F and 0xFF", high, nullptr, high},
        {"edited to 10 letters", twelve, "NewGate-10", QByteArray("NewGate-10\0\0", 12)},
        {"edited to 11 letters", twelve, "NewGate-11x", QByteArray()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFrameRig f(14);
        ASSERT_TRUE(f.Problem.isEmpty()) << f.Problem.toStdString();
        ASSERT_TRUE(f.Rig.ConnectAs(14));
        TCalibrationBlock block;
        block.SetText(CalField::Model, QStringLiteral("BrellowFX"));
        block.SetText(CalField::SerialNo, QStringLiteral("BFX-0300"));
        block.SetNumber(CalField::MemoryKB, 512);
        QByteArray bytes = block.Bytes();
        bytes.replace(212, 12, c.Held);
        f.Rig.Sim.Device.LoadMemory(1024, bytes);
        f.Rig.Profile.CalibrationBlock = bytes;
        f.Frame.Initialise();
        auto* security = f.Find<QLineEdit>("edtSecurity");
        EXPECT_EQ(security->text().size(), qsizetype(c.Held.indexOf('\0') < 0 ? 12 : c.Held.indexOf('\0')))
            << "shown whole";
        if (c.Typed) {
            security->clear();
            QTest::keyClicks(security, QString::fromLatin1(c.Typed));
            ASSERT_EQ(security->text(), QString::fromLatin1(c.Typed));
        }
        QAction send;
        send.setData(402);
        f.Frame.ActionExecute(send);
        const QStringList shown = f.Rig.Prompter.Messages();
        const QByteArray device = f.Rig.Sim.Device.Memory(1024, 256);
        if (c.Sent.isEmpty()) {
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_TRUE(shown.first().contains(QStringLiteral("security string"))) << shown.first().toStdString();
            EXPECT_EQ(device, bytes) << "nothing sent";
            EXPECT_EQ(f.Rig.Profile.CalibrationBlock, bytes);
            continue;
        }
        EXPECT_TRUE(shown.contains(QStringLiteral("Calibration Table update successful")))
            << shown.join('|').toStdString();
        EXPECT_EQ(device.mid(212, 12), c.Sent);
        EXPECT_EQ(f.Rig.Profile.CalibrationBlock.mid(212, 12), c.Sent);
    }
}

TEST_P(TfrCalibrationDb, RestoreFromDatabaseSendsTheStoredBlock)
{
    for (const int answer : {TModalResult::Cancel, TModalResult::Ok}) {
        SCOPED_TRACE(answer);
        VANTELO_FRAME_ON_ENGINE(f, 14);
        ASSERT_TRUE(f.Rig.ConnectAs(14));
        TCalibrationBlock stored;
        stored.SetText(CalField::Model, QStringLiteral("BrellowFX"));
        stored.SetText(CalField::SerialNo, QStringLiteral("BFX-0300"));
        stored.SetText(CalField::PCBRev, QStringLiteral("1.3"));
        stored.SetNumber(CalField::CommsAddr, TDeviceRig::kAddress);
        stored.SetNumber(CalField::ManufactureDate, 25039);
        stored.SetPair(TCalPairSet::InputLow, 1, 55, 3999);
        {
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("BFX-0300"), 14, stored.Bytes(), f.Rig.Clock.NowUtc()).Ok());
        }
        f.Frame.Initialise();
        f.Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("BFX-0300"));
        const QByteArray before = f.Rig.Sim.Device.Memory(1024, 256);
        f.Rig.Prompter.QueueResult(answer);
        QAction restore;
        restore.setData(404);
        f.Frame.ActionExecute(restore);
        if (answer == TModalResult::Cancel) {
            EXPECT_EQ(f.Rig.Sim.Device.Memory(1024, 256), before);
            continue;
        }
        EXPECT_EQ(f.Rig.Sim.Device.Memory(1024, 256), stored.Bytes());
        EXPECT_EQ(f.Rig.Profile.CalibrationBlock, stored.Bytes());
        EXPECT_EQ(f.Find<QLineEdit>("edtAIZero1")->text(), QStringLiteral("55"));
    }
}

TEST_P(TfrCalibrationDb, UnlockFollowsTheStoredQcState)
{
    struct TCase {
        const char* Name;
        bool Stored;
        bool Unlocks;
    };
    const TCase cases[] = {{"row with a QC pass", true, true}, {"row gone meanwhile", false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        VANTELO_FRAME_ON_ENGINE(f, 12);
        ASSERT_TRUE(f.Rig.ConnectAs(12));
        QByteArray block(256, '\0');
        block.replace(22, 8, "K9F-0005");
        f.Rig.Profile.CalibrationBlock = block;
        {
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("K9F-0005"), 12, block, f.Rig.Clock.NowUtc()).Ok());
            ASSERT_TRUE(db.SetQcComplete(QStringLiteral("K9F-0005"), QStringLiteral("QC"), f.Rig.Clock.NowUtc()).Ok());
        }
        f.Frame.Initialise();
        EXPECT_TRUE(f.Frame.Locked()) << "a device that passed QC opens locked";
        QAction unlock;
        unlock.setData(405);
        QAction send;
        send.setData(402);
        f.Frame.ActionUpdate(unlock);
        f.Frame.ActionUpdate(send);
        EXPECT_TRUE(unlock.isEnabled());
        EXPECT_FALSE(send.isEnabled());
        if (!c.Stored) {
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            ASSERT_TRUE(db.Open().Ok());
            ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(db.ConnectionName())).exec(QStringLiteral("DELETE FROM LoggerDetails")));
        }
        f.Frame.ActionExecute(unlock);
        EXPECT_EQ(f.Frame.Locked(), !c.Unlocks);
        EXPECT_EQ(f.Find<QLineEdit>("edtSerialNo")->isEnabled(), c.Unlocks);
        if (c.Unlocks) {
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            EXPECT_FALSE(db.FindLoggerDetails(QStringLiteral("K9F-0005")).Value()->QC_Complete);
        } else {
            EXPECT_EQ(f.Rig.Prompter.Messages().last(), QStringLiteral("Can not find record of calibration in the Database."));
        }
    }
}

// The lock is the shown device's own: a board swapped on the bench cable
// and retrieved is locked when it passed QC and unlocked when it did not,
// whatever the board shown before was.
TEST_P(TfrCalibrationDb, ARetrievedBoardTakesItsOwnQcLock)
{
    VANTELO_FRAME_ON_ENGINE(f, 12);
    ASSERT_TRUE(f.Rig.ConnectAs(12));
    const auto board = [&f](const char* serial) {
        f.Rig.Sim.Device.LoadMemory(1024 + 22, QByteArray(serial).leftJustified(16, '\0'));
    };
    board("K9F-0006");
    ASSERT_EQ(f.Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("K9F-0007"), 12, f.Rig.Profile.CalibrationBlock,
                                         f.Rig.Clock.NowUtc())
                        .Ok());
        ASSERT_TRUE(db.SetQcComplete(QStringLiteral("K9F-0007"), QStringLiteral("QC"), f.Rig.Clock.NowUtc()).Ok());
    }
    f.Frame.Initialise();
    auto* serial = f.Find<QLineEdit>("edtSerialNo");
    ASSERT_EQ(serial->text(), QStringLiteral("K9F-0006"));
    ASSERT_FALSE(f.Frame.Locked());

    // K9F-0007, which passed QC, takes the cable: Retrieve shows it locked.
    board("K9F-0007");
    QAction retrieve;
    retrieve.setData(403);
    f.Frame.ActionExecute(retrieve);
    EXPECT_EQ(serial->text(), QStringLiteral("K9F-0007"));
    EXPECT_TRUE(f.Frame.Locked());
    EXPECT_FALSE(serial->isEnabled());
    QAction send;
    send.setData(402);
    f.Frame.ActionUpdate(send);
    EXPECT_FALSE(send.isEnabled()) << "a device that passed QC is not sent to before Unlock";

    // Unlocked, it stays unlocked while it is the one shown.
    QAction unlock;
    unlock.setData(405);
    f.Frame.ActionExecute(unlock);
    ASSERT_FALSE(f.Frame.Locked());
    f.Frame.ActionExecute(retrieve);
    EXPECT_FALSE(f.Frame.Locked());
}

// Check SWV stops the programs, asks for the software check (register 89),
// waits 3 s and starts the programs again. Each step's result counts: a step
// the logger left unanswered or refused ends the check in one box naming
// it, never as done, and programs once stopped are started again or the box
// says they stay stopped. The logger's own log says what it was asked.
TEST(TfrCalibration, CheckSwvChecksEveryStepAndTellsTheOneThatFailed)
{
    const struct {
        const char* Name;
        std::function<void(TSimLogger&)> Arrange;
        bool Wrote89;    // the check was asked for
        bool Waited;     // the 3 s wait ran (a failed step may take as long in retries)
        const char* Box; // the error box told (nullptr: none)
        const char* Cause;
    } cases[] = {
        {"the logger takes every step", {}, true, true, nullptr, nullptr},
        {"the logger is silent", [](TSimLogger& l) { l.Faults.Silent = true; }, false, false,
         "the logger's programs could not be stopped", "No reply from the device"},
        {"the logger refuses Stop", [](TSimLogger& l) { l.Faults.NakFunction = PmWire::kFuncStopProgram; }, false,
         false, "the logger's programs could not be stopped", "refused"},
        {"the logger refuses Start", [](TSimLogger& l) { l.Faults.NakFunction = PmWire::kFuncStartProgram; }, true,
         true, "could not be started again after the software check: the logger may hold them stopped", "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFrameRig f(12);
        ASSERT_TRUE(f.Rig.ConnectAs(12));
        f.Frame.Initialise();
        f.Rig.Prompter.Clear();
        if (c.Arrange)
            c.Arrange(f.Rig.Sim.Logger);
        const std::map<int, int> before = f.Rig.Sim.Logger.Counters.ByFunction;
        const qint64 start = f.Rig.Clock.ElapsedMs();
        QAction swv;
        swv.setData(413);
        f.Frame.ActionExecute(swv);

        bool wrote89 = false;
        for (const TSimWrite& w : f.Rig.Sim.Device.Writes)
            wrote89 = wrote89 || (w.Space == TSimWrite::TSpace::Registers && w.Address == 89 && w.Bytes == QByteArray("\x01\x00", 2));
        EXPECT_EQ(wrote89, c.Wrote89);
        if (c.Waited)
            EXPECT_GE(f.Rig.Clock.ElapsedMs() - start, 3000);
        const auto asked = [&](int function) {
            const auto now = f.Rig.Sim.Logger.Counters.ByFunction.find(function);
            const auto then = before.find(function);
            return (now == f.Rig.Sim.Logger.Counters.ByFunction.end() ? 0 : now->second)
                   - (then == before.end() ? 0 : then->second);
        };
        EXPECT_GE(asked(PmWire::kFuncStopProgram), 1);
        // Programs are started only once they were stopped and the check asked for.
        EXPECT_EQ(asked(PmWire::kFuncStartProgram) > 0, c.Wrote89);
        const QStringList boxes = f.Rig.Prompter.Messages();
        if (!c.Box) {
            EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(QLatin1Char('|')));
        } else {
            ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('|')));
            EXPECT_TRUE(boxes.front().contains(QString::fromLatin1(c.Box))) << qPrintable(boxes.front());
            EXPECT_TRUE(boxes.front().contains(QString::fromLatin1(c.Cause))) << qPrintable(boxes.front());
        }
        EXPECT_FALSE(f.Frame.CalibrationBusy());
    }
}

// Abort pressed while Check SWV asks for the software check, or in its 3 s
// wait, is held by the window until the check has ended: the check stops,
// but the programs it stopped are started again all the same (the logger's
// log shows the start, its programs run), and one box tells the Abort and
// whether the logger logs again.
TEST(TfrCalibration, AnAbortedCheckSwvStillStartsTheProgramsAgain)
{
    const struct {
        const char* Name;
        bool DuringWait; // else during the request for the check
        bool RefuseStart;
        bool Running;
        const char* Box;
    } cases[] = {
        {"Abort during the request", false, false, true, "programs were started again"},
        {"Abort during the wait", true, false, true, "programs were started again"},
        {"Abort during the wait, the logger refuses the start", true, true, false, "the logger is not logging"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFrameRig f(12);
        ASSERT_TRUE(f.Rig.ConnectAs(12));
        f.Frame.Initialise();
        f.Rig.Prompter.Clear();
        if (c.RefuseStart)
            f.Rig.Sim.Logger.Faults.NakFunction = PmWire::kFuncStartProgram;
        const auto wrote89 = [&f] {
            for (const TSimWrite& w : f.Rig.Sim.Device.Writes)
                if (w.Space == TSimWrite::TSpace::Registers && w.Address == 89)
                    return true;
            return false;
        };
        // The Abort, once pressed, stays pressed until the command has ended
        // (as the window holds it).
        std::optional<qint64> asked;
        f.Rig.Comms.AbortCheck = [&] {
            if (!asked && wrote89())
                asked = f.Rig.Clock.ElapsedMs();
            if (asked && !c.DuringWait)
                f.Rig.AbortFlag = true;
            return f.Rig.AbortFlag;
        };
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (!c.DuringWait || !wrote89())
                return;
            if (!asked)
                asked = f.Rig.Clock.ElapsedMs();
            if (f.Rig.Clock.ElapsedMs() - *asked >= 1000)
                f.Rig.AbortFlag = true;
        });
        press.start(0);
        const int startsBefore = f.Rig.Sim.Logger.Counters.ByFunction[PmWire::kFuncStartProgram];
        QAction swv;
        swv.setData(413);
        f.Frame.ActionExecute(swv);
        press.stop();

        EXPECT_TRUE(f.Rig.AbortFlag) << "the Abort was pressed";
        EXPECT_TRUE(wrote89());
        EXPECT_GE(f.Rig.Sim.Logger.Counters.ByFunction[PmWire::kFuncStartProgram] - startsBefore, 1)
            << "the start request was sent";
        EXPECT_EQ(f.Rig.Sim.Device.ProgramsRunning, c.Running);
        const QStringList boxes = f.Rig.Prompter.Messages();
        ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('|')));
        EXPECT_TRUE(boxes.front().contains(QStringLiteral("aborted"))) << qPrintable(boxes.front());
        EXPECT_TRUE(boxes.front().contains(QString::fromLatin1(c.Box))) << qPrintable(boxes.front());
        EXPECT_FALSE(f.Frame.CalibrationBusy());
    }
}

TEST(TfrCalibration, BenchCalibrationIsOfferedForAnUnlockedConnectedK8Only)
{
    struct TCase {
        const char* Name;
        int Type;
        bool Connected;
        bool Locked;
        bool Enabled;
    };
    const TCase cases[] = {
        {"K8, connected, unlocked", 17, true, false, true},
        {"K8 (type 18), connected, unlocked", 18, true, false, true},
        {"K8, locked", 17, true, true, false},
        {"K8, not connected", 17, false, false, false},
        {"K9 FX, connected, unlocked", 12, true, false, false},
        {"Brellow FX, connected, unlocked", 14, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFrameRig f(c.Type);
        if (c.Connected) {
            ASSERT_TRUE(f.Rig.ConnectAs(c.Type));
        }
        f.Frame.Initialise();
        f.Frame.SetLocked(c.Locked);
        QAction k8;
        k8.setData(406);
        k8.setEnabled(!c.Enabled);
        f.Frame.ActionUpdate(k8);
        EXPECT_EQ(k8.isEnabled(), c.Enabled);
    }
}

// The calibration frame on a simulated K8 wired to the simulated bench; the
// operator answers the switch prompts. The settings point the frame at the
// bench's instruments and at a database file of the test.
struct TBenchFrameRig {
    explicit TBenchFrameRig(TDbEngine engine = TDbEngine::SQLite) : F(17, TSimTransport::TcpClient, engine)
    {
        LoadSimModel(F.Rig.Sim.Device, 1);
        F.Rig.Sim.Device.Databases[TSimDevice::kServiceLogAddress] = QByteArray();
        Connected = F.Rig.ConnectAs(17) && Bench.Start();
        F.Rig.Profile.K8Image = std::make_unique<QByteArray>(15636, '\0');
        Bench.Inputs = {{{1.02, 40}, {0.98, 25}, {1.01, 12}, {0.99, 8}, {1.03, 30}}};
        Bench.Output = {1.015, 6};
        const auto key = OpenAppKey(QStringLiteral("Bench"));
        WriteKeyString(*key, QStringLiteral("MeterResource"),
                       QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(Bench.MeterPort()));
        WriteKeyString(*key, QStringLiteral("SupplyResource"), QStringLiteral("TCPIP0::127.0.0.1::INSTR"));
        WriteKeyInt(*key, QStringLiteral("LanPort"), Bench.SupplyPort());
        F.Frame.WindowPrompter = &Operator;
        F.Frame.OnStatus = [this](QObject*, const QString& text, bool, bool, bool refresh) {
            Statuses << text;
            Refreshes << refresh;
            if (OnStatus)
                OnStatus();
        };
    }
    void RunFromTheFrame()
    {
        QAction k8;
        k8.setData(406);
        F.Frame.ActionExecute(k8);
    }
    // Rows of a table of the manufacturing database, as text.
    QList<QStringList> Rows(const QString& sql)
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        EXPECT_TRUE(db.Open().Ok());
        QSqlQuery q(QSqlDatabase::database(db.ConnectionName()));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QList<QStringList> rows;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            rows << row;
        }
        return rows;
    }

    TFrameRig F{17};
    TSimBench Bench{F.Rig.Sim.Device};
    TBenchOperator Operator{Bench};
    bool Connected = false;
    QStringList Statuses;
    QList<bool> Refreshes;
    std::function<void()> OnStatus;
};

TEST(TfrCalibration, BenchRunFromTheFrameSendsTheTableAndRecordsWhatTheDeviceHolds)
{
    TBenchFrameRig b;
    ASSERT_TRUE(b.Connected);
    b.F.Frame.Initialise();
    b.F.Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8-0042"));
    b.F.Find<QLineEdit>("edtPCBRev")->setText(QStringLiteral("3.2"));
    // While the run lasts the frame cannot be left and says it runs.
    QList<bool> canLeave;
    QList<bool> running;
    b.OnStatus = [&] {
        running << b.F.Frame.OperationRunning();
        if (canLeave.isEmpty())
            canLeave << b.F.Frame.CanLeave();
    };
    QAction k8;
    k8.setData(406);
    b.F.Frame.ActionUpdate(k8);
    ASSERT_TRUE(k8.isEnabled());
    b.RunFromTheFrame();

    EXPECT_EQ(canLeave, QList<bool>{false});
    ASSERT_EQ(running.size(), 15) << b.Operator.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(running.mid(0, 14).contains(false));
    // The run's end clears the last step's text and refreshes the window's
    // actions with the run over.
    EXPECT_FALSE(running.last());
    EXPECT_EQ(b.Statuses.last(), QString());
    EXPECT_TRUE(b.Refreshes.last());
    EXPECT_EQ(b.Statuses.first(), QStringLiteral("Calibrating Analogue Inputs in voltage mode.."));
    EXPECT_EQ(b.Refreshes.mid(0, 3), (QList<bool>{true, true, false})) << "step 1 refreshes the window's actions";
    EXPECT_EQ(b.Operator.Messages.last(), QStringLiteral("Calibration of TamrixK8 Complete"));
    EXPECT_FALSE(b.Operator.Messages.contains(QStringLiteral("Calibration Table update successful")))
        << "the sends of the steps are quiet";
    EXPECT_TRUE(b.F.Frame.CanLeave());
    EXPECT_FALSE(b.F.Frame.OperationRunning());
    EXPECT_FALSE(b.F.Frame.CalibrationBusy());

    // The table reads back from register 1025: the serial number in bytes
    // 0-7, the PCB revision in 96-99, the fitted pairs between.
    const QByteArray device = b.F.Rig.Sim.Device.K8CalibrationTable();
    EXPECT_EQ(device, *b.F.Rig.Profile.K8CalibrationTable);
    EXPECT_EQ(device.left(8), QByteArray("K8-0042\0", 8));
    EXPECT_EQ(device.mid(96, 4), QByteArray("3.2\0", 4));
    EXPECT_NE(device.mid(8, 4), SimK8CalibrationTable(1).mid(8, 4)) << "VIn was fitted";
    EXPECT_FALSE(b.F.Find<QLabel>("lblK8CalibVInm")->text().isEmpty());

    const auto details = b.Rows(QStringLiteral("SELECT LoggerType FROM LoggerDetails WHERE SerialNum = 'K8-0042'"));
    EXPECT_EQ(details, (QList<QStringList>{{QStringLiteral("17")}}));
    // One value set per send: each of the seven calibration steps and the
    // run's closing send. The last one is the table the device holds.
    const auto sends = b.Rows(QStringLiteral(
        "SELECT MAX(h.CalibSentID) FROM CalibrationHistory h JOIN ManufactureDetails d ON d.ID = h.ManuDetailsID "
        "WHERE d.SerialNum = 'K8-0042'"));
    ASSERT_EQ(sends, (QList<QStringList>{{QStringLiteral("8")}}));
    struct TValue {
        int Code;
        int Offset; // of the pair in the table: slope word, then offset word
    };
    const TValue values[] = {{1012, 8}, {1000, 28}, {1011, 72}, {1018, 88}};
    for (const TValue& v : values) {
        SCOPED_TRACE(v.Code);
        const auto row = b.Rows(QStringLiteral("SELECT v.M, v.C FROM CalibrationValues v JOIN ManufactureDetails d "
                                               "ON d.ID = v.ManuDetailsID WHERE d.SerialNum = 'K8-0042' "
                                               "AND v.CalibSentID = 8 AND v.Code = %1")
                                    .arg(v.Code));
        ASSERT_EQ(row.size(), 1);
        const quint16 slope = qFromLittleEndian<quint16>(device.constData() + v.Offset);
        const quint16 offset = qFromLittleEndian<quint16>(device.constData() + v.Offset + 2);
        EXPECT_DOUBLE_EQ(row[0][0].toDouble(), slope / 16384.0);
        EXPECT_DOUBLE_EQ(row[0][1].toDouble(), offset);
    }
}

// A K8 takes its calibration table at memory 1024 but keeps it apart from
// its identity block there: after a bench run the logger still tells the
// identity it told before, so the profile filed under its serial number is
// its own when it connects again.
TEST(TfrCalibration, ABenchRunLeavesTheLoggersIdentityAsItWas)
{
    TBenchFrameRig b;
    ASSERT_TRUE(b.Connected);
    b.F.Rig.Sim.Device.LoadMemory(1024 + 22, QByteArray("K8W60002\0", 9));
    ASSERT_EQ(b.F.Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    const QString serial = b.F.Rig.Profile.SerialNo;
    ASSERT_EQ(serial, QStringLiteral("K8W60002"));
    const QByteArray identity = b.F.Rig.Sim.Device.Memory(1024, 256);
    ASSERT_EQ(b.F.Rig.Profile.CalibrationBlock, identity);
    const QByteArray tableBefore = b.F.Rig.Sim.Device.K8CalibrationTable();
    b.F.Frame.Initialise();
    b.RunFromTheFrame();
    ASSERT_EQ(b.Operator.Messages.value(b.Operator.Messages.size() - 1),
              QStringLiteral("Calibration of TamrixK8 Complete"))
        << b.Operator.Messages.join(u'|').toStdString();
    const QByteArray table = b.F.Rig.Sim.Device.K8CalibrationTable();
    EXPECT_NE(table.mid(8, 84), tableBefore.mid(8, 84)) << "the run sent its fits";
    EXPECT_EQ(table.left(8), QByteArray("K8W60002")) << "under the logger's own number";
    EXPECT_EQ(b.F.Rig.Sim.Device.Memory(1024, 256), identity);

    // Disconnect and connect again: the identity read is the one before.
    b.F.Rig.Comms.CloseLink();
    ASSERT_TRUE(b.F.Rig.ConnectAs(17));
    ASSERT_EQ(b.F.Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    EXPECT_EQ(b.F.Rig.Profile.SerialNo, serial);
    EXPECT_EQ(b.F.Rig.Profile.CalibrationBlock, identity);
    ASSERT_TRUE(b.F.Rig.Profile.K8CalibrationTable);
    EXPECT_EQ(*b.F.Rig.Profile.K8CalibrationTable, table);
    const TProfileCatalogue catalogue(b.F.Dir.path());
    EXPECT_EQ(catalogue.CheckLogger(b.F.Rig.Profile, serial).Verdict, TProfileCatalogue::TLoggerCheck::TVerdict::Own);
}

// The bench numbers a K8 through its table: number, PCB revision and date.
// Its identity block keeps none of them (a board built without them). A
// Retrieve Calibration, a reconnection and a Send with nothing edited leave
// the table, the record and QC as the bench made them.
TEST_P(TfrCalibrationDb, AK8KeepsTheIdentityTheBenchGaveIt)
{
    TBenchFrameRig b(GetParam());
    if (!b.F.Problem.isEmpty())
        GTEST_SKIP() << b.F.Problem.toStdString();
    ASSERT_TRUE(b.Connected);
    TDeviceRig& rig = b.F.Rig;
    rig.Sim.Device.LoadMemory(1024 + 16, QByteArray(6, '\0')); // no PCB revision, no date
    ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    b.F.Frame.Initialise();
    b.F.Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8W-0042"));
    b.F.Find<QLineEdit>("edtPCBRev")->setText(QStringLiteral("3.3"));
    b.F.Find<QDateEdit>("dtpPCBManufacture")->setDate(QDate(2025, 3, 14));
    b.RunFromTheFrame();
    ASSERT_EQ(b.Operator.Messages.value(b.Operator.Messages.size() - 1),
              QStringLiteral("Calibration of TamrixK8 Complete"))
        << b.Operator.Messages.join(u'|').toStdString();
    const QByteArray benchTable = rig.Sim.Device.K8CalibrationTable();
    ASSERT_EQ(benchTable.left(8), QByteArray("K8W-0042"));
    ASSERT_EQ(benchTable.mid(96, 4), QByteArray("3.3\0", 4));
    ASSERT_EQ(qFromLittleEndian<quint16>(benchTable.constData() + 92), 14035) << "14 March 2025";
    const QByteArray identity = rig.Sim.Device.Memory(1024, 256);

    TManufacturingDb db(LoadManufacturingDbSettings(QString()));
    const auto expectAsTheBenchMadeIt = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(rig.Sim.Device.K8CalibrationTable(), benchTable);
        EXPECT_EQ(rig.Sim.Device.Memory(1024, 256), identity) << "the identity block stays as it is";
        const auto made = db.FindManufactureDetails(QStringLiteral("K8W-0042"));
        ASSERT_TRUE(made.Ok() && made.Value());
        EXPECT_EQ(made.Value()->PCBRev, QStringLiteral("3.3"));
        EXPECT_EQ(made.Value()->ManufactureDate.toUTC().date(), QDate(2025, 3, 14));
        const auto details = db.FindLoggerDetails(QStringLiteral("K8W-0042"));
        ASSERT_TRUE(details.Ok() && details.Value());
        const TCalibrationBlock stored(details.Value()->CalibrationBlock);
        EXPECT_EQ(stored.Text(CalField::PCBRev), QStringLiteral("3.3"));
        EXPECT_EQ(stored.Number(CalField::ManufactureDate), 14035);
        EXPECT_EQ(b.F.Find<QLineEdit>("edtPCBRev")->text(), QStringLiteral("3.3"));
        EXPECT_EQ(b.F.Find<QDateEdit>("dtpPCBManufacture")->date(), QDate(2025, 3, 14));
    };
    const auto execute = [&](int tag) {
        QAction action;
        action.setData(tag);
        b.F.Frame.ActionExecute(action);
    };
    b.F.Frame.WindowPrompter = &rig.Prompter;
    const auto send = [&] {
        rig.Prompter.Clear();
        execute(402);
        EXPECT_TRUE(rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
            << rig.Prompter.Messages().join(u'|').toStdString();
    };
    expectAsTheBenchMadeIt("the bench");
    execute(403);
    expectAsTheBenchMadeIt("Retrieve Calibration");
    send();
    expectAsTheBenchMadeIt("a Send after Retrieve Calibration");
    rig.Comms.CloseLink();
    ASSERT_TRUE(rig.ConnectAs(17));
    ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    EXPECT_EQ(rig.Profile.SerialNo, QStringLiteral("K8W-0042"));
    b.F.Frame.Initialise();
    expectAsTheBenchMadeIt("a reconnection");
    send();
    expectAsTheBenchMadeIt("a Send after a reconnection");

    // QC (every question answered Yes) passes against the record.
    rig.Prompter.Clear();
    execute(411);
    EXPECT_TRUE(b.F.Frame.Locked()) << rig.Prompter.Messages().join(u'|').toStdString();
    const auto passed = db.FindLoggerDetails(QStringLiteral("K8W-0042"));
    ASSERT_TRUE(passed.Ok() && passed.Value());
    EXPECT_TRUE(passed.Value()->QC_Complete) << rig.Prompter.Messages().join(u'|').toStdString();
    expectAsTheBenchMadeIt("QC");
}

TEST(TfrCalibration, ABenchRunThatDoesNotCompleteRecordsNothing)
{
    struct TCase {
        const char* Name;
        bool MeterReachable;
        const char* FirstMessage; // with chkDoAin1 cleared the run starts at step 2
        const char* LastMessage;
    };
    const TCase cases[] = {
        {"the meter cannot be reached", false, "Unable to connect to DMM. Error Code: -1073807343",
         "Unable to connect to DMM. Error Code: -1073807343"},
        {"the supply is lost at step 2 and not resent", true, "(2)Change switch for VIn & VExtBat",
         "Calibration of TamrixK8 did not complete successfully."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBenchFrameRig b;
        ASSERT_TRUE(b.Connected);
        if (!c.MeterReachable)
            WriteKeyString(*OpenAppKey(QStringLiteral("Bench")), QStringLiteral("MeterResource"),
                           QStringLiteral("TCPIP0::127.0.0.1::1::SOCKET"));
        b.F.Frame.Initialise();
        b.F.Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8-0043"));
        b.F.Find<QCheckBox>("chkDoAin1")->setChecked(false);
        b.Operator.OnMessage = [&](const QString& text) {
            if (text.startsWith(QLatin1String("(2)")))
                b.Bench.DropSupply();
        };
        b.Operator.Answers = {TModalResult::Ok, TModalResult::No};
        b.RunFromTheFrame();
        ASSERT_FALSE(b.Operator.Messages.isEmpty());
        EXPECT_EQ(b.Operator.Messages.first(), QString::fromLatin1(c.FirstMessage));
        EXPECT_EQ(b.Statuses.value(0), c.MeterReachable ? QStringLiteral("Calibrating VIN and VBATT Ext..") : QString());
        EXPECT_EQ(b.Operator.Messages.last(), QString::fromLatin1(c.LastMessage));
        EXPECT_NE(b.F.Rig.Sim.Device.K8CalibrationTable().left(8), QByteArray("K8-0043\0", 8)) << "nothing sent";
        EXPECT_TRUE(b.Rows(QStringLiteral("SELECT * FROM LoggerDetails")).isEmpty());
        EXPECT_TRUE(b.Rows(QStringLiteral("SELECT * FROM CalibrationHistory")).isEmpty());
        EXPECT_TRUE(b.F.Frame.CanLeave());
        EXPECT_FALSE(b.F.Frame.OperationRunning());
    }
}

TEST(TfrCalibration, LockFileSystemButtonServesTheBrellowGTTypesOnly)
{
    for (const int type : {16, 19, 17, 14}) {
        SCOPED_TRACE(type);
        TFrameRig f(type, TDeviceRig::IsGT(type) ? TSimTransport::Serial : TSimTransport::TcpClient);
        f.Frame.Initialise();
        auto* lock = f.Find<QPushButton>("btnBrellowGTLock");
        EXPECT_EQ(lock->text(), QStringLiteral("Lock File System"));
        EXPECT_EQ(lock->isEnabled(), TDeviceRig::IsGT(type));
    }
}

TEST(TfrCalibration, LockFileSystemButtonSetsThePasswordOnce)
{
    TFrameRig f(16, TSimTransport::Serial);
    ASSERT_TRUE(f.Rig.ConnectAs(16));
    f.Rig.Modem.KeepsFileSystemPassword = true;
    f.Frame.Initialise();
    auto* lock = f.Find<QPushButton>("btnBrellowGTLock");
    ASSERT_FALSE(lock->isHidden());
    lock->click();
    EXPECT_FALSE(f.Rig.Modem.FileSystemPassword.isEmpty()) << "the module holds a password now";
    lock->click();
    ASSERT_EQ(f.Rig.Prompter.Calls().size(), 2u);
    EXPECT_EQ(f.Rig.Prompter.Calls()[0].Text, QStringLiteral("FileSystem password set successfully"));
    EXPECT_EQ(f.Rig.Prompter.Calls()[0].Type, TDialogType::Information);
    EXPECT_EQ(f.Rig.Prompter.Calls()[1].Text, QStringLiteral("FileSystem password was already set"));
    EXPECT_EQ(f.Rig.Prompter.Calls()[1].Type, TDialogType::Warning);
    EXPECT_FALSE(f.Frame.CalibrationBusy());
}
} // namespace

namespace {
TEST_P(TfrCalibrationDb, ARefusedEntryTypedOnScreenSendsAndStoresNothing)
{
    struct TCase {
        const char* Edit;
        const char* Typed;
        const char* Message; // the first message shown
    };
    const TCase cases[] = {
        {"edtAIZero1", "12a", "Invalid entry in zero for AIN 1.\n\n'12a' is not a valid integer value"},
        {"edtAISpan1", "", "Invalid entry in span for AIN 1.\n\n'' is not a valid integer value"},
        {"edtAISpan1High", "4.5", "Invalid entry in span for AIN 1High.\n\n'4.5' is not a valid integer value"},
        {"edtAIZero1High", "70000", "Invalid entry in zero for AIN 1High.\n\n'70000' is outside 0 to 65535"},
        {"edtAIZero1", "-1", "Invalid entry in zero for AIN 1.\n\n'-1' is outside 0 to 65535"},
        {"edtBattCal", "abc", "'abc' is not a valid value for the battery offset."},
        {"edtTamrixTempZero", "7x6", "'7x6' is not a valid value for the temperature zero reference."},
        {"edtAOZero3", "x", "Invalid entry in zero for AOUT 3.\n\n'x' is not a valid integer value"},
        {"edtAOSpan8", "65536", "Invalid entry in span for AOUT 8.\n\n'65536' is outside 0 to 65535"},
        {"edtChargeCal", "1.5", "'1.5' is not a valid value for the charge offset."},
        // A letter the logger cannot hold is refused by name, never sent as "?".
        {"edtPCBRev", "Rev \u0141", "The logger cannot hold \"\u0141\" in the PCB revision; please use other letters."},
        {"edtSecurity", "\u0141\u00f3d\u017a",
         "The logger cannot hold \"\u0141\", \"\u017a\" in the security string; please use other letters."},
    };
    for (const TCase& c : cases) {
        for (const bool makeNext : {false, true}) {
            SCOPED_TRACE(std::string(c.Edit) + " '" + c.Typed + (makeNext ? "' by Make Next" : "' by Send"));
            VANTELO_FRAME_ON_ENGINE(f, 14);
            ASSERT_TRUE(f.Rig.ConnectAs(14));
            TCalibrationBlock block;
            block.SetText(CalField::Model, QStringLiteral("BrellowFX"));
            block.SetText(CalField::SerialNo, QStringLiteral("BFX-0100"));
            block.SetNumber(CalField::MemoryKB, 512);
            block.SetPair(TCalPairSet::InputLow, 1, 40, 4000);
            f.Rig.Profile.CalibrationBlock = block.Bytes();
            {
                TManufacturingDb db(LoadManufacturingDbSettings(QString()));
                ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("BFX-0100"), 14, block.Bytes(), f.Rig.Clock.NowUtc()).Ok());
            }
            f.Frame.Initialise();
            const QByteArray before = f.Rig.Sim.Device.Memory(1024, 256);
            auto* edit = f.Find<QLineEdit>(c.Edit);
            edit->clear();
            // A key per letter, also letters no key of the test library names.
            for (const QChar letter : QString::fromUtf8(c.Typed)) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
                QApplication::sendEvent(edit, &press);
            }
            ASSERT_EQ(edit->text(), QString::fromUtf8(c.Typed));
            if (makeNext) {
                f.Rig.Prompter.QueueResult(TModalResult::Ok); // would change the serial number
                f.Find<QPushButton>("btnIncSerialNumber")->click();
            } else {
                QAction send;
                send.setData(402);
                f.Frame.ActionExecute(send);
            }
            const QStringList shown = f.Rig.Prompter.Messages();
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.first(), QString::fromUtf8(c.Message));
            EXPECT_FALSE(shown.contains(QStringLiteral("Calibration Table update successful")));
            EXPECT_EQ(f.Rig.Sim.Device.Memory(1024, 256), before) << "nothing sent";
            EXPECT_EQ(f.Rig.Profile.CalibrationBlock, block.Bytes());
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            const auto rows = db.QcAuditRows();
            ASSERT_TRUE(rows.Ok());
            ASSERT_EQ(rows.Value().size(), 1u) << "no serial number taken";
            EXPECT_EQ(db.FindLoggerDetails(QStringLiteral("BFX-0100")).Value()->CalibrationBlock, block.Bytes());
            EXPECT_FALSE(f.Frame.CalibrationBusy());
        }
    }
}
} // namespace

namespace {
TEST_P(TfrCalibrationDb, K8RestoreFromDatabaseLeavesTheDeviceHoldingTheStoredSet)
{
    VANTELO_FRAME_ON_ENGINE(f, 17);
    ASSERT_TRUE(f.Rig.ConnectAs(17));
    // The stored send: pair n (slope word at 8 + 4(n - 1)) holds 16384 + n
    // and offset 3n.
    QByteArray storedTable(100, '\0');
    for (int n = 1; n <= 21; ++n) {
        qToLittleEndian<quint16>(16384 + n, reinterpret_cast<uchar*>(storedTable.data()) + 8 + 4 * (n - 1));
        qToLittleEndian<quint16>(3 * n, reinterpret_cast<uchar*>(storedTable.data()) + 10 + 4 * (n - 1));
    }
    TCalibrationBlock stored;
    stored.SetText(CalField::Model, QStringLiteral("TamrixK8"));
    stored.SetText(CalField::SerialNo, QStringLiteral("K8-0301"));
    stored.SetText(CalField::PCBRev, QStringLiteral("3.1"));
    stored.SetNumber(CalField::ManufactureDate, 25039);
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(SaveCalibrationRecord(db, QStringLiteral("K8-0301"), 17, stored, storedTable,
                                          {QStringLiteral("TamrixK8"), QString(), QString(), QStringLiteral("3.1"),
                                           QDate(2019, 3, 25)},
                                          f.Rig.Clock.NowUtc())
                        .Ok());
    }
    // Since then the device and the profile were calibrated otherwise.
    const QByteArray other(100, '\x11');
    f.Rig.Profile.K8CalibrationTable = std::make_unique<QByteArray>(other);
    f.Rig.Sim.Device.LoadRegisterImage(1025, other);
    f.Frame.Initialise();
    f.Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8-0301"));
    f.Rig.Prompter.QueueResult(TModalResult::Ok);
    QAction restore;
    restore.setData(404);
    f.Frame.ActionExecute(restore);

    const QByteArray device = f.Rig.Sim.Device.K8CalibrationTable();
    EXPECT_EQ(device.left(8), QByteArray("K8-0301\0", 8));
    EXPECT_EQ(device.mid(8, 12), storedTable.mid(8, 12)) << "V In, V Ext Bat, V Int Bat";
    EXPECT_EQ(device.mid(20, 8), other.mid(20, 8)) << "the supply and load current pairs are not in a stored set";
    EXPECT_EQ(device.mid(28, 64), storedTable.mid(28, 64)) << "inputs and outputs";
    EXPECT_EQ(device.mid(92, 2), QByteArray("\xCF\x61", 2)) << "25039";
    EXPECT_EQ(device.mid(96, 4), QByteArray("3.1\0", 4));
    EXPECT_EQ(*f.Rig.Profile.K8CalibrationTable, device);
    EXPECT_EQ(f.Find<QLabel>("lblK8CalibAIN11c")->text(), QStringLiteral("18")) << "pair 6 shown";
    EXPECT_TRUE(f.Rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")));

    // The database keeps its one send: the K8 calibration view finds the
    // set the device now holds.
    TManufacturingDb db(LoadManufacturingDbSettings(QString()));
    const auto record = db.FindManufactureDetails(QStringLiteral("K8-0301"));
    ASSERT_TRUE(record.Ok() && record.Value());
    const auto values = db.LatestCalibrationValues(record.Value()->Id);
    ASSERT_TRUE(values.Ok());
    ASSERT_EQ(values.Value().size(), 19u);
    EXPECT_EQ(values.Value().front().CalibSentID, 1);
}

TEST_P(TfrCalibrationDb, K8RestoreWithoutAStoredSetSendsNothing)
{
    VANTELO_FRAME_ON_ENGINE(f, 17);
    ASSERT_TRUE(f.Rig.ConnectAs(17));
    TCalibrationBlock stored;
    stored.SetText(CalField::SerialNo, QStringLiteral("K8-0302"));
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("K8-0302"), 17, stored.Bytes(), f.Rig.Clock.NowUtc()).Ok());
    }
    f.Frame.Initialise();
    f.Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8-0302"));
    const QByteArray before = f.Rig.Sim.Device.K8CalibrationTable();
    f.Rig.Prompter.QueueResult(TModalResult::Ok);
    QAction restore;
    restore.setData(404);
    f.Frame.ActionExecute(restore);
    EXPECT_EQ(f.Rig.Prompter.Messages().last(),
              QStringLiteral("There is no existing calibration data in the database for this logger."));
    EXPECT_EQ(f.Rig.Sim.Device.K8CalibrationTable(), before);
}
} // namespace

namespace {
TEST(TfrCalibration, AQcPassStaysLockedWhileTheDatabaseIsAway)
{
    struct TCase {
        const char* Name;
        bool QcPassed; // what the database holds once it is back
    };
    const TCase cases[] = {{"device passed QC", true}, {"device never passed QC", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFrameRig f(12);
        ASSERT_TRUE(f.Rig.ConnectAs(12));
        QByteArray block(256, '\0');
        block.replace(22, 8, "K9F-0007");
        f.Rig.Profile.CalibrationBlock = block;
        // The database's folder cannot be made while a file holds its name.
        const QString folder = f.Dir.filePath(QStringLiteral("away"));
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString file = folder + QStringLiteral("/Manufacturing.sqlite");
        WriteKeyString(*OpenAppKey(QString::fromLatin1(kManufacturingDbGroup)), QStringLiteral("SQLiteFile"), file);

        f.Frame.Initialise();
        EXPECT_TRUE(f.Frame.Locked());
        ASSERT_FALSE(f.Rig.Prompter.Messages().isEmpty());
        EXPECT_TRUE(f.Rig.Prompter.Messages().last().startsWith(
            QStringLiteral("The quality-control state of this device could not be read")));
        QAction send;
        send.setData(402);
        QAction unlock;
        unlock.setData(405);
        f.Frame.ActionUpdate(send);
        f.Frame.ActionUpdate(unlock);
        EXPECT_FALSE(send.isEnabled());
        EXPECT_TRUE(unlock.isEnabled());
        EXPECT_FALSE(f.Find<QLineEdit>("edtAIZero1")->isEnabled());

        // Unlock while the database is still away asks it again and stays locked.
        f.Rig.Prompter.Clear();
        f.Frame.ActionExecute(unlock);
        EXPECT_TRUE(f.Frame.Locked());
        EXPECT_EQ(f.Rig.Prompter.Messages().size(), 1);

        // Back: the database decides.
        ASSERT_TRUE(QFile::remove(folder));
        {
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("K9F-0007"), 12, block, f.Rig.Clock.NowUtc()).Ok());
            if (c.QcPassed) {
                ASSERT_TRUE(db.SetQcComplete(QStringLiteral("K9F-0007"), QStringLiteral("QC"), f.Rig.Clock.NowUtc()).Ok());
            }
        }
        f.Rig.Prompter.Clear();
        f.Frame.ActionExecute(unlock);
        EXPECT_FALSE(f.Frame.Locked()) << "unlocked at the operator's request";
        EXPECT_TRUE(f.Find<QLineEdit>("edtAIZero1")->isEnabled());
        EXPECT_TRUE(f.Rig.Prompter.Messages().isEmpty());
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        EXPECT_FALSE(db.FindLoggerDetails(QStringLiteral("K9F-0007")).Value()->QC_Complete);
    }
}
} // namespace

namespace {
TEST(TfrCalibration, RetrieveCalibrationShowsWhatTheDeviceHoldsNow)
{
    TFrameRig f(13);
    ASSERT_TRUE(f.Rig.ConnectAs(13));
    f.Frame.Initialise();
    // The device was calibrated elsewhere since the profile read it.
    QByteArray device = f.Rig.Sim.Device.Memory(1024, 256);
    device.replace(128, 4, QByteArray("\x2A\x00\x9A\x02", 4)); // input 1 low pair 42, 666
    device.replace(16, 4, QByteArray("2.7\0", 4));
    f.Rig.Sim.Device.LoadMemory(1024, device);
    f.Find<QLineEdit>("edtAIZero1")->setText(QStringLiteral("5")); // typed, not sent
    QAction retrieve;
    retrieve.setData(403);
    f.Frame.ActionUpdate(retrieve);
    ASSERT_TRUE(retrieve.isEnabled());
    f.Frame.ActionExecute(retrieve);
    EXPECT_EQ(f.Find<QLineEdit>("edtAIZero1")->text(), QStringLiteral("42"));
    EXPECT_EQ(f.Find<QLineEdit>("edtAISpan1")->text(), QStringLiteral("666"));
    EXPECT_EQ(f.Find<QLineEdit>("edtPCBRev")->text(), QStringLiteral("2.7"));
    EXPECT_EQ(f.Rig.Profile.CalibrationBlock, device);
    EXPECT_FALSE(f.Frame.CalibrationBusy());

    // A device that stopped answering leaves the screen as it was.
    f.Rig.Sim.Logger.Faults.Silent = true;
    f.Find<QLineEdit>("edtAIZero1")->setText(QStringLiteral("7"));
    f.Frame.ActionExecute(retrieve);
    EXPECT_EQ(f.Find<QLineEdit>("edtAIZero1")->text(), QStringLiteral("7"));
}
} // namespace

namespace {
TEST(TfrCalibration, ANewBoardShowsTheLastPcbRevisionAndItsZeroReference)
{
    struct TCase {
        int Type;
        const char* Registry; // LastPCBRevision; nullptr: none
        const char* PcbRev;
        const char* ZeroRef;
    };
    const TCase cases[] = {
        {13, "2.4", "2.4", "776.0"},
        {13, nullptr, "", "776.0"},
        {12, "3.0", "3.0", "940.0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TFrameRig f(c.Type);
        if (c.Registry)
            WriteRegString(QStringLiteral("LastPCBRevision"), QString::fromLatin1(c.Registry));
        f.Rig.Profile.CalibrationBlock = QByteArray(256, '\xFF');
        f.Frame.Initialise();
        EXPECT_TRUE(f.Find<QLineEdit>("edtSerialNo")->text().isEmpty());
        EXPECT_EQ(f.Find<QLineEdit>("edtPCBRev")->text(), QString::fromLatin1(c.PcbRev));
        // Shown in the user's number format.
        EXPECT_EQ(f.Find<QLineEdit>("edtTamrixTempZero")->text(),
                  QLocale().toString(QString::fromLatin1(c.ZeroRef).toDouble(), 'f', 1));
        // A PCB date never written (erased, 0xFFFF) is held as the bytes it
        // is, not made 1 Jan 1970.
        EXPECT_EQ(f.Find<QDateEdit>("dtpPCBManufacture")->text(), QStringLiteral("(stored: 0xFFFF)"));
        EXPECT_FALSE(f.Frame.Entries().PCBManufacture.isValid());
        EXPECT_EQ(ReadRegString(QStringLiteral("LastPCBRevision"), QStringLiteral("none")),
                  c.Registry ? QString::fromLatin1(c.Registry) : QStringLiteral("none"))
            << "only read";
    }
}
// On a 1366 x 768 screen the frame scrolls instead of squeezing: every row of
// the K8 page keeps the height its texts need, every result row has a
// caption, and the model text of the calibration block shows.
TEST(TfrCalibration, FitsASmallScreenByScrolling)
{
    TFrameRig f(17);
    QByteArray cal(256, '\0');
    cal.replace(0, 9, "Tamrix K8");
    f.Rig.Profile.CalibrationBlock = cal;
    f.Frame.resize(1366, 768 - 40 - 160); // the window's title, ribbon and status bar take the rest
    f.Frame.Initialise();
    f.Frame.show();
    auto* tabs = f.Find<QTabWidget>("pgcCalibration");
    tabs->setCurrentWidget(f.Find<QWidget>("tbsTamrixK8"));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Find<QLabel>("lblModel")->text(), QStringLiteral("Tamrix K8"));
    auto* scroller = f.Find<QScrollArea>("sbxCalibration");
    ASSERT_TRUE(scroller);
    EXPECT_FALSE(scroller->verticalScrollBar()->isHidden()) << "the content is taller than the frame";
    for (const char* group : {"gbxAInVolts", "gbxAInCurrent", "gbxDedIn", "gbxAOut"}) {
        SCOPED_TRACE(group);
        const auto* box = f.Find<QGroupBox>(group);
        ASSERT_TRUE(box);
        int captions = 0;
        int results = 0;
        for (const QLabel* l : box->findChildren<QLabel*>()) {
            EXPECT_GE(l->height(), l->sizeHint().height()) << l->text().toStdString();
            const bool result = l->objectName().startsWith(QLatin1String("lblK8"));
            const bool letter = l->text() == QLatin1String("m") || l->text() == QLatin1String("c");
            captions += !result && !letter && !l->text().isEmpty();
            results += result;
        }
        EXPECT_EQ(2 * captions, results); // a caption for every m and c pair
    }
    f.Frame.hide();
}
} // namespace

namespace {
TEST(TfrCalibration, K8GroupsAndTheirCheckBoxesReadApart)
{
    TFrameRig f(17);
    QStringList titles;
    QStringList captions;
    for (const char* name : {"gbxAInVolts", "gbxAInCurrent", "gbxDedIn", "gbxAOut"})
        titles << f.Find<QGroupBox>(name)->title();
    for (const char* name : {"chkDoAin1", "chkDoAin2", "chkDoDedIn", "chkDoAOut"})
        captions << f.Find<QCheckBox>(name)->text();
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), 4) << titles.join(u'|').toStdString();
    EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), 4) << captions.join(u'|').toStdString();
    for (const QString& c : captions)
        EXPECT_FALSE(c.isEmpty());
}

// Make Next whose send the device refused: the number went back to the
// database for another station, so the screen keeps the number the device
// holds, and the next Send Calibration cannot put the given-back number on
// this device.
TEST_P(TfrCalibrationDb, AFailedMakeNextKeepsTheDevicesNumberOnScreen)
{
    VANTELO_FRAME_ON_ENGINE(f, 12);
    ASSERT_TRUE(f.Rig.ConnectAs(12));
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("K9F-0042"), 12, QByteArray(256, '\0'), f.Rig.Clock.NowUtc()).Ok());
    }
    f.Frame.Initialise();
    auto* serial = f.Find<QLineEdit>("edtSerialNo");
    serial->clear();
    f.Rig.Sim.Logger.Faults.NakFunction = 1; // memory writes refused
    f.Find<QPushButton>("btnIncSerialNumber")->click();
    // The logger's refusal is told as such, never as silence.
    EXPECT_TRUE(f.Rig.Prompter.Messages().contains(
        QStringLiteral("Calibration Table update failed\r\n\r\nThe logger refused the request (NAK 4).")))
        << f.Rig.Prompter.Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(serial->text(), QString()) << "the given-back number is not shown";
    TManufacturingDb db(LoadManufacturingDbSettings(QString()));
    EXPECT_FALSE(db.FindLoggerDetails(QStringLiteral("K9F-0043")).Value()) << "given back";
}

// Send Calibration from the frame on a Brellow GT: the module keeps the
// calibration file, and the record a QC pass needs is stored.
TEST(TfrCalibration, SendCalibrationOnABrellowGTWritesItsModuleFile)
{
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TFrameRig f(type, TSimTransport::Serial);
        ASSERT_TRUE(f.Problem.isEmpty()) << f.Problem.toStdString();
        ASSERT_TRUE(f.Rig.ConnectAs(type));
        f.Frame.Initialise();
        QLineEdit* serial = f.Find<QLineEdit>("edtSerialNo");
        serial->clear();
        QTest::keyClicks(serial, QStringLiteral("BGT-0007"));
        QAction send;
        send.setData(402);
        f.Frame.ActionUpdate(send);
        ASSERT_TRUE(send.isEnabled());
        f.Frame.ActionExecute(send);
        EXPECT_TRUE(f.Rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
            << f.Rig.Prompter.Messages().join(u'|').toStdString();
        EXPECT_EQ(UnscrambleGTCalibration(type == 16 ? f.Rig.Modem.Scripts.value("calib") : f.Rig.Modem.Files.value("/calib")),
                  QByteArray("BGT-0007"));
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        const auto row = db.FindLoggerDetails(QStringLiteral("BGT-0007"));
        ASSERT_TRUE(row.Ok() && row.Value());
        EXPECT_EQ(row.Value()->LoggerType, type);
    }
}
} // namespace

namespace {
QByteArray Padded(const char* text, int width)
{
    QByteArray b(text);
    b.append(QByteArray(width - b.size(), '\0'));
    return b;
}

// The number a Brellow GT's module holds, as the module has it.
QByteArray ModuleNumber(const TDeviceRig& rig, int type)
{
    return UnscrambleGTCalibration(type == 16 ? rig.Modem.Scripts.value(kGTCalibrationScript)
                                              : rig.Modem.Files.value(kGTCalibrationFile));
}

// Make Next on a Brellow GT whose send failed: the number goes back only
// when the module answers with another number. A module that took the write
// and lost its OK, or fell silent, on a fast line or a slow one, may hold
// the number, so it stays reserved and the next press takes the one after.
TEST(TfrCalibration, AFailedMakeNextOnABrellowGTGivesBackOnlyANumberItsModuleDoesNotHold)
{
    struct TCase {
        const char* Name;
        int Type;
        bool SlowLine; // 9600 bit/s: the module is woken first and answers in pieces
        void (*Fault)(TSimModem&);
        bool Holds; // the module holds the new number afterwards
        bool GivenBack;
        bool Refused = false; // the module answered the store with its refusal
    };
    const TCase cases[] = {
        {"the store's OK lost", 16, false, [](TSimModem& m) { m.LoseStoreOk = true; }, true, false},
        {"the store's OK lost on a slow line", 16, true, [](TSimModem& m) { m.LoseStoreOk = true; }, true, false},
        {"silent after the store", 16, false, [](TSimModem& m) { m.SilentAfterStore = true; }, true, false},
        {"silent after the store, slow line", 19, true, [](TSimModem& m) { m.SilentAfterStore = true; }, true, false},
        {"silent after the store, GT 4G", 19, false, [](TSimModem& m) { m.SilentAfterStore = true; }, true, false},
        {"silent throughout", 16, false, [](TSimModem& m) { m.Mode = TSimModem::TMode::Silent; }, false, false},
        {"the store refused, the module tells its old number", 19, false, [](TSimModem& m) { m.RefuseStores = true; },
         false, true, true},
    };
    // A refusal is told as the module's refusal; what the module did not
    // answer says only that the update failed (the module is then asked
    // what it holds).
    const auto failure = [](const TCase& c) {
        return c.Refused ? QStringLiteral("Calibration Table update failed\r\n\r\nThe logger refused the request (ERROR).")
                         : QStringLiteral("Calibration Table update failed");
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFrameRig f(c.Type, TSimTransport::Serial);
        ASSERT_TRUE(f.Problem.isEmpty()) << f.Problem.toStdString();
        (c.Type == 16 ? f.Rig.Modem.Scripts : f.Rig.Modem.Files)
            .insert(c.Type == 16 ? kGTCalibrationScript : kGTCalibrationFile, ScrambleGTCalibration("BGT-0007"));
        if (c.SlowLine) {
            f.Rig.Profile.Connection.BaudRate = 9600;
            f.Rig.Modem.SetSlowLine(f.Rig.Clock, 6, 40);
        }
        ASSERT_TRUE(f.Rig.ConnectAs(c.Type));
        {
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("BGT-0042"), c.Type, QByteArray(256, '\0'),
                                             f.Rig.Clock.NowUtc())
                            .Ok());
        }
        f.Frame.Initialise();
        auto* serial = f.Find<QLineEdit>("edtSerialNo");
        serial->clear();
        c.Fault(f.Rig.Modem);
        f.Find<QPushButton>("btnIncSerialNumber")->click();
        EXPECT_TRUE(f.Rig.Prompter.Messages().contains(failure(c)))
            << f.Rig.Prompter.Messages().join(u'|').toStdString();
        EXPECT_EQ(ModuleNumber(f.Rig, c.Type), QByteArray(c.Holds ? "BGT-0043" : "BGT-0007"));
        {
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            const auto reserved = db.FindLoggerDetails(QStringLiteral("BGT-0043"));
            ASSERT_TRUE(reserved.Ok());
            EXPECT_EQ(!reserved.Value().has_value(), c.GivenBack);
            if (reserved.Value())
                EXPECT_TRUE(reserved.Value()->CalibrationBlock.isEmpty()) << "a reservation without a device";
        }

        // The module answers again: the next press takes the next free number.
        f.Rig.Modem.LoseStoreOk = f.Rig.Modem.SilentAfterStore = f.Rig.Modem.RefuseStores = false;
        f.Rig.Modem.Mode = TSimModem::TMode::Normal;
        if (!f.Rig.Comms.Connected())
            ASSERT_TRUE(f.Rig.ConnectAs(c.Type));
        f.Rig.Prompter.Clear();
        serial->clear();
        f.Find<QPushButton>("btnIncSerialNumber")->click();
        EXPECT_TRUE(f.Rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
            << f.Rig.Prompter.Messages().join(u'|').toStdString();
        EXPECT_EQ(ModuleNumber(f.Rig, c.Type), QByteArray(c.GivenBack ? "BGT-0043" : "BGT-0044"));
        EXPECT_EQ(serial->text(), QString::fromLatin1(c.GivenBack ? "BGT-0043" : "BGT-0044"));
    }
}

// Make Next beside other stations' reservations and numbers typed by hand
// on another model: the board gets the first number after its model's
// highest that no model holds, and the PCB revision and date of the newest
// device of its model whose block is stored.
TEST_P(TfrCalibrationDb, MakeNextTakesTheFreeNumberAndTheNewestStoredDevicesBoard)
{
    struct TRow {
        const char* Serial;
        int Type;
        const char* PCBRev; // nullptr: a reservation, no block
        quint16 PackedDate;
    };
    struct TCase {
        const char* Name;
        std::vector<TRow> Rows;
        const char* Serial;
        const char* PCBRev; // on the board and on screen
        const char* PackedDate; // bytes 20-21 of the board's block
    };
    const TCase cases[] = {
        {"the number before is another station's reservation",
         {{"K9F-0041", 12, "2.4", 25031}, {"K9F-0042", 12, nullptr, 0}},
         "K9F-0043", "2.4", "\xC7\x61"},
        {"reservations and a gap above the newest device",
         {{"K9F-0039", 12, "2.3", 1011}, {"K9F-0040", 12, "2.4", 25031}, {"K9F-0041", 12, nullptr, 0},
          {"K9F-0044", 12, nullptr, 0}},
         "K9F-0045", "2.4", "\xC7\x61"},
        {"past 9999 the newest device is the longer number",
         {{"K9F-9999", 12, "1.0", 1011}, {"K9F-10000", 12, "2.4", 25031}, {"K9F-10001", 12, nullptr, 0}},
         "K9F-10002", "2.4", "\xC7\x61"},
        {"numbers typed by hand on a Brellow FX are passed over",
         {{"K9F-0042", 12, "2.4", 25031}, {"K9F-0043", 14, "7.7", 9999}, {"K9F-0044", 14, "7.7", 9999},
          {"BFX-0050", 14, "7.7", 9999}},
         "K9F-0045", "2.4", "\xC7\x61"},
        {"no device of the model stored yet: the screen's revision and date stay",
         {{"K9F-0042", 12, nullptr, 0}, {"K9F-0043", 14, "7.7", 9999}},
         "K9F-0044", "5.5", "\xD4\x36"}, // 14 March 2026 packs to 14036
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        VANTELO_FRAME_ON_ENGINE(f, 12);
        ASSERT_TRUE(f.Rig.ConnectAs(12));
        {
            TManufacturingDb db(LoadManufacturingDbSettings(QString()));
            for (const TRow& r : c.Rows) {
                TCalibrationBlock b;
                b.SetText(CalField::SerialNo, QString::fromLatin1(r.Serial));
                b.SetText(CalField::PCBRev, QString::fromLatin1(r.PCBRev ? r.PCBRev : ""));
                b.SetNumber(CalField::ManufactureDate, r.PackedDate);
                ASSERT_TRUE(db.SaveLoggerDetails(QString::fromLatin1(r.Serial), r.Type,
                                                 r.PCBRev ? b.Bytes() : QByteArray(), f.Rig.Clock.NowUtc())
                                .Ok());
            }
        }
        f.Frame.Initialise();
        f.Find<QLineEdit>("edtSerialNo")->clear();
        auto* rev = f.Find<QLineEdit>("edtPCBRev");
        rev->clear();
        QTest::keyClicks(rev, QStringLiteral("5.5"));
        f.Find<QDateEdit>("dtpPCBManufacture")->setDate(QDate(2026, 3, 14));
        f.Find<QPushButton>("btnIncSerialNumber")->click();

        const QStringList shown = f.Rig.Prompter.Messages();
        EXPECT_TRUE(shown.contains(QStringLiteral("Calibration Table update successful"))) << shown.join(u'|').toStdString();
        const QByteArray board = f.Rig.Sim.Device.Memory(1024, 256);
        EXPECT_EQ(board.mid(22, 16), Padded(c.Serial, 16));
        EXPECT_EQ(board.mid(16, 4), Padded(c.PCBRev, 4));
        EXPECT_EQ(board.mid(20, 2), QByteArray(c.PackedDate, 2));
        EXPECT_EQ(rev->text(), QString::fromLatin1(c.PCBRev));
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        const auto row = db.FindLoggerDetails(QString::fromLatin1(c.Serial));
        ASSERT_TRUE(row.Ok() && row.Value());
        EXPECT_EQ(row.Value()->LoggerType, 12);
        EXPECT_EQ(row.Value()->CalibrationBlock, board);
        for (const TRow& r : c.Rows) {
            const auto kept = db.FindLoggerDetails(QString::fromLatin1(r.Serial));
            ASSERT_TRUE(kept.Ok() && kept.Value()) << r.Serial;
            EXPECT_EQ(kept.Value()->LoggerType, r.Type) << r.Serial;
        }
    }
}

// Restore K8 DB fetches the latest stored set into the open profile. The
// set holds no supply and load current pairs (no bench step measures them):
// those stay as the logger has them, so the calibration frame's next Send
// gives the logger the stored pairs and keeps its own current pairs.
TEST_P(TfrCalibrationDb, RestoreK8DBKeepsThePairsTheStoredSetDoesNotHold)
{
    VANTELO_FRAME_ON_ENGINE(f, 17);
    // Pair n (slope word at 8 + 4(n - 1)) of the stored send holds 16384 + n
    // and offset 3n.
    QByteArray storedTable(100, '\0');
    for (int n = 1; n <= 21; ++n) {
        qToLittleEndian<quint16>(16384 + n, reinterpret_cast<uchar*>(storedTable.data()) + 8 + 4 * (n - 1));
        qToLittleEndian<quint16>(3 * n, reinterpret_cast<uchar*>(storedTable.data()) + 10 + 4 * (n - 1));
    }
    TCalibrationBlock stored;
    stored.SetText(CalField::Model, QStringLiteral("TamrixK8"));
    stored.SetText(CalField::SerialNo, QStringLiteral("K8-0301"));
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(SaveCalibrationRecord(db, QStringLiteral("K8-0301"), 17, stored, storedTable,
                                          {QStringLiteral("TamrixK8"), QStringLiteral("1.6.5"),
                                           QStringLiteral("2 x 8MB"), QStringLiteral("3.1"), QDate(2019, 3, 25)},
                                          f.Rig.Clock.NowUtc())
                        .Ok());
    }
    // The logger's own table, read when it connects: supply current pair
    // 0x1111/0x2222, load current pair 0x3333/0x4444.
    QByteArray logger(100, '\x55');
    logger.replace(20, 8, QByteArray("\x11\x11\x22\x22\x33\x33\x44\x44", 8));
    f.Rig.Sim.Device.LoadRegisterImage(1025, logger); // the table as registers 1025-1074
    ASSERT_TRUE(f.Rig.ConnectAs(17));
    ASSERT_EQ(f.Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    ASSERT_TRUE(f.Rig.Profile.K8CalibrationTable);
    ASSERT_EQ(f.Rig.Profile.K8CalibrationTable->mid(20, 8), logger.mid(20, 8));

    TfrCalibrationDBK8 view(nullptr);
    view.LoggerProfile = &f.Rig.Profile;
    view.LoggerComms = &f.Rig.Comms;
    view.WindowPrompter = &f.Rig.Prompter;
    view.WindowClock = &f.Rig.Clock;
    view.Initialise();
    auto* serial = view.findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8-0301"));
    // The logger tells another number (SIM0001): the user agrees to give it
    // K8-0301's records.
    f.Rig.Prompter.QueueResult(TModalResult::Yes);
    view.findChild<QPushButton*>(QStringLiteral("btnGetCalibration"))->click();
    const auto label = [&](const char* name) { return view.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    EXPECT_EQ(label("lblK8CalibSupplyCurrm"), K8SlopeText(0x1111));
    EXPECT_EQ(label("lblK8CalibSupplyCurrc"), QStringLiteral("8738"));
    EXPECT_EQ(label("lblK8CalibLoadCurrc"), QStringLiteral("17476"));
    EXPECT_EQ(label("lblK8CalibVInc"), QStringLiteral("3"));

    f.Frame.Initialise();
    f.Rig.Prompter.Clear();
    QAction send;
    send.setData(402);
    f.Frame.ActionExecute(send);
    EXPECT_TRUE(f.Rig.Prompter.Messages().contains(QStringLiteral("Calibration Table update successful")))
        << f.Rig.Prompter.Messages().join(u'|').toStdString();
    const QByteArray device = f.Rig.Sim.Device.K8CalibrationTable();
    EXPECT_EQ(device.left(8), QByteArray("K8-0301\0", 8));
    EXPECT_EQ(device.mid(8, 12), storedTable.mid(8, 12)) << "V In, V Ext Bat, V Int Bat";
    EXPECT_EQ(device.mid(20, 8), logger.mid(20, 8)) << "the supply and load current pairs as the logger had them";
    EXPECT_EQ(device.mid(28, 64), storedTable.mid(28, 64)) << "inputs and outputs";
}

// The bench calibration run from the frame. A perfect logger (gain 1 and
// offset 0 on every input, whole-number counts, so fits land a few tenths
// either side of 0) completes every step; so does one at the limits the
// table takes: a 100 mV offset of +0.45 counts (stored as 0) and a slope
// just under 4. An offset of +0.55, whose sign the word would lose, ends the
// run at its step with the table as it was.
TEST(TfrCalibration, BenchRunTakesEveryFitTheTableCarries)
{
    constexpr double kCounts100mV = 405662.3915; // per volt: the bench's 100 mV range
    struct TCase {
        const char* Name;
        bool AllSteps; // else the voltage ranges only
        std::array<TSimBench::TResponse, 5> Inputs; // AIN1, AIN2, VIn, VExtBat, VIntBat
        double MeterOffsetCounts; // at 100 mV
        bool Completes;
    };
    const TCase cases[] = {
        {"an ideal logger", true, {{{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}}, 0, true},
        {"+0.45 counts at 100 mV and a slope just under 4", false, {{{1, 0}, {0.2502, 0}, {1, 0}, {1, 0}, {1, 0}}},
         0.45, true},
        {"+0.55 counts at 100 mV", false, {{{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}}, 0.55, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBenchFrameRig b;
        ASSERT_TRUE(b.Connected);
        b.Bench.Inputs = c.Inputs;
        b.Bench.Output = {1, 0};
        b.Bench.MeterOffset = c.MeterOffsetCounts / kCounts100mV;
        ASSERT_EQ(b.F.Rig.Comms.ReadDeviceInfo(), TResultCode::Done);
        const QByteArray before = b.F.Rig.Sim.Device.K8CalibrationTable();
        b.F.Frame.Initialise();
        b.F.Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8-0050"));
        for (const char* step : {"chkDoDedIn", "chkDoAin2", "chkDoAOut"})
            b.F.Find<QCheckBox>(step)->setChecked(c.AllSteps);
        b.RunFromTheFrame();

        // The refusal names the fitted offset and the range the word holds.
        const bool refused = std::any_of(b.Operator.Messages.begin(), b.Operator.Messages.end(), [](const QString& m) {
            return m.startsWith(QStringLiteral("The fitted offset of AIN 1 100mV, "))
                && m.contains(QStringLiteral(", is outside what the calibration table holds (above "))
                && m.endsWith(QStringLiteral(").\n\nThe calibration process will now end."));
        });
        EXPECT_EQ(refused, !c.Completes) << b.Operator.Messages.join(u'|').toStdString();
        EXPECT_EQ(b.Operator.Messages.last() == QStringLiteral("Calibration of TamrixK8 Complete"), c.Completes)
            << b.Operator.Messages.join(u'|').toStdString();
        const QByteArray device = b.F.Rig.Sim.Device.K8CalibrationTable();
        if (!c.Completes) {
            EXPECT_EQ(device.mid(8, 84), before.mid(8, 84)) << "no fit sent";
            continue;
        }
        // Slope word 16384 / gain; offset word 0 for an offset up to +0.5,
        // the rounded magnitude of a negative one (at most a count here).
        struct TPair {
            const char* Name;
            int Offset;
            int Input;
            bool AllStepsOnly;
        };
        const TPair pairs[] = {
            {"AIN1 100 mV", 28, 0, false}, {"AIN2 100 mV", 32, 1, false}, {"AIN1 5 V", 52, 0, false},
            {"AIN2 30 V", 64, 1, false},   {"VIn", 8, 2, true},           {"VExtBat", 12, 3, true},
            {"VIntBat", 16, 4, true},      {"AIN1 4-20 mA", 68, 0, true}, {"AIN2 4-20 mA", 72, 1, true},
        };
        for (const TPair& p : pairs) {
            if (p.AllStepsOnly && !c.AllSteps)
                continue;
            SCOPED_TRACE(p.Name);
            const double slope = 16384 / c.Inputs[size_t(p.Input)].Gain;
            EXPECT_NEAR(qFromLittleEndian<quint16>(device.constData() + p.Offset), slope, slope * 0.0005 + 1);
            EXPECT_LE(qFromLittleEndian<quint16>(device.constData() + p.Offset + 2), 1);
        }
        EXPECT_EQ(qFromLittleEndian<quint16>(device.constData() + 30), 0) << "AIN1 100 mV: a positive offset is 0";
    }
}
} // namespace

} // namespace tfr_calibration_test
