/*
 * Reads what a connected logger reports about its programs, keeps it as numbers and renders those
 * numbers as label texts. ReadProgramStatus asks for the bank word first, then for the version
 * block or inventory of the logger's family, and the raw blocks pass through the decoders into
 * optional parts that stay absent when a read fails. The header fields come last, from the
 * profile's calibration block, because a GT read may just have updated the software version there.
 * ActivateEnabled and ProgramStatusTexts work on the finished status and do not touch the device.
 */
#include "ProgramStatus.h"

#include "ConfigHelpers.h"
#include "DeviceReplies.h"
#include "ProgramDetection.h"
#include "RegionalText.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "Texts.h"
#include "texts/Programstrings.h"

#include <QtEndian>

#include <cstdlib>

namespace {

// ReadVersionBlock is handed a bare pointer without a length, so this size must cover the largest
// block it can write.
constexpr int kVersionBufferSize = 128;

// Calibration block fields.
constexpr int kModelOffset = 0;
constexpr int kModelSize = 16;
constexpr int kSerialOffset = 22;
constexpr int kSerialSize = 16;
constexpr int kFirmwareOffset = 38;
constexpr int kFirmwareSize = 8;
constexpr int kAddressOffset = 46;
constexpr int kSoftwareOffset = 210;

// Reads past the end give 0 instead of failing: a quint32 at offset 46 of a 48-byte block would
// need 50 bytes and reads as 0. Decoders can therefore take short input, but a zero does not tell
// a missing field from a zero one.
template <typename T>
T Le(const QByteArray& bytes, int offset)
{
    if (offset + int(sizeof(T)) > bytes.size())
        return 0;
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

bool IsK8(int type) { return type == 17 || type == 18; }
bool IsGT(int type) { return type == 16 || type == 19; }
// The three families do not overlap, and each has its own kind of reply: a version block for FX,
// another for K8, an inventory for GT. A type in none of them, such as 5 or 10, has just its bank
// word and header.
bool IsFx(int type) { return type >= 12 && type <= 15; }

QString BankText(TBankState state)
{
    switch (state) {
    case TBankState::Blank: return Tr(Programstrings::SoftwareBlank);
    case TBankState::Idle: return Tr(Programstrings::SoftwareIdle);
    case TBankState::Running: return Tr(Programstrings::SoftwareRunning);
    // Unknown leaves the switch and gives an empty label, so an unread bank is not shown as blank.
    case TBankState::Unknown: break;
    }
    return {};
}

} // namespace

// Both layouts share their first 14 bytes and part ways after that. Any bank count other than 3 is
// taken as the one-bank layout.
TFxVersionBlock DecodeFxVersionBlock(const QByteArray& b, int banks)
{
    TFxVersionBlock v;
    v.Banks = banks == 3 ? 3 : 1;
    v.PendingFirmwareDownloaded = Le<quint32>(b, 0);
    v.PendingFirmwareVersion = Le<quint16>(b, 4);
    v.PendingFirmwareChecksum = Le<quint16>(b, 6);
    v.PendingSoftwareDownloaded = Le<quint32>(b, 8);
    v.PendingSoftwareMinFirmware = Le<quint16>(b, 12);
    // Entries 1 and 2 of the bank arrays and both code fields keep their zeros on this path.
    if (v.Banks == 1) {
        v.PendingBankChecksum[0] = Le<quint16>(b, 14);
        v.PendingBankSize[0] = Le<quint16>(b, 16);
        v.PendingBankVersion[0] = Le<quint16>(b, 18);
        v.ActiveFirmwareLiveSince = Le<quint32>(b, 20);
        v.ActiveFirmwareVersion = Le<quint16>(b, 24);
        v.ActiveFirmwareChecksum = Le<quint16>(b, 26);
        v.ActiveSoftwareLiveSince = Le<quint32>(b, 28);
        v.ActiveSoftwareVersion = Le<quint16>(b, 32);
        v.ActiveBankChecksum[0] = Le<quint16>(b, 34);
        v.ActiveBankSize[0] = Le<quint16>(b, 36);
        v.UpgraderVersion = Le<quint16>(b, 38);
        return v;
    }
    // Pending banks are records of 6 bytes from offset 14 (checksum, size, version), active banks
    // records of 4 bytes from 46 (checksum, size). For the third bank, n = 2, the pending version
    // lies at 30, just before the active firmware time at 32, and the active size at 56, just
    // before the upgrader version at 58.
    for (int n = 0; n < 3; ++n) {
        v.PendingBankChecksum[size_t(n)] = Le<quint16>(b, 14 + 6 * n);
        v.PendingBankSize[size_t(n)] = Le<quint16>(b, 16 + 6 * n);
        v.PendingBankVersion[size_t(n)] = Le<quint16>(b, 18 + 6 * n);
        v.ActiveBankChecksum[size_t(n)] = Le<quint16>(b, 46 + 4 * n);
        v.ActiveBankSize[size_t(n)] = Le<quint16>(b, 48 + 4 * n);
    }
    v.ActiveFirmwareLiveSince = Le<quint32>(b, 32);
    v.ActiveFirmwareVersion = Le<quint16>(b, 36);
    v.ActiveFirmwareChecksum = Le<quint16>(b, 38);
    v.ActiveSoftwareLiveSince = Le<quint32>(b, 40);
    v.ActiveSoftwareVersion = Le<quint16>(b, 44);
    v.UpgraderVersion = Le<quint16>(b, 58);
    v.CommsModuleCode = Le<quint8>(b, 60);
    v.SoftwareVariantCode = Le<quint8>(b, 61);
    return v;
}

// Firmware versions are 32-bit here, unlike the 16-bit ones of the FX block, and are written in
// three parts; the software version remains a 16-bit number of hundredths.
TK8VersionBlock DecodeK8VersionBlock(const QByteArray& b)
{
    TK8VersionBlock v;
    v.PendingFirmwareDownloaded = Le<quint32>(b, 0);
    v.PendingFirmwareVersion = Le<quint32>(b, 4);
    v.ActiveFirmwareLiveSince = Le<quint32>(b, 8);
    v.ActiveFirmwareVersion = Le<quint32>(b, 12);
    v.SoftwareVersion = Le<quint16>(b, 16);
    v.BootLoaderVersion = Le<quint16>(b, 18);
    return v;
}

// The result bounds loops over TProgramStatus::Banks, which has three entries, so no type may
// return more than 3.
int ModelBankCount(int loggerType)
{
    switch (loggerType) {
    case 5: case 9: case 10: case 13: case 14: return 3;
    case 11: return 2;
    case 8: case 12: case 15: return 1;
    default: return 0;
    }
}

bool TProgramStatus::ActivateEnabled() const
{
    if (!Connected)
        return false;
    if (IsK8(LoggerType))
        return true;
    // A generation left behind by a switch is stored but not on offer, so a pending number alone
    // is not enough.
    if (IsGT(LoggerType))
        return GT && GT->PendingNumber != 0 && !GT->PendingLeftBySwitch;
    if (!IsFx(LoggerType) || !Fx)
        return false;
    // Must agree with the bank count ReadProgramStatus passes to the decoder for the same type.
    const int banks = LoggerType == 13 || LoggerType == 14 ? 3 : 1;
    bool pending = Fx->PendingFirmwareVersion != 0;
    if (TFxVersionBlock::IsPendingError(Fx->PendingFirmwareChecksum))
        return false;
    // One invalid transfer blocks activation as a whole: with version 210 pending in bank 1 and
    // checksum 0xFFFF in bank 2 the answer is false, although bank 1 alone would do.
    for (int n = 0; n < banks; ++n) {
        if (TFxVersionBlock::IsPendingError(Fx->PendingBankChecksum[size_t(n)]))
            return false;
        pending = pending || Fx->PendingBankVersion[size_t(n)] != 0;
    }
    return pending;
}

// Unknown does not count as blank, so a failed read of the bank word gives false.
bool TProgramStatus::AnyBankBlank() const
{
    for (int n = 0; n < BankCount; ++n)
        if (Banks[size_t(n)] == TBankState::Blank)
            return true;
    return false;
}

// The link is used only when connected, yet the header is filled from the profile either way.
// Besides reading, this may change the profile: it reloads the GT switch mark and writes the GT's
// active number into the calibration block.
TProgramStatus ReadProgramStatus(TLoggerCommunication& comms, TLoggerProfile& profile)
{
    TProgramStatus s;
    s.LoggerType = profile.Type;
    s.Connected = comms.Connected();
    const int type = profile.Type;

    qint16 word = 0;
    s.BankCount = ModelBankCount(type);
    // A closed link is not asked: nothing of the device is known then.
    const bool ask = s.Connected;
    if (ask && s.BankCount > 0 && comms.ReadBankStatus(word) == TResultCode::Done)
        s.BankWord = static_cast<quint16>(word);
    for (int n = 0; n < s.BankCount; ++n) {
        // Tests whether the word was read, not its value: a word of 0 is a valid answer and makes
        // each bank blank, while a failed read leaves them Unknown.
        if (!s.BankWord)
            break;
        // Each bank has two bits, the lower for present and the upper for running. The word 0x0D
        // (binary 001101) gives bank 1 Idle, bank 2 Running and bank 3 Blank. The running bit is
        // ignored when the present bit is clear.
        const bool present = (*s.BankWord >> (2 * n)) & 1;
        const bool running = (*s.BankWord >> (2 * n + 1)) & 1;
        TBankState& bank = s.Banks[size_t(n)];
        bank = !present ? TBankState::Blank : running ? TBankState::Running : TBankState::Idle;
        s.AnyBankIdle = s.AnyBankIdle || bank == TBankState::Idle;
        s.AnyBankRunning = s.AnyBankRunning || bank == TBankState::Running;
    }

    // The empty branch keeps a closed link away from the reads below while the header is still
    // filled in after it.
    if (!ask) {
    } else if (IsFx(type) || IsK8(type)) {
        // Zero-filled, so bytes the reply does not cover decode as zero.
        QByteArray buffer(kVersionBufferSize, '\0');
        if (comms.ReadVersionBlock(reinterpret_cast<quint8*>(buffer.data())) == TResultCode::Done) {
            if (IsK8(type))
                s.K8 = DecodeK8VersionBlock(buffer);
            else
                s.Fx = DecodeFxVersionBlock(buffer, type == 13 || type == 14 ? 3 : 1);
        }
    } else if (IsGT(type)) {
        if (type == 19) {
            QString answer;
            if (!comms.ReadModemInfo(answer))
                s.ModemInfo = answer;
        }
        TGTInventory inv;
        // Scripts for type 16 and programs for type 19 come back in the same four values, so the
        // rest of the branch is shared.
        const TResultCode r = type == 16
            ? comms.ReadGTScripts(inv.PendingSize, inv.PendingNumber, inv.ActiveSize, inv.ActiveNumber)
            : comms.ReadGTPrograms(inv.PendingSize, inv.PendingNumber, inv.ActiveSize, inv.ActiveNumber);
        if (r == TResultCode::Done) {
            // Must spell the name just as the profile's leftover list does, zero-padded to three
            // digits: number 7 gives BrellowGT_007.pyc on type 16 and BrellowGT_007.bin on type
            // 19.
            const auto fileName = [type](int number) {
                return QStringLiteral("BrellowGT_%1%2")
                    .arg(number, 3, 10, QLatin1Char('0'))
                    .arg(type == 16 ? QLatin1String(".pyc") : QLatin1String(".bin"));
            };
            // With both active values zero the module runs nothing, and a leftover generation may
            // then be offered after all.
            const bool runsAny = inv.ActiveNumber != 0 || inv.ActiveSize != 0;
            // The mark the profile holds now: another window on the profile
            // may have switched the module since this one read it.
            if (!profile.LoadGTSwitch())
                qWarning("Brellow GT switch mark not read: %s", qPrintable(profile.LastError()));
            // A generation a switch left behind is never offered while the
            // module runs another: whichever switch or upgrade came since
            // (the module may have refused its removal more than once).
            inv.PendingLeftBySwitch = inv.PendingNumber != 0 && runsAny
                && profile.GTSwitchLeftovers().contains(fileName(inv.PendingNumber));
            s.GT = inv;
            // The header's software version is the generation the module
            // runs, as it told it now; a failed read leaves what was known.
            // A GT has no firmware text: its field stays as the GT left it
            // (empty), so that no header or export shows a version the
            // logger never gave.
            QByteArray& cal = profile.CalibrationBlock;
            // Has to happen before the header is read below, which takes SoftwareVersion from
            // these same bytes. A calibration block shorter than its full size is left unwritten.
            if (cal.size() >= TLoggerProfile::kCalibrationBlockSize)
                qToLittleEndian<quint16>(static_cast<quint16>(inv.ActiveNumber), cal.data() + kSoftwareOffset);
        }
    }

    const QByteArray& cal = profile.CalibrationBlock;
    // Type 18 gets a fixed name, whatever model text its calibration block holds.
    s.Model = type == 18 ? QStringLiteral("Tamrix Pindrel") : FieldText(cal, kModelOffset, kModelSize);
    s.SerialNumber = FieldText(cal, kSerialOffset, kSerialSize);
    s.FirmwareText = FieldText(cal, kFirmwareOffset, kFirmwareSize);
    s.Address = Le<qint16>(cal, kAddressOffset);
    s.SoftwareVersion = Le<quint16>(cal, kSoftwareOffset);

    // Software versions are hundredths, so above 209 means from 2.10 on. Without the version block
    // both answers stay absent rather than empty.
    if (type == 13 && s.SoftwareVersion > 209 && s.Fx) {
        const QString variant = DetectSoftwareVariant(QStringLiteral("TamrixK9FX"), profile, s.Fx);
        s.Variant = variant;
        // No prompter is needed: the message box belongs to type 5, and this path is for type 13.
        s.CommsType = DetectCommsType(variant, profile, s.Fx, QString(), nullptr);
    }
    return s;
}

QString FormatUnsignedWord(quint16 value)
{
    return QString::number(value);
}

QString FormatChecksum(quint16 value)
{
    // toUpper also raises the x of the prefix, which the replace then restores: 2623 goes from
    // 0x0a3f through 0X0A3F to 0x0A3F. Hexadecimal digits contain no X, so nothing else is
    // touched.
    return QStringLiteral("0x%1").arg(value, 4, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"),
                                                                                        QLatin1String("0x"));
}

QString VersionText(int valueTimes100)
{
    // The sign is written apart because integer division would lose it for small values: -5 has a
    // whole part of 0 and must still give "-0.05". The padding keeps 205 as "2.05".
    const int v = std::abs(valueTimes100);
    return QStringLiteral("%1%2.%3")
        .arg(valueTimes100 < 0 ? QStringLiteral("-") : QString())
        .arg(v / 100)
        .arg(v % 100, 2, 10, QLatin1Char('0'));
}

QString ThreePartVersionText(quint32 value)
{
    // 10605 splits into 1, then 605 / 100 = 6, then 5.
    return QStringLiteral("%1.%2.%3").arg(value / 10000).arg((value % 10000) / 100).arg(value % 100);
}

QString DeviceTimeText(quint32 seconds, const TStatusFormat& format)
{
    if (seconds == 0)
        return QStringLiteral("N/A");
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    const QDateTime local = UtcToLocal(utc, format.TimeOption, format.Zone);
    return RegionalDateTimeText(local, format.Locale);
}

// Adds the common header labels first, then those of the logger's own family. A family's keys are
// present even when its read failed, with empty texts; labels of other families are absent from
// the map.
std::map<QString, QString> ProgramStatusTexts(const TProgramStatus& s, const TStatusFormat& format)
{
    std::map<QString, QString> t;
    const auto version = [](int v) { return VersionText(v); };
    const auto time = [&](quint32 v) { return DeviceTimeText(v, format); };

    t[QStringLiteral("lblModel")] = s.Model;
    t[QStringLiteral("lblSerialNumber")] = s.SerialNumber;
    t[QStringLiteral("lblAddress")] = QString::number(s.Address);
    t[QStringLiteral("lblFirmware")] = IsGT(s.LoggerType) ? QStringLiteral("N/A") : s.FirmwareText;
    // One blank bank makes the header show 0.00 whatever version the calibration block holds. The
    // K8 branch below replaces this text with the version from its own block.
    t[QStringLiteral("lblSoftware")] = s.AnyBankBlank() ? version(0) : version(s.SoftwareVersion);
    t[QStringLiteral("lblVariant")] = s.Variant.value_or(QString());
    // Type 19 shows the module's own identification, and ERROR when none was obtained; other types
    // show the detected comms type.
    t[QStringLiteral("lblCommsType")] = s.LoggerType == 19 ? s.ModemInfo.value_or(QStringLiteral("ERROR"))
                                                           : s.CommsType.value_or(QString());

    for (int n = 0; n < s.BankCount; ++n)
        t[QStringLiteral("lblBank%1Status").arg(n + 1)] = BankText(s.Banks[size_t(n)]);

    if (IsFx(s.LoggerType)) {
        const int banks = s.LoggerType == 13 || s.LoggerType == 14 ? 3 : 1;
        const std::optional<TFxVersionBlock>& b = s.Fx;
        // Calls f only when the block is present, so the lambdas below may use it unchecked. They
        // run at once, which is why capturing loop variables by reference is sound.
        const auto put = [&](const QString& name, const std::function<QString(const TFxVersionBlock&)>& f) {
            t[name] = b ? f(*b) : QString();
        };
        for (int n = 0; n < banks; ++n) {
            const auto k = size_t(n);
            const QString bank = QString::number(n + 1);
            // A failed transfer shows the error text in place of the version and leaves the size
            // empty, while its checksum label still shows 0xFFFF.
            put(QStringLiteral("lblPendingSWVersionBank") + bank, [&](const TFxVersionBlock& v) {
                return v.IsPendingError(v.PendingBankChecksum[k]) ? Tr(Programstrings::PendingError)
                                                                  : version(v.PendingBankVersion[k]);
            });
            put(QStringLiteral("lblPendingSWSizeBank") + bank, [&](const TFxVersionBlock& v) {
                return v.IsPendingError(v.PendingBankChecksum[k]) ? QString() : FormatUnsignedWord(v.PendingBankSize[k]);
            });
            // The block holds a single active software version, so each bank's label repeats it.
            put(QStringLiteral("lblActiveSWVersionBank") + bank,
                [&](const TFxVersionBlock& v) { return version(v.ActiveSoftwareVersion); });
            put(QStringLiteral("lblActiveSWSizeBank") + bank,
                [&](const TFxVersionBlock& v) { return FormatUnsignedWord(v.ActiveBankSize[k]); });
            put(QStringLiteral("lblPendingSWCheck") + bank,
                [&](const TFxVersionBlock& v) { return FormatChecksum(v.PendingBankChecksum[k]); });
            put(QStringLiteral("lblActiveSWCheck") + bank,
                [&](const TFxVersionBlock& v) { return FormatChecksum(v.ActiveBankChecksum[k]); });
        }
        put(QStringLiteral("lblPendingSWDT"), [&](const TFxVersionBlock& v) { return time(v.PendingSoftwareDownloaded); });
        put(QStringLiteral("lblPendingSWMinFW"),
            [&](const TFxVersionBlock& v) { return version(v.PendingSoftwareMinFirmware); });
        put(QStringLiteral("lblActiveSWDT"), [&](const TFxVersionBlock& v) { return time(v.ActiveSoftwareLiveSince); });
        put(QStringLiteral("lblPendingFWVersion"), [&](const TFxVersionBlock& v) {
            return v.IsPendingError(v.PendingFirmwareChecksum) ? Tr(Programstrings::PendingError)
                                                               : version(v.PendingFirmwareVersion);
        });
        put(QStringLiteral("lblPendingFWDT"), [&](const TFxVersionBlock& v) { return time(v.PendingFirmwareDownloaded); });
        put(QStringLiteral("lblActiveFWVersion"), [&](const TFxVersionBlock& v) { return version(v.ActiveFirmwareVersion); });
        put(QStringLiteral("lblActiveFWDT"), [&](const TFxVersionBlock& v) { return time(v.ActiveFirmwareLiveSince); });
        put(QStringLiteral("lblPendingFWCheck"),
            [&](const TFxVersionBlock& v) { return FormatChecksum(v.PendingFirmwareChecksum); });
        put(QStringLiteral("lblActiveFWCheck"),
            [&](const TFxVersionBlock& v) { return FormatChecksum(v.ActiveFirmwareChecksum); });
        put(QStringLiteral("lblUpgraderVersion"), [&](const TFxVersionBlock& v) { return version(v.UpgraderVersion); });
    } else if (IsK8(s.LoggerType)) {
        const std::optional<TK8VersionBlock>& b = s.K8;
        t[QStringLiteral("lblSoftware")] = b ? version(b->SoftwareVersion) : QString();
        t[QStringLiteral("lblK8PendingFWVersion")] = b ? ThreePartVersionText(b->PendingFirmwareVersion) : QString();
        t[QStringLiteral("lblK8ActiveFWVersion")] = b ? ThreePartVersionText(b->ActiveFirmwareVersion) : QString();
        t[QStringLiteral("lblK8ActiveFWDT")] = b ? time(b->ActiveFirmwareLiveSince) : QString();
        t[QStringLiteral("lblK8PendingFWDT")] = b ? time(b->PendingFirmwareDownloaded) : QString();
        quint32 boot = b ? b->BootLoaderVersion : 0;
        // A boot loader version of 0 beside a nonzero active firmware version is shown as 0.0.1.
        // With both at 0 it stays 0.0.0.
        if (b && boot == 0 && b->ActiveFirmwareVersion != 0)
            boot = 1;
        t[QStringLiteral("lblBootLoader")] = b ? ThreePartVersionText(boot) : QString();
    } else if (IsGT(s.LoggerType)) {
        const std::optional<TGTInventory>& g = s.GT;
        // The generation number is written as hundredths, so number 7 reads "0.07". The GT models
        // have no banks to count and borrow the labels of bank 1.
        t[QStringLiteral("lblPendingSWVersionBank1")] = g ? version(g->PendingNumber) : QString();
        t[QStringLiteral("lblActiveSWVersionBank1")] = g ? version(g->ActiveNumber) : QString();
        t[QStringLiteral("lblPendingSWSizeBank1")] = g ? QString::number(g->PendingSize) : QString();
        t[QStringLiteral("lblActiveSWSizeBank1")] = g ? QString::number(g->ActiveSize) : QString();
    }
    return t;
}
