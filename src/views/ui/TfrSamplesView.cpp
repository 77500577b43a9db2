#include "TfrSamplesView.h"

#include "ChartDecimation.h"
#include "TLinePlot.h"
#include "Clock.h"
#include "DataViewWidgets.h"
#include "Globals.h"
#include "ModuleLoader.h"
#include "Prompter.h"
#include "RegionalText.h"
#include "Registry.h"
#include "SeriesCatalogue.h"
#include "ShownTime.h"
#include "StoreTime.h"
#include "StoredRange.h"
#include "TLoggerProfile.h"
#include "TSamplesTableModel.h"
#include "ValueFormat.h"
#include "TfrmClearLocalData.h"
#include "modules/ui/PrintModule.h"
#include "texts/Samplesstrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The item role of cboSensors that keeps the channel of each entry.
constexpr int kChannelRole = Qt::UserRole + 1;

constexpr int kGridFitRows = 50;

constexpr int kDefaultRangeDays = 7;
// Stored time (milliseconds from 30 December 1899) of 1 January 1970: a
// stored time less this is the time axis's value.
constexpr qint64 kChartEpochOffsetMs = 25569 * StoreTime::kMsPerDay;
constexpr qint64 kWeekMs = kDefaultRangeDays * StoreTime::kMsPerDay;

// The time axis's label format for a span in milliseconds: fine enough that
// neighbouring labels differ, with the year for spans of months.
QString TimeAxisFormat(qint64 spanMs)
{
    constexpr qint64 kMinute = 60 * 1000;
    if (spanMs < 10 * 1000)
        return QStringLiteral("hh:mm:ss.zzz");
    if (spanMs < 10 * kMinute)
        return QStringLiteral("hh:mm:ss");
    if (spanMs < 120LL * 24 * 60 * kMinute)
        return QStringLiteral("dd MMM hh:mm");
    return QStringLiteral("dd MMM yyyy");
}

// The decimals of a display format ("0.00" has two).
int DisplayDecimals(const QString& format)
{
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(format.mid(point + 1).count(QLatin1Char('0')));
}

// The value axis's printf-style label format for a display format.
QString AxisLabelFormat(const QString& format)
{
    return QStringLiteral("%.%1f").arg(DisplayDecimals(format));
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    return c;
}

} // namespace

TfrSamplesView::TfrSamplesView(QWidget* owner) : TfrContentFrame(owner)
{
    BuildForm();
}

TfrSamplesView::~TfrSamplesView()
{
    // The chart goes with the widgets, after this object's own part.
    FPlot->SetOnLayoutChanged({});
}

