/*
 * Checks and decodes reply bodies, and converts between record seconds and date-times. A parser
 * compares the body's size with its count before it builds a result, so a wrong length gives
 * nothing rather than a partial result.
 */
#include "PmReplies.h"

#include "PmFrame.h"
#include "PmWire.h"

#include <algorithm>
#include <bit>

using namespace PmWire;

namespace {
const QDateTime& RecordEpoch()
{
    static const QDateTime epoch(QDate(kEpochYear, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}
} // namespace

QDateTime TLoggedRecord::Time() const
{
    return RecordEpoch().addSecs(Seconds);
}

quint32 RecordSeconds(const QDateTime& time)
{
    // The fields are relabelled as UTC, not converted, so no zone or summer-time offset enters the
    // difference. Times before the epoch give 0.
    const qint64 s = RecordEpoch().secsTo(QDateTime(time.date(), time.time(), Qt::UTC));
    return s < 0 ? 0 : static_cast<quint32>(s);
}

std::optional<std::vector<quint16>> ParseRegisterReply(const QByteArray& body, int count)
{
    if (count < 1 || body.size() != 2 * qsizetype(count))
        return std::nullopt;
    std::vector<quint16> words(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        words[size_t(i)] = GetU16(body, 2 * i);
    return words;
}

bool IsMemoryReply(const QByteArray& body, int length)
{
    return length >= 0 && body.size() == length;
}

std::optional<TRecordReply> ParseRecordReply(const QByteArray& body, quint32 from, quint32 to, int maxRecords)
{
    if (body.size() < 6 || from > to)
        return std::nullopt;
    const int count = GetU16(body, 4);
    const quint32 next = GetU32(body, 0);
    // With from <= to checked above, to - from cannot wrap. A read of 100..150 may return 50
    // records: the body is then 6 + 50 * 10 = 506 bytes and next must be 150.
    if (count > maxRecords || quint32(count) > to - from || body.size() != 6 + qsizetype(count) * kRecordSize
        || next != from + quint32(count))
        return std::nullopt;
    TRecordReply reply;
    reply.Next = next;
    reply.Records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const qsizetype o = 6 + qsizetype(i) * kRecordSize;
        TLoggedRecord rec;
        rec.DataId = static_cast<qint16>(GetU16(body, o));
        rec.Seconds = GetU32(body, o + 2);
        rec.Value = std::bit_cast<float>(GetU32(body, o + 6));
        reply.Records.push_back(rec);
    }
    return reply;
}

std::optional<TImageListReply> ParseImageListReply(const QByteArray& body)
{
    // Reading before the size check is harmless: GetU16 gives 0 for a body that is too short.
    const int n = GetU16(body, 2);
    if (body.size() < 4 || body.size() != 4 + qsizetype(n) * kImageEntrySize)
        return std::nullopt;
    TImageListReply reply;
    reply.Total = GetU16(body, 0);
    reply.Entries.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const qsizetype o = 4 + qsizetype(i) * kImageEntrySize;
        reply.Entries.push_back({GetU32(body, o), GetU32(body, o + 4)});
    }
    return reply;
}

qint64 ImageBlockLength(quint32 size, qint64 block)
{
    // An image of 1000 bytes has blocks of 480, 480 and 40 bytes; a block past the end gives 0.
    return std::clamp<qint64>(qint64(size) - block * kImageBlock, 0, kImageBlock);
}

QDateTime ClockFromRegisters(const quint16 (&w)[7])
{
    const QDate date(w[0], w[1], w[2]);
    // Hundredths become milliseconds, so 25 gives 250.
    const QTime time(w[3], w[4], w[5], w[6] <= 99 ? w[6] * 10 : 0);
    // QDateTime would take a valid date with an impossible time of day for
    // midnight of that date: such a clock tells no time at all.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}
