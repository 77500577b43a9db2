#include "ATCommands.h"

#include "Clock.h"
#include "TPmInterfaceVantelo.h"

namespace {
constexpr int kMaxPolls = 51;
constexpr int kWakeTries = 49;
constexpr int kIdentifyTries = 50;
constexpr int kTypingGapMs = 10;
constexpr int kAfterTypingMs = 100;
constexpr int kPieceSize = 100;
constexpr int kAnswerPollMs = 300;
// A line "OK" inside a longer answer may end one read of it; the answer is
// whole once nothing more follows the result line for this long.
constexpr int kAnswerSettleMs = 100;

// Collects what arrives on the link while it lives; restores OnRx after.
class TAnswerCollector {
public:
    explicit TAnswerCollector(TPmInterfaceVantelo& link)
        : FLink(link), FPrevious(link.OnRx)
    {
        FLink.OnRx = [this](TPmInterfaceVantelo& l) { FBuffer += l.Read(); };
    }
    ~TAnswerCollector() { FLink.OnRx = FPrevious; }
    TAnswerCollector(const TAnswerCollector&) = delete;
    TAnswerCollector& operator=(const TAnswerCollector&) = delete;

    void Clear() { FBuffer.clear(); }
    [[nodiscard]] const QByteArray& Buffer() const { return FBuffer; }
    TClock& Clock() const { return FLink.Clock(); }
    // A write the link could not make is not told here: no answer comes to
    // it, and the wait that follows reports the module's silence.
    void Write(const QByteArray& bytes) { (void)FLink.Write(bytes); }

    // Types the text one character at a time, gapMs apart, then waits afterMs.
    void Type(const QByteArray& text, int gapMs, int afterMs)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            Write(text.mid(i, 1));
            if (i + 1 < text.size())
                WaitFor(Clock(), gapMs, gapMs);
        }
        WaitFor(Clock(), afterMs, afterMs);
    }
    // Polls every stepMs, at most kMaxPolls times, until done().
    bool Poll(int stepMs, const std::function<bool()>& done)
    {
        for (int i = 0; i < kMaxPolls; ++i) {
            if (done())
                return true;
            WaitFor(Clock(), stepMs, stepMs);
        }
        return done();
    }

private:
    TPmInterfaceVantelo& FLink;
    std::function<void(TPmInterfaceVantelo&)> FPrevious;
    QByteArray FBuffer;
};

// Types "at\r" until the module says anything; false when it never does.
bool Wake(TAnswerCollector& c, int tries, int gapMs, int afterMs)
{
    for (int i = 0; i < tries; ++i) {
        c.Clear();
        c.Type("at\r", gapMs, afterMs);
        if (!c.Buffer().isEmpty())
            return true;
    }
    return false;
}

bool IsSlowLine(const TPmInterfaceVantelo& link)
{
    return link.LineSpeed() > 0 && link.LineSpeed() <= 9600;
}

TATResult StoreWithPrompt(TPmInterfaceVantelo& link, const QByteArray& command, const QByteArray& data)
{
    TAnswerCollector c(link);
    c.Clear();
    c.Write(command);
    // An "ERROR" instead of the prompt or the final OK ends the wait early.
    c.Poll(100, [&] { return c.Buffer().contains(">>>") || c.Buffer().contains("ERROR"); });
    if (!c.Buffer().contains(">>>"))
        return c.Buffer().contains("ERROR") ? TATResult::Error : TATResult::None;
    c.Clear();
    for (qsizetype o = 0; o < data.size(); o += kPieceSize) {
        c.Write(data.mid(o, kPieceSize));
        c.Clock().Pump(0);
    }
    c.Poll(100, [&] { return c.Buffer().contains("OK") || c.Buffer().contains("ERROR"); });
    if (c.Buffer().contains("OK"))
        return TATResult::Ok;
    return c.Buffer().contains("ERROR") ? TATResult::Error : TATResult::None;
}

// The last complete line of an answer (ended by CR or LF), without blanks.
QByteArray LastCompleteLine(const QByteArray& buffer)
{
    qsizetype end = buffer.size();
    while (end > 0 && (buffer[end - 1] == '\r' || buffer[end - 1] == '\n'))
        --end;
    if (end == buffer.size())
        return {}; // the last line is still arriving
    qsizetype start = end;
    while (start > 0 && buffer[start - 1] != '\r' && buffer[start - 1] != '\n')
        --start;
    return buffer.mid(start, end - start).trimmed();
}

