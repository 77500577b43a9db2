#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

class TTwofishKey;

// Fills a nonce. The default draws from TRandomStream; tests inject a fixed
// one to compare the output with a layout built from raw block calls.
using TNonceSource = std::function<void(uint8_t* nonce, int size)>;

// Encrypting half of the block-mode engine: Twofish in CBC behind an 8-byte
// nonce, length-preserving. A message of n >= 1 bytes becomes the nonce in
// clear followed by n ciphertext bytes; an empty message gives nothing and
// draws no nonce. The IV is the nonce followed by 8 zero bytes. A message
// shorter than one block is encrypted in 8-bit CFB; a longer one whose
// length is not a multiple of 16 ends with a stolen partial block: with CV
// the chaining value before the last full block P and Q the L trailing
// bytes, X = E(P ^ CV) and Y = E((Q | X[L..15]) ^ CV), written as Y then
// X[0..L-1]. Both final blocks chain from CV; no standard stealing variant
// does that, which is why this is ours and not a library mode.
//
// The message may arrive in any number of pieces of any size; output is
// appended to the given buffer as soon as its bytes are final (the last
// full block and the bytes after it are held back until End_Encrypt).
// Chaining state, held-back plaintext and the nonce are wiped on Reset and
// destruction. The key is lent and must outlive the encryptor.
class TNoncibleEncryptor final {
public:
    static constexpr int kNonceSize = 8;

    TNoncibleEncryptor(const TTwofishKey& key, QByteArray& cipherText, TNonceSource nonceSource = {});
    ~TNoncibleEncryptor();
    TNoncibleEncryptor(const TNoncibleEncryptor&) = delete;
    TNoncibleEncryptor& operator=(const TNoncibleEncryptor&) = delete;

    void Encrypt(const char* data, qsizetype size);
    void Encrypt(const QByteArray& data) { Encrypt(data.constData(), data.size()); }
    // Writes what is held back and returns to the fresh state; the next
    // Encrypt starts a new message with a new nonce.
    void End_Encrypt();
    void Reset();

private:
    void StartMessage();
    void CbcEncrypt(const uint8_t* in, uint8_t* out, std::size_t blocks);
    uint8_t* Grow(std::size_t bytes);

    const TTwofishKey& FKey;
    QByteArray& FCipherText;
    TNonceSource FNonceSource;
    uint8_t FCV[16] = {};
    // The held-back full block and the 0 to 15 bytes after it.
    uint8_t FPending[32] = {};
    std::size_t FLenPending = 0;
    qint64 FDataCount = 0;
};
