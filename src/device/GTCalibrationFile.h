#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The calibration file a Brellow GT keeps on its cellular module holds the
// logger's serial number, scrambled so that it does not read as plain text
// in a module listing: each byte XOR (0x5A + its index), as two upper-case
// hexadecimal digits. Not a secret; only a guard against casual edits.

// The module file: the script "calib" (Brellow GT) or the file "/calib" (Brellow GT 4G).
inline constexpr const char* kGTCalibrationScript = "calib";
inline constexpr const char* kGTCalibrationFile = "/calib";

[[nodiscard]] QByteArray ScrambleGTCalibration(QByteArrayView serialNo);
// The serial number of a file's text: blanks and line ends are skipped, the
// text ends at the first byte that is not a hexadecimal pair or unscrambles
// to zero.
[[nodiscard]] QByteArray UnscrambleGTCalibration(QByteArrayView text);
// The serial number of a module's whole answer: nothing unless the text
// (blanks and line ends aside) is hexadecimal pairs only, and they give a
// number. Any other answer (a stray result line, a piece of one) tells
// nothing about the number the module holds.
[[nodiscard]] std::optional<QByteArray> SerialOfGTCalibration(QByteArrayView text);
