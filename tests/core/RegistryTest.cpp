#include <gtest/gtest.h>

#include "Registry.h"
#include "TestSupport.h"

namespace registry_test {

TEST(RegistryTest, ValuesKeepTheirKind)
{
    TTempSettings store;
    WriteRegString(QStringLiteral("Text"), QStringLiteral("abc"));
    WriteRegString(QStringLiteral("Empty"), QString());
    WriteRegString(QStringLiteral("LooksTagged"), QStringLiteral("dword:7"));
    WriteRegInt(QStringLiteral("Number"), -42);
    WriteRegInt(QStringLiteral("Five"), 5);

    EXPECT_EQ(ReadRegString(QStringLiteral("Text"), QStringLiteral("d")), QStringLiteral("abc"));
    EXPECT_EQ(ReadRegString(QStringLiteral("Empty"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ReadRegString(QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ReadRegString(QStringLiteral("Number"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ReadRegString(QStringLiteral("LooksTagged"), QStringLiteral("d")), QStringLiteral("dword:7"));
    EXPECT_EQ(ReadRegInt(QStringLiteral("LooksTagged"), 3), 3);
    EXPECT_EQ(ReadRegInt(QStringLiteral("Number"), 0), -42);
    EXPECT_EQ(ReadRegInt(QStringLiteral("Text"), 9), 9);
    EXPECT_TRUE(ReadRegBool(QStringLiteral("Five"), false));
    EXPECT_FALSE(ReadRegBool(QStringLiteral("Text"), false));
}

} // namespace registry_test
