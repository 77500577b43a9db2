// Brellow GT program and script maintenance on the cellular module: the
// inventory of generations, storing a new one and switching to it.
#include "TLoggerCommunication.h"

#include "ATCommands.h"
#include "Clock.h"
#include "StatusText.h"
#include "TLoggerProfile.h"
#include "texts/Loggercommunicationstrings.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>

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

} // namespace

TResultCode TLoggerCommunication::ReadGTScripts(qint32& storedSize, qint16& storedNumber, qint32& activeSize,
                                                qint16& activeNumber)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FLink)
        return TResultCode::BadArgument;
    // Only whole answers count: a module that is silent, or whose answer is
    // cut, has told nothing about its scripts.
    const std::optional<QString> active = SendATQuery(*FLink, "at#escript?\r", true);
    if (!active)
        return ModuleNoReply();
    // The enabled script's name ("" when none is enabled). An answer of
    // another form names none: every listed script would look stored, the
    // running one too, and an upgrade would remove it to make room.
    static const QRegularExpression activePattern(QStringLiteral("#ESCRIPT: \"(.*)\""));
    const QRegularExpressionMatch am = activePattern.match(active->trimmed());
    if (!am.hasMatch())
        return ModuleNoReply();
    const QString activeName = am.captured(1);

    const std::optional<QString> list = SendATQuery(*FLink, "at#lscript\r", false);
    if (!list)
        return ModuleNoReply();
    static const QRegularExpression entry(QStringLiteral("#LSCRIPT: \"(.+)\",(.+)"));
    for (const QString& line : AnswerLines(*list)) {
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
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::ReadGTPrograms(qint32& storedSize, qint16& storedNumber, qint32& runningSize,
                                                 qint16& runningNumber)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FLink)
        return TResultCode::BadArgument;
    const std::optional<QString> settings = SendATQuery(*FLink, "at#m2mread=\"/mod/appcfg.ini\"\r", true);
    if (!settings)
        return ModuleNoReply();
    QString current;
    QString running;
    QString stored;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString& raw : settings->split(separators, Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed();
        if (const qsizetype at = item.indexOf(QLatin1String("name=")); at >= 0) {
            current = item.mid(at + 5);
        } else if (const qsizetype r = item.indexOf(QLatin1String("run=")); r >= 0 && !current.isEmpty()) {
            const QString digit = item.mid(r + 4, 1);
            if (digit.isEmpty() || !digit[0].isDigit())
                continue;
            (digit == QLatin1String("0") ? stored : running) = current;
        }
    }

    const std::optional<QString> list = SendATQuery(*FLink, "at#m2mlist\r", false);
    if (!list)
        return ModuleNoReply();
    static const QRegularExpression entry(QStringLiteral("#M2MLIST: \"(.+)\",(.+)"));
    for (const QString& line : AnswerLines(*list)) {
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch())
            continue;
        const QString listed = m.captured(1).section(QLatin1Char('/'), -1);
        const std::optional<qint32> size = SizeValue(m.captured(2));
        const std::optional<qint16> number = GenerationNumber(listed, TGenerationKind::Program);
        if (!size || !number)
            continue;
        if (!running.isEmpty() && listed == running) {
            runningSize = *size;
            runningNumber = *number;
        } else if (!stored.isEmpty() && listed == stored) {
            storedSize = *size;
            storedNumber = *number;
        }
    }
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::SwitchGTScript(const QString& newName, const QString& oldName)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FLink || !GenerationNumber(newName, TGenerationKind::Script) || !GenerationNumber(oldName, TGenerationKind::Script))
        return TResultCode::BadArgument;
    const TResultCode r = SwitchModule({"at\r", Command("at#escript=\"", newName), Command("at#dscript=\"", oldName)});
    ShowStatus(QString());
    return r;
}

TResultCode TLoggerCommunication::SwitchGTProgram(const QString& newName, const QString& oldName)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FLink || !GenerationNumber(newName, TGenerationKind::Program)
        || !GenerationNumber(oldName, TGenerationKind::Program))
        return TResultCode::BadArgument;
    const TResultCode r =
        SwitchModule({"at\r", Command("at#m2mrun=2,\"", newName), Command("at#m2mdel=\"/mod/", oldName)});
    ShowStatus(QString());
    return r;
}

TResultCode TLoggerCommunication::SwitchModule(const std::vector<QByteArray>& commands)
{
    NameRequest(LCS::ModuleSwitchStep);
    for (const QByteArray& command : commands) {
        // The module's "ERROR" is its refusal (the old program stays);
        // nothing at all, its silence.
        const TATResult result = SendATCommandForResult(*FLink, command);
        if (result == TATResult::Error)
            return ModuleRefused();
        if (result != TATResult::Ok)
            return ModuleNoReply();
    }
    return TResultCode::Done;
}

// The Brellow GT branch of SendSoftwareList: one script (type 16) or
// program (type 19) file, stored beside the active generation after the
// older stored one is removed.
TResultCode TLoggerCommunication::SendGTSoftware(const QString& path)
{
    if (!FProfile || !FLink)
        return TResultCode::BadArgument;
    const TGenerationKind kind = FProfile->Type == 16 ? TGenerationKind::Script : TGenerationKind::Program;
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
    qint32 activeSize = 0;
    qint16 activeNumber = 0;
    const TResultCode inventory = kind == TGenerationKind::Script
        ? ReadGTScripts(storedSize, storedNumber, activeSize, activeNumber)
        : ReadGTPrograms(storedSize, storedNumber, activeSize, activeNumber);
    if (inventory == TResultCode::Done && storedSize > 0) {
        const QString old = GenerationName(storedNumber, kind);
        (void)SendATCommandWaitOK(*FLink, kind == TGenerationKind::Script ? Command("at#dscript=\"", old)
                                                                          : Command("at#m2mdel=\"/mod/", old));
    }

    if (kind == TGenerationKind::Script) {
        if (!WriteScriptData(*FLink, name.toLatin1(), bytes))
            return ModuleNoReply();
    } else {
        if (!WriteModuleFileData(*FLink, name.toLatin1(), bytes, true))
            return ModuleNoReply();
        for (int i = 0; i < kStoreSettleCycles; ++i)
            (void)WaitFor(FClock, kStoreSettleMs, kStoreSettleMs);
        // The module's "ERROR" to the registration is its refusal, told as
        // one; nothing at all, its silence.
        const TATResult registered = SendATCommandForResult(*FLink, Command("at#m2mrun=0,\"", name));
        if (registered == TATResult::Error)
            return ModuleRefused();
        if (registered != TATResult::Ok)
            return ModuleNoReply();
    }
    ShowStatus(Tr(LCS::SoftwareSuccess));
    return TResultCode::Done;
}
