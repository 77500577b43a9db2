#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "Globals.h"
#include "OpenedWhileTheListWaits.h"
#include "ProfileMigration.h"
#include "ShellWindowTest.h"
#include "TIniFile.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"
#include "TSimRig.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"

namespace logger_identity_test {

// Who the logger that answers is, held against the open profile and the
// listed ones through the real window and the simulated logger: a logger has
// one profile, and its samples are stored only where a listed profile finds
// them; what cannot be stored so is not unloaded, and the user is told why.

namespace {

constexpr quint32 kJan1 = 820540800; // 2026-01-01 00:00 in device seconds since 2000-01-01

// The unload commands run while the logger overview is on show; this frame
// takes its place.
class TOverviewFrame final : public TfrContentFrame {
public:
    using TfrContentFrame::TfrContentFrame;
    void Initialise() override { FrameName = QStringLiteral("LOGGEROVERVIEW"); }
};

// The calibration block's 16 serial-number bytes.
QByteArray SerialField(const QByteArray& text)
{
    return text.leftJustified(16, '\0').left(16);
}

class LoggerIdentityTest : public ShellWindowTest {
protected:
    // A K9 FX logger with 20 samples of channel 1 and the given serial bytes.
    std::unique_ptr<TSimRig> Logger(const QByteArray& serialField)
    {
        auto rig = std::make_unique<TSimRig>(FClock, 13, 1);
        rig->Device.LoadMemory(1024 + 22, serialField);
        for (int i = 0; i < 20; ++i) {
            TLoggedRecord record;
            record.DataId = 1;
            record.Seconds = kJan1 + static_cast<quint32>(i) * 600;
            record.Value = static_cast<float>(i);
            rig->Device.Records.push_back(record);
        }
        return rig;
    }

    // The window; a quick connection's dialog gives name and port.
    TfrmMain& Window(const QString& typedName = QString(), int port = 0)
    {
        TMainServices services = Services();
        services.Frames.Register(1, [](QWidget* owner) { return new TOverviewFrame(owner); });
        services.Frames.Register(12, [](QWidget* owner) { return new TOverviewFrame(owner); });
        services.EditConnection = [typedName, port](TLoggerProfile& profile, bool) -> std::optional<bool> {
            profile.Name = typedName;
            profile.Connection = Tcp(port);
            return false;
        };
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        return *FWindow;
    }

    // A profile "K9FX Weir" filed under the serial number SIM0001, as a
    // first connection leaves it; its own runs reach it on storedPort.
    void StoreKnownLogger(int storedPort)
    {
        TLoggerProfile known(FBase);
        known.Name = QStringLiteral("K9FX Weir");
        known.SerialNo = QStringLiteral("SIM0001");
        known.Connection = Tcp(storedPort);
        known.SetLoggerType(13);
        QDir().mkpath(FBase + QStringLiteral("SIM0001/Data"));
        ASSERT_TRUE(known.SaveProfile()) << qPrintable(known.LastError());
    }
    // A second profile, "Weir Two", for the same logger on port, not yet
    // filed under its serial number (a name the user gave it again).
    void StoreSecondName(int port)
    {
        TLoggerProfile second(FBase);
        second.Name = QStringLiteral("Weir Two");
        second.Connection = Tcp(port);
        QDir().mkpath(FBase + QStringLiteral("Weir Two"));
        ASSERT_TRUE(second.SaveProfile());
    }

