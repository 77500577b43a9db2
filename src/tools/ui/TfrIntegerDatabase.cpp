/*
 * Shows a block of consecutive device registers in a 20 by 10 grid and writes single values back.
 * Initialise loads the start, count and display mode from the settings and Clear stores them
 * again. The Retrieve button, the Auto Update timer and a finished write all end in Retrieve,
 * which keeps the raw words in FBlock and their range in FStartLocation and FLocationCount.
 * FillValueGrid draws from those members, so a change of display mode reformats the last block
 * without a new read. The same mode decides how btnWriteClick reads the value the user typed.
 */
#include "TfrIntegerDatabase.h"

#include "Prompter.h"
#include "Registry.h"
#include "TLoggerCommunication.h"
#include "TNumericEditFilter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Rows times columns gives 200 cells, the largest block the window fetches. A larger block would
// need more rows here, because FillValueGrid turns an offset into a row without checking it
// against this number.
constexpr int kValueRows = 20;
constexpr int kValueColumns = 10;
constexpr int kAutoUpdateMs = 5000;

const char* const kStartSetting = "IntDBViewerStart";
const char* const kNumberSetting = "IntDBViewerNum";
const char* const kDisplaySetting = "IntDBViewerDisplay";

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TfrIntegerDatabase::TfrIntegerDatabase(QWidget* owner) : TfrContentFrame(owner)
{
    sgdValues = new QTableWidget(kValueRows, kValueColumns, this);
    sgdValues->setObjectName(QStringLiteral("sgdValues"));
    sgdValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < kValueColumns; ++c) {
        sgdValues->setColumnWidth(c, 60);
        sgdValues->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::number(c)));
    }

    auto* data = new QGroupBox(QStringLiteral(" Data "), this);
    edtStartLoc = Edit(data, "edtStartLoc", QStringLiteral("0"));
    edtNumToFetch = Edit(data, "edtNumToFetch", QStringLiteral("200"));
    cbxAutoUpdate = new QCheckBox(QStringLiteral("Auto Update"), data);
    cbxAutoUpdate->setObjectName(QStringLiteral("cbxAutoUpdate"));
    btnRetrieve = new QPushButton(QStringLiteral("Retrieve"), data);
    btnRetrieve->setObjectName(QStringLiteral("btnRetrieve"));
    auto* dl = new QGridLayout(data);
    dl->addWidget(new QLabel(QStringLiteral("Start Loc:"), data), 0, 0);
    dl->addWidget(edtStartLoc, 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("Num To Fetch:"), data), 1, 0);
    dl->addWidget(edtNumToFetch, 1, 1);
    dl->addWidget(cbxAutoUpdate, 2, 0);
    dl->addWidget(btnRetrieve, 2, 1);

    auto* modes = new QGroupBox(QStringLiteral(" Display Mode "), this);
    modes->setObjectName(QStringLiteral("rgpDisplay"));
    rgpDisplay = new QButtonGroup(this);
    auto* ml = new QVBoxLayout(modes);
    const QString captions[] = {QStringLiteral("Decimal"), QStringLiteral("Floating Point (even d loc's)"),
                                QStringLiteral("Floating Point (odd d loc's)"), QStringLiteral("Hex"),
                                QStringLiteral("ASCII")};
    // The button ids 0 to 4 are the numeric values of TRegisterDisplay: DisplayMode casts the
    // checked id to the enum, and Clear stores the same number. Reordering the captions would
    // therefore change what each button shows and what a stored setting means.
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(captions[i], modes);
        rgpDisplay->addButton(r, i);
        ml->addWidget(r);
    }

    auto* editor = new QGroupBox(QStringLiteral(" Location Editor "), this);
    edtLocation = Edit(editor, "edtLocation", QStringLiteral("0"));
    lblValue = new QLabel(QStringLiteral("Value (Dec):"), editor);
    lblValue->setObjectName(QStringLiteral("lblValue"));
    edtValue = Edit(editor, "edtValue", QStringLiteral("0"));
    btnWrite = new QPushButton(QStringLiteral("Write Value"), editor);
    btnWrite->setObjectName(QStringLiteral("btnWrite"));
    auto* el = new QGridLayout(editor);
    el->addWidget(new QLabel(QStringLiteral("Location:"), editor), 0, 0);
    el->addWidget(edtLocation, 0, 1);
    el->addWidget(new QLabel(QStringLiteral("d"), editor), 0, 2);
    el->addWidget(lblValue, 1, 0);
    el->addWidget(edtValue, 1, 1);
    el->addWidget(btnWrite, 2, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(data);
    side->addWidget(modes);
    side->addWidget(editor);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(sgdValues, 1);
    layout->addLayout(side);

    // Locations and counts take digits only. The value takes what its mode
    // reads (a sign, a decimal point, hexadecimal letters) and is checked by
    // Write, which names what it cannot read.
    for (QLineEdit* e : {edtStartLoc, edtNumToFetch, edtLocation})
        TNumericEditFilter::Install(e, false);

    tmrUpdate = new QTimer(this);
    tmrUpdate->setObjectName(QStringLiteral("tmrUpdate"));
    tmrUpdate->setInterval(kAutoUpdateMs);
    connect(tmrUpdate, &QTimer::timeout, this, &TfrIntegerDatabase::AutoUpdateTick);
    connect(btnRetrieve, &QPushButton::clicked, this, &TfrIntegerDatabase::btnRetrieveClick);
    connect(btnWrite, &QPushButton::clicked, this, &TfrIntegerDatabase::btnWriteClick);
    connect(rgpDisplay, &QButtonGroup::idClicked, this, [this] {
        FillValueGrid();
        lblValue->setText(ValueLabel(DisplayMode()));
    });
    // While Auto Update is on, the timer does the reading and the manual button is disabled. The
    // first read is made at once, as a command, so the user does not wait five seconds for the
    // first values.
    connect(cbxAutoUpdate, &QCheckBox::toggled, this, [this](bool on) {
        btnRetrieve->setEnabled(!on);
        if (on) {
            tmrUpdate->start();
            btnRetrieveClick();
        } else {
            tmrUpdate->stop();
        }
    });
    connect(sgdValues, &QTableWidget::cellClicked, this, &TfrIntegerDatabase::CellChosen);
}

