#pragma once

#include <QByteArray>
#include <QLocale>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Points the settings store at a fresh ini file for its lifetime.
class TTempSettings {
public:
    TTempSettings();
    ~TTempSettings();
    TTempSettings(const TTempSettings&) = delete;
    TTempSettings& operator=(const TTempSettings&) = delete;
    [[nodiscard]] QString Path() const { return FPath; }

private:
    std::unique_ptr<QTemporaryDir> FDir;
    QString FPath;
    QString FPrevious;
};

// Reads a whole file; empty when it cannot be read.
[[nodiscard]] QByteArray ReadAll(const QString& path);
// Writes a whole file, creating folders; false on failure.
bool WriteAll(const QString& path, const QByteArray& data);
// The bytes of a zip archive holding the given files (name, content), built
// in a scratch file at path; empty when it cannot be made.
[[nodiscard]] QByteArray ZipBytes(const QString& path, const QList<QPair<QByteArray, QByteArray>>& files);

// Whether a shared library whose file name contains fileName (for example
// "libzip.so") is mapped into this process.
[[nodiscard]] bool LibraryMapped(const QByteArray& fileName);

// Runs an outside program the setup installs (pdftotext, unrtf, ...) and
// waits for it; a missing program fails the test.
struct TToolRun {
    int ExitCode = -1;
    QByteArray Output; // its standard output
};
[[nodiscard]] TToolRun RunInstalledTool(const QString& program, const QStringList& arguments);

// Gives the C library's number formats (LC_NUMERIC) of the named locale to
// the whole process for its lifetime, as a program started in that locale
// has them before anything chooses otherwise; the previous ones come back
// at the end. A locale that is not installed fails the test
// (scripts/setup.sh generates de_DE.UTF-8 and en_US.UTF-8).
class TProcessNumberLocale {
public:
    explicit TProcessNumberLocale(const char* name);
    ~TProcessNumberLocale();
    TProcessNumberLocale(const TProcessNumberLocale&) = delete;
    TProcessNumberLocale& operator=(const TProcessNumberLocale&) = delete;
    [[nodiscard]] bool Ok() const { return FOk; }

private:
    QByteArray FPrevious;
    bool FOk = false;
};

// Puts the process in the named zone (TZ) for its lifetime, for one test or
// one row of a zone table: QTimeZone::systemTimeZone(), QDateTime's local
// time and the C library's localtime all follow it; the previous zone comes
// back at the end. A zone the system does not know fails the test.
class TScopedTimeZone {
public:
    explicit TScopedTimeZone(const char* ianaId);
    ~TScopedTimeZone();
    TScopedTimeZone(const TScopedTimeZone&) = delete;
    TScopedTimeZone& operator=(const TScopedTimeZone&) = delete;
    [[nodiscard]] bool Ok() const { return FOk; }

private:
    QByteArray FPrevious;
    bool FHadPrevious = false;
    bool FOk = false;
};

// The zones every test that turns times into text or back, or cuts a
// period, runs over: UTC, Berlin (both changes), New York, Lord Howe (a
// half-hour change) and Kiritimati (UTC+14).
inline constexpr const char* kTestZones[] = {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                                             "Pacific/Kiritimati"};

// Judges the ticks of a time axis (instants, ms since 1970, ascending)
// whose labels read shown(instant) (the wall-clock time shown, as ms since
// 1970 of those fields): every time shown is a whole multiple of a step a
// technician reads at a glance (1, 2, 5, 10, 20, 50, 100, 200 or 500 ms;
// 1, 2, 5, 10, 15 or 30 s or min; 1, 2, 3, 6 or 12 h), and, taking the
// largest such step, the ticks are exactly the instants from `from` to
// `to` whose shown time is a whole multiple of it: a round time skipped by a clock
// change has none, one repeated has two, and no other time has any. The
// instants are tried at whole seconds (whole minutes for steps of minutes
// or more). Returns the step (0 when there are not two ticks).
qint64 ExpectRoundTimeTicks(const std::vector<double>& ticks, qint64 from, qint64 to,
                            const std::function<qint64(qint64 instant)>& shown);

// Makes locale the default QLocale (what QLocale() gives) for its lifetime,
// for tests whose expected texts are those of one regional setting.
class TDefaultLocale {
public:
    explicit TDefaultLocale(const QLocale& locale) : FPrevious(QLocale()) { QLocale::setDefault(locale); }
    ~TDefaultLocale() { QLocale::setDefault(FPrevious); }
    TDefaultLocale(const TDefaultLocale&) = delete;
    TDefaultLocale& operator=(const TDefaultLocale&) = delete;

private:
    QLocale FPrevious;
};

// A local TCP port that refuses every connection for as long as this object
// lives: a socket bound to it that never listens. A port found free and let
// go can be taken by another test running beside this one.
class TRefusingPort {
public:
    TRefusingPort();
    ~TRefusingPort();
    TRefusingPort(const TRefusingPort&) = delete;
    TRefusingPort& operator=(const TRefusingPort&) = delete;
    [[nodiscard]] quint16 Port() const { return FPort; }

private:
    int FSocket = -1;
    quint16 FPort = 0;
};

// The rows that went ("- row") and came ("+ row") from before to after, one
// a line: what a test shows when a store changed where it should not.
[[nodiscard]] std::string RowChanges(const QStringList& before, const QStringList& after);
