/*
 * Checks the conversion between Qt strings and Windows-1252 bytes in both directions, first by
 * tables of known pairs and then by a round trip over the 256 byte values. Characters the code
 * page cannot hold become "?" when written, and the encoding test also checks that they are
 * reported. The tests share no state, and each table row is traced by name, so a failure points to
 * its row.
 */
#include "Windows1252.h"

#include <gtest/gtest.h>

namespace windows1252_test {

TEST(Windows1252Test, WritesTheCodePage)
{
    // Byte arrays holding a NUL need an explicit length, or they would end at it. The literal
    // after \xB0 is split because C is a hex digit and would join the escape. U+0080 becomes "?"
    // because byte 0x80 is the euro sign, while U+0081 keeps its value because byte 0x81 is
    // undefined.
    const struct {
        const char* Name;
        QString Text;
        QByteArray Expected;
    } rows[] = {
        {"empty", QString(), QByteArray()},
        {"ASCII", QStringLiteral("AT+CSQ\r"), QByteArray("AT+CSQ\r")},
        {"NUL stays a byte", QString(QChar(0)) + QStringLiteral("x"), QByteArray("\0x", 2)},
        {"Latin-1 letters", QString::fromUtf8("Müller °C"), QByteArray("M\xFCller \xB0" "C")},
        {"euro and dashes", QString::fromUtf8("€ – ™"), QByteArray("\x80 \x96 \x99")},
        {"letters at 0x8A and 0x9F", QString::fromUtf8("ŠŸ"), QByteArray("\x8A\x9F")},
        {"undefined bytes come back from their C1 controls",
         QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D"), QByteArray("\x81\x8D\x8F\x90\x9D")},
        {"a C1 control whose byte holds another character",
         QString::fromUtf16(u"\u0080\u0099"), QByteArray("??")},
        {"outside the code page", QString::fromUtf8("Ж"), QByteArray("?")},
        {"Latin Extended-A letter is not best-fitted", QString::fromUtf8("Ā"), QByteArray("?")},
        {"outside the basic plane: one substitute", QString::fromUtf8("a\U0001F600b"), QByteArray("a?b")},
        {"lone surrogate", QString(QChar(0xD800)) + QStringLiteral("b"), QByteArray("?b")},
        {"byte-order mark", QString(QChar(0xFEFF)) + QStringLiteral("k"), QByteArray("?k")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Hex keeps NUL and bytes above 0x7F readable in a failure message.
        EXPECT_EQ(ToNarrowString(row.Text).toHex(' '), row.Expected.toHex(' '));
    }
}

TEST(Windows1252Test, ReadsTheCodePage)
{
    // Only 0x80 to 0x9F need a mapping of their own; from 0xA0 up the byte is the character's
    // code, so 0xE9 reads as U+00E9.
    const struct {
        const char* Name;
        QByteArray Bytes;
        QString Expected;
    } rows[] = {
        {"ASCII", QByteArray("K8 site"), QStringLiteral("K8 site")},
        {"euro", QByteArray("\x80"), QString::fromUtf8("€")},
        {"quotes and dagger", QByteArray("\x91\x92\x93\x94\x86"), QString::fromUtf8("‘’“”†")},
        {"Z caron, small and capital", QByteArray("\x8E\x9E"), QString::fromUtf8("Žž")},
        {"upper half is Latin-1", QByteArray("\xA0\xE9\xFF"), QString::fromUtf8("\u00a0éÿ")},
        {"undefined bytes read as C1 controls", QByteArray("\x81\x8D\x8F\x90\x9D"),
         QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},
        {"embedded NUL", QByteArray("a\0b", 3), QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(FromWindows1252(row.Bytes), row.Expected);
    }
}

TEST(Windows1252Test, EveryByteReadsAsOneCharacterAndWritesBackUnchanged)
{
    QByteArray all;
    // The counter is an int because an 8-bit one could never reach 256.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = FromWindows1252(all);
    // Size counts UTF-16 units, so each byte must give exactly one.
    ASSERT_EQ(text.size(), 256);
    EXPECT_FALSE(text.contains(QChar(QChar::ReplacementCharacter)));
    // Two bytes sharing a character could not both come back.
    EXPECT_EQ(ToWindows1252(text).toHex(' '), all.toHex(' '));
}

// The conversion tells what it cannot carry, each letter once, so a field
// can be refused by name instead of written with "?".
TEST(Windows1252Test, EncodingNamesTheLettersTheCodePageCannotHold)
{
    // Missing holds each lost letter once, while Bytes has a "?" for every occurrence: "ŁŁa-7"
    // gives two substitutes but one Ł. A character outside the basic plane takes two UTF-16 units,
    // yet gives one "?" and is reported whole.
    const struct {
        const char* Name;
        QString Text;
        QByteArray Bytes;
        QString Missing;
    } rows[] = {
        {"all in the code page", QString::fromUtf8("Müller € ‰"), QByteArray("M\xFCller \x80 \x89"), QString()},
        {"Polish city", QString::fromUtf8("Łódź"), QByteArray("?\xF3" "d?"), QString::fromUtf8("Łź")},
        {"a letter twice is named once", QString::fromUtf8("ŁŁa-7"), QByteArray("??a-7"), QString::fromUtf8("Ł")},
        {"outside the basic plane", QString::fromUtf8("a\U0001F600b"), QByteArray("a?b"), QString::fromUtf8("\U0001F600")},
        {"a C1 control whose byte holds another letter", QString::fromUtf16(u"\u0080"), QByteArray("?"),
         QString::fromUtf16(u"\u0080")},
        {"empty", QString(), QByteArray(), QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const TWindows1252Text encoded = EncodeWindows1252(row.Text);
        EXPECT_EQ(encoded.Bytes.toHex(' '), row.Bytes.toHex(' '));
        EXPECT_EQ(encoded.Missing, row.Missing);
        EXPECT_EQ(encoded.Whole(), row.Missing.isEmpty());
        // The plain conversion must give the same bytes as the reporting one, substitutes
        // included.
        EXPECT_EQ(ToWindows1252(row.Text), encoded.Bytes);
    }
    EXPECT_EQ(QuotedLetters(QString::fromUtf8("Łź")), QString::fromUtf8("\"Ł\", \"ź\""));
}

} // namespace windows1252_test
