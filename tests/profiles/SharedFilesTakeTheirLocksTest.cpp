/*
 * Drives a table of profile operations against small fixture trees, with one of the locks each
 * operation takes held through THeldElsewhere. Every run gets its own base folder and makes two
 * attempts there, one while the lock is held and one after its release. Both attempts are judged
 * by what the operation returns and by the folder's text against the fixture, so a false report
 * and a stray write each show up. A new writer needs a row in the table with a fixture it really
 * changes and the locks it takes.
 */
#include "ProfileMigration.h"
#include "HeldElsewhere.h"
#include "ProfileTree.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

// The files of a data folder that two windows, runs or stations write, and
// every writer of each, listed from the code: the profile list
// ("ProfileList.ini", under TProfileListLock) and a profile's own file
// ("<key>/<key>.ini", under its folder's TProfileWriteLock). While another
// process holds a lock the writer needs, the writer writes nothing (its
// wait runs out at the bound); once that process lets go, it writes.
namespace shared_files_take_their_locks_test {

namespace {

// The data folder less the write locks, which the writers leave behind and
// which hold nothing.
TTree FilesOf(const QString& root)
{
    TTree tree = ReadTree(root);
    // erase returns the entry after the removed one, so the iterator moves on exactly once on
    // either path.
    for (auto it = tree.begin(); it != tree.end();)
        it = QFileInfo(it->first).fileName() == QLatin1String("Writes.lock") ? tree.erase(it) : std::next(it);
    return tree;
}

// SerialNo is blank in both files, so filing under SIM0001 has something to change, and Retries=1
// differs from the 4 that the profile save writes. A fixture already holding the new values would
// fail the final comparison.
const TTree kByName = {
    {"ProfileList.ini", "[Profiles]\r\nWeir 3=\r\n[Weir 3]\r\nSerialNo=\r\nConnection=TCP Client\r\n"},
    {"Weir 3/Weir 3.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=\r\n[Connection]\r\nType=1\r\nRetries=1\r\n"},
    {"Weir 3/Data/202603_1.dat", "w"}};

// Holds a single working profile, which is why the clean-up row expects a count of exactly 1.
const TTree kWorking = {
    {"ProfileList.ini", "[Profiles]\r\ntemp512=\r\n[temp512]\r\nConnection=RS232\r\n"},
    {"temp512/temp512.ini", "[Logger]\r\nName=temp512\r\nSerialNo=SIM0001\r\n"}};

// Both files carry SIM0001 while the list entry and the folder still go by "Weir 3"; the repair
// pass is expected to change this tree merely by loading the list.
const TTree kListedWithItsNumber = {
    {"ProfileList.ini", "[Profiles]\r\nWeir 3=\r\n[Weir 3]\r\nSerialNo=SIM0001\r\nConnection=TCP Client\r\n"},
    {"Weir 3/Weir 3.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=SIM0001\r\n"}};

// "Weir 3" as a window that opened it holds it.
std::unique_ptr<TLoggerProfile> Opened(const QString& base)
{
    // The load is checked with EXPECT because gtest's ASSERT macros return without a value and do
    // not compile in a function that returns one.
    auto profile = std::make_unique<TLoggerProfile>(base);
    profile->Name = QStringLiteral("Weir 3");
    EXPECT_TRUE(profile->LoadProfile());
    return profile;
}

// Bits, so that one number can name both locks: kList | kFolder is 3. A row with kFolder alone is
// 2, and 2 & kList is 0, which skips its run with the list held.
enum TLocks : unsigned { kList = 1, kFolder = 2 };

struct TWriter {
    const char* Name;
    TTree Tree;
    const char* Folder; // the profile folder it writes into or moves
    unsigned Locks;     // the locks it takes
    // Writes; whether it says it did.
    std::function<bool(const QString& base)> Write;
};

} // namespace

TEST(SharedFilesTakeTheirLocksTest, EveryWriterWritesOnlyUnderItsLocks)
{
    const TWriter writers[] = {
        {"a save of the profile", kByName, "Weir 3", kList | kFolder,
         [](const QString& base) {
             auto p = Opened(base);
             p->Connection.Retries = 4;
             return p->SaveProfile();
         }},
        {"a save of who the logger is", kByName, "Weir 3", kFolder,
         [](const QString& base) {
             auto p = Opened(base);
             p->IMEI = QStringLiteral("490154203237518");
             return p->SaveIdentity();
         }},
        {"a save of the unload pointers", kByName, "Weir 3", kFolder,
         [](const QString& base) {
             auto p = Opened(base);
             p->SOD = 5;
             p->EOD = 9;
             return p->SaveUnloadPointers();
         }},
        {"a save of the GT switch's mark", kByName, "Weir 3", kFolder,
         [](const QString& base) {
             auto p = Opened(base);
             p->GTSwitchedTo = QStringLiteral("GT2");
             p->GTSwitchedFrom = QStringLiteral("GT1");
             return p->SaveGTSwitch();
         }},
        {"a rename", kByName, "Weir 3", kList | kFolder,
         [](const QString& base) {
             return TProfileCatalogue(base).RenameProfile(QStringLiteral("Weir 3"), QStringLiteral("Weir 4")).isEmpty();
         }},
        {"a Delete", kByName, "Weir 3", kList | kFolder,
         [](const QString& base) { return TProfileCatalogue(base).RemoveProfile(QStringLiteral("Weir 3")); }},
        {"a filing under the logger's serial number", kByName, "Weir 3", kList | kFolder,
         [](const QString& base) {
             // Filled by hand instead of through Opened: the number to file under comes from this
             // object, while the files on disk still have none.
             TLoggerProfile p(base);
             p.Name = QStringLiteral("Weir 3");
             p.SerialNo = QStringLiteral("SIM0001");
             return TProfileCatalogue(base).FileUnderSerialNumber(p);
         }},
        {"the list's repair pass", kListedWithItsNumber, "Weir 3", kList | kFolder,
         [](const QString& base) { return TProfileCatalogue(base).LoadProfileList().isEmpty(); }},
        {"a working profile filed under its number", kWorking, "temp512", kList | kFolder,
         [](const QString& base) {
             return TProfileCatalogue(base).SaveWorkingProfile(QStringLiteral("temp512"), TLoggerProfile());
         }},
        {"the start's clean-up of working profiles", kWorking, "temp512", kList | kFolder,
         [](const QString& base) { return CleanTempProfiles(base) == 1; }},
    };
    const struct {
        const char* Name;
        unsigned Lock;
    } held[] = {{"the list held", kList}, {"the profile's folder held", kFolder}};
    QTemporaryDir dir;
    int run = 0;
    for (const TWriter& w : writers) {
        for (const auto& h : held) {
            if (!(w.Locks & h.Lock))
                continue;
            SCOPED_TRACE(std::string(w.Name) + ", " + h.Name);
            // A fresh folder per run, since the second attempt changes the tree. The trailing
            // slash is needed because the profile folder's path is made by plain concatenation
            // below.
            const QString base = dir.filePath(QString::number(++run)) + QLatin1Char('/');
            MakeTree(base, w.Tree);
            const QString folder = base + QLatin1String(w.Folder);
            {
                // The locks are static so that they outlive the lambda's return; as locals they
                // would be released before the writer starts. The enclosing block ends the hold,
                // so the retry has to stay outside it.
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
                // The wait bound is shared by the whole process. It is cut to 200 ms so a refused
                // writer gives up quickly, and put back right after the attempt so that the retry
                // and later tests wait as usual.
                TProfileWriteLock::SetWait(std::chrono::milliseconds(200));
                const bool wrote = w.Write(base);
                TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait);
                EXPECT_FALSE(wrote) << "said it wrote while another held the lock";
                EXPECT_EQ(Describe(FilesOf(base)), Describe(w.Tree)) << "wrote while another held the lock";
            }
            // Runs the same operation on the same folder, which works only because the refused
            // attempt left the fixture as it was.
            EXPECT_TRUE(w.Write(base)) << "once the other let go";
            // A returned true is not enough: an operation that reports success without touching a
            // file fails here.
            EXPECT_NE(Describe(FilesOf(base)), Describe(w.Tree)) << "once the other let go";
        }
    }
}

} // namespace shared_files_take_their_locks_test
