// ctest-label: regional
// ctest-regional-skip: TakenBackAddressing.
// What the user takes back, and what an editor refuses, leaves the logger as
// it is: the comms address worked out from the serial number follows its
// box and offset back, what a chosen sensor source brings (a multiplier of
// 1 for a stored 0, a pulse source's offsets of 0) goes back with the
// source, a schedule whose end is refused shows the stored end again (a
// start typed stays) and the next page change stores nothing, and a Save as Default that
// could not write its file leaves the configuration's version as it was.
#include "BrellowFXImage.h"
#include "BrellowGTImage.h"
#include "BrellowImage.h"
#include "FixedEditorRig.h"
#include "HeldValues.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "K4Image.h"
#include "K6Image.h"
#include "K9FXImage.h"
#include "K9XImage.h"
#include "QuendalFXImage.h"
#include "SerialAddressEscape.h"
#include "TypedLetters.h"

#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/BrellowTestImage.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K4TestImage.h"
#include "../config/models/K6TestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "../device/EditorReferenceImages.h"
#include "../device/FieldOnShow.h"

#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace taken_back_edits_test {

namespace {

constexpr int kProfileAddress = 7;   // the rigs' profile address
constexpr int kGTAddressOffset = 242; // the Brellow GT's address travels in its image

// Any fixed-layout editor on a profile, behind one face.
class TAnyRig {
public:
    virtual ~TAnyRig() = default;
    virtual TfrFixedEditor& Frame() = 0;
    virtual TScriptedPrompter& Prompter() = 0;
    virtual TLoggerProfile& Profile() = 0;
    virtual void Execute(int tag) = 0;
    [[nodiscard]] virtual QString BasePath() const = 0;
    [[nodiscard]] const QByteArray& Working() { return Frame().Session()->WorkingCopy(); }
    template <typename T>
    T* Control(const char* name)
    {
        T* control = Frame().findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Clicks a page's node in the tree, as the user moves to another page.
    void ClickNode(int id)
    {
        QTreeWidgetItem* node = Frame().Pages()->Node(id);
        ASSERT_NE(node, nullptr) << id;
        QTreeWidget* tree = node->treeWidget();
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    // Shows the page and the tabs on which the control lies.
    bool ShowControl(const char* name)
    {
        auto* control = Control<QWidget>(name);
        constexpr int kLastPageId = 999;
        for (int id = 1; id <= kLastPageId; ++id) {
            if (!Frame().Pages()->Node(id))
                continue;
            ClickNode(id);
            if (Frame().Pages()->CurrentPageId() != id)
                continue;
            ShowTabsOf(control);
            if (control->isVisible())
                return true;
        }
        return false;
    }
    // Brings the tabs of the page on show on which the control lies to the
    // front.
    void ShowTabsOf(QWidget* control)
    {
        for (QWidget* w = control; w && w != &Frame(); w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
                tabs && tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
    }
    // Another page than the one on show (ids 1 to 9).
    [[nodiscard]] int OtherPage() const
    {
        auto& frame = const_cast<TAnyRig*>(this)->Frame();
        for (int id = 1; id < 10; ++id)
            if (frame.Pages()->Node(id) && id != frame.Pages()->CurrentPageId() &&
                frame.Pages()->FirstChildOf(id) < 0)
                return id;
        return -1;
    }
};

template <typename TFrame>
class TRigOf final : public TAnyRig {
public:
    TRigOf(int type, const QByteArray& image, const char* serialNo) : R(type, image, serialNo) {}
    TfrFixedEditor& Frame() override { return *R.Frame; }
    TScriptedPrompter& Prompter() override { return R.Prompter; }
    TLoggerProfile& Profile() override { return R.Profile; }
    void Execute(int tag) override { R.Execute(tag); }
    QString BasePath() const override { return R.Base.path(); }
    TFixedRig<TFrame> R;
};

int OffsetOf(const TImageLayout& layout, const char* name)
{
    for (const TFieldAt& at : FlattenFields(layout))
        if (at.Name == QLatin1String(name))
            return int(at.Offset);
    ADD_FAILURE() << "no field " << name;
    return -1;
}

// A model whose address may come from its serial number.
struct TAddressingModel {
    const char* Name;
    const TImageLayout& Layout;
    const char* Box;    // the "Serial Number as Address" check box
    const char* Offset; // the address offset
    bool InImage;       // the address travels in the image (the Brellow GT)
    std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make; // serial "XX001234"
    std::function<QByteArray()> Image;
};

template <typename TFrame>
std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Maker(int type)
{
    return [type](const QByteArray& image) { return std::make_unique<TRigOf<TFrame>>(type, image, "XX001234"); };
}

QByteArray GTImage()
{
    return EditorReference::BrellowGT(kProfileAddress);
}

const std::vector<TAddressingModel>& AddressingModels()
{
    static const std::vector<TAddressingModel> models = {
        {"Brellow", kBrellowLayout, "chkSerialNumAsAddress", "spnAddressOffset", false, Maker<TfrCfgBrellow>(11),
         &BrellowTest::FixtureImage},
        {"Brellow FX", kBrellowFXLayout, "chkAddressFromSerNum", "spnAddressOffset", false, Maker<TfrCfgBrellowFX>(14),
         &BrellowFXTest::FixtureImage},
        {"Brellow GT", kBrellowGTLayout, "chkAddressFromSerNum", "spnAddressOffset", true, Maker<TfrCfgBrellowGT>(16), &GTImage},
        {"Tamrix K4 FX", kK4FXLayout, "chkAddressFromSerNum", "spnAddressOffset", false, Maker<TfrCfgTamrixK4FX>(12),
         &K4FXTest::FixtureImage},
        {"Tamrix K9 FX", kK9FXLayout, "chkAddressFromSerNum", "spnAddressOffset", false, Maker<TfrCfgTamrixK9FX>(13),
         &K9FXTest::FixtureImage},
        {"Tamrix K9 X", kK9XLayout, "chkSerialNumAsAddress", "spnAddressOffset", false, Maker<TfrCfgTamrixK9X>(10),
         &EditorReference::K9X},
        {"Quendal FX", kQuendalFXLayout, "chkAddressFromSerNum", "spnAddressOffset", false, Maker<TfrCfgQuendalFX>(15),
         &EditorReference::QuendalFX},
    };
    return models;
}

// The address the editor would send: the session's, or the GT's field.
int TargetAddress(TAnyRig& rig, const TAddressingModel& m)
{
    return m.InImage ? Get16(rig.Working(), kGTAddressOffset) : rig.Frame().Session()->TargetCommsAddress;
}

void TypeIntoSpin(QSpinBox* spin, int value)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
}

// Taken back, nothing is a change: the page shows what the logger holds,
// the editor is left without a question and would send no address.
// The model's image with the box clear and the offset 0: the logger's own
// address stands.
QByteArray WithTheBoxClear(const TAddressingModel& m)
{
    QByteArray image = m.Image();
    Put16(image, OffsetOf(m.Layout, m.Box), 0);
    Put16(image, OffsetOf(m.Layout, m.Offset), 0);
    return image;
}

void ExpectNothingChanged(TAnyRig& rig, const TAddressingModel& m, const QByteArray& image)
{
    EXPECT_EQ(TargetAddress(rig, m), kProfileAddress);
    EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), kProfileAddress);
    EXPECT_EQ(rig.Working(), image);
    EXPECT_FALSE(rig.Frame().Session()->Changed());
    EXPECT_FALSE(rig.Frame().Session()->ActionEnabled(kActionDiscardChanges)) << "nothing to send or discard";
    rig.Prompter().Clear();
    EXPECT_TRUE(rig.Frame().CanLeave());
    EXPECT_TRUE(rig.Prompter().Calls().empty()) << rig.Prompter().Messages().join('|').toStdString();
}

} // namespace

// The logger answers at 7 and its serial number gives 1234: ticking "Serial
// Number as Address" and clearing it again, each click checked as the page
// does, leaves the address at 7.
TEST(TakenBackAddressing, TickedAndClearedTheBoxLeavesTheAddressTheLoggerHas)
{
    for (const TAddressingModel& m : AddressingModels()) {
        SCOPED_TRACE(m.Name);
        QByteArray image = WithTheBoxClear(m);
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        ASSERT_TRUE(rig->ShowControl(m.Box));
        const int page = rig->Frame().Pages()->CurrentPageId();
        auto* check = rig->Control<QCheckBox>(m.Box);
        check->click();
        rig->ClickNode(rig->OtherPage());
        EXPECT_EQ(TargetAddress(*rig, m), 1234) << "the box gives the serial number's address";
        ASSERT_TRUE(rig->ShowControl(m.Box));
        EXPECT_EQ(rig->Control<QSpinBox>("spnCommsAddress")->value(), 1234);
        check->click();
        rig->ClickNode(rig->OtherPage());
        EXPECT_NE(rig->Frame().Pages()->CurrentPageId(), page);
        ExpectNothingChanged(*rig, m, image);

        // Ticked and cleared on the page without leaving it.
        const std::unique_ptr<TAnyRig> again = m.Make(image);
        ASSERT_TRUE(again->ShowControl(m.Box));
        again->Control<QCheckBox>(m.Box)->click();
        ASSERT_TRUE(again->Frame().ValidateGeneral());
        again->Control<QCheckBox>(m.Box)->click();
        ASSERT_TRUE(again->Frame().ValidateGeneral());
        ExpectNothingChanged(*again, m, image);
    }
}

// The logger holds the box ticked and answers at 7 (not serial + offset):
// an offset changed and set back leaves the address at 7.
TEST(TakenBackAddressing, AnOffsetChangedAndSetBackLeavesTheAddressTheLoggerHas)
{
    for (const TAddressingModel& m : AddressingModels()) {
        SCOPED_TRACE(m.Name);
        QByteArray image = m.Image();
        Put16(image, OffsetOf(m.Layout, m.Box), 1);
        Put16(image, OffsetOf(m.Layout, m.Offset), 0);
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        ASSERT_TRUE(rig->ShowControl(m.Offset));
        EXPECT_EQ(rig->Control<QSpinBox>("spnCommsAddress")->value(), kProfileAddress);
        TypeIntoSpin(rig->Control<QSpinBox>(m.Offset), 1);
        rig->ClickNode(rig->OtherPage());
        EXPECT_EQ(TargetAddress(*rig, m), 1235);
        ASSERT_TRUE(rig->ShowControl(m.Offset));
        TypeIntoSpin(rig->Control<QSpinBox>(m.Offset), 0);
        rig->ClickNode(rig->OtherPage());
        ExpectNothingChanged(*rig, m, image);
    }
}

// An address the user typed stands after the box was ticked and cleared
// again (on the Brellow GT, where the address travels in the image, too).
TEST(TakenBackAddressing, ATypedAddressComesBackWhenTheBoxIsCleared)
{
    for (const TAddressingModel& m : AddressingModels()) {
        SCOPED_TRACE(m.Name);
        QByteArray image = m.Image();
        Put16(image, OffsetOf(m.Layout, m.Box), 0);
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        ASSERT_TRUE(rig->ShowControl("spnCommsAddress"));
        TypeIntoSpin(rig->Control<QSpinBox>("spnCommsAddress"), 55);
        ASSERT_TRUE(rig->ShowControl(m.Box));
        rig->Control<QCheckBox>(m.Box)->click();
        ASSERT_TRUE(rig->Frame().ValidateGeneral());
        EXPECT_NE(TargetAddress(*rig, m), 55);
        rig->Control<QCheckBox>(m.Box)->click();
        ASSERT_TRUE(rig->Frame().ValidateGeneral());
        EXPECT_EQ(TargetAddress(*rig, m), 55);
        EXPECT_EQ(rig->Control<QSpinBox>("spnCommsAddress")->value(), 55);
        EXPECT_TRUE(rig->Frame().Session()->Changed());
    }
}

// The logger holds the box ticked and answers at 7. On the page the box is
// cleared, an address typed and the box ticked again, the page left in
// between or not (left, the typed address was written as the one to send):
// ticked, the box gives the logger's address once more, so the typed one is
// neither stored nor sent, and nothing is a change. Cleared once more and
// typed again, the typed address is the editor's to send. Where the
// profile has no address, the editor keeps the one it opened with, never
// the one typed and ticked away.
TEST(TakenBackAddressing, AnAddressTypedWhileTheBoxWasClearGoesOnceTheBoxIsTickedAgain)
{
    constexpr int kTyped = 55;
    for (const bool withoutAddress : {false, true})
        for (const bool leftBetween : {false, true})
            for (const TAddressingModel& m : AddressingModels()) {
                SCOPED_TRACE(std::string(m.Name) + (leftBetween ? ", the page left while the box was clear" : "") +
                             (withoutAddress ? ", a profile without an address" : ""));
                QByteArray image = m.Image();
                Put16(image, OffsetOf(m.Layout, m.Box), 1);
                Put16(image, OffsetOf(m.Layout, m.Offset), 0);
                const std::unique_ptr<TAnyRig> rig = m.Make(image);
                if (withoutAddress) {
                    rig->Profile().CommsAddr = -1;
                    rig->Frame().Initialise();
                }
                const int opened = TargetAddress(*rig, m);
                ASSERT_TRUE(rig->ShowControl(m.Box));
                auto* box = rig->Control<QCheckBox>(m.Box);
                auto* address = rig->Control<QSpinBox>("spnCommsAddress");
                box->click();
                TypeIntoSpin(address, kTyped);
                if (leftBetween) {
                    rig->ClickNode(rig->OtherPage());
                    ASSERT_EQ(TargetAddress(*rig, m), kTyped);
                    ASSERT_TRUE(rig->ShowControl(m.Box));
                }
                box->click();
                rig->ClickNode(rig->OtherPage());
                if (withoutAddress) {
                    EXPECT_EQ(TargetAddress(*rig, m), opened) << "the typed address ticked away is not sent";
                    EXPECT_EQ(rig->Working(), image);
                    EXPECT_FALSE(rig->Frame().Session()->Changed());
                } else {
                    ExpectNothingChanged(*rig, m, image);
                }

                ASSERT_TRUE(rig->ShowControl(m.Box));
                box->click();
                TypeIntoSpin(address, kTyped);
                rig->ClickNode(rig->OtherPage());
                EXPECT_EQ(TargetAddress(*rig, m), kTyped) << "typed with the box clear";
            }
}

