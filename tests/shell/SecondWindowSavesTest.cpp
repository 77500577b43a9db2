// ctest-label: regional
// ctest-regional-skip: SecondWindowSavesTest.
// ctest-regional-skip: UnattendedRunBesideAWriterTest.
// ctest-regional-skip: CatalogueBesideASaveTest.
// ctest-regional-skip: CleanWorkingProfilesTest.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "ConnectionEntry.h"
#include "DataFolderMove.h"
#include "FolderPath.h"
#include "HeldElsewhere.h"
#include "HookedPrompter.h"
#include "NameKey.h"
#include "OpenedWhileTheListWaits.h"
#include "ProfileChooserRows.h"
#include "ProfileMigration.h"
#include "ProfileNames.h"
#include "ProfileOpenMark.h"
#include "PmFrame.h"
#include "PmReplies.h"
#include "ProfileTypes.h"
#include "Registry.h"
#include "Property.h"
#include "ShellWindowTest.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TProfileSession.h"
#include "TProfileWriteLock.h"
#include "TUnattendedRun.h"
#include "TestSupport.h"
#include "TfrmMain.h"
#include "TfrmPreferences.h"
#include "TwoProcesses.h"
#include "WeirProfile.h"

// What a save of the open profile writes when another process holds a lock
// it needs, and when a second window has the same profile open: a save
// takes every lock before it writes anything, and writes only what its own
// window changed since it read the file.
namespace second_window_saves_test {

namespace {

struct TWaitScope {
    explicit TWaitScope(std::chrono::milliseconds wait) { TProfileWriteLock::SetWait(wait); }
    ~TWaitScope() { TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait); }
};

using TEdit = std::function<std::optional<bool>(TLoggerProfile& profile, bool editMode)>;

// A window on the fixture's folder whose connection dialog runs what the
// test puts in edit at the time.
struct TWindow {
    TScriptedPrompter Prompter;
    TEdit Edit;
    std::unique_ptr<TfrmMain> Window;
    [[nodiscard]] QString Told() const { return Prompter.Messages().join(QLatin1Char('|')); }
};

// Whether the window's Connect left it with a link to its logger (a Connect
// may end without one: it then has no connection at all). Asked as one
// value: RapidCheck's RC_ASSERT takes `a && b` apart to show both sides,
// and so reads b even when a is false.
bool Linked(const TfrmMain& window)
{
    return window.LoggerComms && window.LoggerComms->Connected();
}

class SecondWindowSavesTest : public ShellWindowTest {
protected:
    std::unique_ptr<TWindow> Open(const std::function<TMainServices(TPrompter&)>& services,
                                  const std::pair<QString, QString>& chosen = {QStringLiteral("Weir 3"), QString()})
    {
        auto w = std::make_unique<TWindow>();
        TMainServices s = services(w->Prompter);
        TWindow* raw = w.get();
        s.EditConnection = [raw](TLoggerProfile& profile, bool editMode) -> std::optional<bool> {
            return raw->Edit ? raw->Edit(profile, editMode) : std::nullopt;
        };
        s.ChooseProfile = [chosen] { return chosen; };
        w->Window = std::make_unique<TfrmMain>(std::move(s));
        EXPECT_TRUE(w->Window->ExecuteAction(102));
        EXPECT_TRUE(w->Window->ProfileOpen) << qPrintable(w->Told());
        return w;
    }
    std::unique_ptr<TWindow> Open() { return Open([this](TPrompter& p) { return Services(p); }); }

    [[nodiscard]] static QString Stored(const QString& file, const char* section, const char* key)
    {
        return TIniFile(file).ReadString(QLatin1String(section), QLatin1String(key), QStringLiteral("(none)"));
    }

    // A data folder of its own for the n-th case of a table, below root.
    void UseDataFolderOfCase(const QString& root, int n)
    {
        FBase = root + QStringLiteral("case%1/").arg(n);
        QDir().mkpath(FBase);
        Globals().BaseFolder = FBase;
        Globals().TempFolder = FBase + QStringLiteral("Temp/");
        QDir().mkpath(Globals().TempFolder);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
    }

    // File > Edit in w (its rename) while watch, given the count of waits
    // for the list it sees, watches them; the count.
    static int RenameWhileItWaits(TWindow& w,
                                  const std::function<TProfileWriteLock::TWaitWatcherScope(int& waits)>& watch)
    {
        int waits = 0;
        {
            const TProfileWriteLock::TWaitWatcherScope watcher = watch(waits);
            w.Prompter.Clear();
            (void)w.Window->ExecuteAction(105);
        }
        return waits;
    }

    // A data folder of its own (folder) with "Weir 3" stored in it, filed
    // under serial or, where serial is empty, by its name; w opens it, and
    // its File > Edit renames it to newName; file is the profile's file.
    void OpenToRename(const QString& folder, const QString& serial, const QString& newName,
                      std::unique_ptr<TWindow>& w, QString& file)
    {
        FBase = folder;
        Globals().BaseFolder = FBase;
        Globals().TempFolder = FBase + QStringLiteral("Temp/");
        QDir().mkpath(Globals().TempFolder);
        const QString key = serial.isEmpty() ? QStringLiteral("Weir 3") : serial;
        QDir().mkpath(FBase + key);
        {
            TLoggerProfile stored(FBase);
            stored.Name = QStringLiteral("Weir 3");
            stored.SerialNo = serial;
            stored.Connection = Tcp(1);
            ASSERT_TRUE(stored.SaveProfile()) << qPrintable(stored.LastError());
        }
        w = Open([this](TPrompter& p) { return Services(p); }, {QStringLiteral("Weir 3"), serial});
        w->Edit = [newName](TLoggerProfile& profile, bool) -> std::optional<bool> {
            profile.Name = newName;
            return false;
        };
        file = FBase + key + QLatin1Char('/') + key + QStringLiteral(".ini");
    }
};

TEdit SetRetries(int retries, const QString& description = QString())
{
    return [=](TLoggerProfile& profile, bool) -> std::optional<bool> {
        profile.Connection.Retries = retries;
        if (!description.isNull())
            profile.Description = description;
        return false;
    };
}

} // namespace

// Another process holds the profile list while File > Edit or Quick Connect
// saves an edit of the open profile; the wait is stopped, or runs out. The
// profile file is as it was, the session goes on with what it holds, and
// the message says nothing of the profile was stored.
TEST_F(SecondWindowSavesTest, ASaveStoppedWhileItWaitsForTheListWritesNothing)
{
    struct TCase {
        const char* Name;
        int Tag;
        bool Abort; // else the bound runs out
    };
    const TCase cases[] = {
        {"Edit, Abort", 105, true},
        {"Edit, the bound runs out", 105, false},
        {"Quick Connect on the open profile, Abort", 113, true},
        {"Quick Connect on the open profile, the bound runs out", 113, false},
    };
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        const TWaitScope bound(std::chrono::milliseconds(c.Abort ? 60000 : 300));
        std::unique_ptr<TWindow> w = Open();
        w->Edit = SetRetries(5, QStringLiteral("edited"));
        const QString file = w->Window->LoggerProfile->ProfileFilePath();
        const QByteArray before = ReadAll(file);
        ASSERT_FALSE(before.isEmpty());

        const QString base = FBase;
        THeldElsewhere holder([base] {
            static std::unique_ptr<TProfileListLock> lock;
            lock = std::make_unique<TProfileListLock>(base);
            return lock->Held();
        });
        ASSERT_TRUE(holder.Taken);
        w->Prompter.Clear();
        {
            // The user's Abort, at the first sign of the wait.
            std::optional<TProfileWriteLock::TWaitWatcherScope> abort;
            if (c.Abort)
                abort.emplace([](const TProfileWriteLock::TWaitNotice&) { return false; });
            (void)w->Window->ExecuteAction(c.Tag);
        }
        holder.Release();
        const QString told = w->Told();
        EXPECT_EQ(ReadAll(file), before) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("Nothing of the profile was stored"))) << qPrintable(told);
        EXPECT_EQ(w->Window->LoggerProfile->Connection.Retries, 1) << "the session holds what the file holds";
        EXPECT_TRUE(w->Window->LoggerProfile->Description.isEmpty());
        EXPECT_FALSE(w->Window->LoggerComms && w->Window->LoggerComms->Connected());
    }
}

// File > Edit renames the open profile while another process holds the
// profile list; during the wait that process opens the profile, then lets
// the list go. The rename, once it has the list, finds the profile open
// there: nothing is renamed, and the window names the process that has it.
// A profile filed by its name moves to a folder of the new name; one filed
// under its logger's serial number keeps its folder and only stores the new
// name, in a save that waits for the list: asked again under it.
TEST_F(SecondWindowSavesTest, AProfileOpenedElsewhereWhileARenameWaitsKeepsItsName)
{
    struct TCase {
        const char* Name;
        const char* SerialNo; // empty: filed by its name
        const char* Marked;   // what the other process opens it by
    };
    const TCase cases[] = {
        {"filed by its name", "", "Weir 3"},
        {"filed under its serial number, opened there by its name", "SIM0001", "Weir 3"},
        {"filed under its serial number, opened there by the number", "SIM0001", "SIM0001"},
    };
    const QString root = FBase;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TWindow> w;
        QString file;
        ASSERT_NO_FATAL_FAILURE(OpenToRename(root + QLatin1String(c.Name) + QLatin1Char('/'), QLatin1String(c.SerialNo),
                                             QStringLiteral("Weir 4"), w, file));
        const QByteArray fileBefore = ReadAll(file);
        const QByteArray listBefore = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
        TOpenedWhileTheListWaits other(FBase, Globals().TempFolder, QLatin1String(c.Marked));
        ASSERT_TRUE(other.Taken);
        const int waits = RenameWhileItWaits(*w, [&other](int& count) { return other.OpenAtTheFirstWait(count); });
        const QString told = w->Told();
        EXPECT_GE(waits, 1) << "the rename waited for the list";
        EXPECT_EQ(ReadAll(file), fileBefore) << qPrintable(told);
        EXPECT_EQ(Stored(file, "Logger", "Name"), QStringLiteral("Weir 3"));
        EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Weir 4")));
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("ProfileList.ini")), listBefore);
        EXPECT_TRUE(told.contains(QStringLiteral("is open in")) && told.contains(QString::number(other.Pid())))
            << qPrintable(told);
        EXPECT_EQ(w->Window->LoggerProfile->Name, QStringLiteral("Weir 3"));
        const QStringList recent = w->Window->Session().RecentProfiles;
        EXPECT_FALSE(recent.contains(QStringLiteral("Weir 4"))) << qPrintable(recent.join(QLatin1Char('|')));
    }
}

namespace {

// Another process of the program that holds the profile list of a data
// folder and, when told to, stores a profile of its own under the list's
// lock (a profile filed under key, named name; its folder and file) and only
// then lets go of the list.
class TNamedWhileTheListWaits : public TDoneWhileTheListWaits {
public:
    TNamedWhileTheListWaits(const QString& base, const QString& key, const QString& name)
        : TDoneWhileTheListWaits(base, [base, key, name] {
              QDir().mkpath(base + key);
              TIniFile file(base + key + QLatin1Char('/') + key + QStringLiteral(".ini"));
              file.BeginUpdate();
              file.WriteString(QStringLiteral("Logger"), QStringLiteral("Name"), name);
              file.WriteString(QStringLiteral("Logger"), QStringLiteral("SerialNo"), key == name ? QString() : key);
              (void)file.EndUpdate();
              TIniFile listFile(base + QStringLiteral("ProfileList.ini"));
              listFile.BeginUpdate();
              listFile.WriteString(QStringLiteral("Profiles"), key, QString());
              if (key == name)
                  listFile.WriteString(key, QStringLiteral("SerialNo"), QString());
              else
                  listFile.WriteString(key, QStringLiteral("Name"), name);
              (void)listFile.EndUpdate();
              return std::shared_ptr<void>();
          })
    {
    }

    // While the result lives, the first wait of this process for the list
    // has the other process store its profile and let go.
    [[nodiscard]] TProfileWriteLock::TWaitWatcherScope StoreAtTheFirstWait(int& waits)
    {
        return TProfileWriteLock::TWaitWatcherScope([this, &waits](const TProfileWriteLock::TWaitNotice& notice) {
            if (notice.First && !Done()) {
                ++waits;
                DoAndLetGo();
            }
            return true;
        });
    }
};

} // namespace

// File > Edit gives the open profile a new name while another process holds
// the profile list; before it lets go, that process stores a profile of its
// own under that very name (filed under it, or under a serial number with
// it as its name). Once the rename holds the list the name is taken: the
// rename is refused, saying so, and no two profiles go by one name.
TEST_F(SecondWindowSavesTest, ANameTakenElsewhereWhileARenameWaitsIsNotGivenTwice)
{
    struct TCase {
        const char* Name;
        const char* SerialNo;  // of the profile renamed; empty: filed by its name
        const char* TakenKey;  // what the other process files its "Weir 4" under
    };
    const TCase cases[] = {
        {"filed under its serial number, the name taken by a profile filed by number", "SIM0001", "SIM0002"},
        {"filed under its serial number, the name taken by a profile filed by it", "SIM0001", "Weir 4"},
        {"filed by its name, the name taken by a profile filed by number", "", "SIM0002"},
    };
    const QString root = FBase;
    const QString newName = QStringLiteral("Weir 4");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TWindow> w;
        QString file;
        ASSERT_NO_FATAL_FAILURE(OpenToRename(root + QLatin1String(c.Name) + QLatin1Char('/'), QLatin1String(c.SerialNo),
                                             newName, w, file));
        const QByteArray fileBefore = ReadAll(file);
        TNamedWhileTheListWaits other(FBase, QLatin1String(c.TakenKey), newName);
        ASSERT_TRUE(other.Taken);
        const int waits = RenameWhileItWaits(*w, [&other](int& count) { return other.StoreAtTheFirstWait(count); });
        const QString told = w->Told();
        EXPECT_GE(waits, 1) << "the rename waited for the list";
        EXPECT_EQ(ReadAll(file), fileBefore) << qPrintable(told);
        TProfileCatalogue catalogue(FBase);
        int named = 0;
        for (const TProfileCatalogue::TEntry& e : catalogue.Entries())
            if (SameNameKey(e.Key, newName) || SameNameKey(e.Name, newName))
                ++named;
        EXPECT_EQ(named, 1) << "one profile goes by the new name, the other process's";
        EXPECT_TRUE(told.contains(QStringLiteral("could not be renamed")) && told.contains(newName)) << qPrintable(told);
        EXPECT_EQ(w->Window->LoggerProfile->Name, QStringLiteral("Weir 3"));
        const QStringList recent = w->Window->Session().RecentProfiles;
        EXPECT_FALSE(recent.contains(newName)) << qPrintable(recent.join(QLatin1Char('|')));
    }
}

