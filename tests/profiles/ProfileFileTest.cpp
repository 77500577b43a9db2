/*
 * Checks how a TLoggerProfile is stored in and read from an ini file under a data folder, by
 * comparing bytes on disk, fields read back and error texts. The tests work in temporary folders:
 * they make the profile's folder first, since a save does not create it, then save or write the
 * file by hand, and mostly load it through a fresh object so that nothing carries over in memory.
 * The profile's key, taken from its serial number or its name, decides the folder, the file name
 * and the ProfileList.ini section. Two tests also swap Qt's process-wide message handler to count
 * log lines and put the old one back at the end.
 */
#include "TLoggerProfile.h"

#include "TIniFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace profile_file_test {

namespace {

// GoogleTest builds a new fixture object for each test, so each TEST_F here starts with an empty
// folder of its own.
class ProfileFileTest : public ::testing::Test {
protected:
    // The trailing slash matters: the profiles in these tests are given their base folder with the
    // separator already at its end.
    QString Base() const { return FDir.path() + QLatin1Char('/'); }
    // A failed ASSERT in a helper returns from the helper only, not from the test that called it;
    // the test is still marked as failed.
    void MakeFolder(const QString& name) { ASSERT_TRUE(QDir(FDir.path()).mkpath(name)); }
    QByteArray File(const QString& relative) const { return ReadAll(QDir(FDir.path()).filePath(relative)); }

