#pragma once
// The engraved text: a line of text in a TrueType font with letter height, writing angle,
// tool and feed. Everything that machines or draws it asks for its contour (Kontur), a
// contour group with one polyline per closed outline of every letter, built on demand
// from the glyph outlines and kept until the position, height, text, angle or font
// changes; tool, feed, selection, priority and errors are passed on to it.
//
// Orientation records how the text was turned and mirrored (a signed permutation of the
// axis numbers 1, 2, 3): the contour is built in the text's own frame and turned back
// into the item's by the same turns.

#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemVisitorAbstract.h"
#include "ItemTypes/UTTF2Vct.h"

class TItemKontur;

class TItemText : public TItemBase, public virtual IItemGrouped, public virtual IItemDragging
{
public:
    explicit TItemText(TBaseObject *AParent = nullptr);
    ~TItemText() override;

    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    TExpDouble &Diameter() const { return *FDiameter; }
    TExpFeed &Feed() const { return *FFeed; }
    // Taken literally: the text is never evaluated as an expression.
    TExpString &Text() const { return *FText; }
    TExpDouble &TextAngle() const { return *FTextAngle; }
    TExpDouble &TextHeight() const { return *FHeight; }
    TExpString &ToolId() const { return *FToolId; }
    TExpInteger &ToolType() const { return *FToolType; }
    const TTextFont &TextFont() const { return FFont; }
    void SetTextFont(const TTextFont &Value);
    TPointRef &RefPos() const { return Position(); }
    const TVektor &Orientation() const { return FOrientation; }
    bool IsUngrouped() const { return FIsUngrouped; }
    TTTFToVectorConverter &Converter() const { return *FTTFConverter; }

    // The contour, built when missing.
    TItemKontur &Kontur();
    bool HasKontur() const { return FKontur != nullptr; }
    void InvalidateKontur();
    // The item takes the contour's error.
    void AdjustError();

    // Only X and Y of the position follow (in the item's frame); Z stays.
    void SetAktPosition(const TVektor &V) override;

    QString GetDefaultCaption() const override;
    void GetStoreVersion(int &V) const override;
    void ChildChanged(TBaseObject *Sender) override;
    void ClearErrors() override;
    void NotifyItem(int SubId, int Error) override;
    void TurnAround(int Code) override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;

    bool CanUngroup() override;
    void Ungroup(TItemBaseList *Target) override;
    bool RemoveAfterUngroup() override { return FIsUngrouped; }

    // A text can be dragged; nothing snaps to it.
    bool CanDrag() override { return true; }
    bool CanSnapTo(TItemBase *, const TVektor &, TVektor &) override { return false; }
    bool MaySnapTo(TItemBase *) override { return false; }
    void SnapInTo(TItemBase *, const TVektor &, const TVektor &) override { }

protected:
    void DoSetPriority(int V) override;
    void SelectedChanged() override;

private:
    void FontChanged();
    void BuildKontur();

    std::unique_ptr<TExpDouble> FDiameter;
    std::unique_ptr<TExpDouble> FHeight;
    std::unique_ptr<TExpDouble> FTextAngle;
    std::unique_ptr<TExpFeed> FFeed;
    std::unique_ptr<TExpInteger> FToolType;
    std::unique_ptr<TExpString> FToolId;
    std::unique_ptr<TExpString> FText;
    TTextFont FFont;
    std::unique_ptr<TTTFToVectorConverter> FTTFConverter;
    std::unique_ptr<TItemKontur> FKontur;
    TVektor FOrientation { 1, 2, 3 };
    bool FIsUngrouped = false;
    bool FTurning = false;
};

void RegisterOvItemContourTextTypes();
