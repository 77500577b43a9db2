#include <gtest/gtest.h>

#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

#include "Globals.h"
#include "HeldElsewhere.h"
#include "Prompter.h"
#include "Registry.h"
#include "TLocalizer.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"
#include "TSettingsTurn.h"
#include "TVanteloConfig.h"
#include "TestSupport.h"
#include "TfrmPreferences.h"

namespace tfrm_preferences_test {

namespace {

class TfrmPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals() = TGlobalSettings{};
        FBase = FDir.path() + QStringLiteral("/Base/");
        QDir().mkpath(FBase);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
    }
    void TearDown() override { Globals() = TGlobalSettings{}; }

    template <typename W>
    W* Find(const TfrmPreferences& dialog, const char* name)
    {
        W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    TTempSettings FSettings;
    QTemporaryDir FDir;
    QString FBase;
    TScriptedPrompter FPrompter;
};

} // namespace

TEST_F(TfrmPreferencesTest, OkWritesSettingsAndGlobals)
{
    TfrmPreferences dialog(nullptr, nullptr, FPrompter);
    dialog.FormShow();
    Find<QCheckBox>(dialog, "cbxAutoLoadProfile")->setChecked(true);
    Find<QCheckBox>(dialog, "cbxShowWebsite")->setChecked(false);
    Find<QCheckBox>(dialog, "cbxLoggerSOD")->setChecked(true);
    Find<QLineEdit>(dialog, "edtDataFolder")->setText(QStringLiteral("/srv/export"));
    Find<QLineEdit>(dialog, "edtImagesFolder")->setText(QString());
    Find<QLineEdit>(dialog, "edtCSVFolder")->setText(QStringLiteral("/srv/csv/"));
    Find<QComboBox>(dialog, "cboExportFormat")->setCurrentIndex(6);
    Find<QRadioButton>(dialog, "rgpTimeOption_Item3")->setChecked(true);
    Find<QRadioButton>(dialog, "rgpDefaultFileName_Item2")->setChecked(true);
    Find<QLineEdit>(dialog, "edtZRXPNaNVal")->setText(QStringLiteral("n/a"));
    Find<QCheckBox>(dialog, "chkZRXPIncludeQuality")->click();
    Find<QLineEdit>(dialog, "edtZRXPDefaultQuality")->setText(QStringLiteral("150"));
    dialog.btnOKClick();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TVanteloConfig stored;
    ASSERT_TRUE(stored.Load(FPrompter));
    EXPECT_TRUE(stored.AutoLoadProfile);
    EXPECT_FALSE(stored.ShowWebsite);
    EXPECT_TRUE(stored.LoggerSOD);
    EXPECT_EQ(stored.ExportFolder, QStringLiteral("/srv/export/"));
    EXPECT_EQ(stored.CSVFolder, QStringLiteral("/srv/csv/"));
    EXPECT_EQ(stored.ExportType, 6);
    EXPECT_EQ(stored.TimeOption, 2);
    EXPECT_EQ(stored.ExportFileName, 1);
    EXPECT_EQ(stored.ExportZRXPNaNVal, QStringLiteral("n/a"));
    EXPECT_TRUE(stored.ExportZRXPInclQuality);
    EXPECT_EQ(stored.ExportZRXPQuality, QStringLiteral("150"));
    EXPECT_EQ(stored.BaseFolder, FBase);

    const TGlobalSettings& g = Globals();
    EXPECT_TRUE(g.AutoLoadProfile);
    EXPECT_FALSE(g.ShowWebsite);
    EXPECT_TRUE(g.LoggerSOD);
    EXPECT_EQ(g.TimeOption, 2);
    EXPECT_EQ(g.ExportZRXPNaNVal, QStringLiteral("n/a"));
    EXPECT_EQ(g.ExportZRXPQuality, QStringLiteral("150"));
    EXPECT_EQ(g.BaseFolder, FBase);
    EXPECT_FALSE(g.EncryptionEnabled) << "the encryption in force stays as it was";
}

