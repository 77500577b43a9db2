#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>

#include <memory>

#include "Globals.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "OfflineWindowTest.h"
#include "TfrmMain.h"

namespace brellow_editor_shell_test {

namespace {

constexpr int kBrellowContentId = 14;
constexpr int kBrellowType = 11;
constexpr int kImageSize = 1280;
constexpr int kStamp = 1276; // the image's time stamp

// The window with a Brellow profile "River" open offline.
class BrellowEditorShellTest : public OfflineWindowTest {
protected:
    void SetUp() override
    {
        OfflineWindowTest::SetUp();
        FWindow->LoggerProfile = std::make_unique<TLoggerProfile>(Globals().BaseFolder);
        TLoggerProfile& profile = *FWindow->LoggerProfile;
        profile.Name = QStringLiteral("River");
        profile.SetLoggerType(kBrellowType);
        QByteArray image(kImageSize, '\0');
        image.replace(54, 8, "10.1.2.3");  // primary IP
        image.replace(74, 8, "10.1.2.4");  // secondary IP
        for (int k = 0; k < 5; ++k)
            image[182 + 4 * k] = char(1 + k); // IP acceptance 1.0.0.0 and on
        image[172] = 4;                    // RS232 9600
        image.replace(1172, 9, "310000202"); // GDSP number
        for (int k = 0; k < 4; ++k)
            image[260 + 164 * k + 84] = 1; // log multipliers
        *profile.ModelImage() = image;
        FWindow->ProfileOpen = true;
        FWindow->ConfigLoaded = true;
    }
};

} // namespace

TEST_F(BrellowEditorShellTest, TheBrellowEditorIsShownAndItsCommandsRunThroughTheWindow)
{
    ASSERT_TRUE(FWindow->ShowContent(kBrellowContentId));
    ASSERT_NE(FWindow->ContentFrame, nullptr);
    EXPECT_EQ(FWindow->ContentFrame->FrameName, QStringLiteral("CONFIG_BRELLOW"));
    EXPECT_EQ(FWindow->ContentFrame->ContentId, kBrellowContentId);

    FWindow->UpdateAllActions();
    EXPECT_TRUE(FWindow->Action(214)->isEnabled()) << "Save";
    EXPECT_TRUE(FWindow->Action(213)->isEnabled()) << "Load";
    EXPECT_FALSE(FWindow->Action(211)->isEnabled()) << "Send: nothing changed, no device";
    EXPECT_FALSE(FWindow->Action(217)->isEnabled()) << "Reset Device: not for this model";

    // Save asks the window's prompter for the file and writes the image there.
    const QString path = FDir.filePath(QStringLiteral("saved.brellowcfg"));
    FPrompter.QueueText(path);
    ASSERT_TRUE(FWindow->ExecuteAction(214));
    const QByteArray saved = ReadAll(path);
    ASSERT_EQ(saved.size(), kImageSize);
    EXPECT_EQ(saved.left(kStamp), FWindow->LoggerProfile->ModelImage()->left(kStamp));

    // The saved copy carries a new stamp and this logger's configuration is
    // still unsent, so leaving asks; Cancel stays.
    FPrompter.QueueResult(TModalResult::Cancel);
    EXPECT_FALSE(FWindow->ShowContent(0));
    EXPECT_EQ(FWindow->ContentFrame->ContentId, kBrellowContentId);
    FPrompter.QueueResult(TModalResult::Yes);
    EXPECT_TRUE(FWindow->ShowContent(0));
    EXPECT_EQ(FWindow->ContentFrame->ContentId, 0);
}

} // namespace brellow_editor_shell_test
