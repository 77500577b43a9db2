/*
 * Plays a modem's AT command line for tests. Received gathers bytes into lines, or into the data
 * of a store in progress; Command records each line and applies the faults a test has set;
 * CarryOut does what the command asks and answers. Answers leave through Emit, at once or in
 * pieces paced by a clock. Scripts, files, run settings and the password are kept between
 * commands, so later answers reflect earlier ones. Because muting acts in Emit, a command can take
 * effect while its answer is lost.
 */
#include "TSimModem.h"

#include "Clock.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {
// A slow line looks at every pass of the event loop whether its next piece
// is due on its clock, so pieces keep pace with a manual clock however
// little real time its steps take.
constexpr int kPaceCheckMs = 0;
} // namespace

// The keys are lower case because CarryOut looks up the lower-cased line.
TSimModem::TSimModem()
{
    Answers.insert("ati4", "Q2698 GSM/GPRS module");
    Answers.insert("at+csq", "+CSQ: 17,99");
}

TSimModem::~TSimModem() = default;

// The clock is kept by pointer and must outlive its use here. A second call changes the pace and
// keeps the timer; a pieceSize of 0 or less makes Emit send answers whole.
void TSimModem::SetSlowLine(TClock& clock, int pieceSize, int gapMs)
{
    FPaceClock = &clock;
    FPieceSize = pieceSize;
    FPieceGapMs = gapMs;
    if (!FPaceTimer) {
        FPaceTimer = std::make_unique<QTimer>();
        FPaceTimer->setInterval(kPaceCheckMs);
        QObject::connect(FPaceTimer.get(), &QTimer::timeout, [this] { SendDuePiece(); });
    }
}

// Cuts an answer into pieces behind those already queued, so answers keep their order: 10 bytes at
// size 4 go as 4, 4 and 2. Nothing is queued while muted.
void TSimModem::Emit(TSimChannel& channel, const QByteArray& bytes)
{
    if (FMuted)
        return;
    if (FPieceSize <= 0 || !FPaceClock) {
        channel.Send(bytes);
        return;
    }
    // One queue serves one channel at a time; pieces left for another are dropped rather than sent
    // to the wrong one.
    if (FPaceChannel != &channel)
        FPieces.clear();
    FPaceChannel = &channel;
    for (qsizetype at = 0; at < bytes.size(); at += FPieceSize)
        FPieces.push_back(bytes.mid(at, FPieceSize));
    // The first piece goes out now if it is due, and the timer runs just for what remains.
    SendDuePiece();
    if (!FPieces.empty())
        FPaceTimer->start();
}

// Sends at most one piece per call. The gap counts from the actual sending, so a clock that jumps
// from 0 to 200 with a gap of 50 releases one piece and makes the next due at 250.
void TSimModem::SendDuePiece()
{
    if (FPieces.empty() || !FPaceChannel) {
        FPaceTimer->stop();
        return;
    }
    const qint64 now = FPaceClock->ElapsedMs();
    if (now < FNextPieceMs)
        return;
    const QByteArray piece = FPieces.front();
    // The queue and the next due time are brought up to date before Send, so a call arriving
    // during it would not send the same piece again.
    FPieces.pop_front();
    FNextPieceMs = now + FPieceGapMs;
    FPaceChannel->Send(piece);
    if (FPieces.empty())
        FPaceTimer->stop();
}

// The queue holds a bare pointer to its channel, so it must be forgotten before the channel goes.
// The closing of some other channel leaves the pacing alone.
void TSimModem::Closed(TSimChannel& channel)
{
    if (FPaceChannel != &channel)
        return;
    FPieces.clear();
    FPaceChannel = nullptr;
    if (FPaceTimer)
        FPaceTimer->stop();
}

void TSimModem::Answer(TSimChannel& channel, const QByteArray& text)
{
    Emit(channel, "\r\n" + text + "\r\n\r\nOK\r\n");
}

void TSimModem::Ok(TSimChannel& channel)
{
    Emit(channel, "\r\nOK\r\n");
}

