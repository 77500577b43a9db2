// ctest-label: regional
// Two writers on one Programs folder: while one window upgrades or converts
// a logger from the device package, another window or another program
// instance installs a newer package into the same folder. The moment is the
// simulated logger's receipt of the whole firmware, before any software:
// the logger must end with one package whole (the one the command checked
// and asked about), never the firmware of one and the software of the other.
// What is right comes from the simulated logger's memory and the files on
// disk.
#include "DeviceRig.h"
#include "TSimLogger.h"

#include "DevicePackage.h"
#include "Globals.h"
#include "PmWire.h"
#include "ProgramActions.h"
#include "Registry.h"
#include "TSimModels.h"
#include "TUpdateSource.h"
#include "TestSupport.h"
#include "TestZip.h"
#include "TfrProgramDevice.h"
#include "TwoProcesses.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace programs_folder_writers_test {

namespace {

// A device package: the catalogue and its files, each file's bytes marked
// with the package's letter.
struct TPackage {
    char Mark;
    const char* Firmware; // catalogue version
    const char* Software;
    [[nodiscard]] QByteArray FirmwareBytes() const { return QByteArray(700, Mark); }
    [[nodiscard]] QByteArray K4FXBank() const { return QByteArray(300, char(Mark + 1)); }
    [[nodiscard]] QByteArray Catalogue() const
    {
        return QByteArray(R"(<V><ZipFileSize filesize="1 MB"/><TamrixK4FX><Standard><NoModem sw=")") + Software
            + R"(" swFiles="k4fx1.k4fx" fw=")" + Firmware + R"(" fwFiles="k4fx.bin"/></Standard></TamrixK4FX>)"
            + R"(<TamrixK9FX><Standard><CellSierra sw=")" + Software
            + R"(" swFiles="k9fx1.k9fx,k9fx2.k9fx,k9fx3.k9fx" fw=")" + Firmware
            + R"(" fwFiles="k9fx.bin"/></Standard></TamrixK9FX></V>)";
    }
    [[nodiscard]] std::vector<TTestZipEntry> Files() const
    {
        return {{"k4fx.bin", FirmwareBytes()},
                {"k9fx.bin", FirmwareBytes()},
                {"k4fx1.k4fx", K4FXBank()},
                {"k9fx1.k9fx", K4FXBank()},
                {"k9fx2.k9fx", K4FXBank()},
                {"k9fx3.k9fx", K4FXBank()},
                {"TamrixK4FX_Conversion.fls", QByteArray("FXCONV") + QByteArray(300, Mark)}};
    }
    // Unpacked into the Programs folder, as an earlier install left it.
    void WriteInto(const QString& programs) const
    {
        for (const TTestZipEntry& e : Files())
            ASSERT_TRUE(WriteAll(programs + QString::fromLatin1(e.Name), e.Content));
        ASSERT_TRUE(WriteAll(programs + QStringLiteral("CurrentVersions.xml"), Catalogue()));
    }
    // As the installer folder holds it: the zip and its catalogue.
    void WriteInstallerFolder(const QString& folder) const
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(WriteTestZip(folder + QStringLiteral("/TorveskHardwareFWSW.zip"), Files()));
        ASSERT_TRUE(WriteAll(folder + QStringLiteral("/CurrentVersions.xml"), Catalogue()));
    }
};
const TPackage kOld{'A', "2.00", "150"};
const TPackage kNew{'N', "2.10", "160"};

QByteArray Calibration()
{
    QByteArray c(256, '\0');
    c.replace(38, 7, "Vm/1.00");
    return c;
}

// How the second writer installs the new package.
enum class TInstaller {
    ThisProcess,  // another window of this program instance
    OtherProcess, // another program instance on the same Programs folder
};

