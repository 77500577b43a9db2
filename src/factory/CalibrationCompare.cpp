#include "CalibrationCompare.h"

#include "CalibrationBlock.h"
#include "CalibrationLayout.h"
#include "NameKey.h"
#include "TManufacturingDb.h"
#include "Windows1252.h"

namespace {
// Where the calibration window shows a field: everywhere (the device's
// identity), on the Security page, on the Standard page, in the Standard
// page's battery row, or nowhere (the charge row, hidden for every model).
enum class TShownOn { Always, Security, Standard, BatteryRow, Nowhere };

struct TCompared {
    int Offset;
    int Length;
    const char* Suffix;
    bool SkippedForK8;
    TShownOn Shown;
};

constexpr TCompared kIdentityFields[] = {
    {193, 1, "). ConfigFlags do not match", false, TShownOn::Always},
    {210, 2, "). Software Versions do not match", false, TShownOn::Always},
    {46, 2, "). Comms Addresses do not match", false, TShownOn::Always},
    {0, 16, "). Models do not match", false, TShownOn::Always},
    {16, 4, "). PCB Revisions do not match", false, TShownOn::Always},
    {20, 2, "). PCB Manufacture Dates do not match", true, TShownOn::Always},
    {22, 16, "). Serial Numbers do not match", false, TShownOn::Always},
    {38, 8, "). Firmware Versions do not match", false, TShownOn::Always},
    {48, 2, "). RAM sizes do not match", false, TShownOn::Always},
    {212, 12, "). Security Strings do not match", false, TShownOn::Security},
    {52, 2, "). Battery Calibrations do not match", false, TShownOn::BatteryRow},
    {200, 2, "). Supply Calibrations do not match", false, TShownOn::Standard},
    {204, 2, "). Charge Calibrations do not match", false, TShownOn::Nowhere},
    {56, 2, "). Temperature Calibrations do not match", false, TShownOn::Standard},
};

// An offset or string the model's window does not show is one the model
// does not have: nobody calibrates it there, and a send writes back what
// the logger holds.
bool Shown(TShownOn on, const TCalibrationLayout& layout)
{
    switch (on) {
    case TShownOn::Always: return true;
    case TShownOn::Security: return layout.Security;
    case TShownOn::Standard: return layout.Standard;
    case TShownOn::BatteryRow: return layout.Standard && layout.BatteryRow;
    case TShownOn::Nowhere: return false;
    }
    return true;
}

bool IsK8Family(int loggerType)
{
    return loggerType == 17 || loggerType == 18;
}

bool Same(const QByteArray& a, const QByteArray& b, int offset, int length)
{
    return QByteArrayView(a).sliced(offset, length) == QByteArrayView(b).sliced(offset, length);
}
} // namespace

std::optional<QString> FirstCalibrationMismatch(const TCalibrationBlock& first, const TCalibrationBlock& second,
                                                const QString& firstLabel, const QString& secondLabel,
                                                int loggerType)
{
    const QString head = QStringLiteral("Calibrations do not match (") + firstLabel + QStringLiteral(" vs ") + secondLabel;
    const QByteArray& a = first.Bytes();
    const QByteArray& b = second.Bytes();
    const bool k8 = IsK8Family(loggerType);
    const TCalibrationLayout layout = CalibrationLayoutFor(loggerType);
    for (const TCompared& f : kIdentityFields) {
        if ((f.SkippedForK8 && k8) || !Shown(f.Shown, layout))
            continue;
        // Serial numbers compare as everywhere: in any letter case (the
        // whole field, what follows the number's end included).
        if (f.Offset == CalField::SerialNo.Offset) {
            if (!SameNameKey(FromWindows1252(a.mid(f.Offset, f.Length)), FromWindows1252(b.mid(f.Offset, f.Length))))
                return head + QLatin1String(f.Suffix);
            continue;
        }
        if (!Same(a, b, f.Offset, f.Length))
            return head + QLatin1String(f.Suffix);
    }
    if (k8)
        return std::nullopt;
    // Only the pairs the model has, as the calibration window shows them:
    // its inputs' low pairs, the high pair where it has the "High (25°C)"
    // column, and the output pairs of its "Analogue Outputs" rows. A pair the
    // model lacks calibrates nothing, whatever it holds (a send gives hidden
    // output pairs their defaults; the logger may hold 0). Each is named as
    // the window labels it, counting from 1.
    const auto pair = [&](TCalPairSet set, int n, const QString& name) -> std::optional<QString> {
        if (first.PairZero(set, n) != second.PairZero(set, n))
            return head + QStringLiteral("). ") + name + QStringLiteral(" Zero Values do not match");
        if (first.PairSpan(set, n) != second.PairSpan(set, n))
            return head + QStringLiteral("). ") + name + QStringLiteral(" Span Values do not match");
        return std::nullopt;
    };
    // In the factory's order: place n of the eight input pairs (the low
    // pairs of inputs 1-4, then their high pairs) and of the eight output
    // pairs, n from 1 to 8.
    for (int n = 1; n <= 8; ++n) {
        const bool high = n > 4;
        const int input = high ? n - 4 : n;
        if (layout.Inputs && input <= layout.InputCount && (!high || layout.HighColumn))
            if (auto m = pair(high ? TCalPairSet::InputHigh : TCalPairSet::InputLow, input,
                              QStringLiteral("AIN %1 %2").arg(input).arg(high ? QStringLiteral("High")
                                                                               : QStringLiteral("Low"))))
                return m;
        // Pair n is output (n + 1) / 2, in volts when odd, in mA when even.
        if (layout.Outputs && n <= kShownOutputPairs)
            if (auto m = pair(TCalPairSet::Output, n,
                              QStringLiteral("AO%1 (%2)").arg((n + 1) / 2).arg(n % 2 ? QStringLiteral("V")
                                                                                     : QStringLiteral("mA"))))
                return m;
    }
    return std::nullopt;
}

TDatabaseCheck CheckCalibrationAgainstDatabase(TManufacturingDb& db, const QString& serial,
                                               const TCalibrationBlock& profileBlock, int loggerType)
{
    const auto row = db.FindLoggerDetails(serial);
    if (!row.Ok())
        return {TDatabaseCheck::TOutcome::DbError, row.Error()};
    // A reserved serial number without a stored block has no calibration yet.
    if (!row.Value() || row.Value()->CalibrationBlock.isEmpty())
        return {TDatabaseCheck::TOutcome::NoRecord, QString::fromLatin1(kNoCalibrationInDatabase)};
    std::optional<TCalibrationBlock> stored = TCalibrationBlock::FromStored(row.Value()->CalibrationBlock);
    if (!stored)
        return {TDatabaseCheck::TOutcome::BadRecord, QString::fromLatin1(kIncompleteCalibrationInDatabase)};
    // Both as a window shows them: a number or revision never written
    // (0xFF) is none and "1.0". The logger keeps such bytes and a send
    // stores them as it holds them, so only the stored side repaired would
    // fail the logger the record was made from.
    stored->RepairUnsetIdentity();
    TCalibrationBlock device = profileBlock;
    device.RepairUnsetIdentity();
    const std::optional<QString> mismatch =
        FirstCalibrationMismatch(device, *stored, QString::fromLatin1(kLabelDatalogger),
                                 QString::fromLatin1(kLabelDatabase), loggerType);
    if (mismatch)
        return {TDatabaseCheck::TOutcome::Mismatch, *mismatch};
    return {TDatabaseCheck::TOutcome::Match, QString()};
}