// True once the module has sent its final result line, "OK" or "ERROR".
bool HasFinalResult(const QByteArray& buffer)
{
    const QByteArray last = LastCompleteLine(buffer);
    return last == "OK" || last == "ERROR";
}

// Collects the module's answer to a command just written: polls every
// 300 ms, at most kMaxPolls times, until the final result line has come
// and stayed the last thing received. False when nothing came at all.
bool CollectAnswer(TAnswerCollector& c)
{
    for (int i = 0; i < kMaxPolls; ++i) {
        if (HasFinalResult(c.Buffer())) {
            const qsizetype seen = c.Buffer().size();
            WaitFor(c.Clock(), kAnswerSettleMs, kAnswerSettleMs);
            if (c.Buffer().size() == seen)
                return true;
            continue;
        }
        WaitFor(c.Clock(), kAnswerPollMs, kAnswerPollMs);
    }
    return !c.Buffer().isEmpty();
}

} // namespace

bool IsSafeModuleName(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    for (const char ch : name) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7F || ch == '"')
            return false;
    }
    return true;
}

QString CleanATAnswer(const QByteArray& raw)
{
    QByteArray s = raw;
    s.replace("<<<", "");
    // Only the final result line goes: a text line that merely starts with
    // "OK" (a site name "OKLAHOMA PUMP") is part of the answer.
    qsizetype end = s.size();
    while (end > 0 && (s[end - 1] == '\r' || s[end - 1] == '\n' || s[end - 1] == ' ' || s[end - 1] == '\t'))
        --end;
    if (end >= 2 && s.mid(end - 2, 2) == "OK" && (end == 2 || s[end - 3] == '\r' || s[end - 3] == '\n'))
        s.truncate(end - 2);
    return QString::fromLatin1(s).trimmed();
}

QString SendATCommand(TPmInterfaceVantelo& link, const QByteArray& command, bool wake)
{
    TAnswerCollector c(link);
    if (wake && IsSlowLine(link) && !Wake(c, kWakeTries, kTypingGapMs, kAfterTypingMs))
        return QStringLiteral("ERROR");
    c.Clear();
    c.Write(command);
    if (!CollectAnswer(c))
        return QString();
    return CleanATAnswer(c.Buffer());
}

std::optional<QString> SendATQuery(TPmInterfaceVantelo& link, const QByteArray& command, bool wake)
{
    TAnswerCollector c(link);
    if (wake && IsSlowLine(link) && !Wake(c, kWakeTries, kTypingGapMs, kAfterTypingMs))
        return std::nullopt;
    c.Clear();
    c.Write(command);
    if (!CollectAnswer(c) || LastCompleteLine(c.Buffer()) != "OK")
        return std::nullopt;
    return CleanATAnswer(c.Buffer());
}

TATAnswer SendATQueryResult(TPmInterfaceVantelo& link, const QByteArray& command, bool wake)
{
    TAnswerCollector c(link);
    if (wake && IsSlowLine(link) && !Wake(c, kWakeTries, kTypingGapMs, kAfterTypingMs))
        return {};
    c.Clear();
    c.Write(command);
    if (!CollectAnswer(c))
        return {};
    const QByteArray last = LastCompleteLine(c.Buffer());
    if (last == "OK")
        return {TATResult::Ok, CleanATAnswer(c.Buffer())};
    if (last == "ERROR")
        return {TATResult::Error, {}};
    return {};
}

TATResult SendATCommandForResult(TPmInterfaceVantelo& link, const QByteArray& command, int pollMs)
{
    TAnswerCollector c(link);
    c.Clear();
    c.Write(command);
    c.Poll(pollMs, [&] { return c.Buffer().contains("OK") || c.Buffer().contains("ERROR"); });
    if (c.Buffer().contains("OK"))
        return TATResult::Ok;
    return c.Buffer().contains("ERROR") ? TATResult::Error : TATResult::None;
}

bool SendATCommandWaitOK(TPmInterfaceVantelo& link, const QByteArray& command)
{
    TAnswerCollector c(link);
    c.Clear();
    c.Write(command);
    return c.Poll(300, [&] { return c.Buffer().contains("OK"); });
}

bool SendATCommandWaitResult(TPmInterfaceVantelo& link, const QByteArray& command)
{
    return SendATCommandForResult(link, command, 100) == TATResult::Ok;
}

bool WriteScriptText(TPmInterfaceVantelo& link, const QByteArray& name, const QByteArray& text)
{
    return WriteScriptData(link, name, text);
}

