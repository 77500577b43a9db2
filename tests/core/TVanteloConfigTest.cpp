/*
 * Loads and saves TVanteloConfig against a temporary settings store and checks both the fields and
 * the raw stored values. Load settles the folders first-hand: it creates the defaults, asks the
 * prompter when the base folder cannot be made, and writes the folder paths back. Save writes the
 * settings, passing the encryption key through the codec given to the constructor, and FillGlobals
 * copies a loaded config into the global record. The default folder roots are passed in as well,
 * so the defaults lie inside a temporary directory.
 */
#include "TVanteloConfig.h"

#include "Globals.h"
#include "Prompter.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <variant>

namespace t_vantelo_config_test {

namespace {

// A fresh store and fresh default-folder roots for each test.
class TVanteloConfigTest : public ::testing::Test {
protected:
    // The order counts: first the root for the base folder, then the one for exports and images.
    // Neither directory is made here, so Load has to create the whole path below the temporary
    // directory.
    TDefaultFolderRoots Roots() const
    {
        return {FRoots.filePath(QStringLiteral("shared")), FRoots.filePath(QStringLiteral("documents"))};
    }
    QString Shared(const QString& tail) const { return FRoots.filePath(QStringLiteral("shared/") + tail); }
    QString Documents(const QString& tail) const { return FRoots.filePath(QStringLiteral("documents/") + tail); }

