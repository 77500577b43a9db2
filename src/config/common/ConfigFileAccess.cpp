/*
 * Loads and saves one chosen configuration file, taking the plain or the encrypted route by its
 * name. ConfigFileVariant decides: a Normal file passes straight between disk and memory, a Shared
 * file first asks the user for a key, and an Encrypted file uses the key handed in. The key is
 * settled before the disk is touched, so a cancelled prompt ends the call with nothing read or
 * written. The result also tells the caller whether an error message was already shown.
 */
#include "ConfigFileAccess.h"

#include "Burn.h"
#include "CipherContainer.h"
#include "ConfigFileVariants.h"

#include "Prompter.h"
#include "texts/Cfgstr.h"

#include <optional>

namespace {

// The key a Shared file is opened or saved with; nullopt when the user
// cancelled. A cancelled prompt must not fall back to the program-wide key:
// a file shared under that key could not be opened by its recipient.
std::optional<QString> SharedKey(TPrompter& prompter, const TText& caption, const TText& prompt)
{
    return prompter.InputBox(Tr(caption), Tr(prompt), QString(), true);
}

} // namespace

TConfigFileContent LoadConfigFile(TPrompter& prompter, const QString& fileName, const QString& key)
{
    TConfigFileContent result;
    const TConfigFileVariant variant = ConfigFileVariant(fileName);
    if (variant == TConfigFileVariant::Normal) {
        if (ReadWholeFile(fileName, result.Content))
            result.Result = TConfigFileResult::Done;
        return result;
    }
    QString fileKey = key;
    if (variant == TConfigFileVariant::Shared) {
        std::optional<QString> typed = SharedKey(prompter, Cfgstr::LoadSharedCaption, Cfgstr::LoadSharedPrompt);
        if (!typed) {
            result.Result = TConfigFileResult::Cancelled;
            return result;
        }
        fileKey = *typed;
        // fileKey shares its buffer with typed here, so this call only drops one reference; the
        // later BurnText(fileKey) can overwrite the characters once fileKey is the last holder.
        BurnText(*typed);
    }
    QByteArray container;
    if (!ReadWholeFile(fileName, container)) {
        BurnText(fileKey);
        return result;
    }
    TContainerContent opened = DecryptContainer(container, fileKey);
    // For an Encrypted file fileKey still shares the caller's buffer, and BurnText then merely
    // lets go of it, so key stays usable for the caller.
    BurnText(fileKey);
    if (opened.Result != TContainerResult::Done) {
        prompter.ShowError(Tr(Cfgstr::FileDecryptionFailed));
        result.Result = TConfigFileResult::Failed;
        return result;
    }
    result.Result = TConfigFileResult::Done;
    result.Content = std::move(opened.Plain);
    return result;
}

TConfigFileResult SaveConfigFile(TPrompter& prompter, const QByteArray& content, const QString& fileName,
                                 const QString& key)
{
    const TConfigFileVariant variant = ConfigFileVariant(fileName);
    if (variant == TConfigFileVariant::Normal)
        return WriteFileAtomically(fileName, content) ? TConfigFileResult::Done : TConfigFileResult::FileError;

    QString fileKey = key;
    if (variant == TConfigFileVariant::Shared) {
        std::optional<QString> typed = SharedKey(prompter, Cfgstr::SaveSharedCaption, Cfgstr::SaveSharedPrompt);
        if (!typed)
            return TConfigFileResult::Cancelled;
        fileKey = *typed;
        BurnText(*typed);
    }
    const QByteArray container = EncryptContainer(content, fileKey);
    BurnText(fileKey);
    if (!WriteFileAtomically(fileName, container)) {
        prompter.ShowError(Tr(Cfgstr::FileEncryptionFailed));
        return TConfigFileResult::Failed;
    }
    return TConfigFileResult::Done;
}
