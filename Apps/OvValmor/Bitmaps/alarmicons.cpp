// Draws the alarm line's pictures, one ".ico" file per clear criterion keyword, into the
// folder given (the program's bitmap folder in the source tree). The alarm line shows
// the file named by the pending alarm's keyword; these are our own simple signs.
//
// Usage: alarmicons OUTDIR

#include "Common/EkDrawnPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace
{
constexpr int cSize = 32;

void Disc(QPainter &P, const QColor &Fill)
{
    P.setPen(QPen(Fill.darker(160), 1.5));
    P.setBrush(Fill);
    P.drawEllipse(QPointF(16, 16), 14, 14);
}

// The operator panel's screen.
void DrawHmi(QPainter &P)
{
    P.setPen(QPen(QColor(40, 40, 40), 1.5));
    P.setBrush(QColor(70, 130, 200));
    P.drawRoundedRect(QRectF(3, 4, 26, 18), 2, 2);
    P.setBrush(QColor(90, 90, 90));
    P.drawRect(QRectF(13, 22, 6, 4));
    P.drawRect(QRectF(8, 26, 16, 3));
}

// Switch the control off and on: the power sign.
void DrawPowerOn(QPainter &P)
{
    Disc(P, QColor(60, 60, 60));
    P.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    P.setBrush(Qt::NoBrush);
    P.drawArc(QRectF(8, 9, 16, 16), 125 * 16, -250 * 16);
    P.drawLine(QPointF(16, 6), QPointF(16, 16));
}

// Clear with the reset key: a turning arrow.
void DrawReset(QPainter &P)
{
    Disc(P, QColor(240, 190, 30));
    P.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    P.setBrush(Qt::NoBrush);
    P.drawArc(QRectF(8, 8, 16, 16), 90 * 16, 270 * 16);
    QPainterPath head;
    head.moveTo(16, 3.5);
    head.lineTo(21.5, 8);
    head.lineTo(16, 12.5);
    head.closeSubpath();
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(40, 40, 40));
    P.drawPath(head);
}

// Clear with the cancel key: a cross.
void DrawCancel(QPainter &P)
{
    Disc(P, QColor(210, 40, 40));
    P.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    P.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

// Go on with NC start: the start triangle.
void DrawNcStart(QPainter &P)
{
    Disc(P, QColor(40, 160, 60));
    QPainterPath play;
    play.moveTo(12, 8.5);
    play.lineTo(24, 16);
    play.lineTo(12, 23.5);
    play.closeSubpath();
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    P.drawPath(play);
}

// A message of the PLC: a chip with its pins.
void DrawPlc(QPainter &P)
{
    P.setPen(QPen(QColor(120, 120, 120), 2));
    for (int i = 0; i < 4; ++i) {
        const double at = 8 + i * 5.3;
        P.drawLine(QPointF(at, 2), QPointF(at, 30));
        P.drawLine(QPointF(2, at), QPointF(30, at));
    }
    P.setPen(QPen(QColor(20, 20, 20), 1));
    P.setBrush(QColor(50, 50, 60));
    P.drawRoundedRect(QRectF(6, 6, 20, 20), 2, 2);
    P.setBrush(QColor(200, 200, 200));
    P.drawEllipse(QPointF(10, 10), 1.5, 1.5);
}

// Acknowledge with a key: a key cap.
void DrawTaste(QPainter &P)
{
    P.setPen(QPen(QColor(60, 60, 60), 1.5));
    P.setBrush(QColor(170, 170, 175));
    P.drawRoundedRect(QRectF(3, 5, 26, 24), 4, 4);
    P.setBrush(QColor(225, 225, 230));
    P.drawRoundedRect(QRectF(7, 7, 18, 15), 3, 3);
}

// An alarm that must be acknowledged: the warning square.
void DrawAlarmSq(QPainter &P)
{
    P.setPen(QPen(QColor(130, 20, 20), 1.5));
    P.setBrush(QColor(220, 30, 30));
    P.drawRoundedRect(QRectF(3, 3, 26, 26), 3, 3);
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    P.drawRoundedRect(QRectF(14, 7, 4, 12), 1.5, 1.5);
    P.drawEllipse(QPointF(16, 24), 2.3, 2.3);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1] == QLatin1String("--help")) {
        std::fprintf(args.size() == 2 ? stdout : stderr,
            "Usage: alarmicons OUTDIR\nDraws the alarm line's pictures (HMI.ico, POWER_ON.ico, "
            "RESET.ico,\n"
            "CANCEL.ico, NC_START.ico, PLC.ico, TASTE.ico, ALARM_SQ.ico) into OUTDIR.\n");
        return args.size() == 2 ? 0 : 2;
    }
    const QDir out(args[1]);
    const std::vector<std::pair<const char *, std::function<void(QPainter &)>>> icons {
        { "HMI", DrawHmi }, { "POWER_ON", DrawPowerOn }, { "RESET", DrawReset },
        { "CANCEL", DrawCancel }, { "NC_START", DrawNcStart }, { "PLC", DrawPlc },
        { "TASTE", DrawTaste }, { "ALARM_SQ", DrawAlarmSq }
    };
    for (const auto &[name, draw] : icons) {
        const QImage image = DrawnPicture(cSize, cSize, draw);
        const QString file = out.filePath(QLatin1String(name) + QStringLiteral(".ico"));
        QImageWriter writer(file, "ico");
        if (!writer.write(image)) {
            std::fprintf(
                stderr, "alarmicons: %s: %s\n", qPrintable(file), qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
