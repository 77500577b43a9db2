// ctest-label: regional
// ctest-regional-skip: ARefusedCommandIsOneBoxAndKeepsTheLink
// ctest-regional-skip: DroppedLinkDuringACommandSaysWhatFailed
// ctest-regional-skip: SerialScanFindsTheSpeedTheDeviceListensAt
// ctest-regional-skip: FailedScanKeepsTheProfilesOwnSettings
// ctest-regional-skip: AbortDuringTheScanEndsItQuietly
// ctest-regional-skip: ManualUnloadTakesOnlyValidPointers
// ctest-regional-skip: ManualUnloadRefusesARangeThatNamesNoRecords
// ctest-regional-skip: AReconnectionInPlaceHoldsTheWindowWhileItWaits
// ctest-regional-skip: FormerK9Test.ConversionIsReachedAndCanBeTriedAgain
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <string>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "AutoExportDue.h"
#include "LocalDataClear.h"
#include "TSampleStore.h"
#include "Clock.h"
#include "FormatText.h"
#include "PmFrame.h"
#include "PmWire.h"
#include "ProfileChooserRows.h"
#include "Globals.h"
#include "TConfigFileStore.h"
#include "Registry.h"
#include "SerialPortList.h"
#include "TLoggerCommunication.h"
#include "TIniFile.h"
#include "K8Image.h"
#include "K8SimConfig.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "ShellStartup.h"
#include "TProfileSession.h"
#include "TMainStatusBar.h"
#include "TSimModem.h"
#include "TSimPassThroughLine.h"
#include "TSimPty.h"
#include "TSimRig.h"
#include "TSimXModemReceiver.h"
#include "TRibbon.h"
#include "TRibbonButton.h"
#include "TSimTcpServer.h"
#include "StoreTime.h"
#include "TStoreFile.h"
#include "TdmImages.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "TfrExportData.h"
#include "ShellWindowTest.h"
#include "TUnattendedRun.h"
#include "TUnloadFlow.h"
#include "TfrmMain.h"
#include "texts/Mainstrings.h"
#include "../config/models/K9FXTestImage.h"

namespace connect_to_device_test {

// The main window's own device commands against the simulated logger over
// real sockets and a pseudo-terminal: open, connect (with the serial speed
// scan), unload, Fetch Pointers, Clear Logs, Sync Clock and the unattended
// run. Time runs on a manual clock.

namespace {

constexpr quint32 kJan1 = 820540800; // 2026-01-01 00:00 in device seconds since 2000-01-01

// The window's unload and clock commands run only while the logger overview
// is on show; this frame takes its place and notes the commands handed on.
class TOverviewFrame final : public TfrContentFrame {
public:
    TOverviewFrame(QWidget* owner, QList<int>* executed)
        : TfrContentFrame(owner), FExecuted(executed)
    {
    }
    void Initialise() override { FrameName = QStringLiteral("LOGGEROVERVIEW"); }
    void ActionExecute(QAction& action) override { FExecuted->append(action.data().toInt()); }

private:
    QList<int>* FExecuted;
};

class ConnectToDeviceTest : public ShellWindowTest {
protected:
    // "Weir 3" on COM3, which leads to the rig's pseudo-terminal.
    void StoreSerialProfile(const TLinkDescription& link, int baudRate)
    {
        SetComPortOverride(3, link.ComPath);
        TConnectionSettings serial;
        serial.Type = 3;
        serial.COMPort = 3;
        serial.BaudRate = baudRate;
        serial.Retries = 3;
        serial.RetryTime = 5;
        StoreProfile(serial);
    }

    TfrmMain& Window(const QStringList& arguments = {QStringLiteral("vantelo3")}, bool withOverview = true)
    {
        TMainServices services = Services();
        services.Zone = QTimeZone("Europe/Berlin");
        services.DateFormat = QStringLiteral("dd/MM/yyyy HH:mm");
        services.Arguments = arguments;
        if (withOverview)
            services.Frames.Register(1, [this](QWidget* owner) { return new TOverviewFrame(owner, &FOverviewActions); });
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        return *FWindow;
    }

    // Starts the rig on TCP (its records already in place), stores "Weir 3"
    // for it with the given pointers, opens the profile and connects; the
    // window is FWindow.
    void OpenAndConnect(TSimRig& rig, int sod = 0, int eod = 0)
    {
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        StoreProfile(Tcp(link.Port), sod, eod);
        TfrmMain& window = Window();
        ASSERT_TRUE(window.ExecuteAction(102));
        ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    }

    void AddSamples(TSimRig& rig, int count)
    {
        for (int i = 0; i < count; ++i) {
            TLoggedRecord record;
            record.DataId = 1;
            record.Seconds = kJan1 + static_cast<quint32>(i) * 600;
            record.Value = static_cast<float>(i);
            rig.Device.Records.push_back(record);
        }
    }

    // A row of a table starts on an empty data folder with no window.
    void StartAfresh()
    {
        FWindow.reset();
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
    }

    // The rig's logger, with room for 1000 records, holds `samples` of them;
    // the window opens "Weir 3" for it and connects.
    void ConnectWithSamples(TSimRig& rig, int samples)
    {
        rig.Device.RecordCapacity = 1000;
        AddSamples(rig, samples);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    }

    // The automatic export on, writing CSV files into `folder`.
    void ExportCsvAutomaticallyTo(const QString& folder)
    {
        WriteRegString(QStringLiteral("ExportFolder"), folder);
        WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
        Globals().AutoExport = true;
    }

    // The export settings as they were before the test set them.
    void ForgetExportSettings()
    {
        WriteRegString(QStringLiteral("ExportFolder"), QString());
        WriteRegInt(QStringLiteral("ExportType"), 0);
    }

    // Clears the boxes shown so far; for a manual range (132) it answers
    // the two questions with `from` and `to`.
    void ReadyToUnload(int action, const char* from = "0", const char* to = "20")
    {
        FPrompter.Clear();
        if (action == 132) {
            FPrompter.QueueText(QLatin1String(from));
            FPrompter.QueueText(QLatin1String(to));
        }
    }

    // Unload, with the link cut after the clock, the pointers and two
    // blocks of records: what arrived is stored and left owed.
    void UnloadCutByALostLink(TSimRig& rig)
    {
        rig.Logger.Faults.FailRequest(TSimFaults::TFrom::Cut, rig.Logger.Counters.Requests, 5);
        FPrompter.Clear();
        (void)FWindow->ExecuteAction(131);
        ASSERT_FALSE(ReadExportDue(*FWindow->LoggerProfile).Empty()) << "what arrived is stored and owed: "
                                                                      << qPrintable(Told());
    }

    // The link mended; the window disconnected if it still thinks it is
    // connected.
    void MendTheLinkAndDisconnect(TSimRig& rig)
    {
        rig.Logger.Faults.FailRequest(TSimFaults::TFrom::Cut, 0, 1 << 30);
        if (Connected())
            ASSERT_TRUE(FWindow->ExecuteAction(112));
    }

    // The logger's Wi-Fi access point: the simulated logger at the fixed
    // Wi-Fi port 7781 on a loopback address of this test's own, which the
    // WiFiIPAddress setting then names.
    std::unique_ptr<TSimTcpServer> WiFiAccessPoint(TSimRig& rig)
    {
        std::unique_ptr<TSimTcpServer> accessPoint;
        QString address;
        for (int i = 0; i < 20 && !(accessPoint && accessPoint->IsListening()); ++i) {
            address = QStringLiteral("127.78.%1.%2")
                          .arg(QRandomGenerator::global()->bounded(1, 255))
                          .arg(QRandomGenerator::global()->bounded(1, 255));
            accessPoint = std::make_unique<TSimTcpServer>(rig.Logger, QHostAddress(address), 7781);
        }
        Globals().WiFiIPAddress = address;
        return accessPoint;
    }

    // "Weir 3" as a Wi-Fi profile: its file keeps no address.
    void StoreWiFiProfile()
    {
        TConnectionSettings wifi;
        wifi.Type = 15;
        wifi.Retries = 1;
        wifi.RetryTime = 2;
        StoreProfile(wifi);
    }

    // The program as a scheduler starts it with the profile "Weir 3": it
    // loads the profile, connects and unloads, and ends.
    void RunUnattended()
    {
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        WriteRegBool(QStringLiteral("AutoLoadProfile"), true);
        WriteRegBool(QStringLiteral("AutoConnect"), true);
        WriteRegBool(QStringLiteral("AutoUnload"), true);
        WriteRegBool(QStringLiteral("ShowWebsite"), false);
        WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n"));
        TfrmMain& window = Window({QStringLiteral("vantelo3"), QStringLiteral("Weir 3")});

        ASSERT_TRUE(window.FormCreate());
        window.FormShow();
        // As the program runs it: the driver on the window's session, shown
        // by the window.
        const std::optional<QString> profile = window.UnattendedProfile();
        ASSERT_TRUE(profile.has_value());
        TUnattendedRun run(window.Session(), *profile);
        window.ShowUnattendedRun(&run);
        FRunExitCode = run.Open() ? run.Run() : run.ExitCode();
    }
    int FRunExitCode = -1;

    // A K9 FX logger holding the fixture configuration, the window connected
    // to it and its editor on show.
    void OpenK9FXEditor(TSimRig& rig)
    {
        const QByteArray image = K9FXTest::FixtureImage();
        rig.Device.LoadRegisterImage(3000, image.left(7400));
        rig.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
        rig.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        ASSERT_TRUE(FWindow->ShowContent(kK9FXEditor));
        ASSERT_NE(FWindow->ContentFrame, nullptr);
    }
    QLineEdit* SiteName() const
    {
        return FWindow->ContentFrame ? FWindow->ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"))
                                     : nullptr;
    }
    void TypeSiteName(const QString& text)
    {
        QLineEdit* edit = SiteName();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The send fails at its first block, the logger dropping the link, and
    // the user declines the offered reconnection.
    void FailSendAndDecline(TSimRig& rig)
    {
        rig.Logger.Faults.DropAfter = rig.Logger.Counters.Requests;
        FPrompter.Clear();
        FPrompter.QueueResult(TModalResult::No);
        ASSERT_TRUE(FWindow->ExecuteAction(211));
        ASSERT_FALSE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
    }

    static constexpr int kK9FXEditor = 16;
    QList<int> FOverviewActions;
};

} // namespace

TEST_F(ConnectToDeviceTest, OpenConnectOverTcpAndUnload)
{
    TSimRig rig(FClock, 13, 1);
    AddSamples(rig, 30);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    TfrmMain& window = Window();

    ASSERT_TRUE(window.ExecuteAction(102));
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_TRUE(window.ProfileOpen);

    ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    ASSERT_NE(window.LoggerComms, nullptr);
    ASSERT_TRUE(window.LoggerComms->Connected()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_EQ(window.LoggerProfile->Type, 13);
    EXPECT_EQ(window.LoggerProfile->SerialNo, QStringLiteral("SIM0001"));
    ASSERT_TRUE(window.ConfigLoaded);
    ASSERT_NE(window.ContentFrame, nullptr);
    EXPECT_EQ(window.ContentFrame->ContentId, 1);
    EXPECT_EQ(window.ContentFrame->LoggerComms, window.LoggerComms.get());

    FPrompter.Clear();
    QStringList shown;
    QObject::connect(window.Status(), &TMainStatusBar::MessageChanged, [&](const QString& text) { shown << text; });
    ASSERT_TRUE(window.ExecuteAction(131));
    // Model 13 keeps UTC; the default time option shows the times as kept.
    const QString expected = QStringLiteral(
        "Unload successful (30 samples unloaded). Samples range from 01/01/2026 00:00 to 01/01/2026 04:50.");
    EXPECT_EQ(FPrompter.Messages(), QStringList{expected});
    EXPECT_TRUE(shown.contains(expected)) << "the message panel showed it";
    EXPECT_EQ(window.LoggerProfile->SOD, 30);
    EXPECT_FALSE(window.LoggerComms->CommandActive()) << "the busy mark is released";
    EXPECT_TRUE(window.ContentFrame->LiveRefresh);

    // A second unload finds nothing new, and says so plainly.
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(131));
    EXPECT_EQ(FPrompter.Messages(), QStringList{QStringLiteral("No new samples since the last unload.")});

    ASSERT_TRUE(window.ExecuteAction(112));
    EXPECT_EQ(window.LoggerComms, nullptr);
}

// A K8 whose service log has grown (a bench calibration appends to it)
// still unloads every record from the window: the log's size and the data
// pointers are kept apart on the logger.
TEST_F(ConnectToDeviceTest, AK8WhoseServiceLogGrewUnloadsEveryRecordFromTheWindow)
{
    TSimRig rig(FClock, 17, 1);
    rig.Device.Databases[TSimDevice::kServiceLogAddress] = QByteArray(0x023a, 'L');
    AddSamples(rig, 40);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(131));
    ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(FPrompter.Messages().front().startsWith(QStringLiteral("Unload successful (40 samples unloaded)")))
        << qPrintable(FPrompter.Messages().front());
    EXPECT_EQ(window.LoggerProfile->SOD, 40);
}

// A logger whose start of data lies past its end has nothing that can be
// unloaded: the window tells a failure, never "Unload successful (0 samples
// unloaded)", and the profile's pointers stay.
TEST_F(ConnectToDeviceTest, AStartPastTheEndIsNeverToldAsAnEmptyUnload)
{
    struct TCase {
        const char* Name;
        int Type;
        int Action; // 131 automatic, 134 Unload All
    };
    const TCase cases[] = {
        {"K9 FX, automatic", 13, 131},
        {"K9 FX, unload all", 13, 134},
        {"K8, automatic", 17, 131},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        TSimRig rig(FClock, c.Type, 1);
        rig.Device.RecordCapacity = 1000;
        AddSamples(rig, 40);
        rig.Device.StartPointer = 0x023a0000;
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig, 5, 5));
        TfrmMain& window = *FWindow;
        const int sodBefore = window.LoggerProfile->SOD;
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(c.Action));
        const QString all = FPrompter.Messages().join(QLatin1Char('\n'));
        EXPECT_FALSE(all.contains(QStringLiteral("Unload successful"))) << qPrintable(all);
        EXPECT_FALSE(window.Status()->Message().contains(QStringLiteral("Unload successful")));
        EXPECT_TRUE(all.contains(QStringLiteral("The logger reports its start of data (37355520) past its end of "
                                                "data (40), so nothing could be unloaded.")))
            << qPrintable(all);
        // Nothing moves (Unload All's range from 0 is the command's own).
        EXPECT_EQ(window.LoggerProfile->SOD, sodBefore);
        FWindow.reset();
    }
}

// A command the logger answered with its refusal, or whose input the
// command refused before the logger changed, is told in one box and keeps
// the link: the logger answered, so nothing was lost and nothing closed.
TEST_F(ConnectToDeviceTest, ARefusedCommandIsOneBoxAndKeepsTheLink)
{
    // The logger's pointer registers (start low, start high, end low, end
    // high) where a row sets them, whatever records it holds.
    using TWords = std::array<quint16, 4>;
    struct TCase {
        const char* Name;
        int Type;
        int Action;
        std::optional<TWords> Pointers;
        int NakFunction;  // the logger refuses this function (-1: none; kFirst: the command's first request)
        const char* Told; // the box says this
        bool Refused = true; // false: a sound (empty) unload, told as done
    };
    constexpr int kFirst = -2;
    constexpr TWords kCrossed{0, 0x023a, 40, 0};
    constexpr TWords kErased{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    constexpr TWords kZero{0, 0, 0, 0};
    constexpr TWords kPastCapacity{0, 0, 1001, 0}; // the capacity is 1000
    constexpr TWords kStartPastCapacity{0xFFFF, 0, 0xFFFF, 0};
    const TCase cases[] = {
        {"crossed pointers, automatic unload", 13, 131, kCrossed, -1, "past its end of data (40)"},
        {"crossed pointers, unload all", 13, 134, kCrossed, -1, "past its end of data (40)"},
        {"K8 crossed pointers, automatic unload", 17, 131, kCrossed, -1, "past its end of data (40)"},
        {"K8 erased pointers, automatic unload", 17, 131, kErased, -1, "outside its memory of 1000 records"},
        {"K8 erased pointers, unload all", 17, 134, kErased, -1, "outside its memory of 1000 records"},
        {"K8 erased pointers, fetch pointers", 17, 133, kErased, -1, "outside its memory of 1000 records"},
        {"Pindrel erased pointers, automatic unload", 18, 131, kErased, -1, "outside its memory of 1000 records"},
        {"K8 end past the capacity", 17, 131, kPastCapacity, -1, "(1001), outside its memory of 1000 records"},
        {"K9 FX erased pointers, automatic unload", 13, 131, kErased, -1, "outside its memory of 1000 records"},
        {"K9 FX both past the capacity, fetch pointers", 13, 133, kStartPastCapacity, -1,
         "(65535) and end of data (65535), outside"},
        {"K4 FX end past the capacity", 12, 131, kPastCapacity, -1, "outside its memory of 1000 records"},
        {"K8 all-zero pointers: an empty logger", 17, 131, kZero, -1, "No new samples since the last unload.", false},
        {"K9 FX all-zero pointers: an empty logger", 13, 131, kZero, -1, "No new samples since the last unload.",
         false},
        {"unload refused", 13, 131, std::nullopt, PmWire::kFuncUnload, "the logger refused the request"},
        {"unload all refused", 13, 134, std::nullopt, PmWire::kFuncUnload, "the logger refused the request"},
        {"fetch pointers refused", 13, 133, std::nullopt, PmWire::kFuncRegisters, "the logger refused the request"},
        {"K8 unload refused", 17, 131, std::nullopt, PmWire::kFuncUnload, "the logger refused the request"},
        {"clear logs refused", 17, 135, std::nullopt, kFirst, "the logger refused the request"},
        {"sync clock refused", 13, 141, std::nullopt, PmWire::kFuncSetClock, "the logger refused the request"},
        // The clock read that names the CSV copy is the unload's first
        // request: its refusal is the command's, never an unload done on
        // the computer's time.
        {"clock read refused, automatic unload", 13, 131, std::nullopt, kFirst,
         "refused the request (NAK 4)\r\nThe step that failed: reading the logger's clock."},
        {"clock read refused, unload all", 13, 134, std::nullopt, kFirst, "The step that failed: reading the logger's clock."},
        {"clock read refused, fetch pointers", 13, 133, std::nullopt, kFirst,
         "The step that failed: reading the logger's clock."},
        {"K8 clock read refused, automatic unload", 17, 131, std::nullopt, kFirst,
         "The step that failed: reading the logger's clock."},
        {"K8 clock read refused, unload all", 17, 134, std::nullopt, kFirst,
         "The step that failed: reading the logger's clock."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        TSimRig rig(FClock, c.Type, 1);
        rig.Device.RecordCapacity = 1000;
        AddSamples(rig, 40);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig, 5, 5));
        TfrmMain& window = *FWindow;
        // (Set once connected: the connection reads the pointers as they are.)
        rig.Device.PointerWords = c.Pointers;
        if (c.NakFunction == kFirst) {
            rig.Logger.Faults.LoseCountFrom = rig.Logger.Counters.Requests;
            rig.Logger.Faults.NakRequest = 1;
        } else {
            rig.Logger.Faults.NakFunction = c.NakFunction;
        }
        const int refusedBefore = rig.Logger.Counters.Refused;
        const QString dataFolder = window.LoggerProfile->ProfileFolder() + QStringLiteral("/Data");
        FPrompter.Clear();
        if (c.Action == 135)
            FPrompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(window.ExecuteAction(c.Action));
        QCoreApplication::processEvents();
        QStringList boxes = FPrompter.Messages();
        if (c.Action == 135)
            boxes.removeFirst(); // the question asked before
        const QString all = boxes.join(QLatin1Char('\n'));
        ASSERT_EQ(boxes.size(), 1) << qPrintable(all);
        EXPECT_TRUE(all.contains(QLatin1String(c.Told))) << qPrintable(all);
        EXPECT_FALSE(all.contains(QStringLiteral("closed"))) << qPrintable(all);
        EXPECT_FALSE(all.contains(QStringLiteral("lost"))) << qPrintable(all);
        if (c.NakFunction != -1) {
            EXPECT_GT(rig.Logger.Counters.Refused, refusedBefore) << "the logger was asked and refused";
        }
        EXPECT_EQ(window.LoggerComms && window.LoggerComms->Connected(), true);
        EXPECT_FALSE(window.LoggerComms && window.LoggerComms->CommandActive());
        EXPECT_EQ(rig.Device.Records.size(), 40u) << "nothing was erased";
        if (!c.Refused) {
            EXPECT_EQ(window.Session().LastEnd().Outcome, TCommandOutcome::Done);
            EXPECT_EQ(window.LoggerProfile->SOD, 0) << "the logger's empty log is where the next unload starts";
            EXPECT_EQ(window.LoggerProfile->EOD, 0);
        } else {
            EXPECT_EQ(window.Session().LastEnd().Outcome, TCommandOutcome::Refused);
            EXPECT_EQ(window.Session().LastEnd().Told, c.Pointers.has_value()) << "told in the command's own box";
            // Nothing stored, and the pointers stay where they were, on
            // disk too (Unload All's whole memory is the command's own).
            EXPECT_EQ(window.LoggerProfile->SOD, 5);
            EXPECT_EQ(window.LoggerProfile->EOD, 5);
            TLoggerProfile stored(FBase);
            stored.Name = window.LoggerProfile->Name;
            stored.SerialNo = window.LoggerProfile->SerialNo;
            ASSERT_TRUE(stored.LoadUnloadPointers()) << qPrintable(stored.LastError());
            EXPECT_EQ(stored.SOD, 5);
            EXPECT_EQ(stored.EOD, 5);
            EXPECT_TRUE(QDir(dataFolder).entryList({QStringLiteral("*.dat")}, QDir::Files).isEmpty())
                << "no samples were stored";
        }
        // Disconnect is at hand, and after it nothing more is told.
        ASSERT_TRUE(window.ExecuteAction(112));
        QCoreApplication::processEvents();
        EXPECT_EQ(FPrompter.Messages().size(), boxes.size() + (c.Action == 135 ? 1 : 0));
        FWindow.reset();
    }
}

