#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TClock;
class TConfigStoreDevice;
class TLoggerProfile;
class TPrompter;

// The copy of a profile's device configuration kept in its folder, with the
// calibration block and the models' extra blocks beside it, and the
// time-stamped archive copies of every configuration sent:
//   <profile folder>/Config.<model>cfg[E]        the current copy
//   <profile folder>/Archive/<stamp>_Config.<model>cfg[E]
//   <profile folder>/Info.tamrixInfo             calibration block (256)
//   <profile folder>/RatingTable.dat             K9 X lookup tables (2,560)
//   <profile folder>/SamplerConfig.dat           K9 FX sampler block (140)
// The copies are raw image bytes; with encryption on they are encrypted
// containers under the program-wide key and the name ends in "E". The
// profile folder is the profile's own (serial number when that folder
// exists, else the name). Files are replaced only once completely written.
class TConfigFileStore {
public:
    struct TSettings {
        bool EncryptionEnabled = false;
        QString EncryptionKey;
    };

    // Outcome of a save; failed files were also reported through the prompter.
    struct TSaveResult {
        bool Written = false; // the configuration copy was written
        QStringList FailedFiles;
        QString ConfigPath; // where the copy went (or was meant to go)
    };

    TConfigFileStore(TSettings settings, TPrompter& prompter, const TClock& clock);

    // Archive copy (archive) or current copy with side files. withSampler:
    // the profile's Type is 13 and bit 3 of LogFlags is set
    // (WithSamplerBlock).
    TSaveResult SaveConfigFiles(const TLoggerProfile& profile, bool archive, bool withSampler);

    // Reads the current copy (and with withInfo the calibration block) into
    // the profile. True only after a complete load: the value for the main
    // window's ConfigLoaded flag. A failed load leaves the profile as it was.
    [[nodiscard]] bool LoadConfigFiles(TLoggerProfile* profile, bool withInfo);

    // Called after a profile was opened, after each connection and for
    // Retrieve Calibration: loads the stored copy when none is loaded and,
    // while connected, reads the configuration again when the device's
    // identifier differs (always for models whose identifier is not kept),
    // and stores it; also when a send left the configuration unconfirmed
    // (TLoggerProfile::ConfigUnconfirmed). device may be null (not
    // connected).
    void AfterProfileOpened(TLoggerProfile* profile, TConfigStoreDevice* device, bool& configLoaded);

    // The model's configuration file name and image length; empty and 0
    // for types without a stored copy.
    [[nodiscard]] static QString ConfigFileName(int loggerType);
    [[nodiscard]] static int ConfigImageLength(int loggerType);
    // The configuration identifier kept in the image (0 where none is).
    [[nodiscard]] static quint32 StoredIdentifier(const TLoggerProfile& profile);
    [[nodiscard]] static bool WithSamplerBlock(const TLoggerProfile& profile);

private:
    bool WriteFile(const QString& path, const QByteArray& bytes, TSaveResult& result);
    [[nodiscard]] QString ArchiveName(const QString& archiveFolder, const QString& fileName) const;

    TSettings FSettings;
    TPrompter& FPrompter;
    const TClock& FClock;
};
