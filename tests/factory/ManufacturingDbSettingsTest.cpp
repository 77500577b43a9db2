/*
 * Checks how the manufacturing database settings are saved, read back and used to connect. Tests
 * that touch stored settings first make a TTempSettings, then write through
 * SaveManufacturingDbSettings or single keys and read with LoadManufacturingDbSettings. A bad
 * engine or port does not make the load itself fail: it comes back as text in Refusal, and a
 * TManufacturingDb made from such settings must refuse to save and stay closed. The last test
 * fills the settings by hand to see what a failed connection reports.
 */
#include "DbFixture.h"
#include "ManufacturingDbSettings.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace manufacturing_db_settings_test {

namespace {
TEST(ManufacturingDbSettings, EngineAndServerComeFromTheSettingsAndThePasswordIsNeverWritten)
{
    const TTempSettings store;
    const TManufacturingDbSettings defaults = LoadManufacturingDbSettings(QStringLiteral("/data/base/"));
    EXPECT_EQ(defaults.Engine, TDbEngine::SQLite);
    EXPECT_EQ(defaults.SQLiteFile, QStringLiteral("/data/base/Manufacturing/Manufacturing.sqlite"));
    EXPECT_FALSE(defaults.Password.isEmpty());

    // Starts as a copy, so the fields not set here keep their loaded values, and defaults stays
    // unchanged for the password comparison below.
    TManufacturingDbSettings server = defaults;
    server.Engine = TDbEngine::PostgreSQL;
    server.Host = QStringLiteral("factory-db.example");
    server.Port = 6543;
    server.Password = QStringLiteral("Kept-Out-Of-The-File");
    SaveManufacturingDbSettings(server);
    const TManufacturingDbSettings loaded = LoadManufacturingDbSettings(QStringLiteral("/data/base/"));
    EXPECT_EQ(loaded.Engine, TDbEngine::PostgreSQL);
    EXPECT_EQ(loaded.Host, QStringLiteral("factory-db.example"));
    EXPECT_EQ(loaded.Port, 6543);
    // The password set above is not saved, so the second load gives the default one again.
    EXPECT_EQ(loaded.Password, defaults.Password);
    // The raw bytes of the file are searched, so the plain text would be found under any key, not
    // only under one the loader reads.
    EXPECT_FALSE(ReadAll(store.Path()).contains("Kept-Out-Of-The-File"));
}

// The settings file holds the passwords (and the obscured encryption key):
// made, and kept, readable by its owner only, whatever the umask.
TEST(ManufacturingDbSettings, TheSettingsFileIsReadableByItsOwnerOnly)
{
    // The owner's bits are left out of the mask: mode 0644 leaves ReadGroup and ReadOther after
    // the AND, mode 0600 leaves nothing.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    struct TCase {
        const char* Name;
        bool Existing; // a file another version wrote with the umask's mode
    };
    for (const TCase c : {TCase{"new file", false}, TCase{"existing 0644 file", true}}) {
        SCOPED_TRACE(c.Name);
        const TTempSettings store;
        // The "new file" case needs the save itself to create the file, so one that is already
        // there must go first.
        QFile::remove(store.Path());
        if (c.Existing) {
            QFile old(store.Path());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("[General]\n");
            old.close();
            // The read bits are added explicitly, because under a strict umask the file would
            // start out private and the case would prove nothing.
            ASSERT_TRUE(old.setPermissions(old.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        TManufacturingDbSettings s = LoadManufacturingDbSettings(QStringLiteral("/data/base/"));
        s.Host = QStringLiteral("factory-db.example");
        SaveManufacturingDbSettings(s);
        // Must come before the mode check: a missing file reports no permissions at all, which
        // would pass as private.
        ASSERT_TRUE(QFile::exists(store.Path()));
        EXPECT_EQ(QFile::permissions(store.Path()) & others, QFileDevice::Permissions()) << "readable by others";
        EXPECT_TRUE(ReadAll(store.Path()).contains("factory-db.example"));
    }
}

// The statement time-out is read in range: a value outside 1 to 600 s gives 30 s.
TEST(ManufacturingDbSettings, TheStatementTimeOutIsReadInRange)
{
    const TTempSettings store;
    // Both sides of the upper limit are tried. 601 gives 30, not 600: a value out of range falls
    // back to the default and is not clamped to the nearest limit.
    for (const auto& [stored, used] : {std::pair{5, 5}, std::pair{600, 600}, std::pair{0, 30}, std::pair{601, 30},
                                       std::pair{-1, 30}}) {
        SCOPED_TRACE(stored);
        WriteKeyInt(*OpenAppKey(QString::fromLatin1(kManufacturingDbGroup)), QStringLiteral("StatementTimeout"), stored);
        EXPECT_EQ(LoadManufacturingDbSettings(QString()).StatementTimeoutS, used);
    }
}

// The engine is read by a parser that knows two names: anything else is
// refused naming the setting and its value, never taken as SQLite, and a
// connection made from it stores nothing anywhere (no local file either).
TEST(ManufacturingDbSettings, AnEngineThatIsNotKnownIsRefusedAndStoresNothing)
{
    const struct {
        const char* Name;
        // Absent and empty are separate cases: with nothing stored the engine is SQLite, while a
        // stored empty text is refused like an unknown name.
        std::optional<QString> Stored; // nullopt: no value stored
        std::optional<TDbEngine> Engine; // nullopt: refused
    } cases[] = {
        {"no value", std::nullopt, TDbEngine::SQLite},
        {"SQLite", QStringLiteral("SQLite"), TDbEngine::SQLite},
        {"PostgreSQL", QStringLiteral("PostgreSQL"), TDbEngine::PostgreSQL},
        {"letter case", QStringLiteral("postgresql"), TDbEngine::PostgreSQL},
        {"SQLite in small letters", QStringLiteral("sqlite"), TDbEngine::SQLite},
        {"an empty value", QString(), std::nullopt},
        {"a short name", QStringLiteral("Postgres"), std::nullopt},
        {"a trailing blank", QStringLiteral("PostgreSQL "), std::nullopt},
        {"a leading blank", QStringLiteral(" SQLite"), std::nullopt},
        {"another engine", QStringLiteral("MSSQL"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new store and folder for each case: a leftover Engine value would spoil "no value",
        // and a leftover file would spoil the empty-folder check at the end.
        const TTempSettings store;
        QTemporaryDir dir;
        const auto key = OpenAppKey(QString::fromLatin1(kManufacturingDbGroup));
        if (c.Stored)
            WriteKeyString(*key, QStringLiteral("Engine"), *c.Stored);
        const TManufacturingDbSettings s = LoadManufacturingDbSettings(dir.path() + QStringLiteral("/"));
        if (c.Engine) {
            EXPECT_TRUE(s.Refusal.isEmpty()) << s.Refusal.toStdString();
            EXPECT_EQ(s.Engine, *c.Engine);
            continue;
        }
        // Dereferencing Stored is valid here: the one row without a stored value expects an engine
        // and has already left through the continue.
        EXPECT_EQ(s.Refusal, QStringLiteral("The setting ManufacturingDb/Engine is \"%1\", which names no database "
                                            "engine this program knows (SQLite or PostgreSQL). Nothing is stored in "
                                            "the manufacturing database until the setting is corrected.")
                                 .arg(*c.Stored));
        TManufacturingDb db(s);
        // Open is not called first, so the save alone has to report the refusal.
        const TDbStatus saved = db.SaveLoggerDetails(QStringLiteral("K8-0001"), 17, QByteArray(256, '\1'),
                                                     QDateTime::currentDateTimeUtc());
        ASSERT_FALSE(saved.Ok());
        EXPECT_EQ(saved.Error(), s.Refusal);
        EXPECT_FALSE(db.IsOpen());
        EXPECT_FALSE(QFile::exists(s.SQLiteFile)) << "no local file takes the records instead";
        // Looks at the whole folder, since a Manufacturing subfolder made on the way to the
        // database file would escape the check on the file alone.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
}

// The server's port is read by a parser too: a stored port that is no
// number from 1 to 65535 is refused for a PostgreSQL database, naming the
// setting and its value, never replaced by the default port (another server
// there would take the records); an SQLite database does not use it.
TEST(ManufacturingDbSettings, APortThatIsNoPortNumberIsRefused)
{
    const struct {
        const char* Name;
        std::optional<QVariant> Stored; // an int is stored as a number, a text as text
        std::optional<int> Port;        // nullopt: refused
        // The value as the message must quote it, blanks included; read only for refused rows.
        QString Shown;
    } cases[] = {
        {"no value", std::nullopt, 5432, {}},
        {"a number", QVariant(6543), 6543, {}},
        {"the highest port", QVariant(65535), 65535, {}},
        {"a number as text", QVariant(QStringLiteral("6543")), 6543, {}},
        {"zero", QVariant(0), std::nullopt, QStringLiteral("0")},
        {"past the highest port", QVariant(65536), std::nullopt, QStringLiteral("65536")},
        {"negative", QVariant(-1), std::nullopt, QStringLiteral("-1")},
        {"a mistyped number", QVariant(QStringLiteral("6543x")), std::nullopt, QStringLiteral("6543x")},
        {"a trailing blank", QVariant(QStringLiteral("6543 ")), std::nullopt, QStringLiteral("6543 ")},
    };
    for (const auto& c : cases) {
        // Each port is tried with both engines: 65536 is refused for PostgreSQL, but with SQLite
        // the same stored value must leave Refusal empty.
        for (const TDbEngine engine : {TDbEngine::PostgreSQL, TDbEngine::SQLite}) {
            SCOPED_TRACE(std::string(c.Name) + (engine == TDbEngine::SQLite ? " (SQLite)" : " (PostgreSQL)"));
            const TTempSettings store;
            QTemporaryDir dir;
            const auto key = OpenAppKey(QString::fromLatin1(kManufacturingDbGroup));
            WriteKeyString(*key, QStringLiteral("Engine"),
                           engine == TDbEngine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"));
            // The variant's type picks the writer, so the loader meets 6543 both as a stored
            // number and as stored text. The row without a value writes no Port.
            if (c.Stored && c.Stored->typeId() == QMetaType::Int)
                WriteKeyInt(*key, QStringLiteral("Port"), c.Stored->toInt());
            else if (c.Stored)
                WriteKeyString(*key, QStringLiteral("Port"), c.Stored->toString());
            const TManufacturingDbSettings s = LoadManufacturingDbSettings(dir.path() + QStringLiteral("/"));
            // For SQLite with a bad port only the missing refusal is checked, as the row has no
            // expected port to compare.
            if (c.Port || engine == TDbEngine::SQLite) {
                EXPECT_TRUE(s.Refusal.isEmpty()) << s.Refusal.toStdString();
                if (c.Port)
                    EXPECT_EQ(s.Port, *c.Port);
                continue;
            }
            EXPECT_EQ(s.Refusal, QStringLiteral("The setting ManufacturingDb/Port is \"%1\", which is no port number "
                                                "(1 to 65535). Nothing is stored in the manufacturing database until "
                                                "the setting is corrected.")
                                     .arg(c.Shown));
            TManufacturingDb db(s);
            EXPECT_FALSE(db.SaveLoggerDetails(QStringLiteral("K8-0001"), 17, QByteArray(256, '\1'),
                                              QDateTime::currentDateTimeUtc())
                             .Ok());
            EXPECT_FALSE(db.IsOpen());
        }
    }
}

TEST(ManufacturingDbSettings, AFailedConnectionSaysWhyWithoutThePassword)
{
    QTemporaryDir dir;
    struct TCase {
        const char* Name;
        TManufacturingDbSettings Settings;
    };
    TManufacturingDbSettings pg;
    pg.Engine = TDbEngine::PostgreSQL;
    // An absolute path as host is taken by the PostgreSQL client library as a socket directory.
    // This one does not exist, so the connection fails without any network or name lookup.
    pg.Host = dir.filePath(QStringLiteral("no-server-here"));
    pg.Port = 5999;
    pg.DatabaseName = QStringLiteral("PmManufacturing");
    pg.UserName = QStringLiteral("PmManufacturing");
    pg.Password = QStringLiteral("Very-Secret-9");
    TManufacturingDbSettings sqlite;
    sqlite.Engine = TDbEngine::SQLite;
    sqlite.SQLiteFile = dir.filePath(QStringLiteral("file-not-folder/Manufacturing.sqlite"));
    // SQLite gets a password too, so that its error text is held to the same rule.
    sqlite.Password = QStringLiteral("Very-Secret-9");
    // A plain file stands where the database's folder would have to be. Making the folder then
    // fails whatever rights the account has, which a read-only folder would not ensure for root.
    QFile blocker(dir.filePath(QStringLiteral("file-not-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TCase cases[] = {{"server not reachable", pg}, {"folder cannot be made", sqlite}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TManufacturingDb db(c.Settings);
        const TDbStatus opened = db.Open();
        EXPECT_FALSE(opened.Ok());
        // Without some text in the error, the password check below would pass on nothing.
        EXPECT_FALSE(opened.Error().isEmpty());
        EXPECT_FALSE(opened.Error().contains(QStringLiteral("Very-Secret-9")));
        // The lookup must fail as a statement; a successful result with no row would read as "this
        // logger has no record".
        const auto lookup = db.FindLoggerDetails(QStringLiteral("K9F-0001"));
        EXPECT_FALSE(lookup.Ok()) << "a statement without a connection reports the failure";
    }
}
} // namespace

} // namespace manufacturing_db_settings_test
