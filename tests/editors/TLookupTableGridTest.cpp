// ctest-label: regional
// The lookup-table grid's buttons: rating-table files in and out, the
// check, and the row limit.
#include "TLookupTableGrid.h"

#include "GridCellEditing.h"
#include "HeldValues.h"
#include "Prompter.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace t_lookup_table_grid_test {

namespace {

struct TGridRig {
    TTempSettings Settings;
    QTemporaryDir Dir;
    TScriptedPrompter Prompter;
    int Edits = 0;
    TLookupTableGrid Grid{{"sgdLookupTable1", "sgdLookupTable1TableView", "", QStringLiteral(" (1)")},
                          {QStringLiteral("TamrixK9FX"), 249},
                          [this]() -> TPrompter& { return Prompter; }};
    TGridRig() { Grid.OnEdited = [this] { ++Edits; }; }
    [[nodiscard]] QString File(const char* name) const { return Dir.filePath(QLatin1String(name)); }
};

} // namespace

TEST(TLookupTableGrid, RatingFilesLoadByTheirNameAndRememberTheFolder)
{
    TGridRig rig;
    ASSERT_TRUE(WriteAll(rig.File("curve.csv"), "Input,Output\r\n1,10\r\n\r\n2,20,3\r\n2,20\r\n"));
    rig.Prompter.QueueText(rig.File("curve.csv"));
    rig.Grid.LoadFromFile();
    EXPECT_EQ(rig.Grid.Rows(), (TLookupRows{{"Input", "Output"}, {"1", "10"}, {"2", "20"}}));
    EXPECT_EQ(rig.Edits, 1);
    EXPECT_EQ(ReadRegString(QStringLiteral("RatingTblManualDirectory"), QString()), rig.Dir.path() + '/');
    EXPECT_FALSE(rig.Grid.Check());
    EXPECT_TRUE(rig.Prompter.Messages().last().startsWith("There is an error in row 1 of the Lookup Table (1)."));

    // A file that cannot be read leaves the table as it was.
    rig.Prompter.Clear();
    rig.Prompter.QueueText(rig.File("missing.tbl"));
    rig.Grid.LoadFromFile();
    EXPECT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_EQ(rig.Grid.Rows().size(), 3);

    // 600 values are 300 rows: 249 stay and the user is told of the rest.
    QByteArray values;
    for (int i = 0; i < 600; ++i)
        values += QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(WriteAll(rig.File("long.tbl"), values));
    rig.Prompter.Clear();
    rig.Prompter.QueueText(rig.File("long.tbl"));
    rig.Grid.LoadFromFile();
    EXPECT_EQ(rig.Grid.Rows().size(), 249);
    EXPECT_EQ(rig.Prompter.Messages(),
              QStringList{"The maximum number of rows in an TamrixK9FX Lookup Table is 249.\r\n\r\n51 rows will be omitted."});
    // The table holds no more rows than the device.
    rig.Grid.AddRow();
    EXPECT_EQ(rig.Grid.Rows().size(), 249);
}

TEST(TLookupTableGrid, AFileThatHoldsNoRatingTableIsRefusedNamingItAndTheTableStays)
{
    // An empty file, or a configuration image chosen in its place, would
    // leave the table empty or full of its bytes, and the next Send would
    // take that for the table.
    QByteArray image(2000, '\0');
    image.replace(0, 12, QByteArray("Gauge Hill\0\x07", 12));
    const struct {
        const char* Name;
        const char* File;
        QByteArray Content;
    } cases[] = {
        {"an empty .tbl", "empty.tbl", QByteArray()},
        {"an empty .csv", "empty.csv", QByteArray()},
        {"a .csv without a row", "none.csv", "1;10\r\n2;20\r\n"},
        {"a configuration image as .tbl", "site.tbl", image},
        {"a configuration image as .csv", "site.csv", image + ",1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGridRig rig;
        rig.Grid.SetRows({{"1", "10"}, {"2", "20"}});
        const int edits = rig.Edits;
        const QString path = rig.File(c.File);
        ASSERT_TRUE(WriteAll(path, c.Content));
        rig.Prompter.QueueText(path);
        rig.Grid.LoadFromFile();
        EXPECT_EQ(rig.Grid.Rows(), (TLookupRows{{"1", "10"}, {"2", "20"}}));
        EXPECT_EQ(rig.Edits, edits);
        const QStringList messages = rig.Prompter.Messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(path))) << messages[0].toStdString();
    }
}

