#include "TStoreFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include "SaveFileCommit.h"
#include "StaleReplaceFiles.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {

constexpr qsizetype kWriteBlock = 64 * 1024;

uint64_t DoubleBits(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

double BitsDouble(uint64_t bits)
{
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

template <typename T>
T Get(const uchar* p)
{
    return qFromLittleEndian<T>(p);
}

template <typename T>
void Put(QByteArray& out, T v)
{
    uchar buf[sizeof(T)];
    qToLittleEndian<T>(v, buf);
    out.append(reinterpret_cast<const char*>(buf), qsizetype(sizeof(T)));
}

QByteArray Header(TStoreFile::TKind kind, uint32_t flags, uint64_t count)
{
    QByteArray out;
    out.reserve(TStoreFile::kHeaderSize);
    out.append(TStoreFile::kMagic, 4);
    Put<uint16_t>(out, TStoreFile::kVersion);
    Put<uint16_t>(out, uint16_t(kind));
    Put<uint32_t>(out, flags);
    Put<uint32_t>(out, 0);
    Put<uint64_t>(out, count);
    return out;
}

struct THeader {
    TStoreStatus Status;
    uint32_t Flags = 0;
    uint64_t Count = 0;
};

THeader ParseHeader(const uchar* data, qint64 size, TStoreFile::TKind kind)
{
    THeader h;
    if (size < TStoreFile::kHeaderSize || std::memcmp(data, TStoreFile::kMagic, 4) != 0) {
        h.Status = {TStoreError::BadHeader, QStringLiteral("not a sample store file")};
        return h;
    }
    if (Get<uint16_t>(data + 4) != TStoreFile::kVersion) {
        h.Status = {TStoreError::BadHeader, QStringLiteral("unknown store file version %1").arg(Get<uint16_t>(data + 4))};
        return h;
    }
    if (Get<uint16_t>(data + 6) != uint16_t(kind)) {
        h.Status = {TStoreError::WrongKind, QStringLiteral("store file of another kind")};
        return h;
    }
    if (Get<uint32_t>(data + 12) != 0) {
        h.Status = {TStoreError::BadHeader, QStringLiteral("reserved header field is not zero")};
        return h;
    }
    h.Flags = Get<uint32_t>(data + 8);
    h.Count = Get<uint64_t>(data + 16);
    return h;
}

TStoreStatus Damaged(const QString& why)
{
    return {TStoreError::Damaged, why};
}

template <typename T>
void WithPath(TStoreFile::TContent<T>& content, const QString& path)
{
    if (!content.Status.Ok())
        content.Status.Message = path + QStringLiteral(": ") + content.Status.Message;
}

QByteArray ReadWhole(const QString& path, TStoreStatus& status)
{
    QFile file(path);
    if (!file.exists()) {
        status = {TStoreError::Missing, path + QStringLiteral(": no such file")};
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        status = {TStoreError::Unreadable, path + QStringLiteral(": ") + file.errorString()};
        return {};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        status = {TStoreError::Unreadable, path + QStringLiteral(": ") + file.errorString()};
    return bytes;
}

} // namespace

TStoreFile::TSamples TStoreFile::ParseSamples(const QByteArray& bytes)
{
    TSamples out;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const THeader h = ParseHeader(data, bytes.size(), TKind::Samples);
    out.Status = h.Status;
    if (!out.Status.Ok())
        return out;
    const uint64_t room = uint64_t(bytes.size() - kHeaderSize) / kSampleRecordSize;
    if (h.Count != room || uint64_t(bytes.size() - kHeaderSize) % kSampleRecordSize != 0) {
        out.Status = Damaged(QStringLiteral("record count %1 does not match the file size").arg(h.Count));
        return out;
    }
    out.Flags = h.Flags;
    out.Records.resize(size_t(h.Count));
    const uchar* p = data + kHeaderSize;
    for (uint64_t i = 0; i < h.Count; ++i, p += kSampleRecordSize) {
        TSampleRecord& r = out.Records[size_t(i)];
        r.Time = Get<qint64>(p);
        r.Value = BitsDouble(Get<uint64_t>(p + 8));
        if (i > 0 && r.Time <= out.Records[size_t(i - 1)].Time) {
            out.Status = Damaged(QStringLiteral("times out of order at record %1").arg(i));
            out.Records.clear();
            return out;
        }
    }
    return out;
}

TStoreFile::TImages TStoreFile::ParseImages(const QByteArray& bytes)
{
    TImages out;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    const THeader h = ParseHeader(data, size, TKind::Images);
    out.Status = h.Status;
    if (!out.Status.Ok())
        return out;
    // Each image record takes at least 12 bytes: no count beyond that is believed.
    if (h.Count > uint64_t(size - kHeaderSize) / 12) {
        out.Status = Damaged(QStringLiteral("record count %1 does not match the file size").arg(h.Count));
        return out;
    }
    out.Flags = h.Flags;
    out.Records.reserve(size_t(h.Count));
    qint64 at = kHeaderSize;
    for (uint64_t i = 0; i < h.Count; ++i) {
        if (size - at < 12) {
            out.Status = Damaged(QStringLiteral("file ends inside record %1").arg(i));
            out.Records.clear();
            return out;
        }
        const qint64 time = Get<qint64>(data + at);
        const uint32_t length = Get<uint32_t>(data + at + 8);
        at += 12;
        if (length > kMaxImageSize || qint64(length) > size - at) {
            out.Status = Damaged(QStringLiteral("image %1 runs past the end of the file").arg(i));
            out.Records.clear();
            return out;
        }
        if (!out.Records.empty() && time <= out.Records.back().Time) {
            out.Status = Damaged(QStringLiteral("times out of order at record %1").arg(i));
            out.Records.clear();
            return out;
        }
        out.Records.push_back({time, bytes.mid(at, length)});
        at += length;
    }
    if (at != size) {
        out.Status = Damaged(QStringLiteral("%1 bytes after the last record").arg(size - at));
        out.Records.clear();
    }
    return out;
}

namespace {

// Lays records out at p, kSampleRecordSize bytes each.
void PutSamples(const TSampleRecord* records, size_t count, uchar* p)
{
    for (const TSampleRecord* r = records; r != records + count; ++r) {
        qToLittleEndian<qint64>(r->Time, p);
        qToLittleEndian<uint64_t>(DoubleBits(r->Value), p + 8);
        p += TStoreFile::kSampleRecordSize;
    }
}

} // namespace

QByteArray TStoreFile::FormatSamples(const std::vector<TSampleRecord>& records, uint32_t flags)
{
    QByteArray out = Header(TKind::Samples, flags, records.size());
    out.resize(kHeaderSize + qsizetype(records.size()) * kSampleRecordSize);
    PutSamples(records.data(), records.size(), reinterpret_cast<uchar*>(out.data()) + kHeaderSize);
    return out;
}

QByteArray TStoreFile::FormatImages(const std::vector<TImageRecord>& records, uint32_t flags)
{
    QByteArray out = Header(TKind::Images, flags, records.size());
    for (const TImageRecord& r : records) {
        Put<qint64>(out, r.Time);
        Put<uint32_t>(out, uint32_t(r.Jpeg.size()));
        out.append(r.Jpeg);
    }
    return out;
}

namespace {

// The whole file at path, parsed; a failure to parse names the file.
template <typename TContent>
TContent ReadParsed(const QString& path, TContent (*parse)(const QByteArray&))
{
    TContent out;
    const QByteArray bytes = ReadWhole(path, out.Status);
    if (!out.Status.Ok())
        return out;
    out = parse(bytes);
    WithPath(out, path);
    return out;
}

} // namespace

TStoreFile::TSamples TStoreFile::ReadSamples(const QString& path)
{
    return ReadParsed(path, &TStoreFile::ParseSamples);
}

TStoreFile::TImages TStoreFile::ReadImages(const QString& path)
{
    return ReadParsed(path, &TStoreFile::ParseImages);
}

namespace {

// A sample record in memory has the layout of one on disk where the machine
// is little-endian, so the records of a range are read straight into place.
constexpr bool kRecordsAsOnDisk = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                  && sizeof(TSampleRecord) == TStoreFile::kSampleRecordSize
                                  && offsetof(TSampleRecord, Time) == 0 && offsetof(TSampleRecord, Value) == 8
                                  && std::is_trivially_copyable_v<TSampleRecord>;

// Reads exactly size bytes at offset; false on a short read or an error.
bool ReadAt(QFile& file, qint64 offset, void* into, qint64 size)
{
    return file.seek(offset) && file.read(static_cast<char*>(into), size) == size;
}

} // namespace

TStoreFile::TAppended TStoreFile::AppendSampleRange(const QString& path, qint64 from, qint64 to,
                                                    std::vector<TSampleRecord>& records)
{
    // The header and every record are read, the records straight into
    // their place at the end of records: only a file whose times all rise
    // is believed, so a record stored out of order anywhere refuses the
    // file (a search over such a file would miss rows without a word). The
    // range is then cut out in memory; no copy of the file is made.
    TAppended out;
    const auto fail = [&](TStoreStatus status) {
        status.Message = path + QStringLiteral(": ") + status.Message;
        out.Status = status;
        return out;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (!file.exists())
            return fail({TStoreError::Missing, QStringLiteral("no such file")});
        return fail({TStoreError::Unreadable, file.errorString()});
    }
    const qint64 size = file.size();
    uchar head[kHeaderSize];
    if (size >= kHeaderSize && !ReadAt(file, 0, head, kHeaderSize))
        return fail({TStoreError::Unreadable, file.errorString()});
    const THeader h = ParseHeader(head, size, TKind::Samples);
    if (!h.Status.Ok())
        return fail(h.Status);
    if (h.Count != uint64_t(size - kHeaderSize) / kSampleRecordSize || (size - kHeaderSize) % kSampleRecordSize != 0)
        return fail(Damaged(QStringLiteral("record count %1 does not match the file size").arg(h.Count)));
    out.Flags = h.Flags;
    if (h.Count == 0)
        return out;

    const size_t start = records.size();
    const size_t count = size_t(h.Count);
    records.resize(start + count);
    TSampleRecord* placed = records.data() + start;
    bool read = false;
    if constexpr (kRecordsAsOnDisk) {
        read = ReadAt(file, kHeaderSize, placed, qint64(count) * kSampleRecordSize);
    } else {
        QByteArray bytes(qsizetype(count) * kSampleRecordSize, Qt::Uninitialized);
        read = ReadAt(file, kHeaderSize, bytes.data(), bytes.size());
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
        for (size_t i = 0; read && i < count; ++i, p += kSampleRecordSize)
            placed[i] = {Get<qint64>(p), BitsDouble(Get<uint64_t>(p + 8))};
    }
    if (!read) {
        records.resize(start);
        return fail({TStoreError::Unreadable, file.errorString()});
    }
    for (size_t i = 1; i < count; ++i) {
        if (placed[i].Time <= placed[i - 1].Time) {
            records.resize(start);
            return fail(Damaged(QStringLiteral("times out of order at record %1").arg(i)));
        }
    }
    // The records of [from, to): a month the range covers whole stays as read.
    const auto before = [](const TSampleRecord& r, qint64 t) { return r.Time < t; };
    TSampleRecord* const end = placed + count;
    TSampleRecord* const first = placed->Time >= from ? placed : std::lower_bound(placed, end, from, before);
    TSampleRecord* const last = to > end[-1].Time ? end : std::lower_bound(first, end, std::max(from, to), before);
    if (first != placed)
        std::copy(first, last, placed);
    records.resize(start + size_t(last - first));
    return out;
}

TStoreFile::TSamples TStoreFile::ReadSampleRange(const QString& path, qint64 from, qint64 to)
{
    TSamples out;
    const TAppended read = AppendSampleRange(path, from, to, out.Records);
    out.Status = read.Status;
    out.Flags = read.Flags;
    return out;
}

namespace {

// Asks the system to start writing a finished file's data to the disk now,
// while the next files are written; the commit's sync still waits for it.
// Only a hint: where it is not available the commit does all the work.
void StartWriteBack(QSaveFile& file)
{
#ifdef Q_OS_LINUX
    if (file.flush())
        (void)::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
#endif
}

// Commits the written files (each a sync and an atomic rename) one after
// another. Their data has been on its way to the disk since each was
// written, so the first sync waits for about one flush and the later ones
// find little left to do. (Syncing them side by side from several threads
// was measured slower: the flushes queue up in the file system all the same
// and the threads only add to the wait.) ok[i] tells whether files[i] took
// its place; a file whose last bytes did not reach the disk keeps the old
// one, and reasons[i] tells why.
void CommitInTurn(const std::vector<std::unique_ptr<QSaveFile>>& files, std::vector<char>& ok,
                  std::vector<QString>& reasons)
{
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i])
            ok[i] = CommitSaveFile(*files[i], &reasons[i]);
    }
}

} // namespace

