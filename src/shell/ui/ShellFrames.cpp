#include "ShellFrames.h"

#include "TfrDefaultFrame.h"

TFrameRegistry DefaultFrameRegistry()
{
    TFrameRegistry registry;
    registry.Register(0, [](QWidget* owner) { return new TfrDefaultFrame(owner); });
    return registry;
}