// Two windows on one profile, each opened before the other saved: what one
// stored stays when the other saves (a Connect included), and where both
// changed one key, the later save wins and the first window is told at its
// next save, and goes on with what the file holds.
TEST_F(SecondWindowSavesTest, ASaveInOneWindowKeepsWhatTheOtherStored)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    enum class TStep { ConnectInB, EditOtherKeyInB, EditToWhatItShowedInB, EditSameKeyInB };
    struct TCase {
        const char* Name;
        TStep Step;
    };
    const TCase cases[] = {
        {"Connect in B", TStep::ConnectInB},
        {"B edits the description", TStep::EditOtherKeyInB},
        // The property's shrunk case: B's Edit sets Max Retries to what B showed.
        {"B's Edit leaves Max Retries as B showed it", TStep::EditToWhatItShowedInB},
        {"B edits Max Retries too", TStep::EditSameKeyInB},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        std::unique_ptr<TWindow> a = Open();
        std::unique_ptr<TWindow> b = Open();
        a->Edit = SetRetries(7);
        ASSERT_TRUE(a->Window->ExecuteAction(105));
        ASSERT_EQ(Stored(a->Window->LoggerProfile->ProfileFilePath(), "Connection", "Retries"), QStringLiteral("7"))
            << qPrintable(a->Told());
        b->Prompter.Clear();
        switch (c.Step) {
        case TStep::ConnectInB:
            ASSERT_TRUE(b->Window->ExecuteAction(111)) << qPrintable(b->Told());
            ASSERT_TRUE(b->Window->LoggerComms && b->Window->LoggerComms->Connected()) << qPrintable(b->Told());
            break;
        case TStep::EditOtherKeyInB:
            b->Edit = [](TLoggerProfile& profile, bool) -> std::optional<bool> {
                profile.Description = QStringLiteral("from B");
                return false;
            };
            ASSERT_TRUE(b->Window->ExecuteAction(105));
            break;
        case TStep::EditToWhatItShowedInB:
            b->Edit = SetRetries(1);
            ASSERT_TRUE(b->Window->ExecuteAction(105));
            break;
        case TStep::EditSameKeyInB:
            b->Edit = SetRetries(4);
            ASSERT_TRUE(b->Window->ExecuteAction(105));
            break;
        }
        const QString file = b->Window->LoggerProfile->ProfileFilePath();
        const QString retries = c.Step == TStep::EditSameKeyInB ? QStringLiteral("4") : QStringLiteral("7");
        EXPECT_EQ(Stored(file, "Connection", "Retries"), retries) << qPrintable(b->Told());
        EXPECT_EQ(QString::number(b->Window->LoggerProfile->Connection.Retries), retries)
            << "B goes on with what the file holds";
        EXPECT_FALSE(b->Told().contains(QStringLiteral("Another window or run"))) << qPrintable(b->Told());
        if (c.Step == TStep::EditOtherKeyInB)
            EXPECT_EQ(Stored(file, "Logger", "Description"), QStringLiteral("from B"));
        if (c.Step != TStep::EditSameKeyInB)
            continue;
        // A's next save: its 7 was replaced, and it is told so.
        a->Prompter.Clear();
        a->Edit = [](TLoggerProfile& profile, bool) -> std::optional<bool> {
            profile.Description = QStringLiteral("from A");
            return false;
        };
        ASSERT_TRUE(a->Window->ExecuteAction(105));
        EXPECT_TRUE(a->Told().contains(QStringLiteral("Max Retries is now \"4\" there, not \"7\"")))
            << qPrintable(a->Told());
        EXPECT_EQ(Stored(file, "Connection", "Retries"), QStringLiteral("4"));
        EXPECT_EQ(Stored(file, "Logger", "Description"), QStringLiteral("from A"));
        EXPECT_EQ(a->Window->LoggerProfile->Connection.Retries, 4);
    }
}

// Windows A and B have "Weir 3" open, filed under its logger's number, its
// file holding no IMEI yet. B stores who the logger is (an IMEI, as the
// device's service does); then A connects, its logger telling the IMEI A
// held already (once, or twice: the property's shrunk cases), or A saves
// an edit of its own: A changed no IMEI, and B's stays in the file.
TEST_F(SecondWindowSavesTest, WhoTheLoggerIsAsAnotherWindowStoredItStaysThroughASaveThatDidNotChangeIt)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    struct TCase {
        const char* Name;
        int Connections; // none: an edit of Max Retries
    };
    const TCase cases[] = {{"A connects", 1}, {"A connects twice", 2}, {"A saves an edit", 0}};
    const QString root = FBase;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FBase = root + QStringLiteral("%1/").arg(c.Connections);
        Globals().BaseFolder = FBase;
        Globals().TempFolder = FBase + QStringLiteral("Temp/");
        QDir().mkpath(FBase + QStringLiteral("SIM0001"));
        {
            TLoggerProfile stored(FBase);
            stored.Name = QStringLiteral("Weir 3");
            stored.SerialNo = QStringLiteral("SIM0001");
            stored.Connection = Tcp(link.Port);
            ASSERT_TRUE(stored.SaveProfile()) << qPrintable(stored.LastError());
        }
        const std::pair<QString, QString> chosen{QStringLiteral("Weir 3"), QStringLiteral("SIM0001")};
        std::unique_ptr<TWindow> a = Open([this](TPrompter& p) { return Services(p); }, chosen);
        std::unique_ptr<TWindow> b = Open([this](TPrompter& p) { return Services(p); }, chosen);
        const QString file = FBase + QStringLiteral("SIM0001/SIM0001.ini");
        b->Window->LoggerProfile->IMEI = QStringLiteral("351111");
        ASSERT_TRUE(b->Window->LoggerProfile->SaveIdentity()) << qPrintable(b->Window->LoggerProfile->LastError());
        ASSERT_EQ(Stored(file, "Logger", "IMEI"), QStringLiteral("351111"));
        const QString heldByA = a->Window->LoggerProfile->IMEI;
        for (int i = 0; i < c.Connections; ++i) {
            ASSERT_TRUE(a->Window->ExecuteAction(111)) << qPrintable(a->Told());
            ASSERT_TRUE(a->Window->LoggerComms && a->Window->LoggerComms->Connected()) << qPrintable(a->Told());
            ASSERT_TRUE(a->Window->ExecuteAction(112));
            ASSERT_EQ(a->Window->LoggerProfile->IMEI, heldByA) << "the logger told another IMEI";
        }
        if (c.Connections == 0) {
            a->Edit = SetRetries(6);
            ASSERT_TRUE(a->Window->ExecuteAction(105)) << qPrintable(a->Told());
        }
        EXPECT_EQ(Stored(file, "Logger", "IMEI"), QStringLiteral("351111")) << qPrintable(a->Told());
    }
}

// Windows A and B have "Weir 3" open, filed by its name and never
// connected (the property's shrunk case). B connects: the profile is filed
// under its logger's number. A's save of who the logger is (an IMEI, as the
// device's service stores it) finds no file of its own and stores nothing;
// B stores the same IMEI; then A connects.
TEST_F(SecondWindowSavesTest, AnIdentityTheFirstWindowCouldNotStoreIsNoChangeItsConnectionStores)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    std::unique_ptr<TWindow> a = Open();
    std::unique_ptr<TWindow> b = Open();
    const QString heldByA = a->Window->LoggerProfile->IMEI;
    ASSERT_TRUE(b->Window->ExecuteAction(111)) << qPrintable(b->Told());
    ASSERT_TRUE(b->Window->LoggerComms && b->Window->LoggerComms->Connected()) << qPrintable(b->Told());
    ASSERT_TRUE(b->Window->ExecuteAction(112));
    const QString file = FBase + QStringLiteral("SIM0001/SIM0001.ini");
    ASSERT_TRUE(QFileInfo::exists(file)) << "filed under the serial number";
    const QString toldByLogger = b->Window->LoggerProfile->IMEI;
    ASSERT_EQ(toldByLogger, heldByA) << "the logger told another IMEI";

    a->Window->LoggerProfile->IMEI = QStringLiteral("351111");
    EXPECT_FALSE(a->Window->LoggerProfile->SaveIdentity()) << "A has no file of its own";
    b->Window->LoggerProfile->IMEI = QStringLiteral("351111");
    ASSERT_TRUE(b->Window->LoggerProfile->SaveIdentity()) << qPrintable(b->Window->LoggerProfile->LastError());
    ASSERT_EQ(Stored(file, "Logger", "IMEI"), QStringLiteral("351111"));

    a->Prompter.Clear();
    (void)a->Window->ExecuteAction(111);
    if (a->Window->LoggerComms && a->Window->LoggerComms->Connected())
        (void)a->Window->ExecuteAction(112);
    ASSERT_TRUE(a->Window->LoggerComms == nullptr || !a->Window->LoggerComms->Connected());
    // A's logger told what A knew of the file: A changed no IMEI, and the
    // one it held but never stored is gone, not written over B's.
    EXPECT_EQ(a->Window->LoggerProfile->IMEI, toldByLogger);
    EXPECT_EQ(Stored(file, "Logger", "IMEI"), QStringLiteral("351111")) << qPrintable(a->Told());
}

// Windows A and B have "Weir 3" open, filed by its name. A connects (the
// profile is filed under its logger's serial number) and stores 7 retries;
// then B connects, and finds its logger's profile is the one it has open:
// B's save keeps A's 7, and B goes on with what the file holds.
TEST_F(SecondWindowSavesTest, ConnectInTheSecondWindowKeepsWhatTheFirstStoredOnceFiledByNumber)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    std::unique_ptr<TWindow> a = Open();
    std::unique_ptr<TWindow> b = Open();
    ASSERT_TRUE(a->Window->ExecuteAction(111)) << qPrintable(a->Told());
    ASSERT_TRUE(a->Window->LoggerComms && a->Window->LoggerComms->Connected()) << qPrintable(a->Told());
    ASSERT_TRUE(a->Window->ExecuteAction(112));
    const QString file = a->Window->LoggerProfile->ProfileFilePath();
    ASSERT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Weir 3"))) << "filed under the serial number";
    a->Edit = SetRetries(7);
    ASSERT_TRUE(a->Window->ExecuteAction(105)) << qPrintable(a->Told());
    ASSERT_EQ(Stored(file, "Connection", "Retries"), QStringLiteral("7"));

    b->Prompter.Clear();
    ASSERT_TRUE(b->Window->ExecuteAction(111)) << qPrintable(b->Told());
    ASSERT_TRUE(b->Window->LoggerComms && b->Window->LoggerComms->Connected()) << qPrintable(b->Told());
    EXPECT_EQ(b->Window->LoggerProfile->ProfileFilePath(), file);
    EXPECT_EQ(Stored(file, "Connection", "Retries"), QStringLiteral("7")) << qPrintable(b->Told());
    EXPECT_EQ(b->Window->LoggerProfile->Connection.Retries, 7) << "B goes on with what the file holds";
    EXPECT_EQ(Stored(file, "Logger", "Name"), QStringLiteral("Weir 3"));
}

// "Weir 3", filed by its name and never connected, connects to logger
// SIM0001. While its save of what the logger told waits for the profile
// list, another process files a profile of its own, "River", under SIM0001
// (that logger's, connected there). Once the save holds the list the logger
// is known under another profile: nothing of this window goes into River's
// file or folder, now or at this window's next save.
TEST_F(SecondWindowSavesTest, AConnectWhileAnotherProfileIsFiledUnderTheLoggersNumberLeavesThatProfileAlone)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    std::unique_ptr<TWindow> w = Open();
    const QString river = FBase + QStringLiteral("SIM0001/SIM0001.ini");
    QByteArray riverBefore;
    {
        TNamedWhileTheListWaits other(FBase, QStringLiteral("SIM0001"), QStringLiteral("River"));
        ASSERT_TRUE(other.Taken);
        int waits = 0;
        const TProfileWriteLock::TWaitWatcherScope watcher = other.StoreAtTheFirstWait(waits);
        w->Prompter.Clear();
        (void)w->Window->ExecuteAction(111);
        ASSERT_GE(waits, 1) << "the Connect waited for the list";
        riverBefore = ReadAll(river);
        ASSERT_FALSE(riverBefore.isEmpty());
    }
    EXPECT_EQ(Stored(river, "Logger", "Name"), QStringLiteral("River")) << qPrintable(w->Told());
    if (w->Window->LoggerComms && w->Window->LoggerComms->Connected())
        (void)w->Window->ExecuteAction(112);
    w->Edit = SetRetries(7);
    (void)w->Window->ExecuteAction(105);
    EXPECT_EQ(ReadAll(river), riverBefore) << qPrintable(w->Told());
    EXPECT_NE(w->Window->LoggerProfile->ProfileFilePath(), river) << qPrintable(w->Told());
}

// Window A has "Weir 3" open, the profile of logger SIM0001 filed under
// that number; window B connects without a profile name and finds that
// logger's profile. While B's save of what the logger told waits for
// another process's save into the profile's folder, A stores 7 retries:
// B's save keeps them (it writes only what B changed of the file it took
// over), and B goes on with them.
TEST_F(SecondWindowSavesTest, AConnectionWithoutANameKeepsWhatAnotherWindowStoredMeanwhile)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    Globals().TempFolder = FBase + QStringLiteral("Temp/");
    QDir().mkpath(Globals().TempFolder);
    const QString folder = FBase + QStringLiteral("SIM0001");
    QDir().mkpath(folder);
    {
        TLoggerProfile stored(FBase);
        stored.Name = QStringLiteral("Weir 3");
        stored.SerialNo = QStringLiteral("SIM0001");
        stored.Connection = Tcp(link.Port);
        ASSERT_TRUE(stored.SaveProfile()) << qPrintable(stored.LastError());
    }
    std::unique_ptr<TWindow> a =
        Open([this](TPrompter& p) { return Services(p); }, {QStringLiteral("Weir 3"), QStringLiteral("SIM0001")});
    const QString file = a->Window->LoggerProfile->ProfileFilePath();
    ASSERT_EQ(QFileInfo(file).absolutePath(), QFileInfo(folder).absoluteFilePath());
    a->Edit = SetRetries(7);

    TScriptedPrompter said;
    TMainServices services = Services(said);
    services.EditConnection = [&link](TLoggerProfile& profile, bool) -> std::optional<bool> {
        profile.Name.clear();
        profile.Connection = Tcp(link.Port);
        return false;
    };
    TfrmMain b(std::move(services));
    THeldElsewhere saving([folder] {
        static std::unique_ptr<TProfileWriteLock> lock;
        lock = std::make_unique<TProfileWriteLock>(folder);
        return lock->Held();
    });
    ASSERT_TRUE(saving.Taken);
    int waits = 0;
    {
        const TProfileWriteLock::TWaitWatcherScope watcher([&](const TProfileWriteLock::TWaitNotice& notice) {
            if (notice.First && waits++ == 0) {
                saving.Release();
                EXPECT_TRUE(a->Window->ExecuteAction(105)) << qPrintable(a->Told());
            }
            return true;
        });
        (void)b.ExecuteAction(113);
    }
    const QString told = said.Messages().join(QLatin1Char('|'));
    ASSERT_TRUE(b.LoggerComms && b.LoggerComms->Connected()) << qPrintable(told);
    EXPECT_EQ(waits, 1) << "B's save waited for the other process's";
    EXPECT_EQ(b.LoggerProfile->ProfileFilePath(), file);
    EXPECT_EQ(Stored(file, "Connection", "Retries"), QStringLiteral("7")) << qPrintable(told);
    EXPECT_EQ(b.LoggerProfile->Connection.Retries, 7) << "B goes on with what the file holds";
    EXPECT_EQ(Stored(file, "Logger", "Name"), QStringLiteral("Weir 3"));
    EXPECT_EQ(b.LoggerProfile->Name, QStringLiteral("Weir 3"));
    EXPECT_FALSE(told.contains(QStringLiteral("Another window or run"))) << qPrintable(told);
}

