/*
 * Runs a console on the logger's message buffer: commands go out, and what the logger reports
 * comes back as rows of a grid. The Send and Change buttons do not send anything themselves; they
 * record one request in FPendingAction, and a tmrMainTimer tick polls the console and then sends
 * it. A command that went out is noted in the grid and watched for an answer over the following
 * ticks. An SDI-12 address change is completed only when its echo arrives as a message, which
 * leads from AddConsoleRow to ChangeSdi12Address. Initialise has to run first, since it creates
 * FConsole and starts the polling.
 */
#include "TfrK8Commands.h"

#include "Clock.h"
#include "FormatText.h"
#include "Globals.h"
#include "Prompter.h"
#include "Sdi12Remap.h"
#include "TConfigFileStore.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "DiagnosticsMonitor.h"
#include "ToolsTexts.h"
#include "Windows1252.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kPollMs = 500;
// Values of FPendingAction. It holds a single request, so a second one is turned away by
// RefusedWhilePending until a tick has taken the first.
constexpr int kNone = 0;
constexpr int kSendCommand = 1;
constexpr int kSendAddressChange = 2;
// Polls (of kPollMs) after which a command without an answer is noted.
constexpr int kAnswerTicks = 10;

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QComboBox* AddressList(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    return box;
}

// The address is the character code stored as the item's data, so "5" gives 53. Zero stands for no
// selection.
quint8 SelectedAddress(const QComboBox* box)
{
    return box->currentIndex() < 0 ? 0 : quint8(box->currentData().toInt());
}

} // namespace

TfrK8Commands::TfrK8Commands(QWidget* owner, int mode) : TfrContentFrame(owner), FConsoleMode(mode)
{
    edtCommand = new QLineEdit(this);
    edtCommand->setObjectName(QStringLiteral("edtCommand"));
    edtCommand->setPlaceholderText(QStringLiteral("< Enter command here >"));
    edtCommand->setAccessibleName(QStringLiteral("Command"));
    // The console block carries at most 63 text bytes.
    edtCommand->setMaxLength(kConsoleCommandMax);
    btnSend = Button(this, "btnSend", QStringLiteral("Send"));
    btnAddressScan = Button(this, "btnAddressScan", QStringLiteral("Start Address Scan"));
    cboAddressFrom = AddressList(this, "cboAddressFrom");
    cboAddressTo = AddressList(this, "cboAddressTo");
    btnChange = Button(this, "btnChange", QStringLiteral("Change"));
    lblSelectedSensor = new QLabel(this);
    lblSelectedSensor->setObjectName(QStringLiteral("lblSelectedSensor"));
    btnToggle = Button(this, "btnToggle", QStringLiteral("Scroll to Bottom"));

    FModel = new QStandardItemModel(0, 3, this);
    FModel->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Level"), QStringLiteral("Data")});
    strgDiagnostics = new QTableView(this);
    strgDiagnostics->setObjectName(QStringLiteral("strgDiagnostics"));
    strgDiagnostics->setModel(FModel);
    strgDiagnostics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strgDiagnostics->setSortingEnabled(false);
    strgDiagnostics->verticalHeader()->setVisible(false);
    strgDiagnostics->horizontalHeader()->setSectionsMovable(false);
    strgDiagnostics->horizontalHeader()->setStretchLastSection(true);
    strgDiagnostics->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* popClear = new QAction(QStringLiteral("Clear Grid"), strgDiagnostics);
    popClear->setObjectName(QStringLiteral("popClear"));
    popClear->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete));
    popClear->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    strgDiagnostics->addAction(popClear);

    auto* changeLabel = new QLabel(QStringLiteral("Change address"), this);
    auto* toLabel = new QLabel(QStringLiteral("to"), this);
    auto* sensorLabel = new QLabel(QStringLiteral("Selected Sensor : "), this);
    // These controls serve the address change only; Initialise hides them together in any console
    // mode other than 1.
    FAddressControls = {changeLabel, toLabel,        sensorLabel, lblSelectedSensor,
                        cboAddressFrom, cboAddressTo, btnAddressScan, btnChange};

    auto* top = new QGridLayout;
    top->addWidget(edtCommand, 0, 0, 1, 5);
    top->addWidget(btnSend, 0, 5);
    top->addWidget(btnToggle, 0, 6);
    top->addWidget(changeLabel, 1, 0);
    top->addWidget(cboAddressFrom, 1, 1);
    top->addWidget(toLabel, 1, 2);
    top->addWidget(cboAddressTo, 1, 3);
    top->addWidget(btnChange, 1, 4);
    top->addWidget(btnAddressScan, 1, 5);
    top->addWidget(sensorLabel, 2, 0);
    top->addWidget(lblSelectedSensor, 2, 1, 1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(strgDiagnostics, 1);

    tmrMain = new QTimer(this);
    tmrMain->setObjectName(QStringLiteral("tmrMain"));
    // Each tick starts the timer again itself when it is done. A slow poll therefore cannot
    // overlap the next one, and polling ends simply because a tick does not restart the timer.
    tmrMain->setSingleShot(true);
    tmrMain->setInterval(kPollMs);

    connect(tmrMain, &QTimer::timeout, this, &TfrK8Commands::tmrMainTimer);
    connect(btnSend, &QPushButton::clicked, this, &TfrK8Commands::btnSend2Click);
    connect(edtCommand, &QLineEdit::returnPressed, this, [this] {
        btnSend2Click();
        FocusCommand();
    });
    connect(btnChange, &QPushButton::clicked, this, &TfrK8Commands::btnChangeClick);
    connect(btnAddressScan, &QPushButton::clicked, this, &TfrK8Commands::btnAddressScanClick);
    connect(btnToggle, &QPushButton::clicked, this, &TfrK8Commands::ScrollToBottom);
    connect(popClear, &QAction::triggered, this, [this] { FModel->setRowCount(0); });
    connect(cboAddressFrom, &QComboBox::currentIndexChanged, this, [this] { cboAddressFromChange(); });
}

