// The connections the window ends itself, through the real window and the
// simulated logger over loopback TCP: a logger that is not the profile's
// own, a model the program does not support, a former Tamrix K9 whose
// question is answered No, and one whose conversion is declined. Each close
// is the program's decision and goes through the link's own closer: the user
// reads why it ended, and never that the connection was lost, neither at
// once nor once the window has looked at the link again.
#include <gtest/gtest.h>

#include <QDir>

#include <memory>

#include "Clock.h"
#include "Globals.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSimRig.h"
#include "TestSupport.h"
#include "TfrmMain.h"

namespace closes_the_window_makes_test {

namespace {

const QString kLost = QStringLiteral("The connection to the device was lost");

class ClosesTheWindowMakesTest : public ShellWindowTest {
protected:
    // Lets the window handle what its close left behind (the retired device
    // object, the look at the link after the command), as the event loop
    // would while the user reads the message.
    void LetTheWindowLookAgain(TfrmMain& window)
    {
        (void)WaitUntil(FClock, 3000, 10, [] { return false; });
        window.UpdateStatus();
        window.UpdateStatus();
    }
    QString Messages() const { return FPrompter.Messages().join(QLatin1Char('\n')); }
};

} // namespace

TEST_F(ClosesTheWindowMakesTest, ACloseTheWindowDecidesIsToldAsWhatItIsNeverAsALostConnection)
{
    struct TCase {
        const char* Name;
        int Model;                 // the simulated logger's type code
        QByteArray Serial;         // its serial number ("" none)
        const char* ProfileSerial; // the stored profile's logger (nullptr: none yet)
        std::vector<int> Answers;  // the user's answers, in order
        const char* Told;          // in what the user reads
    };
    const TCase cases[] = {
        {"another logger than the profile's", 13, "SIM0002", "SIM0001", {}, "reports the serial number \"SIM0002\""},
        {"a model that is not supported", 6, "SIM0003", nullptr, {}, ""},
        {"a former K9 the user will not keep", 9, "SIM0004", nullptr, {TModalResult::No}, ""},
        {"a former K9 whose conversion is declined", 9, "SIM0005", nullptr, {TModalResult::Yes, TModalResult::No},
         "Tamrix K9FX"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FPrompter.Clear();
        TSimRig rig(FClock, c.Model, 1);
        rig.Device.LoadMemory(1024 + 22, c.Serial.leftJustified(16, '\0').left(16));
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        if (c.ProfileSerial) {
            TLoggerProfile stored(FBase);
            stored.Name = QStringLiteral("Weir 3");
            ASSERT_TRUE(stored.LoadProfile());
            stored.SerialNo = QString::fromLatin1(c.ProfileSerial);
            stored.SetLoggerType(13);
            ASSERT_TRUE(stored.SaveProfile()) << qPrintable(stored.LastError());
        }
        for (const int answer : c.Answers)
            FPrompter.QueueResult(answer);
        FWindow = std::make_unique<TfrmMain>(Services());
        TfrmMain& window = *FWindow;
        ASSERT_TRUE(window.ExecuteAction(102));
        (void)window.ExecuteAction(111);
        LetTheWindowLookAgain(window);

        EXPECT_FALSE(window.LoggerComms && window.LoggerComms->Connected()) << "the window closed the link";
        EXPECT_FALSE(Messages().contains(kLost)) << qPrintable(Messages());
        EXPECT_TRUE(Messages().contains(QString::fromUtf8(c.Told))) << qPrintable(Messages());
        EXPECT_FALSE(Messages().isEmpty()) << "the user is told why the connection ended";
        EXPECT_FALSE(window.LostPromptPending);
        FWindow.reset();
    }
}

} // namespace closes_the_window_makes_test
