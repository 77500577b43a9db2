// Every fixed-layout editor with a sensor name field: the shown sensor's
// tree node follows the name while it is typed, and the image takes the
// name only when the page is stored; a message names the sensor as the
// image holds it.
#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include "BrellowFXTestImage.h"
#include "BrellowTestImage.h"
#include "FixedEditorRig.h"
#include "K4FXTestImage.h"
#include "K4TestImage.h"
#include "K6TestImage.h"
#include "K9FXTestImage.h"
#include "QuendalFXTestImage.h"
#include "TypedLetters.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace sensor_node_caption_test {

namespace {

// A K9X image (10,000 bytes) whose first sensor (record at 2000, source at
// +0, name at +2) is in use.
QByteArray K9XImage()
{
    QByteArray image(10000, '\0');
    Put16(image, 2000, 1);
    PutText(image, 2000 + 2, "Flow");
    return image;
}

// Sensor 1 (page 100) is in use in every image given.
template <typename TFrame>
void ExpectNodeFollowsTypedName(int loggerType, const QByteArray& image, const char* serialNo)
{
    const struct {
        const char* Typed;
        const char* Caption;
    } cases[] = {
        {"Weir", "1: Weir"},
        {"", "1: <empty>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        TFixedRig<TFrame> rig(loggerType, image, serialNo);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        auto* tree = rig.Frame->template findChild<QTreeWidget*>(QStringLiteral("tvConfig"));
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(tree->currentItem(), nullptr);
        const QString before = tree->currentItem()->text(0);
        ASSERT_NE(before.toStdString(), c.Caption);
        const QByteArray shown = rig.Working();
        rig.Type("edtSensorName", QString::fromLatin1(c.Typed));
        EXPECT_EQ(tree->currentItem()->text(0).toStdString(), c.Caption);
        // Typing changes the caption only; the record takes the name when stored.
        EXPECT_EQ(rig.Working(), shown);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(tree->currentItem()->text(0).toStdString(), c.Caption);
        EXPECT_NE(rig.Working(), shown);
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

// A name the logger cannot hold typed over sensor 1's: the node shows it
// as typed, but the refusal names the sensor as the image holds it, by the
// caption its node had before the typing, never by the refused name. Once a
// name is stored, a refusal names the sensor by that one.
template <typename TFrame>
void ExpectRefusalNamesTheStoredSensor(int loggerType, const QByteArray& image, const char* serialNo)
{
    TFixedRig<TFrame> rig(loggerType, image, serialNo);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    auto* tree = rig.Frame->template findChild<QTreeWidget*>(QStringLiteral("tvConfig"));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->currentItem(), nullptr);
    auto* name = rig.template Control<QLineEdit>("edtSensorName");
    const QString refused = QString::fromUtf8("Łódź");
    for (const char* stored : {"", "Weir"}) {
        SCOPED_TRACE(*stored ? "after a name was stored" : "the name the image came with");
        if (*stored) {
            rig.Type("edtSensorName", QString::fromLatin1(stored));
            ASSERT_TRUE(rig.Frame->ValidateGeneral());
        }
        const QString caption = tree->currentItem()->text(0);
        const QByteArray before = rig.Working();
        TypeLetters(*name, refused);
        ASSERT_TRUE(tree->currentItem()->text(0).contains(refused)) << tree->currentItem()->text(0).toStdString();
        rig.Prompter.Clear();
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        const QString told = rig.Prompter.Messages().first();
        EXPECT_TRUE(told.contains(caption + QStringLiteral(" - "))) << told.toStdString() << " / " << caption.toStdString();
        EXPECT_FALSE(told.contains(refused)) << told.toStdString();
        EXPECT_EQ(rig.Working(), before);
        EXPECT_EQ(name->text(), refused) << "kept to be mended";
    }
}

// Runs check<TFrame>(loggerType, image, serialNo) on every fixed-layout
// editor with a sensor name field.
template <typename TCheck>
void OnEveryEditor(const TCheck& check)
{
    const std::pair<const char*, std::function<void()>> editors[] = {
        {"Brellow", [&] { check.template operator()<TfrCfgBrellow>(11, BrellowTest::FixtureImage(), "AB121234"); }},
        {"Brellow FX",
         [&] { check.template operator()<TfrCfgBrellowFX>(14, BrellowFXTest::FixtureImage(), "BF001234"); }},
        {"Quendal FX",
         [&] { check.template operator()<TfrCfgQuendalFX>(15, QuendalFXTest::FixtureImage(), "QF123456"); }},
        {"K4", [&] { check.template operator()<TfrCfgTamrixK4>(8, K4Test::FixtureImage(), ""); }},
        {"K4 FX", [&] { check.template operator()<TfrCfgTamrixK4FX>(12, K4FXTest::FixtureImage(), ""); }},
        {"K6", [&] { check.template operator()<TfrCfgTamrixK6>(5, K6Test::FixtureImage(), ""); }},
        {"K9 FX", [&] { check.template operator()<TfrCfgTamrixK9FX>(13, K9FXTest::FixtureImage(), ""); }},
        {"K9 X", [&] { check.template operator()<TfrCfgTamrixK9X>(10, K9XImage(), ""); }},
    };
    for (const auto& [name, run] : editors) {
        SCOPED_TRACE(name);
        run();
    }
}

TEST(SensorNodeCaption, TheSensorNodeFollowsTheNameAsItIsTyped)
{
    OnEveryEditor([]<typename TFrame>(int loggerType, const QByteArray& image, const char* serialNo) {
        ExpectNodeFollowsTypedName<TFrame>(loggerType, image, serialNo);
    });
}

TEST(SensorNodeCaption, ARefusedNameIsToldUnderTheSensorAsStored)
{
    OnEveryEditor([]<typename TFrame>(int loggerType, const QByteArray& image, const char* serialNo) {
        ExpectRefusalNamesTheStoredSensor<TFrame>(loggerType, image, serialNo);
    });
}

} // namespace

} // namespace sensor_node_caption_test
