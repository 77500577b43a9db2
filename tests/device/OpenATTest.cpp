// The cellular module's OpenAT upgrade against a logger whose line passes
// through to the module emulator and its XMODEM receiver.
#include "DeviceRig.h"

#include "TSimModels.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace open_at_test {

namespace {

// Gives the bytes the receiver should hold after a whole file. XMODEM sends fixed-size blocks, so
// the last one arrives filled up with 0x1A. Empty data stays empty, and a length already on a
// block boundary gets no filler.
QByteArray Padded(const QByteArray& data)
{
    // Adding 127 before the integer division rounds up to whole blocks: 700 bytes give 827 / 128 =
    // 6 blocks, or 768 bytes, of which 68 are filler.
    const qsizetype size = (data.size() + 127) / 128 * 128;
    return data + QByteArray(size - data.size(), '\x1A');
}

const QString kKeyPress = QStringLiteral("Please press any key on the device keypad and then click OK below to continue.");

// Every row gets a fresh rig, so counters and messages start anew, and sets one combination of
// device type, module answer, file list and fault. A module that is refused, unknown or silent
// still ends as Done with nothing loaded; the silent logger is the one row that ends as NoReply.
TEST(UpgradeOpenAT, StepsGuardsAndEndings)
{
    QTemporaryDir dir;
    const QString q24 = dir.filePath(QStringLiteral("OpenAT_Q24_1_20.dwl"));
    const QString q26 = dir.filePath(QStringLiteral("OpenAT_Q26_1_40.dwl"));
    // The name has letters where the other two have version digits, which is what brings up the
    // unknown-version warning in two of the rows.
    const QString unnamed = dir.filePath(QStringLiteral("OpenAT_Q26_abcd.dwl"));
    // The three files differ in both length and fill byte, so the received data shows which one
    // was sent and not merely that something arrived.
    ASSERT_TRUE(WriteAll(q24, QByteArray(700, '4')));
    ASSERT_TRUE(WriteAll(q26, QByteArray(1000, '6')));
    ASSERT_TRUE(WriteAll(unnamed, QByteArray(300, 'u')));

    struct TCase {
        const char* Name;
        int Type;
        QByteArray Version; // the module's AT+CGMR answer
        // One path, or two joined by a comma. With two, the Q2406 module gets the first and the
        // Q26 module the second; a single path is used for either.
        QString List;
        bool ModuleSilent;
        bool LoggerSilent;
        int Answer;         // to the unknown-version warning (0: none asked)
        TResultCode Result;
        QString Loaded;     // the file the receiver got (empty: none)
        int DownloadModes;
        // Counted apart from the download modes because the two can differ: after a "no" to the
        // warning the module is still restarted once, although it never entered download mode.
        int Restarts;
        QString Message;    // the first message shown
    };
    const QString versionShown = QStringLiteral("\"Open AT OS\",\"6.63\"");
    const TCase cases[] = {
        {"Q26 module takes the second file", 5, "R7.46.0 Q26Elite", q24 + QLatin1Char(',') + q26, false, false, 0,
         TResultCode::Done, q26, 1, 1, versionShown},
        {"Q2406 module takes the first file", 5, "R6.57 Q2406B", q24 + QLatin1Char(',') + q26, false, false, 0,
         TResultCode::Done, q24, 1, 1, versionShown},
        {"one file serves both", 8, "R6.57 Q2406B", q26, false, false, 0, TResultCode::Done, q26, 1, 1, versionShown},
        {"Brellow FX, Q2698 at 7.50, a 1.40 file: firmware first", 14, "R7.50.0.A1 Q2698", q26, false, false, 0,
         TResultCode::Done, QString(), 0, 0,
         QStringLiteral("To upgrade to this version of OpenAT you must first upgrade the firmware in the cellular module.\r\n"
                        "Please contact Torvesk Solutions for the latest firmware file and upgrade instructions.")},
        {"Brellow FX, unknown file version, the user says no", 14, "R7.50.0.A1 Q2698", unnamed, false, false,
         TModalResult::No, TResultCode::Done, QString(), 0, 1, QString()},
        {"Brellow FX, unknown file version, the user says yes", 14, "R7.50.0.A1 Q2698", unnamed, false, false,
         TModalResult::Yes, TResultCode::Done, unnamed, 1, 1, QString()},
        {"Maxon module: nothing loaded, and the user is told why", 5, "MM-6280", q26, false, false, 0,
         TResultCode::Done, QString(), 0, 0,
         QStringLiteral("The cellular module of this device is a Maxon module, which takes no OpenAT. OpenAT was not "
                        "loaded.")},
        {"unknown module", 5, "XYZ", q26, false, false, 0, TResultCode::Done, QString(), 0, 0,
         QStringLiteral("The modem type is not recognised.  OpenAT upgrade failed. If this continues please contact Torvesk Solutions.")},
        {"silent module", 5, "R7.46.0 Q26Elite", q26, true, false, 0, TResultCode::Done, QString(), 0, 0,
         QStringLiteral("The modem did not respond to any AT commands.  OpenAT upgrade failed. If this continues please contact Torvesk Solutions.")},
        {"silent logger", 5, "R7.46.0 Q26Elite", q26, false, true, 0, TResultCode::NoReply, QString(), 0, 0,
         QStringLiteral("The device is not responding. Please check the connection.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModuleRig m(c.Type);
        // The connection is made before any fault is set, since a silent logger could not be
        // connected to. A failed assertion here ends the whole test, not just this row.
        ASSERT_TRUE(m.Rig.ConnectAs(c.Type));
        m.Rig.Modem.VersionAnswer = c.Version;
        m.Rig.Modem.Mode = c.ModuleSilent ? TSimModem::TMode::Silent : TSimModem::TMode::Normal;
        m.Rig.Sim.Logger.Faults.Silent = c.LoggerSilent;
        // An answer is queued only for the rows that expect the warning, so none is left waiting
        // in the other rows.
        if (c.Answer != 0)
            m.Rig.Prompter.QueueResult(c.Answer);

        EXPECT_EQ(m.Rig.Comms.UpgradeOpenAT(c.List), c.Result);
        // Rows that load nothing expect an untouched receiver. The others compare the complete
        // padded file, so a short or doubled transfer fails as well.
        EXPECT_EQ(m.Receiver.Data, c.Loaded.isEmpty() ? QByteArray() : Padded(ReadAll(c.Loaded)));
        // The flag goes with a Done that loaded nothing, so a caller can tell it from a real
        // success. With NoReply it stays false, as the result already reports the failure.
        EXPECT_EQ(m.Rig.Comms.OpenATNotLoaded(), c.Result == TResultCode::Done && c.Loaded.isEmpty());
        EXPECT_EQ(m.Rig.Modem.DownloadModes, c.DownloadModes);
        EXPECT_EQ(m.Rig.Modem.Restarts, c.Restarts);
        const QStringList messages = m.Rig.Prompter.Messages();
        // An empty Message means that the row does not check the text, not that nothing was shown.
        // The assertion guards front() against an empty list.
        if (!c.Message.isEmpty()) {
            ASSERT_FALSE(messages.isEmpty());
            EXPECT_EQ(messages.front().toStdString(), c.Message.toStdString());
        }
        // Only the lost logger is notified. A silent or unknown module is reported through a
        // message, because the link to the logger still works.
        EXPECT_EQ(m.Rig.Notifies, c.LoggerSilent ? 1 : 0);
        // On every path the protocol hears the logger again.
        m.Rig.Sim.Logger.Faults.Silent = false;
        // Reading the clock is an ordinary exchange with the logger, so it fails if the line was
        // left passing through to the module or at the wrong settings.
        QDateTime clock;
        EXPECT_EQ(m.Rig.Comms.ReadClock(clock), TResultCode::Done);
    }
}

// The module and the file are the same in every row, so the device type alone decides how the
// upgrade finishes: with one of two prompts, or with none.
TEST(UpgradeOpenAT, TheEndPhaseByModel)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("OpenAT_1_20.dwl"));
    ASSERT_TRUE(WriteAll(file, QByteArray(300, 'x')));
    struct TCase {
        const char* Name;
        int Type;
        QString Prompt; // empty: the DTR pulse, no prompt
    };
    const TCase cases[] = {
        {"Brellow: power cycle", 11, QStringLiteral("Please power cycle your device and then click OK below to continue.")},
        {"Tamrix K6: key press", 5, kKeyPress},
        {"Tamrix K9 FX: DTR pulse", 13, QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModuleRig m(c.Type);
        ASSERT_TRUE(m.Rig.ConnectAs(c.Type));
        m.Rig.Modem.VersionAnswer = "R7.46.0 Q26Elite";
        ASSERT_EQ(m.Rig.Comms.UpgradeOpenAT(file), TResultCode::Done);
        const QStringList messages = m.Rig.Prompter.Messages();
        ASSERT_FALSE(messages.isEmpty());
        // The version message comes first and the closing prompt last. A type without a prompt
        // must therefore end with exactly one message.
        if (c.Prompt.isEmpty())
            EXPECT_EQ(messages.size(), 1) << "only the module version";
        else
            EXPECT_EQ(messages.back().toStdString(), c.Prompt.toStdString());
    }
}

// The upgrade with only an OpenAT list neither stops nor starts the programs.
TEST(UpgradeOpenAT, OnlyOpenATInAnUpgrade)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("OpenAT_1_20.dwl"));
    ASSERT_TRUE(WriteAll(file, QByteArray(300, 'x')));
    TModuleRig m(10);
    LoadSimModel(m.Rig.Sim.Device, 2);
    ASSERT_TRUE(m.Rig.ConnectAs(10));
    m.Rig.Modem.VersionAnswer = "R7.46.0 Q26Elite";
    // The first two arguments are the firmware and bank files. Left empty, they make the OpenAT
    // list the only work to do.
    EXPECT_EQ(m.Rig.Comms.UpgradeDevice(QString(), QString(), file, true), TResultCode::Done);
    // Functions 8 and 9 start and stop the programs. The counts are of requests that reached the
    // logger, so a needless stop followed by a start would show here too.
    EXPECT_EQ(m.Rig.Sim.Logger.Counters.ByFunction[8], 0);
    EXPECT_EQ(m.Rig.Sim.Logger.Counters.ByFunction[9], 0);
    EXPECT_EQ(m.Receiver.Data, Padded(ReadAll(file)));
    EXPECT_TRUE(m.Rig.Texts.contains(QStringLiteral("Upgrade Completed Successfully")));
}

