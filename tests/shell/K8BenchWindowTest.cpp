// ctest-label: regional
// ctest-regional-skip: AK8GoesByTheNumberItsTableHoldsWhenItIsOne
// A K8 calibrated at the factory bench through the window stays the logger
// its profile names: after Perform TamrixK8 Calibration, Disconnect and
// Connect to the logger's own profile are accepted, against the simulated K8
// and its simulated bench.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "../factory/BenchOperator.h"
#include "../factory/ServiceLogFixtures.h"
#include "CalibrationBlock.h"
#include "CalibrationRecords.h"
#include "Globals.h"
#include "ManufacturingDbSettings.h"
#include "Registry.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TManufacturingDb.h"
#include "TProfileCatalogue.h"
#include "TSimBench.h"
#include "TSimModels.h"
#include "TSimRig.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "TfrServiceLog.h"
#include "TfrmMain.h"

namespace k8_bench_window_test {

namespace {

constexpr int kK8 = 17;

class K8BenchWindowTest : public ShellWindowTest {
protected:
    // A K8 whose identity block tells serialNo, with an empty service log.
    static void LoadK8(TSimDevice& device, const char* serialNo)
    {
        LoadSimModel(device, 1);
        device.LoadMemory(1024 + 22, QByteArray(serialNo).leftJustified(16, '\0'));
        device.Databases[TSimDevice::kServiceLogAddress] = QByteArray();
    }
    // The settings that send the calibration to the simulated bench's meter
    // and supply.
    static void UseBench(const TSimBench& bench)
    {
        const auto key = OpenAppKey(QStringLiteral("Bench"));
        WriteKeyString(*key, QStringLiteral("MeterResource"),
                       QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(bench.MeterPort()));
        WriteKeyString(*key, QStringLiteral("SupplyResource"), QStringLiteral("TCPIP0::127.0.0.1::INSTR"));
        WriteKeyInt(*key, QStringLiteral("LanPort"), bench.SupplyPort());
    }
    // The settings of a manufacturing database in an SQLite file.
    static void UseManufacturingDb(const QString& file)
    {
        const auto db = OpenAppKey(QString::fromLatin1(kManufacturingDbGroup));
        WriteKeyString(*db, QStringLiteral("Engine"), QStringLiteral("SQLite"));
        WriteKeyString(*db, QStringLiteral("SQLiteFile"), file);
    }
    // A K8's profile filed under its serial number, on the loopback port.
    void StoreK8Profile(const QString& name, const QString& serialNo, int port)
    {
        TLoggerProfile known(FBase);
        known.Name = name;
        known.SerialNo = serialNo;
        known.Connection = Tcp(port);
        known.SetLoggerType(kK8);
        QDir().mkpath(FBase + serialNo + QStringLiteral("/Data"));
        ASSERT_TRUE(known.SaveProfile()) << qPrintable(known.LastError());
    }
    // The services of a window whose Open chooses that profile.
    TMainServices ServicesChoosing(TPrompter& prompter, const QString& name, const QString& serialNo)
    {
        TMainServices services = Services(prompter);
        services.ChooseProfile = [name, serialNo] { return std::make_pair(name, serialNo); };
        return services;
    }
    // The bench started with its meter's readings and supply's output, and
    // the settings that send the calibration to it and record it in an
    // SQLite manufacturing database.
    void ReadyBench(TSimBench& bench)
    {
        ASSERT_TRUE(bench.Start());
        bench.Inputs = {{{1.02, 40}, {0.98, 25}, {1.01, 12}, {0.99, 8}, {1.03, 30}}};
        bench.Output = {1.015, 6};
        UseBench(bench);
        UseManufacturingDb(FDir.filePath(QStringLiteral("Manufacturing.sqlite")));
    }
    // The manufacturing database's record of another K8, serialNo, whose
    // calibration was stored and which passed QC at then.
    static void RecordUnitThatPassedQc(const QString& serialNo, const QDateTime& then)
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(db.Open().Ok());
        TCalibrationBlock block;
        block.SetText(CalField::SerialNo, serialNo);
        QByteArray table = SimK8CalibrationTable(2);
        table.replace(0, 8, serialNo.toLatin1());
        const TManufactureInfo info{QStringLiteral("Tamrix K8"), QStringLiteral("1.6.5"), QStringLiteral("2 x 2MB"),
                                    QStringLiteral("2.2"), QDate(2025, 3, 14)};
        ASSERT_TRUE(SaveCalibrationRecord(db, serialNo, kK8, block, table, info, then).Ok());
        ASSERT_TRUE(db.SetQcComplete(serialNo, QStringLiteral("Inspector"), then).Value());
    }
    // FWindow, whose Open chooses that profile, connected to its logger and
    // showing Calibration's frame.
    void OpenCalibration(TBenchOperator& bencher, const QString& name, const QString& serialNo)
    {
        FWindow = std::make_unique<TfrmMain>(ServicesChoosing(bencher, name, serialNo));
        const auto said = [&bencher] { return bencher.Messages.join(QLatin1Char('\n')).toStdString(); };
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111)) << said();
        ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected()) << said();
        ASSERT_TRUE(FWindow->ExecuteAction(401)) << said();
        ASSERT_NE(FWindow->ContentFrame, nullptr);
    }
};

