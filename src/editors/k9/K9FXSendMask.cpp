/*
 * Decides which K9FX sections a Send writes, from the differences between profile and working data
 * and from the speed of the link.
 */
#include "K9FXSendMask.h"

#include "ModelPlans.h"

namespace {

constexpr int kConnectionRS232 = 3;
constexpr int kConnectionTCPServer = 10;
constexpr int kFastBaudRate = 9600;

} // namespace

bool IsK9FXFastLink(int connectionType, int baudRate)
{
    return connectionType == kConnectionTCPServer || (connectionType == kConnectionRS232 && baudRate >= kFastBaudRate);
}

quint32 K9FXSendMask(const TK9FXSendState& state)
{
    const TImagePlan* plan = PlanForLoggerType(kLoggerTypeK9FX);
    // Without a plan nothing can be compared, so all image sections go and the sampler bit stays
    // clear.
    if (!plan)
        return kK9FXAllImageSections;
    const quint32 changed = ChangedSectionMask(*plan, state.ProfileImage, state.WorkingImage, state.ProfileSampler,
                                               state.WorkingSampler);
    // The comparison still decides the sampler bit here: changed 0x200004 gives 0x3FFFFF, changed
    // 0x4 gives 0x1FFFFF.
    if (IsK9FXFastLink(state.ConnectionType, state.BaudRate))
        return kK9FXAllImageSections | (changed & kK9FXSamplerSection);
    return changed;
}
