/*
 * Writes values to the settings store and reads them back through the typed readers, to pin down
 * what comes back when the stored kind and the requested kind differ. A reader that can't use a
 * value returns the caller's default instead of failing. The second half puts raw text under a
 * key, as a hand edit would, and compares three views of it: the optional reading, the reading
 * with a default and the message for unreadable text. A TTempSettings is created before any key is
 * touched.
 */
#include <gtest/gtest.h>

#include "Registry.h"
#include "TestSupport.h"

namespace registry_test {

TEST(RegistryTest, ValuesKeepTheirKind)
{
    TTempSettings store;
    WriteRegString(QStringLiteral("Text"), QStringLiteral("abc"));
    WriteRegString(QStringLiteral("Empty"), QString());
    // Text that looks like a tagged number must stay text: it reads back as "dword:7", and the
    // integer reader gives its default 3, not 7.
    WriteRegString(QStringLiteral("LooksTagged"), QStringLiteral("dword:7"));
    WriteRegInt(QStringLiteral("Number"), -42);
    WriteRegInt(QStringLiteral("Five"), 5);

    EXPECT_EQ(ReadRegString(QStringLiteral("Text"), QStringLiteral("d")), QStringLiteral("abc"));
    // An empty string counts as no value, so the default "d" comes back just as for the missing
    // name.
    EXPECT_EQ(ReadRegString(QStringLiteral("Empty"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ReadRegString(QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ReadRegString(QStringLiteral("Number"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ReadRegString(QStringLiteral("LooksTagged"), QStringLiteral("d")), QStringLiteral("dword:7"));
    EXPECT_EQ(ReadRegInt(QStringLiteral("LooksTagged"), 3), 3);
    EXPECT_EQ(ReadRegInt(QStringLiteral("Number"), 0), -42);
    EXPECT_EQ(ReadRegInt(QStringLiteral("Text"), 9), 9);
    // Any non-zero number would do for on; 5 shows that the reader does not compare with 1.
    EXPECT_TRUE(ReadRegBool(QStringLiteral("Five"), false));
    EXPECT_FALSE(ReadRegBool(QStringLiteral("Text"), false));
}

// A switch written by hand into the settings file reads as the person meant
// it; any other text reads as the default and is named with its forms.
TEST(RegistryTest, SwitchesWrittenByHandReadAsMeant)
{
    struct TCase {
        const char* Text;
        std::optional<bool> Read;
    };
    const TCase cases[] = {
        {"true", true},   {"TRUE", true},   {"Yes", true},  {"on", true},    {"1", true},  {" on ", true},
        {"false", false}, {"False", false}, {"no", false},  {"OFF", false},  {"0", false},
        {"ja", std::nullopt}, {"2", std::nullopt}, {"", std::nullopt}, {"truee", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TTempSettings store;
        auto key = OpenAppKey();
        key->setValue(QStringLiteral("AutoConnect"), QString::fromLatin1(c.Text));
        EXPECT_EQ(TryReadKeyBool(*key, QStringLiteral("AutoConnect")), c.Read);
        // The default is true here, so "ja" reads as true while "no" still reads as false.
        EXPECT_EQ(ReadKeyBool(*key, QStringLiteral("AutoConnect"), true), c.Read.value_or(true));
        const QString told = UnreadableSwitchText(*key, QStringLiteral("AutoConnect"), false);
        EXPECT_EQ(told.isEmpty(), c.Read.has_value()) << told.toStdString();
        if (!c.Read)
            EXPECT_TRUE(told.startsWith(QStringLiteral("The setting AutoConnect=%1 is neither on nor off: it is taken "
                                                       "as off.").arg(QString::fromLatin1(c.Text))))
                << told.toStdString();
    }
    // The program's own form, and a missing value, are not named.
    TTempSettings store;
    WriteRegBool(QStringLiteral("AutoUnload"), true);
    auto key = OpenAppKey();
    EXPECT_EQ(TryReadKeyBool(*key, QStringLiteral("AutoUnload")), true);
    EXPECT_TRUE(UnreadableSwitchText(*key, QStringLiteral("AutoUnload"), false).isEmpty());
    EXPECT_TRUE(UnreadableSwitchText(*key, QStringLiteral("Missing"), false).isEmpty());
}

} // namespace registry_test
