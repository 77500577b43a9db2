/*
 * Defines fixed message wordings as compile-time TText constants, each holding the name of its
 * group, its own name and the English text, and gathers their addresses in All so that code can
 * walk the group. The first two strings repeat the namespace and the constant's name; nothing here
 * compares them, so a rename has to be made in both places. As inline variables the constants are
 * one object each in a linked program, however many sources include the header, so a pointer from
 * All equals the address taken elsewhere.
 */
#pragma once

#include "Texts.h"

// Serial-port open errors, clearing of local data and overview notes.
// Always shown in English.
// Placeholders are printf style and filled in order by the code that shows
// the text.
namespace Miscellaneousstrings {
inline constexpr TText ImmediateValuesNotFetched{"Miscellaneousstrings", "ImmediateValuesNotFetched", "Note: With \"Minimise Traffic\" selected in the connection, current sensor displays are not available"};
// Blames the configuration held for the logger, not the link: the remedy named is to retrieve it.
// NoLiveValuesYet covers a logger that has not answered, and ImmediateValuesNotFetched a
// connection option.
inline constexpr TText NoSensorsInUse{"Miscellaneousstrings", "NoSensorsInUse", "Note: No sensor of this logger is in use in the configuration held for it. Retrieve the configuration to show its current sensor values."};
inline constexpr TText NoLiveValuesYet{"Miscellaneousstrings", "NoLiveValuesYet", "Note: No current sensor values yet. They are shown while the logger is connected and answering."};
inline constexpr TText RS232BadID{"Miscellaneousstrings", "RS232BadID", "COM port does not exist."};
inline constexpr TText RS232PortOpen{"Miscellaneousstrings", "RS232PortOpen", "COM port is already in use."};
inline constexpr TText RS232MemoryError{"Miscellaneousstrings", "RS232MemoryError", "Unable to allocate memory when opening COM port."};
inline constexpr TText RS232HardwareError{"Miscellaneousstrings", "RS232HardwareError", "Hardware error when opening COM port."};
// Gives no cause, unlike the four texts above, so it fits a failure that none of them describes.
inline constexpr TText RS232OtherError{"Miscellaneousstrings", "RS232OtherError", "Could not open COM port."};
inline constexpr TText ClearAllData{"Miscellaneousstrings", "ClearAllData", "This will clear all local data for this device from this computer. Are you sure you want to do this?"};
// Takes the start of the period first and its end second. Both are %s, so swapped arguments still
// format but name the period backwards.
inline constexpr TText ClearSomeData{"Miscellaneousstrings", "ClearSomeData", "This will clear all local data for this device between %s and %s from this computer. Are you sure you want to do this?"};
inline constexpr TText ClearedData{"Miscellaneousstrings", "ClearedData", "The selected data was cleared in Vantelo 3.\r\n\r\n(This has made no changes to the device. Data on the device is cleared with the Clear Device button in the Program menu.)"};
// The overview's reading of the logger's clock and current values, as a
// failure names the step.
inline constexpr TText OverviewRefresh{"Miscellaneousstrings", "OverviewRefresh", "Reading the logger's clock and current values"};
inline constexpr TText SuspectClock{"Miscellaneousstrings", "SuspectClock", "The clock on your device is more than 1 hour different to this computer and may need synchronising."};
// Names a serial number that exists but cannot serve as a folder name. NoSerialNumberToClear is
// for a profile without one, and LocalDataOutsideRoot for a folder that lies elsewhere.
inline constexpr TText NoLocalDataFolder{"Miscellaneousstrings", "NoLocalDataFolder", "Nothing was cleared: the serial number of this profile cannot be used as a local data folder name."};
inline constexpr TText NoSerialNumberToClear{"Miscellaneousstrings", "NoSerialNumberToClear", "Nothing was cleared: this profile has no serial number yet. Local data is cleared by the device's serial number, which is known after the first connection."};
inline constexpr TText LocalDataOutsideRoot{"Miscellaneousstrings", "LocalDataOutsideRoot", "Nothing was cleared: the local data folder of this profile is not a folder inside the data storage location."};
// The argument starts on a line of its own and ends the message, so it can hold several lines, one
// for each item left.
inline constexpr TText ClearDataFailed{"Miscellaneousstrings", "ClearDataFailed", "Some local data could not be cleared. These were left as they were:\r\n%s"};

// Results of unpacking a zip archive.
inline constexpr TText UnzipDone{"Miscellaneousstrings", "UnzipDone", "The archive was unpacked."};
inline constexpr TText UnzipCannotOpen{"Miscellaneousstrings", "UnzipCannotOpen", "The archive could not be opened."};
inline constexpr TText UnzipUnsafeEntry{"Miscellaneousstrings", "UnzipUnsafeEntry", "The archive was refused: an entry would be written outside its folder or through a link."};
inline constexpr TText UnzipCorrupt{"Miscellaneousstrings", "UnzipCorrupt", "The archive is damaged."};
inline constexpr TText UnzipCannotWrite{"Miscellaneousstrings", "UnzipCannotWrite", "The unpacked files could not be written."};
// The library's file name is written out in the text, so renaming the module means changing it
// here too.
inline constexpr TText UnzipNoModule{"Miscellaneousstrings", "UnzipNoModule", "The archive could not be unpacked: the program's zip module (libvantelo_unzip.so) is missing or cannot be loaded. Reinstall the program."};

// Kept by hand: a text left out still compiles but is not reached by code that walks the array.
// The order is not quite that of the declarations (OverviewRefresh stands after SuspectClock), so
// find an entry by its address, not by its position.
inline constexpr const TText* All[] = {
    &ImmediateValuesNotFetched, &NoSensorsInUse, &NoLiveValuesYet, &RS232BadID, &RS232PortOpen, &RS232MemoryError, &RS232HardwareError,
    &RS232OtherError, &ClearAllData, &ClearSomeData, &ClearedData, &SuspectClock, &OverviewRefresh, &NoLocalDataFolder,
    &LocalDataOutsideRoot, &ClearDataFailed, &NoSerialNumberToClear,
    &UnzipDone, &UnzipCannotOpen, &UnzipUnsafeEntry, &UnzipCorrupt, &UnzipCannotWrite, &UnzipNoModule
};
} // namespace Miscellaneousstrings
