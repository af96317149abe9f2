#pragma once
// The constructions' geometry service over a document shown in a 3D drawing surface: the
// element drawn nearest to a workpiece point, copied into workpiece coordinates, and the
// item it was drawn for.

#include "CAD/OvCadTypes.h"

#include <functional>

class T3dRealWorldBase;
class TZelvDoc3DDrawer;
class T3dDisplayItem;
class ISimpleZelvDoc;

class TCadViewHelper : public virtual ICadHelper
{
public:
    TCadViewHelper(TZelvDoc3DDrawer &ADrawer, T3dRealWorldBase &AWorld);

    TCadElementPtr PickOne(const TVektor &P) override;
    TItemBase *ItemOf(const TCadElement *E) override;
    void ReturnFocus() override;
    std::function<void()> OnReturnFocus;

    // The copy of a display item of the surface's screen list in workpiece coordinates.
    TCadElementPtr ElementOf(const T3dDisplayItem &Disp) const;
    // Forgets the answers kept for the last points: the picture or the document changed.
    void Invalidate();

private:
    // A mouse move asks for the same two points several times (the preview taken away at
    // the old point, drawn at the new one, the snap point shown): the last answers are
    // kept until the picture changes.
    struct TCached {
        bool Valid = false;
        TVektor P {};
        TCadElementPtr E;
    };

    TZelvDoc3DDrawer &FDrawer;
    T3dRealWorldBase &FWorld;
    TCached FCache[2];
    int FNextCache = 0;
};

// The item of that id below Root (Root itself included), or null.
TItemBase *CadFindItem(TItemBase *Root, quint32 Id);