// Installs the new package from the installer folder into the Programs
// folder, as Check for New Versions does; true when it went in.
bool InstallNew(const QString& installerFolder, const QString& base, TInstaller by)
{
    const auto install = [&] {
        TFolderSource source(installerFolder);
        return InstallDevicePackage(source, base, base + QStringLiteral("Programs/")).Ok;
    };
    if (by == TInstaller::ThisProcess)
        return install();
    int exitCode = -1;
    RunBesideAnotherProcess(install, [] {}, exitCode);
    return exitCode == 0;
}

// A Programs screen of its own logger, on the shared base folder: over
// loopback TCP, or on the serial line (a conversion reconnects at the new
// model's speed).
struct TWindow {
    enum class TLine { Tcp, Serial };
    explicit TWindow(int type, TLine line = TLine::Tcp)
        : Module(line == TLine::Serial ? std::make_unique<TModuleRig>(type) : nullptr)
        , OwnRig(line == TLine::Tcp ? std::make_unique<TDeviceRig>(type, TSimTransport::TcpClient) : nullptr)
        , Rig(Module ? Module->Rig : *OwnRig)
    {
        Frame.LoggerComms = &Rig.Comms;
        Frame.LoggerProfile = &Rig.Profile;
        Frame.WindowPrompter = &Rig.Prompter;
        Frame.WindowClock = &Rig.Clock;
    }
    void Execute(int tag)
    {
        QAction a;
        a.setData(tag);
        Frame.ActionExecute(a);
    }
    // Connected as a K4 FX of firmware 1.00 that comes back at once from
    // its activation.
    bool Connect(int type)
    {
        if (!Rig.ConnectAs(type))
            return false;
        Rig.Sim.Device.ActivationOfflineMs = 0;
        Rig.Profile.CalibrationBlock = Calibration();
        Rig.Comms.BaseFolder = Globals().BaseFolder;
        return true;
    }
    // Calls act once, when the logger receives the end of the nth firmware
    // file (the firmware whole, no software sent yet), before it answers.
    void AtFirmwareEnd(int nth, std::function<void()> act)
    {
        Rig.Sim.Logger.OnRequest = [act = std::move(act), nth, seen = 0](const TPmFrame& request) mutable {
            if (request.Function == PmWire::kFuncFirmware && request.SrcIntDB == PmWire::kBlockEnd && ++seen == nth)
                act();
        };
    }

    std::unique_ptr<TModuleRig> Module;
    std::unique_ptr<TDeviceRig> OwnRig;
    TDeviceRig& Rig;
    TfrProgramDevice Frame{nullptr};
};

class ProgramsFolderWriters : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Base.isValid());
        Globals().BaseFolder = Base.path() + QLatin1Char('/');
        Programs = Globals().BaseFolder + QStringLiteral("Programs/");
        Installer = Base.path() + QStringLiteral("/installer");
        kOld.WriteInto(Programs);
        kNew.WriteInstallerFolder(Installer);
        // The automatic checks are off unless a case turns them on.
        WriteRegInt(QStringLiteral("InstallerLoc"), 1);
        WriteRegString(QStringLiteral("InstallerLocPath"), Installer);
    }
    // The Programs folder holds the new package whole once it went in.
    void ExpectNewPackageInstalled()
    {
        EXPECT_EQ(ReadAll(Programs + QStringLiteral("CurrentVersions.xml")), kNew.Catalogue());
        EXPECT_EQ(ReadAll(Programs + QStringLiteral("k4fx.bin")), kNew.FirmwareBytes());
        EXPECT_EQ(ReadAll(Programs + QStringLiteral("k4fx1.k4fx")), kNew.K4FXBank());
    }

    QTemporaryDir Base;
    TTempSettings Settings;
    QString Programs;
    QString Installer;
};

const TInstaller kInstallers[] = {TInstaller::ThisProcess, TInstaller::OtherProcess};
const char* Name(TInstaller by)
{
    return by == TInstaller::ThisProcess ? "another window installs" : "another program instance installs";
}

