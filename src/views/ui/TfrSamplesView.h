#pragma once

#include <QList>
#include <QPointF>

#include "SamplesFetch.h"
#include "TViewServices.h"
#include "TfrContentFrame.h"

#include <QTimeZone>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QWidget;
class TChartPlot;
class TLinePlot;
class TClock;
class TPrompter;
class TSamplesTableModel;

// The samples view (content id 2): one stored series of the open profile
// over a period as a line chart and a grid, or the camera's pictures.
class TfrSamplesView final : public TfrContentFrame, public TViewServices {
    Q_OBJECT
public:
    explicit TfrSamplesView(QWidget* owner);
    ~TfrSamplesView() override;
    Q_DISABLE_COPY_MOVE(TfrSamplesView)

    void Initialise() override;
    void Clear() override;
    // The list gains the series the store now holds; with Show All ticked
    // the pickers show the store's span again and the series on show is
    // read anew.
    void StoreChanged();

    void btnFetchDataClick();
    void cboSensorsChange();
    void cbxShowAllClick();
    void cbxShowMarkersClick();
    void btnEditTitleClick();
    void btnEditLegendClick();
    void btnEditAxisClick();
    void btnCopyClick();
    void btnPrintClick();
    void pgcDataChange();
    void btnClearLocalDataClick();
    void dsCameraSamplesDataChange();

    // The chart: its first line is the series, then one more per stretch
    // after a gap.
    [[nodiscard]] TChartPlot& Plot() const;
    // Every fetched point of each unbroken stretch, before thinning for the plot.
    [[nodiscard]] const std::vector<QList<QPointF>>& Stretches() const { return FStretches; }

private:
    void BuildForm();
    void LoadCameraImages();
    // Shows the picture of a camera row, or why it has none; nothing for no row.
    void ShowPicture(int row);
    // False when a stored file could not be read (the user was told).
    bool ScanStoredRange(bool quiet = false);
    // Adds the series the store holds that the list lacks.
    void AddStoredSeries();
    void SetLastWeek();
    // The pickers' period as the store's instants.
    [[nodiscard]] TStoredPeriod StoredPeriod() const;
    void ShowTab(QWidget* page, bool shown);
    void ShowError(const QString& text);
    void ClearSegments();
    // Hands each segment its stretch, thinned to what the plot's pixel
    // columns can show (again when the plot is resized or zoomed).
    void PlotStretches();
    // Fits the grid's columns to the rows shown, once the grid is on top.
    void FitGridColumns();

    // The fetched points of each line, whole.
    std::vector<QList<QPointF>> FStretches;
    std::vector<TCameraRow> FCameraRows;
    bool FGridUnfitted = false; // rows came since the columns were fitted

    QGroupBox* gbxSettings = nullptr;
    QComboBox* cboSensors = nullptr;
    QDateTimeEdit* dtpStart = nullptr;
    QDateTimeEdit* dtpEnd = nullptr;
    QCheckBox* cbxShowAll = nullptr;
    QPushButton* btnFetchData = nullptr;
    QGroupBox* gbxChartProperties = nullptr;
    QCheckBox* cbxShowTitle = nullptr;
    QPushButton* btnEditTitle = nullptr;
    QCheckBox* cbxShowLegend = nullptr;
    QPushButton* btnEditLegend = nullptr;
    QCheckBox* cbxYAxisLbl = nullptr;
    QPushButton* btnEditAxis = nullptr;
    QCheckBox* cbxShowMarkers = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClearLocalData = nullptr;
    QTabWidget* pgcData = nullptr;
    QWidget* tbsDataPlot = nullptr;
    QWidget* tbsDataGrid = nullptr;
    QWidget* tbsImages = nullptr;
    // The chart (chtPointPlot), a TLinePlot; line 0 is the series.
    TLinePlot* FPlot = nullptr; // the chart, drawn by the program itself
    int FValueDecimals = 0; // of the shown series' display format
    // Value-axis ticks at whole steps of the range shown.
    void ApplyValueTicks();
    QWidget* chtPointPlot = nullptr;
    QTableView* dbgPointSamplesDataView = nullptr;
    TSamplesTableModel* cdsSamples = nullptr;
    QTableView* dbgImages = nullptr;
    QStandardItemModel* cdsCameraSamples = nullptr;
    QLabel* imgCamImage = nullptr;
};
