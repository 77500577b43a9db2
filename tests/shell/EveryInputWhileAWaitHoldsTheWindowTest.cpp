// ctest-label: regional
// ctest-regional-skip: AbortEndsAWaitWhileASecondWindowIsOpen
// ctest-regional-skip: AWaitInsideAWaitLeavesTheOuterOnesAbort
// ctest-regional-skip: TheChoosersDeleteDeletesOnlyTheRowChosen
// ctest-regional-skip: TheDataFolderMoveWaitUnderPreferences
// ctest-regional-skip: AWindowPaintsWhileAnUnattendedRunWaits
// ctest-regional-skip: RandomInputsDuringTheMoveActNot
// ctest-regional-skip: AWaitThatReachesItsBoundTakesItsDialogAway
// ctest-regional-skip: AbortOnTheMergesFirstListWaitEndsTheMerge
// ctest-regional-skip: TheOpenProfileIsMarkedOpenAtTheNewDataFolder
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "ActionTable.h"
#include "ExportFolderReading.h"
#include "Globals.h"
#include "HeldElsewhere.h"
#include "HookedPrompter.h"
#include "ProfileOpenMark.h"
#include "ProgramsFolderLock.h"
#include "Property.h"
#include "Registry.h"
#include "ShellWindowTest.h"
#include "SweepCounts.h"
#include "TLoggerProfile.h"
#include "TMainStatusBar.h"
#include "TProfileCatalogue.h"
#include "TProfileSession.h"
#include "TProfileWriteLock.h"
#include "TUnattendedRun.h"
#include "TestSupport.h"
#include "TfrmMain.h"
#include "TfrmPreferences.h"
#include "TfrmProfileList.h"
#include "WaitDialogInput.h"

// A wait for a lock another process holds (the save of Edit and of Quick
// Connect into the profile folder, a rename's turn on the profile list, the
// data-folder move and merge, the automatic export's turn on the profile
// folder, the Programs folder, the chooser's Delete) shows one modal dialog
// with Abort alone. During each, with the lock held by a second process,
// every window and dialog beneath the wait gets a click on every button, a
// right click and keys (Enter and Escape among them) into every field, and
// its close box; the wait dialog gets Enter, Escape, typing and its close
// box. All of it goes through the window system, as the user's input does.
// Only Abort acts, pressed on the dialog where the wait shows; once the lock
// is let go mid-wait the work ends as the first command alone would leave it.
namespace every_input_while_a_wait_holds_the_window_test {

using namespace wait_dialog_input;

namespace {

// Restores the wait bound a test set.
struct TWaitScope {
    explicit TWaitScope(std::chrono::milliseconds wait) { TProfileWriteLock::SetWait(wait); }
    ~TWaitScope() { TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait); }
};

// What the inputs during a wait came to.
struct TInputs {
    int Count = 0;
    std::set<int> Enabled; // tags at hand during the wait (Abort aside)
    QStringList Acted;     // inputs that changed something or ended the wait
    bool SessionWaiting = false;
    bool DialogShown = false;
};

enum class TEnd { Released, Aborted };

// What a second process runs to take the write lock of folder as another
// run of the program takes it (for THeldElsewhere).
std::function<bool()> TakeWriteLock(const QString& folder)
{
    return [folder] {
        static std::unique_ptr<TProfileWriteLock> lock;
        lock = std::make_unique<TProfileWriteLock>(folder);
        return lock->Held();
    };
}

// The fields of a window that take keys: all that take the focus, but the
// buttons (which are clicked).
QList<QWidget*> Fields(QWidget* window)
{
    QList<QWidget*> fields;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->window() == window && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) &&
            !qobject_cast<QAbstractButton*>(widget))
            fields << widget;
    return fields;
}

// Every window and dialog on show beneath the wait dialog.
QList<QWidget*> WindowsBeneath(const QWidget* wait)
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != wait && widget->isVisible() && widget->windowHandle() && widget->windowType() != Qt::Popup &&
            widget->windowType() != Qt::ToolTip)
            windows << widget;
    return windows;
}

// The keys given to each field and window.
const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>& Keys()
{
    static const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_A, {}},          {Qt::Key_1, {}},           {Qt::Key_Space, {}},   {Qt::Key_Backspace, {}},
        {Qt::Key_Delete, {}},     {Qt::Key_Down, {}},        {Qt::Key_Return, {}},  {Qt::Key_Enter, {}},
        {Qt::Key_Escape, {}},     {Qt::Key_F, Qt::AltModifier}, {Qt::Key_O, Qt::ControlModifier},
        {Qt::Key_F4, Qt::AltModifier}, {Qt::Key_F1, {}},
    };
    return keys;
}

// Watches what an input during the wait sets off: a button's click or an
// action's trigger beneath the wait, a pop-up menu, a dialog over the wait,
// a window beneath closed, the wait's end, or a change of what changed()
// looks at.
class TInputWatch {
public:
    TInputWatch(QDialog* wait, std::function<bool()> changed, std::function<bool()> waiting)
        : FWait(wait), FBeneath(WindowsBeneath(wait)), FChanged(std::move(changed)), FWaiting(std::move(waiting))
    {
        for (QWidget* window : FBeneath) {
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                FWatching.push_back(QObject::connect(button, &QAbstractButton::clicked, [this, button] {
                    FFired << QStringLiteral("button \"%1\"").arg(button->text());
                }));
            for (QAction* action : window->findChildren<QAction*>())
                FWatching.push_back(QObject::connect(action, &QAction::triggered, [this, action] {
                    FFired << QStringLiteral("action \"%1\"").arg(action->text());
                }));
        }
    }
    ~TInputWatch()
    {
        for (const QMetaObject::Connection& c : FWatching)
            QObject::disconnect(c);
    }
    TInputWatch(const TInputWatch&) = delete;
    TInputWatch& operator=(const TInputWatch&) = delete;

    [[nodiscard]] const QList<QWidget*>& Beneath() const { return FBeneath; }

    // What the input just given set off; empty when nothing.
    [[nodiscard]] QString Check()
    {
        QCoreApplication::processEvents();
        QStringList why;
        if (!FFired.isEmpty())
            why << FFired.join(QStringLiteral(", "));
        FFired.clear();
        if (QWidget* popup = QApplication::activePopupWidget()) {
            why << QStringLiteral("a pop-up menu opened");
            popup->close();
        }
        if (FChanged())
            why << QStringLiteral("the window changed");
        if (WaitDialog() != FWait)
            why << QStringLiteral("the wait dialog went");
        if (!FWaiting())
            why << QStringLiteral("the wait ended");
        if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != FWait)
            why << QStringLiteral("a dialog came over the wait");
        for (QWidget* window : FBeneath)
            if (!window->isVisible())
                why << QStringLiteral("\"%1\" closed").arg(window->windowTitle());
        return why.join(QStringLiteral("; "));
    }

