// ctest-label: regional
// ctest-regional-skip: EachCommandsOutcomeIsWhatTheLoggerDid
// ctest-regional-skip: ARefusalOfAnyRequestEndsRefusedAndChangesNothingStored
// ctest-regional-skip: AnUnloadAllNotDoneKeepsTheStoredPointers
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QTcpServer>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "Clock.h"
#include "Globals.h"
#include "PmWire.h"
#include "Registry.h"
#include "ShellFolderTest.h"
#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TProfileSession.h"
#include "TSimRig.h"
#include "TestSupport.h"
#include "texts/Mainstrings.h"
#include "Texts.h"
#include "WeirProfile.h"

// The connection and profile session driven the way a driver without a
// window drives it (no TfrmMain is made here): against the simulated logger
// over a loopback TCP socket, each command's outcome is judged by the
// logger's own counters and request log.
namespace session_without_the_window_test {

namespace {

constexpr int kSamples = 40;

class SessionWithoutTheWindowTest : public ShellFolderTest {
protected:
    void SetUp() override
    {
        ShellFolderTest::SetUp();
        FSession.SetPrompter([this]() -> TPrompter& { return FPrompter; });
        FSession.Clock = &FClock;
        FSession.Zone = QTimeZone::utc();
        FSession.DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        ASSERT_NO_FATAL_FAILURE(StartLogger());
    }
    // A simulated logger of the model holding that many samples, and the
    // stored profile "Weir 3" on its port (unloaded from the start).
    void StartLogger(int type = 13, int samples = kSamples)
    {
        // Also a profile folder of its own: nothing of a walk before is
        // unloaded or filed.
        FRig.reset();
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        StartLoggerForWeir3(FRig, FClock, FBase, type, samples);
    }

    void OpenAndConnect()
    {
        FPrompter.Clear();
        ASSERT_TRUE(FSession.OpenProfile(QStringLiteral("Weir 3"), QString()))
            << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_EQ(FSession.State(), TSessionState::ProfileOpen);
        ASSERT_EQ(FSession.Connect(false), TProfileSession::TConnectEnd::Connected)
            << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_EQ(FSession.State(), TSessionState::ConnectedWithConfig)
            << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    }