    QTemporaryDir FDir;
};

// Covers both directions for five connection types: the exact bytes SaveProfile writes, then what
// LoadProfile makes of them, including the fields that the connection type leaves out of the file.
TEST_F(ProfileFileTest, WritesTheExactTextForEachConnectionType)
{
    // The empty SerialNo is still written as a key. CommsModule comes from CalibrationBlock[192],
    // set to 4 below, and SaveProfile writes it even for type 12, unlike SaveIdentity, which a
    // later test limits to types 13 and 14.
    const QByteArray logger = "[Logger]\r\nName=River\r\nDescription=By the weir\r\nSerialNo=\r\nCommsAddr=7\r\n"
                              "Type=12\r\nLogFlags=-2\r\nCommsModule=4\r\n";
    struct TCase {
        int Type;
        QByteArray Connection;
    };
    // Retries, RetryTime and SlowConnection close the section for each type; what comes before
    // them depends on it. Type 3 has the serial port keys, 5 and 6 the address and port, 10 adds
    // TCPServerAddr ahead of the address, and 15 has nothing of its own.
    const TCase cases[] = {
        {3, "[Connection]\r\nType=3\r\nCOMPort=4\r\nBaudRate=9600\r\nRetries=2\r\nRetryTime=5\r\nSlowConnection=1\r\n"},
        {5, "[Connection]\r\nType=5\r\nIPAddress=10.0.0.9\r\nPort=7781\r\nRetries=2\r\nRetryTime=5\r\n"
            "SlowConnection=1\r\n"},
        {6, "[Connection]\r\nType=6\r\nIPAddress=10.0.0.9\r\nPort=7781\r\nRetries=2\r\nRetryTime=5\r\n"
            "SlowConnection=1\r\n"},
        {10, "[Connection]\r\nType=10\r\nTCPServerAddr=11\r\nIPAddress=10.0.0.9\r\nPort=7781\r\nRetries=2\r\n"
             "RetryTime=5\r\nSlowConnection=1\r\n"},
        {15, "[Connection]\r\nType=15\r\nRetries=2\r\nRetryTime=5\r\nSlowConnection=1\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("River"));
        TLoggerProfile p(dir.path() + "/");
        p.Name = "River";
        p.Description = "By the weir";
        p.CommsAddr = 7;
        p.SetLoggerType(12);
        p.LogFlags = -2;
        p.CalibrationBlock[192] = 4;
        // Fields in order: Type, IPAddress, Port, TCPServerAddr, COMPort, BaudRate, Retries,
        // RetryTime, SlowConnection. All are filled whatever the type, so a key written for the
        // wrong type would show up in the text comparison.
        p.Connection = {c.Type, "10.0.0.9", 7781, 11, 4, 9600, 2, 5, true};
        ASSERT_TRUE(p.SaveProfile()) << p.LastError().toStdString();
        // Comparing the whole file pins the key order and the CRLF line ends as well as the
        // values, and shows that SaveProfile writes no SOD or EOD.
        EXPECT_EQ(ReadAll(dir.filePath("River/River.ini")), logger + c.Connection);

        // Round trip: a fresh profile of the same name reads back what was saved.
        TLoggerProfile back(dir.path() + "/");
        back.Name = "River";
        ASSERT_TRUE(back.LoadProfile());
        EXPECT_EQ(back.Description, "By the weir");
        EXPECT_EQ(back.CommsAddr, 7);
        EXPECT_EQ(back.Type, 12);
        ASSERT_TRUE(back.K4FXImage);
        EXPECT_EQ(back.LogFlags, -2);
        EXPECT_EQ(back.CalibrationBlock[192], 0) << "CommsModule is read back for types 13 and 14 only";
        EXPECT_EQ(back.Connection.Type, c.Type);
        EXPECT_EQ(back.Connection.Retries, 2);
        EXPECT_EQ(back.Connection.RetryTime, 5);
        EXPECT_TRUE(back.Connection.SlowConnection);
        const bool network = c.Type == 5 || c.Type == 6 || c.Type == 10;
        EXPECT_EQ(back.Connection.IPAddress, network ? "10.0.0.9" : c.Type == 15 ? "0.0.0.0" : "");
        EXPECT_EQ(back.Connection.Port, network ? 7781 : 0);
        // TCPServerAddr was 11 in the saved object for all types, but only type 10 stores it, so
        // the others read back 0.
        EXPECT_EQ(back.Connection.TCPServerAddr, c.Type == 10 ? 11 : 0);
        EXPECT_EQ(back.Connection.COMPort, c.Type == 3 ? 4 : 0);
        EXPECT_EQ(back.Connection.BaudRate, c.Type == 3 ? 9600 : 0);
    }
}

// The key is the serial number when a folder of that name exists, and otherwise the profile's
// name. The catalogue section is named after the key and holds the other of the two as a value.
TEST_F(ProfileFileTest, CatalogueEntryFollowsTheKey)
{
    struct TCase {
        const char* Label;
        const char* Folder; // folder made before the save
        int Connection;
        const char* File;
        QByteArray Catalogue;
    };
    // With folder 1234 present, serial 1234 is the key and the section says Name=River. With only
    // folder River present, River is the key and the section says SerialNo=1234. Connection type 0
    // has no text, so its Connection line is left out altogether.
    const TCase cases[] = {
        {"serial folder exists", "1234", 3, "1234/1234.ini",
         "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=RS232\r\n"},
        {"not re-keyed yet", "River", 5, "River/River.ini",
         "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=1234\r\nConnection=TCP Client\r\n"},
        {"udp", "River", 6, "River/River.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=1234\r\nConnection=UDP\r\n"},
        {"tcp server", "1234", 10, "1234/1234.ini",
         "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=TCP Server\r\n"},
        {"wi-fi", "1234", 15, "1234/1234.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=Wi-Fi\r\n"},
        {"no connection type: no connection text", "1234", 0, "1234/1234.ini",
         "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(c.Folder));
        TLoggerProfile p(dir.path() + "/");
        p.Name = "River";
        p.SerialNo = "1234";
        p.Connection.Type = c.Connection;
        ASSERT_TRUE(p.SaveProfile());
        EXPECT_EQ(p.ProfileFilePath(), dir.filePath(c.File));
        EXPECT_TRUE(QFile::exists(dir.filePath(c.File)));
        // The base folder is new in each round, so the catalogue holds this one entry and can be
        // compared whole.
        EXPECT_EQ(ReadAll(dir.filePath("ProfileList.ini")), c.Catalogue);

        // Given the same name and serial number, a fresh profile must arrive at the same key as
        // the save did, whichever of the two folders was made.
        TLoggerProfile back(dir.path() + "/");
        back.Name = "River";
        back.SerialNo = "1234";
        ASSERT_TRUE(back.LoadProfile());
        EXPECT_EQ(back.Connection.Type, c.Connection);
    }
}

TEST_F(ProfileFileTest, HostileSerialNumberNeverBecomesAPath)
{
    // A folder "x" beside the base folder must not be written through "../x".
    const QString outside = QFileInfo(FDir.path()).absolutePath() + "/x";
    const bool outsideExisted = QFileInfo::exists(outside);
    MakeFolder("base/River");
    // Parent and current folder names, both kinds of slash, blanks at either end, a line break and
    // an empty text: none may serve as a folder name, so the key falls back to River.
    for (const char* serial : {"../x", "a/b", "..", ".", " 12", "12 ", "a\\b", "a\nb", ""}) {
        SCOPED_TRACE(serial);
        TLoggerProfile p(FDir.filePath("base") + "/");
        p.Name = "River";
        p.SerialNo = QString::fromLatin1(serial);
        EXPECT_EQ(p.ProfileKey(), "River");
        // A line break cannot be stored in the file at all; the rest is
        // stored as text under the name's folder.
        EXPECT_EQ(p.SaveProfile(), !p.SerialNo.contains('\n'));
    }
    EXPECT_EQ(QFileInfo::exists(outside), outsideExisted);
    // The listing takes in files and folders and is sorted by name, so an exact match shows that
    // the saves left nothing else in the base folder.
    EXPECT_EQ(QDir(FDir.filePath("base")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"ProfileList.ini", "River"}));

    // A name that is no folder name is refused outright.
    TLoggerProfile bad(Base());
    bad.Name = "../evil";
    EXPECT_FALSE(bad.SaveProfile());
    EXPECT_FALSE(bad.LastError().isEmpty());
    EXPECT_FALSE(bad.SaveUnloadPointers());
    EXPECT_FALSE(QFile::exists(FDir.filePath("ProfileList.ini")));
}

// The data folder's own folders (made at every start) are no profile's key,
// whatever the case of their letters: a logger whose serial number names
// one keeps its profile under its name, and a profile of such a name has no
// folder to be stored in; nothing lands among the program's own files.
TEST_F(ProfileFileTest, TheDataFoldersOwnFoldersAreNoProfilesKey)
{
    MakeFolder("base/River");
    MakeFolder("base/Logs");
    MakeFolder("base/Temp");
    const QString base = FDir.filePath("base") + "/";
    // Mixed spellings show that case is ignored. No Programs folder is made, so that case does not
    // depend on one being on disk.
    for (const char* serial : {"Logs", "logs", "Temp", "TEMP", "Programs"}) {
        SCOPED_TRACE(serial);
        TLoggerProfile p(base);
        p.Name = "River";
        p.SerialNo = QString::fromLatin1(serial);
        EXPECT_EQ(p.ProfileKey(), "River");
        EXPECT_TRUE(p.SaveProfile()) << p.LastError().toStdString();
        // Here the reserved word is the name and there is no serial number to use instead, so the
        // key is empty and the save fails with a message.
        TLoggerProfile named(base);
        named.Name = QString::fromLatin1(serial);
        EXPECT_EQ(named.ProfileKey(), "");
        EXPECT_FALSE(named.SaveProfile());
        EXPECT_FALSE(named.LastError().isEmpty());
    }
    // Checked after the loop, so these cover the saves of all five rounds, the refused ones
    // included.
    EXPECT_TRUE(QDir(base + "Logs").isEmpty());
    EXPECT_TRUE(QDir(base + "Temp").isEmpty());
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Logs", "ProfileList.ini", "River", "Temp"}));
}

// A profile an earlier version filed inside one of the data folder's own
// folders (its serial number was "Logs"): loading and saving it are refused
// with a message naming the profile, the folder and the way on, and neither
// reads nor writes anything anywhere; the folder's files stay as they were.
TEST_F(ProfileFileTest, ProfileFiledInADataFolderOwnFolderIsRefusedAndKept)
{
    for (const char* key : {"Logs", "LOGS", "Defaults"}) {
        SCOPED_TRACE(key);
        // A base folder for each key, such as "Logs-base/", keeps "Logs" and "LOGS" apart on file
        // systems that ignore case.
        const QString base = Base() + QString::fromLatin1(key) + QStringLiteral("-base/");
        const QString folder = base + QString::fromLatin1(key) + QLatin1Char('/');
        const QByteArray file = "[Logger]\r\nName=Weir 3\r\nSerialNo=" + QByteArray(key) + "\r\n";
        // The Logs.ini inside the Logs folder is what differs from the test before, where that
        // folder was empty and the profile was simply kept under its name. No folder is made
        // beforehand, so WriteAll has to create the path.
        ASSERT_TRUE(WriteAll(folder + QString::fromLatin1(key) + QStringLiteral(".ini"), file));
        ASSERT_TRUE(WriteAll(folder + QStringLiteral("CommandLine.log"), "an earlier run\r\n"));
        // Load and save get a fresh object each, so the message checked belongs to that one call
        // and not to the one before it.
        for (const bool save : {false, true}) {
            TLoggerProfile p(base);
            p.Name = QStringLiteral("Weir 3");
            p.SerialNo = QString::fromLatin1(key);
            EXPECT_FALSE(save ? p.SaveProfile() : p.LoadProfile());
            const QString told = p.LastError();
            EXPECT_TRUE(told.contains(QStringLiteral("\"Weir 3\""))) << told.toStdString();
            // The message shows the folder with the platform's own separators, so the expected
            // path is converted before the search.
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(base + QString::fromLatin1(key)))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("kept there untouched"))) << told.toStdString();
        }
        EXPECT_EQ(ReadAll(folder + QString::fromLatin1(key) + QStringLiteral(".ini")), file);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"CommandLine.log", QString::fromLatin1(key) + QStringLiteral(".ini")}));
        // Only the reserved folder remains: the refused save made neither a catalogue nor a folder
        // named after the profile.
        EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({QString::fromLatin1(key)}));
    }
}

