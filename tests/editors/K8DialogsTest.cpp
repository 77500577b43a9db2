#include "K8SensorIds.h"
#include "TSensorDlgK8.h"
#include "TfrmRIRCatalogCodes.h"

#include "ImageBytes.h"
#include "Prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <QTest>

#include <gtest/gtest.h>

namespace k8_dialogs_test {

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
    // The defaults shown for empty codes say that the logger holds none.
    const QStringList first = {"3", "Level", "0003 (stored: <empty>)", "MN03 (stored: <empty>)", "",
                               "FL03 (stored: <empty>)", ""};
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

    // Saved, only the code the user changed is written: the defaults shown
    // for sensor 3's empty codes stay empty.
    grid->item(1, 2)->setText("R5");
    dialog.findChild<QPushButton*>("btnSave")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(image.mid(Record(3) + 50, 5), QByteArray(5, '\0'));
    EXPECT_EQ(image.mid(Record(3) + 55, 5), QByteArray(5, '\0'));
    EXPECT_EQ(image.mid(Record(3) + 70, 5), QByteArray(5, '\0'));
    EXPECT_EQ(image.mid(Record(5) + 50, 5), QByteArray("00R5\0", 5));
    EXPECT_EQ(ImageDifferences(image, before),
              (QList<int>{Record(5) + 50, Record(5) + 51, Record(5) + 52, Record(5) + 53}));
}

namespace {

// Types text into a code cell through the grid's cell editor, as the user
// does, and leaves the cell with Enter.
void TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text)
{
    grid->setCurrentCell(row, column);
    grid->editItem(grid->item(row, column));
    auto* edit = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // The view takes the cell's text once the event loop runs.
    QCoreApplication::processEvents();
    ASSERT_FALSE(grid->isPersistentEditorOpen(grid->currentIndex()));
    ASSERT_EQ(grid->indexWidget(grid->currentIndex()), nullptr);
}

} // namespace

// Every code cell shows what the sensor stores exactly, or says it holds
// something else: a default for an empty code, or a code the cell cannot
// show byte for byte. OK writes only the codes the user changed.
TEST(TfrmRIRCatalogCodes, ACellShowsTheStoredCodeOrMarksItsDefaultAsNotStored)
{
    QByteArray image(kImageSize, '\0');
    UseSensor(image, 3, "Level", 0b0101);  // minimum and flow series
    UseSensor(image, 5, "Rain", 0b0010);   // maximum series
    UseSensor(image, 8, "Wind", 0);
    image.replace(Record(5) + 50, 5, QByteArray("R005\0", 5));
    image.replace(Record(5) + 60, 5, QByteArray("AB\0C\0", 5)); // bytes after the end
    image.replace(Record(8) + 50, 5, QByteArray("0\0\0\0\x07", 5));
    const QByteArray stored = image;
    TScriptedPrompter prompter;
    TfrmRIRCatalogCodes dialog(image, prompter);
    dialog.show();
    auto* grid = dialog.findChild<QTableWidget*>("grdSensorsMISCodes");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 3);
    const struct {
        int Row, Column;
        const char* Shown;
    } shown[] = {
        {0, 2, "0003 (stored: <empty>)"}, {0, 3, "MN03 (stored: <empty>)"}, {0, 4, ""},
        {0, 5, "FL03 (stored: <empty>)"}, {0, 6, ""},
        {1, 2, "R005"},                   {1, 4, "AB (stored: 41 42 00 43 00)"},
        {2, 2, "0 (stored: 30 00 00 00 07)"},
    };
    for (const auto& c : shown) {
        SCOPED_TRACE(testing::Message() << c.Row << "," << c.Column);
        EXPECT_EQ(grid->item(c.Row, c.Column)->text(), QString::fromLatin1(c.Shown));
    }

    // The cell editor opens on the code alone; a code typed over a default
    // is the user's and loses the mark, the default typed again keeps it.
    TypeIntoCell(grid, 0, 3, "LO3");
    EXPECT_EQ(grid->item(0, 3)->text(), "0LO3");
    TypeIntoCell(grid, 0, 5, "FL03");
    EXPECT_EQ(grid->item(0, 5)->text(), "FL03 (stored: <empty>)");
    TypeIntoCell(grid, 1, 4, "MX5");
    EXPECT_EQ(grid->item(1, 4)->text(), "0MX5");

    dialog.findChild<QPushButton*>("btnSave")->click();
    EXPECT_EQ(prompter.Messages(), QStringList());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(image.mid(Record(3) + 55, 5), QByteArray("0LO3\0", 5));
    EXPECT_EQ(image.mid(Record(5) + 60, 5), QByteArray("0MX5\0", 5));
    QList<int> changed;
    for (const int at : {Record(3) + 55, Record(5) + 60})
        for (int k = 0; k < 4; ++k)
            if (stored[at + k] != image[at + k])
                changed << at + k;
    EXPECT_EQ(ImageDifferences(image, stored), changed) << "only the two codes the user typed";
}

