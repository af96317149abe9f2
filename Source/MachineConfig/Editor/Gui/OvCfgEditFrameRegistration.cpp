#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Editor/Gui/RCfgEditCustomTool.h"
#include "MachineConfig/Editor/Gui/RCfgEditLinearMagazine.h"
#include "MachineConfig/Editor/Gui/RCfgEditTiltedAggregate.h"
#include "MachineConfig/Editor/Gui/RCfgToolUserData.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

void RegisterConfigEditFrames()
{
    TEditFrameClassList &list = EditFrameClassList();
    list.RegisterEditFrameClass(cIToolUserDataGuid, &TFrCfgToolUserData::staticMetaObject);
    // The cutting tools share one frame for now.
    const TEditFrameClass tool = &TFrCfgEditCustomTool::staticMetaObject;
    list.RegisterEditFrameClass(&TRouterTool::staticMetaObject, tool);
    list.RegisterEditFrameClass(&TDrillTemplate::staticMetaObject, tool);
    list.RegisterEditFrameClass(&TDrillTool::staticMetaObject, tool);
    list.RegisterEditFrameClass(&TSawTool::staticMetaObject, tool);
    // The magazine and position frames.
    list.RegisterEditFrameClass(&TLinearMagazine::staticMetaObject, &TFrCfgEditLinearMagazine::staticMetaObject);
    list.RegisterEditFrameClass(&TTiltedAggregate::staticMetaObject, &TFrCfgEditTiltedAggregate::staticMetaObject);
}

void UnregisterConfigEditFrames()
{
    TEditFrameClassList &list = EditFrameClassList();
    list.UnregisterEditFrameClass(&TFrCfgToolUserData::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditCustomTool::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditLinearMagazine::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditTiltedAggregate::staticMetaObject);
}
