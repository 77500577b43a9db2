#pragma once

#include "K8RegisterMap.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The source of a K8 sensor as its page shows it: an entry of the source
// list (ids 0-31, 65 SDI-12, 66 Modbus device) and, for the two device
// entries, the device and its variable. The stored code is the list id for
// 0-31 and 65 + k for measurement slot k of the measurement map.

inline constexpr int kK8SourceSdi12 = 65;
inline constexpr int kK8SourceModbus = 66;

// The list's ids in list order, and the text of an id (empty for none).
[[nodiscard]] const std::vector<int>& K8SourceIds();
[[nodiscard]] QString K8SourceText(int id);

struct TK8SourceSelection {
    int ListId = 0;
    int Device = -1;   // SDI-12 device entry or Modbus device; -1 when the map names none
    int Variable = -1; // 0-based, within the device's block
};

// The page's view of a stored code.
[[nodiscard]] TK8SourceSelection K8SourceSelection(const QByteArray& image, int code);

// The code the page's choice stores: the id itself for 0-31; for a device,
// 65 + the first slot of the device's block + the variable. -1 when the
// device has no block or the variable lies outside it: the stored code
// then stays as it is.
[[nodiscard]] int K8SourceCode(const QByteArray& image, const TK8SourceSelection& selection);

// The variables an SDI-12 device offers: the slot count of its block.
[[nodiscard]] int K8Sdi12Variables(const QByteArray& image, int device);
// The variables a Modbus device offers: its list's entries up to its register count.
[[nodiscard]] int K8ModbusVariables(const QByteArray& image, const TK8RegisterList& list, int device);
