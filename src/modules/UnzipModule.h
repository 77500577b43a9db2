#pragma once

// The zip reading module (libvantelo_unzip): libzip and the compression and
// crypto libraries it brings, loaded at the first unpacking, not at the
// program's start. Its one entry opens an archive for reading; the caller
// (ShellUnzip in the core) decides from the names and kinds it reads what is
// safe to write and where. Only plain data crosses: names as UTF-8, bytes
// into the caller's buffer.
#include <cstdint>
#include <memory>

// The bytes of one entry, read in order.
class TZipEntryData {
public:
    virtual ~TZipEntryData() = default;
    // Fills buffer with the next bytes: their count, 0 at the end, -1 when
    // the data is damaged (a checksum mismatch shows at the end).
    virtual std::int64_t Read(char* buffer, std::uint64_t size) = 0;
};

// An archive opened for reading; every check of its directory has passed.
class TZipArchive {
public:
    virtual ~TZipArchive() = default;
    // Entries are numbered from 0.
    [[nodiscard]] virtual std::int64_t EntryCount() = 0;
    // The entry's name as stored, in UTF-8 (others are converted); null when
    // it cannot be read. Valid until the archive goes.
    [[nodiscard]] virtual const char* EntryName(std::uint64_t index) = 0;
    // Whether a Unix archiver stored the entry as a symbolic link.
    [[nodiscard]] virtual bool IsSymbolicLink(std::uint64_t index) = 0;
    // The entry's data; null when it cannot be read.
    [[nodiscard]] virtual std::unique_ptr<TZipEntryData> OpenEntry(std::uint64_t index) = 0;
};

inline constexpr char kUnzipModule[] = "unzip";
inline constexpr char kOpenZipArchiveEntry[] = "VanteloOpenZipArchive";
// fileName is encoded for the file system. Null when the file is missing,
// unreadable, not a zip archive or inconsistent. The caller owns the archive.
using TOpenZipArchive = TZipArchive* (*)(const char* fileName);
