// ctest-label: regional
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "Globals.h"
#include "PlainIniReader.h"
#include "ProfileNames.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TProfileSession.h"
#include "TSimRig.h"
#include "TUnattendedRun.h"
#include "TestSupport.h"
#include "TfrmMain.h"
#include "WeirProfile.h"

namespace names_the_profile_list_holds_test {

// The names users type and the serial numbers loggers report, taken at every
// place that files a profile under one: typed as a new profile's name in the
// connection dialog, typed over "Weir 3" in File > Edit, reported by the
// logger to a connection made without a name and to the first connection of
// "Weir 3", and named to the unattended run. Each value is either held by the
// profile list so that it reads back, or refused naming what of it is
// refused, with nothing stored. What is right is read from outside: the
// profile list through a plain ini reader of this test's own, and the folders
// on disk.

namespace {

// The profile list through the test's own reader.
struct TPlainList {
    QStringList Keys; // of section Profiles, in order
    QMap<QString, QMap<QString, QString>> Sections;
};

TPlainList ReadPlainList(const QString& path)
{
    const TPlainIni ini = ReadPlainIni(path);
    return {ini.Keys.value(QStringLiteral("Profiles")), ini.Values};
}

// A value users type or loggers report. NameRefused / SerialRefused: what
// the refusal names (the character, or the number itself), null where the
// value is taken. Serial: the bytes the logger's serial-number field holds,
// null where no logger can report the value; Filed: the folder a taken
// number files the profile under.
struct TValue {
    const char* Label;
    QString Name;
    const char* NameRefused;
    QByteArray Serial;
    const char* SerialRefused;
    QString Filed = {};
};

const TValue kValues[] = {
    {"an equals sign", QStringLiteral("pH=7 Weir"), "\"=\"", "AB=12", "\"AB=12\""},
    {"brackets", QStringLiteral("[North] Weir"), "\"]\"", "[X]12", "\"[X]12\""},
    {"an opening bracket at the start", QStringLiteral("[North Weir"), "\"[\"", "[X12", "\"[X12\""},
    {"a closing bracket", QStringLiteral("Weir 3]"), "\"]\"", "X12]", "\"X12]\""},
    {"a semicolon at the start", QStringLiteral(";Weir"), "\";\"", ";X12", "\";X12\""},
    {"a semicolon inside", QStringLiteral("Weir;3"), nullptr, "X;12", nullptr, QStringLiteral("X;12")},
    {"a hash", QStringLiteral("#3 Weir"), nullptr, "#12", nullptr, QStringLiteral("#12")},
    {"a path separator", QStringLiteral("Weir/3"), "\"/\"", "AB/12", "\"AB/12\""},
    {"a backslash", QStringLiteral("Weir\\3"), "\"\\\"", "AB\\12", "\"AB\\12\""},
    // A logger pads its field with blanks: the number is what stands between them.
    {"blanks at either end", QStringLiteral(" Weir 4 "), "blank", " X12 ", nullptr, QStringLiteral("X12")},
    {"a working profile's name", QStringLiteral("temp5"), "\"temp5\"", "temp5", "\"temp5\""},
    {"a working profile's name in capitals", QStringLiteral("TEMP5"), "\"TEMP5\"", "TEMP5", "\"TEMP5\""},
    {"the list's own section", QStringLiteral("Profiles"), "\"Profiles\"", "PROFILES", "\"PROFILES\""},
    {"letters outside the code page", QString::fromUtf8("Wehr Ωμέγα 北"), nullptr, QByteArray(), nullptr},
    {"letters of the code page", QString::fromUtf8("Zürich Weir"), nullptr, "Z\xfc" "12", nullptr,
     QString::fromUtf8("Zü12")},
};

// The calibration block's 16 serial-number bytes.
QByteArray SerialField(const QByteArray& text)
{
    return text.leftJustified(16, '\0').left(16);
}

class NamesTheProfileListHoldsTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        Globals().QCConnectionType = 5;
        Globals().QCIPAddress = QStringLiteral("127.0.0.1");
        Globals().QCRetries = 1;
        Globals().QCRetryTime = 2;
    }

    // A fresh base folder, "Weir 3" stored in it (known by its name only)
    // and a K9 FX logger reporting serial on the port "Weir 3" and a quick
    // connection use.
    void Begin(const QByteArray& serial = "SIM0002")
    {
        FWindow.reset();
        FRig.reset();
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FPrompter.Clear();
        FRig = std::make_unique<TSimRig>(FClock, 13, 1);
        FRig->Device.LoadMemory(1024 + 22, SerialField(serial));
        const TLinkDescription link = FRig->Start(TSimTransport::TcpClient);
        Globals().QCTCPPort = link.Port;
        StoreProfile(Tcp(link.Port));
        FWindow = std::make_unique<TfrmMain>(Services());
        FListBefore = ReadAll(ListPath());
        FWeirBefore = ReadAll(FBase + QStringLiteral("Weir 3/Weir 3.ini"));
    }

