// The session's device commands: the unloads, Fetch Pointers, Clear Logs and
// Sync Clock, each from its question to its told end.
#include "TProfileSession.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <utility>

#include "Clock.h"
#include "FormatText.h"
#include "ForwardingPrompter.h"
#include "AutoExportDue.h"
#include "Globals.h"
#include "NameKey.h"
#include "RecentProfileCheck.h"
#include "Registry.h"
#include "ShellStartup.h"
#include "RegionalText.h"
#include "StoreTime.h"
#include "TConfigFileStore.h"
#include "TConfigStoreDevice.h"
#include "ProfileNames.h"
#include "TProfileCatalogue.h"
#include "TempProfileName.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TMainDeviceOps.h"
#include "TPmPelmoraProtocol.h"
#include "TSampleStore.h"
#include "TShellDeviceOps.h"
#include "Texts.h"
#include "texts/Langs.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

TCommandEnd TProfileSession::CommandEndFrom(TResultCode r, const QString& step) const
{
    return Comms ? CommandEndWithNoted(r, *Comms, step) : CommandEndOf(r, nullptr, step);
}

bool TProfileSession::TellChangeUnawaited(const TCommandEnd& end, const QString& command, const QString& wayOn)
{
    // An Abort is otherwise the user's own "nothing more": once the change
    // went out, the logger may hold it, and that is said.
    if (end.Outcome != TCommandOutcome::Cancelled || !end.ChangeUnawaited)
        return false;
    Prompter().ShowMessageBox(FormatText(Tr(Mainstrings::ChangeSentUnawaited), {command, wayOn}),
                              TDialogType::Warning, TButton::Ok);
    return true;
}

TCommandEnd TProfileSession::FetchPointers()
{
    TCommandRun run(*this, false);
    // The device object keeps the stored pointers until the logger has told
    // its own.
    const TResultCode r = Comms->FetchPointers();
    TCommandEnd end = CommandEndFrom(r, Tr(Mainstrings::FetchPointersFailed));
    if (r != TResultCode::Done && EndClosesConnection(end))
        Comms->Disconnect();
    if (end.Outcome == TCommandOutcome::Done) {
        if (Status)
            Status(FormatText(Tr(Mainstrings::EODLabel), {QString::number(Profile->EOD)}));
    } else {
        TellCommandFailure(end);
    }
    return run.End(end);
}

TCommandEnd TProfileSession::ClearLogs()
{
    // Erasing the device's logs cannot be undone: ask first.
    if (Prompter().AskDestructive(Tr(Mainstrings::ClearLogsConfirm), TDialogType::Confirmation, TButton::YesNo) !=
        TModalResult::Yes)
        return {TCommandOutcome::Cancelled, {}, {}};
    TCommandRun run(*this, false);
    const TResultCode r = Comms->ClearLogs();
    TCommandEnd end = CommandEndFrom(r, Tr(Mainstrings::ClearLogsFailed));
    if (EndClosesConnection(end))
        Comms->Disconnect();
    if (!TellChangeUnawaited(end, Tr(Langs::Main_actClearLogs), Tr(Mainstrings::ClearLogsUnawaited)))
        TellCommandFailure(end);
    return run.End(end);
}

TCommandEnd TProfileSession::SyncClock()
{
    const TZoneInfo info = ZoneInfoAt(UsedZone(), DeviceClock().NowUtc());
    const int offset = SyncClockOffset(Profile->Type, info, [this](const QString& question) {
        return Prompter().ShowMessageBox(question, TDialogType::Warning, TButton::YesNo) == TModalResult::Yes;
    });
    TCommandRun run(*this, false);
    const TResultCode r = Comms->SyncClock(offset);
    TCommandEnd end = CommandEndFrom(r, Tr(Mainstrings::SyncClockFailed));
    if (EndClosesConnection(end))
        Comms->Disconnect();
    if (end.Outcome != TCommandOutcome::Done &&
        !TellChangeUnawaited(end, Tr(Mainstrings::SyncClockCommand), Tr(Mainstrings::SyncClockUnawaited)))
        TellCommandFailure(end);
    return run.End(end);
}

