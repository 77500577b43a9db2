#pragma once

#include "TSimChannel.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class QTimer;
class TClock;

// The cellular module on the serial path, answering AT commands as the
// modules the program drives do. Commands end with a carriage return and may
// arrive one character at a time. Answers are "\r\n<text>\r\n\r\nOK\r\n",
// "\r\nOK\r\n" or "\r\nERROR\r\n".
class TSimModem final : public TSimPeer {
public:
    enum class TMode {
        Normal,
        Silent, // never answers anything
        Error,  // answers "ERROR" to everything
    };

    TSimModem();
    ~TSimModem() override;
    TSimModem(const TSimModem&) = delete;
    TSimModem& operator=(const TSimModem&) = delete;

    TMode Mode = TMode::Normal;
    // "at" lines to ignore before the module wakes (tests of wake-up retries).
    int SleepyLines = 0;
    // The terminal's wake-up lines ("at^it") to ignore before the module
    // answers one.
    int SleepyWakeUps = 0;
    // The AT+CGMR answer, which selects the module family.
    QByteArray VersionAnswer = "R7.53.0.A1 Q2698 201512";
    // The AT^IVER? answer.
    QByteArray IverAnswer = "\"Open AT OS\",\"6.63\"";
    // Answers for other commands, keyed by the command in lower case without
    // the carriage return; the text goes before the final OK. An answer of
    // exactly "ERROR" is sent as the error answer.
    QMap<QByteArray, QByteArray> Answers;
    // Commands (lower case, without the carriage return) the module takes
    // but never answers: a module busy with something else for that moment.
    QSet<QByteArray> SilentTo;
    // A module that keeps its file-system password: changing it needs the
    // one in force (none at first), entering it needs the right one.
    // Otherwise every at#filepwd line is answered OK.
    bool KeepsFileSystemPassword = false;
    // A store (at#wscript, at#m2mwrite) whose data all came is kept, but its
    // final OK is lost on the line.
    bool LoseStoreOk = false;
    // Once a store is kept the module falls silent (Mode becomes Silent),
    // before its OK: a module that took the write and then stopped.
    bool SilentAfterStore = false;
    // Store commands are refused with ERROR (a locked file system); every
    // other command is answered as usual.
    bool RefuseStores = false;
    // Commands answered "ERROR" whatever they ask: each one whose lower-case
    // text begins with one of these, and the n-th command line from now on
    // (1 = the next line; -1: none; counted in Commands from ErrorCountFrom).
    QList<QByteArray> ErrorToPrefixes;
    int ErrorToCommand = -1;
    int ErrorCountFrom = 0;
    int Errors = 0;         // "ERROR" answers the module gave
    QByteArray FileSystemPassword;

    // A slow line (a module at 9600 bit/s): everything the module sends goes
    // out in pieces of pieceSize bytes, one piece every gapMs on clock, so
    // the program reads one answer in several parts. pieceSize 0 sends whole.
    void SetSlowLine(TClock& clock, int pieceSize, int gapMs);

