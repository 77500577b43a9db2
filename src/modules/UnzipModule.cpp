/*
 * Reads zip archives through libzip behind the abstract classes of the header. The exported
 * function opens an archive and wraps it; OpenEntry then wraps an entry in an object that closes
 * its handle when destroyed. Failures come back as null, false or the library's own negative
 * count.
 */
#include "UnzipModule.h"

#include <sys/stat.h>
#include <type_traits>
#include <zip.h>

namespace {

class TLibzipEntryData final : public TZipEntryData {
public:
    explicit TLibzipEntryData(zip_file_t* file) : FFile(file) {}
    ~TLibzipEntryData() override { zip_fclose(FFile); }
    // A copy would close the same handle twice.
    TLibzipEntryData(const TLibzipEntryData&) = delete;
    TLibzipEntryData& operator=(const TLibzipEntryData&) = delete;

    std::int64_t Read(char* buffer, std::uint64_t size) override { return zip_fread(FFile, buffer, size); }

private:
    zip_file_t* FFile;
};

class TLibzipArchive final : public TZipArchive {
public:
    explicit TLibzipArchive(zip_t* archive) : FArchive(archive) {}
    // Opened read-only: nothing is written back.
    ~TLibzipArchive() override { zip_discard(FArchive); }
    TLibzipArchive(const TLibzipArchive&) = delete;
    TLibzipArchive& operator=(const TLibzipArchive&) = delete;

    std::int64_t EntryCount() override { return zip_get_num_entries(FArchive, 0); }
    const char* EntryName(std::uint64_t index) override { return zip_get_name(FArchive, index, ZIP_FL_ENC_GUESS); }
    bool IsSymbolicLink(std::uint64_t index) override
    {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(FArchive, index, 0, &system, &attributes) != 0)
            return false;
        // Unix archivers keep the file mode in the upper 16 bits: 0xA1FF0000 shifts to 0xA1FF,
        // whose type bits 0xA000 mark a link. The system is tested first because these bits need
        // not hold a mode for other systems.
        return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
    }
    std::unique_ptr<TZipEntryData> OpenEntry(std::uint64_t index) override
    {
        zip_file_t* file = zip_fopen_index(FArchive, index, 0);
        if (!file)
            return nullptr;
        return std::make_unique<TLibzipEntryData>(file);
    }

private:
    zip_t* FArchive;
};

} // namespace

extern "C" __attribute__((visibility("default"))) TZipArchive* VanteloOpenZipArchive(const char* fileName)
{
    int error = 0;
    // ZIP_CHECKCONS makes an inconsistent directory fail the open instead of showing up later.
    zip_t* archive = zip_open(fileName, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return nullptr;
    return new TLibzipArchive(archive);
}

static_assert(std::is_same_v<decltype(&VanteloOpenZipArchive), TOpenZipArchive>);
