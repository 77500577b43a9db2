#include "ActionEnabling.h"

namespace {

bool TypeIn(const TShellState& s, std::initializer_list<int> types)
{
    if (!s.HasProfile)
        return false;
    for (const int t : types)
        if (s.LoggerType == t)
            return true;
    return false;
}

bool TypeNotIn(const TShellState& s, std::initializer_list<int> types)
{
    return s.HasProfile && !TypeIn(s, types);
}

TActionOutcome Enabled(bool on)
{
    return on ? TActionOutcome::Enable : TActionOutcome::Disable;
}

bool IsK8Family(const TShellState& s)
{
    return TypeIn(s, {17, 18});
}

} // namespace

TActionOutcome DecideAction(int tag, const TShellState& s)
{
    // While a command runs only Abort (which ends it) and About stay: every
    // other action would close, replace or reuse what the command works on.
    if (s.CommandRunning) {
        if (tag == 108 || tag == 110)
            return TActionOutcome::AlwaysEnabled;
        // Disconnect while a command waits on the device: it stops the
        // command as Abort does, and the link closes once it has returned.
        if (tag == 112 && s.DeviceCommandWaits && s.IsConnected())
            return TActionOutcome::Enable;
        return TActionOutcome::BusyDisabled;
    }
    switch (tag) {
    case 107: case 108: case 109: case 110: case 220: case 407: case 408: case 409: case 412:
        return TActionOutcome::AlwaysEnabled;
    default:
        break;
    }

    if (s.CommsExists && s.CommsBusy)
        return TActionOutcome::BusyDisabled;
    if ((s.FrameIs(FrameNames::kProgramDevice) || s.FrameIs(FrameNames::kCalibration)) && s.FrameOperationRunning)
        return TActionOutcome::BusyDisabled;

    const bool connected = s.IsConnected();
    const bool loaded = s.ConfigLoaded;
    // A former Tamrix K9 (type 9) has no configuration this program can read
    // or hold: the commands that lead to its conversion and away from it do
    // not wait for one.
    const bool loadedOrFormer = loaded || (connected && TypeIn(s, {9}));
    switch (tag) {
    case 101: case 102: case 113: case 219:
        return Enabled(!connected);
    case 105:
        return Enabled(!connected && s.ProfileOpen);
    case 106: // Close: the open profile, once its device is disconnected;
              // also a configuration the offline wizard made, which no
              // stored profile holds
        return Enabled(!connected && s.HasProfile && (s.ProfileOpen || s.ConfigLoaded));
    case 111:
        return Enabled(s.ProfileOpen && !connected && s.HasProfile && s.ConnectionType != 10);
    case 112:
        // A link that is up can always be ended: also when its configuration
        // was not read (the read was aborted, or the logger refused it).
        return Enabled(connected);
    case 202:
        return Enabled(connected && loadedOrFormer);
    case 136:
        return Enabled(connected && loaded);
    // The views of the samples a profile stored, and their clearing, need
    // that profile: open, or the one a connection made. An offline
    // configuration in hand is none (it names nothing and stored nothing).
    case 121: case 124:
        return Enabled(loaded && s.HasProfile && (s.ProfileOpen || connected));
    case 122: case 123:
        return Enabled(loaded && s.HasProfile && (s.ProfileOpen || connected) && TypeNotIn(s, {16, 19}));
    case 201: case 205:
        return Enabled(loaded);
    case 131: case 132: case 133: case 134:
        return Enabled(connected && loaded && s.HasFrame && s.FrameName != FrameNames::kTerminal &&
                       TypeNotIn(s, {16, 19}));
    case 135:
        return Enabled(connected && loaded && s.HasFrame && IsK8Family(s));
    case 137: case 138:
        return Enabled(connected && loaded && IsK8Family(s));
    case 139:
        return Enabled(connected && loaded && TypeIn(s, {17}));
    case 141: case 142:
        return Enabled(connected && loaded && s.FrameIs(FrameNames::kLoggerOverview));
    case 203:
        return Enabled(connected && loaded && s.HasProfile && s.ConnectionType == 3 && TypeNotIn(s, {16, 19}));
    case 204:
        return Enabled(connected && TypeIn(s, {13}) && loaded);
    case 206:
        return Enabled(s.FrameIs(FrameNames::kTerminal));
    case 211: case 212: case 213: case 214: case 215: case 217: case 218:
        return IsConfigEditor(s) ? TActionOutcome::Untouched : TActionOutcome::Disable;
    case 221: case 223: case 224: case 225: case 226:
        return s.FrameIs(FrameNames::kProgramDevice) ? TActionOutcome::Untouched : TActionOutcome::Disable;
    case 222:
        return TActionOutcome::Enable;
    case 227:
        return s.FrameIs(FrameNames::kProgramDevice) && s.ProfileOpen && TypeNotIn(s, {12, 13, 14, 15})
                   ? TActionOutcome::Untouched
                   : TActionOutcome::Disable;
    case 301:
        return Enabled(connected && loadedOrFormer && s.ProfileOpen && s.ConnectionType == 3 && TypeIn(s, {9, 10}));
    case 305:
        return Enabled(connected && loaded && s.ProfileOpen && s.ConnectionType == 3 && TypeIn(s, {8}));
    case 306:
        return Enabled(connected && loaded && IsK8Family(s));
    case 401:
        return Enabled(connected && TypeIn(s, {8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // Only the calibration view carries these out; elsewhere they would do
    // nothing.
    case 402: case 403: case 404: case 405: case 406: case 411: case 413:
        return s.FrameIs(FrameNames::kCalibration) ? TActionOutcome::Untouched : TActionOutcome::Disable;
    case 421: case 422:
        return Enabled(connected && s.ProfileOpen && TypeNotIn(s, {16, 17, 18, 19}));
    case 423:
        return Enabled(connected && s.ProfileOpen && TypeIn(s, {15, 99}));
    default: // any tag without a rule of its own
        return TActionOutcome::Untouched;
    }
}

TGroupVisibility DecideGroups(const TShellState& s, int advancedButtons, const TGroupVisibility& current)
{
    TGroupVisibility v = current;
    v.Advanced = advancedButtons > 0;
    const bool profile = s.ProfileOpen && s.HasProfile;
    const bool k8 = profile && IsK8Family(s);
    if (profile) {
        v.DBPublic = !k8;
        v.ViewAdv = k8;
    }
    v.K8Diagnostics = k8;
    v.Diagnostics = !k8;
    return v;
}
