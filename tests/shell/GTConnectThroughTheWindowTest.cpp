// Connect pressed for a Brellow GT whose cellular module refuses to tell
// the logger's serial number: the connection goes on as with a logger that
// keeps its number to itself, but the refusal is told, once, naming the
// read and the module's word; the profile keeps the number it had.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

#include "GTOnItsLine.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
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

} // namespace gt_connect_through_the_window_test
