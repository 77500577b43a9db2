#include "AutoExportDue.h"
#include "DataFolderMove.h"
#include "HeldElsewhere.h"
#include "LocalDataClear.h"
#include "ProfileMigration.h"
#include "ProfileTree.h"
#include "StagedUnloadPointers.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// The files that two windows, runs or stations write, and every writer of
// each, listed from the code: the profile list ("ProfileList.ini", under
// TProfileListLock), a profile's folder and file ("<key>/<key>.ini", under
// its folder's TProfileWriteLock), its store ("<key>/Data"), and the data
// folder as a whole when it moves. While another process holds a lock the
// writer needs, the writer writes nothing (its wait runs out at the bound);
// once that process lets go, it writes. A key another writer stored while
// the writer waited stays: each writes only the keys it changed. Every place
// in the program's code that writes a file is either a writer of the table
// or judged to write no file another writer reaches; a new one fails the
// table until it is listed.
namespace shared_files_take_their_locks_test {

namespace {

// The data folder less the write locks, which the writers leave behind and
// which hold nothing.
TTree FilesOf(const QString& root)
{
    TTree tree = ReadTree(root);
    for (auto it = tree.begin(); it != tree.end();)
        it = QFileInfo(it->first).fileName() == QLatin1String("Writes.lock") ? tree.erase(it) : std::next(it);
    return tree;
}

const TTree kByName = {
    {"ProfileList.ini", "[Profiles]\r\nWeir 3=\r\n[Weir 3]\r\nSerialNo=\r\nConnection=TCP Client\r\n"},
    {"Weir 3/Weir 3.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=\r\n[Connection]\r\nType=1\r\nRetries=1\r\n"},
    {"Weir 3/Data/202603_1.dat", "w"}};

const TTree kWorking = {
    {"ProfileList.ini", "[Profiles]\r\ntemp512=\r\n[temp512]\r\nConnection=RS232\r\n"},
    {"temp512/temp512.ini", "[Logger]\r\nName=temp512\r\nSerialNo=SIM0001\r\n"}};

const TTree kListedWithItsNumber = {
    {"ProfileList.ini", "[Profiles]\r\nWeir 3=\r\n[Weir 3]\r\nSerialNo=SIM0001\r\nConnection=TCP Client\r\n"},
    {"Weir 3/Weir 3.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=SIM0001\r\n"}};

// A re-keying to the logger's number stopped after the list and the folder
// took the number, before the profile file in the folder took it too.
const TTree kFileNotYetRenamed = {
    {"ProfileList.ini", "[Profiles]\r\nSIM0001=\r\n[SIM0001]\r\nName=Weir 3\r\nConnection=TCP Client\r\n"},
    {"SIM0001/Weir 3.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=SIM0001\r\n"}};

// A re-keying stopped after the folder moved to the logger's number, before
// the list followed it.
const TTree kListNotYetFollowed = {
    {"ProfileList.ini", "[Profiles]\r\nWeir 3=\r\n[Weir 3]\r\nConnection=TCP Client\r\n"},
    {"SIM0001/Weir 3.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=SIM0001\r\n"}};

// "Weir 3" as a window that opened it holds it.
std::unique_ptr<TLoggerProfile> Opened(const QString& base)
{
    auto profile = std::make_unique<TLoggerProfile>(base);
    profile->Name = QStringLiteral("Weir 3");
    EXPECT_TRUE(profile->LoadProfile());
    return profile;
}

// A profile filed under its logger's number, with its store.
const TTree kByNumber = {
    {"ProfileList.ini", "[Profiles]\r\nSIM0001=\r\n[SIM0001]\r\nName=Weir 3\r\nConnection=TCP Client\r\n"},
    {"SIM0001/SIM0001.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=SIM0001\r\n[Connection]\r\nType=1\r\nRetries=1\r\n"},
    {"SIM0001/Data/202603_1.dat", "w"}};

// A profile filed under the number its logger had before it was given another.
const TTree kRenumbered = {
    {"ProfileList.ini", "[Profiles]\r\nK9F-0007=\r\n[K9F-0007]\r\nName=Weir 3\r\nConnection=TCP Client\r\n"},
    {"K9F-0007/K9F-0007.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=K9F-0007\r\n"},
    {"K9F-0007/Data/202603_1.dat", "d"}};

enum TLocks : unsigned { kList = 1, kFolder = 2 };

struct TWriter {
    const char* Name;
    TTree Tree;
    const char* Folder; // the profile folder it writes into or moves
    unsigned Locks;     // the locks it takes
    // Writes; whether it says it did.
    std::function<bool(const QString& base)> Write;
    // The places in the program's code that write for it ("path#function").
    QStringList Sites;
    // It removes or moves away what the other process wrote into (a Delete,
    // a clean-up, a move of the data folder): no key of its files is left
    // to keep.
    bool Removes = false;
};

// Where a move of the data folder of the writers' fixtures goes: beside it.
QString MovedTo(const QString& base)
{
    return QDir::cleanPath(base + QStringLiteral("../moved-") + QDir(base).dirName()) + QLatin1Char('/');
}

// The writers of the shared files.
std::vector<TWriter> Writers()
{
    return {
        {"a save of the profile", kByName, "Weir 3", kList | kFolder,
         [](const QString& base) {
             auto p = Opened(base);
             p->Connection.Retries = 4;
             return p->SaveProfile();
         },
         {"src/profiles/TLoggerProfile.cpp#TLoggerProfile::SaveProfile", "src/profiles/TLoggerProfile.cpp#MergeInto",
          "src/profiles/TLoggerProfile.cpp#PutBack"}},
        {"a save of who the logger is", kByName, "Weir 3", kFolder,
         [](const QString& base) {
             auto p = Opened(base);
             p->IMEI = QStringLiteral("490154203237518");
             return p->SaveIdentity();
         },
         {"src/profiles/TLoggerProfile.cpp#TLoggerProfile::SaveIdentity"}},
        {"a save of the unload pointers", kByName, "Weir 3", kFolder,
         [](const QString& base) {
             auto p = Opened(base);
             p->SOD = 5;
             p->EOD = 9;
             return p->SaveUnloadPointers();
         },
         {"src/profiles/TLoggerProfile.cpp#TLoggerProfile::SaveUnloadPointers"}},
        {"the unload pointers staged beside the samples", kByName, "Weir 3", kFolder,
         [](const QString& base) {
             auto p = Opened(base);
             TStagedUnloadPointers staged(*p, 5, 9);
             QString error;
             return staged.Commit(error);
         },
         // (The staged file is written by the state's own functions.)
         {"src/profiles/StagedUnloadPointers.cpp#None"}},
        {"a save of the GT switch's mark", kByName, "Weir 3", kFolder,
         [](const QString& base) {
             auto p = Opened(base);
             p->GTSwitchedTo = QStringLiteral("GT2");
             p->GTSwitchedFrom = QStringLiteral("GT1");
             return p->SaveGTSwitch();
         },
         {"src/profiles/TLoggerProfile.cpp#TLoggerProfile::SaveGTSwitch"}},
        {"a note of what the export owes", kByName, "Weir 3", kFolder,
         [](const QString& base) {
             auto p = Opened(base);
             TExportDue due;
             due.Instants[1] = {1700000000, 1700000600};
             return WriteExportDue(*p, due);
         },
         {"src/export/AutoExportDue.cpp#WriteExportDue"}},
        {"an update of what the export owes", kByName, "Weir 3", kFolder,
         [](const QString& base) {
             auto p = Opened(base);
             TExportDue after;
             after.Instants[1] = {1700000000};
             return UpdateExportDue(*p, TExportDue(), after);
         },
         {"src/export/AutoExportDue.cpp#UpdateExportDue"}},
        {"a rename", kByName, "Weir 3", kList | kFolder,
         [](const QString& base) {
             return TProfileCatalogue(base).RenameProfile(QStringLiteral("Weir 3"), QStringLiteral("Weir 4")).isEmpty();
         },
         {"src/profiles/TProfileCatalogue.cpp#TProfileCatalogue::Rekey", "src/profiles/ProfileNames.cpp#MoveProfileFolder"}},
        {"a Delete", kByName, "Weir 3", kList | kFolder,
         [](const QString& base) { return TProfileCatalogue(base).RemoveProfile(QStringLiteral("Weir 3")); },
         {"src/profiles/TProfileCatalogue.cpp#TProfileCatalogue::RemoveProfile",
          "src/profiles/ProfileNames.cpp#RemoveProfileFolder"},
         true},
        {"a filing under the logger's serial number", kByName, "Weir 3", kList | kFolder,
         [](const QString& base) {
             TLoggerProfile p(base);
             p.Name = QStringLiteral("Weir 3");
             p.SerialNo = QStringLiteral("SIM0001");
             return TProfileCatalogue(base).FileUnderSerialNumber(p);
         },
         {"src/profiles/TProfileCatalogue.cpp#TProfileCatalogue::FileUnderSerialNumber"}},
        {"a filing under the number the logger was given", kRenumbered, "K9F-0007", kList | kFolder,
         [](const QString& base) {
             TLoggerProfile p(base);
             p.Name = QStringLiteral("Weir 3");
             p.SerialNo = QStringLiteral("K9F-0042");
             return TProfileCatalogue(base).FollowSerialNumber(p, QStringLiteral("K9F-0007"));
         },
         {"src/profiles/TProfileCatalogue.cpp#TProfileCatalogue::FollowSerialNumber"}},
        {"the list's repair pass", kListedWithItsNumber, "Weir 3", kList | kFolder,
         [](const QString& base) { return TProfileCatalogue(base).LoadProfileList().isEmpty(); },
         {"src/profiles/TProfileCatalogue.cpp#TProfileCatalogue::LoadProfileList",
          "src/profiles/TProfileCatalogue.cpp#TProfileCatalogue::RemoveLeftover"}},
        {"the repair pass finishing a stopped re-key's file", kFileNotYetRenamed, "SIM0001", kList | kFolder,
         [](const QString& base) { return TProfileCatalogue(base).LoadProfileList().isEmpty(); },
         {"src/profiles/TProfileCatalogue.cpp#FinishProfileFileRename"}},
        {"the repair pass following a folder moved to its number", kListNotYetFollowed, "SIM0001", kList | kFolder,
         [](const QString& base) { return TProfileCatalogue(base).LoadProfileList().isEmpty(); }},
        {"a working profile filed under its number", kWorking, "temp512", kList | kFolder,
         [](const QString& base) {
             TLoggerProfile open;
             return TProfileCatalogue(base).SaveWorkingProfile(QStringLiteral("temp512"), open);
         },
         {"src/profiles/TProfileCatalogue.cpp#TProfileCatalogue::SaveWorkingProfile"}},
        {"the start's clean-up of working profiles", kWorking, "temp512", kList | kFolder,
         [](const QString& base) { return CleanTempProfiles(base) == 1; },
         {"src/profiles/ProfileMigration.cpp#CleanTempProfiles"}, true},
        {"a clear of the profile's local data", kByNumber, "SIM0001", kFolder,
         [](const QString& base) {
             TLoggerProfile p(base);
             p.Name = QStringLiteral("Weir 3");
             p.SerialNo = QStringLiteral("SIM0001");
             return ClearAllLocalData(p).Ok();
         },
         {"src/profiles/LocalDataClear.cpp#ClearAllLocalData"}},
        {"a move of the data folder into an empty one", kByName, "Weir 3", kList | kFolder,
         [](const QString& base) { return MoveDataStorage(base, MovedTo(base), {}).Result == TDataMoveResult::Moved; },
         {"src/shell/DataFolderMove.cpp#MoveDataStorage", "src/shell/DataFolderMove.cpp#CopyFolderTree"}, true},
        {"a merge of the data folder into another", kByName, "Weir 3", kList | kFolder,
         [](const QString& base) {
             const QString target = MovedTo(base);
             if (!QFileInfo::exists(target + QStringLiteral("ProfileList.ini")))
                 MakeTree(target, {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=\r\n"},
                                   {"River/River.ini", "[Logger]\r\nName=River\r\n"}});
             const TDataMoveOutcome outcome = MoveDataStorage(base, target, {});
             return outcome.Result == TDataMoveResult::Merged && outcome.Merged == QStringList{QStringLiteral("Weir 3")};
         },
         {"src/shell/DataFolderMove.cpp#Merge"}, true},
    };
}

// The places in the program's code that write a file no two windows, runs
// or stations write at once, or that write only as a part of a writer of
// the table (the primitives), by folder, file or "path#function" (each the
// start of the places it judges), with why.
const std::pair<const char*, const char*> kNotShared[] = {
    {"src/editors/", "a configuration file or image the user names in a Save dialog, of one window"},
    {"src/config/", "a configuration file the user names in a Save dialog, of one window"},
    {"src/factory/", "the bench's calibration files and manufacturing records, of one bench station each"},
    {"src/reports/", "a report the user names in a Save dialog"},
    {"src/views/", "a view's export the user names in a Save dialog"},
    {"src/tools/", "a diagnostics or sound file the user names, of one window"},
    {"src/shell/ui/icons/", "the build's icon baker, no part of the program"},
    {"src/core/TIniFile.cpp", "the primitive: every ini writer of the table replaces its file through it"},
    {"src/core/SaveFileCommit.cpp", "the primitive: a whole file replaced in one step"},
    {"src/core/StaleReplaceFiles.cpp", "the primitive's own journal of replace files, one per process"},
    {"src/core/ShellUnzip.cpp", "an archive unpacked into a folder the program made for it alone"},
    {"src/core/Registry.cpp#RestrictToOwner", "the settings file made owner-only once, before its first write"},
    {"src/core/Registry.cpp#WriteKey", "a setting: the settings store writes each changed key alone, under its own "
                                       "lock file, and keeps the keys others wrote"},
    {"src/profiles/TLoggerProfile.cpp#None", "no writer: a helper's text"},
    {"src/profiles/ProfileMigration.cpp#MigrateOldProfiles",
     "an earlier version's profiles taken over once, at a first start, before any window opens"},
    {"src/profiles/ProfileMigration.cpp#CopyFolderTree", "part of the migration above"},
    {"src/profiles/ProfileOpenMark.cpp#TProfileOpenMark::TProfileOpenMark",
     "a window's own mark: a lock file that only its process writes, taken as a lock"},
    {"src/profiles/TSampleStore.cpp#TSampleStore::Save", "the store's month files, under the folder's lock"},
    {"src/profiles/TStoreFile.cpp", "a month file of the store, written by TSampleStore::Save under its lock"},
    {"src/export/AutoExportDue.cpp#", "what the export owes, written into the profile file's open update of a "
                                      "writer of the table (the two above, the unload's notes)"},
    {"src/export/ExportRun.cpp", "an export file's claim, made new (never replaced) by its export alone"},
    {"src/export/ExportText.cpp", "an export file, written into its own claim"},
    {"src/export/WorkbookExport.cpp", "a workbook export, written beside under a name of its own"},
    {"src/shell/TUnloadFlow.cpp", "the unload's notes in the profile file, under the folder's lock"},
    {"src/device/TLoggerCommunicationUnload.cpp#TLoggerCommunication::UnloadData",
     "what the export owes, noted in the profile file in the turn of the store's save, under the folder's lock"},
    {"src/device/TLoggerCommunication.cpp#TLoggerCommunication::WriteConnectionLog",
     "the connection log, appended line by line"},
    {"src/shell/ShellStartup.cpp#AppendLogLine", "the start's log, appended line by line"},
    {"src/shell/ui/TfrmMain.cpp#TfrmMain::RunFirstStart",
     "the first start: the Programs folder's package and catalogue under that folder's lock "
     "(TfrmMainStartTest.AFirstStartChangesTheProgramsFolderOnlyUnderItsLock), and the grid sizes"},
    {"src/programming/CommandFiles.cpp", "the Programs folder's copies, each made new under a name of its process"},
    {"src/updates/", "a downloaded package, written beside under a name of its own and renamed into place"},
};

// Every place in the program's code that writes a file, as "path#function"
// (the function the line is in; "None" outside one): a line that replaces,
// appends, renames or removes a file, or writes a key of an ini file.
QStringList WritingPlaces(const QString& tree)
{
    static const QRegularExpression writes(QStringLiteral(
        "QSaveFile\\b|WriteWholeFile\\(|QIODevice::(WriteOnly|Append|ReadWrite)|\\.(WriteString|WriteInteger|"
        "WriteBool|WriteFloat|WriteDateTime|EraseSection|DeleteKey|EndUpdate)\\(|QFile::(rename|remove|copy)\\(|"
        "\\.rename\\(|removeRecursively\\(|\\.setValue\\("));
    // A definition at the start of a line: the function the lines below it are in.
    static const QRegularExpression function(
        QStringLiteral("^(?:[A-Za-z_][\\w:<>,\\s\\*&]*?\\s+[\\*&]?)?((?:\\w+::)*~?\\w+)\\s*\\("));
    QStringList places;
    QDirIterator it(tree + QStringLiteral("/src"), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString relative = QDir(tree).relativeFilePath(path);
        QString in = QStringLiteral("None");
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            static const QStringList notDefinitions{QStringLiteral("namespace"), QStringLiteral("using"),
                                                    QStringLiteral("template"), QStringLiteral("struct"),
                                                    QStringLiteral("class"), QStringLiteral("enum")};
            if (!line.isEmpty() && line.at(0).isLetter() && !line.trimmed().endsWith(QLatin1Char(';'))
                && std::none_of(notDefinitions.begin(), notDefinitions.end(),
                                [&](const QString& word) { return line.startsWith(word); }))
                if (const QRegularExpressionMatch m = function.match(line); m.hasMatch())
                    in = m.captured(1);
            if (line.trimmed().startsWith(QLatin1String("//")) || !writes.match(line).hasMatch())
                continue;
            const QString place = relative + QLatin1Char('#') + in;
            if (!places.contains(place))
                places << place;
        }
    }
    places.sort();
    return places;
}

// Another process that holds the profile list or a profile folder's lock
// and, when told to, stores a key of its own into the files it holds (every
// ini file of the list or of the folder) before it lets go: a save of its
// own, made while the writer waits.
class TStoringHolder {
public:
    TStoringHolder(const QString& base, const QString& folder, unsigned lock)
    {
        if (pipe(FReady) != 0 || pipe(FGo) != 0)
            return;
        FChild = fork();
        if (FChild == 0) {
            std::optional<TProfileWriteLock> held;
            if (lock == kList)
                held.emplace(base, TProfileWriteLock::TTarget::Folder);
            else
                held.emplace(folder);
            const char taken = held->Held() ? '1' : '0';
            (void)!write(FReady[1], &taken, 1);
            char c = 0;
            if (read(FGo[0], &c, 1) != 1 || c != 's')
                _exit(0);
            QStringList files;
            if (lock == kList)
                files << base + QStringLiteral("ProfileList.ini");
            else
                for (const QString& name : QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files))
                    files << QDir(folder).filePath(name);
            int stored = 0;
            for (const QString& file : files)
                stored += TIniFile(file).WriteString(QStringLiteral("Elsewhere"), QStringLiteral("Stored"),
                                                     QStringLiteral("by the other")) ? 1 : 0;
            _exit(stored == files.size() ? 0 : 1);
        }
        char taken = 0;
        Taken = FChild > 0 && read(FReady[0], &taken, 1) == 1 && taken == '1';
    }
    ~TStoringHolder() { (void)StoreAndLetGo(); }
    TStoringHolder(const TStoringHolder&) = delete;
    TStoringHolder& operator=(const TStoringHolder&) = delete;

