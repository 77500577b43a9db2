#pragma once

#include "Texts.h"

// Texts of the service tools that the older text units do not hold: the
// refusals this program adds where input could otherwise go astray.
namespace Toolsstr {
inline constexpr TText AudioScriptBadLine{"Toolsstr", "AudioScriptBadLine",
                                          "Script entry %d cannot be read: %s"};
inline constexpr TText AudioScriptTooFewFields{"Toolsstr", "AudioScriptTooFewFields",
                                               "a partition, a message index and a file name are needed"};
inline constexpr TText AudioScriptNotNumber{"Toolsstr", "AudioScriptNotNumber", "\"%s\" is not a whole number"};
inline constexpr TText AudioScriptBadName{"Toolsstr", "AudioScriptBadName",
                                          "\"%s\" is not a file name in the Sounds folder"};
inline constexpr TText AudioSoundFileNotWritten{"Toolsstr", "AudioSoundFileNotWritten",
                                                "The sound file %s could not be written: %s"};
inline constexpr TText ConsoleCommandTooLong{"Toolsstr", "ConsoleCommandTooLong",
                                             "A command holds at most %d characters."};
inline constexpr TText ScanTimedOut{"Toolsstr", "ScanTimedOut",
                                    "The datalogger did not finish the SDI-12 scan in time."};
inline constexpr TText ConsoleEmptyField{"Toolsstr", "ConsoleEmptyField",
                                         "Empty field detected. Please select two addresses."};
inline constexpr TText ConsoleSameAddress{"Toolsstr", "ConsoleSameAddress",
                                          "Addresses are the same. Select a different address to change to."};
inline constexpr TText ConsoleUpdateFailed{
    "Toolsstr", "ConsoleUpdateFailed",
    "Configuration update failed, please manually check SDI-12 config matches device addresses."};
inline constexpr TText ConsoleUpdated{"Toolsstr", "ConsoleUpdated", "Configuration updated successfully"};
// The console's own lines in its grid: a command line that went out, one
// that could not, and a command the logger did not answer.
inline constexpr TText ConsoleSent{"Toolsstr", "ConsoleSent", "Sent: %s"};
inline constexpr TText ConsoleNotSent{"Toolsstr", "ConsoleNotSent",
                                      "Not sent (the device is busy or not connected): %s"};
inline constexpr TText ConsoleNoAnswer{"Toolsstr", "ConsoleNoAnswer", "No answer to %s"};
// Enter (or Send) while a command still waits to go out: refused, the one
// that waits is never replaced.
inline constexpr TText ConsoleCommandWaits{"Toolsstr", "ConsoleCommandWaits",
                                           "%s still waits to be sent; enter the next command once it has gone."};
inline constexpr TText ConsoleScanMoved{"Toolsstr", "ConsoleScanMoved",
                                        "SDI-12 Address Scan is now accessible via the Configuration section."};
inline constexpr TText ScanCommsLost{"Toolsstr", "ScanCommsLost",
                                     "Communication has been lost with the datalogger. Please Cancel this process "
                                     "and try again once comms has been re-established."};
// A stop request of the scan (Cancel, or a scan given up) the logger did not
// take: the scan may still run on the logger's bus.
inline constexpr TText ScanNotStopped{"Toolsstr", "ScanNotStopped",
                                      "The datalogger did not take the request to stop the SDI-12 scan, so the scan "
                                      "may still be running on the logger."};
} // namespace Toolsstr
