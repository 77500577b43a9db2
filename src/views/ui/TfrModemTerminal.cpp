/*
 * Runs the logger's communication link as a terminal. Initialise closes an open line that is not a
 * TCP-server one and lets a timer pass before TakeOverLink puts its own receive handler on the
 * link, opens it if needed and starts the wake-up repeat for two logger types. Received blocks go
 * from LinkRx to ShowReceived, typed keys from eventFilter to memTerminalKeyPress. Both paths
 * change the memo and FText together, because the next key is worked out from FText. RestoreLink
 * undoes the takeover for Clear and the destructor.
 */
#include "TfrModemTerminal.h"

#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TPmInterfaceVantelo.h"
#include "TerminalText.h"
#include "Windows1252.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kTcpServer = 10;
const QByteArray kWakeUpCommand("at^it\r");

// The character a key event types; keys without text give the control code
// a terminal sends for them (0: none).
char16_t TypedCode(const QKeyEvent& key)
{
    // Only the first UTF-16 unit counts, so one key event gives at most one code.
    const QString text = key.text();
    if (!text.isEmpty())
        return text.front().unicode();
    switch (key.key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    // Arrows and function keys end here when they carry no text; 0 makes the filter pass them on
    // instead of sending them.
    default: return 0;
    }
}

} // namespace

