/*
 * Lists the used sensors of a K8 image as rows of number, name and source text. The source number
 * of each goes through SourceListId, which folds measurements into one list id per bus, and the
 * caller's sourceText then words that id. The image is only read.
 */
#include "K8SensorIds.h"

#include "K8Image.h"
#include "Sdi12Remap.h"
#include "Texts.h"
#include "Windows1252.h"
#include "texts/Cfgstr.h"

#include <algorithm>

namespace {

constexpr int kSourceField = 12;
constexpr int kNameField = 16;
constexpr int kNameWidth = 21;
constexpr int kSdi12SourceId = 65;
constexpr int kModbusSourceId = 66;

} // namespace

int SourceListId(const QByteArray& image, int source)
{
    const int measurement = source - kK8MeasurementSource;
    if (measurement < 0)
        return source;
    if (image.size() < kK8ImageSize)
        return 0;
    // An entry covers count measurements from first on: first 4 and count 3 take 4, 5 and 6. The
    // first used entry that covers the measurement decides.
    for (int e = 0; e < kK8MapEntryCount; ++e) {
        const int entry = kK8MapBase + kK8MapEntrySize * e;
        const qint32 code = qint32(K8ReadU32(image, entry));
        const int first = quint8(image.at(entry + kK8MapFirstSlotField));
        const int count = quint8(image.at(entry + kK8MapSlotCountField));
        if (code == 0 || measurement < first || measurement >= first + count)
            continue;
        if (code >= 2 && code <= 63)
            return kSdi12SourceId;
        if (code >= 64 && code <= 73)
            return kModbusSourceId;
        return 0;
    }
    // A measurement that no entry covers counts as SDI-12.
    return kSdi12SourceId;
}

QList<TK8SensorIdRow> K8SensorIdRows(const QByteArray& image, int sensorCount,
                                     const std::function<QString(int id)>& sourceText)
{
    QList<TK8SensorIdRow> rows;
    const int count = std::clamp(sensorCount, 0, kK8SensorCount);
    for (int n = 0; n < count; ++n) {
        const int record = kK8SensorBase + kK8SensorSize * n;
        if (record + kK8SensorSize > image.size())
            break;
        const int source = K8ReadU16(image, record + kSourceField);
        // Skipped records keep their number: with sensor 2 unused, the rows are numbered 1 and 3.
        if (source == 0)
            continue;
        QByteArray name = image.mid(record + kNameField, kNameWidth);
        // A name that fills all 21 bytes has no terminator and is kept whole.
        if (const qsizetype nul = name.indexOf('\0'); nul >= 0)
            name.truncate(nul);
        TK8SensorIdRow row;
        row.Number = n + 1;
        row.Name = name.isEmpty() ? Tr(Cfgstr::DefaultEmpty) : FromWindows1252(name);
        row.Source = sourceText ? sourceText(SourceListId(image, source)) : QString();
        rows.append(row);
    }
    return rows;
}
