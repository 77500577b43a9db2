#include "TdmImages.h"

#include <QPainter>

#include "DeviceImages.h"

namespace {
TdmImages* gInstance = nullptr;

// A drawn stand-in for each family's photograph until the product's own
// pictures are supplied: a logger case with the family's name.
QPixmap DevicePicture(int index, bool lampLit)
{
    QPixmap pixmap(TdmImages::kImageSize, TdmImages::kImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor body = QColor::fromHsv((index * 45) % 360, 90, 200);
    painter.setPen(QPen(body.darker(160), 2));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(30, 15, 90, 120), 12, 12);
    painter.setBrush(QColor(40, 40, 40));
    painter.drawRoundedRect(QRectF(45, 30, 60, 30), 4, 4);
    painter.setBrush(lampLit ? QColor(60, 200, 80) : QColor(150, 150, 150));
    painter.drawEllipse(QPointF(75, 110), 6, 6);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 70, 150, 30), Qt::AlignCenter, QString::fromLatin1(DeviceImageFamily(index)));
    return pixmap;
}
} // namespace

// Each picture is drawn the first time it is asked for, so that start-up
// does not draw pictures the first window never shows.
TdmImages::TdmImages(QObject* owner)
    : QObject(owner), imlDeviceImages(kDeviceImageCount), FDarkImages(kDeviceImageCount)
{
    gInstance = this;
}

TdmImages::~TdmImages()
{
    if (gInstance == this)
        gInstance = nullptr;
}

QPixmap TdmImages::Bitmap(int index, bool lampLit) const
{
    if (index < 0 || index >= imlDeviceImages.size())
        return {};
    QPixmap& picture = (lampLit ? imlDeviceImages : FDarkImages)[index];
    if (picture.isNull())
        picture = DevicePicture(index, lampLit);
    return picture;
}

TdmImages* dmImages()
{
    return gInstance;
}
