/*
 * Checks the scrambled text of a serial number in both directions. Each byte is XORed with a key
 * that starts at 0x5A and rises by one per position, then written as two hex digits.
 * UnscrambleGTCalibration keeps what it decoded before a stop, while SerialOfGTCalibration rejects
 * a damaged text as a whole.
 */
#include "GTCalibrationFile.h"

#include <gtest/gtest.h>

namespace gt_calibration_file_test {

namespace {

TEST(GTCalibrationFile, UnscramblesWhatTheModuleKeeps)
{
    struct TCase {
        const char* Name;
        QByteArray Text;
        QByteArray Serial;
    };
    // In the zero byte case the third pair, 5C, equals the key of its position and decodes to 0,
    // so the valid 6D after it is dropped.
    const TCase cases[] = {
        // "GT1" : 'G'^0x5A, 'T'^0x5B, '1'^0x5C written as hex by hand.
        {"hand-made", "1D0F6D", "GT1"},
        {"lower case and line ends", "1d0f\r\n6d\r\n", "GT1"},
        {"stops at a byte that is no hex pair", "1D0FZZ6D", "GT"},
        {"stops at a zero byte", "1D0F5C6D", "GT"},
        {"odd digit left over", "1D0F6", "GT"},
        {"empty answer", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(UnscrambleGTCalibration(c.Text), c.Serial);
    }
}

// Whether a module's answer tells the number at all: only a text of
// hexadecimal pairs that gives one does.
TEST(GTCalibrationFile, OnlyAWholeFileTellsTheNumber)
{
    struct TCase {
        const char* Name;
        QByteArray Text;
        // Empty when the answer tells no number: 1D0F6 still unscrambles to GT above, but gives
        // nothing here.
        std::optional<QByteArray> Serial;
    };
    const TCase cases[] = {
        {"hand-made", "1D0F6D", QByteArray("GT1")},
        {"lower case and line ends", "1d0f\r\n6d\r\n", QByteArray("GT1")},
        {"zero bytes after the number", "1D0F5C5D", QByteArray("GT")},
        {"a stray result line", "OK", std::nullopt},
        {"a result line before the file", "OK\r\n\r\n1D0F6D", std::nullopt},
        {"cut within a pair", "1D0F6", std::nullopt},
        {"empty", "", std::nullopt},
        {"only a zero byte", "5A", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SerialOfGTCalibration(c.Text), c.Serial);
    }
}

TEST(GTCalibrationFile, ScrambleAndUnscrambleAgreeOnEverySerial)
{
    for (const QByteArray& serial : {QByteArray("BGT-000001"), QByteArray("A"), QByteArray("0123456789ABCDEF")}) {
        SCOPED_TRACE(serial.toStdString());
        const QByteArray text = ScrambleGTCalibration(serial);
        // Holds even for the one-letter serial: "A" is 0x41, and 0x41 ^ 0x5A gives the text 1B.
        EXPECT_FALSE(text.contains(serial));
        EXPECT_EQ(UnscrambleGTCalibration(text), serial);
    }
}

} // namespace

} // namespace gt_calibration_file_test
