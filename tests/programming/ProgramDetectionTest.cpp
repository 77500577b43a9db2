// ctest-label: regional
// Software variant and comms type of each model, from the profile, the
// calibration block and the Tamrix K9 FX's program-version block.
#include "ProgramDetection.h"
#include "ProgramStatus.h"

#include "Prompter.h"
#include "TLoggerProfile.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

namespace program_detection_test {

namespace {

// The two bytes are placed in an otherwise zero 64-byte block and run through
// DecodeFxVersionBlock, so cases built here also depend on the decoder reading the modem code from
// byte 60 and the variant code from byte 61.
TFxVersionBlock K9FXBlock(quint8 modemCode, quint8 variantCode)
{
    QByteArray b(64, '\0');
    b[60] = char(modemCode);
    b[61] = char(variantCode);
    return DecodeFxVersionBlock(b, 3);
}

// A profile of the type with the camera-resolution word of its image set
// (K6 byte 1234, K9 X byte 574, K9 FX byte 402).
void SetCamera(TLoggerProfile& p, qint16 code)
{
    // Any type other than 5 and 10 falls through to 402, so callers have to keep out types that
    // have no camera word at one of these offsets. p.Type must already be set.
    const int offset = p.Type == 5 ? 1234 : p.Type == 10 ? 574 : 402;
    // The qint16 parameter fixes the write at two bytes, low byte first: -3 is stored as FD FF.
    // Nothing checks the bounds, so the image must reach at least offset + 2 bytes.
    qToLittleEndian(code, p.ModelImage()->data() + offset);
}

void SetCalibrationSerial(TLoggerProfile& p, const QByteArray& serial)
{
    // This replaces the whole block, so a calibration byte set before the call is lost.
    p.CalibrationBlock = QByteArray(256, '\0');
    // As many bytes are replaced as are inserted, so the block stays 256 long. "K9F-0042" fills
    // bytes 22 to 29 and the zero at byte 30 follows it.
    p.CalibrationBlock.replace(22, serial.size(), serial);
}

TEST(ProgramDetection, SoftwareVariant)
{
    // An empty VariantCode means that no version block was read, which is a different input from
    // code 0.
    struct TCase {
        const char* Name;
        int Type;
        const char* Model;
        qint16 Camera;
        std::optional<quint8> VariantCode;
        const char* Want;
    };
    // The K9 FX rows show that the block alone decides: code 0 with camera word 5 is still
    // Standard, and camera word 3 without a block gives an empty name, not Camera. The K6 row with
    // -3 requires a signed read, since the same bytes taken as unsigned would be 65533 and look
    // like a camera.
    const TCase cases[] = {
        {"K9 FX code 1", 13, "TamrixK9FX", 0, 1, "Standard"},
        {"K9 FX code 0", 13, "TamrixK9FX", 5, 0, "Standard"},
        {"K9 FX code 6", 13, "TamrixK9FX", 0, 6, "Standard"},
        {"K9 FX code 3", 13, "TamrixK9FX", 0, 3, "Voice"},
        {"K9 FX code 5", 13, "TamrixK9FX", 0, 5, "Custom"},
        {"K9 FX without a block is unknown", 13, "TamrixK9FX", 3, std::nullopt, ""},
        {"K6 camera off", 5, "TamrixK6", 0, std::nullopt, "Standard"},
        {"K6 negative code", 5, "TamrixK6", -3, std::nullopt, "Standard"},
        {"K6 camera on", 5, "TamrixK6", 3, std::nullopt, "Camera"},
        {"K9 X camera on", 10, "TamrixK9X", 1, std::nullopt, "Camera"},
        {"Brellow GT", 16, "BrellowGT", 0, std::nullopt, "Standard"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile p;
        p.SetLoggerType(c.Type);
        // Type 16 has no offset of its own in SetCamera and would be written at the K9 FX one.
        if (p.Type != 16)
            SetCamera(p, c.Camera);
        const std::optional<TFxVersionBlock> block =
            c.VariantCode ? std::optional(K9FXBlock(0, *c.VariantCode)) : std::nullopt;
        EXPECT_EQ(DetectSoftwareVariant(QLatin1String(c.Model), p, block), QLatin1String(c.Want));
    }
}

// Each row sets every possible source of the answer, so a row also shows which sources are ignored
// for its type.
TEST(ProgramDetection, CommsType)
{
    struct TCase {
        const char* Name;
        int Type;
        const char* Variant;
        const char* Serial;
        const char* IMEI;
        std::optional<quint8> ModemCode;
        quint8 CommsModule; // calibration byte 192
        const char* ModemInfo;
        const char* Want;
        // Expected number of prompter calls. It tells apart two kinds of empty answer: the K6
        // Camera row gives up after one message, while the unreadable Brellow serial does so
        // silently.
        int Messages;
    };
    // Several rows sit on a boundary. Serial numbers 1580 and 1581 fall on either side of the
    // change from CellMaxon to CellWavecom. ME910 is found after a line break in the modem text,
    // but "me910" does not match, so the search is case-sensitive.
    const TCase cases[] = {
        {"K6 voice", 5, "Voice", "", "", std::nullopt, 0, "", "GPRS", 0},
        {"K6 other variant asks the user", 5, "Camera", "", "", std::nullopt, 0, "", "", 1},
        {"K4", 8, "Standard", "", "", std::nullopt, 0, "", "NoModem", 0},
        {"K9 X no IMEI", 10, "Voice", "", "", std::nullopt, 0, "", "NoModem", 0},
        {"K9 X voice before prefix", 10, "Voice", "", "356712", std::nullopt, 0, "", "CellWavecom", 0},
        {"K9 X Maxon prefix", 10, "Standard", "", "356712345", std::nullopt, 0, "", "CellMaxon", 0},
        {"K9 X Wavecom prefix", 10, "Standard", "", "0102999", std::nullopt, 0, "", "CellWavecom", 0},
        {"K9 X short IMEI", 10, "Standard", "", "356", std::nullopt, 0, "", "NoModem", 0},
        {"Brellow 1580", 11, "Standard", "BR-1580", "", std::nullopt, 0, "", "CellMaxon", 0},
        {"Brellow 1581", 11, "Standard", "BR-1581", "", std::nullopt, 0, "", "CellWavecom", 0},
        {"Brellow unreadable serial", 11, "Standard", "BR-12x4", "", std::nullopt, 0, "", "", 0},
        {"K9 FX code 4", 13, "Standard", "", "", 4, 0, "", "CellSierra", 0},
        {"K9 FX code 9", 13, "Standard", "", "", 9, 0, "", "NoModem", 0},
        {"K9 FX without a block", 13, "Standard", "", "", std::nullopt, 0, "", "", 0},
        {"Brellow FX module 2", 14, "Standard", "", "", std::nullopt, 2, "", "Cellular", 0},
        {"Brellow FX module 6", 14, "Standard", "", "", std::nullopt, 6, "", "Cellular", 0},
        {"Brellow FX module 0", 14, "Standard", "", "", std::nullopt, 0, "", "NoModem", 0},
        {"K8", 17, "Standard", "", "", std::nullopt, 0, "", "Cellular", 0},
        {"GT 4G ME910", 19, "Standard", "", "", std::nullopt, 0, "Telit\r\nME910C1", "CellME", 0},
        {"GT 4G lower case", 19, "Standard", "", "", std::nullopt, 0, "me910", "CellLE", 0},
        {"GT 4G empty", 19, "Standard", "", "", std::nullopt, 0, "", "CellLE", 0},
        {"type 9", 9, "Standard", "", "", std::nullopt, 0, "", "", 0},
        {"type 7", 7, "Standard", "", "", std::nullopt, 0, "", "", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile p;
        p.SetLoggerType(c.Type);
        p.SerialNo = QLatin1String(c.Serial);
        p.IMEI = QLatin1String(c.IMEI);
        // The block has to be given its size before byte 192 is set, because the index must lie
        // inside it.
        p.CalibrationBlock = QByteArray(256, '\0');
        p.CalibrationBlock[192] = char(c.CommsModule);
        // Variant code 1 is only a filler here; the variant under test is passed by name from the
        // row.
        const std::optional<TFxVersionBlock> block = c.ModemCode ? std::optional(K9FXBlock(*c.ModemCode, 1)) : std::nullopt;
        // A fresh prompter for each row keeps calls from an earlier row out of the count.
        TScriptedPrompter prompter;
        EXPECT_EQ(DetectCommsType(QLatin1String(c.Variant), p, block, QLatin1String(c.ModemInfo), &prompter),
                  QLatin1String(c.Want));
        EXPECT_EQ(int(prompter.Calls().size()), c.Messages);
    }
}

// The digits after the dash are read as decimal, so "0042" gives 42. With no digits, or with a
// letter among them, the result is nullopt and not 0 or a partial 12, so callers can tell an
// unreadable serial from a real number.
TEST(ProgramDetection, SerialUnitNumber)
{
    EXPECT_EQ(SerialUnitNumber(QStringLiteral("K9F-0042")), 42);
    EXPECT_EQ(SerialUnitNumber(QStringLiteral("K9F-12")), 12);
    EXPECT_EQ(SerialUnitNumber(QStringLiteral("K9F-")), std::nullopt);
    EXPECT_EQ(SerialUnitNumber(QStringLiteral("K9F-12a4")), std::nullopt);
}

// The device's own modem, as its version block reports it, decides; a unit
// whose modem is not known keeps every choice.
TEST(ProgramDetection, TrimModemChoicesKeepsTheDevicesOwnModem)
{
    // Serial goes into the calibration block here, not into the profile's SerialNo as in the
    // CommsType test.
    struct TCase {
        const char* Name;
        const char* Model;
        const char* Variant;
        QByteArray Serial;
        const char* Detected;
        QStringList Choices;
        QStringList Want;
    };
    const QString sierra = QStringLiteral("CellSierra");
    const QString maxon = QStringLiteral("CellMaxon");
    const QString none = QStringLiteral("NoModem");
    const QStringList both{sierra, maxon, none};
    // In the reordered row CellMaxon is detected and stands first, and the list comes back whole,
    // with CellSierra still in it. Trimming must never remove the detected type, even when the
    // order is not the usual one.
    const TCase cases[] = {
        {"Sierra unit drops the second", "TamrixK9FX", "Standard", "K9F-0042", "CellSierra", both, {sierra, none}},
        {"Maxon unit drops the first", "TamrixK9FX", "Standard", "K9F-0042", "CellMaxon", both, {maxon, none}},
        {"camera variant too", "TamrixK9FX", "Camera", "K9F-0042", "CellSierra", both, {sierra, none}},
        {"modem not known: all kept", "TamrixK9FX", "Standard", "K9F-0042", "", both, both},
        {"catalogue in another order: the detected type stays", "TamrixK9FX", "Standard", "K9F-0042", "CellMaxon",
         {maxon, sierra, none}, {maxon, sierra, none}},
        {"sampler untouched", "TamrixK9FX", "Sampler", "K9F-0042", "CellSierra", both, both},
        {"lower-case variant untouched", "TamrixK9FX", "camera", "K9F-0042", "CellSierra", both, both},
        {"other model untouched", "TamrixK9X", "Standard", "K9F-0042", "CellSierra", both, both},
        {"one entry kept", "TamrixK9FX", "Standard", "K9F-0042", "CellSierra", {sierra}, {sierra}},
        {"unreadable serial untouched", "TamrixK9FX", "Standard", "K9Fxx", "CellSierra", both, both},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile p;
        SetCalibrationSerial(p, c.Serial);
        // TrimModemChoices edits the list in place, so it works on a copy and the row stays
        // constant.
        QStringList choices = c.Choices;
        TrimModemChoices(choices, QLatin1String(c.Model), QLatin1String(c.Variant), p, QLatin1String(c.Detected));
        EXPECT_EQ(choices, c.Want);
    }
}

// Unlike DetectCommsType, which answers NoModem for code 9, this function gives an empty name for
// a code that is neither Maxon nor Sierra, such as 6. A type other than 13 also gives an empty
// name, even with code 2.
TEST(ProgramDetection, K9FXCellularModemFromTheVersionBlock)
{
    struct TCase {
        const char* Name;
        int Type;
        std::optional<int> Code; // byte 60 of the block; none: no block read
        const char* Want;
    };
    const TCase cases[] = {
        {"Maxon", 13, 2, "CellMaxon"},     {"Sierra", 13, 4, "CellSierra"}, {"HL85 is neither", 13, 6, ""},
        {"no block yet", 13, std::nullopt, ""}, {"another model", 10, 2, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile p;
        p.SetLoggerType(c.Type);
        std::optional<TFxVersionBlock> block;
        if (c.Code) {
            // The block must exist before its field is written through the arrow. It is filled
            // directly, without the decoder, so only the mapping from code to name is tested.
            block.emplace();
            block->CommsModuleCode = quint8(*c.Code);
        }
        EXPECT_EQ(K9FXCellularModem(p, block), QLatin1String(c.Want));
    }
}

TEST(ProgramDetection, WordFormats)
{
    EXPECT_EQ(FormatUnsignedWord(0), QStringLiteral("0"));
    EXPECT_EQ(FormatUnsignedWord(65535), QStringLiteral("65535"));
    // Checksums are padded to four upper-case hex digits: 4660 is 0x1234, and zero still shows all
    // four.
    EXPECT_EQ(FormatChecksum(0), QStringLiteral("0x0000"));
    EXPECT_EQ(FormatChecksum(4660), QStringLiteral("0x1234"));
    EXPECT_EQ(FormatChecksum(43981), QStringLiteral("0xABCD"));
    // Versions read with a point in every region: they are names, not quantities.
    EXPECT_EQ(VersionText(65535), QStringLiteral("655.35"));
    // The last two decimal digits follow the point and keep their zeros, so 210 reads 2.10 and 5
    // reads 0.05.
    EXPECT_EQ(VersionText(210), QStringLiteral("2.10"));
    EXPECT_EQ(VersionText(0), QStringLiteral("0.00"));
    EXPECT_EQ(VersionText(5), QStringLiteral("0.05"));
    // The number splits into pairs of decimal digits from the right, and each part drops its
    // leading zero: 1, 06 and 05 become 1.6.5.
    EXPECT_EQ(ThreePartVersionText(10605), QStringLiteral("1.6.5"));
}

} // namespace

} // namespace program_detection_test