    std::unique_ptr<TSimRig> FRig;
    TProfileSession FSession;
    // The error boxes told since the prompter was cleared.
    QStringList ErrorBoxes() const
    {
        QStringList boxes;
        for (const TScriptedPrompter::TCall& call : FPrompter.Calls())
            if (call.Kind == QLatin1String("message") && call.Type == TDialogType::Error)
                boxes << call.Text;
        return boxes;
    }
};

// The session's device commands as a driver calls them; Clear Logs'
// question is answered Yes.
TCommandEnd RunFetchPointers(TProfileSession& s, TScriptedPrompter&) { return s.FetchPointers(); }
TCommandEnd RunAutomaticUnload(TProfileSession& s, TScriptedPrompter&) { return s.AutomaticUnload(); }
TCommandEnd RunUnloadAll(TProfileSession& s, TScriptedPrompter&) { return s.UnloadAll(); }
TCommandEnd RunSyncClock(TProfileSession& s, TScriptedPrompter&) { return s.SyncClock(); }
TCommandEnd RunClearLogs(TProfileSession& s, TScriptedPrompter& p)
{
    p.QueueResult(TModalResult::Yes);
    return s.ClearLogs();
}

} // namespace

// The whole walk: open, connect, unload, a refused command, disconnect,
// close. Done is told only when the logger took every request, the refusal
// only when the logger refused one, and neither closes the link; the
// program's own Disconnect and close are no lost connection.
TEST_F(SessionWithoutTheWindowTest, OpensConnectsUnloadsIsRefusedDisconnectsAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    EXPECT_EQ(FSession.Profile->Type, 13);

    // The unload: every request answered, every sample stored once.
    int refused = FRig->Logger.Counters.Refused;
    int unloads = FRig->Logger.Counters.ByFunction[PmWire::kFuncUnload];
    FPrompter.Clear();
    bool exported = false;
    const TCommandEnd unloaded = FSession.AutomaticUnload(&exported);
    EXPECT_EQ(unloaded.Outcome, TCommandOutcome::Done) << OutcomeName(unloaded.Outcome);
    EXPECT_GT(FRig->Logger.Counters.ByFunction[PmWire::kFuncUnload], unloads);
    EXPECT_EQ(FRig->Logger.Counters.Refused, refused);
    ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(FPrompter.Messages().front().startsWith(QStringLiteral("Unload successful (40 samples unloaded)")))
        << qPrintable(FPrompter.Messages().front());
    EXPECT_EQ(FSession.LastEnd().Outcome, TCommandOutcome::Done);
    EXPECT_EQ(FSession.State(), TSessionState::ConnectedWithConfig);
    const int sod = FSession.Profile->SOD;
    const int eod = FSession.Profile->EOD;

    // The logger refuses the next request, Clear Logs' one write: one box
    // that says so, nothing erased, the stored pointers kept, the link up.
    FRig->Logger.Faults.LoseCountFrom = FRig->Logger.Counters.Requests;
    FRig->Logger.Faults.NakRequest = 1;
    refused = FRig->Logger.Counters.Refused;
    FPrompter.Clear();
    FPrompter.QueueResult(TModalResult::Yes);
    const TCommandEnd cleared = FSession.ClearLogs();
    EXPECT_EQ(cleared.Outcome, TCommandOutcome::Refused) << OutcomeName(cleared.Outcome);
    EXPECT_EQ(FRig->Logger.Counters.Refused, refused + 1);
    EXPECT_EQ(FRig->Device.LogClears, 0);
    ASSERT_EQ(ErrorBoxes().size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_EQ(ErrorBoxes().front().toStdString(), OutcomeMessageClosing(cleared).toStdString());
    EXPECT_TRUE(ErrorBoxes().front().contains(QStringLiteral("refused"))) << qPrintable(ErrorBoxes().front());
    EXPECT_EQ(FSession.Profile->SOD, sod);
    EXPECT_EQ(FSession.Profile->EOD, eod);
    EXPECT_EQ(FSession.State(), TSessionState::ConnectedWithConfig) << "a refusal is the logger's answer";
    EXPECT_EQ(FRig->Device.Records.size(), size_t(kSamples)) << "nothing was erased";

    // Disconnect: the link's own closer, nothing told, the profile open.
    FRig->Logger.Faults.NakRequest = -1;
    FPrompter.Clear();
    ASSERT_TRUE(FSession.Disconnect());
    QCoreApplication::processEvents();
    EXPECT_EQ(FSession.Comms, nullptr);
    EXPECT_TRUE(FSession.LinkLossTold) << "a close the program made is no lost connection";
    EXPECT_EQ(FSession.State(), TSessionState::ProfileOpen);
    EXPECT_TRUE(FPrompter.Messages().isEmpty()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));

    // Close: the session closes and stays so.
    FSession.Close(nullptr);
    EXPECT_EQ(FSession.State(), TSessionState::Closing);
    EXPECT_TRUE(FPrompter.Messages().isEmpty()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
}

// The automatic export tells its progress through the status line while it
// writes: between one text and the next the window is drawn anew, so what
// the line says is seen while the rows are written.
TEST_F(SessionWithoutTheWindowTest, TheAutomaticExportLetsTheWindowRepaintAsItGoes)
{
    const QString exports = FDir.filePath(QStringLiteral("Exports"));
    ASSERT_TRUE(QDir().mkpath(exports));
    WriteRegString(QStringLiteral("ExportFolder"), exports + QLatin1Char('/'));
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    WriteRegInt(QStringLiteral("ExportFileName"), 0);
    Globals().AutoExport = true;
    struct TPaintCount : QWidget {
        int Paints = 0;
        void paintEvent(QPaintEvent*) override { ++Paints; }
    } window;
    window.resize(120, 40);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());

    bool exporting = false;
    int texts = 0;
    int drawnBetween = 0;
    int paintsAtLast = 0;
    FSession.Status = [&](const QString& text) {
        // What follows the unload's own message is the export's.
        if (text.startsWith(QLatin1String("Unload successful"))) {
            exporting = true;
            return;
        }
        if (!exporting || text.isEmpty())
            return;
        if (texts++ > 0 && window.Paints > paintsAtLast)
            ++drawnBetween;
        paintsAtLast = window.Paints;
        window.update();
    };
    FPrompter.Clear();
    bool exported = false;
    const TCommandEnd unloaded = FSession.AutomaticUnload(&exported);
    FSession.Status = nullptr;
    ASSERT_EQ(unloaded.Outcome, TCommandOutcome::Done) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(exported) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    ASSERT_GE(texts, 2);
    EXPECT_EQ(drawnBetween, texts - 1);
}

// Each device command of the session under each answer of the logger:
// the outcome is the one the logger's log shows, the message the one built
// for it, and only silence or a cut closes the connection.
TEST_F(SessionWithoutTheWindowTest, EachCommandsOutcomeIsWhatTheLoggerDid)
{
    struct TCommand {
        const char* Name;
        quint8 Function; // the request the command cannot do without
        std::function<TCommandEnd(TProfileSession&, TScriptedPrompter&)> Run;
    };
    const TCommand commands[] = {
        {"Fetch Pointers", PmWire::kFuncRegisters, RunFetchPointers},
        {"automatic unload", PmWire::kFuncUnload, RunAutomaticUnload},
        {"Unload All", PmWire::kFuncUnload, RunUnloadAll},
        {"Sync Clock", PmWire::kFuncSetClock, RunSyncClock},
        {"Clear Logs", PmWire::kFuncRegisters, RunClearLogs},
    };
    enum class TAnswer { Takes, Refuses, Silent, Drops };
    const struct {
        const char* Name;
        TAnswer Answer;
        TCommandOutcome Expected;
    } answers[] = {
        {"takes every request", TAnswer::Takes, TCommandOutcome::Done},
        {"refuses the command's request", TAnswer::Refuses, TCommandOutcome::Refused},
        {"falls silent", TAnswer::Silent, TCommandOutcome::Silent},
        {"drops the link", TAnswer::Drops, TCommandOutcome::Cut},
    };
    for (const TCommand& command : commands)
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(command.Name) + ", the logger " + answer.Name);
            ASSERT_NO_FATAL_FAILURE(StartLogger());
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
            const int refused = FRig->Logger.Counters.Refused;
            const int asked = FRig->Logger.Counters.ByFunction[command.Function];
            const size_t records = FRig->Device.Records.size();
            const int clears = FRig->Device.LogClears;
            const bool clearing = std::string(command.Name) == "Clear Logs";
            switch (answer.Answer) {
            case TAnswer::Takes:
                break;
            case TAnswer::Refuses:
                FRig->Logger.Faults.NakFunction = command.Function;
                break;
            case TAnswer::Silent:
                FRig->Logger.Faults.Silent = true;
                break;
            case TAnswer::Drops:
                FRig->Logger.Faults.DropAfter = FRig->Logger.Counters.Requests;
                break;
            }
            FPrompter.Clear();
            const TCommandEnd end = command.Run(FSession, FPrompter);
            QCoreApplication::processEvents();
            EXPECT_EQ(end.Outcome, answer.Expected) << OutcomeName(end.Outcome);
            EXPECT_EQ(FSession.LastEnd().Outcome, end.Outcome);
            // The logger's own log: a refusal only where it refused, done
            // only where it answered the command's request.
            EXPECT_EQ(FRig->Logger.Counters.Refused > refused, answer.Answer == TAnswer::Refuses);
            if (answer.Answer == TAnswer::Takes)
                EXPECT_GT(FRig->Logger.Counters.ByFunction[command.Function], asked);
            // What the command changes on the logger changed only when done.
            EXPECT_EQ(FRig->Device.LogClears > clears, clearing && answer.Answer == TAnswer::Takes);
            if (!clearing || answer.Answer != TAnswer::Takes)
                EXPECT_EQ(FRig->Device.Records.size(), records) << "nothing erased";
            // The failure's message is the one built for its outcome, told once.
            const QStringList boxes = ErrorBoxes();
            if (end.Outcome == TCommandOutcome::Done) {
                EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(QLatin1Char('\n')));
            } else {
                ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('\n')));
                EXPECT_TRUE(boxes.front().startsWith(OutcomeMessageClosing(end)))
                    << qPrintable(boxes.front()) << "\n" << qPrintable(OutcomeMessageClosing(end));
            }
            // Only silence or a cut closes the connection.
            const bool up = FSession.Comms && FSession.Comms->Connected();
            EXPECT_EQ(up, !EndClosesConnection(end));
            EXPECT_EQ(FSession.State(), up ? TSessionState::ConnectedWithConfig : TSessionState::ProfileOpen);
            if (up)
                EXPECT_TRUE(FSession.Disconnect());
        }
}

