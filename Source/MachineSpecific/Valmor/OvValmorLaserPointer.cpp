#include "MachineSpecific/Valmor/OvValmorLaserPointer.h"

#include "MachineSpecific/Valmor/OvValmorDataTypes.h"

#include <QPainter>

namespace
{
// The picture of laser mode on the keys (128 x 32, as the module's other key pictures):
// the pointer's head throwing its red beam onto a dot.
QImage ValmorLaserPointerPicture()
{
    QImage image(128, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 90, 90));
    painter.drawRoundedRect(QRectF(44, 2, 40, 12), 3, 3);
    painter.setBrush(QColor(230, 0, 0));
    painter.drawPolygon(QPolygonF({ QPointF(60, 14), QPointF(68, 14), QPointF(66, 27), QPointF(62, 27) }));
    painter.drawEllipse(QPointF(64, 28), 4, 3);
    return image;
}
} // namespace

TValmorLaserPointerHandler::TValmorLaserPointerHandler(const TSpecialConfigData &Config, std::function<bool()> Active,
                                                       std::function<void()> Signal)
    : FConfig(Config)
    , FActive(std::move(Active))
    , FSignal(std::move(Signal))
{
    // The laser-mode keys show the selected device's picture: the machine's pointer has
    // its own, so the key never shows none or the previous device's.
    FBitmap = ValmorLaserPointerPicture();
}

bool TValmorLaserPointerHandler::IsAvailable() const { return FConfig.LaserPointer(0); }
