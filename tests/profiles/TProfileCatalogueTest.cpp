#include "TProfileCatalogue.h"

#include "HeldElsewhere.h"
#include "NoPermissionOverride.h"
#include "PlainIniReader.h"
#include "ProfileTree.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TProfileWriteLock.h"
#include "TestSupport.h"
#include "TwoProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace t_profile_catalogue_test {

namespace {

// What a data folder holds, less the write locks in its profile folders: a
// change of a profile takes its turn on the folder's lock, which leaves the
// empty lock file behind, as every save does; it holds nothing.
TTree FilesOf(const QString& root)
{
    TTree tree = ReadTree(root);
    for (auto it = tree.begin(); it != tree.end();)
        it = QFileInfo(it->first).fileName() == QLatin1String("Writes.lock")
                     && QFileInfo(QFileInfo(it->first).path()).fileName() != QLatin1String("Data")
                 ? tree.erase(it)
                 : std::next(it);
    return tree;
}

const QByteArray kRiverIni = "[Logger]\r\nName=River\r\nSerialNo=1234\r\n";

struct TRepairCase {
    const char* Label;
    TTree Before;
    TTree After;
};

TEST(TProfileCatalogueTest, RepairPassRekeysBySerialNumber)
{
    const TRepairCase cases[] = {
        {"name-keyed River becomes 1234",
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=1234\r\nConnection=UDP\r\n"},
          {"River/River.ini", kRiverIni},
          {"River/Data/202401_1.dat", "samples"}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=UDP\r\n"},
          {"1234/1234.ini", kRiverIni},
          {"1234/Data/202401_1.dat", "samples"}}},
        {"serial taken from the profile file",
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\n"}, {"River/River.ini", kRiverIni}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=\r\n"},
          {"1234/1234.ini", kRiverIni}}},
        {"no folder and no serial: unchanged",
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\n"}},
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\n"}}},
        {"profile file without serial: unchanged",
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\n"}, {"River/River.ini", "[Logger]\r\nName=River\r\n"}},
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\n"}, {"River/River.ini", "[Logger]\r\nName=River\r\n"}}},
        {"serial-keyed with a temperature name is an ordinary profile",
         {{"ProfileList.ini", "[Profiles]\r\n55=\r\n[55]\r\nName=Temperature site\r\n"}, {"55/55.ini", "x"}},
         {{"ProfileList.ini", "[Profiles]\r\n55=\r\n[55]\r\nName=Temperature site\r\n"}, {"55/55.ini", "x"}}},
        {"name-keyed temperature profile is re-keyed",
         {{"ProfileList.ini", "[Profiles]\r\nTemperature site=\r\n[Temperature site]\r\nSerialNo=55\r\n"},
          {"Temperature site/Temperature site.ini", "x"}},
         {{"ProfileList.ini", "[Profiles]\r\n55=\r\n[55]\r\nName=Temperature site\r\nConnection=\r\n"},
          {"55/55.ini", "x"}}},
        {"folder in the way: nothing moves, catalogue unchanged",
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=1234\r\n"},
          {"River/River.ini", kRiverIni},
          {"1234/other.txt", "other"}},
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=1234\r\n"},
          {"River/River.ini", kRiverIni},
          {"1234/other.txt", "other"}}},
        {"folder already moved by an interrupted run: catalogue finished",
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=1234\r\n"}, {"1234/River.ini", kRiverIni}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=\r\n"},
          {"1234/1234.ini", kRiverIni}}},
        // A first connection moves the folder to the serial number the
        // device told, renames the profile file, then writes the list; the
        // list still names the old key without a serial number until then.
        {"move stopped before the profile file was renamed",
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=\r\nConnection=UDP\r\n"},
          {"1234/River.ini", kRiverIni},
          {"1234/Data/202401_1.dat", "samples"}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=UDP\r\n"},
          {"1234/1234.ini", kRiverIni},
          {"1234/Data/202401_1.dat", "samples"}}},
        {"move stopped before the list was written",
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=\r\nConnection=UDP\r\n"},
          {"1234/1234.ini", kRiverIni}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=UDP\r\n"},
          {"1234/1234.ini", kRiverIni}}},
        // A re-keying writes the list, then moves the folder, then renames
        // the profile file in it.
        {"re-keying stopped before the profile file was renamed",
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=UDP\r\n"},
          {"1234/River.ini", kRiverIni},
          {"1234/Data/202401_1.dat", "samples"}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=UDP\r\n"},
          {"1234/1234.ini", kRiverIni},
          {"1234/Data/202401_1.dat", "samples"}}},
        {"re-keying stopped before the folder moved",
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=UDP\r\n"},
          {"River/River.ini", kRiverIni}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=UDP\r\n"},
          {"1234/1234.ini", kRiverIni}}},
        {"working profile's move stopped half-way",
         {{"ProfileList.ini", "[Profiles]\r\ntemp77=\r\n[temp77]\r\nSerialNo=\r\nConnection=TCP\r\n"},
          {"1234/temp77.ini", "[Logger]\r\nName=temp77\r\nSerialNo=1234\r\n"}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nConnection=TCP\r\nSerialNo=1234\r\n"},
          {"1234/1234.ini", "[Logger]\r\nName=temp77\r\nSerialNo=1234\r\n"}}},
        {"an unlisted folder of another profile is not taken",
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=\r\n"},
          {"5678/5678.ini", "[Logger]\r\nName=Lake\r\nSerialNo=5678\r\n"}},
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=\r\n"},
          {"5678/5678.ini", "[Logger]\r\nName=Lake\r\nSerialNo=5678\r\n"}}},
        {"hostile serial numbers are refused",
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\nLake=\r\n[River]\r\nSerialNo=../x\r\n[Lake]\r\nSerialNo=a/b\r\n"},
          {"River/River.ini", kRiverIni},
          {"Lake/Lake.ini", "y"}},
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\nLake=\r\n[River]\r\nSerialNo=../x\r\n[Lake]\r\nSerialNo=a/b\r\n"},
          {"River/River.ini", kRiverIni},
          {"Lake/Lake.ini", "y"}}},
        {"leftover entry of an interrupted re-keying is dropped, its data kept",
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\nRiver=\r\n[1234]\r\nName=River\r\n[River]\r\nSerialNo=1234\r\n"},
          {"1234/1234.ini", kRiverIni},
          {"River/River.ini", kRiverIni}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\n"},
          {"1234/1234.ini", kRiverIni},
          {"River/River.ini", kRiverIni}}},
        {"leftover folder that is the only copy is moved into place",
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\n"}, {"River/River.ini", kRiverIni}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\n"}, {"1234/1234.ini", kRiverIni}}},
        {"a profile that only shares the name is no leftover",
         {{"ProfileList.ini",
           "[Profiles]\r\n1234=\r\nRiver=\r\n[1234]\r\nName=River\r\n[River]\r\nSerialNo=\r\n"},
          {"1234/1234.ini", kRiverIni},
          {"River/River.ini", "[Logger]\r\nName=River\r\n"}},
         {{"ProfileList.ini",
           "[Profiles]\r\n1234=\r\nRiver=\r\n[1234]\r\nName=River\r\n[River]\r\nSerialNo=\r\n"},
          {"1234/1234.ini", kRiverIni},
          {"River/River.ini", "[Logger]\r\nName=River\r\n"}}},
    };
    for (const TRepairCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        MakeTree(dir.path(), c.Before);
        TProfileCatalogue catalogue(dir.path() + "/");
        catalogue.LoadProfileList();
        EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(c.After));
    }
}

