// ctest-label: regional
// The Brellow GT module paths through the Programs screen, against the
// simulated logger and its cellular module: Auto Upgrade, Manual Upgrade and
// Activate, each run on a module holding nothing, one generation, two, and
// the generation a switch left behind. Also what the Manual page says while
// its OK is off.
#include "DeviceRig.h"

#include "Globals.h"
#include "Registry.h"
#include "TSimGTModule.h"
#include "TSimModem.h"
#include "TestSupport.h"
#include "TfrProgramDevice.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gt_module_paths_test {

namespace {

struct TGTScreen {
    explicit TGTScreen(int type, TSimTransport transport = TSimTransport::Serial) : Rig(type, transport)
    {
        Globals().BaseFolder = Rig.Base.path() + QLatin1Char('/');
        Rig.Profile.SetLoggerType(type);
        Frame.LoggerComms = &Rig.Comms;
        Frame.LoggerProfile = &Rig.Profile;
        Frame.WindowPrompter = &Rig.Prompter;
        Frame.WindowClock = &Rig.Clock;
    }
    QString Text(const char* name) const { return Frame.findChild<QLabel*>(QLatin1String(name))->text(); }
    void Execute(int tag)
    {
        QAction a;
        a.setData(tag);
        Frame.ActionExecute(a);
    }
    // After a failed upgrade the window closes the link: the user connects
    // again and opens the Programs screen.
    bool ConnectAgain(int type)
    {
        if (Rig.Comms.Connected())
            Rig.Comms.CloseLink();
        if (!Rig.ConnectAs(type))
            return false;
        Frame.LoggerComms = &Rig.Comms;
        Frame.Initialise();
        Execute(202);
        return true;
    }

    TDeviceRig Rig;
    TfrProgramDevice Frame{nullptr};
};

enum class THolds { Nothing, One, Two, LeftBySwitch };
const char* HoldsName(THolds h)
{
    switch (h) {
    case THolds::Nothing: return "holding nothing";
    case THolds::One: return "holding one generation";
    case THolds::Two: return "holding two generations";
    case THolds::LeftBySwitch: return "holding a switch's leftover";
    }
    return "";
}

QByteArray GenerationName(int type, int number)
{
    return QByteArray("BrellowGT_") + QByteArray::number(number).rightJustified(3, '0') + (type == 16 ? ".pyc" : ".bin");
}

QByteArray Running(const TSimModem& module, int type)
{
    return type == 16 ? module.EnabledScript : module.RunningProgram();
}

const QMap<QByteArray, QByteArray>& Held(const TSimModem& module, int type)
{
    return type == 16 ? module.Scripts : module.Files;
}

// The module as the row wants it, with the Programs screen on its status
// page. A switch's leftover: generation 10 ran, 9 was stored; Activate
// switched to 9 and the module refused to remove 10, so it runs 9 and keeps
// 10 beside it.
void Prepare(TGTScreen& s, int type, THolds holds)
{
    TSimModem& module = s.Rig.Modem;
    switch (holds) {
    case THolds::Nothing: LoadSimGTNothing(module, type); break;
    case THolds::One: (void)LoadSimGTGenerations(module, type, 10, 0); break;
    case THolds::Two:
    case THolds::LeftBySwitch: (void)LoadSimGTGenerations(module, type, 10, 9); break;
    }
    s.Frame.Initialise();
    s.Execute(202);
    if (holds != THolds::LeftBySwitch)
        return;
    const QByteArray removal = (type == 16 ? QByteArray("at#dscript=\"") : QByteArray("at#m2mdel=\"/mod/"))
        + GenerationName(type, 10).toLower() + "\"";
    module.ErrorToPrefixes = {removal};
    s.Frame.btnActivatePendingSW->click();
    module.ErrorToPrefixes.clear();
    s.Rig.Prompter.Clear();
    s.Execute(202);
}

// The catalogue of the Programs folder offers a generation (11 unless
// told) for the model.
QByteArray WriteCatalogue(TGTScreen& s, int type, int number = 11)
{
    const QString model = type == 16 ? QStringLiteral("BrellowGT") : QStringLiteral("BrellowGT_4G");
    const QString name = QString::fromLatin1(GenerationName(type, number));
    const QString programs = s.Rig.Base.path() + QStringLiteral("/Programs/");
    (void)WriteAll(programs + QStringLiteral("CurrentVersions.xml"),
                   QStringLiteral("<V><%1><Standard><Cellular sw=\"%3\" swFiles=\"%2\" fw=\"\" fwFiles=\"\"/>"
                                  "</Standard></%1></V>")
                       .arg(model, name, QString::number(number).rightJustified(3, QLatin1Char('0')))
                       .toUtf8());
    const QByteArray bytes(300, 'n');
    (void)WriteAll(programs + name, bytes);
    return bytes;
}

} // namespace

