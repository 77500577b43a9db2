#include "CalibrationCompare.h"

#include "CalibrationBlock.h"
#include "NameKey.h"
#include "TManufacturingDb.h"
#include "Windows1252.h"

namespace {
struct TCompared {
    int Offset;
    int Length;
    const char* Suffix;
    bool SkippedForK8;
};

constexpr TCompared kIdentityFields[] = {
    {193, 1, "). ConfigFlags do not match", false},
    {210, 2, "). Software Versions do not match", false},
    {46, 2, "). Comms Addresses do not match", false},
    {0, 16, "). Models do not match", false},
    {16, 4, "). PCB Revisions do not match", false},
    {20, 2, "). PCB Manufacture Dates do not match", true},
    {22, 16, "). Serial Numbers do not match", false},
    {38, 8, "). Firmware Versions do not match", false},
    {48, 2, "). RAM sizes do not match", false},
    {212, 12, "). Security Strings do not match", false},
    {52, 2, "). Battery Calibrations do not match", false},
    {200, 2, "). Supply Calibrations do not match", false},
    {204, 2, "). Charge Calibrations do not match", false},
    {56, 2, "). Temperature Calibrations do not match", false},
};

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
    for (const TCompared& f : kIdentityFields) {
        if (f.SkippedForK8 && k8)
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
    // Inputs 0-3 are the low-temperature set, 4-7 the high one (both start
    // at 128), outputs 0-7 the output pairs; n is the zero-based position.
    for (int n = 0; n < 8; ++n) {
        const struct {
            int Offset;
            const char* Kind;
            const char* Value;
        } values[] = {
            {128 + 4 * n, "). AIN ", " Zero Values do not match"},
            {130 + 4 * n, "). AIN ", " Span Values do not match"},
            {160 + 4 * n, "). AO ", " Zero Values do not match"},
            {162 + 4 * n, "). AO ", " Span Values do not match"},
        };
        for (const auto& v : values)
            if (!Same(a, b, v.Offset, 2))
                return head + QLatin1String(v.Kind) + QString::number(n) + QLatin1String(v.Value);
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
    stored->RepairUnsetIdentity();
    const std::optional<QString> mismatch =
        FirstCalibrationMismatch(profileBlock, *stored, QString::fromLatin1(kLabelDatalogger),
                                 QString::fromLatin1(kLabelDatabase), loggerType);
    if (mismatch)
        return {TDatabaseCheck::TOutcome::Mismatch, *mismatch};
    return {TDatabaseCheck::TOutcome::Match, QString()};
}