// The link's own closer (Disconnect) while the module sends or restarts: the
// upgrade ends as cancelled, the line stays closed (a profile at another
// speed than the module's is not opened again for the end phase), and
// nothing is asked or told, also when an upgrade of the logger called it.
TEST(UpgradeOpenAT, ALinkClosedOnPurposeStaysClosedAndNothingIsTold)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("OpenAT_1_20.dwl"));
    // 3000 bytes fill 24 blocks, so the transfer is still under way when the link is closed at the
    // "Sending" text.
    ASSERT_TRUE(WriteAll(file, QByteArray(3000, 'x')));
    struct TCase {
        const char* Name;
        int Type;
        // The progress text at which the rig closes the link. It picks the stage of the upgrade
        // that gets interrupted.
        QString CloseOn;
        bool ThroughUpgrade;
    };
    const TCase cases[] = {
        {"K6, while the module is identified", 5, QStringLiteral("Preparing to send OpenAT"), false},
        {"K6, while the module restarts", 5, QStringLiteral("Waiting for device (modem rebooting)"), false},
        {"K9 FX, while the module restarts", 13, QStringLiteral("Waiting for device (modem rebooting)"), false},
        {"K6, while the file is sent", 5, QStringLiteral("Sending"), false},
        {"K9 X upgrade with only OpenAT, while the module restarts", 10,
         QStringLiteral("Waiting for device (modem rebooting)"), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModuleRig m(c.Type);
        LoadSimModel(m.Rig.Sim.Device, 2);
        m.Rig.Profile.Connection.BaudRate = 9600;
        ASSERT_TRUE(m.Rig.ConnectAs(c.Type));
        m.Rig.Modem.VersionAnswer = "R7.46.0 Q26Elite";
        // Set after connecting, so that the close falls within the upgrade.
        m.Rig.CloseOnText = c.CloseOn;
        const qint64 start = m.Rig.Clock.ElapsedMs();
        // Both ways in must return Cancelled: the outer upgrade has to pass the inner result on
        // and not turn it into a Done without OpenAT.
        const TResultCode r = c.ThroughUpgrade ? m.Rig.Comms.UpgradeDevice(QString(), QString(), file, true)
                                               : m.Rig.Comms.UpgradeOpenAT(file);
        EXPECT_EQ(r, TResultCode::Cancelled);
        // A text still set here would mean that the close never happened and the row tested
        // nothing. The joined texts then show what was reported instead.
        EXPECT_TRUE(m.Rig.CloseOnText.isEmpty()) << m.Rig.Texts.join(u'|').toStdString();
        EXPECT_FALSE(m.Rig.Comms.Link()->IsOpen()) << "the line closed on purpose stays closed";
        // This covers the version message too, which a completed upgrade shows first: closing the
        // link during the restart must suppress it along with the prompt.
        EXPECT_TRUE(m.Rig.Prompter.Messages().isEmpty()) << m.Rig.Prompter.Messages().join(u'|').toStdString();
        EXPECT_EQ(m.Rig.Notifies, 0) << "no lost link";
        // Measured on the rig's own clock from just before the call, so the time spent connecting
        // does not count.
        EXPECT_LT(m.Rig.Clock.ElapsedMs() - start, 10'000) << "no restart wait or end phase waited out";
    }
}

// A classic logger whose programs the upgrade stopped has them running again
// when the upgrade returns, whichever module it has and whichever step fails.
TEST(UpgradeOpenAT, AClassicUpgradeEndsWithItsProgramsRunning)
{
    QTemporaryDir dir;
    const QString firmware = dir.filePath(QStringLiteral("k6-firmware.bin"));
    const QString bank = dir.filePath(QStringLiteral("k6-bank1.bin"));
    const QString openAT = dir.filePath(QStringLiteral("OpenAT_1_20.dwl"));
    ASSERT_TRUE(WriteAll(firmware, QByteArray(600, 'F')));
    ASSERT_TRUE(WriteAll(bank, QByteArray(300, '1')));
    ASSERT_TRUE(WriteAll(openAT, QByteArray(400, 'o')));
    // The logger's function numbers, used both to index the request counters and to choose which
    // request gets refused.
    constexpr int kFuncBank = 4;
    constexpr int kFuncStart = 8;
    constexpr int kFuncStop = 9;
    constexpr int kFuncFirmware = 24;

    // One fault per row, each hitting a different step after the programs were stopped: the
    // firmware, the bank, the user's abort, or the transfer to the module.
    enum class TFault { None, FirmwareRefused, BankRefused, AbortInFirmware, ModuleCancelsTransfer };
    struct TCase {
        const char* Name;
        QByteArray Module; // the module's AT+CGMR answer
        bool ModuleSilent;
        TFault Fault;
        TResultCode Result;
        bool OpenATLoaded;
        // Tells apart two failures that both return NoReply: a logger that refuses a step is
        // notified as lost, while a module that cancels the transfer is not.
        int Notifies;
    };
    const TCase cases[] = {
        {"Q26 module, nothing fails", "R7.46.0 Q26Elite", false, TFault::None, TResultCode::Done, true, 0},
        {"Maxon module", "MM-6280", false, TFault::None, TResultCode::Done, false, 0},
        {"silent module", "R7.46.0 Q26Elite", true, TFault::None, TResultCode::Done, false, 0},
        {"unknown module", "XYZ", false, TFault::None, TResultCode::Done, false, 0},
        {"Maxon module, firmware refused", "MM-6280", false, TFault::FirmwareRefused, TResultCode::NoReply, false, 1},
        {"Q26 module, bank refused", "R7.46.0 Q26Elite", false, TFault::BankRefused, TResultCode::NoReply, false, 1},
        {"Q26 module, Abort during the firmware", "R7.46.0 Q26Elite", false, TFault::AbortInFirmware,
         TResultCode::Cancelled, false, 0},
        {"Q26 module cancels the transfer", "R7.46.0 Q26Elite", false, TFault::ModuleCancelsTransfer,
         TResultCode::NoReply, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModuleRig m(5);
        LoadSimModel(m.Rig.Sim.Device, 2);
        ASSERT_TRUE(m.Rig.ConnectAs(5));
        m.Rig.Modem.VersionAnswer = c.Module;
        m.Rig.Modem.Mode = c.ModuleSilent ? TSimModem::TMode::Silent : TSimModem::TMode::Normal;
        switch (c.Fault) {
        case TFault::FirmwareRefused: m.Rig.Sim.Logger.Faults.NakFunction = kFuncFirmware; break;
        case TFault::BankRefused: m.Rig.Sim.Logger.Faults.NakFunction = kFuncBank; break;
        case TFault::AbortInFirmware: m.Rig.AbortOnText = QStringLiteral("Sending Firmware"); break;
        case TFault::ModuleCancelsTransfer: m.Receiver.CancelAfter = 1; break;
        case TFault::None: break;
        }
        // Without this the check after the upgrade would prove little, since it has to show that
        // running programs were stopped and brought back.
        ASSERT_TRUE(m.Rig.Sim.Device.ProgramsRunning);

        EXPECT_EQ(m.Rig.Comms.UpgradeDevice(firmware, bank, openAT, true), c.Result);
        // One stop covers firmware, bank and OpenAT together. Starts may number more than one, as
        // what counts is the state at the end.
        EXPECT_EQ(m.Rig.Sim.Logger.Counters.ByFunction[kFuncStop], 1);
        EXPECT_GE(m.Rig.Sim.Logger.Counters.ByFunction[kFuncStart], 1);
        EXPECT_TRUE(m.Rig.Sim.Device.ProgramsRunning) << "the logger's programs run again";
        // Ended is expected only when the transfer was completed, so a module that cancels partway
        // counts as not loaded, like one that was never sent anything.
        EXPECT_EQ(m.Receiver.Ended, c.OpenATLoaded) << "the whole file went in";
        EXPECT_EQ(m.Rig.Notifies, c.Notifies);
        // Success is said only when every part went in.
        EXPECT_EQ(m.Rig.Texts.contains(QStringLiteral("Upgrade Completed Successfully")),
                  c.Result == TResultCode::Done && c.OpenATLoaded);
        // The two closing texts exclude each other, and a row that ends as NoReply or Cancelled
        // must show neither.
        EXPECT_EQ(m.Rig.Texts.contains(QStringLiteral("Upgrade completed, but OpenAT was not loaded")),
                  c.Result == TResultCode::Done && !c.OpenATLoaded);
    }
}

// Over a network link the module cannot be reached: the firmware goes in,
// the user is told that OpenAT needs the serial line, and the upgrade is
// not called a success.
TEST(UpgradeOpenAT, OverANetworkLinkNothingIsLoadedAndTheUserIsTold)
{
    QTemporaryDir dir;
    const QString firmware = dir.filePath(QStringLiteral("k9fx.bin"));
    const QString openAT = dir.filePath(QStringLiteral("OpenAT_1_20.dwl"));
    ASSERT_TRUE(WriteAll(firmware, QByteArray(600, 'F')));
    ASSERT_TRUE(WriteAll(openAT, QByteArray(400, 'o')));
    // Both network transports must behave alike, though one keeps a connection and the other sends
    // datagrams.
    for (const TSimTransport transport : {TSimTransport::TcpClient, TSimTransport::Udp}) {
        SCOPED_TRACE(TransportName(transport));
        TDeviceRig rig(13, transport);
        LoadSimModel(rig.Sim.Device, 2);
        ASSERT_TRUE(rig.ConnectAs(13));
        EXPECT_EQ(rig.Comms.UpgradeDevice(firmware, QString(), openAT, true), TResultCode::Done);
        // The firmware is compared without filler: 600 bytes in, 600 bytes stored. It shows that
        // the OpenAT refusal does not hold back the rest of the upgrade.
        EXPECT_EQ(rig.Sim.Device.Firmware, QByteArray(600, 'F'));
        EXPECT_TRUE(rig.Comms.OpenATNotLoaded());
        // The whole list is compared, so the user must be told exactly once and asked nothing
        // else.
        EXPECT_EQ(rig.Prompter.Messages(),
                  QStringList{QStringLiteral("OpenAT can be loaded only over a serial (RS232) connection to the device. "
                                             "OpenAT was not loaded.")});
        EXPECT_FALSE(rig.Texts.contains(QStringLiteral("Upgrade Completed Successfully")));
        EXPECT_TRUE(rig.Texts.contains(QStringLiteral("Upgrade completed, but OpenAT was not loaded")));
    }
}

} // namespace

} // namespace open_at_test