// Windows A and B have "Weir 3" open, filed under its name and never
// connected; A connects (the profile is filed under its logger's serial
// number), then B changes Max Retries, or cancels its Edit (which saves
// too): the property's shrunk cases. B's save stores nothing and says why:
// the file A filed keeps what it holds, no folder of the old name is made
// anew; B, once it has opened the profile again, stores its change there.
TEST_F(SecondWindowSavesTest, AnEditInTheSecondWindowOnceTheFirstFiledTheProfileByNumberIsToldNotLost)
{
    struct TCase {
        const char* Name;
        bool Cancelled;
    };
    const TCase cases[] = {{"B changes Max Retries", false}, {"B cancels its Edit", true}};
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    const QString root = FBase;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FBase = root + (c.Cancelled ? QStringLiteral("cancelled/") : QStringLiteral("changed/"));
        Globals().BaseFolder = FBase;
        Globals().TempFolder = FBase + QStringLiteral("Temp/");
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        std::unique_ptr<TWindow> a = Open();
        std::unique_ptr<TWindow> b = Open();
        ASSERT_TRUE(a->Window->ExecuteAction(111)) << qPrintable(a->Told());
        ASSERT_TRUE(a->Window->LoggerComms && a->Window->LoggerComms->Connected()) << qPrintable(a->Told());
        ASSERT_TRUE(a->Window->ExecuteAction(112));
        const QString file = FBase + QStringLiteral("SIM0001/SIM0001.ini");
        ASSERT_TRUE(QFileInfo::exists(file)) << "filed under the serial number";
        const QByteArray filed = ReadAll(file);

        b->Prompter.Clear();
        b->Edit = c.Cancelled ? TEdit([](TLoggerProfile&, bool) -> std::optional<bool> { return std::nullopt; })
                              : SetRetries(2);
        (void)b->Window->ExecuteAction(105);
        EXPECT_TRUE(b->Told().contains(QStringLiteral("filed it under its logger's serial number SIM0001")))
            << qPrintable(b->Told());
        EXPECT_EQ(ReadAll(file), filed);
        EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Weir 3"))) << "the old folder made anew";

        b.reset(); // the user closes the window, and opens the profile again
        b = Open([this](TPrompter& p) { return Services(p); }, {QStringLiteral("Weir 3"), QStringLiteral("SIM0001")});
        b->Edit = SetRetries(2);
        ASSERT_TRUE(b->Window->ExecuteAction(105)) << qPrintable(b->Told());
        EXPECT_EQ(Stored(file, "Connection", "Retries"), QStringLiteral("2")) << qPrintable(b->Told());
        EXPECT_EQ(Stored(file, "Logger", "Name"), QStringLiteral("Weir 3"));
    }
}

// Window A changes the connection to RS232; window B, open since before,
// changes Max Retries. The file keeps A's RS232, and so does the profile
// list: the chooser shows what the file holds.
TEST_F(SecondWindowSavesTest, TheChooserShowsTheConnectionTheFileHoldsAfterASecondWindowSaves)
{
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(1)));
    std::unique_ptr<TWindow> a = Open();
    std::unique_ptr<TWindow> b = Open();
    a->Edit = [](TLoggerProfile& profile, bool) -> std::optional<bool> {
        profile.Connection.Type = TConnectionType::RS232;
        return false;
    };
    ASSERT_TRUE(a->Window->ExecuteAction(105)) << qPrintable(a->Told());
    b->Edit = SetRetries(3);
    ASSERT_TRUE(b->Window->ExecuteAction(105)) << qPrintable(b->Told());
    const QString file = b->Window->LoggerProfile->ProfileFilePath();
    ASSERT_EQ(Stored(file, "Connection", "Type"), QString::number(TConnectionType::RS232));
    ASSERT_EQ(Stored(file, "Connection", "Retries"), QStringLiteral("3"));
    const std::vector<TProfileRow> rows = ProfileChooserRows(TProfileCatalogue(FBase));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().Connection, ConnectionTypeText(TConnectionType::RS232));
}

// The profile file holds keys this program does not know (a later
// version's, or one a technician added by hand), in the connection's own
// section too: File > Edit changes Max Retries, and every one of them stays.
TEST_F(SecondWindowSavesTest, AnEditKeepsTheKeysThisProgramDoesNotKnow)
{
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(1)));
    std::unique_ptr<TWindow> w = Open();
    const QString file = w->Window->LoggerProfile->ProfileFilePath();
    {
        TIniFile ini(file);
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Connection"), QStringLiteral("Parity"), QStringLiteral("Even")));
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Logger"), QStringLiteral("Site"), QStringLiteral("Weir")));
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Later"), QStringLiteral("Key"), QStringLiteral("kept")));
    }
    w->Edit = SetRetries(6);
    ASSERT_TRUE(w->Window->ExecuteAction(105)) << qPrintable(w->Told());
    EXPECT_EQ(Stored(file, "Connection", "Retries"), QStringLiteral("6")) << qPrintable(w->Told());
    EXPECT_EQ(Stored(file, "Connection", "Parity"), QStringLiteral("Even"));
    EXPECT_EQ(Stored(file, "Logger", "Site"), QStringLiteral("Weir"));
    EXPECT_EQ(Stored(file, "Later", "Key"), QStringLiteral("kept"));
}

namespace {

// What the property's windows do: an edit of one key (the connection's
// type among them: TCP Client or RS232), a cancelled edit (which saves
// too), a connection and its end, a rename while the other window has the
// profile open (refused), one while it has closed it (which goes through
// unless another process has the profile open; the other window opens the
// profile again after), a save of who the logger is (its IMEI, as the
// device's service stores it) apart from a connection, and a move of the
// data folder in the window's Preferences (whole into an empty folder, or
// merged into a data folder that holds no profile yet) while the other
// window has the profile open.
enum TOpKind {
    EditRetries,
    EditRetryTime,
    EditDescription,
    EditConnectionType,
    EditSlowConnection,
    Cancel,
    Connect,
    Rename,
    RenameAlone,
    IdentitySave,
    MoveHere,
    kOpKinds
};

// The keys the property follows, one edit each (by the edit's kind).
constexpr int kFollowed = 5;
const char* const kKeys[kFollowed] = {"Retries", "RetryTime", "Description", "Type", "SlowConnection"};
const char* const kSections[kFollowed] = {"Connection", "Connection", "Logger", "Connection", "Connection"};
const char* const kShown[kFollowed] = {"Max Retries", "the retry time", "the description", "the connection type",
                                       "the slow-connection switch"};

// What a window whose profile another window filed under its logger's
// number meanwhile says at a save.
const QString kFiledElsewhere = QStringLiteral("filed it under its logger's serial number");

// What another process does beside a window's command: it holds nothing,
// the profile list, or the profile folder's write lock (as its own save
// part-way), from before the command until the command waits for it (or
// has ended); then, holding the folder's lock, it may store one key of the
// profile file, and ends.
enum class THold { Nothing, List, Folder };

// What yet another process does with the data folder before the command:
// nothing, opens the profile (marks it open, as a window there does) and
// keeps it open until the command has ended, or tries to move the data
// folder whole into an empty folder, or to merge it into another data
// folder; the windows here have the profile open, so the move is refused
// and the merge leaves the profile where it is.
enum class TElsewhere { Nothing, OpensTheProfile, MovesTheFolder, MergesTheFolder, kCount };

// Every file below folder with what it holds, the folders' write locks
// (which hold nothing, and which a move takes) left out.
std::map<QString, QByteArray> ContentOf(const QString& folder)
{
    std::map<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() != QLatin1String(TProfileWriteLock::kFileName))
            tree[QDir(folder).relativeFilePath(path)] = ReadAll(path);
    }
    return tree;
}

// The other process's move or merge of the data folder base into target
// (another data folder for a merge, holding "Weir 7"): whether it left the
// profile under key where it is and said who has it open.
bool MoveElsewhereLeaves(const QString& base, const QString& target, bool merge, const QString& key)
{
    if (merge) {
        WriteAll(target + QStringLiteral("ProfileList.ini"), "[Profiles]\r\nWeir 7=\r\n\r\n[Weir 7]\r\nSerialNo=\r\n");
        WriteAll(target + QStringLiteral("Weir 7/Weir 7.ini"), "[Logger]\r\nName=Weir 7\r\n");
    }
    const pid_t child = fork();
    if (child == 0) {
        const TDataMoveOutcome outcome = MoveDataStorage(base, target, {});
        const bool left = merge ? outcome.Result == TDataMoveResult::Merged && outcome.LeftBehind.contains(key)
                                      && outcome.OpenElsewhere.join(QLatin1Char('|')).contains(QStringLiteral("is open in"))
                                : outcome.Result == TDataMoveResult::Failed
                                      && outcome.Error.contains(QStringLiteral("is open in"));
        _exit(left ? 0 : 1);
    }
    int status = 0;
    const bool left = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QDir(target).removeRecursively();
    return left;
}

class TOtherProcess {
public:
    // key: the key it stores (-1: none), as text; folder: where the
    // profile is filed when it is asked.
    TOtherProcess(const QString& base, const std::function<QString()>& folder, THold hold, int key,
                  const QString& text)
    {
        if (pipe(FReady) != 0 || pipe(FGo) != 0)
            return;
        FChild = fork();
        if (FChild == 0) {
            std::optional<TProfileWriteLock> held;
            const QString heldFolder = hold == THold::Folder ? folder() : QString();
            if (hold == THold::List)
                held.emplace(base, TProfileWriteLock::TTarget::Folder);
            else if (hold == THold::Folder)
                held.emplace(heldFolder);
            const char taken = !held || held->Held() ? '1' : '0';
            (void)!write(FReady[1], &taken, 1);
            char c = 0;
            if (read(FGo[0], &c, 1) != 1)
                _exit(0);
            // The profile list is let go before the folder's lock is taken,
            // in the order every writer takes them.
            if (hold == THold::List)
                held.reset();
            bool stored = true;
            if (key >= 0) {
                // Where the profile is filed by now, unless its lock was
                // held throughout (then it is still where it was).
                const QString into = hold == THold::Folder ? heldFolder : folder();
                if (!held)
                    held.emplace(into);
                stored = held->Held()
                         && TIniFile(QDir(into).filePath(QFileInfo(into).fileName() + QStringLiteral(".ini")))
                                .WriteString(QLatin1String(kSections[key]), QLatin1String(kKeys[key]), text);
            }
            _exit(stored ? 0 : 1);
        }
        char taken = 0;
        Taken = FChild > 0 && read(FReady[0], &taken, 1) == 1 && taken == '1';
    }
    ~TOtherProcess() { (void)Finish(); }
    TOtherProcess(const TOtherProcess&) = delete;
    TOtherProcess& operator=(const TOtherProcess&) = delete;

    // The other process does the rest of its work and ends; whether all of
    // it went through.
    bool Finish()
    {
        if (FChild <= 0)
            return FDone;
        (void)!write(FGo[1], "g", 1);
        int status = 0;
        FDone = waitpid(FChild, &status, 0) == FChild && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        FChild = -1;
        for (int* p : {FReady, FGo})
            for (int i = 0; i < 2; ++i)
                close(p[i]);
        return FDone;
    }
    [[nodiscard]] bool Running() const { return FChild > 0; }
    bool Taken = false;

private:
    int FReady[2] = {-1, -1};
    int FGo[2] = {-1, -1};
    pid_t FChild = -1;
    bool FDone = false;
};

} // namespace

