// palettepictures DIR
//     draws the pictures of the sample palette's buttons into DIR/pictures, one PNG file
//     per button, as large as the editor shows a palette picture (60 x 42, the default of
//     the settings' PalImageWidth and PalImageHeight). The build copies them into the
//     palette's picture folder (Bitmap/Pal); the buttons of palette/Orvano.pal name them.
// Each shows the panel from above (light) or in section (darker) with the machining.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace
{
constexpr int cWidth = 60;
constexpr int cHeight = 42;
const QColor cPanel(222, 196, 150);
const QColor cSection(190, 155, 100);
const QColor cEdge(120, 90, 50);
const QColor cCut(60, 60, 70);

// The panel from above, filling the picture but for a margin.
void TopView(QPainter &P)
{
    P.setPen(QPen(cEdge, 1.5));
    P.setBrush(cPanel);
    P.drawRect(QRectF(4, 4, cWidth - 8, cHeight - 8));
}

// The panel in section: a band across the picture.
void Section(QPainter &P)
{
    P.setPen(QPen(cEdge, 1.5));
    P.setBrush(cSection);
    P.drawRect(QRectF(4, 12, cWidth - 8, 18));
}

// Material taken away, seen in section or from above.
void Cut(QPainter &P, const QRectF &Area)
{
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(70, 70, 80));
    P.drawRect(Area);
}

void Hole(QPainter &P, QPointF Centre, double Radius)
{
    P.setPen(QPen(cCut, 1.2));
    P.setBrush(QColor(70, 70, 80));
    P.drawEllipse(Centre, Radius, Radius);
}

void DrawDowel(QPainter &P)
{
    TopView(P);
    Hole(P, { 30, 21 }, 6);
}

void DrawDrilling(QPainter &P)
{
    TopView(P);
    Hole(P, { 30, 21 }, 4);
}

void DrawHinge(QPainter &P)
{
    TopView(P);
    Hole(P, { 30, 21 }, 12);
}

// Through the panel: the hole runs from its top to its underside.
void DrawThrough(QPainter &P)
{
    Section(P);
    Cut(P, QRectF(26, 10, 8, 22));
}

void DrawRow(QPainter &P)
{
    TopView(P);
    for (int i = 0; i < 5; ++i)
        Hole(P, { 12.0 + 9 * i, 21 }, 3);
}

// Into the end of the panel from its left edge.
void DrawHorizontal(QPainter &P)
{
    Section(P);
    Cut(P, QRectF(3, 17.5, 26, 7));
}

void DrawGroove(QPainter &P)
{
    TopView(P);
    Cut(P, QRectF(4, 18, cWidth - 8, 5));
}

// The panel from above with the floor of a pocket.
void PocketView(QPainter &P)
{
    TopView(P);
    P.setPen(QPen(cCut, 1.2));
    P.setBrush(QColor(150, 120, 80));
}

void DrawRectPocket(QPainter &P)
{
    PocketView(P);
    P.drawRoundedRect(QRectF(14, 11, 32, 20), 4, 4);
}

void DrawCirclePocket(QPainter &P)
{
    PocketView(P);
    P.drawEllipse(QPointF(30, 21), 13, 13);
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1 || args[0] == QLatin1String("--help")) {
        std::fputs("Usage: palettepictures DIR\n"
                   "  Draws the pictures of the sample palette's buttons into DIR/pictures.\n",
            args.size() == 1 ? stdout : stderr);
        return args.size() == 1 ? 0 : 2;
    }
    const QDir out(QDir(args[0]).filePath(QStringLiteral("pictures")));
    const std::vector<std::pair<const char *, std::function<void(QPainter &)>>> pictures {
        { "Duebel8", DrawDowel }, { "Bohrung5", DrawDrilling }, { "Topfband35", DrawHinge },
        { "Durchgang8", DrawThrough }, { "Lochreihe5", DrawRow }, { "Horizontal8", DrawHorizontal },
        { "Nut4", DrawGroove }, { "Rechtecktasche", DrawRectPocket }, { "Kreistasche", DrawCirclePocket },
    };
    for (const auto &[name, draw] : pictures) {
        QImage image(cWidth, cHeight, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            draw(painter);
        }
        const QString file = out.filePath(QLatin1String(name) + QStringLiteral(".png"));
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "palettepictures: %s cannot be written\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
