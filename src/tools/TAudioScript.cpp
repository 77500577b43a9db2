/*
 * Checks a whole audio script first and only then uploads its messages to the logger. Validation
 * converts each WAV file through FConverter and keeps the entries and their converted bytes in
 * FEntries and FSounds, two lists paired by index. Run then stops the programs, puts each entry's
 * bytes into a file of its own, sends it and starts the programs again. One bad line means that
 * nothing is sent. A user's abort is told apart from a failure, since the two end in different
 * messages and outcomes.
 */
#include "TAudioScript.h"

#include "FormatText.h"
#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "SoundFile.h"
#include "TOwnSoundFile.h"
#include "ToolsTexts.h"
#include "texts/Cfgstr.h"

#include <QDir>
#include <QFileInfo>

// The prompter is held by reference and must outlive this object; the converter is called without
// a test, so it must be set.
TAudioScript::TAudioScript(QString soundsFolder, TPrompter& prompter, TConverter converter)
    : FSoundsFolder(std::move(soundsFolder)), FPrompter(prompter), FConverter(std::move(converter))
{
}

QString TAudioScript::WavPath(const QString& name) const
{
    return QDir(FSoundsFolder).filePath(name + QStringLiteral(".wav"));
}

QString TAudioScript::SoundPath(const QString& name) const
{
    return QDir(FSoundsFolder).filePath(name + QStringLiteral(".lsf"));
}

bool TAudioScript::Validate(const QString& scriptPath)
{
    // Emptied before the script is read, so a failed validation cannot leave an earlier script's
    // entries behind.
    FEntries.clear();
    FSounds.clear();
    const std::optional<QStringList> lines = ReadAudioScriptLines(scriptPath);
    if (!lines) {
        FPrompter.ShowError(Tr(Cfgstr::AudioScriptMissing));
        return false;
    }
    const bool ok = ValidateLines(*lines);
    if (OnValidationEnd)
        OnValidationEnd();
    return ok;
}

bool TAudioScript::ValidateLines(const QStringList& lines)
{
    // Collected locally and moved to the members only after the last line has passed, so a script
    // is kept whole or not at all.
    std::vector<TAudioScriptEntry> entries;
    std::vector<QByteArray> sounds;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        const TAudioScriptLine parsed = ParseAudioScriptLine(line, i + 1);
        if (!parsed.Entry) {
            FPrompter.ShowError(parsed.Error);
            return false;
        }
        const TAudioScriptEntry& e = *parsed.Entry;
        if (e.Partition < 0 || e.Partition > 3) {
            FPrompter.ShowError(FormatText(Tr(Cfgstr::AudioValInvalidPart), {QString::number(e.Entry)}));
            return false;
        }
        const int slotCount = AudioScriptSlots(e.Partition);
        if (e.Index < 1 || e.Index > slotCount) {
            FPrompter.ShowError(FormatText(Tr(Cfgstr::AudioValInvalidMsg),
                                           {QString::number(e.Index), QString::number(e.Entry),
                                            QString::number(slotCount), QString::number(e.Partition)}));
            return false;
        }
        const QString wav = WavPath(e.Name);
        // Tested before the conversion, so that a missing file is reported with its full path.
        if (!QFileInfo(wav).isFile()) {
            FPrompter.ShowError(FormatText(Tr(Cfgstr::AudioVal404), {QDir::toNativeSeparators(wav)}));
            return false;
        }
        // No dialog from here when nothing comes back: the converter shows what it found itself.
        std::optional<QByteArray> sound = FConverter(wav, e.Partition);
        if (!sound)
            return false;
        entries.push_back(e);
        sounds.push_back(std::move(*sound));
    }
    FEntries = std::move(entries);
    FSounds = std::move(sounds);
    return true;
}

