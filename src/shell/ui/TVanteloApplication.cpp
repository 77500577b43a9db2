/*
 * Wraps event delivery in a try block; a caught exception becomes a text for OnException, or a
 * logged warning while no handler is set.
 */
#include "TVanteloApplication.h"

#include <exception>

TVanteloApplication::TVanteloApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVanteloApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // Something that is no exception object is reported with an empty text.
        Report(QString());
    }
    // Reached only after an exception: the sender sees the event as not processed.
    return false;
}

void TVanteloApplication::Report(const QString& message)
{
    if (OnException)
        OnException(message);
    else
        qWarning("Unhandled exception: %s", qPrintable(message));
}
