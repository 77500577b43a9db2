// ctest-label: regional
// ctest-regional-skip: PostgreSQL
// ctest-regional-skip: NamesTheProfileListHoldsTest.
// ctest-regional-skip: ANumberAtTheBench/SQLite_RestoreFromDB
// ctest-regional-skip: ANumberAtTheBench/SQLite_ServiceLog
// ctest-regional-skip: ANumberAtTheBench/SQLite_CustomerData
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

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QComboBox>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../factory/EngineSettings.h"
#include "../factory/ServiceLogFixtures.h"
#include "CalibrationBlock.h"
#include "CalibrationRecords.h"
#include "DeviceReplies.h"
#include "Globals.h"
#include "ManufacturingDbSettings.h"
#include "NameKey.h"
#include "TManufacturingDb.h"
#include "TSimModels.h"
#include "TfrContentFrame.h"
#include "TfrServiceLog.h"
#include "TfrmCustomerData.h"
#include "Windows1252.h"
#include "PlainIniReader.h"
#include "ProfileNames.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TProfileSession.h"
#include "TSerialNumber.h"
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
// "Weir 3", and named to the unattended run; and at every place of the
// factory bench that goes by one (Restore From DB, Make Next, Send
// Calibration, QC, the service log and the customer data), on SQLite and on
// PostgreSQL. Each value is
// either held by the profile list, the folders and the database so that it
// reads back, or refused naming what of it is refused, with nothing stored.
// What is right is read from outside: the profile list through a plain ini
// reader of this test's own, the folders on disk, the database's rows and the
// simulated logger's memory.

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
// Type: the model of the logger that reports the number (a Tamrix K9 FX,
// 16 characters, or a Tamrix K8, whose table keeps 8; one of a longer number
// holds none there and goes by its identity block's). Twin: "Weir 7" is
// stored too, filed under the number K8W-0042 on record, which the value is
// in other letters' case.
struct TValue {
    const char* Label;
    QString Name;
    const char* NameRefused;
    QByteArray Serial;
    const char* SerialRefused;
    QString Filed = {};
    int Type = 13;
    bool Twin = false;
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
    // The folders the program keeps in the data folder (Logs and Temp made
    // at every start), in every letter case, and a hidden work folder's form.
    {"the data folder's Logs", QStringLiteral("Logs"), "own folder \"Logs\"", "Logs", "own folder \"Logs\""},
    {"Logs in small letters", QStringLiteral("logs"), "own folder \"Logs\"", "logs", "own folder \"Logs\""},
    {"Logs in capitals", QStringLiteral("LOGS"), "own folder \"Logs\"", "LOGS", "own folder \"Logs\""},
    {"the data folder's Temp", QStringLiteral("Temp"), "own folder \"Temp\"", "Temp", "own folder \"Temp\""},
    {"Temp in small letters", QStringLiteral("temp"), "own folder \"Temp\"", "temp", "own folder \"Temp\""},
    {"Temp in capitals", QStringLiteral("TEMP"), "own folder \"Temp\"", "TEMP", "own folder \"Temp\""},
    {"Temp in mixed case", QStringLiteral("tEmP"), "own folder \"Temp\"", "tEmP", "own folder \"Temp\""},
    {"the data folder's Programs", QStringLiteral("Programs"), "own folder \"Programs\"", "programs",
     "own folder \"Programs\""},
    {"the data folder's Sounds", QStringLiteral("SOUNDS"), "own folder \"Sounds\"", "Sounds",
     "own folder \"Sounds\""},
    {"the data folder's Defaults", QStringLiteral("defaults"), "own folder \"Defaults\"", "DEFAULTS",
     "own folder \"Defaults\""},
    {"a hidden work folder's form", QStringLiteral(".package-1"), "\".package-1\"", ".package-1",
     "\".package-1\""},
    {"letters outside the code page", QString::fromUtf8("Wehr Ωμέγα 北"), nullptr, QByteArray(), nullptr},
    {"letters of the code page", QString::fromUtf8("Zürich Weir"), nullptr, "Z\xfc" "12", nullptr,
     QString::fromUtf8("Zü12")},
    // The logger of Weir 7's number, and Weir 7's name, in other letters'
    // case: the same number and the same name.
    {"a letter-case twin", QStringLiteral("weir 7"), "\"weir 7\"", "k8w-0042", nullptr, QStringLiteral("K8W-0042"),
     13, true},
    {"a K8's number of 8 characters", QStringLiteral("K8W-0421"), nullptr, "K8W-0421", nullptr,
     QStringLiteral("K8W-0421"), 17},
    {"a K8's number of 9 characters", QStringLiteral("K8W-04211"), nullptr, "K8W-04211",
     "(\"K8W-04211\"), but this logger keeps at most 8", {}, 17},
};

