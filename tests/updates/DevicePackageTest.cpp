/*
 * Runs the check for a newer device package, the offer made to the user and the installation
 * against a loopback HTTP server or a plain folder, with the installed files in a temporary
 * folder. The fixture serves a zip and a catalogue with firmware 106, and InstallOld lays down the
 * 105 state to upgrade from. Table cases on the fixture share its folders and server, so they
 * clear the base folder first, then set up files and answers, and call the code last. Several
 * tests of failed installs compare the folder tree before and after, which also catches forgotten
 * working files.
 */
#include "DevicePackage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Clock.h"
#include "Prompter.h"
#include "TLocalHttpServer.h"
#include "TLoopbackClock.h"
#include "TestZip.h"

namespace device_package_test {

namespace {

using TBody = TLocalHttpServer::TBody;

// Two catalogues built with different fw values differ in that one attribute of the TamrixK9X
// entry and nowhere else, so Catalogue("105") against Catalogue("106") is a pure firmware change.
// The entries also name m.dwl and br.bin, which the test package does not hold; installing it is
// still expected to succeed.
QByteArray Catalogue(const char* fw, const QByteArray& zipAttributes = "filesize=\"2 MB\"")
{
    return "<Versions><ZipFileSize " + zipAttributes + "/><OpenAT files=\"m.dwl\"/>"
           "<TamrixK9X><Standard><Cellular sw=\"210\" swFiles=\"b1.bnk\" fw=\"" + fw
           + "\" fwFiles=\"k9.bin\"/></Standard></TamrixK9X>"
             "<Brellow><Standard><NoModem sw=\"1\" swFiles=\"\" fw=\"1\" fwFiles=\"br.bin\"/></Standard></Brellow>"
             "</Versions>";
}

// Every file under folder with its content, and every link, so that a
// comparison before and after shows any change.
QMap<QString, QByteArray> Tree(const QString& folder)
{
    QMap<QString, QByteArray> tree;
    // Hidden entries have to be listed because a working folder may start with a dot, as
    // .package-abcdef does, and would otherwise be missed as a leftover. Links to folders are
    // listed but not entered, since FollowSymlinks is not given.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QFile file(path);
        // The link test comes first because isDir() follows a link, so a link to a folder would
        // pass as a plain folder. Folders get an entry of their own, which makes even an empty
        // leftover folder show up as a difference.
        tree.insert(QDir(folder).relativeFilePath(path),
                    info.isSymLink() ? "link" : info.isDir() ? "dir" : (file.open(QIODevice::ReadOnly) ? file.readAll() : "?"));
    }
    return tree;
}

// Creates missing parent folders and replaces an existing file. A failed ASSERT leaves just this
// helper, not the calling test, which then carries on with the file missing. The QFile destructor
// closes the file, so the bytes are written out by the time the caller goes on.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// GoogleTest makes a new fixture for each TEST_F, so tests do not see each other's folders or
// server answers. The cases of a table inside one test do share them and must undo what the case
// before left.
class DevicePackageTest : public ::testing::Test {
protected:
    // Leaves the base folder uncreated: a test that wants an installed state calls InstallOld, and
    // one that does not starts with no Programs folder at all.
    void SetUp() override
    {
        // The trailing slash is part of the value, because file paths are formed by plain
        // concatenation such as FPrograms + "k9.bin".
        FBase = FRoot.filePath("base") + "/";
        FPrograms = FBase + "Programs/";
        // The contents end in 2 where InstallOld writes 1, so a file's text tells which package it
        // came from. The entry in sub has no old counterpart and shows that new files and
        // subfolders are installed too.
        FPackage = TestZipBytes({{"k9.bin", "firmware 2"}, {"b1.bnk", "bank 2"}, {"sub/extra.bin", "extra 2"}});
        Serve(FPackage, Catalogue("106"));
    }
    // Sets both answers together, so that zip and catalogue match. Tests which need a bad status
    // or a damaged body for one of them set that path again on FServer afterwards.
    void Serve(const QByteArray& zip, const QByteArray& catalogue)
    {
        FServer.Set("/repository/vantelo3/TorveskHardwareFWSW.zip", {200, zip, TBody::Length, {}});
        FServer.Set("/repository/vantelo3/CurrentVersions.xml", {200, catalogue, TBody::Length, {}});
    }
    // Lays down a state one firmware step behind the served catalogue. The file own.txt belongs to
    // no package and must survive an installation. Nothing is cleared here, so callers that reuse
    // the folder remove it beforehand.
    void InstallOld()
    {
        Write(FPrograms + "k9.bin", "firmware 1");
        Write(FPrograms + "b1.bnk", "bank 1");
        Write(FPrograms + "own.txt", "kept");
        Write(FPrograms + "CurrentVersions.xml", Catalogue("105"));
    }
    // Gives every call a new source, so no case works with one that an earlier case has already
    // used. The path prefix has to match the paths that Serve registers.
    THttpSource Server() { return THttpSource(QUrl(FServer.BaseUrl()), "/repository/vantelo3/", FClock); }

