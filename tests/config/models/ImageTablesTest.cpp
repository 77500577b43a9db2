// ctest-label: regional
#include <QByteArray>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "BrellowFXImage.h"
#include "BrellowGTImage.h"
#include "BrellowImage.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "K4Image.h"
#include "K6Image.h"
#include "K9FXImage.h"
#include "K9XImage.h"
#include "ModelPlans.h"
#include "QuendalFXImage.h"

namespace image_tables_test {

namespace {

// One image block and the figures it must agree with. Size is kept as a second copy on purpose, so
// a change to the layout's own size has to be confirmed here.
struct TModel {
    const char* Name;
    const TImageLayout* Layout;
    quint32 Size;       // from the model's documentation
    qint32 LoggerType;  // 0 when the block has no register plan of its own
};

// Nearly every test below walks this list, so a new layout gets their checks by being added here.
// The GT, sampler and lookup blocks have no plan looked up by type; the last two are compared with
// the K9FX and K9X plans instead.
const TModel kModels[] = {
    {"Brellow", &kBrellowLayout, 1280, 11},
    {"Brellow FX", &kBrellowFXLayout, 1616, 14},
    {"Brellow GT", &kBrellowGTLayout, 260, 0},
    {"Quendal FX", &kQuendalFXLayout, 812, 15},
    {"Tamrix K4", &kK4Layout, 768, 8},
    {"Tamrix K6", &kK6Layout, 1280, 5},
    {"Tamrix K4 FX", &kK4FXLayout, 812, 12},
    {"Tamrix K9FX", &kK9FXLayout, 11400, 13},
    {"Tamrix K9FX sampler", &kK9FXSamplerLayout, 140, 0},
    {"Tamrix K9X", &kK9XLayout, 10000, 10},
    {"Tamrix K9X lookup table", &kK9XLookupLayout, 2560, 0},
};

// The bits of the image a concrete field owns, as (byte, mask) pairs.
std::vector<std::pair<quint32, quint8>> OwnedBits(const TFieldAt& at)
{
    std::vector<std::pair<quint32, quint8>> out;
    const TImageField& f = *at.Field;
    // The width is in bytes, and a field that is not a bit group owns them whole. For a text that
    // includes the bytes behind its NUL, although a write may leave those alone.
    const quint32 width = FieldWidth(f);
    for (quint32 i = 0; i < width; ++i) {
        quint8 mask = 0xFF;
        if (f.Kind == TFieldKind::Bits) {
            // The group's mask is built for the whole field and then cut into bytes, low byte
            // first. Bit 9 of a word gives 0x200, so byte 0 gets 0x00 and byte 1 gets 0x02.
            // BitCount has to stay below 32, or the shift is undefined.
            const quint32 all = ((1u << f.BitCount) - 1u) << f.BitShift;
            mask = quint8((all >> (8 * i)) & 0xFF);
        }
        // A byte the group does not reach is left out, so the other half of a mode word can belong
        // to other rows without counting as an overlap.
        if (mask != 0)
            out.push_back({at.Offset + i, mask});
    }
    return out;
}

// A valid value for a field, varied by n so neighbouring fields differ.
TFieldValue SampleValue(const TImageField& f, int n)
{
    // Each value must read back just as it was written, because the fixture test compares the two.
    // That is why the cases below keep to values the field can hold without cutting or rounding.
    switch (f.Kind) {
    case TFieldKind::Flag:
    case TFieldKind::FlagPositive:
        // Even n gives 1 and odd n gives 0, so flags next to each other differ.
        return qint64((n + 1) % 2);
    case TFieldKind::Float32:
        // The results are multiples of a quarter, at most 120.5, which a 32-bit float holds
        // exactly.
        return (n % 97) * 1.25 + 0.5;
    case TFieldKind::DecimalFloat:
        // Runs from 12.5 to 100.5 in steps of one, so a few decimal digits are enough.
        return 12.5 + (n % 89);
    case TFieldKind::Text:
    case TFieldKind::TextFull: {
        // The text starts with a character beyond ASCII that still has a one-byte Windows-1252
        // code, followed by n, so the code page conversion is tried in each text field. For n = 3
        // it begins with that character and "3-abc".
        const QString text = QString::fromUtf8("\xC3\xA9%1-").arg(n) + QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        // Cut to the editor limit here, since WriteField would otherwise shorten the text and it
        // would read back different from the expected value. Beyond that, 12 characters are
        // enough.
        return text.left(int(qMin<qint64>(f.Max, 12)));
    }
    case TFieldKind::Hhmm:
        // The remainders keep the time valid for n of zero or more: n = 10 gives 10:10, because 70
        // % 60 is 10.
        return QTime(n % 24, (n * 7) % 60);
    case TFieldKind::Seconds:
        return QTime(n % 24, (n * 7) % 60, (n * 3) % 60);
    case TFieldKind::IPv4:
        // The four octets differ for most n, so a reversed byte order shows: n = 5 gives
        // 10.5.15.250.
        return QStringLiteral("10.%1.%2.%3").arg(n % 256).arg((n * 3) % 256).arg(255 - n % 256);
    case TFieldKind::Record:
        // Flattening resolves records into their fields, so this case is here for the switch and
        // not for a value that gets written.
        return std::monostate{};
    default:
        break;
    }
    // Codes may have gaps, so a field with a list takes one of its codes and not a number from its
    // range. This comes before the range below for that reason.
    if (!f.Choices.empty())
        return qint64(f.Choices[std::size_t(n) % f.Choices.size()].Value);
    const qint64 lo = FieldMin(f);
    const qint64 hi = FieldMax(f);
    // Spreads n over the whole range with both ends included. For 0 to 1440 and n = 2 it is 85 %
    // 1441 = 85; for 1 to 32767 and n = 0 it is 1 + 11 = 12. The span is positive only while the
    // minimum does not exceed the maximum, which the test of the rows checks.
    return lo + (qint64(n) * 37 + 11) % (hi - lo + 1);
}

// Fields whose bytes another field wrote after them (the second meaning of a union word).
QSet<quint32> ShadowedUnionOffsets(const std::vector<TFieldAt>& all, std::vector<bool>& skip)
{
    // Collects the offsets of the union rows met so far. The caller works with skip alone and
    // ignores the returned set.
    QSet<quint32> seen;
    // Sized to match the flattened list, so skip[i] speaks about all[i]; whatever the caller had
    // in it is dropped.
    skip.assign(all.size(), false);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i].Field->Has(kFieldUnion))
            continue;
        // The first union row at an offset stays and later ones at the same offset are skipped. If
        // both were written, the second would overwrite the first, which could then no longer read
        // back as expected.
        if (seen.contains(all[i].Offset))
            skip[i] = true;
        seen.insert(all[i].Offset);
    }
    return seen;
}

} // namespace

