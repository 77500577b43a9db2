// ctest-label: regional
// Model conversions from the Programs screen against the simulated logger:
// the catalogue's files for the new model, the refusal before the first
// device step when the package lacks any of them, the outcome message.
#include "ConversionPackage.h"
#include "DeviceRig.h"

#include "Globals.h"
#include "PmWire.h"
#include "ProgramActions.h"
#include "TSimModels.h"
#include "TestSupport.h"
#include "TfrProgramDevice.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <string>

#include <gtest/gtest.h>

namespace conversion_run_test {

namespace {

QByteArray Calibration()
{
    QByteArray c(256, '\0');
    c.replace(38, 7, "Vm/1.00");
    return c;
}

TEST(ConversionRun, ConvertsAndReconnectsAsTheNewModel)
{
    struct TCase {
        const char* Name;
        int Tag;
        int From;
        int To;
        const char* Message;
    };
    const TCase cases[] = {
        {"K4 to K4 FX", 305, 8, 12, "The process to upgrade your device to a Tamrix K4FX is now complete."},
        {"K9 X to K9 FX", 301, 10, 13, "The process to upgrade your device to a Tamrix K9FX is now complete."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModuleRig m(c.From);
        LoadSimModel(m.Rig.Sim.Device, 2);
        m.Rig.Modem.VersionAnswer = "R7.46.0 Q26Elite";
        ASSERT_TRUE(m.Rig.ConnectAs(c.From));
        m.Rig.Profile.Connection.BaudRate = 19200;
        m.Rig.Profile.CalibrationBlock = Calibration();
        ASSERT_TRUE(m.Rig.Profile.SaveProfile());
        const QString programs = m.Rig.Comms.BaseFolder + QStringLiteral("Programs/");
        WriteConversionPackage(programs, QString::fromUtf8(kConversionCatalogue));

        EXPECT_EQ(RunConversion(c.Tag, m.Rig.Comms, programs, m.Rig.Prompter), TResultCode::Done);
        EXPECT_EQ(m.Rig.Sim.Device.LoggerType, c.To);
        EXPECT_EQ(m.Rig.Sim.Device.Firmware, QByteArray(600, 'F'));
        EXPECT_EQ(m.Rig.Sim.Device.Banks[0], QByteArray(300, 'S'));
        // The profile file as the next session reads it.
        TLoggerProfile stored(m.Rig.Profile.BaseFolder());
        stored.Name = m.Rig.Profile.Name;
        ASSERT_TRUE(stored.LoadProfile());
        EXPECT_EQ(stored.Type, c.To);
        EXPECT_EQ(stored.Connection.BaudRate, 115200);
        ASSERT_FALSE(m.Rig.Prompter.Messages().isEmpty());
        EXPECT_TRUE(m.Rig.Prompter.Messages().back().startsWith(QLatin1String(c.Message)));
    }
}

// Abort pressed once the conversion file and the firmware went: the logger
// is already another model holding part of the package, and the message
// says that instead of "errors were encountered".
TEST(ConversionRun, AnAbortAfterPartOfItWentIsToldAsSentInPart)
{
    TModuleRig m(8);
    LoadSimModel(m.Rig.Sim.Device, 2);
    m.Rig.Modem.VersionAnswer = "R7.46.0 Q26Elite";
    ASSERT_TRUE(m.Rig.ConnectAs(8));
    m.Rig.Profile.Connection.BaudRate = 19200;
    m.Rig.Profile.CalibrationBlock = Calibration();
    ASSERT_TRUE(m.Rig.Profile.SaveProfile());
    const QString programs = m.Rig.Comms.BaseFolder + QStringLiteral("Programs/");
    WriteConversionPackage(programs, QString::fromUtf8(kConversionCatalogue));
    m.Rig.AbortOnText = QStringLiteral("Sending Software Bank 1");

    EXPECT_EQ(RunConversion(305, m.Rig.Comms, programs, m.Rig.Prompter), TResultCode::Cancelled);
    EXPECT_EQ(m.Rig.Sim.Device.LoggerType, 12) << "the conversion file went";
    const QStringList told = m.Rig.Prompter.Messages();
    ASSERT_EQ(told.size(), 1) << qPrintable(told.join('|'));
    EXPECT_TRUE(told.front().startsWith(
        QStringLiteral("The upgrade to a Tamrix K4FX was stopped by Abort after part of it had gone to the logger")))
        << qPrintable(told.front());
}

// The K9 FX's clock is set to UTC as the last step of the conversion, after
// minutes of loads and two activations. The offset from the PC's clock to
// UTC is the one in force at that step: a daylight change during the loads
// must not leave the logger an hour (Lord Howe: half an hour) off UTC. The
// conversion is started as the Programs screen's command, and what is right
// is the simulated logger's own clock against the UTC instant.
TEST(ConversionRun, TheK9FXClockIsUTCAlsoAcrossADaylightChangeDuringTheLoads)
{
    struct TCase {
        const char* Name;
        const char* Zone;
        QDateTime Change; // an instant the loads run across (UTC)
    };
    const TCase cases[] = {
        {"UTC", "UTC", QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC)},
        {"Berlin, into summer time", "Europe/Berlin", QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC)},
        {"Berlin, back to winter time", "Europe/Berlin", QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC)},
        {"Lord Howe, half an hour back", "Australia/Lord_Howe", QDateTime(QDate(2026, 4, 4), QTime(15, 0), Qt::UTC)},
        {"Lord Howe, half an hour on", "Australia/Lord_Howe", QDateTime(QDate(2026, 10, 3), QTime(15, 30), Qt::UTC)},
        {"Kiritimati", "Pacific/Kiritimati", QDateTime(QDate(2026, 10, 3), QTime(15, 30), Qt::UTC)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QTimeZone zone(QByteArray(c.Zone));
        ASSERT_TRUE(zone.isValid());
        TModuleRig m(10);
        LoadSimModel(m.Rig.Sim.Device, 2);
        m.Rig.Modem.VersionAnswer = "R7.46.0 Q26Elite";
        ASSERT_TRUE(m.Rig.ConnectAs(10));
        m.Rig.Comms.Zone = zone;
        m.Rig.Profile.Connection.BaudRate = 19200;
        m.Rig.Profile.CalibrationBlock = Calibration();
        ASSERT_TRUE(m.Rig.Profile.SaveProfile());
        Globals().BaseFolder = m.Rig.Base.path() + QLatin1Char('/');
        WriteConversionPackage(Globals().BaseFolder + QStringLiteral("Programs/"), QString::fromUtf8(kConversionCatalogue));

        TfrProgramDevice frame(nullptr);
        frame.LoggerComms = &m.Rig.Comms;
        frame.LoggerProfile = &m.Rig.Profile;
        frame.WindowPrompter = &m.Rig.Prompter;
        frame.WindowClock = &m.Rig.Clock;
        frame.Initialise();

        // Once the logger is back as a K9 FX, the PC's clock stands a few
        // seconds before the change; the loads and activations that follow
        // take it across.
        const auto shown = m.Rig.Comms.OnStatus;
        bool moved = false;
        m.Rig.Comms.OnStatus = [&](TLoggerCommunication& comms, const QString& text, bool tx, bool rx, bool refresh) {
            if (!moved && m.Rig.Profile.Type == 13) {
                moved = true;
                m.Rig.Clock.Advance(m.Rig.Clock.NowUtc().msecsTo(c.Change.addSecs(-3)));
            }
            shown(comms, text, tx, rx, refresh);
        };
        QAction convert;
        convert.setData(301);
        frame.ActionExecute(convert);

        ASSERT_TRUE(moved);
        ASSERT_EQ(m.Rig.Sim.Device.LoggerType, 13);
        ASSERT_GT(m.Rig.Clock.NowUtc(), c.Change) << "the loads ran across the change";
        // The logger keeps clock fields; a K9 FX keeps them in UTC.
        const QDateTime logger = m.Rig.Sim.Device.DeviceTime();
        const QDateTime utc = m.Rig.Clock.NowUtc();
        const QDateTime fields(logger.date(), logger.time(), Qt::UTC);
        EXPECT_LE(qAbs(fields.secsTo(utc)), 5) << fields.toString(Qt::ISODate).toStdString() << " against UTC "
                                               << utc.toString(Qt::ISODate).toStdString();
        ASSERT_FALSE(m.Rig.Prompter.Messages().isEmpty());
        EXPECT_TRUE(m.Rig.Prompter.Messages().back().startsWith(
            QLatin1String("The process to upgrade your device to a Tamrix K9FX is now complete.")));
    }
}

TEST(ConversionRun, IncompletePackageIsRefusedBeforeTheDevice)
{
    struct TCase {
        const char* Name;
        int Tag;
        int From;
        QString Catalogue; // null: none
    };
    const QString full = QString::fromUtf8(kConversionCatalogue);
    const TCase cases[] = {
        {"no catalogue", 305, 8, QString()},
        {"no firmware file named", 305, 8, QString(full).replace(QStringLiteral("fwFiles=\"k4fx.bin\""),
                                                                  QStringLiteral("fwFiles=\"\""))},
        {"no software named", 305, 8, QString(full).replace(QStringLiteral("swFiles=\"k4fx1.k4fx\""),
                                                             QStringLiteral("swFiles=\"\""))},
        {"K9 FX without OpenAT files", 301, 10, QString(full).replace(QStringLiteral("<OpenAT files=\"OpenAT_1_20.dwl\"/>"),
                                                                       QString())},
        {"a name outside the Programs folder", 305, 8,
         QString(full).replace(QStringLiteral("k4fx.bin"), QStringLiteral("../k4fx.bin"))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.From, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(c.From));
        rig.Profile.CalibrationBlock = Calibration();
        const QString programs = rig.Comms.BaseFolder + QStringLiteral("Programs/");
        WriteConversionPackage(programs, c.Catalogue);
        rig.Sim.Logger.RequestLog.clear();
        EXPECT_EQ(RunConversion(c.Tag, rig.Comms, programs, rig.Prompter), TResultCode::BadArgument);
        EXPECT_TRUE(rig.Sim.Logger.RequestLog.empty());
        EXPECT_EQ(rig.Sim.Device.LoggerType, c.From);
        EXPECT_EQ(rig.Profile.Type, c.From);
        ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
        EXPECT_TRUE(rig.Prompter.Messages().back().contains(QStringLiteral("has not been changed")));
    }
}

// A package whose catalogue names a file it does not hold, or holds empty
// (a package cut short while it was unpacked): the conversion, started from
// the Programs screen, is refused before the first request that changes the
// logger, naming the file; the logger stays the model it was, and no "errors
// were encountered" follows.
TEST(ConversionRun, AFileThePackageLacksIsRefusedBeforeTheLoggerChanges)
{
    struct TCase {
        const char* Name;
        int Tag;
        int From;
        const char* Missing; // in the Programs folder
    };
    const TCase cases[] = {
        {"K9 FX conversion file", 301, 10, "TamrixK9FX_Conversion.fls"},
        {"K9 FX firmware", 301, 10, "k9fx.bin"},
        {"K9 FX bank 1", 301, 10, "k9fx1.k9fx"},
        {"K9 FX bank 2", 301, 10, "k9fx2.k9fx"},
        {"K9 FX bank 3", 301, 10, "k9fx3.k9fx"},
        {"K9 FX OpenAT", 301, 10, "OpenAT_1_20.dwl"},
        {"K4 FX conversion file", 305, 8, "TamrixK4FX_Conversion.fls"},
        {"K4 FX firmware", 305, 8, "k4fx.bin"},
        {"K4 FX bank 1", 305, 8, "k4fx1.k4fx"},
    };
    for (const bool empty : {false, true}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (empty ? " empty" : " missing"));
            TDeviceRig rig(c.From, TSimTransport::TcpClient);
            ASSERT_TRUE(rig.ConnectAs(c.From));
            rig.Profile.CalibrationBlock = Calibration();
            Globals().BaseFolder = rig.Base.path() + QLatin1Char('/');
            rig.Comms.BaseFolder = Globals().BaseFolder;
            const QString programs = Globals().BaseFolder + QStringLiteral("Programs/");
            WriteConversionPackage(programs, QString::fromUtf8(kConversionCatalogue));
            const QString missing = programs + QLatin1String(c.Missing);
            if (empty)
                ASSERT_TRUE(WriteAll(missing, QByteArray()));
            else
                ASSERT_TRUE(QFile::remove(missing));

            TfrProgramDevice frame(nullptr);
            frame.LoggerComms = &rig.Comms;
            frame.LoggerProfile = &rig.Profile;
            frame.WindowPrompter = &rig.Prompter;
            frame.WindowClock = &rig.Clock;
            frame.Initialise();
            rig.Prompter.Clear();
            rig.Sim.Logger.RequestLog.clear();
            rig.Sim.Device.Writes.clear();
            QAction convert;
            convert.setData(c.Tag);
            frame.ActionExecute(convert);

            // The logger was at most read (the screen reads its status again).
            for (const TPmFrame& request : rig.Sim.Logger.RequestLog)
                EXPECT_TRUE(request.Class == PmWire::kClassRead || request.Class == PmWire::kClassDatabaseRead)
                    << "function " << int(request.Function);
            EXPECT_TRUE(rig.Sim.Device.Writes.empty());
            EXPECT_TRUE(rig.Sim.Device.Firmware.isEmpty());
            EXPECT_EQ(rig.Sim.Device.LoggerType, c.From);
            EXPECT_EQ(rig.Profile.Type, c.From);
            EXPECT_TRUE(rig.Comms.Connected());
            ASSERT_EQ(rig.Prompter.Messages().size(), 1) << rig.Prompter.Messages().join(" | ").toStdString();
            EXPECT_EQ(rig.Prompter.Messages().front(),
                      (empty ? QStringLiteral("This file is empty:\r\n\r\n%1\r\n\r\nThe device was not changed.")
                             : QStringLiteral("This file cannot be read:\r\n\r\n%1\r\n\r\nThe device was not changed."))
                          .arg(QDir::toNativeSeparators(missing)));
        }
    }
}

} // namespace

} // namespace conversion_run_test