    // Every month file below the base folder.
    QStringList MonthFiles() const
    {
        QStringList files;
        QDirIterator it(FBase, {QStringLiteral("*.dat")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(FBase).relativeFilePath(it.next());
        return files;
    }

    QString Messages() const { return FPrompter.Messages().join(QLatin1Char('\n')); }
};

} // namespace

// A connection without a profile name runs in the working profile, which the
// next start removes; a logger without serial number gives it nothing to be
// filed under. Its samples are not unloaded into it, and the user is told
// how to keep them.
TEST_F(LoggerIdentityTest, ALoggerWithoutSerialNumberIsNotUnloadedIntoTheWorkingProfile)
{
    struct TCase {
        const char* Name;
        QByteArray Serial;
    };
    const TCase cases[] = {
        {"serial number blank", SerialField("")},
        {"serial number erased (all 0xFF)", QByteArray(16, '\xFF')},
        {"serial number of blanks", QByteArray(16, ' ')},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FPrompter.Clear();
        Globals().AutoUnload = true;
        const std::unique_ptr<TSimRig> rig = Logger(c.Serial);
        const TLinkDescription link = rig->Start(TSimTransport::TcpClient);
        TfrmMain& window = Window(QString(), link.Port);

        ASSERT_TRUE(window.ExecuteAction(113));
        EXPECT_TRUE(Messages().contains(QStringLiteral("This logger reports no serial number"))) << qPrintable(Messages());
        EXPECT_FALSE(Messages().contains(QStringLiteral("Unload successful"))) << qPrintable(Messages());
        EXPECT_TRUE(MonthFiles().isEmpty()) << qPrintable(MonthFiles().join(QLatin1Char(' ')));
        ASSERT_NE(window.LoggerProfile, nullptr);
        EXPECT_EQ(window.LoggerProfile->SOD, 0) << "the logger's samples are still to be unloaded";
        FWindow.reset();
    }
}

// A profile stays with its logger: when another logger answers at its
// address, nothing of that logger is stored, the profile's files stay as
// they were and the user learns which logger answered.
TEST_F(LoggerIdentityTest, AnotherLoggerAtTheProfilesAddressIsRefusedBeforeAnythingIsStored)
{
    struct TCase {
        const char* Name;
        QByteArray Serial;
        const char* Message; // "" : the profile's own logger
    };
    const TCase cases[] = {
        {"a swapped logger", SerialField("SIM0002"),
         "reports the serial number \"SIM0002\", but the profile \"K9FX Weir\" belongs to the logger \"SIM0001\""},
        {"a logger without serial number", SerialField(""),
         "reports no serial number, but the profile \"K9FX Weir\" belongs to the logger \"SIM0001\""},
        {"its own logger, its serial number padded with a blank", SerialField("SIM0001 "), ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FPrompter.Clear();
        Globals().AutoUnload = true;
        const std::unique_ptr<TSimRig> rig = Logger(c.Serial);
        const TLinkDescription link = rig->Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreKnownLogger(link.Port));
        const QByteArray fileBefore = ReadAll(FBase + QStringLiteral("SIM0001/SIM0001.ini"));
        const QByteArray listBefore = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
        TMainServices services = Services();
        services.Frames.Register(1, [](QWidget* owner) { return new TOverviewFrame(owner); });
        services.ChooseProfile = [] { return std::make_pair(QStringLiteral("K9FX Weir"), QStringLiteral("SIM0001")); };
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        TfrmMain& window = *FWindow;
        ASSERT_TRUE(window.ExecuteAction(102));
        ASSERT_TRUE(window.ExecuteAction(111));

        if (*c.Message == '\0') {
            EXPECT_TRUE(window.LoggerComms && window.LoggerComms->Connected()) << qPrintable(Messages());
            EXPECT_TRUE(Messages().contains(QStringLiteral("Unload successful (20 samples unloaded)")))
                << qPrintable(Messages());
            EXPECT_EQ(MonthFiles(), QStringList{QStringLiteral("SIM0001/Data/202601_1.dat")});
            EXPECT_EQ(window.LoggerProfile->SerialNo, QStringLiteral("SIM0001"));
            FWindow.reset();
            continue;
        }
        EXPECT_FALSE(window.LoggerComms && window.LoggerComms->Connected()) << "the link is closed";
        EXPECT_TRUE(Messages().contains(QString::fromUtf8(c.Message))) << qPrintable(Messages());
        EXPECT_FALSE(Messages().contains(QStringLiteral("Unload successful"))) << qPrintable(Messages());
        EXPECT_TRUE(MonthFiles().isEmpty()) << qPrintable(MonthFiles().join(QLatin1Char(' ')));
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("SIM0001/SIM0001.ini")), fileBefore);
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("ProfileList.ini")), listBefore);
        EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("SIM0002")));
        ASSERT_NE(window.LoggerProfile, nullptr);
        EXPECT_EQ(window.LoggerProfile->SerialNo, QStringLiteral("SIM0001")) << "the open profile is still its own";
        EXPECT_FALSE(window.ExecuteAction(131) && Messages().contains(QStringLiteral("Unload successful")));
        FWindow.reset();
    }
}

