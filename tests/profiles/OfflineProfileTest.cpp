/*
 * Tests how a logger profile is built from a chosen model and an optional configuration file,
 * first through the builder and then through the wizard dialog. The dialog tests call its handlers
 * in page order: page 0 picks the model, page 1 holds the options of the K8 and Pindrel, and page
 * 2 chooses between a blank image and a file. One Finish handler steps forward on the first two
 * pages and builds the profile on the last, so the number of calls depends on the model. File
 * paths reach the dialog through a scripted prompter, which also records its messages.
 */
#include "OfflineProfile.h"

#include "Globals.h"
#include "OfflineProfileBuilder.h"
#include "ProfileTypes.h"
#include "Registry.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"
#include "TfrmOfflineProfile.h"
#include "config/common/ConfigFileAccess.h"
#include "config/k8/DeltaRecords.h"
#include "config/k8/K8ConfigFiles.h"
#include "texts/Loggerprofilestrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace offline_profile_test {

namespace {

constexpr qint64 kFileTime = 1700000000; // the fixture file's last-write time, Unix seconds

// A K8 configuration as the editor saves it: the delta records of every
// parameter that differs from a blank image.
QByteArray K8DeltaFile(QByteArray& image)
{
    // The finished image is handed back through the parameter so that a test can compare the built
    // profile with it byte by byte.
    image = QByteArray(kK8ImageSize, '\0');
    K8WriteU16(image, kK8CommsAddressOffset, 0x1234);
    // SDI-12 device "A" and the measurement-map entry that owns it (code 12 = "A", 3 slots).
    image[kK8Sdi12DeviceBase] = 'A';
    // The entry has index 2, with two empty ones before it, so linking the device to the first
    // entry would not pass. The device's own variables field stays zero here and has to be filled
    // in when the profile is built.
    K8WriteU32(image, kK8MapBase + 2 * kK8MapEntrySize, 12);
    image[kK8MapBase + 2 * kK8MapEntrySize + kK8MapSlotCountField] = 3;
    K8WriteU32(image, kK8ModuleWord1Offset, 3); // the file's own DBA: Ethernet
    TK8ChangeList list;
    // The comparison is against an all-zero image, so the records carry just the non-zero
    // settings, and a reader must start from zeros to get the same image back.
    DiffConfigImages(list, QByteArray(kK8ImageSize, '\0'), image, false);
    return EncodeDeltaFile(list, image);
}

// Returns the full path of the written file. Failures are reported with EXPECT because
// GoogleTest's ASSERT macros cannot be used in a function that returns a value.
QString WriteFixture(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(WriteAll(path, content));
    QFile file(path);
    // The time is set after the content, since a later write would change it again. setFileTime
    // needs an open file, and ReadWrite keeps the content where WriteOnly would truncate it.
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(kFileTime, Qt::UTC), QFileDevice::FileModificationTime));
    return path;
}

class TfrmOfflineProfileTest : public ::testing::Test {
protected:
    // The globals are copied before a test body and put back after it, even when an ASSERT ends
    // the body early, so an encryption key set by one test does not reach the next.
    void SetUp() override { FSaved = Globals(); }
    void TearDown() override { Globals() = FSaved; }

