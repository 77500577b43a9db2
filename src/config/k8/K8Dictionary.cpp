/*
 * Builds, at compile time, the table that ties parameter ids to byte ranges of the image, and
 * answers lookups by index and by id. BuildDictionary expands record templates into 821 main rows
 * sorted by id, then appends one set of rows for each repeated family. FieldAt turns an index into
 * a row and an instance and computes the id and offset; FieldOf goes from an id to an index and
 * hands that to FieldAt, so both give the same field. The static_asserts stop the build when main
 * ids are out of order, fields overlap or a row count is wrong.
 */
#include "K8Dictionary.h"

#include "K8Image.h"

#include <algorithm>
#include <array>

namespace {

using K = TK8Kind;

// A field of a repeated sub-record: offset inside the record, size, kind.
// A size of 0 marks a field number that names no parameter.
struct TSubField {
    int Offset;
    int Size;
    K Kind;
};

// The comms-module record (262 bytes) carries two id sets, one per slot.
struct TCommsField {
    int Offset;
    int Size;
    K Kind;
    // Both ids are written out because they do not keep a fixed distance: it is 163 for the first
    // fourteen rows (37 and 200) and 154 for the last six (62 and 216).
    int Slot1Id;
    int Slot2Id;
};

constexpr TCommsField kCommsRecord[] = {
    {0, 2, K::Integer, 37, 200},   {2, 2, K::Integer, 38, 201},   {4, 2, K::Integer, 39, 202},
    {6, 2, K::Integer, 40, 203},   {8, 32, K::Text, 41, 204},     {40, 32, K::Text, 42, 205},
    {72, 32, K::Text, 43, 206},    {104, 32, K::Text, 44, 207},   {136, 32, K::Text, 45, 208},
    {168, 32, K::Text, 46, 209},   {200, 16, K::Text, 47, 210},   {216, 32, K::Text, 48, 211},
    {248, 1, K::Integer, 49, 212}, {249, 1, K::Integer, 50, 213}, {250, 2, K::Integer, 62, 216},
    {252, 2, K::Integer, 63, 217}, {254, 2, K::Integer, 64, 218}, {256, 2, K::Integer, 65, 219},
    {258, 2, K::TimeOfDay, 60, 214}, {260, 2, K::TimeOfDay, 61, 215},
};

// In this and the other TSubField tables the position of a row is its field number and sets its
// id, so rows cannot be reordered or inserted freely. Here field 0 sits at offset 4 and field 4 at
// offset 0, which makes id 304 land at 668 and id 308 at 664.
constexpr TSubField kSerialRecord[] = {
    {4, 4, K::Selection}, {12, 4, K::Selection}, {8, 4, K::Selection}, {16, 4, K::Selection},
    {0, 4, K::Selection}, {20, 4, K::Selection}, {24, 4, K::Integer},  {28, 1, K::Integer},
    {29, 1, K::Integer},  {30, 1, K::Integer},
};

constexpr TSubField kFtpRecord[] = {
    {0, 4, K::Selection}, {4, 40, K::Text},    {44, 1, K::Integer},  {45, 1, K::Integer}, {46, 1, K::Integer},
    {47, 1, K::Integer},  {48, 1, K::Integer}, {49, 1, K::Integer},  {50, 1, K::Integer}, {52, 4, K::Selection},
    {56, 40, K::Text},    {96, 30, K::Text},   {126, 30, K::Text},   {156, 40, K::Text},  {196, 2, K::Integer},
    {198, 2, K::Integer}, {200, 1, K::Integer},
};

// Field 4 has to stay in the list so that the later fields keep their numbers: in the first block,
// field 5 is id 339 at 776 + 16 = 792, and id 338 is unknown.
constexpr TSubField kModbusBlock[] = {
    {0, 4, K::Integer},    {4, 1, K::Integer},    {8, 4, K::Integer},  {12, 4, K::Integer},
    {0, 0, K::Integer}, // field 4 names no parameter
    {16, 4, K::Selection}, {20, 4, K::Selection}, {24, 2, K::Integer}, {26, 2, K::Integer},
    {28, 2, K::Integer},   {30, 1, K::Integer},   {31, 9, K::Text},    {40, 7, K::Text},
    {47, 4, K::Text},      {51, 14, K::Text},     {66, 2, K::Integer},
};

// Neither this table nor kSdi12EntryLate names bytes 24 to 27 of an entry, so no delta record can
// carry them; RelinkSdi12Counts fills in the count held at +24 after loading.
constexpr TSubField kSdi12Entry[] = {
    {0, 1, K::Integer},  {28, 1, K::Integer}, {29, 1, K::Integer}, {30, 1, K::Integer}, {31, 1, K::Integer},
    {32, 1, K::Integer}, {33, 1, K::Integer}, {34, 8, K::Text},    {42, 1, K::Integer}, {43, 1, K::Integer},
    {44, 1, K::Integer}, {45, 1, K::Integer}, {46, 1, K::Integer}, {47, 1, K::Integer},
};

// Device name and measurement command of an SDI-12 entry (ids 894 + 2k, 895 + 2k).
constexpr TSubField kSdi12EntryLate[] = {
    {1, 16, K::Text},
    {20, 4, K::Integer},
};

constexpr TSubField kCarriedRecord[] = {
    {0, 4, K::Selection}, {4, 40, K::Text},   {44, 4, K::Selection}, {48, 40, K::Text},
    {88, 30, K::Text},    {118, 30, K::Text}, {148, 40, K::Text},    {188, 40, K::Text},
    {228, 40, K::Text},   {268, 2, K::Integer}, {270, 1, K::Integer},
};

// Channel 1 and channel 2 fields alternate in id order after the head.
constexpr TSubField kEthernetRecord[] = {
    {0, 4, K::Selection},   {4, 4, K::Selection},   {8, 40, K::Text},       {48, 40, K::Text},
    {88, 40, K::Text},      {128, 4, K::Selection}, {244, 4, K::Selection}, {132, 4, K::Selection},
    {248, 4, K::Selection}, {136, 40, K::Text},     {252, 40, K::Text},     {176, 2, K::Integer},
    {292, 2, K::Integer},   {178, 30, K::Text},     {294, 30, K::Text},     {208, 30, K::Text},
    {324, 30, K::Text},     {240, 4, K::Integer},   {356, 4, K::Integer},
};

// The 25 rows equal the id step, so sensor ids have no gaps. Offsets are not in id order: row 18
// is at 104 and row 19 at 100.
constexpr TSubField kSensorRecord[] = {
    {0, 4, K::Float},     {4, 4, K::Float},     {8, 4, K::Float},      {12, 2, K::Integer}, {14, 2, K::Integer},
    {16, 21, K::Text},    {37, 11, K::Text},    {48, 1, K::Integer},   {49, 1, K::Integer}, {76, 4, K::Float},
    {80, 4, K::Float},    {84, 4, K::Float},    {88, 2, K::Integer},   {90, 2, K::Integer}, {92, 2, K::Integer},
    {94, 2, K::Integer},  {96, 2, K::Integer},  {98, 2, K::Integer},   {104, 4, K::Selection},
    {100, 2, K::Integer}, {50, 5, K::Text},     {55, 5, K::Text},      {60, 5, K::Text},    {65, 5, K::Text},
    {70, 5, K::Text},
};

constexpr TSubField kAlarmRecord[] = {
    {0, 4, K::Float},    {4, 4, K::Float},    {8, 2, K::Integer},  {10, 2, K::Integer},
    {12, 1, K::Integer}, {13, 1, K::Integer}, {14, 1, K::Integer}, {15, 21, K::Text},
};

constexpr TSubField kMapEntry[] = {
    {0, 4, K::Integer},
    {4, 1, K::Integer},
    {5, 1, K::Integer},
    {6, 1, K::Integer},
};

// These counts feed the index arithmetic in the header, so a row added to one of these tables
// needs its constant changed as well.
static_assert(std::size(kSensorRecord) == kK8SensorRows);
static_assert(std::size(kAlarmRecord) == kK8AlarmRows);
static_assert(std::size(kMapEntry) == kK8MapRows);

// Collects rows at compile time; the main rows are sorted by id afterwards so
// that they can be written here grouped by record, as the image lays them out.
struct TBuilder {
    std::array<TK8Row, kK8DictionaryRowCount> Rows{};
    int Count = 0;

