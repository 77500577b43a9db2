// ctest-label: regional
// ctest-regional-skip: RetrieveConfigThroughTheWindow.
// ctest-regional-skip: GTSendThroughTheWindow.
// Retrieve Config pressed in a Brellow GT's editor, through the window, with
// the logger's cellular module silent, or refusing the read: the command
// ends with one message telling what happened, naming the step, whether
// the user stays on the editor or opens another view while it waits; the
// profile and the editor keep the configuration they had.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtEndian>

#include <memory>
#include <string>

#include "Clock.h"
#include "EditorSendSteps.h"
#include "SerialPortList.h"
#include "GTOnItsLine.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSimGTLine.h"
#include "TSimGTModule.h"
#include "TSimModels.h"
#include "TSimModem.h"
#include "TSimPty.h"
#include "TSimRig.h"
#include "TestSupport.h"
#include "TfrmMain.h"

namespace retrieve_config_through_the_window_test {

namespace {

constexpr int kConfigGeneral = 201;
constexpr int kRetrieveConfig = 215;
constexpr int kOverview = 121;

class RetrieveConfigThroughTheWindow : public ShellWindowTest {
protected:
    void TearDown() override
    {
        FWindow.reset();
        gt_on_its_line::StopGTOnItsLine(FRig, FLine);
        ShellWindowTest::TearDown();
    }
    // A Brellow GT on its serial line, its configuration kept in the module,
    // connected through the window with its editor on show.
    void ConnectGT(int type)
    {
        const TConnectionSettings serial = gt_on_its_line::StartGTOnItsLine(FClock, type, FModem, FRig, FLine);
        StoreProfile(serial);
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(Told());
        ASSERT_TRUE(Connected()) << qPrintable(Told());
        ASSERT_TRUE(FWindow->ExecuteAction(kConfigGeneral)) << qPrintable(Told());
        QCoreApplication::processEvents();
    }
    // The window handles what the command left for after it until a box
    // came or a while passed.
    void LetTheWindowFinish()
    {
        (void)WaitUntil(FClock, 3000, 10, [&] {
            QCoreApplication::processEvents();
            return !FPrompter.Messages().isEmpty() && !FWindow->CommandRunning();
        });
        QCoreApplication::processEvents();
    }

