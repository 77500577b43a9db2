#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

// A Twofish key made from a seed of any length, and the block operations
// under it. The seed is padded with zero bytes to the next Twofish key
// length (16, 24 or 32 bytes); bytes after the 32nd play no part, and an
// empty seed gives the all-zero 128-bit key. The codec's seed is a 20-byte
// SHA-1 digest, so every key it makes is a 192-bit one. The expanded key is
// wiped when the object is destroyed or burnt.
class TTwofishKey final {
public:
    static constexpr int kBlockSize = 16;

    explicit TTwofishKey(const QByteArray& seed);
    ~TTwofishKey();
    TTwofishKey(const TTwofishKey&) = delete;
    TTwofishKey& operator=(const TTwofishKey&) = delete;

    // One 16-byte block each; in and out may be the same buffer.
    void EncryptBlock(const uint8_t* in, uint8_t* out) const;
    void DecryptBlock(const uint8_t* in, uint8_t* out) const;
    // Any whole number of blocks, each on its own (no chaining).
    void EncryptBlocks(const uint8_t* in, uint8_t* out, std::size_t blocks) const;
    void DecryptBlocks(const uint8_t* in, uint8_t* out, std::size_t blocks) const;

    // Length in bytes of the Twofish key that the seed made: 16, 24 or 32.
    [[nodiscard]] int KeyLength() const { return FKeyLength; }

    // Wipes the expanded key; the object must not be used afterwards.
    void Burn();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    int FKeyLength = 16;
};
