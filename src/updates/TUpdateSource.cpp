/*
 * Brings a named file from a folder or an HTTP server into a target file and reports the outcome
 * as a TFetchResult. Both Fetch methods write through a QSaveFile and commit it last, so a
 * transfer that fails earlier leaves an existing target as it was. The HTTP one waits in a loop
 * that pumps the clock, while the reply's signal handlers write the data and share their state
 * with the loop through local variables. The first failure recorded ends the loop, and a last
 * drain and length check come before the commit.
 */
#include "TUpdateSource.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include "Clock.h"
#include "UpdatePaths.h"
#include "SaveFileCommit.h"

namespace {

constexpr qint64 kCopyBlock = 64 * 1024;

TFetchResult Failure(TFetchError error, const QString& message)
{
    return {error, message};
}

} // namespace

bool TFolderSource::Holds(const QString& name) const
{
    return !FFolder.isEmpty() && QFileInfo(JoinPath(FFolder, name)).isFile();
}

TFetchResult TFolderSource::Fetch(const QString& name, const QString& targetFile, qint64 maxBytes,
                                  const TFetchProgress& progress)
{
    // Failing to open the file, below, gives the same NotFound as its absence.
    if (!Holds(name))
        return Failure(TFetchError::NotFound, QStringLiteral("%1 is not in the installer folder").arg(name));
    QFile source(JoinPath(FFolder, name));
    if (!source.open(QIODevice::ReadOnly))
        return Failure(TFetchError::NotFound, source.errorString());
    const qint64 total = source.size();
    // Refused before the target is opened, so an oversized file costs no copying.
    if (total > maxBytes)
        return Failure(TFetchError::TooLarge, QStringLiteral("%1 is larger than %2 bytes").arg(name, QString::number(maxBytes)));
    QSaveFile target(targetFile);
    if (!target.open(QIODevice::WriteOnly))
        return Failure(TFetchError::CannotWrite, target.errorString());
    qint64 done = 0;
    while (!source.atEnd()) {
        const QByteArray block = source.read(kCopyBlock);
        // An empty block before the end means that reading failed, and stopping on it keeps the
        // loop from running for ever. The running total is checked as well because the source may
        // grow after its size was taken.
        if (block.isEmpty() || done + block.size() > maxBytes || target.write(block) != block.size()) {
            target.cancelWriting();
            return Failure(block.isEmpty() ? TFetchError::NotFound : TFetchError::CannotWrite,
                           QStringLiteral("copying %1 failed").arg(name));
        }
        done += block.size();
        if (progress)
            progress(done, total);
    }
    if (QString reason; !CommitSaveFile(target, &reason))
        return Failure(TFetchError::CannotWrite, reason);
    return {};
}

THttpSource::THttpSource(QUrl baseUrl, QString serverFolder, TClock& clock, std::function<bool()> aborted)
    : FBaseUrl(std::move(baseUrl)), FServerFolder(std::move(serverFolder)), FClock(clock),
      FAborted(std::move(aborted)), FManager(std::make_unique<QNetworkAccessManager>())
{
}

// Defined here, where QNetworkAccessManager is a complete type, as deleting it through the
// unique_ptr requires.
THttpSource::~THttpSource() = default;

QUrl THttpSource::UrlOf(const QString& name) const
{
    QUrl url = FBaseUrl;
    // Replaces the whole path, so any path in the base address is dropped while its scheme, host
    // and port remain.
    url.setPath(JoinPath(FServerFolder, name));
    return url;
}

