// Brellow GT program and script maintenance on the cellular module: the
// inventory of generations, storing a new one and switching to it.
#include "TLoggerCommunication.h"

#include "ATCommands.h"
#include "Clock.h"
#include "FormatText.h"
#include "Prompter.h"
#include "StatusText.h"
#include "TLoggerProfile.h"
#include "TPmInterfaceVantelo.h"
#include "texts/Loggercommunicationstrings.h"

#include <QFile>
#include <QDebug>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace LCS = Loggercommunicationstrings;

namespace {

constexpr int kStoreSettleCycles = 21;
constexpr int kStoreSettleMs = 100;

enum class TGenerationKind { Script, Program };

const char* Extension(TGenerationKind kind)
{
    return kind == TGenerationKind::Script ? "pyc" : "bin";
}

// The generation number of a name "BrellowGT_<digits>.<pyc|bin>", or none
// for any other name (such a name never goes into a module command).
std::optional<qint16> GenerationNumber(const QString& name, TGenerationKind kind)
{
    const QRegularExpression pattern(QStringLiteral("^BrellowGT_([0-9]{1,5})\\.%1$").arg(QLatin1String(Extension(kind))));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const int number = m.captured(1).toInt();
    if (number > 0x7FFF)
        return std::nullopt;
    return qint16(number);
}

QString GenerationName(qint16 number, TGenerationKind kind)
{
    return QStringLiteral("BrellowGT_%1.%2")
        .arg(int(number), 3, 10, QLatin1Char('0'))
        .arg(QLatin1String(Extension(kind)));
}

// The size text of a listing line as a 32-bit value; none when it is no number.
std::optional<qint32> SizeValue(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0 || v > 0x7FFFFFFF)
        return std::nullopt;
    return qint32(v);
}

