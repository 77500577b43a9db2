/*
 * Turns the device's service log, a run of records with time, code and payload, into entries for a
 * handler, and judges the validation readings in them. ReadServiceLog fetches the log in chunks
 * and feeds TServiceLogParser, whose fields carry a half-read record into the next chunk; the
 * position ParseChunk returns decides where the next request starts. Finish must follow the last
 * chunk, or an entry held back for a possible continuation is not delivered.
 * EvaluateValidationEntry works separately, on a code and its payload.
 */
#include "ServiceLog.h"

#include "TLoggerCommunication.h"
#include "Windows1252.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr quint16 kCodeManufactureDate = 1;
constexpr quint16 kCodeFirmwareDownloaded = 2;
constexpr quint16 kCodeFirmwareActivated = 3;
constexpr quint16 kFirstInputCode = 1000;
constexpr quint16 kLastInputCode = 1014;
constexpr quint16 kFirstOutputCode = 1015;
constexpr quint16 kLastOutputCode = 1018;
constexpr quint16 kLastPairCode = 1020;

// Four bytes of time in seconds, two of code and one of payload length, the numbers little-endian.
constexpr int kHeaderBytes = 7;
// A record with this length byte carries 254 bytes and continues in the next.
constexpr quint8 kContinuedLength = 0xFF;
constexpr int kContinuedBytes = 254;
// Joined payloads stop growing here; a longer chain is not one the writer makes.
constexpr int kMaxJoinedPayload = 4 * kContinuedBytes;

struct TNamedCode {
    quint16 Code;
    const char* Name;
};
constexpr TNamedCode kCodeNames[] = {
    {1, "Manufacture Date"}, {2, "FW Downloaded"}, {3, "FW Activated"},
    {1000, "AIN1 100mV"},    {1001, "AIN2 100mV"}, {1002, "AIN1 125V"},
    {1003, "AIN2 125V"},     {1004, "AIN1 25V"},   {1005, "AIN2 25V"},
    {1006, "AIN1 5V"},       {1007, "AIN2 5V"},    {1008, "AIN1 30V"},
    {1009, "AIN2 30V"},      {1010, "AIN1 420mA"}, {1011, "AIN2 420mA"},
    {1012, "VIN"},           {1013, "VEXT BATT"},  {1014, "VIN BATT"},
    {1015, "AOUT 5V"},       {1016, "AOUT 5V"},    {1017, "AOUT 5V"},
    {1018, "AOUT 420mA"},
};

struct TRangeRow {
    quint16 First;
    quint16 Last;
    TValidationRange Range;
};
constexpr TRangeRow kRanges[] = {
    {1000, 1001, {0, 100, 0.02}}, {1002, 1003, {1, 25, 0.01}}, {1004, 1005, {0, 25, 0.01}},
    {1006, 1007, {0, 5, 0.01}},   {1008, 1009, {0, 30, 0.01}}, {1010, 1011, {4, 20, 0.01}},
    {1012, 1013, {12, 30, 0.01}}, {1014, 1014, {4, 8, 0.01}},  {1015, 1017, {0, 5, 0.01}},
    {1018, 1018, {0, 20, 0.01}},
};

bool IsPairCode(quint16 code)
{
    return IsInputValidationCode(code) || code == 1019 || code == 1020;
}