// Auto Upgrade through its page: the firmware and software asked about are
// the old package's, and the logger ends with that package whole although
// the new one went in before the software was sent.
TEST_F(ProgramsFolderWriters, AnInstallDuringAnAutoUpgradeLeavesTheLoggerOnePackage)
{
    for (const TInstaller by : kInstallers) {
        SCOPED_TRACE(Name(by));
        kOld.WriteInto(Programs);
        TWindow w(12);
        ASSERT_TRUE(w.Connect(12));
        w.Frame.Initialise();
        w.Execute(221);
        ASSERT_EQ(w.Frame.pgcProgram->currentWidget(), w.Frame.tbsAutomatic);
        ASSERT_TRUE(w.Frame.btnAutoOK->isEnabled());
        bool installed = false;
        w.AtFirmwareEnd(1, [&] { installed = InstallNew(Installer, Globals().BaseFolder, by); });
        w.Rig.Prompter.QueueResult(TModalResult::Yes); // firmware 1.00 -> 2.00
        w.Rig.Prompter.QueueResult(TModalResult::Yes); // software -> 1.50
        w.Frame.btnAutoOK->click();

        ASSERT_TRUE(installed);
        EXPECT_EQ(w.Rig.Sim.Device.Firmware, kOld.FirmwareBytes());
        EXPECT_EQ(w.Rig.Sim.Device.Banks[0], kOld.K4FXBank()) << "the software of the package asked about";
        EXPECT_EQ(w.Rig.Sim.Device.Activations, 1);
        EXPECT_EQ(w.Rig.Prompter.Messages().size(), 2) << w.Rig.Prompter.Messages().join(" | ").toStdString();
        EXPECT_TRUE(w.Rig.Prompter.Messages().join(QLatin1Char(' ')).contains(QStringLiteral("2.00")));
        ExpectNewPackageInstalled();
    }
}

// A manual upgrade of the package's files in one window, while another
// window's Auto Upgrade installs the new package and sends it to its own
// logger: each logger holds one package whole, the one its window checked.
TEST_F(ProgramsFolderWriters, AManualAndAnAutoUpgradeAtOnceEachSendOnePackage)
{
    TWindow manual(12);
    ASSERT_TRUE(manual.Connect(12));
    manual.Frame.Initialise();
    manual.Execute(223);
    manual.Frame.cbxIncludeFirmware->setChecked(true);
    manual.Frame.edtFirmware->setText(Programs + QStringLiteral("k4fx.bin"));
    manual.Frame.edtBank1->setText(Programs + QStringLiteral("k4fx1.k4fx"));
    ASSERT_TRUE(manual.Frame.btnManualOK->isEnabled());

    TWindow autoWindow(12);
    ASSERT_TRUE(autoWindow.Connect(12));
    bool autoRan = false;
    // The other window is used while this one waits for its logger to take
    // the firmware.
    manual.AtFirmwareEnd(1, [&] {
        WriteRegInt(QStringLiteral("InstallerLoc"), 2);
        autoWindow.Frame.Initialise();
        autoWindow.Rig.Prompter.QueueResult(TModalResult::Yes); // the newer package: install it
        autoWindow.Execute(221);
        autoWindow.Rig.Prompter.QueueResult(TModalResult::Yes); // firmware
        autoWindow.Rig.Prompter.QueueResult(TModalResult::Yes); // software
        autoWindow.Frame.btnAutoOK->click();
        autoRan = true;
    });
    manual.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
    manual.Frame.btnManualOK->click();

    ASSERT_TRUE(autoRan);
    EXPECT_EQ(manual.Rig.Sim.Device.Firmware, kOld.FirmwareBytes());
    EXPECT_EQ(manual.Rig.Sim.Device.Banks[0], kOld.K4FXBank()) << "the files the user confirmed";
    EXPECT_EQ(autoWindow.Rig.Sim.Device.Firmware, kNew.FirmwareBytes());
    EXPECT_EQ(autoWindow.Rig.Sim.Device.Banks[0], kNew.K4FXBank());
    ExpectNewPackageInstalled();
}

