// The settings are one store that every window and process of the program
// writes. A save reads what the store holds and then writes its changes:
// both under one lock beside the settings file, so that another process's
// key is never written over in between. Another process holds that lock
// here (it has read the store and not yet written it).
#include <gtest/gtest.h>

#include <QDir>
#include <QLoggingCategory>
#include <QtGlobal>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "HeldElsewhere.h"
#include "ShellStartup.h"
#include "Registry.h"
#include "TSettingsTurn.h"
#include "ShellFolderTest.h"
#include "TLoggerProfile.h"
#include "TProfileSession.h"
#include "TProfileWriteLock.h"
#include "TVanteloConfig.h"

namespace settings_store_turn_test {

namespace {

class SettingsStoreTurnTest : public ShellFolderTest {
protected:
    void SetUp() override
    {
        ShellFolderTest::SetUp();
        FWaitBefore = TProfileWriteLock::Wait();
        TProfileWriteLock::SetWait(std::chrono::milliseconds(200));
    }
    void TearDown() override
    {
        TProfileWriteLock::SetWait(FWaitBefore);
        ShellFolderTest::TearDown();
    }
    std::chrono::milliseconds FWaitBefore{};
    QTemporaryDir FRoots;
};

// The program's warnings while one lives (the recent list's refusals go
// to the log only: no box is shown for a convenience list).
class TWarningsCaught {
public:
    TWarningsCaught() { FPrevious = qInstallMessageHandler(&Handler); }
    ~TWarningsCaught() { qInstallMessageHandler(FPrevious); }
    TWarningsCaught(const TWarningsCaught&) = delete;
    TWarningsCaught& operator=(const TWarningsCaught&) = delete;
    [[nodiscard]] static QStringList Taken()
    {
        const std::lock_guard<std::mutex> hold(Mutex());
        return std::exchange(Lines(), {});
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    static void Handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtWarningMsg)
            return;
        const std::lock_guard<std::mutex> hold(Mutex());
        Lines() << text;
    }
    QtMessageHandler FPrevious = nullptr;
};

} // namespace

// A change of the recent list that cannot have the store's turn is given
// up without a box, but not without a trace: the log says the list was
// left as it is, and why (the lock's own reason, naming the store's folder).
TEST_F(SettingsStoreTurnTest, ARecentListChangeGivenUpForTheStoresTurnIsLogged)
{
    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("River\r\nAlpha\r\n"));
    TProfileSession session;
    session.LoadRecentProfiles();
    session.Profile = std::make_unique<TLoggerProfile>(FBase);
    session.Profile->Name = QStringLiteral("Weir 3");
    const QString file = FSettings.Path();
    THeldElsewhere other([file] {
        static std::unique_ptr<TSettingsTurn> turn;
        turn = std::make_unique<TSettingsTurn>(file);
        return turn->Held();
    });
    ASSERT_TRUE(other.Taken);
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    struct TCase {
        const char* Name;
        std::function<void()> Change;
    };
    const TCase cases[] = {
        {"a profile noted", [&] { session.NoteRecentProfile(true); }},
        {"an entry forgotten",
         [&] { (void)session.ForgetRecentProfiles([](const QString& entry) { return entry == QLatin1String("Alpha"); }); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList warnings;
        {
            const TWarningsCaught caught;
            (void)TWarningsCaught::Taken();
            c.Change();
            warnings = TWarningsCaught::Taken();
        }
        EXPECT_EQ(ReadRegString(QStringLiteral("RecentProfiles"), {}), QStringLiteral("River\r\nAlpha\r\n"));
        const QString said = warnings.join(QLatin1Char('|'));
        EXPECT_TRUE(said.contains(QStringLiteral("recent profiles")) && said.contains(folder))
            << "logged: " << qPrintable(said);
    }
}

TEST_F(SettingsStoreTurnTest, NothingIsWrittenWhileAnotherProcessHoldsTheStoreAndItsKeyStaysAfterIt)
{
    WriteRegString(QStringLiteral("BaseFolder"), FBase);
    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("River\r\nAlpha\r\n"));
    const QString recentBefore = ReadRegString(QStringLiteral("RecentProfiles"), {});
    struct TCase {
        const char* Name;
        // Makes the change and saves it; false when the save said it failed.
        std::function<bool()> Save;
        // Whether the store holds the change.
        std::function<bool()> Stored;
    };
    TVanteloConfig config(DefaultStoredKeyCodec(),
                          {FRoots.filePath(QStringLiteral("shared")), FRoots.filePath(QStringLiteral("documents"))});
    ASSERT_TRUE(config.Load(FPrompter));
    const bool autoUnload = config.AutoUnload;
    TProfileSession session;
    session.LoadRecentProfiles();
    session.Profile = std::make_unique<TLoggerProfile>(FBase);
    session.Profile->Name = QStringLiteral("Weir 3");
    const TCase cases[] = {
        {"OK in Preferences",
         [&] {
             config.AutoUnload = !autoUnload;
             return config.Save();
         },
         [&] { return ReadRegBool(QStringLiteral("AutoUnload"), autoUnload) != autoUnload; }},
        {"a profile noted in the recent list",
         [&] {
             session.NoteRecentProfile(true);
             return true;
         },
         [] { return SplitRecentProfiles(ReadRegString(QStringLiteral("RecentProfiles"), {})).contains(QStringLiteral("Weir 3")); }},
        {"an entry forgotten from the recent list",
         [&] {
             (void)session.ForgetRecentProfiles([](const QString& entry) { return entry == QLatin1String("Alpha"); });
             return true;
         },
         [] { return !SplitRecentProfiles(ReadRegString(QStringLiteral("RecentProfiles"), {})).contains(QStringLiteral("Alpha")); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteRegString(QStringLiteral("RecentProfiles"), recentBefore);
        WriteRegString(QStringLiteral("ExportFolder"), QStringLiteral("/mine/"));
        const QString file = FSettings.Path();
        // The other process has read the store and writes its key before it
        // lets go.
        THeldElsewhere other([file] {
            static std::unique_ptr<TSettingsTurn> turn;
            turn = std::make_unique<TSettingsTurn>(file);
            if (!turn->Held())
                return false;
            WriteRegString(QStringLiteral("ExportFolder"), QStringLiteral("/elsewhere/"));
            return true;
        });
        ASSERT_TRUE(other.Taken);
        EXPECT_FALSE(c.Save() && c.Stored()) << "written while another process held the store";
        EXPECT_FALSE(c.Stored());
        EXPECT_EQ(ReadRegString(QStringLiteral("RecentProfiles"), {}), recentBefore);

        other.Release();
        EXPECT_TRUE(c.Save());
        EXPECT_TRUE(c.Stored());
        EXPECT_EQ(ReadRegString(QStringLiteral("ExportFolder"), {}), QStringLiteral("/elsewhere/"))
            << "the other process's key was written over";
    }
}

} // namespace settings_store_turn_test
