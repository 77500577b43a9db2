// ctest-label: regional
#include <gtest/gtest.h>

#include "CipherContainer.h"
#include "CipherTestSupport.h"
#include "TConfigFileStore.h"
#include "TConfigStoreDevice.h"

#include "Clock.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"
#include "texts/Cfgstr.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace t_config_file_store_test {

namespace {

const QString kKey = QStringLiteral("store key");

// A profile of the given model filed under its name in base, with a
// recognisable image, calibration block and extra blocks.
std::unique_ptr<TLoggerProfile> MakeProfile(const QString& base, int type, const QString& name = QStringLiteral("River"))
{
    auto profile = std::make_unique<TLoggerProfile>(base);
    profile->Name = name;
    // The type comes before ModelImage(), because the image and its size depend on the model.
    profile->SetLoggerType(type);
    QByteArray* image = profile->ModelImage();
    *image = PatternBytes(int(image->size()), uint8_t(type));
    profile->CalibrationBlock = PatternBytes(256, 200);
    if (type == 10)
        profile->LookupTable = std::make_unique<QByteArray>(PatternBytes(2560, 9));
    if (type == 13) {
        // Flag 8 is what WithSamplerBlock looks for; without it the block is not stored.
        profile->LogFlags = 8;
        profile->SamplerBlock = std::make_unique<QByteArray>(PatternBytes(140, 77));
    }
    // A current copy is written only into a folder that exists, so the helper makes it.
    QDir(base).mkpath(name);
    return profile;
}

void SetIdentifier(TLoggerProfile& profile, int offset, quint32 id)
{
    QByteArray& image = *profile.ModelImage();
    // The lowest byte goes first: 0x5F000001 is stored as 01 00 00 5F. The image must hold four
    // bytes from offset on.
    for (int i = 0; i < 4; ++i)
        image[offset + i] = char((id >> (8 * i)) & 0xFF);
}

// A device whose answers are set by the test; it counts what was asked.
class TScriptedDevice final : public TConfigStoreDevice {
public:
    bool IsConnected = true;
    quint32 Identifier = 0;
    // Zero means success, as in the other results; a test sets another value to make the step
    // fail.
    int SerialResult = 0;
    int GetConfigResult = 0;
    int GetConfigCalls = 0;
    QByteArray ImageFromDevice;
    // Not owned. The test must keep the profile alive as long as the device is used.
    TLoggerProfile* Profile = nullptr;

    bool Connected() const override { return IsConnected; }
    int ReadSerialNumber() override { return SerialResult; }
    int ReadDeviceInfo() override { return 0; }
    int ReadConfigIdentifier(quint32& identifier) override
    {
        identifier = Identifier;
        return 0;
    }
    int GetConfig() override
    {
        // Counted before the result is looked at, so a failing read is counted too.
        ++GetConfigCalls;
        // A successful read puts the device's image straight into the profile. An empty
        // ImageFromDevice leaves the profile as it was.
        if (GetConfigResult == 0 && Profile && !ImageFromDevice.isEmpty())
            *Profile->ModelImage() = ImageFromDevice;
        return GetConfigResult;
    }
};

} // namespace