void TfrSamplesView::BuildForm()
{
    setObjectName(QStringLiteral("frSamplesView"));
    auto* splSplitter = new QSplitter(Qt::Horizontal, this);
    splSplitter->setObjectName(QStringLiteral("splSplitter"));
    auto* pnlControls = new QWidget(splSplitter);
    pnlControls->setObjectName(QStringLiteral("pnlControls"));
    // At least the form's width, wider where the texts need it (a larger
    // font or a translation), so no caption is cut.
    pnlControls->setMinimumWidth(240);
    pnlControls->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    gbxSettings = new QGroupBox(pnlControls);
    gbxSettings->setObjectName(QStringLiteral("gbxSettings"));
    auto* lblSensor = new QLabel(QStringLiteral("Sensor:"), gbxSettings);
    cboSensors = new QComboBox(gbxSettings);
    cboSensors->setObjectName(QStringLiteral("cboSensors"));
    dtpStart = MakePeriodEdit(gbxSettings, "dtpStart");
    dtpEnd = MakePeriodEdit(gbxSettings, "dtpEnd");
    cbxShowAll = CheckBox(gbxSettings, "cbxShowAll", QStringLiteral("Show All"), false);
    btnFetchData = Button(gbxSettings, "btnFetchData", QStringLiteral("Show"));

    gbxChartProperties = new QGroupBox(QStringLiteral(" Chart Properties "), gbxSettings);
    gbxChartProperties->setObjectName(QStringLiteral("gbxChartProperties"));
    cbxShowTitle = CheckBox(gbxChartProperties, "cbxShowTitle", QStringLiteral("Title"), true);
    btnEditTitle = Button(gbxChartProperties, "btnEditTitle", QStringLiteral("Edit"));
    cbxShowLegend = CheckBox(gbxChartProperties, "cbxShowLegend", QStringLiteral("Legend"), false);
    btnEditLegend = Button(gbxChartProperties, "btnEditLegend", QStringLiteral("Edit"));
    cbxYAxisLbl = CheckBox(gbxChartProperties, "cbxYAxisLbl", QStringLiteral("Y Axis Label"), true);
    btnEditAxis = Button(gbxChartProperties, "btnEditAxis", QStringLiteral("Edit"));
    cbxShowMarkers = CheckBox(gbxChartProperties, "cbxShowMarkers", QStringLiteral("Sample Markers"), true);
    btnCopy = Button(gbxChartProperties, "btnCopy", QStringLiteral("Copy"));
    btnPrint = Button(gbxChartProperties, "btnPrint", QStringLiteral("Print"));
    auto* props = new QGridLayout(gbxChartProperties);
    props->addWidget(cbxShowTitle, 0, 0);
    props->addWidget(btnEditTitle, 0, 1);
    props->addWidget(cbxShowLegend, 1, 0);
    props->addWidget(btnEditLegend, 1, 1);
    props->addWidget(cbxYAxisLbl, 2, 0);
    props->addWidget(btnEditAxis, 2, 1);
    props->addWidget(cbxShowMarkers, 3, 0, 1, 2);
    props->addWidget(btnCopy, 4, 0);
    props->addWidget(btnPrint, 4, 1);
    btnClearLocalData = Button(gbxSettings, "btnClearLocalData", QStringLiteral("Clear Local Data"));

    auto* settings = new QGridLayout(gbxSettings);
    settings->addWidget(lblSensor, 0, 0, 1, 2);
    settings->addWidget(cboSensors, 1, 0, 1, 2);
    settings->addWidget(new QLabel(QStringLiteral("Start:"), gbxSettings), 2, 0, 1, 2);
    settings->addWidget(dtpStart, 3, 0, 1, 2);
    settings->addWidget(new QLabel(QStringLiteral("End:"), gbxSettings), 4, 0, 1, 2);
    settings->addWidget(dtpEnd, 5, 0, 1, 2);
    settings->addWidget(cbxShowAll, 6, 0);
    settings->addWidget(btnFetchData, 6, 1, Qt::AlignRight);
    settings->addWidget(gbxChartProperties, 7, 0, 1, 2);
    settings->setRowStretch(8, 1);
    settings->addWidget(btnClearLocalData, 9, 1, Qt::AlignRight);
    auto* controlsLayout = new QVBoxLayout(pnlControls);
    controlsLayout->addWidget(gbxSettings);

    pgcData = new QTabWidget(splSplitter);
    pgcData->setObjectName(QStringLiteral("pgcData"));
    tbsDataPlot = new QWidget;
    tbsDataPlot->setObjectName(QStringLiteral("tbsDataPlot"));
    tbsDataGrid = new QWidget;
    tbsDataGrid->setObjectName(QStringLiteral("tbsDataGrid"));
    tbsImages = new QWidget;
    tbsImages->setObjectName(QStringLiteral("tbsImages"));
    pgcData->addTab(tbsDataPlot, QStringLiteral("Chart"));
    pgcData->addTab(tbsDataGrid, QStringLiteral("Samples"));
    pgcData->addTab(tbsImages, QStringLiteral("Image"));

    TChartOptions chart;
    chart.ObjectName = QStringLiteral("chtPointPlot");
    chart.Title = QStringLiteral("TChart");
    chart.TimeAxis = true;
    chart.LegendShown = false;
    chart.RubberBandZoom = true; // drag to zoom
    chart.Antialiased = true;
    // Drawn by the program itself: a year of samples in Qt Charts' scene
    // took many times as long to lay out and paint as to read.
    FPlot = new TLinePlot(tbsDataPlot, chart);
    // Axis numbers and month names read as the grid's, in the regional form.
    FPlot->SetNumberLocale(locale());
    TChartLineStyle line;
    line.ObjectName = QStringLiteral("GraphSeries");
    line.Opacity = 0.8;
    line.PointsShown = true;
    line.MarkerSize = 3;
    FPlot->AddLine(line);
    FPlot->SetAxisLabelFormat(TChartAxis::X, QStringLiteral("dd-MM-yy\nhh:mm"));
    FPlot->SetAxisTitle(TChartAxis::X, Tr(Samplesstrings::DateTimeHeader));
    FPlot->SetAxisTitleShown(TChartAxis::X, false);
    FPlot->SetAxisTitle(TChartAxis::Y, QStringLiteral("Units"));
    // A long series is drawn thinned to the plot's pixel columns, so the
    // columns are counted again whenever the plot's size or range changes;
    // a zoom also gives the time labels the detail of the span shown.
    FPlot->SetOnLayoutChanged([this] {
        if (!FStretches.empty()) {
            const auto [from, to] = FPlot->AxisRange(TChartAxis::X);
            FPlot->SetAxisLabelFormat(TChartAxis::X, TimeAxisFormat(qint64(to - from)));
            ApplyValueTicks();
        }
        PlotStretches();
    });
    chtPointPlot = FPlot->View();
    chtPointPlot->setVisible(false);
    (new QVBoxLayout(tbsDataPlot))->addWidget(chtPointPlot);

    cdsSamples = new TSamplesTableModel(this);
    dbgPointSamplesDataView = new QTableView(tbsDataGrid);
    dbgPointSamplesDataView->setObjectName(QStringLiteral("dbgPointSamplesDataView"));
    dbgPointSamplesDataView->setModel(cdsSamples);
    dbgPointSamplesDataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPointSamplesDataView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgPointSamplesDataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPointSamplesDataView->verticalHeader()->setVisible(false);
    // Fitting the columns lays out the text of the rows it measures; a year
    // of samples would cost more than reading them, and every row of a
    // column has the same form, so a few rows give the width.
    dbgPointSamplesDataView->horizontalHeader()->setResizeContentsPrecision(kGridFitRows);
    (new QVBoxLayout(tbsDataGrid))->addWidget(dbgPointSamplesDataView);

    const TCameraPage camera = BuildCameraPage(tbsImages, this);
    dbgImages = camera.Grid;
    cdsCameraSamples = camera.Model;
    imgCamImage = camera.Picture;

    (new QHBoxLayout(this))->addWidget(splSplitter);

    connect(btnFetchData, &QPushButton::clicked, this, &TfrSamplesView::btnFetchDataClick);
    connect(cboSensors, &QComboBox::currentIndexChanged, this, &TfrSamplesView::cboSensorsChange);
    connect(dtpStart, &QDateTimeEdit::dateTimeChanged, this, &TfrSamplesView::cboSensorsChange);
    connect(dtpEnd, &QDateTimeEdit::dateTimeChanged, this, &TfrSamplesView::cboSensorsChange);
    connect(cbxShowAll, &QCheckBox::clicked, this, &TfrSamplesView::cbxShowAllClick);
    connect(cbxShowMarkers, &QCheckBox::clicked, this, &TfrSamplesView::cbxShowMarkersClick);
    connect(cbxShowTitle, &QCheckBox::clicked, this, [this] {
        FPlot->SetTitleColour(cbxShowTitle->isChecked() ? QColor(Qt::black) : QColor(Qt::transparent));
    });
    connect(cbxShowLegend, &QCheckBox::clicked, this, [this] { FPlot->SetLegendShown(cbxShowLegend->isChecked()); });
    connect(cbxYAxisLbl, &QCheckBox::clicked, this, [this] { FPlot->SetAxisTitleShown(TChartAxis::Y, cbxYAxisLbl->isChecked()); });
    connect(btnEditTitle, &QPushButton::clicked, this, &TfrSamplesView::btnEditTitleClick);
    connect(btnEditLegend, &QPushButton::clicked, this, &TfrSamplesView::btnEditLegendClick);
    connect(btnEditAxis, &QPushButton::clicked, this, &TfrSamplesView::btnEditAxisClick);
    connect(btnCopy, &QPushButton::clicked, this, &TfrSamplesView::btnCopyClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrSamplesView::btnPrintClick);
    connect(pgcData, &QTabWidget::currentChanged, this, &TfrSamplesView::pgcDataChange);
    connect(btnClearLocalData, &QPushButton::clicked, this, &TfrSamplesView::btnClearLocalDataClick);
    connect(dbgImages->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrSamplesView::dsCameraSamplesDataChange);
}

