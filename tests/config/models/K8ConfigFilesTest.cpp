/*
 * Checks that K8 configurations survive a trip to disk in two formats: a delta file of fixed-size
 * blocks holding id and value records, and a raw copy of the whole image. Saving starts from a
 * change list made by a diff; loading gives back an image whose stamp is the file's modification
 * time and whose SDI-12 variable counts are derived again. The helpers put records and blocks
 * together byte by byte, so decoding is also tested against content that the encoder did not make.
 * Tests that touch the disk each work in a temporary folder of their own.
 */
#include "DeltaRecords.h"
#include "K8ConfigFiles.h"
#include "K8Dictionary.h"
#include "K8Image.h"
#include "K8TestImages.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace k8_config_files_test {

namespace {

// 2021-06-01 12:00:00 UTC.
constexpr std::int64_t kFileTime = 1622548800;

// ReadWrite keeps the content of the file, and the file has to be open before its time can be set.
// A failed ASSERT returns from this helper only, so the calling test goes on.
void SetModified(const QString& path, std::int64_t unixSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC), QFileDevice::FileModificationTime));
}

// The list comes from a diff against an all-zero image, so a parameter that is zero need not be
// saved: a blank image has it already. The module words are the exception, since even an all-zero
// image saves both.
TK8ChangeList SaveList(const QByteArray& image)
{
    TK8ChangeList list;
    DiffConfigImages(list, QByteArray(kK8ImageSize, '\0'), image, true);
    return list;
}

// Compares parameter by parameter because whole images may rightly differ after a load: the stamp
// and the SDI-12 variable counts belong to no parameter. The dereference needs an index below
// kK8ParameterCount.
void ExpectSameParameters(const QByteArray& actual, const QByteArray& expected)
{
    for (int index = 0; index < kK8ParameterCount; ++index) {
        const TK8Field f = *K8FieldAt(index);
        ASSERT_EQ(actual.mid(f.Offset, f.Size), expected.mid(f.Offset, f.Size)) << "id " << f.Id;
    }
}

// The length byte counts itself and the two id bytes, and the id goes low byte first. Id 60001 is
// 0xEA61, so with a four-byte value the record starts 07 61 EA and is 7 bytes long.
QByteArray Record(std::uint16_t id, const QByteArray& value)
{
    QByteArray r;
    r.append(char(3 + value.size()));
    r.append(char(id & 0xFF));
    r.append(char(id >> 8));
    return r + value;
}

// The zeros after the last record read as the end of the block's records, since no record has
// length 0. The records passed in must fit into one block, or nothing is padded.
QByteArray Block(const QByteArray& records)
{
    return records + QByteArray(kK8FileBlockSize - int(records.size()), '\0');
}

TEST(K8DeltaFile, AllZeroConfigurationSavesAsOneBlockOfTheModuleWords)
{
    const QByteArray zero(kK8ImageSize, '\0');
    TK8ChangeList list = SaveList(zero);
    // Two records of 7 bytes and 466 zeros make one block of 480 bytes. The order is part of the
    // format checked here: 60001 comes before 60000.
    const QByteArray golden = QByteArray::fromHex("0761ea000000000760ea00000000") + QByteArray(466, '\0');
    EXPECT_EQ(EncodeDeltaFile(list, zero), golden);
}