// SaveProfile updates an existing file instead of starting a new one: keys of the former
// connection type go, while the unload pointers, which it does not write itself, stay.
TEST_F(ProfileFileTest, ChangingConnectionTypeRemovesStaleKeysAndKeepsOthers)
{
    MakeFolder("River");
    TLoggerProfile p(Base());
    p.Name = "River";
    p.SOD = 10;
    p.EOD = 20;
    // River.ini does not exist yet; saving the pointers creates it, so both SaveProfile calls
    // below work on a file that already holds SOD and EOD.
    ASSERT_TRUE(p.SaveUnloadPointers());
    p.Connection = {3, "", 0, 0, 2, 19200, 3, 3, false};
    ASSERT_TRUE(p.SaveProfile());
    // COMPort 2 and BaudRate 19200 remain set in memory after the change from type 3 to 6, so
    // their absence from the file comes from the save and not from empty fields.
    p.Connection.Type = 6;
    p.Connection.IPAddress = "1.2.3.4";
    ASSERT_TRUE(p.SaveProfile());
    const TIniFile ini(FDir.filePath("River/River.ini"));
    EXPECT_FALSE(ini.ValueExists("Connection", "COMPort"));
    EXPECT_FALSE(ini.ValueExists("Connection", "BaudRate"));
    EXPECT_EQ(ini.ReadSection("Connection"),
              QStringList({"Type", "IPAddress", "Port", "Retries", "RetryTime", "SlowConnection"}));
    EXPECT_EQ(ini.ReadInteger("Logger", "SOD", 0), 10);

    // The pointers load on their own, with only the name set and without a LoadProfile first.
    TLoggerProfile back(Base());
    back.Name = "River";
    ASSERT_TRUE(back.LoadUnloadPointers());
    EXPECT_EQ(back.SOD, 10);
    EXPECT_EQ(back.EOD, 20);
}

