#pragma once

#include "Texts.h"

// Texts of the Programs screen that the Programs unit does not carry: why a
// model conversion or an upgrade was refused before the device was touched.
namespace Programmingstrings {
inline constexpr TText ConversionFilesMissing{
    "Programmingstrings", "ConversionFilesMissing",
    "The device package does not hold every file needed to upgrade your device to a %s. Please check for new "
    "versions first.\r\n\r\nYour device has not been changed."};
inline constexpr TText CommaInPath{"Programmingstrings", "CommaInPath",
                                   "A software file name may not contain a comma:\r\n\r\n%s\r\n\r\nNothing was sent to the device."};
// The K8 family's Activate with no pending firmware, and the link that a
// K8 closes by restarting once its new firmware is active.
inline constexpr TText NothingPendingK8{"Programmingstrings", "NothingPendingK8",
                                        "There is no pending firmware on the device to activate."};
inline constexpr TText K8Restarting{
    "Programmingstrings", "K8Restarting",
    "The firmware was activated and the logger is restarting. Connect again once it has restarted."};
// What the user reads when an upgrade or an activation did not do what it
// was asked: the cause is named, and a K8 is never said to be restarting.
inline constexpr TText ProgramFileUnreadable{
    "Programmingstrings", "ProgramFileUnreadable",
    "A program file named in the device package cannot be read:\r\n\r\n%s\r\n\r\nNothing was sent to the "
    "device. Use Check for New Versions to fetch the package again."};
inline constexpr TText ProgramFileEmpty{
    "Programmingstrings", "ProgramFileEmpty",
    "A program file named in the device package is empty:\r\n\r\n%s\r\n\r\nNothing was sent to the "
    "device. Use Check for New Versions to fetch the package again."};
inline constexpr TText UpgradeFailedCause{
    "Programmingstrings", "UpgradeFailedCause",
    "The upgrade did not complete: %s.\r\n\r\nPlease try again or logger may behave unexpectedly."};
inline constexpr TText K8UpgradeFailedClosed{
    "Programmingstrings", "K8UpgradeFailedClosed",
    "The upgrade did not complete: %s.\r\n\r\nThe connection was closed. Connect again to see the logger's "
    "programs, and try again."};
inline constexpr TText K8ActivationFailedClosed{
    "Programmingstrings", "K8ActivationFailedClosed",
    "The firmware was not activated: %s.\r\n\r\nThe connection was closed. Connect again to see the logger's "
    "programs."};
// A K8 read back after its activation: it runs what it ran (the pending
// firmware stays pending, or nothing is pending), or it did not answer.
inline constexpr TText K8ActivationKept{
    "Programmingstrings", "K8ActivationKept",
    "The firmware was not activated: the logger still runs firmware %s, and firmware %s stays pending."};
inline constexpr TText K8ActivationKeptNothingPending{
    "Programmingstrings", "K8ActivationKeptNothingPending",
    "The firmware was not activated: the logger runs firmware %s, and no firmware is pending."};
inline constexpr TText K8ActivationUnconfirmed{
    "Programmingstrings", "K8ActivationUnconfirmed",
    "The activation was sent, but the logger did not tell afterwards which firmware it runs: %s.\r\n\r\nThe "
    "connection was closed. Connect again once the logger has restarted to see its programs."};
// An FX model read back after its activation: it runs what was pending, or
// it kept what it ran (the pending programs stay pending), or it did not
// tell.
inline constexpr TText FxActivated{
    "Programmingstrings", "FxActivated",
    "The programs were activated: the logger runs firmware %s and software %s."};
inline constexpr TText FxActivationKept{
    "Programmingstrings", "FxActivationKept",
    "The programs were not activated: the logger still runs firmware %s and software %s, and firmware %s and "
    "software %s stay pending."};
inline constexpr TText FxActivationFailed{
    "Programmingstrings", "FxActivationFailed", "Activating the pending programs failed: %s."};
inline constexpr TText FxActivationUnconfirmed{
    "Programmingstrings", "FxActivationUnconfirmed",
    "The activation was sent, but the logger did not tell afterwards which programs it runs: %s.\r\n\r\nRead "
    "its programs again once it has restarted."};
// The Auto Upgrade page's heading when its choices do not come from a
// successful check.
inline constexpr TText AutoCheckFailedNothingHeld{
    "Programmingstrings", "AutoCheckFailedNothingHeld",
    "The check for new versions failed, and no programs for this device are held on this computer, so nothing can "
    "be loaded. Use Check for New Versions once the update server can be reached."};
inline constexpr TText AutoNothingHeld{
    "Programmingstrings", "AutoNothingHeld",
    "No programs for this device are held on this computer, so nothing can be loaded. Use Check for New Versions "
    "to fetch them."};
inline constexpr TText AutoCheckFailedLocalChoices{
    "Programmingstrings", "AutoCheckFailedLocalChoices",
    "The check for new versions failed. The choices below are the programs already held on this computer:"};
// The status bar after Start or Stop Programs, from the status read back.
inline constexpr TText ProgramsRunning{"Programmingstrings", "ProgramsRunning", "The device's programs are running."};
inline constexpr TText ProgramsStopped{"Programmingstrings", "ProgramsStopped", "The device's programs are stopped."};
inline constexpr TText ProgramsStateUnknown{"Programmingstrings", "ProgramsStateUnknown",
                                            "The state of the device's programs could not be read back."};
// A program command the user aborted once its request went out.
inline constexpr TText SentAnswerNotAwaited{
    "Programmingstrings", "SentAnswerNotAwaited",
    "%s was sent to the logger, but Abort ended the wait for its answer: the logger may have carried it out. "
    "Refresh reads what the logger holds now."};
// An upgrade or a conversion the user aborted once part of it went out.
inline constexpr TText PartSentAborted{
    "Programmingstrings", "PartSentAborted",
    "%s was stopped by Abort after part of it had gone to the logger: the logger may hold some of what was sent. "
    "Refresh reads what the logger holds now."};
inline constexpr TText AutoUpgradeCommand{"Programmingstrings", "AutoUpgradeCommand", "Auto Upgrade"};
inline constexpr TText ManualUpgradeCommand{"Programmingstrings", "ManualUpgradeCommand", "Manual Upgrade"};
inline constexpr TText ConversionCommand{"Programmingstrings", "ConversionCommand", "The upgrade to a %s"};
// The Programs screen's activation, as that message names it.
inline constexpr TText ActivateCommand{"Programmingstrings", "ActivateCommand", "Activate"};
// Why the Manual Upgrade page offers no OpenAT.
inline constexpr TText OpenATNeedsSerial{
    "Programmingstrings", "OpenATNeedsSerial",
    "OpenAT can be loaded only over a serial (RS232) connection to the device."};
inline constexpr TText OpenATNotForMaxon{
    "Programmingstrings", "OpenATNotForMaxon",
    "The cellular module of this device is a Maxon module, which takes no OpenAT."};
// A command could not take its own copy of the files it is to send.
inline constexpr TText ProgramFilesNotTaken{
    "Programmingstrings", "ProgramFilesNotTaken",
    "The program files could not be read: %s.\r\n\r\nNothing was sent to the device. Please try again in a "
    "moment."};
// A Brellow GT switch that failed after the module was told to switch, as
// the module's holdings read back show it; and the Auto page's read of the
// generation the module runs.
inline constexpr TText GTSwitchTakenOldKept{
    "Programmingstrings", "GTSwitchTakenOldKept",
    "The cellular module now runs %s. Removing %s, the generation it ran before, was not confirmed (%s): it "
    "stays stored on the module beside it. Activate does not offer it (that would switch back to it); the next "
    "upgrade replaces it."};
inline constexpr TText GTSwitchTakenOldGone{
    "Programmingstrings", "GTSwitchTakenOldGone",
    "The cellular module now runs %s. %s, the generation it ran before, is no longer stored on it, although the "
    "module did not confirm its removal (%s)."};
inline constexpr TText GTSwitchTakenNoOld{
    "Programmingstrings", "GTSwitchTakenNoOld",
    "The cellular module now runs %s, although it did not confirm the switch (%s)."};
inline constexpr TText GTSwitchTakenRemovalUnknown{
    "Programmingstrings", "GTSwitchTakenRemovalUnknown",
    "The cellular module now runs %s. Removing %s, the generation it ran before, was not confirmed (%s): it may "
    "still be stored on the module beside it. Activate does not offer it (that would switch back to it); the next "
    "upgrade replaces it."};
inline constexpr TText GTSwitchUnknown{
    "Programmingstrings", "GTSwitchUnknown",
    "The cellular module was told to run %s in place of %s and did not confirm it (%s): it may run either. The "
    "status page shows which once the module answers (connect again if the connection was lost)."};
inline constexpr TText GTSwitchUnknownNoOld{
    "Programmingstrings", "GTSwitchUnknownNoOld",
    "The cellular module was told to run %s and did not confirm it (%s): it may run it, or still no generation. "
    "The status page shows which once the module answers (connect again if the connection was lost)."};
inline constexpr TText GTSwitchNotTaken{
    "Programmingstrings", "GTSwitchNotTaken",
    "The cellular module runs %s, not %s: the switch was not confirmed (%s). Both generations stay as they were "
    "read back on the status page."};
inline constexpr TText GTStoreCut{
    "Programmingstrings", "GTStoreCut",
    "The connection to the device was lost while the cellular module was storing %s, so whether it holds it is not "
    "known. The module runs on the generation it ran.\r\n\r\nConnect again and choose Program: the status page shows "
    "what the module holds. Where it shows no new generation pending, send the file again."};
inline constexpr TText GTLeftBySwitch{
    "Programmingstrings", "GTLeftBySwitch",
    "%s, which the cellular module ran before its last switch, stays stored beside %s. Activate does not switch "
    "back to it; the next upgrade replaces it."};
inline constexpr TText GTSwitched{"Programmingstrings", "GTSwitched", "The cellular module now runs %s."};
inline constexpr TText GTNoGeneration{"Programmingstrings", "GTNoGeneration", "no generation"};
inline constexpr TText GTRunningUnread{
    "Programmingstrings", "GTRunningUnread",
    "The programs the cellular module holds could not be read (%s), so the generation it runs is not known.\r\n\r\n"
    "Nothing was sent to the device."};
// Why OK of the Manual page is off, shown beneath it.
inline constexpr TText ManualNothingTicked{
    "Programmingstrings", "ManualNothingTicked",
    "Tick what to load: Upgrade Software, Upgrade Firmware or Upgrade OpenAT."};
inline constexpr TText ManualBankMissing{
    "Programmingstrings", "ManualBankMissing",
    "Choose the file for %s: a software upgrade sends every bank of this model."};
inline constexpr TText ManualBanksMissing{
    "Programmingstrings", "ManualBanksMissing",
    "Choose the files for %s: a software upgrade sends every bank of this model."};
// A model of one bank (a Brellow GT's one program among them): the page
// shows Bank 1 alone.
inline constexpr TText ManualOnlyBankMissing{"Programmingstrings", "ManualOnlyBankMissing", "Choose the file for %s."};
// A Brellow GT's page shows Upgrade Software alone.
inline constexpr TText ManualGTNothingTicked{
    "Programmingstrings", "ManualGTNothingTicked", "Tick Upgrade Software to load a program."};
inline constexpr TText ManualFirmwareMissing{
    "Programmingstrings", "ManualFirmwareMissing", "Choose the firmware file, or clear Upgrade Firmware."};
inline constexpr TText ManualOpenATMissing{
    "Programmingstrings", "ManualOpenATMissing", "Choose the OpenAT file, or clear Upgrade OpenAT."};
inline constexpr TText ManualK8FirmwareMissing{
    "Programmingstrings", "ManualK8FirmwareMissing", "Choose the firmware file to send."};
} // namespace Programmingstrings