TStoreStatus TStoreFile::WriteBytes(const QString& path, const QByteArray& bytes, const TCancelled& cancelled)
{
    return WriteBatch({{path, bytes}}, cancelled).front();
}

namespace {

// The bytes of one file of a batch, handed out block after block: Next puts
// the following block into buffer (or points at it) and gives it; an empty
// view once the file is complete.
struct TFileBlocks {
    QString Path;
    std::function<QByteArrayView(QByteArray& buffer)> Next;
};

// Writes every file beside the one it replaces, block by block, polling
// cancelled between blocks, and commits the written ones in turn.
std::vector<TStoreStatus> WriteBlocks(const std::vector<TFileBlocks>& files, const TStoreFile::TCancelled& cancelled)
{
    std::vector<TStoreStatus> status(files.size());
    std::vector<std::unique_ptr<QSaveFile>> written(files.size());
    QStringList folders;
    for (const TFileBlocks& file : files) {
        const QString folder = QFileInfo(file.Path).path();
        if (!folders.contains(folder)) {
            folders << folder;
            RemoveStaleReplaceFiles(folder);
        }
    }
    QByteArray buffer;
    bool stopped = false;
    for (size_t i = 0; i < files.size(); ++i) {
        const QString& path = files[i].Path;
        if (stopped) {
            status[i] = {TStoreError::Cancelled, path + QStringLiteral(": writing was stopped")};
            continue;
        }
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly)) {
            status[i] = {TStoreError::WriteFailed, path + QStringLiteral(": ") + file->errorString()};
            continue;
        }
        HoldReplaceFile(file->handle());
        for (QByteArrayView block = files[i].Next(buffer); !block.isEmpty() && status[i].Ok();
             block = files[i].Next(buffer)) {
            if (cancelled && cancelled()) {
                status[i] = {TStoreError::Cancelled, path + QStringLiteral(": writing was stopped")};
                stopped = true;
            } else if (file->write(block.data(), block.size()) != block.size()) {
                status[i] = {TStoreError::WriteFailed, path + QStringLiteral(": ") + file->errorString()};
            }
        }
        if (status[i].Ok()) {
            StartWriteBack(*file);
            written[i] = std::move(file);
        } else {
            file->cancelWriting();
        }
    }
    std::vector<char> committed(files.size(), 0);
    std::vector<QString> reasons(files.size());
    CommitInTurn(written, committed, reasons);
    for (size_t i = 0; i < files.size(); ++i) {
        if (written[i] && !committed[i])
            status[i] = {TStoreError::WriteFailed, files[i].Path + QStringLiteral(": ") + reasons[i]};
    }
    return status;
}

} // namespace

