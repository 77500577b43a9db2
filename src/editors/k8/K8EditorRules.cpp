#include "K8EditorRules.h"

#include "K8Image.h"
#include "ConfigHelpers.h"
#include "K8TextFields.h"
#include "RegionalText.h"
#include "SingleFloat.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QLocale>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int kLogFlagModule1 = 1 << 10;
constexpr int kLogFlagModule2 = 1 << 11;
constexpr int kFirmwareVersionOffset = 38;
constexpr int kFirmwareVersionSize = 10;

quint32 ModuleType(int nibble)
{
    return nibble >= 12 ? quint32(16 - nibble) : 0;
}

} // namespace

TK8Capacities K8Capacities(int loggerType)
{
    if (loggerType == kPindrelLoggerType)
        return {20, 40};
    return {50, 100};
}

void SetModuleWordsFromLogFlags(QByteArray& image, qint16 logFlags)
{
    const int flags = quint16(logFlags);
    if (flags & kLogFlagModule1)
        K8WriteU32(image, kK8ModuleWord1Offset, ModuleType(flags & 0x0F));
    if (flags & kLogFlagModule2)
        K8WriteU32(image, kK8ModuleWord2Offset, ModuleType((flags >> 4) & 0x0F));
}

bool IsSdi12ConfigSupported(const QString& version)
{
    const QString text = version.trimmed();
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    constexpr int kReference[] = {1, 6, 4};
    for (int i = 0; i < qMax(int(parts.size()), 3); ++i) {
        int value = 0;
        if (i < parts.size()) {
            bool ok = false;
            value = parts[i].trimmed().toInt(&ok);
            if (!ok)
                return false;
        }
        const int reference = i < 3 ? kReference[i] : 0;
        if (value != reference)
            return value > reference;
    }
    return false;
}

std::optional<int> CommsAddressFromSerial(const QString& serialNumber, int offset)
{
    bool ok = false;
    const int number = serialNumber.mid(4, 4).toInt(&ok);
    const qint64 address = qint64(ok ? number : 0) + offset;
    if (address < 1 || address > kK8MaxCommsAddress)
        return std::nullopt;
    return int(address);
}

QString K8FirmwareVersion(const QByteArray& calibrationBlock)
{
    // Bytes of the field never written read 0xFF, as erased flash does: they
    // are no part of the version, which is then shorter or not there at all.
    QString version = ReadK8Text(calibrationBlock, kFirmwareVersionOffset, kFirmwareVersionSize);
    while (!version.isEmpty() && version.back() == QChar(0xFF))
        version.chop(1);
    return version;
}

int K8DateFormatId(quint8 dateByte)
{
    const int order = (dateByte >> 2) & 3;
    const int base = order == 2 ? 3 : order == 1 ? 5 : 1;
    return (dateByte & 0x80) ? base : base + 1;
}

quint8 K8DateByte(int separatorId, int formatId)
{
    int byte = 0x40 | (separatorId & 3);
    if (formatId == 1 || formatId == 2)
        byte |= 0x0C;
    else if (formatId == 3 || formatId == 4)
        byte |= 0x08;
    else if (formatId == 5 || formatId == 6)
        byte |= 0x04;
    if (formatId == 1 || formatId == 3 || formatId == 5)
        byte |= 0x80;
    return quint8(byte);
}

QString K8DateFormatText(int formatId, int separatorId)
{
    static const char* const kPatterns[] = {"dd%1mm%1yyyy", "d%1m%1yyyy", "mm%1dd%1yyyy",
                                            "m%1d%1yyyy",   "yyyy%1mm%1dd", "yyyy%1m%1d"};
    const QString separator = separatorId == 1 ? QStringLiteral("-") : separatorId == 2 ? QStringLiteral(".") : QStringLiteral("/");
    if (formatId < 1 || formatId > 6)
        return {};
    return QString::fromLatin1(kPatterns[formatId - 1]).arg(separator);
}

QStringList K8Sdi12DumpLines(const QByteArray& image)
{
    const QString rule(68, QLatin1Char('-'));
    QStringList lines;
    lines << rule << QStringLiteral("SDI12_Device structure:");
    for (int d = 0; d < kK8Sdi12DeviceCount; ++d) {
        const int base = kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * d;
        lines << QStringLiteral("SID: %1 - Name: %2 - Variables: %3")
                     .arg(QString::number(quint8(image.size() > base ? image[base] : 0)),
                          ReadK8Text(image, base + 1, 16),
                          QString::number(qint32(K8ReadU32(image, base + kK8Sdi12VariablesField))));
    }
    lines << rule << QStringLiteral("SSI_Device structure:");
    for (int m = 0; m < 10; ++m) {
        const int base = 776 + 68 * m;
        lines << QStringLiteral("SID: %1 - Name: %2 - Variables: %3")
                     .arg(QString::number(64 + m), ReadK8Text(image, base + 51, 14),
                          QString::number(K8ReadU16(image, base + 26)));
    }
    lines << rule << QStringLiteral("RawData Dynamic Entries (truncated):");
    for (int e = 0; e < 10; ++e) {
        const int base = kK8MapBase + kK8MapEntrySize * e;
        lines << QStringLiteral("SensorID: %1 - First Entry: %2 - Number of Entries: %3")
                     .arg(qint32(K8ReadU32(image, base)))
                     .arg(quint8(image.size() > base + 5 ? image[base + kK8MapFirstSlotField] : 0))
                     .arg(quint8(image.size() > base + 5 ? image[base + kK8MapSlotCountField] : 0));
    }
    lines << rule << QStringLiteral("Sensors :");
    for (int i = 0; i < kK8SensorCount; ++i) {
        const int base = kK8SensorBase + kK8SensorSize * i;
        const int source = K8ReadU16(image, base + kK8SensorSourceField);
        if (source != 0)
            lines << QStringLiteral("Sensor: %1 - Source: %2")
                         .arg(ReadK8Text(image, base + kK8SensorNameField, kK8SensorNameWidth),
                              QString::number(source));
    }
    return lines;
}

