#include "TAudioScript.h"

#include "FormatText.h"
#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "texts/Cfgstr.h"

#include <QDir>
#include <QFileInfo>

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
    FEntries.clear();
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
    std::vector<TAudioScriptEntry> entries;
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
        if (!QFileInfo(wav).isFile()) {
            FPrompter.ShowError(FormatText(Tr(Cfgstr::AudioVal404), {QDir::toNativeSeparators(wav)}));
            return false;
        }
        if (!FConverter(wav, e.Partition))
            return false;
        entries.push_back(e);
    }
    FEntries = std::move(entries);
    return true;
}

TAudioScript::TRunOutcome TAudioScript::Run(const QString& scriptPath, TLoggerCommunication& comms,
                                            const TAbortBar& abortBar)
{
    if (FPrompter.ShowMessageBox(Tr(Cfgstr::AudioScriptConf), TDialogType::Confirmation, TButton::YesNo)
        != TModalResult::Yes)
        return TRunOutcome::Declined;
    if (!Validate(scriptPath)) {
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
        if (comms.StopProgram() != TResultCode::Done) {
            failed = true;
            FPrompter.ShowError(Tr(Cfgstr::AudioProgStopFail));
        } else {
            for (const TAudioScriptEntry& e : FEntries) {
                const TResultCode r = comms.SendAudioFile(SoundPath(e.Name), e.Partition, e.Index);
                if (r == TResultCode::Done)
                    continue;
                if (r == TResultCode::Cancelled) {
                    aborted = true;
                    FPrompter.ShowInformation(Tr(Cfgstr::AudioScriptAbort));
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
        throw;
    }
    restart();
    showBar(false);
    if (!failed && !aborted) {
        FPrompter.ShowInformation(Tr(Cfgstr::AudioScriptSuccess));
        return TRunOutcome::Succeeded;
    }
    if (failed && !aborted)
        FPrompter.ShowError(Tr(Cfgstr::AudioScriptFail));
    return failed ? TRunOutcome::Failed : TRunOutcome::Aborted;
}
