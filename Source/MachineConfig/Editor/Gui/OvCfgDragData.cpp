#include "MachineConfig/Editor/Gui/OvCfgDragData.h"

TCfgDragData *TCfgDragData::ForObject(IInterface *Obj, QObject *Source)
{
    auto *data = new TCfgDragData;
    data->FObject = Obj;
    data->FSource = Source;
    data->setData(MimeType(), QByteArray());
    return data;
}

TCfgDragData *TCfgDragData::ForPlace(ICfgToolHost *Place, QObject *Source)
{
    auto *data = new TCfgDragData;
    data->FIsToolDrag = true;
    data->FToolDrag.SetSourceHost(Place);
    data->FSource = Source;
    data->setData(MimeType(), QByteArray());
    return data;
}

TCfgDragData *TCfgDragData::ForTool(IAbstractTool *Tool, QObject *Source)
{
    auto *data = new TCfgDragData;
    data->FIsToolDrag = true;
    data->FToolDrag.SetTool(Tool);
    data->FSource = Source;
    data->setData(MimeType(), QByteArray());
    return data;
}

const TCfgDragData *TCfgDragData::Of(const QMimeData *Data)
{
    return qobject_cast<const TCfgDragData *>(Data);
}

TCfgDragData *TCfgDragData::Of(QMimeData *Data)
{
    return qobject_cast<TCfgDragData *>(Data);
}

bool TCfgDragData::CanDropToolOn(ICfgToolHost *Place) const
{
    if (!FIsToolDrag || !Place || !FToolDrag.Tool())
        return false;
    if (Place == FToolDrag.SourceHost())
        return false;
    return Place->CanAcceptTool(FToolDrag.Tool());
}

bool TCfgDragData::DropToolOn(ICfgToolHost *Place)
{
    if (!CanDropToolOn(Place))
        return false;
    Place->SetAbstractTool(FToolDrag.Tool());
    // Dropped on another place, the tool leaves the one it was dragged from.
    FToolDrag.EndDrag(dynamic_cast<IInterface *>(Place));
    return true;
}

bool TCfgDragData::DropToolOnTrash()
{
    if (!FIsToolDrag || !FToolDrag.SourceHost())
        return false;
    FToolDrag.SetIsOnTrash(true);
    FToolDrag.EndDrag(nullptr);
    return true;
}
