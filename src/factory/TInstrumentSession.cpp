#include "TInstrumentSession.h"

#include "Clock.h"
#include "InstrumentResource.h"

#include <QFile>
#include <QTcpSocket>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Step of the waits for bytes; short, as replies come within milliseconds.
constexpr int kWaitStepMs = 1;
constexpr int kFineWaitMs = 50;
constexpr int kCoarseStepMs = 50;
// Time a connection may take to open.
constexpr int kOpenTimeoutMs = 5000;
constexpr char kTermChar = '\n';
} // namespace

class TInstrumentSession::TTransport {
public:
    virtual ~TTransport() = default;
    virtual qint32 Write(const QByteArray& bytes, int timeoutMs) = 0;
    // Appends what has arrived to buffer; false when the line is gone.
    virtual bool Poll(QByteArray& buffer) = 0;
};

namespace {

class TSocketTransport final : public TInstrumentSession::TTransport {
public:
    TSocketTransport(TClock& clock) : FClock(clock) {}

    qint32 Open(const QString& host, quint16 port)
    {
        FSocket.connectToHost(host, port);
        const TWaitResult r = WaitUntil(FClock, kOpenTimeoutMs, kWaitStepMs, [this] {
            return FSocket.state() == QAbstractSocket::ConnectedState
                || FSocket.state() == QAbstractSocket::UnconnectedState;
        });
        if (r != TWaitResult::Done || FSocket.state() != QAbstractSocket::ConnectedState) {
            FSocket.abort();
            return InstrumentStatus::ResourceNotFound;
        }
        return InstrumentStatus::Success;
    }

    qint32 Write(const QByteArray& bytes, int timeoutMs) override
    {
        // Let a hang-up that already arrived show before writing into it.
        FClock.Pump(0);
        if (FSocket.state() != QAbstractSocket::ConnectedState)
            return InstrumentStatus::ConnectionLost;
        if (FSocket.write(bytes) != bytes.size())
            return InstrumentStatus::IoError;
        const TWaitResult r = WaitUntil(FClock, timeoutMs, kWaitStepMs, [this] {
            return FSocket.bytesToWrite() == 0 || FSocket.state() != QAbstractSocket::ConnectedState;
        });
        if (FSocket.state() != QAbstractSocket::ConnectedState)
            return InstrumentStatus::ConnectionLost;
        return r == TWaitResult::Done ? InstrumentStatus::Success : InstrumentStatus::Timeout;
    }

    bool Poll(QByteArray& buffer) override
    {
        buffer += FSocket.readAll();
        return FSocket.state() == QAbstractSocket::ConnectedState;
    }

private:
    TClock& FClock;
    QTcpSocket FSocket;
};

// A USBTMC device file: each write is one message to the instrument, each
// read collects its answer. Opened non-blocking so that a file that has no
// answer yet (a terminal standing in for the device) never blocks the window.
class TDeviceFileTransport final : public TInstrumentSession::TTransport {
public:
    TDeviceFileTransport(TClock& clock) : FClock(clock) {}
    ~TDeviceFileTransport() override
    {
        if (FFd >= 0)
            ::close(FFd);
    }

    // Opens path when it is a character device (an instrument's device
    // file): anything else (an ordinary file, a folder, a pipe) is closed
    // again untouched, as nothing was written to it, and problem says why.
    qint32 Open(const QString& path, QString& problem)
    {
        // Neither created nor truncated: opening alone changes no file.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            problem = QStringLiteral("%1 cannot be opened: %2.").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            return InstrumentStatus::ResourceNotFound;
        }
        // The file opened is the one examined: no other can take its place
        // between the look and the open.
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
            ::close(fd);
            problem = QStringLiteral("%1 is not an instrument's device file (a character device); it was not used.")
                          .arg(path);
            return InstrumentStatus::ResourceNotFound;
        }
        FFd = fd;
        return InstrumentStatus::Success;
    }

    qint32 Write(const QByteArray& bytes, int timeoutMs) override
    {
        qsizetype done = 0;
        const qint64 start = FClock.ElapsedMs();
        while (done < bytes.size()) {
            const ssize_t n = ::write(FFd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return InstrumentStatus::IoError;
            if (FClock.ElapsedMs() - start >= timeoutMs)
                return InstrumentStatus::Timeout;
            FClock.Pump(kWaitStepMs);
        }
        return InstrumentStatus::Success;
    }

    bool Poll(QByteArray& buffer) override
    {
        char bytes[512];
        for (;;) {
            const ssize_t n = ::read(FFd, bytes, sizeof bytes);
            if (n > 0) {
                buffer.append(bytes, n);
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EINTR);
        }
    }

private:
    TClock& FClock;
    int FFd = -1;
};

} // namespace

