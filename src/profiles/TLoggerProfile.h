#pragma once

#include "ProfileTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <optional>

// The open logger profile: who the device is, how to reach it, where the last
// unload stopped and what was last read from it. Its users read and fill the
// fields directly. It stores itself in its profile file,
//   <base folder>/<key>/<key>.ini
// where the key is the serial number when a folder of that name exists in the
// base folder, else the profile name (chosen afresh by every operation).
//
// The base folder is given to the profile by its owner; a profile without one
// cannot be stored (the file operations then return false).
class TLoggerProfile {
public:
    static constexpr int kLiveValueCount = 50;
    static constexpr int kCalibrationBlockSize = 256;
    static constexpr int kCommsModuleOffset = 192; // byte of the calibration block kept as "CommsModule"

    TLoggerProfile();
    explicit TLoggerProfile(const QString& baseFolder);
    ~TLoggerProfile();
    TLoggerProfile(const TLoggerProfile&) = delete;
    TLoggerProfile& operator=(const TLoggerProfile&) = delete;

    [[nodiscard]] const QString& BaseFolder() const { return FBaseFolder; }
    void SetBaseFolder(const QString& baseFolder) { FBaseFolder = baseFolder; }

    QString Name;
    QString SerialNo;
    QString Description;
    int CommsAddr = -3; // -3: no address set
    // The comms address a send may have moved the logger to without the
    // logger confirming it (its answer was lost, or the link went): the
    // next connection asks there, the serial number checked, when nothing
    // answers at CommsAddr. Stored with the identity.
    std::optional<int> CommsAddrUnconfirmed;
    // A send left part of the configuration unconfirmed (a block that went
    // out and could not be asked after): the stored copy cannot say what
    // the logger holds there, and the next connection reads the
    // configuration again, whatever identifier the logger reports. Stored
    // with the identity.
    bool ConfigUnconfirmed = false;
    int Type = 0;       // logger type code; change it through SetLoggerType
    int SOD = 0;        // start-of-data unload pointer
    int EOD = 0;        // end-of-data unload pointer
    TConnectionSettings Connection;
    TProfileStatistics Statistics;
    QString IMEI;
    QString IMSI;
    QString SignalQuality;
    // Made by the offline-configuration wizard: no logger holds or was
    // read into this configuration, so a file saved from its editor is
    // where its edits are kept. Not stored.
    bool Offline = false;
    // A Brellow GT switch that went out and was not confirmed whole: the
    // generation the module was last told to run (GTSwitchedTo), and the
    // ones it ran before and may still hold (GTSwitchedFrom, separated by
    // commas: a module that refused one removal may refuse the next
    // switch's too, and keeps both). While the module runs the first, a
    // stored one the mark names is what a switch left behind, not a
    // generation waiting to run: Activate does not offer it (it would
    // switch the module back). A name is forgotten only once the module
    // shows that generation gone: removed, replaced by a store it took, or
    // missing from its list. Kept in the profile file (SaveGTSwitch), so
    // that it holds in the next session too.
    QString GTSwitchedTo;
    QString GTSwitchedFrom;
    [[nodiscard]] QStringList GTSwitchLeftovers() const;

    // Configuration images, allocated zeroed by SetLoggerType (once in the
    // life of the profile) and null before that.
    std::unique_ptr<QByteArray> K9XImage;       // type 10, 10,000 bytes
    std::unique_ptr<QByteArray> K9FXImage;      // type 13, 11,400 bytes
    std::unique_ptr<QByteArray> K4Image;        // type 8, 768 bytes
    std::unique_ptr<QByteArray> K4FXImage;      // type 12, 812 bytes
    std::unique_ptr<QByteArray> K6Image;        // type 5, 1,280 bytes
    std::unique_ptr<QByteArray> BrellowImage;   // type 11, 1,280 bytes
    std::unique_ptr<QByteArray> BrellowFXImage; // type 14, 1,616 bytes
    std::unique_ptr<QByteArray> QuendalFXImage; // type 15, 812 bytes
    std::unique_ptr<QByteArray> BrellowGTImage; // types 16 and 19, 260 bytes
    std::unique_ptr<QByteArray> K8Image;        // types 17 and 18, 15,636 bytes
    // Allocated by their users (device information read, stored-configuration
    // loader, offline wizard), not by SetLoggerType.
    std::unique_ptr<QByteArray> K8CalibrationTable; // types 17, 18: 100 bytes
    std::unique_ptr<QByteArray> LookupTable;        // type 10: 2,560 bytes (allocated by SetLoggerType)
    std::unique_ptr<QByteArray> SamplerBlock;       // type 13: 140 bytes

    QByteArray CalibrationBlock; // always 256 bytes
    int16_t LogFlags = 0;        // device register 110
    // Records the device's log memory holds, as it reported at identification;
    // 0 until then, and for devices that do not report it. Not stored.
    quint32 RecordCapacity = 0;
    std::array<TLiveValue, kLiveValueCount> LiveValues{};
    int ChannelCount = 0;

