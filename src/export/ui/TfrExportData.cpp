#include "TfrExportData.h"

#include "Clock.h"
#include "DataViewWidgets.h"
#include "ExportRun.h"
#include "FormatText.h"
#include "Globals.h"
#include "Registry.h"
#include "SamplesFetch.h"
#include "SeriesCatalogue.h"
#include "SiteName.h"
#include "StoreTime.h"
#include "StoredRange.h"
#include "TExportTableModel.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"
#include "Texts.h"
#include "WorkbookExport.h"
#include "texts/Samplesstrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int kDataIdRole = Qt::UserRole;
constexpr int kUnitFlagRole = Qt::UserRole + 1;
// The control panel's width, and how far long sensor names may widen it.
constexpr int kControlsWidth = 240;
constexpr int kControlsMaxWidth = 480;

// The file types in the order of the export format index (1 to 8).
constexpr std::array<const char*, 8> kFileTypes{
    "Excel Workbook (*.xlsx)",          "Dravelin XML (*.xml)",
    "Comma Separated Values (*.csv)",   "Legacy Vantelo CSV Array (*.csv)",
    "Legacy Vantelo CSV Table (*.csv)", "Legacy Vantelo dat file (*.dat)",
    "KISTERS ZRXP (*.zrxp)",            "Semi-Colon Separated Values (*.txt)"};

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(91, 25);
    return b;
}

} // namespace

TfrExportData::TfrExportData(QWidget* owner) : TfrContentFrame(owner)
{
    setObjectName(QStringLiteral("frExportData"));
    BuildForm();
}

TfrExportData::~TfrExportData()
{
    // The grid must not read a dataset that goes with this frame.
    dsSamples->SetDataset(nullptr, QLocale());
}

