#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "ActionTable.h"
#include "ExportFolderReading.h"
#include "Globals.h"
#include "HeldElsewhere.h"
#include "HookedPrompter.h"
#include "Registry.h"
#include "ShellWindowTest.h"
#include "TLoggerProfile.h"
#include "TMainStatusBar.h"
#include "TProfileCatalogue.h"
#include "TProfileSession.h"
#include "TProfileWriteLock.h"
#include "TestSupport.h"
#include "TfrmMain.h"
#include "TfrmPreferences.h"

// A wait for a lock another process holds keeps the window alive (it
// paints, and Abort ends the wait): the save of Edit and of Quick Connect
// into the profile folder, a rename's turn on the profile list, the
// data-folder move and the automatic export's turn on the profile folder.
// During each, every action of the window's action table, every item of
// its menus (the recent profiles among them) and its close box are pressed
// while a second process holds the lock: only Abort acts, nothing crashes,
// and once the lock is let go mid-wait the work ends with nothing lost (the
// edit is in the profile file, the data moved, the samples exported).
namespace every_press_while_a_wait_holds_the_window_test {

namespace {

// Restores the wait bound a test set.
struct TWaitScope {
    explicit TWaitScope(std::chrono::milliseconds wait) { TProfileWriteLock::SetWait(wait); }
    ~TWaitScope() { TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait); }
};

// What the presses during a wait came to.
struct TPresses {
    int Count = 0;
    std::set<int> Enabled; // tags at hand during the wait (Abort aside)
    QStringList Acted;     // presses that changed the window or ended the wait
    bool SessionWaiting = false;
};

enum class TEnd { Released, Aborted };

class EveryPressWhileAWaitHoldsTheWindowTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        FRoot = FBase;
    }

    // A fresh base folder for one case.
    void FreshBase(const QString& name)
    {
        FWindow.reset();
        FBase = FRoot + name + QLatin1Char('/');
        QDir().mkpath(FBase);
        Globals().BaseFolder = FBase;
        Globals().LogsFolder = FBase + QStringLiteral("Logs/");
        Globals().TempFolder = FBase + QStringLiteral("Temp/");
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        QDir().mkpath(Globals().TempFolder);
        FExports = FBase + QStringLiteral("Exports/");
        QDir().mkpath(FExports);
        WriteRegString(QStringLiteral("ExportFolder"), FExports);
        WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
        WriteRegInt(QStringLiteral("ExportFileName"), 0);
    }

    // What a press may not change while the wait runs.
    [[nodiscard]] auto Snapshot() const
    {
        return std::make_tuple(static_cast<const void*>(FWindow->LoggerProfile.get()),
                               static_cast<const void*>(FWindow->ContentFrame), FWindow->ProfileOpen, Connected(),
                               FWindow->isVisible(), Globals().BaseFolder, Globals().AbortOperation);
    }

    [[nodiscard]] bool WaitShown() const
    {
        return FWindow->Status()->Message().contains(QStringLiteral("Waiting for another save into"));
    }

    // Every action of the program's action table (Abort aside), every item
    // of the window's menus and the close box, pressed once each while the
    // wait runs.
    TPresses PressEverything(const std::function<void(TPresses&)>& more = {})
    {
        TPresses presses;
        presses.SessionWaiting = FWindow->Session().State() == TSessionState::Waiting;
        FWindow->UpdateAllActions();
        for (const TActionInfo& info : kActions)
            if (info.Tag != 110 && FWindow->Action(info.Tag)->isEnabled())
                presses.Enabled.insert(info.Tag);
        const auto before = Snapshot();
        const auto pressed = [&](const QString& what) {
            ++presses.Count;
            // A refused press may say so on the status line; what counts is
            // that it changed nothing and did not end the wait.
            if (Snapshot() != before)
                presses.Acted << what;
        };
        for (const TActionInfo& info : kActions) {
            if (info.Tag == 110)
                continue;
            FWindow->Action(info.Tag)->trigger();
            pressed(QStringLiteral("action %1").arg(info.Tag));
        }
        for (QMenu* menu : FWindow->findChildren<QMenu*>())
            for (QAction* item : menu->actions())
                if (item != FWindow->Action(110) && !item->isSeparator() && !item->menu()) {
                    item->trigger();
                    pressed(QStringLiteral("menu item \"%1\"").arg(item->text()));
                }
        FWindow->close();
        pressed(QStringLiteral("the close box"));
        if (more)
            more(presses);
        return presses;
    }

    // Runs command; once its wait shows, presses everything, then ends the
    // wait as end says (release: the holder lets go; or Abort, and then the
    // holder lets go).
    TPresses DuringTheWait(TEnd end, const std::function<void()>& command, const std::function<void()>& release,
                           const std::function<void(TPresses&)>& more = {})
    {
        TPresses presses;
        bool seen = false;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (seen || !WaitShown())
                return;
            seen = true;
            look.stop();
            presses = PressEverything(more);
            if (end == TEnd::Released) {
                release();
            } else {
                // Abort ends this wait (the watcher says so before the
                // lock is tried again); the holder then lets go, so that
                // what the command does next does not wait again.
                FWindow->Action(110)->trigger();
                release();
            }
        });
        look.start();
        command();
        look.stop();
        EXPECT_TRUE(seen) << "the wait was never shown";
        return presses;
    }

    [[nodiscard]] QString ProfileFile() const
    {
        return FWindow->LoggerProfile ? FWindow->LoggerProfile->ProfileFilePath() : QString();
    }

    QString FRoot;
    QString FExports;
};