// A profile without an address: the box ticked gives the serial number's
// address, cleared again the address goes back to the one the editor opened
// with, never the serial number's, and nothing is a change.
TEST(TakenBackAddressing, WithoutAProfileAddressTheBoxTickedAndClearedLeavesTheAddressTheEditorOpenedWith)
{
    for (const TAddressingModel& m : AddressingModels()) {
        if (m.InImage)
            continue;
        SCOPED_TRACE(m.Name);
        const QByteArray image = WithTheBoxClear(m);
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        rig->Profile().CommsAddr = -1;
        rig->Frame().Initialise();
        const int opened = TargetAddress(*rig, m);
        ASSERT_TRUE(rig->ShowControl(m.Box));
        auto* box = rig->Control<QCheckBox>(m.Box);
        box->click();
        rig->ClickNode(rig->OtherPage());
        ASSERT_EQ(TargetAddress(*rig, m), 1234);
        ASSERT_TRUE(rig->ShowControl(m.Box));
        box->click();
        rig->ClickNode(rig->OtherPage());
        EXPECT_EQ(TargetAddress(*rig, m), opened) << "the serial number's address cleared away is not sent";
        EXPECT_EQ(rig->Working(), image);
        EXPECT_FALSE(rig->Frame().Session()->Changed());
    }
}

// Ticked and cleared with no page change between the clicks: the
// serial number's address the first click showed is no address of the
// user's, and the page change after stores nothing.
TEST(TakenBackAddressing, TickedAndClearedBeforeAnyPageChangeLeavesTheAddressTheLoggerHas)
{
    for (const TAddressingModel& m : AddressingModels()) {
        SCOPED_TRACE(m.Name);
        QByteArray image = WithTheBoxClear(m);
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        ASSERT_TRUE(rig->ShowControl(m.Box));
        rig->Control<QCheckBox>(m.Box)->click();
        rig->Control<QCheckBox>(m.Box)->click();
        rig->ClickNode(rig->OtherPage());
        ExpectNothingChanged(*rig, m, image);
    }
}

// The box ticked, the page left (the box shows the serial number's 1234),
// the page shown again and the box cleared: the box, open to typing again,
// shows the logger's 7 at once. Typed over and typed back to the 7 it
// shows, nothing is a change and Send moves the logger nowhere. (The
// Brellow GT carries the address in its image and has its own path.)
TEST(TakenBackAddressing, TheBoxClearedAfterAPageChangeShowsTheAddressItStoodInForAtOnce)
{
    for (const TAddressingModel& m : AddressingModels()) {
        if (m.InImage)
            continue;
        SCOPED_TRACE(m.Name);
        QByteArray image = WithTheBoxClear(m);
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        ASSERT_TRUE(rig->ShowControl(m.Box));
        rig->Control<QCheckBox>(m.Box)->click();
        rig->ClickNode(rig->OtherPage());
        ASSERT_TRUE(rig->ShowControl(m.Box));
        auto* address = rig->Control<QSpinBox>("spnCommsAddress");
        ASSERT_EQ(address->value(), 1234);
        rig->Control<QCheckBox>(m.Box)->click();
        const int shown = address->value();
        EXPECT_EQ(shown, kProfileAddress) << "the box cleared shows the address before the page is left";
        TypeIntoSpin(address, 0);
        TypeIntoSpin(address, shown);
        rig->ClickNode(rig->OtherPage());
        ExpectNothingChanged(*rig, m, image);
    }
}

// The box ticked and cleared again on its page, an address typed over the
// one shown and stored by a page change, then the offset changed with the
// box clear: the offset gives no address while the box is clear, so the
// typed address stands, shown at once and stored. Offset and address set
// back, nothing is a change.
TEST(TakenBackAddressing, AnAddressTypedAfterTheBoxWasTickedAndClearedStandsWhenTheOffsetChanges)
{
    constexpr int kTyped = 55;
    int run = 0;
    for (const TAddressingModel& m : AddressingModels()) {
        SCOPED_TRACE(m.Name);
        QByteArray image = WithTheBoxClear(m);
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        ASSERT_TRUE(rig->ShowControl(m.Box));
        rig->Control<QCheckBox>(m.Box)->click();
        rig->Control<QCheckBox>(m.Box)->click();
        auto* address = rig->Control<QSpinBox>("spnCommsAddress");
        TypeIntoSpin(address, kTyped);
        rig->ClickNode(rig->OtherPage());
        ASSERT_EQ(TargetAddress(*rig, m), kTyped);

        // A model that offers the offset only with the box ticked has no
        // such step.
        auto* offset = rig->Control<QSpinBox>(m.Offset);
        if (!rig->ShowControl(m.Offset) || !offset->isEnabled())
            continue;
        ++run;
        TypeIntoSpin(offset, 1);
        EXPECT_EQ(address->value(), kTyped) << "the offset typed with the box clear";
        rig->ClickNode(rig->OtherPage());
        EXPECT_EQ(TargetAddress(*rig, m), kTyped);
        ASSERT_TRUE(rig->ShowControl(m.Offset));
        EXPECT_EQ(address->value(), kTyped) << "the page shown again";

        TypeIntoSpin(offset, 0);
        TypeIntoSpin(address, kProfileAddress);
        rig->ClickNode(rig->OtherPage());
        ExpectNothingChanged(*rig, m, image);
    }
    EXPECT_GT(run, 0);
}

