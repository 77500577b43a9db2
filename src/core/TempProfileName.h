#pragma once

#include <QString>

// The name of the working temporary profile of a quick connection: "temp"
// and the process identifier ("temp5128"); the same on every call of a run.
[[nodiscard]] QString TempProfileName();