QStringList AnswerLines(const QString& answer)
{
    QStringList lines;
    for (const QString& line : answer.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
        lines << line.trimmed();
    return lines;
}

QByteArray Command(const char* head, const QString& name, const char* tail = "\"\r")
{
    return QByteArray(head) + name.toLatin1() + tail;
}

// What a GT 4G module tells of its programs: how the read of its settings
// and of its file list ended, the programs its settings name to run and to
// keep stored, and what its list gives of each (only when listed).
struct TProgramInventory {
    TATResult Settings = TATResult::None;
    TATResult List = TATResult::None;
    QString Running;
    QString Stored;
    std::optional<std::pair<qint32, qint16>> RunningListed; // size, generation number
    std::optional<std::pair<qint32, qint16>> StoredListed;
    QMap<QString, int> RunSettings; // every program the settings name, with its run digit
    QStringList Listed;             // every file the list names, without its folder
};

TProgramInventory ReadProgramInventory(TPmInterfaceVantelo& link)
{
    TProgramInventory inv;
    const TATAnswer settings = SendATQueryResult(link, "at#m2mread=\"/mod/appcfg.ini\"\r", true);
    inv.Settings = settings.Result;
    // A module without a settings file refuses its read: its file list
    // still tells whether it holds any program.
    if (settings.Result == TATResult::None || !link.IsConnected())
        return inv;
    QString current;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QString settingsText = settings.Result == TATResult::Ok ? settings.Text : QString();
    for (const QString& raw : settingsText.split(separators, Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed();
        if (const qsizetype at = item.indexOf(QLatin1String("name=")); at >= 0) {
            current = item.mid(at + 5);
        } else if (const qsizetype r = item.indexOf(QLatin1String("run=")); r >= 0 && !current.isEmpty()) {
            const QString digit = item.mid(r + 4, 1);
            if (digit.isEmpty() || !digit[0].isDigit())
                continue;
            (digit == QLatin1String("0") ? inv.Stored : inv.Running) = current;
            inv.RunSettings.insert(current, digit.toInt());
        }
    }

    const TATAnswer list = SendATQueryResult(link, "at#m2mlist\r", false);
    inv.List = list.Result;
    if (list.Result != TATResult::Ok)
        return inv;
    static const QRegularExpression entry(QStringLiteral("#M2MLIST: \"(.+)\",(.+)"));
    for (const QString& line : AnswerLines(list.Text)) {
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch())
            continue;
        const QString listed = m.captured(1).section(QLatin1Char('/'), -1);
        inv.Listed << listed;
        const std::optional<qint32> size = SizeValue(m.captured(2));
        const std::optional<qint16> number = GenerationNumber(listed, TGenerationKind::Program);
        if (!size || !number)
            continue;
        if (!inv.Running.isEmpty() && listed == inv.Running)
            inv.RunningListed = std::pair(*size, *number);
        else if (!inv.Stored.isEmpty() && listed == inv.Stored)
            inv.StoredListed = std::pair(*size, *number);
    }
    return inv;
}

// The scripts a Brellow GT module holds: the enabled one and the one stored
// beside it. Only whole answers count: a module that is silent, or whose
// answer is cut, has told nothing about its scripts (None); its "ERROR" to
// either question is its refusal (Error). The values are set only for
// entries whose name follows the generation pattern.
TATResult ReadScriptInventory(TPmInterfaceVantelo& link, qint32& storedSize, qint16& storedNumber, qint32& activeSize,
                              qint16& activeNumber)
{
    const TATAnswer active = SendATQueryResult(link, "at#escript?\r", true);
    if (active.Result != TATResult::Ok)
        return active.Result;
    // The enabled script's name ("" when none is enabled). An answer of
    // another form names none: every listed script would look stored, the
    // running one too, and an upgrade would remove it to make room.
    static const QRegularExpression activePattern(QStringLiteral("#ESCRIPT: \"(.*)\""));
    const QRegularExpressionMatch am = activePattern.match(active.Text.trimmed());
    if (!am.hasMatch())
        return TATResult::None;
    const QString activeName = am.captured(1);

    const TATAnswer list = SendATQueryResult(link, "at#lscript\r", false);
    if (list.Result != TATResult::Ok)
        return list.Result;
    static const QRegularExpression entry(QStringLiteral("#LSCRIPT: \"(.+)\",(.+)"));
    for (const QString& line : AnswerLines(list.Text)) {
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        const std::optional<qint16> number = GenerationNumber(name, TGenerationKind::Script);
        const std::optional<qint32> size = SizeValue(m.captured(2));
        if (!number || !size)
            continue;
        if (name == activeName) {
            activeSize = *size;
            activeNumber = *number;
        } else {
            storedSize = *size;
            storedNumber = *number;
        }
    }
    return TATResult::Ok;
}

// Everything a Brellow GT module tells of its scripts before one is stored
// or after a switch: the enabled one (Active Ok with its name; any other
// end, or an answer of another form, names none) and the names it lists
// with their sizes (List Ok). The list is asked even when the enabled
// script was not told, so that a name already held is known.
struct TScriptHoldings {
    TATResult Active = TATResult::None;
    std::optional<QString> ActiveName;
    TATResult List = TATResult::None;
    std::vector<std::pair<QString, qint32>> Listed; // generation names only
};

TScriptHoldings ReadScriptHoldings(TPmInterfaceVantelo& link)
{
    TScriptHoldings h;
    const TATAnswer active = SendATQueryResult(link, "at#escript?\r", true);
    h.Active = active.Result;
    if (active.Result == TATResult::Ok) {
        static const QRegularExpression activePattern(QStringLiteral("#ESCRIPT: \"(.*)\""));
        const QRegularExpressionMatch am = activePattern.match(active.Text.trimmed());
        if (am.hasMatch())
            h.ActiveName = am.captured(1);
    }
    if (!link.IsConnected())
        return h;
    const TATAnswer list = SendATQueryResult(link, "at#lscript\r", false);
    h.List = list.Result;
    if (list.Result != TATResult::Ok)
        return h;
    static const QRegularExpression entry(QStringLiteral("#LSCRIPT: \"(.+)\",(.+)"));
    for (const QString& line : AnswerLines(list.Text)) {
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch() || !GenerationNumber(m.captured(1), TGenerationKind::Script))
            continue;
        h.Listed.emplace_back(m.captured(1), SizeValue(m.captured(2)).value_or(0));
    }
    return h;
}

