#pragma once

#include "OfflineProfile.h"

#include <QString>

#include <memory>

class TLoggerProfile;
class TPrompter;

// The offline wizard's profile with its configuration read from a file the
// user chose. Separate from the wizard's form so that it runs without a
// display; it sits with the forms because it reads both the fixed-image and
// the K8 configuration files.

enum class TOfflineLoadResult {
    Done,
    NotReadable, // a Shared or Encrypted file was not decrypted (its message was shown) or the key prompt cancelled
    ShortFile,   // not the model's image whole (or a K8 file whose records do not parse whole); nothing was kept
    FileError,   // the file could not be read
};

// Reads a fixed-image file (any variant) into the profile's image: exactly
// the model's image size. A file of another size or a read error shows
// "Error reading configuration file" and leaves the image as it was.
TOfflineLoadResult LoadImageConfigFile(TLoggerProfile& profile, int imageSize, const QString& fileName,
                                       TPrompter& prompter, const QString& key);

// Applies a K8 delta file (any variant) over the profile's K8 image, once its
// records parse whole (otherwise "Error reading configuration file"), then
// takes the comms address from the image, re-links the SDI-12 devices with
// the measurement map and stamps the image with the file's last-write time.
TOfflineLoadResult LoadK8ConfigFile(TLoggerProfile& profile, const QString& fileName, TPrompter& prompter,
                                    const QString& key);

struct TOfflineBuild {
    std::unique_ptr<TLoggerProfile> Profile; // null only for an unknown model index
    int ContentId = 0;
    TOfflineLoadResult Load = TOfflineLoadResult::Done; // Done too when no file was given
};

// The blank profile of the choice and, when configFile is not empty, its
// configuration read from that file. The profile is returned whatever the
// file gave. key: the program-wide key for Encrypted files.
[[nodiscard]] TOfflineBuild BuildOfflineProfile(const TOfflineChoice& choice, const QString& configFile,
                                                TPrompter& prompter, const QString& key);
