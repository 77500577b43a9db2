/*
 * Tests the K8 delta format, in which a change to a configuration image travels as blocks of small
 * records. DiffConfigImages() lists the changed parameters by dictionary index,
 * BuildDeltaRecords() takes them off the end of that list and packs them into a block, and
 * ApplyDeltaRecords() writes a block's records into another image. The builder is called
 * repeatedly with the same list until it writes nothing. RecordsOf() reads blocks without using
 * the code under test, so an error shared by builder and reader would still show.
 */
#include "DeltaRecords.h"
#include "K8Dictionary.h"
#include "K8Image.h"
#include "K8TestImages.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace delta_records_test {

namespace {

// Length counts the whole record: one length byte, two id bytes with the low byte first, then the
// value. A two-byte value thus gives length 5.
struct TRecord {
    int Length;
    std::uint16_t Id;
    QByteArray Value;
};

// Splits a block into its records, independently of the codec.
std::vector<TRecord> RecordsOf(const QByteArray& block)
{
    std::vector<TRecord> out;
    // A zero length byte is the end mark. It also has to stop the loop, because adding zero would
    // never move pos on.
    int pos = 0;
    while (pos < block.size() && quint8(block[pos]) != 0) {
        const int length = quint8(block[pos]);
        const auto id = std::uint16_t(quint8(block[pos + 1]) | quint8(block[pos + 2]) << 8);
        out.push_back({length, id, block.mid(pos + 3, length - 3)});
        pos += length;
    }
    return out;
}

// Every record of a change list, block by block, as the device transfer packs them.
std::vector<TRecord> EncodeAll(TK8ChangeList list, const QByteArray& image, int blockSize)
{
    // The list is a by-value copy, so the builder can use it up while the caller's list stays
    // whole.
    std::vector<TRecord> out;
    // The bound ends the test if the builder keeps reporting bytes without shortening the list.
    for (int guard = 0; guard < 1000; ++guard) {
        QByteArray block(blockSize, '\0');
        const int n = BuildDeltaRecords(block, list, image, blockSize);
        if (n <= 0)
            break;
        // A block is never filled completely: there must be room at n for the zero end mark
        // checked next.
        EXPECT_LT(n, blockSize);
        EXPECT_EQ(block[n], '\0');
        for (TRecord& r : RecordsOf(block))
            out.push_back(std::move(r));
    }
    // Anything left means the builder stopped at a record that did not fit even an empty block.
    EXPECT_TRUE(list.empty());
    return out;
}

// Takes ints so that NULs and values above 127 can be written in a list without a cast for each.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// With the last argument true, the two module words, indexes 3127 and 3128, are listed even though
// nothing changed.
TEST(K8DeltaDiff, IdenticalImagesListNothingOrOnlyTheModuleWords)
{
    const QByteArray image = MakePopulatedK8Image(1);
    TK8ChangeList list;
    DiffConfigImages(list, image, image, false);
    EXPECT_TRUE(list.empty());
    DiffConfigImages(list, image, image, true);
    EXPECT_EQ(list, (TK8ChangeList{3127, 3128}));
}

TEST(K8DeltaDiff, ListsChangedFieldsInIndexOrderWithTheCommsAddressFirst)
{
    const QByteArray a(kK8ImageSize, '\0');
    QByteArray b = a;
    b[4] = 1;                                 // id 1
    b[kK8CommsAddressOffset + 1] = 2;         // id 31
    // Sensors count from 0 here, and each has 25 ids, so sensor 2's name is id 1005 + 50.
    b[kK8SensorBase + kK8SensorSize * 2 + 16] = 'x'; // sensor 2 name
    b[kK8ModuleWord2Offset] = 3;              // id 60001
    b[0] = 9;                                 // the stamp is no parameter

    TK8ChangeList list{7}; // not cleared: the comms address goes before it
    DiffConfigImages(list, a, b, false);
    // The comms address goes to the very front, before the 7 already present, while the other
    // changes are appended in ascending index order.
    EXPECT_EQ(list, (TK8ChangeList{K8IndexOf(31), 7, K8IndexOf(1), K8IndexOf(1005 + 50), 3128}));
}

// The builder works from the back of the list, so the comms address that the diff put at the front
// is sent last, and the module words, with the highest indexes, go first.
TEST(K8DeltaBuild, CommsAddressTravelsLastAfterEveryOtherParameter)
{
    const QByteArray a(kK8ImageSize, '\0');
    const QByteArray b = MakePopulatedK8Image(2);
    TK8ChangeList list;
    DiffConfigImages(list, a, b, true);
    const std::vector<TRecord> records = EncodeAll(list, b, kK8TransferBlockSize);
    ASSERT_GT(records.size(), 3u);
    EXPECT_EQ(records.front().Id, kK8ModuleWord2Id);
    EXPECT_EQ(records[1].Id, kK8ModuleWord1Id);
    EXPECT_EQ(records.back().Id, kK8CommsAddressId);
    // The others in descending index order.
    for (std::size_t i = 1; i + 1 < records.size(); ++i)
        EXPECT_GT(K8IndexOf(records[i - 1].Id), K8IndexOf(records[i].Id)) << i;
}

struct TLengthCase {
    const char* Name;
    std::uint16_t Id;
    QByteArray Field; // bytes put in the field before encoding
    int Length;       // expected record length
    QByteArray Value; // expected value bytes
};

// The record length is 3 plus the value. Text is sent up to its NUL or the end of its field. Ids
// 47, 52 and 210 are padded with zeros to at least six bytes, so "ab" gives 9, but an empty text
// stays at 3 and a 16-character one is not cut.
TEST(K8DeltaBuild, RecordLengthFollowsTheFieldKind)
{
    const QByteArray name20(20, 'n');
    const QByteArray full16(16, 'f');
    const TLengthCase cases[] = {
        {"integer carries its whole field", 31, Bytes({0x34, 0x12}), 5, Bytes({0x34, 0x12})},
        {"20-char sensor name, no NUL", 1005, name20, 23, name20},
        {"empty text", 1005, QByteArray(), 3, QByteArray()},
        {"short text 47 padded to six", 47, "ab", 9, Bytes({'a', 'b', 0, 0, 0, 0})},
        {"short text 52 padded to six", 52, "abcde", 9, Bytes({'a', 'b', 'c', 'd', 'e', 0})},
        {"short text 210 padded to six", 210, "a", 9, Bytes({'a', 0, 0, 0, 0, 0})},
        {"text 210 of six is as it stands", 210, "abcdef", 9, "abcdef"},
        {"text 47 empty stays empty", 47, QByteArray(), 3, QByteArray()},
        {"text 47 filling its field", 47, full16, 19, full16},
        {"text 48 is not padded", 48, "ab", 5, "ab"},
        {"bytes after the NUL stay home", 41, Bytes({'h', 0, 'z', 'z'}), 4, "h"},
    };
    for (const TLengthCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image(kK8ImageSize, '\0');
        const TK8Field f = *K8FieldOf(c.Id);
        image.replace(f.Offset, int(c.Field.size()), c.Field);
        TK8ChangeList list{f.Index};
        QByteArray block(kK8FileBlockSize, '\0');
        const int n = BuildDeltaRecords(block, list, image, kK8FileBlockSize);
        EXPECT_EQ(n, c.Length);
        EXPECT_TRUE(list.empty());
        const auto records = RecordsOf(block);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Id, c.Id);
        EXPECT_EQ(records[0].Value, c.Value);
    }
}