    TSimModem FModem;
    std::unique_ptr<TSimRig> FRig;
    std::unique_ptr<TSimGTLine> FLine;
};

// Send Config pressed in the same editor, the module refusing or silent.
class GTSendThroughTheWindow : public RetrieveConfigThroughTheWindow {};

} // namespace

TEST_F(RetrieveConfigThroughTheWindow, AGTModuleThatIsSilentOrRefusesTheReadIsToldOnce)
{
    struct TCase {
        const char* Name;
        int Type;
        TSimModem::TMode Mode;
        bool AnotherView; // the user opens the overview while the read waits
        const char* Told; // what the one message says of the cause
        bool Connected;   // the link after the command
        // What the module holds as its configuration when the read comes
        // (none: the one it was given); it answers the read with it.
        const char* Holds = nullptr;
    };
    const TCase cases[] = {
        {"GT, silent module", 16, TSimModem::TMode::Silent, false, "No reply from the device", false},
        {"GT, silent module, another view", 16, TSimModem::TMode::Silent, true, "No reply from the device",
         false},
        {"GT 4G, silent module, another view", 19, TSimModem::TMode::Silent, true,
         "No reply from the device", false},
        {"GT, the module refuses", 16, TSimModem::TMode::Error, false, "refused", true},
        {"GT 4G, the module refuses", 19, TSimModem::TMode::Error, false, "refused", true},
        // The module answers, with a text that is no whole configuration:
        // neither its silence nor its refusal, and the link stays.
        {"GT, the module holds no whole configuration", 16, TSimModem::TMode::Normal, false,
         "not a whole configuration", true, "Gate 12\r\n7"},
        {"GT 4G, the module holds no whole configuration", 19, TSimModem::TMode::Normal, false,
         "not a whole configuration", true, "x"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(ConnectGT(c.Type));
        ASSERT_TRUE(FWindow->LoggerProfile && FWindow->LoggerProfile->ModelImage());
        const QByteArray before = *FWindow->LoggerProfile->ModelImage();
        QAction* retrieve = FWindow->Action(kRetrieveConfig);
        ASSERT_NE(retrieve, nullptr);
        ASSERT_TRUE(retrieve->isEnabled());
        FPrompter.Clear();
        const size_t commands = FModem.Commands.size();

        FModem.Mode = c.Mode;
        if (c.Holds)
            (c.Type == 16 ? FModem.Scripts : FModem.Files).insert(c.Type == 16 ? "config" : "/config", c.Holds);
        if (c.AnotherView)
            QTimer::singleShot(0, FWindow.get(), [&] {
                if (QAction* overview = FWindow->Action(kOverview); overview && overview->isEnabled())
                    overview->trigger();
            });
        retrieve->trigger();
        LetTheWindowFinish();
        FModem.Mode = TSimModem::TMode::Normal;

        EXPECT_GT(FModem.Commands.size(), commands) << "the module was asked";
        const QStringList told = FPrompter.Messages();
        EXPECT_EQ(told.size(), 1) << "one message, not none and not two: " << qPrintable(Told());
        // The step that failed stands before the cause, in the program's words.
        const QString first = told.value(0);
        EXPECT_TRUE(first.contains(QLatin1String(c.Told))) << qPrintable(first);
        // A read the program refused in its own box says so there.
        if (!c.Holds)
            EXPECT_TRUE(first.startsWith(QLatin1String("Retrieve Config"))) << qPrintable(first);
        EXPECT_FALSE(first.contains(QLatin1String("No reply")) && c.Connected) << qPrintable(first);
        EXPECT_FALSE(FWindow->CommandRunning());
        EXPECT_EQ(Connected(), c.Connected) << qPrintable(first);
        ASSERT_TRUE(FWindow->LoggerProfile && FWindow->LoggerProfile->ModelImage());
        EXPECT_EQ(*FWindow->LoggerProfile->ModelImage(), before) << "the profile keeps its configuration";
        TearDown();
        SetUp();
    }
}

// The module answers, so a refusal is the same after any reconnection: it
// is told once, as the module's refusal, with no offer to reconnect and
// send again, even to a user who agrees to every question. A silent module
// is told as silence, and the offer stays (the user declines it here).
TEST_F(GTSendThroughTheWindow, ASendTheModuleRefusesIsToldOnceAsItsRefusal)
{
    struct TCase {
        const char* Name;
        int Type;
        TSimModem::TMode Mode;
        const char* Told;   // what the first message says of the cause
        bool OfferedAgain;  // "send the configuration again" asked
    };
    const TCase cases[] = {
        {"GT, the module refuses", 16, TSimModem::TMode::Error, "refused", false},
        {"GT 4G, the module refuses", 19, TSimModem::TMode::Error, "refused", false},
        {"GT 4G, silent module", 19, TSimModem::TMode::Silent, "No reply from the device", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(ConnectGT(c.Type));
        ASSERT_NE(RetypeSiteName(*FWindow, QStringLiteral("Gate 12")), nullptr);
        QCoreApplication::processEvents();
        QAction* send = FWindow->Action(211);
        ASSERT_NE(send, nullptr);
        ASSERT_TRUE(send->isEnabled());
        const QByteArray scriptsBefore = FModem.Scripts.value(QByteArrayLiteral("config"));
        const QByteArray filesBefore = FModem.Files.value(QByteArrayLiteral("/config"));
        FPrompter.Clear();
        // Agrees three times, then declines: a send that offers itself again
        // after a refusal shows more than one box.
        for (int i = 0; i < 3; ++i)
            FPrompter.QueueResult(TModalResult::Yes);
        FPrompter.QueueResult(TModalResult::No);
        const size_t commands = FModem.Commands.size();

        FModem.Mode = c.Mode;
        send->trigger();
        LetTheWindowFinish();
        FModem.Mode = TSimModem::TMode::Normal;

        EXPECT_GT(FModem.Commands.size(), commands) << "the module was asked";
        const QStringList told = FPrompter.Messages();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told.first().startsWith(QLatin1String("The configuration was"))) << qPrintable(Told());
        EXPECT_TRUE(told.first().contains(QLatin1String(c.Told))) << qPrintable(told.join(QLatin1Char('|')));
        EXPECT_EQ(told.first().contains(QLatin1String("send the configuration again")), c.OfferedAgain)
            << qPrintable(Told());
        if (!c.OfferedAgain)
            EXPECT_EQ(told.size(), 1) << "one message: " << qPrintable(Told());
        EXPECT_FALSE(FWindow->CommandRunning());
        EXPECT_EQ(FModem.Scripts.value(QByteArrayLiteral("config")), scriptsBefore) << "the module keeps its configuration";
        EXPECT_EQ(FModem.Files.value(QByteArrayLiteral("/config")), filesBefore) << "the module keeps its configuration";
        TearDown();
        SetUp();
    }
}

// The Programs screen reads what the module holds; a module that answers
// "ERROR" to one of the questions has refused the read: one message says
// so, naming the module's word, and the link stays (the module answered).
TEST_F(RetrieveConfigThroughTheWindow, AProgramsReadTheModuleRefusesIsToldOnceAsItsRefusal)
{
    constexpr int kLoggerProgram = 202;
    const struct {
        const char* Name;
        int Type;
        QByteArray Refused; // the question the module refuses (its start)
    } cases[] = {
        {"GT, the enabled script", 16, "at#escript?"},
        {"GT, the script list", 16, "at#lscript"},
        {"GT 4G, the program settings", 19, "at#m2mread=\"/mod/appcfg.ini\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(ConnectGT(c.Type));
        FModem.Answers.insert("at#escript?", "#ESCRIPT: \"BrellowGT_005.pyc\"");
        FModem.Answers.insert("at#lscript", "#LSCRIPT: \"BrellowGT_005.pyc\",40000");
        FModem.Answers.insert("at#m2mlist", "#M2MLIST: \"/mod/appcfg.ini\",120");
        FModem.Answers.insert("at#m2mread=\"/mod/appcfg.ini\"", "[app]");
        FModem.ErrorToPrefixes = {c.Refused};
        FPrompter.Clear();
        const int errors = FModem.Errors;

        ASSERT_TRUE(FWindow->ExecuteAction(kLoggerProgram)) << qPrintable(Told());
        LetTheWindowFinish();
        FModem.ErrorToPrefixes.clear();

        EXPECT_GT(FModem.Errors, errors) << "the module refused";
        const QStringList told = FPrompter.Messages();
        ASSERT_EQ(told.size(), 1) << "one message, not none and not two: " << qPrintable(Told());
        EXPECT_TRUE(told[0].contains(QLatin1String("refused")) && told[0].contains(QLatin1String("ERROR")))
            << qPrintable(told[0]);
        EXPECT_FALSE(FWindow->CommandRunning());
        EXPECT_TRUE(Connected()) << "the module answered: the link stays";
        TearDown();
        SetUp();
    }
}

} // namespace retrieve_config_through_the_window_test
