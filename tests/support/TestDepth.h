#pragma once

#include <QtGlobal>

// Whether this is a deep run (VANTELO_DEEP=1, as scripts/deep.sh sets it).
// The property and enumeration tests run a sample in the test command that
// still reaches every case they name (every round, model, kill step and
// fault); a deep run takes them wider (more stations, numbers and seeds).
[[nodiscard]] inline bool DeepRun()
{
    return qEnvironmentVariableIntValue("VANTELO_DEEP") != 0;
}