// The Edit and Quick Connect rows edit the connection so: the edit must be
// in the profile file afterwards.
constexpr int kEditedRetries = 7;

} // namespace

TEST_F(EveryPressWhileAWaitHoldsTheWindowTest, OnlyAbortActsAndNothingIsLost)
{
    const TWaitScope bound(std::chrono::milliseconds(60000));
    enum class TWait { EditSave, EditRename, QuickConnectSave, DataFolderMove, ExportNote };
    struct TCase {
        const char* Name;
        TWait Wait;
    };
    const TCase cases[] = {
        {"Edit: the profile file's save waits for the profile folder", TWait::EditSave},
        {"Edit to a new name: the rename waits for the profile list", TWait::EditRename},
        {"Quick Connect: the edited profile's save waits for the profile folder", TWait::QuickConnectSave},
        {"Preferences: the data-folder move waits for a profile folder", TWait::DataFolderMove},
        {"Automatic unload: the export's note waits for the profile folder", TWait::ExportNote},
    };
    int presses = 0;
    int runs = 0;
    for (const TCase& c : cases)
        for (const TEnd end : {TEnd::Released, TEnd::Aborted}) {
            const QString name = QStringLiteral("%1, %2").arg(QString::fromLatin1(c.Name),
                                                              end == TEnd::Released ? QStringLiteral("let go mid-wait")
                                                                                    : QStringLiteral("Abort"));
            SCOPED_TRACE(name.toStdString());
            FreshBase(QStringLiteral("run%1").arg(++runs));
            TSimRig rig(FClock, 13, 1);
            HoldSamples(rig.Device, 30);
            TScriptedPrompter answers;
            THookedPrompter prompter(answers);
            TMainServices services = Services(prompter);
            services.EditConnection = [&c](TLoggerProfile& profile, bool) -> std::optional<bool> {
                profile.Connection.Retries = kEditedRetries;
                if (c.Wait == TWait::EditRename)
                    profile.Name = QStringLiteral("Weir 4");
                return false;
            };
            const QString moved = FRoot + QStringLiteral("moved%1/").arg(runs);
            std::unique_ptr<THeldElsewhere> holder;
            QString folder = FBase + QStringLiteral("Weir 3");
            const auto holdFolder = [&](bool deferred) {
                holder = std::make_unique<THeldElsewhere>(
                    [folder] {
                        TProfileWriteLock::SetWait(std::chrono::milliseconds(5000));
                        static std::unique_ptr<TProfileWriteLock> lock;
                        lock = std::make_unique<TProfileWriteLock>(folder);
                        return lock->Held();
                    },
                    deferred);
            };
            const auto holdList = [&] {
                const QString base = FBase;
                holder = std::make_unique<THeldElsewhere>([base] {
                    static std::unique_ptr<TProfileListLock> lock;
                    lock = std::make_unique<TProfileListLock>(base);
                    return lock->Held();
                });
            };
            // The preferences' own buttons are pressed during the move too.
            QPointer<TfrmPreferences> preferences;
            services.RunPreferences = [&](TLocalizer* localizer) {
                TfrmPreferences dialog(FWindow.get(), localizer, prompter);
                preferences = &dialog;
                dialog.show();
                dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(moved);
                dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            };
            FWindow.reset();
            const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
            ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
            FWindow = std::make_unique<TfrmMain>(std::move(services));
            FWindow->show();
            ASSERT_TRUE(FWindow->ExecuteAction(102));
            ASSERT_TRUE(FWindow->ProfileOpen);
            const QByteArray storedBefore = ReadAll(ProfileFile());

            std::function<void()> command;
            switch (c.Wait) {
            case TWait::EditSave:
                holdFolder(false);
                command = [&] { (void)FWindow->ExecuteAction(105); };
                break;
            case TWait::EditRename:
                holdList();
                command = [&] { (void)FWindow->ExecuteAction(105); };
                break;
            case TWait::QuickConnectSave:
                holdFolder(false);
                command = [&] { (void)FWindow->ExecuteAction(113); };
                break;
            case TWait::DataFolderMove:
                holdFolder(false);
                command = [&] { (void)FWindow->ExecuteAction(107); };
                break;
            case TWait::ExportNote:
                Globals().AutoExport = true;
                ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(answers.Messages().join(QLatin1Char('|')));
                ASSERT_TRUE(Connected()) << qPrintable(answers.Messages().join(QLatin1Char('|')));
                // The samples are stored; then another process takes the
                // profile folder before the export notes its files.
                // (Filed under the logger's serial number once connected.)
                folder = QFileInfo(ProfileFile()).path();
                holdFolder(true);
                prompter.OnMessage = [&](const QString& text) {
                    if (text.contains(QStringLiteral("Unload successful")))
                        (void)holder->Take();
                };
                command = [&] { (void)FWindow->ExecuteAction(131); };
                break;
            }
            answers.Clear();
            if (c.Wait != TWait::ExportNote)
                ASSERT_TRUE(holder->Taken);
            const TPresses pressed = DuringTheWait(
                end, command,
                [&] {
                    if (holder)
                        holder->Release();
                },
                [&](TPresses& p) {
                    // The preferences' own buttons during the move.
                    if (!preferences)
                        return;
                    for (const char* button : {"btnOK", "btnCancel"}) {
                        auto* b = preferences->findChild<QPushButton*>(QString::fromLatin1(button));
                        if (!b)
                            continue;
                        const auto before = Snapshot();
                        QTest::mouseClick(b, Qt::LeftButton);
                        ++p.Count;
                        if (Snapshot() != before || !preferences || !preferences->isVisible())
                            p.Acted << QStringLiteral("the preferences' %1").arg(QString::fromLatin1(button));
                    }
                    // Its close box and Escape, which would close it as
                    // Cancel does while the move goes on.
                    if (preferences) {
                        preferences->close();
                        ++p.Count;
                        if (!preferences || !preferences->isVisible())
                            p.Acted << QStringLiteral("the preferences' close box");
                    }
                    if (preferences) {
                        QTest::keyClick(preferences->findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation")),
                                        Qt::Key_Escape);
                        ++p.Count;
                        if (!preferences || !preferences->isVisible())
                            p.Acted << QStringLiteral("Escape on the preferences");
                    }
                });
            ASSERT_TRUE(holder && holder->Taken)
                << "another process held the lock: " << qPrintable(answers.Messages().join(QLatin1Char('|')));
            holder->Release();
            presses += pressed.Count;
            const QString told = answers.Messages().join(QLatin1Char('|'));

            EXPECT_TRUE(pressed.SessionWaiting) << "the session waits";
            EXPECT_TRUE(pressed.Enabled.empty()) << "at hand during the wait: " << [&] {
                QStringList tags;
                for (const int tag : pressed.Enabled)
                    tags << QString::number(tag);
                return tags.join(QLatin1Char(' ')).toStdString();
            }();
            EXPECT_TRUE(pressed.Acted.isEmpty()) << qPrintable(pressed.Acted.join(QStringLiteral(", ")));
            EXPECT_GT(pressed.Count, int(kActions.size()));
            ASSERT_TRUE(FWindow->LoggerProfile) << "the profile is still open";
            EXPECT_NE(FWindow->Session().State(), TSessionState::Waiting) << "the wait ended";
            EXPECT_FALSE(Pressable().isEmpty()) << "more than Abort is at hand again";

            if (end == TEnd::Aborted) {
                const bool stopped = told.contains(QStringLiteral("was stopped"))
                                     || told.contains(QStringLiteral("An error occurred changing your Data Storage"));
                EXPECT_TRUE(stopped) << qPrintable(told);
                // The Abort was the wait's: the device's next request is not
                // taken as aborted.
                EXPECT_FALSE(Globals().AbortOperation);
                if (c.Wait == TWait::QuickConnectSave) {
                    // The save the user stopped: nothing connects (a
                    // connection would store the edit after all), the file
                    // is as it was and the session holds what it holds.
                    EXPECT_FALSE(Connected()) << qPrintable(told);
                    EXPECT_EQ(ReadAll(ProfileFile()), storedBefore) << qPrintable(told);
                    EXPECT_NE(FWindow->LoggerProfile->Connection.Retries, kEditedRetries);
                }
                if (c.Wait == TWait::EditSave) {
                    EXPECT_EQ(ReadAll(ProfileFile()), storedBefore) << qPrintable(told);
                    EXPECT_NE(FWindow->LoggerProfile->Connection.Retries, kEditedRetries)
                        << "the session holds what the file holds";
                }
                if (c.Wait == TWait::DataFolderMove) {
                    EXPECT_EQ(Globals().BaseFolder, FBase) << "the data stayed where it was";
                    EXPECT_EQ(ReadAll(FBase + QStringLiteral("Weir 3/Weir 3.ini")), storedBefore);
                }
                continue;
            }
            // Let go mid-wait: the work ends with nothing lost.
            switch (c.Wait) {
            case TWait::EditSave:
            case TWait::EditRename:
            case TWait::QuickConnectSave: {
                const QString file = ProfileFile();
                EXPECT_TRUE(ReadAll(file).contains(QStringLiteral("Retries=%1").arg(kEditedRetries).toLatin1()))
                    << qPrintable(file) << "\n" << ReadAll(file).constData() << "\n" << qPrintable(told);
                if (c.Wait == TWait::EditRename) {
                    EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Weir 4")) << qPrintable(told);
                    EXPECT_TRUE(TProfileCatalogue(FBase).NameInUse(QStringLiteral("Weir 4"), QString()));
                }
                if (c.Wait == TWait::QuickConnectSave)
                    EXPECT_TRUE(Connected()) << qPrintable(told);
                break;
            }
            case TWait::DataFolderMove:
                EXPECT_EQ(Globals().BaseFolder, moved) << qPrintable(told);
                EXPECT_EQ(ReadAll(moved + QStringLiteral("Weir 3/Weir 3.ini")), storedBefore) << qPrintable(told);
                EXPECT_EQ(ProfileFile(), moved + QStringLiteral("Weir 3/Weir 3.ini"));
                break;
            case TWait::ExportNote: {
                std::vector<double> expected;
                for (const TLoggedRecord& record : rig.Device.Records)
                    expected.push_back(record.Value);
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(ReadExports(FExports), expected) << qPrintable(told);
                break;
            }
            }
        }
    std::printf("[ every press ] %d waits that keep the window alive, %d presses during them\n", runs, presses);
}

