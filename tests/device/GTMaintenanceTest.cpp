// Brellow GT script and program generations on the module emulator: the
// inventory, an upgrade and the switch, as the commands the module saw.
#include "DeviceRig.h"

#include "Registry.h"
#include "TSimGTModule.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace gt_maintenance_test {

namespace {

// The module commands since a point, as typed.
std::vector<QByteArray> CommandsFrom(const TSimModem& modem, std::size_t first)
{
    return {modem.Commands.begin() + qsizetype(first), modem.Commands.end()};
}

constexpr const char* kScriptList = "#LSCRIPT: \"config\",400\r\n"
                                    "#LSCRIPT: \"BrellowGT_005.pyc\",12000\r\n"
                                    "#LSCRIPT: \"BrellowGT_old.pyc\",77\r\n"
                                    "#LSCRIPT: \"BrellowGT_006.pyc\",40000";
constexpr const char* kProgramSettings = "[app]\r\nname=BrellowGT_010.bin\r\nrun=2\r\nname=BrellowGT_009.bin, run=0";
constexpr const char* kProgramList = "#M2MLIST: \"/mod/appcfg.ini\",120\r\n"
                                     "#M2MLIST: \"/mod/BrellowGT_009.bin\",70000\r\n"
                                     "#M2MLIST: \"/mod/BrellowGT_010.bin\",65000";

TEST(GTInventory, ScriptsAndProgramsFromTheModuleAnswers)
{
    struct TCase {
        const char* Name;
        int Type;
        QMap<QByteArray, QByteArray> Answers;
        TResultCode Result;
        qint32 StoredSize;
        qint16 StoredNumber;
        qint32 ActiveSize;
        qint16 ActiveNumber;
    };
    const TCase cases[] = {
        // A size of 32,768 or more stays positive; a name off the pattern is skipped.
        {"scripts: active 5, stored 6", 16,
         {{"at#escript?", "#ESCRIPT: \"BrellowGT_005.pyc\""}, {"at#lscript", kScriptList}}, TResultCode::Done, 40000, 6,
         12000, 5},
        {"scripts: ERROR to the list keeps the zeros", 16,
         {{"at#escript?", "#ESCRIPT: \"BrellowGT_005.pyc\""}, {"at#lscript", "ERROR"}}, TResultCode::NoReply, 0, 0, 0,
         0},
        {"programs: running 10, stored 9", 19,
         {{"at#m2mread=\"/mod/appcfg.ini\"", kProgramSettings}, {"at#m2mlist", kProgramList}}, TResultCode::Done, 70000,
         9, 65000, 10},
        {"programs: run= before any name= marks nothing", 19,
         {{"at#m2mread=\"/mod/appcfg.ini\"", "run=2\r\nrun=0"}, {"at#m2mlist", kProgramList}}, TResultCode::Done, 0, 0,
         0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        for (auto it = c.Answers.begin(); it != c.Answers.end(); ++it)
            rig.Modem.Answers.insert(it.key(), it.value());
        qint32 storedSize = 0;
        qint16 storedNumber = 0;
        qint32 activeSize = 0;
        qint16 activeNumber = 0;
        const TResultCode r = c.Type == 16
            ? rig.Comms.ReadGTScripts(storedSize, storedNumber, activeSize, activeNumber)
            : rig.Comms.ReadGTPrograms(storedSize, storedNumber, activeSize, activeNumber);
        EXPECT_EQ(r, c.Result);
        EXPECT_EQ(storedSize, c.StoredSize);
        EXPECT_EQ(storedNumber, c.StoredNumber);
        EXPECT_EQ(activeSize, c.ActiveSize);
        EXPECT_EQ(activeNumber, c.ActiveNumber);
    }
}

// A module that does not name the generation it runs (silent to the
// question, an answer cut, an OK with nothing, a stray result line) must not
// have that generation taken for the stored one and removed to make room:
// a script is stored beside it, and nothing is removed; a GT 4G module that
// leaves the read of its settings unanswered has told nothing of what it
// runs, and nothing of it is changed.
TEST(GTUpgrade, NeverRemovesTheGenerationTheModuleRuns)
{
    QTemporaryDir dir;
    struct TCase {
        const char* Name;
        int Type;
        QMap<QByteArray, QByteArray> Answers;
        QSet<QByteArray> Silent;
        const char* File;
        bool Sent = true; // the new generation went to the module
    };
    // The running generation listed last, where a listing's later lines win.
    const QByteArray scripts = "#LSCRIPT: \"BrellowGT_006.pyc\",40000\r\n#LSCRIPT: \"BrellowGT_005.pyc\",12000";
    const TCase cases[] = {
        {"silent to the question of the running script", 16, {{"at#lscript", scripts}}, {"at#escript?"},
         "BrellowGT_007.pyc"},
        {"OK with no name", 16, {{"at#escript?", ""}, {"at#lscript", scripts}}, {}, "BrellowGT_007.pyc"},
        {"a stray result line for the name", 16, {{"at#escript?", "+CREG: 1"}, {"at#lscript", scripts}}, {},
         "BrellowGT_007.pyc"},
        {"programs: silent to the settings", 19, {{"at#m2mlist", kProgramList}}, {"at#m2mread=\"/mod/appcfg.ini\""},
         "BrellowGT_011.bin", false},
    };
    const QByteArray data(300, 'p');
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(QString::fromLatin1(c.File));
        ASSERT_TRUE(WriteAll(path, data));
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        for (auto it = c.Answers.begin(); it != c.Answers.end(); ++it)
            rig.Modem.Answers.insert(it.key(), it.value());
        rig.Modem.SilentTo = c.Silent;
        const std::size_t before = rig.Modem.Commands.size();

        (void)rig.Comms.UpgradeDevice(QString(), path, QString(), true);
        for (const QByteArray& command : CommandsFrom(rig.Modem, before)) {
            EXPECT_FALSE(command.startsWith("at#dscript") || command.startsWith("at#m2mdel")) << command.constData();
        }
        EXPECT_EQ(std::any_of(rig.Modem.Commands.begin() + qsizetype(before), rig.Modem.Commands.end(),
                              [&](const QByteArray& command) { return command.contains(c.File); }),
                  c.Sent)
            << "the module saw: "
            << QByteArrayList(rig.Modem.Commands.begin() + qsizetype(before), rig.Modem.Commands.end()).join('|').constData();
    }
}

TEST(GTUpgrade, StoresTheNewGenerationAfterRemovingTheOldStoredOne)
{
    QTemporaryDir dir;
    struct TCase {
        const char* Name;
        int Type;
        QString File;
        QMap<QByteArray, QByteArray> Answers;
        std::vector<QByteArray> Commands; // after the inventory
        TResultCode Result;
        bool Stored;
    };
    const QByteArray data(300, 'p');
    const TCase cases[] = {
        {"script 7 replaces stored 6", 16, QStringLiteral("BrellowGT_007.pyc"),
         {{"at#escript?", "#ESCRIPT: \"BrellowGT_005.pyc\""}, {"at#lscript", kScriptList}},
         {"at#dscript=\"BrellowGT_006.pyc\"", "at#wscript=\"BrellowGT_007.pyc\",300,0"}, TResultCode::Done, true},
        {"only the active script: nothing removed", 16, QStringLiteral("BrellowGT_1234.pyc"),
         {{"at#escript?", "#ESCRIPT: \"BrellowGT_005.pyc\""},
          {"at#lscript", "#LSCRIPT: \"BrellowGT_005.pyc\",12000"}},
         {"at#wscript=\"BrellowGT_1234.pyc\",300,0"}, TResultCode::Done, true},
        {"stored number 12 is named 012", 16, QStringLiteral("BrellowGT_013.pyc"),
         {{"at#escript?", "#ESCRIPT: \"BrellowGT_005.pyc\""}, {"at#lscript", "#LSCRIPT: \"BrellowGT_012.pyc\",5"}},
         {"at#dscript=\"BrellowGT_012.pyc\"", "at#wscript=\"BrellowGT_013.pyc\",300,0"}, TResultCode::Done, true},
        {"program 11 replaces stored 9, registered with run 0", 19, QStringLiteral("BrellowGT_011.bin"),
         {{"at#m2mread=\"/mod/appcfg.ini\"", kProgramSettings}, {"at#m2mlist", kProgramList}},
         {"at#m2mdel=\"/mod/BrellowGT_009.bin\"", "at#m2mwrite=\"BrellowGT_011.bin\",300,1",
          "at#m2mrun=0,\"BrellowGT_011.bin\""},
         TResultCode::Done, true},
        {"refused registration", 19, QStringLiteral("BrellowGT_011.bin"),
         {{"at#m2mread=\"/mod/appcfg.ini\"", kProgramSettings}, {"at#m2mlist", kProgramList},
          {"at#m2mrun=0,\"brellowgt_011.bin\"", "ERROR"}},
         {"at#m2mdel=\"/mod/BrellowGT_009.bin\"", "at#m2mwrite=\"BrellowGT_011.bin\",300,1",
          "at#m2mrun=0,\"BrellowGT_011.bin\""},
         TResultCode::NoReply, true},
        {"a name off the pattern never reaches the module", 16, QStringLiteral("Brellow\"GT_007.pyc"), {}, {},
         TResultCode::BadArgument, false},
        {"a script file for a program model", 19, QStringLiteral("BrellowGT_007.pyc"), {}, {},
         TResultCode::BadArgument, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(c.File);
        ASSERT_TRUE(WriteAll(path, data));
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        for (auto it = c.Answers.begin(); it != c.Answers.end(); ++it)
            rig.Modem.Answers.insert(it.key(), it.value());
        const std::size_t before = rig.Modem.Commands.size();

        EXPECT_EQ(rig.Comms.UpgradeDevice(QString(), path, QString(), true), c.Result);
        std::vector<QByteArray> commands = CommandsFrom(rig.Modem, before);
        // The inventory's own two commands come first.
        if (!commands.empty())
            commands.erase(commands.begin(), commands.begin() + std::min<std::ptrdiff_t>(2, commands.size()));
        EXPECT_EQ(commands, c.Commands);
        const QMap<QByteArray, QByteArray>& held = c.Type == 16 ? rig.Modem.Scripts : rig.Modem.Files;
        EXPECT_EQ(held.value(c.File.toLatin1()) == data, c.Stored);
        EXPECT_EQ(rig.Texts.contains(QStringLiteral("Software sent successfully")), c.Result == TResultCode::Done);
        EXPECT_EQ(rig.Notifies, 0);
    }
}

// The module answers "ERROR" to one command of a GT 4G upgrade, each in
// turn: the inventory and the removal of the old stored program may fail
// (the upgrade goes on, as the module then holds nothing to remove or keeps
// it), but a store or a registration it refused fails the upgrade, and
// success is said only when the module took both.
TEST(GTUpgrade, AModuleThatAnswersErrorFailsTheUpgradeOnlyWhereItMatters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BrellowGT_011.bin"));
    const QByteArray data(300, 'p');
    ASSERT_TRUE(WriteAll(path, data));
    struct TCase {
        const char* Name;
        int Refused; // the n-th command of the upgrade
        TResultCode Result;
        bool Stored;
    };
    const TCase cases[] = {
        {"settings read refused", 1, TResultCode::Done, true},
        {"file list refused", 2, TResultCode::Done, true},
        {"removal of the stored program refused", 3, TResultCode::Done, true},
        {"store refused", 4, TResultCode::NoReply, false},
        {"registration refused", 5, TResultCode::NoReply, true},
        {"nothing refused", 6, TResultCode::Done, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(19, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(19));
        rig.Modem.Answers.insert("at#m2mread=\"/mod/appcfg.ini\"", kProgramSettings);
        rig.Modem.Answers.insert("at#m2mlist", kProgramList);
        rig.Modem.ErrorCountFrom = int(rig.Modem.Commands.size());
        rig.Modem.ErrorToCommand = c.Refused;

        EXPECT_EQ(rig.Comms.UpgradeDevice(QString(), path, QString(), true), c.Result);
        EXPECT_EQ(rig.Modem.Errors, c.Refused <= 5 ? 1 : 0);
        EXPECT_EQ(rig.Modem.Files.value("BrellowGT_011.bin") == data, c.Stored);
        EXPECT_EQ(rig.Texts.contains(QStringLiteral("Software sent successfully")), c.Result == TResultCode::Done);
    }
}

// A GT 4G module that runs BrellowGT_010.bin and keeps BrellowGT_009.bin
// stored beside it. Storing a new generation replaces the stored one and
// leaves the running one running; a file named as the running program is
// refused before anything changes, naming it, so the module still runs its
// program and keeps the one stored beside it; a module that does not answer
// the read of its settings is changed in nothing.
TEST(GTUpgrade, TheProgramTheModuleRunsIsNeverStoredOver)
{
    QTemporaryDir dir;
    const QByteArray running(900, 'r');
    const QByteArray stored(700, 's');
    const QByteArray sent(300, 'p');
    struct TCase {
        const char* Name;
        const char* File;
        bool SilentToSettings;
        TResultCode Result;
        QMap<QByteArray, int> Runs; // what the module holds afterwards, with each run setting
    };
    const TCase cases[] = {
        {"a new generation", "BrellowGT_011.bin", false, TResultCode::Done,
         {{"BrellowGT_010.bin", 2}, {"BrellowGT_011.bin", 0}}},
        {"the running program again", "BrellowGT_010.bin", false, TResultCode::BadArgument,
         {{"BrellowGT_009.bin", 0}, {"BrellowGT_010.bin", 2}}},
        {"the stored program again", "BrellowGT_009.bin", false, TResultCode::Done,
         {{"BrellowGT_009.bin", 0}, {"BrellowGT_010.bin", 2}}},
        {"settings unanswered", "BrellowGT_011.bin", true, TResultCode::NoReply,
         {{"BrellowGT_009.bin", 0}, {"BrellowGT_010.bin", 2}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(QLatin1String(c.File));
        ASSERT_TRUE(WriteAll(path, sent));
        TDeviceRig rig(19, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(19));
        TSimModem& module = rig.Modem;
        module.KeepsPrograms = true;
        module.Files.insert("BrellowGT_010.bin", running);
        module.Files.insert("BrellowGT_009.bin", stored);
        module.ProgramRuns = {{"BrellowGT_010.bin", 2}, {"BrellowGT_009.bin", 0}};
        if (c.SilentToSettings)
            module.SilentTo.insert("at#m2mread=\"/mod/appcfg.ini\"");
        rig.Prompter.Clear();

        EXPECT_EQ(rig.Comms.UpgradeDevice(QString(), path, QString(), true), c.Result);
        EXPECT_EQ(module.RunningProgram(), QByteArray("BrellowGT_010.bin")) << "the module still runs its program";
        EXPECT_EQ(module.Files.value("BrellowGT_010.bin"), running) << "and the running file is as it was";
        EXPECT_EQ(module.ProgramRuns, c.Runs);
        for (auto it = c.Runs.cbegin(); it != c.Runs.cend(); ++it)
            EXPECT_TRUE(module.Files.contains(it.key())) << it.key().toStdString();
        if (c.Result == TResultCode::Done) {
            EXPECT_EQ(module.Files.value(c.File), sent);
        }
        EXPECT_EQ(rig.Texts.contains(QStringLiteral("Software sent successfully")), c.Result == TResultCode::Done);
        const QStringList boxes = rig.Prompter.Messages();
        if (c.Result == TResultCode::BadArgument) {
            ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
            EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("The cellular module already runs BrellowGT_010.bin.")))
                << boxes.first().toStdString();
            EXPECT_TRUE(rig.Comms.CommandEnd().Told);
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        }
    }
}

// A Brellow GT module that runs BrellowGT_010.pyc and keeps BrellowGT_009.pyc
// stored beside it, as its inventory tells it. A new script replaces the
// stored one; a script named as the running one is refused before anything
// changes, naming it; so is one the module already holds when it does not
// tell which script it runs; a module silent to both questions is changed
// in nothing. Judged against the module's scripts afterwards.
TEST(GTUpgrade, AScriptIsNeverStoredOverTheOneTheModuleRuns)
{
    QTemporaryDir dir;
    const QByteArray sent(300, 'p');
    const QString runs = QStringLiteral("The cellular module already runs BrellowGT_010.pyc. A script is not stored over "
                                        "the one that runs, which would replace it without an activation and remove "
                                        "the script kept beside it.\r\n\r\nThe device was not changed.");
    const QString mayRun = QStringLiteral("The cellular module already holds BrellowGT_010.pyc and did not tell which "
                                          "script it runs. A script is not stored over one that may be running.\r\n\r\n"
                                          "The device was not changed.");
    struct TCase {
        const char* Name;
        const char* File;
        QSet<QByteArray> Silent;
        TResultCode Result;
        QStringList Boxes;
        bool StoredKept; // BrellowGT_009.pyc is still held as it was
    };
    const TCase cases[] = {
        {"a new generation replaces the stored one", "BrellowGT_011.pyc", {}, TResultCode::Done, {}, false},
        {"the running script again", "BrellowGT_010.pyc", {}, TResultCode::BadArgument, {runs}, true},
        {"the stored script again", "BrellowGT_009.pyc", {}, TResultCode::Done, {}, false},
        {"the running one's name, the module silent about what runs", "BrellowGT_010.pyc", {"at#escript?"},
         TResultCode::BadArgument, {mayRun}, true},
        {"a new name, the module silent about what runs", "BrellowGT_011.pyc", {"at#escript?"}, TResultCode::Done, {},
         true},
        {"silent to both questions", "BrellowGT_011.pyc", {"at#escript?", "at#lscript"}, TResultCode::NoReply, {}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(QLatin1String(c.File));
        ASSERT_TRUE(WriteAll(path, sent));
        TDeviceRig rig(16, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(16));
        TSimModem& module = rig.Modem;
        const TSimGTGenerations g = LoadSimGTGenerations(module, 16, 10, 9);
        const QByteArray running = module.Scripts.value(g.Running);
        const QByteArray stored = module.Scripts.value(g.Stored);
        module.SilentTo = c.Silent;
        rig.Prompter.Clear();
        const std::size_t before = module.Commands.size();

        EXPECT_EQ(rig.Comms.UpgradeDevice(QString(), path, QString(), true), c.Result);
        EXPECT_EQ(module.EnabledScript, g.Running) << "the module still runs its script";
        EXPECT_EQ(module.Scripts.value(g.Running), running) << "as it was";
        EXPECT_EQ(module.Scripts.value(g.Stored) == stored, c.StoredKept);
        EXPECT_EQ(module.Scripts.value(c.File) == sent, c.Result == TResultCode::Done);
        if (c.Result != TResultCode::Done) {
            for (const QByteArray& command : CommandsFrom(module, before))
                EXPECT_FALSE(command.startsWith("at#dscript") || command.startsWith("at#wscript")) << command.constData();
        }
        EXPECT_EQ(rig.Prompter.Messages(), c.Boxes);
        EXPECT_EQ(rig.Comms.UpgradeTouchedDevice(), c.Result == TResultCode::Done);
        EXPECT_EQ(rig.Texts.contains(QStringLiteral("Software sent successfully")), c.Result == TResultCode::Done);
    }
}

// Each step of storing a new generation (the removal of the stored one, the
// store, a GT 4G's registration) refused, left unanswered, or carried out
// with its answer lost: the running generation always runs on, whole; the
// command is done only when the module holds the new generation (a GT 4G's
// registered as stored, not run); the stored one is gone only when the
// module carried out its removal.
TEST(GTUpgrade, EachStepRefusedUnansweredOrLostLeavesTheRunningGenerationWhole)
{
    QTemporaryDir dir;
    const QByteArray sent(300, 'p');
    enum class TWay { Refused, Silent, Lost };
    struct TStep {
        const char* Name;
        QByteArray Command; // lower case, as the module sees it
        bool Stops;         // its failure fails the command
    };
    for (const int type : {16, 19}) {
        const bool script = type == 16;
        const QString file = script ? QStringLiteral("BrellowGT_011.pyc") : QStringLiteral("BrellowGT_011.bin");
        const std::vector<TStep> steps = script
            ? std::vector<TStep>{{"removal", "at#dscript=\"brellowgt_009.pyc\"", false},
                                 {"store", "at#wscript=\"brellowgt_011.pyc\",300,0", true}}
            : std::vector<TStep>{{"removal", "at#m2mdel=\"/mod/brellowgt_009.bin\"", false},
                                 {"store", "at#m2mwrite=\"brellowgt_011.bin\",300,1", true},
                                 {"registration", "at#m2mrun=0,\"brellowgt_011.bin\"", true}};
        const QString path = dir.filePath(file);
        ASSERT_TRUE(WriteAll(path, sent));
        for (const TStep& step : steps) {
            for (const TWay way : {TWay::Refused, TWay::Silent, TWay::Lost}) {
                SCOPED_TRACE(std::to_string(type) + " " + step.Name
                             + (way == TWay::Refused ? " refused" : way == TWay::Silent ? " unanswered" : " lost"));
                TDeviceRig rig(type, TSimTransport::Serial);
                ASSERT_TRUE(rig.ConnectAs(type));
                TSimModem& module = rig.Modem;
                const TSimGTGenerations g = LoadSimGTGenerations(module, type, 10, 9);
                const QMap<QByteArray, QByteArray>& held = script ? module.Scripts : module.Files;
                const QByteArray running = held.value(g.Running);
                if (way == TWay::Refused)
                    module.ErrorToPrefixes = {step.Command};
                else if (way == TWay::Silent)
                    module.SilentTo = {step.Command};
                else
                    module.LoseAnswerTo = {step.Command};

                const TResultCode r = rig.Comms.UpgradeDevice(QString(), path, QString(), true);
                // A step whose answer was lost is asked after: the module
                // shows it took it.
                EXPECT_EQ(r == TResultCode::Done, !step.Stops || way == TWay::Lost);
                EXPECT_EQ(script ? module.EnabledScript : module.RunningProgram(), g.Running);
                EXPECT_EQ(held.value(g.Running), running);
                const bool removed = QByteArray(step.Name) != "removal" || way == TWay::Lost;
                EXPECT_EQ(held.contains(g.Stored), !removed);
                if (r == TResultCode::Done) {
                    EXPECT_EQ(held.value(file.toLatin1()), sent);
                    if (!script)
                        EXPECT_EQ(module.ProgramRuns.value(file.toLatin1(), -1), 0) << "stored, not run";
                }
                EXPECT_EQ(rig.Texts.contains(QStringLiteral("Software sent successfully")), r == TResultCode::Done);
                EXPECT_TRUE(rig.Comms.UpgradeTouchedDevice());
            }
        }
    }
}

// A store whose answer was lost is asked after, and counts as done only when
// the module lists the new generation whole under a name it did not hold
// before: re-installing the stored generation whose removal the module
// refused leaves the old file under that name, so a lost answer stays
// unconfirmed (the listing could show the old file); the running
// generation runs on whole either way.
TEST(GTUpgrade, ALostStoreAnswerIsConfirmedOnlyByAFileTheModuleDidNotHoldBefore)
{
    QTemporaryDir dir;
    const QByteArray sent(700, 'n'); // the size of the stored generation's file
    for (const int type : {16, 19}) {
        for (const bool removalRefused : {false, true}) {
            const bool script = type == 16;
            SCOPED_TRACE(std::to_string(type) + (removalRefused ? " removal refused" : " removal done"));
            const QString file = dir.filePath(script ? QStringLiteral("BrellowGT_009.pyc")
                                                     : QStringLiteral("BrellowGT_009.bin"));
            ASSERT_TRUE(WriteAll(file, sent));
            TDeviceRig rig(type, TSimTransport::Serial);
            ASSERT_TRUE(rig.ConnectAs(type));
            TSimModem& module = rig.Modem;
            const TSimGTGenerations g = LoadSimGTGenerations(module, type, 10, 9);
            const QMap<QByteArray, QByteArray>& held = script ? module.Scripts : module.Files;
            const QByteArray running = held.value(g.Running);
            if (removalRefused)
                module.ErrorToPrefixes = {script ? QByteArray("at#dscript") : QByteArray("at#m2mdel")};
            module.LoseAnswerTo = {script ? QByteArray("at#wscript") : QByteArray("at#m2mwrite")};

            const TResultCode r = rig.Comms.UpgradeDevice(QString(), file, QString(), true);
            EXPECT_EQ(r, removalRefused ? TResultCode::NoReply : TResultCode::Done);
            EXPECT_EQ(held.value(g.Stored), sent) << "the module took the store";
            EXPECT_EQ(script ? module.EnabledScript : module.RunningProgram(), g.Running);
            EXPECT_EQ(held.value(g.Running), running);
            EXPECT_EQ(rig.Texts.contains(QStringLiteral("Software sent successfully")), !removalRefused);
        }
    }
}

// A switch that fails after its switch command went out reads back what the
// module runs and holds: the removal refused leaves the new generation
// running with the old one kept; a module that then does not tell what it
// runs gives no read-back (the failure alone is told); a switch refused
// outright reads nothing back (the module said it kept what it ran).
TEST(GTSwitch, AFailureAfterTheSwitchReadsBackWhatTheModuleRuns)
{
    struct TCase {
        const char* Name;
        int Type;
        QByteArray Refused;            // the command the module answers with ERROR
        QSet<QByteArray> SilentAfter;  // questions it leaves unanswered
        bool ReadBack;
        const char* Running;
        bool OldKept;
        TLoggerCommunication::TGTSwitchReached Reached;
    };
    using R = TLoggerCommunication::TGTSwitchReached;
    const TCase cases[] = {
        {"script: removal refused", 16, "at#dscript", {}, true, "BrellowGT_009.pyc", true, R::SwitchTaken},
        {"program: removal refused", 19, "at#m2mdel", {}, true, "BrellowGT_009.bin", true, R::SwitchTaken},
        {"script: removal refused, running script not told", 16, "at#dscript", {"at#escript?"}, false, "", false,
         R::SwitchTaken},
        {"program: removal refused, listing not told", 19, "at#m2mdel", {"at#m2mlist"}, false, "", false,
         R::SwitchTaken},
        {"script: switch refused", 16, "at#escript=", {}, false, "", false, R::Nothing},
        {"program: switch refused", 19, "at#m2mrun=2", {}, false, "", false, R::Nothing},
        {"script: switch unanswered, then nothing told", 16, "", {"at#escript=\"brellowgt_009.pyc\"", "at#escript?"},
         false, "", false, R::SwitchSent},
        {"program: switch unanswered, then nothing told", 19, "",
         {"at#m2mrun=2,\"brellowgt_009.bin\"", "at#m2mread=\"/mod/appcfg.ini\""}, false, "", false, R::SwitchSent},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        const TSimGTGenerations g = LoadSimGTGenerations(rig.Modem, c.Type, 10, 9);
        if (!c.Refused.isEmpty())
            rig.Modem.ErrorToPrefixes = {c.Refused};
        rig.Modem.SilentTo = c.SilentAfter;
        const TResultCode r = c.Type == 16 ? rig.Comms.SwitchGTScript(QString::fromLatin1(g.Stored), QString::fromLatin1(g.Running))
                                           : rig.Comms.SwitchGTProgram(QString::fromLatin1(g.Stored), QString::fromLatin1(g.Running));
        EXPECT_EQ(r, TResultCode::NoReply);
        if (!c.Refused.isEmpty())
            EXPECT_EQ(rig.Comms.CommandEnd().Outcome, TCommandOutcome::Refused) << "the refusal stays the command's end";
        EXPECT_EQ(rig.Comms.GTSwitchReached(), c.Reached);
        const auto& back = rig.Comms.GTSwitchReadBack();
        ASSERT_EQ(back.has_value(), c.ReadBack);
        if (back) {
            EXPECT_EQ(back->Running, QString::fromLatin1(c.Running));
            EXPECT_EQ(back->OldKept, c.OldKept);
            EXPECT_EQ(c.Type == 16 ? rig.Modem.EnabledScript : rig.Modem.RunningProgram(), QByteArray(c.Running));
        }
    }
}

TEST(GTSwitch, ActivatesTheNewAndRemovesTheOld)
{
    struct TCase {
        const char* Name;
        int Type;
        QString New;
        QString Old;
        QByteArray Refused; // a command the module answers with ERROR
        TResultCode Result;
        std::vector<QByteArray> Commands;
    };
    const TCase cases[] = {
        {"script", 16, QStringLiteral("BrellowGT_006.pyc"), QStringLiteral("BrellowGT_005.pyc"), {}, TResultCode::Done,
         {"at", "at#escript=\"BrellowGT_006.pyc\"", "at#dscript=\"BrellowGT_005.pyc\""}},
        {"program", 19, QStringLiteral("BrellowGT_011.bin"), QStringLiteral("BrellowGT_010.bin"), {}, TResultCode::Done,
         {"at", "at#m2mrun=2,\"BrellowGT_011.bin\"", "at#m2mdel=\"/mod/BrellowGT_010.bin\""}},
        {"program refused: the old one stays", 19, QStringLiteral("BrellowGT_011.bin"),
         QStringLiteral("BrellowGT_010.bin"), "at#m2mrun=2,\"brellowgt_011.bin\"", TResultCode::NoReply,
         {"at", "at#m2mrun=2,\"BrellowGT_011.bin\""}},
        // A module that ran no generation: nothing to remove.
        {"script, none ran before", 16, QStringLiteral("BrellowGT_006.pyc"), QString(), {}, TResultCode::Done,
         {"at", "at#escript=\"BrellowGT_006.pyc\""}},
        {"program, none ran before", 19, QStringLiteral("BrellowGT_011.bin"), QString(), {}, TResultCode::Done,
         {"at", "at#m2mrun=2,\"BrellowGT_011.bin\""}},
        {"a quote in a name", 16, QStringLiteral("BrellowGT_006.pyc\"\r\nat#dscript=\"config"),
         QStringLiteral("BrellowGT_005.pyc"), {}, TResultCode::BadArgument, {}},
        {"a line break in the old name", 19, QStringLiteral("BrellowGT_011.bin"), QStringLiteral("BrellowGT_010.bin\r"),
         {}, TResultCode::BadArgument, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        if (!c.Refused.isEmpty())
            rig.Modem.Answers.insert(c.Refused, "ERROR");
        const std::size_t before = rig.Modem.Commands.size();
        const TResultCode r =
            c.Type == 16 ? rig.Comms.SwitchGTScript(c.New, c.Old) : rig.Comms.SwitchGTProgram(c.New, c.Old);
        EXPECT_EQ(r, c.Result);
        EXPECT_EQ(CommandsFrom(rig.Modem, before), c.Commands);
    }
}

} // namespace

namespace {

// The module answers "ERROR" to a question or a store of an operation: the
// operation fails, and its command ends as the module's refusal with the
// module's word, naming the request, never as silence (which a window
// would tell as a logger that did not answer, and close).
TEST(ModuleRefusal, EndsTheCommandAsRefusedNamingTheRequest)
{
    struct TCase {
        const char* Name;
        int Type;
        QByteArray ErrorTo; // the command the module refuses (its start)
        TResultCode (*Run)(TLoggerCommunication&);
        const char* Request;
    };
    const TCase cases[] = {
        {"serial number, GT", 16, "at#rscript=\"calib\"",
         [](TLoggerCommunication& c) { return c.ReadSerialNumber(); }, "reading the logger's serial number"},
        {"serial number, GT 4G", 19, "at#m2mread=\"/calib\"",
         [](TLoggerCommunication& c) { return c.ReadSerialNumber(); }, "reading the logger's serial number"},
        {"scripts, the enabled one", 16, "at#escript?",
         [](TLoggerCommunication& c) {
             qint32 a = 0, b = 0;
             qint16 x = 0, y = 0;
             return c.ReadGTScripts(a, x, b, y);
         },
         "reading the programs the cellular module holds"},
        {"scripts, the list", 16, "at#lscript",
         [](TLoggerCommunication& c) {
             qint32 a = 0, b = 0;
             qint16 x = 0, y = 0;
             return c.ReadGTScripts(a, x, b, y);
         },
         "reading the programs the cellular module holds"},
        {"programs, the settings", 19, "at#m2mread=\"/mod/appcfg.ini\"",
         [](TLoggerCommunication& c) {
             qint32 a = 0, b = 0;
             qint16 x = 0, y = 0;
             return c.ReadGTPrograms(a, x, b, y);
         },
         "reading the programs the cellular module holds"},
        {"module lock, the new password", 16, "at#filepwd=2",
         [](TLoggerCommunication& c) { return c.LockModuleFileSystem(); }, "setting the file-system password"},
        {"module lock, the entry", 16, "at#filepwd=1",
         [](TLoggerCommunication& c) { return c.LockModuleFileSystem(); }, "entering the file-system password"},
        {"calibration file, GT", 16, "at#wscript",
         [](TLoggerCommunication& c) { return c.StoreGTCalibrationFile("1B1D"); },
         "storing the calibration file on the cellular module"},
        {"calibration file, GT 4G", 19, "at#m2mwrite",
         [](TLoggerCommunication& c) { return c.StoreGTCalibrationFile("1B1D"); },
         "storing the calibration file on the cellular module"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        rig.Modem.Answers.insert("at#escript?", "#ESCRIPT: \"BrellowGT_005.pyc\"");
        rig.Modem.Answers.insert("at#lscript", kScriptList);
        rig.Modem.ErrorToPrefixes << c.ErrorTo;
        int silent = 0;
        int refused = 0;
        rig.Comms.OnModuleSilent = [&](TLoggerCommunication&) { ++silent; };
        rig.Comms.OnModuleRefused = [&](TLoggerCommunication&) { ++refused; };
        const int notifies = rig.Notifies;

        EXPECT_EQ(c.Run(rig.Comms), TResultCode::NoReply);
        EXPECT_GT(rig.Modem.Errors, 0) << "the module refused";
        const TCommandEnd& end = rig.Comms.CommandEnd();
        EXPECT_EQ(end.Outcome, TCommandOutcome::Refused) << OutcomeName(end.Outcome);
        EXPECT_EQ(end.Reason, QStringLiteral("ERROR"));
        EXPECT_EQ(end.Request, QString::fromLatin1(c.Request));
        EXPECT_EQ(silent, 0) << "a refusal is no silence";
        EXPECT_EQ(refused, 1) << "the window follows the refusal to tell it";
        EXPECT_EQ(rig.Notifies, notifies) << "nor a lost link";
        EXPECT_TRUE(rig.Comms.Connected());
    }
}

TEST(ModuleLock, UsesThePasswordSettingAndReportsBothCommands)
{
    struct TCase {
        const char* Name;
        QString Setting; // null: the default
        QByteArray Refused;
        TResultCode Result;
        std::vector<QByteArray> Commands;
    };
    const TCase cases[] = {
        {"default password", QString(), {}, TResultCode::Done,
         {"at#filepwd=2,\"\",\"Tq5Lx2Vr8N\"", "at#filepwd=1,\"Tq5Lx2Vr8N\""}},
        {"password from the setting", QStringLiteral("Site42pw"), {}, TResultCode::Done,
         {"at#filepwd=2,\"\",\"Site42pw\"", "at#filepwd=1,\"Site42pw\""}},
        {"entry refused after the set", QStringLiteral("Site42pw"), "at#filepwd=1,\"site42pw\"", TResultCode::NoReply,
         {"at#filepwd=2,\"\",\"Site42pw\"", "at#filepwd=1,\"Site42pw\""}},
        {"set refused: no entry", QStringLiteral("Site42pw"), "at#filepwd=2,\"\",\"site42pw\"", TResultCode::NoReply,
         {"at#filepwd=2,\"\",\"Site42pw\""}},
        {"a quote in the setting never reaches the module", QStringLiteral("pw\",\"x"), {}, TResultCode::BadArgument,
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempSettings settings;
        if (!c.Setting.isNull())
            WriteRegString(QStringLiteral("ModulePassword"), c.Setting);
        TDeviceRig rig(16, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(16));
        if (!c.Refused.isEmpty())
            rig.Modem.Answers.insert(c.Refused, "ERROR");
        const std::size_t before = rig.Modem.Commands.size();
        EXPECT_EQ(rig.Comms.LockModuleFileSystem(), c.Result);
        EXPECT_EQ(CommandsFrom(rig.Modem, before), c.Commands);
        for (const QString& text : rig.Texts)
            EXPECT_FALSE(text.contains(c.Setting.isNull() ? QStringLiteral("Tq5Lx2Vr8N") : c.Setting));
    }
}

} // namespace

} // namespace gt_maintenance_test
