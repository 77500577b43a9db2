// The Quendal FX editor end to end: a configuration retrieved from the
// simulated sensor over loopback TCP, its site name edited and sent back.
#include "FixedEditorDevice.h"

#include "../config/models/QuendalFXTestImage.h"
#include "TEditorSession.h"
#include "TfrCfgQuendalFX.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quendal_fx_editor_send_test {

using namespace QuendalFXTest;

namespace {

constexpr int kQuendalFXType = 15;
constexpr quint16 kFirstRegister = 850;    // the image's byte 0
constexpr int kDeviceRegisters = 300;      // bytes 0-599
constexpr quint16 kAfterConfig = 1150;     // calibration tables and beyond
constexpr int kAfterCount = 106;           // as many registers as bytes 600-811 would fill
constexpr quint16 kSiteNameFirst = 850;
constexpr quint16 kSiteNameLast = 859;
// The configuration version sits in image bytes 596-599, so its registers are 850 + 596 / 2 = 1148
// and 1149. A send sets a new stamp there, which is why the comparison below leaves both out.
constexpr quint16 kStampRegisters[] = {1148, 1149};

} // namespace

// Fills the registers behind the configuration and the program-only tail of the profile with two
// different patterns, sends one edit, then compares both sides. A send that ran past byte 599
// would overwrite the first pattern in the device.
TEST(QuendalFXEditorSend, TheProgramOnlyBytesNeverReachTheDevice)
{
    TDeviceRig rig(kQuendalFXType, TSimTransport::TcpClient);
    // Cut to 600 bytes, because loading all 812 would also fill registers 1150-1255, which belong
    // to the tables here.
    rig.Sim.Device.LoadRegisterImage(kFirstRegister, FixtureImage().left(2 * kDeviceRegisters));
    QByteArray tables(2 * kAfterCount, '\0');
    // The bytes run from 0x40 to 0x5F and repeat, so a shifted copy differs as well as an
    // overwritten one.
    for (int i = 0; i < tables.size(); ++i)
        tables[i] = char(0x40 + i % 32);
    rig.Sim.Device.LoadRegisterImage(kAfterConfig, tables);
    ASSERT_TRUE(rig.ConnectAs(kQuendalFXType));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    // Whatever the program keeps after byte 599 stays with it.
    QByteArray& profile = *rig.Profile.ModelImage();
    ASSERT_EQ(profile.size(), kImageSize);
    for (int i = kProgramOnly; i < kImageSize; ++i)
        profile[i] = char(0xEE);
    // Taken after the retrieval and before the edit, so that any later difference comes from the
    // send.
    const QByteArray before = rig.Sim.Device.RegisterImage(kFirstRegister, kDeviceRegisters);

    const std::unique_ptr<TfrCfgQuendalFX> editor = OpenFixedEditor<TfrCfgQuendalFX>(rig);
    TfrCfgQuendalFX& frame = *editor;
    TypeInto(frame, "edtSiteName", QStringLiteral("Bore 8"));
    ASSERT_TRUE(RunEditorAction(frame, kActionSendConfig));

    EXPECT_TRUE(rig.Comms.Connected());
    EXPECT_FALSE(rig.Comms.CommandActive());
    EXPECT_FALSE(frame.Session()->Modified());
    EXPECT_EQ(rig.Sim.Device.RegisterImage(kAfterConfig, kAfterCount), tables);
    const QByteArray after = rig.Sim.Device.RegisterImage(kFirstRegister, kDeviceRegisters);
    // The length 7 is given so that the NUL after the six characters is compared too.
    EXPECT_EQ(after.mid(0, 7), QByteArray("Bore 8\0", 7));
    for (int reg = 0; reg < kDeviceRegisters; ++reg) {
        const quint16 number = quint16(kFirstRegister + reg);
        // Registers 850-859 hold the 20-byte site name; only its start is checked above. All other
        // registers must be unchanged.
        if ((number >= kSiteNameFirst && number <= kSiteNameLast) || number == kStampRegisters[0] ||
            number == kStampRegisters[1])
            continue;
        EXPECT_EQ(after.mid(2 * reg, 2), before.mid(2 * reg, 2)) << "register " << number;
    }
    EXPECT_EQ(rig.Profile.ModelImage()->mid(kProgramOnly), QByteArray(kImageSize - kProgramOnly, char(0xEE)));
    EXPECT_EQ(rig.Profile.ModelImage()->left(2 * kDeviceRegisters), after);
}

