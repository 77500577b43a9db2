// ctest-label: regional
#include "CalibrationFields.h"

#include <gtest/gtest.h>

namespace calibration_fields_test {

namespace {
// Entries that all collect without an error, so a test can spoil one and know that it caused the
// result. The counts are filled with "0" because an empty count is refused.
TCalibrationEntries Valid()
{
    TCalibrationEntries e;
    e.Model = QStringLiteral("K9FX");
    e.SerialNo = QStringLiteral("K9F-0001");
    e.PCBRev = QStringLiteral("1.2");
    e.PCBManufacture = QDate(2026, 4, 7);
    e.Firmware = QStringLiteral("1.6.5");
    e.Memory = QStringLiteral("512 KB");
    e.Security = QStringLiteral("abc");
    e.BattCal = QStringLiteral("0");
    e.SupplyCal = QStringLiteral("0");
    e.ChargeCal = QStringLiteral("0");
    e.TempCal = QStringLiteral("0");
    e.TempZeroRef = QStringLiteral("776");
    for (int i = 0; i < 4; ++i)
        e.AIZero[i] = e.AISpan[i] = e.AIZeroHigh[i] = e.AISpanHigh[i] = QStringLiteral("0");
    for (int i = 0; i < 8; ++i)
        e.AOZero[i] = e.AOSpan[i] = QStringLiteral("0");
    return e;
}

qint16 I16At(const QByteArray& b, int offset)
{
    // Each byte goes through quint8 first, because a negative char would be sign-extended and
    // overwrite the high byte. Bytes F4 FF give 0xFFF4, which is -12.
    return qint16(quint8(b[offset]) | (quint8(b[offset + 1]) << 8));
}

TEST(CalibrationFields, DecimalEntriesAreScaledAndTruncated)
{
    struct TCase {
        const char* Name;
        QString TCalibrationEntries::*Entry;
        const char* Text;
        const char* Locale;
        int Offset;
        int Expected;
    };
    // Battery and supply are stored in hundredths and temperature in tenths. The fraction left
    // after scaling is dropped toward zero: 0.129 V becomes 12.9 and then 12, and -0.129 V becomes
    // -12, where rounding would give 13 and -13. The decimal sign follows the locale passed in.
    const TCase cases[] = {
        {"battery 0.129 V", &TCalibrationEntries::BattCal, "0.129", "C", 52, 12},
        {"battery -0.129 V", &TCalibrationEntries::BattCal, "-0.129", "C", 52, -12},
        {"battery in a comma locale", &TCalibrationEntries::BattCal, "0,129", "de_DE", 52, 12},
        {"supply 1.5 V", &TCalibrationEntries::SupplyCal, "1.5", "C", 200, 150},
        {"temperature 1.5", &TCalibrationEntries::TempCal, "1.5", "C", 56, 15},
        {"charge", &TCalibrationEntries::ChargeCal, "-7", "C", 204, -7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCalibrationEntries e = Valid();
        e.*c.Entry = QString::fromLatin1(c.Text);
        const TCollectedBlock r = FieldsToCalibrationTable(e, TCalibrationBlock(), 5, 12, QLocale(QString::fromLatin1(c.Locale)));
        ASSERT_TRUE(r.Block) << r.Error.toStdString();
        EXPECT_EQ(I16At(r.Block->Bytes(), c.Offset), c.Expected);
    }
    // The unchanged entries cover the remaining conversions: "776" is stored as 776000
    // thousandths, "512 KB" as 512, and the address argument 5 lands at byte 46.
    const TCollectedBlock r = FieldsToCalibrationTable(Valid(), TCalibrationBlock(), 5, 12, QLocale::c());
    ASSERT_TRUE(r.Block);
    EXPECT_EQ(r.Block->Bytes().mid(194, 4), QByteArray("\x40\xD7\x0B\x00", 4));
    EXPECT_EQ(I16At(r.Block->Bytes(), 48), 512);
    EXPECT_EQ(I16At(r.Block->Bytes(), 46), 5);
}

// An offset, zero reference or memory size that can't be read stops the build, and the reason
// comes back in Error with the entry quoted. Refused input and output counts are reported through
// Messages instead.
TEST(CalibrationFields, UnreadableNumbersBuildNothing)
{
    struct TCase {
        const char* Name;
        QString TCalibrationEntries::*Entry;
        const char* Text;
    };
    // "400" is a readable number, but 400 * 100 = 40000 is above 32767, the most a signed 16-bit
    // field holds.
    const TCase cases[] = {
        {"battery letters", &TCalibrationEntries::BattCal, "abc"},
        {"temperature empty", &TCalibrationEntries::TempCal, ""},
        {"battery beyond 16 bits", &TCalibrationEntries::BattCal, "400"},
        {"zero reference letters", &TCalibrationEntries::TempZeroRef, "x"},
        {"memory caption", &TCalibrationEntries::Memory, "lots KB"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCalibrationEntries e = Valid();
        e.*c.Entry = QString::fromLatin1(c.Text);
        const TCollectedBlock r = FieldsToCalibrationTable(e, TCalibrationBlock(), 5, 12, QLocale::c());
        EXPECT_FALSE(r.Block);
        EXPECT_TRUE(r.Error.contains(QString::fromLatin1(c.Text))) << r.Error.toStdString();
    }
}

TEST(CalibrationFields, RefusedCountsAreAllNamedAndNothingIsBuilt)
{
    TCalibrationEntries e = Valid();
    // Only the third zero is bad; the good values around it must not produce messages. Counts must
    // be whole numbers from 0 to 65535, so "1.5", "-1" and "70000" are refused further down.
    e.AIZero = {QStringLiteral("11"), QStringLiteral("12"), QString(), QStringLiteral("14")};
    e.AISpan[0] = QStringLiteral("4000");
    e.AISpanHigh[0] = QStringLiteral("1.5");
    e.AOZero[2] = QStringLiteral("70000");
    e.AOZero[0] = QStringLiteral("-1");
    const TCollectedBlock r = FieldsToCalibrationTable(e, TCalibrationBlock(), 5, 12, QLocale::c());
    EXPECT_FALSE(r.Block) << "a refused entry is never sent as 0";
    // All four refusals are reported at once, in channel order with inputs before outputs. AOUT 1
    // therefore comes before AOUT 3 although the test sets it later. The arrays count from 0 and
    // the messages from 1, so AOZero[2] is AOUT 3.
    ASSERT_EQ(r.Messages.size(), 4);
    EXPECT_EQ(r.Messages[0], QStringLiteral("Invalid entry in span for AIN 1High.\n\n'1.5' is not a valid integer value"));
    EXPECT_EQ(r.Messages[1], QStringLiteral("Invalid entry in zero for AIN 3.\n\n'' is not a valid integer value"));
    EXPECT_EQ(r.Messages[2], QStringLiteral("Invalid entry in zero for AOUT 1.\n\n'-1' is outside 0 to 65535"));
    EXPECT_EQ(r.Messages[3], QStringLiteral("Invalid entry in zero for AOUT 3.\n\n'70000' is outside 0 to 65535"));
}

TEST(CalibrationFields, OutputDefaultsAndWhatIsCarriedFromTheOpenedBlock)
{
    // The opened block supplies the bytes that have no entry on the screen. Distinct non-zero
    // values show which of them reach the new block and which are dropped.
    QByteArray opened(256, '\0');
    opened[193] = char(0x0C); // 8 MB parts and bit 2
    opened[192] = char(8);    // Ethernet module
    opened[210] = char(0x97);
    opened.replace(206, 4, QByteArray("\x01\x02\x03\x04", 4));
    opened[50] = char(0x33); // a reading: not carried
    struct TCase {
        const char* Name;
        int Type;
        quint16 Pair2Zero, Pair1Span, Pair2Span;
        bool Defaults = true; // false: the block the screen shows, as QC compares it
    };
    // The entries hold "0" for every output. With Defaults on, type 12 gets 742, 3800 and 3730 in
    // place of those zeros, while type 17 keeps them. With Defaults off the zeros stay, so the
    // result can be compared with what the screen shows.
    const TCase cases[] = {{"K9 FX", 12, 742, 3800, 3730},
                           {"K8", 17, 0, 0, 0},
                           {"K9 FX as shown", 12, 0, 0, 0, false},
                           {"Tamrix K9 FX as shown", 13, 0, 0, 0, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCollectedBlock r = FieldsToCalibrationTable(Valid(), TCalibrationBlock(opened), 5, c.Type, QLocale::c(),
                                                           QDate::currentDate(), c.Defaults);
        ASSERT_TRUE(r.Block);
        const QByteArray& b = r.Block->Bytes();
        EXPECT_EQ(r.Block->PairZero(TCalPairSet::Output, 1), 0);
        EXPECT_EQ(r.Block->PairZero(TCalPairSet::Output, 2), c.Pair2Zero);
        EXPECT_EQ(r.Block->PairSpan(TCalPairSet::Output, 1), c.Pair1Span);
        EXPECT_EQ(r.Block->PairSpan(TCalPairSet::Output, 2), c.Pair2Span);
        // A send clears bit 2 and carries the rest; the block the screen
        // shows holds the flags as the logger does.
        EXPECT_EQ(quint8(b[193]), c.Defaults ? 0x08 : 0x0C);
        EXPECT_EQ(quint8(b[192]), 8) << "the comms module carried";
        EXPECT_EQ(quint8(b[210]), 0x97);
        EXPECT_EQ(b.mid(206, 4), QByteArray("\x01\x02\x03\x04", 4));
        // The opened block held 0x33 here, so a zero proves that the reading was left behind.
        EXPECT_EQ(b[50], '\0');
    }
}

// Shows a block as text, collects the text again and expects the same 256 bytes. A German locale
// is used both ways, so the decimal comma has to survive the round trip.
TEST(CalibrationFields, ShownEntriesCollectToTheSameFields)
{
    TCalibrationBlock block;
    block.SetText(CalField::Model, QStringLiteral("K9FX"));
    block.SetText(CalField::SerialNo, QStringLiteral("K9F-0001"));
    block.SetNumber(CalField::MemoryKB, 256);
    block.SetNumber(CalField::BattCal, -12);
    block.SetNumber(CalField::TempCal, 15);
    block.SetNumber(CalField::TempZeroRef, 940125);
    block.SetNumber(CalField::ManufactureDate, PackPcbDate(QDate(2024, 8, 9)));
    block.SetPair(TCalPairSet::InputLow, 2, 300, 3900);
    // The output pairs hold the very values that type 12 fills in by default. Zeros here would
    // come back as those defaults and fail the byte comparison.
    block.SetPair(TCalPairSet::Output, 2, 742, 3730);
    block.SetPair(TCalPairSet::Output, 1, 0, 3800);
    const QLocale german(QStringLiteral("de_DE"));
    // The fixed date keeps the decade stable: the stored digit 4 reads as 2024 when today is in
    // 2026.
    const TCalibrationEntries e = CalibrationTableToFields(block, german, QDate(2026, 1, 1));
    EXPECT_EQ(e.Memory, QStringLiteral("256 KB"));
    EXPECT_EQ(e.BattCal, QStringLiteral("-0,12"));
    EXPECT_EQ(e.TempCal, QStringLiteral("1,5"));
    EXPECT_EQ(e.TempZeroRef, QStringLiteral("940,125"));
    EXPECT_EQ(e.PCBManufacture, QDate(2024, 8, 9));
    // Address 0 is passed because the block's own address was never set; another number would
    // change byte 46.
    const TCollectedBlock r = FieldsToCalibrationTable(e, block, 0, 12, german);
    ASSERT_TRUE(r.Block) << r.Error.toStdString();
    EXPECT_TRUE(r.Messages.isEmpty());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(quint8(r.Block->Bytes()[i]), quint8(block.Bytes()[i])) << "byte " << i;
}
// Tries each stored value in a range, because scaling decimal text and then dropping the fraction
// can lose a unit. In double arithmetic 0.29 * 100 is slightly below 29 and would truncate to 28,
// so a logger's offset could drift each time it was shown and sent.
TEST(CalibrationFields, ShowingAndCollectingNeverMovesAnOffset)
{
    struct TCase {
        const char* Name;
        const TCalFieldDef& Field;
        int From, To;
    };
    // The ranges are in stored units: -3000 to 3000 hundredths is -30.00 to 30.00, and 775000 to
    // 777000 thousandths surrounds the usual 776.
    const TCase cases[] = {
        {"battery hundredths", CalField::BattCal, -3000, 3000},
        {"supply hundredths", CalField::SupplyCal, -3000, 3000},
        {"temperature tenths", CalField::TempCal, -3000, 3000},
        {"zero reference thousandths", CalField::TempZeroRef, 775000, 777000},
    };
    for (const char* locale : {"C", "de_DE"}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.Name);
            for (int v = c.From; v <= c.To; ++v) {
                TCalibrationBlock block;
                block.SetNumber(c.Field, v);
                const QLocale l{QString::fromLatin1(locale)};
                const TCollectedBlock r =
                    FieldsToCalibrationTable(CalibrationTableToFields(block, l, QDate(2026, 1, 1)), block, 0, 12, l);
                // Assertions end the test at the first value that moves, and printing v identifies
                // it without thousands of further failures.
                ASSERT_TRUE(r.Block) << v;
                ASSERT_EQ(r.Block->Number(c.Field), v);
            }
        }
    }
}
} // namespace

} // namespace calibration_fields_test
