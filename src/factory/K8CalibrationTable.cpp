/*
 * Turns calibration results into the words of the K8 table and sends the table to the logger. The
 * two fits produce a slope and an offset as doubles, the encoders turn these into 16-bit words or
 * refuse them, and the pair and serial writers place bytes in a table held by the caller. Sending
 * takes the finished table from the profile.
 */
#include "K8CalibrationTable.h"

#include "TSerialNumber.h"

#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "Windows1252.h"

#include <QtEndian>

#include <cmath>

namespace K8CalibrationTable {

namespace {
constexpr double kSlopeScale = 16384;
// Every word below the one that means "no value".
constexpr double kWordLimit = kNoValueWord;
} // namespace

std::optional<quint16> EncodeSlope(double m)
{
    // The word is a fraction of 16384: 1.25 gives 20480. Negative slopes are refused, as is
    // anything reaching the word that means no value.
    const double scaled = m * kSlopeScale;
    if (!std::isfinite(scaled) || scaled < 0 || scaled >= kWordLimit)
        return std::nullopt;
    return quint16(std::trunc(scaled));
}

std::optional<quint16> EncodeNegativeOffset(double c)
{
    // The word holds the size of a negative offset without its sign, rounded to nearest: -12.6
    // gives 13.1 and is stored as 13.
    const double magnitude = std::fabs(c) + 0.5;
    if (!std::isfinite(magnitude) || magnitude >= kWordLimit || c > kMaxPositiveOffset)
        return std::nullopt;
    // Up to +0.5 the nearest offset the word holds is 0.
    return c > 0 ? quint16(0) : quint16(std::trunc(magnitude));
}

std::optional<quint16> EncodeOutputVoltageOffset(double c)
{
    if (!std::isfinite(c) || c >= kWordLimit)
        return std::nullopt;
    // Here the word holds a positive offset, truncated, so 12.9 gives 12; a negative one is stored
    // as 0 and not refused.
    return c >= 0 ? quint16(std::trunc(c)) : quint16(0);
}

void PutPair(QByteArray& table, int offset, quint16 slope, quint16 offsetWord)
{
    // No bounds check is made: the table must hold four bytes from offset. The byte order is fixed
    // whatever the host uses.
    qToLittleEndian<quint16>(slope, table.data() + offset);
    qToLittleEndian<quint16>(offsetWord, table.data() + offset + 2);
}

quint16 Word(const QByteArray& table, int offset)
{
    return qFromLittleEndian<quint16>(table.constData() + offset);
}

void PutSerial(QByteArray& table, const QString& serial)
{
    // A table that already holds the number keeps its bytes: a number the
    // logger pads with blanks is written back padded.
    if (table.size() >= kSerialOffset + kSerialSize) {
        const QByteArray held = table.mid(kSerialOffset, kSerialSize);
        const qsizetype end = held.indexOf('\0');
        if (TSerialNumber::ToldText(FromWindows1252(end < 0 ? held : held.left(end))) == serial)
            return;
    }
    // A longer number is cut to the field; a shorter one is filled with zeros so that no tail of
    // the previous number remains.
    const QByteArray narrow = ToNarrowString(serial).left(kSerialSize);
    for (int i = 0; i < kSerialSize; ++i)
        table[kSerialOffset + i] = i < narrow.size() ? narrow[i] : '\0';
}

TResultCode Send(TLoggerCommunication& comms, const TLoggerProfile& profile)
{
    // The protocol is used here directly: the device's gate is entered as
    // its own operations do.
    const TLoggerCommunication::TCommand command(comms);
    // Busy and BadArgument return without a notification, since nothing has been sent.
    if (!command)
        return TResultCode::Busy;
    const QByteArray* table = profile.K8CalibrationTable.get();
    if (!table || table->size() != kSize || !comms.Protocol())
        return TResultCode::BadArgument;
    const TResultCode r = comms.Protocol()->WriteMemory(reinterpret_cast<const quint8*>(table->constData()),
                                                        kDeviceMemory, false, comms.DeviceAddress(), kSize);
    // A cancelled write is not announced as a communication failure.
    if (r != TResultCode::Done && r != TResultCode::Cancelled && comms.OnNotify)
        comms.OnNotify(comms);
    return r;
}

} // namespace K8CalibrationTable

std::optional<TTwoPointFit> FitInput(double nl, double nh, double rl, double rh)
{
    // Equal readings give no line and would divide by zero.
    if (rh == rl)
        return std::nullopt;
    TTwoPointFit f;
    // The line is n = M * r + C. With n 0 and 10 at r 2 and 22, M is 0.5 and C is -1.
    f.M = (nh - nl) / (rh - rl);
    f.C = nh - f.M * rh;
    if (!std::isfinite(f.M) || !std::isfinite(f.C))
        return std::nullopt;
    return f;
}

std::optional<TTwoPointFit> FitOutput(double idealDifference, double idealHigh, double vl, double vh)
{
    if (vh == vl)
        return std::nullopt;
    TTwoPointFit f;
    // Only the span and the high ideal are needed: span 4000, high 5000 and readings 1010 and 5010
    // give M 1 and C -10, which maps 1010 to 1000.
    f.M = idealDifference / (vh - vl);
    f.C = idealHigh - f.M * vh;
    if (!std::isfinite(f.M) || !std::isfinite(f.C))
        return std::nullopt;
    return f;
}
