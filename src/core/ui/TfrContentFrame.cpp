#include "TfrContentFrame.h"

TfrContentFrame::TfrContentFrame(QWidget* owner) : QWidget(owner) {}

void TfrContentFrame::Status(const QString& text, bool refreshActions)
{
    if (OnStatus)
        OnStatus(this, text, false, false, refreshActions);
}