TEST(K8DeltaBuild, RecordGoesInOnlyWhileShorterThanTheSpaceLeft)
{
    // Two 45-byte user messages (ids 198, 199); 199 is taken first.
    QByteArray image(kK8ImageSize, '\0');
    // 42 characters and the 3 header bytes make the 45-byte record.
    image.replace(K8FieldOf(198)->Offset, 42, QByteArray(42, 'a'));
    image.replace(K8FieldOf(199)->Offset, 42, QByteArray(42, 'b'));

    struct TSpace {
        int Space;
        int Written;
        std::size_t Left;
    };
    // The comparison is strict, which keeps a byte for the end mark: 45 bytes of space take no
    // record, 46 take one. With 90, the first record leaves 45, too few for the second; 91 takes
    // both.
    const TSpace cases[] = {{45, 0, 2}, {46, 45, 1}, {90, 45, 1}, {91, 90, 0}, {0, 0, 2}, {-5, 0, 2}, {1000, 90, 0}};
    for (const TSpace& c : cases) {
        SCOPED_TRACE(c.Space);
        TK8ChangeList list{K8IndexOf(198), K8IndexOf(199)};
        // The buffer does not follow the stated space at the extremes: it has one byte for 0 and
        // -5, and 480 when 1000 is claimed.
        QByteArray block(c.Space > 0 ? std::min(c.Space, 480) : 1, '\0');
        const int n = BuildDeltaRecords(block, list, image, c.Space);
        EXPECT_EQ(n, c.Written);
        EXPECT_EQ(list.size(), c.Left);
    }
}

TEST(K8DeltaBuild, IndexesOutsideTheDictionaryAreDroppedWithoutARecord)
{
    QByteArray image(kK8ImageSize, '\0');
    // Index 3129 is one past the last. The valid entry stands first and is reached last, so its
    // 5-byte record proves that the three bad ones were dropped without ending the build.
    TK8ChangeList list{K8IndexOf(1), -1, 3129, 1 << 30};
    QByteArray block(kK8TransferBlockSize, '\0');
    EXPECT_EQ(BuildDeltaRecords(block, list, image, kK8TransferBlockSize), 5);
    EXPECT_TRUE(list.empty());
}

