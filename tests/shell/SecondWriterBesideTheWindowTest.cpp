// ctest-label: regional
// ctest-regional-skip: OpeningAProfileOpenElsewhereSaysSo
// ctest-regional-skip: EveryWayAProfileBecomesOpenIsMarked
// ctest-regional-skip: AWaitForTheProfileFolderIsShownWithAbortAtHand
// ctest-regional-skip: ARenameWhileAnotherProcessHasTheProfileOpenIsRefused
// ctest-regional-skip: AProfileOpenHereIsNotDeletedAfterTheWindowThatMarkedItClosed
// ctest-regional-skip: UnattendedRunBesideAHolderTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTableWidget>
#include <QDir>
#include <QLabel>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ExportFolderReading.h"
#include "Globals.h"
#include "HeldElsewhere.h"
#include "PmWire.h"
#include "ProfileOpenMark.h"
#include "Registry.h"
#include "ShellWindowTest.h"
#include "TLoggerProfile.h"
#include "TMainStatusBar.h"
#include "TProfileLock.h"
#include "TProfileSession.h"
#include "TProfileWriteLock.h"
#include "TSampleStore.h"
#include "TSimRig.h"
#include "TUnattendedRun.h"
#include "TestHome.h"
#include "TestSupport.h"
#include "TIniFile.h"
#include "TfrmMain.h"
#include "TfrmProfileList.h"
#include "WaitDialogInput.h"
#include "WeirProfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// A window and a second writer on one profile: a scheduled run of the
// program (a real second process) unloading the same logger before, after
// or while the window does, a run or another window that has the profile
// open when the window opens it, and another process holding the profile
// folder while the window or a run wants to save into it. What is right
// comes from the simulated logger, the store's own reader and the test's
// own reader of the export files.
namespace second_writer_beside_the_window_test {

namespace {

// Restores the wait bound a test shortened.
struct TWaitScope {
    explicit TWaitScope(std::chrono::milliseconds wait) { TProfileWriteLock::SetWait(wait); }
    ~TWaitScope() { TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait); }
};

// The number N of every "Unload successful (N samples unloaded)" in text,
// in order; an automatic unload that brought nothing new to the store says
// "No new samples since the last unload." instead, counted as 0.
std::vector<int> UnloadCounts(const QString& text)
{
    std::vector<int> counts;
    const QRegularExpression told(
        QStringLiteral("Unload successful \\((\\d+) samples unloaded\\)|No new samples since the last unload\\."));
    for (auto it = told.globalMatch(text); it.hasNext();)
        counts.push_back(it.next().captured(1).toInt());
    return counts;
}

class SecondWriterBesideTheWindowTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        FExports = FBase + QStringLiteral("Exports/");
        QDir().mkpath(FExports);
        Globals().AutoExport = true;
        WriteRegString(QStringLiteral("ExportFolder"), FExports);
        WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
        WriteRegInt(QStringLiteral("ExportFileName"), 0);
    }

    // The scheduled run's settings, in its own store below the test's
    // folder: the same data and export folders as the window's.
    void PrepareScheduledRun()
    {
        const QString store = FDir.filePath(QStringLiteral("config/Torvesk Solutions/Vantelo3.conf"));
        QDir().mkpath(QFileInfo(store).path());
        const QString previous = CurrentAppKeyFile();
        SetAppKeyFile(store);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        WriteRegBool(QStringLiteral("AutoLoadProfile"), true);
        WriteRegBool(QStringLiteral("AutoConnect"), true);
        WriteRegBool(QStringLiteral("AutoUnload"), true);
        WriteRegBool(QStringLiteral("AutoExport"), true);
        WriteRegBool(QStringLiteral("ShowWebsite"), false);
        WriteRegBool(QStringLiteral("WriteCSV"), false);
        WriteRegString(QStringLiteral("ExportFolder"), FExports);
        WriteRegInt(QStringLiteral("ExportType"), 2);
        WriteRegInt(QStringLiteral("ExportFileName"), 0);
        WriteRegInt(QStringLiteral("NewInstall"), 0);
        WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n"));
        SetAppKeyFile(previous);
    }

    void StartScheduledRun(QProcess& program)
    {
        QProcessEnvironment env = IsolatedEnvironment(FDir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setProgram(QStringLiteral(VANTELO3_PROGRAM));
        program.setArguments({QStringLiteral("Weir 3")});
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start();
        ASSERT_TRUE(program.waitForStarted()) << qPrintable(program.errorString());
    }

    // Serves the logger (this process's event loop answers it) until the
    // run ends or until, when given, until() holds. A generous bound only
    // so that a hanging run fails the test; nothing is measured.
    void Serve(QProcess& program, const std::function<bool()>& until = {})
    {
        QElapsedTimer guard;
        guard.start();
        while (program.state() != QProcess::NotRunning && !(until && until()) && guard.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            (void)program.waitForFinished(5);
        }
    }

    // The run's exit code once it ended by itself (-1 otherwise).
    int Finish(QProcess& program)
    {
        Serve(program);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
            return -1;
        }
        FRunOutput = program.readAll();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    [[nodiscard]] QString RunLog() const
    {
        QString text;
        for (const QString& folder : {FBase, FBase + QStringLiteral("Logs/")})
            for (const QString& name : QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files))
                text += QString::fromLatin1(ReadAll(folder + name));
        return text;
    }

    // The values of data id 1 the profile's store holds, by the store's own
    // reader, with the number of records read.
    [[nodiscard]] std::vector<double> Stored() const
    {
        TLoggerProfile profile(FBase);
        profile.Name = QStringLiteral("Weir 3");
        profile.SerialNo = QStringLiteral("SIM0001");
        const TStoreFile::TSamples read = TSampleStore(profile).ReadSampleRange(
            1, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        std::vector<double> values;
        for (const TSampleRecord& r : read.Records)
            values.push_back(r.Value);
        std::sort(values.begin(), values.end());
        return values;
    }

    void ShowsTheWaitWithAbortAtHand(bool earlierWindowClosed, bool silentHolder);

    QString FExports;
    QByteArray FRunOutput;
};

} // namespace

