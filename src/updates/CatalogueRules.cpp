/*
 * Turns catalogue entries and a logger's reported versions into the files to send.
 * SelectProgramFiles loads the catalogue, finds the entry by model, variant and comms type,
 * resolves its file lists to paths in the programs folder, then compares and confirms versions
 * with the user. The small functions above it bring the different version notations to comparable
 * numbers or to display text. Failures come back as an empty optional, and the two functions that
 * take a prompter turn them into messages.
 */
#include "CatalogueRules.h"

#include <QDir>
#include <QLocale>

#include <array>
#include <cmath>
#include <utility>

#include "FormatText.h"
#include "Prompter.h"
#include "TUpdateCatalogue.h"
#include "UpdateStrings.h"
#include "texts/Mainstrings.h"
#include "texts/Programstrings.h"
#include "UpdatePaths.h"

namespace {

// The array size must follow the number of rows: a size too large would leave entries with a null
// name.
constexpr std::array<std::pair<int, const char*>, 12> kModelNames{{
    {5, "TamrixK6"},
    {8, "TamrixK4"},
    {10, "TamrixK9X"},
    {11, "Brellow"},
    {12, "TamrixK4FX"},
    {13, "TamrixK9FX"},
    {14, "BrellowFX"},
    {15, "QuendalFX"},
    {16, "BrellowGT"},
    {17, "TamrixK8"},
    {18, "TamrixPindrel"},
    {19, "BrellowGT_4G"},
}};

// This family differs in three ways below: versions have three parts, downgrades are allowed and
// no software files are sent.
bool IsK8Family(int loggerType)
{
    return loggerType == 17 || loggerType == 18;
}

// Control characters such as tabs and line breaks count as blanks, like the space.
bool EndsItem(QChar c)
{
    return c.unicode() <= ' ';
}

} // namespace

// A type that is not in the table gives an empty name.
QString CatalogueModelName(int loggerType)
{
    for (const auto& [code, name] : kModelNames) {
        if (code == loggerType)
            return QString::fromLatin1(name);
    }
    return {};
}

// Three digits without a separator get one after the first: "123" becomes "1.23". "1.2" also has
// three characters but already holds the separator, so it is returned unchanged, as is text of any
// other length.
QString NormaliseVersionText(const QString& version, QChar decimalSeparator)
{
    if (version.size() != 3 || version.contains(decimalSeparator))
        return version;
    return version.left(1) + decimalSeparator + version.mid(1);
}

// Blanks separate items just as commas do, so a name with a space needs quotes: a b,"c d" gives
// three items. Two commas in a row give an empty item between them.
QStringList SplitCommaList(const QString& text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && EndsItem(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    // A doubled quote inside quotes stands for one quote character: "a""b" reads
                    // as a"b. A missing closing quote lets the item run to the end of the text.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !EndsItem(text[i]) && text[i] != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        skipBlanks();
        if (i < n && text[i] == QLatin1Char(',')) {
            // A comma as the very last character adds an empty item, since the loop ends before it
            // could read one: "a," gives "a" and "".
            if (i + 1 == n)
                items << QString();
            ++i;
            skipBlanks();
        }
    }
    return items;
}

// Accepts only a name relative to the programs folder. Backslashes are converted first so that the
// later tests need to look for one separator only. A drive letter is tested separately because
// isAbsolutePath does not recognise it on every platform.
std::optional<QString> ProgramsFilePath(const QString& programsFolder, const QString& name)
{
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(relative)
        || (relative.size() >= 2 && relative[1] == QLatin1Char(':')))
        return std::nullopt;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // Only a whole part equal to ".." is refused; a name such as "a..b" passes.
        if (part == QLatin1String(".."))
            return std::nullopt;
    }
    if (relative.endsWith(QLatin1Char('/')))
        return std::nullopt;
    return JoinPath(programsFolder, relative);
}

