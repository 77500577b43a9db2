#pragma once

#include "ImageField.h"

#include <QByteArray>

class TPageTree;

// Renames the tree nodes firstPage.. of the image's sensor records
// ("Sensor<k>/" rows) from each record's source and name.
void RefreshSensorCaptions(TPageTree& pages, const TImageLayout& layout, const QByteArray& image, int sensors,
                           int firstPage);
