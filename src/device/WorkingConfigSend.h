#pragma once

#include "ResultCode.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TConfigFileStore;
class TLoggerCommunication;
class TPrompter;

// An editor's working copy of the profile's configuration: the model's
// image and, for the models that keep them apart, the lookup-table block
// (type 10) and the sampler block (type 13 with a sampler). A block left
// empty keeps the profile's own.
struct TWorkingConfig {
    QByteArray Image;
    std::optional<QByteArray> LookupBlock;
    std::optional<QByteArray> SamplerBlock;
};

struct TWorkingSendOutcome {
    TResultCode Result = TResultCode::BadArgument;
    // Configuration files that could not be written after a good send (the
    // store told the user already).
    QStringList FailedFiles;
};

// The Send of every editor: the working copy becomes the profile's
// configuration, SendConfig takes it to the device (mask and changes as
// there), and then
//  - on success the archive copy and (but for the Brellow GT) the current
//    copy of the configuration files are written and modified is cleared;
//  - on failure the profile's image and blocks are put back as they were,
//    the user is told so (the device may hold part of the new
//    configuration), the connection is closed and modified stays as it was.
[[nodiscard]] TWorkingSendOutcome SendWorkingConfig(TLoggerCommunication& comms, TConfigFileStore& store,
                                                    TPrompter& prompter, const TWorkingConfig& working,
                                                    quint32 mask, std::vector<std::int32_t>* changes,
                                                    bool& modified);