// Before any table file was chosen, Load and Save open where the editor says
// (the open profile's folder); afterwards in the folder of the last file.
TEST(TLookupTableGrid, FileDialogsStartInTheGivenFolderUntilAFileIsChosen)
{
    TGridRig rig;
    const QString profile = rig.File("River");
    ASSERT_TRUE(QDir().mkpath(profile));
    rig.Grid.DefaultFolder = [&profile] { return profile; };
    rig.Prompter.QueueText(QString()); // cancelled
    rig.Grid.LoadFromFile();
    rig.Prompter.QueueText(QString());
    rig.Grid.SaveToFile();
    ASSERT_EQ(rig.Prompter.Calls().size(), 2u);
    EXPECT_EQ(QDir(rig.Prompter.Calls()[0].Directory), QDir(profile));
    EXPECT_EQ(QDir(rig.Prompter.Calls()[1].Directory), QDir(profile));

    ASSERT_TRUE(WriteAll(rig.File("curve.csv"), "Input,Output\r\n1,10\r\n"));
    rig.Prompter.QueueText(rig.File("curve.csv"));
    rig.Grid.LoadFromFile();
    rig.Prompter.QueueText(QString());
    rig.Grid.SaveToFile();
    EXPECT_EQ(QDir(rig.Prompter.Calls().back().Directory), QDir(rig.Dir.path()));

    // The folder of the last file is gone (removed, a drive unplugged): the
    // dialogs open where the editor says again, as the configuration's do.
    const QString gone = rig.File("Gone");
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(WriteAll(gone + QStringLiteral("/curve.csv"), "Input,Output\r\n1,10\r\n"));
    rig.Prompter.QueueText(gone + QStringLiteral("/curve.csv"));
    rig.Grid.LoadFromFile();
    ASSERT_TRUE(QDir(gone).removeRecursively());
    rig.Prompter.QueueText(QString());
    rig.Grid.LoadFromFile();
    EXPECT_EQ(QDir(rig.Prompter.Calls().back().Directory), QDir(profile));
    rig.Prompter.QueueText(QString());
    rig.Grid.SaveToFile();
    EXPECT_EQ(QDir(rig.Prompter.Calls().back().Directory), QDir(profile));
}

