/*
 * Turns a connection description into a link of the matching kind, built on the caller's clock and
 * not opened here.
 */
#include "LinkFactory.h"

#include "TPmSerialInterfaceVantelo.h"
#include "TPmTcpClientInterfaceVantelo.h"
#include "TPmTcpServerInterfaceVantelo.h"
#include "TPmUdpInterfaceVantelo.h"

std::unique_ptr<TPmInterfaceVantelo> MakeLink(const TLinkDescription& d, TClock& clock)
{
    switch (d.Type) {
    case TLinkType::Serial:
        return std::make_unique<TPmSerialInterfaceVantelo>(clock, d.ComPort, d.BaudRate, d.ComPath);
    case TLinkType::TcpClient:
    case TLinkType::WiFi:
        return std::make_unique<TPmTcpClientInterfaceVantelo>(clock, d.Host, d.Port);
    case TLinkType::Udp:
        return std::make_unique<TPmUdpInterfaceVantelo>(clock, d.Host, d.Port);
    case TLinkType::TcpServer:
        return std::make_unique<TPmTcpServerInterfaceVantelo>(clock, d.Port);
    case TLinkType::None:
        break;
    }
    // Reached for None and for a value outside the enum's names, so callers test the pointer
    // before use.
    return nullptr;
}
