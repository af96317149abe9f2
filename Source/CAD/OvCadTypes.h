#pragma once
// The contracts between the CAD construction and the editor graphic: what the graphic
// offers the constructions (picking, preview surface, construction state, cursor and the
// preview bracket) and what the construction handler offers the graphic (draw, click,
// step back, end, orthogonal mode), with the notices the handler sends its clients.

#include "CAD/OvCadElement.h"
#include "Common/EkClasses.h"
#include "Geometry/EkVectorTypes.h"

#include <QString>

class IRealWorld;
class TItemBase;

// The panel types of the constructions.
enum class TCadActualType { None = 0, Distance = 1, Radius = 2, Drill = 3, Groove = 4, Start = 5, Element = 6 };

// The editor graphic's geometry service for the constructions; points are workpiece
// millimetres of the view.
class ICadHelper : public virtual IInterface
{
public:
    // The element drawn nearest to P within the capture distance, or null.
    virtual TCadElementPtr PickOne(const TVektor &P) = 0;
    // The item an element was drawn for, when it still exists.
    virtual TItemBase *ItemOf(const TCadElement *E) = 0;
    // Gives the keyboard focus back to the graphic.
    virtual void ReturnFocus() = 0;
};

class IEditorConstruct;

// The graphic as the construction handler drives it.
class IEditorConstructGraphic : public virtual IInterface
{
public:
    virtual void SetEditorConstruct(IEditorConstruct *Value) = 0;
    // True: the graphic is in construction state; false: back to selection.
    virtual void SetConstructState(bool Construct) = 0;
    // The cursor for a snap mode: 0 the default, 1 the cross, 2..10 the snap cursors.
    virtual void SetConstructCursor(int Cursor) = 0;
    // Counted: the preview is hidden on the first and shown again on the last.
    virtual void DisableDrag() = 0;
    virtual void EnableDrag() = 0;
    // The surface the preview is drawn on (exclusive-or mode), or null.
    virtual IRealWorld *ConstructWorld() = 0;
    virtual ICadHelper *CadHelper() = 0;
};

// The construction handler as the graphic and the editor module use it.
class IEditorConstruct : public virtual IInterface
{
public:
    virtual void AddClient(IInterface *Value) = 0;
    virtual void RemoveClient(IInterface *Value) = 0;
    virtual void Draw(const TVektor &P) = 0;
    virtual void Click(const TVektor &P) = 0;
    virtual void StepBack() = 0;
    virtual void EndConstruct() = 0;
    virtual bool Orthogonal() const = 0;
    virtual void SetOrthogonal(bool Value) = 0;
    // The point the running construction makes of the mouse point P (the snap point).
    virtual TVektor MakeFangPunkt(const TVektor &P) = 0;
};

class IConstructHintNotifier : public virtual IInterface
{
public:
    virtual void ConstructHintChanged(const QString &Hint) = 0;
};

class IConstructNotifier : public virtual IInterface
{
public:
    virtual void ConstructChanged() = 0;
};

// A view that edits one item; a new construction cancels that edit.
class IEditorItemHandler : public virtual IInterface
{
public:
    virtual void CancelEditItem() = 0;
};

// Asks the user for two values in a coordinate dialog: Kind 0 absolute, 1 relative,
// 2 polar. The texts come in with the values entered last time and go out with the
// answer; false for Cancel.
using TCadCoordinateAsk = std::function<bool(int Kind, QString &Value1, QString &Value2)>;
