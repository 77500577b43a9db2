#pragma once

#include "TCommandOutcome.h"
#include "Prompter.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The regional short date and time with the year in four digits and the
// seconds: "13.12.2026 18:54:07" (German), "12/13/2026 6:54:07 PM" (US).
[[nodiscard]] QString VersionDateTimeFormat(const QLocale& locale);

class TClock;
class TConfigFileStore;
class TLoggerProfile;
class TPrompter;
struct TText;

// What sets one model's configuration editor apart from the others.
struct TEditorModel {
    int ContentId = 0;
    const char* FrameName = "";
    int ImageSize = 0;
    int StampOffset = -1;          // uint32 time stamp of the last change; -1: the image has none
    const char* Extension = "";    // normal file extension, ".brellowcfg"
    int FilterIndex = 0;           // of the configuration file filters
    const char* DefaultsFile = ""; // relative to the base data folder; empty: no Reset Device, no Save as Default
    quint32 SendMask = 0;
    const char* ModelName = "";    // in messages
    bool ClearsFlagsOnInitialise = true;
    bool MarksBusy = false;        // marks the device busy for Send and Reset Device
    // The stamp is UTC seconds since 1970 (shown in the zone), not the
    // PC's wall clock.
    bool StampInUtc = false;
    // Messages of a file that cannot be read on Load or written on Save;
    // null: "Unable to open file" and "Unable to save <model> config file".
    const TText* LoadErrorText = nullptr;
    const TText* SaveErrorText = nullptr;
    // The question before Reset Device; null: the common one.
    const TText* ResetQuestion = nullptr;
    // The model name a failed Save as Default names; null: ModelName.
    const char* DefaultsModelName = nullptr;
};

inline constexpr TEditorModel kBrellowEditorModel{
    14, "CONFIG_BRELLOW", 1280, 1276, ".brellowcfg", 6, "", 0, "Brellow", true, false};

// What the logger holds of a send that failed part-way: the byte ranges
// (first, length) of the image it holds as sent, and how many of the
// blocks the send was to write it holds.
// Blocks that went out and whose fate nobody knows (the link dropped
// before the logger could be asked) are counted apart, with the image's
// byte ranges they carried.
struct TSendHeld {
    std::vector<std::pair<qsizetype, qsizetype>> ImageRanges;
    int Blocks = 0;
    int Planned = 0;
    std::vector<std::pair<qsizetype, qsizetype>> UnknownRanges;
    int Unknown = 0;
    // The blocks kept beside the image (a sampler or lookup block, by the
    // number the model gives it) that a block whose fate nobody knows was
    // written to.
    std::vector<int> UnknownSideBlocks;
};

// The device as an editor sees it, provided by the device layer. Unset
// functions read as "not connected" and "failed".
struct TEditorDevice {
    std::function<bool()> Connected;
    // Sends the profile's image with a section mask; a device result code (0
    // done; 3 refused before anything went out, a value the device cannot take).
    std::function<int(quint32 mask)> SendConfig;
    std::function<void()> Disconnect;
    std::function<int(quint16 address)> UpdateCommsAddress;
    std::function<int(const QString& securityString)> UpdateSecurityString;
    std::function<void(bool busy)> SetBusy;
    // Opens the link again after a failed send, keeping the editor; true
    // when the device answers. Unset: a failed Send only says so.
    std::function<bool()> Reconnect;
    // How many blocks of the last failed write (SendConfig, the address or
    // the security string) the logger may have taken, answered or not: it
    // may hold them although the write failed; unset: none.
    std::function<int()> BlocksTaken;
    // After a failed SendConfig: the blocks the logger acknowledged, or
    // showed it holds when asked after their answer was lost. Unset: none
    // known, and a failed send leaves the profile's image as it was.
    std::function<TSendHeld()> SendHeld;
    // The end so far of the command on the device (its first failure: the
    // logger's refusal, silence, a link gone); unset: no cause is named.
    std::function<TCommandEnd()> CommandEnd;
};