// Auto Upgrade, Manual Upgrade and Activate on a Brellow GT and a GT 4G
// module holding nothing, one generation, two, and a switch's leftover. An
// upgrade stores generation 11 beside the one the module runs (in place of
// the one stored there, a leftover too) and the status page offers it; a
// module holding nothing takes it as its first, runs none, and Activate
// makes it run. Activate alone offers only a generation stored beside the
// running one that no switch left behind.
TEST(GTModulePaths, EachPathOnEveryHolding)
{
    enum class TPath { Auto, Manual, Activate };
    QTemporaryDir dir;
    for (const int type : {16, 19}) {
        for (const TPath path : {TPath::Auto, TPath::Manual, TPath::Activate}) {
            for (const THolds holds : {THolds::Nothing, THolds::One, THolds::Two, THolds::LeftBySwitch}) {
                SCOPED_TRACE(std::to_string(type)
                             + (path == TPath::Auto ? " Auto Upgrade " : path == TPath::Manual ? " Manual Upgrade " : " Activate ")
                             + HoldsName(holds));
                TTempSettings settings;
                WriteRegInt(QStringLiteral("InstallerLoc"), 1);
                TGTScreen s(type);
                ASSERT_TRUE(s.Rig.ConnectAs(type));
                TSimModem& module = s.Rig.Modem;
                Prepare(s, type, holds);
                const QByteArray runningBefore = Running(module, type);
                const QByteArray runs = holds == THolds::Nothing ? QByteArray()
                    : holds == THolds::LeftBySwitch              ? GenerationName(type, 9)
                                                                 : GenerationName(type, 10);
                ASSERT_EQ(runningBefore, runs);
                const QByteArray eleven = GenerationName(type, 11);

                if (path == TPath::Activate) {
                    const bool offered = holds == THolds::Two;
                    EXPECT_EQ(s.Frame.btnActivatePendingSW->isEnabled(), offered);
                    if (!offered)
                        continue;
                    s.Frame.btnActivatePendingSW->click();
                    EXPECT_EQ(Running(module, type), GenerationName(type, 9));
                    EXPECT_FALSE(Held(module, type).contains(GenerationName(type, 10)));
                    EXPECT_TRUE(s.Rig.Prompter.Messages().isEmpty()) << qPrintable(s.Rig.Prompter.Messages().join('|'));
                    continue;
                }

                QByteArray sent(300, 'n');
                s.Rig.Prompter.Clear();
                if (path == TPath::Auto) {
                    sent = WriteCatalogue(s, type);
                    s.Execute(221);
                    ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsAutomatic);
                    s.Frame.cboAutoVariant->setCurrentIndex(s.Frame.cboAutoVariant->findText(QStringLiteral("Standard")));
                    s.Frame.cboAutoType->setCurrentIndex(s.Frame.cboAutoType->findText(QStringLiteral("Cellular")));
                    ASSERT_TRUE(s.Frame.btnAutoOK->isEnabled());
                    s.Rig.Prompter.QueueResult(TModalResult::Yes); // the software
                    s.Frame.btnAutoOK->click();
                } else {
                    const QString file = dir.filePath(QString::fromLatin1(eleven));
                    ASSERT_TRUE(WriteAll(file, sent));
                    s.Execute(223);
                    s.Frame.edtBank1->setText(file);
                    ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
                    s.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
                    s.Frame.btnManualOK->click();
                }

                const QStringList boxes = s.Rig.Prompter.Messages();
                ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join('|')); // the question or the confirmation
                EXPECT_EQ(Running(module, type), runs) << "the upgrade switches nothing";
                EXPECT_EQ(Held(module, type).value(eleven), sent);
                if (holds == THolds::Two)
                    EXPECT_FALSE(Held(module, type).contains(GenerationName(type, 9))) << "in place of the stored one";
                if (holds == THolds::LeftBySwitch)
                    EXPECT_FALSE(Held(module, type).contains(GenerationName(type, 10))) << "in place of the leftover";
                if (type == 19)
                    EXPECT_EQ(module.ProgramRuns.value(eleven, -1), 0) << "registered as stored";
                EXPECT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsStatus);
                EXPECT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.11"));
                ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
                s.Rig.Prompter.Clear();
                s.Frame.btnActivatePendingSW->click();
                EXPECT_EQ(Running(module, type), eleven);
                EXPECT_TRUE(s.Rig.Prompter.Messages().isEmpty()) << qPrintable(s.Rig.Prompter.Messages().join('|'));
                EXPECT_EQ(s.Text("lblActiveSWVersionBank1"), QStringLiteral("0.11"));
            }
        }
    }
}

