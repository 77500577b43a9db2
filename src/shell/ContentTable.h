#pragma once

#include <QString>

#include <optional>

// What the content area shows for each content id: 0 the welcome page, 1 to
// 3 the data views, 10 programming, 11 to 18, 26 and 27 the configuration
// editors, 19 to 32 tools, views and factory screens, 33 to 35 the K8 command
// console in its three modes. Every other id shows nothing.
struct TContentInfo {
    int Id;
    const char* FrameClass;
    bool HandOver;      // the frame receives the device-operations object and the profile
    int ViewActionTag;  // the view action shown pressed, 0 for none
    int HelpContext;    // -1: the frame keeps its own
};

// The row of an id that names a frame, or nullopt for ids that show nothing.
[[nodiscard]] std::optional<TContentInfo> ContentInfo(int contentId);

// The five view actions whose pressed state marks the kind of view on show,
// in the order in which navigation clears them.
inline constexpr int kViewActionTags[] = {121, 122, 201, 202, 123};

// K8 command console: mode 1 SDI-12 (id 33), 2 comms module 1 (34), 3 comms
// module 2 (35); 0 for any other id.
[[nodiscard]] int K8ConsoleMode(int contentId);
// The feature that command mode interrupts, as the warnings name it.
[[nodiscard]] QString K8FeatureText(int contentId);

// The configuration editor of a logger model.
struct TEditorChoice {
    int ContentId;
    QString FrameName;
};
[[nodiscard]] std::optional<TEditorChoice> EditorForLoggerType(int loggerType);
