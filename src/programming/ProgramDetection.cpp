/*
 * Works out a logger's software variant and modem from its profile, its calibration block and, for
 * the K9 FX, its decoded version block. Answers are fixed texts, and an empty one means that
 * nothing could be told. The variant has to be known before the comms type, which depends on it
 * for some logger types. The Maxon lookup goes by the unit number inside the calibration block's
 * serial number; both the K9 FX modem answer and the trimming of the modem choices build on it.
 */
#include "ProgramDetection.h"

#include "DeviceReplies.h"
#include "NameKey.h"
#include "ProgramStatus.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "Texts.h"
#include "texts/Programstrings.h"

#include <QtEndian>

#include <utility>

namespace {

// Identified units. No unit has been identified to this program yet; a unit
// is added here by its full serial number or unit number.
constexpr const char* kK9XEthernetUnits[] = {nullptr};
constexpr const char* kK9XIridiumUnits[] = {nullptr};
constexpr int kMaxonUnits[] = {-1};
// Both bounds are inclusive. The negative entries here match no unit, since DecimalInteger yields
// no negative number.
constexpr std::pair<int, int> kMaxonRanges[] = {{-1, -2}};
constexpr int kMaxonRangeException = -1;

// Null entries are skipped, so a list holding just nullptr matches no serial number. The parameter
// binds to an array of exactly one entry: a longer list needs this bound changed as well.
bool Listed(const char* const (&list)[1], const QString& serial)
{
    for (const char* s : list)
        if (s && SameNameKey(serial, QLatin1String(s)))
            return true;
    return false;
}

// Camera-resolution code of the model's image: 0 none, above 0 a resolution.
qint16 CameraCode(const TLoggerProfile& profile)
{
    // Gives 0 when the image is absent or ends before the word does; at offset 574 the image must
    // hold at least 576 bytes.
    const auto word = [](const std::unique_ptr<QByteArray>& image, int offset) -> qint16 {
        if (!image || image->size() < offset + 2)
            return 0;
        return qFromLittleEndian<qint16>(image->constData() + offset);
    };
    switch (profile.Type) {
    case 5: return word(profile.K6Image, 1234);
    case 10: return word(profile.K9XImage, 574);
    case 13: return word(profile.K9FXImage, 402);
    default: return 0;
    }
}

// toInt alone would accept a sign or leading spaces, so the first character must be a digit as
// well: "0042" gives 42, "-042" gives nothing. Empty text fails before at(0) is reached.
std::optional<int> DecimalInteger(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok && !text.isEmpty() && text.at(0).isDigit() ? std::optional<int>(n) : std::nullopt;
}

QString K9FXModemType(quint8 code)
{
    switch (code) {
    case 2: return QStringLiteral("CellMaxon");
    case 3: case 4: case 5: return QStringLiteral("CellSierra");
    case 6: return QStringLiteral("CellHL85");
    case 7: return QStringLiteral("Iridium");
    case 8: return QStringLiteral("Ethernet");
    default: return QStringLiteral("NoModem");
    }
}

QString BrellowFXModuleType(quint8 code)
{
    if (code >= 2 && code <= 6)
        return QStringLiteral("Cellular");
    if (code == 7)
        return QStringLiteral("Iridium");
    if (code == 8)
        return QStringLiteral("Ethernet");
    return QStringLiteral("NoModem");
}

// The order of the tests decides. Without an IMEI the answer is NoModem whatever the serial number
// says, Voice outranks the IMEI prefix, and the unit lists are asked only when no prefix matched.
QString K9XCommsType(const QString& variant, const TLoggerProfile& profile)
{
    if (profile.IMEI.isEmpty())
        return QStringLiteral("NoModem");
    if (variant == QLatin1String("Voice"))
        return QStringLiteral("CellWavecom");
    const QString prefix = profile.IMEI.left(4);
    if (prefix == QLatin1String("3567"))
        return QStringLiteral("CellMaxon");
    for (const char* p : {"3519", "3572", "3537", "3540", "0102", "3554", "3521"})
        if (prefix == QLatin1String(p))
            return QStringLiteral("CellWavecom");
    if (Listed(kK9XEthernetUnits, profile.SerialNo))
        return QStringLiteral("Ethernet");
    if (Listed(kK9XIridiumUnits, profile.SerialNo))
        return QStringLiteral("Iridium");
    return QStringLiteral("NoModem");
}

} // namespace