// A switch left generation 10 behind (the module runs 9 and refused to
// remove 10). A Manual Upgrade that then stores nothing, the leftover's
// removal refused too, leaves the module holding both: the store refused,
// unanswered, or its line cut. Activate still does not offer 10 (it would
// switch back to it), after connecting again, and after the profile is
// opened again in a new session (the cut line: the profile's file still
// marks 10 as the switch's leftover).
TEST(GTModulePaths, AnUpgradeThatStoredNothingKeepsTheSwitchLeftoverRefused)
{
    enum class TWay { Refused, Silent, Cut, NewSession };
    const char* wayNames[] = {"store refused", "store unanswered", "line cut at the store", "profile opened again"};
    QTemporaryDir dir;
    for (const int type : {16, 19}) {
        for (const TWay way : {TWay::Refused, TWay::Silent, TWay::Cut, TWay::NewSession}) {
            SCOPED_TRACE(std::to_string(type) + " " + wayNames[int(way)]);
            TGTScreen s(type);
            ASSERT_TRUE(s.Rig.Profile.SaveProfile());
            ASSERT_TRUE(s.Rig.ConnectAs(type));
            TSimModem& module = s.Rig.Modem;
            Prepare(s, type, THolds::LeftBySwitch);
            ASSERT_FALSE(s.Frame.btnActivatePendingSW->isEnabled());
            const QByteArray left = GenerationName(type, 10);

            if (way == TWay::NewSession) {
                // The window goes; the profile is read from its file again.
                s.Rig.Comms.CloseLink();
                s.Rig.Profile.GTSwitchedTo.clear();
                s.Rig.Profile.GTSwitchedFrom.clear();
                ASSERT_TRUE(s.Rig.Profile.LoadProfile());
                ASSERT_TRUE(s.ConnectAgain(type));
            } else {
                const QString file = dir.filePath(QString::fromLatin1(GenerationName(type, 11)));
                ASSERT_TRUE(WriteAll(file, QByteArray(300, 'p')));
                s.Execute(223);
                s.Frame.edtBank1->setText(file);
                const QByteArray removal = (type == 16 ? QByteArray("at#dscript=\"") : QByteArray("at#m2mdel=\"/mod/"))
                    + left.toLower() + "\"";
                const QByteArray store = type == 16 ? QByteArray("at#wscript=") : QByteArray("at#m2mwrite=");
                module.ErrorToPrefixes = {removal};
                if (way == TWay::Refused)
                    module.ErrorToPrefixes << store;
                else if (way == TWay::Silent)
                    module.SilentTo = {store + "\"" + GenerationName(type, 11).toLower() + "\",300" + (type == 16 ? ",0" : ",1")};
                else
                    module.CutBefore = {store};
                s.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
                s.Frame.btnManualOK->click();
                ASSERT_FALSE(Held(module, type).contains(GenerationName(type, 11)));
                module.ErrorToPrefixes.clear();
                module.SilentTo.clear();
                module.CutBefore.clear();
                if (way == TWay::Cut) {
                    // The simulated line does not come back: the profile,
                    // read from its file as the next connection reads it,
                    // still names the leftover as what the switch left.
                    ASSERT_TRUE(Held(module, type).contains(left));
                    TLoggerProfile again;
                    again.SetBaseFolder(s.Rig.Profile.BaseFolder());
                    again.Name = s.Rig.Profile.Name;
                    ASSERT_TRUE(again.LoadProfile());
                    EXPECT_EQ(again.GTSwitchedFrom, QLatin1String(left));
                    EXPECT_EQ(again.GTSwitchedTo, QLatin1String(GenerationName(type, 9)));
                    continue;
                }
                ASSERT_TRUE(s.ConnectAgain(type));
            }
            ASSERT_EQ(Running(module, type), GenerationName(type, 9));
            ASSERT_TRUE(Held(module, type).contains(left));
            EXPECT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.10"));
            EXPECT_FALSE(s.Frame.btnActivatePendingSW->isEnabled());
            const std::size_t before = module.Commands.size();
            s.Frame.btnActivatePendingSW->click();
            EXPECT_EQ(module.Commands.size(), before) << "nothing sent";
            EXPECT_EQ(Running(module, type), GenerationName(type, 9));
        }
    }
}

