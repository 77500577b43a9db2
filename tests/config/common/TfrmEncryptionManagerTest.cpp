/*
 * Drives the encryption dialog the way a user would and checks what it leaves behind in three
 * places: the configuration files, the stored settings and the settings held in memory. Each test
 * builds a fixture in which these three agree, opens the dialog on it, picks an option, queues the
 * answer to a question where one is expected, and clicks. The dialog's result is checked along
 * with the files, which are read back directly or through the configuration store. Several tests
 * deal with encryption that is on without a key, the state before the first-start offer has been
 * answered.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "CipherContainer.h"
#include "CipherTestSupport.h"
#include "StoredKeyCodec.h"
#include "TConfigFileStore.h"
#include "TfrmEncryptionManager.h"

#include "Clock.h"
#include "Globals.h"
#include "TLoggerProfile.h"
#include "Prompter.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace tfrm_encryption_manager_test {

namespace {

// A settings store with the data root in a temporary folder holding one
// profile's configuration copy.
struct TManagerFixture {
    // Declared first, so the temporary settings are in place before the other members are built
    // and go away after them.
    TTempSettings Store;
    QTemporaryDir Base;
    TScriptedPrompter Prompter;
    TGlobalSettings Globals;

    // With encryption on but no key, the profile's copy is written plain; only a key together with
    // encryption gives the encrypted file, whose name ends in an extra E. The same choice goes
    // into the stored settings and into Globals, because the dialog works on Globals while the
    // tests also read what is stored.
    TManagerFixture(bool enabled, const QString& key)
    {
        WriteRegString(QStringLiteral("BaseFolder"), Base.path() + QLatin1Char('/'));
        WriteRegBool(QStringLiteral("EncryptionEnabled"), enabled);
        // No key is stored as an empty text, not as an encoded empty one.
        WriteRegString(QStringLiteral("EncryptionKey"), key.isEmpty() ? QString() : EncodeSetting(key));
        if (enabled && !key.isEmpty())
            WriteAll(Base.filePath("River/Config.TamrixK8cfgE"), EncryptContainer(PatternBytes(300), key));
        else
            WriteAll(Base.filePath("River/Config.TamrixK8cfg"), PatternBytes(300));
        Globals.EncryptionEnabled = enabled;
        Globals.EncryptionKey = key;
    }
    [[nodiscard]] QString StoredKey() const
    {
        // A stored text that does not decode comes back as "?", which no test uses as a key, so it
        // cannot pass for an empty one.
        return DecodeSetting(ReadRegString(QStringLiteral("EncryptionKey"), QString())).value_or(QStringLiteral("?"));
    }
};

} // namespace

TEST(TfrmEncryptionManagerTest, FirstStartOffersNoEncryptionAndSavesOnlyWhenAsked)
{
    for (const bool noPromptAgain : {false, true}) {
        SCOPED_TRACE(noPromptAgain ? "do not ask again" : "ask again");
        TManagerFixture fixture(true, QString());
        TfrmEncryptionManager dialog(nullptr, fixture.Prompter, fixture.Globals, MakeStoredKeyCodec());
        // Qt reports child widgets as visible only while their window is shown, so this has to
        // precede the visibility checks.
        dialog.show();
        EXPECT_EQ(dialog.ItemIndex(), 0);
        EXPECT_FALSE(dialog.edtEncryptionKey->isVisible());
        EXPECT_TRUE(dialog.chkNoPromptAgain->isVisible());
        dialog.chkNoPromptAgain->setChecked(noPromptAgain);
        dialog.btnOk->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Encryption goes off in memory whether or not the box is ticked; only the stored setting
        // depends on the box.
        EXPECT_FALSE(fixture.Globals.EncryptionEnabled);
        // Ticked expects a stored false, unticked the true written by the fixture. The fallback of
        // true means that a missing value cannot pass for a saved false.
        EXPECT_EQ(ReadRegBool(QStringLiteral("EncryptionEnabled"), true), !noPromptAgain);
        EXPECT_TRUE(fixture.Prompter.Calls().empty()); // nothing converted, nothing asked
    }
}

// The settings are one store every window and process writes: OK here
// stores the encryption choice, and a folder another process stored while
// the dialog was open stays as that process left it.
TEST(TfrmEncryptionManagerTest, OkKeepsASettingAnotherProcessStoredWhileTheDialogWasOpen)
{
    TManagerFixture fixture(true, QString());
    WriteRegString(QStringLiteral("ExportFolder"), QStringLiteral("/srv/export/"));
    TfrmEncryptionManager dialog(nullptr, fixture.Prompter, fixture.Globals, MakeStoredKeyCodec());
    dialog.show();
    // Plays the other process: the value changes after the dialog was built, so a dialog that
    // wrote back everything it had read would bring the old folder back.
    WriteRegString(QStringLiteral("ExportFolder"), QStringLiteral("/srv/other/"));
    // Needed for OK to store anything here; with the box unticked the folder would survive simply
    // because nothing was written.
    dialog.chkNoPromptAgain->setChecked(true);
    dialog.btnOk->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(ReadRegBool(QStringLiteral("EncryptionEnabled"), true));
    EXPECT_EQ(ReadRegString(QStringLiteral("ExportFolder"), {}), QStringLiteral("/srv/other/"));
}

TEST(TfrmEncryptionManagerTest, EncryptingConvertsFilesAndStoresTheKeyEncoded)
{
    TManagerFixture fixture(true, QString());
    TfrmEncryptionManager dialog(nullptr, fixture.Prompter, fixture.Globals, MakeStoredKeyCodec());
    dialog.show();
    dialog.SetItemIndex(1);
    EXPECT_TRUE(dialog.edtEncryptionKey->isVisible());
    EXPECT_EQ(dialog.edtEncryptionKey->echoMode(), QLineEdit::Password);
    dialog.edtEncryptionKey->setText(QStringLiteral("site key"));
    // Has to be queued before the click, because the click handles everything, the question
    // included, before it returns.
    fixture.Prompter.QueueResult(TModalResult::Yes);
    dialog.btnOk->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(fixture.Globals.EncryptionEnabled);
    EXPECT_EQ(fixture.Globals.EncryptionKey, QStringLiteral("site key"));
    EXPECT_EQ(fixture.StoredKey(), QStringLiteral("site key"));
    // Together with the line above this shows that the key is stored, but not in readable form.
    EXPECT_NE(ReadRegString(QStringLiteral("EncryptionKey"), QString()), QStringLiteral("site key"));
    // Opens the file with the container function itself, so the result does not rest on the
    // dialog's own view of the conversion.
    EXPECT_EQ(DecryptContainer(ReadAll(fixture.Base.filePath("River/Config.TamrixK8cfgE")), QStringLiteral("site key")).Plain,
              PatternBytes(300));
}

TEST(TfrmEncryptionManagerTest, StoredKeyIsShownAndUnchangedOkOrCancelDoesNothing)
{
    TManagerFixture fixture(true, QStringLiteral("kept"));
    {
        TfrmEncryptionManager dialog(nullptr, fixture.Prompter, fixture.Globals, MakeStoredKeyCodec());
        dialog.show();
        EXPECT_EQ(dialog.ItemIndex(), 1);
        EXPECT_EQ(dialog.edtEncryptionKey->text(), QStringLiteral("kept"));
        EXPECT_FALSE(dialog.chkNoPromptAgain->isVisible());
        dialog.btnOk->click();
        // OK with nothing changed ends as Rejected, so a caller sees Accepted only when something
        // was changed.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        TfrmEncryptionManager dialog(nullptr, fixture.Prompter, fixture.Globals, MakeStoredKeyCodec());
        dialog.show();
        // Picks the other option first, so that Cancel has a pending change to throw away.
        dialog.SetItemIndex(0);
        dialog.btnCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Covers both dialogs above, as they share the prompter.
    EXPECT_TRUE(fixture.Prompter.Calls().empty());
    EXPECT_EQ(fixture.StoredKey(), QStringLiteral("kept"));
    EXPECT_TRUE(fixture.Globals.EncryptionEnabled);
}

TEST(TfrmEncryptionManagerTest, DecryptingAllRevertsFilesAndClearsTheKey)
{
    TManagerFixture fixture(true, QStringLiteral("old"));
    TfrmEncryptionManager dialog(nullptr, fixture.Prompter, fixture.Globals, MakeStoredKeyCodec());
    dialog.show();
    dialog.SetItemIndex(0);
    fixture.Prompter.QueueResult(TModalResult::Yes);
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(fixture.Globals.EncryptionEnabled);
    EXPECT_TRUE(fixture.Globals.EncryptionKey.isEmpty());
    // Falls back to true, so only a false that was really stored passes.
    EXPECT_FALSE(ReadRegBool(QStringLiteral("EncryptionEnabled"), true));
    EXPECT_EQ(ReadAll(fixture.Base.filePath("River/Config.TamrixK8cfg")), PatternBytes(300));
}

TEST(TfrmEncryptionManagerTest, SettingsThatCannotBeSavedLeaveTheFilesUnderTheStoredSetting)
{
    TManagerFixture fixture(true, QString());
    TfrmEncryptionManager dialog(nullptr, fixture.Prompter, fixture.Globals, MakeStoredKeyCodec());
    dialog.show();
    // The settings file can no longer be written: a folder takes its place.
    ASSERT_TRUE(QFile::remove(fixture.Store.Path()));
    // The file had to go first, since a folder cannot be made where a file stands. Both steps come
    // after the fixture and the dialog are built, because the fixture still has to write its
    // settings.
    ASSERT_TRUE(QDir().mkpath(fixture.Store.Path()));
    dialog.SetItemIndex(1);
    dialog.edtEncryptionKey->setText(QStringLiteral("site key"));
    // The user agrees, so the refusal that follows comes from the failed save and not from the
    // answer.
    fixture.Prompter.QueueResult(TModalResult::Yes);
    dialog.btnOk->click();

    // Without the key in the settings, encrypted files would not open at the
    // next start: they are plain again and nothing has changed.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ReadAll(fixture.Base.filePath("River/Config.TamrixK8cfg")), PatternBytes(300));
    EXPECT_FALSE(QFile::exists(fixture.Base.filePath("River/Config.TamrixK8cfgE")));
    EXPECT_TRUE(fixture.Globals.EncryptionKey.isEmpty());
    EXPECT_TRUE(fixture.Prompter.Messages().join(QLatin1Char('\n')).contains(QStringLiteral("could not be saved")))
        << qPrintable(fixture.Prompter.Messages().join(QLatin1Char('\n')));
}

// "Encrypt" without a key is refused with a message; the dialog stays open
// and neither the files nor the settings change.
TEST(TfrmEncryptionManagerTest, EncryptingWithAnEmptyKeyIsRefused)
{
    TManagerFixture fixture(true, QString());
    TfrmEncryptionManager dialog(nullptr, fixture.Prompter, fixture.Globals, MakeStoredKeyCodec());
    dialog.show();
    dialog.SetItemIndex(1);
    dialog.edtEncryptionKey->clear();
    dialog.btnOk->click();

    // The result alone would not tell: a QDialog that is still open already reports Rejected, its
    // starting value.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(fixture.Prompter.Messages().size(), 1);
    EXPECT_TRUE(fixture.Prompter.Messages().first().contains(QStringLiteral("encryption key")));
    EXPECT_EQ(fixture.Prompter.Calls().front().Type, TDialogType::Error);
    // Falls back to false, so a true here is the value the fixture stored.
    EXPECT_TRUE(ReadRegBool(QStringLiteral("EncryptionEnabled"), false)) << "the first-start offer is unanswered";
    EXPECT_TRUE(QFile::exists(fixture.Base.filePath("River/Config.TamrixK8cfg")));
    EXPECT_FALSE(QFile::exists(fixture.Base.filePath("River/Config.TamrixK8cfgE")));
}

// Every option shows its whole text at the dialog's first size.
TEST(TfrmEncryptionManagerTest, OptionsAreNotCutOff)
{
    TManagerFixture fixture(true, QString());
    TfrmEncryptionManager dialog(nullptr, fixture.Prompter, fixture.Globals, MakeStoredKeyCodec());
    dialog.show();
    // The casts give the list one element type. The radio buttons are looked up by object name,
    // which yields null when no such child exists, hence the check before each use.
    for (QWidget* option : {static_cast<QWidget*>(dialog.findChild<QRadioButton*>(QStringLiteral("rbtNoEncryption"))),
                            static_cast<QWidget*>(dialog.findChild<QRadioButton*>(QStringLiteral("rbtEncryption"))),
                            static_cast<QWidget*>(dialog.chkNoPromptAgain)}) {
        ASSERT_NE(option, nullptr);
        SCOPED_TRACE(option->objectName().toStdString());
        // Showing the dialog has run its layout, so the width is the one a user first sees; the
        // size hint is what the style needs for the whole text.
        EXPECT_GE(option->width(), option->sizeHint().width());
    }
}

// Encryption is on without a key until somebody answers the offer (an
// unattended run skips it, a user may cancel it), so the profile's
// configuration is stored under the empty key. The first key takes it over:
// it opens under that key, the key can be changed again, and encryption can
// be switched off, each through the dialog.
TEST(TfrmEncryptionManagerTest, ConfigurationOfTheEmptyKeyFollowsEveryLaterKey)
{
    TManagerFixture fixture(true, QString());
    TManualClock clock;
    // Kept apart from the fixture's prompter, so questions from the store cannot use up answers
    // meant for the dialog or mix with its messages.
    TScriptedPrompter storePrompter;
    const QString base = fixture.Base.path() + QLatin1Char('/');
    const QByteArray image = PatternBytes(812);
    TLoggerProfile saved(base);
    saved.Name = QStringLiteral("Weir");
    saved.SetLoggerType(15);
    *saved.ModelImage() = image;
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("Weir")));
    // Saves with encryption on and an empty key. The file gets the ending E all the same, so the
    // first conversion meets both this file and the fixture's plain one under River.
    ASSERT_TRUE(TConfigFileStore({true, QString()}, storePrompter, clock).SaveConfigFiles(saved, false, false).Written);
    ASSERT_TRUE(QFile::exists(base + QStringLiteral("Weir/Config.QuendalFXcfgE")));

    // Tells whether the configuration loads under the given setting and equals the saved image. A
    // new profile is used each time, so the image can only come from disk, and it is compared only
    // after a successful load.
    const auto opens = [&](bool enabled, const QString& key) {
        TLoggerProfile loaded(base);
        loaded.Name = QStringLiteral("Weir");
        loaded.SetLoggerType(15);
        return TConfigFileStore({enabled, key}, storePrompter, clock).LoadConfigFiles(&loaded, false) &&
               *loaded.ModelImage() == image;
    };
    // Makes one change through a new dialog, which starts from the Globals left by the change
    // before, and tells whether it was accepted. It uses mouse and keys rather than setters, so
    // the widgets' own handling is covered too.
    const auto choose = [&](int item, const QString& key) {
        TfrmEncryptionManager dialog(nullptr, fixture.Prompter, fixture.Globals, MakeStoredKeyCodec());
        dialog.show();
        QTest::mouseClick(item == 1 ? dialog.rbtEncryption : dialog.rbtNoEncryption, Qt::LeftButton);
        if (item == 1) {
            // The field may already show the current key; selecting it lets the typed text replace
            // it instead of being added to it.
            dialog.edtEncryptionKey->selectAll();
            QTest::keyClicks(dialog.edtEncryptionKey, key);
        }
        // Drops what earlier changes left, so the messages printed on a failure belong to this
        // one.
        fixture.Prompter.Clear();
        fixture.Prompter.QueueResult(TModalResult::Yes);
        dialog.btnOk->click();
        return dialog.result() == QDialog::Accepted;
    };

    ASSERT_TRUE(choose(1, QStringLiteral("site key")));
    EXPECT_EQ(fixture.StoredKey(), QStringLiteral("site key"));
    EXPECT_TRUE(opens(true, QStringLiteral("site key"))) << qPrintable(fixture.Prompter.Messages().join(QLatin1Char('\n')));
    // Opening under the new key alone would not show that the old form is gone.
    EXPECT_FALSE(opens(true, QString())) << "nothing is left under the empty key";

    // The second change starts from files under a real key, where the first started from the empty
    // one.
    ASSERT_TRUE(choose(1, QStringLiteral("second key")));
    EXPECT_EQ(fixture.StoredKey(), QStringLiteral("second key"))
        << qPrintable(fixture.Prompter.Messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(opens(true, QStringLiteral("second key")));

    // The key argument plays no part when encryption is switched off.
    ASSERT_TRUE(choose(0, QString()));
    EXPECT_FALSE(fixture.Globals.EncryptionEnabled) << qPrintable(fixture.Prompter.Messages().join(QLatin1Char('\n')));
    EXPECT_TRUE(opens(false, QString()));
}

// Switching encryption off while it had no key opens what the empty key
// holds: the configuration is read as a plain file from then on.
TEST(TfrmEncryptionManagerTest, SwitchingOffWithoutAKeyOpensTheFilesOfTheEmptyKey)
{
    TManagerFixture fixture(true, QString());
    // Written straight as a container under the empty key, next to the fixture's plain River file,
    // so the folder holds both forms.
    WriteAll(fixture.Base.filePath("Weir/Config.QuendalFXcfgE"), EncryptContainer(PatternBytes(812), QString()));
    TfrmEncryptionManager dialog(nullptr, fixture.Prompter, fixture.Globals, MakeStoredKeyCodec());
    dialog.show();
    dialog.SetItemIndex(0);
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadAll(fixture.Base.filePath("Weir/Config.QuendalFXcfg")), PatternBytes(812));
    EXPECT_FALSE(QFile::exists(fixture.Base.filePath("Weir/Config.QuendalFXcfgE")));
    // The box was left unticked, which in the first-start test keeps the stored setting on. Here a
    // file was converted, so the setting has to follow it.
    EXPECT_FALSE(ReadRegBool(QStringLiteral("EncryptionEnabled"), true)) << "the files are plain: so is the setting";
}

} // namespace tfrm_encryption_manager_test
