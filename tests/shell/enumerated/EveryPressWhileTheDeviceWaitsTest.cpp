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
// Disconnect, another view and the window's close box are pressed (which
// of the six ways, and which third of the commands waits, turn with a seed;
// EVERY_PRESS_FULL=1 makes all). Checked: no crash (the test runs under AddressSanitizer), no
// second exchange on the wire while one is unanswered (the simulated
// logger's own log), each press refused (greyed, or told that a command
// runs) or ending the command with a message, and the window connects and
// reads again afterwards. A new view, button or action is covered without a
// change here; the output says how many views, buttons and presses were
// driven.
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
#include <QFile>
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
#endif

#include "../ShellWindowTest.h"
#include "../../tools/WavFixture.h"
#include "../../updates/TLocalHttpServer.h"
#include "ContentTable.h"
#include "DispatchRoute.h"
#include "Registry.h"
#include "SerialPortList.h"
#include "TLoggerCommunication.h"
#include "TMainStatusBar.h"
#include "TSimGTLine.h"
#include "TSimGTModule.h"
#include "TSimModels.h"
#include "TSimModem.h"
#include "TSimPty.h"
#include "TSimRig.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"
#include "Texts.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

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

// How a view action routes: one that puts a view on show.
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
    case TMainCase::Conversion:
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

    int ShowMessageBox(const QString& text, TDialogType, int buttons, int) override
    {
        Messages << text;
        return DefaultModalResult(buttons);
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
    int Windows = 0;      // windows opened and connected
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
// All six in turn with EVERY_PRESS_FULL=1; else one command in three is run,
// in one way, both chosen by the seed EVERY_PRESS_SEED (by default the day's
// number): a command's turn lasts six days in a row, every third such week,
// and within it the way turns daily, so that the test command stays inside
// its time and covers every way of every command over eighteen days. Every
// button and action is still pressed once in every run. The output names
// the seed.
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

enum class TPhase { Slow, Silent };
enum class TFinal { Disconnect, AnotherView, Close };

const char* PhaseName(TPhase p)
{
    return p == TPhase::Slow ? "slow logger" : "silent logger";
}
const char* FinalName(TFinal f)
{
    switch (f) {
    case TFinal::Disconnect: return "Disconnect";
    case TFinal::AnotherView: return "another view";
    case TFinal::Close: return "close the window";
    }
    return "?";
}

class EveryPressWhileTheDeviceWaits : public ShellWindowTest, public ::testing::WithParamInterface<int> {
public:
    static void SetUpTestSuite()
    {
        if (Full())
            std::printf("Every command runs with the logger slow and silent, each with every last press "
                        "(EVERY_PRESS_FULL).\n");
        else
            std::printf("Seed %d: one command in three runs, once, with the logger slow or silent and one of the last "
                        "presses, chosen by it (EVERY_PRESS_SEED=%d repeats this choice, EVERY_PRESS_FULL=1 runs every "
                        "command in all six ways).\n",
                        Seed(), Seed());
    }
    static void TearDownTestSuite()
    {
        const TFigures& f = FFigures;
        std::printf("Driven: %zu views of the content table in %d model and view pairs, %d buttons and %d actions "
                    "pressed, %d device commands in %d runs (%d found the command waiting), %d presses while a "
                    "command waited (%d refused, %d taken), %d dialogs closed\n",
                    f.Views.size(), f.Pairs, f.Buttons, f.Actions, f.DeviceControls, f.Runs, f.RunsWaited, f.Presses,
                    f.Refused, f.Taken, f.Dialogs);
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
        FRig->Logger.OnUnanswered = [this](const TPmFrame&) { Unanswered(); };
#ifdef EVERY_PRESS_ASAN
        __sanitizer_set_death_callback(TellCurrentRun);
#endif

        QObject::connect(&FHand, &QTimer::timeout, [this] { Hand(); });
        FHand.start(1);
    }
    void TearDown() override
    {
        FHand.stop();
        FWindow.reset();
        if (FRig)
            FRig->Pty()->SetPeer(FRig->Logger);
        FRig.reset();
        ShellWindowTest::TearDown();
    }

    // The logger answers with the serial number "Weir 3" is filed under.
    // A press may give it another (the calibration view's Make Next gives
    // the logger the next number of its type and leaves the profile's as it
    // is), and a profile that another logger answers is rightly refused: so
    // the number is put back before a view starts or the window connects
    // again, and the output names the runs after which it was.
    void KeepSerialNo()
    {
        if (FRig->Device.Memory(kSerialNoAt, kSerialNoLength) == FSerialNo)
            return;
        FRig->Device.LoadMemory(kSerialNoAt, FSerialNo);
        FSerialNoPutBack.insert(CurrentRun());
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
        TMainServices services = Services(*FAnswers);
        services.Zone = QTimeZone::utc();
        services.RunPreferences = [](TLocalizer*) {};
        services.RunAbout = [] {};
        services.AskPassword = [] { return QString::fromLatin1(kIntegerDatabasePasswordDefault); };
        services.OpenUrl = [](const QUrl&) { return false; };
        services.EditConnection = [](TLoggerProfile&, bool) { return std::optional<bool>(); };
        FWindow = std::make_unique<TfrmMain>(std::move(services));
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
    void Unanswered()
    {
        if (FArmed && !FFired) {
            FFired = true;
            QTimer::singleShot(0, [this] {
                if (!FArmed || !FWhileWaiting)
                    return;
                if (!Waiting()) {
                    FFired = false;
                    return;
                }
                FWhileWaiting();
            });
        }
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
        if (FServerSilent)
            FServer.Set(path, {200, QByteArray(4000, 'x'), TLocalHttpServer::TBody::Stall, {}});
        if (FArmed && !FFired && Waiting()) {
            FFired = true;
            FWhileWaiting();
        }
    }

    // Modal dialogs and menus: closed as a user closes them, once the
    // presses of a run have been made (or at once outside runs).
    void Hand()
    {
        // The module's commands are seen here: at every pass while a run is
        // armed, so the press comes while the command waits on its answer.
        if (FArmed && !FFired && int(FModem.Commands.size()) > FModemCommandsAtArm && Waiting()) {
            FFired = true;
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
        }
        dialog->reject();
    }

    // One command with the logger slow or silent, and the presses while
    // it waits.
    void Run(const TControl& command, const TView& view, const std::vector<TControl>& others, TPhase phase,
             TFinal final);
    // A press refused by what the window or the device layer says.
    [[nodiscard]] bool ToldBusy(int messagesBefore) const;
    // Presses every control once with the logger answering: which reach
    // the logger or the server.
    // The view's timers that reach the logger go to timers.
    std::vector<TControl> Probe(const TView& view, bool& openIsDeviceWork, std::vector<TControl>& timers);
    // The window (a new one when asked or needed) with the view on show and
    // the presses before made; false when that could not be had.
    bool Prepare(const TView& view, const std::vector<TControl>& before, bool newWindow, bool beforeOpening = false);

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
    bool FFired = false;
    bool FServerSilent = false;
    bool FFresh = true;
    std::function<void()> FWhileWaiting;
    static TFigures FFigures;
};

TFigures EveryPressWhileTheDeviceWaits::FFigures;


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
    if (!Prepare(view, {}, false, true)) {
        ADD_FAILURE() << "the window connects: " << FAnswers->Messages.join(QLatin1Char('|')).toStdString();
        return device;
    }
    const int before = Asked();
    if (!Navigate(view.Id, view.Tag)) {
        ADD_FAILURE() << "the view comes on show";
        return device;
    }
    openIsDeviceWork = Asked() > before;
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
        if (FireTimer(timer.Path) != TPressed::Taken)
            continue;
        Settle();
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
        {
            const TTimersHeld held(FWindow.get());
            const int asked = Asked();
            if (Press(c) != TPressed::Taken)
                continue;
            Settle();
            reached = Asked() > asked;
        }
        c.IsAction() ? ++FFigures.Actions : ++FFigures.Buttons;
        if (reached)
            device.push_back(c);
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
                                        const std::vector<TControl>& others, TPhase phase, TFinal final)
{
    const QString name = QStringLiteral("model %1: %2 / %3 / %4")
                             .arg(GetParam())
                             .arg(command.Name, QString::fromLatin1(PhaseName(phase)), QString::fromLatin1(FinalName(final)));
    SCOPED_TRACE(name.toStdString());
    if (!Chosen(name))
        return;
    ++FFigures.Runs;
    CurrentRun() = name.toStdString();

    // The window the last run left goes on, as a user's does, with the view
    // shown anew; after a failure a new window starts.
    ASSERT_TRUE(Prepare(view, command.Before, FFresh, command.Opens)) << "the view comes on show";
    FFresh = true;

    bool finalTaken = false;
    int messagesAtFinal = 0;
    bool closed = false;
    FWhileWaiting = [&] {
        ASSERT_TRUE(FWindow);
        // A dialog of the command is in front: the window cannot be reached
        // and the dialog's close box is the press.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++FFigures.Presses;
            ++FFigures.Taken;
            dialog->reject();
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
        ++FFigures.Presses;
        switch (final) {
        case TFinal::Disconnect:
            finalTaken = PressAction(112) == TPressed::Taken;
            break;
        case TFinal::AnotherView:
            finalTaken = PressAction(view.OtherTag) == TPressed::Taken;
            break;
        case TFinal::Close:
            finalTaken = FWindow->close();
            closed = finalTaken;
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
    FDialogPasses = 0;
    FModemCommandsAtArm = int(FModem.Commands.size());
    FHand.setInterval(0);
    if (phase == TPhase::Slow) {
        FRig->Logger.Faults.HoldMs = 100;
        FModem.SetSlowLine(FClock, 16, 20);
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
    if (pressed == TPressed::Taken)
        (void)WaitUntil(FClock, 1000, 10, [&] { return FFired && !(FWindow && FWindow->CommandRunning()); });
    FArmed = false;
    FHand.setInterval(1);
    FRig->Logger.Faults = TSimFaults{};
    FRig->Logger.ReleaseHeld(false);
    FModem.Mode = TSimModem::TMode::Normal;
    FModem.SetSlowLine(FClock, 0, 0);
    FServerSilent = false;
    FWhileWaiting = nullptr;
    KeepSerialNo();
    if (pressed != TPressed::Taken || !FFired)
        return;
    ++FFigures.RunsWaited;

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
    if (finalTaken)
        EXPECT_GT(FAnswers->Messages.size(), messagesAtFinal) << FinalName(final)
                                                              << " was taken and the command ended without a word";
    if (closed || !FWindow->isVisible())
        return;
    EXPECT_FALSE(FWindow->CommandRunning()) << "the command has ended";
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
    EXPECT_GT(Asked(), asked) << "the window reads the logger again";
    FFresh = HasFailure();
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
        // check) are the same whatever view is on show: each runs in the
        // first view that offers it, and is pressed while the others wait
        // in the rest. The Programs screen checks for packages itself.
        std::vector<TControl> commands;
        for (const TControl& c : device) {
            const TMainCase own = c.IsAction() ? RouteTag(c.Tag).Case : TMainCase::None;
            if (own == TMainCase::DeviceCommand || own == TMainCase::CheckWeb) {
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
        // Every command runs with the logger slow and with it silent, each
        // ended by every last press (Disconnect, another view, the close
        // box), or in one of these six ways, turning with the seed.
        constexpr TFinal kFinals[] = {TFinal::Disconnect, TFinal::AnotherView, TFinal::Close};
        constexpr TPhase kPhases[] = {TPhase::Slow, TPhase::Silent};
        for (const TControl& c : commands) {
            const int turn = (Seed() + commandIndex) % 6;
            const bool due = Full() || (Seed() / 6 + commandIndex) % 3 == 0;
            for (int k = 0; k < 6; ++k)
                if (due && (Full() || k == turn))
                    Run(c, view, others, kPhases[k % 2], kFinals[k % 3]);
            ++commandIndex;
        }
    }
    std::printf("model %d: %zu views (%d with device work), %d buttons and %d actions pressed, %d device commands, "
                "%d runs (%d found the command waiting), %d presses while waiting (%d refused, %d taken), "
                "%d dialogs closed, %d windows\n",
                GetParam(), views.size(), devicePairs, FFigures.Buttons - start.Buttons, FFigures.Actions - start.Actions,
                FFigures.DeviceControls - start.DeviceControls, FFigures.Runs - start.Runs,
                FFigures.RunsWaited - start.RunsWaited, FFigures.Presses - start.Presses,
                FFigures.Refused - start.Refused, FFigures.Taken - start.Taken, FFigures.Dialogs - start.Dialogs,
                FFigures.Windows - start.Windows);
    for (const std::string& run : FSerialNoPutBack)
        std::printf("model %d: the logger's serial number was put back after the run: %s\n", GetParam(), run.c_str());
}

std::string ModelName(const ::testing::TestParamInfo<int>& info)
{
    return "Type" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Models, EveryPressWhileTheDeviceWaits, ::testing::ValuesIn(Models()), ModelName);

} // namespace

} // namespace every_press_while_the_device_waits_test
