#include "HeldPrograms.h"

#include <QLocale>
#include <QString>
#include <QtEndian>

#include <cmath>

namespace {

bool IsK8(int type)
{
    return type == 17 || type == 18;
}

bool IsFX(int type)
{
    return type >= 12 && type <= 15;
}

template <typename T>
T Le(const QByteArray& b, int at)
{
    if (at < 0 || at + int(sizeof(T)) > b.size())
        return T{};
    return qFromLittleEndian<T>(b.constData() + at);
}

// One program entry as a version block shows it: its version and what
// else marks a new file there (the time it came or went live, its
// checksum and size).
struct TEntry {
    quint32 Version = 0;
    quint64 Marks[3] = {0, 0, 0};
    friend bool operator==(const TEntry&, const TEntry&) = default;
};

// The pending and running entry of the file a bank number names, by model.
struct TEntries {
    TEntry Pending;
    TEntry Running;
};

TEntries K8Entries(const QByteArray& b)
{
    TEntries e;
    e.Pending = {Le<quint32>(b, 4), {Le<quint32>(b, 0), 0, 0}};
    e.Running = {Le<quint32>(b, 12), {Le<quint32>(b, 8), 0, 0}};
    return e;
}

TEntries FxEntries(int type, int bank, bool earlierBankSent, const QByteArray& b)
{
    const bool threeBanks = type == 13 || type == 14;
    const int activeFirmware = threeBanks ? 32 : 20;
    const int activeSoftware = threeBanks ? 40 : 28;
    TEntries e;
    if (bank == 0) {
        e.Pending = {Le<quint16>(b, 4), {Le<quint32>(b, 0), Le<quint16>(b, 6), 0}};
        e.Running = {Le<quint16>(b, activeFirmware + 4), {Le<quint32>(b, activeFirmware), 0, 0}};
        return e;
    }
    const int entry = 14 + 6 * (bank - 1);
    // The time the pending software came is the banks' together: once an
    // earlier bank went in, it says nothing of this one; nor does the
    // running software, which the banks share.
    e.Pending = {Le<quint16>(b, entry + 4),
                 {earlierBankSent ? 0 : Le<quint32>(b, 8), Le<quint16>(b, entry), Le<quint16>(b, entry + 2)}};
    if (!earlierBankSent)
        e.Running = {Le<quint16>(b, activeSoftware + 4), {Le<quint32>(b, activeSoftware), 0, 0}};
    return e;
}

// A classic logger's firmware text ("Vm/1.00", or "Vm/100") as its
// version times 100; 0 when it reads as none.
quint32 ClassicFirmwareVersion(const QByteArray& b)
{
    QString text = QString::fromLatin1(b.mid(38, 8));
    text.truncate(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
    text = text.mid(3);
    if (text.size() == 3 && !text.contains(QLatin1Char('.')))
        text.insert(1, QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok && value > 0 && value < 650 ? quint32(std::lround(value * 100)) : 0;
}

TEntries ClassicEntries(int bank, bool earlierBankSent, const QByteArray& b)
{
    TEntries e;
    if (bank == 0)
        e.Running = {ClassicFirmwareVersion(b), {0, 0, 0}};
    else if (!earlierBankSent)
        e.Running = {Le<quint16>(b, 210), {0, 0, 0}};
    return e;
}

} // namespace

TUploadLanded UploadLanded(int loggerType, int bank, bool earlierBankSent, const QByteArray& before,
                           const QByteArray& after, std::optional<quint32> expected)
{
    const bool classic = !IsK8(loggerType) && !IsFX(loggerType);
    // A classic logger's one software version is the banks' together.
    if (classic && bank > 0 && earlierBankSent)
        return TUploadLanded::Unknown;
    const auto entries = [&](const QByteArray& b) {
        if (IsK8(loggerType))
            return K8Entries(b);
        if (IsFX(loggerType))
            return FxEntries(loggerType, bank, earlierBankSent, b);
        return ClassicEntries(bank, earlierBankSent, b);
    };
    const TEntries was = entries(before);
    const TEntries is = entries(after);
    const auto matches = [&](quint32 version) { return version != 0 && (!expected || version == *expected); };
    const bool pendingNew = is.Pending.Version != 0 && is.Pending != was.Pending;
    const bool runningNew = is.Running.Version != 0 && is.Running != was.Running;
    if ((pendingNew && matches(is.Pending.Version)) || (runningNew && matches(is.Running.Version)))
        return TUploadLanded::Yes;
    if (pendingNew || runningNew)
        return TUploadLanded::Unknown;
    // Nothing changed. A logger that shows the time a file came, or one
    // whose running version is not the package's, did not take it; one
    // that already held the package's version, without such a time, may
    // have taken the same file again.
    const bool timed = !classic && (bank == 0 || !earlierBankSent);
    if (timed || (classic && expected && is.Running.Version != *expected))
        return TUploadLanded::No;
    return TUploadLanded::Unknown;
}

bool FxActivationTaken(int loggerType, const QByteArray& before, const QByteArray& after)
{
    if (!IsFX(loggerType))
        return false;
    // One entry per file: the firmware (bank 0), the software (bank 1,
    // whose running version and live time the banks share).
    const auto taken = [&](int bank) {
        const TEntries was = FxEntries(loggerType, bank, false, before);
        const TEntries is = FxEntries(loggerType, bank, false, after);
        const quint32 pending = was.Pending.Version;
        return pending == 0 || (is.Running.Version == pending && is.Running.Marks[0] != was.Running.Marks[0]);
    };
    const bool anyPending = FxEntries(loggerType, 0, false, before).Pending.Version != 0
        || FxEntries(loggerType, 1, false, before).Pending.Version != 0;
    return anyPending && taken(0) && taken(1);
}