// A row of commands on a module whose switch left generation 10 behind (it
// runs 9 and refused to remove 10): an upgrade storing 11, an upgrade
// storing 12, Activate, and Activate once more. The module refuses the
// leftover's removal once (the switch's alone) or again at the first
// upgrade, and may refuse Activate's removal of the generation it switches
// from too. While the module holds a generation a switch left behind, the
// status page never offers it and the module never runs it; the row ends
// with the module running 12. The profile file names the leftover for as
// long as the module holds it, and no longer once the module showed it gone
// (removed, or no longer listed: taken away by other means).
TEST(GTModulePaths, TheSwitchLeftoverStaysMarkedUntilTheModuleShowsItGone)
{
    struct TRow {
        const char* Name;
        bool FirstAuto;             // the first upgrade by Auto Upgrade, else Manual
        bool SecondAuto;
        bool UpgradeRemovalRefused; // the first upgrade's removal of 10 refused too
        bool ActivateRemovalRefused;
        bool GoneBefore = false; // 10 taken away before the first upgrade
    };
    const TRow rows[] = {
        {"refused once: the first upgrade removes the leftover", false, true, false, false},
        {"refused twice: by the switch and by the first upgrade", false, true, true, false},
        {"refused twice, Auto Upgrade first", true, false, true, false},
        {"refused twice, and Activate's removal of the one it leaves", false, false, true, true},
        {"refused once, and Activate's removal of the one it leaves", true, true, false, true},
        {"the leftover taken away by other means", false, true, false, false, true},
    };
    QTemporaryDir dir;
    for (const int type : {16, 19}) {
        for (const TRow& row : rows) {
            SCOPED_TRACE(std::to_string(type) + " " + row.Name);
            TTempSettings settings;
            WriteRegInt(QStringLiteral("InstallerLoc"), 1);
            TGTScreen s(type);
            ASSERT_TRUE(s.Rig.Profile.SaveProfile());
            ASSERT_TRUE(s.Rig.ConnectAs(type));
            TSimModem& module = s.Rig.Modem;
            Prepare(s, type, THolds::LeftBySwitch);
            const auto removalOf = [type](int number) {
                return (type == 16 ? QByteArray("at#dscript=\"") : QByteArray("at#m2mdel=\"/mod/"))
                    + GenerationName(type, number).toLower() + "\"";
            };
            // What a switch left behind, as far as the row has gone.
            QList<int> leftovers{10};
            const auto check = [&](const char* after) {
                SCOPED_TRACE(after);
                if (!s.Rig.Comms.Connected())
                    ASSERT_TRUE(s.ConnectAgain(type));
                else
                    s.Execute(202);
                TLoggerProfile stored;
                stored.SetBaseFolder(s.Rig.Profile.BaseFolder());
                stored.Name = s.Rig.Profile.Name;
                ASSERT_TRUE(stored.LoadProfile());
                for (const int left : leftovers) {
                    const bool held = Held(module, type).contains(GenerationName(type, left));
                    EXPECT_EQ(stored.GTSwitchedFrom.contains(QLatin1String(GenerationName(type, left))), held)
                        << left << " in " << qPrintable(stored.GTSwitchedFrom);
                    if (!held)
                        continue;
                    EXPECT_NE(Running(module, type), GenerationName(type, left));
                    const QString shown = QStringLiteral("0.%1").arg(left, 2, 10, QLatin1Char('0'));
                    if (s.Text("lblPendingSWVersionBank1") == shown)
                        EXPECT_FALSE(s.Frame.btnActivatePendingSW->isEnabled()) << "offers " << left;
                }
            };
            const auto upgrade = [&](int number, bool automatic) {
                s.Rig.Prompter.Clear();
                if (automatic) {
                    (void)WriteCatalogue(s, type, number);
                    s.Execute(221);
                    s.Frame.cboAutoVariant->setCurrentIndex(s.Frame.cboAutoVariant->findText(QStringLiteral("Standard")));
                    s.Frame.cboAutoType->setCurrentIndex(s.Frame.cboAutoType->findText(QStringLiteral("Cellular")));
                    ASSERT_TRUE(s.Frame.btnAutoOK->isEnabled());
                    s.Rig.Prompter.QueueResult(TModalResult::Yes); // the software
                    s.Frame.btnAutoOK->click();
                } else {
                    const QString file = dir.filePath(QString::fromLatin1(GenerationName(type, number)));
                    ASSERT_TRUE(WriteAll(file, QByteArray(300, 'p')));
                    s.Execute(223);
                    s.Frame.edtBank1->setText(file);
                    ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
                    s.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
                    s.Frame.btnManualOK->click();
                }
                ASSERT_TRUE(Held(module, type).contains(GenerationName(type, number)));
            };

            module.ErrorToPrefixes.clear();
            if (row.UpgradeRemovalRefused)
                module.ErrorToPrefixes = {removalOf(10)};
            if (row.GoneBefore) {
                (type == 16 ? module.Scripts : module.Files).remove(GenerationName(type, 10));
                module.ProgramRuns.remove(GenerationName(type, 10));
            }
            upgrade(11, row.FirstAuto);
            EXPECT_EQ(Held(module, type).contains(GenerationName(type, 10)), row.UpgradeRemovalRefused);
            check("the first upgrade");
            upgrade(12, row.SecondAuto);
            check("the second upgrade");

            // Activate offers 12 and switches to it.
            EXPECT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.12"));
            ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
            if (row.ActivateRemovalRefused) {
                module.ErrorToPrefixes << removalOf(9);
                leftovers << 9;
            }
            s.Frame.btnActivatePendingSW->click();
            EXPECT_EQ(Running(module, type), GenerationName(type, 12));
            check("Activate");

            // Activate once more: whatever it offers, the module still runs
            // a generation no switch left behind, and 12 is kept.
            s.Rig.Prompter.Clear();
            if (s.Frame.btnActivatePendingSW->isEnabled())
                s.Frame.btnActivatePendingSW->click();
            check("Activate once more");
            EXPECT_EQ(Running(module, type), GenerationName(type, 12));
            EXPECT_TRUE(Held(module, type).contains(GenerationName(type, 12)));
            module.ErrorToPrefixes.clear();
        }
    }
}

