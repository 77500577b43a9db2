// The K4 editor end to end: a configuration retrieved from the simulated
// logger over loopback TCP, its site name edited and sent back.
#include "FixedEditorDevice.h"

#include "../config/models/K4TestImage.h"
#include "TEditorSession.h"
#include "TfrCfgTamrixK4.h"

#include <gtest/gtest.h>

namespace tamrix_k4_editor_send_test {

using namespace K4Test;

namespace {

constexpr int kK4Type = 8;
constexpr quint16 kFirstRegister = 768; // the image's byte 0
constexpr int kRegisters = kImageSize / 2;
constexpr quint16 kSiteNameFirst = 1100;
constexpr quint16 kSiteNameLast = 1109;
// The time stamp lives in registers 1148 and 1149, which a send never writes.
constexpr quint16 kStampRegisters[] = {1148, 1149};

} // namespace

TEST(TamrixK4EditorSend, ASiteNameChangeReachesItsRegistersAndNothingElseChanges)
{
    TDeviceRig rig(kK4Type, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(kFirstRegister, FixtureImage());
    ASSERT_TRUE(rig.ConnectAs(kK4Type));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    ASSERT_EQ(*rig.Profile.ModelImage(), FixtureImage());
    const QByteArray before = rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters);

    const std::unique_ptr<TfrCfgTamrixK4> editor = OpenFixedEditor<TfrCfgTamrixK4>(rig);
    TfrCfgTamrixK4& frame = *editor;
    TypeInto(frame, "edtSiteName", QStringLiteral("Lower Weir Pool Site"));
    ASSERT_TRUE(RunEditorAction(frame, kActionSendConfig));

    EXPECT_TRUE(rig.Comms.Connected());
    EXPECT_FALSE(rig.Comms.CommandActive());
    EXPECT_FALSE(frame.Session()->Modified());
    const QByteArray after = rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.mid(2 * (kSiteNameFirst - kFirstRegister), 20), QByteArray("Lower Weir Pool Sit\0", 20));
    for (int reg = 0; reg < kRegisters; ++reg) {
        const quint16 number = quint16(kFirstRegister + reg);
        if (number >= kSiteNameFirst && number <= kSiteNameLast)
            continue;
        EXPECT_EQ(after.mid(2 * reg, 2), before.mid(2 * reg, 2)) << "register " << number;
    }
    // The profile holds what the device holds, and the new stamp besides.
    const QByteArray& profile = *rig.Profile.ModelImage();
    const int stamp = 2 * (kStampRegisters[0] - kFirstRegister);
    EXPECT_EQ(profile.left(stamp), after.left(stamp));
    EXPECT_NE(profile.mid(stamp, 4), after.mid(stamp, 4));
    EXPECT_TRUE(frame.CanLeave());
}

} // namespace tamrix_k4_editor_send_test