// The invalid-value and quality texts stand as one field in every sample
// line of a ZRXP file: OK refuses a text that is empty or holds a blank or a
// control character, names the field, and stores nothing; the stored texts
// stay as they were.
TEST_F(TfrmPreferencesTest, OkRefusesAZrxpTextThatIsNotOneFieldAndNamesIt)
{
    struct TRow {
        const char* Name;
        const char* Field;
        QString Typed;
        const char* Named;
    };
    const TRow rows[] = {
        {"invalid value with blanks", "edtZRXPNaNVal", QStringLiteral("not a number"), "Invalid/NAN Value"},
        {"invalid value empty", "edtZRXPNaNVal", QString(), "Invalid/NAN Value"},
        {"invalid value with a tab", "edtZRXPNaNVal", QStringLiteral("-9\t"), "Invalid/NAN Value"},
        {"quality with a blank", "edtZRXPDefaultQuality", QStringLiteral("2 00"), "Quality"},
        {"quality empty", "edtZRXPDefaultQuality", QString(), "Quality"},
        {"quality with a control character", "edtZRXPDefaultQuality", QStringLiteral("2\x7f"), "Quality"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        WriteRegString(QStringLiteral("ExportZRXPNaNVal"), QStringLiteral("-999"));
        WriteRegString(QStringLiteral("ExportZRXPQuality"), QStringLiteral("100"));
        WriteRegBool(QStringLiteral("AutoExport"), true);
        FPrompter.Clear();
        TfrmPreferences dialog(nullptr, nullptr, FPrompter);
        dialog.FormShow();
        Find<QCheckBox>(dialog, "cbxAutoExport")->setChecked(false);
        Find<QCheckBox>(dialog, "chkZRXPIncludeQuality")->setChecked(true);
        Find<QLineEdit>(dialog, row.Field)->setText(row.Typed);
        Find<QPushButton>(dialog, "btnOK")->click();

        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(FPrompter.Calls().size(), 1u);
        EXPECT_TRUE(FPrompter.Calls()[0].Text.contains(QLatin1String(row.Named)))
            << FPrompter.Calls()[0].Text.toStdString();
        EXPECT_EQ(ReadRegString(QStringLiteral("ExportZRXPNaNVal"), QString()), QStringLiteral("-999"));
        EXPECT_EQ(ReadRegString(QStringLiteral("ExportZRXPQuality"), QString()), QStringLiteral("100"));
        EXPECT_TRUE(ReadRegBool(QStringLiteral("AutoExport"), false)) << "nothing else was stored either";
    }
}

TEST_F(TfrmPreferencesTest, OkLeavesTheEncryptionAsChosen)
{
    struct TCase {
        const char* Name;
        bool Stored;       // a switch and key are in the settings store
        bool StoredOn;
        bool RunningOn;    // the encryption in force for this run
        QString RunningKey;
    };
    const TCase cases[] = {
        // "Use Vantelo 3 without encryption" without "Do not ask again":
        // off for this run, nothing stored.
        {"off for this run, nothing stored", false, false, false, QString()},
        {"on with a key, stored", true, true, true, QStringLiteral("Schluessel 7")},
        {"off, stored", true, false, false, QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempSettings settings;
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        if (c.Stored) {
            TVanteloConfig config;
            ASSERT_TRUE(config.Load(FPrompter));
            config.EncryptionEnabled = c.StoredOn;
            config.EncryptionKey = c.RunningKey;
            ASSERT_TRUE(config.Save());
        }
        Globals() = TGlobalSettings{};
        Globals().EncryptionEnabled = c.RunningOn;
        Globals().EncryptionKey = c.RunningKey;
        TfrmPreferences dialog(nullptr, nullptr, FPrompter);
        dialog.FormShow();
        Find<QPushButton>(dialog, "btnOK")->click();

        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Globals().EncryptionEnabled, c.RunningOn);
        EXPECT_EQ(Globals().EncryptionKey, c.RunningKey);
        // The store holds what it held: no switch appears that was never set.
        if (!c.Stored)
            EXPECT_EQ(ReadRegString(QStringLiteral("EncryptionEnabled"), QStringLiteral("none")), QStringLiteral("none"));
        TVanteloConfig stored;
        ASSERT_TRUE(stored.Load(FPrompter));
        if (c.Stored) {
            EXPECT_EQ(stored.EncryptionEnabled, c.StoredOn);
            EXPECT_EQ(stored.EncryptionKey, c.RunningKey);
        }
    }
}

TEST_F(TfrmPreferencesTest, CustomUpdateLocationLivesOnlyWithItsChoice)
{
    {
        TfrmPreferences dialog(nullptr, nullptr, FPrompter);
        dialog.FormShow();
        Find<QRadioButton>(dialog, "rgpAutomaticUpdates_Item3")->click();
        EXPECT_FALSE(Find<QLineEdit>(dialog, "edtInstallerLoc")->isHidden());
        Find<QLineEdit>(dialog, "edtInstallerLoc")->setText(QStringLiteral("/mnt/installers"));
        dialog.btnOKClick();
    }
    EXPECT_EQ(ReadRegString(QStringLiteral("InstallerLocPath"), {}), QStringLiteral("/mnt/installers/"));
    {
        TfrmPreferences dialog(nullptr, nullptr, FPrompter);
        dialog.FormShow();
        EXPECT_EQ(Find<QLineEdit>(dialog, "edtInstallerLoc")->text(), QStringLiteral("/mnt/installers/"));
        EXPECT_FALSE(Find<QLineEdit>(dialog, "edtInstallerLoc")->isHidden());
        Find<QRadioButton>(dialog, "rgpAutomaticUpdates_Item2")->click();
        EXPECT_TRUE(Find<QLineEdit>(dialog, "edtInstallerLoc")->isHidden());
        dialog.btnOKClick();
    }
    EXPECT_EQ(ReadRegInt(QStringLiteral("InstallerLoc"), -1), 1);
    EXPECT_EQ(ReadRegString(QStringLiteral("InstallerLocPath"), QStringLiteral("unset")), QStringLiteral("unset"))
        << "an empty path reads as missing";
}

TEST_F(TfrmPreferencesTest, CancelStoresNothingAndFolderPickerAddsSeparator)
{
    {
        TfrmPreferences dialog(nullptr, nullptr, FPrompter);
        dialog.FormShow();
        FPrompter.QueueText(QStringLiteral("/picked/folder"));
        Find<QPushButton>(dialog, "btnCSVFolder")->click();
        EXPECT_EQ(Find<QLineEdit>(dialog, "edtCSVFolder")->text(), QStringLiteral("/picked/folder/"));
        FPrompter.QueueText(QString()); // cancelled: the edit keeps its text
        Find<QPushButton>(dialog, "btnCSVFolder")->click();
        EXPECT_EQ(Find<QLineEdit>(dialog, "edtCSVFolder")->text(), QStringLiteral("/picked/folder/"));
        Find<QCheckBox>(dialog, "cbxAutoConnect")->setChecked(true);
        Find<QPushButton>(dialog, "btnCancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(ReadRegBool(QStringLiteral("AutoConnect"), false));
    EXPECT_NE(ReadRegString(QStringLiteral("CSVFolder"), {}), QStringLiteral("/picked/folder/"));
    EXPECT_FALSE(Globals().AutoConnect);
}

TEST_F(TfrmPreferencesTest, OkMovesTheDataFolderAndTheFoldersFollow)
{
    struct TCase {
        const char* Name;
        const char* Target; // below the temporary folder; "." the base folder itself
        bool FailCopy;
        bool Moved;
    };
    const TCase cases[] = {
        {"fresh location", "Moved", false, true},
        {"inside the current folder", "Base/Inner", false, false},
        {"copy fails", "Moved", true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempSettings settings;
        Globals() = TGlobalSettings{};
        QDir(FDir.path()).removeRecursively();
        QDir().mkpath(FBase);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        WriteAll(FBase + QStringLiteral("Weir 3/Weir 3.ini"), "[Logger]\r\nName=Weir 3\r\n");
        FPrompter.Clear();

        TfrmPreferences dialog(nullptr, nullptr, FPrompter);
        dialog.FormShow();
        Globals().BaseFolder = FBase;
        if (c.FailCopy)
            dialog.FCopyFile = [](const QString&, const QString&) { return false; };
        const QString target = FDir.path() + QLatin1Char('/') + QLatin1String(c.Target);
        Find<QLineEdit>(dialog, "edtDataStorageLocation")->setText(target);
        Find<QPushButton>(dialog, "btnOK")->click();

        const QString expected = c.Moved ? target + QLatin1Char('/') : FBase;
        EXPECT_EQ(Globals().BaseFolder, expected);
        EXPECT_EQ(ReadRegString(QStringLiteral("BaseFolder"), {}), expected);
        EXPECT_EQ(Globals().LogsFolder, c.Moved ? expected + QStringLiteral("Logs/") : QString());
        EXPECT_EQ(QFileInfo::exists(target + QStringLiteral("/Weir 3/Weir 3.ini")), c.Moved);
        EXPECT_EQ(QFileInfo::exists(FBase + QStringLiteral("Weir 3/Weir 3.ini")), !c.Moved) << "the data stay once";
        EXPECT_EQ(FPrompter.Messages().size(), c.Moved ? 0 : 1);
        if (!c.Moved) {
            EXPECT_TRUE(FPrompter.Messages().value(0).startsWith(QStringLiteral("An error occurred changing")));
        }
    }
}

// While another process saves into a profile folder (it holds the folder's
// write lock), moving the data folder waits its bound, then refuses in one
// box naming that folder and moves nothing: the old folder keeps every file,
// the new place gets no profile, the settings keep the old location. Once the
// other process has let go, the same move goes through. Both a fresh place
// and a merge into another data folder.
TEST_F(TfrmPreferencesTest, AProfileFolderAnotherProcessWritesIsNotMovedHalfWay)
{
    struct TWaitScope {
        TWaitScope() { TProfileWriteLock::SetWait(std::chrono::milliseconds(300)); }
        ~TWaitScope() { TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait); }
    } shortWait;
    const struct {
        const char* Name;
        bool Merge; // the new place is another data folder
    } cases[] = {{"a fresh place", false}, {"a merge", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempSettings settings;
        Globals() = TGlobalSettings{};
        QDir(FDir.path()).removeRecursively();
        QDir().mkpath(FBase);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        WriteAll(FBase + QStringLiteral("ProfileList.ini"),
                 "[Profiles]\r\nWeir 3=\r\nRiver=\r\n\r\n[Weir 3]\r\nSerialNo=\r\n\r\n[River]\r\nSerialNo=\r\n");
        for (const char* name : {"Weir 3", "River"}) {
            WriteAll(FBase + QString::fromLatin1(name) + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".ini"),
                     "[Logger]\r\nName=" + QByteArray(name) + "\r\n");
            WriteAll(FBase + QString::fromLatin1(name) + QStringLiteral("/Data/202601_1.dat"), QByteArray(3000, 'x'));
        }
        const QString target = FDir.path() + QStringLiteral("/Moved/");
        if (c.Merge)
            WriteAll(target + QStringLiteral("ProfileList.ini"), "[Profiles]\r\n");

        // The other process holds "Weir 3" until told to let go.
        int ready[2];
        int go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only this side's ends stay open: the test's end (however it
            // ends) closes the other side's, and the read below returns.
            close(ready[0]);
            close(go[1]);
            const TProfileWriteLock held(FBase + QStringLiteral("Weir 3"));
            const char state = held.Held() ? 'y' : 'n';
            if (write(ready[1], &state, 1) != 1)
                _exit(3);
            char byte = 0;
            _exit(read(go[0], &byte, 1) == 1 ? 0 : 4);
        }
        close(ready[1]);
        close(go[0]);
        // The other process is let go of and waited for on every way out of
        // the case, a failed assertion too.
        bool released = false;
        const auto release = [&] {
            if (std::exchange(released, true))
                return true;
            close(go[1]);
            close(ready[0]);
            int status = 0;
            return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        };
        const auto reaped = qScopeGuard([&] { (void)release(); });
        char state = 0;
        ASSERT_EQ(read(ready[0], &state, 1), 1);
        ASSERT_EQ(state, 'y');

        const auto press = [&] {
            FPrompter.Clear();
            TfrmPreferences dialog(nullptr, nullptr, FPrompter);
            dialog.FormShow();
            Globals().BaseFolder = FBase;
            Find<QLineEdit>(dialog, "edtDataStorageLocation")->setText(target);
            Find<QPushButton>(dialog, "btnOK")->click();
        };
        press();
        ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('|')));
        const QString told = FPrompter.Messages().front();
        EXPECT_TRUE(told.startsWith(QStringLiteral("Your Data Storage Location has not been changed, and nothing was "
                                                   "moved."))) << qPrintable(told);
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(FBase + QStringLiteral("Weir 3")))) << qPrintable(told);
        EXPECT_EQ(Globals().BaseFolder, FBase);
        EXPECT_EQ(ReadRegString(QStringLiteral("BaseFolder"), {}), FBase);
        for (const char* name : {"Weir 3", "River"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(ReadAll(FBase + QString::fromLatin1(name) + QStringLiteral("/Data/202601_1.dat")),
                      QByteArray(3000, 'x'));
            EXPECT_FALSE(QFileInfo::exists(target + QString::fromLatin1(name))) << "nothing moved half-way";
        }

        ASSERT_EQ(write(go[1], "x", 1), 1);
        EXPECT_TRUE(release()) << "the other process held the lock to its end";

        press();
        EXPECT_TRUE(FPrompter.Messages().isEmpty()) << qPrintable(FPrompter.Messages().join(QLatin1Char('|')));
        EXPECT_EQ(Globals().BaseFolder, target);
        for (const char* name : {"Weir 3", "River"})
            EXPECT_EQ(ReadAll(target + QString::fromLatin1(name) + QStringLiteral("/Data/202601_1.dat")),
                      QByteArray(3000, 'x'))
                << name;
    }
}