// A logger has one profile. A connection under a second name for a logger
// that has a profile goes on in that profile: the new, empty profile is not
// left behind as a twin, and the list and the profile file agree on the
// name. Without a name, the connection takes the profile as it is stored.
TEST_F(LoggerIdentityTest, ASecondNameForAKnownLoggerLeavesOneProfile)
{
    struct TCase {
        const char* Name;
        const char* Typed;      // the name given in the connection dialog
        const char* NameAfter;  // of the logger's one profile, in the list and its file
        bool StoredConnection;  // the profile keeps the connection its own runs use
        bool AfterOffline;      // an offline configuration was made first
    };
    const TCase cases[] = {
        {"a new name", "Weir Two", "Weir Two", false, false},
        {"no name", "", "K9FX Weir", true, false},
        {"a new name after an offline configuration", "Site B", "Site B", false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FPrompter.Clear();
        Globals().AutoUnload = true;
        const std::unique_ptr<TSimRig> rig = Logger(SerialField("SIM0001"));
        const TLinkDescription link = rig->Start(TSimTransport::TcpClient);
        const int storedPort = 4711;
        ASSERT_NO_FATAL_FAILURE(StoreKnownLogger(storedPort));
        TfrmMain& window = Window(QString::fromUtf8(c.Typed), link.Port);
        if (c.AfterOffline) {
            // The wizard: a blank Tamrix K4 (its editor is content 12), Finish twice.
            QTimer::singleShot(0, [] {
                auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(wizard, nullptr);
                wizard->findChild<QComboBox*>(QStringLiteral("cbxLoggerType"))->setCurrentIndex(4);
                auto* finish = wizard->findChild<QPushButton*>(QStringLiteral("btnFinish"));
                finish->click();
                finish->click();
            });
            ASSERT_TRUE(window.ExecuteAction(219));
            ASSERT_EQ(window.LoggerProfile->Type, 8);
        }

        ASSERT_TRUE(window.ExecuteAction(113));
        ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected()) << qPrintable(Messages());
        const QString nameAfter = QString::fromUtf8(c.NameAfter);
        EXPECT_EQ(window.LoggerProfile->Name, nameAfter);
        EXPECT_TRUE(Messages().contains(QStringLiteral("Unload successful (20 samples unloaded)"))) << qPrintable(Messages());
        EXPECT_EQ(MonthFiles(), QStringList{QStringLiteral("SIM0001/Data/202601_1.dat")});

        // One listed profile, whose list entry and file give the same name.
        const std::vector<TProfileCatalogue::TEntry> entries = TProfileCatalogue(FBase).Entries();
        ASSERT_EQ(entries.size(), 1u) << ReadAll(FBase + QStringLiteral("ProfileList.ini")).constData();
        EXPECT_EQ(entries.front().Key, QStringLiteral("SIM0001"));
        EXPECT_EQ(entries.front().Name, nameAfter);
        TLoggerProfile stored(FBase);
        stored.SerialNo = QStringLiteral("SIM0001");
        stored.Name = nameAfter;
        ASSERT_TRUE(stored.LoadProfile()) << qPrintable(stored.LastError());
        EXPECT_EQ(stored.Name, nameAfter);
        EXPECT_EQ(stored.Connection.Port, c.StoredConnection ? storedPort : link.Port);
        QStringList folders = QDir(FBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        folders.removeAll(QStringLiteral("Logs"));
        folders.removeAll(QStringLiteral("Temp"));
        EXPECT_EQ(folders, QStringList{QStringLiteral("SIM0001")});
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantelo 3 - Torvesk Solutions - ") + nameAfter
                                             + QStringLiteral(" (Tamrix K9FX) - 127.0.0.1"));
        FWindow.reset();
    }
}