    // Sets Type and allocates the model's image (and the K9 X lookup table)
    // when absent; an image keeps its content once allocated. Types that are
    // not models change Type only.
    void SetLoggerType(int type);
    // The number format of a channel's values ("00.000": two integer digits,
    // three decimals), read from the model's image.
    [[nodiscard]] QString GetSensorFormat(int index) const;

    // The image of the profile's current model, or null.
    [[nodiscard]] QByteArray* ModelImage();
    [[nodiscard]] const QByteArray* ModelImage() const;

    // The key, folder and file the profile is stored under now; empty when
    // neither the serial number nor the name is a valid folder name or no
    // base folder is set.
    [[nodiscard]] QString ProfileKey() const;
    // When an earlier version filed the profile under its serial number in
    // one of the data folder's own folders (KeptFolderName) and that folder
    // holds its profile file: what the user is told of it, naming the
    // profile, the folder and the way on; else the empty text. Loading and
    // saving refuse with this text; nothing in the folder is touched.
    [[nodiscard]] QString KeptFolderFiling() const;
    [[nodiscard]] QString ProfileFolder() const;
    [[nodiscard]] QString ProfileFilePath() const;

    // Profile file operations. Each returns false when the profile has no
    // usable key or a write failed (keys written before it stay written);
    // LoadProfile also when the stored name is empty.
    //
    // Another window or run may have the same profile open and store it:
    // SaveProfile and SaveIdentity read the file again under the profile
    // folder's write lock and write only the keys this object changed since
    // it last read or stored them; a key changed elsewhere meanwhile that
    // this object did not change stays as stored there, and this object
    // takes its value (the connection and the description; who the logger
    // is stays as this object knows it). Where both changed one key, the
    // later save wins; the one that stored it first learns so at its next
    // save (ChangedElsewhere). SaveProfile takes the profile list's lock
    // too before it writes anything, so a wait that is stopped or runs out
    // leaves both files as they were.
    [[nodiscard]] bool SaveProfile();
    // As SaveProfile, asking refuse once both locks are held: a non-empty
    // answer (why the save may not go on, as things are now) stores
    // nothing and is LastError.
    [[nodiscard]] bool SaveProfile(const std::function<QString()>& refuse);
    [[nodiscard]] bool SaveIdentity();
    [[nodiscard]] bool SaveUnloadPointers();
    // The Brellow GT switch's mark (GTSwitchedTo, GTSwitchedFrom) alone.
    [[nodiscard]] bool SaveGTSwitch();
    // The mark as the profile file holds it now (a window open on the same
    // profile may have set or cleared it since this copy was read). A mark
    // this copy could not store is kept (stored with its next change); a
    // file that cannot be read leaves the mark as it is.
    [[nodiscard]] bool LoadGTSwitch();
    [[nodiscard]] bool LoadUnloadPointers();
    [[nodiscard]] bool LoadProfile();
    // Why the last file operation failed (empty after success).
    [[nodiscard]] const QString& LastError() const { return FLastError; }
    // What a later save elsewhere put in place of a value this object had
    // stored, one line per key, as the saves found it; taking them clears them.
    [[nodiscard]] QStringList TakeChangedElsewhere();
    // This object goes on in another profile's file (a new profile meeting
    // its logger's stored one): it knows nothing of that file, whatever name
    // it holds, and its next save stores every key of the save as it holds it.
    void ForgetStoredFile();
    // This object goes on in the file stored, which loaded it (a connection
    // without a profile name meeting its logger's stored profile, whose
    // name, description and connection it took): it knows that file as
    // stored does, so its next save stores only the keys it changed since
    // (who the logger is), and keeps what another window stored meanwhile.
    void KnowFileOf(const TLoggerProfile& stored);

    // What this object knows of one key of its file: the text the file held
    // when it was last read or stored here, and the text this object held
    // for it then (they differ where the object reads a value its own way).
    struct TKnownKey {
        std::optional<QString> File;
        std::optional<QString> Held;
        bool StoredHere = false;
        // The file's text was read here its own way (Held differs from File
        // for that reason, not because another stored the key since).
        bool OwnWay = false;
    };

private:
    QString FBaseFolder;
    QString FLastError;
    // Keyed "section/key"; empty before the first load or save.
    std::map<QString, TKnownKey> FKnown;
    QStringList FChangedElsewhere;
    bool FGTSwitchUnsaved = false; // the mark differs from the file's
};

// What TLoggerProfile::KeptFolderFiling tells, for the profile name filed
// under key in baseFolder; the empty text when key names none of the data
// folder's own folders or that folder holds no profile file of that key.
[[nodiscard]] QString KeptFolderFilingText(const QString& baseFolder, const QString& name, const QString& key);
