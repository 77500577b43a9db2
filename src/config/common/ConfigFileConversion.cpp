/*
 * Converts the configuration files below a root between plain and encrypted form, and decides when
 * a changed encryption setting may take effect. ApplyEncryptionChoice compares the choice with the
 * stored setting, picks a mode and runs ProcessAllConfigFiles, which lists the matching files
 * first and then hands them to the routine for that mode. The routines share one summary, whose
 * KeyMayChange flag decides whether the new setting is adopted. Files are converted before the
 * caller stores the setting, so RevertEncryptionChoice exists to run the opposite conversion when
 * storing fails.
 */
#include "ConfigFileConversion.h"

#include "Burn.h"
#include "CipherContainer.h"

#include "FormatText.h"
#include "Prompter.h"
#include "texts/Langs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// Tells whether a mode handles a file name. EncryptAll accepts "a.tamrixk8cfg" in any letter case
// but not "a.tamrixk8cfgE"; EncryptFromEmptyKey accepts both forms by asking for each in turn; the
// remaining modes accept only the encrypted form. A name ending in "cfgS" fits neither test.
bool Takes(TConversionMode mode, const QString& name)
{
    if (!name.contains(QLatin1Char('.')))
        return false;
    if (mode == TConversionMode::EncryptAll)
        return name.endsWith(QStringLiteral("cfg"), Qt::CaseInsensitive);
    if (mode == TConversionMode::EncryptFromEmptyKey)
        return Takes(TConversionMode::EncryptAll, name) || Takes(TConversionMode::ReencryptAll, name);
    // Only names the variant rule calls Encrypted: a final upper-case "E".
    return name.endsWith(QLatin1Char('E')) && name.chopped(1).endsWith(QStringLiteral("cfg"), Qt::CaseInsensitive);
}

QStringList ListFiles(TConversionMode mode, const QString& dataRoot)
{
    QStringList files;
    if (dataRoot.isEmpty())
        return files;
    QDirIterator it(dataRoot, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (Takes(mode, it.fileName()))
            files.append(path);
    }
    // The list is complete before any conversion begins, so files the conversion creates are not
    // met during the walk. Sorting makes the processing order independent of the order the
    // directory yields.
    files.sort();
    return files;
}

// Handles each file on its own, with no rollback: a file that fails is listed and the next one is
// tried. KeyMayChange stays true, because a file left plain needs no key and so cannot be stranded
// by the new setting.
void EncryptAll(const QStringList& files, const QString& newKey, TConversionSummary& summary)
{
    for (const QString& path : files) {
        QByteArray plain;
        const bool read = ReadWholeFile(path, plain);
        // The short circuit matters: without it, a file that could not be read would be replaced
        // by a valid container of no bytes. The plain file is removed below only after its
        // encrypted form is written.
        const bool written = read && WriteFileAtomically(path + QLatin1Char('E'), EncryptContainer(plain, newKey));
        BurnBytes(plain);
        if (written && QFile::remove(path))
            ++summary.Converted;
        else
            summary.Failed.append(path);
    }
}

// One encrypted file held in memory in both forms. Container keeps the original bytes so that
// ReencryptAll can restore the file exactly, and Plain must be wiped by whoever owns the vector.
struct TOpened {
    QString Path;
    QByteArray Container;
    QByteArray Plain;
};

// Opens every file under oldKey before anything is written; false (with
// the failures listed) when any cannot be opened.
bool OpenAll(const QStringList& files, const QString& oldKey, std::vector<TOpened>& opened,
             TConversionSummary& summary)
{
    // A failure does not end the loop, so the user gets the full list of files that do not open
    // under oldKey in one run.
    for (const QString& path : files) {
        TOpened entry{path, QByteArray(), QByteArray()};
        if (!ReadWholeFile(path, entry.Container)) {
            summary.Failed.append(path);
            continue;
        }
        TContainerContent content = DecryptContainer(entry.Container, oldKey);
        if (content.Result != TContainerResult::Done) {
            summary.Failed.append(path);
            continue;
        }
        entry.Plain = std::move(content.Plain);
        opened.push_back(std::move(entry));
    }
    return summary.Failed.isEmpty();
}