// A merge whose wait for the other data folder's profile list runs out puts
// back what it placed: told that nothing was moved only when all of it went
// back; else told what was left where (here the other folder's own "Weir 3",
// set aside to make room, could not take its name back).
TEST_F(TfrmPreferencesTest, AMergeStoppedAtTheListTellsWhatItCouldNotPutBack)
{
    struct TWaitScope {
        TWaitScope() { TProfileWriteLock::SetWait(std::chrono::milliseconds(300)); }
        ~TWaitScope() { TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait); }
    } shortWait;
    const struct {
        const char* Name;
        bool AsideStuck; // the set-aside profile cannot be renamed back
    } cases[] = {{"all put back", false}, {"the set-aside profile left under its other name", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempSettings settings;
        Globals() = TGlobalSettings{};
        QDir(FDir.path()).removeRecursively();
        QDir().mkpath(FBase);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        const QString other = FDir.path() + QStringLiteral("/Other/");
        for (const QString& base : {FBase, other})
            WriteAll(base + QStringLiteral("ProfileList.ini"), "[Profiles]\r\nWeir 3=\r\n\r\n[Weir 3]\r\nSerialNo=\r\n");
        WriteAll(FBase + QStringLiteral("Weir 3/Weir 3.ini"), "[Logger]\r\nName=Weir 3\r\nSite=here\r\n");
        WriteAll(other + QStringLiteral("Weir 3/Weir 3.ini"), "[Logger]\r\nName=Weir 3\r\nSite=there\r\n");

        // Another process holds the other folder's profile list until told
        // to let go.
        int ready[2];
        int go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            close(go[1]);
            const TProfileListLock held(other);
            const char state = held.Held() ? 'y' : 'n';
            if (write(ready[1], &state, 1) != 1)
                _exit(3);
            char byte = 0;
            _exit(read(go[0], &byte, 1) == 1 ? 0 : 4);
        }
        close(ready[1]);
        close(go[0]);
        const auto reaped = qScopeGuard([&] {
            close(go[1]);
            close(ready[0]);
            int status = 0;
            (void)waitpid(child, &status, 0);
        });
        char state = 0;
        ASSERT_EQ(read(ready[0], &state, 1), 1);
        ASSERT_EQ(state, 'y');

        FPrompter.Clear();
        TfrmPreferences dialog(nullptr, nullptr, FPrompter);
        const QString aside = other + QStringLiteral(".Weir 3.replaced");
        dialog.FRenameBack = [&](const QString& from, const QString& to) {
            if (c.AsideStuck && QDir::cleanPath(from) == QDir::cleanPath(aside))
                return false;
            return QDir().rename(from, to);
        };
        dialog.FormShow();
        Globals().BaseFolder = FBase;
        FPrompter.QueueResult(TModalResult::Yes); // the other folder's "Weir 3" is replaced
        Find<QLineEdit>(dialog, "edtDataStorageLocation")->setText(other);
        Find<QPushButton>(dialog, "btnOK")->click();

        ASSERT_FALSE(FPrompter.Messages().isEmpty());
        const QString told = FPrompter.Messages().last();
        EXPECT_EQ(Globals().BaseFolder, FBase);
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("Weir 3/Weir 3.ini")), "[Logger]\r\nName=Weir 3\r\nSite=here\r\n");
        EXPECT_TRUE(told.contains(QStringLiteral("has not been changed"))) << qPrintable(told);
        if (!c.AsideStuck) {
            EXPECT_TRUE(told.contains(QStringLiteral("nothing was moved"))) << qPrintable(told);
            EXPECT_EQ(ReadAll(other + QStringLiteral("Weir 3/Weir 3.ini")),
                      "[Logger]\r\nName=Weir 3\r\nSite=there\r\n");
            continue;
        }
        ASSERT_EQ(ReadAll(aside + QStringLiteral("/Weir 3.ini")), "[Logger]\r\nName=Weir 3\r\nSite=there\r\n");
        EXPECT_FALSE(told.contains(QStringLiteral("nothing was moved"))) << qPrintable(told);
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(aside))) << qPrintable(told);
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(other + QStringLiteral("Weir 3")))) << qPrintable(told);
    }
}

