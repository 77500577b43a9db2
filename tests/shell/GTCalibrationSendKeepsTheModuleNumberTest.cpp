// Send Calibration through the calibration window on a Brellow GT whose
// module holds its number padded with blanks: with nothing edited, the
// module keeps the bytes it held; a number the user types is written. What
// is right is read from the simulated module's calibration file.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "../factory/EngineSettings.h"
#include "GTOnItsLine.h"
#include "ManufacturingDbSettings.h"
#include "ShellWindowTest.h"
#include "TSimGTLine.h"
#include "TSimGTModule.h"
#include "TSimModem.h"
#include "TSimRig.h"
#include "TfrContentFrame.h"

namespace gt_calibration_send_keeps_the_module_number_test {

namespace {

class GTCalibrationSendKeepsTheModuleNumber : public ShellWindowTest {
protected:
    void TearDown() override
    {
        FWindow.reset();
        gt_on_its_line::StopGTOnItsLine(FRig, FLine);
        ShellWindowTest::TearDown();
    }

    // The GT's calibration file as the module keeps it, for a number.
    static QByteArray CalibrationFile(const QByteArray& serial)
    {
        QByteArray scrambled;
        for (qsizetype i = 0; i < serial.size(); ++i)
            scrambled += char(quint8(serial[i]) ^ quint8(0x5A + i));
        return scrambled.toHex().toUpper();
    }
    QByteArray HeldFile(int type) const
    {
        return type == 19 ? FModem->Files.value("/calib") : FModem->Scripts.value("calib");
    }

    // A GT of the type whose module holds serial, "Weir 3" connected to it
    // with the calibration window shown.
    void Begin(int type, const QByteArray& serial)
    {
        FWindow.reset();
        gt_on_its_line::StopGTOnItsLine(FRig, FLine);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FModem = std::make_unique<TSimModem>();
        const TConnectionSettings line = gt_on_its_line::StartGTOnItsLine(FClock, type, *FModem, FRig, FLine);
        (void)LoadSimGTModule(*FModem, type, serial, 1);
        ASSERT_EQ(HeldFile(type), CalibrationFile(serial));
        ASSERT_TRUE(UseManufacturingDb(TDbEngine::SQLite,
                                       FDbDir.filePath(QStringLiteral("Manufacturing%1.sqlite").arg(++FDbCount)))
                        .isEmpty());
        StoreProfile(line);
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(Told());
        ASSERT_TRUE(Connected()) << qPrintable(Told());
        ASSERT_TRUE(FWindow->ExecuteAction(401)) << qPrintable(Told());
        ASSERT_NE(FWindow->ContentFrame, nullptr);
    }

    std::unique_ptr<TSimRig> FRig;
    std::unique_ptr<TSimGTLine> FLine;
    std::unique_ptr<TSimModem> FModem;
    QTemporaryDir FDbDir;
    int FDbCount = 0;
};

} // namespace

TEST_F(GTCalibrationSendKeepsTheModuleNumber, ASendWithNothingEditedLeavesTheModulesNumberAsItHeldIt)
{
    const struct {
        const char* Label;
        int Type;
        QByteArray Held;
        const char* Typed; // what the user types, none: nothing edited
        QByteArray Written;
    } cases[] = {
        {"GT, a number padded at both ends", 16, " X12 ", nullptr, " X12 "},
        {"GT 4G, a number padded at both ends", 19, " X12 ", nullptr, " X12 "},
        {"GT, a number padded at the end", 16, "SIM0001  ", nullptr, "SIM0001  "},
        {"GT 4G, a plain number", 19, "SIM0001", nullptr, "SIM0001"},
        {"GT, a number the user types over a padded one", 16, " X12 ", "X13", "X13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        ASSERT_NO_FATAL_FAILURE(Begin(c.Type, c.Held));
        auto* serial = FWindow->ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
        ASSERT_NE(serial, nullptr);
        EXPECT_EQ(serial->text(), QString::fromLatin1(c.Held).trimmed()) << "the number the logger goes by";
        if (c.Typed)
            serial->setText(QString::fromLatin1(c.Typed));
        FPrompter.Clear();
        FPrompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(FWindow->ExecuteAction(402));
        EXPECT_TRUE(Told().contains(QLatin1String("Calibration Table update successful"))) << qPrintable(Told());
        EXPECT_EQ(HeldFile(c.Type).toStdString(), CalibrationFile(c.Written).toStdString());
    }
}

} // namespace gt_calibration_send_keeps_the_module_number_test
