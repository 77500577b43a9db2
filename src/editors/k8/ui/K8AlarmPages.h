#pragma once

#include "K8PageHost.h"

class QComboBox;

// The K8 editor's alarm family: the alarms' help page and the page of the
// alarm on show, whose sensor list offers the sensors in use and holds a
// number it has no entry for (a deleted sensor's under its name).
class TK8AlarmPages final : public TK8PageFamily {
public:
    using TK8PageFamily::TK8PageFamily;

    void Build(const TPageAdder& add);
    // The sensor list's entries follow the sensors; its choice stays.
    void FillSensorList();
    // What the sensor list shows for a sensor number it has no entry for:
    // a deleted sensor by its name, else the stored number.
    [[nodiscard]] QString HeldSensorText(qint64 sensor) const;
    // The alarm whose page is on show, once the binder shows it.
    void Load(int alarm);

private:
    // Captions the node on show from the page; typed: it follows a name
    // being typed, which the record does not hold yet.
    void UpdateCaption(bool typed = false);
    void ShowUnits();
    // The key of the alarm on show's note that None switched it off.
    [[nodiscard]] QString OffForNoneKey() const;

    QComboBox* cboAlarmSensor = nullptr;
};