private:
    QDialog* FWait;
    QList<QWidget*> FBeneath;
    std::function<bool()> FChanged;
    std::function<bool()> FWaiting;
    QStringList FFired;
    std::vector<QMetaObject::Connection> FWatching;
};

} // namespace

namespace {

// The Edit and Quick Connect rows edit the connection so: the edit must be
// in the profile file afterwards.
constexpr int kEditedRetries = 7;

class EveryInputWhileAWaitHoldsTheWindowTest : public ShellWindowTest {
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

    // "Weir 3" stored with the connection of rig (started here), open in
    // FWindow on the screen, telling answers; its File > Edit changes the
    // retries and saves.
    void OpenToEdit(TSimRig& rig, TScriptedPrompter& answers)
    {
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        TMainServices services = Services(answers);
        services.EditConnection = [](TLoggerProfile& profile, bool) -> std::optional<bool> {
            profile.Connection.Retries = kEditedRetries;
            return false;
        };
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        FWindow->show();
        ASSERT_TRUE(FWindow->ExecuteAction(102));
    }

    // What an input may not change while the wait runs.
    [[nodiscard]] auto Snapshot() const
    {
        return std::make_tuple(static_cast<const void*>(FWindow->LoggerProfile.get()),
                               static_cast<const void*>(FWindow->ContentFrame), FWindow->ProfileOpen, Connected(),
                               FWindow->isVisible(), Globals().BaseFolder, Globals().AbortOperation);
    }

    // Every input of every window beneath the wait and of the wait dialog
    // itself, each once, through the window system.
    TInputs InputEverything()
    {
        TInputs inputs;
        QDialog* wait = WaitDialog();
        inputs.DialogShown = wait != nullptr;
        inputs.SessionWaiting = FWindow->Session().State() == TSessionState::Waiting;
        FWindow->UpdateAllActions();
        for (const TActionInfo& info : kActions)
            if (info.Tag != 110 && FWindow->Action(info.Tag)->isEnabled())
                inputs.Enabled.insert(info.Tag);
        if (!wait)
            return inputs;
        const auto before = Snapshot();
        TInputWatch watch(
            wait, [&] { return Snapshot() != before; },
            [&] { return FWindow->Session().State() == TSessionState::Waiting; });
        const QList<QWidget*>& beneath = watch.Beneath();
        const auto input = [&](const QString& what) {
            ++inputs.Count;
            if (const QString why = watch.Check(); !why.isEmpty())
                inputs.Acted << QStringLiteral("%1: %2").arg(what, why);
        };
        const auto& keys = Keys();
        for (QWidget* window : beneath) {
            const QString name = window->objectName().isEmpty() ? window->windowTitle() : window->objectName();
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                if (button->window() == window && button->isVisible()) {
                    Click(button);
                    input(QStringLiteral("%1: click on \"%2\"").arg(name, button->text()));
                }
            for (QWidget* field : Fields(window)) {
                QWidget* target = field;
                if (auto* view = qobject_cast<QAbstractItemView*>(field))
                    target = view->viewport();
                Click(target, Qt::RightButton);
                input(QStringLiteral("%1: right click on %2").arg(name, field->objectName()));
                // The field had the keyboard when the wait began.
                field->setFocus();
                for (const auto& [key, modifiers] : keys) {
                    Key(window, key, modifiers);
                    input(QStringLiteral("%1: key %2 into %3").arg(name).arg(int(key)).arg(field->objectName()));
                }
            }
            for (const auto& [key, modifiers] : keys) {
                Key(window, key, modifiers);
                input(QStringLiteral("%1: key %2").arg(name).arg(int(key)));
            }
            CloseBox(window);
            input(QStringLiteral("%1: its close box").arg(name));
        }
        // The wait dialog takes Abort alone: typing, Enter and Escape (after
        // Tab too, the keyboard on Abort) and its close box do nothing.
        for (const auto& [key, modifiers] : keys) {
            if (key == Qt::Key_Space)
                continue; // on the focused Abort: Abort
            Key(wait, key, modifiers);
            input(QStringLiteral("the wait dialog: key %1").arg(int(key)));
        }
        Key(wait, Qt::Key_Tab);
        Key(wait, Qt::Key_Return);
        input(QStringLiteral("the wait dialog: Tab, then Enter"));
        CloseBox(wait);
        input(QStringLiteral("the wait dialog: its close box"));
        return inputs;
    }

    // Runs command; the first time its wait dialog shows, runs atTheDialog
    // there. Says whether the dialog showed.
    static bool AtTheWaitDialog(const std::function<void()>& command, const std::function<void()>& atTheDialog)
    {
        bool seen = false;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (seen || !WaitDialog())
                return;
            seen = true;
            look.stop();
            atTheDialog();
        });
        look.start();
        command();
        look.stop();
        return seen;
    }

    // Runs command; once its wait shows, gives every input, then ends the
    // wait as end says (release: the holder lets go; or Abort pressed on the
    // wait dialog, and then the holder lets go).
    TInputs DuringTheWait(TEnd end, const std::function<void()>& command, const std::function<void()>& release)
    {
        TInputs inputs;
        bool seen = false;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (seen || FWindow->Session().State() != TSessionState::Waiting)
                return;
            seen = true;
            look.stop();
            inputs = InputEverything();
            if (end == TEnd::Released) {
                release();
                return;
            }
            // Abort, where the wait shows; the holder then lets go, so that
            // what the command does next does not wait again.
            if (QAbstractButton* abort = ShownAbort())
                Click(abort);
            else
                ADD_FAILURE() << "no Abort on show";
            release();
        });
        look.start();
        command();
        look.stop();
        EXPECT_TRUE(seen) << "the wait was never shown";
        return inputs;
    }

    [[nodiscard]] QString ProfileFile() const
    {
        return FWindow->LoggerProfile ? FWindow->LoggerProfile->ProfileFilePath() : QString();
    }

    // A listed profile besides "Weir 3", with a file of samples.
    void StoreOther(const QString& name)
    {
        TLoggerProfile profile(FBase);
        profile.Name = name;
        QDir().mkpath(FBase + name + QStringLiteral("/Data"));
        ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
        QFile samples(FBase + name + QStringLiteral("/Data/2026-01.dat"));
        ASSERT_TRUE(samples.open(QIODevice::WriteOnly));
        samples.write("samples");
    }

    QString FRoot;
    QString FExports;
};

// Picks the row of name in the chooser on show and acts on it there (after
// act the chooser is closed: OK when act says so, else Cancel).
void InTheChooser(const QString& name, const std::function<bool(TfrmProfileList&)>& act)
{
    QTimer::singleShot(0, [name, act] {
        auto* dialog = qobject_cast<TfrmProfileList*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the chooser is not on show";
            return;
        }
        auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("grdProfiles"));
        for (int r = 0; grid && r < grid->rowCount(); ++r)
            if (grid->item(r, 0) && grid->item(r, 0)->text() == name)
                grid->setCurrentCell(r, 0);
        if (act(*dialog))
            dialog->btnOKClick();
        else
            dialog->reject();
    });
}

} // namespace

TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, OnlyAbortActsAndNothingIsLost)
{
    const TWaitScope bound(std::chrono::milliseconds(60000));
    enum class TWait {
        EditSave,
        EditRename,
        QuickConnectSave,
        DataFolderMove,
        DataFolderMerge,
        ExportNote,
        UnloadPointers,
        ProgramsFolder,
        ChooserDelete
    };
    struct TCase {
        const char* Name;
        TWait Wait;
    };
    const TCase cases[] = {
        {"Edit: the profile file's save waits for the profile folder", TWait::EditSave},
        {"Edit to a new name: the rename waits for the profile list", TWait::EditRename},
        {"Quick Connect: the edited profile's save waits for the profile folder", TWait::QuickConnectSave},
        {"Preferences: the data-folder move waits for a profile folder", TWait::DataFolderMove},
        {"Preferences: the merge into a data folder with a profile list waits for a profile folder",
         TWait::DataFolderMerge},
        {"Automatic unload: the export's note waits for the profile folder", TWait::ExportNote},
        {"Automatic unload: its read of where to go on from waits for the profile folder", TWait::UnloadPointers},
        {"The Programs folder: its lock waits for another program", TWait::ProgramsFolder},
        {"Choose Datalogger: Delete waits for the profile list", TWait::ChooserDelete},
    };
    // The inputs of every wait, by its command ("Edit") and the wait.
    sweep_counts::TSweepCounts counts;
    const auto commandAndWait = [](const TCase& c) {
        const QString name = QString::fromLatin1(c.Name);
        const qsizetype colon = name.indexOf(QStringLiteral(": "));
        return std::make_pair(name.left(colon), name.mid(colon + 2));
    };
    for (const TCase& c : cases)
        counts.List(commandAndWait(c).first);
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
            const bool chooser = c.Wait == TWait::ChooserDelete;
            if (chooser)
                services.ChooseProfile = nullptr; // the chooser itself
            const QString moved = FRoot + QStringLiteral("moved%1/").arg(runs);
            if (c.Wait == TWait::DataFolderMerge) {
                // Another data folder, with a profile list of its own.
                TLoggerProfile other(moved);
                other.Name = QStringLiteral("Gauge 9");
                QDir().mkpath(moved + other.Name);
                ASSERT_TRUE(other.SaveProfile()) << qPrintable(other.LastError());
                ASSERT_TRUE(QFileInfo::exists(moved + QStringLiteral("ProfileList.ini")));
            }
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
            // The preferences, modal as the program shows them: the location
            // typed and OK pressed; the move runs under them.
            services.RunPreferences = [&](TLocalizer* localizer) {
                TfrmPreferences dialog(FWindow.get(), localizer, prompter);
                QTimer::singleShot(0, &dialog, [&dialog, moved] {
                    dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(moved);
                    dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                    if (dialog.isVisible())
                        dialog.reject();
                });
                dialog.exec();
            };
            FWindow.reset();
            const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
            ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
            if (chooser) {
                ASSERT_NO_FATAL_FAILURE(StoreOther(QStringLiteral("Alpha")));
                ASSERT_NO_FATAL_FAILURE(StoreOther(QStringLiteral("Bravo")));
            }
            FWindow = std::make_unique<TfrmMain>(std::move(services));
            FWindow->show();
            if (chooser)
                InTheChooser(QStringLiteral("Weir 3"), [](TfrmProfileList&) { return true; });
            ASSERT_TRUE(FWindow->ExecuteAction(102));
            ASSERT_TRUE(FWindow->ProfileOpen);
            const QByteArray storedBefore = ReadAll(ProfileFile());
            const QByteArray listBefore = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
            const QString programs = FBase + QStringLiteral("Programs/");
            bool programsHeld = false;
            QString programsProblem;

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
            case TWait::DataFolderMerge:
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
            case TWait::UnloadPointers:
                ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(answers.Messages().join(QLatin1Char('|')));
                ASSERT_TRUE(Connected()) << qPrintable(answers.Messages().join(QLatin1Char('|')));
                folder = QFileInfo(ProfileFile()).path();
                holdFolder(false);
                command = [&] { (void)FWindow->ExecuteAction(131); };
                break;
            case TWait::ProgramsFolder: {
                QDir().mkpath(programs);
                const QString path = TProgramsFolderLock::LockFilePath(programs);
                holder = std::make_unique<THeldElsewhere>([path] {
                    static std::unique_ptr<QLockFile> file;
                    file = std::make_unique<QLockFile>(path);
                    file->setStaleLockTime(0);
                    return file->tryLock(0);
                });
                command = [&] {
                    const TProgramsFolderLock lock(programs);
                    programsHeld = lock.Held();
                    programsProblem = lock.Problem();
                };
                break;
            }
            case TWait::ChooserDelete:
                holdList();
                command = [&] {
                    answers.QueueResult(TModalResult::Yes);
                    InTheChooser(QStringLiteral("Alpha"), [](TfrmProfileList& dialog) {
                        dialog.actDeleteExecute();
                        return false;
                    });
                    (void)FWindow->ExecuteAction(102);
                };
                break;
            }
            answers.Clear();
            if (c.Wait != TWait::ExportNote)
                ASSERT_TRUE(holder->Taken);
            const TInputs inputs = DuringTheWait(end, command, [&] {
                if (holder)
                    holder->Release();
            });
            ASSERT_TRUE(holder && holder->Taken)
                << "another process held the lock: " << qPrintable(answers.Messages().join(QLatin1Char('|')));
            holder->Release();
            counts.Add(commandAndWait(c).first, commandAndWait(c).second, inputs.Count,
                       inputs.Count - inputs.Acted.size());
            const QString told = answers.Messages().join(QLatin1Char('|'));

            EXPECT_TRUE(inputs.SessionWaiting) << "the session waits";
            EXPECT_TRUE(inputs.DialogShown) << "the wait shows its dialog";
            EXPECT_TRUE(inputs.Enabled.empty()) << "at hand during the wait: " << [&] {
                QStringList tags;
                for (const int tag : inputs.Enabled)
                    tags << QString::number(tag);
                return tags.join(QLatin1Char(' ')).toStdString();
            }();
            EXPECT_TRUE(inputs.Acted.isEmpty()) << qPrintable(inputs.Acted.join(QStringLiteral("\n")));
            EXPECT_GT(inputs.Count, 20);
            EXPECT_EQ(WaitDialog(), nullptr) << "the wait dialog went with the wait";
            ASSERT_TRUE(FWindow->LoggerProfile) << "the profile is still open";
            EXPECT_NE(FWindow->Session().State(), TSessionState::Waiting) << "the wait ended";
            EXPECT_FALSE(Pressable().isEmpty()) << "more than Abort is at hand again";
            EXPECT_FALSE(Globals().AbortOperation) << "the device's next request is not taken as aborted";

            if (end == TEnd::Aborted) {
                const bool stopped = told.contains(QStringLiteral("was stopped"))
                                     || told.contains(QStringLiteral("An error occurred changing your Data Storage"));
                if (c.Wait == TWait::ProgramsFolder) {
                    EXPECT_FALSE(programsHeld);
                    EXPECT_TRUE(programsProblem.contains(QStringLiteral("was stopped"))) << qPrintable(programsProblem);
                } else if (c.Wait != TWait::ChooserDelete) {
                    EXPECT_TRUE(stopped) << qPrintable(told);
                }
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
                if (c.Wait == TWait::DataFolderMove || c.Wait == TWait::DataFolderMerge) {
                    EXPECT_EQ(Globals().BaseFolder, FBase) << "the data stayed where it was";
                    EXPECT_EQ(ReadAll(FBase + QStringLiteral("Weir 3/Weir 3.ini")), storedBefore);
                    // Told as the stop it was, not as an error, and that
                    // nothing moved.
                    EXPECT_FALSE(told.contains(QStringLiteral("An error occurred"))) << qPrintable(told);
                    EXPECT_TRUE(told.contains(QStringLiteral("was stopped"))) << qPrintable(told);
                    EXPECT_TRUE(told.contains(QStringLiteral("nothing was moved"))) << qPrintable(told);
                }
                if (c.Wait == TWait::UnloadPointers) {
                    // Told what the stop left undone: nothing was fetched.
                    EXPECT_TRUE(told.contains(QStringLiteral("The unload did not run"))) << qPrintable(told);
                    EXPECT_TRUE(told.contains(QStringLiteral("still on the logger"))) << qPrintable(told);
                    EXPECT_FALSE(told.contains(QStringLiteral("Unload successful"))) << qPrintable(told);
                }
                if (c.Wait == TWait::ChooserDelete) {
                    EXPECT_EQ(ReadAll(FBase + QStringLiteral("ProfileList.ini")), listBefore) << qPrintable(told);
                    for (const char* kept : {"Alpha", "Bravo"})
                        EXPECT_TRUE(QFileInfo::exists(FBase + QString::fromLatin1(kept) + QStringLiteral("/Data/2026-01.dat")))
                            << kept;
                }
                continue;
            }
            // Let go mid-wait: the work ends as the command alone leaves it.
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
            case TWait::DataFolderMerge:
                EXPECT_EQ(Globals().BaseFolder, moved) << qPrintable(told);
                EXPECT_EQ(ReadAll(moved + QStringLiteral("Weir 3/Weir 3.ini")), storedBefore) << qPrintable(told);
                EXPECT_EQ(ProfileFile(), moved + QStringLiteral("Weir 3/Weir 3.ini"));
                if (c.Wait == TWait::DataFolderMerge)
                    EXPECT_TRUE(TProfileCatalogue(moved).NameInUse(QStringLiteral("Gauge 9"), QString()))
                        << "the other data folder's profile stays";
                break;
            case TWait::ExportNote: {
                std::vector<double> expected;
                for (const TLoggedRecord& record : rig.Device.Records)
                    expected.push_back(record.Value);
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(ReadExports(FExports), expected) << qPrintable(told);
                break;
            }
            case TWait::UnloadPointers:
                EXPECT_TRUE(told.contains(QStringLiteral("Unload successful"))) << qPrintable(told);
                break;
            case TWait::ProgramsFolder:
                EXPECT_TRUE(programsHeld) << qPrintable(programsProblem);
                break;
            case TWait::ChooserDelete: {
                const TProfileCatalogue list(FBase);
                EXPECT_FALSE(list.NameInUse(QStringLiteral("Alpha"), QString())) << qPrintable(told);
                EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Alpha")));
                EXPECT_TRUE(list.NameInUse(QStringLiteral("Bravo"), QString()));
                EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("Bravo/Data/2026-01.dat")));
                EXPECT_TRUE(list.NameInUse(QStringLiteral("Weir 3"), QString()));
                break;
            }
            }
        }
    for (const QString& command : counts.Unreached())
        ADD_FAILURE() << command.toStdString() << ": no input reached it while it waited";
    counts.Tell(QStringLiteral("every input during a wait for another process"));
}

