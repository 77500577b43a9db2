/*
 * Lists a logger's service log, read from the device or from its stored copy in the database, and
 * appends single entries to the device's log. The serial number box ties the parts together:
 * FindManufactureRecord turns it into the database record that both reads use. Before a device
 * read, ConfirmConnectedLogger makes sure the box names the connected logger, so its log goes
 * under its own record. The rows land in FLog, and a double-click fills FPoints from the entry
 * chosen there. FRunning keeps a second device action from starting during one, and FWaiting keeps
 * the wait cursor balanced.
 */
#include "TfrServiceLog.h"

#include "Clock.h"
#include "FactoryViewActions.h"
#include "NameKey.h"
#include "Prompter.h"
#include "FormatText.h"
#include "SerialNumberTexts.h"
#include "ServiceLog.h"
#include "ServiceLogTransfer.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TManufacturingDb.h"
#include "TSerialNumber.h"
#include "TServiceLogModel.h"
#include "TServicePointModel.h"
#include "Windows1252.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kNotConnected = QStringLiteral("Not connected to an Tamrix K8 device");

struct TNewLogItem {
    const char* Text;
    int Code;
};
// The order here is the order in the combo box. The code travels as the item's data, so entries
// can be moved or renamed without changing what is written.
constexpr TNewLogItem kNewLogItems[] = {
    {"AIN1 100mV", 1000}, {"AIN2 100mV", 1001}, {"AIN1 125V", 1002}, {"AIN2 125V", 1003},
    {"AIN1 25V", 1004},   {"AIN2 25V", 1005},   {"AIN1 5V", 1006},   {"AIN2 5V", 1007},
    {"AOUT 5V", 1015},    {"AIN1 30V", 1008},   {"AIN2 30V", 1009},  {"AIN1 420mA", 1010},
    {"AIN2 420mA", 1011}, {"AOUT 420mA", 1018}, {"VIN", 1012},       {"VEXT BATT", 1013},
    {"VIN BATT", 1014},   {"Manufacture Date", 1},
};

// Single row selection without editing, shared by both lists; the parent owns the view.
QTableView* ReadOnlyView(const char* name, QAbstractItemModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}
} // namespace

TfrServiceLog::TfrServiceLog(QWidget* owner)
    : TfrContentFrame(owner)
{
    setMinimumSize(451, 304);
    auto* outer = new QVBoxLayout(this);
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QHBoxLayout(pnlTop);
    // This is real text and not a placeholder: it stays in the box until a profile with a serial
    // number, or the user, replaces it.
    edtSerialNo = new QLineEdit(QStringLiteral("XXX-XXXX"), pnlTop);
    edtSerialNo->setObjectName(QStringLiteral("edtSerialNo"));
    btnLogger = new QPushButton(QStringLiteral("Logger"), pnlTop);
    btnLogger->setObjectName(QStringLiteral("btnLogger"));
    btnDatabase = new QPushButton(QStringLiteral("Database"), pnlTop);
    btnDatabase->setObjectName(QStringLiteral("btnDatabase"));
    btnExportCsv = new QPushButton(QStringLiteral("Export CSV..."), pnlTop);
    btnExportCsv->setObjectName(QStringLiteral("btnExportCsv"));
    top->addWidget(new QLabel(QStringLiteral("Serial Number: "), pnlTop));
    top->addWidget(edtSerialNo);
    top->addWidget(new QLabel(QStringLiteral("Get Logs from:"), pnlTop));
    top->addWidget(btnLogger);
    top->addWidget(btnDatabase);
    top->addStretch(1);
    top->addWidget(btnExportCsv);
    outer->addWidget(pnlTop);

    auto* middle = new QHBoxLayout;
    FLog = new TServiceLogModel(this);
    FPoints = new TServicePointModel(this);
    strgServiceLog = ReadOnlyView("strgServiceLog", FLog, this);
    strgServiceLog->setColumnWidth(TServiceLogModel::Timestamp, 165);
    strgServiceLog->setColumnWidth(TServiceLogModel::Code, 90);
    strgServiceLog->setColumnWidth(TServiceLogModel::Data, 128);
    strgServiceLog->setMinimumWidth(432);
    strgCalibValues = ReadOnlyView("strgCalibValues", FPoints, this);
    strgCalibValues->setMinimumWidth(408);
    middle->addWidget(strgServiceLog, 1);
    middle->addWidget(strgCalibValues, 1);
    outer->addLayout(middle, 1);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    cboCode = new QComboBox(pnlBottom);
    cboCode->setObjectName(QStringLiteral("cboCode"));
    edtComment = new QLineEdit(pnlBottom);
    edtComment->setObjectName(QStringLiteral("edtComment"));
    edtComment->setFixedWidth(345);
    // The comment follows the code under one "New Log:" label.
    edtComment->setAccessibleName(QStringLiteral("New Log Comment"));
    btnSendLogs = new QPushButton(QStringLiteral("Send Log"), pnlBottom);
    btnSendLogs->setObjectName(QStringLiteral("btnSendLogs"));
    bottom->addWidget(new QLabel(QStringLiteral("New Log:"), pnlBottom));
    bottom->addWidget(cboCode);
    bottom->addWidget(edtComment);
    bottom->addWidget(btnSendLogs);
    bottom->addStretch(1);
    outer->addWidget(pnlBottom);

    connect(btnLogger, &QPushButton::clicked, this, [this] { btnLoggerClick(); });
    connect(btnDatabase, &QPushButton::clicked, this, [this] { btnDatabaseClick(); });
    connect(btnSendLogs, &QPushButton::clicked, this, [this] { btnSendLogsClick(); });
    connect(btnExportCsv, &QPushButton::clicked, this, [this] { btnExportCsvClick(); });
    // The view shows FLog directly, with no sorting proxy between, so the view's row is also the
    // index into FLog's rows.
    connect(strgServiceLog, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { strgServiceLogTableViewCellDblClick(index.row()); });
    // The lists show the log of the device the box names, or nothing: a
    // number typed over it leaves no other device's entries on show.
    connect(edtSerialNo, &QLineEdit::textEdited, this, [this] {
        // textEdited fires for the user's typing but not for setText, so the handlers below can
        // put a number in the box without emptying the lists they have just filled.
        FLog->SetRows({});
        FPoints->SetRows({});
    });
}

