// ctest-label: regional
// ctest-regional-skip: ConversionFiles.
// Upgrade to K9FX and Upgrade to K4FX pressed in the window with a device
// package that lacks one of its files, or holds one that cannot be read:
// refused before the first request that changes the logger (the simulated
// logger's log holds no write), in one box that names the file and says
// the device was not changed; the logger stays its model, the link stays.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QString>
#include <QStringList>

#include <string>

#include "../programming/ConversionPackage.h"
#include "PmFrame.h"
#include "PmWire.h"
#include "Registry.h"
#include "SerialPortList.h"
#include "ShellWindowTest.h"
#include "NoPermissionOverride.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSimModels.h"
#include "TSimModem.h"
#include "TSimPassThroughLine.h"
#include "TSimPty.h"
#include "TSimRig.h"
#include "TSimXModemReceiver.h"
#include "TestSupport.h"
#include "TfrProgramDevice.h"
#include "TfrmMain.h"

namespace conversion_files_through_the_window_test {

namespace {

// A K9 X (type 10) or a K4 (type 8), its cellular module behind the
// pass-through as a conversion finds it.
struct TModemLogger {
    TModemLogger(TClock& clock, int type) : Rig(clock, type, 1) { Modem.VersionAnswer = "R7.46.0 Q26Elite"; }
    TSimRig Rig;
    TSimModem Modem;
    TSimXModemReceiver Receiver;
    TSimPassThroughLine Line{Rig.Logger, Rig.Device, Modem, Receiver};
};

// The logger on a serial line.
class ConversionFiles : public ShellWindowTest {
protected:
    void Connect(TSimRig& rig, TSimPassThroughLine& line)
    {
        const TLinkDescription link = rig.Start(TSimTransport::Serial);
        rig.Pty()->SetPeer(line);
        SetComPortOverride(3, link.ComPath);
        TConnectionSettings serial;
        serial.Type = 3;
        serial.COMPort = 3;
        serial.BaudRate = 19200;
        serial.Retries = 3;
        serial.RetryTime = 5;
        StoreProfile(serial);
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
    }
    // The device package as Check for New Versions leaves it unpacked.
    [[nodiscard]] QString WritePackage() const
    {
        const QString programs = FBase + QStringLiteral("Programs/");
        WriteConversionPackage(programs, QString::fromUtf8(kConversionCatalogue));
        return programs;
    }
    // The package's file removed, or made unreadable: its permissions
    // cleared, and this user's override of them dropped while asUser lives.
    // stopsUser is false when permissions do not stop this user from
    // reading (the test skips).
    static void TakeAway(const QString& file, bool unreadable, std::unique_ptr<TNoPermissionOverride>& asUser,
                         bool& stopsUser)
    {
        stopsUser = true;
        if (unreadable) {
            ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
            asUser = std::make_unique<TNoPermissionOverride>();
            QFile probe(file);
            stopsUser = !probe.open(QIODevice::ReadOnly);
        } else {
            ASSERT_TRUE(QFile::remove(file));
        }
    }
    // The conversion pressed on a connected logger of the type, the package's
    // file taken away (missing or unreadable), the question to clear the
    // logged data answered Yes, the logs of what the logger was asked and
    // sent cleared just before. Gives the path of the file taken away.
    void PressWithoutTheFile(TModemLogger& logger, int tag, const QString& name, bool unreadable, QString& file)
    {
        ASSERT_NO_FATAL_FAILURE(Connect(logger.Rig, logger.Line));
        file = WritePackage() + name;
        std::unique_ptr<TNoPermissionOverride> asUser;
        bool stopsUser = true;
        ASSERT_NO_FATAL_FAILURE(TakeAway(file, unreadable, asUser, stopsUser));
        if (!stopsUser)
            GTEST_SKIP() << "file permissions do not stop this user from reading";
        FPrompter.Clear();
        FPrompter.QueueResult(TModalResult::Yes); // clear the logged data and convert
        logger.Rig.Logger.RequestLog.clear();
        logger.Rig.Device.Writes.clear();
        logger.Modem.Commands.clear();
        FWindow->ExecuteAction(tag);
        QCoreApplication::processEvents();
    }
};

struct TCase {
    int Type;
    int Tag;
    const char* File;
};
const TCase kCases[] = {
    {10, 301, "TamrixK9FX_Conversion.fls"}, {10, 301, "k9fx.bin"},   {10, 301, "k9fx1.k9fx"},
    {10, 301, "k9fx2.k9fx"},                {10, 301, "k9fx3.k9fx"}, {10, 301, "OpenAT_1_20.dwl"},
    {8, 305, "TamrixK4FX_Conversion.fls"},  {8, 305, "k4fx.bin"},    {8, 305, "k4fx1.k4fx"},
};

TEST_F(ConversionFiles, AFileMissingOrUnreadableIsRefusedBeforeTheLoggerChanges)
{
    for (const bool unreadable : {false, true}) {
        for (const TCase& c : kCases) {
            SCOPED_TRACE(std::string(c.File) + (unreadable ? " unreadable" : " missing"));
            FPrompter.Clear();
            TModemLogger logger(FClock, c.Type);
            TSimRig& rig = logger.Rig;
            QString file;
            ASSERT_NO_FATAL_FAILURE(PressWithoutTheFile(logger, c.Tag, QLatin1String(c.File), unreadable, file));
            if (IsSkipped())
                return;
            TfrmMain& window = *FWindow;

            for (const TPmFrame& request : rig.Logger.RequestLog)
                EXPECT_TRUE(request.Class == PmWire::kClassRead || request.Class == PmWire::kClassDatabaseRead)
                    << "function " << int(request.Function) << " class " << int(request.Class);
            EXPECT_TRUE(rig.Device.Writes.empty()) << "nothing was written to the logger";
            EXPECT_TRUE(rig.Device.Firmware.isEmpty());
            EXPECT_TRUE(logger.Modem.Commands.empty());
            EXPECT_EQ(rig.Device.LoggerType, c.Type);
            ASSERT_NE(window.LoggerProfile, nullptr);
            EXPECT_EQ(window.LoggerProfile->Type, c.Type);
            EXPECT_TRUE(window.LoggerComms && window.LoggerComms->Connected()) << "a refusal closes nothing";
            const QStringList boxes = FPrompter.Messages();
            ASSERT_EQ(boxes.size(), 2) << qPrintable(boxes.join(QLatin1Char('\n')));
            EXPECT_TRUE(boxes.first().startsWith(QLatin1String("This will clear all logged data")))
                << qPrintable(boxes.first());
            EXPECT_EQ(boxes.last(), QStringLiteral("This file cannot be read:\r\n\r\n%1\r\n\r\nThe device was not changed.")
                                        .arg(QDir::toNativeSeparators(file)));
            // The conversion can be pressed again: its button is at hand.
            window.UpdateAllActions();
            EXPECT_TRUE(window.Action(c.Tag)->isEnabled());
            EXPECT_TRUE(window.Action(112)->isEnabled());
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            FWindow.reset();
            rig.Pty()->SetPeer(rig.Logger);
        }
    }
}

// The catalogue itself missing (no package) or unreadable: refused before
// the logger changes, in one box (naming the catalogue it cannot read) that
// says the device is unchanged.
TEST_F(ConversionFiles, ACatalogueMissingOrUnreadableIsRefusedBeforeTheLoggerChanges)
{
    for (const bool unreadable : {false, true}) {
        for (const int tag : {301, 305}) {
            SCOPED_TRACE(std::to_string(tag) + (unreadable ? " unreadable" : " missing"));
            const int type = tag == 301 ? 10 : 8;
            FPrompter.Clear();
            TModemLogger logger(FClock, type);
            TSimRig& rig = logger.Rig;
            QString file;
            ASSERT_NO_FATAL_FAILURE(PressWithoutTheFile(logger, tag, QStringLiteral("CurrentVersions.xml"), unreadable, file));
            if (IsSkipped())
                return;
            TfrmMain& window = *FWindow;
            EXPECT_TRUE(rig.Device.Writes.empty());
            EXPECT_EQ(rig.Device.LoggerType, type);
            EXPECT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
            // The question, then one box: no package at all, or the
            // catalogue named as a file that cannot be read.
            const QStringList boxes = FPrompter.Messages();
            ASSERT_EQ(boxes.size(), 2) << qPrintable(boxes.join(QLatin1Char('\n')));
            if (unreadable)
                EXPECT_EQ(boxes.last(),
                          QStringLiteral("This file cannot be read:\r\n\r\n%1\r\n\r\nThe device was not changed.")
                              .arg(QDir::toNativeSeparators(file)));
            else
                EXPECT_TRUE(boxes.last().startsWith(QLatin1String("The device package does not hold every file needed")))
                    << qPrintable(boxes.last());
            EXPECT_TRUE(boxes.last().contains(QLatin1String("not been changed"))
                        || boxes.last().contains(QLatin1String("was not changed")));
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            FWindow.reset();
            rig.Pty()->SetPeer(rig.Logger);
        }
    }
}

// Disconnect, the conversion again, Connect and the window's close pressed
// while the K4's conversion waits on its first write: no second exchange
// starts under the first, no close the user made is told as a lost link,
// "complete" is said only of a logger that became the new model, and the
// window is left with a way on.
TEST_F(ConversionFiles, PressesWhileAConversionWaitsStartNothingSecond)
{
    TModemLogger logger(FClock, 8);
    TSimRig& rig = logger.Rig;
    logger.Receiver.RepeatStartMs = 20;
    ASSERT_NO_FATAL_FAILURE(Connect(rig, logger.Line));
    TfrmMain& window = *FWindow;
    (void)WritePackage();
    rig.Logger.Faults.HoldMs = 20;
    bool pressed = false;
    rig.Logger.OnUnanswered = [&](const TPmFrame& request) {
        if (pressed || request.Class == PmWire::kClassRead || request.Class == PmWire::kClassDatabaseRead)
            return;
        pressed = true;
        QTimer::singleShot(0, &window, [&window] {
            for (const int tag : {112, 305, 111, 113, 202})
                window.Action(tag)->trigger();
            window.close();
        });
    };
    FPrompter.Clear();
    FPrompter.QueueResult(TModalResult::Yes);
    window.ExecuteAction(305);
    QCoreApplication::processEvents();
    rig.Logger.Faults.HoldMs = 0;
    rig.Logger.OnUnanswered = nullptr;
    ASSERT_TRUE(pressed);
    EXPECT_EQ(rig.Logger.Counters.Overlaps, 0);
    const QString all = FPrompter.Messages().join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QLatin1String("was lost"))) << qPrintable(all);
    if (all.contains(QLatin1String("now complete")))
        EXPECT_EQ(rig.Device.LoggerType, 12) << qPrintable(all);
    window.UpdateAllActions();
    if (window.LoggerComms && window.LoggerComms->Connected())
        EXPECT_TRUE(window.Action(112)->isEnabled()) << qPrintable(all);
    else
        EXPECT_TRUE(window.Action(111)->isEnabled() || window.Action(113)->isEnabled()) << qPrintable(all);
    FWindow.reset();
    rig.Pty()->SetPeer(rig.Logger);
}

