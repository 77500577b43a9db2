/*
 * Fills a table with the SDI-12 device data read from the logger and keeps it current with a
 * single-shot timer. Initialise reads once and, unless the connection is slow, enters the tick
 * handler, which reads again and restarts the timer itself. UpdateDeviceGrid does the reading and
 * filling for both and reports failure by its result; the tick handler decides whether the link is
 * closed and whether the refresh goes on.
 */
#include "TfrSDI12Config.h"

#include "RequestFailureText.h"
#include "Sdi12Devices.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "Texts.h"
#include "texts/Miscellaneousstrings.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kK9FX = 13;
constexpr int kBlockSize = 1536;
// One width for each of the table's eight columns, indexed by column in the constructor.
constexpr int kColumnWidths[] = {70, 60, 120, 120, 156, 100, 156, 100};

} // namespace

TfrSDI12Config::TfrSDI12Config(QWidget* owner) : TfrContentFrame(owner)
{
    setObjectName(QStringLiteral("frSDI12Config"));
    auto* Label12 = new QLabel(QStringLiteral("SDI-12 Device Diagnostics"), this);
    Label12->setObjectName(QStringLiteral("Label12"));
    QFont heading = Label12->font();
    heading.setPixelSize(15);
    Label12->setFont(heading);
    Label12->setStyleSheet(QStringLiteral("color: rgb(0, 51, 153);"));
    grdSDI12Devices = new QTableWidget(1, 8, this);
    grdSDI12Devices->setObjectName(QStringLiteral("grdSDI12Devices"));
    grdSDI12Devices->horizontalHeader()->setVisible(false);
    grdSDI12Devices->verticalHeader()->setVisible(false);
    grdSDI12Devices->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSDI12Devices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 8; ++c)
        grdSDI12Devices->setColumnWidth(c, kColumnWidths[c]);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label12);
    main->addWidget(grdSDI12Devices, 1);

    tmrFiveSec = new QTimer(this);
    tmrFiveSec->setObjectName(QStringLiteral("tmrFiveSec"));
    tmrFiveSec->setInterval(kRefreshMs);
    tmrFiveSec->setSingleShot(true); // restarted at the end of each good refresh
    connect(tmrFiveSec, &QTimer::timeout, this, &TfrSDI12Config::tmrFiveSecTimer);
}

TfrSDI12Config::~TfrSDI12Config() = default;

bool TfrSDI12Config::Refreshing() const
{
    return tmrFiveSec->isActive();
}

void TfrSDI12Config::Initialise()
{
    TakeWindowServices(*this);
    if (!LoggerProfile)
        return;
    // A slow connection gets the single read below and no timer, so the grid then stays as first
    // read.
    const bool slow = LoggerProfile->Connection.SlowConnection;
    LiveRefresh = !slow;
    (void)UpdateDeviceGrid(false);
    if (!slow)
        tmrFiveSecTimer();
}

void TfrSDI12Config::Clear()
{
    tmrFiveSec->stop();
}

// Cutting the grid to one row empties it. Another logger type, a missing profile or a plain clear
// counts as success, so the tick handler does not take it for a failed read.
bool TfrSDI12Config::UpdateDeviceGrid(bool clearOnly)
{
    if (!LoggerProfile || LoggerProfile->Type != kK9FX || !LoggerComms || clearOnly) {
        grdSDI12Devices->setRowCount(1);
        return true;
    }
    Busy = true;
    QByteArray block(kBlockSize, '\0');
    if (!LoggerComms->Connected() || LoggerComms->ReadSdi12Devices(block) != TResultCode::Done) {
        grdSDI12Devices->setRowCount(1);
        Busy = false;
        return false;
    }
    // ModelImage may give null; the rows are then built with an empty image.
    const QByteArray* image = LoggerProfile->ModelImage();
    // first(1000) needs a block of at least 1000 bytes; the buffer is created with 1536.
    const std::vector<TSdi12Row> rows =
        Sdi12DeviceRows(block.first(1000), image ? *image : QByteArray(), TimeView(), QLocale());
    grdSDI12Devices->setRowCount(1 + int(rows.size()));
    // Row r of the data goes to grid row r + 1, so three devices' rows fill grid rows 1 to 3. The
    // table owns the items and deletes those they replace.
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 8; ++c)
            grdSDI12Devices->setItem(r + 1, c, new QTableWidgetItem(rows[size_t(r)][size_t(c)]));
    Busy = false;
    return true;
}

void TfrSDI12Config::tmrFiveSecTimer()
{
    tmrFiveSec->stop();
    // Without a link the grid is emptied but the timer runs on, so the refresh resumes once the
    // logger is connected again.
    if (!LoggerComms || !LoggerComms->Connected()) {
        (void)UpdateDeviceGrid(true);
        tmrFiveSec->start();
        return;
    }
    if (!LiveRefresh || (LoggerProfile && LoggerProfile->Connection.SlowConnection)) {
        tmrFiveSec->start();
        return;
    }
    bool ok = true;
    {
        // A tick that meets another command tries again at the next one.
        const TLoggerCommunication::TCommand poll(LoggerComms, TLoggerCommunication::TWork::Poll);
        // The grid keeps its last values here, as no read was tried.
        if (!poll) {
            tmrFiveSec->start();
            return;
        }
        Busy = true;
        ok = UpdateDeviceGrid(false);
        Busy = false;
        // A refusal is the logger's answer: the link stays, only the
        // refresh stops, and the status line says why.
        if (!ok && LoggerComms && LoggerComms->Connected() && LoggerComms->Protocol()
            && LoggerComms->Protocol()->Status() == commsstatus::Refused) {
            Status(RequestFailureText(LoggerComms->Protocol(), true, Tr(Miscellaneousstrings::Sdi12Refresh)), true);
            return;
        }
        // Any failure other than a refusal closes the link, still under the poll command held by
        // this block.
        if (!ok && LoggerComms)
            LoggerComms->Disconnect();
    }
    // Only success restarts the timer; after a failure the grid is emptied and no further tick
    // follows.
    if (ok) {
        tmrFiveSec->start();
        return;
    }
    (void)UpdateDeviceGrid(true);
}
