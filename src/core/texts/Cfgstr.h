/*
 * Holds the wording of the configuration editors as compile-time constants, each made of a unit
 * name, a text name and the English. Code that shows a text passes the constant to Tr, which hands
 * it to the installed lookup or returns the English, and then fills the placeholders itself. The
 * table at the end gathers the constants' addresses for kAllTextUnits, so a walk over all texts
 * reaches this unit through it. Placeholder order is a contract between the English, its
 * translations and the calling code; SamePlaceholders cannot notice when two placeholders of the
 * same type change places.
 */
#pragma once

#include "Texts.h"

// Texts of the configuration editors: section and field captions, validation
// messages and questions, scaling calculator, device and sensor lists, audio
// scripts. All but the wind-channel texts and ConfirmDeleteDevice translate.
// Placeholders are printf style and filled in order by the code that shows
// the text.
namespace Cfgstr {
// The first string must equal the unit's entry in kAllTextUnits and the second repeats the
// identifier; the compiler checks neither, so a renamed constant needs its string changed by hand.
// Being inline, each constant is one object with one address in the whole program, which lets the
// table below point at it from a header.
inline constexpr TText lblSiteName{"Cfgstr", "lblSiteName", "Site Name:"};
inline constexpr TText lblUTCOffset{"Cfgstr", "lblUTCOffset", "UTC Offset:"};
inline constexpr TText lblDateFormat{"Cfgstr", "lblDateFormat", "Date Format:"};
inline constexpr TText lblSecurityString{"Cfgstr", "lblSecurityString", "Security String:"};
// The angle brackets belong to the wording. Rich text would take them for a tag, so this has to be
// shown as plain text or escaped first.
inline constexpr TText DefaultEmpty{"Cfgstr", "DefaultEmpty", "<empty>"};
inline constexpr TText DefaultDisabled{"Cfgstr", "DefaultDisabled", "Disabled"};
inline constexpr TText WindDevice{"Cfgstr", "WindDevice", "Wind Device"};
inline constexpr TText WindSpeed{"Cfgstr", "WindSpeed", "Wind Speed"};
inline constexpr TText WindDirection{"Cfgstr", "WindDirection", "Wind Direction"};
inline constexpr TText GeneralPre{"Cfgstr", "GeneralPre", "General"};
inline constexpr TText SystemPre{"Cfgstr", "SystemPre", "System"};
inline constexpr TText PowerPre{"Cfgstr", "PowerPre", "Power"};
inline constexpr TText CommsPre{"Cfgstr", "CommsPre", "Comms"};
// The module number is part of the wording here and in the next text, not a placeholder, so a
// further module would need a constant of its own.
inline constexpr TText Comms1Pre{"Cfgstr", "Comms1Pre", "Comms Module 1"};
inline constexpr TText Comms2Pre{"Cfgstr", "Comms2Pre", "Comms Module 2"};
// The unit is fixed in the caption: the value shown beside it has to be in minutes, whatever unit
// it is stored in.
inline constexpr TText CommsModemTCPServerUpTimePre{"Cfgstr", "CommsModemTCPServerUpTimePre", "TCP Server Up Time (mins)"};
inline constexpr TText CommsModemInhibitUDPPre{"Cfgstr", "CommsModemInhibitUDPPre", "Inhibit UDP"};
inline constexpr TText AddressingPre{"Cfgstr", "AddressingPre", "Addressing"};
inline constexpr TText SchedulePre{"Cfgstr", "SchedulePre", "Schedule"};
inline constexpr TText MeasuringPre{"Cfgstr", "MeasuringPre", "Measuring"};
inline constexpr TText IOPre{"Cfgstr", "IOPre", "I/O"};
// Easily confused with AnaloguePre below: this one reads just "Analogue", the other "Analogue
// Out". DigitalOutPre and DigitalIOPre differ in the same way, one naming outputs alone and the
// other inputs and outputs.
inline constexpr TText IOAPre{"Cfgstr", "IOAPre", "Analogue"};
inline constexpr TText DigitalOutPre{"Cfgstr", "DigitalOutPre", "Digital Output"};
inline constexpr TText DigitalIOPre{"Cfgstr", "DigitalIOPre", "Digital Ins/Outs"};
inline constexpr TText AnaloguePre{"Cfgstr", "AnaloguePre", "Analogue Out"};
inline constexpr TText SensorsPre{"Cfgstr", "SensorsPre", "Sensors"};
inline constexpr TText SensorMisc{"Cfgstr", "SensorMisc", "Misc Settings"};
inline constexpr TText AlarmsPre{"Cfgstr", "AlarmsPre", "Alarms"};
inline constexpr TText SDI12Pre{"Cfgstr", "SDI12Pre", "SDI-12 Devices"};
inline constexpr TText SSIPre{"Cfgstr", "SSIPre", "SSI"};
// The wording says Modbus, which the constant's name does not show; search by the English when
// looking for this section.
inline constexpr TText DigDevPre{"Cfgstr", "DigDevPre", "Modbus Devices"};
inline constexpr TText CameraPre{"Cfgstr", "CameraPre", "Camera"};
inline constexpr TText UserConfigPre{"Cfgstr", "UserConfigPre", "User Configuration"};
inline constexpr TText SMSPre{"Cfgstr", "SMSPre", "SMS Numbers"};
inline constexpr TText UserMsgPre{"Cfgstr", "UserMsgPre", "User Messages"};
inline constexpr TText WiFiPre{"Cfgstr", "WiFiPre", "Wi-Fi (WLAN)"};
inline constexpr TText LookupTablePre{"Cfgstr", "LookupTablePre", "Lookup Tables"};
// Singular and plural are separate texts because a translation cannot in general derive one from
// the other.
inline constexpr TText LookupTableSingularPre{"Cfgstr", "LookupTableSingularPre", "Lookup Table"};
inline constexpr TText SamplerPre{"Cfgstr", "SamplerPre", "Sampler"};
inline constexpr TText GPSConfigPre{"Cfgstr", "GPSConfigPre", "GPS Configuration"};
inline constexpr TText IntBattery{"Cfgstr", "IntBattery", "Battery Volts (Internal)"};
inline constexpr TText IntSupply{"Cfgstr", "IntSupply", "Supply Volts (Internal)"};
inline constexpr TText IntTemperature{"Cfgstr", "IntTemperature", "Temperature (Internal)"};
// The blanks at both ends are part of the text and Tr does not trim them, so a translation has to
// carry them too if the caption is to keep its spacing.
inline constexpr TText ScaleInputRange{"Cfgstr", "ScaleInputRange", " ADC Input Range "};
// Ends in a blank so that a further word can follow directly; the same holds for ScaleOutput. The
// two range texts around it are complete captions instead.
inline constexpr TText ScaleInput{"Cfgstr", "ScaleInput", "ADC Input "};
inline constexpr TText ScaleOutputRange{"Cfgstr", "ScaleOutputRange", " Scaled Output Range "};
inline constexpr TText ScaleOutput{"Cfgstr", "ScaleOutput", "Scaled Output "};
// Filled in the order duration in seconds, interval name, interval in minutes, schedule name,
// which TextPlaceholders gives as d, s, d, s. A translation that opens with the schedule name
// would give s, d, s, d, and SamePlaceholders would then be false for it.
inline constexpr TText GTDurationTooLong{"Cfgstr", "GTDurationTooLong", "If you configure this device with a Duration of %d seconds and a %s Interval of %d minutes then it will constantly be online and Vantelo will never be able to connect to it when the schedule is %s.\r\n\r\nPlease be sure that this is what you want to do."};
inline constexpr TText InvalidBattOffset{"Cfgstr", "InvalidBattOffset", "Invalid battery offset. Please enter a valid number."};
inline constexpr TText InvalidSupplyOffset{"Cfgstr", "InvalidSupplyOffset", "Invalid supply offset. Please enter a valid number."};
inline constexpr TText InvalidTempOffset{"Cfgstr", "InvalidTempOffset", "Invalid temperature offset. Please enter a valid number."};
// Covers a sample rate slower than logging: sampling each 60 s with a log rate of 30 s leaves log
// times without a fresh sample. The wording warns of odd results and does not say that the value
// is refused.
inline constexpr TText SampleRateTooHigh{"Cfgstr", "SampleRateTooHigh", "Sample Rate cannot be greater than the normal and alarm log rates. May produce unexpected logging results."};
// A separate condition from the one above: a 20 s sample rate is below a 30 s log rate, yet 30 is
// no multiple of 20, so this text applies. With a 60 s log rate neither does.
inline constexpr TText SampleRateNotFactor{"Cfgstr", "SampleRateNotFactor", "Normal and Alarm log rates must be a multiple of Sample Rate. May produce unexpected logging results."};
// Announces a correction as well as the problem. The text changes nothing itself, so the code that
// shows it has to set the register to 1 for the message to be true.
inline constexpr TText SSIStartRegZero{"Cfgstr", "SSIStartRegZero", "Start Register cannot be 0. Register will be set to 1."};
inline constexpr TText SSIInvalidWriteVal{"Cfgstr", "SSIInvalidWriteVal", "Write Value must be numeric"};
inline constexpr TText SSIWriteValNoRegister{"Cfgstr", "SSIWriteValNoRegister", "Please define the register before trying to set a Write Value"};
inline constexpr TText InvalidMultiplier{"Cfgstr", "InvalidMultiplier", "Invalid multiplier. Please enter a valid number."};
inline constexpr TText InvalidOffset{"Cfgstr", "InvalidOffset", "Invalid offset. Please enter a valid number."};
inline constexpr TText InvalidUserFactor{"Cfgstr", "InvalidUserFactor", "Invalid user factor. Please enter a valid number."};
inline constexpr TText InvalidUserOffset{"Cfgstr", "InvalidUserOffset", "Invalid user offset. Please enter a valid number."};
inline constexpr TText InvalidAirTempOffset{"Cfgstr", "InvalidAirTempOffset", "Invalid air temperature offset. Please enter a valid number."};
inline constexpr TText InvalidCalibOffset{"Cfgstr", "InvalidCalibOffset", "Invalid calibration offset. Please enter a valid number."};
inline constexpr TText InvalidReject{"Cfgstr", "InvalidReject", "Invalid reject threshold. Please enter a valid number."};
inline constexpr TText InvalidRejectLow{"Cfgstr", "InvalidRejectLow", "Invalid reject low threshold. Please enter a valid number."};
inline constexpr TText InvalidRejectHigh{"Cfgstr", "InvalidRejectHigh", "Invalid reject high threshold. Please enter a valid number."};
inline constexpr TText InvalidLogHysteresis{"Cfgstr", "InvalidLogHysteresis", "Invalid log hysteresis. Please enter a valid number."};
// An opening fragment: it ends in a blank and has no full stop, so the alarm's designation can be
// appended. The reset text below is built alike, while InvalidTrigger and InvalidReset are
// complete messages that name no alarm.
inline constexpr TText InvalidAlarmTrigger{"Cfgstr", "InvalidAlarmTrigger", "Invalid trigger for alarm "};
inline constexpr TText InvalidAlarmReset{"Cfgstr", "InvalidAlarmReset", "Invalid reset for alarm "};
inline constexpr TText InvalidCoefficient{"Cfgstr", "InvalidCoefficient", "Invalid linearisation coefficient"};
inline constexpr TText InvalidTrigger{"Cfgstr", "InvalidTrigger", "Invalid Trigger. Please enter a valid number"};
inline constexpr TText InvalidReset{"Cfgstr", "InvalidReset", "Invalid Reset. Please enter a valid number"};
// The limits are written into the wording and are not symmetrical, since civil time zones reach
// from UTC-12 to UTC+14. A change to the range checked has to be made here and in the translations
// as well.
inline constexpr TText InvalidUTCOffset{"Cfgstr", "InvalidUTCOffset", "Invalid offset. Must be between -12 and +14 hours."};
// Asks for an end strictly after the start: 08:00 to 08:00 does not meet it, and neither does a
// span over midnight such as 22:00 to 02:00. The comms, DIO, camera and GPS texts state the same
// rule for their schedules.
inline constexpr TText InvalidPowerEndTime{"Cfgstr", "InvalidPowerEndTime", "Invalid power schedule end time. End time must be greater than start time."};
inline constexpr TText InvalidPrimaryIP{"Cfgstr", "InvalidPrimaryIP", "Invalid primary IP address. Please re-enter."};
inline constexpr TText InvalidSecondaryIP{"Cfgstr", "InvalidSecondaryIP", "Invalid secondary IP address. Please re-enter."};
inline constexpr TText InvalidCommsEndTime{"Cfgstr", "InvalidCommsEndTime", "Invalid comms schedule end time. End time must be greater than start time."};
// Ends in a blank with no full stop, leaving room for the address or its number to be appended.
inline constexpr TText InvalidIPAcceptance{"Cfgstr", "InvalidIPAcceptance", "Invalid IP Acceptance address "};
inline constexpr TText InvalidDIOEndTime{"Cfgstr", "InvalidDIOEndTime", "Invalid DIO schedule end time. End time must be greater than start time."};
inline constexpr TText InvalidAOutZero{"Cfgstr", "InvalidAOutZero", "Invalid analog out zero value. Please enter a valid number."};
inline constexpr TText InvalidAOutSpan{"Cfgstr", "InvalidAOutSpan", "Invalid analog out span value. Please enter a valid number."};
inline constexpr TText InvalidCameraEndTime{"Cfgstr", "InvalidCameraEndTime", "Invalid camera schedule end time. End time must be greater than start time."};
// A closing fragment, as is ValidAddress: it begins with the full stop that ends the words before
// it. Put after a text that already has its own full stop, it would double the mark.
inline constexpr TText ValidNumber{"Cfgstr", "ValidNumber", ". Please enter a valid number."};
inline constexpr TText ValidAddress{"Cfgstr", "ValidAddress", ". Please enter a valid address."};
inline constexpr TText UnableToOpenFile{"Cfgstr", "UnableToOpenFile", "Could not open config file."};
// A middle fragment with a blank at each end: one part of the sentence goes before it and the
// holder of the address after it. A translation is bound to that same order, as there are no
// placeholders to move.
inline constexpr TText DuplicateSDI12Address{"Cfgstr", "DuplicateSDI12Address", " as the SDI-12 address is already assigned to "};
// The second placeholder touches the word "Table", so what fills it must bring its own leading
// blank, or be empty when there is no table to name. For row 3 and " 2" the text reads "row 3 of
// the Lookup Table 2."
inline constexpr TText LookupTableError{"Cfgstr", "LookupTableError", "There is an error in row %d of the Lookup Table%s. (The table must not contain any blanks and each column must be sorted in ascending order.)"};
inline constexpr TText LookupTableCorrect{"Cfgstr", "LookupTableCorrect", "The Lookup Table is formatted correctly."};
// Takes the kind of table, the maximum and the number of rows left out, not the number supplied:
// 25 rows against a maximum of 20 is reported with 20 and 5. The last two are both integers, so
// swapping them passes the placeholder check.
inline constexpr TText LookupTableTooBig{"Cfgstr", "LookupTableTooBig", "The maximum number of rows in an %s Lookup Table is %d.\r\n\r\n%d rows will be omitted."};
// The second placeholder stands alone after an empty line, so it takes a complete sentence giving
// the reason, with its own punctuation.
inline constexpr TText SamplerInvalidSetPoint{"Cfgstr", "SamplerInvalidSetPoint", "Invalid entry in Setpoint %d.\r\n\r\n%s"};
inline constexpr TText SamplerManualNotConnected{"Cfgstr", "SamplerManualNotConnected", "Please connect to a device first"};
inline constexpr TText SamplerManualQuestion{"Cfgstr", "SamplerManualQuestion", "Send manual sampler trigger?"};
inline constexpr TText SamplerManualSuccess{"Cfgstr", "SamplerManualSuccess", "Manual sample request sent to station"};
inline constexpr TText SamplerManualFail{"Cfgstr", "SamplerManualFail", "Error sending manual sample request."};
// The outcome between success and failure: the request had arrived although the send did not end
// properly. Reporting it as SamplerManualFail would hide that the trigger may still be set and
// that a repeat could act on top of it.
inline constexpr TText SamplerManualTaken{"Cfgstr", "SamplerManualTaken", "The logger took the request before the send ended: its manual sample trigger was set, and the logger may hold it set still."};
inline constexpr TText SamplerInvalidVal{"Cfgstr", "SamplerInvalidVal", "Invalid value."};
// Names a sensor although the constant's name is general; devices and alarms have their own
// questions below.
inline constexpr TText ConfirmDelete{"Cfgstr", "ConfirmDelete", "Are you sure you want to delete the selected sensor?"};
inline constexpr TText ConfirmDeleteDevice{"Cfgstr", "ConfirmDeleteDevice", "Are you sure you want to delete the selected device?"};
inline constexpr TText ConfirmDeleteAlarm{"Cfgstr", "ConfirmDeleteAlarm", "Are you sure you want to delete the selected alarm?"};
// This and the next two cover three ways of losing edits: leaving the screen, loading a file and
// reading the device's configuration again. In all three a yes discards the changes, so the answer
// must be known before anything in the editor is replaced.
inline constexpr TText SaveRequired{"Cfgstr", "SaveRequired", "The configuration has changed and has not been saved. Leaving this screen will delete any changes.\r\n\r\nAre you sure you want to do this?"};
inline constexpr TText LoadReplacesChanges{"Cfgstr", "LoadReplacesChanges", "The configuration has changed and has not been saved. Loading a file will delete any changes.\r\n\r\nAre you sure you want to do this?"};
inline constexpr TText ConfirmDiscard{"Cfgstr", "ConfirmDiscard", "Any configuration changes you have made will be lost and the current device configuration will be reloaded.\r\n\r\nAre you sure you want to do this?"};
inline constexpr TText ConfigSent{"Cfgstr", "ConfigSent", "Configuration sent successfully"};
inline constexpr TText OpenTemplateError{"Cfgstr", "OpenTemplateError", "Could not open template file."};
inline constexpr TText SaveError1{"Cfgstr", "SaveError1", "Unable to save %s config file."};
inline constexpr TText SaveError2{"Cfgstr", "SaveError2", "Unable to create configuration file."};
// Promises that the logger's own time is left alone, so the code that shows this must not write a
// substitute for the unreadable time until the user picks one.
inline constexpr TText InvalidTimeFormat{"Cfgstr", "InvalidTimeFormat", "Detected invalid value for %s.\r\nThe time the logger holds is kept until you set another.\r\n\r\nPlease review all schedule selections before saving."};
inline constexpr TText SMSDisclaimer{"Cfgstr", "SMSDisclaimer", "Enabling SMS feature will increase power consumption. Are you sure you wish to do this?"};
inline constexpr TText SMSSecurityWarning{"Cfgstr", "SMSSecurityWarning", "Allowing SMS from unlisted numbers could pose a security threat. Are you sure you wish to do this?"};
// A zero multiplier gives the same output for any input, so the reading would carry no
// measurement.
inline constexpr TText ScaleZeroMultiplier{"Cfgstr", "ScaleZeroMultiplier", "Multiplier is zero. Recheck parameters and recalculate."};
// By Ohm's law 20 mA through 250 ohms gives 5 V, too much for a 2.5 V range, while 100 ohms gives
// 2 V and fits. That is why the text offers either a higher range or a smaller resistor.
inline constexpr TText ScaleOverRange{"Cfgstr", "ScaleOverRange", "A full scale input signal (20mA) with this resistor value and/or analogue input range selection will over-range the input.\r\n\r\nPlease select a higher input range or a lower value resistor."};
// Quotes the entry as typed, so it takes text: the value could not be read as a number, and stray
// blanks become visible between the quotation marks.
inline constexpr TText ScaleNotANumber{"Cfgstr", "ScaleNotANumber", "\"%s\" is not a valid number. Please enter a valid number."};
// Scaling is a line through two points, and its slope divides by the difference of the inputs.
// With 4 and 4 that difference is zero and no slope exists.
inline constexpr TText ScaleEqualInputs{"Cfgstr", "ScaleEqualInputs", "The minimum and maximum inputs are equal. Please enter two different input values."};
inline constexpr TText AudioFileCompat{"Cfgstr", "AudioFileCompat", "Audio file is not compatible!"};
// Download means towards the logger in these audio texts, as the failure text with "not sent"
// shows.
inline constexpr TText AudioDLSuccess{"Cfgstr", "AudioDLSuccess", "Audio file download successful."};
inline constexpr TText AudioDLAbort{"Cfgstr", "AudioDLAbort", "Audio file download aborted."};
// Filled with the message first and the partition second, as in AudioDLFailPartly. Both are
// integers, so only the wording shows the order. These two apply once some data has gone out;
// AudioDLAbort and AudioDLFail do not mention a partial file in the logger.
inline constexpr TText AudioPartlySent{"Cfgstr", "AudioPartlySent", "Part of the sound file went to the logger before the send ended: the logger may hold part of it in message %d of partition %d. Send the file again to replace it."};
inline constexpr TText AudioDLFail{"Cfgstr", "AudioDLFail", "Error: Audio file not sent"};
inline constexpr TText AudioDLFailPartly{"Cfgstr", "AudioDLFailPartly", "Error: the audio file was sent only in part: the logger may hold part of it in message %d of partition %d. Send the file again to replace it."};
// Reset Device sent the defaults, but the logger did not take the clearing
// of its data pointers: the next unload would start from the old ones.
inline constexpr TText PointersNotCleared{
    "Cfgstr", "PointersNotCleared",
    "The device configuration was reset to the defaults, but the device's data pointers could not be cleared."};
// The limits 0 to 3 are part of the wording, unlike the upper message limit in the next text,
// which is filled in. A device with another number of partitions would need a different text.
inline constexpr TText AudioValInvalidPart{"Cfgstr", "AudioValInvalidPart", "Partition is invalid for script entry %d.\r\n\r\nMust be 0-3"};
// Takes four integers: message index, script entry, highest index allowed, partition. Index 9 in
// entry 2, with 8 messages in partition 1, is filled as 9, 2, 8, 1. A translation with the same
// four in another order still compares equal in SamePlaceholders, so its order has to be checked
// by reading.
inline constexpr TText AudioValInvalidMsg{"Cfgstr", "AudioValInvalidMsg", "Msg index (%d) is invalid for script entry %d.\r\n\r\nMust be 1-%d for Partition %d"};
inline constexpr TText AudioVal404{"Cfgstr", "AudioVal404", "Audio file %s not found."};
// File name first, partition second; the square brackets keep a name with blanks in it readable as
// one item.
inline constexpr TText AudioValTooBig{"Cfgstr", "AudioValTooBig", "Audio file [%s] is too long to fit in Partition %d"};
inline constexpr TText AudioValSuccess{"Cfgstr", "AudioValSuccess", "Script validated successfully"};
inline constexpr TText AudioValFail{"Cfgstr", "AudioValFail", "Script contains errors. Edit and try again"};
inline constexpr TText AudioScriptConf{"Cfgstr", "AudioScriptConf", "This will convert and upload sound files.\r\n\r\nDo you want to continue?"};
// Reports a failure before any sending: the device software has to stop first, and the text states
// that the script is then not sent. AudioRestartFail belongs to the other end of the work, when
// the software is started again.
inline constexpr TText AudioProgStopFail{"Cfgstr", "AudioProgStopFail", "Error stopping device software. Audio script will not be sent."};
inline constexpr TText AudioScriptSuccess{"Cfgstr", "AudioScriptSuccess", "Audio script completed."};
inline constexpr TText AudioScriptAbort{"Cfgstr", "AudioScriptAbort", "Script was aborted."};
inline constexpr TText AudioScriptError{"Cfgstr", "AudioScriptError", "An error occurred sending audio script.\r\n\r\nScript execution will now terminate."};
inline constexpr TText AudioScriptFail{"Cfgstr", "AudioScriptFail", "Audio script failed."};
inline constexpr TText AudioScriptMissing{"Cfgstr", "AudioScriptMissing", "Audio script not found."};
inline constexpr TText AudioRestartFail{"Cfgstr", "AudioRestartFail", "Error restarting device software."};
inline constexpr TText InvalidGPSEndTime{"Cfgstr", "InvalidGPSEndTime", "Invalid GPS schedule end time. End time must be greater than start time."};
// Eight characters are enough and seven are not. The text below allows 31 and rules out 32, which
// is tighter than the 63 characters a WPA2 passphrase may have, so a longer network password
// cannot be entered as it is.
inline constexpr TText WiFiPasswordTooShort{"Cfgstr", "WiFiPasswordTooShort", "Wi-Fi Password must be at least 8 characters in length."};
inline constexpr TText WiFiPasswordTooLong{"Cfgstr", "WiFiPasswordTooLong", "Wi-Fi Password must be no more than 31 characters in length."};
// The clash depends on port and mode together: two channels both on port 502 conflict in the same
// mode, while the wording leaves equal ports open when the modes differ.
inline constexpr TText InvalidEthernetServerConfiguration{"Cfgstr", "InvalidEthernetServerConfiguration", "Both Ethernet channels' Server ports cannot be identical when set to the same mode."};
inline constexpr TText DefaultError1{"Cfgstr", "DefaultError1", "No default configuration file found."};
// Says that the data pointers are reset too, which the _K8 wording below leaves out. The choice
// between them has to follow what the reset does, since the user agrees to losing the pointers
// only here.
inline constexpr TText DefaultConfirm1{"Cfgstr", "DefaultConfirm1", "Are you sure you want to clear the device configuration? All device configuration settings and data pointers will be reset to the defaults."};
inline constexpr TText DefaultConfirm1_K8{"Cfgstr", "DefaultConfirm1_K8", "Are you sure you want to clear the device configuration? All device configuration settings will be reset to the default."};
inline constexpr TText OpenDefaultError{"Cfgstr", "OpenDefaultError", "Error opening default configuration file - file missing/corrupt?"};
// For a default that already exists; DefaultConfirmNew asks when there is none yet for the device
// type. The choice therefore needs a look for the existing file before the question is put.
inline constexpr TText DefaultConfirmOverWrite{"Cfgstr", "DefaultConfirmOverWrite", "Are you sure you want to overwrite the default configuration with the current configuration?"};
inline constexpr TText DefaultConfirmNew{"Cfgstr", "DefaultConfirmNew", "Are you sure you want to save the current configuration as the default configuration for this device type?"};
inline constexpr TText FWOutdated_K8{"Cfgstr", "FWOutdated_K8", "Upgrade device to latest firmware to enable manual SDI-12 configuration.\r\nCurrent version is %s"};
// Lower case and without a full stop, so it can stand inside a sentence in place of a version, as
// in "Current version is not known".
inline constexpr TText FWVersionNotKnown{"Cfgstr", "FWVersionNotKnown", "not known"};
inline constexpr TText FileDecryptionFailed{"Cfgstr", "FileDecryptionFailed", "File decryption failed. Please check the key is correct."};
inline constexpr TText FileEncryptionFailed{"Cfgstr", "FileEncryptionFailed", "File encryption failed."};
inline constexpr TText UnableToEncrypt{"Cfgstr", "UnableToEncrypt", "Unable to encrypt %s"};
inline constexpr TText LoadSharedCaption{"Cfgstr", "LoadSharedCaption", "Load Shared Configuration File"};
// Begins with a bare carriage return, unlike the paired line breaks elsewhere in this unit. It is
// part of the wording and Tr passes it on, as it does for SaveSharedPrompt.
inline constexpr TText LoadSharedPrompt{"Cfgstr", "LoadSharedPrompt", "\rEnter the decryption key provided with the file."};
inline constexpr TText SaveSharedCaption{"Cfgstr", "SaveSharedCaption", "Save Shared Configuration File"};
inline constexpr TText SaveSharedPrompt{"Cfgstr", "SaveSharedPrompt", "\rEnter encryption key. Please note and provide this key to the recipient of the shared file."};
// For a send the device did not confirm. The profile keeps its old configuration, so the editor's
// changes still count as unsent; code showing this must not have stored them in the profile.
inline constexpr TText ConfigNotSent{"Cfgstr", "ConfigNotSent", "The configuration was not sent: the device did not confirm it. Your changes are kept in this editor, and the profile keeps the configuration it had."};
// For a send that broke off without knowing which blocks arrived. The profile is left as it was,
// so it may differ from the logger until the next complete send.
inline constexpr TText ConfigPartlySent{"Cfgstr", "ConfigPartlySent", "The configuration was partly sent: the logger may hold some of the changes. Your changes are kept in this editor, and the profile keeps the configuration it had."};
// Takes the blocks held first and the blocks in this send second: 3 and 5 mean that two are still
// to go. Unlike ConfigPartlySent it says that the profile has taken over the held blocks, so the
// profile must be updated with exactly those when this is shown.
inline constexpr TText ConfigPartlySentHeld{"Cfgstr", "ConfigPartlySentHeld", "The configuration was partly sent: the logger holds %d of the %d blocks of this send, and the profile now holds them too. The changes of the other blocks are kept in this editor, still to be sent."};
// A complete sentence that adds to a count of held blocks: blocks outside the count may have
// arrived as well, and sending them again settles it.
inline constexpr TText ConfigPartlySentUnknown{"Cfgstr", "ConfigPartlySentUnknown", "The logger may also hold some of the changes of the other blocks: they go again with the next send."};
inline constexpr TText ConfigSendCancelledPartlyHeld{"Cfgstr", "ConfigSendCancelledPartlyHeld", "The send was cancelled after part of the configuration went out: the logger holds %d of the %d blocks of this send, and the profile now holds them too. The changes of the other blocks are kept in this editor, still to be sent."};
// Here the value is refused before anything goes out, so the logger is unchanged. This differs
// from ConfigNotSent, where a send was tried and not confirmed.
inline constexpr TText ConfigNotSendable{"Cfgstr", "ConfigNotSendable", "The configuration was not sent: it holds a value the device cannot take, so nothing was sent. Your changes are kept in this editor; please correct the value and send again."};
// All three placeholders take text, the upper limit included, so a number has to be turned into a
// string before formatting. The order is field, value found, highest address.
inline constexpr TText AddressBeyondDevice{"Cfgstr", "AddressBeyondDevice", "%s holds %s, which is no comms address the device can answer at (0 to %s). Nothing was taken."};
inline constexpr TText TextHoldsLineBreak{"Cfgstr", "TextHoldsLineBreak", "%s holds a line break or another control character, which the device cannot store. Please remove it."};
inline constexpr TText HostNameHoldsBlank{"Cfgstr", "HostNameHoldsBlank", "%s holds a blank, which a host name cannot hold. Please remove it."};
inline constexpr TText ConfigSavedTo{"Cfgstr", "ConfigSavedTo", "Configuration saved to %s"};
inline constexpr TText ReportSavedTo{"Cfgstr", "ReportSavedTo", "Configuration report saved to %s"};
inline constexpr TText ConfigSendCancelled{"Cfgstr", "ConfigSendCancelled", "The configuration was not sent: the send was cancelled. Your changes are kept in this editor, and the profile keeps the configuration it had."};
// Pairs with ConfigSendCancelled, which is for a cancel before anything went out. This one leaves
// open what the logger holds; when the held blocks are known, ConfigSendCancelledPartlyHeld gives
// their count.
inline constexpr TText ConfigSendCancelledPartly{"Cfgstr", "ConfigSendCancelledPartly", "The send was cancelled after part of the configuration went out: the logger may hold some of the changes. Your changes are kept in this editor, and the profile keeps the configuration it had."};
// The new address comes first and the old one second.
inline constexpr TText CommsAddressMayHaveMoved{"Cfgstr", "CommsAddressMayHaveMoved", "The logger may now answer at comms address %d instead of %d."};
// The order is the reverse of the text above: the old address, still in use, comes first. For a
// change from 1 to 5 this one is filled with 1, 5 and the one above with 5, 1. Both hold two
// integers, so a mix-up would format without complaint.
inline constexpr TText CommsAddressKept{"Cfgstr", "CommsAddressKept", "The logger still answers at comms address %d, not at %d."};
inline constexpr TText ReconnectAndSend{"Cfgstr", "ReconnectAndSend", "Reconnect to the device and send the configuration again?"};
inline constexpr TText ConfigStoreWriteFailed{"Cfgstr", "ConfigStoreWriteFailed", "Unable to write %s"};
inline constexpr TText HeldValue{"Cfgstr", "HeldValue", "(stored: %s)"};
// Both placeholders are texts, so the placeholder check cannot tell them apart: the value that
// comes back is first, the one to step down from second.
inline constexpr TText HeldTimeBelow{"Cfgstr", "HeldTimeBelow", "%s: one step down from %s puts it back"};
// Promises that the table on screen is untouched, so a file has to be read and judged completely
// before any row is replaced. FileNotLoaded makes the same promise for the editor.
inline constexpr TText RatingFileNotLoaded{"Cfgstr", "RatingFileNotLoaded", "The file \"%s\" holds no rating table: it is empty, holds no row of two values or is no text file. Nothing was loaded; the table keeps what it showed."};
inline constexpr TText FileNotLoaded{"Cfgstr", "FileNotLoaded", "The file \"%s\" holds no whole configuration of this model: it is empty, cut short, damaged or another model's file. Nothing was loaded; the editor keeps what it showed."};

// Every constant above has its address here. The compiler does not notice one left out: it would
// still show through Tr, but AllTexts and the checks built on it would pass it by. The order need
// not follow the declarations; PointersNotCleared, for one, stands last. The array's size follows
// from its entries, and the span in TTextUnit takes it from there, so a new text needs only its
// constant and one entry here.
inline constexpr const TText* All[] = {
    &lblSiteName, &lblUTCOffset, &lblDateFormat, &lblSecurityString, &DefaultEmpty, &DefaultDisabled,
    &WindDevice, &WindSpeed, &WindDirection, &GeneralPre, &SystemPre, &PowerPre, &CommsPre, &Comms1Pre,
    &Comms2Pre, &CommsModemTCPServerUpTimePre, &CommsModemInhibitUDPPre, &AddressingPre, &SchedulePre,
    &MeasuringPre, &IOPre, &IOAPre, &DigitalOutPre, &DigitalIOPre, &AnaloguePre, &SensorsPre, &SensorMisc,
    &AlarmsPre, &SDI12Pre, &SSIPre, &DigDevPre, &CameraPre, &UserConfigPre, &SMSPre, &UserMsgPre, &WiFiPre,
    &LookupTablePre, &LookupTableSingularPre, &SamplerPre, &GPSConfigPre, &IntBattery, &IntSupply,
    &IntTemperature, &ScaleInputRange, &ScaleInput, &ScaleOutputRange, &ScaleOutput, &GTDurationTooLong,
    &InvalidBattOffset, &InvalidSupplyOffset, &InvalidTempOffset, &SampleRateTooHigh, &SampleRateNotFactor,
    &SSIStartRegZero, &SSIInvalidWriteVal, &SSIWriteValNoRegister, &InvalidMultiplier, &InvalidOffset,
    &InvalidUserFactor, &InvalidUserOffset, &InvalidAirTempOffset, &InvalidCalibOffset, &InvalidReject,
    &InvalidRejectLow, &InvalidRejectHigh, &InvalidLogHysteresis, &InvalidAlarmTrigger, &InvalidAlarmReset,
    &InvalidCoefficient, &InvalidTrigger, &InvalidReset, &InvalidUTCOffset, &InvalidPowerEndTime,
    &InvalidPrimaryIP, &InvalidSecondaryIP, &InvalidCommsEndTime, &InvalidIPAcceptance, &InvalidDIOEndTime,
    &InvalidAOutZero, &InvalidAOutSpan, &InvalidCameraEndTime, &ValidNumber, &ValidAddress, &UnableToOpenFile,
    &DuplicateSDI12Address, &LookupTableError, &LookupTableCorrect, &LookupTableTooBig,
    &SamplerInvalidSetPoint, &SamplerManualNotConnected, &SamplerManualQuestion, &SamplerManualSuccess,
    &SamplerManualFail, &SamplerManualTaken, &SamplerInvalidVal, &ConfirmDelete, &ConfirmDeleteDevice, &ConfirmDeleteAlarm,
    &SaveRequired, &LoadReplacesChanges, &ConfirmDiscard, &ConfigSent, &ConfigNotSent, &ConfigPartlySent, &ConfigPartlySentHeld, &ConfigPartlySentUnknown, &ConfigSendCancelledPartlyHeld, &ConfigNotSendable, &ConfigSendCancelled, &ConfigSendCancelledPartly, &TextHoldsLineBreak, &AddressBeyondDevice, &HostNameHoldsBlank, &ConfigSavedTo, &ReportSavedTo, &CommsAddressKept, &CommsAddressMayHaveMoved, &ReconnectAndSend, &OpenTemplateError, &SaveError1, &SaveError2,
    &InvalidTimeFormat, &SMSDisclaimer, &SMSSecurityWarning, &ScaleZeroMultiplier, &ScaleOverRange,
    &ScaleNotANumber, &ScaleEqualInputs,
    &AudioFileCompat, &AudioDLSuccess, &AudioDLAbort, &AudioPartlySent, &AudioDLFail, &AudioDLFailPartly, &AudioValInvalidPart, &AudioValInvalidMsg,
    &AudioVal404, &AudioValTooBig, &AudioValSuccess, &AudioValFail, &AudioScriptConf, &AudioProgStopFail,
    &AudioScriptSuccess, &AudioScriptAbort, &AudioScriptError, &AudioScriptFail, &AudioScriptMissing,
    &AudioRestartFail, &InvalidGPSEndTime, &WiFiPasswordTooShort, &WiFiPasswordTooLong,
    &InvalidEthernetServerConfiguration, &DefaultError1, &DefaultConfirm1, &DefaultConfirm1_K8,
    &OpenDefaultError, &DefaultConfirmOverWrite, &DefaultConfirmNew, &FWOutdated_K8, &FWVersionNotKnown,
    &FileDecryptionFailed, &FileEncryptionFailed, &UnableToEncrypt, &LoadSharedCaption, &LoadSharedPrompt, &SaveSharedCaption, &SaveSharedPrompt, &ConfigStoreWriteFailed, &HeldValue, &HeldTimeBelow, &FileNotLoaded, &RatingFileNotLoaded, &PointersNotCleared
};
} // namespace Cfgstr