// Counts the error even when muting keeps the answer from going out.
void TSimModem::Error(TSimChannel& channel)
{
    ++Errors;
    Emit(channel, "\r\nERROR\r\n");
}

// Input may be split anywhere: the unfinished line and the count of data bytes still expected
// carry over to the next call.
void TSimModem::Received(TSimChannel& channel, const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Tested for each byte, since a command earlier in the same bytes may have cut the line;
        // the rest is then lost.
        if (LineCut)
            return;
        // Data is taken raw, so a carriage return inside it ends no command. Bytes after the data
        // are read as commands again.
        if (FDataLeft > 0) {
            const qsizetype take = qMin(FDataLeft, bytes.size() - i);
            FData += bytes.mid(i, take);
            FDataLeft -= take;
            // The loop adds the last 1: with 5 bytes expected at i = 0, i becomes 4 here and the
            // next pass starts at 5.
            i += take - 1;
            if (FDataLeft == 0) {
                (FDataIsScript ? Scripts : Files).insert(FDataName, FData);
                // The data is already stored, so the sender loses the line without learning that
                // the store succeeded.
                if (FCutAfterStore) {
                    FCutAfterStore = false;
                    LineCut = true;
                    channel.Drop();
                    return;
                }
                // Set before the answer below, so the OK of this very store is withheld too.
                if (SilentAfterStore)
                    Mode = TMode::Silent;
                if (Mode != TMode::Silent && !LoseStoreOk && !FLoseStoreAnswer)
                    Ok(channel);
                // Holds for one store; the next is answered unless it is marked again.
                FLoseStoreAnswer = false;
            }
            continue;
        }
        const char ch = bytes[i];
        // Line feeds are dropped and the carriage return ends a line, so CR LF does not produce a
        // second, empty command.
        if (ch == '\n')
            continue;
        if (ch != '\r') {
            FLine += ch;
            continue;
        }
        const QByteArray line = FLine.trimmed();
        FLine.clear();
        if (!line.isEmpty())
            Command(channel, line);
    }
}

// The order of the checks decides which fault wins: silence, then errors, then cuts, then lost
// answers. A store stopped before CarryOut opens no data phase, so data sent anyway is read as
// command lines.
void TSimModem::Command(TSimChannel& channel, const QByteArray& line)
{
    // Recorded before any fault, so unanswered commands are listed and counted too.
    Commands.push_back(line);
    // Pieces still queued mean the previous answer is not fully out. FAnswering still names that
    // earlier command here and is replaced just below.
    if (!FPieces.empty() && FPaceChannel == &channel) {
        ++Overlaps;
        OverlapLog.emplace_back(FAnswering, line);
    }
    FAnswering = line;
    if (Mode == TMode::Silent)
        return;
    const QByteArray lower = line.toLower();
    // Compares whole lines with the lower-cased command, so entries must be lower case; the prefix
    // lists are lower-cased when compared.
    if (SilentTo.contains(lower))
        return;
    // Each unanswered line uses up one count, so with SleepyLines at 2 the third "at" gets
    // through.
    if (lower == "at" && SleepyLines > 0) {
        --SleepyLines;
        return;
    }
    if (lower == "at^it" && SleepyWakeUps > 0) {
        --SleepyWakeUps;
        return;
    }
    // Commands already includes this line: with ErrorCountFrom 4 and ErrorToCommand 2, the sixth
    // command recorded fails.
    const bool errorByNumber = ErrorToCommand > 0 && int(Commands.size()) - ErrorCountFrom == ErrorToCommand;
    const bool errorByText = std::any_of(ErrorToPrefixes.cbegin(), ErrorToPrefixes.cend(),
                                         [&](const QByteArray& prefix) { return lower.startsWith(prefix.toLower()); });
    if (Mode == TMode::Error || errorByNumber || errorByText) {
        Error(channel);
        return;
    }
    const auto listed = [&](const QList<QByteArray>& prefixes) {
        return std::any_of(prefixes.cbegin(), prefixes.cend(),
                           [&](const QByteArray& prefix) { return lower.startsWith(prefix.toLower()); });
    };
    const bool isStore = lower.startsWith("at#wscript=") || lower.startsWith("at#m2mwrite=");
    // The line goes before the command is carried out, so nothing it asked for has happened.
    if (listed(CutBefore)) {
        LineCut = true;
        channel.Drop();
        return;
    }
    if (listed(CutAfter)) {
        if (isStore) {
            // The data prompt goes out; the line goes once the data came.
            FCutAfterStore = true;
            CarryOut(channel, line, lower);
            return;
        }
        // Carried out without an answer, then cut: the change stands although the sender saw no
        // OK.
        FMuted = true;
        CarryOut(channel, line, lower);
        FMuted = false;
        LineCut = true;
        channel.Drop();
        return;
    }
    const bool lose = listed(LoseAnswerTo);
    if (lose && (lower.startsWith("at#wscript=") || lower.startsWith("at#m2mwrite="))) {
        // The data prompt goes out; the answer after the data is lost.
        FLoseStoreAnswer = true;
    } else if (lose) {
        // The effect stays while the answer is dropped. After a lost at#dscript, for example, a
        // script kept by name is gone, and deleting it again meets an error.
        FMuted = true;
        CarryOut(channel, line, lower);
        FMuted = false;
        return;
    }
    CarryOut(channel, line, lower);
}

