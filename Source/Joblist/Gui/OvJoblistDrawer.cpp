/*
 * Paints the job list in machine coordinates through FToWindow, which maps millimetres to window
 * pixels. Both Draw overloads refresh FMainRect, set FToWindow and hand over to DrawMapped, which
 * paints from back to front: machine, consoles, documents, drag highlight, edges, labels. The hit
 * tests send a window point back through the same mapping, so they fit the picture drawn last.
 * Text is painted with the transform reset, since the mapping would scale it and the upward Y axis
 * would mirror it.
 */
#include "Joblist/Gui/OvJoblistDrawer.h"

#include "Geometry/EkKonturen.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/OvJoblistImpl.h"
#include "Common/EkColors.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "Geometry/EkRealWorld.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "ZelvDoc/OvItemDispDrawers.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <cmath>
#include <limits>

namespace
{
// The corners may come in either order; normalized() makes width and height non-negative, so top()
// is the smaller machine Y and bottom() the larger.
QRectF DrawerRect(const TVektor &A, const TVektor &B)
{
    return QRectF(QPointF(double(A.x), double(A.y)), QPointF(double(B.x), double(B.y))).normalized();
}

// Turns a contour into a path in its own coordinates. Elements whose ends meet continue one
// subpath, so that a closed outline can be filled as one area; nodes that are not elements are
// skipped.
QPainterPath DrawerContourPath(const TKontur &K)
{
    QPainterPath path;
    bool first = true;
    for (TRefNode *node : K) {
        const auto *e = dynamic_cast<const TElement *>(node);
        if (!e)
            continue;
        if (const auto *c = dynamic_cast<const TKreis *>(e)) {
            const double r = double(c->Radius());
            path.addEllipse(QPointF(double(c->PM().x), double(c->PM().y)), r, r);
            // A circle is a subpath of its own; the flag makes the next element start with moveTo
            // instead of a line from the circle.
            first = true;
            continue;
        }
        const QPointF p0(double(e->P0().x), double(e->P0().y));
        // QPointF compares with a small tolerance, so rounding noise at the end of an arc does not
        // break the outline.
        if (first || path.currentPosition() != p0)
            path.moveTo(p0);
        first = false;
        if (const auto *a = dynamic_cast<const TBogen *>(e)) {
            // Chords of at most 5 degrees.
            const double phi = double(a->Phi());
            // An arc of 92 degrees gives 18.4 and so 19 chords; a very short one still gets 2.
            const int steps = std::max(2, int(std::ceil(std::fabs(phi) / (M_PI / 36))));
            const double r = double(a->Radius());
            const double start = std::atan2(double(a->P0().y - a->PM().y), double(a->P0().x - a->PM().x));
            for (int i = 1; i <= steps; ++i) {
                // Phi carries the direction of turn in its sign. The loop starts at 1 because the
                // path already stands at the arc's start point.
                const double w = start + phi * i / steps;
                path.lineTo(double(a->PM().x) + r * std::cos(w), double(a->PM().y) + r * std::sin(w));
            }
        } else {
            path.lineTo(double(e->P1().x), double(e->P1().y));
        }
    }
    return path;
}
} // namespace

TJoblistDrawer::TJoblistDrawer(TJoblist &Joblist, IMachine *Machine)
    : FJoblist(Joblist)
{
    SetMachine(Machine);
}

// A null machine is allowed: the loops over tables test for it, and the main area then covers just
// the visible edges.
void TJoblistDrawer::SetMachine(IMachine *Machine)
{
    FMachine = Machine;
    CalcMainRect();
}

bool TJoblistDrawer::HasGrid() const
{
    for (int t = 0; FMachine && t < FMachine->GetTableCount(); ++t)
        if (IMachineTable *table = FMachine->GetTable(t))
            if (IMachineGridData *grid = table->GetGridData(); grid && grid->GetEnabled())
                return true;
    return false;
}

void TJoblistDrawer::CalcMainRect()
{
    QRectF r;
    const auto add = [&](const QRectF &R) { r = r.isNull() ? R : r.united(R); };
    for (int t = 0; FMachine && t < FMachine->GetTableCount(); ++t) {
        IMachineTable *table = FMachine->GetTable(t);
        if (!table)
            continue;
        add(DrawerRect(table->GetMinPos(), table->GetMaxPos()));
        for (int f = 0; f < table->GetFieldCount(); ++f)
            if (IMachineField *field = table->GetField(f))
                add(DrawerRect(field->GetMinPos(), field->GetMaxPos()));
    }
    // An edge is a point, and a rectangle without width and height counts as null and would be
    // lost in the union, so it gets a size of 0.001. Edges count from 1, tables and fields from 0.
    for (int i = 1; i <= FJoblist.GetEdgeCount(); ++i)
        if (const auto edge = FJoblist.GetEdge(i); edge && edge->Visible())
            add(QRectF(QPointF(double(edge->Position().x), double(edge->Position().y)), QSizeF(0.001, 0.001)));
    FMainRect = r;
}

