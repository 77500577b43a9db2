#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Readers of what a cellular module answers to the questions the device
// operations ask it. The answers come off a serial line: anything may
// arrive, and whatever does not have the expected form tells nothing.

// The signal-quality text for an answer to "at+csq", from the first number n
// of "+CSQ: n,m": 2n - 113 (dBm) for the readings 0 to 31, "Unknown" for 99,
// an empty text (no reading) for any other code. Nothing when the answer
// holds no such form.
[[nodiscard]] std::optional<QString> SignalQualityText(const QString& answer);

// The clock in an answer to "at+cclk?" ("+CCLK: \"yy/MM/dd,hh:mm:ss+zz\"")
// as its own fields in a Qt::UTC date-time. With applyZone the reported zone
// (quarter hours) is taken off. Empty when the answer holds no valid clock.
[[nodiscard]] std::optional<QDateTime> ModuleClock(const QString& answer, bool applyZone);