TEST(TConfigFileStoreTest, CurrentCopyAndSideFilesRoundTrip)
{
    TTempSettings store;
    const struct {
        int Type;
        const char* File;
        // Size of the plain copy, which is the size of the model's image. Types 17 and 18 share a
        // file name and a size, and so do 16 and 19.
        int Length;
        QStringList SideFiles;
    } rows[] = {
        {5, "Config.TamrixK6cfg", 1280, {"Info.tamrixInfo"}},
        {8, "Config.tamrixk4cfg", 768, {"Info.tamrixInfo"}},
        {10, "Config.tamrixK9Xcfg", 10000, {"Info.tamrixInfo", "RatingTable.dat"}},
        {11, "Config.Brellowcfg", 1280, {"Info.tamrixInfo"}},
        {12, "Config.tamrixK4FXcfg", 812, {"Info.tamrixInfo"}},
        {13, "Config.tamrixK9FXcfg", 11400, {"Info.tamrixInfo", "SamplerConfig.dat"}},
        {14, "Config.BrellowFXcfg", 1616, {"Info.tamrixInfo"}},
        {15, "Config.QuendalFXcfg", 812, {"Info.tamrixInfo"}},
        {16, "Config.BrellowGTcfg", 260, {"Info.tamrixInfo"}},
        {17, "Config.TamrixK8cfg", 15636, {"Info.tamrixInfo"}},
        {18, "Config.TamrixK8cfg", 15636, {"Info.tamrixInfo"}},
        {19, "Config.BrellowGTcfg", 260, {"Info.tamrixInfo"}},
    };
    for (const bool encrypted : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "type " << row.Type << (encrypted ? " encrypted" : " plain"));
            // A new folder for each row, as the listing below must contain this row's files and no
            // others.
            QTemporaryDir base;
            TScriptedPrompter prompter;
            TManualClock clock;
            TConfigFileStore fileStore({encrypted, kKey}, prompter, clock);
            auto saved = MakeProfile(base.path(), row.Type);
            // The second argument chooses an archive copy, the third says whether the sampler
            // block is written along with it.
            const auto result = fileStore.SaveConfigFiles(*saved, false, TConfigFileStore::WithSamplerBlock(*saved));
            EXPECT_TRUE(result.Written);
            EXPECT_TRUE(result.FailedFiles.isEmpty());

            // Encryption adds an "E" to the name of the configuration alone; the side files keep
            // their names.
            const QString configName = QString::fromLatin1(row.File) + (encrypted ? QStringLiteral("E") : QString());
            QStringList expected = row.SideFiles;
            expected << configName;
            // entryList returns the names sorted, so the expected list has to be in order as well.
            expected.sort();
            EXPECT_EQ(QDir(base.filePath("River")).entryList(QDir::Files, QDir::Name), expected);
            const QByteArray onDisk = ReadAll(base.filePath("River/" + configName));
            // The encrypted container is 40 bytes longer than its content: 812 bytes become 852.
            EXPECT_EQ(onDisk.size(), row.Length + (encrypted ? 40 : 0));

            auto loaded = MakeProfile(base.path(), row.Type);
            // MakeProfile fills both profiles with the same patterns. Without clearing them here,
            // the comparisons would hold even if nothing had been loaded.
            loaded->ModelImage()->fill('\0');
            loaded->CalibrationBlock.fill('\0');
            if (loaded->LookupTable)
                loaded->LookupTable->fill('\0');
            if (loaded->SamplerBlock)
                loaded->SamplerBlock->fill('\0');
            // With true, Info.tamrixInfo is read as well and fills the calibration block.
            ASSERT_TRUE(fileStore.LoadConfigFiles(loaded.get(), true));
            EXPECT_EQ(*loaded->ModelImage(), *saved->ModelImage());
            EXPECT_EQ(loaded->CalibrationBlock, saved->CalibrationBlock);
            if (row.Type == 10) {
                EXPECT_EQ(*loaded->LookupTable, *saved->LookupTable);
            }
            if (row.Type == 13) {
                EXPECT_EQ(*loaded->SamplerBlock, *saved->SamplerBlock);
            }
            EXPECT_TRUE(prompter.Messages().isEmpty());
        }
    }
}

