#pragma once

// The fixture the window's offline tests share: the window as the program
// builds it, with its own frames, over a scripted prompter, a temporary base
// folder in the globals and settings kept apart from the user's.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <utility>

#include "Globals.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"
#include "TfrmMain.h"

class OfflineWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals() = TGlobalSettings{};
        Globals().BaseFolder = FDir.path() + QLatin1Char('/');
        Globals().LogsFolder = Globals().BaseFolder + QStringLiteral("Logs/");
        TMainServices services;
        services.Prompter = &FPrompter;
        services.Sleep = [](int) {};
        services.ProgramFolder = FDir.path();
        services.Arguments = {QStringLiteral("vantelo3")};
        FWindow = std::make_unique<TfrmMain>(std::move(services));
    }
    void TearDown() override
    {
        FWindow.reset();
        Globals() = TGlobalSettings{};
    }

    // The profile "Estuary" of a logger type open with its configuration, as
    // after Offline Configuration; -3 is a profile without comms address.
    void OpenProfile(int type, int commsAddr = 7)
    {
        FWindow->LoggerProfile = std::make_unique<TLoggerProfile>(Globals().BaseFolder);
        FWindow->LoggerProfile->Name = QStringLiteral("Estuary");
        FWindow->LoggerProfile->CommsAddr = commsAddr;
        FWindow->LoggerProfile->SetLoggerType(type);
        FWindow->ProfileOpen = true;
        FWindow->ConfigLoaded = true;
    }

    TTempSettings FSettings;
    QTemporaryDir FDir;
    TScriptedPrompter FPrompter;
    std::unique_ptr<TfrmMain> FWindow;
};
