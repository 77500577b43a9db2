/*
 * Carries a link over a TCP client socket. Open starts the connection and waits on the link's
 * clock until the socket connects, reports an error or runs out of time. From then on the socket's
 * signals drive the link: arriving bytes go to Received, and a disconnect goes to Dropped unless
 * Close caused it.
 */
#include "TPmTcpClientInterfaceVantelo.h"

#include "Clock.h"
#include "IPv4Address.h"

#include <QHostAddress>
#include <QTcpSocket>

TPmTcpClientInterfaceVantelo::TPmTcpClientInterfaceVantelo(TClock& clock, const QString& host, int port)
    : TPmInterfaceVantelo(clock)
    , FSocket(std::make_unique<QTcpSocket>())
    , FHost(host)
    , FPort(port)
{
    // TCP keeps no message boundaries, so a block is whatever has arrived by now: part of an
    // answer, or several together.
    connect(FSocket.get(), &QTcpSocket::readyRead, this, [this] { Received(FSocket->readAll()); });
    connect(FSocket.get(), &QTcpSocket::disconnected, this, [this] {
        if (!FClosing)
            Dropped();
    });
}

TPmTcpClientInterfaceVantelo::~TPmTcpClientInterfaceVantelo()
{
    // Cut before the abort, whose disconnected signal would otherwise run Dropped, and the
    // holder's handler, on a link being destroyed.
    FSocket->disconnect(this);
    FSocket->abort();
}

QString TPmTcpClientInterfaceVantelo::FailureText(int socketError, const QString& detail) const
{
    switch (socketError) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("%1 refused the connection on port %2.").arg(FHost, QString::number(FPort));
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("The host %1 was not found (port %2).").arg(FHost, QString::number(FPort));
    default: {
        // The socket's own words, made a sentence that names the address.
        QString text = detail.trimmed();
        // The sentence below adds its own full stop, so "Network unreachable." loses its dot
        // first.
        while (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return QStringLiteral("The connection to %1 on port %2 failed: %3.").arg(FHost, QString::number(FPort), text);
    }
    }
}

bool TPmTcpClientInterfaceVantelo::Open(QString& error)
{
    if (IsOpen())
        return true;
    if (!ValidPort(FPort, false, error))
        return false;
    FSocket->abort();
    // A dotted address is taken by our rule: Qt and the resolver would read
    // a part with a leading zero as octal.
    if (const std::optional<quint32> address = ParseIPv4(FHost))
        FSocket->connectToHost(QHostAddress(*address), static_cast<quint16>(FPort));
    else
        FSocket->connectToHost(FHost, static_cast<quint16>(FPort));
    bool failed = false;
    // The handler writes to a local variable by reference, so it must be disconnected before Open
    // returns.
    const auto conn = connect(FSocket.get(), &QTcpSocket::errorOccurred, this, [&failed] { failed = true; });
    const TWaitResult r = WaitUntil(Clock(), kConnectTimeoutMs, 10, [&] {
        return failed || FSocket->state() == QAbstractSocket::ConnectedState;
    });
    disconnect(conn);
    // The wait also ends when an error was reported, so the socket's state decides whether the
    // open succeeded.
    if (r == TWaitResult::Done && FSocket->state() == QAbstractSocket::ConnectedState) {
        FSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    error = failed ? FailureText(FSocket->error(), FSocket->errorString())
                   : QStringLiteral("%1 did not answer on port %2 within %3 seconds.")
                         .arg(FHost, QString::number(FPort), QString::number(kConnectTimeoutMs / 1000));
    FSocket->abort();
    return false;
}

void TPmTcpClientInterfaceVantelo::Close()
{
    // abort emits disconnected before it returns, so the flag needs to be set only around the
    // call.
    FClosing = true;
    FSocket->abort();
    FClosing = false;
}

void TPmTcpClientInterfaceVantelo::Drain()
{
    if (IsOpen())
        (void)FSocket->flush();
}

bool TPmTcpClientInterfaceVantelo::IsOpen() const
{
    return FSocket->state() == QAbstractSocket::ConnectedState;
}

bool TPmTcpClientInterfaceVantelo::Transmit(const TPmData& data)
{
    if (!IsOpen())
        return false;
    // True means the socket took all the bytes into its buffer, not that they have left; Drain
    // pushes them out.
    return FSocket->write(data) == data.size();
}
