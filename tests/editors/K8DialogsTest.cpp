#include "TSensorDlgK8.h"
#include "TfrmRIRCatalogCodes.h"

#include "Prompter.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Places in a K8 sensor record (sensor n from 1), as the image's layout gives them.
constexpr int kImageSize = 15636;
int Record(int sensor) { return 4528 + 108 * (sensor - 1); }

void UseSensor(QByteArray& image, int sensor, const QByteArray& name, int flags)
{
    image[Record(sensor) + 12] = 1; // source
    image.replace(Record(sensor) + 16, name.size(), name);
    image[Record(sensor) + 100] = char(flags);
}

} // namespace

TEST(TfrmRIRCatalogCodes, RowsCellsAndSaving)
{
    QByteArray image(kImageSize, '\0');
    UseSensor(image, 3, "Level", 0b0101);
    UseSensor(image, 5, "Rain", 0);
    TScriptedPrompter prompter;
    TfrmRIRCatalogCodes dialog(image, prompter);
    auto* grid = dialog.findChild<QTableWidget*>("grdSensorsMISCodes");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 2);
    const QStringList first = {"3", "Level", "0003", "MN03", "", "FL03", ""};
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid->item(0, c)->text(), first[c]);
    }
    EXPECT_FALSE(grid->item(0, 4)->flags().testFlag(Qt::ItemIsEditable)); // no maximum series: locked
    EXPECT_TRUE(grid->item(0, 3)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(grid->item(0, 1)->flags().testFlag(Qt::ItemIsEditable));

    grid->item(1, 2)->setText("7");
    EXPECT_EQ(grid->item(1, 2)->text(), "0007");

    // A duplicate stops the save with the image unchanged.
    grid->item(1, 2)->setText("0003");
    const QByteArray before = image;
    dialog.findChild<QPushButton*>("btnSave")->click();
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(prompter.Messages()[0], "There are multiple entries of the same code:\n\n0003");
    EXPECT_EQ(image, before);
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    grid->item(1, 2)->setText("R5");
    dialog.findChild<QPushButton*>("btnSave")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(image.mid(Record(3) + 50, 5), QByteArray("0003\0", 5));
    EXPECT_EQ(image.mid(Record(3) + 55, 5), QByteArray("MN03\0", 5));
    EXPECT_EQ(image.mid(Record(3) + 70, 5), QByteArray("FL03\0", 5));
    EXPECT_EQ(image.mid(Record(5) + 50, 5), QByteArray("00R5\0", 5));
}

TEST(TSensorDlgK8, TheListsAndTheTableFollowEachOther)
{
    TSensorDlgK8 dialog;
    dialog.SetRows({{1, "Battery", "Internal"}, {4, "Stage", "SDI-12"}, {9, "Rain", "Counter"}});
    auto* ids = dialog.findChild<QComboBox*>("cboIDs");
    auto* names = dialog.findChild<QComboBox*>("cboSensors");
    auto* grid = dialog.findChild<QTableWidget*>("sgdSensors");
    ASSERT_TRUE(ids && names && grid);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Dravelin Id");
    EXPECT_EQ(grid->currentRow(), 0);

    names->setCurrentIndex(2);
    EXPECT_EQ(ids->currentText(), "9");
    EXPECT_EQ(grid->currentRow(), 2);
    ids->setCurrentIndex(1);
    EXPECT_EQ(names->currentText(), "Stage");
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->item(1, 2)->text(), "SDI-12");

    dialog.SetRows({});
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(ids->count(), 0);
    EXPECT_EQ(names->count(), 0);
}
