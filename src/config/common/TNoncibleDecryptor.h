#pragma once

#include <QByteArray>

#include <cstdint>

class TTwofishKey;

// Decrypting half of the block-mode engine (TNoncibleEncryptor says how the
// bytes are laid out). The first 8 input bytes are the nonce; an input of
// 0 to 8 bytes gives no plaintext. There is no integrity check: a wrong key
// or changed ciphertext gives wrong plaintext of input length - 8 bytes.
// Input may arrive in pieces of any size, including pieces that split the
// nonce. Plaintext is appended to the given buffer; reserve it beforehand
// so that no copy of plaintext is left behind by a reallocation.
class TNoncibleDecryptor final {
public:
    static constexpr int kNonceSize = 8;

    TNoncibleDecryptor(const TTwofishKey& key, QByteArray& plainText);
    ~TNoncibleDecryptor();
    TNoncibleDecryptor(const TNoncibleDecryptor&) = delete;
    TNoncibleDecryptor& operator=(const TNoncibleDecryptor&) = delete;

    void Decrypt(const char* data, qsizetype size);
    void Decrypt(const QByteArray& data) { Decrypt(data.constData(), data.size()); }
    void End_Decrypt();
    void Reset();

private:
    void CbcDecrypt(const uint8_t* in, uint8_t* out, std::size_t blocks);
    uint8_t* Grow(std::size_t bytes);

    const TTwofishKey& FKey;
    QByteArray& FPlainText;
    uint8_t FCV[16] = {};
    int FNonceRead = 0;
    uint8_t FPending[32] = {};
    std::size_t FLenPending = 0;
    qint64 FDataCount = 0;
};