// The program as it stands has no logger overview: connecting keeps the
// welcome page on show rather than an empty content area, and the unload
// commands stay at hand there.
TEST_F(ConnectToDeviceTest, ConnectingShowsTheLoggerOverviewWhichEnablesSyncAndLetsUnloadsRun)
{
    TSimRig rig(FClock, 13, 1);
    AddSamples(rig, 12);
    rig.Device.SetDeviceTime(FClock.NowUtc()); // a model 13 keeps UTC
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    TfrmMain& window = Window({QStringLiteral("vantelo3")}, false);

    ASSERT_TRUE(window.ExecuteAction(102));
    ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    ASSERT_TRUE(window.ConfigLoaded);
    ASSERT_NE(window.ContentFrame, nullptr);
    EXPECT_EQ(window.ContentFrame->ContentId, 1);
    EXPECT_EQ(window.ContentFrame->FrameName, QStringLiteral("LOGGEROVERVIEW"));
    EXPECT_TRUE(FPrompter.Messages().isEmpty()) << "the device clock agrees with the window's clock: "
                                                << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    window.UpdateAllActions();
    EXPECT_TRUE(window.Action(141)->isEnabled()) << "Sync Clock while the overview is on show";

    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(131));
    EXPECT_EQ(window.LoggerProfile->SOD, 12);
    ASSERT_EQ(FPrompter.Messages().size(), 1);
    EXPECT_TRUE(FPrompter.Messages().constFirst().startsWith(QStringLiteral("Unload successful (12 samples unloaded)")));
}

// A link that drops or falls silent during a device command ends the
// connection, and the user is told which command failed and why instead of
// finding the window quietly disconnected.
TEST_F(ConnectToDeviceTest, DroppedLinkDuringACommandSaysWhatFailed)
{
    struct TCase {
        const char* Name;
        int Tag;
        bool Drop; // the logger closes the socket; otherwise it stops answering
        const char* Told;
    };
    const TCase cases[] = {
        {"automatic unload, link dropped", 131, true, "Unload failed: the connection to the device was lost"},
        {"automatic unload, logger silent", 131, false, "Unload failed: No reply from the device"},
        {"fetch pointers, link dropped", 133, true, "Fetch Pointers failed: the connection to the device was lost"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        TSimRig rig(FClock, 13, 1);
        AddSamples(rig, 400);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        TfrmMain& window = *FWindow;
        const int served = static_cast<int>(rig.Logger.RequestLog.size());
        if (c.Drop)
            rig.Logger.Faults.DropAfter = served + 1;
        else
            rig.Logger.Faults.AnswerLimit = served + 1;

        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(c.Tag));
        EXPECT_FALSE(window.LoggerComms && window.LoggerComms->Connected());
        const QStringList errors = [&] {
            QStringList out;
            for (const TScriptedPrompter::TCall& call : FPrompter.Calls())
                if (call.Kind == QLatin1String("message") && call.Type == TDialogType::Error)
                    out << call.Text;
            return out;
        }();
        ASSERT_EQ(errors.size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        EXPECT_EQ(FPrompter.Messages().size(), 1) << "told once: " << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        EXPECT_TRUE(errors.first().startsWith(QString::fromUtf8(c.Told))) << qPrintable(errors.first());
        EXPECT_TRUE(errors.first().contains(QStringLiteral("connection to the device was closed")));
        EXPECT_FALSE(window.LoggerComms && window.LoggerComms->CommandActive()) << "the busy mark is released";
        FWindow.reset();
    }
}

// A link that drops while no command runs is told once, for models without
// the reconnection prompt too; a failed connection attempt is not taken for
// a lost link.
TEST_F(ConnectToDeviceTest, AnIdleLinkThatDropsIsToldOnce)
{
    TSimRig rig(FClock, 13, 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    FPrompter.Clear();
    rig.DropConnection();
    ASSERT_EQ(WaitUntil(FClock, 5000, 10, [&] { return !window.LoggerComms->Connected(); }), TWaitResult::Done);
    window.UpdateStatus();
    window.UpdateStatus();
    ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(FPrompter.Messages().first().contains(QStringLiteral("connection to the device was lost")));
    EXPECT_EQ(FPrompter.Calls().front().Type, TDialogType::Warning);
}

TEST_F(ConnectToDeviceTest, SerialScanFindsTheSpeedTheDeviceListensAt)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::Serial);
    ASSERT_TRUE(rig.Pty()->IsOpen());
    rig.Pty()->OnlySpeed = 9600;
    StoreSerialProfile(link, 115200);
    TfrmMain& window = Window();
    QStringList shown;
    ASSERT_TRUE(window.ExecuteAction(102));
    QObject::connect(window.Status(), &TMainStatusBar::MessageChanged, [&](const QString& text) {
        if (text.startsWith(QLatin1String("Scanning")))
            shown << text;
    });

    ASSERT_TRUE(window.ConnectToDevice(true)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Scanning for Device - Port: 3, Speed: 115200bps"),
                                  QStringLiteral("Scanning for Device - Port: 3, Speed: 38400bps"),
                                  QStringLiteral("Scanning for Device - Port: 3, Speed: 9600bps")}));
    EXPECT_EQ(Globals().QCCOMPort, 3);
    EXPECT_EQ(Globals().QCBaudRate, 9600);
    EXPECT_EQ(ReadRegInt(QStringLiteral("QCCOMPort"), 0), 3);
    EXPECT_EQ(ReadRegInt(QStringLiteral("QCBaudRate"), 0), 9600);

    TLoggerProfile saved(FBase);
    saved.Name = QStringLiteral("Weir 3");
    saved.SerialNo = QStringLiteral("SIM0001");
    ASSERT_TRUE(saved.LoadProfile());
    EXPECT_EQ(saved.Connection.BaudRate, 9600);
    EXPECT_EQ(saved.Connection.RetryTime, 3);
    EXPECT_EQ(saved.Connection.Retries, 2);
}

TEST_F(ConnectToDeviceTest, FailedScanKeepsTheProfilesOwnSettings)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::Serial);
    rig.Pty()->OnlySpeed = 57600; // a speed the scan never tries
    StoreSerialProfile(link, 19200);
    TfrmMain& window = Window();
    ASSERT_TRUE(window.ExecuteAction(102));

    EXPECT_FALSE(window.ConnectToDevice(true));
    EXPECT_EQ(window.LoggerProfile->Connection.BaudRate, 19200);
    EXPECT_EQ(window.LoggerProfile->Connection.RetryTime, 5);
    EXPECT_EQ(window.LoggerProfile->Connection.Retries, 3);
    ASSERT_EQ(FPrompter.Messages().size(), 1) << "one failure message after the first attempt and seven rows";
    EXPECT_TRUE(FPrompter.Messages().value(0).startsWith(QStringLiteral("Unable to establish connection. ")));
    EXPECT_TRUE(FPrompter.Messages().value(0).endsWith(QStringLiteral(" Please check the connection settings.")));
    EXPECT_EQ(ReadRegInt(QStringLiteral("QCBaudRate"), 0), 0) << "nothing learnt, nothing stored";
    EXPECT_FALSE(Globals().AbortOperation);
}

TEST_F(ConnectToDeviceTest, WiFiProfileFromTheListConnectsAtTheWiFiAddressOnItsPort)
{
    TSimRig rig(FClock, 13, 1);
    const std::unique_ptr<TSimTcpServer> accessPoint = WiFiAccessPoint(rig);
    ASSERT_TRUE(accessPoint->IsListening());
    StoreWiFiProfile();
    TfrmMain& window = Window();

    ASSERT_TRUE(window.ExecuteAction(102));
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_EQ(window.LoggerProfile->Connection.Port, 0) << "the profile file keeps no address for Wi-Fi";
    ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    ASSERT_NE(window.LoggerComms, nullptr);
    EXPECT_TRUE(window.LoggerComms->Connected()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_EQ(accessPoint->Connections(), 1);
    EXPECT_EQ(window.LoggerProfile->SerialNo, QStringLiteral("SIM0001"));
    EXPECT_TRUE(FPrompter.Messages().filter(QStringLiteral("Invalid port")).isEmpty());
    ASSERT_TRUE(window.ExecuteAction(112));
}

TEST_F(ConnectToDeviceTest, ProfileWithoutConnectionTypeSaysSoOnce)
{
    StoreProfile(TConnectionSettings{});
    TfrmMain& window = Window();
    ASSERT_TRUE(window.ExecuteAction(102));

    EXPECT_FALSE(window.ConnectToDevice(false));
    ASSERT_EQ(FPrompter.Messages().size(), 1);
    const QString message = FPrompter.Messages().constFirst();
    EXPECT_EQ(message.count(QStringLiteral("Unable to establish connection.")), 1) << qPrintable(message);
    EXPECT_EQ(message.count(QStringLiteral("Please check the connection settings.")), 1) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("no connection type"))) << qPrintable(message);
}

TEST_F(ConnectToDeviceTest, FetchPointersKeepsStoredPointersWhenTheDeviceFallsSilent)
{
    struct TCase {
        const char* Name;
        bool Silent;
        int Sod;
        int Eod;
        bool Connected;
    };
    const TCase cases[] = {
        {"device answers", false, 25, 25, true},
        {"device silent", true, 7, 19, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a data folder without the profile the case
        // before filed under the device's serial number.
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        TSimRig rig(FClock, 13, 1);
        AddSamples(rig, 25);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig, 7, 19));
        TfrmMain& window = *FWindow;
        EXPECT_EQ(window.LoggerProfile->SOD, 7);
        rig.Logger.Faults.Silent = c.Silent;

        ASSERT_TRUE(window.ExecuteAction(133));
        EXPECT_EQ(window.LoggerProfile->SOD, c.Sod);
        EXPECT_EQ(window.LoggerProfile->EOD, c.Eod);
        TLoggerProfile stored(FBase);
        stored.Name = window.LoggerProfile->Name;
        stored.SerialNo = window.LoggerProfile->SerialNo;
        ASSERT_TRUE(stored.LoadUnloadPointers());
        EXPECT_EQ(stored.SOD, c.Sod) << "the file agrees with memory";
        EXPECT_EQ(stored.EOD, c.Eod);
        EXPECT_EQ(window.LoggerComms != nullptr && window.LoggerComms->Connected(), c.Connected);
        if (c.Connected) {
            EXPECT_EQ(window.Status()->Message(), QStringLiteral("Fetch Pointers successful. End of Data pointer is 25."));
        }
        EXPECT_FALSE(window.LoggerComms && window.LoggerComms->CommandActive());
        FWindow.reset();
    }
}

TEST_F(ConnectToDeviceTest, QuickConnectWithTheDialogsAnswers)
{
    struct TCase {
        const char* Name;
        bool Open; // Weir 3 is open: the dialog edits it
        bool Cancel;
        bool DeviceAnswers;
        bool Connected;
        const char* ProfileAfter; // Name of the open profile afterwards
    };
    const TCase cases[] = {
        {"cancelled: the profile open before stays", true, true, true, false, "Weir 3"},
        {"no name, no device: no working folder left", false, false, false, false, "temp"},
        {"no name, device answers: filed under its serial number", false, false, true, true, "SIM0001"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FPrompter.Clear();
        TSimRig rig(FClock, 13, 1);
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        rig.Logger.Faults.Silent = !c.DeviceAnswers;
        StoreProfile(Tcp(1));

        TMainServices services = Services();
        services.EditConnection = [&](TLoggerProfile& profile, bool editMode) -> std::optional<bool> {
            EXPECT_EQ(editMode, c.Open) << "an open profile is edited";
            if (c.Cancel)
                return std::nullopt;
            profile.Name.clear(); // no name: a working profile
            profile.Connection = Tcp(link.Port);
            return false;
        };
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        TfrmMain& window = *FWindow;
        if (c.Open) {
            ASSERT_TRUE(window.ExecuteAction(102));
        }
        const TLoggerProfile* before = window.LoggerProfile.get();

        ASSERT_TRUE(window.ExecuteAction(113));
        EXPECT_FALSE(window.QuickConnecting);
        EXPECT_EQ(window.LoggerComms != nullptr && window.LoggerComms->Connected(), c.Connected);
        ASSERT_NE(window.LoggerProfile, nullptr);
        EXPECT_TRUE(window.LoggerProfile->Name.startsWith(QLatin1String(c.ProfileAfter)))
            << qPrintable(window.LoggerProfile->Name);
        if (c.Cancel) {
            EXPECT_EQ(window.LoggerProfile.get(), before);
        }
        const QStringList working = QDir(FBase).entryList({QStringLiteral("temp*")}, QDir::Dirs | QDir::CaseSensitive);
        EXPECT_TRUE(working.isEmpty()) << qPrintable(working.join(QLatin1Char(',')));
        if (c.Connected) {
            EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("SIM0001/SIM0001.ini")));
        }
        FWindow.reset();
    }
}

// A quick connection without a name is filed under the logger's serial
// number and goes by it: its file, Choose Datalogger, the recent list and the
// message of a later connection under a name never show the working
// profile's name, which the user never saw.
TEST_F(ConnectToDeviceTest, QuickConnectionWithoutANameGoesByTheSerialNumber)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    WriteRegString(QStringLiteral("BaseFolder"), FBase);
    QString typed;
    TMainServices services = Services();
    services.EditConnection = [&](TLoggerProfile& profile, bool editMode) -> std::optional<bool> {
        EXPECT_FALSE(editMode);
        profile.Name = typed;
        profile.Connection = Tcp(link.Port);
        return false;
    };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    TfrmMain& window = *FWindow;

    ASSERT_TRUE(window.ExecuteAction(113));
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected())
        << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_EQ(window.LoggerProfile->Name, QStringLiteral("SIM0001"));
    ASSERT_TRUE(window.ExecuteAction(112));
    ASSERT_TRUE(window.ExecuteAction(106)); // closes the profile

    const QByteArray file = ReadAll(FBase + QStringLiteral("SIM0001/SIM0001.ini"));
    EXPECT_TRUE(file.contains("Name=SIM0001")) << file.constData();
    const QByteArray list = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
    EXPECT_FALSE(file.contains("temp") || list.contains("temp")) << file.constData() << list.constData();
    const std::vector<TProfileRow> rows = ProfileChooserRows(TProfileCatalogue(FBase));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, QStringLiteral("SIM0001"));
    EXPECT_EQ(rows[0].SerialNo, QStringLiteral("SIM0001"));
    TLoggerProfile reopened(FBase);
    ASSERT_EQ(TProfileCatalogue(FBase).OpenProfileByName(QStringLiteral("SIM0001"), reopened),
              TProfileCatalogue::TOpenResult::Found);
    ASSERT_TRUE(reopened.LoadProfile()) << qPrintable(reopened.LastError());
    EXPECT_EQ(reopened.Name, QStringLiteral("SIM0001"));

    // Named later, by a quick connection under a name.
    FPrompter.Clear();
    typed = QStringLiteral("Site A");
    ASSERT_TRUE(window.ExecuteAction(113));
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    EXPECT_EQ(window.LoggerProfile->Name, QStringLiteral("Site A"));
    const QStringList messages = FPrompter.Messages();
    EXPECT_TRUE(messages.contains(FormatText(Tr(Mainstrings::KnownLoggerRenamed),
                                             {QStringLiteral("SIM0001"), QStringLiteral("SIM0001"), QStringLiteral("Site A")})))
        << qPrintable(messages.join(QLatin1Char('\n')));
    for (const QString& message : messages)
        EXPECT_FALSE(message.contains(QStringLiteral("temp"))) << qPrintable(message);
}

