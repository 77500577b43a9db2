#pragma once

#include <QtGlobal>

#include <span>

// Rows of the declarative field tables that describe every model's
// configuration image. One table per model says where each value lives and
// how it is coded; the codec (ImageCodec.h), the editors' binder and the
// reports all read the same rows. Bytes that no row names are never touched.

// How the bytes of one field are coded. Integers are little-endian.
enum class TFieldKind : quint8 {
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Flag,          // int16 written 0 or 1, any non-zero value reads as on
    FlagPositive,  // int16 written 0 or 1, only a value above 0 reads as on
    Bits,          // BitCount bits from BitShift of a 1- or 2-byte word; the other bits are kept
    Float32,       // IEEE 754 single precision
    DecimalFloat,  // the devices' six-byte decimal real (app/DecimalFloat.h)
    Text,          // Windows-1252 text ended by a NUL inside the field; bytes after the NUL are kept
    TextFull,      // as Text, but a text as long as the field fills it with no NUL
    Hhmm,          // int16 time of day as hours x 100 + minutes
    Seconds,       // 32-bit time of day (or interval) in seconds since midnight, 0 to 86399
    IPv4,          // a.b.c.d kept as the little-endian uint32 a<<24 | b<<16 | c<<8 | d
    Record,        // a group of rows (Fields) Width bytes long, repeated Count times
};

// Flags of a row.
enum TFieldFlag : quint32 {
    kFieldNoFlags = 0,
    kFieldUnion = 1u << 0,        // shares its bytes with another kFieldUnion row (one word, two meanings)
    kFieldInverted = 1u << 1,     // a Bits row that reads as on when all its bits are clear; on writes 0, off 1
    kFieldDisplayOnly = 1u << 2,  // shown or printed but never changed by the editor
    kFieldStamp = 1u << 3,        // the time stamp of the last change (seconds, local time taken as UTC)
    kFieldSecret = 1u << 4,       // a password or PIN: never logged, masked where shown
    kFieldDerived = 1u << 5,      // written from other fields, not from a control of its own
    kFieldWrittenZero = 1u << 6,  // no control: the editor writes 0 here each time it writes the word
    kFieldUnknownFirst = 1u << 7, // a list: a code it has no entry for shows as the first entry (kept until picked)
    kFieldWithRecord = 1u << 8,   // no control: the editor may write here whenever it writes its record (a default, a type word)
};

// One entry of a list field: the code stored in the image and its English
// text. The text id of entry i is "<layout text unit>.<objectName>.<i>"
// (ChoiceText in ImageCodec.h), so the localizer can translate it.
struct TImageChoice {
    qint32 Value = 0;
    const char* English = "";
};

// One row of a field table. Offsets are relative to the enclosing record
// (or the image). Rows with Count > 1 repeat every Stride bytes; a '#' in
// the objectName stands for the instance (its InstanceNames entry, or its
// 1-based number), or, for a row that does not repeat itself, for the
// instance of the innermost record around it.
struct TImageField {
    const char* ObjectName = "";
    quint32 Offset = 0;
    TFieldKind Kind = TFieldKind::Int16;
    quint16 Width = 0;   // bytes of one instance; 0 takes the natural width of Kind
    quint16 Count = 1;
    quint16 Stride = 0;  // 0 takes the width
    quint8 BitShift = 0;
    quint8 BitCount = 0;
    // Stored units per displayed unit: shown = stored / Scale, and
    // stored = shown x Scale cut toward zero (a UTC offset in minutes shown
    // in hours has 60).
    qint32 Scale = 1;
    // Limits in stored units, both ends included; for texts Max is the most
    // characters an editor writes. Min == Max == 0 means the limits of Kind.
    qint64 Min = 0;
    qint64 Max = 0;
    std::span<const TImageChoice> Choices = {};
    quint32 Flags = kFieldNoFlags;
    std::span<const TImageField> Fields = {};          // rows of a Record
    std::span<const char* const> InstanceNames = {};   // labels of the instances, if not numbers
    // A dependent field: worked out by the model's rule from the fields of
    // these names (in the same record instance, or plain ones), and written
    // only when one of them is written.
    std::span<const char* const> DependsOn = {};

    [[nodiscard]] constexpr bool Has(quint32 flag) const { return (Flags & flag) != 0; }
};

// A whole image: its name, the text unit of its list entries and its size.
struct TImageLayout {
    const char* Name = "";
    const char* TextUnit = "";
    quint32 Size = 0;
    std::span<const TImageField> Fields = {};
};

