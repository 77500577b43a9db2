#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class TClock;

// Status values of the instrument sessions, numbered as the VISA standard
// numbers them, so the operator's messages show the usual codes (errors are
// negative).
namespace InstrumentStatus {
inline constexpr qint32 Success = 0;
inline constexpr qint32 InvalidResourceName = qint32(0xBFFF000EU);
inline constexpr qint32 ResourceNotFound = qint32(0xBFFF0011U);
inline constexpr qint32 Timeout = qint32(0xBFFF0015U);
inline constexpr qint32 IoError = qint32(0xBFFF003EU);
inline constexpr qint32 ConnectionLost = qint32(0xBFFF00A6U);
inline constexpr qint32 SessionClosed = qint32(0xBFFF000FU);
} // namespace InstrumentStatus

// One session to a bench instrument speaking SCPI text: a raw TCP socket
// ("...::SOCKET", LAN "...::INSTR") or a USBTMC device file. Writes send the
// bytes as given; a read collects up to the termination character (line
// feed) when it is enabled, else what arrives until the time-out. Every wait
// pumps events on the injected clock, so the window stays live and tests
// run in virtual time. Single-threaded; owned by the bench run.
class TInstrumentSession {
public:
    // Default time-out of a fresh session, as instrument libraries set it.
    static constexpr int kDefaultTimeoutMs = 2000;

    explicit TInstrumentSession(TClock& clock);
    ~TInstrumentSession();
    TInstrumentSession(const TInstrumentSession&) = delete;
    TInstrumentSession& operator=(const TInstrumentSession&) = delete;

    // Opens the resource; Success or a negative status. lanPort is the raw
    // SCPI port of a LAN "...::INSTR" resource.
    [[nodiscard]] qint32 Open(const QString& resource, quint16 lanPort);
    void Close();
    [[nodiscard]] bool IsOpen() const;
    // Why the last Open refused a device-file resource, naming the
    // resource; empty otherwise.
    [[nodiscard]] QString Problem() const { return FProblem; }
    // "SOCKET" or "INSTR" once open; empty otherwise.
    [[nodiscard]] QString ResourceClass() const { return FResourceClass; }

    // The time-out of every write and read (ms on the clock).
    int TimeoutMs = kDefaultTimeoutMs;
    // End every read at a line feed; off, a read ends with whatever first
    // arrived.
    bool TermCharEnabled = true;

    [[nodiscard]] qint32 Write(const QByteArray& bytes);
    // One answer: up to and without its line feed (and a carriage return
    // before it).
    [[nodiscard]] qint32 Read(QByteArray& answer);
    // Write, then read.
    [[nodiscard]] qint32 Query(const QByteArray& command, QByteArray& answer);

    // The transport behind the session.
    class TTransport;

private:
    TClock& FClock;
    std::unique_ptr<TTransport> FTransport;
    QString FResourceClass;
    QString FProblem;
    // Bytes that came after the last answer's line feed.
    QByteArray FPending;
};
