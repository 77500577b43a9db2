// ctest-label: regional
// The program's own update check at the main window's first activation,
// against a local HTTP server standing in for the update server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <memory>

#include "Clock.h"
#include "Globals.h"
#include "Registry.h"
#include "TLocalHttpServer.h"
#include "TLoopbackClock.h"
#include "TUpdateSource.h"
#include "TestSupport.h"
#include "TfrmMain.h"
#include "UpdatePaths.h"
#include "TMainStatusBar.h"
#include "TUnattendedLog.h"

namespace program_update_check_test {

namespace {

// Sets up the main window against a local HTTP server, a temporary folder and a prompter whose
// answers are queued in advance. A test writes the registry values and the server's replies,
// queues its answers, then makes a window and drives it through FormCreate and then FormShow or a
// menu action. What it checks afterwards is the boxes told, the status bar text and the files on
// disk. One fixture serves all rows of a test's table, so every row first clears what the row
// before it left.
class ProgramUpdateCheckTest : public ::testing::Test {
protected:
    // Globals() is shared by the whole process, so it goes back to its defaults before a window
    // reads it. FBase ends in a slash because the tests append "Programs/..." to it directly.
    void SetUp() override
    {
        Globals() = TGlobalSettings{};
        FBase = FDir.path() + QStringLiteral("/Base/");
        QDir().mkpath(FBase);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
    }
    // An AbortOperation or another setting left behind would otherwise reach the next test in the
    // same process.
    void TearDown() override { Globals() = TGlobalSettings{}; }

    // Each call gives a fresh window, so its next FormShow is a first activation again. The
    // services hold a pointer to FPrompter and a lambda over this fixture, so the window must go
    // before the fixture does; the tests keep it in a local variable for that.
    std::unique_ptr<TfrmMain> MakeWindow()
    {
        TMainServices services;
        services.Prompter = &FPrompter;
        services.ProgramFolder = FDir.path() + QStringLiteral("/Program/");
        services.RuntimeFolder = FDir.path() + QStringLiteral("/run");
        services.Arguments = {QStringLiteral("vantelo3")};
        // Reports success without unpacking anything. The tests can therefore follow a package as
        // far as the catalogue, but not the files inside the zip.
        services.Unzip = [](const QString&, const QString&) { return TUnzipResult::Done; };
        // Counting the calls lets a test prove that no server was set up at all, which an absent
        // box alone would not show. The abort callback reads Globals() each time it is called, so
        // a press of Abort during a download is seen by a source that was made before it.
        services.ProgramUpdateServer = [this] {
            ++FServerMade;
            FClock.Restart();
            return std::make_unique<THttpSource>(QUrl(FServer.BaseUrl()), QStringLiteral("/repository/vantelo3/"),
                                                 FClock, [] { return Globals().AbortOperation; });
        };
        return std::make_unique<TfrmMain>(std::move(services));
    }
    // The size is free text that the window repeats in its question, hence the "(41 MB)" in the
    // expected boxes.
    static QByteArray Catalogue(const QString& sw)
    {
        return "<Versions><Vantelo3 sw=\"" + sw.toLatin1() + "\" filesize=\"41 MB\"/></Versions>";
    }

