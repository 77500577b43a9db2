#pragma once

#include "K8PageHost.h"

class QComboBox;

// The K8 editor's sensor family: the sensors' help page and the General
// and Logging pages of the sensor on show, with the fields the binder
// keeps of them beyond the table (the source chosen through the device
// and variable lists, the process mode) and the catalogue codes every
// sensor written gets.
class TK8SensorPages final : public TK8PageFamily {
public:
    using TK8PageFamily::TK8PageFamily;

    // windWizard: what the help page's wind button runs.
    void Build(const TPageAdder& add, const std::function<void()>& windWizard);
    // The source and the process mode as the binder's composite fields,
    // and the rules that follow them.
    void BindFields();
    // The sensor whose pages are on show, once the binder shows it.
    void Load(int sensor);
    [[nodiscard]] int Current() const { return FCurrent; }
    void ForgetSensor() { FCurrent = -1; }
    [[nodiscard]] QWidget* GeneralPage() const { return tbsSensorGen; }
    [[nodiscard]] QWidget* LoggingPage() const { return tbsSensorLog; }
    [[nodiscard]] QComboBox* RelatedSensorBox() const { return cboSiblingSensor; }
    [[nodiscard]] QComboBox* ProcessModeBox() const { return cboSensorProcessMode; }
    // Whether control is on the sensor pages.
    [[nodiscard]] bool Holds(const QWidget* control) const;
    // A user's edit of the sensor on show.
    void Edited();
    // Every series of a sensor the write-backs wrote into gets a catalogue
    // code for MIS uploads.
    [[nodiscard]] bool WriteCatalogueCodes();
    void ShowSensorIds();

private:
    void ShowSource(const QByteArray& image, int sensor);
    void FillSourceVariables();
    // The source the sensor held at load picked back with no device chosen:
    // the device and variable lists show what they showed at load.
    void ShowLoadedDevice();
    // A device picked that the sensor reads (as it stands, else as the
    // logger holds it) shows the variable the sensor reads of it, not the
    // list's first: picked back, the sensor's measurement is as it was.
    void ShowHeldVariable(const QComboBox* device);
    void FillModbusDeviceCombo();
    void UpdateSourceControls();
    // Captions the node on show from the page; typed: it follows a name
    // being typed, which the record does not hold yet.
    void UpdateCaption(bool typed = false);
    void RunScalingWizard();

    QWidget* tbsSensorGen = nullptr;
    QWidget* tbsSensorLog = nullptr;
    QComboBox* cboSensorSource = nullptr;
    QComboBox* cboSDI12Device = nullptr;
    QComboBox* cboSDI12Variable = nullptr;
    QComboBox* cboSSIDevice = nullptr;
    QComboBox* cboSSIVariable = nullptr;
    QComboBox* cboSiblingSensor = nullptr;
    QComboBox* cboSensorProcessMode = nullptr;
    int FCurrent = -1;
    // Whether the user picked an SDI-12 or Modbus device since the page
    // last showed the sensor.
    bool FDevicePicked = false;
};
