/*
 * Checks three readers that turn raw bytes or register words from a device into typed results, and
 * that give nothing, or an invalid time, for input they can't accept. Bodies are built low byte
 * first by small helpers, then a table of cases pairs each input with the result it must give.
 * Every loop compares acceptance first and looks at the decoded fields only when a result is
 * expected, so refused cases end there.
 */
#include <gtest/gtest.h>

#include "PmReplies.h"

#include <QByteArray>
#include <QDateTime>

#include <cstring>
#include <optional>
#include <vector>

namespace pm_replies_test {

// Reply bodies as a confused or hostile device could send them, written out
// byte by byte from the wire layout so that the readers cannot share a
// mistake with a writer.

namespace {

// Appends the low bytes of v, lowest first: Le(b, 500, 4) adds F4 01 00 00. The shift limits bytes
// to 8, the width of v.
void Le(QByteArray& b, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A record reply: next u32, count u16, then per record id u16, seconds u32, float bits u32.
QByteArray RecordBody(quint32 next, quint16 count, int records)
{
    // The header takes next and count as given, while the loop writes as many records as asked, so
    // a case can make the two disagree.
    QByteArray b;
    Le(b, next, 4);
    Le(b, count, 2);
    for (int i = 0; i < records; ++i) {
        Le(b, quint16(i == 0 ? 0xFFFF : i), 2); // data id -1 first
        Le(b, 1000u + quint32(i), 4);
        Le(b, 0x3FC00000u, 4); // 1.5f
    }
    return b;
}

} // namespace

// A reply is taken only when next equals From plus the records carried, as in 100 + 3 = 103. Next
// may equal To, as the last case shows, but not pass it: 103 is refused when To is 102.
TEST(ParseRecordReply, TakesOnlyRepliesThatMoveExactlyByWhatTheyCarry)
{
    struct Case {
        const char* Name;
        QByteArray Body;
        quint32 From;
        quint32 To;
        int Max;
        std::optional<quint32> Next; // nothing: refused
    };
    const Case cases[] = {
        {"three records", RecordBody(103, 3, 3), 100, 200, 50, 103u},
        {"no record held", RecordBody(100, 0, 0), 100, 200, 50, 100u},
        {"next skips ahead", RecordBody(150, 3, 3), 100, 200, 50, std::nullopt},
        {"next goes back", RecordBody(99, 0, 0), 100, 200, 50, std::nullopt},
        {"more than asked for", RecordBody(103, 3, 3), 100, 200, 2, std::nullopt},
        {"past the end of the range", RecordBody(103, 3, 3), 100, 102, 50, std::nullopt},
        {"count beyond the records", RecordBody(104, 4, 3), 100, 200, 50, std::nullopt},
        {"a record cut short", RecordBody(103, 3, 3).chopped(1), 100, 200, 50, std::nullopt},
        {"bytes after the records", RecordBody(103, 3, 3) + '\0', 100, 200, 50, std::nullopt},
        {"header cut short", RecordBody(100, 0, 0).left(5), 100, 200, 50, std::nullopt},
        {"empty", QByteArray(), 100, 200, 50, std::nullopt},
        {"range that ends at the top", RecordBody(0xFFFFFFFFu, 1, 1), 0xFFFFFFFEu, 0xFFFFFFFFu, 50, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<TRecordReply> reply = ParseRecordReply(c.Body, c.From, c.To, c.Max);
        // A mismatch ends the test here, so after the continue both optionals hold a value.
        ASSERT_EQ(reply.has_value(), c.Next.has_value());
        if (!reply)
            continue;
        EXPECT_EQ(reply->Next, *c.Next);
        // The size is asserted before Records[0] is read; a reply with next still at From must
        // have no records.
        ASSERT_EQ(reply->Records.size(), size_t(*c.Next - c.From));
        if (!reply->Records.empty()) {
            // The wire value 0xFFFF has to come back as a signed 16-bit number.
            EXPECT_EQ(reply->Records[0].DataId, -1);
            EXPECT_EQ(reply->Records[0].Seconds, 1000u);
            EXPECT_EQ(reply->Records[0].Value, 1.5f);
        }
    }
}

TEST(ParseImageListReply, EntriesMustFillTheBodyExactly)
{
    // A 4-byte header and two 8-byte entries, 20 bytes in all; the cases cut or extend this body.
    QByteArray two;
    Le(two, 7, 2); // total held
    Le(two, 2, 2); // entries here
    Le(two, 500, 4);
    Le(two, 481, 4);
    Le(two, 560, 4);
    Le(two, 0, 4);
    struct Case {
        const char* Name;
        QByteArray Body;
        bool Taken;
    };
    // Total and entry count are independent: the header-only case keeps the total of 7 with a
    // count of zero and is still taken.
    const Case cases[] = {
        {"two entries", two, true},
        {"an entry cut short", two.chopped(3), false},
        {"a byte too many", two + 'x', false},
        {"header only, no entries", two.left(2) + QByteArray(2, '\0'), true},
        {"header cut short", two.left(3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<TImageListReply> list = ParseImageListReply(c.Body);
        ASSERT_EQ(list.has_value(), c.Taken);
        if (list && c.Body == two) {
            EXPECT_EQ(list->Total, 7);
            EXPECT_EQ(list->Entries, (std::vector<TImageEntry>{{500, 481}, {560, 0}}));
        }
    }
}

TEST(ClockFromRegisters, GivesTheFieldsOrNothingWhenTheClockHoldsNoTime)
{
    struct Case {
        const char* Name;
        // Year, month, day, hour, minute, second and hundredths, so 99 in the last word becomes
        // 990 ms.
        quint16 Words[7];
        QDateTime Expected; // invalid: the clock tells no time
    };
    const Case cases[] = {
        {"a reading", {2026, 2, 28, 23, 59, 58, 99}, QDateTime(QDate(2026, 2, 28), QTime(23, 59, 58, 990), Qt::UTC)},
        {"hundredths beyond 99 read as none", {2026, 1, 15, 12, 0, 0, 150},
         QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC)},
        {"erased clock", {0, 0, 0, 0, 0, 0, 0}, QDateTime()},
        {"30 February", {2026, 2, 30, 12, 0, 0, 0}, QDateTime()},
        // Such a clock once read as midnight of its date.
        {"hour 25 on a good date", {2026, 1, 15, 25, 0, 0, 0}, QDateTime()},
        {"minute 60", {2026, 1, 15, 12, 60, 0, 0}, QDateTime()},
        {"all bits set", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, QDateTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QDateTime t = ClockFromRegisters(c.Words);
        EXPECT_EQ(t.isValid(), c.Expected.isValid());
        if (c.Expected.isValid()) {
            EXPECT_EQ(t, c.Expected);
            // QDateTime equality compares instants, so a local time could pass the check above;
            // the time spec is checked separately.
            EXPECT_EQ(t.timeSpec(), Qt::UTC);
        }
    }
}

} // namespace pm_replies_test
