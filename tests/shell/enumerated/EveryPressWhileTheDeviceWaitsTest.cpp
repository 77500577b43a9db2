// ctest-label: regional
// Nothing pressed while the device or the update server is waited on crashes
// the program or starts a second command, found without a list of cases:
// for every model the program has an editor for, every view of the content
// table that the window's own view actions reach for it, and every enabled
// button of that view (its widget tree) and enabled action of the window,
// each is pressed once against the simulated logger. What reached the
// logger or the update server is then run again with the logger slow (its
// replies held on the window's clock) or silent, and while it waits every
// other such command, the connection and profile commands, and then one of
// Disconnect, another view and the window's close box are pressed (every
// command runs in every run; which of the eight ways turns with a seed:
// the six, the logger refusing the command's first request, or the logger
// taking one of the command's changes and its reply lost;
// EVERY_PRESS_FULL=1 makes all). Every question is answered as a user who
// agrees answers it, Yes to those that erase the logger's data too, and the
// Programs folder holds a device package, so the clears, the deletes, the
// conversions and the Auto Upgrade reach the logger. Checked: no crash (the
// test runs under AddressSanitizer), no second exchange on the wire while
// one is unanswered (the simulated logger's own log), each press refused
// (greyed, or told that a command runs) or ending the command with a
// message, the message at the end of the command true to the logger's log
// (told as done only when the logger answered every request of it; a
// command the silent logger left unanswered, or one a last press ended,
// ends with a message, a refusal is told, and a Disconnect the user pressed
// is not told as a lost connection; every command, a view's as the
// window's, ends with an outcome value the device object tells, held
// against the logger's log (a view's poll whose timer came due while the
// command waited on something else, the update server say, is not the
// command's;
// done only if the logger took every request,
// refused only if it refused one), its message is the one built for that
// outcome, and a command the logger refused or left unanswered leaves what
// the logger holds (a snapshot of its registers, memory and configuration
// store taken before the press) as it was unless its message says the
// logger may hold part of it; a command whose change the logger took and
// whose reply it lost is told as done only when it asked again and the
// logger answered, as refused only when the logger refused something, and
// ends with a message otherwise, what the logger then holds judged as a
// refusal's), and the window connects and reads again afterwards. A new view, button or action is covered without a
// change here; the output says how many views, buttons, commands, presses
// and ways were driven. The view of the command is given every input (typed,
// picked, ticked, a tab changed, a cell chosen) at its first wait and again
// at each later request of another function it waits on; the table of
// inputs tried and refused, by command and wait, ends the output (and the
// file VANTELO_SWEEP_COUNTS names, tests/shell/SweepCounts.h), and a command
// of the table that no input reached while it waited fails.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QWindow>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EVERY_PRESS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(EVERY_PRESS_ASAN)
#define EVERY_PRESS_ASAN 1
#endif
#ifdef EVERY_PRESS_ASAN
#include <sanitizer/common_interface_defs.h>
#else
#include <csignal>
#include <unistd.h>
#endif

#include "../ShellWindowTest.h"
#include "../SweepCounts.h"
#include "../../tools/WavFixture.h"
#include "../../updates/TLocalHttpServer.h"
#include "ContentTable.h"
#include "EveryPressJudge.h"
#include "DispatchRoute.h"
#include "FormatText.h"
#include "PmFrame.h"
#include "PmWire.h"
#include "Registry.h"
#include "ResultCode.h"
#include "SerialPortList.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TMainStatusBar.h"
#include "TProfileCatalogue.h"
#include "TProfileSession.h"
#include "TSimGTLine.h"
#include "TSimDevice.h"
#include "TSimGTModule.h"
#include "TSimLogger.h"
#include "TSimModels.h"
#include "TSimModem.h"
#include "TSimPty.h"
#include "TSimRig.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"
#include "Texts.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Cfgstr.h"
#include "texts/Mainstrings.h"
#include "texts/Programstrings.h"
#include "ProgrammingStrings.h"
#include "ToolsTexts.h"

namespace every_press_while_the_device_waits_test {

namespace {

// Every model the program has a configuration editor for (and the
// simulated logger knows), from the program's own table.
std::vector<int> Models()
{
    std::vector<int> models;
    for (int type = 0; type < 256; ++type)
        if (EditorForLoggerType(type) && SimModelText(type))
            models.push_back(type);
    return models;
}

// How a view action routes: one that puts a view on show. (The
// conversions show the Programs screen too, but they are commands: they
// convert the logger.)
bool ShowsAView(int tag)
{
    switch (RouteTag(tag).Case) {
    case TMainCase::ShowContent:
    case TMainCase::ShowContentUnlessFrame:
    case TMainCase::ConfigGeneral:
    case TMainCase::LoggerProgram:
    case TMainCase::Terminal:
    case TMainCase::CalibGraph:
    case TMainCase::IntegerDatabasePublic:
        return true;
    default:
        return false;
    }
}

// The window's actions that are not commands of the view on show: the
// dialogs of the program itself, Abort (which is how a command is ended on
// purpose) and Exit (the close box is pressed in its place).
bool WindowOnly(int tag)
{
    switch (RouteTag(tag).Case) {
    case TMainCase::Preferences:
    case TMainCase::About:
    case TMainCase::Abort:
        return true;
    default:
        return tag == 109;
    }
}

// The connection and profile commands (Disconnect among them).
bool ProfileCommand(int tag)
{
    return RouteTag(tag).Case == TMainCase::ProfileCommand;
}

// A fixed answer for every dialog, as a user who agrees would give it: the
// default button, the proposed text, a file of the asked type from the
// test's folder (when it has one), and a new file or the folder to save in.
class TAgreeingPrompter final : public TPrompter {
public:
    explicit TAgreeingPrompter(QString folder) : FFolder(std::move(folder)) {}

    QStringList Messages;
    int Choosers = 0;
    int* Destructive = nullptr; // counts the questions whose Yes erases data
    // Told of every text shown, as it is shown; OnTold of a box that only
    // tells (its one button is OK), as against one that asks.
    std::function<void(const QString&)> OnMessage;
    std::function<void(const QString&)> OnTold;

    int ShowMessageBox(const QString& text, TDialogType, int buttons, int) override
    {
        Messages << text;
        if (OnMessage)
            OnMessage(text);
        if (OnTold && buttons == TButton::Ok)
            OnTold(text);
        return DefaultModalResult(buttons);
    }
    // The user who agrees answers Yes here too (the first of the answers
    // that go on), so that what erases the logger's data reaches it.
    int AskDestructive(const QString& text, TDialogType type, int buttons, const QList<TButtonCaption>&) override
    {
        if (Destructive)
            ++*Destructive;
        const int result = ShowMessageBox(text, type, buttons, 0);
        return buttons & TButton::Yes ? TModalResult::Yes : result;
    }
    int ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons, int defaultButton) override
    {
        const int result = ShowMessageBox(text, type, buttons, 0);
        return buttons & defaultButton ? ModalResultOfButton(defaultButton) : result;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString& defaultValue, bool) override
    {
        ++Choosers;
        if (defaultValue.isEmpty())
            return std::nullopt;
        return defaultValue;
    }
    QString OpenFileName(const QString&, const QString&, const QString& filter) override
    {
        ++Choosers;
        for (const QString& pattern : Patterns(filter)) {
            const QStringList found = QDir(FFolder).entryList({pattern}, QDir::Files);
            if (!found.isEmpty())
                return QDir(FFolder).filePath(found.first());
        }
        return {};
    }
    QString SaveFileName(const QString&, const QString&, const QString& filter) override
    {
        ++Choosers;
        QString extension = QStringLiteral(".txt");
        const QStringList patterns = Patterns(filter);
        if (!patterns.isEmpty() && !patterns.first().endsWith(QLatin1Char('*')))
            extension = patterns.first().mid(1);
        return QDir(FFolder).filePath(QStringLiteral("saved-%1%2").arg(++FSaved).arg(extension));
    }
    QString ExistingDirectory(const QString&, const QString&) override
    {
        ++Choosers;
        return FFolder;
    }
    std::optional<QStringList> InputFields(const QString&, const QList<TInputField>& fields) override
    {
        ++Choosers;
        QStringList values;
        for (const TInputField& f : fields) {
            if (f.DefaultValue.isEmpty())
                return std::nullopt;
            values << f.DefaultValue;
        }
        return values;
    }

private:
    static QStringList Patterns(const QString& filter)
    {
        QStringList out;
        static const QRegularExpression pattern(QStringLiteral("\\*\\.[A-Za-z0-9*]+"));
        for (auto it = pattern.globalMatch(filter); it.hasNext();)
            out << it.next().captured(0);
        return out;
    }
    QString FFolder;
    int FSaved = 0;
};

// One thing the user can press: a button of the view on show (by its place
// in the view's widget tree) or an action of the window (by its tag).
struct TControl {
    QString Path; // empty for an action
    int Tag = 0;
    bool Timer = false; // a timer of the view (Path), run as when it comes due
    QString Name;
    bool Opens = false; // the view action that puts the view on show
    // The function of the first request it sent the logger (-1: none; it
    // asked only the cellular module or the update server): the one the
    // refusing logger refuses.
    int FirstFunction = -1;
    // How many requests that change the logger it sent (the logger
    // answering, retries aside): the ones whose reply the eighth way loses,
    // each in turn.
    int Changes = 0;
    // Its last change: the function, and which change of that function it
    // was (1 = its first); the one a refusal at a later step refuses.
    int LastChangeFunction = -1;
    int LastChangeNth = 0;
    // The presses that made it available (a file chosen before it is sent),
    // made first, in order.
    std::vector<TControl> Before;
    [[nodiscard]] bool IsAction() const { return Path.isEmpty(); }
    [[nodiscard]] bool operator==(const TControl& o) const { return Path == o.Path && Tag == o.Tag; }
};

TControl ActionControl(int tag, const QString& text)
{
    TControl c;
    c.Tag = tag;
    c.Name = QStringLiteral("action %1 \"%2\"").arg(tag).arg(text);
    return c;
}

// A view as the window shows it for the model: its content id, the view
// action that shows it, and the view action of another view.
struct TView {
    int Id = 0;
    int Tag = 0;
    int OtherTag = 0;
};

// What became of a press.
enum class TPressed { NotThere, Greyed, Taken };

// The place of a widget below root: object names, or for an object without
// one its class and index among the siblings of its class without one.
QString PathOf(const QObject* w, const QObject* root)
{
    QStringList parts;
    for (const QObject* o = w; o && o != root; o = o->parent()) {
        QString part = o->objectName();
        if (part.isEmpty() && o->parent()) {
            int index = 0;
            for (const QObject* sibling : o->parent()->children()) {
                if (sibling == o)
                    break;
                if (sibling->objectName().isEmpty() && sibling->metaObject() == o->metaObject())
                    ++index;
            }
            part = QStringLiteral("%1#%2").arg(QString::fromLatin1(o->metaObject()->className())).arg(index);
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

QObject* FindPath(QObject* root, const QString& path)
{
    QObject* at = root;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        QObject* next = nullptr;
        const qsizetype hash = part.indexOf(QLatin1Char('#'));
        if (hash < 0) {
            next = at->findChild<QObject*>(part, Qt::FindDirectChildrenOnly);
        } else {
            const QString className = part.left(hash);
            int index = part.mid(hash + 1).toInt();
            for (QObject* child : at->children())
                if (child->objectName().isEmpty() && QLatin1String(child->metaObject()->className()) == className
                    && index-- == 0) {
                    next = child;
                    break;
                }
        }
        if (!next)
            return nullptr;
        at = next;
    }
    return at;
}

// A button of the view's own, not a part of a Qt widget (a tab bar's
// arrows, a table's corner, a spin box's steps).
bool OwnButton(const QAbstractButton* b, const QWidget* root)
{
    if (qstrcmp(b->metaObject()->className(), "QTableCornerButton") == 0)
        return false;
    for (const QObject* o = b->parent(); o && o != root; o = o->parent())
        if (qobject_cast<const QTabBar*>(o) || qobject_cast<const QAbstractItemView*>(o)
            || qobject_cast<const QAbstractSpinBox*>(o) || qobject_cast<const QComboBox*>(o)
            || qobject_cast<const QCalendarWidget*>(o))
            return false;
    return !b->objectName().startsWith(QLatin1String("qt_"));
}

// How the user brings each page of a view's stacks on show that no tab bar
// selects: the entry of a list or tree of the view (outside the stack) whose
// selection shows it. Found by selecting every entry once, as a user who
// looks at every page does.
class TPageMap {
public:
    void Build(QWidget* root)
    {
        FRoot = root;
        FEntries.clear();
        const QList<QStackedWidget*> stacks = root->findChildren<QStackedWidget*>();
        for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
            if (!view->model() || !view->isVisibleTo(root))
                continue;
            if (std::any_of(stacks.begin(), stacks.end(), [&](QStackedWidget* s) { return s->isAncestorOf(view); }))
                continue;
            Walk(view, stacks, QModelIndex());
        }
    }
    [[nodiscard]] bool Has(QWidget* root, QWidget* page) const { return root == FRoot && FEntries.count(page); }
    // Selects the entry that shows page; false when none does.
    [[nodiscard]] bool Show(QWidget* root, QWidget* page) const
    {
        if (root != FRoot)
            return false;
        const auto it = FEntries.find(page);
        if (it == FEntries.end() || !it->second.first || !it->second.second.isValid())
            return false;
        it->second.first->setCurrentIndex(it->second.second);
        return true;
    }

private:
    void Walk(QAbstractItemView* view, const QList<QStackedWidget*>& stacks, const QModelIndex& parent)
    {
        QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (!(model->flags(index) & Qt::ItemIsEnabled))
                continue;
            view->setCurrentIndex(index);
            for (QStackedWidget* stack : stacks)
                if (stack->currentWidget() && !FEntries.count(stack->currentWidget()))
                    FEntries[stack->currentWidget()] = {view, QPersistentModelIndex(index)};
            Walk(view, stacks, index);
        }
    }
    QPointer<QWidget> FRoot;
    std::map<QWidget*, std::pair<QPointer<QAbstractItemView>, QPersistentModelIndex>> FEntries;
};

// Whether the user can bring the widget on show (see Reveal), without
// changing what is on show.
bool Reachable(const QWidget* w, QWidget* root, const TPageMap& pages)
{
    for (const QWidget* at = w; at && at != root; at = at->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(at->parentWidget());
        if (!stack || stack->currentWidget() == at) {
            if (at->isHidden())
                return false;
            continue;
        }
        auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        if (tabs) {
            const int index = tabs->indexOf(const_cast<QWidget*>(at));
            if (index < 0 || !tabs->isTabEnabled(index) || !tabs->isTabVisible(index))
                return false;
        } else if (!pages.Has(root, const_cast<QWidget*>(at))) {
            return false;
        }
    }
    return true;
}

// Brings the widget before the user as a click on the tabs and the page
// entries above it does, outermost first; false when it stays hidden (a page
// nothing selects, a hidden panel, a disabled tab).
bool Reveal(QWidget* w, QWidget* root, const TPageMap& pages)
{
    std::vector<QWidget*> chain;
    for (QWidget* page = w; page && page != root; page = page->parentWidget())
        chain.push_back(page);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        QWidget* page = *it;
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (!stack || stack->currentWidget() == page)
            continue;
        auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        if (!tabs) {
            if (!pages.Show(root, page) || stack->currentWidget() != page)
                return false;
            continue;
        }
        const int index = tabs->indexOf(page);
        if (index < 0 || !tabs->isTabEnabled(index) || !tabs->isTabVisible(index))
            return false;
        tabs->setCurrentIndex(index);
    }
    return w->isVisibleTo(root);
}