// A code with a letter the logger cannot hold, entered in its cell, is
// refused by its cell's name and nothing is written, never stored as "?".
TEST(TfrmRIRCatalogCodes, ACodeTheLoggerCannotHoldIsRefusedByNameAndNothingIsWritten)
{
    QByteArray image(kImageSize, '\0');
    UseSensor(image, 3, "Level", 0b0101);
    UseSensor(image, 5, "Rain", 0);
    TScriptedPrompter prompter;
    TfrmRIRCatalogCodes dialog(image, prompter);
    auto* grid = dialog.findChild<QTableWidget*>("grdSensorsMISCodes");
    ASSERT_NE(grid, nullptr);
    grid->item(1, 2)->setText(QStringLiteral("\u0142a"));
    ASSERT_EQ(grid->item(1, 2)->text(), QStringLiteral("00\u0141A"));
    const QByteArray before = image;
    dialog.findChild<QPushButton*>("btnSave")->click();
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_TRUE(prompter.Messages()[0].contains(QStringLiteral("Code of sensor 5"))) << prompter.Messages()[0].toStdString();
    EXPECT_TRUE(prompter.Messages()[0].contains(QStringLiteral("\u0141"))) << prompter.Messages()[0].toStdString();
    EXPECT_EQ(image, before);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Mended, it is saved.
    grid->item(1, 2)->setText("LA");
    dialog.findChild<QPushButton*>("btnSave")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(image.mid(Record(5) + 50, 5), QByteArray("00LA\0", 5));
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

TEST(TSensorDlgK8, RowsNameTheSourceListEntryOfEachSensorInUse)
{
    // Measurement sources (65 + i) read as the list's "SDI-12" entry (65)
    // for an SDI-12 device or no device, "Modbus Device" (66) for codes
    // 64 to 73, and entry 0 for any other owner.
    QByteArray image(kImageSize, '\0');
    const auto mapEntry = [&image](int e, int code, int first, int count) {
        image[14680 + 8 * e] = char(code);
        image[14680 + 8 * e + 4] = char(first);
        image[14680 + 8 * e + 5] = char(count);
    };
    mapEntry(0, 3, 0, 2);  // SDI-12 address "1": measurements 0 and 1
    mapEntry(1, 64, 2, 1); // Modbus device: measurement 2
    mapEntry(2, 80, 3, 1); // an unknown owner: measurement 3
    const struct {
        int Sensor;
        QByteArray Name;
        int Source;
    } sensors[] = {{1, "Battery", 1}, {2, "", 65}, {4, "Flow", 67}, {5, "Odd", 68}, {6, "Lost", 100}, {7, "Beyond", 1}};
    for (const auto& s : sensors) {
        UseSensor(image, s.Sensor, s.Name, 0);
        image[Record(s.Sensor) + 12] = char(s.Source);
    }
    const QList<TK8SensorIdRow> rows =
        K8SensorIdRows(image, 6, [](int id) { return QStringLiteral("entry %1").arg(id); });
    TSensorDlgK8 dialog;
    dialog.SetRows(rows);
    auto* grid = dialog.findChild<QTableWidget*>("sgdSensors");
    ASSERT_NE(grid, nullptr);
    const QList<QStringList> expected = {{"1", "Battery", "entry 1"},
                                         {"2", "<empty>", "entry 65"},
                                         {"4", "Flow", "entry 66"},
                                         {"5", "Odd", "entry 0"},
                                         {"6", "Lost", "entry 65"}};
    ASSERT_EQ(grid->rowCount(), expected.size()) << "sensor 7 lies beyond the model's sensors";
    for (int r = 0; r < expected.size(); ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid->item(r, c)->text(), expected[r][c]) << r << "," << c;
    EXPECT_EQ(dialog.findChild<QComboBox*>("cboIDs")->itemText(2), "4");
}

} // namespace k8_dialogs_test