namespace {

// A model whose sensors read a source, and what a source chosen brings
// with it: every model's multiplier of 1 for a stored 0 (a sensor never
// scales to 0), and a pulse source's offsets (and the K9 FX's warm-up and
// linearisation) of 0. The fields are sensor 1's.
struct TSourceModel {
    const char* Name;
    const TImageLayout& Layout;
    std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
    std::function<QByteArray()> Image;
    int Plain; // a source that brings nothing else (an analogue input)
    int Other; // another one
    int Pulse; // a pulse source; -1 for a model whose pulse sources bring nothing
    std::vector<const char*> PulseZeroes;
};

const std::vector<TSourceModel>& SourceModels()
{
    static const std::vector<TSourceModel> models = {
        {"Brellow", kBrellowLayout, Maker<TfrCfgBrellow>(11), &BrellowTest::FixtureImage, 1, 4, -1, {}},
        {"Brellow FX", kBrellowFXLayout, Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage, 1, 4, 2,
         {"edtOffset", "edtCalibOffset"}},
        {"Tamrix K4", kK4Layout, Maker<TfrCfgTamrixK4>(8), &K4Test::FixtureImage, 1, 2, -1, {}},
        {"Tamrix K6", kK6Layout, Maker<TfrCfgTamrixK6>(5), &K6Test::FixtureImage, 1, 2, -1, {}},
        {"Tamrix K4 FX", kK4FXLayout, Maker<TfrCfgTamrixK4FX>(12), &K4FXTest::FixtureImage, 1, 2, 3,
         {"edtCalibOffset"}},
        {"Tamrix K9 FX", kK9FXLayout, Maker<TfrCfgTamrixK9FX>(13), &K9FXTest::FixtureImage, 1, 2, 5,
         {"edtOffset", "edtCalibOffset", "spnWarmUpTime", "cboLinearisation"}},
        {"Tamrix K9 X", kK9XLayout, Maker<TfrCfgTamrixK9X>(10), &EditorReference::K9X, 1, 2, -1, {}},
        {"Quendal FX", kQuendalFXLayout, Maker<TfrCfgQuendalFX>(15), &EditorReference::QuendalFX, 1, 2, -1, {}},
    };
    return models;
}

TFieldAt FieldOf(const TImageLayout& layout, const char* name)
{
    for (const TFieldAt& at : FlattenFields(layout))
        if (at.Name == QLatin1String(name))
            return at;
    ADD_FAILURE() << "no field " << name;
    return FlattenFields(layout).front();
}

void PutValue(QByteArray& image, const TImageLayout& layout, const char* name, const TFieldValue& value)
{
    const TFieldAt at = FieldOf(layout, name);
    EXPECT_EQ(WriteField(image, *at.Field, at.Offset, value), TFieldResult::Ok) << name;
}

double NumberIn(const QByteArray& image, const TImageLayout& layout, const char* name)
{
    const TFieldAt at = FieldOf(layout, name);
    const TFieldValue value = ReadField(image, *at.Field, at.Offset);
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    if (const auto* i = std::get_if<qint64>(&value))
        return double(*i);
    ADD_FAILURE() << "no number in " << name;
    return -1;
}

// Sensor 1 with source and multiplier, and the fields a pulse source sets
// to 0 holding 1.5 (the warm-up 30, the linearisation 1).
QByteArray SourceImage(const TSourceModel& m, int source, double multiplier, bool offsets = true)
{
    QByteArray image = m.Image();
    PutValue(image, m.Layout, "cboSensorSource", TFieldValue(qint64(source)));
    PutValue(image, m.Layout, "edtMultiplier", TFieldValue(multiplier));
    for (const char* name : m.PulseZeroes) {
        const QString field = QLatin1String(name);
        PutValue(image, m.Layout, name,
                 !offsets                                   ? (field.startsWith(u'e') ? TFieldValue(0.0) : TFieldValue(qint64(0)))
                 : field == QLatin1String("spnWarmUpTime")  ? TFieldValue(qint64(30))
                 : field == QLatin1String("cboLinearisation") ? TFieldValue(qint64(1))
                                                            : TFieldValue(1.5));
    }
    return image;
}

// The user picks the source from the list (as a click on its entry does:
// the entry shown, then the pick).
void PickSource(TAnyRig& rig, int code)
{
    auto* box = rig.Control<QComboBox>("cboSensorSource");
    const int index = box->findData(QVariant::fromValue(qint64(code)));
    ASSERT_GE(index, 0) << "no source " << code;
    box->setFocus();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Types text into a line edit as the user does.
void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The rig on sensor 1's page; its page id.
int OnSensorPage(TAnyRig& rig)
{
    EXPECT_TRUE(rig.ShowControl("cboSensorSource"));
    return rig.Frame().Pages()->CurrentPageId();
}

// A way the user takes sensor 1's source back: the steps on its page (its
// page id given), on a sensor whose fields a pulse source sets to 0 hold
// 1.5 (Offsets), or 0 already.
struct TWayBack {
    const char* Name;
    std::function<void(TAnyRig&, const TSourceModel&, int page)> Steps;
    bool Offsets = true;
};

void ExpectAsTheLoggerHolds(TAnyRig& rig, const TSourceModel& m, const QByteArray& image)
{
    if (const QList<int> left = ImageDifferences(rig.Working(), image); !left.isEmpty()) {
        QString fields;
        for (const TFieldAt& at : FlattenFields(m.Layout))
            if (left.contains(int(at.Offset)))
                fields += at.Path + u' ';
        ADD_FAILURE() << "differs at " << left.size() << " byte(s), first @" << left.front() << ": "
                      << fields.toStdString();
    }
    EXPECT_FALSE(rig.Frame().Session()->Changed());
    rig.Prompter().Clear();
    EXPECT_TRUE(rig.Frame().CanLeave());
    EXPECT_TRUE(rig.Prompter().Calls().empty()) << rig.Prompter().Messages().join('|').toStdString();
}

// Another page shown (the sensor's page stored), the record as the logger
// holds it, and the sensor's page again: its multiplier shows `shown`.
void ExpectLeftAsTheLoggerHolds(TAnyRig& rig, const TSourceModel& m, const QByteArray& image, int page,
                                const QString& shown)
{
    rig.ClickNode(rig.OtherPage());
    EXPECT_NE(rig.Frame().Pages()->CurrentPageId(), page);
    ExpectAsTheLoggerHolds(rig, m, image);
    rig.ClickNode(page);
    EXPECT_EQ(rig.Control<QLineEdit>("edtMultiplier")->text(), shown);
}

// A model with a schedule whose end is checked against its start.
struct TScheduleModel {
    const char* Name;
    const char* Start;
    const char* End;
    const char* Schedule; // as the refusal names it: "Invalid <schedule> ... end time"
    std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
    std::function<QByteArray()> Image;
};

const std::vector<TScheduleModel>& ScheduleModels()
{
    static const std::vector<TScheduleModel> models = {
        {"Brellow", "dtpPowerStart", "dtpPowerEnd", "power", Maker<TfrCfgBrellow>(11),
         &BrellowTest::FixtureImage},
        {"Brellow", "dtpCommsStart", "dtpCommsEnd", "comms", Maker<TfrCfgBrellow>(11),
         &BrellowTest::FixtureImage},
        {"Brellow FX", "dtpPowerStart", "dtpPowerEnd", "power", Maker<TfrCfgBrellowFX>(14),
         &BrellowFXTest::FixtureImage},
        {"Brellow FX", "dtpGPSStart", "dtpGPSEnd", "GPS", Maker<TfrCfgBrellowFX>(14),
         &BrellowFXTest::FixtureImage},
        {"Brellow GT", "dtpCommsStart", "dtpCommsEnd", "comms", Maker<TfrCfgBrellowGT>(16),
         &GTImage},
        {"Tamrix K4", "dtpDIOStart", "dtpDIOEnd", "DIO", Maker<TfrCfgTamrixK4>(8),
         &K4Test::FixtureImage},
        {"Tamrix K6", "dtpCommsStart", "dtpCommsEnd", "comms", Maker<TfrCfgTamrixK6>(5),
         &K6Test::FixtureImage},
        {"Tamrix K6", "dtpDIO1Start", "dtpDIO1End", "DIO", Maker<TfrCfgTamrixK6>(5),
         &K6Test::FixtureImage},
        {"Tamrix K4 FX", "dtpDIOStart", "dtpDIOEnd", "DIO", Maker<TfrCfgTamrixK4FX>(12),
         &K4FXTest::FixtureImage},
        {"Tamrix K9 FX", "dtpPowerStart", "dtpPowerEnd", "power", Maker<TfrCfgTamrixK9FX>(13),
         &K9FXTest::FixtureImage},
        {"Tamrix K9 X", "dtpPowerStart", "dtpPowerEnd", "power", Maker<TfrCfgTamrixK9X>(10),
         &EditorReference::K9X},
    };
    return models;
}

// The time a time control's field holds in image (by the field the page
// shows).
QTime TimeStored(const QByteArray& image, TfrFixedEditor& frame, const char* name)
{
    const TImageBinder* binder = frame.Binder();
    const std::optional<TFieldAt> at =
        binder ? FieldOnShow(frame.Layout(), *binder, QLatin1String(name)) : std::nullopt;
    if (!at) {
        ADD_FAILURE() << "no field shown for " << name;
        return {};
    }
    const TFieldValue value = ReadField(image, *at->Field, at->Offset);
    const auto* time = std::get_if<QTime>(&value);
    return time ? *time : QTime();
}

} // namespace

// The schedule as stored runs 08:00 to 17:00; an end of 07:00 is refused,
// the page shows 08:00 to 17:00 again, and the next page change stores
// nothing: never an empty window from 08:00 to 08:00 that nobody typed.
TEST(RefusedEntries, AScheduleEndBeforeItsStartShowsTheStoredScheduleAgain)
{
    for (const TScheduleModel& m : ScheduleModels()) {
        SCOPED_TRACE(std::string(m.Name) + " " + m.End);
        const std::unique_ptr<TAnyRig> rig = m.Make(m.Image());
        ASSERT_TRUE(rig->ShowControl(m.End));
        auto* start = rig->Control<QTimeEdit>(m.Start);
        auto* end = rig->Control<QTimeEdit>(m.End);
        ASSERT_TRUE(start->isEnabled() && end->isEnabled());
        // The user sets 08:00 to 17:00 and it is stored.
        start->setTime(QTime(8, 0));
        end->setTime(QTime(17, 0));
        ASSERT_TRUE(rig->Frame().ValidateGeneral()) << rig->Prompter().Messages().join('|').toStdString();
        const QByteArray stored = rig->Working();
        const int page = rig->Frame().Pages()->CurrentPageId();
        rig->Prompter().Clear();

        end->setTime(QTime(7, 0));
        rig->ClickNode(rig->OtherPage());
        ASSERT_EQ(rig->Prompter().Messages().size(), 1);
        const QString told = rig->Prompter().Messages().first();
        EXPECT_TRUE(told.startsWith(QLatin1String("Invalid ")) && told.contains(QLatin1String("end time")) &&
                    told.contains(QLatin1String(m.Schedule), Qt::CaseInsensitive))
            << told.toStdString();
        EXPECT_EQ(rig->Frame().Pages()->CurrentPageId(), page) << "refused on its page";
        EXPECT_EQ(start->time(), QTime(8, 0));
        EXPECT_EQ(end->time(), QTime(17, 0)) << "the stored end shown again";
        EXPECT_EQ(rig->Working(), stored);

        // The next page change stores nothing and asks nothing.
        rig->Prompter().Clear();
        const int other = rig->OtherPage();
        rig->ClickNode(other);
        EXPECT_EQ(rig->Frame().Pages()->CurrentPageId(), other);
        EXPECT_EQ(rig->Working(), stored);
        EXPECT_TRUE(rig->Prompter().Calls().empty()) << rig->Prompter().Messages().join('|').toStdString();
    }
}

// A start moved past the end is refused the same way, naming the end: the
// end shows what is stored, the start stays as typed (a later schedule is
// typed start first), nothing is stored, and the page keeps refusing until
// an end after the start is typed, which stores both.
TEST(RefusedEntries, AScheduleStartAfterItsEndStaysTypedUntilALaterEndIsTyped)
{
    for (const TScheduleModel& m : ScheduleModels()) {
        SCOPED_TRACE(std::string(m.Name) + " " + m.Start);
        const std::unique_ptr<TAnyRig> rig = m.Make(m.Image());
        ASSERT_TRUE(rig->ShowControl(m.End));
        auto* start = rig->Control<QTimeEdit>(m.Start);
        auto* end = rig->Control<QTimeEdit>(m.End);
        start->setTime(QTime(8, 0));
        end->setTime(QTime(17, 0));
        ASSERT_TRUE(rig->Frame().ValidateGeneral());
        const QByteArray stored = rig->Working();
        rig->Prompter().Clear();
        start->setTime(QTime(18, 0));
        EXPECT_FALSE(rig->Frame().ValidateGeneral());
        ASSERT_EQ(rig->Prompter().Messages().size(), 1);
        EXPECT_TRUE(rig->Prompter().Messages().first().contains(QLatin1String("end time")))
            << rig->Prompter().Messages().first().toStdString();
        EXPECT_EQ(start->time(), QTime(18, 0)) << "the start typed stays";
        EXPECT_EQ(end->time(), QTime(17, 0));
        EXPECT_EQ(rig->Working(), stored);
        rig->Prompter().Clear();
        EXPECT_FALSE(rig->Frame().ValidateGeneral()) << "still refused";
        EXPECT_EQ(rig->Working(), stored);

        rig->Prompter().Clear();
        end->setTime(QTime(20, 0));
        EXPECT_TRUE(rig->Frame().ValidateGeneral()) << rig->Prompter().Messages().join('|').toStdString();
        EXPECT_NE(rig->Working(), stored);
        EXPECT_EQ(start->time(), QTime(18, 0));
        EXPECT_EQ(end->time(), QTime(20, 0));
        EXPECT_EQ(TimeStored(rig->Working(), rig->Frame(), m.Start), QTime(18, 0));
        EXPECT_EQ(TimeStored(rig->Working(), rig->Frame(), m.End), QTime(20, 0));
    }
}

// The Brellow checks its pages each time a control is left: a later
// schedule typed start first is told about the end, keeps the start typed,
// and the end typed next stores both; the start was never put back.
TEST(RefusedEntries, ABrellowScheduleTypedStartFirstKeepsTheStartTyped)
{
    for (const char* pair : {"Comms", "Power"}) {
        SCOPED_TRACE(pair);
        const std::unique_ptr<TAnyRig> rig = Maker<TfrCfgBrellow>(11)(BrellowTest::FixtureImage());
        const QByteArray startName = QByteArray("dtp") + pair + "Start";
        const QByteArray endName = QByteArray("dtp") + pair + "End";
        ASSERT_TRUE(rig->ShowControl(endName.constData()));
        auto* start = rig->Control<QTimeEdit>(startName.constData());
        auto* end = rig->Control<QTimeEdit>(endName.constData());
        start->setTime(QTime(8, 0));
        end->setTime(QTime(17, 0));
        ASSERT_TRUE(rig->Frame().ValidateGeneral());
        const QByteArray stored = rig->Working();
        rig->Prompter().Clear();
        rig->Frame().window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(rig->Frame().window()));
        // 18:00 typed into the start; the user goes on to the end.
        const auto type = [](QTimeEdit* edit, const char* digits) {
            edit->setFocus();
            edit->setCurrentSectionIndex(0);
            edit->setSelectedSection(edit->sectionAt(0));
            QTest::keyClicks(edit, QLatin1String(digits));
        };
        type(start, "1800");
        ASSERT_EQ(start->time(), QTime(18, 0));
        end->setFocus();
        ASSERT_EQ(rig->Prompter().Messages().size(), 1);
        EXPECT_TRUE(rig->Prompter().Messages().first().contains(QLatin1String("end time")))
            << rig->Prompter().Messages().first().toStdString();
        EXPECT_EQ(start->time(), QTime(18, 0)) << "the start typed stays";
        EXPECT_EQ(end->time(), QTime(17, 0));
        EXPECT_EQ(rig->Working(), stored);
        rig->Prompter().Clear();
        type(end, "2200");
        rig->Frame().findChild<QTreeWidget*>(QStringLiteral("tvConfig"))->setFocus();
        EXPECT_TRUE(rig->Prompter().Calls().empty()) << rig->Prompter().Messages().join('|').toStdString();
        EXPECT_EQ(start->time(), QTime(18, 0));
        EXPECT_EQ(end->time(), QTime(22, 0));
        EXPECT_EQ(TimeStored(rig->Working(), rig->Frame(), startName.constData()), QTime(18, 0)) << "stored as typed";
        EXPECT_EQ(TimeStored(rig->Working(), rig->Frame(), endName.constData()), QTime(22, 0));
    }
}

// After that refusal the focus is on the end; a user who meant an earlier
// start goes back to it: leaving the end for its own start tells nothing
// again, and the start typed anew is stored once it is left.
TEST(RefusedEntries, ABrellowScheduleRefusedLetsTheUserGoBackToTheStart)
{
    const std::unique_ptr<TAnyRig> rig = Maker<TfrCfgBrellow>(11)(BrellowTest::FixtureImage());
    ASSERT_TRUE(rig->ShowControl("dtpCommsEnd"));
    auto* start = rig->Control<QTimeEdit>("dtpCommsStart");
    auto* end = rig->Control<QTimeEdit>("dtpCommsEnd");
    start->setTime(QTime(8, 0));
    end->setTime(QTime(17, 0));
    ASSERT_TRUE(rig->Frame().ValidateGeneral());
    rig->Prompter().Clear();
    rig->Frame().window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig->Frame().window()));
    const auto type = [](QTimeEdit* edit, const char* digits) {
        edit->setFocus();
        edit->setCurrentSectionIndex(0);
        edit->setSelectedSection(edit->sectionAt(0));
        QTest::keyClicks(edit, QLatin1String(digits));
    };
    type(start, "1800");
    end->setFocus();
    ASSERT_EQ(rig->Prompter().Messages().size(), 1);
    rig->Prompter().Clear();
    // Back to the start, 07:30 typed into it, and on to the tree.
    start->setFocus();
    EXPECT_TRUE(rig->Prompter().Calls().empty()) << rig->Prompter().Messages().join('|').toStdString();
    EXPECT_TRUE(start->hasFocus()) << "the focus stays where the user put it";
    type(start, "0730");
    rig->Frame().findChild<QTreeWidget*>(QStringLiteral("tvConfig"))->setFocus();
    EXPECT_TRUE(rig->Prompter().Calls().empty()) << rig->Prompter().Messages().join('|').toStdString();
    EXPECT_EQ(TimeStored(rig->Working(), rig->Frame(), "dtpCommsStart"), QTime(7, 30));
    EXPECT_EQ(TimeStored(rig->Working(), rig->Frame(), "dtpCommsEnd"), QTime(17, 0));
    // Leaving the end for any other control still checks: 18:00 again,
    // then from the end to the tree.
    type(start, "1800");
    end->setFocus();
    ASSERT_EQ(rig->Prompter().Messages().size(), 1);
    rig->Prompter().Clear();
    rig->Frame().findChild<QTreeWidget*>(QStringLiteral("tvConfig"))->setFocus();
    EXPECT_EQ(rig->Prompter().Messages().size(), 1) << "an end left for another control is checked";
    EXPECT_EQ(TimeStored(rig->Working(), rig->Frame(), "dtpCommsStart"), QTime(7, 30));
}

// An editor that checks its pages when a control is left, deleted while a
// control holds the focus (a refused end leads the focus back to itself):
// the focus leaving on the way checks nothing of a half-deleted editor.
TEST(RefusedEntries, ABrellowEditorDeletedWithTheFocusInAFieldGoesQuietly)
{
    for (const char* name : {"dtpCommsEnd", "edtSiteName"}) {
        SCOPED_TRACE(name);
        TFixedRig<TfrCfgBrellow> rig(11, BrellowTest::FixtureImage());
        auto* control = rig.Frame->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(control, nullptr);
        rig.Frame->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(rig.Frame->window()));
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        rig.Frame.reset();
        EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
    }
}

// "Unable to create configuration file.": the version label and the working
// copy keep the stamp they had, and leaving asks about nothing.
TEST(RefusedEntries, ASaveAsDefaultThatCannotCreateItsFileLeavesTheVersionAsItWas)
{
    const struct {
        const char* Name;
        const char* Defaults;
        std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
        std::function<QByteArray()> Image;
    } cases[] = {
        {"Quendal FX", "Defaults/default.quendalFXcfg", Maker<TfrCfgQuendalFX>(15), &EditorReference::QuendalFX},
        {"Tamrix K4 FX", "Defaults/default.tamrixK4FXcfg", Maker<TfrCfgTamrixK4FX>(12), &K4FXTest::FixtureImage},
        {"Brellow GT", "Defaults/default.BrellowGTcfg", Maker<TfrCfgBrellowGT>(16), &GTImage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<TAnyRig> rig = c.Make(c.Image());
        // A folder stands where the defaults file would be made.
        const QString path = QDir(rig->BasePath()).filePath(QLatin1String(c.Defaults));
        ASSERT_TRUE(QDir().mkpath(path));
        auto* label = rig->Frame().findChild<QLabel*>(QStringLiteral("lblConfigurationVersion"));
        ASSERT_NE(label, nullptr);
        const QString version = label->text();
        const QByteArray before = rig->Working();
        rig->Prompter().QueueResult(TModalResult::Yes);
        rig->Execute(kActionSaveAsDefault);
        ASSERT_FALSE(rig->Prompter().Messages().isEmpty());
        EXPECT_EQ(rig->Prompter().Messages().back(), QStringLiteral("Unable to create configuration file."));
        EXPECT_EQ(label->text(), version);
        EXPECT_EQ(rig->Working(), before);
        rig->Prompter().Clear();
        EXPECT_TRUE(rig->Frame().CanLeave());
        EXPECT_TRUE(rig->Prompter().Calls().empty()) << rig->Prompter().Messages().join('|').toStdString();
    }
}

// Sensor 1 holds a multiplier of 0 (shown as 1.0): a source chosen brings
// the 1 with it, and the source set back, however the user gets there,
// takes it back too. Nothing is a change then, and leaving asks nothing.
TEST(TakenBackSources, ASourceSetBackLeavesAZeroMultiplierAsStored)
{
    const TWayBack ways[] = {
        {"set back on the page",
         [](TAnyRig& rig, const TSourceModel& m, int) {
             PickSource(rig, m.Other);
             PickSource(rig, m.Plain);
         }},
        {"set back after the page was left and shown again",
         [](TAnyRig& rig, const TSourceModel& m, int page) {
             PickSource(rig, m.Other);
             rig.ClickNode(rig.OtherPage());
             EXPECT_EQ(NumberIn(rig.Working(), m.Layout, "edtMultiplier"), 1.0) << "the chosen source's 1";
             rig.ClickNode(page);
             PickSource(rig, m.Plain);
         }},
        {"set back through a third source",
         [](TAnyRig& rig, const TSourceModel& m, int) {
             PickSource(rig, m.Other);
             PickSource(rig, m.Pulse > 0 ? m.Pulse : 3);
             PickSource(rig, m.Plain);
         }},
    };
    for (const TSourceModel& m : SourceModels())
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(m.Name) + ", " + way.Name);
            const QByteArray image = SourceImage(m, m.Plain, 0.0, false);
            const std::unique_ptr<TAnyRig> rig = m.Make(image);
            const int page = OnSensorPage(*rig);
            // As the model shows a stored 0: "1.0", held, or "0.0".
            const QString shown = rig->Control<QLineEdit>("edtMultiplier")->text();
            EXPECT_TRUE(shown == QLatin1String("1.0") || shown == QLatin1String("0.0")) << shown.toStdString();
            way.Steps(*rig, m, page);
            ExpectLeftAsTheLoggerHolds(*rig, m, image, page, shown);
        }
}