std::vector<TStoreStatus> TStoreFile::WriteBatch(const std::vector<TFileBytes>& files, const TCancelled& cancelled)
{
    std::vector<TFileBlocks> blocks;
    blocks.reserve(files.size());
    for (const TFileBytes& file : files) {
        blocks.push_back({file.Path, [&bytes = file.Bytes, at = qsizetype(0)](QByteArray&) mutable {
                              const qsizetype n = std::min(kWriteBlock, bytes.size() - at);
                              const QByteArrayView block(bytes.constData() + at, n);
                              at += n;
                              return block;
                          }});
    }
    return WriteBlocks(blocks, cancelled);
}

std::vector<TStoreStatus> TStoreFile::WriteSampleBatch(const std::vector<TSampleFile>& files,
                                                       const TCancelled& cancelled)
{
    static constexpr size_t kRecordsPerBlock = size_t(kWriteBlock / kSampleRecordSize);
    std::vector<TFileBlocks> blocks;
    blocks.reserve(files.size());
    for (const TSampleFile& file : files) {
        // The header goes out with the first block; an empty file is the header alone.
        blocks.push_back({file.Path, [&file, at = size_t(0), header = true](QByteArray& buffer) mutable {
                              const size_t n = std::min(kRecordsPerBlock, file.Records.size() - at);
                              if (!header && n == 0)
                                  return QByteArrayView();
                              buffer.resize(0); // keeps its room for the next block
                              if (header)
                                  buffer.append(Header(TKind::Samples, file.Flags, file.Records.size()));
                              const qsizetype start = buffer.size();
                              buffer.resize(start + qsizetype(n) * kSampleRecordSize);
                              PutSamples(file.Records.data() + at, n, reinterpret_cast<uchar*>(buffer.data()) + start);
                              at += n;
                              header = false;
                              return QByteArrayView(buffer);
                          }});
    }
    return WriteBlocks(blocks, cancelled);
}