// The figures the output gives.
// What the user can enter into a widget of a view, tried while a command
// waits: a field typed into, a list picked in, a box ticked, a tab changed,
// a cell or node chosen. Each returns the widget's value before and after,
// as text; a field that took the input shows another value.
struct TInputTried {
    QString Widget;
    QString Before;
    QString After;
};

QString ValueOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<QAbstractSpinBox*>(w))
        return b->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return QString::number(c->currentIndex()) + u'|' + c->currentText();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    if (auto* t = qobject_cast<QTabBar*>(w))
        return QString::number(t->currentIndex());
    if (auto* v = qobject_cast<QAbstractItemView*>(w))
        return v->currentIndex().isValid()
                   ? QStringLiteral("%1,%2").arg(v->currentIndex().row()).arg(v->currentIndex().column())
                   : QString();
    return {};
}

// What the view shows as a whole: the value of every input on show, the
// page of every stack and the field that has the keyboard.
QString ViewState(QWidget& frame)
{
    QStringList state;
    for (QWidget* w : frame.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* stack = qobject_cast<QStackedWidget*>(w))
            state << QStringLiteral("%1=page %2").arg(PathOf(w, &frame)).arg(stack->currentIndex());
        else if (const QString value = ValueOf(w); !value.isEmpty())
            state << QStringLiteral("%1=%2").arg(PathOf(w, &frame), value);
    }
    QWidget* focus = QApplication::focusWidget();
    state << QStringLiteral("focus=%1").arg(focus && frame.isAncestorOf(focus) ? PathOf(focus, &frame) : QString());
    return state.join(QLatin1Char('|'));
}

