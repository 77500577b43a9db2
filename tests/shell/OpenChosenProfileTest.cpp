// Open through the real Choose Datalogger dialog: what its rows say of each
// profile's connection, and that a double click on a row opens that profile
// in the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <iterator>

#include "ShellWindowTest.h"
#include "TestSupport.h"

namespace open_chosen_profile_test {

namespace {

class OpenChosenProfileTest : public ShellWindowTest {};

// Each row names its connection, Wi-Fi and the TCP server included; a
// double click on a row opens that profile as OK does, whichever row it is.
TEST_F(OpenChosenProfileTest, DoubleClickOnARowOpensThatProfile)
{
    struct TProfile {
        const char* Name;
        int Type;
        const char* Shown;
    };
    const TProfile profiles[] = {
        {"Weir 3", 5, "TCP Client"},
        {"Weir WiFi", 15, "Wi-Fi"},
        {"Weir server", 10, "TCP Server"},
        {"Weir RS232", 3, "RS232"},
    };
    for (const TProfile& p : profiles) {
        TLoggerProfile profile(FBase);
        profile.Name = QLatin1String(p.Name);
        profile.Connection.Type = p.Type;
        profile.Connection.Retries = 1;
        profile.Connection.RetryTime = 1;
        QDir().mkpath(FBase + profile.Name);
        ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
    }
    TMainServices services = Services();
    services.ChooseProfile = nullptr; // the dialog itself
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    FWindow->show();
    for (const TProfile& chosen : {profiles[1], profiles[2], profiles[0]}) {
        SCOPED_TRACE(chosen.Name);
        bool clicked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("grdProfiles"));
            ASSERT_NE(grid, nullptr);
            ASSERT_EQ(grid->rowCount(), int(std::size(profiles)));
            int row = -1;
            for (int r = 0; r < grid->rowCount(); ++r) {
                const QString name = grid->item(r, 0)->text();
                for (const TProfile& p : profiles)
                    if (name == QLatin1String(p.Name))
                        EXPECT_EQ(grid->item(r, 2)->text(), QLatin1String(p.Shown)) << p.Name;
                if (name == QLatin1String(chosen.Name))
                    row = r;
            }
            if (row < 0) {
                dialog->reject();
                FAIL() << "no row for the profile";
            }
            const QRect cell = grid->visualRect(grid->model()->index(row, 2));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            clicked = true;
            if (dialog->isVisible())
                dialog->reject(); // the double click did not close it: fail below, not hang
        });
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(clicked);
        ASSERT_NE(FWindow->LoggerProfile, nullptr) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        EXPECT_EQ(FWindow->LoggerProfile->Name, QLatin1String(chosen.Name));
        EXPECT_EQ(FWindow->LoggerProfile->Connection.Type, chosen.Type);
        EXPECT_TRUE(FWindow->ProfileOpen);
        EXPECT_TRUE(FPrompter.Messages().isEmpty()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    }
}

// Every file below folder, by its path there, with its content.
QMap<QString, QByteArray> FilesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), ReadAll(path));
    }
    return files;
}

// Chooses the row named name in Choose Datalogger and presses OK by a
// double click on it.
void ChooseRow(TfrmMain& window, const QString& name)
{
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("grdProfiles"));
        ASSERT_NE(grid, nullptr);
        for (int r = 0; r < grid->rowCount() && !chosen; ++r)
            if (grid->item(r, 0)->text() == name) {
                const QRect cell = grid->visualRect(grid->model()->index(r, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                chosen = true;
            }
        if (dialog->isVisible())
            dialog->reject();
    });
    ASSERT_TRUE(window.ExecuteAction(102));
    ASSERT_TRUE(chosen) << "no row " << qPrintable(name);
}