bool Lists(const TScriptHoldings& h, const QString& name)
{
    return std::any_of(h.Listed.cbegin(), h.Listed.cend(), [&](const auto& e) { return e.first == name; });
}

// Which generation a module runs, as every upgrade judges it before it
// changes anything. Told: the module named it (Running, empty when it runs
// none), or holds no program yet: a GT 4G without its settings file, a GT
// without any script, refuses its inventory, and when it refuses both
// questions or lists no generation it holds nothing and runs nothing.
// Untold: it answered in part (Cause: Error when it refused a question,
// else None); a store may still go on where the name cannot be the running
// one, but nothing is compared with a generation it did not name. Silent:
// it told nothing, and nothing is changed.
enum class TRunningRead { Told, Untold, Silent };
struct TRunningJudged {
    TRunningRead Read = TRunningRead::Silent;
    QString Running;
    TATResult Cause = TATResult::None;
};

TRunningJudged JudgeRunning(const TScriptHoldings& h)
{
    if (h.ActiveName)
        return {TRunningRead::Told, *h.ActiveName};
    if (h.Active == TATResult::Error && (h.List == TATResult::Error || (h.List == TATResult::Ok && h.Listed.empty())))
        return {TRunningRead::Told, QString()};
    if (h.List != TATResult::Ok && (h.Active == TATResult::None || h.List == TATResult::None))
        return {};
    return {TRunningRead::Untold, QString(), h.Active == TATResult::Error ? TATResult::Error : TATResult::None};
}

TRunningJudged JudgeRunning(const TProgramInventory& inv)
{
    if (inv.Settings == TATResult::Ok)
        return {TRunningRead::Told, inv.Running};
    if (inv.Settings != TATResult::Error)
        return {};
    const bool anyGeneration = std::any_of(inv.Listed.cbegin(), inv.Listed.cend(), [](const QString& name) {
        return GenerationNumber(name, TGenerationKind::Program).has_value();
    });
    if (inv.List == TATResult::Error || (inv.List == TATResult::Ok && !anyGeneration))
        return {TRunningRead::Told, QString()};
    return {TRunningRead::Untold, QString(), inv.List == TATResult::None ? TATResult::None : TATResult::Error};
}

// Whether the module's listing (of its scripts, or of its files) names a
// generation of that name at that size: what a store whose answer was lost
// left when the module took it whole. Only a whole answer counts.
bool ListsWhole(TPmInterfaceVantelo& link, TGenerationKind kind, const QString& name, qint32 size)
{
    const bool script = kind == TGenerationKind::Script;
    const TATAnswer list = SendATQueryResult(link, script ? "at#lscript\r" : "at#m2mlist\r", true);
    if (list.Result != TATResult::Ok)
        return false;
    static const QRegularExpression scriptEntry(QStringLiteral("#LSCRIPT: \"(.+)\",(.+)"));
    static const QRegularExpression fileEntry(QStringLiteral("#M2MLIST: \"(.+)\",(.+)"));
    for (const QString& line : AnswerLines(list.Text)) {
        const QRegularExpressionMatch m = (script ? scriptEntry : fileEntry).match(line);
        if (m.hasMatch() && m.captured(1).section(QLatin1Char('/'), -1) == name && SizeValue(m.captured(2)) == size)
            return true;
    }
    return false;
}

} // namespace

TResultCode TLoggerCommunication::ReadGTScripts(qint32& storedSize, qint16& storedNumber, qint32& activeSize,
                                                qint16& activeNumber)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FLink)
        return TResultCode::BadArgument;
    NameRequest(LCS::RequestReadModulePrograms);
    switch (ReadScriptInventory(*FLink, storedSize, storedNumber, activeSize, activeNumber)) {
    case TATResult::Ok:
        return TResultCode::Done;
    case TATResult::Error:
        return ModuleRefused();
    case TATResult::None:
        break;
    }
    return ModuleNoReply();
}

