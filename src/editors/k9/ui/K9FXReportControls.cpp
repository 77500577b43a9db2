/*
 * Collects what the configuration report needs from the editor's pages and has the report written.
 * ReportControls looks most controls up by object name and fills a TK9FXReportControls with list
 * texts, codes and flags; WriteConfigurationReport passes that, the session's working copy and the
 * report settings to WriteK9FXReport. Names put together from parts must match those of the forms,
 * for a misspelt one is not caught when compiling.
 */
#include "TfrCfgTamrixK9FX.h"

#include "FixedEditorKit.h"
#include "K9FXReport.h"
#include "ReportKit.h"
#include "TImageBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

// The K9 FX configuration report: the pages' values as the binder holds them.

TK9FXReportControls TfrCfgTamrixK9FX::ReportControls() const
{
    // A list's text is that of the value the binder holds.
    const auto text = [this](const QString& name) { return FBinder ? FBinder->ListText(name) : QString(); };
    // Codes and flags as the binder holds them (the lists' codes are their
    // entries' positions).
    const auto index = [this](const QString& name) { return int(FieldInt(findChild<QComboBox*>(name), -1)); };
    // FieldOn is given whatever findChild returns, which is null when the page has no check box of
    // that name.
    const auto ticked = [this](const QString& name) { return FieldOn(findChild<QCheckBox*>(name)); };
    TK9FXReportControls c;
    c.DateFormat = text(QStringLiteral("cboDateFormat"));
    c.YearTotalStart = text(QStringLiteral("cboYearTotalStartMonth"));
    c.SecurityString = SecurityStringValue();
    c.Language = text(QStringLiteral("cboLanguage"));
    c.PowerMode = text(QStringLiteral("cbxPowerMode"));
    c.PowerSource = text(QStringLiteral("cbxPowerSource"));
    // A profile without an address holds the box: the report says "None".
    c.CommsAddress = int(FieldInt(spnCommsAddress, -1));
    c.ConnectionMode = text(QStringLiteral("cbxConnectionMode"));
    c.ConnectionModeIndex = index(QStringLiteral("cbxConnectionMode"));
    c.IPMode = text(QStringLiteral("cbxIPMode"));
    c.IPModeIndex = index(QStringLiteral("cbxIPMode"));
    c.SaveUnsafeValues = ticked(QStringLiteral("cbxSaveUnsafeValues"));
    c.RS232Speed = text(QStringLiteral("cbxRS232Speed"));
    c.IridiumSyncIndex = index(QStringLiteral("cbxIridiumSyncRate"));
    c.ModbusMode = text(QStringLiteral("cboModbusMode"));
    c.ModbusParity = text(QStringLiteral("cboModbusParity"));
    // The order here is the second index of FTPFlags: entry 0 is "UseSerialNumber", entry 5
    // "PassiveMode". Moving a name moves its value to another slot of the report's data.
    const char* const flags[] = {"UseSerialNumber", "UseSiteName", "IncludeDateTime",
                                 "IncludeHeader",   "UTCOffset",   "PassiveMode"};
    // Index 0 is the primary server, 1 the secondary; with b = 1 and f = 2 the name becomes
    // "cbxFTPSecondaryIncludeDateTime".
    for (std::size_t b = 0; b < 2; ++b) {
        const QString which = b == 0 ? QStringLiteral("Primary") : QStringLiteral("Secondary");
        c.FTPFileType[b] = text(QStringLiteral("cboFTP%1FileType").arg(which));
        for (std::size_t f = 0; f < std::size(flags); ++f)
            c.FTPFlags[b][f] = ticked(QStringLiteral("cbxFTP%1%2").arg(which, QLatin1String(flags[f])));
    }
    // The arrays count from 0 and the controls from 1, so DIOMode[0] comes from "cbxDIO1Mode" and
    // DIOMode[3] from "cbxDIO4Mode".
    for (std::size_t n = 0; n < 4; ++n) {
        c.DIOMode[n] = text(QStringLiteral("cbxDIO%1Mode").arg(n + 1));
        c.DIOPolarity[n] = text(QStringLiteral("cbxDIO%1Polarity").arg(n + 1));
    }
    c.AOutSource = text(QStringLiteral("cboAOutSource"));
    c.AOutMode = text(QStringLiteral("cboAOutMode"));
    c.CameraResolution = text(QStringLiteral("cbxCameraResolution"));
    // The report refills the IP acceptance boxes with the addresses it prints.
    c.ShowIPAcceptance = [this](int n, const QString& dotted) {
        // The callback holds this frame's pointer, so it must not be called once the frame is
        // gone. Without a box of that number the address comes back unchanged.
        auto* box = findChild<QLineEdit*>(QStringLiteral("edtIPAccept%1").arg(n));
        if (!box)
            return dotted;
        // The text is read back after it is set because a line edit may alter it, by its maximum
        // length for instance, and the caller gets what the box really holds.
        box->setText(dotted);
        return box->text();
    };
    return c;
}

TReportSave TfrCfgTamrixK9FX::WriteConfigurationReport(const QString& fileName)
{
    // Without a session there is no image to report on; the failure is returned and no message is
    // shown from here.
    if (!FSession)
        return TReportSave::Failed;
    // The settings follow the editor's locale, so numbers in the report take the form that the
    // pages use.
    const TK9FXReportFormat format = ReportSettingsOf(Locale(), nullptr);
    // This call can change the page: the callback in the controls refills the IP acceptance boxes.
    const TReportWriteResult result = WriteK9FXReport(fileName, FSession->WorkingCopy(), ReportControls(), format);
    if (result.Failed())
        ShowErrorAt(nullptr, QStringLiteral("Unable to write the configuration report to %1. %2")
                                 .arg(fileName, result.Detail));
    // The outcome is returned after a failure as well, so a caller has no need to show the message
    // again.
    return ReportSaveOf(result);
}
