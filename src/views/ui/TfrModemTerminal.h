#pragma once

#include "TViewServices.h"
#include "TfrContentFrame.h"

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTimer;
class TPmInterfaceVantelo;

// The modem terminal (content id 19): the open link as a plain text
// terminal. Typed keys go to the device one byte each; received blocks are
// shown and, while a capture runs, appended to the capture file. The link's
// receive handler belongs to the terminal from the moment it reopens the
// link until Clear or destruction, which hand it back. The pause before
// reopening and the wake-up repeat run on timers, so the window stays
// responsive and leaving the terminal meanwhile stops them.
class TfrModemTerminal final : public TfrContentFrame, public TViewServices {
    Q_OBJECT
public:
    static constexpr int kReopenPauseMs = 1000;
    static constexpr int kWakeUpIntervalMs = 500;
    static constexpr int kMaxWakeUps = 51;
    static constexpr int kToggleCaptureTag = 206;

    explicit TfrModemTerminal(QWidget* owner);
    ~TfrModemTerminal() override;
    Q_DISABLE_COPY_MOVE(TfrModemTerminal)

    void Initialise() override;
    void Clear() override;
    void ActionUpdate(QAction& action) override;
    void ActionExecute(QAction& action) override { Q_UNUSED(action) }

    // The typed character's byte goes to the device; the memo echoes it.
    void memTerminalKeyPress(char16_t code);
    void btnToggleCaptureClick();
    void ToggleCapture();
    // Timer handlers, public so that a caller may run a step at once.
    void tmrReopenTimer();
    void tmrWakeUpTimer();

    [[nodiscard]] bool Capturing() const { return FCapturing; }
    [[nodiscard]] QString CaptureFileName() const { return FCaptureFileName; }
    [[nodiscard]] int WakeUpsSent() const { return FWakeUpsSent; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeOverLink();
    void RestoreLink();
    void LinkRx(TPmInterfaceVantelo& sender);
    void ShowReceived(const QByteArray& block);
    void EndCapture();
    void SendWakeUp();
    [[nodiscard]] bool Connected() const;

    // What the memo shows, as received and typed (the memo turns line ends
    // into its own paragraph breaks, so the echo rules read this copy).
    QString FText;
    bool FDataReceived = false;
    bool FLineEndedByEnter = false; // the memo's last line end came from Enter
    bool FCapturing = false;
    QString FCaptureFileName;
    int FWakeUpsSent = 0;
    bool FWakingUp = false; // the wake-up repeat runs (Brellow and Brellow FX only)
    TPmInterfaceVantelo* FLink = nullptr; // the link whose handler we hold; not owned
    std::function<void(TPmInterfaceVantelo&)> FSavedOnRx;

    QPlainTextEdit* memTerminal = nullptr;
    QPushButton* btnToggleCapture = nullptr;
    QTimer* tmrReopen = nullptr;
    QTimer* tmrWakeUp = nullptr;
};
