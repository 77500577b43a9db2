/*
 * Opens the configuration editor of two logger types in an offline window and drives it from
 * display to saved file. For each type the test opens a profile, shows its editor, runs the lookup
 * table's check, saves, then leaves the editor. Answers to prompts are queued in FPrompter before
 * the step that asks for them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include "Globals.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TLookupTableGrid.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "TMainStatusBar.h"
#include "OfflineWindowTest.h"
#include "TfrmMain.h"

namespace k9_editor_shell_test {

namespace {

class K9EditorShellTest : public OfflineWindowTest {};

} // namespace

TEST_F(K9EditorShellTest, EachK9EditorOpensForItsContentAndAsksThroughTheWindow)
{
    // Type goes to OpenProfile and ContentId to ShowContent, so the K9 FX row opens type 13 and
    // shows content 16. ImageSize is the exact length in bytes of the saved file.
    const struct {
        const char* Name;
        int Type;
        int ContentId;
        const char* FrameName;
        const char* File;
        int ImageSize;
    } cases[] = {
        {"K9 X", 10, 11, "CONFIG_TAMRIXK9X", "saved.tamrixK9Xcfg", 10000},
        {"K9 FX", 13, 16, "CONFIG_TAMRIXK9FX", "saved.tamrixK9FXcfg", 11400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenProfile(c.Type, -3);
        // A failed ASSERT ends the whole test, so the later rows do not run either.
        ASSERT_TRUE(FWindow->ShowContent(c.ContentId));
        ASSERT_NE(FWindow->ContentFrame, nullptr);
        EXPECT_EQ(FWindow->ContentFrame->FrameName, QLatin1String(c.FrameName));
        FWindow->UpdateAllActions();
        EXPECT_TRUE(FWindow->Action(214)->isEnabled()) << "Save";
        EXPECT_FALSE(FWindow->Action(211)->isEnabled()) << "Send: nothing changed, no device";

        // The lookup table's check speaks through the window's prompter.
        auto* grid = FWindow->ContentFrame->findChild<TLookupTableGrid*>();
        ASSERT_NE(grid, nullptr);
        // Emptied first, because the whole message list is compared below.
        FPrompter.Clear();
        EXPECT_TRUE(grid->Check());
        EXPECT_EQ(FPrompter.Messages(), QStringList{"The Lookup Table is formatted correctly."});

        const QString path = FDir.filePath(QLatin1String(c.File));
        FPrompter.QueueText(path);
        ASSERT_TRUE(FWindow->ExecuteAction(214));
        EXPECT_EQ(ReadAll(path).size(), c.ImageSize);
        EXPECT_EQ(FWindow->Status()->Message(), QStringLiteral("Configuration saved to ") + QDir::toNativeSeparators(path))
            << "the status bar names the file written";
        // The saved copy carries a new stamp, so leaving asks.
        FPrompter.QueueResult(TModalResult::Yes);
        EXPECT_TRUE(FWindow->ShowContent(0));
    }
}

} // namespace k9_editor_shell_test