void TfrExportData::BuildForm()
{
    auto* pnlControls = new QGroupBox(this);
    pnlControls->setObjectName(QStringLiteral("pnlControls"));
    pnlControls->setFixedWidth(kControlsWidth);
    auto* gbxSensors = new QGroupBox(pnlControls);
    gbxSensors->setObjectName(QStringLiteral("gbxSensors"));
    clbSensors = new QListWidget(gbxSensors);
    clbSensors->setObjectName(QStringLiteral("clbSensors"));
    clbSensors->setMinimumHeight(206);
    btnSelectAll = Button(gbxSensors, "btnSelectAll", QStringLiteral("Select All"));
    btnClearAll = Button(gbxSensors, "btnClearAll", QStringLiteral("Clear All"));
    dtpStart = MakePeriodEdit(gbxSensors, "dtpStart");
    dtpEnd = MakePeriodEdit(gbxSensors, "dtpEnd");
    CheckBox_ExportAll = new QCheckBox(QStringLiteral("Export All"), gbxSensors);
    CheckBox_ExportAll->setObjectName(QStringLiteral("CheckBox_ExportAll"));
    // The save dialog does not tell which type was chosen, so the type is
    // chosen here and the dialog offers that type alone.
    cbxFileType = new QComboBox(gbxSensors);
    cbxFileType->setObjectName(QStringLiteral("cbxFileType"));
    for (const char* type : kFileTypes)
        cbxFileType->addItem(QString::fromLatin1(type));
    btnPreview = Button(gbxSensors, "btnPreview", QStringLiteral("Preview"));
    btnExport = Button(gbxSensors, "btnExport", QStringLiteral("Export"));

    auto* sensors = new QVBoxLayout(gbxSensors);
    sensors->addWidget(clbSensors, 1);
    auto* choose = new QHBoxLayout;
    choose->addWidget(btnSelectAll);
    choose->addWidget(btnClearAll);
    sensors->addLayout(choose);
    auto* lblStart = new QLabel(QStringLiteral("Start:"), gbxSensors);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    sensors->addWidget(lblStart);
    sensors->addWidget(dtpStart);
    auto* lblEnd = new QLabel(QStringLiteral("End:"), gbxSensors);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    sensors->addWidget(lblEnd);
    sensors->addWidget(dtpEnd);
    sensors->addWidget(CheckBox_ExportAll);
    auto* lblFileType = new QLabel(QStringLiteral("Save as type:"), gbxSensors);
    lblFileType->setObjectName(QStringLiteral("lblFileType"));
    sensors->addWidget(lblFileType);
    sensors->addWidget(cbxFileType);
    auto* run = new QHBoxLayout;
    run->addWidget(btnPreview);
    run->addWidget(btnExport);
    sensors->addLayout(run);
    auto* controls = new QVBoxLayout(pnlControls);
    controls->addWidget(gbxSensors);

    auto* pnlContent = new QGroupBox(this);
    pnlContent->setObjectName(QStringLiteral("pnlContent"));
    pgcData = new QTabWidget(pnlContent);
    pgcData->setObjectName(QStringLiteral("pgcData"));
    tbsDataGrid = new QWidget;
    tbsDataGrid->setObjectName(QStringLiteral("tbsDataGrid"));
    tbsImages = new QWidget;
    tbsImages->setObjectName(QStringLiteral("tbsImages"));
    pgcData->addTab(tbsDataGrid, QStringLiteral("Samples"));
    pgcData->addTab(tbsImages, QStringLiteral("Image"));
    auto* content = new QVBoxLayout(pnlContent);
    content->addWidget(pgcData);

    dsSamples = new TExportTableModel(this);
    dbgData = new QTableView(tbsDataGrid);
    dbgData->setObjectName(QStringLiteral("dbgData"));
    dbgData->setModel(dsSamples);
    dbgData->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgData->horizontalHeader()->setSectionsMovable(false);
    auto* grid = new QVBoxLayout(tbsDataGrid);
    grid->addWidget(dbgData);

    const TCameraPage camera = BuildCameraPage(tbsImages, this);
    dbgImages = camera.Grid;
    cdsCameraSamples = camera.Model;
    imgCamImage = camera.Picture;

    auto* splSplitter = new QSplitter(this);
    splSplitter->setObjectName(QStringLiteral("splSplitter"));
    splSplitter->addWidget(pnlControls);
    splSplitter->addWidget(pnlContent);
    splSplitter->setStretchFactor(1, 1);
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(splSplitter);

    connect(btnSelectAll, &QPushButton::clicked, this, &TfrExportData::btnSelectAllClick);
    connect(btnClearAll, &QPushButton::clicked, this, &TfrExportData::btnClearAllClick);
    connect(clbSensors, &QListWidget::itemChanged, this, &TfrExportData::clbSensorsClickCheck);
    connect(CheckBox_ExportAll, &QCheckBox::clicked, this, &TfrExportData::CheckBox_ExportAllClick);
    connect(btnPreview, &QPushButton::clicked, this, &TfrExportData::btnPreviewClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrExportData::btnExportClick);
    connect(cbxFileType, &QComboBox::currentIndexChanged, this, &TfrExportData::SaveDialogTypeChange);
    connect(dbgImages->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrExportData::dsCameraSamplesDataChange);
}

void TfrExportData::Initialise()
{
    TakeWindowServices(*this);
    FrameName = QStringLiteral("EXPORTDATA");
    pgcData->setCurrentWidget(tbsDataGrid);
    pgcData->setTabVisible(pgcData->indexOf(tbsImages), false);
    FSilentExport = false;
    {
        const QSignalBlocker quiet(clbSensors);
        clbSensors->clear();
    }
    AddStoredSeries();
    SetLastWeek();
    OpenOnStoredData();
}

bool TfrExportData::AddStoredSeries()
{
    if (!LoggerProfile)
        return false;
    const QSignalBlocker quiet(clbSensors);
    // Every series the samples view offers: one with stored data is listed
    // whatever the configuration says of its channel now. A series new to
    // the list takes its place in the catalogue's order.
    const std::vector<TSeriesEntry> entries = BuildExportCatalogue(*LoggerProfile, StoredSeriesIds(*LoggerProfile));
    int row = 0;
    bool added = false;
    for (const TSeriesEntry& entry : entries) {
        int found = -1;
        for (int i = 0; i < clbSensors->count(); ++i)
            if (clbSensors->item(i)->data(kDataIdRole).toInt() == entry.DataId)
                found = i;
        if (found >= 0) {
            row = found + 1;
            continue;
        }
        auto* item = new QListWidgetItem(entry.Text);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setData(kDataIdRole, entry.DataId);
        item->setData(kUnitFlagRole, entry.UnitFlag);
        clbSensors->insertItem(row++, item);
        added = true;
    }
    FitSensorList();
    return added;
}