    // Deletes the folder and everything in it when the fixture is destroyed, so tests need no
    // clean-up at their end.
    QTemporaryDir FRoot;
    QString FBase;
    QString FPrograms;
    // Kept as a member so that tests can write the same bytes into an installer folder, hash them
    // or serve them again.
    QByteArray FPackage;
    TLocalHttpServer FServer;
    // No time passes while a download runs: none of these tests waits for
    // the stall time-out.
    TLoopbackClock FClock;
};

// Compares the local catalogue with the server's for one model. The package size is passed on as
// text but takes no part in the comparison: going from 2 MB to 3 MB with firmware 105 on both
// sides is still Current. An answer without the size counts as a failed check even though its
// firmware is newer.
TEST_F(DevicePackageTest, OnlineCheck)
{
    const struct {
        const char* name;
        bool local;
        // The whole answer is in the table, so a case can vary the status, the way the body is
        // sent and the extra headers.
        TLocalHttpServer::TAnswer catalogue;
        TPackageState state;
        const char* size;
    } cases[] = {
        {"same entries", true, {200, Catalogue("105"), TBody::Length, {}}, TPackageState::Current, "2 MB"},
        {"new firmware", true, {200, Catalogue("106"), TBody::Chunked, {}}, TPackageState::Newer, "2 MB"},
        {"package size changed only", true, {200, Catalogue("105", "filesize=\"3 MB\""), TBody::Length, {}},
         TPackageState::Current, "3 MB"},
        {"no package size", true, {200, Catalogue("106", "other=\"x\""), TBody::Length, {}}, TPackageState::Failed, ""},
        {"not found", true, {404, "", TBody::Length, {}}, TPackageState::Failed, ""},
        {"server error", true, {500, "", TBody::Length, {}}, TPackageState::Failed, ""},
        {"redirect", true, {301, "", TBody::Length, "Location: /x\r\n"}, TPackageState::Failed, ""},
        {"not XML", true, {200, "<html><body>", TBody::Length, {}}, TPackageState::Failed, ""},
        // Without a local copy everything is newer, but only once the
        // server has answered: the offer then names the package size.
        {"no local catalogue", false, {200, Catalogue("105"), TBody::Length, {}}, TPackageState::Newer, "2 MB"},
        {"no local catalogue, server error", false, {500, "", TBody::Length, {}}, TPackageState::Failed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the catalogue of the previous case would still be there, and the cases with
        // no local catalogue would not test what they say.
        QDir(FBase).removeRecursively();
        if (c.local)
            InstallOld();
        FServer.Set("/repository/vantelo3/CurrentVersions.xml", c.catalogue);
        // The server's request list keeps growing over the cases, so the count before the call is
        // subtracted later.
        const qsizetype asked = FServer.Requests().size();
        THttpSource server = Server();
        const TPackageCheck check = CheckDevicePackageOnline(server, FPrograms, "TamrixK9X");
        EXPECT_EQ(check.State, c.state) << check.Message.toStdString();
        EXPECT_EQ(check.SizeText, QString(c.size));
        // A message must be there exactly when the check failed; Current and Newer come with none.
        EXPECT_EQ(check.Message.isEmpty(), c.state != TPackageState::Failed);
        // One request means that the check fetches the catalogue and leaves the zip alone, does
        // not retry after an error, and does not follow the redirect to /x, which would be a
        // second request.
        EXPECT_EQ(FServer.Requests().size() - asked, 1);
    }
}

// The folder must hold both the catalogue and the zip before versions are compared. A problem with
// the folder takes precedence over a missing local catalogue: without one the result is Newer for
// a complete folder, but NotCompared for an empty or missing one.
TEST_F(DevicePackageTest, InstallerFolderCheck)
{
    const QString installer = FRoot.filePath("installer");
    const QString shown = QDir::toNativeSeparators(installer);
    const QString unreachable = "The installer folder cannot be reached:\n\n" + shown
        + "\n\nIt does not exist or cannot be read, so no versions were compared. Check the installer folder in "
          "Preferences.";
    // Builds the expected text from the names of the missing files. When both are missing the
    // catalogue is named first, separated by a comma.
    const auto without = [&](const QString& names) {
        return "The installer folder does not hold the device package (" + names + "):\n\n" + shown
            + "\n\nNo versions were compared.";
    };
    // A plain file at the folder's path is a case of its own because the path then exists, yet the
    // message must be the same as for a missing folder.
    enum class TFolder { Present, Missing, AFile };
    const struct {
        const char* name;
        TFolder folder;
        bool local;
        bool folderCatalogue;
        bool folderZip;
        // Used just for the catalogue in the installer folder; in cases that write none the value
        // has no effect.
        const char* fw;
        TPackageState state;
        QString message; // NotCompared only
    } cases[] = {
        {"both files, new firmware", TFolder::Present, true, true, true, "106", TPackageState::Newer, {}},
        {"both files, same entries", TFolder::Present, true, true, true, "105", TPackageState::Current, {}},
        {"catalogue without the zip", TFolder::Present, true, true, false, "106", TPackageState::NotCompared,
         without("TorveskHardwareFWSW.zip")},
        {"zip without the catalogue", TFolder::Present, true, false, true, "106", TPackageState::NotCompared,
         without("CurrentVersions.xml")},
        {"no local catalogue", TFolder::Present, false, true, true, "106", TPackageState::Newer, {}},
        {"no local catalogue, empty folder", TFolder::Present, false, false, false, "106",
         TPackageState::NotCompared, without("CurrentVersions.xml, TorveskHardwareFWSW.zip")},
        {"no such folder", TFolder::Missing, true, false, false, "106", TPackageState::NotCompared, unreachable},
        {"no such folder, no local catalogue", TFolder::Missing, false, false, false, "106",
         TPackageState::NotCompared, unreachable},
        {"a file where the folder should be", TFolder::AFile, true, false, false, "106", TPackageState::NotCompared,
         unreachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(FBase).removeRecursively();
        QDir(installer).removeRecursively();
        // Clears the path when it holds a plain file, which removeRecursively() does not delete
        // because it works on folders.
        QFile::remove(installer);
        if (c.folder == TFolder::Present)
            QDir().mkpath(installer);
        if (c.folder == TFolder::AFile)
            Write(installer, "not a folder");
        if (c.local)
            InstallOld();
        if (c.folderCatalogue)
            Write(installer + "/CurrentVersions.xml", Catalogue(c.fw));
        if (c.folderZip)
            Write(installer + "/TorveskHardwareFWSW.zip", FPackage);
        // The folder as the preferences store it, without a trailing separator.
        const TFolderSource folder(installer);
        const TPackageCheck check = CheckDevicePackageLocal(folder, installer, FPrograms, "TamrixK9X");
        EXPECT_EQ(check.State, c.state);
        // The other states are checked by state alone, so their table rows leave the message
        // empty.
        if (c.state == TPackageState::NotCompared)
            EXPECT_EQ(check.Message, c.message);
    }
    // No folder set at all.
    const TPackageCheck none = CheckDevicePackageLocal(TFolderSource(QString()), QString(), FPrograms, "TamrixK9X");
    EXPECT_EQ(none.State, TPackageState::NotCompared);
    // An unset folder has its own wording, without a path, and is not reported as a folder that
    // cannot be reached.
    EXPECT_EQ(none.Message, QStringLiteral("No installer folder is set, so no versions were compared. Choose the "
                                           "installer folder in Preferences."));
}

// The main window's two checks over all models differ in what they
// compare: the online one the K8 family and not the program entry, the
// installer-folder one the program entry and not the K8 family.
TEST_F(DevicePackageTest, MainWindowChecksCompareTheirOwnEntries)
{
    // Both checks get the same changed catalogue in each case, one from the server and one from
    // this folder, so a difference in their results can come only from the entries they compare.
    const QString installer = FRoot.filePath("installer");
    const QByteArray extra = "<Vantelo3 sw=\"3.2.0\" filesize=\"40 MB\"/>"
                             "<TamrixK8><Standard><Cellular fw=\"1.1.0\"/></Standard></TamrixK8>"
                             "<TamrixPindrel><Standard><Cellular fw=\"1.1.0\"/></Standard></TamrixPindrel>"
                             "<QuendalFX><Standard><NoModem fw=\"1\"/></Standard></QuendalFX>";
    // Puts the extra entries before the closing root tag, with one change made in them.
    // QByteArray::replace changes every occurrence, and the K8 and Pindrel entries both carry fw
    // 1.1.0, so the search text has to include the element name to hit one of them.
    const auto catalogue = [&](const QByteArray& from, const QByteArray& to) {
        QByteArray text = Catalogue("105");
        return text.replace("</Versions>", QByteArray(extra).replace(from, to) + "</Versions>");
    };
    // The Quendal FX row expects Current twice: neither check looks at that entry, even though its
    // firmware goes from 1 to 2.
    const struct {
        const char* name;
        QByteArray from; // the change in the other catalogue
        QByteArray to;
        TPackageState online;
        TPackageState folder;
    } cases[] = {
        {"nothing changed", "", "", TPackageState::Current, TPackageState::Current},
        {"program entry", "3.2.0", "3.3.0", TPackageState::Current, TPackageState::Newer},
        {"Tamrix K8", "<TamrixK8><Standard><Cellular fw=\"1.1.0\"", "<TamrixK8><Standard><Cellular fw=\"1.2.0\"",
         TPackageState::Newer, TPackageState::Current},
        {"Tamrix Pindrel", "<TamrixPindrel><Standard><Cellular fw=\"1.1.0\"",
         "<TamrixPindrel><Standard><Cellular fw=\"1.2.0\"", TPackageState::Newer, TPackageState::Current},
        {"Quendal FX", "fw=\"1\"/></Standard></QuendalFX>", "fw=\"2\"/></Standard></QuendalFX>",
         TPackageState::Current, TPackageState::Current},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(FBase).removeRecursively();
        QDir(installer).removeRecursively();
        Write(FPrograms + "CurrentVersions.xml", catalogue("", ""));
        const QByteArray other = c.from.isEmpty() ? catalogue("", "") : catalogue(c.from, c.to);
        // Guards the table itself. If a search text no longer matched, the two catalogues would be
        // equal and the rows that expect Current would pass without testing anything.
        ASSERT_TRUE(c.from.isEmpty() || other != catalogue("", ""));
        Write(installer + "/CurrentVersions.xml", other);
        // The zip plays no part in the comparison, but without it the folder check stops at
        // NotCompared.
        Write(installer + "/TorveskHardwareFWSW.zip", FPackage);
        FServer.Set("/repository/vantelo3/CurrentVersions.xml", {200, other, TBody::Length, {}});
        THttpSource server = Server();
        EXPECT_EQ(CheckDevicePackageOnline(server, FPrograms, "").State, c.online);
        EXPECT_EQ(CheckDevicePackageLocal(TFolderSource(installer), installer, FPrograms, "").State, c.folder);
    }
}

// The installation has to create the Programs folder itself, and must neither use nor remove files
// in the base folder that it did not make in this run.
TEST_F(DevicePackageTest, InstallsFromTheServerWithNoLocalCatalogueAndALeftover)
{
    // What a failed run of an earlier version may have left in the base folder.
    Write(FBase + "TorveskHardwareFWSW.zip", "half a zip");
    Write(FBase + ".package-abcdef/TorveskHardwareFWSW.zip", "stale");
    THttpSource server = Server();
    std::vector<QString> progress;
    TInstallOptions options;
    // The callback stores to a local vector by reference, so options must not be used after this
    // test's scope. Calls for which there is no text to show are left out.
    options.PackageProgress = [&](qint64 done, qint64 total) {
        if (const auto text = DownloadProgressText(done, total))
            progress.push_back(*text);
    };
    const TInstallResult result = InstallDevicePackage(server, FBase, FPrograms, options);
    ASSERT_TRUE(result.Ok) << result.Message.toStdString();
    const QMap<QString, QByteArray> tree = Tree(FPrograms);
    EXPECT_EQ(tree.value("k9.bin"), "firmware 2");
    EXPECT_EQ(tree.value("sub/extra.bin"), "extra 2");
    EXPECT_EQ(tree.value("CurrentVersions.xml"), Catalogue("106"));
    // Has to be an ASSERT, since back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), "Downloading new Software and Firmware (100%)");
    // Only the leftovers, none of this run's working files.
    EXPECT_EQ(QDir(FBase).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".package-abcdef", "Programs", "TorveskHardwareFWSW.zip"}));
}

// The same installation with a folder as its source and without options. It merges into the
// existing folder: b1.bnk is overwritten, while own.txt stays.
TEST_F(DevicePackageTest, InstallsFromTheInstallerFolder)
{
    InstallOld();
    const QString installer = FRoot.filePath("installer");
    Write(installer + "/CurrentVersions.xml", Catalogue("106"));
    Write(installer + "/TorveskHardwareFWSW.zip", FPackage);
    TFolderSource folder(installer);
    ASSERT_TRUE(InstallDevicePackage(folder, FBase, FPrograms).Ok);
    const QMap<QString, QByteArray> tree = Tree(FPrograms);
    EXPECT_EQ(tree.value("b1.bnk"), "bank 2");
    EXPECT_EQ(tree.value("own.txt"), "kept") << "files the package does not hold stay";
    EXPECT_EQ(tree.value("CurrentVersions.xml"), Catalogue("106"));
}

// Stops the installation at one step after another and expects the base folder as it was. A step
// that was never announced through BeforeStep would let the installation succeed, so the test also
// shows that each listed step is reached.
TEST_F(DevicePackageTest, AFailureAtAnyStepKeepsTheOldPackageAndCatalogue)
{
    for (const TInstallStep step : {TInstallStep::FetchPackage, TInstallStep::FetchCatalogue, TInstallStep::CheckPackage,
                                    TInstallStep::Unpack, TInstallStep::ReplaceFiles, TInstallStep::ReplaceCatalogue}) {
        SCOPED_TRACE(int(step));
        QDir(FBase).removeRecursively();
        InstallOld();
        // Covers the base folder and not just Programs, so working files left beside it count as a
        // change.
        const QMap<QString, QByteArray> before = Tree(FBase);
        THttpSource server = Server();
        TInstallOptions options;
        // Returning false refuses the step. The other steps get true and really run, so whatever
        // they did before the refused one has to be undone.
        options.BeforeStep = [step](TInstallStep at) { return at != step; };
        const TInstallResult result = InstallDevicePackage(server, FBase, FPrograms, options);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.FailedStep, step);
        EXPECT_EQ(Tree(FBase), before);
    }
}

