// ctest-label: regional
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <string>

#include "Clock.h"
#include "Globals.h"
#include "PmWire.h"
#include "ShellFolderTest.h"
#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TProfileLock.h"
#include "TProfileSession.h"
#include "TSimRig.h"
#include "TUnattendedRun.h"
#include "TestSupport.h"
#include "WeirProfile.h"

// The unattended run with no window at all: the driver opens the named
// profile, connects to the simulated logger over a loopback TCP socket,
// unloads and ends with its exit code. What the run logs and how it ends is
// judged against the logger's own request log and counters.
namespace unattended_run_without_a_window_test {

namespace {

constexpr int kSamples = 40;

class UnattendedRunWithoutAWindowTest : public ShellFolderTest {
protected:
    void SetUp() override
    {
        ShellFolderTest::SetUp();
        Prepare();
    }

    // A simulated logger (of the model given) holding kSamples samples, and
    // a data folder of its own with the stored profile "Weir 3" on the
    // logger's port.
    void Prepare(int model = 13)
    {
        FRig.reset();
        Globals() = TGlobalSettings{};
        FBase = FDir.path() + QStringLiteral("/Base/");
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase + QStringLiteral("Logs"));
        QDir().mkpath(FBase + QStringLiteral("Temp"));
        Globals().BaseFolder = FBase;
        Globals().LogsFolder = FBase + QStringLiteral("Logs/");
        Globals().TempFolder = FBase + QStringLiteral("Temp/");
        Globals().AutoConnect = true;
        Globals().AutoUnload = true;
        // "Weir 3", known by its name only: its first connection files it
        // under the logger's serial number.
        StartLoggerForWeir3(FRig, FClock, FBase, model, kSamples);
    }

    // The run as the program makes it for the name, to its end.
    // arrange: what the test sets on the session before the run starts.
    int Run(const QString& name = QStringLiteral("Weir 3"),
            const std::function<void(TProfileSession&)>& arrange = {})
    {
        TProfileSession session;
        session.Clock = &FClock;
        session.Zone = QTimeZone::utc();
        session.DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        if (arrange)
            arrange(session);
        int code = 0;
        {
            TUnattendedRun run(session, name);
            code = run.Open() ? run.Run() : run.ExitCode();
            EXPECT_EQ(code, run.ExitCode());
        }
        // The run leaves no link behind, and the session it leaves tells
        // nothing to the ended run's log.
        EXPECT_FALSE(session.Comms && session.Comms->Connected());
        const int logged = LogLines().size();
        session.Tell(QStringLiteral("after the run"), TDialogType::Error);
        EXPECT_EQ(LogLines().size(), logged);
        QCoreApplication::processEvents();
        return code;
    }