// The answer the operator gives when a bench run is to send a number on
// record for another device.
struct TOtherDeviceCase {
    const char* Name;
    int Answer;
    bool Sent;
};

class K8BenchOtherDeviceTest : public K8BenchWindowTest, public ::testing::WithParamInterface<TOtherDeviceCase> {};

// How a serial number and a PCB revision reach the calibration frame while
// a bench run waits between its steps: typed by the user, or put there by
// code (the window's own refresh), which the run must not read either.
struct TDuringRunCase {
    const char* Name;
    bool Typed;
};

class K8BenchInputDuringRunTest : public K8BenchWindowTest, public ::testing::WithParamInterface<TDuringRunCase> {};

// When another serial number reaches the calibration frame while Perform QC
// Checks waits: as the logger's clock is read, or while a checklist question
// is open (the frame is greyed then, so only code puts it there).
struct TQcInputCase {
    const char* Name;
    bool DuringClockRead;
};

class K8QcInputDuringChecksTest : public K8BenchWindowTest, public ::testing::WithParamInterface<TQcInputCase> {};

} // namespace

TEST_F(K8BenchWindowTest, AfterABenchCalibrationTheLoggersOwnProfileIsAcceptedAgain)
{
    // The K8 "K8W60002" with its bench; its profile "K8 Two" is filed under
    // that number.
    TSimRig rig(FClock, kK8, 1);
    LoadK8(rig.Device, "K8W60002");
    const QByteArray identity = rig.Device.Memory(1024, 256);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TSimBench bench(rig.Device);
    ASSERT_NO_FATAL_FAILURE(ReadyBench(bench));
    ASSERT_NO_FATAL_FAILURE(StoreK8Profile(QStringLiteral("K8 Two"), QStringLiteral("K8W60002"), link.Port));

    // The operator at the bench answers the window's dialogs.
    TBenchOperator bencher(bench);
    FWindow = std::make_unique<TfrmMain>(
        ServicesChoosing(bencher, QStringLiteral("K8 Two"), QStringLiteral("K8W60002")));
    TfrmMain& window = *FWindow;
    const auto said = [&bencher] { return bencher.Messages.join(QLatin1Char('\n')).toStdString(); };
    ASSERT_TRUE(window.ExecuteAction(102));
    ASSERT_TRUE(window.ExecuteAction(111)) << said();
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected()) << said();
    ASSERT_EQ(window.LoggerProfile->SerialNo, QStringLiteral("K8W60002"));

    // Calibration, then Perform TamrixK8 Calibration.
    ASSERT_TRUE(window.ExecuteAction(401)) << said();
    ASSERT_NE(window.ContentFrame, nullptr);
    ASSERT_EQ(window.ContentFrame->FrameName, QStringLiteral("CALIBRATION"));
    auto* serial = window.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->text(), QStringLiteral("K8W60002"));
    bencher.Messages.clear();
    ASSERT_TRUE(window.ExecuteAction(406)) << said();
    ASSERT_FALSE(bencher.Messages.isEmpty());
    ASSERT_EQ(bencher.Messages.last(), QStringLiteral("Calibration of TamrixK8 Complete")) << said();
    EXPECT_EQ(rig.Device.K8CalibrationTable().left(8), QByteArray("K8W60002"));
    EXPECT_EQ(rig.Device.Memory(1024, 256), identity) << "the identity the logger tells is as it was";

    // Disconnect and Connect: the logger's own profile is accepted.
    ASSERT_TRUE(window.ExecuteAction(112));
    ASSERT_FALSE(window.LoggerComms && window.LoggerComms->Connected());
    bencher.Messages.clear();
    ASSERT_TRUE(window.ExecuteAction(111)) << said();
    EXPECT_TRUE(window.LoggerComms && window.LoggerComms->Connected()) << said();
    EXPECT_FALSE(bencher.Messages.join(QLatin1Char('\n')).contains(QStringLiteral("belongs to the logger"))) << said();
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_EQ(window.LoggerProfile->Name, QStringLiteral("K8 Two"));
    EXPECT_EQ(window.LoggerProfile->SerialNo, QStringLiteral("K8W60002"));
    EXPECT_EQ(window.LoggerProfile->CalibrationBlock.mid(22, 8), QByteArray("K8W60002"));
    FWindow.reset();
}