// Two windows on one profile (filed under its logger's serial number, so
// that a connection keeps its folder), random sequences of edits,
// cancelled edits, connections, renames and saves of who the logger is in
// either, each beside another process that holds the profile list or the
// folder's lock until the command waits for it, and may store a key of the
// profile file as a save of its own, and beside yet another that has the
// profile open meanwhile, or tries to move or merge the data folder first:
// after every step the file holds each key as the last change of it left
// it (who the logger is too), each window holds what the file holds, a
// window whose stored value another replaced is told at its next save, the
// chooser's row is what the files hold, and the folder another process has
// open is there.
TEST_F(SecondWindowSavesTest, TwoWindowsOnOneProfileKeepEachLastChange)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    const QString root = FBase;
    int run = 0;
    qint64 drawn = 0;
    qint64 waitedForTheOther = 0;
    vantelo_property::PropertyRun settings;
    // A few seconds in the test command.
    settings.Cases = 40;
    settings.DeepCases = 400;
    settings.DeepSteps = 100'000;
    settings.MaxSize = 16;
    const vantelo_property::TRounds rounds{[&] { return drawn; }, [] {}};
    vantelo_property::CheckProperty(settings, rounds, [&] {
        const auto ops = *rc::gen::container<std::vector<std::tuple<int, int, int, int, int>>>(
            // Every kind, window, value and other process at any length (a
            // drawn number otherwise grows with the case's size): what the
            // other holds (nothing, the list, the folder) and the key it
            // stores (none, or one of kKeys); and what yet another process
            // does with the data folder (TElsewhere).
            rc::gen::resize(100, rc::gen::tuple(rc::gen::inRange(0, int(kOpKinds)), rc::gen::inRange(0, 2),
                                                rc::gen::inRange(1, 5), rc::gen::inRange(0, 12),
                                                rc::gen::inRange(0, int(TElsewhere::kCount)))));
        // Filed under its name (never connected yet: the first Connect
        // files it under its logger's number, the other window following),
        // or under the number already.
        const bool byName = *rc::gen::arbitrary<bool>();
        drawn += qint64(ops.size());
        FBase = root + QStringLiteral("case%1/").arg(++run);
        const QString byNumber = QStringLiteral("SIM0001");
        QDir().mkpath(FBase + (byName ? QStringLiteral("Weir 3") : byNumber));
        Globals().BaseFolder = FBase;
        Globals().TempFolder = FBase + QStringLiteral("Temp/");
        // The settings name it (Preferences move what they name).
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        {
            TLoggerProfile stored(FBase);
            stored.Name = QStringLiteral("Weir 3");
            stored.SerialNo = byName ? QString() : byNumber;
            stored.Connection = Tcp(link.Port);
            RC_ASSERT(stored.SaveProfile());
        }
        const std::pair<QString, QString> chosen{QStringLiteral("Weir 3"), byName ? QString() : byNumber};
        // What a window's Preferences does when MoveHere runs it: the data
        // folder typed, and OK.
        TfrmMain* moving = nullptr;
        QString moveTo;
        const auto services = [this, &moving, &moveTo](TPrompter& p) {
            TMainServices s = Services(p);
            s.RunPreferences = [&moving, &moveTo, &p](TLocalizer* localizer) {
                TfrmPreferences dialog(moving, localizer, p);
                dialog.show();
                dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(moveTo);
                dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            };
            return s;
        };
        std::unique_ptr<TWindow> windows[2];
        for (auto& w : windows) {
            w = Open(services, chosen);
            RC_ASSERT(w->Window->ProfileOpen);
        }
        // Where the profile is filed now: the one folder of it.
        // The profile's name, as the last rename left it.
        QString name = QStringLiteral("Weir 3");
        const auto filedAs = [&] {
            int folders = 0;
            for (const QString& key : {byNumber, QStringLiteral("Weir 3"), QStringLiteral("Weir 9")})
                folders += QFileInfo::exists(FBase + key) ? 1 : 0;
            RC_ASSERT(folders == 1);
            return QFileInfo::exists(FBase + byNumber) ? byNumber : name;
        };
        const auto reopen = [&](int i) {
            windows[i].reset();
            windows[i] = Open(services, {name, QFileInfo::exists(FBase + byNumber) ? byNumber : QString()});
            RC_ASSERT(windows[i]->Window->ProfileOpen);
        };
        const auto heldText = [](const TLoggerProfile& p, int key) {
            switch (key) {
            case 0:
                return QString::number(p.Connection.Retries);
            case 1:
                return QString::number(p.Connection.RetryTime);
            case 2:
                return p.Description;
            case 3:
                return QString::number(p.Connection.Type);
            default:
                return p.Connection.SlowConnection ? QStringLiteral("1") : QStringLiteral("0");
            }
        };
        const QString tcp = QString::number(TConnectionType::TCPClient);
        // The model: what the file holds, what each window holds, and what
        // each window stored that the other has not replaced in its eyes yet.
        QString inFile[kFollowed] = {QStringLiteral("1"), QStringLiteral("2"), QString(), tcp, QStringLiteral("0")};
        QString held[2][kFollowed];
        for (auto& h : held)
            std::copy(std::begin(inFile), std::end(inFile), std::begin(h));
        std::optional<QString> storedBy[2][kFollowed];

        // As the other process finds it (it asks the folders, not this
        // process's name, which may have changed since it was made).
        const auto folderNow = [&] {
            for (const QString& key : {byNumber, QStringLiteral("Weir 3"), QStringLiteral("Weir 9")})
                if (QFileInfo::exists(FBase + key))
                    return FBase + key;
            return QString();
        };
        // Who the logger is (its IMEI): what the file holds as the last
        // change of it left it (unknown until one is made: a first save may
        // fill the key from nothing), and what each window holds of it. A
        // save of it, a connection's among them, writes it only where the
        // window changed it.
        std::optional<QString> imei;
        QString heldImei[2];
        // What each window last read or stored of it: a save writes the IMEI
        // where the window's differs from this (one it held but could not
        // store, its file gone, is no change another window loses to).
        QString knownImei[2];
        const auto imeiInFile = [&](const QString& file) {
            const QString stored = Stored(file, "Logger", "IMEI");
            return stored == QLatin1String("(none)") ? QString() : stored;
        };
        int moves = 0;
        // Where the data folder was before each move of it here: nothing is
        // made there again.
        QStringList movedFrom;
        for (const auto& [drawnKind, index, value, otherDrawn, elsewhereDrawn] : ops) {
            TWindow& w = *windows[index];
            // A move here goes beside no other process that has the profile
            // open (a whole move would be refused, and a merge would leave it
            // behind: both are drawn by the other process's moves).
            const TElsewhere elsewhere = drawnKind == MoveHere ? TElsewhere::Nothing : TElsewhere(elsewhereDrawn);
            if (elsewhere == TElsewhere::MovesTheFolder || elsewhere == TElsewhere::MergesTheFolder) {
                const QString target = root + QStringLiteral("case%1-moved%2/").arg(run).arg(++moves);
                const auto before = ContentOf(FBase);
                RC_ASSERT(MoveElsewhereLeaves(FBase, target, elsewhere == TElsewhere::MergesTheFolder, filedAs()));
                RC_ASSERT(ContentOf(FBase) == before);
            }
            // Opened there while the command runs.
            std::optional<THeldElsewhere> opened;
            if (elsewhere == TElsewhere::OpensTheProfile) {
                const QStringList keys{name, filedAs()};
                const QString marks = Globals().TempFolder;
                opened.emplace([marks, keys] {
                    static std::unique_ptr<TProfileOpenMark> mark;
                    mark = std::make_unique<TProfileOpenMark>(marks, keys);
                    return true;
                });
                RC_ASSERT(opened->Taken);
            }
            int kind = drawnKind;
            QString valueText = kind == EditDescription ? QStringLiteral("d%1").arg(value) : QString::number(value);
            if (kind == EditConnectionType)
                valueText = value % 2 ? tcp : QString::number(TConnectionType::RS232);
            else if (kind == EditSlowConnection)
                valueText = QString::number(value % 2);
            // A window whose profile goes by RS232 has no logger to reach:
            // its user sets TCP Client again.
            if (kind == Connect && held[index][3] != tcp) {
                kind = EditConnectionType;
                valueText = tcp;
            }
            const THold hold = THold(otherDrawn % 3);
            // One that holds the list lets it go at the command's wait, and
            // stores nothing: the command holds the folder then.
            // Nor does one beside a move here, which knows the data folder
            // only as it was when it began.
            const int otherKey = hold == THold::List || kind == MoveHere ? -1 : otherDrawn / 3 - 1;
            const QString otherText = otherKey == 2 ? QStringLiteral("o%1").arg(value) : QString::number(value + 5);
            std::optional<TOtherProcess> other;
            if (hold != THold::Nothing || otherKey >= 0) {
                other.emplace(FBase, folderNow, hold, otherKey, otherText);
                RC_ASSERT(other->Taken);
            }
            // The other process goes on at the command's first wait for it,
            // or once the command has ended: its key is stored before the
            // command's save reads the file, or after the command.
            bool otherFirst = false;
            bool otherDone = true;
            const TProfileWriteLock::TWaitWatcherScope watcher([&](const TProfileWriteLock::TWaitNotice& notice) {
                if (notice.First && other && other->Running()) {
                    otherFirst = true;
                    ++waitedForTheOther;
                    otherDone = other->Finish();
                }
                return true;
            });
            const auto otherStores = [&] {
                if (otherKey >= 0)
                    inFile[otherKey] = otherText;
            };
            w.Prompter.Clear();
            int changed = -1;
            switch (kind) {
            case EditRetries:
            case EditRetryTime:
            case EditDescription:
            case EditConnectionType:
            case EditSlowConnection:
                changed = held[index][kind] != valueText ? kind : -1;
                w.Edit = [kind, value = value, valueText, port = link.Port](TLoggerProfile& p, bool) -> std::optional<bool> {
                    switch (kind) {
                    case EditRetries:
                        p.Connection.Retries = value;
                        break;
                    case EditRetryTime:
                        p.Connection.RetryTime = value;
                        break;
                    case EditDescription:
                        p.Description = valueText;
                        break;
                    case EditConnectionType:
                        p.Connection.Type = valueText.toInt();
                        if (p.Connection.Type == TConnectionType::TCPClient) {
                            p.Connection.IPAddress = QStringLiteral("127.0.0.1");
                            p.Connection.Port = port;
                        }
                        break;
                    default:
                        p.Connection.SlowConnection = valueText == QLatin1String("1");
                        break;
                    }
                    return false;
                };
                RC_ASSERT(w.Window->ExecuteAction(105));
                break;
            case Cancel:
                w.Edit = [](TLoggerProfile&, bool) -> std::optional<bool> { return std::nullopt; };
                RC_ASSERT(w.Window->ExecuteAction(105));
                break;
            case Connect:
                RC_ASSERT(w.Window->ExecuteAction(111));
                RC_ASSERT(Linked(*w.Window));
                RC_ASSERT(w.Window->ExecuteAction(112));
                // The logger told who it is: a change of the window's IMEI
                // is stored, as a save of who the logger is.
                heldImei[index] = w.Window->LoggerProfile->IMEI;
                if (heldImei[index] != knownImei[index]) {
                    knownImei[index] = heldImei[index];
                    imei = heldImei[index];
                }
                break;
            case Rename:
                w.Edit = [&name](TLoggerProfile& p, bool) -> std::optional<bool> {
                    p.Name = name == QLatin1String("Weir 3") ? QStringLiteral("Weir 9") : QStringLiteral("Weir 3");
                    return false;
                };
                (void)w.Window->ExecuteAction(105);
                // The other window has it open: refused, said, nothing stored.
                RC_ASSERT(w.Told().contains(QStringLiteral("is open in")) || w.Told().contains(kFiledElsewhere));
                RC_ASSERT(w.Window->LoggerProfile->Name == name);
                break;
            case RenameAlone: {
                windows[1 - index].reset(); // the other window closes
                const QString newName = name == QLatin1String("Weir 3") ? QStringLiteral("Weir 9") : QStringLiteral("Weir 3");
                w.Edit = [newName](TLoggerProfile& p, bool) -> std::optional<bool> {
                    p.Name = newName;
                    return false;
                };
                const bool done = w.Window->ExecuteAction(105);
                if (opened && !w.Told().contains(kFiledElsewhere)) {
                    // Another process has it open: refused, said, nothing stored.
                    RC_ASSERT(w.Told().contains(QStringLiteral("is open in")));
                    RC_ASSERT(w.Told().contains(QString::number(opened->Pid())));
                    RC_ASSERT(w.Window->LoggerProfile->Name == name);
                } else if (!w.Told().contains(kFiledElsewhere)) {
                    RC_ASSERT(done);
                    RC_ASSERT(w.Window->LoggerProfile->Name == newName);
                    name = newName;
                }
                break;
            }
            case IdentitySave: {
                // As the device's service stores what the logger's modem
                // told; a window whose profile was filed under its number
                // meanwhile has no file of it to store into.
                const bool itsFile = QFileInfo::exists(w.Window->LoggerProfile->ProfileFilePath());
                const QString told = QStringLiteral("35%1").arg(value * 1111);
                w.Window->LoggerProfile->IMEI = told;
                const bool saved = w.Window->LoggerProfile->SaveIdentity();
                RC_ASSERT(saved == itsFile);
                if (saved && told != knownImei[index])
                    imei = told;
                if (saved)
                    knownImei[index] = told;
                heldImei[index] = told;
                break;
            }
            case MoveHere: {
                const bool merge = value % 2 == 0;
                const QString from = FBase;
                moveTo = root + QStringLiteral("case%1-here%2/").arg(run).arg(++moves);
                if (merge)
                    RC_ASSERT(WriteAll(moveTo + QStringLiteral("ProfileList.ini"), "[Profiles]\r\n"));
                moving = w.Window.get();
                RC_ASSERT(w.Window->ExecuteAction(107));
                RC_ASSERT(WithSeparator(Globals().BaseFolder) == moveTo);
                FBase = moveTo;
                if (!merge)
                    movedFrom << from;
                break;
            }
            }
            if (other && other->Running())
                otherDone = other->Finish();
            RC_ASSERT(otherDone);
            if (otherFirst)
                otherStores();
            const QString told = w.Told();
            // A window that had the profile open by its name when the other
            // filed it under its number stores nothing and says so; its user
            // opens the profile again, and it holds what the file holds.
            const bool refused = told.contains(kFiledElsewhere);
            if (refused) {
                RC_ASSERT(!told.contains(QStringLiteral(" is now ")));
                reopen(index);
                for (int key = 0; key < kFollowed; ++key) {
                    held[index][key] = inFile[key];
                    storedBy[index][key].reset();
                }
                heldImei[index] = imeiInFile(windows[index]->Window->LoggerProfile->ProfileFilePath());
                knownImei[index] = heldImei[index];
            }
            // A rename another process's opening refused stores nothing; nor
            // does a save of who the logger is store any key followed here.
            const bool aSave = kind != Rename && kind != IdentitySave && kind != MoveHere && !(kind == RenameAlone && opened);
            if (aSave && !refused) {
                // A save: told of each value of its own the other replaced.
                for (int key = 0; key < kFollowed; ++key) {
                    const bool replaced = key != changed && storedBy[index][key] && *storedBy[index][key] != inFile[key];
                    RC_ASSERT(told.contains(QStringLiteral("%1 is now").arg(QLatin1String(kShown[key]))) == replaced);
                    if (replaced)
                        storedBy[index][key].reset();
                }
                if (changed >= 0) {
                    inFile[changed] = valueText;
                    storedBy[index][changed] = valueText;
                }
                for (int key = 0; key < kFollowed; ++key)
                    held[index][key] = inFile[key];
            }
            if (!otherFirst) {
                otherStores();
                if (refused && otherKey >= 0)
                    held[index][otherKey] = inFile[otherKey]; // read at the opening
            }
            // The window that closed for a rename opens the profile again.
            if (!windows[1 - index]) {
                reopen(1 - index);
                for (int key = 0; key < kFollowed; ++key) {
                    held[1 - index][key] = inFile[key];
                    storedBy[1 - index][key].reset();
                }
                heldImei[1 - index] = imeiInFile(windows[1 - index]->Window->LoggerProfile->ProfileFilePath());
                knownImei[1 - index] = heldImei[1 - index];
            }
            const QString key = filedAs();
            const QString file = FBase + key + QLatin1Char('/') + key + QStringLiteral(".ini");
            for (int key = 0; key < kFollowed; ++key) {
                RC_ASSERT(Stored(file, kSections[key], kKeys[key]) == inFile[key]);
                for (int other = 0; other < 2; ++other) {
                    if (heldText(*windows[other]->Window->LoggerProfile, key) != held[other][key])
                        RC_LOG() << "window " << other << " holds " << kKeys[key] << " = "
                                 << qPrintable(heldText(*windows[other]->Window->LoggerProfile, key)) << ", not "
                                 << qPrintable(held[other][key]) << "; told: " << qPrintable(told) << std::endl;
                    RC_ASSERT(heldText(*windows[other]->Window->LoggerProfile, key) == held[other][key]);
                }
            }
            RC_ASSERT(Stored(file, "Logger", "Name") == name);
            // Who the logger is, as its last save of it left it: no save of
            // another window's (a connection's among them) undoes it.
            if (imei)
                RC_ASSERT(imeiInFile(file) == *imei);
            for (int other = 0; other < 2; ++other)
                RC_ASSERT(windows[other]->Window->LoggerProfile->IMEI == heldImei[other]);
            // The folder another process had open is there still.
            if (opened) {
                RC_ASSERT(QFileInfo(folderNow()).isDir());
                opened->Release();
            }
            // The chooser's row is what the files hold.
            const std::vector<TProfileRow> rows = ProfileChooserRows(TProfileCatalogue(FBase));
            RC_ASSERT(rows.size() == 1u);
            RC_ASSERT(rows.front().Key == key);
            RC_ASSERT(rows.front().Name == Stored(file, "Logger", "Name"));
            RC_ASSERT(rows.front().Connection == ConnectionTypeText(inFile[3].toInt()));
            // The windows go on with the profile where it is now, and nothing
            // is made where the data folder was.
            for (const QString& was : movedFrom)
                RC_ASSERT(!QFileInfo::exists(was));
        }
    });
    std::cout << "[property] " << drawn << " commands drawn, " << waitedForTheOther
              << " of them waited for the other process" << std::endl;
    EXPECT_GT(waitedForTheOther, 0) << "no command met the other process's hold";
}