QString NormaliseFtpPath(const QString& path, int maxLength)
{
    QString result = QStringLiteral("/");
    for (QChar c : path) {
        if (c == QLatin1Char('\\'))
            c = QLatin1Char('/');
        if (c == QLatin1Char('/') && result.endsWith(QLatin1Char('/')))
            continue;
        result += c;
    }
    return result.left(maxLength);
}

namespace {

constexpr int kFloatType = 6;

QByteArray LittleEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The integers a write value takes by the type of the first variable: a
// 16-bit variable a 16-bit value, a 32-bit one a 32-bit value; beyond, the
// logger would cut it to another number. A negative value goes as its two's
// complement, as it always has (-5 on a U_INT16 device is 0xFFFB to it), so
// an unsigned variable also takes the negatives of its width. An unknown
// type takes a signed 32-bit value, as the logger has always taken it.
struct TWriteRange {
    qint64 Low;
    qint64 High;
};

TWriteRange WriteRange(int firstType)
{
    switch (firstType) {
    case 0: // U_INT16
    case 2: // ASCII_2CHAR
    case 3: // ON_OFF
        return {-0x8000, 0xFFFF};
    case 1: // S_INT16
        return {-0x8000, 0x7FFF};
    case 4: // U_INT32
    case 7: // ASCII_4CHAR
        return {-qint64(0x80000000), 0xFFFFFFFF};
    default: // S_INT32
        return {-qint64(0x80000000), 0x7FFFFFFF};
    }
}

} // namespace

std::optional<QByteArray> ParseModbusWriteValue(const QString& text, int firstType, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (firstType == kFloatType) {
        // As in every number edit, a typed "." counts as the decimal point.
        const std::optional<double> number =
            ParseNumber(QString(trimmed).replace(u'.', locale.decimalPoint()), locale);
        // A number no single holds has no bytes: converting it is undefined
        // and would give an infinity.
        const std::optional<float> single = number ? SingleFromDouble(*number) : std::nullopt;
        if (!single)
            return std::nullopt;
        quint32 bits = 0;
        std::memcpy(&bits, &*single, sizeof bits);
        return LittleEndian(bits);
    }
    const TWriteRange range = WriteRange(firstType);
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // Digits as far as they go; none, or a value of 0, is no value. A
        // value past the largest the variable holds is no value either: cut
        // to it, or to its low bits, it would reach the device as another
        // number.
        quint64 value = 0;
        for (const QChar c : trimmed.mid(2)) {
            const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
            if (digit < 0)
                break;
            value = qMin<quint64>(value * 16 + quint64(digit), quint64(range.High) + 1);
        }
        if (value == 0 || value > quint64(range.High))
            return std::nullopt;
        return LittleEndian(quint32(value));
    }
    bool ok = false;
    const qlonglong number = trimmed.toLongLong(&ok);
    if (!ok || number < range.Low || number > range.High)
        return std::nullopt;
    // A negative value as its two's complement, as the logger reads it.
    return LittleEndian(quint32(quint64(number) & 0xFFFFFFFF));
}

QString ModbusWriteValueRange(int firstType, const QLocale& locale)
{
    if (firstType == kFloatType)
        return SingleRangeText(locale);
    const TWriteRange range = WriteRange(firstType);
    return NumberRangeText(double(range.Low), double(range.High), locale);
}

QString ModbusWriteValueRefusal(int firstType, const QLocale& locale)
{
    return RefusalWithRange(Tr(Cfgstr::SSIInvalidWriteVal), ModbusWriteValueRange(firstType, locale));
}

QString ModbusWriteValueText(const QByteArray& value, int firstType, const QLocale& locale)
{
    if (value.size() < 4)
        return QStringLiteral("0");
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= quint32(quint8(value[i])) << (8 * i);
    if (firstType == kFloatType) {
        float single = 0;
        std::memcpy(&single, &bits, sizeof single);
        // The single's own shortest text, not its double expansion.
        char digits[32];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), single).ptr;
        return QString::fromLatin1(digits, end - digits).replace(u'.', locale.decimalPoint());
    }
    if (firstType == 1 || firstType == 5)
        return QString::number(qint32(bits));
    return QString::number(bits);
}
