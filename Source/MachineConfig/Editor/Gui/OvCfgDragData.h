#pragma once
// What a drag inside the configuration editor carries from the tree, the drawing or the
// tool palette to where it is dropped: either a configuration object that moves within
// the structure (set-up mode) or a tool, with the place it comes from. The drag stays in
// the process, so the data holds the objects themselves.

#include "MachineConfig/Types/OvCfgToolDragObject.h"

#include <QMimeData>
#include <QPointer>

class IInterface;

class TCfgDragData : public QMimeData
{
    Q_OBJECT

public:
    static QString MimeType() { return QStringLiteral("application/x-orvano-cfg-drag"); }

    // A drag of a moveable configuration object.
    static TCfgDragData *ForObject(IInterface *Obj, QObject *Source);
    // A drag of the tool a place holds (the place is emptied when it is dropped).
    static TCfgDragData *ForPlace(ICfgToolHost *Place, QObject *Source);
    // A drag of a tool from outside the machine (the palette).
    static TCfgDragData *ForTool(IAbstractTool *Tool, QObject *Source);

    IInterface *MovedObject() const { return FObject; }
    bool IsToolDrag() const { return FIsToolDrag; }
    TCfgToolDragObject &ToolDrag() { return FToolDrag; }
    const TCfgToolDragObject &ToolDrag() const { return FToolDrag; }
    // The widget the drag started from (gone: null).
    QObject *Source() const { return FSource.data(); }

    // The drag data of Data, or null when it is none of the editor's.
    static const TCfgDragData *Of(const QMimeData *Data);
    static TCfgDragData *Of(QMimeData *Data);

    // Fits the dragged tool on Place when the place accepts it and it is another place
    // than the one the tool comes from; that place is emptied then. False when nothing
    // was done.
    bool DropToolOn(ICfgToolHost *Place);
    // The tool dropped on the trash or on empty space: its place is emptied.
    bool DropToolOnTrash();
    // Whether Place would take the dragged tool.
    bool CanDropToolOn(ICfgToolHost *Place) const;

private:
    IInterface *FObject = nullptr;
    bool FIsToolDrag = false;
    TCfgToolDragObject FToolDrag;
    QPointer<QObject> FSource;
};