QPointF TJoblistDrawer::ToReal(QPointF Window) const
{
    // For a mapping that cannot be inverted Qt returns the identity, so the window point then
    // comes back unchanged.
    return FToWindow.inverted().map(Window);
}

QRectF TJoblistDrawer::WorldRect()
{
    CalcMainRect();
    if (FMainRect.isEmpty())
        return QRectF();
    // A main area of 3000 x 1500 from (0, 0) gives 3300 x 1650 from (-150, -75).
    QRectF world(0, 0, FMainRect.width() * 1.1, FMainRect.height() * 1.1);
    world.moveCenter(FMainRect.center());
    return world;
}

void TJoblistDrawer::Draw(QPainter &Painter, const QRectF &Window)
{
    // The whole range to the window, Y upwards.
    const QRectF world = WorldRect();
    // Without an area the mapping stays the identity, and DrawMapped stops after filling the
    // background.
    FToWindow = QTransform();
    if (!world.isEmpty()) {
        // The smaller ratio lets both directions fit: 3300 x 1650 mm in 660 x 660 pixels gives
        // min(0.2, 0.4) = 0.2.
        const double scale
            = std::min(Window.width() / world.width(), Window.height() / world.height());
        // The steps act on a point in reverse order: the world's centre moves to the origin, is
        // scaled with Y flipped, and then moves to the window's centre.
        FToWindow.translate(Window.center().x(), Window.center().y());
        FToWindow.scale(scale, -scale);
        FToWindow.translate(-world.center().x(), -world.center().y());
    }
    DrawMapped(Painter, Window, nullptr);
}

void TJoblistDrawer::Draw(QPainter &Painter, const QRectF &Window, const QTransform &ToWindow, TRealWorld *World)
{
    // Needed although the mapping is given: DrawMapped tests FMainRect for emptiness and EdgeAt
    // limits its search to it.
    CalcMainRect();
    FToWindow = ToWindow;
    DrawMapped(Painter, Window, World);
}