// Rewrites the files in place, going back on a failed write. With three files and a failure at
// index 2, files 0 and 1 get their saved containers back and Converted drops from 2 to 0. File 2
// needs no restoring, since a failed atomic write leaves its old content.
void ReencryptAll(const QStringList& files, const QString& oldKey, const QString& newKey,
                  TConversionSummary& summary)
{
    std::vector<TOpened> opened;
    if (OpenAll(files, oldKey, opened, summary)) {
        for (std::size_t i = 0; i < opened.size(); ++i) {
            if (WriteFileAtomically(opened[i].Path, EncryptContainer(opened[i].Plain, newKey))) {
                ++summary.Converted;
                continue;
            }
            // Put back what was already rewritten, so every file stays under
            // the key that remains stored.
            summary.Failed.append(opened[i].Path);
            for (std::size_t j = 0; j < i; ++j)
                if (!WriteFileAtomically(opened[j].Path, opened[j].Container))
                    summary.Failed.append(opened[j].Path);
            summary.Converted = 0;
            break;
        }
    }
    // With no files at all nothing has failed, so the key may change. The wipe below also covers
    // the entries opened before OpenAll reported a failure.
    summary.KeyMayChange = summary.Failed.isEmpty();
    for (TOpened& entry : opened)
        BurnBytes(entry.Plain);
}

// The plain copies are all written before any encrypted file goes, so a
// failed write can be undone completely: the stored key then still opens
// every file, and nothing has changed.
void DecryptAll(const QStringList& files, const QString& oldKey, TConversionSummary& summary)
{
    std::vector<TOpened> opened;
    if (OpenAll(files, oldKey, opened, summary)) {
        // What is needed to undo one written plain file: either its earlier content or the
        // knowledge that there was none.
        struct TTwin {
            QString Path;
            bool Existed = false;
            QByteArray Before; // a plain twin's content, put back on failure
        };
        std::vector<TTwin> written;
        bool allWritten = true;
        for (const TOpened& entry : opened) {
            TTwin twin{entry.Path.chopped(1), false, QByteArray()};
            twin.Existed = QFileInfo::exists(twin.Path);
            // An existing plain file is read before it is overwritten, since its content is the
            // only means of undoing the write. If that read fails, the write is not attempted.
            if ((twin.Existed && !ReadWholeFile(twin.Path, twin.Before))
                || !WriteFileAtomically(twin.Path, entry.Plain)) {
                summary.Failed.append(entry.Path);
                allWritten = false;
                break;
            }
            // Recorded only after a successful write, so the undo loop touches just the files this
            // run has changed.
            written.push_back(std::move(twin));
        }
        if (!allWritten) {
            for (TTwin& twin : written) {
                const bool undone = twin.Existed ? WriteFileAtomically(twin.Path, twin.Before) : QFile::remove(twin.Path);
                if (!undone)
                    summary.Failed.append(twin.Path);
                BurnBytes(twin.Before);
            }
        } else {
            for (TTwin& twin : written)
                BurnBytes(twin.Before);
            // A plain twin of the same name has been replaced.
            for (const TOpened& entry : opened) {
                // If an encrypted file cannot be removed, it is listed as failed and KeyMayChange
                // becomes false, which keeps the key that still opens it.
                if (QFile::remove(entry.Path))
                    ++summary.Converted;
                else
                    summary.Failed.append(entry.Path);
            }
        }
    }
    summary.KeyMayChange = summary.Failed.isEmpty();
    for (TOpened& entry : opened)
        BurnBytes(entry.Plain);
}