    template <typename T>
    T* Find(const char* name)
    {
        T* w = FDialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The dialog is shown first because isVisible() is false for any child of a hidden window,
    // which would make the visibility checks meaningless. The index is the model's position in the
    // combo box.
    void ChooseModel(int index)
    {
        FDialog.show();
        Find<QComboBox>("cbxLoggerType")->setCurrentIndex(index);
    }
    void ChooseFile(const QString& path)
    {
        // The file option is selected before the name field is clicked, and the path is queued
        // before the click because the handler asks the prompter for it at once.
        Find<QRadioButton>("rgpConfig_Item2")->click();
        FPrompter.QueueText(path);
        FDialog.edtConfigNameClick();
    }
    QString Caption() { return Find<QPushButton>("btnFinish")->text(); }

    TTempSettings FSettings;
    TGlobalSettings FSaved;
    QTemporaryDir FDir;
    TScriptedPrompter FPrompter;
    // Declared last because it takes a reference to FPrompter: members are built in this order and
    // destroyed in reverse, so the prompter exists for the dialog's whole life.
    TfrmOfflineProfile FDialog{nullptr, FPrompter};
};

TEST(OfflineProfileTest, BlankProfileOfEveryModel)
{
    for (int index = 0; index < int(kOfflineModels.size()); ++index) {
        const TOfflineModel& model = kOfflineModels[size_t(index)];
        SCOPED_TRACE(model.Text);
        const auto profile = BuildBlankOfflineProfile({index, 0, 0, false});
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->Type, model.LoggerType);
        EXPECT_EQ(profile->CommsAddr, 1);
        EXPECT_EQ(profile->LogFlags, 0);
        ASSERT_NE(profile->ModelImage(), nullptr);
        // An ImageSize of 0 in the model table stands for the K8 image size.
        const int size = model.ImageSize ? model.ImageSize : kK8ImageSize;
        // Zero but for the fields zero does not fit, which hold the editor's first value.
        QByteArray blank(size, '\0');
        for (const TOfflineImageDefault& d : kOfflineImageDefaults)
            if (d.LoggerType == model.LoggerType)
                qToLittleEndian<qint16>(d.Value, blank.data() + d.Offset);
        EXPECT_EQ(*profile->ModelImage(), blank);
        // A calibration block too short to hold the version would yield fewer than five bytes, so
        // the comparison with five zeros also checks its length for the other models.
        const QByteArray firmware = profile->CalibrationBlock.mid(kFirmwareVersionOffset, 5);
        EXPECT_EQ(firmware, IsK8FamilyIndex(index) ? QByteArray("1.6.5") : QByteArray(5, '\0'));
    }
    // An index outside the model table gives null instead of a profile.
    EXPECT_EQ(BuildBlankOfflineProfile({11, 0, 0, false}), nullptr);
}

TEST_F(TfrmOfflineProfileTest, BlankK4Profile)
{
    ChooseModel(4);
    EXPECT_FALSE(Find<QPushButton>("btnBack")->isVisible());
    EXPECT_FALSE(Find<QCheckBox>("cbxSampler")->isVisible());
    FDialog.btnFinishClick();
    // One click goes from page 0 straight to page 2, as the K4 has no options page.
    EXPECT_EQ(FDialog.PageIndex(), 2);
    EXPECT_EQ(Caption(), "Finish");
    EXPECT_FALSE(Find<QLineEdit>("edtConfigName")->isVisible());
    FDialog.btnFinishClick();

    EXPECT_EQ(FDialog.result(), QDialog::Accepted);
    ASSERT_NE(FDialog.Profile, nullptr);
    EXPECT_EQ(FDialog.Profile->Type, 8);
    // ContentId is a separate number from the profile's Type: 12 and 8 for this model.
    EXPECT_EQ(FDialog.ContentId, 12);
    EXPECT_EQ(FDialog.Profile->CommsAddr, 1);
    ASSERT_NE(FDialog.Profile->K4Image, nullptr);
    EXPECT_EQ(*FDialog.Profile->K4Image, QByteArray(768, '\0'));
    EXPECT_TRUE(FPrompter.Messages().isEmpty());
}

