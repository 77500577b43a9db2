#pragma once

#include "MessageBuffer.h"
#include "WeakRef.h"

#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

class TClock;
class TLoggerCommunication;

// The message-type grids of the diagnostic monitor, in tab order, and where
// an entry of each message type is filed (types 5-15 go to General).
enum class TDiagnosticsGrid : int { General = 0, DBA = 1, DBB = 2, Sdi12 = 3, SSI = 4 };
inline constexpr int kDiagnosticsGrids = 5;
[[nodiscard]] TDiagnosticsGrid GridOfMessageType(int type);
// The message type a grid shows and its name part in capture file names
// ("General", "DBA", "DBB", "SDI12", "SSI").
[[nodiscard]] int MessageTypeOfGrid(TDiagnosticsGrid grid);
[[nodiscard]] QString GridNamePart(TDiagnosticsGrid grid);

// A change of a selection box, sent by the poll after the click: a level
// code with its new state, or a message type with its new state.
struct TDiagnosticsChange {
    enum class TKind { Level, Type } Kind = TKind::Level;
    int Value = 0;
    bool On = false;
};

// The selection the logger reports: type bits (register 213) and level bits
// (register 214).
struct TDiagnosticsSelection {
    quint16 TypeBits = 0;
    quint16 LevelBits = 0;
};

// The poll of the monitor without its widgets: reads the message buffer,
// files each entry, writes a waiting change after the entries are shown,
// and appends captured entries to their CSV files.
class TDiagnosticsMonitor {
public:
    TDiagnosticsMonitor(TLoggerCommunication* comms, TClock& clock, QTimeZone zone, int timeOption);

    // The logger's selection; nullopt without a connection or when the read
    // failed (the monitor then does not poll).
    [[nodiscard]] std::optional<TDiagnosticsSelection> ReadSelection();

    // One poll. Entries go to onEntry in block order. False when polling
    // must stop: no connection, a failed read (the link is dropped), or a
    // failed change (the change stays waiting).
    bool Poll(const std::function<void(const TMessageEntry&, TDiagnosticsGrid)>& onEntry);

    // One waiting change; a later one replaces it.
    void SetPending(const TDiagnosticsChange& change) { FPending = change; }
    [[nodiscard]] bool HasPending() const { return FPending.has_value(); }

    // Capture: entries that arrive while it is on are appended to
    // "<folder>/<serial>_<name part><stamp>.csv"; the stamp
    // "_yyyymmdd_hhnnss" is made at the first captured entry of a run.
    void StartCapture(const QString& folder, const QString& serialNo);
    void StopCapture();
    [[nodiscard]] bool Capturing() const { return !FCaptureFolder.isEmpty(); }
    [[nodiscard]] QString CapturePath(TDiagnosticsGrid grid) const;
    // The last capture write's failure; capture stops at the first one.
    [[nodiscard]] const QString& CaptureError() const { return FCaptureError; }

private:
    bool WriteCapture(const TMessageEntry& entry, TDiagnosticsGrid grid);

    // Reads null once the window has let go of the device object.
    TWeakRef<TLoggerCommunication> FComms;
    TClock& FClock;
    QTimeZone FZone;
    int FTimeOption;
    std::optional<TDiagnosticsChange> FPending;
    QString FCaptureFolder;
    QString FCaptureSerial;
    QString FStamp;
    QString FCaptureError;
};

// Whether the last read of the message buffer was refused by the logger
// (the link then stays), and what the status line says of it (empty when
// it was not refused).
[[nodiscard]] bool MessageReadRefused(const TLoggerCommunication* comms);
[[nodiscard]] QString MessageReadRefusal(const TLoggerCommunication* comms);

// Reads the 480-byte message buffer and hands its entries to onEntry in
// block order, with the device marked busy for the read. False without a
// connection, or when the read failed or the link went (the link is then
// dropped, unless the logger refused the read, and no entry is handed on).
bool PollMessageBuffer(TLoggerCommunication* comms, int timeOption, const QTimeZone& zone,
                       const std::function<void(const TMessageEntry&)>& onEntry);

// One capture line: time of day, level number, the message line; a field
// holding a comma, quote or line break is quoted so the columns stay three.
[[nodiscard]] QByteArray DiagnosticsCsvLine(const TMessageEntry& entry);
// A serial number as a file-name part: characters other than letters,
// digits, '-' and '_' become '_'.
[[nodiscard]] QString SafeFileNamePart(const QString& text);