// The first match wins. Kept programs and scripts come before Answers, so a canned text cannot
// hide their state; the built-in replies come after it and can be overridden.
void TSimModem::CarryOut(TSimChannel& channel, const QByteArray& line, const QByteArray& lower)
{
    static const QRegularExpression store(QStringLiteral("^at#(wscript|m2mwrite)=\"([^\"]+)\",(\\d+)(,\\d+)?$"));
    const QRegularExpressionMatch m = store.match(QString::fromLatin1(lower));
    if (m.hasMatch() && RefuseStores) {
        Error(channel);
        return;
    }
    if (m.hasMatch()) {
        // Keep the name as typed (the match ran on the lower-case copy).
        const qsizetype q1 = line.indexOf('"');
        // Takes what lies between the first two quotes: in at#wscript="Abc",12 they are at 11 and
        // 15, giving the 3 characters from 12.
        FDataName = line.mid(q1 + 1, line.indexOf('"', q1 + 1) - q1 - 1);
        FDataIsScript = m.captured(1) == QLatin1String("wscript");
        FDataLeft = m.captured(3).toLongLong();
        FData.clear();
        Emit(channel, "\r\n>>>");
        // With no data to wait for, Received would not complete the store, so it is finished here.
        if (FDataLeft == 0) {
            (FDataIsScript ? Scripts : Files).insert(FDataName, QByteArray());
            Ok(channel);
        }
        return;
    }
    if (KeepsPrograms && ProgramLine(channel, line))
        return;
    if (KeepsScripts && ScriptLine(channel, line))
        return;
    if (Answers.contains(lower)) {
        const QByteArray a = Answers.value(lower);
        // The text "ERROR" gives an error and an empty entry a bare OK; anything else is sent with
        // OK after it.
        if (a == "ERROR")
            Error(channel);
        else if (a.isEmpty())
            Ok(channel);
        else
            Answer(channel, a);
        return;
    }
    // A script or file the module holds is read back by its name.
    static const QRegularExpression read(QStringLiteral("^at#(rscript|m2mread)=\"([^\"]+)\"$"));
    const QRegularExpressionMatch r = read.match(QString::fromLatin1(lower));
    if (r.hasMatch()) {
        const qsizetype q1 = line.indexOf('"');
        const QByteArray name = line.mid(q1 + 1, line.indexOf('"', q1 + 1) - q1 - 1);
        // Names are matched as typed, capitals included.
        const QMap<QByteArray, QByteArray>& held = r.captured(1) == QLatin1String("rscript") ? Scripts : Files;
        if (held.contains(name))
            Answer(channel, held.value(name));
        else
            Error(channel);
        return;
    }
    if (KeepsFileSystemPassword && lower.startsWith("at#filepwd=")) {
        FileSystemPasswordLine(channel, line);
        return;
    }
    // Accepted without changing anything. The script, program and password forms arrive here when
    // the modem does not keep that state, or when the keeping methods did not recognise the line.
    if (lower == "at" || lower.startsWith("at#filepwd") || lower.startsWith("at+cclk=") || lower == "at#execscr"
        || lower.startsWith("at#dscript") || lower.startsWith("at#escript=") || lower.startsWith("at#m2mdel")
        || lower.startsWith("at#m2mrun")) {
        Ok(channel);
        return;
    }
    if (lower == "at+cgmr") {
        Answer(channel, VersionAnswer);
        return;
    }
    if (lower == "at^iver?") {
        Answer(channel, IverAnswer);
        return;
    }
    if (lower == "at+cfun=1") {
        ++Restarts;
        Ok(channel);
        return;
    }
    if (lower == "at+wdwl") {
        ++DownloadModes;
        Answer(channel, "+WDWL: 0");
        return;
    }
    if (lower == "at+wopen=1") {
        ++OpenATStarts;
        Ok(channel);
        return;
    }
    // Counted as a restart like at+cfun=1, but without an answer.
    if (lower == "at#reboot") {
        ++Restarts;
        return;
    }
    Error(channel);
}