// Reads a handwritten file with values that are too large, not numeric or absent, to pin how each
// is converted or replaced by a default, then checks which keys SaveIdentity writes.
TEST_F(ProfileFileTest, IdentityAndStoredValuesReadBackAsTheFileSays)
{
    MakeFolder("River");
    // Type 13 makes the load read CommsModule. The connection section holds nothing but its type,
    // so the port, baud rate and retries must come from defaults.
    ASSERT_TRUE(WriteAll(FDir.filePath("River/River.ini"),
                         "[Logger]\r\nName=River\r\nSerialNo=77\r\nType=13\r\nLogFlags=-1\r\nCommsModule=300\r\n"
                         "CommsAddr=abc\r\n[Connection]\r\nType=3\r\n"
                         "[Statistics]\r\nTotalPackets=12\r\nBytesRecieved=5\r\nLastCommsTime=2024-03-01 12:00:00\r\n"
                         "LastDataTime=garbage\r\n"));
    TLoggerProfile p(Base());
    p.Name = "River";
    ASSERT_TRUE(p.LoadProfile());
    EXPECT_EQ(p.SerialNo, "77");
    EXPECT_EQ(uint16_t(p.LogFlags), 0xFFFF);
    // Only the low byte is kept: 300 is 256 + 44, so the block holds 44.
    EXPECT_EQ(uint8_t(p.CalibrationBlock[192]), 300 & 0xFF);
    EXPECT_EQ(p.CommsAddr, -3);
    EXPECT_EQ(p.Connection.COMPort, 1);
    EXPECT_EQ(p.Connection.BaudRate, 19200);
    EXPECT_EQ(p.Connection.Retries, 3);
    EXPECT_EQ(p.Statistics.TotalPackets, 12);
    EXPECT_EQ(p.Statistics.BytesRecieved, 5);
    // Times are kept as days since 30 December 1899 with the time of day as the fraction: 1 March
    // 2024 is day 45352 and noon adds 0.5. A text that is no date reads as 0.
    EXPECT_DOUBLE_EQ(p.Statistics.LastCommsTime, 45352.5);
    EXPECT_EQ(p.Statistics.LastDataTime, 0);

    // SaveIdentity writes CommsModule for types 13 and 14 only.
    p.IMEI = "3569";
    p.SetLoggerType(12);
    // Cutting the file down to a bare section makes the comparison below show exactly the keys
    // SaveIdentity writes. The serial number, address and flags in it are those loaded earlier and
    // still held in memory.
    ASSERT_TRUE(WriteAll(FDir.filePath("River/River.ini"), "[Logger]\r\n"));
    ASSERT_TRUE(p.SaveIdentity());
    EXPECT_EQ(File("River/River.ini"),
              "[Logger]\r\nName=River\r\nSerialNo=77\r\nIMEI=3569\r\nIMSI=\r\nCommsAddr=-3\r\nType=12\r\nLogFlags=-1\r\n");
    p.SetLoggerType(14);
    ASSERT_TRUE(p.SaveIdentity());
    EXPECT_TRUE(TIniFile(FDir.filePath("River/River.ini")).ValueExists("Logger", "CommsModule"));
}

