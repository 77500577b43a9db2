/*
 * Exercises the small helpers behind the editors' widgets: identifiers on combo box entries, data
 * and icons on tree nodes, stored column layouts of grids, and controls looked up by name. Each
 * test builds its own widgets, and the larger ones run a table of named cases. The layout tests
 * pass state through the settings: one grid stores its header under a key derived from its object
 * name, and a second grid then reads it. Whether that second grid was restored or merely fitted is
 * told by its header's stretch flag.
 */
#include "ComboBoxIds.h"
#include "ConfigImages.h"
#include "ConfigTree.h"
#include "GridLayouts.h"
#include "NamedControls.h"

#include "Registry.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace editor_widgets_test {

TEST(ComboBoxIds, SelectionAndLookUpByIdentifier)
{
    QComboBox box;
    AddItemWithID(&box, "Analogue", 5);
    AddItemWithID(&box, "Counter", 7);
    AddItemWithID(&box, "SDI-12", 5);
    box.addItem("Plain"); // an entry without an identifier
    // Starts on Counter (7), so the selection of 5 below has to move the box to be seen.
    box.setCurrentIndex(1);

    SelectItemByID(&box, 5);
    EXPECT_EQ(box.currentIndex(), 2); // the last match wins
    EXPECT_EQ(GetItemTextByID(&box, 5), "Analogue"); // the first match is read
    EXPECT_EQ(GetSelectedItemID(&box), 5);

    // A request for 0 leaves the box on index 2. An identifier read back as 0 therefore cannot be
    // used to select the plain entry again.
    SelectItemByID(&box, 0); // the plain entry reads as 0 but is never matched
    EXPECT_EQ(box.currentIndex(), 2);
    box.setCurrentIndex(3);
    EXPECT_EQ(GetSelectedItemID(&box), 0);

    struct TCase {
        const char* Name;
        int Index;
        int Id;
    };
    // The box holds indexes 0 to 3, so -1 and 4 lie just outside it; both read as 0, the same as
    // an entry without an identifier.
    const TCase cases[] = {{"first", 0, 5}, {"second", 1, 7}, {"without id", 3, 0}, {"negative", -1, 0},
                           {"past the end", 4, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GetItemID(&box, c.Index), c.Id);
    }
    EXPECT_EQ(GetItemTextByID(&box, 99), "");
    SelectItemByID(&box, 99);
    EXPECT_EQ(box.currentIndex(), 3);
}

TEST(ComboBoxIds, SelectByTextFallsBackToTheFirstEntry)
{
    QComboBox box;
    SelectItemByText(&box, "x"); // empty list: nothing to select
    EXPECT_EQ(box.currentIndex(), -1);
    AddItemWithID(&box, "Modem", 1);
    AddItemWithID(&box, "Ethernet", 3);
    SelectItemByText(&box, "Ethernet");
    EXPECT_EQ(box.currentIndex(), 1);
    // The box stands on Ethernet (1) beforehand, so the fallback shows as a move to 0 and not as a
    // selection left alone.
    SelectItemByText(&box, "ethernet"); // case counts
    EXPECT_EQ(box.currentIndex(), 0);
    ClearItemsAndObjects(&box);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(GetSelectedItemID(&box), 0);
    // Clearing a box that is already empty has to work too.
    ClearItemsAndObjects(&box);
}