// Discard after a source chosen puts the stored multiplier of 0 back.
TEST(TakenBackSources, DiscardAfterASourceChosenPutsTheZeroMultiplierBack)
{
    for (const TSourceModel& m : SourceModels()) {
        SCOPED_TRACE(m.Name);
        const QByteArray image = SourceImage(m, m.Plain, 0.0, false);
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        const int page = OnSensorPage(*rig);
        PickSource(*rig, m.Other);
        rig->ClickNode(rig->OtherPage());
        EXPECT_TRUE(rig->Frame().Session()->Changed());
        rig->Prompter().QueueResult(TModalResult::Yes);
        rig->Execute(kActionDiscardChanges);
        EXPECT_EQ(rig->Working(), image);
        rig->ClickNode(page);
        EXPECT_EQ(rig->Control<QComboBox>("cboSensorSource")->currentData().toLongLong(), m.Plain);
        ExpectAsTheLoggerHolds(*rig, m, image);
    }
}

// The source the logger holds, picked again from its list (the user opens
// the list and clicks the entry on show), is no new choice: a stored
// multiplier of 0 stays 0, nothing counts as a change, and a page change,
// Save and leaving store and ask nothing.
TEST(TakenBackSources, TheSourceTheLoggerHoldsPickedAgainBringsNothing)
{
    for (const TSourceModel& m : SourceModels())
        for (const int held : {m.Plain, m.Other}) {
            SCOPED_TRACE(std::string(m.Name) + ", source " + std::to_string(held));
            const QByteArray image = SourceImage(m, held, 0.0, false);
            const std::unique_ptr<TAnyRig> rig = m.Make(image);
            const int page = OnSensorPage(*rig);
            const QString shown = rig->Control<QLineEdit>("edtMultiplier")->text();
            PickSource(*rig, held);
            EXPECT_EQ(rig->Control<QLineEdit>("edtMultiplier")->text(), shown);
            PickSource(*rig, held);
            ExpectLeftAsTheLoggerHolds(*rig, m, image, page, shown);
        }
}

// A multiplier the user typed stands when the source is set back, 1.0 over
// a 0.0 on show too: it is the user's, not what the source brought. A 0.0
// typed turns 1.0 with the source chosen, and is the typed 0.0 again once
// the source is set back.
TEST(TakenBackSources, AMultiplierTypedStandsWhenTheSourceIsSetBack)
{
    for (const TSourceModel& m : SourceModels()) {
        SCOPED_TRACE(m.Name);
        const QByteArray image = SourceImage(m, m.Plain, 2.0, false);
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        (void)OnSensorPage(*rig);
        auto* multiplier = rig->Control<QLineEdit>("edtMultiplier");
        multiplier->setFocus();
        TypeInto(multiplier, QStringLiteral("0.0"));
        ASSERT_TRUE(rig->Frame().ValidateGeneral());
        ASSERT_EQ(NumberIn(rig->Working(), m.Layout, "edtMultiplier"), 0.0);
        ASSERT_EQ(multiplier->text(), "0.0");
        multiplier->setFocus();
        TypeInto(multiplier, QStringLiteral("1.0"));
        PickSource(*rig, m.Other);
        PickSource(*rig, m.Plain);
        rig->ClickNode(rig->OtherPage());
        EXPECT_EQ(NumberIn(rig->Working(), m.Layout, "edtMultiplier"), 1.0);
        EXPECT_EQ(NumberIn(rig->Working(), m.Layout, "cboSensorSource"), m.Plain);
        EXPECT_TRUE(rig->Frame().Session()->Changed());

        SCOPED_TRACE("a 0.0 typed");
        const std::unique_ptr<TAnyRig> typed = m.Make(image);
        (void)OnSensorPage(*typed);
        multiplier = typed->Control<QLineEdit>("edtMultiplier");
        multiplier->setFocus();
        TypeInto(multiplier, QStringLiteral("0.0"));
        PickSource(*typed, m.Other);
        EXPECT_EQ(multiplier->text(), "1.0");
        EXPECT_EQ(NumberIn(typed->Working(), m.Layout, "edtMultiplier"), 1.0);
        PickSource(*typed, m.Plain);
        typed->ClickNode(typed->OtherPage());
        EXPECT_EQ(NumberIn(typed->Working(), m.Layout, "edtMultiplier"), 0.0);
        EXPECT_EQ(NumberIn(typed->Working(), m.Layout, "cboSensorSource"), m.Plain);

        // Where the page shows a stored 0 as "0.0", only that text turns
        // 1.0: a 0 typed as "0" stays.
        SCOPED_TRACE("a 0 typed as \"0\"");
        const QByteArray zero = SourceImage(m, m.Plain, 0.0, false);
        const std::unique_ptr<TAnyRig> plain = m.Make(zero);
        (void)OnSensorPage(*plain);
        multiplier = plain->Control<QLineEdit>("edtMultiplier");
        if (multiplier->text() != QLatin1String("0.0"))
            continue;
        multiplier->setFocus();
        TypeInto(multiplier, QStringLiteral("0"));
        PickSource(*plain, m.Other);
        plain->ClickNode(plain->OtherPage());
        EXPECT_EQ(multiplier->text(), "0");
        EXPECT_EQ(NumberIn(plain->Working(), m.Layout, "edtMultiplier"), 0.0);
        EXPECT_EQ(NumberIn(plain->Working(), m.Layout, "cboSensorSource"), m.Other);
    }
}

// Sensor 1 holds a multiplier of 0: the 1.0 a chosen source brought typed
// over and typed back, and the source set back, in any order and with or
// without a page change between; or, with the source left as it is, the
// text the page showed at load typed back: the record is as the logger
// holds it, and nothing counts as a change.
TEST(TakenBackSources, AMultiplierTypedOverAndTypedBackFollowsItsSourceBack)
{
    const struct {
        const char* Name;
        bool Source; // the source chosen and set back
        bool PageBetween;
        bool SourceFirst; // the source set back before the multiplier
    } ways[] = {
        {"on the page", true, false, false},
        {"a page change between", true, true, false},
        {"the source set back first", true, true, true},
        {"the source left as it is", false, true, false},
    };
    for (const TSourceModel& m : SourceModels())
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(m.Name) + ", " + way.Name);
            const QByteArray image = SourceImage(m, m.Plain, 0.0, false);
            const std::unique_ptr<TAnyRig> rig = m.Make(image);
            const int page = OnSensorPage(*rig);
            auto* multiplier = rig->Control<QLineEdit>("edtMultiplier");
            const QString atLoad = multiplier->text();
            if (way.Source)
                PickSource(*rig, m.Other);
            const QString shown = multiplier->text();
            if (way.Source)
                EXPECT_EQ(shown, "1.0") << "what a chosen source brings";
            multiplier->setFocus();
            TypeInto(multiplier, QStringLiteral("1.5"));
            // Stored as the page check stores it when the edit is left.
            ASSERT_TRUE(rig->Frame().ValidateGeneral());
            EXPECT_EQ(NumberIn(rig->Working(), m.Layout, "edtMultiplier"), 1.5);
            if (way.PageBetween) {
                rig->ClickNode(rig->OtherPage());
                rig->ClickNode(page);
            }
            if (way.Source && way.SourceFirst) {
                PickSource(*rig, m.Plain);
                rig->ClickNode(rig->OtherPage());
                rig->ClickNode(page);
            }
            multiplier->setFocus();
            TypeInto(multiplier, shown);
            if (way.Source && !way.SourceFirst)
                PickSource(*rig, m.Plain);
            ExpectLeftAsTheLoggerHolds(*rig, m, image, page, atLoad);
        }
    // Where the page shows a stored 0 as "0.0", a 1.0 typed there with the
    // source as it is is the user's, over a page change too.
    for (const TSourceModel& m : SourceModels()) {
        const QByteArray image = SourceImage(m, m.Plain, 0.0, false);
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        const int page = OnSensorPage(*rig);
        auto* multiplier = rig->Control<QLineEdit>("edtMultiplier");
        if (multiplier->text() != QLatin1String("0.0"))
            continue;
        SCOPED_TRACE(std::string(m.Name) + ", 1.0 typed over a 0.0 on show");
        multiplier->setFocus();
        TypeInto(multiplier, QStringLiteral("1.5"));
        rig->ClickNode(rig->OtherPage());
        rig->ClickNode(page);
        multiplier->setFocus();
        TypeInto(multiplier, QStringLiteral("1.0"));
        rig->ClickNode(rig->OtherPage());
        EXPECT_EQ(NumberIn(rig->Working(), m.Layout, "edtMultiplier"), 1.0);
        EXPECT_TRUE(rig->Frame().Session()->Changed());
    }
}

// Sensor 1 holds a multiplier of 0, shown "0.0": the source switched off, a
// page change, another source chosen (its 1.0 written after the source had
// left what the logger holds), and the source set back to the logger's.
// The 1.0 follows the source back to the 0, unless the user typed the
// multiplier since: a value typed over the 1.0 and typed back, each stored
// by a page change, is the user's 1.0 and stays.
TEST(TakenBackSources, AMultiplierWrittenAfterTheSourceLeftTheLoggersFollowsItBackUnlessTypedSince)
{
    const struct {
        const char* Name;
        const char* TypedOver; // nullptr: the multiplier not typed
        bool PageBetween; // each typing stored by a page change
        double Stored; // the multiplier once the source is set back
    } ways[] = {
        {"not typed", nullptr, false, 0.0},
        {"typed over and back on the page", "1.5", false, 0.0},
        {"typed over and back, a page change between", "1.5", true, 1.0},
    };
    int judged = 0;
    for (const TSourceModel& m : SourceModels())
        for (const auto& way : ways) {
            const QByteArray image = SourceImage(m, m.Plain, 0.0, false);
            const std::unique_ptr<TAnyRig> rig = m.Make(image);
            const int page = OnSensorPage(*rig);
            auto* multiplier = rig->Control<QLineEdit>("edtMultiplier");
            if (multiplier->text() != QLatin1String("0.0"))
                continue; // a stored 0 shown as 1.0 is that 1.0 typed back
            SCOPED_TRACE(std::string(m.Name) + ", " + way.Name);
            ++judged;
            const auto otherPageAndBack = [&] {
                rig->ClickNode(rig->OtherPage());
                ASSERT_NE(rig->Frame().Pages()->CurrentPageId(), page);
                rig->ClickNode(page);
            };
            PickSource(*rig, 0);
            otherPageAndBack();
            PickSource(*rig, m.Other);
            ASSERT_EQ(multiplier->text(), "1.0") << "what a chosen source brings";
            otherPageAndBack();
            ASSERT_EQ(NumberIn(rig->Working(), m.Layout, "edtMultiplier"), 1.0);
            if (way.TypedOver) {
                multiplier->setFocus();
                TypeInto(multiplier, QLatin1String(way.TypedOver));
                if (way.PageBetween) {
                    otherPageAndBack();
                    ASSERT_EQ(NumberIn(rig->Working(), m.Layout, "edtMultiplier"), 1.5);
                }
                multiplier->setFocus();
                TypeInto(multiplier, QStringLiteral("1.0"));
                if (way.PageBetween)
                    otherPageAndBack();
            }
            PickSource(*rig, m.Plain);
            rig->ClickNode(rig->OtherPage());
            EXPECT_EQ(NumberIn(rig->Working(), m.Layout, "cboSensorSource"), m.Plain);
            EXPECT_EQ(NumberIn(rig->Working(), m.Layout, "edtMultiplier"), way.Stored);
            if (way.Stored == 0.0)
                ExpectAsTheLoggerHolds(*rig, m, image);
            else
                EXPECT_TRUE(rig->Frame().Session()->Changed());
            rig->ClickNode(page);
            EXPECT_EQ(multiplier->text(), way.Stored == 0.0 ? "0.0" : "1.0");
        }
    EXPECT_EQ(judged, 4 * int(std::size(ways))) << "the models whose page shows a stored 0 as \"0.0\"";
}

