/*
 * Writes a workbook of one worksheet through libxlsxwriter. The exported function creates the
 * book, its sheet and the date format, and hands them over in one object. Cells gather in the
 * library until Close writes the file, so the order is create, fill, Close, delete.
 */
#include "WorkbookModule.h"

#include <type_traits>
#include <xlsxwriter.h>

namespace {

class TXlsxSheet final : public TWorkbookSheet {
public:
    TXlsxSheet(lxw_workbook* book, lxw_worksheet* sheet, lxw_format* dateFormat)
        : FBook(book), FSheet(sheet), FDateFormat(dateFormat)
    {
    }
    ~TXlsxSheet() override
    {
        // The library writes its file only at workbook_close.
        if (FBook)
            lxw_workbook_free(FBook);
    }
    TXlsxSheet(const TXlsxSheet&) = delete;
    TXlsxSheet& operator=(const TXlsxSheet&) = delete;

    void SetColumnWidth(std::uint16_t column, double width) override
    {
        worksheet_set_column(FSheet, column, column, width, nullptr);
    }
    void WriteText(std::uint32_t row, std::uint16_t column, const char* text) override
    {
        worksheet_write_string(FSheet, row, column, text, nullptr);
    }
    void WriteNumber(std::uint32_t row, std::uint16_t column, double value) override
    {
        worksheet_write_number(FSheet, row, column, value, nullptr);
    }
    void WriteDateTime(std::uint32_t row, std::uint16_t column, int year, int month, int day, int hour, int minute,
                       double second) override
    {
        lxw_datetime when{year, month, day, hour, minute, second};
        // A date is stored as a plain serial number; the format is what makes it show as a date.
        worksheet_write_datetime(FSheet, row, column, &when, FDateFormat);
    }
    const char* Close() override
    {
        lxw_workbook* book = FBook;
        // Cleared first because workbook_close frees the book even when it fails, and the
        // destructor must not free it again. The sheet and the format go with the book, so no cell
        // may be written after this.
        FBook = nullptr;
        const lxw_error error = workbook_close(book);
        return error == LXW_NO_ERROR ? nullptr : lxw_strerror(error);
    }

private:
    lxw_workbook* FBook;
    lxw_worksheet* FSheet;
    lxw_format* FDateFormat;
};

} // namespace

extern "C" __attribute__((visibility("default"))) TWorkbookSheet* VanteloCreateWorkbook(const char* fileName)
{
    lxw_workbook* book = workbook_new(fileName);
    if (!book)
        return nullptr;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* dateFormat = workbook_add_format(book);
    if (!sheet || !dateFormat) {
        // Freeing the book also frees whichever of the two was made.
        lxw_workbook_free(book);
        return nullptr;
    }
    format_set_num_format(dateFormat, "yyyy-mm-dd hh:mm:ss");
    return new TXlsxSheet(book, sheet, dateFormat);
}

static_assert(std::is_same_v<decltype(&VanteloCreateWorkbook), TCreateWorkbook>);
