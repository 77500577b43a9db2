// ctest-label: regional
// The Programs screen's commands against the simulated logger: what the
// logger was asked, in order, and what the user was told.
#include "DeviceRig.h"
#include "TSimLogger.h"

#include "CatalogueRules.h"
#include "ProgramActions.h"
#include "ProgramStatus.h"
#include "TCommandOutcome.h"
#include "TestSupport.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace program_actions_test {

namespace {

// Functions of our framing (docs/protocol.md section 3).
constexpr int kFuncWriteRegisters = 2;
constexpr int kFuncBank = 4;
constexpr int kFuncStart = 8;
constexpr int kFuncStop = 9;
constexpr int kFuncErase = 10;
constexpr int kFuncFirmware = 24;
constexpr quint16 kEraseBlock = 0xFFFF;
constexpr quint16 kEndBlock = 0xFFFE;
// Activation: 0xA55A written to register 0.
constexpr quint16 kActivationRegister = 0;
constexpr quint16 kActivationWord = 0xA55A;
// Clear logs: 0 written to register 111.
constexpr quint16 kClearLogsRegister = 111;

// The programming steps the logger saw, in order: "firmware" and "bank n"
// once per completed file, "erase n", "activate", "start", "stop", "clear",
// "clear logs".
QStringList Steps(const TSimLogger& logger)
{
    QStringList out;
    int lastSequence = -1;
    for (const TPmFrame& f : logger.RequestLog) {
        if (f.Sequence == lastSequence)
            continue; // a retry
        lastSequence = f.Sequence;
        QString step;
        if (f.Function == kFuncFirmware && f.SrcIntDB == kEndBlock)
            step = QStringLiteral("firmware");
        else if (f.Function == kFuncBank && f.SrcIntDB == kEndBlock)
            step = QStringLiteral("bank %1").arg(f.DestIntDB);
        else if (f.Function == kFuncBank && f.SrcIntDB == kEraseBlock)
            step = QStringLiteral("erase %1").arg(f.DestIntDB);
        else if (f.Function == kFuncWriteRegisters && f.DestIntDB == kActivationRegister && f.Body.size() == 2
                 && qFromLittleEndian<quint16>(f.Body.constData()) == kActivationWord)
            step = QStringLiteral("activate");
        else if (f.Function == kFuncWriteRegisters && f.DestIntDB == kClearLogsRegister)
            step = QStringLiteral("clear logs");
        else if (f.Function == kFuncStart)
            step = QStringLiteral("start");
        else if (f.Function == kFuncStop)
            step = QStringLiteral("stop");
        else if (f.Function == kFuncErase)
            step = QStringLiteral("clear");
        if (!step.isEmpty())
            out << step;
    }
    return out;
}

TProgramFiles Files(const QString& base, int banks)
{
    TProgramFiles f;
    f.FirmwareFile = base + QStringLiteral("fw.bin");
    WriteAll(f.FirmwareFile, QByteArray(700, 'F'));
    for (int n = 1; n <= banks; ++n) {
        f.SoftwareFiles << base + QStringLiteral("bank%1.bin").arg(n);
        WriteAll(f.SoftwareFiles.back(), QByteArray(300 * n, char('0' + n)));
    }
    return f;
}

TEST(AutoUpgrade, SendsFirmwareThenBanksAndActivatesOnlyAfterSuccess)
{
    struct TCase {
        const char* Name;
        int Type;
        int Banks;
        int AnswerLimit;     // requests answered (-1: all)
        int NakFunction;     // a function the logger refuses (-1: none)
        const char* AbortOn; // status text that presses Abort (once)
        TResultCode Result;
        QStringList Steps;
    };
    const TCase cases[] = {
        {"K9 FX three banks", 13, 3, -1, -1, "", TResultCode::Done,
         {"firmware", "bank 1", "bank 2", "bank 3", "activate"}},
        {"K4 FX one bank", 12, 1, -1, -1, "", TResultCode::Done, {"firmware", "bank 1", "activate"}},
        {"K6: no activation, programs restarted", 5, 2, -1, -1, "", TResultCode::Done,
         {"stop", "firmware", "bank 1", "bank 2", "start"}},
        {"logger falls silent part-way", 13, 3, 5, -1, "", TResultCode::NoReply, {"firmware"}},
        {"banks refused, logger still answering", 13, 3, -1, kFuncBank, "", TResultCode::NoReply, {"firmware"}},
        {"cancelled at bank 2", 13, 3, -1, -1, "Sending Software Bank 2", TResultCode::Cancelled,
         {"firmware", "bank 1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        rig.Sim.Device.ActivationOfflineMs = 0;
        rig.Sim.Logger.RequestLog.clear();
        rig.Sim.Logger.Faults.AnswerLimit = c.AnswerLimit < 0 ? -1 : rig.Sim.Logger.Counters.Requests + c.AnswerLimit;
        rig.Sim.Logger.Faults.NakFunction = c.NakFunction;
        rig.AbortOnText = QLatin1String(c.AbortOn);
        // Abort is pressed once; what follows the cancelled step would run.
        rig.Comms.AbortCheck = [&rig] { return std::exchange(rig.AbortFlag, false); };
        EXPECT_EQ(RunAutoUpgrade(rig.Comms, c.Type, Files(rig.Base.path() + QLatin1Char('/'), c.Banks), rig.Prompter), c.Result);
        EXPECT_EQ(Steps(rig.Sim.Logger), c.Steps);
        EXPECT_EQ(rig.Sim.Device.Activations, c.Steps.contains(QStringLiteral("activate")) ? 1 : 0);
    }
}

TEST(AutoUpgrade, K8IsDisconnectedAfterActivation)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    rig.Sim.Device.ActivationOfflineMs = 0;
    TProgramFiles files = Files(rig.Base.path() + QLatin1Char('/'), 0);
    EXPECT_EQ(RunAutoUpgrade(rig.Comms, 17, files, rig.Prompter), TResultCode::Done);
    EXPECT_EQ(Steps(rig.Sim.Logger), QStringList({"firmware", "activate"}));
    EXPECT_FALSE(rig.Comms.Connected());
}

// Auto Upgrade of a Brellow GT 4G whose module already runs the program the
// package names: the re-install is refused in one box naming the program,
// and the module still runs it, with the generation stored beside it.
TEST(AutoUpgrade, AGT4GAlreadyRunningThePackagesProgramKeepsRunningIt)
{
    TDeviceRig rig(19, TSimTransport::Serial);
    ASSERT_TRUE(rig.ConnectAs(19));
    TSimModem& module = rig.Modem;
    module.KeepsPrograms = true;
    const QByteArray running(900, 'r');
    module.Files.insert("BrellowGT_010.bin", running);
    module.Files.insert("BrellowGT_009.bin", QByteArray(700, 's'));
    module.ProgramRuns = {{"BrellowGT_010.bin", 2}, {"BrellowGT_009.bin", 0}};
    TProgramFiles files;
    files.SoftwareFiles << rig.Base.path() + QStringLiteral("/BrellowGT_010.bin");
    ASSERT_TRUE(WriteAll(files.SoftwareFiles.front(), QByteArray(300, 'p')));

    EXPECT_EQ(RunAutoUpgrade(rig.Comms, 19, files, rig.Prompter), TResultCode::BadArgument);
    EXPECT_EQ(module.RunningProgram(), QByteArray("BrellowGT_010.bin"));
    EXPECT_EQ(module.Files.value("BrellowGT_010.bin"), running);
    EXPECT_EQ(module.ProgramRuns.value("BrellowGT_009.bin", -1), 0);
    const QStringList boxes = rig.Prompter.Messages();
    ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('|')));
    EXPECT_TRUE(boxes.front().startsWith(QStringLiteral("The cellular module already runs BrellowGT_010.bin.")))
        << qPrintable(boxes.front());
    EXPECT_TRUE(rig.Comms.Connected()) << "a refusal before any change keeps the link";
}

