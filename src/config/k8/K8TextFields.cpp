/*
 * Moves texts between QString and fixed-size Windows-1252 fields of the image. The overloads
 * taking a field or a parameter id end in the ones taking offset and size, which check the bounds
 * and do the copying.
 */
#include "K8TextFields.h"

#include "K8Dictionary.h"

#include "Windows1252.h"

#include <algorithm>

namespace {

// A size of 0 is refused as well, so the writer has room for the NUL and its size - 1 cannot go
// negative.
bool Inside(const QByteArray& image, int offset, int size)
{
    return offset >= 0 && size > 0 && offset <= image.size() - size;
}

} // namespace

QString ReadK8Text(const QByteArray& image, int offset, int size)
{
    if (!Inside(image, offset, size))
        return {};
    const QByteArrayView field(image.constData() + offset, size);
    const auto nul = field.indexOf('\0');
    return FromWindows1252(nul < 0 ? field : field.first(nul));
}

QString ReadK8Text(const QByteArray& image, const TK8Field& field)
{
    return ReadK8Text(image, field.Offset, field.Size);
}

bool WriteK8Text(QByteArray& image, int offset, int size, const QString& text)
{
    if (!Inside(image, offset, size))
        return false;
    // Encoding comes before any change to the image, so a text that cannot be held whole leaves
    // the old one in place.
    TWindows1252Text encoded = EncodeWindows1252(text);
    if (!encoded.Whole())
        return false;
    QByteArray bytes = std::move(encoded.Bytes);
    // A NUL typed inside the text would end it there anyway.
    const auto nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // A field of 21 bytes takes 20 bytes of a longer text, then the NUL.
    const int n = std::min<int>(static_cast<int>(bytes.size()), size - 1);
    char* out = image.data() + offset;
    std::copy_n(bytes.constData(), n, out);
    std::fill(out + n, out + size, '\0');
    return true;
}

bool WriteK8Text(QByteArray& image, const TK8Field& field, const QString& text)
{
    return WriteK8Text(image, field.Offset, field.Size, text);
}

bool WriteK8Text(QByteArray& image, std::uint16_t id, const QString& text)
{
    const auto field = K8FieldOf(id);
    // The kind test keeps text from overwriting a numeric parameter.
    if (!field || field->Kind != TK8Kind::Text || !Inside(image, field->Offset, field->Size))
        return false;
    return WriteK8Text(image, *field, text);
}
