#pragma once

#include "CalibrationBlock.h"

#include <QString>

#include <optional>

class TManufacturingDb;

// The labels that name a block's source in mismatch messages.
inline constexpr const char* kLabelDatalogger = "Datalogger";
inline constexpr const char* kLabelScreen = "Screen";
inline constexpr const char* kLabelDatabase = "Database";

// Compares two calibration blocks field by field in the factory's fixed
// order and returns the message for the first field that differs
// ("Calibrations do not match (Datalogger vs Screen). Models do not match"),
// or nullopt when they agree. The K8 family (types 17, 18) ignores the PCB
// date and the input and output pairs; other models compare only the pairs
// their calibration window shows (CalibrationLayoutFor), each named as the
// window labels it ("AIN 1 Low", "AIN 1 High", "AO1 (V)", "AO1 (mA)").
// Every model passes over the offsets and security string its window does
// not show (the charge offset on all, the battery offset on the Brellow
// FX, the Standard and Security pages on the K8 family).
[[nodiscard]] std::optional<QString> FirstCalibrationMismatch(const TCalibrationBlock& first,
                                                              const TCalibrationBlock& second,
                                                              const QString& firstLabel, const QString& secondLabel,
                                                              int loggerType);

// The result of comparing a device's block with its stored one.
struct TDatabaseCheck {
    enum class TOutcome { Match, Mismatch, NoRecord, BadRecord, DbError };
    TOutcome Outcome = TOutcome::NoRecord;
    QString Message; // what to show; empty for Match
};

// The stored LoggerDetails block of serial (repaired as the frame repairs a
// new board's block) against the profile's block.
[[nodiscard]] TDatabaseCheck CheckCalibrationAgainstDatabase(TManufacturingDb& db, const QString& serial,
                                                             const TCalibrationBlock& profileBlock, int loggerType);

inline constexpr const char* kNoCalibrationInDatabase =
    "There is no existing calibration data in the database for this logger.";
inline constexpr const char* kIncompleteCalibrationInDatabase =
    "The calibration data stored in the database for this logger is incomplete.";