// A program counts as running if its setting is not 0 and its file is present; the first such
// entry is given, or an empty name if there is none.
QByteArray TSimModem::RunningProgram() const
{
    for (auto it = ProgramRuns.cbegin(); it != ProgramRuns.cend(); ++it)
        if (it.value() != 0 && Files.contains(it.key()))
            return it.key();
    return {};
}

// Returns true once it has answered, with an error too; false lets CarryOut go on looking.
bool TSimModem::ProgramLine(TSimChannel& channel, const QByteArray& line)
{
    static const QRegularExpression run(QStringLiteral("^at#m2mrun=([0-9]),\"([^\"/]+)\"$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression del(QStringLiteral("^at#m2mdel=\"/mod/([^\"/]+)\"$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(line);
    const QByteArray lower = line.toLower();
    if (const QRegularExpressionMatch m = run.match(text); m.hasMatch()) {
        const QByteArray name = m.captured(2).toLatin1();
        if (!Files.contains(name)) {
            Error(channel);
            return true;
        }
        const int runSetting = m.captured(1).toInt();
        // Setting 2 stops the others: with A at 1, setting B to 2 leaves A at 0 and B at 2. Other
        // values touch the named program alone.
        if (runSetting == 2) {
            for (auto it = ProgramRuns.begin(); it != ProgramRuns.end(); ++it)
                if (it.key() != name && it.value() != 0)
                    it.value() = 0;
        }
        ProgramRuns.insert(name, runSetting);
        Ok(channel);
        return true;
    }
    if (const QRegularExpressionMatch m = del.match(text); m.hasMatch()) {
        const QByteArray name = m.captured(1).toLatin1();
        if (!Files.contains(name)) {
            Error(channel);
            return true;
        }
        Files.remove(name);
        // The file is gone either way; what differs is whether the settings still list the name,
        // with run=0.
        if (DeleteKeepsSetting && ProgramRuns.contains(name))
            ProgramRuns[name] = 0;
        else
            ProgramRuns.remove(name);
        Ok(channel);
        return true;
    }
    // Emptiness is judged by the settings, not the files, so a deleted program whose setting was
    // kept still counts.
    if (lower == "at#m2mread=\"/mod/appcfg.ini\"" && RefusesEmptyInventory && ProgramRuns.isEmpty()) {
        Error(channel);
        return true;
    }
    if (lower == "at#m2mread=\"/mod/appcfg.ini\"") {
        QByteArray settings = "[app]";
        for (auto it = ProgramRuns.cbegin(); it != ProgramRuns.cend(); ++it)
            settings += "\r\nname=" + it.key() + "\r\nrun=" + QByteArray::number(it.value());
        Answer(channel, settings);
        return true;
    }
    if (lower == "at#m2mlist") {
        // The settings file heads the list, except where an empty inventory is refused and no
        // settings exist.
        QByteArray list = RefusesEmptyInventory && ProgramRuns.isEmpty() ? "" : "#M2MLIST: \"/mod/appcfg.ini\",120";
        for (auto it = Files.cbegin(); it != Files.cend(); ++it)
            if (!it.key().contains('/')) // the files of the root ("/config") are no programs
                list += (list.isEmpty() ? "" : "\r\n") + ("#M2MLIST: \"/mod/" + it.key() + "\","
                                                         + QByteArray::number(it.value().size()));
        Answer(channel, list);
        return true;
    }
    return false;
}

void TSimModem::FileSystemPasswordLine(TSimChannel& channel, const QByteArray& line)
{
    // at#filepwd=2,"<old>","<new>" changes the password from the one in
    // force; at#filepwd=1,"<password>" enters it.
    static const QRegularExpression change(QStringLiteral("^at#filepwd=2,\"([^\"]*)\",\"([^\"]*)\"$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression enter(QStringLiteral("^at#filepwd=1,\"([^\"]*)\"$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(line);
    // The old password must match the one in force. While none is set that is the empty one, so ""
    // followed by the new one sets the first.
    if (const QRegularExpressionMatch m = change.match(text); m.hasMatch() && m.captured(1).toLatin1() == FileSystemPassword) {
        FileSystemPassword = m.captured(2).toLatin1();
        Ok(channel);
        return;
    }
    // With no password in force there is nothing to enter, and even an empty one gets an error.
    if (const QRegularExpressionMatch m = enter.match(text);
        m.hasMatch() && !FileSystemPassword.isEmpty() && m.captured(1).toLatin1() == FileSystemPassword) {
        Ok(channel);
        return;
    }
    Error(channel);
}

// Answers the script commands from the held scripts and returns false for other lines, as
// ProgramLine does.
bool TSimModem::ScriptLine(TSimChannel& channel, const QByteArray& line)
{
    static const QRegularExpression enable(QStringLiteral("^at#escript=\"([^\"]+)\"$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression remove(QStringLiteral("^at#dscript=\"([^\"]+)\"$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(line);
    const QByteArray lower = line.toLower();
    if (const QRegularExpressionMatch m = enable.match(text); m.hasMatch()) {
        const QByteArray name = m.captured(1).toLatin1();
        if (!Scripts.contains(name)) {
            Error(channel);
            return true;
        }
        // One script is enabled at a time, so this replaces the former one.
        EnabledScript = name;
        Ok(channel);
        return true;
    }
    if (const QRegularExpressionMatch m = remove.match(text); m.hasMatch()) {
        const QByteArray name = m.captured(1).toLatin1();
        if (!Scripts.contains(name)) {
            Error(channel);
            return true;
        }
        Scripts.remove(name);
        // Keeps EnabledScript from naming a removed script; at#escript? then answers with an empty
        // name.
        if (EnabledScript == name)
            EnabledScript.clear();
        Ok(channel);
        return true;
    }
    // Looks for names starting with "BrellowGT_" alone, so both queries can be refused while other
    // scripts are held.
    const bool noGeneration = std::none_of(Scripts.keyBegin(), Scripts.keyEnd(),
                                           [](const QByteArray& name) { return name.startsWith("BrellowGT_"); });
    if ((lower == "at#escript?" || lower == "at#lscript") && RefusesEmptyInventory && noGeneration) {
        Error(channel);
        return true;
    }
    if (lower == "at#escript?") {
        Answer(channel, "#ESCRIPT: \"" + EnabledScript + "\"");
        return true;
    }
    if (lower == "at#lscript") {
        QByteArray list;
        for (auto it = Scripts.cbegin(); it != Scripts.cend(); ++it)
            list += (list.isEmpty() ? "" : "\r\n") + ("#LSCRIPT: \"" + it.key() + "\"," + QByteArray::number(it.value().size()));
        Answer(channel, list);
        return true;
    }
    return false;
}
