/*
 * Reads and writes little-endian numbers at byte offsets of an image, and on top of that the time
 * stamp and the comms address. Access passes through one bounds test, so a short image reads as 0
 * and ignores writes without telling the caller.
 */
#include "K8Image.h"

#include <algorithm>
#include <limits>

namespace {

bool Inside(const QByteArray& image, int offset, int size)
{
    // Subtracting size keeps a large offset from overflowing: in 15636 bytes a 4-byte number
    // passes at 15632 and fails at 15633. An image shorter than size makes the right side
    // negative, which no accepted offset meets.
    return offset >= 0 && size >= 0 && offset <= image.size() - size;
}

} // namespace

std::uint32_t K8ReadU32(const QByteArray& image, int offset)
{
    if (!Inside(image, offset, 4))
        return 0;
    // The unsigned view matters: a plain char of 0x80 or more could be sign-extended and spoil the
    // higher bytes.
    const auto b = K8Bytes(image).subspan(static_cast<std::size_t>(offset), 4);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

std::uint16_t K8ReadU16(const QByteArray& image, int offset)
{
    if (!Inside(image, offset, 2))
        return 0;
    const auto b = K8Bytes(image).subspan(static_cast<std::size_t>(offset), 2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

void K8WriteU32(QByteArray& image, int offset, std::uint32_t value)
{
    if (!Inside(image, offset, 4))
        return;
    for (int i = 0; i < 4; ++i)
        image[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void K8WriteU16(QByteArray& image, int offset, std::uint16_t value)
{
    if (!Inside(image, offset, 2))
        return;
    image[offset] = static_cast<char>(value & 0xFF);
    image[offset + 1] = static_cast<char>(value >> 8);
}

std::int32_t K8Stamp(const QByteArray& image)
{
    return static_cast<std::int32_t>(K8ReadU32(image, kK8StampOffset));
}

void SetK8Stamp(QByteArray& image, std::int64_t unixSeconds)
{
    // The field is 32-bit; a time outside its range keeps the nearest end
    // rather than wrapping to a date decades away.
    const std::int64_t clamped = std::clamp<std::int64_t>(unixSeconds, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max());
    // A time before 1970 is stored as two's complement, which K8Stamp's cast turns back into the
    // same negative number.
    K8WriteU32(image, kK8StampOffset, static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped)));
}

std::uint16_t K8CommsAddress(const QByteArray& image)
{
    return K8ReadU16(image, kK8CommsAddressOffset);
}
