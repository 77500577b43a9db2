/*
 * Converts between the raw bytes of a configuration image and typed values, as directed by the
 * rows of a field table. A caller with a path goes through FindField, which finds the row and its
 * absolute offset in a flattened copy of the layout; ReadField or WriteField then picks the coding
 * by the row's kind. Writes check the value's type and range before they touch a byte, so a
 * refused write leaves the image as it was. The flattened layouts are the one shared state, built
 * on first use under a mutex and kept. Scaling is separate: WriteField takes stored units, so a
 * shown number goes through StoredFromDisplay first.
 */
#include "ImageCodec.h"

#include <QHash>
#include <QStringList>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "DecimalFloat.h"
#include "IPv4Address.h"
#include "RegionalText.h"
#include "SingleFloat.h"
#include "Texts.h"
#include "Windows1252.h"

namespace {

// Compares by subtraction, because offset + bytes could wrap in 32 bits and pass a huge offset as
// small. In a 10-byte image, 2 bytes at offset 8 fit and 3 do not; 0 bytes at offset 10 also fit.
bool Fits(qsizetype imageSize, quint32 offset, quint32 bytes)
{
    return imageSize >= 0 && offset <= quint64(imageSize) && bytes <= quint64(imageSize) - offset;
}

// Needs bytes of at least 1 and no bits set in raw above that width. Flipping the sign bit and
// subtracting it again carries the sign upward: for one byte, 0xFE ^ 0x80 is 0x7E, and 0x7E - 0x80
// is -2.
qint64 SignExtend(quint64 raw, quint32 bytes)
{
    const int bits = int(bytes) * 8;
    if (bits >= 64)
        return qint64(raw);
    const quint64 sign = quint64{1} << (bits - 1);
    return qint64((raw ^ sign) - sign);
}

// Decides the default limits in FieldMin and FieldMax. ReadField chooses its sign extension per
// kind and does not ask here.
bool IsSigned(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Int8:
    case TFieldKind::Int16:
    case TFieldKind::Int32:
    case TFieldKind::Flag:
    case TFieldKind::FlagPositive:
    case TFieldKind::Hhmm:
        return true;
    default:
        return false;
    }
}

const qint64* AsInt(const TFieldValue& v) { return std::get_if<qint64>(&v); }