// Ties together three sources that can drift apart: the size in the layout, the size in the list
// above and the image size in the register plan.
TEST(ImageTablesTest, SizesAreCheckedAndMatchTheRegisterPlans)
{
    for (const TModel& m : kModels) {
        SCOPED_TRACE(m.Name);
        EXPECT_EQ(m.Layout->Size, m.Size);
        EXPECT_TRUE(LayoutInBounds(*m.Layout));
        // A type of 0 means there is no plan to look up.
        if (m.LoggerType != 0) {
            const TImagePlan* plan = PlanForLoggerType(m.LoggerType);
            // The plan is dereferenced next, so a missing one has to end the test here.
            ASSERT_NE(plan, nullptr);
            EXPECT_EQ(plan->ImageSize, m.Size);
        }
    }
    // No null check is needed for these two: types 10 and 13 are both in the list, so the loop
    // would have left the test if either plan were missing.
    EXPECT_EQ(PlanForLoggerType(10)->LookupBlockSize, kK9XLookupLayout.Size);
    EXPECT_EQ(PlanForLoggerType(13)->SamplerBlockSize, kK9FXSamplerLayout.Size);
}

// Looks for mistakes that are easy to make when a table row is added or moved: a reused path, a
// field past the end, a bad list, or a bit claimed twice.
TEST(ImageTablesTest, RowsAreSoundNamedAndDoNotOverlap)
{
    for (const TModel& m : kModels) {
        SCOPED_TRACE(m.Name);
        const std::vector<TFieldAt> all = FlattenFields(*m.Layout);
        // An empty list would let the loops below pass without checking anything.
        ASSERT_FALSE(all.empty());
        QSet<QString> paths;
        // The index is that of the first field to claim the byte; later fields add their bits but
        // do not replace it.
        std::map<quint32, std::pair<quint8, std::size_t>> owner;  // byte -> bits taken, by field
        for (std::size_t i = 0; i < all.size(); ++i) {
            const TFieldAt& at = all[i];
            const TImageField& f = *at.Field;
            SCOPED_TRACE(at.Path.toStdString());
            EXPECT_FALSE(at.Name.isEmpty());
            // A # left in the name means that no instance number or side name was filled in for
            // it.
            EXPECT_FALSE(at.Name.contains(QLatin1Char('#')));
            EXPECT_FALSE(paths.contains(at.Path)) << "two fields share a path";
            paths.insert(at.Path);
            // At this point the offset is the final one, with the record starts added, so the last
            // instance of a repeated record is checked too.
            EXPECT_LE(at.Offset + FieldWidth(f), m.Layout->Size);
            EXPECT_LE(FieldMin(f), FieldMax(f));
            // The scale converts between stored and shown numbers, so zero would make every shown
            // value store as the same number.
            EXPECT_NE(f.Scale, 0);

            // Every list entry has a text, and no two entries share a code.
            QSet<qint32> codes;
            for (const TImageChoice& c : f.Choices) {
                // Trimming makes a text of nothing but blanks count as unnamed as well.
                EXPECT_NE(QByteArray(c.English).trimmed(), QByteArray()) << "unnamed choice " << c.Value;
                EXPECT_FALSE(codes.contains(c.Value)) << "code " << c.Value << " listed twice";
                codes.insert(c.Value);
                // A code outside the field's range would appear in the list and then be refused
                // when written. The range may still be wider than the codes, as it is for lists
                // with gaps.
                EXPECT_GE(c.Value, FieldMin(f));
                EXPECT_LE(c.Value, FieldMax(f));
            }

            for (const auto& [byte, mask] : OwnedBits(at)) {
                auto it = owner.find(byte);
                // The first claim on a byte can conflict with nothing, so it is just recorded.
                if (it == owner.end()) {
                    owner[byte] = {mask, i};
                    continue;
                }
                // A later claim is judged against the bits taken so far, but the field named in
                // the message is the byte's first owner, which in a byte shared by several rows
                // need not be the one that clashes.
                const TFieldAt& other = all[it->second.second];
                // Sharing bits is allowed when both rows are marked as a union and start at the
                // same offset. One mark alone, or two marked rows that only partly cover each
                // other, still counts as an overlap.
                const bool unionPair = f.Has(kFieldUnion) && other.Field->Has(kFieldUnion) && other.Offset == at.Offset;
                // Outside a union, two fields may share a byte but not a bit: masks 0x01 and 0x02
                // pass, 0xFF and 0x02 do not.
                EXPECT_TRUE(unionPair || (it->second.first & mask) == 0)
                    << "byte " << byte << " also belongs to " << other.Path.toStdString();
                // Adds the new bits even after a failure, so that a third field is compared with
                // both of the earlier ones.
                it->second.first |= mask;
            }
        }
    }
}

// A round trip over each whole image: values to bytes, bytes to values, and those values to bytes
// again. The second encoding starts from the decoded values, so a read and a write that disagree
// leave different bytes.
TEST(ImageTablesTest, FixtureDecodesToItsValuesAndEncodesBackByteIdentical)
{
    for (const TModel& m : kModels) {
        SCOPED_TRACE(m.Name);
        const std::vector<TFieldAt> all = FlattenFields(*m.Layout);
        std::vector<bool> skip;
        // Only one meaning of a union word can be stored at a time, so the loops below pass over
        // the rows marked here.
        ShadowedUnionOffsets(all, skip);

        // A background no field explains, then one value written into every field.
        QByteArray background(int(m.Layout->Size), '\0');
        // The pattern runs 3, 10, 17 and so on, and since 7 is odd it takes 256 steps to repeat.
        // Neighbouring bytes differ, so a byte moved by one place is noticed.
        for (int i = 0; i < background.size(); ++i)
            background[i] = char((i * 7 + 3) & 0xFF);
        QByteArray fixture = background;
        // Entries for skipped rows stay empty and are not looked at again.
        std::vector<TFieldValue> expected(all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (skip[i])
                continue;
            // The row's position serves as n, which gives neighbours of the same kind different
            // values in most cases and so exposes swapped offsets.
            expected[i] = SampleValue(*all[i].Field, int(i));
            // A refused sample would make the later comparisons meaningless, so the test ends with
            // the path that caused it.
            ASSERT_EQ(WriteField(fixture, *all[i].Field, all[i].Offset, expected[i]), TFieldResult::Ok)
                << all[i].Path.toStdString();
        }

        // Decoding gives the values back; writing the decoded values over the background rebuilds the fixture.
        QByteArray rebuilt = background;
        // Every check in this loop is an EXPECT, so one run reports all the fields of a model that
        // fail, not just the first.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (skip[i])
                continue;
            SCOPED_TRACE(all[i].Path.toStdString());
            const TFieldValue decoded = ReadField(fixture, *all[i].Field, all[i].Offset);
            // Both sides are tested for double before std::get. If the decoded value has another
            // type, the plain comparison in the other branch reports that instead of throwing.
            if (std::holds_alternative<double>(expected[i]) && std::holds_alternative<double>(decoded))
                EXPECT_DOUBLE_EQ(std::get<double>(decoded), std::get<double>(expected[i]));
            else
                EXPECT_EQ(decoded, expected[i]);
            // Writes the decoded value, not the expected one, so the result depends on what
            // reading produced.
            EXPECT_EQ(WriteField(rebuilt, *all[i].Field, all[i].Offset, decoded), TFieldResult::Ok);
        }
        // Both images began as the same background, so this also covers the bits no field owns and
        // the bytes left behind a text's NUL.
        EXPECT_EQ(rebuilt, fixture);
    }
}

