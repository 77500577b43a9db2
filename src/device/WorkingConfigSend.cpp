/*
 * Swaps an editor's bytes into the profile, has them sent, and then either writes the
 * configuration files or undoes the swap. The profile is the state shared by all steps, so their
 * order matters: keep the old bytes, overwrite, send, then save or restore. Nothing is written to
 * the files until the send has reported Done.
 */
#include "WorkingConfigSend.h"

#include "FormatText.h"
#include "Prompter.h"
#include "StatusText.h"
#include "TConfigFileStore.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "texts/Loggercommunicationstrings.h"

#include <memory>

namespace LCS = Loggercommunicationstrings;

namespace {

// A profile block as it was: absent, or its bytes.
std::optional<QByteArray> Keep(const std::unique_ptr<QByteArray>& block)
{
    // An absent block gives nullopt and a present but empty one gives an empty array, so PutBack
    // can restore either exactly.
    return block ? std::optional<QByteArray>(*block) : std::nullopt;
}

// Unlike Put, this removes the block when none was kept; otherwise a block that the failed send
// brought in would stay in the profile.
void PutBack(std::unique_ptr<QByteArray>& block, const std::optional<QByteArray>& kept)
{
    if (kept)
        block = std::make_unique<QByteArray>(*kept);
    else
        block.reset();
}

// Here nullopt means that the editor supplies no such block, so the profile's own is left alone
// rather than removed.
void Put(std::unique_ptr<QByteArray>& block, const std::optional<QByteArray>& bytes)
{
    if (bytes)
        block = std::make_unique<QByteArray>(*bytes);
}

} // namespace

TWorkingSendOutcome SendWorkingConfig(TLoggerCommunication& comms, TConfigFileStore& store, TPrompter& prompter,
                                      const TWorkingConfig& working, quint32 mask,
                                      std::vector<std::int32_t>* changes, bool& modified)
{
    TWorkingSendOutcome outcome;
    TLoggerProfile* profile = comms.Profile();
    QByteArray* image = profile ? profile->ModelImage() : nullptr;
    // The sizes must match exactly. On any mismatch, or without a profile or image, the caller
    // gets the default BadArgument; nothing was changed, sent or shown.
    if (!image || working.Image.size() != image->size())
        return outcome;

    const QByteArray imageBefore = *image;
    const std::optional<QByteArray> lookupBefore = Keep(profile->LookupTable);
    const std::optional<QByteArray> samplerBefore = Keep(profile->SamplerBlock);
    *image = working.Image;
    Put(profile->LookupTable, working.LookupBlock);
    Put(profile->SamplerBlock, working.SamplerBlock);

    outcome.Result = comms.SendConfig(mask, changes);
    // The image is asked for again instead of using the pointer from before the send. The profile
    // is restored before the message and the disconnect, so both already meet the old
    // configuration.
    if (outcome.Result != TResultCode::Done) {
        *profile->ModelImage() = imageBefore;
        PutBack(profile->LookupTable, lookupBefore);
        PutBack(profile->SamplerBlock, samplerBefore);
        prompter.ShowError(FormatText(Tr(LCS::ConfigNotSent), QStringList{ResultText(outcome.Result)}));
        comms.Disconnect();
        return outcome;
    }

    const bool withSampler = TConfigFileStore::WithSamplerBlock(*profile);
    // The flag true selects the archive copy, false the current one. A file that fails is only
    // added to FailedFiles: Result stays Done and modified is still cleared, because the device
    // has taken the configuration.
    outcome.FailedFiles += store.SaveConfigFiles(*profile, true, withSampler).FailedFiles;
    const bool gt = profile->Type == 16 || profile->Type == 19;
    if (!gt)
        outcome.FailedFiles += store.SaveConfigFiles(*profile, false, withSampler).FailedFiles;
    modified = false;
    return outcome;
}