TAudioScript::TRunOutcome TAudioScript::Run(const QString& scriptPath, TLoggerCommunication& comms,
                                            const TAbortBar& abortBar)
{
    if (FPrompter.ShowMessageBox(Tr(Cfgstr::AudioScriptConf), TDialogType::Confirmation, TButton::YesNo)
        != TModalResult::Yes)
        return TRunOutcome::Declined;
    if (!Validate(scriptPath)) {
        // Comes on top of the dialog in which Validate has already named the cause.
        FPrompter.ShowError(Tr(Cfgstr::AudioValFail));
        return TRunOutcome::Invalid;
    }
    // The files converted above, and the window ran meanwhile: an Abort
    // pressed then ends the run before the logger is touched (the bar shown
    // below would forget it).
    if (comms.AbortCheck && comms.AbortCheck()) {
        FPrompter.ShowInformation(Tr(Cfgstr::AudioScriptAbort));
        return TRunOutcome::Aborted;
    }
    const auto showBar = [&](bool show) {
        if (abortBar)
            abortBar(show);
    };
    showBar(true);
    // Both can end up true: an abort may be followed by a restart that fails.
    bool failed = false;
    bool aborted = false;
    // The programs are started again on every way out once they were asked
    // to stop, an exception included: a logger left stopped logs nothing.
    const auto restart = [&] {
        // An abort that ended the uploads must not cancel the restart too.
        if (aborted)
            showBar(true);
        if (comms.RestartPrograms() != TResultCode::Done) {
            failed = true;
            FPrompter.ShowError(Tr(Cfgstr::AudioRestartFail));
        }
    };
    try {
        // Even a failed stop goes on to the restart below, as the logger may have stopped without
        // its answer arriving.
        if (comms.StopProgram() != TResultCode::Done) {
            failed = true;
            FPrompter.ShowError(Tr(Cfgstr::AudioProgStopFail));
        } else {
            for (std::size_t i = 0; i < FEntries.size(); ++i) {
                const TAudioScriptEntry& e = FEntries[i];
                const TOwnSoundFile own(SoundPath(e.Name), FSounds[i]);
                // An empty path means that the file could not be written; Error() then holds the
                // reason.
                if (own.Path().isEmpty()) {
                    failed = true;
                    FPrompter.ShowError(FormatText(Tr(Toolsstr::AudioSoundFileNotWritten),
                                                   {QDir::toNativeSeparators(SoundPath(e.Name)), own.Error()}));
                    break;
                }
                const TResultCode r = comms.SendAudioFile(own.Path(), e.Partition, e.Index);
                // Anything but Done leaves the loop, so the entries after a failed or aborted one
                // are not tried.
                if (r == TResultCode::Done)
                    continue;
                if (r == TResultCode::Cancelled) {
                    aborted = true;
                    // Blocks of this message that went may be in its slot:
                    // said, naming the slot, as a single Send says it.
                    QString told = Tr(Cfgstr::AudioScriptAbort);
                    if (comms.SendBlocksTaken > 0)
                        told += QStringLiteral("\r\n\r\n")
                                + FormatText(Tr(Cfgstr::AudioPartlySent),
                                             {QString::number(e.Index), QString::number(e.Partition)});
                    FPrompter.ShowInformation(told);
                } else {
                    failed = true;
                    FPrompter.ShowError(Tr(Cfgstr::AudioScriptError));
                }
                break;
            }
        }
    } catch (...) {
        try {
            restart();
        } catch (...) {
            // The first error is the one to report.
        }
        showBar(false);
        // The inner handler has ended by now, so this rethrows the exception that broke the
        // uploads, not one from restart().
        throw;
    }
    // Stands outside the try, so an exception thrown here does not set off a second restart.
    restart();
    showBar(false);
    // Tested only after the restart, which can still set failed: success needs the programs
    // running again, not just the uploads done.
    if (!failed && !aborted) {
        FPrompter.ShowInformation(Tr(Cfgstr::AudioScriptSuccess));
        return TRunOutcome::Succeeded;
    }
    // After an abort the user has already seen the abort message and any restart error, so no
    // further dialog comes, though a failed restart still makes the outcome Failed.
    if (failed && !aborted)
        FPrompter.ShowError(Tr(Cfgstr::AudioScriptFail));
    return failed ? TRunOutcome::Failed : TRunOutcome::Aborted;
}
