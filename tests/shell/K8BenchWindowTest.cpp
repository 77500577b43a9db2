// A K8 calibrated at the factory bench through the window stays the logger
// its profile names: after Perform TamrixK8 Calibration, Disconnect and
// Connect to the logger's own profile are accepted, against the simulated K8
// and its simulated bench.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>

#include <memory>

#include "../factory/BenchOperator.h"
#include "Globals.h"
#include "ManufacturingDbSettings.h"
#include "Registry.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSimBench.h"
#include "TSimModels.h"
#include "TSimRig.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"

namespace k8_bench_window_test {

namespace {

constexpr int kK8 = 17;

class K8BenchWindowTest : public ShellWindowTest {};

} // namespace

TEST_F(K8BenchWindowTest, AfterABenchCalibrationTheLoggersOwnProfileIsAcceptedAgain)
{
    // The K8 "K8W60002" with its bench; its profile "K8 Two" is filed under
    // that number.
    TSimRig rig(FClock, kK8, 1);
    LoadSimModel(rig.Device, 1);
    rig.Device.LoadMemory(1024 + 22, QByteArray("K8W60002").leftJustified(16, '\0'));
    rig.Device.Databases[TSimDevice::kServiceLogAddress] = QByteArray();
    const QByteArray identity = rig.Device.Memory(1024, 256);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    TSimBench bench(rig.Device);
    ASSERT_TRUE(bench.Start());
    bench.Inputs = {{{1.02, 40}, {0.98, 25}, {1.01, 12}, {0.99, 8}, {1.03, 30}}};
    bench.Output = {1.015, 6};
    {
        const auto key = OpenAppKey(QStringLiteral("Bench"));
        WriteKeyString(*key, QStringLiteral("MeterResource"),
                       QStringLiteral("TCPIP0::127.0.0.1::%1::SOCKET").arg(bench.MeterPort()));
        WriteKeyString(*key, QStringLiteral("SupplyResource"), QStringLiteral("TCPIP0::127.0.0.1::INSTR"));
        WriteKeyInt(*key, QStringLiteral("LanPort"), bench.SupplyPort());
        const auto db = OpenAppKey(QString::fromLatin1(kManufacturingDbGroup));
        WriteKeyString(*db, QStringLiteral("Engine"), QStringLiteral("SQLite"));
        WriteKeyString(*db, QStringLiteral("SQLiteFile"), FDir.filePath(QStringLiteral("Manufacturing.sqlite")));
    }
    {
        TLoggerProfile known(FBase);
        known.Name = QStringLiteral("K8 Two");
        known.SerialNo = QStringLiteral("K8W60002");
        known.Connection = Tcp(link.Port);
        known.SetLoggerType(kK8);
        QDir().mkpath(FBase + QStringLiteral("K8W60002/Data"));
        ASSERT_TRUE(known.SaveProfile()) << qPrintable(known.LastError());
    }

    // The operator at the bench answers the window's dialogs.
    TBenchOperator bencher(bench);
    TMainServices services = Services(bencher);
    services.ChooseProfile = [] { return std::make_pair(QStringLiteral("K8 Two"), QStringLiteral("K8W60002")); };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    TfrmMain& window = *FWindow;
    const auto said = [&bencher] { return bencher.Messages.join(QLatin1Char('\n')).toStdString(); };
    ASSERT_TRUE(window.ExecuteAction(102));
    ASSERT_TRUE(window.ExecuteAction(111)) << said();
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected()) << said();
    ASSERT_EQ(window.LoggerProfile->SerialNo, QStringLiteral("K8W60002"));

    // Calibration, then Perform TamrixK8 Calibration.
    ASSERT_TRUE(window.ExecuteAction(401)) << said();
    ASSERT_NE(window.ContentFrame, nullptr);
    ASSERT_EQ(window.ContentFrame->FrameName, QStringLiteral("CALIBRATION"));
    auto* serial = window.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->text(), QStringLiteral("K8W60002"));
    bencher.Messages.clear();
    ASSERT_TRUE(window.ExecuteAction(406)) << said();
    ASSERT_FALSE(bencher.Messages.isEmpty());
    ASSERT_EQ(bencher.Messages.last(), QStringLiteral("Calibration of TamrixK8 Complete")) << said();
    EXPECT_EQ(rig.Device.K8CalibrationTable().left(8), QByteArray("K8W60002"));
    EXPECT_EQ(rig.Device.Memory(1024, 256), identity) << "the identity the logger tells is as it was";

    // Disconnect and Connect: the logger's own profile is accepted.
    ASSERT_TRUE(window.ExecuteAction(112));
    ASSERT_FALSE(window.LoggerComms && window.LoggerComms->Connected());
    bencher.Messages.clear();
    ASSERT_TRUE(window.ExecuteAction(111)) << said();
    EXPECT_TRUE(window.LoggerComms && window.LoggerComms->Connected()) << said();
    EXPECT_FALSE(bencher.Messages.join(QLatin1Char('\n')).contains(QStringLiteral("belongs to the logger"))) << said();
    ASSERT_NE(window.LoggerProfile, nullptr);
    EXPECT_EQ(window.LoggerProfile->Name, QStringLiteral("K8 Two"));
    EXPECT_EQ(window.LoggerProfile->SerialNo, QStringLiteral("K8W60002"));
    EXPECT_EQ(window.LoggerProfile->CalibrationBlock.mid(22, 8), QByteArray("K8W60002"));
    FWindow.reset();
}

} // namespace k8_bench_window_test