    constexpr void Add(int id, int offset, int size, K kind)
    {
        Rows[static_cast<std::size_t>(Count++)] = TK8Row{static_cast<std::uint16_t>(id), static_cast<std::uint16_t>(offset),
                                                         static_cast<std::uint8_t>(size), kind};
    }
    // Consecutive ids firstId..lastId whose offsets move by step (which may be negative).
    constexpr void Run(int firstId, int lastId, int offset, int step, int size, K kind)
    {
        // Run(130, 131, 4046, -1, ...) puts id 130 at 4046 and id 131 at 4045.
        for (int id = firstId; id <= lastId; ++id)
            Add(id, offset + (id - firstId) * step, size, kind);
    }
    template <std::size_t N>
    constexpr void Records(const TSubField (&fields)[N], int firstId, int idStep, int base, int stride, int instances)
    {
        // f counts skipped fields too, which keeps ids in step with field numbers. For kFtpRecord,
        // k = 2 and f = 1 give id 236 + 34 + 1 = 271 at 1840 + 432 + 4 = 2276.
        for (int k = 0; k < instances; ++k)
            for (std::size_t f = 0; f < N; ++f)
                if (fields[f].Size > 0)
                    Add(firstId + idStep * k + static_cast<int>(f), base + stride * k + fields[f].Offset, fields[f].Size,
                        fields[f].Kind);
    }
    template <std::size_t N>
    constexpr void Family(const TSubField (&fields)[N], int firstId, int base)
    {
        // Only the first instance gets rows; MakeField computes the others. There is no test for
        // size 0 here, so a family table cannot hold an unnamed field: FamiliesFitTheirRecords
        // rejects it.
        for (std::size_t f = 0; f < N; ++f)
            Add(firstId + static_cast<int>(f), base + fields[f].Offset, fields[f].Size, fields[f].Kind);
    }
};

constexpr std::array<TK8Row, kK8DictionaryRowCount> BuildDictionary()
{
    TBuilder b;
    // System, addressing and general settings.
    b.Run(1, 3, 4, 2, 2, K::Integer);
    b.Run(4, 7, 10, 1, 1, K::Integer);
    b.Add(8, 14, 21, K::Text);
    b.Run(20, 21, 48, 4, 4, K::Selection);
    b.Run(22, 23, 44, 2, 2, K::TimeOfDay);
    b.Run(24, 27, 36, 2, 2, K::Integer);
    b.Run(30, 34, 56, 2, 2, K::Integer);
    b.Add(35, 68, 4, K::Integer);
    b.Add(36, 72, 1, K::Integer);
    // Comms-module records, slot 1 at 76 and slot 2 at 338.
    for (const TCommsField& f : kCommsRecord) {
        // The 262-byte records abut: slot 1 fills 76 to 337, slot 2 fills 338 to 599, and the
        // Wi-Fi fields begin at 600.
        b.Add(f.Slot1Id, 76 + f.Offset, f.Size, f.Kind);
        b.Add(f.Slot2Id, 338 + f.Offset, f.Size, f.Kind);
    }
    // Wi-Fi settings and the fields carried beside them.
    b.Add(51, 600, 2, K::Integer);
    b.Add(52, 602, 16, K::Text);
    b.Add(53, 618, 32, K::Text);
    b.Add(54, 650, 1, K::Integer);
    b.Add(73, 652, 2, K::Integer);
    b.Add(74, 654, 1, K::Integer);
    b.Add(75, 656, 4, K::Selection);
    b.Add(76, 660, 1, K::Integer);
    // Digital and analogue I/O.
    b.Run(80, 81, 3992, 8, 4, K::Selection);
    b.Run(82, 83, 3976, 2, 2, K::TimeOfDay);
    b.Run(84, 87, 3968, 2, 2, K::Integer);
    b.Run(88, 89, 3996, 8, 4, K::Selection);
    b.Run(90, 91, 3988, 2, 2, K::TimeOfDay);
    b.Run(92, 95, 3980, 2, 2, K::Integer);
    b.Add(96, 4008, 4, K::Selection);
    b.Add(97, 4020, 1, K::Selection);
    b.Add(98, 4012, 4, K::Selection);
    b.Add(99, 4021, 1, K::Selection);
    b.Add(100, 4016, 4, K::Selection);
    b.Add(101, 4022, 1, K::Selection);
    b.Add(120, 4044, 1, K::Integer);
    b.Run(121, 122, 4028, 2, 2, K::Integer);
    b.Add(123, 4036, 4, K::Selection);
    b.Add(126, 4040, 4, K::Selection);
    b.Add(129, 4032, 2, K::Integer);
    b.Run(130, 131, 4046, -1, 1, K::Integer);
    b.Run(826, 829, 4023, 1, 1, K::Integer);
    // Carried 20-byte records, SMS numbers and user message texts.
    b.Run(150, 154, 13528, 20, 20, K::Record);
    b.Run(160, 169, 13628, 21, 21, K::Text);
    b.Add(170, 15632, 1, K::Integer);
    b.Run(180, 199, 13838, 42, 42, K::Text);
    // Power and charger settings.
    b.Run(220, 221, 15592, 1, 1, K::Integer);
    b.Run(222, 223, 15594, 2, 2, K::Integer);
    b.Add(224, 15598, 1, K::Integer);
    b.Run(225, 227, 15600, 2, 2, K::Integer);
    b.Add(228, 15606, 1, K::Integer);
    b.Run(229, 231, 15608, 2, 2, K::Integer);
    b.Add(232, 15614, 1, K::Integer);
    b.Run(233, 235, 15616, 2, 2, K::Integer);
    // Repeated records.
    b.Records(kFtpRecord, 236, 17, 1840, 216, 4);
    b.Records(kSerialRecord, 304, 10, 664, 32, 3);
    b.Records(kModbusBlock, 334, 16, 776, 68, 10);
    b.Run(494, 685, 1456, 2, 2, K::Integer);
    b.Records(kSdi12Entry, 686, 14, 4048, 48, 10);
    // A second pass over the same ten entries, with the same base and stride, because these two
    // fields have ids outside the 686 to 825 range.
    b.Records(kSdi12EntryLate, 894, 2, 4048, 48, 10);
    b.Records(kCarriedRecord, 830, 11, 2704, 272, 2);
    b.Records(kEthernetRecord, 852, 19, 3248, 360, 2);
    // GOES alarm values: time-out above buffer size in each slot.
    b.Run(890, 891, 764, -4, 4, K::Integer);
    b.Run(892, 893, 772, -4, 4, K::Integer);

    // The sort must come before the family rows are appended. FieldOf's binary search needs the
    // main rows ascending, while family rows must keep their field order and start at row 821.
    std::sort(b.Rows.begin(), b.Rows.begin() + b.Count, [](const TK8Row& x, const TK8Row& y) { return x.Id < y.Id; });

    b.Family(kSensorRecord, kK8SensorFirstId, kK8SensorBase);
    b.Family(kAlarmRecord, kK8AlarmFirstId, kK8AlarmBase);
    b.Family(kMapEntry, kK8MapFirstId, kK8MapBase);
    b.Add(kK8ModuleWord1Id, kK8ModuleWord1Offset, 4, K::Selection);
    b.Add(kK8ModuleWord2Id, kK8ModuleWord2Offset, 4, K::Selection);
    return b.Rows;
}

constexpr std::array<TK8Row, kK8DictionaryRowCount> kDictionary = BuildDictionary();

// First rows of the tables inside kDictionary: 821, 846, 854 and 858, out of 860.
constexpr int kSensorRow = kK8MainRows;
constexpr int kAlarmRow = kSensorRow + kK8SensorRows;
constexpr int kMapRow = kAlarmRow + kK8AlarmRows;
constexpr int kModuleWordRow = kMapRow + kK8MapRows;

// For main rows and module words the steps are 0, so the row is returned as it stands.
constexpr TK8Field MakeField(int index, int row, int idStep, int offsetStep, int instance)
{
    const TK8Row& r = kDictionary[static_cast<std::size_t>(row)];
    return TK8Field{index, static_cast<std::uint16_t>(r.Id + idStep * instance), r.Offset + offsetStep * instance, r.Size,
                    r.Kind};
}

constexpr std::optional<TK8Field> FieldAt(int index)
{
    if (index < 0 || index >= kK8ParameterCount)
        return std::nullopt;
    if (index < kK8SensorIndexBase)
        return MakeField(index, index, 0, 0, 0);
    if (index < kK8AlarmIndexBase) {
        const int i = index - kK8SensorIndexBase;
        return MakeField(index, kSensorRow + i % kK8SensorRows, kK8SensorIdStep, kK8SensorSize, i / kK8SensorRows);
    }
    if (index < kK8MapIndexBase) {
        // Rows vary fastest within an instance. Index 2084 is i = 13: row 13 % 8 = 5 of alarm 13 /
        // 8 = 1, hence id 3000 + 10 + 5 = 3015.
        const int i = index - kK8AlarmIndexBase;
        return MakeField(index, kAlarmRow + i % kK8AlarmRows, kK8AlarmIdStep, kK8AlarmSize, i / kK8AlarmRows);
    }
    if (index < kK8ModuleWordIndexBase) {
        const int i = index - kK8MapIndexBase;
        return MakeField(index, kMapRow + i % kK8MapRows, kK8MapIdStep, kK8MapEntrySize, i / kK8MapRows);
    }
    return MakeField(index, kModuleWordRow + index - kK8ModuleWordIndexBase, 0, 0, 0);
}

constexpr std::optional<TK8Field> FieldOf(std::uint16_t id)
{
    if (id < kK8SensorFirstId) {
        const TK8Row* first = kDictionary.data();
        const TK8Row* last = first + kK8MainRows;
        const TK8Row* it = std::lower_bound(first, last, id, [](const TK8Row& r, std::uint16_t v) { return r.Id < v; });
        // lower_bound gives the first id not below the wanted one, so equality must be tested: id
        // 9 stops at the row of id 20 and is refused.
        if (it == last || it->Id != id)
            return std::nullopt;
        return FieldAt(static_cast<int>(it - first));
    }
    // Ids below 1000 have already returned, so only the upper end needs testing. With 25 rows and
    // a step of 25, the id distance is the index distance.
    if (id < kK8SensorFirstId + kK8SensorIdStep * kK8SensorCount)
        return FieldAt(kK8SensorIndexBase + (id - kK8SensorFirstId));
    if (id >= kK8AlarmFirstId && id < kK8AlarmFirstId + kK8AlarmIdStep * kK8AlarmCount) {
        const int n = (id - kK8AlarmFirstId) / kK8AlarmIdStep;
        const int f = (id - kK8AlarmFirstId) % kK8AlarmIdStep;
        // The ids step by 10 but there are 8 rows: 3015 gives n = 1, f = 5 and index 2071 + 8 + 5
        // = 2084, while 3018 gives f = 8 and names nothing.
        if (f >= kK8AlarmRows)
            return std::nullopt;
        return FieldAt(kK8AlarmIndexBase + kK8AlarmRows * n + f);
    }
    if (id >= kK8MapFirstId && id < kK8MapFirstId + kK8MapIdStep * kK8MapEntryCount) {
        const int n = (id - kK8MapFirstId) / kK8MapIdStep;
        const int f = (id - kK8MapFirstId) % kK8MapIdStep;
        if (f >= kK8MapRows)
            return std::nullopt;
        return FieldAt(kK8MapIndexBase + kK8MapRows * n + f);
    }
    if (id == kK8ModuleWord1Id || id == kK8ModuleWord2Id)
        return FieldAt(kK8ModuleWordIndexBase + (id - kK8ModuleWord1Id));
    return std::nullopt;
}

// ---- Compile-time checks of the table -------------------------------------

constexpr bool MainRowsFilledAndAscending()
{
    for (int i = 0; i < kK8MainRows; ++i) {
        const TK8Row& r = kDictionary[static_cast<std::size_t>(i)];
        // A size of 0 reveals a row that was never filled. An id above 913 reveals family rows
        // that moved up because too few main rows were added.
        if (r.Size == 0 || r.Id < 1 || r.Id > 913)
            return false;
        // Strictly ascending also rules out duplicates, of which the binary search would find just
        // one.
        if (i > 0 && kDictionary[static_cast<std::size_t>(i - 1)].Id >= r.Id)
            return false;
    }
    return kDictionary[kDictionary.size() - 1].Id == kK8ModuleWord2Id;
}

// The checks below work on rows and family records rather than on all 3,129
// fields so that they stay within every compiler's constant-evaluation budget;
// the tests sweep every field as well.

struct TSpan {
    int Begin;
    int End;
};

// Main rows, whole family areas and module words share no byte, lie after
// the stamp, and the last of them ends where the layout says.
constexpr bool FieldsDisjointAndInBounds()
{
    std::array<TSpan, kK8MainRows + 5> spans{};
    std::size_t n = 0;
    for (int i = 0; i < kK8MainRows; ++i) {
        const TK8Row& r = kDictionary[static_cast<std::size_t>(i)];
        if (r.Size < 1 || r.Size > 42)
            return false;
        spans[n++] = {r.Offset, r.Offset + r.Size};
    }
    spans[n++] = {kK8SensorBase, kK8SensorBase + kK8SensorSize * kK8SensorCount};
    spans[n++] = {kK8AlarmBase, kK8AlarmBase + kK8AlarmSize * kK8AlarmCount};
    spans[n++] = {kK8MapBase, kK8MapBase + kK8MapEntrySize * kK8MapEntryCount};
    spans[n++] = {kK8ModuleWord1Offset, kK8ModuleWord1Offset + 4};
    spans[n++] = {kK8ModuleWord2Offset, kK8ModuleWord2Offset + 4};
    std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.Begin < b.Begin; });
    if (spans.front().Begin < 4)
        return false;
    // After sorting by Begin, comparing neighbours is enough to find any overlap. End is
    // exclusive, so spans that touch pass.
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i - 1].End > spans[i].Begin)
            return false;
    return spans.back().End == kK8DictionaryEnd;
}

