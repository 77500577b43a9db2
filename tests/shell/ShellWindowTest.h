#pragma once

// The fixture the window's device tests share: the shell's temporary base
// folder, manual clock and scripted prompter, the stored profile "Weir 3"
// that the window's Open chooses (or another the test names), and the window on the simulated logger.
#include <gtest/gtest.h>

#include <QAction>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

#include "Prompter.h"
#include "ShellFolderTest.h"
#include "TLoggerCommunication.h"
#include "TSimRig.h"
#include "TfrmMain.h"
#include "WeirProfile.h"

class ShellWindowTest : public ShellFolderTest {
protected:
    void TearDown() override
    {
        FWindow.reset();
        ShellFolderTest::TearDown();
    }

    // A stored profile "Weir 3" with the given connection and unload pointers.
    void StoreProfile(const TConnectionSettings& connection, int sod = 0, int eod = 0)
    {
        StoreWeir3(FBase, connection, sod, eod);
    }

    // The services of a window whose dialogs the prompter answers, on the
    // manual clock, with no real waiting: Open chooses FOpenProfile.
    TMainServices Services(TPrompter& prompter)
    {
        TMainServices services;
        services.Prompter = &prompter;
        services.Clock = &FClock;
        services.Sleep = [](int) {};
        services.Arguments = {QStringLiteral("vantelo3")};
        services.ChooseProfile = [this] { return std::make_pair(FOpenProfile, FOpenSerialNo); };
        return services;
    }
    TMainServices Services() { return Services(FPrompter); }

    // "Weir 3" on the rig's loopback TCP port, opened in a new window with
    // the given services (the fixture's by default), not yet connected.
    TfrmMain& OpenWindow(TSimRig& rig, TMainServices services)
    {
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        StoreProfile(Tcp(link.Port));
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        EXPECT_TRUE(FWindow->ExecuteAction(102));
        return *FWindow;
    }
    TfrmMain& OpenWindow(TSimRig& rig) { return OpenWindow(rig, Services()); }

    // The same, then connected through the window: the link is up.
    void OpenAndConnectWindow(TSimRig& rig)
    {
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(Told());
        ASSERT_TRUE(Connected()) << qPrintable(Told());
    }

    // Whether the window's link is up.
    [[nodiscard]] bool Connected() const { return FWindow->LoggerComms && FWindow->LoggerComms->Connected(); }
    // The boxes the prompter showed since it was last cleared.
    [[nodiscard]] QString Told() const { return FPrompter.Messages().join(QLatin1Char('|')); }
    // The window's actions the user can press now, but those always at
    // hand (Preferences, About, Exit, Abort, the factory logs).
    [[nodiscard]] QList<int> Pressable() const
    {
        static const QList<int> always = {107, 108, 109, 110, 220, 407, 408, 409, 412};
        QList<int> tags;
        FWindow->UpdateAllActions();
        for (QAction* a : FWindow->actions())
            if (const int tag = a->data().toInt(); tag != 0 && a->isEnabled() && !always.contains(tag))
                tags << tag;
        return tags;
    }
    // Whether the user can press the action now.
    [[nodiscard]] bool Pressable(int tag) const
    {
        FWindow->UpdateAllActions();
        QAction* a = FWindow->Action(tag);
        return a && a->isEnabled();
    }

    std::unique_ptr<TfrmMain> FWindow;
    // The profile the window's Open chooses: its name and serial number.
    QString FOpenProfile = QStringLiteral("Weir 3");
    QString FOpenSerialNo;
};
