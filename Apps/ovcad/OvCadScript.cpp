/*
 * Replays script lines on a loaded document and prints what each line did to its items. The
 * session owns the document, the offscreen graphic and the construction handler, wired together
 * once and kept for the runner's lifetime. Run turns each line into a handler, mouse, panel or
 * undo call, redraws, then takes a text snapshot of the item tree and compares it with the
 * previous one. The read position is shared with the coordinate dialog callback, so a command can
 * consume the line after it. Failures of a line leave Run as EOvCadScriptError with a 1-based line
 * number.
 */
#include "OvCadScript.h"

#include "CAD/OvCadActualValues.h"
#include "CAD/OvCadConstructors.h"
#include "CAD/DCadHandler.h"
#include "Editor/OvEditorGraphicState.h"
#include "Geometry/Ek3dSystem.h"
#include "Geometry/EkCanvas.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvPointRefs.h"
#include "ZelvDoc/OvZelvDocDrawers.h"
#include "ZelvDoc/OvZelvDocImpl.h"

#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <map>

namespace
{

QString OvCadNum(Extended V)
{
    double d = double(V);
    // Values that would round to zero are set to plain 0, so -0.0003 prints as "0.000" and not
    // "-0.000". Without this, tiny sign changes would look like changed items when Run compares
    // the texts.
    if (std::fabs(d) < 0.0005)
        d = 0;
    return QString::asprintf("%.3f", d);
}

QString OvCadXY(const TVektor &P)
{
    return OvCadNum(P.x) + QLatin1Char(',') + OvCadNum(P.y);
}

// One line of geometry per item: what a reader needs to check a construction.
QString OvCadDescribe(TItemBase &Item)
{
    QString s = Item.ItemClass()->ClassName + QStringLiteral(" #") + QString::number(Item.Id());
    // The first matching cast wins, so the order matters: the arc test stands before the general
    // contour element, because an arc caught there would lose its centre, sweep and radius.
    if (auto *arc = dynamic_cast<TItemKonturArc *>(&Item)) {
        TVektor m, p0, p1;
        Extended r = 0, phi = 0, t0 = 0, t1 = 0;
        arc->GetTransferData(m, p0, p1, r, phi, t0, t1);
        // The sweep is converted from radians to degrees: phi = pi/2 prints as sweep=90.000. z is
        // taken from the start point only.
        s += QStringLiteral(" start=%1 end=%2 centre=%3 sweep=%4 radius=%5 z=%6 feed=%7")
                 .arg(OvCadXY(p0), OvCadXY(p1), OvCadXY(m), OvCadNum(phi * 180 / M_PI),
                     OvCadNum(r), OvCadNum(p0.z), QString::number(arc->Feed().Value()));
    } else if (auto *el = dynamic_cast<TItemKonturElement *>(&Item)) {
        const TVektor a = el->PStart().Ref();
        const TVektor b = el->PEnd().Ref();
        s += QStringLiteral(" start=%1 end=%2 z=%3 feed=%4")
                 .arg(OvCadXY(a), OvCadXY(b), OvCadNum(a.z), QString::number(el->Feed().Value()));
    } else if (auto *drill = dynamic_cast<TItemBohrung *>(&Item)) {
        const TVektor p = drill->Pos().Ref();
        // The drill stores a diameter but the text gives a radius, as for arcs: a diameter of 12
        // prints as radius=6.000.
        s += QStringLiteral(" start=%1 radius=%2 z=%3 depth=%4 feed=%5")
                 .arg(OvCadXY(p), OvCadNum(drill->Diameter().Value() / 2), OvCadNum(p.z),
                     OvCadNum(drill->Depth().Value()), QString::number(drill->Feed().Value()));
    } else if (auto *nut = dynamic_cast<TItemNut *>(&Item)) {
        const TVektor a = nut->P0().Ref();
        const TVektor b = nut->P1().Ref();
        s += QStringLiteral(" start=%1 end=%2 z=%3 width=%4 feed=%5")
                 .arg(OvCadXY(a), OvCadXY(b), OvCadNum(a.z), OvCadNum(nut->Width().Value()),
                     QString::number(nut->Feed().Value()));
    } else if (auto *kontur = dynamic_cast<TItemKontur *>(&Item)) {
        const TVektor p = kontur->Position().Ref();
        s += QStringLiteral(" start=%1 z=%2 feed=%3 elements=%4")
                 .arg(OvCadXY(p), OvCadNum(p.z), QString::number(kontur->Feed().Value()),
                     QString::number(kontur->Count()));
    } else {
        const TVektor p = Item.Position().Ref();
        s += QStringLiteral(" start=%1 z=%2").arg(OvCadXY(p), OvCadNum(p.z));
    }
    return s;
}

// Walks the tree depth first and stores one text per item id. The root itself gets no entry, but
// its children do, and a nested list gets its own entry as well as those of its members. A null
// item adds nothing; if an id occurred twice, the later text would replace the earlier one.
void OvCadSnapshot(TItemBase *Item, std::map<quint32, QString> &Out, bool Root)
{
    if (!Item)
        return;
    if (!Root)
        Out[Item->Id()] = OvCadDescribe(*Item);
    if (auto *list = dynamic_cast<TItemBaseList *>(Item))
        for (int i = 0; i < list->Count(); ++i)
            OvCadSnapshot(list->Items(i), Out, false);
}

// The document's editor while ovcad runs: it only keeps undo on.
class TOvCadDocEditor : public virtual IZelvDocEditor
{
public:
    // The notifications can stay empty because Run finds changes by comparing snapshots, not by
    // listening to the document.
    void DocDisplayChanged(IInterface *) override { }
    void DocEdItemChanged(IInterface *) override { }
    void DocLayersChanged(IInterface *) override { }
    void DocNcInvalid(IInterface *) override { }
    void DocPanelChanged(IInterface *) override { }
    void DocStructureChanged(IInterface *) override { }
};

} // namespace

