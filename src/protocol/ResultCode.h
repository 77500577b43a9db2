#pragma once

#include <QString>

// Result of every device request and operation. The numbers are part of the
// contract with callers and are never renumbered.
enum class [[nodiscard]] TResultCode {
    Done = 0,
    NoReply = 1,     // no reply after the retries, the device refused, or the protocol stayed busy
    Cancelled = 2,   // the abort flag or the protocol's own cancel
    BadArgument = 3, // nothing sent; or a file that cannot be opened or read
    Busy = 4,        // nothing sent: another command holds the device
};

[[nodiscard]] constexpr int ToInt(TResultCode code) { return static_cast<int>(code); }

// Short English-based description for logs and messages, in the current language.
[[nodiscard]] QString ResultText(TResultCode code);