// The switch's mark is kept in the profile file key by key, under the
// profile's write lock, from the file as it stands: another window's change
// written between the opening of the profile and the switch stays, and that
// window saving its older copy of the profile afterwards keeps the mark.
TEST(GTModulePaths, TheSwitchMarkKeepsAnotherWindowsChanges)
{
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TGTScreen s(type);
        s.Rig.Profile.Description = QStringLiteral("as opened");
        ASSERT_TRUE(s.Rig.Profile.SaveProfile());
        ASSERT_TRUE(s.Rig.ConnectAs(type));
        const auto open = [&] {
            auto p = std::make_unique<TLoggerProfile>();
            p->SetBaseFolder(s.Rig.Profile.BaseFolder());
            p->Name = s.Rig.Profile.Name;
            EXPECT_TRUE(p->LoadProfile()) << qPrintable(p->LastError());
            return p;
        };
        const std::unique_ptr<TLoggerProfile> other = open();
        other->Description = QStringLiteral("changed by the other window");
        ASSERT_TRUE(other->SaveProfile());

        // Activate switches to 9; the module refuses to remove 10.
        Prepare(s, type, THolds::LeftBySwitch);
        std::unique_ptr<TLoggerProfile> read = open();
        EXPECT_EQ(read->Description, QStringLiteral("changed by the other window"));
        EXPECT_EQ(read->GTSwitchedFrom, QLatin1String(GenerationName(type, 10)));
        EXPECT_EQ(read->GTSwitchedTo, QLatin1String(GenerationName(type, 9)));
        EXPECT_EQ(s.Rig.Profile.Description, QStringLiteral("as opened")) << "this window's copy is not reread";

        other->Description = QStringLiteral("changed again");
        ASSERT_TRUE(other->SaveProfile());
        read = open();
        EXPECT_EQ(read->Description, QStringLiteral("changed again"));
        EXPECT_EQ(read->GTSwitchedFrom, QLatin1String(GenerationName(type, 10)));
        EXPECT_EQ(read->GTSwitchedTo, QLatin1String(GenerationName(type, 9)));
    }
}

// The Auto Upgrade of a Brellow GT and a GT 4G from a Programs folder that
// holds files of its own beside the package (notes, an old folder, a file
// of another generation): the catalogue's generation alone is sent. From a
// package whose catalogue names a file it does not hold, nothing is sent,
// and the message names that file.
TEST(GTModulePaths, AutoUpgradeFromAProgramsFolderWithForeignFilesOrAMissingFile)
{
    for (const int type : {16, 19}) {
        for (const bool missing : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (missing ? " package missing its file" : " foreign files"));
            TTempSettings settings;
            WriteRegInt(QStringLiteral("InstallerLoc"), 1);
            TGTScreen s(type);
            ASSERT_TRUE(s.Rig.ConnectAs(type));
            TSimModem& module = s.Rig.Modem;
            Prepare(s, type, THolds::One);
            const QByteArray sent = WriteCatalogue(s, type);
            const QString programs = s.Rig.Base.path() + QStringLiteral("/Programs/");
            const QString eleven = QString::fromLatin1(GenerationName(type, 11));
            ASSERT_TRUE(WriteAll(programs + QStringLiteral("notes.txt"), "mine"));
            ASSERT_TRUE(WriteAll(programs + QStringLiteral("Old/") + eleven, "old"));
            ASSERT_TRUE(WriteAll(programs + QString::fromLatin1(GenerationName(type, 12)), "twelve"));
            if (missing)
                ASSERT_TRUE(QFile::remove(programs + eleven));
            const auto before = Held(module, type);
            s.Execute(221);
            s.Frame.cboAutoVariant->setCurrentIndex(s.Frame.cboAutoVariant->findText(QStringLiteral("Standard")));
            s.Frame.cboAutoType->setCurrentIndex(s.Frame.cboAutoType->findText(QStringLiteral("Cellular")));
            s.Rig.Prompter.Clear();
            s.Rig.Prompter.QueueResult(TModalResult::Yes); // the software
            s.Frame.btnAutoOK->click();
            const QStringList boxes = s.Rig.Prompter.Messages();
            if (missing) {
                EXPECT_EQ(Held(module, type), before) << "nothing sent";
                ASSERT_FALSE(boxes.isEmpty());
                EXPECT_TRUE(boxes.back().contains(eleven)) << qPrintable(boxes.join('|'));
            } else {
                ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join('|'));
                EXPECT_EQ(Held(module, type).value(GenerationName(type, 11)), sent);
                EXPECT_FALSE(Held(module, type).contains(GenerationName(type, 12)));
                EXPECT_EQ(Held(module, type).size(), before.size() + 1);
            }
            EXPECT_EQ(Running(module, type), GenerationName(type, 10));
            EXPECT_FALSE(s.Frame.UpgradeInProgress);
        }
    }
}