// A profile stored before names were checked whose file keeps a working
// profile's name under its serial number opens under that number.
TEST_F(ConnectToDeviceTest, AStoredWorkingNameOpensAsTheSerialNumber)
{
    TLoggerProfile old(FBase);
    old.Name = QStringLiteral("temp28853");
    old.SerialNo = QStringLiteral("ORPH0001");
    old.Connection = Tcp(4001);
    QDir().mkpath(FBase + QStringLiteral("ORPH0001"));
    ASSERT_TRUE(old.SaveProfile());
    TLoggerProfile reopened(FBase);
    reopened.SerialNo = QStringLiteral("ORPH0001");
    ASSERT_TRUE(reopened.LoadProfile()) << qPrintable(reopened.LastError());
    EXPECT_EQ(reopened.Name, QStringLiteral("ORPH0001"));
}

// Editing a profile's name renames it; a name another profile goes by is
// refused, and nothing on disk changes then.
TEST_F(ConnectToDeviceTest, NewNamesRenameAndNeverDoubleAProfile)
{
    struct TCase {
        const char* Name;
        bool Open;         // Weir 3 is open (Edit); otherwise a quick connection
        const char* Typed; // the name given in the dialog
        bool Refused;
        const char* FolderAfter; // the folder holding the edited or new profile
    };
    const TCase cases[] = {
        {"edit renames a profile filed by name", true, "Dam 7", false, "Dam 7"},
        {"edit to the name of another profile", true, "Lake 2", true, "Weir 3"},
        {"edit to the other profile's name in another case", true, "LAKE 2", true, "Weir 3"},
        {"quick connection under an existing name", false, "Lake 2", true, "Lake 2"},
        {"edit renames to a name in other scripts", true, "Zürich Ωμέγα 北", false, "Zürich Ωμέγα 北"},
        {"edit to a name that only begins with temp", true, "tempelhof", false, "tempelhof"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FPrompter.Clear();
        StoreProfile(Tcp(4001));
        {
            TLoggerProfile other(FBase);
            other.Name = QStringLiteral("Lake 2");
            other.Connection = Tcp(4002);
            QDir().mkpath(FBase + other.Name);
            ASSERT_TRUE(other.SaveProfile());
        }
        TMainServices services = Services();
        services.EditConnection = [&](TLoggerProfile& profile, bool) -> std::optional<bool> {
            profile.Name = QString::fromUtf8(c.Typed);
            profile.Connection = Tcp(4003);
            return false;
        };
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        TfrmMain& window = *FWindow;
        if (c.Open) {
            ASSERT_TRUE(window.ExecuteAction(102));
        }
        ASSERT_TRUE(window.ExecuteAction(c.Open ? 105 : 113));

        const QStringList messages = FPrompter.Messages();
        EXPECT_EQ(messages.size(), c.Refused ? 1 : 0) << qPrintable(messages.join(QLatin1Char('\n')));
        if (c.Refused && !messages.isEmpty()) {
            EXPECT_TRUE(messages.first().contains(QStringLiteral("already exists"))) << qPrintable(messages.first());
        }
        const QString folder = QString::fromUtf8(c.FolderAfter);
        EXPECT_TRUE(QFileInfo::exists(FBase + folder + QLatin1Char('/') + folder + QStringLiteral(".ini")));
        // Lake 2 is untouched whatever happened.
        TLoggerProfile lake(FBase);
        lake.Name = QStringLiteral("Lake 2");
        ASSERT_TRUE(lake.LoadProfile());
        EXPECT_EQ(lake.Connection.Port, 4002);
        if (c.Open && !c.Refused) {
            EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Weir 3"))) << "renamed, not copied";
            TLoggerProfile renamed(FBase);
            renamed.Name = folder;
            ASSERT_TRUE(renamed.LoadProfile());
            EXPECT_EQ(renamed.Connection.Port, 4003);
        }
        if (c.Open && c.Refused) {
            EXPECT_EQ(window.LoggerProfile->Name, QStringLiteral("Weir 3"));
        }
        FWindow.reset();
    }
}

// After Offline Configuration, with a profile open before it, a quick
// connection under a new name files the device as any new profile: the
// profile is saved, listed, and the automatic unload stores the samples.
// Edit of an open profile that has no entry in the recent-profiles pane yet
// (a new named connection that did not reach its logger) adds its entry and
// takes none of another profile's.
TEST_F(ConnectToDeviceTest, EditKeepsTheRecentEntriesOfOtherProfiles)
{
    StoreProfile(Tcp(4001));
    const TRefusingPort refusing;
    const quint16 closedPort = refusing.Port();
    int rounds = 0;
    TMainServices services = Services();
    services.EditConnection = [&](TLoggerProfile& profile, bool editMode) -> std::optional<bool> {
        ++rounds;
        if (rounds == 2)
            return std::nullopt; // the dialog shown again after the refusal: Cancel
        profile.Name = editMode ? QStringLiteral("Site D") : QStringLiteral("Site C");
        profile.Connection = Tcp(closedPort);
        return false;
    };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    ASSERT_TRUE(FWindow->ExecuteAction(106)); // closed again
    ASSERT_EQ(FWindow->RecentProfiles(), QStringList{QStringLiteral("Weir 3")});

    ASSERT_TRUE(FWindow->ExecuteAction(113));
    ASSERT_EQ(rounds, 2);
    ASSERT_TRUE(FWindow->ProfileOpen);
    ASSERT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Site C"));
    ASSERT_EQ(FWindow->RecentProfiles(), QStringList{QStringLiteral("Weir 3")});

    ASSERT_TRUE(FWindow->ExecuteAction(105));
    EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Site D"));
    EXPECT_EQ(FWindow->RecentProfiles(), (QStringList{QStringLiteral("Site D"), QStringLiteral("Weir 3")}));
    EXPECT_EQ(ReadRegString(QStringLiteral("RecentProfiles"), {}), QStringLiteral("Site D\r\nWeir 3\r\n"));
}

TEST_F(ConnectToDeviceTest, QuickConnectionAfterOfflineConfigurationIsStoredAndUnloads)
{
    TSimRig rig(FClock, 13, 1);
    AddSamples(rig, 30);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    Globals().AutoUnload = true;
    TMainServices services = Services();
    services.Frames.Register(12, [this](QWidget* owner) { return new TOverviewFrame(owner, &FOverviewActions); });
    services.Frames.Register(1, [this](QWidget* owner) { return new TOverviewFrame(owner, &FOverviewActions); });
    services.EditConnection = [&](TLoggerProfile& profile, bool editMode) -> std::optional<bool> {
        EXPECT_FALSE(editMode) << "the offline profile is no stored profile to edit";
        profile.Name = QStringLiteral("Site B");
        profile.Connection = Tcp(link.Port);
        return false;
    };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    ASSERT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Weir 3"));

    // The wizard: a blank Tamrix K4 (its editor is content 12), Finish twice.
    bool wizardRan = false;
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        wizard->findChild<QComboBox*>(QStringLiteral("cbxLoggerType"))->setCurrentIndex(4);
        auto* finish = wizard->findChild<QPushButton*>(QStringLiteral("btnFinish"));
        finish->click();
        finish->click();
        wizardRan = true;
    });
    ASSERT_TRUE(FWindow->ExecuteAction(219));
    ASSERT_TRUE(wizardRan);
    ASSERT_EQ(FWindow->LoggerProfile->Type, 8);
    EXPECT_FALSE(FWindow->ProfileOpen);

    FPrompter.Clear();
    ASSERT_TRUE(FWindow->ExecuteAction(113));
    const QString messages = FPrompter.Messages().join(QLatin1Char('\n'));
    ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected()) << qPrintable(messages);
    EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Site B"));
    EXPECT_TRUE(FWindow->ProfileOpen);
    EXPECT_FALSE(messages.contains(QStringLiteral("could not be saved"))) << qPrintable(messages);
    EXPECT_FALSE(messages.contains(QStringLiteral("cannot be used as a profile folder name"))) << qPrintable(messages);
    EXPECT_TRUE(TProfileCatalogue(FBase).NameInUse(QStringLiteral("Site B"), QString()));
    EXPECT_TRUE(messages.contains(QStringLiteral("Unload successful (30 samples unloaded)"))) << qPrintable(messages);
    const QStringList stored = QDir(FBase + QStringLiteral("SIM0001/Data")).entryList({QStringLiteral("*.dat")})
                               + QDir(FBase + QStringLiteral("Site B/Data")).entryList({QStringLiteral("*.dat")});
    EXPECT_FALSE(stored.isEmpty()) << "the samples are in the new profile's store";
    EXPECT_EQ(FWindow->LoggerProfile->SOD, 30);
}

// The views of a profile's stored samples need a stored profile: an
// offline configuration has none, before and after a Quick Connect the user
// cancels, while its configuration stays at hand.
TEST_F(ConnectToDeviceTest, AnOfflineConfigurationOffersNoStoredDataViews)
{
    TMainServices services = Services();
    services.Frames.Register(12, [this](QWidget* owner) { return new TOverviewFrame(owner, &FOverviewActions); });
    services.Frames.Register(1, [this](QWidget* owner) { return new TOverviewFrame(owner, &FOverviewActions); });
    services.EditConnection = [](TLoggerProfile&, bool) -> std::optional<bool> { return std::nullopt; };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        wizard->findChild<QComboBox*>(QStringLiteral("cbxLoggerType"))->setCurrentIndex(4);
        auto* finish = wizard->findChild<QPushButton*>(QStringLiteral("btnFinish"));
        finish->click();
        finish->click();
    });
    ASSERT_TRUE(FWindow->ExecuteAction(219));
    ASSERT_TRUE(FWindow->LoggerProfile);
    ASSERT_FALSE(FWindow->ProfileOpen);
    const struct {
        const char* Name;
        int Tag;
        bool On;
    } rows[] = {{"Overview", 121, false}, {"Data", 122, false},    {"Export", 123, false},
                {"Clear Local Data", 124, false}, {"General", 201, true}};
    for (const char* step : {"after the offline configuration", "after a cancelled Quick Connect"}) {
        SCOPED_TRACE(step);
        if (std::string(step) != "after the offline configuration")
            ASSERT_TRUE(FWindow->ExecuteAction(113));
        FWindow->UpdateAllActions();
        ASSERT_TRUE(FWindow->LoggerProfile);
        EXPECT_FALSE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
        for (const auto& row : rows)
            EXPECT_EQ(FWindow->Action(row.Tag)->isEnabled(), row.On) << row.Name;
    }
}

// A profile write that fails after Edit is told, not dropped.
TEST_F(ConnectToDeviceTest, FailedProfileWriteAfterEditIsTold)
{
    StoreProfile(Tcp(4001));
    TMainServices services = Services();
    services.EditConnection = [](TLoggerProfile& profile, bool) -> std::optional<bool> {
        profile.Connection.Port = 4005;
        return false;
    };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    // Something in the way of the profile file: no write can replace it.
    const QString file = FBase + QStringLiteral("Weir 3/Weir 3.ini");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    FPrompter.Clear();
    ASSERT_TRUE(FWindow->ExecuteAction(105));
    ASSERT_EQ(FPrompter.Messages().size(), 1);
    EXPECT_TRUE(FPrompter.Messages().first().startsWith(QStringLiteral("The logger profile could not be saved.")))
        << qPrintable(FPrompter.Messages().first());
}

// A quick connection under a new name files the device without a single
// failed write.
TEST_F(ConnectToDeviceTest, QuickConnectionUnderANewNameWritesEverything)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TMainServices services = Services();
    services.EditConnection = [&](TLoggerProfile& profile, bool editMode) -> std::optional<bool> {
        EXPECT_FALSE(editMode);
        profile.Name = QStringLiteral("Site A");
        profile.Connection = Tcp(link.Port);
        return false;
    };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    TfrmMain& window = *FWindow;
    ASSERT_TRUE(window.ExecuteAction(113));
    EXPECT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    for (const TScriptedPrompter::TCall& call : FPrompter.Calls())
        EXPECT_NE(call.Type, TDialogType::Error) << qPrintable(call.Text);
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_EQ(window.LoggerProfile->Name, QStringLiteral("Site A"));
    EXPECT_TRUE(QFileInfo::exists(window.LoggerProfile->ProfileFilePath()));
    // The recent-profiles pane names the profile as the user does.
    auto* recent = window.findChild<QMenu*>(QStringLiteral("ribAppMenuExtraPane"));
    ASSERT_NE(recent, nullptr);
    ASSERT_FALSE(recent->actions().isEmpty());
    EXPECT_EQ(recent->actions().first()->text(), QStringLiteral("Site A"));
    ASSERT_NE(window.ContentFrame, nullptr) << "the welcome page stays until a view replaces it";
}

// The caption names the open profile, its model and address, and keeps them
// when Preferences has been shown (it applies the language again).
TEST_F(ConnectToDeviceTest, CaptionKeepsTheProfileAfterPreferences)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    int preferencesShown = 0;
    TMainServices services = Services();
    services.RunPreferences = [&](TLocalizer*) { ++preferencesShown; };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    const QString caption = QStringLiteral("Vantelo 3 - Torvesk Solutions - Weir 3 (Tamrix K9FX) - 127.0.0.1");
    EXPECT_EQ(FWindow->windowTitle(), caption);

    ASSERT_TRUE(FWindow->ExecuteAction(107));
    EXPECT_EQ(preferencesShown, 1);
    EXPECT_EQ(FWindow->windowTitle(), caption);
}

// A port nobody listens on: the message names the host and the port in a
// sentence of its own, and the dialog comes back with what was typed until
// the user cancels it.
TEST_F(ConnectToDeviceTest, RefusedPortSaysWhereAndOffersTheDialogAgain)
{
    const TRefusingPort refusing;
    const quint16 closedPort = refusing.Port();
    struct TRound {
        bool EditMode;
        QString Name;
        int Port;
    };
    QList<TRound> rounds;
    TMainServices services = Services();
    services.EditConnection = [&](TLoggerProfile& profile, bool editMode) -> std::optional<bool> {
        rounds.append({editMode, profile.Name, profile.Connection.Port});
        if (rounds.size() > 1)
            return std::nullopt; // the user cancels the second time
        profile.Name = QStringLiteral("Site A");
        profile.Connection = Tcp(closedPort);
        return false;
    };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    ASSERT_TRUE(FWindow->ExecuteAction(113));

    const QString expected = QStringLiteral("Unable to establish connection. 127.0.0.1 refused the connection on port "
                                            "%1. Please check the connection settings.")
                                 .arg(closedPort);
    EXPECT_EQ(FPrompter.Messages(), QStringList{expected});
    ASSERT_EQ(rounds.size(), 2);
    EXPECT_TRUE(rounds[1].EditMode) << "the typed settings are on show again";
    EXPECT_EQ(rounds[1].Name, QStringLiteral("Site A"));
    EXPECT_EQ(rounds[1].Port, closedPort);
    EXPECT_FALSE(FWindow->QuickConnecting);
    EXPECT_FALSE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
}

// Entries of the recent-profiles pane whose profile cannot be found at the
// start stay (a data folder that is down for a moment must not empty the
// list a scheduled run needs); opening one whose file cannot be read says so,
// drops that entry and leaves the welcome page on show.
TEST_F(ConnectToDeviceTest, RecentProfilesKeepProfilesThatCannotBeFoundNow)
{
    StoreProfile(Tcp(4001));
    QDir().mkpath(FBase + QStringLiteral("Broken"));
    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Gone\r\nWeir 3\r\nBroken\r\n"));
    WriteRegString(QStringLiteral("BaseFolder"), FBase);
    TfrmMain& window = Window();
    ASSERT_TRUE(window.FormCreate());
    window.FormShow();
    EXPECT_EQ(window.RecentProfiles(),
              (QStringList{QStringLiteral("Gone"), QStringLiteral("Weir 3"), QStringLiteral("Broken")}));
    EXPECT_EQ(ReadRegString(QStringLiteral("RecentProfiles"), {}), QStringLiteral("Gone\r\nWeir 3\r\nBroken\r\n"));

    FPrompter.Clear();
    window.ribAppMenuExtraPaneItemClick(2);
    EXPECT_EQ(FPrompter.Messages().size(), 1);
    EXPECT_EQ(window.RecentProfiles(), (QStringList{QStringLiteral("Gone"), QStringLiteral("Weir 3")}));
    ASSERT_NE(window.ContentFrame, nullptr);
    EXPECT_EQ(window.ContentFrame->ContentId, 0);

    window.ribAppMenuExtraPaneItemClick(1);
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_EQ(window.LoggerProfile->Connection.Port, 4001);
    ASSERT_NE(window.ContentFrame, nullptr) << "no configuration: the welcome page stays";
}

// A data folder that cannot be reached when a recent entry is clicked (a
// share that is down) says so and keeps the entry; once the folder is back
// the same entry opens the profile.
TEST_F(ConnectToDeviceTest, RecentEntryStaysWhileItsDataFolderIsUnreachable)
{
    StoreProfile(Tcp(4001));
    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n"));
    WriteRegString(QStringLiteral("BaseFolder"), FBase);
    TfrmMain& window = Window();
    ASSERT_TRUE(window.FormCreate());
    window.FormShow();
    QMenu* pane = window.findChild<QMenu*>(QStringLiteral("ribAppMenuExtraPane"));
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->actions().size(), 1);

    const QString base = QDir(FBase).absolutePath();
    const QString away = base + QStringLiteral("-away");
    ASSERT_TRUE(QDir().rename(base, away));
    FPrompter.Clear();
    pane->actions().at(0)->trigger();
    EXPECT_EQ(FPrompter.Messages().size(), 1) << "the failure is told";
    EXPECT_FALSE(window.ProfileOpen);
    EXPECT_EQ(window.RecentProfiles(), QStringList{QStringLiteral("Weir 3")});
    EXPECT_EQ(ReadRegString(QStringLiteral("RecentProfiles"), {}), QStringLiteral("Weir 3\r\n"));
    ASSERT_EQ(pane->actions().size(), 1);
    EXPECT_EQ(pane->actions().at(0)->text(), QStringLiteral("Weir 3"));

    ASSERT_TRUE(QDir().rename(away, base));
    pane->actions().at(0)->trigger();
    EXPECT_TRUE(window.ProfileOpen);
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_EQ(window.LoggerProfile->Connection.Port, 4001);
}