// An earlier version filed a logger whose serial number was the name of one
// of the data folder's own folders inside that folder, beside the program's
// own files. Its row is chosen: the message names the profile, the folder
// and the way on, from the list's check at the start and at the opening;
// nothing in that folder is moved, changed or removed; and another profile
// opens afterwards.
TEST_F(OpenChosenProfileTest, ProfileFiledInADataFolderOwnFolderIsToldAndKept)
{
    TLoggerProfile river(FBase);
    river.Name = QStringLiteral("River");
    river.Connection.Type = 5;
    river.Connection.Retries = 1;
    river.Connection.RetryTime = 1;
    QDir().mkpath(FBase + river.Name);
    ASSERT_TRUE(river.SaveProfile()) << qPrintable(river.LastError());

    struct TFiled {
        const char* Key;
        const char* Name;
    };
    const TFiled filed[] = {{"Logs", "Weir 3"}, {"sounds", "Weir 5"}};
    QByteArray list = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
    if (!list.contains("[Profiles]\r\n"))
        list = "[Profiles]\r\nRiver=\r\n\r\n[River]\r\nSerialNo=\r\n";
    for (const TFiled& f : filed) {
        const QByteArray key(f.Key);
        list.replace("[Profiles]\r\n", "[Profiles]\r\n" + key + "=\r\n");
        list += "\r\n[" + key + "]\r\nName=" + QByteArray(f.Name) + "\r\nSerialNo=" + key + "\r\n";
        const QString folder = FBase + QLatin1String(f.Key) + QLatin1Char('/');
        ASSERT_TRUE(WriteAll(folder + QLatin1String(f.Key) + QStringLiteral(".ini"),
                             "[Logger]\r\nName=" + QByteArray(f.Name) + "\r\nSerialNo=" + key + "\r\n"));
        ASSERT_TRUE(WriteAll(folder + QStringLiteral("Data/202601_1.dat"), QByteArray(3000, 'x')));
    }
    ASSERT_TRUE(WriteAll(FBase + QStringLiteral("Logs/CommandLine.log"), "an earlier run\r\n"));
    ASSERT_TRUE(WriteAll(FBase + QStringLiteral("ProfileList.ini"), list));
    const QByteArray listBefore = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
    QMap<QString, QMap<QString, QByteArray>> before;
    for (const TFiled& f : filed)
        before.insert(QLatin1String(f.Key), FilesBelow(FBase + QLatin1String(f.Key)));

    TMainServices services = Services();
    services.ChooseProfile = nullptr; // the dialog itself
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    FWindow->show();
    FWindow->FormShow(); // the start's check of the profile list

    // What every message of such a profile says.
    const auto expectTold = [&](const QString& told, const TFiled& f) {
        const QString key = QLatin1String(f.Key);
        EXPECT_TRUE(told.contains(QStringLiteral("\"%1\"").arg(QLatin1String(f.Name)))) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("own folder \"%1\"").arg(key))) << qPrintable(told);
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(FBase + key))) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("\"%1.ini\"").arg(key))) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("kept there untouched"))) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("once it holds another serial number"))) << qPrintable(told);
        EXPECT_FALSE(told.contains(QStringLiteral("is no valid profile folder name"))) << qPrintable(told);
    };
    const QStringList atStart = FPrompter.Messages();
    for (const TFiled& f : filed) {
        SCOPED_TRACE(f.Key);
        const auto it = std::find_if(atStart.begin(), atStart.end(), [&](const QString& m) {
            return m.contains(QStringLiteral("own folder \"%1\"").arg(QLatin1String(f.Key)));
        });
        ASSERT_NE(it, atStart.end()) << qPrintable(atStart.join(QLatin1Char('|')));
        expectTold(*it, f);
    }

    for (const TFiled& f : filed) {
        SCOPED_TRACE(f.Key);
        FPrompter.Clear();
        ChooseRow(*FWindow, QLatin1String(f.Name));
        ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('|')));
        expectTold(FPrompter.Messages().front(), f);
        EXPECT_FALSE(FWindow->ProfileOpen);
        EXPECT_FALSE(QFileInfo::exists(FBase + QLatin1String(f.Name))) << "a folder of the name was made";
    }
    for (const TFiled& f : filed) {
        QMap<QString, QByteArray> now = FilesBelow(FBase + QLatin1String(f.Key));
        QMap<QString, QByteArray> was = before.value(QLatin1String(f.Key));
        // The program's own log may grow; what it held stays.
        if (was.contains(QStringLiteral("CommandLine.log"))) {
            EXPECT_TRUE(now.value(QStringLiteral("CommandLine.log")).startsWith(was.value(QStringLiteral("CommandLine.log"))));
            now.remove(QStringLiteral("CommandLine.log"));
            was.remove(QStringLiteral("CommandLine.log"));
        }
        EXPECT_EQ(now, was) << f.Key;
    }
    EXPECT_EQ(ReadAll(FBase + QStringLiteral("ProfileList.ini")), listBefore);

    // The window goes on: another profile opens.
    FPrompter.Clear();
    ChooseRow(*FWindow, QStringLiteral("River"));
    ASSERT_NE(FWindow->LoggerProfile, nullptr) << qPrintable(Told());
    EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("River"));
    EXPECT_TRUE(FWindow->ProfileOpen);
    EXPECT_TRUE(FPrompter.Messages().isEmpty()) << qPrintable(Told());
}

} // namespace

} // namespace open_chosen_profile_test
