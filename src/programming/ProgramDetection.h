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
// with a Maxon modem.
[[nodiscard]] bool IsMaxonModem(const TLoggerProfile& profile);

// For "TamrixK9FX" with the variant "Camera" or "Standard": drops the comms
// type of the other modem from choices (catalogue order: Sierra first, Maxon
// second), by position; a list too short is left alone.
void TrimModemChoices(QStringList& choices, const QString& model, const QString& variant,
                      const TLoggerProfile& profile);
