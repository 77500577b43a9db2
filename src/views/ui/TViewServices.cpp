#include "TViewServices.h"

#include "Clock.h"
#include "Globals.h"
#include "TGuiPrompter.h"

TViewServices::TViewServices() = default;
TViewServices::~TViewServices() = default;

TPrompter& TViewServices::Prompts(QWidget* parent)
{
    if (Prompter)
        return *Prompter;
    if (!FOwnPrompter)
        FOwnPrompter = std::make_unique<TGuiPrompter>(parent);
    return *FOwnPrompter;
}

TClock& TViewServices::Now() const
{
    return Clock ? *Clock : SystemClock();
}

TTimeView TViewServices::TimeView() const
{
    return {TimeOption >= 0 ? TimeOption : Globals().TimeOption, Zone};
}