// A K8 whose PCB revision was never written (0xFF), calibrated at the bench
// before it has any record: the logger keeps its revision bytes, and the
// board's first manufacture record takes the revision the window showed,
// "1.0", not those bytes read as text.
TEST_F(K8BenchWindowTest, ABenchRunGivesABoardsFirstRecordTheRevisionTheWindowShowed)
{
    TSimRig rig(FClock, kK8, 1);
    LoadK8(rig.Device, "K8W60003");
    rig.Device.LoadRegisterImage(1025, QByteArray("K8W60003"));
    rig.Device.LoadRegisterImage(1025 + 96 / 2, QByteArray(4, '\xFF'));
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TSimBench bench(rig.Device);
    ASSERT_NO_FATAL_FAILURE(ReadyBench(bench));
    ASSERT_NO_FATAL_FAILURE(StoreK8Profile(QStringLiteral("K8 Three"), QStringLiteral("K8W60003"), link.Port));

    TBenchOperator bencher(bench);
    ASSERT_NO_FATAL_FAILURE(OpenCalibration(bencher, QStringLiteral("K8 Three"), QStringLiteral("K8W60003")));
    TfrmMain& window = *FWindow;
    const auto said = [&bencher] { return bencher.Messages.join(QLatin1Char('\n')).toStdString(); };
    EXPECT_EQ(window.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtPCBRev"))->text(), QStringLiteral("1.0"));
    bencher.Messages.clear();
    ASSERT_TRUE(window.ExecuteAction(406)) << said();
    ASSERT_FALSE(bencher.Messages.isEmpty());
    ASSERT_EQ(bencher.Messages.last(), QStringLiteral("Calibration of TamrixK8 Complete")) << said();
    EXPECT_EQ(rig.Device.K8CalibrationTable().mid(96, 4), QByteArray(4, '\xFF')) << "the logger keeps its bytes";
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(db.Open().Ok());
        const auto made = db.FindManufactureDetails(QStringLiteral("K8W60003"));
        ASSERT_TRUE(made.Ok() && made.Value()) << said();
        EXPECT_EQ(made.Value()->PCBRev, QStringLiteral("1.0"));
    }
    FWindow.reset();
}

// A K8 given a new number by Make Next at the bench: its calibration table
// holds the new number, its identity block the one it was built with. The
// next Connect takes the logger as its profile's own under the new number,
// and the service-log view's Logger stores the log under that number
// without asking about another device.
TEST_F(K8BenchWindowTest, ARenumberedK8IsItsProfilesOwnAtTheNextConnectUnderTheNewNumber)
{
    TSimRig rig(FClock, kK8, 1);
    LoadSimModel(rig.Device, 1);
    rig.Device.LoadMemory(1024 + 22, QByteArray("K8W-0007").leftJustified(16, '\0'));
    rig.Device.LoadRegisterImage(1025, QByteArray("K8W-0007"));
    rig.Device.Databases[TSimDevice::kServiceLogAddress] = ServiceLogRecord(1773484200, 1, "12/03/2024");
    const QByteArray identity = rig.Device.Memory(1024, 256);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    UseManufacturingDb(FDir.filePath(QStringLiteral("Manufacturing.sqlite")));
    {
        // K8W-0041 is the highest K8 number on record.
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(db.Open().Ok());
        ASSERT_TRUE(db.SaveLoggerDetails(QStringLiteral("K8W-0041"), kK8, identity, FClock.NowUtc()).Ok());
    }
    ASSERT_NO_FATAL_FAILURE(StoreK8Profile(QStringLiteral("K8 Seven"), QStringLiteral("K8W-0007"), link.Port));
    FWindow = std::make_unique<TfrmMain>(
        ServicesChoosing(FPrompter, QStringLiteral("K8 Seven"), QStringLiteral("K8W-0007")));
    TfrmMain& window = *FWindow;
    const auto said = [this] { return FPrompter.Messages().join(QLatin1Char('\n')).toStdString(); };
    ASSERT_TRUE(window.ExecuteAction(102));
    ASSERT_TRUE(window.ExecuteAction(111)) << said();
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected()) << said();

    // Calibration, Make Next (OK to the question).
    ASSERT_TRUE(window.ExecuteAction(401)) << said();
    ASSERT_NE(window.ContentFrame, nullptr);
    FPrompter.Clear();
    window.ContentFrame->findChild<QPushButton*>(QStringLiteral("btnIncSerialNumber"))->click();
    ASSERT_EQ(rig.Device.K8CalibrationTable().left(8), QByteArray("K8W-0042")) << said();
    EXPECT_EQ(rig.Device.Memory(1024, 256), identity) << "the identity block stays as it was";
    EXPECT_EQ(window.LoggerProfile->SerialNo, QStringLiteral("K8W-0042")) << said();

    // Disconnect and Connect: the profile takes the logger as its own.
    ASSERT_TRUE(window.ExecuteAction(112));
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(111)) << said();
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected()) << said();
    EXPECT_FALSE(FPrompter.Messages().join(QLatin1Char('\n')).contains(QStringLiteral("belongs to the logger")))
        << said();
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_EQ(window.LoggerProfile->Name, QStringLiteral("K8 Seven"));
    EXPECT_EQ(window.LoggerProfile->SerialNo, QStringLiteral("K8W-0042"));
    EXPECT_EQ(window.LoggerProfile->CalibrationBlock.mid(22, 16), QByteArray("K8W-0042").leftJustified(16, '\0'))
        << "the block the frame shows names the device as its record does";

    // The service log goes by the new number: no question, stored under it.
    ASSERT_TRUE(window.ShowContent(TfrServiceLog::kContentId));
    auto* frame = qobject_cast<TfrServiceLog*>(window.ContentFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"))->text(), QStringLiteral("K8W-0042"));
    FPrompter.Clear();
    frame->findChild<QPushButton*>(QStringLiteral("btnLogger"))->click();
    EXPECT_FALSE(FPrompter.Messages().join(QLatin1Char('\n')).contains(QStringLiteral("serial number box names")))
        << said();
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(db.Open().Ok());
        const auto renumbered = db.FindManufactureDetails(QStringLiteral("K8W-0042"));
        ASSERT_TRUE(renumbered.Ok() && renumbered.Value()) << said();
        QSqlQuery q(QSqlDatabase::database(db.ConnectionName(), false));
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT COUNT(*) FROM ServiceLogs WHERE ManuDetailsID = ?")));
        q.bindValue(0, renumbered.Value()->Id);
        ASSERT_TRUE(q.exec() && q.next());
        EXPECT_EQ(q.value(0).toInt(), 1) << said();
    }
    FWindow.reset();
}