void TfrExportData::StoreChanged()
{
    if (!LoggerProfile)
        return;
    AddStoredSeries();
    // What was loaded is read again at the next preview or export.
    FSelectionChanged = true;
    if (CheckBox_ExportAll->isChecked())
        (void)ScanDataRange(true);
}

void TfrExportData::OpenOnStoredData()
{
    // Like the samples view: when nothing was stored in the week up to now
    // (as after unloading an older logger), the week up to the newest
    // stored sample.
    if (!LoggerProfile || StoredSeriesIds(*LoggerProfile).empty())
        return;
    const TStoredRange range = ScanStoredRange(*LoggerProfile, TimeView());
    if (range.Outcome != TStoredRange::TOutcome::Found)
        return;
    const TExportTimeBase base = TimeBase();
    const qint64 newest = base.ToPc(range.StoredEnd);
    if (newest >= EditTime(dtpStart))
        return;
    const qint64 oldest = base.ToPc(range.StoredStart);
    SetWeekUpTo(dtpStart, dtpEnd, newest, oldest);
    if (oldest >= newest - 7 * StoreTime::kMsPerDay)
        SetEditInstant(dtpStart, oldest, range.StoredStart);
    SetEditInstant(dtpEnd, newest, range.StoredEnd);
}

void TfrExportData::FitSensorList()
{
    auto* pnlControls = findChild<QWidget*>(QStringLiteral("pnlControls"));
    if (!pnlControls)
        return;
    // Around the widest item: the list's frame and scroll bar and the
    // margins of the two boxes that hold it.
    int chrome = 2 * clbSensors->frameWidth() + clbSensors->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    for (const QWidget* box = clbSensors->parentWidget(); box; box = box->parentWidget()) {
        if (const QLayout* layout = box->layout()) {
            const QMargins m = layout->contentsMargins();
            chrome += m.left() + m.right();
        }
        chrome += box->contentsMargins().left() + box->contentsMargins().right();
        if (box == pnlControls)
            break;
    }
    const int items = clbSensors->count() > 0 ? clbSensors->sizeHintForColumn(0) : 0;
    pnlControls->setFixedWidth(qBound(kControlsWidth, items + chrome, kControlsMaxWidth));
}

void TfrExportData::Clear()
{
    const QSignalBlocker quiet(clbSensors);
    clbSensors->clear();
}

std::vector<TExportSeries> TfrExportData::CheckList() const
{
    std::vector<TExportSeries> series;
    for (int i = 0; i < clbSensors->count(); ++i) {
        const QListWidgetItem* item = clbSensors->item(i);
        series.push_back({item->text(), item->data(kDataIdRole).toInt(), item->checkState() == Qt::Checked,
                          item->data(kUnitFlagRole).toBool()});
    }
    return series;
}

void TfrExportData::btnSelectAllClick()
{
    const QSignalBlocker quiet(clbSensors);
    for (int i = 0; i < clbSensors->count(); ++i)
        clbSensors->item(i)->setCheckState(Qt::Checked);
    FSelectionChanged = true;
}

void TfrExportData::btnClearAllClick()
{
    const QSignalBlocker quiet(clbSensors);
    for (int i = 0; i < clbSensors->count(); ++i)
        clbSensors->item(i)->setCheckState(Qt::Unchecked);
    FSelectionChanged = true;
}

void TfrExportData::clbSensorsClickCheck()
{
    FSelectionChanged = true;
    const bool forward = dtpEnd->dateTime() > dtpStart->dateTime();
    btnPreview->setEnabled(forward);
    btnExport->setEnabled(forward);
}

void TfrExportData::SaveDialogTypeChange()
{
    FDefaultExtension = ExportExtension(cbxFileType->currentIndex() + 1);
}

void TfrExportData::SetLastWeek()
{
    ::SetLastWeek(dtpStart, dtpEnd, Now().NowUtc().toTimeZone(Zone));
}