TfrModemTerminal::TfrModemTerminal(QWidget* owner) : TfrContentFrame(owner)
{
    setObjectName(QStringLiteral("frModemTerminal"));
    btnToggleCapture = new QPushButton(QStringLiteral("Toggle Capture"), this);
    btnToggleCapture->setObjectName(QStringLiteral("btnToggleCapture"));
    btnToggleCapture->setFixedSize(99, 25);
    memTerminal = new QPlainTextEdit(this);
    memTerminal->setObjectName(QStringLiteral("memTerminal"));
    memTerminal->setReadOnly(true);
    memTerminal->setPlainText(QStringLiteral("> "));
    QFont font(QStringLiteral("Lucida Console"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(15);
    memTerminal->setFont(font);
    // Read-only still takes focus and keys, which the filter sends on.
    memTerminal->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memTerminal->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnToggleCapture);
    auto* main = new QVBoxLayout(this);
    main->addLayout(buttons);
    main->addWidget(memTerminal, 1);

    tmrReopen = new QTimer(this);
    tmrReopen->setObjectName(QStringLiteral("tmrReopen"));
    // One pause leads to one takeover; the wake-up timer below repeats until its handler stops it.
    tmrReopen->setSingleShot(true);
    tmrReopen->setInterval(kReopenPauseMs);
    connect(tmrReopen, &QTimer::timeout, this, &TfrModemTerminal::tmrReopenTimer);
    tmrWakeUp = new QTimer(this);
    tmrWakeUp->setObjectName(QStringLiteral("tmrWakeUp"));
    tmrWakeUp->setInterval(kWakeUpIntervalMs);
    connect(tmrWakeUp, &QTimer::timeout, this, &TfrModemTerminal::tmrWakeUpTimer);
    connect(btnToggleCapture, &QPushButton::clicked, this, &TfrModemTerminal::btnToggleCaptureClick);
}

TfrModemTerminal::~TfrModemTerminal()
{
    // Leaving without Clear must not leave the link calling into a gone frame.
    RestoreLink();
}

bool TfrModemTerminal::Connected() const
{
    return LoggerComms && LoggerComms->Connected();
}

void TfrModemTerminal::Initialise()
{
    TakeWindowServices(*this);
    FDataReceived = false;
    FrameName = QStringLiteral("TERMINAL");
    // Memo and FText start empty together; memTerminalKeyPress compares lengths against FText, so
    // a difference between the two would put later edits in the wrong place.
    memTerminal->clear();
    FText.clear();
    FLineEndedByEnter = false;
    FCapturing = false;
    FCaptureFileName.clear();
    btnToggleCapture->setText(QStringLiteral("Start Capture"));
    if (!LoggerComms || !LoggerProfile)
        return;
    // A TCP-server link, or one already closed, skips the pause and is taken over at once. During
    // the pause FLink is still null, so typed keys are dropped.
    if (LoggerProfile->Connection.Type != kTcpServer && LoggerComms->Connected()) {
        LoggerComms->Disconnect();
        // The device needs a moment before the line is opened again.
        tmrReopen->start();
        return;
    }
    TakeOverLink();
}

void TfrModemTerminal::tmrReopenTimer()
{
    // The handler may also be called directly; stopping the timer keeps a pending timeout from
    // running the step a second time.
    tmrReopen->stop();
    TakeOverLink();
}

void TfrModemTerminal::TakeOverLink()
{
    // A second takeover would save the terminal's own handler as the one to hand back, so a link
    // already held ends the call.
    if (!LoggerComms || FLink)
        return;
    FLink = LoggerComms->Link();
    if (!FLink)
        return;
    FSavedOnRx = FLink->OnRx;
    // The handler is in place before Connect, so a block arriving while the line opens is shown
    // and also makes the wake-up below unnecessary.
    FLink->OnRx = [this](TPmInterfaceVantelo& sender) { LinkRx(sender); };
    // A TCP-server link stays open with its caller; any other was closed above.
    if (!LoggerComms->Connected()) {
        QString reason;
        (void)LoggerComms->Connect(false, reason);
    }
    memTerminal->setFocus();
    const int type = LoggerProfile ? LoggerProfile->Type : 0;
    FWakeUpsSent = 0;
    // Only these two logger types are woken, and only while nothing has been received. The first
    // command goes out here, the rest from the timer.
    if ((type == 11 || type == 14) && Connected() && !FDataReceived) {
        SendWakeUp();
        FWakingUp = true;
        tmrWakeUp->start();
    }
}

void TfrModemTerminal::SendWakeUp()
{
    // A wake-up the link could not send counts as one the module left
    // unanswered: the timer sends the next, and the last gives up.
    (void)FLink->Write(kWakeUpCommand);
    ++FWakeUpsSent;
}

// Sends one more wake-up per tick until data arrives, the link is lost or the limit is reached.
// With 51 wake-ups, one at the takeover and 50 at 500 ms steps, the last goes out after about 25
// seconds.
void TfrModemTerminal::tmrWakeUpTimer()
{
    if (!FWakingUp || FDataReceived || FWakeUpsSent >= kMaxWakeUps || !FLink || !Connected()) {
        FWakingUp = false;
        tmrWakeUp->stop();
        return;
    }
    SendWakeUp();
    // Checked again after sending, so the timer stops with the last wake-up rather than one tick
    // later.
    if (FWakeUpsSent >= kMaxWakeUps) {
        FWakingUp = false;
        tmrWakeUp->stop();
    }
}

void TfrModemTerminal::RestoreLink()
{
    // The timers stop before the FLink check, since a pause may be running while no link is held
    // yet. A second call finds FLink null and changes nothing more.
    tmrReopen->stop();
    tmrWakeUp->stop();
    FWakingUp = false;
    if (!FLink)
        return;
    // The device object may have built a new link meanwhile; only the one we
    // took over gets its handler back.
    if (LoggerComms && LoggerComms->Link() == FLink)
        FLink->OnRx = std::move(FSavedOnRx);
    // Cleared in both cases: a moved-from function has no defined content, and a handler saved
    // from a replaced link must not be kept.
    FSavedOnRx = nullptr;
    FLink = nullptr;
}

void TfrModemTerminal::Clear()
{
    RestoreLink();
    if (FCapturing)
        EndCapture();
}

void TfrModemTerminal::LinkRx(TPmInterfaceVantelo& sender)
{
    // Set before the block is shown; the next wake-up tick sees it and stops the repeat.
    FDataReceived = true;
    ShowReceived(sender.Read());
}

void TfrModemTerminal::ShowReceived(const QByteArray& block)
{
    // The screen gets this part decoded as Windows-1252, the capture file gets the same part as
    // undecoded bytes.
    const QByteArray part = ReceivedPart(block);
    const QString text = ShownReceivedText(FromWindows1252(part), FLineEndedByEnter);
    // A block that shows nothing leaves the flag standing, so the Enter still counts for the next
    // block.
    if (!text.isEmpty())
        FLineEndedByEnter = false;
    FText += text;
    // insertPlainText works at the cursor and replaces a selection; moving to the end first
    // protects text the user has selected.
    memTerminal->moveCursor(QTextCursor::End);
    memTerminal->insertPlainText(text);
    if (FCapturing) {
        const TCaptureWrite written = AppendCapture(FCaptureFileName, part);
        if (!written.Ok) {
            // The block is on show; the capture stops rather than lose data silently.
            EndCapture();
            // Follows EndCapture, which blanks the status line and would otherwise wipe this
            // message.
            Status(QStringLiteral("Terminal capture stopped: %1").arg(written.Message));
        }
    }
    memTerminal->moveCursor(QTextCursor::End);
    memTerminal->verticalScrollBar()->setValue(memTerminal->verticalScrollBar()->maximum());
}

void TfrModemTerminal::memTerminalKeyPress(char16_t code)
{
    if (!Connected() || !FLink)
        return;
    memTerminal->moveCursor(QTextCursor::End);
    // Works out from the text so far and the code both the bytes to send and the new text; FText
    // stays the old text until the memo has been brought in line.
    TTerminalKey key = TerminalKeyPress(FText, code);
    // The terminal shows what was typed; a key the link could not send
    // brings no echo, and a link that is gone is told by its drop.
    (void)FLink->Write(key.Send);
    // Only the difference reaches the memo. If FText is "> AT" and the new text "> ATZ", sliced(4)
    // inserts "Z"; a shorter text removes one character, an equal one changes nothing.
    if (key.Text.size() > FText.size()) {
        memTerminal->insertPlainText(key.Text.sliced(FText.size()));
    } else if (key.Text.size() < FText.size()) {
        QTextCursor cursor = memTerminal->textCursor();
        cursor.deletePreviousChar();
        memTerminal->setTextCursor(cursor);
    }
    FText = std::move(key.Text);
    // True for Enter alone; any other key that gets this far clears it.
    FLineEndedByEnter = code == 13;
    memTerminal->moveCursor(QTextCursor::End);
}

bool TfrModemTerminal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == memTerminal && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left to the memo, so that copying or selecting all does not send a control character to
        // the device.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll))
            return false;
        if (const char16_t code = TypedCode(*key)) {
            memTerminalKeyPress(code);
            return true;
        }
    }
    return TfrContentFrame::eventFilter(watched, event);
}

