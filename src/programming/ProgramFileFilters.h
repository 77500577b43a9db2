#pragma once

#include <QString>

// The manual pages' file choosers: the filter of each kind for a logger type,
// in the "description|pattern|..." form of the Programs texts, and the same
// as a Qt name-filter list.
enum class TProgramFileKind { Software = 0, Firmware = 1, OpenAT = 2 };

// bank (1..3) is used for software only.
[[nodiscard]] QString ProgramFileFilter(TProgramFileKind kind, int bank, int loggerType);
// "A (*.a)|*.a|All Files (*.*)|*.*" -> "A (*.a);;All Files (*.*)".
[[nodiscard]] QString QtNameFilters(const QString& filter);
