// ctest-label: regional
#include "ConfigHelpers.h"

#include "Prompter.h"
#include "TestSupport.h"

#include <QTimeZone>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace config_helpers_test {

namespace {

const QLocale kC = QLocale::c();
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QChar kCtrlV(22);

TClipboardText Clipboard(const QString& text)
{
    // The text is captured by value, so the reader outlives the argument. It always yields a
    // value, even for empty text; std::nullopt stands for an unreadable clipboard.
    return [text] { return std::optional<QString>(text); };
}

quint32 Bits(float value)
{
    quint32 bits = 0;
    // Copying the bytes keeps the bit pattern, where a cast would convert the value: 12.0f gives
    // 0x41400000, not 12.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// A minus passes only at the very start and once, a point only once and with AllowPoint set.
// Control characters 8, 3 and 24 pass; 13 and 9 are refused.
TEST(ConfigHelpers, NumericKeysTyped)
{
    struct TCase {
        const char* Name;
        QString Text;
        int Caret;
        QChar Key;
        bool AllowPoint;
        bool Accepted;
        int Selected = 0; // characters selected from the caret on
    };
    // With all four characters of "-3.5" selected the old minus goes away, so a new one is
    // accepted. In "1-2" with only the 1 selected, "-2" would remain, and a second minus in front
    // of it is refused. "1.25" with the caret at 3 loses only the 5 and keeps its point.
    const TCase cases[] = {
        {"digit", "12", 2, '7', false, true},
        {"backspace", "12", 2, QChar(8), false, true},
        {"copy", "12", 2, QChar(3), false, true},
        {"cut", "12", 2, QChar(24), false, true},
        {"minus with the caret at the end", "12", 2, '-', true, false},
        {"minus with the caret at the start", "12", 0, '-', true, true},
        {"second minus at the start", "-12", 0, '-', true, false},
        {"point where decimals are not allowed", "12", 2, '.', false, false},
        {"first point", "12", 2, '.', true, true},
        {"second point", "1.2", 3, '.', true, false},
        {"letter", "12", 2, 'a', true, false},
        {"blank", "12", 2, ' ', true, false},
        {"enter", "12", 2, QChar(13), true, false},
        {"tab", "12", 2, QChar(9), true, false},
        {"comma", "12", 2, ',', true, false},
        // The typed character replaces the selection.
        {"minus over the whole text with its minus", "-3.5", 0, '-', true, true, 4},
        {"minus over the selected minus alone", "-3.5", 0, '-', true, true, 1},
        {"minus in front of a minus left unselected", "1-2", 0, '-', true, false, 1},
        {"minus after a selection's start", "-12", 1, '-', true, false, 2},
        {"point over the whole text with its point", "2.5", 0, '.', true, true, 3},
        {"point while a point stays outside the selection", "1.25", 3, '.', true, false, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The state is text, caret, selection length and length limit, where 0 sets no limit. The
        // clipboard reader can stay empty because no row sends Ctrl+V.
        const TNumericKeyResult result =
            NumericKeyFilter({c.Text, c.Caret, c.Selected, 0}, c.Key, c.AllowPoint, {}, kC);
        EXPECT_EQ(result.Key, c.Accepted ? c.Key : QChar());
        // A typed key is passed on or refused; a whole new text comes back for a paste.
        EXPECT_FALSE(result.Text.has_value());
    }
}

TEST(ConfigHelpers, NumericKeysTypedUnderACommaLocale)
{
    // The regional point is ",": typed as "," or as the keypad's ".", it
    // goes in as ","; a second one is refused whichever way it is typed.
    const QLocale german(QLocale::German, QLocale::Germany);
    struct TCase {
        const char* Name;
        QString Text;
        QChar Key;
        bool AllowPoint;
        QChar Passed;
    };
    const TCase cases[] = {
        {"comma", "12", ',', true, ','},
        {"point stands for the comma", "12", '.', true, ','},
        {"second comma", "1,2", ',', true, QChar()},
        {"point after a comma", "1,2", '.', true, QChar()},
        {"comma where decimals are not allowed", "12", ',', false, QChar()},
        {"point where decimals are not allowed", "12", '.', false, QChar()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The caret is behind the last character with nothing selected, so a separator already in
        // the text counts: "1,2" refuses both "," and ".", while "12" turns "." into ",".
        const TNumericKeyResult result =
            NumericKeyFilter({c.Text, int(c.Text.size()), 0, 0}, c.Key, c.AllowPoint, {}, german);
        EXPECT_EQ(result.Key, c.Passed);
    }
}

TEST(ConfigHelpers, NumericPaste)
{
    const QString fortyFive = "123456789012345678901234567890123456789012345";
    struct TCase {
        const char* Name;
        TNumericEditState Edit;
        std::optional<QString> Clipboard;
        QString Result;
    };
    // "1999" with two characters selected from caret 1 keeps the "1" and the last "9" around the
    // pasted "5", giving "159". A limit of 3 cuts "12345" to "123". 12345678 is above the greatest
    // value allowed, so the field gets 9999999.99 in its place.
    const TCase cases[] = {
        {"too large a number is capped", {"", 0, 0, 0}, QString("12345678"), "9999999.99"},
        {"the cap itself stays", {"", 0, 0, 0}, QString("9999999.99"), "9999999.99"},
        {"letters leave the field as it was", {"12", 2, 0, 0}, QString("abc"), "12"},
        {"replaces the selection", {"1999", 1, 2, 0}, QString("5"), "159"},
        {"inserts at the caret", {"12", 1, 0, 0}, QString("5"), "152"},
        {"cut to the field's length", {"", 0, 0, 3}, QString("12345"), "123"},
        // Only the first 40 characters go in: their number is then capped.
        {"no length limit takes 40 characters", {"", 0, 0, 0}, fortyFive, "9999999.99"},
        {"cut to 40 characters before the test", {"", 0, 0, 0}, QString(40, '1') + "x", "9999999.99"},
        {"unreadable clipboard changes nothing", {"12", 2, 0, 0}, std::nullopt, "12"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto clipboard = [&c] { return c.Clipboard; };
        const TNumericKeyResult result = NumericKeyFilter(c.Edit, kCtrlV, true, clipboard, kC);
        EXPECT_TRUE(result.Key.isNull()); // the edit must not paste a second time
        // A paste that changes nothing may leave Text unset or return the old text; value_or
        // accepts both.
        EXPECT_EQ(result.Text.value_or(c.Edit.Text), c.Result);
    }
}

// The locale governs both reading and writing: "1,5" is accepted as it stands, and the cap that
// replaces 12345678 is spelt with a comma too.
TEST(ConfigHelpers, PastedNumbersReadInTheProgramsNumberFormat)
{
    EXPECT_EQ(NumericKeyFilter({"", 0, 0, 0}, kCtrlV, true, Clipboard("1,5"), kGerman).Text, QString("1,5"));
    EXPECT_EQ(NumericKeyFilter({"", 0, 0, 0}, kCtrlV, true, Clipboard("12345678"), kGerman).Text,
              QString("9999999,99"));
}

// The value is the hour times 100 plus the minute, so 2359 splits into 23 and 59. 2360 has minute
// 60 and 2400 has hour 24: both give midnight with one warning, while a valid 0 gives midnight
// without one.
TEST(ConfigHelpers, HhmmTimes)
{
    struct TCase {
        const char* Name;
        qint16 Hhmm;
        QTime Time;
        bool Warned;
    };
    const TCase cases[] = {
        {"midnight", 0, QTime(0, 0), false},
        {"last minute", 2359, QTime(23, 59), false},
        {"minute 60", 2360, QTime(0, 0), true},
        {"hour 24", 2400, QTime(0, 0), true},
        {"negative", -5, QTime(0, 0), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedPrompter prompter;
        EXPECT_EQ(TimeFromHHMM(c.Hhmm, "Start Time", prompter), c.Time);
        // This has to be an ASSERT, because Calls()[0] is read next and must exist.
        ASSERT_EQ(prompter.Calls().size(), c.Warned ? 1u : 0u);
        if (c.Warned) {
            EXPECT_EQ(prompter.Calls()[0].Type, TDialogType::Warning);
            EXPECT_TRUE(prompter.Calls()[0].Text.startsWith("Detected invalid value for Start Time.\r\n"));
        }
    }
}

// Milliseconds are cut off, not rounded: 23:59:59.999 gives 23 * 3600 + 59 * 60 + 59 = 86399,
// where rounding would give 86400, which is already the next day. A null QTime counts as midnight.
TEST(ConfigHelpers, SecondsOfTheDay)
{
    EXPECT_EQ(SecondsOfDay(QTime(23, 59, 59, 999)), 86399);
    EXPECT_EQ(SecondsOfDay(QTime(1, 2, 3)), 3723);
    EXPECT_EQ(SecondsOfDay(QTime()), 0);
}

TEST(ConfigHelpers, NumberTests)
{
    struct TCase {
        const char* Name;
        QString Text;
        QLocale Locale;
        bool Number;
        bool NonNegative;
        bool Integer;
    };
    // Blanks are ignored even between digits. Under German settings "1.500" is read as 1.5 and so
    // is no integer. 4294967296 is 2 to the power of 32: still a number, but too large for the
    // integer test.
    const TCase cases[] = {
        {"zero in blanks", " 0 ", kC, true, true, true},
        {"blank inside a number", "1 000", kC, true, true, true},
        {"fraction", "1.5", kC, true, true, false},
        {"negative", "-2", kC, true, false, true},
        {"letters", "abc", kC, false, false, false},
        {"empty", "", kC, false, false, false},
        {"decimal comma", "1,5", kGerman, true, true, false},
        // A point under German settings is the C form's decimal sign, never a group separator.
        {"point under German settings", "1.500", kGerman, true, true, false},
        {"group separator in both forms", "1.500,5", kGerman, false, false, false},
        {"beyond 32 bits", "4294967296", kC, true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsNumber(c.Text, c.Locale), c.Number);
        EXPECT_EQ(IsNonNegativeNumber(c.Text, c.Locale), c.NonNegative);
        EXPECT_EQ(IsInteger(c.Text, c.Locale), c.Integer);
    }
    EXPECT_EQ(StripSpaces(" a b\tc "), "ab\tc");
}

// The placeholder clears the whole text even when other characters precede it, so "Site <empty>"
// gives "" and not "Site ". The match is case-sensitive.
TEST(ConfigHelpers, EmptyPlaceholder)
{
    struct TCase {
        const char* Name;
        QString Text;
        QString Result;
    };
    const TCase cases[] = {
        {"placeholder", "<empty>", ""},
        {"after other characters", "Site <empty>", ""},
        {"as HTML entities", "&lt;empty&gt;", ""},
        {"other case", "<EMPTY>", "<EMPTY>"},
        {"plain text", "Site 1", "Site 1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(EmptyIfPlaceholder(c.Text), c.Result);
    }
}

TEST(ConfigHelpers, LoggerTimeAndLocalTimeUseTheOffsetAtTheConvertedDate)
{
    const QTimeZone berlin("Europe/Berlin"); // +1 h in winter, +2 h in summer
    ASSERT_TRUE(berlin.isValid());
    const QDateTime winter(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC);
    const QDateTime summer(QDate(2026, 7, 10), QTime(12, 0), Qt::UTC);
    struct TCase {
        const char* Name;
        int Mode;
        QDateTime Utc;
        QTime Local;
    };
    // Noon UTC in July tells the modes apart: mode 1 adds only the standard hour and gives 13:00,
    // mode 2 adds the daylight hour as well and gives 14:00. In January both give 13:00. An
    // unknown mode such as 7 shifts nothing.
    const TCase cases[] = {
        {"mode 0 leaves winter", 0, winter, QTime(12, 0)},
        {"mode 0 leaves summer", 0, summer, QTime(12, 0)},
        {"standard time in winter", 1, winter, QTime(13, 0)},
        {"standard time in summer", 1, summer, QTime(13, 0)},
        {"daylight mode in winter", 2, winter, QTime(13, 0)},
        {"daylight mode in summer", 2, summer, QTime(14, 0)},
        {"unknown mode", 7, summer, QTime(12, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QDateTime local = UtcToLocal(c.Utc, c.Mode, berlin);
        EXPECT_EQ(local.date(), c.Utc.date());
        EXPECT_EQ(local.time(), c.Local);
        // Neither date is near a clock change, so each local time stands for one instant and the
        // way back is exact.
        const QDateTime back = LocalToUtc(local, c.Mode, berlin);
        EXPECT_EQ(back.date(), c.Utc.date());
        EXPECT_EQ(back.time(), c.Utc.time());
    }
}

// Codes 0, 1, 3, 4 and 6 have an entry of their own; 2, 5, 7 and 8 fall back to entry 0. The two
// mappings undo each other only for those five codes.
TEST(ConfigHelpers, DateFormatCodes)
{
    const int indexOfCode[] = {0, 1, 0, 2, 3, 0, 4, 0, 0};
    for (quint16 code = 0; code < 9; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(DateFormatCodeToIndex(code), indexOfCode[code]);
    }
    const quint16 codeOfIndex[] = {0, 1, 3, 4, 6};
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(DateFormatIndexToCode(index), codeOfIndex[index]);
    }
    EXPECT_EQ(DateFormatIndexToCode(DateFormatCodeToIndex(5)), 0); // read as the first entry, written back as 0
    EXPECT_EQ(DateFormatIndexToCode(-1), 0);
}

// The upper four bits hold a group counted from 1, the lower four a position, with four positions
// to a group. So 0x23 is (2 - 1) * 4 + 3 = 7, and 0x31 is (3 - 1) * 4 + 1 = 9.
TEST(ConfigHelpers, ChannelCodes)
{
    struct TCase {
        qint16 Code;
        int Index;
    };
    const TCase cases[] = {{0x10, 0}, {0x13, 3}, {0x20, 4}, {0x23, 7}, {0x31, 9}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(UnpackChannelCode(c.Code), c.Index);
        EXPECT_EQ(PackChannelCode(c.Index), c.Code);
    }
    // With a zero upper half the sum would be negative, -4 and -1 here, so these codes read as
    // index 0. They do not survive a round trip: index 0 packs to 0x10.
    EXPECT_EQ(UnpackChannelCode(0), 0);
    EXPECT_EQ(UnpackChannelCode(3), 0);
}

TEST(ConfigHelpers, ListCaptions)
{
    // The length is given because the literal alone would end at the NUL: 4 + 1 + 4 = 9 bytes.
    // Captions must drop what follows the NUL.
    const QByteArray name("Pump\0junk", 9);
    // Captions count from 1, so index 0 reads "1:". A device is disabled by 0xFFFF, a sensor by 0,
    // and neither then shows its stored name.
    EXPECT_EQ(DeviceListCaption(0, 0xFFFF, name), "1: Disabled");
    EXPECT_EQ(DeviceListCaption(1, 5, name), "2: Pump");
    EXPECT_EQ(DeviceListCaption(2, 5, QByteArray(4, '\0')), "3: <empty>");
    EXPECT_EQ(DeviceListCaption(3, 5, QByteArray("Z\xfcrich")), QString::fromUtf8("4: Zürich"));
    EXPECT_EQ(SensorListCaption(0, 0, name), "1: Disabled");
    EXPECT_EQ(SensorListCaption(9, 65, name), "10: Pump");
    EXPECT_EQ(SensorListCaption(4, 65, QByteArray()), "5: <empty>");
}

TEST(ConfigHelpers, TreeIcons)
{
    struct TCase {
        int Data;
        int Icon;
    };
    // The tested values up to 19 pass through, 20 and 25 fall back to icon 0, and -1 stays -1.
    const TCase cases[] = {{0, 0}, {17, 17}, {18, 18}, {19, 19}, {20, 0}, {25, 0}, {-1, -1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Data);
        EXPECT_EQ(TreeIconIndex(c.Data), c.Icon);
    }
}

TEST(ConfigHelpers, FloatBits)
{
    struct TCase {
        const char* Name;
        quint32 Bits;
        QString Text;
    };
    // Trailing zeros are dropped, but one decimal stays. -0.00001 rounds to zero at four decimals
    // and must lose its sign too, giving "0.0" and not "-0.0".
    const TCase cases[] = {
        {"zero", Bits(0.0f), "0.0"},
        {"whole number", Bits(12.0f), "12.0"},
        {"fraction", Bits(0.5f), "0.5"},
        {"four decimals", Bits(1.2345f), "1.2345"},
        {"rounded to four", Bits(2.71828f), "2.7183"},
        {"negative", Bits(-3.25f), "-3.25"},
        {"tiny negative", Bits(-0.00001f), "0.0"},
        {"not a number", 0x7FC00000u, "NAN"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FormatFloatBits(c.Bits), c.Text);
    }
}

// The field covers bytes 212 to 223. The text ends at the first NUL, after 12 bytes or at the end
// of the block, whichever comes first.
TEST(ConfigHelpers, SecurityStringIsReadFromByte212OfTheCalibrationBlock)
{
    struct TCase {
        const char* Name;
        QByteArray Block;
        QString Expected;
    };
    const QByteArray filled = QByteArray(212, 'x') + QByteArray("ABCDEFGHIJKLMNOP");
    // Three letters, the NUL and eight z fill the 12 bytes; a z or y in the result would mean that
    // reading went on after the NUL.
    const QByteArray ended = QByteArray(212, 'x') + QByteArray("pin\0zzzzzzzz", 12) + QByteArray(40, 'y');
    const TCase cases[] = {
        {"field full: 12 bytes, no terminator", filled, QStringLiteral("ABCDEFGHIJKL")},
        {"ended by NUL", ended, QStringLiteral("pin")},
        {"block ends inside the field", QByteArray(212, 'x') + "AB", QStringLiteral("AB")},
        {"block too short", QByteArray(100, 'x'), QString()},
        // The euro sign and the other letters of 0x80-0x9F read as the logger
        // wrote them, not as control characters.
        {"Windows-1252 letters", QByteArray(212, 'x') + QByteArray("\x80\x8A\x9C\x96x\0", 6),
         QString::fromUtf8("\u20AC\u0160\u0153\u2013x")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SecurityStringOf(c.Block), c.Expected);
    }
}

// A period's bounds typed in PC time: around every change of every zone,
// under both PC-time options, the start's instant is the earliest one the
// shown time stands for and the end's the latest, and both show that time
// again; so a period typed over the repeated hour holds both of its passes.
TEST(LocalTime, PeriodBoundsTakeTheEarlierAndTheLaterPassOfARepeatedHour)
{
    for (const char* zoneId : kTestZones) {
        const TScopedTimeZone scoped(zoneId);
        ASSERT_TRUE(scoped.Ok());
        const QTimeZone zone = QTimeZone::systemTimeZone();
        // European summer time ended at 01:00 UTC on 27 October 2024. With this fixed entry, a
        // zone that has no change in 2024 is tested as well.
        std::vector<QDateTime> around{QDateTime(QDate(2024, 10, 27), QTime(1, 0), Qt::UTC)};
        for (const QTimeZone::OffsetData& t : zone.transitions(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC),
                                                                QDateTime(QDate(2024, 12, 31), QTime(0, 0), Qt::UTC)))
            around.push_back(t.atUtc.toUTC());
        // Option 0 applies no zone offset, so no hour can repeat under it.
        for (const int option : {1, 2}) {
            for (const QDateTime& change : around) {
                SCOPED_TRACE(std::string(zoneId) + ", TimeOption " + std::to_string(option) + ", "
                             + change.toString(Qt::ISODate).toStdString());
                // Thirty-one instants, ten minutes apart, reach well beyond a repeated hour on
                // both sides of the change.
                for (int minutes = -150; minutes <= 150; minutes += 10) {
                    const QDateTime instant = change.addSecs(minutes * 60);
                    const QDateTime shown = UtcToLocal(instant, option, zone);
                    // The last argument picks the bound: false for the start, true for the end. In
                    // Berlin under option 2, 02:30 on 27 October is shown at 00:30 UTC and again
                    // at 01:30 UTC, so these are the start and the end.
                    const QDateTime start = LocalToUtcBound(shown, option, zone, false);
                    const QDateTime end = LocalToUtcBound(shown, option, zone, true);
                    EXPECT_LE(start, instant) << minutes;
                    EXPECT_GE(end, instant) << minutes;
                    EXPECT_EQ(UtcToLocal(start, option, zone), shown) << minutes;
                    EXPECT_EQ(UtcToLocal(end, option, zone), shown) << minutes;
                    // Only the repeated hour stands for two instants.
                    const bool repeated = UtcToLocal(instant.addSecs(3600), option, zone) == shown
                                          || UtcToLocal(instant.addSecs(-3600), option, zone) == shown
                                          || UtcToLocal(instant.addSecs(1800), option, zone) == shown
                                          || UtcToLocal(instant.addSecs(-1800), option, zone) == shown;
                    // Clocks go back by an hour or, in some zones, by half an hour, so both
                    // distances are tried in both directions. If none shows the same time, it
                    // stands for a single instant and the bounds must meet.
                    if (!repeated)
                        EXPECT_EQ(start, end) << minutes;
                }
            }
        }
    }
}

} // namespace config_helpers_test
