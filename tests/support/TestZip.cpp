/*
 * Builds a whole zip archive in memory and can save it to a file. One pass over the entries
 * appends each local header, name and content to the output, while a second buffer collects the
 * matching central directory records. That buffer and the end record follow the last entry,
 * because a reader starts from the end and finds entries through the stored offsets. Dates and
 * modes are fixed, so equal entries give equal bytes.
 */
#include "TestZip.h"

#include <QFile>

#include <array>
#include <cstdint>
#include <sys/stat.h>

namespace {

// The table holds the CRC of each byte value, so the loop takes a byte per step instead of a bit.
// Empty data gives 0, as the two inversions cancel.
std::uint32_t Crc32(const QByteArray& data)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ std::uint8_t(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void Put16(QByteArray& out, std::uint32_t value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Low half first: 0x04034b50 goes out as 50 4B 03 04, which starts with "PK".
void Put32(QByteArray& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// 1 January 2024, midnight, in the MS-DOS form of zip headers.
constexpr std::uint32_t kDosTime = 0;
// Year since 1980 from bit 9, month from bit 5, then day: 44, 1, 1 gives 0x5821.
constexpr std::uint32_t kDosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr std::uint32_t kUtf8Names = 1 << 11;
constexpr std::uint32_t kVersion = 20; // 2.0: folders, stored entries

} // namespace

QByteArray TestZipBytes(const std::vector<TTestZipEntry>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const TTestZipEntry& entry : entries) {
        // Taken before the header is appended, so it is where this entry's header starts.
        const std::uint32_t offset = std::uint32_t(out.size());
        const std::uint32_t crc = Crc32(entry.Content);
        const auto size = std::uint32_t(entry.Content.size());
        const bool folder = entry.Name.endsWith('/');

        Put32(out, 0x04034b50);
        Put16(out, kVersion);
        Put16(out, kUtf8Names);
        Put16(out, 0); // stored
        Put16(out, kDosTime);
        Put16(out, kDosDate);
        Put32(out, crc);
        // Compressed and plain size are equal for stored data.
        Put32(out, size);
        Put32(out, size);
        Put16(out, std::uint32_t(entry.Name.size()));
        Put16(out, 0); // no extra field
        out.append(entry.Name);
        out.append(entry.Content);

        // Made on Unix, with the mode in the high half of the attributes.
        const std::uint32_t mode = entry.SymbolicLink ? (S_IFLNK | 0777) : folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        Put32(directory, 0x02014b50);
        // The high byte 3 means Unix, which tells readers to look for a mode in the attributes.
        Put16(directory, (3 << 8) | kVersion);
        Put16(directory, kVersion);
        Put16(directory, kUtf8Names);
        Put16(directory, 0);
        Put16(directory, kDosTime);
        Put16(directory, kDosDate);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, std::uint32_t(entry.Name.size()));
        Put16(directory, 0); // extra field
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        // 0x10 is the MS-DOS folder flag; a plain file gets 0x81A40000.
        Put32(directory, (mode << 16) | (folder ? 0x10 : 0));
        Put32(directory, offset);
        directory.append(entry.Name);
    }
    // Must be read before the directory is appended.
    const std::uint32_t directoryOffset = std::uint32_t(out.size());
    out.append(directory);
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, std::uint32_t(entries.size()));
    Put16(out, std::uint32_t(entries.size()));
    Put32(out, std::uint32_t(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0); // no comment
    return out;
}

bool WriteTestZip(const QString& path, const std::vector<TTestZipEntry>& entries)
{
    QFile file(path);
    const QByteArray bytes = TestZipBytes(entries);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