// What a K8's calibration table holds where its serial number goes decides
// the number the K8 goes by: the table's when it is a number, else the one
// its identity block tells. A block's longer number cut to the table's 8
// bytes goes by those 8: the number every factory action can store under.
// Connect to the profile filed
// under the block's number accepts the logger only when that is the number it
// goes by; a first connection files its profile under that number. The
// logger's own identity block is never written.
TEST_F(K8BenchWindowTest, AK8GoesByTheNumberItsTableHoldsWhenItIsOne)
{
    struct TCase {
        const char* Name;
        QByteArray Table;    // the table's 8 serial-number bytes
        QByteArray Block;    // the identity block's serial-number text
        const char* GoesBy;  // the number the K8 goes by
    };
    const TCase cases[] = {
        {"zeroed", QByteArray(8, '\0'), "K8W-0007", "K8W-0007"},
        {"erased", QByteArray(8, '\xFF'), "K8W-0007", "K8W-0007"},
        {"eight letters, no terminator", "K8W-0042", "K8W-0007", "K8W-0042"},
        {"a shorter number", QByteArray("K8W-42", 6) + QByteArray(2, '\0'), "K8W-0007", "K8W-42"},
        {"a control character", QByteArray("K8W\x01-042", 8), "K8W-0007", "K8W-0007"},
        {"a working profile's form", QByteArray("temp123", 7) + '\0', "K8W-0007", "K8W-0007"},
        {"the block's eight letters", "K8W60002", "K8W60002", "K8W60002"},
        {"the block's number cut to eight", "K8W-0000", "K8W-00001", "K8W-0000"},
        {"another number under a nine-letter block", "K8W-0042", "K8W-00001", "K8W-0042"},
        // A number sent short is no cut: the table's bytes after it are zero.
        {"a shorter number that begins the block's", QByteArray("K8-10", 5) + QByteArray(3, '\0'), "K8-100", "K8-10"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString block = QString::fromLatin1(c.Block);
        const QString goesBy = QString::fromLatin1(c.GoesBy);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        TSimRig rig(FClock, kK8, 1);
        LoadSimModel(rig.Device, 1);
        rig.Device.LoadMemory(1024 + 22, c.Block.leftJustified(16, '\0'));
        rig.Device.LoadRegisterImage(TSimDevice::kK8CalibrationTableRegister, c.Table);
        rig.Device.Databases[TSimDevice::kServiceLogAddress] = QByteArray();
        const QByteArray identity = rig.Device.Memory(1024, 256);
        const QByteArray table = rig.Device.K8CalibrationTable();
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreK8Profile(QStringLiteral("K8 Old"), block, link.Port));
        const auto said = [this] { return FPrompter.Messages().join(QLatin1Char('\n')).toStdString(); };

        // Connect to the profile filed under the block's number.
        {
            FPrompter.Clear();
            FWindow = std::make_unique<TfrmMain>(ServicesChoosing(FPrompter, QStringLiteral("K8 Old"), block));
            TfrmMain& window = *FWindow;
            ASSERT_TRUE(window.ExecuteAction(102));
            (void)window.ExecuteAction(111);
            const bool accepted = window.LoggerComms && window.LoggerComms->Connected();
            EXPECT_EQ(accepted, goesBy == block) << said();
            if (goesBy != block) {
                EXPECT_TRUE(FPrompter.Messages().join(QLatin1Char('\n'))
                                .contains(QStringLiteral("reports the serial number \"%1\"").arg(goesBy)))
                    << said();
            } else {
                EXPECT_EQ(window.LoggerProfile->SerialNo, block);
            }
            FWindow.reset();
        }

        // A first connection under a new name files its profile under the
        // number the K8 goes by.
        if (goesBy != block) {
            FPrompter.Clear();
            TMainServices services = Services();
            const int port = link.Port;
            services.EditConnection = [port](TLoggerProfile& profile, bool) -> std::optional<bool> {
                profile.Name = QStringLiteral("K8 New");
                profile.Connection = Tcp(port);
                return false;
            };
            FWindow = std::make_unique<TfrmMain>(std::move(services));
            TfrmMain& window = *FWindow;
            ASSERT_TRUE(window.ExecuteAction(113));
            ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected()) << said();
            EXPECT_EQ(window.LoggerProfile->SerialNo, goesBy);
            bool listed = false;
            for (const TProfileCatalogue::TEntry& entry : TProfileCatalogue(FBase).Entries())
                listed = listed || (entry.Key == goesBy && entry.Name == QStringLiteral("K8 New"));
            EXPECT_TRUE(listed) << ReadAll(FBase + QStringLiteral("ProfileList.ini")).constData();
            EXPECT_TRUE(QFileInfo::exists(FBase + goesBy)) << said();
            FWindow.reset();
        }
        EXPECT_EQ(rig.Device.Memory(1024, 256), identity) << "the logger's identity block is never written";
        EXPECT_EQ(rig.Device.K8CalibrationTable(), table) << "nor its table by a Connect";
    }
}

