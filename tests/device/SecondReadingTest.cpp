// The second reading of the configuration images is data that a comparison
// with the program's field tables relies on; these checks keep the table
// consistent with itself: every row lies inside its model's image, no two rows
// of a model claim the same bytes unless they are disjoint bits of one byte or
// word or say that they share bytes, and every list code appears once.
#include "SecondReading.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace SecondReadingChecks {

using SecondReading::kFields;
using SecondReading::kImages;
using SecondReading::TReadField;

// Returns a pointer into kImages, or null for a model without an image; callers test for null. The
// name goes into a std::string because comparing two const char* would compare addresses, not
// text.
const SecondReading::TReadImage* ImageOf(const char* model)
{
    for (const auto& image : kImages)
        if (std::string(image.Model) == model)
            return &image;
    return nullptr;
}

// A flag or k8param row with BitCount 0 is not a bit row: it then claims its whole width in the
// overlap tests.
bool IsBitRow(const TReadField& f)
{
    const std::string kind = f.Kind;
    return (kind == "bits" || kind == "flag" || kind == "k8param") && f.BitCount > 0;
}

// The mark is a phrase inside the free text of Rule, so rewording that text changes which overlaps
// are accepted.
bool SharesBytes(const TReadField& f)
{
    return QString::fromUtf8(f.Rule).contains(QStringLiteral("shares bytes"));
}

bool IsParameter(const TReadField& f)
{
    return std::string(f.Kind) == "k8param";
}

// A parameter row names its byte offset at the start of its source:
// "byte N, kind K" or "byte N (+B per instance), kind K".
bool ParameterBytes(const TReadField& f, qint64* offset, qint64* step, int* kind = nullptr)
{
    // Compiled once and anchored at the start; the semicolon after the kind must be there. "byte
    // 40 (+108 per instance), kind 4;" gives offset 40, step 108 and kind 4, and without the
    // bracket the step is 0. Without a match the outputs keep the caller's values.
    static const QRegularExpression re(
        QStringLiteral("^byte (\\d+)(?: \\(\\+(\\d+) per instance\\))?, kind (\\d);"));
    const auto m = re.match(QString::fromUtf8(f.Source));
    if (!m.hasMatch())
        return false;
    *offset = m.captured(1).toLongLong();
    *step = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    if (kind)
        *kind = m.captured(3).toInt();
    return true;
}

// For a parameter row the number after @ is the parameter id, since Offset holds the id there and
// the byte offset stands in Source.
QString Name(const TReadField& f)
{
    return QStringLiteral("%1 %2 \"%3\" @%4").arg(f.Model, f.Control, f.Label).arg(f.Offset);
}

TEST(SecondReading, EveryRowNamesAKnownModelAndAKnownKind)
{
    const QSet<QString> kinds{"int8", "uint8", "int16", "uint16", "int32", "uint32", "flag", "bits",
                              "float32", "decfloat", "text", "hhmm", "seconds", "ipv4", "k8param"};
    for (const auto& f : kFields) {
        EXPECT_NE(ImageOf(f.Model), nullptr) << qPrintable(Name(f));
        EXPECT_TRUE(kinds.contains(QString::fromUtf8(f.Kind))) << qPrintable(Name(f));
        EXPECT_GE(f.Count, 1) << qPrintable(Name(f));
        EXPECT_GE(f.Scale, 1) << qPrintable(Name(f));
        EXPECT_LE(f.Min, f.Max) << qPrintable(Name(f));
        EXPECT_STRNE(f.Label, "") << qPrintable(Name(f));
        EXPECT_STRNE(f.Source, "") << qPrintable(Name(f));
        // A parameter row is left out because its Stride counts ids between instances, not bytes,
        // and may well be smaller than Width. The next check still wants it above zero, or all
        // instances would fall on one id.
        if (f.Count > 1 && !IsParameter(f)) {
            EXPECT_GE(f.Stride, f.Width) << qPrintable(Name(f));
        }
        if (f.Count > 1) {
            EXPECT_GT(f.Stride, 0) << qPrintable(Name(f));
        }
        if (std::string(f.Kind) == "bits") {
            EXPECT_GT(f.BitCount, 0) << qPrintable(Name(f));
        }
        if (IsBitRow(f)) {
            // The highest bit must stay inside the field: with Width 2, a shift of 12 and a count
            // of 4 reach 16 and just fit.
            EXPECT_LE(f.BitShift + f.BitCount, f.Width * 8) << qPrintable(Name(f));
        }
        // A text keeps its characters inside its field (most leave room for the NUL).
        if (std::string(f.Kind) == "text" && f.Offset >= 0 && f.Max != SecondReading::kNoMax) {
            EXPECT_LE(f.Max, f.Width) << qPrintable(Name(f));
        }
    }
}

