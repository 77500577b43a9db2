#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TLoggerProfile;
class TPrompter;
struct TFxVersionBlock;

// The software variant and comms type the catalogue files a device's
// programs under, told from the profile and the Tamrix K9 FX's
// program-version block. The comparisons are exact and case-sensitive.

// "Standard", "Camera", "Voice", "Sampler" or "Custom"; empty when the K9 FX
// block is not known (nothing can be told without it).
[[nodiscard]] QString DetectSoftwareVariant(const QString& model, const TLoggerProfile& profile,
                                            const std::optional<TFxVersionBlock>& k9fxBlock);

// The comms type, or empty when none could be told. modemInfo is the Brellow
// GT 4G module's identification text. A Tamrix K6 of another variant than
// "Voice" tells the user to choose the type by hand (when a prompter is given).
[[nodiscard]] QString DetectCommsType(const QString& variant, const TLoggerProfile& profile,
                                      const std::optional<TFxVersionBlock>& k9fxBlock, const QString& modemInfo,
                                      TPrompter* prompter);

// Characters 5 to 8 of a serial number as an integer; nothing when they are
// missing or not a decimal number.
[[nodiscard]] std::optional<int> SerialUnitNumber(const QString& serial);

// Whether the calibration block's serial number names a K9 FX unit fitted
// with a Maxon modem. The units are listed nowhere yet, so this says true of
// none; the callers also ask the device's own version block.
[[nodiscard]] bool IsMaxonModem(const TLoggerProfile& profile);

// The cellular modem a Tamrix K9 FX reports for itself: "CellMaxon" for a
// unit listed as Maxon or whose version block says Maxon, "CellSierra" when
// its block says Sierra, empty when neither is known (no block yet, another
// modem, another model).
[[nodiscard]] QString K9FXCellularModem(const TLoggerProfile& profile, const std::optional<TFxVersionBlock>& k9fxBlock);

// For "TamrixK9FX" with the variant "Camera" or "Standard": drops the comms
// type of the other modem from choices (catalogue order: Sierra first, Maxon
// second), by position, when the device's modem (detected: "CellMaxon" or
// "CellSierra", as K9FXCellularModem tells) is known. The detected type
// itself is never dropped; with no known modem, an unreadable serial number
// or a list too short the list is left alone.
void TrimModemChoices(QStringList& choices, const QString& model, const QString& variant,
                      const TLoggerProfile& profile, const QString& detected);