// What a Tamrix K8's calibration table keeps of a number: its first 8
// bytes, nothing when it is longer.
QByteArray K8TableNumber(const QByteArray& serial)
{
    return serial.size() <= 8 ? serial.leftJustified(8, '\0') : QByteArray(8, '\0');
}

// The offsets at which two images differ, with their bytes before and after.
std::string DifferingBytes(const QByteArray& before, const QByteArray& after)
{
    std::string text;
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        const int a = i < before.size() ? quint8(before[i]) : -1;
        const int b = i < after.size() ? quint8(after[i]) : -1;
        if (a != b)
            text += QStringLiteral(" %1: %2>%3").arg(i).arg(a).arg(b).toStdString();
    }
    return text;
}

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
    // A logger of type (see TValue); twin: "Weir 7" is stored too, filed
    // under K8W-0042 and reaching the same logger.
    void Begin(const QByteArray& serial = "SIM0002", int type = 13, bool twin = false)
    {
        FWindow.reset();
        FRig.reset();
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        FPrompter.Clear();
        FRig = std::make_unique<TSimRig>(FClock, type, 1);
        if (type == 17)
            (void)LoadSimModel(FRig->Device, 1);
        HoldNumber(serial);
        const TLinkDescription link = FRig->Start(TSimTransport::TcpClient);
        Globals().QCTCPPort = link.Port;
        StoreProfile(Tcp(link.Port));
        if (twin) {
            TLoggerProfile weir7(FBase);
            weir7.Name = QStringLiteral("Weir 7");
            weir7.SerialNo = QStringLiteral("K8W-0042");
            weir7.Connection = Tcp(link.Port);
            QDir().mkpath(FBase + weir7.SerialNo);
            ASSERT_TRUE(weir7.SaveProfile()) << qPrintable(weir7.LastError());
        }
        FWindow = std::make_unique<TfrmMain>(Services());
        FListBefore = ReadAll(ListPath());
        FWeirBefore = ReadAll(FBase + QStringLiteral("Weir 3/Weir 3.ini"));
        FFoldersBefore = QDir(FBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        FFoldersBefore.removeAll(QStringLiteral("Logs"));
        FFoldersBefore.removeAll(QStringLiteral("Temp"));
    }

    // The logger reports serial: in its calibration block and, a K8, in its
    // table as far as the table keeps it.
    void HoldNumber(const QByteArray& serial)
    {
        FRig->Device.LoadMemory(1024 + 22, SerialField(serial));
        if (FRig->Device.LoggerType == 17)
            FRig->Device.LoadRegisterImage(1025, K8TableNumber(serial));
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
    // were, and no folder but those there were (and the program's Logs and
    // Temp, which hold no profile's file or samples).
    void ExpectNothingStored() const
    {
        EXPECT_EQ(ReadAll(ListPath()), FListBefore);
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("Weir 3/Weir 3.ini")), FWeirBefore);
        QStringList folders = QDir(FBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        folders.removeAll(QStringLiteral("Logs"));
        folders.removeAll(QStringLiteral("Temp"));
        EXPECT_EQ(folders, FFoldersBefore);
        for (const char* own : {"Logs", "Temp"}) {
            const QDir dir(FBase + QString::fromLatin1(own));
            EXPECT_EQ(dir.entryList({QStringLiteral("*.ini")}, QDir::Files), QStringList()) << own;
            EXPECT_FALSE(dir.exists(QStringLiteral("Data"))) << own;
        }
    }

    // The unattended run by a refused name finds no profile; by the name of
    // a listed profile in other letters' case, that profile.
    void ExpectTheRunByName(const TValue& v)
    {
        if (v.Twin)
            EXPECT_NE(RunUnattended(v.Name), -1) << "Weir 7 goes by the name in any letter case";
        else
            EXPECT_EQ(RunUnattended(v.Name), -1) << "no profile goes by the refused name";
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
    QStringList FFoldersBefore;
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
        Begin("SIM0002", 13, v.Twin);
        const QStringList told = TypeIntoTheDialog(113, v.Name);
        if (v.NameRefused) {
            ++refused;
            ASSERT_EQ(told.size(), 1) << qPrintable(told.join(u'|'));
            EXPECT_TRUE(told.first().contains(QString::fromUtf8(v.NameRefused))) << qPrintable(told.first());
            EXPECT_FALSE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
            ExpectNothingStored();
            ExpectTheRunByName(v);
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
        Begin("SIM0002", 13, v.Twin);
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        const QStringList told = TypeIntoTheDialog(105, v.Name);
        if (v.NameRefused) {
            ASSERT_EQ(told.size(), 1) << qPrintable(told.join(u'|'));
            EXPECT_TRUE(told.first().contains(QString::fromUtf8(v.NameRefused))) << qPrintable(told.first());
            EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Weir 3"));
            ExpectNothingStored();
            ExpectTheRunByName(v);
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
        Begin(v.Serial, v.Type, v.Twin);
        (void)TypeIntoTheDialog(113, QString());
        if (v.SerialRefused) {
            EXPECT_TRUE(Told().contains(QString::fromLatin1(v.SerialRefused))) << qPrintable(Told());
            EXPECT_FALSE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
            FWindow.reset();
            ExpectNothingStored();
            continue;
        }
        ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected()) << qPrintable(Told());
        if (v.Twin)
            EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Weir 7")) << "the logger's own profile";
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
        Begin(v.Serial, v.Type, v.Twin);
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

// The factory bench's places, each through its view of the window, on a
// Tamrix K8 that reports the row's number, with the bench's records of it in
// the database. A number the first connection of "Weir 3" takes is the
// number each place goes by: its serial-number box shows it, and what the
// place stores is found under it in the database's rows and the profile
// list. A number the connection refuses never reaches a place that way: the
// K8 goes by K8W-0007 instead, and the value is typed into the place's box,
// where it is refused naming the serial number, with nothing stored in the
// database, the list or the folders, and the logger as it was (Make Next and
// the service log's Logger go by the K8's own number whatever the box shows,
// and nothing is stored under the typed value).
enum class TFactoryPlace { Restore, MakeNext, ServiceLog, CustomerData, Qc, SendCalibration };

namespace {

const char* PlaceName(TFactoryPlace place)
{
    switch (place) {
    case TFactoryPlace::Restore: return "RestoreFromDB";
    case TFactoryPlace::MakeNext: return "MakeNext";
    case TFactoryPlace::ServiceLog: return "ServiceLog";
    case TFactoryPlace::CustomerData: return "CustomerData";
    case TFactoryPlace::Qc: return "QC";
    case TFactoryPlace::SendCalibration: return "SendCalibration";
    }
    return "";
}

class NamesTheFactoryPlacesHoldTest : public NamesTheProfileListHoldsTest,
                                      public ::testing::WithParamInterface<std::tuple<TDbEngine, TFactoryPlace>> {
protected:
    // A fresh database of the engine holding the bench's records of the
    // numbers (those the database takes), each of the logger's block and
    // table under that number.
    void FreshDatabase(const QStringList& numbers)
    {
        FDb.reset();
        const QString problem = UseManufacturingDb(std::get<0>(GetParam()),
                                                   FDbDir.filePath(QStringLiteral("Manufacturing%1.sqlite").arg(++FDbCount)));
        if (!problem.isEmpty())
            GTEST_SKIP() << problem.toStdString();
        FDb = std::make_unique<TManufacturingDb>(LoadManufacturingDbSettings(QString()));
        ASSERT_TRUE(FDb->Open().Ok());
        // The revision the bench gave the board, as its table keeps it.
        const QString revision = FromWindows1252(FRig->Device.K8CalibrationTable().mid(96, 4)).remove(QChar(0));
        const TManufactureInfo info{QStringLiteral("Tamrix K8"), QStringLiteral("1.7.0"), QStringLiteral("2 x 2MB"),
                                    revision, QDate(2025, 3, 14)};
        for (const QString& number : numbers) {
            const QByteArray raw = ToWindows1252(number);
            QByteArray block = FRig->Device.Memory(1024, 256);
            block.replace(22, 16, SerialField(raw));
            QByteArray table = FRig->Device.K8CalibrationTable();
            table.replace(0, 8, K8TableNumber(raw));
            // The block as a connection reads it: the K8's identity (number,
            // PCB revision and date) from its table.
            PutK8Identity(block, table);
            (void)SaveCalibrationRecord(*FDb, number, 17, TCalibrationBlock(block), table, info, FClock.NowUtc());
        }
    }
    QSqlDatabase Connection() const { return QSqlDatabase::database(FDb->ConnectionName(), false); }

    // Every row of the tables the bench writes, as text.
    QStringList Snapshot() const
    {
        QStringList all;
        for (const char* table : {"LoggerDetails", "ManufactureDetails", "MiscData", "CalibrationHistory",
                                  "CalibrationValues", "ServiceLogs"}) {
            QSqlQuery q(Connection());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table))))
                << q.lastError().text().toStdString();
            while (q.next()) {
                QStringList cells;
                const QSqlRecord r = q.record();
                for (int i = 0; i < r.count(); ++i)
                    cells << r.fieldName(i).toLower() + QLatin1Char('=') + r.value(i).toString();
                all << QString::fromLatin1(table) + QLatin1Char(':') + cells.join(u',');
            }
        }
        all.sort();
        return all;
    }
    // The rows that went (-) and came (+) since before.
    std::string Changes(const QStringList& before) const
    {
        return RowChanges(before, Snapshot());
    }
    // The numbers of the LoggerDetails rows.
    QStringList Recorded() const
    {
        QSqlQuery q(Connection());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT SerialNum FROM LoggerDetails")));
        QStringList numbers;
        while (q.next())
            numbers << q.value(0).toString();
        return numbers;
    }
    // One value of plain SQL with one bound value.
    QVariant Value(const QString& sql, const QVariant& bound) const
    {
        QSqlQuery q(Connection());
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        q.bindValue(0, bound);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // The view of the place, its serial-number box.
    QLineEdit* ShowPlace(TFactoryPlace place)
    {
        switch (place) {
        case TFactoryPlace::ServiceLog: EXPECT_TRUE(FWindow->ShowContent(TfrServiceLog::kContentId)); break;
        case TFactoryPlace::CustomerData: EXPECT_TRUE(FWindow->ShowContent(TfrmCustomerData::kContentId)); break;
        default: EXPECT_TRUE(FWindow->ExecuteAction(401)) << qPrintable(Told()); break;
        }
        return FWindow->ContentFrame ? FWindow->ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"))
                                     : nullptr;
    }
    QPushButton* Button(const char* name) const
    {
        auto* button = FWindow->ContentFrame->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    // Press the place's command: every question answered Yes (OK first for
    // Restore's notice); the customer data shown are given a customer.
    void Press(TFactoryPlace place)
    {
        FPrompter.Clear();
        switch (place) {
        case TFactoryPlace::Restore:
            FPrompter.QueueResult(TModalResult::Ok);
            FPrompter.QueueResult(TModalResult::Yes);
            (void)FWindow->ExecuteAction(404);
            break;
        case TFactoryPlace::MakeNext: Button("btnIncSerialNumber")->click(); break;
        case TFactoryPlace::ServiceLog:
            FPrompter.QueueResult(TModalResult::Yes);
            Button("btnLogger")->click();
            break;
        case TFactoryPlace::CustomerData: {
            Button("btnDatabase")->click();
            auto* customer = FWindow->ContentFrame->findChild<QComboBox*>(QStringLiteral("cboCustomer"));
            customer->lineEdit()->clear();
            QTest::keyClicks(customer->lineEdit(), QStringLiteral("Weir Co"));
            Button("btnUpdate")->click();
            break;
        }
        case TFactoryPlace::Qc:
            // The bench set the K8's clock before its QC.
            FRig->Device.SetDeviceTime(FClock.NowUtc());
            (void)FWindow->ExecuteAction(411);
            break;
        case TFactoryPlace::SendCalibration:
            (void)FWindow->ExecuteAction(402);
            break;
        }
    }

    // What the place stored under number, the connected K8's, read back.
    void ExpectTaken(TFactoryPlace place, const QString& number, const QStringList& before)
    {
        const auto id = [&](const QString& serial) {
            return Value(QStringLiteral("SELECT ID FROM ManufactureDetails WHERE SerialNum = ?"), serial);
        };
        // No refusal naming the serial number (QC's own question asks the
        // staff to check it).
        if (place != TFactoryPlace::Qc)
            EXPECT_FALSE(Told().contains(QLatin1String("serial number"), Qt::CaseInsensitive)) << qPrintable(Told());
        switch (place) {
        case TFactoryPlace::Restore: {
            EXPECT_FALSE(Told().contains(QLatin1String("no existing calibration data"))) << qPrintable(Told());
            EXPECT_EQ(Changes(before), "") << "a restore records nothing";
            // The table on record, under the number; a logger that holds
            // the number already (padded with blanks, say) keeps its bytes.
            const QByteArray held = FRig->Device.K8CalibrationTable().left(8);
            const auto told = [](const QByteArray& field) {
                return TSerialNumber::ToldText(FromWindows1252(field).remove(QChar(0)));
            };
            EXPECT_EQ(told(held), number) << "the table on record, under the number";
            if (told(FTableBefore.left(8)) == number)
                EXPECT_EQ(held, FTableBefore.left(8)) << "the number as the logger holds it";
            break;
        }
        case TFactoryPlace::MakeNext: {
            // The board goes by a number of its own: one record holds it in
            // any letter case, the number shown before keeps its record, and
            // the profile follows it in the list and the folders.
            const QString given = FromWindows1252(FRig->Device.K8CalibrationTable().left(8)).remove(QChar(0));
            EXPECT_FALSE(SameNameKey(given, number)) << qPrintable(Told());
            int holding = 0;
            for (const QString& recorded : Recorded())
                holding += SameNameKey(recorded, given) ? 1 : 0;
            EXPECT_EQ(holding, 1) << qPrintable(given);
            EXPECT_TRUE(id(number).isValid()) << "the number before keeps its record";
            FWindow.reset();
            const TPlainList list = ReadPlainList(ListPath());
            EXPECT_TRUE(list.Keys.contains(given)) << ReadAll(ListPath()).constData();
            ExpectListAndFoldersAgree();
            break;
        }
        case TFactoryPlace::ServiceLog:
            EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM ServiceLogs WHERE ManuDetailsID = ?"), id(number)).toInt(),
                      1)
                << qPrintable(Told());
            break;
        case TFactoryPlace::CustomerData:
            EXPECT_EQ(Value(QStringLiteral("SELECT Customer FROM MiscData WHERE ManuDetailsID = ?"), id(number)).toString(),
                      QStringLiteral("Weir Co"))
                << qPrintable(Told());
            break;
        case TFactoryPlace::Qc:
            // Every check passed against the record, which holds the pass.
            EXPECT_TRUE(Told().contains(QStringLiteral("Check the serial number [%1]").arg(number), Qt::CaseInsensitive))
                << qPrintable(Told());
            EXPECT_TRUE(Value(QStringLiteral("SELECT QC_Complete FROM LoggerDetails WHERE SerialNum = ?"), number)
                            .toBool())
                << qPrintable(Told());
            EXPECT_EQ(Recorded().filter(number, Qt::CaseInsensitive).size(), 1) << "no record beside it";
            break;
        case TFactoryPlace::SendCalibration: {
            // Sent with nothing edited: the K8 holds what it held, its
            // record is the one under the number in any letter case, with
            // the board's revision and date as the bench gave them, and the
            // profile stays filed under the number.
            EXPECT_TRUE(Told().contains(QLatin1String("Calibration Table update successful"))) << qPrintable(Told());
            // Byte for byte, its number field too: a number the logger pads
            // with blanks goes by the number between them and is written
            // back padded as it was.
            const QByteArray table = FRig->Device.K8CalibrationTable();
            EXPECT_EQ(table, FTableBefore)
                << "the logger holds what it held:" << DifferingBytes(FTableBefore, table);
            int holding = 0;
            for (const QString& recorded : Recorded())
                holding += SameNameKey(recorded, number) ? 1 : 0;
            EXPECT_EQ(holding, 1) << Changes(before);
            // The board's record keeps the revision and date the bench gave.
            const QString revision = FromWindows1252(FTableBefore.mid(96, 4)).remove(QChar(0));
            QSqlQuery made(Connection());
            ASSERT_TRUE(made.exec(QStringLiteral("SELECT SerialNum, PCBRev, ManufactureDate FROM ManufactureDetails")));
            int records = 0;
            while (made.next()) {
                if (!SameNameKey(made.value(0).toString(), number))
                    continue;
                ++records;
                EXPECT_EQ(made.value(1).toString(), revision) << Changes(before);
                EXPECT_TRUE(made.value(2).toString().startsWith(QLatin1String("2025-03-14"))) << Changes(before);
            }
            EXPECT_EQ(records, 1) << Changes(before);
            FWindow.reset();
            const TPlainList list = ReadPlainList(ListPath());
            int listed = 0;
            for (const QString& key : list.Keys)
                listed += SameNameKey(key, number) ? 1 : 0;
            EXPECT_EQ(listed, 1) << ReadAll(ListPath()).constData();
            ExpectListAndFoldersAgree();
            break;
        }
        }
    }

    QTemporaryDir FDbDir;
    int FDbCount = 0;
    QByteArray FTableBefore; // the K8's table before the place's command
    std::unique_ptr<TManufacturingDb> FDb;
};

} // namespace

