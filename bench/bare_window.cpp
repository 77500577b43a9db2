// The start-up baseline: a process that constructs QApplication, shows a
// bare window of the main window's size with one line of text, and reports
// and ends once that window has been painted, as the program does with
// VANTELO_QUIT_AFTER_SHOW set (the same watch, FirstPaintWatch.h).
#include <QApplication>
#include <QLabel>

#include "FirstPaintWatch.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Vantelo3"));
    window.resize(908, 582);
    TFirstPaintWatch::Install(window);
    window.show();
    return QApplication::exec();
}