void TfrSamplesView::ShowTab(QWidget* page, bool shown)
{
    // Setting a tab as it is still lays out and repaints the whole page control.
    const int index = pgcData->indexOf(page);
    if (pgcData->isTabVisible(index) != shown)
        pgcData->setTabVisible(index, shown);
}

void TfrSamplesView::SetLastWeek()
{
    ::SetLastWeek(dtpStart, dtpEnd, Now().NowUtc().toTimeZone(Zone));
}

void TfrSamplesView::ShowError(const QString& text)
{
    Prompts(this).ShowMessageBox(text, TDialogType::Error, TButton::Ok);
}

void TfrSamplesView::Initialise()
{
    TakeWindowServices(*this);
    FrameName = QStringLiteral("SENSORVIEW");
    pgcData->setCurrentWidget(tbsDataPlot);
    pgcData->setTabVisible(pgcData->indexOf(tbsImages), false);
    cboSensors->clear();
    cbxShowAll->setChecked(ReadRegBool(QStringLiteral("ShowGraphAll"), false));
    cbxShowMarkers->setChecked(ReadRegBool(QStringLiteral("ShowGraphMarkers"), false));
    std::set<int> stored;
    if (LoggerProfile) {
        stored = StoredSeriesIds(*LoggerProfile);
        for (const TSeriesEntry& e : BuildSeriesCatalogue(*LoggerProfile, stored))
        {
            cboSensors->addItem(e.Text, e.DataId);
            cboSensors->setItemData(cboSensors->count() - 1, e.Channel, kChannelRole);
        }
    }
    SetLastWeek();
    if (cboSensors->count() == 0)
        return;
    // The view opens where the data is: on the first series with stored
    // data, and on the week up to its newest sample when nothing was stored
    // in the week up to now (as after unloading an older logger).
    int first = 0;
    for (int i = 0; i < cboSensors->count(); ++i)
        if (stored.count(cboSensors->itemData(i).toInt())) {
            first = i;
            break;
        }
    if (!stored.empty()) {
        const TStoredRange range = ::ScanStoredRange(*LoggerProfile, TimeView());
        if (range.Outcome == TStoredRange::TOutcome::Found && range.End < EditTime(dtpStart))
            SetWeekUpTo(dtpStart, dtpEnd, range.End, range.Start);
    }
    cboSensors->setCurrentIndex(first);
    btnFetchDataClick();
    // Without Show All the period stays where the view opened it.
    if (cbxShowAll->isChecked())
        cbxShowAllClick();
    else
        LockPeriod(dtpStart, dtpEnd, false);
    cbxShowMarkersClick();
}