// A pulse source sets the offsets (and the K9 FX's warm-up and
// linearisation) to 0; a sensor that is only looked at keeps them, and the
// source set back, however the user gets there, puts them back as stored.
TEST(TakenBackSources, APulseSourceSetBackPutsTheStoredOffsetsBack)
{
    const TWayBack ways[] = {
        {"set back on the page",
         [](TAnyRig& rig, const TSourceModel& m, int) {
             PickSource(rig, m.Pulse);
             PickSource(rig, m.Plain);
         }},
        {"set back after the page was left and shown again",
         [](TAnyRig& rig, const TSourceModel& m, int page) {
             PickSource(rig, m.Pulse);
             rig.ClickNode(rig.OtherPage());
             for (const char* name : m.PulseZeroes)
                 EXPECT_EQ(NumberIn(rig.Working(), m.Layout, name), 0.0) << name << ": the pulse source's 0";
             rig.ClickNode(page);
             PickSource(rig, m.Plain);
         }},
        {"set back through another source",
         [](TAnyRig& rig, const TSourceModel& m, int) {
             PickSource(rig, m.Pulse);
             PickSource(rig, m.Other);
             PickSource(rig, m.Plain);
         }},
        {"a sensor that holds 0 already",
         [](TAnyRig& rig, const TSourceModel& m, int) {
             PickSource(rig, m.Pulse);
             PickSource(rig, m.Plain);
         },
         false},
    };
    for (const TSourceModel& m : SourceModels()) {
        if (m.Pulse < 0)
            continue;
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(m.Name) + ", " + way.Name);
            const QByteArray image = SourceImage(m, m.Plain, 2.0, way.Offsets);
            const std::unique_ptr<TAnyRig> rig = m.Make(image);
            const int page = OnSensorPage(*rig);
            way.Steps(*rig, m, page);
            rig->ClickNode(rig->OtherPage());
            ExpectAsTheLoggerHolds(*rig, m, image);
        }
        // A pulse sensor whose record holds offsets (as the logger keeps
        // them), switched to another source and set back, one pick at a
        // time or after a page change: the pulse source set back brings no
        // 0s, the record is as the logger holds it.
        for (const bool pageBetween : {false, true})
            for (const int away : {0, m.Plain}) {
                SCOPED_TRACE(std::string(m.Name) + ", a pulse sensor switched to " + std::to_string(away) +
                             " and set back" + (pageBetween ? " after a page change" : ""));
                const QByteArray image = SourceImage(m, m.Pulse, 2.0, true);
                const std::unique_ptr<TAnyRig> rig = m.Make(image);
                const int page = OnSensorPage(*rig);
                PickSource(*rig, away);
                if (pageBetween) {
                    rig->ClickNode(rig->OtherPage());
                    rig->ClickNode(page);
                }
                PickSource(*rig, m.Pulse);
                rig->ClickNode(rig->OtherPage());
                ExpectAsTheLoggerHolds(*rig, m, image);
                EXPECT_FALSE(rig->Frame().Session()->Changed());
            }
        // The same while a name the logger cannot hold is typed: no pick
        // reaches the working copy until the name is set back (before the
        // source or after it). The source was still taken back.
        for (const bool nameFirst : {false, true})
            for (const int away : {0, m.Plain}) {
                SCOPED_TRACE(std::string(m.Name) + ", a pulse sensor switched to " + std::to_string(away) +
                             " and set back behind a refused name, the name set back " +
                             (nameFirst ? "first" : "last"));
                const QByteArray image = SourceImage(m, m.Pulse, 2.0, true);
                const std::unique_ptr<TAnyRig> rig = m.Make(image);
                (void)OnSensorPage(*rig);
                auto* name = rig->Control<QLineEdit>("edtSensorName");
                const QString shown = name->text();
                name->setFocus();
                TypeLetters(*name, QStringLiteral("\u0141\u00f3d\u017a"));
                QTest::keyClick(name, Qt::Key_Return);
                PickSource(*rig, away);
                EXPECT_EQ(rig->Working(), image) << "the refused name keeps the pick out";
                const auto nameBack = [&] {
                    name->setFocus();
                    TypeInto(name, shown);
                    QTest::keyClick(name, Qt::Key_Return);
                };
                if (nameFirst)
                    nameBack();
                PickSource(*rig, m.Pulse);
                if (!nameFirst)
                    nameBack();
                rig->ClickNode(rig->OtherPage());
                ExpectAsTheLoggerHolds(*rig, m, image);
                EXPECT_FALSE(rig->Frame().Session()->Changed());
            }
        // A pulse sensor chosen again as what it is stores the 0s, and they
        // stand: the source was chosen, not taken back.
        SCOPED_TRACE(std::string(m.Name) + ", a pulse source chosen again");
        const QByteArray image = SourceImage(m, m.Pulse, 2.0, true);
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        (void)OnSensorPage(*rig);
        rig->ClickNode(rig->OtherPage());
        EXPECT_EQ(rig->Working(), image) << "looked at, it keeps them";
        (void)OnSensorPage(*rig);
        PickSource(*rig, m.Pulse);
        rig->ClickNode(rig->OtherPage());
        for (const char* name : m.PulseZeroes)
            EXPECT_EQ(NumberIn(rig->Working(), m.Layout, name), 0.0) << name;
    }
}

} // namespace taken_back_edits_test


