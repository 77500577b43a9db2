/*
 * Defines the English texts a user sees while the program works with a logger, and one table that
 * points at each of them. A text is a compile-time constant made of three strings: the name of
 * this namespace, the constant's own name as its key, and the wording. Some texts are whole
 * messages; others are lower-case fragments that read properly once set into a longer sentence.
 * Nothing here formats or shows a text, so the number, type and order of the placeholders are an
 * agreement with the code that fills them. The table stands last because it takes the addresses of
 * the constants before it.
 */
#pragma once

#include "Texts.h"

// Progress, question and error texts of the device operations. Always shown
// in English.
// Placeholders are printf style and filled in order by the code that shows
// the text.
namespace Loggercommunicationstrings {
// The key in the second string is typed by hand and the compiler does not compare it with the
// constant's name, so a rename has to change both. The digit at the end belongs to the key and is
// not shown to the user.
inline constexpr TText WrongDeviceType2{"Loggercommunicationstrings", "WrongDeviceType2", "The connected device is not the device type of this profile."};
// Kept apart from the general mismatch text because this user has a way on: the device can be
// upgraded, whereas the next text offers no remedy.
inline constexpr TText WrongDeviceTypeTamrixK9{"Loggercommunicationstrings", "WrongDeviceTypeTamrixK9", "The connected device is a Tamrix K9. Upgrade it to a Tamrix K9FX to use it with Vantelo 3."};
inline constexpr TText WrongDeviceTypeQuendal{"Loggercommunicationstrings", "WrongDeviceTypeQuendal", "The connected Quendal device is not supported by Vantelo 3."};
// Takes the current part first and the total second: 2 and 5 give "(part 2 of 5)". Both are %d, so
// swapped arguments would still compile and show "(part 5 of 2)".
inline constexpr TText GettingConfig{"Loggercommunicationstrings", "GettingConfig", "Getting Device Configuration (part %d of %d)"};
// Takes the same two numbers in the same order as GettingConfig, so code can choose between the
// two texts without changing its arguments.
inline constexpr TText GettingConfigIncSensor{"Loggercommunicationstrings", "GettingConfigIncSensor", "Getting Device Configuration (part %d of %d) including Sensor Configuration"};
inline constexpr TText GettingSensor{"Loggercommunicationstrings", "GettingSensor", "Getting Sensor %d config"};
inline constexpr TText GettingAlarm{"Loggercommunicationstrings", "GettingAlarm", "Getting Alarm %d config"};
// Bytes so far come before the total: 512 and 2048 give "(512/2048 bytes received)". The five
// lookup table texts that follow keep this order.
inline constexpr TText GettingLookupTable{"Loggercommunicationstrings", "GettingLookupTable", "Getting Lookup Table (%d/%d bytes received)"};
// The table number is part of the wording here and not an argument. Code that handles two tables
// therefore picks a different constant for each and still passes just the two byte counts.
inline constexpr TText GettingLookupTable1{"Loggercommunicationstrings", "GettingLookupTable1", "Getting Lookup Table 1 (%d/%d bytes received)"};
inline constexpr TText GettingLookupTable2{"Loggercommunicationstrings", "GettingLookupTable2", "Getting Lookup Table 2 (%d/%d bytes received)"};
// Counts bytes sent, where the Getting texts count bytes received; the arguments are otherwise
// alike.
inline constexpr TText SendingLookupTable{"Loggercommunicationstrings", "SendingLookupTable", "Sending Lookup Table (%d/%d bytes sent)"};
inline constexpr TText SendingLookupTable1{"Loggercommunicationstrings", "SendingLookupTable1", "Sending Lookup Table 1 (%d/%d bytes sent)"};
inline constexpr TText SendingLookupTable2{"Loggercommunicationstrings", "SendingLookupTable2", "Sending Lookup Table 2 (%d/%d bytes sent)"};
inline constexpr TText ProcessingData{"Loggercommunicationstrings", "ProcessingData", "Processing Data"};
// Needs a sample count, unlike ProcessingData, which has no placeholder and suits the time when no
// count is known yet.
inline constexpr TText ProcessingDataIncSamples{"Loggercommunicationstrings", "ProcessingDataIncSamples", "Processing Data (%d samples)"};
inline constexpr TText SavingData{"Loggercommunicationstrings", "SavingData", "Saving Data"};
inline constexpr TText UnloadingCameraImages{"Loggercommunicationstrings", "UnloadingCameraImages", "Unloading Camera Images"};
// The requests of a command, as a failure names the one that failed.
inline constexpr TText RequestReadClock{"Loggercommunicationstrings", "RequestReadClock", "reading the logger's clock"};
// Like the other Request texts, this starts in lower case and has no full stop, so that it can
// stand in the middle of a sentence. A capital or a full stop added here would show up inside the
// finished message.
inline constexpr TText RequestReadPointers{"Loggercommunicationstrings", "RequestReadPointers", "reading the logger's data pointers"};
inline constexpr TText RequestReadRecords{"Loggercommunicationstrings", "RequestReadRecords", "reading the logged records"};
inline constexpr TText RequestReadImages{"Loggercommunicationstrings", "RequestReadImages", "reading the camera images"};
inline constexpr TText RequestSetClock{"Loggercommunicationstrings", "RequestSetClock", "setting the logger's clock"};
inline constexpr TText RequestClearLogs{"Loggercommunicationstrings", "RequestClearLogs", "clearing the logs"};
inline constexpr TText RequestClearDevice{"Loggercommunicationstrings", "RequestClearDevice", "clearing the device"};
// A separate step from RequestClearDevice: the device can accept the clear and still fail while
// the erase is being waited for, and the two failures leave the user with different knowledge of
// the device.
inline constexpr TText RequestEraseWait{"Loggercommunicationstrings", "RequestEraseWait", "waiting for the device's erase to finish"};
inline constexpr TText RequestReadBackCleared{"Loggercommunicationstrings", "RequestReadBackCleared", "reading the cleared device back"};
inline constexpr TText RequestStartProgram{"Loggercommunicationstrings", "RequestStartProgram", "starting the device's programs"};
inline constexpr TText RequestStopProgram{"Loggercommunicationstrings", "RequestStopProgram", "stopping the device's programs"};
inline constexpr TText RequestReadSerial{"Loggercommunicationstrings", "RequestReadSerial", "reading the logger's serial number"};
inline constexpr TText RequestReadModulePrograms{"Loggercommunicationstrings", "RequestReadModulePrograms", "reading the programs the cellular module holds"};
inline constexpr TText RequestStoreCalibration{"Loggercommunicationstrings", "RequestStoreCalibration", "storing the calibration file on the cellular module"};
inline constexpr TText RequestSetModulePassword{"Loggercommunicationstrings", "RequestSetModulePassword", "setting the file-system password"};
inline constexpr TText RequestEnterModulePassword{"Loggercommunicationstrings", "RequestEnterModulePassword", "entering the file-system password"};
// The one Request text with a placeholder of its own. The bank number has to be filled in before
// the phrase is put into another message, because printf-style formatting does not look for
// placeholders inside an argument: an unfilled phrase would show a literal %d.
inline constexpr TText RequestDeleteBank{"Loggercommunicationstrings", "RequestDeleteBank", "deleting software bank %d"};
// The device took the clear but its end of data never read 0 in the wait.
inline constexpr TText EraseNotConfirmed{"Loggercommunicationstrings", "EraseNotConfirmed", "The device took the clear, but did not confirm that its erase finished: its end of data still read %d when the wait ended.\r\n\r\nConnect again and check the device before you use it."};
inline constexpr TText SynchronisingClock{"Loggercommunicationstrings", "SynchronisingClock", "Synchronising Clock"};
inline constexpr TText UpdatingCommsAddress2{"Loggercommunicationstrings", "UpdatingCommsAddress2", "Updating Device Comms Address"};
inline constexpr TText UpdatingSecurityString{"Loggercommunicationstrings", "UpdatingSecurityString", "Updating Security String"};
// Takes text and not a number. A number passed for %s is undefined behaviour in printf-style
// formatting, so what is being configured has to arrive as a string.
inline constexpr TText SendingConfig{"Loggercommunicationstrings", "SendingConfig", "Sending %s configuration"};
inline constexpr TText ConfigSent{"Loggercommunicationstrings", "ConfigSent", "Configuration sent successfully"};
inline constexpr TText StoppingProgram{"Loggercommunicationstrings", "StoppingProgram", "Stopping Program"};
inline constexpr TText StartingProgram{"Loggercommunicationstrings", "StartingProgram", "Starting Program"};
inline constexpr TText GettingVersionInfo{"Loggercommunicationstrings", "GettingVersionInfo", "Getting version information"};
inline constexpr TText UpgradeSuccess{"Loggercommunicationstrings", "UpgradeSuccess", "Upgrade Completed Successfully"};
// An upgrade whose firmware and software went in but whose OpenAT part loaded
// nothing (the user was told why), and the reasons of our own.
inline constexpr TText UpgradeOpenATNotLoaded{"Loggercommunicationstrings", "UpgradeOpenATNotLoaded", "Upgrade completed, but OpenAT was not loaded"};
// Ends by saying that OpenAT was not loaded because it can be read by itself, apart from the
// summary in UpgradeOpenATNotLoaded. The next text repeats the sentence for the same reason.
inline constexpr TText OpenATMaxon{"Loggercommunicationstrings", "OpenATMaxon", "The cellular module of this device is a Maxon module, which takes no OpenAT. OpenAT was not loaded."};
inline constexpr TText OpenATSerialOnly{"Loggercommunicationstrings", "OpenATSerialOnly", "OpenAT can be loaded only over a serial (RS232) connection to the device. OpenAT was not loaded."};
// Names the bank alone. SendingBankBlock is the form with block progress and needs three numbers,
// so the two cannot be exchanged without changing the arguments.
inline constexpr TText SendingBank{"Loggercommunicationstrings", "SendingBank", "Sending Software Bank %d"};
inline constexpr TText SoftwareSuccess{"Loggercommunicationstrings", "SoftwareSuccess", "Software sent successfully"};
inline constexpr TText InitialisingInterface{"Loggercommunicationstrings", "InitialisingInterface", "Initialising Interface"};
inline constexpr TText ReadingDeviceDetails{"Loggercommunicationstrings", "ReadingDeviceDetails", "Reading Device Details"};
inline constexpr TText ReadingDeviceError{"Loggercommunicationstrings", "ReadingDeviceError", "Error: Could not read device type"};
inline constexpr TText SendingSensorConfig{"Loggercommunicationstrings", "SendingSensorConfig", "Sending Sensor %d config"};
inline constexpr TText SendingAlarmConfig{"Loggercommunicationstrings", "SendingAlarmConfig", "Sending Alarm %d config"};
// Says that two serial numbers were compared and differ. NoSerialNo covers the case in which the
// device gave none, so there was nothing to compare and a mismatch would be a wrong statement.
inline constexpr TText WrongSerialNo{"Loggercommunicationstrings", "WrongSerialNo", "The serial number of the connected device does not match this profile."};
inline constexpr TText NoSerialNo{"Loggercommunicationstrings", "NoSerialNo", "The connected device did not report a serial number."};
// The waiting texts differ in the reason given in brackets, which tells the user why a silent
// device is expected at that moment. Choosing the wrong one would misreport what the device is
// doing.
inline constexpr TText WaitingFirmware{"Loggercommunicationstrings", "WaitingFirmware", "Waiting for device (programming firmware)"};
inline constexpr TText WaitingModem{"Loggercommunicationstrings", "WaitingModem", "Waiting for device (modem rebooting)"};
inline constexpr TText WaitingFX{"Loggercommunicationstrings", "WaitingFX", "Waiting for device (activating FX firmware/software)"};
// The same wait on a Tamrix K8 or Pindrel, which has firmware only.
inline constexpr TText WaitingK8{"Loggercommunicationstrings", "WaitingK8", "Waiting for device (activating firmware)"};
inline constexpr TText WaitingErase{"Loggercommunicationstrings", "WaitingErase", "Erasing device"};
inline constexpr TText SendingAudio{"Loggercommunicationstrings", "SendingAudio", "Sending audio file"};
inline constexpr TText AudioSuccess{"Loggercommunicationstrings", "AudioSuccess", "Audio file sent successfully"};
// Tells the user to click OK "below", so it belongs in a prompt that has a button with that label
// and that holds the operation until it is clicked. RePower and FXUpgradeRePower depend on the
// same thing.
inline constexpr TText KeyPress{"Loggercommunicationstrings", "KeyPress", "Please press any key on the device keypad and then click OK below to continue."};
inline constexpr TText RePower{"Loggercommunicationstrings", "RePower", "Please power cycle your device and then click OK below to continue."};
// Names the light pattern first and the power cycle second: a device that already flashes
// Green-Blue-Red needs no power cycle, and the user should not go on until the pattern is right.
inline constexpr TText FXUpgradeRePower{"Loggercommunicationstrings", "FXUpgradeRePower", "The Status light on your device should now be flashing Green-Blue-Red. If it is not, please power cycle your device.\r\n\r\nWhen the light is flashing correctly, click OK below to continue."};
// A question to be answered before anything is sent, since it warns of lost logged data and of a
// device left needing JTAG programming. The %s takes the name of the device type that the upgrade
// leads to.
inline constexpr TText ConfirmDeviceUpgrade{"Loggercommunicationstrings", "ConfirmDeviceUpgrade", "This will clear all logged data and upgrade your device to a %s.\r\n\r\nCAUTION: Make sure the device has a stable power supply before proceeding. In the event of the device\r\nshutting down it could be left in an unrecoverabe state and require JTAG programming.\r\n\r\nAre you sure you are ready to do this?"};
inline constexpr TText PrepareOpenAT{"Loggercommunicationstrings", "PrepareOpenAT", "Preparing to send OpenAT"};
// Packet number first, then the total: 3 and 40 give "(Packet: 3 of 40)".
inline constexpr TText SendingOpenAT{"Loggercommunicationstrings", "SendingOpenAT", "Sending OpenAT (Packet: %d of %d)"};
inline constexpr TText NoResponse{"Loggercommunicationstrings", "NoResponse", "The device is not responding. Please check the connection."};
inline constexpr TText OpenAtFailed{"Loggercommunicationstrings", "OpenAtFailed", "OpenAT upgrade failed. If this continues please contact Torvesk Solutions."};
// This and UnknownModem are two causes of the failure that OpenAtFailed reports without a cause.
// Here the modem never answered an AT command; in UnknownModem its type was not recognised.
inline constexpr TText NoModemResponse{"Loggercommunicationstrings", "NoModemResponse", "The modem did not respond to any AT commands.  OpenAT upgrade failed. If this continues please contact Torvesk Solutions."};
inline constexpr TText UnknownModem{"Loggercommunicationstrings", "UnknownModem", "The modem type is not recognised.  OpenAT upgrade failed. If this continues please contact Torvesk Solutions."};
inline constexpr TText CheckPortInUse{"Loggercommunicationstrings", "CheckPortInUse", "Check that the COM port is not in use by another program."};
// Ends in a question, so the code that shows it has to offer a choice and act on the answer,
// unlike NoResponse, which just informs.
inline constexpr TText TerminalOnTCPServer{"Loggercommunicationstrings", "TerminalOnTCPServer", "Device connected but not responding. Would you like to go to the Terminal?"};
// States a condition that has to be met first and asks nothing. ModemFWUgradeUnknown covers a file
// whose OpenAT version could not be identified, where the program cannot tell whether the
// condition applies and leaves the decision to the user.
inline constexpr TText ModemFWUgradeRequired{"Loggercommunicationstrings", "ModemFWUgradeRequired", "To upgrade to this version of OpenAT you must first upgrade the firmware in the cellular module.\r\nPlease contact Torvesk Solutions for the latest firmware file and upgrade instructions."};
// The version limit is written into the wording, so a change of the limit in code does not reach
// this text. Keep the warning ahead of the question: the user has to know the modem can be locked
// for good before answering.
inline constexpr TText ModemFWUgradeUnknown{"Loggercommunicationstrings", "ModemFWUgradeUnknown", "WARNING: Unable to identify the OpenAT version in this file. Do not upgrade OpenAT to version 1.40 or higher or the modem will become locked and unusable.\r\n\r\nAre you sure you want to continue?"};
inline constexpr TText WaitingForLogger{"Loggercommunicationstrings", "WaitingForLogger", "Waiting for Logger to connect "};
inline constexpr TText UnsupportedDevice{"Loggercommunicationstrings", "UnsupportedDevice", "The connected device is not supported by Vantelo 3."};
// Shows a block number without a total, because this configuration is read until its end is met,
// as K8ConfigWithoutEnd shows. GettingConfig can give a total; this text cannot.
inline constexpr TText GettingK8Config{"Loggercommunicationstrings", "GettingK8Config", "Getting Device Configuration (block %d)"};
// The %d is the largest number of blocks the reader accepts before it gives up. The text promises
// that the profile is untouched, so it holds true only where the blocks read so far are dropped
// and not saved.
inline constexpr TText K8ConfigWithoutEnd{"Loggercommunicationstrings", "K8ConfigWithoutEnd", "The device's configuration did not end within %d blocks, more than any configuration holds. It was not read; the profile keeps the configuration it had."};
// Counts records, not bytes: 250 and 1000 give "(250 of 1000 records)".
inline constexpr TText UnloadingData{"Loggercommunicationstrings", "UnloadingData", "Unloading Data (%d of %d records)"};

// Mixes types: a string first, then the block number and the total. SendingAudioBlock has the same
// pattern, but SendingBankBlock starts with a number, so the three do not share one argument list.
inline constexpr TText SendingFirmwareBlock{"Loggercommunicationstrings", "SendingFirmwareBlock", "Sending Firmware %s (Block %d of %d)"};
inline constexpr TText SendingBankBlock{"Loggercommunicationstrings", "SendingBankBlock", "Sending Software Bank %d (Block %d of %d)"};
inline constexpr TText SendingAudioBlock{"Loggercommunicationstrings", "SendingAudioBlock", "Sending Audio File %s (Block %d of %d)"};
// The Result texts are short outcomes without a full stop. They can stand alone or be set in
// brackets in a longer message.
inline constexpr TText ResultDone{"Loggercommunicationstrings", "ResultDone", "Done"};
inline constexpr TText ResultNoReply{"Loggercommunicationstrings", "ResultNoReply", "No reply from the device"};
inline constexpr TText ResultCancelled{"Loggercommunicationstrings", "ResultCancelled", "Cancelled"};
// Covers two causes in one outcome, so it does not tell the user which file was at fault;
// UpgradeFileUnreadable does, by showing the file.
inline constexpr TText ResultBadArgument{"Loggercommunicationstrings", "ResultBadArgument", "Bad argument or unreadable file"};
inline constexpr TText ResultBusy{"Loggercommunicationstrings", "ResultBusy", "The device is busy with another command"};
// A command refused because another one holds the device; nothing was sent.
inline constexpr TText DeviceBusy{"Loggercommunicationstrings", "DeviceBusy",
                                  "The device is busy with another command. Nothing was sent; try again when it has ended."};
// Why a module that answered after its store's answer was lost did not
// take the configuration: it read back the one it had.
inline constexpr TText ModuleKeptItsConfig{"Loggercommunicationstrings", "ModuleKeptItsConfig", "it holds the configuration it had"};
// Why a Send is unconfirmed when the store's answer was lost and the module
// answered the read that followed with its refusal: what it holds is unknown.
inline constexpr TText ModuleWouldNotTell{"Loggercommunicationstrings", "ModuleWouldNotTell",
                                          "the logger did not confirm the store and answered ERROR when asked what it holds"};
// The %s in brackets takes a short reason without a full stop, as the brackets are followed by
// one. The wording keeps two facts apart: the profile is unchanged, while the device may hold a
// mixture, because a send can fail after some parts were taken.
inline constexpr TText ConfigNotSent{"Loggercommunicationstrings", "ConfigNotSent", "The configuration was not sent (%s). The profile keeps the configuration it had; the device may hold part of the new one."};
// The limit is an argument and not part of the wording, so the message follows the limit that the
// check uses. "At most" includes the limit: with 8, a string of 8 characters is accepted and one
// of 9 is refused. Sdi12CommandTooLong is built the same way.
inline constexpr TText SecurityStringTooLong{"Loggercommunicationstrings", "SecurityStringTooLong", "The security string holds at most %d characters."};
inline constexpr TText LogsCleared{"Loggercommunicationstrings", "LogsCleared", "Logs cleared successfully."};
inline constexpr TText Sdi12CommandTooLong{"Loggercommunicationstrings", "Sdi12CommandTooLong", "The SDI-12 command holds at most %d characters."};
// A logger whose start of data lies past its end of data has told nothing
// that can be unloaded: that is a failure, never an empty unload.
inline constexpr TText UnloadPointersCrossed{"Loggercommunicationstrings", "UnloadPointersCrossed", "The logger reports its start of data (%s) past its end of data (%s), so nothing could be unloaded. The unload pointers of the profile were kept."};
// A data pointer no record of the logger's memory can have (past its record
// capacity, or the erased word 0xFFFFFFFF of a logger that does not report
// its capacity) names no records either: refused as crossed pointers are.
inline constexpr TText UnloadPointerOutside{"Loggercommunicationstrings", "UnloadPointerOutside", "The logger reports its start of data (%s) and end of data (%s), outside its memory of %s records, so nothing could be unloaded. The unload pointers of the profile were kept."};
// An unload range that crosses, or leaves the logger's memory, refused
// before the logger is asked.
inline constexpr TText UnloadRangeInvalid{"Loggercommunicationstrings", "UnloadRangeInvalid", "The unload range from %s to %s names no records of the logger's memory, so nothing was unloaded. The unload pointers of the profile were kept."};
// A manual range whose start lies past the end of data the logger reports:
// it names no records.
inline constexpr TText UnloadRangePastEnd{"Loggercommunicationstrings", "UnloadRangePastEnd", "Start of Data (%s) lies past the end of data the logger reports (%s), so there is nothing to unload. The unload pointers of the profile were kept."};
// For pointers that read as erased memory. It has no place for a record capacity, unlike
// UnloadPointerOutside, so it can be shown when the logger reports none. The pointers are %s and
// arrive already formatted; 0xFFFFFFFF put through %d as a 32-bit int would typically show as -1.
inline constexpr TText UnloadPointerErased{"Loggercommunicationstrings", "UnloadPointerErased", "The logger reports its start of data (%s) and end of data (%s) as erased memory, so nothing could be unloaded. The unload pointers of the profile were kept."};
// An upgrade or conversion refused before the first request that changes
// the logger: every file it needs is read first.
inline constexpr TText UpgradeFileUnreadable{"Loggercommunicationstrings", "UpgradeFileUnreadable", "This file cannot be read:\r\n\r\n%s\r\n\r\nThe device was not changed."};
// A fragment that names a file inside another message. Filled with X it becomes "the firmware X",
// and set into UploadEndNotStored it reads "Sending the firmware X did not complete". The inner
// text has to be filled first.
inline constexpr TText FirmwareFile{"Loggercommunicationstrings", "FirmwareFile", "the firmware %s"};
// Both placeholders are %s, so a bank number has to be passed as text here, whereas SendingBank
// takes it as %d.
inline constexpr TText SoftwareBankFile{"Loggercommunicationstrings", "SoftwareBankFile", "software bank %s (%s)"};
// For the case that is still open: losing the reply does not show whether the last block arrived,
// so the text claims neither success nor failure and sends the user to read the logger before
// trying again.
inline constexpr TText UploadEndUnconfirmed{"Loggercommunicationstrings", "UploadEndUnconfirmed", "The logger's reply to the last block of %s was lost: the logger may hold the file. Read what it holds on the Programming page before sending it again."};
// States as fact that the logger holds and runs its earlier contents. That can be known only by
// reading the logger after the lost reply, so without such a reading UploadEndUnconfirmed is the
// text that stays true.
inline constexpr TText UploadEndNotStored{"Loggercommunicationstrings", "UploadEndNotStored", "Sending %s did not complete: the reply to its last block was lost, and the logger holds and runs what it held before."};
// An upgrade whose files the logger took but whose programs it would not
// start again afterwards.
inline constexpr TText UpgradeSentNotStarted{"Loggercommunicationstrings", "UpgradeSentNotStarted", "The logger took the new programs, but they could not be started again (%s): the logger may hold its programs stopped. Start them with Start Programs once the logger answers."};
inline constexpr TText ActivationStep{"Loggercommunicationstrings", "ActivationStep", "Activating the pending programs"};
// A conversion whose activation the logger did not take (what it runs
// read back after the wait) or whose programs could not be read back.
inline constexpr TText ConversionActivationKept{"Loggercommunicationstrings", "ConversionActivationKept", "The logger did not activate the programs it was sent: it runs what it ran before, and they stay pending. The conversion stopped there; nothing more was sent."};
// Here the outcome is unknown, while ConversionActivationKept reports a known refusal. The %s
// takes the reason the reading failed. Both promise that nothing more was sent, so the conversion
// has to end before its next request when either is shown.
inline constexpr TText ConversionActivationUnread{"Loggercommunicationstrings", "ConversionActivationUnread", "The logger did not tell which programs it holds and runs (%s), so the activation could not be checked. The conversion stopped there; nothing more was sent."};
inline constexpr TText ModuleSwitchStep{"Loggercommunicationstrings", "ModuleSwitchStep", "Switching the module to its pending program"};
// A file that opens but has no content is told apart from one that cannot be read. The %s stands
// on a line of its own, which leaves room for a long path.
inline constexpr TText UpgradeFileEmpty{"Loggercommunicationstrings", "UpgradeFileEmpty", "This file is empty:\r\n\r\n%s\r\n\r\nThe device was not changed."};
// There is no file name to show in this case, so the %s takes a description of what the file was
// wanted for, such as a filled FirmwareFile. "The device was not changed" is true only before the
// first request that alters the device.
inline constexpr TText UpgradeFileMissingName{"Loggercommunicationstrings", "UpgradeFileMissingName", "No file was named for %s.\r\n\r\nThe device was not changed."};
// A GT 4G program file named as the program the module runs.
inline constexpr TText GTConfigUnreadable{"Loggercommunicationstrings", "GTConfigUnreadable", "The cellular module answered, but the configuration it holds is not a whole configuration this program can read.\r\n\r\nThe profile keeps the configuration it had."};
// Refuses a program file that carries the name of the running program, which goes in the %s. This
// text is for a module that told what it runs; GTProgramMayRun is for one that did not.
inline constexpr TText GTProgramRunsAlready{"Loggercommunicationstrings", "GTProgramRunsAlready", "The cellular module already runs %s. A program is not stored over the one that runs, which would leave the module without a program to run.\r\n\r\nThe device was not changed."};
// The script counterpart of GTProgramRunsAlready, with its own wording because the harm differs:
// overwriting a running script swaps it without an activation and loses the script kept beside it.
inline constexpr TText GTScriptRunsAlready{"Loggercommunicationstrings", "GTScriptRunsAlready", "The cellular module already runs %s. A script is not stored over the one that runs, which would replace it without an activation and remove the script kept beside it.\r\n\r\nThe device was not changed."};
// Missing knowledge is treated as a refusal: the module holds a script of this name and might be
// running it, so the store is not attempted. GTProgramMayRun applies the same rule to programs.
inline constexpr TText GTScriptMayRun{"Loggercommunicationstrings", "GTScriptMayRun", "The cellular module already holds %s and did not tell which script it runs. A script is not stored over one that may be running.\r\n\r\nThe device was not changed."};
inline constexpr TText GTProgramMayRun{"Loggercommunicationstrings", "GTProgramMayRun", "The cellular module already holds %s and did not tell which program it runs. A program is not stored over one that may be running.\r\n\r\nThe device was not changed."};
// Takes three strings in this order: the name pattern, a worked example of it, and the name of the
// chosen file. The wording explains "nnn", so the pattern passed in has to contain those letters.
inline constexpr TText GTFileNameExpected{"Loggercommunicationstrings", "GTFileNameExpected", "The cellular module takes only a file named %s, where nnn is the program's number (for example %s). The file chosen is named:\r\n\r\n%s\r\n\r\nThe device was not changed."};

// Asked when the logger does not answer at the profile's comms address and
// a send may have moved it.
inline constexpr TText MovedAddressAsk{"Loggercommunicationstrings", "MovedAddressAsk", "No logger answered at comms address %d. A send may have moved this logger to comms address %d, and a logger answers there, but the profile holds no serial number to check that it is this logger.\r\n\r\nUse comms address %d for this profile?"};
// The addresses go in as old, new, old: with 1 and 5 the arguments are 1, 5, 1, as the profile
// stays at 1. MovedAddressAsk takes 1, 5, 5, because it offers the new address. All are %d, so a
// mix-up would compile and name the wrong address.
inline constexpr TText MovedAddressNotTaken{"Loggercommunicationstrings", "MovedAddressNotTaken", "No logger answered at comms address %d. A logger answers at comms address %d, where a send may have moved this one; the profile keeps comms address %d. Set the address in the connection settings once you know which logger answers there."};
// Takes five arguments of mixed type: old address, new address, the serial number found, the one
// expected, and the old address again. The serial numbers are strings between the numbers, so the
// order matters for type as well as for meaning.
inline constexpr TText MovedAddressOtherLogger{"Loggercommunicationstrings", "MovedAddressOtherLogger", "No logger answered at comms address %d. The logger that answers at comms address %d, where a send may have moved this one, has the serial number %s, not %s; the profile keeps comms address %d."};

// An unload that could not read where to go on from (the profile folder's
// turn, stopped or run out, or its pointers unreadable) asked the logger
// nothing.
inline constexpr TText UnloadNotRun{"Loggercommunicationstrings", "UnloadNotRun", "The unload did not run: the samples are still on the logger."};

// Lists each text above once, by address, so code can go through them all without naming them. The
// entries are not in order of declaration, so find a text by its key and not by its position. A
// new constant has to be added here by hand: the compiler takes the length from the list and does
// not report one left out. The pointers stay valid for the whole run because the constants have
// static storage, and being inline they have one address across the program.
inline constexpr const TText* All[] = {
    &UnloadNotRun, &WrongDeviceType2, &WrongDeviceTypeTamrixK9, &MovedAddressAsk, &MovedAddressNotTaken, &MovedAddressOtherLogger, &WrongDeviceTypeQuendal, &GettingConfig,
    &GettingConfigIncSensor, &GettingSensor, &GettingAlarm, &GettingLookupTable, &GettingLookupTable1,
    &GettingLookupTable2, &SendingLookupTable, &SendingLookupTable1, &SendingLookupTable2, &ProcessingData,
    &ProcessingDataIncSamples, &SavingData, &UnloadingCameraImages, &RequestReadClock, &RequestReadPointers, &RequestReadRecords,
    &RequestReadImages, &RequestSetClock, &RequestClearLogs, &RequestClearDevice, &RequestEraseWait, &RequestReadBackCleared, &RequestReadSerial, &RequestReadModulePrograms, &RequestStoreCalibration, &RequestSetModulePassword, &RequestEnterModulePassword,
    &RequestStartProgram, &RequestStopProgram, &RequestDeleteBank, &EraseNotConfirmed, &SynchronisingClock,
    &UpdatingCommsAddress2, &UpdatingSecurityString, &SendingConfig, &ConfigSent, &StoppingProgram,
    &StartingProgram, &GettingVersionInfo, &UpgradeSuccess, &UpgradeOpenATNotLoaded, &OpenATMaxon, &OpenATSerialOnly, &SendingBank, &SoftwareSuccess,
    &InitialisingInterface, &ReadingDeviceDetails, &ReadingDeviceError, &SendingSensorConfig,
    &SendingAlarmConfig, &WrongSerialNo, &NoSerialNo, &WaitingFirmware, &WaitingModem, &WaitingFX, &WaitingK8,
    &WaitingErase, &SendingAudio, &AudioSuccess, &KeyPress, &RePower, &FXUpgradeRePower, &ConfirmDeviceUpgrade,
    &PrepareOpenAT, &SendingOpenAT, &NoResponse, &OpenAtFailed, &NoModemResponse, &UnknownModem,
    &CheckPortInUse, &TerminalOnTCPServer, &ModemFWUgradeRequired, &ModemFWUgradeUnknown,
    &WaitingForLogger, &UnsupportedDevice, &GettingK8Config, &K8ConfigWithoutEnd, &UnloadingData,
    &SendingFirmwareBlock, &SendingBankBlock, &SendingAudioBlock, &ResultDone, &ResultNoReply,
    &ResultCancelled, &ResultBadArgument, &ResultBusy, &DeviceBusy, &ModuleKeptItsConfig, &ModuleWouldNotTell, &ConfigNotSent, &SecurityStringTooLong, &Sdi12CommandTooLong,
    &LogsCleared, &UnloadPointersCrossed, &UnloadPointerOutside, &UnloadPointerErased, &UnloadRangeInvalid, &UnloadRangePastEnd, &UpgradeFileUnreadable, &UpgradeFileEmpty, &ActivationStep, &ConversionActivationKept, &ConversionActivationUnread, &FirmwareFile, &SoftwareBankFile, &UploadEndUnconfirmed, &UploadEndNotStored, &UpgradeSentNotStarted, &ModuleSwitchStep, &UpgradeFileMissingName, &GTFileNameExpected,
    &GTProgramRunsAlready, &GTScriptRunsAlready, &GTScriptMayRun, &GTProgramMayRun, &GTConfigUnreadable
};
} // namespace Loggercommunicationstrings
