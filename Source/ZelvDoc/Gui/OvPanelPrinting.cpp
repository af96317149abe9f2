#include "ZelvDoc/Gui/OvPanelPrinting.h"

#include "Common/EkColors.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/EkRealWorld.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPrinting.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvItemDispDrawers.h"
#include "ZelvDoc/OvZelvDocDrawers.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <array>
#include <cmath>

namespace
{

// Saves the item colours, sets the print colours and restores the saved ones at the end.
class TPrintColours
{
public:
    TPrintColours()
        : FColours(GlbCfgItemColors())
    {
        if (!FColours)
            return;
        for (int i = 0; i < TGlbCfgItemColors::ItemColorCount; ++i)
            FSaved[size_t(i)] = FColours->Color(TGlbCfgItemColors::TItemColor(i));
        using C = TGlbCfgItemColors;
        for (int i = 0; i < C::ItemColorCount; ++i)
            FColours->SetColor(C::TItemColor(i), 0);
        for (C::TItemColor none : { C::icPanelTop, C::icPanelSide, C::icDisabled })
            FColours->SetColor(none, -1);
        // The paper is the background: a through drilling is filled with it, so that it
        // prints as a ring, as on the screen, and not as a black disc like a blind one.
        FColours->SetColor(C::icBackGround, clWhite);
    }
    ~TPrintColours()
    {
        if (!FColours)
            return;
        for (int i = 0; i < TGlbCfgItemColors::ItemColorCount; ++i)
            FColours->SetColor(TGlbCfgItemColors::TItemColor(i), FSaved[size_t(i)]);
    }
    TPrintColours(const TPrintColours &) = delete;
    TPrintColours &operator=(const TPrintColours &) = delete;

private:
    TGlbCfgItemColors *FColours;
    std::array<TColor, TGlbCfgItemColors::ItemColorCount> FSaved {};
};

int PrintRound(double V)
{
    return int(std::nearbyint(V)); // ties to even in the default rounding mode
}

QFont PrintFont(int Points, bool Bold)
{
    QFont f(QStringLiteral("Courier"), Points, Bold ? QFont::Bold : QFont::Normal);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

// The title, the picture and the text lines (the whole print).
void PaintPages(TEkPainterCanvas &Canvas, QPaintDevice &Device, const std::function<void()> &NewPage,
    const QString &Title, TItemPlatte &Platte, const QStringList *Lines);

} // namespace

void PrintPlatte(QPrinter &Printer, const QString &Title, TItemPlatte &Platte, const QStringList *Lines)
{
    PaintPlatte(
        Printer, [&Printer] { Printer.newPage(); }, Title, Platte, Lines, [&Printer] { Printer.abort(); });
}

void PaintPlatte(QPaintDevice &Device, const std::function<void()> &NewPage, const QString &Title,
    TItemPlatte &Platte, const QStringList *Lines, const std::function<void()> &Abort)
{
    TPrintColours colours;
    TEkPainterCanvas canvas(&Device);
    try {
        PaintPages(canvas, Device, NewPage, Title, Platte, Lines);
    } catch (...) {
        // Before the painter ends: ending it would send what was drawn so far.
        if (Abort)
            Abort();
        throw;
    }
}

void PrintPlatteWithDialog(QWidget *Parent, QPrinter &Printer, const QString &Title,
    TItemPlatte &Platte, const QStringList *Lines)
{
    QPrintDialog dialog(&Printer, Parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintPlatte(Printer, Title, Platte, Lines);
}

namespace
{

void PaintPages(TEkPainterCanvas &Canvas, QPaintDevice &Device, const std::function<void()> &NewPage,
    const QString &Title, TItemPlatte &Platte, const QStringList *Lines)
{
    QPainter &p = Canvas.Painter();
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.setFont(PrintFont(10, false));
    int w = QFontMetrics(p.font(), &Device).averageCharWidth();
    int h = QFontMetrics(p.font(), &Device).height();
    const TGlbCfgPrinting *margins = GlbCfgPrinting();
    const int left = margins ? PrintRound(margins->M1Links() * w * 25.4 / 12) : 0;
    const int right = margins ? PrintRound(margins->M1Rechts() * w * 25.4 / 12) : 0;
    const int top = margins ? PrintRound(margins->M1Oben() * h * 254.0 / 72) : 0;
    const int bottom = margins ? PrintRound(margins->M1Unten() * h * 254.0 / 72) : 0;
    const int pageW = Device.width();
    const int pageH = Device.height();

    p.setFont(PrintFont(14, true));
    const int t = QFontMetrics(p.font(), &Device).height();
    p.drawText(QRect(left, top, std::max(1, pageW - left - right), t), Qt::AlignLeft | Qt::AlignTop, Title);
    p.setFont(PrintFont(10, false));
    w = QFontMetrics(p.font(), &Device).averageCharWidth();
    h = QFontMetrics(p.font(), &Device).height();

    const TGlbCfgSystem *system = GlbCfgSystem();
    const TFRect range = ZelvDocRealRange(NullVektor,
        TVektor { Platte.GetDX(), Platte.GetDY(), Platte.GetDZ() }, system ? system->Scaling() : 100);
    const double rw = double(range.P2.x - range.P1.x);
    const double rh = double(range.P2.y - range.P1.y);
    int y = top + t;
    int W = pageW - left - right;
    int H = rw > 0 ? std::abs(PrintRound(rh * W / rw)) : 0;
    if (y + H > pageH - bottom) {
        H = pageH - bottom - y;
        W = rh > 0 ? std::abs(PrintRound(rw * H / rh)) : 0;
    }
    if (W > 0 && H > 0) {
        TRealWorld world;
        world.SetCanvas(&Canvas);
        world.SetDrawRect({ left, y, left + W, y + H });
        world.SetRealRange(range);
        world.ZoomAll();
        DrawItemToRealWorld(&Platte, world);
        world.SetCanvas(nullptr);
    }
    if (!Lines)
        return;
    QPainter &text = Canvas.Painter();
    text.setPen(Qt::black);
    text.setBrush(Qt::NoBrush);
    text.setFont(PrintFont(10, false));
    y += std::max(0, H);
    for (const QString &line : *Lines) {
        if (y + 2 * h > pageH - bottom) {
            NewPage();
            // The continuation starts below the top margin, inside the printable part.
            y = top;
        }
        text.drawText(QRect(left, y, std::max(1, pageW - left - right), h), Qt::AlignLeft | Qt::AlignTop, line);
        y += h;
    }
}

} // namespace