// The counterpart of the round trip: here it does not matter what the fields hold, only that bits
// belonging to none of them keep their value.
TEST(ImageTablesTest, BytesOutsideTheListedFieldsSurviveAnEditOfEveryField)
{
    for (const TModel& m : kModels) {
        SCOPED_TRACE(m.Name);
        const std::vector<TFieldAt> all = FlattenFields(*m.Layout);
        // 0xA5 has both ones and zeros in each half of the byte, so a stray write of all ones or
        // all zeros changes it.
        QByteArray image(int(m.Layout->Size), char(0xA5));
        // One mask for each byte of the image, with a bit set once some field owns it.
        std::vector<quint8> owned(m.Layout->Size, 0);
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Union rows are not skipped here, because an overwritten value does no harm when only
            // the unowned bits are compared. The added 5 gives most fields other values than the
            // round trip used.
            ASSERT_EQ(WriteField(image, *all[i].Field, all[i].Offset, SampleValue(*all[i].Field, int(i) + 5)),
                      TFieldResult::Ok)
                << all[i].Path.toStdString();
            for (const auto& [byte, mask] : OwnedBits(all[i]))
                owned[byte] |= mask;
        }
        int untouched = 0;
        for (quint32 b = 0; b < m.Layout->Size; ++b) {
            // The complement of the owned bits. If a lone flag owns bit 7, owned is 0x80 and keep
            // is 0x7F, so the byte must still show 0xA5 & 0x7F = 0x25 in those bits.
            const quint8 keep = quint8(~owned[b]);
            EXPECT_EQ(quint8(image[b]) & keep, 0xA5 & keep) << "byte " << b;
            // Counts bytes in which no field owns a single bit; a byte owned in part is covered by
            // the comparison above.
            untouched += owned[b] == 0 ? 1 : 0;
        }
        // An unowned byte here means that a GT row was lost or became too narrow.
        if (m.Layout == &kBrellowGTLayout) {
            EXPECT_EQ(untouched, 0) << "every byte of the GT image belongs to a field";
        } else if (m.Layout != &kK9FXSamplerLayout && m.Layout != &kK9XLookupLayout) {
            EXPECT_GT(untouched, 0);
        }
    }
}

