/*
 * Converts a configuration image to and from its two file forms. Saving drains a change list into
 * zero-padded 480-byte blocks. Loading a delta file goes through a bounded read, then a strict
 * parse check, then a block-by-block apply over a zero image, and finally sets what the records
 * may leave out: a module word, the SDI-12 counts and the time stamp. Load and save outcomes come
 * back as a TK8FileStatus, and the functions keep no state between calls.
 */
#include "K8ConfigFiles.h"

#include "DeltaRecords.h"
#include "K8Dictionary.h"
#include "SaveFileCommit.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The address character of an SDI-12 address code of the measurement map:
// 2-11 '0'-'9', 12-37 'A'-'Z', 38-63 'a'-'z'; any other code has none.
int Sdi12AddressChar(std::int32_t code)
{
    if (code >= 2 && code <= 11)
        return '0' + (code - 2);
    if (code >= 12 && code <= 37)
        return 'A' + (code - 12);
    if (code >= 38 && code <= 63)
        return 'a' + (code - 38);
    // -1 lies outside 0 to 255, so in RelinkSdi12Counts a code without a character cannot equal an
    // address byte.
    return -1;
}

TK8FileStatus Failure(TK8FileCode code, const QString& message)
{
    return TK8FileStatus{code, message};
}

TK8FileStatus WriteWhole(const QString& fileName, const QByteArray& bytes)
{
    if (QString reason; !WriteWholeFile(fileName, bytes, &reason))
        return Failure(TK8FileCode::CannotWrite, reason);
    return {};
}

} // namespace

QByteArray EncodeDeltaFile(TK8ChangeList& list, const QByteArray& image)
{
    QByteArray out;
    QByteArray block(kK8FileBlockSize, '\0');
    for (;;) {
        // The buffer is reused, so it is cleared each time: what follows the last record must be
        // zeros, or DeltaFileParsesWhole would refuse the file.
        block.fill('\0');
        if (BuildDeltaRecords(block, list, image, kK8FileBlockSize) <= 0)
            break;
        out.append(block);
    }
    return out;
}

TK8FileStatus SaveDeltaFile(TK8ChangeList& list, const QByteArray& image, const QString& fileName)
{
    if (list.empty())
        return {};
    if (image.size() != kK8ImageSize)
        return Failure(TK8FileCode::BadImage, QStringLiteral("image of %1 bytes").arg(image.size()));
    return WriteWhole(fileName, EncodeDeltaFile(list, image));
}

int ApplyDeltaFile(const QByteArray& content, QByteArray& image)
{
    QByteArray block(kK8FileBlockSize, '\0');
    int blocks = 0;
    for (qsizetype at = 0; blocks < kK8MaxDeltaBlocks && at < content.size(); at += kK8FileBlockSize) {
        block.fill('\0');
        // With 1,000 bytes the third block starts at 960 and takes 40; the zeros left behind them
        // read as the end of the records.
        const auto take = std::min<qsizetype>(kK8FileBlockSize, content.size() - at);
        std::copy_n(content.constData() + at, take, block.data());
        ++blocks;
        if (ApplyDeltaRecords(block, image, kK8FileBlockSize) == 0)
            break;
    }
    return blocks;
}

bool DeltaFileParsesWhole(const QByteArray& content)
{
    const qsizetype size = content.size();
    // LoadDeltaFile reads at most one byte past the cap, which leaves a remainder of 1 here, so an
    // overlong file is refused.
    if (size == 0 || size % kK8FileBlockSize != 0 || size / kK8FileBlockSize > kK8MaxDeltaBlocks)
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.constData());
    for (qsizetype block = 0; block < size; block += kK8FileBlockSize) {
        const std::uint8_t* at = bytes + block;
        int pos = 0;
        int records = 0;
        // A record keeps at least one byte of the block after it: the
        // zero length byte that ends the block.
        while (at[pos] != 0) {
            const int length = at[pos];
            // The length counts itself and the two id bytes, hence at least 3. Keeping pos +
            // length below 480 also keeps the next at[pos] inside the block: at pos 470 a length
            // of 9 is accepted, 10 is not.
            if (length < 3 || pos + length >= kK8FileBlockSize)
                return false;
            // The id is little-endian: bytes 0xE8 0x03 give 1000.
            const auto field = K8FieldOf(static_cast<std::uint16_t>(at[pos + 1] | at[pos + 2] << 8));
            const int n = length - 3;
            if (!field || n > field->Size || (field->Kind != TK8Kind::Text && n != field->Size))
                return false;
            pos += length;
            ++records;
        }
        if (records == 0 || std::any_of(at + pos, at + kK8FileBlockSize, [](std::uint8_t b) { return b != 0; }))
            return false;
    }
    return true;
}

