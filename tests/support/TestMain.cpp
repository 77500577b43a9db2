#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "HangReport.h"
#include "RegionalText.h"
#include "TestHome.h"
#include "TestSupport.h"

// Every test executable runs its tests inside one QApplication on the
// offscreen platform, with its home, XDG folders and temporary folder in a
// fresh folder and the settings store pointed at a temporary file.
int main(int argc, char** argv)
{
    // The source file of every test, one a line, in the order --gtest_list_tests
    // names them: CTest labels the tests of the regional source files by it.
    if (argc == 2 && std::strcmp(argv[1], "--vantelo_list_test_files") == 0) {
        ::testing::InitGoogleTest(&argc, argv);
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        for (int i = 0; i < unit.total_test_suite_count(); ++i) {
            const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
            for (int j = 0; j < suite.total_test_count(); ++j)
                std::printf("%s\n", suite.GetTestInfo(j)->file());
        }
        return 0;
    }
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
    StartHangReport();
    return RUN_ALL_TESTS();
}
