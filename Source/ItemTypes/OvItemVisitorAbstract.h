#pragma once
// The per-kind visit interfaces of the items and the abstract visitor that implements
// all of them. An item class accepts a visitor by asking it for its own interface and
// falls back to its base class's Accept when the visitor lacks it:
//
//     void TItemBohrung::Accept(IInterface *Visitor)
//     {
//         if (auto *v = Supports<IItemBohrungVisitor>(Visitor))
//             v->VisitItemBohrung(this);
//         else
//             TItemBase::Accept(Visitor);
//     }
//
// A visitor derives from TItemVisitorBase and the interfaces of the kinds it cares
// about, or from TItemVisitorAbstract to handle every kind.

#include "ItemTypes/OvItemBaseTypes.h"

class TItemArc;
class TItemBohrung;
class TItemCornice;
class TItemDIN;
class TItemEllipse;
class TItemGruppe;
class TItemKontur;
class TItemKonturGruppe;
class TItemKT;
class TItemLine;
class TItemLochreihe;
class TItemNut;
class TItemPanel;
class TItemPlatte;
class TItemPolyline;
class TItemRT;
class TItemSaugerKontur;
class TItemSaugerKreis;
class TItemSaugerRechteck;
class TItemSaugerTraeger;
class TItemText;
class TItemTraverse;
class TItem3dPlane;
class TItemLoop;
class TItemFreePlane;
class TItemSimplePlane;
class TItemClosedGroup;
class TItemProbe;
class TItemExternalGroup;

#define OV_ITEM_VISITOR(Kind)                                                                      \
    class IItem##Kind##Visitor : public virtual IInterface                                         \
    {                                                                                              \
    public:                                                                                        \
        virtual void VisitItem##Kind(TItem##Kind *Item) = 0;                                       \
    };

OV_ITEM_VISITOR(Arc)
OV_ITEM_VISITOR(Bohrung)
OV_ITEM_VISITOR(Cornice)
OV_ITEM_VISITOR(DIN)
OV_ITEM_VISITOR(Ellipse)
OV_ITEM_VISITOR(Gruppe)
OV_ITEM_VISITOR(Kontur)
OV_ITEM_VISITOR(KonturGruppe)
OV_ITEM_VISITOR(KT)
OV_ITEM_VISITOR(Line)
OV_ITEM_VISITOR(Lochreihe)
OV_ITEM_VISITOR(Nut)
OV_ITEM_VISITOR(Panel)
OV_ITEM_VISITOR(Platte)
OV_ITEM_VISITOR(Polyline)
OV_ITEM_VISITOR(RT)
OV_ITEM_VISITOR(SaugerKontur)
OV_ITEM_VISITOR(SaugerKreis)
OV_ITEM_VISITOR(SaugerRechteck)
OV_ITEM_VISITOR(SaugerTraeger)
OV_ITEM_VISITOR(Text)
OV_ITEM_VISITOR(Traverse)
OV_ITEM_VISITOR(3dPlane)
OV_ITEM_VISITOR(Loop)
OV_ITEM_VISITOR(FreePlane)
OV_ITEM_VISITOR(SimplePlane)
OV_ITEM_VISITOR(ClosedGroup)
OV_ITEM_VISITOR(Probe)
// Not among the kinds of TItemVisitorAbstract: an external group reaches it as a group.
OV_ITEM_VISITOR(ExternalGroup)

#undef OV_ITEM_VISITOR

// Implements every per-kind interface with one abstract visit each.
class TItemVisitorAbstract : public TItemVisitorBase,
                             public virtual IItemArcVisitor,
                             public virtual IItemBohrungVisitor,
                             public virtual IItemCorniceVisitor,
                             public virtual IItemDINVisitor,
                             public virtual IItemEllipseVisitor,
                             public virtual IItemGruppeVisitor,
                             public virtual IItemKonturVisitor,
                             public virtual IItemKonturGruppeVisitor,
                             public virtual IItemKTVisitor,
                             public virtual IItemLineVisitor,
                             public virtual IItemLochreiheVisitor,
                             public virtual IItemNutVisitor,
                             public virtual IItemPanelVisitor,
                             public virtual IItemPlatteVisitor,
                             public virtual IItemPolylineVisitor,
                             public virtual IItemRTVisitor,
                             public virtual IItemSaugerKonturVisitor,
                             public virtual IItemSaugerKreisVisitor,
                             public virtual IItemSaugerRechteckVisitor,
                             public virtual IItemSaugerTraegerVisitor,
                             public virtual IItemTextVisitor,
                             public virtual IItemTraverseVisitor,
                             public virtual IItem3dPlaneVisitor,
                             public virtual IItemLoopVisitor,
                             public virtual IItemFreePlaneVisitor,
                             public virtual IItemSimplePlaneVisitor,
                             public virtual IItemClosedGroupVisitor,
                             public virtual IItemProbeVisitor
{
public:
    TItemVisitorAbstract();
    ~TItemVisitorAbstract() override;
};
