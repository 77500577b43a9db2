// ctest-label: regional
// The cells of the editors' alarm grids are fields of the image like any
// other input: a cell set back to what it showed for the image the logger
// holds stores the logger's bytes, a level no typing gives (NaN, infinity)
// is shown held and stays on offer, a Send the logger took is what set-back
// is judged against from then on, and Discard shows the grid as a fresh
// open does.

#include "TfrCfgBrellowFX.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include "BrellowFXTestImage.h"
#include "FixedEditorRig.h"
#include "GridCellEditing.h"
#include "HeldValues.h"
#include "ImageBytes.h"
#include "K4FXTestImage.h"
#include "K9FXTestImage.h"
#include "QuendalFXTestImage.h"
#include "TK9FXAlarmGrid.h"
#include "TLookupTableGrid.h"
#include "TEditorSession.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace grid_cell_binding_test {

namespace {

constexpr int kAlarmsPage = 7;

// One alarm level as the user meets it in an editor: typed into, read, and
// the editor around it. The rig stays open while the cell is used.
struct TLevelCell {
    std::shared_ptr<void> Rig;
    int Offset = 0; // the level's four bytes in the image
    std::function<void(const QString&)> Type; // typed over, then Enter
    std::function<QString()> Shown;
    std::function<bool()> Held;
    std::function<QByteArray()> Working; // what a write-back leaves in the working copy
    std::function<bool()> Modified;
    std::function<void()> LoggerTakes; // a Send the logger confirmed
    std::function<void()> Discard;     // answered Yes
    std::function<void()> ShowAgain;   // another page, then the alarms again
};

template <typename TRig>
void EditorParts(TLevelCell& cell, const std::shared_ptr<TRig>& rig)
{
    cell.Rig = rig;
    TRig* r = rig.get();
    cell.Modified = [r] { return r->Frame->Session()->Modified(); };
    cell.LoggerTakes = [r] {
        TEditorSession& session = *r->Frame->Session();
        *r->Profile.ModelImage() = session.WorkingCopy();
        ASSERT_TRUE(session.LoggerHolds);
        session.LoggerHolds(session.WorkingCopy());
        session.SettleModified();
    };
    cell.Discard = [r] {
        r->Prompter.QueueResult(TModalResult::Yes);
        r->Execute(kActionDiscardChanges);
        ASSERT_TRUE(r->Frame->Pages()->ShowPage(kAlarmsPage));
    };
    cell.ShowAgain = [r] {
        ASSERT_TRUE(r->Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(r->Frame->Pages()->ShowPage(kAlarmsPage));
    };
}

// A level cell of a grid whose cells are items, edited in the cell's own
// editor (F2, typed, Enter).
template <typename TRig>
void ItemCell(TLevelCell& cell, const std::shared_ptr<TRig>& rig, std::function<QAbstractItemView*()> view, int row,
              int column)
{
    EditorParts(cell, rig);
    TRig* r = rig.get();
    cell.Type = [view, row, column](const QString& text) {
        auto* editor = OpenCellEditor<QLineEdit>(*view(), row, column);
        ASSERT_NE(editor, nullptr);
        TypeAndEnter(editor, text);
    };
    cell.Shown = [view, row, column] { return view()->model()->index(row, column).data().toString(); };
    cell.Held = [view, row, column] { return IsHeldCell(view()->model()->index(row, column)); };
    cell.Working = [r] { return r->Working(); };
}

struct TK9FXRig : TFixedRig<TfrCfgTamrixK9FX> {
    explicit TK9FXRig(const QByteArray& image) : TFixedRig(13, image) {}
};
struct TBrellowFXRig : TFixedRig<TfrCfgBrellowFX> {
    explicit TBrellowFXRig(const QByteArray& image) : TFixedRig(14, image, "BF001234") {}
};
struct TK4FXRig : TFixedRig<TfrCfgTamrixK4FX> {
    explicit TK4FXRig(const QByteArray& image) : TFixedRig(12, image) {}
};
struct TQuendalFXRig : TFixedRig<TfrCfgQuendalFX> {
    explicit TQuendalFXRig(const QByteArray& image) : TFixedRig(15, image, "QF123456") {}
};

// A level of a grid whose cells are the page's own edits ("AlarmTrigger1"):
// typed in place, taken at the write-back.
template <typename TRig>
TLevelCell BoundEditCell(const QByteArray& image, int offset)
{
    auto rig = std::make_shared<TRig>(image);
    EXPECT_TRUE(rig->Frame->Pages()->ShowPage(kAlarmsPage));
    TLevelCell cell;
    cell.Offset = offset;
    EditorParts(cell, rig);
    TRig* r = rig.get();
    cell.Type = [r](const QString& text) {
        auto* edit = r->template Control<QLineEdit>("AlarmTrigger1");
        edit->setFocus();
        r->Type("AlarmTrigger1", text);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(r->Frame->ValidateGeneral());
    };
    cell.Shown = [r] { return r->template Control<QLineEdit>("AlarmTrigger1")->text(); };
    cell.Held = [r] { return IsHeld(r->template Control<QLineEdit>("AlarmTrigger1")); };
    cell.Working = [r] {
        EXPECT_TRUE(r->Frame->ValidateGeneral());
        return r->Working();
    };
    return cell;
}

// The K9 FX's test image as the editor leaves it (every multiplier 1).
QByteArray K9FXImage()
{
    QByteArray image = K9FXTest::FixtureImage();
    for (int k = 0; k < 20; ++k)
        PutFloat(image, K9FXTest::kSensor1 + 200 * k + 40, 1.0f);
    return image;
}

struct TGridKind {
    const char* Name;
    std::function<QByteArray()> Image;
    int Offset; // of the level used
    std::function<TLevelCell(const QByteArray& image, int offset)> Open;
};

const TGridKind kGrids[] = {
    {"K9 FX alarm grid, alarm 3's trigger", K9FXImage, 6600 + 40 + 4,
     [](const QByteArray& image, int offset) {
         auto rig = std::make_shared<TK9FXRig>(image);
         EXPECT_TRUE(rig->Frame->Pages()->ShowPage(kAlarmsPage));
         TLevelCell cell;
         cell.Offset = offset;
         TK9FXRig* r = rig.get();
         ItemCell(cell, rig, [r]() -> QAbstractItemView* { return r->Frame->AlarmGrid()->Grid(); }, 2,
                  TK9FXAlarmGrid::Trigger);
         return cell;
     }},
    {"Brellow FX alarm grid, alarm 3's reset", BrellowFXTest::FixtureImage, BrellowFXTest::kAlarm1 + 40 + 8,
     [](const QByteArray& image, int offset) {
         auto rig = std::make_shared<TBrellowFXRig>(image);
         EXPECT_TRUE(rig->Frame->Pages()->ShowPage(kAlarmsPage));
         TLevelCell cell;
         cell.Offset = offset;
         TBrellowFXRig* r = rig.get();
         ItemCell(cell, rig,
                  [r]() -> QAbstractItemView* { return r->template Control<QTableView>("sgdAlarmConfigTableView"); },
                  2, TfrCfgBrellowFX::kColReset);
         return cell;
     }},
    {"K4 FX alarm grid, alarm 1's trigger", K4FXTest::FixtureImage, K4FXTest::Alarm(0) + K4FXTest::kAlarmTrigger,
     BoundEditCell<TK4FXRig>},
    {"Quendal FX alarm grid, alarm 1's trigger", QuendalFXTest::FixtureImage, QuendalFXTest::kAlarm1 + 4,
     BoundEditCell<TQuendalFXRig>},
};

QByteArray Level(const QByteArray& image, int offset)
{
    return image.mid(offset, 4);
}

void PutBits(QByteArray& image, int offset, quint32 bits)
{
    Put32(image, offset, qint32(bits));
}

} // namespace

// A level the logger holds that no number typed gives (a NaN with its own
// bits, an infinity) shows held; typed over, it stays on offer: its text
// typed back, or Discard, gives the logger's bytes again, and the editor
// finds nothing changed.
TEST(GridCellBinding, AHeldLevelStaysOnOfferOnceTypedOver)
{
    const struct {
        const char* Name;
        quint32 Bits;
    } levels[] = {{"NaN with a payload", 0x7FC00123u}, {"infinity", 0x7F800000u}, {"minus infinity", 0xFF800000u}};
    for (const TGridKind& grid : kGrids) {
        for (const auto& level : levels) {
            SCOPED_TRACE(std::string(grid.Name) + ", " + level.Name);
            QByteArray image = grid.Image();
            PutBits(image, grid.Offset, level.Bits);
            TLevelCell cell = grid.Open(image, grid.Offset);
            const QString heldText = cell.Shown();
            EXPECT_FALSE(heldText.isEmpty());
            EXPECT_TRUE(cell.Held()) << "shown held: " << heldText.toStdString();

            cell.Type(QStringLiteral("5"));
            EXPECT_EQ(GetFloat(cell.Working(), grid.Offset), 5.0f);
            EXPECT_TRUE(cell.Modified());

            cell.Type(heldText);
            EXPECT_EQ(cell.Shown(), heldText);
            EXPECT_EQ(Level(cell.Working(), grid.Offset), Level(image, grid.Offset)) << "typed back: the logger's bytes";
            EXPECT_EQ(ImageDifferences(cell.Working(), image), QList<int>{});
            EXPECT_FALSE(cell.Modified());
            cell.ShowAgain();
            EXPECT_TRUE(cell.Held());

            cell.Type(QStringLiteral("6"));
            ASSERT_EQ(GetFloat(cell.Working(), grid.Offset), 6.0f);
            cell.Discard();
            EXPECT_EQ(cell.Working(), image);
            EXPECT_EQ(cell.Shown(), heldText);
            EXPECT_TRUE(cell.Held()) << "as a fresh open shows it";
            EXPECT_FALSE(cell.Modified());
        }
    }
}

// After a Send the logger took, a cell set back is judged against what was
// sent: the level typed back as sent is no change, the one loaded before is.
// A held level that went out as a number is no longer on offer.
TEST(GridCellBinding, SetBackAfterASendIsJudgedAgainstTheSentImage)
{
    for (const TGridKind& grid : kGrids) {
        SCOPED_TRACE(grid.Name);
        QByteArray image = grid.Image();
        PutFloat(image, grid.Offset, 1.5f);
        TLevelCell cell = grid.Open(image, grid.Offset);
        const QString loadedText = cell.Shown();

        cell.Type(QStringLiteral("2.25"));
        const QString sentText = cell.Shown();
        ASSERT_TRUE(cell.Modified());
        const QByteArray sent = cell.Working();
        cell.LoggerTakes();
        EXPECT_FALSE(cell.Modified());

        cell.Type(QStringLiteral("7"));
        EXPECT_TRUE(cell.Modified());
        cell.Type(sentText);
        EXPECT_EQ(cell.Working(), sent);
        EXPECT_FALSE(cell.Modified()) << "as the logger holds it now";
        cell.Type(loadedText);
        EXPECT_EQ(GetFloat(cell.Working(), grid.Offset), 1.5f);
        EXPECT_TRUE(cell.Modified()) << "the level loaded before the Send is a change now";
        cell.Discard();
        EXPECT_EQ(cell.Working(), sent) << "Discard goes back to what the logger took";
        EXPECT_EQ(cell.Shown(), sentText);
    }

    for (const TGridKind& grid : kGrids) {
        SCOPED_TRACE(std::string(grid.Name) + ", a held NaN sent as a number");
        QByteArray image = grid.Image();
        PutBits(image, grid.Offset, 0x7FC00123u);
        TLevelCell cell = grid.Open(image, grid.Offset);
        const QString heldText = cell.Shown();
        cell.Type(QStringLiteral("3"));
        const QByteArray sent = cell.Working();
        cell.LoggerTakes();
        cell.ShowAgain();
        EXPECT_NE(cell.Shown(), heldText);
        EXPECT_FALSE(cell.Held()) << "the logger holds 3 now: no NaN to put back";
        cell.Discard();
        EXPECT_EQ(cell.Working(), sent);
        EXPECT_FALSE(cell.Held());
    }
}

// A count the logger holds beyond its cell's limits (a duration of 2000
// minutes) shows held; once the user set another it stays on offer one
// step down from the spin box's lowest count, and picked so it gives the
// logger's bytes again; Discard shows it held as a fresh open does.
TEST(GridCellBinding, ACountBeyondItsLimitsStaysOnOfferOnceChanged)
{
    const struct {
        const char* Name;
        std::function<std::shared_ptr<void>(const QByteArray&)> Open;
        std::function<QAbstractItemView*(void*)> View;
        std::function<TEditorSession*(void*)> Session;
        QByteArray Image;
        int Offset;
        int Row;
        int Column;
    } grids[] = {
        {"K9 FX alarm 3's duration", [](const QByteArray& image) -> std::shared_ptr<void> {
             auto rig = std::make_shared<TK9FXRig>(image);
             EXPECT_TRUE(rig->Frame->Pages()->ShowPage(kAlarmsPage));
             return rig; },
         [](void* r) -> QAbstractItemView* { return static_cast<TK9FXRig*>(r)->Frame->AlarmGrid()->Grid(); },
         [](void* r) { return static_cast<TK9FXRig*>(r)->Frame->Session(); },
         K9FXImage(), 6600 + 40 + 2, 2, TK9FXAlarmGrid::Duration},
        {"Brellow FX alarm 3's comms interval", [](const QByteArray& image) -> std::shared_ptr<void> {
             auto rig = std::make_shared<TBrellowFXRig>(image);
             EXPECT_TRUE(rig->Frame->Pages()->ShowPage(kAlarmsPage));
             return rig; },
         [](void* r) -> QAbstractItemView* {
             return static_cast<TBrellowFXRig*>(r)->template Control<QTableView>("sgdAlarmConfigTableView"); },
         [](void* r) { return static_cast<TBrellowFXRig*>(r)->Frame->Session(); },
         BrellowFXTest::FixtureImage(), BrellowFXTest::kAlarm1 + 40 + 16, 2, TfrCfgBrellowFX::kColCommsInterval},
    };
    for (const auto& g : grids) {
        SCOPED_TRACE(g.Name);
        QByteArray image = g.Image;
        Put16(image, g.Offset, 2000);
        const std::shared_ptr<void> rig = g.Open(image);
        TEditorSession& session = *g.Session(rig.get());
        ASSERT_TRUE(session.LoggerHolds);
        QAbstractItemView& view = *g.View(rig.get());
        const QModelIndex cell = view.model()->index(g.Row, g.Column);
        const auto stored = [&] { return Get16(session.WorkingCopy(), g.Offset); };
        EXPECT_EQ(cell.data().toString(), QStringLiteral("2000"));
        EXPECT_TRUE(IsHeldCell(cell));

        auto* spin = OpenCellEditor<QSpinBox>(view, g.Row, g.Column);
        ASSERT_NE(spin, nullptr);
        TypeAndEnter(spin, QStringLiteral("5"));
        EXPECT_EQ(stored(), 5);
        EXPECT_FALSE(IsHeldCell(view.model()->index(g.Row, g.Column)));
        EXPECT_TRUE(session.Modified());

        // Down to the lowest count, then one step further: the logger's.
        spin = OpenCellEditor<QSpinBox>(view, g.Row, g.Column);
        ASSERT_NE(spin, nullptr);
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, QStringLiteral("0"));
        QTest::keyClick(spin, Qt::Key_Down);
        QTest::keyClick(spin, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(stored(), 2000);
        EXPECT_EQ(ImageDifferences(session.WorkingCopy(), image), QList<int>{});
        EXPECT_EQ(view.model()->index(g.Row, g.Column).data().toString(), QStringLiteral("2000"));
        EXPECT_TRUE(IsHeldCell(view.model()->index(g.Row, g.Column)));
        EXPECT_FALSE(session.Modified());
    }
}

namespace {

// A lookup table as the user meets it: its grid, and where the editor
// keeps the table's bytes (the image, or the block beside it).
struct TTable {
    std::shared_ptr<void> Rig;
    TLookupTableGrid* Grid = nullptr;
    std::function<bool()> WriteBack; // as a page change does
    std::function<QByteArray()> Stored;
    std::function<bool()> Modified;
    std::function<void()> LoggerTakes; // unset: no Send to take
    std::function<void()> Discard;
};

template <typename TRig>
void TableParts(TTable& table, const std::shared_ptr<TRig>& rig, int page)
{
    table.Rig = rig;
    TRig* r = rig.get();
    EXPECT_TRUE(r->Frame->Pages()->ShowPage(page));
    table.WriteBack = [r] { return r->Frame->ValidateGeneral(); };
    table.Modified = [r] { return r->Frame->Session()->Modified(); };
    table.Discard = [r, page] {
        r->Prompter.QueueResult(TModalResult::Yes);
        r->Execute(kActionDiscardChanges);
        ASSERT_TRUE(r->Frame->Pages()->ShowPage(page));
    };
}

// The K9 X's lookup block (2,560 bytes beside the image): input and output
// pairs of 32-bit numbers, their count at 2558.
QByteArray K9XLookup()
{
    QByteArray block(2560, '\0');
    for (const auto& [at, value] : {std::pair{0, 0}, std::pair{4, 0}, std::pair{8, 100}, std::pair{12, 2500}})
        Put32(block, at, value);
    Put16(block, 2558, 2);
    return block;
}

struct TK9XRig : TFixedRig<TfrCfgTamrixK9X> {
    explicit TK9XRig(const QByteArray& lookup = K9XLookup()) : TFixedRig(10, K9XImage())
    {
        Frame->Clear();
        *Profile.LookupTable = lookup;
        Frame->Initialise();
    }
    static QByteArray K9XImage()
    {
        QByteArray image(10000, '\0');
        PutText(image, 0, "Creek Mouth");
        Put16(image, 262, 5000);  // primary port
        Put16(image, 580, 700);   // power on
        Put16(image, 582, 1900);  // power off
        Put16(image, 2000, 1);    // sensor 1 on
        PutText(image, 2002, "Flow");
        return image;
    }
};

const struct {
    const char* Name;
    std::function<TTable()> Open;
} kTables[] = {
    {"K9 FX table 1",
     [] {
         auto rig = std::make_shared<TK9FXRig>(K9FXImage());
         TTable table;
         TableParts(table, rig, 12);
         TK9FXRig* r = rig.get();
         table.Grid = r->Frame->LookupGrid(1);
         table.Stored = [r] { return r->Working(); };
         table.LoggerTakes = [r] {
             TEditorSession& session = *r->Frame->Session();
             *r->Profile.ModelImage() = session.WorkingCopy();
             session.LoggerHolds(session.WorkingCopy());
             session.SettleModified();
         };
         return table;
     }},
    {"K9 X table",
     [] {
         auto rig = std::make_shared<TK9XRig>();
         TTable table;
         TableParts(table, rig, 17);
         TK9XRig* r = rig.get();
         table.Grid = r->Frame->LookupGrid();
         table.Stored = [r] { return r->Frame->LookupCopy(); };
         return table;
     }},
};

void TypeIntoTable(TLookupTableGrid& table, int row, int column, const QString& text)
{
    auto* editor = OpenCellEditor<QLineEdit>(*table.Grid(), row, column);
    ASSERT_NE(editor, nullptr);
    TypeAndEnter(editor, text);
}

} // namespace

// A lookup table's cell typed back to what it showed for the table the
// logger holds is no change, written back or not, and the table's bytes
// are the logger's again; after a Send, what was sent is what set-back is
// judged against; Discard shows the table as a fresh open does.
TEST(GridCellBinding, ALookupTableSetBackIsNoChange)
{
    for (const auto& kind : kTables) {
        SCOPED_TRACE(kind.Name);
        TTable table = kind.Open();
        TLookupTableGrid& grid = *table.Grid;
        const TLookupRows fresh = grid.Rows();
        ASSERT_GE(fresh.size(), 2);
        const QByteArray loaded = table.Stored();
        const QString shown = fresh.at(1).Output;

        TypeIntoTable(grid, 1, 1, QStringLiteral("77"));
        EXPECT_TRUE(table.Modified());
        TypeIntoTable(grid, 1, 1, shown);
        EXPECT_FALSE(table.Modified()) << "typed back before any write-back";
        ASSERT_TRUE(table.WriteBack());
        EXPECT_EQ(table.Stored(), loaded);
        EXPECT_FALSE(table.Modified());

        TypeIntoTable(grid, 1, 1, QStringLiteral("77"));
        ASSERT_TRUE(table.WriteBack());
        EXPECT_NE(table.Stored(), loaded);
        TypeIntoTable(grid, 1, 1, shown);
        EXPECT_FALSE(table.Modified()) << "typed back after the write-back";
        ASSERT_TRUE(table.WriteBack());
        EXPECT_EQ(table.Stored(), loaded);
        EXPECT_FALSE(table.Modified());

        TypeIntoTable(grid, 1, 1, QStringLiteral("78"));
        table.Discard();
        EXPECT_EQ(grid.Rows(), fresh);
        EXPECT_EQ(table.Stored(), loaded);
        EXPECT_FALSE(table.Modified());

        if (!table.LoggerTakes)
            continue;
        TypeIntoTable(grid, 1, 1, QStringLiteral("77"));
        ASSERT_TRUE(table.WriteBack());
        const QByteArray sent = table.Stored();
        table.LoggerTakes();
        TypeIntoTable(grid, 1, 1, QStringLiteral("78"));
        EXPECT_TRUE(table.Modified());
        TypeIntoTable(grid, 1, 1, QStringLiteral("77"));
        EXPECT_FALSE(table.Modified()) << "as the logger holds it since the Send";
        ASSERT_TRUE(table.WriteBack());
        EXPECT_EQ(table.Stored(), sent);
        TypeIntoTable(grid, 1, 1, shown);
        EXPECT_TRUE(table.Modified()) << "the row loaded before the Send is a change now";
    }
}

// A lookup table's cell set back to what a write-back wrote gives those
// bytes again at once, also after an entry between put the logger's bytes
// back. A text that reads back otherwise ("77.0" writes the 77 shown "77")
// shows the bytes it wrote: once the logger took them, another cell set
// and set back is no change.
TEST(GridCellBinding, ALookupTableSetBackGivesTheBytesItShowedBefore)
{
    for (const auto& kind : kTables) {
        SCOPED_TRACE(kind.Name);
        TTable table = kind.Open();
        TLookupTableGrid& grid = *table.Grid;
        ASSERT_GE(grid.Rows().size(), 2);
        const QByteArray loaded = table.Stored();
        const QString shown = grid.Rows().at(1).Output;

        TypeIntoTable(grid, 1, 1, QStringLiteral("77.0"));
        ASSERT_TRUE(table.WriteBack());
        const QByteArray written = table.Stored();
        ASSERT_NE(written, loaded);
        TypeIntoTable(grid, 1, 1, shown);
        EXPECT_EQ(table.Stored(), loaded);
        EXPECT_FALSE(table.Modified());
        TypeIntoTable(grid, 1, 1, QStringLiteral("77.0"));
        EXPECT_EQ(table.Stored(), written) << "set back to what the write-back wrote";
        EXPECT_TRUE(table.Modified());
        ASSERT_TRUE(table.WriteBack());
        EXPECT_EQ(table.Stored(), written);

        if (!table.LoggerTakes)
            continue;
        table.LoggerTakes();
        EXPECT_FALSE(table.Modified());
        const QString first = grid.Rows().at(0).Input;
        TypeIntoTable(grid, 0, 0, QStringLiteral("-5"));
        EXPECT_TRUE(table.Modified());
        TypeIntoTable(grid, 0, 0, first);
        EXPECT_FALSE(table.Modified()) << "the logger holds what \"77.0\" wrote";
        EXPECT_EQ(table.Stored(), written);
        ASSERT_TRUE(table.WriteBack());
        EXPECT_EQ(table.Stored(), written);
        EXPECT_FALSE(table.Modified());
    }
}

namespace {

// A K9 X lookup block of rows (input 100 r, output 25 r - 40) under a
// count of its own.
QByteArray K9XLookupCounted(int rows, int count)
{
    QByteArray block(2560, '\0');
    for (int r = 0; r < rows; ++r) {
        Put32(block, 8 * r, 100 * r);
        Put32(block, 8 * r + 4, 25 * r - 40);
    }
    Put16(block, 2558, count);
    return block;
}

// A K9 FX image whose table (1 or 2) holds rows (input r, output r / 2)
// under a count of its own.
QByteArray K9FXTableCounted(int table, int rows, int count)
{
    QByteArray image = K9FXImage();
    const int offset = table == 1 ? 7400 : 9400;
    for (int r = 0; r < rows; ++r) {
        PutFloat(image, offset + 8 + 8 * r, float(r));
        PutFloat(image, offset + 12 + 8 * r, float(r) / 2);
    }
    Put16(image, offset, count);
    return image;
}

TTable K9FXTableOf(const QByteArray& image, int table)
{
    auto rig = std::make_shared<TK9FXRig>(image);
    TTable t;
    TableParts(t, rig, 12);
    TK9FXRig* r = rig.get();
    t.Grid = r->Frame->LookupGrid(table);
    t.Stored = [r] { return r->Working(); };
    // Each table on a tab of its own: the user opens the table's, after
    // Discard too.
    const auto showTab = [r, table] {
        auto* tabs = r->template Control<QTabWidget>("pgcLookupTable");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(table - 1).center());
    };
    showTab();
    t.Discard = [discard = t.Discard, showTab] {
        discard();
        showTab();
    };
    return t;
}

TTable K9XTableOf(const QByteArray& lookup)
{
    auto rig = std::make_shared<TK9XRig>(lookup);
    TTable t;
    TableParts(t, rig, 17);
    TK9XRig* r = rig.get();
    t.Grid = r->Frame->LookupGrid();
    t.Stored = [r] { return r->Frame->LookupCopy(); };
    return t;
}

// The grid's button whose name starts so (table 2's names end in "2").
QPushButton* Button(TLookupTableGrid& grid, const char* name)
{
    for (QPushButton* button : grid.findChildren<QPushButton*>())
        if (button->objectName().startsWith(QLatin1String(name)))
            return button;
    return nullptr;
}

// The user's change of a table: a cell typed over; a table with no row on
// show, a row added with the grid's button and filled.
void ChangeTable(TLookupTableGrid& grid)
{
    if (grid.Grid()->rowCount() == 0) {
        QTest::mouseClick(Button(grid, "btnLookupAdd"), Qt::LeftButton);
        TypeIntoTable(grid, 0, 0, QStringLiteral("5"));
    }
    TypeIntoTable(grid, 0, 1, QStringLiteral("77"));
}

// And its way back: the text typed back, or the row deleted with the
// grid's button.
void ChangeTableBack(TLookupTableGrid& grid, int rowsAtLoad, const QString& shown)
{
    if (rowsAtLoad > 0) {
        TypeIntoTable(grid, 0, 1, shown);
        return;
    }
    grid.Grid()->setCurrentCell(grid.Grid()->rowCount() - 1, 0);
    QTest::mouseClick(Button(grid, "btnLookupDelete"), Qt::LeftButton);
}

} // namespace