TEST_F(DevicePackageTest, AFileThatCannotBeReplacedPutsBackWhatWasMoved)
{
    // Every file of the package but one can be moved; the one in the way is
    // a folder, found after some files are already in place.
    FPackage = TestZipBytes({{"a.bin", "1"}, {"k9.bin", "2"}, {"m/n.bin", "3"}, {"z.bin", "4"}, {"zz/y.bin", "5"}});
    // SetUp has already served the earlier zip, so changing FPackage alone would not reach the
    // server.
    Serve(FPackage, Catalogue("106"));
    // In the package's list these stand first, fourth and last, the last one in a subfolder, so
    // the obstacle is met with differing amounts of work around it.
    for (const char* blocked : {"a.bin", "z.bin", "zz/y.bin"}) {
        SCOPED_TRACE(blocked);
        QDir(FBase).removeRecursively();
        InstallOld();
        // Makes a folder with the name of a packaged file. It is created before the snapshot, so
        // the obstacle itself must also survive.
        QDir().mkpath(FPrograms + blocked);
        const QMap<QString, QByteArray> before = Tree(FBase);
        THttpSource server = Server();
        const TInstallResult result = InstallDevicePackage(server, FBase, FPrograms);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.FailedStep, TInstallStep::ReplaceFiles);
        // The tree includes folders, so a folder m made for m/n.bin must be gone again, not merely
        // emptied.
        EXPECT_EQ(Tree(FBase), before);
    }
}

