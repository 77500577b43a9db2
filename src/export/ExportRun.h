#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "ExportDataset.h"
#include "ExportText.h"
#include "ZrxpExport.h"

class TLoggerProfile;

// The choices the preferences offer: base names and export formats.
inline constexpr int kExportFileNameChoices = 3;
inline constexpr int kExportTypeChoices = 8;

// The export settings, read afresh at every run; a choice outside those
// offered reads as the default (serial number, workbook), with a log line.
struct TExportSettings {
    QString ExportPath;     // default folder of the save dialog
    int ExportFileName = 0; // base name: 0 serial number, 1 site name, 2 profile name
    QString ExportFolder;   // data file folder of a silent run
    int ExportType = 0;     // export format index less one, for a silent run
    QString ImageFolder;    // picture folder of a silent run
    TZrxpSettings Zrxp;
};
[[nodiscard]] TExportSettings ReadExportSettings();

// Extension of an export format index (1 to 8; any other is the workbook).
[[nodiscard]] QString ExportExtension(int formatIndex);
// The base name of export files by the ExportFileName setting; a temporary
// profile's name ("temp" followed by digits) is replaced by its serial number.
[[nodiscard]] QString ExportBaseName(const TLoggerProfile& profile, int exportFileName);
// "<folder>/<base name> yyyy-mm-dd hh-nn-ss<extension>"; the base name made
// a safe file-name component so it cannot leave the folder. Empty when the
// folder is empty.
[[nodiscard]] QString SilentExportFileName(const QString& folder, const QString& baseName, qint64 end,
                                           int formatIndex);

// An export never replaces a file an earlier run wrote. ClaimNewExportFile
// gives path itself while no file has its name, else the name with " (2)",
// " (3)" ... before the extension, the first that is free, in the order the
// run asks. The name is claimed at once by creating it empty (exclusively,
// so no other writer can take it meanwhile); the export's writer then
// replaces its own claim. Empty when no name could be claimed there (no
// such folder, no right to write): the export cannot write there either.
[[nodiscard]] QString ClaimNewExportFile(const QString& path);
// The name a file of such a numbered name was meant to have: "name.ext" for
// "name (2).ext"; any other name as it is.
[[nodiscard]] QString NameBeforeNumber(const QString& fileName);
// Removes a claim the writer never filled (it is still empty).
void ReleaseExportClaim(const QString& path);

// The automatic export writes each file beside its place first, under a
// name of its own ("<place>.writing.<8 hex digits>", a workbook's with
// ".xlsx" after it; UnplacedExportName),
// notes it, and then puts it in its place (LinkExportFile): the named file
// appears whole or not at all, never empty. What is left beside its place
// is removed only by the export whose note names it.
[[nodiscard]] QString UnplacedExportName(const QString& place);
[[nodiscard]] bool IsUnplacedExportName(const QString& fileName);
// Removes what a writer left beside an unplaced file when its run was
// stopped: the files the writers name after it while they write
// ("<file>.<6 letters or digits>" of the text writer's save, or, where the
// file's name holds a run of six or more "X", its name with that run's
// letters changed; "<file>.<8 hex digits>.tmp" of the workbook writer's).
// Nothing when file's own name is not an unplaced export's. The number of
// files it removed.
int RemoveWriterLeftovers(const QString& file);
// Removes from folder what writers of exports stopped long ago left there
// with no note naming it (a build that dropped its note): the writers'
// files of unplaced files in the forms above ("<file>.<6 letters or
// digits>", "<file>.<8 hex digits>.tmp"). Only files last written before
// writtenBefore that no writer holds open; never what is written beside a
// file noted names, never an unplaced file itself (another profile
// exporting into the folder may have it noted: its export tells by it
// whether the file was placed), nor a name of another form. The number of
// files it removed.
int RemoveUnnotedLeftovers(const QString& folder, const QStringList& noted, const QDateTime& writtenBefore);
// Moves file to place without replacing anything: to place itself while no
// file has its name, else to the name with " (2)", " (3)" ... before the
// extension, the first that is free. The name it took; empty when it could
// not be moved (the file then stays where it was).
[[nodiscard]] QString PlaceExportFile(const QString& file, const QString& place);
// An unplaced file that is already in its place as well (a move broken off
// between its two steps where the platform needs two); its place then holds
// it whole.
[[nodiscard]] bool IsAlsoPlaced(const QString& file);
// Gives file a second name in its place, replacing nothing, the name
// chosen as PlaceExportFile chooses it. The file keeps its unplaced name
// until the caller removes it, so a run stopped in between can tell that it
// was placed (IsAlsoPlaced). On a file system without second names the file
// is moved instead (Moved). Name is empty when it could not be placed.
struct TPlacedExport {
    QString Name;
    bool Moved = false;
};
[[nodiscard]] TPlacedExport LinkExportFile(const QString& file, const QString& place);
// The name of a picture's file: "yyyy-mm-dd hh-nn-ss <site>.jpg" of its PC
// time.
[[nodiscard]] QString PictureFileName(qint64 pcTime, const QString& siteName);

// What a writer needs beyond the dataset.
struct TExportContext {
    const TLoggerProfile& Profile;
    QLocale Locale;       // regional forms of the CSV and semicolon files
    TZrxpSettings Zrxp;
    qint64 Now = 0;       // PC time the header says the file was made
    TExportStatus Status; // progress texts; may be unset
};

// Writes the dataset in the format of the index (the table of export
// formats; any other index writes the workbook).
[[nodiscard]] TExportResult WriteExportFormat(int formatIndex, const TExportDataset& dataset, const QString& path,
                                              const TExportContext& context);

// Writes every non-empty picture as "<folder>/yyyy-mm-dd hh-nn-ss <site>.jpg"
// with its stored bytes, unparsed, under a name of its own
// (ClaimNewExportFile): pictures shown at the same second, of this run
// (the hour repeated as daylight-saving time ends) or of an earlier one,
// get " (2)", " (3)" ..., so no picture replaces another.
struct TPictureExport {
    int Written = 0;
    QStringList Failed; // file names that could not be written
};
[[nodiscard]] TPictureExport ExportCameraImages(const std::vector<TImageRecord>& images, const QString& folder,
                                                const QString& siteName);
