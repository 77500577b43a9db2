#pragma once

// The fixture the shell's tests of the profile session share, with or
// without a window: a temporary base folder in the globals (settings kept
// apart from the user's), a manual clock and a scripted prompter.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTime>

#include "Clock.h"
#include "Globals.h"
#include "Prompter.h"
#include "TestSupport.h"

class ShellFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals() = TGlobalSettings{};
        FBase = FDir.path() + QStringLiteral("/Base/");
        QDir().mkpath(FBase);
        Globals().BaseFolder = FBase;
        Globals().LogsFolder = FBase + QStringLiteral("Logs/");
    }
    void TearDown() override { Globals() = TGlobalSettings{}; }

    TTempSettings FSettings;
    QTemporaryDir FDir;
    QString FBase;
    TManualClock FClock{QDateTime(QDate(2026, 1, 20), QTime(9, 0), Qt::UTC)};
    TScriptedPrompter FPrompter;
};