// A location typed relative to the working folder is stored as the whole
// path, so the next start from any other folder finds the data.
TEST_F(TfrmPreferencesTest, RelativeDataLocationIsStoredAsAWholePath)
{
    WriteAll(FBase + QStringLiteral("Weir 3/Weir 3.ini"), "[Logger]\r\nName=Weir 3\r\n");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    TfrmPreferences dialog(nullptr, nullptr, FPrompter);
    dialog.FormShow();
    Globals().BaseFolder = FBase;
    auto* location = Find<QLineEdit>(dialog, "edtDataStorageLocation");
    location->clear();
    QTest::keyClicks(location, QStringLiteral("Moved"));
    Find<QPushButton>(dialog, "btnOK")->click();
    QDir::setCurrent(previous);

    const QString expected = QDir(FDir.path()).canonicalPath() + QStringLiteral("/Moved/");
    EXPECT_EQ(QDir(ReadRegString(QStringLiteral("BaseFolder"), {})).canonicalPath() + QLatin1Char('/'), expected);
    EXPECT_TRUE(QDir::isAbsolutePath(ReadRegString(QStringLiteral("BaseFolder"), {})));
    EXPECT_TRUE(ReadRegString(QStringLiteral("BaseFolder"), {}).endsWith(QLatin1Char('/')));
    EXPECT_EQ(Globals().BaseFolder, ReadRegString(QStringLiteral("BaseFolder"), {}));
    EXPECT_TRUE(QFileInfo::exists(expected + QStringLiteral("Weir 3/Weir 3.ini")));
}

