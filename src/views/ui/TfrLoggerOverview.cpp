/*
 * Shows a logger's identity and clock above a wrapped grid of channel panels, kept fresh by a
 * single-shot timer. Initialise needs LoggerProfile set; it fills the header, appends a panel for
 * each overview row and makes the first reads. After that each tick calls RefreshOverview, whose
 * result decides what is shown or blanked and whether the timer starts again. Live rows are
 * matched to FRows by position, and FValuesShown tells UpdateValuesHint whether values are on
 * screen. Clear stops the timer and removes the panels, so it belongs between two calls of
 * Initialise.
 */
#include "TfrLoggerOverview.h"

#include "Clock.h"
#include "ConfigHelpers.h"
#include "DeviceImages.h"
#include "Globals.h"
#include "OverviewRefresh.h"
#include "RegionalText.h"
#include "RequestFailureText.h"
#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TdmImages.h"
#include "Texts.h"
#include "texts/Miscellaneousstrings.h"

#include <algorithm>

#include <QAction>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kRowWidth = 125;
constexpr int kTallRow = 82;
constexpr int kShortRow = 25;
// The number an action carries in its data when ActionExecute is to read the clock.
constexpr int kReadClockTag = 142;

QLabel* Label(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A few pixels free on either side, so that texts of neighbouring cells
// never touch.
constexpr int kCellMargin = 3;
// At this size SetCellText stops shrinking a value, and one that is still too wide is shortened
// with an ellipsis.
constexpr int kSmallestValuePixels = 10;

QLabel* RowLabel(QWidget* panel, int top, int height)
{
    auto* l = new QLabel(panel);
    l->setGeometry(kCellMargin, top, kRowWidth - 2 * kCellMargin, height);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPixelSize(height - 4);
    l->setFont(f);
    // SetCellText shrinks the label's own font, so the full size is kept apart from it; without
    // this a value once drawn small would stay small when a shorter one follows.
    l->setProperty("fullPixels", f.pixelSize());
    return l;
}

// Puts text into a cell's label so that it stays inside the cell: a value
// is drawn smaller until it fits (its digits all count), a name or unit is
// shortened with an ellipsis. The whole text is the label's tool tip when
// it had to give way.
void SetCellText(QLabel* label, const QString& text, bool value)
{
    QFont f = label->font();
    const int full = label->property("fullPixels").toInt();
    if (full > 0)
        f.setPixelSize(full);
    const int room = label->width();
    if (value)
        while (QFontMetrics(f).horizontalAdvance(text) > room && f.pixelSize() > kSmallestValuePixels)
            f.setPixelSize(f.pixelSize() - 1);
    label->setFont(f);
    // Text that fits comes back unchanged, which is what the tool tip's comparison relies on. The
    // metrics must be those of the font just set.
    const QString shown = QFontMetrics(f).elidedText(text, Qt::ElideRight, room);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

// The run-time's standard date-time text: the time left out at midnight,
// no zone name (the logger's time is not the PC's zone).
QString DateTimeText(const QDateTime& t)
{
    return RegionalDateTimeText(t, QLocale());
}

} // namespace

TfrLoggerOverview::TfrLoggerOverview(QWidget* owner) : TfrContentFrame(owner)
{
    setObjectName(QStringLiteral("frLoggerOverview"));
    auto* pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    lblLoggerName = Label(pnlTop, "lblLoggerName");
    QFont big = lblLoggerName->font();
    big.setPixelSize(35);
    big.setBold(true);
    lblLoggerName->setFont(big);
    lblModel = Label(pnlTop, "lblModel");
    lblSerialNumber = Label(pnlTop, "lblSerialNumber");
    lblAddress = Label(pnlTop, "lblAddress");
    lblLoggerTime = Label(pnlTop, "lblLoggerTime");
    lblIMEIText = Label(pnlTop, "lblIMEIText", QStringLiteral("IMEI:"));
    lblIMEI = Label(pnlTop, "lblIMEI");
    lblIMSIText = Label(pnlTop, "lblIMSIText", QStringLiteral("IMSI:"));
    lblIMSI = Label(pnlTop, "lblIMSI");
    lblRSSIText = Label(pnlTop, "lblRSSIText", QStringLiteral("RSSI:"));
    lblRSSI = Label(pnlTop, "lblRSSI");
    // The model's picture at the left of the header.
    auto* header = new QHBoxLayout(pnlTop);
    imgDevice = Label(pnlTop, "imgDevice");
    imgDevice->setFixedSize(150, 150);
    header->addWidget(imgDevice, 0, Qt::AlignTop);
    auto* top = new QGridLayout;
    header->addLayout(top, 1);
    top->addWidget(lblLoggerName, 0, 0, 1, 6);
    top->addWidget(Label(pnlTop, "lblModelText", QStringLiteral("Model:")), 1, 0);
    top->addWidget(lblModel, 1, 1);
    top->addWidget(Label(pnlTop, "lblSerialNumberText", QStringLiteral("Serial Number:")), 1, 2);
    top->addWidget(lblSerialNumber, 1, 3);
    top->addWidget(Label(pnlTop, "lblAddressText", QStringLiteral("Address:")), 1, 4);
    top->addWidget(lblAddress, 1, 5);
    top->addWidget(Label(pnlTop, "lblLoggerTimeCapText", QStringLiteral("Logger Time:")), 2, 0);
    top->addWidget(lblLoggerTime, 2, 1, 1, 5);
    top->addWidget(lblIMEIText, 3, 0);
    top->addWidget(lblIMEI, 3, 1);
    top->addWidget(lblIMSIText, 3, 2);
    top->addWidget(lblIMSI, 3, 3);
    top->addWidget(lblRSSIText, 3, 4);
    top->addWidget(lblRSSI, 3, 5);

    // This panel has no layout: ArrangeChannelRows places the rows by hand, and labels on it need
    // adjustSize() after a change of text.
    pnlData = new QWidget(this);
    pnlData->setObjectName(QStringLiteral("pnlData"));
    lblImmediateValuesNotSupported = Label(
        pnlData, "lblImmediateValuesNotSupported",
        QStringLiteral("Note: This logger model does not support display of current sensor values."));
    lblImmediateValuesNotSupported->move(11, 11);
    lblImmediateValuesNotSupported->setVisible(false);
    lblLiveValuesHint = Label(pnlData, "lblLiveValuesHint");
    // Both notes stand at the same spot, so they must not show together; UpdateValuesHint gives
    // the hint a text only while the other note is hidden.
    lblLiveValuesHint->move(11, 11);
    lblLiveValuesHint->setVisible(false);
    auto* main = new QVBoxLayout(this);
    main->addWidget(pnlTop);
    main->addWidget(pnlData, 1);

    // Only prepared here; tmrFiveSecTimer starts it, depending on how the refresh ended.
    tmrFiveSec = new QTimer(this);
    tmrFiveSec->setObjectName(QStringLiteral("tmrFiveSec"));
    tmrFiveSec->setInterval(kRefreshMs);
    tmrFiveSec->setSingleShot(true); // restarted at the end of each good refresh
    connect(tmrFiveSec, &QTimer::timeout, this, &TfrLoggerOverview::tmrFiveSecTimer);
}

TfrLoggerOverview::~TfrLoggerOverview() = default;

void TfrLoggerOverview::ShowDevicePicture()
{
    // A model without a picture leaves the one shown before; the device's
    // lamp is lit only while it is connected.
    const int picture = LoggerProfile ? DeviceImageIndex(LoggerProfile->Type, TImageUser::LoggerOverview) : -1;
    if (picture >= 0 && dmImages())
        imgDevice->setPixmap(dmImages()->Bitmap(picture, LoggerComms && LoggerComms->Connected()));
}

void TfrLoggerOverview::ConnectionClosed()
{
    TfrContentFrame::ConnectionClosed();
    // The picture depends on Connected(), so it is drawn again once the base class has dealt with
    // the close.
    ShowDevicePicture();
}

bool TfrLoggerOverview::Refreshing() const
{
    // True while the timer waits for its next tick. During a refresh it is false, because
    // tmrFiveSecTimer stops the timer first.
    return tmrFiveSec->isActive();
}

void TfrLoggerOverview::Initialise()
{
    // Comes before any read, since TimeView(), Now() and Zone below use the clock and zone taken
    // here.
    TakeWindowServices(*this);
    if (!LoggerProfile)
        return;
    TLoggerProfile& profile = *LoggerProfile;
    Busy = true;
    FrameName = QStringLiteral("LOGGEROVERVIEW");
    const bool slow = profile.Connection.SlowConnection;
    LiveRefresh = !slow;
    const int type = profile.Type;
    // IMEI and IMSI are shown for these five types, RSSI for only two of them: type 10 shows its
    // IMEI but no RSSI.
    const bool cellular = type == 10 || type == 13 || type == 14 || type == 16 || type == 19;
    for (QLabel* l : {lblIMEI, lblIMEIText, lblIMSI, lblIMSIText})
        l->setVisible(cellular);
    for (QLabel* l : {lblRSSI, lblRSSIText})
        l->setVisible(type == 16 || type == 19);
    lblSerialNumber->setText(profile.SerialNo);
    lblAddress->setText(QString::number(profile.CommsAddr));
    lblIMEI->setText(profile.IMEI);
    lblIMSI->setText(profile.IMSI);
    ShowDevicePicture();
    lblModel->setText(OverviewModelName(type));
    lblLoggerName->setText(OverviewLoggerName(profile));
    lblLoggerTime->clear();
    FLiveValues = ReportsLiveValues(type);
    // One note serves two cases. A model without live values keeps the text set in the
    // constructor; a model that has them but sits on a slow link gets the text below.
    lblImmediateValuesNotSupported->setVisible(!FLiveValues || slow);
    if (FLiveValues && slow)
        lblImmediateValuesNotSupported->setText(Tr(Miscellaneousstrings::ImmediateValuesNotFetched));
    lblImmediateValuesNotSupported->adjustSize();

    // Rows that are not shown get a panel too, so that positions in FRows stay those of the
    // overview rows.
    for (const TOverviewRow& r : OverviewRows(profile)) {
        TRowControls row;
        row.Panel = new QWidget(pnlData);
        row.Panel->setObjectName(QStringLiteral("pnlRow%1").arg(FRows.size()));
        // The tall panel has room for all four labels, the last ending at 58 + 18 = 76 of 82
        // pixels. The short one keeps the name, which ends at 20, and cuts off the value and
        // second labels, which start at 36 and 58.
        row.Panel->setFixedSize(kRowWidth, FLiveValues ? kTallRow : kShortRow);
        // Without this a plain child widget does not paint its Window colour, and the red set by
        // ShowLiveRows would not be seen.
        row.Panel->setAutoFillBackground(true);
        row.Panel->setVisible(false);
        row.Name = RowLabel(row.Panel, 2, 18);
        row.Unit = RowLabel(row.Panel, 20, 18);
        row.Value = RowLabel(row.Panel, 36, 24);
        row.Second = RowLabel(row.Panel, 58, 18);
        SetCellText(row.Name, r.Name, false);
        SetCellText(row.Unit, r.Unit, false);
        row.Shown = r.Shown;
        FRows.push_back(row);
    }

    // The first refresh runs at once and starts the timer if its outcome allows. On a slow link it
    // is left out, so the timer is not started from here.
    if (!slow)
        tmrFiveSecTimer();
    if (LoggerComms && LoggerComms->Connected()) {
        QDateTime clock;
        if (LoggerComms->ReadClock(clock) == TResultCode::Done) {
            ShowLoggerTime(ShownLoggerTime(type, clock, TimeView()));
            // The PC time is taken after the read has returned, so the time the link needed does
            // not count as a clock difference before it. The check gets the clock as read, not the
            // converted time on show.
            const QDateTime pcNow = Now().NowUtc();
            if (ClockSuspect(type, clock, pcNow, Zone))
                Prompts(this).ShowMessageBox(Tr(Miscellaneousstrings::SuspectClock), TDialogType::Warning, TButton::Ok);
        }
    }
    // One read of the live values also on a slow link, where no tick reads them.
    if (FLiveValues && LoggerComms) {
        // The tick above clears Busy when it ends, so it is raised again for this read.
        Busy = true;
        const std::optional<std::vector<TLiveRow>> rows = ReadLiveRows(profile, *LoggerComms, DecimalPoint());
        if (rows) {
            ShowLiveRows(*rows);
        } else {
            // A read without a result takes the time away along with the values, so nothing older
            // stays on show as if it were current.
            lblLoggerTime->clear();
            BlankValues();
        }
    }
    // Needed even when there is no hint: it ends in ArrangeChannelRows, which makes the new panels
    // visible.
    UpdateValuesHint();
    Busy = false;
}

void TfrLoggerOverview::UpdateValuesHint()
{
    QString hint;
    // isHidden() gives the label's own setting. isVisible() would also be false while the frame
    // itself is off screen, as it can be during Initialise.
    if (FLiveValues && lblImmediateValuesNotSupported->isHidden()) {
        const bool anyShown = std::any_of(FRows.begin(), FRows.end(), [](const TRowControls& r) { return r.Shown; });
        // Having no row to show is tested first, since waiting for values would be the wrong
        // message when there is no panel for them.
        if (!anyShown)
            hint = Tr(Miscellaneousstrings::NoSensorsInUse);
        else if (!FValuesShown)
            hint = Tr(Miscellaneousstrings::NoLiveValuesYet);
    }
    lblLiveValuesHint->setText(hint);
    lblLiveValuesHint->adjustSize();
    lblLiveValuesHint->setVisible(!hint.isEmpty());
    // The rows start lower under a note, so they are placed after the hint's visibility is
    // settled.
    ArrangeChannelRows();
}

QChar TfrLoggerOverview::DecimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

void TfrLoggerOverview::ShowLiveRows(const std::vector<TLiveRow>& rows)
{
    // The shorter list sets the limit; panels beyond the rows received keep their texts.
    for (size_t i = 0; i < FRows.size() && i < rows.size(); ++i) {
        TRowControls& row = FRows[i];
        SetCellText(row.Value, rows[i].Value, true);
        SetCellText(row.Second, rows[i].Second, true);
        // Starts from the parent's palette each time, so a row that is no longer highlighted loses
        // its red.
        QPalette p = pnlData->palette();
        if (rows[i].Highlight)
            p.setColor(QPalette::Window, QColor(255, 0, 0));
        const QColor text = rows[i].Highlight ? Qt::white : Qt::black;
        row.Panel->setPalette(p);
        for (QLabel* l : {row.Name, row.Unit, row.Value, row.Second}) {
            QPalette lp = l->palette();
            lp.setColor(QPalette::WindowText, text);
            l->setPalette(lp);
        }
    }
    FValuesShown = true;
}

void TfrLoggerOverview::ShowLoggerTime(const QDateTime& shown)
{
    lblLoggerTime->setText(DateTimeText(shown));
}

void TfrLoggerOverview::BlankValues()
{
    for (TRowControls& row : FRows) {
        row.Value->clear();
        row.Second->clear();
    }
    FValuesShown = false;
}

void TfrLoggerOverview::tmrFiveSecTimer()
{
    // Initialise calls this directly as well, so a tick still pending from an earlier start is
    // dropped here.
    tmrFiveSec->stop();
    if (!LoggerProfile)
        return;
    Busy = true;
    const TOverviewTick tick = RefreshOverview(*LoggerProfile, LoggerComms, LiveRefresh, TimeView(), DecimalPoint());
    Busy = false;
    if (tick.LoggerTime)
        ShowLoggerTime(*tick.LoggerTime);
    if (tick.BlankTime)
        lblLoggerTime->clear();
    if (tick.BlankValues) {
        // Without a connection and with no values on show there is nothing to blank; the other
        // outcomes that ask for blanking get it regardless.
        if (tick.Outcome != TOverviewTick::TOutcome::NotConnected || FValuesShown)
            BlankValues();
        if (tick.Outcome == TOverviewTick::TOutcome::Failed)
            lblRSSI->clear();
    }
    // Comes after the blanking, so rows delivered by the same tick stay on screen.
    if (FLiveValues && !tick.Rows.empty())
        ShowLiveRows(tick.Rows);
    if (tick.Rssi)
        lblRSSI->setText(*tick.Rssi);
    // Failed, Refused and NotConnected leave the timer stopped, so Refreshing() is false until a
    // later call gets a good refresh.
    if (tick.Outcome == TOverviewTick::TOutcome::Refreshed || tick.Outcome == TOverviewTick::TOutcome::Paused)
        tmrFiveSec->start();
    if (tick.Outcome == TOverviewTick::TOutcome::Failed)
        Status(QString(), true); // the connection closed: the commands follow
    // The logger refused a read: it is there and the link stays; the values
    // stop, and the status line says why.
    if (tick.Outcome == TOverviewTick::TOutcome::Refused && LoggerComms)
        Status(RequestFailureText(LoggerComms->Protocol(), true, Tr(Miscellaneousstrings::OverviewRefresh)), true);
    // Last, because the hint depends on FValuesShown, which the steps above may have changed.
    UpdateValuesHint();
}

void TfrLoggerOverview::ArrangeChannelRows()
{
    // A note stands 11 pixels from the top, so the rows begin at 44 below it and at 8 without one.
    const bool note = !lblImmediateValuesNotSupported->isHidden() || !lblLiveValuesHint->isHidden();
    int top = note ? 44 : 8;
    int left = 0;
    for (TRowControls& row : FRows) {
        if (!row.Shown)
            continue;
        row.Panel->move(left, top);
        row.Panel->setVisible(true);
        left += row.Panel->width();
        // Wraps when the next panel would not fit: at a width of 400, three panels of 125 end at
        // 375 and a fourth would end at 500, so it starts a new line. The first panel of a line is
        // placed without a test, so a very narrow area still gets one per line.
        if (left + row.Panel->width() > pnlData->width()) {
            top += row.Panel->height();
            left = 0;
        }
    }
}

void TfrLoggerOverview::resizeEvent(QResizeEvent* event)
{
    TfrContentFrame::resizeEvent(event);
    // Without a layout nothing else wraps the rows again for the new width.
    ArrangeChannelRows();
}

void TfrLoggerOverview::ActionExecute(QAction& action)
{
    // An action whose data is no number reads as 0 and is passed by.
    if (action.data().toInt() != kReadClockTag || !LoggerComms || !LoggerProfile)
        return;
    QDateTime clock;
    // A read that does not succeed leaves the time on show as it was.
    if (LoggerComms->ReadClock(clock) == TResultCode::Done)
        ShowLoggerTime(ShownLoggerTime(LoggerProfile->Type, clock, TimeView()));
}

void TfrLoggerOverview::Clear()
{
    tmrFiveSec->stop();
    // Deleting a panel deletes its four labels with it, so the pointers in FRows are dangling
    // until the list is cleared below.
    for (TRowControls& row : FRows)
        delete row.Panel;
    FRows.clear();
}
