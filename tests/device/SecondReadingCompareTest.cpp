// The second reading (SecondReading.h), written from the model descriptions
// without looking at the program, compared row by row with the program's own
// field tables: every model's image table, the K8 parameter dictionary and the
// K8 editor's field table. Rows are matched by byte offset (and, for bits, by
// the absolute bit they start at), never by name; every instance of a repeated
// row is compared. A difference is either a fault of the program's table (mend
// the table), of the reading (correct the row, saying why), or a difference
// both sides can defend: those are listed in kSettled below, each with its
// reason. Any other difference, and any settled entry that no longer differs,
// fails the test.
#include "SecondReading.h"

#include "BrellowFXImage.h"
#include "BrellowGTImage.h"
#include "BrellowImage.h"
#include "ImageField.h"
#include "K4FXImage.h"
#include "K4Image.h"
#include "K6Image.h"
#include "K8Dictionary.h"
#include "K8EditorLayout.h"
#include "K9FXImage.h"
#include "K9XImage.h"
#include "QuendalFXImage.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace SecondReadingCompare {

using SecondReading::kFields;
using SecondReading::kNoMax;
using SecondReading::kNoMin;
using SecondReading::TReadField;

// A difference both sides can defend, kept as the program has it.
// Offset is the reading row's offset (the parameter id for K8), BitShift its
// bit shift; What names the attribute: "width", "kind", "bits", "range",
// "scale", "codes", "missing" (no program row at the reading's bytes),
// "dictionary" (K8 id, byte, size or kind), or "program <row>" for a program
// row no reading row names (Offset -1 then).
struct TSettled {
    const char* Model;
    qint64 Offset;
    int BitShift;
    const char* What;
    const char* Reason;
};

// Reasons shared by several settled differences.
constexpr const char* kWhyAlarmlog =
    "The field holds 0 to the page's upper limit; the minimum of 1 is a rule of the page that the source and process mode move (0 for a pulse source in Event mode with normal log rate 0), so a stored 0 must show as stored.";
constexpr const char* kWhyAlarmsensor =
    "The alarm's sensor list is built when the page is filled: \"None\" and one entry per sensor with its number and name; the table holds only the number's limits.";
constexpr const char* kWhyPort =
    "The description gives a signed word but offers ports 0 to 65535; the program keeps the same two bytes as an unsigned port so that a port above 32767 is shown and written as typed (the text line of the Brellow GT still carries it as a signed number).";
constexpr const char* kWhyGtspeed =
    "With no entry chosen the description writes 0; the program never writes a speed nobody chose: a stored speed the list lacks is held and kept.";
constexpr const char* kWhyUpperonly =
    "The page's spin edit sets only an upper limit, so its lower limit stays 0; a negative duration, interval or message number means nothing to the logger. A stored negative value is held and kept, not changed.";
constexpr const char* kWhyDayhour =
    "The K9 FX page names no limits for the day-total hour; the program takes 0 to 23, the hour of the day every other model's page gives. A stored value outside is held and kept.";
constexpr const char* kWhyRadio =
    "Two radio buttons: the program lists both codes (0 Table 1, 1 Table 2) and holds any other stored value instead of showing it as Table 1, so that what the logger holds stays as it is.";
constexpr const char* kWhyFixed =
    "The image description calls code 0 \"Fixed\"; the list the page fills says \"Fixed (Disabled)\"; the program shows the page's text.";
constexpr const char* kWhyK8frame =
    "Worked out by the K8 sensor page's own code (the source and its related sensor from the source list, the process mode with the averaging duration), not by a row of the editor's table.";
constexpr const char* kWhyK8hidden =
    "The control is hidden or never shown; the editor's table has no row for it, so the bytes are carried unchanged, which is what the page writes back.";
constexpr const char* kWhyK8sms =
    "The program reads and writes bit 0 of the byte (inverted) and keeps bits 1-7; the description writes the whole byte 0 or 1. For the bytes the logger holds (0 or 1) both agree.";