// A merge into another data folder tells which profiles the user kept at the
// old place.
TEST_F(TfrmPreferencesTest, MergeSaysWhichProfilesStayedBehind)
{
    const QString other = FDir.path() + QStringLiteral("/Other/");
    for (const QString& base : {FBase, other}) {
        WriteAll(base + QStringLiteral("ProfileList.ini"), "[Profiles]\r\nWeir 3=\r\n\r\n[Weir 3]\r\nSerialNo=\r\n");
        WriteAll(base + QStringLiteral("Weir 3/Weir 3.ini"), "[Logger]\r\nName=Weir 3\r\n");
    }
    TfrmPreferences dialog(nullptr, nullptr, FPrompter);
    dialog.FormShow();
    Globals().BaseFolder = FBase;
    FPrompter.QueueResult(TModalResult::No); // keep the other folder's "Weir 3"
    Find<QLineEdit>(dialog, "edtDataStorageLocation")->setText(other);
    Find<QPushButton>(dialog, "btnOK")->click();

    const QStringList messages = FPrompter.Messages();
    ASSERT_EQ(messages.size(), 2) << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_TRUE(messages.at(1).contains(QStringLiteral("Weir 3"))) << qPrintable(messages.at(1));
    EXPECT_TRUE(messages.at(1).contains(QDir::toNativeSeparators(FBase))) << qPrintable(messages.at(1));
    EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("Weir 3/Weir 3.ini")));
}

