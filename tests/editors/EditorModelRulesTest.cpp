// ctest-label: regional
// The editors' rules, checks, reports and grid cells take a field's value
// from the editor's model (what the logger holds, or what the user set),
// never from what a control shows in its place: a held marker, a shown
// default or a cell editor opened at its limit. Driven through the widgets.
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK9FX.h"

#include "BrellowFXTestImage.h"
#include "FixedEditorRig.h"
#include "GridCellEditing.h"
#include "K4FXTestImage.h"
#include "K9FXTestImage.h"
#include "TK9FXAlarmGrid.h"
#include "TLookupTableGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace editor_model_rules_test {

namespace {

constexpr int kK4FXType = 12;
constexpr int kBrellowFXType = 14;
constexpr int kK9FXType = 13;

// Brellow FX alarm k (0-based): 20 bytes at 852; K9 FX alarm k: 20 bytes at
// 6600. Duration +2, trigger +4, reset +8, sensor +12, comms interval +16,
// the K9 FX's message id +18.
constexpr int kBrellowFXAlarm = 852;
constexpr int kK9FXAlarm = 6600;
constexpr int kAlarmSize = 20;

template <typename TFrame>
struct TRig : TFixedRig<TFrame> {
    TRig(int type, const QByteArray& image, const char* serialNo = "") : TFixedRig<TFrame>(type, image, serialNo) {}
};

// Opens the cell's editor (F2) and leaves it with Enter, changing nothing.
void OpenAndLeave(QAbstractItemView& view, int row, int column)
{
    QWidget* editor = OpenCellEditor<QWidget>(view, row, column);
    ASSERT_NE(editor, nullptr) << "column " << column;
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

// A stored value a cell editor cannot show (a duration 5000 or -5, a comms
// interval 3000, a sensor the list lacks) stays as stored when its cell is
// opened and left: nothing is written, nothing is said, nothing counts as a
// change. A count typed in one cell saves that cell only.
TEST(EditorModelRules, AGridCellOpenedAndLeftWritesNothing)
{
    {
        SCOPED_TRACE("Brellow FX alarm grid");
        QByteArray image = BrellowFXTest::FixtureImage();
        Put16(image, kBrellowFXAlarm + 2, 5000);
        Put16(image, kBrellowFXAlarm + 16, 3000);
        Put16(image, kBrellowFXAlarm + 12, 9);
        Put16(image, kBrellowFXAlarm + kAlarmSize + 2, -5);
        TRig<TfrCfgBrellowFX> rig(kBrellowFXType, image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        auto* view = rig.template Control<QTableView>("sgdAlarmConfigTableView");
        EXPECT_EQ(view->model()->index(0, TfrCfgBrellowFX::kColDuration).data().toString(), "5000");
        for (const int row : {0, 1})
            for (const int column : {int(TfrCfgBrellowFX::kColSensor), int(TfrCfgBrellowFX::kColTrigger),
                                     int(TfrCfgBrellowFX::kColReset), int(TfrCfgBrellowFX::kColDuration),
                                     int(TfrCfgBrellowFX::kColCommsInterval)}) {
                SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
                OpenAndLeave(*view, row, column);
                EXPECT_EQ(rig.Working(), image);
                EXPECT_TRUE(rig.Prompter.Calls().empty());
                EXPECT_FALSE(rig.Frame->Session()->Modified());
            }
        EXPECT_EQ(view->model()->index(0, TfrCfgBrellowFX::kColDuration).data().toString(), "5000");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Working(), image);
        // A count typed over the one it opened with is the user's.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        TypeAndEnter(OpenCellEditor<QSpinBox>(*view, 0, TfrCfgBrellowFX::kColCommsInterval), "1440");
        EXPECT_EQ(ImageDifferences(rig.Working(), image), (QList<int>{kBrellowFXAlarm + 16, kBrellowFXAlarm + 17}));
        EXPECT_EQ(Get16(rig.Working(), kBrellowFXAlarm + 16), 1440);
        EXPECT_EQ(Get16(rig.Working(), kBrellowFXAlarm + 2), 5000);
    }
    {
        SCOPED_TRACE("K9 FX alarm grid");
        QByteArray image = K9FXTest::FixtureImage();
        Put16(image, kK9FXAlarm + 2, 5000);
        Put16(image, kK9FXAlarm + 16, 3000);
        Put16(image, kK9FXAlarm + 18, 99);
        Put16(image, kK9FXAlarm + kAlarmSize + 2, -5);
        TRig<TfrCfgTamrixK9FX> rig(kK9FXType, image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        const QByteArray shown = rig.Working();
        QTableWidget& grid = *rig.Frame->AlarmGrid()->Grid();
        using C = TK9FXAlarmGrid::TColumn;
        for (const int row : {0, 1})
            for (const int column : {int(C::Trigger), int(C::Reset), int(C::Duration), int(C::CommsInterval),
                                     int(C::MsgId)}) {
                SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
                OpenAndLeave(grid, row, column);
                EXPECT_EQ(rig.Working(), shown);
                EXPECT_TRUE(rig.Prompter.Calls().empty());
            }
        EXPECT_EQ(Get16(rig.Working(), kK9FXAlarm + 2), 5000);
        EXPECT_EQ(Get16(rig.Working(), kK9FXAlarm + kAlarmSize + 2), -5);
        TypeAndEnter(OpenCellEditor<QSpinBox>(grid, 1, C::Duration), "30");
        EXPECT_EQ(ImageDifferences(rig.Working(), shown),
                  (QList<int>{kK9FXAlarm + kAlarmSize + 2, kK9FXAlarm + kAlarmSize + 3}));
    }
    {
        SCOPED_TRACE("K9 FX lookup table");
        TRig<TfrCfgTamrixK9FX> rig(kK9FXType, K9FXTest::FixtureImage());
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(12));
        TLookupTableGrid& table = *rig.Frame->LookupGrid(1);
        const TLookupRows rows = table.Rows();
        ASSERT_FALSE(rows.isEmpty());
        for (int row = 0; row < int(rows.size()); ++row)
            for (const int column : {0, 1})
                OpenAndLeave(*table.Grid(), row, column);
        EXPECT_EQ(table.Rows(), rows);
        EXPECT_FALSE(rig.Frame->Session()->Modified());
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

// A sensor whose multiplier is 0 shows 1.0 (a multiplier never scales to
// nothing); choosing its source, on its page, stores that 1.0, so what is
// sent is what the page showed. A source the user does not change leaves
// the zero.
TEST(EditorModelRules, AChosenSourceBringsTheMultiplierThePageShows)
{
    const auto zeroed = [](QByteArray image, int record, int size) {
        image.replace(record, size, QByteArray(size, '\0'));
        return image;
    };
    // Only the sensor's record changes: its source and its multiplier.
    const auto drive = [](auto& rig, int page, int record, int size, int multiplierAt, const QByteArray& image) {
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
        auto* multiplier = rig.template Control<QLineEdit>("edtMultiplier");
        EXPECT_EQ(multiplier->text(), "1.0");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(GetFloat(rig.Working(), multiplierAt), 0.0f) << "looking stores nothing";
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
        auto* source = rig.template Control<QComboBox>("cboSensorSource");
        rig.Choose("cboSensorSource", source->findData(qint64(1)));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(GetFloat(rig.Working(), multiplierAt), 1.0f);
        EXPECT_EQ(multiplier->text(), "1.0");
        EXPECT_FALSE(IsHeld(multiplier));
        for (const int at : ImageDifferences(rig.Working(), image))
            EXPECT_TRUE(at >= record && at < record + size) << at;
    };
    {
        SCOPED_TRACE("K9 FX");
        const int record = K9FXTest::kSensor1 + 200;
        const QByteArray image = zeroed(K9FXTest::FixtureImage(), record, 200);
        TRig<TfrCfgTamrixK9FX> rig(kK9FXType, image);
        drive(rig, 101, record, 200, record + 40, image);
    }
    {
        SCOPED_TRACE("K4 FX");
        const int record = K4FXTest::kSensor1 + K4FXTest::kSensorStride;
        const QByteArray image = zeroed(K4FXTest::FixtureImage(), record, K4FXTest::kSensorStride);
        TRig<TfrCfgTamrixK4FX> rig(kK4FXType, image);
        drive(rig, 101, record, K4FXTest::kSensorStride, record + K4FXTest::kMultiplier, image);
    }
    {
        SCOPED_TRACE("Brellow FX");
        const int record = BrellowFXTest::kSensor1 + BrellowFXTest::kSensorStride;
        const QByteArray image = zeroed(BrellowFXTest::FixtureImage(), record, BrellowFXTest::kSensorStride);
        TRig<TfrCfgBrellowFX> rig(kBrellowFXType, image);
        drive(rig, 101, record, BrellowFXTest::kSensorStride, record + 40, image);
    }
}

// A log rate the spin box holds (2000 minutes, beyond its range) is the
// stored 2000 to the rules: a sample rate of 30 s suits it, so nothing is
// refused or warned and every page still opens.
TEST(EditorModelRules, AHeldLogRateIsTheStoredRateToTheRules)
{
    {
        SCOPED_TRACE("K4 FX");
        QByteArray image = K4FXTest::FixtureImage();
        Put16(image, K4FXTest::kSensor1 + K4FXTest::kNormalLogRate, 2000);
        Put16(image, K4FXTest::kSensor1 + K4FXTest::kAlarmLogRate, 60);
        TRig<TfrCfgTamrixK4FX> rig(kK4FXType, image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        auto* rate = rig.template Control<QSpinBox>("spnNormalLogRate");
        EXPECT_TRUE(IsHeld(rate));
        auto* sample = rig.template Control<QSpinBox>("spnSampleRate");
        sample->selectAll();
        QTest::keyClicks(sample, "30");
        for (const int page : {1, 100, 2})
            EXPECT_TRUE(rig.Frame->Pages()->ShowPage(page)) << page;
        EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('\n').toStdString();
        EXPECT_EQ(Get16(rig.Working(), K4FXTest::kSensor1 + K4FXTest::kSampleRate), 30);
        EXPECT_EQ(Get16(rig.Working(), K4FXTest::kSensor1 + K4FXTest::kNormalLogRate), 2000);
    }
    {
        SCOPED_TRACE("Brellow FX");
        // Sensor 1 at 364: sample rate +6, normal log rate +36, alarm log rate +38.
        QByteArray image = BrellowFXTest::FixtureImage();
        Put16(image, BrellowFXTest::kSensor1 + 36, 2000);
        Put16(image, BrellowFXTest::kSensor1 + 38, 60);
        TRig<TfrCfgBrellowFX> rig(kBrellowFXType, image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        EXPECT_TRUE(IsHeld(rig.template Control<QSpinBox>("spnNormalLogRate")));
        auto* sample = rig.template Control<QSpinBox>("spnSampleRate");
        sample->setFocus();
        sample->selectAll();
        QTest::keyClicks(sample, "30");
        emit sample->editingFinished();
        EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('\n').toStdString();
        EXPECT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(Get16(rig.Working(), BrellowFXTest::kSensor1 + 6), 30);
    }
}

// An address offset held (stored -5, below what its box takes) is the
// stored -5 to the address from the serial number, never the box's marker:
// ticking "address from serial number" gives 1234 - 5.
TEST(EditorModelRules, AHeldAddressOffsetIsTheStoredOffsetToTheAddress)
{
    {
        SCOPED_TRACE("K4 FX");
        QByteArray image = K4FXTest::FixtureImage();
        Put16(image, K4FXTest::kAddressFromSerNum, 0);
        Put16(image, K4FXTest::kAddressOffset, -5);
        TRig<TfrCfgTamrixK4FX> rig(kK4FXType, image, "ABCD1234");
        ASSERT_TRUE(ShowPageOf(rig, "spnAddressOffset"));
        EXPECT_TRUE(IsHeld(rig.template Control<QSpinBox>("spnAddressOffset")));
        rig.template Control<QCheckBox>("chkAddressFromSerNum")->click();
        ASSERT_TRUE(rig.Frame->ValidateGeneral()) << rig.Prompter.Messages().join('\n').toStdString();
        EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, 1229);
        EXPECT_EQ(Get16(rig.Working(), K4FXTest::kAddressOffset), -5);
    }
    {
        SCOPED_TRACE("Brellow GT");
        // The GT keeps its address in its image: flag at 244, offset at 246,
        // address at 242.
        QByteArray image(260, '\0');
        Put16(image, 242, 7);
        Put16(image, 246, -5);
        TRig<TfrCfgBrellowGT> rig(16, image, "GT001234");
        ASSERT_TRUE(ShowPageOf(rig, "spnAddressOffset"));
        EXPECT_TRUE(IsHeld(rig.template Control<QSpinBox>("spnAddressOffset")));
        rig.Prompter.Clear();
        rig.template Control<QCheckBox>("chkAddressFromSerNum")->click();
        ASSERT_TRUE(rig.Frame->ValidateGeneral()) << rig.Prompter.Messages().join('\n').toStdString();
        EXPECT_EQ(Get16(rig.Working(), 242), 1229);
        EXPECT_EQ(Get16(rig.Working(), 246), -5);
    }
}

// The comms address is the session's, not the image's: a report prints the
// address the user set in the box, else the profile's; a profile without
// an address of its own has none to print ("None", never the held box's
// marker).
template <typename TFrame>
void ExpectReportedCommsAddress(int type, const QByteArray& image)
{
    const struct {
        const char* Name;
        int ProfileAddress;
        int Typed; // into spnCommsAddress, or -1
        const char* Printed;
    } cases[] = {
        {"no address", -1, -1, "None"},
        {"no address, one set", -1, 12, "12"},
        {"the profile's", 7, -1, "7"},
        {"the profile's, another set", 7, 12, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig<TFrame> rig(type, image);
        rig.Frame->Clear();
        rig.Profile.CommsAddr = c.ProfileAddress;
        rig.Frame->Initialise();
        auto* box = rig.template Control<QSpinBox>("spnCommsAddress");
        EXPECT_EQ(IsHeld(box), c.ProfileAddress < 0);
        if (c.Typed >= 0) {
            ASSERT_TRUE(ShowPageOf(rig, "spnCommsAddress"));
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, QString::number(c.Typed));
            EXPECT_FALSE(IsHeld(box));
        }
        const QString path = rig.Base.filePath("site.rtf");
        rig.Prompter.QueueText(path);
        rig.Execute(kActionSaveConfig);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(file.readAll());
        const qsizetype at = text.indexOf("Comms Address:");
        ASSERT_GE(at, 0);
        const QString line = text.mid(at, text.indexOf("\\par", at) - at).simplified();
        EXPECT_TRUE(line.endsWith(QLatin1String(c.Printed))) << line.toStdString();
        EXPECT_FALSE(line.contains("-1")) << line.toStdString();
    }
}

TEST(EditorModelRules, AReportPrintsTheSessionsCommsAddress)
{
    {
        SCOPED_TRACE("K9 FX");
        ExpectReportedCommsAddress<TfrCfgTamrixK9FX>(kK9FXType, K9FXTest::FixtureImage());
    }
    {
        SCOPED_TRACE("K4 FX");
        ExpectReportedCommsAddress<TfrCfgTamrixK4FX>(kK4FXType, K4FXTest::FixtureImage());
    }
    {
        SCOPED_TRACE("Brellow FX");
        ExpectReportedCommsAddress<TfrCfgBrellowFX>(kBrellowFXType, BrellowFXTest::FixtureImage());
    }
}

} // namespace editor_model_rules_test