// The window connected, then a scheduled run of the same profile, then the
// window's Unload; the window unloading before a run; and the two at once
// (the window's Unload pressed once the run is taking records from the
// logger, so both start from the same stored pointers, and a run started
// once the window is taking records). Every sample the
// logger served is in the store once and in the export files once, and the
// messages of the two count each sample once: the window's only what it
// brought.
TEST_F(SecondWriterBesideTheWindowTest, EverySampleOnceInTheStoreAndTheExportsWhoeverUnloadsIt)
{
    enum class TOrder { RunThenWindow, WindowThenRun, Overlapping, RunDuringWindow };
    struct TCase {
        const char* Name;
        TOrder Order;
    };
    const TCase cases[] = {
        {"a scheduled run, then the window's Unload", TOrder::RunThenWindow},
        {"the window's Unload, then a scheduled run", TOrder::WindowThenRun},
        {"the window's Unload while a scheduled run unloads", TOrder::Overlapping},
        {"a scheduled run started while the window unloads", TOrder::RunDuringWindow},
    };
    constexpr int kFirst = 300; // held by the logger at the first unload
    constexpr int kMore = 20;   // logged after it
    const QString root = FBase;
    int served = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FWindow.reset();
        FBase = root + QString::fromLatin1(c.Name).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char('\''))
                + QLatin1Char('/');
        QDir().mkpath(FBase);
        Globals().BaseFolder = FBase;
        Globals().LogsFolder = FBase + QStringLiteral("Logs/");
        FExports = FBase + QStringLiteral("Exports/");
        QDir().mkpath(FExports);
        WriteRegString(QStringLiteral("ExportFolder"), FExports);
        TSimRig rig(FClock, 13, 1);
        HoldSamples(rig.Device, kFirst);
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        PrepareScheduledRun();
        FPrompter.Clear();
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(Told());
        ASSERT_TRUE(Connected()) << qPrintable(Told());

        QProcess program;
        int code = -1;
        QString windowSaid;
        const auto windowUnloads = [&] {
            FPrompter.Clear();
            ASSERT_TRUE(FWindow->ExecuteAction(131));
            windowSaid += Told();
        };
        switch (c.Order) {
        case TOrder::RunThenWindow:
            ASSERT_NO_FATAL_FAILURE(StartScheduledRun(program));
            code = Finish(program);
            for (int i = 0; i < kMore; ++i) {
                TLoggedRecord record = rig.Device.Records.back();
                record.Seconds += 600;
                record.Value += 1;
                rig.Device.Records.push_back(record);
            }
            ASSERT_NO_FATAL_FAILURE(windowUnloads());
            EXPECT_EQ(UnloadCounts(windowSaid), std::vector<int>{kMore}) << "the window counts what it brought\n"
                                                                         << qPrintable(windowSaid);
            break;
        case TOrder::WindowThenRun:
            ASSERT_NO_FATAL_FAILURE(windowUnloads());
            for (int i = 0; i < kMore; ++i) {
                TLoggedRecord record = rig.Device.Records.back();
                record.Seconds += 600;
                record.Value += 1;
                rig.Device.Records.push_back(record);
            }
            ASSERT_NO_FATAL_FAILURE(StartScheduledRun(program));
            code = Finish(program);
            EXPECT_EQ(UnloadCounts(windowSaid), std::vector<int>{kFirst}) << qPrintable(windowSaid);
            break;
        case TOrder::Overlapping: {
            const size_t before = rig.Logger.RequestLog.size();
            ASSERT_NO_FATAL_FAILURE(StartScheduledRun(program));
            // The run is taking records: it read its pointers already.
            Serve(program, [&] {
                for (size_t i = before; i < rig.Logger.RequestLog.size(); ++i)
                    if (rig.Logger.RequestLog[i].Function == PmWire::kFuncUnload)
                        return true;
                return false;
            });
            ASSERT_EQ(program.state(), QProcess::Running) << "the run ended before the window's Unload";
            ASSERT_NO_FATAL_FAILURE(windowUnloads());
            code = Finish(program);
            break;
        }
        case TOrder::RunDuringWindow: {
            // The run starts once the window is taking records from the
            // logger: it read its pointers already.
            const size_t before = rig.Logger.RequestLog.size();
            bool started = false;
            QTimer watch;
            watch.setInterval(5);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                for (size_t i = before; !started && i < rig.Logger.RequestLog.size(); ++i)
                    if (rig.Logger.RequestLog[i].Function == PmWire::kFuncUnload) {
                        started = true;
                        StartScheduledRun(program);
                    }
            });
            watch.start();
            ASSERT_NO_FATAL_FAILURE(windowUnloads());
            watch.stop();
            ASSERT_TRUE(started) << "the window asked the logger for no records\n" << qPrintable(windowSaid);
            code = Finish(program);
            break;
        }
        }
        const QString log = RunLog();
        EXPECT_EQ(code, 0) << FRunOutput.constData() << qPrintable(log);
        const bool oneRound = c.Order == TOrder::Overlapping || c.Order == TOrder::RunDuringWindow;
        const int total = oneRound ? kFirst : kFirst + kMore;
        served += total;

        // Each sample once in the store and once in the export files.
        std::vector<double> expected;
        for (const TLoggedRecord& record : rig.Device.Records)
            expected.push_back(record.Value);
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(int(expected.size()), total);
        EXPECT_EQ(Stored(), expected);
        EXPECT_EQ(ReadExports(FExports), expected)
            << qPrintable(QDir(FExports).entryList(QDir::Files).join(QLatin1Char('\n')));
        // The two messages count each sample once between them.
        std::vector<int> counts = UnloadCounts(windowSaid);
        const std::vector<int> runCounts = UnloadCounts(log);
        counts.insert(counts.end(), runCounts.begin(), runCounts.end());
        EXPECT_EQ(counts.size(), 2u) << qPrintable(windowSaid) << "\n" << qPrintable(log);
        int sum = 0;
        for (const int n : counts)
            sum += n;
        EXPECT_EQ(sum, total) << "window: " << qPrintable(windowSaid) << "\nrun: " << qPrintable(log);
        FWindow.reset();
        if (HasFatalFailure())
            return;
    }
    std::printf("[ property ] %zu orders of a window and a scheduled run on one profile, %d samples served, each "
                "once in the store, once in the export files and once in the messages\n",
                std::size(cases), served);
}