// One unacceptable name rejects the whole list, so a caller never gets part of a set. An empty
// list is valid and gives no paths.
std::optional<QStringList> ProgramsFilePaths(const QString& programsFolder, const QString& list)
{
    QStringList paths;
    QStringList names = SplitCommaList(list);
    // A comma at the end of a list names no file: it is left out, not taken
    // for a file that is missing.
    if (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    for (const QString& name : names) {
        const std::optional<QString> path = ProgramsFilePath(programsFolder, name);
        if (!path)
            return std::nullopt;
        paths << *path;
    }
    return paths;
}

std::optional<std::array<int, 3>> DottedTriple(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 3)
        return std::nullopt;
    std::array<int, 3> numbers{};
    for (size_t k = 0; k < numbers.size(); ++k) {
        bool ok = false;
        numbers[k] = QLocale::c().toInt(parts[qsizetype(k)], &ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

// The scale depends on the type, so compare only numbers made for the same one: in the K8 family
// "1.2.3" becomes 10203, elsewhere "123" and "1.23" both become 1.23.
std::optional<double> FirmwareVersionNumber(int loggerType, const QString& version)
{
    if (IsK8Family(loggerType)) {
        const std::optional<std::array<int, 3>> parts = DottedTriple(version);
        if (!parts)
            return std::nullopt;
        return double((*parts)[0]) * 10000 + (*parts)[1] * 100 + (*parts)[2];
    }
    bool ok = false;
    const double number = QLocale::c().toDouble(NormaliseVersionText(version, QLatin1Char('.')), &ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// Rounding matters because 1.15 times 100 falls just below 115 in floating point and would be cut
// to 114. The upper limit keeps the product within 32 bits.
std::optional<quint32> LoggerFirmwareNumber(int loggerType, const QString& version)
{
    const std::optional<double> number = FirmwareVersionNumber(loggerType, version);
    if (!number || *number <= 0 || *number > 1e7)
        return std::nullopt;
    return quint32(std::llround(IsK8Family(loggerType) ? *number : *number * 100));
}

std::optional<quint32> LoggerSoftwareNumber(const QString& version)
{
    // Every model but the K8 family counts a software version as a
    // firmware one does: the version times 100.
    return LoggerFirmwareNumber(0, version);
}

// Outside the K8 family the first three characters are not part of the version. A text no longer
// than that gives an empty version, which FirmwareVersionNumber then rejects.
QString DeviceFirmwareVersion(int loggerType, const QString& firmwareText)
{
    if (IsK8Family(loggerType))
        return firmwareText;
    return firmwareText.size() > 3 ? firmwareText.mid(3) : QString();
}

// Padding to three digits lets NormaliseVersionText place the separator: 5 becomes "005" and is
// shown as "0.05".
QString DeviceSoftwareVersion(quint16 versionTimes100)
{
    return QStringLiteral("%1").arg(versionTimes100, 3, 10, QLatin1Char('0'));
}

// The remainder is padded to two digits, so 205 reads "2.05" and not "2.5"; a known generation
// follows in brackets.
QString GTGenerationText(const TDeviceVersions& device)
{
    const int n = device.SoftwareVersion;
    const QString version = QStringLiteral("%1.%2").arg(n / 100).arg(n % 100, 2, 10, QLatin1Char('0'));
    return device.RunningGeneration.isEmpty() ? version
                                              : QStringLiteral("%1 (%2)").arg(version, device.RunningGeneration);
}

// An empty file entry in the result means that part is not to be sent. With silent set the
// questions are skipped and count as agreed, but errors and the refusal of a downgrade are still
// shown.
TProgramFiles SelectProgramFiles(const QString& programsFolder, const QString& model, const QString& variant,
                                 const QString& commsType, const TDeviceVersions& device, bool silent,
                                 TPrompter& prompter)
{
    const QChar decimalSeparator = QLatin1Char('.');
    const int type = device.LoggerType;
    TProgramFiles files;
    // Shows the error and returns a result without files whose last field is true, which sets a
    // failure apart from a user who declined everything.
    auto catalogueError = [&] {
        prompter.ShowMessageBox(Tr(Programstrings::CheckVersionErrorLocal), TDialogType::Error, TButton::Ok);
        return TProgramFiles{{}, {}, true};
    };

    TUpdateCatalogue catalogue;
    if (catalogue.Load(JoinPath(programsFolder, QString::fromLatin1(kCatalogueFileName))).Error
        != TCatalogueError::None)
        return catalogueError();
    const TCatalogueElement* entry = nullptr;
    if (const TCatalogueElement* modelElement = catalogue.Root().Find(model)) {
        if (const TCatalogueElement* variantElement = modelElement->Find(variant))
            entry = variantElement->Find(commsType);
    }
    if (!entry)
        return catalogueError();
    const std::optional<QString> sw = entry->Attribute(QStringLiteral("sw"));
    const std::optional<QString> swFiles = entry->Attribute(QStringLiteral("swFiles"));
    std::optional<QString> fw = entry->Attribute(QStringLiteral("fw"));
    const std::optional<QString> fwFiles = entry->Attribute(QStringLiteral("fwFiles"));
    // All four attributes must be present, but a file list may be empty: an empty swFiles simply
    // gives no software files.
    if (!sw || !swFiles || !fw || !fwFiles)
        return catalogueError();

    const std::optional<QStringList> softwarePaths = ProgramsFilePaths(programsFolder, *swFiles);
    if (!softwarePaths)
        return catalogueError();
    files.SoftwareFiles = *softwarePaths;
    files.FirmwareVersion = *fw;
    files.SoftwareVersion = *sw;

    QString firmwareName = *fwFiles;
    bool pcbProblem = false;
    // For this model fwFiles lists one file per board revision: "1.1" takes the first and "1.2"
    // the second. Another revision drops only the firmware and goes on to the software, whereas a
    // list too short for the revision is a catalogue error.
    if (model == QLatin1String("TamrixK6")) {
        const QStringList names = SplitCommaList(*fwFiles);
        const int index = device.PcbRevision == QLatin1String("1.1")   ? 0
                          : device.PcbRevision == QLatin1String("1.2") ? 1
                                                                       : -1;
        if (index < 0) {
            prompter.ShowMessageBox(Tr(Programstrings::PCBRevProbK6), TDialogType::Error, TButton::Ok);
            pcbProblem = true;
            firmwareName.clear();
        } else if (index >= names.size()) {
            return catalogueError();
        } else {
            firmwareName = names[index];
        }
    }
    // Here the text is taken as a single path, not split at commas.
    if (!firmwareName.isEmpty()) {
        const std::optional<QString> path = ProgramsFilePath(programsFolder, firmwareName);
        if (!path)
            return catalogueError();
        files.FirmwareFile = *path;
    }

    // The Brellow GT models take no firmware: theirs is not compared, and
    // they have no firmware text to compare.
    const bool gt = type == 16 || type == 19;
    if (gt)
        files.FirmwareFile.clear();
    // Firmware: the versions must be numbers before anything is asked; an
    // unknown PCB revision leaves no firmware to compare.
    const QString deviceFirmware = DeviceFirmwareVersion(type, device.FirmwareText);
    if (!pcbProblem && !gt) {
        // Both versions are converted with the logger's own type, which puts them on the same
        // scale.
        const std::optional<double> deviceNumber = FirmwareVersionNumber(type, deviceFirmware);
        const std::optional<double> catalogueNumber = FirmwareVersionNumber(type, *fw);
        // A logger whose firmware text reads as no version (a field of
        // zeros or of erased memory) is no fault of the catalogue: the user
        // is told it is the logger's version that could not be read.
        if (!deviceNumber) {
            prompter.ShowMessageBox(Tr(Updatestrings::DeviceFirmwareUnreadable), TDialogType::Error, TButton::Ok);
            return TProgramFiles{{}, {}, true};
        }
        if (!catalogueNumber)
            return catalogueError();
        const bool downgradeAllowed = type == 9 || IsK8Family(type);
        // Equal versions are not a downgrade, so the same firmware can be sent again. A logger at
        // 1.30 with 1.25 in the catalogue is refused unless its type allows it; the software is
        // still offered.
        if (*deviceNumber > *catalogueNumber && !downgradeAllowed) {
            prompter.ShowMessageBox(Tr(Updatestrings::DowngradeForbidden), TDialogType::Warning, TButton::Ok);
            files.FirmwareFile.clear();
        } else if (!silent) {
            const QString question = FormatText(Tr(Programstrings::FirmwareConfirm),
                                                {NormaliseVersionText(deviceFirmware, decimalSeparator),
                                                 NormaliseVersionText(*fw, decimalSeparator)});
            if (prompter.ShowMessageBox(question, TDialogType::Information, TButton::YesNo) != TModalResult::Yes)
                files.FirmwareFile.clear();
        }
    }

    // Software: never compared, only confirmed.
    if (IsK8Family(type)) {
        // Cleared in silent mode too, so the software question never arises for this family.
        files.SoftwareFiles.clear();
    } else if (!silent) {
        // A GT's software is the generation its module runs, named.
        const QString deviceSoftware = gt ? GTGenerationText(device)
                                          : NormaliseVersionText(DeviceSoftwareVersion(device.SoftwareVersion),
                                                                 decimalSeparator);
        const QString question = FormatText(Tr(Programstrings::SoftwareConfirm),
                                            {deviceSoftware, NormaliseVersionText(*sw, decimalSeparator)});
        if (prompter.ShowMessageBox(question, TDialogType::Information, TButton::YesNo) != TModalResult::Yes)
            files.SoftwareFiles.clear();
    }

    // Also reached after a refused downgrade or an unknown board revision, so this message can
    // follow an earlier one.
    if (!silent && files.SoftwareFiles.isEmpty() && files.FirmwareFile.isEmpty())
        prompter.ShowMessageBox(Tr(IsK8Family(type) ? Programstrings::NothingToDoK8 : Programstrings::NothingToDo),
                                TDialogType::Information, TButton::Ok);
    return files;
}

// The paths stay unset if the catalogue does not load, the element or its attribute is absent, or
// a name is refused; one message covers all these cases, and the result is then empty.
QString GetOpenATFiles(const QString& programsFolder, TPrompter& prompter)
{
    TUpdateCatalogue catalogue;
    std::optional<QStringList> paths;
    if (catalogue.Load(JoinPath(programsFolder, QString::fromLatin1(kCatalogueFileName))).Error
        == TCatalogueError::None) {
        if (const TCatalogueElement* openAt = catalogue.Root().Find(QStringLiteral("OpenAT"))) {
            if (const std::optional<QString> list = openAt->Attribute(QStringLiteral("files")))
                paths = ProgramsFilePaths(programsFolder, *list);
        }
    }
    if (!paths) {
        prompter.ShowMessageBox(Tr(Programstrings::OpenATFileMissing), TDialogType::Information, TButton::Ok);
        return {};
    }
    return paths->join(QLatin1Char(','));
}