// The actions of the ribbon an editor answers, by tag.
enum TEditorAction : int {
    kActionSendConfig = 211,
    kActionDiscardChanges = 212,
    kActionLoadConfig = 213,
    kActionSaveConfig = 214,
    kActionRetrieveConfig = 215,
    kActionResetDevice = 217,
    kActionSaveAsDefault = 218,
};

// The part of a configuration editor that holds no widget: the working copy
// of the profile's image, its modified state and the actions Send, Discard,
// Load, Save, Reset Device and Save as Default, and whether the editor may
// be left. The widgets (TImageBinder and the model's pages) show and change
// the working copy; the model's rules come in through ValidateGeneral.
//
// Unlike the editors it replaces, a failed Send leaves the profile's image
// as the logger holds it (as it was, but for the blocks the logger confirmed
// it took), so the unsent edits stay marked as changes; no decrypted file
// is ever written; and files are replaced only once completely written.
// What became of a configuration report Save was asked for.
enum class TReportSave { Written, Cancelled, Failed };

class TEditorSession final {
public:
    struct TServices {
        TLoggerProfile& Profile;
        TPrompter& Prompter;
        TConfigFileStore& Store;
        const TClock& Clock;
        QTimeZone Zone;           // the PC's zone, for the time stamp
        QString BaseFolder;       // of the defaults files
        bool EncryptionEnabled = false;
        QString EncryptionKey;
    };

    TEditorSession(const TEditorModel& model, TServices services, TEditorDevice device);

    // Makes the working copy from the profile's image when there is none.
    void Initialise();
    // Drops the working copy.
    void Clear();

    [[nodiscard]] const TEditorModel& Model() const { return FModel; }
    [[nodiscard]] QByteArray& WorkingCopy() { return FWorking; }
    [[nodiscard]] const QByteArray& WorkingCopy() const { return FWorking; }
    [[nodiscard]] bool HasWorkingCopy() const { return !FWorking.isEmpty(); }
    [[nodiscard]] bool Modified() const { return FModified; }
    // Send or Reset Device is under way; every action is refused meanwhile
    // but Save to Disk.
    [[nodiscard]] bool Running() const { return FRunning; }
    // Change handlers of the pages call this.
    void SetModified()
    {
        FModified = true;
        FSettledLive = false;
        ++FChanges;
    }
    // A change is a difference: once the pages are stored, an editor whose
    // working copy, address, security string and side blocks are as the
    // logger holds them (every edit set back) has nothing to send or
    // discard. Never marks a change itself.
    void SettleModified()
    {
        // An edit the pages showed as no change (SettleModifiedTo) that
        // stored differs after all (what a rule or the model writes with
        // it): a change again.
        if (FSettledLive && !FModified && Changed())
            FModified = true;
        FSettledLive = false;
        if (FModified && !Changed())
            FModified = false;
    }
    // Whether the working copy differs from the profile's image, stamp
    // included, or the comms address or security string from the logger's;
    // always while a failed send left blocks whose fate nobody knows (the
    // logger may hold them as sent, whatever the editor shows there).
    // An offline configuration (a profile of the offline wizard, no logger
    // connected) saved to a file is saved: the file is its save, until it
    // changes again. A logger's configuration saved to a file is not.
    [[nodiscard]] bool Changed() const;
    // The same for what the pages show but have not written: the working
    // copy with the current page's controls composed into a copy of it, and
    // the comms address and security string the page holds.
    [[nodiscard]] bool ChangedWith(const QByteArray& working, quint16 address, const QString& security) const;
    // Whether a failed send left parts of the configuration whose fate
    // nobody knows: the logger may hold them as sent, or as before, until
    // its configuration is read again (ConfigurationRead).
    [[nodiscard]] bool Unconfirmed() const
    {
        return !FUnconfirmed.empty() || !FSideUnconfirmed.empty() || (SentUnconfirmed && SentUnconfirmed());
    }
    // Whether the side block (by the number the model gives it, as in
    // TSendHeld) was written by a failed send whose fate nobody knows: the
    // next Send writes it again, also where the editor's copy is the
    // profile's (SendMaskFor takes it in).
    [[nodiscard]] bool SideBlockUnconfirmed(int block) const;
    // The logger's configuration was read again into the profile's image,
    // its image as the editor reads it being held: the profile's files, and
    // the image set-backs, Discard and the changes still to send measure
    // against, take it; the working copy keeps the user's edits, a change
    // where it differs from it. Nothing is unconfirmed from here on.
    void ConfigurationRead(const QByteArray& held);
    // Follows the difference as the user edits (after SetModified): an
    // editor whose pages, composed, are as it was loaded has nothing to send
    // or discard. Nothing is written; never marks a change itself.
    void SettleModifiedTo(bool changed)
    {
        if (FModified && !changed) {
            FModified = false;
            FSettledLive = true;
        }
    }

