#include "ImportExport/MPR/MprLoader.h"

#include "Geometry/EkWorkpieceSides.h"
#include "ImportExport/MPR/MprItemKeys.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

#include <cmath>
#include <limits>

namespace
{

struct TMprRewrite
{
    const char *From;
    const char *To;
};

const TMprRewrite MprRewriteTable[] = {
    { "_cc", "0" },      { "_cw", "1" },     { "_CC", "2" },      { "_CW", "3" },
    { "_mirror", "0" },  { "_nonmirror", "1" }, { "_ymirror", "0" }, { "_nonymirror", "1" },
    { "_BSX", "DX" },    { "_BSY", "DY" },   { "_BSZ", "DZ" },    { "_ok", "1" },
    { "_no", "0" },      { "_lf", "1" },     { "_rl", "2" },
};

bool IsMprNameChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_';
}

// Equal within 1e-16 of the smaller magnitude, at least 1e-16.
bool MprSameValue(double A, double B)
{
    const double eps = std::max(std::min(std::abs(A), std::abs(B)) * 1e-16, 1e-16);
    return std::abs(A - B) <= eps;
}

int MprIndexOfText(const QString &S, std::initializer_list<const char *> Values)
{
    int i = 0;
    for (const char *v : Values) {
        if (S.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return i;
        ++i;
    }
    return -1;
}

// Half to even, as the conversion of a value to an integer does.
int MprRound(double V)
{
    return int(std::nearbyint(V));
}

// The MPR key of a property of an item, for messages.
QString MprKeyOf(const TBaseItem &Item, std::string_view Property)
{
    if (const TMprItemKeys *keys = MprItemKeysByClass(Item.ClassName()))
        for (const TMprKeyRow &row : keys->Rows)
            if (row.Property == Property && row.Read != TMprReadAs::None)
                return row.KeyText;
    return QString::fromUtf8(Property.data(), qsizetype(Property.size()));
}

// One translation: the temporary document, its workpiece item and the model's contours.
class TMprTranslation
{
public:
    TMprTranslation(TSimpleZelvDoc &Doc, const TMprList &Contours)
        : FDoc(Doc), FBoard(*Doc.ItemPlatte()), FContours(Contours)
    {
    }

    void Variables(const TMprList &Lists)
    {
        for (const TBaseItemPtr &list : Lists)
            for (const TBaseItemPtr &v : list->List("Items"))
                FBoard.ParamVariables().Add(v->Text("Name"),
                                            TMprLoader::TranslateExpression(v->Text("Expression")),
                                            v->Text("Comment"));
    }

    void Item(TBaseItem &I)
    {
        const std::string &cls = I.ClassName();
        if (cls == "TMprItemWerkstck")
            Werkstck(I);
        else if (cls == "TMprItemKommentar")
            AddComment(I.Lines("Lines"));
        else if (cls == "TMprItemBohrVert" || cls == "TMprItemBohrHoriz")
            Drilling(I, cls == "TMprItemBohrVert");
        else if (cls == "TMprItemBohrUniv")
            BohrUniv(I);
        else if (cls == "TMprItemUfluBohr")
            UfluBohr(I);
        else if (cls == "TMprItemTasche" || cls == "TMprItemHTasc")
            Pocket(I, cls == "TMprItemHTasc");
        else if (cls == "TMprItemNuten")
            Groove(I);
        else if (cls == "TMprItemKonturFraesen")
            ContourMilling(I);
        else if (cls == "TMprItemKomponente")
            Component(I);
        else
            AddComment({ QString::fromStdString(cls) + QStringLiteral(" not implemented") });
    }

private:
    // ----- evaluation

    double Evaluate(const TBaseItem &Source, std::string_view Property, const QString &Text)
    {
        const QString expression = TMprLoader::TranslateExpression(Text);
        QVariant value;
        try {
            FDoc.Evaluate(nullptr, expression, value);
        } catch (const Exception &e) {
            throw EMprException(QStringLiteral("%1, %2=\"%3\": %4")
                                    .arg(QString::fromStdString(Source.ClassName()),
                                         MprKeyOf(Source, Property), Text, e.Message()));
        }
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            throw EMprException(QStringLiteral("%1, %2=\"%3\": keine Zahl")
                                    .arg(QString::fromStdString(Source.ClassName()),
                                         MprKeyOf(Source, Property), Text));
        return v;
    }

    // A non-empty text is evaluated when the default is NaN or zero.
    double EvalFloat(const TBaseItem &Source, std::string_view Property, double Default = 0)
    {
        const QString &text = Source.Text(Property);
        if (!text.isEmpty() && (std::isnan(Default) || std::abs(Default) <= 1e-12))
            return Evaluate(Source, Property, text);
        return Default;
    }

    int EvalInt(const TBaseItem &Source, std::string_view Property, int Default = 0)
    {
        const QString &text = Source.Text(Property);
        if (text.isEmpty() || Default != 0)
            return Default;
        return MprRound(Evaluate(Source, Property, text));
    }

    // ----- items

    void AddComment(const QStringList &Lines) { FBoard.SetComment(FBoard.Comment() + Lines); }

    template <class T> T &NewItem()
    {
        auto item = std::make_unique<T>();
        item->LoadFromIni(QString());
        T &ref = *item;
        FPending = std::move(item);
        return ref;
    }

    void Append(const TBaseItem &Source)
    {
        FPending->Existance().SetExpression(TMprLoader::TranslateExpression(Source.Text("Condition")));
        FBoard.AddElement(std::move(FPending));
    }

    void Werkstck(TBaseItem &I)
    {
        FBoard.SetSize(EvalFloat(I, "DimX"), EvalFloat(I, "DimY"), EvalFloat(I, "DimZ"));
        FBoard.Panel()->SetOX(EvalFloat(I, "OfsX"));
        FBoard.Panel()->SetOY(EvalFloat(I, "OfsY"));
    }

    void FillDrilling(TBaseItem &I, TItemBohrung &D)
    {
        D.Pos().SetRef(TVektor { EvalFloat(I, "PositionX"), EvalFloat(I, "PositionY"),
                                 I.Has("PositionZ") ? EvalFloat(I, "PositionZ") : 0.0 });
        D.Depth().SetValue(EvalFloat(I, "Tiefe"));
        D.Diameter().SetValue(EvalFloat(I, "Durchmesser"));
    }

    void Drilling(TBaseItem &I, bool Vertical)
    {
        const int n = EvalInt(I, "Anzahl");
        const bool single = Vertical ? std::abs(n) < 2 : n < 2;
        int face = -1;
        if (!Vertical) {
            face = MprIndexOfText(I.Text("Bohrseite"), { "XP", "XM", "YP", "YM", "C" });
            if (face == 4) {
                switch (EvalInt(I, "C_Winkel")) {
                case 0: face = 0; break;
                case 90: face = 2; break;
                case 180: face = 1; break;
                case 270: face = 3; break;
                default: break;
                }
            }
        }
        TItemBohrung *d = nullptr;
        if (single) {
            d = Vertical ? static_cast<TItemBohrung *>(&NewItem<TItemVert>())
                         : static_cast<TItemBohrung *>(&NewItem<TItemHori>());
        } else {
            auto &row = NewItem<TItemLochreihe>();
            row.SetC_Count(true);
            row.Grid().SetValue(EvalFloat(I, "Raster"));
            row.Count().SetValue(n);
            row.SetChkA(1, true);
            row.SetChkA(2, false);
            row.SetChkA(3, false);
            if (Vertical) {
                bool alongX;
                if (I.Text("SteigungX").isEmpty() && I.Text("SteigungY").isEmpty())
                    alongX = EvalInt(I, "Steigung") == 0;
                else
                    alongX = EvalInt(I, "SteigungX") != 0;
                row.SetRichtung(alongX ? 0 : 1);
                row.PosA(1).SetRef(alongX ? EvalFloat(I, "PositionY") : EvalFloat(I, "PositionX"));
            } else {
                static const int richtung[4] = { 1, 1, 0, 0 };
                static const int adj[4] = { 2, 0, 0, 2 };
                if (face >= 0 && face < 4) {
                    row.SetRichtung(richtung[face]);
                    row.SetAdjType(adj[face]);
                }
                row.PosA(1).SetRef(EvalFloat(I, "PositionZ"));
            }
            d = &row;
        }
        if (!Vertical) {
            static const int side[4] = { 1, 3, 2, 4 };
            if (face >= 0 && face < 4)
                d->SetSide(side[face]);
            d->Tooltype().SetValue(1);
        } else {
            const QString mode = I.Text("Bohrmodus");
            if (mode.compare(QStringLiteral("LS"), Qt::CaseInsensitive) == 0)
                d->Tooltype().SetValue(1);
            else if (mode.compare(QStringLiteral("LSL"), Qt::CaseInsensitive) == 0)
                d->Tooltype().SetValue(2);
        }
        FillDrilling(I, *d);
        Append(I);
    }

    void BohrUniv(TBaseItem &I)
    {
        auto &d = NewItem<TItemBohrung>();
        FillDrilling(I, d);
        const double c = EvalFloat(I, "C_Winkel");
        const int q = MprRound(c / 90); // signed remainder, as the quotient's sign
        d.SetSide(q % 4 + 1);
        d.SetDrehung(c);
        d.SetNeigung(EvalFloat(I, "A_Winkel"));
        d.Tooltype().SetValue(1);
        Append(I);
    }

    void UfluBohr(TBaseItem &I)
    {
        auto &d = NewItem<TItemVert>();
        d.SetBottom(true);
        d.Pos().SetRef(TVektor { EvalFloat(I, "PositionX"), EvalFloat(I, "PositionY"), 0 });
        d.Depth().SetValue(EvalFloat(I, "Tiefe"));
        d.Diameter().SetValue(EvalFloat(I, "Durchmesser"));
        d.Tooltype().SetValue(1);
        Append(I);
    }

    void Pocket(TBaseItem &I, bool Side)
    {
        const double w = EvalFloat(I, "DimX"), h = EvalFloat(I, "DimY"),
                     r = EvalFloat(I, "Eckenradius");
        TVektor p { EvalFloat(I, "PositionX"), EvalFloat(I, "PositionY"), 0 };
        double angle = EvalFloat(I, "Drehung");
        int face = 0;
        if (Side) {
            p.z = EvalFloat(I, "PositionZ");
            const double dx = FBoard.Panel()->DX(), dy = FBoard.Panel()->DY();
            if (MprSameValue(double(p.x), 0))
                face = -2;
            else if (MprSameValue(double(p.x), dx))
                face = 2;
            else if (MprSameValue(double(p.y), 0)) {
                face = -1;
                angle -= 90;
            } else if (MprSameValue(double(p.y), dy)) {
                face = 1;
                angle += 90;
            } else {
                AddComment({ QStringLiteral("Horizontal pocket not at panel edge") });
                return;
            }
            p = TransformVektor(-face, p);
        }
        TItemTasche *pocket = nullptr;
        if (MprSameValue(w, h) && MprSameValue(2 * r, w)) {
            auto &kt = NewItem<TItemKT>();
            kt.Diameter().SetValue(w);
            pocket = &kt;
        } else {
            auto &rt = NewItem<TItemRT>();
            rt.Width().SetValue(w);
            rt.Height().SetValue(h);
            rt.Radius().SetValue(r);
            rt.Angle().SetValue(angle);
            pocket = &rt;
        }
        pocket->Pocket().SetValue(true);
        pocket->Depth().SetValue(EvalFloat(I, "Tiefe"));
        pocket->DeltaDepth().SetValue(EvalFloat(I, "ZustellTiefe"));
        pocket->Tooltype().SetValue(EvalInt(I, "Werkzeug"));
        pocket->P0().PosX().SetRef(p.x);
        pocket->P0().PosY().SetRef(p.y);
        if (face != 0)
            pocket->TurnAround(face);
        Append(I);
    }

    void Groove(TBaseItem &I)
    {
        auto &g = NewItem<TItemNut>();
        const double depth = EvalFloat(I, "NutenTiefe");
        g.P0().SetRef(TVektor { EvalFloat(I, "StartPositionX"), EvalFloat(I, "StartPositionY"), depth });
        g.P1().SetRef(TVektor { EvalFloat(I, "EndPositionX"), EvalFloat(I, "EndPositionY"), depth });
        g.Correct().SetValue(I.Int("WkzKorrektur"));
        const int mode = I.Int("ModusNuten");
        g.Option().SetValue(mode == 0 ? 1 : mode == 1 ? 2 : 0);
        g.Width().SetValue(EvalFloat(I, "Nutbreite"));
        g.Tooltype().SetValue(EvalInt(I, "Werkzeug"));
        Append(I);
    }

    int ElementNumber(const TBaseItem &I, const char *Property, bool Contour)
    {
        const QString &text = I.Text(Property);
        const qsizetype colon = text.indexOf(u':');
        const QString part = Contour ? text.left(colon) : text.mid(colon + 1);
        bool ok = false;
        const int v = part.trimmed().toInt(&ok, 10);
        if (!ok)
            throw EMprException(QStringLiteral("%1, %2=\"%3\": ungültige Elementangabe")
                                    .arg(QString::fromStdString(I.ClassName()),
                                         MprKeyOf(I, Property), text));
        return v;
    }

    void ContourMilling(TBaseItem &I)
    {
        const int contourNr = ElementNumber(I, "StartElement", true);
        const int first = ElementNumber(I, "StartElement", false);
        const int last = ElementNumber(I, "EndElement", false);
        auto &k = NewItem<TItemKontur>();
        const bool reverse = I.Int("Richtung") == 0;
        for (const TBaseItemPtr &contour : FContours) {
            if (contour->Int("Nr") != contourNr)
                continue;
            const TMprList &elements = contour->List("Items");
            if (first < 0 || last >= int(elements.size()) || first > last + 1)
                throw EMprException(QStringLiteral("%1: Elemente %2 bis %3 nicht in Kontur %4 "
                                                   "(%5 Elemente)")
                                        .arg(QString::fromStdString(I.ClassName()))
                                        .arg(first)
                                        .arg(last)
                                        .arg(contourNr)
                                        .arg(elements.size()));
            for (int n = 0; n <= last - first; ++n)
                Element(k, contourNr, *elements[size_t(reverse ? last - n : first + n)]);
        }
        k.Tooltype().SetValue(EvalInt(I, "Werkzeug"));
        k.Korrekt().SetValue(MprIndexOfText(I.Text("WerkzeugSeite"), { "NOWRK", "WRKL", "WRKR" }));
        k.Anfahr().Typ().SetValue(MprIndexOfText(I.Text("AnfahrModus"), { "SEN", "SEI", "TAN" }));
        k.Anfahr().Flying().SetValue(I.Text("EinsetzModus") == QStringLiteral("1"));
        k.Abfahr().Typ().SetValue(
            MprIndexOfText(I.Text("AbfahrModus"), { "SEN_AB", "SEI_AB", "TAN_AB" }));
        const QString &z = I.Text("PositionZ");
        if (!z.isEmpty() && !z.startsWith(u'@'))
            k.P0().PosZ().SetRef(EvalFloat(I, "PositionZ"));
        Append(I);
    }

    TVektor ElementPoint(const TBaseItem &E)
    {
        return TVektor { EvalFloat(E, "X", E.Float("_X")), EvalFloat(E, "Y", E.Float("_Y")),
                         EvalFloat(E, "Z", E.Float("_Z")) };
    }

    void AddLine(TItemKontur &K, const TVektor &End)
    {
        auto line = std::make_unique<TItemLine>();
        line->P0().SetRef(FCurrent);
        line->P1().SetRef(End);
        K.AddElement(std::move(line));
        FCurrent = End;
    }

    // DS 0..3: clockwise small, counter-clockwise small, clockwise large, counter-clockwise
    // large.
    void AddArc(TItemKontur &K, const TVektor &End, int Ds, double Radius)
    {
        auto arc = std::make_unique<TItemArc>();
        arc->SetData0(FCurrent, End, Ds == 0 || Ds == 2, Ds >= 2, Radius);
        K.AddElement(std::move(arc));
        FCurrent = End;
    }

    void Element(TItemKontur &K, int ContourNr, TBaseItem &E)
    {
        const std::string &cls = E.ClassName();
        if (cls == "TMprContourStart") {
            FCurrent = ElementPoint(E);
        } else if (cls == "TMprContourLine") {
            AddLine(K, ElementPoint(E));
        } else if (cls == "TMprContourArc") {
            const TVektor end = ElementPoint(E);
            const double radius = EvalFloat(E, "R", E.Float("_R"));
            const int ds = EvalInt(E, "DS", E.Int("_DS"));
            if (ds < 0 || ds > 3)
                throw EMprException(QStringLiteral("invalid parameter DS: %1").arg(E.Text("DS")));
            AddArc(K, end, ds, radius);
        } else {
            Evaluated(K, ContourNr, E);
        }
    }

    // A fillet, chamfer or split element is taken as the arc or line its evaluated values
    // describe, when they are all given and the current point lies on it.
    void Evaluated(TItemKontur &K, int ContourNr, TBaseItem &E)
    {
        const bool arc = E.Class().InheritsFrom(MprClass("TMprContourArcBase"));
        const TVektor end { E.Float("_X"), E.Float("_Y"), E.Float("_Z") };
        const bool given = !std::isnan(double(end.x)) && !std::isnan(double(end.y)) &&
                           !std::isnan(double(end.z));
        if (given && !arc) {
            AddLine(K, end);
            return;
        }
        if (given) {
            const double r = E.Float("_R"), i = E.Float("_I"), j = E.Float("_J");
            const int ds = E.Int("_DS");
            const auto onCircle = [&](const TVektor &P) {
                return std::abs(std::hypot(double(P.x) - i, double(P.y) - j) - r) <= 0.01;
            };
            if (!std::isnan(r) && !std::isnan(i) && !std::isnan(j) && ds >= 0 && ds <= 3 &&
                onCircle(FCurrent) && onCircle(end)) {
                AddArc(K, end, ds, r);
                return;
            }
        }
        static const std::pair<const char *, const char *> kinds[] = {
            { "TMprContourFillet", "KR" }, { "TMprContourChamfer", "KF" },
            { "TMprContourSplitLine", "KSL" }, { "TMprContourSplitArc", "KSA" } };
        QString kind = QString::fromStdString(E.ClassName());
        for (const auto &[c, key] : kinds)
            if (E.ClassName() == c)
                kind = QString::fromLatin1(key);
        throw EMprException(QStringLiteral("Visitor doesn't support TBaseItem (Kontur %1, "
                                           "Element %2, %3)")
                                .arg(ContourNr)
                                .arg(E.Int("Nr"))
                                .arg(kind));
    }

    void Component(TBaseItem &I)
    {
        auto group = std::make_unique<TItemExternalGroup>();
        group->LoadFromIni(QString());
        TItemExternalGroup &g = *group;
        FBoard.AddElement(std::move(group));
        g.SetFileName(I.Text("Name"));
        g.Position().SetRef(TVektor { EvalFloat(I, "PositionX"), EvalFloat(I, "PositionY"),
                                      EvalFloat(I, "PositionZ") });
        QStringList values;
        for (const QString &line : I.Lines("VariablenWerte"))
            values.append(TMprLoader::TranslateExpression(line));
        g.ParamVariables().LoadFromStrings(values);
        g.Existance().SetExpression(TMprLoader::TranslateExpression(I.Text("Condition")));
    }

    TSimpleZelvDoc &FDoc;
    TItemPlatte &FBoard;
    const TMprList &FContours;
    std::unique_ptr<TItemBase> FPending;
    TVektor FCurrent { 0, 0, 0 };
};

} // namespace

