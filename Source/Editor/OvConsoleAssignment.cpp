/*
 * Pairs the document's console items, sorted by position text, with the machine's consoles one at
 * a time. The edge whose id matches the board's stop gives the reference point and the direction,
 * and the direction picks one of two mirrored walks over items and consoles. Both walks pass an
 * offset and an edge reference to SetConsole.
 */
#include "Editor/OvConsoleAssignment.h"

#include "ItemTypes/OvConsoleTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvItemVisitorConsoles.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <algorithm>

void AssignDocConsoles(IEditableZelvDoc &Doc, IConsoleServer *Server, IEdgeFactory *Edges)
{
    if (!Server || Server->GetConsoleCount() <= 0 || !Doc.ItemPlatte() || !Doc.ItemPanel()
        || !Edges || Edges->EdgeCount() <= 0)
        return;
    Doc.ReloadSauger();
    const TItemPanel &board = *Doc.ItemPanel();
    const TVektor base = Server->GetBaseRefPos();
    TVektor edgeRef = base;
    int xdir = 0;
    int ydir = 0;
    const int stop = board.Anschlag().Value();
    // Edges count from 1. Without a match edgeRef stays at base, both directions stay 0 and the
    // upward walk is taken.
    for (int i = 1; i <= Edges->EdgeCount(); ++i) {
        const std::shared_ptr<IEdge> edge = Edges->GetEdge(i);
        if (edge && edge->Id() == stop) {
            edgeRef = edge->Position();
            xdir = edge->EdgeX();
            ydir = edge->EdgeY();
            break;
        }
    }
    TVektor offset { -base.x, -edgeRef.y, 0 };
    edgeRef.x -= base.x;

    // The console items in the order of their position texts.
    TConsoleLines lines;
    TConsoleVisitor visitor(Doc.CalcOffset(), &lines, nullptr);
    visitor.VisitItem(Doc.ItemPlatte());
    if (lines.empty())
        return;
    std::stable_sort(lines.begin(), lines.end(), [](const TConsoleLine &A, const TConsoleLine &B) {
        return A.Text.compare(B.Text, Qt::CaseInsensitive) < 0;
    });
    if (ydir == 2)
        offset.y += board.DY() + board.OY();

    const int count = Server->GetConsoleCount();
    const TItemBase *edited = Doc.EdItem();
    // Only console items take a console (cup carriers in the list do not use one up).
    const auto console = [edited](const TConsoleLine &Line) -> TItemTraverse * {
        // Null for the edited item and for other item types, so the loops pass over them without
        // moving k.
        return Line.Item == edited ? nullptr : dynamic_cast<TItemTraverse *>(Line.Item);
    };
    if (xdir == 2) {
        // With minimum x values of 0, 500, 1000 and 1500 and an edge at 1200, k goes from 3 to 2;
        // it stops at 0 at the latest.
        int k = count - 1;
        while (k > 0 && Server->GetConsole(k)->GetMinXPos() > edgeRef.x)
            --k;
        // Shifted after the search, which needs the unshifted edge.
        edgeRef.x -= board.DX() + board.OX();
        for (auto it = lines.rbegin(); it != lines.rend() && k >= 0; ++it)
            if (TItemTraverse *item = console(*it))
                item->SetConsole(Server->GetConsole(k--), offset, edgeRef);
    } else {
        int k = 0;
        while (k < count - 1 && Server->GetConsole(k)->GetMaxXPos() < edgeRef.x)
            ++k;
        for (auto it = lines.begin(); it != lines.end() && k < count; ++it)
            if (TItemTraverse *item = console(*it))
                item->SetConsole(Server->GetConsole(k++), offset, edgeRef);
    }
}