TEST(TConfigFileStoreTest, LoadStopsOnMissingOrShortFilesAndKeepsTheImage)
{
    TTempSettings store;
    QTemporaryDir base;
    TScriptedPrompter prompter;
    TManualClock clock;
    // Type 12 has an image of 812 bytes, so a copy of 811 is one byte short and one of 900 has 88
    // to spare.
    auto profile = MakeProfile(base.path(), 12);
    const QByteArray original = *profile->ModelImage();
    const QString folder = base.filePath("River");
    const QString config = folder + "/Config.tamrixK4FXcfg";
    const struct {
        const char* Name;
        bool Encrypted;
        // A null array means that the file is not written at all, for this field and the next.
        QByteArray Plain;
        QByteArray EncryptedFile;
        // WithInfo asks the load to read the info file, WriteInfo puts one in the folder. Asking
        // for a file that is not there makes the whole load fail.
        bool WithInfo;
        bool WriteInfo;
        bool Loaded;
    } rows[] = {
        {"no copy", false, QByteArray(), QByteArray(), false, false, false},
        {"short copy", false, PatternBytes(811), QByteArray(), false, false, false},
        {"longer copy loads its first bytes", false, PatternBytes(900), QByteArray(), false, false, true},
        {"missing info when asked", false, PatternBytes(812), QByteArray(), true, false, false},
        {"info present", false, PatternBytes(812), QByteArray(), true, true, true},
        // A copy of the other kind is read when the one of the kind in force
        // is missing or cannot be opened: the configuration is never blank.
        {"encryption on, only the plain copy exists", true, PatternBytes(812), QByteArray(), false, false, true},
        {"encryption on, encrypted under no key set, plain copy beside it", true, PatternBytes(812),
         EncryptContainer(PatternBytes(812, 9), ""), false, false, true},
        {"encryption off, only the encrypted copy under the key", false, QByteArray(),
         EncryptContainer(PatternBytes(812, 5), kKey), false, false, true},
        {"encryption off, short plain copy, encrypted copy beside it", false, PatternBytes(811),
         EncryptContainer(PatternBytes(812, 5), kKey), false, false, true},
        {"encrypted under another key", true, QByteArray(), EncryptContainer(PatternBytes(812), "other"), false, false, false},
        {"encrypted under the key", true, QByteArray(), EncryptContainer(PatternBytes(812, 5), kKey), false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Files of the row before would otherwise serve as the fallback copy and hide a failure.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (!row.Plain.isNull()) {
            ASSERT_TRUE(WriteAll(config, row.Plain));
        }
        if (!row.EncryptedFile.isNull()) {
            ASSERT_TRUE(WriteAll(config + "E", row.EncryptedFile));
        }
        if (row.WriteInfo) {
            ASSERT_TRUE(WriteAll(folder + "/Info.tamrixInfo", PatternBytes(256, 1)));
        }
        *profile->ModelImage() = original;
        TConfigFileStore fileStore({row.Encrypted, kKey}, prompter, clock);
        EXPECT_EQ(fileStore.LoadConfigFiles(profile.get(), row.WithInfo), row.Loaded);
        // The patterns tell which file was read: the plain copies use the default seed, the
        // encrypted ones expected to load use 5. With 811 plain bytes and an encrypted copy beside
        // them, the result must be the seed 5 image. A failed load must leave the original
        // untouched.
        const QByteArray expected = !row.Loaded ? original
            : (row.Plain.size() >= 812 ? row.Plain.left(812) : PatternBytes(812, 5));
        EXPECT_EQ(*profile->ModelImage(), expected);
    }
}

TEST(TConfigFileStoreTest, OptionalBlocksReadAsZerosWhenAbsent)
{
    TTempSettings store;
    QTemporaryDir base;
    TScriptedPrompter prompter;
    TManualClock clock;
    TConfigFileStore fileStore({false, kKey}, prompter, clock);
    auto k9x = MakeProfile(base.path(), 10);
    ASSERT_TRUE(WriteAll(base.filePath("River/Config.tamrixK9Xcfg"), PatternBytes(10000)));
    // No RatingTable.dat exists, yet the load succeeds: this block is optional, unlike the
    // configuration itself.
    ASSERT_TRUE(fileStore.LoadConfigFiles(k9x.get(), false));
    // MakeProfile had put a pattern in the table, so the zeros show that the load cleared it
    // instead of keeping old values.
    EXPECT_EQ(*k9x->LookupTable, QByteArray(2560, '\0'));

    // A K9 FX without the sampler flag neither writes nor reads the block.
    QTemporaryDir base2;
    auto k9fx = MakeProfile(base2.path(), 13);
    // The sampler block itself is still there, so it is the flag and not the block that keeps the
    // file from being written.
    k9fx->LogFlags = 0;
    (void)fileStore.SaveConfigFiles(*k9fx, false, TConfigFileStore::WithSamplerBlock(*k9fx));
    EXPECT_FALSE(QFileInfo::exists(base2.filePath("River/SamplerConfig.dat")));
}

TEST(TConfigFileStoreTest, ArchiveCopiesNeverReplaceEachOther)
{
    TTempSettings store;
    QTemporaryDir base;
    TScriptedPrompter prompter;
    const QDateTime at(QDate(2024, 3, 7), QTime(14, 5, 9), Qt::UTC);
    // The clock stands still, so both saves below fall into the same second and want the same
    // name.
    TManualClock clock(at);
    TConfigFileStore fileStore({false, kKey}, prompter, clock);
    auto profile = MakeProfile(base.path(), 8);
    // The clock runs in UTC, but file names carry local time, so the expected stamp is converted
    // too.
    const QString stamp = at.toLocalTime().toString(QStringLiteral("yyyy MM dd-HH mm ss"));

    const auto first = fileStore.SaveConfigFiles(*profile, true, false);
    // A different image makes it visible if the second save overwrites the first.
    profile->ModelImage()->fill('\x11');
    const auto second = fileStore.SaveConfigFiles(*profile, true, false);
    EXPECT_EQ(QFileInfo(first.ConfigPath).fileName(), stamp + QStringLiteral("_Config.tamrixk4cfg"));
    // The counter starts at 2 and stands between the stamp and the name, which leaves the
    // extension intact.
    EXPECT_EQ(QFileInfo(second.ConfigPath).fileName(), stamp + QStringLiteral("-2_Config.tamrixk4cfg"));
    EXPECT_EQ(ReadAll(second.ConfigPath), QByteArray(768, '\x11'));
    EXPECT_EQ(ReadAll(first.ConfigPath), PatternBytes(768, 8));
    // An archive copy writes no side files.
    EXPECT_EQ(QDir(base.filePath("River")).entryList(QDir::Files), QStringList());

    TConfigFileStore encrypting({true, kKey}, prompter, clock);
    const auto third = encrypting.SaveConfigFiles(*profile, true, false);
    // Only the end of the name is checked, so the test leaves open whether an encrypted copy gets
    // a counter beside plain ones.
    EXPECT_TRUE(third.ConfigPath.endsWith(QStringLiteral("_Config.tamrixk4cfgE")));
    EXPECT_EQ(DecryptContainer(ReadAll(third.ConfigPath), kKey).Plain, QByteArray(768, '\x11'));
}

TEST(TConfigFileStoreTest, FolderFollowsTheProfileKey)
{
    TTempSettings store;
    QTemporaryDir base;
    TScriptedPrompter prompter;
    TManualClock clock;
    TConfigFileStore fileStore({false, kKey}, prompter, clock);
    auto profile = MakeProfile(base.path(), 8);
    profile->SerialNo = QStringLiteral("1234");

    // No serial folder yet: the name folder is used.
    EXPECT_TRUE(fileStore.SaveConfigFiles(*profile, false, false).Written);
    EXPECT_TRUE(QFileInfo::exists(base.filePath("River/Config.tamrixk4cfg")));
    // The folder is chosen anew at every save: as soon as one named after the serial number
    // exists, it wins over the name folder.
    QDir(base.path()).mkpath("1234");
    EXPECT_TRUE(fileStore.SaveConfigFiles(*profile, false, false).Written);
    EXPECT_TRUE(QFileInfo::exists(base.filePath("1234/Config.tamrixk4cfg")));

    // Neither folder: the current copy cannot be written and says so; an
    // archive copy makes its folder.
    auto lost = std::make_unique<TLoggerProfile>(base.path());
    // Built by hand, because MakeProfile would create the folder that has to be missing here.
    lost->Name = QStringLiteral("Lake");
    lost->SetLoggerType(8);
    const auto current = fileStore.SaveConfigFiles(*lost, false, false);
    EXPECT_FALSE(current.Written);
    EXPECT_FALSE(current.FailedFiles.isEmpty());
    EXPECT_FALSE(prompter.Messages().isEmpty());
    // The same profile that just failed succeeds as an archive copy, since that path creates
    // Lake/Archive itself.
    EXPECT_TRUE(fileStore.SaveConfigFiles(*lost, true, false).Written);
    EXPECT_TRUE(QFileInfo(base.filePath("Lake/Archive")).isDir());
}

TEST(TConfigFileStoreTest, ConnectingRereadsWhenIdentifiersDifferOrAreNotKept)
{
    TTempSettings store;
    const struct {
        int Type;
        int Offset; // -1: the model keeps none
        // Whether the device is read even though both identifiers agree. Types 11, 16 and 19 hold
        // an identifier in the image and are still read each time; type 15 holds none and is not.
        bool RereadWhenEqual;
    } rows[] = {
        {5, -1, true},   {8, -1, true},    {10, 616, false}, {11, 1276, true}, {12, 808, false},  {13, 596, false},
        {14, 1612, false}, {15, -1, false}, {16, 256, true},  {17, 0, false},   {18, 0, false},   {19, 256, true},
    };
    for (const auto& row : rows) {
        for (const bool equal : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << row.Type << (equal ? " equal" : " different"));
            QTemporaryDir base;
            TScriptedPrompter prompter;
            TManualClock clock;
            TConfigFileStore fileStore({false, kKey}, prompter, clock);
            auto profile = MakeProfile(base.path(), row.Type);
            // A model without an identifier counts as 0, so a device answering 0 is equal and one
            // answering 1 differs.
            const quint32 stored = row.Offset >= 0 ? 0x5F000001u : 0u;
            if (row.Offset >= 0)
                SetIdentifier(*profile, row.Offset, stored);
            TScriptedDevice device;
            device.Profile = profile.get();
            // For type 12 the equal case compares 0x5F000001 with itself and reads nothing; the
            // other answers 0x5F000002 and causes one GetConfig.
            device.Identifier = equal ? stored : stored + 1;
            device.ImageFromDevice = PatternBytes(int(profile->ModelImage()->size()), 0xA0);
            bool configLoaded = true;
            // The flag goes in as true and has to come out true whether or not the device is read.
            fileStore.AfterProfileOpened(profile.get(), &device, configLoaded);
            const bool reread = !equal || row.RereadWhenEqual;
            EXPECT_EQ(device.GetConfigCalls, reread ? 1 : 0);
            EXPECT_TRUE(configLoaded);
            // Nothing was saved beforehand, so the file can only come from storing the
            // configuration just read.
            EXPECT_EQ(QFileInfo::exists(base.filePath("River/" + TConfigFileStore::ConfigFileName(row.Type))), reread);
        }
    }
}

