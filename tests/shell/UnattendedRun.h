#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Registry.h"
#include "TLoggerProfile.h"
#include "TestHome.h"
#include "TestSupport.h"

#include <sys/resource.h>

#include <csignal>
#include <functional>

namespace unattended_run_test {

// The program started by a scheduler with a profile name, and the simulated
// logger, as real processes in a folder of the test's own.
class UnattendedRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        FBase = FRoot.filePath(QStringLiteral("Base")) + QLatin1Char('/');
        QDir().mkpath(FBase);
    }
    void TearDown() override
    {
        if (FSim.state() != QProcess::NotRunning) {
            FSim.kill();
            FSim.waitForFinished();
        }
    }

    // Starts vantelo-sim on a free loopback port and returns the port.
    int StartSimulator(const QString& serialNo = QStringLiteral("SIM0001"), const QStringList& extra = {})
    {
        FSim.setProcessEnvironment(IsolatedEnvironment(FRoot.filePath(QStringLiteral("sim"))));
        FSim.setProgram(QStringLiteral(VANTELO_SIM_PROGRAM));
        FSim.setArguments(QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--serial-no"),
                                      serialNo, QStringLiteral("--samples"), QStringLiteral("40")}
                          + extra);
        FSim.start();
        if (!FSim.waitForStarted())
            return 0;
        QByteArray out;
        while (!out.contains('\n') && FSim.waitForReadyRead())
            out += FSim.readAllStandardOutput();
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("TCP 127\\.0\\.0\\.1:(\\d+)"))
                                              .match(QString::fromLatin1(out));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    // The program's settings (as its own store file) and a TCP profile; a
    // profile without serial number is one known only by its name.
    void PrepareRun(int port, const QString& serialNo = QStringLiteral("SIM0001"))
    {
        const QString store = FRoot.filePath(QStringLiteral("config/Torvesk Solutions/Vantelo3.conf"));
        QDir().mkpath(QFileInfo(store).path());
        const QString previous = CurrentAppKeyFile();
        SetAppKeyFile(store);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        WriteRegBool(QStringLiteral("AutoLoadProfile"), true);
        WriteRegBool(QStringLiteral("AutoConnect"), true);
        WriteRegBool(QStringLiteral("AutoUnload"), true);
        WriteRegBool(QStringLiteral("ShowWebsite"), false);
        WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n"));
        SetAppKeyFile(previous);

        TLoggerProfile profile(FBase);
        profile.Name = QStringLiteral("Weir 3");
        profile.SerialNo = serialNo;
        profile.Connection.Type = 5;
        profile.Connection.IPAddress = QStringLiteral("127.0.0.1");
        profile.Connection.Port = port;
        profile.Connection.Retries = 1;
        profile.Connection.RetryTime = 1;
        QDir().mkpath(FBase + QStringLiteral("Weir 3"));
        ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
    }

    // Writes into the settings store of the run.
    void WriteRunSettings(const std::function<void()>& write)
    {
        const QString store = FRoot.filePath(QStringLiteral("config/Torvesk Solutions/Vantelo3.conf"));
        const QString previous = CurrentAppKeyFile();
        SetAppKeyFile(store);
        write();
        SetAppKeyFile(previous);
    }

    // Runs vantelo3 with the profile name; the exit code, or -1 when it did
    // not end by itself.
    int RunProgram(const QStringList& arguments = {QStringLiteral("Weir 3")})
    {
        QProcess program;
        StartProgram(program, arguments);
        return FinishProgram(program);
    }

    void StartProgram(QProcess& program, const QStringList& arguments = {QStringLiteral("Weir 3")})
    {
        // The program's home and folders are the test's own; its settings
        // store is the one PrepareRun wrote below XDG_CONFIG_HOME.
        QProcessEnvironment env = IsolatedEnvironment(FRoot.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The program runs in the test's own regional settings (the suite
        // runs in C, German and US ones) unless a test states its own.
        if (!FLocale.isEmpty())
            env.insert(QStringLiteral("LC_ALL"), FLocale);
        for (const QString& name : FExtraEnvironment.keys())
            env.insert(name, FExtraEnvironment.value(name));
        program.setProcessEnvironment(env);
        if (FFileSizeLimit > 0) {
            // No file of the program may grow past the limit: a write beyond
            // it is cut short and then fails, as on a full disk.
            program.setChildProcessModifier([limit = FFileSizeLimit] {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit bound{};
                (void)getrlimit(RLIMIT_FSIZE, &bound);
                bound.rlim_cur = rlim_t(limit);
                (void)setrlimit(RLIMIT_FSIZE, &bound);
            });
        }
        program.setProgram(FProgram);
        program.setArguments(arguments);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start();
    }

    // The exit code, or -1 when the program did not end by itself.
    int FinishProgram(QProcess& program)
    {
        // A generous bound only so that a hanging run fails the test instead
        // of the whole suite; nothing is measured.
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            return -1;
        }
        FOutput = program.readAll();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    // Every log the run may write: the device's connection log, and the
    // program's own log for lines written before (or without) a usable
    // serial number.
    QString AllLogs() const
    {
        QString text;
        for (const QString& folder : {FBase, FBase + QStringLiteral("Logs/")})
            for (const QString& name : QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files))
                text += QString::fromLatin1(ReadAll(folder + name));
        return text;
    }

    // The folders directly in the base folder that hold a profile file.
    QStringList ProfileFolders() const
    {
        QStringList folders;
        for (const QString& name : QDir(FBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (!QDir(FBase + name).entryList({QStringLiteral("*.ini")}, QDir::Files).isEmpty()
                || QFileInfo::exists(FBase + name + QStringLiteral("/Data")))
                folders << name;
        return folders;
    }

    QStringList LogLines() const
    {
        return QString::fromLatin1(ReadAll(FBase + QStringLiteral("SIM0001.log")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A copy of the program in a folder of the test's own, so that files
    // can lie beside it as an installation puts them.
    QString CopyProgram()
    {
        const QString folder = FRoot.filePath(QStringLiteral("Program")) + QLatin1Char('/');
        QDir().mkpath(folder);
        const QString copy = folder + QStringLiteral("vantelo3");
        if (!QFileInfo::exists(copy) && !QFile::copy(QStringLiteral(VANTELO3_PROGRAM), copy))
            return QString();
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }

    QTemporaryDir FRoot;
    QString FBase;
    QString FProgram = QStringLiteral(VANTELO3_PROGRAM);
    QProcessEnvironment FExtraEnvironment;
    QProcess FSim;
    QByteArray FOutput;
    QString FLocale; // LC_ALL of the program; empty: the test's own
    qint64 FFileSizeLimit = 0; // bytes any file of the program may hold; 0: no limit
};

} // namespace unattended_run_test
