#include "WorkbookExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>

#include <xlsxwriter.h>

#include "ExportDataset.h"
#include "StoreTime.h"
#include "Texts.h"
#include "texts/Samplesstrings.h"

namespace {

// Excel's sheet limit.
constexpr size_t kMaxRows = 1048576;

lxw_datetime CellTime(qint64 time)
{
    const QDateTime dt = StoreTime::ToDateTime(time);
    return {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
            dt.time().second() + dt.time().msec() / 1000.0};
}

} // namespace

QString WorkbookFileName(const QString& path)
{
    const QFileInfo info(path);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return QDir(info.path()).filePath(base + QStringLiteral(".xlsx"));
}

TExportResult ExportWorkbookFile(const TExportDataset& dataset, const QString& path)
{
    if (dataset.Rows.size() + 1 > kMaxRows)
        return {false, QStringLiteral("too many rows for one worksheet (%1)").arg(dataset.Rows.size())};
    const QString target = WorkbookFileName(path);
    // A unique name beside the target, so the final rename stays on one file system.
    QTemporaryFile reserve(target + QStringLiteral(".XXXXXX"));
    if (!reserve.open())
        return {false, reserve.errorString()};
    const QString temp = reserve.fileName();
    reserve.close();

    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook* book = workbook_new(tempName.constData());
    if (!book)
        return {false, QStringLiteral("cannot create %1").arg(temp)};
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd hh:mm:ss");

    const QByteArray header = Tr(Samplesstrings::DateTimeHeader).toUtf8();
    worksheet_write_string(sheet, 0, 0, header.constData(), nullptr);
    worksheet_set_column(sheet, 0, 0, 20, nullptr);
    for (size_t c = 0; c < dataset.Columns.size(); ++c) {
        const QByteArray caption = ExportColumnCaption(dataset.Columns[c]).toUtf8();
        worksheet_write_string(sheet, 0, lxw_col_t(c + 1), caption.constData(), nullptr);
    }
    for (size_t r = 0; r < dataset.Rows.size(); ++r) {
        const TExportRow& row = dataset.Rows[r];
        const auto line = lxw_row_t(r + 1);
        lxw_datetime when = CellTime(row.Time);
        worksheet_write_datetime(sheet, line, 0, &when, dateFormat);
        for (size_t c = 0; c < row.Values.size(); ++c) {
            if (!row.Values[c])
                continue;
            const double value = *row.Values[c];
            if (std::isfinite(value)) {
                worksheet_write_number(sheet, line, lxw_col_t(c + 1), value, nullptr);
            } else {
                const QByteArray text = ExportValueText(value, -1, u'.').toLatin1();
                worksheet_write_string(sheet, line, lxw_col_t(c + 1), text.constData(), nullptr);
            }
        }
    }
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        QFile::remove(temp);
        return {false, QString::fromUtf8(lxw_strerror(error))};
    }
    const QByteArray targetName = QFile::encodeName(target);
    if (std::rename(tempName.constData(), targetName.constData()) != 0) {
        QFile::remove(temp);
        return {false, QStringLiteral("cannot replace %1").arg(target)};
    }
    return {};
}
