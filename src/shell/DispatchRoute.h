#pragma once

#include <QString>

#include <functional>

// What the main window itself does for an action tag before the action goes
// on to the frame on show. The dispatcher runs the case; the frame receives
// the action afterwards unless the case says it ends the dispatch.

enum class TMainCase {
    None,                  // only the frame acts on the tag
    ShowContent,           // show ContentId
    ShowContentUnlessFrame, // show ContentId unless the frame named UnlessFrame is on show
    ConfigGeneral,         // Configuration tab, then the model's editor
    RetrieveConfig,
    LoggerProgram,         // Configuration tab, then the Programs screen
    Terminal,              // Advanced tab, then the terminal
    Preferences,
    About,
    Abort,
    ClearLocalData,
    CheckWeb,
    AutoUpgrade,
    Conversion,            // 301, 305
    CalibGraph,
    RetrieveCalibration,
    IntegerDatabasePublic,
    ProfileCommand,        // 102, 105, 106, 111, 112, 113, 219: profile and connection commands
    DeviceCommand,         // 131 to 135, 141: unload, pointer, log and clock commands
};

struct TRoute {
    TMainCase Case = TMainCase::None;
    int ContentId = -1;
    QString UnlessFrame;
};

[[nodiscard]] TRoute RouteTag(int tag);

// The content ids of the configuration editors.
inline constexpr int kEditorContentIds[] = {11, 12, 13, 14, 15, 16, 17, 18, 26, 27};

// The access password of the public integer-register view is a setting; this
// is its value when nothing was stored.
inline constexpr const char* kIntegerDatabasePasswordSetting = "IntegerDatabasePassword";
inline constexpr const char* kIntegerDatabasePasswordDefault = "vexmor";

// The typed password, blanks around it removed, compared with letter case.
[[nodiscard]] bool IntegerDatabasePasswordMatches(const QString& typed, const QString& expected);

// Whether the window can carry out the case of a route now: a case that needs
// a subsystem which is not part of the program yet, or a view whose frame is
// not registered, stays disabled rather than doing nothing when pressed. That
// holds for the frames' own commands too (the configuration commands without
// an editor, the calibration commands without the calibration view) and for
// the offline wizard, which ends in an editor.
// hasFrame tells whether a content id has a frame; loggerType is that of the
// open profile (0 without one).
[[nodiscard]] bool RouteAvailable(int tag, const TRoute& route, int loggerType, const std::function<bool(int)>& hasFrame);