    // The comms address Send gives the device and the security string it
    // writes (the profile's to start with, and again after Discard).
    quint16 TargetCommsAddress = 0;
    // The address an editor opens with: the profile's, or 0 where it has none.
    [[nodiscard]] quint16 OpenedCommsAddress() const;
    QString SecurityString;

    // The model's checks of the general pages; they write the pages into the
    // working copy and show their own message when they fail.
    std::function<bool()> ValidateGeneral;
    // Whether the working copy, once the pages are checked, can go to the
    // device as it is; when not it names the field and nothing is sent.
    // Run by Send only: a stored value the device cannot take is kept and
    // shown, and stops no page, Save or leaving. Unset: it can.
    std::function<bool()> CheckSendable;
    // Asked by Save to Disk and Save as Default once the pages are checked:
    // whether to write a file that cannot hold everything the pages show
    // (it asks the user, naming what the file leaves out). Unset: it can.
    std::function<bool()> ConfirmSave;
    // Stores what the pages hold but have not yet written into the working
    // copy (an edit in progress) before CanLeave and Discard compare the
    // images. quiet: no message, and a value the image cannot take is left
    // unwritten (Discard counts it as a change). False when something could
    // not be stored; unset: the pages write every edit at once.
    std::function<bool(bool quiet)> StorePending;
    // The pages must be filled again (after Discard, Load, Reset Device).
    std::function<void()> OnReload;
    // The image the logger holds once a Send or Reset Device is over: the
    // one it took, or after a Reset Device it did not take, the one it held
    // before (the profile's). The editor's rules measure their changes and
    // take-backs against it from then on. Unset: nothing to tell.
    std::function<void(const QByteArray& held)> LoggerHolds;
    // Whether the pages show records the working copy does not hold (a
    // record added in the tree that its page has given nothing yet):
    // Discard asks about and takes them away as it does a change. Unset: none.
    std::function<bool()> ShowsUnheldRecords;
    // Blocks the editor keeps beside the image (a sampler or lookup block):
    // whether one differs from the profile's copy (a change like one of the
    // image), and putting them back from it, before the pages are filled
    // again (Discard). Unset: none.
    std::function<bool()> SideBlocksChanged;
    std::function<void()> DiscardSideBlocks;
    // Stores what the pages hold of those blocks into the editor's copies,
    // as leaving the page would, before Reset Device replaces the image
    // (which fills the pages again and leaves the blocks be). False: a
    // value was refused, with its message. Unset: nothing to store.
    std::function<bool()> StoreSideBlocks;
    // Whether a failed send of the model's own (SendStep) left parts whose
    // fate nobody knows, which the next send writes again: a change like
    // the blocks the engine keeps so. Unset: none.
    std::function<bool()> SentUnconfirmed;
    // The sections Send writes, from the image the device last took and the
    // working copy about to go (stamp included); unset: the model's SendMask.
    // Reset Device always writes every section.
    std::function<quint32(const QByteArray& sent, const QByteArray& working)> SendMaskFor;
    // Writes the configuration report to a file the user chose in Save
    // whose name ends in "rtf" or "pdf" (any case); unset: such names are
    // configuration files like any other. Says whether it was written, or
    // cancelled by the user (nothing written, nothing to tell), or failed
    // (the hook has shown why).
    std::function<TReportSave(const QString& fileName)> SaveReport;
    // Told once Save wrote a configuration file (never a report, nor a file
    // that was not written): what the model saves beside it (the K9 FX's
    // sampler file) follows.
    std::function<void()> ConfigFileSaved;
    // Puts back into an image Load read from a file what the model keeps
    // from the profile (the Brellow GT's and the K8's comms address: the
    // logger is never given another logger's address from its file).
    // Unset: Load takes the file's image whole.
    std::function<void(QByteArray& loaded)> KeepFromProfile;
    // What of an image from outside (the defaults Reset Device read, a file
    // Load read, once KeepFromProfile put back what the model keeps) the
    // device cannot hold, told as the user finds the field; empty when it
    // can hold all of it. Such an image is refused whole: told, and
    // nothing changes. Unset: every image is taken.
    std::function<QString(const QByteArray& image)> RefusedFromOutside;