QString DetectSoftwareVariant(const QString& model, const TLoggerProfile& profile,
                              const std::optional<TFxVersionBlock>& k9fxBlock)
{
    if (model == QLatin1String("TamrixK9FX")) {
        if (!k9fxBlock)
            return {};
        // Codes outside 2 to 5 read as Standard, including the 0 that a block too short to hold
        // the code decodes to.
        switch (k9fxBlock->SoftwareVariantCode) {
        case 2: return QStringLiteral("Camera");
        case 3: return QStringLiteral("Voice");
        case 4: return QStringLiteral("Sampler");
        case 5: return QStringLiteral("Custom");
        default: return QStringLiteral("Standard");
        }
    }
    for (const char* plain : {"TamrixK4", "Brellow", "BrellowGT", "BrellowGT_4G"})
        if (model == QLatin1String(plain))
            return QStringLiteral("Standard");
    // A negative code counts as no camera, and so does a logger type for which CameraCode has no
    // image.
    return CameraCode(profile) > 0 ? QStringLiteral("Camera") : QStringLiteral("Standard");
}

QString DetectCommsType(const QString& variant, const TLoggerProfile& profile,
                        const std::optional<TFxVersionBlock>& k9fxBlock, const QString& modemInfo,
                        TPrompter* prompter)
{
    // The choice goes by the profile's type number, not by a model name. The variant matters for
    // types 5 and 10, the version block for 13 and modemInfo for 19.
    switch (profile.Type) {
    case 5:
        if (variant == QLatin1String("Voice"))
            return QStringLiteral("GPRS");
        if (prompter)
            prompter->ShowMessageBox(Tr(Programstrings::Error1), TDialogType::Information, TButton::Ok);
        return {};
    case 8: case 12: case 15:
        return QStringLiteral("NoModem");
    case 10:
        return K9XCommsType(variant, profile);
    case 11: {
        const std::optional<int> unit = DecimalInteger(profile.SerialNo.right(4));
        if (!unit)
            return {};
        // The bound belongs to Maxon: unit 1580 gives CellMaxon, 1581 gives CellWavecom.
        return *unit > 1580 ? QStringLiteral("CellWavecom") : QStringLiteral("CellMaxon");
    }
    case 13:
        return k9fxBlock ? K9FXModemType(k9fxBlock->CommsModuleCode) : QString();
    case 14: {
        const QByteArray& cal = profile.CalibrationBlock;
        // A calibration block too short to hold the code counts as code 0, which gives NoModem
        // rather than an empty answer.
        const quint8 code = cal.size() > TLoggerProfile::kCommsModuleOffset
            ? static_cast<quint8>(cal[TLoggerProfile::kCommsModuleOffset]) : 0;
        return BrellowFXModuleType(code);
    }
    case 16: case 17: case 18:
        return QStringLiteral("Cellular");
    case 19:
        return modemInfo.contains(QLatin1String("ME910")) ? QStringLiteral("CellME") : QStringLiteral("CellLE");
    default:
        return {};
    }
}

std::optional<int> SerialUnitNumber(const QString& serial)
{
    // "ABCD0123" gives 123. With fewer than five characters mid returns an empty string, which
    // DecimalInteger turns into nothing.
    return DecimalInteger(serial.mid(4, 4));
}

bool IsMaxonModem(const TLoggerProfile& profile)
{
    const std::optional<int> n = SerialUnitNumber(FieldText(profile.CalibrationBlock, 22, 16));
    if (!n)
        return false;
    for (int unit : kMaxonUnits)
        if (*n == unit)
            return true;
    for (const auto& [low, high] : kMaxonRanges)
        if (*n >= low && *n <= high && *n != kMaxonRangeException)
            return true;
    return false;
}

QString K9FXCellularModem(const TLoggerProfile& profile, const std::optional<TFxVersionBlock>& k9fxBlock)
{
    if (profile.Type != 13)
        return {};
    // The unit list outranks the block, so a listed unit is told even before its version block was
    // read.
    if (IsMaxonModem(profile))
        return QStringLiteral("CellMaxon");
    const QString reported = k9fxBlock ? K9FXModemType(k9fxBlock->CommsModuleCode) : QString();
    return reported == QLatin1String("CellMaxon") || reported == QLatin1String("CellSierra") ? reported : QString();
}

void TrimModemChoices(QStringList& choices, const QString& model, const QString& variant,
                      const TLoggerProfile& profile, const QString& detected)
{
    if (model != QLatin1String("TamrixK9FX")
        || (variant != QLatin1String("Camera") && variant != QLatin1String("Standard")))
        return;
    if (!SerialUnitNumber(FieldText(profile.CalibrationBlock, 22, 16)))
        return;
    // Unknown units are not taken for Sierra ones: without a known modem
    // every choice stays.
    const bool maxon = IsMaxonModem(profile) || detected == QLatin1String("CellMaxon");
    if (!maxon && detected != QLatin1String("CellSierra"))
        return;
    // With Sierra at 0 and Maxon at 1, a detected CellMaxon removes entry 0 and a detected
    // CellSierra entry 1. Repeating the call on the one entry left changes nothing: it is either
    // the detected type itself or position 1 is past the end.
    const int position = maxon ? 0 : 1;
    if (position < choices.size() && choices.at(position) != detected)
        choices.removeAt(position);
}