TEST(TProfileCatalogueTest, RepairPassReportsWhatItLeft)
{
    QTemporaryDir dir;
    MakeTree(dir.path(), {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=1234\r\n"},
                          {"River/River.ini", kRiverIni},
                          {"1234/x", "x"}});
    TProfileCatalogue catalogue(dir.path());
    EXPECT_EQ(catalogue.LoadProfileList().size(), 1);
    EXPECT_TRUE(TProfileCatalogue(dir.filePath("missing")).LoadProfileList().isEmpty());
}

// The repair pass would move a profile folder to its serial number while
// another process saves into it (holds its write lock): the folder stays
// where it is, for a later pass, and the pass says so. It does not wait for
// the save either, as the save may be waiting for the list the pass holds.
// Once the save has ended, the next pass moves it.
TEST(TProfileCatalogueTest, RepairPassLeavesAFolderAnotherProcessSavesInto)
{
    const struct {
        const char* Label;
        TTree Before;
        TTree Repaired;
    } cases[] = {
        {"a profile filed by name, listed with its serial number",
         {{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=1234\r\nConnection=UDP\r\n"},
          {"River/River.ini", kRiverIni},
          {"River/Data/202401_1.dat", "samples"}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=UDP\r\n"},
          {"1234/1234.ini", kRiverIni},
          {"1234/Data/202401_1.dat", "samples"}}},
        {"a re-keying stopped before its folder moved",
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=UDP\r\n"},
          {"River/River.ini", kRiverIni},
          {"River/Data/202401_1.dat", "samples"}},
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=UDP\r\n"},
          {"1234/1234.ini", kRiverIni},
          {"1234/Data/202401_1.dat", "samples"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        MakeTree(dir.path(), c.Before);
        {
            // Another process part-way through a save into the folder.
            THeldElsewhere saving(Taking<TProfileWriteLock>(dir.filePath("River")));
            ASSERT_TRUE(saving.Taken);
            const QStringList problems = TProfileCatalogue(dir.path() + "/").LoadProfileList();
            EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(c.Before)) << "nothing moved";
            ASSERT_EQ(problems.size(), 1) << problems.join(" | ").toStdString();
            EXPECT_TRUE(problems.front().contains("River")) << problems.front().toStdString();
        }
        EXPECT_TRUE(TProfileCatalogue(dir.path() + "/").LoadProfileList().isEmpty());
        EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(c.Repaired));
    }
}

TEST(TProfileCatalogueTest, OpenProfileByName)
{
    QTemporaryDir dir;
    MakeTree(dir.path(), {{"ProfileList.ini", "[Profiles]\r\n1234=\r\nLake=\r\nEmpty=\r\n"
                                              "[1234]\r\nName=River\r\n[Lake]\r\nSerialNo=99\r\n[Empty]\r\nOther=1\r\n"}});
    struct TCase {
        const char* Text;
        TProfileCatalogue::TOpenResult Result;
        const char* Name;
        const char* SerialNo;
    };
    using R = TProfileCatalogue::TOpenResult;
    const TCase cases[] = {
        {"1234", R::Found, "River", "1234"},
        {"River", R::Found, "River", "1234"},
        {"Lake", R::Found, "Lake", ""},
        {"Offline Profile...", R::Offline, "New Logger", ""},
        {"river", R::Found, "River", "1234"},  // a name in any letter case, as listed
        {"lake", R::NotFound, "keep", "keep"}, // a key only as it names its folder
        {"Empty", R::NotFound, "keep", "keep"},
        {"Nothing", R::NotFound, "keep", "keep"},
        {"", R::NotFound, "keep", "keep"},
    };
    const TProfileCatalogue catalogue(dir.path());
    EXPECT_EQ(catalogue.CountProfiles(), 3);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TLoggerProfile p;
        p.Name = "keep";
        p.SerialNo = "keep";
        EXPECT_EQ(catalogue.OpenProfileByName(c.Text, p), c.Result);
        EXPECT_EQ(p.Name, c.Name);
        EXPECT_EQ(p.SerialNo, c.SerialNo);
    }
    EXPECT_EQ(TProfileCatalogue(dir.filePath("none")).CountProfiles(), 0);
}