// Two windows of one program: a save of the first waits for another
// process, and the wait holds up both. The wait shows, with Abort, in the
// window the user works in (not only in the window made last), and that
// Abort, pressed with the mouse, ends the wait (each window watches every
// press of the program, so the other window must let it through), while
// the second window's own buttons are refused.
TEST_F(EveryPressWhileAWaitHoldsTheWindowTest, AbortEndsAWaitWhileASecondWindowIsOpen)
{
    const TWaitScope bound(std::chrono::milliseconds(60000));
    FreshBase(QStringLiteral("two"));
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    TScriptedPrompter answers;
    TMainServices services = Services(answers);
    services.EditConnection = [](TLoggerProfile& profile, bool) -> std::optional<bool> {
        profile.Connection.Retries = kEditedRetries;
        return false;
    };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    FWindow->show();
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    const QByteArray storedBefore = ReadAll(ProfileFile());
    TScriptedPrompter second;
    TfrmMain other(Services(second));
    other.show();

    const QString folder = FBase + QStringLiteral("Weir 3");
    THeldElsewhere holder([folder] {
        static std::unique_ptr<TProfileWriteLock> lock;
        lock = std::make_unique<TProfileWriteLock>(folder);
        return lock->Held();
    });
    ASSERT_TRUE(holder.Taken);
    answers.Clear();
    bool seen = false;
    bool otherWaiting = false;
    bool otherRefused = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (seen || !(FWindow->Status()->AbortShown() || other.Status()->AbortShown()))
            return;
        seen = true;
        look.stop();
        // The wait shows in the window the user works in, with its Abort.
        EXPECT_TRUE(WaitShown()) << qPrintable(FWindow->Status()->Message());
        EXPECT_TRUE(FWindow->Status()->AbortShown());
        TMainStatusBar* shown = FWindow->Status()->AbortShown() ? FWindow->Status() : other.Status();
        otherWaiting = other.Session().State() == TSessionState::Waiting;
        // A button of the second window does nothing meanwhile.
        const auto* before = other.LoggerProfile.get();
        other.Action(102)->trigger();
        otherRefused = other.LoggerProfile.get() == before;
        auto* abort = shown->findChild<QToolButton*>(QStringLiteral("btnAbort"));
        ASSERT_TRUE(abort);
        QTest::mouseClick(abort, Qt::LeftButton);
        // Had the press been refused, the wait would end only now, with the
        // lock taken and the edit saved.
        holder.Release();
    });
    look.start();
    (void)FWindow->ExecuteAction(105);
    look.stop();
    const QString told = answers.Messages().join(QLatin1Char('|'));
    ASSERT_TRUE(seen) << "the wait was never shown";
    EXPECT_TRUE(otherWaiting) << "the second window's session waits too";
    EXPECT_TRUE(otherRefused);
    EXPECT_TRUE(told.contains(QStringLiteral("was stopped"))) << qPrintable(told);
    EXPECT_EQ(ReadAll(ProfileFile()), storedBefore) << qPrintable(told);
    for (TfrmMain* window : {FWindow.get(), &other}) {
        EXPECT_NE(window->Session().State(), TSessionState::Waiting) << "the wait ended in both windows";
        window->UpdateAllActions();
        EXPECT_TRUE(window->Action(102)->isEnabled() || window->Action(105)->isEnabled());
    }
}

