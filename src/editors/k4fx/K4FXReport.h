#pragma once

#include "ReportKit.h"
#include "ReportOutput.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <functional>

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
    // The text a list of the general pages shows, by its name (cboDateFormat,
    // cboYearTotalStartMonth, cboLCDMode, cboLanguage, cbxScanMode,
    // cbxRS232Speed, cbxDIOMode, cbxDIOPolarity). Without it the report
    // prints the list entry of the image's code, or the code.
    std::function<QString(const QString& list)> ListText;
    // Numbers, times and the prompter told about hhmm values that are no time.
    TReportSettings Settings;
    // Whether the SDI-12 device (0 to 3) is one the pages show as disabled,
    // whatever its address holds. Without it a logger whose four addresses
    // are all 0 has no device set up, as the pages read it, and the others
    // are disabled by -1.
    std::function<bool(int device)> DeviceDisabled;
};

// Builds the whole document. Codes that lie outside their list print as
// their number; nothing is read outside the image.
[[nodiscard]] TReport BuildReport(const TReportInputs& inputs);

enum class TReportFormat { Rtf, Pdf };
// Writes the report; a failure leaves neither a half file nor an older file
// changed. A PDF with a prompter first shows the "PDF Export Options" with
// the document's title and creator, which the user may change; when the
// user cancels them nothing is written and the result is Cancelled.
[[nodiscard]] TReportWriteResult WriteReport(const TReport& report, const QString& path, TReportFormat format,
                                             TPrompter* prompter = nullptr);

} // namespace K4FX
