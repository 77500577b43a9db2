/*
 * Pins the byte layout of the 256-byte calibration block and the packed date it stores. The tests
 * write through the field setters and compare raw bytes, so an offset, width or byte order that
 * changes is caught even when setter and getter still agree with each other. They also cover text
 * that is too long or shorter than before, blocks full of 0xFF, stored data of the wrong length,
 * and dates whose decade must be inferred.
 */
#include "CalibrationBlock.h"

#include <gtest/gtest.h>

namespace calibration_block_test {

namespace {
QByteArray Bytes(const TCalibrationBlock& b, int offset, int length)
{
    return b.Bytes().mid(offset, length);
}

TEST(CalibrationBlock, FieldsLandAtTheirOffsetsLittleEndian)
{
    struct TCase {
        const char* Name;
        void (*Set)(TCalibrationBlock&);
        int Offset;
        QByteArray Expected;
    };
    // Numbers are stored low byte first: 776000 is 0x000BD740, so the bytes are 40 D7 0B 00.
    // Channels count from 1 and take four bytes each, so output pair 8 sits at 160 + 7 * 4 = 188.
    // The explicit lengths keep the NUL bytes that a plain C string would lose.
    const TCase cases[] = {
        {"TempZeroRef 776 mV", [](TCalibrationBlock& b) { b.SetNumber(CalField::TempZeroRef, 776000); }, 194,
         QByteArray("\x40\xD7\x0B\x00", 4)},
        {"CommsAddr negative", [](TCalibrationBlock& b) { b.SetNumber(CalField::CommsAddr, -2); }, 46,
         QByteArray("\xFE\xFF", 2)},
        {"SoftwareVer 151", [](TCalibrationBlock& b) { b.SetNumber(CalField::SoftwareVer, 151); }, 210,
         QByteArray("\x97\x00", 2)},
        {"ConfigFlags", [](TCalibrationBlock& b) { b.SetNumber(CalField::ConfigFlags, 0x08); }, 193,
         QByteArray("\x08", 1)},
        {"CommsModule", [](TCalibrationBlock& b) { b.SetNumber(CalField::CommsModule, 8); }, 192,
         QByteArray("\x08", 1)},
        {"PCB date", [](TCalibrationBlock& b) { b.SetNumber(CalField::ManufactureDate, 25031); }, 20,
         QByteArray("\xC7\x61", 2)},
        {"input 1 low pair", [](TCalibrationBlock& b) { b.SetPair(TCalPairSet::InputLow, 1, 0x0102, 0x0304); }, 128,
         QByteArray("\x02\x01\x04\x03", 4)},
        {"input 4 high pair", [](TCalibrationBlock& b) { b.SetPair(TCalPairSet::InputHigh, 4, 0x1122, 0x3344); },
         156, QByteArray("\x22\x11\x44\x33", 4)},
        {"output pair 8", [](TCalibrationBlock& b) { b.SetPair(TCalPairSet::Output, 8, 742, 3800); }, 188,
         QByteArray("\xE6\x02\xD8\x0E", 4)},
        {"model text", [](TCalibrationBlock& b) { b.SetText(CalField::Model, QStringLiteral("K9FX")); }, 0,
         QByteArray("K9FX\0\0", 6)},
        {"IMSI text", [](TCalibrationBlock& b) { b.SetText(CalField::IMSI, QStringLiteral("2341")); }, 240,
         QByteArray("2341\0", 5)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCalibrationBlock block;
        c.Set(block);
        // All 256 bytes are compared, so a setter that also touches a neighbouring field fails
        // here.
        QByteArray want(256, '\0');
        want.replace(c.Offset, c.Expected.size(), c.Expected);
        EXPECT_EQ(block.Bytes(), want) << "the field alone, at its offset";
    }
}

TEST(CalibrationBlock, TextsFillTheirFieldsWithoutSpillingOver)
{
    TCalibrationBlock block;
    block.SetText(CalField::FirmwareVer, QStringLiteral("1.6.5"));
    // Sixteen letters fill bytes 22 to 37 with no room for a NUL, so reading must stop at the
    // field's width. Firmware starts at byte 38.
    block.SetText(CalField::SerialNo, QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(Bytes(block, 22, 16), QByteArray("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(block.Text(CalField::SerialNo), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(block.Text(CalField::FirmwareVer), QStringLiteral("1.6.5"));

    // The 17th letter is cut off; written, it would replace the first byte of the firmware text.
    block.SetText(CalField::SerialNo, QStringLiteral("ABCDEFGHIJKLMNOPQ"));
    EXPECT_EQ(block.Text(CalField::SerialNo), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(block.Text(CalField::FirmwareVer), QStringLiteral("1.6.5"));

    block.SetText(CalField::SecurityString, QStringLiteral("abcdefghij"));
    EXPECT_EQ(Bytes(block, 212, 12), QByteArray("abcdefghij\0\0", 12));
    // A shorter text must clear the rest of the field, or letters of the earlier one would remain
    // after it.
    block.SetText(CalField::SecurityString, QStringLiteral("ab"));
    EXPECT_EQ(Bytes(block, 212, 12), QByteArray("ab\0\0\0\0\0\0\0\0\0\0", 12));
}

TEST(CalibrationBlock, UnsetIdentityIsRepairedAndShortStoredValuesRefused)
{
    // A block of 0xFF bytes stands for one never written. Repair zeroes the serial number and sets
    // the PCB revision to "1.0", but leaves the firmware bytes at 38 to 45 alone.
    QByteArray raw(256, '\xFF');
    TCalibrationBlock block(raw);
    EXPECT_TRUE(block.IsUnset(CalField::SerialNo));
    block.RepairUnsetIdentity();
    EXPECT_EQ(Bytes(block, 22, 16), QByteArray(16, '\0'));
    EXPECT_EQ(Bytes(block, 16, 4), QByteArray("1.0\0", 4));
    EXPECT_EQ(Bytes(block, 38, 8), QByteArray(8, '\xFF')) << "other fields stay";

    // One byte too few is refused, while a longer value is accepted and cut to 256 bytes.
    EXPECT_FALSE(TCalibrationBlock::FromStored(QByteArray(255, '\0')));
    EXPECT_FALSE(TCalibrationBlock::FromStored(QByteArray()));
    const auto longer = TCalibrationBlock::FromStored(QByteArray(300, 'x'));
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->Bytes().size(), 256);
}

TEST(CalibrationBlock, PackedPcbDates)
{
    // Packed as day * 1000 + month * 10 + last digit of the year: 31 * 1000 + 12 * 10 + 9 = 31129.
    // That is the largest result, and it still fits a signed 16-bit field.
    EXPECT_EQ(PackPcbDate(QDate(2029, 12, 31)), 31129);
    EXPECT_EQ(PackPcbDate(QDate(2021, 3, 25)), 25031);
    struct TCase {
        const char* Name;
        int Packed;
        QDate Today;
        QDate Expected; // invalid: no date
    };
    // Only the year's last digit is stored, so the decade comes from Today: the latest year with
    // that digit that is not after this year. In 2026 a 9 means 2019, and in 2030 a 1 means 2021.
    // Impossible days and months give no date.
    const TCase cases[] = {
        {"same decade", 25031, QDate(2026, 12, 12), QDate(2021, 3, 25)},
        {"digit above this year's is last decade's", 25039, QDate(2026, 12, 12), QDate(2019, 3, 25)},
        {"new decade", 25031, QDate(2031, 1, 1), QDate(2031, 3, 25)},
        {"new decade, digit not reached", 25031, QDate(2030, 6, 1), QDate(2021, 3, 25)},
        {"largest value", 31129, QDate(2030, 1, 1), QDate(2029, 12, 31)},
        {"day 0", 0, QDate(2026, 1, 1), QDate()},
        {"unset 0xFFFF", -1, QDate(2026, 1, 1), QDate()},
        {"month 13", 1131, QDate(2026, 1, 1), QDate()},
        {"31 February", 31021, QDate(2026, 1, 1), QDate()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cast gives the signed value the field holds, where 0xFFFF reads as -1.
        const auto d = DecodePackedDate(static_cast<qint16>(c.Packed), c.Today);
        if (!c.Expected.isValid()) {
            EXPECT_FALSE(d);
            continue;
        }
        ASSERT_TRUE(d);
        EXPECT_EQ(*d, c.Expected);
    }
}
} // namespace

} // namespace calibration_block_test