    // For a model whose files and transfer carry records rather than the
    // image (the K8); each unset keeps the plain image.
    // Whether the working copy differs from the profile's image in what
    // counts; unset: any byte.
    std::function<bool(const QByteArray& image, const QByteArray& working)> Differs;
    // The image a loaded file holds, nothing when it holds none; unset: its
    // first image-size bytes.
    std::function<std::optional<QByteArray>(const QByteArray& content, const QString& fileName)> DecodeFile;
    // The file content Save writes for the working copy; unset: the copy.
    std::function<QByteArray(const QByteArray& working)> EncodeFile;
    // The defaults image of Reset Device from its file, nothing when the
    // file holds none; unset: its first image-size bytes.
    std::function<std::optional<QByteArray>(const QString& path)> ReadDefaults;
    // The send of the profile's image, which already holds the working
    // copy, given the image the device held before; a device result code.
    // Unset: the device's SendConfig with the section mask.
    std::function<int(const QByteArray& previous)> SendStep;
    // What a failed send's message adds to its "not sent" or "partly sent"
    // (where the logger may now answer); empty or unset: nothing.
    std::function<QString()> NotSentNote;

    // Shows a line in the window's status bar (the file a Save wrote);
    // unset: nothing is shown.
    std::function<void(const QString& text)> ShowStatus;

    // How Discard asks before it drops the changes.
    TDialogType DiscardQuestionType = TDialogType::Warning;
    // Whether a successful Send or Reset Device also rewrites the current
    // configuration file beside the archive copy.
    bool SendWritesCurrentCopy = true;
    // Whether Save proposes the file last chosen in Load or Save (its folder
    // and name) rather than only the folder of the last one.
    bool ProposesLastFile = false;
    // Whether the last Save as Default got the user's Yes.
    [[nodiscard]] bool DefaultsConfirmed() const { return FDefaultsConfirmed; }

    [[nodiscard]] bool ActionEnabled(int tag) const;
    // Runs the action of tag; false when the tag is not the editor's.
    bool ActionExecute(int tag);

    // Each returns whether it went through to the end.
    bool SendConfig();
    bool DiscardChanges();
    bool LoadConfig();
    bool SaveConfig();
    bool ResetDevice();
    bool SaveAsDefault();
    [[nodiscard]] bool CanLeave();

    // "Configuration Version: <stamp>", "None" for a configuration that has
    // no stamp yet (0), or "N/A" for a model without stamp.
    [[nodiscard]] QString VersionText(const QString& dateTimeFormat) const;
    // The same in the regional form with the whole year and the seconds
    // (VersionDateTimeFormat).
    [[nodiscard]] QString VersionText(const QLocale& locale) const;