constexpr const char* kWhyK8time =
    "A schedule time (hour byte, minute byte) is turned into the time edit by the page's own code, not by a row of the editor's table.";
constexpr const char* kWhyK8sdi =
    "The SDI-12 address character and the measurement and custom-command times are handled by the SDI-12 page's own code (address list, hour/minute/second bytes), not by rows of the editor's table.";
constexpr const char* kWhyK8write =
    "The write value is read by the type of the device's first variable (integer or float), so the Modbus page's own code handles it, not a row of the editor's table.";
constexpr const char* kWhyK8date =
    "The date format bits are built from the format and separator lists by the system page's own code, not by a row of the editor's table.";

// clang-format off
constexpr TSettled kSettled[] = {
    {"BrellowFX", 402, 0, "range", kWhyAlarmlog},
    {"K9FX", 2638, 0, "range", kWhyAlarmlog},
    {"BrellowFX", 864, 0, "codes", kWhyAlarmsensor},
    {"K4FX", 508, 0, "codes", kWhyAlarmsensor},
    {"K9FX", 6612, 0, "codes", kWhyAlarmsensor},
    {"QuendalFX", 468, 0, "codes", kWhyAlarmsensor},
    {"K8", 3004, 0, "codes", kWhyAlarmsensor},
    {"BrellowGT", 180, 0, "kind", kWhyPort},
    {"BrellowGT", 224, 0, "kind", kWhyPort},
    {"K9FX", 204, 0, "kind", kWhyPort},
    {"K9FX", 246, 0, "kind", kWhyPort},
    {"K9X", 262, 0, "kind", kWhyPort},
    {"K9X", 282, 0, "kind", kWhyPort},
    {"BrellowGT", 252, 0, "range", kWhyGtspeed},
    {"K4FX", 498, 0, "range", kWhyUpperonly},
    {"K9FX", 6602, 0, "range", kWhyUpperonly},
    {"K9FX", 6616, 0, "range", kWhyUpperonly},
    {"K9FX", 6618, 0, "range", kWhyUpperonly},
    {"K9FX", 276, 0, "range", kWhyUpperonly},
    {"K9FX", 340, 0, "range", kWhyUpperonly},
    {"K9FX", 342, 0, "range", kWhyUpperonly},
    {"K9FX", 344, 0, "range", kWhyUpperonly},
    {"K9FX", 346, 0, "range", kWhyUpperonly},
    {"K9FX", 356, 0, "range", kWhyUpperonly},
    {"K9FX", 358, 0, "range", kWhyUpperonly},
    {"K9FX", 360, 0, "range", kWhyUpperonly},
    {"K9FX", 362, 0, "range", kWhyUpperonly},
    {"K9FX", 372, 0, "range", kWhyUpperonly},
    {"K9FX", 374, 0, "range", kWhyUpperonly},
    {"K9FX", 376, 0, "range", kWhyUpperonly},
    {"K9FX", 378, 0, "range", kWhyUpperonly},
    {"K9FX", 388, 0, "range", kWhyUpperonly},
    {"K9FX", 390, 0, "range", kWhyUpperonly},
    {"K9FX", 392, 0, "range", kWhyUpperonly},
    {"K9FX", 394, 0, "range", kWhyUpperonly},
    {"K9FX", 444, 0, "range", kWhyDayhour},
    {"K9FX", 2728, 0, "codes", kWhyRadio},
    {"K9FX", 432, 0, "codes", kWhyFixed},
    {"K8", 1003, 0, "missing", kWhyK8frame},
    {"K8", 1004, 0, "missing", kWhyK8frame},
    {"K8", 1018, 0, "missing", kWhyK8frame},
    {"K8", 1008, 0, "missing", kWhyK8hidden},
    {"K8", 120, 0, "missing", kWhyK8hidden},
    {"K8", 121, 0, "missing", kWhyK8hidden},
    {"K8", 224, 0, "missing", kWhyK8hidden},
    {"K8", 225, 0, "missing", kWhyK8hidden},
    {"K8", 226, 0, "missing", kWhyK8hidden},
    {"K8", 227, 0, "missing", kWhyK8hidden},
    {"K8", 32, 0, "missing", kWhyK8hidden},
    {"K8", 33, 0, "missing", kWhyK8hidden},
    {"K8", 34, 0, "missing", kWhyK8hidden},
    {"K8", 35, 0, "missing", kWhyK8hidden},
    {"K8", 170, 0, "codes", kWhyK8sms},
    {"K8", 170, 0, "kind", kWhyK8sms},
    {"K8", 60, 0, "missing", kWhyK8time},
    {"K8", 61, 0, "missing", kWhyK8time},
    {"K8", 214, 0, "missing", kWhyK8time},
    {"K8", 215, 0, "missing", kWhyK8time},
    {"K8", 82, 0, "missing", kWhyK8time},
    {"K8", 83, 0, "missing", kWhyK8time},
    {"K8", 90, 0, "missing", kWhyK8time},
    {"K8", 91, 0, "missing", kWhyK8time},
    {"K8", 686, 0, "missing", kWhyK8sdi},
    {"K8", 687, 0, "missing", kWhyK8sdi},
    {"K8", 688, 0, "missing", kWhyK8sdi},
    {"K8", 689, 0, "missing", kWhyK8sdi},
    {"K8", 690, 0, "missing", kWhyK8sdi},
    {"K8", 691, 0, "missing", kWhyK8sdi},
    {"K8", 692, 0, "missing", kWhyK8sdi},
    {"K8", 694, 0, "missing", kWhyK8sdi},
    {"K8", 695, 0, "missing", kWhyK8sdi},
    {"K8", 696, 0, "missing", kWhyK8sdi},
    {"K8", 697, 0, "missing", kWhyK8sdi},
    {"K8", 698, 0, "missing", kWhyK8sdi},
    {"K8", 699, 0, "missing", kWhyK8sdi},
    {"K8", 334, 0, "missing", kWhyK8write},
    {"K8", 4, 2, "missing", kWhyK8date},
};
// clang-format on