    // The window's dialog is the real one; Services() names "Weir 3" for Open.
    // typed goes into the name field, then Finish; a refusal is answered with
    // Cancel, confirmed. The messages the Finish gave.
    QStringList TypeIntoTheDialog(int tag, const QString& typed)
    {
        QStringList told;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("edtProfileName"));
            name->clear();
            // Set, not typed: the key filter would drop a separator before
            // the check on Finish ever saw it.
            name->setText(typed);
            FPrompter.Clear();
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnFinish")), Qt::LeftButton);
            told = FPrompter.Messages();
            if (dialog->isVisible()) {
                FPrompter.QueueResult(TModalResult::Yes);
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
            }
            ran = true;
        });
        EXPECT_TRUE(FWindow->ExecuteAction(tag));
        EXPECT_TRUE(ran);
        return told;
    }

    [[nodiscard]] QString ListPath() const { return FBase + QStringLiteral("ProfileList.ini"); }

    // The list and the folders agree: every listed key has its folder and
    // profile file, and every profile folder is listed (the program's own
    // Logs and Temp, and the working profiles of runs still going aside,
    // which the next start removes).
    void ExpectListAndFoldersAgree() const
    {
        const TPlainList list = ReadPlainList(ListPath());
        for (const QString& key : list.Keys) {
            EXPECT_TRUE(QFileInfo::exists(FBase + key + QLatin1Char('/') + key + QStringLiteral(".ini")))
                << "listed without its folder: " << qPrintable(key);
            EXPECT_TRUE(list.Sections.contains(key)) << "listed without its section: " << qPrintable(key);
        }
        for (const QString& folder : QDir(FBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (folder == QLatin1String("Logs") || folder == QLatin1String("Temp") || IsWorkingProfileName(folder))
                continue;
            EXPECT_TRUE(list.Keys.contains(folder)) << "a folder the list does not hold: " << qPrintable(folder)
                                                    << "\n" << ReadAll(ListPath()).constData();
        }
    }

    // Nothing was stored: the list and "Weir 3"'s file byte for byte as they
    // were, and no folder but "Weir 3" (and the program's Logs and Temp).
    void ExpectNothingStored() const
    {
        EXPECT_EQ(ReadAll(ListPath()), FListBefore);
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("Weir 3/Weir 3.ini")), FWeirBefore);
        QStringList folders = QDir(FBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        folders.removeAll(QStringLiteral("Logs"));
        folders.removeAll(QStringLiteral("Temp"));
        EXPECT_EQ(folders, QStringList{QStringLiteral("Weir 3")});
    }

    // The unattended run as a scheduler starts it for name, to its end; the
    // exit code, or -1 when the profile was not found.
    int RunUnattended(const QString& name)
    {
        FWindow.reset();
        // The run is the program's own for as long as it lasts: its
        // settings go back afterwards.
        const TGlobalSettings settings = Globals();
        Globals().AutoConnect = true;
        Globals().AutoUnload = false;
        TProfileSession session;
        session.Clock = &FClock;
        session.Zone = QTimeZone::utc();
        int code = 0;
        {
            TUnattendedRun run(session, name);
            code = run.Open() ? run.Run() : (run.ProfileFound() ? run.ExitCode() : -1);
        }
        Globals() = settings;
        return code;
    }

    std::unique_ptr<TSimRig> FRig;
    QByteArray FListBefore;
    QByteArray FWeirBefore;
};

} // namespace

// Typed as a new profile's name in the connection dialog (Quick Connect with
// no profile open), then connected to the logger SIM0002: a name the list can
// hold files the profile under the logger's number and reads back as its
// name; another is refused on Finish naming what of it is refused, nothing
// connects and nothing is stored. The unattended run then finds the profile
// by that name, or says it has none.
TEST_F(NamesTheProfileListHoldsTest, ANewProfilesName)
{
    int taken = 0;
    int refused = 0;
    for (const TValue& v : kValues) {
        SCOPED_TRACE(v.Label);
        Begin();
        const QStringList told = TypeIntoTheDialog(113, v.Name);
        if (v.NameRefused) {
            ++refused;
            ASSERT_EQ(told.size(), 1) << qPrintable(told.join(u'|'));
            EXPECT_TRUE(told.first().contains(QString::fromUtf8(v.NameRefused))) << qPrintable(told.first());
            EXPECT_FALSE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
            ExpectNothingStored();
            EXPECT_EQ(RunUnattended(v.Name), -1) << "no profile goes by the refused name";
            ExpectNothingStored();
            continue;
        }
        ++taken;
        EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'|'));
        ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected()) << qPrintable(Told());
        const TPlainList list = ReadPlainList(ListPath());
        EXPECT_EQ(list.Sections.value(QStringLiteral("SIM0002")).value(QStringLiteral("Name")), v.Name)
            << ReadAll(ListPath()).constData();
        ExpectListAndFoldersAgree();
        EXPECT_EQ(RunUnattended(v.Name), 0) << "the run finds the profile by its name";
        ExpectListAndFoldersAgree();
    }
    EXPECT_EQ(taken + refused, int(std::size(kValues)));
}

