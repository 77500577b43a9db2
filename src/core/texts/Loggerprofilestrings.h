#pragma once

#include "Texts.h"

// Connection-type names of a profile, its deletion question and what the
// store says when it refuses samples. Always shown in English.
// Placeholders are printf style and filled in order by the code that shows
// the text.
namespace Loggerprofilestrings {
inline constexpr TText ConnTypeTCP{"Loggerprofilestrings", "ConnTypeTCP", "TCP Client"};
inline constexpr TText ConnTypeUDP{"Loggerprofilestrings", "ConnTypeUDP", "UDP"};
inline constexpr TText ConnTypeRS232{"Loggerprofilestrings", "ConnTypeRS232", "RS232"};
inline constexpr TText DeleteProfileConfirm{"Loggerprofilestrings", "DeleteProfileConfirm", "Are you sure you want to delete this Profile and all associated data?"};
inline constexpr TText DataFolderError{
    "Loggerprofilestrings", "DataFolderError",
    "An error occurred creating the Data storage folder. Change Data Storage Location in Preferences and try again."};
inline constexpr TText MigrateConfirm{"Loggerprofilestrings", "MigrateConfirm",
                                      "Do you want to migrate all Vantelo2 profiles to Vantelo3?"};
inline constexpr TText NoOldProfiles{"Loggerprofilestrings", "NoOldProfiles", "No Vantelo2 profiles found"};
inline constexpr TText MigratedProfiles{"Loggerprofilestrings", "MigratedProfiles",
                                        "Successfully migrated %d profiles."};
inline constexpr TText OldBaseFolderCaption{"Loggerprofilestrings", "OldBaseFolderCaption",
                                            "Choose the Vantelo2 data folder"};
inline constexpr TText MigrateFailed{"Loggerprofilestrings", "MigrateFailed",
                                     "These Vantelo2 profiles were not migrated:\r\n%s"};
inline constexpr TText ErrorReadingConfigFile{"Loggerprofilestrings", "ErrorReadingConfigFile",
                                              "Error reading configuration file"};
// An unload stores nothing where no listed profile would find it.
inline constexpr TText NoSerialNoToKeep{
    "Loggerprofilestrings", "NoSerialNoToKeep",
    "This logger reports no serial number, so its samples cannot be kept by a connection without a profile name: "
    "that working profile is removed at the next start. Nothing was unloaded. Connect through a profile with a "
    "name to unload this logger."};
inline constexpr TText StoreNotListed{
    "Loggerprofilestrings", "StoreNotListed",
    "The samples of this logger would be stored in the folder \"%s\", which no listed profile names. Nothing was "
    "unloaded."};
inline constexpr TText StoreOfOtherLogger{
    "Loggerprofilestrings", "StoreOfOtherLogger",
    "The profile \"%s\" is listed for another logger (%s). Nothing was unloaded."};
// A profile an earlier version filed under a serial number that names one of
// the data folder's own folders: it is listed, but this version neither opens
// nor deletes it there.
inline constexpr TText FiledInKeptFolder{
    "Loggerprofilestrings", "FiledInKeptFolder",
    "The profile \"%s\" was filed by an earlier version inside the data folder's own folder \"%s\" (%s), "
    "which the program keeps for its own files (such as CommandLine.log). This version does not open or delete a "
    "profile there.\r\nIts files are kept there untouched: the profile file \"%s\" and its samples in the folder "
    "\"Data\". Copy them elsewhere if you need them; leave the program's own files where they are.\r\nThis "
    "version refuses that serial number: the logger can be filed again only once it holds another serial number; "
    "its next connection then files its profile anew under that number."};

inline constexpr const TText* All[] = {
    &ConnTypeTCP, &ConnTypeUDP, &ConnTypeRS232, &DeleteProfileConfirm, &DataFolderError, &MigrateConfirm,
    &NoOldProfiles, &MigratedProfiles, &OldBaseFolderCaption, &MigrateFailed, &ErrorReadingConfigFile,
    &NoSerialNoToKeep, &StoreNotListed, &StoreOfOtherLogger, &FiledInKeptFolder};
} // namespace Loggerprofilestrings
