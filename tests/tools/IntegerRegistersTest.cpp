// ctest-label: regional
#include "IntegerRegisters.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <optional>

namespace integer_registers_test {

namespace {

// Pins down the conversions between a logger's 16-bit integer registers and the text a user reads
// or types. Typed start and count fields become a block position and size, register words become
// display text for a chosen mode and locale, and typed text becomes the words to write or a
// refusal. Floats tie the two directions together: both take a single as two consecutive
// registers, low word first. The tests call free functions on local data, so they share no state
// and can run in any order.
TEST(IntegerRegisters, StartAndCount)
{
    // Starts round down to a multiple of ten, so 123 gives 120 while 120 stays put; text that is
    // no number gives 0.
    EXPECT_EQ(StartLocationOf("123"), 120);
    EXPECT_EQ(StartLocationOf("120"), 120);
    EXPECT_EQ(StartLocationOf("x"), 0);
    EXPECT_EQ(FetchCountOf("15"), 15);
    EXPECT_EQ(FetchCountOf(""), 200);
    EXPECT_EQ(FetchCountOf("500"), 200); // never more than the block holds
}

TEST(IntegerRegisters, DisplayModes)
{
    std::array<quint16, kIntegerBlockWords> block{};
    // Locations 10.. : 0x0000, 0x3F80, 0xFFFF, 0x4241, 0x0041.
    block[0] = 0x0000;
    // High word of the float at location 10: with the 0x0000 before it the pair is 0x3F800000,
    // which is 1.0.
    block[1] = 0x3F80;
    block[2] = 0xFFFF;
    // The low byte is the first character: 0x41 is A and 0x42 is B, so the word reads AB.
    block[3] = 0x4241;
    block[4] = 0x0041;
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    struct TCase {
        const char* Name;
        int Index;
        TRegisterDisplay Mode;
        QLocale Locale;
        const char* Text;
    };
    const TCase cases[] = {
        {"float at even 10", 0, TRegisterDisplay::FloatEven, c, "1"},
        {"odd 11 hidden in even mode", 1, TRegisterDisplay::FloatEven, c, ""},
        {"even 10 hidden in odd mode", 0, TRegisterDisplay::FloatOdd, c, ""},
        {"decimal -1", 2, TRegisterDisplay::Decimal, c, "-1"},
        {"hex FFFF", 2, TRegisterDisplay::Hex, c, "FFFF"},
        {"hex 0041", 4, TRegisterDisplay::Hex, c, "0041"},
        {"ascii AB", 3, TRegisterDisplay::Ascii, c, "AB"},
        {"ascii A and a separator", 4, TRegisterDisplay::Ascii, c, "A."},
        {"ascii separator of the locale", 4, TRegisterDisplay::Ascii, german, "A,"},
        {"past the count reads 0", 150, TRegisterDisplay::Decimal, c, "0"},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        // The index counts from the block's first location, here 10, so index 1 is location 11 and
        // only the odd float mode shows a value there.
        EXPECT_EQ(FormatRegisterValue(block, 100, t.Index, 10, t.Mode, t.Locale), t.Text);
    }
    // In the odd mode location 11 is the float of 0x3F80 (low) and 0xFFFF.
    EXPECT_EQ(FormatRegisterValue(block, 100, 1, 10, TRegisterDisplay::FloatOdd, c),
              c.toString(double(std::bit_cast<float>(quint32(0xFFFF3F80))), 'g', 15));
    // 0.1 as a float shows its double widening.
    const quint32 bits = std::bit_cast<quint32>(0.1f);
    // 0.1f is 0x3DCCCCCD, so the words are 0xCCCD and then 0x3DCC. The count of 2 passed below
    // just covers the pair.
    block[0] = quint16(bits & 0xFFFF);
    block[1] = quint16(bits >> 16);
    EXPECT_EQ(FormatRegisterValue(block, 2, 0, 0, TRegisterDisplay::FloatEven, c), "0.100000001490116");
}

TEST(IntegerRegisters, ValuesToWrite)
{
    const QLocale c = QLocale::c();
    // 1.5 is 0x3FC00000 as a single, hence a zero low word.
    const TRegisterWrite f = ParseRegisterWrite(TRegisterDisplay::FloatEven, "1.5", c);
    EXPECT_EQ(f.Words, (std::vector<quint16>{0x0000, 0x3FC0})); // low word first
    EXPECT_TRUE(f.AskTwoLocations);
    EXPECT_EQ(TwoLocationQuestion(20), "This floating point number will consume 2 locations (20 and 21). Are you "
                                       "sure you want to do this?");
    // A number no 16-bit register holds is refused, not cut to its low
    // 16 bits (70000 would reach the logger as 4464).
    EXPECT_EQ(ParseRegisterWrite(TRegisterDisplay::Decimal, "70000", c).Error,
              "Unable to Write Value - '70000' is outside what Value (Dec) holds, a 16-bit register from -32768 to 65535");
    // Decimal input covers both the signed and the unsigned reading of a register, so 65535 and -1
    // give the same word.
    EXPECT_EQ(ParseRegisterWrite(TRegisterDisplay::Decimal, "65535", c).Words, (std::vector<quint16>{0xFFFF}));
    EXPECT_EQ(ParseRegisterWrite(TRegisterDisplay::Decimal, "-1", c).Words, (std::vector<quint16>{0xFFFF}));
    EXPECT_EQ(ParseRegisterWrite(TRegisterDisplay::Hex, "1a2bzz", c).Words, (std::vector<quint16>{0x1A2B}));
    // The C locale's decimal separator is a point, so 1,5 is refused here, while the German locale
    // in the next test accepts it.
    for (const auto& [mode, text] : {std::pair{TRegisterDisplay::Hex, ""}, std::pair{TRegisterDisplay::Decimal, "1,5"},
                                     std::pair{TRegisterDisplay::FloatOdd, "1,5"}}) {
        SCOPED_TRACE(text);
        const TRegisterWrite bad = ParseRegisterWrite(mode, text, c);
        EXPECT_TRUE(bad.Words.empty());
        EXPECT_TRUE(bad.Error.startsWith("Unable to Write Value - "));
    }
    // ASCII input yields no words either, but the reason comes back as Information.
    const TRegisterWrite ascii = ParseRegisterWrite(TRegisterDisplay::Ascii, "AB", c);
    EXPECT_TRUE(ascii.Words.empty());
    EXPECT_EQ(ascii.Information, "Writing ASCII values is not yet supported");
}

// A float typed beyond what a single holds is refused, naming the field and
// the range; one that rounds to a finite single is written as that single.
TEST(IntegerRegisters, AFloatASingleCannotHoldIsRefusedNamingTheRange)
{
    const QLocale c = QLocale::c();
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    constexpr float kMax = std::numeric_limits<float>::max();
    struct TCase {
        const char* Name;
        QLocale Locale;
        const char* Text;
        std::optional<float> Written; // nullopt: refused
    };
    // The largest single is about 3.40282347e38, and values round to it up to about 3.40282357e38.
    // So 3.4028235e38 is still written although slightly larger, while 3.4028236e38 is refused.
    const TCase cases[] = {
        {"1e39", c, "1e39", std::nullopt},
        {"-1e39", c, "-1e39", std::nullopt},
        {"3.5e38", c, "3.5e38", std::nullopt},
        {"3,5e38 in German", de, "3,5e38", std::nullopt},
        {"3.5e38 in US", us, "3.5e38", std::nullopt},
        {"just past the largest single's rounding edge", c, "3.4028236e38", std::nullopt},
        {"the largest single as typed", c, "3.4028235e38", kMax},
        {"the largest single, negative, German", de, "-3,4028235e38", -kMax},
        {"the largest single to 9 digits, US", us, "3.40282347e38", kMax},
        {"a tiny number rounds to zero", c, "1e-50", 0.0f},
        {"one and a half", de, "1,5", 1.5f},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        for (const TRegisterDisplay mode : {TRegisterDisplay::FloatEven, TRegisterDisplay::FloatOdd}) {
            const TRegisterWrite w = ParseRegisterWrite(mode, QString::fromLatin1(t.Text), t.Locale);
            // Tests whether a value is present, not whether it is zero, so the 1e-50 case, which
            // expects 0.0f, still goes on to the word comparison.
            if (!t.Written) {
                EXPECT_TRUE(w.Words.empty());
                EXPECT_FALSE(w.AskTwoLocations);
                EXPECT_TRUE(w.Error.startsWith("Unable to Write Value - ")) << w.Error.toStdString();
                EXPECT_TRUE(w.Error.contains("Value (FP)")) << w.Error.toStdString();
                // The range as the user's region writes it, so it reads back.
                EXPECT_TRUE(w.Error.contains(t.Locale.toString(double(kMax), 'g', 9))) << w.Error.toStdString();
                // Written is empty here, so it must not be dereferenced below.
                continue;
            }
            EXPECT_TRUE(w.Error.isEmpty()) << w.Error.toStdString();
            // Comparing bit patterns makes the check exact: the largest single, 0x7F7FFFFF, must
            // give 0xFFFF and then 0x7F7F.
            const quint32 bits = std::bit_cast<quint32>(*t.Written);
            EXPECT_EQ(w.Words, (std::vector<quint16>{quint16(bits & 0xFFFF), quint16(bits >> 16)}));
        }
    }
}

} // namespace

} // namespace integer_registers_test