TEST(SecondReading, EveryImageRowLiesInsideItsImage)
{
    for (const auto& f : kFields) {
        const auto* image = ImageOf(f.Model);
        // A negative Offset marks a row with no place in the image. An unknown model is skipped
        // here because EveryRowNamesAKnownModelAndAKnownKind reports it.
        if (!image || f.Offset < 0)
            continue;
        ASSERT_GT(f.Width, 0) << qPrintable(Name(f));
        qint64 offset = f.Offset;
        qint64 step = f.Stride;
        if (IsParameter(f)) {
            ASSERT_TRUE(ParameterBytes(f, &offset, &step)) << qPrintable(Name(f));
        }
        EXPECT_GE(offset, 0) << qPrintable(Name(f));
        // End is one past the last byte of the last instance, so it may equal the image size.
        // Offset 100, Count 3, step 10 and Width 4 give 100 + 20 + 4 = 124.
        const qint64 end = offset + qint64(f.Count - 1) * step + f.Width;
        EXPECT_LE(end, image->Size) << qPrintable(Name(f));
    }
}

TEST(SecondReading, NoTwoRowsOfAModelClaimTheSameBytes)
{
    struct TClaim {
        qint64 Begin, End;
        quint64 Bits; // 0 = the whole bytes
        bool Shared;
        const TReadField* Row;
    };
    std::map<std::string, std::vector<TClaim>> claims;
    for (const auto& f : kFields) {
        if (f.Offset < 0)
            continue;
        qint64 offset = f.Offset;
        qint64 step = f.Stride;
        if (IsParameter(f) && !ParameterBytes(f, &offset, &step))
            continue; // reported by EveryImageRowLiesInsideItsImage
        // Builds the mask of the claimed bits: BitCount 3 and BitShift 4 give (8 - 1) << 4 = 0x70.
        // BitCount must stay below 64 for the shift to be defined.
        const quint64 bits = IsBitRow(f) ? (((quint64(1) << f.BitCount) - 1) << f.BitShift) : 0;
        for (int i = 0; i < f.Count; ++i) {
            const qint64 begin = offset + qint64(i) * step;
            // Each instance is a claim of its own, so instances of one row are compared with each
            // other too, and a step smaller than the width shows up as an overlap.
            claims[f.Model].push_back({begin, begin + f.Width, bits, SharesBytes(f), &f});
        }
    }
    for (const auto& [model, list] : claims) {
        for (size_t a = 0; a < list.size(); ++a) {
            for (size_t b = a + 1; b < list.size(); ++b) {
                const auto& x = list[a];
                const auto& y = list[b];
                // Spans are half open: 0 to 4 and 4 to 8 only touch and pass. The sharing mark on
                // either one of the two rows is enough.
                if (x.Begin >= y.End || y.Begin >= x.End || x.Shared || y.Shared)
                    continue;
                // Masks are relative to the start of their own span, so they can be compared only
                // when both spans are identical. Disjoint bits in a byte and in a word that
                // contains it still count as an overlap.
                const bool disjointBits = x.Bits && y.Bits && x.Begin == y.Begin && x.End == y.End
                                          && (x.Bits & y.Bits) == 0;
                EXPECT_TRUE(disjointBits) << qPrintable(Name(*x.Row)) << " overlaps " << qPrintable(Name(*y.Row));
            }
        }
    }
}