TEST(K8DeltaFile, SavedFileReloadsEqualOnEveryParameter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.tamrixk8cfg"));
    QByteArray image = MakePopulatedK8Image(11);
    // Stale numbers of variables that the load must re-derive.
    for (int d = 0; d < kK8Sdi12DeviceCount; ++d)
        K8WriteU32(image, kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * d + kK8Sdi12VariablesField, 99);

    TK8ChangeList list = SaveList(image);
    ASSERT_TRUE(SaveDeltaFile(list, image, path).Ok());
    // A successful save empties the list, so the same changes are not pending any more.
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(QFileInfo(path).size() % kK8FileBlockSize, 0);
    // This has to come after the save and before the load, which takes the stamp from the file.
    // The populated image carries the stamp 1700000000, so finding kFileTime later proves where
    // the stamp came from.
    SetModified(path, kFileTime);

    const TK8ImageFile loaded = LoadDeltaFile(path);
    ASSERT_TRUE(loaded.Status.Ok()) << loaded.Status.Message.toStdString();
    ASSERT_EQ(loaded.Image.size(), kK8ImageSize);
    ExpectSameParameters(loaded.Image, image);
    EXPECT_EQ(K8Stamp(loaded.Image), kFileTime);
    // The expected counts are worked out from the original map on a copy. ExpectSameParameters
    // cannot see these words, so they are compared here, and the 99 written above must be gone.
    QByteArray derived = image;
    RelinkSdi12Counts(derived);
    for (int d = 0; d < kK8Sdi12DeviceCount; ++d) {
        const int at = kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * d + kK8Sdi12VariablesField;
        EXPECT_EQ(K8ReadU32(loaded.Image, at), K8ReadU32(derived, at)) << d;
        EXPECT_NE(K8ReadU32(loaded.Image, at), 99u) << d;
    }
}

// Having nothing to save counts as success, and the path is left untouched.
TEST(K8DeltaFile, EmptyListCreatesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.tamrixk8cfg"));
    TK8ChangeList list;
    EXPECT_TRUE(SaveDeltaFile(list, QByteArray(kK8ImageSize, '\0'), path).Ok());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(K8DeltaFile, ReadersRefuseMissingFilesAndWritersUnwritablePlaces)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.tamrixk8cfg"));
    EXPECT_EQ(LoadDeltaFile(missing).Status.Code, TK8FileCode::CannotOpen);
    EXPECT_TRUE(LoadDeltaFile(missing).Image.isEmpty());
    EXPECT_EQ(LoadRawImageFile(missing).Status.Code, TK8FileCode::CannotOpen);

    const QString noFolder = dir.filePath(QStringLiteral("no/such/folder/x.tamrixk8cfg"));
    // Index 3127 is the parameter with id 60000. The list must not be empty here, because an empty
    // one returns Ok without trying to create the file.
    TK8ChangeList list{3127};
    EXPECT_EQ(SaveDeltaFile(list, QByteArray(kK8ImageSize, '\0'), noFolder).Code, TK8FileCode::CannotWrite);
    EXPECT_EQ(SaveRawImageFile(noFolder, QByteArray(kK8ImageSize, '\0')).Code, TK8FileCode::CannotWrite);
    // The folder exists this time, so the size of 10 bytes is the only reason to refuse.
    EXPECT_EQ(SaveRawImageFile(dir.filePath(QStringLiteral("short")), QByteArray(10, '\0')).Code,
              TK8FileCode::BadImage);
}

struct TDecodeCase {
    const char* Name;
    QByteArray Content;
    std::vector<std::pair<int, QByteArray>> Fields; // offset, expected bytes
};

