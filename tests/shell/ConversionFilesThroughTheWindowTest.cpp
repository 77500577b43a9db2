// ctest-label: regional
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

constexpr const char* kCatalogue =
    R"(<Versions><OpenAT files="OpenAT_1_20.dwl"/>)"
    R"(<TamrixK9FX><Standard><CellSierra sw="210" swFiles="k9fx1.k9fx,k9fx2.k9fx,k9fx3.k9fx" fw="3.00" fwFiles="k9fx.bin"/>)"
    R"(</Standard></TamrixK9FX>)"
    R"(<TamrixK4FX><Standard><NoModem sw="150" swFiles="k4fx1.k4fx" fw="3.00" fwFiles="k4fx.bin"/></Standard></TamrixK4FX>)"
    R"(</Versions>)";

// A K9 X (type 10) or a K4 (type 8) on a serial line, its cellular module
// behind the pass-through as a conversion finds it.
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
        WriteAll(programs + QStringLiteral("CurrentVersions.xml"), QByteArray(kCatalogue));
        WriteAll(programs + QStringLiteral("TamrixK9FX_Conversion.fls"), QByteArray("FXCONV") + QByteArray(400, 'c'));
        WriteAll(programs + QStringLiteral("TamrixK4FX_Conversion.fls"), QByteArray("FXCONV") + QByteArray(300, 'k'));
        for (const char* name : {"k9fx.bin", "k4fx.bin"})
            WriteAll(programs + QLatin1String(name), QByteArray(600, 'F'));
        for (const char* name : {"k9fx1.k9fx", "k9fx2.k9fx", "k9fx3.k9fx", "k4fx1.k4fx"})
            WriteAll(programs + QLatin1String(name), QByteArray(300, 'S'));
        WriteAll(programs + QStringLiteral("OpenAT_1_20.dwl"), QByteArray(500, 'o'));
        return programs;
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
            TSimRig rig(FClock, c.Type, 1);
            TSimModem modem;
            modem.VersionAnswer = "R7.46.0 Q26Elite";
            TSimXModemReceiver receiver;
            TSimPassThroughLine line{rig.Logger, rig.Device, modem, receiver};
            ASSERT_NO_FATAL_FAILURE(Connect(rig, line));
            TfrmMain& window = *FWindow;
            const QString file = WritePackage() + QLatin1String(c.File);
            std::unique_ptr<TNoPermissionOverride> asUser;
            if (unreadable) {
                ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
                asUser = std::make_unique<TNoPermissionOverride>();
                QFile probe(file);
                if (probe.open(QIODevice::ReadOnly))
                    GTEST_SKIP() << "file permissions do not stop this user from reading";
            } else {
                ASSERT_TRUE(QFile::remove(file));
            }
            FPrompter.Clear();
            FPrompter.QueueResult(TModalResult::Yes); // clear the logged data and convert
            rig.Logger.RequestLog.clear();
            rig.Device.Writes.clear();
            modem.Commands.clear();
            window.ExecuteAction(c.Tag);
            QCoreApplication::processEvents();
            asUser.reset();

            for (const TPmFrame& request : rig.Logger.RequestLog)
                EXPECT_TRUE(request.Class == PmWire::kClassRead || request.Class == PmWire::kClassDatabaseRead)
                    << "function " << int(request.Function) << " class " << int(request.Class);
            EXPECT_TRUE(rig.Device.Writes.empty()) << "nothing was written to the logger";
            EXPECT_TRUE(rig.Device.Firmware.isEmpty());
            EXPECT_TRUE(modem.Commands.empty());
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
            TSimRig rig(FClock, type, 1);
            TSimModem modem;
            modem.VersionAnswer = "R7.46.0 Q26Elite";
            TSimXModemReceiver receiver;
            TSimPassThroughLine line{rig.Logger, rig.Device, modem, receiver};
            ASSERT_NO_FATAL_FAILURE(Connect(rig, line));
            TfrmMain& window = *FWindow;
            const QString file = WritePackage() + QStringLiteral("CurrentVersions.xml");
            std::unique_ptr<TNoPermissionOverride> asUser;
            if (unreadable) {
                ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
                asUser = std::make_unique<TNoPermissionOverride>();
                QFile probe(file);
                if (probe.open(QIODevice::ReadOnly))
                    GTEST_SKIP() << "file permissions do not stop this user from reading";
            } else {
                ASSERT_TRUE(QFile::remove(file));
            }
            FPrompter.Clear();
            FPrompter.QueueResult(TModalResult::Yes);
            rig.Logger.RequestLog.clear();
            rig.Device.Writes.clear();
            window.ExecuteAction(tag);
            QCoreApplication::processEvents();
            asUser.reset();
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
    TSimRig rig(FClock, 8, 1);
    TSimModem modem;
    modem.VersionAnswer = "R7.46.0 Q26Elite";
    TSimXModemReceiver receiver;
    receiver.RepeatStartMs = 20;
    TSimPassThroughLine line{rig.Logger, rig.Device, modem, receiver};
    ASSERT_NO_FATAL_FAILURE(Connect(rig, line));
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
                const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
                StoreProfile(Tcp(link.Port));
                FWindow = std::make_unique<TfrmMain>(Services());
                ASSERT_TRUE(FWindow->ExecuteAction(102));
                ASSERT_TRUE(FWindow->ExecuteAction(111));
                ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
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
