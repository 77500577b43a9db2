#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Small pieces shared by the two halves of the block-mode engine.
namespace BlockMode {

inline constexpr std::size_t kBlock = 16;

inline void XorBlock(uint8_t* dst, const uint8_t* src)
{
    uint64_t a[2];
    uint64_t b[2];
    std::memcpy(a, dst, kBlock);
    std::memcpy(b, src, kBlock);
    a[0] ^= b[0];
    a[1] ^= b[1];
    std::memcpy(dst, a, kBlock);
}

// Bytes of the held-back tail after avail bytes are on hand: everything
// before the last full block is final, the last full block and the partial
// bytes after it wait for the end of the message (a message shorter than
// one block waits whole).
inline std::size_t HeldBack(std::size_t avail)
{
    return avail < kBlock ? avail : kBlock + avail % kBlock;
}

} // namespace BlockMode
