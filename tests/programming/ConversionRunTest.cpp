// ctest-label: regional
// Model conversions from the Programs screen against the simulated logger:
// the catalogue's files for the new model, the refusal before the first
// device step when the package lacks any of them, the outcome message.
#include "DeviceRig.h"

#include "ProgramActions.h"
#include "TSimModels.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace conversion_run_test {

namespace {

constexpr const char* kCatalogue =
    R"(<Versions><OpenAT files="OpenAT_1_20.dwl"/>)"
    R"(<TamrixK9FX><Standard><CellSierra sw="210" swFiles="k9fx1.k9fx,k9fx2.k9fx,k9fx3.k9fx" fw="3.00" fwFiles="k9fx.bin"/>)"
    R"(</Standard></TamrixK9FX>)"
    R"(<TamrixK4FX><Standard><NoModem sw="150" swFiles="k4fx1.k4fx" fw="3.00" fwFiles="k4fx.bin"/></Standard></TamrixK4FX>)"
    R"(</Versions>)";

// The device package as unpacked into the Programs folder.
void WritePackage(const QString& programs, const QString& catalogue)
{
    WriteAll(programs + QStringLiteral("TamrixK9FX_Conversion.fls"), QByteArray("FXCONV") + QByteArray(400, 'c'));
    WriteAll(programs + QStringLiteral("TamrixK4FX_Conversion.fls"), QByteArray("FXCONV") + QByteArray(300, 'k'));
    for (const char* name : {"k9fx.bin", "k4fx.bin"})
        WriteAll(programs + QLatin1String(name), QByteArray(600, 'F'));
    for (const char* name : {"k9fx1.k9fx", "k9fx2.k9fx", "k9fx3.k9fx", "k4fx1.k4fx"})
        WriteAll(programs + QLatin1String(name), QByteArray(300, 'S'));
    WriteAll(programs + QStringLiteral("OpenAT_1_20.dwl"), QByteArray(500, 'o'));
    if (!catalogue.isNull())
        WriteAll(programs + QStringLiteral("CurrentVersions.xml"), catalogue.toUtf8());
}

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
        WritePackage(programs, QString::fromUtf8(kCatalogue));

        EXPECT_EQ(RunConversion(c.Tag, m.Rig.Comms, programs, m.Rig.Prompter, QLatin1Char('.')), TResultCode::Done);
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

TEST(ConversionRun, IncompletePackageIsRefusedBeforeTheDevice)
{
    struct TCase {
        const char* Name;
        int Tag;
        int From;
        QString Catalogue; // null: none
    };
    const QString full = QString::fromUtf8(kCatalogue);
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
        WritePackage(programs, c.Catalogue);
        rig.Sim.Logger.RequestLog.clear();
        EXPECT_EQ(RunConversion(c.Tag, rig.Comms, programs, rig.Prompter, QLatin1Char('.')), TResultCode::BadArgument);
        EXPECT_TRUE(rig.Sim.Logger.RequestLog.empty());
        EXPECT_EQ(rig.Sim.Device.LoggerType, c.From);
        EXPECT_EQ(rig.Profile.Type, c.From);
        ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
        EXPECT_TRUE(rig.Prompter.Messages().back().contains(QStringLiteral("has not been changed")));
    }
}

} // namespace

} // namespace conversion_run_test