// Two windows on one profile: the second opened it before the first's
// Activate left generation 10 behind (its copy of the profile holds no
// mark). Its Programs screen reads the mark the profile file holds, and does
// not offer 10 either; once an upgrade in the first window has removed 10,
// the second offers the generation stored in its place.
TEST(GTModulePaths, ASecondWindowOnTheProfileKeepsTheSwitchLeftoverRefused)
{
    QTemporaryDir dir;
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TGTScreen s(type);
        ASSERT_TRUE(s.Rig.Profile.SaveProfile());
        TLoggerProfile second;
        second.SetBaseFolder(s.Rig.Profile.BaseFolder());
        second.Name = s.Rig.Profile.Name;
        ASSERT_TRUE(second.LoadProfile()) << qPrintable(second.LastError());
        ASSERT_TRUE(s.Rig.ConnectAs(type));
        Prepare(s, type, THolds::LeftBySwitch);
        ASSERT_FALSE(s.Frame.btnActivatePendingSW->isEnabled());

        TfrProgramDevice other(nullptr);
        other.LoggerComms = &s.Rig.Comms;
        other.LoggerProfile = &second;
        other.WindowPrompter = &s.Rig.Prompter;
        other.WindowClock = &s.Rig.Clock;
        other.Initialise();
        QAction status;
        status.setData(202);
        other.ActionExecute(status);
        EXPECT_EQ(other.findChild<QLabel*>(QStringLiteral("lblPendingSWVersionBank1"))->text(), QStringLiteral("0.10"));
        EXPECT_FALSE(other.btnActivatePendingSW->isEnabled());

        // The first window stores 11 in place of 10.
        const QString file = dir.filePath(QString::fromLatin1(GenerationName(type, 11)));
        ASSERT_TRUE(WriteAll(file, QByteArray(300, 'p')));
        s.Execute(223);
        s.Frame.edtBank1->setText(file);
        s.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
        s.Frame.btnManualOK->click();
        ASSERT_FALSE(Held(s.Rig.Modem, type).contains(GenerationName(type, 10)));
        if (!s.Rig.Comms.Connected())
            ASSERT_TRUE(s.Rig.ConnectAs(type));
        other.ActionExecute(status);
        EXPECT_EQ(other.findChild<QLabel*>(QStringLiteral("lblPendingSWVersionBank1"))->text(), QStringLiteral("0.11"));
        EXPECT_TRUE(other.btnActivatePendingSW->isEnabled());
    }
}

// The Manual page of a Tamrix K9 FX: OK stays off until every bank has its
// file, and the page says which files it waits for; the same for a ticked
// firmware or OpenAT part without its file.
TEST(GTModulePaths, ManualOKOffSaysWhichFileIsMissing)
{
    TGTScreen s(13, TSimTransport::TcpClient);
    ASSERT_TRUE(s.Rig.ConnectAs(13));
    s.Frame.Initialise();
    s.Execute(223);
    ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsManual);
    auto* why = s.Frame.findChild<QLabel*>(QStringLiteral("lblManualMissing"));
    ASSERT_NE(why, nullptr);
    const auto shown = [&] { return why->isHidden() ? QString() : why->text(); };
    struct TRow {
        const char* Bank1;
        const char* Bank2;
        const char* Bank3;
        bool Firmware;
        const char* FirmwareFile;
        const char* Want;
    };
    const TRow rows[] = {
        {"a.bin", "", "", false, "",
         "Choose the files for Bank 2 and Bank 3: a software upgrade sends every bank of this model."},
        {"", "", "", false, "",
         "Choose the files for Bank 1, Bank 2 and Bank 3: a software upgrade sends every bank of this model."},
        {"a.bin", "b.bin", "", false, "", "Choose the file for Bank 3: a software upgrade sends every bank of this model."},
        {"a.bin", "b.bin", "c.bin", false, "", ""},
        {"a.bin", "b.bin", "c.bin", true, "", "Choose the firmware file, or clear Upgrade Firmware."},
        {"a.bin", "b.bin", "c.bin", true, "f.fls", ""},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(std::string(r.Bank1) + "|" + r.Bank2 + "|" + r.Bank3 + "|" + (r.Firmware ? "firmware " : "") + r.FirmwareFile);
        if (s.Frame.cbxIncludeFirmware->isChecked() != r.Firmware)
            s.Frame.cbxIncludeFirmware->click();
        s.Frame.edtFirmware->setText(QLatin1String(r.FirmwareFile));
        s.Frame.edtBank1->setText(QLatin1String(r.Bank1));
        s.Frame.edtBank2->setText(QLatin1String(r.Bank2));
        s.Frame.edtBank3->setText(QLatin1String(r.Bank3));
        EXPECT_EQ(shown(), QLatin1String(r.Want));
        EXPECT_EQ(s.Frame.btnManualOK->isEnabled(), QLatin1String(r.Want).isEmpty());
    }
    // Nothing ticked at all.
    s.Frame.cbxIncludeFirmware->click();
    s.Frame.cbxIncludeSoftware->click();
    EXPECT_EQ(shown(), QStringLiteral("Tick what to load: Upgrade Software, Upgrade Firmware or Upgrade OpenAT."));
    EXPECT_FALSE(s.Frame.btnManualOK->isEnabled());
}

// The Manual page of a Brellow GT and a GT 4G shows only Upgrade Software
// and the file of its one program: what it says while OK is off names
// nothing else (no firmware or OpenAT box, no "every bank").
TEST(GTModulePaths, TheManualPageOfAGTSaysOnlyWhatItShows)
{
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TGTScreen s(type);
        ASSERT_TRUE(s.Rig.ConnectAs(type));
        s.Frame.Initialise();
        s.Execute(223);
        ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsManual);
        ASSERT_TRUE(s.Frame.cbxIncludeFirmware->isHidden());
        ASSERT_TRUE(s.Frame.cbxIncludeOpenAT->isHidden());
        auto* why = s.Frame.findChild<QLabel*>(QStringLiteral("lblManualMissing"));
        ASSERT_NE(why, nullptr);
        EXPECT_FALSE(s.Frame.btnManualOK->isEnabled());
        EXPECT_FALSE(why->isHidden());
        EXPECT_EQ(why->text(), QStringLiteral("Choose the file for Bank 1."));
        s.Frame.cbxIncludeSoftware->click();
        ASSERT_FALSE(s.Frame.cbxIncludeSoftware->isChecked());
        EXPECT_FALSE(s.Frame.btnManualOK->isEnabled());
        EXPECT_EQ(why->text(), QStringLiteral("Tick Upgrade Software to load a program."));
        EXPECT_FALSE(why->text().contains(QStringLiteral("Firmware")));
        EXPECT_FALSE(why->text().contains(QStringLiteral("OpenAT")));
    }
}

