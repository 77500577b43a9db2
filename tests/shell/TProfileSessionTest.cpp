#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ActionTable.h"
#include "TLoggerProfile.h"
#include "TProfileSession.h"
#include "Texts.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

namespace profile_session_test {

namespace {

bool Pressable(TActionOutcome o)
{
    // A rule that leaves the action to the frame on show keeps it as it is:
    // pressable unless the frame greys it.
    return o == TActionOutcome::Enable || o == TActionOutcome::AlwaysEnabled || o == TActionOutcome::Untouched;
}

// The actions at hand in a state, but About (which leads nowhere).
std::set<int> AtHand(const TShellState& s)
{
    std::set<int> tags;
    for (const TActionInfo& action : kActions)
        if (action.Tag != 108 && Pressable(DecideSessionAction(action.Tag, s)))
            tags.insert(action.Tag);
    return tags;
}

struct TStateCase {
    QString Name;
    TShellState State;
    TSessionState Expected;
};

// The session's states, as its transitions set them (Session), with the
// window's flags that go with each (a quick connection's working profile
// before it is open); the window's own work (a command of the view on
// show, a busy device object) makes a resting session act as one running a
// command.
struct TStateRow {
    const char* Name;
    TSessionState Session;
    bool ProfileOpen, ConfigLoaded, CommsExists, Connected, CommandRunning, CommsBusy;
    TSessionState Expected;
};
using S = TSessionState;
constexpr TStateRow kStateRows[] = {
    // name                                  session                      open   config comms  link   cmd    busy
    {"working profile",                      S::NoProfile,                false, false, false, false, false, false, S::NoProfile},
    {"profile open",                         S::ProfileOpen,              true,  false, false, false, false, false, S::ProfileOpen},
    {"profile open with its configuration",  S::ProfileOpen,              true,  true,  false, false, false, false, S::ProfileOpen},
    {"offline configuration",                S::ProfileOpen,              false, true,  false, false, false, false, S::ProfileOpen},
    {"link dropped",                         S::ProfileOpen,              true,  true,  true,  false, false, false, S::ProfileOpen},
    {"connecting",                           S::Connecting,               true,  false, true,  true,  false, false, S::Connecting},
    {"connected with configuration",         S::ConnectedWithConfig,      true,  true,  true,  true,  false, false, S::ConnectedWithConfig},
    {"connected without configuration",      S::ConnectedWithoutConfig,   true,  false, true,  true,  false, false, S::ConnectedWithoutConfig},
    {"command running",                      S::CommandRunning,           true,  true,  true,  true,  true,  false, S::CommandRunning},
    {"a view's command running",             S::ConnectedWithConfig,      true,  true,  true,  true,  true,  false, S::CommandRunning},
    {"device busy",                          S::ConnectedWithoutConfig,   true,  false, true,  true,  false, true,  S::CommandRunning},
    {"waiting, no profile",                  S::Waiting,                  false, false, false, false, false, false, S::Waiting},
    {"waiting, profile open",                S::Waiting,                  true,  true,  false, false, false, false, S::Waiting},
    {"waiting, connected",                   S::Waiting,                  true,  true,  true,  true,  false, false, S::Waiting},
    {"waiting inside a command",             S::Waiting,                  true,  true,  true,  true,  true,  false, S::Waiting},
    {"closing",                              S::Closing,                  true,  true,  true,  true,  false, false, S::Closing},
};

// Every state of the session, for every model and kind of link, with no
// view, the logger overview, the model's editor and the terminal on show.
std::vector<TStateCase> EveryState()
{
    std::vector<TStateCase> cases;
    cases.push_back({QStringLiteral("start"), TShellState{}, TSessionState::NoProfile});
    static const int kModels[] = {5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    static const int kLinks[] = {3, 5, 6, 10, 15};
    static const QString kFrames[] = {QString(), QStringLiteral("LOGGEROVERVIEW"), QStringLiteral("CONFIG_EDITOR"),
                                      QStringLiteral("TERMINAL")};
    for (const int model : kModels)
        for (const int link : kLinks)
            for (const QString& frame : kFrames) {
                TShellState base;
                base.HasProfile = true;
                base.LoggerType = model;
                base.ConnectionType = link;
                base.HasFrame = !frame.isEmpty();
                base.FrameName = frame;
                const QString where = QStringLiteral("type %1, link %2, frame %3").arg(model).arg(link).arg(frame);
                for (const TStateRow& row : kStateRows) {
                    TShellState s = base;
                    s.Session = row.Session;
                    s.ProfileOpen = row.ProfileOpen;
                    s.ConfigLoaded = row.ConfigLoaded;
                    s.CommsExists = row.CommsExists;
                    s.Connected = row.Connected;
                    s.CommandRunning = row.CommandRunning;
                    s.CommsBusy = row.CommsBusy;
                    cases.push_back({QString::fromLatin1(row.Name) + QStringLiteral(", ") + where, s, row.Expected});
                }
            }
    return cases;
}

} // namespace

// Every state, every action pressed: each state has a way out, no state
// greys everything, every connected state has Disconnect at hand, whether
// or not the configuration was read, and a wait for another process leaves
// Abort alone at hand. The actions come from the program's action table.
TEST(TProfileSession, EveryStateHasAWayOutAndEveryConnectedStateCanDisconnect)
{
    std::set<TSessionState> seen;
    for (const TStateCase& c : EveryState()) {
        SCOPED_TRACE(c.Name.toStdString());
        const TSessionState state = ActingState(c.State);
        ASSERT_EQ(SessionStateName(state), std::string(SessionStateName(c.Expected)));
        seen.insert(state);
        const std::set<int> atHand = AtHand(c.State);
        EXPECT_FALSE(atHand.empty()) << "everything is greyed";
        switch (state) {
        case TSessionState::NoProfile:
            EXPECT_TRUE(atHand.count(102) && atHand.count(113)) << "Open and Quick Connect";
            break;
        case TSessionState::ProfileOpen:
            EXPECT_TRUE(atHand.count(113)) << "Quick Connect";
            EXPECT_TRUE(atHand.count(102)) << "Open another";
            break;
        case TSessionState::ConnectedWithConfig:
        case TSessionState::ConnectedWithoutConfig:
            EXPECT_TRUE(atHand.count(112)) << "Disconnect";
            EXPECT_FALSE(atHand.count(102) || atHand.count(113) || atHand.count(105))
                << "nothing replaces the profile under its link";
            break;
        case TSessionState::Connecting:
        case TSessionState::CommandRunning:
        case TSessionState::Closing:
            // Abort ends the work; nothing else that would take what it uses.
            EXPECT_EQ(atHand, std::set<int>{110});
            break;
        case TSessionState::Waiting:
            // Only Abort: not About either, nor the always-available ones.
            EXPECT_EQ(atHand, std::set<int>{110});
            EXPECT_EQ(DecideSessionAction(108, c.State), TActionOutcome::BusyDisabled);
            break;
        }
    }
    EXPECT_EQ(seen.size(), 8u) << "every state was walked";
}

// The session's transitions, one method each, from no profile to closing:
// the state is the value they set (the connected states, which need a
// link, are walked against the simulated logger), and a wait for another
// process, begun and ended by its notices, is a state of its own inside
// any work.
TEST(TProfileSession, TransitionsWalkTheStates)
{
    TProfileSession session;
    session.Profile = session.NewProfile();
    EXPECT_EQ(session.State(), TSessionState::NoProfile);
    session.ProfileOpened(true);
    EXPECT_EQ(session.State(), TSessionState::ProfileOpen);
    TProfileSession::WaitNoticed(true, false);
    EXPECT_EQ(session.State(), TSessionState::Waiting);
    EXPECT_EQ(session.ShellState().Session, TSessionState::Waiting);
    EXPECT_EQ(DecideSessionAction(106, session.ShellState()), TActionOutcome::BusyDisabled) << "Close";
    EXPECT_EQ(DecideSessionAction(110, session.ShellState()), TActionOutcome::AlwaysEnabled) << "Abort";
    TProfileSession::WaitNoticed(false, false); // the wait goes on
    EXPECT_EQ(session.State(), TSessionState::Waiting);
    TProfileSession::WaitNoticed(false, true);
    EXPECT_EQ(session.State(), TSessionState::ProfileOpen);
    session.BeginConnecting();
    session.LinkUp();
    EXPECT_EQ(session.State(), TSessionState::Connecting);
    EXPECT_FALSE(session.ConfigLoaded) << "the configuration is read anew";
    TProfileSession::WaitNoticed(true, false);
    EXPECT_EQ(session.State(), TSessionState::Waiting) << "a save's wait while connecting";
    TProfileSession::WaitNoticed(false, true);
    EXPECT_EQ(session.State(), TSessionState::Connecting);
    session.EndConnecting();
    EXPECT_EQ(session.State(), TSessionState::ProfileOpen) << "no link came up";
    session.BeginCommand();
    EXPECT_EQ(session.State(), TSessionState::CommandRunning);
    TProfileSession::WaitNoticed(true, false);
    EXPECT_EQ(session.State(), TSessionState::Waiting) << "an unload's save waits";
    TProfileSession::WaitNoticed(false, true);
    EXPECT_EQ(session.State(), TSessionState::CommandRunning);
    const TCommandEnd end = session.EndCommand({TCommandOutcome::Refused, QStringLiteral("Fetch Pointers"), {}});
    EXPECT_EQ(end.Outcome, TCommandOutcome::Refused);
    EXPECT_EQ(session.LastEnd().Step, QStringLiteral("Fetch Pointers"));
    EXPECT_EQ(session.State(), TSessionState::ProfileOpen);
    session.ProfileClosed();
    session.ReplaceProfile(nullptr);
    EXPECT_EQ(session.State(), TSessionState::NoProfile);
    session.ReplaceProfile(session.NewProfile());
    session.OfflineProfileMade();
    EXPECT_EQ(session.State(), TSessionState::ProfileOpen);
    {
        // Every session of the program waits with the one wait.
        TProfileSession other;
        TProfileSession::WaitNoticed(true, false);
        EXPECT_EQ(other.State(), TSessionState::Waiting);
        EXPECT_EQ(session.State(), TSessionState::Waiting);
        TProfileSession::WaitNoticed(false, true);
        EXPECT_EQ(other.State(), TSessionState::NoProfile);
    }
    session.BeginClosing();
    EXPECT_EQ(session.State(), TSessionState::Closing);
    TProfileSession::WaitNoticed(true, false);
    EXPECT_EQ(session.State(), TSessionState::Closing) << "the close counts above all";
    TProfileSession::WaitNoticed(false, true);
}

// Each outcome's message is built from the outcome alone: a refusal names
// the logger's refusal and is no silence, a cut is no refusal, and neither
// Done nor an Abort the user pressed is told here.
TEST(TProfileSession, TheMessageIsTheOneBuiltForTheOutcome)
{
    const QString step = QStringLiteral("Reading the configuration");
    struct TCase {
        TCommandEnd End;
        QString Expected;
    };
    const TCase cases[] = {
        {{TCommandOutcome::Done, step, {}}, QString()},
        {{TCommandOutcome::Cancelled, step, {}}, QString()},
        {{TCommandOutcome::Refused, step, QStringLiteral("NAK 4")},
         QStringLiteral("Reading the configuration failed: the logger refused the request (NAK 4).")},
        {{TCommandOutcome::Silent, step, {}},
         QStringLiteral("Reading the configuration failed: the device is not responding. Please check the connection.")},
        {{TCommandOutcome::Cut, step, {}},
         QStringLiteral("Reading the configuration failed: the connection to the device was lost. Connect again to go "
                        "on.")},
        {{TCommandOutcome::ClosedByProgram, step, {}}, Tr(Mainstrings::ConnectionClosed)},
        {{TCommandOutcome::Silent, {}, {}}, Tr(Loggercommunicationstrings::NoResponse)},
        {{TCommandOutcome::Cut, {}, {}}, Tr(Mainstrings::ConnectionLost)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(OutcomeName(c.End.Outcome));
        EXPECT_EQ(OutcomeMessage(c.End).toStdString(), c.Expected.toStdString());
    }
    // The window's own commands name themselves and close the link.
    EXPECT_EQ(OutcomeMessageClosing({TCommandOutcome::Refused, Tr(Mainstrings::FetchPointersFailed), QStringLiteral("NAK 4")})
                  .toStdString(),
              "Fetch Pointers failed: the logger refused the request (NAK 4)");
    EXPECT_EQ(OutcomeMessageClosing({TCommandOutcome::Silent, Tr(Mainstrings::UnloadFailed), {}}).toStdString(),
              "Unload failed: No reply from the device");
    // Without a device object a failure is silence.
    EXPECT_EQ(OutcomeOf(TResultCode::NoReply, nullptr), TCommandOutcome::Silent);
    EXPECT_EQ(OutcomeOf(TResultCode::Cancelled, nullptr), TCommandOutcome::Cancelled);
    EXPECT_EQ(OutcomeOf(TResultCode::Done, nullptr), TCommandOutcome::Done);
}

} // namespace profile_session_test