// Open puts a profile in the pane by its name, the first connection by the
// serial number it is filed under from then on: the pane keeps one entry for
// the profile all along, and a list stored with both shows it once.
TEST_F(ConnectToDeviceTest, RecentProfilesHoldOneEntryPerProfile)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    WriteRegString(QStringLiteral("BaseFolder"), FBase);
    const auto shown = [this] {
        QStringList texts;
        for (QAction* item : FWindow->findChild<QMenu*>(QStringLiteral("ribAppMenuExtraPane"))->actions())
            texts << item->text();
        return texts;
    };
    TfrmMain& window = Window();
    ASSERT_TRUE(window.FormCreate());
    window.FormShow();

    ASSERT_TRUE(window.ExecuteAction(102));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Weir 3")});
    ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    EXPECT_EQ(window.RecentProfiles(), QStringList{QStringLiteral("SIM0001")});
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Weir 3")});
    ASSERT_TRUE(window.ExecuteAction(112));
    window.ribAppMenuExtraPaneItemClick(0);
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_EQ(window.LoggerProfile->SerialNo, QStringLiteral("SIM0001"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Weir 3")});
    EXPECT_EQ(window.RecentProfiles().size(), 1);

    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\nSIM0001\r\n"));
    TfrmMain& next = Window();
    ASSERT_TRUE(next.FormCreate());
    next.FormShow();
    EXPECT_EQ(next.RecentProfiles(), QStringList{QStringLiteral("Weir 3")});
    EXPECT_EQ(ReadRegString(QStringLiteral("RecentProfiles"), {}), QStringLiteral("Weir 3\r\n"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Weir 3")});
}

// Disconnect from the Programs screen takes the Activate buttons and every
// figure the device reported away with the connection.
TEST_F(ConnectToDeviceTest, DisconnectTakesTheProgramsScreensActivationAway)
{
    const struct {
        int Type;
        const char* Activate;
    } cases[] = {{12, "btnActivatePendingSW"}, {15, "btnActivatePendingSW"}, {17, "btnK8ActivatePendingSW"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        TSimRig rig(FClock, c.Type, 1);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        TfrmMain& window = *FWindow;
        ASSERT_TRUE(window.ExecuteAction(202));
        ASSERT_NE(window.ContentFrame, nullptr);
        ASSERT_EQ(window.ContentFrame->ContentId, 10);
        auto* activate = window.ContentFrame->findChild<QPushButton*>(QLatin1String(c.Activate));
        ASSERT_NE(activate, nullptr);
        activate->setEnabled(true); // as with a pending program in the device
        auto* address = window.ContentFrame->findChild<QLabel*>(QStringLiteral("lblAddress"));
        ASSERT_NE(address, nullptr);
        ASSERT_EQ(address->text(), QStringLiteral("1"));

        ASSERT_TRUE(window.ExecuteAction(112));
        EXPECT_EQ(window.LoggerComms, nullptr);
        ASSERT_NE(window.ContentFrame, nullptr);
        EXPECT_EQ(window.ContentFrame->ContentId, 10);
        EXPECT_FALSE(activate->isEnabled());
        EXPECT_EQ(address->text(), QString()) << "no figures of a device that is gone";
        FWindow.reset();
    }
}

// At 1366 x 768 the Manual Upgrade page shows its include boxes, bank rows
// and OK and Cancel whole and inside the window; after Disconnect the
// Programs screen shows no figures, and the device's picture its lamp dark.
// With VANTELO_SCREENSHOTS naming a folder, both views are written there.
TEST_F(ConnectToDeviceTest, ProgramsScreenAt1366x768ManualUpgradeAndAfterDisconnect)
{
    TdmImages images(nullptr);
    TSimRig rig(FClock, 13, 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    window.resize(1366, 768);
    window.show();
    const auto shot = [&](const char* name) {
        QCoreApplication::processEvents();
        const QString folder = qEnvironmentVariable("VANTELO_SCREENSHOTS");
        if (!folder.isEmpty())
            window.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    };
    ASSERT_TRUE(window.ExecuteAction(202));
    ASSERT_NE(window.ContentFrame, nullptr);
    ASSERT_EQ(window.ContentFrame->ContentId, 10);
    auto* picture = window.ContentFrame->findChild<QLabel*>(QStringLiteral("imgDevice"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().toImage(), images.Bitmap(5, true).toImage()) << "connected: the lamp is lit";

    ASSERT_TRUE(window.ExecuteAction(223));
    shot("manual-upgrade");
    for (const char* name : {"cbxIncludeSoftware", "cbxIncludeFirmware", "cbxIncludeOpenAT", "edtBank1", "edtBank3",
                             "btnBank3", "btnManualOK", "btnManualCancel"}) {
        SCOPED_TRACE(name);
        auto* w = window.ContentFrame->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(window.rect().contains(QRect(w->mapTo(&window, QPoint(0, 0)), w->size())));
        EXPECT_GE(w->width(), std::min(w->sizeHint().width(), 200)) << "the caption is shown whole";
    }

    ASSERT_TRUE(window.ExecuteAction(112));
    shot("programs-after-disconnect");
    ASSERT_NE(window.ContentFrame, nullptr);
    EXPECT_EQ(window.ContentFrame->ContentId, 10);
    EXPECT_EQ(picture->pixmap().toImage(), images.Bitmap(5, false).toImage()) << "no lit lamp of a device that is gone";
    for (const char* name : {"lblFirmware", "lblSoftware", "lblAddress"})
        EXPECT_EQ(window.ContentFrame->findChild<QLabel*>(QLatin1String(name))->text(), QString()) << name;
    EXPECT_FALSE(window.Status()->TransmitLit());
    EXPECT_FALSE(window.Status()->ReceiveLit());
}

// A K8's Auto Upgrade ends with its new firmware active and the logger
// restarting: the window lets go of the link as its Disconnect does and says
// why, so no lost connection is reported and nothing asks the restarting
// logger; the screen keeps no figures of it.
TEST_F(ConnectToDeviceTest, K8AutoUpgradeEndsDisconnectedWithoutConnectionErrors)
{
    TSimRig rig(FClock, 17, 1);
    rig.Device.ActivationOfflineMs = 0;
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    WriteAll(FBase + QStringLiteral("Programs/CurrentVersions.xml"),
             R"(<V><TamrixK8><Standard><Cellular sw="0" swFiles="" fw="99.0.0" fwFiles="k8.bin"/></Standard>)"
             R"(</TamrixK8></V>)");
    WriteAll(FBase + QStringLiteral("Programs/k8.bin"), QByteArray(400, 'K'));
    WriteRegInt(QStringLiteral("InstallerLoc"), 1); // no check of the server
    ASSERT_TRUE(window.ExecuteAction(202));
    ASSERT_TRUE(window.ExecuteAction(221));
    ASSERT_NE(window.ContentFrame, nullptr);
    auto* ok = window.ContentFrame->findChild<QPushButton*>(QStringLiteral("btnAutoOK"));
    ASSERT_TRUE(ok && ok->isEnabled());
    FPrompter.Clear();
    FPrompter.QueueResult(TModalResult::Yes); // the firmware
    ok->click();
    // The device object goes once the command has ended, at the window's
    // next turn of its event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.Device.Firmware, QByteArray(400, 'K'));
    EXPECT_EQ(rig.Device.Activations, 1);
    EXPECT_EQ(window.LoggerComms, nullptr);
    ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(FPrompter.Messages().front().startsWith(QStringLiteral("Upgrade firmware from version")));
    EXPECT_EQ(window.Status()->Message(), QStringLiteral("The firmware was activated and the logger is restarting. "
                                                         "Connect again once it has restarted."));
    auto* activate = window.ContentFrame->findChild<QPushButton*>(QStringLiteral("btnK8ActivatePendingSW"));
    ASSERT_NE(activate, nullptr);
    EXPECT_FALSE(activate->isEnabled());
    EXPECT_EQ(window.ContentFrame->findChild<QLabel*>(QStringLiteral("lblAddress"))->text(), QString());
}

// Retrieve Calibration on the calibration view first reads the connected
// device's identity again: what the device reports now is what the profile
// holds afterwards.
TEST_F(ConnectToDeviceTest, RetrieveCalibrationReadsTheDevicesIdentityAgain)
{
    TSimRig rig(FClock, 13, 1);
    rig.Device.RecordCapacity = 1000;
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    ASSERT_EQ(window.LoggerProfile->RecordCapacity, 1000u);
    ASSERT_TRUE(window.ExecuteAction(401));
    ASSERT_NE(window.ContentFrame, nullptr);
    ASSERT_EQ(window.ContentFrame->ContentId, 22);

    rig.Device.RecordCapacity = 4000; // the memory was extended in the workshop
    ASSERT_TRUE(window.ExecuteAction(403)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_EQ(window.LoggerProfile->RecordCapacity, 4000u);
    EXPECT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
}

TEST_F(ConnectToDeviceTest, ReconnectionReusesTheOpenProfile)
{
    TSimRig rig(FClock, 17, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    TfrmMain& window = Window();
    ASSERT_TRUE(window.ExecuteAction(102));
    window.LostPromptPending = true; // the user chose Reconnect after a lost link

    ASSERT_TRUE(window.ExecuteAction(113));
    EXPECT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    EXPECT_EQ(window.LoggerProfile->Name, QStringLiteral("Weir 3")) << "a named profile is never renamed";
    EXPECT_FALSE(window.LostPromptPending);
    EXPECT_TRUE(QDir(FBase).entryList({QStringLiteral("temp*")}, QDir::Dirs | QDir::CaseSensitive).isEmpty());
}

TEST_F(ConnectToDeviceTest, RecentProfileOpensOnlyWhileDisconnected)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n"));
    WriteRegString(QStringLiteral("BaseFolder"), FBase);
    TfrmMain& window = Window();
    ASSERT_TRUE(window.FormCreate());
    ASSERT_EQ(window.RecentProfiles(), QStringList{QStringLiteral("Weir 3")});

    window.ribAppMenuExtraPaneItemClick(0);
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_TRUE(window.ProfileOpen);
    EXPECT_EQ(window.LoggerProfile->Connection.Port, link.Port);

    ASSERT_TRUE(window.ExecuteAction(111));
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    const TLoggerProfile* open = window.LoggerProfile.get();
    FPrompter.Clear();
    window.ribAppMenuExtraPaneItemClick(0);
    EXPECT_EQ(FPrompter.Messages(),
              QStringList{QStringLiteral("Please disconnect from the current logger before opening a new profile.")});
    EXPECT_EQ(window.LoggerProfile.get(), open);
    EXPECT_TRUE(window.LoggerComms->Connected());
}

TEST_F(ConnectToDeviceTest, ClearLogsAsksFirst)
{
    TSimRig rig(FClock, 17, 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;

    FPrompter.Clear();
    FPrompter.QueueResult(TModalResult::No);
    ASSERT_TRUE(window.ExecuteAction(135));
    EXPECT_EQ(FPrompter.Messages(),
              QStringList{QStringLiteral("All data logged by the device will be erased. Do you want to continue?")});
    EXPECT_EQ(rig.Device.ClearCount, 0);
    EXPECT_TRUE(window.LoggerComms->Connected());
}

// Confirmed, the device's logs go and the user is told; a device that does
// not answer keeps its records and is disconnected.
TEST_F(ConnectToDeviceTest, ConfirmedClearLogsErasesTheDeviceLogs)
{
    struct TCase {
        const char* Name;
        bool Silent;
        size_t Records;
        bool Told; // the user was told the logs are cleared
        bool Connected;
    };
    const QString ask = QStringLiteral("All data logged by the device will be erased. Do you want to continue?");
    const QString told = QStringLiteral("Logs cleared successfully.");
    const TCase cases[] = {
        {"device answers", false, 0, true, true},
        {"device silent", true, 25, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimRig rig(FClock, 17, 1);
        AddSamples(rig, 25);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        TfrmMain& window = *FWindow;
        rig.Logger.Faults.Silent = c.Silent;

        FPrompter.Clear();
        FPrompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(window.ExecuteAction(135));
        EXPECT_EQ(FPrompter.Messages().value(0), ask);
        EXPECT_EQ(FPrompter.Messages().contains(told), c.Told);
        EXPECT_EQ(rig.Device.Records.size(), c.Records);
        EXPECT_EQ(rig.Device.ClearCount, 0) << "the device's configuration is not cleared";
        EXPECT_EQ(window.LoggerComms != nullptr && window.LoggerComms->Connected(), c.Connected);
        EXPECT_FALSE(window.LoggerComms && window.LoggerComms->CommandActive());
        FWindow.reset();
    }
}

// Sync sets the device to UTC (a model that keeps UTC, on a Berlin PC in
// winter) and then has the overview read the clock back; a silent device is
// disconnected and nothing is read back.
TEST_F(ConnectToDeviceTest, SyncClockSetsTheDeviceAndReadsItBack)
{
    struct TCase {
        const char* Name;
        bool Silent;
        bool Connected;
        bool ReadBack; // the overview was asked to read the clock
    };
    const TCase cases[] = {
        {"device answers", false, true, true},
        {"device silent", true, false, false},
    };
    const QDateTime kept(QDate(2019, 3, 4), QTime(5, 6, 7), Qt::UTC);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimRig rig(FClock, 13, 1);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        TfrmMain& window = *FWindow;
        rig.Device.SetDeviceTime(kept);
        rig.Logger.Faults.Silent = c.Silent;
        FOverviewActions.clear();
        const QDateTime asked = FClock.NowUtc();

        ASSERT_TRUE(window.ExecuteAction(141));
        const QDateTime device = rig.Device.DeviceTime();
        if (c.Silent) {
            EXPECT_LT(device, asked) << "the device keeps its own clock";
        } else {
            EXPECT_GE(device, asked.addMSecs(-10)); // the device clock keeps hundredths
            EXPECT_LE(device, FClock.NowUtc());
        }
        EXPECT_EQ(window.LoggerComms != nullptr && window.LoggerComms->Connected(), c.Connected);
        EXPECT_FALSE(window.LoggerComms && window.LoggerComms->CommandActive());
        EXPECT_EQ(FOverviewActions.contains(142), c.ReadBack);
        FWindow.reset();
    }
}

// An unattended run of a Wi-Fi profile reaches the logger at the
// WiFiIPAddress setting on port 7781, unloads and ends with success.
TEST_F(ConnectToDeviceTest, UnattendedRunOfAWiFiProfileUnloadsAndEnds)
{
    TSimRig rig(FClock, 13, 1);
    AddSamples(rig, 12);
    const std::unique_ptr<TSimTcpServer> accessPoint = WiFiAccessPoint(rig);
    ASSERT_TRUE(accessPoint->IsListening());
    StoreWiFiProfile();
    WriteRegString(QStringLiteral("WiFiIPAddress"), Globals().WiFiIPAddress); // the start reads the settings
    ASSERT_NO_FATAL_FAILURE(RunUnattended());
    const QString log = QString::fromLatin1(ReadAll(FBase + QStringLiteral("SIM0001.log")));
    EXPECT_EQ(FRunExitCode, 0) << qPrintable(log);
    EXPECT_EQ(accessPoint->Connections(), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Invalid port"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Weir 3: Unload successful (12 samples unloaded)"))) << qPrintable(log);
    FWindow.reset();
}

// Started with a profile name, the window opens it, connects, shows the
// overview, unloads, writes its messages to the connection log and ends.
TEST_F(ConnectToDeviceTest, UnattendedRunUnloadsAndEnds)
{
    TSimRig rig(FClock, 13, 1);
    AddSamples(rig, 40);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    ASSERT_NO_FATAL_FAILURE(RunUnattended());
    TfrmMain& window = *FWindow;
    EXPECT_EQ(FRunExitCode, 0) << ReadAll(FBase + QStringLiteral("SIM0001.log")).constData();
    EXPECT_TRUE(FPrompter.Messages().isEmpty()) << "an unattended run shows no dialog";
    const QStringList lines =
        QString::fromLatin1(ReadAll(FBase + QStringLiteral("SIM0001.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList unloads = lines.filter(QStringLiteral("Unload successful"));
    ASSERT_FALSE(unloads.isEmpty()) << qPrintable(lines.join(QLatin1Char('\n')));
    // The automatic unload shows a model 13's UTC times as Berlin times.
    EXPECT_TRUE(unloads.constLast().endsWith(QStringLiteral(
        ", Weir 3: Unload successful (40 samples unloaded). Samples range from 01/01/2026 01:00 to 01/01/2026 07:30.")))
        << qPrintable(lines.join(QLatin1Char('\n')));
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_EQ(window.LoggerProfile->SOD, 40);
    const QString data = window.LoggerProfile->BaseFolder() + window.LoggerProfile->SerialNo + QStringLiteral("/Data");
    EXPECT_FALSE(QDir(data).entryList({QStringLiteral("*.dat")}, QDir::Files).isEmpty()) << qPrintable(data);
    // The window showed the run: the overview the connection led to, and
    // the buttons of the connected model.
    ASSERT_NE(window.ContentFrame, nullptr);
    EXPECT_EQ(window.ContentFrame->ContentId, 1);
    bool offered = false;
    for (const TRibbonButton* button : window.Ribbon()->Buttons(QStringLiteral("ribGrpAdvanced")))
        offered = offered || button->BoundAction() == window.Action(205);
    EXPECT_TRUE(offered);
    FWindow.reset();
}

TEST_F(ConnectToDeviceTest, AbortDuringTheScanEndsItQuietly)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::Serial);
    rig.Pty()->OnlySpeed = 57600;
    StoreSerialProfile(link, 19200);
    TfrmMain& window = Window();
    ASSERT_TRUE(window.ExecuteAction(102));
    int rows = 0;
    QObject::connect(window.Status(), &TMainStatusBar::MessageChanged, [&](const QString& text) {
        if (text.startsWith(QLatin1String("Scanning")) && ++rows == 2)
            Globals().AbortOperation = true; // the Abort button, pressed during the second row
    });
    EXPECT_FALSE(window.ConnectToDevice(true));
    EXPECT_EQ(rows, 7) << "every row is passed";
    EXPECT_TRUE(FPrompter.Messages().isEmpty()) << "no failure message after an abort";
    EXPECT_FALSE(Globals().AbortOperation) << "the flag is cleared with the Abort bar";
}

// Abort pressed while the configuration is read over a slow link ends the
// read: the link stays up and in step, nothing of the configuration is
// stored, and the window takes commands again.
TEST_F(ConnectToDeviceTest, AbortEndsTheConfigurationReadAndStoresNothing)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    rig.Logger.Faults.DelayMs = 2; // every reply late: a slow link
    StoreProfile(Tcp(link.Port));
    TfrmMain& window = Window();
    ASSERT_TRUE(window.ExecuteAction(102));
    int parts = 0;
    bool barShown = false;
    bool abortTaken = false;
    QObject::connect(window.Status(), &TMainStatusBar::MessageChanged, [&](const QString& text) {
        if (text.startsWith(QLatin1String("Getting Device Configuration (part ")) && ++parts == 3) {
            barShown = window.Status()->AbortShown();
            abortTaken = window.ExecuteAction(110); // the Abort button
        }
    });
    ASSERT_TRUE(window.ExecuteAction(111));
    EXPECT_TRUE(barShown) << "Abort is offered while the configuration is read";
    EXPECT_TRUE(abortTaken);
    EXPECT_EQ(parts, 3) << "no part is read after the abort";
    EXPECT_TRUE(FPrompter.Messages().isEmpty()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_FALSE(window.ConfigLoaded);
    EXPECT_FALSE(window.Status()->AbortShown());
    EXPECT_FALSE(Globals().AbortOperation);
    ASSERT_NE(window.LoggerProfile, nullptr);
    const QByteArray* image = window.LoggerProfile->ModelImage();
    EXPECT_TRUE(!image || image->count('\0') == image->size()) << "the profile holds no half-read image";
    const QString configFile = TConfigFileStore::ConfigFileName(13);
    ASSERT_FALSE(configFile.isEmpty());
    QDirIterator files(FBase, {configFile}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << "no configuration file written";

    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    rig.Logger.Faults.DelayMs = 0;
    EXPECT_EQ(window.LoggerComms->GetConfig(), TResultCode::Done) << "the next read gets the whole configuration";
}

TEST_F(ConnectToDeviceTest, ManualUnloadTakesOnlyValidPointers)
{
    struct TCase {
        const char* Name;
        QString Sod;
        QString Eod;
        int Count;   // -1: nothing unloaded
        bool Warned; // the entry was refused with a message
    };
    const TCase cases[] = {
        {"valid range", QStringLiteral("5"), QStringLiteral("15"), 10, false},
        {"negative start", QStringLiteral("-1"), QStringLiteral("15"), -1, true},
        {"text", QStringLiteral("abc"), QStringLiteral("15"), -1, true},
        {"text as end", QStringLiteral("5"), QStringLiteral("end"), -1, true},
        {"cancelled", QString(), QString(), -1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        TSimRig rig(FClock, 13, 1);
        AddSamples(rig, 20);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig, 2, 3));
        TfrmMain& window = *FWindow;
        FPrompter.Clear();
        FPrompter.QueueText(c.Sod);
        FPrompter.QueueText(c.Eod);

        ASSERT_TRUE(window.ExecuteAction(132));
        // Both pointers are asked in one dialog under the manual unload's caption.
        int dialogs = 0;
        for (const TScriptedPrompter::TCall& call : FPrompter.Calls()) {
            if (call.Kind == QLatin1String("input"))
                ADD_FAILURE() << "a separate input box was shown";
            if (call.Kind != QLatin1String("inputs"))
                continue;
            ++dialogs;
            EXPECT_EQ(call.Caption, QStringLiteral("Manual Start of Data"));
            EXPECT_EQ(call.Captions, QStringList({QStringLiteral("Enter new Start of Data pointer:"),
                                                  QStringLiteral("Enter new End of Data pointer (End of data is 3):")}));
        }
        // An entry refused is offered again (here cancelled).
        EXPECT_EQ(dialogs, c.Warned ? 2 : 1);
        const QStringList messages = FPrompter.Messages();
        if (c.Count < 0) {
            EXPECT_EQ(messages.size(), c.Warned ? 1 : 0);
            if (c.Warned && !messages.isEmpty()) {
                EXPECT_TRUE(messages.first().contains(QStringLiteral("Nothing was unloaded")))
                    << qPrintable(messages.first());
            }
            EXPECT_EQ(window.LoggerProfile->SOD, 2);
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Unload successful (%1 samples").arg(c.Count)));
        }
        // The end pointer is the one the prompt offered, in memory and on file.
        EXPECT_EQ(window.LoggerProfile->EOD, 3);
        TLoggerProfile stored(FBase);
        stored.Name = window.LoggerProfile->Name;
        stored.SerialNo = window.LoggerProfile->SerialNo;
        ASSERT_TRUE(stored.LoadUnloadPointers());
        EXPECT_EQ(stored.EOD, 3);
        EXPECT_FALSE(window.LoggerComms->CommandActive());
        FWindow.reset();
    }
}

// A typed range that names no records of the logger is refused, naming the
// field: a start past the end or a pointer past the memory before the
// logger is asked (the entry is offered again as typed), a start past the
// logger's own end once it has told it. Nothing is told as an unload, the
// pointers stay in memory and on file, and the next automatic unload still
// brings every record from the stored start.
TEST_F(ConnectToDeviceTest, ManualUnloadRefusesARangeThatNamesNoRecords)
{
    struct TCase {
        const char* Name;
        QString Sod;
        QString Eod;
        const char* Told;
        bool AsksLogger;
    };
    const TCase cases[] = {
        {"start past the end", QStringLiteral("8"), QStringLiteral("3"),
         "Start of Data (8) lies past End of Data (3)", false},
        {"start outside the memory", QStringLiteral("1200"), QStringLiteral("1500"),
         "Start of Data (1200) lies outside the logger's memory of 1000 records", false},
        {"end outside the memory", QStringLiteral("0"), QStringLiteral("1001"),
         "End of Data (1001) lies outside the logger's memory of 1000 records", false},
        {"start past the logger's end", QStringLiteral("25"), QStringLiteral("30"),
         "Start of Data (25) lies past the end of data the logger reports (20)", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        TSimRig rig(FClock, 13, 1);
        rig.Device.RecordCapacity = 1000;
        AddSamples(rig, 20);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig, 2, 3));
        TfrmMain& window = *FWindow;
        ASSERT_EQ(window.LoggerProfile->RecordCapacity, 1000u);
        FPrompter.Clear();
        FPrompter.QueueText(c.Sod);
        FPrompter.QueueText(c.Eod);
        const int requests = rig.Logger.Counters.Requests;

        ASSERT_TRUE(window.ExecuteAction(132));
        const QStringList messages = FPrompter.Messages();
        ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(QLatin1Char('\n')));
        EXPECT_TRUE(messages.first().startsWith(QString::fromUtf8(c.Told))) << qPrintable(messages.first());
        EXPECT_EQ(window.Session().LastEnd().Outcome, TCommandOutcome::Refused);
        std::vector<QStringList> shown;
        for (const TScriptedPrompter::TCall& call : FPrompter.Calls())
            if (call.Kind == QLatin1String("inputs"))
                shown.push_back(call.Defaults);
        if (c.AsksLogger) {
            EXPECT_EQ(shown.size(), 1u);
            // The logger's clock and pointers, no records.
            EXPECT_EQ(rig.Logger.Counters.Requests, requests + 2);
        } else {
            EXPECT_EQ(rig.Logger.Counters.Requests, requests) << "nothing is asked of the logger";
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[1], QStringList({c.Sod, c.Eod})) << "the entry is offered again as typed";
        }
        EXPECT_EQ(window.LoggerProfile->SOD, 2);
        EXPECT_EQ(window.LoggerProfile->EOD, 3);
        TLoggerProfile stored(FBase);
        stored.Name = window.LoggerProfile->Name;
        stored.SerialNo = window.LoggerProfile->SerialNo;
        ASSERT_TRUE(stored.LoadUnloadPointers());
        EXPECT_EQ(stored.SOD, 2);
        EXPECT_EQ(stored.EOD, 3);
        ASSERT_TRUE(window.LoggerComms->Connected()) << "a refusal keeps the link";

        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(131));
        ASSERT_FALSE(FPrompter.Messages().isEmpty());
        EXPECT_TRUE(FPrompter.Messages().first().startsWith(QStringLiteral("Unload successful (18 samples")))
            << qPrintable(FPrompter.Messages().first());
        FWindow.reset();
    }
}

TEST_F(ConnectToDeviceTest, UnloadAllNeedsAKnownMemoryEnd)
{
    TSimRig rig(FClock, 10, 1);
    rig.Device.RecordCapacity = 0; // a K9 X that does not report its memory size
    AddSamples(rig, 5);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig, 4, 4));
    TfrmMain& window = *FWindow;
    ASSERT_EQ(window.LoggerProfile->Type, 10);
    const int requests = rig.Logger.Counters.Requests;
    FPrompter.Clear();

    ASSERT_TRUE(window.ExecuteAction(134));
    ASSERT_EQ(FPrompter.Messages().size(), 1);
    EXPECT_TRUE(FPrompter.Messages().first().startsWith(QStringLiteral("The memory size of this logger is not known")));
    EXPECT_EQ(rig.Logger.Counters.Requests, requests) << "nothing is asked of the device";
    EXPECT_EQ(window.LoggerProfile->SOD, 4);
    EXPECT_EQ(window.LoggerProfile->EOD, 4);
    EXPECT_TRUE(window.LoggerComms->Connected());
}

// Unload All starts at record 0 and ends at the capacity minus one that the
// device reported when it was identified.
TEST_F(ConnectToDeviceTest, UnloadAllReadsFromZeroToTheCapacitysEnd)
{
    struct TCase {
        const char* Name;
        quint32 Capacity;
        int Records;
        quint32 To;  // the end of the first record request
        int Count;
    };
    const TCase cases[] = {
        {"memory partly used", 1000, 30, 30, 30},
        // (A full memory: the end pointer at the capacity, one past the
        // last record; a pointer beyond it is refused.)
        {"the memory's end bounds the unload", 20, 20, 19, 19},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        TSimRig rig(FClock, 13, 1);
        rig.Device.RecordCapacity = c.Capacity;
        AddSamples(rig, c.Records);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig, 12, 12));
        TfrmMain& window = *FWindow;
        ASSERT_EQ(window.LoggerProfile->RecordCapacity, c.Capacity);
        const size_t before = rig.Logger.RequestLog.size();
        FPrompter.Clear();

        ASSERT_TRUE(window.ExecuteAction(134));
        ASSERT_EQ(FPrompter.Messages().size(), 1);
        EXPECT_TRUE(FPrompter.Messages().first().startsWith(
            QStringLiteral("Unload successful (%1 samples unloaded)").arg(c.Count)));
        const auto& log = rig.Logger.RequestLog;
        const auto unload = std::find_if(log.begin() + std::ptrdiff_t(before), log.end(),
                                         [](const TPmFrame& f) { return f.Function == 12; });
        ASSERT_NE(unload, log.end());
        // Function 12 body: from u32, to u32, max records u16.
        EXPECT_EQ(quint32(GetU16(unload->Body, 0)) | (quint32(GetU16(unload->Body, 2)) << 16), 0u);
        EXPECT_EQ(quint32(GetU16(unload->Body, 4)) | (quint32(GetU16(unload->Body, 6)) << 16), c.To);
        EXPECT_EQ(window.LoggerProfile->SOD, c.Count);
        EXPECT_TRUE(window.LoggerComms->Connected());
        FWindow.reset();
    }
}