// The width that Kind has when a row leaves Width at 0.
[[nodiscard]] constexpr quint32 NaturalWidth(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Int8:
    case TFieldKind::UInt8:
        return 1;
    case TFieldKind::Int16:
    case TFieldKind::UInt16:
    case TFieldKind::Flag:
    case TFieldKind::FlagPositive:
    case TFieldKind::Bits:
    case TFieldKind::Hhmm:
        return 2;
    case TFieldKind::Int32:
    case TFieldKind::UInt32:
    case TFieldKind::Float32:
    case TFieldKind::Seconds:
    case TFieldKind::IPv4:
        return 4;
    case TFieldKind::DecimalFloat:
        return 6;
    case TFieldKind::Text:
    case TFieldKind::TextFull:
    case TFieldKind::Record:
        return 0;
    }
    return 0;
}

[[nodiscard]] constexpr quint32 FieldWidth(const TImageField& f)
{
    return f.Width != 0 ? f.Width : NaturalWidth(f.Kind);
}

[[nodiscard]] constexpr quint32 FieldStride(const TImageField& f)
{
    return f.Stride != 0 ? f.Stride : FieldWidth(f);
}

// Bytes from the row's offset to the end of its last instance.
[[nodiscard]] constexpr quint32 FieldSpan(const TImageField& f)
{
    return f.Count == 0 ? 0 : FieldStride(f) * (f.Count - 1u) + FieldWidth(f);
}

// True when every row (and every row of every record) lies inside size
// bytes, has a usable width and, when repeated, does not overlap its own
// next instance. Used in static_asserts next to each table.
[[nodiscard]] constexpr bool FieldsInBounds(std::span<const TImageField> fields, quint32 size)
{
    for (const TImageField& f : fields) {
        const quint32 width = FieldWidth(f);
        if (width == 0 || f.Count == 0 || FieldStride(f) < width)
            return false;
        if (f.Offset > size || FieldSpan(f) > size - f.Offset)
            return false;
        if (f.Kind == TFieldKind::Bits) {
            if ((width != 1 && width != 2) || f.BitCount == 0 || f.BitShift + f.BitCount > width * 8)
                return false;
        }
        if (f.Kind == TFieldKind::Record && !FieldsInBounds(f.Fields, width))
            return false;
        if (f.Kind != TFieldKind::Record && !f.Fields.empty())
            return false;
        if (!f.InstanceNames.empty() && f.InstanceNames.size() != f.Count)
            return false;
    }
    return true;
}

[[nodiscard]] constexpr bool LayoutInBounds(const TImageLayout& layout)
{
    return FieldsInBounds(layout.Fields, layout.Size);
}