TEST(AutoUpgrade, ACommaInASoftwarePathIsRefusedUnsent)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(13));
    TProgramFiles files = Files(rig.Base.path() + QLatin1Char('/'), 1);
    files.SoftwareFiles << rig.Base.path() + QStringLiteral("/a,b.k9fx");
    rig.Sim.Logger.RequestLog.clear();
    EXPECT_EQ(RunAutoUpgrade(rig.Comms, 13, files, rig.Prompter), TResultCode::BadArgument);
    EXPECT_TRUE(rig.Sim.Logger.RequestLog.empty());
}

// A package cut short while it was unpacked leaves its files empty: the
// upgrade names the empty file and sends nothing, so the logger is neither
// stopped nor half upgraded.
TEST(AutoUpgrade, AnEmptyFileIsRefusedUnsent)
{
    for (const int type : {5, 13}) {
        for (const bool firmware : {true, false}) {
            SCOPED_TRACE(std::to_string(type) + (firmware ? " firmware" : " bank 2"));
            TDeviceRig rig(type, TSimTransport::TcpClient);
            ASSERT_TRUE(rig.ConnectAs(type));
            const TProgramFiles files = Files(rig.Base.path() + QLatin1Char('/'), 3);
            const QString empty = firmware ? files.FirmwareFile : files.SoftwareFiles[1];
            ASSERT_TRUE(WriteAll(empty, QByteArray()));
            rig.Sim.Logger.RequestLog.clear();
            EXPECT_EQ(RunAutoUpgrade(rig.Comms, type, files, rig.Prompter), TResultCode::BadArgument);
            EXPECT_TRUE(rig.Sim.Logger.RequestLog.empty());
            EXPECT_EQ(rig.Prompter.Messages(),
                      QStringList{QStringLiteral("A program file named in the device package is empty:\r\n\r\n%1"
                                                 "\r\n\r\nNothing was sent to the device. Use Check for New "
                                                 "Versions to fetch the package again.")
                                      .arg(QDir::toNativeSeparators(empty))});
            EXPECT_TRUE(rig.Comms.Connected());
        }
    }
}

// The logger refuses, leaves unanswered or drops the line at each request of
// an upgrade in turn: a failure is told in one box (the read of the logger's
// details after the files tells its own, and nothing follows it), a refusal
// as the logger's refusal, and "did not complete" never after the logger
// activated what it was sent.
TEST(AutoUpgrade, AFailureAtEachRequestIsToldOnce)
{
    using TWay = TSimFaults::TFrom;
    const auto run = [](TDeviceRig& rig) {
        return RunAutoUpgrade(rig.Comms, 12, Files(rig.Base.path() + QLatin1Char('/'), 1), rig.Prompter);
    };
    int requests = 0;
    {
        TDeviceRig rig(12, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(12));
        rig.Sim.Device.ActivationOfflineMs = 0;
        const int before = rig.Sim.Logger.Counters.Requests;
        ASSERT_EQ(run(rig), TResultCode::Done);
        requests = rig.Sim.Logger.Counters.Requests - before;
        ASSERT_GT(requests, 3);
    }
    for (int n = 1; n <= requests; ++n) {
        for (const TWay way : {TWay::Refused, TWay::Silent, TWay::Cut}) {
            const char* wayName = way == TWay::Refused ? "refused" : way == TWay::Silent ? "silent" : "cut";
            SCOPED_TRACE(std::string(wayName) + " at request " + std::to_string(n) + " of " + std::to_string(requests));
            TDeviceRig rig(12, TSimTransport::TcpClient);
            ASSERT_TRUE(rig.ConnectAs(12));
            rig.Sim.Device.ActivationOfflineMs = 0;
            TSimFaults& faults = rig.Sim.Logger.Faults;
            const int from = rig.Sim.Logger.Counters.Requests;
            faults.FailRequest(way, from, n);
            const TResultCode r = run(rig);
            QStringList errors;
            for (const TScriptedPrompter::TCall& call : rig.Prompter.Calls())
                if (call.Type == TDialogType::Error)
                    errors << call.Text;
            const QString all = errors.join(QLatin1Char('|'));
            EXPECT_LE(errors.size(), 1) << qPrintable(all);
            if (r != TResultCode::Done) {
                EXPECT_EQ(errors.size(), 1) << qPrintable(all);
            }
            // The activation word has no reply: a logger that refuses it says
            // nothing, and what it runs, read back, tells the refusal.
            if (way == TWay::Refused && !errors.isEmpty()) {
                EXPECT_TRUE(errors[0].contains(QLatin1String("refused"))
                            || errors[0].startsWith(QLatin1String("The programs were not activated: the logger still "
                                                                  "runs")))
                    << qPrintable(errors[0]);
                EXPECT_FALSE(errors[0].contains(QLatin1String("not responding"))) << qPrintable(errors[0]);
            }
            if (rig.Sim.Device.Activations > 0) {
                EXPECT_FALSE(all.contains(QLatin1String("did not complete"))) << qPrintable(all);
            }
        }
    }
}

