// ctest-label: regional
// Every place where a typed number becomes the bytes a logger or a table
// holds, fed the edges of the type it is written as: the largest value and
// the next beyond, the infinities, not-a-number, the words a table reserves
// and a negative number into an unsigned field, in the C, German and US
// forms. Each is written exactly or refused; a refusal that is told names
// the field and the range it holds.
#include "CalibrationBlock.h"
#include "CalibrationFields.h"
#include "ConfigHelpers.h"
#include "FieldMessages.h"
#include "ImageCodec.h"
#include "ImageField.h"
#include "IntegerRegisters.h"
#include "K8CalibrationTable.h"
#include "K8EditorRules.h"
#include "LookupTable.h"
#include "RegionalText.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace every_typed_number_fits_its_type_test {

namespace {

// What a place did with a typed number: the bytes it wrote, or nothing and
// the text it told (empty where the place tells nothing itself and its
// caller words the refusal).
struct TOutcome {
    std::optional<QByteArray> Bytes;
    QString Told;
};

using TPlace = std::function<TOutcome(const QString& typed, const QLocale& locale)>;

QByteArray Le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

TOutcome Words(const std::optional<quint16>& word)
{
    return word ? TOutcome{Le16(*word), {}} : TOutcome{};
}

// A bench word is made of a fitted number, not typed text: the row gives it
// in the C form, where "inf" and "nan" read as themselves.
double Fitted(const QString& text)
{
    return std::strtod(text.toLatin1().constData(), nullptr);
}

TOutcome RegisterEditor(TRegisterDisplay mode, const QString& typed, const QLocale& locale)
{
    const TRegisterWrite w = ParseRegisterWrite(mode, typed, locale);
    if (w.Words.empty())
        return {std::nullopt, w.Error};
    QByteArray bytes;
    for (const quint16 word : w.Words)
        bytes += Le16(word);
    return {bytes, {}};
}

// A calibration entry typed on the calibration frame; read gives the bytes
// of its field from the block built.
TOutcome CalibrationEntry(const std::function<void(TCalibrationEntries&, const QString&)>& type,
                          const std::function<QByteArray(const TCalibrationBlock&)>& read, const QString& typed,
                          const QLocale& locale)
{
    const QDate today(2026, 6, 1);
    TCalibrationBlock opened;
    opened.SetText(CalField::Model, QStringLiteral("BrellowFX"));
    opened.SetText(CalField::SerialNo, QStringLiteral("BFX-0100"));
    opened.SetNumber(CalField::MemoryKB, 512);
    TCalibrationEntries entries = CalibrationTableToFields(opened, locale, today);
    type(entries, typed);
    const TCollectedBlock built = FieldsToCalibrationTable(entries, opened, 1, 14, locale, today);
    if (!built.Block)
        return {std::nullopt, built.Error + built.Messages.join(QLatin1Char('|'))};
    return {read(*built.Block), {}};
}

QByteArray Field(const TCalibrationBlock& block, const TCalFieldDef& field)
{
    return block.Bytes().mid(field.Offset, field.Width);
}

// An editor's number field, typed and written through the field table's
// codec as the binder writes it.
TOutcome ImageField(const TImageField& field, const QString& typed, const QLocale& locale)
{
    // Refused as the editors tell it: the field's message and its range.
    const TOutcome refused{std::nullopt,
                           RefusalWithRange(FieldErrorText(QLatin1String(field.ObjectName)), FieldRangeText(field, locale))};
    QByteArray image(8, '\0');
    const std::optional<double> shown = ParseNumber(StripSpaces(typed), locale);
    if (!shown)
        return refused;
    TFieldValue value = *shown;
    if (field.Kind != TFieldKind::Float32) {
        const std::optional<qint64> stored = StoredFromDisplay(field, *shown);
        if (!stored)
            return refused;
        value = *stored;
    }
    if (WriteField(image, field, 0, value) != TFieldResult::Ok)
        return refused;
    return {image.left(int(FieldWidth(field))), {}};
}

// A number the QC check reads from the block's text as a single.
TOutcome QcSingle(const QString& typed, const QLocale& locale)
{
    const TTypedSingle read = SingleFromUserText(typed, locale, QStringLiteral("the PCB revision"));
    if (!read.Value)
        return {std::nullopt, read.Refusal};
    QByteArray bytes(4, '\0');
    qToLittleEndian(std::bit_cast<quint32>(*read.Value), bytes.data());
    return {bytes, {}};
}

constexpr TImageField kFloatField{"edtMultiplier", 0, TFieldKind::Float32};
constexpr TImageField kTenthsField{"edtOffset", 0, TFieldKind::Int16, 0, 1, 0, 0, 0, 10};
constexpr TImageField kUnsignedField{"spnCount", 0, TFieldKind::UInt16};

// A K8 Modbus device's write value, read by the type of its first variable
// (0 U_INT16, 1 S_INT16, 4 U_INT32, 5 S_INT32, 6 FLOAT).
TOutcome ModbusValue(const QString& typed, int firstType, const QLocale& locale)
{
    const std::optional<QByteArray> bytes = ParseModbusWriteValue(typed, firstType, locale);
    return bytes ? TOutcome{*bytes, {}} : TOutcome{std::nullopt, ModbusWriteValueRefusal(firstType, locale)};
}

// The places, each named as the user or the bench meets it.
const std::map<std::string, TPlace>& Places()
{
    static const std::map<std::string, TPlace> places = {
        {"register editor Value (FP)",
         [](const QString& t, const QLocale& l) { return RegisterEditor(TRegisterDisplay::FloatEven, t, l); }},
        {"register editor Value (Dec)",
         [](const QString& t, const QLocale& l) { return RegisterEditor(TRegisterDisplay::Decimal, t, l); }},
        {"register editor Value (Hex)",
         [](const QString& t, const QLocale& l) { return RegisterEditor(TRegisterDisplay::Hex, t, l); }},
        {"K8 bench slope word",
         [](const QString& t, const QLocale&) { return Words(K8CalibrationTable::EncodeSlope(Fitted(t))); }},
        {"K8 bench input offset word",
         [](const QString& t, const QLocale&) { return Words(K8CalibrationTable::EncodeNegativeOffset(Fitted(t))); }},
        {"K8 bench output voltage offset word",
         [](const QString& t, const QLocale&) {
             return Words(K8CalibrationTable::EncodeOutputVoltageOffset(Fitted(t)));
         }},
        {"calibration battery offset",
         [](const QString& t, const QLocale& l) {
             return CalibrationEntry([](TCalibrationEntries& e, const QString& s) { e.BattCal = s; },
                                     [](const TCalibrationBlock& b) { return Field(b, CalField::BattCal); }, t, l);
         }},
        {"calibration temperature zero reference",
         [](const QString& t, const QLocale& l) {
             return CalibrationEntry([](TCalibrationEntries& e, const QString& s) { e.TempZeroRef = s; },
                                     [](const TCalibrationBlock& b) { return Field(b, CalField::TempZeroRef); }, t, l);
         }},
        {"calibration zero for AIN 1",
         [](const QString& t, const QLocale& l) {
             return CalibrationEntry([](TCalibrationEntries& e, const QString& s) { e.AIZero[0] = s; },
                                     [](const TCalibrationBlock& b) {
                                         return Le16(quint16(b.PairZero(TCalPairSet::InputLow, 1)));
                                     },
                                     t, l);
         }},
        {"editor float field", [](const QString& t, const QLocale& l) { return ImageField(kFloatField, t, l); }},
        {"editor tenths field", [](const QString& t, const QLocale& l) { return ImageField(kTenthsField, t, l); }},
        {"editor unsigned field",
         [](const QString& t, const QLocale& l) { return ImageField(kUnsignedField, t, l); }},
        {"K9 FX lookup table input",
         [](const QString& t, const QLocale& l) -> TOutcome {
             QByteArray table(kK9FXLookupTableSize, '\0');
             const TLookupWriteResult written = WriteK9FXTable(table, 0, {{t, QStringLiteral("0")}}, l);
             if (!written.Ok())
                 return {std::nullopt, RefusalWithRange(LookupRowErrorText(written.Row, QString()), written.Range)};
             return {table.mid(8, 4), {}}; // the first row's input, after the count
         }},
        {"K8 Modbus write value, float", [](const QString& t, const QLocale& l) { return ModbusValue(t, 6, l); }},
        {"QC checklist PCB revision", QcSingle},
        {"K9 X lookup table input",
         [](const QString& t, const QLocale& l) -> TOutcome {
             QByteArray block(kK9XLookupBlockBytes, '\0');
             const TLookupWriteResult written = WriteK9XBlock(block, {{t, QStringLiteral("0")}}, l);
             if (!written.Ok())
                 return {std::nullopt, RefusalWithRange(LookupRowErrorText(written.Row, QString()), written.Range)};
             return {block.left(4), {}}; // the first row's input
         }},
        {"K8 Modbus write value, U_INT16", [](const QString& t, const QLocale& l) { return ModbusValue(t, 0, l); }},
        {"K8 Modbus write value, S_INT16", [](const QString& t, const QLocale& l) { return ModbusValue(t, 1, l); }},
        {"K8 Modbus write value, U_INT32", [](const QString& t, const QLocale& l) { return ModbusValue(t, 4, l); }},
        {"K8 Modbus write value, S_INT32", [](const QString& t, const QLocale& l) { return ModbusValue(t, 5, l); }},
    };
    return places;
}

QLocale Region(const char* name)
{
    if (std::string(name) == "de")
        return QLocale(QLocale::German, QLocale::Germany);
    if (std::string(name) == "us")
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale::c();
}

TEST(EveryTypedNumber, FitsTheTypeItIsWrittenAsOrIsRefusedNamingFieldAndRange)
{
    struct TRow {
        const char* Place;
        const char* Region; // "C", "de" or "us"
        const char* Typed;
        const char* Written; // hex of the bytes written; nullptr: refused
        QStringList Told = {}; // what the refusal names (field, range ends)
    };
    const QStringList fp{QStringLiteral("Value (FP)"), QStringLiteral("3.40282347e+38")};
    const QStringList fpUs{QStringLiteral("Value (FP)"), QStringLiteral("3.40282347E+38")};
    const QStringList fpDe{QStringLiteral("Value (FP)"), QStringLiteral("3,40282347E+38")};
    const QStringList dec{QStringLiteral("Value (Dec)"), QStringLiteral("-32768 to 65535")};
    const QStringList hex{QStringLiteral("Value (Hex)"), QStringLiteral("0 to FFFF")};
    const QStringList batt{QStringLiteral("the battery offset"), QStringLiteral("-327.68 to 327.67")};
    const QStringList battDe{QStringLiteral("the battery offset"), QStringLiteral("-327,68 to 327,67")};
    const QStringList zeroRef{QStringLiteral("the temperature zero reference"),
                              QStringLiteral("-2147483.648 to 2147483.647")};
    const QStringList ain{QStringLiteral("zero for AIN 1"), QStringLiteral("0 to 65535")};
    // An editor's fields name themselves and their range in the user's
    // form; a single's written out, as the number fields' keys take it.
    const QString largestDigits = QStringLiteral("340282350000000000000000000000000000000");
    const QStringList multiplier{QStringLiteral("Invalid multiplier."),
                                 QStringLiteral("from -%1 to %1.").arg(largestDigits)};
    const QStringList tenths{QStringLiteral("Invalid offset."), QStringLiteral("from -3276.8 to 3276.7.")};
    const QStringList tenthsDe{QStringLiteral("Invalid offset."), QStringLiteral("from -3276,8 to 3276,7.")};
    const QStringList count{QStringLiteral("Invalid value."), QStringLiteral("from 0 to 65535.")};
    // The K8 Modbus write value by its first variable.
    const QString modbus = QStringLiteral("Write Value must be numeric. It takes a number from %1.");
    const QStringList u16{modbus.arg(QStringLiteral("-32768 to 65535"))};
    const QStringList s16{modbus.arg(QStringLiteral("-32768 to 32767"))};
    const QStringList u32{modbus.arg(QStringLiteral("-2147483648 to 4294967295"))};
    const QStringList s32{modbus.arg(QStringLiteral("-2147483648 to 2147483647"))};
    const QStringList single{modbus.arg(QStringLiteral("-3.4028235e+38 to 3.4028235e+38"))};
    const QStringList singleDe{modbus.arg(QStringLiteral("-3,4028235E+38 to 3,4028235E+38"))};
    const QStringList pcb{QStringLiteral("the PCB revision"), QStringLiteral("-3.4028235e+38 to 3.4028235e+38")};
    const QStringList pcbDe{QStringLiteral("the PCB revision"), QStringLiteral("-3,4028235E+38 to 3,4028235E+38")};
    const TRow rows[] = {
        // A single: the largest as typed, the next beyond, the infinities.
        {"register editor Value (FP)", "C", "3.4028235e38", "FFFF7F7F"},
        {"register editor Value (FP)", "de", "-3,4028235e38", "FFFF7FFF"},
        {"register editor Value (FP)", "us", "3.40282347e38", "FFFF7F7F"},
        {"register editor Value (FP)", "C", "3.4028236e38", nullptr, fp},
        // The largest single's own shortest text, as the K8 Modbus value,
        // the K9 FX lookup cells and the editors' float fields show it,
        // reads back as that single everywhere.
        {"editor float field", "C", "3.4028235e38", "FFFF7F7F"},
        {"editor float field", "de", "-340282350000000000000000000000000000000,0", "FFFF7FFF"},
        {"K9 FX lookup table input", "de", "3,4028235E+38", "FFFF7F7F"},
        {"K9 FX lookup table input", "us", "-3.4028235E+38", "FFFF7FFF"},
        {"K8 Modbus write value, float", "de", "3,4028235e+38", "FFFF7F7F"},
        {"K8 Modbus write value, float", "C", "-3.4028235e+38", "FFFF7FFF"},
        {"K8 Modbus write value, float", "us", "3.4028236e38", nullptr},
        {"K8 Modbus write value, float", "C", "1e39", nullptr, single},
        {"K8 Modbus write value, float", "de", "-1e39", nullptr, singleDe},
        {"K9 FX lookup table input", "C", "3.4028236e38", nullptr},
        {"editor float field", "C", "3.4028236e38", nullptr, multiplier},
        {"register editor Value (FP)", "C", "1e39", nullptr, fp},
        {"register editor Value (FP)", "C", "-1e39", nullptr, fp},
        {"register editor Value (FP)", "de", "3,5e38", nullptr, fpDe},
        {"register editor Value (FP)", "us", "3.5e38", nullptr, fpUs},
        {"register editor Value (FP)", "C", "inf", nullptr},
        {"register editor Value (FP)", "de", "NaN", nullptr},
        {"register editor Value (FP)", "de", "1,5", "0000C03F"},
        // A register: signed or unsigned, nothing beyond either.
        {"register editor Value (Dec)", "C", "65535", "FFFF"},
        {"register editor Value (Dec)", "de", "-32768", "0080"},
        {"register editor Value (Dec)", "us", "65536", nullptr, dec},
        {"register editor Value (Dec)", "C", "-32769", nullptr, dec},
        {"register editor Value (Dec)", "C", "70000", nullptr, dec},
        {"register editor Value (Hex)", "C", "FFFF", "FFFF"},
        {"register editor Value (Hex)", "C", "0000ffff", "FFFF"},
        {"register editor Value (Hex)", "C", "10000", nullptr, hex},
        {"register editor Value (Hex)", "C", "-1", nullptr},
        // The bench's words: 0xFFFF is the table's "no value".
        {"K8 bench slope word", "C", "3.9999389", "FEFF"},
        {"K8 bench slope word", "C", "3.99993896484375", nullptr},
        {"K8 bench slope word", "C", "3.99999", nullptr},
        {"K8 bench slope word", "C", "4", nullptr},
        {"K8 bench slope word", "C", "-0.0001", nullptr},
        {"K8 bench slope word", "C", "inf", nullptr},
        {"K8 bench slope word", "C", "nan", nullptr},
        {"K8 bench input offset word", "C", "-65534.49", "FEFF"},
        {"K8 bench input offset word", "C", "-65534.5", nullptr},
        {"K8 bench input offset word", "C", "-65535.49", nullptr},
        {"K8 bench input offset word", "C", "0.5", "0000"},
        {"K8 bench input offset word", "C", "0.51", nullptr},
        {"K8 bench input offset word", "C", "-inf", nullptr},
        {"K8 bench input offset word", "C", "nan", nullptr},
        {"K8 bench output voltage offset word", "C", "65534.9", "FEFF"},
        {"K8 bench output voltage offset word", "C", "65535", nullptr},
        {"K8 bench output voltage offset word", "C", "65535.4", nullptr},
        {"K8 bench output voltage offset word", "C", "inf", nullptr},
        // The calibration frame's entries, in the user's form.
        {"calibration battery offset", "C", "327.67", "FF7F"},
        {"calibration battery offset", "de", "-327,68", "0080"},
        {"calibration battery offset", "us", "327.68", nullptr, batt},
        {"calibration battery offset", "de", "1e39", nullptr, battDe},
        {"calibration battery offset", "C", "-1e39", nullptr, batt},
        {"calibration battery offset", "C", "inf", nullptr, {QStringLiteral("the battery offset")}},
        {"calibration temperature zero reference", "C", "2147483.647", "FFFFFF7F"},
        {"calibration temperature zero reference", "us", "2147483.648", nullptr, zeroRef},
        {"calibration zero for AIN 1", "C", "65535", "FFFF"},
        {"calibration zero for AIN 1", "de", "65536", nullptr, ain},
        {"calibration zero for AIN 1", "us", "-1", nullptr, ain},
        // An editor's fields through the field table's codec.
        {"editor float field", "C", "3.4028234e38", "FFFF7F7F"},
        {"editor float field", "de", "-3,4028234e38", "FFFF7FFF"},
        {"editor float field", "us", "3.5e38", nullptr, multiplier},
        {"editor float field", "C", "-1e39", nullptr, multiplier},
        // The range's ends as told, typed back.
        {"editor float field", "de", "340282350000000000000000000000000000000", "FFFF7F7F"},
        {"editor float field", "us", "-340282350000000000000000000000000000000", "FFFF7FFF"},
        {"editor float field", "C", "inf", nullptr},
        {"editor float field", "de", "nan", nullptr, multiplier},
        {"editor tenths field", "de", "3276,7", "FF7F"},
        {"editor tenths field", "C", "-3276.8", "0080"},
        {"editor tenths field", "us", "3276.8", nullptr, tenths},
        {"editor tenths field", "de", "-3276,9", nullptr, tenthsDe},
        {"editor tenths field", "de", "x", nullptr, tenthsDe},
        {"editor unsigned field", "C", "65535", "FFFF"},
        {"editor unsigned field", "C", "65536", nullptr, count},
        {"editor unsigned field", "de", "-1", nullptr, count},
        {"K9 FX lookup table input", "C", "3.4028234e38", "FFFF7F7F"},
        {"K9 FX lookup table input", "de", "3,5e38", nullptr, {QStringLiteral("-3,4028235E+38 to 3,4028235E+38")}},
        {"K9 FX lookup table input", "us", "-1e39", nullptr, {QStringLiteral("-3.4028235E+38 to 3.4028235E+38")}},
        {"K9 FX lookup table input", "C", "inf", nullptr},
        // The K9 X keeps its cells as 32-bit integers.
        {"K9 X lookup table input", "C", "2147483647", "FFFFFF7F"},
        {"K9 X lookup table input", "de", "-2147483648", "00000080"},
        {"K9 X lookup table input", "us", "2147483648", nullptr, {QStringLiteral("row 1"),
                                                                  QStringLiteral("-2147483648 to 2147483647")}},
        {"K9 X lookup table input", "de", "1,5", nullptr, {QStringLiteral("-2147483648 to 2147483647")}},
        {"K8 Modbus write value, float", "C", "3.4028234e38", "FFFF7F7F"},
        {"K8 Modbus write value, float", "de", "-3,4028234e38", "FFFF7FFF"},
        {"K8 Modbus write value, float", "C", "1e39", nullptr},
        {"K8 Modbus write value, float", "de", "-3,5e38", nullptr},
        {"K8 Modbus write value, float", "us", "inf", nullptr},
        // The hexadecimal form reads as far as a signed 32-bit value goes:
        // beyond it, nothing rather than the largest one.
        {"K8 Modbus write value, S_INT32", "C", "0x7FFFFFFF", "FFFFFF7F"},
        {"K8 Modbus write value, S_INT32", "C", "0x80000000", nullptr},
        {"K8 Modbus write value, S_INT32", "C", "0xFFFFFFFF", nullptr},
        {"K8 Modbus write value, S_INT32", "de", "2147483647", "FFFFFF7F"},
        {"K8 Modbus write value, S_INT32", "de", "-2147483648", "00000080"},
        {"K8 Modbus write value, S_INT32", "us", "2147483648", nullptr, s32},
        {"K8 Modbus write value, S_INT32", "us", "4294967296", nullptr},
        // A 16-bit variable takes a 16-bit value, signed or not as it is.
        {"K8 Modbus write value, U_INT16", "C", "65535", "FFFF0000"},
        {"K8 Modbus write value, U_INT16", "C", "0xFFFF", "FFFF0000"},
        {"K8 Modbus write value, U_INT16", "us", "65536", nullptr, u16},
        {"K8 Modbus write value, U_INT16", "de", "-1", "FFFFFFFF"},
        {"K8 Modbus write value, U_INT16", "us", "-32769", nullptr, u16},
        {"K8 Modbus write value, U_INT16", "C", "0x10000", nullptr},
        {"K8 Modbus write value, U_INT16", "C", "2147483647", nullptr, u16},
        {"K8 Modbus write value, S_INT16", "de", "-32768", "0080FFFF"},
        {"K8 Modbus write value, S_INT16", "C", "32767", "FF7F0000"},
        {"K8 Modbus write value, S_INT16", "us", "32768", nullptr, s16},
        {"K8 Modbus write value, S_INT16", "C", "-32769", nullptr, s16},
        {"K8 Modbus write value, S_INT16", "C", "0x8000", nullptr},
        // An unsigned 32-bit variable takes every unsigned 32-bit value.
        {"K8 Modbus write value, U_INT32", "C", "4294967295", "FFFFFFFF"},
        {"K8 Modbus write value, U_INT32", "de", "2147483648", "00000080"},
        {"K8 Modbus write value, U_INT32", "C", "0xFFFFFFFF", "FFFFFFFF"},
        {"K8 Modbus write value, U_INT32", "us", "4294967296", nullptr, u32},
        {"K8 Modbus write value, U_INT32", "C", "0x100000000", nullptr},
        {"K8 Modbus write value, U_INT32", "C", "-1", "FFFFFFFF"},
        {"K8 Modbus write value, U_INT32", "C", "-2147483649", nullptr, u32},
        // The QC check reads the PCB revision the block holds as a single.
        {"QC checklist PCB revision", "us", "3.4028235E+38", "FFFF7F7F"},
        {"QC checklist PCB revision", "C", "1e39", nullptr, pcb},
        {"QC checklist PCB revision", "de", "-1e39", nullptr, pcbDe},
        {"QC checklist PCB revision", "C", "1.3", "6666A63F"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(row.Place) + " <- " + row.Typed + " (" + row.Region + ")");
        const auto place = Places().find(row.Place);
        ASSERT_NE(place, Places().end());
        const TOutcome out = place->second(QString::fromUtf8(row.Typed), Region(row.Region));
        if (row.Written) {
            EXPECT_TRUE(out.Bytes.has_value()) << out.Told.toStdString();
            if (!out.Bytes)
                continue;
            EXPECT_EQ(out.Bytes->toHex().toUpper().toStdString(), std::string(row.Written));
            continue;
        }
        EXPECT_FALSE(out.Bytes.has_value()) << out.Bytes.value_or(QByteArray()).toHex().toStdString();
        for (const QString& told : row.Told)
            EXPECT_TRUE(out.Told.contains(told)) << out.Told.toStdString() << " does not name " << told.toStdString();
    }
}

} // namespace

} // namespace every_typed_number_fits_its_type_test
