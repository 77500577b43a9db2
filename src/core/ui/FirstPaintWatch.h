#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// For start-up measurements: watches a window for its first paint and, once
// that paint pass (of the window and all it holds) is done, writes "shown" to
// the standard output and ends the event loop. Header-only, with Qt Widgets
// alone, so that the program and the bare baseline window of the start-up
// benchmark stop at the very same point.
class TFirstPaintWatch final : public QObject {
public:
    static void Install(QWidget& window) { window.installEventFilter(new TFirstPaintWatch(&window)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            // Runs after the paint pass that delivers this event.
            QTimer::singleShot(0, qApp, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;

    bool FSeen = false;
};