void TfrSamplesView::Clear()
{
    WriteRegBool(QStringLiteral("ShowGraphAll"), cbxShowAll->isChecked());
    WriteRegBool(QStringLiteral("ShowGraphMarkers"), cbxShowMarkers->isChecked());
    cboSensors->clear();
}

void TfrSamplesView::cboSensorsChange()
{
    btnFetchData->setEnabled(dtpEnd->dateTime() > dtpStart->dateTime());
}

void TfrSamplesView::cbxShowAllClick()
{
    const bool all = cbxShowAll->isChecked();
    if (all) {
        // A stored file that cannot be read leaves the period as it was and
        // editable: the box stays ticked, the pickers stay free.
        if (!ScanStoredRange())
            return;
    } else {
        SetLastWeek();
    }
    LockPeriod(dtpStart, dtpEnd, all);
}

void TfrSamplesView::AddStoredSeries()
{
    if (!LoggerProfile)
        return;
    const QSignalBlocker quiet(cboSensors);
    int row = 0;
    for (const TSeriesEntry& e : BuildSeriesCatalogue(*LoggerProfile, StoredSeriesIds(*LoggerProfile))) {
        const int found = cboSensors->findData(e.DataId);
        if (found >= 0) {
            row = found + 1;
            continue;
        }
        cboSensors->insertItem(row, e.Text, e.DataId);
        cboSensors->setItemData(row, e.Channel, kChannelRole);
        ++row;
    }
}

void TfrSamplesView::StoreChanged()
{
    if (!LoggerProfile)
        return;
    const bool empty = cboSensors->count() == 0;
    AddStoredSeries();
    if (empty && cboSensors->count() > 0)
        cboSensors->setCurrentIndex(0);
    if (!cbxShowAll->isChecked())
        return;
    if (ScanStoredRange(true)) {
        LockPeriod(dtpStart, dtpEnd, true);
        btnFetchDataClick();
    }
}

