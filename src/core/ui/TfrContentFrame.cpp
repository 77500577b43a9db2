/*
 * Passes a frame's status text to its window and counts nested command holds, so that the window
 * hears only the first begin and the last end.
 */
#include "TfrContentFrame.h"

TfrContentFrame::TfrContentFrame(QWidget* owner) : QWidget(owner) {}

void TfrContentFrame::Status(const QString& text, bool refreshActions)
{
    if (OnStatus)
        OnStatus(this, text, false, false, refreshActions);
}

TfrContentFrame::TCommandHold::TCommandHold(TfrContentFrame& frame) : FFrame(&frame)
{
    if (frame.FCommandHolds++ == 0 && frame.OnCommandRunning)
        frame.OnCommandRunning(true);
}

TfrContentFrame::TCommandHold::~TCommandHold()
{
    // The frame may be destroyed before its hold; the pointer then reads null.
    if (!FFrame)
        return;
    if (--FFrame->FCommandHolds == 0 && FFrame->OnCommandRunning)
        FFrame->OnCommandRunning(false);
}