// Two windows of one program: a save of the first waits for another
// process, and the wait holds up both. Its dialog shows over the window the
// user works in, with Abort; a button of the second window is held back,
// and the Abort, clicked, ends the wait.
TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, AbortEndsAWaitWhileASecondWindowIsOpen)
{
    const TWaitScope bound(std::chrono::milliseconds(60000));
    FreshBase(QStringLiteral("two"));
    TSimRig rig(FClock, 13, 1);
    TScriptedPrompter answers;
    ASSERT_NO_FATAL_FAILURE(OpenToEdit(rig, answers));
    const QByteArray storedBefore = ReadAll(ProfileFile());
    TScriptedPrompter second;
    TfrmMain other(Services(second));
    other.show();

    const QString folder = FBase + QStringLiteral("Weir 3");
    THeldElsewhere holder(TakeWriteLock(folder));
    ASSERT_TRUE(holder.Taken);
    answers.Clear();
    bool seen = false;
    bool otherWaiting = false;
    bool otherRefused = false;
    bool fits = false;
    QString shown;
    seen = AtTheWaitDialog([&] { (void)FWindow->ExecuteAction(105); }, [&] {
        auto* label = WaitDialog()->findChild<QLabel*>(QStringLiteral("lblWait"));
        shown = label->text();
        // The whole text is on show: the label has the height its wrapped
        // lines need at its width, inside the dialog.
        QCoreApplication::processEvents();
        fits = label->height() >= label->heightForWidth(label->width()) &&
               WaitDialog()->rect().contains(QRect(label->mapTo(WaitDialog(), QPoint(0, 0)), label->size()));
        otherWaiting = other.Session().State() == TSessionState::Waiting;
        // The second window's Open, clicked, does nothing meanwhile.
        const auto* before = other.LoggerProfile.get();
        for (QToolButton* button : other.findChildren<QToolButton*>())
            if (button->isVisible() && button->defaultAction() == other.Action(102))
                Click(button);
        QCoreApplication::processEvents();
        otherRefused = other.LoggerProfile.get() == before && WaitDialog();
        Click(ShownAbort());
        // Had the click been held back, the wait would end only now, with
        // the lock taken and the edit saved.
        holder.Release();
    });
    const QString told = answers.Messages().join(QLatin1Char('|'));
    ASSERT_TRUE(seen) << "the wait was never shown";
    EXPECT_TRUE(shown.contains(QStringLiteral("Waiting for another save into"))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("process %1").arg(holder.Pid()))
                || shown.contains(QStringLiteral("(held by"))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("\u201CEdit\u201D"))) << "the command that waits is named: "
                                                                  << qPrintable(shown);
    EXPECT_TRUE(fits) << "the wait's text is cut off";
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