// Without a language file the list still offers English.
TEST_F(TfrmPreferencesTest, EnglishIsOfferedWithoutALanguageFile)
{
    TLocalizer localizer;
    localizer.ApplyLanguage(FDir.path(), 1033);
    TfrmPreferences dialog(nullptr, &localizer, FPrompter);
    dialog.FormShow();
    auto* box = Find<QComboBox>(dialog, "cboLanguages");
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemData(0).toInt(), 1033);
}

TEST_F(TfrmPreferencesTest, LanguageBoxListsTheLanguagesAndOkStoresTheChoice)
{
    WriteAll(FDir.filePath(QStringLiteral("Vantelo3_Languages.ini")),
             "\xEF\xBB\xBF[1031]\r\nMain_ribPgHome=\"Start\"\r\n[1036]\r\nMain_ribPgHome=\"Accueil\"\r\n");
    TLocalizer localizer;
    localizer.ApplyLanguage(FDir.path(), 1033);
    struct TCase {
        const char* Name;
        int StoredLocale;
        int Pick; // index to choose, -1 to leave the selection
        int SelectedAtShow;
        int LocaleAfter;
    };
    // English comes first: it needs no section of the language file.
    const TCase cases[] = {
        {"stored language selected, another chosen", 1036, 1, 2, 1031},
        {"English selected, back to English from German", 1033, 0, 0, 1033},
        {"unknown stored locale selects nothing and is kept", 2070, -1, -1, 2070},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteRegInt(QStringLiteral("Locale"), c.StoredLocale);
        Globals().Locale = c.StoredLocale;
        TfrmPreferences dialog(nullptr, &localizer, FPrompter);
        dialog.FormShow();
        auto* box = Find<QComboBox>(dialog, "cboLanguages");
        ASSERT_EQ(box->count(), 3);
        EXPECT_EQ(box->itemText(0), QStringLiteral("English [1033]"));
        EXPECT_TRUE(box->itemText(1).endsWith(QLatin1String(" [1031]"))) << box->itemText(1).toStdString();
        EXPECT_EQ(box->currentIndex(), c.SelectedAtShow);
        if (c.Pick >= 0)
            box->setCurrentIndex(c.Pick);
        dialog.btnOKClick();
        EXPECT_EQ(ReadRegInt(QStringLiteral("Locale"), 0), c.LocaleAfter);
        EXPECT_EQ(Globals().Locale, c.LocaleAfter);
    }
}

