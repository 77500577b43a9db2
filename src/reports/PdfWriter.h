#pragma once

#include "ReportOutput.h"

#include <QString>

class TReport;
class QTextDocument;

// Page set-up of a PDF report: A4 portrait with these margins.
struct TPdfOptions {
    double MarginMm = 15.0;
    int Resolution = 300;  // dots per inch of the page's coordinate system
    QString Creator;       // empty: the program's name and version
    QString Title;         // of the document; empty: the report's title
};

// Lays the report out as a rich-text document (the same styles as the RTF
// writer); the caller owns the result. Used for the PDF and for previews.
[[nodiscard]] QTextDocument* BuildReportDocument(const TReport& report);

// Writes the report as a PDF whose title is the report's title.
[[nodiscard]] TReportWriteResult WritePdf(const TReport& report, const QString& path,
                                          const TPdfOptions& options = {});