    TTempSettings FSettings;
    QTemporaryDir FDir;
    QString FBase;
    TScriptedPrompter FPrompter;
    TLocalHttpServer FServer;
    // No time passes while a download runs: none of these tests waits for
    // the stall time-out.
    TLoopbackClock FClock;
    // Set back to 0 for each row by the test that compares it with 1.
    int FServerMade = 0;
};

// The installed version is this build's; the catalogue's is one above or
// the same.
QString NextMinor()
{
    // Needs at least two parts in the installed version. The minor part is raised as a number, so
    // an installed 3.9.2 gives 3.10.0, which also checks that versions are not compared as text.
    const QStringList parts = GetInstalledVersion().split(QLatin1Char('.'));
    return QStringLiteral("%1.%2.0").arg(parts.at(0)).arg(parts.at(1).toInt() + 1);
}
QString SameRelease()
{
    return GetInstalledVersion().section(QLatin1Char('.'), 0, 2);
}

// The check, its question and the download all run inside FormShow, so the results can be compared
// as soon as it returns.
TEST_F(ProgramUpdateCheckTest, FirstActivationTellsOfANewerProgram)
{
    struct TCase {
        const char* Name;
        // As stored in the registry: 0 asks the update server, 1 makes no check, and 2, used
        // further down, takes the installer folder.
        int InstallerLoc;
        QString Catalogue; // the server's program version
        int Answer;        // to the download question (-1: none asked)
        QStringList Messages;
        bool Saved;
    };
    const QString next = NextMinor();
    // The box shows the path with the platform's separators, while the file check below uses Qt's
    // forward slashes.
    const QString saved = QDir::toNativeSeparators(InstallerDownloadFolder() + QStringLiteral("Vantelo3_Installer.zip"));
    const QString question = QStringLiteral("A newer version of Vantelo 3 (%1) is available. Would you like to download "
                                            "the installer now (41 MB)?").arg(next);
    // The last two rows both expect silence for different reasons: with the same release the
    // server is asked and has nothing newer, with no check chosen a newer version is on offer but
    // nobody asks for it.
    const TCase cases[] = {
        {"newer, the user declines", 0, next, TModalResult::No, {question}, false},
        {"newer, downloaded and saved", 0, next, TModalResult::Yes,
         {question, QStringLiteral("Installer downloaded successfully to:\n\n") + saved}, true},
        {"the same release", 0, SameRelease(), -1, {}, false},
        {"no check chosen", 1, next, -1, {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        FServerMade = 0;
        // The second row saves an installer; left in place, it would make the rows after it look
        // as if they had downloaded one.
        QDir(InstallerDownloadFolder()).removeRecursively();
        WriteRegInt(QStringLiteral("InstallerLoc"), c.InstallerLoc);
        FServer.Set(QStringLiteral("/repository/vantelo3/CurrentVersions.xml"),
                    {200, Catalogue(c.Catalogue), TLocalHttpServer::TBody::Length, {}});
        // Served in every row, so a missing file afterwards means that it was not fetched, not
        // that the server lacked it.
        FServer.Set(QStringLiteral("/repository/vantelo3/Vantelo3_Installer.zip"),
                    {200, QByteArray(5000, 'z'), TLocalHttpServer::TBody::Length, {}});
        if (c.Answer >= 0)
            FPrompter.QueueResult(c.Answer);
        auto window = MakeWindow();
        ASSERT_TRUE(window->FormCreate());
        window->FormShow();
        EXPECT_EQ(FPrompter.Messages(), c.Messages);
        // One source carries both the catalogue and the installer, so the row that downloads still
        // expects 1 and not 2.
        EXPECT_EQ(FServerMade, c.InstallerLoc == 0 ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(InstallerDownloadFolder() + QStringLiteral("Vantelo3_Installer.zip")), c.Saved);
        EXPECT_FALSE(window->QuitRequested()) << "nothing downloaded is run";
    }
}

// The installer download tells how far it has come in the status bar while
// it runs, with Abort at hand; Abort ends it with no error message and no
// file. A reply without a length shows no percentage. With
// VANTELO_SCREENSHOTS naming a folder, the window during the download is
// written there.
TEST_F(ProgramUpdateCheckTest, InstallerDownloadShowsItsProgressAndCanBeAborted)
{
    struct TCase {
        const char* Name;
        TLocalHttpServer::TBody Mode;
        bool PressAbort; // at the first progress text
        bool Percentages;
        bool Saved;
    };
    // The abort row uses a stalling reply so that the download is still unfinished when the button
    // is clicked. It also expects percentages, since the click is made from the first progress
    // text.
    const TCase cases[] = {
        {"length announced", TLocalHttpServer::TBody::Length, false, true, true},
        {"chunked: no length, no percentage", TLocalHttpServer::TBody::Chunked, false, false, true},
        {"Abort pressed while it runs", TLocalHttpServer::TBody::Stall, true, true, false},
    };
    // The bytes follow a pattern so that a lost, repeated or swapped block shows in the final
    // comparison. i * 7 repeats every 256 bytes, and i / 4096 shifts each 4096-byte block by one
    // more: byte 0 is 0, byte 4096 is 1. Blocks are alike again only 1 MB apart.
    QByteArray installer(4 * 1024 * 1024, '\0');
    for (int i = 0; i < installer.size(); ++i)
        installer[i] = char(i * 7 + i / 4096);
    const QString next = NextMinor();
    const QString question = QStringLiteral("A newer version of Vantelo 3 (%1) is available. Would you like to download "
                                            "the installer now (41 MB)?").arg(next);
    const QString saved = InstallerDownloadFolder() + QStringLiteral("Vantelo3_Installer.zip");
    // Anchored at both ends, so a text with anything before or after the percentage does not count
    // as progress.
    const QRegularExpression progressText(QStringLiteral("^Downloading new Vantelo 3 installer \\((\\d+)%\\)$"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        QDir(InstallerDownloadFolder()).removeRecursively();
        WriteRegInt(QStringLiteral("InstallerLoc"), 0);
        FServer.Set(QStringLiteral("/repository/vantelo3/CurrentVersions.xml"),
                    {200, Catalogue(next), TLocalHttpServer::TBody::Length, {}});
        FServer.Set(QStringLiteral("/repository/vantelo3/Vantelo3_Installer.zip"), {200, installer, c.Mode, {}});
        FPrompter.QueueResult(TModalResult::Yes);
        auto window = MakeWindow();
        ASSERT_TRUE(window->FormCreate());
        window->resize(1024, 640);
        window->show();
        QList<int> percentages;
        QStringList others; // texts of the download that are no percentage
        bool abortAtHand = true;
        bool pressed = false;
        bool grabbed = false;
        // Connected before FormShow, because the download runs inside that call and its texts
        // would otherwise be missed. The handler runs in the middle of the download, which is what
        // lets it press Abort or take the picture.
        QObject::connect(window->Status(), &TMainStatusBar::MessageChanged, window.get(), [&](const QString& text) {
            if (text.contains(QLatin1String("installer"))) {
                const QRegularExpressionMatch m = progressText.match(text);
                // Kept apart from the percentages and expected to stay empty. For the chunked
                // reply this means that no status text may mention the installer at all.
                if (!m.hasMatch()) {
                    others << text;
                    return;
                }
                percentages << m.captured(1).toInt();
                // Once false it stays false, so a single progress text without the button fails
                // the test.
                abortAtHand = abortAtHand && window->Status()->AbortShown();
                // Takes one picture per row at most, at the first percentage of 40 or more. An
                // unset or empty variable turns it off.
                if (const QString folder = qEnvironmentVariable("VANTELO_SCREENSHOTS");
                    !folder.isEmpty() && !c.PressAbort && !grabbed && percentages.back() >= 40) {
                    grabbed = true;
                    window->grab().save(folder + QStringLiteral("/installer-download.png"));
                }
                // More progress texts may follow the click, so the flag keeps it to one press.
                if (c.PressAbort && !pressed) {
                    pressed = true;
                    auto* abort = window->Status()->findChild<QToolButton*>(QStringLiteral("btnAbort"));
                    // A failed ASSERT here leaves the handler, not the test; the checks after
                    // FormShow still run.
                    ASSERT_NE(abort, nullptr);
                    abort->click();
                }
            }
        });
        window->FormShow();

        EXPECT_TRUE(others.isEmpty()) << qPrintable(others.join(QLatin1Char('\n')));
        if (c.Percentages) {
            ASSERT_FALSE(percentages.isEmpty());
            // Equal neighbours pass, as in 10, 10, 11; a step back fails.
            EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
            // Checks both ways: a full download must end at exactly 100, and an aborted one must
            // not have reached it.
            EXPECT_EQ(percentages.back() == 100, !c.PressAbort);
            EXPECT_TRUE(abortAtHand) << "Abort is offered while the installer comes";
        } else {
            EXPECT_TRUE(percentages.isEmpty());
        }
        // The same end state holds for a finished and an aborted download: button hidden, flag
        // cleared, text empty. A flag left set would be read by the next source's abort callback.
        EXPECT_FALSE(window->Status()->AbortShown());
        EXPECT_FALSE(Globals().AbortOperation);
        EXPECT_EQ(window->Status()->Message(), QString());
        // An aborted download adds nothing to the question, so an error box would fail the
        // comparison.
        QStringList messages{question};
        if (c.Saved)
            messages << QStringLiteral("Installer downloaded successfully to:\n\n") + QDir::toNativeSeparators(saved);
        EXPECT_EQ(FPrompter.Messages(), messages);
        EXPECT_EQ(QFileInfo::exists(saved), c.Saved);
        if (c.Saved) {
            EXPECT_EQ(ReadAll(saved), installer);
        }
    }
}

// Two catalogues made here differ in the firmware version alone, so the rest can never be the
// reason for an offer. "2 MB" is the size repeated in the online question.
QByteArray DeviceCatalogue(const char* fw)
{
    return QByteArray("<Versions><ZipFileSize filesize=\"2 MB\"/><TamrixK9X><Standard><Cellular sw=\"210\" "
                      "swFiles=\"\" fw=\"")
        + fw + "\" fwFiles=\"k9.bin\"/></Standard></TamrixK9X></Versions>";
}

// Check for New Versions with no Programs screen on show: the status bar
// says that the update server is being asked while it is; the main window's
// own download says "Download complete" in the status bar after an online
// download and nothing after a copy from the installer folder.
TEST_F(ProgramUpdateCheckTest, CheckForNewVersionsInTheMainWindowEndsInTheStatusBar)
{
    const QString online = QStringLiteral("There is newer software or firmware available from Torvesk Solutions. "
                                          "Would you like to download it now automatically (2 MB)?");
    struct TCase {
        const char* Name;
        int InstallerLoc;
        int Answer;
        QStringList Messages;
        QString Status;
        const char* CatalogueAfter; // the local K9 X firmware afterwards
    };
    // The folder row expects empty brackets in its question: the size is shown for a download, not
    // for a copy. Declining must leave the local catalogue at 1.00, so that the same offer can be
    // made again.
    const TCase cases[] = {
        {"online, downloaded", 0, TModalResult::Yes, {online}, QStringLiteral("Download complete"), "2.00"},
        {"online, declined", 0, TModalResult::No, {online}, QString(), "1.00"},
        {"installer folder, copied", 2, TModalResult::Yes,
         {QStringLiteral("There is newer software or firmware available from Torvesk Solutions. Would you like to "
                         "download it now automatically ()?")},
         QString(), "2.00"},
    };
    // The same package is served online and placed in the folder, so the rows differ in the way it
    // comes and not in what comes.
    const QByteArray zip = ZipBytes(FDir.filePath(QStringLiteral("package.zip")), {{"k9.bin", "firmware 2"}});
    ASSERT_FALSE(zip.isEmpty());
    const QString folder = FDir.filePath(QStringLiteral("Installer")) + QLatin1Char('/');
    QDir().mkpath(folder);
    WriteAll(folder + QStringLiteral("CurrentVersions.xml"), DeviceCatalogue("2.00"));
    WriteAll(folder + QStringLiteral("TorveskHardwareFWSW.zip"), zip);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        // A row that accepts the offer brings the local catalogue to 2.00. It is put back to 1.00
        // here, or the next row would have nothing newer to find.
        QDir(FBase).removeRecursively();
        WriteAll(FBase + QStringLiteral("Programs/CurrentVersions.xml"), DeviceCatalogue("1.00"));
        WriteRegInt(QStringLiteral("InstallerLoc"), c.InstallerLoc);
        WriteRegString(QStringLiteral("InstallerLocPath"), folder);
        WriteRegString(QStringLiteral("UpdateServer"), FServer.BaseUrl());
        FServer.Set(QStringLiteral("/repository/vantelo3/CurrentVersions.xml"),
                    {200, DeviceCatalogue("2.00"), TLocalHttpServer::TBody::Length, {}});
        FServer.Set(QStringLiteral("/repository/vantelo3/TorveskHardwareFWSW.zip"),
                    {200, zip, TLocalHttpServer::TBody::Length, {}});
        auto window = MakeWindow();
        ASSERT_TRUE(window->FormCreate());
        // What the status bar says while the server works on the catalogue.
        QString whileAsked = QStringLiteral("(not asked)");
        // Runs while the request is being answered, the one moment when the text about asking is
        // on show. The starting value marks "no request yet", which an empty string could not, as
        // the status bar itself may be empty.
        FServer.OnRequest = [&](const QString& path) {
            // The check's request, not the one of the download that follows.
            if (path.endsWith(QLatin1String("CurrentVersions.xml")) && whileAsked == QLatin1String("(not asked)"))
                whileAsked = window->Status()->Message();
        };
        FPrompter.QueueResult(c.Answer);
        // FormShow is not called in this test, so the program's own check at activation adds no
        // boxes to those compared below.
        window->ActionExecute(*window->Action(222));
        // The handler refers to this row's window and text, which end with the row, while the
        // server lives on.
        FServer.OnRequest = nullptr;
        // In the folder row the starting value must survive, which shows that the server got no
        // catalogue request.
        EXPECT_EQ(whileAsked, c.InstallerLoc == 2 ? QStringLiteral("(not asked)")
                                                  : QStringLiteral("Checking online for new firmware and software versions."));
        EXPECT_EQ(FPrompter.Messages(), c.Messages);
        EXPECT_EQ(window->Status()->Message(), c.Status);
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("Programs/CurrentVersions.xml")), DeviceCatalogue(c.CatalogueAfter));
    }
}

// Check for New Versions from an installer folder that cannot be reached
// compared nothing: the main window says so and names the folder, and never
// that nothing new is available (nor the Internet); the Programs folder
// stays as it was.
TEST_F(ProgramUpdateCheckTest, CheckForNewVersionsFromAFolderOutOfReachSaysSoInTheMainWindow)
{
    struct TCase {
        const char* Name;
        QString Folder; // as the preferences store it
        bool MakeAFile; // a file stands where the folder should be
    };
    // The second path has no closing slash because a plain file has to be written under that very
    // name.
    const TCase cases[] = {
        {"no such folder", FDir.filePath(QStringLiteral("Gone")) + QLatin1Char('/'), false},
        {"a file in its place", FDir.filePath(QStringLiteral("NotAFolder")), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        QDir(FBase).removeRecursively();
        WriteAll(FBase + QStringLiteral("Programs/CurrentVersions.xml"), DeviceCatalogue("1.00"));
        if (c.MakeAFile)
            ASSERT_TRUE(WriteAll(c.Folder, QByteArray("not a folder")));
        WriteRegInt(QStringLiteral("InstallerLoc"), 2);
        WriteRegString(QStringLiteral("InstallerLocPath"), c.Folder);
        auto window = MakeWindow();
        ASSERT_TRUE(window->FormCreate());
        window->ActionExecute(*window->Action(222));
        // The folder is told as the preferences hold it, closing slash included; only the
        // separators are changed.
        EXPECT_EQ(FPrompter.Messages(),
                  QStringList{QStringLiteral("The installer folder cannot be reached:\n\n%1\n\nIt does not exist or "
                                             "cannot be read, so no versions were compared. Check the installer "
                                             "folder in Preferences.")
                                  .arg(QDir::toNativeSeparators(c.Folder))});
        EXPECT_EQ(window->Status()->Message(), QString());
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("Programs/CurrentVersions.xml")), DeviceCatalogue("1.00"));
        EXPECT_EQ(FServerMade, 0) << "the update server is not asked in its place";
    }
}

// An installer download that breaks off or is refused says so once, leaves
// the status bar and the Abort button as they were before it, and keeps the
// installer an earlier download saved in the folder as it was. Its cause
// (the box does not say it) is written to the program's log.
TEST_F(ProgramUpdateCheckTest, AFailedInstallerDownloadKeepsTheEarlierInstaller)
{
    struct TCase {
        const char* Name;
        int Status;
        TLocalHttpServer::TBody Mode;
    };
    // The first row answers 200, so its failure shows in the body that ends early; the other two
    // show in the status code. Those two also send a body, which must not be taken for an
    // installer.
    const TCase cases[] = {
        {"the connection closes halfway", 200, TLocalHttpServer::TBody::Truncated},
        {"the server fails", 500, TLocalHttpServer::TBody::Length},
        {"the installer is not there", 404, TLocalHttpServer::TBody::Length},
    };
    const QString next = NextMinor();
    const QString question = QStringLiteral("A newer version of Vantelo 3 (%1) is available. Would you like to download "
                                            "the installer now (41 MB)?").arg(next);
    const QString error =
        QStringLiteral("An error occurred downloading the installer. Contact Torvesk Solutions if this continues");
    const QString saved = InstallerDownloadFolder() + QStringLiteral("Vantelo3_Installer.zip");
    // Differs from the served bytes, so both an overwritten and an emptied file are noticed.
    const QByteArray earlier("PK an earlier installer");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        QDir(InstallerDownloadFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(InstallerDownloadFolder()));
        ASSERT_TRUE(WriteAll(saved, earlier));
        WriteRegInt(QStringLiteral("InstallerLoc"), 0);
        FServer.Set(QStringLiteral("/repository/vantelo3/CurrentVersions.xml"),
                    {200, Catalogue(next), TLocalHttpServer::TBody::Length, {}});
        FServer.Set(QStringLiteral("/repository/vantelo3/Vantelo3_Installer.zip"),
                    {c.Status, QByteArray(256 * 1024, 'i'), c.Mode, {}});
        FPrompter.QueueResult(TModalResult::Yes);
        auto window = MakeWindow();
        ASSERT_TRUE(window->FormCreate());
        const QString logPath = TUnattendedLog(QString()).Path();
        // The log may already hold lines from earlier rows. Only what is added after this size is
        // searched, or an old failure line would pass for this one.
        const qsizetype logBefore = ReadAll(logPath).size();
        window->FormShow();

        EXPECT_EQ(FPrompter.Messages(), (QStringList{question, error}));
        const QString logged = QString::fromLatin1(ReadAll(logPath).mid(logBefore));
        // The \S asks for a cause after the colon, so a line that ends at "failed: " does not
        // match. The multiline option lets $ stop at the end of that line when others follow it.
        const QRegularExpression cause(QStringLiteral("Installer download failed: \\S.*$"),
                                       QRegularExpression::MultilineOption);
        EXPECT_TRUE(cause.match(logged).hasMatch()) << qPrintable(logPath) << ": " << qPrintable(logged);
        EXPECT_EQ(ReadAll(saved), earlier);
        // Hidden files are listed too, so that a partial download under a hidden name would be
        // found.
        EXPECT_EQ(QDir(InstallerDownloadFolder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Vantelo3_Installer.zip")})
            << "no piece of the broken download is left";
        EXPECT_EQ(window->Status()->Message(), QString());
        EXPECT_FALSE(window->Status()->AbortShown());
        EXPECT_FALSE(window->QuitRequested());
    }
}

} // namespace

} // namespace program_update_check_test