// DecodeDeltaFile is lenient where LoadDeltaFile refuses: zero bytes still decode to a full image.
// If both module words end up zero, word 1 becomes 1; if word 2 is set, a zero in word 1 is kept.
// Offsets 4 and 6 are where ids 1 and 2 are stored.
TEST(K8DeltaFile, DecodingEdgeCases)
{
    const QByteArray one = QByteArray::fromHex("01000000");
    const QByteArray zero4(4, '\0');
    QByteArray secondShort = Block(Record(1, QByteArray::fromHex("0100")));
    secondShort += Record(2, QByteArray::fromHex("0200")); // short last block, no padding
    QByteArray stopsAtEmptyBlock = Block(Record(1, QByteArray::fromHex("0100")));
    // The record in the third block must stay unread, which the case shows by expecting zeros at
    // offset 6.
    stopsAtEmptyBlock += Block({});
    stopsAtEmptyBlock += Block(Record(2, QByteArray::fromHex("0200")));

    const TDecodeCase cases[] = {
        {"zero bytes: module word 1 set, nothing else", {}, {{kK8ModuleWord1Offset, one}, {kK8CommsAddressOffset, QByteArray(2, '\0')}}},
        {"both module words zero in the file", Block(Record(60001, zero4) + Record(60000, zero4)),
         {{kK8ModuleWord1Offset, one}, {kK8ModuleWord2Offset, zero4}}},
        {"slot 2 fitted, slot 1 empty stays empty", Block(Record(60001, QByteArray::fromHex("03000000"))),
         {{kK8ModuleWord1Offset, zero4}, {kK8ModuleWord2Offset, QByteArray::fromHex("03000000")}}},
        {"short last block applied like a full one", secondShort, {{4, QByteArray::fromHex("0100")}, {6, QByteArray::fromHex("0200")}}},
        {"a block without records ends the file", stopsAtEmptyBlock, {{4, QByteArray::fromHex("0100")}, {6, QByteArray(2, '\0')}}},
        {"comms address", Block(Record(31, QByteArray::fromHex("3930"))), {{kK8CommsAddressOffset, QByteArray::fromHex("3930")}}},
    };
    for (const TDecodeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray image = DecodeDeltaFile(c.Content, kFileTime);
        ASSERT_EQ(image.size(), kK8ImageSize);
        EXPECT_EQ(K8Stamp(image), kFileTime);
        for (const auto& [offset, bytes] : c.Fields)
            EXPECT_EQ(image.mid(offset, int(bytes.size())).toHex(), bytes.toHex()) << "offset " << offset;
    }
}

