/*
 * Follows a running SDI-12 bus scan to its end, copies the logger's result registers into the
 * configuration image and decodes the device records from there. WaitForSdi12Scan works on the
 * logger and the clock alone. The image links the other two steps, so ReadSdi12ScanResults has to
 * fill it before Sdi12ScanRecords can show a new scan.
 */
#include "Sdi12Scan.h"

#include "Clock.h"
#include "TLoggerCommunication.h"
#include "Windows1252.h"

#include <array>

namespace {

constexpr int kResultRegister = 220;
// Two bytes a register: 200 * 2 = 400 bytes, exactly the ten 40-byte records.
constexpr int kResultRegisters = 200;

QString ZeroEndedText(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return FromWindows1252(end < 0 ? bytes : bytes.left(end));
}

} // namespace

QString Sdi12CommandText(quint16 flags)
{
    if (!(flags & 0x80))
        return QStringLiteral("M");
    return flags & 0x100 ? QStringLiteral("CC") : QStringLiteral("C");
}

std::vector<TSdi12ScanRecord> Sdi12ScanRecords(const QByteArray& image)
{
    std::vector<TSdi12ScanRecord> records;
    if (image.size() < kSdi12ScanAreaOffset + kSdi12ScanRecords * kSdi12ScanRecordSize)
        return records;
    for (int k = 0; k < kSdi12ScanRecords; ++k) {
        const QByteArray r = image.mid(kSdi12ScanAreaOffset + k * kSdi12ScanRecordSize, kSdi12ScanRecordSize);
        TSdi12ScanRecord record;
        // Low byte first, as ReadSdi12ScanResults stores it. The quint8 casts keep a char of 0x80
        // or more from being sign-extended into the high byte: bytes 80 01 give 0x0180.
        record.Flags = quint16(quint8(r[0]) | quint8(r[1]) << 8);
        record.Address = quint8(r[2]);
        // An empty record is passed over, not taken as the end, so a position in the result is not
        // a record number.
        if (record.Address == 0)
            continue;
        record.Parameters = quint8(r[3]);
        record.Manufacturer = ZeroEndedText(r.mid(5, 9));
        record.Model = ZeroEndedText(r.mid(14, 26));
        records.push_back(record);
    }
    return records;
}

TResultCode ReadSdi12ScanResults(TLoggerCommunication& comms, QByteArray& image)
{
    if (image.size() < kSdi12ScanAreaOffset + 2 * kResultRegisters)
        return TResultCode::BadArgument;
    std::array<quint16, kResultRegisters> words{};
    const TResultCode r = comms.ReadRegisters(words.data(), kResultRegister, kResultRegisters);
    if (r != TResultCode::Done)
        return r;
    for (int i = 0; i < kResultRegisters; ++i) {
        image[kSdi12ScanAreaOffset + 2 * i] = char(words[size_t(i)] & 0xFF);
        image[kSdi12ScanAreaOffset + 2 * i + 1] = char(words[size_t(i)] >> 8);
    }
    return TResultCode::Done;
}

TSdi12ScanEnd WaitForSdi12Scan(TLoggerCommunication& comms, TClock& clock, const TSdi12ScanWait& wait)
{
    const auto stop = [&comms, &wait] {
        const TResultCode r = comms.StopSdi12Scan();
        if (wait.Stopped)
            wait.Stopped(r);
    };
    int progress = 0;
    int highest = 0;
    qint64 movedAt = clock.ElapsedMs();
    for (;;) {
        if (wait.CancelRequested && wait.CancelRequested()) {
            stop();
            return TSdi12ScanEnd::Cancelled;
        }
        if (wait.TakeStopRequest && wait.TakeStopRequest()) {
            stop();
            if (progress >= 100)
                return TSdi12ScanEnd::Finished;
            // No poll or pause in this pass: a cancel is looked for again at once, and the stall
            // time keeps running from movedAt.
            continue;
        }
        quint16 percent = 0;
        quint16 devices = 0;
        if (comms.ReadSdi12ScanProgress(percent, devices) != TResultCode::Done)
            return TSdi12ScanEnd::CommsLost;
        // Only a new highest figure is the scan moving on: a logger whose
        // figure swings back and forth would otherwise be waited on for ever.
        if (percent > highest) {
            highest = percent;
            movedAt = clock.ElapsedMs();
        }
        progress = percent;
        if (wait.Progress)
            wait.Progress(percent, devices);
        if (progress >= 100)
            return TSdi12ScanEnd::Finished;
        clock.Pump(kSdi12ScanPollMs);
        // With the highest figure reached at 5,000 ms and none above it since, the wait ends at
        // the first check from 125,000 ms on.
        if (clock.ElapsedMs() - movedAt >= kSdi12ScanStallMs) {
            stop();
            return TSdi12ScanEnd::TimedOut;
        }
    }
}
