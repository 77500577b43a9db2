#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <array>
#include <map>
#include <optional>

class TLoggerCommunication;
class TLoggerProfile;

// What a logger reported about its programs at the last status refresh, kept
// as the device's numbers; the Programs screen's labels are only a rendering
// of it (ProgramStatusTexts) and every decision (Activate, Start, Stop, the
// activation rules) is taken on these values.

enum class TBankState { Unknown, Blank, Idle, Running };

// The one-bank (48 bytes) and three-bank (64 bytes) program-version blocks,
// decoded into one shape; a one-bank block fills bank 1 only and carries no
// module or variant code.
struct TFxVersionBlock {
    quint32 PendingFirmwareDownloaded = 0;
    quint16 PendingFirmwareVersion = 0;
    quint16 PendingFirmwareChecksum = 0;
    quint32 PendingSoftwareDownloaded = 0;
    quint16 PendingSoftwareMinFirmware = 0;
    std::array<quint16, 3> PendingBankChecksum{};
    std::array<quint16, 3> PendingBankSize{};
    std::array<quint16, 3> PendingBankVersion{};
    quint32 ActiveFirmwareLiveSince = 0;
    quint16 ActiveFirmwareVersion = 0;
    quint16 ActiveFirmwareChecksum = 0;
    quint32 ActiveSoftwareLiveSince = 0;
    quint16 ActiveSoftwareVersion = 0;
    std::array<quint16, 3> ActiveBankChecksum{};
    std::array<quint16, 3> ActiveBankSize{};
    quint16 UpgraderVersion = 0;
    quint8 CommsModuleCode = 0;
    quint8 SoftwareVariantCode = 0;
    int Banks = 1;

    // A pending checksum of 0xFFFF marks a transfer the device found invalid.
    [[nodiscard]] static constexpr bool IsPendingError(quint16 checksum) { return checksum == 0xFFFF; }
};
// Decodes bytes as the one-bank (banks 1) or three-bank (banks 3) layout;
// missing bytes read as zero.
[[nodiscard]] TFxVersionBlock DecodeFxVersionBlock(const QByteArray& bytes, int banks);

// The K8 family's program-version block (28 bytes, 20 used).
struct TK8VersionBlock {
    quint32 PendingFirmwareDownloaded = 0;
    quint32 PendingFirmwareVersion = 0; // a*10000 + b*100 + c
    quint32 ActiveFirmwareLiveSince = 0;
    quint32 ActiveFirmwareVersion = 0;
    quint16 SoftwareVersion = 0;
    quint16 BootLoaderVersion = 0;
};
[[nodiscard]] TK8VersionBlock DecodeK8VersionBlock(const QByteArray& bytes);

// The Brellow GT module's stored (pending) and enabled (active) script or
// program: its size and the number n of its file name BrellowGT_<n>.
struct TGTInventory {
    qint32 PendingSize = 0;
    qint16 PendingNumber = 0;
    qint32 ActiveSize = 0;
    qint16 ActiveNumber = 0;
    // The pending generation is the one the module ran before a switch
    // that left it stored (the module runs the generation it was told to
    // run): not offered for activation, which would switch back.
    bool PendingLeftBySwitch = false;
};

struct TProgramStatus {
    int LoggerType = 0;
    bool Connected = false;

    // Header, from the profile's calibration block.
    QString Model;
    QString SerialNumber;
    QString FirmwareText;
    qint16 Address = 0;
    quint16 SoftwareVersion = 0;

    // Register 78; nothing when the read failed or the model has no banks.
    std::optional<quint16> BankWord;
    int BankCount = 0;
    std::array<TBankState, 3> Banks{TBankState::Unknown, TBankState::Unknown, TBankState::Unknown};
    bool AnyBankIdle = false;
    bool AnyBankRunning = false;

    // Each present only when its read succeeded (types 12-15, 17-18, 16/19).
    std::optional<TFxVersionBlock> Fx;
    std::optional<TK8VersionBlock> K8;
    std::optional<TGTInventory> GT;
    // Type 19: the module's identification, or nothing when it answered
    // "ERROR" or never woke.
    std::optional<QString> ModemInfo;

    // Tamrix K9 FX from software 2.10: the detected variant and comms type.
    std::optional<QString> Variant;
    std::optional<QString> CommsType;

    // Whether the status page's Activate button may be used: connected, and
    // for the FX models a pending version other than zero with no pending
    // error, for the GT models a pending number other than zero; the K8
    // family's button follows the connection alone.
    [[nodiscard]] bool ActivateEnabled() const;
    // A blank bank among the model's banks (the header software then reads 0).
    [[nodiscard]] bool AnyBankBlank() const;
};

// Software banks the Programs screen shows for a logger type: 3 for 5, 9, 10,
// 13 and 14, 2 for 11, 1 for 8, 12 and 15, none for any other type.
[[nodiscard]] int ModelBankCount(int loggerType);

// Reads the status of the profile's device: the bank word, the model's
// program-version block, the GT inventories (the active number and the fixed
// firmware text go into the profile's calibration block, but only after a
// read that succeeded). Failed reads leave their part absent; a device that
// is not connected is not asked at all.
[[nodiscard]] TProgramStatus ReadProgramStatus(TLoggerCommunication& comms, TLoggerProfile& profile);

// How the status is written: the user's number and date formats, the zone
// and TimeOption mode of device times.
struct TStatusFormat {
    QLocale Locale = QLocale::c();
    QTimeZone Zone = QTimeZone::utc();
    int TimeOption = 0;
};

// The status page and header texts by label objectName. A part that was not
// read gives empty texts; a device time of 0 gives "N/A".
[[nodiscard]] std::map<QString, QString> ProgramStatusTexts(const TProgramStatus& status, const TStatusFormat& format);

// Text helpers of the status page.
[[nodiscard]] QString FormatUnsignedWord(quint16 value);
// "0x" and four upper-case hexadecimal digits, high byte first.
[[nodiscard]] QString FormatChecksum(quint16 value);
// value / 100 with two decimals ("2.10"). A version number is a name, not
// a quantity: it reads the same in every region, never with a decimal comma.
[[nodiscard]] QString VersionText(int valueTimes100);
// a.b.c of a*10000 + b*100 + c ("1.6.5"), in every region.
[[nodiscard]] QString ThreePartVersionText(quint32 value);
// Device seconds since 1970 UTC as local date and time text; "N/A" for 0.
[[nodiscard]] QString DeviceTimeText(quint32 seconds, const TStatusFormat& format);