TEST_F(ConnectToDeviceTest, ProfileListProblemsAreReportedOnce)
{
    // An entry the repair pass cannot re-key: its serial number's folder is
    // taken. Nothing is moved, and the user learns why, once per session.
    TIniFile list(FBase + QStringLiteral("ProfileList.ini"));
    ASSERT_TRUE(list.WriteString(QStringLiteral("Profiles"), QStringLiteral("Old Site"), QString()));
    ASSERT_TRUE(list.WriteString(QStringLiteral("Old Site"), QStringLiteral("SerialNo"), QStringLiteral("SN-X")));
    ASSERT_TRUE(WriteAll(FBase + QStringLiteral("Old Site/Old Site.ini"), "[Logger]\r\nName=Old Site\r\n"));
    ASSERT_TRUE(WriteAll(FBase + QStringLiteral("SN-X/keep"), "k"));
    TSimRig rig(FClock, 13, 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    ASSERT_TRUE(window.ExecuteAction(112));
    ASSERT_TRUE(window.ExecuteAction(111));

    const QStringList problems = FPrompter.Messages().filter(QStringLiteral("Old Site"));
    ASSERT_EQ(problems.size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(problems.constFirst().contains(QStringLiteral("already exists"))) << qPrintable(problems.constFirst());
    EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("Old Site/Old Site.ini")));
    EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("SN-X/keep")));
}

TEST_F(ConnectToDeviceTest, OpenTakesOnlyAProfileItCanRead)
{
    struct TCase {
        const char* Name;
        bool Stored;
        bool Open;
        int Messages;
    };
    const TCase cases[] = {{"stored profile", true, true, 0}, {"no profile file", false, false, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FPrompter.Clear();
        if (c.Stored)
            StoreProfile(Tcp(1));
        TfrmMain& window = Window();
        ASSERT_TRUE(window.ExecuteAction(102));
        EXPECT_EQ(window.ProfileOpen, c.Open);
        EXPECT_EQ(FPrompter.Messages().size(), c.Messages);
        EXPECT_EQ(window.RecentProfiles().contains(QStringLiteral("Weir 3")), c.Open);
        FWindow.reset();
    }
}

// The send fails at its first block and the user declines the offered
// reconnection: Connect then opens the link again under the editor, without
// asking to drop the kept edits, and Send delivers them. A reconnection the
// logger does not answer says where it was tried.
TEST_F(ConnectToDeviceTest, AnEditorThatLostItsLinkReconnectsInPlaceAndSendsTheKeptEdits)
{
    constexpr quint16 kSiteNameRegister = 3000; // image byte 0
    TSimRig rig(FClock, 13, 1);
    ASSERT_NO_FATAL_FAILURE(OpenK9FXEditor(rig));
    TfrmMain& window = *FWindow;
    TfrContentFrame* editor = window.ContentFrame;
    ASSERT_NO_FATAL_FAILURE(TypeSiteName(QStringLiteral("Weir 9")));

    ASSERT_NO_FATAL_FAILURE(FailSendAndDecline(rig));
    ASSERT_FALSE(FPrompter.Messages().isEmpty());
    // The first block went out before the link dropped: the logger may hold it.
    EXPECT_TRUE(FPrompter.Messages().first().startsWith(
        QStringLiteral("The configuration was partly sent: the logger may hold some of the changes.")))
        << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_FALSE(window.LoggerComms && window.LoggerComms->Connected());
    EXPECT_EQ(rig.Device.RegisterImage(kSiteNameRegister, 5).left(10), QByteArray("Gauge Hill"));

    // Connect while the logger does not answer: the text names the address.
    rig.Logger.Faults = TSimFaults{};
    rig.Logger.Faults.AnswerLimit = rig.Logger.Counters.Requests;
    const int port = window.LoggerProfile->Connection.Port;
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(113));
    const QString expected = QStringLiteral("Unable to establish connection. No logger answered at 127.0.0.1 on port %1. "
                                            "Please check the connection settings.")
                                 .arg(port);
    EXPECT_EQ(FPrompter.Messages(), QStringList{expected});
    EXPECT_EQ(window.ContentFrame, editor) << "the editor stays";

    // Connect again with the logger answering: no question, the same editor.
    rig.Logger.Faults = TSimFaults{};
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(113));
    EXPECT_TRUE(FPrompter.Calls().empty()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    ASSERT_EQ(window.ContentFrame, editor);
    ASSERT_NE(SiteName(), nullptr);
    EXPECT_EQ(SiteName()->text(), QStringLiteral("Weir 9"));

    window.UpdateAllActions();
    EXPECT_TRUE(window.Action(211)->isEnabled()) << "Send Config once connected";
    ASSERT_TRUE(window.ExecuteAction(211));
    EXPECT_EQ(rig.Device.RegisterImage(kSiteNameRegister, 4).left(7), QByteArray("Weir 9\0", 7));
    EXPECT_EQ(window.Status()->Message(), QStringLiteral("Configuration sent successfully"));
}

// Through the window: the K9 FX editor sends a new comms address; the
// logger takes it, but its reply is lost and the link goes as the editor
// asks at the new address. The user declines the offered reconnection and
// later presses Connect: the window finds the logger at the new address by
// its serial number, the profile (and its file) follows it, and the edit
// goes there.
TEST_F(ConnectToDeviceTest, ConnectFindsALoggerASendMovedWithoutConfirmingIt)
{
    constexpr quint16 kSiteNameRegister = 3000; // image byte 0
    TSimRig rig(FClock, 13, 1);
    ASSERT_NO_FATAL_FAILURE(OpenK9FXEditor(rig));
    TfrmMain& window = *FWindow;
    ASSERT_FALSE(window.LoggerProfile->SerialNo.isEmpty());
    for (const char* name : {"chkSerialNumAsAddress", "chkAddressFromSerNum"})
        if (auto* box = window.ContentFrame->findChild<QCheckBox*>(QLatin1String(name)); box && box->isChecked())
            box->click();
    auto* address = window.ContentFrame->findChild<QSpinBox*>(QStringLiteral("spnCommsAddress"));
    ASSERT_NE(address, nullptr);
    address->setValue(55);
    ASSERT_NO_FATAL_FAILURE(TypeSiteName(QStringLiteral("Weir 9")));
    // The address write is the send's first change; the question at the new
    // address is the next request the logger counts, and the link goes.
    rig.Logger.Faults.FailRequest(TSimFaults::TFrom::ReplyLost, rig.Logger.Counters.Requests, 1);
    rig.Logger.Faults.DropAfter = rig.Logger.Counters.Requests + 1;
    FPrompter.Clear();
    FPrompter.QueueResult(TModalResult::No); // no reconnection now
    ASSERT_TRUE(window.ExecuteAction(211));
    ASSERT_EQ(rig.Logger.Counters.RepliesLost, 1);
    ASSERT_EQ(rig.Device.Address, 55) << "the logger took the address";
    EXPECT_EQ(window.LoggerProfile->CommsAddr, 1) << "nothing confirmed the move";
    ASSERT_FALSE(FPrompter.Messages().isEmpty());
    EXPECT_TRUE(FPrompter.Messages().first().contains(
        QStringLiteral("The logger may now answer at comms address 55 instead of 1.")))
        << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));

    rig.Logger.Faults = TSimFaults{};
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(113));
    EXPECT_TRUE(FPrompter.Messages().isEmpty()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    EXPECT_EQ(window.LoggerProfile->CommsAddr, 55);
    EXPECT_EQ(TIniFile(window.LoggerProfile->ProfileFilePath()).ReadInteger(QStringLiteral("Logger"),
                                                                          QStringLiteral("CommsAddr"), -1),
              55)
        << "the profile file follows";
    ASSERT_TRUE(window.ExecuteAction(211));
    EXPECT_EQ(rig.Device.RegisterImage(kSiteNameRegister, 4).left(7), QByteArray("Weir 9\0", 7));
}

// With the automatic export on, an unload while an editor holds changes
// exports the samples just unloaded without leaving the editor: nothing is
// asked, the edits stay, and the export file holds every sample.
TEST_F(ConnectToDeviceTest, AutomaticExportRunsWithoutLeavingAnEditorWithChanges)
{
    TSimRig rig(FClock, 13, 1);
    AddSamples(rig, 30);
    ASSERT_NO_FATAL_FAILURE(OpenK9FXEditor(rig));
    TfrmMain& window = *FWindow;
    TfrContentFrame* editor = window.ContentFrame;
    ASSERT_NO_FATAL_FAILURE(TypeSiteName(QStringLiteral("Weir 9")));
    const QString exports = FDir.path() + QStringLiteral("/exports/");
    ASSERT_TRUE(QDir().mkpath(exports));
    WriteRegString(QStringLiteral("ExportFolder"), exports);
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    Globals().AutoExport = true;

    FPrompter.Clear();
    window.UpdateAllActions();
    ASSERT_TRUE(window.Action(131)->isEnabled());
    ASSERT_TRUE(window.ExecuteAction(131));
    EXPECT_EQ(window.ContentFrame, editor) << "the editor stays on show";
    ASSERT_NE(SiteName(), nullptr);
    EXPECT_EQ(SiteName()->text(), QStringLiteral("Weir 9"));
    for (const TScriptedPrompter::TCall& call : FPrompter.Calls())
        EXPECT_EQ(call.Buttons, TButton::Ok) << "nothing is asked: " << qPrintable(call.Text);
    const QStringList files = QDir(exports).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    const QStringList messages = FPrompter.Messages();
    ASSERT_EQ(messages.size(), 2) << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Unload successful (30 samples unloaded)"))) << qPrintable(messages[0]);
    EXPECT_EQ(messages[1], QStringLiteral("Sample Export Complete: ") + exports + files.first());
    const QStringList lines =
        QString::fromLatin1(ReadAll(exports + files.first())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 31) << "the heading and every sample";
    EXPECT_EQ(window.LoggerProfile->SOD, 30);
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
}

