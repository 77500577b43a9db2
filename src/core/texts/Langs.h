/*
 * Supplies the English captions, labels, questions and messages of three windows as compile-time
 * constants, with no logic of its own. Every entry names its group, then itself, then gives the
 * text, and the prefix of the name tells which window it belongs to. Code can use one constant
 * directly or walk the pointer list at the end to reach the whole group. Several entries share the
 * same English words on purpose of separate names, so an entry has to be identified by its name
 * and not by its text.
 */
#pragma once

#include "Texts.h"

// Window texts of the main window, the preferences dialog and the encryption
// manager, named <window>_<component>. All translate.
// Placeholders are printf style and filled in order by the code that shows
namespace Langs {
// The same name and number also stand inside the text of
// EncryptionManager_rgpEncryptionAction_Item1, so a change here has to be made there as well.
inline constexpr TText Main_Title{"Langs", "Main_Title", "Vantelo 3"};
inline constexpr TText Main_actK8Calib{"Langs", "Main_actK8Calib", "Perform TamrixK8 Calibration"};
inline constexpr TText Main_actK8Diagnostics{"Langs", "Main_actK8Diagnostics", "Diagnostics"};
inline constexpr TText Main_actK8SDI12Commands{"Langs", "Main_actK8SDI12Commands", "SDI-12 Command"};
// Main_barAbort has the same word under its own name. A new wording for one leaves the other as it
// was, so change both if they are to read alike.
inline constexpr TText Main_actAbort{"Langs", "Main_actAbort", "Abort"};
inline constexpr TText Main_actAbout{"Langs", "Main_actAbout", "About"};
inline constexpr TText Main_actAudio{"Langs", "Main_actAudio", "Audio Config"};
inline constexpr TText Main_actAutoUpgrade{"Langs", "Main_actAutoUpgrade", "Auto Upgrade"};
// The name speaks of a graph but the user reads "Calibration Values". To find an entry from what
// is on the screen, search the third string rather than the names.
inline constexpr TText Main_actCalibGraph{"Langs", "Main_actCalibGraph", "Calibration Values"};
inline constexpr TText Main_actCalibration{"Langs", "Main_actCalibration", "Calibration"};
inline constexpr TText Main_actCheckSWV{"Langs", "Main_actCheckSWV", "Check SWV"};
inline constexpr TText Main_actCheckWeb{"Langs", "Main_actCheckWeb", "Check for New Versions"};
// Clear Device, Clear Local Data, Clear Logs and, further down, Reset Device are told apart by
// these few words alone. A translation has to keep the four distinct, or a user may pick the wrong
// one.
inline constexpr TText Main_actClearDevice{"Langs", "Main_actClearDevice", "Clear Device"};
inline constexpr TText Main_actClearLocalData{"Langs", "Main_actClearLocalData", "Clear Local Data"};
inline constexpr TText Main_actClearLogs{"Langs", "Main_actClearLogs", "Clear Logs"};
inline constexpr TText Main_actClose{"Langs", "Main_actClose", "Close"};
// The two Comms entries differ by a single digit in both name and text, so check both places when
// copying one of them.
inline constexpr TText Main_actComms1Commands{"Langs", "Main_actComms1Commands", "Comms 1 Cmd"};
inline constexpr TText Main_actComms2Commands{"Langs", "Main_actComms2Commands", "Comms 2 Cmd"};
inline constexpr TText Main_actConfigGeneral{"Langs", "Main_actConfigGeneral", "General"};
inline constexpr TText Main_actConfigReset{"Langs", "Main_actConfigReset", "Reset Device"};
inline constexpr TText Main_actConnect{"Langs", "Main_actConnect", "Connect"};
inline constexpr TText Main_actCustData{"Langs", "Main_actCustData", "Customer Data"};
inline constexpr TText Main_actDeleteProgram{"Langs", "Main_actDeleteProgram", "Delete Programs"};
inline constexpr TText Main_actDiscard{"Langs", "Main_actDiscard", "Discard Changes"};
inline constexpr TText Main_actDisconnect{"Langs", "Main_actDisconnect", "Disconnect"};
// By the usual menu convention, an ampersand marks the letter after it as the access key and is
// not shown itself, so this reads "Edit..." with E as the key. A translation places the mark in
// front of a letter of its own word, and a real ampersand would be written twice.
inline constexpr TText Main_actEditProfile{"Langs", "Main_actEditProfile", "&Edit..."};
// Marks x and not E, because Main_actEditProfile already marks E and the two would clash if they
// shared a menu.
inline constexpr TText Main_actExit{"Langs", "Main_actExit", "E&xit"};
inline constexpr TText Main_actExport{"Langs", "Main_actExport", "Export"};
inline constexpr TText Main_actFetchPointers{"Langs", "Main_actFetchPointers", "Fetch Pointers"};
inline constexpr TText Main_actQuendalFXCalib{"Langs", "Main_actQuendalFXCalib", "QuendalFX Calib."};
// The private and public entries read exactly the same in English, so only the names separate
// them. Code that compares the displayed text cannot tell which one it has.
inline constexpr TText Main_actIntegerDatabasePrivate{"Langs", "Main_actIntegerDatabasePrivate", "Integer Database"};
inline constexpr TText Main_actIntegerDatabasePublic{"Langs", "Main_actIntegerDatabasePublic", "Integer Database"};
// Forms a pair with Main_actSaveConfig, "Save to Disk"; a translation should use the same word for
// disk in both so that they read as opposites.
inline constexpr TText Main_actLoadConfig{"Langs", "Main_actLoadConfig", "Load from Disk"};
// "Program" can be read as a noun or as a verb, and Main_ribGrpProgramLogger uses the same single
// word. A language with two different words has to choose one for each entry.
inline constexpr TText Main_actLoggerProgram{"Langs", "Main_actLoggerProgram", "Program"};
inline constexpr TText Main_actLogSDI12Info{"Langs", "Main_actLogSDI12Info", "Log SDI12 info"};
inline constexpr TText Main_actManualUpgrade{"Langs", "Main_actManualUpgrade", "Manual Upgrade"};
inline constexpr TText Main_actNewProfile{"Langs", "Main_actNewProfile", "&New..."};
inline constexpr TText Main_actOfflineConfig{"Langs", "Main_actOfflineConfig", "Offline Configuration"};
inline constexpr TText Main_actOpenProfile{"Langs", "Main_actOpenProfile", "&Open..."};
inline constexpr TText Main_actOverview{"Langs", "Main_actOverview", "Overview"};
inline constexpr TText Main_actPreferences{"Langs", "Main_actPreferences", "Preferences"};
inline constexpr TText Main_actQCChecks{"Langs", "Main_actQCChecks", "Perform QC Checks"};
inline constexpr TText Main_actQCLog{"Langs", "Main_actQCLog", "View QC Log"};
inline constexpr TText Main_actQuickConnect{"Langs", "Main_actQuickConnect", "Quick Connect"};
// A bare verb: that it concerns the clock can be seen only from the name. The same goes for "Sync"
// in Main_actSyncClock, so a translator needs the names as well as the texts.
inline constexpr TText Main_actReadClock{"Langs", "Main_actReadClock", "Read"};
// Here the database is what gets restored. In Main_actRestoreCalibration, "Restore From DB", it is
// the source and the calibration is what gets restored, so the two must not be translated alike.
inline constexpr TText Main_actRestoreK8DB{"Langs", "Main_actRestoreK8DB", "Restore K8 DB"};
inline constexpr TText Main_actRestoreCalibration{"Langs", "Main_actRestoreCalibration", "Restore From DB"};
inline constexpr TText Main_actRetrieveCalibration{"Langs", "Main_actRetrieveCalibration", "Retrieve Calibration"};
inline constexpr TText Main_actRetrieveConfig{"Langs", "Main_actRetrieveConfig", "Retrieve Config"};
inline constexpr TText Main_actSaveConfig{"Langs", "Main_actSaveConfig", "Save to Disk"};
inline constexpr TText Main_actSDI12Cfg{"Langs", "Main_actSDI12Cfg", "SDI-12"};
inline constexpr TText Main_actServiceLog{"Langs", "Main_actServiceLog", "View Service Log"};
inline constexpr TText Main_actSetDefaultConfig{"Langs", "Main_actSetDefaultConfig", "Save as Default"};
inline constexpr TText Main_actStartPrograms{"Langs", "Main_actStartPrograms", "Start Programs"};
inline constexpr TText Main_actStopPrograms{"Langs", "Main_actStopPrograms", "Stop Programs"};
inline constexpr TText Main_actSyncClock{"Langs", "Main_actSyncClock", "Sync"};
inline constexpr TText Main_actTerminal{"Langs", "Main_actTerminal", "Terminal"};
// The name speaks of toggling, but the text words only the start. A caption for a capture that is
// already running cannot come from this entry.
inline constexpr TText Main_actToggleCapture{"Langs", "Main_actToggleCapture", "Start Capture"};
// The access key is the first l of "All". Main_btnMenuUnloadAllData shows the same words without
// the mark, so the two strings are not equal when compared.
inline constexpr TText Main_actUnloadAll{"Langs", "Main_actUnloadAll", "Unload A&ll Data"};
// "Automatic" and "Manual" are adjectives whose noun is left out. The full forms are in
// Main_dxBarLargeButton1 and Main_btnMenuManualUnload, and they show which noun a translated
// ending has to agree with.
inline constexpr TText Main_actUnloadAuto{"Langs", "Main_actUnloadAuto", "Automatic"};
inline constexpr TText Main_actUnloadManual{"Langs", "Main_actUnloadManual", "Manual"};
inline constexpr TText Main_actUnlockCalibration{"Langs", "Main_actUnlockCalibration", "Unlock Calibration"};
inline constexpr TText Main_actUpgradeToK4FX{"Langs", "Main_actUpgradeToK4FX", "Upgrade to K4FX"};
inline constexpr TText Main_actUpgradeToK9FX{"Langs", "Main_actUpgradeToK9FX", "Upgrade to K9FX"};
// Shown simply as "Data"; the sensor appears in the name only.
inline constexpr TText Main_actViewSensor{"Langs", "Main_actViewSensor", "Data"};
inline constexpr TText Main_barAbort{"Langs", "Main_barAbort", "Abort"};
inline constexpr TText Main_btnMenuManualUnload{"Langs", "Main_btnMenuManualUnload", "Manual Unload"};
inline constexpr TText Main_btnMenuUnloadAllData{"Langs", "Main_btnMenuUnloadAllData", "Unload All Data"};
// The number in the name says nothing about the content, so go by the text: 1 is the automatic
// unload, and 5 repeats the word of Main_actConnect.
inline constexpr TText Main_dxBarLargeButton1{"Langs", "Main_dxBarLargeButton1", "Automatic Unload"};
inline constexpr TText Main_dxBarLargeButton5{"Langs", "Main_dxBarLargeButton5", "Connect"};
// Easily confused with Main_ribGrpDiagnostics: this one, with K8 in its name, reads plain
// "Diagnostics", while the one with the plain name reads "Legacy Diagnostics".
inline constexpr TText Main_ribGrpK8Diagnostics{"Langs", "Main_ribGrpK8Diagnostics", "Diagnostics"};
inline constexpr TText Main_ribGrpAdvanced{"Langs", "Main_ribGrpAdvanced", "Advanced"};
inline constexpr TText Main_ribGrpCalibration{"Langs", "Main_ribGrpCalibration", "Calibration"};
inline constexpr TText Main_ribGrpClock{"Langs", "Main_ribGrpClock", "Clock"};
// Name and text part ways here and in the next entry. This one reads "General", like
// Main_actConfigGeneral, and Main_ribGrpConfigViews reads "Configuration", like
// Main_ribPgConfigure.
inline constexpr TText Main_ribGrpConfigLogger{"Langs", "Main_ribGrpConfigLogger", "General"};
inline constexpr TText Main_ribGrpConfigViews{"Langs", "Main_ribGrpConfigViews", "Configuration"};
inline constexpr TText Main_ribGrpConnections{"Langs", "Main_ribGrpConnections", "Connections"};
// Abbreviated, while Main_ribGrpDBPublic spells the word out. The two would otherwise look the
// same to the user, so a translation should keep them different too.
inline constexpr TText Main_ribGrpDatabases{"Langs", "Main_ribGrpDatabases", "DBs"};
inline constexpr TText Main_ribGrpDBPublic{"Langs", "Main_ribGrpDBPublic", "Databases"};
inline constexpr TText Main_ribGrpDiagnostics{"Langs", "Main_ribGrpDiagnostics", "Legacy Diagnostics"};
// The name says logs, yet the caption is "K8 View".
inline constexpr TText Main_ribGrpLogs{"Langs", "Main_ribGrpLogs", "K8 View"};
inline constexpr TText Main_ribGrpProgramLogger{"Langs", "Main_ribGrpProgramLogger", "Program"};
inline constexpr TText Main_ribGrpQualityControl{"Langs", "Main_ribGrpQualityControl", "Quality Control"};
inline constexpr TText Main_ribGrpUnload{"Langs", "Main_ribGrpUnload", "Unload"};
inline constexpr TText Main_ribGrpViewAdv{"Langs", "Main_ribGrpViewAdv", "Information"};
inline constexpr TText Main_ribGrpViews{"Langs", "Main_ribGrpViews", "Views"};
// One of four entries that read "Advanced", next to Main_ribGrpAdvanced, Preferences_btnAdvanced
// and Preferences_tbsAdvanced. Each is translated by itself, so a new wording has to be carried to
// all four to stay uniform.
inline constexpr TText Main_ribPgAdvanced{"Langs", "Main_ribPgAdvanced", "Advanced"};
inline constexpr TText Main_ribPgConfigure{"Langs", "Main_ribPgConfigure", "Configuration"};
inline constexpr TText Main_ribPgHome{"Langs", "Main_ribPgHome", "Home"};
inline constexpr TText Main_ribPgManufacture{"Langs", "Main_ribPgManufacture", "Manufacture"};
inline constexpr TText Preferences_Title{"Langs", "Preferences_Title", "Preferences"};
// The blanks at both ends belong to the text, as they do in several other captions of this dialog.
// Trimming them changes the string that is shown and breaks an exact comparison with it.
inline constexpr TText Preferences_rgpDefaultFileName{"Langs", "Preferences_rgpDefaultFileName", " Default File Name "};
// The choices are numbered from 1 in their names. Code that counts choices from zero has to add
// one: with the order kept as here, index 2 is _Item3, "Profile Name". Swapping two texts changes
// what users believe they picked, but not which choice is selected.
inline constexpr TText Preferences_rgpDefaultFileName_Item1{"Langs", "Preferences_rgpDefaultFileName_Item1", "Serial Number"};
inline constexpr TText Preferences_rgpDefaultFileName_Item2{"Langs", "Preferences_rgpDefaultFileName_Item2", "Logger Name"};
inline constexpr TText Preferences_rgpDefaultFileName_Item3{"Langs", "Preferences_rgpDefaultFileName_Item3", "Profile Name"};
inline constexpr TText Preferences_rgpTimeOption{"Langs", "Preferences_rgpTimeOption", " View Data From FX Data Loggers In "};
// As the three choices are worded, take a reading at 12:00 UTC in summer, in a zone one hour ahead
// of UTC that adds one hour of daylight time. This choice shows 12:00, the second shows 13:00
// because it stays on standard time all year, and the third shows 14:00.
inline constexpr TText Preferences_rgpTimeOption_Item1{"Langs", "Preferences_rgpTimeOption_Item1", "UTC Time (Actual Logger Time)"};
inline constexpr TText Preferences_rgpTimeOption_Item2{"Langs", "Preferences_rgpTimeOption_Item2", "Local Standard Time Always"};
inline constexpr TText Preferences_rgpTimeOption_Item3{"Langs", "Preferences_rgpTimeOption_Item3", "Local Standard/Daylight Time"};
inline constexpr TText Preferences_rgpAutomaticUpdates{"Langs", "Preferences_rgpAutomaticUpdates", "Automatic Updates "};
// "(Default)" is plain text and sets nothing. If another choice becomes the preset one, the word
// has to move with it.
inline constexpr TText Preferences_rgpAutomaticUpdates_Item1{"Langs", "Preferences_rgpAutomaticUpdates_Item1", "Check for updates from Torvesk Solutions (Default)"};
inline constexpr TText Preferences_rgpAutomaticUpdates_Item2{"Langs", "Preferences_rgpAutomaticUpdates_Item2", "Do not check for updates"};
inline constexpr TText Preferences_rgpAutomaticUpdates_Item3{"Langs", "Preferences_rgpAutomaticUpdates_Item3", "Check custom location"};
inline constexpr TText Preferences_btnAdvanced{"Langs", "Preferences_btnAdvanced", "Advanced"};
inline constexpr TText Preferences_btnCancel{"Langs", "Preferences_btnCancel", "Cancel"};
// Five entries of this dialog read "...", and only the name tells which folder or location each
// belongs to. The text is the same in any language, but each still needs its own entry to be found
// by name.
inline constexpr TText Preferences_btnCSVFolder{"Langs", "Preferences_btnCSVFolder", "..."};
inline constexpr TText Preferences_btnDataFolder{"Langs", "Preferences_btnDataFolder", "..."};
inline constexpr TText Preferences_btnDataLocation{"Langs", "Preferences_btnDataLocation", "..."};
inline constexpr TText Preferences_btnEncryption{"Langs", "Preferences_btnEncryption", "Configuration Encryption"};
inline constexpr TText Preferences_btnExporting{"Langs", "Preferences_btnExporting", "Exporting"};
inline constexpr TText Preferences_btnImagesFolder{"Langs", "Preferences_btnImagesFolder", "..."};
inline constexpr TText Preferences_btnInstallerLoc{"Langs", "Preferences_btnInstallerLoc", "..."};
inline constexpr TText Preferences_btnOK{"Langs", "Preferences_btnOK", "OK"};
inline constexpr TText Preferences_btnStartup{"Langs", "Preferences_btnStartup", "Startup Options"};
inline constexpr TText Preferences_cbxAutoConnect{"Langs", "Preferences_cbxAutoConnect", "Automatically connect to device"};
// "The defaults below" refers to the position on the dialog. If the fields captioned by
// Preferences_gbxExportDefaults are moved above this option or to another page, the wording stops
// being true.
inline constexpr TText Preferences_cbxAutoExport{"Langs", "Preferences_cbxAutoExport", "Automatically export unloaded data using the defaults below"};
inline constexpr TText Preferences_cbxAutoLoadProfile{"Langs", "Preferences_cbxAutoLoadProfile", "Automatically open most recent profile"};
// The wording ties the unload to a connection having been made, so it describes a step that
// follows connecting, whether or not Preferences_cbxAutoConnect made the connection.
inline constexpr TText Preferences_cbxAutoUnload{"Langs", "Preferences_cbxAutoUnload", "Automatically unload latest data from device after connecting"};
// The limit to one logger type is stated in the text only, so it has to be edited if the option
// comes to cover further types.
inline constexpr TText Preferences_cbxLoggerSOD{"Langs", "Preferences_cbxLoggerSOD", "Retrieve SOD pointer from logger (only applies to TamrixK4FX)"};
inline constexpr TText Preferences_cbxShowWebsite{"Langs", "Preferences_cbxShowWebsite", "Show Torvesk website on welcome page"};
// Speaks of a csv file written on its own, apart from the export in Preferences_cbxAutoExport. The
// labels keep them apart as well: Preferences_Label7 names the csv target and Preferences_Label4
// the export target.
inline constexpr TText Preferences_cbxWriteCSV{"Langs", "Preferences_cbxWriteCSV", "Automatically write unloaded data to csv file"};
// The colon at the end, here and in the next entry, leads on to a value beside the option, so a
// translation should keep it last.
inline constexpr TText Preferences_cbxZRXPUseSiteName{"Langs", "Preferences_cbxZRXPUseSiteName", "Use Site Name and Parameter Name in Export ID:"};
inline constexpr TText Preferences_chkZRXPIncludeQuality{"Langs", "Preferences_chkZRXPIncludeQuality", "Include default quality code in export:"};
inline constexpr TText Preferences_gbxZRXPOptions{"Langs", "Preferences_gbxZRXPOptions", " ZRXP "};
inline constexpr TText Preferences_gbxExportDefaults{"Langs", "Preferences_gbxExportDefaults", " Export Defaults "};
// The label numbers start at 3 and carry no meaning, so match a label to its field by the text.
// Labels 4, 5 and 7 end in a blank after the colon and the others do not, which matters to code
// that joins or compares them.
inline constexpr TText Preferences_Label3{"Langs", "Preferences_Label3", "Export data in this format:"};
inline constexpr TText Preferences_Label4{"Langs", "Preferences_Label4", "Export data to: "};
inline constexpr TText Preferences_Label5{"Langs", "Preferences_Label5", "Export Tamrix-CAM images to: "};
inline constexpr TText Preferences_Label6{"Langs", "Preferences_Label6", "Data Storage Location:"};
inline constexpr TText Preferences_Label7{"Langs", "Preferences_Label7", "Write csv file to: "};
inline constexpr TText Preferences_Label8{"Langs", "Preferences_Label8", "Invalid/NAN Value:"};
inline constexpr TText Preferences_Label9{"Langs", "Preferences_Label9", "Quality:"};
// L is the access key. The square brackets are shown as they stand and are not a placeholder.
inline constexpr TText Preferences_lblLanguages{"Langs", "Preferences_lblLanguages", "&Language [Locale]:"};
// The three tbs entries repeat the words of Preferences_btnAdvanced, Preferences_btnExporting and
// Preferences_btnStartup. Reword them in pairs, or one subject appears under two names in the same
// dialog.
inline constexpr TText Preferences_tbsAdvanced{"Langs", "Preferences_tbsAdvanced", "Advanced"};
inline constexpr TText Preferences_tbsExporting{"Langs", "Preferences_tbsExporting", "Exporting"};
inline constexpr TText Preferences_tbsStartup{"Langs", "Preferences_tbsStartup", "Startup Options"};
inline constexpr TText EncryptionManager_Title{"Langs", "EncryptionManager_Title", "Configuration Encryption Manager"};
inline constexpr TText EncryptionManager_btnCancel{"Langs", "EncryptionManager_btnCancel", "Cancel"};
// Spelled btnOk, whereas the preferences dialog has btnOK. Names are case-sensitive, so the wrong
// spelling does not compile as a constant and does not match as a string.
inline constexpr TText EncryptionManager_btnOk{"Langs", "EncryptionManager_btnOk", "OK"};
inline constexpr TText EncryptionManager_chkNoPromptAgain{"Langs", "EncryptionManager_chkNoPromptAgain", "Do not ask again"};
inline constexpr TText EncryptionManager_lblEncryptionKey{"Langs", "EncryptionManager_lblEncryptionKey", "Encryption Key:"};
inline constexpr TText EncryptionManager_rgpEncryptionAction{"Langs", "EncryptionManager_rgpEncryptionAction", "Encryption Mode"};
inline constexpr TText EncryptionManager_rgpEncryptionAction_Item1{"Langs", "EncryptionManager_rgpEncryptionAction_Item1", "Use Vantelo 3 without encryption"};
inline constexpr TText EncryptionManager_rgpEncryptionAction_Item2{"Langs", "EncryptionManager_rgpEncryptionAction_Item2", "Enter a key and encrypt all configuration files"};
// Yes to this question agrees to two things at once: turning encryption off and changing the files
// back.
inline constexpr TText EncryptionManager_Prompt1{"Langs", "EncryptionManager_Prompt1", "Encryption is enabled. Disable encryption and revert all files to standard?"};
// For the first encryption of the files; EncryptionManager_ConfirmReencrypt is the counterpart for
// replacing a key already in use. Both end with the advice to save the key, set apart by a blank
// line, and a translation should not drop it.
inline constexpr TText EncryptionManager_ConfirmEncrypt{"Langs", "EncryptionManager_ConfirmEncrypt", "This will encrypt all configuration files.\r\n\r\nAre you sure you want to do this?\r\n\r\nEnsure you save the key in a safe location!"};
inline constexpr TText EncryptionManager_ConfirmReencrypt{"Langs", "EncryptionManager_ConfirmReencrypt", "This will reencrypt all files with the new key.\r\n\r\nAre you sure you want to do this?\r\n\r\nEnsure you save the key in a safe location!"};
// Covers a key that was not entered. A stored key that could not be read has its own message,
// EncryptionManager_StoredKeyDamaged.
inline constexpr TText EncryptionManager_KeyRequired{
    "Langs", "EncryptionManager_KeyRequired",
    "Please enter an encryption key. Configuration files cannot be encrypted without one."};
// With printf rules %d takes an int, so a count held in a wider type such as size_t has to be
// converted before it is passed.
inline constexpr TText EncryptionManager_Processed{"Langs", "EncryptionManager_Processed", "Successfully processed %d configuration files."};
// Takes the count first and the list of files second. Because the arguments are filled in order, a
// translation must keep %d ahead of %s; swapped, the number would be read as a string pointer. The
// line break before %s starts the list on a line of its own, so two files give "2 configuration
// files could not be converted" with the names beneath.
inline constexpr TText EncryptionManager_NotConverted{"Langs", "EncryptionManager_NotConverted", "%d configuration files could not be converted and were left as they were:\r\n%s"};
// Promises that nothing at all changed, so it fits only an attempt that left every file and the
// setting as they were. EncryptionManager_NotConverted speaks just of the files it lists.
inline constexpr TText EncryptionManager_SettingKept{"Langs", "EncryptionManager_SettingKept", "No file was changed and the encryption setting was kept, so that every configuration file stays readable."};
// Sends the user to a window by its title, so the translated words should match those of
// EncryptionManager_Title.
inline constexpr TText EncryptionManager_StoredKeyDamaged{"Langs", "EncryptionManager_StoredKeyDamaged", "The stored configuration encryption key could not be read and was ignored. Please enter the key again in the Configuration Encryption Manager."};

// Follows the order of the declarations except near the end, where EncryptionManager_Processed
// comes before EncryptionManager_KeyRequired, so a position here is no stable way to name a text.
// The pointers refer to inline constants, which have one address across the whole program, so an
// entry can also be recognised by its address. The length is taken from the list itself and needs
// no update when an entry is added.
inline constexpr const TText* All[] = {
    &Main_Title, &Main_actK8Calib, &Main_actK8Diagnostics, &Main_actK8SDI12Commands, &Main_actAbort,
    &Main_actAbout, &Main_actAudio, &Main_actAutoUpgrade, &Main_actCalibGraph, &Main_actCalibration,
    &Main_actCheckSWV, &Main_actCheckWeb, &Main_actClearDevice, &Main_actClearLocalData, &Main_actClearLogs,
    &Main_actClose, &Main_actComms1Commands, &Main_actComms2Commands, &Main_actConfigGeneral,
    &Main_actConfigReset, &Main_actConnect, &Main_actCustData, &Main_actDeleteProgram, &Main_actDiscard,
    &Main_actDisconnect, &Main_actEditProfile, &Main_actExit, &Main_actExport, &Main_actFetchPointers,
    &Main_actQuendalFXCalib, &Main_actIntegerDatabasePrivate, &Main_actIntegerDatabasePublic,
    &Main_actLoadConfig, &Main_actLoggerProgram, &Main_actLogSDI12Info, &Main_actManualUpgrade,
    &Main_actNewProfile, &Main_actOfflineConfig, &Main_actOpenProfile, &Main_actOverview, &Main_actPreferences,
    &Main_actQCChecks, &Main_actQCLog, &Main_actQuickConnect, &Main_actReadClock, &Main_actRestoreK8DB,
    &Main_actRestoreCalibration, &Main_actRetrieveCalibration, &Main_actRetrieveConfig, &Main_actSaveConfig,
    &Main_actSDI12Cfg, &Main_actServiceLog, &Main_actSetDefaultConfig, &Main_actStartPrograms,
    &Main_actStopPrograms, &Main_actSyncClock, &Main_actTerminal, &Main_actToggleCapture, &Main_actUnloadAll,
    &Main_actUnloadAuto, &Main_actUnloadManual, &Main_actUnlockCalibration, &Main_actUpgradeToK4FX,
    &Main_actUpgradeToK9FX, &Main_actViewSensor, &Main_barAbort, &Main_btnMenuManualUnload,
    &Main_btnMenuUnloadAllData, &Main_dxBarLargeButton1, &Main_dxBarLargeButton5, &Main_ribGrpK8Diagnostics,
    &Main_ribGrpAdvanced, &Main_ribGrpCalibration, &Main_ribGrpClock, &Main_ribGrpConfigLogger,
    &Main_ribGrpConfigViews, &Main_ribGrpConnections, &Main_ribGrpDatabases, &Main_ribGrpDBPublic,
    &Main_ribGrpDiagnostics, &Main_ribGrpLogs, &Main_ribGrpProgramLogger, &Main_ribGrpQualityControl,
    &Main_ribGrpUnload, &Main_ribGrpViewAdv, &Main_ribGrpViews, &Main_ribPgAdvanced, &Main_ribPgConfigure,
    &Main_ribPgHome, &Main_ribPgManufacture, &Preferences_Title, &Preferences_rgpDefaultFileName,
    &Preferences_rgpDefaultFileName_Item1, &Preferences_rgpDefaultFileName_Item2,
    &Preferences_rgpDefaultFileName_Item3, &Preferences_rgpTimeOption, &Preferences_rgpTimeOption_Item1,
    &Preferences_rgpTimeOption_Item2, &Preferences_rgpTimeOption_Item3, &Preferences_rgpAutomaticUpdates,
    &Preferences_rgpAutomaticUpdates_Item1, &Preferences_rgpAutomaticUpdates_Item2,
    &Preferences_rgpAutomaticUpdates_Item3, &Preferences_btnAdvanced, &Preferences_btnCancel,
    &Preferences_btnCSVFolder, &Preferences_btnDataFolder, &Preferences_btnDataLocation,
    &Preferences_btnEncryption, &Preferences_btnExporting, &Preferences_btnImagesFolder,
    &Preferences_btnInstallerLoc, &Preferences_btnOK, &Preferences_btnStartup, &Preferences_cbxAutoConnect,
    &Preferences_cbxAutoExport, &Preferences_cbxAutoLoadProfile, &Preferences_cbxAutoUnload,
    &Preferences_cbxLoggerSOD, &Preferences_cbxShowWebsite, &Preferences_cbxWriteCSV,
    &Preferences_cbxZRXPUseSiteName, &Preferences_chkZRXPIncludeQuality, &Preferences_gbxZRXPOptions,
    &Preferences_gbxExportDefaults, &Preferences_Label3, &Preferences_Label4, &Preferences_Label5,
    &Preferences_Label6, &Preferences_Label7, &Preferences_Label8, &Preferences_Label9,
    &Preferences_lblLanguages, &Preferences_tbsAdvanced, &Preferences_tbsExporting, &Preferences_tbsStartup,
    &EncryptionManager_Title, &EncryptionManager_btnCancel, &EncryptionManager_btnOk,
    &EncryptionManager_chkNoPromptAgain, &EncryptionManager_lblEncryptionKey,
    &EncryptionManager_rgpEncryptionAction, &EncryptionManager_rgpEncryptionAction_Item1,
    &EncryptionManager_rgpEncryptionAction_Item2, &EncryptionManager_Prompt1,
    &EncryptionManager_ConfirmEncrypt, &EncryptionManager_ConfirmReencrypt, &EncryptionManager_Processed, &EncryptionManager_KeyRequired, &EncryptionManager_NotConverted, &EncryptionManager_SettingKept,
    &EncryptionManager_StoredKeyDamaged
};
} // namespace Langs
