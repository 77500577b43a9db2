#include "ProfileMigration.h"

#include "ProfileNames.h"
#include "ProfileOpenMark.h"
#include "Prompter.h"
#include "TIniFile.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"
#include "texts/Loggerprofilestrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

std::unique_ptr<QSettings> OpenPreviousVersionKey()
{
    return std::make_unique<QSettings>(QStringLiteral("Pelmora"), QStringLiteral("Vantelo2"));
}

bool CopyFolderTree(const QString& source, const QString& destination)
{
    const QDir from(source);
    if (!from.exists() || !QDir().mkpath(destination))
        return false;
    bool complete = true;
    const QFileInfoList entries =
        from.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(destination).filePath(entry.fileName());
        if (entry.isSymLink())
            continue; // a link could lead anywhere; profiles hold none
        if (entry.isDir()) {
            complete = CopyFolderTree(entry.filePath(), target) && complete;
        } else if (!entry.isFile()) {
            complete = false; // a pipe or device is no profile data and cannot be copied safely
        } else if (QFileInfo::exists(target)) {
            continue;
        } else if (!QFile::copy(entry.filePath(), target)) {
            complete = false;
        }
    }
    return complete;
}

TMigrationResult MigrateOldProfiles(const QString& baseFolder, QSettings* previousKey, TPrompter& prompter)
{
    TMigrationResult result;
    QString oldBase;
    if (previousKey)
        oldBase = previousKey->value(QStringLiteral("BaseFolder")).toString();
    if (oldBase.isEmpty())
        oldBase = prompter.ExistingDirectory(Tr(Loggerprofilestrings::OldBaseFolderCaption), QDir::homePath());
    if (oldBase.isEmpty() || !QFileInfo(oldBase).isDir()) {
        result.NoOldProfiles = true;
        prompter.ShowError(Tr(Loggerprofilestrings::NoOldProfiles));
        return result;
    }

    const TIniFile oldCatalogue(QDir(oldBase).filePath(QString::fromLatin1(TProfileCatalogue::kFileName)));
    TIniFile catalogue(QDir(baseFolder).filePath(QString::fromLatin1(TProfileCatalogue::kFileName)));
    const QStringList folders = QDir(oldBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    // A wait for the profile list that ended without it (stopped, or at its
    // bound) ends the migration: the profiles after it are not copied to
    // wait for the list once more each.
    bool listRefused = false;
    for (const QString& name : folders) {
        if (catalogue.SectionExists(name) || !oldCatalogue.SectionExists(name))
            continue;
        if (listRefused) {
            result.NotCopied << name;
            continue;
        }
        const QString target = ProfileFolderPath(baseFolder, name);
        if (target.isEmpty() || QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            result.NotCopied << name;
            continue;
        }
        if (!CopyFolderTree(QDir(oldBase).filePath(name), target)) {
            // Nothing half-copied stays behind: the folder did not exist before.
            (void)RemoveProfileFolder(baseFolder, name);
            result.NotCopied << name;
            continue;
        }
        catalogue.ClearError();
        const TProfileListLock listLock(baseFolder);
        if (!listLock.Held()) {
            (void)RemoveProfileFolder(baseFolder, name);
            result.NotCopied << name;
            listRefused = true;
            continue;
        }
        catalogue.BeginUpdate(); // the entry is listed whole or not at all
        for (const auto& [key, value] : oldCatalogue.ReadSectionValues(name))
            catalogue.WriteString(name, key, value);
        catalogue.WriteString(QStringLiteral("Profiles"), name, QString());
        if (!catalogue.EndUpdate()) {
            result.NotCopied << name;
            continue;
        }
        ++result.Copied;
    }
    prompter.ShowInformation(
        Tr(Loggerprofilestrings::MigratedProfiles).replace(QLatin1String("%d"), QString::number(result.Copied)));
    if (!result.NotCopied.isEmpty())
        prompter.ShowError(
            Tr(Loggerprofilestrings::MigrateFailed).replace(QLatin1String("%s"), result.NotCopied.join(QLatin1String("\r\n"))));
    return result;
}

int CleanTempProfiles(const QString& baseFolder, const QString& marksFolder)
{
    const QString marks = marksFolder.isEmpty() ? QDir(baseFolder).filePath(QStringLiteral("Temp")) : marksFolder;
    int removed = 0;
    TIniFile catalogue(QDir(baseFolder).filePath(QString::fromLatin1(TProfileCatalogue::kFileName)));
    const QStringList entries = QDir(baseFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : entries) {
        if (!IsWorkingProfileName(name))
            continue;
        if (TProfileOpenMark::OpenElsewhere(marks, name))
            continue; // in use by a program that runs, here or on another computer
        // Every lock first (the folder's, then the list's, the order a save
        // takes them in), then who has it open once more: a window that
        // opens it while the clean-up waits for them keeps it.
        // Without the list (its wait stopped, or at its bound) the other
        // working folders stay for the next start, not each waited for.
        const TProfileWriteLock folderLock(QDir(baseFolder).filePath(name));
        if (!folderLock.Held())
            continue;
        const TProfileListLock listLock(baseFolder);
        if (!listLock.Held())
            break;
        if (TProfileOpenMark::OpenElsewhere(marks, name))
            continue;
        if (RemoveProfileFolder(baseFolder, name) != TFolderResult::Done)
            continue;
        // The list ignores letter case: an entry keyed "TEMP123" is another
        // profile's, not this working folder's, and stays.
        catalogue.BeginUpdate();
        if (catalogue.ReadSections().contains(name, Qt::CaseSensitive))
            catalogue.EraseSection(name);
        if (catalogue.ReadSection(QStringLiteral("Profiles")).contains(name, Qt::CaseSensitive))
            catalogue.DeleteKey(QStringLiteral("Profiles"), name);
        (void)catalogue.EndUpdate();
        ++removed;
    }
    return removed;
}
