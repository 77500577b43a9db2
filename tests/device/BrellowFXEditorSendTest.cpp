// ctest-label: regional
// The Brellow FX editor end to end: a configuration retrieved from the
// simulated logger, edited and sent back over loopback TCP or a pty, with
// the sections a slow link leaves out.
#include "FixedEditorDevice.h"

#include "../config/models/BrellowFXTestImage.h"
#include "TEditorSession.h"
#include "TPageTree.h"
#include "TfrCfgBrellowFX.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace brellow_fx_editor_send_test {

using namespace BrellowFXTest;

namespace {

constexpr int kBrellowFXType = 14;
constexpr int kRegisters = 808;                     // 1960-2767
constexpr quint16 kStampRegisters[] = {2766, 2767}; // bytes 1612-1615

struct TLogger {
    TDeviceRig Rig;
    std::unique_ptr<TfrCfgBrellowFX> Editor;

    explicit TLogger(TSimTransport transport, int baudRate = 0, const QByteArray& image = FixtureImage())
        : Rig(kBrellowFXType, transport)
    {
        Rig.Sim.Device.LoadRegisterImage(kFirstRegister, image);
        if (baudRate > 0)
            Rig.Profile.Connection.BaudRate = baudRate;
        EXPECT_TRUE(Rig.ConnectAs(kBrellowFXType));
        EXPECT_EQ(Rig.Comms.GetConfig(), TResultCode::Done);
        Rig.Sim.Device.Writes.clear();
        Editor = OpenFixedEditor<TfrCfgBrellowFX>(Rig);
    }
    [[nodiscard]] QByteArray Registers() const { return Rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters); }
    // The first register and count of each register write to the
    // configuration or the data pointers, in order (the security string
    // travels apart).
    [[nodiscard]] std::vector<std::pair<int, int>> Writes() const
    {
        std::vector<std::pair<int, int>> writes;
        for (const TSimWrite& w : Rig.Sim.Device.Writes)
            if (w.Space == TSimWrite::TSpace::Registers && (w.Address >= kFirstRegister || w.Address == 100))
                writes.emplace_back(w.Address, w.Words());
        return writes;
    }
};

// The registers whose value differs between two register images from 1960.
std::vector<int> ChangedRegisters(const QByteArray& before, const QByteArray& after)
{
    std::vector<int> changed;
    for (int r = 0; r < kRegisters; ++r)
        if (before.mid(2 * r, 2) != after.mid(2 * r, 2))
            changed.push_back(kFirstRegister + r);
    return changed;
}

// The eight sections as (first register, count), in the order they are sent.
const std::vector<std::pair<int, int>> kAllSections = {{1960, 22},  {1982, 160}, {2142, 120}, {2262, 124},
                                                       {2386, 60},  {2446, 100}, {2546, 200}, {2746, 22}};

} // namespace

TEST(BrellowFXEditorSend, RetrieveFillsThePagesAndAnUneditedSendChangesOnlyTheStamp)
{
    TLogger logger(TSimTransport::TcpClient);
    TfrCfgBrellowFX& frame = *logger.Editor;
    EXPECT_EQ(frame.findChild<QLineEdit*>("edtSiteName")->text(), "Weir 3");
    EXPECT_EQ(frame.findChild<QLineEdit*>("edtIPAccept1")->text(), "192.168.1.20");
    const QByteArray before = logger.Registers();
    frame.Session()->SetModified();
    ASSERT_TRUE(RunEditorAction(frame, kActionSendConfig));
    EXPECT_FALSE(logger.Rig.Comms.CommandActive());
    EXPECT_FALSE(frame.Session()->Modified());
    // 2026-05-04 10:30 counted as UTC.
    const std::vector<int> stamp(std::begin(kStampRegisters), std::end(kStampRegisters));
    EXPECT_EQ(ChangedRegisters(before, logger.Registers()), stamp);
    EXPECT_EQ(logger.Writes(), (std::vector<std::pair<int, int>>{{2746, 22}}));
}

