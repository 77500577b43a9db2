#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The rows of the sensor identifier list: the K8 sensors in use with their
// numbers, names and the text of their source.

struct TK8SensorIdRow {
    int Number = 0; // 1-based
    QString Name;   // "<empty>" for a sensor without a name
    QString Source;
};

// The identifier a sensor's source is looked up by in the editor's source
// list: sources below 65 as they are; a measurement source as 65 (SDI-12)
// when its block belongs to an SDI-12 device or to none, 66 (Modbus) when
// to a Modbus device, 0 otherwise.
[[nodiscard]] int SourceListId(const QByteArray& image, int source);

// Sensors 1 to sensorCount (the sensors the model offers) whose source is
// not 0, in order. sourceText gives the text of a source list identifier.
[[nodiscard]] QList<TK8SensorIdRow> K8SensorIdRows(const QByteArray& image, int sensorCount,
                                                   const std::function<QString(int id)>& sourceText);