QString TProfileSession::UnloadText(int count, const QDateTime& first, const QDateTime& last, bool convert) const
{
    const QString format =
        DateFormat.isEmpty() ? ShortDateFormatFullYear(QLocale()) + QLatin1Char(' ') + LongTimeFormatWithoutZone(QLocale())
                             : DateFormat;
    return UnloadMessage(count, first, last, convert, Globals().TimeOption, UsedZone(), format);
}

// The unload, the store and the automatic export run as a flow of their
// own; the session starts it and tells what it says.
TUnloadFlow::TOutcome TProfileSession::RunUnloadFlow(bool manual, TUnloadKind kind,
                                                     const std::optional<TLoggerCommunication::TUnloadRange>& range)
{
    const QTimeZone zone = UsedZone();
    const auto now = [this, zone] { return StoreTime::FromDateTime(DeviceClock().NowUtc().toTimeZone(zone)); };
    TUnloadFlow flow(*Profile, {Globals().AutoExport, Globals().TimeOption, zone, now});
    TUnloadFlow::TStoredInstants& brokenOff = BrokenOffOwed[NameKey(Profile->ProfileFilePath())];
    // What the profile no longer owes is no longer this window's to tell:
    // another run exported it meanwhile, or an export settled it.
    const auto keepOwed = [this, &brokenOff] {
        TUnloadFlow::TStoredInstants gone = brokenOff;
        RemoveInstants(gone, ReadExportDue(*Profile).Instants);
        RemoveInstants(brokenOff, gone);
    };
    keepOwed();
    flow.BrokenOffEarlier = brokenOff;
    // What is told from here on is the unload's (the manual range's
    // questions came before).
    CommandToldAt = ToldCount;
    flow.OnMessage = [this](const QString& text, TDialogType type) { Tell(text, type); };
    flow.OnStatus = [this](const QString& text) {
        if (Status)
            Status(text);
        // The export's progress is drawn as it goes: the window repaints
        // while the rows are written (no press is taken meanwhile).
        ProcessPendingEvents(QEventLoop::ExcludeUserInputEvents);
    };
    flow.OnUnloaded = [this, kind](const TUnloadFlow::TUnloaded& u) {
        if (u.Result != TResultCode::Done)
            return;
        // Told from what the unload stored and the logger gave.
        const QString format = DateFormat.isEmpty() ? ShortDateFormatFullYear(QLocale()) + QLatin1Char(' ') +
                                                           LongTimeFormatWithoutZone(QLocale())
                                                     : DateFormat;
        const QString text = UnloadedMessage(u, kind, Profile->Type, Globals().AutoExport, Globals().TimeOption,
                                             UsedZone(), format);
        if (Status)
            Status(text);
        if (kind == TUnloadKind::Automatic)
            Tell(text, TDialogType::Information);
        else
            Prompter().ShowMessageBox(text, TDialogType::Information, TButton::Ok);
    };
    const TUnloadFlow::TOutcome outcome = flow.Run([this, manual, &range](const TUnloadFlow::TOwedNote& note) {
        TUnloadFlow::TUnloaded u;
        u.Stored.emplace();
        TLoggerCommunication::TFetchedRecords fetched;
        u.Result = Comms->UnloadData(u.Count, u.First, u.Last, manual, &*u.Stored, note, range, &fetched);
        u.Fetched = fetched.Count;
        u.FetchedFirst = fetched.First;
        u.FetchedLast = fetched.Last;
        u.FetchedInstants = std::move(fetched.Instants);
        return u;
    });
    // What a broken-off unload kept is owed (noted ahead while the export
    // is on) and is this window's own when a later export writes it; what
    // an export wrote or settled is no longer.
    const TUnloadFlow::TUnloaded& u = outcome.Unloaded;
    if (u.Result != TResultCode::Done && u.Stored && Globals().AutoExport)
        AddInstants(brokenOff, *u.Stored);
    RemoveInstants(brokenOff, outcome.Exported.Handled);
    keepOwed();
    // What shows the store follows it (also what a broken-off unload kept
    // of what arrived).
    if (StoreChanged)
        StoreChanged(outcome);
    return outcome;
}

