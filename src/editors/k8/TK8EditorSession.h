#pragma once

#include "K8Image.h"
#include "K8RegisterMap.h"
#include "TEditorSession.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class TClock;
class TConfigFileStore;
class TLoggerProfile;
class TPrompter;

// The device as the K8 editor sees it. Unset functions read as "not
// connected" and "failed".
struct TK8EditorDevice {
    std::function<bool()> Connected;
    // Sends the listed parameters (indexes, consumed from the back) of the
    // profile's K8 image as delta records; a device result code (0 done:
    // the logger applied them).
    std::function<int(std::vector<std::int32_t>& changes)> SendChanges;
    std::function<void()> Disconnect;
    std::function<void(bool busy)> SetBusy;
    // Opens the link again after a failed send, keeping the editor.
    std::function<bool()> Reconnect;
    // How many blocks of the last send the logger may have applied.
    std::function<int()> BlocksTaken;
    // The end so far of the command on the device (see TEditorDevice).
    std::function<TCommandEnd()> CommandEnd;
    // The comms address the logger confirmed the last send from; none
    // when unknown.
    std::function<std::optional<int>()> ConfirmedAddress;
};

// The K8 and Pindrel models to the editor engine.
extern const TEditorModel kTamrixK8EditorModel;
extern const TEditorModel kPindrelEditorModel;

// The part of the K8 editor that holds no widget, on the editor engine
// (TEditorSession): the engine keeps the working copy, the modified state,
// Discard, Load, Save, Reset Device, Save as Default and whether the editor
// may be left; this adds what the K8 does its own way. Files carry delta
// records and the defaults file the raw image; Send lists only the changed
// parameters and sends them as delta records; only the parameters (the
// module words included) count as changes, not the stamp or the bytes no
// parameter covers; the Modbus register lists live beside the image and
// write the register map whenever the pages are checked.
//
// Send diffs a snapshot: the profile's image takes the working copy only
// for the transfer and gets its old bytes back when the transfer fails, so
// a retry sends the same changes again. The parameters of a failed send go
// with every later one until a send succeeds, because the logger may have
// applied them: a value the user dropped in between goes back to the
// logger instead of staying there. A send the logger took leaves the
// profile, and the working copy where it still holds what went out, with
// the sent parameters as the logger holds them: a text carried to its end
// and zeros after it, not the letters an earlier, longer text left there.
class TK8EditorSession final {
public:
    using TServices = TEditorSession::TServices;

    TK8EditorSession(TServices services, TK8EditorDevice device);

    // Makes the working copy from the profile's image when there is none,
    // sets the comms-module words from the log flags, derives the SDI-12
    // devices' numbers of variables from the measurement map and takes the
    // register lists from the map.
    void Initialise();
    // Drops the working copy.
    void Clear() { FEngine.Clear(); }

    [[nodiscard]] QByteArray& WorkingCopy() { return FEngine.WorkingCopy(); }
    [[nodiscard]] const QByteArray& WorkingCopy() const { return FEngine.WorkingCopy(); }
    [[nodiscard]] TK8RegisterLists& RegisterLists() { return FLists; }
    // Puts the working copy's register map in step with the lists once the
    // devices' register counts changed (a device deleted or copied in the
    // tree), so that a Send or a Save finds nothing left to rebuild; each
    // variable keeps the word words gives it. A map whose devices read those
    // words already stays as it is, words no device reads too.
    void KeepRegisterMap(const TK8RegisterWords& words);
    [[nodiscard]] bool Modified() const { return FEngine.Modified(); }
    // Send or Reset Device is under way.
    [[nodiscard]] bool Running() const { return FEngine.Running(); }
    void SetModified() { FEngine.SetModified(); }
    // A change is a difference: once the pages are written, a working copy
    // whose parameters are the logger's again (every edit set back) is no
    // change, unless the Modbus lists edited beside it still differ from
    // the map it holds.
    void SettleModified();
    // The same as the user edits, before anything is written: the pages
    // composed into a copy of the working copy (TEditorSession's
    // SettleModifiedTo). Lists edited beside it that the copy's map does not
    // hold, and records added in the tree that it does not hold, stay a
    // change.
    void SettleModifiedTo(const QByteArray& composed);
    // Whether any parameter of the working copy (the module words included)
    // differs from the profile's image; the stamp and the bytes no parameter
    // covers do not count.
    [[nodiscard]] bool Changed() const { return FEngine.Changed(); }
    [[nodiscard]] int FilterIndex() const;

