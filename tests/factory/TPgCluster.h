#pragma once

#include "ManufacturingDbSettings.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A throw-away PostgreSQL server for the database tests: initdb and pg_ctl
// in a temporary folder, reachable only through a Unix socket there, stopped
// and removed with the object. Run as root, the server runs as the
// postgres (or nobody) account, which PostgreSQL insists on.
//
// How a test uses it:
//     TPgCluster& cluster = TPgCluster::Shared();
//     if (!cluster.Running())
//         GTEST_SKIP() << cluster.Problem().toStdString();
//     const TManufacturingDbSettings settings = cluster.NewDatabase(); // empty, this test's own
// Shared() is one server for every test of the run: under CTest the server
// that the fixture test factory_pg_start started for the whole run
// (VANTELO_PG_SHARED names its folder; tests/factory/pg-shared.sh), else one
// started at first use and stopped when the program ends. Each case takes a
// database of its own (NewDatabase; dropped when the program ends). A test
// that stops or crashes the server makes a TPgCluster of its own instead.
class TPgCluster {
public:
    TPgCluster();
    // The running server in folder (its socket there), when one answers;
    // Running() is false otherwise.
    explicit TPgCluster(const QString& sharedFolder);
    ~TPgCluster();
    TPgCluster(const TPgCluster&) = delete;
    TPgCluster& operator=(const TPgCluster&) = delete;

    [[nodiscard]] bool Running() const { return FRunning; }
    // Why the server is not running (missing binaries, a failed start).
    [[nodiscard]] QString Problem() const { return FProblem; }
    // Creates an empty database and returns the settings that reach it.
    [[nodiscard]] TManufacturingDbSettings NewDatabase();

    // Stops the server at once, as a crash would (every connection is cut
    // without a word), and starts it again.
    [[nodiscard]] bool CrashAndRestart();
    // Stops the server at once, as a crash would, and leaves it stopped until
    // Restart.
    [[nodiscard]] bool StopAtOnce();
    [[nodiscard]] bool Restart();

    // The one cluster of this test program, started at first use.
    static TPgCluster& Shared();

private:
    bool Run(const QString& program, const QStringList& args, QString* output = nullptr);
    [[nodiscard]] QString Host() const;
    bool Admin(const QString& statement);

    std::unique_ptr<QTemporaryDir> FDir;
    QString FBin;
    QString FRunAs;
    QStringList FStartArgs; // empty: run as ourselves
    bool FRunning = false;
    QString FProblem;
    int FDatabases = 0;
    QString FShared;            // the folder of a server this object did not start
    QStringList FMadeDatabases; // dropped with a shared server's object
};
