#pragma once

#include "ResultCode.h"

#include <QByteArray>
#include <QString>

#include <optional>

class TLoggerCommunication;
class TLoggerProfile;

// The K8 calibration table (100 bytes in the profile, memory 1024 on the
// device): slope and offset word pairs per input, range and output segment,
// the serial number, the packed PCB date and the PCB revision.
namespace K8CalibrationTable {

inline constexpr int kSize = 100;
inline constexpr int kSerialOffset = 0;
inline constexpr int kSerialSize = 8;
inline constexpr int kVInPair = 8;
inline constexpr int kVExtBatPair = 12;
inline constexpr int kVIntBatPair = 16;
// Range index r (0 = 100 mV, 1 = 1.25 V, 2 = 2.5 V, 3 = 5 V, 4 = 30 V) of
// channel k (0 = AIN1, 1 = AIN2).
[[nodiscard]] constexpr int VoltageRangePair(int rangeIndex, int channel) { return 28 + 8 * rangeIndex + 4 * channel; }
[[nodiscard]] constexpr int CurrentInputPair(int channel) { return 68 + 4 * channel; }
inline constexpr int kOutputSegment1Pair = 76;
inline constexpr int kOutputSegment3Pair = 80;
inline constexpr int kOutputSegment4Pair = 84;
inline constexpr int kOutputCurrentPair = 88;
// Device memory the table is sent to.
inline constexpr int kDeviceMemory = 1024;

// The word the table reads as "no value": no fitted number is written as it.
inline constexpr quint16 kNoValueWord = 0xFFFF;
// Slope word: m x 16384 truncated. Slopes outside 0 <= m < kSlopeLimit (and
// not a number) have no word: they would wrap or give kNoValueWord.
inline constexpr double kSlopeLimit = 65535.0 / 16384;
[[nodiscard]] std::optional<quint16> EncodeSlope(double m);
// Offset word of the inputs and the output current segment: the magnitude
// of a negative offset, |c| + 0.5 truncated. The word carries no sign: a
// positive offset up to kMaxPositiveOffset is stored as 0, one above it has
// no word, nor has one at or below kMostNegativeOffset.
inline constexpr double kMaxPositiveOffset = 0.5;
inline constexpr double kMostNegativeOffset = -65534.5;
[[nodiscard]] std::optional<quint16> EncodeNegativeOffset(double c);
// Offset word of the output voltage segments: c truncated, negative offsets
// stored as 0; none from kOutputOffsetLimit on.
inline constexpr double kOutputOffsetLimit = 65535;
[[nodiscard]] std::optional<quint16> EncodeOutputVoltageOffset(double c);

// Writes a pair (little-endian words) into the table at offset.
void PutPair(QByteArray& table, int offset, quint16 slope, quint16 offsetWord);
[[nodiscard]] quint16 Word(const QByteArray& table, int offset);
// The first 8 characters of the serial number as 8-bit text, zero-padded,
// no terminator when full. A table that holds the number already (padded
// with blanks, say) keeps its bytes.
void PutSerial(QByteArray& table, const QString& serial);

// Writes the profile's table to device memory 1024. BadArgument without a
// table of 100 bytes; the device object's notify callback hears of a
// failed write that was not cancelled.
[[nodiscard]] TResultCode Send(TLoggerCommunication& comms, const TLoggerProfile& profile);

} // namespace K8CalibrationTable

// A two-point fit: quantity = M x counts + C.
struct TTwoPointFit {
    double M = 0;
    double C = 0;
};
// Counts rl and rh of an input against bench counts nl and nh. No fit when
// the two counts are equal or a value is not finite.
[[nodiscard]] std::optional<TTwoPointFit> FitInput(double nl, double nh, double rl, double rh);
// An output segment: ideal difference and ideal count at the high level
// against the measured counts vl and vh.
[[nodiscard]] std::optional<TTwoPointFit> FitOutput(double idealDifference, double idealHigh, double vl, double vh);

// The mean of the readings of one measurement, kept exactly (sum and count)
// so that no update loses counts.
class TRunningMean {
public:
    void Add(double x)
    {
        FSum += x;
        ++FCount;
    }
    [[nodiscard]] double Mean() const { return FCount ? FSum / FCount : 0.0; }
    [[nodiscard]] int Count() const { return FCount; }

private:
    double FSum = 0;
    int FCount = 0;
};
