#pragma once
// Further contour elements. The polyline: a chain of straight segments through a point
// list in the item's frame (it carries the outlines of engraved text and dissolves into
// single lines).

#include "ItemTypes/OvItemContourTypes.h"

class TItemPolyline : public TItemKonturElement, public virtual IItemGrouped
{
public:
    using TItemKonturElement::TItemKonturElement;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    int Count() const { return int(FArr.size()); }
    void SetCount(int V);
    int MaxIndex() const { return Count() - 1; }
    void SetMaxIndex(int V) { SetCount(V + 1); }
    // At least one point, the first equal to the last within 0.001 in the side's plane.
    bool Closed() const;
    // Without change notification.
    TVektor GetPunkt(int Index) const;
    void SetPunkt(int Index, const TVektor &Value);
    std::vector<TVektor> MakeTempArray() const { return FArr; }
    bool IsUngrouped() const { return FIsUngrouped; }

    std::unique_ptr<TElement> KonturElement() override;
    QString GetDefaultCaption() const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void TurnAround(int Code) override;

    bool CanUngroup() override { return MaxIndex() > 0; }
    void Ungroup(TItemBaseList *Target) override;
    bool RemoveAfterUngroup() override { return FIsUngrouped; }

private:
    std::vector<TVektor> FArr;
    bool FIsUngrouped = false;
};

void RegisterOvItemContourExtended();