// The second name's profile holds files of its own (a configuration kept
// there): it is no empty twin, so it stays, and the connection does not go
// on under it.
TEST_F(LoggerIdentityTest, ASecondProfileThatHoldsFilesStaysAndTheConnectionStops)
{
    const std::unique_ptr<TSimRig> rig = Logger(SerialField("SIM0001"));
    const TLinkDescription link = rig->Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreKnownLogger(4711));
    ASSERT_NO_FATAL_FAILURE(StoreSecondName(link.Port));
    ASSERT_TRUE(QDir().mkpath(FBase + QStringLiteral("Weir Two/CDS")));
    ASSERT_TRUE(WriteAll(FBase + QStringLiteral("Weir Two/CDS/K9FX.cfg"), "kept"));
    const QByteArray listBefore = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
    Globals().AutoUnload = true;
    TMainServices services = Services();
    services.ChooseProfile = [] { return std::make_pair(QStringLiteral("Weir Two"), QString()); };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    ASSERT_TRUE(FWindow->ExecuteAction(111));

    EXPECT_FALSE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
    EXPECT_TRUE(Messages().contains(QStringLiteral(
        "The logger \"SIM0001\" already has the profile \"K9FX Weir\". The profile \"Weir Two\" holds files of its own")))
        << qPrintable(Messages());
    EXPECT_EQ(ReadAll(FBase + QStringLiteral("ProfileList.ini")), listBefore);
    EXPECT_EQ(ReadAll(FBase + QStringLiteral("Weir Two/CDS/K9FX.cfg")), QByteArray("kept"));
    EXPECT_EQ(TIniFile(FBase + QStringLiteral("SIM0001/SIM0001.ini")).ReadString(QStringLiteral("Logger"),
                                                                                  QStringLiteral("Name"), QString()),
              QStringLiteral("K9FX Weir"));
    EXPECT_TRUE(MonthFiles().isEmpty());
}

// The second name's profile holds nothing yet, and a window of another
// process opens it while the Connect waits for the profile list to remove
// it (that process held the list, opens the profile, then lets the list
// go): the Connect, once it holds the list, finds it open and keeps it;
// the connection does not go on under it, and the window says who has it.
TEST_F(LoggerIdentityTest, ASecondProfileOpenedElsewhereWhileTheConnectWaitsStays)
{
    const std::unique_ptr<TSimRig> rig = Logger(SerialField("SIM0001"));
    const TLinkDescription link = rig->Start(TSimTransport::TcpClient);
    ASSERT_NO_FATAL_FAILURE(StoreKnownLogger(4711));
    ASSERT_NO_FATAL_FAILURE(StoreSecondName(link.Port));
    const QString marks = FBase + QStringLiteral("Temp/");
    QDir().mkpath(marks);
    Globals().TempFolder = marks;
    TMainServices services = Services();
    services.ChooseProfile = [] { return std::make_pair(QStringLiteral("Weir Two"), QString()); };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    const QByteArray listBefore = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
    TOpenedWhileTheListWaits other(FBase, marks, QStringLiteral("Weir Two"));
    ASSERT_TRUE(other.Taken);
    int waits = 0;
    {
        const TProfileWriteLock::TWaitWatcherScope watcher = other.OpenAtTheFirstWait(waits);
        FPrompter.Clear();
        (void)FWindow->ExecuteAction(111);
    }
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(QFileInfo::exists(FBase + QStringLiteral("Weir Two/Weir Two.ini"))) << qPrintable(Messages());
    EXPECT_EQ(ReadAll(FBase + QStringLiteral("ProfileList.ini")), listBefore);
    EXPECT_FALSE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
    EXPECT_TRUE(Messages().contains(QStringLiteral("\"Weir Two\" is open in"))
                && Messages().contains(QString::number(other.Pid())))
        << qPrintable(Messages());
    EXPECT_TRUE(MonthFiles().isEmpty());
}