// A window here has "Weir 3" open while another process moves the data
// folder whole into an empty folder, or merges it into another data folder
// (the property's shrunk case): the move is refused, the merge leaves the
// profile where it is, each saying who has it open, and nothing of the data
// folder changes.
TEST_F(SecondWindowSavesTest, AnotherProcessMovingTheDataFolderLeavesWhatAWindowHereHasOpen)
{
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(1)));
    Globals().TempFolder = FBase + QStringLiteral("Temp/");
    std::unique_ptr<TWindow> w = Open();
    const QString root = QFileInfo(FBase + QStringLiteral("../")).absoluteFilePath();
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged into another data folder" : "moved into an empty folder");
        const auto before = ContentOf(FBase);
        EXPECT_TRUE(MoveElsewhereLeaves(FBase, root + (merge ? QStringLiteral("Merged/") : QStringLiteral("Moved/")),
                                        merge, QStringLiteral("Weir 3")));
        EXPECT_TRUE(ContentOf(FBase) == before) << "the data folder changed";
    }
}

// Window A moves the data folder in Preferences while a window of another
// process has "Weir 3" open: into an empty folder, the move is refused,
// naming the profile and the process, and the data stays where it is;
// into another data folder, "Weir 3" stays where it is, and A is told who
// has it open.
TEST_F(SecondWindowSavesTest, MovingTheDataFolderLeavesWhatAnotherProcessHasOpen)
{
    const QString root = FBase;
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged into another data folder" : "moved into an empty folder");
        FBase = root + (merge ? QStringLiteral("merge/Base/") : QStringLiteral("move/Base/"));
        const QString target = QFileInfo(FBase + QStringLiteral("../Other/")).absoluteFilePath();
        const QString marks = FBase + QStringLiteral("Temp/");
        QDir().mkpath(marks);
        Globals().BaseFolder = FBase;
        Globals().TempFolder = marks;
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(1)));
        if (merge)
            WriteAll(target + QStringLiteral("ProfileList.ini"), "[Profiles]\r\nWeir 9=\r\n\r\n[Weir 9]\r\nSerialNo=\r\n");
        TWindow* shown = nullptr;
        std::unique_ptr<TWindow> a = Open([&](TPrompter& p) {
            TMainServices s = Services(p);
            s.RunPreferences = [&shown, &p, target](TLocalizer* localizer) {
                TfrmPreferences dialog(shown->Window.get(), localizer, p);
                dialog.show();
                dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(target);
                dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            };
            return s;
        });
        shown = a.get();
        THeldElsewhere b([marks] {
            static std::unique_ptr<TProfileOpenMark> mark;
            mark = std::make_unique<TProfileOpenMark>(marks, QStringList{QStringLiteral("Weir 3")});
            return true;
        });
        ASSERT_TRUE(b.Taken);
        a->Prompter.Clear();
        (void)a->Window->ExecuteAction(107);
        const QString told = a->Told();
        EXPECT_TRUE(told.contains(QStringLiteral("\"Weir 3\" is open in")) && told.contains(QString::number(b.Pid())))
            << qPrintable(told);
        EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("Weir 3/Weir 3.ini"))) << "B's profile stays";
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("Weir 3")));
        EXPECT_EQ(Globals().BaseFolder, merge ? target : FBase);
    }
}

// The data folder moves while a profile is open: into an empty folder (the
// whole tree goes) or into another data folder (the profiles are merged into
// its list). Either way the open profile is marked open where its data is
// now: a second window there is told, and its delete is refused.
TEST_F(SecondWindowSavesTest, AfterTheDataFolderMovesTheOpenProfileIsMarkedWhereItWent)
{
    const QString root = FBase;
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged into another data folder" : "moved into an empty folder");
        FBase = root + (merge ? QStringLiteral("merge/Base/") : QStringLiteral("move/Base/"));
        const QString target = QFileInfo(FBase + QStringLiteral("../Other/")).absoluteFilePath();
        QDir().mkpath(FBase + QStringLiteral("Temp"));
        Globals().BaseFolder = FBase;
        Globals().TempFolder = FBase + QStringLiteral("Temp/");
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(1)));
        if (merge) {
            WriteAll(target + QStringLiteral("ProfileList.ini"), "[Profiles]\r\nWeir 9=\r\n\r\n[Weir 9]\r\nSerialNo=\r\n");
            WriteAll(target + QStringLiteral("Weir 9/Weir 9.ini"), "[Logger]\r\nName=Weir 9\r\n");
        }
        TWindow* shown = nullptr;
        std::unique_ptr<TWindow> a = Open([&](TPrompter& p) {
            TMainServices s = Services(p);
            s.RunPreferences = [&shown, &p, target](TLocalizer* localizer) {
                TfrmPreferences dialog(shown->Window.get(), localizer, p);
                dialog.show();
                dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(target);
                dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            };
            return s;
        });
        shown = a.get();
        ASSERT_TRUE(a->Window->ExecuteAction(107));
        ASSERT_EQ(Globals().BaseFolder, target) << qPrintable(a->Told());
        ASSERT_TRUE(QFileInfo::exists(target + QStringLiteral("Weir 3/Weir 3.ini")));

        TScriptedPrompter said;
        TfrmMain second(Services(said));
        const QString why = second.Session().WhyNotRemove(QStringLiteral("Weir 3"), QStringLiteral("Weir 3"), QString());
        EXPECT_TRUE(why.contains(QStringLiteral("is open in"))) << qPrintable(why);
        ASSERT_TRUE(second.ExecuteAction(102));
        EXPECT_TRUE(said.Messages().join(QLatin1Char('|')).contains(QStringLiteral("is open in")))
            << qPrintable(said.Messages().join(QLatin1Char('|')));
    }
}

// The data folder moves whole while a window has a profile open, and
// another window of another process had one open too: the marks of the old
// place are not carried over, so once the window has closed the profile,
// another process finds it open nowhere at the new place.
TEST_F(SecondWindowSavesTest, AWholeFolderMoveCarriesNoMarkOfTheOldPlace)
{
    FBase += QStringLiteral("move/Base/");
    const QString target = QFileInfo(FBase + QStringLiteral("../Other/")).absoluteFilePath();
    QDir().mkpath(FBase + QStringLiteral("Temp"));
    Globals().BaseFolder = FBase;
    Globals().TempFolder = FBase + QStringLiteral("Temp/");
    WriteRegString(QStringLiteral("BaseFolder"), FBase);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(1)));
    const QString oldTemp = Globals().TempFolder;
    // Another station's window on another profile, still open at the old place.
    THeldElsewhere station([oldTemp] {
        static std::unique_ptr<TProfileOpenMark> mark;
        mark = std::make_unique<TProfileOpenMark>(oldTemp, QStringList{QStringLiteral("Weir 7")});
        return QFileInfo::exists(TProfileOpenMark::LockFilePath(oldTemp, QStringLiteral("Weir 7")));
    });
    ASSERT_TRUE(station.Taken);
    TWindow* shown = nullptr;
    std::unique_ptr<TWindow> a = Open([&](TPrompter& p) {
        TMainServices s = Services(p);
        s.RunPreferences = [&shown, &p, target](TLocalizer* localizer) {
            TfrmPreferences dialog(shown->Window.get(), localizer, p);
            dialog.show();
            dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(target);
            dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        };
        return s;
    });
    shown = a.get();
    ASSERT_TRUE(QFileInfo::exists(TProfileOpenMark::LockFilePath(oldTemp, QStringLiteral("Weir 3"))));
    ASSERT_TRUE(a->Window->ExecuteAction(107));
    ASSERT_EQ(Globals().BaseFolder, target) << qPrintable(a->Told());
    ASSERT_TRUE(QFileInfo::exists(target + QStringLiteral("Weir 3/Weir 3.ini")));
    a.reset(); // the window closes, and its profile with it

    const QString temp = target + QStringLiteral("Temp/");
    for (const QString& key : {QStringLiteral("Weir 3"), QStringLiteral("Weir 7")}) {
        SCOPED_TRACE(qPrintable(key));
        THeldElsewhere asked([temp, key] { return !TProfileOpenMark::OpenElsewhere(temp, key).has_value(); });
        EXPECT_TRUE(asked.Taken) << "open at the new place, by a mark copied from the old one";
    }
}

// Windows A and B have "Weir 3" open. A moves the data folder in its
// Preferences, and B goes with it; then B moves it on, whole or merged into
// another data folder. A goes with the second move too: B's rename is
// refused while A has the profile open, and A's next edit is stored where
// the profile is now.
TEST_F(SecondWindowSavesTest, AWindowThatMovedTheDataFolderFollowsTheOtherWindowsLaterMove)
{
    const QString root = FBase;
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged into another data folder" : "moved into an empty folder");
        FBase = root + (merge ? QStringLiteral("merge/Base/") : QStringLiteral("move/Base/"));
        QDir().mkpath(FBase + QStringLiteral("Temp"));
        Globals().BaseFolder = FBase;
        Globals().TempFolder = FBase + QStringLiteral("Temp/");
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(1)));
        TfrmMain* moving = nullptr;
        QString moveTo;
        const auto services = [this, &moving, &moveTo](TPrompter& p) {
            TMainServices s = Services(p);
            s.RunPreferences = [&moving, &moveTo, &p](TLocalizer* localizer) {
                TfrmPreferences dialog(moving, localizer, p);
                dialog.show();
                dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(moveTo);
                dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            };
            return s;
        };
        std::unique_ptr<TWindow> a = Open(services);
        std::unique_ptr<TWindow> b = Open(services);
        const auto moveIn = [&](TWindow& w, const QString& folder) {
            moveTo = QFileInfo(FBase + QStringLiteral("../") + folder).absoluteFilePath() + QLatin1Char('/');
            if (merge)
                WriteAll(moveTo + QStringLiteral("ProfileList.ini"), "[Profiles]\r\n");
            moving = w.Window.get();
            ASSERT_TRUE(w.Window->ExecuteAction(107)) << qPrintable(w.Told());
            ASSERT_EQ(WithSeparator(Globals().BaseFolder), moveTo) << qPrintable(w.Told());
        };
        ASSERT_NO_FATAL_FAILURE(moveIn(*a, QStringLiteral("here0")));
        ASSERT_NO_FATAL_FAILURE(moveIn(*b, QStringLiteral("here1")));
        const QString file = moveTo + QStringLiteral("Weir 3/Weir 3.ini");
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(a->Window->LoggerProfile->ProfileFilePath(), file);

        b->Prompter.Clear();
        b->Edit = [](TLoggerProfile& p, bool) -> std::optional<bool> {
            p.Name = QStringLiteral("Weir 9");
            return false;
        };
        (void)b->Window->ExecuteAction(105);
        EXPECT_TRUE(b->Told().contains(QStringLiteral("is open in"))) << qPrintable(b->Told());
        EXPECT_TRUE(QFileInfo::exists(file)) << "not renamed under A";
        EXPECT_EQ(b->Window->LoggerProfile->Name, QStringLiteral("Weir 3"));

        a->Prompter.Clear();
        a->Edit = SetRetries(7);
        EXPECT_TRUE(a->Window->ExecuteAction(105)) << qPrintable(a->Told());
        EXPECT_EQ(Stored(file, "Connection", "Retries"), QStringLiteral("7")) << qPrintable(a->Told());
    }
}

// Window B shows the data folder, no profile open, when another process
// moves the data folder whole (its Preferences: the move, then the setting
// it stores). B's next commands follow the setting: the profile opens from
// the new place, an edit, the connection's filing and an unload from the
// logger are stored there, B's chooser lists the profile there, and
// nothing is made at the old place.
// Windows A and B have "Weir 3" open, filed by its name; each in turn moves
// the data folder whole in its Preferences (B first), the other window
// following at once; then B stores Max Retries (the property's shrunk
// case): the file where the data is now holds them, and B goes on with it.
TEST_F(SecondWindowSavesTest, AnEditAfterEachWindowMovedTheDataFolderIsStoredWhereTheDataWent)
{
    const QString root = FBase;
    FBase = root + QStringLiteral("Base/");
    QDir().mkpath(FBase + QStringLiteral("Temp"));
    Globals().BaseFolder = FBase;
    Globals().TempFolder = FBase + QStringLiteral("Temp/");
    WriteRegString(QStringLiteral("BaseFolder"), FBase);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(1)));
    TfrmMain* moving = nullptr;
    QString moveTo;
    const auto services = [&](TPrompter& p) {
        TMainServices s = Services(p);
        s.RunPreferences = [&moving, &moveTo, &p](TLocalizer* localizer) {
            TfrmPreferences dialog(moving, localizer, p);
            dialog.show();
            dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(moveTo);
            dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        };
        return s;
    };
    std::unique_ptr<TWindow> a = Open(services);
    std::unique_ptr<TWindow> b = Open(services);
    int moves = 0;
    for (TWindow* w : {b.get(), a.get()}) {
        moveTo = root + QStringLiteral("here%1/").arg(++moves);
        moving = w->Window.get();
        ASSERT_TRUE(w->Window->ExecuteAction(107)) << qPrintable(w->Told());
        ASSERT_EQ(WithSeparator(Globals().BaseFolder), moveTo) << qPrintable(w->Told());
    }
    const QString file = moveTo + QStringLiteral("Weir 3/Weir 3.ini");
    ASSERT_TRUE(QFileInfo::exists(file));
    b->Prompter.Clear();
    b->Edit = SetRetries(2);
    ASSERT_TRUE(b->Window->ExecuteAction(105));
    EXPECT_EQ(Stored(file, "Connection", "Retries"), QStringLiteral("2")) << qPrintable(b->Told());
    EXPECT_EQ(b->Window->LoggerProfile->ProfileFilePath(), file);
    EXPECT_EQ(a->Window->LoggerProfile->ProfileFilePath(), file);
    for (const int i : {1, 2})
        EXPECT_FALSE(QFileInfo::exists(root + (i == 1 ? QStringLiteral("Base") : QStringLiteral("here1"))))
            << "a folder the data left is made anew";
}