TEST(TProfileCatalogueTest, WorkingProfileIsFiledOrDiscarded)
{
    const TTree working = {{"ProfileList.ini", "[Profiles]\r\ntemp512=\r\n[temp512]\r\nConnection=RS232\r\n"},
                           {"temp512/temp512.ini", "[Logger]\r\nName=temp512\r\nSerialNo=1234\r\n"},
                           {"temp512/CDS/cfg", "c"}};
    struct TCase {
        const char* Label;
        TTree Extra;
        const char* OpenSerial;
        TTree After;
    };
    const TCase cases[] = {
        // and goes by that number: the working name was never the user's
        {"filed under the device's serial number",
         {},
         "",
         {{"ProfileList.ini", "[Profiles]\r\n1234=\r\n[1234]\r\nConnection=RS232\r\nSerialNo=1234\r\n"},
          {"1234/1234.ini", "[Logger]\r\nName=1234\r\nSerialNo=1234\r\n"},
          {"1234/CDS/cfg", "c"}}},
        {"discarded when the device already has a profile",
         {{"1234/1234.ini", "mine"}},
         "1234",
         {{"ProfileList.ini", "[Profiles]\r\n"}, {"1234/1234.ini", "mine"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        MakeTree(dir.path(), working);
        MakeTree(dir.path(), c.Extra);
        TLoggerProfile open;
        open.SerialNo = c.OpenSerial;
        TProfileCatalogue catalogue(dir.path());
        EXPECT_TRUE(catalogue.SaveWorkingProfile("temp512", open));
        EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(c.After));
    }
}

// The open working profile of a connection made without a name gives way
// to the profile its logger was filed under meanwhile: it goes on in that
// one, by its listed name, with the description and connection stored
// there, not by the number with its own settings.
TEST(TProfileCatalogueTest, AnOpenWorkingProfileGoesOnInTheProfileItsLoggerIsFiledUnder)
{
    QTemporaryDir dir;
    MakeTree(dir.path(),
             {{"ProfileList.ini", "[Profiles]\r\ntemp512=\r\n1234=\r\n[temp512]\r\n[1234]\r\nName=River\r\n"},
              {"temp512/temp512.ini", "[Logger]\r\nName=temp512\r\nSerialNo=1234\r\n"},
              {"1234/1234.ini", "[Logger]\r\nName=River\r\nSerialNo=1234\r\nDescription=the river's\r\n"
                                "[Connection]\r\nRetries=7\r\n"}});
    TLoggerProfile open(dir.path() + QLatin1Char('/'));
    open.Name = QStringLiteral("temp512");
    open.SerialNo = QStringLiteral("1234");
    open.Connection.Retries = 2;
    TProfileCatalogue catalogue(dir.path());
    ASSERT_TRUE(catalogue.SaveWorkingProfile("temp512", open)) << catalogue.LastError().toStdString();
    EXPECT_EQ(catalogue.WentOnIn(), QStringLiteral("River"));
    EXPECT_EQ(open.Name, QStringLiteral("River"));
    EXPECT_EQ(open.Description, QStringLiteral("the river's"));
    EXPECT_EQ(open.Connection.Retries, 7);
    EXPECT_EQ(open.ProfileKey(), QStringLiteral("1234"));
    EXPECT_FALSE(FilesOf(dir.path()).count("temp512/temp512.ini"));
}

TEST(TProfileCatalogueTest, WorkingProfileWithHostileSerialStaysWhereItIs)
{
    QTemporaryDir dir;
    const TTree before = {{"base/ProfileList.ini", "[Profiles]\r\ntemp7=\r\n[temp7]\r\n"},
                          {"base/temp7/temp7.ini", "[Logger]\r\nSerialNo=../x\r\n"}};
    MakeTree(dir.path(), before);
    TProfileCatalogue catalogue(dir.filePath("base"));
    TLoggerProfile open;
    open.SerialNo = "../x";
    EXPECT_FALSE(catalogue.SaveWorkingProfile("temp7", open));
    EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(before));
    // Only a working-profile name is ever treated as one.
    EXPECT_TRUE(catalogue.SaveWorkingProfile("../base", open));
    EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(before));
}

