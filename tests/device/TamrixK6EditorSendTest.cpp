// The K6 editor end to end: a configuration retrieved from the simulated
// logger over loopback TCP, its site name edited and sent back.
#include "FixedEditorDevice.h"

#include "../config/models/K6TestImage.h"
#include "TEditorSession.h"
#include "TfrCfgTamrixK6.h"

#include <gtest/gtest.h>

namespace tamrix_k6_editor_send_test {

using namespace K6Test;

namespace {

constexpr int kK6Type = 5;
constexpr quint16 kFirstRegister = 1920; // the image's byte 0, never written
constexpr int kRegisters = kImageSize / 2;
constexpr quint16 kSiteNameFirst = 2461;
constexpr quint16 kSiteNameLast = 2470;
constexpr quint16 kGapFirst = 2481; // between the IP acceptance list and the outputs, never written
constexpr quint16 kGapLast = 2498;
constexpr quint16 kCameraRegister = 2537;

int ByteOf(quint16 reg)
{
    return 2 * (reg - kFirstRegister);
}

} // namespace

TEST(TamrixK6EditorSend, ASiteNameChangeLeavesTheUnwrittenRegistersAndTheCameraCode)
{
    QByteArray device = FixtureImage();
    // What the logger holds where no send may write.
    Put16(device, ByteOf(kFirstRegister), 0x1234);
    for (quint16 reg = kGapFirst; reg <= kGapLast; ++reg)
        Put16(device, ByteOf(reg), 0x5A00 + reg - kGapFirst);
    TDeviceRig rig(kK6Type, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(kFirstRegister, device);
    ASSERT_TRUE(rig.ConnectAs(kK6Type));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    ASSERT_EQ(*rig.Profile.ModelImage(), device);
    // The profile's copy differs there, so a write of those registers would show.
    QByteArray& profile = *rig.Profile.ModelImage();
    Put16(profile, ByteOf(kFirstRegister), 0x0BAD);
    for (quint16 reg = kGapFirst; reg <= kGapLast; ++reg)
        Put16(profile, ByteOf(reg), 0x0BAD);
    const QByteArray before = rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters);

    const std::unique_ptr<TfrCfgTamrixK6> editor = OpenFixedEditor<TfrCfgTamrixK6>(rig);
    TfrCfgTamrixK6& frame = *editor;
    TypeInto(frame, "edtSiteName", QStringLiteral("Hill Tap"));
    ASSERT_TRUE(RunEditorAction(frame, kActionSendConfig));

    EXPECT_TRUE(rig.Comms.Connected());
    EXPECT_FALSE(frame.Session()->Modified());
    const QByteArray after = rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.mid(ByteOf(kSiteNameFirst), 9), QByteArray("Hill Tap\0", 9));
    EXPECT_EQ(Get16(after, ByteOf(kCameraRegister)), 2);
    for (int reg = 0; reg < kRegisters; ++reg) {
        const quint16 number = quint16(kFirstRegister + reg);
        if (number >= kSiteNameFirst && number <= kSiteNameLast)
            continue;
        EXPECT_EQ(after.mid(2 * reg, 2), before.mid(2 * reg, 2)) << "register " << number;
    }
    EXPECT_TRUE(frame.CanLeave());
}

} // namespace tamrix_k6_editor_send_test