    // Every line the run logged: the logger's connection log and the
    // program's own log.
    [[nodiscard]] QStringList LogLines() const
    {
        QStringList lines;
        for (const QString& path : {FBase + QStringLiteral("SIM0001.log"), FBase + QStringLiteral("Logs/CommandLine.log")})
            lines += QString::fromLatin1(ReadAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }

    [[nodiscard]] int Requests(quint8 function) const
    {
        int count = 0;
        for (const TPmFrame& request : FRig->Logger.RequestLog)
            count += request.Function == function ? 1 : 0;
        return count;
    }

    // The unload pointers stored for the profile (filed under the serial
    // number once connected).
    [[nodiscard]] int StoredEnd() const
    {
        TLoggerProfile stored(FBase);
        stored.Name = QStringLiteral("Weir 3");
        stored.SerialNo = QDir(FBase + QStringLiteral("SIM0001")).exists() ? QStringLiteral("SIM0001") : QString();
        return stored.LoadUnloadPointers() ? stored.EOD : -1;
    }

    std::unique_ptr<TSimRig> FRig;
};

} // namespace

// Each way the logger answers, and each switch that stops the run early:
// the exit code, the log and the logger's own log say the same thing.
TEST_F(UnattendedRunWithoutAWindowTest, ExitCodeAndLogFollowWhatTheLoggerDid)
{
    // The requests a clean run makes before its first unload request: a
    // logger that stops there stops as the unload begins.
    ASSERT_EQ(Run(), 0);
    int beforeUnload = 0;
    while (beforeUnload < int(FRig->Logger.RequestLog.size())
           && FRig->Logger.RequestLog[size_t(beforeUnload)].Function != PmWire::kFuncUnload)
        ++beforeUnload;
    ASSERT_LT(beforeUnload, int(FRig->Logger.RequestLog.size()));

    enum class TAnswer { Takes, RefusesTheUnload, Silent, StopsAtTheUnload, NotAsked, FormerModel };
    const struct {
        const char* Name;
        std::function<void(TSimRig&)> Arrange;
        TAnswer Answer;
        int ExitCode;
        const char* Logged; // a line that must be in the log
        int Model = 13;
    } cases[] = {
        {"the logger takes every request", {}, TAnswer::Takes, 0, "Weir 3: Unload successful (40 samples unloaded)"},
        {"the logger refuses the unload",
         [](TSimRig& rig) { rig.Logger.Faults.NakFunction = PmWire::kFuncUnload; },
         TAnswer::RefusesTheUnload, 1, "refused"},
        {"the logger is silent", [](TSimRig& rig) { rig.Logger.Faults.Silent = true; },
         TAnswer::Silent, 1, "Weir 3: Unable to establish connection."},
        {"automatic connection is off", [](TSimRig&) { Globals().AutoConnect = false; },
         TAnswer::NotAsked, 0, nullptr},
        {"automatic unload is off", [](TSimRig&) { Globals().AutoUnload = false; },
         TAnswer::Takes, 0, nullptr},
        {"the logger falls silent as the unload begins",
         [beforeUnload](TSimRig& rig) { rig.Logger.Faults.AnswerLimit = beforeUnload; },
         TAnswer::StopsAtTheUnload, 1, "Weir 3: Unload failed"},
        {"the link is cut as the unload begins",
         [beforeUnload](TSimRig& rig) { rig.Logger.Faults.DropAfter = beforeUnload; },
         TAnswer::StopsAtTheUnload, 1, "Weir 3: Unload failed"},
        {"a former Tamrix K9, whose conversion would erase its data", {}, TAnswer::FormerModel, 1,
         "Weir 3: Answered No", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(Prepare(c.Model));
        if (c.Arrange)
            c.Arrange(*FRig);
        const int endBefore = StoredEnd();

        EXPECT_EQ(Run(), c.ExitCode);

        const QStringList lines = LogLines();
        const QString log = lines.join(QLatin1Char('\n'));
        if (c.Logged)
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.Logged))) << qPrintable(log);
        const bool unloaded = log.contains(QStringLiteral("Unload successful"));
        EXPECT_EQ(unloaded, c.ExitCode == 0 && Globals().AutoUnload && Globals().AutoConnect) << qPrintable(log);
        // Every line is one of the run's: date, time, the name it was given
        // (a message of several lines is still one line of the log).
        static const QRegularExpression dated(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d, Weir 3: \\S"));
        for (const QString& line : lines)
            EXPECT_TRUE(dated.match(line).hasMatch()) << qPrintable(line);

        // The logger's own log.
        switch (c.Answer) {
        case TAnswer::Takes:
            EXPECT_EQ(FRig->Logger.Counters.Refused, 0);
            EXPECT_EQ(Requests(PmWire::kFuncUnload) > 0, Globals().AutoUnload);
            EXPECT_EQ(StoredEnd() != endBefore, Globals().AutoUnload) << "the pointers move only with an unload";
            break;
        case TAnswer::RefusesTheUnload:
            EXPECT_EQ(FRig->Logger.Counters.Refused, 1);
            EXPECT_EQ(Requests(PmWire::kFuncUnload), 1) << "a refusal is the logger's answer: not asked again";
            EXPECT_EQ(StoredEnd(), endBefore) << "the pointers stay";
            break;
        case TAnswer::Silent:
            EXPECT_GT(FRig->Logger.Counters.Requests, 0);
            EXPECT_EQ(FRig->Logger.Counters.Replies, 0);
            break;
        case TAnswer::StopsAtTheUnload:
            EXPECT_GT(Requests(PmWire::kFuncUnload), 0);
            EXPECT_EQ(StoredEnd(), endBefore) << "the pointers stay";
            break;
        case TAnswer::NotAsked:
            EXPECT_TRUE(FRig->Logger.RequestLog.empty());
            break;
        case TAnswer::FormerModel:
            EXPECT_EQ(Requests(PmWire::kFuncUnload), 0);
            EXPECT_EQ(FRig->Device.ClearCount, 0);
            EXPECT_EQ(FRig->Device.LoggerType, 9) << "not converted";
            break;
        }
        EXPECT_EQ(FRig->Device.Records.size(), size_t(kSamples)) << "an unattended run erases nothing";
    }
}

