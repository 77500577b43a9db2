#pragma once

#include "Texts.h"

// Messages and status texts of the main window, the start-up folder errors and
// the program's own update offers. Never registered with the localizer: these
// texts are always shown as stored.
namespace Mainstrings {
inline constexpr TText AppException{
    "Mainstrings", "AppException",
    "Vantelo has encountered a problem.\r\n\r\nIf it happens again, please contact Torvesk Solutions for assistance. "
    "Additional info:\r\n\r\n"};
inline constexpr TText Connected{"Mainstrings", "Connected", "Connected"};
inline constexpr TText Disconnected{"Mainstrings", "Disconnected", "Disconnected"};
inline constexpr TText Terminal{"Mainstrings", "Terminal", "Terminal"};
inline constexpr TText Connecting{"Mainstrings", "Connecting", "Connecting to Device."};
inline constexpr TText CannotConnect{"Mainstrings", "CannotConnect",
                                     "Unable to establish connection. %s Please check the connection settings."};
inline constexpr TText ScanProgress{"Mainstrings", "ScanProgress", "Scanning for Device - Port: %s, Speed: %sbps"};
inline constexpr TText FolderError{
    "Mainstrings", "FolderError",
    "Unable to create the default folder location. Please specify a new location.\r\n(You should choose an empty "
    "folder that will not be used for anything else)"};
inline constexpr TText FolderError2{"Mainstrings", "FolderError2", "You must specify a folder to continue."};
inline constexpr TText FolderError3{"Mainstrings", "FolderError3",
                                    "You did not specify a folder. Vantelo will now close."};
inline constexpr TText ManualSODCaption{"Mainstrings", "ManualSODCaption", "Manual Start of Data"};
inline constexpr TText ManualSODPrompt{"Mainstrings", "ManualSODPrompt", "Enter new Start of Data pointer:"};
inline constexpr TText ManualEODPrompt{"Mainstrings", "ManualEODPrompt",
                                       "Enter new End of Data pointer (End of data is %d):"};
inline constexpr TText EODLabel{"Mainstrings", "EODLabel", "Fetch Pointers successful. End of Data pointer is %d."};
inline constexpr TText UnloadSuccess{"Mainstrings", "UnloadSuccess", "Unload successful (%d samples unloaded). "};
inline constexpr TText UnloadDates{"Mainstrings", "UnloadDates", "Samples range from %s to %s."};
inline constexpr TText NoNewSamples{"Mainstrings", "NoNewSamples", "No new samples since the last unload."};
// A manual range or Unload All whose records the store held already, with
// the same values: nothing new was stored, so the automatic export has
// nothing to write. The Export action (the export view) writes them again.
inline constexpr TText UnloadAlreadyStored{
    "Mainstrings", "UnloadAlreadyStored",
    "The logger gave %d samples, from %s to %s, and all of them were already stored with the same values: "
    "nothing new was unloaded, so the automatic export has none of them to write. To export them again, press "
    "Export, set Start and End to that period (or check Export All) and press Export."};
// The same, when the automatic export that follows still has something to
// write: a picture the unload brought, what an earlier export owes, or what
// another run stored and did not yet export.
inline constexpr TText UnloadAlreadyStoredExportDue{
    "Mainstrings", "UnloadAlreadyStoredExportDue",
    "The logger gave %d samples, from %s to %s, and all of them were already stored with the same values: none "
    "of them was new. The automatic export that follows writes what is still owed to it (pictures, samples an "
    "earlier export could not write, or samples another window stored). To export those samples again, press Export, set Start and End to that "
    "period (or check Export All) and press Export."};
// The same with the automatic export off: nothing of it is named.
inline constexpr TText UnloadAlreadyStoredNoExport{
    "Mainstrings", "UnloadAlreadyStoredNoExport",
    "The logger gave %d samples, from %s to %s, and all of them were already stored with the same values: "
    "nothing new was unloaded. To export them, press Export, set Start and End to that period (or check Export "
    "All) and press Export."};
// Such a range that brought new camera pictures all the same: the samples
// are told as stored already, the pictures as new, and the automatic export
// (when it is on) as writing them.
inline constexpr TText UnloadAlreadyStoredSamples{
    "Mainstrings", "UnloadAlreadyStoredSamples",
    "The logger gave %d samples, from %s to %s, and all of them were already stored with the same values."};
inline constexpr TText UnloadNewPictures{"Mainstrings", "UnloadNewPictures",
                                         "The unload stored %d new camera pictures, from %s to %s."};
// The same of one picture.
inline constexpr TText UnloadNewPicture{"Mainstrings", "UnloadNewPicture",
                                        "The unload stored %d new camera picture, taken at %s."};
inline constexpr TText AutoExportWritesPictures{
    "Mainstrings", "AutoExportWritesPictures",
    "The automatic export that follows writes what is still owed to it: these pictures, and any samples an "
    "earlier export could not write or another window stored."};
inline constexpr TText SyncClockOffset{"Mainstrings", "SyncClockOffset",
                                       "Your computer is running in %s. Would you like to synchronise to %s instead?"};
inline constexpr TText VanteloOutOfDate{
    "Mainstrings", "VanteloOutOfDate",
    "A newer version of Vantelo 3 (%s) is available. Would you like to download the installer now (%s)?"};
inline constexpr TText VanteloOutOfDateLocal{
    "Mainstrings", "VanteloOutOfDateLocal",
    "A newer version of Vantelo 3 (%s) is available. Would you like to run the installer now (%s)?"};
inline constexpr TText DownloadProgress{"Mainstrings", "DownloadProgress", "Downloading new Vantelo 3 installer (%d%)"};
inline constexpr TText RunInstallerNow{"Mainstrings", "RunInstallerNow",
                                       "Installer downloaded successfully. Would you like to run it now?"};
inline constexpr TText ErrorDownloading{
    "Mainstrings", "ErrorDownloading",
    "An error occurred downloading the installer. Contact Torvesk Solutions if this continues"};
inline constexpr TText WarningCommandMode{
    "Mainstrings", "WarningCommandMode",
    "Warning - normal %s will be interrupted while in Command Mode, do you want to proceed?"};
inline constexpr TText WarningLoggingMode{"Mainstrings", "WarningLoggingMode",
                                          "Information - normal %s will now resume, do you want to proceed?"};
// Shown when the preferences cannot be written to the settings store.
inline constexpr TText SettingsNotSaved{"Mainstrings", "SettingsNotSaved", "The settings could not be saved."};
// Clear Logs erases the device's logged data: asked before it runs.
inline constexpr TText ClearLogsConfirm{"Mainstrings", "ClearLogsConfirm",
                                        "All data logged by the device will be erased. Do you want to continue?"};
// Unload All Data without a known memory end would unload nothing.
inline constexpr TText UnloadAllUnknownEnd{
    "Mainstrings", "UnloadAllUnknownEnd",
    "The memory size of this logger is not known, so all of its data cannot be unloaded at once. Use Fetch "
    "Pointers and Unload instead."};
// Lines of the unattended run's connection log.
inline constexpr TText UnloadNotStarted{"Mainstrings", "UnloadNotStarted", "The automatic unload could not start."};
// Why the automatic unload could not start, after the line above.
inline constexpr TText UnloadBlockedWaiting{"Mainstrings", "UnloadBlockedWaiting",
                                            "the program still waits for another process's save"};
inline constexpr TText UnloadBlockedClosing{"Mainstrings", "UnloadBlockedClosing", "the program is closing"};
inline constexpr TText UnloadBlockedConnecting{"Mainstrings", "UnloadBlockedConnecting",
                                               "the connection to the logger is still being made"};
inline constexpr TText UnloadBlockedCommand{"Mainstrings", "UnloadBlockedCommand",
                                            "another command is still waiting on the logger"};
inline constexpr TText UnloadBlockedLinkLost{"Mainstrings", "UnloadBlockedLinkLost",
                                             "the link to the logger was lost after connecting"};
inline constexpr TText UnloadBlockedConfigNotRead{"Mainstrings", "UnloadBlockedConfigNotRead",
                                                  "the logger's configuration was not read"};
inline constexpr TText UnloadBlockedNoProfile{"Mainstrings", "UnloadBlockedNoProfile", "no logger profile is open"};
inline constexpr TText UnloadBlockedModel{"Mainstrings", "UnloadBlockedModel", "this model offers no unload"};
inline constexpr TText UnloadBlockedNoView{"Mainstrings", "UnloadBlockedNoView", "no view of the logger is shown"};
inline constexpr TText UnloadBlockedTerminal{"Mainstrings", "UnloadBlockedTerminal",
                                             "the connection is a terminal session"};
inline constexpr TText UnloadBlockedViewBusy{"Mainstrings", "UnloadBlockedViewBusy",
                                             "the view shown is still at work on the logger"};
inline constexpr TText ConfigNotRead{"Mainstrings", "ConfigNotRead", "The device configuration could not be read."};
inline constexpr TText ProfileNotLoaded{"Mainstrings", "ProfileNotLoaded", "The logger profile could not be loaded."};
inline constexpr TText UnloadFailed{"Mainstrings", "UnloadFailed", "Unload failed: %s"};
// The connection-lost prompt and the caption of its button that reconnects.
// It says what happened to the link, nothing of the command before it: a
// send the logger confirmed just before the link dropped stays told as sent.
inline constexpr TText ConnectionLostK8{
    "Mainstrings", "ConnectionLostK8",
    "The connection to the %s was lost. Check connection to device's Wi-Fi network. If the network doesn't "
    "exist then restart Wi-Fi on the device by holding the Wi-Fi button down until the beep."};
// The same prompt for a link that is not the logger's Wi-Fi: it names the
// model and the connection in use ("TCP to <address>", "the serial port", "UDP", ...).
inline constexpr TText ConnectionLostK8Link{
    "Mainstrings", "ConnectionLostK8Link",
    "The connection to the %s over %s was lost. Check the connection settings and that the device is powered."};
inline constexpr TText Reconnect{"Mainstrings", "Reconnect", "Reconnect"};
inline constexpr TText ManualPointersInvalid{
    "Mainstrings", "ManualPointersInvalid",
    "The Start of Data and End of Data pointers must be whole numbers of 0 or more. Nothing was unloaded."};
// A manual range that names no records of the logger, refused before the
// logger is asked; the pointers stay as they are.
inline constexpr TText ManualStartPastEnd{
    "Mainstrings", "ManualStartPastEnd",
    "Start of Data (%s) lies past End of Data (%s): enter a Start of Data pointer no greater than the End of "
    "Data pointer. Nothing was unloaded."};
inline constexpr TText ManualStartOutside{
    "Mainstrings", "ManualStartOutside",
    "Start of Data (%s) lies outside the logger's memory of %s records: enter a pointer from 0 to %s. Nothing "
    "was unloaded."};
inline constexpr TText ManualEndOutside{
    "Mainstrings", "ManualEndOutside",
    "End of Data (%s) lies outside the logger's memory of %s records: enter a pointer from 0 to %s. Nothing "
    "was unloaded."};
// A device operation that failed closes the connection; the user is told why.
inline constexpr TText FetchPointersFailed{"Mainstrings", "FetchPointersFailed", "Fetch Pointers failed: %s"};
inline constexpr TText SyncClockFailed{"Mainstrings", "SyncClockFailed", "Sync Clock failed: %s"};
inline constexpr TText ClearLogsFailed{"Mainstrings", "ClearLogsFailed", "Clear Logs failed: %s"};
// A change of the window's own commands that went out, and whose answer
// Abort ended the wait for: the logger may have carried it out.
inline constexpr TText ChangeSentUnawaited{
    "Mainstrings", "ChangeSentUnawaited",
    "%s was sent to the logger, but Abort ended the wait for its answer: the logger may have carried it out. %s"};
inline constexpr TText ClearLogsUnawaited{"Mainstrings", "ClearLogsUnawaited",
                                          "Its logs may be erased: the next unload reads where its data ends now."};
inline constexpr TText SyncClockCommand{"Mainstrings", "SyncClockCommand", "Sync Clock"};
inline constexpr TText SyncClockUnawaited{"Mainstrings", "SyncClockUnawaited",
                                          "Read shows the clock the logger keeps now."};
inline constexpr TText ConnectionLost{"Mainstrings", "ConnectionLost",
                                      "The connection to the device was lost. Connect again to go on."};
// A command the user started that the device left unanswered, or whose
// link dropped, and that told nothing itself: the step that failed.
inline constexpr TText CommandNoAnswer{"Mainstrings", "CommandNoAnswer",
                                       "%s failed: the device is not responding. Please check the connection."};
inline constexpr TText CommandLinkLost{"Mainstrings", "CommandLinkLost",
                                       "%s failed: the connection to the device was lost. Connect again to go on."};
// A command that failed without its end saying how: told from its result.
inline constexpr TText CommandFailedResult{"Mainstrings", "CommandFailedResult", "%s failed: %s."};
// A request the logger answered with its refusal: the logger is there and
// the link is up, so the connection settings are not at fault.
inline constexpr TText CommandRefused{"Mainstrings", "CommandRefused", "%s failed: the logger refused the request (%s)."};
inline constexpr TText CommandCancelled{"Mainstrings", "CommandCancelled", "%s was cancelled."};
inline constexpr TText LoggerRefused{"Mainstrings", "LoggerRefused", "the logger refused the request (%s)"};
// Why a command failed when its link dropped, or when the program closed
// the connection (Disconnect, the window closed) while it waited.
inline constexpr TText LinkLostReason{"Mainstrings", "LinkLostReason", "the connection to the device was lost"};
inline constexpr TText ClosedByProgramReason{"Mainstrings", "ClosedByProgramReason",
                                             "the connection was closed while the command waited"};
inline constexpr TText FailedRequest{"Mainstrings", "FailedRequest", "The step that failed: %s."};
inline constexpr TText ConnectRefused{
    "Mainstrings", "ConnectRefused",
    "The logger answered, but refused to tell what it is (%s). Nothing was read or changed, and the connection was "
    "closed."};
// A view pressed while a view's read waits on the logger opens once the
// logger is free.
inline constexpr TText ViewWaitsForLogger{"Mainstrings", "ViewWaitsForLogger",
                                          "%s opens once the logger has answered the request under way."};
inline constexpr TText ConnectionClosed{"Mainstrings", "ConnectionClosed", "The connection to the device was closed."};
inline constexpr TText EditorNotAvailable{"Mainstrings", "EditorNotAvailable",
                                          "The configuration editor of this logger model is not available."};
inline constexpr TText ProfileNotSaved{"Mainstrings", "ProfileNotSaved", "The logger profile could not be saved. %s"};
inline constexpr TText ProfileNameTaken{"Mainstrings", "ProfileNameTaken",
                                        "A logger profile named \"%s\" already exists. Please choose another name."};
inline constexpr TText ProfileNotRenamed{"Mainstrings", "ProfileNotRenamed",
                                         "The logger profile could not be renamed to \"%s\"; it keeps the name \"%s\"."};
// A profile filed by its name that another run filed under its logger's
// serial number while it was open here (the number).
inline constexpr TText ProfileFiledMeanwhile{"Mainstrings", "ProfileFiledMeanwhile",
                                             "While the profile was open here, another run of the program filed it "
                                             "under its logger's serial number %s: its folder and its entry in the "
                                             "profile list moved there. Nothing was changed; open the profile again "
                                             "to edit it."};
// The unattended run's line when the settings give no data folder.
inline constexpr TText SettingsNotLoaded{"Mainstrings", "SettingsNotLoaded",
                                         "The settings could not be loaded: no data folder could be set."};
// F1 on a view without a help file, or on a system without a viewer for it.
inline constexpr TText HelpFileMissing{"Mainstrings", "HelpFileMissing", "There is no help file for this view (%s)."};
inline constexpr TText HelpViewerMissing{"Mainstrings", "HelpViewerMissing",
                                         "The help file %s could not be opened: no program to show it was found."};
// A press that would end what a running command uses (closing the window or
// the view on show) while it runs.
inline constexpr TText CommandStillRunning{
    "Mainstrings", "CommandStillRunning",
    "A command is still running. Wait until it has ended, or press Abort to stop it."};
// Disconnect pressed while a command waits on the device: the command is
// stopped as Abort stops it, and the link closes once it has ended.
inline constexpr TText DisconnectOnceCommandEnds{
    "Mainstrings", "DisconnectOnceCommandEnds",
    "The running command is being stopped; the connection closes once it has ended."};
// An automatic export that could not write its samples, and could not note
// them for the next one either.
inline constexpr TText AutoExportNotNoted{
    "Mainstrings", "AutoExportNotNoted",
    "The samples the automatic export could not write cannot be noted in the profile file: the next automatic "
    "export will not include them. Export them from the export view."};
// The profile file's note of what is owed could not be read as a period.
inline constexpr TText AutoExportNoteDamaged{
    "Mainstrings", "AutoExportNoteDamaged",
    "The profile file's note of what earlier automatic exports could not write was unreadable and has been "
    "removed: samples or pictures unloaded before this unload may be missing from the export folder. Check the "
    "export folder and export what is missing from the export view."};
// The automatic export could not note in the profile file what it was about
// to write, so it wrote nothing.
inline constexpr TText AutoExportNotTaken{
    "Mainstrings", "AutoExportNotTaken",
    "The automatic export could not note in the profile file what it was about to write, so it wrote nothing: "
    "the samples stay owed to the next automatic export."};
// The files were put in their places, but the profile file could not say so.
inline constexpr TText AutoExportNotSettled{
    "Mainstrings", "AutoExportNotSettled",
    "The automatic export put its files in their places, but could not note that in the profile file: the next "
    "automatic export notes it, and writes none of those samples again."};
// Files of another export of the same profile, still at work, met by this one.
inline constexpr TText AutoExportLeftToOther{
    "Mainstrings", "AutoExportLeftToOther",
    "Another export of this profile is still writing %s file(s): they were left to it."};
// An unload whose samples another run on the same profile (a second window,
// a scheduled run) exported before this run's own export came to them.
inline constexpr TText UnloadExportedByOther{
    "Mainstrings", "UnloadExportedByOther",
    "%s of the samples this unload stored were exported meanwhile by another run of Vantelo on this profile "
    "(another window, or a scheduled run). They are in:\r\n%s"};
inline constexpr TText UnloadExportedByOtherUnnamed{
    "Mainstrings", "UnloadExportedByOtherUnnamed",
    "%s of the samples this unload stored were exported meanwhile by another run of Vantelo on this profile "
    "(another window, or a scheduled run), into the export folder %s."};
// The pictures of such an unload that the other run put in the picture
// folder.
inline constexpr TText UnloadPicturesExportedByOther{
    "Mainstrings", "UnloadPicturesExportedByOther",
    "%s of the camera pictures this unload stored were exported meanwhile by another run of Vantelo on this "
    "profile (another window, or a scheduled run), into the picture folder %s."};

// An export that wrote samples its own unload did not store: another run on
// the same profile (a window beside a scheduled run) stored them and had not
// exported them yet, or an earlier export could not write them.
inline constexpr TText ExportWroteOthers{
    "Mainstrings", "ExportWroteOthers",
    "The export also wrote %s samples that this unload did not bring: another run of Vantelo on this profile "
    "(another window, or a scheduled run) stored them and had not exported them yet, or an earlier export could "
    "not write them."};
// The same of samples an earlier unload of this window stored before it
// broke off.
inline constexpr TText ExportWroteBrokenOff{
    "Mainstrings", "ExportWroteBrokenOff",
    "The export also wrote %s samples that this unload did not bring: an earlier unload in this window stored "
    "them before it broke off, and they had not been exported yet."};

// The logger that answered a connection is not the open profile's, or
// already has a profile of its own.
inline constexpr TText OtherLogger{
    "Mainstrings", "OtherLogger",
    "The logger that answered reports the serial number \"%s\", but the profile \"%s\" belongs to the logger "
    "\"%s\". The connection was closed and nothing was stored. Open the profile of this logger, or connect "
    "without a profile name."};
inline constexpr TText OtherLoggerNoSerialNo{
    "Mainstrings", "OtherLoggerNoSerialNo",
    "The logger that answered reports no serial number, but the profile \"%s\" belongs to the logger \"%s\". "
    "The connection was closed and nothing was stored."};
// A Brellow GT's module refused to tell the serial number at Connect.
inline constexpr TText GTSerialRefused{
    "Mainstrings", "GTSerialRefused",
    "The cellular module refused %s: it answered \"%s\". The connection stays open, but the logger's serial "
    "number and configuration were not read, and the profile keeps what it held."};
// A Brellow GT's module left the serial-number read at Connect unanswered.
inline constexpr TText GTSerialSilent{
    "Mainstrings", "GTSerialSilent",
    "The cellular module did not answer %s. The connection stays open, but the logger's serial number and "
    "configuration were not read, and the profile keeps what it held."};
inline constexpr TText KnownLoggerRenamed{"Mainstrings", "KnownLoggerRenamed",
                                          "The logger \"%s\" already had the profile \"%s\": it is now named \"%s\"."};
inline constexpr TText KnownLoggerKept{
    "Mainstrings", "KnownLoggerKept",
    "The logger \"%s\" already has the profile \"%s\". The profile \"%s\" holds files of its own and stays as it "
    "is; the connection was closed and nothing was stored. Open \"%s\" to work with this logger."};
// The logger a connection read was filed under a profile of its own by
// another window or program meanwhile: the connection goes on in that one.
inline constexpr TText ConnectionGoesOnIn{
    "Mainstrings", "ConnectionGoesOnIn",
    "Another window or program filed this logger (%s) under the profile \"%s\" while it was being read: the "
    "connection goes on in \"%s\", as that profile is stored."};
// The data folder is not moved from under a window whose command on its
// logger still runs: that command stores below the folder it began in.
inline constexpr TText MoveWaitsForCommand{
    "Mainstrings", "MoveWaitsForCommand",
    "%s is open in a window of this program whose command on the logger is still running; wait for the command to "
    "end, or abort it there, then move the data folder"};
inline constexpr TText AConnectionToALogger{"Mainstrings", "AConnectionToALogger", "A connection to a logger"};
inline constexpr TText TheProfileNamed{"Mainstrings", "TheProfileNamed", "The profile \"%s\""};

inline constexpr const TText* All[] = {
    &AppException,     &Connected,        &Disconnected,    &Terminal,        &Connecting,
    &CannotConnect,    &ScanProgress,     &FolderError,     &FolderError2,    &FolderError3,
    &ManualSODCaption, &ManualSODPrompt,  &ManualEODPrompt, &EODLabel,        &UnloadSuccess,
    &UnloadDates,      &UnloadAlreadyStored, &UnloadAlreadyStoredExportDue, &UnloadAlreadyStoredNoExport, &UnloadAlreadyStoredSamples, &UnloadNewPictures, &UnloadNewPicture, &AutoExportWritesPictures, &SyncClockOffset,  &VanteloOutOfDate, &VanteloOutOfDateLocal, &DownloadProgress,
    &RunInstallerNow,  &ErrorDownloading, &WarningCommandMode, &WarningLoggingMode, &SettingsNotSaved,
    &ClearLogsConfirm, &UnloadAllUnknownEnd, &UnloadNotStarted, &UnloadBlockedWaiting, &UnloadBlockedClosing, &UnloadBlockedConnecting, &UnloadBlockedCommand, &UnloadBlockedLinkLost, &UnloadBlockedConfigNotRead, &UnloadBlockedNoProfile, &UnloadBlockedModel, &UnloadBlockedNoView, &UnloadBlockedTerminal, &UnloadBlockedViewBusy, &ConfigNotRead, &ProfileNotLoaded, &UnloadFailed,
    &ConnectionLostK8, &Reconnect, &ManualPointersInvalid, &ManualStartPastEnd, &ManualStartOutside, &ManualEndOutside, &FetchPointersFailed, &SyncClockFailed, &ClearLogsFailed, &ChangeSentUnawaited, &ClearLogsUnawaited, &SyncClockCommand, &SyncClockUnawaited, &ConnectionClosed, &ConnectionLost, &CommandNoAnswer, &CommandLinkLost, &FailedRequest, &EditorNotAvailable, &ProfileNotSaved, &ProfileNameTaken,
    &ProfileNotRenamed, &ProfileFiledMeanwhile, &SettingsNotLoaded, &HelpFileMissing, &HelpViewerMissing, &CommandStillRunning, &DisconnectOnceCommandEnds,
    &OtherLogger,      &OtherLoggerNoSerialNo, &GTSerialRefused, &GTSerialSilent, &KnownLoggerRenamed, &KnownLoggerKept, &AutoExportNotNoted,
    &AutoExportNoteDamaged, &AutoExportNotTaken, &AutoExportNotSettled, &AutoExportLeftToOther,
    &UnloadExportedByOther, &UnloadExportedByOtherUnnamed, &UnloadPicturesExportedByOther, &ExportWroteOthers, &ExportWroteBrokenOff,
    &CommandRefused, &CommandFailedResult, &CommandCancelled, &LoggerRefused, &LinkLostReason, &ClosedByProgramReason, &ConnectRefused, &ViewWaitsForLogger,
    &ConnectionGoesOnIn, &MoveWaitsForCommand, &AConnectionToALogger, &TheProfileNamed};
} // namespace Mainstrings