// The wait dialog's button follows the wait: "Abort" while it waits, and
// once pressed it says the wait is being stopped and takes no second press
// (a greyed "Abort" would read as a wait that cannot be stopped); the wait
// then ends as stopped.
TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, TheWaitDialogsButtonSaysWhatTheWaitDoes)
{
    const TWaitScope bound(std::chrono::milliseconds(60000));
    FreshBase(QStringLiteral("caption"));
    TSimRig rig(FClock, 13, 1);
    TScriptedPrompter answers;
    ASSERT_NO_FATAL_FAILURE(OpenToEdit(rig, answers));
    const QString folder = FBase + QStringLiteral("Weir 3");
    THeldElsewhere holder(TakeWriteLock(folder));
    ASSERT_TRUE(holder.Taken);
    answers.Clear();
    struct TLook {
        QString Caption;
        bool Enabled = false;
        QString Text;
    } waiting, stopping;
    bool seen = false;
    seen = AtTheWaitDialog([&] { (void)FWindow->ExecuteAction(105); }, [&] {
        QAbstractButton* abort = ShownAbort();
        auto* label = WaitDialog()->findChild<QLabel*>(QStringLiteral("lblWait"));
        waiting = {abort->text(), abort->isEnabled(), label->text()};
        Click(abort);
        QCoreApplication::processEvents();
        stopping = {abort->text(), abort->isEnabled(), label->text()};
        holder.Release();
    });
    ASSERT_TRUE(seen) << "the wait was never shown";
    EXPECT_EQ(waiting.Caption.toStdString(), "Abort");
    EXPECT_TRUE(waiting.Enabled);
    EXPECT_NE(stopping.Caption.toStdString(), "Abort") << "the pressed button still offers Abort";
    EXPECT_TRUE(stopping.Caption.startsWith(QStringLiteral("Stopping"))) << qPrintable(stopping.Caption);
    EXPECT_FALSE(stopping.Enabled);
    EXPECT_FALSE(stopping.Text.contains(QStringLiteral("Press Abort"))) << qPrintable(stopping.Text);
    EXPECT_TRUE(answers.Messages().join(QLatin1Char('|')).contains(QStringLiteral("was stopped")));
    EXPECT_EQ(WaitDialog(), nullptr) << "the dialog went with the wait";
}

// A wait inside a wait (a save into another folder that another process
// holds too, begun from a timer while the first wait runs): each shows its
// dialog; when the inner one ends, the outer one's dialog is still there,
// the session still waits, and its Abort ends the outer wait.
TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, AWaitInsideAWaitLeavesTheOuterOnesAbort)
{
    const TWaitScope bound(std::chrono::milliseconds(60000));
    FreshBase(QStringLiteral("nested"));
    TSimRig rig(FClock, 13, 1);
    TScriptedPrompter answers;
    ASSERT_NO_FATAL_FAILURE(OpenToEdit(rig, answers));
    const auto holdFolder = [](const QString& folder) { return std::make_unique<THeldElsewhere>(TakeWriteLock(folder)); };
    const auto outer = holdFolder(FBase + QStringLiteral("Weir 3"));
    ASSERT_TRUE(outer->Taken);
    const QString otherFolder = FBase + QStringLiteral("Other");
    QDir().mkpath(otherFolder);
    answers.Clear();
    bool seen = false;
    bool innerTaken = false;
    bool innerOverOuter = false;
    bool outerAfterInner = false;
    bool waitingAfterInner = false;
    seen = AtTheWaitDialog([&] { (void)FWindow->ExecuteAction(105); }, [&] {
        QDialog* outerDialog = WaitDialog();
        auto inner = holdFolder(otherFolder);
        if (!inner->Taken)
            return;
        // The inner holder lets go once the inner wait shows.
        QTimer::singleShot(0, [&] {
            innerOverOuter = QApplication::activeModalWidget() && QApplication::activeModalWidget() != outerDialog;
            inner->Release();
        });
        {
            const TProfileWriteLock nested(otherFolder);
            innerTaken = nested.Held();
        }
        outerAfterInner = WaitDialog() == outerDialog;
        waitingAfterInner = FWindow->Session().State() == TSessionState::Waiting;
        if (outerAfterInner)
            Click(ShownAbort());
        outer->Release();
    });
    const QString told = answers.Messages().join(QLatin1Char('|'));
    ASSERT_TRUE(seen) << "the wait was never shown";
    ASSERT_TRUE(innerTaken) << "the inner wait ended with its lock";
    EXPECT_TRUE(innerOverOuter) << "the inner wait shows over the outer one";
    EXPECT_TRUE(outerAfterInner) << "the outer wait's dialog is still there";
    EXPECT_TRUE(waitingAfterInner);
    EXPECT_TRUE(told.contains(QStringLiteral("was stopped"))) << qPrintable(told);
    EXPECT_NE(FWindow->Session().State(), TSessionState::Waiting);
    EXPECT_EQ(WaitDialog(), nullptr);
    EXPECT_FALSE(Globals().AbortOperation);
}

// Choose Datalogger: "Alpha" is deleted while another process holds the
// profile list, and during the wait the user deletes it again through the
// row's pop-up menu. Only "Alpha" goes once the list is free; "Bravo",
// listed after it, keeps its folder and samples.
TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, TheChoosersDeleteDeletesOnlyTheRowChosenWhateverComesDuringItsWait)
{
    const TWaitScope bound(std::chrono::milliseconds(20000));
    FreshBase(QStringLiteral("chooser"));
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(47773)));
    ASSERT_NO_FATAL_FAILURE(StoreOther(QStringLiteral("Alpha")));
    ASSERT_NO_FATAL_FAILURE(StoreOther(QStringLiteral("Bravo")));
    TScriptedPrompter answers;
    THookedPrompter prompter(answers);
    TMainServices services = Services(prompter);
    services.ChooseProfile = nullptr; // the chooser itself
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    FWindow->show();
    const QString base = FBase;
    THeldElsewhere holder([base] {
        static std::unique_ptr<TProfileListLock> lock;
        lock = std::make_unique<TProfileListLock>(base);
        return lock->Held();
    });
    ASSERT_TRUE(holder.Taken);
    // Each question to delete is answered Yes; a second one (the delete
    // again) lets the list go, so that both deletes may end.
    int questions = 0;
    prompter.OnMessage = [&](const QString&) {
        if (++questions == 2)
            QTimer::singleShot(0, [&holder] { holder.Release(); });
    };
    answers.QueueResult(TModalResult::Yes);
    answers.QueueResult(TModalResult::Yes);
    bool seen = false;
    bool popupShown = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (seen || FWindow->Session().State() != TSessionState::Waiting)
            return;
        seen = true;
        look.stop();
        TfrmProfileList* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* chooser = qobject_cast<TfrmProfileList*>(widget); chooser && chooser->isVisible())
                dialog = chooser;
        auto* grid = dialog ? dialog->findChild<QTableWidget*>(QStringLiteral("grdProfiles")) : nullptr;
        if (grid) {
            // Right click on the row of "Alpha", still selected.
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0) && grid->item(r, 0)->text() == QLatin1String("Alpha")) {
                    QWidget* top = grid->window();
                    const QPoint at = grid->viewport()->mapTo(top, grid->visualItemRect(grid->item(r, 0)).center());
                    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, at);
                }
            QCoreApplication::processEvents();
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                popupShown = true;
                for (QAction* item : menu->actions())
                    if (item->text() == QLatin1String("Delete this Profile"))
                        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                                          menu->actionGeometry(item).center());
            }
        }
        holder.Release();
    });
    look.start();
    InTheChooser(QStringLiteral("Alpha"), [](TfrmProfileList& dialog) {
        dialog.actDeleteExecute();
        return false;
    });
    (void)FWindow->ExecuteAction(102);
    look.stop();
    const QString told = answers.Messages().join(QLatin1Char('|'));
    ASSERT_TRUE(seen) << "the delete never waited";
    EXPECT_FALSE(popupShown) << "the pop-up menu opened during the wait";
    const TProfileCatalogue list(FBase);
    EXPECT_FALSE(list.NameInUse(QStringLiteral("Alpha"), QString())) << qPrintable(told);
    EXPECT_TRUE(list.NameInUse(QStringLiteral("Bravo"), QString())) << qPrintable(told);
    EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("Bravo/Data/2026-01.dat"))) << "Bravo's samples";
    EXPECT_TRUE(list.NameInUse(QStringLiteral("Weir 3"), QString()));
}