// Files of a time when encryption was on without a key. Only those that open
// under the empty key are taken: any other encrypted file was unreadable
// under that setting too, and is left as it is.
void ConvertFromEmptyKey(const QStringList& files, const QString& newKey, bool encrypt, TConversionSummary& summary)
{
    QStringList plainFiles;
    QStringList rewritten;
    for (const QString& path : files) {
        if (!Takes(TConversionMode::ReencryptAll, QFileInfo(path).fileName())) {
            plainFiles.append(path);
            continue;
        }
        QByteArray container;
        if (!ReadWholeFile(path, container))
            continue;
        TContainerContent content = DecryptContainer(container, QString());
        if (content.Result != TContainerResult::Done)
            continue;
        // Encrypting rewrites the same path under the new key. Decrypting writes the plain name
        // first and removes the encrypted file only if that succeeded, so the content exists in at
        // least one file throughout.
        const bool written = encrypt ? WriteFileAtomically(path, EncryptContainer(content.Plain, newKey))
                                     : WriteFileAtomically(path.chopped(1), content.Plain) && QFile::remove(path);
        BurnBytes(content.Plain);
        if (written) {
            ++summary.Converted;
            rewritten.append(path.chopped(1));
        } else {
            summary.Failed.append(path);
        }
    }
    if (!encrypt)
        return;
    // Without this step EncryptAll would write the older plain copy over the container just
    // rewritten: after "a.tamrixk8cfgE" is converted, rewritten holds "a.tamrixk8cfg", and that
    // plain file is dropped from the list.
    plainFiles.removeIf([&rewritten](const QString& path) { return rewritten.contains(path); });
    EncryptAll(plainFiles, newKey, summary);
}

QString Printf(const TText& text, int number, const QString& list = QString())
{
    return FormatText(Tr(text), {QString::number(number), list});
}

void Report(TPrompter& prompter, const TConversionSummary& summary)
{
    prompter.ShowInformation(Printf(Langs::EncryptionManager_Processed, summary.Converted));
    if (!summary.Failed.isEmpty()) {
        QStringList names;
        for (const QString& path : summary.Failed)
            names.append(QDir::toNativeSeparators(path));
        prompter.ShowError(Printf(Langs::EncryptionManager_NotConverted, int(summary.Failed.size()),
                                  names.join(QStringLiteral("\r\n"))));
    }
    if (!summary.KeyMayChange)
        prompter.ShowError(Tr(Langs::EncryptionManager_SettingKept));
}

} // namespace

// Found counts the names that matched, not the files converted. In the two empty-key modes it can
// exceed Converted plus the failures, because files that do not open under the empty key are
// passed over without being listed.
TConversionSummary ProcessAllConfigFiles(TConversionMode mode, const QString& oldKey, const QString& newKey,
                                         const QString& dataRoot)
{
    TConversionSummary summary;
    const QStringList files = ListFiles(mode, dataRoot);
    summary.Found = int(files.size());
    switch (mode) {
    case TConversionMode::EncryptAll:
        EncryptAll(files, newKey, summary);
        break;
    case TConversionMode::ReencryptAll:
        ReencryptAll(files, oldKey, newKey, summary);
        break;
    case TConversionMode::DecryptAll:
        DecryptAll(files, oldKey, summary);
        break;
    case TConversionMode::EncryptFromEmptyKey:
        ConvertFromEmptyKey(files, newKey, true, summary);
        break;
    case TConversionMode::DecryptFromEmptyKey:
        ConvertFromEmptyKey(files, QString(), false, summary);
        break;
    }
    return summary;
}

