/*
 * Lays out the main window's status bar and keeps its panels up to date: connection text, Wi-Fi
 * and lock pictures, traffic lamps, Abort button and message. The constructor creates every widget
 * and timer, so the setters can use them without null checks. A traffic pulse lights a lamp and a
 * single-shot timer puts it out again, both through SetLamp, which keeps the lit flag and the
 * picture in step. The Abort button depends on two independent flags that AbortShown combines.
 */
#include "TMainStatusBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

namespace {

QPixmap LampPixmap(bool on)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(80, 80, 80));
    painter.setBrush(on ? QColor(40, 200, 40) : QColor(200, 200, 200));
    // A circle 10 pixels wide starting at 1 leaves a pixel free all round, so the smoothed outline
    // is not cut off.
    painter.drawEllipse(1, 1, 10, 10);
    return pixmap;
}

QPixmap WiFiPixmap()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 90, 200), 1.6));
    // Draws three arcs of radius 4, 8 and 12 around the point (8, 14). QPainter counts angles in
    // sixteenths of a degree, hence the factor 16; starting at 45 and spanning 90 degrees centres
    // each arc on straight up.
    for (int r = 4; r <= 12; r += 4)
        painter.drawArc(QRectF(8 - r, 14 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    painter.setBrush(QColor(30, 90, 200));
    painter.drawEllipse(QPointF(8, 13.5), 1.5, 1.5);
    return pixmap;
}

QPixmap LockPixmap()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 110, 20), 1.6));
    // A span of 180 degrees from 0 is the upper half of the ellipse, which forms the shackle.
    painter.drawArc(QRectF(4, 1, 8, 9), 0, 180 * 16);
    painter.setBrush(QColor(220, 170, 40));
    painter.drawRect(QRectF(3, 7, 10, 8));
    return pixmap;
}

// A picture panel; its picture is drawn when the panel is first shown, as
// both start hidden.
QLabel* ImagePanel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumSize(16, 16);
    return label;
}

void ShowImagePanel(QLabel* panel, bool shown, QPixmap (*draw)())
{
    // The picture is drawn once, at the first showing, and stays in the label when the panel is
    // hidden. Hiding a panel that was never shown draws nothing.
    if (shown && panel->pixmap().isNull())
        panel->setPixmap(draw());
    panel->setVisible(shown);
}

} // namespace

TMainStatusBar::TMainStatusBar(QAction* abortAction, QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(true);

    FConnection = new QLabel(QStringLiteral("Connected?"), this);
    FConnection->setObjectName(QStringLiteral("pnlConnection"));
    FConnection->setFixedWidth(80);

    FWiFi = ImagePanel(QStringLiteral("imgWiFiStatus"), this);

    auto* traffic = new QWidget(this);
    traffic->setObjectName(QStringLiteral("pnlTraffic"));
    auto* trafficRow = new QHBoxLayout(traffic);
    trafficRow->setContentsMargins(2, 0, 2, 0);
    trafficRow->setSpacing(5);
    FTxLamp = new QLabel(traffic);
    FRxLamp = new QLabel(traffic);
    FTxLamp->setPixmap(LampPixmap(false));
    FRxLamp->setPixmap(LampPixmap(false));
    trafficRow->addWidget(FTxLamp);
    trafficRow->addWidget(FRxLamp);
    traffic->setMinimumWidth(51);

    FAbortPanel = new QWidget(this);
    FAbortPanel->setObjectName(QStringLiteral("pnlAbort"));
    auto* abortRow = new QHBoxLayout(FAbortPanel);
    abortRow->setContentsMargins(0, 0, 0, 0);
    // One raised button that runs the Abort action; a plain button, as a
    // toolbar would draw it flat and read as text in a status bar.
    barAbort = new QToolButton(FAbortPanel);
    barAbort->setObjectName(QStringLiteral("btnAbort"));
    barAbort->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barAbort->setMinimumWidth(64);
    // With a default action the button takes its text, enabled state and click from that action.
    // Without one it stays a button that does nothing.
    if (abortAction)
        barAbort->setDefaultAction(abortAction);
    abortRow->addWidget(barAbort);

    FEncrypted = ImagePanel(QStringLiteral("imgEncryptStatus"), this);

    FMessage = new QLabel(QStringLiteral("Profile Name (Logger Type)"), this);
    FMessage->setObjectName(QStringLiteral("pnlMessage"));
    FMessage->setMinimumWidth(100);

    addWidget(FConnection);
    addWidget(FWiFi);
    addWidget(traffic);
    addWidget(FAbortPanel);
    addWidget(FEncrypted);
    // The stretch of 1 gives the message the width the other panels leave over.
    addWidget(FMessage, 1);

    FWiFi->hide();
    FEncrypted->hide();
    FAbortPanel->hide();

    tmrTxLight = new QTimer(this);
    // Single-shot, so that each timeout puts the lamp out once and the timer then rests until the
    // next pulse.
    tmrTxLight->setSingleShot(true);
    tmrTxLight->setInterval(kLampMs);
    connect(tmrTxLight, &QTimer::timeout, this, [this] { SetLamp(FTxLamp, FTxLit, false); });
    tmrRxLight = new QTimer(this);
    tmrRxLight->setSingleShot(true);
    tmrRxLight->setInterval(kLampMs);
    connect(tmrRxLight, &QTimer::timeout, this, [this] { SetLamp(FRxLamp, FRxLit, false); });
}