// Bytes past the end of the payload read as zero, so a cut-off last float or an empty payload
// still gives a defined value.
float ItemAt(const QByteArray& payload, int index)
{
    quint8 bytes[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const qsizetype at = qsizetype(index) * 4 + k;
        if (at < payload.size())
            bytes[k] = quint8(payload[at]);
    }
    const quint32 bits = qFromLittleEndian<quint32>(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

QString ServiceLogCodeName(quint16 code)
{
    for (const TNamedCode& n : kCodeNames) {
        if (n.Code == code)
            return QString::fromLatin1(n.Name);
    }
    return QStringLiteral("UNKNOWN");
}

QString ServiceLogEntryText(quint16 code, const QByteArray& payload, QChar separator)
{
    const int length = int(payload.size());
    if (code == kCodeManufactureDate)
        return FromWindows1252(payload);
    // The version is one decimal number with two digits for each lower part: 10203 with a '.'
    // separator gives 1.2.3.
    if (code == kCodeFirmwareDownloaded || code == kCodeFirmwareActivated) {
        quint8 bytes[4] = {0, 0, 0, 0};
        std::memcpy(bytes, payload.constData(), size_t(std::min(length, 4)));
        const qint32 v = qFromLittleEndian<qint32>(bytes);
        return QString::number(v / 10000) + separator + QString::number((v % 10000) / 100) + separator
            + QString::number(v % 100);
    }
    // An input pair is two floats: 24 bytes count as 3 here, but as 6 for the output codes below.
    if (IsPairCode(code))
        return QString::number(length / 8) + QStringLiteral(" Validation pairs");
    if (IsOutputValidationCode(code))
        return QString::number(length / 4) + QStringLiteral(" Validation pairs");
    return QString();
}

bool IsInputValidationCode(quint16 code)
{
    return code >= kFirstInputCode && code <= kLastInputCode;
}

bool IsOutputValidationCode(quint16 code)
{
    return code >= kFirstOutputCode && code <= kLastOutputCode;
}

std::optional<TValidationRange> ValidationRange(quint16 code)
{
    for (const TRangeRow& r : kRanges) {
        if (code >= r.First && code <= r.Last)
            return r.Range;
    }
    return std::nullopt;
}

namespace {
// A reading outside centre ± tolerance fails its point; so does one that is
// not a finite number, and one whose centre or tolerance was made from such
// a reading (an infinite first reference would give every logger reading an
// infinite tolerance, and pass it).
bool FailsPoint(double reading, double centre, double tolerance)
{
    if (!std::isfinite(reading) || !std::isfinite(centre) || !std::isfinite(tolerance))
        return true;
    return reading > centre + tolerance || reading < centre - tolerance;
}
} // namespace

// Input payloads alternate a reference reading, checked against evenly spaced nominals, and a
// logger reading, checked against the reference just before it. Output payloads hold one reading
// per nominal. Codes without a range, such as 1019 and 1020, come back unevaluated.
TValidationResult EvaluateValidationEntry(quint16 code, const QByteArray& payload)
{
    TValidationResult result;
    const std::optional<TValidationRange> range = ValidationRange(code);
    if (!range)
        return result;
    const int length = int(payload.size());
    const int count = length / 4 + (length % 4 ? 2 : 0);
    result.Items.resize(size_t(count));
    const bool input = IsInputValidationCode(code);
    // Three input pairs of code 1006 (0 to 5) take 24 bytes: steps is 3, step 2.5 and the nominals
    // 0, 2.5 and 5, with a tolerance of 0.05.
    const int steps = input ? length / 8 : length / 4;
    // One step has no width: its only nominal is the bottom.
    const double step = steps > 1 ? (range->Top - range->Bottom) / (steps - 1) : 0.0;
    const double tol = range->Factor * range->Top;
    const double firstReference = ItemAt(payload, 0);
    // The logger's tolerance moves with the first reference: on code 1006 a first reference of
    // 0.02 gives 0.01 x 5.02 = 0.0502.
    const double tolLogger = range->Factor * (range->Top + firstReference - range->Bottom);
    double nominal = range->Bottom;
    for (int j = 0; 4 * j < length; ++j) {
        TValidationItem& item = result.Items[size_t(j)];
        item.Reading = ItemAt(payload, j);
        item.Nominal = nominal;
        const double reading = item.Reading;
        if (!input || j % 2 == 0) {
            item.Flagged = FailsPoint(reading, nominal, tol);
            nominal += step;
        } else {
            const double reference = result.Items[size_t(j - 1)].Reading;
            item.Flagged = FailsPoint(reading, reference, tolLogger);
        }
        result.Flagged = result.Flagged || item.Flagged;
    }
    return result;
}

TServiceLogParser::TServiceLogParser(TServiceLogHandler handler, QChar separator)
    : FHandler(std::move(handler))
    , FSeparator(separator)
{
}

// Returns the position of the header the next chunk should begin with, or -1 when the caller
// should go straight on to the bytes after this chunk.
int TServiceLogParser::ParseChunk(const quint8* chunk)
{
    int pos = 0;
    for (;;) {
        if (FExpectingHeader) {
            // The restart rule keeps headers whole; a header that would not
            // fit is read again from the next chunk.
            if (pos > kChunkBytes - kHeaderBytes)
                return pos;
            const qint32 seconds = qFromLittleEndian<qint32>(chunk + pos);
            // A zero time ends the records of this chunk; the zero fill behind a short chunk stops
            // the loop the same way.
            if (seconds == 0) {
                Finish();
                return -1;
            }
            const quint16 code = qFromLittleEndian<quint16>(chunk + pos + 4);
            const quint8 length = chunk[pos + 6];
            // A 300-byte payload arrives as a record with length byte 0xFF and 254 bytes, then one
            // of 46 bytes with the same time and code. The limit counts the coming bytes too.
            const bool joins = FContinued && seconds == FSeconds && code == FCode
                && FPayload.size() + (length == kContinuedLength ? kContinuedBytes : length) <= kMaxJoinedPayload;
            if (!joins) {
                // Hands over a continued entry that got no further record, before the fields below
                // are overwritten.
                Finish();
                FSeconds = seconds;
                FCode = code;
                FPayload.clear();
                if (FHandler.OnEntryBegun)
                    FHandler.OnEntryBegun(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), code, length);
            }
            FContinued = length == kContinuedLength;
            FRecordLength = FContinued ? kContinuedBytes : length;
            FCollected = 0;
            FExpectingHeader = false;
            pos += kHeaderBytes;
        }
        while (FCollected < FRecordLength && pos < kChunkBytes) {
            FPayload.append(char(chunk[pos]));
            ++FCollected;
            ++pos;
        }
        if (FCollected < FRecordLength)
            return -1; // the payload goes on in the next chunk
        FExpectingHeader = true;
        // A continued record waits, since the next header tells whether more of it follows.
        if (!FContinued)
            Complete();
        // From here on the chunk is given up at a record boundary, so the next one starts with a
        // whole header.
        if (pos - 1 >= kRestartPosition)
            return pos;
    }
}

// Delivers an entry whose latest record was continued and fully collected; one cut off inside its
// payload is not delivered. A second call does nothing, because Complete clears FContinued.
void TServiceLogParser::Finish()
{
    if (FContinued && !FExpectingHeader)
        return; // still collecting
    if (FContinued)
        Complete();
}

void TServiceLogParser::Complete()
{
    FContinued = false;
    if (!FHandler.OnEntryComplete)
        return;
    TServiceLogEntry entry;
    entry.Time = QDateTime::fromSecsSinceEpoch(FSeconds, Qt::UTC);
    entry.Code = FCode;
    entry.Payload = FPayload;
    FHandler.OnEntryComplete(entry, ServiceLogEntryText(FCode, FPayload, FSeparator));
}

TResultCode ReadServiceLog(TLoggerCommunication& comms, const TServiceLogHandler& handler, QChar separator)
{
    quint16 words[2] = {0, 0};
    const TResultCode sizeResult = comms.ReadServiceLogSize(words);
    if (sizeResult != TResultCode::Done)
        return sizeResult;
    qint64 size = words[0] | (qint64(words[1]) << 16);
    if (size % 2)
        ++size;
    TServiceLogParser parser(handler, separator);
    TResultCode latest = TResultCode::Done;
    qint64 offset = 0;
    qint64 remaining = size;
    quint8 buffer[TServiceLogParser::kChunkBytes];
    while (remaining > 0) {
        const int chunk = int(std::min<qint64>(remaining, TServiceLogParser::kChunkBytes));
        remaining -= chunk;
        // Bytes the read leaves unfilled must be zero, or the parser would take remains of the
        // previous chunk for records.
        std::memset(buffer, 0, sizeof buffer);
        latest = comms.ReadServiceLogChunk(buffer, int(offset), chunk);
        // No reply ends the reading; an offset the request cannot carry ends
        // it too rather than parse empty chunks to the end of the size.
        if (latest == TResultCode::NoReply || latest == TResultCode::BadArgument)
            return latest;
        const int restart = parser.ParseChunk(buffer);
        if (restart < 0 || restart >= chunk) {
            offset += chunk;
        } else {
            // Bytes from the restart position on are requested again: with a chunk of 200 and a
            // restart at 150, offset moves by 150 and 50 bytes go back into remaining.
            int rest = chunk - restart;
            if (rest % 2)
                ++rest;
            remaining += rest;
            offset += restart;
        }
    }
    parser.Finish();
    return latest;
}

// Takes the local clock reading as if it were UTC, without a zone shift: 09:00 local gives the
// seconds of 09:00 UTC, which the parser turns back into 09:00.
quint32 ServiceLogTime(const QDateTime& local)
{
    const QDateTime asUtc(local.date(), local.time(), Qt::UTC);
    return quint32(asUtc.toSecsSinceEpoch());
}
