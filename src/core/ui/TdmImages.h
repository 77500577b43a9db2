#pragma once

#include <QObject>
#include <QPixmap>
#include <QVector>

// The shared device pictures, one per device family (see DeviceImageIndex):
// 150 x 150 pictures that the logger overview and the programming view draw
// for the open profile's model. Made once after the main window; dmImages()
// reaches the instance.
class TdmImages final : public QObject {
    Q_OBJECT
public:
    explicit TdmImages(QObject* owner);
    ~TdmImages() override;
    Q_DISABLE_COPY_MOVE(TdmImages)

    // The picture at an index, or a null pixmap outside the list. The
    // device's lamp is lit only for a device that is connected: a view of a
    // device that is gone shows it dark.
    [[nodiscard]] QPixmap Bitmap(int index, bool lampLit = true) const;
    [[nodiscard]] int Count() const { return static_cast<int>(imlDeviceImages.size()); }

    static constexpr int kImageSize = 150;

private:
    mutable QVector<QPixmap> imlDeviceImages; // drawn on first use
    mutable QVector<QPixmap> FDarkImages;     // the same with the lamp dark
};

// The one instance while it exists, else nullptr.
[[nodiscard]] TdmImages* dmImages();
