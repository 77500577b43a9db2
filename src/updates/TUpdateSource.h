#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class TClock;
class QNetworkAccessManager;

// Why a file could not be fetched from an update source.
enum class TFetchError {
    None,
    NotFound,    // the source does not hold the file (folder) or answered 404
    Network,     // no connection, host not found, connection lost
    HttpStatus,  // any other reply that is not a success
    Redirected,  // redirections are not followed
    TimedOut,    // nothing arrived for the stall time-out
    TooLarge,    // larger than the caller's size cap
    Truncated,   // the body ended before its announced length
    Aborted,     // the user pressed Abort
    CannotWrite, // the target file cannot be written
};

struct TFetchResult {
    TFetchError Error = TFetchError::None;
    QString Message; // for the log; empty on success
    [[nodiscard]] bool Ok() const { return Error == TFetchError::None; }
};

// Bytes received so far and the announced total (-1 when the reply does not
// say, as for chunked replies).
using TFetchProgress = std::function<void(qint64 done, qint64 total)>;

// Where device packages and catalogues come from: the update server or the
// installer folder. Fetch writes the named file to targetFile only when the
// whole file arrived; on any failure targetFile is left as it was.
class TUpdateSource {
public:
    virtual ~TUpdateSource() = default;
    [[nodiscard]] virtual TFetchResult Fetch(const QString& name, const QString& targetFile, qint64 maxBytes,
                                             const TFetchProgress& progress = {}) = 0;
};

// The installer folder: a plain folder, its path joined with a separator.
class TFolderSource final : public TUpdateSource {
public:
    explicit TFolderSource(QString folder) : FFolder(std::move(folder)) {}
    [[nodiscard]] bool Holds(const QString& name) const;
    [[nodiscard]] TFetchResult Fetch(const QString& name, const QString& targetFile, qint64 maxBytes,
                                     const TFetchProgress& progress = {}) override;

private:
    QString FFolder;
};

// The update server: an HTTP GET of base URL + folder + name, http or https
// as the base URL says, redirections refused, the body streamed to a
// temporary file beside the target, a stall time-out on the injected clock,
// and the abort check polled while waiting. Runs synchronously: events are
// pumped while it waits.
class THttpSource final : public TUpdateSource {
public:
    static constexpr int kDefaultStallTimeoutMs = 30000;
    static constexpr int kStepMs = 20;

    THttpSource(QUrl baseUrl, QString serverFolder, TClock& clock, std::function<bool()> aborted = {});
    ~THttpSource() override;

    void SetStallTimeoutMs(int ms) { FStallTimeoutMs = ms; }
    [[nodiscard]] QUrl UrlOf(const QString& name) const;
    [[nodiscard]] TFetchResult Fetch(const QString& name, const QString& targetFile, qint64 maxBytes,
                                     const TFetchProgress& progress = {}) override;

private:
    QUrl FBaseUrl;
    QString FServerFolder;
    TClock& FClock;
    std::function<bool()> FAborted;
    int FStallTimeoutMs = kDefaultStallTimeoutMs;
    std::unique_ptr<QNetworkAccessManager> FManager;
};