// One instance of a program row, with its absolute offset.
struct TProgramInstance {
    const TImageField* Row;
    std::string Path; // record names and the row's name, without instance numbers
    qint64 Offset;
    bool Matched = false;
};

void Flatten(std::span<const TImageField> fields, qint64 base, const std::string& prefix,
             std::vector<TProgramInstance>& out)
{
    for (const TImageField& f : fields) {
        const std::string path = prefix.empty() ? f.ObjectName : prefix + "." + f.ObjectName;
        for (int i = 0; i < f.Count; ++i) {
            const qint64 offset = base + f.Offset + qint64(i) * FieldStride(f);
            if (f.Kind == TFieldKind::Record)
                Flatten(f.Fields, offset, path, out);
            else
                out.push_back({&f, path, offset});
        }
    }
}

bool IsBitRow(const TImageField& f)
{
    return f.Kind == TFieldKind::Bits;
}

bool IsBitRow(const TReadField& f)
{
    const std::string kind = f.Kind;
    return (kind == "flag" || kind == "bits" || kind == "k8param") && f.BitCount > 0;
}

qint64 StartBit(const TProgramInstance& p)
{
    return p.Offset * 8 + (IsBitRow(*p.Row) ? p.Row->BitShift : 0);
}

// The bits [begin, end) a program instance covers.
std::pair<qint64, qint64> BitSpan(const TProgramInstance& p)
{
    if (IsBitRow(*p.Row))
        return {StartBit(p), StartBit(p) + p.Row->BitCount};
    return {p.Offset * 8, (p.Offset + FieldWidth(*p.Row)) * 8};
}

// A reading row for bits no control changes, kept as read.
bool IsKeptBits(const TReadField& r)
{
    const QString label = QString::fromUtf8(r.Label);
    return !*r.Control && IsBitRow(r)
           && (label.contains(QStringLiteral("kept")) || label.contains(QStringLiteral("left unchanged")));
}

