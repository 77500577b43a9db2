#pragma once

// The simulated K8 holding a configuration: its delta records in the read
// window, under the given configuration identifier.
#include <QByteArray>

#include <vector>

#include "K8Dictionary.h"
#include "K8Image.h"
#include "TSimDevice.h"
#include "TSimModels.h"

inline void HoldK8Configuration(TSimDevice& device, const QByteArray& image, quint32 configId)
{
    std::vector<TSimDeltaField> fields;
    for (int i = 0; i < kK8ParameterCount; ++i) {
        const TK8Field f = *K8FieldAt(i);
        fields.push_back({f.Id, f.Offset, f.Size, f.Kind == TK8Kind::Text});
    }
    InstallDeltaWindow(device, EncodeSimDeltaBlocks(image, fields, kK8TransferBlockSize), configId);
}
