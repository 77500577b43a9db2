/*
 * Shows the logger's diagnostic messages in one grid per message type and lets the user choose
 * which levels and types are reported. Initialise creates the monitor, sets the boxes from the
 * logger's selection and makes the first poll; each poll that may go on then starts a single-shot
 * timer for the next. A click on a level or type box does not talk to the logger: it leaves a
 * pending change with the monitor and locks the selection until a poll has gone through. Messages
 * reach the grids through the callback handed to Poll. Clear stops the timer, and before
 * Initialise there is no monitor, so the handlers test for it.
 */
#include "TfrDiagnostics.h"

#include "Clock.h"
#include "DiagnosticsMonitor.h"
#include "Globals.h"
#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "SaveFileCommit.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Milliseconds between the end of one poll and the start of the next, since the timer is started
// again only after a poll.
constexpr int kPollMs = 500;

QCheckBox* Box(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Ties a box to its level code, which is both the bit number in LevelBits and the code sent with a
// pending change. The member pointer lets one constant table serve any view object.
struct TLevelBox {
    QCheckBox* TfrDiagnostics::*Box;
    int LevelCode;
};
// Example: level bits 0x90 have bits 4 and 7 set, which checks chkDebug1 and chkDebug4. The box
// numbers do not follow the codes, so a box must be looked up here.
constexpr TLevelBox kLevelBoxes[] = {
    {&TfrDiagnostics::chkDebug1, 4}, {&TfrDiagnostics::chkDebug2, 5}, {&TfrDiagnostics::chkDebug3, 6},
    {&TfrDiagnostics::chkDebug4, 7}, {&TfrDiagnostics::chkDebug5, 0}, {&TfrDiagnostics::chkDebug6, 1},
    {&TfrDiagnostics::chkDebug7, 2}, {&TfrDiagnostics::chkDebug8, 3},
};

// Builds the header line and one line per row, each ended by CR LF, as UTF-8.
QByteArray GridCsv(const QStandardItemModel& model)
{
    const auto field = [](const QString& text) {
        QString t = text;
        // A field is quoted only where a comma, quote or line feed would break it up. Inner quotes
        // are doubled before the outer ones are added, or those would be doubled too: a,"b"
        // becomes "a,""b""".
        if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n'))) {
            t.replace(QLatin1String("\""), QLatin1String("\"\""));
            t = QLatin1Char('"') + t + QLatin1Char('"');
        }
        return t;
    };
    QString out;
    for (int c = 0; c < model.columnCount(); ++c)
        out += (c ? QStringLiteral(",") : QString()) + field(model.headerData(c, Qt::Horizontal).toString());
    out += QStringLiteral("\r\n");
    for (int r = 0; r < model.rowCount(); ++r) {
        // item gives null for a cell that was never set. AddDiagnosticMessage fills all three
        // columns of a row, and code that adds rows must keep to that.
        for (int c = 0; c < model.columnCount(); ++c)
            out += (c ? QStringLiteral(",") : QString()) + field(model.item(r, c)->text());
        out += QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

} // namespace

TfrDiagnostics::TfrDiagnostics(QWidget* owner) : TfrContentFrame(owner)
{
    setMinimumSize(451, 304);
    auto* top = new QHBoxLayout;
    auto* levels = new QGroupBox(QStringLiteral("Diagnostics Level"), this);
    levels->setObjectName(QStringLiteral("gpxDebugLevel"));
    chkDebug4 = Box(levels, "chkDebug4", QStringLiteral("Information"));
    chkDebug3 = Box(levels, "chkDebug3", QStringLiteral("Warning/Error"));
    chkDebug1 = Box(levels, "chkDebug1", QStringLiteral("Trace"));
    chkDebug2 = Box(levels, "chkDebug2", QStringLiteral("2 (Low)"));
    // Hidden and left out of the layout, but it has to exist because kLevelBoxes sets and connects
    // it like the others.
    chkDebug2->setVisible(false);
    auto* lv = new QVBoxLayout(levels);
    for (QCheckBox* b : {chkDebug4, chkDebug3, chkDebug1})
        lv->addWidget(b);
    auto* types = new QGroupBox(QStringLiteral("Message Type"), this);
    types->setObjectName(QStringLiteral("gbxDebugMessage"));
    chkGeneral = Box(types, "chkGeneral", QStringLiteral("General"));
    chkDBA = Box(types, "chkDBA", QStringLiteral("DBA"));
    chkSSI = Box(types, "chkSSI", QStringLiteral("SSI"));
    chkSDI12 = Box(types, "chkSDI12", QStringLiteral("SDI-12"));
    chkDBB = Box(types, "chkDBB", QStringLiteral("DBB"));
    auto* tv = new QVBoxLayout(types);
    for (QCheckBox* b : {chkGeneral, chkDBA, chkSSI, chkSDI12, chkDBB})
        tv->addWidget(b);
    auto* internal = new QGroupBox(QStringLiteral("Diagnostics Level (Internal)"), this);
    internal->setObjectName(QStringLiteral("gbxManufDebugLevel"));
    chkDebug8 = Box(internal, "chkDebug8", QStringLiteral("Information"));
    chkDebug7 = Box(internal, "chkDebug7", QStringLiteral("Warning/Error"));
    chkDebug5 = Box(internal, "chkDebug5", QStringLiteral("Trace"));
    chkDebug6 = Box(internal, "chkDebug6", QStringLiteral("2 (Low)"));
    auto* iv = new QVBoxLayout(internal);
    for (QCheckBox* b : {chkDebug8, chkDebug7, chkDebug5, chkDebug6})
        iv->addWidget(b);
    auto* side = new QVBoxLayout;
    cbxCapture = Box(this, "cbxCapture", QStringLiteral("Capture to File"));
    btnToggle = new QPushButton(QStringLiteral("Scroll to Bottom"), this);
    btnToggle->setObjectName(QStringLiteral("btnToggle"));
    side->addWidget(cbxCapture);
    side->addWidget(btnToggle);
    side->addStretch();
    top->addWidget(levels);
    top->addWidget(types);
    top->addWidget(internal);
    top->addLayout(side);
    top->addStretch();

    pgcMessageType = new QTabWidget(this);
    pgcMessageType->setObjectName(QStringLiteral("pgcMessageType"));
    // Entry g of each table belongs to TDiagnosticsGrid(g), and g is also the tab index that
    // GridOnShow turns back into a grid. All of them have to be reordered together.
    static const char* const kTabs[] = {"tbsGeneral", "tbsDBA", "tbsDBB", "tbsSDI12", "tbsSSI"};
    static const char* const kGrids[] = {"strgDiagnosticsView", "strgDiagnosticsDBAView", "strgDiagnosticsDBBView",
                                         "strgDiagnosticsSDI12View", "strgDiagnosticsSSIView"};
    static const char* const kCaptions[] = {"General", "DBA", "DBB", "SDI-12", "SSI"};
    for (int g = 0; g < kDiagnosticsGrids; ++g) {
        // Made without a parent; addTab below hands it to the tab widget, which then owns it.
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(kTabs[g]));
        auto* model = new QStandardItemModel(0, 3, this);
        model->setHorizontalHeaderLabels({QStringLiteral("Timestamp"), QStringLiteral("Level"), QStringLiteral("Data")});
        auto* view = new QTableView(page);
        view->setObjectName(QLatin1String(kGrids[g]));
        view->setModel(model);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->verticalHeader()->setVisible(false);
        view->horizontalHeader()->setStretchLastSection(true);
        view->setColumnWidth(0, 100);
        view->setColumnWidth(1, 80);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        auto* pl = new QVBoxLayout(page);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(view);
        pgcMessageType->addTab(page, QLatin1String(kCaptions[g]));
        FModels[size_t(g)] = model;
        FViews[size_t(g)] = view;
        FPages[size_t(g)] = page;
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            QMenu menu(this);
            QAction* clear = menu.addAction(QStringLiteral("Clear Grid"));
            clear->setObjectName(QStringLiteral("popClear"));
            QAction* save = menu.addAction(QStringLiteral("Save Grid"));
            save->setObjectName(QStringLiteral("popSave"));
            // Blocks until the menu closes and gives null when it is dismissed, so neither action
            // runs. Both actions work on the grid on show, which is the one clicked, as the other
            // pages are hidden.
            QAction* chosen = menu.exec(view->viewport()->mapToGlobal(at));
            if (chosen == clear)
                ClearGrid();
            else if (chosen == save)
                SaveGrid();
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pgcMessageType, 1);

    tmrFiveSec = new QTimer(this);
    tmrFiveSec->setObjectName(QStringLiteral("tmrFiveSec"));
    // Single shot, so ticks cannot pile up while a poll takes longer than the interval.
    tmrFiveSec->setSingleShot(true);
    // Half a second, whatever the timer's name says.
    tmrFiveSec->setInterval(kPollMs);
    connect(tmrFiveSec, &QTimer::timeout, this, &TfrDiagnostics::tmrFiveSecTimer);

    for (const TLevelBox& l : kLevelBoxes) {
        QCheckBox* box = this->*l.Box;
        // clicked comes from the user and not from setChecked, so filling the boxes in Initialise
        // leaves no pending change behind.
        connect(box, &QCheckBox::clicked, this, [this, box, code = l.LevelCode] {
            // Locked until a poll has gone through, so that a second click does not meet a change
            // still waiting.
            SetSelectionEnabled(false);
            if (FMonitor)
                FMonitor->SetPending({TDiagnosticsChange::TKind::Level, code, box->isChecked()});
        });
    }
    for (int g = 0; g < kDiagnosticsGrids; ++g) {
        QCheckBox* box = TypeBox(TDiagnosticsGrid(g));
        // Changes and the logger's type bits go by message type, not by grid number, hence the
        // mapping.
        connect(box, &QCheckBox::clicked, this, [this, box, type = MessageTypeOfGrid(TDiagnosticsGrid(g))] {
            SetSelectionEnabled(false);
            if (FMonitor)
                FMonitor->SetPending({TDiagnosticsChange::TKind::Type, type, box->isChecked()});
        });
    }
    connect(cbxCapture, &QCheckBox::clicked, this, [this](bool on) { SetCapture(on); });
    connect(btnToggle, &QPushButton::clicked, this, [this] { ScrollGridToBottom(GridOnShow()); });
    // A grid that filled up while hidden was not scrolled (see AddDiagnosticMessage), so it goes
    // to its end when its tab comes up. This is connected after the tabs are added, so adding them
    // does not trigger it.
    connect(pgcMessageType, &QTabWidget::currentChanged, this, [this] { ScrollGridToBottom(GridOnShow()); });
}

