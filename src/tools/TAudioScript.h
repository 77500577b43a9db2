#pragma once

#include "AudioMessages.h"

#include <QString>

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

class TLoggerCommunication;
class TPrompter;

// Validates an audio script and uploads its messages: every line names a
// partition, a message index and a WAV file in the Sounds folder; a run
// stops the logger's programs, uploads the sound file of every line and
// starts the programs again, also after a failure or an exception.
class TAudioScript {
public:
    // Converts a WAV file into its sound file for a partition and shows what
    // it found (the audio view's converter); the bytes written when the
    // sound file was written and fits the partition, nothing otherwise.
    using TConverter = std::function<std::optional<QByteArray>(const QString& wavPath, int partition)>;
    // Shows (true) or hides (false) the Abort control; showing it clears the
    // abort flag.
    using TAbortBar = std::function<void(bool show)>;

    enum class TRunOutcome { Declined, Invalid, Succeeded, Aborted, Failed };

    // soundsFolder: <base data folder>/Sounds; every WAV and sound file of a
    // script lies directly in it.
    TAudioScript(QString soundsFolder, TPrompter& prompter, TConverter converter);

    // Checks every line and converts every WAV file in order; the first
    // error ends it with its dialog. The entries checked are kept for Run.
    [[nodiscard]] bool Validate(const QString& scriptPath);
    [[nodiscard]] const std::vector<TAudioScriptEntry>& Entries() const { return FEntries; }

    // Asks, validates, then stops the programs, uploads each entry's sound
    // file and starts the programs again, showing the outcome. Uploads
    // exactly the entries validated, so a script changed in between cannot
    // send a line that was never checked, each as its validation converted
    // it (a sound file another window writes beside meanwhile is not sent).
    TRunOutcome Run(const QString& scriptPath, TLoggerCommunication& comms, const TAbortBar& abortBar);

    // Called when a validation that read its script ends, whatever the
    // result (the view empties its value labels).
    std::function<void()> OnValidationEnd;

    [[nodiscard]] QString WavPath(const QString& name) const;
    [[nodiscard]] QString SoundPath(const QString& name) const;

private:
    bool ValidateLines(const QStringList& lines);

    QString FSoundsFolder;
    TPrompter& FPrompter;
    TConverter FConverter;
    std::vector<TAudioScriptEntry> FEntries;
    std::vector<QByteArray> FSounds; // each entry's sound file, as converted
};
