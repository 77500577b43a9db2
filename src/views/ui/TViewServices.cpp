#include "TViewServices.h"

#include "Clock.h"
#include "Globals.h"
#include "TGuiPrompter.h"
#include "TfrContentFrame.h"

TViewServices::TViewServices() = default;
TViewServices::~TViewServices() = default;

TPrompter& TViewServices::Prompts(QWidget* parent)
{
    if (Prompter)
        return *Prompter;
    // A frame the main window shows asks through the window's prompter, so
    // unattended runs and tests see its messages too.
    if (const auto* frame = dynamic_cast<const TfrContentFrame*>(parent); frame && frame->WindowPrompter)
        return *frame->WindowPrompter;
    if (!FOwnPrompter)
        FOwnPrompter = std::make_unique<TGuiPrompter>(parent);
    return *FOwnPrompter;
}

void TViewServices::TakeWindowServices(const TfrContentFrame& frame)
{
    if (!Clock)
        Clock = frame.WindowClock;
    if (frame.WindowZone.isValid())
        Zone = frame.WindowZone;
}

TClock& TViewServices::Now() const
{
    return Clock ? *Clock : SystemClock();
}

TTimeView TViewServices::TimeView() const
{
    return {TimeOption >= 0 ? TimeOption : Globals().TimeOption, Zone};
}
