#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Why a report file was not written. Cancelled: the user cancelled the
// export's options, which is no failure (nothing is written, nothing said).
enum class TReportWriteCode { Done, CannotCreate, CannotWrite, CannotReplace, Cancelled };

struct TReportWriteResult {
    TReportWriteCode Code = TReportWriteCode::Done;
    QString Detail; // the system's reason, for the log and the message
    // Written: a cancel is no file, so it is not Ok, nor a failure to tell.
    [[nodiscard]] bool Ok() const { return Code == TReportWriteCode::Done; }
    [[nodiscard]] bool Cancelled() const { return Code == TReportWriteCode::Cancelled; }
    [[nodiscard]] bool Failed() const { return !Ok() && !Cancelled(); }
};

// Writes a report file through a temporary file beside it that replaces the
// target only when everything was written, so a failure leaves neither a
// half file nor a stray temporary one, and an older file stays as it was.
// write fills the device and returns false when it could not.
[[nodiscard]] TReportWriteResult WriteReportFile(const QString& path, const std::function<bool(QIODevice&)>& write);
