#pragma once

#include "ExportDataset.h"
#include "Prompter.h"
#include "TViewServices.h"
#include "TfrContentFrame.h"

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class TExportTableModel;

// The export view (content id 3): the stored series of the open profile in
// a check list, a period, a preview of the merged rows and the export of
// them in one of eight formats, camera pictures as picture files.
class TfrExportData final : public TfrContentFrame, public TViewServices {
    Q_OBJECT
public:
    explicit TfrExportData(QWidget* owner);
    ~TfrExportData() override;
    Q_DISABLE_COPY_MOVE(TfrExportData)

    void Initialise() override;
    void Clear() override;
    // The list gains the series the store now holds (ticked, as when the
    // view opens; the ticks the user set stay), and with Export All ticked
    // the pickers show the store's span again.
    void StoreChanged();

    void btnSelectAllClick();
    void btnClearAllClick();
    void clbSensorsClickCheck();
    void CheckBox_ExportAllClick();
    void btnPreviewClick();
    void btnExportClick();
    // The file type box changed: the default extension follows it.
    void SaveDialogTypeChange();
    void dsCameraSamplesDataChange();
    // Exports the period without any dialog, to the folders and in the
    // format of the export settings, for the series ticked in the list.
    // start and end are stored instants (logger UTC for the logger-time
    // models); the pickers show them in PC time. True when every file that
    // was due was written.
    bool RunSilentExport(qint64 start, qint64 end);
    // Shows the period the automatic export wrote (stored instants) in the
    // pickers, and its format in the file type box; the next preview reads
    // the period afresh. With Export All ticked the pickers keep the
    // store's span.
    void ShowExportedPeriod(qint64 start, qint64 end);
    // A progress text in the status bar; the window repaints.
    void ShowExportStatus(const QString& text);
    // A dialog, or a line of the connection log in command-line mode.
    void ShowExportMessage(const QString& text, TDialogType kind = TDialogType::Information);

    // The combined export dataset of the last preview; none before.
    [[nodiscard]] const std::optional<TExportDataset>& Dataset() const { return FDataset; }
    // The last export run wrote every sample row of its period into its data
    // file, or the period held none; the pictures play no part.
    [[nodiscard]] bool SamplesWritten() const { return FSamplesWritten; }
    [[nodiscard]] bool SelectionChanged() const { return FSelectionChanged; }
    [[nodiscard]] QString DefaultExtension() const { return FDefaultExtension; }
    // The sensor list as the merge reads it: texts, ids, ticks, unit flags.
    [[nodiscard]] std::vector<TExportSeries> CheckList() const;

private:
    void BuildForm();
    // Widens the control panel so that the longest sensor name shows whole.
    void FitSensorList();
    // Reloads the dataset and the pictures for the ticks and the period;
    // false when a stored file could not be read (the user was told).
    bool LoadExportData();
    // False when a stored file could not be read (the user was told).
    bool ScanDataRange(bool quiet = false);
    // Adds the series the store holds that the list lacks, ticked; true
    // when it added any.
    bool AddStoredSeries();
    void SetLastWeek();
    // The opening period of the samples view: the week up to the newest
    // stored sample when none was stored in the last week up to now.
    void OpenOnStoredData();
    void LoadCameraImages();
    [[nodiscard]] TExportPeriod Period() const;
    [[nodiscard]] TExportTimeBase TimeBase() const;
    // The data file of an interactive run; empty when cancelled.
    [[nodiscard]] QString ChooseDataFile(const QString& defaultFolder, const QString& baseName);
    // False when pictures were due and not all could be written.
    bool ExportPictures(const QString& dataFile, const QString& defaultFolder, const QString& imageFolder);
    // The export run: reloads when the ticks or the period changed, then
    // writes the data file and the pictures; false when the stored data
    // could not be read or a due file was not written (nothing to export is
    // no failure: nothing was due).
    bool RunExport();

    std::optional<TExportDataset> FDataset;
    TExportPeriod FLoadedPeriod;
    bool FSelectionChanged = false;
    bool FSilentExport = false;
    bool FWorking = false; // a preview or export runs: a second press waits for it
    bool FSamplesWritten = false;
    QString FDefaultExtension = QStringLiteral(".xlsx");

    QListWidget* clbSensors = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnClearAll = nullptr;
    QDateTimeEdit* dtpStart = nullptr;
    QDateTimeEdit* dtpEnd = nullptr;
    QCheckBox* CheckBox_ExportAll = nullptr;
    QComboBox* cbxFileType = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnExport = nullptr;
    QTabWidget* pgcData = nullptr;
    QWidget* tbsDataGrid = nullptr;
    QWidget* tbsImages = nullptr;
    QTableView* dbgData = nullptr;
    TExportTableModel* dsSamples = nullptr;
    QTableView* dbgImages = nullptr;
    QStandardItemModel* cdsCameraSamples = nullptr;
    QLabel* imgCamImage = nullptr;
};
