#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPrompter;
struct TScaleCallerInputs;

class TChartPlot;

// "Analogue Sensor Scaling Calculator": works out a sensor's multiplier and
// offset from its signal range and the engineering values at its ends
// (ScaleCalculator.h), and draws the resulting transfer line. The caller
// sets the working values it has, runs the dialog and, on Accepted, reads
// Multiplier and Offset.
class TfrmScaleWizard final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmScaleWizard)

public:
    // Messages go through the prompter, which must outlive the dialog.
    TfrmScaleWizard(TPrompter& prompter, QWidget* parent = nullptr);

    // Working values; all 0 or empty until the caller sets them.
    double AdcMin = 0;
    double AdcMax = 0;
    double RawMin = 0;
    double RawMax = 0;
    double EuMin = 0;
    double EuMax = 0;
    double Multiplier = 0; // in: the sensor's; out: the result
    double Offset = 0;
    double OutputAtAdcMin = 0;
    double OutputAtAdcMax = 0;
    int Resistor = 0;
    QString InputUnit;
    QString UnitName;
    int LoggerType = 0;

    // Takes what the calling editor knows of the sensor: the converter's
    // range and input unit (when its range code is known) and the unit name.
    void TakeCallerInputs(const TScaleCallerInputs& inputs);

    // What showing the dialog does first; public so tests can run it without a show.
    void FormShow();
    void PopulateControls();
    void butCalcClick();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TPrompter& FPrompter;
    QGroupBox* gbxADCRange;
    QLabel* lblMinADC;
    QLabel* lblMaxADC;
    QCheckBox* cbxInputIsCurrent;
    QLabel* lblResistor;
    QLineEdit* edtResistor;
    QLabel* lblOhm;
    QGroupBox* gbxInputRange;
    QLineEdit* edtMinRaw;
    QLineEdit* edtMaxRaw;
    QLabel* lblMinVolts;
    QLabel* lblMaxVolts;
    QGroupBox* gbxScalingValues;
    QLabel* lblMultiplier;
    QLabel* lblOffset;
    QGroupBox* gbxOutputRange;
    QLineEdit* edtMinEU;
    QLineEdit* edtMaxEU;
    // Made by the chart module (chtTransferCurve): one line.
    TChartPlot* FPlot;
    QPushButton* btnOK;
    QPushButton* butCalc;
    QPushButton* btnCancel;
    bool FShown = false;
};