// A comms address outside what the dialog takes (a damaged profile file) is
// no silent logger: the address gives way to none, and the device's own is
// taken when it answers.
TEST_F(LoggerIdentityTest, ADamagedCommsAddressIsNoSilentLogger)
{
    const std::unique_ptr<TSimRig> rig = Logger(SerialField("SIM0001"));
    const TLinkDescription link = rig->Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    TIniFile file(FBase + QStringLiteral("Weir 3/Weir 3.ini"));
    ASSERT_TRUE(file.WriteString(QStringLiteral("Logger"), QStringLiteral("CommsAddr"), QStringLiteral("99999")));
    FWindow = std::make_unique<TfrmMain>(Services());
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    EXPECT_EQ(FWindow->LoggerProfile->CommsAddr, -3);
    ASSERT_TRUE(FWindow->ExecuteAction(111));
    EXPECT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected()) << qPrintable(Messages());
    EXPECT_FALSE(Messages().contains(QStringLiteral("No logger answered"))) << qPrintable(Messages());
    EXPECT_EQ(FWindow->LoggerProfile->CommsAddr, 1) << "the device's own address";
}

// A logger whose serial number has the form of a working profile's name
// ("temp" and digits, in any letter case: the profile list ignores case, so
// "TEMP123" and the working profile "temp123" are one entry): the open
// profile is not filed under it, the user is told why, and the next start's
// clean-up of working profiles leaves the profile, its folder and its list
// entry as they were. "temp" alone is no working profile's name, but it is
// the data folder's own Temp folder in other letters' case: it is refused
// the same way, naming that folder.
TEST_F(LoggerIdentityTest, ALoggerNumberedLikeAWorkingProfileLeavesTheProfileWhereItIs)
{
    struct TCase {
        const char* Name;
        QByteArray Serial;
        bool Filed;
    };
    const TCase cases[] = {
        {"temp and digits", "temp123", false},
        {"in capitals", "TEMP123", false},
        {"mixed case", "Temp4711", false},
        // No working profile's name, but the data folder's own Temp.
        {"temp alone", "temp", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FPrompter.Clear();
        const QString serial = QString::fromLatin1(c.Serial);
        const std::unique_ptr<TSimRig> rig = Logger(SerialField(c.Serial));
        const TLinkDescription link = rig->Start(TSimTransport::TcpClient);
        StoreProfile(Tcp(link.Port));
        TfrmMain& window = Window();
        ASSERT_TRUE(window.ExecuteAction(102));
        ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(Messages());
        const QString folder = c.Filed ? serial : QStringLiteral("Weir 3");
        EXPECT_TRUE(QFileInfo::exists(FBase + folder + QLatin1Char('/') + folder + QStringLiteral(".ini")))
            << qPrintable(folder);
        if (!c.Filed) {
            EXPECT_FALSE(QFileInfo::exists(FBase + serial)) << "no folder named after the number";
            EXPECT_TRUE(Messages().contains(QStringLiteral("serial number"))) << qPrintable(Messages());
            EXPECT_TRUE(Messages().contains(serial)) << qPrintable(Messages());
        }
        FWindow.reset();
        const QByteArray listBefore = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
        const QByteArray fileBefore = ReadAll(FBase + folder + QLatin1Char('/') + folder + QStringLiteral(".ini"));

        // The next start's clean-up, after a run whose working profile was
        // "temp123" was left behind.
        QDir().mkpath(FBase + QStringLiteral("temp123"));
        EXPECT_EQ(CleanTempProfiles(FBase), 1);
        EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("temp123"))) << "the left-over working folder goes";
        EXPECT_EQ(ReadAll(FBase + folder + QLatin1Char('/') + folder + QStringLiteral(".ini")), fileBefore);
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("ProfileList.ini")), listBefore);
        FWindow.reset();
    }
}

} // namespace logger_identity_test
