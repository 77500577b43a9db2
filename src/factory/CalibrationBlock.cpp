/*
 * Gives typed access to a fixed 256-byte record, kept as raw bytes and read or changed in place at
 * the offsets the field definitions name. The constructor sets the size and each write replaces as
 * many bytes as it supplies, so offsets stay valid throughout. The functions at the end convert a
 * date to and from one packed 16-bit number and do not touch the record.
 */
#include "CalibrationBlock.h"

#include "Windows1252.h"

#include <QtEndian>

TCalibrationBlock::TCalibrationBlock(const QByteArray& bytes) : FBytes(bytes.left(kSize))
{
    // A 200-byte value gains 56 zero bytes, so later reads at fixed offsets stay inside the array.
    if (FBytes.size() < kSize)
        FBytes.append(QByteArray(kSize - FBytes.size(), '\0'));
}

std::optional<TCalibrationBlock> TCalibrationBlock::FromStored(const QByteArray& bytes)
{
    // Checked before constructing, because the constructor would pad a cut-off value and its
    // missing fields would then read as zeros.
    if (bytes.size() < kSize)
        return std::nullopt;
    return TCalibrationBlock(bytes);
}

QString TCalibrationBlock::Text(const TCalFieldDef& field) const
{
    const QByteArray raw = FBytes.mid(field.Offset, field.Width);
    // A text that fills its field has no NUL, so -1 here means the whole width is text.
    const qsizetype end = raw.indexOf('\0');
    return FromWindows1252(end < 0 ? raw : raw.left(end));
}

bool TCalibrationBlock::SetText(const TCalFieldDef& field, const QString& text)
{
    // A letter the block cannot hold leaves the field as it was, never "?".
    const TWindows1252Text encoded = EncodeWindows1252(text);
    if (!encoded.Whole())
        return false;
    // Width counts encoded bytes. In the 4-byte PCBRev, "1.0" gets one NUL, while "1.25b" is cut
    // to "1.25" and has no terminator.
    QByteArray raw = encoded.Bytes.left(field.Width);
    raw.append(QByteArray(field.Width - raw.size(), '\0'));
    FBytes.replace(field.Offset, field.Width, raw);
    return true;
}

void TCalibrationBlock::CopyField(const TCalFieldDef& field, const TCalibrationBlock& from)
{
    // Copies raw bytes rather than going through Text and SetText, which would drop whatever
    // follows the first NUL.
    FBytes.replace(field.Offset, field.Width, from.FBytes.mid(field.Offset, field.Width));
}

qint64 TCalibrationBlock::Number(const TCalFieldDef& field) const
{
    const auto* p = reinterpret_cast<const uchar*>(FBytes.constData()) + field.Offset;
    // The kind decides the sign: bytes FF FF give 65535 as U16 but -1 as I16. A text field gives
    // 0.
    switch (field.Kind) {
    case TCalKind::U8:
        return p[0];
    case TCalKind::U16:
        return qFromLittleEndian<quint16>(p);
    case TCalKind::I16:
        return qFromLittleEndian<qint16>(p);
    case TCalKind::I32:
        return qFromLittleEndian<qint32>(p);
    case TCalKind::Text:
        break;
    }
    return 0;
}

void TCalibrationBlock::SetNumber(const TCalFieldDef& field, qint64 value)
{
    // The non-const data() detaches the array first, so a block copied from this one keeps its own
    // bytes.
    auto* p = reinterpret_cast<uchar*>(FBytes.data()) + field.Offset;
    switch (field.Kind) {
    case TCalKind::U8:
        p[0] = static_cast<uchar>(value & 0xFF);
        break;
    case TCalKind::U16:
    // Both kinds share a branch because the low 16 bits are the same either way: -2 is stored as
    // 0xFFFE, and 70000 wraps to 4464.
    case TCalKind::I16:
        qToLittleEndian<quint16>(static_cast<quint16>(value & 0xFFFF), p);
        break;
    case TCalKind::I32:
        qToLittleEndian<quint32>(static_cast<quint32>(value & 0xFFFFFFFF), p);
        break;
    case TCalKind::Text:
        break;
    }
}

