/*
 * Moves two calibration tables, temperature and pressure, between a sensor, a file and two
 * editable grids. Words become cell texts in Fill and cell texts become words again in Collect,
 * and both the device path and the file path go through this pair. Collect gives either a whole
 * table or nothing, so a cell that does not convert stops a write or a save before it starts.
 * After a complete write the table is read back, so the grid then shows what the sensor returns.
 */
#include "TfrQuendalFXCalib.h"

#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "Texts.h"
#include "SaveFileCommit.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace QuendalFXCalibration;

namespace Quendalfxstr {
// Collect puts the cell's own error in place of %s by plain text replacement; a wording without %s
// would lose the reason.
inline constexpr TText CannotWrite{"Quendalfxstr", "CannotWrite", "Unable to Write Value - %s"};
inline constexpr TText CannotCreate{"Quendalfxstr", "CannotCreate", "Unable to create calibration file."};
inline constexpr TText CannotSave{"Quendalfxstr", "CannotSave", "Unable to save calibration file."};
inline constexpr TText CannotOpen{"Quendalfxstr", "CannotOpen", "Could not open calibration file"};
inline constexpr TText NotConnected{"Quendalfxstr", "NotConnected", "No device is connected."};
} // namespace Quendalfxstr

namespace {
constexpr int kRows = 5;
// Column 0 holds the row label and columns 1 to 10 the values, so a grid has 5 x 10 = 50 value
// cells.
constexpr int kColumns = 11;
const char* const kRowLabels[kRows] = {"0", "25", "50", "75", "100"};
const QString kFilter = QStringLiteral("Quendal FX Calibration (*.quendalfxcalib)");
const QString kExtension = QStringLiteral(".quendalfxcalib");

// The parent owns the button; the caller still has to add it to a layout.
QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

TfrQuendalFXCalib::TfrQuendalFXCalib(QWidget* owner)
    : TfrContentFrame(owner)
{
    auto* layout = new QVBoxLayout(this);
    // The horizontal layout installs itself on the box, and the buttons are added later through
    // the box's layout().
    const auto panel = [&](const char* name, const char* caption) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        new QHBoxLayout(box);
        layout->addWidget(box);
        return box;
    };
    // The model is passed as a reference to the member pointer, so the call sets sgdTemp or
    // sgdPressure while the view is the return value.
    const auto grid = [&](const char* modelName, const char* viewName, QStandardItemModel*& model) {
        model = new QStandardItemModel(kRows, kColumns, this);
        model->setObjectName(QString::fromLatin1(modelName));
        // An empty title for the label column, then "0" to "9": eleven titles for the eleven
        // columns.
        QStringList titles{QString()};
        for (int c = 0; c < 10; ++c)
            titles << QString::number(c);
        model->setHorizontalHeaderLabels(titles);
        auto* view = new QTableView(this);
        view->setObjectName(QString::fromLatin1(viewName));
        view->setModel(model);
        // Column 0 already labels the rows, so the view's own row numbers are hidden.
        view->verticalHeader()->hide();
        layout->addWidget(view);
        return view;
    };
    pnlTemp = panel("pnlTemp", "  Temperature Table");
    btnTempFetch = Button(pnlTemp, "btnTempFetch", "Retrieve");
    btnTempSend = Button(pnlTemp, "btnTempSend", "Write");
    btnLoad = Button(pnlTemp, "btnLoad", "Import...");
    btnSave = Button(pnlTemp, "btnSave", "Save...");
    for (QPushButton* b : {btnTempFetch, btnTempSend, btnLoad, btnSave})
        pnlTemp->layout()->addWidget(b);
    sgdTempView = grid("sgdTemp", "sgdTempView", sgdTemp);
    pnlPressure = panel("pnlPressure", "  Pressure Table");
    btnPressFetch = Button(pnlPressure, "btnPressFetch", "Retrieve");
    btnPressSend = Button(pnlPressure, "btnPressSend", "Write");
    for (QPushButton* b : {btnPressFetch, btnPressSend})
        pnlPressure->layout()->addWidget(b);
    sgdPressureView = grid("sgdPressure", "sgdPressureView", sgdPressure);

    connect(btnTempFetch, &QPushButton::clicked, this, [this] { btnFetchClick(TTable::Temperature); });
    connect(btnPressFetch, &QPushButton::clicked, this, [this] { btnFetchClick(TTable::Pressure); });
    connect(btnTempSend, &QPushButton::clicked, this, &TfrQuendalFXCalib::btnTempSendClick);
    connect(btnPressSend, &QPushButton::clicked, this, &TfrQuendalFXCalib::btnPressSendClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrQuendalFXCalib::btnSaveClick);
    connect(btnLoad, &QPushButton::clicked, this, &TfrQuendalFXCalib::btnLoadClick);
}

void TfrQuendalFXCalib::Initialise()
{
    FrameName = QStringLiteral("QUENDALFXCALIBRATION");
    // Other device types, or no profile at all, keep Retrieve and Save but lose both Write buttons
    // and Import.
    const bool writable = LoggerProfile && LoggerProfile->Type == kQuendalFXType;
    btnTempSend->setVisible(writable);
    btnPressSend->setVisible(writable);
    btnLoad->setVisible(writable);
    // Both grids start blank, so calling Initialise again drops edits that were not written or
    // saved.
    ResetTable(TTable::Temperature);
    ResetTable(TTable::Pressure);
}

QStandardItemModel* TfrQuendalFXCalib::Model(TTable table) const
{
    return table == TTable::Temperature ? sgdTemp : sgdPressure;
}

