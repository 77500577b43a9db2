// ctest-label: regional
// Retrieve Config pressed in an editor, through the window, reads the
// logger's configuration whole: the profile's current copy in its folder
// then holds what the logger holds, and a configuration an earlier cut send
// left unconfirmed is confirmed, so that the next connection need not read
// it again. A read the logger did not answer leaves both as they were.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimeZone>

#include <functional>
#include <memory>

#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K4TestImage.h"
#include "../config/models/K6TestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "../config/models/QuendalFXTestImage.h"
#include "K8Image.h"
#include "K8SimConfig.h"
#include "ShellWindowTest.h"
#include "TConfigFileStore.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSimRig.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"

namespace retrieve_config_stores_what_the_logger_holds_test {

namespace {

constexpr int kConnect = 111;
constexpr int kRetrieveConfig = 215;

class RetrieveConfigStores : public ShellWindowTest {};

// The profile's current copy in its folder; empty when there is none.
QByteArray CurrentCopy(const TLoggerProfile& profile)
{
    QFile file(QDir(profile.ProfileFolder()).filePath(TConfigFileStore::ConfigFileName(profile.Type)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TModel {
    const char* Name;
    int Type;
    int Content;
    // Gives the logger a configuration; another: one whose first bytes
    // differ from the first one's.
    std::function<void(TSimRig&, bool another)> Load;
};

QByteArray WithSite(QByteArray image, bool another)
{
    if (another)
        image.replace(0, 7, QByteArray("Weir 9\0", 7));
    return image;
}

const TModel kModels[] = {
    {"K4", 8, 12, [](TSimRig& rig, bool another) { rig.Device.LoadRegisterImage(768, WithSite(K4Test::FixtureImage(), another)); }},
    {"K9 FX", 13, 16,
     [](TSimRig& rig, bool another) {
         const QByteArray image = WithSite(K9FXTest::FixtureImage(), another);
         rig.Device.LoadRegisterImage(3000, image.left(7400));
         rig.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
         rig.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
     }},
    {"Quendal FX", 15, 18,
     [](TSimRig& rig, bool another) {
         rig.Device.LoadRegisterImage(850, WithSite(QuendalFXTest::FixtureImage().left(600), another));
     }},
    {"K4 FX", 12, 13, [](TSimRig& rig, bool another) { rig.Device.LoadRegisterImage(850, WithSite(K4FXTest::FixtureImage(), another)); }},
    {"K6", 5, 15, [](TSimRig& rig, bool another) { rig.Device.LoadRegisterImage(1920, WithSite(K6Test::FixtureImage(), another)); }},
    {"Brellow FX", 14, 17,
     [](TSimRig& rig, bool another) { rig.Device.LoadRegisterImage(1960, WithSite(BrellowFXTest::FixtureImage(), another)); }},
    {"K8", 17, 27,
     [](TSimRig& rig, bool another) {
         QByteArray held(kK8ImageSize, '\0');
         held.replace(14, 9, another ? "Lower Dam" : "Upper Dam");
         held[58] = 1;
         const quint32 id = another ? 1'760'000'100u : 1'760'000'000u;
         K8WriteU32(held, kK8StampOffset, id);
         HoldK8Configuration(rig.Device, held, id);
     }},
};

} // namespace

TEST_F(RetrieveConfigStores, ARetrieveTheLoggerAnsweredWholeStoresItAndConfirmsTheConfiguration)
{
    for (const TModel& model : kModels) {
        for (const bool answered : {true, false}) {
            SCOPED_TRACE(testing::Message() << model.Name << (answered ? ", read whole" : ", logger silent"));
            FPrompter.Clear();
            TSimRig rig(FClock, model.Type, 1);
            model.Load(rig, false);
            TMainServices services = Services();
            services.Zone = QTimeZone::utc();
            TfrmMain& window = OpenWindow(rig, std::move(services));
            ASSERT_TRUE(window.ExecuteAction(kConnect)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
            ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
            ASSERT_TRUE(window.ShowContent(model.Content));
            TLoggerProfile& profile = *window.LoggerProfile;
            const QByteArray before = CurrentCopy(profile);
            ASSERT_FALSE(before.isEmpty()) << "the connection stored the configuration";

            // Another configuration in the logger since (another program, or
            // the cut send that left it unconfirmed).
            model.Load(rig, true);
            profile.ConfigUnconfirmed = true;
            ASSERT_TRUE(profile.SaveIdentity());
            if (!answered)
                rig.Logger.Faults.Silent = true;
            FPrompter.Clear();
            (void)window.ExecuteAction(kRetrieveConfig);
            QCoreApplication::processEvents();
            rig.Logger.Faults = TSimFaults{};

            ASSERT_TRUE(window.LoggerProfile && window.LoggerProfile->ModelImage());
            const QByteArray held = *window.LoggerProfile->ModelImage();
            if (answered) {
                EXPECT_NE(held, before) << "the profile holds the configuration read";
                EXPECT_TRUE(CurrentCopy(*window.LoggerProfile) == held) << "the current copy is what was read";
                EXPECT_FALSE(window.LoggerProfile->ConfigUnconfirmed);
                EXPECT_TRUE(FPrompter.Messages().isEmpty()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
            } else {
                EXPECT_TRUE(CurrentCopy(*window.LoggerProfile) == before) << "nothing read, nothing stored";
                EXPECT_TRUE(window.LoggerProfile->ConfigUnconfirmed);
            }
            FWindow.reset();
        }
    }
}

// A cut send that carried a new comms address leaves the profile noting it:
// the logger took it (the reply was lost), and answers only there now.
// Retrieve Config through the window finds nothing at the old address and
// reads the logger where its serial number says it moved: the profile and
// its file follow it there, the note goes, and nothing is told.
TEST_F(RetrieveConfigStores, ARetrieveAfterACutSendThatMovedTheLoggerReadsItAtItsNewAddress)
{
    constexpr int kMoved = 42;
    for (const TModel& model : kModels) {
        SCOPED_TRACE(model.Name);
        FPrompter.Clear();
        TSimRig rig(FClock, model.Type, 1);
        model.Load(rig, false);
        TMainServices services = Services();
        services.Zone = QTimeZone::utc();
        TfrmMain& window = OpenWindow(rig, std::move(services));
        ASSERT_TRUE(window.ExecuteAction(kConnect)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(window.ShowContent(model.Content));
        TLoggerProfile& profile = *window.LoggerProfile;
        ASSERT_FALSE(profile.SerialNo.isEmpty()) << "the connection read the logger's serial number";
        ASSERT_NE(profile.CommsAddr, kMoved);

        model.Load(rig, true);
        rig.Device.Address = kMoved;
        profile.CommsAddrUnconfirmed = kMoved;
        profile.ConfigUnconfirmed = true;
        ASSERT_TRUE(profile.SaveIdentity());
        FPrompter.Clear();
        (void)window.ExecuteAction(kRetrieveConfig);
        QCoreApplication::processEvents();

        ASSERT_TRUE(window.LoggerProfile && window.LoggerProfile->ModelImage());
        const TLoggerProfile& after = *window.LoggerProfile;
        EXPECT_TRUE(FPrompter.Messages().isEmpty()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        EXPECT_EQ(after.CommsAddr, kMoved) << "the profile names where the logger answers";
        EXPECT_FALSE(after.CommsAddrUnconfirmed);
        EXPECT_FALSE(after.ConfigUnconfirmed);
        EXPECT_TRUE(CurrentCopy(after) == *after.ModelImage()) << "the configuration read is stored";
        EXPECT_EQ(QSettings(after.ProfileFilePath(), QSettings::IniFormat)
                      .value(QStringLiteral("Logger/CommsAddr"), -1)
                      .toInt(),
                  kMoved)
            << "a later start finds the logger too";
        FWindow.reset();
    }
}

} // namespace retrieve_config_stores_what_the_logger_holds_test