TEST(ManualUpgrade, OKRule)
{
    struct TCase {
        const char* Name;
        TManualUpgradeRequest Request;
        bool Running;
        bool Want;
    };
    const TCase cases[] = {
        {"nothing included", {10, false, false, false, {"a", "b", "c"}, "f", "o"}, false, false},
        {"K9 X bank 3 empty", {10, true, false, false, {"a", "b", ""}, "", ""}, false, false},
        {"K9 X firmware only", {10, false, true, false, {"a", "b", ""}, "f", ""}, false, true},
        {"a blank counts as a name", {8, true, false, false, {" "}, "", ""}, false, true},
        {"Brellow two banks", {11, true, false, false, {"a", "b"}, "", ""}, false, true},
        {"OpenAT named", {5, false, false, true, {}, "", "o"}, false, true},
        {"OpenAT empty", {5, false, false, true, {}, "", ""}, false, false},
        {"while an upgrade runs", {8, true, false, false, {"a"}, "", ""}, true, false},
        {"K8 firmware", {17, false, false, false, {}, "f", ""}, false, true},
        {"K8 without firmware", {18, true, true, true, {"a"}, "", "o"}, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ManualOKEnabled(c.Request, c.Running), c.Want);
    }
}

TEST(ManualUpgrade, ConfirmationListsFirmwareThenBanksThenOpenAT)
{
    const TManualUpgradeRequest k6{5, true, true, true, {"A", "B", "C"}, "F", "O"};
    EXPECT_EQ(ManualConfirmationText(k6),
              QStringLiteral("WARNING. You are about to make the following changes to your device:\r\n"
                             "\r\nFirmware upgrade:\r\nF\n"
                             "\r\nSoftware upgrade:\r\nA\nB\nC\n"
                             "\r\nOpenAT upgrade:\r\nO\n"
                             "\r\nIf these files are correct, click OK to proceed."));
    const TManualUpgradeRequest k8{17, true, false, true, {"A"}, "F", "O"};
    EXPECT_EQ(ManualConfirmationText(k8),
              QStringLiteral("WARNING. You are about to make the following changes to your device:\r\n"
                             "\r\nFirmware upgrade:\r\nF\n"
                             "\r\nIf these files are correct, click OK to proceed."));
}