// Short constructors for table rows, so a table reads like the layout it
// describes. The modifiers below return a changed copy:
// WithFlags(ImageRow::Text("edtPassword", 140, 30), kFieldSecret).
namespace ImageRow {

[[nodiscard]] constexpr TImageField Make(const char* name, quint32 offset, TFieldKind kind, qint64 min = 0,
                                         qint64 max = 0)
{
    TImageField f;
    f.ObjectName = name;
    f.Offset = offset;
    f.Kind = kind;
    f.Min = min;
    f.Max = max;
    return f;
}

[[nodiscard]] constexpr TImageField I8(const char* n, quint32 o, qint64 min = 0, qint64 max = 0) { return Make(n, o, TFieldKind::Int8, min, max); }
[[nodiscard]] constexpr TImageField U8(const char* n, quint32 o, qint64 min = 0, qint64 max = 0) { return Make(n, o, TFieldKind::UInt8, min, max); }
[[nodiscard]] constexpr TImageField I16(const char* n, quint32 o, qint64 min = 0, qint64 max = 0) { return Make(n, o, TFieldKind::Int16, min, max); }
[[nodiscard]] constexpr TImageField U16(const char* n, quint32 o, qint64 min = 0, qint64 max = 0) { return Make(n, o, TFieldKind::UInt16, min, max); }
[[nodiscard]] constexpr TImageField I32(const char* n, quint32 o, qint64 min = 0, qint64 max = 0) { return Make(n, o, TFieldKind::Int32, min, max); }
[[nodiscard]] constexpr TImageField U32(const char* n, quint32 o, qint64 min = 0, qint64 max = 0) { return Make(n, o, TFieldKind::UInt32, min, max); }
[[nodiscard]] constexpr TImageField Flag(const char* n, quint32 o) { return Make(n, o, TFieldKind::Flag, 0, 1); }
[[nodiscard]] constexpr TImageField FlagPositive(const char* n, quint32 o) { return Make(n, o, TFieldKind::FlagPositive, 0, 1); }
[[nodiscard]] constexpr TImageField F32(const char* n, quint32 o) { return Make(n, o, TFieldKind::Float32); }
[[nodiscard]] constexpr TImageField DecF(const char* n, quint32 o) { return Make(n, o, TFieldKind::DecimalFloat); }
[[nodiscard]] constexpr TImageField Hhmm(const char* n, quint32 o) { return Make(n, o, TFieldKind::Hhmm); }
[[nodiscard]] constexpr TImageField Seconds(const char* n, quint32 o) { return Make(n, o, TFieldKind::Seconds); }
[[nodiscard]] constexpr TImageField IPv4(const char* n, quint32 o) { return Make(n, o, TFieldKind::IPv4); }

// A NUL-ended text of width bytes; maxChars 0 allows width - 1 characters.
[[nodiscard]] constexpr TImageField Text(const char* n, quint32 o, quint16 width, qint64 maxChars = 0)
{
    TImageField f = Make(n, o, TFieldKind::Text, 0, maxChars != 0 ? maxChars : width - 1);
    f.Width = width;
    return f;
}

// A text that may fill its whole width with no NUL.
[[nodiscard]] constexpr TImageField TextFull(const char* n, quint32 o, quint16 width)
{
    TImageField f = Make(n, o, TFieldKind::TextFull, 0, width);
    f.Width = width;
    return f;
}

// count bits from shift of the wordBytes-byte word at o.
[[nodiscard]] constexpr TImageField Bits(const char* n, quint32 o, quint8 shift, quint8 count, quint16 wordBytes = 2)
{
    TImageField f = Make(n, o, TFieldKind::Bits, 0, (qint64{1} << count) - 1);
    f.Width = wordBytes;
    f.BitShift = shift;
    f.BitCount = count;
    return f;
}

// One bit of a word, read as a check box.
[[nodiscard]] constexpr TImageField Bit(const char* n, quint32 o, quint8 bit, quint16 wordBytes = 2)
{
    return Bits(n, o, bit, 1, wordBytes);
}

// An int16 list whose stored codes are the choices' values.
[[nodiscard]] constexpr TImageField List(const char* n, quint32 o, std::span<const TImageChoice> choices,
                                         TFieldKind kind = TFieldKind::Int16)
{
    qint64 lo = 0;
    qint64 hi = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i == 0 || choices[i].Value < lo)
            lo = choices[i].Value;
        if (i == 0 || choices[i].Value > hi)
            hi = choices[i].Value;
    }
    TImageField f = Make(n, o, kind, lo, hi);
    f.Choices = choices;
    return f;
}

// count instances of the record rows, each width bytes, every stride bytes.
[[nodiscard]] constexpr TImageField Records(const char* n, quint32 o, quint16 count, quint16 width,
                                            std::span<const TImageField> rows, quint16 stride = 0)
{
    TImageField f = Make(n, o, TFieldKind::Record);
    f.Width = width;
    f.Count = count;
    f.Stride = stride;
    f.Fields = rows;
    return f;
}

// Modifiers, usable on any row in a constant expression.
[[nodiscard]] constexpr TImageField Repeat(TImageField f, quint16 count, quint16 stride = 0)
{
    f.Count = count;
    f.Stride = stride;
    return f;
}

[[nodiscard]] constexpr TImageField Named(TImageField f, std::span<const char* const> instanceNames)
{
    f.InstanceNames = instanceNames;
    return f;
}

[[nodiscard]] constexpr TImageField WithFlags(TImageField f, quint32 flags)
{
    f.Flags |= flags;
    return f;
}

[[nodiscard]] constexpr TImageField WithRange(TImageField f, qint64 min, qint64 max)
{
    f.Min = min;
    f.Max = max;
    return f;
}

[[nodiscard]] constexpr TImageField WithScale(TImageField f, qint32 scale)
{
    f.Scale = scale;
    return f;
}

// The row is a dependent of the named fields.
[[nodiscard]] constexpr TImageField Dependent(TImageField f, std::span<const char* const> dependsOn)
{
    f.DependsOn = dependsOn;
    return f;
}

[[nodiscard]] constexpr TImageField WithChoices(TImageField f, std::span<const TImageChoice> choices)
{
    f.Choices = choices;
    return f;
}

} // namespace ImageRow
