#include "DiagnosticsMonitor.h"

#include "Clock.h"
#include "RequestFailureText.h"
#include "TLoggerCommunication.h"
#include "TPmPelmoraProtocol.h"
#include "Texts.h"
#include "texts/Miscellaneousstrings.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>

#include <array>

namespace {

const char* const kCaptureHeader = "TimeStamp,Debug Level,Message\n";

QByteArray CsvField(const QString& text)
{
    QByteArray bytes = ToWindows1252(text);
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

} // namespace

TDiagnosticsGrid GridOfMessageType(int type)
{
    switch (type) {
    case 1: return TDiagnosticsGrid::Sdi12;
    case 2: return TDiagnosticsGrid::DBA;
    case 3: return TDiagnosticsGrid::DBB;
    case 4: return TDiagnosticsGrid::SSI;
    default: return TDiagnosticsGrid::General;
    }
}

int MessageTypeOfGrid(TDiagnosticsGrid grid)
{
    static constexpr std::array<int, kDiagnosticsGrids> kTypes{0, 2, 3, 1, 4};
    return kTypes[static_cast<size_t>(grid)];
}

QString GridNamePart(TDiagnosticsGrid grid)
{
    static const std::array<const char*, kDiagnosticsGrids> kNames{"General", "DBA", "DBB", "SDI12", "SSI"};
    return QString::fromLatin1(kNames[static_cast<size_t>(grid)]);
}

bool MessageReadRefused(const TLoggerCommunication* comms)
{
    return comms && comms->Connected() && comms->Protocol() && comms->Protocol()->Status() == commsstatus::Refused;
}

QString MessageReadRefusal(const TLoggerCommunication* comms)
{
    return MessageReadRefused(comms)
               ? RequestFailureText(comms->Protocol(), true, Tr(Miscellaneousstrings::MessageBufferRead))
               : QString();
}

bool PollMessageBuffer(TLoggerCommunication* comms, int timeOption, const QTimeZone& zone,
                       const std::function<void(const TMessageEntry&)>& onEntry)
{
    if (!comms || !comms->Connected())
        return false;
    std::array<quint8, kMessageBlockSize> block{};
    const TResultCode read = comms->ReadMessageBuffer(block.data());
    if (read != TResultCode::Done || !comms->Connected()) {
        // A refusal is the logger's answer: the link stays.
        if (!MessageReadRefused(comms))
            comms->Disconnect();
        return false;
    }
    DecodeMessageBlock(QByteArrayView(block.data(), block.size()), timeOption, zone, onEntry);
    return true;
}

QByteArray DiagnosticsCsvLine(const TMessageEntry& entry)
{
    return CsvField(entry.Time.time().toString(QStringLiteral("HH:mm:ss"))) + ',' +
           QByteArray::number(entry.Level + 1) + ',' + CsvField(MessageLine(entry)) + '\n';
}

QString SafeFileNamePart(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_')
                   ? c
                   : QLatin1Char('_');
    return out;
}

TDiagnosticsMonitor::TDiagnosticsMonitor(TLoggerCommunication* comms, TClock& clock, QTimeZone zone, int timeOption)
    : FComms(comms), FClock(clock), FZone(std::move(zone)), FTimeOption(timeOption)
{
}

std::optional<TDiagnosticsSelection> TDiagnosticsMonitor::ReadSelection()
{
    if (!FComms || !FComms->Connected())
        return std::nullopt;
    TDiagnosticsSelection s;
    if (FComms->ReadDiagnosticsMode(s.TypeBits, s.LevelBits) != TResultCode::Done)
        return std::nullopt;
    return s;
}

bool TDiagnosticsMonitor::Poll(const std::function<void(const TMessageEntry&, TDiagnosticsGrid)>& onEntry)
{
    const bool read = PollMessageBuffer(FComms, FTimeOption, FZone, [&](const TMessageEntry& entry) {
        const TDiagnosticsGrid grid = GridOfMessageType(entry.Type);
        onEntry(entry, grid);
        if (Capturing() && !WriteCapture(entry, grid))
            StopCapture();
    });
    if (!read)
        return false;
    if (FPending) {
        const TDiagnosticsChange change = *FPending;
        const TResultCode r = change.Kind == TDiagnosticsChange::TKind::Level
                                  ? FComms->SetMessageLevelMask(quint16(change.Value), change.On)
                                  : FComms->SetMessageTypeMask(quint16(change.Value), change.On);
        if (r != TResultCode::Done)
            FComms->Disconnect();
    }
    if (!FComms->Connected())
        return false;
    FPending.reset();
    return true;
}

void TDiagnosticsMonitor::StartCapture(const QString& folder, const QString& serialNo)
{
    FCaptureFolder = folder;
    FCaptureSerial = SafeFileNamePart(serialNo);
    FStamp.clear();
    FCaptureError.clear();
}

void TDiagnosticsMonitor::StopCapture()
{
    FCaptureFolder.clear();
    FStamp.clear();
}

QString TDiagnosticsMonitor::CapturePath(TDiagnosticsGrid grid) const
{
    return QDir(FCaptureFolder).filePath(FCaptureSerial + QLatin1Char('_') + GridNamePart(grid) + FStamp +
                                         QStringLiteral(".csv"));
}

bool TDiagnosticsMonitor::WriteCapture(const TMessageEntry& entry, TDiagnosticsGrid grid)
{
    if (FStamp.isEmpty())
        FStamp = FClock.NowUtc().toTimeZone(FZone).toString(QStringLiteral("_yyyyMMdd_HHmmss"));
    const QString path = CapturePath(grid);
    QFile file(path);
    const bool fresh = !file.exists();
    QByteArray bytes = fresh ? QByteArray(kCaptureHeader) : QByteArray();
    bytes += DiagnosticsCsvLine(entry);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()) {
        FCaptureError = QStringLiteral("Cannot write the capture file %1: %2").arg(QDir::toNativeSeparators(path),
                                                                                  file.errorString());
        return false;
    }
    return true;
}