// Enters something into every input of the frame that is on show, through
// the user's keys and mouse, and gives what each widget showed before and
// after. The widgets are left as the input left them. The view as a whole
// takes a click at its middle and a key through the window system, as the
// user gives them, whatever it shows (a view with no field on show, a page
// of progress, takes them too): judged by all the view shows.
std::vector<TInputTried> EnterIntoEveryInput(QWidget& frame)
{
    std::vector<TInputTried> tried;
    if (QWindow* window = frame.window()->windowHandle(); window && frame.isVisible()) {
        const QPointer<QWidget> guarded(&frame);
        const QString before = ViewState(frame);
        QTest::mouseClick(window, Qt::LeftButton, {}, frame.mapTo(frame.window(), frame.rect().center()));
        if (!guarded)
            return tried;
        tried.push_back({QStringLiteral("the view, clicked at its middle"), before, ViewState(frame)});
        const QString beforeKey = ViewState(frame);
        QTest::keyClick(window, Qt::Key_7);
        if (!guarded)
            return tried;
        tried.push_back({QStringLiteral("the view, a key typed"), beforeKey, ViewState(frame)});
    }
    // An input may rebuild what follows it: what is gone is passed over.
    std::vector<QPointer<QWidget>> widgets;
    for (QWidget* w : frame.findChildren<QWidget*>())
        widgets.emplace_back(w);
    for (const QPointer<QWidget>& guarded : widgets) {
        QWidget* const w = guarded.data();
        if (!w || !w->isVisible() || w->window() != frame.window())
            continue;
        auto* edit = qobject_cast<QLineEdit*>(w);
        auto* spin = qobject_cast<QAbstractSpinBox*>(w);
        auto* combo = qobject_cast<QComboBox*>(w);
        auto* button = qobject_cast<QAbstractButton*>(w);
        auto* tabs = qobject_cast<QTabBar*>(w);
        auto* view = qobject_cast<QAbstractItemView*>(w);
        // A combo box's own line edit and a spin box's are entered through
        // their box.
        if (edit && (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
            continue;
        if ((edit && edit->isReadOnly()) || (spin && spin->isReadOnly()) || (button && !button->isCheckable()))
            continue;
        if (!edit && !spin && !combo && !button && !tabs && !view)
            continue;
        TInputTried t{w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
                      ValueOf(w), {}};
        if (edit || spin) {
            QTest::keyClick(w, Qt::Key_End);
            QTest::keyClicks(w, QStringLiteral("7"));
        } else if (combo) {
            QTest::keyClick(w, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        } else if (button) {
            QTest::mouseClick(w, Qt::LeftButton);
        } else if (tabs) {
            if (tabs->count() < 2)
                continue;
            const int other = tabs->currentIndex() == 0 ? 1 : 0;
            QTest::mouseClick(w, Qt::LeftButton, {}, tabs->tabRect(other).center());
        } else if (view) {
            QTest::keyClick(view->viewport(), Qt::Key_Down);
            QTest::keyClick(w, Qt::Key_Down);
        }
        if (!guarded)
            continue;
        t.After = ValueOf(w);
        tried.push_back(t);
    }
    return tried;
}

// A command that shows no view while it waits (Retrieve Config reads the
// logger with the content area empty, its editor opening once the read is
// in): the content area takes a click at its middle and a key, through the
// window system, and shows no view after them.
std::vector<TInputTried> EnterIntoTheEmptyContent(TfrmMain& window)
{
    std::vector<TInputTried> tried;
    QWindow* handle = window.windowHandle();
    if (!handle || !window.isVisible())
        return tried;
    const QPointer<TfrmMain> guarded(&window);
    const auto state = [&] {
        return guarded && guarded->ContentFrame ? QStringLiteral("a view on show") : QStringLiteral("no view");
    };
    const QString before = state();
    QTest::mouseClick(handle, Qt::LeftButton, {}, window.rect().center());
    tried.push_back({QStringLiteral("the empty content area, clicked at the window's middle"), before, state()});
    if (!guarded)
        return tried;
    QTest::keyClick(handle, Qt::Key_7);
    tried.push_back({QStringLiteral("the empty content area, a key typed"), before, state()});
    return tried;
}

struct TFigures {
    std::set<int> Views;
    int Pairs = 0;        // model and view
    int Buttons = 0;      // buttons pressed at least once
    int Actions = 0;      // window actions pressed as commands
    int DeviceControls = 0;
    int Runs = 0;
    int RunsWaited = 0;   // runs in which the command was found waiting
    int Presses = 0;
    int Refused = 0;
    int Taken = 0;
    int Dialogs = 0;
    int Inputs = 0;       // inputs entered into a view while its command waited
    int Windows = 0;      // windows opened and connected
    int EndChecks = 0;    // commands whose end message was checked
    int Destructive = 0;  // questions whose Yes erases data, answered Yes
    std::map<std::pair<int, int>, int> Ways; // runs that waited, by phase and last press
    int NotRefusable = 0;  // commands that send the logger nothing it could refuse
    int ChangeNothing = 0; // commands that send the logger no change, run in another way in the eighth's turn
    // The eighth way: runs whose change the logger took and whose reply it
    // lost, by the outcome value the command ended with; of them, the ones
    // the command followed with a request the logger answered (a retry, a
    // read of what it holds).
    std::map<std::string, int> LostReplyOutcomes;
    int AskedAfterLoss = 0;
    int LossNotReached = 0; // runs whose command made fewer changes than the one to lose
    int LaterRefusals = 0;  // refusing runs that refused the command's last change, not its first request
    int OutcomeChecks = 0; // window commands whose outcome value was held against the logger's log
    // Every command's outcome value, as the device object told it, held
    // against the logger's log: by outcome.
    std::map<std::string, int> Outcomes;
    int Unchanged = 0;       // refused or silent commands whose logger was compared with its state before
    int ChangedAndSaid = 0;  // of them, ones that changed the logger and said it may have
    int OpeningsThatOnlyPoll = 0; // view openings that asked nothing themselves (their timer reads)
    int RunsWithPolls = 0;        // runs in which a view's poll asked the logger beside the command
    int DisconnectsChecked = 0;   // Disconnects pressed while the command itself waited, checked to the link's close
};

// The run under way, told when the sanitizer ends the program.
std::string& CurrentRun()
{
    static std::string run;
    return run;
}
extern "C" void TellCurrentRun()
{
    std::fprintf(stderr, "The program failed in the run: %s\n", CurrentRun().c_str());
}

#ifndef EVERY_PRESS_ASAN
// Unsanitized, a use of a freed object ends the program by a signal: the
// run is named first (with write, which a signal handler may call), and the
// signal then ends the program as it would have.
extern "C" void TellCurrentRunAtSignal(int signal)
{
    static const char kFailed[] = "The program failed in the run: ";
    const std::string& run = CurrentRun();
    (void)!::write(STDERR_FILENO, kFailed, sizeof kFailed - 1);
    (void)!::write(STDERR_FILENO, run.data(), run.size());
    (void)!::write(STDERR_FILENO, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

// Runs can be chosen by their name (as a failure or a crash names them)
// to look at one again: EVERY_PRESS_ONLY and EVERY_PRESS_SKIP hold regular
// expressions. Unset, every run is made.
bool Chosen(const QString& run)
{
    static const QString only = qEnvironmentVariable("EVERY_PRESS_ONLY");
    static const QString skip = qEnvironmentVariable("EVERY_PRESS_SKIP");
    if (!only.isEmpty() && !run.contains(QRegularExpression(only)))
        return false;
    return skip.isEmpty() || !run.contains(QRegularExpression(skip));
}

// How each command is run: with the logger slow or silent, and which of
// the last presses (Disconnect, another view, the close box) ends the run.
// All eight in turn with EVERY_PRESS_FULL=1 (the eighth once for each change
// of the command); else every command is run once, in one of the eight
// ways, chosen by the seed EVERY_PRESS_SEED (by default the day's number)
// and the command's place, so that neighbouring commands run in different
// ways and every way of every command comes within eight days (and each of
// its changes in the eighth way in turn). The output names the seed.
bool Full()
{
    static const bool full = qEnvironmentVariableIntValue("EVERY_PRESS_FULL") != 0;
    return full;
}
int Seed()
{
    static const int seed = [] {
        bool set = false;
        const int value = qEnvironmentVariableIntValue("EVERY_PRESS_SEED", &set);
        return set ? std::abs(value) : int(QDate(1970, 1, 1).daysTo(QDateTime::currentDateTimeUtc().date()));
    }();
    return seed;
}

enum class TPhase { Slow, Silent, Refuses, ReplyLost };
enum class TFinal { Disconnect, AnotherView, Close, None };

const char* PhaseName(TPhase p)
{
    switch (p) {
    case TPhase::Slow: return "slow logger";
    case TPhase::Silent: return "silent logger";
    case TPhase::Refuses: return "the logger refuses";
    case TPhase::ReplyLost: return "a change taken, its reply lost";
    }
    return "?";
}
const char* FinalName(TFinal f)
{
    switch (f) {
    case TFinal::Disconnect: return "Disconnect";
    case TFinal::AnotherView: return "another view";
    case TFinal::Close: return "close the window";
    case TFinal::None: return "no last press";
    }
    return "?";
}

// Counts the views' timers that are handling their tick now: the
// application's filter hands a view's timer event on itself, so that it
// sees when the tick's handler has returned.
class TViewTicks final : public QObject {
public:
    int Running = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        auto* timer = qobject_cast<QTimer*>(watched);
        if (!timer || static_cast<QTimerEvent*>(event)->timerId() != timer->timerId() || !OfAView(*timer))
            return false;
        ++Running;
        const auto ended = qScopeGuard([this] { --Running; });
        static_cast<QObject*>(timer)->event(event);
        return true;
    }

private:
    static bool OfAView(const QTimer& timer)
    {
        for (const QObject* o = timer.parent(); o; o = o->parent())
            if (qobject_cast<const TfrContentFrame*>(o))
                return true;
        return false;
    }
};

class EveryPressWhileTheDeviceWaits : public ShellWindowTest, public ::testing::WithParamInterface<int> {
public:
    static void SetUpTestSuite()
    {
        if (Full())
            std::printf("Every command runs with the logger slow and silent, each with every last press "
                        "(EVERY_PRESS_FULL).\n");
        else
            std::printf("Seed %d: every command runs once, with the logger slow or silent and one of the last "
                        "presses, chosen by it (EVERY_PRESS_SEED=%d repeats this choice, EVERY_PRESS_FULL=1 runs every "
                        "command in all eight ways).\n",
                        Seed(), Seed());
    }
    static void TearDownTestSuite()
    {
        const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        FCounts.Tell(QString::fromLatin1(suite ? suite->name() : "the press sweep"));
        const TFigures& f = FFigures;
        std::printf("Driven: %zu views of the content table in %d model and view pairs, %d buttons and %d actions "
                    "pressed, %d device commands in %d runs (%d found the command waiting), %d presses while a "
                    "command waited (%d refused, %d taken), %d dialogs closed, %d inputs entered into the view "
                    "while its command waited (none taken)\n",
                    f.Views.size(), f.Pairs, f.Buttons, f.Actions, f.DeviceControls, f.Runs, f.RunsWaited, f.Presses,
                    f.Refused, f.Taken, f.Dialogs, f.Inputs);
        std::printf("End messages checked against the logger's log: %d (the window's own outcome values: %d); "
                    "commands the logger cannot refuse (module or server only): %d\n",
                    f.EndChecks, f.OutcomeChecks, f.NotRefusable);
        std::printf("Outcome values of every command held against the logger's log:");
        for (const auto& [outcome, runs] : f.Outcomes)
            std::printf(" [%s: %d]", outcome.c_str(), runs);
        std::printf("; refused or silent commands whose logger was compared with its state before: %d (%d changed it "
                    "and said so); view openings whose reads are their timer's: %d; runs in which a view's poll asked "
                    "the logger beside the command: %d\nRuns that waited, by way:",
                    f.Unchanged, f.ChangedAndSaid, f.OpeningsThatOnlyPoll, f.RunsWithPolls);
        for (const auto& [way, runs] : f.Ways)
            std::printf(" [%s, %s: %d]", PhaseName(TPhase(way.first)), FinalName(TFinal(way.second)), runs);
        std::printf("\nA change taken, its reply lost, by outcome:");
        for (const auto& [outcome, runs] : f.LostReplyOutcomes)
            std::printf(" [%s: %d]", outcome.c_str(), runs);
        std::printf("; asked the logger again about what it changed and were answered: %d; fewer changes than the "
                    "one to lose: %d; commands that change nothing, run in another way in its turn: %d; refusing "
                    "runs refused at the command's last change: %d\n",
                    f.AskedAfterLoss, f.LossNotReached, f.ChangeNothing, f.LaterRefusals);
    }

protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        FFiles = FDir.path() + QStringLiteral("/Files");
        QDir().mkpath(FFiles);
        QFile wav(FFiles + QStringLiteral("/sound.wav"));
        ASSERT_TRUE(wav.open(QIODevice::WriteOnly) && wav.write(MakeWav({})) > 0);
        wav.close();
        ASSERT_NO_FATAL_FAILURE(WritePackage());
        WriteRegString(QStringLiteral("UpdateServer"), FServer.BaseUrl());
        FServer.OnRequest = [this](const QString& path) { ServerAsked(path); };

        // The logger as the simulator program stocks it (a K9 FX with its
        // sampler, whose page the editor then offers; a Brellow GT's
        // configuration in its module, whose logger answers at the address
        // that configuration names: offset 242), with samples to unload.
        quint16 address = 1;
        if (GetParam() == 16 || GetParam() == 19) {
            const TSimGTConfig config = LoadSimGTModule(FModem, GetParam(), "SIM0001", 1);
            address = qFromLittleEndian<quint16>(config.Image.constData() + 242);
            // The programs the module holds, as a module answers for them:
            // the enabled script of a GT, the registered program of a GT 4G.
            if (GetParam() == 16) {
                FModem.Answers.insert("at#escript?", "#ESCRIPT: \"BrellowGT_005.pyc\"");
                FModem.Answers.insert("at#lscript", "#LSCRIPT: \"BrellowGT_005.pyc\",40000");
            } else {
                FModem.Answers.insert("at#m2mread=\"/mod/appcfg.ini\"", "[app]\r\nname=BrellowGT_010.bin\r\nrun=2");
                FModem.Answers.insert("at#m2mlist", "#M2MLIST: \"/mod/appcfg.ini\",120\r\n"
                                                    "#M2MLIST: \"/mod/BrellowGT_010.bin\",65000");
            }
            FModem.Answers.insert("at+cclk?", "+CCLK: \""
                                                  + FClock.NowUtc().toString(QStringLiteral("yy/MM/dd,hh:mm:ss")).toLatin1()
                                                  + "+00\"");
        }
        FRig = std::make_unique<TSimRig>(FClock, GetParam(), address);
        LoadSimModel(FRig->Device, 1, true);
        FRig->Device.SetDeviceTime(FClock.NowUtc());
        FSerialNo = FRig->Device.Memory(kSerialNoAt, kSerialNoLength);
        // A program waiting in the logger to be activated (the pending
        // firmware version at offset 4 of the model's version block).
        if (const auto [address, length] = FRig->Device.VersionBlockPlace(); length > 0) {
            QByteArray block = FRig->Device.Memory(address, length);
            qToLittleEndian<quint32>(10700u, block.data() + 4);
            FRig->Device.SetVersionBlock(block);
        }
        for (int i = 0; i < 24; ++i) {
            TLoggedRecord record;
            record.DataId = qint16(1 + i % 2);
            record.Seconds = quint32(FClock.NowUtc().toSecsSinceEpoch() - 946684800 - 3600 + i * 300);
            record.Value = float(10 + i);
            FRig->Device.Records.push_back(record);
        }
        const TLinkDescription link = FRig->Start(TSimTransport::Serial);
        // Frames go to the logger, AT commands to its cellular module.
        FLine = std::make_unique<TSimGTLine>(FRig->Logger, FModem);
        FRig->Pty()->SetPeer(*FLine);
        TConnectionSettings serial;
        serial.Type = int(TLinkType::Serial);
        serial.COMPort = 240 + GetParam();
        serial.BaudRate = 115200;
        serial.Retries = 1;
        serial.RetryTime = 1;
        SetComPortOverride(serial.COMPort, link.ComPath);
        FConnection = serial;
        FRig->Logger.OnUnanswered = [this](const TPmFrame& request) { Unanswered(request); };
        FRig->Logger.OnRequest = [this](const TPmFrame& request) { NoteRequest(request); };
        // After a change whose reply was lost, only an answer (not a
        // refusal) to a retry of that request, or to a read of what it
        // changed, is the logger asked again: the next change's answer, or
        // a read of something else, says nothing of the lost one. Every
        // refusal the logger sends while a run is armed counts against a
        // "done", whatever its function and step (a refusal of a retry of
        // the lost change aside: a block sent again out of turn).
        FRig->Logger.OnReplied = [this](const TPmFrame& request, const TPmFrame& reply, bool) {
            if (!FArmed)
                return;
            const bool lostRetry =
                FRepliesAtLoss >= 0 && request.Sequence == FLost.Sequence && request.Function == FLost.Function;
            // A view's poll is no step of the command: its refusal and its
            // answers count neither way.
            if (PollsLastRequest())
                return;
            if (reply.Class == PmWire::kClassNak && !lostRetry)
                ++FRefusalsSinceArm;
            if (FRepliesAtLoss >= 0 && !FAskedAfterLoss
                && every_press_judge::AsksWhatChanged(FRig->Device, FLost, request, reply))
                FAskedAfterLoss = true;
        };
#ifdef EVERY_PRESS_ASAN
        __sanitizer_set_death_callback(TellCurrentRun);
#else
        for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
            std::signal(signal, TellCurrentRunAtSignal);
#endif

        QObject::connect(&FHand, &QTimer::timeout, [this] { Hand(); });
        FHand.start(1);
        QCoreApplication::instance()->installEventFilter(&FViewTicks);
    }
    void TearDown() override
    {
        QCoreApplication::instance()->removeEventFilter(&FViewTicks);
        FHand.stop();
        FWindow.reset();
        if (FRig)
            FRig->Pty()->SetPeer(FRig->Logger);
        FRig.reset();
        ShellWindowTest::TearDown();
    }

    // A device package as a check for new versions leaves it in the
    // Programs folder: its catalogue names, for every model, every variant
    // and kind of communication the Auto Upgrade page can detect, each with
    // a firmware and a software file that are there, and the OpenAT files a
    // conversion to a K9 FX loads; so the Auto page offers its OK and the
    // conversions find all they need. The versions are newer than any the
    // simulated logger holds.
    void WritePackage()
    {
        static constexpr const char* kModels[] = {"TamrixK6",   "TamrixK4",  "TamrixK9X",  "Brellow",
                                                  "TamrixK4FX", "TamrixK9FX", "BrellowFX", "QuendalFX",
                                                  "BrellowGT",  "TamrixK8",  "TamrixPindrel", "BrellowGT_4G"};
        static constexpr const char* kVariants[] = {"Standard", "Camera", "Voice", "Sampler", "Custom"};
        static constexpr const char* kComms[] = {"NoModem",   "GPRS",     "Cellular",  "CellWavecom", "CellMaxon",
                                                 "CellSierra", "CellHL85", "CellLE",    "CellME",      "Iridium",
                                                 "Ethernet"};
        QByteArray xml = R"(<V><ZipFileSize filesize="1 MB"/><OpenAT files="openat.dwl"/>)";
        for (const char* model : kModels) {
            xml += QByteArray("<") + model + ">";
            for (const char* variant : kVariants) {
                xml += QByteArray("<") + variant + ">";
                for (const char* comms : kComms)
                    xml += QByteArray("<") + comms + R"( sw="999" swFiles="b1.sw" fw="9.99" fwFiles="fw.bin"/>)";
                xml += QByteArray("</") + variant + ">";
            }
            xml += QByteArray("</") + model + ">";
        }
        xml += "</V>";
        const QString programs = FBase + QStringLiteral("Programs/");
        ASSERT_TRUE(QDir().mkpath(programs));
        const std::pair<const char*, QByteArray> files[] = {
            {"CurrentVersions.xml", xml}, {"b1.sw", QByteArray(300, 'S')}, {"fw.bin", QByteArray(512, 'F')},
            {"openat.dwl", QByteArray(200, 'O')}};
        for (const auto& [name, bytes] : files) {
            QFile f(programs + QString::fromLatin1(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << name;
        }
    }

    // The logger answers with the serial number "Weir 3" is filed under.
    // A press may give it another (the calibration view's Make Next gives
    // the logger the next number of its type, and the open profile follows
    // the number the logger confirmed), and a profile that another logger
    // answers is rightly refused: so the logger's number, and the open
    // profile's with it, is put back before a view starts or the window
    // connects again, and the output names the runs after which it was.
    void KeepSerialNo()
    {
        if (FRig->Device.Memory(kSerialNoAt, kSerialNoLength) == FSerialNo)
            return;
        FRig->Device.LoadMemory(kSerialNoAt, FSerialNo);
        FSerialNoPutBack.insert(CurrentRun());
        if (!FWindow || !FWindow->LoggerProfile)
            return;
        TLoggerProfile& profile = *FWindow->LoggerProfile;
        const QString original = QString::fromLatin1(FSerialNo).remove(QChar(0)).trimmed();
        const QString followed = profile.SerialNo;
        if (followed == original || original.isEmpty())
            return;
        profile.SerialNo = original;
        TProfileCatalogue catalogue(profile.BaseFolder());
        EXPECT_TRUE(catalogue.FollowSerialNumber(profile, followed)) << catalogue.LastError().toStdString();
        EXPECT_TRUE(profile.SaveIdentity());
    }

    // A new window on "Weir 3", connected; false when it did not connect.
    bool OpenWindow()
    {
        FWindow.reset();
        KeepSerialNo();
        ++FFigures.Windows;
        // The connection files the profile under the logger's serial
        // number: every window starts from "Weir 3" as stored.
        StoreProfile(FConnection);
        FAnswers = std::make_unique<TAgreeingPrompter>(FFiles);
        FAnswers->Destructive = &FFigures.Destructive;
        FAnswers->OnMessage = [this](const QString& text) { Said(text); };
        FAnswers->OnTold = [this](const QString& text) {
            if (FArmed && !FFired)
                FToldBeforeTheWait << text;
        };
        TMainServices services = Services(*FAnswers);
        services.Zone = QTimeZone::utc();
        services.RunPreferences = [](TLocalizer*) {};
        services.RunAbout = [] {};
        services.AskPassword = [] { return QString::fromLatin1(kIntegerDatabasePasswordDefault); };
        services.OpenUrl = [](const QUrl&) { return false; };
        services.EditConnection = [](TLoggerProfile&, bool) { return std::optional<bool>(); };
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        QObject::connect(FWindow->Status(), &TMainStatusBar::MessageChanged, FWindow.get(),
                         [this](const QString& text) { Said(text); });
        FWindow->show();
        if (!FWindow->ExecuteAction(102) || !FWindow->ExecuteAction(111))
            return false;
        Settle();
        return Connected();
    }
    [[nodiscard]] bool Connected() const { return FWindow && FWindow->LoggerComms && FWindow->LoggerComms->Connected(); }
    [[nodiscard]] int ViewOnShow() const
    {
        return FWindow && FWindow->ContentFrame ? FWindow->ContentFrame->ContentId : -1;
    }
    // What the window and its dialogs still have to do after a press.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QAction* WindowAction(int tag) const { return FWindow->Action(tag); }
    // The ribbon's press: the action runs only when its rule allows it now.
    TPressed PressAction(int tag)
    {
        QAction* action = WindowAction(tag);
        if (!action)
            return TPressed::NotThere;
        FWindow->ActionUpdate(*action);
        if (!action->isEnabled())
            return TPressed::Greyed;
        action->trigger();
        return TPressed::Taken;
    }
    // The user's click on a button of the view on show (one the user sees).
    TPressed PressButton(const QString& path)
    {
        if (!FWindow->ContentFrame)
            return TPressed::NotThere;
        MapPages();
        auto* b = qobject_cast<QAbstractButton*>(FindPath(FWindow->ContentFrame, path));
        if (!b || !FWindow->ContentFrame->isVisible() || !Reveal(b, FWindow->ContentFrame, FPages))
            return TPressed::NotThere;
        if (!b->isEnabled())
            return TPressed::Greyed;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        return TPressed::Taken;
    }
    // A timer of the view on show comes due now (the probe found it
    // running; it may be held while a press is looked at).
    TPressed FireTimer(const QString& path)
    {
        if (!FWindow->ContentFrame)
            return TPressed::NotThere;
        auto* timer = qobject_cast<QTimer*>(FindPath(FWindow->ContentFrame, path));
        if (!timer)
            return TPressed::NotThere;
        if (!QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection))
            return TPressed::NotThere;
        return TPressed::Taken;
    }
    TPressed Press(const TControl& c)
    {
        if (c.Timer)
            return FireTimer(c.Path);
        return c.IsAction() ? PressAction(c.Tag) : PressButton(c.Path);
    }

    // The window's and the view's running timers, stopped while a press is
    // looked at, so that a poll that comes due is not taken for the press's
    // work; they run on afterwards.
    class TTimersHeld {
    public:
        explicit TTimersHeld(QObject* window)
        {
            for (QTimer* t : window->findChildren<QTimer*>())
                if (t->isActive()) {
                    FHeld.emplace_back(t);
                    t->stop();
                }
        }
        ~TTimersHeld()
        {
            for (const QPointer<QTimer>& t : FHeld)
                if (t && !t->isActive())
                    t->start();
        }
        Q_DISABLE_COPY_MOVE(TTimersHeld)

    private:
        std::vector<QPointer<QTimer>> FHeld;
    };

    // What the logger and the update server were asked so far: new
    // exchanges, not retries of one.
    [[nodiscard]] int Asked() const
    {
        return FRig->Logger.Counters.Requests - FRig->Logger.Counters.Retries + int(FServer.Requests().size())
               + int(FModem.Commands.size());
    }
    // Second exchanges the logger and the cellular module saw.
    [[nodiscard]] int Overlaps() const { return FRig->Logger.Counters.Overlaps + FModem.Overlaps; }

    // The view's enabled buttons (behind tabs too) and the window's enabled
    // actions that are commands, as the user finds them now.
    std::vector<TControl> Controls()
    {
        std::vector<TControl> controls;
        FWindow->UpdateAllActions();
        for (QAction* a : FWindow->actions()) {
            const int tag = a->data().toInt();
            if (tag == 0 || ShowsAView(tag) || WindowOnly(tag) || ProfileCommand(tag) || !a->isEnabled())
                continue;
            controls.push_back(ActionControl(tag, a->text().remove(QLatin1Char('&'))));
        }
        TfrContentFrame* frame = FWindow->ContentFrame;
        if (!frame)
            return controls;
        MapPages();
        for (QAbstractButton* b : frame->findChildren<QAbstractButton*>()) {
            if (!OwnButton(b, frame) || !b->isEnabled())
                continue;
            if (!Reachable(b, frame, FPages))
                continue;
            TControl c;
            c.Path = PathOf(b, frame);
            const QString text = b->text().remove(QLatin1Char('&'));
            c.Name = QStringLiteral("button %1%2").arg(c.Path, text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text));
            controls.push_back(c);
        }
        return controls;
    }

    // Shows the view as the user does: its view action from the overview.
    bool Navigate(int view, int tag)
    {
        if (ViewOnShow() != view) {
            if (PressAction(tag) != TPressed::Taken)
                return false;
            Settle();
        }
        if (ViewOnShow() != view)
            return false;
        MapPages();
        return true;
    }

    // The view actions of the window and the views they show for this
    // model: each is pressed from the view the connection shows.
    std::map<int, int> Views()
    {
        std::map<int, int> views; // content id -> the action that shows it
        if (!OpenWindow())
            return views;
        const int home = ViewOnShow();
        int homeTag = 0;
        std::vector<int> tags;
        for (QAction* a : FWindow->actions())
            if (ShowsAView(a->data().toInt()))
                tags.push_back(a->data().toInt());
        for (const int tag : tags) {
            CurrentRun() = QStringLiteral("model %1: finding the views, action %2").arg(GetParam()).arg(tag).toStdString();
            if (!Connected() && !OpenWindow())
                break;
            if (PressAction(tag) != TPressed::Taken)
                continue;
            Settle();
            const int shown = ViewOnShow();
            if (shown >= 0 && ContentInfo(shown) && !views.count(shown))
                views[shown] = tag;
            if (shown == home && !homeTag)
                homeTag = tag;
        }
        if (home >= 0 && !views.count(home) && homeTag)
            views[home] = homeTag;
        return views;
    }

    // The press sequence runs once, while the command waits: on the
    // logger's first unanswered request (posted: it comes inside the
    // logger's receipt) or the update server's first request (at once:
    // the server answers after it).
    void Unanswered(const TPmFrame& request)
    {
        const TSimLogger& logger = FRig->Logger;
        if (PollsLastRequest() && logger.Counters.Ignored > FIgnoredAtRequest) {
            ++FPolls.Ignored;
            FIgnoredAtRequest = logger.Counters.Ignored;
        }
        if (FArmed && FRepliesAtLoss < 0 && logger.Counters.RepliesLost > FRepliesLostAtArm && !logger.RequestLog.empty()) {
            FRepliesAtLoss = logger.Counters.Replies;
            FLost = logger.RequestLog.back();
        }
        if (FArmed && FFired && FInputAgain) {
            // Each later request the command waits on, once a function:
            // its view is given every input again there.
            const QString waitOn = QStringLiteral("the logger's request of function %1").arg(request.Function);
            if (FInputWaits.insert(waitOn).second)
                QTimer::singleShot(0, [this, waitOn, run = FFigures.Runs] {
                    if (FArmed && FInputAgain && FFigures.Runs == run && Waiting())
                        FInputAgain(waitOn);
                });
        }
        if (FArmed && !FFired) {
            FFired = true;
            const int function = request.Function;
            QTimer::singleShot(0, [this, function] {
                if (!FArmed || !FWhileWaiting)
                    return;
                if (!Waiting()) {
                    FFired = false;
                    return;
                }
                FWaitOn = QStringLiteral("the logger's request of function %1").arg(function);
                FInputWaits.insert(FWaitOn);
                FWhileWaiting();
            });
        }
    }
    // Whose the request that reached the logger now is: a view's poll (a
    // tick that came due while the press waited on something else, or
    // after it) or the command's own; a poll's goes to the run's poll share.
    void NoteRequest(const TPmFrame& request)
    {
        const TSimLogger& logger = FRig->Logger;
        every_press_judge::TGateAtRequest gate;
        if (FWindow && FWindow->LoggerComms) {
            const TLoggerCommunication& comms = *FWindow->LoggerComms;
            gate.Held = comms.CommandActive();
            gate.Poll = gate.Held && !comms.CommandShown();
            gate.Level = comms.GateLevel();
        }
        gate.InViewTick = FViewTicks.Running > 0;
        FRequestByPoll = every_press_judge::PollsRequest(gate, FBaseLevel, FInPress);
        FRequestNo = logger.Counters.Requests;
        FIgnoredAtRequest = logger.Counters.Ignored;
        if (!FRequestByPoll)
            return;
        ++FPolls.Requests;
        ++FPolls.ByFunction[request.Function];
    }
    // Whether the request the logger is acting on now is a view's poll.
    [[nodiscard]] bool PollsLastRequest() const
    {
        return FRequestByPoll && FRig->Logger.Counters.Requests == FRequestNo;
    }
    // Whether the program waits on what went out now: its code is still
    // inside the press (or a timer of it) and lets events through while it
    // waits, or the window shows that a command runs. A line written to
    // without a wait for the answer (the terminal's wake-up) is not a
    // command that waits.
    [[nodiscard]] bool Waiting() const
    {
        if (EventLevel() > FBaseLevel + (FInPress ? 0 : 1))
            return true;
        return FWindow && FWindow->CommandRunning();
    }
    void ServerAsked(const QString& path)
    {
        if (FServerSilent) {
            FServer.Set(path, {200, QByteArray(4000, 'x'), TLocalHttpServer::TBody::Stall, {}});
            FStalled << path;
        }
        if (FArmed && !FFired && Waiting()) {
            FFired = true;
            FWaitOn = QStringLiteral("the update server");
            FWhileWaiting();
        }
    }

    // Modal dialogs and menus: closed as a user closes them, once the
    // presses of a run have been made (or at once outside runs).
    void Hand()
    {
        // The module's commands are seen here, every millisecond: the
        // module's slow line holds its answer for longer on the window's
        // clock, so the press comes while the command waits on it. (A timer
        // due at every pass would make each wait step of the program spin.)
        if (FArmed && !FFired && int(FModem.Commands.size()) > FModemCommandsAtArm && Waiting()) {
            FFired = true;
            FWaitOn = QStringLiteral("the cellular module's answer to \"%1\"")
                          .arg(QString::fromLatin1(FModem.Commands.back()).trimmed().left(40));
            FWhileWaiting();
            return;
        }
        if (auto* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (FArmed && !FFired && ++FDialogPasses < 50)
            return;
        if (FDialogSeen != dialog) {
            FDialogSeen = dialog;
            ++FFigures.Dialogs;
            Said(DialogText(dialog));
        }
        dialog->reject();
    }

    // Every text the window shows (a box or the status bar) while a run is
    // armed. Once the command waits, the texts are what it ended with; a
    // text that says the command was done is checked against the logger's
    // own log there and then: the logger must have sent the reply to every
    // request the command made.
    void Said(const QString& text)
    {
        if (!FArmed)
            return;
        FRunTexts << text;
        if (FFired)
            FEndTexts << text;
        if (!SaysDone(text))
            return;
        const QString unconfirmed = Unconfirmed();
        if (!unconfirmed.isEmpty())
            FDoneUnconfirmed << QStringLiteral("\"%1\" while %2").arg(text, unconfirmed);
    }
    // What a dialog of the program says: a message box's text, else its
    // labels' (or its title).
    static QString DialogText(QDialog* dialog)
    {
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            return box->text();
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisibleTo(dialog) && !label->text().trimmed().isEmpty())
                texts << label->text();
        return texts.isEmpty() ? dialog->windowTitle() : texts.join(QLatin1Char(' '));
    }
    // Why the logger's log shows the command not done now; empty when every
    // request it made was answered.
    [[nodiscard]] QString Unconfirmed() const
    {
        const TSimLogger& logger = FRig->Logger;
        const auto last = [&] {
            return logger.RequestLog.empty() ? QString()
                                             : QStringLiteral(" (the last was function %1 at %2)")
                                                   .arg(int(logger.RequestLog.back().Function))
                                                   .arg(logger.RequestLog.back().DestIntDB);
        };
        if (logger.HoldingReplies())
            return QStringLiteral("the logger had not yet sent its reply to a request") + last();
        if (const QString why = every_press_judge::WhyNotDone(JudgedLog()); !why.isEmpty())
            return why + last();
        if (FModem.Mode == TSimModem::TMode::Silent && int(FModem.Commands.size()) > FModemCommandsAtArm)
            return QStringLiteral("the cellular module answered none of %1 commands")
                .arg(int(FModem.Commands.size()) - FModemCommandsAtArm);
        if (FServerSilent && int(FServer.Requests().size()) > FServerRequestsAtArm)
            return QStringLiteral("the update server sent nothing of what was asked");
        return {};
    }
    // A command's outcome value held against the logs: what the judge reads
    // when the run is over (the requests left unanswered counted by the
    // caller, the lost reply's change and the question after it).
    [[nodiscard]] every_press_judge::TRunLog OutcomeLog(int ignored, int refusals, bool replyLost, bool asked) const
    {
        every_press_judge::TRunLog log;
        log.Ignored = ignored;
        log.HeldAtCut = FHeldAtCut;
        log.Refusals = refusals;
        log.ModuleErrors = FModem.Errors - FModuleErrorsAtArm;
        log.ReplyLost = replyLost;
        log.Lost = FLost;
        log.AskedWhatChanged = asked;
        return log;
    }
    // The logs of the run so far as the judge reads them. (A write the
    // logger answers by design with nothing is no request left unanswered:
    // only the silent logger's count.)
    [[nodiscard]] every_press_judge::TRunLog JudgedLog() const
    {
        const TSimLogger& logger = FRig->Logger;
        every_press_judge::TRunLog log;
        log.Ignored = logger.Faults.Silent ? logger.Counters.Ignored - FIgnoredAtArm - FPolls.Ignored : 0;
        log.HeldAtCut = FHeldAtCut;
        log.Refusals = std::max(RefusedSinceArm(), FRefusalsSinceArm);
        log.ModuleErrors = FModem.Errors - FModuleErrorsAtArm;
        log.ReplyLost = FRepliesAtLoss >= 0;
        log.Lost = FLost;
        log.AskedWhatChanged = FAskedAfterLoss;
        return log;
    }
    // A send that ended early telling how many of its blocks the logger
    // took (one at least): it says the logger changed.
    static bool SaysBlocksTaken(const QString& text)
    {
        for (const TText& t : {Cfgstr::ConfigPartlySentHeld, Cfgstr::ConfigSendCancelledPartlyHeld}) {
            QString pattern = QRegularExpression::escape(Tr(t));
            pattern.replace(QStringLiteral("\\%d"), QStringLiteral("(\\d+)"));
            pattern.replace(QStringLiteral("%d"), QStringLiteral("(\\d+)"));
            const QRegularExpressionMatch m =
                QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption).match(text);
            if (m.hasMatch() && m.captured(1).toInt() > 0)
                return true;
        }
        return false;
    }
    // A text built for a failed command's outcome: the logger's refusal
    // with its reason, silence or a link lost (the step it names, or the
    // window's command texts that name no step). A Brellow GT's module that
    // refused or left unanswered the serial-number read is told by the
    // window as at Connect, naming that read (the connection stays open).
    static bool SaysOutcome(const QString& text, const TCommandEnd& end)
    {
        const auto saysGTSerial = [&](const TText& t, const QStringList& args) {
            return !end.Request.isEmpty() && text.startsWith(FormatText(Tr(t), args));
        };
        const auto matches = [&](const TText& t) {
            QString pattern = QRegularExpression::escape(Tr(t));
            pattern.replace(QStringLiteral("\\%s"), QStringLiteral(".*"));
            pattern.replace(QStringLiteral("%s"), QStringLiteral(".*"));
            return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption).match(text).hasMatch();
        };
        switch (end.Outcome) {
        case TCommandOutcome::Refused:
            return text.contains(FormatText(Tr(Mainstrings::LoggerRefused), {end.Reason}), Qt::CaseInsensitive)
                   || saysGTSerial(Mainstrings::GTSerialRefused, {end.Request, end.Reason});
        case TCommandOutcome::Silent:
            return matches(Mainstrings::CommandNoAnswer) || text.contains(Tr(Loggercommunicationstrings::NoResponse))
                   || text.contains(ResultText(TResultCode::NoReply))
                   || saysGTSerial(Mainstrings::GTSerialSilent, {end.Request});
        case TCommandOutcome::Cut:
            // A link that dropped is told as lost, never as the logger's
            // silence.
            return (matches(Mainstrings::CommandLinkLost) || text.contains(Tr(Mainstrings::ConnectionLost))
                    || text.contains(Tr(Mainstrings::LinkLostReason), Qt::CaseInsensitive))
                   && !text.contains(ResultText(TResultCode::NoReply));
        default:
            return true;
        }
    }
    // A text that tells the command as done: the program's texts of success.
    static bool SaysDone(const QString& text)
    {
        static const TText* const kDone[] = {
            &Loggercommunicationstrings::ConfigSent, &Loggercommunicationstrings::UpgradeSuccess,
            &Loggercommunicationstrings::UpgradeOpenATNotLoaded, &Loggercommunicationstrings::SoftwareSuccess,
            &Loggercommunicationstrings::AudioSuccess, &Loggercommunicationstrings::LogsCleared,
            &Loggercommunicationstrings::ResultDone, &Cfgstr::ConfigSent, &Cfgstr::SamplerManualSuccess,
            &Cfgstr::AudioScriptSuccess, &Mainstrings::EODLabel, &Mainstrings::UnloadSuccess,
            &Programstrings::UpgradeProcessSuccess, &Programmingstrings::K8Restarting, &Programmingstrings::FxActivated,
            &Toolsstr::ConsoleUpdated};
        for (const TText* t : kDone) {
            const QString done = Tr(*t);
            const QString stem = done.left(done.indexOf(QLatin1Char('%'))).trimmed();
            if (!stem.isEmpty() && text.trimmed().startsWith(stem))
                return true;
        }
        return false;
    }

    // One command with the logger slow or silent, and the presses while
    // it waits.
    // In the eighth way (ReplyLost), loseChange names the change of the
    // command (1 = its first) the logger takes and loses the reply to.
    void Run(const TControl& command, const TView& view, const std::vector<TControl>& others, TPhase phase,
             TFinal final, int loseChange = 0);
    // A press refused by what the window or the device layer says.
    [[nodiscard]] bool ToldBusy(int messagesBefore) const;
    // Presses every control once with the logger answering: which reach
    // the logger or the server.
    // The view's timers that reach the logger go to timers.
    std::vector<TControl> Probe(const TView& view, bool& openIsDeviceWork, std::vector<TControl>& timers);
    // The window (a new one when asked or needed) with the view on show and
    // the presses before made; false when that could not be had.
    bool Prepare(const TView& view, const std::vector<TControl>& before, bool newWindow, bool beforeOpening = false);

    // The function of the first request addressed to the logger since the
    // log held logAt entries (-1: none).
    [[nodiscard]] int FirstFunctionSince(size_t logAt) const
    {
        return FRig->Logger.RequestLog.size() > logAt ? int(FRig->Logger.RequestLog[logAt].Function) : -1;
    }
    // The requests the refusing logger refused since the run was armed.
    [[nodiscard]] int RefusedSinceArm() const
    {
        const TSimLogger& logger = FRig->Logger;
        if (logger.Faults.NakFunction < 0 && FRefusedFunction < 0)
            return 0;
        const int function = logger.Faults.NakFunction >= 0 ? logger.Faults.NakFunction : FRefusedFunction;
        int refused = 0;
        for (size_t i = FLogAtArm; i < logger.RequestLog.size(); ++i)
            if (logger.RequestLog[i].Function == function)
                ++refused;
        const auto polls = FPolls.ByFunction.find(function);
        return polls == FPolls.ByFunction.end() ? refused : refused - polls->second;
    }
    std::map<int, int> FOpenFunction; // by view: the first function its opening sent
    std::map<int, int> FOpenChanges;  // by view: the changes its opening sent
    size_t FLogAtArm = 0;
    int FRefusedFunction = -1; // the function refused in the run just ended
    // The eighth way: the logger's lost replies when the run was armed, its
    // replies sent when it lost the one to the change (-1: not yet), and
    // that change.
    int FRepliesLostAtArm = 0;
    int FRefusalsSentAtArm = 0;
    int FModuleErrorsAtArm = 0;
    int FRepliesAtLoss = -1;
    bool FAskedAfterLoss = false; // a retry of the lost change, or a read of what it changed, answered since
    int FRefusalsSinceArm = 0;    // refusals the logger sent since the run was armed (see OnReplied)
    TPmFrame FLost;

    // Where the simulated logger keeps its serial number: the text at
    // offset 22 of the calibration block at memory 1024.
    static constexpr quint16 kSerialNoAt = 1024 + 22;
    static constexpr int kSerialNoLength = 16;
    QByteArray FSerialNo;
    std::set<std::string> FSerialNoPutBack;
    std::unique_ptr<TSimRig> FRig;
    TSimModem FModem;
    std::unique_ptr<TSimGTLine> FLine;
    TLocalHttpServer FServer;
    std::unique_ptr<TAgreeingPrompter> FAnswers;
    TConnectionSettings FConnection;
    TPageMap FPages;
    QPointer<QWidget> FPagesOf;
    // The page entries of the view on show, found once for each new view.
    void MapPages()
    {
        if (FWindow->ContentFrame && FPagesOf != FWindow->ContentFrame) {
            FPagesOf = FWindow->ContentFrame;
            FPages.Build(FWindow->ContentFrame);
        }
    }
    QString FFiles;
    QTimer FHand;
    QDialog* FDialogSeen = nullptr;
    int FDialogPasses = 0;
    bool FArmed = false;
    // The event level the run's press is made at, and whether it has not
    // returned yet.
    int FBaseLevel = 0;
    bool FInPress = false;
    int FModemCommandsAtArm = 0;
    int FServerRequestsAtArm = 0;
    int FIgnoredAtArm = 0;
    // The requests of the run that views' polls made, and the one the
    // logger acts on now: whether it is a poll's, its number, and the
    // requests left unanswered before it.
    every_press_judge::TPollShare FPolls;
    TViewTicks FViewTicks;
    bool FRequestByPoll = false;
    int FRequestNo = -1;
    int FIgnoredAtRequest = 0;
    // The final press closed the link while the logger held a reply.
    bool FHeldAtCut = false;
    QStringList FEndTexts;
    // Boxes that told the user something after the press but before the
    // wait the run caught: a command that failed at once and told why, and
    // whose follow-up (a page's check of the update server) is what waited.
    QStringList FToldBeforeTheWait;
    QStringList FRunTexts; // every text of the run, for the failure's report
    QStringList FDoneUnconfirmed;
    bool FFired = false;
    bool FServerSilent = false;
    QStringList FStalled; // the server's paths stalled in this run
    bool FFresh = true;
    // The checks of a Disconnect pressed while the command waits, and what
    // a Disconnect sends the logger from each view (by content id) when
    // nothing runs.
    bool FDisconnectChecked = false;
    std::map<int, size_t> FDisconnectSends;
    std::function<void()> FWhileWaiting;
    // What the command waited on when the run's inputs came (the logger's
    // request, the cellular module, the update server).
    QString FWaitOn;
    // The waits of the run whose inputs were given, and what gives them at
    // a later wait of the command than the first.
    std::set<QString> FInputWaits;
    std::function<void(const QString& waitOn)> FInputAgain;
    // Why a command's run gave its view no input, by the command.
    std::map<QString, QString> FUnreachedWhy;
    static TFigures FFigures;
    // The inputs entered into each command's view while it waited, by the
    // wait; every command of the model's table is listed.
    static sweep_counts::TSweepCounts FCounts;
    // Every command of this model's table that ran and waited was given
    // input while it waited: one the inputs never reached (its view not on
    // show, a dialog of it in front, a poll waiting in its place) is a wait
    // the sweep does not hold, and fails. One whose button stayed greyed at
    // every try, or that never waited, is named in the table of counts with
    // why (what it needs on show is not what the runs before it left).
    void ExpectEveryCommandReached()
    {
        const QString model = QStringLiteral("model %1,").arg(GetParam());
        for (const QString& command : FCounts.Unreached()) {
            if (!command.startsWith(model))
                continue;
            const auto found = FUnreachedWhy.find(command);
            const QString why = found == FUnreachedWhy.end() ? QStringLiteral("its view was not on show") : found->second;
            if (why.startsWith(QStringLiteral("its press was not taken")) || why.startsWith(QStringLiteral("it did not wait"))) {
                FCounts.Add(command, QStringLiteral("not reached: %1").arg(why), 0, 0);
                std::printf("%s: not reached by input: %s\n", qPrintable(command), qPrintable(why));
                continue;
            }
            ADD_FAILURE() << command.toStdString() << ": no input reached its view while it waited ("
                          << why.toStdString() << ")";
        }
    }
    // A command's name in the table of counts.
    [[nodiscard]] QString CountedName(const TControl& command, const TView& view) const
    {
        return QStringLiteral("model %1, view %2: %3").arg(GetParam()).arg(view.Id).arg(command.Name);
    }
};

TFigures EveryPressWhileTheDeviceWaits::FFigures;
sweep_counts::TSweepCounts EveryPressWhileTheDeviceWaits::FCounts;


bool EveryPressWhileTheDeviceWaits::ToldBusy(int messagesBefore) const
{
    // The window's refusal, or the device's when the call got that far.
    const QString refused = Tr(Mainstrings::CommandStillRunning);
    const QString busy = Tr(Loggercommunicationstrings::DeviceBusy);
    const QString shown = FWindow ? FWindow->Status()->Message() : QString();
    if (shown == refused || shown.contains(busy))
        return true;
    for (qsizetype i = messagesBefore; i < FAnswers->Messages.size(); ++i)
        if (FAnswers->Messages.at(i) == refused || FAnswers->Messages.at(i).contains(busy))
            return true;
    return false;
}

bool EveryPressWhileTheDeviceWaits::Prepare(const TView& view, const std::vector<TControl>& before, bool newWindow,
                                            bool beforeOpening)
{
    KeepSerialNo();
    if (newWindow || !FWindow || !FWindow->isVisible() || FWindow->CommandRunning())
        if (!OpenWindow())
            return false;
    if (!Connected()) {
        // A view that keeps the line to itself (the terminal) is left first.
        if (PressAction(111) != TPressed::Taken && PressAction(view.OtherTag) == TPressed::Taken)
            PressAction(111);
        Settle();
        if (!Connected() && !OpenWindow())
            return false;
    }
    // The view comes new: nothing an earlier press did to it is left.
    if (ViewOnShow() == view.Id)
        PressAction(view.OtherTag);
    Settle();
    if (ViewOnShow() == view.Id)
        return false;
    if (beforeOpening)
        return true;
    if (!Navigate(view.Id, view.Tag))
        return false;
    // A press before that is not offered now is left out: what it did
    // stayed (a check whose result the logger or the database keeps).
    for (const TControl& b : before)
        if (Press(b) == TPressed::Taken)
            Settle();
    return ViewOnShow() == view.Id;
}

std::vector<TControl> EveryPressWhileTheDeviceWaits::Probe(const TView& view, bool& openIsDeviceWork,
                                                           std::vector<TControl>& timers)
{
    std::vector<TControl> device;
    CurrentRun() = QStringLiteral("model %1: view %2, each control once").arg(GetParam()).arg(view.Id).toStdString();
    QElapsedTimer took;
    took.start();
    const qint64 clockAtStart = FClock.ElapsedMs();
    const auto tell = qScopeGuard([&] {
        if (qEnvironmentVariableIsSet("EVERY_PRESS_TIMES"))
            std::printf("TIME %lld ms, clock %lld ms: probe of view %d\n", took.elapsed(), FClock.ElapsedMs() - clockAtStart,
                        view.Id);
    });
    if (!Prepare(view, {}, false, true)) {
        ADD_FAILURE() << "the window connects: " << FAnswers->Messages.join(QLatin1Char('|')).toStdString();
        return device;
    }
    const int before = Asked();
    const size_t logAt = FRig->Logger.RequestLog.size();
    const int changesAtOpen = FRig->Logger.Counters.Changes;
    if (!Navigate(view.Id, view.Tag)) {
        ADD_FAILURE() << "the view comes on show";
        return device;
    }
    openIsDeviceWork = Asked() > before;
    FOpenFunction[view.Id] = FirstFunctionSince(logAt);
    FOpenChanges[view.Id] = FRig->Logger.Counters.Changes - changesAtOpen;
    // The view's own timers (a poll of the logger) as they come due.
    for (QTimer* t : FWindow->ContentFrame->findChildren<QTimer*>()) {
        if (!t->isActive())
            continue;
        TControl timer;
        timer.Timer = true;
        timer.Path = PathOf(t, FWindow->ContentFrame);
        timer.Name = QStringLiteral("the view's timer %1 (%2 ms)").arg(timer.Path).arg(t->interval());
        const TTimersHeld held(FWindow.get());
        const int asked = Asked();
        const size_t logAt = FRig->Logger.RequestLog.size();
        const int changes = FRig->Logger.Counters.Changes;
        if (FireTimer(timer.Path) != TPressed::Taken)
            continue;
        Settle();
        timer.FirstFunction = FirstFunctionSince(logAt);
        timer.Changes = FRig->Logger.Counters.Changes - changes;
        if (Asked() > asked)
            timers.push_back(timer);
    }
    // Every control once, one after the other as a user tries them; one
    // that a press makes available (a file chosen, a box ticked) joins the
    // list with the presses that led to it.
    std::vector<TControl> work = Controls();
    std::vector<TControl> seen = work;
    for (size_t i = 0; i < work.size(); ++i) {
        const TControl c = work[i];
        const bool ready = ViewOnShow() == view.Id && FWindow->isVisible() && !FWindow->CommandRunning();
        if ((!c.Before.empty() || !ready) && !Prepare(view, c.Before, false)) {
            ADD_FAILURE() << "the view comes on show again for " << c.Name.toStdString();
            continue;
        }
        bool reached = false;
        int first = -1;
        int changes = 0;
        int lastFunction = -1;
        int lastNth = 0;
        {
            const TTimersHeld held(FWindow.get());
            const int asked = Asked();
            const size_t logAt = FRig->Logger.RequestLog.size();
            const int changesAtPress = FRig->Logger.Counters.Changes;
            if (Press(c) != TPressed::Taken)
                continue;
            Settle();
            reached = Asked() > asked;
            first = FirstFunctionSince(logAt);
            changes = FRig->Logger.Counters.Changes - changesAtPress;
            std::map<int, int> byFunction;
            for (size_t i = logAt; i < FRig->Logger.RequestLog.size(); ++i) {
                const TPmFrame& r = FRig->Logger.RequestLog[i];
                if (!TSimLogger::IsAnsweredChange(r))
                    continue;
                lastFunction = r.Function;
                lastNth = ++byFunction[r.Function];
            }
        }
        c.IsAction() ? ++FFigures.Actions : ++FFigures.Buttons;
        if (reached) {
            device.push_back(c);
            device.back().FirstFunction = first;
            device.back().Changes = changes;
            device.back().LastChangeFunction = lastFunction;
            device.back().LastChangeNth = lastNth;
        }
        if (ViewOnShow() != view.Id || FWindow->CommandRunning())
            continue;
        for (TControl& n : Controls()) {
            if (std::find(seen.begin(), seen.end(), n) != seen.end())
                continue;
            n.Before = c.Before;
            n.Before.push_back(c);
            seen.push_back(n);
            work.push_back(n);
        }
    }
    KeepSerialNo();
    return device;
}

void EveryPressWhileTheDeviceWaits::Run(const TControl& command, const TView& view,
                                        const std::vector<TControl>& others, TPhase phase, TFinal final,
                                        int loseChange)
{
    QString name = QStringLiteral("model %1: %2 / %3 / %4")
                       .arg(GetParam())
                       .arg(command.Name, QString::fromLatin1(PhaseName(phase)), QString::fromLatin1(FinalName(final)));
    if (phase == TPhase::ReplyLost)
        name += QStringLiteral(" / change %1 of %2").arg(loseChange).arg(command.Changes);
    // The refusing logger refuses the command's last change instead of its
    // first request: a refusal at a later step, of another function code.
    const bool laterRefusal = phase == TPhase::Refuses && loseChange > 0;
    if (laterRefusal)
        name += QStringLiteral(" / its last change (function %1)").arg(command.LastChangeFunction);
    SCOPED_TRACE(name.toStdString());
    if (!Chosen(name))
        return;
    ++FFigures.Runs;
    // A view's timer is no command the user started: its poll holds no
    // view, and what it reads the view shows as it comes.
    if (!command.Timer)
        FCounts.List(CountedName(command, view));
    CurrentRun() = name.toStdString();
    QElapsedTimer took;
    took.start();
    const qint64 clockAtStart = FClock.ElapsedMs();
    const qint64 pumpsAtStart = FClock.PumpCount();
    const auto tell = qScopeGuard([&] {
        if (qEnvironmentVariableIsSet("EVERY_PRESS_TIMES"))
            std::printf("TIME %lld ms, clock %lld ms, %lld pumps: %s\n", took.elapsed(), FClock.ElapsedMs() - clockAtStart,
                        FClock.PumpCount() - pumpsAtStart, qPrintable(name));
    });

    // The window the last run left goes on, as a user's does, with the view
    // shown anew; after a failure a new window starts.
    ASSERT_TRUE(Prepare(view, command.Before, FFresh, command.Opens)) << "the view comes on show";
    FFresh = true;
    const int partsAtStart = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();

    bool finalTaken = false;
    int messagesAtFinal = 0;
    // The Disconnect pressed last: whether the command itself waited then
    // (not a view's poll), the logger's log and the commands ended at the
    // press, and what the status bar said.
    struct {
        bool CommandWaited = false;
        size_t Requests = 0;
        int DeviceEnded = 0;
        QString Said;
        // How the command stood at the press: a failure before it stays
        // its end (the first failure is the step that failed).
        TCommandOutcome SoFar = TCommandOutcome::Done;
    } disconnectAt;
    bool closed = false;
    // What waits is a poll of a timer the press set going (a tick that
    // turns a view's updates on), not the press's own command.
    bool pollWaited = false;
    // Every input of the view, at a wait of the command (not a view's
    // poll's), counted by the wait.
    // (The window's own commands, the package check, hold no device.)
    const auto commandWaits = [this] {
        if (!FWindow)
            return false;
        const bool poll = FWindow->LoggerComms && FWindow->LoggerComms->CommandActive()
                          && !FWindow->LoggerComms->CommandShown();
        return (FWindow->LoggerComms && FWindow->LoggerComms->CommandShown()) || (!poll && FWindow->CommandRunning());
    };
    FInputAgain = [&](const QString& waitOn) {
        if (!commandWaits())
            return;
        int tried = 0;
        int unchanged = 0;
        for (const TInputTried& t : FWindow->ContentFrame ? EnterIntoEveryInput(*FWindow->ContentFrame)
                                                          : EnterIntoTheEmptyContent(*FWindow)) {
            ++FFigures.Inputs;
            ++tried;
            unchanged += t.After == t.Before ? 1 : 0;
            EXPECT_EQ(t.After, t.Before) << t.Widget.toStdString() << " took input while "
                                         << command.Name.toStdString() << " waited on " << waitOn.toStdString();
        }
        FCounts.Add(CountedName(command, view), QStringLiteral("%1, %2").arg(waitOn, QString::fromLatin1(PhaseName(phase))),
                    tried, unchanged);
    };
    FWhileWaiting = [&] {
        ASSERT_TRUE(FWindow);
        pollWaited = !FInPress && FWindow->LoggerComms && FWindow->LoggerComms->CommandActive() &&
                     !FWindow->LoggerComms->CommandShown();
        // A dialog of the command is in front: the window cannot be reached
        // and the dialog's close box is the press.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++FFigures.Presses;
            ++FFigures.Taken;
            Said(DialogText(dialog));
            FUnreachedWhy[CountedName(command, view)] = QStringLiteral("a dialog of it was in front at its wait");
            dialog->reject();
            return;
        }
        if (pollWaited)
            FUnreachedWhy[CountedName(command, view)] = QStringLiteral("a view's poll waited, not the command");
        // The view of the command that waits takes nothing the user enters:
        // what the command sends was taken at the press.
        if (!pollWaited && commandWaits()) {
            FInputAgain(FWaitOn);
            if (!FWindow || !FWindow->isVisible())
                return;
        }
        for (const TControl& o : others) {
            if (o == command)
                continue;
            const int asked = Asked();
            const int overlaps = Overlaps();
            const int messages = int(FAnswers->Messages.size());
            const TPressed pressed = Press(o);
            if (pressed == TPressed::NotThere)
                continue;
            ++FFigures.Presses;
            if (pressed == TPressed::Greyed) {
                ++FFigures.Refused;
                continue;
            }
            const bool refused = ToldBusy(messages);
            ++(refused ? FFigures.Refused : FFigures.Taken);
            EXPECT_EQ(Asked(), asked) << o.Name.toStdString() << " reached the logger or the server while "
                                      << command.Name.toStdString() << " waited";
            EXPECT_EQ(Overlaps(), overlaps);
            EXPECT_TRUE(refused) << o.Name.toStdString() << " was taken while " << command.Name.toStdString()
                                 << " waited, and nothing said it was refused; shown: "
                                 << FAnswers->Messages.mid(messages).join(QLatin1Char('|')).toStdString();
            if (!FWindow || !FWindow->isVisible())
                return;
        }
        messagesAtFinal = int(FAnswers->Messages.size());
        if (final == TFinal::None)
            return;
        ++FFigures.Presses;
        switch (final) {
        case TFinal::Disconnect:
            FHeldAtCut = FRig->Logger.HoldingReplies();
            disconnectAt.CommandWaited = !pollWaited && FWindow->LoggerComms && FWindow->LoggerComms->CommandShown();
            disconnectAt.Requests = FRig->Logger.RequestLog.size();
            disconnectAt.DeviceEnded = FWindow->Session().DeviceEnded();
            if (disconnectAt.CommandWaited)
                disconnectAt.SoFar = FWindow->LoggerComms->CommandEnd().Outcome;
            finalTaken = PressAction(112) == TPressed::Taken;
            disconnectAt.Said = FWindow->Status()->Message();
            FHeldAtCut = FHeldAtCut && finalTaken;
            break;
        case TFinal::AnotherView:
            finalTaken = PressAction(view.OtherTag) == TPressed::Taken;
            break;
        case TFinal::Close:
            finalTaken = FWindow->close();
            closed = finalTaken;
            break;
        case TFinal::None:
            break;
        }
        finalTaken = finalTaken && !ToldBusy(messagesAtFinal);
        ++(finalTaken ? FFigures.Taken : FFigures.Refused);
    };

    const int overlaps = Overlaps();
    const size_t overlapLog = FRig->Logger.OverlapLog.size();
    const size_t moduleOverlapLog = FModem.OverlapLog.size();
    FArmed = true;
    FFired = false;
    FWaitOn.clear();
    FInputWaits.clear();
    FDialogPasses = 0;
    FModemCommandsAtArm = int(FModem.Commands.size());
    FServerRequestsAtArm = int(FServer.Requests().size());
    FIgnoredAtArm = FRig->Logger.Counters.Ignored;
    FHeldAtCut = false;
    FLogAtArm = FRig->Logger.RequestLog.size();
    FRefusedFunction = -1;
    FRepliesLostAtArm = FRig->Logger.Counters.RepliesLost;
    FRefusalsSentAtArm = FRig->Logger.Counters.RefusalsSent;
    FModuleErrorsAtArm = FModem.Errors;
    FRepliesAtLoss = -1;
    FAskedAfterLoss = false;
    FRefusalsSinceArm = 0;
    FLost = {};
    FPolls = {};
    const int endedAtArm = FWindow->Session().Ended();
    const int deviceEndedAtArm = FWindow->Session().DeviceEnded();
    const size_t requestsAtArm = FRig->Logger.RequestLog.size();
    const TSimDeviceSnapshot heldBefore = FRig->Device.Snapshot();
    const int messagesAtArm = int(FAnswers->Messages.size());
    FEndTexts.clear();
    FRunTexts.clear();
    FToldBeforeTheWait.clear();
    FDoneUnconfirmed.clear();
    if (phase == TPhase::Slow) {
        FRig->Logger.Faults.HoldMs = 100;
        FModem.SetSlowLine(FClock, 16, 20);
    } else if (laterRefusal) {
        FRig->Logger.Faults.HoldMs = 100;
        FRig->Logger.Faults.RefuseChange(command.LastChangeFunction, FRig->Logger.Counters.Requests,
                                         command.LastChangeNth);
    } else if (phase == TPhase::Refuses) {
        FRig->Logger.Faults.HoldMs = 100;
        FRig->Logger.Faults.NakFunction = command.FirstFunction;
    } else if (phase == TPhase::ReplyLost) {
        FRig->Logger.Faults.HoldMs = 100;
        FRig->Logger.Faults.FailRequest(TSimFaults::TFrom::ReplyLost, FRig->Logger.Counters.Requests, loseChange);
    } else {
        FRig->Logger.Faults.Silent = true;
        FModem.Mode = TSimModem::TMode::Silent;
        FServerSilent = true;
    }
    FBaseLevel = EventLevel();
    FInPress = true;
    const TPressed pressed = Press(command);
    FInPress = false;
    // A command a timer of the view carries out starts after the press.
    if (pressed == TPressed::Taken) {
        (void)WaitUntil(FClock, 1000, 10, [&] { return FFired && !(FWindow && FWindow->CommandRunning()); });
        // What the window tells once the command's code has returned is
        // still the command's end.
        Settle();
    }
    FArmed = false;
    // What the logger holds after the command, before anything of the test
    // puts something back.
    const TSimDeviceSnapshot heldAfter = FRig->Device.Snapshot();
    FRefusedFunction = FRig->Logger.Faults.NakFunction;
    // The eighth way: whether the change was taken and its reply lost, and
    // whether the command then asked the logger something it answered.
    const int lost = FRig->Logger.Counters.RepliesLost - FRepliesLostAtArm;
    const bool askedAfterLoss = lost > 0 && FAskedAfterLoss;
    // Every refusal the logger sent, its own among them (the retry of a
    // change it took may be one: a block out of turn), and its cellular
    // module's "ERROR" answers.
    const int refusalsSent = FRig->Logger.Counters.RefusalsSent - FRefusalsSentAtArm + FModem.Errors - FModuleErrorsAtArm;
    FRig->Logger.Faults = TSimFaults{};
    FRig->Logger.ReleaseHeld(false);
    FModem.Mode = TSimModem::TMode::Normal;
    FModem.SetSlowLine(FClock, 0, 0);
    FServerSilent = false;
    // The server answers again as it did before the run: a stall left on a
    // path would make every later check wait out its time.
    for (const QString& path : std::as_const(FStalled))
        FServer.Remove(path);
    FStalled.clear();
    FWhileWaiting = nullptr;
    FInputAgain = nullptr;
    KeepSerialNo();
    if (pressed != TPressed::Taken || !FFired) {
        FUnreachedWhy[CountedName(command, view)] = pressed != TPressed::Taken
                                                        ? QStringLiteral("its press was not taken")
                                                        : QStringLiteral("it did not wait (%1)").arg(QString::fromLatin1(PhaseName(phase)));
        return;
    }
    ++FFigures.RunsWaited;
    if (FPolls.Requests > 0)
        ++FFigures.RunsWithPolls;

    EXPECT_EQ(Overlaps(), overlaps) << "a second exchange went out while one was unanswered";
    for (size_t i = overlapLog; i < FRig->Logger.OverlapLog.size(); ++i) {
        const TSimOverlap& o = FRig->Logger.OverlapLog[i];
        ADD_FAILURE() << "function " << int(o.Came.Function) << " at " << o.Came.DestIntDB << " came while function "
                      << int(o.Waiting.Function) << " at " << o.Waiting.DestIntDB << " waited";
    }
    for (size_t i = moduleOverlapLog; i < FModem.OverlapLog.size(); ++i)
        ADD_FAILURE() << "\"" << FModem.OverlapLog[i].second.toStdString() << "\" came while the module answered \""
                      << FModem.OverlapLog[i].first.toStdString() << "\"";
    Settle();
    ++FFigures.Ways[{int(phase), int(final)}];
    if (laterRefusal)
        ++FFigures.LaterRefusals;
    // The message at the end of the command against the logger's own log:
    // "done" only when the logger answered all it was asked, and a command
    // cut short (the logger silent, or the last press taken) ends with a
    // message, which is not that the connection was lost when the user
    // closed it.
    ++FFigures.EndChecks;
    for (const QString& done : FDoneUnconfirmed)
        ADD_FAILURE() << command.Name.toStdString() << " was told as done though the logger's log shows it was not: "
                      << done.toStdString();
    QStringList endTexts;
    for (const QString& text : FEndTexts)
        if (!text.trimmed().isEmpty() && text != Tr(Mainstrings::CommandStillRunning)
            && !text.contains(Tr(Loggercommunicationstrings::DeviceBusy)) && text != Tr(Mainstrings::Connected)
            && text != Tr(Mainstrings::Disconnected))
            endTexts << text;
    if (endTexts.isEmpty())
        for (const QString& text : FToldBeforeTheWait)
            if (!text.trimmed().isEmpty())
                endTexts << text;
    // (A view's poll that found the logger silent may wait for its next
    // turn without a word: nobody pressed anything. So may the polls a tick
    // set going.)
    const int refused = RefusedSinceArm();
    // Any refusal of the run, of whatever function and step, and the
    // module's ERROR answers: a "done" after one is false.
    const int refusedAny = std::max(refused, FRefusalsSinceArm);
    if (phase == TPhase::ReplyLost && lost == 0)
        ++FFigures.LossNotReached;
    if (askedAfterLoss)
        ++FFigures.AskedAfterLoss;
    // A change whose reply was lost and that nothing answered since is a
    // command that cannot know what the logger did: it ends with a message.
    if ((finalTaken || phase == TPhase::Silent || refused > 0 || (lost > 0 && !askedAfterLoss)) && !command.Timer
        && !pollWaited) {
        EXPECT_FALSE(endTexts.isEmpty()) << command.Name.toStdString() << " ended without a message ("
                                         << PhaseName(phase) << ", " << FinalName(final)
                                         << (finalTaken ? " taken" : " refused") << "); shown while it ran: "
                                         << FRunTexts.join(QLatin1Char('|')).toStdString() << "; the status bar now: "
                                         << FWindow->Status()->Message().toStdString()
                                         << (FWindow->CommandRunning() ? " (the command still runs)" : "");
    }
    // Disconnect while the command itself waits is at hand: it ends the
    // command as Abort does, nothing more of it reaches the logger, and the
    // link closes once the command has returned.
    if (FDisconnectChecked && final == TFinal::Disconnect && disconnectAt.CommandWaited) {
        ++FFigures.DisconnectsChecked;
        EXPECT_TRUE(finalTaken) << "Disconnect was refused while " << command.Name.toStdString()
                                << " waited; the status bar said: " << disconnectAt.Said.toStdString();
        EXPECT_EQ(disconnectAt.Said.toStdString(), Tr(Mainstrings::DisconnectOnceCommandEnds).toStdString())
            << "the status bar did not say that the link closes once the command has ended";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Connected() && !FWindow->CommandRunning(); }, 5000))
            << "the link stayed open after " << command.Name.toStdString() << " returned";
        const std::vector<TCommandEnd> ends = FWindow->Session().DeviceEndsSince(disconnectAt.DeviceEnded);
        ASSERT_FALSE(ends.empty()) << command.Name.toStdString() << " told no end after the Disconnect";
        const TCommandOutcome expected =
            disconnectAt.SoFar == TCommandOutcome::Done ? TCommandOutcome::Cancelled : disconnectAt.SoFar;
        EXPECT_EQ(std::string(OutcomeName(ends.front().Outcome)), OutcomeName(expected))
            << command.Name.toStdString() << " did not end as aborted (its end at the press: "
            << OutcomeName(disconnectAt.SoFar) << ")";
        const size_t sentAfter = FRig->Logger.RequestLog.size() - disconnectAt.Requests;
        const size_t disconnectSends = FDisconnectSends.count(view.Id) ? FDisconnectSends.at(view.Id) : 0;
        EXPECT_LE(sentAfter, disconnectSends)
            << command.Name.toStdString() << " sent the logger " << sentAfter << " requests after the Disconnect (the "
            << "function of the first: " << int(FRig->Logger.RequestLog[disconnectAt.Requests].Function)
            << "); a Disconnect from this view sends " << disconnectSends;
    }
    if (final == TFinal::Disconnect && finalTaken)
        for (const QString& text : endTexts)
            EXPECT_NE(text, Tr(Mainstrings::ConnectionLost))
                << command.Name.toStdString() << ": the user's Disconnect was told as a lost connection; shown: "
                << FRunTexts.join(QLatin1Char('|')).toStdString();
    // The window's own commands end with an outcome value, held against the
    // logger's own log: done only if the logger took every request, refused
    // only if it refused one, silent when it left one unanswered and nothing
    // else ended the command; and the message shown is the one built for it.
    if (command.IsAction() && RouteTag(command.Tag).Case == TMainCase::DeviceCommand && FWindow
        && FWindow->Session().Ended() > endedAtArm) {
        ++FFigures.OutcomeChecks;
        const TCommandEnd end = FWindow->Session().LastEnd();
        // (A change whose reply was lost is judged by what was asked after it.)
        const int ignored = FRig->Logger.Counters.Ignored - FIgnoredAtArm - FPolls.Ignored - lost;
        const std::string outcome = OutcomeName(end.Outcome);
        if (end.Outcome == TCommandOutcome::Done) {
            const QString why = every_press_judge::WhyNotDone(OutcomeLog(ignored, refusedAny, lost > 0, askedAfterLoss));
            EXPECT_TRUE(why.isEmpty()) << command.Name.toStdString() << " ended as done though " << why.toStdString();
        }
        if (refused > 0) {
            EXPECT_EQ(outcome, "refused") << command.Name.toStdString() << ": the logger refused a request";
        }
        if (end.Outcome == TCommandOutcome::Refused && !end.Reason.isEmpty()) {
            EXPECT_GT(std::max(refused, refusalsSent), 0)
                << command.Name.toStdString() << " ended as refused, but the logger refused nothing";
        }
        if (phase == TPhase::Silent && !finalTaken && ignored > 0) {
            EXPECT_EQ(outcome, "silent") << command.Name.toStdString() << ": the logger left a request unanswered";
        }
        // A refusal the command told in a box of its own gets no second one.
        const QString built = end.Told ? QString() : OutcomeMessageClosing(end);
        if (!built.isEmpty()) {
            const QStringList shown = FAnswers->Messages.mid(messagesAtArm);
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& m) { return m.startsWith(built); }))
                << command.Name.toStdString() << " (" << outcome << "): the message built for the outcome, \""
                << built.toStdString() << "\", was not shown; shown: " << shown.join(QLatin1Char('|')).toStdString();
        }
    }
    // Every command, the views' too, ends with an outcome value (the device
    // object tells the end of each command the user started), held against
    // the logger's own log in the same way; its message is the one built
    // for it; and a command the logger refused or left unanswered leaves
    // the logger as it was, unless its message says the logger may hold
    // part of it.
    if (FWindow && !command.Timer && !pollWaited) {
        const std::vector<TCommandEnd> ends = FWindow->Session().DeviceEndsSince(deviceEndedAtArm);
        // A view's poll that came due while the command waited on
        // something else (the update server) is not the command asking.
        const int requests = int(FRig->Logger.RequestLog.size() - requestsAtArm);
        const bool askedTheLogger = every_press_judge::CommandAsked(requests, FPolls);
        if (ends.empty()) {
            EXPECT_FALSE(askedTheLogger) << command.Name.toStdString()
                                         << " asked the logger and ended without an outcome value (" << requests
                                         << " requests, " << FPolls.Requests << " of them a view's polls)";
        } else {
            // The command's own end is the first after the press: what the
            // last press started comes after it.
            const TCommandEnd& end = ends.front();
            const std::string outcome = OutcomeName(end.Outcome);
            ++FFigures.Outcomes[outcome];
            // A write the logger answers by design with nothing (a restart,
            // an activation, the console's entry) is no request left
            // unanswered.
            int noReplyWrites = 0;
            for (size_t i = requestsAtArm; i < FRig->Logger.RequestLog.size(); ++i)
                if (FRig->Logger.RequestLog[i].Class == PmWire::kClassNoReplyWrite)
                    ++noReplyWrites;
            // A view whose reads are all its timer's (the opening itself
            // asked the logger nothing that is answered) is judged as its
            // polls are: by the end message above.
            const bool pollsOnly = command.Opens && end.Requests <= noReplyWrites;
            if (pollsOnly)
                ++FFigures.OpeningsThatOnlyPoll;
            const int ignored =
                FRig->Logger.Counters.Ignored - FIgnoredAtArm - FPolls.Ignored - noReplyWrites - lost;
            if (end.Outcome == TCommandOutcome::Done && !pollsOnly) {
                // (The lost reply is judged below, polls or not.)
                const QString why =
                    every_press_judge::WhyNotDone(OutcomeLog(ignored, refusedAny, false, false));
                EXPECT_TRUE(why.isEmpty()) << command.Name.toStdString() << " ended as done though "
                                           << why.toStdString();
            }
            // The eighth way: the logger took the change and lost its reply.
            // Done only when the command asked again and the logger
            // answered (a retry, a read of what it holds); a refusal only
            // for one the logger made (above); never silence; and what the
            // logger holds afterwards is held against the message below as
            // a refusal's is.
            if (lost > 0) {
                ++FFigures.LostReplyOutcomes[outcome];
                if (end.Outcome == TCommandOutcome::Done) {
                    every_press_judge::TRunLog log;
                    log.ReplyLost = true;
                    log.Lost = FLost;
                    log.AskedWhatChanged = askedAfterLoss;
                    const QString why = every_press_judge::WhyNotDone(log);
                    EXPECT_TRUE(why.isEmpty()) << command.Name.toStdString() << " ended as done though "
                                               << why.toStdString();
                } else {
                    QStringList told = FAnswers->Messages.mid(messagesAtArm);
                    told << FEndTexts << FToldBeforeTheWait;
                    told.removeAll(QString());
                    EXPECT_TRUE(end.Told || !told.isEmpty())
                        << command.Name.toStdString() << " (" << outcome << ") said nothing after the logger took "
                        << "function " << int(FLost.Function) << " at " << FLost.DestIntDB << " and its reply was lost";
                }
            }
            if ((refused > 0 || (laterRefusal && FRefusalsSinceArm > 0)) && !pollsOnly) {
                EXPECT_EQ(outcome, "refused") << command.Name.toStdString() << ": the logger refused a request";
            }
            if (end.Outcome == TCommandOutcome::Refused && !end.Reason.isEmpty()) {
                EXPECT_GT(std::max(refused, refusalsSent), 0)
                    << command.Name.toStdString() << " ended as refused, but the logger refused nothing; shown: "
                    << FAnswers->Messages.mid(messagesAtArm).join(QLatin1Char('|')).toStdString();
            }
            if (phase == TPhase::Silent && !finalTaken && ignored > 0 && !pollsOnly) {
                EXPECT_EQ(outcome, "silent") << command.Name.toStdString() << ": the logger left a request unanswered";
            }
            QStringList shown = FAnswers->Messages.mid(messagesAtArm);
            shown << FEndTexts << FToldBeforeTheWait;
            const bool toldByOutcome =
                end.Told || std::any_of(shown.begin(), shown.end(), [&](const QString& m) { return SaysOutcome(m, end); });
            const bool mustTell = (end.Outcome == TCommandOutcome::Refused && !end.Reason.isEmpty())
                                  || end.Outcome == TCommandOutcome::Silent || end.Outcome == TCommandOutcome::Cut;
            if (mustTell) {
                EXPECT_TRUE(toldByOutcome)
                    << command.Name.toStdString() << " (" << outcome << (end.Reason.isEmpty() ? "" : ", ")
                    << end.Reason.toStdString() << "): no message built for the outcome was shown; shown: "
                    << shown.join(QLatin1Char('|')).toStdString();
            }
            if (end.Outcome == TCommandOutcome::Refused || end.Outcome == TCommandOutcome::Silent) {
                ++FFigures.Unchanged;
                const QStringList changed = TSimDevice::Differences(heldBefore, heldAfter);
                const bool saysChanged = std::any_of(shown.begin(), shown.end(), [](const QString& m) {
                    return m.contains(QLatin1String("may hold")) || SaysBlocksTaken(m);
                });
                if (!changed.isEmpty() && saysChanged)
                    ++FFigures.ChangedAndSaid;
                EXPECT_TRUE(changed.isEmpty() || saysChanged)
                    << command.Name.toStdString() << " (" << outcome << ") changed the logger without saying so: "
                    << changed.join(QStringLiteral("; ")).toStdString()
                    << "; shown: " << shown.join(QLatin1Char('|')).toStdString();
            }
        }
    }
    if (closed || !FWindow->isVisible())
        return;
    EXPECT_FALSE(FWindow->CommandRunning()) << "the command has ended";
    // A link left without its configuration (a refused read) is ended with
    // Disconnect, which is at hand there, and made again.
    if (Connected() && !FWindow->ConfigLoaded)
        EXPECT_EQ(PressAction(112), TPressed::Taken) << "Disconnect is at hand on a link without its configuration";
    if (!Connected()) {
        // A view that keeps the line to itself (the terminal) is left first.
        if (PressAction(111) != TPressed::Taken)
            PressAction(121);
        if (!Connected())
            PressAction(111);
        Settle();
        EXPECT_TRUE(Connected()) << "the window connects again: "
                                 << FAnswers->Messages.mid(messagesAtFinal).join(QLatin1Char('|')).toStdString();
    }
    if (!Connected())
        return;
    const int asked = Asked();
    if (ViewOnShow() != 1)
        PressAction(121);
    Settle();
    if (PressAction(133) != TPressed::Taken)
        PressAction(142);
    EXPECT_GT(Asked(), asked) << "the window reads the logger again (view " << ViewOnShow() << ", "
                              << SessionStateName(ActingState(FWindow->State())) << "); told: "
                              << FAnswers->Messages.mid(messagesAtFinal).join(QLatin1Char('|')).toStdString();
    // A run that failed leaves a new window to the next; one that passed
    // hands its window on.
    FFresh = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > partsAtStart;
}

