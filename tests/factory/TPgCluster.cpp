/*
 * Gives the tests a PostgreSQL server, either one already listening in a folder named by the
 * environment or a private cluster built with initdb in a temporary folder. The constructors do
 * not throw on a failed step: they leave FRunning false and put the reason in FProblem. SQL
 * statements go through Admin over a Unix socket, while the server programs go through Run.
 * FShared separates the two modes: when it is set, the server belongs to others and is neither
 * stopped nor restarted here.
 */
#include "TPgCluster.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {
// Private clusters open no TCP port, so this number only names the socket file inside each
// cluster's own folder, and two of them can use it at once.
const int kPort = 5439;
// pg_ctl waits for the server to start or stop up to this many seconds (its
// own default of 60 is short for a crash recovery on a loaded machine), and
// the test waits for pg_ctl a little longer: bounds that end every wait, no
// measure of speed.
const QString kServerWaitS = QStringLiteral("600");
// 660 s against pg_ctl's 600 s leaves pg_ctl 60 s to report its own timeout before Run gives up,
// so raise both together.
const int kServerProgramWaitMs = 660000;
const char* const kUser = "vantelo";

// An initdb on the PATH wins, with symbolic links resolved so that pg_ctl is looked for beside the
// real program. Otherwise the version folders are tried in reversed name order, 16 before 15, and
// one counts only if it holds both programs. An empty result means none was found.
QString FindBinFolder()
{
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    if (!initdb.isEmpty())
        return QFileInfo(initdb).canonicalPath();
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    const QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString& v : found) {
        const QString bin = versions.absoluteFilePath(v + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}
} // namespace

namespace {
std::unique_ptr<TPgCluster> GShared;

// Stops the shared server at the end of the run, while its folder (inside
// the test program's temporary home) still exists.
class TPgClusterEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { GShared.reset(); }
};
// Registration runs during static initialisation, before main. GoogleTest owns the environment and
// deletes it, so this pointer must not be deleted.
[[maybe_unused]] ::testing::Environment* const GEnvironment =
    ::testing::AddGlobalTestEnvironment(new TPgClusterEnvironment);
} // namespace

TPgCluster& TPgCluster::Shared()
{
    // Built on first use, so a run that needs no database starts no server. If the shared folder
    // gives no running server, a private cluster replaces it. A private cluster that failed is
    // kept and not tried again, so callers must check that it runs.
    if (!GShared) {
        const QString shared = QString::fromLocal8Bit(qgetenv("VANTELO_PG_SHARED"));
        if (!shared.isEmpty())
            GShared = std::make_unique<TPgCluster>(shared);
        if (!GShared || !GShared->Running())
            GShared = std::make_unique<TPgCluster>();
    }
    return *GShared;
}

TPgCluster::TPgCluster(const QString& sharedFolder)
    : FShared(sharedFolder)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        FProblem = QStringLiteral("the Qt SQL driver QPSQL is not installed (package libqt6sql6-psql)");
        return;
    }
    if (!QFile::exists(sharedFolder + QStringLiteral("/.s.PGSQL.%1").arg(kPort))) {
        FProblem = QStringLiteral("no server in ") + sharedFolder;
        return;
    }
    FRunning = Admin(QStringLiteral("SELECT 1"));
    if (!FRunning)
        FProblem = QStringLiteral("the server in %1 does not answer").arg(sharedFolder);
}

QString TPgCluster::Host() const
{
    // libpq takes a host that begins with a slash as the folder of a Unix socket. Without FShared
    // this needs FDir, which the private constructor sets only after its first checks.
    return FShared.isEmpty() ? FDir->path() : FShared;
}