TEST_F(TfrmOfflineProfileTest, K8ProfileFromADeltaFile)
{
    QByteArray saved;
    const QString path = WriteFixture(FDir, "Pump station.tamrixk8cfg", K8DeltaFile(saved));
    ChooseModel(0);
    FDialog.btnFinishClick();
    EXPECT_EQ(FDialog.PageIndex(), 1);
    EXPECT_EQ(Caption(), "Next");
    EXPECT_TRUE(Find<QComboBox>("cbxDBBType")->isVisible());
    // A module word holds the combo index plus one. Index 1 would store 2, but the file's 3 must
    // survive; index 3 for DBB stores 4 because the file left that word at zero.
    Find<QComboBox>("cbxDBAType")->setCurrentIndex(1); // Cellular: the file replaces it
    Find<QComboBox>("cbxDBBType")->setCurrentIndex(3); // Serial: the file has none
    FDialog.btnFinishClick();
    EXPECT_EQ(FDialog.PageIndex(), 2);
    ChooseFile(path);
    EXPECT_EQ(FDialog.ConfigFileName, path);
    EXPECT_EQ(Find<QLineEdit>("edtConfigName")->text(), "Pump station.tamrixk8cfg");
    FDialog.btnFinishClick();

    ASSERT_NE(FDialog.Profile, nullptr);
    const QByteArray& image = *FDialog.Profile->K8Image;
    EXPECT_EQ(FDialog.Profile->Type, 17);
    EXPECT_EQ(FDialog.ContentId, 27);
    // The address comes from the file's image, whereas a blank profile gets 1.
    EXPECT_EQ(FDialog.Profile->CommsAddr, 0x1234);
    // The stamp in the image is the file's last-write time, not the time of the build.
    EXPECT_EQ(K8Stamp(image), kFileTime);
    EXPECT_EQ(K8ReadU32(image, kK8ModuleWord1Offset), 3u);
    EXPECT_EQ(K8ReadU32(image, kK8ModuleWord2Offset), 4u);
    EXPECT_EQ(K8ReadU32(image, kK8Sdi12DeviceBase + kK8Sdi12VariablesField), 3u) << "re-linked to its map entry";
    // Starts from the saved image and applies the three changes the build may make: the device
    // link, the second module word and the stamp. Any other differing byte fails the comparison.
    QByteArray expected = saved;
    K8WriteU32(expected, kK8Sdi12DeviceBase + kK8Sdi12VariablesField, 3);
    K8WriteU32(expected, kK8ModuleWord2Offset, 4);
    SetK8Stamp(expected, kFileTime);
    EXPECT_TRUE(image == expected) << "every other byte as saved";
    EXPECT_EQ(FDialog.Profile->CalibrationBlock.mid(38, 5), "1.6.5");
    EXPECT_TRUE(FPrompter.Messages().isEmpty());
}

