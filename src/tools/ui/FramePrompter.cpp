/*
 * Hands out the lent prompter when there is one, otherwise its own, created once and then reused.
 */
#include "FramePrompter.h"

#include "TGuiPrompter.h"

TFramePrompter::TFramePrompter(QWidget* parent) : FParent(parent) {}

TFramePrompter::~TFramePrompter() = default;

TPrompter& TFramePrompter::Get(TPrompter* lent)
{
    if (lent)
        return *lent;
    if (!FOwn)
        FOwn = std::make_unique<TGuiPrompter>(FParent);
    return *FOwn;
}
