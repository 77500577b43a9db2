#include "Burn.h"

#include <string.h>

void BurnMemory(void* data, std::size_t size)
{
    if (data != nullptr && size > 0)
        explicit_bzero(data, size);
}

void BurnBytes(QByteArray& bytes)
{
    // Only the sole owner may wipe: writing through data() on a shared buffer
    // would detach and wipe a fresh copy, leaving the original in place.
    if (!bytes.isEmpty() && !bytes.isDetached()) {
        bytes.clear();
        return;
    }
    BurnMemory(bytes.data(), std::size_t(bytes.capacity()));
    bytes.clear();
}

void BurnText(QString& text)
{
    if (!text.isEmpty() && !text.isDetached()) {
        text.clear();
        return;
    }
    BurnMemory(text.data(), std::size_t(text.capacity()) * sizeof(QChar));
    text.clear();
}
