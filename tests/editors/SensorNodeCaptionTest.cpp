// Every fixed-layout editor with a sensor name field: the shown sensor's
// tree node follows the name while it is typed, and the image takes the
// name only when the page is stored.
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

TEST(SensorNodeCaption, TheSensorNodeFollowsTheNameAsItIsTyped)
{
    const std::pair<const char*, std::function<void()>> editors[] = {
        {"Brellow", [] { ExpectNodeFollowsTypedName<TfrCfgBrellow>(11, BrellowTest::FixtureImage(), "AB121234"); }},
        {"Brellow FX",
         [] { ExpectNodeFollowsTypedName<TfrCfgBrellowFX>(14, BrellowFXTest::FixtureImage(), "BF001234"); }},
        {"Quendal FX",
         [] { ExpectNodeFollowsTypedName<TfrCfgQuendalFX>(15, QuendalFXTest::FixtureImage(), "QF123456"); }},
        {"K4", [] { ExpectNodeFollowsTypedName<TfrCfgTamrixK4>(8, K4Test::FixtureImage(), ""); }},
        {"K4 FX", [] { ExpectNodeFollowsTypedName<TfrCfgTamrixK4FX>(12, K4FXTest::FixtureImage(), ""); }},
        {"K6", [] { ExpectNodeFollowsTypedName<TfrCfgTamrixK6>(5, K6Test::FixtureImage(), ""); }},
        {"K9 FX", [] { ExpectNodeFollowsTypedName<TfrCfgTamrixK9FX>(13, K9FXTest::FixtureImage(), ""); }},
        {"K9 X", [] { ExpectNodeFollowsTypedName<TfrCfgTamrixK9X>(10, K9XImage(), ""); }},
    };
    for (const auto& [name, check] : editors) {
        SCOPED_TRACE(name);
        check();
    }
}

} // namespace

} // namespace sensor_node_caption_test