namespace {

// A user who reads the window's boxes as the scripted prompter answers them;
// when the box that tells what an unload brought is shown, OnUnloaded runs
// first (once), while the window's command waits for the box.
class TOnUnloadedPrompter final : public TPrompter {
public:
    explicit TOnUnloadedPrompter(TScriptedPrompter& inner) : FInner(inner) {}
    std::function<void()> OnUnloaded;
    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext) override
    {
        if (OnUnloaded && text.startsWith(QStringLiteral("Unload successful")))
            std::exchange(OnUnloaded, {})();
        return FInner.ShowMessageBox(text, type, buttons, helpContext);
    }
    std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& value,
                                    bool password) override
    {
        return FInner.InputBox(caption, prompt, value, password);
    }
    QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) override
    {
        return FInner.OpenFileName(caption, folder, filter);
    }
    QString SaveFileName(const QString& caption, const QString& folder, const QString& filter) override
    {
        return FInner.SaveFileName(caption, folder, filter);
    }
    QString ExistingDirectory(const QString& caption, const QString& folder) override
    {
        return FInner.ExistingDirectory(caption, folder);
    }

private:
    TScriptedPrompter& FInner;
};

} // namespace

// The window's Unload has stored its samples and noted them owed when a
// scheduled run of the same profile comes (while the window tells what it
// unloaded): the run finds nothing new and exports what the window's unload
// owes. The window's own export then has nothing to write: it says that its
// samples were exported by another run, and names the file the run wrote,
// instead of saying nothing of the export.
TEST_F(SecondWriterBesideTheWindowTest, AWindowWhoseSamplesARunExportedSaysWhereTheyWent)
{
    constexpr int kFirst = 300;
    TSimRig rig(FClock, 13, 1);
    HoldSamples(rig.Device, kFirst);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    PrepareScheduledRun();
    TOnUnloadedPrompter user(FPrompter);
    QProcess program;
    int code = -1;
    bool ran = false;
    user.OnUnloaded = [&] {
        ran = true;
        StartScheduledRun(program);
        code = Finish(program);
    };
    FWindow = std::make_unique<TfrmMain>(Services(user));
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(Told());
    ASSERT_TRUE(Connected()) << qPrintable(Told());
    FPrompter.Clear();

    ASSERT_TRUE(FWindow->ExecuteAction(131));
    ASSERT_TRUE(ran) << qPrintable(Told());
    const QString log = RunLog();
    EXPECT_EQ(code, 0) << FRunOutput.constData() << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("No new samples since the last unload."))) << qPrintable(log);
    const QStringList files = QDir(FExports).entryList({QStringLiteral("*.csv")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << qPrintable(files.join(QLatin1Char('\n')));
    const QString file = QDir::toNativeSeparators(FExports + files.first());
    EXPECT_TRUE(log.contains(QStringLiteral("Sample Export Complete: ") + file)) << qPrintable(log);
    // The run says whose samples its export wrote.
    EXPECT_TRUE(log.contains(QStringLiteral("The export also wrote %1 samples that this unload did not bring: another "
                                            "run of Vantelo on this profile (another window, or a scheduled run) "
                                            "stored them")
                                 .arg(kFirst)))
        << qPrintable(log);

    const QString said = Told();
    EXPECT_TRUE(said.contains(QStringLiteral("Unload successful (%1 samples unloaded)").arg(kFirst))) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("%1 of the samples this unload stored were exported meanwhile by another "
                                             "run of Vantelo on this profile (another window, or a scheduled run). "
                                             "They are in:\r\n%2")
                                  .arg(kFirst)
                                  .arg(file)))
        << qPrintable(said);
    EXPECT_FALSE(said.contains(QStringLiteral("Sample Export Complete"))) << qPrintable(said);
    std::vector<double> expected;
    for (const TLoggedRecord& record : rig.Device.Records)
        expected.push_back(record.Value);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ReadExports(FExports), expected);
}

