#pragma once

#include "Texts.h"

// Texts of a serial number crossing into the program: the refusals of its
// door (TSerialNumber), the names of the fields a number comes from, and
// the questions and warnings that name two numbers (a number on record for
// another device, a renumbered logger). Messages with "\n" show line
// breaks; "%s" takes the texts in order.
namespace Serialstr {
// The fields a number comes from, as the refusals name them.
inline constexpr TText FieldSerialNumber{"Serialstr", "FieldSerialNumber", "Serial Number"};
inline constexpr TText FieldLoggers{"Serialstr", "FieldLoggers", "The logger's serial number"};
inline constexpr TText FieldConnectedLoggers{"Serialstr", "FieldConnectedLoggers",
                                             "The connected logger's serial number"};
inline constexpr TText FieldStoredCalibration{"Serialstr", "FieldStoredCalibration",
                                              "Serial number of the stored calibration"};

// The door's refusals: field, then what the field holds.
inline constexpr TText Empty{"Serialstr", "Empty", "\"%s\" is empty: a device's records need its serial number."};
inline constexpr TText NotInCodePage{"Serialstr", "NotInCodePage",
                                     "\"%s\" holds %s, which the logger cannot keep in its serial number."};
inline constexpr TText TooLong{"Serialstr", "TooLong",
                               "\"%s\" holds %s characters (\"%s\"), but this logger keeps at most %s in its serial "
                               "number."};
inline constexpr TText WorkingProfileName{"Serialstr", "WorkingProfileName",
                                          "\"%s\" holds \"%s\", the form of a working profile's name (\"temp\" "
                                          "followed by digits, in any letter case), whose folder is removed at the "
                                          "next start. A device cannot go by this number."};
inline constexpr TText NotAFolderName{"Serialstr", "NotAFolderName",
                                      "\"%s\" holds \"%s\", which cannot name the device's folder (no \" * / : < > ? "
                                      "\\ |, no control character and no blank at either end)."};
inline constexpr TText NotAListKey{"Serialstr", "NotAListKey",
                                   "\"%s\" holds \"%s\", which the profile list cannot hold: it cannot keep \"%s\" "
                                   "in a serial number (no = or ], no [ or ; at the start, not \"Profiles\")."};
inline constexpr TText KeptFolder{"Serialstr", "KeptFolder",
                                  "\"%s\" holds \"%s\", the name of the data folder's own folder \"%s\" (in any "
                                  "letter case), which the program keeps for itself. A device cannot go by this "
                                  "number."};

// What a refusal did not do, after its message.
inline constexpr TText NothingSent{"Serialstr", "NothingSent", " Nothing was sent or stored."};
inline constexpr TText NothingFetched{"Serialstr", "NothingFetched", " Nothing was fetched."};
inline constexpr TText NothingReadOrStored{"Serialstr", "NothingReadOrStored", " Nothing was read or stored."};
inline constexpr TText NothingStored{"Serialstr", "NothingStored", " Nothing was stored."};
inline constexpr TText NothingUnloaded{"Serialstr", "NothingUnloaded", " Nothing was unloaded."};
inline constexpr TText NoQcRun{"Serialstr", "NoQcRun", " No QC check was run and nothing was stored."};

// A send under a number on record for another device: the number, ", which
// passed QC" or nothing, what this logger holds, the note on the QC pass.
inline constexpr TText OtherDevice{"Serialstr", "OtherDevice",
                                   "The serial number %s is on record in the manufacturing database for another "
                                   "device%s, but this logger %s.\n\nSend this calibration to this logger under %s "
                                   "and store it over that device's record?%s"};
inline constexpr TText OtherDevicePassedQc{"Serialstr", "OtherDevicePassedQc", ", which passed QC"};
inline constexpr TText OtherDeviceQcRemoved{"Serialstr", "OtherDeviceQcRemoved",
                                            " The record's QC pass was that device's and is removed."};
inline constexpr TText HoldsNoNumber{"Serialstr", "HoldsNoNumber", "has no serial number"};
inline constexpr TText Holds{"Serialstr", "Holds", "holds %s"};
// Restore From DB under another number: the number held, the number typed.
inline constexpr TText RestoreOther{"Serialstr", "RestoreOther",
                                    "This logger holds the serial number %s, but the serial number box names "
                                    "%s.\n\nSend the calibration stored for %s to the logger %s? It then holds %s, "
                                    "the number of another device's record."};
// A renumbering the logger did not confirm: the new number, the profile's.
inline constexpr TText NotConfirmed{"Serialstr", "NotConfirmed",
                                    "The logger took the calibration but did not confirm holding the serial number "
                                    "%s. The profile keeps %s; Retrieve Calibration reads the number the logger "
                                    "holds."};
inline constexpr TText NoSerialNumber{"Serialstr", "NoSerialNumber", "no serial number"};
// Make Next past the model's field: the number, the refusal.
inline constexpr TText NextCannotBeGiven{"Serialstr", "NextCannotBeGiven",
                                         "The next serial number of this logger type, %s, cannot be given: %s\n\n"
                                         "Please set this manually."};
// A QC pass under a number the device does not hold: on screen, held.
inline constexpr TText QcNotHeld{"Serialstr", "QcNotHeld",
                                 "The serial number on screen, %s, is not the one the device holds, %s. The QC pass "
                                 "was not recorded. Send the calibration first."};
// The service log of the connected logger.
inline constexpr TText LoggerTellsNone{"Serialstr", "LoggerTellsNone",
                                       "The connected logger reports no serial number, so its service log cannot be "
                                       "stored. Nothing was stored."};
inline constexpr TText ServiceLogOther{"Serialstr", "ServiceLogOther",
                                       "The connected logger is %s, but the serial number box names %s.\n\nRead the "
                                       "service log of the connected logger %s and store it under %s? The stored log "
                                       "of %s is left as it is."};
// The K8 calibration database view: the profile's number, the typed one.
inline constexpr TText FetchOther{"Serialstr", "FetchOther",
                                  "The open profile is that of the logger %s, but the serial number box names "
                                  "%s.\n\nPut the manufacture record and calibration stored for %s into the profile "
                                  "of %s? A calibration sent afterwards gives them to the logger %s."};
// A renumbered logger's profile that cannot follow: new, previous number.
inline constexpr TText ProfileStaysFiled{"Serialstr", "ProfileStaysFiled",
                                         "The profile of the logger stays filed under %s: a profile of %s already "
                                         "exists. Open that profile to connect to the logger under its new number."};

inline constexpr const TText* All[] = {
    &FieldSerialNumber, &FieldLoggers,      &FieldConnectedLoggers, &FieldStoredCalibration,
    &Empty,             &NotInCodePage,     &TooLong,               &WorkingProfileName,
    &NotAFolderName,    &NothingSent,       &NothingFetched,        &NothingReadOrStored,
    &NothingStored,     &NothingUnloaded,   &NoQcRun,               &OtherDevice,
    &OtherDevicePassedQc, &OtherDeviceQcRemoved, &HoldsNoNumber,    &Holds,
    &RestoreOther,          &NotConfirmed,
    &NoSerialNumber,    &NextCannotBeGiven, &QcNotHeld,             &LoggerTellsNone,
    &ServiceLogOther,   &FetchOther,        &ProfileStaysFiled,
    &NotAListKey,       &KeptFolder,
};
} // namespace Serialstr