TEST(ManualUpgrade, FailureTellsTheUserAndDisconnects)
{
    struct TCase {
        const char* Name;
        int Type;
        int Answer;
        int AnswerLimit;
        TResultCode Result;
        QStringList Steps;
        bool Connected;
        int Messages; // after the confirmation
    };
    const TCase cases[] = {
        {"Brellow banks 1 and 2", 11, TModalResult::Ok, -1, TResultCode::Done,
         {"stop", "bank 1", "bank 2", "start"}, true, 0},
        {"declined", 11, TModalResult::Cancel, -1, TResultCode::Cancelled, {}, true, 0},
        // The programs it stopped are asked to start again before it gives up.
        {"failed part-way", 11, TModalResult::Ok, 2, TResultCode::NoReply, {"stop", "start"}, false, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        const TProgramFiles files = Files(rig.Base.path() + QLatin1Char('/'), 2);
        const TManualUpgradeRequest request{c.Type, true, false, false, files.SoftwareFiles, "", ""};
        rig.Sim.Logger.RequestLog.clear();
        rig.Sim.Logger.Faults.AnswerLimit = c.AnswerLimit < 0 ? -1 : rig.Sim.Logger.Counters.Requests + c.AnswerLimit;
        rig.Prompter.QueueResult(c.Answer);
        EXPECT_EQ(RunManualUpgrade(rig.Comms, request, rig.Prompter), c.Result);
        EXPECT_EQ(Steps(rig.Sim.Logger), c.Steps);
        EXPECT_EQ(rig.Comms.Connected(), c.Connected);
        EXPECT_EQ(int(rig.Prompter.Calls().size()) - 1, c.Messages);
    }
}

// The logger's version block before an upgrade (K8: pending firmware at 0
// (time) and 4, running at 8 (time) and 12; K4 FX: pending firmware at 0
// (time) and 4, pending bank 1 version at 18; K9 FX: pending software time
// at 8, bank 1 version at 18).
QByteArray K8Held(quint32 pending)
{
    QByteArray block(28, '\0');
    qToLittleEndian<quint32>(pending ? 1700000000u : 0u, block.data());
    qToLittleEndian<quint32>(pending, block.data() + 4);
    qToLittleEndian<quint32>(1600000000u, block.data() + 8);
    qToLittleEndian<quint32>(10605u, block.data() + 12);
    return block;
}
QByteArray FxHeld(int type, quint16 pendingFirmware, quint16 pendingBank1)
{
    QByteArray block(type == 13 || type == 14 ? 64 : 48, '\0');
    qToLittleEndian<quint32>(pendingFirmware ? 1700000000u : 0u, block.data());
    qToLittleEndian<quint16>(pendingFirmware, block.data() + 4);
    qToLittleEndian<quint32>(pendingBank1 ? 1700000000u : 0u, block.data() + 8);
    qToLittleEndian<quint16>(pendingBank1, block.data() + 18);
    return block;
}

// The logger takes the end block of a file and its reply is lost: the
// retry finds the logger's buffer empty and is refused for its length. That
// refusal is no answer about the file: what the logger runs and holds is
// read before the upgrade and again now, and only the package's version,
// new since, pending or running, is the file gone in (the upgrade goes on);
// a logger holding what it held did not take it (one that discarded the
// file, though it held the same version pending before, among them); one
// whose holdings do not tell may hold it. Never told as a refusal, and a
// file that did not go in is never activated.
TEST(UpgradeReplyLost, AFileWhoseLastReplyWasLostIsJudgedByWhatTheLoggerHoldsAnew)
{
    struct TCase {
        const char* Name;
        int Type;
        bool Manual;
        bool Firmware; // a firmware file is sent
        int Banks;
        // The end block among the changes: stop 1 (classic models); 700
        // bytes of firmware 3 blocks and its end; bank n of 300n bytes
        // ceil(300n / 256) blocks and its end.
        int LoseChange;
        QByteArray HeldBefore; // the version block before (empty: the model's own)
        quint32 SentFirmware;  // the version the logger records for a whole firmware file (K8: a.b.c)
        quint16 SentSoftware;
        bool Discards; // the logger's own check fails the file: it keeps what it held
        const char* FirmwareVersion; // the package's ("": files the user chose)
        const char* SoftwareVersion;
        TResultCode Result;
        QStringList Steps;
        const char* Told; // a box that says this ("" = none after the confirmation)
    };
    const char* const kNotStored = "did not complete: the reply to its last block was lost, and the logger holds "
                                   "and runs what it held before";
    const char* const kMayHold = "was lost: the logger may hold the file";
    const TCase cases[] = {
        {"K8 manual, firmware end", 17, true, true, 0, 4, {}, 10700, 0, false, "", "", TResultCode::Done,
         {"firmware"}, ""},
        {"K8 auto, firmware end: activated", 18, false, true, 0, 4, {}, 10700, 0, false, "1.7.0", "",
         TResultCode::Done, {"firmware", "activate"}, ""},
        {"K8 holding the package's version pending, takes it again", 17, false, true, 0, 4, K8Held(10700), 10700, 0,
         false, "1.7.0", "", TResultCode::Done, {"firmware", "activate"}, ""},
        {"K8 holding the package's version pending, discards the new file", 17, false, true, 0, 4, K8Held(10700),
         10700, 0, true, "1.7.0", "", TResultCode::NoReply, {"firmware"}, kNotStored},
        {"K8 takes a version other than the package's", 17, false, true, 0, 4, K8Held(0), 10800, 0, false, "1.7.0",
         "", TResultCode::NoReply, {"firmware"}, kMayHold},
        {"K4 FX, firmware end: activated", 12, false, true, 1, 4, {}, 220, 210, false, "2.20", "2.10",
         TResultCode::Done, {"firmware", "bank 1", "activate"}, ""},
        {"K4 FX holding the package's firmware pending, discards the new file", 12, false, true, 0, 4,
         FxHeld(12, 220, 0), 220, 0, true, "2.20", "2.10", TResultCode::NoReply, {"firmware"}, kNotStored},
        {"K9 FX holding the package's software pending, discards bank 1", 13, false, false, 1, 3,
         FxHeld(13, 0, 210), 0, 210, true, "2.20", "2.10", TResultCode::NoReply, {"bank 1"}, kNotStored},
        {"K9 FX, bank 2 end after bank 1: activated", 13, false, true, 3, 11, {}, 220, 210, false, "2.20", "2.10",
         TResultCode::Done, {"firmware", "bank 1", "bank 2", "bank 3", "activate"}, ""},
        {"K4, firmware end: runs the package's version", 8, false, true, 1, 5, {}, 150, 0, false, "1.50", "2.10",
         TResultCode::Done, {"stop", "firmware", "bank 1", "start"}, ""},
        {"K4 discards the firmware: programs restarted", 8, false, true, 0, 5, {}, 150, 0, true, "1.50", "2.10",
         TResultCode::NoReply, {"stop", "firmware", "start"}, kNotStored},
        {"K4, bank 1 end: runs the package's version", 8, false, true, 1, 8, {}, 0, 210, false, "1.50", "2.10",
         TResultCode::Done, {"stop", "firmware", "bank 1", "start"}, ""},
        {"K4, bank 1 end: the logger's software shows nothing new", 8, false, true, 1, 8, {}, 0, 0, false, "", "",
         TResultCode::NoReply, {"stop", "firmware", "bank 1", "start"}, "software bank 1 (bank1.bin) was lost: the "
                                                                        "logger may hold the file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        TSimDevice& device = rig.Sim.Device;
        device.ActivationOfflineMs = 0;
        if (!c.HeldBefore.isEmpty())
            device.SetVersionBlock(c.HeldBefore);
        if (c.Type == 17 || c.Type == 18)
            device.K8SentFirmwareVersion = c.SentFirmware;
        else
            device.SentFirmwareVersion = quint16(c.SentFirmware);
        device.SentSoftwareVersion = c.SentSoftware;
        device.ClassicRunsSentVersions = true;
        device.DiscardsUploads = c.Discards;
        TProgramFiles files = Files(rig.Base.path() + QLatin1Char('/'), c.Banks);
        if (!c.Firmware)
            files.FirmwareFile.clear();
        files.FirmwareVersion = QLatin1String(c.FirmwareVersion);
        files.SoftwareVersion = QLatin1String(c.SoftwareVersion);
        const auto [place, length] = device.VersionBlockPlace();
        const QByteArray blockBefore = device.Memory(place, length);
        const QByteArray calibrationBefore = device.Memory(1024, 256);
        rig.Sim.Logger.RequestLog.clear();
        rig.Sim.Logger.Faults.FailRequest(TSimFaults::TFrom::ReplyLost, rig.Sim.Logger.Counters.Requests, c.LoseChange);
        TResultCode result = TResultCode::Done;
        if (c.Manual) {
            rig.Prompter.QueueResult(TModalResult::Ok);
            result = RunManualUpgrade(rig.Comms, {c.Type, false, true, false, {}, files.FirmwareFile, ""}, rig.Prompter);
        } else {
            result = RunAutoUpgrade(rig.Comms, c.Type, files, rig.Prompter);
        }
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(rig.Sim.Logger.Counters.RepliesLost, 1) << "the end block's reply was lost";
        EXPECT_EQ(Steps(rig.Sim.Logger), c.Steps);
        if (c.Discards) {
            EXPECT_EQ(device.Memory(place, length), blockBefore) << "the logger kept what it held";
            EXPECT_EQ(device.Memory(1024, 256), calibrationBefore) << "the logger runs what it ran";
            EXPECT_EQ(device.Activations, 0);
        } else if (c.LoseChange == 4 || (c.Type == 8 && c.LoseChange == 5)) {
            EXPECT_EQ(device.Firmware, ReadAll(files.FirmwareFile));
        } else {
            const int bank = c.Type == 13 ? 2 : 1;
            EXPECT_EQ(device.Banks[size_t(bank - 1)], ReadAll(files.SoftwareFiles[bank - 1]));
        }
        QStringList told = rig.Prompter.Messages();
        if (c.Manual)
            told.removeFirst(); // the confirmation
        for (const QString& m : told)
            EXPECT_FALSE(m.contains(QLatin1String("refused"))) << m.toStdString();
        if (QLatin1String(c.Told).isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(!told.isEmpty() && told.front().contains(QLatin1String(c.Told)))
                << told.join(QLatin1Char('|')).toStdString();
            EXPECT_NE(rig.Comms.CommandEnd().Outcome, TCommandOutcome::Refused);
        }
        if (c.Type == 8)
            EXPECT_TRUE(device.ProgramsRunning) << "the programs stopped for the upgrade run again";
    }
}

TEST(ProgramActions, EnablingTable)
{
    struct TCase {
        const char* Name;
        TProgramActionState State;
        std::vector<std::pair<int, std::optional<bool>>> Want;
    };
    const TCase cases[] = {
        {"not connected, initialised", {false, true, false, 13, true, true},
         {{221, false}, {222, true}, {223, false}, {224, false}, {225, false}, {226, false}, {227, false}}},
        {"not initialised", {true, false, false, 13, false, false}, {{221, false}, {222, false}, {223, true}}},
        {"K9 FX idle and running", {true, true, false, 13, true, true},
         {{221, true}, {224, true}, {225, true}, {226, true}, {227, false}}},
        {"all banks blank", {true, true, false, 5, false, false}, {{225, false}, {226, false}, {227, true}}},
        {"Brellow GT", {true, true, false, 16, true, true}, {{224, false}, {227, false}}},
        {"GT 4G", {true, true, false, 19, false, false}, {{224, false}, {227, false}}},
        {"K8 flags ignored", {true, true, false, 17, true, true}, {{225, false}, {226, false}, {224, true}}},
        {"Brellow and K4 delete", {true, true, false, 11, false, false}, {{227, true}}},
        {"type 20 delete", {true, true, false, 20, false, false}, {{227, true}}},
        {"an upgrade runs", {true, true, true, 13, true, true},
         {{221, false}, {222, false}, {223, false}, {225, false}}},
        {"main window's own tags", {true, true, false, 13, true, true},
         {{202, std::nullopt}, {301, std::nullopt}, {305, std::nullopt}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& [tag, want] : c.Want) {
            SCOPED_TRACE(tag);
            EXPECT_EQ(ProgramActionEnabled(tag, c.State), want);
        }
    }
}

TProgramStatus FxStatus(int type, quint16 minFw, quint16 pendingFw, quint16 activeFw, std::array<quint16, 3> pendingSw,
                        quint16 bank3Checksum = 0)
{
    TProgramStatus s;
    s.LoggerType = type;
    s.Connected = true;
    TFxVersionBlock b;
    b.Banks = 3;
    b.PendingSoftwareMinFirmware = minFw;
    b.PendingFirmwareVersion = pendingFw;
    b.ActiveFirmwareVersion = activeFw;
    b.PendingBankVersion = pendingSw;
    b.PendingBankChecksum[2] = bank3Checksum;
    s.Fx = b;
    return s;
}

TEST(Activation, VersionRules)
{
    struct TCase {
        const char* Name;
        TProgramStatus Status;
        TActivationRefusal Want;
    };
    const TCase cases[] = {
        {"firmware downgrade", FxStatus(12, 0, 200, 210, {140, 0, 0}), TActivationRefusal::FirmwareDown},
        {"same firmware", FxStatus(12, 0, 210, 210, {0, 0, 0}), TActivationRefusal::None},
        {"pending firmware below minimum", FxStatus(12, 230, 220, 210, {140, 0, 0}),
         TActivationRefusal::MinFirmwarePending},
        {"no software pending", FxStatus(12, 230, 220, 210, {0, 0, 0}), TActivationRefusal::None},
        {"active firmware below minimum", FxStatus(15, 220, 0, 210, {140, 0, 0}),
         TActivationRefusal::MinFirmwareActive},
        {"pending firmware above active, minimum above active", FxStatus(15, 220, 230, 210, {140, 0, 0}),
         TActivationRefusal::None},
        {"nothing pending", FxStatus(13, 0, 0, 210, {0, 0, 0}), TActivationRefusal::None},
        {"K9 FX banks differ", FxStatus(13, 0, 0, 210, {120, 120, 110}), TActivationRefusal::SoftwareBanks},
        {"K9 FX bank 3 failed", FxStatus(13, 0, 0, 210, {120, 120, 120}, 0xFFFF), TActivationRefusal::SoftwareBanks},
        {"K9 FX bank 1 zero: banks not compared", FxStatus(14, 0, 0, 210, {0, 120, 110}), TActivationRefusal::None},
        {"K4 FX never compares banks", FxStatus(12, 0, 0, 210, {120, 120, 110}), TActivationRefusal::None},
        {"pending firmware failed", [] {
             TProgramStatus s = FxStatus(12, 0, 220, 210, {0, 0, 0});
             s.Fx->PendingFirmwareChecksum = 0xFFFF;
             return s;
         }(),
         TActivationRefusal::Invalid},
        {"block not read", [] {
             TProgramStatus s = FxStatus(12, 0, 0, 0, {0, 0, 0});
             s.Fx.reset();
             return s;
         }(),
         TActivationRefusal::Invalid},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CheckActivationRules(c.Status), c.Want);
    }
}

TEST(Activation, FXRefusalSendsNothingAndAllowedOneActivates)
{
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        TDeviceRig rig(12, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(12));
        rig.Sim.Device.ActivationOfflineMs = 0;
        rig.Sim.Logger.RequestLog.clear();
        const TProgramStatus s = FxStatus(12, 0, allowed ? 220 : 200, 210, {0, 0, 0});
        // The logger holds what the status says: firmware pending, 2.10 running.
        QByteArray block(48, '\0');
        qToLittleEndian<quint16>(allowed ? 220 : 200, block.data() + 4);
        qToLittleEndian<quint16>(210, block.data() + 24);
        rig.Sim.Device.SetVersionBlock(block);
        const std::optional<TResultCode> activated = RunActivation(rig.Comms, s, rig.Prompter);
        EXPECT_EQ(activated.has_value(), allowed) << "asked the device";
        if (activated)
            EXPECT_EQ(*activated, TResultCode::Done);
        EXPECT_EQ(Steps(rig.Sim.Logger), allowed ? QStringList{"activate"} : QStringList{});
        EXPECT_EQ(rig.Prompter.Messages(),
                  allowed ? QStringList{}
                          : QStringList{"Programs cannot be activated. Firmware may not be downgraded."});
    }
}

TEST(Activation, GTSwitchAsModuleCommands)
{
    struct TCase {
        const char* Name;
        int Type;
        qint16 Pending;
        qint16 Active;
        std::vector<QByteArray> Commands;
    };
    const TCase cases[] = {
        {"script", 16, 105, 100, {"at", "at#escript=\"BrellowGT_105.pyc\"", "at#dscript=\"BrellowGT_100.pyc\""}},
        {"program", 19, 7, 0, {"at", "at#m2mrun=2,\"BrellowGT_007.bin\"", "at#m2mdel=\"/mod/BrellowGT_000.bin\""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(c.Type);
        const std::size_t first = rig.Modem.Commands.size();
        TProgramStatus s;
        s.LoggerType = c.Type;
        s.Connected = true;
        s.GT = TGTInventory{10, c.Pending, 20, c.Active};
        EXPECT_EQ(RunActivation(rig.Comms, s, rig.Prompter), std::optional<TResultCode>(TResultCode::Done));
        EXPECT_EQ(std::vector<QByteArray>(rig.Modem.Commands.begin() + qsizetype(first), rig.Modem.Commands.end()),
                  c.Commands);
    }
}

// Every question whose Yes erases data is asked as destructive; what the
// device did is read back, a failed command leaves the screen to start
// afresh.
TEST(ProgramCommands, ClearStartStopDelete)
{
    using A = TAfterProgramCommand;
    struct TCase {
        const char* Name;
        int Type;
        int Tag;
        int Answer; // -1: no question
        bool Silent; // the logger answers nothing
        A After;
        QStringList Steps;
    };
    const TCase cases[] = {
        {"clear everything", 5, 224, TModalResult::Yes, false, A::ReadBack, {"clear"}},
        {"clear logs only", 5, 224, TModalResult::YesToAll, false, A::Unchanged, {"clear logs"}},
        {"clear declined", 5, 224, TModalResult::No, false, A::Unchanged, {}},
        {"start", 13, 225, -1, false, A::ReadBack, {"start"}},
        {"stop", 13, 226, -1, false, A::ReadBack, {"stop"}},
        {"start unanswered", 13, 225, -1, true, A::Rebuild, {"start"}},
        {"stop unanswered", 13, 226, -1, true, A::Rebuild, {"stop"}},
        {"delete K6: banks 3, 2, 1", 5, 227, TModalResult::Yes, false, A::ReadBack, {"erase 3", "erase 2", "erase 1"}},
        {"delete Brellow: banks 2, 1", 11, 227, TModalResult::Yes, false, A::ReadBack, {"erase 2", "erase 1"}},
        {"delete K4: bank 1", 8, 227, TModalResult::Yes, false, A::ReadBack, {"erase 1"}},
        {"delete declined", 10, 227, TModalResult::No, false, A::Unchanged, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        rig.Sim.Logger.RequestLog.clear();
        rig.Sim.Logger.Faults.Silent = c.Silent;
        if (c.Answer >= 0)
            rig.Prompter.QueueResult(c.Answer);
        EXPECT_EQ(RunProgramCommand(c.Tag, rig.Comms, rig.Prompter), c.After);
        EXPECT_EQ(Steps(rig.Sim.Logger), c.Steps);
        if (c.Answer >= 0) {
            ASSERT_FALSE(rig.Prompter.Calls().empty());
            EXPECT_TRUE(rig.Prompter.Calls()[0].Destructive);
        } else if (c.Silent) {
            // The failure, in one box.
            ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
            EXPECT_EQ(rig.Prompter.Calls()[0].Type, TDialogType::Error);
        } else {
            EXPECT_TRUE(rig.Prompter.Calls().empty());
        }
    }
}

// Who may stop a start of the logger's programs. Start Programs is the
// user's own command (the screen offers Abort while it runs): an Abort
// pressed before its request goes out stops it, nothing reaches the logger
// and no failure is told. A start on the way back of another command (Run
// Script's and Check SWV's restart, the upgrade's) runs under an Abort the
// window still holds for that command: the logger logs again.
TEST(ProgramCommands, AnAbortStopsTheUsersStartButNeverAStartOnTheWayBack)
{
    struct TCase {
        const char* Name;
        int Type;
        bool RunningBefore;
        const char* AbortOn; // the status text at which Abort is pressed; nullptr: held from before
        std::function<TResultCode(TDeviceRig&)> Run;
        TResultCode Result;
        QStringList Steps;
        bool RunningAfter;
    };
    const auto pressed = [](TDeviceRig& rig) {
        // The screen reads back what a command it ran did; the command's
        // own result is what the logger was told.
        (void)RunProgramCommand(225, rig.Comms, rig.Prompter);
        return rig.Comms.CommandEnd().Outcome == TCommandOutcome::Cancelled ? TResultCode::Cancelled
                                                                             : TResultCode::Done;
    };
    const TCase cases[] = {
        {"Start Programs pressed, Abort before its request goes out", 13, false, "Starting Program", pressed,
         TResultCode::Cancelled, {}, false},
        {"Start Programs pressed, no Abort", 13, false, "", pressed, TResultCode::Done, {"start"}, true},
        {"a command's restart under the Abort it holds", 13, false, nullptr,
         [](TDeviceRig& rig) { return rig.Comms.RestartPrograms(); }, TResultCode::Done, {"start"}, true},
        {"the upgrade's restart after an Abort at its second bank", 5, true, "Sending Software Bank 2",
         [](TDeviceRig& rig) {
             return RunAutoUpgrade(rig.Comms, 5, Files(rig.Base.path() + QLatin1Char('/'), 2), rig.Prompter);
         },
         TResultCode::Cancelled, {"stop", "firmware", "bank 1", "start"}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        rig.Sim.Device.ProgramsRunning = c.RunningBefore;
        rig.Sim.Logger.RequestLog.clear();
        // The window holds an Abort until the command it was pressed for
        // has returned: once set, the flag stays set.
        rig.AbortFlag = c.AbortOn == nullptr;
        rig.AbortOnText = c.AbortOn ? QLatin1String(c.AbortOn) : QString();
        EXPECT_EQ(c.Run(rig), c.Result);
        EXPECT_EQ(Steps(rig.Sim.Logger), c.Steps);
        EXPECT_EQ(rig.Sim.Device.ProgramsRunning, c.RunningAfter);
        QStringList errors;
        for (const TScriptedPrompter::TCall& call : rig.Prompter.Calls())
            if (call.Type == TDialogType::Error)
                errors << call.Text;
        EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
        EXPECT_TRUE(rig.Comms.Connected());
    }
}

// An Abort pressed while the logger holds the answer to a program command
// that already went out: the logger acted on it, so the user is told it
// was sent and its answer not awaited, and the screen is to show no state
// of the logger's programs until it reads them again.
TEST(ProgramCommands, AnAbortAfterTheRequestWentOutIsToldAsSentAndUnawaited)
{
    struct TCase {
        const char* Name;
        int Type;
        int Tag;
        int Answer; // -1: no question
        bool RunningBefore;
        const char* Step;    // what the logger took
        const char* Command; // as the box names it
        TAfterProgramCommand After;
    };
    // A clear of the logs alone leaves the programs as the screen shows them.
    const TCase cases[] = {
        {"start", 5, 225, -1, false, "start", "Start Programs", TAfterProgramCommand::NotKnown},
        {"stop", 5, 226, -1, true, "stop", "Stop Programs", TAfterProgramCommand::NotKnown},
        {"delete", 5, 227, TModalResult::Yes, false, "", "Delete Programs", TAfterProgramCommand::NotKnown},
        {"clear everything", 5, 224, TModalResult::Yes, false, "clear", "Clear Device",
         TAfterProgramCommand::NotKnown},
        {"clear logs only", 5, 224, TModalResult::YesToAll, false, "clear logs", "Clear Logs",
         TAfterProgramCommand::Unchanged},
        {"K4 FX clear everything", 12, 224, TModalResult::Yes, false, "clear", "Clear Device",
         TAfterProgramCommand::NotKnown},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        rig.Sim.Device.ProgramsRunning = c.RunningBefore;
        rig.Sim.Logger.RequestLog.clear();
        if (c.Answer >= 0)
            rig.Prompter.QueueResult(c.Answer);
        // The logger acts on the request and holds its answer longer than
        // the program waits; the user presses Abort meanwhile, and the
        // window holds it until the command has returned.
        rig.Sim.Logger.Faults.HoldMs = 600000;
        rig.Sim.Logger.OnUnanswered = [&rig](const TPmFrame&) { rig.AbortFlag = true; };
        const TAfterProgramCommand after = RunProgramCommand(c.Tag, rig.Comms, rig.Prompter);
        rig.Sim.Logger.OnUnanswered = nullptr;
        ASSERT_TRUE(rig.AbortFlag) << "the logger held no answer";
        if (c.Step[0] != '\0')
            EXPECT_TRUE(Steps(rig.Sim.Logger).contains(QLatin1String(c.Step)));
        EXPECT_EQ(rig.Comms.CommandEnd().Outcome, TCommandOutcome::Cancelled);
        QStringList boxes; // the command's question aside
        for (const TScriptedPrompter::TCall& call : rig.Prompter.Calls())
            if (call.Kind == QLatin1String("message") && !call.Destructive)
                boxes << call.Text;
        EXPECT_EQ(boxes.size(), 1) << qPrintable(boxes.join('\n'));
        EXPECT_TRUE(boxes.value(0).startsWith(QStringLiteral("%1 was sent to the logger, but Abort ended the wait for "
                                                            "its answer").arg(QLatin1String(c.Command))))
            << qPrintable(boxes.value(0));
        EXPECT_EQ(after, c.After);
        EXPECT_TRUE(rig.Comms.Connected()) << "an Abort keeps the link";
    }
}

// An upgrade stopped by Abort once some of its files went to the logger has
// changed the logger: told so in one box, never as a plain failure, and the
// logger's programs are not left stopped.
TEST(UpgradeAbort, AnAbortAfterPartOfTheFilesWentIsToldAsSentInPart)
{
    struct TCase {
        const char* Name;
        int Type;
        bool Manual;
        const char* Command; // as the box names it
        QStringList Steps;   // what the logger took
    };
    const TCase cases[] = {
        {"Auto Upgrade, K9 FX, at bank 2", 13, false, "Auto Upgrade", {"firmware", "bank 1"}},
        {"Auto Upgrade, K6, at bank 2", 5, false, "Auto Upgrade", {"stop", "firmware", "bank 1", "start"}},
        {"Manual Upgrade, Brellow, at bank 2", 11, true, "Manual Upgrade", {"stop", "bank 1", "start"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.Type));
        rig.Sim.Device.ActivationOfflineMs = 0;
        rig.Sim.Logger.RequestLog.clear();
        // The window holds the Abort until the command has returned.
        rig.AbortOnText = QStringLiteral("Sending Software Bank 2");
        const TProgramFiles files = Files(rig.Base.path() + QLatin1Char('/'), c.Type == 13 ? 3 : 2);
        TResultCode r = TResultCode::Done;
        if (c.Manual) {
            const TManualUpgradeRequest request{c.Type, true, false, false, files.SoftwareFiles, "", ""};
            rig.Prompter.QueueResult(TModalResult::Ok);
            r = RunManualUpgrade(rig.Comms, request, rig.Prompter);
        } else {
            r = RunAutoUpgrade(rig.Comms, c.Type, files, rig.Prompter);
        }
        EXPECT_EQ(r, TResultCode::Cancelled);
        EXPECT_EQ(Steps(rig.Sim.Logger), c.Steps);
        QStringList boxes; // the manual upgrade's question aside
        for (const TScriptedPrompter::TCall& call : rig.Prompter.Calls())
            if (call.Kind == QLatin1String("message") && call.Buttons == TButton::Ok)
                boxes << call.Text;
        EXPECT_EQ(boxes.size(), 1) << qPrintable(boxes.join('\n'));
        EXPECT_TRUE(boxes.value(0).startsWith(
            QStringLiteral("%1 was stopped by Abort after part of it had gone to the logger").arg(QLatin1String(c.Command))))
            << qPrintable(boxes.value(0));
    }
}

// A program command whose request the logger refuses, leaves unanswered or
// loses the link under, at each of its requests in turn: never told as
// done, told in one error box that names the cause, and the screen starts
// afresh. A refusal keeps the link.
TEST(ProgramCommands, AFailedRequestIsToldOnceAndNeverAsDone)
{
    using TWay = TSimFaults::TFrom;
    struct TCommand {
        const char* Name;
        int Tag;
        int Answer; // -1: no question
        const char* Failed; // the box names the command so
    };
    const TCommand commands[] = {
        {"clear everything", 224, TModalResult::Yes, "Clear Device failed"},
        {"clear logs only", 224, TModalResult::YesToAll, "Clear Logs failed"},
        {"start", 225, -1, "Start Programs failed"},
        {"stop", 226, -1, "Stop Programs failed"},
        {"delete", 227, TModalResult::Yes, "Delete Programs failed"},
    };
    // A K6 is read back after its clear; the K4 FX and the K8 wait for the
    // erase first (a cleared K8 answers on address 1).
    for (const int type : {5, 12, 17}) {
        for (const TCommand& command : commands) {
            if (type == 17 && command.Tag != 224)
                continue; // a K8 has no banks to start, stop or delete
            int requests = 0;
            {
                TDeviceRig rig(type, TSimTransport::TcpClient);
                ASSERT_TRUE(rig.ConnectAs(type));
                const int before = rig.Sim.Logger.Counters.Requests;
                if (command.Answer >= 0)
                    rig.Prompter.QueueResult(command.Answer);
                const TAfterProgramCommand after = RunProgramCommand(command.Tag, rig.Comms, rig.Prompter);
                ASSERT_NE(after, TAfterProgramCommand::Rebuild)
                    << type << " " << command.Name << ": " << qPrintable(rig.Prompter.Messages().join('\n'));
                requests = rig.Sim.Logger.Counters.Requests - before;
                ASSERT_GE(requests, 1);
            }
            for (int n = 1; n <= requests; ++n) {
                for (const TWay way : {TWay::Refused, TWay::Silent, TWay::Cut}) {
                    const char* wayName = way == TWay::Refused ? "refused" : way == TWay::Silent ? "silent" : "cut";
                    SCOPED_TRACE(std::to_string(type) + " " + command.Name + ", request " + std::to_string(n) + " of "
                                 + std::to_string(requests) + " " + wayName);
                    TDeviceRig rig(type, TSimTransport::TcpClient);
                    ASSERT_TRUE(rig.ConnectAs(type));
                    TSimFaults& faults = rig.Sim.Logger.Faults;
                    const int from = rig.Sim.Logger.Counters.Requests;
                    faults.FailRequest(way, from, n);
                    if (command.Answer >= 0)
                        rig.Prompter.QueueResult(command.Answer);
                    rig.Prompter.Clear();
                    EXPECT_EQ(RunProgramCommand(command.Tag, rig.Comms, rig.Prompter), TAfterProgramCommand::Rebuild);
                    const QString all = rig.Prompter.Messages().join('\n');
                    EXPECT_FALSE(all.contains(QStringLiteral("cleared successfully"))) << qPrintable(all);
                    QStringList errors;
                    for (const TScriptedPrompter::TCall& call : rig.Prompter.Calls())
                        if (call.Type == TDialogType::Error)
                            errors << call.Text;
                    ASSERT_EQ(errors.size(), 1) << qPrintable(all);
                    // Its own failure, or the read-back's, which names its step.
                    EXPECT_TRUE(errors[0].contains(QLatin1String(command.Failed))
                                || errors[0].startsWith(QStringLiteral("Reading the logger's details failed")))
                        << qPrintable(errors[0]);
                    const TCommandOutcome outcome = rig.Comms.CommandEnd().Outcome;
                    switch (way) {
                    case TWay::Refused:
                        EXPECT_EQ(outcome, TCommandOutcome::Refused) << OutcomeName(outcome);
                        EXPECT_TRUE(errors[0].contains(QStringLiteral("refused"))) << qPrintable(errors[0]);
                        EXPECT_TRUE(rig.Comms.Connected()) << "the logger answered: the link stays";
                        break;
                    case TWay::Silent:
                        EXPECT_EQ(outcome, TCommandOutcome::Silent) << OutcomeName(outcome);
                        break;
                    case TWay::Cut:
                        EXPECT_EQ(outcome, TCommandOutcome::Cut) << OutcomeName(outcome);
                        break;
                    case TWay::ReplyLost:
                        break; // not drawn here
                    }
                    // The request that failed is named, but by a read-back
                    // that tells its own step.
                    if (errors[0].contains(QLatin1String(command.Failed))) {
                        EXPECT_TRUE(errors[0].contains(QStringLiteral("The step that failed"))) << qPrintable(errors[0]);
                    }
                }
            }
        }
    }
}

// A K8 whose end of data never reads 0 while it is asked: the erase is not
// confirmed, and Clear Device says so, never that the device was cleared.
TEST(ProgramCommands, ClearDeviceWithoutAConfirmedEraseIsNoSuccess)
{
    for (const int type : {12, 17}) {
        SCOPED_TRACE(type);
        TDeviceRig rig(type, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(type));
        rig.Sim.Device.PointerWords = std::array<quint16, 4>{0, 0, 40, 0};
        rig.Prompter.QueueResult(TModalResult::Yes);
        EXPECT_EQ(RunProgramCommand(224, rig.Comms, rig.Prompter), TAfterProgramCommand::Rebuild);
        const QStringList messages = rig.Prompter.Messages();
        EXPECT_FALSE(messages.join('\n').contains(QStringLiteral("cleared successfully")));
        ASSERT_EQ(messages.size(), 2) << qPrintable(messages.join('\n')); // the question, the refusal
        EXPECT_TRUE(messages[1].contains(QStringLiteral("did not confirm that its erase finished")))
            << qPrintable(messages[1]);
        EXPECT_TRUE(messages[1].contains(QStringLiteral("still read 40"))) << qPrintable(messages[1]);
        EXPECT_TRUE(rig.Comms.Connected());
        EXPECT_EQ(rig.Sim.Device.ClearCount, 1);
    }
}

// Nobody to answer (an unattended run, or a prompter that shows nothing):
// the questions that erase are declined and the device is not touched.
TEST(ProgramCommands, NobodyToAnswerErasesNothing)
{
    for (const int tag : {224, 227}) {
        SCOPED_TRACE(tag);
        TDeviceRig rig(5, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(5));
        rig.Sim.Logger.RequestLog.clear();
        QStringList log;
        TCommandLinePrompter unattended([&](const QString& line) { log << line; });
        EXPECT_EQ(RunProgramCommand(tag, rig.Comms, unattended), TAfterProgramCommand::Unchanged);
        EXPECT_TRUE(rig.Sim.Logger.RequestLog.empty());
        ASSERT_EQ(log.size(), 2);
        EXPECT_EQ(log[1], QStringLiteral("Answered No: an unattended run erases nothing on the device or this computer."));
    }
}

TEST(ProgramCommands, ClearDeviceAsksWithTheModelsTexts)
{
    for (const int type : {5, 17}) {
        SCOPED_TRACE(type);
        TScriptedPrompter prompter;
        prompter.QueueResult(TModalResult::No);
        EXPECT_EQ(AskClearDevice(type, prompter), TClearChoice::Cancelled);
        ASSERT_EQ(prompter.Calls().size(), 1u);
        const QStringList captions = prompter.Calls()[0].Captions;
        EXPECT_TRUE(captions.contains(type == 17 ? QStringLiteral("Clear logged data AND device configuration")
                                                 : QStringLiteral("Clear software, logged data AND config")));
        EXPECT_TRUE(prompter.Calls()[0].Text.contains(type == 17 ? QStringLiteral("configuration settings and logged")
                                                                 : QStringLiteral("and device software")));
    }
}

} // namespace

} // namespace program_actions_test
