// The second reading (SecondReading.h), written from the model descriptions
// without looking at the program, compared row by row with the program's own
// field tables: every model's image table, the K8 parameter dictionary and the
// K8 editor's field table. Rows are matched by byte offset (and, for bits, by
// the absolute bit they start at), never by name; every instance of a repeated
// row is compared. A difference is either a fault of the program's table (mend
// the table), of the reading (correct the row, saying why), or a difference
// both sides can defend: those are listed in kSettled (SecondReadingLookup.h),
// each with its reason. Any other difference, and any settled entry that no
// longer differs, fails the test.
#include "SecondReading.h"
#include "SecondReadingLookup.h"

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
using SecondReading::TSettled;
using SecondReading::kSettled;
using SecondReadingLookup::IsBitRow;
using SecondReadingLookup::ParameterBytes;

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

// A list with no limits of its own is limited by its codes, whatever the
// width of its bytes; a row the editor always writes as 0 holds 0.
std::pair<qint64, qint64> ProgramRange(const TImageField& f)
{
    const bool wholeBits = f.Kind == TFieldKind::Bits && f.Min == 0 && f.Max == KindLimits(f).second;
    const bool ownLimits = (f.Min != 0 || f.Max != 0) && !wholeBits;
    if (!f.Choices.empty() && !ownLimits)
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
        out.Add(r, "kind",
                QStringLiteral("reading %1/%2 bits, program %3").arg(r.Kind).arg(r.BitCount).arg(KindName(f.Kind)));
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
    const bool byteFlag = IsWholeByte(f) && f.Choices.empty()
                          && (IsWholeFlag(r) || (k8 && r.Width == 1 && r.Min == 0 && r.Max == 1));
    if (readRange != programRange && !byteFlag)
        out.Add(r, "range",
                QStringLiteral("reading %1, program %2").arg(RangeText(readRange), RangeText(programRange)));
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
                                QStringLiteral("id %1: reading byte %2 size %3 kind %4, "
                                               "dictionary byte %5 size %6 kind %7")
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
                            QStringLiteral("dictionary id %1 (byte %2) has no reading row")
                                .arg(field->Id)
                                .arg(field->Offset));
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