void TJoblistDrawer::DrawMapped(QPainter &Painter, const QRectF &Window, TRealWorld *World)
{
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.fillRect(Window, QColor(250, 250, 250));
    // The determinant is negative because Y is flipped, hence fabs. A scale of 0.2 gives -0.04,
    // back to 0.2, and one pixel is then 5 mm.
    const double scale = std::sqrt(std::fabs(FToWindow.determinant()));
    if (FMainRect.isEmpty() || scale <= 0) {
        Painter.restore();
        return;
    }
    // Clip and background come before setTransform, because Window is in window coordinates.
    Painter.setClipRect(Window);
    const double px = 1.0 / scale; // one pixel in millimetres

    Painter.setTransform(FToWindow, true);
    DrawMachine(Painter, px);
    // Labels: the consoles' positions, or the cups' positions over a console that holds
    // none (drawn once), where the operator asked for them.
    std::vector<std::pair<QPointF, QString>> labels;
    if (FConsoles && FMachine) {
        int index = 0;
        bool cupLabels = false;
        for (int t = 0; t < FMachine->GetTableCount(); ++t) {
            IMachineTable *table = FMachine->GetTable(t);
            const QRectF tr = table ? DrawerRect(table->GetMinPos(), table->GetMaxPos()) : QRectF();
            // The index runs on across the tables: with 3 consoles on the first table, the second
            // starts at index 3. The test against ConCount guards against a machine that lists
            // more consoles than the placement knows.
            for (int c = 0; table && c < table->GetConsoleCount() && index < FConsoles->ConCount(); ++c, ++index) {
                const double x = FConsoles->GetConPos(index);
                Painter.setPen(QPen(QColor(60, 60, 60), px));
                Painter.setBrush(QColor(120, 120, 120, 160));
                // The console's pictures where it has them, else a bar of its extent.
                QPointF anchor(x, tr.bottom());
                // The contour is relative to the console's position, so it is shifted by x. The
                // label's anchor is at bottom(), the largest Y, which is the upper end on the
                // screen.
                if (const TKontur *k = FConsoles->GetConKontur(index); k && k->Head()) {
                    const QPainterPath path = DrawerContourPath(*k).translated(x, 0);
                    Painter.drawPath(path);
                    anchor = QPointF(double(k->Ref().x) + x, path.boundingRect().bottom());
                } else {
                    // Extents reach outwards from x, and 40 mm replaces one that is not positive:
                    // x = 500 with left 0 and right 60 gives a bar from 460 to 560.
                    const double left = FConsoles->GetConMin(index), right = FConsoles->GetConMax(index);
                    Painter.drawRect(QRectF(QPointF(x - (left > 0 ? left : 40), tr.top()),
                        QPointF(x + (right > 0 ? right : 40), tr.bottom())));
                }
                // The switch affects the labels; the console shapes are drawn either way.
                if (!ShowSaugerPos)
                    continue;
                if (!FConsoles->ShowsCupLabels(index))
                    labels.emplace_back(anchor, FConsoles->GetConLabel(index));
                else if (!cupLabels) {
                    // CupLabels() is one list for the whole placement, so adding it at a second
                    // console would draw the labels twice.
                    cupLabels = true;
                    for (const TCupLabel &l : FConsoles->CupLabels())
                        labels.emplace_back(QPointF(l.X, l.Y), l.Value);
                }
            }
        }
    }
    DrawDocuments(Painter, px, World);
    // Drawn after the documents, because it inverts what is already painted.
    DrawHighlight(Painter, px);
    // Edges: a symbol at each visible edge, the highlighted one larger.
    for (int i = 1; i <= FJoblist.GetEdgeCount(); ++i) {
        const auto edge = FJoblist.GetEdge(i);
        if (!edge || !edge->Visible())
            continue;
        const QPointF p(double(edge->Position().x), double(edge->Position().y));
        // Multiplying by px keeps the radius at 8 or 14 pixels at any zoom.
        const double r = (i == SelectedEdge ? 14 : 8) * px;
        Painter.setPen(QPen(Qt::black, px));
        Painter.setBrush(i == SelectedEdge ? QColor(255, 160, 0) : QColor(0, 140, 0));
        Painter.drawEllipse(p, r, r);
        Painter.save();
        Painter.resetTransform();
        Painter.setPen(Qt::black);
        // The offset is in pixels: 10 to the right and 6 up from the edge's symbol.
        Painter.drawText(FToWindow.map(p) + QPointF(10, -6), edge->Name());
        Painter.restore();
    }
    // The labels over everything, in the tool-tip colours, centred on their points.
    if (!labels.empty()) {
        Painter.save();
        Painter.resetTransform();
        QFont font = Painter.font();
        font.setPointSize(10);
        Painter.setFont(font);
        const QPalette palette = QToolTip::palette();
        const QFontMetricsF metrics(font);
        for (const auto &[point, text] : labels) {
            // The measured box lies around the text's baseline origin; it supplies the size, and
            // moveCenter then gives the place.
            QRectF box = metrics.boundingRect(text).adjusted(-2, -1, 2, 1);
            box.moveCenter(FToWindow.map(point));
            Painter.setPen(palette.color(QPalette::ToolTipText));
            Painter.setBrush(palette.color(QPalette::ToolTipBase));
            Painter.drawRect(box);
            Painter.drawText(box, Qt::AlignCenter, text);
        }
        Painter.restore();
    }
    Painter.restore();
}

// Px is one window pixel in machine units; pen widths are multiples of it, so that lines keep
// their thickness when the view zooms.
void TJoblistDrawer::DrawMachine(QPainter &Painter, double Px)
{
    // The machine's back image behind everything.
    if (auto *machine = dynamic_cast<TAbstractMachine *>(FMachine); machine && machine->BackImage())
        if (const TKontur *k = machine->BackImage()->GetKontur(); k && k->Head()) {
            Painter.setPen(QPen(QColor(110, 110, 110), Px));
            Painter.setBrush(Qt::NoBrush);
            Painter.drawPath(DrawerContourPath(*k));
        }
    for (int t = 0; FMachine && t < FMachine->GetTableCount(); ++t) {
        IMachineTable *table = FMachine->GetTable(t);
        if (!table)
            continue;
        Painter.setPen(QPen(QColor(90, 90, 90), 2 * Px));
        Painter.setBrush(QColor(215, 215, 215));
        Painter.drawRect(DrawerRect(table->GetMinPos(), table->GetMaxPos()));
        if (ShowGrid)
            DrawGrid(Painter, *table, Px);
        // Without a brush the fields and zero-point outlines leave the table and its grid visible.
        // Hidden fields are not drawn, though CalcMainRect counts them.
        Painter.setBrush(Qt::NoBrush);
        Painter.setPen(QPen(Qt::blue, 2 * Px));
        for (int f = 0; f < table->GetFieldCount(); ++f)
            if (IMachineField *field = table->GetField(f); field && field->GetVisible())
                Painter.drawRect(DrawerRect(field->GetMinPos(), field->GetMaxPos()));
        // The zero points' outlines (their pictures) where they stand.
        Painter.setPen(QPen(QColor(40, 40, 40), Px));
        for (int e = 0; e < table->GetEdgeCount(); ++e) {
            IMachineEdge *edge = table->GetEdge(e);
            auto *picture = edge ? Supports<IImageKontur>(edge->GetPicture()) : nullptr;
            const TKontur *k = picture ? picture->GetKontur() : nullptr;
            if (!k || !k->Head())
                continue;
            // The picture's contour is relative to its zero point, so it is shifted to the edge's
            // position.
            const TVektor at = edge->GetPosition();
            Painter.drawPath(DrawerContourPath(*k).translated(double(at.x), double(at.y)));
        }
    }
}

