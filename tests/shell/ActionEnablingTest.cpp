/*
 * Feeds hand-built shell states to DecideAction and DecideGroups and compares the decisions, with
 * no window or device involved. ConnectedProfile and WithFrame build most states, and tests then
 * change single fields, so that a case differs from its neighbour in the condition it checks. Two
 * tests walk through all of kActions, so a newly added action must fit their expectations, while
 * the large rule table picks single tags. DecideGroups also receives the visibility now in force,
 * because part of it can carry over. The last test checks that the action table and the ribbon
 * agree on the tags everything is keyed by.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "ActionEnabling.h"
#include "ActionTable.h"

namespace action_enabling_test {

namespace {

// Tags that yield AlwaysEnabled both at the start and while an operation runs. An action added to
// this group has to be entered here, or the two tests that walk through kActions fail.
const std::set<int> kAlwaysEnabled = {107, 108, 109, 110, 220, 407, 408, 409, 412};

// A state in which nothing stands in the way: profile open, configuration loaded, link up, no view
// shown and nothing running. Tests clear what they need. Going by the cases below, connection type
// 3 is serial, 5 a TCP client and 10 a TCP server.
TShellState ConnectedProfile(int loggerType, int connectionType = 3)
{
    TShellState s;
    s.HasProfile = true;
    s.ProfileOpen = true;
    s.ConfigLoaded = true;
    s.LoggerType = loggerType;
    s.ConnectionType = connectionType;
    s.CommsExists = true;
    s.Connected = true;
    return s;
}

// Takes the state by value, so the caller's copy stays without a frame and can serve further
// cases.
TShellState WithFrame(TShellState s, const QString& name)
{
    s.HasFrame = true;
    s.FrameName = name;
    return s;
}

// Turns outcomes into text, so that a failed comparison prints "Enable" and "Disable" instead of
// bare enum values. A value outside the enum gives "?".
const char* Name(TActionOutcome o)
{
    switch (o) {
    case TActionOutcome::AlwaysEnabled: return "AlwaysEnabled";
    case TActionOutcome::BusyDisabled: return "BusyDisabled";
    case TActionOutcome::Enable: return "Enable";
    case TActionOutcome::Disable: return "Disable";
    case TActionOutcome::Untouched: return "Untouched";
    }
    return "?";
}

} // namespace

TEST(ActionEnabling, StartStateWithoutProfileOrDevice)
{
    const TShellState start;
    // The only actions a user can start from nothing. A new action that should be available
    // without a profile has to be added here; otherwise the loop expects Disable for it.
    const std::set<int> enabled = {101, 102, 113, 219, 222};
    for (const TActionInfo& action : kActions) {
        SCOPED_TRACE(action.Name);
        TActionOutcome expected = TActionOutcome::Disable;
        // The always-enabled set is asked first because it has an outcome of its own: 107, for
        // example, must give AlwaysEnabled and not merely Enable.
        if (kAlwaysEnabled.count(action.Tag))
            expected = TActionOutcome::AlwaysEnabled;
        else if (enabled.count(action.Tag))
            expected = TActionOutcome::Enable;
        // Every action has a rule of its own at the start: none, the K8
        // bench calibration included, is left as it was.
        EXPECT_STREQ(Name(DecideAction(action.Tag, start)), Name(expected));
    }
}

// An operation can show itself in two ways: through CommsBusy, whatever view is open, or through
// FrameOperationRunning together with the programming or the calibration view. Each case sets just
// one of the two flags, so neither can hide a failure of the other.
TEST(ActionEnabling, RunningOperationsLeaveOnlyTheAlwaysAvailableCommands)
{
    struct TCase {
        const char* Name;
        TShellState State;
    };
    TShellState busyComms = ConnectedProfile(17);
    busyComms.CommsBusy = true;
    TShellState programming = WithFrame(ConnectedProfile(13), QStringLiteral("PROGRAMDEVICE"));
    programming.FrameOperationRunning = true;
    TShellState bench = WithFrame(ConnectedProfile(17), QStringLiteral("CALIBRATION"));
    bench.FrameOperationRunning = true;
    const TCase cases[] = {{"device busy", busyComms}, {"programming runs", programming}, {"bench calibration", bench}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const TActionInfo& action : kActions) {
            SCOPED_TRACE(action.Name);
            // BusyDisabled is kept apart from Disable, which the start state gives: it says that a
            // running operation blocks the command, not that the command's own rule refuses it.
            const TActionOutcome expected =
                kAlwaysEnabled.count(action.Tag) ? TActionOutcome::AlwaysEnabled : TActionOutcome::BusyDisabled;
            EXPECT_STREQ(Name(DecideAction(action.Tag, c.State)), Name(expected));
        }
    }
}

TEST(ActionEnabling, RunningFlagCountsOnlyOnTheViewsThatOwnIt)
{
    // A busy flag of a frame other than the programming or calibration view,
    // or a busy flag of a dropped link's object, does not gate the commands.
    TShellState terminal = WithFrame(ConnectedProfile(8), QStringLiteral("TERMINAL"));
    // The same flag as in the busy cases above, but on a view that does not own it: tag 202 is
    // decided by its ordinary rule.
    terminal.FrameOperationRunning = true;
    EXPECT_EQ(DecideAction(202, terminal), TActionOutcome::Enable);
    // Frame names are compared case-sensitively, so this spelling does not count as the
    // programming view.
    TShellState lowerCase = WithFrame(ConnectedProfile(8), QStringLiteral("programdevice"));
    lowerCase.FrameOperationRunning = true;
    EXPECT_EQ(DecideAction(202, lowerCase), TActionOutcome::Enable);
}

// Each row gives one tag, one state and the decision wanted. Many rows come in pairs that differ
// in one condition, such as tag 141 on the overview and on the data view, so a rule that ignored
// the condition would fail one of the two. Untouched means that DecideAction leaves the action as
// it was; an unknown tag gets the same answer.
TEST(ActionEnabling, RulesByFrameTypeAndConnection)
{
    struct TCase {
        const char* Name;
        int Tag;
        TShellState State;
        TActionOutcome Expected;
    };
    const TShellState k4 = ConnectedProfile(8);
    // That profile open with its logger not connected (its configuration at
    // hand), and an offline configuration open without any profile.
    TShellState offline = k4;
    offline.CommsExists = false;
    offline.Connected = false;
    // Differs from the state above in ProfileOpen alone. Tag 121 is enabled there and disabled
    // here, which shows that a loaded configuration is not enough for the overview.
    TShellState offlineConfiguration = offline;
    offlineConfiguration.ProfileOpen = false;
    TShellState tcpServer = ConnectedProfile(8, 10);
    // The link is taken down so that connecting is not refused merely because a connection exists.
    // What remains is connection type 10, which disables tag 111, while the serial state below
    // enables it.
    tcpServer.Connected = false;
    // Only the link is down here; ProfileOpen stays set, which is why tag 105 is expected to be
    // enabled for this state.
    TShellState closedProfile = ConnectedProfile(8, 3);
    closedProfile.Connected = false;
    // CommsExists stays true while Connected is false: the communication object outlives the link.
    // Tag 113 must go by the link and be enabled again, and tag 112 has nothing left to end.
    TShellState droppedLink = ConnectedProfile(17);
    droppedLink.Connected = false;
    // Still connected, but without a configuration. Unloading needs the configuration and is
    // disabled, while disconnecting must remain possible.
    TShellState noConfig = ConnectedProfile(8);
    noConfig.ConfigLoaded = false;
    const TCase cases[] = {
        {"sync on overview", 141, WithFrame(k4, QStringLiteral("LOGGEROVERVIEW")), TActionOutcome::Enable},
        {"sync on data view", 141, WithFrame(k4, QStringLiteral("SENSORVIEW")), TActionOutcome::Disable},
        {"read clock without frame", 142, k4, TActionOutcome::Disable},
        {"unload on overview", 131, WithFrame(k4, QStringLiteral("LOGGEROVERVIEW")), TActionOutcome::Enable},
        {"unload on terminal", 131, WithFrame(k4, QStringLiteral("TERMINAL")), TActionOutcome::Disable},
        {"unload without frame", 133, k4, TActionOutcome::Disable},
        {"unload Brellow GT", 134, WithFrame(ConnectedProfile(16), QStringLiteral("LOGGEROVERVIEW")),
         TActionOutcome::Disable},
        {"unload Brellow GT 4G", 132, WithFrame(ConnectedProfile(19), QStringLiteral("LOGGEROVERVIEW")),
         TActionOutcome::Disable},
        {"unload without configuration", 131, WithFrame(noConfig, QStringLiteral("LOGGEROVERVIEW")),
         TActionOutcome::Disable},
        {"capture on terminal, no device", 206, WithFrame(TShellState{}, QStringLiteral("TERMINAL")),
         TActionOutcome::Enable},
        {"capture elsewhere", 206, WithFrame(k4, QStringLiteral("LOGGEROVERVIEW")), TActionOutcome::Disable},
        {"send config on editor", 211, WithFrame(k4, QStringLiteral("CONFIG_TAMRIXK4")), TActionOutcome::Untouched},
        {"send config on overview", 211, WithFrame(k4, QStringLiteral("LOGGEROVERVIEW")), TActionOutcome::Disable},
        {"editor prefix is case-sensitive", 215, WithFrame(k4, QStringLiteral("config_TAMRIXK4")),
         TActionOutcome::Disable},
        {"connect TCP server profile", 111, tcpServer, TActionOutcome::Disable},
        {"connect serial profile", 111, closedProfile, TActionOutcome::Enable},
        {"quick connect while connected", 113, k4, TActionOutcome::Disable},
        {"quick connect after dropped link", 113, droppedLink, TActionOutcome::Enable},
        {"edit needs open profile", 105, closedProfile, TActionOutcome::Enable},
        {"disconnect connected", 112, k4, TActionOutcome::Enable},
        {"disconnect after dropped link", 112, droppedLink, TActionOutcome::Disable},
        // A link whose configuration was not read (aborted, or refused by
        // the logger) can still be ended.
        {"disconnect connected without configuration", 112, noConfig, TActionOutcome::Enable},
        {"delete programs K4", 227, WithFrame(k4, QStringLiteral("PROGRAMDEVICE")), TActionOutcome::Untouched},
        {"delete programs K4 FX", 227, WithFrame(ConnectedProfile(12), QStringLiteral("PROGRAMDEVICE")),
         TActionOutcome::Disable},
        {"delete programs Quendal FX", 227, WithFrame(ConnectedProfile(15), QStringLiteral("PROGRAMDEVICE")),
         TActionOutcome::Disable},
        {"manual upgrade off the programming view", 223, WithFrame(k4, QStringLiteral("LOGGEROVERVIEW")),
         TActionOutcome::Disable},
        {"calibration K6", 401, ConnectedProfile(5), TActionOutcome::Disable},
        {"calibration K9", 401, ConnectedProfile(9), TActionOutcome::Disable},
        {"calibration K4", 401, k4, TActionOutcome::Enable},
        {"calibration Brellow GT 4G", 401, ConnectedProfile(19), TActionOutcome::Enable},
        {"send calibration on calibration view", 402, WithFrame(k4, QStringLiteral("CALIBRATION")),
         TActionOutcome::Untouched},
        {"K8 bench calibration on calibration view", 406,
         WithFrame(ConnectedProfile(17), QStringLiteral("CALIBRATION")), TActionOutcome::Untouched},
        {"K8 bench calibration on the QC log", 406, WithFrame(ConnectedProfile(17), QStringLiteral("QCLOG")),
         TActionOutcome::Disable},
        {"K8 bench calibration without a view", 406, ConnectedProfile(17), TActionOutcome::Disable},
        {"Quendal calibration type 99", 423, ConnectedProfile(99), TActionOutcome::Enable},
        {"Quendal calibration K8", 423, ConnectedProfile(17), TActionOutcome::Disable},
        {"integer database K8", 421, ConnectedProfile(17), TActionOutcome::Disable},
        {"integer database K9FX", 422, ConnectedProfile(13), TActionOutcome::Enable},
        {"terminal over serial", 203, k4, TActionOutcome::Enable},
        {"terminal over TCP client", 203, ConnectedProfile(8, 5), TActionOutcome::Disable},
        {"SDI-12 only K9FX", 204, ConnectedProfile(13), TActionOutcome::Enable},
        {"SDI-12 on K4", 204, k4, TActionOutcome::Disable},
        {"comms 2 only K8", 139, ConnectedProfile(18), TActionOutcome::Disable},
        {"comms 1 on Pindrel", 138, ConnectedProfile(18), TActionOutcome::Enable},
        {"clear logs K8 with frame", 135, WithFrame(ConnectedProfile(17), QStringLiteral("LOGGEROVERVIEW")),
         TActionOutcome::Enable},
        {"clear logs K8 without frame", 135, ConnectedProfile(17), TActionOutcome::Disable},
        {"K9FX conversion over serial", 301, ConnectedProfile(9), TActionOutcome::Enable},
        {"K9FX conversion over TCP", 301, ConnectedProfile(10, 5), TActionOutcome::Disable},
        {"K4FX conversion K4", 305, k4, TActionOutcome::Enable},
        {"data view Brellow GT", 122, ConnectedProfile(16), TActionOutcome::Disable},
        {"overview offline with configuration", 121, offline, TActionOutcome::Enable},
        {"overview of an offline configuration", 121, offlineConfiguration, TActionOutcome::Disable},
        {"clear local data of an offline configuration", 124, offlineConfiguration, TActionOutcome::Disable},
        {"overview of a connection made without a profile", 121, [] {
             // No profile is open, yet the link is up, and the overview is enabled. Compare
             // offlineConfiguration, where both are absent and the same tag is disabled. The
             // function is called on the spot so that a changed state fits into the table.
             TShellState s = ConnectedProfile(8);
             s.ProfileOpen = false;
             return s;
         }(),
         TActionOutcome::Enable},
        // A stored profile open offline keeps its samples' views: Data and
        // Export read the profile's own store, not the logger.
        {"data of a stored profile offline", 122, [] {
             // Holds the same values as the offline state above: the profile is open, but there is
             // neither a communication object nor a link.
             TShellState s = ConnectedProfile(8);
             s.CommsExists = false;
             s.Connected = false;
             return s;
         }(),
         TActionOutcome::Enable},
        {"export of a stored profile offline", 123, [] {
             TShellState s = ConnectedProfile(8);
             s.CommsExists = false;
             s.Connected = false;
             return s;
         }(),
         TActionOutcome::Enable},
        {"export of an offline configuration", 123, [] {
             // The counterpart of the row before it: with ProfileOpen cleared as well, there is no
             // stored profile to export from, and tag 123 is disabled.
             TShellState s = ConnectedProfile(8);
             s.ProfileOpen = false;
             s.CommsExists = false;
             s.Connected = false;
             return s;
         }(),
         TActionOutcome::Disable},
        {"close while connected", 106, k4, TActionOutcome::Disable},
        {"close an open profile offline", 106, offline, TActionOutcome::Enable},
        {"unknown tag", 999, k4, TActionOutcome::Untouched},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_STREQ(Name(DecideAction(c.Tag, c.State)), Name(c.Expected));
    }
}

// Logger type and connection type mean something only with a profile. Rules that depend on them
// must disable their action when there is none, and not leave it untouched or judge it by the
// default values.
TEST(ActionEnabling, TypeRulesWithoutProfileDisable)
{
    // HasProfile stays at its default while link, configuration and ProfileOpen are all set, so a
    // rule that looked only at those would wrongly enable its action.
    TShellState noProfile;
    noProfile.CommsExists = true;
    noProfile.Connected = true;
    noProfile.ConfigLoaded = true;
    noProfile.ProfileOpen = true;
    for (const int tag : {122, 131, 137, 139, 203, 204, 301, 305, 306, 401, 421, 423}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(DecideAction(tag, noProfile), TActionOutcome::Disable);
    }
}

// DecideGroups works out the visibility from the state, the number of advanced buttons and the
// visibility in force. The cases follow a user's path as well: a profile of type 17 is opened,
// then either one of type 8 follows or the profile is closed.
TEST(ActionEnabling, GroupVisibilityFollowsModelAndAdvancedButtons)
{
    struct TCase {
        const char* Name;
        TShellState State;
        int AdvancedButtons;
        TGroupVisibility Current;
        TGroupVisibility Expected;
    };
    const TGroupVisibility formDefault;
    // Expected for types 17 and 18 alike: DBPublic gives way, and K8Diagnostics takes the place of
    // Diagnostics, so the two are not shown together.
    TGroupVisibility afterK8 = formDefault;
    afterK8.DBPublic = false;
    afterK8.ViewAdv = true;
    afterK8.K8Diagnostics = true;
    afterK8.Diagnostics = false;
    TGroupVisibility k4 = formDefault;
    k4.ViewAdv = false;
    // Differs from the plain type 8 result only in Advanced, which appears once there are advanced
    // buttons; the case passes 2, the others 0.
    TGroupVisibility k4WithButtons = k4;
    k4WithButtons.Advanced = true;
    // Without a profile, DBPublic and ViewAdv keep what the last profile left, while the two
    // diagnostics groups return to their defaults. This is why the current visibility has to be
    // passed in.
    TGroupVisibility keptAfterK8 = formDefault;
    keptAfterK8.DBPublic = false;
    keptAfterK8.ViewAdv = true;
    const TCase cases[] = {
        {"start", TShellState{}, 0, formDefault, formDefault},
        {"K8 profile", ConnectedProfile(17), 0, formDefault, afterK8},
        {"Pindrel profile", ConnectedProfile(18), 0, formDefault, afterK8},
        {"K4 profile", ConnectedProfile(8), 0, formDefault, k4},
        {"advanced buttons", ConnectedProfile(8), 2, formDefault, k4WithButtons},
        {"K4 after K8 shows Databases again", ConnectedProfile(8), 0, afterK8, k4},
        {"profile closed after K8 keeps groups", TShellState{}, 0, afterK8, keptAfterK8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // c.Current is what the groups show before the call. "K4 after K8" starts from afterK8 and
        // must still reach the same result as from the form's defaults, so nothing of the former
        // type may stick once a new profile is there.
        const TGroupVisibility v = DecideGroups(c.State, c.AdvancedButtons, c.Current);
        EXPECT_EQ(v.Advanced, c.Expected.Advanced);
        EXPECT_EQ(v.DBPublic, c.Expected.DBPublic);
        EXPECT_EQ(v.ViewAdv, c.Expected.ViewAdv);
        EXPECT_EQ(v.K8Diagnostics, c.Expected.K8Diagnostics);
        EXPECT_EQ(v.Diagnostics, c.Expected.Diagnostics);
    }
}

// Decisions and buttons are tied to actions by tag, so two actions sharing a tag could not be told
// apart.
TEST(ActionTable, TagsAndNamesAreUniqueAndEveryRibbonButtonHasAnAction)
{
    std::set<int> tags;
    std::set<std::string> names;
    for (const TActionInfo& action : kActions) {
        // insert reports false in second when the value is already in the set, which exposes a
        // duplicate and prints it.
        EXPECT_TRUE(tags.insert(action.Tag).second) << action.Tag;
        EXPECT_TRUE(names.insert(action.Name).second) << action.Name;
        // Text may be null for an action without a translatable caption. Where it exists, its key
        // must be "Main_" followed by the action's name, so renaming an action means renaming its
        // text too.
        if (action.Text) {
            EXPECT_EQ(QString::fromUtf8(action.Text->Name), QStringLiteral("Main_") + QString::fromLatin1(action.Name));
        }
    }
    int groups = 0;
    for (const TRibbonTabInfo& tab : RibbonTabs())
        for (const TRibbonGroupInfo& group : tab.Groups) {
            ++groups;
            // A button whose tag is not in the action table would have no action behind it; the
            // message names the group and the tag to look for.
            for (const TRibbonButtonInfo& button : group.Buttons)
                EXPECT_NE(FindAction(button.Tag), nullptr) << group.Name << " " << button.Tag;
        }
    // Fixes the number of groups over all tabs, so adding or removing one needs a change here. It
    // also keeps the loops from passing on an empty ribbon.
    EXPECT_EQ(groups, 16);
    // 216 is a gap in the numbering: FindAction must return null for it and not a neighbouring
    // action.
    EXPECT_EQ(FindAction(216), nullptr);
}

} // namespace action_enabling_test