// Typed over "Weir 3" in File > Edit: a name the list can hold renames the
// profile whole (its folder, file and entry, read back under the new name);
// another is refused naming what of it is refused, and "Weir 3" stays as it
// was, listed, in its folder. The unattended run by the typed name finds the
// renamed profile, or none.
TEST_F(NamesTheProfileListHoldsTest, ARename)
{
    for (const TValue& v : kValues) {
        SCOPED_TRACE(v.Label);
        Begin();
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        const QStringList told = TypeIntoTheDialog(105, v.Name);
        if (v.NameRefused) {
            ASSERT_EQ(told.size(), 1) << qPrintable(told.join(u'|'));
            EXPECT_TRUE(told.first().contains(QString::fromUtf8(v.NameRefused))) << qPrintable(told.first());
            EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Weir 3"));
            ExpectNothingStored();
            EXPECT_EQ(RunUnattended(v.Name), -1);
            ExpectNothingStored();
            continue;
        }
        EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'|'));
        EXPECT_EQ(FWindow->LoggerProfile->Name, v.Name);
        const TPlainList list = ReadPlainList(ListPath());
        EXPECT_EQ(list.Keys, QStringList{v.Name}) << ReadAll(ListPath()).constData();
        EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Weir 3")));
        ExpectListAndFoldersAgree();
        EXPECT_EQ(RunUnattended(v.Name), 0) << qPrintable(Told());
        ExpectListAndFoldersAgree();
    }
}

// A connection made without a name, to a logger reporting the number: a
// number the list and the folders can hold files the working profile under
// it; another is refused naming the number, the connection ends and nothing
// is stored ("Weir 3" is untouched, no folder goes by the number).
TEST_F(NamesTheProfileListHoldsTest, ANumberAQuickConnectionLearns)
{
    for (const TValue& v : kValues) {
        if (v.Serial.isNull())
            continue;
        SCOPED_TRACE(v.Label);
        Begin(v.Serial);
        (void)TypeIntoTheDialog(113, QString());
        if (v.SerialRefused) {
            EXPECT_TRUE(Told().contains(QString::fromLatin1(v.SerialRefused))) << qPrintable(Told());
            EXPECT_FALSE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
            FWindow.reset();
            ExpectNothingStored();
            continue;
        }
        ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected()) << qPrintable(Told());
        const TPlainList list = ReadPlainList(ListPath());
        EXPECT_TRUE(list.Keys.contains(v.Filed)) << ReadAll(ListPath()).constData();
        FWindow.reset();
        ExpectListAndFoldersAgree();
    }
}

// The first connection of "Weir 3" (known by its name) to a logger reporting
// the number: a number the list can hold files the profile under it, listed
// with its name; another is refused naming the number before anything is
// stored, so "Weir 3" keeps its folder, file and entry and its scheduled run
// still finds it (and is refused the same logger again, saying why).
TEST_F(NamesTheProfileListHoldsTest, ANumberTheFirstConnectionLearns)
{
    for (const TValue& v : kValues) {
        if (v.Serial.isNull())
            continue;
        SCOPED_TRACE(v.Label);
        Begin(v.Serial);
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111));
        if (v.SerialRefused) {
            EXPECT_TRUE(Told().contains(QString::fromLatin1(v.SerialRefused))) << qPrintable(Told());
            EXPECT_FALSE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
            FWindow.reset();
            ExpectNothingStored();
            FPrompter.Clear();
            EXPECT_EQ(RunUnattended(QStringLiteral("Weir 3")), 1) << "found, and refused the logger";
            ExpectNothingStored();
            continue;
        }
        ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected()) << qPrintable(Told());
        FWindow.reset();
        const TPlainList list = ReadPlainList(ListPath());
        EXPECT_EQ(list.Keys, QStringList{v.Filed}) << ReadAll(ListPath()).constData();
        EXPECT_EQ(list.Sections.value(v.Filed).value(QStringLiteral("Name")), QStringLiteral("Weir 3"));
        ExpectListAndFoldersAgree();
        EXPECT_EQ(RunUnattended(QStringLiteral("Weir 3")), 0);
        ExpectListAndFoldersAgree();
    }
}

} // namespace names_the_profile_list_holds_test