TfrK8Commands::~TfrK8Commands() = default;

TPrompter& TfrK8Commands::Prompts()
{
    return FPrompter.Get(WindowPrompter);
}

bool TfrK8Commands::Polling() const
{
    return tmrMain->isActive();
}

// Returns an empty array when there is no profile or the profile has no image, so callers need no
// test of their own.
QByteArray TfrK8Commands::ProfileImage() const
{
    return LoggerProfile && LoggerProfile->K8Image ? *LoggerProfile->K8Image : QByteArray();
}

// The cursor goes to the end with nothing selected, so further typing adds to the text in the line
// and does not replace it.
void TfrK8Commands::FocusCommand()
{
    edtCommand->setFocus();
    edtCommand->end(false);
}

void TfrK8Commands::Initialise()
{
    FocusCommand();
    FrameName = QStringLiteral("K8_COMMANDS");
    if (FConsoleMode == 1) {
        FillAddressLists();
    } else {
        for (QWidget* w : FAddressControls)
            w->setVisible(false);
    }
    // Without a valid window zone the times are shown in the computer's own zone; AddNoteRow
    // follows the same rule, so message rows and note rows agree.
    const QTimeZone zone = WindowZone.isValid() ? WindowZone : QTimeZone::systemTimeZone();
    FConsole = std::make_unique<TK8Console>(FConsoleMode, LoggerComms, zone, Globals().TimeOption);
    // The first tick runs at once and starts the timer for the next. If the device check fails,
    // polling never begins and the buttons drop their requests.
    if (FConsole->CheckDevice())
        tmrMainTimer();
}

void TfrK8Commands::Clear()
{
    tmrMain->stop();
}

// Sorts each SDI-12 address into one of two lists: those configured in the profile can be changed
// from, the others can be changed to. As no address is in both, a change cannot name the same
// address twice or one that is already configured.
void TfrK8Commands::FillAddressLists()
{
    const QByteArray configured = ConfiguredSdi12Addresses(ProfileImage());
    // Filling an empty combo box selects its first item, which would run cboAddressFromChange in
    // the middle of the rebuild. With the signals blocked, the sensor label has to be cleared by
    // hand at the end.
    const QSignalBlocker blockFrom(cboAddressFrom);
    cboAddressFrom->clear();
    cboAddressTo->clear();
    for (const char c : Sdi12Addresses()) {
        QComboBox* list = configured.contains(c) ? cboAddressFrom : cboAddressTo;
        list->addItem(QString(QLatin1Char(c)), int(quint8(c)));
    }
    // Nothing is preselected, so a change needs a deliberate choice in both lists.
    cboAddressFrom->setCurrentIndex(-1);
    cboAddressTo->setCurrentIndex(-1);
    lblSelectedSensor->clear();
}