// Pairs count from 1 and take 4 bytes, zero first and span 2 bytes later. Pair 2 of InputHigh is
// at 144 + 4 = 148, its span at 150. The input sets start 16 bytes apart, so a fifth pair would
// run into the next set.
int TCalibrationBlock::PairOffset(TCalPairSet set, int pair)
{
    const int base = set == TCalPairSet::InputLow ? 128 : set == TCalPairSet::InputHigh ? 144 : 160;
    return base + 4 * (pair - 1);
}

quint16 TCalibrationBlock::U16At(int offset) const
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(FBytes.constData()) + offset);
}

void TCalibrationBlock::SetU16At(int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, reinterpret_cast<uchar*>(FBytes.data()) + offset);
}

quint16 TCalibrationBlock::PairZero(TCalPairSet set, int pair) const
{
    return U16At(PairOffset(set, pair));
}

quint16 TCalibrationBlock::PairSpan(TCalPairSet set, int pair) const
{
    return U16At(PairOffset(set, pair) + 2);
}

void TCalibrationBlock::SetPair(TCalPairSet set, int pair, quint16 zero, quint16 span)
{
    SetU16At(PairOffset(set, pair), zero);
    SetU16At(PairOffset(set, pair) + 2, span);
}

quint16 TCalibrationBlock::AIRaw(int input) const
{
    // Input 1 is at byte 96 and input 4 at 102.
    return U16At(kAIRawOffset + 2 * (input - 1));
}

bool TCalibrationBlock::ReadsAsText(const TCalFieldDef& field) const
{
    const QByteArray raw = FBytes.mid(field.Offset, field.Width);
    const qsizetype end = raw.indexOf('\0');
    // Compares the NULs from the first one onward with the bytes left. For A, NUL, B, NUL that is
    // 2 against 3, so the field holds more than text.
    return end < 0 || raw.mid(end).count('\0') == raw.size() - end;
}

bool TCalibrationBlock::IsUnset(const TCalFieldDef& field) const
{
    // The cast matters where char is signed: a 0xFF byte would compare as -1 and never equal 0xFF.
    for (int i = 0; i < field.Width; ++i)
        if (static_cast<uchar>(FBytes[field.Offset + i]) != 0xFF)
            return false;
    return true;
}

// Only these two fields are changed, and only when wholly 0xFF; a partly written field stays as it
// is.
void TCalibrationBlock::RepairUnsetIdentity()
{
    if (IsUnset(CalField::SerialNo))
        FBytes.replace(CalField::SerialNo.Offset, CalField::SerialNo.Width, QByteArray(CalField::SerialNo.Width, '\0'));
    // The explicit length 4 includes the NUL, so the replacement matches the field width and the
    // block keeps its size.
    if (IsUnset(CalField::PCBRev))
        FBytes.replace(CalField::PCBRev.Offset, CalField::PCBRev.Width, QByteArray("1.0\0", 4));
}

quint16 PackPcbDate(const QDate& date)
{
    // 15 July 2019 packs to 15000 + 70 + 9 = 15079. The largest result, 31129, still fits a signed
    // 16-bit number, which is how DecodePackedDate takes it.
    return static_cast<quint16>(date.day() * 1000 + date.month() * 10 + date.year() % 10);
}

std::optional<QDate> DecodePackedDate(qint16 packed, const QDate& today)
{
    const int value = packed;
    const int day = value / 1000;
    const int month = (value % 1000) / 10;
    const int digit = value % 10;
    // The remainder of a negative number is negative or zero, so 0xFFFF, read as -1, stops here.
    if (digit < 0)
        return std::nullopt;
    // Puts the digit in today's decade, then steps back ten years if that lies ahead: digit 9 in
    // 2026 gives 2029, then 2019. Only years are compared, not month or day.
    int year = today.year() - today.year() % 10 + digit;
    if (year > today.year())
        year -= 10;
    // Day and month are checked here, so 0, which yields day 0 and month 0, gives no date.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool DateShowsPacked(const QDate& shown, quint16 packed, const QDate& today)
{
    if (shown.isValid())
        return PackPcbDate(shown) == packed;
    // With no date shown, 0 matches because it decodes to nothing, while 15079 does not match
    // because it is a real date.
    return !DecodePackedDate(static_cast<qint16>(packed), today);
}