TFetchResult THttpSource::Fetch(const QString& name, const QString& targetFile, qint64 maxBytes,
                                const TFetchProgress& progress)
{
    const QUrl url = UrlOf(name);
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return Failure(TFetchError::Network, QStringLiteral("not an http or https address: %1").arg(url.toString()));
    // Opened before the request is sent, so a target that cannot be written causes no traffic.
    QSaveFile target(targetFile);
    if (!target.open(QIODevice::WriteOnly))
        return Failure(TFetchError::CannotWrite, target.errorString());

    QNetworkRequest request(url);
    // Redirections are not followed; the 3xx status reaches statusOk and becomes Redirected.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Vantelo3"));
    // The reply outlives this call (deleteLater) and an abort emits its
    // signals at once: its handlers below write to locals of this call, so
    // they are cut off before the reply is let go, on every way out.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(FManager->get(request), [](QNetworkReply* r) {
        QObject::disconnect(r, nullptr, nullptr, nullptr);
        if (r->isRunning())
            r->abort();
        r->deleteLater();
    });

    TFetchResult result;
    qint64 received = 0;
    // Time of the last received data, not of the start: a slow download may go on as long as bytes
    // keep arriving within the stall limit.
    qint64 lastActivity = FClock.ElapsedMs();
    bool finished = false;
    auto fail = [&](TFetchError error, const QString& message) {
        // The reply is aborted once, when it is released.
        if (result.Ok())
            result = Failure(error, message);
    };
    auto statusOk = [&]() -> bool {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status yet, or none at all as when the connection failed, is no verdict; the reply's
        // own error is looked at after the loop.
        if (!status.isValid())
            return true;
        const int code = status.toInt();
        if (code >= 300 && code < 400) {
            fail(TFetchError::Redirected, QStringLiteral("%1 answered %2 (a redirection)").arg(url.toString(), QString::number(code)));
            return false;
        }
        if (code == 404) {
            fail(TFetchError::NotFound, QStringLiteral("%1 answered 404").arg(url.toString()));
            return false;
        }
        // By now 3xx and 404 have been dealt with, so 503 ends up here as HttpStatus while 200 and
        // 206 pass.
        if (code < 200 || code >= 300) {
            fail(TFetchError::HttpStatus, QStringLiteral("%1 answered %2").arg(url.toString(), QString::number(code)));
            return false;
        }
        return true;
    };
    auto announced = [&]() -> qint64 {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Minus one means an unannounced length, and progress receives it unchanged.
        return length.isValid() ? length.toLongLong() : -1;
    };
    // Runs on each readyRead and once more after the loop. It does nothing after a failure, so the
    // body of an error answer is not written to the target.
    auto drain = [&] {
        if (!result.Ok() || !statusOk())
            return;
        const qint64 total = announced();
        if (total > maxBytes) {
            fail(TFetchError::TooLarge, QStringLiteral("%1 is larger than %2 bytes").arg(name, QString::number(maxBytes)));
            return;
        }
        const QByteArray bytes = reply->readAll();
        if (bytes.isEmpty())
            return;
        lastActivity = FClock.ElapsedMs();
        received += bytes.size();
        // Checked before writing, so the target does not grow past maxBytes even when the length
        // was not announced or was wrong.
        if (received > maxBytes) {
            fail(TFetchError::TooLarge, QStringLiteral("%1 is larger than %2 bytes").arg(name, QString::number(maxBytes)));
            return;
        }
        if (target.write(bytes) != bytes.size()) {
            fail(TFetchError::CannotWrite, target.errorString());
            return;
        }
        if (progress)
            progress(received, total);
    };
    // Judges the status when the headers arrive, without waiting for a body.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] { (void)statusOk(); });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), drain);
    QObject::connect(reply.get(), &QNetworkReply::finished, reply.get(), [&] { finished = true; });

    // Ends on the finished signal or on a failure, whether recorded by a handler or by the checks
    // below.
    while (!finished && result.Ok()) {
        if (FAborted && FAborted()) {
            fail(TFetchError::Aborted, QStringLiteral("download of %1 aborted").arg(name));
            break;
        }
        if (FClock.ElapsedMs() - lastActivity > FStallTimeoutMs) {
            fail(TFetchError::TimedOut, QStringLiteral("no answer from %1").arg(url.toString()));
            break;
        }
        FClock.Pump(kStepMs);
    }
    if (result.Ok()) {
        // Picks up bytes still buffered when the reply finished, and checks the status of an
        // answer without a body.
        drain();
        const qint64 total = announced();
        // With 1000 bytes announced and 700 received the result is Truncated. This comes before
        // the reply's own error, so a connection lost midway is reported with its byte counts.
        if (result.Ok() && total >= 0 && received < total)
            fail(TFetchError::Truncated,
                 QStringLiteral("%1: %2 of %3 bytes arrived").arg(name, QString::number(received), QString::number(total)));
        if (result.Ok() && reply->error() != QNetworkReply::NoError)
            fail(reply->error() == QNetworkReply::ContentNotFoundError ? TFetchError::NotFound
                                                                        : TFetchError::Network,
                 reply->errorString());
    }
    if (!result.Ok()) {
        target.cancelWriting();
        return result;
    }
    if (QString reason; !CommitSaveFile(target, &reason))
        return Failure(TFetchError::CannotWrite, reason);
    return result;
}