class TOvCadSession
{
public:
    explicit TOvCadSession(const QString &FileName)
        : Image(1000, 800, QImage::Format_RGB32)
        , Canvas(&Image)
    {
        Image.fill(Qt::white);
        Doc = TZelvDoc::CreateInterfaced();
        Doc->SetEditor(&Editor);
        QString name = FileName;
        if (!QFileInfo::exists(name))
            throw Exception(QStringLiteral("%1: Datei nicht gefunden").arg(FileName));
        if (!Doc->LoadFromFile(name))
            throw Exception(QStringLiteral("Datei %1 konnte nicht geladen werden").arg(FileName));
        // The world needs its canvas, size and view plane before anything is drawn. AutoScale
        // comes after the drawer's first pass over the document, and the world is then drawn at
        // the fitted scale. Redraw does not fit again, so later lines do not trigger a new scaling
        // here.
        World.SetCanvas(&Canvas);
        World.Screen().SetWidthHeight(1000, 800);
        World.SetViewPlane(0);
        Drawer.SetRealWorld(&World);
        Drawer.SetZelvDoc(Doc);
        Drawer.Draw();
        World.AutoScale();
        World.Draw();
        State = std::make_unique<TEditorGraphicState>(World, Drawer);
        Handler.SetZelvDoc(Doc.get());
        Handler.SetEditorConstructGraphic(State.get());
    }
    ~TOvCadSession()
    {
        // Takes the links apart before the members are destroyed: the handler drops the graphic
        // that State owns, the drawer lets go of the document, and the document forgets the
        // editor, which is a member of this session.
        Handler.Reset();
        Handler.SetEditorConstructGraphic(nullptr);
        Drawer.SetZelvDoc(nullptr);
        Doc->SetEditor(nullptr);
    }

    void Redraw()
    {
        // BeforePaint and AfterPaint bracket the drawing, so both must stay around the two Draw
        // calls.
        State->BeforePaint();
        Drawer.Draw();
        World.Draw();
        State->AfterPaint();
    }

    // The order of declaration matters, since members are destroyed in reverse: Canvas is built on
    // the address of Image, and State on World and Drawer, so each must come after what it uses.
    QImage Image;
    TEkPainterCanvas Canvas;
    T3dRealWorld World;
    TZelvDoc3DDrawer Drawer;
    TOvCadDocEditor Editor;
    std::shared_ptr<TZelvDoc> Doc;
    TdmCadHandler Handler;
    std::unique_ptr<TEditorGraphicState> State;
};