TEST(TProfileCatalogueTest, NamedProfileMovesToItsSerialNumberOnceTheDeviceToldIt)
{
    // A profile first connected by its name: the repair pass of the
    // connection ran before the device's serial number was read.
    const TTree named = {{"ProfileList.ini", "[Profiles]\r\nWeir 3=\r\n[Weir 3]\r\nSerialNo=\r\nConnection=TCP Client\r\n"},
                         {"Weir 3/Weir 3.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=\r\n"},
                         {"Weir 3/CDS/cfg", "c"}};
    struct TCase {
        const char* Label;
        TTree Extra;
        const char* Name;
        const char* Serial;
        bool Ok;
        TTree After; // empty: as before
    };
    const TCase cases[] = {
        {"moved with its files and listed under the serial number",
         {},
         "Weir 3",
         "SIM0001",
         true,
         {{"ProfileList.ini", "[Profiles]\r\nSIM0001=\r\n[SIM0001]\r\nName=Weir 3\r\nConnection=TCP Client\r\n"},
          {"SIM0001/SIM0001.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=SIM0001\r\n"},
          {"SIM0001/CDS/cfg", "c"}}},
        {"serial number not known yet", {}, "Weir 3", "", true, {}},
        {"serial number that is no folder name", {}, "Weir 3", "../SIM", false, {}},
        // Another profile's: this one stays filed by its name, and says why.
        {"the serial number's folder is taken", {{"SIM0001/SIM0001.ini", "other"}}, "Weir 3", "SIM0001", false, {}},
        {"working profile", {}, "temp77", "SIM0001", true, {}},
        // The start-up clean-up removes folders of this form with all in them.
        {"a serial number of a working profile's form", {}, "Weir 3", "temp4711", false, {}},
        {"a serial number with a letter the logger cannot hold", {}, "Weir 3", "SIM\u0141001", false, {}},
        // What the profile list cannot hold as a key or a section.
        {"a serial number with an equals sign", {}, "Weir 3", "AB=12", false, {}},
        {"a serial number in brackets", {}, "Weir 3", "[X]12", false, {}},
        {"a serial number with a semicolon at the start", {}, "Weir 3", ";X12", false, {}},
        {"a serial number that is the list's own section", {}, "Weir 3", "PROFILES", false, {}},
        // The folders the program keeps in the data folder, made at every
        // start, in any letter case: the profile is never filed inside one.
        {"a serial number that is the data folder's Logs", {{"Logs/CommandLine.log", "l"}}, "Weir 3", "Logs", false, {}},
        {"a serial number that is the data folder's Temp", {{"Temp/x.window.lock", "t"}}, "Weir 3", "Temp", false, {}},
        {"the data folder's Logs in small letters", {{"Logs/CommandLine.log", "l"}}, "Weir 3", "logs", false, {}},
        {"the data folder's Temp in capitals", {}, "Weir 3", "TEMP", false, {}},
        {"the data folder's Programs", {}, "Weir 3", "Programs", false, {}},
        {"a command's copy of its files", {}, "Weir 3", ".command-files-Ab12Cd", false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        MakeTree(dir.path(), named);
        MakeTree(dir.path(), c.Extra);
        const TTree before = FilesOf(dir.path());
        TLoggerProfile open(dir.path() + "/");
        open.Name = c.Name;
        open.SerialNo = c.Serial;
        TProfileCatalogue catalogue(dir.path());
        EXPECT_EQ(catalogue.FileUnderSerialNumber(open), c.Ok) << catalogue.LastError().toStdString();
        EXPECT_EQ(catalogue.LastError().isEmpty(), c.Ok);
        EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(c.After.empty() ? before : c.After));
        if (c.Ok && !c.After.empty()) {
            // Found by the key rule and by its name at the next start.
            EXPECT_EQ(open.ProfileKey(), "SIM0001");
            TLoggerProfile next(dir.path() + "/");
            EXPECT_EQ(catalogue.OpenProfileByName("Weir 3", next), TProfileCatalogue::TOpenResult::Found);
            ASSERT_TRUE(next.LoadProfile()) << next.LastError().toStdString();
            EXPECT_EQ(next.SerialNo, "SIM0001");
            EXPECT_TRUE(catalogue.LoadProfileList().isEmpty());
        }
    }
}

TEST(TProfileCatalogueTest, AProfileFollowsTheNumberItsLoggerWasGiven)
{
    // A logger given a new number at the factory bench: its profile, filed
    // under the old number, moves to the new one with its files, and the
    // next start finds it there by its name and by its number.
    const TTree filed = {
        {"ProfileList.ini", "[Profiles]\r\nK9F-0007=\r\n[K9F-0007]\r\nName=Weir 3\r\nConnection=TCP Client\r\n"},
        {"K9F-0007/K9F-0007.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=K9F-0007\r\n"},
        {"K9F-0007/Data/202603_1.dat", "d"}};
    struct TCase {
        const char* Label;
        TTree Extra;
        const char* Serial;
        bool Ok;
        TTree After; // empty: as before
    };
    const TCase cases[] = {
        {"moved with its files",
         {},
         "K9F-0042",
         true,
         {{"ProfileList.ini", "[Profiles]\r\nK9F-0042=\r\n[K9F-0042]\r\nName=Weir 3\r\nConnection=TCP Client\r\n"},
          {"K9F-0042/K9F-0042.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=K9F-0042\r\n"},
          {"K9F-0042/Data/202603_1.dat", "d"}}},
        {"another profile goes by the new number", {{"K9F-0042/K9F-0042.ini", "other"}}, "K9F-0042", false, {}},
        // The list finds a section whatever the case of its letters, and a
        // disk that ignores case finds the folder: the number in other
        // letters' case is that profile's.
        {"another profile goes by the new number in other letters' case",
         {{"ProfileList.ini", "[Profiles]\r\nK9F-0007=\r\nk9f-0042=\r\n[K9F-0007]\r\nName=Weir 3\r\nConnection=TCP "
                              "Client\r\n[k9f-0042]\r\nName=Brellow 5\r\nConnection=USB\r\n"},
          {"k9f-0042/k9f-0042.ini", "[Logger]\r\nName=Brellow 5\r\nSerialNo=k9f-0042\r\n"}},
         "K9F-0042",
         false,
         {}},
        // The same number: nothing needs filing anew, and nothing is said.
        {"its own number in other letters' case", {}, "k9f-0007", true, {}},
        {"a working profile's form", {}, "temp4711", false, {}},
        {"empty", {}, "", true, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        MakeTree(dir.path(), filed);
        MakeTree(dir.path(), c.Extra);
        const TTree before = FilesOf(dir.path());
        TLoggerProfile open(dir.path() + "/");
        open.Name = "Weir 3";
        open.SerialNo = c.Serial;
        TProfileCatalogue catalogue(dir.path());
        EXPECT_EQ(catalogue.FollowSerialNumber(open, "K9F-0007"), c.Ok) << catalogue.LastError().toStdString();
        EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(c.After.empty() ? before : c.After));
        if (c.Ok && !c.After.empty()) {
            EXPECT_EQ(open.ProfileKey(), "K9F-0042");
            TLoggerProfile next(dir.path() + "/");
            EXPECT_EQ(catalogue.OpenProfileByName("Weir 3", next), TProfileCatalogue::TOpenResult::Found);
            ASSERT_TRUE(next.LoadProfile()) << next.LastError().toStdString();
            EXPECT_EQ(next.SerialNo, "K9F-0042");
            // The next connection's identity check takes the logger as the
            // profile's own.
            next.SerialNo = "K9F-0042"; // what the logger reports
            EXPECT_EQ(catalogue.CheckLogger(next, "K9F-0042").Verdict, TProfileCatalogue::TLoggerCheck::TVerdict::Own);
            EXPECT_TRUE(catalogue.LoadProfileList().isEmpty());
        }
    }
}

