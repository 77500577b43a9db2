#pragma once

#include <QByteArray>
#include <QString>

// The encrypted configuration container, the on-disk form of Shared and
// Encrypted configuration files:
//   8-byte nonce | TCodec ciphertext of (file bytes | MD5 of them as 32
//   lower-case hexadecimal ASCII digits)
// N plain bytes give N + 40 bytes; there is no header. The MD5 trailer is
// the only way a wrong key or a damaged file is noticed. The codec password
// is the first 32 characters of key + the file codec constant, a setting
// (value kFileCodecConstantSetting) whose default is the constant every
// existing file was made with.

inline constexpr const char* kFileCodecConstantSetting = "FileCodecConstant";
inline constexpr const char* kFileCodecConstantDefault = "C0B1D2E3F405A6B7C8D9E0F1A2B3C4D5";
inline constexpr int kContainerOverhead = 40;

enum class TContainerResult {
    Done = 0,
    Failed = 2,   // a file could not be read or written
    Mismatch = 3, // wrong key, damaged or short container
};

// The codec password for a key (any length, empty included).
[[nodiscard]] QString FileCodecPassword(const QString& key);

// The container of plain bytes under key.
[[nodiscard]] QByteArray EncryptContainer(const QByteArray& plain, const QString& key);

struct TContainerContent {
    TContainerResult Result = TContainerResult::Mismatch;
    QByteArray Plain; // the held bytes when Result is Done; wipe with BurnBytes after use
};

// Opens a container in memory. A container shorter than 40 bytes or whose
// trailer does not match gives Mismatch and no bytes.
[[nodiscard]] TContainerContent DecryptContainer(const QByteArray& container, const QString& key);

// File forms. Both read the whole source before writing, so source and
// destination may be the same file, and write the destination through a
// temporary file and a rename, so a failure leaves it as it was.
[[nodiscard]] TContainerResult EncryptFileWithKey(const QString& sourcePath, const QString& destPath,
                                                  const QString& key);
[[nodiscard]] TContainerResult DecryptFileWithKey(const QString& sourcePath, const QString& destPath,
                                                  const QString& key);

// Whole-file helpers shared by the configuration-file code: false when the
// file cannot be read or written. WriteFileAtomically replaces the file
// only once every byte is on disk.
[[nodiscard]] bool ReadWholeFile(const QString& path, QByteArray& bytes);
[[nodiscard]] bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
