// ctest-label: regional
#include "MessageBuffer.h"

#include "MessageBlockFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace message_buffer_test {

namespace {

// Level and type share one byte, so each has to stay within 0 to 15: level 6 with type 3 gives
// 0x63. An entry is nine bytes plus its text.
QByteArray Entry(qint32 time, int level, int type, int number, const QByteArray& text)
{
    return MessageEntryBytes(time, level, type, number, text);
}

// Bytes that would run past 480 are cut off, which is how the cases below get an entry without its
// end mark.
QByteArray Block(const QByteArray& at0, int position = 0)
{
    return MessageBlockBytes(at0, position);
}

// Collects the entries in the order the decoder hands them over. With UTC as the zone, the
// expected times can be written down directly.
std::vector<TMessageEntry> Decode(const QByteArray& block)
{
    std::vector<TMessageEntry> out;
    DecodeMessageBlock(block, 0, QTimeZone::utc(), [&](const TMessageEntry& e) { out.push_back(e); });
    return out;
}

TEST(MessageBuffer, DecodeWalk)
{
    const qint32 t = 1767225600; // 2026-01-01 00:00:00 UTC
    // A start mark, four zero bytes, then an entry whose time is 5: the walk
    // slides over the zeros to the first four bytes that are not all zero.
    const QByteArray slid = Block(QByteArray(1, char(0x02)) + QByteArray(4, '\0') + Entry(5, 4, 1, 7, "x").mid(1));
    struct TCase {
        const char* Name;
        QByteArray Block;
        std::vector<QString> Texts; // the entries' own texts, in order
    };
    // An empty entry at 471 fills bytes 471 to 479, the last of the block; at 472 its 0x03 would
    // fall on byte 480 and is lost, so no entry comes out. "abcdef" at 470 keeps only "ab" and is
    // dropped, not shown in part. The length 5 is given because a plain literal would end at its
    // zero byte, and "a\x02" stands apart from "b" because the hex escape would otherwise take in
    // the b.
    const TCase cases[] = {
        {"all zero", Block({}), {}},
        {"start mark then zeros", Block(QByteArray(1, char(0x02))), {}},
        {"zero bytes before the time slide", slid, {"x"}},
        {"empty text", Block(Entry(t, 0, 0, 1, "")), {""}},
        {"empty text at 471 completes", Block(Entry(t, 0, 0, 1, ""), 471), {""}},
        {"empty text at 472 never does", Block(Entry(t, 0, 0, 1, ""), 472), {}},
        {"zero byte ends the shown text", Block(Entry(t, 0, 0, 1, QByteArray("ab\0cd", 5))), {"ab"}},
        {"0x02 inside a text is text", Block(Entry(t, 0, 0, 1, "a\x02" "b")), {"a\x02" "b"}},
        {"short after long", Block(Entry(t, 0, 0, 1, "longer text") + Entry(t, 0, 0, 2, "ab")), {"longer text", "ab"}},
        {"bytes between entries skipped", Block(Entry(t, 0, 0, 1, "a") + "junk" + Entry(t, 0, 0, 2, "b")), {"a", "b"}},
        {"entry past the end dropped", Block(Entry(t, 0, 0, 1, "abcdef"), 470), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TMessageEntry> got = Decode(c.Block);
        // Stops the case on a wrong count, since the loop indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.Texts.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].Text, c.Texts[i]);
    }
}

TEST(MessageBuffer, FieldsOfAnEntry)
{
    const std::vector<TMessageEntry> slid =
        Decode(Block(QByteArray(1, char(0x02)) + QByteArray(4, '\0') + Entry(5, 4, 1, 7, "x").mid(1)));
    ASSERT_EQ(slid.size(), 1u);
    EXPECT_EQ(slid[0].Time, QDateTime(QDate(1970, 1, 1), QTime(0, 0, 5), QTimeZone::utc()));
    EXPECT_EQ(slid[0].Number, 7);

    // 456 is 0x01C8, so both number bytes matter: swapped bytes, or a low byte taken as signed,
    // would give another number.
    const std::vector<TMessageEntry> got = Decode(Block(Entry(1767225600, 6, 3, 456, "tail")));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Time, QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(got[0].Level, 6);
    EXPECT_EQ(got[0].Type, 3);
    EXPECT_EQ(got[0].Number, 456);
    EXPECT_EQ(MessageLine(got[0]), "CME644 - FTP Unknown error tail");

    // The time is signed: the top bit set is a moment before 1970.
    const std::vector<TMessageEntry> early = Decode(Block(Entry(-86400, 0, 0, 0, "")));
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0].Time.date(), QDate(1969, 12, 31));
    // The blank between message and entry text stays even when the text is empty.
    EXPECT_EQ(MessageLine(early[0]), "General ");
}

TEST(MessageBuffer, MessageAndLevelTexts)
{
    EXPECT_EQ(MessageText(0), "General");
    EXPECT_EQ(MessageText(1), "Receive ");
    EXPECT_EQ(MessageText(6), "  Power on cell modem");
    EXPECT_EQ(MessageText(456), "CME644 - FTP Unknown error");
    EXPECT_EQ(MessageText(457), "UNKNOWN");
    EXPECT_EQ(MessageText(65535), "UNKNOWN");
    // 329-333 hold the Windows-1252 en dash.
    EXPECT_TRUE(MessageText(329).startsWith(QStringLiteral("Unlocked \u2013 ISU")));
    // Texts exist for 0 to 456 without a gap; 457 is the first number that gives UNKNOWN.
    for (int n = 0; n < 457; ++n) {
        SCOPED_TRACE(n);
        EXPECT_NE(MessageText(n), "UNKNOWN");
        EXPECT_FALSE(MessageText(n).isEmpty());
    }
    // Levels without a name come back as their digits, even 16, which an entry's four level bits
    // cannot hold.
    const std::pair<int, const char*> levels[] = {{1, "1"}, {5, "Trace"}, {6, "6"}, {7, "Warning/Error"},
                                                  {8, "Information"}, {16, "16"}};
    for (const auto& [number, text] : levels)
        EXPECT_EQ(LevelText(number), text) << number;
}

} // namespace

} // namespace message_buffer_test