// A file that does not parse whole gives no configuration: a zero-byte file
// would load as a blank one, a cut one as part of one, and Send would carry it.
TEST(K8DeltaFile, AFileThatDoesNotParseWholeIsRefused)
{
    QTemporaryDir dir;
    // The first record is 7 bytes long, so left(7) below cuts exactly between two records. Every
    // record left is sound, yet the file must still be refused.
    const QByteArray whole = Block(Record(60001, QByteArray::fromHex("01000000")) + Record(2, QByteArray::fromHex("0200")));
    const struct {
        const char* Name;
        QByteArray Content;
        bool Loads;
    } cases[] = {
        {"whole", whole, true},
        {"zero bytes", {}, false},
        {"a block without records", Block({}), false},
        {"cut after its first record", whole.left(7), false},
        {"a record of an unknown id", Block(Record(3008, QByteArray(1, '\1'))), false},
        {"a number shorter than its field", Block(Record(2, QByteArray(1, '\2'))), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(QStringLiteral("file.tamrixpdcfg"));
        ASSERT_TRUE(WriteAll(path, c.Content));
        const TK8ImageFile loaded = LoadDeltaFile(path);
        EXPECT_EQ(loaded.Status.Ok(), c.Loads);
        EXPECT_EQ(loaded.Status.Code, c.Loads ? TK8FileCode::Done : TK8FileCode::Damaged);
        EXPECT_EQ(loaded.Image.isEmpty(), !c.Loads);
    }
}

TEST(K8DeltaFile, BlocksPastTheCapAreNotRead)
{
    // Every block ends in a record, so only the cap stops the reading; each
    // block stores its own number in id 1.
    QByteArray content;
    // Block b stores b low byte first, as K8ReadU16 reads it back below.
    for (int b = 0; b < kK8MaxDeltaBlocks + 20; ++b)
        content += Block(Record(1, QByteArray(1, char(b & 0xFF)) + QByteArray(1, char(b >> 8))));
    QByteArray image(kK8ImageSize, '\0');
    EXPECT_EQ(ApplyDeltaFile(content, image), kK8MaxDeltaBlocks);
    // Each block overwrites id 1, so the value left is the number of the last block applied.
    // Numbering starts at 0, hence one less than the cap.
    EXPECT_EQ(K8ReadU16(image, 4), kK8MaxDeltaBlocks - 1);
}

TEST(K8DeltaFile, ApplyingOverAnImageKeepsWhatTheFileDoesNotCarry)
{
    // A new offline profile sets its module words before a file is loaded
    // into it; a file that carries them replaces them.
    QByteArray image(kK8ImageSize, '\0');
    K8WriteU32(image, kK8ModuleWord1Offset, 2);
    K8WriteU32(image, kK8ModuleWord2Offset, 3);
    const QByteArray content = Block(Record(60001, QByteArray::fromHex("04000000")) + Record(31, QByteArray::fromHex("0700")));
    // The return value is the number of blocks applied. Word 1 is not in the file and keeps its 2,
    // while word 2 goes from 3 to 4.
    EXPECT_EQ(ApplyDeltaFile(content, image), 1);
    EXPECT_EQ(K8ReadU32(image, kK8ModuleWord1Offset), 2u);
    EXPECT_EQ(K8ReadU32(image, kK8ModuleWord2Offset), 4u);
    EXPECT_EQ(K8CommsAddress(image), 7);
}

TEST(K8DeltaFile, NumbersOfVariablesComeFromTheMeasurementMap)
{
    // Each map entry has 8 ids, of which the first three are set here: the owner's code as a
    // four-byte number, the first slot and the slot count. Entry 3 therefore starts at id 5024.
    auto mapEntry = [](int e, std::int32_t code, int first, int count) {
        return Record(std::uint16_t(5000 + 8 * e), QByteArray(1, char(code)) + QByteArray(3, '\0')) +
               Record(std::uint16_t(5001 + 8 * e), QByteArray(1, char(first))) +
               Record(std::uint16_t(5002 + 8 * e), QByteArray(1, char(count)));
    };
    auto device = [](int d, char address) { return Record(std::uint16_t(686 + 14 * d), QByteArray(1, address)); };
    // Map: entry 0 owned by Modbus device 0 (code 64), entry 1 by '3' (code 5)
    // with 4 slots, entry 2 by '3' again (not the first), entry 3 by 'z' (63).
    const QByteArray content = Block(mapEntry(0, 64, 0, 7) + mapEntry(1, 5, 7, 4) + mapEntry(2, 5, 11, 2) +
                                     mapEntry(3, 63, 13, 6) + device(0, '3') + device(1, 'z') + device(2, 'q') +
                                     device(3, char(0xFF)) + device(4, '@'));
    const QByteArray image = DecodeDeltaFile(content, 0);
    // Device 0 gets 4 from entry 1, the first that '3' owns, and not 2 or the sum 6. Device 1 gets
    // 6 from entry 3, and 'q' owns nothing. The character '@' is byte 64, the same number as entry
    // 0's code, but it must not pick up that entry's 7.
    const std::uint32_t expected[kK8Sdi12DeviceCount] = {4, 6, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int d = 0; d < kK8Sdi12DeviceCount; ++d)
        EXPECT_EQ(K8ReadU32(image, kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * d + kK8Sdi12VariablesField), expected[d])
            << d;
}

// A raw file returns every byte as saved, including the stamp, whereas a delta file takes its
// stamp from the file time.
TEST(K8RawImageFile, RoundTripsWholeAndRefusesAnyOtherSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("default.tamrixk8cfg"));
    const QByteArray image = MakePopulatedK8Image(5);
    ASSERT_TRUE(SaveRawImageFile(path, image).Ok());
    const TK8ImageFile loaded = LoadRawImageFile(path);
    ASSERT_TRUE(loaded.Status.Ok());
    EXPECT_EQ(loaded.Image, image);

    for (const int size : {0, 1, kK8ImageSize - 1, kK8ImageSize + 1}) {
        SCOPED_TRACE(size);
        // For sizes up to the image's own, left() cuts and the padding is empty. For one byte
        // more, left() gives the whole image and a single 'x' is added.
        ASSERT_TRUE(WriteAll(path, image.left(size) + QByteArray(std::max(0, size - kK8ImageSize), 'x')));
        const TK8ImageFile bad = LoadRawImageFile(path);
        EXPECT_EQ(bad.Status.Code, TK8FileCode::WrongSize);
        EXPECT_TRUE(bad.Image.isEmpty());
    }
}

} // namespace

} // namespace k8_config_files_test