TEST_P(K8BenchOtherDeviceTest, ANumberOnRecordForAnotherDeviceIsAskedAboutOnceBeforeTheRun)
{
    const TOtherDeviceCase& c = GetParam();
    // The K8 "K8W60002" at its bench; the manufacturing database holds
    // another K8, "K8W60042", which passed QC.
    TSimRig rig(FClock, kK8, 1);
    LoadK8(rig.Device, "K8W60002");
    const QByteArray heldTable = rig.Device.K8CalibrationTable();
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TSimBench bench(rig.Device);
    const QString dbFile = FDir.filePath(QStringLiteral("Manufacturing.sqlite"));
    ASSERT_NO_FATAL_FAILURE(ReadyBench(bench));
    const QDateTime then(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    ASSERT_NO_FATAL_FAILURE(RecordUnitThatPassedQc(QStringLiteral("K8W60042"), then));
    // The other device's row as the database holds it, read with plain SQL.
    const auto otherRow = [&dbFile] {
        QStringList cells;
        {
            QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("k8-bench-read"));
            plain.setDatabaseName(dbFile);
            EXPECT_TRUE(plain.open());
            QSqlQuery q(plain);
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT QC_Complete, QC_StaffID, CalibrationBlock FROM LoggerDetails "
                                              "WHERE SerialNum = 'K8W60042'")));
            if (q.next())
                cells << q.value(0).toString() << q.value(1).toString() << q.value(2).toByteArray().toHex();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("k8-bench-read"));
        return cells;
    };
    const QStringList before = otherRow();
    ASSERT_EQ(before.size(), 3);
    ASSERT_NO_FATAL_FAILURE(StoreK8Profile(QStringLiteral("K8 Two"), QStringLiteral("K8W60002"), link.Port));

    TBenchOperator bencher(bench);
    ASSERT_NO_FATAL_FAILURE(OpenCalibration(bencher, QStringLiteral("K8 Two"), QStringLiteral("K8W60002")));
    TfrmMain& window = *FWindow;
    const auto said = [&bencher] { return bencher.Messages.join(QLatin1Char('\n')).toStdString(); };
    auto* serial = window.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    ASSERT_NE(serial, nullptr);
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8W60042"));
    bencher.Messages.clear();
    bencher.Answers = {c.Answer};
    (void)window.ExecuteAction(406);

    // One question, before any switch prompt, naming both numbers.
    int asked = 0;
    for (const QString& m : bencher.Messages)
        asked += m.contains(QStringLiteral("K8W60042")) && m.contains(QStringLiteral("K8W60002")) ? 1 : 0;
    EXPECT_EQ(asked, 1) << said();
    ASSERT_FALSE(bencher.Messages.isEmpty());
    EXPECT_TRUE(bencher.Messages.first().contains(QStringLiteral("K8W60002"))) << said();
    if (c.Sent) {
        EXPECT_EQ(bencher.Messages.last(), QStringLiteral("Calibration of TamrixK8 Complete")) << said();
        EXPECT_EQ(rig.Device.K8CalibrationTable().left(8), QByteArray("K8W60042"));
        const QStringList after = otherRow();
        ASSERT_EQ(after.size(), 3);
        EXPECT_TRUE(after[0].isEmpty() || after[0] == QStringLiteral("0") || after[0] == QStringLiteral("false"))
            << "the other device's QC pass is not this board's: " << after.join(u',').toStdString();
        EXPECT_TRUE(after[1].isEmpty()) << after.join(u',').toStdString();
        EXPECT_NE(after[2], before[2]) << "the record holds the calibration this board was given";
    } else {
        EXPECT_FALSE(bencher.Messages.join(u'\n').contains(QStringLiteral("Calibrating"))) << said();
        EXPECT_EQ(rig.Device.K8CalibrationTable(), heldTable) << "nothing was sent";
        EXPECT_EQ(otherRow(), before) << "nothing was stored";
    }
    FWindow.reset();
}

