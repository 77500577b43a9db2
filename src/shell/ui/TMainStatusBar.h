#pragma once

#include <QStatusBar>

class QAction;
class QLabel;
class QTimer;
class QToolButton;

// The main window's status bar: six panels in a fixed order — connection
// text, Wi-Fi picture, transmit and receive lamps, the Abort button (only while
// a long operation runs), encryption picture and the status message.
class TMainStatusBar final : public QStatusBar {
    Q_OBJECT
public:
    TMainStatusBar(QAction* abortAction, QWidget* parent);

    void SetConnectionText(const QString& text);
    [[nodiscard]] QString ConnectionText() const;
    void SetWiFiShown(bool shown);
    void SetEncryptionShown(bool shown);
    [[nodiscard]] bool WiFiShown() const;
    [[nodiscard]] bool EncryptionShown() const;
    void SetMessage(const QString& text);
    [[nodiscard]] QString Message() const;
    // Abort as a command asks for it (its own Abort bar) ...
    void SetAbortShown(bool shown);
    // ... and while the view of a command that waits is greyed, so that the
    // command can always be ended. On show while either wants it.
    void SetAbortHeld(bool held);
    [[nodiscard]] bool AbortShown() const;
    void SetAbortCaption(const QString& caption);

    // A lamp lit by a pulse goes out 200 ms after the pulse that lit it; more
    // pulses in between do not prolong it.
    void PulseTransmit();
    void PulseReceive();
    void LampsOff();
    [[nodiscard]] bool TransmitLit() const { return FTxLit; }
    [[nodiscard]] bool ReceiveLit() const { return FRxLit; }

    static constexpr int kLampMs = 200;

signals:
    // Every text the message panel is given, in order (also repeats).
    void MessageChanged(const QString& text);

private:
    void SetLamp(QLabel* lamp, bool& lit, bool on);

    QLabel* FConnection = nullptr;
    QLabel* FWiFi = nullptr;
    QLabel* FTxLamp = nullptr;
    QLabel* FRxLamp = nullptr;
    QToolButton* barAbort = nullptr;
    QWidget* FAbortPanel = nullptr;
    QLabel* FEncrypted = nullptr;
    QLabel* FMessage = nullptr;
    QTimer* tmrTxLight = nullptr;
    QTimer* tmrRxLight = nullptr;
    bool FTxLit = false;
    bool FRxLit = false;
    bool FAbortShown = false;
    bool FAbortHeld = false;
};
