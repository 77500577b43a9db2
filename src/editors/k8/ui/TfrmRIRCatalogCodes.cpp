#include "TfrmRIRCatalogCodes.h"
#include "FormBuddies.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "FieldMessages.h"
#include "HeldValues.h"
#include "Prompter.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "TGridCellDelegate.h"

namespace {

constexpr int kFirstCodeColumn = 2;
const QColor kCellDisabled(0xD4, 0xD0, 0xC8);

// Code cells take at most four characters, turned to upper case; a cell
// opened and left without a change keeps its code (TGridCellDelegate).
class TCodeDelegate final : public TGridCellDelegate {
public:
    explicit TCodeDelegate(QObject* parent) : TGridCellDelegate(QLocale(), parent) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(TGridCellDelegate::createEditor(parent, option, index));
        if (edit) {
            edit->setMaxLength(kRirCodeLength);
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
                const int caret = edit->cursorPosition();
                edit->setText(text.toUpper());
                edit->setCursorPosition(caret);
            });
        }
        return edit;
    }
};

// A code cell. One that shows a code the logger does not hold as shown (a
// default for an empty code) says so next to it, "0003 (stored: <empty>)",
// as long as it shows that code; its edit text is the code alone.
class TCodeItem final : public QTableWidgetItem {
public:
    TCodeItem(const QString& code, bool held, const QByteArray& stored)
        : QTableWidgetItem(code), FShown(code), FHeld(held), FStored(StoredText(stored))
    {
    }
    [[nodiscard]] QVariant data(int role) const override
    {
        const QVariant value = QTableWidgetItem::data(role);
        if (role == Qt::DisplayRole && FHeld && value.toString() == FShown)
            return QString(FShown + u' ' + HeldText(FStored));
        return value;
    }

private:
    // What the field holds: "<empty>" for nothing but zeros, else its bytes.
    static QString StoredText(const QByteArray& stored)
    {
        if (stored.count('\0') == stored.size())
            return Tr(Cfgstr::DefaultEmpty);
        return QString::fromLatin1(stored.toHex(' ').toUpper());
    }

    QString FShown;
    bool FHeld;
    QString FStored;
};

// The code a cell holds, without its marker.
QString CodeOf(const QTableWidgetItem* item)
{
    return item->data(Qt::EditRole).toString();
}

} // namespace

TfrmRIRCatalogCodes::TfrmRIRCatalogCodes(QByteArray& image, TPrompter& prompter, QWidget* parent)
    : QDialog(parent), FImage(image), FPrompter(prompter)
{
    setObjectName(QStringLiteral("frmRIRCatalogCodes"));
    setWindowTitle(QStringLiteral("RIR Catalog Codes"));
    grdSensorsMISCodes = new QTableWidget(0, 7, this);
    grdSensorsMISCodes->setObjectName(QStringLiteral("grdSensorsMISCodes"));
    grdSensorsMISCodes->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Sensor Name"),
                                                   QStringLiteral("Code"), QStringLiteral("Code (Min)"),
                                                   QStringLiteral("Code (Max)"), QStringLiteral("Code (Flow)"),
                                                   QStringLiteral("Code (Std Dev)")});
    grdSensorsMISCodes->verticalHeader()->hide();
    grdSensorsMISCodes->setSortingEnabled(false);
    grdSensorsMISCodes->setItemDelegate(new TCodeDelegate(grdSensorsMISCodes));
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdSensorsMISCodes);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TfrmRIRCatalogCodes::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdSensorsMISCodes, &QTableWidget::itemChanged, this, &TfrmRIRCatalogCodes::CellChanged);
    FormShow();
    // Every field is named after its label for a screen reader.
    GiveFormLabelsBuddies(this);
}

void TfrmRIRCatalogCodes::FormShow()
{
    const QSignalBlocker block(grdSensorsMISCodes);
    FRows = RirRows(FImage);
    grdSensorsMISCodes->setRowCount(int(FRows.size()));
    for (int r = 0; r < FRows.size(); ++r) {
        const TRirRow& row = FRows.at(r);
        const auto label = [](const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            return item;
        };
        grdSensorsMISCodes->setItem(r, 0, label(QString::number(row.Sensor)));
        grdSensorsMISCodes->setItem(r, 1, label(row.Name));
        for (int c = 0; c < kRirColumnCount; ++c) {
            auto* item = new TCodeItem(row.Codes[c], row.HasSeries[c] && row.Held[c], row.Stored[c]);
            if (!row.HasSeries[c]) {
                // No such series: grey and locked, stored as zeros.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(kCellDisabled);
            }
            grdSensorsMISCodes->setItem(r, kFirstCodeColumn + c, item);
        }
    }
    grdSensorsMISCodes->resizeColumnsToContents();
}

void TfrmRIRCatalogCodes::CellChanged(QTableWidgetItem* item)
{
    if (item->column() < kFirstCodeColumn)
        return;
    const QString padded = PadRirCode(CodeOf(item).toUpper());
    if (padded != CodeOf(item)) {
        const QSignalBlocker block(grdSensorsMISCodes);
        item->setText(padded);
    }
}

QList<TRirRow> TfrmRIRCatalogCodes::Rows() const
{
    QList<TRirRow> rows = FRows;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kRirColumnCount; ++c)
            rows[r].Codes[c] =
                rows[r].HasSeries[c] ? CodeOf(grdSensorsMISCodes->item(r, kFirstCodeColumn + c)) : QString();
    return rows;
}

void TfrmRIRCatalogCodes::btnSaveClick()
{
    // Only the codes the user changed are checked and written: a cell
    // opened and left, or a default shown for an empty code, writes nothing.
    const QList<TRirRow> rows = Rows();
    const TRirEdits edited = RirEdits(rows, FRows);
    // A code the logger cannot hold is refused by its cell, nothing written.
    if (const std::optional<TRirCodeRefused> refused = FindRirCodeNotInCodePage(rows, edited)) {
        const int column = kFirstCodeColumn + int(refused->Column);
        const QString field = QStringLiteral("%1 of sensor %2")
                                  .arg(grdSensorsMISCodes->horizontalHeaderItem(column)->text(),
                                       QString::number(rows.at(refused->Row).Sensor));
        grdSensorsMISCodes->setCurrentCell(refused->Row, column);
        FPrompter.ShowMessageBox(NotInCodePageText(field, refused->Missing), TDialogType::Error, TButton::Ok);
        return;
    }
    if (const std::optional<QString> duplicate = SaveRirCodes(FImage, rows, edited)) {
        FPrompter.ShowMessageBox(RirDuplicateMessage(*duplicate), TDialogType::Error, TButton::Ok);
        return;
    }
    accept();
}
