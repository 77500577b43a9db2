#include <gtest/gtest.h>

#include <QString>

#include <iterator>

#include "ActionEnabling.h"
#include "TProfileSession.h"
#include "TShellState.h"
#include "TUnattendedRun.h"
#include "Texts.h"

// Why the unattended run's automatic unload could not start: told from the
// state the session was in, in the program's language.
namespace unload_blocked_cause_test {

namespace {

// A session connected to a Tamrix K9 FX with its configuration read, on the
// logger overview: the unload may start.
TShellState Ready()
{
    TShellState s;
    s.HasProfile = true;
    s.ProfileOpen = true;
    s.ConfigLoaded = true;
    s.LoggerType = 13;
    s.CommsExists = true;
    s.Connected = true;
    s.HasFrame = true;
    s.FrameName = FrameNames::kLoggerOverview;
    s.Session = TSessionState::ConnectedWithConfig;
    return s;
}

// Every text shown as its unit and name, so that a test sees which text
// was taken and that it went through the language.
class UnloadBlockedCauseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTextLookup([](const TText& text) {
            return QStringLiteral("[%1.%2]").arg(QLatin1String(text.Unit), QLatin1String(text.Name));
        });
    }
    void TearDown() override { SetTextLookup({}); }
};

TEST_F(UnloadBlockedCauseTest, EachStateThatKeepsTheUnloadFromStartingNamesItsCause)
{
    const struct {
        const char* Name;
        void (*Change)(TShellState&);
    } rows[] = {
        {"a save of another process is waited for", [](TShellState& s) { s.Session = TSessionState::Waiting; }},
        {"the window closes", [](TShellState& s) { s.Session = TSessionState::Closing; }},
        {"the link is still being made", [](TShellState& s) { s.Session = TSessionState::Connecting; }},
        {"a command waits on the logger", [](TShellState& s) { s.CommandRunning = true; }},
        {"the link is busy", [](TShellState& s) { s.CommsBusy = true; }},
        {"the link was lost", [](TShellState& s) { s.Connected = false; }},
        {"the configuration was not read",
         [](TShellState& s) {
             s.ConfigLoaded = false;
             s.Session = TSessionState::ConnectedWithoutConfig;
         }},
        {"a model without an unload", [](TShellState& s) { s.LoggerType = 16; }},
        {"the terminal", [](TShellState& s) { s.FrameName = FrameNames::kTerminal; }},
        {"no profile", [](TShellState& s) { s.HasProfile = false; }},
        {"no view", [](TShellState& s) { s.HasFrame = false; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TShellState s = Ready();
        row.Change(s);
        const TActionOutcome outcome = DecideSessionAction(131, s);
        ASSERT_FALSE(outcome == TActionOutcome::Enable || outcome == TActionOutcome::AlwaysEnabled)
            << "the row's state keeps the unload from starting";
        const QString cause = UnloadBlockedCause(s);
        // A text of the program's, read through its language.
        EXPECT_TRUE(cause.startsWith(QLatin1String("[Mainstrings.")) && cause.endsWith(QLatin1Char(']')))
            << qPrintable(cause);
    }
}

// Each cause is its own: two different blocks never read alike.
TEST_F(UnloadBlockedCauseTest, DifferentBlocksGiveDifferentCauses)
{
    TShellState waiting = Ready();
    waiting.Session = TSessionState::Waiting;
    TShellState lost = Ready();
    lost.Connected = false;
    TShellState terminal = Ready();
    terminal.FrameName = FrameNames::kTerminal;
    TShellState connecting = Ready();
    connecting.Session = TSessionState::Connecting;
    const QString causes[] = {UnloadBlockedCause(waiting), UnloadBlockedCause(lost), UnloadBlockedCause(terminal),
                              UnloadBlockedCause(connecting)};
    for (size_t a = 0; a < std::size(causes); ++a)
        for (size_t b = a + 1; b < std::size(causes); ++b)
            EXPECT_NE(causes[a], causes[b]) << qPrintable(causes[a]);
}

TEST_F(UnloadBlockedCauseTest, AStateThatLetsTheUnloadStartHasNoCause)
{
    EXPECT_TRUE(UnloadBlockedCause(Ready()).isEmpty());
}

} // namespace

} // namespace unload_blocked_cause_test