TEncryptionChoiceResult ApplyEncryptionChoice(TPrompter& prompter, const TEncryptionSetting& stored, int selectedItem,
                                              const QString& typedKey, bool noPromptAgain, const QString& dataRoot)
{
    TEncryptionChoiceResult result;
    result.Setting = stored;
    const bool encrypt = selectedItem == 1;
    // Encryption without a key is refused: it would leave the setting
    // switched on with nothing to encrypt with, and the first-start offer
    // would come back at every start.
    if (encrypt && typedKey.isEmpty()) {
        prompter.ShowError(Tr(Langs::EncryptionManager_KeyRequired));
        result.KeyMissing = true;
        return result;
    }
    // An unchanged choice returns with Accepted still false and the stored setting in place. Past
    // this point Accepted is true even if the user declines the confirmation, in which case
    // Setting stays as stored and nothing is saved.
    if (encrypt == stored.Enabled && typedKey == stored.Key)
        return result;
    result.Accepted = true;
    const bool keyStored = stored.Enabled && !stored.Key.isEmpty();

    // Confirms, converts and reports, and only then adopts target. A declined question or a false
    // KeyMayChange leaves result.Setting at the stored value, so the setting never moves to a key
    // that the files were not converted to.
    const auto convert = [&](const TText& question, TConversionMode mode, const QString& oldKey,
                             const QString& newKey, const TEncryptionSetting& target) {
        if (!prompter.Confirm(Tr(question)))
            return;
        result.Summary = ProcessAllConfigFiles(mode, oldKey, newKey, dataRoot);
        Report(prompter, result.Summary);
        if (!result.Summary.KeyMayChange)
            return;
        result.Setting = target;
        result.SaveSettings = true;
        result.ApplyToGlobals = true;
    };

    // With encryption on and no key, files were encrypted under the empty
    // key: the first key takes them over, and switching off opens them.
    const bool emptyKeyFiles = stored.Enabled && stored.Key.isEmpty();
    // Stored "A" and typed "B" re-encrypts, while stored "A" with item 0 decrypts. Encryption that
    // was off goes through EncryptAll, and encryption that was on without a key goes through
    // EncryptFromEmptyKey.
    if (encrypt && !keyStored) {
        convert(Langs::EncryptionManager_ConfirmEncrypt,
                emptyKeyFiles ? TConversionMode::EncryptFromEmptyKey : TConversionMode::EncryptAll, QString(),
                typedKey, {true, typedKey});
    } else if (encrypt) {
        convert(Langs::EncryptionManager_ConfirmReencrypt, TConversionMode::ReencryptAll, stored.Key, typedKey,
                {true, typedKey});
    } else if (keyStored) {
        convert(Langs::EncryptionManager_Prompt1, TConversionMode::DecryptAll, stored.Key, QString(),
                {false, QString()});
    } else {
        if (emptyKeyFiles) {
            result.Summary = ProcessAllConfigFiles(TConversionMode::DecryptFromEmptyKey, QString(), QString(), dataRoot);
            if (result.Summary.Converted > 0 || !result.Summary.Failed.isEmpty())
                Report(prompter, result.Summary);
        }
        result.Setting = {false, QString()};
        // Without the tick or a converted file, switching off applies only to the running program
        // and is not written to the settings store.
        result.SaveSettings = noPromptAgain || (emptyKeyFiles && result.Summary.Converted > 0);
        result.ApplyToGlobals = true;
    }
    return result;
}

// The keys swap roles here: the files are now under applied.Key, so that is the old key and
// stored.Key the new one. For stored "A" and applied "B" the files are re-encrypted from "B" to
// "A". If neither setting has a key, nothing is converted.
TConversionSummary RevertEncryptionChoice(const TEncryptionSetting& stored, const TEncryptionSetting& applied,
                                          const QString& dataRoot)
{
    const bool storedKeyed = stored.Enabled && !stored.Key.isEmpty();
    const bool appliedKeyed = applied.Enabled && !applied.Key.isEmpty();
    if (appliedKeyed && !storedKeyed)
        return ProcessAllConfigFiles(TConversionMode::DecryptAll, applied.Key, QString(), dataRoot);
    if (appliedKeyed && applied.Key != stored.Key)
        return ProcessAllConfigFiles(TConversionMode::ReencryptAll, applied.Key, stored.Key, dataRoot);
    if (!appliedKeyed && storedKeyed)
        return ProcessAllConfigFiles(TConversionMode::EncryptAll, QString(), stored.Key, dataRoot);
    return {};
}
