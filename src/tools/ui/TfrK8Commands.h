#pragma once

#include "FramePrompter.h"
#include "TK8Console.h"
#include "TfrContentFrame.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;
class TPrompter;

// The K8 command console: while the logger is held in command mode it lists
// the logger's messages of the console's mode every 500 ms, sends command
// lines to the SDI-12 bus or a comms module, and in SDI-12 mode changes a
// configured device's bus address on the bus and in the profile.
class TfrK8Commands : public TfrContentFrame {
    Q_OBJECT
public:
    // mode: 1 SDI-12, 2 comms module 1, 3 comms module 2.
    TfrK8Commands(QWidget* owner, int mode);
    ~TfrK8Commands() override;

    void Initialise() override;
    void Clear() override;

    [[nodiscard]] int ConsoleMode() const { return FConsoleMode; }
    [[nodiscard]] bool Polling() const;
    [[nodiscard]] int PendingAction() const { return FPendingAction; }
    [[nodiscard]] bool ChangeAwaitingEcho() const { return FChangeAwaitingEcho; }
    [[nodiscard]] QStandardItemModel* GridModel() const { return FModel; }

    // Handlers, public so tests drive them as the timer and buttons do.
    void tmrMainTimer();
    void btnSend2Click();
    void btnChangeClick();
    void btnAddressScanClick();
    void ScrollToBottom();
    void FillAddressLists();

    QLineEdit* edtCommand;
    QPushButton* btnSend;
    QPushButton* btnAddressScan;
    QComboBox* cboAddressFrom;
    QComboBox* cboAddressTo;
    QPushButton* btnChange;
    QLabel* lblSelectedSensor;
    QPushButton* btnToggle;
    QTableView* strgDiagnostics;

private:
    void ShowConsoleMessage(const TMessageEntry& entry);
    void AddConsoleRow(const TMessageEntry& entry);
    void SendConsoleCommand(const QString& text);
    // A line of the console's own (Level column empty), timed by the window's clock.
    void AddNoteRow(const QString& text);
    void SendAddressChangeCommand();
    void ChangeSdi12Address();
    void cboAddressFromChange();
    void SetButtonsEnabled(bool enabled);
    void FocusCommand();
    [[nodiscard]] QByteArray ProfileImage() const;
    [[nodiscard]] TPrompter& Prompts();
    // A press that would replace the command waiting for its tick is
    // refused, and the status line says which command waits; true then.
    bool RefusedWhilePending();

    int FConsoleMode;
    int FPendingAction = 0;
    // What the pending request sends, taken at the press: the request goes
    // out at the next tick, and a line typed or an address picked meanwhile
    // is the user's next command, not this one.
    QString FPendingCommand;
    QChar FPendingFrom;
    QChar FPendingTo;
    bool FChangeAwaitingEcho = false;
    // The addresses of the change command sent: its echo is matched, and the
    // change applied, with these, whatever the lists show by then.
    QChar FSentFrom;
    QChar FSentTo;
    // The last command line sent, until an entry of this console's mode
    // answers it or kAnswerTicks polls have brought none.
    QString FAwaitingAnswer;
    int FQuietTicks = 0;
    bool FEntryShown = false;
    QStandardItemModel* FModel;
    QTimer* tmrMain;
    QList<QWidget*> FAddressControls;
    std::unique_ptr<TK8Console> FConsole;
    TFramePrompter FPrompter{this};
};
