#pragma once

#include "ImageField.h"

#include <QByteArray>

class TPageTree;

// Renames the tree nodes firstPage.. of the image's sensor records
// ("Sensor<k>/" rows) from each record's source and name.
void RefreshSensorCaptions(TPageTree& pages, const TImageLayout& layout, const QByteArray& image, int sensors,
                           int firstPage);
// Shows a name as it is typed on the node of record sensor (0-based), in
// the same caption form, with the record's source as stored; messages go on
// naming the record as the image holds it.
void ShowTypedSensorName(TPageTree& pages, const TImageLayout& layout, const QByteArray& image, int sensor,
                         int firstPage, const QString& name);
