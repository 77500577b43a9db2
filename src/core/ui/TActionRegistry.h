#pragma once

#include <functional>
#include <map>

class QWidget;
class TLoggerProfile;
class TPrompter;

// What a registered command is given when it is checked or run: the window
// that owns its dialogs, the prompter of this run and the open profile.
struct TActionContext {
    QWidget* Owner = nullptr;
    TPrompter* Prompter = nullptr;
    TLoggerProfile* Profile = nullptr; // the open profile, or nullptr; not owned
};

// Commands that a room carries out for the main window, by action tag: each
// room registers its handlers with an enabling hook, and the window's
// dispatcher runs a registered handler in place of a case of its own. A tag
// without a handler here is the window's own business.
class TActionRegistry {
public:
    using THandler = std::function<void(const TActionContext&)>;
    using TAvailable = std::function<bool(const TActionContext&)>;

    // available empty: the command can always run (the window's own rule
    // for the tag still applies).
    void Register(int tag, THandler handler, TAvailable available = {});
    [[nodiscard]] bool Has(int tag) const { return FHandlers.count(tag) != 0; }
    // False for a tag without a handler.
    [[nodiscard]] bool Available(int tag, const TActionContext& context) const;
    // Runs the handler; false when the tag has none.
    bool Run(int tag, const TActionContext& context) const;

private:
    struct TEntry {
        THandler Handler;
        TAvailable Available;
    };
    std::map<int, TEntry> FHandlers;
};