    // Stores its key and lets go; whether it stored it.
    bool StoreAndLetGo()
    {
        if (FChild <= 0)
            return FStored;
        (void)!write(FGo[1], "s", 1);
        int status = 0;
        FStored = waitpid(FChild, &status, 0) == FChild && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        FChild = -1;
        for (int* p : {FReady, FGo})
            for (int i = 0; i < 2; ++i)
                close(p[i]);
        return FStored;
    }
    bool Taken = false;

private:
    int FReady[2] = {-1, -1};
    int FGo[2] = {-1, -1};
    pid_t FChild = -1;
    bool FStored = false;
};

// The ini files below root that hold the other process's key.
int HoldingTheOthersKey(const QString& root)
{
    int holding = 0;
    QDirIterator it(root, {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        holding += TIniFile(it.next()).ValueExists(QStringLiteral("Elsewhere"), QStringLiteral("Stored")) ? 1 : 0;
    return holding;
}

} // namespace

TEST(SharedFilesTakeTheirLocksTest, EveryWriterWritesOnlyUnderItsLocks)
{
    const struct {
        const char* Name;
        unsigned Lock;
    } held[] = {{"the list held", kList}, {"the profile's folder held", kFolder}};
    QTemporaryDir dir;
    int run = 0;
    for (const TWriter& w : Writers()) {
        for (const auto& h : held) {
            if (!(w.Locks & h.Lock))
                continue;
            SCOPED_TRACE(std::string(w.Name) + ", " + h.Name);
            const QString base = dir.filePath(QString::number(++run)) + QLatin1Char('/');
            MakeTree(base, w.Tree);
            const QString folder = base + QLatin1String(w.Folder);
            {
                THeldElsewhere other([&] {
                    static std::unique_ptr<TProfileListLock> list;
                    static std::unique_ptr<TProfileWriteLock> lock;
                    if (h.Lock == kList) {
                        list = std::make_unique<TProfileListLock>(base);
                        return list->Held();
                    }
                    lock = std::make_unique<TProfileWriteLock>(folder);
                    return lock->Held();
                });
                ASSERT_TRUE(other.Taken);
                TProfileWriteLock::SetWait(std::chrono::milliseconds(200));
                const bool wrote = w.Write(base);
                TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait);
                EXPECT_FALSE(wrote) << "said it wrote while another held the lock";
                EXPECT_EQ(Describe(FilesOf(base)), Describe(w.Tree)) << "wrote while another held the lock";
                EXPECT_FALSE(QFileInfo::exists(MovedTo(base) + QLatin1String(w.Folder)))
                    << "moved while another held the lock";
            }
            EXPECT_TRUE(w.Write(base)) << "once the other let go";
            EXPECT_NE(Describe(FilesOf(base)), Describe(w.Tree)) << "once the other let go";
        }
    }
}

