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

#include "BrellowFXTestImage.h"
#include "FixedEditorRig.h"
#include "GridCellEditing.h"
#include "HeldValues.h"
#include "ImageBytes.h"
#include "K4FXTestImage.h"
#include "K9FXTestImage.h"
#include "QuendalFXTestImage.h"
#include "TK9FXAlarmGrid.h"
#include "TEditorSession.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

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

} // namespace grid_cell_binding_test
