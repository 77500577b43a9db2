// The K9 FX and K9 X editors show each field with the caption, hint and unit
// their forms give it. The rows below are copied by hand from the forms'
// descriptions, not from the editors' own caption table.
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include "FixedEditorRig.h"
#include "K9FXTestImage.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

namespace k9_captions_test {

namespace {

constexpr int kK9FXType = 13;
constexpr int kK9XType = 10;
constexpr int kSamplerFlag = 8;
constexpr int kK9XImageSize = 10000;

struct TFXRig : TFixedRig<TfrCfgTamrixK9FX> {
    TFXRig()
        : TFixedRig(kK9FXType, K9FXTest::FixtureImage())
    {
        // With the sampler, so that the sampler page is in the tree too.
        Frame->Clear();
        Profile.LogFlags = kSamplerFlag;
        Profile.SamplerBlock = std::make_unique<QByteArray>(K9FXTest::FixtureSampler());
        Frame->Initialise();
    }
};

struct TXRig : TFixedRig<TfrCfgTamrixK9X> {
    TXRig()
        : TFixedRig(kK9XType, QByteArray(kK9XImageSize, '\0'))
    {
    }
};

// One control as its form shows it; null: the form gives no such text (a
// hint may still come from elsewhere, as the security string's does).
struct TShownRow {
    const char* Name;
    const char* Caption;
    const char* Hint;
    const char* Unit = nullptr;
};

// The caption the user reads for a control: a check box's or button's own
// text, else the label of its form row (or the label naming it, for a row
// that keeps its room or a field with its unit beside it).
QString CaptionOf(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    auto* form = qobject_cast<QFormLayout*>(control->parentWidget()->layout());
    if (form)
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(control)))
            return label->text();
    for (const QLabel* label : control->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == control)
            return label->text();
    return QString();
}

// The text of the label right after the control in its row.
QString UnitOf(QWidget* control)
{
    for (const QBoxLayout* line : control->parentWidget()->findChildren<QBoxLayout*>()) {
        const int at = line->indexOf(control);
        if (at >= 0 && at + 1 < line->count())
            if (auto* unit = qobject_cast<QLabel*>(line->itemAt(at + 1)->widget()))
                return unit->text();
    }
    return QString();
}

template <typename TRig>
void ExpectShownAsTheFormGives(const TRig& rig, const std::initializer_list<TShownRow>& rows)
{
    for (const TShownRow& row : rows) {
        SCOPED_TRACE(row.Name);
        auto* control = rig.template Control<QWidget>(row.Name);
        if (!control) {
            ADD_FAILURE() << "the form has no control " << row.Name;
            continue;
        }
        if (row.Caption)
            EXPECT_EQ(CaptionOf(control), QString::fromUtf8(row.Caption));
        if (row.Hint)
            EXPECT_EQ(control->toolTip(), QString::fromUtf8(row.Hint));
        if (row.Unit)
            EXPECT_EQ(UnitOf(control), QString::fromUtf8(row.Unit));
        // A check box carries its caption: no label stands in its row.
        if (row.Caption && qobject_cast<QAbstractButton*>(control))
            if (auto* form = qobject_cast<QFormLayout*>(control->parentWidget()->layout()))
                EXPECT_EQ(form->labelForField(control), nullptr);
    }
}

} // namespace

