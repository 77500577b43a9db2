#pragma once

#include <QApplication>

#include <functional>

// The application object. Every exception that escapes an event handler is
// caught here and handed to OnException (the main window's handler), so that
// one failing command never ends the program.
class TVanteloApplication final : public QApplication {
    Q_OBJECT
public:
    TVanteloApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    std::function<void(const QString& message)> OnException;

private:
    void Report(const QString& message);
};
