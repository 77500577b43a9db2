/*
 * Supplies the wordings for programming a logger: version checks, upgrade questions, reasons why
 * pending programs cannot be activated, short status words and file dialog filters. Some are whole
 * messages, while others are pieces that the caller joins, with their line ends already placed for
 * that. Several carry placeholders, and the number and type of these are a contract with the
 * calling code which the compiler does not check through a TText. All lists the constants by
 * address in the order of their declaration.
 */
#pragma once

#include "Texts.h"

// Texts of the programming view and the firmware and software update checks.
// Warning1 to Warning7 are parts of one confirmation. Always shown in English.
// Placeholders are printf style and filled in order by the code that shows
// the text.
namespace Programstrings {
inline constexpr TText CheckVersionError{"Programstrings", "CheckVersionError", "There was an error checking for new versions of firmware and software. Please make sure you have an active Internet connection and try again."};
inline constexpr TText CheckVersionErrorLocal{"Programstrings", "CheckVersionErrorLocal", "An error occured while checking for local versions of firmware and software"};
// Lists device software among the things lost, which ClearDeviceConfirmK8 leaves out. The two are
// not interchangeable, because the user agrees to exactly what the text names.
inline constexpr TText ClearDeviceConfirm{"Programstrings", "ClearDeviceConfirm", "Are you sure you want to clear the device?  All device configuration settings, logged data, and device software will be deleted."};
inline constexpr TText ClearDeviceConfirmK8{"Programstrings", "ClearDeviceConfirmK8", "Are you sure you want to clear the device?  All device configuration settings and logged data will be deleted."};
inline constexpr TText DeleteSoftwareConfirm{"Programstrings", "DeleteSoftwareConfirm", "Are you sure you want to delete the current software from the device?"};
// Needs two strings: the device goes into the sentence and the second one into the brackets after
// the download question. NewerVersionOnlineGeneral has only the bracketed one, so the same
// argument list cannot serve both; the device name would land in its brackets.
inline constexpr TText NewerVersionOnline{"Programstrings", "NewerVersionOnline", "There is newer software or firmware available for a %s from Torvesk Solutions. Would you like to download it now automatically (%s)?"};
// Takes one string and offers files already at hand, so it has no bracketed part about a download.
inline constexpr TText NewerVersionLocal{"Programstrings", "NewerVersionLocal", "There is newer software or firmware available for a %s available. Would you like to use this now?"};
inline constexpr TText NoNewerVersionOnline{"Programstrings", "NoNewerVersionOnline", "There is no new software or firmware available online for a %s."};
inline constexpr TText NewerVersionOnlineGeneral{"Programstrings", "NewerVersionOnlineGeneral", "There is newer software or firmware available from Torvesk Solutions. Would you like to download it now automatically (%s)?"};
inline constexpr TText NoNewerVersionOnlineGeneral{"Programstrings", "NoNewerVersionOnlineGeneral", "There is no new software or firmware available online."};
inline constexpr TText PCBRevProbK6{"Programstrings", "PCBRevProbK6", "There was a problem determining the PCB revision of your TamrixK6"};
inline constexpr TText NothingToDo{"Programstrings", "NothingToDo", "No Software or Firmware was selected for upgrading."};
// Speaks of firmware alone, as ClearDeviceConfirmK8 likewise leaves out device software;
// NothingToDo names both kinds.
inline constexpr TText NothingToDoK8{"Programstrings", "NothingToDoK8", "No Firmware was selected for upgrading."};
// The installed version comes first and the new one second. Both are strings, so with "1.2" and
// "1.3" the question reads "from version 1.2 to 1.3?", and swapped arguments would describe a
// downgrade without any error.
inline constexpr TText SoftwareConfirm{"Programstrings", "SoftwareConfirm", "Upgrade software from version %s to %s?"};
inline constexpr TText FirmwareConfirm{"Programstrings", "FirmwareConfirm", "Upgrade firmware from version %s to %s?"};
inline constexpr TText OpenATFileMissing{"Programstrings", "OpenATFileMissing", "Error locating OpenAT file"};
inline constexpr TText ProgramOKNoDevice{"Programstrings", "ProgramOKNoDevice", "Please connect to a logger first"};
inline constexpr TText ProgramFailure{"Programstrings", "ProgramFailure", "Upgrade process was cancelled or failed.\r\n\r\nPlease try again or logger may behave unexpectedly."};
inline constexpr TText ActivateInvalid{"Programstrings", "ActivateInvalid", "One or more of the pending files is invalid. Unable to perform upgrade."};
inline constexpr TText ActivateFWDown{"Programstrings", "ActivateFWDown", "Programs cannot be activated. Firmware may not be downgraded."};
// Concerns the firmware that is waiting to be activated. ActivateMinFW2 differs only in blaming
// the firmware now active, so choosing the wrong one sends the user to the wrong file.
inline constexpr TText ActivateMinFW1{"Programstrings", "ActivateMinFW1", "Programs cannot be activated. Pending firmware version does not meet required minimum."};
inline constexpr TText ActivateMinFW2{"Programstrings", "ActivateMinFW2", "Programs cannot be activated. Active firmware version does not meet required minimum."};
// The number of banks is fixed in the wording, so a device with another number would need its own
// text.
inline constexpr TText ActivateSWBanks{"Programstrings", "ActivateSWBanks", "Programs cannot be activated. Software versions for all 3 banks must be equal."};
inline constexpr TText SoftwareRunning{"Programstrings", "SoftwareRunning", "Running"};
inline constexpr TText SoftwareIdle{"Programstrings", "SoftwareIdle", "Idle"};
inline constexpr TText SoftwareBlank{"Programstrings", "SoftwareBlank", "Blank"};
inline constexpr TText PendingError{"Programstrings", "PendingError", "Error"};
inline constexpr TText Error1{"Programstrings", "Error1", "Error determining logger comms type. Please manually select the comms type from the dropdown list."};
inline constexpr TText OnlineCheck{"Programstrings", "OnlineCheck", "Checking online for new firmware and software versions."};
// Opens a message built from pieces. It ends with a line break and Warning2, Warning3 and Warning4
// begin with one, so a blank line separates the opening from the first section. A software-only
// upgrade can be Warning1, Warning3, the file lines and Warning5.
inline constexpr TText Warning1{"Programstrings", "Warning1", "WARNING. You are about to make the following changes to your device:\r\n"};
inline constexpr TText Warning2{"Programstrings", "Warning2", "\r\nFirmware upgrade:\r\n"};
inline constexpr TText Warning3{"Programstrings", "Warning3", "\r\nSoftware upgrade:\r\n"};
inline constexpr TText Warning4{"Programstrings", "Warning4", "\r\nOpenAT upgrade:\r\n"};
// Begins with one line break only. It stands after a blank line if the last file line ended with a
// break of its own; otherwise it just starts a new line.
inline constexpr TText Warning5{"Programstrings", "Warning5", "\r\nIf these files are correct, click OK to proceed."};
// Complete in itself, with its own opening and closing question, unlike the pieces Warning1 to
// Warning5. Warning7 has the same form for the other modem make, and the recommended variant is
// the main difference that matters between them.
inline constexpr TText Warning6{"Programstrings", "Warning6", "WARNING. You are about to load files to a Maxon Device.\r\nMake sure the Cellular variant is correct!\r\n\r\nWe recommend you use \"CellMaxon\"\r\n\r\nDo you want to continue?"};
inline constexpr TText Warning7{"Programstrings", "Warning7", "WARNING. You are about to load files to a Sierra Device.\r\nMake sure the Cellular variant is correct!\r\n\r\nWe recommend you use \"CellSierra\"\r\n\r\nDo you want to continue?"};
inline constexpr TText DownloadProgress{"Programstrings", "DownloadProgress", "Downloading new Software and Firmware (%d%)"};
inline constexpr TText DownloadComplete{"Programstrings", "DownloadComplete", "Download complete"};
// Needs five arguments in the order bank, bank, extension, bank, extension, because the pattern is
// both shown and used. With bank 2 and extension "abc" the first pair becomes "Tamrix Bank 2
// Software File (*2.abc)|*2.abc". Bars separate each description from its pattern, so neither may
// contain one.
inline constexpr TText SoftwareFilter{"Programstrings", "SoftwareFilter", "Tamrix Bank %d Software File (*%d.%s)|*%d.%s|All Files (*.*)|*.*"};
// The extension is passed twice and without its dot, once for the visible description and once for
// the pattern: "abc" gives "(*.abc)|*.abc".
inline constexpr TText FirmwareFilter{"Programstrings", "FirmwareFilter", "Tamrix Firmware File (*.%s)|*.%s|All Files (*.*)|*.*"};
inline constexpr TText OpenATFilter{"Programstrings", "OpenATFilter", "Tamrix OpenAT File (*.dwl)|*.dwl|All Files (*.*)|*.*"};
// Reports that the steps have ended, not that the device was verified; the user is asked to
// compare the active versions.
inline constexpr TText UpgradeProcessSuccess{"Programstrings", "UpgradeProcessSuccess", "The process to upgrade your device to a %s is now complete.\r\n\r\nIt is important that you check the upgrade completed successfully by verifying the active firmware and software are correct on the Programs screen."};
inline constexpr TText UpgradeProcessFail{"Programstrings", "UpgradeProcessFail", "Errors were encountered during the process to upgrade your device to a %s.\r\n\r\nYou may need to manually repeat some steps of the upgrade.  Please consult the user documentation for further guidance."};

// A new text must be added here as well as above, since a missing entry causes no compile error.
inline constexpr const TText* All[] = {
    &CheckVersionError, &CheckVersionErrorLocal, &ClearDeviceConfirm, &ClearDeviceConfirmK8,
    &DeleteSoftwareConfirm, &NewerVersionOnline, &NewerVersionLocal, &NoNewerVersionOnline,
    &NewerVersionOnlineGeneral, &NoNewerVersionOnlineGeneral, &PCBRevProbK6, &NothingToDo, &NothingToDoK8,
    &SoftwareConfirm, &FirmwareConfirm, &OpenATFileMissing, &ProgramOKNoDevice, &ProgramFailure,
    &ActivateInvalid, &ActivateFWDown, &ActivateMinFW1, &ActivateMinFW2, &ActivateSWBanks, &SoftwareRunning,
    &SoftwareIdle, &SoftwareBlank, &PendingError, &Error1, &OnlineCheck, &Warning1, &Warning2, &Warning3,
    &Warning4, &Warning5, &Warning6, &Warning7, &DownloadProgress, &DownloadComplete, &SoftwareFilter,
    &FirmwareFilter, &OpenATFilter, &UpgradeProcessSuccess, &UpgradeProcessFail
};
} // namespace Programstrings
