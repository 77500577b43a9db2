// ctest-label: regional
#include "ProgramUpdate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Clock.h"
#include "Prompter.h"
#include "TLocalHttpServer.h"
#include "TLoopbackClock.h"
#include "TUpdateSource.h"

namespace program_update_test {

namespace {

using TBody = TLocalHttpServer::TBody;

TEST(ProgramVersionIsNewer, ComparesThreeNumbers)
{
    const struct {
        const char* installed;
        const char* catalogue;
        // No value means that the versions cannot be compared, as with two parts, a letter or an
        // empty text. That is kept apart from false, which means not newer.
        std::optional<bool> newer;
    } cases[] = {
        {"3.2.10.0", "3.2.9", false}, {"3.2.9.5", "3.2.10", true}, {"3.2.9.5", "3.2.9", false},
        {"3.2.9.0", "3.2.9.7", false}, {"3.2.9.0", "4.0.0", true}, {"3.2.9.0", "3.1.99", false},
        {"3.2.9.0", "3.3", std::nullopt}, {"3.2.9.0", "3.3.x", std::nullopt}, {"", "3.3.0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " vs " + c.catalogue);
        EXPECT_EQ(ProgramVersionIsNewer(c.installed, c.catalogue), c.newer);
    }
}

// Offers a server and an installer folder side by side, so a test can show which of them was read
// and that the other was left alone.
class ProgramUpdateTest : public ::testing::Test {
protected:
    // Fills in both sources, so installerLoc alone decides: 0 asks the server, 1 checks nothing,
    // and the other values tested read the folder. The context points to FSource and its log
    // function captures this, so it must not outlive the fixture.
    TProgramUpdateContext Context(int installerLoc)
    {
        TProgramUpdateContext context;
        context.InstallerLoc = installerLoc;
        context.InstallerFolder = FDir.filePath("installer");
        context.Server = &FSource;
        // Has a fourth part, so a catalogue with 3.2.7 counts as the same version.
        context.InstalledVersion = "3.2.7.145";
        context.DownloadFolder = FDir.filePath("Downloads/Vantelo3");
        context.Log = [this](const QString& line) { FLog << line; };
        return context;
    }
    void WriteFolderFile(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(FDir.filePath("installer"));
        QFile file(FDir.filePath("installer/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir FDir;
    TLocalHttpServer FServer;
    // No time passes while a download runs: none of these tests waits for
    // the stall time-out.
    TLoopbackClock FClock;
    // Must be declared after FServer and FClock. Members are initialised in the order of their
    // declaration, and this one reads the server's address and takes the clock.
    THttpSource FSource{QUrl(FServer.BaseUrl()), "/repository/vantelo3/", FClock};
    QStringList FLog;
};

// Anything that stops a version comparison ends silently in Skipped, and so does a newer version
// without a filesize. Once the user has said yes, a failure is reported.
TEST_F(ProgramUpdateTest, FromTheServer)
{
    // The version comes from the entry's sw attribute and the size from its filesize attribute,
    // inserted as text.
    const QString question = "A newer version of Vantelo 3 (3.3.0) is available. Would you like to download the "
                             "installer now (41 MB)?";
    const QString saved = QDir::toNativeSeparators(FDir.filePath("Downloads/Vantelo3/Vantelo3_Installer.zip"));
    const QString error = "An error occurred downloading the installer. Contact Torvesk Solutions if this continues";
    const struct {
        const char* name;
        QByteArray catalogue;
        int installerStatus;
        std::vector<int> answers;
        TProgramUpdate result;
        QStringList messages;
        bool fileSaved;
    } cases[] = {
        {"yes and downloaded", R"(<v><Vantelo3 sw="3.3.0" filesize="41 MB"/></v>)", 200, {TModalResult::Yes},
         TProgramUpdate::Downloaded, {question, "Installer downloaded successfully to:\n\n" + saved}, true},
        {"no", R"(<v><Vantelo3 sw="3.3.0" filesize="41 MB"/></v>)", 200, {TModalResult::No},
         TProgramUpdate::Declined, {question}, false},
        {"download fails", R"(<v><Vantelo3 sw="3.3.0" filesize="41 MB"/></v>)", 500, {TModalResult::Yes},
         TProgramUpdate::DownloadFailed, {question, error}, false},
        {"same version", R"(<v><Vantelo3 sw="3.2.7" filesize="41 MB"/></v>)", 200, {}, TProgramUpdate::UpToDate, {},
         false},
        {"no filesize", R"(<v><Vantelo3 sw="3.3.0"/></v>)", 200, {}, TProgramUpdate::Skipped, {}, false},
        {"not XML", "<v><Vantelo3", 200, {}, TProgramUpdate::Skipped, {}, false},
        {"two-part version", R"(<v><Vantelo3 sw="3.3" filesize="1"/></v>)", 200, {}, TProgramUpdate::Skipped, {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file saved by an earlier case and its folder as well, so the download has to
        // create the folder itself.
        QDir(FDir.filePath("Downloads")).removeRecursively();
        FServer.Set("/repository/vantelo3/CurrentVersions.xml", {200, c.catalogue, TBody::Length, {}});
        FServer.Set("/repository/vantelo3/Vantelo3_Installer.zip", {c.installerStatus, "PK-installer", TBody::Length, {}});
        TScriptedPrompter prompter;
        for (int answer : c.answers)
            prompter.QueueResult(answer);
        EXPECT_EQ(CheckProgramUpdate(Context(0), prompter), c.result);
        EXPECT_EQ(prompter.Messages(), c.messages);
        // With status 500 the server still sends a body, which must not end up as the installer
        // file.
        EXPECT_EQ(QFile::exists(FDir.filePath("Downloads/Vantelo3/Vantelo3_Installer.zip")), c.fileSaved);
    }
}

TEST_F(ProgramUpdateTest, FromTheInstallerFolderTellsWhereTheInstallerIs)
{
    WriteFolderFile("CurrentVersions.xml", R"(<v><Vantelo3 sw="3.3.0" filesize=""/></v>)");
    TScriptedPrompter prompter;
    // Any value but 0 and 1 reads the installer folder.
    for (int loc : {2, 3, -1}) {
        SCOPED_TRACE(loc);
        // The previous round left the installer there, and the first check of each round needs a
        // folder without it.
        QFile::remove(FDir.filePath("installer/Vantelo3_Installer.exe"));
        prompter.Clear();
        // The catalogue offers 3.3.0, but with no installer in the folder there is nothing to
        // point the user to, so nothing is shown.
        EXPECT_EQ(CheckProgramUpdate(Context(loc), prompter), TProgramUpdate::Skipped);
        EXPECT_TRUE(prompter.Messages().isEmpty());
        WriteFolderFile("Vantelo3_Installer.exe", "MZ");
        EXPECT_EQ(CheckProgramUpdate(Context(loc), prompter), TProgramUpdate::InFolder);
        ASSERT_EQ(prompter.Messages().size(), 1);
        EXPECT_TRUE(prompter.Messages()[0].contains(QDir::toNativeSeparators(FDir.filePath("installer/Vantelo3_Installer.exe"))));
        EXPECT_TRUE(prompter.Messages()[0].contains("(3.3.0)"));
    }
    EXPECT_TRUE(FServer.Requests().isEmpty());
}

// Both ways of switching the check off must work before any request is sent or message shown.
TEST_F(ProgramUpdateTest, NoCheckAndCommandLineModeShowNothing)
{
    // Far newer than the installed 3.2.7, so a check that did run would not go unnoticed.
    FServer.Set("/repository/vantelo3/CurrentVersions.xml",
                {200, R"(<v><Vantelo3 sw="9.0.0" filesize="1"/></v>)", TBody::Length, {}});
    TScriptedPrompter prompter;
    EXPECT_EQ(CheckProgramUpdate(Context(1), prompter), TProgramUpdate::Skipped);
    TProgramUpdateContext unattended = Context(0);
    unattended.CommandLineMode = true;
    EXPECT_EQ(CheckProgramUpdate(unattended, prompter), TProgramUpdate::Skipped);
    EXPECT_TRUE(prompter.Calls().empty());
    EXPECT_TRUE(FServer.Requests().isEmpty());
    // The exact comparison also shows that the run with location 1 logs nothing.
    EXPECT_EQ(FLog, QStringList{"Program update check skipped in command-line mode"});
}

} // namespace

} // namespace program_update_test
