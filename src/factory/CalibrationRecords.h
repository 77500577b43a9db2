#pragma once

#include "CalibrationBlock.h"
#include "ManufacturingTypes.h"
#include "TManufacturingDb.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <span>

// The K8 family's 100-byte calibration table, as far as the factory writes it.
namespace K8Table {
inline constexpr int kSize = 100;
inline constexpr int kSerialOffset = 0;
inline constexpr int kSerialWidth = 8;
inline constexpr int kPairsOffset = 8; // pair n (from 1) at 8 + 4(n-1): slope word, offset word
inline constexpr int kDateOffset = 92;
inline constexpr int kPCBRevOffset = 96;
inline constexpr int kPCBRevWidth = 4;
} // namespace K8Table

// A calibration code and the K8 table pair it is stored from.
struct TK8CodePair {
    int Code;
    int Pair;
};
// The 19 codes of a calibration value set, in the order they are stored.
[[nodiscard]] std::span<const TK8CodePair> K8CalibrationCodes();

// What the calibration frame shows beside the block, for the K8 family's
// manufacture record.
struct TManufactureInfo {
    QString Model;
    QString FirmwareVer;
    QString Storage;
    QString PCBRev;
    QDate ManufactureDate;
    // The record keeps the date or revision it has: the device holds one the
    // screen could not read and nobody changed. A first record has none to
    // keep: it takes the revision given (the one the window showed) and no
    // date.
    bool KeepManufactureDate = false;
    bool KeepPCBRev = false;
};

// Stores a calibration the device has received: the LoggerDetails row of
// serial and, for the K8 family (types 17, 18, k8Table of 100 bytes), its
// manufacture record (with an empty sale record when new), a new send in
// the history and its 19 values. All or nothing, in one transaction.
// With ReplacesOtherDevice the LoggerDetails row was another device's: its
// QC pass is dropped with it (TManufacturingDb::SaveLoggerDetails).
[[nodiscard]] TDbStatus SaveCalibrationRecord(
    TManufacturingDb& db, const QString& serial, int loggerType, const TCalibrationBlock& block,
    const QByteArray& k8Table, const TManufactureInfo& info, const QDateTime& now,
    TManufacturingDb::TDetailsSave save = TManufacturingDb::TDetailsSave::SameDevice);
