#include "StatusText.h"

#include <gtest/gtest.h>

namespace status_text_test {

// Progress texts come from translations, which may hold a different number of
// placeholders than the code passes; they must never read past the arguments.
TEST(StatusText, FillsPlaceholdersInOrderAndKeepsUnmatchedOnes)
{
    static constexpr TText kTwoNumbers{"Test", "TwoNumbers", "Block %d of %d"};
    static constexpr TText kThreeWithText{"Test", "ThreeWithText", "%d of %d: %s"};
    EXPECT_EQ(FormatText(kTwoNumbers, 3, 7), QStringLiteral("Block 3 of 7"));
    EXPECT_EQ(FormatText(kTwoNumbers, 3), QStringLiteral("Block 3 of %d"));
    EXPECT_EQ(FormatText(kThreeWithText, 1, 2), QStringLiteral("1 of 2: %s"));
    EXPECT_EQ(FormatText(kThreeWithText, 1, 2, "done"), QStringLiteral("1 of 2: done"));
}

} // namespace status_text_test
