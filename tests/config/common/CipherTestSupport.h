#pragma once

#include <QByteArray>

#include <cstdint>

// A reference of the cipher layout built straight from single Twofish
// block calls of the library, step by step from the layout's definition, so
// that the engine (which streams and holds blocks back) is checked against
// code that shares nothing with it.
[[nodiscard]] QByteArray ReferenceLayout(const QByteArray& seed, const QByteArray& nonce, const QByteArray& plain);

// Deterministic bytes for fixtures.
[[nodiscard]] QByteArray PatternBytes(int size, uint8_t start = 1);
