#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"

#include "MachineConfig/Editor/Gui/FCfgEditAction.h"
#include "MachineConfig/Editor/Gui/FCfgImageDataView.h"
#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Editor/Gui/RCfgEditCustomTool.h"
#include "MachineConfig/Editor/Gui/RCfgEditFacetFrames.h"
#include "MachineConfig/Editor/Gui/RCfgEditCircularMagazine.h"
#include "MachineConfig/Editor/Gui/RCfgEditLinearMagazine.h"
#include "MachineConfig/Editor/Gui/RCfgEditMachine.h"
#include "MachineConfig/Editor/Gui/RCfgEditStateSawAggregate.h"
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

template <class T> void RegisterCfgEditFrame(TEditFrameClass Frame)
{
    EditFrameClassList().RegisterEditFrameClass(&T::staticMetaObject, Frame);
}
} // namespace

void RegisterConfigEditFrames()
{
    // In start-up order: places and spindles, the magazine and position frames, units,
    // the machine, tools and tool aggregates. The order is the order of the kind lists.
    RegisterCfgAggregateFactories();
    RegisterCfgEditFrame<TSimpleFixedDrillingSpindle>(&TFrCfgEditSimpleHorizontalSpindle::staticMetaObject);
    EditFrameClassList().RegisterEditFrameClass(cIToolUserDataGuid, &TFrCfgToolUserData::staticMetaObject);
    RegisterCfgEditFrame<TAggToolPlace>(&TFrCfgEditAggToolPlace::staticMetaObject);
    RegisterCfgEditFrame<TDrillingUnitSawSpindle>(&TFrCfgEditAggToolPlace::staticMetaObject);
    RegisterCfgEditFrame<TChgSpindle>(&TFrCfgEditChgSpindle::staticMetaObject);
    RegisterCfgEditFrame<TFixedSpindle>(&TFrCfgEditFixedSpindle::staticMetaObject);
    RegisterCfgEditFrame<TSlopedFixedSpindle>(&TFrCfgEditFixedSpindle::staticMetaObject);

    RegisterCfgEditFrame<TCircularMagazine>(&TFrCfgEditCircularMagazine::staticMetaObject);
    const TEditFrameClass linear = &TFrCfgEditLinearMagazine::staticMetaObject;
    RegisterCfgEditFrame<TMovingMagazine>(linear);
    RegisterCfgEditFrame<TPickupMagazine>(linear);
    RegisterCfgEditFrame<TManualMagazine>(linear);
    RegisterCfgEditFrame<TStateSawAggregate>(&TFrCfgEditStateSawAggregate::staticMetaObject);
    RegisterCfgEditFrame<TTiltedAggregate>(&TFrCfgEditTiltedAggregate::staticMetaObject);

    RegisterCfgEditFrame<TDrillingUnit>(&TFrCfgEditDrillingUnit::staticMetaObject);
    RegisterCfgEditFrame<TMultiToolUnit>(&TFrCfgEditDrillingUnit::staticMetaObject);
    RegisterCfgEditFrame<TCarrier>(&TFrCfgEditCarrier::staticMetaObject);
    RegisterCfgEditFrame<TDrillingSpindle>(&TFrCfgEditDrillingSpindle::staticMetaObject);
    RegisterCfgEditFrame<THorizontalDrillingSpindle>(&TFrCfgEditHorizontalDrillingSpindle::staticMetaObject);

    RegisterCfgEditFrame<TStandardMachine>(&TFrCfgEditMachine::staticMetaObject);

    RegisterCfgEditFrame<TToolPlace>(&TFrCfgEditToolPlace::staticMetaObject);
    RegisterCfgEditFrame<TFixedDrillingSpindle>(&TFrCfgEditToolPlace::staticMetaObject);
    RegisterCfgEditFrame<TRouterTool>(&TFrCfgEditRouterTool::staticMetaObject);
    RegisterCfgEditToolFactory<TRouterTool, TCylinderToolFactory>();
    RegisterCfgEditFrame<TDrillTemplate>(&TFrCfgEditDrillTool::staticMetaObject);
    RegisterCfgEditFrame<TDrillTool>(&TFrCfgEditDrillTool::staticMetaObject);
    RegisterCfgEditToolFactory<TDrillTool, TCylinderToolFactory>();
    RegisterCfgEditToolFactory<TDrillTemplate, TCylinderToolFactory>();
    RegisterCfgEditFrame<TSawTool>(&TFrCfgEditSawTool::staticMetaObject);
    RegisterCfgEditToolFactory<TSawTool>();
    RegisterCfgEditFrame<TRotatedToolHolder>(&TFrCfgEditRotatedToolHolder::staticMetaObject);
    RegisterCfgEditToolFactory<TRotatedToolHolder>();
    RegisterCfgEditFrame<TSlopedToolHolder>(&TFrCfgEditSlopedToolHolder::staticMetaObject);
    RegisterCfgEditFrame<TDynamicSlopedToolHolder>(&TFrCfgEditSlopedToolHolder::staticMetaObject);
    RegisterCfgEditToolFactory<TSlopedToolHolder>();
    RegisterCfgEditToolFactory<TDynamicSlopedToolHolder>();
    const TEditFrameClass horizontal = &TFrCfgEditCustomHorizontalAggregate::staticMetaObject;
    RegisterCfgEditFrame<THorizontalAggregate>(horizontal);
    RegisterCfgEditFrame<TSlopedHorizontalAggregate>(horizontal);
    RegisterCfgEditFrame<TMultiToolAggregate>(horizontal);
    RegisterCfgEditToolFactory<THorizontalAggregate>();
    RegisterCfgEditToolFactory<TSlopedHorizontalAggregate>();
    RegisterCfgEditToolFactory<TMultiToolAggregate>();
    const TEditFrameClass multiDrill = &TFrCfgEditCustomMultiDrillAggregate::staticMetaObject;
    RegisterCfgEditFrame<TMultiDrillAggregate>(multiDrill);
    RegisterCfgEditFrame<TSlopedMultiDrillAggregate>(multiDrill);
    RegisterCfgEditToolFactory<TMultiDrillAggregate>();
    RegisterCfgEditToolFactory<TSlopedMultiDrillAggregate>();
    RegisterCfgEditFrame<TToolHolder>(&TFrCfgEditToolHolder::staticMetaObject);
    RegisterCfgEditToolFactory<TToolHolder>();
    // The palette's entries are edited in the tool description dialog.
    RegisterCfgEditActionForm();
    // "Visualisierung" of the frames opens the picture dialog.
    InstallImageDataView(true);
}