TEST(K8DeltaApply, EveryParameterRoundTripsThroughBlocksOfEitherSize)
{
    for (const int blockSize : {kK8FileBlockSize, kK8TransferBlockSize}) {
        SCOPED_TRACE(blockSize);
        const QByteArray source = MakePopulatedK8Image(3);
        TK8ChangeList list;
        // Diffing against zeros lists the parameters that hold something. Those left out are zero
        // in the source and already zero in the target, so the whole dictionary can be compared
        // below.
        DiffConfigImages(list, QByteArray(kK8ImageSize, '\0'), source, true);
        QByteArray target(kK8ImageSize, '\0');
        int blocks = 0;
        for (;;) {
            QByteArray block(blockSize, '\0');
            if (BuildDeltaRecords(block, list, source, blockSize) <= 0)
                break;
            ++blocks;
            // The result is the id of the last record, so 0 would mean that the block was empty or
            // had no end mark.
            EXPECT_NE(ApplyDeltaRecords(block, target, blockSize), 0);
        }
        EXPECT_LE(blocks, kK8MaxDeltaBlocks);
        for (int index = 0; index < kK8ParameterCount; ++index) {
            const TK8Field f = *K8FieldAt(index);
            ASSERT_EQ(target.mid(f.Offset, f.Size), source.mid(f.Offset, f.Size)) << "id " << f.Id;
        }
        // The stamp is not a parameter, so no record carries it and the target keeps its zero.
        EXPECT_EQ(K8Stamp(target), 0);
    }
}

// Result is the id of the last record examined before the end mark, even if that record was
// skipped. It is 0 when the block has no record or runs out before an end mark. Records already
// applied by then stay applied.
struct TApplyCase {
    const char* Name;
    QByteArray Block;
    int Length;               // -1: the block's size
    std::uint16_t Result;
    std::vector<std::pair<int, QByteArray>> Writes; // offset, bytes now there
};

TEST(K8DeltaApply, BlocksWriteOnlyTheFieldsTheyName)
{
    const QByteArray dot = Bytes({0});
    // Ids are stored low byte first, so 0xED, 0x03 is 1005. A skipped record still moves the
    // reader on by its length byte, even by 1 or 2, so the records behind it are found.
    const TApplyCase cases[] = {
        {"empty block", {}, -1, 0, {}},
        {"starts with the end mark", Bytes({0, 5, 31, 0, 1, 2}), -1, 0, {}},
        {"one record then the end mark", Bytes({5, 31, 0, 0x34, 0x12, 0}), -1, 31, {{58, Bytes({0x34, 0x12})}}},
        {"records up to the length without an end mark", Bytes({5, 31, 0, 7, 0}), -1, 0, {{58, Bytes({7, 0})}}},
        {"short text zero-fills the rest of the field", Bytes({5, 0xED, 0x03, 'o', 'k', 0}), -1, 1005,
         {{4544, QByteArray("ok") + QByteArray(19, '\0')}}},
        {"20-char name over a full old one ends in a NUL", Bytes({23, 0xED, 0x03}) + QByteArray(20, 'n') + dot, -1, 1005,
         {{4544, QByteArray(20, 'n') + dot}}},
        {"alarm field 8 skipped, later records applied", Bytes({4, 0xC0, 0x0B, 1, 5, 1, 0, 9, 9, 0}), -1, 1,
         {{4, Bytes({9, 9})}}},
        {"map field 4 skipped and last examined", Bytes({5, 1, 0, 9, 9, 4, 0x8C, 0x13, 1, 0}), -1, 5004,
         {{4, Bytes({9, 9})}}},
        {"ids past the families skipped", Bytes({4, 0xCA, 0x08, 1, 4, 0xA0, 0x0F, 1, 4, 9, 0, 1, 0}), -1, 9, {}},
        {"length bytes 1 and 2 skipped", Bytes({1, 2, 0xFF, 5, 1, 0, 3, 3, 0}), -1, 1, {{4, Bytes({3, 3})}}},
        {"value longer than its field skipped", Bytes({7, 31, 0, 1, 2, 3, 4, 5, 1, 0, 6, 6, 0}), -1, 1,
         {{4, Bytes({6, 6})}}},
        {"record running past the block", Bytes({5, 1, 0, 8, 8, 9, 31, 0, 1, 2}), -1, 0, {{4, Bytes({8, 8})}}},
        {"record running past the given length", Bytes({5, 1, 0, 8, 8, 5, 31, 0, 1, 2, 0}), 8, 0,
         {{4, Bytes({8, 8})}}},
        {"length beyond the block is capped", Bytes({5, 1, 0, 8, 8}), 480, 0, {{4, Bytes({8, 8})}}},
        {"negative length", Bytes({5, 1, 0, 8, 8, 0}), -7, 0, {}},
        {"module word", Bytes({7, 0x61, 0xEA, 4, 0, 0, 0, 0}), -1, 60001, {{15628, Bytes({4, 0, 0, 0})}}},
    };
    for (const TApplyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The 0xAA fill makes zero padding visible: over a zeroed image, a missing clear of the
        // rest of a text field would go unnoticed.
        QByteArray image(kK8ImageSize, char(0xAA));
        QByteArray expected = image;
        for (const auto& [offset, bytes] : c.Writes)
            expected.replace(offset, int(bytes.size()), bytes);
        const int length = c.Length == -1 ? int(c.Block.size()) : c.Length;
        EXPECT_EQ(ApplyDeltaRecords(c.Block, image, length), c.Result);
        EXPECT_EQ(image, expected);
    }
}