// Runs five load and save methods through the same two failures, each followed by a success on the
// same object, so LastError must be set with the right reason and then cleared.
TEST_F(ProfileFileTest, EveryLoadAndSaveSaysWhyThereIsNoFileAndForgetsItAfterASuccess)
{
    struct TOperation {
        const char* Label;
        bool (TLoggerProfile::*Run)();
    };
    // The saves come before the loads, so River's file has already been through SaveUnloadPointers
    // when LoadUnloadPointers has to succeed on it.
    const TOperation operations[] = {
        {"SaveProfile", &TLoggerProfile::SaveProfile},
        {"SaveIdentity", &TLoggerProfile::SaveIdentity},
        {"SaveUnloadPointers", &TLoggerProfile::SaveUnloadPointers},
        {"LoadUnloadPointers", &TLoggerProfile::LoadUnloadPointers},
        {"LoadProfile", &TLoggerProfile::LoadProfile},
    };
    struct TCase {
        const char* Label;
        QString BaseFolder;
        QString Name;
        QString Error;
    };
    const TCase cases[] = {
        {"no data folder", QString(), "River", "No data folder is set for the profile"},
        {"name that is no folder name", Base(), "../evil", "\"../evil\" cannot be used as a profile folder name"},
    };
    MakeFolder("River");
    TLoggerProfile river(Base());
    river.Name = "River";
    ASSERT_TRUE(river.SaveProfile()) << river.LastError().toStdString();
    for (const TOperation& op : operations) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message() << op.Label << ", " << c.Label);
            TLoggerProfile p(c.BaseFolder);
            p.Name = c.Name;
            // The outer brackets are required: a call binds tighter than .*, so the member pointer
            // must be joined to its object before it is called.
            EXPECT_FALSE((p.*op.Run)());
            EXPECT_EQ(p.LastError(), c.Error);

            // Pointed at a profile that has a file, it works and keeps no stale error.
            p.SetBaseFolder(Base());
            p.Name = "River";
            EXPECT_TRUE((p.*op.Run)());
            EXPECT_TRUE(p.LastError().isEmpty()) << p.LastError().toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(FDir.filePath("evil")));
}

