/*
 * Supplies softkey icons by name. A picture file in the given folder takes precedence over the
 * drawing built in here, and a name with neither adds nothing to the icon. The drawing functions
 * paint on a square of 32 units, which DrawnPicture brings to the wanted size, so their
 * coordinates do not depend on the key's size.
 */
#include "MachineSpecific/Gui/Screens/JoblistSoftkeyPictures.h"

#include "Common/EkDrawnPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace
{
// The pictures on a grid of 32 units.
void DrawLaser(QPainter &P, bool On)
{
    // The projector at the top, its beam down onto the table.
    P.setPen(QPen(QColor(50, 50, 50), 1.5));
    P.setBrush(QColor(120, 120, 130));
    P.drawRoundedRect(QRectF(10, 2, 12, 8), 2, 2);
    P.setBrush(QColor(90, 90, 90));
    P.drawRect(QRectF(2, 27, 28, 3));
    // Switched on, the beam is bright, thick and solid; switched off, it is pale, thin and dashed,
    // so the states differ in more than colour.
    const QColor beam = On ? QColor(230, 20, 20) : QColor(170, 120, 120);
    P.setPen(QPen(beam, On ? 2.5 : 1.5, On ? Qt::SolidLine : Qt::DashLine, Qt::RoundCap));
    P.drawLine(QPointF(16, 10), QPointF(16, 26));
    P.drawLine(QPointF(15, 10), QPointF(6, 26));
    P.drawLine(QPointF(17, 10), QPointF(26, 26));
    if (On) {
        // The spot glows where the beam meets the table.
        P.setPen(Qt::NoPen);
        // Partly transparent, so the table shows through: the spot reaches down to 28 and the
        // table's top edge lies at 27.
        P.setBrush(QColor(255, 60, 60, 150));
        P.drawEllipse(QPointF(16, 25.5), 4, 2.5);
    }
}

void DrawSaugerPos(QPainter &P)
{
    // Two consoles with a suction cup each, and the cups' position marks.
    P.setPen(QPen(QColor(50, 50, 50), 1.2));
    P.setBrush(QColor(150, 150, 150));
    P.drawRect(QRectF(5, 4, 6, 26));
    P.drawRect(QRectF(21, 4, 6, 26));
    P.setBrush(QColor(40, 120, 200));
    P.drawEllipse(QPointF(8, 12), 5, 5);
    P.drawEllipse(QPointF(24, 20), 5, 5);
    P.setPen(QPen(QColor(230, 120, 0), 1.6));
    // The centres repeat those of the two cups above and have to be moved together with them. The
    // arms of 3 units stay within the cup's radius of 5.
    for (const QPointF &c : { QPointF(8, 12), QPointF(24, 20) }) {
        P.drawLine(c - QPointF(3, 0), c + QPointF(3, 0));
        P.drawLine(c - QPointF(0, 3), c + QPointF(0, 3));
    }
}

void DrawTable(QPainter &P)
{
    // The machine table seen from above with a board on it.
    P.setPen(QPen(QColor(40, 40, 40), 1.5));
    P.setBrush(QColor(200, 200, 205));
    P.drawRect(QRectF(2, 6, 28, 20));
    P.setPen(QPen(Qt::blue, 1.5));
    P.setBrush(Qt::NoBrush);
    P.drawRect(QRectF(4, 8, 24, 16));
    P.setPen(QPen(QColor(120, 80, 30), 1.2));
    P.setBrush(QColor(230, 200, 150));
    // The board is painted last and lies inside the blue frame, against its left and lower part.
    P.drawRect(QRectF(6, 14, 13, 8));
}

void DrawDesign(QPainter &P)
{
    // A drawing with a pencil over it.
    P.setPen(QPen(QColor(60, 60, 60), 1.2));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(3, 3, 22, 26));
    P.setPen(QPen(QColor(20, 90, 180), 1.5));
    P.drawLine(QPointF(7, 22), QPointF(20, 9));
    P.drawEllipse(QPointF(11, 11), 3, 3);
    P.setPen(QPen(QColor(40, 40, 40), 1));
    P.setBrush(QColor(240, 190, 40));
    // Painted after the sheet and the drawing on it, so the pencil covers both.
    QPainterPath pencil;
    pencil.moveTo(16, 28);
    pencil.lineTo(27, 13);
    pencil.lineTo(30, 15.5);
    pencil.lineTo(19, 30.5);
    pencil.closeSubpath();
    P.drawPath(pencil);
}