// The Manual page of a Tamrix K8 says why its OK is off: no firmware file
// chosen yet.
TEST(GTModulePaths, TheManualPageOfAK8SaysWhyOKIsOff)
{
    TGTScreen s(17, TSimTransport::TcpClient);
    ASSERT_TRUE(s.Rig.ConnectAs(17));
    s.Frame.Initialise();
    s.Execute(223);
    ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), s.Frame.tbsK8Manual);
    auto* why = s.Frame.findChild<QLabel*>(QStringLiteral("lblK8ManualMissing"));
    ASSERT_NE(why, nullptr);
    EXPECT_FALSE(s.Frame.btnK8ManualOK->isEnabled());
    EXPECT_FALSE(why->isHidden());
    EXPECT_EQ(why->text(), QStringLiteral("Choose the firmware file to send."));
    s.Frame.edtK8Firmware->setText(s.Rig.Base.path() + QStringLiteral("/k8.bin"));
    EXPECT_TRUE(s.Frame.btnK8ManualOK->isEnabled());
    EXPECT_TRUE(why->isHidden());
}

// A Manual Upgrade the device did not take leaves the page as it was, its
// OK judged again on the files as they stand when it ends: a file cleared
// while the upgrade ran (the window stays live) leaves OK off, and the page
// says which file it waits for. A Brellow GT, a GT 4G (its module refuses
// the store) and a Tamrix K8 (silent).
TEST(GTModulePaths, AfterAManualUpgradeOKFollowsTheFilesAsTheyStand)
{
    struct TRow {
        int Type;
        const char* Want;
    };
    const TRow rows[] = {
        {16, "Choose the file for Bank 1."},
        {19, "Choose the file for Bank 1."},
        {17, "Choose the firmware file to send."},
    };
    QTemporaryDir dir;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Type);
        const bool k8 = row.Type == 17;
        TGTScreen s(row.Type, k8 ? TSimTransport::TcpClient : TSimTransport::Serial);
        ASSERT_TRUE(s.Rig.ConnectAs(row.Type));
        if (!k8)
            (void)LoadSimGTGenerations(s.Rig.Modem, row.Type, 10, 0);
        s.Frame.Initialise();
        s.Execute(223);
        QLineEdit* edit = k8 ? s.Frame.edtK8Firmware : s.Frame.edtBank1;
        QPushButton* ok = k8 ? s.Frame.btnK8ManualOK : s.Frame.btnManualOK;
        QWidget* page = k8 ? s.Frame.tbsK8Manual : s.Frame.tbsManual;
        ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), page);
        const QString file = dir.filePath(k8 ? QStringLiteral("k8.bin") : QString::fromLatin1(GenerationName(row.Type, 11)));
        ASSERT_TRUE(WriteAll(file, QByteArray(k8 ? 4000 : 300, 'F')));
        edit->setText(file);
        ASSERT_TRUE(ok->isEnabled());
        if (k8)
            s.Rig.Sim.Logger.Faults.Silent = true;
        else
            s.Rig.Modem.RefuseStores = true;
        // The user clears the file while the upgrade runs.
        QTimer::singleShot(0, edit, [edit] { edit->clear(); });
        s.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
        ok->click();
        ASSERT_TRUE(edit->text().isEmpty()) << "the upgrade ran";
        ASSERT_EQ(s.Frame.pgcProgram->currentWidget(), page);
        EXPECT_FALSE(s.Frame.UpgradeInProgress);
        EXPECT_FALSE(ok->isEnabled());
        auto* why = s.Frame.findChild<QLabel*>(QLatin1String(k8 ? "lblK8ManualMissing" : "lblManualMissing"));
        ASSERT_NE(why, nullptr);
        EXPECT_FALSE(why->isHidden());
        EXPECT_EQ(why->text(), QLatin1String(row.Want));
    }
}

