/*
 * Pins the K8 parameter dictionary, which maps an id or a running index to a field's offset, size
 * and kind in the image. Hand-computed samples check both lookups, then a sweep over every index
 * proves that the fields do not overlap and that id and index lead to the same field. The last
 * test settles which ids of the main table exist. Saved files identify values by id and change
 * lists by index, so a shifted row would put values in the wrong place.
 */
#include "K8Dictionary.h"
#include "K8Image.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace k8_dictionary_test {

namespace {

// Offset, Size and Kind count only when Known is true; for an absent id they are fillers that the
// test never compares.
struct TIdCase {
    const char* Name;
    std::uint16_t Id;
    bool Known;
    int Offset;
    int Size;
    TK8Kind Kind;
};

// Expected positions worked out by hand from the image layout, including the
// runs that step backwards and the fields laid out out of id order.
const TIdCase kIdCases[] = {
    {"first main id", 1, true, 4, 2, TK8Kind::Integer},
    {"comms address", 31, true, 58, 2, TK8Kind::Integer},
    {"site name", 8, true, 14, 21, TK8Kind::Text},
    {"absent id 9", 9, false, 0, 0, TK8Kind::Integer},
    {"id 0", 0, false, 0, 0, TK8Kind::Integer},
    {"slot 1 schedule start sits after the intervals", 60, true, 334, 2, TK8Kind::TimeOfDay},
    {"slot 1 schedule duration", 62, true, 326, 2, TK8Kind::Integer},
    {"slot 2 short text", 210, true, 538, 16, TK8Kind::Text},
    {"slot 2 schedule end", 215, true, 598, 2, TK8Kind::TimeOfDay},
    {"analogue output, backwards run", 130, true, 4046, 1, TK8Kind::Integer},
    {"analogue output mode, backwards run", 131, true, 4045, 1, TK8Kind::Integer},
    {"SMS unlisted, last byte of any field", 170, true, 15632, 1, TK8Kind::Integer},
    {"last user message", 199, true, 13838 + 19 * 42, 42, TK8Kind::Text},
    {"FTP slot 2 secondary enabled", 303, true, 1840 + 3 * 216 + 200, 1, TK8Kind::Integer},
    {"SSI port parity", 325, true, 664 + 64 + 12, 4, TK8Kind::Selection},
    {"Modbus field 4 has no id", 338, false, 0, 0, TK8Kind::Integer},
    {"Modbus block 9 device name", 334 + 144 + 14, true, 776 + 612 + 51, 14, TK8Kind::Text},
    {"last register map entry", 685, true, 1456 + 382, 2, TK8Kind::Integer},
    {"SDI-12 entry 9 custom command", 686 + 126 + 7, true, 4048 + 432 + 34, 8, TK8Kind::Text},
    {"Ethernet slot 2 channel 2 protocol", 889, true, 3248 + 360 + 356, 4, TK8Kind::Integer},
    {"GOES slot 1 time-out", 890, true, 764, 4, TK8Kind::Integer},
    {"GOES slot 1 buffer size", 891, true, 760, 4, TK8Kind::Integer},
    {"SDI-12 entry 0 name", 894, true, 4049, 16, TK8Kind::Text},
    {"SDI-12 entry 9 command, last main id", 913, true, 4500, 4, TK8Kind::Integer},
    {"id 914", 914, false, 0, 0, TK8Kind::Integer},
    {"first sensor field", 1000, true, 4528, 4, TK8Kind::Float},
    {"sensor 0 process mode after the flags", 1018, true, 4632, 4, TK8Kind::Selection},
    {"sensor 49 flow code", 2249, true, 9890, 5, TK8Kind::Text},
    {"past the sensors", 2250, false, 0, 0, TK8Kind::Integer},
    {"alarm 99 name", 3997, true, 13507, 21, TK8Kind::Text},
    {"alarm field 8", 3008, false, 0, 0, TK8Kind::Integer},
    {"alarm field 9", 3009, false, 0, 0, TK8Kind::Integer},
    {"past the alarms", 4000, false, 0, 0, TK8Kind::Integer},
    {"map entry 0 field 4", 5004, false, 0, 0, TK8Kind::Integer},
    {"map entry 63 owner", 5504, true, 15184, 4, TK8Kind::Integer},
    {"map entry 63 field 7", 5511, false, 0, 0, TK8Kind::Integer},
    {"module word slot 1", 60000, true, 15624, 4, TK8Kind::Selection},
    {"module word slot 2", 60001, true, 15628, 4, TK8Kind::Selection},
    {"past the module words", 60002, false, 0, 0, TK8Kind::Integer},
    {"highest id", 65535, false, 0, 0, TK8Kind::Integer},
};

// An id may fall inside a table's range and still have no field, such as 3008 and 3009, because
// alarm ids advance by 10 with only 8 in use. Sensor ids advance by 25 without holes: 1000 + 25 *
// 49 + 24 = 2249 is the last one.
TEST(K8Dictionary, IdLookupFindsEachFieldWhereTheLayoutPutsIt)
{
    for (const TIdCase& c : kIdCases) {
        SCOPED_TRACE(c.Name);
        const auto f = K8FieldOf(c.Id);
        ASSERT_EQ(f.has_value(), c.Known);
        // An absent id gives an empty optional, which must not be dereferenced below.
        if (!c.Known)
            continue;
        EXPECT_EQ(f->Id, c.Id);
        EXPECT_EQ(f->Offset, c.Offset);
        EXPECT_EQ(f->Size, c.Size);
        EXPECT_EQ(f->Kind, c.Kind);
    }
}

struct TIndexCase {
    int Index;
    bool Known;
    std::uint16_t Id;
    int Offset;
};

// The cases sit on both sides of each table border. The tables hold 821 main fields, 50 * 25 =
// 1250 sensor fields, 100 * 8 = 800 alarm fields, 64 * 4 = 256 map fields and 2 module words, so
// the indexes run from 0 to 3128. Both -1 and 3129 must give no field.
TEST(K8Dictionary, IndexLookupWalksTheFiveTablesInOrder)
{
    const TIndexCase cases[] = {
        {-1, false, 0, 0},       {0, true, 1, 4},           {820, true, 913, 4500},
        {821, true, 1000, 4528}, {2070, true, 2249, 9890},  {2071, true, 3000, 9928},
        {2870, true, 3997, 13507}, {2871, true, 5000, 14680}, {3126, true, 5507, 15190},
        {3127, true, 60000, 15624}, {3128, true, 60001, 15628}, {3129, false, 0, 0},
    };
    for (const TIndexCase& c : cases) {
        SCOPED_TRACE(c.Index);
        const auto f = K8FieldAt(c.Index);
        ASSERT_EQ(f.has_value(), c.Known);
        if (!c.Known)
            continue;
        EXPECT_EQ(f->Index, c.Index);
        EXPECT_EQ(f->Id, c.Id);
        EXPECT_EQ(f->Offset, c.Offset);
    }
}

TEST(K8Dictionary, FieldsAreDisjointInBoundsAndEndAtTheLastParameterByte)
{
    // Holds for each image byte the index of the field that owns it, or -1 while no field does.
    std::array<int, kK8ImageSize> owner{};
    owner.fill(-1);
    int end = 0;
    int covered = 0;
    for (int index = 0; index < kK8ParameterCount; ++index) {
        const auto f = K8FieldAt(index);
        ASSERT_TRUE(f.has_value()) << index;
        ASSERT_GE(f->Size, 1) << index;
        ASSERT_LE(f->Size, 42) << index;
        ASSERT_GE(f->Offset, 4) << "no field may touch the stamp, id " << f->Id;
        // The bounds are asserted before the loop below because that loop uses the offsets to
        // index owner.
        ASSERT_LE(f->Offset + f->Size, kK8ImageSize) << f->Id;
        for (int b = f->Offset; b < f->Offset + f->Size; ++b) {
            // A byte claimed twice would let a write to one parameter change another, so the first
            // overlap ends the test and names both fields.
            ASSERT_EQ(owner[std::size_t(b)], -1) << "byte " << b << " of id " << f->Id << " already belongs to index "
                                                 << owner[std::size_t(b)];
            owner[std::size_t(b)] = index;
        }
        covered += f->Size;
        end = std::max(end, f->Offset + f->Size);
        // The id names the field it came from.
        const auto back = K8FieldOf(f->Id);
        ASSERT_TRUE(back.has_value()) << f->Id;
        EXPECT_EQ(back->Index, index);
    }
    EXPECT_EQ(end, 15633);
    // No byte is counted twice, so 15633 - 14806 = 827 bytes below the end belong to no parameter.
    // Changing the size of a field means working out both totals again.
    EXPECT_EQ(covered, 14806);

    // Bytes that are no parameter: the stamp, the spare bytes, the scan
    // results and the SDI-12 entries' numbers of variables.
    struct TGap {
        int Offset;
        int Size;
    };
    std::vector<TGap> gaps = {{0, 4}, {14678, 2}, {15192, 400}, {15622, 2}, {15633, 3}};
    for (int d = 0; d < kK8Sdi12DeviceCount; ++d)
        gaps.push_back({kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * d + kK8Sdi12VariablesField, 4});
    for (int n = 0; n < kK8SensorCount; ++n)
        gaps.push_back({kK8SensorBase + kK8SensorSize * n + 102, 2});
    // Giving one of these bytes to a parameter would make it part of saved files and of
    // comparisons, so each must still be without an owner.
    for (const TGap& g : gaps)
        for (int b = g.Offset; b < g.Offset + g.Size; ++b)
            EXPECT_EQ(owner[std::size_t(b)], -1) << "byte " << b;
}

TEST(K8Dictionary, MainTableHoldsEveryIdBut92)
{
    std::set<int> absent;
    // Both ends of a run are absent ids. The runs hold 82 ids together.
    const std::pair<int, int> runs[] = {{9, 19},   {28, 29},   {55, 59},   {66, 72},   {77, 79},  {102, 119},
                                        {124, 125}, {127, 128}, {132, 149}, {155, 159}, {171, 179}};
    for (const auto& [first, last] : runs)
        for (int id = first; id <= last; ++id)
            absent.insert(id);
    // Field 4 of each of the ten Modbus blocks has no id. The blocks are 16 ids apart, so these
    // are 338, 354 and so on up to 482, which brings the total to 92 and leaves 913 - 92 = 821
    // main fields.
    for (int k = 0; k < 10; ++k)
        absent.insert(338 + 16 * k);
    ASSERT_EQ(absent.size(), 92u);

    // The loop stops at 999 because sensor ids begin at 1000, and it also shows that 914 to 999
    // are unused.
    for (int id = 1; id <= 999; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(K8FieldOf(std::uint16_t(id)).has_value(), id <= 913 && !absent.contains(id));
    }

    const auto rows = K8DictionaryRows();
    ASSERT_EQ(rows.size(), std::size_t(kK8DictionaryRowCount));
    // The strict comparison rules out duplicate ids as well as rows out of order. It covers the
    // main rows only.
    for (int i = 1; i < kK8MainRows; ++i)
        EXPECT_LT(rows[std::size_t(i - 1)].Id, rows[std::size_t(i)].Id) << "row " << i;
}

} // namespace

} // namespace k8_dictionary_test