// A run takes its serial number and revision at the press: another number
// entered while it waits (one on record for another unit that passed QC)
// reaches neither the logger nor that unit's record, and no revision
// entered then reaches the table or this unit's record.
TEST_P(K8BenchInputDuringRunTest, WhatTheFrameGetsWhileTheRunWaitsIsNotSentOrRecorded)
{
    const TDuringRunCase& c = GetParam();
    TSimRig rig(FClock, kK8, 1);
    LoadK8(rig.Device, "K8W60002");
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TSimBench bench(rig.Device);
    ASSERT_NO_FATAL_FAILURE(ReadyBench(bench));
    const QDateTime then(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const auto otherRecord = [] {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        EXPECT_TRUE(db.Open().Ok());
        const auto row = db.FindLoggerDetails(QStringLiteral("K8W60042"));
        EXPECT_TRUE(row.Ok() && row.Value());
        return row.Ok() && row.Value() ? row.Value()->CalibrationBlock : QByteArray();
    };
    ASSERT_NO_FATAL_FAILURE(RecordUnitThatPassedQc(QStringLiteral("K8W60042"), then));
    const QByteArray otherBefore = otherRecord();
    ASSERT_NO_FATAL_FAILURE(StoreK8Profile(QStringLiteral("K8 Two"), QStringLiteral("K8W60002"), link.Port));

    TBenchOperator bencher(bench);
    ASSERT_NO_FATAL_FAILURE(OpenCalibration(bencher, QStringLiteral("K8 Two"), QStringLiteral("K8W60002")));
    TfrmMain& window = *FWindow;
    const auto said = [&bencher] { return bencher.Messages.join(QLatin1Char('\n')).toStdString(); };
    auto* serial = window.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    auto* revision = window.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtPCBRev"));
    ASSERT_TRUE(serial && revision);
    const QString revisionAtPress = revision->text();
    ASSERT_NE(revisionAtPress, QStringLiteral("9.9"));
    // Between the first step's send and the second step.
    int entered = 0;
    bencher.OnMessage = [&](const QString& text) {
        if (!text.startsWith(QStringLiteral("(2)")) || entered++ > 0)
            return;
        for (const auto& [edit, value] :
             {std::pair{serial, QStringLiteral("K8W60042")}, std::pair{revision, QStringLiteral("9.9")}}) {
            if (c.Typed) {
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, value);
            } else {
                edit->setText(value);
            }
        }
    };
    bencher.Messages.clear();
    ASSERT_TRUE(window.ExecuteAction(406)) << said();
    EXPECT_EQ(entered, 1) << said();
    ASSERT_FALSE(bencher.Messages.isEmpty());
    EXPECT_EQ(bencher.Messages.last(), QStringLiteral("Calibration of TamrixK8 Complete")) << said();
    EXPECT_FALSE(bencher.Messages.join(u'\n').contains(QStringLiteral("K8W60042"))) << said();
    const QByteArray table = rig.Device.K8CalibrationTable();
    EXPECT_EQ(table.left(8), QByteArray("K8W60002"));
    EXPECT_FALSE(table.mid(96, 4).startsWith("9.9")) << table.mid(96, 4).toHex().toStdString();
    EXPECT_EQ(otherRecord(), otherBefore) << "the other unit's record is its own";
    {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(db.Open().Ok());
        const auto made = db.FindManufactureDetails(QStringLiteral("K8W60002"));
        ASSERT_TRUE(made.Ok() && made.Value()) << said();
        EXPECT_NE(made.Value()->PCBRev, QStringLiteral("9.9"));
    }
    FWindow.reset();
}

