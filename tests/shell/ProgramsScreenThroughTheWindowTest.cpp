// ctest-label: regional
// The Programs screen reached through the window as the user reaches it:
// a Brellow GT's manual upgrade with a file the module would not take is
// refused naming the name it expects, before the module is asked anything;
// under German settings a K8's versions read with a point; General pressed
// while Connect still reads the configuration opens once the read ends; an
// activation the logger or its module refused, or whose line went, is told
// once as what happened.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <memory>
#include <string>

#include "SerialPortList.h"
#include "GTOnItsLine.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TMainStatusBar.h"
#include "TSimGTLine.h"
#include "TSimGTModule.h"
#include "TSimModels.h"
#include "TSimModem.h"
#include "TSimPty.h"
#include "TSimRig.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "TfrProgramDevice.h"
#include "TfrmMain.h"

namespace programs_screen_through_the_window_test {

namespace {

class ProgramsScreen : public ShellWindowTest {
protected:
    void TearDown() override
    {
        FWindow.reset();
        gt_on_its_line::StopGTOnItsLine(FRig, FLine);
        ShellWindowTest::TearDown();
    }
    // A Brellow GT on its serial line, its logger script behind the module.
    void ConnectGT(int type)
    {
        const TConnectionSettings serial = gt_on_its_line::StartGTOnItsLine(FClock, type, FModem, FRig, FLine);
        StoreProfile(serial);
        OpenAndConnect();
    }
    void ConnectTcp(int type)
    {
        FRig = std::make_unique<TSimRig>(FClock, type, 1);
        LoadSimModel(FRig->Device, 1, true);
        FRig->Device.SetDeviceTime(FClock.NowUtc());
        OpenAndConnectWindow(*FRig);
    }
    void OpenAndConnect()
    {
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected())
            << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    }
    TfrProgramDevice* Programs()
    {
        if (!FWindow->ExecuteAction(202))
            return nullptr;
        return dynamic_cast<TfrProgramDevice*>(FWindow->ContentFrame);
    }

    TSimModem FModem;
    std::unique_ptr<TSimRig> FRig;
    std::unique_ptr<TSimGTLine> FLine;
};

// Manual Upgrade on the Programs screen of a Brellow GT (and GT 4G), with a
// file named otherwise than the module keeps its programs: one box naming
// the expected name and the file chosen; the module was asked nothing, the
// link stays, the page stays to choose another file.
TEST_F(ProgramsScreen, AGTManualUpgradeWithAMisnamedFileSaysTheExpectedName)
{
    struct TCase {
        int Type;
        const char* File;
        const char* Expected;
    };
    const TCase cases[] = {
        {16, "script.pyc", "BrellowGT_nnn.pyc"},
        {16, "BrellowGT_007.bin", "BrellowGT_nnn.pyc"},
        {19, "BrellowGT_007.pyc", "BrellowGT_nnn.bin"},
        {19, "brellowgt_007.bin", "BrellowGT_nnn.bin"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + " " + c.File);
        FPrompter.Clear();
        ASSERT_NO_FATAL_FAILURE(ConnectGT(c.Type));
        const QString file = FDir.filePath(QLatin1String(c.File));
        ASSERT_TRUE(WriteAll(file, QByteArray(200, 'p')));
        TfrProgramDevice* screen = Programs();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(FWindow->ExecuteAction(223));
        ASSERT_EQ(screen->pgcProgram->currentWidget(), screen->tbsManual);
        screen->edtBank1->setText(file);
        ASSERT_TRUE(screen->btnManualOK->isEnabled());
        FPrompter.Clear();
        const size_t commands = FModem.Commands.size();
        const int requests = FRig->Logger.Counters.Requests;
        screen->btnManualOK->click();
        QCoreApplication::processEvents();

        const QStringList boxes = FPrompter.Messages();
        ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('\n')));
        EXPECT_TRUE(boxes.first().contains(QLatin1String(c.Expected))) << qPrintable(boxes.first());
        EXPECT_TRUE(boxes.first().contains(QLatin1String(c.File))) << qPrintable(boxes.first());
        EXPECT_TRUE(boxes.first().contains(QLatin1String("The device was not changed."))) << qPrintable(boxes.first());
        EXPECT_FALSE(boxes.first().contains(QLatin1String("cancelled or failed"))) << qPrintable(boxes.first());
        EXPECT_EQ(FModem.Commands.size(), commands) << "the module was asked nothing";
        EXPECT_EQ(FRig->Logger.Counters.Requests, requests);
        EXPECT_FALSE(FModem.Files.contains(QByteArray(c.File)));
        EXPECT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
        EXPECT_EQ(screen->pgcProgram->currentWidget(), screen->tbsManual);
        TearDown();
        SetUp();
    }
}

// Versions are names: under German settings the K8's Programs screen shows
// them with a point, never the decimal comma.
TEST_F(ProgramsScreen, AK8UnderGermanSettingsShowsVersionsWithAPoint)
{
    const TDefaultLocale german{QLocale(QLocale::German, QLocale::Germany)};
    ASSERT_NO_FATAL_FAILURE(ConnectTcp(17));
    TfrProgramDevice* screen = Programs();
    ASSERT_NE(screen, nullptr);
    QCoreApplication::processEvents();
    static const QRegularExpression commaVersion(QStringLiteral("^\\d+,\\d+(,\\d+)*$"));
    static const QRegularExpression pointVersion(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)?$"));
    int versions = 0;
    for (const char* name : {"lblSoftware", "lblK8ActiveFWVersion", "lblK8PendingFWVersion", "lblBootLoader"}) {
        auto* label = screen->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(pointVersion.match(label->text()).hasMatch()) << name << ": " << qPrintable(label->text());
        ++versions;
    }
    for (const QLabel* label : screen->findChildren<QLabel*>())
        EXPECT_FALSE(commaVersion.match(label->text()).hasMatch())
            << qPrintable(label->objectName()) << ": " << qPrintable(label->text());
    EXPECT_EQ(versions, 4);
}

