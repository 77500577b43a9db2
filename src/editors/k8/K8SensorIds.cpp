/*
 * Turns stored sensor sources into list rows with a number, a name and a source text. The row
 * builder passes each nonzero source through the mapping to a list id and hands that id, not the
 * raw code, to the caller's text function, so measurement slots of the same kind of device share
 * one text.
 */
#include "K8SensorIds.h"

#include "ImageCodec.h"
#include "K8Image.h"
#include "Sdi12Remap.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <algorithm>

namespace {

constexpr int kSdi12SourceId = 65;
constexpr int kModbusSourceId = 66;

} // namespace

int SourceListId(const QByteArray& image, int source)
{
    const int measurement = source - kK8MeasurementSource;
    if (measurement < 0)
        return source;
    const qint32 code = MeasurementDeviceCode(image, measurement);
    if (code == 0 || (code >= 2 && code <= 63))
        return kSdi12SourceId;
    if (code >= 64 && code <= 73)
        return kModbusSourceId;
    // Reached by device code 1 and by codes outside 0 to 73, which belong to neither range.
    return 0;
}

QList<TK8SensorIdRow> K8SensorIdRows(const QByteArray& image, int sensorCount,
                                     const std::function<QString(int id)>& sourceText)
{
    QList<TK8SensorIdRow> rows;
    const int count = std::clamp(sensorCount, 0, kK8SensorCount);
    for (int n = 0; n < count; ++n) {
        const int record = kK8SensorBase + kK8SensorSize * n;
        // Records lie at rising offsets, so once one does not fit whole, no later one can.
        if (record + kK8SensorSize > image.size())
            break;
        const int source = K8ReadU16(image, record + kK8SensorSourceField);
        if (source == 0)
            continue;
        const QString name = ReadText(image, record + kK8SensorNameField, kK8SensorNameWidth);
        TK8SensorIdRow row;
        row.Number = n + 1;
        row.Name = name.isEmpty() ? Tr(Cfgstr::DefaultEmpty) : name;
        row.Source = sourceText ? sourceText(SourceListId(image, source)) : QString();
        rows.append(row);
    }
    return rows;
}