// Perform QC Checks takes the serial number and the screen's values at the
// press: another unit's number put into the frame while the checks wait is
// neither compared, nor named, nor given the pass; the pass goes to the unit
// the checks were run on.
TEST_P(K8QcInputDuringChecksTest, ThePassGoesToTheNumberOnShowAtThePress)
{
    const TQcInputCase& c = GetParam();
    TSimRig rig(FClock, kK8, 1);
    LoadK8(rig.Device, "K8W60002");
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TSimBench bench(rig.Device);
    ASSERT_NO_FATAL_FAILURE(ReadyBench(bench));
    const QDateTime then(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    ASSERT_NO_FATAL_FAILURE(RecordUnitThatPassedQc(QStringLiteral("K8W60042"), then));
    ASSERT_NO_FATAL_FAILURE(StoreK8Profile(QStringLiteral("K8 Two"), QStringLiteral("K8W60002"), link.Port));
    const auto details = [](const char* serial) {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        EXPECT_TRUE(db.Open().Ok());
        const auto row = db.FindLoggerDetails(QString::fromLatin1(serial));
        EXPECT_TRUE(row.Ok() && row.Value()) << serial;
        return row.Ok() && row.Value() ? std::optional(*row.Value()) : std::nullopt;
    };

    TBenchOperator bencher(bench);
    ASSERT_NO_FATAL_FAILURE(OpenCalibration(bencher, QStringLiteral("K8 Two"), QStringLiteral("K8W60002")));
    TfrmMain& window = *FWindow;
    const auto said = [&bencher] { return bencher.Messages.join(QLatin1Char('\n')).toStdString(); };
    // The bench run records this unit's calibration; it then has its clock set.
    ASSERT_TRUE(window.ExecuteAction(406)) << said();
    ASSERT_EQ(bencher.Messages.value(bencher.Messages.size() - 1), QStringLiteral("Calibration of TamrixK8 Complete"))
        << said();
    rig.Device.SetDeviceTime(FClock.NowUtc());
    auto* serial = window.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    ASSERT_NE(serial, nullptr);
    ASSERT_EQ(serial->text(), QStringLiteral("K8W60002"));
    const auto otherBefore = details("K8W60042");
    ASSERT_TRUE(otherBefore);

    int entered = 0;
    const auto enter = [&] {
        if (entered++ == 0)
            serial->setText(QStringLiteral("K8W60042"));
    };
    if (c.DuringClockRead) {
        rig.Logger.Faults.HoldMs = 100;
        rig.Logger.OnUnanswered = [&](const TPmFrame&) {
            QTimer::singleShot(0, FWindow.get(), enter);
            rig.Logger.OnUnanswered = nullptr;
        };
    } else {
        bencher.OnMessage = [&](const QString& text) {
            if (text.startsWith(QStringLiteral("LCD plastic")))
                enter();
        };
    }
    bencher.Messages.clear();
    ASSERT_TRUE(window.ExecuteAction(411)) << said();
    rig.Logger.Faults = TSimFaults{};
    EXPECT_EQ(entered, 1) << said();
    EXPECT_FALSE(bencher.Messages.join(u'\n').contains(QStringLiteral("K8W60042"))) << said();
    const auto own = details("K8W60002");
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->QC_Complete) << "the checked unit has its pass: " << said();
    const auto other = details("K8W60042");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->QC_CompleteDT, otherBefore->QC_CompleteDT) << "the other unit's pass is its own";
    EXPECT_EQ(other->QC_StaffID, otherBefore->QC_StaffID);
    FWindow.reset();
}

INSTANTIATE_TEST_SUITE_P(Put, K8QcInputDuringChecksTest,
                         ::testing::Values(TQcInputCase{"DuringTheClockRead", true},
                                           TQcInputCase{"DuringAQuestion", false}),
                         [](const ::testing::TestParamInfo<TQcInputCase>& info) {
                             return std::string(info.param.Name);
                         });