TOvCadRunner::TOvCadRunner(const QString &DocumentFile)
    : FSession(std::make_unique<TOvCadSession>(DocumentFile))
{
}

TOvCadRunner::~TOvCadRunner() = default;

void TOvCadRunner::Save(const QString &FileName)
{
    if (!FSession->Doc->SaveToFile(FileName))
        throw Exception(QStringLiteral("Datei %1 konnte nicht gespeichert werden").arg(FileName));
}

namespace
{

// Splits a line into words; the rest after Count words stays one word.
QStringList OvCadWords(const QString &Line, int Count)
{
    QStringList words;
    QString rest = Line.trimmed();
    // Stops one word short of Count so that the remainder stays whole, inner blanks included:
    // "action Foo Bar" with Count 2 gives "action" and "Foo Bar". A short line gives fewer words
    // than Count and an empty one gives none, so callers check the size.
    while (!rest.isEmpty() && words.size() + 1 < Count) {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        words << rest.left(blank);
        rest = rest.mid(blank + 1).trimmed();
    }
    if (!rest.isEmpty())
        words << rest;
    return words;
}

double OvCadNumber(const QString &Text, int Line)
{
    bool ok = false;
    const double v = Text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw EOvCadScriptError(Line, QStringLiteral("keine Zahl: %1").arg(Text));
    return v;
}

int OvCadKey(const QString &Text, int Line)
{
    if (Text.compare(QLatin1String("Esc"), Qt::CaseInsensitive) == 0)
        return 27;
    // Only printable ASCII from 33 to 126 passes, with its case kept: "e" gives 101 and "E" gives
    // 69.
    if (Text.size() == 1 && Text[0].unicode() > 32 && Text[0].unicode() < 127)
        return Text[0].unicode();
    throw EOvCadScriptError(Line, QStringLiteral("unbekannte Taste: %1").arg(Text));
}

} // namespace

