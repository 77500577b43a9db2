#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <string>

#include "ActionIcons.h"
#include "ActionTable.h"

namespace action_icons_test {

// Every command has a pictogram of its own: a new user tells Disconnect from
// Data, and the three S-commands apart, by the picture.
TEST(ActionIcons, EveryCommandHasADistinctDrawing)
{
    std::map<QByteArray, int> seen; // rendered pixels -> first tag
    for (const TActionInfo& action : kActions) {
        SCOPED_TRACE(action.Name);
        const QImage image = RenderActionIcon(action.Tag, 32);
        ASSERT_FALSE(image.isNull()) << "no drawing, or one that does not parse";
        const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        const auto [it, added] = seen.emplace(pixels, action.Tag);
        EXPECT_TRUE(added) << "looks like tag " << it->second;
    }
}

// The pictogram is drawn over the tile, not just the tile: at the tile's
// centre region some pixels are white.
TEST(ActionIcons, DrawingsShowOnTheirTile)
{
    for (const TActionInfo& action : kActions) {
        SCOPED_TRACE(action.Name);
        const QImage image = RenderActionIcon(action.Tag, 32);
        ASSERT_FALSE(image.isNull());
        int white = 0;
        for (int y = 4; y < 28; ++y)
            for (int x = 4; x < 28; ++x)
                white += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        EXPECT_GT(white, 10);
    }
    EXPECT_TRUE(ActionIconSvg(999).isEmpty());
    EXPECT_TRUE(RenderActionIcon(999, 32).isNull());
}

// The ribbon shows the pictures the build drew from the same drawings, at
// both of its sizes; any other size is drawn when asked for.
TEST(ActionIcons, TheBuildsPicturesAreTheDrawings)
{
    for (const TActionInfo& action : kActions)
        for (const int size : {16, 32}) {
            SCOPED_TRACE(std::string(action.Name) + " " + std::to_string(size));
            const QImage baked = BakedActionIcon(action.Tag, size);
            ASSERT_FALSE(baked.isNull());
            EXPECT_EQ(baked, RenderActionIcon(action.Tag, size));
        }
    EXPECT_TRUE(BakedActionIcon(kActions[0].Tag, 24).isNull());
    EXPECT_TRUE(BakedActionIcon(999, 32).isNull());
}

} // namespace action_icons_test