// A load that fails clears the profile's name but leaves other fields such as the statistics
// alone, so a caller that still needs the name must keep a copy.
TEST_F(ProfileFileTest, MissingFileOrEmptyNameLoadsNothing)
{
    TLoggerProfile p(Base());
    p.Name = "Nowhere";
    p.Statistics.TotalPackets = 9;
    EXPECT_FALSE(p.LoadProfile());
    EXPECT_TRUE(p.Name.isEmpty());
    EXPECT_EQ(p.Statistics.TotalPackets, 9);

    // The reason names what is wrong with the file.
    MakeFolder("Empty");
    // This file exists and holds a pointer but no Name key, which is reported differently from a
    // file that is not there.
    ASSERT_TRUE(WriteAll(FDir.filePath("Empty/Empty.ini"), "[Logger]\r\nSOD=4\r\n"));
    MakeFolder("Folder only");
    struct TCase {
        const char* Name;
        const char* Reason;
    };
    const TCase cases[] = {
        {"Nowhere", "is missing"},
        {"Folder only", "is missing"},
        {"Empty", "holds no profile name"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile r(Base());
        r.Name = QString::fromUtf8(c.Name);
        EXPECT_FALSE(r.LoadProfile());
        // Only the end of the message is compared, which leaves its opening free to say which file
        // is meant.
        EXPECT_TRUE(r.LastError().endsWith(QLatin1String(c.Reason))) << r.LastError().toStdString();
    }

    // Writing into a folder that does not exist reports failure.
    TLoggerProfile q(Base());
    q.Name = "Nowhere";
    EXPECT_FALSE(q.SaveProfile());
    // A failed save must not leave a catalogue entry for a profile that has no file.
    EXPECT_FALSE(QFile::exists(FDir.filePath("ProfileList.ini")));
}

TEST_F(ProfileFileTest, TheProfileFileIsWholeInEveryStateASavePassesThrough)
{
    // A save replaces the file once: a program stopped at any moment leaves
    // either the old or the new file, each with its connection, and the two
    // unload pointers of one unload together.
    MakeFolder("River");
    TLoggerProfile p(Base());
    p.Name = "River";
    p.Connection = {5, "10.0.0.9", 7781, 0, 1, 19200, 2, 5, false};
    p.SOD = 10;
    p.EOD = 10;
    // Both saves run before the watch is set up, so the file is complete and the recorded states
    // begin with the steps below.
    ASSERT_TRUE(p.SaveProfile()) << p.LastError().toStdString();
    ASSERT_TRUE(p.SaveUnloadPointers());

    const QString path = FDir.filePath("River/River.ini");
    std::vector<QByteArray> states;
    // SaveProfile also writes ProfileList.ini, so replaces of other files are passed over. The
    // callback holds states and path by reference; they are declared before the watch and
    // therefore outlive it.
    const TIniFile::TReplaceWatch watch([&](const QString& file, const QByteArray& text) {
        if (file == path)
            states.push_back(text);
    });
    struct TStep {
        const char* Label;
        std::function<bool()> Run;
    };
    // The order counts: the pointer pairs go from 10/10 to 10/250 to 250/900, and the last step
    // starts from what the second one stored. Setting the serial number to 77 does not move the
    // profile, since there is no folder 77.
    const TStep steps[] = {
        {"save after a change of address", [&] { p.Connection.IPAddress = "10.0.0.10"; return p.SaveProfile(); }},
        {"pointers of an unload", [&] { p.SOD = 10; p.EOD = 250; return p.SaveUnloadPointers(); }},
        {"identity", [&] { p.SerialNo = "77"; return p.SaveIdentity(); }},
        {"pointers of the next unload", [&] { p.SOD = 250; p.EOD = 900; return p.SaveUnloadPointers(); }},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Label);
        states.clear();
        ASSERT_TRUE(step.Run()) << p.LastError().toStdString();
        // Storing the two pointers one after the other would show here as two replaces. Going from
        // 10/250 to 250/900, it would pass through 250/250, a pair that belongs to no unload and
        // is not accepted below.
        ASSERT_EQ(states.size(), 1u) << "one replace per save";
        for (const QByteArray& text : {File("River/River.ini"), states.front()}) {
            const TIniFile state = TIniFile::FromText(text);
            EXPECT_EQ(state.ReadString("Logger", "Name", ""), "River");
            EXPECT_EQ(state.ReadInteger("Connection", "Type", 0), 5);
            EXPECT_FALSE(state.ReadString("Connection", "IPAddress", "").isEmpty());
            EXPECT_EQ(state.ReadInteger("Connection", "Port", 0), 7781);
            // The default of -1 appears in none of the accepted pairs, so a missing key fails the
            // check too.
            const int sod = state.ReadInteger("Logger", "SOD", -1);
            const int eod = state.ReadInteger("Logger", "EOD", -1);
            EXPECT_TRUE((sod == 10 && eod == 10) || (sod == 10 && eod == 250) || (sod == 250 && eod == 900))
                << "SOD " << sod << " with EOD " << eod;
        }
    }
    EXPECT_EQ(File("River/River.ini").count("[Connection]"), 1);
}