TEST_P(EveryPressWhileTheDeviceWaits, NothingPressedWhileACommandWaitsCrashesOrStartsASecondOne)
{
    const TFigures start = FFigures;
    const std::map<int, int> views = Views();
    ASSERT_FALSE(views.empty()) << "the window connects to the model: "
                                << (FAnswers ? FAnswers->Messages.join(QLatin1Char('|')).toStdString() : std::string());
    int devicePairs = 0;
    int commandIndex = 0;
    std::set<std::pair<int, int>> windowCommandsRun;
    struct TToReach {
        TControl Command;
        TView View;
        std::vector<TControl> Others;
    };
    std::vector<TToReach> toReach;
    for (const auto& [id, tag] : views) {
        TView view{id, tag, 0};
        // Another view: the overview, or for the overview the first other one.
        for (const auto& [other, otherTag] : views)
            if (other != id && (!view.OtherTag || other == 1))
                view.OtherTag = otherTag;
        const std::optional<TContentInfo> info = ContentInfo(id);
        SCOPED_TRACE(QStringLiteral("model %1, view %2 (%3)").arg(GetParam()).arg(id).arg(QString::fromLatin1(info->FrameClass)).toStdString());
        ++FFigures.Pairs;
        FFigures.Views.insert(id);
        bool opens = false;
        std::vector<TControl> timers;
        const std::vector<TControl> device = Probe(view, opens, timers);
        // The window's own commands (unloads, pointers, clock, the package
        // check, the conversions) are the same whatever view is on show: each runs in the
        // first view that offers it, and is pressed while the others wait
        // in the rest. The Programs screen checks for packages itself.
        std::vector<TControl> commands;
        for (const TControl& c : device) {
            const TMainCase own = c.IsAction() ? RouteTag(c.Tag).Case : TMainCase::None;
            if (own == TMainCase::DeviceCommand || own == TMainCase::CheckWeb || own == TMainCase::Conversion) {
                const int where = own == TMainCase::CheckWeb && id == RouteTag(202).ContentId ? id : 0;
                if (!windowCommandsRun.insert({c.Tag, where}).second)
                    continue;
            }
            commands.push_back(c);
        }
        commands.insert(commands.end(), timers.begin(), timers.end());
        if (opens) {
            TControl open = ActionControl(tag, QString());
            open.Name = QStringLiteral("opening the view (action %1)").arg(tag);
            open.Opens = true;
            commands.insert(commands.begin(), open);
        }
        if (commands.empty())
            continue;
        ++devicePairs;
        FFigures.DeviceControls += int(commands.size());
        std::vector<TControl> others = device;
        for (QAction* a : FWindow->actions())
            if (ProfileCommand(a->data().toInt()) && a->data().toInt() != 112)
                others.push_back(ActionControl(a->data().toInt(), a->text().remove(QLatin1Char('&'))));
        std::printf("model %d view %d: %zu device commands:", GetParam(), id, commands.size());
        for (const TControl& c : commands)
            std::printf(" [%s]", qPrintable(c.Name));
        std::printf("\n");
        // Every command runs in every run, with the logger slow or silent and
        // ended by one last press (Disconnect, another view, the close box):
        // one of these six ways or the seventh or eighth below, turning with
        // the seed and the command's place, or all of them.
        // The seventh way: the logger refuses the command's first request
        // (and every other of its function), its replies held so that the
        // presses come while the command waits on the refusal, and no last
        // press: the command ends with what the logger said.
        // The eighth way: the logger takes one of the command's changes and
        // its reply is lost, its other replies held as in the seventh, and
        // no last press: which change turns with the seed as well (each in
        // turn, every eighth day), all of them with EVERY_PRESS_FULL. A
        // command that changes nothing runs in the seventh way in its turn,
        // or in one of the six when it asks the logger nothing.
        constexpr TFinal kFinals[] = {TFinal::Disconnect, TFinal::AnotherView, TFinal::Close};
        constexpr TPhase kPhases[] = {TPhase::Slow, TPhase::Silent};
        for (TControl c : commands) {
            if (c.Opens) {
                c.FirstFunction = FOpenFunction[id];
                c.Changes = FOpenChanges[id];
            }
            int turn = (Seed() + commandIndex) % 8;
            if (turn == 7 && c.Changes == 0) {
                ++FFigures.ChangeNothing;
                turn = c.FirstFunction >= 0 ? 6 : (Seed() / 8 + commandIndex) % 6;
            }
            for (int k = 0; k < 6; ++k)
                if (Full() || k == turn)
                    Run(c, view, others, kPhases[k % 2], kFinals[k % 3]);
            if (Full() || turn == 6) {
                // Every other turn, a command that changes the logger is
                // refused at its last change rather than its first request
                // (both with EVERY_PRESS_FULL).
                const bool later = c.LastChangeFunction >= 0 && c.LastChangeNth > 0;
                const bool laterTurn = later && (Seed() / 8 + commandIndex) % 2 == 1;
                if (c.FirstFunction >= 0 && (Full() || !laterTurn))
                    Run(c, view, others, TPhase::Refuses, TFinal::None);
                else if (c.FirstFunction < 0)
                    ++FFigures.NotRefusable;
                if (later && (Full() || laterTurn))
                    Run(c, view, others, TPhase::Refuses, TFinal::None, 1);
            }
            if (Full())
                for (int n = 1; n <= c.Changes; ++n)
                    Run(c, view, others, TPhase::ReplyLost, TFinal::None, n);
            else if (turn == 7)
                Run(c, view, others, TPhase::ReplyLost, TFinal::None, 1 + (Seed() / 8 + commandIndex) % c.Changes);
            ++commandIndex;
        }
        for (const TControl& c : commands)
            if (!c.Timer)
                toReach.push_back({c, view, others});
    }
    // A command the inputs did not reach in its turn (its button greyed by
    // what the commands before it left, a Start Programs with the programs
    // running) runs once more, slow and left by another view, now that the
    // others have run; if it is still greyed, after each other command of
    // its view in turn (a Stop Programs before a Start): the inputs must
    // reach every command of the table.
    for (auto& [c, view, others] : toReach) {
        TControl again = c;
        if (again.Opens) {
            again.FirstFunction = FOpenFunction[view.Id];
            again.Changes = FOpenChanges[view.Id];
        }
        std::vector<std::vector<TControl>> befores{c.Before};
        for (const TToReach& o : toReach)
            if (o.View.Id == view.Id && !(o.Command == c) && !o.Command.Opens) {
                befores.push_back(c.Before);
                befores.back().push_back(o.Command);
            }
        for (const std::vector<TControl>& before : befores) {
            if (FCounts.TriedFor(CountedName(c, view)) > 0)
                break;
            again.Before = before;
            Run(again, view, others, TPhase::Slow, TFinal::AnotherView);
        }
    }
    std::printf("model %d: %zu views (%d with device work), %d buttons and %d actions pressed, %d device commands, "
                "%d runs (%d found the command waiting), %d presses while waiting (%d refused, %d taken), "
                "%d dialogs closed, %d windows, %d destructive questions answered Yes\n",
                GetParam(), views.size(), devicePairs, FFigures.Buttons - start.Buttons, FFigures.Actions - start.Actions,
                FFigures.DeviceControls - start.DeviceControls, FFigures.Runs - start.Runs,
                FFigures.RunsWaited - start.RunsWaited, FFigures.Presses - start.Presses,
                FFigures.Refused - start.Refused, FFigures.Taken - start.Taken, FFigures.Dialogs - start.Dialogs,
                FFigures.Windows - start.Windows, FFigures.Destructive - start.Destructive);
    std::printf("model %d: runs that waited, by way:", GetParam());
    for (const auto& [way, runs] : FFigures.Ways) {
        const auto before = start.Ways.find(way);
        const int here = runs - (before == start.Ways.end() ? 0 : before->second);
        if (here > 0)
            std::printf(" [%s, %s: %d]", PhaseName(TPhase(way.first)), FinalName(TFinal(way.second)), here);
    }
    std::printf("\n");
    std::printf("model %d: a change taken, its reply lost, by outcome:", GetParam());
    for (const auto& [outcome, runs] : FFigures.LostReplyOutcomes) {
        const auto before = start.LostReplyOutcomes.find(outcome);
        const int here = runs - (before == start.LostReplyOutcomes.end() ? 0 : before->second);
        if (here > 0)
            std::printf(" [%s: %d]", outcome.c_str(), here);
    }
    std::printf("; asked the logger again and were answered: %d; fewer changes than the one to lose: %d; "
                "commands that change nothing, run in another way in its turn: %d\n",
                FFigures.AskedAfterLoss - start.AskedAfterLoss, FFigures.LossNotReached - start.LossNotReached,
                FFigures.ChangeNothing - start.ChangeNothing);
    for (const std::string& run : FSerialNoPutBack)
        std::printf("model %d: the logger's serial number was put back after the run: %s\n", GetParam(), run.c_str());
    ExpectEveryCommandReached();
}

