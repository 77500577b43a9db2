#pragma once

#include <QByteArray>

// Digests of the cipher machinery: SHA-1 turns a password into a key seed,
// MD5 makes the integrity trailer of the configuration container.

// The 20-byte SHA-1 digest of data.
[[nodiscard]] QByteArray Sha1Digest(const QByteArray& data);

// The MD5 digest of data as 32 lower-case hexadecimal ASCII digits, most
// significant digit of the first digest byte first.
[[nodiscard]] QByteArray Md5Hex(const char* data, qsizetype size);
[[nodiscard]] inline QByteArray Md5Hex(const QByteArray& data) { return Md5Hex(data.constData(), data.size()); }