// The data-folder move waits under the modal Preferences: the Abort where
// the wait shows stops it, and Enter in the location field does not press
// the Preferences' OK a second time.
TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, TheDataFolderMoveWaitUnderPreferences)
{
    const TWaitScope bound(std::chrono::milliseconds(20000));
    enum class TInput { AbortWhereShown, EnterInTheLocation, LocationChangedMeanwhile };
    const struct {
        const char* Name;
        TInput Input;
    } rows[] = {
        {"Abort, clicked where the wait shows, stops the move", TInput::AbortWhereShown},
        {"Enter in the location field presses nothing", TInput::EnterInTheLocation},
        {"the data folder is the one the move went to, whatever the field holds after the wait",
         TInput::LocationChangedMeanwhile},
    };
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        FreshBase(QStringLiteral("prefs%1").arg(++run));
        TSimRig rig(FClock, 13, 1);
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        TScriptedPrompter answers;
        TMainServices services = Services(answers);
        const QString moved = FRoot + QStringLiteral("prefsmoved%1/").arg(run);
        int okPressed = 0;
        QPointer<TfrmPreferences> preferences;
        services.RunPreferences = [&](TLocalizer* localizer) {
            TfrmPreferences dialog(FWindow.get(), localizer, answers);
            preferences = &dialog;
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
            QObject::connect(ok, &QPushButton::clicked, [&okPressed] { ++okPressed; });
            QTimer::singleShot(0, &dialog, [&dialog, ok, moved] {
                dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(moved);
                ok->click();
                if (dialog.isVisible())
                    dialog.reject();
            });
            dialog.exec();
        };
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        FWindow->show();
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        const QString folder = FBase + QStringLiteral("Weir 3");
        THeldElsewhere holder(TakeWriteLock(folder));
        ASSERT_TRUE(holder.Taken);
        answers.Clear();
        bool seen = false;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (seen || FWindow->Session().State() != TSessionState::Waiting || !preferences)
                return;
            seen = true;
            look.stop();
            if (row.Input == TInput::AbortWhereShown) {
                QAbstractButton* abort = ShownAbort();
                if (abort)
                    Click(abort);
                else
                    ADD_FAILURE() << "no Abort on show";
                QCoreApplication::processEvents();
                holder.Release();
                return;
            }
            // The list lets go as soon as events run again, so that a move
            // the key started would end too.
            QTimer::singleShot(0, [&holder] { holder.Release(); });
            auto* location = preferences->findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"));
            if (row.Input == TInput::LocationChangedMeanwhile) {
                location->setText(FRoot + QStringLiteral("elsewhere/"));
                return;
            }
            location->setFocus();
            Key(preferences, Qt::Key_Return);
        });
        look.start();
        (void)FWindow->ExecuteAction(107);
        look.stop();
        holder.Release();
        const QString told = answers.Messages().join(QLatin1Char('|'));
        ASSERT_TRUE(seen) << "the move never waited";
        if (row.Input == TInput::AbortWhereShown) {
            EXPECT_EQ(Globals().BaseFolder, FBase) << "the move was stopped: " << qPrintable(told);
            EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("Weir 3/Weir 3.ini")));
        } else {
            EXPECT_EQ(okPressed, 1) << "OK pressed again by Enter: " << qPrintable(told);
            EXPECT_EQ(Globals().BaseFolder, moved) << qPrintable(told);
            EXPECT_TRUE(QFileInfo::exists(moved + QStringLiteral("Weir 3/Weir 3.ini"))) << qPrintable(told);
        }
    }
}

// An unattended run waits for its profile folder, which another process
// holds throughout: there is no dialog, the wait is logged, and a window on
// show goes on painting while the run waits.
TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, AWindowPaintsWhileAnUnattendedRunWaits)
{
    const TWaitScope wait(std::chrono::milliseconds(1500));
    FreshBase(QStringLiteral("unattended"));
    QDir().mkpath(FBase + QStringLiteral("Logs"));
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TLoggerProfile profile(FBase);
    profile.Name = QStringLiteral("Weir 3");
    profile.SerialNo = QStringLiteral("SIM0001");
    profile.Connection = Tcp(link.Port);
    const QString folder = FBase + QStringLiteral("SIM0001");
    QDir().mkpath(folder);
    ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
    Globals().AutoConnect = true;
    Globals().AutoUnload = true;
    HoldSamples(rig.Device, 10);
    THeldElsewhere holder(TakeWriteLock(folder));
    ASSERT_TRUE(holder.Taken);

    // A window on show, asked to paint again and again: the paints that
    // come while the run waits are counted.
    TProfileSession session;
    session.Clock = &FClock;
    session.Zone = QTimeZone::utc();
    QWidget shown;
    shown.resize(200, 100);
    shown.show();
    int paintsWhileWaiting = 0;
    class TPaints : public QObject {
    public:
        std::function<void()> Painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && Painted)
                Painted();
            return false;
        }
    } paints;
    paints.Painted = [&] {
        if (session.Waiting())
            ++paintsWhileWaiting;
    };
    shown.installEventFilter(&paints);
    QTimer repaint;
    repaint.setInterval(5);
    QObject::connect(&repaint, &QTimer::timeout, &shown, [&shown] { shown.update(); });
    repaint.start();
    bool dialogShown = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] { dialogShown = dialogShown || WaitDialog(); });
    look.start();
    int code = 0;
    {
        TUnattendedRun run(session, QStringLiteral("Weir 3"));
        code = run.Open() ? run.Run() : run.ExitCode();
    }
    repaint.stop();
    look.stop();
    const QString log = QString::fromLatin1(ReadAll(FBase + QStringLiteral("SIM0001.log")))
                        + QString::fromLatin1(ReadAll(FBase + QStringLiteral("Logs/CommandLine.log")));
    EXPECT_EQ(code, 1) << qPrintable(log);
    EXPECT_EQ(log.count(QStringLiteral("Waiting for another save into")), 1) << qPrintable(log);
    EXPECT_GT(paintsWhileWaiting, 0) << "the window did not paint while the run waited";
    EXPECT_FALSE(dialogShown) << "an unattended run shows no dialog";
}