    // The Reg functions and the config are given no store as an argument, so this one has to be in
    // place before a test body calls them. As a fixture member it is.
    TTempSettings FStore;
    QTemporaryDir FRoots;
    TScriptedPrompter FPrompter;
};

// A codec whose result can be written down by hand and clearly differs from its input: "ab" is
// stored as "enc:ba". Text without the prefix decodes to an empty string, so a key stored
// unencoded would not come back and the round trip would fail.
TStoredKeyCodec ReversingCodec()
{
    const auto reverse = [](const QString& s) {
        QString r = s;
        std::reverse(r.begin(), r.end());
        return QStringLiteral("enc:") + r;
    };
    // The encoder comes first in the pair, the decoder second. mid(4) skips the four characters of
    // "enc:" before reversing back.
    return {reverse, [](const QString& stored) {
                if (!stored.startsWith(QStringLiteral("enc:")))
                    return QString();
                QString r = stored.mid(4);
                std::reverse(r.begin(), r.end());
                return r;
            }};
}

TEST_F(TVanteloConfigTest, EmptyStoreGivesTheDefaults)
{
    TVanteloConfig config(DefaultStoredKeyCodec(), Roots());
    ASSERT_TRUE(config.Load(FPrompter));
    // The default folders can be made here, so Load has nothing to ask or report.
    EXPECT_TRUE(FPrompter.Calls().empty());

    using TValue = std::variant<bool, int, QString>;
    // Two variants are equal only if they hold the same alternative, so false does not match 0.
    // The table thus pins the type of each field as well as its default.
    const struct {
        const char* Name;
        TValue Actual;
        TValue Expected;
    } rows[] = {
        {"BaseFolder", config.BaseFolder, Shared(QStringLiteral("Torvesk Solutions/Vantelo3/"))},
        {"AutoLoadProfile", config.AutoLoadProfile, false},
        {"AutoConnect", config.AutoConnect, false},
        {"AutoUnload", config.AutoUnload, false},
        {"AutoExport", config.AutoExport, true},
        {"ShowWebsite", config.ShowWebsite, true},
        {"WriteCSV", config.WriteCSV, true},
        {"LoggerSOD", config.LoggerSOD, false},
        {"ExportFolder", config.ExportFolder, Documents(QStringLiteral("Vantelo3/Data/"))},
        {"InstallerLoc", config.InstallerLoc, 0},
        {"InstallerLocPath", config.InstallerLocPath, QString()},
        {"ImageFolder", config.ImageFolder, Documents(QStringLiteral("Vantelo3/Images/"))},
        {"CSVFolder", config.CSVFolder, Documents(QStringLiteral("Vantelo3/Data/"))},
        {"ProgramFolder", config.ProgramFolder, Shared(QStringLiteral("Torvesk Solutions/Vantelo3/Programs/"))},
        {"ExportType", config.ExportType, 0},
        {"TimeOption", config.TimeOption, 1},
        {"ExportFileName", config.ExportFileName, 0},
        {"ExportZRXPUseSiteName", config.ExportZRXPUseSiteName, false},
        {"ExportZRXPAppendSuffix", config.ExportZRXPAppendSuffix, false},
        {"ExportZRXPNaNVal", config.ExportZRXPNaNVal, QStringLiteral("-777")},
        {"ExportZRXPInclQuality", config.ExportZRXPInclQuality, false},
        {"ExportZRXPQuality", config.ExportZRXPQuality, QStringLiteral("200")},
        {"QCConnectionType", config.QCConnectionType, 0},
        {"QCIPAddress", config.QCIPAddress, QString()},
        {"QCTCPPort", config.QCTCPPort, 0},
        {"QCTCPServerPort", config.QCTCPServerPort, 0},
        {"QCTCPServerAddress", config.QCTCPServerAddress, 0},
        {"QCCOMPort", config.QCCOMPort, 0},
        {"QCBaudRate", config.QCBaudRate, 0},
        {"QCRetries", config.QCRetries, 3},
        {"QCRetryTime", config.QCRetryTime, 3},
        {"QCSlowConnection", config.QCSlowConnection, false},
        {"Locale", config.Locale, 1033},
        {"EncryptionEnabled", config.EncryptionEnabled, true},
        {"EncryptionKey", config.EncryptionKey, QString()},
        {"WiFiIPAddress", config.WiFiIPAddress, QStringLiteral("10.0.0.1")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(row.Actual == row.Expected);
    }

    // The folders exist and their values were written back.
    for (const QString& folder : {config.BaseFolder, config.ExportFolder, config.ImageFolder}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    // Save has not been called: Load itself stores the folder paths, so they are fixed from the
    // first start on.
    EXPECT_EQ(ReadRegString(QStringLiteral("BaseFolder"), QString()), config.BaseFolder);
    EXPECT_EQ(ReadRegString(QStringLiteral("ExportFolder"), QString()), config.ExportFolder);
    EXPECT_EQ(ReadRegString(QStringLiteral("ImageFolder"), QString()), config.ImageFolder);
    EXPECT_EQ(ReadRegString(QStringLiteral("CSVFolder"), QString()), config.CSVFolder);
    EXPECT_EQ(ReadRegString(QStringLiteral("ProgramFolder"), QString()), config.ProgramFolder);
    EXPECT_EQ(ReadRegString(QStringLiteral("Locale"), QString()), QString()); // not written by Load
}

TEST_F(TVanteloConfigTest, StoredValuesOfTheWrongKindReadAsDefaults)
{
    // Three ways in which a stored value does not count: an empty text where the default is not
    // empty, a text where a number is expected ("2" for TimeOption), and a ProgramFolder that does
    // not lie under the base folder.
    WriteRegString(QStringLiteral("BaseFolder"), QStringLiteral("/data/base/"));
    WriteRegString(QStringLiteral("ExportZRXPNaNVal"), QString());
    WriteRegString(QStringLiteral("WiFiIPAddress"), QString());
    WriteRegString(QStringLiteral("ProgramFolder"), QStringLiteral("/elsewhere/"));
    WriteRegString(QStringLiteral("TimeOption"), QStringLiteral("2"));
    // The reverse case, a number where a text is expected: the field gets its default, the empty
    // text, and not "5".
    WriteRegInt(QStringLiteral("QCIPAddress"), 5);
    WriteRegInt(QStringLiteral("AutoExport"), 0);
    // A switch is on for a number other than 1 too, here 7. AutoExport above is on by default, so
    // its stored 0 is seen to win over the default.
    WriteRegInt(QStringLiteral("AutoConnect"), 7);

    TVanteloConfig config(DefaultStoredKeyCodec(), Roots());
    ASSERT_TRUE(config.Load(FPrompter));
    EXPECT_EQ(config.BaseFolder, QStringLiteral("/data/base/"));
    EXPECT_EQ(config.ExportZRXPNaNVal, QStringLiteral("-777"));
    EXPECT_EQ(config.WiFiIPAddress, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(config.TimeOption, 1);
    EXPECT_EQ(config.QCIPAddress, QString());
    EXPECT_FALSE(config.AutoExport);
    EXPECT_TRUE(config.AutoConnect);
    // ProgramFolder is derived from BaseFolder whatever the store says. Load also replaces the
    // stored "/elsewhere/" at once, before any Save.
    EXPECT_EQ(config.ProgramFolder, QStringLiteral("/data/base/Programs/"));
    EXPECT_EQ(ReadRegString(QStringLiteral("ProgramFolder"), QString()), QStringLiteral("/data/base/Programs/"));

    // A switch stored as 7 is saved back as 1, a text stored as a number as a text.
    ASSERT_TRUE(config.Save());
    // Read directly, past the Reg functions, to see the store's own form: a number is kept as the
    // text "dword:1".
    auto key = OpenAppKey();
    EXPECT_EQ(key->value(QStringLiteral("AutoConnect")).toString(), QStringLiteral("dword:1"));
    // ReadRegInt gives back its second argument for a value stored as a text, so -1 would mean
    // that the text "2" is still there.
    EXPECT_EQ(ReadRegInt(QStringLiteral("TimeOption"), -1), 1);
}

// Every setting changed from its default, saved, checked in the store under
// its value name and kind, and loaded again.
TEST_F(TVanteloConfigTest, LoadSaveLoadKeepsEveryValueAndStoresTheKeyEncoded)
{
    using TField = std::variant<QString TVanteloConfig::*, bool TVanteloConfig::*, int TVanteloConfig::*>;
    using TValue = std::variant<QString, bool, int>;
    // Pointers to members let one table drive setting, storing and comparing. Name is also the
    // value name in the store, so it must match exactly. ProgramFolder has no row because Load
    // derives it, and EncryptionKey has none because the store holds it encoded; both are checked
    // separately below.
    const struct {
        const char* Name;
        TField Field;
        TValue Value;
    } rows[] = {
        {"BaseFolder", &TVanteloConfig::BaseFolder, QStringLiteral("/data/base/")},
        {"AutoLoadProfile", &TVanteloConfig::AutoLoadProfile, true},
        {"AutoConnect", &TVanteloConfig::AutoConnect, true},
        {"AutoUnload", &TVanteloConfig::AutoUnload, true},
        {"AutoExport", &TVanteloConfig::AutoExport, false},
        {"ShowWebsite", &TVanteloConfig::ShowWebsite, false},
        {"WriteCSV", &TVanteloConfig::WriteCSV, false},
        {"LoggerSOD", &TVanteloConfig::LoggerSOD, true},
        {"ExportFolder", &TVanteloConfig::ExportFolder, QStringLiteral("/data/export/")},
        {"InstallerLoc", &TVanteloConfig::InstallerLoc, 2},
        {"InstallerLocPath", &TVanteloConfig::InstallerLocPath, QStringLiteral("/updates/")},
        {"ImageFolder", &TVanteloConfig::ImageFolder, QStringLiteral("/data/images/")},
        {"CSVFolder", &TVanteloConfig::CSVFolder, QStringLiteral("/data/csv/")},
        {"ExportType", &TVanteloConfig::ExportType, 6},
        {"TimeOption", &TVanteloConfig::TimeOption, 2},
        {"ExportFileName", &TVanteloConfig::ExportFileName, 1},
        {"ExportZRXPUseSiteName", &TVanteloConfig::ExportZRXPUseSiteName, true},
        {"ExportZRXPAppendSuffix", &TVanteloConfig::ExportZRXPAppendSuffix, true},
        {"ExportZRXPNaNVal", &TVanteloConfig::ExportZRXPNaNVal, QStringLiteral("-999")},
        {"ExportZRXPInclQuality", &TVanteloConfig::ExportZRXPInclQuality, true},
        // A text that looks like the store's number form stays a text.
        {"ExportZRXPQuality", &TVanteloConfig::ExportZRXPQuality, QStringLiteral("dword:9")},
        {"QCConnectionType", &TVanteloConfig::QCConnectionType, 10},
        {"QCIPAddress", &TVanteloConfig::QCIPAddress, QStringLiteral("192.0.2.7")},
        {"QCTCPPort", &TVanteloConfig::QCTCPPort, 7780},
        {"QCTCPServerPort", &TVanteloConfig::QCTCPServerPort, 7781},
        {"QCTCPServerAddress", &TVanteloConfig::QCTCPServerAddress, -1},
        {"QCCOMPort", &TVanteloConfig::QCCOMPort, 4},
        {"QCBaudRate", &TVanteloConfig::QCBaudRate, 115200},
        {"QCRetries", &TVanteloConfig::QCRetries, 5},
        {"QCRetryTime", &TVanteloConfig::QCRetryTime, 10},
        {"QCSlowConnection", &TVanteloConfig::QCSlowConnection, true},
        {"Locale", &TVanteloConfig::Locale, 1031},
        {"EncryptionEnabled", &TVanteloConfig::EncryptionEnabled, false},
        {"WiFiIPAddress", &TVanteloConfig::WiFiIPAddress, QStringLiteral("10.1.1.1")},
    };
    // T is the field's own type; the reference has to be stripped because config.*member is an
    // lvalue. std::get throws if a row's value is of another kind, so a wrong row fails instead of
    // being converted silently.
    const auto set = [](TVanteloConfig& config, const TField& field, const TValue& value) {
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(config.*member)>;
                config.*member = std::get<T>(value);
            },
            field);
    };
    // The result holds the alternative that matches the field's type, so comparing it with a row's
    // value checks kind and value together.
    const auto get = [](const TVanteloConfig& config, const TField& field) {
        return std::visit([&](auto member) { return TValue(config.*member); }, field);
    };

    TVanteloConfig first(ReversingCodec(), Roots());
    ASSERT_TRUE(first.Load(FPrompter));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Compared before the value is set: one equal to the default would come back from the
        // second Load even if Save had left it out.
        ASSERT_FALSE(get(first, row.Field) == row.Value) << "the row must change the default";
        set(first, row.Field, row.Value);
    }
    first.EncryptionKey = QStringLiteral("s3cret key");
    ASSERT_TRUE(first.Save());

    // Texts are stored as texts, numbers and switches (as 1 or 0) as numbers.
    constexpr int kNotANumber = -424242;
    const QString notAText = QStringLiteral("not a text");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString name = QString::fromLatin1(row.Name);
        if (const auto* text = std::get_if<QString>(&row.Value)) {
            EXPECT_EQ(ReadRegString(name, notAText), *text);
            EXPECT_EQ(ReadRegInt(name, kNotANumber), kNotANumber);
        } else {
            // A switch is expected as a number, true as 1 and false as 0.
            const int number = std::holds_alternative<bool>(row.Value) ? int(std::get<bool>(row.Value))
                                                                       : std::get<int>(row.Value);
            EXPECT_EQ(ReadRegInt(name, kNotANumber), number);
            EXPECT_EQ(ReadRegString(name, notAText), notAText);
        }
    }
    // "s3cret key" reversed behind the prefix: Save has run the key through the codec's encoder.
    EXPECT_EQ(ReadRegString(QStringLiteral("EncryptionKey"), QString()), QStringLiteral("enc:yek terc3s"));

