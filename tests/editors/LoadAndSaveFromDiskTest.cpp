// ctest-label: regional
#include "TfrCfgBrellow.h"

#include "BrellowFrames.h"
#include "BrellowTestImage.h"
#include "Clock.h"
#include "Prompter.h"
#include "Registry.h"
#include "TEditorSession.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace load_and_save_from_disk_test {

using namespace BrellowTest;

namespace {

// A Brellow profile in a temporary base folder and its editor on screen.
struct TRig {
    TTempSettings Settings;
    QTemporaryDir Base;
    // Takes its path from Base, so Base has to be declared first.
    TLoggerProfile Profile{Base.path()};
    TScriptedPrompter Prompter;
    TManualClock Clock{QDateTime(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC)};
    // Declared last so that it is destroyed first, while the profile, prompter and clock it points
    // to still exist.
    std::unique_ptr<TfrCfgBrellow> Frame;

    // The profile is filled, image included, before the frame receives it, and the frame has its
    // profile before Initialise runs.
    TRig()
    {
        Profile.Name = "River";
        Profile.SerialNo = "AB121234";
        Profile.CommsAddr = 7;
        Profile.SetLoggerType(11);
        *Profile.ModelImage() = FixtureImage();
        // The folder bears the profile's name; the file dialog test expects Load and Save to open
        // here.
        QDir(Base.path()).mkpath("River");
        TBrellowEditorServices services;
        services.Prompter = &Prompter;
        services.Clock = &Clock;
        // A fixed zone and the C locale keep results independent of the machine's settings.
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Base.path();
        services.Locale = QLocale::c();
        Frame = std::make_unique<TfrCfgBrellow>(nullptr, services);
        Frame->LoggerProfile = &Profile;
        Frame->Initialise();
        Frame->show();
    }

    // Types into a field as the user does; the focus stays in it.
    void Type(const char* name, const QString& text)
    {
        auto* edit = Frame->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        edit->selectAll();
        // Clears the selected text first, so that an empty text would still leave the field empty.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Lets the frame set the action's enabled state before running it, as a disabled command must
    // not execute. A failed assertion here returns only from this helper, not from the calling
    // test.
    void Execute(int tag)
    {
        QAction action;
        action.setData(tag);
        Frame->ActionUpdate(action);
        ASSERT_TRUE(action.isEnabled()) << tag;
        Frame->ActionExecute(action);
    }

    [[nodiscard]] QString SiteName() const { return Frame->findChild<QLineEdit*>("edtSiteName")->text(); }
};

const QString kLoadQuestion = QStringLiteral("The configuration has changed and has not been saved. Loading a file will "
                                             "delete any changes.\r\n\r\nAre you sure you want to do this?");

} // namespace

// Load from Disk over typed, unsent edits asks first, as leaving the screen
// does: Cancel keeps what was typed, Yes takes the file; with nothing
// changed it asks nothing.
TEST(LoadAndSaveFromDisk, LoadAsksBeforeItDropsTypedEdits)
{
    // Answer counts only where something is typed; the None in the last row is never queued.
    struct TCase {
        const char* Name;
        const char* Typed; // nullptr: nothing typed
        int Answer;
        const char* Shown;
    };
    const TCase cases[] = {
        {"typed, cancelled", "Weir", TModalResult::Cancel, "Weir"},
        {"typed, confirmed", "Weir", TModalResult::Yes, "From file"},
        {"nothing typed", nullptr, TModalResult::None, "From file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray file = FixtureImage();
        // The site name field shows what the first 10 bytes hold. "From file" has 9 characters,
        // and the explicit length 10 keeps the terminating zero, which overwrites the rest of the
        // old name.
        file.replace(0, 10, QByteArray("From file\0", 10));
        const QString path = rig.Base.filePath("in.brellowcfg");
        ASSERT_TRUE(WriteAll(path, file));
        if (c.Typed)
            rig.Type("edtSiteName", QString::fromLatin1(c.Typed));
        // Replies are queued before the action runs, because the dialogs are answered inside
        // Execute. The confirmation is queued only where the question is expected.
        rig.Prompter.QueueText(path);
        if (c.Typed)
            rig.Prompter.QueueResult(c.Answer);
        rig.Execute(kActionLoadConfig);
        const QStringList asked = rig.Prompter.Messages();
        // Choosing a file adds no message, so the list is empty when nothing was typed and
        // otherwise holds the question exactly once.
        EXPECT_EQ(asked, c.Typed ? QStringList{kLoadQuestion} : QStringList{}) << asked.join('|').toStdString();
        if (c.Typed) {
            ASSERT_FALSE(rig.Prompter.Calls().empty());
            // The confirmation is the last call, so the question comes after the file has been
            // chosen.
            EXPECT_EQ(rig.Prompter.Calls().back().Type, TDialogType::Confirmation);
        }
        EXPECT_EQ(rig.SiteName(), QString::fromLatin1(c.Shown));
    }
}

// Load and Save open where any editor last chose a file, and before the
// first (or once that folder is gone) in the open profile's folder.
TEST(LoadAndSaveFromDisk, FileDialogsOpenInTheProfilesFolderUntilAFileIsChosen)
{
    // One rig serves the whole test, since each step depends on the folder remembered by the steps
    // before it.
    TRig rig;
    const QString profileFolder = rig.Base.filePath("River");
    rig.Prompter.QueueText(QString()); // cancelled
    rig.Execute(kActionLoadConfig);
    rig.Prompter.QueueText(QString());
    rig.Execute(kActionSaveConfig);
    // A cancelled dialog leads to no further one, so two actions make two calls; the assertion
    // also guards the indexing below.
    ASSERT_EQ(rig.Prompter.Calls().size(), 2u);
    // Comparing as QDir rather than as text lets differences such as a trailing slash pass.
    EXPECT_EQ(QDir(rig.Prompter.Calls()[0].Directory), QDir(profileFolder));
    EXPECT_EQ(QDir(rig.Prompter.Calls()[1].Directory), QDir(profileFolder));

    const QString elsewhere = rig.Base.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Choosing a file in Save moves the folder for Load too, which shows that both share one
    // remembered place.
    rig.Prompter.QueueText(elsewhere + "/out.brellowcfg");
    rig.Execute(kActionSaveConfig);
    rig.Prompter.QueueText(QString());
    rig.Execute(kActionLoadConfig);
    EXPECT_EQ(QDir(rig.Prompter.Calls().back().Directory), QDir(elsewhere));
    EXPECT_EQ(QDir(ReadRegString("ConfigManualDirectory", "")), QDir(elsewhere));

    // With the remembered folder deleted, the next dialog must fall back to the profile's folder
    // instead of opening at a path that no longer exists.
    ASSERT_TRUE(QDir(elsewhere).removeRecursively());
    rig.Prompter.QueueText(QString());
    rig.Execute(kActionLoadConfig);
    EXPECT_EQ(QDir(rig.Prompter.Calls().back().Directory), QDir(profileFolder));
}

} // namespace load_and_save_from_disk_test
