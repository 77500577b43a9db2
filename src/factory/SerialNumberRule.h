#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Serial numbers as "Make Next" counts them: four leading characters copied
// unchanged and a running number written with at least four digits.

// The running number of a serial number: characters 5 to 8 read as an
// integer, or the whole tail after the fourth character when it is a number
// past 9999 that an earlier "Make Next" wrote ("XXX-10000"). Nullopt when
// those characters are not a number.
[[nodiscard]] std::optional<int> RunningNumberOf(const QString& serial);

enum class TNextSerialOutcome { Made, NoSerials, Unreadable };

struct TNextSerial {
    TNextSerialOutcome Outcome = TNextSerialOutcome::NoSerials;
    QString Previous; // the serial number with the highest running number
    QString Next;     // its first four characters and the running number + 1
};

// The next serial number after those recorded for a logger type: counted
// from the highest running number (not the highest text, which ranks
// "XXX-10000" below "XXX-9999"). Serial numbers without a running number are
// passed over; Unreadable when there is no other. A number in held (one any
// logger type already holds, typed by hand on another model) is passed over
// too, in whatever letter case it is held (NameKey): Next is the first
// number after the highest that none holds.
[[nodiscard]] TNextSerial NextSerialNumber(const QStringList& recorded, const QSet<QString>& held = {});