TfrIntegerDatabase::~TfrIntegerDatabase() = default;

TPrompter& TfrIntegerDatabase::Prompts()
{
    return FPrompter.Get(WindowPrompter);
}

void TfrIntegerDatabase::Initialise()
{
    FrameName = QStringLiteral("INTEGERDATABASE");
    edtStartLoc->setText(QString::number(ReadRegInt(QLatin1String(kStartSetting), kDefaultStartLocation)));
    edtNumToFetch->setText(QString::number(ReadRegInt(QLatin1String(kNumberSetting), kDefaultFetchCount)));
    // The stored mode is clamped to the five button ids, so a stored 9 becomes 4 and a negative
    // number becomes 0. No block has been read when the frame starts, so the redraw this causes
    // leaves the grid empty.
    SetDisplayMode(TRegisterDisplay(qBound(0, ReadRegInt(QLatin1String(kDisplaySetting), 0), 4)));
}

void TfrIntegerDatabase::Clear()
{
    // The timer stops first so that no tick reads the device once the frame is being cleared.
    tmrUpdate->stop();
    // Texts that are no numbers are stored as what Retrieve would use.
    WriteRegInt(QLatin1String(kStartSetting), StartLocationOf(edtStartLoc->text()));
    WriteRegInt(QLatin1String(kNumberSetting), FetchCountOf(edtNumToFetch->text()));
    WriteRegInt(QLatin1String(kDisplaySetting), int(DisplayMode()));
}

TRegisterDisplay TfrIntegerDatabase::DisplayMode() const
{
    // checkedId is -1 while no button is checked, which is the case until Initialise sets a mode.
    const int id = rgpDisplay->checkedId();
    return id >= 0 ? TRegisterDisplay(id) : TRegisterDisplay::Decimal;
}

// Checking a button from code does not raise idClicked, which answers to user clicks, so the label
// and the grid are brought up to date here as well as in that handler.
void TfrIntegerDatabase::SetDisplayMode(TRegisterDisplay mode)
{
    if (QAbstractButton* b = rgpDisplay->button(int(mode)))
        b->setChecked(true);
    lblValue->setText(ValueLabel(mode));
    FillValueGrid();
}

void TfrIntegerDatabase::btnRetrieveClick()
{
    Retrieve(false);
}

void TfrIntegerDatabase::AutoUpdateTick()
{
    Retrieve(true);
}

