// Brellow GT script and program generations on the module emulator: the
// inventory, an upgrade and the switch, as the commands the module saw.
#include "DeviceRig.h"

#include "Registry.h"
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