// Names the sensor configured at the chosen address. A negative slot means the profile has none
// there, and the label goes blank.
void TfrK8Commands::cboAddressFromChange()
{
    const QByteArray image = ProfileImage();
    const int slot = Sdi12SlotOfAddress(image, SelectedAddress(cboAddressFrom));
    lblSelectedSensor->setText(slot < 0 ? QString() : Sdi12SlotName(image, slot));
}

void TfrK8Commands::SetButtonsEnabled(bool enabled)
{
    for (QPushButton* b : {btnSend, btnChange, btnAddressScan})
        b->setEnabled(enabled);
}

// One console tick: poll for messages, settle the wait for an answer, send the pending request,
// then start the timer again. The request goes out after the poll, so messages already in the
// buffer are not taken for its answer.
void TfrK8Commands::tmrMainTimer()
{
    tmrMain->stop();
    // A tick that meets another command waits for the next; what it was to
    // send stays pending. A tick that carries what the user sent is that
    // command, and holds the window as one.
    const TLoggerCommunication::TCommand poll(LoggerComms, FPendingAction != kNone
                                                               ? TLoggerCommunication::TWork::Command
                                                               : TLoggerCommunication::TWork::Poll);
    if (!poll) {
        tmrMain->start();
        return;
    }
    // ShowConsoleMessage sets this flag for each entry of the poll, so afterwards it tells whether
    // the logger said anything in this tick.
    FEntryShown = false;
    // Without a console the poll is skipped and counts as failed. Busy covers the poll alone;
    // while it is set the timer is stopped, and the button handlers rely on it to know that a tick
    // is still under way.
    const bool polled = FConsole && [this] {
        Busy = true;
        const bool ok = FConsole->Poll([this](const TMessageEntry& entry) { ShowConsoleMessage(entry); });
        Busy = false;
        return ok;
    }();
    // Any entry counts as the answer, whatever its text. Ten quiet polls in a row, about five
    // seconds at 500 ms each, bring a single note, after which the wait is over. A failed poll is
    // not counted.
    if (polled && !FAwaitingAnswer.isEmpty()) {
        if (FEntryShown) {
            FAwaitingAnswer.clear();
        } else if (++FQuietTicks >= kAnswerTicks) {
            AddNoteRow(FormatText(Tr(Toolsstr::ConsoleNoAnswer), {FAwaitingAnswer}));
            FAwaitingAnswer.clear();
        }
    }
    if (polled) {
        // The request is taken out before it is sent, so that it can go out only once.
        const int pending = FPendingAction;
        FPendingAction = kNone;
        if (pending == kSendCommand)
            SendConsoleCommand(FPendingCommand);
        else if (pending == kSendAddressChange)
            SendAddressChangeCommand();
    }
    // A request never outlives the tick: with the link gone it could never
    // run, and the buttons would stay disabled for good.
    FPendingAction = kNone;
    SetButtonsEnabled(true);
    // A failed poll is explained in the status line if a reason is known, and the timer is not
    // started again.
    if (!polled) {
        if (const QString refusal = MessageReadRefusal(LoggerComms); !refusal.isEmpty())
            Status(refusal, true);
    }
    // The link is tested again because the poll or the send may have closed it.
    if (polled && LoggerComms && LoggerComms->Connected())
        tmrMain->start();
}

void TfrK8Commands::ShowConsoleMessage(const TMessageEntry& entry)
{
    FEntryShown = true;
    // The current row is read before the new one is added. If it was the last row, the grid
    // follows the messages: with five rows and row 4 current, the count becomes 6 and 6 - 2 is 4.
    // An empty grid gives -1 and 1 - 2, so it follows too. A user who has selected an earlier row
    // keeps that position.
    const int focused = strgDiagnostics->currentIndex().isValid() ? strgDiagnostics->currentIndex().row() : -1;
    AddConsoleRow(entry);
    if (focused == FModel->rowCount() - 2)
        ScrollToBottom();
    strgDiagnostics->resizeColumnsToContents();
    FocusCommand();
}

void TfrK8Commands::AddConsoleRow(const TMessageEntry& entry)
{
    FModel->appendRow({new QStandardItem(MessageTimeText(entry, QLocale())),
                       new QStandardItem(LevelText(entry.Level + 1)), new QStandardItem(MessageLine(entry))});
    // The echo is compared with the pair that was sent, not with the lists, which the user may
    // have changed in the meantime. The text must match exactly. The lists are filled again
    // afterwards whatever the outcome, since the profile decides what they hold.
    if (FChangeAwaitingEcho && entry.Text == Sdi12ChangeEcho(FSentFrom, FSentTo)) {
        // One echo applies one change; a later entry with the same text
        // must not apply it again.
        FChangeAwaitingEcho = false;
        ChangeSdi12Address();
        FillAddressLists();
    }
}