TEST_F(TfrmPreferencesTest, ExportFormatsNameTheWorkbookWrittenAndPathsShowTheirStart)
{
    TfrmPreferences dialog(nullptr, nullptr, FPrompter);
    dialog.FormShow();
    auto* formats = Find<QComboBox>(dialog, "cboExportFormat");
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats->itemText(0), QStringLiteral("Excel Workbook (*.xlsx)"));
    for (const char* name : {"edtDataFolder", "edtDataStorageLocation", "edtInstallerLoc"}) {
        SCOPED_TRACE(name);
        auto* edit = Find<QLineEdit>(dialog, name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->cursorPosition(), 0);
        EXPECT_EQ(edit->toolTip(), edit->text());
    }
}

// The settings are one file that every window and process of the program
// writes. While this window's Preferences is open, another process moves the
// data folder (its setting names the new place; the old one is gone) or
// another window chooses another export folder. OK here, with only "Show
// website" changed, keeps what the other stored: it writes the keys this
// dialog changed, not its copy of every key taken when it opened.
TEST_F(TfrmPreferencesTest, OkKeepsASettingAnotherProcessStoredWhileTheDialogWasOpen)
{
    const QString moved = FDir.path() + QStringLiteral("/Moved/");
    const struct {
        const char* Name;
        const char* Key;
        QString Stored;
    } rows[] = {
        {"the data folder another process moved", "BaseFolder", moved},
        {"the export folder another window chose", "ExportFolder", QStringLiteral("/srv/other/")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempSettings settings;
        Globals() = TGlobalSettings{};
        QDir(FDir.path()).removeRecursively();
        QDir().mkpath(FBase);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        WriteRegString(QStringLiteral("ExportFolder"), QStringLiteral("/srv/export/"));
        TfrmPreferences dialog(nullptr, nullptr, FPrompter);
        dialog.FormShow();
        Globals().BaseFolder = FBase;

        const QString key = QString::fromLatin1(row.Key);
        if (key == QLatin1String("BaseFolder")) {
            QDir().mkpath(moved);
            QDir(FBase).removeRecursively();
        }
        WriteRegString(key, row.Stored);
        auto* website = Find<QCheckBox>(dialog, "cbxShowWebsite");
        website->setChecked(!website->isChecked());
        Find<QPushButton>(dialog, "btnOK")->click();

        EXPECT_EQ(ReadRegString(key, {}), row.Stored) << "the other's setting was put back";
    }
}

// Both this dialog and another process changed the export folder while the
// dialog was open: OK stores the user's choice here, and says that it
// replaced a change made elsewhere, naming the setting.
TEST_F(TfrmPreferencesTest, OkThatChangesASettingAnotherProcessAlsoChangedKeepsTheUsersAndSaysSo)
{
    WriteRegString(QStringLiteral("ExportFolder"), QStringLiteral("/srv/export/"));
    FPrompter.Clear();
    TfrmPreferences dialog(nullptr, nullptr, FPrompter);
    dialog.FormShow();
    Globals().BaseFolder = FBase;
    WriteRegString(QStringLiteral("ExportFolder"), QStringLiteral("/srv/other/"));
    Find<QLineEdit>(dialog, "edtDataFolder")->setText(QStringLiteral("/srv/mine/"));
    Find<QPushButton>(dialog, "btnOK")->click();

    EXPECT_EQ(ReadRegString(QStringLiteral("ExportFolder"), {}), QStringLiteral("/srv/mine/"));
    ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('|')));
    EXPECT_TRUE(FPrompter.Messages().front().contains(QStringLiteral("ExportFolder")))
        << qPrintable(FPrompter.Messages().front());
}