// Auto Upgrade on the Programs screen with a device package whose
// catalogue names a firmware or software file the folder lacks, or holds
// unreadable: refused before the logger is stopped or sent anything, in
// one box naming the file.
TEST_F(ConversionFiles, AnAutoUpgradeWithAFileMissingOrUnreadableChangesNothing)
{
    WriteRegInt(QStringLiteral("InstallerLoc"), 1); // no check before the page
    for (const int type : {12, 13, 17}) {
        for (const char* name : {"fw.bin", "b1.sw"}) {
            // A K8 takes its firmware only.
            if (type == 17 && QByteArray(name) == "b1.sw")
                continue;
            for (const bool unreadable : {false, true}) {
                SCOPED_TRACE(std::to_string(type) + " " + name + (unreadable ? " unreadable" : " missing"));
                FPrompter.Clear();
                TSimRig rig(FClock, type, 1);
                LoadSimModel(rig.Device, 1, true);
                rig.Device.SetDeviceTime(FClock.NowUtc());
                ASSERT_NO_FATAL_FAILURE(OpenAndConnectWindow(rig));
                // Every variant and kind of communication the page may detect.
                QByteArray xml = "<V>";
                for (const char* model : {"TamrixK4FX", "TamrixK9FX", "TamrixK8"}) {
                    xml += QByteArray("<") + model + ">";
                    for (const char* variant : {"Standard", "Camera", "Voice", "Sampler", "Custom"}) {
                        xml += QByteArray("<") + variant + ">";
                        for (const char* comms : {"NoModem", "GPRS", "Cellular", "CellSierra", "CellHL85", "Iridium",
                                                  "Ethernet"})
                            xml += QByteArray("<") + comms + R"( sw="999" swFiles="b1.sw" fw=")"
                                   + (QByteArray(model) == "TamrixK8" ? "9.9.9" : "9.99") + R"(" fwFiles="fw.bin"/>)";
                        xml += QByteArray("</") + variant + ">";
                    }
                    xml += QByteArray("</") + model + ">";
                }
                xml += "</V>";
                const QString programs = FBase + QStringLiteral("Programs/");
                WriteAll(programs + QStringLiteral("CurrentVersions.xml"), xml);
                WriteAll(programs + QStringLiteral("b1.sw"), QByteArray(300, 'S'));
                WriteAll(programs + QStringLiteral("fw.bin"), QByteArray(512, 'F'));
                const QString file = programs + QLatin1String(name);
                if (unreadable)
                    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
                else
                    ASSERT_TRUE(QFile::remove(file));
                {
                    const TNoPermissionOverride asUser;
                    if (unreadable) {
                        QFile probe(file);
                        if (probe.open(QIODevice::ReadOnly)) {
                            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                            FWindow.reset();
                            continue; // permissions do not stop this user
                        }
                    }
                    ASSERT_TRUE(FWindow->ExecuteAction(202));
                    auto* screen = dynamic_cast<TfrProgramDevice*>(FWindow->ContentFrame);
                    ASSERT_NE(screen, nullptr);
                    ASSERT_TRUE(FWindow->ExecuteAction(221));
                    ASSERT_EQ(screen->pgcProgram->currentWidget(), screen->tbsAutomatic);
                    if (screen->cboAutoVariant->isVisible() && screen->cboAutoVariant->currentIndex() < 0)
                        screen->cboAutoVariant->setCurrentIndex(0);
                    if (screen->cboAutoType->isVisible() && screen->cboAutoType->currentIndex() < 0)
                        screen->cboAutoType->setCurrentIndex(0);
                    ASSERT_TRUE(screen->btnAutoOK->isEnabled());
                    FPrompter.Clear();
                    for (int i = 0; i < 2; ++i)
                        FPrompter.QueueResult(TModalResult::Yes); // firmware, software
                    rig.Logger.RequestLog.clear();
                    rig.Device.Writes.clear();
                    screen->btnAutoOK->click();
                    QCoreApplication::processEvents();
                }
                QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                for (const TPmFrame& request : rig.Logger.RequestLog)
                    EXPECT_TRUE(request.Class == PmWire::kClassRead || request.Class == PmWire::kClassDatabaseRead)
                        << "function " << int(request.Function) << " class " << int(request.Class);
                EXPECT_TRUE(rig.Device.Writes.empty()) << "nothing was written to the logger";
                EXPECT_TRUE(rig.Device.Firmware.isEmpty());
                EXPECT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
                const QStringList boxes = FPrompter.Messages();
                const QString all = boxes.join(QLatin1Char('\n'));
                ASSERT_FALSE(boxes.isEmpty());
                EXPECT_TRUE(boxes.last().contains(QDir::toNativeSeparators(file))) << qPrintable(all);
                EXPECT_TRUE(boxes.last().contains(QLatin1String("Nothing was sent to the device"))) << qPrintable(all);
                for (const QString& box : boxes)
                    EXPECT_FALSE(box.contains(QLatin1String("failed"))) << qPrintable(all);
                FWindow.reset();
            }
        }
    }
}

} // namespace

} // namespace conversion_files_through_the_window_test
