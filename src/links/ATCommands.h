#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class TPmInterfaceVantelo;

// The AT-command channel to a cellular module on a link (the serial link in
// practice). Commands and answers are 8-bit text. Every wait runs on the
// link's clock and processes events; while a function runs it borrows the
// link's OnRx and puts the previous handler back before it returns.

// Sends command and returns the module's answer: what arrived up to its
// final result line ("OK" or "ERROR" on a line of its own), read over as
// many pieces as a slow line delivers, cleaned by CleanATAnswer; what came
// by the time-out (51 polls 300 ms apart) when no result line came; empty
// when nothing came. With wake set on a line of 9600 bit/s or less it
// first types "at\r" (up to 49 times) until the module answers, and gives
// "ERROR" when it never does.
[[nodiscard]] QString SendATCommand(TPmInterfaceVantelo& link, const QByteArray& command, bool wake);
// As SendATCommand, for a question whose answer counts only when the module
// completed it: the cleaned answer once "OK" came as its final result line;
// nothing when the module answered "ERROR", stopped within its answer, never
// woke or never answered.
[[nodiscard]] std::optional<QString> SendATQuery(TPmInterfaceVantelo& link, const QByteArray& command, bool wake);
// How the module ended its answer to a command: "OK", "ERROR" (its
// refusal), or neither (it never woke, stayed silent or stopped within its
// answer).
enum class [[nodiscard]] TATResult { Ok, Error, None };
struct TATAnswer {
    TATResult Result = TATResult::None;
    QString Text; // the cleaned answer (SendATCommand's rule) when Ok
};
// As SendATQuery, telling the module's refusal from its silence.
[[nodiscard]] TATAnswer SendATQueryResult(TPmInterfaceVantelo& link, const QByteArray& command, bool wake);
// True when "OK" came within 51 polls 300 ms apart.
[[nodiscard]] bool SendATCommandWaitOK(TPmInterfaceVantelo& link, const QByteArray& command);
// As SendATCommandWaitOK, ending at once on "ERROR": which of the two came,
// or neither within the 51 polls pollMs apart.
[[nodiscard]] TATResult SendATCommandForResult(TPmInterfaceVantelo& link, const QByteArray& command,
                                               int pollMs = 300);
// True on "OK", false on "ERROR" or nothing within 51 polls 100 ms apart.
[[nodiscard]] bool SendATCommandWaitResult(TPmInterfaceVantelo& link, const QByteArray& command);

// Stores a script in the module (at#wscript): waits for the ">>>" prompt,
// sends the bytes in pieces of at most 100 and waits for "OK". A name with a
// quote, a line break or another control character is refused unsent.
[[nodiscard]] bool WriteScriptText(TPmInterfaceVantelo& link, const QByteArray& name, const QByteArray& text);
[[nodiscard]] bool WriteScriptData(TPmInterfaceVantelo& link, const QByteArray& name, const QByteArray& data);
// Stores a file in the module's file system (at#m2mwrite); binary adds ",1".
[[nodiscard]] bool WriteModuleFileText(TPmInterfaceVantelo& link, const QByteArray& fileName, const QByteArray& text);
[[nodiscard]] bool WriteModuleFileData(TPmInterfaceVantelo& link, const QByteArray& fileName, const QByteArray& data,
                                       bool binary);
// As WriteScriptData and WriteModuleFileData, telling the module's "ERROR"
// (its refusal, to the command or to the bytes) from its silence; a name
// refused unsent is None.
[[nodiscard]] TATResult WriteScriptDataForResult(TPmInterfaceVantelo& link, const QByteArray& name,
                                                 const QByteArray& data);
[[nodiscard]] TATResult WriteModuleFileDataForResult(TPmInterfaceVantelo& link, const QByteArray& fileName,
                                                     const QByteArray& data, bool binary);

// The module family from AT+CGMR: "<d.dd>_Q2698", "Q2406", "Q24+", "Maxon",
// "Q26", "Unknown", or "NoResponse" when the module never answers "at".
[[nodiscard]] QString IdentifyModem(TPmInterfaceVantelo& link);
// The family for an AT+CGMR answer (the mapping IdentifyModem applies).
[[nodiscard]] QString ModemFamilyFromVersion(const QString& answer);
// Types "at+wdwl\r" one character every 10 ms: firmware download mode.
void EnterModemDownloadMode(TPmInterfaceVantelo& link);
// Types "AT+CFUN=1\r" one character every 10 ms.
void RestartModem(TPmInterfaceVantelo& link);
// Wakes the module ("at\r" every 300 ms, at most 49 tries), then types
// "AT+WOPEN=1\r" and "at\r". Returns what the module answered to those, or
// "NoResponse" when it never woke.
[[nodiscard]] QString StartOpenATApplication(TPmInterfaceVantelo& link);
// Wakes the module as IdentifyModem does and returns its answer to
// "AT^IVER?\r", read as SendATCommand reads; empty when it never answered.
[[nodiscard]] QString ReadModemVersion(TPmInterfaceVantelo& link);

// The answer text rule of SendATCommand (exposed for the terminal and tests):
// every "<<<" and a final "OK" line removed, blanks trimmed. Lines of the
// answer that begin with "OK" stay as they are.
[[nodiscard]] QString CleanATAnswer(const QByteArray& raw);
// True for a name that may go inside quotes of a module command.
[[nodiscard]] bool IsSafeModuleName(const QByteArray& name);
