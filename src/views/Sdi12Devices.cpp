/*
 * Joins two byte blocks slot by slot into grid rows: the configuration image gives a device's
 * address and name, and the record read from the logger gives its texts and times. The image alone
 * decides whether a slot appears. Every field is read through bounds-checked helpers, so short
 * input yields zeros and empty texts.
 */
#include "Sdi12Devices.h"

#include "ConfigHelpers.h"
#include "RegionalText.h"
#include "SeriesCatalogue.h"

#include <QDateTime>
#include <QtEndian>

namespace {

constexpr int kSlots = 10;
constexpr int kRecordSize = 100;
constexpr int kEntriesAt = 2000;
constexpr int kEntrySize = 60;
constexpr int kEntryAddressAt = 16;
constexpr int kEntryNameAt = 40;
constexpr int kEntryNameWidth = 20;

qint32 Int32At(const QByteArray& bytes, int at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    // Assembles the value from its bytes, so neither the host's byte order nor the alignment of
    // the offset matters.
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

} // namespace

QString Sdi12TimeText(qint32 seconds, const TTimeView& view, const QLocale& locale)
{
    if (seconds == 0)
        return QStringLiteral("N/A");
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QDateTime shown = UtcToLocal(utc, view.TimeOption, view.Zone);
    return RegionalDateTimeText(shown, locale);
}

std::vector<TSdi12Row> Sdi12DeviceRows(const QByteArray& records, const QByteArray& image, const TTimeView& view,
                                       const QLocale& locale)
{
    std::vector<TSdi12Row> rows;
    for (int slot = 0; slot < kSlots; ++slot) {
        const int entry = kEntriesAt + kEntrySize * slot;
        const int address = ImageWord(image, entry + kEntryAddressAt);
        // Only a negative address drops a slot; 0 is kept, so an empty image gives ten rows with
        // address 0.
        if (address < 0)
            continue;
        // For slot 2 the record starts at byte 200 and the entry at 2120, with its address at
        // 2136.
        const int record = kRecordSize * slot;
        rows.push_back({QString::number(slot + 1), QString::number(address),
                        ImageText(image, entry + kEntryNameAt, kEntryNameWidth), ImageText(records, record + 16, 36),
                        Sdi12TimeText(Int32At(records, record + 0), view, locale), ImageText(records, record + 8, 8),
                        Sdi12TimeText(Int32At(records, record + 4), view, locale),
                        ImageText(records, record + 52, 48)});
    }
    return rows;
}
