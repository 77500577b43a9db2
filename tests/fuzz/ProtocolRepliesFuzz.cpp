// fuzz-libs: protocol links core
// Reply bodies come off the wire from whatever answers on the link: every
// reader of them takes any bytes and gives either nothing or exactly what
// the body holds, never more than the request asked for.
#include "PmFrame.h"
#include "PmReplies.h"
#include "PmWire.h"

#include <QByteArray>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The request's side of the exchange, taken from the first bytes.
struct TAsked {
    int Count = 1;        // registers, 1..240
    quint32 From = 0;     // record pointers
    quint32 To = 0;
    int MaxRecords = 1;   // 1..50
};
constexpr int kAskedBytes = 11;

TAsked Asked(const QByteArray& head)
{
    TAsked a;
    a.Count = 1 + GetU16(head, 0) % PmWire::kMaxRegisters;
    a.From = GetU32(head, 2);
    a.To = a.From + (GetU16(head, 6) & 0x7F) * ((head.size() > 8 && (head[8] & 1)) ? 1u : 1000u);
    if (a.To < a.From) // wrapped: a range that ends at the top
        a.To = 0xFFFFFFFFu;
    a.MaxRecords = 1 + GetU16(head, 9) % PmWire::kMaxRecordsPerReply;
    return a;
}

void CheckRegisters(const QByteArray& body, int count)
{
    const auto words = ParseRegisterReply(body, count);
    if (words.has_value() != (count >= 1 && body.size() == 2 * qsizetype(count)))
        std::abort();
    if (words && (int(words->size()) != count || WordsToBytes(*words) != body))
        std::abort();
}

void CheckRecords(const QByteArray& body, const TAsked& a)
{
    const auto reply = ParseRecordReply(body, a.From, a.To, a.MaxRecords);
    if (!reply)
        return;
    const auto n = reply->Records.size();
    if (n > size_t(a.MaxRecords) || n > a.To - a.From || reply->Next != a.From + n
        || body.size() != 6 + qsizetype(n) * PmWire::kRecordSize)
        std::abort();
    // The records are the body's own bytes, bit for bit.
    QByteArray again;
    PutU32(again, reply->Next);
    PutU16(again, quint16(n));
    for (const TLoggedRecord& r : reply->Records) {
        PutU16(again, quint16(r.DataId));
        PutU32(again, r.Seconds);
        PutU32(again, std::bit_cast<quint32>(r.Value));
    }
    if (again != body)
        std::abort();
}

void CheckImageList(const QByteArray& body)
{
    const auto list = ParseImageListReply(body);
    if (!list)
        return;
    if (list->Total < 0 || list->Total > 0xFFFF || body.size() != 4 + qsizetype(list->Entries.size()) * PmWire::kImageEntrySize)
        std::abort();
    QByteArray again;
    PutU16(again, quint16(list->Total));
    PutU16(again, quint16(list->Entries.size()));
    for (const TImageEntry& e : list->Entries) {
        PutU32(again, e.Seconds);
        PutU32(again, e.Size);
    }
    if (again != body)
        std::abort();
}

void CheckImageBlocks(const QByteArray& head)
{
    const quint32 size = GetU32(head, 0);
    const qint64 blocks = (qint64(size) + PmWire::kImageBlock - 1) / PmWire::kImageBlock;
    const qint64 block = GetU32(head, 4) % (blocks + 2);
    const qint64 length = ImageBlockLength(size, block);
    if (length < 0 || length > PmWire::kImageBlock || (block >= blocks && length != 0)
        || (block < blocks - 1 && length != PmWire::kImageBlock))
        std::abort();
}

void CheckClock(const QByteArray& body)
{
    quint16 w[7] = {};
    for (int i = 0; i < 7; ++i)
        w[i] = GetU16(body, 2 * i);
    const QDateTime t = ClockFromRegisters(w);
    if (!t.isValid())
        return;
    if (t.date().year() != w[0] || t.date().month() != w[1] || t.date().day() != w[2] || t.time().hour() != w[3]
        || t.time().minute() != w[4] || t.time().second() != w[5])
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray head = raw.left(kAskedBytes);
    const QByteArray body = raw.mid(kAskedBytes);
    const TAsked a = Asked(head);

    CheckRegisters(body, a.Count);
    CheckRegisters(body, int(body.size() / 2)); // the count that fits, where the reply is even
    if (IsMemoryReply(body, int(body.size())) != true || IsMemoryReply(body, int(body.size()) + 1))
        std::abort();
    CheckRecords(body, a);
    // The pointers the device would answer for a request that asks for them.
    TAsked matching = a;
    matching.From = GetU32(body, 0) - GetU16(body, 4);
    matching.To = matching.From + PmWire::kMaxRecordsPerReply;
    if (matching.To < matching.From)
        matching.To = 0xFFFFFFFFu;
    matching.MaxRecords = PmWire::kMaxRecordsPerReply;
    CheckRecords(body, matching);
    CheckImageList(body);
    CheckImageBlocks(head);
    CheckClock(body);
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    // Asked: 4 registers, records from 1000 to 1100, at most 50 a reply.
    QByteArray head;
    PutU16(head, 3);
    PutU32(head, 1000);
    PutU16(head, 100);
    head.append(char(1));
    PutU16(head, 49);

    QByteArray registers = head;
    for (quint16 w : {0x1234, 0xFFFF, 0, 7})
        PutU16(registers, w);

    QByteArray records = head;
    PutU32(records, 1003);
    PutU16(records, 3);
    for (int i = 0; i < 3; ++i) {
        PutU16(records, quint16(i - 1));
        PutU32(records, 86400u * 365 + quint32(i) * 900);
        PutU32(records, std::bit_cast<quint32>(i * 1.5f - 2.0f));
    }

    QByteArray images = head;
    PutU16(images, 5);
    PutU16(images, 2);
    for (quint32 i = 0; i < 2; ++i) {
        PutU32(images, 700000000u + i * 60);
        PutU32(images, 480 * i + 17);
    }

    QByteArray clock = head;
    for (quint16 w : {2026, 2, 28, 23, 59, 59, 99})
        PutU16(clock, w);

    QByteArray noRecords = head;
    PutU32(noRecords, 1000);
    PutU16(noRecords, 0);
    return {registers, records, images, clock, noRecords, head};
}