void DrawToolbox(QPainter &P)
{
    // A tool case with its handle.
    P.setPen(QPen(QColor(40, 40, 40), 1.5));
    P.setBrush(Qt::NoBrush);
    // The handle comes first because the case, starting at 10, has to cover its lower end, which
    // reaches down to 12.
    P.drawRoundedRect(QRectF(11, 5, 10, 7), 2, 2);
    P.setBrush(QColor(200, 40, 40));
    P.drawRoundedRect(QRectF(2, 10, 28, 18), 2, 2);
    P.setBrush(QColor(150, 25, 25));
    P.drawRect(QRectF(2, 16, 28, 3));
    P.setBrush(QColor(220, 220, 220));
    P.drawRect(QRectF(14, 15, 4, 5));
}

void DrawSupport(QPainter &P)
{
    // A spanner for setting the machine up by hand.
    P.setPen(QPen(QColor(40, 40, 40), 1.2));
    P.setBrush(QColor(170, 175, 185));
    QPainterPath spanner;
    spanner.addEllipse(QPointF(9, 9), 7, 7);
    QPainterPath jaw;
    jaw.addRect(QRectF(6, 1, 6, 9));
    // Cutting the rectangle out of the circle leaves an opening at the top, which makes the open
    // end of the spanner. Uniting the head with the handle afterwards gives one outline without a
    // line where they meet.
    spanner = spanner.subtracted(jaw);
    QPainterPath handle;
    handle.moveTo(11, 14);
    handle.lineTo(14, 11);
    handle.lineTo(30, 27);
    handle.lineTo(27, 30);
    handle.closeSubpath();
    P.drawPath(spanner.united(handle));
}

// The drawing of that name; none for a name without one.
TDrawPicture PictureDrawing(const QString &Name)
{
    // Names are compared exactly, including upper and lower case.
    if (Name == QLatin1String("Laser_off"))
        return [](QPainter &P) { DrawLaser(P, false); };
    if (Name == QLatin1String("Laser_on"))
        return [](QPainter &P) { DrawLaser(P, true); };
    if (Name == QLatin1String("SaugerPos"))
        return DrawSaugerPos;
    if (Name == QLatin1String("Table"))
        return DrawTable;
    if (Name == QLatin1String("Design-2"))
        return DrawDesign;
    if (Name == QLatin1String("Toolbox"))
        return DrawToolbox;
    if (Name == QLatin1String("Support"))
        return DrawSupport;
    return {};
}

QImage DrawPicture(const QString &Name, int Size)
{
    const TDrawPicture draw = PictureDrawing(Name);
    // A name without a drawing gives a null image, which callers have to test for.
    return draw ? DrawnPicture(Size, 32, draw) : QImage();
}

// The file of that name in the folder, or the drawn picture.
QPixmap Picture(const QString &BitmapFolder, const QString &Name, int Size)
{
    // A .png goes before a .bmp of the same name. A file that exists but cannot be read as a
    // picture is passed over, and the search goes on to the next suffix and at last to the
    // drawing. Size applies only to the drawing; a file keeps its own dimensions.
    if (!BitmapFolder.isEmpty())
        for (const char *ext : { ".png", ".bmp" }) {
            const QString file = QDir(BitmapFolder).filePath(Name + QLatin1String(ext));
            if (QFileInfo(file).isFile())
                if (QPixmap pixmap(file); !pixmap.isNull())
                    return pixmap;
        }
    return QPixmap::fromImage(DrawPicture(Name, Size));
}
} // namespace

QIcon JoblistSoftkeyPicture(
    const QString &BitmapFolder, const QString &Name, int Size, const QString &DownName)
{
    // The normal picture is stored for the Off state and the one named by DownName for On, so a
    // checked action shows the second. Null pictures are left out, so an icon without any picture
    // stays null.
    QIcon icon;
    if (const QPixmap up = Picture(BitmapFolder, Name, Size); !up.isNull())
        icon.addPixmap(up, QIcon::Normal, QIcon::Off);
    if (!DownName.isEmpty())
        if (const QPixmap down = Picture(BitmapFolder, DownName, Size); !down.isNull())
            icon.addPixmap(down, QIcon::Normal, QIcon::On);
    return icon;
}