// A window that opens a profile an unattended run or another window has
// open says so, naming the process; nothing else has it open: nothing said.
TEST_F(SecondWriterBesideTheWindowTest, OpeningAProfileOpenElsewhereSaysSo)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    const QString locks = FBase + QStringLiteral("Temp/");

    // Nobody else: the window opens without a word of it.
    FWindow = std::make_unique<TfrmMain>(Services());
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    EXPECT_FALSE(Told().contains(QStringLiteral("is open in"))) << qPrintable(Told());

    // Another window (of this process) has it open.
    TScriptedPrompter second;
    {
        TfrmMain other(Services(second));
        ASSERT_TRUE(other.ExecuteAction(102));
        const QString told = second.Messages().join(QLatin1Char('|'));
        EXPECT_TRUE(told.contains(QStringLiteral("The profile \"Weir 3\" is open in another window of the program "
                                                 "(process %1)")
                                      .arg(getpid())))
            << qPrintable(told);
    }
    FWindow.reset();

    // An unattended run of another process has it open.
    THeldElsewhere run([&] {
        static TProfileLock lock(locks);
        return lock.Lock({QStringLiteral("Weir 3")});
    });
    ASSERT_TRUE(run.Taken);
    FPrompter.Clear();
    FWindow = std::make_unique<TfrmMain>(Services());
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    EXPECT_TRUE(Told().contains(QStringLiteral("The profile \"Weir 3\" is open in an unattended run of the program "
                                               "(process %1)")
                                    .arg(run.Pid())))
        << qPrintable(Told());
    EXPECT_TRUE(QFileInfo::exists(TProfileLock::LockFilePath(locks, QStringLiteral("Weir 3"))))
        << "the run's lock is only looked at";
}

