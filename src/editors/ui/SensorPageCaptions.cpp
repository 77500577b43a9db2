/*
 * Builds the page tree's sensor captions from the configuration image, either for all records from
 * their stored names or for one record from text the caller passes in.
 */
#include "SensorPageCaptions.h"

#include "ConfigHelpers.h"
#include "ImageCodec.h"
#include "TPageTree.h"

void RefreshSensorCaptions(TPageTree& pages, const TImageLayout& layout, const QByteArray& image, int sensors,
                           int firstPage)
{
    // Records are numbered from 1 but k from 0: with firstPage 3, k = 1 reads "Sensor2/" and
    // captions page 4.
    for (int k = 0; k < sensors; ++k) {
        const QString record = QStringLiteral("Sensor%1/").arg(k + 1);
        const TFieldValue source = ReadField(image, layout, record + QStringLiteral("cboSensorSource"));
        const std::optional<TFieldAt> name = FindField(layout, record + QStringLiteral("edtSensorName"));
        // Such a record is passed over and its node keeps the caption it had.
        if (!name || !std::holds_alternative<qint64>(source))
            continue;
        QByteArray bytes = image.mid(qsizetype(name->Offset), name->Field->Width);
        // A name that fills the whole field has no NUL and is kept at full width.
        const qsizetype nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        pages.SetCaption(firstPage + k, SensorListCaption(k, quint16(std::get<qint64>(source)), bytes));
    }
}

void ShowTypedSensorName(TPageTree& pages, const TImageLayout& layout, const QByteArray& image, int sensor,
                         int firstPage, const QString& name)
{
    const TFieldValue source =
        ReadField(image, layout, QStringLiteral("Sensor%1/cboSensorSource").arg(sensor + 1));
    if (std::holds_alternative<qint64>(source))
        pages.ShowTypedCaption(firstPage + sensor,
                               SensorNameCaption(sensor, quint16(std::get<qint64>(source)), name));
}