// A row count the logger holds that the grid cannot show (a negative one)
// or beyond the rows the table holds: the grid shows what rows it can, and
// the count stays the logger's while the table shows them: a cell typed
// over and typed back (a row added and deleted where none shows), before
// and after a write-back, and Discard give the logger's bytes again, and
// the editor finds nothing changed.
TEST(GridCellBinding, ALookupTableCountTheGridCannotShowStaysTheLoggers)
{
    const struct {
        const char* Name;
        std::function<TTable()> Open;
        int Rows; // the grid shows
    } tables[] = {
        {"K9 X, 8 rows under a count of 400", [] { return K9XTableOf(K9XLookupCounted(8, 400)); }, 319},
        {"K9 X, 6 rows under a count of -3", [] { return K9XTableOf(K9XLookupCounted(6, -3)); }, 0},
        {"K9 FX table 1, 3 rows under a count of 300", [] { return K9FXTableOf(K9FXTableCounted(1, 3, 300), 1); }, 249},
        {"K9 FX table 2, 2 rows under a count of -1", [] { return K9FXTableOf(K9FXTableCounted(2, 2, -1), 2); }, 0},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.Name);
        TTable table = t.Open();
        TLookupTableGrid& grid = *table.Grid;
        ASSERT_EQ(grid.Grid()->rowCount(), t.Rows);
        const QByteArray loaded = table.Stored();
        const QString shown = t.Rows > 0 ? grid.Rows().at(0).Output : QString();

        ChangeTable(grid);
        EXPECT_TRUE(table.Modified());
        ChangeTableBack(grid, t.Rows, shown);
        EXPECT_FALSE(table.Modified()) << "set back before any write-back";
        ASSERT_TRUE(table.WriteBack());
        EXPECT_EQ(table.Stored(), loaded);

        ChangeTable(grid);
        ASSERT_TRUE(table.WriteBack());
        EXPECT_NE(table.Stored(), loaded);
        ChangeTableBack(grid, t.Rows, shown);
        EXPECT_FALSE(table.Modified()) << "set back after the write-back";
        ASSERT_TRUE(table.WriteBack());
        EXPECT_EQ(table.Stored(), loaded);
        EXPECT_FALSE(table.Modified());

        ChangeTable(grid);
        ASSERT_TRUE(table.WriteBack());
        table.Discard();
        EXPECT_EQ(grid.Grid()->rowCount(), t.Rows);
        EXPECT_EQ(table.Stored(), loaded);
        EXPECT_FALSE(table.Modified());
    }
}

} // namespace grid_cell_binding_test