// Reads the block and redraws the grid, for the button (poll false) and for the timer (poll true).
// If the device is held by other work, nothing changes: the fields, the old block and the grid
// stay as they were.
void TfrIntegerDatabase::Retrieve(bool poll)
{
    // A read that meets another command on the device skips.
    const TLoggerCommunication::TCommand gate(
        LoggerComms, poll ? TLoggerCommunication::TWork::Poll : TLoggerCommunication::TWork::Command);
    if (!gate)
        return;
    FStartLocation = StartLocationOf(edtStartLoc->text());
    // The text goes back as the number in use, so that the field and the row headings agree even
    // if what was typed could not be taken as it stood.
    edtStartLoc->setText(QString::number(FStartLocation));
    FLocationCount = FetchCountOf(edtNumToFetch->text());
    FBlock.fill(0);
    FReadFailed = false;
    if (LoggerComms && FLocationCount > 0) {
        // The read goes into a local buffer that reaches FBlock only on success. A read that fails
        // halfway leaves FBlock at zero, with FReadFailed telling FillValueGrid not to show it.
        std::array<quint16, kIntegerBlockWords> words{};
        Busy = !poll;
        FReadFailed = LoggerComms->ReadRegisters(words.data(), FStartLocation, FLocationCount) != TResultCode::Done;
        Busy = false;
        if (!FReadFailed)
            FBlock = words;
    }
    FillValueGrid();
    // The start may have moved since the last read, so the editor's location is worked out again
    // for the current cell. With no current cell the row is -1 and CellChosen does nothing.
    CellChosen(sgdValues->currentRow(), sgdValues->currentColumn());
}

void TfrIntegerDatabase::FillValueGrid()
{
    // clearContents leaves the headings in place, so they are replaced with blank ones too. This
    // also guarantees that each row has a heading item for the last loop to write to.
    sgdValues->clearContents();
    for (int r = 0; r < kValueRows; ++r)
        sgdValues->setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
    // After a failed read the grid stays empty: zeros there would look like
    // the device's contents.
    if (FLocationCount < 1 || FReadFailed)
        return;
    const QLocale locale;
    // Offsets fill the grid row by row. With start 100 and count 25, offset 12 lands in row 1,
    // column 2, and the headings read 100, 110 and 120. A register with no text in the current
    // mode leaves its cell blank.
    for (int i = 0; i < FLocationCount; ++i) {
        const QString text = FormatRegisterValue(FBlock, FLocationCount, i, FStartLocation, DisplayMode(), locale);
        if (!text.isEmpty())
            sgdValues->setItem(i / kValueColumns, i % kValueColumns, new QTableWidgetItem(text));
    }
    for (int i = 0; i < FLocationCount; i += kValueColumns)
        sgdValues->verticalHeaderItem(i / kValueColumns)->setText(QString::number(FStartLocation + i));
}

// Puts the clicked cell's register number into the location editor. With start 100 and count 25,
// row 2, column 3 gives 123, while row 3 is refused because its first offset, 30, lies beyond the
// block.
void TfrIntegerDatabase::CellChosen(int row, int column)
{
    if (row < 0 || column < 0 || row * kValueColumns >= FLocationCount)
        return;
    edtLocation->setText(QString::number(FStartLocation + row * kValueColumns + column));
}

// Checks the input in a fixed order and stops at the first problem, so the user sees one message
// at a time: the parser's information, the location, the parser's error, then the question about
// writing two locations. Nothing reaches the device before all four are passed.
void TfrIntegerDatabase::btnWriteClick()
{
    const TRegisterWrite w = ParseRegisterWrite(DisplayMode(), edtValue->text(), QLocale());
    if (!w.Information.isEmpty()) {
        Prompts().ShowInformation(w.Information);
        return;
    }
    bool ok = false;
    const int location = edtLocation->text().trimmed().toInt(&ok);
    // Register numbers run from 0 to 65535; 65536 or an empty field is refused here.
    if (!ok || location < 0 || location > 0xFFFF) {
        Prompts().ShowError(QStringLiteral("Unable to Write Value - '%1' is not a valid location").arg(edtLocation->text()));
        return;
    }
    if (!w.Error.isEmpty()) {
        Prompts().ShowError(w.Error);
        return;
    }
    if (w.AskTwoLocations &&
        Prompts().ShowMessageBox(TwoLocationQuestion(location), TDialogType::Warning, TButton::YesNo) !=
            TModalResult::Yes)
        return;
    if (!LoggerComms)
        return;
    Busy = true;
    const TResultCode r = LoggerComms->WriteRegisters(w.Words.data(), location, int(w.Words.size()));
    Busy = false;
    // LoggerComms is tested again because the object may be gone once the write has ended.
    if (r != TResultCode::Done)
        Prompts().ShowError(WithOutcomeCause(QStringLiteral("Unable to Write Value - the device did not take it"),
                                             LoggerComms ? LoggerComms->CommandEnd() : TCommandEnd(), r));
    // The block is read again after a failed write as well, so the grid shows what the device
    // holds now and not what was typed.
    btnRetrieveClick();
}
