/*
 * Tests whether an IPv4 address can be reached, by an ICMP echo or by a TCP connection, and blocks
 * the caller until the answer or the time-out. The combined probe chooses by whether the ICMP
 * socket could be opened at construction. An echo that fails is not tried again over TCP.
 */
#include "TPinger.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <QHostAddress>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace {
constexpr unsigned char kPayload[2] = {0x56, 0x33};

// Monotonic time, so setting the system clock during a ping neither shortens nor stretches its
// time-out.
qint64 NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
} // namespace

TIcmpPinger::TIcmpPinger()
{
    FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
}

TIcmpPinger::~TIcmpPinger()
{
    if (FSocket >= 0)
        ::close(FSocket);
}

bool TIcmpPinger::Ping(quint32 hostOrderAddress, int timeoutMs)
{
    if (FSocket < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(hostOrderAddress);

    unsigned char packet[sizeof(icmphdr) + sizeof(kPayload)] = {};
    icmphdr header{};
    header.type = ICMP_ECHO;
    // Raised before use, so the first echo carries 1; after 65535 it wraps to 0.
    header.un.echo.sequence = htons(++FSequence);
    std::memcpy(packet, &header, sizeof header);
    std::memcpy(packet + sizeof header, kPayload, sizeof kPayload);
    // The kernel fills the identifier and checksum of a datagram ICMP socket.
    if (::sendto(FSocket, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to)
        != static_cast<ssize_t>(sizeof packet))
        return false;

    // Fixed once for the whole ping: packets skipped below use up the same time. With 100 ms
    // allowed and a stray packet after 30, the next poll gets about 70.
    const qint64 deadline = NowMs() + timeoutMs;
    for (;;) {
        const qint64 left = deadline - NowMs();
        if (left <= 0)
            return false;
        pollfd p{FSocket, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        unsigned char reply[256];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(FSocket, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        // A full reply has 10 bytes, 8 of header and 2 of payload. The cast keeps the comparison
        // signed, so an error's -1 counts as too short instead of as a huge size.
        if (n < static_cast<ssize_t>(sizeof packet))
            continue;
        icmphdr r{};
        std::memcpy(&r, reply, sizeof r);
        // A late reply to an earlier ping that timed out carries an older sequence number and is
        // passed over here, so it cannot count for this one.
        if (from.sin_addr.s_addr != to.sin_addr.s_addr || r.type != ICMP_ECHOREPLY
            || ntohs(r.un.echo.sequence) != FSequence)
            continue;
        return std::memcmp(reply + sizeof r, kPayload, sizeof kPayload) == 0;
    }
}

QString TPinger::Target(quint32 hostOrderAddress) const
{
    return QHostAddress(hostOrderAddress).toString();
}

bool TTcpConnectPinger::Ping(quint32 hostOrderAddress, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(hostOrderAddress), FPort);
    const bool connected = socket.waitForConnected(timeoutMs);
    // Also gives up an attempt still pending after the time-out.
    socket.abort();
    return connected;
}

QString TTcpConnectPinger::Target(quint32 hostOrderAddress) const
{
    return QHostAddress(hostOrderAddress).toString() + QStringLiteral(" port ") + QString::number(FPort);
}

bool TReachabilityProbe::Ping(quint32 hostOrderAddress, int timeoutMs)
{
    return FIcmp.Available() ? FIcmp.Ping(hostOrderAddress, timeoutMs) : FTcp.Ping(hostOrderAddress, timeoutMs);
}

QString TReachabilityProbe::Target(quint32 hostOrderAddress) const
{
    return FIcmp.Available() ? FIcmp.Target(hostOrderAddress) : FTcp.Target(hostOrderAddress);
}