// Leaves a blank table with an item in each cell. Fill depends on that, as it uses the items
// without a null check.
void TfrQuendalFXCalib::ResetTable(TTable table)
{
    QStandardItemModel* m = Model(table);
    // Removing the rows deletes their items, while the column titles stay; the model then takes
    // ownership of the new items set below.
    m->removeRows(0, m->rowCount());
    m->setRowCount(kRows);
    for (int r = 0; r < kRows; ++r) {
        auto* label = new QStandardItem(QString::fromLatin1(kRowLabels[r]));
        // Only the value cells can be edited; the label is not part of the data Collect reads.
        label->setEditable(false);
        m->setItem(r, 0, label);
        for (int c = 1; c < kColumns; ++c)
            m->setItem(r, c, new QStandardItem());
    }
}

void TfrQuendalFXCalib::Fill(TTable table, const TWords& words)
{
    ResetTable(table);
    // Row and Column turn the word's index into its cell; Collect uses the same pair, so a table
    // filled here is read back in the same order.
    for (int i = 0; i < kValues; ++i)
        Model(table)->item(Row(i), Column(i))->setText(CellText(table, words[size_t(i)]));
}

void TfrQuendalFXCalib::ShowError(const QString& text)
{
    // Without a prompter the message is dropped and the caller still stops.
    if (WindowPrompter)
        WindowPrompter->ShowError(text);
}

bool TfrQuendalFXCalib::DeviceReady()
{
    // The profile is required as well as the link, because btnFetchClick reads its Type.
    if (LoggerComms && LoggerComms->Connected() && LoggerProfile)
        return true;
    ShowError(Tr(Quendalfxstr::NotConnected));
    return false;
}

std::optional<TWords> TfrQuendalFXCalib::Collect(TTable table)
{
    TWords words{};
    for (int i = 0; i < kValues; ++i) {
        const QStandardItem* cell = Model(table)->item(Row(i), Column(i));
        // A missing cell is parsed as empty text, so ParseCell decides what becomes of it.
        const TCellValue v = ParseCell(table, cell ? cell->text() : QString());
        if (!v.Word) {
            // The first cell that fails ends the loop, so the user sees one message at a time and
            // no partly filled table gets out.
            ShowError(QString(Tr(Quendalfxstr::CannotWrite)).replace(QLatin1String("%s"), v.Error));
            return std::nullopt;
        }
        words[size_t(i)] = *v.Word;
    }
    return words;
}

void TfrQuendalFXCalib::btnFetchClick(TTable table)
{
    if (!DeviceReady())
        return;
    // Send calls this while its own hold and command are still alive, so both are then taken a
    // second time, nested in the first.
    const TCommandHold hold(*this);
    // The table's reads are one command.
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    // A failed read leaves the cells as they were (the device object
    // reports the failure): zeros shown as data could be written back.
    if (const std::optional<TWords> words = ReadTable(*LoggerComms, table, LoggerProfile->Type))
        Fill(table, *words);
}

void TfrQuendalFXCalib::Send(TTable table)
{
    // The cells are checked before the device, so a bad value is reported even when nothing is
    // connected.
    const std::optional<TWords> words = Collect(table);
    if (!words || !DeviceReady())
        return;
    const TCommandHold hold(*this);
    const TLoggerCommunication::TCommand command(LoggerComms);
    if (!command)
        return;
    // Any result other than Done skips the read-back, which leaves the user's edits in the grid
    // for another try.
    if (WriteTable(*LoggerComms, table, *words) == TResultCode::Done)
        btnFetchClick(table);
}

void TfrQuendalFXCalib::btnTempSendClick()
{
    Send(TTable::Temperature);
}

void TfrQuendalFXCalib::btnPressSendClick()
{
    Send(TTable::Pressure);
}

void TfrQuendalFXCalib::btnSaveClick()
{
    if (!WindowPrompter)
        return;
    // An empty path means the dialog was cancelled.
    QString path = WindowPrompter->SaveFileName(QString(), FSaveFileName, kFilter);
    if (path.isEmpty())
        return;
    // The extension is added only to a name without a dot: "probe" becomes "probe.quendalfxcalib",
    // while "probe.dat" stays as typed.
    if (!path.endsWith(kExtension, Qt::CaseInsensitive) && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += kExtension;
    FSaveFileName = path;
    // Both tables are collected before the file is opened, so a bad cell leaves an existing file
    // untouched.
    const std::optional<TWords> temperature = Collect(TTable::Temperature);
    if (!temperature)
        return;
    const std::optional<TWords> pressure = Collect(TTable::Pressure);
    if (!pressure)
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ShowError(Tr(Quendalfxstr::CannotCreate));
        return;
    }
    const QByteArray bytes = EncodeFile(*temperature, *pressure);
    // QSaveFile writes to a temporary file until it is committed. A short write skips the commit
    // through the || and the old file stays in place.
    if (file.write(bytes) != bytes.size() || !CommitSaveFile(file))
        ShowError(Tr(Quendalfxstr::CannotSave));
}

void TfrQuendalFXCalib::btnLoadClick()
{
    if (!WindowPrompter)
        return;
    const QString path = WindowPrompter->OpenFileName(QString(), FSaveFileName, kFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    // At most kFileSize bytes are read. A file that does not open and one that does not decode
    // both end as nullopt and share one message.
    const std::optional<TFileTables> tables =
        file.open(QIODevice::ReadOnly) ? DecodeFile(file.read(kFileSize)) : std::nullopt;
    // A file that cannot be read changes nothing.
    if (!tables) {
        ShowError(Tr(Quendalfxstr::CannotOpen));
        return;
    }
    // The name is remembered after decoding succeeded, so a refused file does not become the next
    // proposal.
    FSaveFileName = path;
    // The import fills the grids only; the sensor gets the values when the user presses Write for
    // each table.
    Fill(TTable::Temperature, tables->Temperature);
    Fill(TTable::Pressure, tables->Pressure);
}
