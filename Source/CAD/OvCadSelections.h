#pragma once
// The chain of pickers every CAD construction input runs through. The construction is the
// root; below it hangs the picker that waits for the next input, which may hang a further
// one below itself (a point picker in end-point mode waits for an element first). Clicks
// and snap keys go to the deepest picker; a picker that has its result hands it to its
// parent and is usually replaced.
//
// Snap modes of a point picker (the 1-based position of the key letter in
// "DECXMYRATLPN"): 1 direct, 2 end point, 3 centre, 4 intersection (104 its second
// element), 5 midpoint (105 its second point), 6 current point, 7 relative, 8 absolute,
// 9 tangent point, 10 perpendicular foot, 11 polar, 12 new current point.

#include "CAD/OvCadTypes.h"

#include <memory>

class TCadManager;

// The key letters of the snap modes, in mode order.
inline constexpr const char *CadSnapKeys = "DECXMYRATLPN";

class TPickBase
{
public:
    explicit TPickBase(TPickBase *AParent);
    virtual ~TPickBase();
    TPickBase(const TPickBase &) = delete;
    TPickBase &operator=(const TPickBase &) = delete;

    // The root's manager (every construction has one).
    TCadManager &CadManager() const;
    TPickBase *PickParent() const { return FPickParent; }
    TPickBase *Child() const { return FChild.get(); }
    // The deepest picker of the chain.
    TPickBase &Deepest();

    // Reading takes the child's current point first; writing hands it down the chain.
    TVektor Akt();
    void SetAkt(const TVektor &V);
    const TCadElementPtr &Disp() const { return FDisp; }
    const QString &Hint() const { return FHint; }
    const TVektor &Punkt() const { return FPunkt; }
    int Mode() const { return FMode; }

    // A click (key) for the deepest picker; construction failures are swallowed.
    void Click(const TVektor &P);
    void Key(int I);
    // The preview at the mouse point P: the child first, then this picker.
    void Draw(TVektor P);
    // The snap point the mouse point P becomes.
    void MakeFangPunkt(TVektor &P);
    // Forgets the picked element.
    void Clear() { FDisp.reset(); }

    virtual int GetMode() const;
    virtual void DrawPreview(const TVektor &P);
    virtual void AdjustPoint(TVektor &P);
    virtual void ChildDone(TPickBase *Picker);
    virtual void DoHintChange(const QString *Text);
    virtual void DoModeChange(int AMode);
    virtual void Done();
    virtual void SetChild(std::unique_ptr<TPickBase> AChild);
    virtual void SetHint(const QString &Text);
    virtual void SetMode(int AMode);
    virtual void SetPunkt(const TVektor &P);

protected:
    // The mode-specific part of MakeFangPunkt after the child's and AdjustPoint.
    virtual void SnapPoint(TVektor &P);
    void SetDisp(TCadElementPtr E) { FDisp = std::move(E); }
    void SetPunktField(const TVektor &P) { FPunkt = P; }
    void SetModeField(int M) { FMode = M; }
    // The surface of the preview, or null.
    IRealWorld *World() const;

    TCadManager *FCadManager = nullptr;

private:
    TPickBase *FPickParent;
    TVektor FAkt {};
    std::unique_ptr<TPickBase> FChild;
    TCadElementPtr FDisp;
    QString FHint;
    int FMode = 1;
    TVektor FPunkt {};
};

class TPickPointAbstract : public TPickBase
{
public:
    using TPickBase::TPickBase;
    int GetMode() const override { return Mode(); }
    void SetMode(int AMode) override;
    void ChildDone(TPickBase *Picker) override;
    void DrawPreview(const TVektor &P) override;

protected:
    void SnapPoint(TVektor &P) override;

private:
    // The snapped point for mode M of the element E and the input point V.
    TVektor SnapResult(int M, TCadElement *E, const TVektor &V);
};

// Delivers a point.
class TPickPoint : public TPickPointAbstract
{
public:
    using TPickPointAbstract::TPickPointAbstract;
    void SetPunkt(const TVektor &P) override;
};

// Delivers an element and the point where it was picked; "kein Objekt gefunden" when no
// element lies under the click (the parent's mode returns to direct).
class TPickObject : public TPickPointAbstract
{
public:
    using TPickPointAbstract::TPickPointAbstract;
    void SetMode(int AMode) override;
    void SetPunkt(const TVektor &P) override;
};
