#pragma once

#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>

#include <functional>

#include "WeakRef.h"

class QAction;
class TClock;
class TLoggerCommunication;
class TLoggerProfile;
class TPrompter;

// Base of every view the main window shows in its content area. The window
// owns the frame on show, lends it the profile and the device-operations
// object, and calls the hooks below in a fixed order (see TfrmMain::ShowContent).
class TfrContentFrame : public QWidget {
    Q_OBJECT
public:
    // (sender, text, transmit pulse, receive pulse, refresh all actions)
    using TStatusCallback = std::function<void(QObject* sender, const QString& text, bool tx, bool rx, bool refresh)>;
    using TAbortBarCallback = std::function<void(bool show)>;

    explicit TfrContentFrame(QWidget* owner);
    ~TfrContentFrame() override = default;
    Q_DISABLE_COPY_MOVE(TfrContentFrame)

    // Hooks, in the order of their use by the main window.
    virtual void AfterCreate() {}
    virtual void Initialise() {}
    virtual void Clear() {}
    virtual void ActionUpdate(QAction& action) { Q_UNUSED(action) }
    virtual void ActionExecute(QAction& action) { Q_UNUSED(action) }
    [[nodiscard]] virtual bool CanLeave() { return true; }
    // The window closed its link to the device and let go of the object;
    // told once the view's own code that used it has returned. A view drops
    // what it showed of the device.
    virtual void ConnectionClosed() { LoggerComms = nullptr; }
    // The window opened its link to the device again and lent the frame the
    // object, keeping the frame (an editor's unsent changes). A view that
    // does not know what the device holds (a send cut after the device may
    // have applied it) asks it now.
    virtual void LinkReopened() {}

    // The programming view's running operation and the calibration view's
    // bench run; while set the main window disables its commands.
    [[nodiscard]] virtual bool OperationRunning() const { return false; }

    // The window's busy mark, for a command of this frame that shows its
    // progress or offers its own cancel while it runs (an update check that
    // asks a server). A command on the device needs none: the device's gate
    // holds the window (docs/device.md). While any is held the window greys
    // every action that would destroy what the command uses and keeps this
    // frame; when the last one ends it evaluates its actions again at once.
    class TCommandHold {
    public:
        explicit TCommandHold(TfrContentFrame& frame);
        ~TCommandHold();
        Q_DISABLE_COPY_MOVE(TCommandHold)

    private:
        QPointer<TfrContentFrame> FFrame;
    };
    // A command of this frame runs: a hold, the frame's Busy flag or its
    // operation.
    [[nodiscard]] bool CommandRunning() const { return FCommandHolds > 0 || Busy || OperationRunning(); }
    // A TCommandHold is held.
    [[nodiscard]] bool CommandHeld() const { return FCommandHolds > 0; }
    // Told when the first hold begins (true) and when the last one ends (false).
    std::function<void(bool running)> OnCommandRunning;

    TAbortBarCallback OnAbortBar;
    TStatusCallback OnStatus;
    // Opens the window's link to the profile's device again, keeping this
    // frame and what it holds (an editor's unsent changes); true when the
    // device answers. Unset: the frame cannot reconnect by itself.
    std::function<bool()> OnReconnect;
    // Closes the window's link as its Disconnect action does (a device that
    // restarts on purpose); the device object is gone afterwards. Unset: the
    // frame closes the link through the device object.
    std::function<void()> OnDisconnect;
    bool ConfigChanged = false;
    bool SensorEdit = false;
    bool SDI12Edit = false;
    bool AlarmEdit = false;
    bool Busy = false;
    QString FrameName;
    bool LiveRefresh = false;
    int ContentId = 0;
    // The window's device object (not owned): reads null once it is gone.
    TWeakRef<TLoggerCommunication> LoggerComms;
    TLoggerProfile* LoggerProfile = nullptr;     // not owned
    TPrompter* WindowPrompter = nullptr;         // not owned: the window's dialogs
    TClock* WindowClock = nullptr;               // not owned: the window's clock
    QTimeZone WindowZone;                        // the window's zone; invalid: the system's
    int HelpContext = 0;

protected:
    // Calls the status callback when one is set.
    void Status(const QString& text, bool refreshActions = false);

private:
    int FCommandHolds = 0;
};