QByteArray DecodeDeltaFile(const QByteArray& content, std::int64_t stampUnixSeconds)
{
    QByteArray image(kK8ImageSize, '\0');
    ApplyDeltaFile(content, image);
    if (K8ReadU32(image, kK8ModuleWord1Offset) == 0 && K8ReadU32(image, kK8ModuleWord2Offset) == 0)
        K8WriteU32(image, kK8ModuleWord1Offset, 1);
    // This must follow ApplyDeltaFile, since the map entries it reads come from the records.
    RelinkSdi12Counts(image);
    SetK8Stamp(image, stampUnixSeconds);
    return image;
}

TK8ImageFile LoadDeltaFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {Failure(TK8FileCode::CannotOpen, file.errorString()), {}};
    // No file this system writes comes near the block cap, so reading one
    // byte past it bounds the memory a hostile file can take and still tells
    // a file that runs on.
    const QByteArray content = file.read(qint64(kK8MaxDeltaBlocks) * kK8FileBlockSize + 1);
    if (!DeltaFileParsesWhole(content))
        return {Failure(TK8FileCode::Damaged, QStringLiteral("records that do not parse whole")), {}};
    const std::int64_t stamp = QFileInfo(file).lastModified().toSecsSinceEpoch();
    return {{}, DecodeDeltaFile(content, stamp)};
}

TK8ImageFile LoadRawImageFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {Failure(TK8FileCode::CannotOpen, file.errorString()), {}};
    if (file.size() != kK8ImageSize)
        return {Failure(TK8FileCode::WrongSize, QStringLiteral("%1 bytes, expected %2").arg(file.size()).arg(kK8ImageSize)),
                {}};
    const QByteArray image = file.read(kK8ImageSize);
    // The size was right when asked; this catches a read that still came back short.
    if (image.size() != kK8ImageSize)
        return {Failure(TK8FileCode::CannotOpen, file.errorString()), {}};
    return {{}, image};
}

TK8FileStatus SaveRawImageFile(const QString& fileName, const QByteArray& image)
{
    if (image.size() != kK8ImageSize)
        return Failure(TK8FileCode::BadImage, QStringLiteral("image of %1 bytes").arg(image.size()));
    return WriteWhole(fileName, image);
}

void RelinkSdi12Counts(QByteArray& image)
{
    if (image.size() < kK8ImageSize)
        return;
    for (int d = 0; d < kK8Sdi12DeviceCount; ++d) {
        const int entry = kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * d;
        // The cast keeps a byte above 127 from turning negative where char is signed. Address 0
        // marks an unused entry: the loop below does not run and the count becomes 0.
        const int address = static_cast<std::uint8_t>(image[entry + kK8Sdi12AddressField]);
        std::uint32_t count = 0;
        for (int e = 0; e < kK8MapEntryCount && address != 0; ++e) {
            const int map = kK8MapBase + kK8MapEntrySize * e;
            // Map code 13 gives 'A' + 1, so it matches an entry whose address byte is 66, 'B'.
            if (Sdi12AddressChar(static_cast<std::int32_t>(K8ReadU32(image, map))) == address) {
                count = static_cast<std::uint8_t>(image[map + kK8MapSlotCountField]);
                break;
            }
        }
        K8WriteU32(image, entry + kK8Sdi12VariablesField, count);
    }
}