// The other process stores a key of its own into the files it holds while
// the writer waits for it (or, for a writer that does not wait, before the
// writer's next turn): once the writer has written, the key is still there,
// in every file it was stored into, wherever the writer moved that file.
TEST(SharedFilesTakeTheirLocksTest, EveryWriterKeepsWhatAnotherStoredWhileItWaited)
{
    const struct {
        const char* Name;
        unsigned Lock;
    } held[] = {{"the list held", kList}, {"the profile's folder held", kFolder}};
    QTemporaryDir dir;
    int run = 0;
    for (const TWriter& w : Writers()) {
        for (const auto& h : held) {
            if (!(w.Locks & h.Lock) || w.Removes)
                continue;
            SCOPED_TRACE(std::string(w.Name) + ", " + h.Name);
            const QString base = dir.filePath(QStringLiteral("kept") + QString::number(++run)) + QLatin1Char('/');
            MakeTree(base, w.Tree);
            TStoringHolder other(base, base + QLatin1String(w.Folder), h.Lock);
            ASSERT_TRUE(other.Taken);
            int waits = 0;
            bool stored = false;
            bool wrote = false;
            {
                const TProfileWriteLock::TWaitWatcherScope watcher([&](const TProfileWriteLock::TWaitNotice& notice) {
                    if (notice.First && waits++ == 0)
                        stored = other.StoreAndLetGo();
                    return true;
                });
                wrote = w.Write(base);
            }
            if (waits == 0) {
                // It did not wait (the repair pass leaves a held folder for
                // a later pass): the other stores and lets go, then the
                // later pass writes.
                EXPECT_FALSE(wrote) << "wrote while another held the lock";
                stored = other.StoreAndLetGo();
                wrote = w.Write(base);
            }
            ASSERT_TRUE(stored);
            EXPECT_TRUE(wrote);
            EXPECT_NE(Describe(FilesOf(base)), Describe(w.Tree)) << "wrote nothing";
            const int expected = h.Lock == kList
                                     ? 1
                                     : int(std::count_if(w.Tree.begin(), w.Tree.end(), [&](const auto& entry) {
                                           return entry.first.startsWith(QLatin1String(w.Folder) + QLatin1Char('/'))
                                                  && entry.first.endsWith(QLatin1String(".ini"));
                                       }));
            EXPECT_EQ(HoldingTheOthersKey(base), expected) << Describe(ReadTree(base));
        }
    }
}