void TJoblistDrawer::DrawGrid(QPainter &Painter, IMachineTable &Table, double Px)
{
    auto *grid = dynamic_cast<TMachineGridData *>(Table.GetGridData());
    // A negative reference edge means no grid is drawn, whereas an index below that matches no
    // edge of the table leaves the origin at machine zero.
    if (!grid || !grid->GetEnabled() || grid->GetRefEdge() < 0)
        return;
    // The lines run through the grid's reference zero point (machine zero without one),
    // over its rectangle taken from there.
    QPointF origin;
    if (const int idx = grid->RefEdgeIdx(); idx >= 0 && idx < Table.GetEdgeCount())
        if (IMachineEdge *edge = Table.GetEdge(idx))
            origin = QPointF(double(edge->GetPosition().x), double(edge->GetPosition().y));
    // The grid's limits are relative to the origin: origin X 100 with limits 0 and 2000 covers 100
    // to 2100. normalized() puts the limits passed on below in ascending order.
    const QRectF area = QRectF(origin + QPointF(grid->GetMinX(), grid->GetMinY()),
        origin + QPointF(grid->GetMaxX(), grid->GetMaxY())).normalized();
    const TGlbCfgItemColors *colours = GlbCfgItemColors();
    const QColor line = ColorToQColor(colours ? colours->Grid1() : TColor(0xBEBEBE));
    const QColor major = ColorToQColor(colours ? colours->Grid2() : TColor(0x969696));
    const auto pen = [&](bool Major) { return QPen(Major ? major : line, Px); };
    ForEachRasterLine(origin.x(), area.left(), area.right(), grid->GetDistX(), grid->GetModX(),
        [&](Extended X, bool Major) {
            Painter.setPen(pen(Major));
            Painter.drawLine(QPointF(double(X), area.top()), QPointF(double(X), area.bottom()));
        });
    ForEachRasterLine(origin.y(), area.top(), area.bottom(), grid->GetDistY(), grid->GetModY(),
        [&](Extended Y, bool Major) {
            Painter.setPen(pen(Major));
            Painter.drawLine(QPointF(area.left(), double(Y)), QPointF(area.right(), double(Y)));
        });
}

void TJoblistDrawer::DrawDocuments(QPainter &Painter, double Px, TRealWorld *World)
{
    // The board of each placed part, its items (or its outline without a surface), its
    // file name and count.
    for (int i = 1; i <= FJoblist.GetEdgeCount(); ++i) {
        const auto edge = FJoblist.GetEdge(i);
        const auto doc = FJoblist.GetDocument(i);
        TItemPanel *panel = doc ? doc->ItemPanel() : nullptr;
        if (!edge || !panel)
            continue;
        // PartAt and DrawHighlight build their rectangles by the same call, so the hit area and
        // the drag frame match the board; change them together.
        const TFRect r = edge->MakeRect(panel->OX(), panel->OY(), panel->DX(), panel->DY());
        const QRectF board = DrawerRect(r.P1, r.P2);
        Painter.setPen(QPen(QColor(120, 80, 30), 2 * Px));
        Painter.setBrush(QColor(230, 200, 150, 220));
        Painter.drawRect(board);
        if (World && doc->ItemPlatte()) {
            // The surface paints with this painter in window coordinates.
            Painter.save();
            Painter.resetTransform();
            // The surface belongs to the view, so its offset is put back after this document's
            // items are drawn.
            const TVektor previous = World->Offset();
            World->SetOffset(doc->CalcOffset());
            DrawItemToRealWorld(doc->ItemPlatte(), *World);
            World->SetOffset(previous);
            Painter.restore();
        } else if (const std::unique_ptr<TKontur> k = doc->GetAsKontur()) {
            Painter.setBrush(Qt::NoBrush);
            Painter.setPen(QPen(QColor(160, 40, 40), 1.5 * Px));
            // Drawn without a shift, so the contour has to come in machine coordinates already.
            Painter.drawPath(DrawerContourPath(*k));
        }
        Painter.save();
        Painter.resetTransform();
        // The board is mapped to window coordinates so that the text can wrap and centre within it
        // at its normal size.
        const QRectF label = FToWindow.mapRect(board);
        Painter.setPen(Qt::black);
        Painter.drawText(label, Qt::AlignCenter | Qt::TextWordWrap,
            QFileInfo(doc->AktFileName()).fileName() + QStringLiteral("\n×%1").arg(FJoblist.GetCounter(i)));
        Painter.restore();
    }
}

