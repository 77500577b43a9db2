#include "ReportOutput.h"

#include <QSaveFile>

TReportWriteResult WriteReportFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {TReportWriteCode::CannotCreate, file.errorString()};
    // Flushed here, so that a write the disk cuts short counts as one and the
    // old file stays: commit() would flush, fail and rename all the same.
    if (!write(file) || file.error() != QFileDevice::NoError || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {TReportWriteCode::CannotWrite, reason};
    }
    if (!file.commit())
        return {TReportWriteCode::CannotReplace, file.errorString()};
    return {};
}