// Making the last row current matters as much as the scrolling: it is what makes later messages
// keep the grid at the bottom.
void TfrK8Commands::ScrollToBottom()
{
    const int rows = FModel->rowCount();
    strgDiagnostics->scrollToBottom();
    if (rows > 0)
        strgDiagnostics->setCurrentIndex(FModel->index(rows - 1, 0));
}

// Returns true, with a status line naming the waiting command, when a request is still pending.
// Both button handlers ask this first, as they would otherwise overwrite that request.
bool TfrK8Commands::RefusedWhilePending()
{
    if (FPendingAction == kNone)
        return false;
    // Enter stays in the line while a command waits for its tick: the one
    // that waits goes out as it was pressed, and the user is told why this
    // one did not.
    const QString waiting = FPendingAction == kSendCommand ? FPendingCommand
                                                           : Sdi12ChangeCommand(FPendingFrom, FPendingTo);
    Status(FormatText(Tr(Toolsstr::ConsoleCommandWaits), {waiting}));
    return true;
}

void TfrK8Commands::btnSend2Click()
{
    if (RefusedWhilePending())
        return;
    SetButtonsEnabled(false);
    // The text is copied now, so editing the line before the tick does not change what is sent.
    FPendingCommand = edtCommand->text();
    FPendingAction = kSendCommand;
    // Without polling no tick would carry the request out.
    if (!Polling() && !Busy) {
        // An inactive timer alone does not mean that polling has ended, because it is also stopped
        // during a tick. While Busy is set, the tick under way will pick the request up, so it is
        // kept.
        FPendingAction = kNone;
        SetButtonsEnabled(true);
    }
}

// Sends one line and reports the outcome in one of three ways: a box for an argument that was
// refused, a "sent" note that starts the wait for an answer, or a "not sent" note when SendCommand
// returns no result at all. Other result codes add no row.
void TfrK8Commands::SendConsoleCommand(const QString& text)
{
    if (!FConsole)
        return;
    const std::optional<TResultCode> r = FConsole->SendCommand(text);
    if (r == TResultCode::BadArgument) {
        // A letter the logger cannot hold was named in a box of its own.
        if (EncodeWindows1252(text).Whole())
            Prompts().ShowError(FormatText(Tr(Toolsstr::ConsoleCommandTooLong), {QString::number(kConsoleCommandMax)}));
        return;
    }
    // The grid shows what went out, so that an answer, or none, has
    // something to follow.
    if (r == TResultCode::Done) {
        AddNoteRow(FormatText(Tr(Toolsstr::ConsoleSent), {text}));
        FAwaitingAnswer = text;
        FQuietTicks = 0;
    } else if (!r) {
        AddNoteRow(FormatText(Tr(Toolsstr::ConsoleNotSent), {text}));
    }
}

// Adds a row of the console's own to the grid, with an empty level to set it apart from logger
// messages. The view follows it under the same rule as in ShowConsoleMessage.
void TfrK8Commands::AddNoteRow(const QString& text)
{
    const QDateTime utc = WindowClock ? WindowClock->NowUtc() : QDateTime::currentDateTimeUtc();
    const QDateTime shown = utc.toTimeZone(WindowZone.isValid() ? WindowZone : QTimeZone::systemTimeZone());
    const int focused = strgDiagnostics->currentIndex().isValid() ? strgDiagnostics->currentIndex().row() : -1;
    FModel->appendRow({new QStandardItem(shown.time().toString(QStringLiteral("HH:mm:ss"))), new QStandardItem(),
                       new QStandardItem(text)});
    if (focused == FModel->rowCount() - 2)
        ScrollToBottom();
    strgDiagnostics->resizeColumnsToContents();
}

