/*
 * Builds a blank profile for a chosen model and, when a configuration file is named, lays that
 * file's settings over the profile's image. The model index picks the route: K8 models take a
 * delta file made of records, the others a file that replaces the image byte for byte. Both routes
 * share one reading step, which also decides which read failures show a message, and both check
 * the content whole before they touch the image.
 */
#include "OfflineProfileBuilder.h"

#include "Prompter.h"
#include "TLoggerProfile.h"
#include "config/common/Burn.h"
#include "config/common/ConfigFileAccess.h"
#include "config/k8/K8ConfigFiles.h"
#include "texts/Loggerprofilestrings.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace {

// Turns a load outcome into the wizard's result and fills content on Done alone. Cancelled and
// Failed both become NotReadable with no message from here, while FileError is announced here, so
// callers pass the result on without a second message.
TOfflineLoadResult ReadableContent(TPrompter& prompter, const QString& fileName, const QString& key,
                                   QByteArray& content)
{
    TConfigFileContent loaded = LoadConfigFile(prompter, fileName, key);
    switch (loaded.Result) {
    case TConfigFileResult::Done:
        content = std::move(loaded.Content);
        return TOfflineLoadResult::Done;
    case TConfigFileResult::Cancelled:
    case TConfigFileResult::Failed:
        return TOfflineLoadResult::NotReadable;
    case TConfigFileResult::FileError:
        break;
    }
    prompter.ShowError(Tr(Loggerprofilestrings::ErrorReadingConfigFile));
    return TOfflineLoadResult::FileError;
}

} // namespace

TOfflineLoadResult LoadImageConfigFile(TLoggerProfile& profile, int imageSize, const QString& fileName,
                                       TPrompter& prompter, const QString& key)
{
    QByteArray* image = profile.ModelImage();
    if (!image || image->size() < imageSize) {
        prompter.ShowError(Tr(Loggerprofilestrings::ErrorReadingConfigFile));
        return TOfflineLoadResult::FileError;
    }
    QByteArray content;
    const TOfflineLoadResult readable = ReadableContent(prompter, fileName, key, content);
    if (readable != TOfflineLoadResult::Done)
        return readable;
    // Taken whole or not at all: a short file, or a longer one (another
    // model's), leaves the profile's image as it was.
    if (content.size() != imageSize) {
        BurnBytes(content);
        prompter.ShowError(Tr(Loggerprofilestrings::ErrorReadingConfigFile));
        return TOfflineLoadResult::ShortFile;
    }
    // Both sizes have been tested by now, so the copy stays inside the two buffers; bytes of the
    // image past imageSize keep their values.
    std::copy_n(content.constData(), imageSize, image->data());
    BurnBytes(content);
    return TOfflineLoadResult::Done;
}

TOfflineLoadResult LoadK8ConfigFile(TLoggerProfile& profile, const QString& fileName, TPrompter& prompter,
                                    const QString& key)
{
    if (!profile.K8Image || profile.K8Image->size() != kK8ImageSize) {
        prompter.ShowError(Tr(Loggerprofilestrings::ErrorReadingConfigFile));
        return TOfflineLoadResult::FileError;
    }
    const std::int64_t stamp = QFileInfo(fileName).lastModified().toSecsSinceEpoch();
    QByteArray content;
    const TOfflineLoadResult readable = ReadableContent(prompter, fileName, key, content);
    if (readable != TOfflineLoadResult::Done)
        return readable;
    // Records that do not parse whole would give a blank or partial
    // configuration in place of the one chosen.
    if (!DeltaFileParsesWhole(content)) {
        BurnBytes(content);
        prompter.ShowError(Tr(Loggerprofilestrings::ErrorReadingConfigFile));
        return TOfflineLoadResult::ShortFile;
    }
    QByteArray& image = *profile.K8Image;
    ApplyDeltaFile(content, image);
    BurnBytes(content);
    // The address is read after the delta is applied, so it is the file's value where its records
    // cover that offset and the image's earlier value otherwise.
    profile.CommsAddr = K8ReadU16(image, kK8CommsAddressOffset);
    RelinkSdi12Counts(image);
    SetK8Stamp(image, stamp);
    return TOfflineLoadResult::Done;
}

TOfflineBuild BuildOfflineProfile(const TOfflineChoice& choice, const QString& configFile, TPrompter& prompter,
                                  const QString& key)
{
    TOfflineBuild build;
    build.Profile = BuildBlankOfflineProfile(choice);
    if (!build.Profile)
        return build;
    // The table is indexed only after the blank profile came back non-null, which is what rules
    // out an unknown model index.
    const TOfflineModel& model = kOfflineModels[choice.DeviceIndex];
    build.ContentId = model.ContentId;
    if (configFile.isEmpty())
        return build;
    build.Load = IsK8FamilyIndex(choice.DeviceIndex)
                     ? LoadK8ConfigFile(*build.Profile, configFile, prompter, key)
                     : LoadImageConfigFile(*build.Profile, model.ImageSize, configFile, prompter, key);
    return build;
}
