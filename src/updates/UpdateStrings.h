#pragma once

#include "Texts.h"

// Texts of the update catalogue that the program and Programs units do not
// carry: what is shown in place of running an installer, and the outcome of
// a package installation that failed.
namespace Updatestrings {
inline constexpr TText DowngradeForbidden{"Updatestrings", "DowngradeForbidden",
                                          "Downgrading Firmware is forbidden.\n\nFirmware will not be updated."};
inline constexpr TText PackageNotInstalled{
    "Updatestrings", "PackageNotInstalled",
    "The new software and firmware could not be installed; the programs already installed were kept.\n\n%s"};
inline constexpr TText VanteloOutOfDateLocal{
    "Updatestrings", "VanteloOutOfDateLocal",
    "A newer version of Vantelo 3 (%s) is available in the installer folder (%s):\n\n%s"};
inline constexpr TText InstallerDownloaded{"Updatestrings", "InstallerDownloaded",
                                           "Installer downloaded successfully to:\n\n%s"};
} // namespace Updatestrings