// An automatic export that cannot write its samples (a damaged month file
// of another series lies in the period) says so and leaves them owed: the
// next automatic export writes them with its own, and the one after that
// only its own.
TEST_F(ConnectToDeviceTest, AutomaticExportThatCouldNotWriteIsCaughtUpByTheNext)
{
    TSimRig rig(FClock, 13, 1);
    const auto logged = [&rig](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            TLoggedRecord record;
            record.DataId = 1;
            record.Seconds = kJan1 + static_cast<quint32>(i) * 600;
            record.Value = static_cast<float>(i);
            rig.Device.Records.push_back(record);
        }
    };
    logged(0, 30);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    const QString damaged = FBase + QStringLiteral("SIM0001/Data/202601_5.dat");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(damaged).path()));
    ASSERT_TRUE(WriteAll(damaged, TStoreFile::FormatSamples({{StoreTime::FromDateTime(QDateTime(QDate(2026, 1, 2),
                                                                                                  QTime(0, 0), Qt::UTC)),
                                                              1},
                                                             {StoreTime::FromDateTime(QDateTime(QDate(2026, 1, 1),
                                                                                                  QTime(0, 0), Qt::UTC)),
                                                              2}},
                                                            0)));
    const QString exports = FDir.path() + QStringLiteral("/exports/");
    ASSERT_TRUE(QDir().mkpath(exports));
    WriteRegString(QStringLiteral("ExportFolder"), exports);
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    Globals().AutoExport = true;
    // The sample rows of each export file, in the order of their names.
    const auto exported = [&exports] {
        QStringList files;
        for (const QString& name : QDir(exports).entryList(QDir::Files)) {
            const QStringList lines =
                QString::fromLatin1(ReadAll(exports + name)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            files << QString::number(lines.size() - 1);
        }
        return files.join(QLatin1Char(' ')).toStdString();
    };

    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(131));
    const QStringList first = FPrompter.Messages();
    ASSERT_EQ(first.size(), 2) << qPrintable(first.join(QLatin1Char('\n')));
    EXPECT_TRUE(first[1].contains(QStringLiteral("202601_5.dat"))) << qPrintable(first[1]);
    EXPECT_EQ(exported(), "");

    // The damaged file is taken away; ten more samples are unloaded and
    // exported with the thirty still owed.
    ASSERT_TRUE(QFile::remove(damaged));
    logged(30, 10);
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(131));
    EXPECT_TRUE(FPrompter.Messages().value(1).startsWith(QStringLiteral("Sample Export Complete")))
        << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_EQ(exported(), "40");

    logged(40, 5);
    ASSERT_TRUE(window.ExecuteAction(131));
    EXPECT_EQ(exported(), "40 5");
    EXPECT_EQ(window.LoggerProfile->SOD, 45);
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
}

// The sample rows of the CSV files in a folder, by file name.
std::map<QString, QStringList> CsvRows(const QString& folder)
{
    std::map<QString, QStringList> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QStringList lines =
            QString::fromLatin1(ReadAll(folder + name)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst();
        files[name] = lines;
    }
    return files;
}

// An export owed from a failed run is written in full by the next one
// after the logger's clock was set back: its samples all lie before the
// owed ones, and the period runs from the earliest to the latest of both.
TEST_F(ConnectToDeviceTest, AnExportOwedBeforeTheLoggersClockWasSetBackIsWrittenWhole)
{
    TSimRig rig(FClock, 13, 1);
    const auto logged = [&rig](quint32 start, int count, int firstValue) {
        for (int i = 0; i < count; ++i) {
            TLoggedRecord record;
            record.DataId = 1;
            record.Seconds = start + static_cast<quint32>(i) * 600;
            record.Value = static_cast<float>(firstValue + i);
            rig.Device.Records.push_back(record);
        }
    };
    logged(kJan1 + 86400, 6, 100); // the second of January
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    const QString exports = FDir.path() + QStringLiteral("/exports/");
    WriteRegString(QStringLiteral("ExportFolder"), exports); // not made yet
    WriteRegInt(QStringLiteral("ExportType"), 2);             // CSV
    Globals().AutoExport = true;

    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(131));
    EXPECT_FALSE(FPrompter.Messages().filter(QStringLiteral("Could not export")).isEmpty())
        << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_FALSE(ReadExportDue(*window.LoggerProfile).Instants.empty()) << "owed";

    // The clock put right: the next six samples lie on the first of January.
    ASSERT_TRUE(QDir().mkpath(exports));
    logged(kJan1, 6, 200);
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(131));
    const std::map<QString, QStringList> files = CsvRows(exports);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->second.size(), 12) << qPrintable(files.begin()->second.join(QLatin1Char('\n')));
    EXPECT_TRUE(FPrompter.Messages().contains(QStringLiteral("Sample Export Complete: ") + exports
                                              + files.begin()->first))
        << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(ReadExportDue(*window.LoggerProfile).Empty()) << "settled";
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
}

// The logger's clock set back five minutes after a written export: the
// next samples fall between those the first file holds. The second file
// holds the new samples alone, so each sample is in exactly one file.
TEST_F(ConnectToDeviceTest, AfterTheLoggersClockWasSetBackTheNextExportHoldsOnlyTheNewSamples)
{
    TSimRig rig(FClock, 13, 1);
    const auto logged = [&rig](quint32 start, int count, int firstValue) {
        for (int i = 0; i < count; ++i) {
            TLoggedRecord record;
            record.DataId = 1;
            record.Seconds = start + static_cast<quint32>(i) * 600;
            record.Value = static_cast<float>(firstValue + i);
            rig.Device.Records.push_back(record);
        }
    };
    logged(kJan1 + 86400, 6, 100);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    const QString exports = FDir.path() + QStringLiteral("/exports/");
    ASSERT_TRUE(QDir().mkpath(exports));
    WriteRegString(QStringLiteral("ExportFolder"), exports);
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    Globals().AutoExport = true;
    ASSERT_TRUE(window.ExecuteAction(131));
    ASSERT_EQ(CsvRows(exports).size(), 1u) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));

    logged(kJan1 + 86400 + 300, 6, 200);
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(131));
    const std::map<QString, QStringList> files = CsvRows(exports);
    ASSERT_EQ(files.size(), 2u) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    std::map<QString, int> filesOf;
    for (const auto& [name, rows] : files)
        for (const QString& row : rows)
            for (const QString& cell : row.split(QLatin1Char(',')).mid(1))
                if (cell != QStringLiteral("\"\""))
                    ++filesOf[cell];
    ASSERT_EQ(filesOf.size(), 12u);
    for (const auto& [value, count] : filesOf)
        EXPECT_EQ(count, 1) << "sample " << qPrintable(value);
    // The second file, named by the message, holds the six new samples.
    const QString second = FPrompter.Messages().filter(QStringLiteral("Sample Export Complete: ")).value(0).mid(24);
    ASSERT_TRUE(files.count(QFileInfo(second).fileName())) << qPrintable(second);
    EXPECT_EQ(files.at(QFileInfo(second).fileName()).size(), 6);
    EXPECT_TRUE(ReadExportDue(*window.LoggerProfile).Empty());
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
}

// With the export view on show, built before the unload, the automatic
// export writes every series the store then holds: a sensor the view did
// not list (no longer configured, first stored by this unload) too.
TEST_F(ConnectToDeviceTest, AutomaticExportFromTheExportViewWritesASeriesFirstStoredByTheUnload)
{
    TSimRig rig(FClock, 13, 1);
    const auto logged = [&rig](int id, int count, int firstValue) {
        for (int i = 0; i < count; ++i) {
            TLoggedRecord record;
            record.DataId = id;
            record.Seconds = kJan1 + static_cast<quint32>(rig.Device.Records.size()) * 600;
            record.Value = static_cast<float>(firstValue + i);
            rig.Device.Records.push_back(record);
        }
    };
    logged(1, 6, 100);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    Globals().AutoExport = false;
    ASSERT_TRUE(window.ExecuteAction(131));
    ASSERT_TRUE(window.ShowContent(3));
    ASSERT_EQ(window.ContentFrame->FrameName, QStringLiteral("EXPORTDATA"));
    auto* view = qobject_cast<TfrExportData*>(window.ContentFrame);
    ASSERT_NE(view, nullptr);
    for (const TExportSeries& series : view->CheckList())
        ASSERT_NE(series.DataId, 19) << "the view does not list the sensor yet";

    const QString exports = FDir.path() + QStringLiteral("/exports/");
    ASSERT_TRUE(QDir().mkpath(exports));
    WriteRegString(QStringLiteral("ExportFolder"), exports);
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    Globals().AutoExport = true;
    logged(1, 6, 200);
    logged(19, 6, 300); // a sensor the logger's configuration does not name
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(131));
    const std::map<QString, QStringList> files = CsvRows(exports);
    ASSERT_EQ(files.size(), 1u) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    int values = 0;
    for (const QString& row : files.begin()->second)
        for (const QString& cell : row.split(QLatin1Char(',')).mid(1))
            values += cell != QStringLiteral("\"\"");
    EXPECT_EQ(values, 12) << qPrintable(files.begin()->second.join(QLatin1Char('\n')));
    EXPECT_EQ(window.ContentFrame->FrameName, QStringLiteral("EXPORTDATA")) << "the view stays";
    auto* type = window.ContentFrame->findChild<QComboBox*>(QStringLiteral("cbxFileType"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->currentText(), QStringLiteral("Comma Separated Values (*.csv)")) << "the format written";
    EXPECT_TRUE(ReadExportDue(*window.LoggerProfile).Empty());
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
}

// Excel Workbook chosen and "data.csv" typed: the workbook is data.xlsx,
// an existing data.xlsx is replaced only when the user says so, and the
// message names the file written.
TEST_F(ConnectToDeviceTest, AWorkbookTypedAsCsvIsNamedAndReportedAsTheWorkbookWritten)
{
    TSimRig rig(FClock, 13, 1);
    AddSamples(rig, 6);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    Globals().AutoExport = false;
    ASSERT_TRUE(window.ExecuteAction(131));
    ASSERT_TRUE(window.ShowContent(3));
    auto* type = window.ContentFrame->findChild<QComboBox*>(QStringLiteral("cbxFileType"));
    auto* exportButton = window.ContentFrame->findChild<QPushButton*>(QStringLiteral("btnExport"));
    ASSERT_TRUE(type && exportButton);
    type->setCurrentIndex(0); // Excel Workbook (*.xlsx)
    const QString folder = FDir.path() + QStringLiteral("/chosen/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray older = "an older workbook";
    ASSERT_TRUE(WriteAll(folder + QStringLiteral("data.xlsx"), older));

    // The user keeps the older workbook.
    FPrompter.Clear();
    FPrompter.QueueText(folder + QStringLiteral("data.csv"));
    FPrompter.QueueResult(TModalResult::No);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    const QStringList kept = FPrompter.Messages();
    EXPECT_FALSE(kept.filter(QStringLiteral("data.xlsx already exists")).isEmpty()) << qPrintable(kept.join('\n'));
    EXPECT_TRUE(kept.filter(QStringLiteral("Sample Export Complete")).isEmpty()) << qPrintable(kept.join('\n'));
    EXPECT_EQ(ReadAll(folder + QStringLiteral("data.xlsx")), older);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("data.csv")));

    // The user replaces it: the message names the workbook.
    FPrompter.Clear();
    FPrompter.QueueText(folder + QStringLiteral("data.csv"));
    FPrompter.QueueResult(TModalResult::Yes);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    const QStringList replaced = FPrompter.Messages();
    EXPECT_TRUE(replaced.contains(QStringLiteral("Sample Export Complete: ") + folder + QStringLiteral("data.xlsx")))
        << qPrintable(replaced.join('\n'));
    EXPECT_TRUE(ReadAll(folder + QStringLiteral("data.xlsx")).startsWith("PK")) << "a workbook";
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("data.csv")));
}

// The logger takes the whole send and then the link drops: the window says
// both that the configuration was sent and that the connection was lost,
// whether the logger closes the link or the editor's keep-alive finds it
// gone.
TEST_F(ConnectToDeviceTest, ASendThatCompletedBeforeTheLinkDroppedSaysBoth)
{
    const struct {
        const char* Name;
        bool KeepAlive;
    } cases[] = {{"the logger closes the link", false}, {"the keep-alive's clock read meets a logger gone", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimRig rig(FClock, 13, 1);
        ASSERT_NO_FATAL_FAILURE(OpenK9FXEditor(rig));
        TfrmMain& window = *FWindow;
        ASSERT_NO_FATAL_FAILURE(TypeSiteName(QStringLiteral("Weir 9")));
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(211));
        ASSERT_EQ(window.Status()->Message(), QStringLiteral("Configuration sent successfully"));

        if (c.KeepAlive) {
            // The logger goes at the next request, the keep-alive's.
            rig.Logger.Faults.DropAfter = rig.Logger.Counters.Requests;
            QTimer* keepAlive = nullptr;
            for (QTimer* timer : window.ContentFrame->findChildren<QTimer*>())
                if (timer->interval() == 20000)
                    keepAlive = timer;
            ASSERT_NE(keepAlive, nullptr);
            keepAlive->start(0);
        } else {
            rig.DropConnection();
        }
        ASSERT_EQ(WaitUntil(FClock, 5000, 10, [&] { return !window.LoggerComms->Connected(); }), TWaitResult::Done);
        QCoreApplication::processEvents();
        ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        EXPECT_TRUE(FPrompter.Messages().first().contains(QStringLiteral("connection to the device was lost")));
        EXPECT_EQ(window.Status()->Message(), QStringLiteral("Configuration sent successfully"));
        EXPECT_EQ(window.Status()->ConnectionText(), QStringLiteral("Disconnected"));
        EXPECT_EQ(rig.Device.RegisterImage(3000, 4).left(7), QByteArray("Weir 9\0", 7));
        FWindow.reset();
    }
}

// Connect from an editor whose link was lost calls the logger again under
// the editor. While it waits for a logger that does not answer, Disconnect,
// another view and closing the window are refused as during any command: the
// device object it calls stays, and the editor keeps the edits.
TEST_F(ConnectToDeviceTest, AReconnectionInPlaceHoldsTheWindowWhileItWaits)
{
    const struct {
        const char* Name;
        int Tag; // 0: the window's close box
    } presses[] = {{"Disconnect", 112}, {"another view", 121}, {"close", 0}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.Name);
        TSimRig rig(FClock, 13, 1);
        ASSERT_NO_FATAL_FAILURE(OpenK9FXEditor(rig));
        TfrmMain& window = *FWindow;
        TfrContentFrame* editor = window.ContentFrame;
        ASSERT_NO_FATAL_FAILURE(TypeSiteName(QStringLiteral("Weir 9")));
        ASSERT_NO_FATAL_FAILURE(FailSendAndDecline(rig));

        rig.Logger.Faults = TSimFaults{};
        rig.Logger.Faults.Silent = true;
        bool pressed = false;
        bool running = false;
        bool taken = false;
        const TLoggerCommunication* calling = window.LoggerComms.get();
        QTimer::singleShot(0, &window, [&] {
            pressed = true;
            running = window.CommandRunning();
            if (p.Tag == 0) {
                taken = window.close();
                return;
            }
            QAction* action = window.Action(p.Tag);
            window.ActionUpdate(*action);
            taken = action->isEnabled();
            action->trigger();
        });
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(113));
        ASSERT_TRUE(pressed) << "the press came while the logger was called";
        EXPECT_TRUE(running) << "the reconnection held the window's busy mark";
        EXPECT_FALSE(taken);
        EXPECT_EQ(window.LoggerComms.get(), calling) << "the device object stayed under the call";
        EXPECT_EQ(window.ContentFrame, editor);
        ASSERT_NE(SiteName(), nullptr);
        EXPECT_EQ(SiteName()->text(), QStringLiteral("Weir 9"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.CommandRunning());
        FWindow.reset();
    }
}

// On a K8 the send says "Configuration sent successfully" in its own box;
// when the logger then drops the link the window offers to reconnect, naming
// the connection, and says the link was lost, not that the logger could not
// be reached: the user has read both, and neither takes back the other.
TEST_F(ConnectToDeviceTest, AK8SendThatCompletedBeforeTheLinkDroppedSaysBoth)
{
    constexpr quint32 kConfigId = 1'760'000'000u;
    QByteArray held(kK8ImageSize, '\0');
    held.replace(14, 9, "Upper Dam"); // site name, parameter id 8
    held[58] = 1;                     // comms address
    K8WriteU32(held, kK8StampOffset, kConfigId);
    TSimRig rig(FClock, 17, 1);
    HoldK8Configuration(rig.Device, held, kConfigId);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    ASSERT_TRUE(window.ExecuteAction(201));
    ASSERT_NE(window.ContentFrame, nullptr);
    ASSERT_EQ(window.ContentFrame->ContentId, 27);
    ASSERT_NO_FATAL_FAILURE(TypeSiteName(QStringLiteral("Lower Weir")));
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(211));
    ASSERT_EQ(FPrompter.Messages(), QStringList{QStringLiteral("Configuration sent successfully")});
    EXPECT_TRUE(rig.Device.K8Parameters[8].startsWith("Lower Weir"));

    FPrompter.QueueResult(TModalResult::Cancel);
    rig.DropConnection();
    ASSERT_EQ(WaitUntil(FClock, 5000, 10, [&] { return !window.LoggerComms->Connected(); }), TWaitResult::Done);
    QCoreApplication::processEvents();
    const QStringList messages = FPrompter.Messages();
    ASSERT_EQ(messages.size(), 2) << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_EQ(messages.at(1), QStringLiteral("The connection to the Tamrix K8 over TCP to 127.0.0.1 was lost. "
                                             "Check the connection settings and that the device is powered."));
    EXPECT_EQ(window.Status()->ConnectionText(), QStringLiteral("Disconnected"));
    EXPECT_EQ(window.ContentFrame->ContentId, 27) << "the editor stays";
}

