/*
 * Checks that fetching an update file, over HTTP or from a folder, ends with the complete file at
 * the target or with an error. The HTTP tests run against the loopback server, whose canned
 * replies include broken ones, and on a clock that stands still unless a row waits for a stall. An
 * old file is put at the target first where a test must show that a failed download leaves it
 * untouched. The folder tests copy from one temporary directory to another.
 */
#include "TUpdateSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Clock.h"
#include "TLocalHttpServer.h"
#include "TLoopbackClock.h"

namespace t_update_source_test {

namespace {

using TBody = TLocalHttpServer::TBody;

QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
    // is 1792 + 1, which is 1 after masking. A block that is lost, doubled or misplaced therefore
    // shows in the comparison.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // The marker text keeps a missing file apart from an empty one when contents are compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class HttpSourceTest : public ::testing::Test {
protected:
    THttpSource Source(std::function<bool()> aborted = {})
    {
        return THttpSource(QUrl(FServer.BaseUrl()), QStringLiteral("/repository/vantelo3/"), FClock, std::move(aborted));
    }
    QString Target() const { return FDir.filePath("CurrentVersions.xml"); }
    void KeepOld()
    {
        // Opening with WriteOnly truncates, so each row starts from "old" again even when the row
        // before it stored a full download.
        QFile file(Target());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }

    TLocalHttpServer FServer;
    // Time passes only where a row waits for the stall time-out, and there
    // only once the server holds back on purpose: a slow run (a sanitizer
    // build, a loaded machine) is never taken for a stall.
    bool FStallRuns = false;
    // The condition is evaluated at each pump, not when the clock is made, so a test can set
    // FStallRuns just before it fetches.
    TLoopbackClock FClock{[this] { return FStallRuns && FServer.HoldingBack(); }};
    QTemporaryDir FDir;
};

TEST_F(HttpSourceTest, RepliesEndInTheFileOrLeaveTheOldOne)
{
    const QByteArray body = Pattern(70000);
    // The cap used below is 200000 bytes, so the 70000-byte body fits and 200001 is one byte too
    // many. The chunked row announces no length, so there the excess can only be noticed by
    // counting what arrives.
    const struct {
        const char* name;
        TLocalHttpServer::TAnswer answer;
        TFetchError error;
    } cases[] = {
        {"200 with a length", {200, body, TBody::Length, {}}, TFetchError::None},
        {"200 chunked", {200, body, TBody::Chunked, {}}, TFetchError::None},
        {"200 ended by closing", {200, body, TBody::Close, {}}, TFetchError::None},
        {"404", {404, "gone", TBody::Length, {}}, TFetchError::NotFound},
        {"500", {500, "broken", TBody::Length, {}}, TFetchError::HttpStatus},
        {"302 redirect", {302, "", TBody::Length, "Location: /elsewhere\r\n"}, TFetchError::Redirected},
        {"truncated body", {200, body, TBody::Truncated, {}}, TFetchError::Truncated},
        {"stall", {200, body, TBody::Stall, {}}, TFetchError::TimedOut},
        {"larger than the cap", {200, Pattern(200001), TBody::Length, {}}, TFetchError::TooLarge},
        {"chunked larger than the cap", {200, Pattern(200001), TBody::Chunked, {}}, TFetchError::TooLarge},
    };
    // The redirect's destination has a good answer, so a client that followed it would succeed and
    // leave the path in the request log, which is checked after the loop.
    FServer.Set("/elsewhere", {200, "followed", TBody::Length, {}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeepOld();
        FServer.Set("/repository/vantelo3/CurrentVersions.xml", c.answer);
        FStallRuns = c.error == TFetchError::TimedOut;
        THttpSource source = Source();
        // These 20 seconds are counted on the test clock, which moves by whole steps during the
        // stall, so the row does not wait for them in real time.
        source.SetStallTimeoutMs(20000);
        // Starts at 0 for each row, so a success has to report progress up to the full body size
        // itself.
        qint64 lastDone = 0;
        const TFetchResult result =
            source.Fetch("CurrentVersions.xml", Target(), 200000, [&](qint64 done, qint64) { lastDone = done; });
        EXPECT_EQ(result.Error, c.error) << result.Message.toStdString();
        if (c.error == TFetchError::None) {
            EXPECT_EQ(ReadAll(Target()), c.answer.Body);
            EXPECT_EQ(lastDone, c.answer.Body.size());
        } else {
            EXPECT_FALSE(result.Message.isEmpty());
            EXPECT_EQ(ReadAll(Target()), "old");
        }
        EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{"CurrentVersions.xml"})
            << "no partial file is left beside it";
    }
    EXPECT_FALSE(FServer.Requests().contains("/elsewhere"));
}

TEST_F(HttpSourceTest, AbortStopsADownloadInProgress)
{
    KeepOld();
    // The server sends 50000 of the 100000 bytes and then goes silent. FStallRuns stays false, so
    // the clock does not run towards the time-out, and the abort raised by the first progress
    // report is what ends the fetch.
    FServer.Set("/repository/vantelo3/TorveskHardwareFWSW.zip", {200, Pattern(100000), TBody::Stall, {}});
    bool abort = false;
    THttpSource source = Source([&] { return abort; });
    const TFetchResult result = source.Fetch("TorveskHardwareFWSW.zip", Target(), 1 << 20,
                                             [&](qint64 done, qint64) { abort = done > 0; });
    EXPECT_EQ(result.Error, TFetchError::Aborted);
    EXPECT_EQ(ReadAll(Target()), "old");
}

TEST_F(HttpSourceTest, ANoAnswerServerIsANetworkError)
{
    // Listening and closing again yields a port number that was free a moment ago, so the
    // connection is refused instead of reaching some other server.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    THttpSource source(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), "/repository/vantelo3/", FClock);
    const TFetchResult result = source.Fetch("CurrentVersions.xml", Target(), 1000);
    EXPECT_EQ(result.Error, TFetchError::Network);
    EXPECT_FALSE(QFile::exists(Target()));
}

TEST(HttpSource, OnlyHttpAndHttpsAddresses)
{
    TManualClock clock;
    QTemporaryDir dir;
    THttpSource source(QUrl("file:///etc/"), "/repository/vantelo3/", clock);
    EXPECT_EQ(source.Fetch("passwd", dir.filePath("x"), 1000).Error, TFetchError::Network);
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
    // Only the address is composed here and nothing is fetched; the port must survive joining the
    // base with the repository path.
    THttpSource secure(QUrl("https://updates.example:8443"), "/repository/vantelo3/", clock);
    EXPECT_EQ(secure.UrlOf("CurrentVersions.xml").toString(),
              "https://updates.example:8443/repository/vantelo3/CurrentVersions.xml");
}

TEST(FolderSource, CopiesWholeFilesOnly)
{
    QTemporaryDir installer;
    QTemporaryDir work;
    QFile zip(installer.filePath("TorveskHardwareFWSW.zip"));
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write(Pattern(300000));
    zip.close();
    const QString target = work.filePath("copy.zip");
    const struct {
        const char* name;
        QString folder;
        const char* file;
        qint64 cap;
        TFetchError error;
    } cases[] = {
        {"folder without a trailing separator", installer.path(), "TorveskHardwareFWSW.zip", 1 << 20, TFetchError::None},
        {"folder with a trailing separator", installer.path() + "/", "TorveskHardwareFWSW.zip", 1 << 20, TFetchError::None},
        {"file missing", installer.path(), "CurrentVersions.xml", 1 << 20, TFetchError::NotFound},
        {"no folder set", "", "TorveskHardwareFWSW.zip", 1 << 20, TFetchError::NotFound},
        {"over the cap", installer.path(), "TorveskHardwareFWSW.zip", 1000, TFetchError::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copy of an earlier row, which would otherwise make the existence check below
        // pass or fail for the wrong reason.
        QFile::remove(target);
        TFolderSource source(c.folder);
        EXPECT_EQ(source.Fetch(c.file, target, c.cap).Error, c.error);
        EXPECT_EQ(QFile::exists(target), c.error == TFetchError::None);
        if (c.error == TFetchError::None) {
            EXPECT_EQ(ReadAll(target), Pattern(300000));
        }
    }
}

} // namespace

} // namespace t_update_source_test