TInstrumentSession::TInstrumentSession(TClock& clock)
    : FClock(clock)
{
}

TInstrumentSession::~TInstrumentSession() = default;

qint32 TInstrumentSession::Open(const QString& resource, quint16 lanPort)
{
    Close();
    FProblem.clear();
    const std::optional<TInstrumentResource> r = ParseInstrumentResource(resource, lanPort);
    if (!r)
        return InstrumentStatus::InvalidResourceName;
    qint32 status = InstrumentStatus::ResourceNotFound;
    if (r->Kind == TInstrumentResource::TKind::Socket) {
        auto socket = std::make_unique<TSocketTransport>(FClock);
        status = socket->Open(r->Host, r->Port);
        if (status == InstrumentStatus::Success)
            FTransport = std::move(socket);
    } else {
        auto file = std::make_unique<TDeviceFileTransport>(FClock);
        QString problem;
        status = file->Open(r->DevicePath, problem);
        if (status == InstrumentStatus::Success)
            FTransport = std::move(file);
        else
            FProblem = QStringLiteral("The resource \"%1\" was refused: %2").arg(resource, problem);
    }
    if (status == InstrumentStatus::Success)
        FResourceClass = r->ResourceClass;
    return status;
}

void TInstrumentSession::Close()
{
    FTransport.reset();
    FPending.clear();
    FResourceClass.clear();
}

bool TInstrumentSession::IsOpen() const
{
    return FTransport != nullptr;
}

qint32 TInstrumentSession::Write(const QByteArray& bytes)
{
    if (!FTransport)
        return InstrumentStatus::SessionClosed;
    return FTransport->Write(bytes, TimeoutMs);
}

qint32 TInstrumentSession::Read(QByteArray& answer)
{
    answer.clear();
    if (!FTransport)
        return InstrumentStatus::SessionClosed;
    QByteArray& buffer = FPending;
    bool alive = true;
    const auto complete = [&] {
        alive = FTransport->Poll(buffer);
        // Without the termination character a read ends with the first
        // answer that arrives (a device file delivers whole messages).
        return (TermCharEnabled ? buffer.contains(kTermChar) : !buffer.isEmpty()) || !alive;
    };
    // Answers come within milliseconds; a long silence is waited out in
    // coarser steps so that the time-out does not cost thousands of pumps.
    TWaitResult r = WaitUntil(FClock, std::min(TimeoutMs, kFineWaitMs), kWaitStepMs, complete);
    if (r == TWaitResult::TimedOut && TimeoutMs > kFineWaitMs)
        r = WaitUntil(FClock, TimeoutMs - kFineWaitMs, kCoarseStepMs, complete);
    const qsizetype end = buffer.indexOf(kTermChar);
    if (TermCharEnabled && end >= 0) {
        answer = buffer.left(end);
        buffer.remove(0, end + 1);
        if (answer.endsWith('\r'))
            answer.chop(1);
        return InstrumentStatus::Success;
    }
    if (!alive)
        return InstrumentStatus::ConnectionLost;
    if (!TermCharEnabled && !buffer.isEmpty()) {
        answer = std::exchange(buffer, QByteArray());
        return InstrumentStatus::Success;
    }
    return r == TWaitResult::Done ? InstrumentStatus::IoError : InstrumentStatus::Timeout;
}

qint32 TInstrumentSession::Query(const QByteArray& command, QByteArray& answer)
{
    const qint32 status = Write(command);
    if (status != InstrumentStatus::Success) {
        answer.clear();
        return status;
    }
    return Read(answer);
}