TfrDiagnostics::~TfrDiagnostics() = default;

// A value outside the named grids falls to General, so callers get a box in any case.
QCheckBox* TfrDiagnostics::TypeBox(TDiagnosticsGrid grid) const
{
    switch (grid) {
    case TDiagnosticsGrid::DBA: return chkDBA;
    case TDiagnosticsGrid::DBB: return chkDBB;
    case TDiagnosticsGrid::Sdi12: return chkSDI12;
    case TDiagnosticsGrid::SSI: return chkSSI;
    case TDiagnosticsGrid::General:
    default: return chkGeneral;
    }
}

TPrompter& TfrDiagnostics::Prompts()
{
    return FPrompter.Get(WindowPrompter);
}

// Also false while a poll is running, because the timer is stopped for its duration.
bool TfrDiagnostics::Polling() const
{
    return tmrFiveSec->isActive();
}

void TfrDiagnostics::SetSelectionEnabled(bool enabled)
{
    for (QCheckBox* b : {chkDebug1, chkDebug2, chkDebug3, chkDebug4, chkGeneral, chkDBA, chkDBB, chkSDI12, chkSSI})
        b->setEnabled(enabled);
}

// Hiding a tab leaves its model alone: rows gathered so far are there again once the type is
// checked.
void TfrDiagnostics::ShowTypeTabs()
{
    for (int g = 0; g < kDiagnosticsGrids; ++g)
        pgcMessageType->setTabVisible(g, TypeBox(TDiagnosticsGrid(g))->isChecked());
}

