// ctest-label: regional
// Check for New Versions with the installer folder as the source
// (InstallerLoc 2), pressed in the main window and on the Programs screen
// of a connected logger, when the folder cannot give an answer: missing, a
// file in its place, unreadable, empty, holding other files only, holding
// a catalogue that cannot be read. The user is told naming the folder,
// never that nothing new is available, never the Internet; the Programs
// folder stays as it was.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "NoPermissionOverride.h"
#include "Registry.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TSimRig.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"

namespace installer_folder_out_of_reach_test {

namespace {

QByteArray LocalCatalogue()
{
    return R"(<Versions><TamrixK4FX><Standard><NoModem sw="150" swFiles="k4fx1.k4fx" fw="3.00" fwFiles="k4fx.bin"/>)"
           R"(</Standard></TamrixK4FX></Versions>)";
}

struct TFolderCase {
    const char* Name;
    // Makes the folder (given as the preferences store it, ending in '/').
    std::function<void(const QString& folder)> Make;
    bool Unreadable; // the folder is mode 000
    bool Skippable;  // the case needs permissions that stop this user
};

class InstallerFolder : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        FFolder = FDir.path() + QStringLiteral("/Installer/");
        FLocal = FBase + QStringLiteral("Programs/CurrentVersions.xml");
        WriteAll(FLocal, LocalCatalogue());
        WriteRegInt(QStringLiteral("InstallerLoc"), 2);
        WriteRegString(QStringLiteral("InstallerLocPath"), FFolder);
    }
    static std::vector<TFolderCase> Cases()
    {
        const auto full = [](const QString& folder) {
            QDir().mkpath(folder);
            WriteAll(folder + QStringLiteral("CurrentVersions.xml"), LocalCatalogue());
            WriteAll(folder + QStringLiteral("TorveskHardwareFWSW.zip"), QByteArray(100, 'z'));
        };
        return {
            {"missing", [](const QString&) {}, false, false},
            {"a file in its place",
             [](const QString& folder) { WriteAll(folder.chopped(1), QByteArray("not a folder")); }, false, false},
            {"unreadable", full, true, true},
            {"empty", [](const QString& folder) { QDir().mkpath(folder); }, false, false},
            {"other files only",
             [](const QString& folder) {
                 QDir().mkpath(folder);
                 WriteAll(folder + QStringLiteral("readme.txt"), QByteArray("hello"));
                 WriteAll(folder + QStringLiteral("Vantelo3_Installer.zip"), QByteArray(100, 'i'));
             },
             false, false},
            {"a catalogue that cannot be read",
             [full](const QString& folder) {
                 full(folder);
                 QFile::setPermissions(folder + QStringLiteral("CurrentVersions.xml"), QFileDevice::Permissions());
             },
             false, true},
            {"a catalogue that is no catalogue",
             [full](const QString& folder) {
                 full(folder);
                 WriteAll(folder + QStringLiteral("CurrentVersions.xml"), QByteArray("PK\x03\x04 not xml"));
             },
             false, false},
        };
    }
    // Runs the check for each case; press runs Check for New Versions.
    void ForEachCase(const std::function<void()>& press)
    {
        for (const TFolderCase& c : Cases()) {
            SCOPED_TRACE(c.Name);
            QDir(FFolder).removeRecursively();
            QFile::remove(FFolder.chopped(1));
            c.Make(FFolder);
            if (c.Unreadable)
                ASSERT_TRUE(QFile::setPermissions(FFolder.chopped(1), QFileDevice::Permissions()));
            {
                const TNoPermissionOverride asUser;
                if (c.Skippable) {
                    QFile probe(FFolder + QStringLiteral("CurrentVersions.xml"));
                    if (probe.open(QIODevice::ReadOnly)) {
                        QFile::setPermissions(FFolder.chopped(1), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                   | QFileDevice::ExeOwner);
                        continue; // permissions do not stop this user
                    }
                }
                FPrompter.Clear();
                press();
                QCoreApplication::processEvents();
            }
            QFile::setPermissions(FFolder.chopped(1),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QFile::setPermissions(FFolder + QStringLiteral("CurrentVersions.xml"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            const QStringList boxes = FPrompter.Messages();
            const QString all = boxes.join(QLatin1Char('\n'));
            EXPECT_EQ(boxes.size(), 1) << qPrintable(all);
            EXPECT_FALSE(all.contains(QLatin1String("no new software"))) << qPrintable(all);
            EXPECT_FALSE(all.contains(QLatin1String("Internet"))) << qPrintable(all);
            EXPECT_FALSE(all.contains(QLatin1String("online"))) << qPrintable(all);
            EXPECT_TRUE(all.contains(QDir::toNativeSeparators(FFolder))
                        || all.contains(QDir::toNativeSeparators(FFolder.chopped(1))))
                << "the folder is named: " << qPrintable(all);
            EXPECT_EQ(ReadAll(FLocal), LocalCatalogue()) << "the Programs folder stays";
        }
    }

    QString FFolder;
    QString FLocal;
};

TEST_F(InstallerFolder, TheMainWindowNamesTheFolder)
{
    FWindow = std::make_unique<TfrmMain>(Services());
    ForEachCase([this] { ASSERT_TRUE(FWindow->ExecuteAction(222)); });
}

// The same on the Programs screen of a connected K4 FX, whose check asks
// for its own model.
TEST_F(InstallerFolder, TheProgramsScreenNamesTheFolder)
{
    TSimRig rig(FClock, 12, 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnectWindow(rig));
    ASSERT_TRUE(FWindow->ExecuteAction(202));
    ASSERT_NE(FWindow->ContentFrame, nullptr);
    ASSERT_EQ(FWindow->ContentFrame->FrameName, QStringLiteral("PROGRAMDEVICE"));
    ForEachCase([this] { ASSERT_TRUE(FWindow->ExecuteAction(222)); });
}

} // namespace

} // namespace installer_folder_out_of_reach_test