// Retry figures outside what the connection dialog allows (a damaged or
// hand-edited file) give way to the defaults with a log line, so that a
// connection to a silent logger still ends; figures inside are kept.
TEST_F(ProfileFileTest, RetryFiguresOutsideTheDialogsRangeGiveWayToTheDefaults)
{
    struct TCase {
        const char* Name;
        const char* Retries;
        const char* RetryTime;
        int ExpectedRetries;
        int ExpectedRetryTime;
        int LogLines;
    };
    // Retries are kept from 1 to 100 and reply times from 1 to 120, judged separately, with one
    // log line for each number out of range. A time of 3000000 seconds is 3,000,000,000 ms, beyond
    // the 2,147,483,647 of a 32-bit int. Text that is no number gets the default without a log
    // line.
    const TCase cases[] = {
        {"the dialog's maxima", "100", "120", 100, 120, 0},
        {"the dialog's minima", "1", "1", 1, 1, 0},
        {"a million retries", "1000000", "5", 3, 5, 1},
        {"a reply time whose milliseconds overflow", "4", "3000000", 4, 3, 1},
        {"negative figures", "-1", "-7", 3, 3, 2},
        {"no retries at all", "0", "0", 3, 3, 2},
        {"figures that are no numbers", "many", "", 3, 3, 0},
    };
    // Qt takes a plain function pointer as its handler, so the lambda cannot capture anything and
    // the list has to be static. It is emptied for each case.
    static QStringList logged;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        logged << m;
    });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        logged.clear();
        MakeFolder("Weir");
        ASSERT_TRUE(WriteAll(FDir.filePath("Weir/Weir.ini"),
                             QByteArray("[Logger]\r\nName=Weir\r\nType=8\r\n[Connection]\r\nType=5\r\nIPAddress=10.0.0.9\r\n"
                                        "Port=7781\r\nRetries=") +
                                 c.Retries + "\r\nRetryTime=" + c.RetryTime + "\r\n"));
        TLoggerProfile p(Base());
        p.Name = "Weir";
        ASSERT_TRUE(p.LoadProfile()) << p.LastError().toStdString();
        EXPECT_EQ(p.Connection.Retries, c.ExpectedRetries);
        EXPECT_EQ(p.Connection.RetryTime, c.ExpectedRetryTime);
        // The handler receives all Qt messages, so an unrelated warning during the load would also
        // change this count.
        EXPECT_EQ(logged.size(), c.LogLines) << logged.join(QLatin1Char('\n')).toStdString();
        for (const QString& line : logged)
            EXPECT_TRUE(line.contains(QLatin1String("Weir.ini")) && line.contains(QLatin1String("default 3")))
                << line.toStdString();
    }
    // The handler belongs to the whole process; left in place, it would go on swallowing the
    // messages of later tests.
    qInstallMessageHandler(previous);
}

