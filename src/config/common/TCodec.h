#pragma once

#include "TNoncibleEncryptor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>

class QIODevice;
class TTwofishKey;

// Text encodings of the codec's text operations.
enum class TTextEncoding {
    Ansi, // Windows-1252, the code page the stored files were made under
    Utf8,
};

// The symmetric codec: Twofish in CBC behind the nonce adapter (see
// TNoncibleEncryptor for the byte layout), keyed from a password through
// SHA-1 of its Windows-1252 bytes (a 20-byte seed, hence a 192-bit key).
// Each user makes one codec for one operation; the key is wiped when the
// codec is destroyed. The password itself is not kept.
class TCodec final {
public:
    TCodec();
    ~TCodec();
    TCodec(const TCodec&) = delete;
    TCodec& operator=(const TCodec&) = delete;

    // Derives the key at once from the password's Windows-1252 bytes;
    // replaces any earlier key.
    void SetPassword(const QString& password);
    [[nodiscard]] bool HasKey() const { return FKey != nullptr; }

    // Tests only: a fixed nonce source instead of the random one.
    void SetNonceSource(TNonceSource source) { FNonceSource = std::move(source); }

    // Stream operations: the whole input from its start, in pieces of at most
    // 1024 bytes; the output is appended at the output device's position.
    // False when there is no key or a device fails to read or write.
    [[nodiscard]] bool EncryptStream(QIODevice& plainText, QIODevice& cipherText);
    [[nodiscard]] bool DecryptStream(QIODevice& plainText, QIODevice& cipherText);

    // Whole-buffer forms of the same: n >= 1 bytes give n + 8 bytes, no
    // bytes give none; decryption gives input length - 8 bytes (none for up
    // to 8). Need a key.
    [[nodiscard]] QByteArray EncryptMemory(const QByteArray& plainText);
    // One message made of several pieces, as if they were one buffer.
    [[nodiscard]] QByteArray EncryptMemory(std::initializer_list<QByteArrayView> pieces);
    [[nodiscard]] QByteArray DecryptMemory(const QByteArray& cipherText);

    // Text operations: the text's bytes in the given encoding, encrypted and
    // written as Base64 (empty for an empty text).
    [[nodiscard]] QString EncryptString(const QString& plainText, TTextEncoding encoding);
    // The text back; nullopt when the decrypted bytes are not valid in the
    // encoding (wrong password or a text this codec did not make).
    [[nodiscard]] std::optional<QString> DecryptString(const QString& cipherTextBase64, TTextEncoding encoding);

    // Text to bytes and back in one of the codec's encodings (ToWindows1252
    // for Ansi: characters the code page cannot hold become "?"). Decoding
    // keeps a leading U+FEFF as a character; nullopt for bytes that are not
    // valid UTF-8.
    [[nodiscard]] static QByteArray EncodeText(const QString& text, TTextEncoding encoding);
    [[nodiscard]] static std::optional<QString> DecodeText(const QByteArray& bytes, TTextEncoding encoding);

private:
    std::unique_ptr<TTwofishKey> FKey;
    TNonceSource FNonceSource;
};