namespace taken_back_edits_test {

namespace {

// Loads image from a file the user picks, as Load Configuration does.
void LoadFile(TAnyRig& rig, const QByteArray& image)
{
    const QString path = rig.BasePath() + QStringLiteral("/own.cfg");
    ASSERT_TRUE(WriteAll(path, image));
    rig.Prompter().QueueText(path);
    rig.Execute(kActionLoadConfig);
    ASSERT_EQ(rig.Working(), image);
}

} // namespace

// The logger answers at 7 and its serial number gives 1234. The user types
// 9 in Comms Address, then discards the change (or loads the logger's own
// file): the box shows 7 again, and ticking "Serial Number as Address" and
// clearing it puts 7 back, never the 9 discarded.
TEST(TakenBackAddressing, AnAddressDiscardedOrLoadedOverDoesNotComeBackWithTheBox)
{
    for (const bool load : {false, true})
        for (const TAddressingModel& m : AddressingModels()) {
            SCOPED_TRACE(std::string(m.Name) + (load ? ", loaded" : ", discarded"));
            QByteArray image = WithTheBoxClear(m);
            const std::unique_ptr<TAnyRig> rig = m.Make(image);
            ASSERT_TRUE(rig->ShowControl("spnCommsAddress"));
            TypeIntoSpin(rig->Control<QSpinBox>("spnCommsAddress"), 9);
            rig->ClickNode(rig->OtherPage());
            ASSERT_EQ(TargetAddress(*rig, m), 9);
            if (load) {
                LoadFile(*rig, image);
            } else {
                rig->Prompter().QueueResult(TModalResult::Yes);
                rig->Execute(kActionDiscardChanges);
            }
            EXPECT_EQ(rig->Control<QSpinBox>("spnCommsAddress")->value(), kProfileAddress);
            ASSERT_TRUE(rig->ShowControl(m.Box));
            rig->Control<QCheckBox>(m.Box)->click();
            ASSERT_TRUE(rig->Frame().ValidateGeneral());
            EXPECT_EQ(TargetAddress(*rig, m), 1234);
            rig->Control<QCheckBox>(m.Box)->click();
            ASSERT_TRUE(rig->Frame().ValidateGeneral());
            rig->ClickNode(rig->OtherPage());
            ExpectNothingChanged(*rig, m, image);
        }
}

namespace {

// An empty text a page shows as its default, and the text typed over it.
struct TEmptyShownCase {
    const char* Name;
    std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
    std::function<QByteArray()> Image;
    const TImageLayout& Layout;
    const char* Field;
    int Offset;    // the field's offset (-1: the table's first of that name)
    int Page;      // the page it lies on (-1: the first that shows it)
    const char* Shown;
    const char* Typed;
};

const std::vector<TEmptyShownCase>& EmptyShownCases()
{
    constexpr int kK4FXDevice3 = 592 + 2 * 48;
    constexpr int kK9FXDevice3 = 2000 + 2 * 60;
    static const std::vector<TEmptyShownCase> cases = {
        {"Brellow GDSP number", Maker<TfrCfgBrellow>(11), &BrellowTest::FixtureImage, kBrellowLayout, "edtGDSPSMSNo",
         -1, -1, "310000202", "310000999"},
        {"Brellow primary IP", Maker<TfrCfgBrellow>(11), &BrellowTest::FixtureImage, kBrellowLayout, "edtPrimaryIP", -1,
         -1, "0.0.0.0", "10.1.2.3"},
        {"Brellow FX GDSP number", Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage, kBrellowFXLayout,
         "edtGDSPSMSNo", -1, -1, "310000202", "310000999"},
        {"Brellow FX primary base", Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage, kBrellowFXLayout,
         "edtPrimaryHostName", -1, -1, "0.0.0.0", "10.1.2.3"},
        {"Brellow GT primary base", Maker<TfrCfgBrellowGT>(16), &GTImage, kBrellowGTLayout, "edtPrimaryHostName", -1, -1,
         "0.0.0.0", "10.1.2.3"},
        {"K6 primary IP", Maker<TfrCfgTamrixK6>(5), &K6Test::FixtureImage, kK6Layout, "edtPrimaryIP", -1, -1, "0.0.0.0",
         "10.1.2.3"},
        {"K4 FX device 3 measure command", Maker<TfrCfgTamrixK4FX>(12), &K4FXTest::FixtureImage, kK4FXLayout,
         "edtMeasureCommand", kK4FXDevice3 + 26, 302, "M", "C"},
        {"K4 FX device 3 name", Maker<TfrCfgTamrixK4FX>(12), &K4FXTest::FixtureImage, kK4FXLayout, "edtSDI12SensorName",
         kK4FXDevice3 + 30, 302, "[Undefined]", "Well"},
        {"K9 FX device 3 measure command", Maker<TfrCfgTamrixK9FX>(13), &K9FXTest::FixtureImage, kK9FXLayout,
         "edtMeasureCommand", kK9FXDevice3 + 34, 302, "M", "C"},
        {"K9 FX device 3 name", Maker<TfrCfgTamrixK9FX>(13), &K9FXTest::FixtureImage, kK9FXLayout,
         "edtSDI12SensorName", kK9FXDevice3 + 40, 302, "[Undefined]", "Well"},
        {"K9 X primary IP", Maker<TfrCfgTamrixK9X>(10), &EditorReference::K9X, kK9XLayout, "edtPrimaryIP", -1, -1,
         "0.0.0.0", "10.1.2.3"},
    };
    return cases;
}

void ShowCasePage(TAnyRig& rig, const TEmptyShownCase& c)
{
    if (c.Page < 0)
        ASSERT_TRUE(rig.ShowControl(c.Field));
    else
        rig.ClickNode(c.Page);
}

// The case's image with its text emptied, opened on the text's page, where
// the edit shows the default.
void OpenWithTheTextEmptied(const TEmptyShownCase& c, QByteArray& image, std::unique_ptr<TAnyRig>& rig)
{
    image = c.Image();
    const TFieldAt at = FieldOf(c.Layout, c.Field);
    ASSERT_EQ(WriteField(image, *at.Field, c.Offset < 0 ? at.Offset : quint32(c.Offset), QString()),
              TFieldResult::Ok);
    rig = c.Make(image);
    ShowCasePage(*rig, c);
    ASSERT_EQ(rig->Control<QLineEdit>(c.Field)->text(), QLatin1String(c.Shown));
}

void TypeInto(TAnyRig& rig, const char* name, const QString& text)
{
    auto* edit = rig.Control<QLineEdit>(name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

// An empty text the page shows as its default, changed, stored, and set back
// to that default: the logger keeps its empty text, nothing counts as a
// change and leaving asks nothing.
TEST(TakenBackTexts, AnEmptyTextShownAsItsDefaultAndSetBackStaysEmpty)
{
    for (const TEmptyShownCase& c : EmptyShownCases()) {
        SCOPED_TRACE(c.Name);
        QByteArray image;
        std::unique_ptr<TAnyRig> rig;
        ASSERT_NO_FATAL_FAILURE(OpenWithTheTextEmptied(c, image, rig));
        TypeInto(*rig, c.Field, QLatin1String(c.Typed));
        rig->ClickNode(rig->OtherPage());
        ASSERT_NE(rig->Working(), image);
        ShowCasePage(*rig, c);
        TypeInto(*rig, c.Field, QLatin1String(c.Shown));
        rig->ClickNode(rig->OtherPage());
        EXPECT_EQ(ImageDifferences(rig->Working(), image), QList<int>());
        EXPECT_FALSE(rig->Frame().Session()->Changed());
        EXPECT_FALSE(rig->Frame().Session()->ActionEnabled(kActionDiscardChanges)) << "nothing to send or discard";
        rig->Prompter().Clear();
        EXPECT_TRUE(rig->Frame().CanLeave());
        EXPECT_TRUE(rig->Prompter().Calls().empty()) << rig->Prompter().Messages().join('|').toStdString();
        ShowCasePage(*rig, c);
        EXPECT_EQ(rig->Control<QLineEdit>(c.Field)->text(), QLatin1String(c.Shown));
    }
}

// The same texts, the field filled again from the working copy (as a
// refused entry, a rule's write and a check of the page fill it): it shows
// the default its page shows for the empty text, not an empty box, and
// typed over and back as it shows it is no change.
TEST(TakenBackTexts, AnEmptyTextShownAsItsDefaultFilledAgainStillShowsIt)
{
    for (const TEmptyShownCase& c : EmptyShownCases()) {
        SCOPED_TRACE(c.Name);
        QByteArray image;
        std::unique_ptr<TAnyRig> rig;
        ASSERT_NO_FATAL_FAILURE(OpenWithTheTextEmptied(c, image, rig));
        rig->Frame().Binder()->Refill(QLatin1String(c.Field));
        const QString shown = rig->Control<QLineEdit>(c.Field)->text();
        EXPECT_EQ(shown, QLatin1String(c.Shown));
        TypeInto(*rig, c.Field, QLatin1String(c.Typed));
        TypeInto(*rig, c.Field, shown);
        rig->ClickNode(rig->OtherPage());
        EXPECT_EQ(ImageDifferences(rig->Working(), image), QList<int>());
        EXPECT_FALSE(rig->Frame().Session()->Changed());
    }
}

// A base address the logger holds none of (empty or blanks) shows
// "0.0.0.0"; typed empty or blank, what is typed may write just what the
// logger holds, yet the page refuses it. Discard is offered, at once and
// after the refusal, and shows the logger's again; a page that puts the
// stored address back itself stores nothing. Either way the editor is then
// left without a word.
TEST(RefusedEntries, ABaseAddressEmptiedWhereTheLoggerHoldsNoneHasAWayBack)
{
    const QString primary = QStringLiteral("Invalid primary IP address. Please re-enter.");
    const QString secondary = QStringLiteral("Invalid secondary IP address. Please re-enter.");
    const struct {
        const char* Name;
        std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
        std::function<QByteArray()> Image;
        const TImageLayout& Layout;
        const char* Field;
        const char* Held;  // what the logger holds in the field
        const char* Typed; // what the user types over "0.0.0.0"
        QString Message;
        bool PutBack; // the page shows the stored address again itself
    } cases[] = {
        {"Brellow primary emptied", Maker<TfrCfgBrellow>(11), &BrellowTest::FixtureImage, kBrellowLayout,
         "edtPrimaryIP", "", "", primary, false},
        {"Brellow secondary blank", Maker<TfrCfgBrellow>(11), &BrellowTest::FixtureImage, kBrellowLayout,
         "edtSecondaryIP", "", "   ", secondary, false},
        {"Brellow primary held blank, typed as held", Maker<TfrCfgBrellow>(11), &BrellowTest::FixtureImage,
         kBrellowLayout, "edtPrimaryIP", "  ", "  ", primary, false},
        {"Brellow FX primary emptied", Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage, kBrellowFXLayout,
         "edtPrimaryHostName", "", "", primary, false},
        {"Brellow FX primary held blank, typed as held", Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage,
         kBrellowFXLayout, "edtPrimaryHostName", " ", " ", primary, false},
        {"Brellow GT primary emptied", Maker<TfrCfgBrellowGT>(16), &GTImage, kBrellowGTLayout, "edtPrimaryHostName",
         "", "", primary, false},
        {"Brellow GT secondary blank", Maker<TfrCfgBrellowGT>(16), &GTImage, kBrellowGTLayout, "edtSecondaryHostName",
         "", "  ", secondary, false},
        {"Brellow GT secondary held blank, typed as held", Maker<TfrCfgBrellowGT>(16), &GTImage, kBrellowGTLayout,
         "edtSecondaryHostName", "  ", "  ", secondary, false},
        {"K6 primary emptied", Maker<TfrCfgTamrixK6>(5), &K6Test::FixtureImage, kK6Layout, "edtPrimaryIP", "", "",
         primary, false},
        {"K6 secondary held blank, typed as held", Maker<TfrCfgTamrixK6>(5), &K6Test::FixtureImage, kK6Layout,
         "edtSecondaryIP", "   ", "   ", secondary, false},
        {"K9 X primary blank", Maker<TfrCfgTamrixK9X>(10), &EditorReference::K9X, kK9XLayout, "edtPrimaryIP", "",
         "   ", primary, false},
        {"K9 X secondary held blank, typed as held", Maker<TfrCfgTamrixK9X>(10), &EditorReference::K9X, kK9XLayout,
         "edtSecondaryIP", "  ", "  ", secondary, false},
        {"K9 FX primary emptied", Maker<TfrCfgTamrixK9FX>(13), &K9FXTest::FixtureImage, kK9FXLayout,
         "edtPrimaryHostName", "", "", primary, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = c.Image();
        const TFieldAt at = FieldOf(c.Layout, c.Field);
        ASSERT_EQ(WriteField(image, *at.Field, at.Offset, QString::fromLatin1(c.Held)), TFieldResult::Ok);
        const std::unique_ptr<TAnyRig> rig = c.Make(image);
        ASSERT_TRUE(rig->ShowControl(c.Field));
        auto* host = rig->Control<QLineEdit>(c.Field);
        ASSERT_EQ(host->text(), QStringLiteral("0.0.0.0"));
        TypeInto(*rig, c.Field, QLatin1String(c.Typed));
        TEditorSession& session = *rig->Frame().Session();
        if (!c.PutBack)
            EXPECT_TRUE(session.ActionEnabled(kActionDiscardChanges)) << "typed, before any check";
        rig->Prompter().Clear();
        EXPECT_EQ(rig->Frame().ValidateGeneral(), c.PutBack);
        EXPECT_EQ(rig->Prompter().Messages(), QStringList{c.Message});
        EXPECT_EQ(ImageDifferences(rig->Working(), image), QList<int>());
        if (c.PutBack) {
            EXPECT_EQ(host->text(), QStringLiteral("0.0.0.0"));
        } else {
            EXPECT_EQ(host->text(), QLatin1String(c.Typed)) << "left to be mended";
            const bool offered = session.ActionEnabled(kActionDiscardChanges);
            EXPECT_TRUE(offered) << "refused, Discard is the way back";
            if (!offered)
                continue;
            rig->Execute(kActionDiscardChanges);
            EXPECT_EQ(host->text(), QStringLiteral("0.0.0.0"));
        }
        EXPECT_EQ(ImageDifferences(rig->Working(), image), QList<int>());
        EXPECT_FALSE(session.ActionEnabled(kActionDiscardChanges));
        rig->Prompter().Clear();
        EXPECT_TRUE(rig->Frame().CanLeave());
        EXPECT_TRUE(rig->Prompter().Calls().empty()) << rig->Prompter().Messages().join('|').toStdString();
    }
}

namespace {

// The bytes of a text the edit cannot show exactly.
enum class TOddText { FFBytes, UndefinedByte, NoEnd };

QByteArray OddText(TOddText kind, int width)
{
    switch (kind) {
    case TOddText::FFBytes:
        return QByteArray(width, '\xFF');
    case TOddText::UndefinedByte: // "AB", a byte no letter stands for, "CD"
        return QByteArray("AB\x81" "CD").leftJustified(width, '\0', true);
    case TOddText::NoEnd:
        return QByteArray(width, 'A');
    }
    return {};
}

struct THeldTextCase {
    const char* Name;
    std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
    std::function<QByteArray()> Image;
    const TImageLayout& Layout;
    const char* Field;
    int Offset; // -1: the table's first of that name
    int Page;   // -1: the first that shows it
    TOddText Kind;
    const char* Typed;
};

// Shows the page of a field, as a case of either table gives it.
void ShowFieldPage(TAnyRig& rig, const char* field, int page)
{
    if (page < 0)
        ASSERT_TRUE(rig.ShowControl(field));
    else
        rig.ClickNode(page);
}

} // namespace

// A text the edit cannot show exactly (0xFF bytes, a byte no letter stands
// for, a text without its end) is held, its bytes in the tool tip; typed
// over, the typed text is stored; typed back as it showed, after a page
// change stored the other, the bytes loaded are stored again and nothing
// counts as a change.
TEST(TakenBackTexts, ATextTheEditCannotShowIsHeldAndTypedBackGivesTheBytesLoaded)
{
    constexpr int kK4FXDevice1 = 592;
    const THeldTextCase cases[] = {
        {"K6 site name, 0xFF bytes", Maker<TfrCfgTamrixK6>(5), &K6Test::FixtureImage, kK6Layout, "edtSiteName", -1, -1,
         TOddText::FFBytes, "Weir"},
        {"Brellow FX site name, 0xFF bytes", Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage, kBrellowFXLayout,
         "edtSiteName", -1, -1, TOddText::FFBytes, "Weir"},
        {"K4 site name, no end", Maker<TfrCfgTamrixK4>(8), &K4Test::FixtureImage, kK4Layout, "edtSiteName", -1, -1,
         TOddText::NoEnd, "Weir"},
        {"Brellow GDSP number, undefined byte", Maker<TfrCfgBrellow>(11), &BrellowTest::FixtureImage, kBrellowLayout,
         "edtGDSPSMSNo", -1, -1, TOddText::UndefinedByte, "310000999"},
        {"Brellow GT primary host, no end", Maker<TfrCfgBrellowGT>(16), &GTImage, kBrellowGTLayout,
         "edtPrimaryHostName", -1, -1, TOddText::NoEnd, "10.1.2.3"},
        {"K9 FX site name, undefined byte", Maker<TfrCfgTamrixK9FX>(13), &K9FXTest::FixtureImage, kK9FXLayout,
         "edtSiteName", -1, -1, TOddText::UndefinedByte, "Weir"},
        {"K4 FX device 1 name, 0xFF bytes", Maker<TfrCfgTamrixK4FX>(12), &K4FXTest::FixtureImage, kK4FXLayout,
         "edtSDI12SensorName", kK4FXDevice1 + 30, 300, TOddText::FFBytes, "Well"},
        {"Quendal FX site name, 0xFF bytes", Maker<TfrCfgQuendalFX>(15), &EditorReference::QuendalFX, kQuendalFXLayout,
         "edtSiteName", -1, -1, TOddText::FFBytes, "Weir"},
    };
    for (const THeldTextCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = c.Image();
        const TFieldAt at = FieldOf(c.Layout, c.Field);
        const int offset = c.Offset < 0 ? int(at.Offset) : c.Offset;
        const int width = int(FieldWidth(*at.Field));
        const QByteArray odd = OddText(c.Kind, width);
        image.replace(offset, width, odd);
        const std::unique_ptr<TAnyRig> rig = c.Make(image);
        ShowFieldPage(*rig, c.Field, c.Page);
        auto* edit = rig->Control<QLineEdit>(c.Field);
        ASSERT_TRUE(IsHeld(edit));
        const QByteArray shownBytes = odd.left(odd.indexOf('\0') < 0 ? width : odd.indexOf('\0'));
        EXPECT_TRUE(edit->toolTip().contains(HeldText(QString::fromLatin1(shownBytes.toHex(' ').toUpper()))))
            << edit->toolTip().toStdString();
        const QString shown = edit->text();
        TypeInto(*rig, c.Field, QLatin1String(c.Typed));
        EXPECT_FALSE(IsHeld(edit)) << "typed text replaces the held one";
        rig->ClickNode(rig->OtherPage());
        ASSERT_EQ(ReadField(rig->Working(), *at.Field, quint32(offset)), TFieldValue(QLatin1String(c.Typed)));
        ShowFieldPage(*rig, c.Field, c.Page);
        if (c.Kind == TOddText::UndefinedByte) {
            // No key gives that letter: the user pastes what the edit showed.
            QApplication::clipboard()->setText(shown);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(edit->text(), shown);
        } else {
            TypeInto(*rig, c.Field, shown);
        }
        rig->ClickNode(rig->OtherPage());
        EXPECT_EQ(ImageDifferences(rig->Working(), image), QList<int>());
        EXPECT_FALSE(rig->Frame().Session()->Changed());
        EXPECT_FALSE(rig->Frame().Session()->ActionEnabled(kActionDiscardChanges)) << "nothing to send or discard";
        ShowFieldPage(*rig, c.Field, c.Page);
        EXPECT_TRUE(IsHeld(edit));
        EXPECT_EQ(edit->text(), shown);
    }
}

namespace {

// Where the down arrow of a time edit is.
QPoint DownArrow(QAbstractSpinBox* edit)
{
    QStyleOptionSpinBox option;
    option.initFrom(edit);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.frame = edit->hasFrame();
    option.buttonSymbols = edit->buttonSymbols();
    return edit->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, edit).center();
}

} // namespace

// A time the logger holds as no time of day ("(stored: -1)") set to 01:00
// and stored by a page change, then put back one step down from 00:00 (the
// key, or the down arrow): -1 is stored again and nothing counts as a
// change. The user's own 00:00 (one step down from 01:00) is 00:00.
TEST(TakenBackTimes, AHeldTimeSetAndPutBackOneStepDownFromMidnightIsStoredAsLoaded)
{
    constexpr int kK4FXDevice1 = 592;
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
        std::function<QByteArray()> Image;
        const TImageLayout& Layout;
        const char* Field;
        int Offset; // -1: the table's first of that name
        int Page;   // -1: the first that shows it
    };
    const TCase cases[] = {
        {"Brellow GT comms start", Maker<TfrCfgBrellowGT>(16), &GTImage, kBrellowGTLayout, "dtpCommsStart", -1, -1},
        {"K6 comms start", Maker<TfrCfgTamrixK6>(5), &K6Test::FixtureImage, kK6Layout, "dtpCommsStart", -1, -1},
        {"Quendal FX measure start", Maker<TfrCfgQuendalFX>(15), &EditorReference::QuendalFX, kQuendalFXLayout,
         "dtpMeasureStartTime", -1, -1},
        {"K4 FX device 1 measure start", Maker<TfrCfgTamrixK4FX>(12), &K4FXTest::FixtureImage, kK4FXLayout,
         "dtpMeasureStartTime", kK4FXDevice1 + 8, 300},
    };
    for (const TCase& c : cases)
        for (const bool byArrow : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (byArrow ? ", by the down arrow" : ", by the down key"));
            QByteArray image = c.Image();
            const TFieldAt at = FieldOf(c.Layout, c.Field);
            const int offset = c.Offset < 0 ? int(at.Offset) : c.Offset;
            const int width = int(FieldWidth(*at.Field));
            image.replace(offset, width, QByteArray(width, '\xFF'));
            const std::unique_ptr<TAnyRig> rig = c.Make(image);
            rig->Prompter().Clear();
            ShowFieldPage(*rig, c.Field, c.Page);
            auto* edit = rig->Control<QTimeEdit>(c.Field);
            ASSERT_TRUE(IsHeld(edit));
            EXPECT_EQ(edit->text(), HeldText(-1));
            edit->setTime(QTime(1, 0));
            EXPECT_FALSE(IsHeld(edit));
            rig->ClickNode(rig->OtherPage());
            ASSERT_NE(ImageDifferences(rig->Working(), image), QList<int>()) << "01:00 stored";
            ShowFieldPage(*rig, c.Field, c.Page);
            ASSERT_FALSE(IsHeld(edit));
            EXPECT_TRUE(edit->toolTip().contains(HeldText(-1))) << "the tool tip says how to put it back";
            edit->setFocus();
            edit->setCurrentSection(QDateTimeEdit::HourSection);
            QTest::keyClick(edit, Qt::Key_Down);
            EXPECT_EQ(edit->time(), QTime(0, 0)) << "one step down from 01:00 is 00:00";
            EXPECT_FALSE(IsHeld(edit));
            if (byArrow)
                QTest::mouseClick(edit, Qt::LeftButton, {}, DownArrow(edit));
            else
                QTest::keyClick(edit, Qt::Key_Down);
            EXPECT_TRUE(IsHeld(edit));
            EXPECT_EQ(edit->text(), HeldText(-1));
            rig->ClickNode(rig->OtherPage());
            EXPECT_EQ(ImageDifferences(rig->Working(), image), QList<int>());
            EXPECT_FALSE(rig->Frame().Session()->Changed());
            // 00:00 of the user's own is stored as 00:00.
            ShowFieldPage(*rig, c.Field, c.Page);
            ASSERT_TRUE(IsHeld(edit));
            edit->setFocus();
            edit->setCurrentSection(QDateTimeEdit::HourSection);
            QTest::keyClick(edit, Qt::Key_Up);
            QTest::keyClick(edit, Qt::Key_Down);
            EXPECT_FALSE(IsHeld(edit));
            rig->ClickNode(rig->OtherPage());
            EXPECT_EQ(ReadField(rig->Working(), *at.Field, quint32(offset)), TFieldValue(QTime(0, 0)));
        }
}

// The logger holds a code the list lacks (power mode 9, a display format,
// a sensor source or process mode), which the list holds as "(stored: X)".
// The user picks the first entry and changes page (that is stored), comes
// back: the held entry is still offered, unselected, after the others, as
// it read at load; picked again, the code loaded is stored and nothing is
// left to send or discard.
TEST(TakenBackLists, AHeldEntryPickedAgainAfterAPageChangeStoresTheHeldValue)
{
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
        std::function<QByteArray()> Image;
        const TImageLayout& Layout;
        const char* Field;
        qint64 Code;
    };
    const TCase cases[] = {
        {"Tamrix K9 X", Maker<TfrCfgTamrixK9X>(10), &EditorReference::K9X, kK9XLayout, "cboPowerMode", 9},
        {"Tamrix K9 FX", Maker<TfrCfgTamrixK9FX>(13), &K9FXTest::FixtureImage, kK9FXLayout, "cbxPowerMode", 9},
        {"Tamrix K9 FX display", Maker<TfrCfgTamrixK9FX>(13), &K9FXTest::FixtureImage, kK9FXLayout,
         "cboDisplayFormat", 9},
        {"Brellow FX display", Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage, kBrellowFXLayout,
         "cboDisplayFormat", 9},
        {"Brellow FX source", Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage, kBrellowFXLayout,
         "cboSensorSource", 99},
        {"Brellow FX process", Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage, kBrellowFXLayout,
         "cboSensorProcessMode", 9},
        {"Tamrix K4 FX display", Maker<TfrCfgTamrixK4FX>(12), &K4FXTest::FixtureImage, kK4FXLayout,
         "cboDisplayFormat", 9},
        {"Quendal FX process", Maker<TfrCfgQuendalFX>(15), &EditorReference::QuendalFX, kQuendalFXLayout,
         "cboSensorProcessMode", 9},
        {"Tamrix K6 source", Maker<TfrCfgTamrixK6>(5), &K6Test::FixtureImage, kK6Layout, "cboSensorSource", 99},
    };
    for (const TCase& c : cases) [&] { // each row on its own
        SCOPED_TRACE(c.Name);
        QByteArray image = c.Image();
        const TFieldAt at = FieldOf(c.Layout, c.Field);
        const quint32 width = FieldWidth(*at.Field);
        quint64 raw = ReadUnsigned(image, at.Offset, width).value_or(0);
        if (at.Field->BitCount != 0) {
            const quint64 mask = ((quint64(1) << at.Field->BitCount) - 1) << at.Field->BitShift;
            raw = (raw & ~mask) | ((quint64(c.Code) << at.Field->BitShift) & mask);
        } else {
            raw = quint64(c.Code);
        }
        ASSERT_TRUE(WriteUnsigned(image, at.Offset, width, raw));
        const std::unique_ptr<TAnyRig> rig = c.Make(image);
        ASSERT_TRUE(rig->ShowControl(c.Field));
        const int page = rig->Frame().Pages()->CurrentPageId();
        auto* list = rig->Control<QComboBox>(c.Field);
        ASSERT_TRUE(IsHeld(list));
        const int held = list->currentIndex();
        const QString heldText = list->currentText();
        ASSERT_NE(held, 0);
        list->setCurrentIndex(0);
        emit list->activated(0);
        rig->ClickNode(rig->OtherPage());
        ASSERT_EQ(ReadField(rig->Working(), *at.Field, at.Offset), TFieldValue(list->itemData(0).toLongLong()));
        rig->ClickNode(page);
        ASSERT_EQ(list->currentIndex(), 0) << "the list shows what the image holds";
        ASSERT_TRUE(IsHeldEntry(list, list->count() - 1)) << "the list still offers the logger's value";
        EXPECT_EQ(list->itemText(list->count() - 1), heldText);
        const int offered = list->count() - 1;
        list->setCurrentIndex(offered);
        emit list->activated(offered);
        rig->ClickNode(rig->OtherPage());
        EXPECT_EQ(ReadField(rig->Working(), *at.Field, at.Offset), TFieldValue(c.Code));
        EXPECT_EQ(ImageDifferences(rig->Working(), image), QList<int>());
        EXPECT_FALSE(rig->Frame().Session()->Changed());
        EXPECT_FALSE(rig->Frame().Session()->ActionEnabled(kActionDiscardChanges)) << "nothing to send or discard";
        rig->ClickNode(page);
        EXPECT_TRUE(IsHeld(list)) << "shown held again, as loaded";
    }();
}

// The logger holds a value a spin box cannot show: a PIN code of 0xFFFF,
// which the spin box holds as "(stored: -1)", or an interval beyond its
// range. The user sets the spin box's minimum and changes page (that is
// stored), comes back and steps down from the minimum: the spin box shows
// the held value again, the page check passes and the loaded bytes are
// stored, with nothing left to send.
TEST(TakenBackSpins, AHeldPinCodeSetAndPutBackOneStepDownIsStoredAsLoaded)
{
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
        std::function<QByteArray()> Image;
        const TImageLayout& Layout;
        const char* Field;
        quint16 Stored;
    };
    const TCase cases[] = {
        {"Tamrix K4", Maker<TfrCfgTamrixK4>(8), &K4Test::FixtureImage, kK4Layout, "spnPINCode", 0xFFFF},
        {"Tamrix K6", Maker<TfrCfgTamrixK6>(5), &K6Test::FixtureImage, kK6Layout, "spnPINCode", 0xFFFF},
        {"Tamrix K4 FX", Maker<TfrCfgTamrixK4FX>(12), &K4FXTest::FixtureImage, kK4FXLayout, "spnPINCode", 0xFFFF},
        // An interval below its minimum of 5, and one above 1440.
        {"Brellow FX", Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage, kBrellowFXLayout,
         "spnCommsAlarmInterval", 2},
        {"Brellow", Maker<TfrCfgBrellow>(11), &BrellowTest::FixtureImage, kBrellowLayout, "spnCommsOnInterval", 2000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = c.Image();
        Put16(image, OffsetOf(c.Layout, c.Field), c.Stored);
        const std::unique_ptr<TAnyRig> rig = c.Make(image);
        ASSERT_TRUE(rig->ShowControl(c.Field));
        const int page = rig->Frame().Pages()->CurrentPageId();
        auto* spin = rig->Control<QSpinBox>(c.Field);
        ASSERT_TRUE(IsHeld(spin));
        const QString shown = spin->text();
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        const int minimum = spin->minimum() + 1;
        QTest::keyClicks(spin, QString::number(minimum));
        rig->ClickNode(rig->OtherPage());
        ASSERT_EQ(ReadField(rig->Working(), c.Layout, QLatin1String(c.Field)), TFieldValue(qint64(minimum)));
        rig->ClickNode(page);
        ASSERT_EQ(spin->value(), minimum);
        EXPECT_FALSE(IsHeld(spin));
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Down);
        EXPECT_EQ(spin->text(), shown);
        EXPECT_TRUE(IsHeld(spin));
        rig->Prompter().Clear();
        const int other = rig->OtherPage();
        rig->ClickNode(other);
        EXPECT_EQ(rig->Frame().Pages()->CurrentPageId(), other) << "the page check passes";
        EXPECT_EQ(ImageDifferences(rig->Working(), image), QList<int>());
        EXPECT_FALSE(rig->Frame().Session()->Changed());
        // Back on the page the spin box holds it again; a step up from there
        // is the minimum, and a step down puts it back once more.
        rig->ClickNode(page);
        EXPECT_TRUE(IsHeld(spin));
        EXPECT_EQ(spin->text(), shown);
    }
}

