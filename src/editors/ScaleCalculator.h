#pragma once

#include <QLocale>
#include <QString>

// The arithmetic of the analogue scaling calculator: a sensor's engineering
// value is raw reading x multiplier + offset, worked out from the ends of
// its signal range and the engineering values at those ends. The dialog
// (ui/TfrmScaleWizard) only shows what these functions give.

// The converter's range and the dialog's start-up texts for a model (the
// shared logger type codes). Known is false for a model the calculator has
// no set-up for: the dialog then keeps what it had.
struct TScaleRange {
    bool Known = false;
    double AdcMin = 0;
    double AdcMax = 0;
    QString InputUnit{};
    int Resistor = 0;
    QString AdcMinLabel{};   // "0mV", "5.00V", "2.50 V"
    QString AdcMaxLabel{};
    QString RawMinText{};    // the raw range edits
    QString RawMaxText{};
    QString CaptionSuffix{}; // after the input range caption
    QString AxisSuffix{};    // after the input axis title
};

// adcMin, adcMax and inputUnit are what the caller gave (used by the models
// whose converter range depends on the sensor). The labels and texts are in
// the locale's number form without group separators ("5,00 V" in German),
// as the calculator reads them back.
[[nodiscard]] TScaleRange ScaleRangeFor(int typeCode, double adcMin, double adcMax, const QString& inputUnit,
                                        const QLocale& locale);

// Whether "Input is Current" is offered: not for a K8 input that measures
// milliamps directly.
[[nodiscard]] bool OffersCurrentInput(int typeCode, const QString& inputUnit);

// "(<unit name>) " for the models that pass one, otherwise "(Eng. Units) ".
[[nodiscard]] QString ScaleOutputSuffix(int typeCode, const QString& unitName);

struct TScaleInput {
    int TypeCode = 0;
    bool InputIsCurrent = false;
    QString RawMin;   // as typed; milliamps when InputIsCurrent
    QString RawMax;
    QString EuMin;
    QString EuMax;
    QString Resistor; // ohms, an integer; read only for current inputs
    double AdcMin = 0;
    double AdcMax = 0;
    QString InputUnit;
};

struct TScaleResult {
    QString Error;             // empty when the values below were worked out
    double RawMin = 0;         // in the input unit
    double RawMax = 0;
    double EuMin = 0;
    double EuMax = 0;
    double Multiplier = 0;
    double Offset = 0;         // exactly 0 when below 0.00001 in magnitude
    double OutputAtAdcMin = 0; // the line at the converter's ends, for the chart
    double OutputAtAdcMax = 0;
    QString MinVoltsLabel;     // " = 1000 mV" for current inputs, else empty
    QString MaxVoltsLabel;
    bool OverRange = false;    // a 20 mA signal through the resistor exceeds the converter
    [[nodiscard]] bool Ok() const { return Error.isEmpty(); }
};

// What an editor hands the calculator besides multiplier, offset and type
// code, by its model: the converter range and input unit from the sensor's
// input-range code (Brellow FX, K9 FX: 0 is 5 V, 1 2.5 V, 2 1.25 V; Quendal
// FX always 5 V; K8: its analogue input type), and the sensor's unit name
// (K4 FX, Quendal FX, Brellow FX, K9 FX, K8). A code outside the model's
// list leaves the range unset (AdcKnown false), as do the other models.
struct TScaleCallerInputs {
    bool AdcKnown = false;
    double AdcMin = 0;
    double AdcMax = 0;
    QString InputUnit;
    QString UnitName;
};
[[nodiscard]] TScaleCallerInputs ScaleCallerInputs(int typeCode, int rangeCode, const QString& unitName);

// Works out multiplier and offset. A text that is not a number, or raw ends
// that are equal (no line goes through them), give an Error message and no
// values: never a division by zero.
[[nodiscard]] TScaleResult CalculateScaling(const TScaleInput& input, const QLocale& locale = QLocale());

// Multiplier and offset as the dialog shows them: fixed, five decimals, in
// the locale's form without group separators.
[[nodiscard]] QString FormatScaleValue(double value, const QLocale& locale);

// A number with the given decimals and no digit before the point when the
// whole part is 0 (the "#.000" pattern: 0.4 gives ".400", ",400" in German;
// with no decimals 0 gives "").
[[nodiscard]] QString FormatWithoutLeadingZero(double value, int decimals, const QLocale& locale);