// Runs the same reset against three logger behaviours. The old pointers must survive unless the
// whole sequence went through.
TEST(QuendalFXEditorSend, ResetDeviceClearsTheDataPointersOnlyAfterTheDefaultsWereSent)
{
    constexpr quint16 kDataPointers = 100; // registers 100-103
    struct TCase {
        const char* Name;
        bool LoggerFallsSilent;
        bool RefusesThePointers; // the defaults are taken, the clearing of the pointers refused
    };
    // The order matters: the successful run comes first because it measures the request count that
    // the refusing run needs.
    const TCase cases[] = {{"the send succeeds", false, false},
                           {"the logger stops answering", true, false},
                           {"the logger refuses to clear its pointers", false, true}};
    // The requests of a whole reset, the clearing of the pointers its last.
    int resetRequests = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(kQuendalFXType, TSimTransport::TcpClient);
        rig.Sim.Device.LoadRegisterImage(kFirstRegister, FixtureImage().left(2 * kDeviceRegisters));
        const QByteArray pointers("\x11\x22\x33\x44\x55\x66\x77\x08", 8);
        ASSERT_TRUE(rig.ConnectAs(kQuendalFXType));
        ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
        rig.Sim.Device.LoadRegisterImage(kDataPointers, pointers);
        QByteArray defaults = FixtureImage();
        PutText(defaults, kSiteName, "Default");
        // The defaults differ from the loaded image in their site name, so reading "Default" back
        // proves that they were sent.
        ASSERT_TRUE(WriteDefaultsFile(rig, QStringLiteral("Defaults/default.quendalFXcfg"), defaults));

        ASSERT_EQ(rig.Sim.Device.RegisterImage(kDataPointers, 4), pointers);
        const std::unique_ptr<TfrCfgQuendalFX> editor = OpenFixedEditor<TfrCfgQuendalFX>(rig);
        const int requestsBefore = rig.Sim.Logger.Counters.Requests;
        if (c.LoggerFallsSilent)
            rig.Sim.Logger.Faults.AnswerLimit = rig.Sim.Logger.Counters.Requests + 1;
        if (c.RefusesThePointers) {
            // Zero would mean that no successful run has set the count yet, and the refusal would
            // have no request to aim at.
            ASSERT_GT(resetRequests, 0);
            // Counting starts afresh here, so the request number is relative to the reset. If a
            // whole reset took 12 requests, the twelfth, which clears the pointers, is the one
            // refused.
            rig.Sim.Logger.Faults.LoseCountFrom = rig.Sim.Logger.Counters.Requests;
            rig.Sim.Logger.Faults.NakRequest = resetRequests;
        }
        rig.Prompter.Clear();
        // The answer has to be queued before the action runs, since the action asks its question
        // while it is running.
        rig.Prompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(RunEditorAction(*editor, kActionResetDevice));
        if (!c.LoggerFallsSilent && !c.RefusesThePointers)
            resetRequests = rig.Sim.Logger.Counters.Requests - requestsBefore;

        const QByteArray after = rig.Sim.Device.RegisterImage(kDataPointers, 4);
        EXPECT_EQ(rig.Comms.Connected(), !c.LoggerFallsSilent) << rig.Prompter.Messages().join('|').toStdString();
        EXPECT_EQ(after, c.LoggerFallsSilent || c.RefusesThePointers ? pointers : QByteArray(8, '\0'));
        // A logger that fell silent part way may hold the first blocks.
        if (!c.LoggerFallsSilent) {
            EXPECT_EQ(rig.Sim.Device.RegisterImage(kFirstRegister, 4).left(7), QByteArray("Default"));
        }
        // A clearing the logger refused is told, with the refusal: the reset
        // is not complete.
        const QString told = rig.Prompter.Messages().join('|');
        EXPECT_EQ(told.contains(QStringLiteral("data pointers could not be cleared")), c.RefusesThePointers)
            << told.toStdString();
        if (c.RefusesThePointers) {
            // Exactly one refusal shows that the defaults were accepted and only the clearing was
            // turned down.
            EXPECT_EQ(rig.Sim.Logger.Counters.Refused, 1);
            EXPECT_TRUE(told.contains(QStringLiteral("refused"))) << told.toStdString();
        }
        EXPECT_FALSE(rig.Comms.CommandActive());
    }
}

} // namespace quendal_fx_editor_send_test