// For writes whose bounds were checked before.
void Put(QByteArray& image, quint32 offset, quint32 bytes, quint64 value)
{
    for (quint32 i = 0; i < bytes; ++i)
        image[offset + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

std::optional<quint64> ReadUnsigned(QByteArrayView image, quint32 offset, quint32 bytes)
{
    // More than 8 bytes would shift past the 64 bits of the result.
    if (bytes > 8 || !Fits(image.size(), offset, bytes))
        return std::nullopt;
    // The lowest address holds the lowest byte: 34 12 in the image reads as 0x1234.
    quint64 v = 0;
    for (quint32 i = 0; i < bytes; ++i)
        v |= quint64(quint8(image[offset + i])) << (8 * i);
    return v;
}

// Value bits above the given width are dropped without an error, so a caller that cares about
// range checks it first.
bool WriteUnsigned(QByteArray& image, quint32 offset, quint32 bytes, quint64 value)
{
    if (bytes > 8 || !Fits(image.size(), offset, bytes))
        return false;
    for (quint32 i = 0; i < bytes; ++i)
        image[offset + i] = char((value >> (8 * i)) & 0xFF);
    return true;
}

// A field outside the image gives a null string, which compares equal to an empty text; callers
// that must tell the two apart check the bounds themselves.
QString ReadText(QByteArrayView image, quint32 offset, quint32 width)
{
    if (!Fits(image.size(), offset, width))
        return {};
    const QByteArrayView field = image.sliced(offset, width);
    const qsizetype nul = field.indexOf('\0');
    return FromWindows1252(nul < 0 ? field : field.first(nul));
}

bool WriteText(QByteArray& image, quint32 offset, quint32 width, const QString& text, quint32 maxChars,
               bool keepNul)
{
    if (width == 0 || !Fits(image.size(), offset, width))
        return false;
    // The limit counts bytes, which equals characters because Windows-1252 uses one byte for each.
    // With width 30 and maxChars 30, keepNul lowers it to 29.
    quint32 limit = qMin(maxChars, width);
    if (keepNul)
        limit = qMin(limit, width - 1);
    TWindows1252Text encoded = EncodeWindows1252(text);
    if (!encoded.Whole())
        return false;
    QByteArray bytes = std::move(encoded.Bytes);
    // A NUL inside the text would end it early on reading; cut there.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    // A text that is too long is shortened and still counts as written; it is not refused.
    if (quint32(bytes.size()) > limit)
        bytes.truncate(limit);
    std::memcpy(image.data() + offset, bytes.constData(), size_t(bytes.size()));
    // A text that fills the field gets no NUL, since that byte would land on the neighbouring
    // field.
    if (quint32(bytes.size()) < width)
        image[offset + quint32(bytes.size())] = '\0';
    return true;
}

// 1430 gives 14:30, while 1275 (minute 75) and 2400 (hour 24) give nullopt.
std::optional<QTime> TimeFromHhmm(qint64 hhmm)
{
    if (hhmm < 0)
        return std::nullopt;
    const qint64 h = hhmm / 100;
    const qint64 m = hhmm % 100;
    if (h > 23 || m > 59)
        return std::nullopt;
    return QTime(int(h), int(m));
}

// Seconds are dropped. The largest result, 2359, fits the int16. An invalid QTime has hour and
// minute -1 and would give -101, so WriteField tests validity before calling.
qint16 HhmmFromTime(const QTime& time)
{
    return qint16(time.hour() * 100 + time.minute());
}

quint32 StampFromWallClock(const QDateTime& wallClock)
{
    const QDateTime asUtc(wallClock.date(), wallClock.time(), Qt::UTC);
    return quint32(quint64(asUtc.toSecsSinceEpoch()) & 0xFFFFFFFFu);
}

QDateTime WallClockFromStamp(quint32 stamp)
{
    // The stamp is widened as unsigned, so values with the top bit set stay dates after 2038 and
    // do not turn into dates before 1970.
    return QDateTime::fromSecsSinceEpoch(qint64(stamp), Qt::UTC);
}

std::optional<QTime> TimeFromSeconds(qint64 seconds)
{
    // 86399 is 23:59:59. The check must come before addSecs, which wraps at midnight and would
    // turn 86400 into 00:00.
    if (seconds < 0 || seconds > 86399)
        return std::nullopt;
    return QTime(0, 0).addSecs(int(seconds));
}

qint64 FieldMin(const TImageField& f)
{
    // The row's own limits count as soon as either is non-zero, so a row with 0 to 100 returns its
    // 0 from here. Only when both are 0 do the kind's limits apply.
    if (f.Min != 0 || f.Max != 0)
        return f.Min;
    // The lowest signed value is the sign bit alone: for one byte, 0x80 extends to -128.
    if (IsSigned(f.Kind))
        return SignExtend(quint64{1} << (FieldWidth(f) * 8 - 1), FieldWidth(f));
    return 0;
}

qint64 FieldMax(const TImageField& f)
{
    if (f.Min != 0 || f.Max != 0)
        return f.Max;
    // Bits rows are limited by their bit count and not by the word around them: 3 bits give 7.
    if (f.Kind == TFieldKind::Bits)
        return (qint64{1} << f.BitCount) - 1;
    const quint32 bits = FieldWidth(f) * 8;
    // Widths with no integer limit here, such as the six bytes of a decimal number, give 0; the
    // test also keeps the shifts below within qint64.
    if (bits == 0 || bits > 32)
        return 0;
    if (IsSigned(f.Kind))
        return (qint64{1} << (bits - 1)) - 1;
    return (qint64{1} << bits) - 1;
}

QString FieldRangeText(const TImageField& f, const QLocale& locale)
{
    switch (f.Kind) {
    case TFieldKind::Int8:
    case TFieldKind::Int16:
    case TFieldKind::Int32:
    case TFieldKind::UInt8:
    case TFieldKind::UInt16:
    case TFieldKind::UInt32:
        return NumberRangeText(DisplayFromStored(f, FieldMin(f)), DisplayFromStored(f, FieldMax(f)), locale);
    case TFieldKind::Float32:
        // Written out: the number fields' keys take no exponent.
        return SingleRangeDigitsText(locale);
    case TFieldKind::DecimalFloat: {
        // Nine significant digits at the largest decimal exponent the
        // exponent byte holds.
        QLocale form = locale;
        // Without group separators the text has the plain form a user can type back.
        form.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        constexpr double kLargest = 9.99999999e126;
        // All nine digits are needed: with eight, the value would round up to 1e127, beyond the
        // largest.
        return form.toString(-kLargest, 'g', 9) + QStringLiteral(" to ") + form.toString(kLargest, 'g', 9);
    }
    default:
        return QString();
    }
}

TFieldValue ReadField(QByteArrayView image, const TImageField& f, quint32 offset)
{
    const quint32 width = FieldWidth(f);
    // The dereferences below rely on this check. They also need integer, flag and bit rows of at
    // most 8 bytes, and fixed-size kinds such as Float32 or Hhmm no narrower than their natural
    // width, because those access their full size whatever Width says.
    if (f.Kind == TFieldKind::Record || !Fits(image.size(), offset, width) || width == 0)
        return std::monostate{};
    switch (f.Kind) {
    case TFieldKind::Int8:
    case TFieldKind::Int16:
    case TFieldKind::Int32:
        return SignExtend(*ReadUnsigned(image, offset, width), width);
    case TFieldKind::UInt8:
    case TFieldKind::UInt16:
    case TFieldKind::UInt32:
        return qint64(*ReadUnsigned(image, offset, width));
    case TFieldKind::Flag:
        return qint64(*ReadUnsigned(image, offset, width) != 0 ? 1 : 0);
    case TFieldKind::FlagPositive:
        // The sign matters here: a stored 0xFFFF is -1 and reads as off, while a plain Flag reads
        // the same bytes as on.
        return qint64(SignExtend(*ReadUnsigned(image, offset, width), width) > 0 ? 1 : 0);
    case TFieldKind::Bits: {
        const quint64 word = *ReadUnsigned(image, offset, width);
        // With BitShift 4 and BitCount 3, the word 0x1254 gives 5.
        qint64 v = qint64((word >> f.BitShift) & ((quint64{1} << f.BitCount) - 1));
        // An inverted row is on exactly when all its bits are clear.
        if (f.Has(kFieldInverted))
            v = v == 0 ? 1 : 0;
        return v;
    }
    case TFieldKind::Float32:
        return double(std::bit_cast<float>(quint32(*ReadUnsigned(image, offset, 4))));
    case TFieldKind::DecimalFloat: {
        TDecimalFloatBytes b{};
        for (int i = 0; i < 6; ++i)
            b[i] = quint8(image[offset + i]);
        return DecodeDecimalFloat(b);
    }
    case TFieldKind::Text:
    case TFieldKind::TextFull:
        return ReadText(image, offset, width);
    case TFieldKind::Hhmm: {
        const auto t = TimeFromHhmm(SignExtend(*ReadUnsigned(image, offset, 2), 2));
        // A null QTime tells the caller that the field exists but holds no valid time, unlike
        // std::monostate for a field outside the image.
        return t ? *t : QTime();
    }
    case TFieldKind::Seconds: {
        const auto t = TimeFromSeconds(SignExtend(*ReadUnsigned(image, offset, 4), 4));
        return t ? *t : QTime();
    }
    case TFieldKind::IPv4:
        return FormatIPv4(quint32(*ReadUnsigned(image, offset, 4)));
    case TFieldKind::Record:
        break;
    }
    return std::monostate{};
}

TFieldResult WriteField(QByteArray& image, const TImageField& f, quint32 offset, const TFieldValue& value)
{
    const quint32 width = FieldWidth(f);
    // Tested before the bounds, so a Record row reports a wrong type even when it lies outside the
    // image.
    if (f.Kind == TFieldKind::Record)
        return TFieldResult::WrongValueType;
    if (width == 0 || !Fits(image.size(), offset, width))
        return TFieldResult::OutOfBounds;
    switch (f.Kind) {
    case TFieldKind::Int8:
    case TFieldKind::Int16:
    case TFieldKind::Int32:
    case TFieldKind::UInt8:
    case TFieldKind::UInt16:
    case TFieldKind::UInt32: {
        const qint64* v = AsInt(value);
        if (!v)
            return TFieldResult::WrongValueType;
        // Limits set in the row replace those of the kind, so they must lie within what the width
        // can hold; Put keeps just the low bytes.
        if (*v < FieldMin(f) || *v > FieldMax(f))
            return TFieldResult::OutOfRange;
        Put(image, offset, width, quint64(*v));
        return TFieldResult::Ok;
    }
    case TFieldKind::Flag:
    case TFieldKind::FlagPositive: {
        const qint64* v = AsInt(value);
        if (!v)
            return TFieldResult::WrongValueType;
        // Any non-zero value is stored as 1 and no range error is given, so writing back a flag
        // that was read as on normalises an odd stored value.
        Put(image, offset, width, *v != 0 ? 1 : 0);
        return TFieldResult::Ok;
    }
    case TFieldKind::Bits: {
        const qint64* v = AsInt(value);
        if (!v)
            return TFieldResult::WrongValueType;
        if (*v < FieldMin(f) || *v > FieldMax(f))
            return TFieldResult::OutOfRange;
        quint64 bits = quint64(*v);
        // An inverted row writes 0 for on and 1 for off.
        if (f.Has(kFieldInverted)) {
            // An inverted row reads back as 0 or 1 whatever its bit count, so a larger value could
            // not survive the round trip.
            if (*v != 0 && *v != 1)
                return TFieldResult::OutOfRange;
            bits = *v == 0 ? 1 : 0;
        }
        // Replaces the row's own bits and keeps its neighbours in the word. With BitShift 4 and
        // BitCount 3 the mask is 0x70, so writing 5 into 0x1234 gives 0x1254.
        const quint64 mask = ((quint64{1} << f.BitCount) - 1) << f.BitShift;
        const quint64 word = *ReadUnsigned(image, offset, width);
        Put(image, offset, width, (word & ~mask) | ((bits << f.BitShift) & mask));
        return TFieldResult::Ok;
    }
    case TFieldKind::Float32: {
        const double* v = std::get_if<double>(&value);
        if (!v)
            return TFieldResult::WrongValueType;
        const std::optional<float> single = SingleFromDouble(*v);
        if (!single)
            return TFieldResult::Unrepresentable;
        Put(image, offset, 4, std::bit_cast<quint32>(*single));
        return TFieldResult::Ok;
    }
    case TFieldKind::DecimalFloat: {
        const double* v = std::get_if<double>(&value);
        if (!v)
            return TFieldResult::WrongValueType;
        const auto bytes = EncodeDecimalFloat(*v);
        if (!bytes)
            return TFieldResult::Unrepresentable;
        for (int i = 0; i < 6; ++i)
            image[offset + i] = char((*bytes)[i]);
        return TFieldResult::Ok;
    }
    case TFieldKind::Text:
    case TFieldKind::TextFull: {
        const QString* v = std::get_if<QString>(&value);
        if (!v)
            return TFieldResult::WrongValueType;
        // A Max of 0 allows the whole width, and a Max above the width is cut to it. WriteText
        // then takes one more off for kind Text, to keep room for the NUL.
        const quint32 maxChars = f.Max > 0 ? quint32(qMin<qint64>(f.Max, width)) : width;
        // A letter the logger cannot hold is refused, never turned into "?".
        if (!EncodeWindows1252(*v).Whole())
            return TFieldResult::NotInCodePage;
        // WriteText returns the same false for a bad letter as for a bad position, so the code
        // page test above is what lets the caller learn the cause.
        return WriteText(image, offset, width, *v, maxChars, f.Kind == TFieldKind::Text) ? TFieldResult::Ok
                                                                                          : TFieldResult::OutOfBounds;
    }
    case TFieldKind::Hhmm: {
        const QTime* v = std::get_if<QTime>(&value);
        if (!v)
            return TFieldResult::WrongValueType;
        if (!v->isValid())
            return TFieldResult::Unrepresentable;
        Put(image, offset, 2, quint16(HhmmFromTime(*v)));
        return TFieldResult::Ok;
    }
    case TFieldKind::Seconds: {
        const QTime* v = std::get_if<QTime>(&value);
        if (!v)
            return TFieldResult::WrongValueType;
        if (!v->isValid())
            return TFieldResult::Unrepresentable;
        // Counting from midnight keeps a valid time within 0 to 86399, the range TimeFromSeconds
        // accepts: 01:00:00 is stored as 3600.
        Put(image, offset, 4, quint32(QTime(0, 0).secsTo(*v)));
        return TFieldResult::Ok;
    }
    case TFieldKind::IPv4: {
        const QString* v = std::get_if<QString>(&value);
        if (!v)
            return TFieldResult::WrongValueType;
        const auto ip = ParseIPv4(*v);
        if (!ip)
            return TFieldResult::Unrepresentable;
        Put(image, offset, 4, *ip);
        return TFieldResult::Ok;
    }
    case TFieldKind::Record:
        break;
    }
    return TFieldResult::WrongValueType;
}

namespace {

// Falls back to the 1-based number when the row has no name for this instance.
QString InstanceLabel(const TImageField& f, int i)
{
    if (i >= 0 && std::size_t(i) < f.InstanceNames.size())
        return QString::fromLatin1(f.InstanceNames[std::size_t(i)]);
    return QString::number(i + 1);
}

// Adds the leaf rows below rows to out, recursing into records with their absolute offset as the
// new base. For a record "Sensor" at 100 with 4 instances of 20 bytes, holding "cbxEnable#" at 6,
// the third instance gives offset 100 + 40 + 6 = 146, path "Sensor3/cbxEnable3" and Index {2, -1,
// -1, -1}.
void Walk(std::span<const TImageField> rows, quint32 base, const QString& pathPrefix, const QString& enclosingLabel,
          std::array<qint16, 4> index, int depth, std::vector<TFieldAt>& out)
{
    for (const TImageField& f : rows) {
        const QString name = QString::fromLatin1(f.ObjectName);
        for (int i = 0; i < f.Count; ++i) {
            const quint32 offset = base + f.Offset + FieldStride(f) * quint32(i);
            std::array<qint16, 4> idx = index;
            const bool repeated = f.Count > 1;
            // Beyond four repeated levels the instance is left out of Index, but offset and path
            // stay exact.
            if (repeated && depth < 4)
                idx[std::size_t(depth)] = qint16(i);
            // A row that does not repeat passes on the label around it, so a '#' inside a single
            // record still resolves to the outer instance.
            const QString label = repeated ? InstanceLabel(f, i) : enclosingLabel;
            if (f.Kind == TFieldKind::Record) {
                const QString recordName = name.contains(QLatin1Char('#')) ? QString(name).replace(QLatin1Char('#'), label)
                                                                           : name + (repeated ? label : QString());
                // Depth grows only for repeated records, so a single record takes no slot in
                // Index.
                Walk(f.Fields, offset, pathPrefix + recordName + QLatin1Char('/'), label, idx,
                     repeated ? depth + 1 : depth, out);
                continue;
            }
            TFieldAt at;
            // Points into the layout's table and does not copy the row, so the table must outlive
            // the flattened list.
            at.Field = &f;
            at.Offset = offset;
            at.Name = QString(name).replace(QLatin1Char('#'), label);
            at.Path = pathPrefix + at.Name;
            // Without a '#' the instances would share one path; the suffix, as in "[2]", keeps
            // them apart, while Name stays the same for all of them.
            if (repeated && !name.contains(QLatin1Char('#')))
                at.Path += QLatin1Char('[') + label + QLatin1Char(']');
            at.Index = idx;
            out.push_back(std::move(at));
        }
    }
}

} // namespace

namespace {

// A layout's fields flattened once, with each path's first field. Layouts
// are tables that live as long as the program; an editor looks fields up by
// path for every cell and control it shows, and walking a whole layout for
// each made opening the larger editors take a second.
struct TCodecFlatLayout {
    // ByPath holds positions in this vector, so its order must not change once the map is filled.
    std::vector<TFieldAt> Fields;
    QHash<QString, std::size_t> ByPath;
};

const TCodecFlatLayout& CodecFlatLayoutOf(const TImageLayout& layout)
{
    // The key holds the table as well as the layout's address, so a layout
    // built on the stack at a reused address never reads another's fields.
    using TKey = std::tuple<const TImageLayout*, const TImageField*, std::size_t, quint32>;
    static std::mutex guard;
    static std::map<TKey, std::unique_ptr<const TCodecFlatLayout>> cache;
    // The key compares addresses and sizes, not contents: a table changed in place after its first
    // lookup would still be answered from the old list.
    const TKey key{&layout, layout.Fields.data(), layout.Fields.size(), layout.Size};
    // Held while the list is built, so two threads cannot build the same one. The returned
    // reference stays good after the unlock, because entries are neither changed nor removed once
    // filled.
    const std::lock_guard<std::mutex> lock(guard);
    std::unique_ptr<const TCodecFlatLayout>& held = cache[key];
    if (!held) {
        auto flat = std::make_unique<TCodecFlatLayout>();
        Walk(layout.Fields, 0, QString(), QString(), {-1, -1, -1, -1}, 0, flat->Fields);
        flat->ByPath.reserve(qsizetype(flat->Fields.size()));
        for (std::size_t i = 0; i < flat->Fields.size(); ++i) {
            // QHash::insert would replace an earlier entry, so this test is what makes the first
            // field win when two share a path. The later one remains in Fields.
            if (!flat->ByPath.contains(flat->Fields[i].Path))
                flat->ByPath.insert(flat->Fields[i].Path, i);
        }
        // Stored only when complete; if building throws, the entry stays null and the next call
        // tries again.
        held = std::move(flat);
    }
    return *held;
}

} // namespace

// The cached list itself, not a copy of it: the editors' page checks and
// the binder walk it many times per change.
const std::vector<TFieldAt>& FlattenFields(const TImageLayout& layout)
{
    return CodecFlatLayoutOf(layout).Fields;
}

std::optional<TFieldAt> FindField(const TImageLayout& layout, const QString& path)
{
    const TCodecFlatLayout& flat = CodecFlatLayoutOf(layout);
    const auto at = flat.ByPath.constFind(path);
    if (at == flat.ByPath.cend())
        return std::nullopt;
    // Returns a copy, but its Field still points into the layout's table.
    return flat.Fields[at.value()];
}

TFieldValue ReadField(QByteArrayView image, const TImageLayout& layout, const QString& path)
{
    const auto at = FindField(layout, path);
    return at ? ReadField(image, *at->Field, at->Offset) : TFieldValue{};
}

TFieldResult WriteField(QByteArray& image, const TImageLayout& layout, const QString& path, const TFieldValue& value)
{
    const auto at = FindField(layout, path);
    return at ? WriteField(image, *at->Field, at->Offset, value) : TFieldResult::OutOfBounds;
}

QString ChoiceText(const TImageLayout& layout, const TImageField& field, qsizetype index)
{
    if (index < 0 || std::size_t(index) >= field.Choices.size())
        return {};
    // A named variable keeps the bytes alive while Tr uses the pointer. The objectName goes in
    // with any '#' unresolved, so all instances of a row share one text.
    const QByteArray id = QByteArray(field.ObjectName) + '.' + QByteArray::number(index);
    return Tr(TText{layout.TextUnit, id.constData(), field.Choices[std::size_t(index)].English});
}

// The first entry wins when two have the same code. A result of -1 can go straight to ChoiceText,
// which answers it with an empty text.
qsizetype ChoiceIndex(const TImageField& field, qint64 code)
{
    for (std::size_t i = 0; i < field.Choices.size(); ++i) {
        if (field.Choices[i].Value == code)
            return qsizetype(i);
    }
    return -1;
}

double DisplayFromStored(const TImageField& field, qint64 stored)
{
    // A Scale of 0 counts as 1, which avoids a division by zero; 840 minutes with Scale 60 show as
    // 14 hours.
    return double(stored) / double(field.Scale != 0 ? field.Scale : 1);
}

std::optional<qint64> StoredFromDisplay(const TImageField& field, double shown)
{
    // The shown value itself must lie within the limits (14.01 hours is refused even
    // though its minutes would be cut to 840).
    double scaled = shown * double(field.Scale != 0 ? field.Scale : 1);
    // A decimal typed is held as the nearest binary number, so its product
    // can fall a hair short of the whole number it stands for (8.45 hours
    // x 60 is 506.99999999999994): within a few units of the last place,
    // it is that whole number, and cut toward zero only beyond it.
    const double whole = std::round(scaled);
    // The tolerance grows with the number: near 507 it is about 4.5e-13, enough to take in the
    // 8.45 hours above, while 506.9 stays as it is and is later cut to 506.
    if (std::isfinite(scaled) && std::abs(scaled - whole) <= 4 * std::numeric_limits<double>::epsilon() * std::abs(whole))
        scaled = whole;
    // NaN passes both comparisons, so the finite test is needed. The limits also keep the
    // conversion to qint64 below in range.
    if (!std::isfinite(scaled) || scaled < double(FieldMin(field)) || scaled > double(FieldMax(field)))
        return std::nullopt;
    // Cuts toward zero on both sides: 123.9 gives 123 and -123.9 gives -123.
    return qint64(std::trunc(scaled));
}
