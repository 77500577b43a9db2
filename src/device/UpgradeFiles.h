#pragma once

#include <QString>

#include <optional>

// The files an upgrade or a model conversion sends, checked before the
// first request that changes the logger: a command that would stop half-way
// on a file it cannot read is refused whole instead.
//
// Arguments as UpgradeDevice takes them: the firmware path, the software
// list (bank paths separated by commas; for the Brellow GT family the one
// module file, which must be named as the module expects) and the OpenAT
// list (Q24 file, comma, Q26 file; one path alone serves both). Empty
// arguments name nothing and are not checked.
//
// Returns the user's text for the first file that cannot be used (naming
// it, and saying that the device was not changed), or nothing.
[[nodiscard]] std::optional<QString> UpgradeFilesRefusal(int loggerType, const QString& firmwareFile,
                                                         const QString& softwareList, const QString& openATList);

// The refusal for one file alone (a conversion file), or nothing.
[[nodiscard]] std::optional<QString> UnreadableFileRefusal(const QString& path);

// The Brellow GT family's module file: "BrellowGT_<number>.pyc" for a
// Brellow GT (type 16), ".bin" for a Brellow GT 4G (type 19); true when the
// last part of the path is such a name.
[[nodiscard]] bool IsGTModuleFileName(int loggerType, const QString& path);

// The conversion file of the Tamrix K9 X to K9 FX (or K4 to K4 FX)
// conversion, as the Programs folder holds it.
[[nodiscard]] QString ConversionFileName(bool toK9FX);
