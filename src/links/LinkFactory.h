#pragma once

#include "TLinkDescription.h"

#include <memory>

class TClock;
class TPmInterfaceVantelo;

// Builds the link of a connection description: serial (3), TCP client (5 and
// Wi-Fi 15), UDP (6) or TCP server (10). Null for type 0 and unknown codes.
[[nodiscard]] std::unique_ptr<TPmInterfaceVantelo> MakeLink(const TLinkDescription& description, TClock& clock);