// The limits a kind holds by itself; nothing for kinds without integer limits.
std::pair<qint64, qint64> KindLimits(const TImageField& f)
{
    switch (f.Kind) {
    case TFieldKind::Int8: return {-128, 127};
    case TFieldKind::UInt8: return {0, 255};
    case TFieldKind::Int16: return {-32768, 32767};
    case TFieldKind::UInt16: return {0, 65535};
    case TFieldKind::Int32: return {INT32_MIN, INT32_MAX};
    case TFieldKind::UInt32: return {0, 4294967295LL};
    case TFieldKind::IPv4: return {0, 4294967295LL};
    case TFieldKind::Flag:
    case TFieldKind::FlagPositive: return {0, 1};
    case TFieldKind::Bits: return {0, (qint64{1} << f.BitCount) - 1};
    case TFieldKind::Hhmm: return {0, 2359};
    case TFieldKind::Seconds: return {0, 86399};
    default: return {kNoMin, kNoMax};
    }
}

// The span of a list's codes.
std::pair<qint64, qint64> CodeSpan(std::span<const TImageChoice> choices)
{
    qint64 lo = kNoMax;
    qint64 hi = kNoMin;
    for (const TImageChoice& c : choices) {
        lo = std::min<qint64>(lo, c.Value);
        hi = std::max<qint64>(hi, c.Value);
    }
    return {lo, hi};
}

// A list is limited by its codes, whatever the width of its bytes; a row the
// editor always writes as 0 holds 0.
std::pair<qint64, qint64> ProgramRange(const TImageField& f)
{
    if (!f.Choices.empty())
        return CodeSpan(f.Choices);
    if (f.Has(kFieldWrittenZero))
        return {0, 0};
    if (f.Min == 0 && f.Max == 0)
        return KindLimits(f);
    return {f.Min, f.Max};
}

std::pair<qint64, qint64> ReadingRange(const TReadField& r, const TImageField& f)
{
    // A list the reading gives no limit for is limited by its codes.
    if (r.Min == kNoMin && r.Max == kNoMax && *r.Codes && !f.Choices.empty())
        return CodeSpan(f.Choices);
    const auto limits = KindLimits(f);
    return {r.Min == kNoMin ? limits.first : r.Min, r.Max == kNoMax ? limits.second : r.Max};
}

QString RangeText(std::pair<qint64, qint64> range)
{
    auto end = [](qint64 v) {
        return v == kNoMin ? QStringLiteral("-inf") : v == kNoMax ? QStringLiteral("inf") : QString::number(v);
    };
    return end(range.first) + QStringLiteral("..") + end(range.second);
}

const char* KindName(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Int8: return "int8";
    case TFieldKind::UInt8: return "uint8";
    case TFieldKind::Int16: return "int16";
    case TFieldKind::UInt16: return "uint16";
    case TFieldKind::Int32: return "int32";
    case TFieldKind::UInt32: return "uint32";
    case TFieldKind::Flag: return "flag";
    case TFieldKind::FlagPositive: return "flag>0";
    case TFieldKind::Bits: return "bits";
    case TFieldKind::Float32: return "float32";
    case TFieldKind::DecimalFloat: return "decfloat";
    case TFieldKind::Text: return "text";
    case TFieldKind::TextFull: return "textfull";
    case TFieldKind::Hhmm: return "hhmm";
    case TFieldKind::Seconds: return "seconds";
    case TFieldKind::IPv4: return "ipv4";
    case TFieldKind::Record: return "record";
    }
    return "?";
}

// A Bits row of eight bits on a byte boundary is that byte: the program
// spells a byte inside a word, or a byte read as a check box, that way.
bool IsWholeByte(const TImageField& f)
{
    return f.Kind == TFieldKind::Bits && f.BitCount == 8 && f.BitShift % 8 == 0;
}

// A reading flag that counts only a positive value as on.
bool OnWhenPositive(const TReadField& r)
{
    return QString::fromUtf8(r.Shows).contains(QStringLiteral("only when above 0"));
}

bool IsWholeFlag(const TReadField& r)
{
    return std::string(r.Kind) == "flag" && r.BitCount == 0;
}

