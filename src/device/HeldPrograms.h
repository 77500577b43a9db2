#pragma once

#include <QByteArray>

#include <optional>

// What a logger runs and holds of its programs, as one read gives it, and
// whether a file whose last block's reply was lost went in.
//
// The K8 family and the FX models tell it in their program-version block
// (what they hold pending, with the time it came, and what they run, with
// the time it went live); the classic models in their calibration block
// (the firmware text they run, their software version).

// The versions of a package's files as the logger counts them (the K8
// family a*10000 + b*100 + c, every other model the version times 100);
// nothing when not known (files the user chose).
struct TUpgradeVersions {
    std::optional<quint32> Firmware;
    std::optional<quint32> Software;
};

enum class TUploadLanded {
    Yes,     // a version the logger did not hold before, the package's one, is pending or running
    No,      // the logger holds and runs what it held before
    Unknown, // it holds something else, or the same version as before, so nobody can tell
};

// Decides from the readings before the upload and after its lost reply.
// bank: 0 for the firmware, 1..3 for a software bank; earlierBankSent: a
// bank before this one went in during the same upgrade (its time and
// running version then tell nothing of this bank).
[[nodiscard]] TUploadLanded UploadLanded(int loggerType, int bank, bool earlierBankSent, const QByteArray& before,
                                         const QByteArray& after, std::optional<quint32> expected);

// Whether an FX model took an activation, from its version blocks read
// before the activation word and after the wait: the firmware and software
// it held pending run now, gone live since. A logger that held nothing
// pending took nothing; one whose pending versions were already running
// took them only when they went live again.
[[nodiscard]] bool FxActivationTaken(int loggerType, const QByteArray& before, const QByteArray& after);
