#pragma once

#include <QString>

class TPmPelmoraProtocol;

// What a failed request of an open link came to, for the step named: the
// logger's refusal ("... failed: the logger refused the request (NAK 4)."),
// the user's Abort, a link that went, or the logger's silence. The link
// opened and the logger was reached, so it is never told as a connection
// that could not be made.
[[nodiscard]] QString RequestFailureText(const TPmPelmoraProtocol* protocol, bool connected, const QString& step);