TResultCode TLoggerCommunication::ReadGTPrograms(qint32& storedSize, qint16& storedNumber, qint32& runningSize,
                                                 qint16& runningNumber)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FLink)
        return TResultCode::BadArgument;
    NameRequest(LCS::RequestReadModulePrograms);
    const TProgramInventory inv = ReadProgramInventory(*FLink);
    // The module's "ERROR" to either question is its refusal; no whole
    // answer, its silence.
    if (inv.Settings == TATResult::Error || inv.List == TATResult::Error)
        return ModuleRefused();
    if (inv.Settings != TATResult::Ok || inv.List != TATResult::Ok)
        return ModuleNoReply();
    if (inv.RunningListed)
        std::tie(runningSize, runningNumber) = *inv.RunningListed;
    if (inv.StoredListed)
        std::tie(storedSize, storedNumber) = *inv.StoredListed;
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::ReadGTRunning(QString& running)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FLink || !FProfile)
        return TResultCode::BadArgument;
    NameRequest(LCS::RequestReadModulePrograms);
    const TRunningJudged judged = FProfile->Type == 16 ? JudgeRunning(ReadScriptHoldings(*FLink))
                                                       : JudgeRunning(ReadProgramInventory(*FLink));
    if (judged.Read == TRunningRead::Told) {
        running = judged.Running;
        return TResultCode::Done;
    }
    return judged.Read == TRunningRead::Untold && judged.Cause == TATResult::Error ? ModuleRefused()
                                                                                  : ModuleNoReply();
}

TResultCode TLoggerCommunication::SwitchGTScript(const QString& newName, const QString& oldName)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FLink || !GenerationNumber(newName, TGenerationKind::Script)
        || (!oldName.isEmpty() && !GenerationNumber(oldName, TGenerationKind::Script)))
        return TResultCode::BadArgument;
    const TResultCode r = SwitchModule(true, newName, oldName);
    ShowStatus(QString());
    return r;
}

TResultCode TLoggerCommunication::SwitchGTProgram(const QString& newName, const QString& oldName)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FLink || !GenerationNumber(newName, TGenerationKind::Program)
        || (!oldName.isEmpty() && !GenerationNumber(oldName, TGenerationKind::Program)))
        return TResultCode::BadArgument;
    const TResultCode r = SwitchModule(false, newName, oldName);
    ShowStatus(QString());
    return r;
}