TEST(BrellowFXEditorSend, AnEditChangesExactlyTheRegistersOfItsField)
{
    struct TCase {
        const char* Name;
        std::function<void(TfrCfgBrellowFX&)> Edit;
        std::vector<int> Registers; // besides the stamp
    };
    const TCase cases[] = {
        // "Weir 4": byte 5 is the high byte of register 1962.
        {"site name", [](TfrCfgBrellowFX& f) { TypeInto(f, "edtSiteName", "Weir 4"); }, {1962}},
        // 345 minutes into byte 38: register 1979.
        {"UTC offset", [](TfrCfgBrellowFX& f) { TypeInto(f, "edtUTCOffset", "5.75"); }, {1979}},
        // The secondary port at byte 266: register 2093.
        {"secondary port", [](TfrCfgBrellowFX& f) { f.findChild<QSpinBox*>("spnSecondaryPort")->setValue(4002); },
         {2093}},
        // IP acceptance 2 at bytes 312-315: registers 2116 and 2117.
        {"IP acceptance 2", [](TfrCfgBrellowFX& f) { TypeInto(f, "edtIPAccept2", "10.0.0.9"); }, {2116, 2117}},
        // The primary FTP flags word at byte 1354: register 2637.
        {"passive FTP", [](TfrCfgBrellowFX& f) { f.findChild<QCheckBox*>("cbxFTPPrimaryPassiveMode")->click(); },
         {2637}},
        // Alarm 2's duration at byte 874: register 2397.
        {"alarm 2 duration",
         [](TfrCfgBrellowFX& f) { f.AlarmGrid()->item(1, TfrCfgBrellowFX::kColDuration)->setText("9"); }, {2397}},
        // User value 1 at byte 972: register 2446.
        {"user value 1", [](TfrCfgBrellowFX& f) { f.findChild<QSpinBox*>("spnUserCfg1")->setValue(7); }, {2446}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogger logger(TSimTransport::TcpServer);
        const QByteArray before = logger.Registers();
        c.Edit(*logger.Editor);
        ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));
        std::vector<int> expected = c.Registers;
        expected.insert(expected.end(), std::begin(kStampRegisters), std::end(kStampRegisters));
        EXPECT_EQ(ChangedRegisters(before, logger.Registers()), expected);
        // A TCP server is a fast link: every section goes.
        EXPECT_EQ(logger.Writes(), kAllSections);
    }
}

TEST(BrellowFXEditorSend, ASlowLinkWritesOnlyTheChangedSections)
{
    struct TCase {
        const char* Name;
        TSimTransport Transport;
        int BaudRate;
        bool Fast;
    };
    const TCase cases[] = {
        {"TCP client", TSimTransport::TcpClient, 0, false},
        {"RS232 at 4800", TSimTransport::Serial, 4800, false},
        {"RS232 at 9600", TSimTransport::Serial, 9600, true},
        {"RS232 at 115200", TSimTransport::Serial, 115200, true},
        {"TCP server", TSimTransport::TcpServer, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogger logger(c.Transport, c.BaudRate);
        EXPECT_EQ(logger.Editor->FastLink(), c.Fast);
        // Untick "Call" of alarm 1: its action flags at byte 866, register 2393.
        logger.Editor->AlarmGrid()->item(0, TfrCfgBrellowFX::kColCall)->setCheckState(Qt::Unchecked);
        const QByteArray before = logger.Registers();
        ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionSendConfig));
        EXPECT_EQ(ChangedRegisters(before, logger.Registers()), (std::vector<int>{2393, 2766, 2767}));
        const std::vector<std::pair<int, int>> alarmsAndTail = {{2386, 60}, {2746, 22}};
        EXPECT_EQ(logger.Writes(), c.Fast ? kAllSections : alarmsAndTail);
    }
}

TEST(BrellowFXEditorSend, SectionsThatFailedToGoAreSentAgainNextTime)
{
    TLogger logger(TSimTransport::TcpClient);
    TfrCfgBrellowFX& frame = *logger.Editor;
    // Sensor 4 lies in section 0x20 (registers 2262-2385).
    ASSERT_TRUE(frame.Pages()->ShowPage(103));
    TypeInto(frame, "edtSensorName", "Gauge");
    logger.Rig.Sim.Logger.Faults.AnswerLimit = logger.Rig.Sim.Logger.Counters.Requests;
    ASSERT_TRUE(RunEditorAction(frame, kActionSendConfig));
    EXPECT_FALSE(logger.Rig.Comms.Connected());
    EXPECT_TRUE(frame.Session()->Modified());
    EXPECT_FALSE(logger.Rig.Comms.CommandActive());

    logger.Rig.Sim.Logger.Faults.AnswerLimit = -1;
    ASSERT_TRUE(logger.Rig.Connect(false));
    logger.Rig.Sim.Device.Writes.clear();
    ASSERT_TRUE(RunEditorAction(frame, kActionSendConfig));
    EXPECT_EQ(logger.Writes(), (std::vector<std::pair<int, int>>{{2262, 124}, {2746, 22}}));
    // Sensor 4's name at byte 612: register 2266 on.
    EXPECT_EQ(logger.Registers().mid(2 * (2266 - kFirstRegister), 6), QByteArray("Gauge\0", 6));
}

