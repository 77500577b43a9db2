/*
 * Table-driven checks of plain lookup functions that turn a logger type, content id or menu tag
 * into what the shell shows or allows. The rows lean on each other: the content ids expected for a
 * logger type in the first test are the view ids that the availability test puts in its sets of
 * registered views. No window is built; registered views are simulated by a set of ids behind a
 * predicate. Changing a mapping therefore usually means changing rows in more than one test.
 */
#include <gtest/gtest.h>

#include <set>

#include "ContentTable.h"
#include "DeviceImages.h"
#include "DispatchRoute.h"

namespace dispatch_route_test {

TEST(DispatchRoute, EditorByLoggerType)
{
    struct TCase {
        int Type;
        int ContentId; // -1: none
        const char* FrameName;
    };
    // Two logger types may share one editor: 16 and 19 both give content 26, 17 and 18 both give
    // 27. Types 9, 0 and 20 must give no editor at all.
    const TCase cases[] = {{5, 15, "CONFIG_TAMRIXK6"},    {8, 12, "CONFIG_TAMRIXK4"},   {10, 11, "CONFIG_TAMRIXK9X"},
                           {11, 14, "CONFIG_BRELLOW"},    {12, 13, "CONFIG_TAMRIXK4FX"}, {13, 16, "CONFIG_TAMRIXK9FX"},
                           {14, 17, "CONFIG_BRELLOWFX"},  {15, 18, "CONFIG_QUENDALFX"},  {16, 26, "CONFIG_BRELLOWGT"},
                           {19, 26, "CONFIG_BRELLOWGT"},  {17, 27, "CONFIG_TAMRIXK8"},   {18, 27, "CONFIG_TAMRIXK8"},
                           {9, -1, ""},                   {0, -1, ""},                   {20, -1, ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        const auto editor = EditorForLoggerType(c.Type);
        // Compares presence in both directions, so an unexpected editor fails as well as a missing
        // one. Being an ASSERT, a mismatch ends the test and the later rows are not tried.
        ASSERT_EQ(editor.has_value(), c.ContentId >= 0);
        if (editor) {
            EXPECT_EQ(editor->ContentId, c.ContentId);
            EXPECT_EQ(editor->FrameName, QString::fromLatin1(c.FrameName));
            // Whichever editor is chosen, its content carries the same view action, 201, the tag
            // the availability rows call "general".
            EXPECT_EQ(ContentInfo(c.ContentId)->ViewActionTag, 201);
        }
    }
}

TEST(DispatchRoute, ContentIdsWithoutViewShowNothing)
{
    // Covers a negative id, unused ids between valid ones and an id far beyond them; each must
    // come back empty rather than as a default entry.
    for (const int id : {-1, 4, 5, 9, 36, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(ContentInfo(id).has_value());
    }
    EXPECT_EQ(ContentInfo(0)->HelpContext, 100);
    EXPECT_FALSE(ContentInfo(0)->HandOver);
    EXPECT_EQ(K8ConsoleMode(33), 1);
    EXPECT_EQ(K8ConsoleMode(35), 3);
    EXPECT_EQ(K8ConsoleMode(32), 0);
    EXPECT_EQ(K8FeatureText(33), QStringLiteral("SDI-12 device polling and logging"));
    EXPECT_EQ(K8FeatureText(34), QStringLiteral("comms module functionality"));
}

TEST(DispatchRoute, AvailabilityFollowsRegisteredViews)
{
    struct TCase {
        const char* Name;
        int Tag;
        int LoggerType;
        // Content ids whose views count as registered for this row.
        std::set<int> Frames;
        bool Expected;
    };
    // Tag 201 depends on the logger type: type 8 needs view 12, so 27 alone is refused, and type 0
    // is refused even with 12. Tag 219 differs, accepting view 27 with type 0.
    const TCase cases[] = {
        {"about", 108, 0, {}, true},
        {"overview without its view", 121, 0, {}, false},
        {"overview with its view", 121, 0, {1}, true},
        {"service log without view", 407, 0, {}, false},
        {"general for K4 with its editor", 201, 8, {12}, true},
        {"general for K4 with another editor", 201, 8, {27}, false},
        {"general without profile", 201, 0, {12}, false},
        {"calibration graph message for K4", 306, 8, {}, true},
        {"calibration graph K8 without view", 306, 17, {}, false},
        {"connect is the window's own command", 111, 8, {}, true},
        {"quick connect is the window's own command", 113, 0, {}, true},
        {"unload is the window's own command", 131, 13, {}, true},
        {"editor command without any editor", 211, 8, {}, false},
        {"editor command with an editor", 211, 8, {12}, true},
        {"K8 calibration without the calibration view", 406, 0, {}, false},
        {"K8 calibration with the calibration view", 406, 17, {22}, true},
        {"retrieve calibration without the calibration view", 403, 13, {}, false},
        {"retrieve calibration with the calibration view", 403, 13, {22}, true},
        {"read clock without the overview", 142, 13, {}, false},
        {"programs commands without the programs screen", 225, 13, {}, false},
        {"offline wizard without any editor", 219, 0, {}, false},
        {"offline wizard with an editor", 219, 0, {27}, true},
        {"new has no effect anywhere", 101, 0, {1, 12}, false},
        {"close is the window's own command", 106, 8, {}, true},
        {"password prompt needs its view", 421, 8, {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RouteAvailable(c.Tag, RouteTag(c.Tag), c.LoggerType, [&](int id) { return c.Frames.count(id) != 0; }),
                  c.Expected);
    }
}

TEST(DispatchRoute, IntegerDatabasePassword)
{
    const QString expected = QString::fromLatin1(kIntegerDatabasePasswordDefault);
    struct TCase {
        const char* Typed;
        bool Expected;
    };
    // Blanks around the typed text are ignored, but letter case and length count. The accepted
    // rows are spelled out, so they must change together with the default constant.
    const TCase cases[] = {{"vexmor", true}, {"  vexmor\t", true}, {"Vexmor", false}, {"", false}, {"vexmo", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_EQ(IntegerDatabasePasswordMatches(QString::fromUtf8(c.Typed), expected), c.Expected);
    }
    // Two null strings compare equal, so equality alone would accept this pair.
    EXPECT_FALSE(IntegerDatabasePasswordMatches(QString(), QString())) << "an empty stored password opens nothing";
}

TEST(DeviceImages, IndexByLoggerType)
{
    struct TCase {
        int Type;
        int Overview;
        int Programming;
    };
    // Both users get the same index except for type 9, which has no overview image (-1) but uses
    // image 5 for programming. Index 0 is a real image, so absence has to be -1.
    const TCase cases[] = {{5, 0, 0},   {11, 1, 1},  {14, 1, 1},  {16, 2, 2},  {19, 2, 2},  {15, 3, 3},
                           {8, 4, 4},   {12, 4, 4},  {10, 5, 5},  {13, 5, 5},  {9, -1, 5},  {18, 6, 6},
                           {17, 7, 7},  {6, -1, -1}, {7, -1, -1}, {20, -1, -1}, {0, -1, -1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        EXPECT_EQ(DeviceImageIndex(c.Type, TImageUser::LoggerOverview), c.Overview);
        EXPECT_EQ(DeviceImageIndex(c.Type, TImageUser::ProgrammingView), c.Programming);
    }
}

} // namespace dispatch_route_test
