// ctest-label: regional
#include "CatalogueRules.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Prompter.h"

namespace catalogue_rules_test {

namespace {

// Numbers without a catalogue name, 9 among them and those outside the range, give an empty string
// instead of a failure.
TEST(CatalogueModelName, NamesEachLoggerType)
{
    const struct {
        int type;
        const char* name;
    } cases[] = {{5, "TamrixK6"},   {8, "TamrixK4"},    {10, "TamrixK9X"},     {11, "Brellow"},
                 {12, "TamrixK4FX"}, {13, "TamrixK9FX"}, {14, "BrellowFX"},     {15, "QuendalFX"},
                 {16, "BrellowGT"},  {17, "TamrixK8"},   {18, "TamrixPindrel"}, {19, "BrellowGT_4G"},
                 {0, ""},            {9, ""},            {20, ""},              {-1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CatalogueModelName(c.type), QString(c.name));
    }
}

// A separator goes in after the first character only if the text has exactly three characters and
// doesn't already contain that separator. Other characters are not examined: "1.2" is left alone
// for a point but becomes "1,.2" for a comma. Texts of two or four characters pass unchanged.
TEST(NormaliseVersionText, InsertsTheSeparatorIntoThreeCharacters)
{
    const struct {
        const char* text;
        char separator;
        const char* shown;
    } cases[] = {{"123", '.', "1.23"}, {"123", ',', "1,23"}, {"005", '.', "0.05"}, {"1.2", '.', "1.2"},
                 {"1.2", ',', "1,.2"}, {"1,2", ',', "1,2"},  {"1234", '.', "1234"}, {"12", '.', "12"},
                 {"", '.', ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.separator);
        EXPECT_EQ(NormaliseVersionText(c.text, QLatin1Char(c.separator)), QString(c.shown));
    }
}

// Blanks, tabs and newlines end a name just as commas do, so a name with a blank must be quoted.
// Inside quotes, blanks and commas are kept and a doubled quote stands for one. Empty items count,
// even after a trailing comma, but an empty or blank text gives no items rather than one empty
// item.
TEST(SplitCommaList, SplitsLikeTheCatalogueWritesIt)
{
    const struct {
        const char* name;
        const char* text;
        QStringList items;
    } cases[] = {
        {"two names", "a.bin,b.bin", {"a.bin", "b.bin"}},
        {"blanks around commas", "  a.bin , b.bin  ", {"a.bin", "b.bin"}},
        {"blank inside a name splits it", "my file.bin", {"my", "file.bin"}},
        {"quoted name keeps blanks and commas", R"("my file,1.bin",b)", {"my file,1.bin", "b"}},
        {"doubled quote", R"("a""b")", {"a\"b"}},
        {"empty in the middle", "a,,b", {"a", "", "b"}},
        {"leading comma", ",a", {"", "a"}},
        {"trailing comma", "a,", {"a", ""}},
        {"tab and newline end items", "a\tb\nc", {"a", "b", "c"}},
        {"empty", "", {}},
        {"blank", "   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitCommaList(c.text), c.items);
    }
}

// Backslashes count as folder separators, so both spellings meet the same check. What matters is
// where the whole path ends up: in "k8/../../x" the first step up returns to Programs and the
// second leaves it. A name ending in a separator is refused too, since it names no file.
TEST(ProgramsFilePath, KeepsNamesInsideTheProgramsFolder)
{
    const struct {
        const char* name;
        const char* folder;
        const char* file;
        const char* path; // nullptr: refused
    } cases[] = {
        {"plain name", "/base/Programs/", "fw.bin", "/base/Programs/fw.bin"},
        {"folder without separator", "/base/Programs", "fw.bin", "/base/Programs/fw.bin"},
        {"sub-folder", "/base/Programs/", "k8/fw.bin", "/base/Programs/k8/fw.bin"},
        {"backslash sub-folder", "/base/Programs/", "k8\\fw.bin", "/base/Programs/k8/fw.bin"},
        {"climbs out", "/base/Programs/", "../evil.bin", nullptr},
        {"climbs out with backslashes", "/base/Programs/", "..\\..\\etc\\passwd", nullptr},
        {"climbs out in the middle", "/base/Programs/", "k8/../../x", nullptr},
        {"absolute", "/base/Programs/", "/etc/passwd", nullptr},
        {"drive letter", "/base/Programs/", "C:\\x.bin", nullptr},
        {"empty", "/base/Programs/", "", nullptr},
        {"a folder", "/base/Programs/", "k8/", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> path = ProgramsFilePath(c.folder, c.file);
        // A null expected path stands for a refusal, which the function reports as an empty
        // optional and not as an empty string.
        if (c.path)
            EXPECT_EQ(path, QString(c.path));
        else
            EXPECT_FALSE(path.has_value());
    }
}

// Types 17 and 18 need three numeric parts, weighted 10000, 100 and 1: 1.10.0 gives 11000 and
// 1.9.99 gives 10999, so 1.10.0 ranks higher. Type 13 reads a decimal number, or three digits with
// the point implied. The comparison is exact, so "105" and "1.05" must give the very same double.
TEST(FirmwareVersionNumber, ReadsVersionsWhateverTheRegionalSeparator)
{
    const struct {
        const char* name;
        int type;
        const char* text;
        std::optional<double> number;
    } cases[] = {
        {"dotted", 13, "1.05", 1.05},
        {"three digits", 13, "105", 1.05},
        {"K8 triple", 17, "1.10.0", 11000},
        {"K8 triple below", 18, "1.9.99", 10999},
        {"K8 two parts", 17, "1.10", std::nullopt},
        {"K8 letters", 17, "1.x.0", std::nullopt},
        {"empty", 13, "", std::nullopt},
        {"words", 13, "abc", std::nullopt},
        {"comma", 13, "1,05", std::nullopt},
    };
    // A default-constructed QLocale is a copy of the current default, kept here to be put back
    // after the loop. The checks inside are EXPECTs, which don't leave the test, so the restore is
    // reached even when a case fails.
    const QLocale saved;
    // German writes a decimal comma, yet "1.05" must be read and "1,05" refused under both
    // locales.
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German)}) {
        QLocale::setDefault(locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + locale.name().toStdString());
            EXPECT_EQ(FirmwareVersionNumber(c.type, c.text), c.number);
        }
    }
    QLocale::setDefault(saved);
}

