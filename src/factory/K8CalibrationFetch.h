#pragma once

#include "ManufacturingTypes.h"

#include <QByteArray>
#include <QString>

#include <span>

class TLoggerProfile;
class TManufacturingDb;
class TSerialNumber;

// A calibration code of the K8 family and where its pair sits in the
// profile's 100-byte K8 calibration table (slope word at Offset, offset
// word two bytes on), with the row it is shown on.
struct TK8CodeRow {
    int Code;
    int Offset;
    int Group; // 0 "Dedicated Inputs", 1 "Analog In" voltages, 2 "Analog In" currents, 3 "Analog Out"
    const char* Caption;
    const char* SlopeLabel;
    const char* OffsetLabel;
};
// The 21 codes 1000-1020, in the order the view shows them.
[[nodiscard]] std::span<const TK8CodeRow> K8CodeRows();

// What a fetch of a K8 calibration from the manufacturing database did.
struct TK8CalibrationFetch {
    enum class TOutcome { Fetched, NoDevice, NoValues, Failed };
    TOutcome Outcome = TOutcome::Failed;
    QString Message; // for the user; empty when Fetched
};

// Reads the manufacture record of serial and the values of its latest
// calibration send, then writes the record into the profile's calibration
// block and the values over the profile's K8 calibration table (what the
// set does not hold stays as the logger has it; zero without a table). The
// profile changes only when both were read whole: an unknown serial number,
// a device without calibration values, a database error or a value that
// cannot be stored leave it as it was.
[[nodiscard]] TK8CalibrationFetch FetchK8Calibration(TManufacturingDb& db, const TSerialNumber& serial,
                                                     TLoggerProfile& profile);

// The table of serial's latest stored calibration send laid over base: the
// pairs the send holds replace base's, everything else of base stays (a
// base shorter than 100 bytes is filled up with 0xFF, the unset word).
// Table is empty unless Fetch is Fetched.
struct TStoredK8Table {
    TK8CalibrationFetch Fetch;
    QByteArray Table;
};
[[nodiscard]] TStoredK8Table StoredK8Table(TManufacturingDb& db, const QString& serial, const QByteArray& base);

// The slope word as shown: word / 16384 with at most four decimals.
[[nodiscard]] QString K8SlopeText(quint16 word);