QString TMprLoader::TranslateExpression(const QString &Text)
{
    if (!Text.contains(u'_'))
        return Text;
    QString s = Text;
    for (const TMprRewrite &r : MprRewriteTable) {
        const QString from = QString::fromLatin1(r.From);
        const QString to = QString::fromLatin1(r.To);
        qsizetype at = 0;
        while ((at = s.indexOf(from, at)) >= 0) {
            const qsizetype end = at + from.size();
            const bool whole = (at == 0 || !IsMprNameChar(s[at - 1])) &&
                               (end >= s.size() || !IsMprNameChar(s[end]));
            if (whole) {
                s.replace(at, from.size(), to);
                at += to.size();
            } else {
                at = end;
            }
        }
    }
    return s;
}

std::unique_ptr<TItemPlatte> TMprLoader::LoadItemPlatte(TBaseItem &Workpiece,
                                                       const QString &Folder)
{
    TSimpleZelvDoc doc;
    if (!Folder.isEmpty())
        doc.ItemPlatte()->SetDefaultPath(Folder);
    TMprTranslation translation(doc, Workpiece.List("Contours"));
    // The header is not translated, nor are the coordinate systems.
    translation.Variables(Workpiece.List("Variables"));
    for (const TBaseItemPtr &item : Workpiece.List("Items"))
        translation.Item(*item);
    // The items move to the new workpiece as they are: a copy would read the
    // components' files (and ask about them) once more.
    TItemPlatte &source = *doc.ItemPlatte();
    auto board = std::make_unique<TItemPlatte>();
    board->SetDefaultPath(source.DefaultPath());
    board->SetPanel(source.TakePanel());
    board->SetComment(source.Comment());
    board->SetParams(source.ParamVariables().SaveToStrings());
    board->AppendList(source);
    return board;
}