TEST_F(SecondWindowSavesTest, AWindowFollowsTheDataFolderAnotherProcessMovedWhole)
{
    FBase += QStringLiteral("move/Base/");
    const QString target = QDir::cleanPath(FBase + QStringLiteral("../Other")) + QLatin1Char('/');
    QDir().mkpath(FBase + QStringLiteral("Temp"));
    Globals().BaseFolder = FBase;
    Globals().LogsFolder = FBase + QStringLiteral("Logs/");
    Globals().TempFolder = FBase + QStringLiteral("Temp/");
    WriteRegString(QStringLiteral("BaseFolder"), FBase);
    TSimRig rig(FClock, 13, 1);
    for (quint32 i = 0; i < 6; ++i) {
        TLoggedRecord record;
        record.DataId = 1;
        record.Seconds = 820540800 + i * 600; // from 2026-01-01 00:00, in the logger's seconds
        record.Value = static_cast<float>(i);
        rig.Device.Records.push_back(record);
    }
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    TWindow b;
    {
        TMainServices s = Services(b.Prompter);
        s.EditConnection = [&b](TLoggerProfile& profile, bool editMode) -> std::optional<bool> {
            return b.Edit ? b.Edit(profile, editMode) : std::nullopt;
        };
        b.Window = std::make_unique<TfrmMain>(std::move(s));
    }

    const QString from = FBase;
    int movedExit = -1;
    RunBesideAnotherProcess(
        [from, target] {
            if (MoveDataStorage(from, target, {}).Result != TDataMoveResult::Moved)
                return false;
            WriteRegString(QStringLiteral("BaseFolder"), target);
            return true;
        },
        [] {}, movedExit);
    ASSERT_EQ(movedExit, 0) << "the other process did not move the data folder";
    ASSERT_FALSE(QFileInfo::exists(from));

    ASSERT_TRUE(b.Window->ExecuteAction(102));
    ASSERT_TRUE(b.Window->ProfileOpen) << qPrintable(b.Told());
    EXPECT_EQ(QDir::cleanPath(b.Window->LoggerProfile->ProfileFilePath()), target + QStringLiteral("Weir 3/Weir 3.ini"));
    b.Edit = SetRetries(7);
    ASSERT_TRUE(b.Window->ExecuteAction(105)) << qPrintable(b.Told());
    EXPECT_EQ(Stored(target + QStringLiteral("Weir 3/Weir 3.ini"), "Connection", "Retries"), QStringLiteral("7"))
        << qPrintable(b.Told());
    ASSERT_TRUE(b.Window->ExecuteAction(111)) << qPrintable(b.Told());
    ASSERT_TRUE(b.Window->LoggerComms && b.Window->LoggerComms->Connected()) << qPrintable(b.Told());
    ASSERT_TRUE(b.Window->ExecuteAction(131)) << qPrintable(b.Told());
    EXPECT_EQ(b.Window->LoggerProfile->SOD, 6) << qPrintable(b.Told());
    ASSERT_TRUE(b.Window->ExecuteAction(112));

    const QString file = target + QStringLiteral("SIM0001/SIM0001.ini");
    EXPECT_EQ(QDir::cleanPath(b.Window->LoggerProfile->ProfileFilePath()), file);
    EXPECT_EQ(Stored(file, "Connection", "Retries"), QStringLiteral("7"));
    EXPECT_FALSE(QDir(target + QStringLiteral("SIM0001/Data")).isEmpty()) << "the unload stored nothing there";
    ASSERT_TRUE(b.Window->ExecuteAction(102));
    const std::vector<TProfileRow> rows = ProfileChooserRows(TProfileCatalogue(b.Window->Session().BaseFolder()));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().Key, QStringLiteral("SIM0001"));
    EXPECT_EQ(rows.front().Name, QStringLiteral("Weir 3"));
    EXPECT_FALSE(QFileInfo::exists(from)) << "the old data folder was made again";
}

// A station whose settings are its own (another computer) works in the data
// folder; another station moves that folder whole, and this station's
// settings still name the old place. Its next command (opening a profile,
// a Quick Connect under a new name, an edit of the profile it has open with
// its marks kept elsewhere) is refused naming the folder: the old place is
// not made anew, and what the move put in place is as the move left it.
TEST_F(SecondWindowSavesTest, AStationWhoseDataFolderAnotherMovedRefusesNamingItAndMakesNothing)
{
    struct TCase {
        const char* Name;
        bool OpenBefore; // "Weir 3" open in the station before the move
        int Tag;
        TEdit Edit;
    };
    TSimRig rig(FClock, 13, 1);
    const int port = rig.Start(TSimTransport::TcpClient).Port;
    const TCase cases[] = {
        {"opening a profile", false, 102, {}},
        {"a quick connect under a new name", false, 113,
         [&port](TLoggerProfile& profile, bool) -> std::optional<bool> {
             profile.Name = QStringLiteral("Weir 9");
             profile.Connection = Tcp(port);
             return false;
         }},
        {"an edit of the profile open", true, 105, SetRetries(7)},
    };
    const QString top = FBase;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString from = top + QLatin1String(c.Name) + QStringLiteral("/Base/");
        const QString target = QDir::cleanPath(from + QStringLiteral("../Other")) + QLatin1Char('/');
        FBase = from;
        Globals().BaseFolder = from;
        Globals().LogsFolder = from + QStringLiteral("Logs/");
        // Where this station marks what it has open: its own folder, which
        // the other station does not read.
        Globals().TempFolder = top + QLatin1String(c.Name) + QStringLiteral("/Marks/");
        QDir().mkpath(Globals().TempFolder);
        WriteRegString(QStringLiteral("BaseFolder"), from);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(1)));
        TWindow b;
        {
            TMainServices s = Services(b.Prompter);
            s.EditConnection = [&b](TLoggerProfile& profile, bool editMode) -> std::optional<bool> {
                return b.Edit ? b.Edit(profile, editMode) : std::nullopt;
            };
            s.ChooseProfile = [] { return std::make_pair(QStringLiteral("Weir 3"), QString()); };
            b.Window = std::make_unique<TfrmMain>(std::move(s));
        }
        if (c.OpenBefore) {
            ASSERT_TRUE(b.Window->ExecuteAction(102));
            ASSERT_TRUE(b.Window->ProfileOpen) << qPrintable(b.Told());
        }
        int movedExit = -1;
        RunBesideAnotherProcess(
            [from, target] { return MoveDataStorage(from, target, {}).Result == TDataMoveResult::Moved; }, [] {},
            movedExit);
        ASSERT_EQ(movedExit, 0) << "the other station did not move the data folder";
        ASSERT_FALSE(QFileInfo::exists(from));
        const std::map<QString, QByteArray> moved = ContentOf(target);

        b.Edit = c.Edit;
        b.Prompter.Clear();
        (void)b.Window->ExecuteAction(c.Tag);
        EXPECT_FALSE(QFileInfo::exists(from)) << "the old data folder was made anew: " << qPrintable(b.Told());
        EXPECT_TRUE(b.Told().contains(QDir::toNativeSeparators(from))) << qPrintable(b.Told());
        EXPECT_TRUE(ContentOf(target) == moved) << qPrintable(b.Told());
        b.Window.reset();
    }
}

// File > Edit renames the open profile while another process is part-way
// through a save into its folder, past the wait's bound: the folder keeps
// its name and its files, the window keeps the name, and the message says
// why.
TEST_F(SecondWindowSavesTest, ARenameBesideASaveIntoTheFolderChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(1)));
    std::unique_ptr<TWindow> w = Open();
    w->Edit = [](TLoggerProfile& profile, bool) -> std::optional<bool> {
        profile.Name = QStringLiteral("Weir 4");
        return false;
    };
    const QString held = FBase + QStringLiteral("Weir 3");
    const QByteArray before = ReadAll(held + QStringLiteral("/Weir 3.ini"));
    ASSERT_FALSE(before.isEmpty());
    const TWaitScope bound(std::chrono::milliseconds(300));
    THeldElsewhere saving([held] {
        static std::unique_ptr<TProfileWriteLock> lock;
        lock = std::make_unique<TProfileWriteLock>(held);
        return lock->Held();
    });
    ASSERT_TRUE(saving.Taken);
    w->Prompter.Clear();
    (void)w->Window->ExecuteAction(105);
    saving.Release();
    const QString told = w->Told();
    EXPECT_TRUE(told.contains(QStringLiteral("did not end within"))) << qPrintable(told);
    EXPECT_EQ(ReadAll(held + QStringLiteral("/Weir 3.ini")), before) << qPrintable(told);
    EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Weir 4"))) << qPrintable(told);
    EXPECT_EQ(w->Window->LoggerProfile->Name, QStringLiteral("Weir 3"));
}

class UnattendedRunBesideAWriterTest : public ShellFolderTest {};

namespace {

// Every file below folder, by its path there.
QStringList FilesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

// Another process holds the profile folder throughout a scheduled run that
// connects: the run could not store the profile, its log says nothing was
// written there, and nothing is: no configuration or information file of
// the logger appears in the folder afterwards.
TEST_F(UnattendedRunBesideAWriterTest, ARunThatCouldNotStoreTheProfileWritesNothingIntoItsFolder)
{
    const TWaitScope wait(std::chrono::milliseconds(1000));
    QDir().mkpath(FBase + QStringLiteral("Logs"));
    Globals().AutoConnect = true;
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TLoggerProfile profile(FBase);
    profile.Name = QStringLiteral("Weir 3");
    profile.SerialNo = QStringLiteral("SIM0001");
    profile.Connection = Tcp(link.Port);
    const QString folder = FBase + QStringLiteral("SIM0001");
    QDir().mkpath(folder);
    ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
    const QStringList before = FilesIn(folder);
    const QByteArray file = ReadAll(profile.ProfileFilePath());
    THeldElsewhere holder([&] {
        static std::unique_ptr<TProfileWriteLock> lock;
        lock = std::make_unique<TProfileWriteLock>(folder);
        return lock->Held();
    });
    ASSERT_TRUE(holder.Taken);

    TProfileSession session;
    session.Clock = &FClock;
    session.Zone = QTimeZone::utc();
    int code = 0;
    {
        TUnattendedRun run(session, QStringLiteral("Weir 3"));
        code = run.Open() ? run.Run() : run.ExitCode();
    }
    holder.Release();
    const QString log = QString::fromLatin1(ReadAll(FBase + QStringLiteral("SIM0001.log")))
                        + QString::fromLatin1(ReadAll(FBase + QStringLiteral("Logs/CommandLine.log")));
    EXPECT_EQ(code, 1) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("nothing was written there"))) << qPrintable(log);
    EXPECT_EQ(FilesIn(folder), before) << qPrintable(log);
    EXPECT_EQ(ReadAll(profile.ProfileFilePath()), file) << qPrintable(log);
}

// A connection made without a profile name works in a working profile
// folder of the shared data folder; while it runs, the folder is marked
// open, so that a first start on another computer sharing the data folder
// (whose instances this one cannot see) leaves it alone.
TEST_F(SecondWindowSavesTest, AWorkingProfileInUseIsMarkedOpenAndNotCleanedAway)
{
    Globals().TempFolder = FBase + QStringLiteral("Temp/");
    TScriptedPrompter answers;
    THookedPrompter prompter(answers);
    TMainServices services = Services(prompter);
    int shownDialogs = 0;
    services.EditConnection = [&shownDialogs](TLoggerProfile& profile, bool) -> std::optional<bool> {
        // The dialog comes back after a link that could not be opened: Cancel then.
        if (++shownDialogs > 1)
            return std::nullopt;
        profile.Name.clear();
        profile.Connection = Tcp(1); // nothing answers there
        return false;
    };
    TfrmMain window(std::move(services));
    bool checked = false;
    QString working;
    prompter.OnMessage = [&](const QString&) {
        if (checked || !window.LoggerProfile)
            return;
        checked = true;
        working = window.LoggerProfile->Name;
        // The connection has failed and is being told: its working folder
        // is still there, in use.
        EXPECT_TRUE(QFileInfo(FBase + working).isDir()) << qPrintable(working);
        EXPECT_EQ(CleanTempProfiles(FBase, Globals().TempFolder), 0);
        EXPECT_TRUE(QFileInfo(FBase + working).isDir()) << "cleaned away while in use";
    };
    (void)window.ExecuteAction(113);
    EXPECT_TRUE(checked) << qPrintable(answers.Messages().join(QLatin1Char('|')));
    EXPECT_FALSE(working.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(FBase + working)) << "the failed connection removes its own folder";
}

class CatalogueBesideASaveTest : public ShellFolderTest {};

namespace {

// Every file below folder with what it holds (the folders' write locks,
// which hold nothing, left out).
std::map<QString, QByteArray> TreeOf(const QString& folder)
{
    std::map<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() != QLatin1String(TProfileWriteLock::kFileName))
            tree[QDir(folder).relativeFilePath(path)] = ReadAll(path);
    }
    return tree;
}

} // namespace

// Another process is part-way through a save of a profile (it holds the
// profile folder's write lock) while this one files the profile under its
// logger's number, renames it, files a working profile under its number,
// follows a number the logger was given, or deletes it: nothing changes
// until that save has ended, and the refusal says why; once it has ended,
// the change goes through.
TEST_F(CatalogueBesideASaveTest, AChangeOfTheListWaitsForASaveIntoTheProfilesFolder)
{
    const QByteArray named = "[Profiles]\r\nWeir 3=\r\n[Weir 3]\r\nSerialNo=\r\nConnection=TCP Client\r\n";
    const std::vector<std::pair<QString, QByteArray>> byName = {
        {QStringLiteral("ProfileList.ini"), named},
        {QStringLiteral("Weir 3/Weir 3.ini"), "[Logger]\r\nName=Weir 3\r\nSerialNo=\r\n"},
        {QStringLiteral("Weir 3/Data/202603_1.dat"), "w"}};
    struct TCase {
        const char* Name;
        std::vector<std::pair<QString, QByteArray>> Tree;
        const char* Held; // the profile folder the other process saves into
        // Runs the change; empty: it went through, else why not.
        std::function<QString(TProfileCatalogue& catalogue, const QString& base)> Run;
    };
    const auto outcome = [](TProfileCatalogue& catalogue, bool done) {
        return done ? QString() : QStringLiteral("refused: ") + catalogue.LastError();
    };
    const TCase cases[] = {
        {"a named profile filed under its logger's number", byName, "Weir 3",
         [&](TProfileCatalogue& catalogue, const QString& base) {
             TLoggerProfile open(base);
             open.Name = QStringLiteral("Weir 3");
             open.SerialNo = QStringLiteral("SIM0001");
             return outcome(catalogue, catalogue.FileUnderSerialNumber(open));
         }},
        {"a profile renamed", byName, "Weir 3",
         [](TProfileCatalogue& catalogue, const QString&) {
             const QString error = catalogue.RenameProfile(QStringLiteral("Weir 3"), QStringLiteral("Weir 4"));
             return error.isEmpty() ? error : QStringLiteral("refused: ") + error;
         }},
        {"a working profile filed under its logger's number",
         {{QStringLiteral("ProfileList.ini"), "[Profiles]\r\ntemp512=\r\n[temp512]\r\nConnection=RS232\r\n"},
          {QStringLiteral("temp512/temp512.ini"), "[Logger]\r\nName=temp512\r\nSerialNo=SIM0001\r\n"},
          {QStringLiteral("temp512/Data/202603_1.dat"), "w"}},
         "temp512",
         [&](TProfileCatalogue& catalogue, const QString&) {
             TLoggerProfile open;
             return outcome(catalogue, catalogue.SaveWorkingProfile(QStringLiteral("temp512"), open));
         }},
        {"a profile following the number its logger was given",
         {{QStringLiteral("ProfileList.ini"),
           "[Profiles]\r\nK9F-0007=\r\n[K9F-0007]\r\nName=Weir 3\r\nConnection=TCP Client\r\n"},
          {QStringLiteral("K9F-0007/K9F-0007.ini"), "[Logger]\r\nName=Weir 3\r\nSerialNo=K9F-0007\r\n"},
          {QStringLiteral("K9F-0007/Data/202603_1.dat"), "d"}},
         "K9F-0007",
         [&](TProfileCatalogue& catalogue, const QString& base) {
             TLoggerProfile open(base);
             open.Name = QStringLiteral("Weir 3");
             open.SerialNo = QStringLiteral("K9F-0042");
             return outcome(catalogue, catalogue.FollowSerialNumber(open, QStringLiteral("K9F-0007")));
         }},
        {"a profile deleted", byName, "Weir 3",
         [&](TProfileCatalogue& catalogue, const QString&) {
             return outcome(catalogue, catalogue.RemoveProfile(QStringLiteral("Weir 3")));
         }},
    };
    const TWaitScope bound(std::chrono::milliseconds(300));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString base = FBase + QLatin1String(c.Name) + QLatin1Char('/');
        for (const auto& [file, bytes] : c.Tree)
            ASSERT_TRUE(WriteAll(base + file, bytes));
        const QString held = base + QLatin1String(c.Held);
        THeldElsewhere saving([held] {
            static std::unique_ptr<TProfileWriteLock> lock;
            lock = std::make_unique<TProfileWriteLock>(held);
            return lock->Held();
        });
        ASSERT_TRUE(saving.Taken);
        const auto before = TreeOf(base);
        TProfileCatalogue catalogue(base);
        const QString refused = c.Run(catalogue, base);
        EXPECT_TRUE(refused.contains(QStringLiteral("did not end within"))) << qPrintable(refused);
        EXPECT_TRUE(TreeOf(base) == before) << "changed under another process's save";

        saving.Release();
        TProfileCatalogue after(base);
        const QString done = c.Run(after, base);
        EXPECT_TRUE(done.isEmpty()) << qPrintable(done);
        EXPECT_FALSE(TreeOf(base) == before);
    }
}

