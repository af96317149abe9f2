#pragma once
// The CAD constructions: each is the root of a picker chain, counts its steps in CMode
// with one hint per step, draws its rubber band while the mouse moves, reads depth,
// feed, diameter and the like from its value panel and adds the new item to the document.
// Tags: 1 line, 2 arc through three points, 3 arc from centre, start and angle point,
// 4 tangent arc, 5 tangent line between two arcs, 6 groove, 7 vertical drilling,
// 8 contour start, 21/22 trim one/two elements, 23 fillet, 24 parallel.

#include "CAD/OvCadSelections.h"

#include <array>

class TCadActualValues;
class TItemBase;
class TItemBaseList;
class TPointRef;

class TConstructor : public TPickBase
{
public:
    explicit TConstructor(TCadManager &ACadManager);
    ~TConstructor() override;

    // Binds the panel, sets the hint of step 0 and creates the first picker.
    void Init();

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool V);
    int CMode() const { return FCMode; }
    bool Orthogonal() const { return FOrthogonal; }
    void SetOrthogonal(bool V) { FOrthogonal = V; }
    TCadActualValues *Aktuell() const;
    // P1..P3.
    TPointRef &PRef(int I) const;
    TVektor Pnkt(int I) const;
    // Shows or hides the panel of this construction.
    void ShowPanel(bool Visible);

    virtual TCadActualType GetFormType() const { return TCadActualType::None; }
    virtual void SetCMode(int Value);
    virtual QString ModeHint(int Step) const;
    virtual void Start() { }

protected:
    // Adds the item (null: nothing) and returns to step 0.
    TItemBase *AddItem(std::unique_ptr<TItemBase> Item, TItemBaseList *List = nullptr);
    // Takes V as point I: corrected, current point, expressed in the panel's reference and
    // with the panel's Z.
    void SetP(int I, TVektor V);
    int Feed() const;
    // The child's point and element, the element cleared in the child.
    void TakeInput(TVektor &P, TCadElementPtr &E);

private:
    bool FEnabled = false;
    int FCMode = 0;
    bool FOrthogonal = false;
    std::array<std::unique_ptr<TPointRef>, 3> FPRef;
};

class TPointConstructor : public TConstructor
{
public:
    using TConstructor::TConstructor;
    void Start() override;
    void AdjustPoint(TVektor &P) override;

protected:
    // Takes the picked point of a construction from a start to an end point: the first
    // sets point 1; a later one at another place sets point 2 and answers true.
    bool TakeStartAndEnd();
};

class TObjectConstructor : public TConstructor
{
public:
    using TConstructor::TConstructor;
    void Start() override;
};

// Points are the same when X and Y differ by at most 0.001.
bool CadSamePoint(const TVektor &A, const TVektor &B);

// The construction of the tag, not yet started (Init); null for an unknown tag.
std::unique_ptr<TConstructor> MakeCadConstructor(TCadManager &M, int Id);