// Each case names the step that must notice the bad input. Plain text in place of the zip gets as
// far as Unpack because that catalogue gives no checksum to compare in CheckPackage.
TEST_F(DevicePackageTest, BadDownloadsChangeNothing)
{
    // Both escaping zip entries aim here: from base/Programs, ../../evil climbs past Programs and
    // base to the temporary folder, and the absolute entry names the path directly.
    const QString outside = FRoot.filePath("evil");
    const QByteArray catalogue = Catalogue("106");
    const QByteArray goodSha = QCryptographicHash::hash(FPackage, QCryptographicHash::Sha256).toHex();
    // The first 40 characters of the catalogue end right after the ZipFileSize element, leaving
    // the root element open. That answer arrives in full and fails in CheckPackage, whereas a body
    // cut off in transit already fails in FetchCatalogue.
    const struct {
        const char* name;
        QByteArray zip;
        TLocalHttpServer::TAnswer catalogue;
        TInstallStep step;
    } cases[] = {
        {"zip entry climbing out", TestZipBytes({{"k9.bin", "x"}, {"../../evil", "x"}}),
         {200, catalogue, TBody::Length, {}}, TInstallStep::Unpack},
        {"zip entry with an absolute path",
         TestZipBytes({{"k9.bin", "x"}, {QFile::encodeName(outside).constData(), "x"}}),
         {200, catalogue, TBody::Length, {}}, TInstallStep::Unpack},
        {"zip entry that is a link", TestZipBytes({{"k9.bin", "x"}, {"b1.bnk", "/etc", true}}),
         {200, catalogue, TBody::Length, {}}, TInstallStep::Unpack},
        {"not a zip", "just text", {200, catalogue, TBody::Length, {}}, TInstallStep::Unpack},
        {"catalogue missing", FPackage, {404, "", TBody::Length, {}}, TInstallStep::FetchCatalogue},
        {"catalogue truncated", FPackage, {200, catalogue, TBody::Truncated, {}}, TInstallStep::FetchCatalogue},
        {"catalogue not XML", FPackage, {200, catalogue.left(40), TBody::Length, {}}, TInstallStep::CheckPackage},
        {"package against another checksum", FPackage,
         {200, Catalogue("106", "filesize=\"2 MB\" sha256=\"" + QByteArray(64, '0') + "\""), TBody::Length, {}},
         TInstallStep::CheckPackage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(FBase).removeRecursively();
        InstallOld();
        const QMap<QString, QByteArray> before = Tree(FBase);
        // Both answers are set in every case, because the case before has replaced them.
        FServer.Set("/repository/vantelo3/TorveskHardwareFWSW.zip", {200, c.zip, TBody::Length, {}});
        FServer.Set("/repository/vantelo3/CurrentVersions.xml", c.catalogue);
        THttpSource server = Server();
        const TInstallResult result = InstallDevicePackage(server, FBase, FPrograms);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.FailedStep, c.step) << result.Message.toStdString();
        // The bad zips with several entries start with a valid k9.bin, so this also shows that a
        // good entry is not installed ahead of the bad one.
        EXPECT_EQ(Tree(FBase), before);
        // The snapshot covers the base folder only, and this path lies beside it, so it needs a
        // check of its own.
        EXPECT_FALSE(QFileInfo::exists(outside));
        EXPECT_FALSE(QFileInfo::exists(FRoot.filePath("evil")));
    }

    // The same checksum in upper case is the package's own.
    QDir(FBase).removeRecursively();
    // toHex() gives lower-case digits, so the upper-case form passes only if the comparison
    // ignores case.
    Serve(FPackage, Catalogue("106", "filesize=\"2 MB\" sha256=\"" + goodSha.toUpper() + "\""));
    THttpSource server = Server();
    EXPECT_TRUE(InstallDevicePackage(server, FBase, FPrograms).Ok);
}