bool TfrSamplesView::ScanStoredRange(bool quiet)
{
    if (!LoggerProfile)
        return true;
    const TStoredRange range = ::ScanStoredRange(*LoggerProfile, TimeView());
    switch (range.Outcome) {
    case TStoredRange::TOutcome::Found:
        // The pickers keep the instants of the stored span: a span that
        // begins or ends in the hour repeated as daylight-saving time ends
        // is read as it was found.
        SetEditInstant(dtpStart, range.Start, range.StoredStart);
        SetEditInstant(dtpEnd, range.End, range.StoredEnd);
        break;
    case TStoredRange::TOutcome::NoRecords:
        if (!quiet)
            Prompts(this).ShowMessageBox(Tr(Samplesstrings::NoRecords), TDialogType::Information, TButton::Ok);
        break;
    case TStoredRange::TOutcome::Failed:
        if (!quiet)
            ShowError(range.Error);
        return false;
    }
    return true;
}

void TfrSamplesView::cbxShowMarkersClick()
{
    for (int i = 0; i < FPlot->LineCount(); ++i)
        FPlot->SetLinePointsShown(i, cbxShowMarkers->isChecked());
}

TChartPlot& TfrSamplesView::Plot() const
{
    return *FPlot;
}

void TfrSamplesView::ClearSegments()
{
    FPlot->RemoveLinesFrom(1);
    FStretches.clear();
    FPlot->SetLinePoints(0, {});
}

void TfrSamplesView::PlotStretches()
{
    if (FStretches.size() != size_t(FPlot->LineCount()))
        return; // being filled
    const QRectF area = FPlot->PlotArea();
    const int columns = int(std::ceil(area.width() * devicePixelRatioF()));
    const auto [from, to] = FPlot->AxisRange(TChartAxis::X);
    for (size_t i = 0; i < FStretches.size(); ++i) {
        const QList<QPointF> shown = DecimateByColumn(FStretches[i], from, to, columns);
        if (shown != FPlot->LinePoints(int(i)))
            FPlot->SetLinePoints(int(i), shown);
    }
}

TStoredPeriod TfrSamplesView::StoredPeriod() const
{
    const TTimeView view = TimeView();
    return {EditInstant(dtpStart, [&](qint64 t) { return PeriodToStored(*LoggerProfile, t, view, false); }),
            EditInstant(dtpEnd, [&](qint64 t) { return PeriodToStored(*LoggerProfile, t, view, true); })};
}

void TfrSamplesView::ApplyValueTicks()
{
    // Ticks at whole steps (1, 2 or 5 times a power of ten) from zero, each
    // labelled with the decimals that show it exactly: evenly spaced ticks
    // of a range such as 9.86 to 17.14 would read "10, 12, 14, 15, 17".
    const auto [low, high] = FPlot->AxisRange(TChartAxis::Y);
    const double step = NiceTickStep(high - low);
    if (step <= 0)
        return;
    FPlot->SetAxisTicks(TChartAxis::Y, 0, step);
    FPlot->SetAxisLabelFormat(TChartAxis::Y, QStringLiteral("%.%1f").arg(std::max(FValueDecimals, StepDecimals(step))));
}

