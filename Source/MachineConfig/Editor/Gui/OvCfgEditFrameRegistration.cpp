#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Editor/Gui/RCfgEditLinearMagazine.h"
#include "MachineConfig/Editor/Gui/RCfgEditTiltedAggregate.h"
#include "MachineConfig/Editor/Gui/RCfgToolUserData.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"

void RegisterConfigEditFrames()
{
    TEditFrameClassList &list = EditFrameClassList();
    list.RegisterEditFrameClass(cIToolUserDataGuid, &TFrCfgToolUserData::staticMetaObject);
    // The magazine and position frames.
    list.RegisterEditFrameClass(&TLinearMagazine::staticMetaObject, &TFrCfgEditLinearMagazine::staticMetaObject);
    list.RegisterEditFrameClass(&TTiltedAggregate::staticMetaObject, &TFrCfgEditTiltedAggregate::staticMetaObject);
}

void UnregisterConfigEditFrames()
{
    TEditFrameClassList &list = EditFrameClassList();
    list.UnregisterEditFrameClass(&TFrCfgToolUserData::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditLinearMagazine::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditTiltedAggregate::staticMetaObject);
}