TEST(TConfigFileStoreTest, OpeningWithoutConnectionOnlyLoads)
{
    TTempSettings store;
    QTemporaryDir base;
    TScriptedPrompter prompter;
    TManualClock clock;
    TConfigFileStore fileStore({false, kKey}, prompter, clock);
    auto profile = MakeProfile(base.path(), 14);
    (void)fileStore.SaveConfigFiles(*profile, false, false);
    const QByteArray saved = *profile->ModelImage();
    // Cleared, so that what is compared below must have come from the files.
    profile->ModelImage()->fill('\0');
    profile->CalibrationBlock.fill('\0');

    bool configLoaded = false;
    // Without a device there is nothing to compare, and the files alone decide whether the
    // configuration counts as loaded.
    fileStore.AfterProfileOpened(profile.get(), nullptr, configLoaded);
    EXPECT_TRUE(configLoaded);
    EXPECT_EQ(*profile->ModelImage(), saved);
    EXPECT_EQ(profile->CalibrationBlock, PatternBytes(256, 200)); // serial text empty: info read too

    // A failing device step stops before anything is read or stored.
    TScriptedDevice device;
    // The serial number is the step that fails. The files saved above are still there, so a false
    // flag shows that they were not tried either.
    device.SerialResult = 1;
    configLoaded = false;
    fileStore.AfterProfileOpened(profile.get(), &device, configLoaded);
    EXPECT_FALSE(configLoaded);
    EXPECT_EQ(device.GetConfigCalls, 0);
}

