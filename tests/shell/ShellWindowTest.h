#pragma once

// The fixture the window's device tests share: a temporary base folder in
// the globals (settings kept apart from the user's), a manual clock, a
// scripted prompter, and the stored profile "Weir 3" that the window's Open
// chooses.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QTime>

#include <memory>
#include <utility>

#include "Clock.h"
#include "Globals.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"
#include "TfrmMain.h"

// A TCP connection to the loopback port, one retry after two seconds.
inline TConnectionSettings Tcp(int port)
{
    TConnectionSettings c;
    c.Type = 5;
    c.IPAddress = QStringLiteral("127.0.0.1");
    c.Port = port;
    c.Retries = 1;
    c.RetryTime = 2;
    return c;
}

class ShellWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals() = TGlobalSettings{};
        FBase = FDir.path() + QStringLiteral("/Base/");
        QDir().mkpath(FBase);
        Globals().BaseFolder = FBase;
        Globals().LogsFolder = FBase + QStringLiteral("Logs/");
    }
    void TearDown() override
    {
        FWindow.reset();
        Globals() = TGlobalSettings{};
    }

    // A stored profile "Weir 3" with the given connection and unload pointers.
    void StoreProfile(const TConnectionSettings& connection, int sod = 0, int eod = 0)
    {
        TLoggerProfile profile(FBase);
        profile.Name = QStringLiteral("Weir 3");
        profile.Connection = connection;
        profile.SOD = sod;
        profile.EOD = eod;
        QDir().mkpath(FBase + profile.Name);
        ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
        ASSERT_TRUE(profile.SaveUnloadPointers());
    }

    // The services of a window whose dialogs the prompter answers, on the
    // manual clock, with no real waiting: Open chooses "Weir 3".
    TMainServices Services(TPrompter& prompter)
    {
        TMainServices services;
        services.Prompter = &prompter;
        services.Clock = &FClock;
        services.Sleep = [](int) {};
        services.Arguments = {QStringLiteral("vantelo3")};
        services.ChooseProfile = [] { return std::make_pair(QStringLiteral("Weir 3"), QString()); };
        return services;
    }
    TMainServices Services() { return Services(FPrompter); }

    TTempSettings FSettings;
    QTemporaryDir FDir;
    QString FBase;
    TManualClock FClock{QDateTime(QDate(2026, 1, 20), QTime(9, 0), Qt::UTC)};
    TScriptedPrompter FPrompter;
    std::unique_ptr<TfrmMain> FWindow;
};