// The logger stops at the read of its configuration after the connection:
// the log says the configuration could not be read, and then what happened
// to the read, as the logger's own log shows it.
TEST_F(UnattendedRunWithoutAWindowTest, AConfigurationNotReadIsLoggedWithWhatHappenedToTheRead)
{
    const struct {
        const char* Name;
        std::function<void(TSimRig&)> AtTheRead;
        const char* Cause;     // the line after the first one
        const char* NotCause;  // a cause that would be untrue
    } cases[] = {
        {"the logger falls silent", [](TSimRig& rig) { rig.Logger.Faults.Silent = true; },
         "No reply from the device.", "lost"},
        {"the link is cut",
         [](TSimRig& rig) { rig.Logger.Faults.DropAfter = rig.Logger.Counters.Requests; },
         "The connection to the device was lost.", "No reply"},
        {"the logger refuses",
         [](TSimRig& rig) {
             rig.Logger.Faults.LoseCountFrom = rig.Logger.Counters.Requests;
             rig.Logger.Faults.NakRequest = 1;
         },
         "The logger refused the request (", "No reply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(Prepare());
        TSimRig& rig = *FRig;
        bool fired = false;
        const int code = Run(QStringLiteral("Weir 3"), [&](TProfileSession& session) {
            session.CommsShow.Status = [&](const QString& text, bool, bool, bool) {
                if (!fired && text.startsWith(QLatin1String("Getting Device Configuration ("))) {
                    fired = true;
                    c.AtTheRead(rig);
                }
            };
        });
        ASSERT_TRUE(fired) << "the configuration was read";
        EXPECT_EQ(code, 1);
        EXPECT_EQ(Requests(PmWire::kFuncUnload), 0) << "nothing unloaded without a configuration";
        const QString log = LogLines().join(QLatin1Char('\n'));
        const qsizetype at = log.indexOf(QStringLiteral("Weir 3: The device configuration could not be read."));
        ASSERT_GE(at, 0) << qPrintable(log);
        const QString told = log.mid(at);
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.Cause))) << qPrintable(told);
        EXPECT_FALSE(told.contains(QString::fromLatin1(c.NotCause))) << qPrintable(told);
        EXPECT_EQ(rig.Logger.Counters.Refused, QByteArray(c.Name).contains("refuses") ? 1 : 0);
    }
}

// The run is refused before the logger is asked anything: a name no profile
// has, and a profile another run holds. Once the other run has let go, the
// next run unloads.
TEST_F(UnattendedRunWithoutAWindowTest, ARunThatCannotHaveItsProfileEndsBeforeAskingTheLogger)
{
    EXPECT_EQ(Run(QStringLiteral("Weir 4")), 1);
    EXPECT_TRUE(QString::fromLatin1(ReadAll(FBase + QStringLiteral("Logs/CommandLine.log")))
                    .endsWith(QStringLiteral(", Weir 4: Invalid Logger Profile name given\n")));
    {
        TProfileLock other(Globals().TempFolder);
        ASSERT_TRUE(other.Lock({QStringLiteral("Weir 3")}));
        EXPECT_EQ(Run(), 1);
        EXPECT_TRUE(LogLines().join(QLatin1Char('\n')).contains(QStringLiteral("is in use by another run")))
            << qPrintable(LogLines().join(QLatin1Char('\n')));
    }
    EXPECT_TRUE(FRig->Logger.RequestLog.empty());

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(LogLines().filter(QStringLiteral("Unload successful")).size(), 1);
    EXPECT_TRUE(QDir(Globals().TempFolder).entryList(QDir::Files).isEmpty()) << "the run let go of its profile";
}