// Retrieve Calibration on a Brellow GT whose module leaves the serial-number
// read unanswered, another view pressed while it waits: the window tells the
// module's silence as at Connect, naming the read, and that is the message
// built for the command's end (one such run, as the day's sweep found it).
class GTCalibrationRetrieveWhileSilent : public EveryPressWhileTheDeviceWaits {};

TEST_P(GTCalibrationRetrieveWhileSilent, TellsTheModulesSilenceAsTheCommandsEnd)
{
    const std::map<int, int> views = Views();
    ASSERT_FALSE(views.empty()) << "the window connects to the model";
    std::optional<TView> calibration;
    for (const auto& [id, tag] : views)
        if (const std::optional<TContentInfo> info = ContentInfo(id);
            info && QByteArray(info->FrameClass) == "TfrCalibration")
            calibration = TView{id, tag, views.begin()->second};
    ASSERT_TRUE(calibration) << "model " << GetParam() << " has the calibration view";
    bool opens = false;
    std::vector<TControl> timers;
    const std::vector<TControl> device = Probe(*calibration, opens, timers);
    const auto retrieve = std::find_if(device.begin(), device.end(), [](const TControl& c) { return c.IsAction() && c.Tag == 403; });
    ASSERT_NE(retrieve, device.end()) << "Retrieve Calibration reaches the logger";
    std::vector<TControl> others = device;
    for (QAction* a : FWindow->actions())
        if (ProfileCommand(a->data().toInt()) && a->data().toInt() != 112)
            others.push_back(ActionControl(a->data().toInt(), a->text().remove(QLatin1Char('&'))));
    Run(*retrieve, *calibration, others, TPhase::Silent, TFinal::AnotherView);
}