TEST_P(NamesTheFactoryPlacesHoldTest, ANumberAtTheBench)
{
    const TFactoryPlace place = std::get<1>(GetParam());
    int taken = 0;
    int refused = 0;
    // The letter-case twin twice: with "Weir 7" filed under the number on
    // record, and with no profile of it (the K8 is then filed under its own
    // spelling, and only the database holds the other).
    std::vector<std::pair<const TValue*, bool>> runs;
    for (const TValue& v : kValues) {
        runs.emplace_back(&v, v.Twin);
        if (v.Twin)
            runs.emplace_back(&v, false);
    }
    for (const auto& [value, twinProfile] : runs) {
        const TValue& v = *value;
        SCOPED_TRACE(std::string(v.Label) + (v.Twin && !twinProfile ? ", no profile of it" : ""));
        const bool reported = !v.Serial.isNull();
        Begin(reported ? v.Serial : QByteArray("K8W-0007"), 17, twinProfile);
        FRig->Device.Databases[TSimDevice::kServiceLogAddress] = ServiceLogRecord(1773484200, 1, "12/03/2024");
        // The bench gave the board its date, as its record holds it: 14 March
        // 2025 in the table's packed form (day, month, last digit of the year).
        FRig->Device.LoadRegisterImage(1025 + 92 / 2, QByteArray("\xD3\x36", 2));
        const QString number = FromWindows1252(v.Serial);
        QStringList records{QStringLiteral("K8W-0007"), QStringLiteral("K8W-0042")};
        if (reported && !v.Twin)
            records << (v.Filed.isEmpty() ? number : v.Filed);
        ASSERT_NO_FATAL_FAILURE(FreshDatabase(records));
        if (IsSkipped())
            return;
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        (void)FWindow->ExecuteAction(111);
        if (reported && FWindow->LoggerComms && FWindow->LoggerComms->Connected()) {
            ++taken;
            EXPECT_EQ(v.SerialRefused, nullptr) << "taken at the connection";
            QLineEdit* box = ShowPlace(place);
            ASSERT_NE(box, nullptr);
            // The calibration window shows the number as the logger spells it.
            EXPECT_TRUE(SameNameKey(box->text(), v.Filed)) << "the number the place goes by: " << qPrintable(box->text());
            const QStringList before = Snapshot();
            FTableBefore = FRig->Device.K8CalibrationTable();
            Press(place);
            ExpectTaken(place, v.Filed, before);
            continue;
        }
        ++refused;
        if (reported) {
            ASSERT_NE(v.SerialRefused, nullptr) << qPrintable(Told());
            EXPECT_TRUE(Told().contains(QString::fromLatin1(v.SerialRefused))) << qPrintable(Told());
            HoldNumber("K8W-0007");
            FPrompter.Clear();
            ASSERT_TRUE(FWindow->ExecuteAction(111));
        }
        ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected()) << qPrintable(Told());
        const QString typed = reported ? number : v.Name;
        QLineEdit* box = ShowPlace(place);
        ASSERT_NE(box, nullptr);
        box->clear();
        box->insert(typed);
        const QStringList before = Snapshot();
        const QByteArray memory = FRig->Device.Memory(1024, 256);
        const QByteArray table = FRig->Device.K8CalibrationTable();
        const QByteArray list = ReadAll(ListPath());
        Press(place);
        // Nothing anywhere goes by the typed value.
        for (const QString& recorded : Recorded())
            EXPECT_FALSE(SameNameKey(recorded, typed)) << qPrintable(recorded);
        // (The data folder's own Logs and Temp are there from the start,
        // holding nothing of the value.)
        if (KeptFolderName(typed).isEmpty())
            EXPECT_FALSE(QFileInfo::exists(FBase + typed));
        else
            EXPECT_FALSE(QFileInfo::exists(FBase + typed + QLatin1Char('/') + typed + QStringLiteral(".ini")));
        EXPECT_FALSE(ReadPlainList(ListPath()).Sections.contains(typed));
        // Make Next and the service log's Logger go by the number the K8
        // holds, whatever the box shows.
        if (place == TFactoryPlace::ServiceLog) {
            EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM ServiceLogs WHERE ManuDetailsID <> ?"),
                            Value(QStringLiteral("SELECT ID FROM ManufactureDetails WHERE SerialNum = ?"),
                                  QStringLiteral("K8W-0007")))
                          .toInt(),
                      0)
                << Changes(before);
            continue;
        }
        if (place == TFactoryPlace::MakeNext && !Told().contains(QLatin1String("serial number"), Qt::CaseInsensitive))
            continue;
        EXPECT_TRUE(Told().contains(QLatin1String("serial number"), Qt::CaseInsensitive)) << qPrintable(Told());
        EXPECT_EQ(Changes(before), "");
        EXPECT_EQ(FRig->Device.Memory(1024, 256), memory);
        EXPECT_EQ(FRig->Device.K8CalibrationTable(), table);
        EXPECT_EQ(ReadAll(ListPath()), list);
    }
    std::printf("[ %s ] %d taken, %d refused of %d\n", PlaceName(place), taken, refused, int(runs.size()));
}

std::string FactoryPlaceCaseName(const ::testing::TestParamInfo<std::tuple<TDbEngine, TFactoryPlace>>& info)
{
    return std::string(std::get<0>(info.param) == TDbEngine::SQLite ? "SQLite_" : "PostgreSQL_")
           + PlaceName(std::get<1>(info.param));
}
INSTANTIATE_TEST_SUITE_P(Places, NamesTheFactoryPlacesHoldTest,
                         ::testing::Combine(::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                                            ::testing::Values(TFactoryPlace::Restore, TFactoryPlace::MakeNext,
                                                              TFactoryPlace::ServiceLog,
                                                              TFactoryPlace::CustomerData, TFactoryPlace::Qc,
                                                              TFactoryPlace::SendCalibration)),
                         FactoryPlaceCaseName);

} // namespace names_the_profile_list_holds_test
