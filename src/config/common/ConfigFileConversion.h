#pragma once

#include <QString>
#include <QStringList>

class TPrompter;

// Converting every configuration file below the data storage root when the
// encryption setting or the program-wide key changes, and the decision the
// encryption manager takes when it is closed with OK.

enum class TConversionMode {
    EncryptAll = 0,   // "*.*cfg" -> "<name>E" under the new key; the plain file is removed
    ReencryptAll = 1, // "*.*cfgE" rewritten under the new key
    DecryptAll = 2,   // "*.*cfgE" -> "<name without E>"; the encrypted file is removed
    // Encryption was on without a key, so "*.*cfgE" files may be held under
    // the empty key. First key: those files are rewritten under the new key,
    // then the plain files are encrypted (a plain file whose encrypted twin
    // was just rewritten is an older copy and stays as it is).
    EncryptFromEmptyKey = 3,
    // Switching off from encryption without a key: "*.*cfgE" files held under
    // the empty key become plain files.
    DecryptFromEmptyKey = 4,
};

struct TConversionSummary {
    int Found = 0;     // files that matched
    int Converted = 0; // files converted
    QStringList Failed; // files left as they were
    // False when the setting must not change: re-encrypting or decrypting
    // would otherwise leave some file under a key that is no longer stored.
    // Those two modes convert all files or none.
    bool KeyMayChange = true;
};

// Walks the tree below dataRoot (links are not followed) and converts the
// files the mode takes; Shared files are never taken. Each file is replaced
// only once its new form is completely written.
[[nodiscard]] TConversionSummary ProcessAllConfigFiles(TConversionMode mode, const QString& oldKey,
                                                       const QString& newKey, const QString& dataRoot);

struct TEncryptionSetting {
    bool Enabled = false;
    QString Key;
};

struct TEncryptionChoiceResult {
    bool Accepted = false;     // the dialog's result is OK
    bool SaveSettings = false; // write Setting to the settings store
    bool ApplyToGlobals = false; // copy Setting into the running program's settings
    bool KeyMissing = false;   // encryption was chosen without a key: refused, nothing changed
    TEncryptionSetting Setting;
    TConversionSummary Summary;
};

// What closing the encryption manager with OK does: compares the choice
// (item 0 no encryption, 1 encryption with typedKey) with the stored
// setting, asks for confirmation, converts the files and tells the user the
// outcome, all through prompter.
[[nodiscard]] TEncryptionChoiceResult ApplyEncryptionChoice(TPrompter& prompter, const TEncryptionSetting& stored,
                                                            int selectedItem, const QString& typedKey,
                                                            bool noPromptAgain, const QString& dataRoot);

// Puts the configuration files back under the stored setting after a
// choice's conversion to applied has run but applied could not be stored, so
// that the files and the stored setting agree again. Returns what was
// converted back (nothing when no conversion was needed).
[[nodiscard]] TConversionSummary RevertEncryptionChoice(const TEncryptionSetting& stored,
                                                        const TEncryptionSetting& applied, const QString& dataRoot);