// Check SWV stops the programs, asks for the check, waits and starts them
// again. An Abort pressed while the stop waits on the logger ends the check
// there: the request for the check is never sent, but the stop the logger
// took is undone: its programs are started again.
TEST_F(K8BenchWindowTest, AnAbortWhileCheckSwvStopsTheProgramsSendsNothingAfterIt)
{
    constexpr int kStartFunction = 8;
    constexpr int kStopFunction = 9;
    constexpr int kAbort = 110;
    constexpr int kCheckSwv = 413;
    TSimRig rig(FClock, kK8, 1);
    LoadK8(rig.Device, "K8W60002");
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TSimBench bench(rig.Device);
    ASSERT_NO_FATAL_FAILURE(ReadyBench(bench));
    ASSERT_NO_FATAL_FAILURE(StoreK8Profile(QStringLiteral("K8 Two"), QStringLiteral("K8W60002"), link.Port));
    TBenchOperator bencher(bench);
    ASSERT_NO_FATAL_FAILURE(OpenCalibration(bencher, QStringLiteral("K8 Two"), QStringLiteral("K8W60002")));
    TfrmMain& window = *FWindow;

    rig.Logger.Faults.HoldMs = 100;
    bool abortTaken = false;
    rig.Logger.OnUnanswered = [&](const TPmFrame& request) {
        if (request.Function != kStopFunction)
            return;
        QTimer::singleShot(0, &window, [&] { abortTaken = window.ExecuteAction(kAbort); });
        rig.Logger.OnUnanswered = nullptr;
    };
    const size_t before = rig.Logger.RequestLog.size();
    (void)window.ExecuteAction(kCheckSwv);
    rig.Logger.Faults = TSimFaults{};
    ASSERT_TRUE(abortTaken) << "Abort was pressed while the stop waited";
    std::vector<int> sent;
    for (size_t i = before; i < rig.Logger.RequestLog.size(); ++i)
        sent.push_back(rig.Logger.RequestLog[i].Function);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), kStopFunction);
    for (const int function : sent)
        EXPECT_TRUE(function == kStopFunction || function == kStartFunction)
            << "a step after the Abort reached the logger";
    EXPECT_EQ(sent.back(), kStartFunction) << "the programs were started again";
    EXPECT_TRUE(rig.Device.ProgramsRunning);
    FWindow.reset();
}

// A run asks about a number on record for another unit before it starts,
// and stores its records at each step minutes later. Another station that
// records the number for its own unit while this run waits for the operator
// at its first switch prompt has made it another unit's number: the run's
// store does not replace that unit's record (its calibration, its QC pass
// kept for a board that never passed) without the question it asks at the
// press, now that the record is there.
TEST_F(K8BenchWindowTest, ANumberAnotherStationRecordsWhileTheRunWaitsKeepsItsRecord)
{
    TSimRig rig(FClock, kK8, 1);
    LoadK8(rig.Device, "K8W60002");
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TSimBench bench(rig.Device);
    ASSERT_NO_FATAL_FAILURE(ReadyBench(bench));
    ASSERT_NO_FATAL_FAILURE(StoreK8Profile(QStringLiteral("K8 Two"), QStringLiteral("K8W60002"), link.Port));
    const auto otherRecord = [] {
        TManufacturingDb db(LoadManufacturingDbSettings(QString()));
        EXPECT_TRUE(db.Open().Ok());
        const auto row = db.FindLoggerDetails(QStringLiteral("K8W60042"));
        return row.Ok() && row.Value() ? row.Value()->CalibrationBlock : QByteArray();
    };

    TBenchOperator bencher(bench);
    ASSERT_NO_FATAL_FAILURE(OpenCalibration(bencher, QStringLiteral("K8 Two"), QStringLiteral("K8W60002")));
    TfrmMain& window = *FWindow;
    const auto said = [&bencher] { return bencher.Messages.join(QLatin1Char('\n')).toStdString(); };
    auto* serial = window.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    auto* firstStep = window.ContentFrame->findChild<QCheckBox*>(QStringLiteral("chkDoAin1"));
    ASSERT_TRUE(serial && firstStep);
    // The number is on record for nobody at the press; the run's first
    // prompt comes before anything is sent or stored.
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8W60042"));
    firstStep->setChecked(false);
    QByteArray otherBefore;
    const QDateTime then(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    bencher.OnMessage = [&](const QString& text) {
        if (!text.startsWith(QStringLiteral("(2)")) || !otherBefore.isEmpty())
            return;
        RecordUnitThatPassedQc(QStringLiteral("K8W60042"), then);
        otherBefore = otherRecord();
    };
    bencher.Messages.clear();
    (void)window.ExecuteAction(406);
    ASSERT_FALSE(otherBefore.isEmpty()) << said();
    EXPECT_EQ(otherRecord(), otherBefore) << "the other station's unit keeps its record: " << said();
    FWindow.reset();
}

INSTANTIATE_TEST_SUITE_P(Entered, K8BenchInputDuringRunTest,
                         ::testing::Values(TDuringRunCase{"Typed", true}, TDuringRunCase{"SetByCode", false}),
                         [](const ::testing::TestParamInfo<TDuringRunCase>& info) {
                             return std::string(info.param.Name);
                         });

INSTANTIATE_TEST_SUITE_P(Answers, K8BenchOtherDeviceTest,
                         ::testing::Values(TOtherDeviceCase{"No", TModalResult::No, false},
                                           TOtherDeviceCase{"Yes", TModalResult::Yes, true}),
                         [](const ::testing::TestParamInfo<TOtherDeviceCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace k8_bench_window_test