TStoreStatus TStoreFile::WriteSamples(const QString& path, const std::vector<TSampleRecord>& records, uint32_t flags,
                                      const TCancelled& cancelled)
{
    return WriteBytes(path, FormatSamples(records, flags), cancelled);
}

TStoreStatus TStoreFile::WriteImages(const QString& path, const std::vector<TImageRecord>& records, uint32_t flags,
                                     const TCancelled& cancelled)
{
    return WriteBytes(path, FormatImages(records, flags), cancelled);
}

namespace {

template <typename T>
void SortUniqueLastWins(std::vector<T>& records)
{
    // Rows from a device usually come strictly ascending already.
    if (std::adjacent_find(records.begin(), records.end(), [](const T& a, const T& b) { return a.Time >= b.Time; })
        == records.end())
        return;
    std::stable_sort(records.begin(), records.end(), [](const T& a, const T& b) { return a.Time < b.Time; });
    // Of a run of equal times keep the last one.
    size_t out = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i + 1 < records.size() && records[i + 1].Time == records[i].Time)
            continue;
        if (out != i)
            records[out] = std::move(records[i]);
        ++out;
    }
    records.resize(out);
}

// Both inputs are consumed (moved from).
template <typename T>
std::vector<T> MergeSorted(std::vector<T>& stored, std::vector<T>& added)
{
    if (stored.empty())
        return std::move(added);
    if (added.empty())
        return std::move(stored);
    std::vector<T> out;
    out.reserve(stored.size() + added.size());
    size_t i = 0, j = 0;
    while (i < stored.size() || j < added.size()) {
        if (j == added.size() || (i < stored.size() && stored[i].Time < added[j].Time)) {
            out.push_back(std::move(stored[i++]));
        } else {
            if (i < stored.size() && stored[i].Time == added[j].Time)
                ++i;
            out.push_back(std::move(added[j++]));
        }
    }
    return out;
}

} // namespace

void TStoreFile::SortUnique(std::vector<TSampleRecord>& records)
{
    SortUniqueLastWins(records);
}

void TStoreFile::SortUnique(std::vector<TImageRecord>& records)
{
    SortUniqueLastWins(records);
}

std::vector<TSampleRecord> TStoreFile::Merge(const std::vector<TSampleRecord>& stored,
                                             const std::vector<TSampleRecord>& added)
{
    return Merge(std::vector(stored), std::vector(added));
}

std::vector<TSampleRecord> TStoreFile::Merge(std::vector<TSampleRecord>&& stored, std::vector<TSampleRecord>&& added)
{
    return MergeSorted(stored, added);
}

std::vector<TImageRecord> TStoreFile::Merge(std::vector<TImageRecord>&& stored, std::vector<TImageRecord>&& added)
{
    return MergeSorted(stored, added);
}