TResultCode TLoggerCommunication::SwitchModule(bool script, const QString& newName, const QString& oldName)
{
    FGTSwitchReadBack.reset();
    FGTSwitchReached = TGTSwitchReached::Nothing;
    NameRequest(LCS::ModuleSwitchStep);
    // The module's "ERROR" is its refusal; nothing at all, its silence.
    const auto failed = [this](TATResult result) {
        return result == TATResult::Error ? ModuleRefused() : ModuleNoReply();
    };
    const TATResult awake = SendATCommandForResult(*FLink, "at\r");
    if (awake != TATResult::Ok)
        return failed(awake);
    FGTSwitchReached = TGTSwitchReached::SwitchSent;
    // What earlier switches left behind stays marked through this one (the
    // module still holds it: nothing here removes it); the mark is read as
    // the profile file holds it, another window may have switched since.
    if (FProfile && !FProfile->LoadGTSwitch())
        qWarning("Brellow GT switch mark not read: %s", qPrintable(FProfile->LastError()));
    const QStringList leftBefore = FProfile ? FProfile->GTSwitchLeftovers() : QStringList();
    const QString ranBefore = FProfile ? FProfile->GTSwitchedTo : QString();
    QStringList left = leftBefore;
    left.removeAll(newName);
    const auto without = [](QStringList names, const QString& name) {
        names.removeAll(name);
        return names;
    };
    // Until the module confirms the switch whole, the old generation it may
    // keep is what the switch leaves behind.
    if (!oldName.isEmpty() && !left.contains(oldName))
        left << oldName;
    RememberGTSwitch(left, newName);
    const TATResult taken = SendATCommandForResult(
        *FLink, script ? Command("at#escript=\"", newName) : Command("at#m2mrun=2,\"", newName));
    // Refused: the module runs what it ran, and holds both.
    if (taken == TATResult::Error) {
        FGTSwitchReached = TGTSwitchReached::Nothing;
        RememberGTSwitch(leftBefore, ranBefore);
        return ModuleRefused();
    }
    if (taken == TATResult::Ok)
        FGTSwitchReached = TGTSwitchReached::SwitchTaken;
    // A module that ran no generation has none to remove.
    if (taken == TATResult::Ok && oldName.isEmpty()) {
        RememberGTSwitch(without(left, newName), newName);
        return TResultCode::Done;
    }
    TATResult removed = TATResult::None;
    if (taken == TATResult::Ok) {
        removed = SendATCommandForResult(
            *FLink, script ? Command("at#dscript=\"", oldName) : Command("at#m2mdel=\"/mod/", oldName));
        if (removed == TATResult::Ok) {
            RememberGTSwitch(without(left, oldName), newName);
            return TResultCode::Done;
        }
    }
    // The module may run the new generation (it took the switch, or its
    // answer to the switch was lost) and hold the old one still: the step
    // fails as it failed, and what the module runs and holds is read back
    // for the user, so that a switch it took is not told as one it refused.
    const TResultCode r = failed(taken == TATResult::Ok ? removed : taken);
    if (!FLink->IsConnected() || FClosedOnPurpose)
        return r;
    if (script) {
        const TScriptHoldings h = ReadScriptHoldings(*FLink);
        if (h.Active == TATResult::Ok && h.ActiveName && h.List == TATResult::Ok)
            FGTSwitchReadBack = TGTSwitchReadBack{*h.ActiveName, !oldName.isEmpty() && Lists(h, oldName)};
    } else {
        // The old program is kept when the module's file list names it: its
        // settings may still name a file the module removed.
        const TProgramInventory inv = ReadProgramInventory(*FLink);
        if (inv.Settings == TATResult::Ok && inv.List == TATResult::Ok)
            FGTSwitchReadBack = TGTSwitchReadBack{inv.Running, !oldName.isEmpty() && inv.Listed.contains(oldName)};
    }
    // What the module showed settles the mark: still running the old
    // generation, the switch left nothing behind; running the new one
    // without the old, the old is gone.
    if (FGTSwitchReadBack && !oldName.isEmpty() && FGTSwitchReadBack->Running == oldName)
        RememberGTSwitch(leftBefore, ranBefore);
    else if (FGTSwitchReadBack && FGTSwitchReadBack->Running == newName && !FGTSwitchReadBack->OldKept)
        RememberGTSwitch(without(left, oldName), newName);
    return r;
}

void TLoggerCommunication::RememberGTSwitch(const QStringList& leftovers, const QString& runs)
{
    if (!FProfile)
        return;
    const QString from = leftovers.join(QLatin1Char(','));
    const QString to = from.isEmpty() ? QString() : runs;
    if (FProfile->GTSwitchedTo == to && FProfile->GTSwitchedFrom == from)
        return;
    FProfile->GTSwitchedTo = to;
    FProfile->GTSwitchedFrom = from;
    // Kept with the profile, for the next session; should its file not take
    // it, the mark still holds for as long as the profile is open.
    if (!FProfile->SaveGTSwitch())
        qWarning("Brellow GT switch mark not stored: %s", qPrintable(FProfile->LastError()));
}

void TLoggerCommunication::ForgetGTLeftover(const QString& name)
{
    if (!FProfile)
        return;
    QStringList left = FProfile->GTSwitchLeftovers();
    if (left.removeAll(name) > 0)
        RememberGTSwitch(left, FProfile->GTSwitchedTo);
}