// "Weir 3", filed by its name, is to be filed under its logger's number
// SIM0001. While the filing waits for the profile list, which another
// process holds, a third process files a profile of its own, "River",
// under SIM0001. Once the filing holds the list the number is River's:
// it is refused naming River, and nothing of either profile changes.
TEST_F(CatalogueBesideASaveTest, FilingUnderANumberAnotherProfileTookMeanwhileIsRefused)
{
    const QString base = FBase;
    ASSERT_TRUE(WriteAll(base + QStringLiteral("ProfileList.ini"),
                         "[Profiles]\r\nWeir 3=\r\n[Weir 3]\r\nSerialNo=\r\nConnection=TCP Client\r\n"));
    ASSERT_TRUE(WriteAll(base + QStringLiteral("Weir 3/Weir 3.ini"), "[Logger]\r\nName=Weir 3\r\nSerialNo=SIM0001\r\n"));
    ASSERT_TRUE(WriteAll(base + QStringLiteral("Weir 3/Data/202603_1.dat"), "w"));
    THeldElsewhere list([base] {
        static std::unique_ptr<TProfileListLock> lock;
        lock = std::make_unique<TProfileListLock>(base);
        return lock->Held();
    });
    ASSERT_TRUE(list.Taken);
    int filedExit = -1;
    std::map<QString, QByteArray> filed;
    TProfileCatalogue catalogue(base);
    TLoggerProfile open(base);
    open.Name = QStringLiteral("Weir 3");
    open.SerialNo = QStringLiteral("SIM0001");
    bool done = true;
    {
        const TProfileWriteLock::TWaitWatcherScope watcher([&](const TProfileWriteLock::TWaitNotice& notice) {
            if (notice.First && filedExit == -1) {
                // River's run, filing under the list's hold as it is let go.
                RunBesideAnotherProcess(
                    [base] {
                        TIniFile ini(base + QStringLiteral("ProfileList.ini"));
                        ini.WriteString(QStringLiteral("Profiles"), QStringLiteral("SIM0001"), QString());
                        ini.WriteString(QStringLiteral("SIM0001"), QStringLiteral("Name"), QStringLiteral("River"));
                        return ini.LastError().isEmpty()
                               && WriteAll(base + QStringLiteral("SIM0001/SIM0001.ini"),
                                           "[Logger]\r\nName=River\r\nSerialNo=SIM0001\r\n");
                    },
                    [] {}, filedExit);
                filed = TreeOf(base);
                list.Release();
            }
            return true;
        });
        done = catalogue.FileUnderSerialNumber(open);
    }
    ASSERT_EQ(filedExit, 0) << "the filing never waited for the list, or River was not filed";
    const QString why = catalogue.LastError();
    EXPECT_FALSE(done);
    EXPECT_TRUE(why.contains(QStringLiteral("\"River\""))) << qPrintable(why);
    EXPECT_TRUE(TreeOf(base) == filed) << "a profile changed: " << qPrintable(why);
}

namespace {

// Files "River" under SIM0001 in base, as another process's run that
// connected that logger does (under the list's lock, folder and entry).
void RiverFiledElsewhere(const QString& base, int& exitCode)
{
    RunBesideAnotherProcess(
        [base] {
            const TProfileListLock list(base);
            TIniFile ini(base + QStringLiteral("ProfileList.ini"));
            ini.BeginUpdate();
            ini.WriteString(QStringLiteral("Profiles"), QStringLiteral("SIM0001"), QString());
            ini.WriteString(QStringLiteral("SIM0001"), QStringLiteral("Name"), QStringLiteral("River"));
            ini.WriteString(QStringLiteral("SIM0001"), QStringLiteral("Connection"), QStringLiteral("TCP Client"));
            return list.Held() && ini.EndUpdate()
                   && WriteAll(base + QStringLiteral("SIM0001/SIM0001.ini"),
                               "[Logger]\r\nName=River\r\nSerialNo=SIM0001\r\n\r\n[Connection]\r\nRetries=4\r\n");
        },
        [] {}, exitCode);
}

} // namespace

// "Weir 3", filed by its name and never connected, connects to logger
// SIM0001. Right after its save of what the logger told (which tells what
// another process stored into the file meanwhile), another process files a
// profile of its own, "River", under SIM0001, before this window files Weir
// 3 under that number. The filing is refused naming River; nothing of this
// window goes into River's file or folder, neither the connection's own
// stores nor a later Edit or Connect, and the window does not go on with
// the logger (no unload or Send can store into River's folder).
TEST_F(SecondWindowSavesTest, AfterTheFilingIsRefusedTheWindowSavesOnlyItsOwnProfile)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    std::unique_ptr<THookedPrompter> hooked;
    std::unique_ptr<TWindow> w = Open([&](TPrompter& p) {
        hooked = std::make_unique<THookedPrompter>(static_cast<TScriptedPrompter&>(p));
        return Services(*hooked);
    });
    const QString weir = FBase + QStringLiteral("Weir 3/Weir 3.ini");
    const QString riverFolder = FBase + QStringLiteral("SIM0001");
    w->Edit = SetRetries(7);
    ASSERT_TRUE(w->Window->ExecuteAction(105)) << qPrintable(w->Told());
    int storedExit = -1;
    RunBesideAnotherProcess(
        [weir] {
            const TProfileWriteLock lock(QFileInfo(weir).absolutePath());
            return lock.Held() && TIniFile(weir).WriteString(QStringLiteral("Connection"), QStringLiteral("Retries"),
                                                             QStringLiteral("9"));
        },
        [] {}, storedExit);
    ASSERT_EQ(storedExit, 0);

    int filedExit = -1;
    std::map<QString, QByteArray> riverBefore;
    hooked->OnMessage = [&](const QString& text) {
        if (filedExit == -1 && text.contains(QStringLiteral(" is now "))) {
            RiverFiledElsewhere(FBase, filedExit);
            riverBefore = TreeOf(riverFolder);
        }
    };
    w->Prompter.Clear();
    (void)w->Window->ExecuteAction(111);
    hooked->OnMessage = nullptr;
    ASSERT_EQ(filedExit, 0) << "River was not filed after the save: " << qPrintable(w->Told());
    EXPECT_TRUE(TreeOf(riverFolder) == riverBefore) << "the connection stored into River: " << qPrintable(w->Told());
    EXPECT_TRUE(w->Told().contains(QStringLiteral("\"River\""))) << qPrintable(w->Told());
    EXPECT_FALSE(w->Window->LoggerComms && w->Window->LoggerComms->Connected())
        << "the window goes on with a logger whose number is River's";
    EXPECT_EQ(w->Window->LoggerProfile->ProfileFilePath(), weir);

    w->Edit = SetRetries(8);
    w->Prompter.Clear();
    EXPECT_TRUE(w->Window->ExecuteAction(105)) << qPrintable(w->Told());
    EXPECT_EQ(Stored(weir, "Connection", "Retries"), QStringLiteral("8")) << qPrintable(w->Told());
    EXPECT_TRUE(TreeOf(riverFolder) == riverBefore) << "the Edit wrote into River: " << qPrintable(w->Told());

    w->Prompter.Clear();
    (void)w->Window->ExecuteAction(111);
    if (w->Window->LoggerComms && w->Window->LoggerComms->Connected())
        (void)w->Window->ExecuteAction(112);
    EXPECT_TRUE(TreeOf(riverFolder) == riverBefore) << "the Connect wrote into River: " << qPrintable(w->Told());
    EXPECT_EQ(Stored(weir, "Logger", "Name"), QStringLiteral("Weir 3"));
}

// What a refused filing left stored: "Weir 3", filed by its name, whose file
// names SIM0001, the number "River" is filed under. Opened in a window,
// Weir 3's Edit, its save of who the logger is and its Connect write only
// Weir 3's file; the Connect is refused naming River, and nothing of the
// logger (its unload, a Send) can reach River's folder.
TEST_F(SecondWindowSavesTest, AProfileFiledByNameBesideAnotherUnderItsNumberSavesOnlyItsOwnFile)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    const QString weir = FBase + QStringLiteral("Weir 3/Weir 3.ini");
    ASSERT_TRUE(TIniFile(weir).WriteString(QStringLiteral("Logger"), QStringLiteral("SerialNo"), QStringLiteral("SIM0001")));
    int filedExit = -1;
    RiverFiledElsewhere(FBase, filedExit);
    ASSERT_EQ(filedExit, 0);
    const QString riverFolder = FBase + QStringLiteral("SIM0001");
    const std::map<QString, QByteArray> riverBefore = TreeOf(riverFolder);
    std::unique_ptr<TWindow> w = Open();
    EXPECT_EQ(w->Window->LoggerProfile->ProfileFilePath(), weir);

    w->Edit = SetRetries(7);
    EXPECT_TRUE(w->Window->ExecuteAction(105)) << qPrintable(w->Told());
    EXPECT_EQ(Stored(weir, "Connection", "Retries"), QStringLiteral("7")) << qPrintable(w->Told());
    EXPECT_TRUE(TreeOf(riverFolder) == riverBefore) << "the Edit wrote into River: " << qPrintable(w->Told());

    w->Window->LoggerProfile->IMEI = QStringLiteral("351111");
    (void)w->Window->LoggerProfile->SaveIdentity();
    EXPECT_TRUE(TreeOf(riverFolder) == riverBefore) << "the identity save wrote into River";

    w->Prompter.Clear();
    (void)w->Window->ExecuteAction(111);
    const bool connected = w->Window->LoggerComms && w->Window->LoggerComms->Connected();
    if (connected)
        (void)w->Window->ExecuteAction(112);
    EXPECT_FALSE(connected) << "the window goes on with River's logger";
    EXPECT_TRUE(w->Told().contains(QStringLiteral("\"River\""))) << qPrintable(w->Told());
    EXPECT_TRUE(TreeOf(riverFolder) == riverBefore) << "the Connect wrote into River: " << qPrintable(w->Told());
    EXPECT_EQ(Stored(weir, "Logger", "Name"), QStringLiteral("Weir 3"));
}

class CleanWorkingProfilesTest : public ShellFolderTest {};

// A first start cleans the working profile folders of the shared data
// folder, but not one that another process (a station sharing the folder)
// has marked open while it runs, nor one marked on another computer; one
// whose marking program has ended, or that nobody marked, goes.
TEST_F(CleanWorkingProfilesTest, AWorkingFolderAnotherStationUsesStays)
{
    enum class TMark { RunningProcess, EndedProcess, OtherComputer, None };
    struct TCase {
        const char* Name;
        TMark Mark;
        bool Stays;
    };
    const TCase cases[] = {
        {"marked by a program that runs", TMark::RunningProcess, true},
        {"marked by a program that has ended", TMark::EndedProcess, false},
        {"marked on another computer", TMark::OtherComputer, true},
        {"not marked", TMark::None, false},
    };
    const QString temp = FBase + QStringLiteral("Temp/");
    const QString name = QStringLiteral("temp424242");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase + name).removeRecursively();
        QDir(temp).removeRecursively();
        QDir().mkpath(FBase + name + QStringLiteral("/Data"));
        QDir().mkpath(temp);
        WriteAll(FBase + name + QStringLiteral("/Data/202601_1.dat"), "samples");
        std::unique_ptr<THeldElsewhere> station;
        if (c.Mark == TMark::RunningProcess || c.Mark == TMark::EndedProcess) {
            station = std::make_unique<THeldElsewhere>([temp, name] {
                static std::unique_ptr<TProfileOpenMark> mark;
                mark = std::make_unique<TProfileOpenMark>(temp, QStringList{name});
                return QFileInfo::exists(TProfileOpenMark::LockFilePath(temp, name));
            });
            ASSERT_TRUE(station->Taken);
            if (c.Mark == TMark::EndedProcess) {
                station->Release();
                // Its mark stays behind, naming a process that has ended.
                ASSERT_TRUE(QFileInfo::exists(TProfileOpenMark::LockFilePath(temp, name)));
            }
        }
        if (c.Mark == TMark::OtherComputer)
            WriteAll(TProfileOpenMark::LockFilePath(temp, name), "4242\nvantelo3\nstation-2\n");
        const int removed = CleanTempProfiles(FBase, temp);
        EXPECT_EQ(QFileInfo(FBase + name).isDir(), c.Stays);
        EXPECT_EQ(removed, c.Stays ? 0 : 1);
    }
}

