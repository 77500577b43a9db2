#include "Windows1252.h"

#include <QList>
#include <QStringList>

#include <array>
#include <optional>

namespace {

// Code points of bytes 0x80 to 0x9F. The five bytes the code page leaves
// undefined stand for the C1 control of the same number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char kSubstitute = '?';

std::optional<char> ByteFor(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

TWindows1252Text EncodeWindows1252(const QString& text)
{
    TWindows1252Text out;
    out.Bytes.reserve(text.size());
    for (const char32_t cp : text.toUcs4()) {
        if (const std::optional<char> byte = ByteFor(cp)) {
            out.Bytes.append(*byte);
            continue;
        }
        out.Bytes.append(kSubstitute);
        // A lone surrogate comes out of toUcs4 as U+FFFD; the original
        // half is what the text holds, but the replacement names it well.
        const QString letter = QString::fromUcs4(&cp, 1);
        if (!out.Missing.contains(letter))
            out.Missing += letter;
    }
    return out;
}

QByteArray ToWindows1252(const QString& text)
{
    return EncodeWindows1252(text).Bytes;
}

QString QuotedLetters(const QString& missing)
{
    QStringList quoted;
    for (const char32_t cp : missing.toUcs4())
        quoted.append(QLatin1Char('"') + QString::fromUcs4(&cp, 1) + QLatin1Char('"'));
    return quoted.join(QStringLiteral(", "));
}

QString FromWindows1252(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<quint8>(c);
        out.append(b >= 0x80 && b <= 0x9F ? QChar(kHighControls[b - 0x80]) : QChar(b));
    }
    return out;
}
