#pragma once

#include "ResultCode.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class TLoggerCommunication;

// The two calibration tables of a Quendal FX sensor (temperature and
// pressure, 50 registers each), their texts in the view's cells, and the
// ".quendalfxcalib" file: 200 bytes, the temperature values then the
// pressure values, each a little-endian 16-bit word, no header.
namespace QuendalFXCalibration {

inline constexpr int kValues = 50;
inline constexpr int kFileSize = 200;
inline constexpr int kQuendalFXType = 15;

enum class TTable { Temperature, Pressure };
using TWords = std::array<quint16, kValues>;

// The first register a table is read from: 1150 and 1200 on a Quendal FX
// (type 15), 1050 and 1100 on other types; writes always go to 1150/1200.
[[nodiscard]] int ReadRegister(TTable table, int loggerType);
[[nodiscard]] int WriteRegister(TTable table);

// Cell texts: temperatures as signed decimals, pressures as 4 upper-case
// hexadecimal digits.
[[nodiscard]] QString CellText(TTable table, quint16 word);
// A cell's word, or the error text that follows "Unable to Write Value - ".
// Temperatures: a decimal integer, its low 16 bits kept. Pressures: read as
// C's "%x" reads (blanks, sign, optional 0x, hex digits up to the first
// other character), its low 16 bits kept.
struct TCellValue {
    std::optional<quint16> Word;
    QString Error;
};
[[nodiscard]] TCellValue ParseCell(TTable table, const QString& text);

// Row and column (1..10) of value i in the view's 5 x 11 grid.
[[nodiscard]] constexpr int Row(int index) { return index / 10; }
[[nodiscard]] constexpr int Column(int index) { return index % 10 + 1; }

[[nodiscard]] QByteArray EncodeFile(const TWords& temperature, const TWords& pressure);
// Both tables from a file's bytes; nothing unless there are at least 200
// (bytes past 200 are ignored).
struct TFileTables {
    TWords Temperature{};
    TWords Pressure{};
};
[[nodiscard]] std::optional<TFileTables> DecodeFile(const QByteArray& bytes);

// Reads a table; nothing when the read failed, so a failed read never shows
// as zeros that could be written back.
[[nodiscard]] std::optional<TWords> ReadTable(TLoggerCommunication& comms, TTable table, int loggerType);
[[nodiscard]] TResultCode WriteTable(TLoggerCommunication& comms, TTable table, const TWords& words);

} // namespace QuendalFXCalibration
