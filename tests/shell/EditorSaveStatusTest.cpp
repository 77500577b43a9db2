// The status line after Save to Disk in every configuration editor the
// window opens: it names the file a Save wrote, and after a Save that wrote
// nothing it no longer names the earlier one.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include "ContentTable.h"
#include "Globals.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TMainStatusBar.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "OfflineWindowTest.h"
#include "TfrmMain.h"

namespace editor_save_status_test {

namespace {

constexpr int kActionSave = 214;

class EditorSaveStatusTest : public OfflineWindowTest {
protected:
    // Save to Disk into path; the status line afterwards.
    QString Save(const QString& path)
    {
        FPrompter.QueueText(path);
        EXPECT_TRUE(FWindow->ExecuteAction(kActionSave));
        return FWindow->Status()->Message();
    }
};

} // namespace

TEST_F(EditorSaveStatusTest, AFailedSaveLeavesNoSavedFileOnTheStatusLine)
{
    int editors = 0;
    for (int type = 0; type < 64; ++type) {
        const std::optional<TEditorChoice> editor = EditorForLoggerType(type);
        if (!editor)
            continue;
        SCOPED_TRACE(editor->FrameName.toStdString());
        ++editors;
        OpenProfile(type);
        ASSERT_TRUE(FWindow->ShowContent(editor->ContentId));
        ASSERT_NE(FWindow->ContentFrame, nullptr);

        // A configuration file, and a name that asks for the report where
        // the model has one: each written Save names its file; one into a
        // folder that is not there names none.
        for (const QString& suffix : {QStringLiteral("cfg"), QStringLiteral("rtf")}) {
            SCOPED_TRACE(suffix.toStdString());
            const QString good = FDir.filePath(QStringLiteral("saved%1.%2").arg(type).arg(suffix));
            const QString said = Save(good);
            ASSERT_TRUE(QFile::exists(good));
            EXPECT_TRUE(said.endsWith(QDir::toNativeSeparators(good))) << said.toStdString();
            FPrompter.Clear();
            const QString bad = FDir.filePath(QStringLiteral("missing/saved.%1").arg(suffix));
            const QString after = Save(bad);
            EXPECT_FALSE(QFile::exists(bad));
            EXPECT_FALSE(FPrompter.Messages().isEmpty()) << "the failure is told";
            EXPECT_FALSE(after.contains(QDir::toNativeSeparators(good))) << after.toStdString();
            EXPECT_FALSE(after.contains(QStringLiteral("saved to"))) << after.toStdString();
        }
        // Leaving asks only when a Save stamped the working copy: this
        // logger's configuration is still unsent.
        FPrompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(FWindow->ShowContent(0));
        FPrompter.Clear();
    }
    EXPECT_GT(editors, 8);
}

} // namespace editor_save_status_test
