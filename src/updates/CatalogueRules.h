#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TPrompter;

// The catalogue model name of a logger type code ("TamrixK6" for 5, ...);
// empty for a type without one.
[[nodiscard]] QString CatalogueModelName(int loggerType);

// A version text of exactly three characters without the decimal separator
// gets it after its first character ("123" -> "1.23"); any other text is
// returned unchanged.
[[nodiscard]] QString NormaliseVersionText(const QString& version, QChar decimalSeparator);

// Splits a catalogue comma list: commas, blanks and control characters end
// an item, blanks before an item are skipped, a double-quoted item keeps its
// commas and blanks ("" inside stands for one quote), two commas in a row or
// a comma at either end give an empty item, a blank text gives no items.
[[nodiscard]] QStringList SplitCommaList(const QString& text);

// The full path of a catalogue file name inside the Programs folder, or
// nothing when the name is empty, absolute or climbs out with "..".
// Backslashes in a name count as folder separators.
[[nodiscard]] std::optional<QString> ProgramsFilePath(const QString& programsFolder, const QString& name);

// Full paths of every name of a comma list, or nothing when one of them is
// refused by ProgramsFilePath. The empty name after a trailing comma is left
// out; an empty name anywhere else is refused.
[[nodiscard]] std::optional<QStringList> ProgramsFilePaths(const QString& programsFolder, const QString& list);

// The first three parts of a dotted version ("1.10.0", "3.2.7.145") as
// decimal integers; nothing when there are fewer or one is not an integer.
[[nodiscard]] std::optional<std::array<int, 3>> DottedTriple(const QString& version);

// A firmware version as a number for comparison: for the K8 family (types
// 17 and 18) "a.b.c" counts a*10000 + b*100 + c; for other types the
// normalised text read as a decimal number with a point, whatever the user's
// regional settings. Nothing when the text is not a version.
[[nodiscard]] std::optional<double> FirmwareVersionNumber(int loggerType, const QString& version);

// The device's firmware version from the calibration block's firmware text:
// the text from its fourth character on ("Vm/1.00" -> "1.00"), or the whole
// text for the K8 family.
[[nodiscard]] QString DeviceFirmwareVersion(int loggerType, const QString& firmwareText);

// The device's software version number (version times 100) as text with at
// least three digits ("005", "123", "1234").
[[nodiscard]] QString DeviceSoftwareVersion(quint16 versionTimes100);

// What the connected device reports about itself.
struct TDeviceVersions {
    int LoggerType = 0;
    QString FirmwareText;        // calibration block firmware field, up to its first zero byte
    quint16 SoftwareVersion = 0; // version times 100
    QString PcbRevision;         // "1.1" or "1.2"; read for the TamrixK6 only
    // Brellow GT models: the module file of the generation the module runs
    // ("BrellowGT_010.pyc"), as its inventory tells it, with its number in
    // SoftwareVersion; empty when it runs none. A GT has no firmware text.
    QString RunningGeneration{};
};

// How the software question shows a Brellow GT's running generation: its
// number as the status page shows it ("0.10") and its module file.
[[nodiscard]] QString GTGenerationText(const TDeviceVersions& device);

// The files a device is to be programmed with; both empty means nothing.
struct TProgramFiles {
    QStringList SoftwareFiles; // full paths, in the catalogue's order
    QString FirmwareFile;      // full path, or empty
    bool CatalogueError = false;
    // The catalogue's versions of the files ("2.10", "1.7.0"); empty when
    // the files were not chosen from a catalogue.
    QString FirmwareVersion{};
    QString SoftwareVersion{};
};

// Chooses the firmware and software files of the catalogue entry model /
// variant / commsType in programsFolder's CurrentVersions.xml (read afresh)
// for the device, asking the user through prompter to confirm each upgrade
// unless silent. A catalogue that cannot be read, an entry or attribute that
// is missing, a file name outside the Programs folder or a version that is
// not a number shows one message and gives both lists empty. Firmware is
// never downgraded except for types 9, 17 and 18 (the user is told before
// being asked); the K8 family gets no software, the Brellow GT models no
// firmware. The versions the questions show read with a point in every
// region ("2.10"): a version number is a name, not a quantity.
// The versions a logger of this type counts (UpgradeDevice's) for the
// catalogue's version texts of its files; nothing for a text that is no
// version.
[[nodiscard]] std::optional<quint32> LoggerFirmwareNumber(int loggerType, const QString& version);
[[nodiscard]] std::optional<quint32> LoggerSoftwareNumber(const QString& version);

[[nodiscard]] TProgramFiles SelectProgramFiles(const QString& programsFolder, const QString& model,
                                               const QString& variant, const QString& commsType,
                                               const TDeviceVersions& device, bool silent, TPrompter& prompter);

// Full paths of the catalogue's OpenAT files joined by ","; on an unreadable
// catalogue, a missing OpenAT element or files attribute or a refused name it
// shows one message and gives the empty text.
[[nodiscard]] QString GetOpenATFiles(const QString& programsFolder, TPrompter& prompter);
