#pragma once

#include "SamplesFetch.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <array>
#include <vector>

// The rows of the SDI-12 diagnostics grid, without any widget.

// One configured device slot: slot number, address, name, then the
// logger's record for the slot (text at 16, time at 0, text at 8, time at
// 4, text at 52).
using TSdi12Row = std::array<QString, 8>;

// A record time (signed seconds since 1970-01-01 00:00 UTC) shifted to PC
// time by the TimeOption setting, as short date and long time (the date
// alone at midnight). A time of 0 means "never" and shows "N/A".
[[nodiscard]] QString Sdi12TimeText(qint32 seconds, const TTimeView& view, const QLocale& locale);

// One row per slot whose configured address is not negative, in slot order.
// records holds the ten 100-byte records read from the logger; image is the
// K9 FX configuration image (ten 60-byte device entries from byte 2000).
// Short inputs read as zeros: nothing is read beyond either.
[[nodiscard]] std::vector<TSdi12Row> Sdi12DeviceRows(const QByteArray& records, const QByteArray& image,
                                                     const TTimeView& view, const QLocale& locale);
