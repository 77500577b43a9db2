// Open through the real Choose Datalogger dialog: what its rows say of each
// profile's connection, and that a double click on a row opens that profile
// in the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <iterator>

#include "ShellWindowTest.h"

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

} // namespace

} // namespace open_chosen_profile_test