// While Preferences is open, another window chooses another export folder;
// then the user opens the encryption manager from the dialog, which stores
// its own change, and presses OK having changed nothing else. The export
// folder the other window stored stays: the dialog's fields, shown before
// that change, are no choice of the user's over it.
TEST_F(TfrmPreferencesTest, OkAfterTheEncryptionManagerKeepsASettingAnotherWindowStoredMeanwhile)
{
    WriteRegString(QStringLiteral("ExportFolder"), QStringLiteral("/srv/export/"));
    FPrompter.Clear();
    TfrmPreferences dialog(nullptr, nullptr, FPrompter, [](QWidget*) { return 1; });
    dialog.FormShow();
    Globals().BaseFolder = FBase;
    WriteRegString(QStringLiteral("ExportFolder"), QStringLiteral("/srv/other/"));
    Find<QPushButton>(dialog, "btnEncryption")->click();
    Find<QPushButton>(dialog, "btnOK")->click();

    EXPECT_EQ(ReadRegString(QStringLiteral("ExportFolder"), {}), QStringLiteral("/srv/other/"))
        << qPrintable(FPrompter.Messages().join(QLatin1Char('|')));
}

// The encryption manager opened from the dialog stores its own switch and
// key; OK afterwards, with nothing else changed, leaves the manager's
// choice in the store.
TEST_F(TfrmPreferencesTest, OkAfterTheEncryptionManagerKeepsWhatTheManagerStored)
{
    FPrompter.Clear();
    TfrmPreferences dialog(nullptr, nullptr, FPrompter, [this](QWidget*) {
        TVanteloConfig config;
        EXPECT_TRUE(config.Load(FPrompter));
        config.EncryptionEnabled = true;
        config.EncryptionKey = QStringLiteral("Schluessel 9");
        EXPECT_TRUE(config.Save());
        return 1;
    });
    dialog.FormShow();
    Find<QPushButton>(dialog, "btnEncryption")->click();
    Find<QPushButton>(dialog, "btnOK")->click();

    TVanteloConfig stored;
    ASSERT_TRUE(stored.Load(FPrompter));
    EXPECT_TRUE(stored.EncryptionEnabled);
    EXPECT_EQ(stored.EncryptionKey, QStringLiteral("Schluessel 9"));
}

// OK moves the data folder while another process holds the settings store
// past the store's wait: the data go to the new place, and then the new
// place cannot be stored. The stored setting is what the next start (and
// every other process) looks in: the data are found where it says, or the
// user is told where they went. "The settings could not be saved" alone
// leaves the data where no setting leads.
TEST_F(TfrmPreferencesTest, AMoveWhoseNewPlaceCannotBeStoredLeavesTheDataWhereTheSettingLeads)
{
    WriteAll(FBase + QStringLiteral("Weir 3/Weir 3.ini"), "[Logger]\r\nName=Weir 3\r\n");
    const std::chrono::milliseconds waitBefore = TProfileWriteLock::Wait();
    TProfileWriteLock::SetWait(std::chrono::milliseconds(200));
    const auto restoreWait = qScopeGuard([waitBefore] { TProfileWriteLock::SetWait(waitBefore); });
    FPrompter.Clear();
    TfrmPreferences dialog(nullptr, nullptr, FPrompter);
    dialog.FormShow();
    Globals().BaseFolder = FBase;
    const QString target = FDir.path() + QStringLiteral("/Moved/");
    const QString settingsFile = FSettings.Path();
    THeldElsewhere other([settingsFile] {
        static std::unique_ptr<TSettingsTurn> turn;
        turn = std::make_unique<TSettingsTurn>(settingsFile);
        return turn->Held();
    });
    ASSERT_TRUE(other.Taken);
    Find<QLineEdit>(dialog, "edtDataStorageLocation")->setText(target);
    Find<QPushButton>(dialog, "btnOK")->click();
    other.Release();

    const QString told = FPrompter.Messages().join(QLatin1Char('|'));
    QString stored = ReadRegString(QStringLiteral("BaseFolder"), {});
    if (!stored.endsWith(QLatin1Char('/')))
        stored += QLatin1Char('/');
    EXPECT_TRUE(QFileInfo::exists(stored + QStringLiteral("Weir 3/Weir 3.ini"))
                || told.contains(QDir::toNativeSeparators(QDir::cleanPath(target))))
        << "the setting names " << qPrintable(stored) << ", the profile is at "
        << (QFileInfo::exists(target + QStringLiteral("Weir 3/Weir 3.ini")) ? "the new place" : "neither")
        << "; told: " << qPrintable(told);
}

} // namespace tfrm_preferences_test
