// ctest-label: regional
#include "CalibrationCompare.h"
#include "DbFixture.h"

#include <gtest/gtest.h>

namespace calibration_compare_test {

namespace {
// Stops before the closing bracket, which each expected suffix supplies.
const QString kHead = QStringLiteral("Calibrations do not match (Datalogger vs Screen");

// The common starting block. Both sides of a comparison are built from it, so only the bytes a
// test changes can differ. Each input and output pair gets its own numbers, such as 101 and 4001
// for input 1 low.
TCalibrationBlock Sample()
{
    TCalibrationBlock b;
    b.SetText(CalField::Model, QStringLiteral("K9FX"));
    b.SetText(CalField::SerialNo, QStringLiteral("K9F-0001"));
    b.SetText(CalField::PCBRev, QStringLiteral("1.2"));
    b.SetNumber(CalField::ManufactureDate, 25031);
    for (int n = 1; n <= 4; ++n) {
        b.SetPair(TCalPairSet::InputLow, n, 100 + n, 4000 + n);
        b.SetPair(TCalPairSet::InputHigh, n, 200 + n, 4100 + n);
    }
    for (int n = 1; n <= 8; ++n)
        b.SetPair(TCalPairSet::Output, n, 700 + n, 3700 + n);
    return b;
}

// Flips one byte of the block at an offset the comparison table gives.
TCalibrationBlock Flipped(int offset)
{
    QByteArray raw = Sample().Bytes();
    // Flipping the lowest bit changes the byte whatever it held, so the two blocks are sure to
    // differ at this offset.
    raw[offset] = char(raw[offset] ^ 0x01);
    return TCalibrationBlock(raw);
}

// Changes one byte at a time and checks which field the comparison names for a given logger type,
// or that it names none. The same offset can matter for one type and not for another: byte 52 is a
// battery mismatch on type 12 but is ignored on types 14 and 17.
TEST(CalibrationCompare, TheFirstDifferingFieldIsNamed)
{
    struct TCase {
        const char* Name;
        int Offset;
        int Type;
        const char* Suffix; // null: the blocks agree
    };
    // Several rows hit the last byte of a field, such as 211, 49 and 223, to show that its full
    // width is compared. Pair offsets are base + 4 * (channel - 1), plus 2 for the span, with
    // bases 128 for low inputs, 144 for high inputs and 160 for outputs. Input 4 low span is thus
    // 128 + 12 + 2 = 142. Output pair 1 is labelled AO1 (V) and pair 2 AO1 (mA).
    const TCase cases[] = {
        {"config flags", 193, 12, "). ConfigFlags do not match"},
        {"software version", 211, 12, "). Software Versions do not match"},
        {"comms address", 46, 12, "). Comms Addresses do not match"},
        {"model", 3, 12, "). Models do not match"},
        {"PCB revision", 19, 12, "). PCB Revisions do not match"},
        {"PCB date", 20, 12, "). PCB Manufacture Dates do not match"},
        {"PCB date on a K8", 20, 17, nullptr},
        {"serial number byte after its NUL", 37, 12, "). Serial Numbers do not match"},
        {"firmware", 38, 12, "). Firmware Versions do not match"},
        {"memory", 49, 12, "). RAM sizes do not match"},
        {"security string", 223, 12, "). Security Strings do not match"},
        {"battery", 52, 12, "). Battery Calibrations do not match"},
        {"supply", 201, 12, "). Supply Calibrations do not match"},
        {"temperature", 57, 12, "). Temperature Calibrations do not match"},
        // The offsets and string a model's window does not show are no part
        // of its calibration: the charge row no model shows, the battery row
        // the Brellow models lack, the K8's Standard and Security pages.
        {"charge (shown on no model)", 204, 12, nullptr},
        {"battery on a Brellow FX", 52, 14, nullptr},
        {"battery on a Brellow", 53, 11, nullptr},
        {"security string on a Brellow FX", 212, 14, "). Security Strings do not match"},
        {"supply on a Brellow FX", 200, 14, "). Supply Calibrations do not match"},
        {"security string on a K8", 212, 17, nullptr},
        {"battery on a K8", 52, 17, nullptr},
        {"supply on a Pindrel", 200, 18, nullptr},
        {"temperature on a K8", 56, 17, nullptr},
        {"model on a K8", 3, 17, "). Models do not match"},
        // The pairs a model's calibration window shows, named as it labels
        // them; a pair it does not show is no part of its calibration.
        {"input 1 low zero", 128, 12, "). AIN 1 Low Zero Values do not match"},
        {"input 4 low span", 142, 12, "). AIN 4 Low Span Values do not match"},
        {"input 4 low span on a Brellow FX (AIN 1 only)", 142, 14, nullptr},
        {"input 2 low zero on a Brellow (AIN 1 only)", 132, 11, nullptr},
        {"input 1 high span on a Brellow FX", 146, 14, "). AIN 1 High Span Values do not match"},
        {"input 1 high zero on a Brellow FX", 144, 14, "). AIN 1 High Zero Values do not match"},
        {"input 1 high span without the high column", 146, 12, nullptr},
        {"input 4 high zero", 156, 14, nullptr},
        {"output pair 1 zero", 160, 13, "). AO1 (V) Zero Values do not match"},
        {"output pair 1 span", 162, 9, "). AO1 (V) Span Values do not match"},
        {"output pair 2 span", 166, 10, "). AO1 (mA) Span Values do not match"},
        {"output pair 1 span on a Brellow FX (no outputs)", 162, 14, nullptr},
        {"output pair 2 zero on a Brellow (no outputs)", 164, 11, nullptr},
        {"output pair 1 zero on a model without outputs", 160, 12, nullptr},
        {"output pair 3 zero (AO2 is shown nowhere)", 168, 13, nullptr},
        {"output pair 8 span", 190, 13, nullptr},
        {"inputs on a Pindrel", 130, 18, nullptr},
        {"outputs on a K8", 162, 17, nullptr},
        {"reading", 50, 12, nullptr},
        {"raw input", 97, 12, nullptr},
        {"zero reference", 195, 12, nullptr},
        {"comms module", 192, 12, nullptr},
        {"IMEI", 230, 12, nullptr},
        {"IMSI", 250, 12, nullptr},
        {"reserved", 60, 12, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The two names appear in the message in the order of the two blocks.
        const auto m = FirstCalibrationMismatch(Sample(), Flipped(c.Offset), QStringLiteral("Datalogger"),
                                                QStringLiteral("Screen"), c.Type);
        // No suffix means that the changed byte must go unnoticed for this type.
        if (!c.Suffix) {
            EXPECT_FALSE(m) << m.value_or(QString()).toStdString();
            continue;
        }
        // Asserted because the next line dereferences the result.
        ASSERT_TRUE(m);
        EXPECT_EQ(*m, kHead + QLatin1String(c.Suffix));
    }
}

// A serial number is the same in any letter case, as the database finds its
// record; another number, or one letter more, is not.
TEST(CalibrationCompare, ASerialNumberInOtherLettersCaseIsTheSameNumber)
{
    const struct {
        const char* Other;
        bool Same;
    } cases[] = {{"k8w-0042", true}, {"K8W-0042", true}, {"K8W-0043", false}, {"K8W-00421", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Other);
        TCalibrationBlock held = Sample();
        ASSERT_TRUE(held.SetText(CalField::SerialNo, QStringLiteral("K8W-0042")));
        TCalibrationBlock other = held;
        // Checked because a refused text would leave the copied serial number in place, and the
        // rows that expect a match would then pass without testing anything.
        ASSERT_TRUE(other.SetText(CalField::SerialNo, QString::fromLatin1(c.Other)));
        // Type 17 leaves out several fields that type 12 compares, but the serial number counts
        // for both.
        for (const int type : {12, 17}) {
            const auto m = FirstCalibrationMismatch(held, other, QStringLiteral("Datalogger"), QStringLiteral("Database"),
                                                    type);
            // In the mismatch branch, value_or turns a missing message into an empty string, so
            // the test fails with a readable difference instead of dereferencing an empty
            // optional.
            if (c.Same)
                EXPECT_FALSE(m) << m.value_or(QString()).toStdString();
            else
                EXPECT_EQ(m.value_or(QString()),
                          QStringLiteral("Calibrations do not match (Datalogger vs Database). Serial Numbers do not match"));
        }
    }
}

TEST(CalibrationCompare, OrderDecidesWhichOfSeveralDifferencesIsNamed)
{
    // Two fields differ here, and only the first in comparison order may be named: the model, not
    // the serial number.
    QByteArray raw = Sample().Bytes();
    raw[0] = 'X';  // model
    raw[22] = 'X'; // serial number
    EXPECT_EQ(FirstCalibrationMismatch(Sample(), TCalibrationBlock(raw), QStringLiteral("A"), QStringLiteral("B"), 14),
              QStringLiteral("Calibrations do not match (A vs B). Models do not match"));

    // Place by place: AIN 2's low zero comes after AO1 (V)'s span.
    raw = Sample().Bytes();
    // Byte 132 comes before byte 162 in the block, yet the output is the one named. The order of
    // comparison is therefore not the order of the offsets, and sorting the checks by offset would
    // change the message.
    raw[128 + 4] ^= 1; // AIN 2 low zero
    raw[162] ^= 1;     // AO1 (V) span
    EXPECT_EQ(FirstCalibrationMismatch(Sample(), TCalibrationBlock(raw), QStringLiteral("Datalogger"),
                                       QStringLiteral("Screen"), 13),
              kHead + QStringLiteral("). AO1 (V) Span Values do not match"));
}

// Adds nothing to the database fixture, but TEST_P needs a class with the suite's name.
class CalibrationDatabaseCheck : public TDbFixture {};
VANTELO_BOTH_ENGINES(CalibrationDatabaseCheck);

// Walks one serial number through the states its database record can be in. Each save changes what
// the next check reads, so the steps depend on their order; the first check in particular must run
// before anything is saved.
TEST_P(CalibrationDatabaseCheck, StoredBlockAgainstTheDevice)
{
    using O = TDatabaseCheck::TOutcome;
    const QDateTime now(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC);
    const QString serial = QStringLiteral("K9F-0001");
    const TCalibrationBlock device = Sample();

    // A logger with no record gets its own outcome and message, distinct from a mismatch.
    const TDatabaseCheck none = CheckCalibrationAgainstDatabase(*Db, serial, device, 12);
    EXPECT_EQ(none.Outcome, O::NoRecord);
    EXPECT_EQ(none.Message, QStringLiteral("There is no existing calibration data in the database for this logger."));

    // Saving the device's own bytes must give a match, which is the baseline for the altered
    // records below.
    ASSERT_TRUE(Db->SaveLoggerDetails(serial, 12, device.Bytes(), now).Ok());
    EXPECT_EQ(CheckCalibrationAgainstDatabase(*Db, serial, device, 12).Outcome, O::Match);

    // A stored serial number never written compares as zeros; a stored PCB
    // revision never written as "1.0".
    QByteArray unset = device.Bytes();
    // Bytes 22 to 37 are the serial number. The stored 0xFF bytes are read as zeros, which still
    // differ from the device's "K9F-0001", so the result is a mismatch and not a missing record.
    unset.replace(22, 16, QByteArray(16, '\xFF'));
    ASSERT_TRUE(Db->SaveLoggerDetails(serial, 12, unset, now).Ok());
    const TDatabaseCheck serialCheck = CheckCalibrationAgainstDatabase(*Db, serial, device, 12);
    EXPECT_EQ(serialCheck.Outcome, O::Mismatch);
    EXPECT_EQ(serialCheck.Message,
              QStringLiteral("Calibrations do not match (Datalogger vs Database). Serial Numbers do not match"));

    // The device block must itself hold "1.0" here, because that is what the unset revision in the
    // database is read as. With the sample's "1.2" the two would not match.
    TCalibrationBlock newBoard = device;
    newBoard.SetText(CalField::PCBRev, QStringLiteral("1.0"));
    QByteArray unsetRev = newBoard.Bytes();
    unsetRev.replace(16, 4, QByteArray(4, '\xFF'));
    ASSERT_TRUE(Db->SaveLoggerDetails(serial, 12, unsetRev, now).Ok());
    EXPECT_EQ(CheckCalibrationAgainstDatabase(*Db, serial, newBoard, 12).Outcome, O::Match);

    // A stored value of 100 bytes is too short to be a block. It must be reported as a bad record
    // with a message, not compared and not taken for a missing one.
    ASSERT_TRUE(Db->SaveLoggerDetails(serial, 12, device.Bytes().left(100), now).Ok());
    const TDatabaseCheck shortBlock = CheckCalibrationAgainstDatabase(*Db, serial, device, 12);
    EXPECT_EQ(shortBlock.Outcome, O::BadRecord);
    EXPECT_FALSE(shortBlock.Message.isEmpty());

    // Reserving a serial number stores no calibration, so the outcome is the same as for an
    // unknown logger. The device block still carries "K9F-0001", which shows that the record is
    // looked up by the serial number passed in and not by the one inside the block.
    const auto reserved = Db->TakeNextSerialNumber(12);
    ASSERT_TRUE(reserved.Ok());
    EXPECT_EQ(CheckCalibrationAgainstDatabase(*Db, reserved.Value().Serial, device, 12).Outcome, O::NoRecord);
}
} // namespace

} // namespace calibration_compare_test