    // A new object, so the values can only come from the store or the defaults, and the rows
    // differ from the defaults. It needs the same codec as the first one to turn the key back.
    TVanteloConfig second(ReversingCodec(), Roots());
    ASSERT_TRUE(second.Load(FPrompter));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(get(second, row.Field) == row.Value);
    }
    EXPECT_EQ(second.EncryptionKey, QStringLiteral("s3cret key"));
    // The device package folder follows the loaded base folder and is stored.
    EXPECT_EQ(second.ProgramFolder, QStringLiteral("/data/base/Programs/"));
    EXPECT_EQ(ReadRegString(QStringLiteral("ProgramFolder"), QString()), QStringLiteral("/data/base/Programs/"));
}

// The default base folder cannot be made (its parent is a file): the user is
// asked for a folder, twice at most.
TEST_F(TVanteloConfigTest, AsksForABaseFolderWhenTheDefaultCannotBeMade)
{
    ASSERT_TRUE(WriteAll(FRoots.filePath(QStringLiteral("blocked")), "file"));
    // The documents root stays usable, so the base folder is the only one that fails and the
    // messages counted below stem from it.
    const TDefaultFolderRoots blocked{FRoots.filePath(QStringLiteral("blocked")), Roots().Documents};
    const QString chosen = FRoots.filePath(QStringLiteral("chosen"));

    // The number of messages grows by one with each cancel: 1 when the first answer is taken, 2
    // after one cancel, 3 after two, where Load gives up and returns false.
    struct {
        const char* Name;
        std::vector<QString> Answers; // null: cancel
        bool Loaded;
        int Messages;
    } rows[] = {
        {"first answer", {chosen}, true, 1},
        {"second answer", {QString(), chosen}, true, 2},
        {"two cancels", {QString(), QString()}, false, 3},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // A store for each row: the first row stores a BaseFolder, and with that in place a later
        // Load would have no reason to ask.
        TTempSettings store;
        TScriptedPrompter prompter;
        for (const QString& answer : row.Answers)
            prompter.QueueText(answer);
        TVanteloConfig config(DefaultStoredKeyCodec(), blocked);
        EXPECT_EQ(config.Load(prompter), row.Loaded);
        EXPECT_EQ(prompter.Messages().size(), row.Messages);
        if (row.Loaded) {
            // The answer has no closing slash. Load adds it before keeping and storing the folder,
            // since other paths are formed by appending to it.
            EXPECT_EQ(config.BaseFolder, chosen + QLatin1Char('/'));
            EXPECT_EQ(ReadRegString(QStringLiteral("BaseFolder"), QString()), config.BaseFolder);
        } else {
            EXPECT_TRUE(config.BaseFolder.isEmpty());
            // Nothing written by a failed Load.
            EXPECT_TRUE(OpenAppKey()->allKeys().isEmpty());
        }
    }
}

