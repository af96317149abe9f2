#pragma once
// The DXF import dialect "Holz-Her US": the first field of the layer name says what an
// entity is ("PL" outline, "VD" and "H" drillings, "RT" ignored, "RUNFIELD" the
// workpiece's type text, "TT<n>" a tool type), the second field the correction ("L", "R").
// Grooves and contours come from polylines by colour.

#include "ImportExport/DXF/OvDxfImportBase.h"

class TDxfText;

// The fields of a "Holz-Her US" layer name.
struct TDxfHolzHerLayer {
    QString Kind;
    int ToolType = 0;
    int Correction = 0;

    static TDxfHolzHerLayer Parse(const QString &Layer);
};

class TDxfPanelDimFinder2 : public TDxfPanelDimFinderBase
{
public:
    using TDxfPanelDimFinderBase::TDxfPanelDimFinderBase;
    void VisitDxfCurve(TDxfCurve *Curve) override;
    void VisitDxfLine(TDxfLine *Line) override;
};

class TDxfCurveToKontur2 : public TDxfCurveToKontur
{
public:
    using TDxfCurveToKontur::TDxfCurveToKontur;

protected:
    std::unique_ptr<TItemKontur> CreateKontur(TDxfCurve *aCurve) override;
};

class TDxfCurveToNut2 : public TDxfCurveToNut
{
public:
    using TDxfCurveToNut::TDxfCurveToNut;
    std::unique_ptr<TItemNut> CurveToNut(TDxfCurve *aCurve) override;
};

class TDxfPanelLoader2 : public TDxfPanelLoaderBase,
                         public virtual IDxfTextVisitor,
                         public virtual IDxfCircleVisitor
{
public:
    explicit TDxfPanelLoader2(const TDxfImportSettings &Settings);

    void VisitDxfCurve(TDxfCurve *Curve) override;
    void VisitDxfCircle(TDxfCircle *Circle) override;
    void VisitDxfText(TDxfText *Text) override;
    std::unique_ptr<TItemBase> ConvertCircle(TDxfCircle *Circle) override;

private:
    TDxfCurveToKontur2 FCurveToKontur;
    TDxfCurveToNut2 FCurveToNut;
    int FColorRunfield = -1;
};
