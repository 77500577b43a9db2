// Program control and device upgrade against the simulated logger: each
// operation as the requests the logger saw and the texts the user saw.
#include "DeviceRig.h"

#include "TSimModels.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace program_control_test {

namespace {

// Functions of our framing (docs/protocol.md section 3).
constexpr int kFuncMemoryRead = 3;
constexpr int kFuncBank = 4;
constexpr int kFuncStart = 8;
constexpr int kFuncStop = 9;
constexpr int kFuncClear = 10;
constexpr int kFuncFirmware = 24;
constexpr quint16 kEraseBlock = 0xFFFF;

// The functions the logger was asked for, in order, with repeats of one
// function (blocks of a file, retries) folded into one entry.
std::vector<int> FunctionRuns(const TSimLogger& logger)
{
    std::vector<int> out;
    for (const TPmFrame& f : logger.RequestLog) {
        if (out.empty() || out.back() != f.Function)
            out.push_back(f.Function);
    }
    return out;
}

// The banks erased, in order (each retry counted once).
std::vector<int> ErasedBanks(const TSimLogger& logger)
{
    std::vector<int> out;
    int lastSequence = -1;
    for (const TPmFrame& f : logger.RequestLog) {
        if (f.Function == kFuncBank && f.SrcIntDB == kEraseBlock && f.Sequence != lastSequence)
            out.push_back(f.DestIntDB);
        lastSequence = f.Sequence;
    }
    return out;
}

void Connect(TDeviceRig& rig, int type)
{
    ASSERT_TRUE(rig.ConnectAs(type));
    rig.Profile.SerialNo = QStringLiteral("SIM0001");
}

TEST(ProgramControl, BankStatusIsReadOnlyWhereBanksExist)
{
    struct TCase {
        const char* Name;
        int Type;
        bool Running;
        qint16 Word;
        int Requests;
    };
    const TCase cases[] = {
        // Bank 1 loaded (bit 0), running (bit 1); banks 2 and 3 blank as delivered.
        {"K6 running", 5, true, 0x0003, 1},
        {"K6 stopped", 5, false, 0x0001, 1},
        {"K8: no word", 17, true, -5, 0},
        {"Brellow GT: no word", 16, true, -5, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        Connect(rig, c.Type);
        rig.Sim.Device.ProgramsRunning = c.Running;
        qint16 word = -5;
        EXPECT_EQ(rig.Comms.ReadBankStatus(word), TResultCode::Done);
        EXPECT_EQ(word, c.Word);
        EXPECT_EQ(rig.Sim.Logger.Counters.Requests, c.Requests);
    }
}

TEST(ProgramControl, StartAndStopTheirTextsAndFailures)
{
    struct TCase {
        const char* Name;
        bool Start;
        bool Silent;
        TResultCode Result;
        bool Running;
        QStringList Texts;
    };
    const TCase cases[] = {
        {"start", true, false, TResultCode::Done, true, {QStringLiteral("Starting Program")}},
        {"stop", false, false, TResultCode::Done, false, {}},
        {"start unanswered: the text stays", true, true, TResultCode::NoReply, false,
         {QStringLiteral("Starting Program")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(5, TSimTransport::TcpClient);
        Connect(rig, 5);
        rig.Sim.Device.ProgramsRunning = !c.Start;
        rig.Sim.Logger.Faults.Silent = c.Silent;
        QString last = QStringLiteral("unset");
        // Traffic pulses carry no text of their own.
        rig.Comms.OnStatus = [&](TLoggerCommunication&, const QString& text, bool transmit, bool receive, bool) {
            if (!transmit && !receive)
                last = text;
        };
        EXPECT_EQ(c.Start ? rig.Comms.StartProgram() : rig.Comms.StopProgram(), c.Result);
        EXPECT_EQ(rig.Sim.Device.ProgramsRunning, c.Running);
        EXPECT_EQ(rig.Notifies, c.Silent ? 1 : 0);
        EXPECT_EQ(last, c.Silent ? c.Texts.back() : QString()) << "the text at the end";
    }
}

TEST(ProgramControl, ClearDeviceWaitsZeroesAndRereads)
{
    struct TCase {
        const char* Name;
        int Type;
        int AnswerLimit;   // requests answered (-1: all)
        TResultCode Result;
        int AddressAfter;  // device and profile
        QString LastEraseText; // empty: no erase text
        bool Took;     // the logger took the clear
        bool Cleared;  // and confirmed it: told as done
    };
    const QString erase = QStringLiteral("Erasing device ..");
    const TCase cases[] = {
        {"K8: pointer 0 at the first poll, no dot", 17, -1, TResultCode::Done, 1, QString(), true, true},
        // The erase never confirmed: no success, though the logger (and so
        // the profile) took the clear and its new address.
        {"K8 that never answers the poll: six dots", 18, 1, TResultCode::NoReply, 1,
         erase + QStringLiteral("......"), true, false},
        {"K4 FX polls at its own address", 12, -1, TResultCode::Done, TDeviceRig::kAddress, QString(), true, true},
        {"Quendal FX keeps its address", 15, -1, TResultCode::Done, TDeviceRig::kAddress, QString(), true, true},
        {"clear unanswered", 13, 0, TResultCode::NoReply, TDeviceRig::kAddress, QString(), false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        LoadSimModel(rig.Sim.Device, 2);
        LoadSimRecords(rig.Sim.Device, 30, 2);
        if (c.Type == 17 || c.Type == 18)
            InstallDeltaWindow(rig.Sim.Device, {}, 0);
        Connect(rig, c.Type);
        ASSERT_TRUE(rig.Profile.SaveProfile());
        rig.Profile.ModelImage()->fill('\x77');
        rig.Sim.Logger.Faults.AnswerLimit = c.AnswerLimit;

        EXPECT_EQ(rig.Comms.ClearDevice(), c.Result);
        EXPECT_EQ(rig.Sim.Device.Address, c.AddressAfter);
        EXPECT_EQ(rig.Profile.CommsAddr, c.AddressAfter);
        EXPECT_EQ(rig.Sim.Device.Records.empty(), c.Took);
        QStringList eraseTexts = rig.Texts.filter(QStringLiteral("Erasing device"));
        EXPECT_EQ(eraseTexts.isEmpty() ? QString() : eraseTexts.back(), c.LastEraseText);
        if (c.Cleared && c.AnswerLimit < 0) {
            // The re-read filled the image from the (cleared) device again.
            EXPECT_NE(rig.Profile.ModelImage()->count('\x77'), rig.Profile.ModelImage()->size());
        }
        if (!c.Took) {
            EXPECT_EQ(rig.Profile.ModelImage()->count('\x77'), rig.Profile.ModelImage()->size());
        } else if (!c.Cleared) {
            EXPECT_EQ(rig.Profile.ModelImage()->count('\0'), rig.Profile.ModelImage()->size());
        }
        if (!c.Cleared) {
            EXPECT_EQ(rig.Notifies, 1);
        }
        EXPECT_EQ(rig.Prompter.Messages().contains(QStringLiteral("Device cleared successfully.")), c.Cleared);
        if (c.Type == 18) {
            TLoggerProfile reloaded;
            reloaded.SetBaseFolder(rig.Profile.BaseFolder());
            reloaded.Name = rig.Profile.Name;
            ASSERT_TRUE(reloaded.LoadProfile());
            EXPECT_EQ(reloaded.CommsAddr, 1) << "the K8's new address is saved";
        }
    }
}

// A K8 that took its clear but whose acknowledgement was lost on the line
// answers on address 1 from then on: it is asked there, and the clear goes
// on as one acknowledged (its erase confirmed and the logger read back
// before it is told done), with the profile following the logger to its new
// address, so the next request finds it.
TEST(ProgramControl, AK8ClearWhoseReplyIsLostLeavesTheProfileWhereTheLoggerIs)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    LoadSimModel(rig.Sim.Device, 2);
    LoadSimRecords(rig.Sim.Device, 30, 2);
    InstallDeltaWindow(rig.Sim.Device, {}, 0);
    Connect(rig, 17);
    ASSERT_TRUE(rig.Profile.SaveProfile());
    ASSERT_NE(rig.Profile.CommsAddr, 1);
    rig.Sim.Logger.Faults.LoseCountFrom = rig.Sim.Logger.Counters.Requests;
    rig.Sim.Logger.Faults.LoseReplyTo = 1;

    EXPECT_EQ(rig.Comms.ClearDevice(), TResultCode::Done);
    EXPECT_EQ(rig.Sim.Device.ClearCount, 1);
    EXPECT_EQ(rig.Sim.Device.Address, 1);
    EXPECT_EQ(rig.Profile.CommsAddr, 1);
    EXPECT_EQ(rig.Prompter.Messages(), QStringList{QStringLiteral("Device cleared successfully.")});
    TLoggerProfile reloaded;
    reloaded.SetBaseFolder(rig.Profile.BaseFolder());
    reloaded.Name = rig.Profile.Name;
    ASSERT_TRUE(reloaded.LoadProfile());
    EXPECT_EQ(reloaded.CommsAddr, 1) << "the K8's new address is saved";
    EXPECT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done) << "the next request finds the logger";
}

// The same clear, but the link goes as the K8 is asked at address 1 whether
// it took it: nothing says where the logger is, so the profile keeps its
// address and notes address 1, and the next connection, finding nothing at
// the old address, finds the logger there by its serial number and moves
// the profile along.
TEST(ProgramControl, AK8ClearWhoseLinkGoesIsLookedForAtAddressOneByTheNextConnection)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    LoadSimModel(rig.Sim.Device, 2);
    LoadSimRecords(rig.Sim.Device, 30, 2);
    InstallDeltaWindow(rig.Sim.Device, {}, 0);
    Connect(rig, 17);
    ASSERT_EQ(rig.Comms.ReadSerialNumber(), TResultCode::Done);
    ASSERT_TRUE(rig.Profile.SaveProfile());
    const int old = rig.Profile.CommsAddr;
    ASSERT_NE(old, 1);
    // The clear is taken and its reply lost; the question at address 1 is
    // the next request the logger counts, and the link goes with it.
    rig.Sim.Logger.Faults.LoseCountFrom = rig.Sim.Logger.Counters.Requests;
    rig.Sim.Logger.Faults.LoseReplyTo = 1;
    rig.Sim.Logger.Faults.DropAfter = rig.Sim.Logger.Counters.Requests + 1;

    EXPECT_NE(rig.Comms.ClearDevice(), TResultCode::Done);
    ASSERT_EQ(rig.Sim.Device.ClearCount, 1);
    ASSERT_EQ(rig.Sim.Device.Address, 1);
    EXPECT_EQ(rig.Profile.CommsAddr, old) << "nothing confirmed the move";
    EXPECT_EQ(rig.Profile.CommsAddrUnconfirmed, std::optional<int>(1));

    rig.Sim.Logger.Faults = TSimFaults{};
    rig.Comms.Disconnect();
    QString reason;
    EXPECT_TRUE(rig.Connect(true, &reason)) << reason.toStdString();
    EXPECT_EQ(rig.Profile.CommsAddr, 1);
    EXPECT_FALSE(rig.Profile.CommsAddrUnconfirmed.has_value());
    TLoggerProfile reloaded;
    reloaded.SetBaseFolder(rig.Profile.BaseFolder());
    reloaded.Name = rig.Profile.Name;
    ASSERT_TRUE(reloaded.LoadProfile());
    EXPECT_EQ(reloaded.CommsAddr, 1) << "the K8's new address is saved";
    EXPECT_FALSE(reloaded.CommsAddrUnconfirmed.has_value());
}

TEST(ProgramControl, DeleteSoftwareBanksFromTheTopDown)
{
    struct TCase {
        const char* Name;
        int Type;
        int AnswerLimit;
        TResultCode Result;
        std::vector<int> Banks;
        int Notifies;
    };
    const TCase cases[] = {
        {"K9 FX: 3, 2, 1", 13, -1, TResultCode::Done, {3, 2, 1}, 0},
        {"K9 X: 3, 2, 1", 10, -1, TResultCode::Done, {3, 2, 1}, 0},
        {"Brellow: 2, 1", 11, -1, TResultCode::Done, {2, 1}, 0},
        {"K4: 1", 8, -1, TResultCode::Done, {1}, 0},
        {"Quendal FX: 1", 15, -1, TResultCode::Done, {1}, 0},
        {"K8: none", 17, -1, TResultCode::Done, {}, 0},
        {"K9 FX bank 3 unanswered: 2 and 1 stay", 13, 0, TResultCode::NoReply, {3}, 1},
        {"K6 bank 2 unanswered", 5, 1, TResultCode::NoReply, {3, 2}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        Connect(rig, c.Type);
        rig.Sim.Logger.Faults.AnswerLimit = c.AnswerLimit;
        EXPECT_EQ(rig.Comms.DeleteSoftwareBanks(), c.Result);
        EXPECT_EQ(ErasedBanks(rig.Sim.Logger), c.Banks);
        EXPECT_EQ(rig.Notifies, c.Notifies);
    }
}

// Disconnect while the logger erases after a clear: the wait ends at once,
// no success is told and nothing is read back, and the profile forgets what
// the logger held, since the logger took the clear.
TEST(ProgramControl, AClearClosedOnPurposeDuringTheEraseTellsNoSuccess)
{
    TDeviceRig rig(18, TSimTransport::TcpClient);
    LoadSimModel(rig.Sim.Device, 2);
    LoadSimRecords(rig.Sim.Device, 30, 2);
    InstallDeltaWindow(rig.Sim.Device, {}, 0);
    Connect(rig, 18);
    ASSERT_TRUE(rig.Profile.SaveProfile());
    rig.Profile.ModelImage()->fill('\x77');
    rig.Sim.Logger.Faults.AnswerLimit = 1; // the erase never ends
    rig.CloseOnText = QStringLiteral("Erasing device");
    int sentAtClose = -1;
    rig.Comms.OnClosed = [&](TLoggerCommunication&) { sentAtClose = rig.Sim.Logger.Counters.Requests; };
    const qint64 start = rig.Clock.ElapsedMs();

    EXPECT_EQ(rig.Comms.ClearDevice(), TResultCode::Cancelled);
    EXPECT_TRUE(rig.CloseOnText.isEmpty()) << "closed during the erase";
    // The first poll's reply time, then no more: unclosed the wait runs on.
    EXPECT_LT(rig.Clock.ElapsedMs() - start, 6000) << "the erase wait ended with the link";
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join(u'|').toStdString();
    EXPECT_EQ(rig.Notifies, 0);
    EXPECT_EQ(rig.Sim.Logger.Counters.Requests, sentAtClose) << "nothing asked after the close";
    EXPECT_EQ(rig.Profile.ModelImage()->count('\0'), rig.Profile.ModelImage()->size());
    TLoggerProfile reloaded;
    reloaded.SetBaseFolder(rig.Profile.BaseFolder());
    reloaded.Name = rig.Profile.Name;
    ASSERT_TRUE(reloaded.LoadProfile());
    EXPECT_EQ(reloaded.CommsAddr, 1) << "the cleared K8's address is saved";
}

TEST(ProgramControl, FXActivation)
{
    struct TCase {
        const char* Name;
        int Type;
        bool Silent;
        bool Abort;
        int OfflineMs;
        TResultCode Result;
        bool Activated;
        bool NotResponding; // the message to the user
        int Notifies;
    };
    const TCase cases[] = {
        {"K9 FX activates and comes back", 13, false, false, 10'000, TResultCode::Done, true, false, 0},
        {"K8 activates, no re-read", 17, false, false, 10'000, TResultCode::Done, true, false, 0},
        {"K9 X: type read only", 10, false, false, 10'000, TResultCode::Done, false, false, 0},
        {"no answer to the type read", 13, true, false, 10'000, TResultCode::NoReply, false, true, 1},
        {"cancelled during the type read", 13, false, true, 10'000, TResultCode::Cancelled, false, true, 0},
        {"K4 FX that never comes back is reported", 12, false, false, 60'000, TResultCode::NoReply, true, false, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        LoadSimModel(rig.Sim.Device, 2);
        Connect(rig, c.Type);
        const QByteArray image = QByteArray(rig.Profile.ModelImage()->size(), '\x3C');
        *rig.Profile.ModelImage() = image;
        rig.Sim.Device.ActivationOfflineMs = c.OfflineMs;
        rig.Sim.Logger.Faults.Silent = c.Silent;
        rig.AbortFlag = c.Abort;
        const qint64 start = rig.Clock.ElapsedMs();

        EXPECT_EQ(rig.Comms.WaitForFXActivation(), c.Result);
        EXPECT_EQ(rig.Sim.Device.Activations, c.Activated ? 1 : 0);
        EXPECT_EQ(rig.Notifies, c.Notifies);
        EXPECT_EQ(rig.Prompter.Messages().contains(
                      QStringLiteral("The device is not responding. Please check the connection.")),
                  c.NotResponding);
        if (c.Activated) {
            // 0xA55A to register 0 without reply, then 15 s of waiting.
            EXPECT_EQ(rig.Sim.Device.Writes.front(),
                      (TSimWrite{TSimWrite::TSpace::Registers, 0, QByteArray("\x5A\xA5", 2), false}));
            EXPECT_GE(rig.Clock.ElapsedMs() - start, 15'000);
            // A K8 has firmware only and is no FX model.
            const QString waiting = c.Type == 17 ? QStringLiteral("Waiting for device (activating firmware)")
                                                 : QStringLiteral("Waiting for device (activating FX firmware/software)");
            EXPECT_TRUE(rig.Texts.contains(waiting + QStringLiteral(" ...")));
            EXPECT_TRUE(rig.Texts.contains(waiting + QStringLiteral(" ..") + QString(10, QLatin1Char('.'))));
        } else {
            EXPECT_TRUE(rig.Sim.Device.Writes.empty());
        }
        EXPECT_EQ(*rig.Profile.ModelImage(), image) << "the re-read keeps the profile's image";
    }
}

// --- Upgrade -------------------------------------------------------------------

struct TUpgradeFiles {
    QTemporaryDir Dir;
    QString Firmware;
    QString Bank[3];
    QString Conversion;
    TUpgradeFiles()
    {
        Firmware = Dir.filePath(QStringLiteral("firmware.bin"));
        Conversion = Dir.filePath(QStringLiteral("TamrixK9FX_Conversion.fls"));
        Bank[0] = Dir.filePath(QStringLiteral("bank one ~1.bin"));
        Bank[1] = Dir.filePath(QStringLiteral("bank2.bin"));
        Bank[2] = Dir.filePath(QStringLiteral("bank3.bin"));
        WriteAll(Firmware, QByteArray(700, 'F'));
        WriteAll(Conversion, QByteArray(300, 'C'));
        for (int i = 0; i < 3; ++i)
            WriteAll(Bank[i], QByteArray(300 + 100 * i, char('1' + i)));
    }
    [[nodiscard]] QString Banks(int n) const
    {
        QStringList list;
        for (int i = 0; i < n; ++i)
            list << Bank[i];
        return list.join(QLatin1Char(','));
    }
};

TEST(UpgradeDevice, StepsByModelGroup)
{
    TUpgradeFiles files;
    const QString stopping = QStringLiteral("Stopping Program");
    const QString starting = QStringLiteral("Starting Program");
    const QString version = QStringLiteral("Getting version information");
    const QString success = QStringLiteral("Upgrade Completed Successfully");
    const QString softwareSent = QStringLiteral("Software sent successfully");
    const auto bank = [](int n) { return QStringLiteral("Sending Software Bank %1").arg(n); };

    struct TCase {
        const char* Name;
        int Type;
        QString Firmware;
        QString Software;
        // Up to and with the version check, after the reading of what the
        // logger runs and holds before its first change.
        std::vector<int> Functions;
        QStringList Texts;
    };
    const TCase cases[] = {
        {"K6: stop, firmware, three banks, start, version", 5, files.Firmware, files.Banks(3),
         {kFuncMemoryRead, kFuncStop, kFuncFirmware, kFuncBank, kFuncStart, kFuncMemoryRead},
         {stopping, bank(1), bank(2), bank(3), softwareSent, starting, version, success}},
        {"K9 FX firmware only: no stop, no start", 13, files.Firmware, QString(),
         {kFuncMemoryRead, kFuncFirmware, kFuncMemoryRead}, {version, success}},
        {"K8 software only", 17, QString(), files.Banks(2), {kFuncMemoryRead, kFuncBank, kFuncMemoryRead},
         {bank(1), bank(2), softwareSent, version, success}},
        {"K9 X conversion file alone: stop, send, end", 10, files.Conversion, QString(),
         {kFuncMemoryRead, kFuncStop, kFuncFirmware}, {stopping}},
        {"nothing to send", 5, QString(), QString(), {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        LoadSimModel(rig.Sim.Device, 2);
        Connect(rig, c.Type);
        const QByteArray image(rig.Profile.ModelImage()->size(), '\x5E');
        *rig.Profile.ModelImage() = image;

        EXPECT_EQ(rig.Comms.UpgradeDevice(c.Firmware, c.Software, QString(), true), TResultCode::Done);
        std::vector<int> functions = FunctionRuns(rig.Sim.Logger);
        // After the version check the device information is read again.
        const auto first = std::find(functions.begin(), functions.end(), kFuncMemoryRead);
        const auto check = first == functions.end() ? first : std::find(first + 1, functions.end(), kFuncMemoryRead);
        if (check != functions.end())
            functions.erase(check + 1, functions.end());
        EXPECT_EQ(functions, c.Functions);
        const QStringList steps{stopping, starting, version, success, softwareSent, bank(1), bank(2), bank(3)};
        // The texts of the steps up to the success; the re-read after it shows its own.
        QStringList shown;
        for (const QString& text : rig.Texts) {
            if (steps.contains(text))
                shown << text;
            if (text == success)
                break;
        }
        EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), c.Texts.join(QLatin1Char('|')).toStdString());
        if (!c.Firmware.isEmpty()) {
            EXPECT_EQ(rig.Sim.Device.Firmware, ReadAll(c.Firmware));
        }
        const QStringList banks = c.Software.isEmpty() ? QStringList() : c.Software.split(QLatin1Char(','));
        for (int i = 0; i < banks.size(); ++i) {
            EXPECT_EQ(rig.Sim.Device.Banks[std::size_t(i)], ReadAll(banks[i])) << "bank " << i + 1;
        }
        EXPECT_EQ(*rig.Profile.ModelImage(), image);
        EXPECT_EQ(rig.Notifies, 0);
    }
}

// A failure at each step ends the upgrade there with that step's result;
// programs it had stopped are started again first.
TEST(UpgradeDevice, AFailedStepEndsIt)
{
    TUpgradeFiles files;
    struct TCase {
        const char* Name;
        int RefusedFunction;
        QString Software;
        TResultCode Result;
        std::vector<int> Functions;
        bool CannotConnect;
        bool Running; // the logger's programs afterwards
        // The request refused by its number (the 11th: the version check
        // after the reading, the stop, 4 firmware and 3 bank requests and
        // the start); -1: none.
        int RefusedRequest = -1;
        // The box the device tells itself, by a part of its text: the files
        // went in, only the start did not.
        const char* Told = nullptr;
    };
    constexpr int kMem = kFuncMemoryRead;
    const TCase cases[] = {
        {"what the logger holds unreadable: nothing changed", kMem, files.Banks(1), TResultCode::NoReply, {kMem},
         false, true},
        {"stop refused", kFuncStop, files.Banks(1), TResultCode::NoReply, {kMem, kFuncStop}, false, true},
        {"firmware refused", kFuncFirmware, files.Banks(1), TResultCode::NoReply,
         {kMem, kFuncStop, kFuncFirmware, kFuncStart}, false, true},
        {"bank refused", kFuncBank, files.Banks(1), TResultCode::NoReply,
         {kMem, kFuncStop, kFuncFirmware, kFuncBank, kFuncStart}, false, true},
        {"start refused", kFuncStart, files.Banks(1), TResultCode::NoReply,
         {kMem, kFuncStop, kFuncFirmware, kFuncBank, kFuncStart}, false, false, -1,
         "The logger took the new programs, but they could not be started again (the logger refused the request"},
        {"version check refused", -1, files.Banks(1), TResultCode::NoReply,
         {kMem, kFuncStop, kFuncFirmware, kFuncBank, kFuncStart, kMem}, true, true, 11},
        // Every file is read before the first request: a list naming no
        // file for bank 2 is refused whole, and the logger is not stopped.
        {"empty middle entry: refused before the logger is stopped", -1,
         files.Bank[0] + QStringLiteral(",,") + files.Bank[2], TResultCode::BadArgument, {}, false, true},
        {"unreadable bank 3: refused before the logger is stopped", -1,
         files.Bank[0] + QStringLiteral(",") + files.Bank[1] + QStringLiteral(",/no/such/bank"),
         TResultCode::BadArgument, {}, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(5, TSimTransport::TcpClient);
        Connect(rig, 5);
        rig.Sim.Logger.Faults.NakFunction = c.RefusedFunction;
        if (c.RefusedRequest > 0)
            rig.Sim.Logger.Faults.FailRequest(TSimFaults::TFrom::Refused, rig.Sim.Logger.Counters.Requests,
                                              c.RefusedRequest);

        EXPECT_EQ(rig.Comms.UpgradeDevice(files.Firmware, c.Software, QString(), true), c.Result);
        EXPECT_EQ(FunctionRuns(rig.Sim.Logger), c.Functions);
        const bool refused = c.Result == TResultCode::BadArgument;
        // A refusal made before anything went out notifies nothing: it is no
        // failure of the link; it is told once, naming the file.
        EXPECT_EQ(rig.Notifies, refused ? 0 : 1);
        EXPECT_FALSE(rig.Texts.contains(QStringLiteral("Upgrade Completed Successfully")));
        EXPECT_EQ(rig.Prompter.Messages().size(), c.CannotConnect || refused || c.Told ? 1 : 0);
        if (c.Told) {
            EXPECT_TRUE(rig.Prompter.Messages().value(0).startsWith(QString::fromLatin1(c.Told)))
                << rig.Prompter.Messages().value(0).toStdString();
            EXPECT_TRUE(rig.Prompter.Messages().value(0).contains(QStringLiteral("the logger may hold its programs stopped")));
        }
        if (refused)
            EXPECT_TRUE(rig.Prompter.Messages().value(0).endsWith(QStringLiteral("The device was not changed.")));
        EXPECT_EQ(rig.Sim.Device.ProgramsRunning, c.Running);
    }
}

TEST(UpgradeDevice, SoftwarePathsSplitAtCommasOnly)
{
    TUpgradeFiles files;
    TDeviceRig rig(11, TSimTransport::TcpClient);
    Connect(rig, 11);
    // The first path holds a space and a "~".
    ASSERT_EQ(rig.Comms.SendSoftwareList(files.Banks(2)), TResultCode::Done);
    EXPECT_EQ(rig.Sim.Device.Banks[0], ReadAll(files.Bank[0]));
    EXPECT_EQ(rig.Sim.Device.Banks[1], ReadAll(files.Bank[1]));
}

} // namespace

} // namespace program_control_test
