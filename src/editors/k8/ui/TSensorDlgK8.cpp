/*
 * Shows sensor rows in a read-only table with two drop-down lists above it, one by number and one
 * by name, for finding a row. Both lists and the table are filled in the same order, so one index
 * means the same sensor in all three. A pick in either list moves the other list to that index and
 * then selects the table row; selecting a table row does not move the lists.
 */
#include "TSensorDlgK8.h"
#include "FormBuddies.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QColor kCurrentRow(166, 202, 240);
}

TSensorDlgK8::TSensorDlgK8(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SensorDlgK8"));
    setWindowTitle(QStringLiteral("Dravelin Sensor IDs"));
    lblFindPrompt = new QLabel(QStringLiteral("Find Sensor:"), this);
    lblFindPrompt->setObjectName(QStringLiteral("lblFindPrompt"));
    lblId = new QLabel(QStringLiteral("ID:"), this);
    lblId->setObjectName(QStringLiteral("lblId"));
    cboIDs = new QComboBox(this);
    cboIDs->setObjectName(QStringLiteral("cboIDs"));
    lblSensors = new QLabel(QStringLiteral("Sensor:"), this);
    lblSensors->setObjectName(QStringLiteral("lblSensors"));
    cboSensors = new QComboBox(this);
    cboSensors->setObjectName(QStringLiteral("cboSensors"));

    sgdSensors = new QTableWidget(0, 3, this);
    sgdSensors->setObjectName(QStringLiteral("sgdSensors"));
    sgdSensors->setHorizontalHeaderLabels(
        {QStringLiteral("Dravelin Id"), QStringLiteral("Sensor"), QStringLiteral("Source")});
    QFont bold = sgdSensors->horizontalHeader()->font();
    bold.setBold(true);
    sgdSensors->horizontalHeader()->setFont(bold);
    sgdSensors->verticalHeader()->hide();
    sgdSensors->setColumnWidth(0, 83);
    sgdSensors->setColumnWidth(1, 141);
    sgdSensors->setColumnWidth(2, 210);
    sgdSensors->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgdSensors->setSelectionMode(QAbstractItemView::SingleSelection);
    sgdSensors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette palette = sgdSensors->palette();
    // Set without a colour group, the colour also holds while the table is unfocused, as it is
    // when the user picks from a list.
    palette.setColor(QPalette::Highlight, kCurrentRow);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    sgdSensors->setPalette(palette);

    auto* find = new QHBoxLayout;
    find->addWidget(lblFindPrompt);
    find->addWidget(lblId);
    find->addWidget(cboIDs);
    find->addWidget(lblSensors);
    find->addWidget(cboSensors, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(find);
    layout->addWidget(sgdSensors);

    connect(cboSensors, &QComboBox::currentIndexChanged, this, &TSensorDlgK8::cboSensorsChange);
    connect(cboIDs, &QComboBox::currentIndexChanged, this, &TSensorDlgK8::cboIDsChange);
    // Every field is named after its label for a screen reader.
    GiveFormLabelsBuddies(this);
}

// Replaces whatever was shown before; an empty list leaves both lists and the table empty, with
// nothing selected.
void TSensorDlgK8::SetRows(const QList<TK8SensorIdRow>& rows)
{
    // Filling a list changes its current index, which would run the change handlers while the
    // other list and the table are only partly filled.
    const QSignalBlocker blockIds(cboIDs);
    const QSignalBlocker blockSensors(cboSensors);
    cboIDs->clear();
    cboSensors->clear();
    // The rows must exist first, as setItem does not add any; the table owns the items it is
    // given.
    sgdSensors->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const TK8SensorIdRow& row = rows.at(i);
        cboSensors->addItem(row.Name);
        cboIDs->addItem(QString::number(row.Number));
        sgdSensors->setItem(i, 0, new QTableWidgetItem(QString::number(row.Number)));
        sgdSensors->setItem(i, 1, new QTableWidgetItem(row.Name));
        sgdSensors->setItem(i, 2, new QTableWidgetItem(row.Source));
    }
    // The signals are still blocked here, so the row is selected directly rather than through a
    // handler.
    if (!rows.isEmpty()) {
        cboIDs->setCurrentIndex(0);
        cboSensors->setCurrentIndex(0);
        SelectRow(0);
    }
}

void TSensorDlgK8::SelectRow(int index)
{
    // A list without a current entry gives -1, which leaves the selection alone; with 3 rows, 0 to
    // 2 pass.
    if (index >= 0 && index < sgdSensors->rowCount())
        sgdSensors->setCurrentCell(index, 0);
}

void TSensorDlgK8::cboSensorsChange()
{
    const int index = cboSensors->currentIndex();
    // Keeps cboIDsChange from answering this move and selecting the row a second time.
    const QSignalBlocker block(cboIDs);
    cboIDs->setCurrentIndex(index);
    SelectRow(index);
}

// Mirror of cboSensorsChange; matching by index, not text, keeps sensors with equal names apart.
void TSensorDlgK8::cboIDsChange()
{
    const int index = cboIDs->currentIndex();
    const QSignalBlocker block(cboSensors);
    cboSensors->setCurrentIndex(index);
    SelectRow(index);
}