void TfrDiagnostics::Initialise()
{
    FrameName = QStringLiteral("DIAGNOSTICS");
    // A clock or time zone lent by the window comes first; the system's own is used when none is
    // set.
    TClock& clock = WindowClock ? *WindowClock : SystemClock();
    const QTimeZone zone = WindowZone.isValid() ? WindowZone : QTimeZone::systemTimeZone();
    FMonitor = std::make_unique<TDiagnosticsMonitor>(LoggerComms, clock, zone, Globals().TimeOption);
    const std::optional<TDiagnosticsSelection> selection = FMonitor->ReadSelection();
    // Without a selection the boxes would show states the logger does not have, so they are locked
    // and polling is not started.
    if (!selection) {
        SetSelectionEnabled(false);
        return;
    }
    SetSelectionEnabled(true);
    for (const TLevelBox& l : kLevelBoxes)
        (this->*l.Box)->setChecked(selection->LevelBits & (1u << l.LevelCode));
    // The bit is the message type's: a type of 2 is tested with 1 << 2 = 4.
    for (int g = 0; g < kDiagnosticsGrids; ++g)
        TypeBox(TDiagnosticsGrid(g))->setChecked(selection->TypeBits & (1u << MessageTypeOfGrid(TDiagnosticsGrid(g))));
    ShowTypeTabs();
    cbxCapture->setChecked(false);
    // Polls at once instead of after the first interval; this call also gets the timer going.
    tmrFiveSecTimer();
}

// Only the polling ends: the monitor and the rows in the grids stay.
void TfrDiagnostics::Clear()
{
    tmrFiveSec->stop();
}

