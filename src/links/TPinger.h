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