TExportPeriod TfrExportData::Period() const
{
    const TExportTimeBase base = TimeBase();
    return {EditInstant(dtpStart, [&](qint64 shown) { return base.ToStored(shown, false); }),
            EditInstant(dtpEnd, [&](qint64 shown) { return base.ToStored(shown, true); })};
}

TExportTimeBase TfrExportData::TimeBase() const
{
    return {LoggerProfile && IsLoggerTimeModel(LoggerProfile->Type), TimeView().TimeOption, Zone};
}

void TfrExportData::CheckBox_ExportAllClick()
{
    const bool all = CheckBox_ExportAll->isChecked();
    if (all) {
        // A stored file that cannot be read leaves the period as it was and
        // editable: the box stays ticked, the pickers stay free.
        if (!ScanDataRange())
            return;
    } else {
        SetLastWeek();
    }
    LockPeriod(dtpStart, dtpEnd, all);
}

bool TfrExportData::ScanDataRange(bool quiet)
{
    if (!LoggerProfile)
        return true;
    const TStoredRange range = ScanStoredRange(*LoggerProfile, TimeView());
    switch (range.Outcome) {
    case TStoredRange::TOutcome::Found: {
        // The pickers show the stored span in PC time (the K8 family's
        // logger times too) and keep its instants for the export.
        const TExportTimeBase base = TimeBase();
        SetEditInstant(dtpStart, base.ToPc(range.StoredStart), range.StoredStart);
        SetEditInstant(dtpEnd, base.ToPc(range.StoredEnd), range.StoredEnd);
        break;
    }
    case TStoredRange::TOutcome::NoRecords:
        if (!quiet)
            ShowExportMessage(Tr(Samplesstrings::NoRecords));
        break;
    case TStoredRange::TOutcome::Failed:
        if (!quiet)
            ShowExportMessage(range.Error, TDialogType::Error);
        return false;
    }
    return true;
}