// Id 1 lies at offset 4 and fits in the 100 bytes. The name of id 1005 belongs at offset 4544, so
// it is skipped whole, yet its id is still the result.
TEST(K8DeltaApply, ShortImageIsNeverWrittenPastItsEnd)
{
    QByteArray image(100, char(0x55));
    const QByteArray block = Bytes({5, 1, 0, 7, 7, 6, 0xED, 0x03, 'a', 'b', 'c', 0});
    EXPECT_EQ(ApplyDeltaRecords(block, image, int(block.size())), 1005);
    QByteArray expected(100, char(0x55));
    expected[4] = 7;
    expected[5] = 7;
    EXPECT_EQ(image, expected);
}

TEST(K8DeltaApply, RandomRecordsChangeNothingButTheirOwnFields)
{
    // Records with ids near the dictionary's edges and lengths that are often
    // wrong: bytes outside every field the block could name, and bytes past
    // the image, keep their value.
    const std::uint16_t ids[] = {0, 1, 9, 31, 47, 170, 338, 913, 999, 1000, 2249, 2250, 3007, 3008, 3997,
                                 4000, 5003, 5004, 5507, 5511, 60000, 60001, 60002, 65535};
    // The fixed seed repeats the same rounds on every run, so a reported round number can be
    // reproduced.
    std::mt19937 rng(4242);
    for (int round = 0; round < 2000; ++round) {
        QByteArray block;
        while (block.size() < 480 && rng() % 16 != 0) {
            const std::uint16_t id = ids[rng() % std::size(ids)];
            // Lengths run from 0 to 49, but at least three bytes are appended. With 0 the reader
            // sees an end mark, and with 1 or 2 it falls out of step with the records written
            // here.
            const int length = int(rng() % 50);
            block.append(char(length));
            block.append(char(id & 0xFF));
            block.append(char(id >> 8));
            for (int i = 3; i < length; ++i)
                block.append(char(rng()));
        }
        // About a quarter of the rounds use an image cut at a random size, possibly 0.
        const int imageSize = rng() % 4 == 0 ? int(rng() % kK8ImageSize) : kK8ImageSize;
        // The 32 extra bytes lie outside the span given to the reader and show any write past the
        // image's end.
        QByteArray buffer(imageSize + 32, char(0xC3));
        std::span<std::uint8_t> image(reinterpret_cast<std::uint8_t*>(buffer.data()), std::size_t(imageSize));
        (void)ApplyDeltaRecords(K8Bytes(block), image, int(block.size()));

        // A wrong length makes the reader take later bytes as records, so
        // any two neighbouring bytes of the block may be read as an id.
        std::vector<bool> mayChange(std::size_t(buffer.size()), false);
        // Starts at 1 because an id always has a length byte before it.
        for (int i = 1; i + 1 < block.size(); ++i) {
            const auto f = K8FieldOf(std::uint16_t(quint8(block[i]) | quint8(block[i + 1]) << 8));
            // A field that does not fit entirely in the image must not be written even in part, so
            // its bytes stay marked as fixed.
            if (!f || f->Offset + f->Size > imageSize)
                continue;
            for (int b = f->Offset; b < f->Offset + f->Size; ++b)
                mayChange[std::size_t(b)] = true;
        }
        // Runs over the whole buffer, including the 32 bytes behind the image, which are never
        // marked as changeable.
        for (int b = 0; b < buffer.size(); ++b) {
            if (!mayChange[std::size_t(b)]) {
                ASSERT_EQ(quint8(buffer[b]), 0xC3) << "round " << round << " byte " << b;
            }
        }
    }
}

} // namespace

} // namespace delta_records_test
