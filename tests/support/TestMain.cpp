#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "TestSupport.h"

// Every test executable runs its tests inside one QApplication on the
// offscreen platform, with the settings store pointed at a temporary file.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Torvesk Solutions"));
    QApplication::setApplicationName(QStringLiteral("Vantelo3"));
    ::testing::InitGoogleTest(&argc, argv);
    TTempSettings settings; // one temporary store for the run; tests may make their own
    return RUN_ALL_TESTS();
}