TEST(ConfigTree, NodesCarryTheirDataAndTheIconThatGoesWithIt)
{
    QTreeWidget tree;
    QTreeWidgetItem* general = AddTreeNode(&tree, nullptr, 0, "General");
    // The second argument is a sibling, not a parent: given general, the new node also lands on
    // the top level, which makes the count there 2. Given sensor1, a child of sensors, the next
    // call adds its node beside it as child 1.
    QTreeWidgetItem* sensors = AddTreeNode(&tree, general, 25, "Sensors");
    QTreeWidgetItem* sensor1 = new QTreeWidgetItem(sensors, {"placeholder"});
    QTreeWidgetItem* sensor2 = AddTreeNode(&tree, sensor1, 17, "Sensor 2");
    EXPECT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(sensor2->parent(), sensors);
    EXPECT_EQ(sensors->indexOfChild(sensor2), 1);

    // With nothing selected the answer is -1, which keeps it apart from General, whose data is 0.
    EXPECT_EQ(SelectedNodeData(&tree), -1);
    sensors->setSelected(true);
    EXPECT_EQ(SelectedNodeData(&tree), 25);

    struct TCase {
        const char* Name;
        int Data;
        int Icon; // -1: none
    };
    // One node goes through the cases in this order, so each must also undo the one before: 18
    // after 17 has to take the picture away, 20 has to bring picture 0, and -3 has to remove it
    // again.
    const TCase cases[] = {{"first", 0, 0},   {"last picture", 17, 17}, {"18 has none", 18, -1},
                           {"19 has none", 19, -1}, {"20 and up", 20, 0}, {"negative", -3, -1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetNodeData(sensor2, c.Data);
        EXPECT_EQ(NodeData(sensor2), c.Data);
        const QIcon icon = sensor2->icon(0);
        if (c.Icon < 0) {
            EXPECT_TRUE(icon.isNull());
        } else {
            ASSERT_FALSE(icon.isNull());
            // QIcon has no equality operator, so the two icons are compared by the pixels they
            // draw at 16.
            EXPECT_EQ(icon.pixmap(16).toImage(), ConfigTreeIcon(c.Icon).pixmap(16).toImage());
        }
    }
}

TEST(ConfigImages, EveryTreeIconIsItsOwnPicture)
{
    QList<QImage> seen;
    for (int i = 0; i < kConfigTreeIconCount; ++i) {
        SCOPED_TRACE(i);
        const QImage image = ConfigTreeIcon(i).pixmap(16).toImage();
        // A missing picture would draw as an empty image; stopping here reports it as such, before
        // the comparison with the earlier ones.
        ASSERT_EQ(image.size(), QSize(16, 16));
        EXPECT_FALSE(seen.contains(image));
        seen.append(image);
    }
    // Valid numbers run from 0 to the count less one, so the count itself is the first without a
    // picture.
    EXPECT_TRUE(ConfigTreeIcon(kConfigTreeIconCount).isNull());
    EXPECT_FALSE(ScalingButtonIcon().isNull());
}

TEST(GridLayouts, LayoutNames)
{
    struct TCase {
        QString View;
        QString Name;
    };
    // The expected names lack the first three and the last eight characters: of the 23 in
    // sgdAlarmConfigTableView, 12 remain. Eleven characters leave nothing, and a shorter name must
    // give an empty text as well.
    const TCase cases[] = {{"sgdAlarmConfigTableView", "AlarmConfigT"},
                           {"sgdLookupTableTableView", "LookupTableT"},
                           {"sgdAbTableView", "AbT"},
                           {"elevenChars", ""},
                           {"short", ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.View.toStdString());
        EXPECT_EQ(GridLayoutName(c.View), c.Name);
    }
}

namespace {

struct TGrid {
    // Stands before the view because members are destroyed in reverse order: the view goes first,
    // and it does not own its model.
    QStandardItemModel Model;
    QTableView View;
    // captions: the column headers; empty: four columns headed 1 to 4.
    explicit TGrid(const QString& name, const QStringList& captions = {})
        : Model(3, captions.isEmpty() ? 4 : int(captions.size()))
    {
        if (!captions.isEmpty())
            Model.setHorizontalHeaderLabels(captions);
        View.setObjectName(name);
        View.setModel(&Model);
        // Row 0 holds texts of 1, 11, 21, 31 and so on characters, so that columns fitted to their
        // content differ in width.
        for (int c = 0; c < Model.columnCount(); ++c)
            Model.setItem(0, c, new QStandardItem(QString(c * 10 + 1, 'x')));
        View.resize(600, 200);
    }
};

} // namespace

TEST(GridLayouts, AStoredLayoutIsRestoredIntoAnyViewOfTheSameName)
{
    // Lives outside the block below, so the layout outlasts the grid that stored it.
    TTempSettings settings;
    {
        TGrid first("sgdAlarmConfigTableView");
        StoreRestoreGridLayout(&first.View, false); // nothing kept yet: fitted to content
        EXPECT_TRUE(first.View.horizontalHeader()->stretchLastSection());
        EXPECT_GT(first.View.columnWidth(2), first.View.columnWidth(0));
        first.View.setColumnWidth(0, 123);
        // Takes visual positions: the last column moves to the front, so logical column 3 is then
        // at visual index 0.
        first.View.horizontalHeader()->moveSection(3, 0);
        first.View.setColumnHidden(1, true);
        StoreRestoreGridLayout(&first.View, true);
    }
    EXPECT_TRUE(OpenAppKey("Grids")->contains("AlarmConfigT/HeaderState"));

    TGrid other("sgdAlarmConfigTableView"); // the same grid of another editor
    StoreRestoreGridLayout(&other.View, false);
    // The flag was on in the first grid when it was stored, yet a restored grid has it off. The
    // tests below rely on this to tell restoring from fitting.
    EXPECT_FALSE(other.View.horizontalHeader()->stretchLastSection());
    EXPECT_EQ(other.View.columnWidth(0), 123);
    EXPECT_EQ(other.View.horizontalHeader()->visualIndex(3), 0);
    EXPECT_TRUE(other.View.isColumnHidden(1));

    TGrid unrelated("sgdLookupTableTableView");
    // A width that fitting has to replace: had the call done nothing, or taken the other grid's
    // layout, 123 would remain.
    unrelated.View.setColumnWidth(0, 123);
    StoreRestoreGridLayout(&unrelated.View, false);
    EXPECT_NE(unrelated.View.columnWidth(0), 123);
    EXPECT_TRUE(unrelated.View.horizontalHeader()->stretchLastSection());
}

// Grids of one name in different editors hold different columns: a layout
// kept by one fits another only with the same columns. Otherwise the grid
// is fitted as if none were kept, every column shown whole and none blank.
TEST(GridLayouts, AKeptLayoutIsRestoredOnlyIntoAGridWithItsColumns)
{
    const QStringList nine = {"Alarm", "Enable", "Sensor", "Trigger", "Reset", "Dur (mins)", "Comms Int (mins)",
                              "Call", "SMS"};
    const QStringList eight = {"Alarm", "Enable", "Source Sensor", "Trigger", "Reset", "Dur (mins)", "Call", "Log"};
    const QStringList renamed = {"Alarm", "Enable", "Sensor", "Trigger", "Reset", "Dur (mins)", "Comms Int (mins)",
                                 "Call", "Log"};
    struct TCase {
        const char* Name;
        QStringList Columns;
        bool WithCaptions; // kept with its captions (or only its header, as before)
        bool Restored;
    };
    // Without stored captions only the number of columns can be compared, so the renamed set of
    // nine is accepted and the set of eight is still refused.
    const TCase cases[] = {
        {"same columns", nine, true, true},
        {"fewer columns", eight, true, false},
        {"as many columns, other captions", renamed, true, false},
        {"fewer columns, kept without captions", eight, false, false},
        {"same count, kept without captions", renamed, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Made anew for each case, so no case finds a layout left by the one before.
        TTempSettings settings;
        {
            TGrid first("sgdAlarmConfigTableView", nine);
            StoreRestoreGridLayout(&first.View, false);
            // Gives each column a width of its own, 40 to 48; a restored column 2 must therefore
            // be 42.
            for (int column = 0; column < 9; ++column)
                first.View.setColumnWidth(column, 40 + column);
            StoreRestoreGridLayout(&first.View, true);
        }
        if (!c.WithCaptions)
            OpenAppKey("Grids")->remove("AlarmConfigT/Columns");

        TGrid other("sgdAlarmConfigTableView", c.Columns);
        StoreRestoreGridLayout(&other.View, false);
        QHeaderView* header = other.View.horizontalHeader();
        EXPECT_EQ(header->count(), c.Columns.size()) << "no blank columns";
        EXPECT_EQ(header->stretchLastSection(), !c.Restored);
        if (c.Restored) {
            EXPECT_EQ(other.View.columnWidth(2), 42);
            continue;
        }
        // Leaves out the last column, which is stretched over the remaining space and so says
        // nothing about the fitting.
        for (int column = 0; column + 1 < header->count(); ++column)
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                << c.Columns[column].toStdString() << " is cut";
    }
}

TEST(GridLayouts, ADamagedStoredLayoutFallsBackToFitting)
{
    TTempSettings settings;
    // No captions are stored with it, and their absence alone does not rule a layout out, as the
    // test above shows; the unreadable state has to be what brings the fitting.
    OpenAppKey("Grids")->setValue("AlarmConfigT/HeaderState", QByteArray("not a header state"));
    TGrid grid("sgdAlarmConfigTableView");
    StoreRestoreGridLayout(&grid.View, false);
    EXPECT_TRUE(grid.View.horizontalHeader()->stretchLastSection());
}

// A control found by name and kept gives what a search of the frame gives
// after each change the frame can see: the control gone, renamed, moved
// out, or a name two controls share. The kept control is asked for again
// after the change, so a lookup that kept a stale one fails.
TEST(NamedControls, KeptControlsGiveWhatASearchGives)
{
    struct TCase {
        const char* What;
        // The edit is passed as a reference to the pointer, so a change can set it to null or put
        // a new control in its place.
        std::function<void(QWidget& frame, QWidget& page, QLineEdit*& kept)> Change;
    };
    const TCase cases[] = {
        {"nothing changed", [](QWidget&, QWidget&, QLineEdit*&) {}},
        {"the control deleted", [](QWidget&, QWidget&, QLineEdit*& kept) { delete kept; kept = nullptr; }},
        {"the control renamed", [](QWidget&, QWidget&, QLineEdit*& kept) { kept->setObjectName("edtOther"); }},
        {"the control moved off the frame", [](QWidget&, QWidget&, QLineEdit*& kept) { kept->setParent(nullptr); }},
        {"the control deleted and another made under its name",
         [](QWidget&, QWidget& page, QLineEdit*& kept) {
             delete kept;
             kept = new QLineEdit(&page);
             kept->setObjectName("edtSiteName");
         }},
        {"a second control of the name on another page",
         [](QWidget& frame, QWidget&, QLineEdit*&) {
             auto* other = new QWidget(&frame);
             (new QLineEdit(other))->setObjectName("edtSiteName");
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        QWidget frame;
        auto* page = new QWidget(&frame);
        auto* kept = new QLineEdit(page);
        kept->setObjectName("edtSiteName");
        (new QLabel(page))->setObjectName("lblSiteName");
        // Made anew for each case; the lookup that follows gives it a control to keep before the
        // change.
        const TNamedControls named;
        ASSERT_EQ(named.Find<QLineEdit*>(frame, "edtSiteName"), kept);
        // Another kind of the name is another lookup.
        EXPECT_EQ(named.Find<QLabel*>(frame, "edtSiteName"), nullptr);
        QLineEdit* moved = kept;
        c.Change(frame, *page, kept);
        // The expected value is a fresh search after the change, so the test need not say which of
        // two controls with one name wins.
        EXPECT_EQ(named.Find<QLineEdit*>(frame, "edtSiteName"), frame.findChild<QLineEdit*>("edtSiteName"));
        EXPECT_EQ(named.Find<QLabel*>(frame, "lblSiteName"), frame.findChild<QLabel*>("lblSiteName"));
        // Only an edit moved off the frame is deleted here, since no parent will do it. A deleted
        // one is null by now, and a replacement has the page as its parent, even if it got the old
        // address.
        if (kept == moved && !kept->parent())
            delete kept;
    }
}

} // namespace editor_widgets_test