TEST(K9Captions, TheK9FXFormShowsItsCaptionsHintsAndUnits)
{
    TFXRig rig;
    ExpectShownAsTheFormGives(
        rig,
        {
            // General.
            {"edtSiteName", "Site Name:", nullptr},
            {"edtUTCOffset", "UTC Offset:", nullptr, "hours"},
            {"cboDateFormat", "Date Format:", nullptr},
            {"edtSecurityString", "Security String:", nullptr},
            // Comms, modem.
            {"cbxSaveUnsafeValues", "Allow changes to unsafe values", nullptr},
            {"cbxIPMode", "&IP Mode:", nullptr},
            {"chkTCPServerModeOnly", "&TCP Server Mode Only", nullptr},
            {"spnTCPServerUpTime", "TCP Server Up Time (mins)", nullptr},
            {"chkForceConnect", "& 'Permanent' Connection (UDP only)", nullptr},
            {"chkInhibitAnnouncement", "&Inhibit Announcement on Connect", nullptr},
            {"chkDualBaseMode", "&Dual Base Mode", nullptr},
            {"chkPrimaryUseDNS", "Use DNS for IP address", nullptr},
            {"chkSecondaryUseDNS", "Use DNS for IP address", nullptr},
            {"edtIPAccept1", "IP Address 1", nullptr},
            {"edtIPAccept5", "IP Address 5", nullptr},
            // Sensor.
            {"cboAnalogueInputRange", "&Range:", nullptr},
            {"cboDisplayFormat", "&Format:", nullptr},
            {"cboDerivationSourceSensor", "&Sensor:", nullptr},
            {"cbxVoiceEnable", "Include in Voice reports (V9ADA only)", nullptr},
            {"cbxSMSEnable", "Include in SMS responses", nullptr},
            {"spnSampleRate", nullptr, nullptr, "secs"},
            {"spnNormalLogRate", nullptr, nullptr, "mins"},
            {"spnAlarmLogRate", nullptr, nullptr, "mins"},
            // SDI-12 device.
            {"edtCustomCommand", nullptr, nullptr, "(empty to disable)"},
            // Sampler.
            {"cbxEnable", "Sample Enable", "Enables the sampler control logic. If unchecked, no triggers will occur."},
            {"cbxSamplerOnTrigger", "Sampler On Trigger", "Toggles the on trigger for the sampler"},
            {"cboSPContext", "Setpoints (1-24) Context:", nullptr},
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
            {"edtTurbidReset", "Turbidity Reset (NTU):", nullptr},
            {"edtSP1", "SP1", nullptr},
            {"edtSP24", "SP24", nullptr},
            {"btnSampleNow", "Sample Now", "Trigger manual sample now"},
        });
    // The base address rows follow their DNS boxes.
    EXPECT_EQ(CaptionOf(rig.Control<QWidget>("edtPrimaryHostName")), "IP Address:");
    rig.Control<QAbstractButton>("chkPrimaryUseDNS")->click();
    EXPECT_EQ(CaptionOf(rig.Control<QWidget>("edtPrimaryHostName")), "DNS Address:");
    EXPECT_EQ(CaptionOf(rig.Control<QWidget>("edtSecondaryHostName")), "IP Address:");
    // Each base's rows stand under its heading.
    for (const auto& [field, heading] : {std::pair{"edtPrimaryHostName", "Primary Base"},
                                         std::pair{"edtSecondaryHostName", "Secondary Base"}}) {
        SCOPED_TRACE(field);
        QWidget* control = rig.Control<QWidget>(field);
        auto* form = qobject_cast<QFormLayout*>(control->parentWidget()->layout());
        ASSERT_NE(form, nullptr);
        int row = -1;
        QFormLayout::ItemRole role{};
        form->getWidgetPosition(control, &row, &role);
        ASSERT_GT(row, 0);
        QLayoutItem* above = form->itemAt(row - 1, QFormLayout::SpanningRole);
        auto* label = above ? qobject_cast<QLabel*>(above->widget()) : nullptr;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), heading);
    }
}

TEST(K9Captions, TheK9XFormShowsItsCaptionsAndHints)
{
    TXRig rig;
    ExpectShownAsTheFormGives(
        rig,
        {
            // General and comms.
            {"edtSiteName", "Site Name:", nullptr},
            {"edtUTCOffset", "UTC Offset:", nullptr, "hours"},
            {"cboDateFormat", "Date Format:", nullptr},
            {"edtSecurityString", "Security String:", nullptr},
            {"cbxSaveUnsafeValues", "Allow changes to unsafe values", nullptr},
            {"spnTCPServerUpTime", "TCP Server Up Time (mins)", nullptr},
            // Sensor, general.
            {"edtSensorName", "&Name:", "Sensor name as displayed on the logger. Maximum length 10 chars."},
            {"cboSensorSource", "Sour&ce:", nullptr},
            {"edtUnits", "Units:", nullptr},
            {"edtMultiplier", "Multiplier:", nullptr},
            {"edtOffset", "Offset:", nullptr},
            {"cboSDI12Address", "&Address:", nullptr},
            {"cboSDI12Variable", "&Variable:", nullptr},
            {"cbxVoiceEnable", "Enable for Voice/SMS", nullptr},
            // Sensor, logging.
            {"cboSensorMode", "&Mode:", nullptr},
            {"spnLogRate", "Log Rate (mins):", nullptr},
            {"spnLogMult", "Log Multiplier:", nullptr},
            {"edtRejectLow", "&Reject (Low):", "Measurement value to reject below (if either high or low non-zero)."},
            {"edtRejectHigh", "&Reject (High):", "Measurement value to reject above (if either high or low non-zero)."},
            {"edtLogHysteresis", "Log Hysteresis:", "Value to trigger event mode"},
            {"spnDailyEventLogHour", "Daily Log Event Hour:", nullptr},
            {"cbxLogMin", "Log Min", nullptr},
            {"cbxLogMax", "Log Max", nullptr},
            {"cbxLogDev", "Log Deviation", nullptr},
            {"cbxLogFlow", "Log Flow/Total", nullptr},
            // Sensor, alarms.
            {"cbxEnable1", "Alarm 1", nullptr},
            {"cbxEnable6", "Alarm 6", nullptr},
            {"edtTrigger2", nullptr,
             "Value at which alarm triggers.  Tested in conjunction with Reset value to determine high/low "
             "acting alarm"},
            {"edtReset5", nullptr, "Value at which alarm resets"},
        });
}

