#pragma once

#include <QByteArray>
#include <QString>

class TPrompter;

// Loading and saving a configuration file that the user chose, whatever its
// variant (ConfigFileVariants.h). Plain content stays in memory: no
// decrypted configuration is ever written to a temporary file.

enum class TConfigFileResult {
    Done,
    Cancelled, // the user cancelled the Shared key prompt; nothing was read or written
    Failed,    // wrong key, damaged file or failed encryption; the message was shown
    FileError, // the file could not be read or written; no message was shown
};

struct TConfigFileContent {
    TConfigFileResult Result = TConfigFileResult::FileError;
    QByteArray Content; // the plain content when Done; wipe with BurnBytes after use
};

// Normal files are read as they are; Shared files ask for their key
// (masked), Encrypted files use key. A wrong key or a damaged file shows
// "File decryption failed. Please check the key is correct." and gives
// Failed; the file is never changed.
[[nodiscard]] TConfigFileContent LoadConfigFile(TPrompter& prompter, const QString& fileName, const QString& key);

// Stores content under fileName: Normal as it is, Shared under a key the
// user types, Encrypted under key. The file is replaced only once the new
// content is completely written, so a failure leaves the old file intact.
[[nodiscard]] TConfigFileResult SaveConfigFile(TPrompter& prompter, const QByteArray& content,
                                               const QString& fileName, const QString& key);