void TMainStatusBar::SetConnectionText(const QString& text)
{
    FConnection->setText(text);
}

QString TMainStatusBar::ConnectionText() const
{
    return FConnection->text();
}

void TMainStatusBar::SetWiFiShown(bool shown)
{
    ShowImagePanel(FWiFi, shown, WiFiPixmap);
}

void TMainStatusBar::SetEncryptionShown(bool shown)
{
    ShowImagePanel(FEncrypted, shown, LockPixmap);
}

bool TMainStatusBar::WiFiShown() const
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // window around it is not on screen.
    return !FWiFi->isHidden();
}

bool TMainStatusBar::EncryptionShown() const
{
    return !FEncrypted->isHidden();
}

void TMainStatusBar::SetMessage(const QString& text)
{
    FMessage->setText(text);
    // Emitted on every call, also when the text is the same as before.
    emit MessageChanged(text);
}

QString TMainStatusBar::Message() const
{
    return FMessage->text();
}

void TMainStatusBar::SetAbortShown(bool shown)
{
    // Shown and held are kept apart, so clearing one leaves the button up while the other is still
    // set. Both setters must therefore go through AbortShown rather than use their own argument.
    FAbortShown = shown;
    FAbortPanel->setVisible(AbortShown());
    barAbort->setVisible(AbortShown());
}

void TMainStatusBar::SetAbortHeld(bool held)
{
    FAbortHeld = held;
    FAbortPanel->setVisible(AbortShown());
    barAbort->setVisible(AbortShown());
}

bool TMainStatusBar::AbortShown() const
{
    return FAbortShown || FAbortHeld;
}

void TMainStatusBar::SetAbortCaption(const QString& caption)
{
    // Changes only the name given to assistive tools; the visible text stays the one from the
    // action.
    barAbort->setAccessibleName(caption);
}

void TMainStatusBar::PulseTransmit()
{
    SetLamp(FTxLamp, FTxLit, true);
    // A running timer is not restarted, so pulses in quick succession do not stretch the lit time.
    // Under steady traffic the lamp goes out at each timeout and lights again with the next pulse,
    // which makes it flicker.
    if (!tmrTxLight->isActive())
        tmrTxLight->start();
}

void TMainStatusBar::PulseReceive()
{
    SetLamp(FRxLamp, FRxLit, true);
    if (!tmrRxLight->isActive())
        tmrRxLight->start();
}

void TMainStatusBar::LampsOff()
{
    // The timers have to stop as well: one left running would keep the next pulse from starting
    // its own period, and that pulse would go out early.
    tmrTxLight->stop();
    tmrRxLight->stop();
    SetLamp(FTxLamp, FTxLit, false);
    SetLamp(FRxLamp, FRxLit, false);
}

void TMainStatusBar::SetLamp(QLabel* lamp, bool& lit, bool on)
{
    // Pulses can come often, so an unchanged state returns before a new picture is drawn.
    if (lit == on)
        return;
    lit = on;
    lamp->setPixmap(LampPixmap(on));
    // repaint draws at once instead of waiting for the event loop, so the lamp is seen to go out
    // even if the program is busy right after.
    if (!on)
        lamp->repaint();
}