// The six alarms stand in rows under the headings "Trigger", "Reset" and
// "Duration", alarms 1 to 3 on the left and 4 to 6 on the right.
TEST(K9Captions, TheK9XAlarmsStandUnderTheirHeadings)
{
    TXRig rig;
    const char* const columns[][2] = {{"edtTrigger", "Trigger"}, {"edtReset", "Reset"}, {"spnDuration", "Duration"}};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        auto* box = rig.Control<QAbstractButton>(QStringLiteral("cbxEnable%1").arg(k).toLatin1().constData());
        ASSERT_NE(box, nullptr);
        auto* grid = qobject_cast<QGridLayout*>(box->parentWidget()->layout());
        ASSERT_NE(grid, nullptr);
        int boxRow = 0, boxColumn = 0, rows = 0, spans = 0;
        grid->getItemPosition(grid->indexOf(box), &boxRow, &boxColumn, &rows, &spans);
        EXPECT_EQ(boxRow, (k - 1) % 3 + 1);
        for (const auto& [stem, heading] : columns) {
            const QByteArray name = QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(k).toLatin1();
            QWidget* field = rig.Control<QWidget>(name.constData());
            ASSERT_NE(field, nullptr);
            int row = 0, column = 0;
            grid->getItemPosition(grid->indexOf(field), &row, &column, &rows, &spans);
            EXPECT_EQ(row, boxRow) << stem;
            EXPECT_GT(column, boxColumn) << stem;
            QLayoutItem* above = grid->itemAtPosition(0, column);
            auto* label = qobject_cast<QLabel*>(above ? above->widget() : nullptr);
            ASSERT_NE(label, nullptr) << stem;
            EXPECT_EQ(label->text(), QLatin1String(heading));
        }
    }
}

} // namespace k9_captions_test

namespace k9_captions_test {

// More of the forms' rows: the lookup tables' buttons, the sensor page's
// calculator and the alarm rows at both ends.
TEST(K9Captions, TheLookupButtonsCalculatorAndOuterAlarmsShowTheirFormsTexts)
{
    const std::initializer_list<TShownRow> lookupButtons = {
        {"btnScalingWizard", "&Scaling Calculator", nullptr},
        {"btnLookupAdd", nullptr, "Add row at end of table"},
        {"btnLookupInsert", nullptr, "Insert row above current row"},
        {"btnLookupDelete", nullptr, "Delete current row"},
        {"btnLookupTableClear", nullptr, "Clear Table"},
        {"btnLookupCheck", nullptr, "Check table is sorted correctly"},
        {"btnLookupSort", nullptr, "Sort table"},
        {"btnLookupTableLoad", nullptr, "Load Table From Disk"},
        {"btnLookupTableSave", nullptr, "Save Table To Disk"},
    };
    {
        SCOPED_TRACE("K9 FX");
        TFXRig rig;
        for (const TShownRow& row : lookupButtons)
            ASSERT_NE(rig.Control<QWidget>(row.Name), nullptr) << row.Name;
        ExpectShownAsTheFormGives(rig, lookupButtons);
        // Table 2's buttons carry the same hints.
        ExpectShownAsTheFormGives(rig, {
                                           {"btnLookupAdd2", nullptr, "Add row at end of table"},
                                           {"btnLookupDelete2", nullptr, "Delete current row"},
                                           {"btnLookupTableClear2", nullptr, "Clear Table"},
                                           {"btnLookupSort2", nullptr, "Sort table"},
                                           {"btnLookupTableSave2", nullptr, "Save Table To Disk"},
                                       });
    }
    {
        SCOPED_TRACE("K9 X");
        TXRig rig;
        for (const TShownRow& row : lookupButtons)
            ASSERT_NE(rig.Control<QWidget>(row.Name), nullptr) << row.Name;
        ExpectShownAsTheFormGives(rig, lookupButtons);
        ExpectShownAsTheFormGives(
            rig, {
                     {"cbxEnable3", "Alarm 3", nullptr},
                     {"edtTrigger6", nullptr,
                      "Value at which alarm triggers.  Tested in conjunction with Reset value to determine high/low "
                      "acting alarm"},
                     {"edtReset1", nullptr, "Value at which alarm resets"},
                 });
    }
}

} // namespace k9_captions_test

namespace k9_captions_test {

// The sampler page's 24 set-points stand in columns, so the page is no
// taller than the Comms pages (the editor's stack of pages is as tall as
// its tallest page, sampler or not, and a window must hold it); each
// set-point keeps its label "SP<n>" beside it.
TEST(K9Captions, TheSamplerPageIsNoTallerThanTheCommsPages)
{
    TFXRig rig;
    const int comms = rig.Control<QWidget>("pgcComms")->minimumSizeHint().height();
    EXPECT_LE(rig.Control<QWidget>("tbsSampler")->minimumSizeHint().height(), comms);
    for (int n = 1; n <= 24; ++n) {
        const QByteArray name = QStringLiteral("edtSP%1").arg(n).toLatin1();
        auto* field = rig.Control<QWidget>(name.constData());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(CaptionOf(field), QStringLiteral("SP%1").arg(n));
    }
}

} // namespace k9_captions_test