TEST(BrellowFXEditorSend, ResetDeviceClearsTheDataPointersOnlyAfterTheDefaultsWereSent)
{
    constexpr quint16 kDataPointers = 100; // registers 100-103
    enum class TOutcome { Sent, LoggerFallsSilent, DefaultsRefused };
    struct TCase {
        const char* Name;
        TOutcome Outcome;
    };
    const TCase cases[] = {{"the send succeeds", TOutcome::Sent},
                           {"the logger stops answering", TOutcome::LoggerFallsSilent},
                           {"the defaults fail a check", TOutcome::DefaultsRefused}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogger logger(TSimTransport::TcpClient);
        const QByteArray pointers("\x11\x22\x33\x44\x55\x66\x77\x08", 8);
        logger.Rig.Sim.Device.LoadRegisterImage(kDataPointers, pointers);
        QByteArray defaults = FixtureImage();
        PutText(defaults, kSiteName, "Default");
        if (c.Outcome == TOutcome::DefaultsRefused)
            Put16(defaults, kPowerEnd, 700); // ends before its 08:00 start
        ASSERT_TRUE(WriteDefaultsFile(logger.Rig, QStringLiteral("Defaults/default.brellowFXcfg"), defaults));

        if (c.Outcome == TOutcome::LoggerFallsSilent)
            logger.Rig.Sim.Logger.Faults.AnswerLimit = logger.Rig.Sim.Logger.Counters.Requests + 1;
        logger.Rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*logger.Editor, kActionResetDevice));

        const bool sent = c.Outcome == TOutcome::Sent;
        EXPECT_EQ(logger.Rig.Comms.Connected(), c.Outcome != TOutcome::LoggerFallsSilent);
        EXPECT_EQ(logger.Rig.Sim.Device.RegisterImage(kDataPointers, 4), sent ? QByteArray(8, '\0') : pointers);
        // A logger that fell silent part way may hold the first blocks.
        if (c.Outcome != TOutcome::LoggerFallsSilent) {
            EXPECT_EQ(logger.Registers().left(7) == QByteArray("Default"), sent);
        }
        // Every section goes, whatever the link, and then the pointers.
        auto expected = kAllSections;
        expected.emplace_back(100, 4);
        if (sent) {
            EXPECT_EQ(logger.Writes(), expected);
        }
        if (c.Outcome == TOutcome::DefaultsRefused) {
            EXPECT_TRUE(logger.Writes().empty());
        }
        EXPECT_FALSE(logger.Rig.Comms.CommandActive());
    }
}

// Send first ends the edit in progress: the sample rate typed into the
// focused field gets its warning on leaving, as any field left does, and
// the typed value is what the logger receives.
TEST(BrellowFXEditorSend, SendEndsTheEditInProgressAndSendsTheTypedValue)
{
    TLogger logger(TSimTransport::TcpClient);
    TfrCfgBrellowFX& frame = *logger.Editor;
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(frame.Pages()->ShowPage(100));
    auto* sample = frame.findChild<QSpinBox*>("spnSampleRate");
    sample->setFocus();
    ASSERT_TRUE(sample->hasFocus());
    // Sensor 1 logs every 15 min and in alarm every 5 min: 400 s is too long.
    QTest::keyClick(sample, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sample, "400");
    logger.Rig.Prompter.Clear();

    ASSERT_TRUE(RunEditorAction(frame, kActionSendConfig));
    EXPECT_EQ(logger.Rig.Prompter.Messages(),
              QStringList{"Sample Rate cannot be greater than the normal and alarm log rates. May produce unexpected "
                          "logging results."});
    EXPECT_FALSE(frame.Session()->Modified());
    // Sensor 1's sample rate at byte 370: register 2145.
    const QByteArray registers = logger.Registers();
    EXPECT_EQ(quint8(registers[2 * (2145 - kFirstRegister)]) | quint8(registers[2 * (2145 - kFirstRegister) + 1]) << 8,
              400);
    EXPECT_TRUE(frame.findChild<QStackedWidget*>("pgcConfig")->isVisible());
}

} // namespace brellow_fx_editor_send_test
