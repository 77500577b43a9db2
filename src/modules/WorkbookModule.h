#pragma once

// The workbook module (libvantelo_workbook): libxlsxwriter and the zip
// library it writes with, loaded at the first workbook export, not at the
// program's start. Its one entry starts a workbook of one worksheet; the
// export (ExportWorkbookFile) fills it cell by cell with plain values. The
// library prints its numbers with the C library's printf, so the caller
// chooses the number formats of its thread before writing.
#include <cstdint>

// The worksheet being written. Rows and columns count from 0.
class TWorkbookSheet {
public:
    virtual ~TWorkbookSheet() = default;
    virtual void SetColumnWidth(std::uint16_t column, double width) = 0;
    // text is UTF-8.
    virtual void WriteText(std::uint32_t row, std::uint16_t column, const char* text) = 0;
    virtual void WriteNumber(std::uint32_t row, std::uint16_t column, double value) = 0;
    // Shown as "yyyy-mm-dd hh:mm:ss".
    virtual void WriteDateTime(std::uint32_t row, std::uint16_t column, int year, int month, int day, int hour,
                               int minute, double second) = 0;
    // Writes the file and ends the workbook: null when it is written, or the
    // library's reason (static text). Called once, last.
    [[nodiscard]] virtual const char* Close() = 0;
};

inline constexpr char kWorkbookModule[] = "workbook";
inline constexpr char kCreateWorkbookEntry[] = "VanteloCreateWorkbook";
// fileName is encoded for the file system. Null when the workbook cannot be
// started. The caller owns the sheet; deleting it unclosed writes nothing.
using TCreateWorkbook = TWorkbookSheet* (*)(const char* fileName);