void TfrExportData::ShowExportStatus(const QString& text)
{
    Status(text);
    // The window repaints while a long merge or export runs; what the user
    // types or clicks meanwhile waits (a second Preview or Export would
    // find the run busy anyway).
    ProcessPendingEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrExportData::ShowExportMessage(const QString& text, TDialogType kind)
{
    if (Globals().CommandLineMode) {
        if (LoggerComms)
            LoggerComms->WriteConnectionLog(text);
        return;
    }
    // A message during a run is read with the normal cursor.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    Prompts(this).ShowMessageBox(text, kind, TButton::Ok);
    if (waiting)
        QGuiApplication::restoreOverrideCursor();
}

bool TfrExportData::LoadExportData()
{
    dsSamples->SetDataset(nullptr, QLocale());
    cdsCameraSamples->removeRows(0, cdsCameraSamples->rowCount());
    FDataset.reset();
    ClearPicture(imgCamImage);
    if (!LoggerProfile)
        return false;
    const TSampleStore store(*LoggerProfile);
    const TExportPeriod period = Period();
    TExportDataset dataset = BuildExportDataset(store, CheckList(), TSampleStore::CameraDataId(LoggerProfile->Type),
                                                period, TimeBase(),
                                                [this](const QString& text) { ShowExportStatus(text); });
    if (!dataset.Error.isEmpty()) {
        ShowExportMessage(dataset.Error, TDialogType::Error);
        return false;
    }
    FDataset = std::move(dataset);
    FLoadedPeriod = period;
    FSelectionChanged = false;
    LoadCameraImages();
    return true;
}

void TfrExportData::LoadCameraImages()
{
    for (const TImageRecord& image : FDataset->Images)
        cdsCameraSamples->appendRow(
            {new QStandardItem, new QStandardItem(ExportDateTimeText(image.Time, QLocale()))});
    const int rows = cdsCameraSamples->rowCount();
    if (rows > 0)
        dbgImages->setCurrentIndex(cdsCameraSamples->index(rows - 1, 1));
    dsCameraSamplesDataChange();
    pgcData->setTabVisible(pgcData->indexOf(tbsImages), rows > 0);
}

void TfrExportData::dsCameraSamplesDataChange()
{
    const int row = dbgImages->currentIndex().row();
    if (!FDataset || row < 0 || row >= int(FDataset->Images.size())) {
        ClearPicture(imgCamImage);
        return;
    }
    // The current row's picture, or why it has none: never another row's.
    ShowJpeg(imgCamImage, FDataset->Images[size_t(row)].Jpeg);
}

void TfrExportData::btnPreviewClick()
{
    if (FWorking)
        return;
    FWorking = true;
    Busy = true; // the window waits for the run before it closes the view
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The merge reports its own progress; the table is filled after it.
    const bool loaded = LoadExportData();
    Status(QStringLiteral("Populating Table..."));
    if (loaded)
        dsSamples->SetDataset(&*FDataset, QLocale());
    dbgData->resizeColumnsToContents();
    QGuiApplication::restoreOverrideCursor();
    Status(QString());
    FWorking = false;
    Busy = false;
}

QString TfrExportData::ChooseDataFile(const QString& defaultFolder, const QString& baseName)
{
    const int index = cbxFileType->currentIndex() + 1;
    const QString proposed = QDir(defaultFolder).filePath(SafeFileNameComponent(baseName) + FDefaultExtension);
    QString path = Prompts(this).SaveFileName(
        QStringLiteral("Save Data As (Images will be saved to the same folder)"), proposed,
        cbxFileType->currentText());
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path += ExportExtension(index);
    // The workbook always ends in ".xlsx": the file is named so before it is
    // written and reported, and an existing file of that name, which the
    // save dialog asked nothing about, is replaced only when the user says so.
    if (index < 2 || index > int(kFileTypes.size())) {
        const QString workbook = WorkbookFileName(path);
        if (workbook != path && QFileInfo::exists(workbook)
            && Prompts(this).ShowMessageBox(
                   FormatText(Tr(Samplesstrings::ReplaceExportFile), {QDir::toNativeSeparators(workbook)}),
                   TDialogType::Confirmation, TButton::YesNo)
                   != TModalResult::Yes)
            return {};
        path = workbook;
    }
    WriteRegString(QStringLiteral("ExportPath"), QFileInfo(path).absolutePath());
    return path;
}

bool TfrExportData::ExportPictures(const QString& dataFile, const QString& defaultFolder,
                                   const QString& imageFolder)
{
    if (!FDataset || FDataset->Images.empty())
        return true;
    QString folder = imageFolder;
    if (!FSilentExport) {
        const QString start = dataFile.isEmpty() ? defaultFolder : QFileInfo(dataFile).absolutePath();
        folder = Prompts(this).ExistingDirectory(QStringLiteral("Select the folder for the images"), start);
        if (folder.isEmpty())
            return true;
    }
    if (folder.isEmpty()) {
        ShowExportMessage(Tr(Samplesstrings::NoExportImagesFolder));
        return false;
    }
    const TPictureExport pictures = ExportCameraImages(FDataset->Images, folder, GetSiteName(*LoggerProfile));
    for (qsizetype i = 0; i < pictures.Failed.size(); ++i)
        ShowExportMessage(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
    ShowExportMessage(Tr(Samplesstrings::ImgExportComplete));
    return pictures.Failed.isEmpty();
}

void TfrExportData::btnExportClick()
{
    (void)RunExport();
}

bool TfrExportData::RunExport()
{
    if (FWorking || !LoggerProfile)
        return false;
    FSamplesWritten = false;
    // Export All covers the store as it is when the run starts, whatever
    // changed it since the box was ticked.
    if (CheckBox_ExportAll->isChecked() && !FSilentExport) {
        if (AddStoredSeries())
            FSelectionChanged = true;
        if (!ScanDataRange())
            return false;
    }
    // A change of the period counts like a change of the ticks: the file
    // holds what the pickers show, never an earlier period.
    const TExportPeriod period = Period();
    if (!FDataset || FSelectionChanged || period.Start != FLoadedPeriod.Start || period.End != FLoadedPeriod.End)
        btnPreviewClick();
    if (!FDataset)
        return false;
    FSamplesWritten = FDataset->Rows.empty();
    if (FDataset->Rows.empty() && FDataset->Images.empty()) {
        ShowExportMessage(Tr(Samplesstrings::NoRecords));
        return true; // nothing was due
    }
    FWorking = true;
    Busy = true; // the window waits for the run before it closes the view
    const TExportSettings settings = ReadExportSettings();
    // The folder last chosen, else the export folder of the preferences; the
    // documents folder only when neither is set.
    const QString defaultFolder = !settings.ExportPath.isEmpty()     ? settings.ExportPath
                                  : !settings.ExportFolder.isEmpty() ? settings.ExportFolder
                                      : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString baseName = ExportBaseName(*LoggerProfile, settings.ExportFileName);
    QString dataFile;
    QString claimed; // the silent run's new file, until its writer fills it
    bool ok = true;
    if (!FDataset->Rows.empty()) {
        int formatIndex = cbxFileType->currentIndex() + 1;
        if (FSilentExport) {
            formatIndex = settings.ExportType + 1;
            if (formatIndex >= 1 && formatIndex <= int(kFileTypes.size()))
                cbxFileType->setCurrentIndex(formatIndex - 1);
            dataFile = SilentExportFileName(settings.ExportFolder, baseName, EditTime(dtpEnd), formatIndex);
            if (dataFile.isEmpty()) {
                ShowExportMessage(Tr(Samplesstrings::NoExportFileName));
                ok = false;
            } else {
                // Runs an hour apart show the same end time in the hour
                // repeated as daylight-saving time ends: the later run's
                // file takes a name of its own, never the earlier one's.
                claimed = ClaimNewExportFile(dataFile);
                if (claimed.isEmpty()) {
                    ShowExportMessage(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
                    ok = false;
                }
                dataFile = claimed;
            }
        } else {
            dataFile = ChooseDataFile(defaultFolder, baseName);
        }
        if (!dataFile.isEmpty()) {
            const qint64 now = StoreTime::FromDateTime(Now().NowUtc().toTimeZone(Zone));
            const TExportContext context{*LoggerProfile, QLocale(), settings.Zrxp, now,
                                         [this](const QString& text) { ShowExportStatus(text); }};
            // The hourglass while the file is written; dialogs keep the
            // normal cursor.
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            const TExportResult written = WriteExportFormat(formatIndex, *FDataset, dataFile, context);
            QGuiApplication::restoreOverrideCursor();
            Status(QString());
            FSamplesWritten = written.Ok;
            if (written.Ok) {
                ShowExportMessage(
                    FormatText(Tr(Samplesstrings::ExportCompleteFile), {QDir::toNativeSeparators(dataFile)}));
            } else if (written.TooManyRows) {
                ShowExportMessage(FormatText(Tr(Samplesstrings::WorkbookTooLarge),
                                             {QString::number(FDataset->Rows.size()),
                                              QString::number(WorkbookMaxDataRows())}),
                                  TDialogType::Error);
                ok = false;
            } else {
                ShowExportMessage(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
                ok = false;
            }
            if (!written.Ok)
                ReleaseExportClaim(claimed);
        }
    }
    ok = ExportPictures(dataFile, defaultFolder, settings.ImageFolder) && ok;
    FWorking = false;
    Busy = false;
    return ok;
}

void TfrExportData::ShowExportedPeriod(qint64 start, qint64 end)
{
    const TExportTimeBase base = TimeBase();
    if (!CheckBox_ExportAll->isChecked()) {
        SetEditInstant(dtpStart, base.ToPc(start), start);
        SetEditInstant(dtpEnd, base.ToPc(end), end);
    }
    // As after its own silent run, the next export offers the format the
    // automatic export wrote.
    const int formatIndex = ReadExportSettings().ExportType + 1;
    if (formatIndex >= 1 && formatIndex <= int(kFileTypes.size()))
        cbxFileType->setCurrentIndex(formatIndex - 1);
}

bool TfrExportData::RunSilentExport(qint64 start, qint64 end)
{
    FSilentExport = true;
    const TExportTimeBase base = TimeBase();
    SetEditInstant(dtpStart, base.ToPc(start), start);
    SetEditInstant(dtpEnd, base.ToPc(end), end);
    const bool ok = RunExport();
    FSilentExport = false;
    return ok;
}
