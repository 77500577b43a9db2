#pragma once

#include <cstddef>

// The process-wide source of the cipher's nonces. Bytes come from the
// operating system's cryptographic generator on every read, so nonces are
// neither predictable nor related to each other. Safe to call from any
// thread (the generator keeps no state of its own here).
class TRandomStream final {
public:
    [[nodiscard]] static TRandomStream& Instance();

    // Fills count bytes; returns count, or 0 when count <= 0.
    int Read(void* buffer, int count);

private:
    TRandomStream() = default;
};