void TOvCadRunner::Run(const QStringList &Lines, QTextStream &Out)
{
    TOvCadSession &s = *FSession;
    int at = 0;
    int current = 0;
    // A coordinate dialog takes its answer from the next script line.
    s.Handler.CadManager().CoordinateAsk = [&](int, QString &V1, QString &V2) {
        while (at < Lines.size()) {
            const QString line = Lines[at++].trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // Three words at most, so V2 takes the whole rest of the line. "dialog cancel" has
            // only two words and falls through to the test below.
            const QStringList w = OvCadWords(line, 3);
            if (w.size() == 3 && w[0] == QLatin1String("dialog")) {
                V1 = w[1];
                V2 = w[2];
                return true;
            }
            if (line == QLatin1String("dialog cancel"))
                return false;
            // After the increment, at is already the 1-based number of the line just read, so the
            // error names the wrong answer and not the command that opened the dialog.
            throw EOvCadScriptError(at, QStringLiteral("Koordinatendialog erwartet \"dialog V1 V2\""));
        }
        throw EOvCadScriptError(current, QStringLiteral("Koordinatendialog ohne Antwort am Skriptende"));
    };
    s.Handler.CadManager().OnMessage
        = [&](const QString &Text) { Out << "# message " << Text << "\n"; };
    std::map<quint32, QString> before;
    // The starting state, so that items loaded from the file are not reported as added by the
    // first line.
    OvCadSnapshot(s.Doc->ItemPlatte(), before, true);
    QString hint = s.Handler.CadHint();
    while (at < Lines.size()) {
        const int lineNo = at + 1;
        current = lineNo;
        const QString line = Lines[at++].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList w = OvCadWords(line, 2);
        const QString &cmd = w[0];
        try {
            if (cmd == QLatin1String("action") && w.size() == 2) {
                TCadAction *a = s.Handler.FindAction(w[1]);
                if (!a)
                    throw EOvCadScriptError(lineNo, QStringLiteral("unbekannte Aktion: %1").arg(w[1]));
                if (a->AutoCheck)
                    s.Handler.ExecuteConstruct(*a);
                else
                    s.Handler.ExecuteMod(*a);
            } else if (cmd == QLatin1String("key") && w.size() == 2) {
                s.Handler.HandleKey(OvCadKey(w[1], lineNo));
            } else if (cmd == QLatin1String("press") || cmd == QLatin1String("move")
                || cmd == QLatin1String("release") || cmd == QLatin1String("click")) {
                // Split afresh because w holds only two parts: p[1] and p[2] are the coordinates,
                // and modifiers follow from index 3 in any order.
                const QStringList p = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (p.size() < 3)
                    throw EOvCadScriptError(lineNo, QStringLiteral("X und Y fehlen"));
                TEditorMouse m;
                m.Pos = s.State->PixelPoint(TVektor { OvCadNumber(p[1], lineNo), OvCadNumber(p[2], lineNo), 0 });
                for (int i = 3; i < p.size(); ++i) {
                    if (p[i] == QLatin1String("shift"))
                        m.Shift = true;
                    else if (p[i] == QLatin1String("ctrl"))
                        m.Ctrl = true;
                    else if (p[i] == QLatin1String("alt"))
                        m.Alt = true;
                    else if (p[i] == QLatin1String("right"))
                        m.Right = true;
                    else
                        throw EOvCadScriptError(lineNo, QStringLiteral("unbekannter Zusatz: %1").arg(p[i]));
                }
                if (cmd == QLatin1String("press") || cmd == QLatin1String("click"))
                    s.State->Press(m);
                if (cmd == QLatin1String("move"))
                    s.State->Move(m);
                // A click runs Press, Click and Release in that order, the same calls as a press
                // line followed by a release line. With the right button, Click is left out.
                if (cmd == QLatin1String("release") || cmd == QLatin1String("click")) {
                    if (!m.Right)
                        s.State->Click(m);
                    s.State->Release(m);
                }
            } else if (cmd == QLatin1String("value") && w.size() == 2) {
                // The label ends at the first blank and the text is the rest: "value R 12 5" sets
                // field R to "12 5".
                const QStringList v = OvCadWords(w[1], 2);
                TConstructor *c = s.Handler.Construct();
                TCadActualValues *panel = c ? c->Aktuell() : nullptr;
                if (!panel || v.size() != 2 || !panel->SetField(v[0], v[1]))
                    throw EOvCadScriptError(lineNo, QStringLiteral("kein Feld %1 im Wertefenster").arg(v.value(0)));
            } else if (cmd == QLatin1String("undo") && w.size() == 1) {
                s.Doc->Undo();
            } else if (cmd == QLatin1String("dialog")) {
                // An answer is normally consumed by the callback, so a dialog line that arrives
                // here had no dialog waiting for it.
                throw EOvCadScriptError(lineNo, QStringLiteral("kein Koordinatendialog offen"));
            } else {
                throw EOvCadScriptError(lineNo, QStringLiteral("unbekannte Zeile"));
            }
        } catch (const Exception &e) {
            // Adds the line number to errors from the document and the construction core.
            // EOvCadScriptError does not derive from Exception, so it passes this handler with its
            // own number.
            throw EOvCadScriptError(lineNo, e.Message());
        }
        s.Redraw();
        std::map<quint32, QString> after;
        OvCadSnapshot(s.Doc->ItemPlatte(), after, true);
        // Added and changed items come first, then removed ones, each group in ascending id order.
        // Texts are compared, not raw values, so a move from 10.0001 to 10.0002 prints nothing.
        for (const auto &[id, text] : after) {
            const auto old = before.find(id);
            if (old == before.end())
                Out << "+ " << text << "\n";
            else if (old->second != text)
                Out << "~ " << text << "\n";
        }
        for (const auto &[id, text] : before)
            if (!after.count(id))
                Out << "- " << text << "\n";
        before = std::move(after);
        // Compared with the last known hint, so a hint that stays the same is not repeated.
        if (s.Handler.CadHint() != hint) {
            hint = s.Handler.CadHint();
            Out << "# hint " << hint << "\n";
        }
    }
}
