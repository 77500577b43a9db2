#pragma once

#include <QDialog>
#include <QList>

#include "K8SensorIds.h"

class QComboBox;
class QLabel;
class QTableWidget;

// "Dravelin Sensor IDs": the K8 sensors in use as a table of number, name
// and source, found by number or by name. It shows only; the editor runs it
// on the stack, so each opening is freed when it closes.
class TSensorDlgK8 final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSensorDlgK8)

public:
    explicit TSensorDlgK8(QWidget* parent = nullptr);

    // Fills the lists and the table and selects the first sensor.
    void SetRows(const QList<TK8SensorIdRow>& rows);

    void cboSensorsChange();
    void cboIDsChange();

private:
    void SelectRow(int index);

    QLabel* lblFindPrompt;
    QLabel* lblId;
    QComboBox* cboIDs;
    QLabel* lblSensors;
    QComboBox* cboSensors;
    QTableWidget* sgdSensors;
};