// Values placed by hand at the offsets the documentation gives, read back through the tables.
TEST(ImageTablesTest, DocumentedOffsetsReadTheirFields)
{
    // Bytes is what the device would hold at Offset, and Value is what the row at Path must make
    // of it. The offset is written out here and not taken from the table, which is the point of
    // the test.
    struct Row {
        const char* Name;
        const TImageLayout* Layout;
        const char* Path;
        quint32 Offset;
        QByteArray Bytes;
        TFieldValue Value;
    };
    // Turns int literals into bytes one at a time, so zeros inside the list are kept.
    const auto b = [](std::initializer_list<int> v) {
        QByteArray out;
        for (const int x : v)
            out.append(char(x));
        return out;
    };
    // Several rows share the same bytes to show that fields split a word correctly: 0x0A02 in the
    // K9X mode word reads as mode 2 with log flow on and log min off, and word 312 reads as a flag
    // or as 5 minutes. FF2E is -210 minutes, or -3.5 h. The GT PIN is followed directly by the
    // speed bytes 80 25, so it must stop after four characters without a NUL. The Brellow stamp
    // 0x80000001 would turn negative if it were read as signed.
    const Row rows[] = {
        {"Brellow port 40000", &kBrellowLayout, "spnPrimaryPort", 70, b({0x40, 0x9C}), qint64{40000}},
        {"Brellow IP acceptance 1", &kBrellowLayout, "edtIPAccept1", 182, b({20, 1, 168, 192}), QString("192.168.1.20")},
        {"Brellow UTC -3.5 h", &kBrellowLayout, "edtUTCOffset", 238, b({0x2E, 0xFF}), qint64{-210}},
        {"Brellow sensor 2 source", &kBrellowLayout, "Sensor2/cboSensorSource", 424, b({3, 0}), qint64{3}},
        {"Brellow sensor 1 log max is bit 9", &kBrellowLayout, "Sensor1/cbxLogMax", 274, b({0x00, 0x02}), qint64{1}},
        {"Brellow sensor 4 alarm 2 duration", &kBrellowLayout, "Sensor4/Alarm2/spnDuration2", 894, b({16, 0}),
         qint64{16}},
        {"Brellow GDSP number", &kBrellowLayout, "edtGDSPSMSNo", 1172, b({'3', '1', 0}), QString("31")},
        {"Brellow stamp", &kBrellowLayout, "lblConfigurationVersion", 1276, b({1, 0, 0, 0x80}), qint64{0x80000001LL}},
        {"FX sensor 6 multiplier", &kBrellowFXLayout, "Sensor6/edtMultiplier", 804, b({0, 0, 0x20, 0x40}), 2.5},
        {"FX alarm 3 word 3: no call", &kBrellowFXLayout, "Alarm3/Call", 906, b({3, 0}), qint64{0}},
        {"FX alarm 3 word 3: SMS", &kBrellowFXLayout, "Alarm3/SMS", 906, b({3, 0}), qint64{1}},
        {"FX connect on start -1 is off", &kBrellowFXLayout, "chkConnectOnStart", 286, b({0xFF, 0xFF}), qint64{0}},
        {"FX secondary passive FTP", &kBrellowFXLayout, "FTPSecondary/cbxFTPSecondaryPassiveMode", 1554, b({0x20, 0}),
         qint64{1}},
        {"FX stamp", &kBrellowFXLayout, "lblConfigurationVersion", 1612, b({0x10, 0, 0, 0}), qint64{16}},
        {"GT 4-character SIM PIN", &kBrellowGTLayout, "edtSIMPIN", 248, b({'1', '2', '3', '4', 0x80, 0x25}),
         QString("1234")},
        {"GT speed", &kBrellowGTLayout, "cbxRS232Speed", 252, b({0x80, 0x25, 0, 0}), qint64{9600}},
        {"GT UTC -5.5 h", &kBrellowGTLayout, "edtUTCOffset", 230, b({0xB6, 0xFE}), qint64{-330}},
        {"QFX sensor 10 process mode", &kQuendalFXLayout, "Sensor10/cboSensorProcessMode", 454, b({4}), qint64{4}},
        {"QFX sensor 6 starts at 256", &kQuendalFXLayout, "Sensor6/edtSensorName", 256, b({'S', 'i', 'x', 0}),
         QString("Six")},
        {"QFX alarm 1 at 456", &kQuendalFXLayout, "Alarm1/AlarmEnable1", 456, b({1, 0}), qint64{1}},
        {"QFX measuring start", &kQuendalFXLayout, "dtpMeasureStartTime", 564, b({0x10, 0x0E, 0, 0}), QTime(1, 0)},
        {"QFX SDI-12 address '7'", &kQuendalFXLayout, "cboUserSDI12Address", 24, b({55, 0}), qint64{55}},
        {"QFX sensor 1 input debounce is bit 7", &kQuendalFXLayout, "Sensor1/cbxInputDebounce", 95, b({0x80}),
         qint64{1}},
        {"K4 site name", &kK4Layout, "edtSiteName", 664, b({'K', '4', 0}), QString("K4")},
        {"K4 sensor 1 log flow", &kK4Layout, "Sensor1/cbxLogFlow", 23, b({0x08}), qint64{1}},
        {"K4 sensor 4 SDI-12 variable", &kK4Layout, "Sensor4/cboSDI12Variable", 663, b({9}), qint64{9}},
        {"K4 stamp", &kK4Layout, "lblConfigurationVersion", 760, b({2, 0, 0, 0}), qint64{2}},
        {"K6 site name", &kK6Layout, "edtSiteName", 1082, b({'S', 0}), QString("S")},
        {"K6 port 40000", &kK6Layout, "spnPrimaryPort", 52, b({0x40, 0x9C}), qint64{40000}},
        {"K6 DIO2 end 23:50", &kK6Layout, "DIO2/dtpDIO2End", 1184, b({0x2E, 0x09}), QTime(23, 50)},
        {"K6 temperature log rate", &kK6Layout, "ChannelTemp/spnTempLogRate", 1270, b({60, 0}), qint64{60}},
        {"K6 WXT5x0", &kK6Layout, "chkWXT5x0", 1278, b({1, 0}), qint64{1}},
        {"K4 FX sensor 3 name", &kK4FXLayout, "Sensor3/edtSensorName", 208, b({'T', 0}), QString("T")},
        {"K4 FX SDI-12 device 2 name", &kK4FXLayout, "SDI12Device2/edtSDI12SensorName", 670, b({'D', 0}),
         QString("D")},
        {"K4 FX disabled SDI-12 device", &kK4FXLayout, "SDI12Device4/cboSDI12Address", 752, b({0xFF, 0xFF}),
         qint64{-1}},
        {"K4 FX alarm 1 flags 0 call", &kK4FXLayout, "Alarm1/AlarmCall1", 510, b({0, 0}), qint64{1}},
        {"K4 FX stamp", &kK4FXLayout, "lblConfigurationVersion", 808, b({5, 0, 0, 0}), qint64{5}},
        {"K9FX IP acceptance 1.2.3.4", &kK9FXLayout, "edtIPAccept1", 284, b({4, 3, 2, 1}), QString("1.2.3.4")},
        {"K9FX sensor 20 name", &kK9FXLayout, "Sensor20/edtSensorName", 6408, b({'Z', 0}), QString("Z")},
        {"K9FX coefficient C9", &kK9FXLayout, "Sensor1/edtCoefficient9", 2724, b({0, 0, 0x80, 0x3F}), 1.0},
        {"K9FX alarm 40 message id", &kK9FXLayout, "Alarm40/MsgId", 7398, b({7, 0}), qint64{7}},
        {"K9FX alarm bits 7", &kK9FXLayout, "Alarm1/Log", 6614, b({7, 0}), qint64{1}},
        {"K9FX last lookup output", &kK9FXLayout, "LookupTable2/Output[249]", 11396, b({0, 0, 0xC0, 0x3F}), 1.5},
        {"K9FX stamp", &kK9FXLayout, "lblConfigurationVersion", 596, b({9, 0, 0, 0}), qint64{9}},
        {"K9FX sampler set point 24", &kK9FXSamplerLayout, "edtSP24", 124, b({0, 0, 0x80, 0x3F}), 1.0},
        {"K9X IP acceptance 192.168.0.1", &kK9XLayout, "edtIPAccept1", 516, b({1, 0, 168, 192}),
         QString("192.168.0.1")},
        {"K9X UDP word 312", &kK9XLayout, "chkInhibitUDPAnnouncement", 312, b({5, 0}), qint64{1}},
        {"K9X TCP word 312", &kK9XLayout, "spnTCPServerUpTime", 312, b({5, 0}), qint64{5}},
        {"K9X mode word 0x0A02", &kK9XLayout, "Sensor1/cboSensorMode", 2022, b({0x02, 0x0A}), qint64{2}},
        {"K9X mode word log flow", &kK9XLayout, "Sensor1/cbxLogFlow", 2022, b({0x02, 0x0A}), qint64{1}},
        {"K9X mode word log min", &kK9XLayout, "Sensor1/cbxLogMin", 2022, b({0x02, 0x0A}), qint64{0}},
        {"K9X SDI-12 variable high byte", &kK9XLayout, "Sensor2/cboSDI12Variable", 2462, b({3, 9}), qint64{9}},
        {"K9X sensor 20 alarm 6", &kK9XLayout, "Sensor20/Alarm6/spnDuration6", 9976, b({30, 0}), qint64{30}},
        {"K9X site name 19 characters", &kK9XLayout, "edtSiteName", 0,
         b({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 0}),
         QString("abcdefghijklmnopqrs")},
        {"K9X lookup row count", &kK9XLookupLayout, "RowCount", 2558, b({0x3F, 0x01}), qint64{319}},
        {"K9X lookup last row output", &kK9XLookupLayout, "Row319/Output", 2548, b({0xFF, 0xFF, 0xFF, 0xFF}),
         qint64{-1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const auto at = FindField(*row.Layout, row.Path);
        // Without this, a misspelt path would show up as a wrong value and then be dereferenced
        // below.
        ASSERT_TRUE(at.has_value()) << row.Path;
        QByteArray image(int(row.Layout->Size), '\0');
        // Replaces as many bytes as it inserts, so the image keeps the layout's size.
        image.replace(int(row.Offset), row.Bytes.size(), row.Bytes);
        EXPECT_EQ(ReadField(image, *row.Layout, row.Path), row.Value);
        // The field has to start within the placed bytes but not always at the first: the K9X
        // SDI-12 variable is the second byte of {3, 9} at 2462, so it reads 9 from offset 2463.
        // This also catches a field that reads the expected zero from somewhere else.
        EXPECT_GE(at->Offset, row.Offset);
        EXPECT_LT(at->Offset, row.Offset + quint32(row.Bytes.size()));
    }
}

// Attributes of a sample of fields of every model, as the model's
// documentation states them: position, coding, editor limits, scale and list.
TEST(ImageTablesTest, DocumentedAttributesHoldAcrossEveryImage)
{
    using K = TFieldKind;
    // The lowest qint64 is free to serve as the mark because no field of four bytes or fewer can
    // have it as a limit.
    constexpr qint64 kAny = std::numeric_limits<qint64>::min();  // no limit documented: the kind's own
    // The members with defaults let a row end early, but what is left out is not always unchecked:
    // a missing scale still means 1 and a missing list still means that the field must have none.
    // Only the limits are passed over when they are absent.
    struct Row {
        const TImageLayout* Layout;
        const char* Path;
        quint32 Offset;
        TFieldKind Kind;
        quint32 Width;
        // Min decides for both limits, so a row that gives Min has to give Max as well.
        qint64 Min = kAny;
        qint64 Max = kAny;
        qint32 Scale = 1;
        int Choices = 0;            // entries of the list, 0 for no list
        const char* LastChoice = "";
    };
    // Limits and lists are stated apart because they need not agree. The Brellow sensor mode has
    // five entries but the range 0 to 255 of its eight bits, and the K6 date format has five
    // entries with codes that reach 6. A text's maximum is its editor limit, often the width less
    // one for the NUL, but 19 of 22 for the K9X site name. Testing the last instance of a record,
    // such as Sensor20 or Alarm40, checks its start and stride at once: one wrong byte of stride
    // moves Sensor20 by 19.
    const Row rows[] = {
        // Brellow
        {&kBrellowLayout, "edtSiteName", 0, K::Text, 20, 0, 19},
        {&kBrellowLayout, "cbxRS232Speed", 172, K::Int16, 2, 1, 6, 1, 6, "38400"},
        {&kBrellowLayout, "edtUTCOffset", 238, K::Int16, 2, -720, 840, 60},
        {&kBrellowLayout, "spnSIMPIN", 240, K::Int16, 2, 0, 9999},
        {&kBrellowLayout, "Sensor1/cboSensorSource", 260, K::Int16, 2, 0, 6, 1, 7, "6. F.P. Database Loc."},
        {&kBrellowLayout, "Sensor3/cboSensorMode", 602, K::Bits, 2, 0, 255, 1, 5, "1 min Average"},
        {&kBrellowLayout, "Sensor4/spnLogMult", 836, K::Int16, 2, 1, 32767},
        {&kBrellowLayout, "Sensor4/Alarm2/edtReset2", 888, K::DecimalFloat, 6},
        {&kBrellowLayout, "Sensor4/Alarm2/spnDuration2", 894, K::Int16, 2, 0, 1440},
        {&kBrellowLayout, "Sensor4/cbxVoiceEnable", 912, K::Flag, 2, 0, 1},
        {&kBrellowLayout, "spnPowerDuration", 934, K::Int16, 2, 0, 1440},
        {&kBrellowLayout, "spnUserCfg10", 962, K::Int16, 2, 0, 32767},
        {&kBrellowLayout, "cbxIPMode", 964, K::Int16, 2, 0, 1, 1, 2, "UDP"},
        {&kBrellowLayout, "edtGDSPSMSNo", 1172, K::Text, 16, 0, 15},
        {&kBrellowLayout, "lblConfigurationVersion", 1276, K::UInt32, 4},
        // Brellow FX
        {&kBrellowFXLayout, "spnDayTotalStartHour", 20, K::Int16, 2, 0, 23},
        {&kBrellowFXLayout, "cbxPowerMode", 22, K::Int16, 2, 0, 3, 1, 4, "RS232 Only"},
        {&kBrellowFXLayout, "cboYearTotalStartMonth", 36, K::Int16, 2, 1, 12, 1, 12, "1 December"},
        {&kBrellowFXLayout, "cboLanguage", 42, K::Int16, 2, 0, 4, 1, 5, "Portugu\xC3\xAAs (PO)"},
        {&kBrellowFXLayout, "spnCommsAlarmInterval", 278, K::Int16, 2, 5, 1440},
        {&kBrellowFXLayout, "chkConnectOnStart", 286, K::FlagPositive, 2, 0, 1},
        {&kBrellowFXLayout, "cbxModemBand", 330, K::Int16, 2, 0, 2, 1, 3, "2100MHz"},
        {&kBrellowFXLayout, "spnGatewayRange", 338, K::Int16, 2, 1, 10000},
        {&kBrellowFXLayout, "Sensor6/cboSensorSource", 764, K::Int16, 2, 0, 15, 1, 16, "15. Running Total"},
        {&kBrellowFXLayout, "Sensor6/cboDisplayFormat", 768, K::Int16, 2, 0x10, 0x53, 1, 20, "00000.000"},
        // 0 is taken for an event-logged pulse sensor; the page sets 1 for the rest.
        {&kBrellowFXLayout, "Sensor6/spnAlarmLogRate", 802, K::Int16, 2, 0, 32767},
        {&kBrellowFXLayout, "Sensor6/cboAnalogueInputRange", 840, K::Int16, 2, 0, 2, 1, 3, "1.25 V"},
        {&kBrellowFXLayout, "spnSlaveLogDataCheckRate", 850, K::Int16, 2, 0, 1440},
        {&kBrellowFXLayout, "Alarm6/Sensor", 964, K::Int16, 2, 0, 6},
        {&kBrellowFXLayout, "Alarm6/CommsIntMins", 968, K::Int16, 2, 0, 1440},
        {&kBrellowFXLayout, "edtSMS10", 1156, K::Text, 16, 0, 15},
        {&kBrellowFXLayout, "FTPSecondary/edtFTPSecondaryPassword", 1402, K::Text, 30, 0, 29},
        {&kBrellowFXLayout, "FTPSecondary/cboFTPSecondaryFileType", 1552, K::Int16, 2, 0, 4, 1, 5, "4. Custom"},
        {&kBrellowFXLayout, "spnGPSLogRate", 1586, K::Int16, 2, 0, 1440},
        {&kBrellowFXLayout, "lblConfigurationVersion", 1612, K::UInt32, 4},
        // Brellow GT
        {&kBrellowGTLayout, "edtSiteName", 0, K::Text, 20, 0, 19},
        {&kBrellowGTLayout, "edtAPN", 20, K::Text, 40, 0, 39},
        {&kBrellowGTLayout, "spnPrimaryPort", 180, K::UInt16, 2, 0, 65535},
        {&kBrellowGTLayout, "chkSecondaryUseDNS", 226, K::Flag, 2, 0, 1},
        {&kBrellowGTLayout, "edtUTCOffset", 230, K::Int16, 2, -720, 840, 60},
        {&kBrellowGTLayout, "spnCommsOffInterval", 240, K::Int16, 2, 0, 1440},
        {&kBrellowGTLayout, "spnCommsAddress", 242, K::Int16, 2, 0, 32767},
        {&kBrellowGTLayout, "spnAddressOffset", 246, K::Int16, 2, 0, 32767},
        {&kBrellowGTLayout, "edtSIMPIN", 248, K::TextFull, 4, 0, 4},
        {&kBrellowGTLayout, "cbxRS232Speed", 252, K::UInt32, 4, 0, 115200, 1, 8, "115200"},
        {&kBrellowGTLayout, "lblConfigurationVersion", 256, K::UInt32, 4},
        // Quendal FX
        {&kQuendalFXLayout, "cboUserSDI12Address", 24, K::Int16, 2, 48, 57, 1, 10, "9"},
        {&kQuendalFXLayout, "cbxRS232Speed", 32, K::Int16, 2, 0, 6, 1, 7, "115200"},
        {&kQuendalFXLayout, "spnRS232LeadInDelay", 54, K::Int16, 2, 0, 255},
        {&kQuendalFXLayout, "Sensor10/cboSensorSource", 432, K::UInt8, 1, 0, 16, 1, 17, "16. Running Total"},
        {&kQuendalFXLayout, "Sensor10/cboDisplayFormat", 433, K::UInt8, 1, 0x10, 0x53, 1, 20, "00000.000"},
        {&kQuendalFXLayout, "Sensor10/spnNormalLogRate", 434, K::Int16, 2, 0, 1440},
        {&kQuendalFXLayout, "Sensor10/edtUnits", 448, K::Text, 6, 0, 5},
        {&kQuendalFXLayout, "Sensor10/cbxInputDebounce", 455, K::Bits, 1, 0, 1},
        {&kQuendalFXLayout, "Alarm6/AlarmSensor6", 548, K::Int16, 2, 0, 10},
        {&kQuendalFXLayout, "edtAirTempOffset", 560, K::Float32, 4},
        {&kQuendalFXLayout, "dtpMeasureInterval", 568, K::Seconds, 4},
        {&kQuendalFXLayout, "spnModbusAddress", 576, K::Int16, 2, 1, 247},
        {&kQuendalFXLayout, "cboModbusParity", 578, K::Int16, 2, 0, 2, 1, 3, "Odd"},
        {&kQuendalFXLayout, "spnLevelProbeAddress", 584, K::Int16, 2, 1, 255},
        {&kQuendalFXLayout, "cboPressureUnits", 586, K::Int16, 2, 0, 3, 1, 4, "mH2O"},
        {&kQuendalFXLayout, "lblConfigurationVersion", 596, K::UInt32, 4},
        // Tamrix K4
        {&kK4Layout, "spnPINCode", 2, K::Int16, 2, 0, 9999},
        {&kK4Layout, "cbxScanMode", 4, K::Int16, 2, 0, 3, 1, 4, "Telemetered"},
        {&kK4Layout, "Sensor2/Alarm1/edtTrigger1", 268, K::DecimalFloat, 6},
        {&kK4Layout, "Sensor4/cboSensorSource", 500, K::Int16, 2, 0, 13, 1, 14, "13. Supply Voltage"},
        {&kK4Layout, "Sensor4/cboSensorMode", 514, K::UInt8, 1, 0, 4, 1, 5, "1 min Average"},
        {&kK4Layout, "Sensor4/spnLogRate", 582, K::Int16, 2, 0, 1440},
        {&kK4Layout, "Sensor4/cboSDI12Address", 662, K::UInt8, 1, 0, 9, 1, 10, "9"},
        {&kK4Layout, "Sensor4/cboSDI12Variable", 663, K::UInt8, 1, 0, 9, 1, 10, "10"},
        {&kK4Layout, "edtSiteName", 664, K::Text, 20, 0, 19},
        {&kK4Layout, "cbxDIOMode", 726, K::Int16, 2, 0, 4, 1, 5, "On Transmit"},
        {&kK4Layout, "dtpDIOEnd", 734, K::Hhmm, 2},
        {&kK4Layout, "edtUTCOffset", 740, K::Int16, 2, -720, 840, 60},
        {&kK4Layout, "cbxRS232Speed", 744, K::Int16, 2, 0, 5, 1, 6, "38400"},
        {&kK4Layout, "spnTempLogRate", 754, K::Int16, 2, 0, 1440},
        {&kK4Layout, "lblConfigurationVersion", 760, K::UInt32, 4},
        // Tamrix K6
        {&kK6Layout, "edtAPN", 6, K::Text, 30, 0, 29},
        {&kK6Layout, "spnMaxVoiceCycles", 74, K::Int16, 2, 0, 10},
        {&kK6Layout, "cbxDateFormat", 94, K::Int16, 2, 0, 6, 1, 5, "mm/dd/yy"},
        {&kK6Layout, "Sensor6/cboSensorSource", 916, K::Int16, 2, 0, 17, 1, 18, "17. DC Power Input"},
        {&kK6Layout, "Sensor6/cbxVoiceEnable", 1076, K::Flag, 2, 0, 1},
        {&kK6Layout, "Sensor6/cboSDI12Variable", 1079, K::UInt8, 1, 0, 9, 1, 10, "10"},
        {&kK6Layout, "edtIPAccept5", 1118, K::IPv4, 4},
        {&kK6Layout, "DIO2/cbxDIO2Mode", 1176, K::Int16, 2, 0, 6, 1, 7, "Alarm"},
        {&kK6Layout, "DIO2/dtpDIO2End", 1184, K::Hhmm, 2},
        {&kK6Layout, "edtSMSSecondary", 1208, K::Text, 16, 0, 15},
        {&kK6Layout, "spnDataBlockFormat", 1228, K::Int16, 2, 0, 15},
        {&kK6Layout, "cbxCameraResolution", 1234, K::Int16, 2, 0, 7, 1, 5, "640x480"},
        {&kK6Layout, "ChannelTemp/edtTempOffset", 1264, K::DecimalFloat, 6},
        {&kK6Layout, "ChannelTemp/spnTempReset", 1274, K::Int16, 2, 0, 32767},
        {&kK6Layout, "chkWXT5x0", 1278, K::Flag, 2, 0, 1},
        // Tamrix K4 FX
        {&kK4FXLayout, "spnScanRate", 24, K::Int16, 2, 0, 3600},
        {&kK4FXLayout, "spnUserTimeout", 30, K::Int16, 2, 60, 32767},
        {&kK4FXLayout, "CommsAlarmLevel", 44, K::Int16, 2},
        {&kK4FXLayout, "Sensor6/cboSensorSource", 416, K::Int16, 2, 0, 22, 1, 23, "22. Running Total 2"},
        {&kK4FXLayout, "Sensor6/cboSDI12Device", 418, K::Int16, 2, 0, 3},
        {&kK4FXLayout, "Sensor6/cboSDI12Variable", 420, K::Int16, 2, 0, 19, 1, 20, "20"},
        {&kK4FXLayout, "Sensor6/spnAlarmLogRate", 478, K::Int16, 2, 0, 32767},
        {&kK4FXLayout, "Sensor6/spnDeltaLogRate", 486, K::Int16, 2, 0, 1440},
        {&kK4FXLayout, "Alarm6/AlarmSensor6", 588, K::Int16, 2, 0, 6},
        {&kK4FXLayout, "SDI12Device4/cboSDI12Address", 752, K::Int16, 2, -1, 9, 1, 11, "9"},
        {&kK4FXLayout, "SDI12Device4/edtMeasureCommand", 762, K::Text, 4, 0, 3},
        {&kK4FXLayout, "SDI12Device4/edtSDI12SensorName", 766, K::Text, 18, 0, 17},
        {&kK4FXLayout, "cbxDIOMode", 786, K::Int16, 2, 0, 5, 1, 6, "On Transmit"},
        {&kK4FXLayout, "spnDIOAlarmInterval", 798, K::Int16, 2, 0, 1440},
        {&kK4FXLayout, "lblConfigurationVersion", 808, K::UInt32, 4},
        // Tamrix K9FX
        {&kK9FXLayout, "cboDateFormat", 40, K::Int16, 2, 0, 6, 1, 5, "mm/dd/yy"},
        {&kK9FXLayout, "spnTCPServerUpTime", 276, K::Int16, 2, 0, 1440},
        {&kK9FXLayout, "chkConnectOnStart", 314, K::FlagPositive, 2, 0, 1},
        {&kK9FXLayout, "DIO4/spnDIO4Duration", 388, K::Int16, 2, 0, 32767},
        {&kK9FXLayout, "DIO4/spnDIO4AlarmInterval", 394, K::Int16, 2, 0, 1440},
        {&kK9FXLayout, "DIO4/cbxDIO4Mode", 382, K::Int16, 2, 0, 5, 1, 6, "Online"},
        {&kK9FXLayout, "cboAOutMode", 434, K::Int16, 2, 0, 3, 1, 4, "Last Logged Value (4-20mA)"},
        {&kK9FXLayout, "cboModbusParity", 454, K::Int16, 2, 0, 4, 1, 5, "8,o,1"},
        {&kK9FXLayout, "edtGDSPSMSNo", 464, K::Text, 20, 0, 15},
        {&kK9FXLayout, "cbxIridiumSyncRate", 484, K::Int16, 2, 0, 2, 1, 3, "Weekly"},
        {&kK9FXLayout, "edtUserMsg20", 1560, K::Text, 40, 0, 39},
        {&kK9FXLayout, "SDI12Device10/edtCustomCommand", 2560, K::Text, 14, 0, 13},
        {&kK9FXLayout, "SDI12Device10/edtSDI12SensorName", 2580, K::Text, 20, 0, 19},
        {&kK9FXLayout, "Sensor20/cboSensorSource", 6400, K::Int16, 2, 0, 44, 1, 45, "44. Running Total 4"},
        {&kK9FXLayout, "Sensor20/spnSampleRate", 6468, K::Int16, 2, 0, 3600},
        {&kK9FXLayout, "Sensor20/cboLinearisation", 6474, K::Int16, 2, 0, 6, 1, 7, "CS616 Hi EC"},
        {&kK9FXLayout, "Sensor20/edtCoefficient9", 6524, K::Float32, 4},
        {&kK9FXLayout, "Sensor20/cboDerivationSourceSensor", 6530, K::Int16, 2, 0, 19},
        {&kK9FXLayout, "Alarm40/DurMins", 7382, K::Int16, 2, 0, 1440},
        {&kK9FXLayout, "Alarm40/SourceSensor", 7392, K::Int16, 2, 0, 20},
        {&kK9FXLayout, "Alarm40/CommsIntMins", 7396, K::Int16, 2, 0, 1440},
        {&kK9FXLayout, "Alarm40/MsgId", 7398, K::Int16, 2, 0, 20},
        {&kK9FXLayout, "LookupTable2/Count", 9400, K::Int16, 2, 0, 249},
        {&kK9FXSamplerLayout, "cboSPContext", 4, K::Int16, 2, 0, 3, 1, 4, "Turbidity (NTU)"},
        {&kK9FXSamplerLayout, "edtTurbidReset", 128, K::Float32, 4},
        // Tamrix K9X
        {&kK9XLayout, "edtSiteName", 0, K::Text, 22, 0, 19},
        {&kK9XLayout, "cboPowerMode", 24, K::Int16, 2, 0, 3, 1, 4, "RS232 Only"},
        {&kK9XLayout, "DigOut4/cboDIO4Mode", 146, K::Int16, 2, 0, 5, 1, 6, "Online"},
        {&kK9XLayout, "DigOut4/dtpDIO4End", 154, K::Hhmm, 2},
        {&kK9XLayout, "edtPassword", 216, K::Text, 30, 0, 29},
        {&kK9XLayout, "cboRS232Speed", 510, K::Int16, 2, 0, 5, 1, 6, "38400"},
        {&kK9XLayout, "edtIPAccept5", 532, K::IPv4, 4},
        {&kK9XLayout, "edtUTCOffset", 570, K::Int16, 2, -720, 840, 60},
        {&kK9XLayout, "cboAOutSource", 584, K::Int16, 2, 0, 20, 1, 21, "Sensor 20"},
        {&kK9XLayout, "edtAOutSpan", 594, K::DecimalFloat, 6},
        {&kK9XLayout, "spnUserCfg10", 638, K::Int16, 2},
        {&kK9XLayout, "Sensor20/cboSensorSource", 9600, K::Int16, 2, 0, 30, 1, 31, "30. Change of State 4"},
        {&kK9XLayout, "Sensor20/edtUnits", 9666, K::Text, 8, 0, 7},
        {&kK9XLayout, "Sensor20/spnLogRate", 9642, K::Int16, 2, 0, 1440},
        {&kK9XLayout, "Sensor20/spnDailyEventLogHour", 9674, K::Int16, 2, 0, 23},
        {&kK9XLayout, "Sensor20/spnLogMult", 9678, K::Int16, 2, 1, 32767},
        {&kK9XLayout, "Sensor20/Alarm6/edtReset6", 9970, K::DecimalFloat, 6},
        {&kK9XLayout, "Sensor20/Alarm6/spnDuration6", 9976, K::Int16, 2, 0, 1440},
        {&kK9XLookupLayout, "RowCount", 2558, K::Int16, 2, 0, 319},
    };
    for (const Row& row : rows) {
        // Names the layout as well as the path, since paths such as edtUTCOffset occur in more
        // than one model.
        SCOPED_TRACE(testing::Message() << row.Layout->Name << " " << row.Path);
        const auto at = FindField(*row.Layout, QString::fromLatin1(row.Path));
        // The reference taken next points through this result, so the row must exist first.
        ASSERT_TRUE(at.has_value());
        const TImageField& f = *at->Field;
        EXPECT_EQ(at->Offset, row.Offset);
        EXPECT_EQ(f.Kind, row.Kind);
        EXPECT_EQ(FieldWidth(f), row.Width);
        // For the rows passed over here, the range is still used when the round trip picks its
        // samples, just not compared with a documented figure.
        if (row.Min != kAny) {
            EXPECT_EQ(FieldMin(f), row.Min);
            EXPECT_EQ(FieldMax(f), row.Max);
        }
        EXPECT_EQ(f.Scale, row.Scale);
        // Compared even when the row expects 0, so a list added to a plain number field is
        // noticed. It has to hold before the last entry is asked for.
        ASSERT_EQ(int(f.Choices.size()), row.Choices);
        if (row.Choices > 0) {
            // The position is the count less one, not the code. Together with the count, the last
            // text shows that no entry was lost or added at the end. It is read as UTF-8 because
            // one language name has a letter beyond ASCII.
            EXPECT_EQ(ChoiceText(*row.Layout, f, row.Choices - 1), QString::fromUtf8(row.LastChoice));
        }
    }
}

// A flag byte that the editor rebuilds from its check boxes: every bit is
// named by a row, and the bits no control shows are the ones written as 0.
TEST(ImageTablesTest, RebuiltFlagBytesWriteTheirUnnamedBitsAsZero)
{
    // Describes where a flag byte sits in a run of equal records, so that its address is computed
    // here and not taken from the rows under test.
    struct Row {
        const char* Name;
        const TImageLayout* Layout;
        const char* Record;    // path prefix of the records holding the byte
        int Records;
        quint32 RecordStart;   // offset of record 1
        quint32 RecordStride;
        quint32 ByteInRecord;
        quint8 ZeroBits;       // the bits without a control
    };
    // The byte is at 56 + 39 = 95 for sensor 1 and at 56 + 9 * 40 + 39 = 455 for sensor 10. 0x64
    // stands for bits 2, 5 and 6.
    const Row rows[] = {
        {"Quendal FX sensor flags", &kQuendalFXLayout, "Sensor", 10, 56, 40, 39, 0x64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::vector<TFieldAt> all = FlattenFields(*row.Layout);
        for (int k = 1; k <= row.Records; ++k) {
            SCOPED_TRACE(k);
            // The closing slash matters: without it the prefix Sensor1 would also match the fields
            // of Sensor10.
            const QString prefix = QStringLiteral("%1%2/").arg(QLatin1String(row.Record)).arg(k);
            // Record numbers start at one, hence k - 1.
            const quint32 byte = row.RecordStart + row.RecordStride * quint32(k - 1) + row.ByteInRecord;
            // Starts with every bit set, so a bit that no write clears is still 1 at the end.
            QByteArray image(int(row.Layout->Size), char(0xFF));
            // Collects the bits whose rows stand for a control; zeroed collects those of rows
            // marked kFieldWrittenZero. Both start afresh for each record.
            quint8 named = 0;
            quint8 zeroed = 0;
            for (const TFieldAt& at : all) {
                if (!at.Path.startsWith(prefix))
                    continue;
                for (const auto& [b, mask] : OwnedBits(at)) {
                    // A field may own further bytes, but this check concerns the flag byte alone.
                    if (b != byte)
                        continue;
                    (at.Field->Has(kFieldWrittenZero) ? zeroed : named) |= mask;
                    // A page write-back with every box cleared.
                    ASSERT_EQ(WriteField(image, *at.Field, at.Offset, qint64{0}), TFieldResult::Ok);
                }
            }
            // Compared exactly, so both a missing mark and a mark on a bit that has a control are
            // reported.
            EXPECT_EQ(zeroed, row.ZeroBits);
            EXPECT_EQ(quint8(named | zeroed), 0xFF) << "a bit of the byte belongs to no row";
            // This holds only while no row of the byte is inverted: writing 0 to an inverted bit
            // would set it.
            EXPECT_EQ(quint8(image[int(byte)]), 0);
        }
    }
}

// Writes a text far longer than any of these fields and checks the bytes on both sides of it, then
// the length that was kept.
TEST(ImageTablesTest, TextFieldsNeverSpillIntoTheirNeighbours)
{
    // A long site name stops at the editor limit with its NUL inside the field;
    // the GT SIM PIN fills its four bytes and leaves the speed alone.
    struct Row {
        const char* Name;
        const TImageLayout* Layout;
        const char* Path;
        quint32 End;  // first byte after the field
    };
    // End is written out rather than computed from the width, because for the K9X site name the
    // two differ: the field is 22 bytes wide, but 19 characters and the NUL reach only to byte 19,
    // so 20 and 21 must stay as they were. The GT PIN ends at 248 + 4 = 252, where the speed
    // begins.
    const Row rows[] = {
        {"Brellow site name", &kBrellowLayout, "edtSiteName", 20},
        {"K4 site name", &kK4Layout, "edtSiteName", 684},
        {"K9X site name keeps bytes 20-21", &kK9XLayout, "edtSiteName", 20},
        {"GT SIM PIN", &kBrellowGTLayout, "edtSIMPIN", 252},
        {"K4 FX SDI-12 measure command", &kK4FXLayout, "SDI12Device1/edtMeasureCommand", 622},
        {"K9FX user message 20", &kK9FXLayout, "edtUserMsg20", 1600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // The filler 0x77 is a letter other than the x being written, so a spilled character
        // cannot pass for an old byte.
        QByteArray image(int(row.Layout->Size), char(0x77));
        const QByteArray before = image;
        // A text that is too long is cut and accepted, not refused, so Ok is expected.
        ASSERT_EQ(WriteField(image, *row.Layout, row.Path, QString(200, QLatin1Char('x'))), TFieldResult::Ok);
        const auto at = FindField(*row.Layout, row.Path);
        ASSERT_TRUE(at.has_value());
        // Everything from End to the end of the image is compared, so a spill is found however far
        // away it lands.
        EXPECT_EQ(image.mid(int(row.End)), before.mid(int(row.End)));
        // The same check for the bytes in front of the field, in case the write begins too early.
        EXPECT_EQ(image.left(int(at->Offset)), before.left(int(at->Offset)));
        const QString back = std::get<QString>(ReadField(image, *row.Layout, row.Path));
        // A full-width text keeps as many characters as it has bytes, 4 for the PIN; the others
        // stop at the editor limit, such as 19 for a site name, which leaves room for the NUL.
        EXPECT_EQ(back.size(), qsizetype(at->Field->Kind == TFieldKind::TextFull ? FieldWidth(*at->Field)
                                                                                  : at->Field->Max));
    }
}

} // namespace image_tables_test