// Window B has "Weir 3" open, on its logger's link; while a command of B
// waits on the logger (its Connect, an unload), window A of the same
// program moves the data folder in its Preferences (whole, or merged into
// another data folder). B follows the
// move only once its command has returned: what the command stores goes
// where the profile's data is now (or the move leaves the profile where it
// is, naming B), the old data folder is never made anew, and nothing the
// command read is dropped on a reason the move made.
TEST_F(SecondWindowSavesTest, ACommandInAnotherWindowWhileTheDataFolderMovesStoresWhereTheDataWent)
{
    struct TCase {
        const char* Name;
        bool ConnectFirst;
        int Action;
        bool Merge; // into another data folder, not an empty one
    };
    const TCase cases[] = {
        {"Connect", false, 111, false},
        {"Unload", true, 131, false},
        {"UnloadWhileMerged", true, 131, true},
    };
    const QString root = FBase;
    int row = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FBase = root + QStringLiteral("row%1/Base/").arg(++row);
        const QString target = QDir::cleanPath(FBase + QStringLiteral("../Other")) + QLatin1Char('/');
        QDir().mkpath(FBase + QStringLiteral("Temp"));
        if (c.Merge)
            WriteAll(target + QStringLiteral("ProfileList.ini"), "[Profiles]\r\n");
        Globals().BaseFolder = FBase;
        Globals().TempFolder = FBase + QStringLiteral("Temp/");
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        TSimRig rig(FClock, 13, 1);
        HoldSamples(rig.Device, 30);
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        std::unique_ptr<TWindow> b = Open();
        if (c.ConnectFirst) {
            ASSERT_TRUE(b->Window->ExecuteAction(111)) << qPrintable(b->Told());
            ASSERT_TRUE(Linked(*b->Window)) << qPrintable(b->Told());
        }

        TScriptedPrompter aSaid;
        TfrmMain* aWindow = nullptr;
        TMainServices services = Services(aSaid);
        services.RunPreferences = [&aWindow, &aSaid, target](TLocalizer* localizer) {
            TfrmPreferences dialog(aWindow, localizer, aSaid);
            dialog.show();
            dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(target);
            dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        };
        auto a = std::make_unique<TfrmMain>(std::move(services));
        aWindow = a.get();

        // A's Preferences run once B's command holds its logger and waits on it.
        bool movedDuringTheCommand = false;
        std::function<void()> moveOnceTheCommandWaits;
        moveOnceTheCommandWaits = [&] {
            if (!b->Window->LoggerComms || !b->Window->LoggerComms->CommandActive()) {
                QTimer::singleShot(0, aWindow, moveOnceTheCommandWaits);
                return;
            }
            movedDuringTheCommand = aWindow->ExecuteAction(107);
        };
        QTimer::singleShot(0, aWindow, moveOnceTheCommandWaits);
        b->Prompter.Clear();
        (void)b->Window->ExecuteAction(c.Action);
        ASSERT_TRUE(movedDuringTheCommand) << qPrintable(aSaid.Messages().join(QLatin1Char('|')));
        const QString told = aSaid.Messages().join(QLatin1Char('|')) + QLatin1Char('|') + b->Told();

        if (WithSeparator(Globals().BaseFolder) == target) {
            if (!c.Merge)
                EXPECT_FALSE(QFileInfo::exists(FBase)) << "the data folder the data left is made anew: " << qPrintable(told);
            EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("SIM0001")))
                << "the profile's folder is made anew where the data left: " << qPrintable(told);
            const QString file = target + QStringLiteral("SIM0001/SIM0001.ini");
            EXPECT_EQ(Stored(file, "Logger", "SerialNo"), QStringLiteral("SIM0001")) << qPrintable(told);
            if (c.Action == 131) {
                EXPECT_FALSE(QDir(target + QStringLiteral("SIM0001/Data")).entryList(QDir::Files).isEmpty())
                    << "the unloaded samples are not where the profile is now: " << qPrintable(told);
                EXPECT_EQ(Stored(file, "Logger", "SOD"), QStringLiteral("30")) << qPrintable(told);
            }
        } else {
            EXPECT_TRUE(told.contains(QStringLiteral("is open in"))) << qPrintable(told);
            EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("SIM0001")));
        }
        b.reset();
        a.reset();
    }
}

// A connection made without a name in window B has stored who its logger
// is (SIM0001) and reads the logger's configuration, when another run files
// its own profile "River" under SIM0001 (that logger's, 7 retries). B's
// connection then goes on in River as River is stored, or stops, naming
// River: it never writes its own working copy (its retries, the number as
// a name) over River's file or list entry.
TEST_F(SecondWindowSavesTest, AConnectionWithoutANameWhoseLoggerAnotherFiledMeanwhileKeepsThatProfile)
{
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    TScriptedPrompter said;
    TMainServices services = Services(said);
    services.EditConnection = [&link](TLoggerProfile& profile, bool editMode) -> std::optional<bool> {
        if (editMode) {
            profile.Description = QStringLiteral("B's edit");
            return false;
        }
        profile.Name.clear();
        profile.Connection = Tcp(link.Port);
        return false;
    };
    auto b = std::make_unique<TfrmMain>(std::move(services));
    const QString river = FBase + QStringLiteral("SIM0001/SIM0001.ini");
    // The working profile's file names the logger once B's save of who it
    // is has been made; River is filed while B then waits on the logger.
    const auto workingFileNamesTheLogger = [this] {
        for (const QString& folder : QDir(FBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (IsWorkingProfileName(folder)
                && Stored(FBase + folder + QLatin1Char('/') + folder + QStringLiteral(".ini"), "Logger", "SerialNo")
                       == QLatin1String("SIM0001"))
                return true;
        return false;
    };
    bool filed = false;
    std::function<void()> fileRiverOnceKnown;
    fileRiverOnceKnown = [&] {
        if (filed)
            return;
        if (!b->LoggerComms || !b->LoggerComms->CommandActive() || !workingFileNamesTheLogger()) {
            QTimer::singleShot(0, b.get(), fileRiverOnceKnown);
            return;
        }
        filed = true;
        QDir().mkpath(FBase + QStringLiteral("SIM0001"));
        TLoggerProfile other(FBase);
        other.Name = QStringLiteral("River");
        other.SerialNo = QStringLiteral("SIM0001");
        other.Connection = Tcp(1);
        other.Connection.Retries = 7;
        EXPECT_TRUE(other.SaveProfile()) << qPrintable(other.LastError());
    };
    QTimer::singleShot(0, b.get(), fileRiverOnceKnown);
    (void)b->ExecuteAction(113);
    const QString told = said.Messages().join(QLatin1Char('|'));
    ASSERT_TRUE(filed) << "River was not filed during the connection: " << qPrintable(told);
    // B goes on under what the file it works in holds, and its next edit
    // of that profile stores only what it changed.
    if (b->LoggerProfile && b->LoggerProfile->ProfileKey() == QLatin1String("SIM0001")) {
        EXPECT_EQ(b->LoggerProfile->Name, QStringLiteral("River")) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("\"River\""))) << "not told which profile it went on in: " << qPrintable(told);
        if (b->LoggerComms && b->LoggerComms->Connected())
            (void)b->ExecuteAction(112);
        said.Clear();
        (void)b->ExecuteAction(105);
        EXPECT_EQ(Stored(river, "Logger", "Description"), QStringLiteral("B's edit"))
            << qPrintable(said.Messages().join(QLatin1Char('|')));
    }
    b.reset();
    EXPECT_EQ(Stored(river, "Logger", "Name"), QStringLiteral("River")) << qPrintable(told);
    EXPECT_EQ(Stored(river, "Connection", "Retries"), QStringLiteral("7")) << qPrintable(told);
    EXPECT_EQ(Stored(FBase + QStringLiteral("ProfileList.ini"), "SIM0001", "Name"), QStringLiteral("River"))
        << qPrintable(told);
}

// Quick Connect makes a new profile "Weir 9" in window B; the name is free
// when the dialog closes, but while B's save waits for the profile list,
// another process stores a profile of its own by that very name (with a
// description and 7 retries): filed under the name, or under its logger's
// serial number (listed by that number with the name "Weir 9"). Once B
// holds the list the name is taken: B stores nothing over the other
// profile and says so, and leaves nothing of its own behind under the
// refused name either.
TEST_F(SecondWindowSavesTest, ANewProfileWhoseNameAnotherTookWhileItsSaveWaitedLeavesThatProfile)
{
    struct TCase {
        const char* Name;
        const char* Key;      // the other's folder and its key in the list
        const char* SerialNo; // the other's logger; empty: none filed
    };
    const TCase cases[] = {
        {"filed under the name", "Weir 9", ""},
        {"filed under its logger's number", "SIM0002", "SIM0002"},
    };
    const QString root = FBase;
    int run = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        UseDataFolderOfCase(root, ++run);
        TSimRig rig(FClock, 13, 1);
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        const QString base = FBase;
        const QString key = QLatin1String(c.Key);
        const QString serialNo = QLatin1String(c.SerialNo);
        const QString file = FBase + key + QLatin1Char('/') + key + QStringLiteral(".ini");
        TDoneWhileTheListWaits other(FBase, [base, key, serialNo] {
            QDir().mkpath(base + key);
            TIniFile profile(base + key + QLatin1Char('/') + key + QStringLiteral(".ini"));
            profile.BeginUpdate();
            profile.WriteString(QStringLiteral("Logger"), QStringLiteral("Name"), QStringLiteral("Weir 9"));
            if (!serialNo.isEmpty())
                profile.WriteString(QStringLiteral("Logger"), QStringLiteral("SerialNo"), serialNo);
            profile.WriteString(QStringLiteral("Logger"), QStringLiteral("Description"), QStringLiteral("the other's"));
            profile.WriteString(QStringLiteral("Connection"), QStringLiteral("Retries"), QStringLiteral("7"));
            (void)profile.EndUpdate();
            TIniFile list(base + QStringLiteral("ProfileList.ini"));
            list.BeginUpdate();
            list.WriteString(QStringLiteral("Profiles"), key, QString());
            if (!serialNo.isEmpty())
                list.WriteString(key, QStringLiteral("Name"), QStringLiteral("Weir 9"));
            list.WriteString(key, QStringLiteral("SerialNo"), serialNo);
            (void)list.EndUpdate();
            return std::shared_ptr<void>();
        });
        ASSERT_TRUE(other.Taken);
        TScriptedPrompter said;
        TMainServices services = Services(said);
        services.EditConnection = [&link](TLoggerProfile& profile, bool) -> std::optional<bool> {
            profile.Name = QStringLiteral("Weir 9");
            profile.Connection = Tcp(link.Port);
            return false;
        };
        TfrmMain b(std::move(services));
        int waits = 0;
        {
            const TProfileWriteLock::TWaitWatcherScope watcher([&](const TProfileWriteLock::TWaitNotice& notice) {
                if (notice.First && !other.Done()) {
                    ++waits;
                    other.DoAndLetGo();
                }
                return true;
            });
            (void)b.ExecuteAction(113);
        }
        const QString told = said.Messages().join(QLatin1Char('|'));
        ASSERT_GE(waits, 1) << "B's save did not wait for the list: " << qPrintable(told);
        EXPECT_EQ(Stored(file, "Logger", "Description"), QStringLiteral("the other's")) << qPrintable(told);
        EXPECT_EQ(Stored(file, "Connection", "Retries"), QStringLiteral("7")) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("named \"Weir 9\" already exists"))) << qPrintable(told);
        EXPECT_FALSE(b.LoggerProfile && b.LoggerProfile->Name == QLatin1String("Weir 9"))
            << "the window goes on in the other's profile: " << qPrintable(told);
        // Nothing was stored: where the other's profile is filed under its
        // number, no folder of the refused name stays beside it (the list
        // and the chooser know no profile of it).
        if (!serialNo.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Weir 9")))
                << "left: " << qPrintable(QDir(FBase + QStringLiteral("Weir 9")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(','))) << "; told: " << qPrintable(told);
    }
}

// The refused save removes only the folder it made, and only while that
// holds nothing but what it made: a folder of the name that was there
// before the save, or one another process put a file into meanwhile, stays
// with everything in it.
TEST_F(SecondWindowSavesTest, ANewProfileRefusedForATakenNameLeavesAFolderItDidNotMakeOrThatHoldsAnothersFile)
{
    struct TCase {
        const char* Name;
        bool MadeBefore; // the "Weir 9" folder is there before the save
        bool FileMeanwhile; // another puts a file into it while the save waits
    };
    const TCase cases[] = {
        {"a folder that was there before the save", true, false},
        {"a file another put into it while the save waited", false, true},
    };
    const QString root = FBase;
    int run = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        UseDataFolderOfCase(root, ++run);
        TSimRig rig(FClock, 13, 1);
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        const QString folder = FBase + QStringLiteral("Weir 9");
        if (c.MadeBefore)
            ASSERT_TRUE(QDir().mkpath(folder));
        const QString base = FBase;
        const bool fileMeanwhile = c.FileMeanwhile;
        TDoneWhileTheListWaits other(FBase, [base, fileMeanwhile] {
            QDir().mkpath(base + QStringLiteral("SIM0002"));
            TIniFile profile(base + QStringLiteral("SIM0002/SIM0002.ini"));
            profile.BeginUpdate();
            profile.WriteString(QStringLiteral("Logger"), QStringLiteral("Name"), QStringLiteral("Weir 9"));
            profile.WriteString(QStringLiteral("Logger"), QStringLiteral("SerialNo"), QStringLiteral("SIM0002"));
            (void)profile.EndUpdate();
            TIniFile list(base + QStringLiteral("ProfileList.ini"));
            list.BeginUpdate();
            list.WriteString(QStringLiteral("Profiles"), QStringLiteral("SIM0002"), QString());
            list.WriteString(QStringLiteral("SIM0002"), QStringLiteral("Name"), QStringLiteral("Weir 9"));
            list.WriteString(QStringLiteral("SIM0002"), QStringLiteral("SerialNo"), QStringLiteral("SIM0002"));
            (void)list.EndUpdate();
            if (fileMeanwhile) {
                QFile note(base + QStringLiteral("Weir 9/Data/theirs.txt"));
                if (note.open(QIODevice::WriteOnly))
                    note.write("kept");
            }
            return std::shared_ptr<void>();
        });
        ASSERT_TRUE(other.Taken);
        TScriptedPrompter said;
        TMainServices services = Services(said);
        services.EditConnection = [&link](TLoggerProfile& profile, bool) -> std::optional<bool> {
            profile.Name = QStringLiteral("Weir 9");
            profile.Connection = Tcp(link.Port);
            return false;
        };
        TfrmMain b(std::move(services));
        {
            const TProfileWriteLock::TWaitWatcherScope watcher([&](const TProfileWriteLock::TWaitNotice& notice) {
                if (notice.First && !other.Done())
                    other.DoAndLetGo();
                return true;
            });
            (void)b.ExecuteAction(113);
        }
        const QString told = said.Messages().join(QLatin1Char('|'));
        // A folder of the name there before is refused at once (the save
        // never begins); a file put in meanwhile is met after the wait.
        if (c.FileMeanwhile)
            ASSERT_TRUE(other.Done()) << qPrintable(told);
        ASSERT_TRUE(told.contains(QStringLiteral("named \"Weir 9\" already exists"))) << qPrintable(told);
        EXPECT_TRUE(QFileInfo(folder).isDir()) << qPrintable(told);
        if (c.FileMeanwhile)
            EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Data/theirs.txt")));
    }
}

} // namespace second_window_saves_test