// Activate whose switch the module refused, or whose switch or removal went
// unanswered, settles the switch's mark by what the module shows: a refused
// switch puts the mark back as it was (the older leftover still marked, the
// module running what it ran); a switch the module did not take leaves no
// leftover; a removal it took unanswered leaves none, and an older leftover
// it still holds stays marked beside the new generation.
TEST(GTModulePaths, ARefusedOrUnansweredSwitchSettlesTheMarkByWhatTheModuleShows)
{
    enum class TCase { SwitchRefused, SwitchUnanswered, RemovalUnanswered, RemovalUnansweredBesideALeftover };
    QTemporaryDir dir;
    for (const int type : {16, 19}) {
        for (const TCase c : {TCase::SwitchRefused, TCase::SwitchUnanswered, TCase::RemovalUnanswered,
                              TCase::RemovalUnansweredBesideALeftover}) {
            static const char* const names[] = {"the switch refused", "the switch unanswered and not taken",
                                                "the removal unanswered", "the removal unanswered beside a leftover"};
            SCOPED_TRACE(std::to_string(type) + " " + names[int(c)]);
            TTempSettings settings;
            WriteRegInt(QStringLiteral("InstallerLoc"), 1);
            TGTScreen s(type);
            ASSERT_TRUE(s.Rig.Profile.SaveProfile());
            ASSERT_TRUE(s.Rig.ConnectAs(type));
            TSimModem& module = s.Rig.Modem;
            const auto removalOf = [type](int number) {
                return (type == 16 ? QByteArray("at#dscript=\"") : QByteArray("at#m2mdel=\"/mod/"))
                    + GenerationName(type, number).toLower() + "\"";
            };
            const auto switchTo = [type](int number) {
                return (type == 16 ? QByteArray("at#escript=\"") : QByteArray("at#m2mrun=2,\""))
                    + GenerationName(type, number).toLower() + "\"";
            };
            const auto mark = [&] {
                TLoggerProfile stored;
                stored.SetBaseFolder(s.Rig.Profile.BaseFolder());
                stored.Name = s.Rig.Profile.Name;
                EXPECT_TRUE(stored.LoadProfile());
                return stored.GTSwitchedFrom + QStringLiteral(" -> ") + stored.GTSwitchedTo;
            };
            const auto name = [type](int k) { return QString::fromLatin1(GenerationName(type, k)); };
            // Activate, with the module's faults given for it; then what the
            // module shows, through a new connection where it was lost.
            const auto activateAndLook = [&] {
                s.Frame.btnActivatePendingSW->click();
                module.ErrorToPrefixes.clear();
                module.SilentTo.clear();
                module.LoseAnswerTo.clear();
                s.Rig.Prompter.Clear();
                if (!s.Rig.Comms.Connected())
                    return s.ConnectAgain(type);
                s.Execute(202);
                return true;
            };
            if (c == TCase::SwitchRefused || c == TCase::RemovalUnansweredBesideALeftover) {
                Prepare(s, type, THolds::LeftBySwitch); // runs 9, holds 10, mark 10
                ASSERT_EQ(mark(), name(10) + " -> " + name(9));
                const QString file = dir.filePath(name(11));
                ASSERT_TRUE(WriteAll(file, QByteArray(300, 'p')));
                module.ErrorToPrefixes = {removalOf(10)};
                s.Execute(223);
                s.Frame.edtBank1->setText(file);
                ASSERT_TRUE(s.Frame.btnManualOK->isEnabled());
                s.Rig.Prompter.QueueResult(TModalResult::Ok);
                s.Frame.btnManualOK->click();
                module.ErrorToPrefixes.clear();
                s.Rig.Prompter.Clear();
                ASSERT_TRUE(Held(module, type).contains(GenerationName(type, 10)));
                ASSERT_TRUE(Held(module, type).contains(GenerationName(type, 11)));
                s.Execute(202);
                EXPECT_EQ(mark(), name(10) + " -> " + name(9));
                ASSERT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.11"));
                ASSERT_TRUE(s.Frame.btnActivatePendingSW->isEnabled());
                if (c == TCase::SwitchRefused)
                    module.ErrorToPrefixes = {switchTo(11)};
                else
                    module.LoseAnswerTo = {removalOf(9)};
                ASSERT_TRUE(activateAndLook());
                if (c == TCase::SwitchRefused) {
                    EXPECT_EQ(Running(module, type), GenerationName(type, 9));
                    EXPECT_EQ(mark(), name(10) + " -> " + name(9));
                } else {
                    EXPECT_EQ(Running(module, type), GenerationName(type, 11));
                    EXPECT_FALSE(Held(module, type).contains(GenerationName(type, 9)));
                    EXPECT_EQ(mark(), name(10) + " -> " + name(11));
                }
                if (s.Text("lblPendingSWVersionBank1") == QStringLiteral("0.10"))
                    EXPECT_FALSE(s.Frame.btnActivatePendingSW->isEnabled());
                continue;
            }
            Prepare(s, type, THolds::Two); // runs 10, holds 9
            ASSERT_EQ(mark(), QStringLiteral(" -> "));
            if (c == TCase::SwitchUnanswered)
                module.SilentTo = {switchTo(9)};
            else
                module.LoseAnswerTo = {removalOf(10)};
            ASSERT_TRUE(activateAndLook());
            if (c == TCase::SwitchUnanswered) {
                EXPECT_EQ(Running(module, type), GenerationName(type, 10));
                EXPECT_EQ(mark(), QStringLiteral(" -> "));
                EXPECT_EQ(s.Text("lblPendingSWVersionBank1"), QStringLiteral("0.09"));
                EXPECT_TRUE(s.Frame.btnActivatePendingSW->isEnabled()) << "the stored one is no leftover";
            } else {
                EXPECT_EQ(Running(module, type), GenerationName(type, 9));
                EXPECT_FALSE(Held(module, type).contains(GenerationName(type, 10)));
                EXPECT_EQ(mark(), QStringLiteral(" -> "));
            }
        }
    }
}

} // namespace gt_module_paths_test
