#pragma once

#include <cstdint>
#include <optional>
#include <span>

// The K8 parameter dictionary: every field of the K8/Pindrel configuration
// image except its time stamp has a 16-bit parameter id, an offset, a size
// and a kind. It is the vocabulary of the delta records that files and the
// device transfer carry. The table is constant data (built and checked at
// compile time); the lookups are pure arithmetic apart from a binary search
// of the main rows by id.

// Kinds of field. Only Text changes how the delta codec treats a value; the
// others travel as opaque bytes.
enum class TK8Kind : std::uint8_t {
    Integer = 1,
    Selection = 2, // item indexes, codes, a few byte values, the module words
    Float = 3,     // IEEE single precision
    Record = 4,    // 20-byte records the editor carries
    TimeOfDay = 6, // hour byte, minute byte (UTC)
    Text = 7,      // single-byte text, NUL-terminated inside its field
};

// One row of the table. For a family row, Id and Offset are those of the
// first instance.
struct TK8Row {
    std::uint16_t Id;
    std::uint16_t Offset;
    std::uint8_t Size;
    TK8Kind Kind;
};

// One field of the image with its parameter index (0 to 3,128).
struct TK8Field {
    int Index;
    std::uint16_t Id;
    int Offset;
    int Size;
    TK8Kind Kind;
};

// Rows of the five tables, kept in this order in K8DictionaryRows().
inline constexpr int kK8MainRows = 821;
inline constexpr int kK8SensorRows = 25;
inline constexpr int kK8AlarmRows = 8;
inline constexpr int kK8MapRows = 4;
inline constexpr int kK8ModuleWordRows = 2;
inline constexpr int kK8DictionaryRowCount = kK8MainRows + kK8SensorRows + kK8AlarmRows + kK8MapRows + kK8ModuleWordRows;

// Families: id = first id + step * instance + field, offset = row offset +
// stride * instance. The alarm and map id steps are wider than their rows, so
// alarm fields 8, 9 and map fields 4 to 7 name no parameter.
inline constexpr int kK8SensorFirstId = 1000;
inline constexpr int kK8SensorIdStep = 25;
inline constexpr int kK8AlarmFirstId = 3000;
inline constexpr int kK8AlarmIdStep = 10;
inline constexpr int kK8MapFirstId = 5000;
inline constexpr int kK8MapIdStep = 8;

// Parameter index space: main rows, sensor fields, alarm fields, map fields,
// module words.
inline constexpr int kK8SensorIndexBase = kK8MainRows;                     // 821
inline constexpr int kK8AlarmIndexBase = kK8SensorIndexBase + 25 * 50;     // 2,071
inline constexpr int kK8MapIndexBase = kK8AlarmIndexBase + 8 * 100;        // 2,871
inline constexpr int kK8ModuleWordIndexBase = kK8MapIndexBase + 4 * 64;    // 3,127
inline constexpr int kK8ParameterCount = kK8ModuleWordIndexBase + 2;      // 3,129

// Ids the codec treats specially.
inline constexpr std::uint16_t kK8CommsAddressId = 31;
inline constexpr std::uint16_t kK8ModuleWord1Id = 60000;
inline constexpr std::uint16_t kK8ModuleWord2Id = 60001;

// The highest byte any parameter reaches (exclusive end): the byte after
// id 170 at 15,632.
inline constexpr int kK8DictionaryEnd = 15633;

// All rows: main rows in ascending id order, then the sensor, alarm and map
// family rows and the two module words.
[[nodiscard]] std::span<const TK8Row> K8DictionaryRows();

// The field of a parameter index; nothing for an index outside 0 to 3,128.
[[nodiscard]] std::optional<TK8Field> K8FieldAt(int index);

// The field named by a parameter id; nothing for an unknown id.
[[nodiscard]] std::optional<TK8Field> K8FieldOf(std::uint16_t id);