void TfrSamplesView::btnFetchDataClick()
{
    if (!LoggerProfile)
        return;
    cdsSamples->SetRows({}, {});
    cdsCameraSamples->removeRows(0, cdsCameraSamples->rowCount());
    FCameraRows.clear();
    ClearSegments();

    const int id = cboSensors->currentIndex() < 0 ? 0 : cboSensors->currentData().toInt();
    const int channel = cboSensors->currentIndex() < 0 ? 0 : cboSensors->currentData(kChannelRole).toInt();
    TSamplesFetchResult result = FetchSamples(*LoggerProfile, id, StoredPeriod(), TimeView(), channel);
    FPlot->SetAxisLabelFormat(TChartAxis::Y, AxisLabelFormat(result.DisplayFormat));
    FPlot->SetAxisTicks(TChartAxis::Y, 0, 0);
    FValueDecimals = DisplayDecimals(result.DisplayFormat);
    if (result.Camera) {
        FPlot->SetAxisLabelFormat(TChartAxis::X, QStringLiteral("dd MMM hh:mm"));
        pgcData->setTabVisible(pgcData->indexOf(tbsImages), true);
        pgcData->setCurrentWidget(tbsImages);
        pgcData->setTabVisible(pgcData->indexOf(tbsDataPlot), false);
        pgcData->setTabVisible(pgcData->indexOf(tbsDataGrid), false);
        LoadCameraImages();
        return;
    }
    ShowTab(tbsDataPlot, true);
    ShowTab(tbsDataGrid, true);
    pgcData->setCurrentWidget(tbsDataPlot);
    ShowTab(tbsImages, false);

    // The time axis reads as the grid does. A point lies at its stored time
    // taken as UTC (for the models that keep the logger's UTC clock the
    // instant itself), so the line runs in stored order and a repeated or
    // skipped local hour neither folds nor breaks it; each axis label is the
    // time the grid shows for that stored time (Start and End are in the
    // same time), the repeated hour twice when the clocks go back.
    const auto chartX = [](qint64 time) { return time - kChartEpochOffsetMs; };
    const TTimeView timeView = TimeView();
    auto shownTime =
        std::make_shared<TShownTime>(StoresLoggerUtc(LoggerProfile->Type), timeView.TimeOption, timeView.Zone);
    FPlot->SetTimeLabels([shownTime](double x) {
        return StoreTime::ToDateTime(shownTime->Shown(qint64(std::llround(x)) + kChartEpochOffsetMs));
    });
    // One line per stretch between NaN (or infinite) samples, so a gap
    // stays a gap and the value axis keeps a finite range.
    std::vector<QList<QPointF>> stretches(1);
    stretches.back().reserve(qsizetype(result.Rows.size())); // most series have no gap
    double low = qInf();
    double high = -qInf();
    for (const TFetchRow& row : result.Rows) {
        const qreal x = qreal(chartX(row.ChartTime));
        if (!std::isfinite(row.Value)) {
            if (!stretches.back().isEmpty())
                stretches.emplace_back();
            continue;
        }
        stretches.back().append(QPointF(x, row.Value));
        low = qMin(low, row.Value);
        high = qMax(high, row.Value);
    }
    if (stretches.size() > 1 && stretches.back().isEmpty())
        stretches.pop_back();
    // The axes take their ranges before the points arrive, so the chart
    // places every point once instead of again at each range change.
    // Without rows the time axis spans the period asked for, so that its
    // labels still read as times of that period.
    const TStoredPeriod period = StoredPeriod();
    qint64 first = chartX(period.From);
    qint64 last = chartX(period.To);
    if (!result.Rows.empty()) {
        // Rows come in time order: months in order, each file sorted.
        first = chartX(result.Rows.front().ChartTime);
        last = chartX(result.Rows.back().ChartTime);
    }
    last = qMax(last, first + 1);
    FPlot->SetAxisRange(TChartAxis::X, double(first), double(last));
    FPlot->SetAxisLabelFormat(TChartAxis::X, TimeAxisFormat(last - first));
    if (!result.Rows.empty()) {
        if (low <= high) {
            const double margin = high > low ? (high - low) * 0.02 : 1.0;
            FPlot->SetAxisRange(TChartAxis::Y, low - margin, high + margin);
            ApplyValueTicks();
        }
    }
    TChartLineStyle stretch;
    stretch.LikeLine = 0;
    stretch.InLegend = false;
    for (size_t i = 1; i < stretches.size(); ++i)
        FPlot->AddLine(stretch);
    FStretches = std::move(stretches);
    PlotStretches();
    const QString format = result.DisplayFormat;
    cdsSamples->SetRows(std::move(result.Rows), format);
    if (!result.Status.Ok()) {
        ShowError(result.Status.Message);
        return;
    }

    const TSeriesTitles& t = result.Titles;
    if (t.ClearTitles) {
        FPlot->SetTitle(QString());
        FPlot->SetLineName(0, QString());
    } else {
        if (t.Set) {
            FPlot->SetTitle(t.ChartTitle);
            FPlot->SetLineName(0, t.SeriesTitle);
            if (t.SetsAxisTitle)
                FPlot->SetAxisTitle(TChartAxis::Y, t.AxisTitle);
        }
        QString caption = t.ChartTitle;
        const QString axisTitle = FPlot->AxisTitle(TChartAxis::Y);
        if (!axisTitle.isEmpty())
            caption += QStringLiteral(" (") + axisTitle + QLatin1Char(')');
        cdsSamples->SetValueCaption(caption);
    }
    chtPointPlot->setVisible(true);
    dbgPointSamplesDataView->setVisible(true);
    // The columns are fitted to the rows when the grid is looked at, not for
    // every Show while the chart is on top.
    FGridUnfitted = true;
    FitGridColumns();
    gbxChartProperties->setVisible(pgcData->currentWidget() == tbsDataPlot);
}