// Random sequences of inputs during one wait (the data-folder move under the
// modal Preferences, the profile folder held by another process): clicks,
// right clicks, keys into fields and windows and close boxes, drawn over the
// main window, the Preferences and the wait dialog (its Abort aside). None
// of them acts; once the folder is let go the move ends as OK alone asked.
TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, RandomInputsDuringTheMoveActNot)
{
    const TWaitScope bound(std::chrono::milliseconds(120000));
    FreshBase(QStringLiteral("random"));
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    TScriptedPrompter answers;
    TMainServices services = Services(answers);
    const QString moved = FRoot + QStringLiteral("randommoved/");
    services.RunPreferences = [&](TLocalizer* localizer) {
        TfrmPreferences dialog(FWindow.get(), localizer, answers);
        QTimer::singleShot(0, &dialog, [&dialog, moved] {
            dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(moved);
            dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
    };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    FWindow->show();
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    const QByteArray storedBefore = ReadAll(ProfileFile());
    const QString folder = FBase + QStringLiteral("Weir 3");
    THeldElsewhere holder(TakeWriteLock(folder));
    ASSERT_TRUE(holder.Taken);
    answers.Clear();
    bool seen = false;
    int given = 0;
    int unchanged = 0;
    seen = AtTheWaitDialog([&] { (void)FWindow->ExecuteAction(107); }, [&] {
        QDialog* wait = WaitDialog();
        const auto before = Snapshot();
        TInputWatch watch(
            wait, [&] { return Snapshot() != before; },
            [&] { return FWindow->Session().State() == TSessionState::Waiting; });
        QList<QWidget*> windows = watch.Beneath();
        windows << wait;
        const int kinds = 4; // click, right click, key into a field, close box
        vantelo_property::CheckProperty(vantelo_property::PropertyRun{}, [&] {
            const auto steps = *rc::gen::container<std::vector<std::tuple<int, int, int, int>>>(
                rc::gen::tuple(rc::gen::inRange(0, int(windows.size())), rc::gen::inRange(0, kinds),
                               rc::gen::inRange(0, 1000), rc::gen::inRange(0, int(Keys().size()))));
            for (const auto& [w, kind, which, key] : steps) {
                QWidget* window = windows[w];
                QString what;
                QList<QAbstractButton*> buttons;
                for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                    if (button->window() == window && button->isVisible() && window != wait)
                        buttons << button;
                const QList<QWidget*> fields = Fields(window);
                if (kind == 0 && !buttons.isEmpty()) {
                    QAbstractButton* button = buttons[which % buttons.size()];
                    Click(button);
                    what = QStringLiteral("click on \"%1\"").arg(button->text());
                } else if (kind == 1 && !fields.isEmpty()) {
                    QWidget* field = fields[which % fields.size()];
                    auto* view = qobject_cast<QAbstractItemView*>(field);
                    Click(view ? view->viewport() : field, Qt::RightButton);
                    what = QStringLiteral("right click on %1").arg(field->objectName());
                } else if (kind == 2) {
                    if (!fields.isEmpty())
                        fields[which % fields.size()]->setFocus();
                    const auto& [k, modifiers] = Keys()[size_t(key)];
                    if (window == wait && k == Qt::Key_Space)
                        continue; // on the focused Abort: Abort
                    Key(window, k, modifiers);
                    what = QStringLiteral("key %1").arg(int(k));
                } else if (kind == 3) {
                    CloseBox(window);
                    what = QStringLiteral("close box");
                } else {
                    continue;
                }
                ++given;
                const QString why = watch.Check();
                unchanged += why.isEmpty() ? 1 : 0;
                RC_ASSERT((window->objectName() + QStringLiteral(": ") + what + QStringLiteral(": ") + why)
                              .toStdString() == (window->objectName() + QStringLiteral(": ") + what +
                                                 QStringLiteral(": "))
                                                    .toStdString());
            }
        });
        holder.Release();
    });
    holder.Release();
    const QString told = answers.Messages().join(QLatin1Char('|'));
    ASSERT_TRUE(seen) << "the move never waited";
    sweep_counts::TSweepCounts counts;
    counts.Add(QStringLiteral("Preferences"), QStringLiteral("the data-folder move waits for a profile folder"), given,
               unchanged);
    counts.Tell(QStringLiteral("random inputs during a wait for another process"));
    EXPECT_GT(given, 0);
    EXPECT_EQ(Globals().BaseFolder, moved) << qPrintable(told);
    EXPECT_EQ(ReadAll(moved + QStringLiteral("Weir 3/Weir 3.ini")), storedBefore) << qPrintable(told);
}

// A wait whose holder never lets go ends at its bound: its dialog goes with
// it, the session no longer waits, and the save says it did not get its turn.
TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, AWaitThatReachesItsBoundTakesItsDialogAway)
{
    const TWaitScope bound(std::chrono::milliseconds(300));
    FreshBase(QStringLiteral("bound"));
    TSimRig rig(FClock, 13, 1);
    TScriptedPrompter answers;
    ASSERT_NO_FATAL_FAILURE(OpenToEdit(rig, answers));
    const QByteArray storedBefore = ReadAll(ProfileFile());
    const QString folder = FBase + QStringLiteral("Weir 3");
    THeldElsewhere holder(TakeWriteLock(folder));
    ASSERT_TRUE(holder.Taken);
    answers.Clear();
    bool dialogSeen = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] { dialogSeen = dialogSeen || WaitDialog(); });
    look.start();
    (void)FWindow->ExecuteAction(105);
    look.stop();
    const QString told = answers.Messages().join(QLatin1Char('|'));
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(WaitDialog(), nullptr);
    EXPECT_NE(FWindow->Session().State(), TSessionState::Waiting);
    EXPECT_TRUE(told.contains(QStringLiteral("did not end within"))) << qPrintable(told);
    EXPECT_EQ(ReadAll(ProfileFile()), storedBefore) << qPrintable(told);
    EXPECT_FALSE(Pressable().isEmpty()) << "the window takes commands again";
}

} // namespace every_input_while_a_wait_holds_the_window_test

