// ctest-label: regional
#include "TfrmScaleWizard.h"

#include "Prompter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tfrm_scale_wizard_test {

namespace {

template <typename T>
T* Find(const TfrmScaleWizard& dialog, const char* name)
{
    // The lookup needs both the object name and the widget type to match. A missing widget is
    // recorded as a failure under its name, and the null pointer is still returned.
    T* widget = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QString Text(const TfrmScaleWizard& d, const char* name)
{
    // A plain findChild tries the label first, so a miss here is no failure. Only when no line
    // edit has the name either does Find record one.
    if (auto* label = d.findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    return Find<QLineEdit>(d, name)->text();
}

} // namespace

TEST(TfrmScaleWizard, K4VoltageAndCurrentInputs)
{
    TScriptedPrompter prompter;
    TfrmScaleWizard dialog(prompter);
    // The locale and the public fields are set before FormShow, which fills the texts from them.
    // The fixed C locale keeps the expected decimal points the same when the process runs under
    // other regional settings.
    dialog.setLocale(QLocale::c());
    dialog.LoggerType = 8;
    dialog.Multiplier = 1;
    dialog.FormShow();
    EXPECT_EQ(Text(dialog, "lblMinADC"), "0mV");
    EXPECT_EQ(Text(dialog, "lblMaxADC"), "5000mV");
    EXPECT_EQ(Text(dialog, "edtMinRaw"), "0");
    EXPECT_EQ(Text(dialog, "edtMaxRaw"), "5000");
    EXPECT_EQ(Text(dialog, "edtMinEU"), "0.00");
    EXPECT_EQ(Text(dialog, "edtMaxEU"), "100.00");
    EXPECT_EQ(Text(dialog, "lblMultiplier"), "1.00000");

    Find<QPushButton>(dialog, "butCalc")->click();
    // The slope is the output span over the raw span, (100 - 0) / (5000 - 0) = 0.02, and the
    // offset is 0 - 0.02 * 0 = 0.
    EXPECT_EQ(Text(dialog, "lblMultiplier"), "0.02000");
    EXPECT_EQ(Text(dialog, "lblOffset"), "0.00000");
    EXPECT_TRUE(prompter.Calls().empty());

    Find<QCheckBox>(dialog, "cbxInputIsCurrent")->click();
    EXPECT_EQ(Text(dialog, "edtMinRaw"), "4");
    EXPECT_EQ(Text(dialog, "edtMaxRaw"), "20");
    EXPECT_EQ(Text(dialog, "edtResistor"), "250");
    Find<QPushButton>(dialog, "butCalc")->click();
    // The ends are now currents turned into voltages by the resistor: 4 mA * 250 ohm = 1000 mV and
    // 20 mA * 250 ohm = 5000 mV.
    EXPECT_EQ(Text(dialog, "lblMinVolts"), " = 1000 mV");
    EXPECT_EQ(Text(dialog, "lblMaxVolts"), " = 5000 mV");
    // The line runs through the converted millivolts, not the milliamps: 100 / (5000 - 1000) =
    // 0.025, and 0 - 0.025 * 1000 = -25.
    EXPECT_EQ(dialog.Multiplier, 0.025);
    EXPECT_EQ(dialog.Offset, -25);
    EXPECT_TRUE(prompter.Calls().empty());

    // 20 mA * 300 ohm = 6000 mV, above the 5000 mV shown as the input's maximum.
    Find<QLineEdit>(dialog, "edtResistor")->setText("300");
    Find<QPushButton>(dialog, "butCalc")->click();
    ASSERT_EQ(prompter.Calls().size(), 1u);
    EXPECT_EQ(prompter.Calls()[0].Type, TDialogType::Warning);
    EXPECT_EQ(dialog.RawMax, 6000); // the values stay after the warning
}

TEST(TfrmScaleWizard, BadInputKeepsTheLastValuesAndAZeroMultiplierCannotBeAccepted)
{
    struct TCase {
        const char* Name;
        const char* Edit;
        const char* Text;
    };
    // The raw minimum is shown as 0, so a maximum of 0 leaves a span of zero to divide by. The
    // second case is text that is no number.
    const TCase cases[] = {
        {"equal raw ends", "edtMaxRaw", "0"},
        {"letters", "edtMinEU", "low"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedPrompter prompter;
        TfrmScaleWizard dialog(prompter);
        dialog.setLocale(QLocale::c());
        dialog.LoggerType = 8;
        // 1.5 and 2 differ from the 0.02 and 0 that the default ranges would give, so a
        // recalculation could not pass for kept values.
        dialog.Multiplier = 1.5;
        dialog.Offset = 2;
        dialog.FormShow();
        Find<QLineEdit>(dialog, c.Edit)->setText(c.Text);
        Find<QPushButton>(dialog, "butCalc")->click();
        ASSERT_EQ(prompter.Calls().size(), 1u);
        EXPECT_EQ(prompter.Calls()[0].Type, TDialogType::Error);
        EXPECT_EQ(dialog.Multiplier, 1.5);
        EXPECT_EQ(dialog.Offset, 2);
    }

    TScriptedPrompter prompter;
    TfrmScaleWizard dialog(prompter);
    dialog.setLocale(QLocale::c());
    dialog.LoggerType = 8;
    dialog.FormShow();
    Find<QLineEdit>(dialog, "edtMaxEU")->setText("0"); // flat line: multiplier 0
    Find<QPushButton>(dialog, "butCalc")->click();
    Find<QPushButton>(dialog, "btnOK")->click();
    // A QDialog's result starts as Rejected, so this shows that OK did not accept. The message
    // checked next shows that the click was answered.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(prompter.Messages()[0], "Multiplier is zero. Recheck parameters and recalculate.");
}

TEST(TfrmScaleWizard, AK8MilliampInputOffersNoCurrentOption)
{
    TScriptedPrompter prompter;
    TfrmScaleWizard dialog(prompter);
    dialog.setLocale(QLocale::c());
    dialog.LoggerType = 17;
    dialog.AdcMin = 4;
    dialog.AdcMax = 20;
    dialog.InputUnit = "mA";
    dialog.UnitName = "m";
    dialog.FormShow();
    // The dialog is never shown here, so isVisible would be false for every child. isHidden is
    // true only for a widget hidden explicitly.
    EXPECT_TRUE(Find<QCheckBox>(dialog, "cbxInputIsCurrent")->isHidden());
    EXPECT_EQ(Text(dialog, "lblMinADC"), "4.00 mA");
    EXPECT_EQ(dialog.findChild<QWidget*>("gbxOutputRange")->property("title").toString(), " Scaled Output Range (m) ");
}

TEST(TfrmScaleWizard, GermanSettingsShowCommasAndOkWithoutCalculateKeepsTheValuesGiven)
{
    TScriptedPrompter prompter;
    TfrmScaleWizard dialog(prompter);
    dialog.setLocale(QLocale(QLocale::German, QLocale::Germany));
    dialog.LoggerType = 15;
    dialog.Multiplier = 2.5;
    dialog.Offset = -0.125;
    dialog.FormShow();
    EXPECT_EQ(Text(dialog, "lblMinADC"), "0,00V");
    EXPECT_EQ(Text(dialog, "lblMaxADC"), "5,00V");
    EXPECT_EQ(Text(dialog, "edtMaxRaw"), "5,00");
    EXPECT_EQ(Text(dialog, "edtMaxEU"), "100,00");
    EXPECT_EQ(Text(dialog, "lblMultiplier"), "2,50000");
    EXPECT_EQ(Text(dialog, "lblOffset"), "-0,12500");

    Find<QPushButton>(dialog, "btnOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Multiplier, 2.5);
    EXPECT_EQ(dialog.Offset, -0.125);

    // A current input: 4 to 20 mA through 250 ohm gives 1 to 5 V.
    Find<QCheckBox>(dialog, "cbxInputIsCurrent")->click();
    // Accepting only hides the dialog, so its widgets still work. This logger type counts in
    // volts: 100 / (5 - 1) = 25, and 0 - 25 * 1 = -25.
    Find<QPushButton>(dialog, "butCalc")->click();
    EXPECT_TRUE(prompter.Calls().empty());
    // The comma is the German decimal point: one volt with three decimals, not a thousand.
    EXPECT_EQ(Text(dialog, "lblMinVolts"), " = 1,000 V");
    EXPECT_EQ(Text(dialog, "lblMultiplier"), "25,00000");
    EXPECT_EQ(Text(dialog, "lblOffset"), "-25,00000");
}

// The chart is not squeezed by the fields beside it: its title and the
// turned axis numbers have room, and the dialog still fits a 1366x768 screen.
TEST(TfrmScaleWizard, TheChartKeepsAUsableSizeAndTheDialogFitsTheScreen)
{
    TScriptedPrompter prompter;
    TfrmScaleWizard dialog(prompter);
    dialog.setLocale(QLocale(QLocale::German, QLocale::Germany));
    dialog.LoggerType = 8;
    dialog.Multiplier = 1;
    dialog.FormShow();
    dialog.show();
    // Pending layout requests are delivered now, so the sizes measured below are those of the
    // finished layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* chart = dialog.findChild<QWidget*>(QStringLiteral("chtTransferCurve"));
    ASSERT_NE(chart, nullptr);
    EXPECT_GE(chart->width(), 420);
    EXPECT_GE(chart->height(), 340);
    EXPECT_LT(chart->fontMetrics().horizontalAdvance(QStringLiteral("ADC Transfer Function")), chart->width() / 2);
    EXPECT_LE(dialog.width(), 1366);
    // width() and height() leave out the window frame. The limit of 728 keeps 40 of the screen's
    // 768 pixels free.
    EXPECT_LE(dialog.height(), 728);
}

} // namespace tfrm_scale_wizard_test
