/*
 * Answers what text belongs beside a control, from constant tables keyed by the control's object
 * name. ShownFor goes through the model's own rows and then the shared ones, and Matches decides
 * whether a row fits the name and which number stands for its "#". The first fitting row supplies
 * caption, hint and unit together; nothing is merged from a later one. GiveHints runs the same
 * lookup over a widget tree, so the object names must be set before it is called.
 */
#include "K9Captions.h"

#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QWidget>

#include <cstring>
#include <span>

namespace K9Kit {

namespace {

// Rows both models' forms share, name and wording alike.
constexpr TK9Caption kShared[] = {
    {"edtSiteName", "Site Name:", nullptr, nullptr, &Cfgstr::lblSiteName},
    {"edtUTCOffset", "UTC Offset:", nullptr, nullptr, &Cfgstr::lblUTCOffset},
    {"cboDateFormat", "Date Format:", nullptr, nullptr, &Cfgstr::lblDateFormat},
    {"edtSecurityString", "Security String:", nullptr, nullptr, &Cfgstr::lblSecurityString},
    {"cbxSaveUnsafeValues", "Allow changes to unsafe values"},
    {"spnTCPServerUpTime", "TCP Server Up Time (mins)", nullptr, nullptr, &Cfgstr::CommsModemTCPServerUpTimePre},
};

// The entries are positional: name, caption, hint, unit, named text. A null caption with a unit
// still makes a row whose Caption comes back empty, and AddFieldRows then derives one from the
// name: "spnNormalLogRate" is captioned "Normal Log Rate:" with "mins" after the box.
constexpr TK9Caption kFX[] = {
    // Modem.
    {"cbxIPMode", "&IP Mode:"},
    {"chkTCPServerModeOnly", "&TCP Server Mode Only"},
    {"chkForceConnect", "& 'Permanent' Connection (UDP only)"},
    {"chkInhibitAnnouncement", "&Inhibit Announcement on Connect"},
    {"chkDualBaseMode", "&Dual Base Mode"},
    // The base address rows read "DNS Address:" while their box is ticked.
    {"edtPrimaryHostName", "IP Address:"},
    {"chkPrimaryUseDNS", "Use DNS for IP address"},
    {"edtSecondaryHostName", "IP Address:"},
    {"chkSecondaryUseDNS", "Use DNS for IP address"},
    {"edtIPAccept#", "IP Address #"},
    // Sensor.
    {"cboAnalogueInputRange", "&Range:"},
    {"cboDisplayFormat", "&Format:"},
    {"cboDerivationSourceSensor", "&Sensor:"},
    {"spnNormalLogRate", nullptr, nullptr, "mins"},
    {"spnAlarmLogRate", nullptr, nullptr, "mins"},
    {"spnSampleRate", nullptr, nullptr, "secs"},
    {"spnWarmUpTime", nullptr, nullptr, "secs"},
    {"cbxVoiceEnable", "Include in Voice reports (V9ADA only)"},
    {"cbxSMSEnable", "Include in SMS responses"},
    // SDI-12 device.
    {"edtCustomCommand", nullptr, nullptr, "(empty to disable)"},
    // Sampler.
    {"cbxEnable", "Sample Enable", "Enables the sampler control logic. If unchecked, no triggers will occur."},
    {"cbxSamplerOnTrigger", "Sampler On Trigger", "Toggles the on trigger for the sampler"},
    {"cboSPContext", "Setpoints (1-24) Context:"},
    {"edtInhibitSP", "Inhibit Time (secs):",
     "Time (in sec) after a sample is triggered during which another sample is inhibited."},
    {"edtMaxBottles", "Max Bottles:", "Maximum number of bottles in sampler"},
    {"edtSamplesPerBottle", "Samples per Bottle:", "Number of samples to take per bottle"},
    {"edtTimeSP", "Time (mins):", "Initial time setpoint (in mins) to trigger on."},
    {"edtRemoteSamplerAddr", "Remote Sampler Address:",
     "Address of remote logger driving teh sampler.  Use 0 (zero) for none."},
    {"edtTriggerLevel", "Level Trigger (mm):", "Level (in mm) at which sampler is armed ready for activation."},
    {"edtResetLevel", "Level Reset (mm):", "Level (in mm) at which sampler is inhibited."},
    {"edtVolumeSP", "Volume (m3):", "Volume (in m3) to accumulate."},
    {"edtTurbidTrigger", "Turbidity Trigger(NTU):",
     "Initial turbidity setpoint (in NTU) to trigger on (even if not in turbidity context)"},
    {"edtSP#", "SP#"},
    {"edtTurbidReset", "Turbidity Reset (NTU):"},
    {"btnSampleNow", "Sample Now", "Trigger manual sample now"},
};

// Some names occur in both models with different wording, "cbxVoiceEnable" for one, so such a row
// can't move to the shared table. "cbxEnable#" puts its number into the caption, "cbxEnable3"
// reading "Alarm 3", while the trigger and reset rows carry just a hint because the table's
// headings name those columns.
constexpr TK9Caption kX[] = {
    // Sensor, general.
    {"edtSensorName", "&Name:", "Sensor name as displayed on the logger. Maximum length 10 chars."},
    {"cboSensorSource", "Sour&ce:"},
    {"edtUnits", "Units:"},
    {"edtMultiplier", "Multiplier:"},
    {"edtOffset", "Offset:"},
    {"cboSDI12Address", "&Address:"},
    {"cboSDI12Variable", "&Variable:"},
    {"cbxVoiceEnable", "Enable for Voice/SMS"},
    // Sensor, logging.
    {"cboSensorMode", "&Mode:"},
    {"spnLogRate", "Log Rate (mins):"},
    {"spnLogMult", "Log Multiplier:"},
    {"edtRejectLow", "&Reject (Low):", "Measurement value to reject below (if either high or low non-zero)."},
    {"edtRejectHigh", "&Reject (High):", "Measurement value to reject above (if either high or low non-zero)."},
    {"edtLogHysteresis", "Log Hysteresis:", "Value to trigger event mode"},
    {"spnDailyEventLogHour", "Daily Log Event Hour:"},
    {"cbxLogMin", "Log Min"},
    {"cbxLogMax", "Log Max"},
    {"cbxLogDev", "Log Deviation"},
    {"cbxLogFlow", "Log Flow/Total"},
    // Sensor, alarms: a table under the headings "Trigger", "Reset" and "Duration".
    {"cbxEnable#", "Alarm #"},
    {"edtTrigger#", nullptr,
     "Value at which alarm triggers.  Tested in conjunction with Reset value to determine high/low acting alarm"},
    {"edtReset#", nullptr, "Value at which alarm resets"},
};

// The two tables differ in length, so they are handed out as spans, which view the constant arrays
// without copying them.
std::span<const TK9Caption> OwnRows(TK9Model model)
{
    // Both branches are converted explicitly: left as plain arrays they would decay to pointers
    // and lose their lengths.
    return model == TK9Model::FX ? std::span<const TK9Caption>(kFX) : std::span<const TK9Caption>(kX);
}

// The number that name has in place of the row's "#" ("edtSP12" for
// "edtSP#" gives "12"); the name itself when the row has none; empty when
// the name is not the row's.
QString Matches(const char* row, const QString& name)
{
    // Names are compared as they stand, upper and lower case included, so a control renamed on a
    // form has to be renamed in its table row too.
    const QString pattern = QString::fromLatin1(row);
    const qsizetype hash = pattern.indexOf(QLatin1Char('#'));
    // A row without "#" returns the whole name as its sign of a match, since an empty result means
    // no match; ShownFor must therefore not take that result for a number.
    if (hash < 0)
        return pattern == name ? name : QString();
    const QString head = pattern.left(hash);
    const QString tail = pattern.mid(hash + 1);
    // The name has to be longer than head and tail together, which leaves at least one character
    // for the number: "edtSP" alone does not fit "edtSP#".
    if (name.size() <= head.size() + tail.size() || !name.startsWith(head) || !name.endsWith(tail))
        return QString();
    const QString number = name.mid(head.size(), name.size() - head.size() - tail.size());
    // Without the digit test a longer name with the same beginning would join the family:
    // "edtResetLevel" would fit "edtReset#" with "Level" as its number.
    for (const QChar c : number)
        if (!c.isDigit())
            return QString();
    // Families count from 1 without padding, so "edtSP0" and "edtSP01" are refused while "edtSP10"
    // gives "10".
    return number.startsWith(QLatin1Char('0')) ? QString() : number;
}

} // namespace

TK9Shown ShownFor(TK9Model model, const QString& name)
{
    // The model's own rows come first, so a row there takes precedence over a shared row of the
    // same name.
    for (const std::span<const TK9Caption> rows : {OwnRows(model), std::span<const TK9Caption>(kShared)}) {
        for (const TK9Caption& row : rows) {
            const QString number = Matches(row.Name, name);
            if (number.isEmpty())
                continue;
            // For a plain row number holds the control's whole name, so replacement is limited to
            // rows with a "#"; otherwise a "#" in a plain row's text would turn into that name.
            const bool family = std::strchr(row.Name, '#') != nullptr;
            // A null text becomes an empty string, which callers read as nothing to show. The text
            // is copied before replace, because replace edits the string it is called on.
            const auto numbered = [&number, family](const char* text) {
                const QString shown = text ? QString::fromLatin1(text) : QString();
                return family ? QString(shown).replace(QLatin1Char('#'), number) : shown;
            };
            TK9Shown shown;
            shown.Listed = true;
            // A named text wins over the table's caption and is taken without number replacement,
            // so a "#" in it would stay as it is.
            shown.Caption = row.Named ? Tr(*row.Named) : numbered(row.Caption);
            shown.Hint = numbered(row.Hint);
            shown.Unit = numbered(row.Unit);
            return shown;
        }
    }
    // Listed stays false here, which tells a control without a row from one whose row has no
    // caption.
    return {};
}

void GiveHints(TK9Model model, QWidget& root)
{
    // The search takes in nested children but not root itself.
    for (QWidget* control : root.findChildren<QWidget*>()) {
        if (control->objectName().isEmpty())
            continue;
        // A tool tip is set just where there is a hint, so one given elsewhere to another control
        // is not wiped.
        if (const QString hint = ShownFor(model, control->objectName()).Hint; !hint.isEmpty())
            control->setToolTip(hint);
    }
}

} // namespace K9Kit