// The kind the reading's row names, as the program's table would spell it.
bool SameKind(const TReadField& r, const TImageField& f)
{
    const std::string kind = r.Kind;
    if (kind == "k8param")
        return IsBitRow(r) == (IsBitRow(f) && !IsWholeByte(f));
    if (IsBitRow(r))
        return f.Kind == TFieldKind::Bits;
    if (IsWholeByte(f))
        return kind == "uint8" || (IsWholeFlag(r) && r.Width == 1);
    if (kind == "flag")
        return f.Kind == (OnWhenPositive(r) ? TFieldKind::FlagPositive : TFieldKind::Flag);
    if (kind == "text")
        return f.Kind == TFieldKind::Text || f.Kind == TFieldKind::TextFull;
    return kind == KindName(f.Kind);
}

QString ProgramCodes(const TImageField& f)
{
    QStringList pairs;
    for (const TImageChoice& c : f.Choices)
        pairs << QStringLiteral("%1=%2").arg(c.Value).arg(QString::fromUtf8(c.English));
    return pairs.join(QLatin1Char(';'));
}

struct TDifference {
    std::string Model;
    qint64 Offset;
    int BitShift;
    std::string What;
    QString Detail;
    int Instances = 1;
};

std::string Key(const std::string& model, qint64 offset, int bitShift, const std::string& what)
{
    return model + " @" + std::to_string(offset) + "/" + std::to_string(bitShift) + " " + what;
}

// Differences keyed so that all instances of one reading row's attribute
// make one entry.
class TDifferences {
public:
    void Add(const TReadField& r, const std::string& what, const QString& detail)
    {
        Add(r.Model, r.Offset, r.BitShift, what, QStringLiteral("%1 \"%2\": %3").arg(r.Control, r.Label, detail));
    }
    void Add(const std::string& model, qint64 offset, int bitShift, const std::string& what, const QString& detail)
    {
        const std::string key = Key(model, offset, bitShift, what);
        auto it = Entries.find(key);
        if (it != Entries.end()) {
            ++it->second.Instances;
            return;
        }
        Entries.emplace(key, TDifference{model, offset, bitShift, what, detail});
    }
    std::map<std::string, TDifference> Entries;
};

// Compares one reading instance with the program instance at its bytes.
void CompareFields(const TReadField& r, const TImageField& f, TDifferences& out)
{
    const bool k8 = std::string(r.Kind) == "k8param";
    if (!SameKind(r, f))
        out.Add(r, "kind", QStringLiteral("reading %1/%2 bits, program %3").arg(r.Kind).arg(r.BitCount).arg(KindName(f.Kind)));
    if (IsBitRow(r) && IsBitRow(f)) {
        if (r.BitCount != f.BitCount)
            out.Add(r, "bits", QStringLiteral("reading %1 bits, program %2").arg(r.BitCount).arg(f.BitCount));
    } else if (!k8 || !IsBitRow(r)) {
        const qint64 width = IsWholeByte(f) ? 1 : FieldWidth(f);
        if (qint64(r.Width) != width)
            out.Add(r, "width", QStringLiteral("reading %1, program %2").arg(r.Width).arg(width));
    }
    const auto readRange = ReadingRange(r, f);
    const auto programRange = ProgramRange(f);
    // A byte read as a check box: both write 0 or 1; the program shows any
    // other byte as held and keeps it.
    const bool byteFlag = IsWholeByte(f) && f.Choices.empty() && (IsWholeFlag(r) || (k8 && r.Width == 1 && r.Min == 0 && r.Max == 1));
    if (readRange != programRange && !byteFlag)
        out.Add(r, "range", QStringLiteral("reading %1, program %2").arg(RangeText(readRange), RangeText(programRange)));
    if (r.Scale != f.Scale)
        out.Add(r, "scale", QStringLiteral("reading %1, program %2").arg(r.Scale).arg(f.Scale));
    const QString readCodes = QString::fromUtf8(r.Codes);
    const QString programCodes = ProgramCodes(f);
    const bool flagWithoutList = (std::string(r.Kind) == "flag" || (k8 && IsBitRow(r))) && f.Choices.empty();
    if (readCodes != programCodes && !flagWithoutList)
        out.Add(r, "codes", QStringLiteral("reading \"%1\", program \"%2\"").arg(readCodes, programCodes));
}

