#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "RegionalText.h"
#include "TestHome.h"
#include "TestSupport.h"

// Every test executable runs its tests inside one QApplication on the
// offscreen platform, with its home, XDG folders and temporary folder in a
// fresh folder and the settings store pointed at a temporary file.
int main(int argc, char** argv)
{
    const TTestHome home; // before anything asks where the user's folders are
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    UseMachineNumberFormats(); // as the program does
    QApplication::setOrganizationName(QStringLiteral("Torvesk Solutions"));
    QApplication::setApplicationName(QStringLiteral("Vantelo3"));
    ::testing::InitGoogleTest(&argc, argv);
    TTempSettings settings; // one temporary store for the run; tests may make their own
    return RUN_ALL_TESTS();
}