// Every way a profile becomes open in a window marks it, and a second
// window that opens it, any way, is told, naming the first: File > Open
// (through the chooser), a recent entry, the start-up open, and a profile
// made through the connection dialog (Quick Connect under a new name), in
// both orders; an unattended run started beside the window says so in its
// log, and a window opened beside a run says so. The other window's File >
// Edit rename and the chooser's Delete are then refused naming who has it
// open, with the folders and the list as they were; its Connect goes on, and
// the first window's Connect afterwards files the logger under the one
// profile the list holds (no second profile of it).
TEST_F(SecondWriterBesideTheWindowTest, EveryWayAProfileBecomesOpenIsMarkedAndTheOtherWindowTold)
{
    enum class TWay { Open, Recent, StartUp, MadeByConnect, Run };
    const auto wayName = [](TWay way) {
        switch (way) {
        case TWay::Open: return "File > Open";
        case TWay::Recent: return "a recent entry";
        case TWay::StartUp: return "the start-up open";
        case TWay::MadeByConnect: return "made through Quick Connect";
        case TWay::Run: return "an unattended run";
        }
        return "";
    };
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    const int port = link.Port;
    const QString locks = FBase + QStringLiteral("Temp/");
    const QString list = FBase + QStringLiteral("ProfileList.ini");

    // The chooser, as the window shows it: act on the row of "Weir 3", then
    // close it (OK: open the row; else Cancel).
    const auto inTheChooser = [](const std::function<bool(TfrmProfileList&, int row)>& act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<TfrmProfileList*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the chooser is not on show";
                if (QApplication::activeModalWidget())
                    QApplication::activeModalWidget()->close();
                return;
            }
            const auto* grid = dialog->findChild<QTableWidget*>();
            int row = -1;
            for (int r = 0; grid && r < grid->rowCount(); ++r)
                if (grid->item(r, 0) && grid->item(r, 0)->text() == QLatin1String("Weir 3"))
                    row = r;
            if (row < 0) {
                // Closed all the same: a failing case does not hang the test.
                ADD_FAILURE() << "no row of Weir 3";
                dialog->reject();
                return;
            }
            dialog->grdProfilesSelectCell(row);
            if (act(*dialog, row))
                dialog->btnOKClick();
            else
                dialog->reject();
        });
    };
    const auto services = [&](TScriptedPrompter& prompter) {
        TMainServices s = Services(prompter);
        s.ChooseProfile = nullptr; // the chooser itself
        s.EditConnection = [port](TLoggerProfile& profile, bool editMode) -> std::optional<bool> {
            if (editMode) {
                profile.Name = QStringLiteral("RENAMED");
            } else {
                profile.Name = QStringLiteral("Weir 3");
                profile.Connection = Tcp(port);
            }
            return false;
        };
        return s;
    };
    // Opens "Weir 3" in window the way given.
    const auto openIn = [&](TfrmMain& window, TWay way) {
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        WriteRegBool(QStringLiteral("AutoLoadProfile"), way == TWay::StartUp);
        WriteRegBool(QStringLiteral("AutoConnect"), false);
        WriteRegBool(QStringLiteral("ShowWebsite"), false);
        WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n"));
        switch (way) {
        case TWay::Open:
            inTheChooser([](TfrmProfileList&, int) { return true; });
            EXPECT_TRUE(window.ExecuteAction(102));
            break;
        case TWay::Recent:
        case TWay::StartUp:
            ASSERT_TRUE(window.FormCreate());
            window.FormShow();
            if (way == TWay::Recent) {
                ASSERT_FALSE(window.RecentProfiles().isEmpty());
                window.ribAppMenuExtraPaneItemClick(0);
            }
            break;
        case TWay::MadeByConnect:
            EXPECT_TRUE(window.ExecuteAction(113));
            EXPECT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
            break;
        case TWay::Run:
            break;
        }
        ASSERT_NE(window.LoggerProfile, nullptr);
        EXPECT_EQ(window.LoggerProfile->Name, QStringLiteral("Weir 3"));
        EXPECT_TRUE(window.ProfileOpen);
    };
    const QString otherWindow =
        QStringLiteral("is open in another window of the program (process %1)").arg(getpid());

    struct TCase {
        TWay First;
        TWay Second;
    };
    std::vector<TCase> cases;
    for (const TWay first : {TWay::Open, TWay::Recent, TWay::StartUp, TWay::MadeByConnect})
        for (const TWay second : {TWay::Open, TWay::Recent, TWay::StartUp, TWay::Run})
            cases.push_back({first, second});
    for (const TWay second : {TWay::Open, TWay::Recent, TWay::StartUp})
        cases.push_back({TWay::Run, second});
    int told = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("first ") + wayName(c.First) + ", then " + wayName(c.Second));
        FWindow.reset();
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        Globals().BaseFolder = FBase;
        Globals().TempFolder.clear();
        if (c.First != TWay::MadeByConnect)
            ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(port)));

        // The first: a window, or a run of another process holding the profile.
        TScriptedPrompter firstSaid;
        std::unique_ptr<TfrmMain> first;
        std::unique_ptr<THeldElsewhere> run;
        if (c.First == TWay::Run) {
            run = std::make_unique<THeldElsewhere>([&] {
                static std::unique_ptr<TProfileLock> lock;
                lock = std::make_unique<TProfileLock>(locks);
                return lock->Lock({QStringLiteral("Weir 3")});
            });
            ASSERT_TRUE(run->Taken);
        } else {
            first = std::make_unique<TfrmMain>(services(firstSaid));
            ASSERT_NO_FATAL_FAILURE(openIn(*first, c.First));
            EXPECT_FALSE(firstSaid.Messages().join(u'|').contains(QStringLiteral("is open in")))
                << qPrintable(firstSaid.Messages().join(u'|'));
            // A window connected by Quick Connect lets the logger go for the other.
            if (first->LoggerComms && first->LoggerComms->Connected())
                ASSERT_TRUE(first->ExecuteAction(112));
        }
        const QString who = c.First == TWay::Run
                                ? QStringLiteral("is open in an unattended run of the program (process %1)").arg(run->Pid())
                                : otherWindow;

        // The second: an unattended run beside the window says so in its log.
        if (c.Second == TWay::Run) {
            const TGlobalSettings settings = Globals();
            Globals().AutoConnect = false;
            TProfileSession session;
            session.Clock = &FClock;
            session.Zone = QTimeZone::utc();
            {
                TUnattendedRun unattended(session, QStringLiteral("Weir 3"));
                EXPECT_TRUE(unattended.Open());
                EXPECT_EQ(unattended.Run(), 0);
            }
            Globals() = settings;
            EXPECT_TRUE(RunLog().contains(QStringLiteral("The profile \"Weir 3\" ") + who)) << qPrintable(RunLog());
            ++told;
            continue;
        }
        TScriptedPrompter secondSaid;
        auto second = std::make_unique<TfrmMain>(services(secondSaid));
        ASSERT_NO_FATAL_FAILURE(openIn(*second, c.Second));
        EXPECT_TRUE(secondSaid.Messages().join(u'|').contains(QStringLiteral("The profile \"Weir 3\" ") + who))
            << qPrintable(secondSaid.Messages().join(u'|'));
        told += secondSaid.Messages().join(u'|').contains(who) ? 1 : 0;

        // From the second window: a rename, refused naming the first.
        const QByteArray listBefore = ReadAll(list);
        const QStringList foldersBefore = QDir(FBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        secondSaid.Clear();
        ASSERT_TRUE(second->ExecuteAction(105));
        QString said = secondSaid.Messages().join(u'|');
        EXPECT_TRUE(said.contains(QStringLiteral("could not be renamed to \"RENAMED\"")) && said.contains(who))
            << qPrintable(said);
        EXPECT_EQ(second->LoggerProfile->Name, QStringLiteral("Weir 3"));
        EXPECT_EQ(ReadAll(list), listBefore);
        EXPECT_EQ(QDir(FBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);

        // The chooser's Delete, refused naming the first; the profile stays.
        secondSaid.Clear();
        secondSaid.QueueResult(TModalResult::Yes);
        inTheChooser([](TfrmProfileList& dialog, int row) {
            dialog.grdProfilesMouseMove(row);
            dialog.actDeleteExecute();
            return false;
        });
        ASSERT_TRUE(second->ExecuteAction(102));
        said = secondSaid.Messages().join(u'|');
        EXPECT_TRUE(said.contains(QStringLiteral("was not deleted")) && said.contains(who)) << qPrintable(said);
        EXPECT_EQ(ReadAll(list), listBefore);
        EXPECT_EQ(QDir(FBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);

        // Its Connect goes on and files the logger; the first window's
        // Connect afterwards finds the same one profile.
        secondSaid.Clear();
        ASSERT_TRUE(second->ExecuteAction(111));
        EXPECT_TRUE(second->LoggerComms && second->LoggerComms->Connected()) << qPrintable(secondSaid.Messages().join(u'|'));
        ASSERT_TRUE(second->ExecuteAction(112));
        if (first) {
            firstSaid.Clear();
            ASSERT_TRUE(first->ExecuteAction(111));
            EXPECT_TRUE(first->LoggerComms && first->LoggerComms->Connected())
                << qPrintable(firstSaid.Messages().join(u'|'));
            EXPECT_EQ(first->LoggerProfile->SerialNo, QStringLiteral("SIM0001"));
            ASSERT_TRUE(first->ExecuteAction(112));
        }
        const TIniFile after(list);
        EXPECT_EQ(after.ReadSection(QStringLiteral("Profiles")), QStringList{QStringLiteral("SIM0001")})
            << ReadAll(list).constData();
        EXPECT_EQ(after.ReadString(QStringLiteral("SIM0001"), QStringLiteral("Name"), QString()), QStringLiteral("Weir 3"));
        second.reset();
        first.reset();
    }
    std::printf("[ property ] %zu pairs of ways to open one profile, the second told of the first in %d\n",
                cases.size(), told);
}

// Another process holds the profile folder throughout: the window's Unload
// shows the wait, naming the holder, with Abort at hand while the window
// goes on painting and taking presses; Abort ends the wait, and nothing is
// stored or moved. So too in a window opened while another was open and
// closed before it: the wait is the open window's to show.
// A holder that writes nothing into the lock file (another program, or one
// that has not written yet) leaves there what the window's own earlier
// save wrote: the wait names no process then, not the waiting window.
TEST_F(SecondWriterBesideTheWindowTest, AWaitForTheProfileFolderIsShownWithAbortAtHand)
{
    for (const bool earlierWindowClosed : {false, true}) {
        SCOPED_TRACE(earlierWindowClosed ? "a window opened and closed before this one" : "the only window");
        ShowsTheWaitWithAbortAtHand(earlierWindowClosed, false);
        if (HasFatalFailure())
            return;
    }
    SCOPED_TRACE("a holder that writes nothing into the lock file");
    ShowsTheWaitWithAbortAtHand(false, true);
}

void SecondWriterBesideTheWindowTest::ShowsTheWaitWithAbortAtHand(bool earlierWindowClosed, bool silentHolder)
{
    const TWaitScope wait(std::chrono::milliseconds(5000));
    TSimRig rig(FClock, 13, 1);
    HoldSamples(rig.Device, 30);
    FWindow.reset();
    TScriptedPrompter earlierPrompter;
    auto earlier = earlierWindowClosed ? std::make_unique<TfrmMain>(Services(earlierPrompter)) : nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenAndConnectWindow(rig));
    earlier.reset();
    const QString folder = QFileInfo(FWindow->LoggerProfile->ProfileFilePath()).path();
    // The window's own saves so far wrote its record into the lock file.
    ASSERT_TRUE(ReadAll(TProfileWriteLock::LockFilePath(folder)).startsWith(QByteArray::number(getpid()) + ' '));
    THeldElsewhere holder([&] {
        if (silentHolder) {
            const int handle =
                ::open(QFile::encodeName(TProfileWriteLock::LockFilePath(folder)).constData(), O_RDWR | O_CLOEXEC);
            return handle >= 0 && ::flock(handle, LOCK_EX) == 0;
        }
        static std::unique_ptr<TProfileWriteLock> lock;
        lock = std::make_unique<TProfileWriteLock>(folder);
        return lock->Held();
    });
    ASSERT_TRUE(holder.Taken);

    QString shown;
    bool abortAtHand = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        // The wait dialog says on whom the wait is, with its Abort.
        QDialog* dialog = wait_dialog_input::WaitDialog();
        if (!dialog)
            return;
        press.stop();
        shown = dialog->findChild<QLabel*>(QStringLiteral("lblWait"))->text();
        QAbstractButton* abort = wait_dialog_input::ShownAbort();
        abortAtHand = abort && abort->isEnabled();
        if (abort)
            wait_dialog_input::Click(abort);
    });
    press.start(5);
    FPrompter.Clear();
    ASSERT_TRUE(FWindow->ExecuteAction(131));
    press.stop();
    const QString told = Told();
    EXPECT_TRUE(shown.contains(QStringLiteral("Waiting for another save into"))) << qPrintable(shown);
    EXPECT_FALSE(shown.contains(QStringLiteral("process %1").arg(getpid()))) << "the waiting window itself\n"
                                                                              << qPrintable(shown);
    if (silentHolder)
        EXPECT_TRUE(shown.contains(QStringLiteral("(held by another program)"))) << qPrintable(shown);
    else
        EXPECT_TRUE(shown.contains(QStringLiteral("process %1").arg(holder.Pid()))) << qPrintable(shown);
    EXPECT_TRUE(abortAtHand);
    EXPECT_TRUE(told.contains(QStringLiteral("was stopped"))) << qPrintable(told);
    EXPECT_FALSE(told.contains(QStringLiteral("Unload successful"))) << qPrintable(told);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(FWindow->LoggerProfile->SOD, 0);
}