// Each family's rows fit inside one record of the family, so instances
// never reach into each other.
constexpr bool FamiliesFitTheirRecords()
{
    struct TFamily {
        int FirstRow;
        int Rows;
        int Base;
        int Stride;
    };
    constexpr TFamily families[] = {{kSensorRow, kK8SensorRows, kK8SensorBase, kK8SensorSize},
                                    {kAlarmRow, kK8AlarmRows, kK8AlarmBase, kK8AlarmSize},
                                    {kMapRow, kK8MapRows, kK8MapBase, kK8MapEntrySize}};
    for (const TFamily& f : families) {
        for (int i = 0; i < f.Rows; ++i) {
            const TK8Row& a = kDictionary[static_cast<std::size_t>(f.FirstRow + i)];
            if (a.Size < 1 || a.Size > 42 || a.Offset < f.Base || a.Offset + a.Size > f.Base + f.Stride)
                return false;
            for (int j = i + 1; j < f.Rows; ++j) {
                const TK8Row& b = kDictionary[static_cast<std::size_t>(f.FirstRow + j)];
                // Half-open ranges overlap when each begins before the other ends; the alarm
                // fields at 10 to 12 and 12 to 13 do not.
                if (a.Offset < b.Offset + b.Size && b.Offset < a.Offset + a.Size)
                    return false;
            }
        }
    }
    return true;
}

