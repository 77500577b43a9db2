#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Overwrites memory that held key material, chaining values, IVs, nonces or
// message bytes before it is released, in a way the optimiser may not drop.
void BurnMemory(void* data, std::size_t size);

// Zeroes the bytes of a buffer, then empties it. A shared (implicitly
// copied) buffer is detached first only when it is the last holder, so the
// call never wipes another owner's data.
void BurnBytes(QByteArray& bytes);

// Zeroes the characters of a text, then empties it.
void BurnText(QString& text);