void TLoggerCommunication::KeepGTLeftoversListed(const QStringList& listed)
{
    if (!FProfile)
        return;
    const QStringList before = FProfile->GTSwitchLeftovers();
    QStringList left;
    for (const QString& name : before)
        if (listed.contains(name))
            left << name;
    if (left != before)
        RememberGTSwitch(left, FProfile->GTSwitchedTo);
}

// The Brellow GT branch of SendSoftwareList: one script (type 16) or
// program (type 19) file, stored beside the active generation after the
// older stored one is removed.
TResultCode TLoggerCommunication::SendGTSoftware(const QString& path)
{
    if (!FProfile || !FLink)
        return TResultCode::BadArgument;
    const TGenerationKind kind = FProfile->Type == 16 ? TGenerationKind::Script : TGenerationKind::Program;
    // The switch mark as the profile file holds it: another window on the
    // profile may have switched the module since this one read it.
    if (!FProfile->LoadGTSwitch())
        qWarning("Brellow GT switch mark not read: %s", qPrintable(FProfile->LastError()));
    const QString name = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    if (!GenerationNumber(name, kind))
        return TResultCode::BadArgument;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TResultCode::BadArgument;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return TResultCode::BadArgument;

    qint32 storedSize = 0;
    qint16 storedNumber = 0;
    // The module already held a file of the new generation's name (the
    // stored one, re-installed): a listing after a lost answer could then
    // show the old file, and tells nothing of the store.
    bool heldBefore = false;
    if (kind == TGenerationKind::Script) {
        // A script is never stored under the name of the one the module
        // runs: the store would remove the generation kept beside it and
        // write over the running script, with nothing whole left to run
        // should it be cut short. When the module does not say which script
        // it runs, a name it already holds may be that one, and is refused
        // too. Either refusal names the script and changes nothing. A
        // module silent to both questions has told nothing: nothing is
        // changed. One that holds no script yet refuses both questions (or
        // lists no generation): the store goes on, and tells its own end.
        // The automatic upgrade reads the module by the same judgement.
        const TScriptHoldings h = ReadScriptHoldings(*FLink);
        const TRunningJudged judged = JudgeRunning(h);
        if (judged.Read == TRunningRead::Silent)
            return ModuleNoReply();
        if (judged.Read == TRunningRead::Told && judged.Running == name) {
            FPrompter.ShowError(FormatText(Tr(LCS::GTScriptRunsAlready), {name}));
            RefuseCommand(true);
            return TResultCode::BadArgument;
        }
        if (judged.Read == TRunningRead::Untold && h.List == TATResult::Ok && Lists(h, name)) {
            FPrompter.ShowError(FormatText(Tr(LCS::GTScriptMayRun), {name}));
            RefuseCommand(true);
            return TResultCode::BadArgument;
        }
        // Only a module that named its enabled script shows which listed
        // one is stored beside it; that one is removed to make room.
        heldBefore = h.List != TATResult::Ok || Lists(h, name);
        if (h.List == TATResult::Ok) {
            QStringList listed;
            for (const auto& entry : h.Listed)
                listed << entry.first;
            KeepGTLeftoversListed(listed);
        }
        if (h.ActiveName && h.List == TATResult::Ok) {
            for (const auto& [listed, size] : h.Listed) {
                if (listed != *h.ActiveName) {
                    storedSize = size;
                    storedNumber = *GenerationNumber(listed, kind);
                }
            }
        }
    } else {
        // What the module runs is read before anything of it changes. A
        // module that does not answer has told nothing: nothing is changed.
        // One without its settings file refuses the read: when its file list
        // names no program either, it holds none and runs none. A program is never stored under the name of the one
        // that runs: the store removes the generation kept beside it, writes
        // over the running file and registers it as stored, not run, and a
        // store cut short would leave the module nothing to run at all; the
        // re-install is refused, naming the program, and nothing changes.
        const TProgramInventory inv = ReadProgramInventory(*FLink);
        const TRunningJudged judged = JudgeRunning(inv);
        if (judged.Read == TRunningRead::Silent)
            return ModuleNoReply();
        if (judged.Read == TRunningRead::Told && !judged.Running.isEmpty() && judged.Running == name) {
            FPrompter.ShowError(FormatText(Tr(LCS::GTProgramRunsAlready), {name}));
            RefuseCommand(true);
            return TResultCode::BadArgument;
        }
        // A module that will not say which program runs, and holds one of
        // the new program's name: that one may be running.
        if (judged.Read == TRunningRead::Untold && inv.Listed.contains(name)) {
            FPrompter.ShowError(FormatText(Tr(LCS::GTProgramMayRun), {name}));
            RefuseCommand(true);
            return TResultCode::BadArgument;
        }
        FUpgradeTouched = true;
        if (inv.StoredListed)
            std::tie(storedSize, storedNumber) = *inv.StoredListed;
        heldBefore = inv.List != TATResult::Ok || inv.Listed.contains(name) || inv.RunSettings.contains(name);
        if (inv.List == TATResult::Ok)
            KeepGTLeftoversListed(inv.Listed);
    }
    FUpgradeTouched = true;
    // The generation a switch left behind stays marked until the module
    // shows it no longer holds it there: removed, or replaced by a store it
    // took. A store refused, unanswered, cut or aborted leaves it marked,
    // so that Activate never offers to switch back to it.
    if (storedSize > 0) {
        const QString old = GenerationName(storedNumber, kind);
        // A generation that cannot be removed does not stop the store: the
        // module then keeps it, and the new one is stored beside it.
        const bool removed = SendATCommandWaitOK(
            *FLink, kind == TGenerationKind::Script ? Command("at#dscript=\"", old) : Command("at#m2mdel=\"/mod/", old));
        if (removed && old == name)
            heldBefore = false;
        if (removed)
            ForgetGTLeftover(old);
    }
    // A step whose answer did not come while the line stayed up is asked
    // after: a module that shows it took the step is not told as silent.
    const auto settled = [&] { return FLink->IsConnected() && !FClosedOnPurpose; };

    // The file goes out only on a line that is still there.
    if (settled())
        FGTStoreSent = name;
    // The module's "ERROR" to the store is its refusal, told as one.
    const TATResult written = kind == TGenerationKind::Script
        ? WriteScriptDataForResult(*FLink, name.toLatin1(), bytes)
        : WriteModuleFileDataForResult(*FLink, name.toLatin1(), bytes, true);
    if (written == TATResult::Error)
        return ModuleRefused();
    if (written != TATResult::Ok
        && (heldBefore || !settled() || !ListsWhole(*FLink, kind, name, qint32(bytes.size()))))
        return ModuleNoReply();
    if (kind != TGenerationKind::Script) {
        for (int i = 0; i < kStoreSettleCycles; ++i)
            (void)WaitFor(FClock, kStoreSettleMs, kStoreSettleMs);
        // The module's "ERROR" to the registration is its refusal, told as
        // one; nothing at all, its silence, unless its settings show the
        // program registered as stored.
        const TATResult registered = SendATCommandForResult(*FLink, Command("at#m2mrun=0,\"", name));
        if (registered == TATResult::Error)
            return ModuleRefused();
        if (registered != TATResult::Ok) {
            const TProgramInventory after =
                !heldBefore && settled() ? ReadProgramInventory(*FLink) : TProgramInventory{};
            if (after.Settings != TATResult::Ok || after.RunSettings.value(name, -1) != 0)
                return ModuleNoReply();
        }
    }
    // The store took the new generation's name: a leftover of that name is
    // gone, written over. Any other leftover the module still holds stays
    // marked, its removal refused or never asked.
    ForgetGTLeftover(name);
    ShowStatus(Tr(LCS::SoftwareSuccess));
    return TResultCode::Done;
}