// The id lookup finds each main row, and the first and last instance of each
// family row, under the index it came from.
constexpr bool IdsRoundTrip()
{
    auto roundTrips = [](int index) {
        const auto f = FieldAt(index);
        const auto g = f ? FieldOf(f->Id) : std::nullopt;
        return g && g->Index == index;
    };
    for (int index = 0; index < kK8MainRows; ++index)
        if (!roundTrips(index))
            return false;
    const int firsts[] = {kK8SensorIndexBase, kK8AlarmIndexBase, kK8MapIndexBase, kK8ModuleWordIndexBase};
    const int lasts[] = {kK8AlarmIndexBase, kK8MapIndexBase, kK8ModuleWordIndexBase, kK8ParameterCount};
    const int rows[] = {kK8SensorRows, kK8AlarmRows, kK8MapRows, kK8ModuleWordRows};
    // lasts[t] - rows[t] is the first field of the last instance: for alarms, 2871 - 8 = 2863,
    // which is alarm 99 and id 3990.
    for (int t = 0; t < 4; ++t)
        for (int f = 0; f < rows[t]; ++f)
            if (!roundTrips(firsts[t] + f) || !roundTrips(lasts[t] - rows[t] + f))
                return false;
    return true;
}

// Largest possible set of records, to bound block loops.
constexpr int AllRecordBytes()
{
    // Each record costs its value plus 3 bytes, the length byte and the id; texts are counted at
    // full size.
    auto bytes = [](int firstRow, int rows) {
        int total = 0;
        for (int i = firstRow; i < firstRow + rows; ++i)
            total += 3 + kDictionary[static_cast<std::size_t>(i)].Size;
        return total;
    };
    return bytes(0, kK8MainRows) + kK8SensorCount * bytes(kSensorRow, kK8SensorRows) +
           kK8AlarmCount * bytes(kAlarmRow, kK8AlarmRows) + kK8MapEntryCount * bytes(kMapRow, kK8MapRows) +
           bytes(kModuleWordRow, kK8ModuleWordRows);
}

static_assert(MainRowsFilledAndAscending(), "main rows must be 821 distinct ids from 1 to 913 in ascending order");
static_assert(FieldsDisjointAndInBounds(), "fields must not overlap and must end at byte 15,633");
static_assert(FamiliesFitTheirRecords(), "a family's rows must fit one record without overlapping");
static_assert(IdsRoundTrip(), "every field must be found by its id");
// 45 is the largest record, 3 + 42 bytes, which bounds the room a block loses when the next record
// does not fit. Requiring the total to fit with that loss in every block keeps the cap from
// cutting off a full configuration.
static_assert(AllRecordBytes() < kK8MaxDeltaBlocks * (kK8TransferBlockSize - 45),
              "the block cap must allow every parameter to be transferred");

} // namespace

std::span<const TK8Row> K8DictionaryRows()
{
    return kDictionary;
}

std::optional<TK8Field> K8FieldAt(int index)
{
    return FieldAt(index);
}

std::optional<TK8Field> K8FieldOf(std::uint16_t id)
{
    return FieldOf(id);
}