void TfrModemTerminal::btnToggleCaptureClick()
{
    ToggleCapture();
}

void TfrModemTerminal::ToggleCapture()
{
    if (FCapturing) {
        EndCapture();
        return;
    }
    const QString chosen = Prompts(this).SaveFileName(
        QStringLiteral("Capture File"), QDir::home().filePath(QStringLiteral("VanteloCapture.txt")),
        QStringLiteral("Text File (*.txt)"));
    if (chosen.isEmpty())
        return;
    QString path = CaptureFilePath(chosen);
    if (path.isEmpty())
        return;
    // A name without a suffix gets one: "log" becomes "log.txt", while "log.dat" stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    // Only the path is kept; ShowReceived passes it along with each block to append.
    FCaptureFileName = path;
    FCapturing = true;
    Status(QStringLiteral("Terminal capture active"), true);
}

void TfrModemTerminal::EndCapture()
{
    FCapturing = false;
    FCaptureFileName.clear();
    Status(QString(), true);
}

void TfrModemTerminal::ActionUpdate(QAction& action)
{
    // Actions are told apart by the number in their data; one without data reads as 0 and keeps
    // its text.
    if (action.data().toInt() == kToggleCaptureTag)
        action.setText(FCapturing ? QStringLiteral("Stop Capture") : QStringLiteral("Start Capture"));
}
