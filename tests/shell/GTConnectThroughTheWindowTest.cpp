// Connect pressed for a Brellow GT whose cellular module refuses to tell
// the logger's serial number: the connection goes on as with a logger that
// keeps its number to itself, but the refusal is told, once, naming the
// read and the module's word; the profile keeps the number it had.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <memory>

#include "GTOnItsLine.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TProfileSession.h"
#include "TSimChannel.h"
#include "TSimGTLine.h"
#include "TSimModem.h"
#include "TSimRig.h"
#include "TfrmMain.h"

namespace gt_connect_through_the_window_test {

namespace {

class GTConnectThroughTheWindow : public ShellWindowTest {
protected:
    void TearDown() override
    {
        FWindow.reset();
        gt_on_its_line::StopGTOnItsLine(FRig, FLine);
        ShellWindowTest::TearDown();
    }

    TSimModem FModem;
    std::unique_ptr<TSimRig> FRig;
    std::unique_ptr<TSimGTLine> FLine;
};

// The serial line cut as the program asks the module a given command: what
// came before it reaches the module's line, the command itself is lost with
// the line.
class TCutAtCommand final : public TSimPeer {
public:
    TCutAtCommand(TSimPeer& line, QByteArray command) : FLine(line), FCommand(std::move(command)) {}
    void Received(TSimChannel& channel, const QByteArray& bytes) override
    {
        if (FCut)
            return;
        FSeen += bytes.toLower();
        if (FSeen.contains(FCommand)) {
            FCut = true;
            channel.Drop();
            return;
        }
        if (FSeen.size() > 4096)
            FSeen = FSeen.right(256);
        FLine.Received(channel, bytes);
    }
    void Closed(TSimChannel& channel) override { FLine.Closed(channel); }
    bool FCut = false;

private:
    TSimPeer& FLine;
    QByteArray FCommand;
    QByteArray FSeen;
};

} // namespace

TEST_F(GTConnectThroughTheWindow, AModuleRefusingTheSerialNumberIsToldAndTheConnectionGoesOn)
{
    struct TCase {
        const char* Name;
        int Type;
        const char* Refused; // the start of the read the module answers ERROR
    };
    const TCase cases[] = {
        {"GT", 16, "at#rscript=\"calib\""},
        {"GT 4G", 19, "at#m2mread=\"/calib\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TConnectionSettings serial = gt_on_its_line::StartGTOnItsLine(FClock, c.Type, FModem, FRig, FLine);
        StoreProfile(serial);
        FModem.ErrorToPrefixes << QByteArray(c.Refused);
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->LoggerProfile);
        const QString known = FWindow->LoggerProfile->SerialNo;
        FPrompter.Clear();

        (void)FWindow->ExecuteAction(111);
        QCoreApplication::processEvents();

        EXPECT_GT(FModem.Errors, 0) << "the module refused";
        const QStringList told = FPrompter.Messages();
        ASSERT_EQ(told.size(), 1) << "one message, not none and not two: " << qPrintable(Told());
        EXPECT_TRUE(told.front().contains(QLatin1String("refused reading the logger's serial number")))
            << qPrintable(told.front());
        EXPECT_TRUE(told.front().contains(QLatin1String("\"ERROR\""))) << qPrintable(told.front());
        EXPECT_FALSE(told.front().contains(QLatin1String("No reply"))) << qPrintable(told.front());
        EXPECT_TRUE(Connected()) << "a refusal is no lost link";
        ASSERT_TRUE(FWindow->LoggerProfile);
        EXPECT_EQ(FWindow->LoggerProfile->SerialNo, known);
        TearDown();
        SetUp();
    }
}

// A module that takes the serial-number read and never answers it: the
// Connect command ends as silent, naming the read, and the user is told
// once; the connection goes on without the configuration, and the profile
// keeps its number. A line cut as the read goes out ends as a lost link,
// never as done.
TEST_F(GTConnectThroughTheWindow, AModuleSilentToTheSerialNumberIsToldAndALineCutThereIsALostLink)
{
    struct TCase {
        const char* Name;
        int Type;
        const char* Read; // the serial-number read, as the module gets it
        bool Cut;         // the line is cut as the read goes out
    };
    const TCase cases[] = {
        {"GT, silent", 16, "at#rscript=\"calib\"", false},
        {"GT 4G, silent", 19, "at#m2mread=\"/calib\"", false},
        {"GT, cut", 16, "at#rscript=\"calib\"", true},
        {"GT 4G, cut", 19, "at#m2mread=\"/calib\"", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TConnectionSettings serial = gt_on_its_line::StartGTOnItsLine(FClock, c.Type, FModem, FRig, FLine);
        StoreProfile(serial);
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->LoggerProfile);
        const QString known = FWindow->LoggerProfile->SerialNo;
        FPrompter.Clear();
        std::unique_ptr<TCutAtCommand> cutter;
        FModem.SilentTo.clear();
        if (c.Cut) {
            cutter = std::make_unique<TCutAtCommand>(*FLine, QByteArray(c.Read));
            FRig->Pty()->SetPeer(*cutter);
        } else {
            FModem.SilentTo.insert(QByteArray(c.Read));
        }
        const int ended = FWindow->Session().DeviceEnded();

        (void)FWindow->ExecuteAction(111);
        QCoreApplication::processEvents();

        const std::vector<TCommandEnd> ends = FWindow->Session().DeviceEndsSince(ended);
        const auto failed = std::find_if(ends.begin(), ends.end(),
                                         [](const TCommandEnd& e) { return e.Outcome != TCommandOutcome::Done; });
        ASSERT_NE(failed, ends.end()) << "the read's failure is dropped: every command ended as done";
        EXPECT_EQ(failed->Outcome, c.Cut ? TCommandOutcome::Cut : TCommandOutcome::Silent)
            << OutcomeName(failed->Outcome);
        EXPECT_EQ(failed->Request, QStringLiteral("reading the logger's serial number")) << qPrintable(failed->Request);
        const QStringList told = FPrompter.Messages();
        ASSERT_EQ(told.size(), 1) << "one message, not none and not two: " << qPrintable(Told());
        if (c.Cut) {
            EXPECT_TRUE(told.front().contains(QLatin1String("lost"))) << qPrintable(told.front());
            EXPECT_FALSE(Connected());
        } else {
            EXPECT_TRUE(told.front().contains(QLatin1String("did not answer reading the logger's serial number")))
                << qPrintable(told.front());
            EXPECT_TRUE(Connected()) << "the connection goes on without the configuration";
        }
        ASSERT_TRUE(FWindow->LoggerProfile);
        EXPECT_EQ(FWindow->LoggerProfile->SerialNo, known);
        if (cutter)
            FRig->Pty()->SetPeer(*FLine);
        TearDown();
        SetUp();
    }
}

// Retrieve Calibration reads the logger's serial number again: a module that
// refuses that read, or leaves it unanswered, is told once, naming the read,
// as at Connect, and the connection and the profile's number stay.
TEST_F(GTConnectThroughTheWindow, RetrieveCalibrationTellsAModuleThatWillNotTellTheSerialNumber)
{
    struct TCase {
        const char* Name;
        int Type;
        const char* Read;
        bool Silent; // else the module answers ERROR
        const char* Told;
    };
    const TCase cases[] = {
        {"GT, refused", 16, "at#rscript=\"calib\"", false, "refused reading the logger's serial number"},
        {"GT 4G, refused", 19, "at#m2mread=\"/calib\"", false, "refused reading the logger's serial number"},
        {"GT, silent", 16, "at#rscript=\"calib\"", true, "did not answer reading the logger's serial number"},
        {"GT 4G, silent", 19, "at#m2mread=\"/calib\"", true, "did not answer reading the logger's serial number"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FModem.SilentTo.clear();
        FModem.ErrorToPrefixes.clear();
        const TConnectionSettings serial = gt_on_its_line::StartGTOnItsLine(FClock, c.Type, FModem, FRig, FLine);
        StoreProfile(serial);
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(Told());
        ASSERT_TRUE(Connected()) << qPrintable(Told());
        ASSERT_TRUE(FWindow->LoggerProfile);
        const QString known = FWindow->LoggerProfile->SerialNo;
        ASSERT_TRUE(FWindow->ExecuteAction(401)) << qPrintable(Told()); // the calibration view carries it out
        QCoreApplication::processEvents();
        FPrompter.Clear();
        if (c.Silent)
            FModem.SilentTo.insert(QByteArray(c.Read));
        else
            FModem.ErrorToPrefixes << QByteArray(c.Read);

        ASSERT_TRUE(FWindow->ExecuteAction(403));
        QCoreApplication::processEvents();

        const QStringList told = FPrompter.Messages();
        ASSERT_EQ(told.size(), 1) << "one message, not none and not two: " << qPrintable(Told());
        EXPECT_TRUE(told.front().contains(QLatin1String(c.Told))) << qPrintable(told.front());
        EXPECT_TRUE(Connected());
        ASSERT_TRUE(FWindow->LoggerProfile);
        EXPECT_EQ(FWindow->LoggerProfile->SerialNo, known);
        TearDown();
        SetUp();
    }
}

} // namespace gt_connect_through_the_window_test
