/*
 * Turns a password into a Twofish key and uses it to encrypt and decrypt buffers, streams and
 * Base64 text. SetPassword must come first: without a key the memory calls return no bytes and the
 * stream calls return false. Each operation builds its own encryptor or decryptor over the shared
 * FKey, feeds it the input and then has to end it, because the last bytes are held back until that
 * call. The text calls wrap the memory calls in an encoding step and Base64.
 */
#include "TCodec.h"

#include "Base64.h"
#include "Burn.h"
#include "Digests.h"
#include "TNoncibleDecryptor.h"
#include "TTwofishKey.h"
#include "Windows1252.h"

#include <QIODevice>
#include <QStringDecoder>

namespace {

constexpr qint64 kPieceSize = 1024;

// Reads the whole device from its start and hands each piece to feed.
// False on a read error.
template <typename TFeed> bool ReadInPieces(QIODevice& in, TFeed&& feed)
{
    // The device must already be open and able to seek; it is left open for the caller to close.
    if (!in.isOpen() || !in.seek(0))
        return false;
    QByteArray piece(kPieceSize, '\0');
    bool ok = true;
    for (;;) {
        const qint64 got = in.read(piece.data(), kPieceSize);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got > 0)
            feed(piece.constData(), qsizetype(got));
        // A short piece marks the end. An input of 2048 bytes takes three reads: 1024, 1024 and
        // then 0, which feeds nothing and stops the loop.
        if (got < kPieceSize)
            break;
    }
    BurnBytes(piece);
    return ok;
}

bool WriteAllOf(QIODevice& out, const QByteArray& bytes)
{
    return bytes.isEmpty() || out.write(bytes) == bytes.size();
}

} // namespace

TCodec::TCodec() = default;

TCodec::~TCodec() = default;

void TCodec::SetPassword(const QString& password)
{
    // Dropped first, so that the early return below leaves no key instead of the one from an
    // earlier password.
    FKey.reset();
    QByteArray bytes = EncodeText(password, TTextEncoding::Ansi);
    if (bytes.isEmpty() && !password.isEmpty())
        return; // no key rather than the key of an empty password
    QByteArray seed = Sha1Digest(bytes);
    FKey = std::make_unique<TTwofishKey>(seed);
    BurnBytes(bytes);
    BurnBytes(seed);
}

QByteArray TCodec::EncodeText(const QString& text, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Utf8)
        return text.toUtf8();
    return ToWindows1252(text);
}

std::optional<QString> TCodec::DecodeText(const QByteArray& bytes, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Ansi)
        return FromWindows1252(bytes);
    // A leading U+FEFF is part of the text (a key may begin with it), not a
    // byte-order mark to drop.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        BurnText(text);
        return std::nullopt;
    }
    return text;
}

QByteArray TCodec::EncryptMemory(const QByteArray& plainText)
{
    return EncryptMemory({QByteArrayView(plainText)});
}

QByteArray TCodec::EncryptMemory(std::initializer_list<QByteArrayView> pieces)
{
    QByteArray out;
    qsizetype total = 0;
    for (const QByteArrayView piece : pieces)
        total += piece.size();
    if (!FKey || total == 0)
        return out;
    out.reserve(total + TNoncibleEncryptor::kNonceSize);
    TNoncibleEncryptor encryptor(*FKey, out, FNonceSource);
    for (const QByteArrayView piece : pieces)
        encryptor.Encrypt(piece.data(), piece.size());
    encryptor.End_Encrypt();
    return out;
}

QByteArray TCodec::DecryptMemory(const QByteArray& cipherText)
{
    QByteArray out;
    if (!FKey || cipherText.size() <= TNoncibleDecryptor::kNonceSize)
        return out;
    // Room for the whole result up front, 21 bytes for an input of 29, so that no plaintext stays
    // behind in a buffer that was outgrown.
    out.reserve(cipherText.size() - TNoncibleDecryptor::kNonceSize);
    TNoncibleDecryptor decryptor(*FKey, out);
    decryptor.Decrypt(cipherText);
    decryptor.End_Decrypt();
    return out;
}

bool TCodec::EncryptStream(QIODevice& plainText, QIODevice& cipherText)
{
    if (!FKey)
        return false;
    QByteArray out;
    TNoncibleEncryptor encryptor(*FKey, out, FNonceSource);
    bool written = true;
    const bool read = ReadInPieces(plainText, [&](const char* data, qsizetype size) {
        encryptor.Encrypt(data, size);
        // After a failed write the rest is still read and encrypted but no longer written; what
        // was written before stays in the output.
        written = written && WriteAllOf(cipherText, out);
        out.clear();
    });
    encryptor.End_Encrypt();
    written = written && read && WriteAllOf(cipherText, out);
    return written;
}

bool TCodec::DecryptStream(QIODevice& plainText, QIODevice& cipherText)
{
    if (!FKey)
        return false;
    QByteArray out;
    // One piece can release its own 1024 bytes and whatever the decryptor's 32-byte pending buffer
    // held back, 1056 at most, so the 2080 bytes reserved here are not outgrown.
    out.reserve(2 * kPieceSize + 32);
    TNoncibleDecryptor decryptor(*FKey, out);
    bool written = true;
    const auto flush = [&] {
        written = written && WriteAllOf(plainText, out);
        // Keep the capacity so plaintext never moves to a new allocation.
        BurnMemory(out.data(), std::size_t(out.size()));
        out.resize(0);
    };
    const bool read = ReadInPieces(cipherText, [&](const char* data, qsizetype size) {
        decryptor.Decrypt(data, size);
        flush();
    });
    decryptor.End_Decrypt();
    flush();
    BurnBytes(out);
    return written && read;
}

QString TCodec::EncryptString(const QString& plainText, TTextEncoding encoding)
{
    QByteArray bytes = EncodeText(plainText, encoding);
    const QByteArray cipher = EncryptMemory(bytes);
    BurnBytes(bytes);
    return QString::fromLatin1(Base64Encode(cipher));
}

std::optional<QString> TCodec::DecryptString(const QString& cipherTextBase64, TTextEncoding encoding)
{
    // The stored text becomes bytes in the text's own encoding: a character
    // outside the Base64 alphabet counts once per byte it takes there.
    QByteArray plain = DecryptMemory(Base64Decode(EncodeText(cipherTextBase64, encoding)));
    // Without a key, or with 8 decoded bytes or fewer, plain is empty, and for Utf8 that gives an
    // empty text, not nullopt.
    std::optional<QString> text = DecodeText(plain, encoding);
    BurnBytes(plain);
    return text;
}
