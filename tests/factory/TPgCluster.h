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
class TPgCluster {
public:
    TPgCluster();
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

    // The one cluster of this test program, started at first use.
    static TPgCluster& Shared();

private:
    bool Run(const QString& program, const QStringList& args, QString* output = nullptr);

    std::unique_ptr<QTemporaryDir> FDir;
    QString FBin;
    QString FRunAs;
    QStringList FStartArgs; // empty: run as ourselves
    bool FRunning = false;
    QString FProblem;
    int FDatabases = 0;
};