// File > Edit renames "Weir 3", filed under its name, while an unattended
// run or a window of another process has it open: its folder would move
// under that one's saves, which would make the old folder anew. The rename
// is refused, naming who has it open, and the folder, its file and the list
// stay as they were; once the other has let go, the same edit renames it.
TEST_F(SecondWriterBesideTheWindowTest, ARenameWhileAnotherProcessHasTheProfileOpenIsRefused)
{
    const struct {
        const char* Name;
        bool Run;
    } cases[] = {
        {"an unattended run", true},
        {"a window of another process", false},
    };
    const QString locks = FBase + QStringLiteral("Temp/");
    const auto openWindow = [&] {
        TMainServices services = Services();
        services.EditConnection = [](TLoggerProfile& profile, bool) -> std::optional<bool> {
            profile.Name = QStringLiteral("Weir 4");
            return false;
        };
        FWindow.reset();
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        return FWindow->ExecuteAction(102);
    };
    StoreProfile(Tcp(47772));
    const QByteArray fileBefore = ReadAll(FBase + QStringLiteral("Weir 3/Weir 3.ini"));
    const QByteArray listBefore = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FWindow.reset(); // its mark goes with it
        THeldElsewhere other([&] {
            if (c.Run) {
                static TProfileLock lock(locks);
                return lock.Lock({QStringLiteral("Weir 3")});
            }
            static std::unique_ptr<TProfileOpenMark> mark;
            mark = std::make_unique<TProfileOpenMark>(locks, QStringList{QStringLiteral("Weir 3")});
            return !mark->Other();
        });
        ASSERT_TRUE(other.Taken);
        ASSERT_TRUE(openWindow());
        FPrompter.Clear();
        ASSERT_TRUE(FWindow->ExecuteAction(105));
        const QString told = Told();
        const QString who = c.Run ? QStringLiteral("an unattended run") : QStringLiteral("another window");
        EXPECT_TRUE(told.contains(QStringLiteral("could not be renamed to \"Weir 4\"")) && told.contains(who)
                    && told.contains(QStringLiteral("process %1").arg(other.Pid())))
            << qPrintable(told);
        EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Weir 3"));
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("Weir 3/Weir 3.ini")), fileBefore);
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("ProfileList.ini")), listBefore);
        EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Weir 4")));
    }
    ASSERT_TRUE(openWindow());
    FPrompter.Clear();
    ASSERT_TRUE(FWindow->ExecuteAction(105));
    EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Weir 4")) << qPrintable(Told());
    EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("Weir 4/Weir 4.ini")));
    EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Weir 3")));
}

