#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// One monthly file of the sample and image store (format in
// docs/store-format.md): a 24-byte header (magic, version, kind, flags,
// count) and records sorted ascending and unique by time. Files are only ever
// replaced whole and atomically, so a reader sees the old file or the new
// one, never a mixture, whatever happens to the writer.

struct TSampleRecord {
    qint64 Time = 0; // StoreTime milliseconds
    double Value = 0;
    friend bool operator==(const TSampleRecord&, const TSampleRecord&) = default;
};

struct TImageRecord {
    qint64 Time = 0;
    QByteArray Jpeg;
    friend bool operator==(const TImageRecord&, const TImageRecord&) = default;
};

enum class TStoreError {
    None,
    Missing,     // no such file (reads as empty where a merge needs it)
    Unreadable,  // cannot be opened or read
    BadHeader,   // not a store file, or a version this program does not know
    WrongKind,   // a sample file where an image file was expected, or back
    Damaged,     // size or count disagree, times out of order, an image too long
    WriteFailed, // the new file could not be written; the old one is intact
    Cancelled,   // the writer was stopped; the old file is intact
};

struct TStoreStatus {
    TStoreError Code = TStoreError::None;
    QString Message;
    [[nodiscard]] bool Ok() const { return Code == TStoreError::None; }
};

class TStoreFile {
public:
    static constexpr char kMagic[4] = {'V', 'T', 'L', 'S'};
    static constexpr uint16_t kVersion = 1;
    static constexpr int kHeaderSize = 24;
    static constexpr int kSampleRecordSize = 16;
    static constexpr uint32_t kMaxImageSize = 64u * 1024u * 1024u;

    enum class TKind : uint16_t { Samples = 1, Images = 2 };
    // Header flags.
    static constexpr uint32_t kFlagUnscaled = 1; // some values were stored raw: their divisor was 0

    template <typename T>
    struct TContent {
        TStoreStatus Status;
        uint32_t Flags = 0;
        std::vector<T> Records;
    };
    using TSamples = TContent<TSampleRecord>;
    using TImages = TContent<TImageRecord>;

    // Polled between blocks of a write; true stops the write.
    using TCancelled = std::function<bool()>;

    [[nodiscard]] static TSamples ParseSamples(const QByteArray& bytes);
    [[nodiscard]] static TImages ParseImages(const QByteArray& bytes);
    [[nodiscard]] static QByteArray FormatSamples(const std::vector<TSampleRecord>& records, uint32_t flags);
    [[nodiscard]] static QByteArray FormatImages(const std::vector<TImageRecord>& records, uint32_t flags);

    [[nodiscard]] static TSamples ReadSamples(const QString& path);
    // The records with from <= Time < to. The whole file is read and its
    // order checked, as by ReadSamples: a file with a record out of order is
    // refused, whatever part of it the range covers.
    [[nodiscard]] static TSamples ReadSampleRange(const QString& path, qint64 from, qint64 to);
    struct TAppended {
        TStoreStatus Status;
        uint32_t Flags = 0;
    };
    // ReadSampleRange appending to records, read straight into their place:
    // a read over many files reserves once and copies nothing twice. A
    // refused file appends nothing.
    [[nodiscard]] static TAppended AppendSampleRange(const QString& path, qint64 from, qint64 to,
                                                     std::vector<TSampleRecord>& records);
    [[nodiscard]] static TImages ReadImages(const QString& path);

    // Replaces the file atomically. The records must be sorted and unique by
    // time (the merge makes them so).
    [[nodiscard]] static TStoreStatus WriteSamples(const QString& path, const std::vector<TSampleRecord>& records,
                                                   uint32_t flags, const TCancelled& cancelled = {});
    [[nodiscard]] static TStoreStatus WriteImages(const QString& path, const std::vector<TImageRecord>& records,
                                                  uint32_t flags, const TCancelled& cancelled = {});
    // Writes whole file bytes atomically in blocks, polling cancelled.
    [[nodiscard]] static TStoreStatus WriteBytes(const QString& path, const QByteArray& bytes,
                                                 const TCancelled& cancelled);

    struct TFileBytes {
        QString Path;
        QByteArray Bytes;
    };
    // Replaces several files, each atomically and synced as WriteBytes does;
    // each file's data starts on its way to the disk as soon as it is
    // written, so a batch waits for the disk about once rather than once per
    // file. One status per file, in order. A cancel stops the file being
    // written and every later one; the files finished before it still take
    // their place.
    [[nodiscard]] static std::vector<TStoreStatus> WriteBatch(const std::vector<TFileBytes>& files,
                                                              const TCancelled& cancelled = {});
    struct TSampleFile {
        QString Path;
        std::vector<TSampleRecord> Records; // sorted and unique by time
        uint32_t Flags = 0;
    };
    // WriteBatch for sample files, each laid out block by block as it is
    // written (the bytes FormatSamples gives), so no second copy of the
    // files is made in memory.
    [[nodiscard]] static std::vector<TStoreStatus> WriteSampleBatch(const std::vector<TSampleFile>& files,
                                                                    const TCancelled& cancelled = {});

    // Sorts by time and keeps the last of equal times (later wins).
    static void SortUnique(std::vector<TSampleRecord>& records);
    static void SortUnique(std::vector<TImageRecord>& records);
    // The stored records with every new one laid over them (a new record
    // replaces a stored one of the same time). Both must be sorted and unique.
    [[nodiscard]] static std::vector<TSampleRecord> Merge(const std::vector<TSampleRecord>& stored,
                                                          const std::vector<TSampleRecord>& added);
    [[nodiscard]] static std::vector<TSampleRecord> Merge(std::vector<TSampleRecord>&& stored,
                                                          std::vector<TSampleRecord>&& added);
    [[nodiscard]] static std::vector<TImageRecord> Merge(std::vector<TImageRecord>&& stored,
                                                         std::vector<TImageRecord>&& added);
};
