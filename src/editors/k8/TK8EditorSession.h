#pragma once

#include "K8RegisterMap.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <functional>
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
    // profile's K8 image as delta records; a device result code (0 done).
    std::function<int(std::vector<std::int32_t>& changes)> SendChanges;
    std::function<void()> Disconnect;
    std::function<void(bool busy)> SetBusy;
};

// The part of the K8 editor that holds no widget: the working copy of the
// profile's K8 image, the Modbus register lists, the modified state and the
// actions Send (only the changed parameters, as delta records), Discard,
// Load and Save (delta files), Reset Device and Save as Default (the raw
// defaults image), and whether the editor may be left.
//
// Send diffs a snapshot: the profile's image takes the working copy only
// for the transfer and gets its old bytes back when the transfer fails, so
// a retry sends the same changes again. Files are replaced only once
// completely written, and decrypted content never reaches the disk.
class TK8EditorSession final {
public:
    struct TServices {
        TLoggerProfile& Profile;
        TPrompter& Prompter;
        TConfigFileStore& Store;
        const TClock& Clock;
        QTimeZone Zone;     // of the version label
        QString BaseFolder; // of the defaults file
        bool EncryptionEnabled = false;
        QString EncryptionKey;
    };

    TK8EditorSession(TServices services, TK8EditorDevice device);

    // Makes the working copy from the profile's image when there is none,
    // sets the comms-module words from the log flags, derives the SDI-12
    // devices' numbers of variables from the measurement map and takes the
    // register lists from the map.
    void Initialise();
    // Drops the working copy.
    void Clear();

    [[nodiscard]] QByteArray& WorkingCopy() { return FWorking; }
    [[nodiscard]] const QByteArray& WorkingCopy() const { return FWorking; }
    [[nodiscard]] TK8RegisterLists& RegisterLists() { return FLists; }
    [[nodiscard]] bool Modified() const { return FModified; }
    void SetModified() { FModified = true; }
    // Whether any parameter of the working copy (the module words included)
    // differs from the profile's image; the stamp and the bytes no parameter
    // covers do not count.
    [[nodiscard]] bool Changed() const;
    [[nodiscard]] int FilterIndex() const;

    // The editor's checks before Send, Save, Reset Device and Save as
    // Default: they write the pages into the working copy and show their own
    // message when they refuse.
    std::function<bool()> ValidateGeneral;
    // The pages must be filled again (after Discard, Load, Reset Device).
    std::function<void()> OnReload;

    [[nodiscard]] bool ActionEnabled(int tag) const;
    // Runs the action of tag; false when the tag is not the editor's or the
    // action did not go through.
    bool ActionExecute(int tag);

    bool SendConfig();
    bool DiscardChanges();
    bool LoadConfig();
    bool SaveConfig();
    bool ResetDevice();
    bool SaveAsDefault();
    [[nodiscard]] bool CanLeave();

    // "Configuration Version: <local time of the stamp>" or "...: N/A".
    [[nodiscard]] QString VersionText(const QString& dateTimeFormat) const;
    // The defaults file: <base>/Defaults/default.tamrixk8cfg, a raw image.
    [[nodiscard]] QString DefaultsPath() const;

private:
    [[nodiscard]] bool Validate() const;
    [[nodiscard]] bool IsConnected() const;
    void Stamp();
    // Sends what differs from the profile's image; true when the device took it.
    [[nodiscard]] bool Send();
    void AdoptCommsAddress();
    [[nodiscard]] QString StartFolder() const;
    void RememberFolder(const QString& fileName) const;
    void Reload();

    TServices FServices;
    TK8EditorDevice FDevice;
    QByteArray FWorking;
    TK8RegisterLists FLists;
    bool FModified = false;
};
