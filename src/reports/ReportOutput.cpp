#include "ReportOutput.h"

#include <QSaveFile>

TReportWriteResult WriteReportFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {TReportWriteCode::CannotCreate, file.errorString()};
    if (!write(file) || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {TReportWriteCode::CannotWrite, reason};
    }
    if (!file.commit())
        return {TReportWriteCode::CannotReplace, file.errorString()};
    return {};
}