INSTANTIATE_TEST_SUITE_P(Models, GTCalibrationRetrieveWhileSilent, ::testing::Values(16, 19),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// Disconnect pressed while each command of every view waits on the slow
// logger (the commands the sweep finds, each once): it is at hand, the
// command ends as aborted, nothing more of it reaches the logger, and the
// link closes once the command has returned (the device object is never
// taken from under it). The test command runs it unsanitized, with glibc
// filling freed blocks (test_shell's swept entries); the sanitized build
// runs it too.
class DisconnectWhileACommandWaits : public EveryPressWhileTheDeviceWaits {};

TEST_P(DisconnectWhileACommandWaits, AbortsTheCommandAndClosesTheLinkOnceItHasReturned)
{
    FDisconnectChecked = true;
    const int checkedAtStart = FFigures.DisconnectsChecked;
    const std::map<int, int> views = Views();
    ASSERT_FALSE(views.empty()) << "the window connects to the model";
    std::set<int> windowCommandsRun;
    std::vector<std::pair<TControl, TView>> again;
    for (const auto& [id, tag] : views) {
        TView view{id, tag, 0};
        for (const auto& [other, otherTag] : views)
            if (other != id && (!view.OtherTag || other == 1))
                view.OtherTag = otherTag;
        SCOPED_TRACE(QStringLiteral("model %1, view %2").arg(GetParam()).arg(id).toStdString());
        bool opens = false;
        std::vector<TControl> timers;
        const std::vector<TControl> device = Probe(view, opens, timers);
        std::vector<TControl> commands;
        for (const TControl& c : device) {
            const TMainCase own = c.IsAction() ? RouteTag(c.Tag).Case : TMainCase::None;
            if ((own == TMainCase::DeviceCommand || own == TMainCase::CheckWeb || own == TMainCase::Conversion)
                && !windowCommandsRun.insert(c.Tag).second)
                continue;
            commands.push_back(c);
        }
        if (opens) {
            TControl open = ActionControl(tag, QString());
            open.Name = QStringLiteral("opening the view (action %1)").arg(tag);
            open.Opens = true;
            commands.insert(commands.begin(), open);
        }
        if (commands.empty())
            continue;
        // What the Disconnect of this view sends the logger when nothing
        // runs (the console's return to normal logging, say).
        if (Prepare(view, {}, false) && Connected()) {
            const TTimersHeld held(FWindow.get());
            const size_t before = FRig->Logger.RequestLog.size();
            if (PressAction(112) == TPressed::Taken) {
                Settle();
                FDisconnectSends[id] = FRig->Logger.RequestLog.size() - before;
            }
        }
        for (TControl c : commands) {
            if (c.Opens)
                c.FirstFunction = FOpenFunction[id];
            Run(c, view, {}, TPhase::Slow, TFinal::Disconnect);
            again.push_back({c, view});
        }
    }
    // A command whose button was greyed in its turn runs once more, after
    // the others (see the sweep above).
    for (const auto& [c, view] : again)
        if (!c.Timer && FCounts.TriedFor(CountedName(c, view)) == 0)
            Run(c, view, {}, TPhase::Slow, TFinal::Disconnect);
    EXPECT_GT(FFigures.DisconnectsChecked, checkedAtStart) << "no command of model " << GetParam() << " waited";
    ExpectEveryCommandReached();
    std::printf("model %d: %d Disconnects pressed while the command waited\n", GetParam(),
                FFigures.DisconnectsChecked - checkedAtStart);
}

std::string ModelName(const ::testing::TestParamInfo<int>& info)
{
    return "Type" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Models, EveryPressWhileTheDeviceWaits, ::testing::ValuesIn(Models()), ModelName);

INSTANTIATE_TEST_SUITE_P(Models, DisconnectWhileACommandWaits, ::testing::ValuesIn(Models()), ModelName);

} // namespace

} // namespace every_press_while_the_device_waits_test
