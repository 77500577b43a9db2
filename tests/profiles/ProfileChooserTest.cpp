#include "ProfileChooserRows.h"

#include "OpenedWhileTheListWaits.h"
#include "ProfileOpenMark.h"
#include "ProfileTree.h"
#include "Prompter.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"
#include "TestSupport.h"
#include "TfrmProfileList.h"
#include "texts/Loggerprofilestrings.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <map>

#include <gtest/gtest.h>

namespace profile_chooser_test {

namespace {

// A serial-keyed profile named like a name-keyed one, a working profile and
// a temperature site.
const TTree kCatalogue = {
    {"ProfileList.ini", "[Profiles]\r\n1234=\r\nSite B=\r\n5678=\r\n99=\r\n"
                        "[1234]\r\nName=Site B\r\nConnection=RS232\r\n"
                        "[Site B]\r\nSerialNo=4321\r\nConnection=UDP\r\n"
                        "[5678]\r\nName=temp31337\r\nConnection=TCP Client\r\n"
                        "[99]\r\nName=Temperature site\r\nConnection=\r\n"},
    {"1234/1234.ini", "serial-keyed"},
    {"1234/Data/202401_1.dat", "a"},
    {"Site B/Site B.ini", "name-keyed"},
    {"Site B/Data/202401_1.dat", "b"},
    {"5678/5678.ini", "working"},
    {"99/99.ini", "temperature"},
};

TEST(ProfileChooserTest, RowsFromTheCatalogue)
{
    QTemporaryDir dir;
    MakeTree(dir.path(), kCatalogue);
    const std::vector<TProfileRow> expected = {
        {"1234", "Site B", "1234", "RS232"},
        {"Site B", "Site B", "4321", "UDP"},
        {"5678", "5678", "5678", "TCP Client"},
        {"99", "Temperature site", "99", ""},
    };
    EXPECT_EQ(ProfileChooserRows(TProfileCatalogue(dir.path() + "/")), expected);

    QTemporaryDir empty;
    EXPECT_TRUE(ProfileChooserRows(TProfileCatalogue(empty.path() + "/")).empty());
}

TEST(ProfileChooserTest, DeleteRemovesOnlyTheChosenProfile)
{
    struct TCase {
        const char* Label;
        int Row;
        std::vector<QString> Gone; // paths (relative) that must be gone; everything else stays
        QByteArray Catalogue;
    } cases[] = {
        {"serial-keyed profile named like another profile's key", 0, {"1234/1234.ini", "1234/Data/202401_1.dat"},
         "[Profiles]\r\nSite B=\r\n5678=\r\n99=\r\n"
         "[Site B]\r\nSerialNo=4321\r\nConnection=UDP\r\n"
         "[5678]\r\nName=temp31337\r\nConnection=TCP Client\r\n"
         "[99]\r\nName=Temperature site\r\nConnection=\r\n"},
        {"name-keyed profile", 1, {"Site B/Site B.ini", "Site B/Data/202401_1.dat"},
         "[Profiles]\r\n1234=\r\n5678=\r\n99=\r\n"
         "[1234]\r\nName=Site B\r\nConnection=RS232\r\n"
         "[5678]\r\nName=temp31337\r\nConnection=TCP Client\r\n"
         "[99]\r\nName=Temperature site\r\nConnection=\r\n"},
        {"working profile goes by its serial number", 2, {"5678/5678.ini"},
         "[Profiles]\r\n1234=\r\nSite B=\r\n99=\r\n"
         "[1234]\r\nName=Site B\r\nConnection=RS232\r\n"
         "[Site B]\r\nSerialNo=4321\r\nConnection=UDP\r\n"
         "[99]\r\nName=Temperature site\r\nConnection=\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TTempSettings settings;
        QTemporaryDir dir;
        MakeTree(dir.path(), kCatalogue);
        TScriptedPrompter prompter;
        TfrmProfileList dialog(nullptr, prompter, dir.path() + "/");
        dialog.show();
        auto* grid = dialog.findChild<QTableWidget*>("grdProfiles");
        grid->setCurrentCell(c.Row, 0);
        EXPECT_EQ(dialog.SelectedRow, c.Row);

        // Asked first: No deletes nothing.
        prompter.QueueResult(TModalResult::No);
        dialog.actDeleteExecute();
        EXPECT_EQ(Describe(ReadTree(dir.path())), Describe(kCatalogue));

        prompter.QueueResult(TModalResult::Yes);
        dialog.actDeleteExecute();
        TTree expected = kCatalogue;
        for (const QString& gone : c.Gone)
            expected.erase(gone);
        expected["ProfileList.ini"] = c.Catalogue;
        EXPECT_EQ(Describe(ReadTree(dir.path())), Describe(expected));
        EXPECT_EQ(grid->rowCount(), 3) << "three profiles, no empty row";
        EXPECT_EQ(prompter.Messages().back(), Tr(Loggerprofilestrings::DeleteProfileConfirm));
    }
}

// The chooser's Delete as the main window sets it up: a profile another
// window or run has open is refused, naming who has it.
struct TChooser {
    explicit TChooser(const QString& base, const QString& marks) : Dialog(nullptr, Prompter, base)
    {
        Dialog.RefuseDelete = [marks](const TProfileRow& row) -> QString {
            if (const auto other = TProfileOpenMark::OpenElsewhere(marks, row.Key))
                return QStringLiteral("The profile \"%1\" is open in %2; it was not deleted.")
                    .arg(row.Name, TProfileOpenMark::Who(*other));
            return QString();
        };
        Dialog.show();
    }
    void Delete(int row)
    {
        Dialog.findChild<QTableWidget*>("grdProfiles")->setCurrentCell(row, 0);
        Prompter.QueueResult(TModalResult::Yes);
        Dialog.actDeleteExecute();
    }
    TScriptedPrompter Prompter;
    TfrmProfileList Dialog;
};

// Another process opens the profile while the Delete waits for the profile
// list (it held the list, opens the profile, then lets the list go): the
// Delete, once it holds the list, finds the profile open and deletes
// nothing, naming the process that has it.
TEST(ProfileChooserTest, AProfileOpenedElsewhereWhileDeleteWaitsIsKept)
{
    TTempSettings settings;
    QTemporaryDir dir;
    QTemporaryDir marks;
    MakeTree(dir.path(), kCatalogue);
    const QString base = dir.path() + "/";
    TChooser chooser(base, marks.path());
    TOpenedWhileTheListWaits other(base, marks.path(), "Site B");
    ASSERT_TRUE(other.Taken);
    int waits = 0;
    const TProfileWriteLock::TWaitWatcherScope watcher = other.OpenAtTheFirstWait(waits);
    chooser.Delete(1);
    EXPECT_EQ(waits, 1) << "the Delete waited for the list";
    TTree after = ReadTree(dir.path());
    after.erase("Site B/Writes.lock");
    EXPECT_EQ(Describe(after), Describe(kCatalogue)) << "nothing deleted";
    const QString told = chooser.Prompter.Messages().back();
    EXPECT_TRUE(told.contains("is open in") && told.contains(QString::number(other.Pid()))) << qPrintable(told);
    EXPECT_EQ(chooser.Dialog.findChild<QTableWidget*>("grdProfiles")->rowCount(), 4);
}

// A Delete whose wait for the profile list ends without it (Abort pressed,
// or the bound reached) says that the profile was not deleted, and why.
TEST(ProfileChooserTest, ADeleteThatDidNotGetTheListSaysSo)
{
    const struct {
        const char* Name;
        bool Abort;
        const char* Why;
    } rows[] = {{"Abort pressed", true, "was stopped"}, {"the bound reached", false, "did not end within"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempSettings settings;
        QTemporaryDir dir;
        QTemporaryDir marks;
        MakeTree(dir.path(), kCatalogue);
        const QString base = dir.path() + "/";
        TChooser chooser(base, marks.path());
        TOpenedWhileTheListWaits other(base, marks.path(), "Site B");
        ASSERT_TRUE(other.Taken);
        TProfileWriteLock::SetWait(std::chrono::milliseconds(300));
        const TProfileWriteLock::TWaitWatcherScope watcher(
            [&](const TProfileWriteLock::TWaitNotice&) { return !row.Abort; });
        chooser.Delete(1);
        TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait);
        other.Release();
        TTree after = ReadTree(dir.path());
        after.erase("Site B/Writes.lock");
        EXPECT_EQ(Describe(after), Describe(kCatalogue)) << "nothing deleted";
        const QStringList told = chooser.Prompter.Messages();
        ASSERT_EQ(told.size(), 2) << qPrintable(told.join(" | "));
        EXPECT_TRUE(told.back().startsWith("The profile \"Site B\" was not deleted")) << qPrintable(told.back());
        EXPECT_TRUE(told.back().contains(row.Why)) << "and why: " << qPrintable(told.back());
    }
}

// The profile on a row was filed under its logger's serial number by
// another run after the chooser was filled (its folder and its entry now go
// by the number): a Delete of the row removes nothing, and says so; it is
// not told as deleted, and the chooser shows the list as it now stands.
TEST(ProfileChooserTest, ARowWhoseProfileWasFiledElsewhereMeanwhileIsNotToldAsDeleted)
{
    TTempSettings settings;
    QTemporaryDir dir;
    QTemporaryDir marks;
    MakeTree(dir.path(), kCatalogue);
    const QString base = dir.path() + "/";
    TChooser chooser(base, marks.path());
    // Another run files "Site B" under 4321.
    ASSERT_TRUE(QDir(dir.path()).rename("Site B", "4321"));
    ASSERT_TRUE(QDir(dir.filePath("4321")).rename("Site B.ini", "4321.ini"));
    TTree filed = ReadTree(dir.path());
    filed["ProfileList.ini"] = "[Profiles]\r\n1234=\r\n4321=\r\n5678=\r\n99=\r\n"
                               "[1234]\r\nName=Site B\r\nConnection=RS232\r\n"
                               "[4321]\r\nName=Site B\r\nConnection=UDP\r\n"
                               "[5678]\r\nName=temp31337\r\nConnection=TCP Client\r\n"
                               "[99]\r\nName=Temperature site\r\nConnection=\r\n";
    MakeTree(dir.path(), {{"ProfileList.ini", filed["ProfileList.ini"]}});
    chooser.Delete(1);
    EXPECT_EQ(Describe(ReadTree(dir.path())), Describe(filed)) << "nothing deleted";
    const QStringList told = chooser.Prompter.Messages();
    ASSERT_EQ(told.size(), 2) << qPrintable(told.join(" | "));
    EXPECT_TRUE(told.back().startsWith("The profile \"Site B\" was not deleted")) << qPrintable(told.back());
    EXPECT_EQ(chooser.Dialog.findChild<QTableWidget*>("grdProfiles")->rowCount(), 4);
}

TEST(ProfileChooserTest, GridSelectionAndThePopUpEntry)
{
    TTempSettings settings;
    QTemporaryDir dir;
    MakeTree(dir.path(), kCatalogue);
    TScriptedPrompter prompter;
    TfrmProfileList dialog(nullptr, prompter, dir.path() + "/");
    dialog.show();
    auto* grid = dialog.findChild<QTableWidget*>("grdProfiles");
    auto* del = dialog.findChild<QAction*>("actDelete");
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(grid->rowCount(), 4) << "the profiles, no empty row";
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Serial No.");
    EXPECT_EQ(grid->item(2, 0)->text(), "5678") << "filed with a working name: goes by its serial number";
    EXPECT_EQ(dialog.ProfileKeys, (QStringList{"1234", "Site B", "5678", "99"}));

    grid->setCurrentCell(1, 0);
    EXPECT_EQ(dialog.SelectedName(), "Site B");
    EXPECT_EQ(dialog.SelectedSerialNo(), "4321");
    struct TCase {
        const char* Label;
        int Selected;
        int Mouse;
        bool Enabled;
    } cases[] = {
        {"pointer on the selected row", 1, 1, true},
        {"pointer on another row", 1, 2, false},
        {"pointer outside the rows", 1, -1, false},
        {"no row selected", -1, -1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        grid->setCurrentCell(c.Selected, 0);
        dialog.grdProfilesMouseMove(c.Mouse);
        dialog.actDeleteUpdate();
        EXPECT_EQ(del->isEnabled(), c.Enabled);
    }
    // Without a selected row OK is grey and chooses nothing; Cancel leaves
    // and writes nothing.
    auto* ok = dialog.findChild<QPushButton*>("btnOK");
    auto* cancel = dialog.findChild<QPushButton*>("btnCancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    grid->setCurrentCell(-1, 0);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(dialog.SelectedName(), "");
    EXPECT_EQ(dialog.SelectedSerialNo(), "");
    dialog.btnOKClick();
    EXPECT_TRUE(dialog.isVisible()) << "OK without a row chooses nothing";
    grid->setCurrentCell(1, 0);
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Describe(ReadTree(dir.path())), Describe(kCatalogue));
}

// Every kind of connection is named in the chooser, also for a profile the
// list holds from before the TCP server and Wi-Fi were named there (its own
// file says how it is reached); a double click on a row opens that profile
// as OK does. With VANTELO_SCREENSHOTS naming a folder, the chooser is
// written there.
TEST(ProfileChooserTest, EveryConnectionIsNamedAndADoubleClickOpens)
{
    struct TCase {
        const char* Name;
        int Type;
        bool ListedBefore; // the list has no connection text for it
        const char* Shown;
    };
    const TCase cases[] = {
        {"Weir RS232", 3, false, "RS232"},
        {"Weir TCP", 5, false, "TCP Client"},
        {"Weir UDP", 6, false, "UDP"},
        {"Weir server", 10, false, "TCP Server"},
        {"Weir WiFi", 15, false, "Wi-Fi"},
        {"Old server", 10, true, "TCP Server"},
        {"Old WiFi", 15, true, "Wi-Fi"},
    };
    TTempSettings settings;
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    for (const TCase& c : cases) {
        TLoggerProfile profile(base);
        profile.Name = QLatin1String(c.Name);
        profile.Connection.Type = c.Type;
        profile.Connection.Retries = 1;
        profile.Connection.RetryTime = 1;
        QDir().mkpath(base + profile.Name);
        ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
        if (c.ListedBefore)
            ASSERT_TRUE(TIniFile(base + "ProfileList.ini").DeleteKey(profile.Name, "Connection"));
    }
    for (int chosen = 0; chosen < int(std::size(cases)); ++chosen) {
        SCOPED_TRACE(cases[chosen].Name);
        TScriptedPrompter prompter;
        TfrmProfileList dialog(nullptr, prompter, base);
        dialog.show();
        auto* grid = dialog.findChild<QTableWidget*>("grdProfiles");
        ASSERT_EQ(grid->rowCount(), int(std::size(cases)));
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString name = grid->item(r, 0)->text();
            for (const TCase& c : cases)
                if (name == QLatin1String(c.Name))
                    EXPECT_EQ(grid->item(r, 2)->text(), QLatin1String(c.Shown)) << c.Name;
            if (name == QLatin1String(cases[chosen].Name))
                row = r;
        }
        ASSERT_GE(row, 0);
        if (const QString folder = qEnvironmentVariable("VANTELO_SCREENSHOTS"); !folder.isEmpty() && chosen == 0)
            dialog.grab().save(folder + QStringLiteral("/profile-chooser.png"));
        grid->scrollTo(grid->model()->index(row, 1));
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        // A double click as the window system delivers it: press and release,
        // then the second press as a double click, and its release.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.SelectedName(), QLatin1String(cases[chosen].Name));
        EXPECT_TRUE(prompter.Calls().empty());
    }
}

// A logger an earlier version filed under its serial number kept the
// working profile's name in the list and in its file. The chooser shows its
// serial number as name, and the row chosen opens the profile under that
// number; a working profile not yet filed still shows no name.
TEST(ProfileChooserTest, ALoggerFiledWithAWorkingNameShowsItsSerialNumber)
{
    // The file may spell the number in other letters' case than the key it
    // is filed under: it is the same number.
    for (const char* told : {"K8-0042", "k8-0042"}) {
        SCOPED_TRACE(told);
        TTempSettings settings;
        QTemporaryDir dir;
        const QString base = dir.path() + "/";
        MakeTree(dir.path(), {{"ProfileList.ini", "[Profiles]\r\nK8-0042=\r\ntemp777=\r\n"
                                                  "[K8-0042]\r\nName=temp31337\r\nConnection=TCP Client\r\n"
                                                  "[temp777]\r\nSerialNo=\r\nConnection=UDP\r\n"},
                              {"K8-0042/K8-0042.ini", "[Logger]\r\nName=temp31337\r\nSerialNo=" + QByteArray(told)
                                                          + "\r\n[Connection]\r\nType=5\r\nIPAddress=127.0.0.1\r\nPort=47772\r\n"},
                              {"temp777/temp777.ini", "[Logger]\r\nName=temp777\r\n"}});
        const TTree before = ReadTree(dir.path());
        TScriptedPrompter prompter;
        TfrmProfileList dialog(nullptr, prompter, base);
        dialog.show();
        auto* grid = dialog.findChild<QTableWidget*>("grdProfiles");
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), "K8-0042");
        EXPECT_EQ(grid->item(0, 1)->text(), "K8-0042");
        EXPECT_EQ(grid->item(1, 0)->text(), "") << "a working profile shows no name";

        grid->setCurrentCell(0, 0);
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        TLoggerProfile opened(base);
        opened.Name = dialog.SelectedName();
        opened.SerialNo = dialog.SelectedSerialNo();
        ASSERT_TRUE(opened.LoadProfile()) << qPrintable(opened.LastError());
        EXPECT_EQ(opened.Name, QString::fromLatin1(told)) << "never the working profile's name";
        EXPECT_EQ(opened.Connection.Port, 47772);
        EXPECT_EQ(Describe(ReadTree(dir.path())), Describe(before)) << "showing and choosing write nothing";
    }
}

// Lists an earlier version or a damaged disk left: two loggers filed with
// working names (one of them the name of a working profile also listed),
// a key in capitals, garbage lines and a key that names no folder. Each
// logger filed under its number shows that number as its name; the working
// profile shows none; the chooser writes nothing.
TEST(ProfileChooserTest, WorkingNamesInADamagedListShowEachLoggersNumber)
{
    TTempSettings settings;
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    MakeTree(dir.path(), {{"ProfileList.ini", QByteArray("\xFF\xFE garbage\r\n[Profiles\r\n=\r\n[Profiles]\r\n"
                                                         "K8-0042=\r\nK8-0043=\r\ntemp777=\r\nTEMP9=\r\n../up=\r\n"
                                                         "[K8-0042]\r\nName=temp777\r\n"
                                                         "[K8-0043]\r\nName=temp777\r\nConnection=UDP\r\n"
                                                         "[temp777]\r\nSerialNo=K8-0044\r\n"
                                                         "[TEMP9]\r\nName=temp8\r\n"
                                                         "[../up]\r\nName=temp5\r\n")},
                          {"K8-0042/K8-0042.ini", "[Logger]\r\nName=temp777\r\nSerialNo=K8-0042\r\n"},
                          {"K8-0043/K8-0043.ini", "[Logger]\r\nName=temp777\r\nSerialNo=K8-0043\r\n"},
                          {"temp777/temp777.ini", "[Logger]\r\nName=temp777\r\nSerialNo=K8-0044\r\n"},
                          {"TEMP9/TEMP9.ini", "[Logger]\r\nName=temp8\r\nSerialNo=TEMP9\r\n"}});
    const TTree before = ReadTree(dir.path());
    TScriptedPrompter prompter;
    TfrmProfileList dialog(nullptr, prompter, base);
    dialog.show();
    auto* grid = dialog.findChild<QTableWidget*>("grdProfiles");
    ASSERT_NE(grid, nullptr);
    std::map<QString, QString> shown; // serial number column -> name column
    for (int r = 0; r < grid->rowCount(); ++r)
        shown[grid->item(r, 1)->text()] = grid->item(r, 0)->text();
    EXPECT_EQ(shown[QStringLiteral("K8-0042")], QStringLiteral("K8-0042"));
    EXPECT_EQ(shown[QStringLiteral("K8-0043")], QStringLiteral("K8-0043"));
    EXPECT_EQ(shown[QStringLiteral("K8-0044")], QString()) << "the working profile shows no name";
    for (const auto& [serial, name] : shown)
        EXPECT_FALSE(name.startsWith(QStringLiteral("temp"))) << qPrintable(serial + u' ' + name);
    EXPECT_EQ(Describe(ReadTree(dir.path())), Describe(before)) << "showing writes nothing";
}

} // namespace

} // namespace profile_chooser_test
