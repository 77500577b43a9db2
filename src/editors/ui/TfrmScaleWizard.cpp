/*
 * Builds a dialog that turns a signal range and the matching engineering range into a multiplier
 * and an offset, and plots the line they give. The constructor only creates and connects the
 * widgets; the values come in on the first show, when FormShow fills the fields through
 * PopulateControls. Calculate hands the field texts to CalculateScaling and, on success, copies
 * the result into the public members that the caller reads. OK calculates nothing itself and
 * closes only with a multiplier other than 0. The caller's working values must therefore be set
 * before the first show.
 */
#include "TfrmScaleWizard.h"
#include "FormBuddies.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChartPlot.h"
#include "ConfigHelpers.h"
#include "Prompter.h"
#include "ScaleCalculator.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

namespace {

// Gives back the pointer it was handed, with its own type kept, so that a widget is created, named
// and stored in one expression.
template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The engineering range's start-up texts: two decimals in the dialog's
// number form, as Calculate reads them back.
QString Fixed2(double value, const QLocale& locale)
{
    return PlainNumbers(locale).toString(value, 'f', 2);
}

} // namespace

// Fills in no working values: the caller sets those members after construction, so here they are
// still 0 or empty.
TfrmScaleWizard::TfrmScaleWizard(TPrompter& prompter, QWidget* parent) : QDialog(parent), FPrompter(prompter)
{
    setObjectName(QStringLiteral("frmScaleWizard"));
    setWindowTitle(QStringLiteral("Analogue Sensor Scaling Calculator"));

    gbxADCRange = Named(new QGroupBox(QStringLiteral(" Analogue/Digital Convertor (ADC) Setup "), this), "gbxADCRange");
    lblMinADC = Named(new QLabel(gbxADCRange), "lblMinADC");
    lblMaxADC = Named(new QLabel(gbxADCRange), "lblMaxADC");
    cbxInputIsCurrent = Named(new QCheckBox(QStringLiteral("Input is Current"), gbxADCRange), "cbxInputIsCurrent");
    lblResistor = Named(new QLabel(QStringLiteral("Resistor:"), gbxADCRange), "lblResistor");
    edtResistor = Named(new QLineEdit(QStringLiteral("250"), gbxADCRange), "edtResistor");
    lblOhm = Named(new QLabel(QStringLiteral("ohm"), gbxADCRange), "lblOhm");
    auto* adc = new QGridLayout(gbxADCRange);
    adc->addWidget(lblMinADC, 0, 0);
    adc->addWidget(lblMaxADC, 0, 1);
    adc->addWidget(cbxInputIsCurrent, 1, 0);
    // Has no parent until addLayout puts it into the grid, which then owns it.
    auto* resistor = new QHBoxLayout;
    resistor->addWidget(lblResistor);
    resistor->addWidget(edtResistor);
    resistor->addWidget(lblOhm);
    adc->addLayout(resistor, 1, 1);

    gbxInputRange = Named(new QGroupBox(this), "gbxInputRange");
    edtMinRaw = Named(new QLineEdit(gbxInputRange), "edtMinRaw");
    edtMaxRaw = Named(new QLineEdit(gbxInputRange), "edtMaxRaw");
    lblMinVolts = Named(new QLabel(gbxInputRange), "lblMinVolts");
    lblMaxVolts = Named(new QLabel(gbxInputRange), "lblMaxVolts");
    auto* input = new QGridLayout(gbxInputRange);
    input->addWidget(edtMinRaw, 0, 0);
    input->addWidget(lblMinVolts, 0, 1);
    input->addWidget(edtMaxRaw, 1, 0);
    input->addWidget(lblMaxVolts, 1, 1);

    gbxOutputRange = Named(new QGroupBox(this), "gbxOutputRange");
    edtMinEU = Named(new QLineEdit(gbxOutputRange), "edtMinEU");
    edtMaxEU = Named(new QLineEdit(gbxOutputRange), "edtMaxEU");
    // The ends of each range stand under its box's title, with no label of
    // their own: named for a screen reader.
    edtMinRaw->setAccessibleName(QStringLiteral("Input Range Minimum"));
    edtMaxRaw->setAccessibleName(QStringLiteral("Input Range Maximum"));
    edtMinEU->setAccessibleName(QStringLiteral("Scaled Output Minimum"));
    edtMaxEU->setAccessibleName(QStringLiteral("Scaled Output Maximum"));
    auto* output = new QVBoxLayout(gbxOutputRange);
    output->addWidget(edtMinEU);
    output->addWidget(edtMaxEU);

    gbxScalingValues = Named(new QGroupBox(QStringLiteral(" Calculated Scaling Values "), this), "gbxScalingValues");
    lblMultiplier = Named(new QLabel(gbxScalingValues), "lblMultiplier");
    lblOffset = Named(new QLabel(gbxScalingValues), "lblOffset");
    auto* values = new QVBoxLayout(gbxScalingValues);
    values->addWidget(lblMultiplier);
    values->addWidget(lblOffset);

    TChartOptions chart;
    chart.ObjectName = QStringLiteral("chtTransferCurve");
    chart.Title = QStringLiteral("ADC Transfer Function");
    chart.LegendShown = false;
    FPlot = MakeChartPlot(this, chart);
    // The only line of the chart; butCalcClick addresses it as index 0.
    TChartLineStyle line;
    line.Colour = Qt::red;
    FPlot->AddLine(line);
    FPlot->SetAxisLabelsAngle(TChartAxis::X, -90);
    // Room for the title and the turned axis numbers: the layout would
    // otherwise give the chart only what the fields leave.
    FPlot->View()->setMinimumSize(420, 340);

    btnOK = Named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    // Enter in a field presses this button, not Calculate.
    btnOK->setDefault(true);
    butCalc = Named(new QPushButton(QStringLiteral("&Calculate"), this), "butCalc");
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(butCalc);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* left = new QVBoxLayout;
    left->addWidget(gbxADCRange);
    left->addWidget(gbxInputRange);
    left->addWidget(gbxOutputRange);
    left->addWidget(gbxScalingValues);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    // The stretch of 1 gives the chart the extra width when the dialog is widened.
    body->addWidget(FPlot->View(), 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(body);
    root->addLayout(buttons);

    // Listens to clicked, not toggled, so a setChecked from code would not refill the fields.
    connect(cbxInputIsCurrent, &QCheckBox::clicked, this, &TfrmScaleWizard::PopulateControls);
    connect(butCalc, &QPushButton::clicked, this, &TfrmScaleWizard::butCalcClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmScaleWizard::OKBtnClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Every field is named after its label for a screen reader.
    GiveFormLabelsBuddies(this);
}

void TfrmScaleWizard::showEvent(QShowEvent* event)
{
    // A show event can come more than once, for instance when a minimised window is restored. The
    // flag keeps later ones from putting the start-up values over what the user has typed.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmScaleWizard::FormShow()
{
    // The chart's axis numbers take the dialog's number form too.
    FPlot->SetNumberLocale(locale());
    // Must run before OffersCurrentInput below: it may replace InputUnit with the one from the
    // logger's range.
    PopulateControls();
    // The engineering range starts at 0 to 100 whatever the caller had put into these two members.
    EuMin = 0;
    EuMax = 100;
    cbxInputIsCurrent->setVisible(OffersCurrentInput(LoggerType, InputUnit));
    edtMinEU->setText(Fixed2(EuMin, locale()));
    edtMaxEU->setText(Fixed2(EuMax, locale()));
    const QString suffix = ScaleOutputSuffix(LoggerType, UnitName);
    gbxOutputRange->setTitle(Tr(Cfgstr::ScaleOutputRange) + suffix);
    FPlot->SetAxisTitle(TChartAxis::Y, Tr(Cfgstr::ScaleOutput) + suffix);
}

// Resets the input side to one of two signal ranges: 4 to 20 mA while the current box is ticked,
// otherwise the range known for the logger type. It runs on the first show and at each click of
// the box, so a typed input range is lost on switching; the output range is left alone.
void TfrmScaleWizard::PopulateControls()
{
    // These texts belong to the last calculation and no longer fit once the input range is reset.
    lblMinVolts->clear();
    lblMaxVolts->clear();
    // The titles without a unit stand when neither branch below applies, which happens for a
    // logger whose range is not known.
    gbxInputRange->setTitle(Tr(Cfgstr::ScaleInputRange));
    FPlot->SetAxisTitle(TChartAxis::X, Tr(Cfgstr::ScaleInput));
    const bool current = cbxInputIsCurrent->isChecked();
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(lblResistor), static_cast<QWidget*>(edtResistor),
                       static_cast<QWidget*>(lblOhm), static_cast<QWidget*>(lblMinVolts),
                       static_cast<QWidget*>(lblMaxVolts)})
        w->setVisible(current);
    if (current) {
        gbxInputRange->setTitle(Tr(Cfgstr::ScaleInputRange) + QStringLiteral("(mA)"));
        FPlot->SetAxisTitle(TChartAxis::X, Tr(Cfgstr::ScaleInput) + QStringLiteral("(mA)"));
        // Only the raw range changes here. AdcMin and AdcMax keep the converter's range, which
        // Calculate passes on in this mode too.
        RawMin = 4;
        RawMax = 20;
        edtMinRaw->setText(QStringLiteral("4"));
        edtMaxRaw->setText(QStringLiteral("20"));
    } else if (const TScaleRange range = ScaleRangeFor(LoggerType, AdcMin, AdcMax, InputUnit, locale());
               range.Known) {
        // The answer is written back to the same members that were passed in, so the next call
        // starts from these values. The raw range begins as the full converter range.
        AdcMin = range.AdcMin;
        AdcMax = range.AdcMax;
        InputUnit = range.InputUnit;
        Resistor = range.Resistor;
        RawMin = range.AdcMin;
        RawMax = range.AdcMax;
        lblMinADC->setText(range.AdcMinLabel);
        lblMaxADC->setText(range.AdcMaxLabel);
        edtMinRaw->setText(range.RawMinText);
        edtMaxRaw->setText(range.RawMaxText);
        gbxInputRange->setTitle(Tr(Cfgstr::ScaleInputRange) + range.CaptionSuffix);
        FPlot->SetAxisTitle(TChartAxis::X, Tr(Cfgstr::ScaleInput) + range.AxisSuffix);
    }
    // Replaces the constructor's text with the member's value, so a resistor typed but not yet
    // calculated with is dropped.
    edtResistor->setText(PlainNumbers(locale()).toString(Resistor));
    lblMultiplier->setText(FormatScaleValue(Multiplier, locale()));
    lblOffset->setText(FormatScaleValue(Offset, locale()));
}

void TfrmScaleWizard::butCalcClick()
{
    // Filled by position, so the order must follow the fields of TScaleInput. The texts go in
    // unparsed; reading them and reporting bad ones is left to CalculateScaling.
    const TScaleInput input{LoggerType,       cbxInputIsCurrent->isChecked(), edtMinRaw->text(), edtMaxRaw->text(),
                            edtMinEU->text(), edtMaxEU->text(), edtResistor->text(), AdcMin, AdcMax, InputUnit};
    // Numbers are read in the dialog's locale (the program's by default).
    const TScaleResult r = CalculateScaling(input, locale());
    if (!r.Ok()) {
        // Nothing is taken over: the last good values stay.
        FPrompter.ShowMessageBox(r.Error, TDialogType::Error, TButton::Ok);
        return;
    }
    RawMin = r.RawMin;
    RawMax = r.RawMax;
    EuMin = r.EuMin;
    EuMax = r.EuMax;
    Multiplier = r.Multiplier;
    Offset = r.Offset;
    OutputAtAdcMin = r.OutputAtAdcMin;
    OutputAtAdcMax = r.OutputAtAdcMax;
    if (cbxInputIsCurrent->isChecked()) {
        // Text that does not parse as an integer leaves the former resistor in place.
        Resistor = ParseInteger(edtResistor->text(), locale()).value_or(Resistor);
        lblMinVolts->setText(r.MinVoltsLabel);
        lblMaxVolts->setText(r.MaxVoltsLabel);
    }
    lblMultiplier->setText(FormatScaleValue(Multiplier, locale()));
    lblOffset->setText(FormatScaleValue(Offset, locale()));

    // Two points are the ends the user typed, two are the ends of the converter's range. With a
    // converter of 0 to 5 and a typed range of 1 to 4, x starts as 1, 4, 0, 5 and is sorted to 0,
    // 1, 4, 5, so the points run from left to right.
    QList<QPointF> points = {{RawMin, EuMin}, {RawMax, EuMax}, {AdcMin, OutputAtAdcMin}, {AdcMax, OutputAtAdcMax}};
    std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    FPlot->SetLinePoints(0, points);
    FPlot->SetAxisRange(TChartAxis::X, AdcMin, AdcMax);
    // A falling sensor has its higher output at AdcMin: 100 there and 0 at AdcMax must still give
    // an axis from 0 to 100.
    FPlot->SetAxisRange(TChartAxis::Y, std::min(OutputAtAdcMin, OutputAtAdcMax), std::max(OutputAtAdcMin, OutputAtAdcMax));

    // Only a warning: the values are already taken over and OK will accept them.
    if (r.OverRange)
        FPrompter.ShowMessageBox(Tr(Cfgstr::ScaleOverRange), TDialogType::Warning, TButton::Ok);
}

void TfrmScaleWizard::OKBtnClick()
{
    // Stops both a calculation that came out as 0 and a dialog where the caller gave no multiplier
    // and nothing was calculated.
    if (Multiplier == 0) {
        FPrompter.ShowMessageBox(Tr(Cfgstr::ScaleZeroMultiplier), TDialogType::Error, TButton::Ok);
        return;
    }
    accept();
}

// To be called before the first show, since FormShow builds the ranges and titles from these
// members. LoggerType is not among them and has to be set separately.
void TfrmScaleWizard::TakeCallerInputs(const TScaleCallerInputs& inputs)
{
    // Without a known converter range the three members stay as they were, and PopulateControls
    // passes them to ScaleRangeFor like that.
    if (inputs.AdcKnown) {
        AdcMin = inputs.AdcMin;
        AdcMax = inputs.AdcMax;
        InputUnit = inputs.InputUnit;
    }
    UnitName = inputs.UnitName;
}