// Follows the whole offer: check, question, installation and closing message. The prompter
// supplies the queued answers and records what was shown, so an extra or missing message fails the
// comparison.
TEST_F(DevicePackageTest, CheckForNewVersionsSaysOneThing)
{
    const QString failed = "There was an error checking for new versions of firmware and software. Please make sure "
                           "you have an active Internet connection and try again.";
    const QString nothing = "There is no new software or firmware available online for a TamrixK9X.";
    const QString offer = "There is newer software or firmware available for a TamrixK9X from Torvesk Solutions. "
                          "Would you like to download it now automatically (2 MB)?";
    const int Y = TModalResult::Yes, N = TModalResult::No;
    const struct {
        const char* name;
        TLocalHttpServer::TAnswer catalogue;
        TLocalHttpServer::TAnswer zip;
        // Left empty where no question is expected.
        std::vector<int> answers;
        TPackageOffer result;
        QStringList messages;
        // The firmware number the local catalogue must show afterwards. It moves to 106 only when
        // the package was installed.
        const char* catalogueAfter;
    } cases[] = {
        {"server down", {500, "", TBody::Length, {}}, {200, FPackage, TBody::Length, {}}, {}, TPackageOffer::CheckFailed,
         {failed}, "105"},
        {"nothing new", {200, Catalogue("105"), TBody::Length, {}}, {200, FPackage, TBody::Length, {}}, {},
         TPackageOffer::NothingNew, {nothing}, "105"},
        {"declined", {200, Catalogue("106"), TBody::Length, {}}, {200, FPackage, TBody::Length, {}}, {N},
         TPackageOffer::Declined, {offer}, "105"},
        {"installed", {200, Catalogue("106"), TBody::Length, {}}, {200, FPackage, TBody::Length, {}}, {Y},
         TPackageOffer::Installed, {offer, "Download complete"}, "106"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(FBase).removeRecursively();
        InstallOld();
        FServer.Set("/repository/vantelo3/CurrentVersions.xml", c.catalogue);
        FServer.Set("/repository/vantelo3/TorveskHardwareFWSW.zip", c.zip);
        THttpSource server = Server();
        // A new prompter for each case keeps earlier messages and unused answers out of the
        // comparison.
        TScriptedPrompter prompter;
        for (int answer : c.answers)
            prompter.QueueResult(answer);
        const TPackageOffer result =
            OfferDevicePackage({0, {}, &server, FBase, FPrograms, "TamrixK9X", "TamrixK9X", {}}, prompter);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(prompter.Messages(), c.messages);
        EXPECT_EQ(Tree(FPrograms).value("CurrentVersions.xml"), Catalogue(c.catalogueAfter));
    }

    // A package that fails to arrive: one error message, the old catalogue.
    QDir(FBase).removeRecursively();
    InstallOld();
    // Called for the catalogue; the zip answer is replaced on the next line.
    Serve("", Catalogue("106"));
    FServer.Set("/repository/vantelo3/TorveskHardwareFWSW.zip", {200, FPackage, TBody::Truncated, {}});
    THttpSource server = Server();
    TScriptedPrompter prompter;
    prompter.QueueResult(Y);
    EXPECT_EQ(OfferDevicePackage({0, {}, &server, FBase, FPrograms, "TamrixK9X", "TamrixK9X", {}}, prompter),
              TPackageOffer::InstallFailed);
    // Checked with ASSERT because the next line reads the second message. The first one is the
    // offer.
    ASSERT_EQ(prompter.Messages().size(), 2);
    EXPECT_TRUE(prompter.Messages()[1].startsWith("The new software and firmware could not be installed"));
    // Had the catalogue moved to 106 while the files stayed old, the next check would find nothing
    // new and the package would not be offered again.
    EXPECT_EQ(Tree(FPrograms).value("CurrentVersions.xml"), Catalogue("105"));
}

// The main window's check covers the package's models at once, and the Auto
// Upgrade page's offer stays quiet when nothing is newer.
TEST_F(DevicePackageTest, CheckOverAllModelsAndTheQuietOffer)
{
    const QString failed = "There was an error checking for new versions of firmware and software. Please make sure "
                           "you have an active Internet connection and try again.";
    const QString offer = "There is newer software or firmware available from Torvesk Solutions. Would you like to "
                          "download it now automatically (2 MB)?";
    const QString nothing = "There is no new software or firmware available online.";
    // A changed OpenAT entry does not count as news in the check over all models: m.dwl becomes
    // n.dwl and the result is still NothingNew.
    const struct {
        const char* name;
        const char* model;
        bool sayNothingNew;
        TLocalHttpServer::TAnswer catalogue;
        TPackageOffer result;
        QStringList messages;
    } cases[] = {
        {"a model of the package changed", "", true, {200, Catalogue("106"), TBody::Length, {}},
         TPackageOffer::Declined, {offer}},
        {"only the OpenAT entry changed", "", true,
         {200, Catalogue("105").replace("m.dwl", "n.dwl"), TBody::Length, {}}, TPackageOffer::NothingNew, {nothing}},
        {"server down: its message only", "", true, {500, "", TBody::Length, {}}, TPackageOffer::CheckFailed,
         {failed}},
        {"Auto page, nothing new: silent", "TamrixK9X", false, {200, Catalogue("105"), TBody::Length, {}},
         TPackageOffer::NothingNew, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(FBase).removeRecursively();
        InstallOld();
        FServer.Set("/repository/vantelo3/CurrentVersions.xml", c.catalogue);
        THttpSource server = Server();
        TScriptedPrompter prompter;
        // Queued in every case, though only the first one asks. A question asked by mistake would
        // then show up as an extra message instead of running out of answers.
        prompter.QueueResult(TModalResult::No);
        TPackageOfferContext context{0, {}, &server, FBase, FPrograms, c.model, c.model, {}};
        // Governs the message for NothingNew. The failed check in the table runs with it on and
        // still shows its error alone.
        context.SayNothingNew = c.sayNothingNew;
        EXPECT_EQ(OfferDevicePackage(context, prompter), c.result);
        EXPECT_EQ(prompter.Messages(), c.messages);
    }
}

// Percentages are rounded down, so 199 of 200 is 99.5 and shows as 99, and they stop at 100 when
// more arrives than announced, as with 500 of 200. The case with 5 and 10 shifted by 40 bits needs
// 64-bit arithmetic. A total of zero or less gives no text, which also avoids a division by zero.
TEST(DownloadProgressText, ShowsWholePercentsUpTo100)
{
    const struct {
        qint64 done;
        qint64 total;
        const char* text; // nullptr: nothing shown
    } cases[] = {
        {0, 200, "Downloading new Software and Firmware (0%)"},
        {199, 200, "Downloading new Software and Firmware (99%)"},
        {200, 200, "Downloading new Software and Firmware (100%)"},
        {500, 200, "Downloading new Software and Firmware (100%)"},
        {qint64(5) << 40, qint64(10) << 40, "Downloading new Software and Firmware (50%)"},
        {10, 0, nullptr},
        {10, -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + "/" + std::to_string(c.total));
        const std::optional<QString> text = DownloadProgressText(c.done, c.total);
        // Comparing the optional with a plain value is false when it is empty, so a missing text
        // fails the test without being dereferenced.
        if (c.text)
            EXPECT_EQ(text, QString(c.text));
        else
            EXPECT_FALSE(text.has_value());
    }
}

} // namespace

} // namespace device_package_test