// Within one showing of the page: a held interval set to the minimum by the
// wheel, then the down arrow, comes back held and nothing is written.
TEST(TakenBackSpins, AHeldIntervalStepsBackByWheelAndArrowWithoutAPageChange)
{
    QByteArray image = BrellowFXTest::FixtureImage();
    Put16(image, OffsetOf(kBrellowFXLayout, "spnCommsAlarmInterval"), 2);
    const std::unique_ptr<TAnyRig> rig = Maker<TfrCfgBrellowFX>(14)(image);
    ASSERT_TRUE(rig->ShowControl("spnCommsAlarmInterval"));
    auto* spin = rig->Control<QSpinBox>("spnCommsAlarmInterval");
    ASSERT_TRUE(IsHeld(spin));
    const QString shown = spin->text();
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    ASSERT_FALSE(IsHeld(spin));
    ASSERT_EQ(spin->value(), 5);
    EXPECT_FALSE(spin->toolTip().isEmpty()) << "the tool tip says how to put it back";
    // The wheel down from the minimum.
    QWheelEvent wheel(QPointF(5, 5), spin->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(spin, &wheel);
    EXPECT_TRUE(IsHeld(spin));
    EXPECT_EQ(spin->text(), shown);
    // Up again, then the down arrow.
    QTest::keyClick(spin, Qt::Key_Up);
    ASSERT_FALSE(IsHeld(spin));
    QTest::mouseClick(spin, Qt::LeftButton, {}, DownArrow(spin));
    EXPECT_TRUE(IsHeld(spin));
    EXPECT_EQ(spin->text(), shown);
    // One more step down goes nowhere below the held value.
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_TRUE(IsHeld(spin));
    rig->Prompter().Clear();
    const int other = rig->OtherPage();
    rig->ClickNode(other);
    EXPECT_EQ(rig->Frame().Pages()->CurrentPageId(), other);
    EXPECT_EQ(ImageDifferences(rig->Working(), image), QList<int>());
    EXPECT_FALSE(rig->Frame().Session()->Changed());
}

// A value held at load stays on offer one step below the lowest value only
// while that image is the one loaded: the user sets another value, then
// loads a file whose value the control shows; stepping down from the lowest
// value then shows nothing held, and the lowest value is what is stored,
// never the bytes of the image loaded over.
TEST(TakenBackSpins, AnOfferOfTheImageLoadedOverIsNoLongerOnOffer)
{
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
        std::function<QByteArray()> Image;
        const TImageLayout& Layout;
        const char* Field;
        bool Time; // a time edit (held as 0xFF bytes), else a spin box (held as Held)
        quint16 Held;
    };
    const TCase cases[] = {
        {"Brellow FX interval", Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage, kBrellowFXLayout,
         "spnCommsAlarmInterval", false, 2},
        {"K4 PIN code", Maker<TfrCfgTamrixK4>(8), &K4Test::FixtureImage, kK4Layout, "spnPINCode", false, 0xFFFF},
        {"K6 comms start", Maker<TfrCfgTamrixK6>(5), &K6Test::FixtureImage, kK6Layout, "dtpCommsStart", true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray other = c.Image();
        const TFieldAt at = FieldOf(c.Layout, c.Field);
        const int offset = int(at.Offset);
        const int width = int(FieldWidth(*at.Field));
        QByteArray image = other;
        if (c.Time)
            image.replace(offset, width, QByteArray(width, '\xFF'));
        else
            Put16(image, offset, c.Held);
        const std::unique_ptr<TAnyRig> rig = c.Make(image);
        rig->Prompter().Clear();
        ASSERT_TRUE(rig->ShowControl(c.Field));
        auto* edit = rig->Control<QAbstractSpinBox>(c.Field);
        ASSERT_TRUE(IsHeld(edit));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Up);
        ASSERT_FALSE(IsHeld(edit));
        LoadFile(*rig, other);
        rig->Prompter().Clear();
        ASSERT_TRUE(rig->ShowControl(c.Field));
        ASSERT_FALSE(IsHeld(edit)) << "the file's value is shown";
        if (auto* time = qobject_cast<QTimeEdit*>(edit))
            time->setTime(time->minimumTime());
        else if (auto* spin = qobject_cast<QSpinBox*>(edit))
            spin->setValue(spin->minimum());
        const QString lowest = edit->text();
        edit->setFocus();
        if (auto* time = qobject_cast<QTimeEdit*>(edit))
            time->setCurrentSection(QDateTimeEdit::HourSection);
        QTest::keyClick(edit, Qt::Key_Down);
        EXPECT_FALSE(IsHeld(edit)) << "nothing of the image loaded over is on offer";
        EXPECT_EQ(edit->text(), lowest);
        EXPECT_FALSE(edit->toolTip().contains(c.Time ? HeldText(-1) : HeldText(c.Held)));
        rig->ClickNode(rig->OtherPage());
        EXPECT_NE(rig->Working().mid(offset, width), image.mid(offset, width));
    }
}