// A wait inside a wait (a save into another folder that another process
// holds too, begun while the first wait lets the window run): when the
// inner one ends, the outer one still shows its Abort, the session still
// waits, and that Abort ends the outer wait.
TEST_F(EveryPressWhileAWaitHoldsTheWindowTest, AWaitInsideAWaitLeavesTheOuterOnesAbort)
{
    const TWaitScope bound(std::chrono::milliseconds(60000));
    FreshBase(QStringLiteral("nested"));
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    TScriptedPrompter answers;
    TMainServices services = Services(answers);
    services.EditConnection = [](TLoggerProfile& profile, bool) -> std::optional<bool> {
        profile.Connection.Retries = kEditedRetries;
        return false;
    };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    FWindow->show();
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    const auto holdFolder = [](const QString& folder) {
        return std::make_unique<THeldElsewhere>([folder] {
            static std::unique_ptr<TProfileWriteLock> lock;
            lock = std::make_unique<TProfileWriteLock>(folder);
            return lock->Held();
        });
    };
    const auto outer = holdFolder(FBase + QStringLiteral("Weir 3"));
    ASSERT_TRUE(outer->Taken);
    const QString otherFolder = FBase + QStringLiteral("Other");
    QDir().mkpath(otherFolder);
    answers.Clear();
    bool seen = false;
    bool innerTaken = false;
    bool abortAfterInner = false;
    bool waitingAfterInner = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (seen || !FWindow->Status()->AbortShown())
            return;
        seen = true;
        look.stop();
        auto inner = holdFolder(otherFolder);
        if (!inner->Taken)
            return;
        // The inner holder lets go while the inner wait runs.
        QTimer::singleShot(0, [&inner] { inner->Release(); });
        {
            const TProfileWriteLock nested(otherFolder);
            innerTaken = nested.Held();
        }
        abortAfterInner = FWindow->Status()->AbortShown();
        waitingAfterInner = FWindow->Session().State() == TSessionState::Waiting;
        if (abortAfterInner)
            QTest::mouseClick(FWindow->Status()->findChild<QToolButton*>(QStringLiteral("btnAbort")), Qt::LeftButton);
        outer->Release();
    });
    look.start();
    (void)FWindow->ExecuteAction(105);
    look.stop();
    const QString told = answers.Messages().join(QLatin1Char('|'));
    ASSERT_TRUE(seen) << "the wait was never shown";
    ASSERT_TRUE(innerTaken) << "the inner wait ended with its lock";
    EXPECT_TRUE(abortAfterInner) << "the outer wait's Abort is still at hand";
    EXPECT_TRUE(waitingAfterInner);
    EXPECT_TRUE(told.contains(QStringLiteral("was stopped"))) << qPrintable(told);
    EXPECT_NE(FWindow->Session().State(), TSessionState::Waiting);
    EXPECT_FALSE(FWindow->Status()->AbortShown());
    EXPECT_FALSE(Globals().AbortOperation);
}

} // namespace every_press_while_a_wait_holds_the_window_test
