#include "WorkbookExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <locale.h>
#include <memory>

#include "ExportDataset.h"
#include "ModuleLoader.h"
#include "StoreTime.h"
#include "Texts.h"
#include "modules/WorkbookModule.h"
#include "texts/Samplesstrings.h"

namespace {

// Excel's sheet limit.
constexpr size_t kMaxRows = 1048576;

void WriteCellTime(TWorkbookSheet& sheet, std::uint32_t row, qint64 time)
{
    const QDateTime dt = StoreTime::ToDateTime(time);
    sheet.WriteDateTime(row, 0, dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                        dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0);
}

// The workbook library writes its numbers (cell values, date serials,
// column widths) with the C library's printf, which follows LC_NUMERIC:
// under a decimal-comma locale the file would read "10,5". This thread uses
// the C number formats while it writes the workbook.
class TMachineNumbers {
public:
    TMachineNumbers()
        : FLocale(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE)))
        , FPrevious(FLocale ? uselocale(FLocale) : nullptr)
    {
    }
    ~TMachineNumbers()
    {
        if (FPrevious)
            uselocale(FPrevious);
        if (FLocale)
            freelocale(FLocale);
    }
    [[nodiscard]] bool Ok() const { return FLocale != nullptr; }
    Q_DISABLE_COPY_MOVE(TMachineNumbers)

private:
    locale_t FLocale;
    locale_t FPrevious;
};

// Reserves a new file beside target, so the final rename stays on one file
// system. Created like any new file (the umask decides its mode), not
// owner-only as a temporary file would be. Empty when none could be made.
QString ReserveBeside(const QString& target, QString& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            target + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        error = file.errorString();
        if (!QFileInfo::exists(name))
            break; // not a name taken by another file: another name will not help

    }
    return {};
}

} // namespace

QString WorkbookFileName(const QString& path)
{
    const QFileInfo info(path);
    QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    // A name typed with another export type's extension is the name asked
    // for, the extension to be replaced, also where the file dialog, which
    // knew only the workbook's type, put ".xlsx" after it ("data.csv" typed
    // comes back as "data.csv.xlsx" and is written as "data.xlsx").
    if (info.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
        const QFileInfo typed(base);
        const QString inner = typed.suffix().toLower();
        for (const char* other : {"csv", "xml", "dat", "zrxp", "txt"})
            if (inner == QLatin1String(other))
                base = typed.completeBaseName();
    }
    return QDir(info.path()).filePath(base + QStringLiteral(".xlsx"));
}

qsizetype WorkbookMaxDataRows()
{
    return qsizetype(kMaxRows) - 1;
}

TExportResult ExportWorkbookFile(const TExportDataset& dataset, const QString& path)
{
    if (dataset.Rows.size() + 1 > kMaxRows)
        return {false, QStringLiteral("too many rows for one worksheet (%1)").arg(dataset.Rows.size()), true};
    const QString target = WorkbookFileName(path);
    QString reserveError;
    const QString temp = ReserveBeside(target, reserveError);
    if (temp.isEmpty())
        return {false, reserveError};

    // The workbook library is loaded at the first workbook written.
    const TModuleEntry create = FindModuleEntry(QString::fromLatin1(kWorkbookModule), kCreateWorkbookEntry);
    if (!create.Entry) {
        QFile::remove(temp);
        return {false, create.Error};
    }
    const TMachineNumbers machineNumbers;
    if (!machineNumbers.Ok()) {
        QFile::remove(temp);
        return {false, QStringLiteral("cannot select the C number formats")};
    }
    const QByteArray tempName = QFile::encodeName(temp);
    const std::unique_ptr<TWorkbookSheet> sheet(reinterpret_cast<TCreateWorkbook>(create.Entry)(tempName.constData()));
    if (!sheet) {
        QFile::remove(temp);
        return {false, QStringLiteral("cannot create %1").arg(temp)};
    }

    const QByteArray header = Tr(Samplesstrings::DateTimeHeader).toUtf8();
    sheet->WriteText(0, 0, header.constData());
    sheet->SetColumnWidth(0, 20);
    for (size_t c = 0; c < dataset.Columns.size(); ++c) {
        const QByteArray caption = ExportColumnCaption(dataset.Columns[c]).toUtf8();
        sheet->WriteText(0, std::uint16_t(c + 1), caption.constData());
    }
    for (size_t r = 0; r < dataset.Rows.size(); ++r) {
        const TExportRow& row = dataset.Rows[r];
        const auto line = std::uint32_t(r + 1);
        WriteCellTime(*sheet, line, row.Time);
        for (size_t c = 0; c < row.Values.size(); ++c) {
            if (!row.Values[c])
                continue;
            const double value = *row.Values[c];
            if (std::isfinite(value)) {
                sheet->WriteNumber(line, std::uint16_t(c + 1), ExportCellValue(value));
            } else {
                const QByteArray text = ExportValueText(value, -1, u'.').toLatin1();
                sheet->WriteText(line, std::uint16_t(c + 1), text.constData());
            }
        }
    }
    if (const char* error = sheet->Close()) {
        QFile::remove(temp);
        return {false, QString::fromUtf8(error)};
    }
    // A file replaced keeps its permissions, as every other export file does.
    if (QFileInfo::exists(target))
        QFile::setPermissions(temp, QFile::permissions(target));
    const QByteArray targetName = QFile::encodeName(target);
    if (std::rename(tempName.constData(), targetName.constData()) != 0) {
        QFile::remove(temp);
        return {false, QStringLiteral("cannot replace %1").arg(target)};
    }
    return {};
}