// General pressed from the ribbon while Connect still reads the
// configuration: refused by the ribbon (greyed) or, when it was still at
// hand, the editor opens once the read has ended; never a press that only
// leaves a line in the status bar.
TEST_F(ProgramsScreen, GeneralPressedWhileConnectReadsTheConfigurationOpensWhenTheReadEnds)
{
    for (const int type : {13, 17}) {
        SCOPED_TRACE(type);
        FPrompter.Clear();
        FRig = std::make_unique<TSimRig>(FClock, type, 1);
        LoadSimModel(FRig->Device, 1, true);
        FRig->Device.SetDeviceTime(FClock.NowUtc());
        const TLinkDescription link = FRig->Start(TSimTransport::TcpClient);
        StoreProfile(Tcp(link.Port));
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        TfrmMain& window = *FWindow;
        bool pressed = false;
        bool atHand = false;
        QObject::connect(window.Status(), &TMainStatusBar::MessageChanged, &window, [&](const QString& text) {
            if (pressed || !text.startsWith(QLatin1String("Getting Device Configuration (")))
                return;
            pressed = true;
            atHand = window.Action(201)->isEnabled();
            window.Action(201)->trigger();
        });
        ASSERT_TRUE(window.ExecuteAction(111));
        QCoreApplication::processEvents();
        ASSERT_TRUE(pressed);
        ASSERT_TRUE(window.ConfigLoaded) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        if (atHand) {
            EXPECT_EQ(WaitUntil(FClock, 5000, 10,
                                [&] {
                                    return window.ContentFrame
                                           && window.ContentFrame->FrameName.startsWith(QLatin1String("CONFIG_"));
                                }),
                      TWaitResult::Done)
                << "General was at hand and pressed: the editor opens once the read has ended";
        }
        EXPECT_EQ(FRig->Logger.Counters.Overlaps, 0);
        TearDown();
        SetUp();
    }
}


// Activate pressed on the Programs screen of a logger that refuses the
// activation's first step, or whose line goes there, and of a Brellow GT 4G
// whose module answers "ERROR" to the switch: one box, through the window,
// telling what happened (a refusal as the refusal, a line gone as a lost
// connection), never that the device does not respond.
TEST_F(ProgramsScreen, AnActivationRefusedOrCutIsToldOnceAsItHappened)
{
    struct TCase {
        const char* Name;
        int Type;
        bool Cut; // the line goes at the activation's first request; else it is refused
        const char* Box;
        bool Connected;
    };
    const TCase cases[] = {
        {"K4 FX refuses", 12, false, "Activating the pending programs failed: the logger refused the request (NAK 4).",
         true},
        {"K4 FX line gone", 12, true,
         "Activating the pending programs failed: the connection to the device was lost. Connect again to go on.", false},
        {"GT 4G module refuses", 19, false,
         "Switching the module to its pending program failed: the logger refused the request (ERROR).", true},
        {"GT 4G line gone at the switch", 19, true,
         "The cellular module was told to run BrellowGT_009.bin in place of BrellowGT_010.bin and did not confirm it "
         "(the connection to the device was lost): it may run either. The status page shows which once the module "
         "answers (connect again if the connection was lost).",
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        if (c.Type == 19) {
            // The module outlives a case: the faults of the last one go.
            FModem.ErrorToPrefixes.clear();
            FModem.CutBefore.clear();
            FModem.LineCut = false;
            ASSERT_NO_FATAL_FAILURE(ConnectGT(19));
            (void)LoadSimGTGenerations(FModem, 19, 10, 9);
        } else {
            ASSERT_NO_FATAL_FAILURE(ConnectTcp(c.Type));
            FRig->Device.ActivationOfflineMs = 0;
            // Pending firmware 2.20 (offset 4 of the block at 0x0FD0) above the active 2.10 (offset 24).
            QByteArray block(48, '\0');
            qToLittleEndian<quint16>(220, block.data() + 4);
            qToLittleEndian<quint16>(210, block.data() + 24);
            FRig->Device.LoadMemory(0x0FD0, block);
        }
        TfrProgramDevice* screen = Programs();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->btnActivatePendingSW->isEnabled());
        if (c.Type == 19 && c.Cut) {
            FModem.CutBefore = {QByteArray("at#m2mrun=2")};
        } else if (c.Type == 19) {
            FModem.ErrorToPrefixes = {QByteArray("at#m2mrun=2")};
        } else if (c.Cut) {
            FRig->Logger.Faults.DropAfter = FRig->Logger.Counters.Requests;
        } else {
            FRig->Logger.Faults.LoseCountFrom = FRig->Logger.Counters.Requests;
            FRig->Logger.Faults.NakRequest = 1;
        }
        FPrompter.Clear();
        screen->btnActivatePendingSW->click();
        // The window tells a failure nobody told once the command has returned.
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
            FClock.Advance(100);
        }
        EXPECT_EQ(FPrompter.Messages().join(QLatin1Char('|')).toStdString(), std::string(c.Box));
        if (c.Type != 19)
            EXPECT_EQ(FRig->Device.Activations, 0);
        else
            EXPECT_EQ(FModem.RunningProgram(), QByteArray("BrellowGT_010.bin")) << "the module runs what it ran";
        EXPECT_EQ(FWindow->LoggerComms && FWindow->LoggerComms->Connected(), c.Connected);
        TearDown();
        SetUp();
    }
}

} // namespace

} // namespace programs_screen_through_the_window_test
