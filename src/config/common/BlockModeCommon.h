#pragma once

#include "Burn.h"
#include "TTwofishKey.h"

#include <QByteArray>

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

// Room for bytes more at the end of out. Callers reserve out beforehand, so
// the resize does not leave a copy of earlier bytes behind.
inline uint8_t* Grow(QByteArray& out, std::size_t bytes)
{
    const qsizetype at = out.size();
    out.resize(at + qsizetype(bytes));
    return reinterpret_cast<uint8_t*>(out.data()) + at;
}

// Takes left more bytes of a message into the held-back tail (pending, 32
// bytes, lenPending of them used) and runs every block that is now final
// through cbc(in, out, blocks), appending the result to out. Blocks that
// begin in the held-back tail go first; whatever is not final yet is left
// in pending for the next piece or the end of the message.
template <typename TCbc>
void Feed(const uint8_t* src, std::size_t left, uint8_t* pending, std::size_t& lenPending, QByteArray& out,
          TCbc&& cbc)
{
    const std::size_t avail = lenPending + left;
    std::size_t toWrite = avail - HeldBack(avail);
    if (toWrite > 0) {
        uint8_t* dst = Grow(out, toWrite);
        while (lenPending > 0 && toWrite > 0) {
            if (lenPending < kBlock) {
                const std::size_t take = kBlock - lenPending;
                std::memcpy(pending + lenPending, src, take);
                src += take;
                left -= take;
                lenPending = kBlock;
            }
            cbc(pending, dst, 1);
            dst += kBlock;
            toWrite -= kBlock;
            lenPending -= kBlock;
            std::memmove(pending, pending + kBlock, lenPending);
        }
        cbc(src, dst, toWrite / kBlock);
        src += toWrite;
        left -= toWrite;
    }
    std::memcpy(pending + lenPending, src, left);
    lenPending += left;
}

enum class TCfbDirection { Encrypt, Decrypt };

// 8-bit CFB over the n bytes of a message shorter than one block: each
// ciphertext byte is fed back into the register cv, which is the plaintext
// side's output when encrypting and its input when decrypting.
inline void Cfb8(const TTwofishKey& key, uint8_t* cv, const uint8_t* in, uint8_t* out, std::size_t n,
                 TCfbDirection direction)
{
    uint8_t keyStream[kBlock];
    for (std::size_t i = 0; i < n; ++i) {
        key.EncryptBlock(cv, keyStream);
        const uint8_t x = in[i];
        const uint8_t y = keyStream[0] ^ x;
        std::memmove(cv, cv + 1, kBlock - 1);
        cv[kBlock - 1] = direction == TCfbDirection::Encrypt ? y : x;
        out[i] = y;
    }
    BurnMemory(keyStream, sizeof keyStream);
}

} // namespace BlockMode
