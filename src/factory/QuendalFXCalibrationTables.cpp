/*
 * Moves the two 50-word calibration tables between device registers, cell texts and file bytes.
 * Words are the common form: ReadTable fills them from the device, CellText and ParseCell turn
 * single ones into text and back, and EncodeFile and DecodeFile pack both tables into one byte
 * array. The functions keep no state between calls.
 */
#include "QuendalFXCalibrationTables.h"

#include "TLoggerCommunication.h"

#include <QtEndian>

#include <cctype>

namespace QuendalFXCalibration {

namespace {
constexpr int kTemperatureRegister = 1150;
constexpr int kPressureRegister = 1200;
constexpr int kOtherTypeShift = 100;
} // namespace

// Starts from the write address and moves down 100 for types other than 15, so pressure is read
// from 1200 on type 15 and from 1100 on type 3.
int ReadRegister(TTable table, int loggerType)
{
    return WriteRegister(table) - (loggerType == kQuendalFXType ? 0 : kOtherTypeShift);
}

int WriteRegister(TTable table)
{
    return table == TTable::Temperature ? kTemperatureRegister : kPressureRegister;
}

QString CellText(TTable table, quint16 word)
{
    // The cast brings the sign back: 0xFFFB shows as -5.
    if (table == TTable::Temperature)
        return QString::number(qint16(word));
    return QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')).toUpper();
}

TCellValue ParseCell(TTable table, const QString& text)
{
    TCellValue v;
    if (table == TTable::Temperature) {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (!ok) {
            v.Error = QStringLiteral("'%1' is not a valid integer value").arg(text);
            return v;
        }
        // Numbers beyond 16 bits wrap instead of failing: -5 becomes 65531 and 70000 becomes 4464.
        v.Word = quint16(quint64(n) & 0xFFFF);
        return v;
    }
    // As C's %x: blanks, a sign, an optional 0x, then hex digits.
    const QByteArray bytes = text.toLatin1();
    qsizetype at = 0;
    while (at < bytes.size() && (bytes[at] == ' ' || (bytes[at] >= '\t' && bytes[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-'))
        negative = bytes[at++] == '-';
    const auto isHex = [&](qsizetype i) { return i < bytes.size() && std::isxdigit(quint8(bytes[i])); };
    // The prefix is skipped only when a hex digit follows it; "0x" alone is read as the digit 0,
    // and the x ends the number.
    if (at + 1 < bytes.size() && bytes[at] == '0' && (bytes[at + 1] == 'x' || bytes[at + 1] == 'X') && isHex(at + 2))
        at += 2;
    if (!isHex(at)) {
        v.Error = QStringLiteral("Invalid Hex value ") + text;
        return v;
    }
    quint32 n = 0;
    for (; isHex(at); ++at) {
        const char c = char(std::tolower(quint8(bytes[at])));
        // Overflow drops the high digits and leaves the low 16 bits right: "123456789" still gives
        // 6789.
        n = n * 16 + quint32(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    // "-1" becomes FFFF.
    if (negative)
        n = quint32(0) - n;
    v.Word = quint16(n & 0xFFFF);
    return v;
}

QByteArray EncodeFile(const TWords& temperature, const TWords& pressure)
{
    QByteArray bytes(kFileSize, '\0');
    for (int i = 0; i < kValues; ++i) {
        qToLittleEndian<quint16>(temperature[size_t(i)], bytes.data() + 2 * i);
        // Pressure starts at byte 100, after the 50 temperature words.
        qToLittleEndian<quint16>(pressure[size_t(i)], bytes.data() + 2 * kValues + 2 * i);
    }
    return bytes;
}

std::optional<TFileTables> DecodeFile(const QByteArray& bytes)
{
    if (bytes.size() < kFileSize)
        return std::nullopt;
    TFileTables t;
    for (int i = 0; i < kValues; ++i) {
        t.Temperature[size_t(i)] = qFromLittleEndian<quint16>(bytes.constData() + 2 * i);
        t.Pressure[size_t(i)] = qFromLittleEndian<quint16>(bytes.constData() + 2 * kValues + 2 * i);
    }
    return t;
}

std::optional<TWords> ReadTable(TLoggerCommunication& comms, TTable table, int loggerType)
{
    TWords words{};
    if (comms.ReadRegisters(words.data(), ReadRegister(table, loggerType), kValues) != TResultCode::Done)
        return std::nullopt;
    return words;
}

TResultCode WriteTable(TLoggerCommunication& comms, TTable table, const TWords& words)
{
    return comms.WriteRegisters(words.data(), WriteRegister(table), kValues);
}

} // namespace QuendalFXCalibration
