#pragma once

#include <QString>

// A configuration file is Normal, Shared or Encrypted by the last character
// of its name alone ("S" Shared, "E" Encrypted, case-sensitive); Shared and
// Encrypted files hold the encrypted container (CipherContainer.h), Shared
// under a key the user types, Encrypted under the program-wide key.
enum class TConfigFileVariant { Normal, Shared, Encrypted };

[[nodiscard]] TConfigFileVariant ConfigFileVariant(const QString& fileName);

// Model index of the configuration dialogs: 0 Tamrix K8, 1 Tamrix Pindrel,
// 2 Tamrix K9 X, 3 Tamrix K9 FX, 4 Tamrix K4, 5 Tamrix K4 FX, 6 Brellow,
// 7 Brellow FX, 8 Brellow GT, 9 Tamrix K6, 10 Quendal FX.
inline constexpr int kConfigModelCount = 11;

// The open/save filter of a model in the "description|pattern|..." form the
// stored texts use (exactly as existing users know them, quirks included);
// empty for an index outside 0 to 10. With withReports the PDF and RTF
// entries follow for the three models that have a configuration report.
[[nodiscard]] QString GetConfigFileFilter(bool encryptionEnabled, int modelIndex, bool withReports);

// The same filter in Qt's "Description (pattern);;..." form for a file
// dialog; each description's parenthesised part is replaced by the pattern
// that really applies, so what the dialog matches is what the entry says.
[[nodiscard]] QString QtFileDialogFilter(const QString& pipeFilter);

// The Normal extension of a model (".tamrixk8cfg"); empty outside 0 to 10.
[[nodiscard]] QString ConfigFileExtension(int modelIndex);

// The model index whose extension a file name carries (any letter case, in
// any variant: ".brellowFXcfg", ".BRELLOWFXCFGE"); -1 for a name that
// carries none of them.
[[nodiscard]] int ConfigFileModelIndex(const QString& fileName);