bool TPgCluster::Admin(const QString& statement)
{
    const QString admin = QStringLiteral("pg-cluster-admin");
    bool ok = false;
    {
        // The inner block destroys the connection object and the query before removeDatabase,
        // which Qt requires to be called with no user of the connection left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), admin);
        db.setHostName(Host());
        db.setPort(kPort);
        db.setUserName(QString::fromLatin1(kUser));
        // Connecting to the maintenance database lets the statement create or drop the others, as
        // PostgreSQL cannot drop the database a session is connected to.
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setConnectOptions(QStringLiteral("connect_timeout=15"));
        if (db.open())
            ok = QSqlQuery(db).exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(admin);
    return ok;
}

bool TPgCluster::Run(const QString& program, const QStringList& args, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // FRunAs is filled only when the tests run as root; setpriv then changes the account before it
    // executes the program.
    if (FRunAs.isEmpty()) {
        p.start(FBin + QLatin1Char('/') + program, args);
    } else {
        QStringList all{QStringLiteral("--reuid=") + FRunAs, QStringLiteral("--regid=") + FRunAs,
                        QStringLiteral("--clear-groups"), FBin + QLatin1Char('/') + program};
        all << args;
        p.start(QStringLiteral("setpriv"), all);
    }
    // False covers a program that did not start, ran out of time, crashed or returned a code other
    // than 0.
    const bool ok = p.waitForFinished(kServerProgramWaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

TPgCluster::TPgCluster()
{
    FBin = FindBinFolder();
    if (FBin.isEmpty()) {
        FProblem = QStringLiteral("PostgreSQL's initdb and pg_ctl are not installed (package postgresql)");
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        FProblem = QStringLiteral("the Qt SQL driver QPSQL is not installed (package libqt6sql6-psql)");
        return;
    }
    FDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pg-XXXXXX"));
    if (!FDir->isValid()) {
        FProblem = QStringLiteral("cannot make the cluster folder");
        return;
    }
    const QString root = FDir->path();
    // PostgreSQL refuses to run as root, so another account must own the folder and run the
    // programs.
    if (geteuid() == 0) {
        const passwd* pw = getpwnam("postgres");
        if (!pw)
            pw = getpwnam("nobody");
        if (!pw) {
            FProblem = QStringLiteral("running as root and no account to run the server as");
            return;
        }
        FRunAs = QString::number(pw->pw_uid);
        if (chown(QFile::encodeName(root).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            FProblem = QStringLiteral("cannot hand the cluster folder to the server's account");
            return;
        }
        // The server's account must pass through the test's own temporary
        // folders (this program's temporary root and its parent) to reach it.
        const QString tmp = QDir::tempPath();
        for (const QString& folder : {tmp, QFileInfo(tmp).absolutePath()})
            QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther);
    }
    const QString data = root + QStringLiteral("/data");
    QString out;
    if (!Run(QStringLiteral("initdb"), {QStringLiteral("-D"), data, QStringLiteral("-U"), QString::fromLatin1(kUser),
                                        QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                        QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             &out)) {
        FProblem = QStringLiteral("initdb failed: ") + out;
        return;
    }
    // Without fsync a crash of the machine could lose data, but a killed server process does not:
    // its writes are already with the operating system, so crash recovery still works.
    const QString options = QStringLiteral("-k %1 -c listen_addresses='' -p %2 -c fsync=off").arg(root).arg(kPort);
    // Kept for Restart, and set only after initdb succeeded, so a non-empty list means there is a
    // data folder to start from.
    FStartArgs = {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
                  root + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-t"), kServerWaitS,
                  QStringLiteral("start")};
    if (!Run(QStringLiteral("pg_ctl"), FStartArgs, &out)) {
        FProblem = QStringLiteral("pg_ctl start failed: ") + out;
        return;
    }
    FRunning = true;
}

bool TPgCluster::CrashAndRestart()
{
    return StopAtOnce() && Restart();
}

bool TPgCluster::StopAtOnce()
{
    if (!FRunning || !FShared.isEmpty())
        return false; // never the server the run's other programs use
    FRunning = false;
    QString out;
    // Immediate mode ends the server without a shutdown checkpoint, so the next start has to go
    // through crash recovery.
    if (Run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), FDir->path() + QStringLiteral("/data"), QStringLiteral("-m"),
                                       QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("-t"),
                                       kServerWaitS, QStringLiteral("stop")},
            &out))
        return true;
    FProblem = QStringLiteral("pg_ctl stop failed: ") + out;
    return false;
}

bool TPgCluster::Restart()
{
    if (FRunning || !FShared.isEmpty() || FStartArgs.isEmpty())
        return false;
    QString out;
    FRunning = Run(QStringLiteral("pg_ctl"), FStartArgs, &out);
    if (!FRunning)
        FProblem = QStringLiteral("pg_ctl start failed: ") + out;
    return FRunning;
}

TPgCluster::~TPgCluster()
{
    if (!FShared.isEmpty()) {
        // The server stays for the run's other programs; this one's
        // databases go.
        if (FRunning)
            for (const QString& name : FMadeDatabases)
                Admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        return;
    }
    // The server must stop here, because FDir removes the folder when the members are destroyed,
    // after this body.
    if (FRunning)
        Run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), FDir->path() + QStringLiteral("/data"),
                                       QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
                                       QStringLiteral("-t"), kServerWaitS, QStringLiteral("stop")});
}

// A private cluster yields factory1, factory2 and so on; on a shared server process 4711 gets
// factory_4711_1 first. The settings are returned even if the creation fails, but only created
// databases are recorded for the destructor to drop.
TManufacturingDbSettings TPgCluster::NewDatabase()
{
    TManufacturingDbSettings s;
    s.Engine = TDbEngine::PostgreSQL;
    s.Host = Host();
    s.Port = kPort;
    s.UserName = QString::fromLatin1(kUser);
    // Programs of one run share a server: the process number keeps their
    // databases apart.
    s.DatabaseName = FShared.isEmpty() ? QStringLiteral("factory%1").arg(++FDatabases)
                                       : QStringLiteral("factory_%1_%2").arg(getpid()).arg(++FDatabases);
    s.ConnectOptions = QStringLiteral("connect_timeout=15");
    if (Admin(QStringLiteral("CREATE DATABASE ") + s.DatabaseName))
        FMadeDatabases << s.DatabaseName;
    return s;
}