    // A GT 4G module that keeps its programs (off: the inventory commands
    // are answered only from Answers): Files holds the program files
    // (at#m2mwrite, by name without a folder; at#m2mdel="/mod/<name>"
    // removes one and its setting), ProgramRuns the run setting of each
    // registered one (at#m2mrun=<n>,"<name>", refused for a file it does not
    // hold); at#m2mread="/mod/appcfg.ini" reads the settings back as
    // "name=" and "run=" items and at#m2mlist lists the settings and the
    // files with their sizes.
    // A program given run setting 2 becomes the one the module runs: every
    // other program's setting goes to 0 (kept, not run).
    bool KeepsPrograms = false;
    QMap<QByteArray, int> ProgramRuns;
    // A module whose at#m2mdel removes the file but leaves its entry in the
    // settings file (set to 0, not run): the settings then name a program
    // the module no longer holds.
    bool DeleteKeepsSetting = false;
    // A Brellow GT module that keeps its scripts (off: the script inventory
    // commands are answered only from Answers): Scripts holds them (the
    // configuration and calibration scripts among them), EnabledScript the
    // one that runs. at#escript? names it, at#lscript lists every script
    // with its size, at#escript="<name>" enables a held one and
    // at#dscript="<name>" removes one (the enabled one too, which leaves
    // none enabled); a name it does not hold is refused.
    bool KeepsScripts = false;
    QByteArray EnabledScript;
    // A module that holds no program yet refuses its inventory: a GT 4G
    // without its settings file answers "ERROR" to at#m2mread of
    // "/mod/appcfg.ini" (made by its first at#m2mrun) and lists no such
    // file; a GT holding no generation script answers "ERROR" to
    // at#escript? and at#lscript.
    bool RefusesEmptyInventory = false;
    // Commands (lower case, by the start of their text) the module carries
    // out but whose answer is lost on the line: a store keeps its data, a
    // switch or removal takes effect, and no OK comes back.
    QList<QByteArray> LoseAnswerTo;
    // Commands (lower case, by the start of their text) at which the serial
    // line is cut: CutBefore, the command never reaches the module; CutAfter,
    // the module carries it out (a store keeps its data) and the line goes
    // before its answer. LineCut tells that it went; nothing after the cut
    // reaches the module.
    QList<QByteArray> CutBefore;
    QList<QByteArray> CutAfter;
    bool LineCut = false;
    // The program the module runs: a held file whose run setting is not 0;
    // empty when none (the first in name order when several).
    [[nodiscard]] QByteArray RunningProgram() const;

    // What the module was told.
    std::vector<QByteArray> Commands;   // every command line, as typed
    QMap<QByteArray, QByteArray> Scripts; // at#wscript name -> bytes
    QMap<QByteArray, QByteArray> Files;   // at#m2mwrite name -> bytes
    // Command lines that came while the answer to the one before was still
    // going out on a slow line: a second command started under the first.
    int Overlaps = 0;
    std::vector<std::pair<QByteArray, QByteArray>> OverlapLog; // (answering, came)
    int Restarts = 0;       // AT+CFUN=1
    int DownloadModes = 0;  // at+wdwl
    int OpenATStarts = 0;   // AT+WOPEN=1

    void Received(TSimChannel& channel, const QByteArray& bytes) override;
    void Closed(TSimChannel& channel) override;

private:
    void Command(TSimChannel& channel, const QByteArray& line);
    void CarryOut(TSimChannel& channel, const QByteArray& line, const QByteArray& lower);
    void Answer(TSimChannel& channel, const QByteArray& text);
    void Ok(TSimChannel& channel);
    void Error(TSimChannel& channel);
    void FileSystemPasswordLine(TSimChannel& channel, const QByteArray& line);
    // The program commands of a module that keeps its programs; false for
    // any other line.
    bool ProgramLine(TSimChannel& channel, const QByteArray& line);
    // The script commands of a module that keeps its scripts; false for
    // any other line.
    bool ScriptLine(TSimChannel& channel, const QByteArray& line);
    // Every byte the module sends passes here (whole, or paced on a slow line).
    void Emit(TSimChannel& channel, const QByteArray& bytes);
    void SendDuePiece();

    QByteArray FLine;
    // The answer to the command being carried out is lost (LoseAnswerTo);
    // a store's is lost once its data came.
    bool FMuted = false;
    bool FLoseStoreAnswer = false;
    bool FCutAfterStore = false; // the line goes once the store's data came
    QByteArray FAnswering; // the command whose answer goes out paced
    // Data mode after a store command: the bytes still expected and where they go.
    qsizetype FDataLeft = 0;
    QByteArray FData;
    QByteArray FDataName;
    bool FDataIsScript = false;
    // Slow line: pieces waiting to go out, and when the next may.
    TClock* FPaceClock = nullptr;
    int FPieceSize = 0;
    int FPieceGapMs = 0;
    TSimChannel* FPaceChannel = nullptr;
    std::deque<QByteArray> FPieces;
    qint64 FNextPieceMs = 0;
    std::unique_ptr<QTimer> FPaceTimer;
};
