#include "SerialNumberRule.h"

#include "NameKey.h"

namespace {
bool AllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

std::optional<int> RunningNumberOf(const QString& serial)
{
    const QString tail = serial.mid(4);
    if (tail.size() > 4 && tail.size() <= 9 && tail.front() != QLatin1Char('0') && AllDigits(tail))
        return tail.toInt();
    const QString digits = serial.mid(4, 4);
    if (!AllDigits(digits))
        return std::nullopt;
    return digits.toInt();
}

TNextSerial NextSerialNumber(const QStringList& recorded, const QSet<QString>& held)
{
    TNextSerial out;
    if (recorded.isEmpty())
        return out;
    std::optional<int> best;
    for (const QString& serial : recorded) {
        const std::optional<int> n = RunningNumberOf(serial);
        if (!n)
            continue;
        // Equal numbers: the higher text decides, so the result does not
        // depend on the order the rows came in.
        if (!best || *n > *best || (*n == *best && serial > out.Previous)) {
            best = n;
            out.Previous = serial;
        }
    }
    if (!best) {
        out.Outcome = TNextSerialOutcome::Unreadable;
        return out;
    }
    out.Outcome = TNextSerialOutcome::Made;
    // held is finite: some number past it is free. A number held in other
    // letters' case is held: it names the same device's profile and folder.
    QSet<QString> heldKeys;
    for (const QString& serial : held)
        heldKeys << NameKey(serial);
    int next = *best + 1;
    while (heldKeys.contains(NameKey(out.Previous.left(4) + QString::asprintf("%04d", next))))
        ++next;
    out.Next = out.Previous.left(4) + QString::asprintf("%04d", next);
    return out;
}