// The program instance that a reading instance at startBit names: one with
// the same bit count first, then one not yet matched, then any.
TProgramInstance* Find(std::vector<TProgramInstance>& program, qint64 startBit, int bitCount)
{
    TProgramInstance* best = nullptr;
    int bestScore = -1;
    for (auto& p : program) {
        if (StartBit(p) != startBit)
            continue;
        const int score = (IsBitRow(*p.Row) ? p.Row->BitCount : 0) == bitCount ? 2 + !p.Matched : !p.Matched;
        if (score > bestScore) {
            best = &p;
            bestScore = score;
        }
    }
    return best;
}

// A K8 row names its byte offset at the start of its source.
bool ParameterBytes(const TReadField& f, qint64* offset, qint64* step, int* kind)
{
    static const QRegularExpression re(
        QStringLiteral("^byte (\\d+)(?: \\(\\+(\\d+) per instance\\))?, kind (\\d);"));
    const auto m = re.match(QString::fromUtf8(f.Source));
    if (!m.hasMatch())
        return false;
    *offset = m.captured(1).toLongLong();
    *step = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    *kind = m.captured(3).toInt();
    return true;
}

struct TModel {
    const char* Name;
    const TImageLayout* Layout;
};

const std::vector<TModel>& Models()
{
    static const std::vector<TModel> models{
        {"QuendalFX", &kQuendalFXLayout}, {"K4", &kK4Layout},
        {"K6", &kK6Layout},               {"Brellow", &kBrellowLayout},
        {"BrellowGT", &kBrellowGTLayout}, {"BrellowFX", &kBrellowFXLayout},
        {"K4FX", &kK4FXLayout},           {"K9X", &kK9XLayout},
        {"K9FX", &kK9FXLayout},           {"K9XLookup", &kK9XLookupLayout},
        {"K9FXSampler", &kK9FXSamplerLayout}, {"K8", &kK8EditorLayout},
    };
    return models;
}

struct TTally {
    int Rows = 0;        // reading rows compared
    int Instances = 0;   // their instances
    int ProfileRows = 0; // rows outside the image (offset -1)
};