void TJoblistDrawer::DrawHighlight(QPainter &Painter, double Px)
{
    // Where the dragged (current) document would lie at the highlighted edge.
    const auto edge = SelectedEdge > 0 ? FJoblist.GetEdge(SelectedEdge) : nullptr;
    const auto doc = edge ? FJoblist.GetAktDoc() : nullptr;
    TItemPanel *panel = doc ? doc->ItemPanel() : nullptr;
    if (!panel)
        return;
    const TFRect r = edge->MakeRect(panel->OX(), panel->OY(), panel->DX(), panel->DY());
    Painter.save();
    // XOR with white inverts the colours underneath, which keeps the dashed frame visible on light
    // and dark parts. The restore below ends this mode before the edges are drawn.
    Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Painter.setPen(QPen(Qt::white, 2 * Px, Qt::DashLine));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(DrawerRect(r.P1, r.P2));
    Painter.restore();
}

// There is no limit on the distance within the area: with edges at (0, 0) and (3000, 0) the point
// (1000, 200) gives the first, about 1020 mm away.
int TJoblistDrawer::EdgeAt(QPointF Window) const
{
    const QPointF p = ToReal(Window);
    if (!FMainRect.adjusted(-0.001, -0.001, 0.001, 0.001).contains(p))
        return 0;
    int best = 0;
    double bestDist = std::numeric_limits<double>::max();
    for (int i = 1; i <= FJoblist.GetEdgeCount(); ++i) {
        const auto edge = FJoblist.GetEdge(i);
        if (!edge)
            continue;
        const double d = std::hypot(p.x() - double(edge->Position().x), p.y() - double(edge->Position().y));
        // Strictly less, so of two edges at the same distance the lower number wins.
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

std::shared_ptr<IZelvDoc> TJoblistDrawer::PartAt(QPointF Window) const
{
    const QPointF p = ToReal(Window);
    // Goes by edge number and then part number, so where boards overlap the lowest number is
    // returned. The margin of 0.001 lets a point on the border count.
    for (int i = 1; i <= FJoblist.GetEdgeCount(); ++i) {
        const auto edge = FJoblist.GetEdge(i);
        for (int k = 1; edge && k <= edge->PartCount(); ++k) {
            const auto doc = edge->GetPart(k);
            TItemPanel *panel = doc ? doc->ItemPanel() : nullptr;
            if (!panel)
                continue;
            const TFRect r = edge->MakeRect(panel->OX(), panel->OY(), panel->DX(), panel->DY());
            if (DrawerRect(r.P1, r.P2).adjusted(-0.001, -0.001, 0.001, 0.001).contains(p))
                return doc;
        }
    }
    return nullptr;
}

int TJoblistDrawer::FindConsole(QPointF Window) const
{
    // Just the machine X decides, so a console is found at any height of the picture.
    return FConsoles ? FConsoles->FindConsole(ToReal(Window).x()) : -1;
}

bool TJoblistDrawer::CheckDragStart(QPointF Window)
{
    // The three drag calls convert with the mapping of the moment, so a zoom between start and end
    // still gives machine positions. Without consoles they return false.
    return FConsoles && FConsoles->CheckDragStart(ToReal(Window).x());
}

bool TJoblistDrawer::CheckDragging(QPointF Window)
{
    return FConsoles && FConsoles->CheckDragging(ToReal(Window).x());
}

bool TJoblistDrawer::CheckDragEnd(QPointF Window)
{
    return FConsoles && FConsoles->CheckDragEnd(ToReal(Window).x());
}