// A data folder that cannot be made (a file stands where its parent would
// be) is told naming the folder, not as a profile name nobody knows, and
// the logger is never asked.
TEST_F(UnattendedRunWithoutAWindowTest, ARunWhoseDataFolderCannotBeMadeNamesTheFolder)
{
    const QString blocker = FDir.path() + QStringLiteral("/blocker");
    ASSERT_TRUE(WriteAll(blocker, "not a folder"));
    const QString base = blocker + QStringLiteral("/Base/");
    Globals().BaseFolder = base;
    EXPECT_EQ(Run(), 1);
    const QString log = QString::fromLatin1(ReadAll(FBase + QStringLiteral("Logs/CommandLine.log")));
    EXPECT_TRUE(log.endsWith(QStringLiteral(", Weir 3: The data folder %1 could not be made.\n")
                                 .arg(QDir::toNativeSeparators(base))))
        << qPrintable(log);
    EXPECT_FALSE(log.contains(QLatin1String("Invalid Logger Profile name"))) << qPrintable(log);
    EXPECT_TRUE(FRig->Logger.RequestLog.empty());
}

// The data folder the settings name is not there when a run starts. One
// this station found there before (a run here used it) was moved away by
// another station: the run refuses naming the folder, makes nothing there,
// and never asks the logger. One never found before (a first run on a
// fresh machine) is made, as the program's own folder.
TEST_F(UnattendedRunWithoutAWindowTest, ARunWhoseDataFolderIsGoneRefusesUnlessItWasNeverThere)
{
    struct TCase {
        const char* Name;
        bool SeenBefore;
    };
    const TCase cases[] = {{"found here before, moved by another station", true},
                           {"never there before (a fresh machine)", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare();
        const QString logs = FDir.path() + QStringLiteral("/Logs-%1/").arg(c.SeenBefore ? 1 : 0);
        QDir().mkpath(logs);
        Globals().LogsFolder = logs;
        QString base = FBase;
        if (c.SeenBefore) {
            // A run here found the folder (its profile name unknown).
            ASSERT_EQ(Run(QStringLiteral("Weir 4")), 1);
            ASSERT_TRUE(QDir().rename(FBase, FDir.path() + QStringLiteral("/Moved")));
        } else {
            base = FDir.path() + QStringLiteral("/Fresh/");
            Globals().BaseFolder = base;
        }
        ASSERT_FALSE(QFileInfo::exists(base));
        const int requests = int(FRig->Logger.RequestLog.size());
        EXPECT_EQ(Run(), 1);
        const QString log = QString::fromLatin1(ReadAll(logs + QStringLiteral("CommandLine.log")));
        EXPECT_EQ(QFileInfo(base).isDir(), !c.SeenBefore) << qPrintable(log);
        EXPECT_EQ(log.contains(QStringLiteral("The data folder %1 is not there any more")
                                   .arg(QDir::toNativeSeparators(base))),
                  c.SeenBefore)
            << qPrintable(log);
        EXPECT_EQ(int(FRig->Logger.RequestLog.size()), requests);
    }
}

// The logger drops the link between the connection and the automatic
// unload: the run ends as failed, and its log says why the unload could not
// start, not only that it could not.
TEST_F(UnattendedRunWithoutAWindowTest, AnUnloadThatCannotStartAfterTheLinkIsLostSaysWhy)
{
    TProfileSession session;
    session.Clock = &FClock;
    session.Zone = QTimeZone::utc();
    session.DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    int code = 0;
    {
        TUnattendedRun run(session, QStringLiteral("Weir 3"));
        run.Show.Connected = [&](TProfileSession::TAfterConnect) {
            FRig->DropConnection();
            // The link sees its end once its events are handled.
            for (int turn = 0; turn < 1000 && session.Comms && session.Comms->Connected(); ++turn)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        };
        code = run.Open() ? run.Run() : run.ExitCode();
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(Requests(PmWire::kFuncUnload), 0);
    const QStringList lines = LogLines();
    EXPECT_EQ(lines.filter(QStringLiteral("The automatic unload could not start: the link to the logger was lost "
                                          "after connecting."))
                  .size(),
              1)
        << qPrintable(lines.join('\n'));
}

} // namespace unattended_run_without_a_window_test