// A K8 file whose records do not parse whole builds no profile: the wizard
// says so and stays on the file's choice.
TEST_F(TfrmOfflineProfileTest, ADamagedK8FileBuildsNoProfile)
{
    QByteArray saved;
    const QByteArray file = K8DeltaFile(saved);
    // The third case ends exactly on a record boundary, taking the first byte as that record's
    // length, so what remains holds no broken record and must still be refused. The cast to quint8
    // keeps a length above 127 from turning negative where char is signed.
    const struct {
        const char* Label;
        QByteArray Content;
    } cases[] = {
        {"empty", {}},
        {"cut inside its first record", file.left(2)},
        {"cut after its first record", file.left(quint8(file[0]))},
        {"the raw image", saved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const QString path = WriteFixture(FDir, "damaged.tamrixk8cfg", c.Content);
        // A new prompter and dialog for each case keep messages and page state from carrying over,
        // so exactly one message is expected each time.
        TScriptedPrompter prompter;
        TfrmOfflineProfile dialog(nullptr, prompter);
        dialog.show();
        dialog.findChild<QComboBox*>("cbxLoggerType")->setCurrentIndex(0);
        dialog.btnFinishClick();
        dialog.btnFinishClick();
        dialog.findChild<QRadioButton*>("rgpConfig_Item2")->click();
        prompter.QueueText(path);
        dialog.edtConfigNameClick();
        dialog.btnFinishClick();
        EXPECT_EQ(prompter.Messages(), QStringList{Tr(Loggerprofilestrings::ErrorReadingConfigFile)});
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(dialog.Profile, nullptr);
    }
}

TEST_F(TfrmOfflineProfileTest, PindrelHasOnlyTheDBAType)
{
    ChooseModel(1);
    FDialog.btnFinishClick();
    EXPECT_FALSE(Find<QComboBox>("cbxDBBType")->isVisible());
    EXPECT_FALSE(Find<QLabel>("lblDBB")->isVisible());
    Find<QComboBox>("cbxDBAType")->setCurrentIndex(2);
    Find<QComboBox>("cbxDBBType")->setCurrentIndex(3); // hidden, and never written for the Pindrel
    FDialog.btnFinishClick();
    FDialog.btnFinishClick();
    ASSERT_NE(FDialog.Profile, nullptr);
    EXPECT_EQ(FDialog.Profile->Type, 18);
    // The offsets are written as numbers, four bytes apart for two 32-bit words, so the test does
    // not follow a changed constant. Combo index 2 gives 3 in the first word, and the second stays
    // 0 despite the index set above.
    EXPECT_EQ(K8ReadU32(*FDialog.Profile->K8Image, 15624), 3u);
    EXPECT_EQ(K8ReadU32(*FDialog.Profile->K8Image, 15628), 0u);
}

// The sampler box on the model page decides two things together: LogFlags becomes 8 and a block of
// 140 zero bytes is attached, or the flags stay 0 and the block pointer stays null.
TEST_F(TfrmOfflineProfileTest, K9FXSamplerFlag)
{
    struct TCase {
        const char* Label;
        bool Sampler;
        int LogFlags;
        bool Block;
    } cases[] = {{"with sampler", true, 8, true}, {"without sampler", false, 0, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TfrmOfflineProfile dialog(nullptr, FPrompter);
        dialog.show();
        dialog.findChild<QComboBox*>("cbxLoggerType")->setCurrentIndex(3);
        auto* sampler = dialog.findChild<QCheckBox*>("cbxSampler");
        EXPECT_TRUE(sampler->isVisible());
        sampler->setChecked(c.Sampler);
        dialog.btnFinishClick();
        dialog.btnFinishClick();
        ASSERT_NE(dialog.Profile, nullptr);
        EXPECT_EQ(dialog.Profile->Type, 13);
        EXPECT_EQ(dialog.ContentId, 16);
        EXPECT_EQ(dialog.Profile->LogFlags, c.LogFlags);
        // ASSERT rather than EXPECT, because the block is dereferenced below when one is expected.
        ASSERT_EQ(dialog.Profile->SamplerBlock != nullptr, c.Block);
        if (c.Block) {
            EXPECT_EQ(*dialog.Profile->SamplerBlock, QByteArray(140, '\0'));
        }
    }
}

TEST_F(TfrmOfflineProfileTest, FixedImageFiles)
{
    const QByteArray whole(768, '\x5A');
    const QString key = "site key 2024";
    TScriptedPrompter quiet;
    // The key is passed directly here, while the global key is set only afterwards, so the wizard
    // can open this file only by taking the key from the globals.
    ASSERT_EQ(SaveConfigFile(quiet, whole, FDir.filePath("whole.tamrixk4cfgE"), key), TConfigFileResult::Done);
    struct TCase {
        const char* Label;
        QString File;
        QByteArray Content; // written as a plain file unless empty
        QByteArray Image;
        bool Error;
    } cases[] = {
        {"whole plain file", "plain.tamrixk4cfg", whole, whole, false},
        {"encrypted file under the program-wide key", "whole.tamrixk4cfgE", {}, whole, false},
        {"short file: refused, no profile of a part of it", "short.tamrixk4cfg", QByteArray(100, '\xAB'), {},
         true},
        {"longer file (another model's): refused", "long.tamrixk4cfg", QByteArray(900, '\x11'), {}, true},
    };
    Globals().EncryptionKey = key;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // Empty Content marks a file that already exists, here the encrypted one saved above, so
        // this table cannot describe an empty plain file.
        const QString path = c.Content.isEmpty() ? FDir.filePath(c.File) : WriteFixture(FDir, c.File, c.Content);
        TScriptedPrompter prompter;
        TfrmOfflineProfile dialog(nullptr, prompter);
        dialog.show();
        dialog.findChild<QComboBox*>("cbxLoggerType")->setCurrentIndex(4);
        dialog.btnFinishClick();
        dialog.findChild<QRadioButton*>("rgpConfig_Item2")->click();
        EXPECT_TRUE(dialog.findChild<QLineEdit*>("edtConfigName")->isVisible());
        prompter.QueueText(path);
        dialog.edtConfigNameClick();
        dialog.btnFinishClick();
        EXPECT_EQ(prompter.Messages(),
                  c.Error ? QStringList{Tr(Loggerprofilestrings::ErrorReadingConfigFile)} : QStringList{});
        if (c.Error) {
            // The wizard stays on the file's choice; "None" is a way out.
            EXPECT_TRUE(dialog.isVisible());
            // QDialog::Rejected is also 0, so it is the visibility check that shows the dialog was
            // not closed.
            EXPECT_EQ(dialog.result(), 0);
            EXPECT_EQ(dialog.Profile, nullptr);
            // Finishing after a refusal must give a plain zero image, which shows that nothing of
            // the refused file was kept.
            dialog.findChild<QRadioButton*>("rgpConfig_Item1")->click();
            dialog.btnFinishClick();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            ASSERT_NE(dialog.Profile, nullptr);
            EXPECT_EQ(*dialog.Profile->K4Image, QByteArray(768, '\0'));
            continue;
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_NE(dialog.Profile, nullptr);
        EXPECT_EQ(*dialog.Profile->K4Image, c.Image);
    }
}

TEST_F(TfrmOfflineProfileTest, UnreadableChoiceIsRefusedAndBlankChoiceIgnoresTheFile)
{
    // The fill byte 0x22 differs from zero, so an image taken from this file could not pass for
    // the blank one expected at the end.
    const QString good = WriteFixture(FDir, "good.tamrixk4cfg", QByteArray(768, '\x22'));
    ChooseModel(4);
    FDialog.btnFinishClick();
    ChooseFile(good);
    // A missing file is refused when it is chosen, before Finish is clicked, and the earlier
    // choice stays in both the path and the displayed name.
    ChooseFile(FDir.filePath("missing.tamrixk4cfg"));
    EXPECT_EQ(FDialog.ConfigFileName, good);
    EXPECT_EQ(Find<QLineEdit>("edtConfigName")->text(), "good.tamrixk4cfg");
    EXPECT_EQ(FPrompter.Messages(), QStringList{Tr(Loggerprofilestrings::ErrorReadingConfigFile)});
    // Back to "None": the chosen file is not read.
    Find<QRadioButton>("rgpConfig_Item1")->click();
    FDialog.btnFinishClick();
    ASSERT_NE(FDialog.Profile, nullptr);
    EXPECT_EQ(*FDialog.Profile->K4Image, QByteArray(768, '\0'));
}

TEST_F(TfrmOfflineProfileTest, PagesBackAndCancel)
{
    struct TCase {
        const char* Label;
        int Model;
        std::vector<int> PagesBack; // pages after each Back from the last page
    } cases[] = {{"K9 X returns to the model", 2, {0}}, {"K8 returns to its options", 0, {1, 0}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TfrmOfflineProfile dialog(nullptr, FPrompter);
        dialog.show();
        dialog.findChild<QComboBox*>("cbxLoggerType")->setCurrentIndex(c.Model);
        // Clicks only until page 2 is reached, once for the K9 X and twice for the K8; one more
        // click there would build the profile and close the dialog.
        while (dialog.PageIndex() != 2)
            dialog.btnFinishClick();
        auto* back = dialog.findChild<QPushButton*>("btnBack");
        for (const int page : c.PagesBack) {
            dialog.btnBackClick();
            EXPECT_EQ(dialog.PageIndex(), page);
            EXPECT_EQ(dialog.findChild<QPushButton*>("btnFinish")->text(), "Next");
            // Back is hidden on page 0, where there is no earlier page to return to.
            EXPECT_EQ(back->isVisible(), page != 0);
        }
        dialog.btnCancelClick();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.Profile, nullptr);
        EXPECT_FALSE(TryReadKeyInt(*OpenAppKey("Forms/OfflineProfile"), "Left")) << "the wizard keeps no position";
    }
}

} // namespace

} // namespace offline_profile_test
