#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// The standard output of an installed report reader (pdfinfo, pdftotext,
// unrtf); empty when it cannot run or fails.
inline QByteArray RunReportTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}