// Type 13 reports its firmware behind a "Vm/" prefix, which is cut off and may leave nothing; type
// 17 reports the bare version. Software numbers are padded to three digits, which lets
// NormaliseVersionText turn 5 into "0.05" by way of "005". Four digits stay as they are.
TEST(DeviceVersions, ReadTheCalibrationTexts)
{
    EXPECT_EQ(DeviceFirmwareVersion(13, "Vm/1.00"), "1.00");
    EXPECT_EQ(DeviceFirmwareVersion(13, "Vm/"), "");
    EXPECT_EQ(DeviceFirmwareVersion(17, "1.2.3"), "1.2.3");
    EXPECT_EQ(DeviceSoftwareVersion(5), "005");
    EXPECT_EQ(DeviceSoftwareVersion(123), "123");
    EXPECT_EQ(DeviceSoftwareVersion(1234), "1234");
}

// A Programs folder holding a catalogue written for the case.
class ProgramFilesTest : public ::testing::Test {
protected:
    // Wraps the entries in a root element that also holds an OpenAT entry, and overwrites any
    // earlier catalogue. The ASSERT leaves only this helper, so the calling test carries on after
    // a failed open.
    void WriteCatalogue(const QByteArray& entries)
    {
        QFile file(FDir.filePath("CurrentVersions.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Versions><OpenAT files=\"a.dwl, b.dwl\"/>" + entries + "</Versions>");
    }
    QString Folder() const { return FDir.path() + "/"; }
    // Builds the full path expected for a file name, since results are compared as complete paths.
    QString P(const QString& name) const { return Folder() + name; }

    // Every test gets its own fixture object and so its own folder, which is deleted along with
    // it.
    QTemporaryDir FDir;
};

// The literals join into one string. The entries differ where the rules do: the K9X firmware name
// contains a comma and must stay whole, the K6 firmware list has one name for each PCB revision,
// the K6 software list is empty, the 4G entry has empty firmware attributes, and the BrellowFX
// software list ends in a comma.
constexpr char kEntries[] =
    R"(<TamrixK9X><Standard><Cellular sw="210" swFiles="b1.bnk, b2.bnk" fw="105" fwFiles="k9,x.bin"/></Standard></TamrixK9X>)"
    R"(<TamrixK6><Standard><Cellular sw="300" swFiles="" fw="2.00" fwFiles="pcb11.bin,pcb12.bin"/></Standard></TamrixK6>)"
    R"(<TamrixK8><Standard><Cellular sw="1" swFiles="k8.bnk" fw="1.10.0" fwFiles="k8.bin"/></Standard></TamrixK8>)"
    R"(<BrellowGT><Standard><Cellular sw="150" swFiles="BrellowGT_150.pyc" fw="3.00" fwFiles="gt.bin"/></Standard></BrellowGT>)"
    R"(<BrellowGT_4G><Standard><Cellular sw="011" swFiles="BrellowGT_011.bin" fw="" fwFiles=""/></Standard></BrellowGT_4G>)"
    R"(<Brellow><Standard><Cellular sw="150" swFiles="br.bnk" fw="3.00" fwFiles="br.bin"/></Standard></Brellow>)"
    R"(<BrellowFX><Standard><Cellular sw="150" swFiles="b1.fx,b2.fx," fw="3.00" fwFiles="fx.bin"/></Standard></BrellowFX>)";

// Runs SelectProgramFiles over one catalogue with different devices and scripted answers. Firmware
// is settled before software, so answers and messages are listed in that order.
TEST_F(ProgramFilesTest, RuleMatrix)
{
    WriteCatalogue(kEntries);
    const QString firmwareQ = "Upgrade firmware from version %1 to %2?";
    const QString softwareQ = "Upgrade software from version %1 to %2?";
    const QString downgrade = "Downgrading Firmware is forbidden.\n\nFirmware will not be updated.";
    const QString nothing = "No Software or Firmware was selected for upgrading.";
    const QString nothingK8 = "No Firmware was selected for upgrading.";
    const int Y = TModalResult::Yes, N = TModalResult::No;
    // In the first case 105 against the device's 1.00 is an upgrade, so both questions are asked.
    // Against 1.10 it is a downgrade: the refusal takes the place of the firmware question, and
    // the only answer goes to the software question. Type 9 and the K8 types may go down. Software
    // has no such rule: the silent 4G case goes from 1234 to 011. The closing "nothing selected"
    // message depends on files, not answers, as the last K6 case says yes to software whose list
    // is empty.
    const struct {
        const char* name;
        const char* model;
        TDeviceVersions device;
        bool silent;
        std::vector<int> answers;
        QStringList software;
        QString firmware;
        QStringList messages;
    } cases[] = {
        {"upgrade both", "TamrixK9X", {10, "Vm/1.00", 123, ""}, false, {Y, Y},
         {P("b1.bnk"), P("b2.bnk")}, P("k9,x.bin"),
         {firmwareQ.arg("1.00", "1.05"), softwareQ.arg("1.23", "2.10")}},
        {"same firmware written two ways is no downgrade", "TamrixK9X", {10, "Vm/1.05", 5, ""}, false, {Y, N},
         {}, P("k9,x.bin"), {firmwareQ.arg("1.05", "1.05"), softwareQ.arg("0.05", "2.10")}},
        {"newer device firmware is refused before asking", "TamrixK9X", {10, "Vm/1.10", 123, ""}, false, {Y},
         {P("b1.bnk"), P("b2.bnk")}, "", {downgrade, softwareQ.arg("1.23", "2.10")}},
        {"downgrade refused when silent", "TamrixK9X", {10, "Vm/1.10", 123, ""}, true, {},
         {P("b1.bnk"), P("b2.bnk")}, "", {downgrade}},
        {"no to both", "TamrixK9X", {10, "Vm/1.00", 123, ""}, false, {N, N}, {}, "",
         {firmwareQ.arg("1.00", "1.05"), softwareQ.arg("1.23", "2.10"), nothing}},
        {"silent asks nothing", "TamrixK9X", {10, "Vm/1.00", 123, ""}, true, {},
         {P("b1.bnk"), P("b2.bnk")}, P("k9,x.bin"), {}},
        {"type 9 may go down", "TamrixK9X", {9, "Vm/1.10", 123, ""}, false, {Y, N}, {}, P("k9,x.bin"),
         {firmwareQ.arg("1.10", "1.05"), softwareQ.arg("1.23", "2.10")}},
        {"K8 gets firmware only and may go down", "TamrixK8", {17, "1.10.1", 100, ""}, false, {Y}, {}, P("k8.bin"),
         {firmwareQ.arg("1.10.1", "1.10.0")}},
        {"K8 no to firmware", "TamrixK8", {18, "1.9.99", 100, ""}, false, {N}, {}, "",
         {firmwareQ.arg("1.9.99", "1.10.0"), nothingK8}},
        // A GT has no firmware text; its software is the generation its
        // module runs, named.
        {"GT gets no firmware and no question about it", "BrellowGT", {16, "", 10, "", "BrellowGT_010.pyc"}, false,
         {Y}, {P("BrellowGT_150.pyc")}, "", {softwareQ.arg("0.10 (BrellowGT_010.pyc)", "1.50")}},
        {"GT 4G from a catalogue that names no firmware", "BrellowGT_4G", {19, "", 10, "", "BrellowGT_010.bin"},
         false, {Y}, {P("BrellowGT_011.bin")}, "", {softwareQ.arg("0.10 (BrellowGT_010.bin)", "0.11")}},
        {"GT whose module runs no generation", "BrellowGT", {16, "", 0, "", ""}, false, {N}, {}, "",
         {softwareQ.arg("0.00", "1.50"), nothing}},
        {"GT 4G silent", "BrellowGT_4G", {19, "", 1234, "", "BrellowGT_1234.bin"}, true, {}, {P("BrellowGT_011.bin")},
         "", {}},
        {"a trailing comma in the software list names no bank", "BrellowFX", {14, "Vm/2.00", 100, ""}, true, {},
         {P("b1.fx"), P("b2.fx")}, P("fx.bin"), {}},
        {"K6 PCB 1.1", "TamrixK6", {5, "Vm/1.00", 100, "1.1"}, true, {}, {}, P("pcb11.bin"), {}},
        {"K6 PCB 1.2", "TamrixK6", {5, "Vm/1.00", 100, "1.2"}, true, {}, {}, P("pcb12.bin"), {}},
        {"K6 unknown PCB goes on without firmware", "TamrixK6", {5, "Vm/1.00", 100, "2.0"}, false, {Y}, {}, "",
         {"There was a problem determining the PCB revision of your TamrixK6", softwareQ.arg("1.00", "3.00"),
          nothing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new prompter for each case keeps unused answers from reaching the next one.
        TScriptedPrompter prompter;
        for (int answer : c.answers)
            prompter.QueueResult(answer);
        // The model name picks the catalogue entry, while the device's type number decides whether
        // a downgrade is allowed; the type 9 case passes the K9X name to get its files.
        const TProgramFiles files = SelectProgramFiles(Folder(), c.model, "Standard", "Cellular", c.device, c.silent,
                                                       prompter);
        EXPECT_EQ(files.SoftwareFiles, c.software);
        EXPECT_EQ(files.FirmwareFile, c.firmware);
        // An unknown PCB revision brings a message but is not a catalogue fault, so the software
        // step still runs.
        EXPECT_FALSE(files.CatalogueError);
        // Comparing the whole list checks the order of the questions and also that no further one
        // was asked.
        EXPECT_EQ(prompter.Messages(), c.messages);
    }
}

// A version number is a name: in a decimal-comma region the questions
// still show it with a point, as the logger and the catalogue write it.
TEST_F(ProgramFilesTest, DecimalCommaRegionShowsVersionsWithAPoint)
{
    WriteCatalogue(kEntries);
    // The German default is needed only during the call and is put back before the results are
    // checked.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    TScriptedPrompter prompter;
    prompter.QueueResult(TModalResult::Yes);
    prompter.QueueResult(TModalResult::Yes);
    const TProgramFiles files = SelectProgramFiles(Folder(), "TamrixK9X", "Standard", "Cellular",
                                                   {10, "Vm/1.00", 123, ""}, false, prompter);
    QLocale::setDefault(saved);
    EXPECT_EQ(files.FirmwareFile, P("k9,x.bin"));
    EXPECT_EQ(prompter.Messages(), (QStringList{"Upgrade firmware from version 1.00 to 1.05?",
                                                "Upgrade software from version 1.23 to 2.10?"}));
}

// Any fault in the catalogue ends the selection before a question is asked, with a single message
// and both results empty.
TEST_F(ProgramFilesTest, CatalogueFaultsGiveOneMessageAndNoFiles)
{
    const QString error = "An error occured while checking for local versions of firmware and software";
    // A missing attribute is a fault, whereas an empty one can be valid, as the K6 and 4G entries
    // above show. One name that leaves Programs rejects the whole list, the good name "a"
    // included.
    const struct {
        const char* name;
        QByteArray entries; // nullptr-like "-": no catalogue file
        const char* model;
    } cases[] = {
        {"no catalogue", "-", "TamrixK9X"},
        {"not XML", "<TamrixK9X><Standard>", "TamrixK9X"},
        {"no model element", kEntries, "TamrixK4"},
        {"no variant element", R"(<TamrixK9X><Camera/></TamrixK9X>)", "TamrixK9X"},
        {"no comms-type element", R"(<TamrixK9X><Standard><NoModem/></Standard></TamrixK9X>)", "TamrixK9X"},
        {"no sw", R"(<TamrixK9X><Standard><Cellular swFiles="a" fw="1" fwFiles="f"/></Standard></TamrixK9X>)", "TamrixK9X"},
        {"no swFiles", R"(<TamrixK9X><Standard><Cellular sw="1" fw="1" fwFiles="f"/></Standard></TamrixK9X>)", "TamrixK9X"},
        {"no fw", R"(<TamrixK9X><Standard><Cellular sw="1" swFiles="a" fwFiles="f"/></Standard></TamrixK9X>)", "TamrixK9X"},
        {"no fwFiles", R"(<TamrixK9X><Standard><Cellular sw="1" swFiles="a" fw="1"/></Standard></TamrixK9X>)", "TamrixK9X"},
        {"software outside Programs", R"(<TamrixK9X><Standard><Cellular sw="1" swFiles="a,../../x" fw="1" fwFiles="f"/></Standard></TamrixK9X>)", "TamrixK9X"},
        {"firmware outside Programs", R"(<TamrixK9X><Standard><Cellular sw="1" swFiles="a" fw="1" fwFiles="/etc/passwd"/></Standard></TamrixK9X>)", "TamrixK9X"},
        {"firmware version not a number", R"(<TamrixK9X><Standard><Cellular sw="1" swFiles="a" fw="new" fwFiles="f"/></Standard></TamrixK9X>)", "TamrixK9X"},
        {"K6 list too short", R"(<TamrixK6><Standard><Cellular sw="1" swFiles="" fw="2.00" fwFiles="only.bin"/></Standard></TamrixK6>)", "TamrixK6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the catalogue of the case before, so that the "-" case really runs without
        // one. The removal may fail when there is no file yet, which does no harm.
        QFile::remove(FDir.filePath("CurrentVersions.xml"));
        if (c.entries != "-")
            WriteCatalogue(c.entries);
        // Silent mode suppresses questions but not this error, so both runs expect the same
        // message.
        for (bool silent : {false, true}) {
            TScriptedPrompter prompter;
            // Type 10 is used for every row, the K6 one included, so it is the model name that
            // brings in the PCB rule. Revision 1.2 takes the second firmware name, and a list with
            // one name is therefore too short.
            const TProgramFiles files = SelectProgramFiles(Folder(), c.model, "Standard", "Cellular",
                                                           {10, "Vm/1.00", 123, "1.2"}, silent, prompter);
            EXPECT_TRUE(files.CatalogueError);
            EXPECT_TRUE(files.SoftwareFiles.isEmpty());
            EXPECT_TRUE(files.FirmwareFile.isEmpty());
            EXPECT_EQ(prompter.Messages(), QStringList{error});
        }
    }
}

// GetOpenATFiles returns full paths joined by commas. An empty string can mean an empty list or a
// fault, and only the message tells the two apart.
TEST_F(ProgramFilesTest, OpenATFiles)
{
    const QString missing = "Error locating OpenAT file";
    // A trailing comma is tolerated and adds no path, but an empty name between two others is a
    // fault. A blank splits a name in two, as in SplitCommaList, and one name outside Programs
    // discards the others with it.
    const struct {
        const char* name;
        QByteArray xml; // "-": no catalogue
        QString result;
        QStringList messages;
    } cases[] = {
        {"two names with a blank", R"(<V><OpenAT files="a.dwl, b.dwl"/></V>)", P("a.dwl") + "," + P("b.dwl"), {}},
        {"blank inside one name", R"(<V><OpenAT files="my file.dwl"/></V>)", P("my") + "," + P("file.dwl"), {}},
        {"empty list", R"(<V><OpenAT files=""/></V>)", "", {}},
        {"trailing comma", R"(<V><OpenAT files="a.dwl,"/></V>)", P("a.dwl"), {}},
        {"empty name in the middle", R"(<V><OpenAT files="a.dwl,,b.dwl"/></V>)", "", {missing}},
        {"no OpenAT", R"(<V/>)", "", {missing}},
        {"no files attribute", R"(<V><OpenAT/></V>)", "", {missing}},
        {"no catalogue", "-", "", {missing}},
        {"not XML", "<V><OpenAT", "", {missing}},
        {"name outside Programs", R"(<V><OpenAT files="a.dwl,..\x.dwl"/></V>)", "", {missing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(FDir.filePath("CurrentVersions.xml"));
        if (c.xml != "-") {
            // Written directly because WriteCatalogue would add an OpenAT element of its own. The
            // file object goes out of scope with this block, which flushes and closes it before
            // GetOpenATFiles reads the catalogue.
            QFile file(FDir.filePath("CurrentVersions.xml"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.xml);
        }
        TScriptedPrompter prompter;
        EXPECT_EQ(GetOpenATFiles(Folder(), prompter), c.result);
        EXPECT_EQ(prompter.Messages(), c.messages);
    }
}

} // namespace

} // namespace catalogue_rules_test
