/*
 * Finds which parameters differ between two K8 images, packs their values into blocks of records
 * and writes such blocks back into an image. DiffConfigImages fills a list of dictionary indexes,
 * and BuildDeltaRecords uses it up from the back, so the caller repeats the call with a fresh
 * block until the list is empty. ApplyDeltaRecords is the reverse step and finds each field by the
 * id in its record. The QByteArray overloads only forward to the span versions.
 */
#include "DeltaRecords.h"

#include "K8Dictionary.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kHeaderSize = 3;

// Three 16-byte texts travel with at least six bytes when not empty; the
// device expects them so.
constexpr int kShortTextMinimum = 6;

bool PadsShortText(std::uint16_t id)
{
    return id == 47 || id == 52 || id == 210;
}

std::uint8_t ByteAt(std::span<const std::uint8_t> image, int at)
{
    return at >= 0 && static_cast<std::size_t>(at) < image.size() ? image[static_cast<std::size_t>(at)] : 0;
}

// Compares the whole field, so two texts that differ only behind their terminator count as
// different. The byte loop serves images too short for the field, whose missing bytes read as
// zero.
bool FieldDiffers(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, const TK8Field& f)
{
    const auto end = static_cast<std::size_t>(f.Offset + f.Size);
    if (a.size() >= end && b.size() >= end)
        return std::memcmp(a.data() + f.Offset, b.data() + f.Offset, static_cast<std::size_t>(f.Size)) != 0;
    for (int i = f.Offset; i < f.Offset + f.Size; ++i)
        if (ByteAt(a, i) != ByteAt(b, i))
            return true;
    return false;
}

// An empty text gives 0 and so a bare three-byte header, which clears the field when applied.
int ValueLength(std::span<const std::uint8_t> image, const TK8Field& f)
{
    if (f.Kind != TK8Kind::Text)
        return f.Size;
    int n = 0;
    while (n < f.Size && ByteAt(image, f.Offset + n) != 0)
        ++n;
    // A three-letter text with id 47 is sent as six bytes, the last three being whatever the image
    // holds from the terminator on.
    if (n > 0 && n < kShortTextMinimum && PadsShortText(f.Id))
        n = std::min(kShortTextMinimum, f.Size);
    return n;
}

} // namespace

void DiffConfigImages(TK8ChangeList& list, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                      bool withModuleWords)
{
    std::int32_t commsAddress = -1;
    for (int index = 0; index < kK8ParameterCount; ++index) {
        const TK8Field f = *K8FieldAt(index);
        // Relies on the module words being the last indexes of the dictionary.
        if (withModuleWords && index >= kK8ModuleWordIndexBase) {
            list.push_back(index);
            continue;
        }
        if (!FieldDiffers(a, b, f))
            continue;
        if (f.Id == kK8CommsAddressId)
            commsAddress = index;
        else
            list.push_back(index);
    }
    // If indexes 3, 5 and 9 differ and 5 is the comms address, an empty list becomes 5, 3, 9 and
    // is encoded as 9, 3, 5.
    if (commsAddress >= 0)
        list.insert(list.begin(), commsAddress);
}

void DiffConfigImages(TK8ChangeList& list, const QByteArray& a, const QByteArray& b, bool withModuleWords)
{
    DiffConfigImages(list, K8Bytes(a), K8Bytes(b), withModuleWords);
}

int BuildDeltaRecords(std::span<std::uint8_t> block, TK8ChangeList& list, std::span<const std::uint8_t> image,
                      int space)
{
    // The size is capped before the cast so that a huge block cannot turn into a negative int.
    const int room = std::clamp(space, 0, static_cast<int>(std::min<std::size_t>(block.size(), 0x7FFFFFFF)));
    int written = 0;
    while (!list.empty()) {
        const auto f = K8FieldAt(list.back());
        if (!f) {
            list.pop_back();
            continue;
        }
        const int n = ValueLength(image, *f);
        const int length = kHeaderSize + n;
        // With 20 bytes left a record of 19 still fits and one of 20 does not. The entry stays in
        // the list for the next block.
        if (length >= room - written)
            break;
        std::uint8_t* out = block.data() + written;
        out[0] = static_cast<std::uint8_t>(length);
        out[1] = static_cast<std::uint8_t>(f->Id & 0xFF);
        out[2] = static_cast<std::uint8_t>(f->Id >> 8);
        for (int i = 0; i < n; ++i)
            out[kHeaderSize + i] = ByteAt(image, f->Offset + i);
        written += length;
        list.pop_back();
    }
    return written;
}

int BuildDeltaRecords(QByteArray& block, TK8ChangeList& list, const QByteArray& image, int space)
{
    return BuildDeltaRecords(K8MutableBytes(block), list, K8Bytes(image), space);
}

std::uint16_t ApplyDeltaRecords(std::span<const std::uint8_t> block, std::span<std::uint8_t> image, int length)
{
    const std::size_t end = std::min(block.size(), static_cast<std::size_t>(std::max(length, 0)));
    std::size_t pos = 0;
    std::uint16_t lastId = 0;
    while (pos < end) {
        const std::size_t recordLength = block[pos];
        if (recordLength == 0)
            return lastId;
        // A record that runs past the block is cut off: nothing of it is
        // applied, and nothing follows it inside the block.
        if (recordLength > end - pos)
            return 0;
        if (recordLength >= kHeaderSize) {
            // The low byte comes first: 60000 is 0xEA60 and arrives as 60 EA.
            const auto id = static_cast<std::uint16_t>(block[pos + 1] | block[pos + 2] << 8);
            // Set before the lookup, so a record with an unknown id still counts as the last one
            // examined.
            lastId = id;
            const auto f = K8FieldOf(id);
            const int n = static_cast<int>(recordLength) - kHeaderSize;
            if (f && n <= f->Size && static_cast<std::size_t>(f->Offset + f->Size) <= image.size()) {
                std::uint8_t* field = image.data() + f->Offset;
                std::memcpy(field, block.data() + pos + kHeaderSize, static_cast<std::size_t>(n));
                // Without this, a shorter text would leave the tail of the old one in the field.
                std::memset(field + n, 0, static_cast<std::size_t>(f->Size - n));
            }
        }
        // Skipped records advance by their length byte too, which keeps the next record aligned.
        pos += recordLength;
    }
    return 0;
}

std::uint16_t ApplyDeltaRecords(const QByteArray& block, QByteArray& image, int length)
{
    return ApplyDeltaRecords(K8Bytes(block), K8MutableBytes(image), length);
}