TEST(TLookupTableGrid, SavedFilesTakeTheirFormsExtension)
{
    const struct {
        const char* Chosen;
        const char* Written;
        QByteArray Content;
    } cases[] = {
        {"curve", "curve.tbl", "1\r\n10\r\n2.5\r\n20\r\n"},
        {"Curve.TBL", "Curve.TBL.tbl", "1\r\n10\r\n2.5\r\n20\r\n"},
        {"curve.csv", "curve.csv", "1,10\r\n2.5,20\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chosen);
        TGridRig rig;
        rig.Grid.SetRows({{"1", "10"}, {QLocale().toString(2.5), "20"}});
        rig.Prompter.QueueText(rig.File(c.Chosen));
        rig.Grid.SaveToFile();
        EXPECT_EQ(ReadAll(rig.File(c.Written)), c.Content);
        EXPECT_EQ(rig.Edits, 0);
    }
}

TEST(TLookupTableGrid, EditingButtonsKeepPairsTogether)
{
    TGridRig rig;
    rig.Grid.SetRows({{"3", "30"}, {"1", "10"}, {"x", "0"}, {"2", "20"}});
    rig.Grid.Sort();
    EXPECT_EQ(rig.Grid.Rows(), (TLookupRows{{"1", "10"}, {"2", "20"}, {"3", "30"}, {"x", "0"}}));
    rig.Grid.Grid()->setCurrentCell(1, 0);
    rig.Grid.InsertRow();
    EXPECT_EQ(rig.Grid.Rows()[1], (TLookupRow{}));
    rig.Grid.Grid()->setCurrentCell(3, 0);
    rig.Grid.DeleteRow();
    EXPECT_EQ(rig.Grid.Rows(), (TLookupRows{{"1", "10"}, {"", ""}, {"2", "20"}, {"x", "0"}}));
    rig.Grid.ClearRows();
    EXPECT_TRUE(rig.Grid.Rows().isEmpty());
    EXPECT_EQ(rig.Edits, 4);
    EXPECT_TRUE(rig.Grid.Check());
    EXPECT_EQ(rig.Prompter.Messages(), QStringList{"The Lookup Table is formatted correctly."});
}

// A held cell moves with its row: Sort, Insert and Delete leave it held
// where its row goes, and the cells beside it unmarked.
TEST(TLookupTableGrid, AHeldCellStaysHeldWhereItsRowGoes)
{
    TGridRig rig;
    rig.Grid.SetRows({{"3", "nan"}, {"1", "10"}, {"2", "20"}});
    rig.Grid.HoldCells({{0, 1}});
    const auto heldCells = [&] {
        QList<std::pair<int, int>> held;
        for (int row = 0; row < rig.Grid.Grid()->rowCount(); ++row)
            for (int column = 0; column < 2; ++column)
                if (IsHeldCell(rig.Grid.Grid()->model()->index(row, column)))
                    held.append({row, column});
        return held;
    };
    ASSERT_EQ(heldCells(), (QList<std::pair<int, int>>{{0, 1}}));
    rig.Grid.Sort();
    EXPECT_EQ(rig.Grid.Rows(), (TLookupRows{{"1", "10"}, {"2", "20"}, {"3", "nan"}}));
    EXPECT_EQ(heldCells(), (QList<std::pair<int, int>>{{2, 1}}));
    rig.Grid.Grid()->setCurrentCell(0, 0);
    rig.Grid.InsertRow();
    rig.Grid.Grid()->setCurrentCell(1, 0);
    rig.Grid.DeleteRow();
    EXPECT_EQ(rig.Grid.Rows(), (TLookupRows{{"", ""}, {"2", "20"}, {"3", "nan"}}));
    EXPECT_EQ(heldCells(), (QList<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(rig.Edits, 3);
}

// The grid reads its numbers in the editor's regional form, which the
// frames fill and write the rows in, also where the process has another.
TEST(TLookupTableGrid, TheEditorsRegionalFormReadsTheCellsWhateverTheProcessUses)
{
    const bool commaHere = QLocale().decimalPoint() == QLatin1String(",");
    const QLocale editor = commaHere ? QLocale::c() : QLocale(QLocale::German, QLocale::Germany);
    TTempSettings settings;
    QTemporaryDir dir;
    TScriptedPrompter prompter;
    TLookupTableGrid grid{{"sgdLookupTable1", "sgdLookupTable1TableView", "", QStringLiteral(" (1)")},
                          {QStringLiteral("TamrixK9FX"), 249, editor},
                          [&prompter]() -> TPrompter& { return prompter; }};
    const QString twoAndAHalf = editor.toString(2.5);
    grid.SetRows({{"10", "20"}, {twoAndAHalf, "2"}});
    grid.Sort();
    EXPECT_EQ(grid.Rows(), (TLookupRows{{twoAndAHalf, "2"}, {"10", "20"}}));
    EXPECT_TRUE(grid.Check());
    EXPECT_EQ(prompter.Messages(), QStringList{"The Lookup Table is formatted correctly."});
}

TEST(TLookupTableGrid, CellsAreTypedAsRegionalNumbers)
{
    // Under German settings "," is the decimal point; the keypad's "." stands for it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct TRestore {
        QLocale Previous;
        ~TRestore() { QLocale::setDefault(Previous); }
    } restore{previous};
    TGridRig rig;
    rig.Grid.show();
    rig.Grid.AddRow();
    rig.Grid.AddRow();
    const char* const typed[2][2] = {{"1.5", "10"}, {"2,5", "20.25"}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            auto* editor = OpenCellEditor<QLineEdit>(*rig.Grid.Grid(), row, column);
            ASSERT_NE(editor, nullptr);
            TypeAndEnter(editor, QLatin1String(typed[row][column]));
        }
    }
    EXPECT_EQ(rig.Grid.Rows(), (TLookupRows{{"1,5", "10"}, {"2,5", "20,25"}}));
    EXPECT_TRUE(rig.Grid.Check());
    EXPECT_EQ(rig.Prompter.Messages(), QStringList{"The Lookup Table is formatted correctly."});
}

// A rating table file written by hand takes a comma or a point as its
// decimal sign, in the user's regional form or the C form: under German
// settings "0,125" is 0.125 and "1.500" is 1.5, never 125 or 1500.
TEST(TLookupTableGrid, RatingFileNumbersReadTheirDecimalSignNeverAGroupSeparator)
{
    const struct {
        const char* Name;
        QLocale Locale;
        TLookupRows Expected;
        bool Correct; // what Check then says
    } cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), {{"0,125", "2,25"}, {"1,5", "3,75"}}, true},
        // A comma is no decimal sign here, nor a group separator: the text stays, and Check names it.
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), {{"0,125", "2,250"}, {"1.5", "3.75"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QLocale previous;
        QLocale::setDefault(c.Locale);
        struct TRestore {
            QLocale Previous;
            ~TRestore() { QLocale::setDefault(Previous); }
        } restore{previous};
        TGridRig rig;
        ASSERT_TRUE(WriteAll(rig.File("weir.tbl"), "0,125\r\n2,250\r\n1.500\r\n3.75\r\n"));
        rig.Prompter.QueueText(rig.File("weir.tbl"));
        rig.Grid.LoadFromFile();
        EXPECT_EQ(rig.Grid.Rows(), c.Expected);
        rig.Prompter.Clear();
        EXPECT_EQ(rig.Grid.Check(), c.Correct);
        if (c.Correct) {
            EXPECT_EQ(rig.Prompter.Messages(), QStringList{"The Lookup Table is formatted correctly."});
        }
    }
}

} // namespace t_lookup_table_grid_test