// A profile without an address holds Comms Address ("(stored: -1)"). The
// user sets 0 and changes page, comes back and steps down from 0: the box
// holds it again, nothing typed stands and the address the session has is
// the one it would send; a page change keeps it held.
TEST(TakenBackSpins, ACommsAddressTheBoxCannotShowIsPutBackOneStepBelowZero)
{
    const QByteArray image = BrellowTest::FixtureImage();
    const std::unique_ptr<TAnyRig> rig = Maker<TfrCfgBrellow>(11)(image);
    rig->Profile().CommsAddr = -1;
    rig->Frame().Initialise();
    ASSERT_TRUE(rig->ShowControl("spnCommsAddress"));
    const int page = rig->Frame().Pages()->CurrentPageId();
    auto* spin = rig->Control<QSpinBox>("spnCommsAddress");
    ASSERT_TRUE(IsHeld(spin));
    EXPECT_EQ(spin->text(), HeldText(-1));
    const quint16 target = rig->Frame().Session()->TargetCommsAddress;
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    ASSERT_FALSE(IsHeld(spin));
    ASSERT_EQ(spin->value(), 0);
    rig->ClickNode(rig->OtherPage());
    rig->ClickNode(page);
    ASSERT_EQ(spin->value(), 0);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_TRUE(IsHeld(spin));
    EXPECT_EQ(spin->text(), HeldText(-1));
    rig->Prompter().Clear();
    ASSERT_TRUE(rig->Frame().ValidateGeneral());
    EXPECT_EQ(rig->Frame().Session()->TargetCommsAddress, target);
    rig->ClickNode(rig->OtherPage());
    rig->ClickNode(page);
    EXPECT_TRUE(IsHeld(spin));
    EXPECT_EQ(rig->Frame().Session()->TargetCommsAddress, target);
    EXPECT_EQ(ImageDifferences(rig->Working(), image), QList<int>());
}

// A change is a difference from the logger's image, not a count of edits: on
// every fixed model the first list on the first page that has one picked to
// another entry and back, and a text on it typed over and typed back, leave nothing to
// send or discard once the page is left, and leaving asks nothing. The same
// list left on the other entry is a change.
TEST(TakenBackLists, AListAndATextSetBackAreNoChangeOnEveryFixedModel)
{
    struct TModel {
        const char* Name;
        std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
        std::function<QByteArray()> Image;
    };
    const TModel models[] = {
        {"Brellow", Maker<TfrCfgBrellow>(11), &BrellowTest::FixtureImage},
        {"Brellow FX", Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage},
        {"Brellow GT", Maker<TfrCfgBrellowGT>(16), &GTImage},
        {"Tamrix K4", Maker<TfrCfgTamrixK4>(8), &K4Test::FixtureImage},
        {"Tamrix K4 FX", Maker<TfrCfgTamrixK4FX>(12), &K4FXTest::FixtureImage},
        {"Tamrix K6", Maker<TfrCfgTamrixK6>(5), &K6Test::FixtureImage},
        {"Tamrix K9 FX", Maker<TfrCfgTamrixK9FX>(13), &K9FXTest::FixtureImage},
        {"Tamrix K9 X", Maker<TfrCfgTamrixK9X>(10), &EditorReference::K9X},
        {"Quendal FX", Maker<TfrCfgQuendalFX>(15), &EditorReference::QuendalFX},
    };
    // The bound controls of a kind on the page on show.
    const auto onShow = []<typename T>(TAnyRig& rig, T*) {
        std::vector<T*> found;
        for (T* control : rig.Frame().findChildren<T*>())
            if (control->isVisible() && control->isEnabled() && rig.Frame().Binder()->Control(control->objectName()) == control)
                found.push_back(control);
        return found;
    };
    const auto pick = [](QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    };
    for (const TModel& m : models)
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(std::string(m.Name) + (keep ? ", the list left on the other entry" : ", set back"));
            const QByteArray image = m.Image();
            const std::unique_ptr<TAnyRig> rig = m.Make(image);
            // The first page with a list the user can pick in, and a text on
            // it; none (the Brellow GT's list holds a speed it does not
            // offer): the first page with a text.
            const auto firstList = [&] {
                for (QComboBox* l : onShow(*rig, static_cast<QComboBox*>(nullptr)))
                    if (l->count() > 1 && !IsHeld(l))
                        return l;
                return static_cast<QComboBox*>(nullptr);
            };
            const auto firstText = [&] {
                for (QLineEdit* t : onShow(*rig, static_cast<QLineEdit*>(nullptr)))
                    if (!t->isReadOnly() && !t->text().isEmpty() && !IsHeld(t))
                        return t;
                return static_cast<QLineEdit*>(nullptr);
            };
            int page = -1;
            int textPage = -1;
            for (int id = 1; id < 1000 && page < 0; ++id) {
                if (!rig->Frame().Pages()->Node(id))
                    continue;
                rig->ClickNode(id);
                if (rig->Frame().Pages()->CurrentPageId() != id)
                    continue;
                if (firstList())
                    page = id;
                else if (textPage < 0 && firstText())
                    textPage = id;
            }
            if (page < 0)
                page = textPage;
            ASSERT_GE(page, 0) << "a page with a list or a text";
            rig->ClickNode(page);
            QComboBox* list = firstList();
            QLineEdit* text = firstText();
            const int was = list ? list->currentIndex() : -1;
            const QString typed = text ? text->text() : QString();
            const auto type = [](QLineEdit* edit, const QString& t) {
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, t);
            };
            if (list)
                pick(list, was == 0 ? 1 : 0);
            if (text)
                type(text, QStringLiteral("1"));
            rig->ClickNode(rig->OtherPage());
            rig->ClickNode(page);
            if (list && !keep)
                pick(list, was);
            if (text && (!keep || list))
                type(text, typed);
            rig->ClickNode(rig->OtherPage());
            TEditorSession& session = *rig->Frame().Session();
            EXPECT_EQ(session.Changed(), keep) << (list ? list->objectName() : text->objectName()).toStdString();
            EXPECT_EQ(session.Modified(), keep) << "what Send reads";
            EXPECT_EQ(session.ActionEnabled(kActionDiscardChanges), keep);
            rig->Prompter().Clear();
            if (keep)
                rig->Prompter().QueueResult(TModalResult::Cancel);
            EXPECT_EQ(rig->Frame().CanLeave(), !keep);
            EXPECT_EQ(rig->Prompter().Messages().size(), keep ? 1 : 0) << "the leave question";
        }
}

namespace {

// A fixed-layout model, its editor and an image of its own.
struct TCheckModel {
    const char* Name;
    const TImageLayout& Layout;
    std::function<std::unique_ptr<TAnyRig>(const QByteArray&)> Make;
    std::function<QByteArray()> Image;
};

const std::vector<TCheckModel>& CheckModels()
{
    static const std::vector<TCheckModel> models = {
        {"Tamrix K4", kK4Layout, Maker<TfrCfgTamrixK4>(8), &K4Test::FixtureImage},
        {"Tamrix K6", kK6Layout, Maker<TfrCfgTamrixK6>(5), &K6Test::FixtureImage},
        {"Tamrix K4 FX", kK4FXLayout, Maker<TfrCfgTamrixK4FX>(12), &K4FXTest::FixtureImage},
        {"Tamrix K9 FX", kK9FXLayout, Maker<TfrCfgTamrixK9FX>(13), &K9FXTest::FixtureImage},
        {"Tamrix K9 X", kK9XLayout, Maker<TfrCfgTamrixK9X>(10), &EditorReference::K9X},
        {"Brellow", kBrellowLayout, Maker<TfrCfgBrellow>(11), &BrellowTest::FixtureImage},
        {"Brellow FX", kBrellowFXLayout, Maker<TfrCfgBrellowFX>(14), &BrellowFXTest::FixtureImage},
        {"Brellow GT", kBrellowGTLayout, Maker<TfrCfgBrellowGT>(16), &GTImage},
        {"Quendal FX", kQuendalFXLayout, Maker<TfrCfgQuendalFX>(15), &EditorReference::QuendalFX},
    };
    return models;
}

// The names of the model's fields its editor shows in a check box and that
// can hold a value other than on and off (a word or byte, or more than one
// bit), in the order of the field table.
QStringList HeldCheckNames(const TCheckModel& m)
{
    const std::unique_ptr<TAnyRig> rig = m.Make(m.Image());
    QStringList names;
    for (const TFieldAt& at : FlattenFields(m.Layout)) {
        if (at.Name.isEmpty() || names.contains(at.Name) || at.Field->BitCount == 1)
            continue;
        if (rig->Frame().findChild<QCheckBox*>(at.Name))
            names.append(at.Name);
    }
    return names;
}

// The image with value in every instance of the named field (every
// record's; only its bits of a bit field).
QByteArray WithValue(QByteArray image, const TImageLayout& layout, const QString& name, quint64 value)
{
    for (const TFieldAt& at : FlattenFields(layout)) {
        if (at.Name != name)
            continue;
        const quint32 width = FieldWidth(*at.Field);
        quint64 raw = value;
        if (at.Field->BitCount != 0) {
            const quint64 mask = ((quint64(1) << at.Field->BitCount) - 1) << at.Field->BitShift;
            raw = (ReadUnsigned(image, at.Offset, width).value_or(0) & ~mask) | ((value << at.Field->BitShift) & mask);
        }
        EXPECT_TRUE(WriteUnsigned(image, at.Offset, width, raw)) << qPrintable(name);
    }
    return image;
}

void ClickCheck(QCheckBox* check)
{
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
}

void ExpectAsLoaded(TAnyRig& rig, const QByteArray& image)
{
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
    EXPECT_FALSE(rig.Frame().Session()->Changed());
    EXPECT_FALSE(rig.Frame().Session()->Modified()) << "what Send reads";
    EXPECT_FALSE(rig.Frame().Session()->ActionEnabled(kActionDiscardChanges)) << "nothing to send or discard";
}

// The box on show partly checked for the value image holds: ticked and
// stored, cleared and stored, set back partly checked: the working copy is
// the image again, nothing counts as a change, and the box shows it held.
// Whether the box could be reached (on show and enabled).
bool TickClearAndSetBack(TAnyRig& rig, const QString& name, const QByteArray& image)
{
    const QByteArray latin = name.toLatin1();
    if (!rig.ShowControl(latin.constData()))
        return false;
    const int page = rig.Frame().Pages()->CurrentPageId();
    auto* check = rig.Control<QCheckBox>(latin.constData());
    if (!check->isEnabled())
        return false;
    SCOPED_TRACE(latin.constData());
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(IsHeld(check));
    const int other = rig.OtherPage();
    for (const Qt::CheckState state : {Qt::Checked, Qt::Unchecked}) {
        ClickCheck(check);
        EXPECT_EQ(check->checkState(), state);
        EXPECT_FALSE(IsHeld(check));
        rig.ClickNode(other);
        EXPECT_NE(ImageDifferences(rig.Working(), image), QList<int>()) << "the user's value is stored";
        rig.ClickNode(page);
        rig.ShowTabsOf(check);
        if (!check->isVisible() || !check->isEnabled()) {
            ADD_FAILURE() << "the box is out of reach once changed";
            return true;
        }
    }
    ClickCheck(check);
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked) << "the held value is on offer after on and off";
    EXPECT_TRUE(IsHeld(check));
    rig.Prompter().Clear();
    rig.ClickNode(other);
    EXPECT_EQ(rig.Frame().Pages()->CurrentPageId(), other) << "the page check passes";
    ExpectAsLoaded(rig, image);
    rig.ClickNode(page);
    rig.ShowTabsOf(check);
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(IsHeld(check));
    // Within one showing of the page: ticked, cleared and set back.
    ClickCheck(check);
    ClickCheck(check);
    EXPECT_TRUE(rig.Frame().Session()->ActionEnabled(kActionDiscardChanges)) << "cleared, the box is a change";
    ClickCheck(check);
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(rig.Frame().Session()->ActionEnabled(kActionDiscardChanges)) << "set back before any page change";
    rig.ClickNode(other);
    ExpectAsLoaded(rig, image);
    return true;
}

} // namespace

// The logger holds 2 in a field a check box shows (an alarm's enable word,
// a logging flag), which the box shows partly checked. The user ticks it,
// changes page, clears it, changes page, and clicks it once more: it is
// partly checked again, the logger's 2 is stored again and nothing is left
// to send or discard. Every model, every such box of its field table.
TEST(TakenBackChecks, AHeldValueTickedClearedAndSetBackIsStoredAsLoaded)
{
    for (const TCheckModel& m : CheckModels()) {
        SCOPED_TRACE(m.Name);
        const QStringList names = HeldCheckNames(m);
        EXPECT_FALSE(names.isEmpty());
        QStringList reached;
        for (const QString& name : names) {
            const QByteArray image = WithValue(m.Image(), m.Layout, name, 2);
            const std::unique_ptr<TAnyRig> rig = m.Make(image);
            if (TickClearAndSetBack(*rig, name, image))
                reached.append(name);
        }
        EXPECT_FALSE(reached.isEmpty()) << "no box reached of " << names.join(u' ').toStdString();
    }
}

// The same from a logger whose memory is all 0xFF: every such box on show
// is partly checked for its 0xFF bytes, and each comes back to them.
TEST(TakenBackChecks, AnAllFFImageKeepsEveryBoxSetBackAsLoaded)
{
    for (const TCheckModel& m : CheckModels()) {
        SCOPED_TRACE(m.Name);
        const QByteArray image(int(m.Layout.Size), '\xFF');
        const std::unique_ptr<TAnyRig> rig = m.Make(image);
        int reached = 0;
        for (const QString& name : HeldCheckNames(m))
            reached += TickClearAndSetBack(*rig, name, image) ? 1 : 0;
        EXPECT_GT(reached, 0);
    }
}

} // namespace taken_back_edits_test
