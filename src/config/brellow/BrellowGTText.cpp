/*
 * Converts the 260-byte image to the module's line-based text and back. Both directions walk
 * kLines, so the order, offset and width of a field are stated once for writing and reading.
 * BuildGTConfigText cuts each field out of the image and adds the chosen line end;
 * ParseGTConfigText splits the answer, checks the number of lines and writes the values into a
 * zeroed image. The caller receives that image only when no line was refused.
 */
#include "BrellowGTText.h"

#include <QList>

#include <array>
#include <limits>

#include "ImageCodec.h"
#include "ModelPlans.h"

namespace {

// Text and TextFull are written alike but read differently: Text keeps the last byte of its field
// for a nul, so 20 bytes hold 19 characters, while TextFull may fill its field, as a 4-digit PIN
// does.
enum class TLineKind : quint8 { Text, TextFull, Int16, UInt32 };

// Line n (1 to 23) of the text carries this field.
struct TLine {
    quint32 Offset;
    TLineKind Kind;
    // BuildGTConfigText reads 2 or 4 bytes by kind, whereas ParseGTConfigText writes this many, so
    // a number line's width must match its kind.
    quint16 Width;
};

constexpr std::array<TLine, 23> kLines = {{
    {0, TLineKind::Text, 20},      // 1 site name
    {20, TLineKind::Text, 40},     // 2 APN
    {60, TLineKind::Text, 40},     // 3 user name
    {100, TLineKind::Text, 40},    // 4 password
    {140, TLineKind::Text, 40},    // 5 primary base
    {180, TLineKind::Int16, 2},    // 6 primary port
    {182, TLineKind::Int16, 2},    // 7 primary DNS flag
    {184, TLineKind::Text, 40},    // 8 secondary base
    {224, TLineKind::Int16, 2},    // 9 secondary port
    {226, TLineKind::Int16, 2},    // 10 secondary DNS flag
    {232, TLineKind::Int16, 2},    // 11 schedule start (hhmm)
    {234, TLineKind::Int16, 2},    // 12 schedule end (hhmm)
    {236, TLineKind::Int16, 2},    // 13 duration
    {238, TLineKind::Int16, 2},    // 14 on interval
    {240, TLineKind::Int16, 2},    // 15 off interval
    {242, TLineKind::Int16, 2},    // 16 comms address
    {244, TLineKind::Int16, 2},    // 17 serial number as address
    {246, TLineKind::Int16, 2},    // 18 address offset
    {248, TLineKind::TextFull, 4}, // 19 SIM PIN
    {252, TLineKind::UInt32, 4},   // 20 RS232 speed
    {256, TLineKind::UInt32, 4},   // 21 time stamp
    {228, TLineKind::Int16, 2},    // 22 connect on start-up
    {230, TLineKind::Int16, 2},    // 23 UTC offset
}};

constexpr int kRequiredLines = 22;  // header and lines 1 to 21

// A field filled to its full width has no nul and is returned whole.
QByteArray RawText(QByteArrayView image, const TLine& line)
{
    const QByteArrayView field = image.sliced(line.Offset, line.Width);
    const qsizetype nul = field.indexOf('\0');
    return (nul < 0 ? field : field.first(nul)).toByteArray();
}

// An optional sign and decimal digits, nothing else.
std::optional<qint64> ParseDecimal(QByteArrayView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        // Tested before the multiplication, so that value * 10 plus a digit of up to 9 cannot
        // overflow.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// The views point into text, so they are usable only while its bytes live. Empty lines are kept,
// because dropping one would shift the number of each later line.
QList<QByteArrayView> SplitLines(QByteArrayView text)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.append(text.sliced(start, i - start));
        // Skips the second half of a CR LF pair, which would otherwise count as an extra empty
        // line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

} // namespace

QByteArray BuildGTConfigText(QByteArrayView image, TGTLineEnd lineEnd)
{
    // This size test puts every offset in kLines inside the image, which the dereferences below
    // rely on.
    if (quint32(image.size()) < kBrellowGTImageSize)
        return {};
    const QByteArray end = lineEnd == TGTLineEnd::CrLf ? QByteArray("\r\n") : QByteArray("\r");
    QByteArray text = "CfgStart" + end;
    for (const TLine& line : kLines) {
        switch (line.Kind) {
        case TLineKind::Text:
        case TLineKind::TextFull:
            text += RawText(image, line);
            break;
        case TLineKind::Int16:
            // Written as signed: port 65535 becomes "-1", and ParseGTConfigText turns that back
            // into the same 16 bits.
            text += QByteArray::number(qint16(*ReadUnsigned(image, line.Offset, 2)));
            break;
        case TLineKind::UInt32:
            text += QByteArray::number(quint32(*ReadUnsigned(image, line.Offset, 4)));
            break;
        }
        text += end;
    }
    return text;
}

TGTParseResult ParseGTConfigText(QByteArrayView answer)
{
    TGTParseResult result;
    if (answer.trimmed() == QByteArrayView("ERROR")) {
        result.Status = TGTParseStatus::ModuleError;
        return result;
    }
    const QList<QByteArrayView> lines = SplitLines(answer);
    if (lines.size() < kRequiredLines) {
        result.Status = TGTParseStatus::TooFewLines;
        return result;
    }
    QByteArray image(int(kBrellowGTImageSize), '\0');
    // Connect-on-start-up and the UTC offset came later: a text without both keeps them 0.
    const int readUpTo = lines.size() > qsizetype(kLines.size()) ? int(kLines.size()) : kRequiredLines - 1;
    for (int n = 1; n <= readUpTo; ++n) {
        const TLine& line = kLines[std::size_t(n - 1)];
        const QByteArrayView text = lines[n];
        switch (line.Kind) {
        case TLineKind::Text:
        case TLineKind::TextFull: {
            const qsizetype capacity = line.Kind == TLineKind::Text ? line.Width - 1 : line.Width;
            const QByteArrayView kept = text.first(qMin(text.size(), capacity));
            const qsizetype nul = kept.indexOf('\0');
            const QByteArrayView value = nul < 0 ? kept : kept.first(nul);
            // Replaces as many bytes as it inserts, so the image keeps its length and the rest of
            // the field stays zero.
            image.replace(int(line.Offset), int(value.size()), value.toByteArray());
            break;
        }
        case TLineKind::Int16:
        case TLineKind::UInt32: {
            const auto number = ParseDecimal(text);
            if (!number) {
                result.Status = TGTParseStatus::BadNumber;
                result.BadLine = n;
                return result;
            }
            const bool written = WriteUnsigned(image, line.Offset, line.Width, quint64(*number));
            Q_ASSERT(written);
            Q_UNUSED(written);
            break;
        }
        }
    }
    result.Status = TGTParseStatus::Parsed;
    result.Image = image;
    return result;
}
