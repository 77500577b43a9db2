/*
 * Assembles the frame registry and the action registry by passing a fresh object to each room's
 * register function and returning it by value. Each call builds a new registry, so a caller should
 * keep the one it got.
 */
#include "ShellFrames.h"

#include "BenchFrames.h"
#include "BrellowFrames.h"
#include "ExportFrames.h"
#include "FactoryFrames.h"
#include "FixedFrames.h"
#include "K4FXFrames.h"
#include "K8Frames.h"
#include "K9Frames.h"
#include "ProfileActions.h"
#include "ProgrammingFrames.h"
#include "TfrDefaultFrame.h"
#include "ToolsFrames.h"
#include "ViewsFrames.h"

TFrameRegistry DefaultFrameRegistry()
{
    TFrameRegistry registry;
    // Content id 0 gets the default frame. The lambda creates a frame each time it is called and
    // passes on the owner it is given.
    registry.Register(0, [](QWidget* owner) { return new TfrDefaultFrame(owner); });
    RegisterBrellowFrames(registry);
    RegisterViewsFrames(registry);
    RegisterFixedFrames(registry);
    RegisterExportFrames(registry);
    RegisterToolsFrames(registry);
    RegisterBenchFrames(registry);
    RegisterFactoryFrames(registry);
    RegisterProgrammingFrames(registry);
    RegisterK8Frames(registry);
    RegisterK4FXFrames(registry);
    RegisterK9Frames(registry);
    return registry;
}

TActionRegistry DefaultActionRegistry()
{
    TActionRegistry registry;
    RegisterProfileActions(registry);
    return registry;
}
