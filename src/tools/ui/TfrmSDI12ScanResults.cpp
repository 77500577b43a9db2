/*
 * Runs one SDI-12 bus scan from a modal dialog and hands the ticked devices back to the caller.
 * The first showEvent queues FormShow, which starts the scan and stays in WaitForSdi12Scan until
 * it ends; meanwhile the buttons only set flags, which the wait reads through callbacks. A
 * finished scan is read into the caller's image, and FillGrids splits its records between the two
 * grids. Connection and ConfigImage must be set before the dialog is shown, and Outcome is read
 * after it has closed.
 */
#include "TfrmSDI12ScanResults.h"
#include "FormBuddies.h"

#include "Clock.h"
#include "FormPosition.h"
#include "Prompter.h"
#include "Sdi12Scan.h"
#include "TCommandOutcome.h"
#include "TK8Console.h"
#include "TLoggerCommunication.h"
#include "ToolsTexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

// The view does not own the model: both models are children of the dialog and outlive any change
// of view.
QTableView* Grid(QWidget* parent, const char* name, QStandardItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setSortingEnabled(false);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setSectionsMovable(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

QStandardItem* Cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

TfrmSDI12ScanResults::TfrmSDI12ScanResults(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSDI12ScanResults"));
    setWindowTitle(QStringLiteral("SDI-12 Device Scan"));
    pgbProgress = new QProgressBar(this);
    pgbProgress->setObjectName(QStringLiteral("pgbProgress"));
    pgbProgress->setRange(0, 100);
    pgbProgress->setValue(0);
    lblDevicesFound = new QLabel(QStringLiteral("0"), this);
    lblDevicesFound->setObjectName(QStringLiteral("lblDevicesFound"));
    btnStop = new QPushButton(QStringLiteral("Stop Scan"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setEnabled(false);
    btnFinish = new QPushButton(QStringLiteral("Finish"), this);
    btnFinish->setObjectName(QStringLiteral("btnFinish"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    FNotNew = new QStandardItemModel(0, 5, this);
    FNotNew->setHorizontalHeaderLabels({QStringLiteral("SDI-12 Address"), QStringLiteral("Manufacturer"),
                                        QStringLiteral("Model"), QStringLiteral("# Parameters"),
                                        QStringLiteral("Device Name in Config")});
    FNew = new QStandardItemModel(0, 7, this);
    // The headings follow the order of TNewColumn, which Outcome uses to read the cells back. The
    // last column has no heading because it is hidden and holds the address as a character code.
    FNew->setHorizontalHeaderLabels({QStringLiteral("Select"), QStringLiteral("SDI-12 Address"),
                                     QStringLiteral("Manufacturer"), QStringLiteral("Model"),
                                     QStringLiteral("# Parameters"), QStringLiteral("Command"), QString()});
    grdFoundNotNew = Grid(this, "grdFoundNotNew", FNotNew);
    grdFoundNew = Grid(this, "grdFoundNew", FNew);
    // Only the Select boxes can be changed; they toggle with a click.
    grdFoundNew->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdFoundNew->setColumnHidden(ColCode, true);

    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("Total Devices Found:"), this));
    count->addWidget(lblDevicesFound);
    count->addStretch();
    count->addWidget(btnStop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnFinish);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgbProgress);
    layout->addLayout(count);
    layout->addWidget(new QLabel(QStringLiteral("Already configured devices found:"), this));
    layout->addWidget(grdFoundNotNew);
    layout->addWidget(new QLabel(QStringLiteral("Select devices below to add to configuration:"), this));
    layout->addWidget(grdFoundNew);
    layout->addLayout(buttons);

    connect(btnStop, &QPushButton::clicked, this, &TfrmSDI12ScanResults::btnStopClick);
    connect(btnFinish, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSDI12ScanResults::btnCancelClick);
    // Every field is named after its label for a screen reader.
    GiveFormLabelsBuddies(this);
}

TfrmSDI12ScanResults::~TfrmSDI12ScanResults() = default;

// The prompter is resolved at each call, not in the constructor, because the caller sets Prompter
// on the finished object.
TPrompter& TfrmSDI12ScanResults::Prompts()
{
    return FPrompter.Get(Prompter);
}

// A dialog can receive several show events, so FShown limits the scan to the first. The zero timer
// lets this event return before FormShow begins its long wait.
void TfrmSDI12ScanResults::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    // The scan starts once the dialog is on screen.
    QTimer::singleShot(0, this, &TfrmSDI12ScanResults::FormShow);
}

// Accept and reject both end here, so the position is saved for either; it is taken before
// QDialog::done hides the window.
void TfrmSDI12ScanResults::done(int result)
{
    SaveFormPosition(this);
    QDialog::done(result);
}

void TfrmSDI12ScanResults::btnStopClick()
{
    btnStop->setEnabled(false);
    StopRequested = true;
}

// The flag is set before the dialog closes, since FormShow may still be waiting further down the
// stack and must find it when it resumes.
void TfrmSDI12ScanResults::btnCancelClick()
{
    CancelRequested = true;
    reject();
}

void TfrmSDI12ScanResults::FormShow()
{
    RestoreFormPosition(this);
    if (!Connection || !Connection->Connected() || !ConfigImage)
        return;
    // The scan is one command from its start to the read of its results.
    const TLoggerCommunication::TCommand command(Connection);
    // The start request is sent only if the command was obtained, which the order of the two tests
    // ensures.
    if (!command || Connection->StartSdi12Scan() != TResultCode::Done)
        return;
    TLoggerCommunication& comms = *Connection;
    // Stop is usable only while the wait runs. Finish stays disabled until the results are in the
    // grids, so a started scan cannot be accepted half done.
    btnStop->setEnabled(true);
    btnFinish->setEnabled(false);
    pgbProgress->setValue(0);
    lblDevicesFound->setText(QStringLiteral("0"));

    TSdi12ScanWait wait;
    wait.CancelRequested = [this] { return CancelRequested; };
    // Reading the stop flag also clears it, so one click gives one request. The cancel flag is
    // left standing because it is tested again after the wait.
    wait.TakeStopRequest = [this] { return std::exchange(StopRequested, false); };
    wait.Progress = [this](int percent, int devices) {
        // A progress bar ignores values outside its range, so 104 would leave it where it was;
        // capped, it shows 100.
        pgbProgress->setValue(qMin(percent, 100));
        lblDevicesFound->setText(QString::number(quint16(devices)));
    };
    // The last stop request the logger did not take, and what became of it.
    std::optional<TResultCode> notStopped;
    // Holds a meaningful value only while notStopped is set.
    TCommandEnd stopEnd;
    // A later request that succeeds wipes an earlier refusal, so only a refusal that still stands
    // is told. The cause is captured at once, before further traffic with the logger.
    wait.Stopped = [&notStopped, &stopEnd, &comms](TResultCode r) {
        if (r == TResultCode::Done) {
            notStopped.reset();
            return;
        }
        notStopped = r;
        stopEnd = CommandEndOf(r, &comms, QString());
    };
    const TSdi12ScanEnd end = WaitForSdi12Scan(comms, Clock ? *Clock : SystemClock(), wait);
    btnStop->setEnabled(false);
    // A scan that ends without running to its end asks the logger to stop
    // it: a request the logger did not take is told, with why.
    const QString notStoppedText =
        notStopped && end != TSdi12ScanEnd::Finished && stopEnd.Outcome != TCommandOutcome::ClosedByProgram
            ? WithOutcomeCause(Tr(Toolsstr::ScanNotStopped), stopEnd, *notStopped)
            : QString();
    // A lost connection is told alone, without the text on a refused stop, and CommsLost passes it
    // on to the caller.
    if (end == TSdi12ScanEnd::CommsLost) {
        btnFinish->setEnabled(false);
        CommsLost = true;
        Prompts().ShowMessageBox(Tr(Toolsstr::ScanCommsLost), TDialogType::Warning, TButton::Ok);
        return;
    }
    // When a stop was refused as well, both texts share one box, separated by an empty line.
    if (end == TSdi12ScanEnd::TimedOut) {
        btnFinish->setEnabled(false);
        Prompts().ShowMessageBox(notStoppedText.isEmpty()
                                     ? Tr(Toolsstr::ScanTimedOut)
                                     : Tr(Toolsstr::ScanTimedOut) + QStringLiteral("\r\n\r\n") + notStoppedText,
                                 TDialogType::Warning, TButton::Ok);
        return;
    }
    // The second test catches a Cancel pressed just as the scan ended in another way. The results
    // are then not read, so the caller's image does not receive them.
    if (end == TSdi12ScanEnd::Cancelled || CancelRequested) {
        if (!notStoppedText.isEmpty())
            Prompts().ShowMessageBox(notStoppedText, TDialogType::Warning, TButton::Ok);
        return;
    }
    // The results go into the caller's image, where FillGrids finds them. A failed read is
    // reported like a lost connection.
    if (ReadSdi12ScanResults(comms, *ConfigImage) != TResultCode::Done) {
        btnFinish->setEnabled(false);
        CommsLost = true;
        Prompts().ShowMessageBox(Tr(Toolsstr::ScanCommsLost), TDialogType::Warning, TButton::Ok);
        return;
    }
    FillGrids();
    btnFinish->setEnabled(true);
}

// Rows are appended without clearing the models, so this must run once per dialog or devices would
// be listed twice.
void TfrmSDI12ScanResults::FillGrids()
{
    const QByteArray& image = *ConfigImage;
    for (const TSdi12ScanRecord& r : Sdi12ScanRecords(image)) {
        const QString address(QChar(r.Address));
        const int slot = Sdi12SlotOfAddress(image, r.Address);
        // Slot 0 is a valid slot; only a negative result means that no configured device has this
        // address.
        if (slot >= 0) {
            FNotNew->appendRow({Cell(address), Cell(r.Manufacturer), Cell(r.Model),
                                Cell(QString::number(r.Parameters)), Cell(Sdi12SlotName(image, slot))});
            continue;
        }
        auto* select = new QStandardItem;
        select->setCheckable(true);
        select->setCheckState(Qt::Unchecked);
        select->setEditable(false);
        // The address is stored twice: address 5 shows as "5" and is kept in ColCode as "53", its
        // character code.
        FNew->appendRow({select, Cell(address), Cell(r.Manufacturer), Cell(r.Model),
                         Cell(QString::number(r.Parameters)), Cell(Sdi12CommandText(r.Flags)),
                         Cell(QString::number(r.Address))});
    }
}

// Without Finish the picked list stays empty even if boxes are ticked, while CommsLost is reported
// either way.
TSdi12ScanOutcome TfrmSDI12ScanResults::Outcome() const
{
    TSdi12ScanOutcome outcome;
    outcome.CommsLost = CommsLost;
    outcome.Finished = result() == QDialog::Accepted;
    if (!outcome.Finished)
        return outcome;
    for (int row = 0; row < FNew->rowCount(); ++row) {
        if (FNew->item(row, ColSelect)->checkState() != Qt::Checked)
            continue;
        TScannedSdi12Device device;
        // Turns the hidden code back into the address character: "53" becomes '5'.
        device.Address = char(FNew->item(row, ColCode)->text().toInt());
        device.Model = FNew->item(row, ColModel)->text();
        device.Variables = FNew->item(row, ColParameters)->text().toInt();
        device.Command = FNew->item(row, ColCommand)->text();
        outcome.Picked.push_back(device);
    }
    return outcome;
}