void TfrSamplesView::LoadCameraImages()
{
    ClearPicture(imgCamImage);
    TCameraFetch fetched = FetchCameraImages(*LoggerProfile, StoredPeriod(), TimeView());
    FCameraRows = std::move(fetched.Rows);
    const QString format = ShortDateFormatFullYear(QLocale()) + QStringLiteral(" HH:mm:ss");
    for (const TCameraRow& row : FCameraRows)
        cdsCameraSamples->appendRow(
            {new QStandardItem, new QStandardItem(StoreTime::ToDateTime(row.GridTime).toString(format))});
    if (!fetched.Status.Ok()) {
        ShowError(fetched.Status.Message);
        return;
    }
    // The last row becomes current and the picture area shows that row:
    // its picture, or why it has none. Nothing of an earlier Show stays.
    const QSignalBlocker quiet(dbgImages->selectionModel());
    if (!FCameraRows.empty())
        dbgImages->setCurrentIndex(cdsCameraSamples->index(int(FCameraRows.size()) - 1, 1));
    ShowPicture(dbgImages->currentIndex().row());
    gbxChartProperties->setVisible(false);
}

void TfrSamplesView::ShowPicture(int row)
{
    if (row < 0 || row >= int(FCameraRows.size())) {
        ClearPicture(imgCamImage);
        return;
    }
    ShowJpeg(imgCamImage, FCameraRows[size_t(row)].Jpeg);
}

void TfrSamplesView::dsCameraSamplesDataChange()
{
    ShowPicture(dbgImages->currentIndex().row());
}

void TfrSamplesView::btnEditTitleClick()
{
    if (const auto text = Prompts(this).InputBox(Tr(Samplesstrings::EditChartTitle1), Tr(Samplesstrings::EditChartTitle2),
                                             FPlot->Title()))
        FPlot->SetTitle(*text);
}

void TfrSamplesView::btnEditLegendClick()
{
    if (const auto text = Prompts(this).InputBox(Tr(Samplesstrings::EditSeriesTitle1),
                                             Tr(Samplesstrings::EditSeriesTitle2), FPlot->LineName(0)))
        FPlot->SetLineName(0, *text);
}

void TfrSamplesView::btnEditAxisClick()
{
    if (const auto text = Prompts(this).InputBox(Tr(Samplesstrings::EditPlotAxis1), Tr(Samplesstrings::EditPlotAxis2),
                                             FPlot->AxisTitle(TChartAxis::Y)))
        FPlot->SetAxisTitle(TChartAxis::Y, *text);
}

void TfrSamplesView::btnCopyClick()
{
    QApplication::clipboard()->setPixmap(chtPointPlot->grab());
}

void TfrSamplesView::btnPrintClick()
{
    // Printing is loaded at the first Print, not at the program's start.
    const TModuleEntry entry = FindModuleEntry(QString::fromLatin1(kPrintModule), kPrintWidgetEntry);
    if (!entry.Entry) {
        ShowError(entry.Error);
        return;
    }
    (void)reinterpret_cast<TPrintWidget>(entry.Entry)(chtPointPlot, this);
}

void TfrSamplesView::FitGridColumns()
{
    if (!FGridUnfitted || pgcData->currentWidget() != tbsDataGrid)
        return;
    FGridUnfitted = false;
    dbgPointSamplesDataView->resizeColumnsToContents();
}

void TfrSamplesView::pgcDataChange()
{
    FitGridColumns();
    gbxChartProperties->setVisible(pgcData->currentWidget() == tbsDataPlot);
}

void TfrSamplesView::btnClearLocalDataClick()
{
    TfrmClearLocalData dialog(this, Prompts(this));
    dialog.Profile = LoggerProfile;
    dialog.exec();
    StoreChanged();
}
