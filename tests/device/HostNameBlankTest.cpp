// A base address is shown without its blanks. A host name (DNS ticked) is
// written as typed, so one typed with a blank would be sent as one name and
// shown as another: it is refused, named, when its page is left and when
// Send is pressed, and nothing is written or sent. Without DNS the blanks
// are taken out before the address is written.
#include "FixedEditorDevice.h"
#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "TEditorSession.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgTamrixK9FX.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace host_name_blank_test {

namespace {

struct TModel {
    const char* Name;
    int Type;
    quint16 Base;      // the register of image byte 0
    int RegisterBytes; // image bytes the logger holds in registers
    QByteArray Image;
    std::function<std::unique_ptr<TfrFixedEditor>(TDeviceRig&)> Open;
};

template <typename TFrame>
std::function<std::unique_ptr<TfrFixedEditor>(TDeviceRig&)> Opener()
{
    return [](TDeviceRig& rig) { return std::unique_ptr<TfrFixedEditor>(OpenFixedEditor<TFrame>(rig)); };
}

const std::vector<TModel>& Models()
{
    static const std::vector<TModel> models = {
        {"Brellow FX", 14, 1960, 1616, BrellowFXTest::FixtureImage(), Opener<TfrCfgBrellowFX>()},
        {"K9 FX", 13, 3000, 3000, K9FXTest::FixtureImage(), Opener<TfrCfgTamrixK9FX>()},
    };
    return models;
}

} // namespace

TEST(HostNameBlank, AHostNameTypedWithABlankIsRefusedAndNeverSent)
{
    const struct {
        const char* Host;
        const char* Dns;
        bool DnsOn;
        const char* Typed;
        bool Refused; // else taken, blanks out
        const char* Written;
    } cases[] = {
        {"edtPrimaryHostName", "chkPrimaryUseDNS", true, "logs .example.net", true, ""},
        {"edtSecondaryHostName", "chkSecondaryUseDNS", true, "a a a", true, ""},
        {"edtPrimaryHostName", "chkPrimaryUseDNS", false, "10.9. 8.7", false, "10.9.8.7"},
    };
    for (const TModel& model : Models()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << model.Name << " " << c.Typed);
            TDeviceRig rig(model.Type, TSimTransport::TcpClient);
            rig.Sim.Device.LoadRegisterImage(model.Base, model.Image.left(model.RegisterBytes));
            ASSERT_TRUE(rig.ConnectAs(model.Type) && rig.Comms.GetConfig() == TResultCode::Done);
            const std::unique_ptr<TfrFixedEditor> editor = model.Open(rig);
            auto* dns = editor->findChild<QCheckBox*>(QLatin1String(c.Dns));
            auto* host = editor->findChild<QLineEdit*>(QLatin1String(c.Host));
            ASSERT_NE(dns, nullptr);
            ASSERT_NE(host, nullptr);
            ASSERT_TRUE(editor->Pages()->ShowPageOf(host));
            const int page = editor->Pages()->CurrentPageId();
            dns->setChecked(c.DnsOn);
            host->selectAll();
            QTest::keyClicks(host, QLatin1String(c.Typed));
            const QByteArray before = editor->Session()->WorkingCopy();
            const QByteArray held = *rig.Profile.ModelImage();

            if (c.Refused) {
                EXPECT_FALSE(editor->Pages()->ShowPage(page == 1 ? 0 : 1));
                const QStringList refusal = rig.Prompter.Messages();
                EXPECT_EQ(refusal, QStringList(editor->Pages()->FieldTitle(host) +
                                               QLatin1String(" holds a blank, which a host name cannot hold. Please remove it.")));
                EXPECT_EQ(editor->Pages()->CurrentPageId(), page);
                EXPECT_EQ(host->text(), QLatin1String(c.Typed));
                EXPECT_EQ(editor->Session()->WorkingCopy(), before);
                rig.Prompter.Clear();
                ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
                EXPECT_EQ(rig.Prompter.Messages(), refusal);
                EXPECT_EQ(*rig.Profile.ModelImage(), held);
                EXPECT_FALSE(rig.Profile.ModelImage()->contains(c.Typed));
                continue;
            }
            EXPECT_TRUE(editor->Pages()->ShowPage(page == 1 ? 0 : 1));
            EXPECT_EQ(rig.Prompter.Messages(), QStringList());
            ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
            EXPECT_TRUE(rig.Profile.ModelImage()->contains(c.Written));
            EXPECT_FALSE(rig.Profile.ModelImage()->contains(c.Typed));
            EXPECT_EQ(host->text(), QLatin1String(c.Written));
            EXPECT_FALSE(editor->Session()->Modified());
        }
    }
}

} // namespace host_name_blank_test