    // The editor's checks before Send, Save, Reset Device and Save as
    // Default: they write the pages into the working copy and show their own
    // message when they refuse.
    std::function<bool()> ValidateGeneral;
    // The pages must be filled again (after Discard, Load, Reset Device).
    std::function<void()> OnReload;
    // The image the logger holds once a Send or Reset Device is over (the
    // engine's LoggerHolds).
    std::function<void(const QByteArray& held)> LoggerHolds;
    // Writes what the page on show holds before CanLeave and Discard compare
    // the images (the engine's step): with its message, or quietly for
    // Discard, which counts a value that cannot be stored as a change.
    std::function<bool(bool quiet)> StorePending;
    // Whether the tree shows records the working copy does not hold (the
    // engine's step): Discard asks about and takes them away as a change.
    std::function<bool()> ShowsUnheldRecords;
    // Whether the configuration, once the pages are checked, holds all the
    // tree shows (the engine's CheckSendable: a Send that cannot carry it
    // sends nothing), and whether a Save may write a file without it (the
    // engine's ConfirmSave). Unset: it does.
    std::function<bool()> CheckSendable;
    std::function<bool()> ConfirmSave;

    [[nodiscard]] bool ActionEnabled(int tag) const { return FEngine.ActionEnabled(tag); }
    // Runs the action of tag; false when the tag is not the editor's or the
    // action did not go through.
    bool ActionExecute(int tag);

    // Whether a failed send left parameters the logger may hold as sent or
    // as before: its configuration is to be read again.
    [[nodiscard]] bool Unconfirmed() const;
    // The logger's configuration was read again into the profile's image:
    // the editor and the profile's files take it as what the logger holds
    // (the engine's ConfigurationRead), and no parameter goes again only
    // because an earlier send left it unconfirmed.
    void ConfigurationRead();

    bool SendConfig();
    bool DiscardChanges() { return FEngine.DiscardChanges(); }
    bool LoadConfig() { return FEngine.LoadConfig(); }
    bool SaveConfig() { return FEngine.SaveConfig(); }
    // The status line of a Save (the file written).
    void SetShowStatus(std::function<void(const QString& text)> show) { FEngine.ShowStatus = std::move(show); }
    bool ResetDevice();
    bool SaveAsDefault() { return FEngine.SaveAsDefault(); }
    [[nodiscard]] bool CanLeave() { return FEngine.CanLeave(); }

    // "Configuration Version: <local time of the stamp>" or "...: N/A".
    [[nodiscard]] QString VersionText(const QString& dateTimeFormat) const
    {
        return FEngine.VersionText(dateTimeFormat);
    }
    // The same with the whole year and the seconds in the user's regional form.
    [[nodiscard]] QString VersionText(const QLocale& locale) const { return FEngine.VersionText(locale); }
    // The defaults file: <base>/Defaults/default.tamrixk8cfg, a raw image.
    [[nodiscard]] QString DefaultsPath() const;

private:
    // What Initialise and every reload add to the engine's working copy.
    void Prepare();
    void EnsureProfileImage();
    // The engine's send step: the changed parameters as delta records.
    [[nodiscard]] int SendChanges(const QByteArray& previous);
    // What differs between the two images, with every parameter of a send
    // the logger did not confirm.
    [[nodiscard]] std::vector<std::int32_t> WithUnconfirmed(const QByteArray& working, const QByteArray& profile) const;
    void AdoptCommsAddress(const TK8ChangeList& sent);

    TLoggerProfile& FProfile;
    TPrompter& FPrompter;
    QString FBaseFolder;
    TK8EditorDevice FDevice;
    TEditorSession FEngine;
    TK8RegisterLists FLists;
    std::set<std::int32_t> FUnconfirmed;
    bool FSent = false;
    // A sent address the logger did not move to: where it still answers
    // and the address sent; none after a send that moved it or carried none.
    std::optional<std::pair<int, int>> FAddressKept;
    // A failed send that carried a new address once its commit went out:
    // the address the logger may have moved to.
    std::optional<int> FAddressMayHaveMoved;
};