TEST_F(TVanteloConfigTest, FillsTheGlobalRecord)
{
    TVanteloConfig config(DefaultStoredKeyCodec(), Roots());
    ASSERT_TRUE(config.Load(FPrompter));
    // Changed after Load and not saved, so the record is seen to be filled from the object and not
    // from the store.
    config.QCCOMPort = 4;
    config.EncryptionKey = QStringLiteral("k");
    TGlobalSettings globals;
    FillGlobals(config, globals);
    EXPECT_EQ(globals.BaseFolder, config.BaseFolder);
    // Logs and Temp are not settings of their own; they are formed from the base folder and rely
    // on its closing slash.
    EXPECT_EQ(globals.LogsFolder, config.BaseFolder + QStringLiteral("Logs/"));
    EXPECT_EQ(globals.TempFolder, config.BaseFolder + QStringLiteral("Temp/"));
    EXPECT_EQ(globals.QCCOMPort, 4);
    // The settings not touched above arrive with the defaults that Load gave them on an empty
    // store.
    EXPECT_EQ(globals.QCRetries, 3);
    EXPECT_EQ(globals.Locale, 1033);
    EXPECT_EQ(globals.EncryptionKey, QStringLiteral("k"));
    EXPECT_EQ(globals.ExportZRXPNaNVal, QStringLiteral("-777"));
    EXPECT_TRUE(globals.AutoExport);
}

// A base folder stored without its closing separator (typed into the
// settings by hand, or by an older program) still has its Logs and Temp
// folders inside it, not beside it as "BaseLogs" and "BaseTemp".
TEST_F(TVanteloConfigTest, BaseFolderStoredWithoutItsSeparatorKeepsItsFoldersInside)
{
    const QString base = FRoots.filePath(QStringLiteral("Base"));
    QDir().mkpath(base);
    WriteRegString(QStringLiteral("BaseFolder"), base);
    TVanteloConfig config(DefaultStoredKeyCodec(), Roots());
    ASSERT_TRUE(config.Load(FPrompter));
    // The slash is already there after Load, before FillGlobals appends "Logs/" and "Temp/". The
    // two checks show at which step a failure arises.
    EXPECT_EQ(config.BaseFolder, base + QLatin1Char('/'));
    TGlobalSettings globals;
    FillGlobals(config, globals);
    EXPECT_EQ(globals.BaseFolder, base + QLatin1Char('/'));
    EXPECT_EQ(globals.LogsFolder, base + QStringLiteral("/Logs/"));
    EXPECT_EQ(globals.TempFolder, base + QStringLiteral("/Temp/"));
}

} // namespace

} // namespace t_vantelo_config_test
