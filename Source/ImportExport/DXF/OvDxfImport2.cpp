#include "ImportExport/DXF/OvDxfImport2.h"

#include "Geometry/EkDxfUtils.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"

TDxfHolzHerLayer TDxfHolzHerLayer::Parse(const QString &Layer)
{
    TDxfHolzHerLayer l;
    const QStringList parts = Layer.trimmed().toUpper().split(u'_');
    l.Kind = parts.value(0);
    const QString field2 = parts.value(1);
    if (l.Kind.startsWith(QStringLiteral("TT"))) {
        bool ok = false;
        const int t = l.Kind.mid(2).toInt(&ok);
        l.ToolType = ok ? t : 0;
    }
    l.Correction = field2 == QStringLiteral("L") ? 1 : field2 == QStringLiteral("R") ? 2 : 0;
    return l;
}

void TDxfPanelDimFinder2::VisitDxfCurve(TDxfCurve *Curve)
{
    if (TDxfHolzHerLayer::Parse(Curve->Layer()).Kind == QStringLiteral("PL")
        && ColorMatches(*Curve, FColorPanel))
        TDxfPanelDimFinderBase::VisitDxfCurve(Curve);
}

void TDxfPanelDimFinder2::VisitDxfLine(TDxfLine *Line)
{
    if (TDxfHolzHerLayer::Parse(Line->Layer()).Kind == QStringLiteral("PL")
        && ColorMatches(*Line, FColorPanel))
        TDxfPanelDimFinderBase::VisitDxfLine(Line);
}

std::unique_ptr<TItemKontur> TDxfCurveToKontur2::CreateKontur(TDxfCurve *aCurve)
{
    std::unique_ptr<TItemKontur> k = TDxfCurveToKontur::CreateKontur(aCurve);
    if (k) {
        const TDxfHolzHerLayer l = TDxfHolzHerLayer::Parse(aCurve->Layer());
        k->Korrekt().SetValue(l.Correction);
        k->Tooltype().SetValue(l.ToolType);
    }
    return k;
}

std::unique_ptr<TItemNut> TDxfCurveToNut2::CurveToNut(TDxfCurve *aCurve)
{
    std::unique_ptr<TItemNut> g = TDxfCurveToNut::CurveToNut(aCurve);
    if (g) {
        const TDxfHolzHerLayer l = TDxfHolzHerLayer::Parse(aCurve->Layer());
        g->Tooltype().SetValue(l.ToolType);
        g->Correct().SetValue(l.Correction);
    }
    return g;
}

TDxfPanelLoader2::TDxfPanelLoader2(const TDxfImportSettings &Settings)
    : TDxfPanelLoaderBase(Settings)
    , FCurveToKontur(this)
    , FCurveToNut(this)
{
    SetPanelDimFinder(std::make_unique<TDxfPanelDimFinder2>(Settings));
}

void TDxfPanelLoader2::VisitDxfCurve(TDxfCurve *Curve)
{
    CheckAddGroup();
    if (TDxfHolzHerLayer::Parse(Curve->Layer()).Kind == QStringLiteral("RT"))
        return;
    if (ColorMatches(*Curve, FSettings.ColorGroove))
        AddItem(FCurveToNut.CurveToNut(Curve));
    else if (ColorMatches(*Curve, FSettings.ColorMilling))
        AddItem(FCurveToKontur.CurveToKontur(Curve));
}

void TDxfPanelLoader2::VisitDxfCircle(TDxfCircle *Circle)
{
    CheckAddGroup();
    const QString kind = TDxfHolzHerLayer::Parse(Circle->Layer()).Kind;
    if ((kind == QStringLiteral("VD") && ColorMatches(*Circle, FSettings.ColorVertical))
        || (kind == QStringLiteral("H") && ColorMatches(*Circle, FSettings.ColorHorizontal)))
        AddItem(ConvertCircle(Circle));
}

void TDxfPanelLoader2::VisitDxfText(TDxfText *Text)
{
    CheckAddGroup();
    if (TDxfHolzHerLayer::Parse(Text->Layer()).Kind == QStringLiteral("RUNFIELD")
        && ColorMatches(*Text, FColorRunfield) && ItemPlatte())
        ItemPlatte()->Par().FTyp = Text->Text();
}

std::unique_ptr<TItemBase> TDxfPanelLoader2::ConvertCircle(TDxfCircle *Circle)
{
    auto item = TDxfPanelLoaderBase::ConvertCircle(Circle);
    // Drillings come from "VD" and "H" layers only, so the layer's tool type is 0 here.
    if (auto *d = dynamic_cast<TItemBohrung *>(item.get()))
        d->Tooltype().SetValue(TDxfHolzHerLayer::Parse(Circle->Layer()).ToolType);
    return item;
}
