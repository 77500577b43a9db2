// The start-up baseline: a process that constructs QApplication, shows a
// bare window of the main window's size with one line of text, and reports
// and ends once that window has been painted, as the program does with
// VANTELO_QUIT_AFTER_SHOW set.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {

// Says "shown" and ends the event loop after the window's first paint.
class TFirstPaintWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            QTimer::singleShot(0, qApp, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool FSeen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Vantelo3"));
    window.resize(908, 582);
    window.installEventFilter(new TFirstPaintWatch(&window));
    window.show();
    return QApplication::exec();
}