void TfrDiagnostics::tmrFiveSecTimer()
{
    // Initialise calls this directly, so a timer still running from before must not fire as well.
    tmrFiveSec->stop();
    if (!FMonitor)
        return;
    // A tick that meets another command waits for the next.
    const TLoggerCommunication::TCommand poll(LoggerComms, TLoggerCommunication::TWork::Poll);
    if (!poll) {
        tmrFiveSec->start();
        return;
    }
    Busy = true;
    // Remembered before the poll, because a capture that fails is ended inside it; the state
    // before and after together tell that this has just happened.
    const bool hadCapture = FMonitor->Capturing();
    const bool goOn = FMonitor->Poll(
        [this](const TMessageEntry& entry, TDiagnosticsGrid grid) { AddDiagnosticMessage(entry, grid); });
    Busy = false;
    // setChecked emits no clicked, so unchecking the box does not run SetCapture. The timer is
    // still stopped while the message is shown, so no poll starts from it meanwhile.
    if (hadCapture && !FMonitor->Capturing()) {
        cbxCapture->setChecked(false);
        Status(QString());
        Prompts().ShowError(FMonitor->CaptureError());
    }
    // The tabs follow the boxes whether or not the change reached the logger.
    ShowTypeTabs();
    // The timer is not started again, so polling is over until the next Initialise. The status
    // line gives a reason only when there is a refusal text.
    if (!goOn) {
        if (const QString refusal = MessageReadRefusal(LoggerComms); !refusal.isEmpty())
            Status(refusal, true);
        return;
    }
    // Undoes the lock a click has set, now that the poll has gone through.
    SetSelectionEnabled(true);
    tmrFiveSec->start();
}

// Called from inside Poll for each message it delivers, whether or not the grid's tab is on show.
void TfrDiagnostics::AddDiagnosticMessage(const TMessageEntry& entry, TDiagnosticsGrid grid)
{
    QStandardItemModel* model = FModels[size_t(grid)];
    QTableView* view = FViews[size_t(grid)];
    QScrollBar* bar = view->verticalScrollBar();
    // Read before the row is added, since the new row can raise the maximum. A user who has
    // scrolled up to read is not pulled down; a grid without a scroll range counts as at its end.
    const bool atEnd = bar->value() == bar->maximum();
    // The model takes ownership of the three items. The level is passed on plus 1, so an entry
    // level of 3 asks for the text of 4.
    model->appendRow({new QStandardItem(MessageTimeText(entry, QLocale())),
                      new QStandardItem(LevelText(entry.Level + 1)), new QStandardItem(MessageLine(entry))});
    if (GridOnShow() == grid && atEnd)
        ScrollGridToBottom(grid);
}

void TfrDiagnostics::ScrollGridToBottom(TDiagnosticsGrid grid)
{
    QTableView* view = FViews[size_t(grid)];
    const int rows = FModels[size_t(grid)]->rowCount();
    // With no rows the index below would be -1, which names no row to make current.
    if (rows > 0) {
        view->scrollToBottom();
        view->setCurrentIndex(FModels[size_t(grid)]->index(rows - 1, 0));
    }
}

// currentIndex is -1 when no tab is current; General then stands in, so the result can index
// FModels and FViews.
TDiagnosticsGrid TfrDiagnostics::GridOnShow() const
{
    const int index = pgcMessageType->currentIndex();
    return index >= 0 && index < kDiagnosticsGrids ? TDiagnosticsGrid(index) : TDiagnosticsGrid::General;
}

void TfrDiagnostics::SetCapture(bool on)
{
    if (!FMonitor)
        return;
    if (!on) {
        FMonitor->StopCapture();
        Status(QString());
        return;
    }
    const QString folder = Prompts().ExistingDirectory(QStringLiteral("Capture Folder"),
                                                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The click has already checked the box, so a cancelled dialog has to uncheck it; this does
    // not call back here, as setChecked emits no clicked.
    if (folder.isEmpty()) {
        cbxCapture->setChecked(false);
        return;
    }
    // Without a logger profile the capture starts with an empty serial number.
    FMonitor->StartCapture(folder, LoggerProfile ? LoggerProfile->SerialNo : QString());
    Status(QStringLiteral("Diagnostic capture active"));
}

// Removes the rows alone; the model's clear() would take the column headers with them.
void TfrDiagnostics::ClearGrid()
{
    FModels[size_t(GridOnShow())]->removeRows(0, FModels[size_t(GridOnShow())]->rowCount());
}

void TfrDiagnostics::SaveGrid()
{
    QString path = Prompts().SaveFileName(QStringLiteral("Save Grid"), QString(),
                                          QStringLiteral("CSV File (*.csv);;All Files (*.*)"));
    if (path.isEmpty())
        return;
    // The extension is replaced by .csv, but only a dot after the last slash starts one:
    // /a/log.txt becomes /a/log.csv, while /a.b/log keeps its folder and becomes /a.b/log.csv.
    // Without any dot the position is -1 and nothing is cut.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        path.truncate(dot);
    path += QStringLiteral(".csv");
    QString reason;
    // The rows are taken when the dialog has closed, so messages that arrived while it was open
    // are saved too.
    if (!WriteWholeFile(path, GridCsv(*FModels[size_t(GridOnShow())]), &reason))
        Prompts().ShowError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
}
