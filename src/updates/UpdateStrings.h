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
// A check of the installer folder that could compare nothing says so and
// names the folder: it found no answer, not "nothing new".
inline constexpr TText InstallerFolderUnreachable{
    "Updatestrings", "InstallerFolderUnreachable",
    "The installer folder cannot be reached:\n\n%s\n\nIt does not exist or cannot be read, so no versions were "
    "compared. Check the installer folder in Preferences."};
inline constexpr TText InstallerFolderNotSet{
    "Updatestrings", "InstallerFolderNotSet",
    "No installer folder is set, so no versions were compared. Choose the installer folder in Preferences."};
inline constexpr TText InstallerFolderWithoutPackage{
    "Updatestrings", "InstallerFolderWithoutPackage",
    "The installer folder does not hold the device package (%s):\n\n%s\n\nNo versions were compared."};
inline constexpr TText InstallerCatalogueUnreadable{
    "Updatestrings", "InstallerCatalogueUnreadable",
    "The catalogue in the installer folder cannot be read:\n\n%s\n\n%s\n\nNo versions were compared."};
// The Auto Upgrade's choice of files for a logger whose firmware text is no
// version (all zeros, erased memory): the catalogue is not what failed.
inline constexpr TText DeviceFirmwareUnreadable{
    "Updatestrings", "DeviceFirmwareUnreadable",
    "The version of the logger's firmware could not be read, so it cannot be compared with the versions held on "
    "this computer, and nothing was sent.\n\nConnect to the logger again to read its details, then try again."};
inline constexpr TText InstallerDownloaded{"Updatestrings", "InstallerDownloaded",
                                           "Installer downloaded successfully to:\n\n%s"};
} // namespace Updatestrings
