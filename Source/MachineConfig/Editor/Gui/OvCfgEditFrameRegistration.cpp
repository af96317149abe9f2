#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"

#include "MachineConfig/Editor/Gui/FCfgEditAction.h"
#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Editor/Gui/RCfgEditCustomTool.h"
#include "MachineConfig/Editor/Gui/RCfgEditLinearMagazine.h"
#include "MachineConfig/Editor/Gui/RCfgEditMachine.h"
#include "MachineConfig/Editor/Gui/RCfgEditTiltedAggregate.h"
#include "MachineConfig/Editor/Gui/RCfgToolUserData.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

namespace
{
// A tool factory named by the class; a cylinder factory takes every cylindrical tool.
template <class T, class TFactory = TToolFactory> void RegisterCfgEditToolFactory()
{
    ToolFactoryList().RegisterToolFactory(std::make_unique<TFactory>(
        T::staticMetaObject, [](QObject *Owner) { return std::unique_ptr<TAbstractTool>(new T(Owner)); },
        T(nullptr).FriendlyName()));
}

template <class T> void RegisterCfgEditAggregateFactory()
{
    AggregateFactoryList().RegisterAggregateClass<T>();
}

template <class T> void RegisterCfgEditFrame(TEditFrameClass Frame)
{
    EditFrameClassList().RegisterEditFrameClass(&T::staticMetaObject, Frame);
}
} // namespace

void RegisterConfigEditFrames()
{
    // In start-up order: places and spindles, the magazine and position frames, units,
    // the machine, tools and tool aggregates. The order is the order of the kind lists.
    EditFrameClassList().RegisterEditFrameClass(cIToolUserDataGuid, &TFrCfgToolUserData::staticMetaObject);
    RegisterCfgEditAggregateFactory<TChgSpindle>();
    RegisterCfgEditAggregateFactory<TFixedSpindle>();
    RegisterCfgEditAggregateFactory<TSlopedFixedSpindle>();

    RegisterCfgEditAggregateFactory<TCircularMagazine>();
    const TEditFrameClass linear = &TFrCfgEditLinearMagazine::staticMetaObject;
    RegisterCfgEditFrame<TMovingMagazine>(linear);
    RegisterCfgEditFrame<TPickupMagazine>(linear);
    RegisterCfgEditFrame<TManualMagazine>(linear);
    RegisterCfgEditAggregateFactory<TMovingMagazine>();
    RegisterCfgEditAggregateFactory<TPickupMagazine>();
    RegisterCfgEditAggregateFactory<TManualMagazine>();
    RegisterCfgEditAggregateFactory<TStateSawAggregate>();
    RegisterCfgEditFrame<TTiltedAggregate>(&TFrCfgEditTiltedAggregate::staticMetaObject);
    RegisterCfgEditAggregateFactory<TTiltedAggregate>();

    RegisterCfgEditAggregateFactory<TDrillingUnit>();
    RegisterCfgEditAggregateFactory<TMultiToolUnit>();
    RegisterCfgEditAggregateFactory<TCarrier>();

    RegisterCfgEditFrame<TStandardMachine>(&TFrCfgEditMachine::staticMetaObject);

    // The cutting tools share one frame for now.
    const TEditFrameClass tool = &TFrCfgEditCustomTool::staticMetaObject;
    RegisterCfgEditFrame<TRouterTool>(tool);
    RegisterCfgEditToolFactory<TRouterTool, TCylinderToolFactory>();
    RegisterCfgEditFrame<TDrillTemplate>(tool);
    RegisterCfgEditFrame<TDrillTool>(tool);
    RegisterCfgEditToolFactory<TDrillTool, TCylinderToolFactory>();
    RegisterCfgEditToolFactory<TDrillTemplate, TCylinderToolFactory>();
    RegisterCfgEditFrame<TSawTool>(tool);
    RegisterCfgEditToolFactory<TSawTool>();
    RegisterCfgEditToolFactory<TRotatedToolHolder>();
    RegisterCfgEditToolFactory<TSlopedToolHolder>();
    RegisterCfgEditToolFactory<TDynamicSlopedToolHolder>();
    RegisterCfgEditToolFactory<THorizontalAggregate>();
    RegisterCfgEditToolFactory<TSlopedHorizontalAggregate>();
    RegisterCfgEditToolFactory<TMultiToolAggregate>();
    RegisterCfgEditToolFactory<TMultiDrillAggregate>();
    RegisterCfgEditToolFactory<TSlopedMultiDrillAggregate>();
    RegisterCfgEditToolFactory<TToolHolder>();
    // The palette's entries are edited in the tool description dialog.
    RegisterCfgEditActionForm();
}

void UnregisterConfigEditFrames()
{
    UnregisterCfgEditActionForm();
    TEditFrameClassList &list = EditFrameClassList();
    list.UnregisterEditFrameClass(&TFrCfgToolUserData::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditCustomTool::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditLinearMagazine::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditTiltedAggregate::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditMachine::staticMetaObject);
    for (const QMetaObject *unit :
         { &TChgSpindle::staticMetaObject, &TFixedSpindle::staticMetaObject, &TSlopedFixedSpindle::staticMetaObject,
           &TCircularMagazine::staticMetaObject, &TMovingMagazine::staticMetaObject, &TPickupMagazine::staticMetaObject,
           &TManualMagazine::staticMetaObject, &TStateSawAggregate::staticMetaObject, &TTiltedAggregate::staticMetaObject,
           &TDrillingUnit::staticMetaObject, &TMultiToolUnit::staticMetaObject, &TCarrier::staticMetaObject })
        AggregateFactoryList().UnregisterAggregateClass(*unit);
    for (const QMetaObject *tool :
         { &TRouterTool::staticMetaObject, &TDrillTool::staticMetaObject, &TDrillTemplate::staticMetaObject,
           &TSawTool::staticMetaObject, &TRotatedToolHolder::staticMetaObject, &TSlopedToolHolder::staticMetaObject,
           &TDynamicSlopedToolHolder::staticMetaObject, &THorizontalAggregate::staticMetaObject,
           &TSlopedHorizontalAggregate::staticMetaObject, &TMultiToolAggregate::staticMetaObject,
           &TMultiDrillAggregate::staticMetaObject, &TSlopedMultiDrillAggregate::staticMetaObject,
           &TToolHolder::staticMetaObject })
        ToolFactoryList().UnregisterToolClass(*tool);
}