void TfrK8Commands::btnChangeClick()
{
    if (RefusedWhilePending())
        return;
    if (cboAddressFrom->currentIndex() >= 0 && cboAddressTo->currentIndex() >= 0) {
        SetButtonsEnabled(false);
        // Both addresses are copied as characters, so the lists can change before the tick without
        // affecting the request.
        FPendingFrom = cboAddressFrom->currentText().at(0);
        FPendingTo = cboAddressTo->currentText().at(0);
        FPendingAction = kSendAddressChange;
        if (!Polling() && !Busy) {
            FPendingAction = kNone;
            SetButtonsEnabled(true);
        }
        return;
    }
    if (cboAddressFrom->currentText().isEmpty() || cboAddressTo->currentText().isEmpty())
        Prompts().ShowMessageBox(Tr(Toolsstr::ConsoleEmptyField), TDialogType::Custom, TButton::Ok);
    else if (cboAddressFrom->currentText() == cboAddressTo->currentText())
        Prompts().ShowMessageBox(Tr(Toolsstr::ConsoleSameAddress), TDialogType::Custom, TButton::Ok);
}

void TfrK8Commands::SendAddressChangeCommand()
{
    if (FPendingFrom.isNull() || FPendingTo.isNull())
        return;
    // The sent pair is kept apart from the pending pair. The echo may arrive several ticks later,
    // when another click on Change could already have replaced the pending one.
    FSentFrom = FPendingFrom;
    FSentTo = FPendingTo;
    SendConsoleCommand(Sdi12ChangeCommand(FSentFrom, FSentTo));
    FChangeAwaitingEcho = true;
}

// Carries an echoed address change into the profile and the stored configuration, then tells the
// user and logs the sensors it moved. Runs from AddConsoleRow, so it is still inside the tick that
// read the echo.
void TfrK8Commands::ChangeSdi12Address()
{
    if (!LoggerProfile || !LoggerComms)
        return;
    TClock& clock = WindowClock ? *WindowClock : SystemClock();
    // One reading of the clock serves both the change and the log, so the two cannot fall on
    // different dates around midnight.
    const QDateTime now = clock.NowUtc();
    TConfigFileStore store({Globals().EncryptionEnabled, Globals().EncryptionKey}, Prompts(), clock);
    const QString logs = Globals().LogsFolder;
    const QDateTime local = now.toTimeZone(WindowZone.isValid() ? WindowZone : QTimeZone::systemTimeZone());
    // The sensors the change moves are logged once the logger took it: a
    // change it refused is taken back and moved nobody.
    QStringList moved;
    // The leading :: picks the free function; without it the member of the same name would hide
    // it.
    const TSdi12AddressChange r = ::ChangeSdi12Address(
        *LoggerProfile, *LoggerComms, store, quint8(FSentFrom.toLatin1()), quint8(FSentTo.toLatin1()),
        now.toSecsSinceEpoch(), [&](const QString& line) { moved << line; });
    if (r == TSdi12AddressChange::SendFailed) {
        // The cause from the send's end on the device (the object may be
        // gone when the send closed the link).
        const TCommandEnd end = LoggerComms ? LoggerComms->CommandEnd() : TCommandEnd();
        Prompts().ShowMessageBox(WithOutcomeCause(Tr(Toolsstr::ConsoleUpdateFailed), end, TResultCode::NoReply),
                                 TDialogType::Warning, TButton::Ok);
        return;
    }
    // Any other outcome ends here without a confirmation and without log lines.
    if (r != TSdi12AddressChange::Saved)
        return;
    Prompts().ShowMessageBox(Tr(Toolsstr::ConsoleUpdated), TDialogType::Information, TButton::Ok);
    for (const QString& line : std::as_const(moved)) {
        if (!logs.isEmpty() && !AppendDatedLog(line, QStringLiteral("TempLogging"), logs, local)) {
            Prompts().ShowMessageBox(
                QStringLiteral("The sensors the change moved could not be written to the change log \"%1\".")
                    .arg(QDir::toNativeSeparators(DatedLogPath(logs, QStringLiteral("TempLogging"), local))),
                TDialogType::Warning, TButton::Ok);
            // One failed line ends the logging, so the user gets one warning and not one for each
            // sensor.
            break;
        }
    }
    // Back into SDI-12 command mode, as the console was entered.
    const TLoggerCommunication::TCommand command(LoggerComms);
    // If the logger does not return to command mode, the link is closed, since the console could
    // not go on working over it.
    if (command && LoggerComms->SetCommandMode(1, true) != TResultCode::Done)
        LoggerComms->Disconnect();
}

// Sends nothing to the logger; the button only shows a message.
void TfrK8Commands::btnAddressScanClick()
{
    Prompts().ShowMessageBox(Tr(Toolsstr::ConsoleScanMoved), TDialogType::Information, TButton::Ok);
}