TDifferences CompareAll(std::map<std::string, TTally>& tally)
{
    TDifferences out;
    for (const TModel& model : Models()) {
        std::vector<TProgramInstance> program;
        Flatten(model.Layout->Fields, 0, "", program);
        const bool k8 = std::string(model.Name) == "K8";
        std::set<qint64> namedIds;
        for (const TReadField& r : kFields) {
            if (std::string(r.Model) != model.Name)
                continue;
            TTally& t = tally[model.Name];
            if (r.Offset < 0) {
                ++t.ProfileRows;
                continue;
            }
            ++t.Rows;
            qint64 byte = r.Offset;
            qint64 step = r.Stride;
            int dictionaryKind = 0;
            if (k8 && !ParameterBytes(r, &byte, &step, &dictionaryKind)) {
                out.Add(r, "dictionary", QStringLiteral("the row names no byte offset"));
                continue;
            }
            for (int i = 0; i < r.Count; ++i) {
                ++t.Instances;
                const qint64 offset = byte + qint64(i) * step;
                if (k8) {
                    const qint64 id = r.Offset + qint64(i) * r.Stride;
                    namedIds.insert(id);
                    const auto field = K8FieldOf(static_cast<std::uint16_t>(id));
                    if (!field) {
                        out.Add(r, "dictionary", QStringLiteral("id %1 is not in the dictionary").arg(id));
                    } else if (field->Offset != offset || field->Size != r.Width
                               || static_cast<int>(field->Kind) != dictionaryKind) {
                        out.Add(r, "dictionary",
                                QStringLiteral("id %1: reading byte %2 size %3 kind %4, dictionary byte %5 size %6 kind %7")
                                    .arg(id).arg(offset).arg(r.Width).arg(dictionaryKind)
                                    .arg(field->Offset).arg(field->Size).arg(static_cast<int>(field->Kind)));
                    }
                    // Carried parameters have no control and no row in the editor's table.
                    if (std::string(r.Control).empty())
                        continue;
                }
                const qint64 startBit = offset * 8 + (IsBitRow(r) ? r.BitShift : 0);
                if (IsKeptBits(r)) {
                    // The program keeps every bit no row of its table names.
                    for (const auto& p : program) {
                        const auto [begin, end] = BitSpan(p);
                        if (begin < startBit + r.BitCount && startBit < end)
                            out.Add(r, "kept", QStringLiteral("program row %1 changes kept bits")
                                                   .arg(QString::fromStdString(p.Path)));
                    }
                    continue;
                }
                TProgramInstance* p = Find(program, startBit, IsBitRow(r) ? r.BitCount : 0);
                if (!p) {
                    out.Add(r, "missing", QStringLiteral("no program row at byte %1").arg(offset));
                    continue;
                }
                p->Matched = true;
                CompareFields(r, *p->Row, out);
            }
        }
        for (const auto& p : program) {
            if (!p.Matched)
                out.Add(model.Name, -1, 0, "program " + p.Path,
                        QStringLiteral("program row %1 at byte %2 (%3) has no reading row")
                            .arg(QString::fromStdString(p.Path)).arg(p.Offset).arg(KindName(p.Row->Kind)));
        }
        if (k8) {
            for (int index = 0; index < kK8ParameterCount; ++index) {
                const auto field = K8FieldAt(index);
                if (field && !namedIds.count(field->Id))
                    out.Add("K8", field->Id, 0, "dictionary",
                            QStringLiteral("dictionary id %1 (byte %2) has no reading row").arg(field->Id).arg(field->Offset));
            }
        }
    }
    return out;
}

TEST(SecondReadingCompare, EveryProgramTableAgreesWithTheSecondReading)
{
    std::map<std::string, TTally> tally;
    const TDifferences found = CompareAll(tally);

    std::map<std::string, const TSettled*> settled;
    for (const TSettled& s : kSettled)
        settled.emplace(Key(s.Model, s.Offset, s.BitShift, s.What), &s);

    std::map<std::string, int> differing;
    std::map<std::string, int> settledCount;
    QStringList unexplained;
    for (const auto& [key, d] : found.Entries) {
        ++differing[d.Model];
        if (settled.count(key)) {
            ++settledCount[d.Model];
            continue;
        }
        unexplained << QStringLiteral("{\"%1\", %2, %3, \"%4\", \"\"}, // %5 (%6 instances)")
                           .arg(QString::fromStdString(d.Model))
                           .arg(d.Offset)
                           .arg(d.BitShift)
                           .arg(QString::fromStdString(d.What), d.Detail)
                           .arg(d.Instances);
    }
    QStringList stale;
    for (const auto& [key, s] : settled)
        if (!found.Entries.count(key))
            stale << QString::fromStdString(key);

    for (const auto& [model, t] : tally)
        std::cout << model << ": " << t.Rows << " rows (" << t.Instances << " instances) compared, " << t.ProfileRows
                  << " outside the image, " << differing[model] << " differences, " << settledCount[model]
                  << " settled\n";

    EXPECT_TRUE(unexplained.isEmpty()) << unexplained.size() << " unexplained differences:\n"
                                       << qPrintable(unexplained.join(QLatin1Char('\n')));
    EXPECT_TRUE(stale.isEmpty()) << "settled differences that no longer differ:\n"
                                 << qPrintable(stale.join(QLatin1Char('\n')));
}

TEST(SecondReadingCompare, EverySettledDifferenceGivesItsReason)
{
    std::set<std::string> keys;
    for (const TSettled& s : kSettled) {
        const std::string key = Key(s.Model, s.Offset, s.BitShift, s.What);
        EXPECT_STRNE(s.Reason, "") << key;
        EXPECT_TRUE(keys.insert(key).second) << key << " is listed twice";
    }
}

} // namespace SecondReadingCompare
