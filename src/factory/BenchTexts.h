/*
 * Holds the message texts of the bench calibration as compile-time constants that code refers to
 * by name. Each entry carries a group name, a key equal to the constant's own name, and the
 * English wording. Where a wording contains %d or %s, the caller must supply arguments of that
 * kind in that order. The entries are inline, so several source files can include the header and
 * still share one object for each text.
 */
#pragma once

#include "Texts.h"

// Texts of the bench instruments and the K8 bench calibration. Messages
// with "\n" show line breaks.
namespace Benchstr {
// The %d takes a whole-number error code; the two reopen texts further down have no placeholder
// and take no argument.
inline constexpr TText CannotOpenMeter{"Benchstr", "CannotOpenMeter", "Unable to connect to DMM. Error Code: %d"};
inline constexpr TText CannotOpenSupply{"Benchstr", "CannotOpenSupply",
                                        "Unable to connect to Power Supply. Error Code: %d"};
inline constexpr TText CannotReopenMeter{"Benchstr", "CannotReopenMeter", "Unable to connect to DMM"};
inline constexpr TText CannotReopenSupply{"Benchstr", "CannotReopenSupply", "Unable to connect to Power Supply"};
// The quotes belong to the wording, so the command goes in without its own. It is worded as a
// question and needs a prompt that returns an answer.
inline constexpr TText Resend{"Benchstr", "Resend", "Connection to device potentially lost. Resend Command: '%s' ?"};
inline constexpr TText MeterTimeout{"Benchstr", "MeterTimeout",
                                    "Timeout error waiting for DMM\n\nThe calibration process will now end."};
// Adjacent literals join into one string, so the space before the break must stay or two words run
// together.
inline constexpr TText MeterNoAverage{"Benchstr", "MeterNoAverage",
                                      "The DMM did not report its average reading.\n\nThe calibration process will "
                                      "now end."};
inline constexpr TText Reconfigure{"Benchstr", "Reconfigure",
                                   "Failure to reconfigure logger.\n\nThe calibration process will now end."};
inline constexpr TText ReconfigureCurrent{"Benchstr", "ReconfigureCurrent",
                                          "Failure to reconfigure logger during AOut current calibration.\n\nThe "
                                          "calibration process will now end."};
inline constexpr TText FitFailed{"Benchstr", "FitFailed",
                                 "Failure to calculate calibration points.\n\nThe calibration process will now end."};
inline constexpr TText LoggerSilent{"Benchstr", "LoggerSilent",
                                    "The logger did not report its readings during the measurement.\n\nThe "
                                    "calibration process will now end."};
inline constexpr TText InputNotANumber{"Benchstr", "InputNotANumber",
                                       "The logger reported its %s reading as not a number.\n\nThe calibration "
                                       "process will now end."};
inline constexpr TText ServiceLogWrite{"Benchstr", "ServiceLogWrite",
                                       "The validation results could not be written to the logger's service "
                                       "log.\n\nThe calibration process will now end."};
// Four texts in this order: the fitted quantity, what it belongs to, its value and the range
// allowed. Numbers must be formatted as text first, since each placeholder is %s.
inline constexpr TText FitOutOfRange{"Benchstr", "FitOutOfRange",
                                     "The fitted %s of %s, %s, is outside what the calibration table holds (%s)."
                                     "\n\nThe calibration process will now end."};
// The value goes in as already formatted text.
inline constexpr TText OutputOffset{"Benchstr", "OutputOffset", "AOut c value calculated as %s\n\nAbort calibration?."};
} // namespace Benchstr

namespace Benchstr {
inline constexpr TText TableUpdateFailed{"Benchstr", "TableUpdateFailed", "Calibration Table update failed"};
inline constexpr TText RunComplete{"Benchstr", "RunComplete", "Calibration of TamrixK8 Complete"};
inline constexpr TText RunFailed{"Benchstr", "RunFailed", "Calibration of TamrixK8 did not complete successfully."};
inline constexpr TText RunInProgress{"Benchstr", "RunInProgress",
                                     "The TamrixK8 calibration is running.\n\nWait until it has ended."};
// The %s takes the reason. The wording says the connection was closed, so it is true only once the
// caller has closed it.
inline constexpr TText ServiceLogUnread{"Benchstr", "ServiceLogUnread",
                                        "The logger's service log could not be read (%s). The connection was closed; "
                                        "connect again to read it."};
} // namespace Benchstr
