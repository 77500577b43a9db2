/*
 * Checks the list of recently used profiles: an update puts a name first and saves the list as
 * comma text, and loading filters what was saved.
 */
#include "TRecentProfiles.h"

#include "Registry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TRecentProfilesTest, KeepsFiveMostRecentWithoutDuplicates)
{
    TTempSettings settings;
    TRecentProfiles recent;
    recent.Load();
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        recent.Update(name);
    // The sixth name pushes out the oldest, A. C below is already listed, so it moves to the front
    // and the count stays five.
    EXPECT_EQ(recent.Entries(), QStringList({"F", "E", "D", "C", "B"}));
    recent.Update("C");
    EXPECT_EQ(recent.Entries(), QStringList({"C", "F", "E", "D", "B"}));
    recent.Update("");
    EXPECT_EQ(ReadRegString("RecentProfiles", ""), "C,F,E,D,B");
}

TEST(TRecentProfilesTest, LoadDropsEmptyAndWorkingEntries)
{
    TTempSettings settings;
    WriteRegString("RecentProfiles", "\"River bank\",temp512,,\"Temperature site\",1234");
    TRecentProfiles recent;
    recent.Load();
    // temp512 is dropped while "Temperature site" stays, so starting with the letters temp is not
    // enough to be dropped. The cleaned list is also written back.
    EXPECT_EQ(recent.Entries(), QStringList({"River bank", "Temperature site", "1234"}));
    EXPECT_EQ(ReadRegString("RecentProfiles", ""), "\"River bank\",\"Temperature site\",1234");
}

TEST(TRecentProfilesTest, CommaTextRoundTrips)
{
    const QStringList cases[] = {
        {"plain"},
        {"with blank", "with,comma", "with \"quote\""},
        {"a", "", "b"},
    };
    for (const QStringList& c : cases) {
        SCOPED_TRACE(c.join('|').toStdString());
        EXPECT_EQ(TRecentProfiles::FromCommaText(TRecentProfiles::ToCommaText(c)), c);
    }
    // Unquoted blanks separate entries, as the stored form always did.
    EXPECT_EQ(TRecentProfiles::FromCommaText("a b,c"), QStringList({"a", "b", "c"}));
}

} // namespace
