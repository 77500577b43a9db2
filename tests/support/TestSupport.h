#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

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

// Runs an outside program the setup installs (pdftotext, unrtf, ...) and
// waits for it; a missing program fails the test.
struct TToolRun {
    int ExitCode = -1;
    QByteArray Output; // its standard output
};
[[nodiscard]] TToolRun RunInstalledTool(const QString& program, const QStringList& arguments);
