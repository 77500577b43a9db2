#pragma once

#include "Texts.h"

// Messages of the update catalogue: package checks, downloads and the choice
// of the files a device is programmed with.
namespace Updatestrings {
inline constexpr TText CheckVersionError{
    "Updatestrings", "CheckVersionError",
    "There was an error checking for new versions of firmware and software. Please make sure you have an active "
    "Internet connection and try again."};
inline constexpr TText CheckVersionErrorLocal{
    "Updatestrings", "CheckVersionErrorLocal",
    "An error occured while checking for local versions of firmware and software"};
inline constexpr TText PCBRevProbK6{"Updatestrings", "PCBRevProbK6",
                                    "There was a problem determining the PCB revision of your TamrixK6"};
inline constexpr TText FirmwareConfirm{"Updatestrings", "FirmwareConfirm", "Upgrade firmware from version %s to %s?"};
inline constexpr TText SoftwareConfirm{"Updatestrings", "SoftwareConfirm", "Upgrade software from version %s to %s?"};
inline constexpr TText DowngradeForbidden{"Updatestrings", "DowngradeForbidden",
                                          "Downgrading Firmware is forbidden.\n\nFirmware will not be updated."};
inline constexpr TText NothingToDoK8{"Updatestrings", "NothingToDoK8", "No Firmware was selected for upgrading."};
inline constexpr TText NothingToDo{"Updatestrings", "NothingToDo",
                                   "No Software or Firmware was selected for upgrading."};
inline constexpr TText OpenATFileMissing{"Updatestrings", "OpenATFileMissing", "Error locating OpenAT file"};
inline constexpr TText DownloadProgress{"Updatestrings", "DownloadProgress",
                                        "Downloading new Software and Firmware (%d%)"};
inline constexpr TText OnlineCheck{"Updatestrings", "OnlineCheck",
                                   "Checking online for new firmware and software versions."};
inline constexpr TText NewerVersionOnline{
    "Updatestrings", "NewerVersionOnline",
    "There is newer software or firmware available for an %s from Torvesk Solutions. Would you like to download it "
    "now automatically (%s)?"};
inline constexpr TText NewerVersionLocal{
    "Updatestrings", "NewerVersionLocal",
    "There is newer software or firmware available for an %s available. Would you like to use this now?"};
inline constexpr TText NoNewerVersionOnline{"Updatestrings", "NoNewerVersionOnline",
                                            "There is no new software or firmware available online for an %s."};
inline constexpr TText DownloadComplete{"Updatestrings", "DownloadComplete", "Download complete"};
inline constexpr TText PackageNotInstalled{
    "Updatestrings", "PackageNotInstalled",
    "The new software and firmware could not be installed; the programs already installed were kept.\n\n%s"};

// The program's own update offer at start-up.
inline constexpr TText VanteloOutOfDateLocal{
    "Updatestrings", "VanteloOutOfDateLocal",
    "A newer version of Vantelo 3 (%s) is available in the installer folder (%s):\n\n%s"};
inline constexpr TText VanteloOutOfDate{
    "Updatestrings", "VanteloOutOfDate",
    "A newer version of Vantelo 3 (%s) is available. Would you like to download the installer now (%s)?"};
inline constexpr TText InstallerDownloaded{"Updatestrings", "InstallerDownloaded",
                                           "Installer downloaded successfully to:\n\n%s"};
inline constexpr TText ErrorDownloading{
    "Updatestrings", "ErrorDownloading",
    "An error occurred downloading the installer. Contact Torvesk Solutions if this continues"};
} // namespace Updatestrings