namespace every_input_while_a_wait_holds_the_window_test {

// The data-folder merge needs both profile lists, and another process holds
// both: Abort pressed on the wait for the first stops the merge there; it
// does not go on to wait for the second, with a second dialog to abort.
TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, AbortOnTheMergesFirstListWaitEndsTheMerge)
{
    const TWaitScope bound(std::chrono::milliseconds(20000));
    FreshBase(QStringLiteral("mergeabort"));
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    // The new place holds a profile list already: the move merges.
    const QString target = FRoot + QStringLiteral("mergeabort-target/");
    ASSERT_TRUE(QDir().mkpath(target));
    {
        QFile list(target + QStringLiteral("ProfileList.ini"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("[Profiles]\n");
    }
    TScriptedPrompter answers;
    TMainServices services = Services(answers);
    QPointer<TfrmPreferences> preferences;
    services.RunPreferences = [&](TLocalizer* localizer) {
        TfrmPreferences dialog(FWindow.get(), localizer, answers);
        preferences = &dialog;
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
        QTimer::singleShot(0, &dialog, [&dialog, ok, target] {
            dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(target);
            ok->click();
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
    };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    FWindow->show();
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    const QString base = FBase;
    THeldElsewhere holder([base, target] {
        static std::unique_ptr<TProfileListLock> targetList;
        static std::unique_ptr<TProfileListLock> currentList;
        targetList = std::make_unique<TProfileListLock>(target);
        currentList = std::make_unique<TProfileListLock>(base);
        return targetList->Held() && currentList->Held();
    });
    ASSERT_TRUE(holder.Taken);
    answers.Clear();
    // Every wait dialog that comes up is aborted at once, and counted.
    int waits = 0;
    QPointer<QDialog> last;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QDialog* dialog = WaitDialog();
        if (!dialog || dialog == last)
            return;
        last = dialog;
        ++waits;
        if (QAbstractButton* abort = ShownAbort())
            Click(abort);
    });
    look.start();
    (void)FWindow->ExecuteAction(107);
    look.stop();
    holder.Release();
    const QString told = answers.Messages().join(QLatin1Char('|'));
    EXPECT_EQ(waits, 1) << qPrintable(told);
    EXPECT_EQ(Globals().BaseFolder, FBase) << qPrintable(told);
    EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("Weir 3/Weir 3.ini")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("Weir 3")));
}

} // namespace every_input_while_a_wait_holds_the_window_test

namespace every_input_while_a_wait_holds_the_window_test {

// After the data folder has moved, the open profile is marked open at the
// new place, whether the whole tree moved or it was merged into a folder
// that held a profile list already: another window or run there is told,
// and its Delete or rename of the profile is refused.
TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, TheOpenProfileIsMarkedOpenAtTheNewDataFolder)
{
    const struct {
        const char* Name;
        bool Merge;
    } rows[] = {{"the whole tree moved", false}, {"merged into a folder with a profile list", true}};
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        FreshBase(QStringLiteral("marked%1").arg(++run));
        TSimRig rig(FClock, 13, 1);
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        const QString target = FRoot + QStringLiteral("marked%1-target/").arg(run);
        if (row.Merge) {
            ASSERT_TRUE(QDir().mkpath(target));
            QFile list(target + QStringLiteral("ProfileList.ini"));
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            list.write("[Profiles]\n");
        }
        TScriptedPrompter answers;
        TMainServices services = Services(answers);
        services.RunPreferences = [&](TLocalizer* localizer) {
            TfrmPreferences dialog(FWindow.get(), localizer, answers);
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
            QTimer::singleShot(0, &dialog, [&dialog, ok, target] {
                dialog.findChild<QLineEdit*>(QStringLiteral("edtDataStorageLocation"))->setText(target);
                ok->click();
                if (dialog.isVisible())
                    dialog.reject();
            });
            dialog.exec();
        };
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        FWindow->show();
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ProfileOpen);
        answers.Clear();
        (void)FWindow->ExecuteAction(107);
        const QString told = answers.Messages().join(QLatin1Char('|'));
        ASSERT_EQ(Globals().BaseFolder, target) << qPrintable(told);
        ASSERT_TRUE(QFileInfo::exists(target + QStringLiteral("Weir 3/Weir 3.ini"))) << qPrintable(told);
        EXPECT_TRUE(TProfileOpenMark::OpenElsewhere(target + QStringLiteral("Temp/"), QStringLiteral("Weir 3")))
            << qPrintable(told);
        // Nobody else has it open: nothing is told of it.
        EXPECT_TRUE(answers.Messages().isEmpty()) << qPrintable(answers.Messages().join(QLatin1Char('|')));
        FWindow.reset();
    }
}

} // namespace every_input_while_a_wait_holds_the_window_test

namespace every_input_while_a_wait_holds_the_window_test {

// Two windows on one profile: a button of one was pressed a while ago (its
// command, if any, long over), then the other's Edit waits for another
// process. The wait names Edit, in whichever window it runs, and says that
// Abort leaves Edit undone, never the old button of the other window.
TEST_F(EveryInputWhileAWaitHoldsTheWindowTest, TheWaitNamesTheCommandThatWaitsNotAButtonPressedBefore)
{
    const TWaitScope bound(std::chrono::milliseconds(60000));
    FreshBase(QStringLiteral("stale"));
    TSimRig rig(FClock, 13, 1);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
    TScriptedPrompter answersA;
    TScriptedPrompter answersB;
    TMainServices sa = Services(answersA);
    sa.EditConnection = [](TLoggerProfile& p, bool) -> std::optional<bool> { p.Connection.Retries = kEditedRetries; return false; };
    TMainServices sb = Services(answersB);
    sb.EditConnection = sa.EditConnection;
    auto a = std::make_unique<TfrmMain>(std::move(sa));
    auto b = std::make_unique<TfrmMain>(std::move(sb));
    a->show();
    b->show();
    ASSERT_TRUE(a->ExecuteAction(102));
    ASSERT_TRUE(b->ExecuteAction(102));
    const QString folder = FBase + QStringLiteral("Weir 3");
    for (int round = 0; round < 2; ++round) {
        TfrmMain& runs = round == 0 ? *a : *b;
        TfrmMain& pressedBefore = round == 0 ? *b : *a;
        // A button of the other window pressed a while ago (a greyed one:
        // pressing it starts nothing).
        QAbstractButton* old = nullptr;
        for (QToolButton* button : pressedBefore.findChildren<QToolButton*>())
            if (!old && button->isVisible() && !button->isEnabled() && !button->text().trimmed().isEmpty())
                old = button;
        ASSERT_NE(old, nullptr);
        Click(old);
        THeldElsewhere holder(TakeWriteLock(folder));
        ASSERT_TRUE(holder.Taken);
        QString shown;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!shown.isEmpty() || !WaitDialog())
                return;
            look.stop();
            shown = WaitDialog()->findChild<QLabel*>(QStringLiteral("lblWait"))->text();
            Click(ShownAbort());
            holder.Release();
        });
        look.start();
        (void)runs.ExecuteAction(105);
        look.stop();
        SCOPED_TRACE(round);
        EXPECT_TRUE(shown.contains(QStringLiteral("\u201CEdit\u201D"))) << qPrintable(shown);
        EXPECT_FALSE(shown.contains(old->text().remove(QLatin1Char('&')))) << qPrintable(shown);
    }
}

} // namespace every_input_while_a_wait_holds_the_window_test