void UnregisterConfigEditFrames()
{
    InstallImageDataView(false);
    UnregisterCfgEditActionForm();
    TEditFrameClassList &list = EditFrameClassList();
    list.UnregisterEditFrameClass(&TFrCfgToolUserData::staticMetaObject);
    for (const QMetaObject *frame :
         { &TFrCfgEditSimpleHorizontalSpindle::staticMetaObject, &TFrCfgEditAggToolPlace::staticMetaObject,
           &TFrCfgEditChgSpindle::staticMetaObject, &TFrCfgEditFixedSpindle::staticMetaObject,
           &TFrCfgEditDrillingUnit::staticMetaObject, &TFrCfgEditCarrier::staticMetaObject,
           &TFrCfgEditDrillingSpindle::staticMetaObject, &TFrCfgEditHorizontalDrillingSpindle::staticMetaObject,
           &TFrCfgEditToolPlace::staticMetaObject, &TFrCfgEditRouterTool::staticMetaObject,
           &TFrCfgEditDrillTool::staticMetaObject, &TFrCfgEditSawTool::staticMetaObject,
           &TFrCfgEditRotatedToolHolder::staticMetaObject, &TFrCfgEditSlopedToolHolder::staticMetaObject,
           &TFrCfgEditCustomHorizontalAggregate::staticMetaObject,
           &TFrCfgEditCustomMultiDrillAggregate::staticMetaObject, &TFrCfgEditToolHolder::staticMetaObject })
        list.UnregisterEditFrameClass(frame);
    list.UnregisterEditFrameClass(&TFrCfgEditCircularMagazine::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditLinearMagazine::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditStateSawAggregate::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditTiltedAggregate::staticMetaObject);
    list.UnregisterEditFrameClass(&TFrCfgEditMachine::staticMetaObject);
    UnregisterCfgAggregateFactories();
    for (const QMetaObject *tool :
         { &TRouterTool::staticMetaObject, &TDrillTool::staticMetaObject, &TDrillTemplate::staticMetaObject,
           &TSawTool::staticMetaObject, &TRotatedToolHolder::staticMetaObject, &TSlopedToolHolder::staticMetaObject,
           &TDynamicSlopedToolHolder::staticMetaObject, &THorizontalAggregate::staticMetaObject,
           &TSlopedHorizontalAggregate::staticMetaObject, &TMultiToolAggregate::staticMetaObject,
           &TMultiDrillAggregate::staticMetaObject, &TSlopedMultiDrillAggregate::staticMetaObject,
           &TToolHolder::staticMetaObject })
        ToolFactoryList().UnregisterToolClass(*tool);
}