TCommandEnd TProfileSession::AutomaticUnload(bool* exported)
{
    TCommandRun run(*this, true);
    const TUnloadFlow::TOutcome outcome = RunUnloadFlow(false, TUnloadKind::Automatic);
    const TResultCode r = outcome.Unloaded.Result;
    TCommandEnd end = CommandEndFrom(r, Tr(Mainstrings::UnloadFailed));
    if (exported)
        *exported = outcome.Exported.Ok;
    if (r == TResultCode::Cancelled) {
        // A cancelled unattended unload still ends the run, and says so.
        if (Globals().CommandLineMode)
            Tell(FormatText(Tr(Mainstrings::UnloadFailed), {ResultText(r)}), TDialogType::Error);
    } else if (r != TResultCode::Done) {
        if (EndClosesConnection(end))
            Comms->Disconnect();
        TellCommandFailure(end);
    }
    return run.End(end);
}

TCommandEnd TProfileSession::ManualUnload()
{
    TCommandRun run(*this, true);
    const int keptEOD = Profile->EOD;
    // The range is checked here, before anything is asked of the logger: an
    // entry refused is named and offered again as typed, so the field that
    // mends it is one step away; Cancel leaves everything as it was.
    QStringList shown{QString(), QString::number(keptEOD)};
    std::optional<std::pair<int, int>> pointers;
    bool refused = false;
    for (;;) {
        const std::optional<QStringList> typed = Prompter().InputFields(
            Tr(Mainstrings::ManualSODCaption),
            {{Tr(Mainstrings::ManualSODPrompt), shown.at(0)},
             {FormatText(Tr(Mainstrings::ManualEODPrompt), {QString::number(keptEOD)}), shown.at(1)}});
        if (!typed || typed->size() != 2)
            break;
        shown = *typed;
        pointers = ParseManualPointers(typed->at(0), typed->at(1));
        const QString refusal = pointers ? ManualPointersRefusal(pointers->first, pointers->second,
                                                                 Profile->RecordCapacity)
                                         : Tr(Mainstrings::ManualPointersInvalid);
        if (refusal.isEmpty())
            break;
        pointers.reset();
        refused = true;
        Prompter().ShowMessageBox(refusal, TDialogType::Warning, TButton::Ok);
    }
    // Nothing typed, or nothing valid: nothing was asked of the logger.
    TCommandEnd end{refused ? TCommandOutcome::Refused : TCommandOutcome::Cancelled, {}, {}};
    end.Told = refused;
    if (pointers) {
        // The range typed is the command's own: the profile's pointers move
        // only once the unload is done.
        end = RunRangeUnload(TUnloadKind::Manual, {pointers->first, pointers->second});
        // A manual range does not move the automatic unload's end: memory
        // and profile file both keep the end pointer shown in the prompt.
        if (end.Outcome == TCommandOutcome::Done && Profile->EOD != keptEOD) {
            Profile->EOD = keptEOD;
            (void)SaveOpenPointers();
        }
    }
    return run.End(end);
}

// Unloads the range given (the command's own copy of the pointers), reports
// the result and runs the automatic export; an unload the logger left
// unanswered closes the connection (a refused or cancelled one keeps it).
TCommandEnd TProfileSession::RunRangeUnload(TUnloadKind kind, const TLoggerCommunication::TUnloadRange& range)
{
    const TResultCode r = RunUnloadFlow(true, kind, range).Unloaded.Result;
    TCommandEnd end = CommandEndFrom(r, Tr(Mainstrings::UnloadFailed));
    if (r != TResultCode::Done && r != TResultCode::Cancelled) {
        if (EndClosesConnection(end))
            Comms->Disconnect();
        TellCommandFailure(end);
    }
    return end;
}

TCommandEnd TProfileSession::UnloadAll()
{
    const std::optional<int> last = UnloadAllEndPointer(Profile->RecordCapacity, Profile->Type, Profile->K6Image.get());
    if (!last) {
        // Nothing was asked of the logger; the box says why.
        Prompter().ShowMessageBox(Tr(Mainstrings::UnloadAllUnknownEnd), TDialogType::Warning, TButton::Ok);
        TCommandEnd end{TCommandOutcome::Refused, {}, {}};
        end.Told = true;
        return end;
    }
    TCommandRun run(*this, true);
    // The whole memory is the command's own range: the profile's pointers
    // stay as they are, in memory and on disk, unless the unload is done.
    return run.End(RunRangeUnload(TUnloadKind::All, {0, *last}));
}