// A window that opened the profile while another window held its mark
// holds none; once the first window closes, the profile is still open in
// the second, and that window's chooser refuses to delete it, the folder and
// the list as they were.
TEST_F(SecondWriterBesideTheWindowTest, AProfileOpenHereIsNotDeletedAfterTheWindowThatMarkedItClosed)
{
    StoreProfile(Tcp(47773));
    const QByteArray listBefore = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
    TMainServices firstServices = Services();
    auto first = std::make_unique<TfrmMain>(std::move(firstServices));
    ASSERT_TRUE(first->ExecuteAction(102));
    TScriptedPrompter said;
    TMainServices secondServices = Services(said);
    secondServices.ChooseProfile = nullptr; // the chooser itself
    TfrmMain second(std::move(secondServices));
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<TfrmProfileList*>(QApplication::activeModalWidget())) {
            dialog->grdProfilesSelectCell(0);
            dialog->btnOKClick();
        }
    });
    ASSERT_TRUE(second.ExecuteAction(102));
    ASSERT_TRUE(said.Messages().join(u'|').contains(QStringLiteral("is open in another window")));
    first.reset(); // closed: its mark goes with it

    said.Clear();
    said.QueueResult(TModalResult::Yes);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmProfileList*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the chooser is not on show";
            if (QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        dialog->grdProfilesSelectCell(0);
        dialog->grdProfilesMouseMove(0);
        dialog->actDeleteExecute();
        dialog->reject();
    });
    ASSERT_TRUE(second.ExecuteAction(102));
    const QString told = said.Messages().join(u'|');
    EXPECT_TRUE(told.contains(QStringLiteral("is open in this window; it was not deleted"))) << qPrintable(told);
    EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("Weir 3/Weir 3.ini")));
    EXPECT_EQ(ReadAll(FBase + QStringLiteral("ProfileList.ini")), listBefore);
    EXPECT_EQ(second.LoggerProfile->Name, QStringLiteral("Weir 3"));
}

