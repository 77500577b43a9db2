#include "ManufacturingDbSettings.h"

#include "Registry.h"

#include <QtGlobal>

namespace {
// The login the factory database has always had; an installation overrides
// it in the settings.
const char* const kDefaultLogin = "PmManufacturing";
const char* const kDefaultPassword = "wexlorn842tjb";
// A server that vanishes under a statement is noticed by the keep-alives
// within about 25 s.
const char* const kDefaultConnectOptions =
    "sslmode=prefer;connect_timeout=15;keepalives=1;keepalives_idle=10;keepalives_interval=5;keepalives_count=3";
const int kDefaultPort = 5432;
const int kMaxPort = 65535;
const int kDefaultStatementTimeoutS = 30;
const int kMaxStatementTimeoutS = 600;

QString L(const char* text)
{
    return QString::fromLatin1(text);
}
} // namespace

std::optional<TDbEngine> ParseDbEngine(const QString& text)
{
    if (text.compare(L("SQLite"), Qt::CaseInsensitive) == 0)
        return TDbEngine::SQLite;
    if (text.compare(L("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return TDbEngine::PostgreSQL;
    return std::nullopt;
}

TManufacturingDbSettings LoadManufacturingDbSettings(const QString& baseFolder)
{
    const auto key = OpenAppKey(L(kManufacturingDbGroup));
    TManufacturingDbSettings s;
    // Only a missing value means the default: a mistyped engine would keep
    // every factory record in a local file no other station sees.
    if (key->contains(L("Engine"))) {
        const QString text = ReadKeyString(*key, L("Engine"), QString());
        const std::optional<TDbEngine> engine = ParseDbEngine(text);
        if (engine) {
            s.Engine = *engine;
        } else {
            s.Refusal = QStringLiteral("The setting %1/Engine is \"%2\", which names no database engine this program "
                                       "knows (SQLite or PostgreSQL). Nothing is stored in the manufacturing "
                                       "database until the setting is corrected.")
                            .arg(L(kManufacturingDbGroup), text);
            qWarning("%s", qPrintable(s.Refusal));
        }
    }
    s.SQLiteFile = ReadKeyString(*key, L("SQLiteFile"), baseFolder + L("Manufacturing/Manufacturing.sqlite"));
    s.Host = ReadKeyString(*key, L("Host"), L("localhost"));
    // The server's port is read by a parser as well: a value that is no
    // port number never becomes the default port, where another server
    // could take the records. Only a PostgreSQL database uses it.
    if (key->contains(L("Port"))) {
        const std::optional<int> number = TryReadKeyInt(*key, L("Port"));
        const QString text = number ? QString::number(*number) : ReadKeyString(*key, L("Port"), QString());
        bool ok = false;
        const int port = number ? *number : text.toInt(&ok);
        if ((number || (ok && text == QString::number(port))) && port >= 1 && port <= kMaxPort) {
            s.Port = port;
        } else if (s.Engine == TDbEngine::PostgreSQL && s.Refusal.isEmpty()) {
            s.Refusal = QStringLiteral("The setting %1/Port is \"%2\", which is no port number (1 to %3). Nothing is "
                                       "stored in the manufacturing database until the setting is corrected.")
                            .arg(L(kManufacturingDbGroup), text)
                            .arg(kMaxPort);
            qWarning("%s", qPrintable(s.Refusal));
        }
    }
    s.DatabaseName = ReadKeyString(*key, L("Database"), L(kDefaultLogin));
    s.UserName = ReadKeyString(*key, L("UserName"), L(kDefaultLogin));
    s.Password = ReadKeyString(*key, L("Password"), L(kDefaultPassword));
    s.ConnectOptions = ReadKeyString(*key, L("ConnectOptions"), L(kDefaultConnectOptions));
    s.StatementTimeoutS = ReadKeyInt(*key, L("StatementTimeout"), kDefaultStatementTimeoutS);
    if (s.StatementTimeoutS < 1 || s.StatementTimeoutS > kMaxStatementTimeoutS) {
        qWarning("ManufacturingDb/StatementTimeout %d s is outside 1 to %d s: %d s is used", s.StatementTimeoutS,
                 kMaxStatementTimeoutS, kDefaultStatementTimeoutS);
        s.StatementTimeoutS = kDefaultStatementTimeoutS;
    }
    return s;
}

void SaveManufacturingDbSettings(const TManufacturingDbSettings& s)
{
    const auto key = OpenAppKey(L(kManufacturingDbGroup));
    WriteKeyString(*key, L("Engine"), s.Engine == TDbEngine::PostgreSQL ? L("PostgreSQL") : L("SQLite"));
    WriteKeyString(*key, L("SQLiteFile"), s.SQLiteFile);
    WriteKeyString(*key, L("Host"), s.Host);
    WriteKeyInt(*key, L("Port"), s.Port);
    WriteKeyString(*key, L("Database"), s.DatabaseName);
    WriteKeyString(*key, L("UserName"), s.UserName);
    WriteKeyString(*key, L("ConnectOptions"), s.ConnectOptions);
    WriteKeyInt(*key, L("StatementTimeout"), s.StatementTimeoutS);
}