// A manual upgrade of the package's files while another program instance
// installs the new package between the copies of two of them: the files
// are read in one hold of the Programs folder, so the install is told the
// folder is in use (it waits for no one here) and the logger gets one
// package whole; the install goes in once the copies are made.
TEST_F(ProgramsFolderWriters, AnInstallBetweenTheManualUpgradesCopiesLeavesTheLoggerOnePackage)
{
    TWindow w(12);
    ASSERT_TRUE(w.Connect(12));
    TManualUpgradeRequest request;
    request.LoggerType = 12;
    request.Software = true;
    request.Firmware = true;
    request.FirmwareFile = Programs + QStringLiteral("k4fx.bin");
    request.BankFiles = {Programs + QStringLiteral("k4fx1.k4fx")};
    request.ProgramsFolder = Programs;
    int copied = 0;
    int installBetween = -1;
    request.AfterEachFileTaken = [&] {
        if (++copied != 1)
            return;
        const auto install = [&] {
            TFolderSource source(Installer);
            TInstallOptions options;
            options.ProgramsLockWaitMs = 0;
            return InstallDevicePackage(source, Globals().BaseFolder, Programs, options).Ok;
        };
        RunBesideAnotherProcess(install, [] {}, installBetween);
    };
    w.Rig.Prompter.QueueResult(TModalResult::Ok); // the confirmation
    EXPECT_EQ(RunManualUpgrade(w.Rig.Comms, request, w.Rig.Prompter), TResultCode::Done)
        << w.Rig.Prompter.Messages().join(" | ").toStdString();

    EXPECT_EQ(copied, 2);
    EXPECT_EQ(installBetween, 1) << "the install between the copies is refused, not let in";
    EXPECT_EQ(w.Rig.Sim.Device.Firmware, kOld.FirmwareBytes());
    EXPECT_EQ(w.Rig.Sim.Device.Banks[0], kOld.K4FXBank()) << "the software of the package the firmware came from";
    ASSERT_TRUE(InstallNew(Installer, Globals().BaseFolder, TInstaller::OtherProcess));
    ExpectNewPackageInstalled();
}

// The K4 to K4 FX conversion from the Programs screen: its conversion file,
// firmware and software all come from the package it checked.
TEST_F(ProgramsFolderWriters, AnInstallDuringAConversionLeavesTheLoggerOnePackage)
{
    for (const TInstaller by : kInstallers) {
        SCOPED_TRACE(Name(by));
        kOld.WriteInto(Programs);
        TWindow w(8, TWindow::TLine::Serial);
        LoadSimModel(w.Rig.Sim.Device, 2);
        ASSERT_TRUE(w.Connect(8));
        w.Rig.Profile.Connection.BaudRate = 19200;
        ASSERT_TRUE(w.Rig.Profile.SaveProfile());
        w.Frame.Initialise();
        bool installed = false;
        // The conversion file is the first firmware file, the K4 FX firmware the second.
        w.AtFirmwareEnd(2, [&] { installed = InstallNew(Installer, Globals().BaseFolder, by); });
        w.Execute(305);

        ASSERT_TRUE(installed);
        EXPECT_EQ(w.Rig.Sim.Device.LoggerType, 12);
        EXPECT_EQ(w.Rig.Sim.Device.Firmware, kOld.FirmwareBytes());
        EXPECT_EQ(w.Rig.Sim.Device.Banks[0], kOld.K4FXBank()) << "the software of the package checked";
        ASSERT_FALSE(w.Rig.Prompter.Messages().isEmpty());
        EXPECT_TRUE(w.Rig.Prompter.Messages().back().startsWith(
            QLatin1String("The process to upgrade your device to a Tamrix K4FX is now complete.")))
            << w.Rig.Prompter.Messages().join(" | ").toStdString();
        ExpectNewPackageInstalled();
    }
}

} // namespace

} // namespace programs_folder_writers_test