// A former Tamrix K9 (type 9) on a serial line with its cellular module
// behind the pass-through: its configuration cannot be read here, and its
// conversion still starts as soon as it is identified.
class FormerK9Test : public ConnectToDeviceTest {
protected:
    void SetUp() override
    {
        ConnectToDeviceTest::SetUp();
        FModem.VersionAnswer = "R7.46.0 Q26Elite";
        FReceiver.RepeatStartMs = 20;
        FLink = FRig.Start(TSimTransport::Serial);
        FRig.Pty()->SetPeer(FLine);
    }
    void TearDown() override
    {
        FWindow.reset();
        FRig.Pty()->SetPeer(FRig.Logger);
        ConnectToDeviceTest::TearDown();
    }
    // The device package as Check for New Versions leaves it in the
    // Programs folder: the K9 FX's conversion, firmware, software and OpenAT.
    void WritePackage()
    {
        const QString programs = FBase + QStringLiteral("Programs/");
        WriteAll(programs + QStringLiteral("CurrentVersions.xml"),
                 R"(<Versions><OpenAT files="OpenAT_1_20.dwl"/><TamrixK9FX><Standard><CellSierra sw="210" )"
                 R"(swFiles="k9fx1.k9fx,k9fx2.k9fx,k9fx3.k9fx" fw="3.00" fwFiles="k9fx.bin"/></Standard>)"
                 R"(</TamrixK9FX></Versions>)");
        WriteAll(programs + QStringLiteral("TamrixK9FX_Conversion.fls"), QByteArray("FXCONV") + QByteArray(400, 'c'));
        WriteAll(programs + QStringLiteral("k9fx.bin"), QByteArray(600, 'F'));
        for (const char* name : {"k9fx1.k9fx", "k9fx2.k9fx", "k9fx3.k9fx"})
            WriteAll(programs + QLatin1String(name), QByteArray(300, 'S'));
        WriteAll(programs + QStringLiteral("OpenAT_1_20.dwl"), QByteArray(500, 'o'));
    }

    TSimRig FRig{FClock, 9, 1};
    TSimModem FModem;
    TSimXModemReceiver FReceiver;
    TSimPassThroughLine FLine{FRig.Logger, FRig.Device, FModem, FReceiver};
    TLinkDescription FLink;
};

// Yes to both questions leads to the conversion although no configuration
// was read; without the device package it is refused, Program, Upgrade to
// K9FX and Disconnect stay at hand, and once the package is there Upgrade
// to K9FX converts the logger.
TEST_F(FormerK9Test, ConversionIsReachedAndCanBeTriedAgain)
{
    const QString offer = QStringLiteral("The connected device is a Tamrix K9. Upgrade it to a Tamrix K9FX to use it "
                                         "with Vantelo 3.");
    const QString clears = QStringLiteral("This will clear all logged data and upgrade your device to a Tamrix K9FX.");
    StoreSerialProfile(FLink, 19200);
    TfrmMain& window = Window();
    ASSERT_TRUE(window.ExecuteAction(102));
    FPrompter.QueueResult(TModalResult::Yes);
    FPrompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(window.ExecuteAction(111));
    QStringList messages = FPrompter.Messages();
    ASSERT_GE(messages.size(), 3) << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_EQ(messages.at(0), offer);
    EXPECT_TRUE(messages.at(1).startsWith(clears)) << qPrintable(messages.at(1));
    EXPECT_TRUE(FPrompter.Calls().at(1).Destructive);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("The device package does not hold every file needed to "
                                                           "upgrade your device to a Tamrix K9FX.")))
        << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_EQ(FRig.Device.LoggerType, 9) << "the device has not been changed";
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    ASSERT_NE(window.ContentFrame, nullptr);
    EXPECT_EQ(window.ContentFrame->ContentId, 10);
    EXPECT_FALSE(window.ConfigLoaded);
    QCoreApplication::processEvents();
    for (const int tag : {112, 202, 301}) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(window.Action(tag)->isEnabled());
    }
    bool offered = false;
    for (const TRibbonButton* button : window.Ribbon()->Buttons(QStringLiteral("ribGrpAdvanced")))
        offered = offered || button->BoundAction() == window.Action(301);
    EXPECT_TRUE(offered) << "Upgrade to K9FX is on the ribbon";
    EXPECT_TRUE(window.Ribbon()->GroupVisible(QStringLiteral("ribGrpAdvanced")));

    WritePackage();
    FPrompter.Clear();
    FPrompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(window.ExecuteAction(301));
    messages = FPrompter.Messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().startsWith(clears));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("The process to upgrade your device to a Tamrix K9FX is "
                                                           "now complete.")))
        << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_EQ(FRig.Device.LoggerType, 13);
    EXPECT_EQ(FRig.Device.Firmware, QByteArray(600, 'F'));
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_EQ(window.LoggerProfile->Type, 13);
}

// Unattended, the conversion is never made: the question that clears the
// logged data is answered No with a line in the connection log, nothing is
// sent to change the device, and the run ends.
TEST_F(ConnectToDeviceTest, UnattendedRunNeverConvertsAFormerK9)
{
    TSimRig rig(FClock, 9, 1);
    AddSamples(rig, 10);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    ASSERT_NO_FATAL_FAILURE(RunUnattended());
    QString log;
    for (const QString& name : QDir(FBase).entryList({QStringLiteral("*.log")}, QDir::Files))
        log += QString::fromLatin1(ReadAll(FBase + name));
    for (const QString& name : QDir(FBase + QStringLiteral("Logs")).entryList({QStringLiteral("*.log")}, QDir::Files))
        log += QString::fromLatin1(ReadAll(FBase + QStringLiteral("Logs/") + name));
    EXPECT_EQ(FRunExitCode, 1) << qPrintable(log);
    EXPECT_TRUE(FPrompter.Messages().isEmpty()) << "an unattended run shows no dialog";
    const qsizetype asked = log.indexOf(QStringLiteral("This will clear all logged data and upgrade your device"));
    const qsizetype declined =
        log.indexOf(QStringLiteral("Answered No: an unattended run erases nothing on the device or this computer."));
    EXPECT_GE(asked, 0) << qPrintable(log);
    EXPECT_GT(declined, asked) << qPrintable(log);
    EXPECT_EQ(rig.Device.LoggerType, 9);
    EXPECT_TRUE(rig.Device.Firmware.isEmpty());
    EXPECT_EQ(rig.Device.ClearCount, 0);
    EXPECT_EQ(rig.Device.Records.size(), 10u) << "the logged data is still there";
    FWindow.reset();
}

// After Start Programs and Stop Programs the Programs screen shows the
// banks as the logger reports them, the status bar says whether the
// programs run, and Start and Stop follow at once. With VANTELO_SCREENSHOTS
// naming a folder, the screen after Stop is written there.
TEST_F(ConnectToDeviceTest, StartAndStopProgramsShowTheLoggersStateReadBack)
{
    TdmImages images(nullptr);
    TSimRig rig(FClock, 5, 1);
    rig.Device.BankLoaded = {true, true, false};
    rig.Device.ProgramsRunning = false;
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrmMain& window = *FWindow;
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(window.ExecuteAction(202));
    ASSERT_NE(window.ContentFrame, nullptr);
    ASSERT_EQ(window.ContentFrame->ContentId, 10);
    const auto text = [&](const char* name) {
        const auto* label = window.ContentFrame->findChild<QLabel*>(QLatin1String(name));
        return label && label->isVisible() ? label->text() : QStringLiteral("(not shown)");
    };
    struct TStep {
        const char* Name;
        int Tag;
        bool Running;
        const char* Bank; // banks 1 and 2
        const char* Said;
    };
    const TStep steps[] = {
        {"Start Programs", 225, true, "Running", "The device's programs are running."},
        {"Stop Programs", 226, false, "Idle", "The device's programs are stopped."},
        {"Start Programs again", 225, true, "Running", "The device's programs are running."},
        {"Stop Programs again", 226, false, "Idle", "The device's programs are stopped."},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(step.Tag)) << "enabled as the last state read says";
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.Device.ProgramsRunning, step.Running);
        EXPECT_EQ(text("lblBank1Status"), QLatin1String(step.Bank));
        EXPECT_EQ(text("lblBank2Status"), QLatin1String(step.Bank));
        EXPECT_EQ(text("lblBank3Status"), QStringLiteral("Blank"));
        EXPECT_FALSE(text("lblFirmware").isEmpty()) << "the figures stay";
        EXPECT_EQ(window.Status()->Message(), QLatin1String(step.Said));
        EXPECT_EQ(window.Action(225)->isEnabled(), !step.Running);
        EXPECT_EQ(window.Action(226)->isEnabled(), step.Running);
        EXPECT_TRUE(FPrompter.Messages().isEmpty());
        if (step.Tag == 226 && !qEnvironmentVariable("VANTELO_SCREENSHOTS").isEmpty())
            window.grab().save(qEnvironmentVariable("VANTELO_SCREENSHOTS") + QStringLiteral("/programs-after-stop.png"));
    }
}


// A manual range, or Unload All, over samples the store holds already with
// the same values brings nothing new: no "0 samples unloaded" success, but
// the box says the logger's samples were already stored and how to export
// them again, and the automatic export writes nothing. A sample of the range
// the logger now holds with another value (its clock was set back and it
// logged that instant again) is stored, counted and exported.
TEST_F(ConnectToDeviceTest, ARangeTheStoreHoldsAlreadyIsToldAsAlreadyStored)
{
    const struct {
        const char* Name;
        int Action;
    } cases[] = {{"a manual range", 132}, {"Unload All", 134}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartAfresh();
        TSimRig rig(FClock, 13, 1);
        ASSERT_NO_FATAL_FAILURE(ConnectWithSamples(rig, 20));
        TfrmMain& window = *FWindow;
        const QString exports = FDir.path() + QStringLiteral("/exports-") + QString::number(c.Action) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(exports));
        ExportCsvAutomaticallyTo(exports);
        const auto press = [&] {
            ReadyToUnload(c.Action);
            EXPECT_TRUE(window.ExecuteAction(c.Action));
            return FPrompter.Messages();
        };
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(131));
        const QStringList first = QDir(exports).entryList(QDir::Files);
        ASSERT_EQ(first.size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        // The period of the 20 samples, as the first unload told it.
        const QRegularExpressionMatch range = QRegularExpression(QStringLiteral("Samples range from (.+) to (.+)\\."))
                                                  .match(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(range.hasMatch()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));

        const QStringList again = press();
        ASSERT_EQ(again.size(), 1) << qPrintable(again.join(QLatin1Char('\n')));
        EXPECT_EQ(again.first(),
                  QStringLiteral("The logger gave 20 samples, from %1 to %2, and all of them were already stored with "
                                 "the same values: nothing new was unloaded, so the automatic export has none of them "
                                 "to write. To export them again, press Export, set Start and End to that period (or "
                                 "check Export All) and press Export.")
                      .arg(range.captured(1), range.captured(2)));
        EXPECT_EQ(QDir(exports).entryList(QDir::Files).size(), 1) << "nothing exported";
        EXPECT_EQ(window.Session().LastEnd().Outcome, TCommandOutcome::Done);

        // What the message says to do exports them again: Export, Export
        // All, Export, and the file chosen holds each of the 20 samples.
        {
            ASSERT_TRUE(window.ExecuteAction(123));
            auto* all = window.ContentFrame->findChild<QCheckBox*>(QStringLiteral("CheckBox_ExportAll"));
            auto* type = window.ContentFrame->findChild<QComboBox*>(QStringLiteral("cbxFileType"));
            auto* exportButton = window.ContentFrame->findChild<QPushButton*>(QStringLiteral("btnExport"));
            ASSERT_TRUE(all && type && exportButton);
            all->setChecked(true);
            type->setCurrentIndex(2); // Comma Separated Values
            const QString againFile =
                FDir.path() + QStringLiteral("/again-") + QString::number(c.Action) + QStringLiteral(".csv");
            FPrompter.Clear();
            FPrompter.QueueText(againFile);
            QTest::mouseClick(exportButton, Qt::LeftButton);
            const QStringList rows =
                QString::fromLatin1(ReadAll(againFile)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            EXPECT_EQ(rows.size(), 21) << "the heading and the 20 samples: "
                                       << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
            EXPECT_EQ(QDir(exports).entryList(QDir::Files).size(), 1) << "the automatic export's folder is left alone";

            // Or Start and End set to the period the message names.
            all->setChecked(false);
            auto* start = window.ContentFrame->findChild<QDateTimeEdit*>(QStringLiteral("dtpStart"));
            auto* end = window.ContentFrame->findChild<QDateTimeEdit*>(QStringLiteral("dtpEnd"));
            ASSERT_TRUE(start && end);
            // The message gives PC wall-clock times in the window's format
            // (as the fixture sets it), and the pickers hold wall-clock
            // fields: the user types the date and time read, shifted by no
            // zone, whatever zone the computer is in.
            const QRegularExpressionMatch told =
                QRegularExpression(QStringLiteral("from (\\S+) (\\S+) to (\\S+) (\\S+), and all")).match(again.first());
            ASSERT_TRUE(told.hasMatch()) << qPrintable(again.first());
            const auto typed = [&told](QDateTimeEdit* picker, int field) {
                const QDate date = QDate::fromString(told.captured(field), QStringLiteral("dd/MM/yyyy"));
                const QTime time = QTime::fromString(told.captured(field + 1), QStringLiteral("HH:mm"));
                EXPECT_TRUE(date.isValid() && time.isValid()) << qPrintable(told.captured(0));
                picker->setDateTime(QDateTime(date, time, picker->timeSpec()));
                EXPECT_EQ(picker->date(), date);
                EXPECT_EQ(picker->time(), time);
            };
            typed(start, 1);
            typed(end, 3);
            const QString period = FDir.path() + QStringLiteral("/period-") + QString::number(c.Action) + QStringLiteral(".csv");
            FPrompter.Clear();
            FPrompter.QueueText(period);
            QTest::mouseClick(exportButton, Qt::LeftButton);
            const QStringList periodRows =
                QString::fromLatin1(ReadAll(period)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            EXPECT_EQ(periodRows.size(), 21) << "the heading and the 20 samples: "
                                             << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        }

        rig.Device.Records[5].Value = 99;
        const QStringList changed = press();
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_TRUE(changed.first().startsWith(QStringLiteral("Unload successful (1 samples unloaded)")))
            << qPrintable(changed.join(QLatin1Char('\n')));
        QStringList files = QDir(exports).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 2) << qPrintable(changed.join(QLatin1Char('\n')));
        files.removeAll(first.first());
        ASSERT_EQ(files.size(), 1);
        const QStringList lines =
            QString::fromLatin1(ReadAll(exports + files.first())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << "the heading and the sample logged again";
        EXPECT_TRUE(lines[1].split(QLatin1Char(',')).contains(QStringLiteral("99"))) << qPrintable(lines.join(QLatin1Char('\n')));
        FWindow.reset();
    }
    ForgetExportSettings();
}

// A manual range, or Unload All, over samples the store holds already, when
// the automatic export that follows still has something to write: a camera
// picture taken since the last unload, or the samples of an export whose
// folder was gone. The box does not say the export has nothing to write,
// and the export then writes it.
TEST_F(ConnectToDeviceTest, ARangeTheStoreHoldsAlreadyWithAnExportStillOwedSaysSo)
{
    const struct {
        const char* Name;
        int Action;
        bool Picture; // else: the first export's folder was gone
    } cases[] = {{"a manual range, a picture since", 132, true},
                 {"Unload All, a picture since", 134, true},
                 {"a manual range, an export owed", 132, false},
                 {"Unload All, an export owed", 134, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartAfresh();
        TSimRig rig(FClock, 13, 1);
        ASSERT_NO_FATAL_FAILURE(ConnectWithSamples(rig, 20));
        TfrmMain& window = *FWindow;
        const QString exports = FDir.path() + QStringLiteral("/owed-exports-%1/").arg(++n);
        const QString pictures = FDir.path() + QStringLiteral("/owed-pictures-%1/").arg(n);
        ASSERT_TRUE(QDir().mkpath(pictures));
        if (c.Picture)
            ASSERT_TRUE(QDir().mkpath(exports));
        ExportCsvAutomaticallyTo(exports);
        WriteRegString(QStringLiteral("ImageFolder"), pictures);
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(131));
        ASSERT_EQ(QDir(exports).entryList(QDir::Files).size(), c.Picture ? 1 : 0)
            << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        if (c.Picture)
            rig.Device.Images = {{kJan1 + 25 * 60, QByteArray("\xFF\xD8picture\xFF\xD9")}};
        else
            ASSERT_TRUE(QDir().mkpath(exports));

        ReadyToUnload(c.Action);
        EXPECT_TRUE(window.ExecuteAction(c.Action));
        const QStringList said = FPrompter.Messages();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_TRUE(said.first().startsWith(QStringLiteral("The logger gave 20 samples, from ")))
            << qPrintable(said.join(QLatin1Char('\n')));
        EXPECT_FALSE(said.first().contains(QStringLiteral("has none of them to write")))
            << qPrintable(said.join(QLatin1Char('\n')));
        EXPECT_TRUE(said.first().contains(QStringLiteral("The automatic export that follows writes what is still owed")))
            << qPrintable(said.first());
        if (c.Picture) {
            EXPECT_EQ(QDir(pictures).entryList(QDir::Files).size(), 1) << qPrintable(said.join(QLatin1Char('\n')));
        } else {
            const QStringList files = QDir(exports).entryList(QDir::Files);
            ASSERT_EQ(files.size(), 1) << qPrintable(said.join(QLatin1Char('\n')));
            EXPECT_EQ(QString::fromLatin1(ReadAll(exports + files.first()))
                          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                          .size(),
                      21)
                << "the heading and the 20 samples owed";
        }
        FWindow.reset();
    }
    ForgetExportSettings();
    WriteRegString(QStringLiteral("ImageFolder"), QString());
}

namespace {

// The number an export's "also wrote" message gives; 0 when none is said.
int AlsoWroteCount(const QStringList& said)
{
    const QRegularExpression also(QStringLiteral("The export also wrote (\\d+) samples"));
    int count = 0;
    for (const QString& text : said)
        if (const QRegularExpressionMatch m = also.match(text); m.hasMatch())
            count += m.captured(1).toInt();
    return count;
}

} // namespace

// An export fails (its folder is gone) and its samples stay owed; the folder
// comes back, and the next Unload's export says how many of the samples it
// wrote this unload did not bring: as many as the file holds of them. Owed
// samples no longer stored (Clear Local Data in between) and the SMS records
// (a series without a column) are in no file and are not counted; with
// nothing to write no file is written and nothing is said of one.
TEST_F(ConnectToDeviceTest, AnExportAfterAFailedOneCountsWhatItsFileHolds)
{
    const struct {
        const char* Name;
        bool Cleared;   // the local data cleared after the failed export
        int LoggedSince;
        bool Sms;       // two SMS records in the first unload
        int Rows;       // the data rows the second export's file holds; -1: no file
        int Said;       // the number the "also wrote" message gives
    } cases[] = {
        {"local data cleared, two samples logged since", true, 2, false, 2, 0},
        {"local data cleared, nothing logged since", true, 0, false, -1, 0},
        {"SMS records in the first unload", false, 2, true, 8, 6},
        {"nothing cleared, no SMS records", false, 2, false, 8, 6},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartAfresh();
        TSimRig rig(FClock, 13, 1);
        rig.Device.RecordCapacity = 1000;
        AddSamples(rig, 6);
        if (c.Sms)
            for (int i = 0; i < 2; ++i) {
                TLoggedRecord sms;
                sms.DataId = 121;
                sms.Seconds = kJan1 + static_cast<quint32>(i) * 600 + 300;
                sms.Value = 1;
                rig.Device.Records.push_back(sms);
            }
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        TfrmMain& window = *FWindow;
        const QString exports = FDir.path() + QStringLiteral("/counted-exports-%1/").arg(++n);
        ExportCsvAutomaticallyTo(exports);
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(131));
        ASSERT_FALSE(QFileInfo::exists(exports));
        ASSERT_FALSE(ReadExportDue(*window.LoggerProfile).Empty()) << "the failed export's samples stay owed";

        ASSERT_TRUE(QDir().mkpath(exports));
        if (c.Cleared)
            ASSERT_TRUE(ClearAllLocalData(*window.LoggerProfile).Ok());
        for (int i = 0; i < c.LoggedSince; ++i) {
            TLoggedRecord record;
            record.DataId = 1;
            record.Seconds = kJan1 + static_cast<quint32>(6 + i) * 600;
            record.Value = static_cast<float>(6 + i);
            rig.Device.Records.push_back(record);
        }
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(131));
        const QStringList said = FPrompter.Messages();
        const std::map<QString, QStringList> files = CsvRows(exports);
        if (c.Rows < 0) {
            EXPECT_TRUE(files.empty()) << qPrintable(said.join(QLatin1Char('\n')));
        } else {
            ASSERT_EQ(files.size(), 1u) << qPrintable(said.join(QLatin1Char('\n')));
            EXPECT_EQ(files.begin()->second.size(), c.Rows) << qPrintable(files.begin()->second.join(QLatin1Char('\n')));
        }
        EXPECT_EQ(AlsoWroteCount(said), c.Said) << qPrintable(said.join(QLatin1Char('\n')));
        EXPECT_TRUE(ReadExportDue(*window.LoggerProfile).Empty());
        FWindow.reset();
    }
    ForgetExportSettings();
}

