#pragma once

#include "ReportOutput.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

class TPrompter;
class TReport;

// The configuration report of a Tamrix K4 FX image: the document of
// settings, SDI-12 devices, sensors and alarms, and its RTF or PDF file.
namespace K4FX {

// What the report takes from the editor besides the image.
struct TReportInputs {
    QByteArray Image;          // the 812-byte working copy
    QString SecurityString;    // printed masked, as is the PIN: only whether one is set shows
    int CommsAddress = 0;
    QLocale Locale;            // of the decimal separator of float values
    TPrompter* Prompter = nullptr; // told about hhmm values that are no time; may be null
};

// Builds the whole document. Codes that lie outside their list print as
// their number; nothing is read outside the image.
[[nodiscard]] TReport BuildReport(const TReportInputs& inputs);

// A 32-bit float as the report prints it: at most 15 significant digits,
// fixed down to 1E-4, else scientific with a bare exponent (3.0517578125E-5).
[[nodiscard]] QString ReportFloat(double value, const QLocale& locale);

enum class TReportFormat { Rtf, Pdf };
// Writes the report; a failure leaves neither a half file nor an older file changed.
[[nodiscard]] TReportWriteResult WriteReport(const TReport& report, const QString& path, TReportFormat format);

} // namespace K4FX
