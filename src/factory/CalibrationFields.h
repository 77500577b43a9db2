#pragma once

#include "CalibrationBlock.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The calibration frame's entries as texts, and the conversion between them
// and a calibration block. Decimal entries use the user's locale.
struct TCalibrationEntries {
    QString Model;         // lblModel
    QString SerialNo;      // edtSerialNo
    QString PCBRev;        // edtPCBRev
    QDate PCBManufacture;  // dtpPCBManufacture; invalid: no date
    QString Firmware;      // lblFirmware
    QString Memory;        // lblMemory, "512 KB"
    QString Security;      // edtSecurity
    QString IMEI;          // edtIMEI
    QString IMSI;          // edtIMSI
    QString BattCal;       // edtBattCal, volts
    QString SupplyCal;     // edtSupplyCal, volts
    QString ChargeCal;     // edtChargeCal, mA
    QString TempCal;       // edtTempCal, degrees
    QString TempZeroRef;   // edtTamrixTempZero, mV
    std::array<QString, 4> AIZero, AISpan, AIZeroHigh, AISpanHigh; // edtAIZero<n>, ...
    std::array<QString, 8> AOZero, AOSpan;                         // edtAOZero<n>, edtAOSpan<n>
};

// A block built from the entries: nullopt with Error when a number entry
// cannot be read; nullopt with Messages, one text per refused analogue
// entry (every entry is checked), when any analogue entry is refused.
struct TCollectedBlock {
    std::optional<TCalibrationBlock> Block;
    QString Error;
    QStringList Messages;
};

// Builds a new block (never changing the profile's): identity and offsets
// from the entries; configuration flags (bit 2 cleared), software version,
// comms module and the reserved bytes 206-209 carried from the block the
// frame was opened with; the comms address from the profile. Input and
// output counts outside 0..65535 are refused like text, and a refused
// entry refuses the whole block (it is never sent as 0). The K8 family
// (types 17, 18) leaves the outputs zero; other types get the output
// defaults (pair 2 zero 742, pair 1 span 3800, pair 2 span 3730) for zeros.
// A text entry or the PCB date that still shows what opened holds is
// carried from opened byte for byte: bytes after a text's NUL, a number
// padded with blanks (shown without them), a date no calendar holds (month
// 33, 0xFFFF) or none (0) go back as the logger holds them; only what the
// user changed is built from the entries. today places the packed date as
// the entries showed it. outputDefaults false builds the block the screen
// shows, as a send would give it but for the output defaults and the
// clearing of bit 2 of the flags (what QC compares with the logger).
[[nodiscard]] TCollectedBlock FieldsToCalibrationTable(const TCalibrationEntries& entries,
                                                       const TCalibrationBlock& opened, int commsAddr,
                                                       int loggerType, const QLocale& locale,
                                                       const QDate& today = QDate::currentDate(),
                                                       bool outputDefaults = true);

// A value with one or two decimals ("#0.0#").
// The flash storage a block's configuration flags (bit 3: 8 MB chips) give a
// model: "1 x 2MB", "2 x 2MB", "1 x 8MB" or "2 x 8MB".
[[nodiscard]] QString StorageText(int configFlags, int type);
[[nodiscard]] QString OneOrTwoDecimals(double value, const QLocale& locale);

// The entries that show a block. today places the packed PCB date. The
// serial number is shown as the number the device goes by, without the
// blanks a logger may pad its field with.
[[nodiscard]] TCalibrationEntries CalibrationTableToFields(const TCalibrationBlock& block, const QLocale& locale,
                                                           const QDate& today);