// A comms address outside what the connection dialog takes would have every
// request refused before it is sent: it reads as none (-3), with a log line
// naming the file, and the device's own address is taken at the next
// connection. Addresses the dialog takes are kept.
TEST_F(ProfileFileTest, CommsAddressOutsideTheDialogsRangeGivesWayToNone)
{
    struct TCase {
        const char* Name;
        const char* Stored; // nullptr: no key
        int Expected;
        int LogLines;
    };
    // Numbers from 0 to 65533 are kept and -3 itself means none, so neither is logged. Another
    // number becomes -3 with one log line, while a missing key or a text that is no number becomes
    // -3 silently.
    const TCase cases[] = {
        {"an ordinary address", "7", 7, 0},
        {"the dialog's least", "0", 0, 0},
        {"the dialog's greatest", "65533", 65533, 0},
        // The wire's own: this program's address and the one that reaches
        // any logger name no logger.
        {"the program's own address", "65534", -3, 1},
        {"the address that reaches any logger", "65535", -3, 1},
        {"none set", "-3", -3, 0},
        {"no key", nullptr, -3, 0},
        {"five digits too many", "99999", -3, 1},
        {"just beyond", "65536", -3, 1},
        {"negative, not none", "-1", -3, 1},
        {"not a number", "seven", -3, 0},
    };
    static QStringList logged;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        logged << m;
    });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        logged.clear();
        MakeFolder("Weir");
        QByteArray file("[Logger]\r\nName=Weir\r\nType=13\r\n");
        // A null pointer leaves the line out altogether, which is a different case from a key with
        // an empty value.
        if (c.Stored)
            file += QByteArray("CommsAddr=") + c.Stored + "\r\n";
        file += "[Connection]\r\nType=5\r\nIPAddress=10.0.0.9\r\nPort=7781\r\n";
        ASSERT_TRUE(WriteAll(FDir.filePath("Weir/Weir.ini"), file));
        TLoggerProfile p(Base());
        p.Name = "Weir";
        ASSERT_TRUE(p.LoadProfile()) << p.LastError().toStdString();
        EXPECT_EQ(p.CommsAddr, c.Expected);
        EXPECT_EQ(logged.size(), c.LogLines) << logged.join(QLatin1Char('\n')).toStdString();
        for (const QString& line : logged)
            EXPECT_TRUE(line.contains(QLatin1String("Weir.ini")) && line.contains(QLatin1String("CommsAddr"))
                        && line.contains(QLatin1String("default -3")))
                << line.toStdString();
    }
    qInstallMessageHandler(previous);
}

} // namespace

} // namespace profile_file_test

namespace profile_file_test {

// The comms address a send may have moved the logger to is kept with the
// identity and read back as the connection may use it: only a number the
// connection dialog takes, only beside a set address and only when it is
// another than that address; SaveIdentity removes it once it is settled.
TEST(ProfileFile, TheUnconfirmedCommsAddressIsKeptOnlyAsAnAddressToTry)
{
    const struct {
        const char* Name;
        const char* Stored; // nullptr: no key
        int CommsAddr;
        std::optional<int> Read;
    } cases[] = {
        {"none noted", nullptr, 7, std::nullopt},
        {"an address", "250", 7, 250},
        {"the address the profile holds", "7", 7, std::nullopt},
        {"past the largest address", "70000", 7, std::nullopt},
        {"not a number", "x1", 7, std::nullopt},
        {"the profile holds no address", "250", -3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("River"));
        TLoggerProfile saved(dir.path() + "/");
        saved.Name = "River";
        saved.CommsAddr = c.CommsAddr;
        ASSERT_TRUE(saved.SaveProfile()) << saved.LastError().toStdString();
        // The key is added by hand after the save, so values that a profile would not hold itself,
        // such as "x1", can be tried. The ini object is gone before the profile is read.
        if (c.Stored) {
            TIniFile ini(dir.filePath("River/River.ini"));
            ini.WriteString(QStringLiteral("Logger"), QStringLiteral("CommsAddrUnconfirmed"), QLatin1String(c.Stored));
        }
        TLoggerProfile read(dir.path() + "/");
        read.Name = "River";
        ASSERT_TRUE(read.LoadProfile()) << read.LastError().toStdString();
        EXPECT_EQ(read.CommsAddrUnconfirmed, c.Read);
        // Clearing the field marks the matter as settled, and SaveIdentity must then delete the
        // key from the file. This holds as well for stored texts that the load had already
        // rejected.
        read.CommsAddrUnconfirmed.reset();
        ASSERT_TRUE(read.SaveIdentity());
        EXPECT_FALSE(ReadAll(dir.filePath("River/River.ini")).contains("CommsAddrUnconfirmed"));
    }
}

} // namespace profile_file_test
