#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Editor/Gui/RCfgToolUserData.h"

void RegisterConfigEditFrames()
{
    TEditFrameClassList &list = EditFrameClassList();
    list.RegisterEditFrameClass(cIToolUserDataGuid, &TFrCfgToolUserData::staticMetaObject);
}

void UnregisterConfigEditFrames()
{
    TEditFrameClassList &list = EditFrameClassList();
    list.UnregisterEditFrameClass(&TFrCfgToolUserData::staticMetaObject);
}