TEST(TConfigFileStoreTest, WriteFailuresAreReportedAndTheOtherFilesStillWritten)
{
    TTempSettings store;
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        QTemporaryDir base;
        TScriptedPrompter prompter;
        TManualClock clock;
        TConfigFileStore fileStore({encrypted, kKey}, prompter, clock);
        auto profile = MakeProfile(base.path(), 8);
        // A folder where the copy should go: it cannot be replaced.
        const QString blocked = base.filePath(QStringLiteral("River/Config.tamrixk4cfg") + (encrypted ? "E" : ""));
        // A directory with the copy's name makes the write fail on any platform without touching
        // permissions.
        ASSERT_TRUE(QDir().mkpath(blocked));

        const auto result = fileStore.SaveConfigFiles(*profile, false, false);
        EXPECT_FALSE(result.Written);
        EXPECT_EQ(result.FailedFiles, QStringList{blocked});
        EXPECT_TRUE(QFileInfo(blocked).isDir());
        // The info file is written even though the configuration failed, so one failure does not
        // stop the others.
        EXPECT_EQ(ReadAll(base.filePath("River/Info.tamrixInfo")), profile->CalibrationBlock);
        const QStringList messages = prompter.Messages();
        // An encrypted save reports twice, first the general failure and then the file by name; a
        // plain save gives one message, whose text is not checked here.
        if (encrypted) {
            EXPECT_EQ(messages, (QStringList{Tr(Cfgstr::FileEncryptionFailed),
                                             QStringLiteral("Unable to encrypt Config.tamrixk4cfgE")}));
        } else {
            EXPECT_EQ(messages.size(), 1);
        }
    }
}

} // namespace t_config_file_store_test