TEST(TProfileCatalogueTest, ANumberInOtherLettersCaseIsTheListedProfilesNumber)
{
    // The list finds "sim0001"'s section and key under "SIM0001": a profile
    // filed under the number in other letters' case would be written into
    // the other profile's section, which then opens this profile's folder.
    // Whichever way a profile reaches the number (its first connection, a
    // working profile filed, the repair pass), nothing changes.
    const QByteArray otherSection = "[sim0001]\r\nName=Brellow 5\r\nConnection=USB\r\n";
    const TTree other = {{"sim0001/sim0001.ini", "[Logger]\r\nName=Brellow 5\r\nSerialNo=sim0001\r\n"},
                         {"sim0001/Data/202603_1.dat", "b"}};
    struct TCase {
        const char* Label;
        TTree Tree;
        std::function<bool(TProfileCatalogue&, const QString& base)> Run;
    };
    const TCase cases[] = {
        {"a named profile's first connection",
         {{"ProfileList.ini", "[Profiles]\r\nsim0001=\r\nWeir 3=\r\n" + otherSection
                                  + "[Weir 3]\r\nSerialNo=\r\nConnection=TCP Client\r\n"},
          {"Weir 3/Weir 3.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=\r\n"},
          {"Weir 3/Data/202603_1.dat", "w"}},
         [](TProfileCatalogue& catalogue, const QString& base) {
             TLoggerProfile open(base + "/");
             open.Name = "Weir 3";
             open.SerialNo = "SIM0001";
             return catalogue.FileUnderSerialNumber(open);
         }},
        {"a working profile filed under its logger's number",
         {{"ProfileList.ini", "[Profiles]\r\nsim0001=\r\ntemp512=\r\n" + otherSection + "[temp512]\r\nConnection=RS232\r\n"},
          {"temp512/temp512.ini", "[Logger]\r\nName=temp512\r\nSerialNo=SIM0001\r\n"},
          {"temp512/Data/202603_1.dat", "w"}},
         [](TProfileCatalogue& catalogue, const QString&) {
             TLoggerProfile open;
             open.SerialNo = "SIM0001";
             return catalogue.SaveWorkingProfile("temp512", open);
         }},
        {"the repair pass",
         {{"ProfileList.ini", "[Profiles]\r\nsim0001=\r\nWeir 3=\r\n" + otherSection
                                  + "[Weir 3]\r\nSerialNo=SIM0001\r\nConnection=TCP Client\r\n"},
          {"Weir 3/Weir 3.ini", "[Logger]\r\nName=Weir 3\r\nSerialNo=SIM0001\r\n"},
          {"Weir 3/Data/202603_1.dat", "w"}},
         [](TProfileCatalogue& catalogue, const QString&) { return catalogue.LoadProfileList().isEmpty(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        MakeTree(dir.path(), other);
        MakeTree(dir.path(), c.Tree);
        const TTree before = FilesOf(dir.path());
        TProfileCatalogue catalogue(dir.path());
        EXPECT_FALSE(c.Run(catalogue, dir.path()));
        EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(before));
        // The other profile still opens its own folder by its name.
        TLoggerProfile brellow(dir.path() + "/");
        EXPECT_EQ(catalogue.OpenProfileByName("Brellow 5", brellow), TProfileCatalogue::TOpenResult::Found);
        EXPECT_EQ(brellow.SerialNo, "sim0001");
    }
}

TEST(TProfileCatalogueTest, ANumberOrNameInOtherLettersCaseIsTheSameWhereProfilesAreFiled)
{
    // A number that differs from the profile's own only in letter case is
    // that number: a leftover of a stopped re-keying is known by it, a
    // profile named so is filed under it already, and a profile that went by
    // its old number follows the new one.
    const QByteArray riverK = "[Logger]\r\nName=River\r\nSerialNo=K9F-0042\r\n";
    const QByteArray riverLower = "[Logger]\r\nName=River\r\nSerialNo=k9f-0042\r\n";
    struct TCase {
        const char* Label;
        TTree Before;
        std::function<bool(TProfileCatalogue&, const QString& base)> Run;
        TTree After; // empty: as before
    };
    const auto repair = [](TProfileCatalogue& catalogue, const QString&) { return catalogue.LoadProfileList().isEmpty(); };
    const TCase cases[] = {
        {"a leftover entry naming the number in other letters' case is dropped, its data kept",
         {{"ProfileList.ini",
           "[Profiles]\r\nK9F-0042=\r\nRiver=\r\n[K9F-0042]\r\nName=River\r\n[River]\r\nSerialNo=k9f-0042\r\n"},
          {"K9F-0042/K9F-0042.ini", riverK},
          {"River/River.ini", riverLower}},
         repair,
         {{"ProfileList.ini", "[Profiles]\r\nK9F-0042=\r\n[K9F-0042]\r\nName=River\r\n"},
          {"K9F-0042/K9F-0042.ini", riverK},
          {"River/River.ini", riverLower}}},
        {"a leftover folder naming the number in other letters' case is moved into place",
         {{"ProfileList.ini", "[Profiles]\r\nK9F-0042=\r\n[K9F-0042]\r\nName=River\r\n"}, {"River/River.ini", riverLower}},
         repair,
         {{"ProfileList.ini", "[Profiles]\r\nK9F-0042=\r\n[K9F-0042]\r\nName=River\r\n"},
          {"K9F-0042/K9F-0042.ini", riverLower}}},
        {"a profile named by its number in other letters' case is filed under it already",
         {{"ProfileList.ini", "[Profiles]\r\nk9f-0042=\r\n[k9f-0042]\r\nSerialNo=\r\nConnection=USB\r\n"},
          {"k9f-0042/k9f-0042.ini", "[Logger]\r\nName=k9f-0042\r\nSerialNo=\r\n"}},
         [](TProfileCatalogue& catalogue, const QString& base) {
             TLoggerProfile open(base + "/");
             open.Name = "k9f-0042";
             open.SerialNo = "K9F-0042";
             return catalogue.FileUnderSerialNumber(open) && catalogue.LastError().isEmpty();
         },
         {}},
        {"a profile that went by its old number in other letters' case follows the new one",
         {{"ProfileList.ini", "[Profiles]\r\nK9F-0007=\r\n[K9F-0007]\r\nName=k9f-0007\r\nConnection=USB\r\n"},
          {"K9F-0007/K9F-0007.ini", "[Logger]\r\nName=k9f-0007\r\nSerialNo=K9F-0007\r\n"}},
         [](TProfileCatalogue& catalogue, const QString& base) {
             TLoggerProfile open(base + "/");
             open.Name = "K9F-0042";
             open.SerialNo = "K9F-0042";
             return catalogue.FollowSerialNumber(open, "K9F-0007");
         },
         {{"ProfileList.ini", "[Profiles]\r\nK9F-0042=\r\n[K9F-0042]\r\nName=K9F-0042\r\nConnection=USB\r\n"},
          {"K9F-0042/K9F-0042.ini", "[Logger]\r\nName=K9F-0042\r\nSerialNo=K9F-0042\r\n"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        MakeTree(dir.path(), c.Before);
        const TTree before = FilesOf(dir.path());
        TProfileCatalogue catalogue(dir.path());
        EXPECT_TRUE(c.Run(catalogue, dir.path())) << catalogue.LastError().toStdString();
        EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(c.After.empty() ? before : c.After));
        // The next start finds nothing to repair.
        EXPECT_TRUE(catalogue.LoadProfileList().isEmpty());
    }
}

TEST(TProfileCatalogueTest, FailuresOfTheWorkingProfileSayWhy)
{
    QTemporaryDir dir;
    MakeTree(dir.path(), {{"ProfileList.ini", "[Profiles]\r\ntemp7=\r\n[temp7]\r\n"},
                          {"temp7/temp7.ini", "[Logger]\r\nSerialNo=../x\r\n"}});
    TProfileCatalogue catalogue(dir.path());
    TLoggerProfile open;
    EXPECT_FALSE(catalogue.SaveWorkingProfile("temp7", open));
    EXPECT_TRUE(catalogue.LastError().contains("../x")) << catalogue.LastError().toStdString();
    MakeTree(dir.path(), {{"temp7/temp7.ini", "[Logger]\r\nSerialNo=1234\r\n"}, {"1234/keep", "k"}});
    EXPECT_FALSE(catalogue.SaveWorkingProfile("temp7", open));
    EXPECT_TRUE(catalogue.LastError().contains("already exists")) << catalogue.LastError().toStdString();
    EXPECT_TRUE(FilesOf(dir.path()).count("temp7/temp7.ini")) << "nothing is lost";
}

TEST(TProfileCatalogueTest, RemoveGoesByKeyOnly)
{
    QTemporaryDir dir;
    MakeTree(dir.path(), {{"ProfileList.ini", "[Profiles]\r\n1234=\r\nRiver=\r\n[1234]\r\nName=River\r\n"
                                              "[River]\r\nSerialNo=\r\n"},
                          {"1234/1234.ini", "a"},
                          {"River/River.ini", "b"}});
    TProfileCatalogue catalogue(dir.path());
    EXPECT_TRUE(catalogue.RemoveProfile("1234"));
    EXPECT_EQ(FilesOf(dir.path()),
              TTree({{"ProfileList.ini", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=\r\n"}, {"River/River.ini", "b"}}));
    EXPECT_FALSE(catalogue.RemoveProfile(".."));
    EXPECT_FALSE(catalogue.RemoveProfile("../River"));
    EXPECT_EQ(catalogue.Entries().size(), 1u);
    EXPECT_EQ(catalogue.Entries()[0].Key, "River");
}

// What a connection learnt of its logger, held against the profile and the
// listed ones: a profile stays with its logger, and a logger has one profile.
TEST(TProfileCatalogueTest, CheckLoggerKeepsOneProfilePerLogger)
{
    using TVerdict = TProfileCatalogue::TLoggerCheck::TVerdict;
    const TTree listed = {{"ProfileList.ini", "[Profiles]\r\nSIM0001=\r\nWeir Two=\r\nDam=\r\n"
                                              "[SIM0001]\r\nName=K9FX Weir\r\n[Weir Two]\r\nSerialNo=\r\n"
                                              "[Dam]\r\nSerialNo=\r\n"},
                          {"SIM0001/SIM0001.ini", "[Logger]\r\nName=K9FX Weir\r\nSerialNo=SIM0001\r\n"},
                          {"Weir Two/Weir Two.ini", "[Logger]\r\nName=Weir Two\r\nSerialNo=\r\n"},
                          {"Dam/Dam.ini", "[Logger]\r\nName=Dam\r\nSerialNo=\r\n"},
                          {"SIM0009/stray.txt", "not listed"}};
    struct TCase {
        const char* Label;
        const char* Name;
        const char* Known; // the profile's serial number before the connection
        const char* Told;  // what the logger reported
        TVerdict Verdict;
        const char* Key;
        const char* ListedName;
    };
    const TCase cases[] = {
        {"its own logger", "K9FX Weir", "SIM0001", "SIM0001", TVerdict::Own, "", ""},
        {"a swapped logger", "K9FX Weir", "SIM0001", "SIM0002", TVerdict::OtherLogger, "", ""},
        {"a logger without serial number under a filed profile", "K9FX Weir", "SIM0001", "", TVerdict::OtherLogger, "",
         ""},
        {"a serial number that differs in case", "K9FX Weir", "SIM0001", "sim0001", TVerdict::Own, "", ""},
        {"a new profile meets a new logger", "Dam", "", "SIM0005", TVerdict::Own, "", ""},
        {"a new profile meets a logger without serial number", "Dam", "", "", TVerdict::Own, "", ""},
        {"a second name for a known logger", "Weir Two", "", "SIM0001", TVerdict::KnownLogger, "SIM0001", "K9FX Weir"},
        {"a working profile meets a known logger", "temp4711", "", "SIM0001", TVerdict::KnownLogger, "SIM0001",
         "K9FX Weir"},
        {"a known logger in other letters' case", "temp4711", "", "sim0001", TVerdict::KnownLogger, "SIM0001",
         "K9FX Weir"},
        {"a folder no profile lists", "Dam", "", "SIM0009", TVerdict::Own, "", ""},
        {"a serial number that is no folder name", "Dam", "", "../SIM0001", TVerdict::Own, "", ""},
    };
    QTemporaryDir dir;
    MakeTree(dir.path(), listed);
    const TProfileCatalogue catalogue(dir.path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TLoggerProfile profile(dir.path() + "/");
        profile.Name = c.Name;
        profile.SerialNo = c.Told;
        const TProfileCatalogue::TLoggerCheck check = catalogue.CheckLogger(profile, c.Known);
        EXPECT_EQ(check.Verdict, c.Verdict);
        EXPECT_EQ(check.Key, QString::fromUtf8(c.Key));
        EXPECT_EQ(check.Name, QString::fromUtf8(c.ListedName));
    }
    EXPECT_EQ(FilesOf(dir.path()), listed) << "a check changes nothing";
}

TEST(TProfileCatalogueTest, HoldsNothingButItsFileIsAProfileThatStoredNothing)
{
    struct TCase {
        const char* Label;
        TTree Tree;
        bool Empty;
    };
    const TCase cases[] = {
        {"its file and empty folders", {{"Weir/Weir.ini", "x"}, {"Weir/Data/", ""}, {"Weir/CDS/", ""}}, true},
        {"a month file", {{"Weir/Weir.ini", "x"}, {"Weir/Data/202601_1.dat", "s"}}, false},
        {"a configuration file", {{"Weir/Weir.ini", "x"}, {"Weir/CDS/K9FX.cfg", "c"}}, false},
        {"the lock its saves left", {{"Weir/Weir.ini", "x"}, {"Weir/Writes.lock", ""}}, true},
        {"a lock of that name in the store", {{"Weir/Weir.ini", "x"}, {"Weir/Data/Writes.lock", ""}}, false},
        {"a file of another name", {{"Weir/Weir.ini", "x"}, {"Weir/notes.txt", "n"}}, false},
        {"a hidden file", {{"Weir/Weir.ini", "x"}, {"Weir/Data/.202601_1.dat.Ab12Cd", "s"}}, false},
        {"no folder", {{"Other/Other.ini", "x"}}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        MakeTree(dir.path(), c.Tree);
        EXPECT_EQ(TProfileCatalogue(dir.path()).HoldsNothing("Weir"), c.Empty);
    }
}

// A rename keeps the list and the folders in step whatever stops it: the
// folder moves only once the list holds the new name, and when the folder
// or its file cannot follow, the list is put back byte for byte and the
// profile stays in its folder under its name.
TEST(TProfileCatalogueTest, ARenameThatCannotFinishPutsEverythingBack)
{
    const TTree weir = {{"ProfileList.ini", "[Profiles]\r\nWeir 3=\r\n[Weir 3]\r\nConnection=UDP\r\nSerialNo=\r\n"},
                        {"Weir 3/Weir 3.ini", "[Logger]\r\nName=Weir 3\r\n"},
                        {"Weir 3/Data/202601_1.dat", "samples"}};
    {
        SCOPED_TRACE("another writer makes a folder of the new name as the list is written");
        QTemporaryDir dir;
        MakeTree(dir.path(), weir);
        TTree after = FilesOf(dir.path());
        after["Weir 4/"];
        TProfileCatalogue catalogue(dir.path());
        const TIniFile::TReplaceWatch watch([&](const QString& file, const QByteArray&) {
            if (file.endsWith("ProfileList.ini"))
                QDir(dir.path()).mkpath("Weir 4");
        });
        const QString error = catalogue.RenameProfile("Weir 3", "Weir 4");
        EXPECT_TRUE(error.contains("Weir 4")) << error.toStdString();
        EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(after));
    }
    {
        SCOPED_TRACE("the profile file cannot be renamed");
        QTemporaryDir dir;
        MakeTree(dir.path(), weir);
        const TTree before = FilesOf(dir.path());
        const QString folder = dir.path() + "/Weir 3";
        const QFile::Permissions permissions = QFile(folder).permissions();
        const TNoPermissionOverride noOverride;
        ASSERT_TRUE(QFile(folder).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        const bool refused = !QFile::rename(folder + "/Weir 3.ini", folder + "/probe.ini");
        if (refused) {
            TProfileCatalogue catalogue(dir.path());
            EXPECT_FALSE(catalogue.RenameProfile("Weir 3", "Weir 4").isEmpty());
        }
        ASSERT_TRUE(QFile(QFileInfo::exists(folder) ? folder : dir.path() + "/Weir 4").setPermissions(permissions));
        if (!refused)
            GTEST_SKIP() << "a folder without write permission still takes a rename here";
        EXPECT_EQ(Describe(FilesOf(dir.path())), Describe(before));
    }
}

// Two processes adding, renaming and deleting profiles at once: each change
// of the list reads it under the list's lock, so no change of one process
// writes back a list without the other's entries. Every profile each side
// left is listed afterwards, with its folder, read by a plain ini reader.
TEST(TProfileCatalogueTest, TwoProcessesChangingTheListKeepEveryProfile)
{
    constexpr int kProfiles = 40;
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    // One side's work; the keys it leaves listed.
    const auto work = [&](const QString& side, QStringList* left) {
        TProfileCatalogue catalogue(base);
        for (int i = 0; i < kProfiles; ++i) {
            const QString name = QStringLiteral("%1 %2").arg(side).arg(i);
            if (!QDir(base).mkpath(name))
                return false;
            TLoggerProfile profile(base);
            profile.Name = name;
            if (!profile.SaveProfile())
                return false;
            QString key = name;
            if (i % 3 == 1) {
                key = name + " renamed";
                if (!catalogue.RenameProfile(name, key).isEmpty())
                    return false;
            }
            if (i % 5 == 2) {
                if (!catalogue.RemoveProfile(key))
                    return false;
                continue;
            }
            if (left)
                *left << key;
        }
        return true;
    };
    // What the other process leaves: every profile but each fifth from the
    // third, each third from the second renamed.
    QStringList expected;
    for (int i = 0; i < kProfiles; ++i)
        if (i % 5 != 2)
            expected << QStringLiteral("Other %1%2").arg(i).arg(i % 3 == 1 ? " renamed" : "");
    QStringList mine;
    int otherExit = -1;
    ASSERT_NO_FATAL_FAILURE(RunBesideAnotherProcess([&] { return work("Other", nullptr); },
                                                    [&] { EXPECT_TRUE(work("Mine", &mine)); }, otherExit));
    EXPECT_EQ(otherExit, 0) << "the other process's changes failed";
    expected += mine;

    const TPlainIni list = ReadPlainIni(base + "ProfileList.ini");
    QStringList listed = list.Keys.value("Profiles");
    listed.sort();
    expected.sort();
    QStringList missing;
    for (const QString& key : expected)
        if (!listed.contains(key))
            missing << key;
    EXPECT_EQ(listed, expected) << listed.size() << " of " << expected.size()
                                << " profiles listed; missing: " << missing.join(", ").toStdString();
    QStringList folders = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.sort();
    EXPECT_EQ(folders, expected) << "every listed profile has its folder, and every folder is listed";
    for (const QString& key : listed)
        EXPECT_TRUE(list.Sections.contains(key)) << key.toStdString();
}

} // namespace

} // namespace t_profile_catalogue_test

namespace t_profile_catalogue_test {
namespace {

// Two windows on a profile: the first stores who it is (a new name of one
// filed under its serial number, a serial number of one filed by its name),
// the second (open since before) then stores another setting. The file
// keeps the first's change, and so does the profile list: the chooser names
// the profile as its file does.
TEST(TProfileCatalogueTest, TheListNamesTheProfileAsItsFileDoesAfterASecondWindowSaves)
{
    const struct {
        const char* Label;
        const char* List;
        const char* File;
        const char* Before;
        const char* Key;
        const char* Name;
        const char* Serial;
        const char* ListKey;
    } rows[] = {
        {"renamed, filed under its serial number", "[Profiles]\r\n1234=\r\n[1234]\r\nName=River\r\nConnection=UDP\r\n",
         "1234/1234.ini", "[Logger]\r\nName=River\r\nSerialNo=1234\r\n", "1234", "Weir", "1234", "Name"},
        {"its serial number learnt, filed by its name", "[Profiles]\r\nRiver=\r\n[River]\r\nSerialNo=\r\nConnection=UDP\r\n",
         "River/River.ini", "[Logger]\r\nName=River\r\n", "River", "River", "1234", "SerialNo"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Label);
        TTempSettings settings;
        QTemporaryDir dir;
        MakeTree(dir.path(), {{"ProfileList.ini", row.List}, {row.File, row.Before}});
        const QString base = dir.path() + "/";
        const TProfileCatalogue catalogue(base);
        const auto open = [&](TLoggerProfile& p) {
            ASSERT_EQ(catalogue.OpenProfileByName("River", p), TProfileCatalogue::TOpenResult::Found);
            ASSERT_TRUE(p.LoadProfile());
        };
        {
            // The file whole, as a save of the program writes it.
            TLoggerProfile first(base);
            ASSERT_NO_FATAL_FAILURE(open(first));
            first.Connection.RetryTime = 3;
            ASSERT_TRUE(first.SaveProfile()) << qPrintable(first.LastError());
        }
        TLoggerProfile a(base);
        TLoggerProfile b(base);
        ASSERT_NO_FATAL_FAILURE(open(a));
        ASSERT_NO_FATAL_FAILURE(open(b));
        a.Name = row.Name;
        a.SerialNo = row.Serial;
        ASSERT_TRUE(a.SaveProfile()) << qPrintable(a.LastError());
        b.Connection.Retries = 5;
        ASSERT_TRUE(b.SaveProfile()) << qPrintable(b.LastError());
        const TIniFile file(dir.filePath(row.File));
        ASSERT_EQ(file.ReadString("Logger", "Name", QString()), QLatin1String(row.Name)) << Describe(ReadTree(dir.path()));
        ASSERT_EQ(file.ReadString("Logger", "SerialNo", QString()), QLatin1String(row.Serial));
        ASSERT_EQ(file.ReadInteger("Connection", "Retries", 0), 5);
        const TIniFile list(dir.filePath("ProfileList.ini"));
        EXPECT_EQ(list.ReadString(row.Key, row.ListKey, QString()),
                  file.ReadString("Logger", row.ListKey, QString()))
            << Describe(ReadTree(dir.path()));
    }
}

} // namespace
} // namespace t_profile_catalogue_test