// The profile file as it stands on disk (its pointers among the rest).
QByteArray ProfileFileBytes(const TLoggerProfile& profile)
{
    QFile file(profile.ProfileFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample files of the profile's store.
QStringList StoredFiles(const TLoggerProfile& profile)
{
    return QDir(profile.ProfileFolder() + QStringLiteral("/Data")).entryList({QStringLiteral("*.dat")}, QDir::Files);
}

// Whichever request of a command the logger refuses (the clock read that
// names an unload's CSV copy, the pointers, any block of records, the
// pictures, the clock set, the clear), the command ends Refused, tells it
// in one box that names the request, keeps the link and changes nothing
// stored: the profile file is as it was, byte for byte (an Unload All's or
// a manual unload's range is the command's own), and nothing is stored
// before the first records came. A K9 X and a K8 alike.
TEST_F(SessionWithoutTheWindowTest, ARefusalOfAnyRequestEndsRefusedAndChangesNothingStored)
{
    constexpr int kMany = 120; // three blocks of records
    struct TCommand {
        const char* Name;
        bool Unload;
        std::function<TCommandEnd(TProfileSession&, TScriptedPrompter&)> Run;
    };
    const TCommand commands[] = {
        {"automatic unload", true, RunAutomaticUnload},
        {"manual unload", true,
         [](TProfileSession& s, TScriptedPrompter& p) {
             p.QueueText(QStringLiteral("0"));
             p.QueueText(QString::number(kMany));
             return s.ManualUnload();
         }},
        {"Unload All", true, RunUnloadAll},
        {"Fetch Pointers", false, RunFetchPointers},
        {"Sync Clock", false, RunSyncClock},
        {"Clear Logs", false, RunClearLogs},
    };
    for (const int type : {13, 17}) {
        for (const TCommand& command : commands) {
            // The requests of the command when the logger takes them all.
            ASSERT_NO_FATAL_FAILURE(StartLogger(type, kMany));
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
            const int before = FRig->Logger.Counters.Requests;
            FPrompter.Clear();
            ASSERT_EQ(command.Run(FSession, FPrompter).Outcome, TCommandOutcome::Done)
                << type << " " << command.Name << ": " << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
            const int requests = FRig->Logger.Counters.Requests - before;
            ASSERT_GE(requests, command.Unload ? 5 : 1) << command.Name;
            EXPECT_TRUE(FSession.Disconnect());

            for (int n = 1; n <= requests; ++n) {
                SCOPED_TRACE(std::to_string(type) + " " + command.Name + ", request " + std::to_string(n) + " of " +
                             std::to_string(requests) + " refused");
                ASSERT_NO_FATAL_FAILURE(StartLogger(type, kMany));
                ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
                // Pointers of an unload before this one.
                FSession.Profile->SOD = 7;
                FSession.Profile->EOD = 9;
                ASSERT_TRUE(FSession.Profile->SaveUnloadPointers());
                const QByteArray profileFile = ProfileFileBytes(*FSession.Profile);
                ASSERT_FALSE(profileFile.isEmpty());
                // A logger clock far from the computer's: a clock set shows.
                const QDateTime loggerClock(QDate(2024, 6, 1), QTime(3, 0), Qt::UTC);
                FRig->Device.SetDeviceTime(loggerClock);
                FRig->Logger.RequestLog.clear();
                FRig->Logger.Faults.LoseCountFrom = FRig->Logger.Counters.Requests;
                FRig->Logger.Faults.NakRequest = n;
                const int refused = FRig->Logger.Counters.Refused;
                FPrompter.Clear();
                const TCommandEnd end = command.Run(FSession, FPrompter);
                QCoreApplication::processEvents();

                ASSERT_EQ(FRig->Logger.Counters.Refused, refused + 1) << "the logger refused the request";
                EXPECT_EQ(end.Outcome, TCommandOutcome::Refused) << OutcomeName(end.Outcome);
                EXPECT_EQ(FSession.LastEnd().Outcome, TCommandOutcome::Refused);
                const QStringList boxes = ErrorBoxes();
                ASSERT_EQ(boxes.size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
                EXPECT_EQ(boxes.front(), OutcomeMessageClosing(end));
                EXPECT_TRUE(boxes.front().contains(QStringLiteral("refused"))) << qPrintable(boxes.front());
                EXPECT_FALSE(end.Request.isEmpty()) << "the box names the request that failed";
                if (command.Unload && n == 1)
                    EXPECT_TRUE(boxes.front().contains(QStringLiteral("reading the logger's clock")))
                        << qPrintable(boxes.front());
                EXPECT_FALSE(FPrompter.Messages().join(QLatin1Char('\n')).contains(QStringLiteral("successful")));
                // The link stays: the logger answered.
                EXPECT_TRUE(FSession.Comms && FSession.Comms->Connected());
                EXPECT_EQ(FSession.State(), TSessionState::ConnectedWithConfig);
                // Nothing stored changed, in memory or on disk.
                EXPECT_EQ(FSession.Profile->SOD, 7);
                EXPECT_EQ(FSession.Profile->EOD, 9);
                EXPECT_EQ(ProfileFileBytes(*FSession.Profile), profileFile);
                const bool recordsCame = n > 3; // the clock, the pointers, the first block
                if (!recordsCame)
                    EXPECT_TRUE(StoredFiles(*FSession.Profile).isEmpty()) << qPrintable(StoredFiles(*FSession.Profile).join(u' '));
                // Nothing changed on the logger.
                EXPECT_EQ(FRig->Device.LogClears, 0);
                EXPECT_EQ(FRig->Device.Records.size(), size_t(kMany));
                EXPECT_LE(qAbs(FRig->Device.DeviceTime().secsTo(loggerClock)), 3600) << "the clock was not set";
                EXPECT_TRUE(FSession.Disconnect());
            }
        }
    }
}

// An Unload All that does not end done leaves the profile's pointers as
// they were, byte for byte in its file: the whole memory it unloads is the
// command's own range, whether the logger refuses a block in the middle,
// falls silent there, or the user presses Abort.
TEST_F(SessionWithoutTheWindowTest, AnUnloadAllNotDoneKeepsTheStoredPointers)
{
    constexpr int kMany = 120; // three blocks of records
    enum class TWay { Refuses, FallsSilent, Abort };
    const struct {
        const char* Name;
        TWay Way;
        TCommandOutcome Expected;
    } ways[] = {
        {"the logger refuses the second block", TWay::Refuses, TCommandOutcome::Refused},
        {"the logger falls silent before the second block", TWay::FallsSilent, TCommandOutcome::Silent},
        {"Abort during the second block", TWay::Abort, TCommandOutcome::Cancelled},
    };
    for (const int type : {13, 17}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::to_string(type) + ": " + way.Name);
            ASSERT_NO_FATAL_FAILURE(StartLogger(type, kMany));
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
            FSession.Profile->SOD = 7;
            FSession.Profile->EOD = 9;
            ASSERT_TRUE(FSession.Profile->SaveUnloadPointers());
            const QByteArray profileFile = ProfileFileBytes(*FSession.Profile);
            const int unloads = FRig->Logger.Counters.ByFunction[PmWire::kFuncUnload];
            // The clock, the pointers, the first block; then the second.
            FRig->Logger.Faults.LoseCountFrom = FRig->Logger.Counters.Requests;
            switch (way.Way) {
            case TWay::Refuses:
                FRig->Logger.Faults.NakRequest = 4;
                break;
            case TWay::FallsSilent:
                FRig->Logger.Faults.AnswerLimit = FRig->Logger.Counters.Requests + 3;
                break;
            case TWay::Abort:
                FSession.Comms->OnStatus = [](TLoggerCommunication&, const QString& text, bool, bool, bool) {
                    if (text.startsWith(QStringLiteral("Unloading Data (50 of")))
                        Globals().AbortOperation = true;
                };
                break;
            }
            FPrompter.Clear();
            const TCommandEnd end = FSession.UnloadAll();
            Globals().AbortOperation = false;
            QCoreApplication::processEvents();
            EXPECT_EQ(end.Outcome, way.Expected) << OutcomeName(end.Outcome);
            if (way.Way != TWay::Abort)
                EXPECT_GE(FRig->Logger.Counters.ByFunction[PmWire::kFuncUnload], unloads + 2)
                    << "the second block was asked for";
            if (FSession.Profile) {
                EXPECT_EQ(FSession.Profile->SOD, 7);
                EXPECT_EQ(FSession.Profile->EOD, 9);
            }
            EXPECT_EQ(ProfileFileBytes(*FSession.Profile), profileFile);
            if (FSession.Comms && FSession.Comms->Connected())
                EXPECT_TRUE(FSession.Disconnect());
        }
    }
}

// Nobody there to answer: a session whose driver named no prompter declines
// Clear Logs' question, and the logger is asked nothing.
TEST_F(SessionWithoutTheWindowTest, WithoutAPrompterADestructiveQuestionIsDeclined)
{
    TProfileSession session;
    session.Clock = &FClock;
    ASSERT_TRUE(session.OpenProfile(QStringLiteral("Weir 3"), QString()));
    ASSERT_EQ(session.Connect(false), TProfileSession::TConnectEnd::Connected);
    const int requests = FRig->Logger.Counters.Requests;
    EXPECT_EQ(session.ClearLogs().Outcome, TCommandOutcome::Cancelled);
    EXPECT_EQ(FRig->Logger.Counters.Requests, requests);
    EXPECT_EQ(FRig->Device.LogClears, 0);
    EXPECT_EQ(FRig->Device.Records.size(), size_t(kSamples));
    EXPECT_TRUE(session.Disconnect());
}

// An exception out of a connection (here from what shows its first step)
// passes on to the caller, and the session is not left connecting: with
// every action but Abort greyed, nothing would end it.
TEST_F(SessionWithoutTheWindowTest, AConnectionLeftByAnExceptionLeavesAWayOut)
{
    FPrompter.Clear();
    ASSERT_TRUE(FSession.OpenProfile(QStringLiteral("Weir 3"), QString()));
    FSession.Status = [](const QString& text) {
        if (!text.isEmpty())
            throw std::out_of_range("List index out of bounds (1)");
    };
    EXPECT_THROW((void)FSession.Connect(false), std::out_of_range);
    FSession.Status = nullptr;

    EXPECT_NE(FSession.State(), TSessionState::Connecting);
    EXPECT_EQ(DecideSessionAction(113, FSession.ShellState()), TActionOutcome::Enable) << "Quick Connect";
    EXPECT_EQ(FSession.Connect(false), TProfileSession::TConnectEnd::Connected)
        << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_EQ(FSession.State(), TSessionState::ConnectedWithConfig);
}

// A command left by an exception (what shows its step threw) leaves the
// session out of "command running", as a connection does: the device is
// free, the Abort bar down, Disconnect at hand, and the same command runs
// again to its end.
TEST_F(SessionWithoutTheWindowTest, ACommandLeftByAnExceptionLeavesAWayOut)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
    bool abortBar = false;
    FSession.CommandShow.AbortBar = [&abortBar](bool shown) { abortBar = shown; };
    const struct {
        const char* Name;
        std::function<TCommandEnd()> Run;
    } cases[] = {
        {"Fetch Pointers", [this] { return FSession.FetchPointers(); }},
        {"the automatic unload", [this] { return FSession.AutomaticUnload(); }},
        {"Unload All", [this] { return FSession.UnloadAll(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        FSession.Status = [](const QString& text) {
            if (!text.isEmpty())
                throw std::out_of_range("List index out of bounds (1)");
        };
        EXPECT_THROW((void)c.Run(), std::out_of_range);
        FSession.Status = nullptr;

        EXPECT_FALSE(FSession.CommandRunning());
        EXPECT_EQ(FSession.State(), TSessionState::ConnectedWithConfig) << SessionStateName(FSession.State());
        EXPECT_FALSE(FSession.GateHeld());
        EXPECT_FALSE(abortBar);
        EXPECT_EQ(DecideSessionAction(112, FSession.ShellState()), TActionOutcome::Enable) << "Disconnect";
        const TCommandEnd end = c.Run();
        EXPECT_EQ(end.Outcome, TCommandOutcome::Done)
            << OutcomeName(end.Outcome) << "\n" << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        EXPECT_FALSE(FSession.CommandRunning());
    }
}

// Quick Connect brings its dialog back only when the link could not be
// opened at all (what was typed is to be put right); a logger that refused,
// and a link on which nothing answered, end it after one round. Each round
// tells one message, the one built for how the link failed.
TEST_F(SessionWithoutTheWindowTest, QuickConnectAsksAgainOnlyWhenTheLinkCouldNotBeOpened)
{
    // A port nothing listens on: the system refuses the link itself.
    const TRefusingPort closed;
    const int closedPort = closed.Port();
    // A peer that takes the link and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));

    enum class TPeer { Refuses, Silent, NoLink };
    const struct {
        const char* Name;
        TPeer Peer;
        int Rounds; // dialogs shown; the last one is cancelled when the loop goes on
        TCommandOutcome Outcome;
    } cases[] = {
        {"the logger refuses to say what it is", TPeer::Refuses, 1, TCommandOutcome::Refused},
        {"nothing answers on the link", TPeer::Silent, 1, TCommandOutcome::Silent},
        {"the link cannot be opened", TPeer::NoLink, 2, TCommandOutcome::Cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(StartLogger());
        int port = 0;
        TLoggerProfile stored(FBase);
        stored.Name = QStringLiteral("Weir 3");
        ASSERT_TRUE(stored.LoadProfile());
        switch (c.Peer) {
        case TPeer::Refuses:
            // The first request, the question what it is.
            port = stored.Connection.Port;
            FRig->Logger.Faults.LoseCountFrom = FRig->Logger.Counters.Requests;
            FRig->Logger.Faults.NakRequest = 1;
            break;
        case TPeer::Silent:
            port = silent.serverPort();
            break;
        case TPeer::NoLink:
            port = closedPort;
            break;
        }
        FPrompter.Clear();
        int rounds = 0;
        const auto edit = [&](TLoggerProfile& profile, bool) -> std::optional<bool> {
            // The second dialog is cancelled.
            if (++rounds > 1)
                return std::nullopt;
            profile.Connection.Type = 5;
            profile.Connection.IPAddress = QStringLiteral("127.0.0.1");
            profile.Connection.Port = port;
            profile.Connection.Retries = 1;
            profile.Connection.RetryTime = 1;
            return false;
        };
        int connections = 0;
        const auto connect = [&](bool scan) {
            ++connections;
            return FSession.Connect(scan) == TProfileSession::TConnectEnd::Connected;
        };
        FSession.QuickConnect(edit, connect);

        EXPECT_EQ(rounds, c.Rounds);
        EXPECT_EQ(connections, 1) << "a cancelled dialog connects nothing";
        EXPECT_FALSE(FSession.Comms && FSession.Comms->Connected());
        const QStringList boxes = ErrorBoxes();
        ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('\n')));
        // The message is the one built for how the link failed.
        const QString cannot = Tr(Mainstrings::CannotConnect);
        const QString refused = Tr(Mainstrings::ConnectRefused);
        switch (c.Outcome) {
        case TCommandOutcome::Refused:
            EXPECT_TRUE(boxes.front().startsWith(refused.left(refused.indexOf(QStringLiteral("%s")))))
                << qPrintable(boxes.front());
            EXPECT_GT(FRig->Logger.Counters.Refused, 0);
            break;
        case TCommandOutcome::Silent:
            EXPECT_EQ(boxes.front().toStdString(),
                      QString(cannot)
                          .replace(QStringLiteral("%s"), QStringLiteral("No logger answered at 127.0.0.1 on port %1.").arg(port))
                          .toStdString());
            break;
        default:
            EXPECT_TRUE(boxes.front().startsWith(cannot.left(cannot.indexOf(QStringLiteral("%s")))))
                << qPrintable(boxes.front());
            EXPECT_FALSE(boxes.front().contains(QStringLiteral("No logger answered"))) << qPrintable(boxes.front());
            break;
        }
    }
}

// What follows a connection is the session's decision, from how the
// connection went with the logger: the view and the automatic unload only
// with the configuration read, the conversion offer for a former K9, and
// nothing without a connection.
TEST_F(SessionWithoutTheWindowTest, WhatFollowsAConnectionFollowsWhatTheLoggerAnswered)
{
    using TAfter = TProfileSession::TAfterConnect;
    const struct {
        const char* Name;
        int LoggerType;
        bool AutoUnload;
        std::function<void(TSimRig&)> Arrange;
        TAfter Expected;
        bool LinkUp;
    } cases[] = {
        {"everything read", 13, false, {}, TAfter::View, true},
        {"everything read, automatic unload on", 13, true, {}, TAfter::ViewAndUnload, true},
        {"the configuration refused", 13, true,
         [](TSimRig& rig) { rig.Logger.Faults.NakFunction = PmWire::kFuncRegisters; }, TAfter::WithoutConfig, true},
        {"a former K9", 9, true, {}, TAfter::Conversion, true},
        {"nothing answers", 13, true, [](TSimRig& rig) { rig.Logger.Faults.Silent = true; }, TAfter::Nothing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(StartLogger(c.LoggerType));
        Globals().AutoUnload = c.AutoUnload;
        if (c.Arrange)
            c.Arrange(*FRig);
        ASSERT_TRUE(FSession.OpenProfile(QStringLiteral("Weir 3"), QString()));
        FPrompter.Clear();
        // A former K9 is taken on to be converted.
        if (c.LoggerType == 9)
            FPrompter.QueueResult(TModalResult::Yes);
        const TProfileSession::TConnectEnd end = FSession.Connect(false);
        EXPECT_EQ(FSession.AfterConnect(end), c.Expected) << int(FSession.AfterConnect(end));
        const bool up = FSession.Comms && FSession.Comms->Connected();
        EXPECT_EQ(up, c.LinkUp);
        // Nothing is unloaded by the decision itself.
        EXPECT_EQ(FRig->Logger.Counters.ByFunction[PmWire::kFuncUnload], 0);
        if (up) {
            // Every connected state has its way out.
            EXPECT_TRUE(FSession.Disconnect());
        }
        FSession.CloseProfile();
    }
}

} // namespace session_without_the_window_test