TfrServiceLog::~TfrServiceLog() = default;

bool TfrServiceLog::Connected() const
{
    return LoggerComms && LoggerComms->Connected();
}

void TfrServiceLog::Initialise()
{
    // Without a known serial number the box keeps its text.
    if (LoggerProfile && !LoggerProfile->SerialNo.isEmpty())
        edtSerialNo->setText(LoggerProfile->SerialNo);
    // Cleared first, so a repeated Initialise does not list the entries twice.
    cboCode->clear();
    for (const TNewLogItem& item : kNewLogItems)
        cboCode->addItem(QString::fromLatin1(item.Text), item.Code);
    // Qt selects the first item added to an empty combo box. Undoing that makes the user choose,
    // and btnSendLogsClick refuses an index of -1.
    cboCode->setCurrentIndex(-1);
    // The buttons are set here and not when the link changes, which is why the click handlers ask
    // Connected again.
    btnSendLogs->setEnabled(Connected());
    btnLogger->setEnabled(Connected());
}

void TfrServiceLog::Say(const QString& text, bool error)
{
    // A message is never shown under the hour-glass.
    EndWait();
    ShowFactoryMessage(WindowPrompter, text, error);
}

void TfrServiceLog::BeginWait()
{
    // Qt stacks override cursors, so a second push would need a second restore. The flag allows
    // one push per wait.
    if (FWaiting)
        return;
    FWaiting = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TfrServiceLog::EndWait()
{
    // Say, the guard in btnLoggerClick and the code after the transfer can all end the same wait;
    // the calls after the first do nothing.
    if (!FWaiting)
        return;
    FWaiting = false;
    QGuiApplication::restoreOverrideCursor();
}

void TfrServiceLog::ShowStatusText(const QString& text)
{
    if (OnStatus)
        OnStatus(this, text, false, false, false);
}

// Returns the record's id, or nullopt once a message is shown, so callers just return. A number
// that does not parse, a failed query and an unknown device each have their own message.
std::optional<int> TfrServiceLog::FindManufactureRecord()
{
    // The box's number names the record read or written: one no K8 can go
    // by names none.
    const TSerialNumber::TParsed serial =
        TSerialNumber::Parse(edtSerialNo->text(), 17, Tr(Serialstr::FieldSerialNumber));
    if (!serial.Ok()) {
        Say(serial.Message, true);
        return std::nullopt;
    }
    // The lookup uses the parsed number's text and not the raw contents of the box.
    const auto found = Database.Get().FindManufactureDetails(serial.Number->Text());
    if (!found.Ok()) {
        Say(found.Error(), true);
        return std::nullopt;
    }
    // An unknown serial number is refused: its entries would be stored
    // under no device.
    if (!found.Value()) {
        Say(QStringLiteral("Device does not exist in the database"), true);
        return std::nullopt;
    }
    return found.Value()->Id;
}

bool TfrServiceLog::ConfirmConnectedLogger()
{
    // The log read is the connected logger's: it is stored under that
    // logger's own number, never under another device's that the box names.
    const QString connected = LoggerProfile ? LoggerProfile->SerialNo : QString();
    // A missing profile gives an empty string too, so past this point LoggerProfile is not null
    // and its Type can be read.
    if (connected.isEmpty()) {
        Say(Tr(Serialstr::LoggerTellsNone), true);
        return false;
    }
    // Its entries are filed under that number: one no device can go by is
    // refused, named as it is.
    if (const TSerialNumber::TParsed number = TSerialNumber::Parse(connected, LoggerProfile->Type,
                                                                   Tr(Serialstr::FieldConnectedLoggers));
        !number.Ok()) {
        Say(number.Message + Tr(Serialstr::NothingStored), true);
        return false;
    }
    // The connected logger's number in other letters' case is that number.
    const QString typed = edtSerialNo->text();
    // With "abc-1234" typed and "ABC-1234" connected, the user is not asked.
    if (SameNameKey(typed, connected))
        return true;
    // The five values fill the text's places in order, so a change to the wording must keep that
    // order.
    const QString question =
        FormatText(Tr(Serialstr::ServiceLogOther), {connected, typed, connected, connected, typed});
    // No is the default button, and a missing prompter counts as No.
    if (!WindowPrompter
        || WindowPrompter->ShowMessageBoxWithDefault(question, TDialogType::Confirmation, TButton::YesNo, TButton::No)
               != TModalResult::Yes)
        return false;
    // The box must change before btnLoggerClick goes on, because FindManufactureRecord reads the
    // number from it.
    edtSerialNo->setText(connected);
    return true;
}

void TfrServiceLog::btnLoggerClick()
{
    // A click that arrives while a transfer or a send is under way is ignored.
    if (FRunning)
        return;
    // Emptied before any check, so a refused or failed read does not leave the previous entries
    // looking like its result.
    FLog->SetRows({});
    if (!Connected()) {
        Say(kNotConnected, true);
        return;
    }
    if (!ConfirmConnectedLogger())
        return;
    // The link may have closed while the question was open.
    if (!Connected()) {
        Say(kNotConnected, true);
        return;
    }
    // The window keeps the link and this view until the read has ended.
    const TCommandHold hold(*this);
    // The hour-glass and the status text from the lookup to the end of the
    // read, on every way out.
    BeginWait();
    ShowStatusText(QStringLiteral("Fetching Calibration from Logger"));
    // The destructor runs on each return below. It is declared after the hold and so runs before
    // the hold is released, while the frame is still kept.
    struct TDone {
        TfrServiceLog& Frame;
        ~TDone()
        {
            Frame.EndWait();
            Frame.ShowStatusText(QString());
        }
    } done{*this};
    // Looked up before the device is read, so an unknown device costs no transfer.
    const auto id = FindManufactureRecord();
    if (!id)
        return;
    // The log's read and its store in the database are one command.
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    FRunning = true;
    TServiceLogTransfer transfer = TransferServiceLog(*LoggerComms, Database.Get(), *id);
    FRunning = false;
    // The wait ends before the rows are shown; the guard's later EndWait then does nothing.
    EndWait();
    // The rows are shown before the outcome is checked, so whatever the transfer returned is on
    // the list even when a message follows.
    FLog->SetRows(std::move(transfer.Rows));
    // Any device result but Done also closes the link. This is checked before the database error,
    // so one message appears, not two.
    if (transfer.Device != TResultCode::Done) {
        LoggerComms->Disconnect();
        Say(QStringLiteral("The service log could not be read whole; the stored log was left as it was."), true);
        return;
    }
    if (!transfer.DbError.isEmpty()) {
        Say(transfer.DbError + QStringLiteral("\nThe stored log was left as it was."), true);
        return;
    }
    // Puts the logger's own spelling in the box, for example "ABC-1234" where "abc-1234" was
    // typed.
    if (LoggerProfile && !LoggerProfile->SerialNo.isEmpty())
        edtSerialNo->setText(LoggerProfile->SerialNo);
}

// Needs the database but no connected logger; the box alone decides whose stored log is listed.
void TfrServiceLog::btnDatabaseClick()
{
    FLog->SetRows({});
    const auto id = FindManufactureRecord();
    if (!id)
        return;
    auto rows = StoredServiceLogRows(Database.Get(), *id);
    if (!rows.Ok()) {
        Say(rows.Error(), true);
        return;
    }
    // An empty log is a successful read, so it gets its own message instead of a silent blank
    // list.
    if (rows.Value().empty()) {
        Say(QStringLiteral("No Service logs for ") + edtSerialNo->text(), true);
        return;
    }
    FLog->SetRows(std::move(rows.Value()));
}

void TfrServiceLog::strgServiceLogTableViewCellDblClick(int row)
{
    // The old points go first, so a row out of range or a failed read leaves the list empty and
    // not showing another entry's points.
    FPoints->SetRows({});
    // With 10 entries the valid rows are 0 to 9.
    if (row < 0 || row >= FLog->rowCount())
        return;
    const TServiceLogListRow& entry = FLog->Rows()[static_cast<size_t>(row)];
    // Set on each double-click, so the column comes back when an entry with another kind of code
    // follows an output validation.
    strgCalibValues->setColumnHidden(TServicePointModel::Logger, IsOutputValidationCode(entry.Code));
    auto points = ServicePointRows(Database.Get(), entry);
    if (!points.Ok()) {
        Say(points.Error(), true);
        return;
    }
    FPoints->SetRows(std::move(points.Value()));
}

void TfrServiceLog::btnSendLogsClick()
{
    if (FRunning)
        return;
    if (!Connected()) {
        Say(kNotConnected, true);
        return;
    }
    if (cboCode->currentIndex() < 0) {
        Say(QStringLiteral("Choose the kind of entry to write."), true);
        return;
    }
    // A letter the logger cannot hold is refused, never written as "?".
    const TWindows1252Text comment = EncodeWindows1252(edtComment->text());
    if (!comment.Whole()) {
        Say(QStringLiteral("The logger cannot hold %1 in the comment; please use other letters.")
                .arg(QuotedLetters(comment.Missing)),
            true);
        return;
    }
    const QByteArray payload = comment.Bytes;
    // The limit is on the encoded bytes, because the length is sent as a quint8: 255 still fits,
    // while 256 would be cast to 0. Windows-1252 uses one byte per character, so the message can
    // speak of characters.
    if (payload.size() > kCommentMax) {
        Say(QStringLiteral("A comment has at most %1 characters.").arg(kCommentMax), true);
        return;
    }
    // The window's clock and zone are preferred; the system's are used when the window has none.
    const QDateTime now = WindowClock ? WindowClock->NowUtc() : QDateTime::currentDateTimeUtc();
    const QTimeZone zone = WindowZone.isValid() ? WindowZone : QTimeZone::systemTimeZone();
    // The number comes from the item's data: choosing "VIN" writes 1012.
    const quint16 code = static_cast<quint16>(cboCode->currentData().toInt());
    const TCommandHold hold(*this);
    FRunning = true;
    // The entry is stamped with local time in the chosen zone: 12:00 UTC is passed on as 14:00 in
    // a zone two hours ahead.
    const TResultCode written = LoggerComms->WriteServiceLogEntry(ServiceLogTime(now.toTimeZone(zone)), code,
                                                                  static_cast<quint8>(payload.size()), payload);
    FRunning = false;
    // Only a missing reply closes the link; after other results it stays open. The list is not
    // read again, so a new entry shows after the next Logger read.
    if (written == TResultCode::NoReply)
        LoggerComms->Disconnect();
}

void TfrServiceLog::btnExportCsvClick()
{
    // Exports the log entries on the left list, from whichever source filled it, without the
    // validation points.
    ExportListCsv(WindowPrompter, QStringLiteral("Export Service Log"), *FLog);
}
