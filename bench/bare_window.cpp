// The start-up baseline: a process that constructs QApplication, shows a
// bare window of the main window's size with one line of text, and reports
// and ends after the event loop's first pass, as the program does with
// VANTELO_QUIT_AFTER_SHOW set.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Vantelo3"));
    window.resize(908, 582);
    window.show();
    QTimer::singleShot(0, &app, [] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
