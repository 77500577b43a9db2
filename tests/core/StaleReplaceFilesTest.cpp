#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "StaleReplaceFiles.h"

namespace stale_replace_files_test {

namespace {

void Write(const QString& path, bool old)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_TRUE(file.write("x") == 1 && file.flush());
    if (old)
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600), QFileDevice::FileModificationTime));
}

} // namespace

// A stopped save leaves "<name>.XXXXXX" beside the user's file. The sweep
// takes only such leftovers of that very file once they are old, whatever
// characters the user's file name holds.
TEST(StaleReplaceFiles, OnlyOldReplacementsOfTheFileAreSwept)
{
    for (const QString& name : {QStringLiteral("Weir 3.QuendalFXcfg"), QStringLiteral("Weir [3].K8cfg"),
                                QStringLiteral("Site*?.cfg"), QStringLiteral("a{b,c}.ini")}) {
        SCOPED_TRACE(qPrintable(name));
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        Write(folder + name, true);
        Write(folder + name + QStringLiteral(".Ab12Cd"), true);  // left by a stopped save
        Write(folder + name + QStringLiteral(".Zz99zz"), false); // a save under way
        Write(folder + QStringLiteral("other.cfg.Ab12Cd"), true); // beside another file
        Write(folder + name + QStringLiteral(".Ab12C"), true);  // no replacement's name
        if (::testing::Test::HasFatalFailure())
            return;

        EXPECT_EQ(RemoveStaleReplaceFilesOf(folder + name), QStringList{folder + name + QStringLiteral(".Ab12Cd")});
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList expected{name, name + QStringLiteral(".Ab12C"), name + QStringLiteral(".Zz99zz"),
                             QStringLiteral("other.cfg.Ab12Cd")};
        expected.sort();
        EXPECT_EQ(left, expected);
    }
}

} // namespace stale_replace_files_test