// Every place in the program's code that writes a file belongs to a writer
// of the table or is judged to write no shared file; each place the table
// names is there still.
TEST(SharedFilesTakeTheirLocksTest, TheTableListsEveryWriterInTheCode)
{
    const QStringList places = WritingPlaces(QStringLiteral(VANTELO_SOURCE_TREE));
    ASSERT_FALSE(places.isEmpty());
    QStringList listed;
    for (const TWriter& w : Writers())
        listed << w.Sites;
    const auto judged = [](const QString& place) {
        return std::any_of(std::begin(kNotShared), std::end(kNotShared), [&](const auto& entry) {
            return place.startsWith(QLatin1String(entry.first));
        });
    };
    for (const QString& place : places)
        EXPECT_TRUE(listed.contains(place) || judged(place))
            << qPrintable(place) << " writes a file: list it with its writer in the table, or judge it";
    for (const QString& site : listed)
        EXPECT_TRUE(places.contains(site)) << qPrintable(site) << " writes no file (any more): take it off the table";
    for (const auto& [prefix, why] : kNotShared) {
        const QString judgedPlace = QLatin1String(prefix);
        EXPECT_TRUE(std::any_of(places.begin(), places.end(),
                                [&](const QString& place) { return place.startsWith(judgedPlace); }))
            << prefix << " writes no file (any more): take it off the judged places";
    }
}

} // namespace shared_files_take_their_locks_test
