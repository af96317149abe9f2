// ldfsamples DIR: writes the sample workpiece documents of the sample configuration in
// DIR with the item classes and the native file filter of the system, plain into
// DIR/documents and compressed into DIR/documents/compressed. Each document is evaluated
// before it is written, as the program saves it, with the macro functions of
// DIR/config/Orvano.Func.pas. Run it again (target sample_documents) when an item's stream
// form changes.

#include "Common/EkCodePage.h"
#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <array>

namespace
{

// Adds a new item of class T to List and answers it.
template <class T> T *Add(TItemBaseList &List)
{
    return static_cast<T *>(List.AddElement(std::make_unique<T>()));
}

// The variables text of a list: name, expression and comment per variable.
QStringList Variables(std::initializer_list<std::array<QString, 3>> Entries)
{
    TVariableList list;
    for (const auto &e : Entries)
        list.Add(e[0], e[1], e[2]);
    return list.SaveToStrings();
}

std::unique_ptr<TItemPlatte> Board(const QString &Name, const QString &Comment)
{
    auto board = std::make_unique<TItemPlatte>();
    board->Par().FName = Name;
    board->SetMaterial(QStringLiteral("Spanplatte"));
    board->SetShortComment(Comment);
    return board;
}

void PanelSize(TItemPlatte &Board, const QString &DX, const QString &DY, const QString &DZ)
{
    if (!Board.Panel()) {
        auto made = std::make_unique<TItemPanel>();
        // The samples were made with the park move and the standard Z offset off (a panel
        // made without settings now takes them on): they keep the form they were made in.
        for (int axis = 1; axis <= 3; ++axis)
            made->SetUseFin(axis, false);
        made->SetUseDefOfsZ(false);
        Board.SetPanel(std::move(made));
    }
    TItemPanel &panel = *Board.Panel();
    panel.Dim().X().SetExpression(DX);
    panel.Dim().Y().SetExpression(DY);
    panel.Dim().Z().SetExpression(DZ);
}

TItemBohrung *Drilling(
    TItemBaseList &List, int Side, const TVektor &Pos, double Diameter, const QString &Depth)
{
    auto *d = Add<TItemBohrung>(List);
    d->SetSide(Side);
    d->Pos().SetRef(Pos);
    d->Diameter().SetValue(Diameter);
    d->Depth().SetExpression(Depth);
    return d;
}

// A cabinet side: dowel drillings and shelf-pin rows on the top, dowels in the upper and
// lower ends, a through hole for a cable.
std::unique_ptr<TItemPlatte> Seitenwand()
{
    auto board = Board(QStringLiteral("Seitenwand"),
        QStringLiteral("Vertikale, horizontale und Durchgangsbohrungen, eine Lochreihe"));
    board->SetParams(Variables({ { "H", "720", "Höhe" }, { "T", "560", "Tiefe" },
        { "S", "19", "Stärke" }, { "Raster", "32", "Lochabstand der Reihe" } }));
    PanelSize(*board, QStringLiteral("H"), QStringLiteral("T"), QStringLiteral("S"));

    // Dowel holes for the top and the bottom: mirrored at the panel's middle in X.
    auto *dowel = Drilling(*board, 0, TVektor { 9.5, 37, 0 }, 8, QStringLiteral("12"));
    dowel->SetMirX(true);
    dowel->SetInfo(QStringLiteral("Dübel Boden/Deckel"));
    auto *back = Drilling(*board, 0, TVektor { 9.5, 0, 0 }, 8, QStringLiteral("12"));
    back->Pos().PosY().SetExpression(QStringLiteral("T-37"));
    back->SetMirX(true);

    // The shelf-pin row: its count follows the panel height.
    auto *row = Add<TItemLochreihe>(*board);
    row->Pos().SetRef(TVektor { 96, 37, 0 });
    row->Diameter().SetValue(5);
    row->Depth().SetValue(12);
    row->Grid().SetExpression(QStringLiteral("Raster"));
    row->SetC_Count(true);
    row->Count().SetExpression(QStringLiteral("Trunc((H-192)/Raster)+1"));
    row->SetInfo(QStringLiteral("Bodenträger vorn"));
    auto *rowBack = Add<TItemLochreihe>(*board);
    rowBack->Pos().SetRef(TVektor { 96, 0, 0 });
    rowBack->Pos().PosY().SetExpression(QStringLiteral("T-37"));
    rowBack->Diameter().SetValue(5);
    rowBack->Depth().SetValue(12);
    rowBack->Grid().SetExpression(QStringLiteral("Raster"));
    rowBack->SetC_Count(true);
    rowBack->Count().SetExpression(QStringLiteral("Trunc((H-192)/Raster)+1"));

    // Horizontal dowels in the end at X = 0 (side 1), mirrored into the end at X = H
    // (side 3); X is the depth axis of these sides.
    for (const char *y : { "100", "T-100" }) {
        auto *h = Drilling(*board, 1, TVektor { 0, 0, 0 }, 8, QStringLiteral("30"));
        h->Pos().PosY().SetExpression(QString::fromLatin1(y));
        h->Pos().PosZ().SetExpression(QStringLiteral("S/2"));
        h->SetMirX(true);
    }

    // As wide as the machine's largest drill, the hinge boring bit.
    auto *cable = Drilling(*board, 0, TVektor { 0, 0, 0 }, 35, QStringLiteral("S"));
    cable->Pos().PosX().SetExpression(QStringLiteral("H-100"));
    cable->Pos().PosY().SetExpression(QStringLiteral("T/2"));
    cable->SetThrough(true);
    cable->SetInfo(QStringLiteral("Kabeldurchlass"));
    return board;
}

// A table top: a rounded outline of lines and arcs, a polyline and a cornice, a groove,
// a rectangular and a circular pocket and an engraved text.
std::unique_ptr<TItemPlatte> Tischplatte()
{
    auto board = Board(QStringLiteral("Tischplatte"),
        QStringLiteral("Konturen aus Linien, Bögen, Polylinie und Karnies; Nut, Taschen, Text"));
    board->SetParams(Variables(
        { { "L", "1200", "Länge" }, { "B", "800", "Breite" }, { "R", "50", "Eckradius" } }));
    PanelSize(*board, QStringLiteral("L"), QStringLiteral("B"), QStringLiteral("25"));

    // The outline, counter-clockwise from the bottom edge, with the contour's tool data:
    // cut through the 25 mm board with the tool right of the path, outside the part, so
    // that it rounds the corners and leaves the straight edges as they are.
    auto *outline = Add<TItemKontur>(*board);
    outline->SetInfo(QStringLiteral("Umriss"));
    outline->Diameter().SetValue(20);
    outline->Korrekt().SetValue(2);
    // Its lines and arcs lie at the depth they are cut at, so that the trace and a
    // drawing or MPR file written from it show the outline through the board.
    const double l = 1200, b = 800, r = 50, z = 25;
    // The contour's start where its first line begins, through the board: its depth is
    // counted back from the underside, so that the outline goes through a thinner sheet
    // the part is nested on as well.
    outline->Position().SetRef(TVektor { r, 0, 0 });
    outline->Position().PosZ().SetPosRef(2, QString(), 0);
    const auto line = [&](const TVektor &A, const TVektor &E) {
        auto *li = Add<TItemLine>(*outline);
        li->P0().SetRef(A);
        li->P1().SetRef(E);
    };
    const auto arc = [&](const TVektor &A, const TVektor &E) {
        Add<TItemArc>(*outline)->SetData0(A, E, false, false, r);
    };
    line({ r, 0, z }, { l - r, 0, z });
    arc({ l - r, 0, z }, { l, r, z });
    line({ l, r, z }, { l, b - r, z });
    arc({ l, b - r, z }, { l - r, b, z });
    line({ l - r, b, z }, { r, b, z });
    arc({ r, b, z }, { 0, b - r, z });
    line({ 0, b - r, z }, { 0, r, z });
    arc({ 0, r, z }, { r, 0, z });

    // A zigzag decor as one polyline 3 deep, its points relative to its position.
    auto *decor = Add<TItemKontur>(*board);
    decor->SetInfo(QStringLiteral("Zierlinie"));
    decor->Diameter().SetValue(6);
    decor->Position().SetRef(TVektor { 200, 150, 3 });
    auto *poly = Add<TItemPolyline>(*decor);
    poly->Position().SetRef(TVektor { 200, 150, 3 });
    poly->SetCount(5);
    for (int i = 0; i < 5; ++i)
        poly->SetPunkt(i, TVektor { i * 50.0, (i % 2) * 40.0, 0 });

    // A cornice profile along the front, 5 deep.
    auto *profile = Add<TItemKontur>(*board);
    profile->SetInfo(QStringLiteral("Karnies"));
    profile->Diameter().SetValue(12);
    profile->Position().SetRef(TVektor { 200, 60, 5 });
    auto *cornice = Add<TItemCornice>(*profile);
    cornice->P0().SetRef(TVektor { 200, 60, 5 });
    cornice->P1().SetRef(TVektor { 1000, 60, 5 });
    cornice->Height().SetValue(12);
    cornice->Ratio1().SetValue(1);
    cornice->Ratio2().SetValue(2);

    // A groove across the underside's stiffener position, depth in Z.
    auto *groove = Add<TItemNut>(*board);
    groove->P0().SetRef(TVektor { 100, 400, 8 });
    groove->P1().SetRef(TVektor { 1100, 400, 8 });
    groove->Width().SetValue(10);

    auto *rect = Add<TItemRT>(*board);
    rect->P0().SetRef(TVektor { 900, 600, 0 });
    rect->Width().SetValue(160);
    rect->Height().SetValue(80);
    rect->Radius().SetValue(10);
    rect->Depth().SetValue(8);
    rect->ToolDiam().SetValue(12);

    auto *circle = Add<TItemKT>(*board);
    circle->P0().SetRef(TVektor { 300, 600, 0 });
    circle->Diameter().SetValue(80);
    circle->Depth().SetValue(15);
    circle->ToolDiam().SetValue(12);

    auto *text = Add<TItemText>(*board);
    // Engraved 2 deep.
    text->RefPos().SetRef(TVektor { 500, 250, 2 });
    text->Text().SetValue(QStringLiteral("Orvano"));
    text->TextHeight().SetValue(40);
    text->Diameter().SetValue(3);
    TTextFont font = text->TextFont();
    font.Name = QStringLiteral("DejaVu Sans");
    text->SetTextFont(font);
    return board;
}

// The group file of Regal.ldf's external group: the drillings of a hinge plate.
std::unique_ptr<TItemPlatte> Beschlag()
{
    auto board = Board(QStringLiteral("Beschlag"),
        QStringLiteral("Gruppendatei: Montageplatte, als externe Gruppe eingefügt"));
    board->SetParams(Variables({ { "Abstand", "32", "Abstand der Schrauben" } }));
    PanelSize(*board, QStringLiteral("80"), QStringLiteral("60"), QStringLiteral("19"));
    Drilling(*board, 0, TVektor { 20, 37, 0 }, 5, QStringLiteral("12"));
    auto *second = Drilling(*board, 0, TVektor { 0, 37, 0 }, 5, QStringLiteral("12"));
    second->Pos().PosX().SetExpression(QStringLiteral("20+Abstand"));
    return board;
}

// A shelf: a group with its own variables, a loop over the shelf dividers, the hinge
// plate as an external group, a width computed by a macro function of the configuration,
// and a block of ISO code.
std::unique_ptr<TItemPlatte> Regal(const QString &Dir)
{
    auto board = Board(QStringLiteral("Regal"),
        QStringLiteral("Gruppe, Schleife, externe Gruppe, Variablen, Makrofunktion, ISO-Code"));
    board->SetDefaultPath(Dir);
    board->SetParams(Variables({ { "B", "938", "Breite" }, { "T", "300", "Tiefe" },
        { "S", "19", "Stärke" }, { "Faecher", "3", "Anzahl der Fächer" },
        { "Fach", "Fachbreite(B, Faecher, S)", "Breite eines Fachs (Makrofunktion)" } }));
    PanelSize(*board, QStringLiteral("B"), QStringLiteral("T"), QStringLiteral("S"));

    // Dowels of the left end, grouped, spaced by a group variable. The children resolve
    // against the box of the group's two corners: the lower one places the dowels.
    auto *group = Add<TItemGruppe>(*board);
    group->SetInfo(QStringLiteral("Dübel links"));
    group->SetParams(Variables({ { "Teilung", "64", "Abstand der Dübel" } }));
    group->P0().SetRef(TVektor { 9.5, 50, 0 });
    group->P1().SetRef(TVektor { 9.5, 114, 0 });
    Drilling(*group, 0, TVektor { 0, 0, 0 }, 8, QStringLiteral("12"));
    auto *next = Drilling(*group, 0, TVektor { 0, 0, 0 }, 8, QStringLiteral("12"));
    next->Pos().PosY().SetExpression(QStringLiteral("Teilung"));

    // One pair of dowels per divider: a pass for every divider between the compartments,
    // each at the middle of its divider.
    auto *loop = Add<TItemLoop>(*board);
    loop->SetInfo(QStringLiteral("Mittelwände"));
    loop->InitialValue().SetValue(1);
    loop->FinalValue().SetExpression(QStringLiteral("Faecher-1"));
    for (const char *y : { "50", "T-50" }) {
        auto *d = Drilling(*loop, 0, TVektor { 0, 0, 0 }, 8, QStringLiteral("12"));
        d->Pos().PosX().SetExpression(QStringLiteral("idx*(B+S)/Faecher-S/2"));
        d->Pos().PosY().SetExpression(QString::fromLatin1(y));
    }

    // The hinge plate from its group file beside this document, in the middle of the
    // first compartment.
    auto *plate = Add<TItemExternalGroup>(*board);
    plate->Position().SetRef(TVektor { 0, 0, 0 });
    plate->Position().PosX().SetExpression(QStringLiteral("Fach/2"));
    plate->SetFileName(QStringLiteral("Beschlag.ldf"));

    // Dowels for the front rail in the middle of the front edge (side 2), mirrored into
    // the back edge (side 4); Y is the depth axis of these sides.
    auto *rail = Drilling(*board, 2, TVektor { 0, 0, 0 }, 8, QStringLiteral("20"));
    rail->Pos().PosX().SetExpression(QStringLiteral("B/2"));
    rail->Pos().PosZ().SetExpression(QStringLiteral("S/2"));
    rail->SetMirY(true);
    rail->SetInfo(QStringLiteral("Dübel Blende"));

    auto *iso = Add<TItemDIN>(*board);
    iso->SetInfo(QStringLiteral("Griffloch"));
    iso->SetLines({ QStringLiteral("G0 X469 Y150 Z20"), QStringLiteral("G1 Z-5 F2000"),
        QStringLiteral("G2 X469 Y150 I0 J20"), QStringLiteral("G0 Z20") });
    return board;
}

// A panel clamped for machining: a simple console with a round and a rectangular cup, a
// machine console with a cup of the suction-cup definitions, and a 3D working plane that
// cuts the corner at the origin. The plane holds no machining: every drilling of the top
// side is written as a vertical stroke (the cardan head's cycle too is called upright),
// so a drilling in the tilted plane would come out as a vertical hole, and the sample
// machine has no head that drills along a tilted axis.
std::unique_ptr<TItemPlatte> Aufspannung()
{
    auto board = Board(QStringLiteral("Aufspannung"), QStringLiteral("Platte auf zwei Konsolen"));
    PanelSize(*board, QStringLiteral("800"), QStringLiteral("600"), QStringLiteral("19"));

    auto *simple = Add<TItemSaugerTraeger>(*board);
    simple->Position().PosX().SetPosRef(0, QString(), 200);
    simple->Position().PosY().SetPosRef(0, QString(), -100);
    simple->Length().SetValue(800);
    auto *round = Add<TItemSaugerKreis>(*simple);
    round->Position().PosY().SetPosRef(0, QString(), 150);
    round->Diameter().SetValue(120);
    auto *rect = Add<TItemSaugerRechteck>(*simple);
    rect->Position().PosY().SetPosRef(0, QString(), 450);
    rect->Breite().SetValue(130);
    rect->Hoehe().SetValue(130);

    auto *machine = Add<TItemTraverse>(*board);
    machine->Position().PosX().SetPosRef(0, QString(), 600);
    machine->Typ().SetValue(1);
    auto *cup = Add<TItemSaugerKontur>(*machine);
    cup->Position().PosY().SetPosRef(0, QString(), 300);
    cup->Typ().SetValue(12);

    auto *plane = Add<TItem3dPlane>(*board);
    plane->Position().PosX().SetPosRef(0, QString(), 120);
    plane->Position().PosY().SetPosRef(0, QString(), 100);
    plane->Position().PosZ().SetPosRef(0, QString(), 19);
    return board;
}

// A back panel with grooves and a saw cut: a groove as wide as the grooving saw, a
// groove of width 10 that takes three passes of it, a saw cut through the panel, a
// through drilling, a dowel drilling and a block of ISO code whose placeholders %X, %Y
// and %Z take the block's position.
std::unique_ptr<TItemPlatte> Nutplatte()
{
    auto board = Board(QStringLiteral("Nutplatte"),
        QStringLiteral("Nuten, Sägeschnitt, Durchgangsbohrung, ISO-Code mit Platzhaltern"));
    board->SetParams(Variables({ { "L", "800", "Länge" }, { "B", "500", "Breite" }, { "S", "19", "Stärke" } }));
    PanelSize(*board, QStringLiteral("L"), QStringLiteral("B"), QStringLiteral("S"));

    // Grooves along Y, depth in Z; the first runs over the whole width.
    const auto groove = [&](const TVektor &A, const TVektor &E, double Width, const QString &Info) {
        auto *g = Add<TItemNut>(*board);
        g->P0().SetRef(A);
        g->P1().SetRef(E);
        g->Width().SetValue(Width);
        g->SetInfo(Info);
        return g;
    };
    groove({ 50, 0, 8 }, { 50, 500, 8 }, 4, QStringLiteral("Rückwandnut"));
    groove({ 300, 100, 6 }, { 300, 400, 6 }, 10, QStringLiteral("Breite Nut"));
    // The saw cut goes through: its depth is counted back from the panel's thickness.
    auto *cut = groove({ 0, 450, 0 }, { 800, 450, 0 }, 3.2, QStringLiteral("Sägeschnitt"));
    cut->P0().PosZ().SetPosRef(2, QString(), 0);
    cut->P1().PosZ().SetPosRef(2, QString(), 0);

    auto *through = Drilling(*board, 0, TVektor { 700, 250, 0 }, 8, QStringLiteral("S"));
    through->SetThrough(true);
    through->SetInfo(QStringLiteral("Durchgang"));
    Drilling(*board, 0, TVektor { 100, 100, 0 }, 5, QStringLiteral("10"))->SetInfo(QStringLiteral("Dübel"));

    auto *iso = Add<TItemDIN>(*board);
    iso->SetInfo(QStringLiteral("Markierung"));
    iso->Position().SetRef(TVektor { 600, 120, 2 });
    iso->SetLines({ QStringLiteral("; Markierung bei %X/%Y"), QStringLiteral("G0 X%X Y%Y Z20"),
        QStringLiteral("G1 z%z F1500"), QStringLiteral("G0 Z20") });
    return board;
}

// Evaluates the document against its own variables and the macro functions.
void Evaluate(TItemPlatte &Board, const QStringList &Functions)
{
    TSimpleVariables context;
    context.SetFunctions(Functions);
    context.PushVariables(&Board.ParamVariables(), QStringLiteral("Local"));
    Board.SetOnEvaluate([&context](IInterface *Sender, const QString &E, QVariant &R) {
        context.Evaluate(Sender, E, R);
    });
    Board.EvaluateAll(false);
    Board.SetOnEvaluate({});
    context.PopVariables();
}

void Write(TItemPlatte &Board, const QString &Dir, const QString &Name)
{
    for (bool compressed : { false, true }) {
        TLdfFileFilter filter;
        filter.SetSaveCompressed(compressed ? 1 : 0);
        QString file = QDir(Dir).filePath(compressed ? QStringLiteral("compressed/") + Name : Name);
        filter.Export(file, &Board);
        QTextStream(stdout) << file << "\n";
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    if (args.contains(QStringLiteral("--help")) || args.size() != 1) {
        out << "Usage: ldfsamples DIR\n"
               "Writes the sample workpiece documents (Seitenwand, Tischplatte, Beschlag,\n"
               "Regal, Aufspannung and Nutplatte .ldf) of the sample configuration DIR,\n"
               "evaluated with the macro functions of DIR/config/Orvano.Func.pas, plain into\n"
               "DIR/documents and compressed into DIR/documents/compressed.\n";
        out.flush();
        return args.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    const QString base = QDir(args.first()).absolutePath();
    const QString dir = base + QStringLiteral("/documents");
    const QString funcs = base + QStringLiteral("/config/Orvano.Func.pas");
    try {
        QFile f(funcs);
        if (!f.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("%1: %2").arg(funcs, f.errorString()));
        const QStringList functions = SplitTextLines(DecodeAnsiText(f.readAll()));
        if (!QDir().mkpath(dir + QStringLiteral("/compressed")))
            throw Exception(QStringLiteral("%1: cannot create the folder").arg(dir));
        FileFilterList(); // registers the item classes and the loader of group files
        const auto write = [&](std::unique_ptr<TItemPlatte> Board, const QString &Name) {
            Evaluate(*Board, functions);
            Write(*Board, dir, Name);
        };
        write(Seitenwand(), QStringLiteral("Seitenwand.ldf"));
        write(Tischplatte(), QStringLiteral("Tischplatte.ldf"));
        // The group file first: the external group reads it when it is given its name.
        write(Beschlag(), QStringLiteral("Beschlag.ldf"));
        write(Regal(dir), QStringLiteral("Regal.ldf"));
        write(Aufspannung(), QStringLiteral("Aufspannung.ldf"));
        write(Nutplatte(), QStringLiteral("Nutplatte.ldf"));
    } catch (const Exception &e) {
        QTextStream(stderr) << e.Message() << "\n";
        return 1;
    }
    return 0;
}