bool WriteScriptData(TPmInterfaceVantelo& link, const QByteArray& name, const QByteArray& data)
{
    return WriteScriptDataForResult(link, name, data) == TATResult::Ok;
}

TATResult WriteScriptDataForResult(TPmInterfaceVantelo& link, const QByteArray& name, const QByteArray& data)
{
    if (!IsSafeModuleName(name))
        return TATResult::None;
    const QByteArray command = "at#wscript=\"" + name + "\"," + QByteArray::number(data.size()) + ",0\r";
    return StoreWithPrompt(link, command, data);
}

bool WriteModuleFileText(TPmInterfaceVantelo& link, const QByteArray& fileName, const QByteArray& text)
{
    return WriteModuleFileData(link, fileName, text, false);
}

bool WriteModuleFileData(TPmInterfaceVantelo& link, const QByteArray& fileName, const QByteArray& data, bool binary)
{
    return WriteModuleFileDataForResult(link, fileName, data, binary) == TATResult::Ok;
}

TATResult WriteModuleFileDataForResult(TPmInterfaceVantelo& link, const QByteArray& fileName, const QByteArray& data,
                                       bool binary)
{
    if (!IsSafeModuleName(fileName))
        return TATResult::None;
    const QByteArray command = "at#m2mwrite=\"" + fileName + "\"," + QByteArray::number(data.size())
        + (binary ? ",1" : "") + "\r";
    return StoreWithPrompt(link, command, data);
}

QString ModemFamilyFromVersion(const QString& answer)
{
    if (answer.contains(QLatin1String("Q2698"))) {
        const qsizetype dot = answer.indexOf(QLatin1Char('.'));
        const qsizetype start = dot > 0 ? dot - 1 : 0;
        return answer.mid(start, 4) + QStringLiteral("_Q2698");
    }
    if (answer.contains(QLatin1String("Q2406")))
        return QStringLiteral("Q2406");
    if (answer.contains(QLatin1String("Q24PL")))
        return QStringLiteral("Q24+");
    if (answer.contains(QLatin1String("MM-6280")))
        return QStringLiteral("Maxon");
    if (answer.contains(QLatin1String("Q26")))
        return QStringLiteral("Q26");
    return QStringLiteral("Unknown");
}

QString IdentifyModem(TPmInterfaceVantelo& link)
{
    TAnswerCollector c(link);
    if (!Wake(c, kIdentifyTries, kTypingGapMs, kAfterTypingMs))
        return QStringLiteral("NoResponse");
    for (int i = 0; i < kIdentifyTries; ++i) {
        c.Clear();
        c.Type("AT+CGMR\r", kTypingGapMs, kAfterTypingMs);
        if (!c.Buffer().isEmpty())
            return ModemFamilyFromVersion(CleanATAnswer(c.Buffer()));
    }
    return QStringLiteral("Unknown");
}

void EnterModemDownloadMode(TPmInterfaceVantelo& link)
{
    TAnswerCollector c(link);
    c.Type("at+wdwl\r", kTypingGapMs, 0);
}

void RestartModem(TPmInterfaceVantelo& link)
{
    TAnswerCollector c(link);
    c.Type("AT+CFUN=1\r", kTypingGapMs, 0);
}

QString StartOpenATApplication(TPmInterfaceVantelo& link)
{
    TAnswerCollector c(link);
    bool awake = false;
    for (int i = 0; i < kWakeTries && !awake; ++i) {
        c.Clear();
        c.Write("at\r");
        WaitFor(c.Clock(), 300, 300);
        awake = !c.Buffer().isEmpty();
    }
    if (!awake)
        return QStringLiteral("NoResponse");
    c.Clear();
    c.Type("AT+WOPEN=1\r", kTypingGapMs, kAfterTypingMs);
    c.Type("at\r", kTypingGapMs, 300);
    // Two commands, two final result lines: each comes off.
    return CleanATAnswer(CleanATAnswer(c.Buffer()).toLatin1());
}

QString ReadModemVersion(TPmInterfaceVantelo& link)
{
    TAnswerCollector c(link);
    if (!Wake(c, kIdentifyTries, kTypingGapMs, kAfterTypingMs))
        return QString();
    c.Clear();
    c.Type("AT^IVER?\r", kTypingGapMs, 0);
    if (!CollectAnswer(c))
        return QString();
    return CleanATAnswer(c.Buffer());
}
