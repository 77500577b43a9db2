// Model conversions against the simulated logger: a K9 X becomes a K9 FX and
// a K4 a K4 FX, and a failure at each step ends the conversion there.
#include "DeviceRig.h"

#include "TSimModels.h"
#include "TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <vector>

namespace conversion_test {

namespace {

// Functions of our framing (docs/protocol.md section 3).
constexpr int kFuncSetClock = 6;
constexpr int kFuncFirmware = 24;

struct TConversionFiles {
    QString Firmware;
    QString Software;
    QString OpenAT;
    explicit TConversionFiles(const QString& base)
    {
        QDir(base).mkpath(QStringLiteral("Programs"));
        WriteAll(base + QStringLiteral("Programs/TamrixK9FX_Conversion.fls"), QByteArray("FXCONV") + QByteArray(400, 'c'));
        WriteAll(base + QStringLiteral("Programs/TamrixK4FX_Conversion.fls"), QByteArray("FXCONV") + QByteArray(300, 'k'));
        Firmware = base + QStringLiteral("fx-firmware.bin");
        WriteAll(Firmware, QByteArray(600, 'F'));
        const QString bank1 = base + QStringLiteral("fx-bank1.bin");
        const QString bank2 = base + QStringLiteral("fx-bank2.bin");
        WriteAll(bank1, QByteArray(300, '1'));
        WriteAll(bank2, QByteArray(200, '2'));
        Software = bank1 + QLatin1Char(',') + bank2;
        OpenAT = base + QStringLiteral("OpenAT_1_20.dwl");
        WriteAll(OpenAT, QByteArray(500, 'o'));
    }
};

// What the profile file holds: type, speed, SOD and EOD.
struct TStored {
    int Type = 0;
    int BaudRate = 0;
    int SOD = 0;
    int EOD = 0;
};

TStored Reloaded(const TLoggerProfile& profile)
{
    TLoggerProfile p;
    p.SetBaseFolder(profile.BaseFolder());
    p.Name = profile.Name;
    EXPECT_TRUE(p.LoadProfile());
    EXPECT_TRUE(p.LoadUnloadPointers());
    return {p.Type, p.Connection.BaudRate, p.SOD, p.EOD};
}

TEST(Conversion, CompletedRunsLeaveTheNewModelEverywhere)
{
    // A module that takes no OpenAT is no failure of the conversion.
    struct TCase {
        const char* Name;
        int From;
        int To;
        QByteArray Module; // the module's AT+CGMR answer
        bool ModuleSilent;
        bool StatusLightPrompt;
        bool OpenAT; // loaded into the module
    };
    const TCase cases[] = {
        {"K9 X to K9 FX, Q26 module", 10, 13, "R7.46.0 Q26Elite", false, true, true},
        {"K9 X to K9 FX, Maxon module", 10, 13, "MM-6280", false, true, false},
        {"K9 X to K9 FX, silent module", 10, 13, "R7.46.0 Q26Elite", true, true, false},
        {"K9 X to K9 FX, unknown module", 10, 13, "XYZ", false, true, false},
        {"K4 to K4 FX", 8, 12, "R7.46.0 Q26Elite", false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModuleRig m(c.From);
        LoadSimModel(m.Rig.Sim.Device, 2);
        m.Rig.Modem.VersionAnswer = c.Module;
        m.Rig.Modem.Mode = c.ModuleSilent ? TSimModem::TMode::Silent : TSimModem::TMode::Normal;
        ASSERT_TRUE(m.Rig.ConnectAs(c.From));
        m.Rig.Profile.Connection.BaudRate = 19200;
        m.Rig.Profile.SOD = 40;
        m.Rig.Profile.EOD = 50;
        ASSERT_TRUE(m.Rig.Profile.SaveProfile());
        ASSERT_TRUE(m.Rig.Profile.SaveUnloadPointers());
        const TConversionFiles files(m.Rig.Comms.BaseFolder);

        const TResultCode r = c.To == 13 ? m.Rig.Comms.ConvertToK9FX(files.Software, files.Firmware, files.OpenAT)
                                         : m.Rig.Comms.ConvertToK4FX(files.Software, files.Firmware);
        ASSERT_EQ(r, TResultCode::Done);
        EXPECT_EQ(m.Rig.Sim.Device.LoggerType, c.To);
        EXPECT_EQ(m.Rig.Sim.Device.Firmware, ReadAll(files.Firmware));
        EXPECT_EQ(m.Rig.Sim.Device.Activations, 2);
        const QStringList banks = files.Software.split(QLatin1Char(','));
        EXPECT_EQ(m.Rig.Sim.Device.Banks[0], ReadAll(banks[0]));
        EXPECT_EQ(m.Rig.Sim.Device.Banks[1], ReadAll(banks[1]));
        EXPECT_EQ(m.Receiver.Data.isEmpty(), !c.OpenAT);
        const TStored stored = Reloaded(m.Rig.Profile);
        EXPECT_EQ(stored.Type, c.To);
        EXPECT_EQ(stored.BaudRate, 115200);
        EXPECT_EQ(stored.SOD, 0);
        EXPECT_EQ(stored.EOD, 0);
        EXPECT_EQ(m.Rig.Prompter.Messages().filter(QStringLiteral("Status light")).size(), c.StatusLightPrompt ? 1 : 0);
        EXPECT_GT(m.Rig.Sim.Logger.Counters.ByFunction[kFuncSetClock], 0);
        EXPECT_EQ(m.Rig.Notifies, 0);
    }
}

// A failure at each step ends the conversion with that step's result; what
// was done before it stays, the unload pointers stay as they were.
TEST(Conversion, AFailureAtEachStepEndsIt)
{
    struct TCase {
        const char* Name;
        std::function<void(TModuleRig&, TConversionFiles&)> Fault;
        TResultCode Result;
        int TypeAfter; // the profile's
        int Notifies;
    };
    const TCase cases[] = {
        {"conversion file refused", [](TModuleRig& m, TConversionFiles&) {
             m.Rig.Sim.Logger.Faults.NakFunction = kFuncFirmware;
         }, TResultCode::NoReply, 10, 1},
        {"module cancels the OpenAT transfer", [](TModuleRig& m, TConversionFiles&) { m.Receiver.CancelAfter = 1; },
         TResultCode::NoReply, 13, 1},
        // Refused before the conversion file goes: the logger stays a K9 X.
        {"software unreadable", [](TModuleRig&, TConversionFiles& f) { f.Software = QStringLiteral("/no/such/bank"); },
         TResultCode::BadArgument, 10, 0},
        {"clock refused", [](TModuleRig& m, TConversionFiles&) {
             m.Rig.Sim.Logger.Faults.NakFunction = kFuncSetClock;
         }, TResultCode::NoReply, 13, 1},
        // The activation word has no reply: a logger that kept what it ran
        // is read back and the conversion ends there, the software unsent.
        {"firmware activation refused", [](TModuleRig& m, TConversionFiles&) {
             m.Rig.Sim.Device.RefusesActivation = true;
         }, TResultCode::BadArgument, 13, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModuleRig m(10);
        LoadSimModel(m.Rig.Sim.Device, 2);
        m.Rig.Modem.VersionAnswer = "R7.46.0 Q26Elite";
        ASSERT_TRUE(m.Rig.ConnectAs(10));
        m.Rig.Profile.SOD = 40;
        m.Rig.Profile.EOD = 50;
        ASSERT_TRUE(m.Rig.Profile.SaveProfile());
        ASSERT_TRUE(m.Rig.Profile.SaveUnloadPointers());
        TConversionFiles files(m.Rig.Comms.BaseFolder);
        c.Fault(m, files);

        EXPECT_EQ(m.Rig.Comms.ConvertToK9FX(files.Software, files.Firmware, files.OpenAT), c.Result);
        EXPECT_EQ(m.Rig.Profile.Type, c.TypeAfter);
        EXPECT_EQ(m.Rig.Sim.Device.LoggerType, c.TypeAfter);
        EXPECT_EQ(m.Rig.Notifies, c.Notifies);
        const TStored stored = Reloaded(m.Rig.Profile);
        EXPECT_EQ(stored.Type, c.TypeAfter);
        EXPECT_EQ(stored.SOD, 40);
        EXPECT_EQ(stored.EOD, 50);
    }
}

// A logger that takes the activation word and keeps what it ran is told so,
// in a box, and the conversion sends nothing after it; the programs it was
// sent stay pending, as the logger holds them.
TEST(Conversion, ARefusedActivationIsToldAndEndsIt)
{
    TModuleRig m(10);
    LoadSimModel(m.Rig.Sim.Device, 2);
    m.Rig.Modem.VersionAnswer = "R7.46.0 Q26Elite";
    ASSERT_TRUE(m.Rig.ConnectAs(10));
    const TConversionFiles files(m.Rig.Comms.BaseFolder);
    m.Rig.Sim.Device.RefusesActivation = true;

    EXPECT_EQ(m.Rig.Comms.ConvertToK9FX(files.Software, files.Firmware, files.OpenAT), TResultCode::BadArgument);
    EXPECT_EQ(m.Rig.Sim.Device.Activations, 1);
    EXPECT_NE(m.Rig.Sim.Device.Banks[0], ReadAll(files.Software.split(QLatin1Char(','))[0]));
    EXPECT_EQ(m.Rig.Prompter.Messages().filter(QStringLiteral("did not activate")).size(), 1)
        << m.Rig.Prompter.Messages().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(m.Rig.Comms.CommandEnd().Outcome, TCommandOutcome::Refused);
}

} // namespace

} // namespace conversion_test
