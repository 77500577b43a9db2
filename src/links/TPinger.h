#pragma once

#include <QtGlobal>

// One reachability probe. The connection dialog is given one so that tests
// can inject their own.
class TPinger {
public:
    static constexpr int kDefaultTimeoutMs = 100;
    virtual ~TPinger() = default;
    // True only when one echo with a fixed two-byte payload got a good reply
    // carrying those bytes within timeoutMs.
    [[nodiscard]] virtual bool Ping(quint32 hostOrderAddress, int timeoutMs = kDefaultTimeoutMs) = 0;
    // What a probe of the address waits for, for the user ("10.0.0.1").
    [[nodiscard]] virtual QString Target(quint32 hostOrderAddress) const;
};

// ICMP echo through an unprivileged datagram ICMP socket (Linux
// net.ipv4.ping_group_range). When the system does not allow one, every ping
// is false; Available() tells.
class TIcmpPinger final : public TPinger {
public:
    TIcmpPinger();
    ~TIcmpPinger() override;
    TIcmpPinger(const TIcmpPinger&) = delete;
    TIcmpPinger& operator=(const TIcmpPinger&) = delete;

    [[nodiscard]] bool Available() const { return FSocket >= 0; }
    [[nodiscard]] bool Ping(quint32 hostOrderAddress, int timeoutMs = kDefaultTimeoutMs) override;

private:
    int FSocket = -1;
    quint16 FSequence = 0;
};

// Where ICMP sockets are not allowed: a TCP connection to the logger's own
// port stands for the echo. True when the connection is made within the
// time-out; it is closed again at once.
class TTcpConnectPinger final : public TPinger {
public:
    explicit TTcpConnectPinger(quint16 port) : FPort(port) {}
    [[nodiscard]] bool Ping(quint32 hostOrderAddress, int timeoutMs = kDefaultTimeoutMs) override;
    [[nodiscard]] QString Target(quint32 hostOrderAddress) const override;

private:
    quint16 FPort;
};

// ICMP when the system allows it, else the TCP probe on port.
class TReachabilityProbe final : public TPinger {
public:
    explicit TReachabilityProbe(quint16 port) : FTcp(port) {}
    [[nodiscard]] bool Ping(quint32 hostOrderAddress, int timeoutMs = kDefaultTimeoutMs) override;
    [[nodiscard]] QString Target(quint32 hostOrderAddress) const override;

private:
    TIcmpPinger FIcmp;
    TTcpConnectPinger FTcp;
};