// An Unload broken off by a lost link stored what had arrived and left it
// owed. After Connect, an Unload gets those samples from the logger again,
// and its export writes them with the new ones: they are this unload's, and
// nothing is said of them. A manual range past them does not get them
// again: its export writes them too, and says that this window's unload
// that broke off stored them, not another window or run.
TEST_F(ConnectToDeviceTest, AnUnloadAfterOneCutByALostLinkBlamesNoOtherRun)
{
    const struct {
        const char* Name;
        int Action;
        int Rows;      // the data rows of the export file
        int AlsoWrote; // the number its "also wrote" gives
    } cases[] = {{"Unload again", 131, 300, 0}, {"a manual range past what arrived", 132, 250, 100}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartAfresh();
        TSimRig rig(FClock, 13, 1);
        ASSERT_NO_FATAL_FAILURE(ConnectWithSamples(rig, 300));
        TfrmMain& window = *FWindow;
        const QString exports = FDir.path() + QStringLiteral("/cut-exports-%1/").arg(++n);
        ASSERT_TRUE(QDir().mkpath(exports));
        ExportCsvAutomaticallyTo(exports);
        ASSERT_NO_FATAL_FAILURE(UnloadCutByALostLink(rig));
        EXPECT_TRUE(CsvRows(exports).empty());
        ASSERT_NO_FATAL_FAILURE(MendTheLinkAndDisconnect(rig));
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
        ReadyToUnload(c.Action, "150", "300");
        ASSERT_TRUE(window.ExecuteAction(c.Action));
        const QStringList said = FPrompter.Messages();
        const std::map<QString, QStringList> files = CsvRows(exports);
        ASSERT_EQ(files.size(), 1u) << qPrintable(said.join(QLatin1Char('\n')));
        EXPECT_EQ(files.begin()->second.size(), c.Rows);
        const QString all = said.join(QLatin1Char('\n'));
        EXPECT_FALSE(all.contains(QStringLiteral("another run of Vantelo"))) << qPrintable(all);
        EXPECT_EQ(AlsoWroteCount(said), c.AlsoWrote) << qPrintable(all);
        if (c.AlsoWrote > 0)
            EXPECT_TRUE(all.contains(QStringLiteral("The export also wrote %1 samples that this unload did not bring: "
                                                    "an earlier unload in this window stored them before it broke off")
                                         .arg(c.AlsoWrote)))
                << qPrintable(all);
        EXPECT_TRUE(ReadExportDue(*window.LoggerProfile).Empty());
        FWindow.reset();
    }
    ForgetExportSettings();
}

namespace {

// Rows of the CSV files in the folder, all told.
int CsvRowCount(const QString& folder)
{
    int rows = 0;
    for (const auto& [file, lines] : CsvRows(folder))
        rows += int(lines.size());
    return rows;
}

} // namespace

// An Unload of "Weir 3" cut by a lost link stored what had arrived and left
// it owed. The window then opens "Lake 2" on another logger and unloads it,
// and comes back: a manual range past what arrived writes those samples and
// tells them as the cut unload's, not another window's or run's.
TEST_F(ConnectToDeviceTest, AnUnloadCutOnOneProfileStaysTheWindowsAfterAnotherProfileUnloads)
{
    TSimRig weir(FClock, 13, 1);
    weir.Device.RecordCapacity = 1000;
    AddSamples(weir, 300);
    TSimRig lake(FClock, 13, 1);
    lake.Device.RecordCapacity = 1000;
    lake.Device.LoadMemory(1024 + 22, QByteArray("SIM0002").leftJustified(16, '\0'));
    AddSamples(lake, 10);
    const TLinkDescription lakeLink = lake.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreNamedProfile(FBase, QStringLiteral("Lake 2"), Tcp(lakeLink.Port)));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(weir));
    TfrmMain& window = *FWindow;
    const QString weirExports = FDir.path() + QStringLiteral("/weir-exports/");
    const QString lakeExports = FDir.path() + QStringLiteral("/lake-exports/");
    ASSERT_TRUE(QDir().mkpath(weirExports) && QDir().mkpath(lakeExports));
    ExportCsvAutomaticallyTo(weirExports);
    ASSERT_NO_FATAL_FAILURE(UnloadCutByALostLink(weir));
    ASSERT_NO_FATAL_FAILURE(MendTheLinkAndDisconnect(weir));

    // The window filed Weir 3 under its logger's serial number on Connect.
    const QString weirSerialNo = window.LoggerProfile->SerialNo;
    WriteRegString(QStringLiteral("ExportFolder"), lakeExports);
    FOpenProfile = QStringLiteral("Lake 2");
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(102)) << qPrintable(Told());
    ASSERT_EQ(window.LoggerProfile->Name, QStringLiteral("Lake 2"));
    ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(Told());
    ASSERT_TRUE(Connected()) << qPrintable(Told());
    ASSERT_TRUE(window.ExecuteAction(131)) << qPrintable(Told());
    EXPECT_EQ(CsvRowCount(lakeExports), 10) << qPrintable(Told());
    ASSERT_TRUE(window.ExecuteAction(112));

    WriteRegString(QStringLiteral("ExportFolder"), weirExports);
    FOpenProfile = QStringLiteral("Weir 3");
    FOpenSerialNo = weirSerialNo;
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(102)) << qPrintable(Told());
    ASSERT_EQ(window.LoggerProfile->Name, QStringLiteral("Weir 3")) << qPrintable(Told());
    ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(Told());
    ASSERT_TRUE(Connected()) << qPrintable(Told());
    ReadyToUnload(132, "150", "300");
    ASSERT_TRUE(window.ExecuteAction(132));
    const QStringList said = FPrompter.Messages();
    const QString all = said.join(QLatin1Char('\n'));
    EXPECT_EQ(CsvRowCount(weirExports), 250) << qPrintable(all);
    EXPECT_FALSE(all.contains(QStringLiteral("another run of Vantelo"))) << qPrintable(all);
    EXPECT_EQ(AlsoWroteCount(said), 100) << qPrintable(all);
    EXPECT_TRUE(all.contains(QStringLiteral("The export also wrote 100 samples that this unload did not bring: "
                                            "an earlier unload in this window stored them before it broke off")))
        << qPrintable(all);
    EXPECT_TRUE(ReadExportDue(*window.LoggerProfile).Empty());
    ForgetExportSettings();
}

// What an Unload cut by a lost link stored is exported meanwhile by another
// run on the profile; the window unloads again. When that other run later
// leaves the same instants owed once more (it stored them again), the
// window's next export writes them and tells them as another run's: the
// window no longer counts them as its cut unload's.
TEST_F(ConnectToDeviceTest, SamplesACutUnloadStoredThatAnotherRunExportedAreNoLongerTheWindows)
{
    TSimRig rig(FClock, 13, 1);
    ASSERT_NO_FATAL_FAILURE(ConnectWithSamples(rig, 300));
    TfrmMain& window = *FWindow;
    const QString exports = FDir.path() + QStringLiteral("/meanwhile-exports/");
    ASSERT_TRUE(QDir().mkpath(exports));
    ExportCsvAutomaticallyTo(exports);
    ASSERT_NO_FATAL_FAILURE(UnloadCutByALostLink(rig));
    const TOwedInstants cut = ReadExportDue(*window.LoggerProfile).Instants;
    ASSERT_FALSE(cut.empty()) << qPrintable(Told());
    ASSERT_NO_FATAL_FAILURE(MendTheLinkAndDisconnect(rig));

    // Another run on the profile exports them.
    {
        TUnloadFlow flow(*window.LoggerProfile, {true, 0, QTimeZone("Europe/Berlin"), [] { return qint64(0); }});
        ASSERT_TRUE(flow.Export().Ok);
    }
    ASSERT_EQ(CsvRowCount(exports), 100);
    ASSERT_TRUE(ReadExportDue(*window.LoggerProfile).Empty());

    ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(Told());
    ASSERT_TRUE(Connected()) << qPrintable(Told());
    FPrompter.Clear();
    ASSERT_TRUE(window.ExecuteAction(131)) << qPrintable(Told());
    ASSERT_EQ(CsvRowCount(exports), 300) << qPrintable(Told());

    // The other run stored them again and has not exported them.
    TExportDue due = ReadExportDue(*window.LoggerProfile);
    AddInstants(due.Instants, cut);
    ASSERT_TRUE(WriteExportDue(*window.LoggerProfile, due));
    ReadyToUnload(132, "150", "300");
    ASSERT_TRUE(window.ExecuteAction(132));
    const QStringList said = FPrompter.Messages();
    const QString all = said.join(QLatin1Char('\n'));
    EXPECT_EQ(CsvRowCount(exports), 400) << qPrintable(all);
    EXPECT_FALSE(all.contains(QStringLiteral("an earlier unload in this window"))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QStringLiteral("The export also wrote 100 samples that this unload did not bring: "
                                            "another run of Vantelo on this profile")))
        << qPrintable(all);
    ForgetExportSettings();
}

// An Unload cut by a lost link stored samples and left them owed; Clear
// Local Data, through the window, then takes them out of the store. Another
// run on the profile stores those instants again and leaves them owed: when
// the window's next export writes them, they are told as another run's, not
// as stored by the window's unload that broke off (its samples were cleared).
TEST_F(ConnectToDeviceTest, AfterClearLocalDataACutUnloadsSamplesAreNoLongerTheWindows)
{
    TSimRig rig(FClock, 13, 1);
    ASSERT_NO_FATAL_FAILURE(ConnectWithSamples(rig, 300));
    TfrmMain& window = *FWindow;
    const QString exports = FDir.path() + QStringLiteral("/cleared-exports/");
    ASSERT_TRUE(QDir().mkpath(exports));
    ExportCsvAutomaticallyTo(exports);
    ASSERT_NO_FATAL_FAILURE(UnloadCutByALostLink(rig));
    const TOwedInstants cut = ReadExportDue(*window.LoggerProfile).Instants;
    ASSERT_FALSE(cut.empty()) << qPrintable(Told());
    ASSERT_NO_FATAL_FAILURE(MendTheLinkAndDisconnect(rig));
    // What the cut unload stored, as the other run will store it again.
    std::vector<TSample> again;
    {
        const TSampleStore store(*window.LoggerProfile);
        for (const auto& [id, times] : cut) {
            if (id == 127)
                continue;
            for (const TSampleRecord& r :
                 store.ReadSampleRange(id, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()).Records)
                again.push_back({id, r.Time, r.Value});
        }
    }
    ASSERT_EQ(again.size(), 100u);

    // Clear Local Data, all of it, as the user does it in the window.
    bool cleared = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QStringLiteral("frmClearLocalData"))
            return;
        dialog->findChild<QCheckBox*>(QStringLiteral("cbxClearAllData"))->click();
        FPrompter.QueueResult(TModalResult::Yes);
        dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        cleared = !dialog->isVisible();
        if (dialog->isVisible())
            qobject_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(window.ExecuteAction(124)) << qPrintable(Told());
    ASSERT_TRUE(cleared) << qPrintable(Told());
    {
        const TSampleStore store(*window.LoggerProfile);
        ASSERT_TRUE(store.ReadSampleRange(1, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())
                        .Records.empty());
    }

    // Another run stores them again; they stay owed.
    {
        const TSampleStore store(*window.LoggerProfile);
        TScriptedPrompter otherPrompter;
        ASSERT_TRUE(store.SaveSamples(again, {}, otherPrompter).Ok());
        TExportDue due = ReadExportDue(*window.LoggerProfile);
        AddInstants(due.Instants, cut);
        ASSERT_TRUE(WriteExportDue(*window.LoggerProfile, due));
    }

    ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(Told());
    ASSERT_TRUE(Connected()) << qPrintable(Told());
    ReadyToUnload(132, "150", "300");
    ASSERT_TRUE(window.ExecuteAction(132));
    const QStringList said = FPrompter.Messages();
    const QString all = said.join(QLatin1Char('\n'));
    EXPECT_EQ(CsvRowCount(exports), 250) << qPrintable(all);
    EXPECT_FALSE(all.contains(QStringLiteral("an earlier unload in this window"))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QStringLiteral("The export also wrote 100 samples that this unload did not bring: "
                                            "another run of Vantelo on this profile")))
        << qPrintable(all);
    EXPECT_TRUE(ReadExportDue(*window.LoggerProfile).Empty());
    ForgetExportSettings();
}

// A manual range or Unload All over samples the store holds already, with
// the automatic export off: the box names no automatic export, and when the
// unload stored a new camera picture it says so, never that nothing new was
// unloaded.
TEST_F(ConnectToDeviceTest, ARangeTheStoreHoldsAlreadyWithTheExportOffTellsWhatItStored)
{
    const struct {
        const char* Name;
        int Action;
        bool Picture;
    } cases[] = {{"a manual range, a picture since", 132, true},
                 {"Unload All, a picture since", 134, true},
                 {"a manual range, nothing new", 132, false},
                 {"Unload All, nothing new", 134, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartAfresh();
        TSimRig rig(FClock, 13, 1);
        ASSERT_NO_FATAL_FAILURE(ConnectWithSamples(rig, 20));
        TfrmMain& window = *FWindow;
        Globals().AutoExport = false;
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(131));
        const TSampleStore store(*window.LoggerProfile);
        if (c.Picture)
            rig.Device.Images = {{kJan1 + 25 * 60, QByteArray("\xFF\xD8picture\xFF\xD9")}};
        ReadyToUnload(c.Action);
        EXPECT_TRUE(window.ExecuteAction(c.Action));
        const QStringList said = FPrompter.Messages();
        ASSERT_EQ(said.size(), 1) << qPrintable(said.join(QLatin1Char('\n')));
        const QString text = said.first();
        EXPECT_TRUE(text.startsWith(QStringLiteral("The logger gave 20 samples, from "))) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("automatic export"))) << qPrintable(text);
        const int pictures = int(store.ReadImages(StoreTime::MonthKey(StoreTime::FromDateTime(
                                                      QDateTime(QDate(2026, 1, 1), QTime(0, 25), Qt::UTC))))
                                     .Records.size());
        EXPECT_EQ(pictures, c.Picture ? 1 : 0);
        EXPECT_EQ(text.contains(QStringLiteral("nothing new")), !c.Picture) << qPrintable(text);
        EXPECT_EQ(text.contains(QStringLiteral("The unload stored 1 new camera picture, taken at 01/01/2026 00:25.")),
                  c.Picture)
            << qPrintable(text);
        FWindow.reset();
    }
}

// The recent-profiles list is one setting that every window (and every
// process) of the program writes. A window open since before another one
// noted "Weir 3" (its own copy of the list does not hold it) notes the
// profile it opens: the other window's entry stays in the list, as the other
// window's change of a profile's key stays in its file.
TEST_F(ConnectToDeviceTest, AProfileAnotherWindowNotedStaysInTheRecentList)
{
    WriteRegString(QStringLiteral("BaseFolder"), FBase);
    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("River\r\n"));
    TProfileSession before; // a window open since before
    before.LoadRecentProfiles();
    TProfileSession other;
    other.LoadRecentProfiles();
    other.Profile = std::make_unique<TLoggerProfile>(FBase);
    other.Profile->Name = QStringLiteral("Weir 3");
    other.NoteRecentProfile(true);
    ASSERT_EQ(SplitRecentProfiles(ReadRegString(QStringLiteral("RecentProfiles"), {})),
              (QStringList{QStringLiteral("Weir 3"), QStringLiteral("River")}));

    before.Profile = std::make_unique<TLoggerProfile>(FBase);
    before.Profile->Name = QStringLiteral("Site D");
    before.NoteRecentProfile(true);
    EXPECT_EQ(SplitRecentProfiles(ReadRegString(QStringLiteral("RecentProfiles"), {})),
              (QStringList{QStringLiteral("Site D"), QStringLiteral("Weir 3"), QStringLiteral("River")}));
}

// The same when a window forgets an entry (its profile was deleted or
// renamed there): only that entry goes from the list as stored; the entry
// another window noted since stays.
TEST_F(ConnectToDeviceTest, ForgettingAnEntryKeepsTheOneAnotherWindowNoted)
{
    WriteRegString(QStringLiteral("BaseFolder"), FBase);
    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("River\r\nAlpha\r\n"));
    TProfileSession before;
    before.LoadRecentProfiles();
    TProfileSession other;
    other.LoadRecentProfiles();
    other.Profile = std::make_unique<TLoggerProfile>(FBase);
    other.Profile->Name = QStringLiteral("Weir 3");
    other.NoteRecentProfile(true);

    EXPECT_TRUE(before.ForgetRecentProfiles([](const QString& entry) { return entry == QLatin1String("Alpha"); }));
    const QStringList expected{QStringLiteral("Weir 3"), QStringLiteral("River")};
    EXPECT_EQ(SplitRecentProfiles(ReadRegString(QStringLiteral("RecentProfiles"), {})), expected);
    EXPECT_EQ(before.RecentProfiles, expected) << "the window shows what is stored";
}

} // namespace connect_to_device_test