TEST(SecondReading, EveryParameterIdBelongsToOneField)
{
    // Several rows may name one parameter only for disjoint bits of it.
    std::map<qint64, std::vector<const TReadField*>> byId;
    for (const auto& f : kFields) {
        if (!IsParameter(f))
            continue;
        for (int i = 0; i < f.Count; ++i)
            byId[f.Offset + qint64(i) * f.Stride].push_back(&f);
    }
    // The map gathers every row instance under its id, so a clash between different rows and one
    // within a single row are found alike.
    for (const auto& [id, rows] : byId) {
        EXPECT_GT(id, 0);
        EXPECT_LE(id, 65535);
        quint64 seen = 0;
        for (const auto* f : rows) {
            // A parameter with one claimant may be of any form; the bit rule matters only from the
            // second claimant on.
            if (rows.size() == 1)
                break;
            ASSERT_TRUE(IsBitRow(*f)) << "parameter " << id << " named by " << qPrintable(Name(*f)) << " and others";
            const quint64 bits = ((quint64(1) << f->BitCount) - 1) << f->BitShift;
            // Masks 0x0F and 0x30 pass and leave seen at 0x3F; a third row with 0x10 would then
            // fail.
            EXPECT_EQ(seen & bits, 0u) << "parameter " << id << ": " << qPrintable(Name(*f));
            seen |= bits;
        }
    }
}

TEST(SecondReading, EveryParameterKindFitsItsWidth)
{
    for (const auto& f : kFields) {
        if (!IsParameter(f))
            continue;
        qint64 offset = 0;
        qint64 step = 0;
        int kind = 0;
        ASSERT_TRUE(ParameterBytes(f, &offset, &step, &kind)) << qPrintable(Name(f));
        // The pattern reads a single digit, so this list is what rejects the other kinds. Kind 7
        // is accepted with no demand on its width.
        EXPECT_TRUE(kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 7) << qPrintable(Name(f));
        if (kind == 3) {
            EXPECT_EQ(f.Width, 4) << qPrintable(Name(f));
        }
        if (kind == 4) {
            EXPECT_EQ(f.Width, 20) << qPrintable(Name(f));
        }
        if (kind == 6) {
            EXPECT_EQ(f.Width, 2) << qPrintable(Name(f));
        }
        if (kind == 1 || kind == 2) {
            EXPECT_TRUE(f.Width == 1 || f.Width == 2 || f.Width == 4) << qPrintable(Name(f));
        }
    }
}

TEST(SecondReading, TheK8RowsNameAllItsParameters)
{
    // The K8 dictionary has 3,129 fields: 821 main rows, 50 sensors of 25
    // fields, 100 alarms of 8, 64 map entries of 4 and the two module words.
    std::set<qint64> ids;
    // The set counts a parameter once even when several bit rows name it, so the totals below are
    // of parameters, not of rows.
    for (const auto& f : kFields) {
        if (std::string(f.Model) != "K8" || !IsParameter(f))
            continue;
        for (int i = 0; i < f.Count; ++i)
            ids.insert(f.Offset + qint64(i) * f.Stride);
    }
    EXPECT_EQ(ids.size(), 3129u);
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](qint64 id) { return id < 1000; }), 821);
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](qint64 id) { return id >= 1000 && id < 3000; }), 1250);
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](qint64 id) { return id >= 3000 && id < 5000; }), 800);
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](qint64 id) { return id >= 5000 && id < 60000; }), 256);
    // The four bands add up to 821 + 1250 + 800 + 256 = 3127, so with the total of 3129 these two
    // ids are the only ones outside them.
    EXPECT_TRUE(ids.count(60000) && ids.count(60001));
}

TEST(SecondReading, EveryListCodeAppearsOnce)
{
    for (const auto& f : kFields) {
        const QString codes = QString::fromUtf8(f.Codes);
        // Splitting an empty string would give one empty piece, which the check for the equals
        // sign would reject.
        if (codes.isEmpty())
            continue;
        QSet<QString> seen;
        for (const QString& pair : codes.split(QLatin1Char(';'))) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            // Refuses a piece without an equals sign (-1) and one with an empty code (0). A
            // semicolon at the end of the list fails as well, since it leaves an empty piece.
            ASSERT_GT(eq, 0) << qPrintable(Name(f)) << ": " << qPrintable(pair);
            const QString code = pair.left(eq);
            // Codes are compared as text, so "1" and "01" count as different.
            EXPECT_FALSE(seen.contains(code)) << qPrintable(Name(f)) << ": code " << qPrintable(code) << " twice";
            seen.insert(code);
        }
    }
}

TEST(SecondReading, EveryModelHasItsImageAndRows)
{
    // The counterpart of the first test: that one finds rows without an image, this one images
    // without rows.
    for (const auto& image : kImages) {
        int rows = 0;
        for (const auto& f : kFields)
            rows += std::string(f.Model) == image.Model;
        EXPECT_GT(rows, 0) << image.Model;
    }
}

} // namespace SecondReadingChecks