    // Where the editor's file dialogs open: the folder of the last
    // configuration file any editor's Load or Save chose, or before the
    // first the open profile's folder.
    [[nodiscard]] QString StartFolder() const;
    // The open profile's folder when it exists, else the data folder: where
    // a file dialog opens before the user has chosen any folder.
    [[nodiscard]] QString ProfileStartFolder() const;

private:
    [[nodiscard]] bool Validate() const;
    // Whether the name carries another model's configuration extension.
    [[nodiscard]] bool OtherModelsFile(const QString& fileName) const;
    // Tells the refusal RefusedFromOutside gives for an image from outside;
    // true when there was one.
    [[nodiscard]] bool RefusedTakingIn(const QByteArray& image) const;
    // Tells that a chosen file holds no whole configuration of the model.
    void ShowNotLoaded(const QString& fileName) const;
    [[nodiscard]] bool IsConnected() const;
    void Stamp();
    // The time of last change written into a copy (the defaults file's).
    void StampInto(QByteArray& image) const;
    // False when nothing went or the device did not take it all; then
    // deviceFailed says whether the device was the reason. A configuration
    // the device refused before sending any of it is told here and is not
    // the device's failure: the link stays and no resend is offered.
    [[nodiscard]] bool Send(quint32 mask, bool changedOnly = false, bool* deviceFailed = nullptr);
    // Tells the user a send failed and, where the editor can reconnect,
    // offers to; true when the link is open again for another try.
    [[nodiscard]] bool OfferResend() const;
    // After a send the logger took whole (Send, Reset Device): the archive
    // copy and, where the model keeps one, the current copy with its side
    // files; true when both were written.
    bool StoreWhatTheLoggerTookWhole();
    // After a failed send: the profile's files take what the logger took
    // of it (securityTook: the security string went).
    void StoreWhatTheLoggerTook(bool securityTook);
    // Notes with the profile whether a send left blocks whose fate nobody
    // knows, so that the next connection reads the configuration again.
    void NoteConfigUnconfirmed(bool unconfirmed);
    // "not sent", or "partly sent" when the logger took part of the last
    // send; a send the user cancelled says so.
    [[nodiscard]] QString NotSentText() const;
    void ShowSaveError(const char* modelName) const;
    [[nodiscard]] QString DefaultsPath() const;
    void RememberFolder(const QString& fileName) const;

    const TEditorModel& FModel;
    TServices FServices;
    TEditorDevice FDevice;
    QByteArray FWorking;
    bool FModified = false;
    // The last edit was judged no change from the pages as shown, not yet
    // from what the write-back stored.
    bool FSettledLive = false;
    // Counts the changes made (SetModified): a change made while a Send
    // waits on the device is not what that Send took.
    quint64 FChanges = 0;
    bool FDefaultsConfirmed = false;
    // The last failed Send left part of its changes in the logger.
    bool FPartlySent = false;
    // The last failed Send ended because the user cancelled it.
    bool FCancelled = false;
    // Of the last failed Send: the blocks the logger holds as sent (taken
    // into the profile's image) and how many the send was to write.
    TSendHeld FHeld;
    // The image's byte ranges of blocks failed sends wrote whose fate
    // nobody knows: the profile keeps what it had there, and every later
    // send writes them again, until one the logger takes whole.
    std::vector<std::pair<qsizetype, qsizetype>> FUnconfirmed;
    // The same of the blocks kept beside the image, by their number.
    std::vector<int> FSideUnconfirmed;
    // The comms address the last failed Send wrote unanswered, which the
    // logger may have taken: it may answer there now.
    std::optional<quint16> FAddressUnconfirmed;
    // The failed send's result and its end on the device, whose cause the
    // not-sent message names.
    int FFailResult = 0;
    TCommandEnd FFailEnd;
    // Send or Reset Device is under way (its device calls wait with the
    // event loop running): no other action starts meanwhile.
    bool FRunning = false;
    QString FLastFile;
    // What the last Save of an offline configuration wrote; empty when none.
    QByteArray FFileSave;
};
