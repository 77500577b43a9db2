#pragma once

#include "SamplesFetch.h"

#include <QTimeZone>

#include <memory>

class QWidget;
class TClock;
class TPrompter;
class TfrContentFrame;

// What a data view takes from its caller, set before Initialise; unset ones
// fall back to the dialogs, the system clock, the TimeOption setting and the
// system zone.
class TViewServices {
public:
    TViewServices();
    ~TViewServices();
    TViewServices(const TViewServices&) = delete;
    TViewServices& operator=(const TViewServices&) = delete;

    TPrompter* Prompter = nullptr; // not owned
    TClock* Clock = nullptr;       // not owned
    int TimeOption = -1;           // < 0: the setting
    QTimeZone Zone = QTimeZone::systemTimeZone();

protected:
    // Takes the clock and zone of the window that shows the frame, where
    // none was given.
    void TakeWindowServices(const TfrContentFrame& frame);
    // The prompter to use; dialogs owned by parent when none was given.
    [[nodiscard]] TPrompter& Prompts(QWidget* parent);
    [[nodiscard]] TClock& Now() const;
    [[nodiscard]] TTimeView TimeView() const;

private:
    std::unique_ptr<TPrompter> FOwnPrompter;
};