namespace {

// The unattended run driven in this process (no window), on a profile
// filed under the logger's serial number.
class UnattendedRunBesideAHolderTest : public ShellFolderTest {};

} // namespace

// Another process holds the profile folder throughout a scheduled run: the
// run waits once, within one bound, logs that it waits and on whom, asks
// the logger for no records it could not store, and ends with a failure.
TEST_F(UnattendedRunBesideAHolderTest, TheRunWaitsOnceAndItsLogNamesTheHolder)
{
    const TWaitScope wait(std::chrono::milliseconds(1500));
    QDir().mkpath(FBase + QStringLiteral("Logs"));
    Globals().AutoConnect = true;
    Globals().AutoUnload = true;
    TSimRig rig(FClock, 13, 1);
    HoldSamples(rig.Device, 40);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TLoggerProfile profile(FBase);
    profile.Name = QStringLiteral("Weir 3");
    profile.SerialNo = QStringLiteral("SIM0001");
    profile.Connection = Tcp(link.Port);
    const QString folder = FBase + QStringLiteral("SIM0001");
    QDir().mkpath(folder);
    ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
    THeldElsewhere holder([&] {
        static std::unique_ptr<TProfileWriteLock> lock;
        lock = std::make_unique<TProfileWriteLock>(folder);
        return lock->Held();
    });
    ASSERT_TRUE(holder.Taken);

    TProfileSession session;
    session.Clock = &FClock;
    session.Zone = QTimeZone::utc();
    int code = 0;
    {
        TUnattendedRun run(session, QStringLiteral("Weir 3"));
        code = run.Open() ? run.Run() : run.ExitCode();
    }
    const QString log = QString::fromLatin1(ReadAll(FBase + QStringLiteral("SIM0001.log")))
                        + QString::fromLatin1(ReadAll(FBase + QStringLiteral("Logs/CommandLine.log")));
    EXPECT_EQ(code, 1) << qPrintable(log);
    EXPECT_EQ(log.count(QStringLiteral("Waiting for another save into")), 1) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("process %1").arg(holder.Pid()))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("Unload successful"))) << qPrintable(log);
    int unloads = 0;
    for (const TPmFrame& request : rig.Logger.RequestLog)
        unloads += request.Function == PmWire::kFuncUnload ? 1 : 0;
    EXPECT_EQ(unloads, 0) << "records were asked for that could not be stored";
}

} // namespace second_writer_beside_the_window_test
