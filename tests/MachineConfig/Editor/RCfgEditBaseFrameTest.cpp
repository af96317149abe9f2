// The frame registry, the calling order a container drives, the fan-out of the
// multi-frame, the set-up mode and the deletion notification.

#include "EditorTestFrames.h"

#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/Gui/RCfgEditLinearMagazine.h"
#include "MachineConfig/Editor/Gui/RCfgEditMachine.h"
#include "MachineConfig/Editor/Gui/RCfgEditTiltedAggregate.h"
#include "MachineConfig/Editor/Gui/RCfgToolUserData.h"

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include <gtest/gtest.h>

namespace
{
// Runs Call and hands back the message of the assertion it raises. An empty result means that
// nothing was thrown, so callers test for a message start or for non-empty text. Only
// EAssertionFailed is caught; another exception type passes through and fails the test.
QString FailureText(const std::function<void()> &Call)
{
    try {
        Call();
    } catch (const EAssertionFailed &error) {
        return error.Message();
    }
    return {};
}
} // namespace

TEST(EditFrameClassList, KeysAndTheirFailures)
{
    TEditFrameClassList list;
    // Frame classes are handled as meta-object pointers, so the registry can be checked without
    // constructing a single frame.
    const TEditFrameClass recording = &TFrRecordingFrame::staticMetaObject;
    const TEditFrameClass other = &TFrOtherFrame::staticMetaObject;
    list.RegisterEditFrameClass(&TRouterTool::staticMetaObject, recording);
    EXPECT_EQ(list.FindEditFrameClass(QStringLiteral("TRouterTool")), recording);
    EXPECT_EQ(list.FindEditFrameClass(QStringLiteral("TROUTERTOOL")), nullptr); // exact text
    // The class and its name are one key.
    EXPECT_TRUE(FailureText([&] { list.RegisterEditFrameClass(QStringLiteral("TRouterTool"), other); })
                    .startsWith("TFrOtherFrame: TRouterTool bereits registriert"));

    // Registered from lower-case text and found by upper-case text: a GUID key ignores case,
    // whereas the class name above must match exactly. A change to how keys are compared has to
    // keep both. The lookup through cIToolUserDataGuid also ties that constant to this GUID.
    const QUuid guid(QStringLiteral("{7cddfdbf-f9eb-42fb-a0af-91b95407fb2a}"));
    list.RegisterEditFrameClass(guid, other);
    EXPECT_EQ(list.FindEditFrameClass(QStringLiteral("{7CDDFDBF-F9EB-42FB-A0AF-91B95407FB2A}")), other);
    EXPECT_EQ(list.FindEditFrameClass(cIToolUserDataGuid), other);

    // The key exists here but belongs to the other frame class. Unregistering needs the matching
    // pair, and a mismatch gives the same message as the unknown key that follows.
    EXPECT_TRUE(FailureText([&] { list.UnregisterEditFrameClass(QStringLiteral("TRouterTool"), other); })
                    .startsWith("TFrOtherFrame: TRouterTool nicht registriert"));
    EXPECT_TRUE(FailureText([&] { list.UnregisterEditFrameClass(QStringLiteral("TSawTool"), other); })
                    .startsWith("TFrOtherFrame: TSawTool nicht registriert"));
    // An empty key and a null frame class are both refused; the wording is left open, only that a
    // message comes.
    EXPECT_FALSE(FailureText([&] { list.RegisterEditFrameClass(QString(), other); }).isEmpty());
    EXPECT_FALSE(FailureText([&] { list.RegisterEditFrameClass(QStringLiteral("X"), nullptr); }).isEmpty());

    // Unregistering a class removes all its keys, and only those.
    list.RegisterEditFrameClass(QStringLiteral("TSawTool"), recording);
    list.RegisterEditFrameClass(QStringLiteral("TFrameEdit"), recording);
    // Four keys: TRouterTool, the GUID, TSawTool and TFrameEdit. The refused calls above must have
    // added or removed nothing. Three of the four belong to the recording frame, so removing that
    // class leaves one.
    ASSERT_EQ(list.Count(), 4);
    list.UnregisterEditFrameClass(recording);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.FindEditFrameClass(guid), other);
    list.UnregisterEditFrameClass(recording); // nothing left: no failure
    // Unlike removal by frame class alone, removal by key and class insists that the entry is
    // there.
    EXPECT_TRUE(FailureText([&] { list.UnregisterEditFrameClass(&TRouterTool::staticMetaObject, recording); })
                    .contains("nicht registriert")); // gone
}

TEST(EditFrameClassList, LookupByTheObjectsEditClassName)
{
    TEditFrameClassList list;
    list.RegisterEditFrameClass(&TRouterTool::staticMetaObject, &TFrRecordingFrame::staticMetaObject);
    list.RegisterEditFrameClass(QStringLiteral("TFrameSpecial"), &TFrOtherFrame::staticMetaObject);
    TRouterTool tool;
    // The cast selects the lookup by object. With no edit class name set, the tool is found under
    // its class.
    EXPECT_EQ(list.FindEditFrameClass(static_cast<IInterface *>(&tool)), &TFrRecordingFrame::staticMetaObject);
    // Once set, the edit class name decides, although the entry for TRouterTool is still
    // registered.
    tool.SetEditClassName(QStringLiteral("TFrameSpecial"));
    EXPECT_EQ(list.FindEditFrameClass(static_cast<IInterface *>(&tool)), &TFrOtherFrame::staticMetaObject);
    EXPECT_EQ(list.FindEditFrameClass(static_cast<IInterface *>(nullptr)), nullptr);
    TFrEditBaseFrame *made = CreateEditFrame(list.FindEditFrameClass(static_cast<IInterface *>(&tool)), nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->metaObject()->className(), "TFrOtherFrame");
    // Made without a parent, the frame has no other owner, so it is deleted here.
    delete made;
}

TEST(EditFrame, BindingOrderAndDeletion)
{
    TFrRecordingFrame frame;
    TRouterTool tool;
    TRouterTool other;
    frame.SetData(&tool);
    // Binding announces the new object first and refreshes the controls after it; loading is not
    // part of binding. Setting the same object again must trigger neither call.
    EXPECT_EQ(frame.Calls, QStringList({ "DataChanged", "UpdateControls" }));
    frame.Calls.clear();
    frame.SetData(&tool);
    EXPECT_TRUE(frame.Calls.isEmpty());

    // An unrelated deletion leaves the frame bound; its own object's unbinds it.
    frame.Deleted(&other);
    EXPECT_EQ(frame.Data(), static_cast<IInterface *>(&tool));
    // Sent through the tool's own notifier while the tool is still alive, not by calling the frame
    // directly. It reaches the frame only if SetData has signed it up there.
    tool.Notifier().NotifyDeletion(&tool);
    EXPECT_EQ(frame.Data(), nullptr);
}

TEST(EditFrame, MultiFrameFansOut)
{
    TFrRecordingMulti multi;
    multi.InitFrame();
    ASSERT_EQ(multi.SubFrames().size(), 2);
    EXPECT_EQ(multi.First->Calls, QStringList({ "InitFrame" }));
    auto *late = new TFrRecordingFrame(&multi);
    multi.AddSubFrame(late);
    TRouterTool tool;
    multi.SetData(&tool);
    multi.LoadData();
    multi.SaveData();
    multi.ClearData();
    const QStringList fanned { "DataChanged", "UpdateControls", "LoadData", "SaveData", "ClearData" };
    // SetData accounts for the first two fanned calls, and the three calls after it for one each,
    // in the order they were made.
    EXPECT_EQ(multi.Second->Calls, QStringList({ "InitFrame" }) + fanned);
    EXPECT_EQ(late->Calls, fanned); // joined late: not initialised by the multi-frame
    EXPECT_EQ(late->Data(), static_cast<IInterface *>(&tool));
    delete multi.Second; // a sub-frame that goes leaves the list
    // Two sub-frames and the late one make three; deleting one leaves two. The LoadData that
    // follows has no expectation of its own: it would run into the deleted frame if the list still
    // held it.
    EXPECT_EQ(multi.SubFrames().size(), 2);
    multi.LoadData();
}

TEST(EditFrame, SetupModeClimbsAndDescends)
{
    TFrRecordingMulti outer;
    outer.InitFrame();
    // No manager above: the frame takes the mode and passes it to what it owns.
    outer.SetConfigMode(true);
    EXPECT_TRUE(outer.ConfigMode());
    EXPECT_TRUE(outer.First->ConfigMode());
    // A request from an owned frame climbs to the outer frame.
    outer.First->SetConfigMode(false);
    // The outer frame must change too. If the inner frame switched only itself, the two would
    // disagree about the mode.
    EXPECT_FALSE(outer.ConfigMode());
    EXPECT_FALSE(outer.First->ConfigMode());
}

// The program's registrations: the frames built so far under their keys, once; a second
// registration fails, and unregistering leaves the registry as it was.
TEST(EditFrameClassList, ProgramRegistrations)
{
    // The registry is shared by the whole program, so the end of the test compares with this count
    // instead of with zero.
    const int before = EditFrameClassList().Count();
    // From here to the unregistering only EXPECT is used. A failing ASSERT would leave the test
    // early with the frames still registered, and the next test to register them would fail as
    // well.
    RegisterConfigEditFrames();
    EXPECT_EQ(EditFrameClassList().FindEditFrameClass(cIToolUserDataGuid), &TFrCfgToolUserData::staticMetaObject);
    for (const char *magazine : { "TMovingMagazine", "TPickupMagazine", "TManualMagazine" })
        EXPECT_EQ(EditFrameClassList().FindEditFrameClass(QString::fromLatin1(magazine)),
                  &TFrCfgEditLinearMagazine::staticMetaObject)
            << magazine;
    EXPECT_EQ(EditFrameClassList().FindEditFrameClass(QStringLiteral("TStandardMachine")),
              &TFrCfgEditMachine::staticMetaObject);
    // The kind lists: units and tools in start-up order.
    std::vector<TFactoryEntry> units;
    AggregateFactoryList().FillStrings(units);
    QStringList unitNames;
    for (const TFactoryEntry &entry : units)
        unitNames << entry.Factory->GetName();
    // The whole list is compared, so a new unit kind has to be entered here at its start-up
    // position. The same goes for the tools below.
    EXPECT_EQ(unitNames, QStringList({ "TChgSpindle", "TFixedSpindle", "TSlopedFixedSpindle", "TCircularMagazine",
                                       "TMovingMagazine", "TPickupMagazine", "TManualMagazine", "TStateSawAggregate",
                                       "TTiltedAggregate", "TDrillingUnit", "TMultiToolUnit", "TCarrier" }));
    QStringList toolNames;
    for (int i = 0; i < ToolFactoryList().Count(); ++i)
        toolNames << ToolFactoryList().Factory(i)->GetName();
    EXPECT_EQ(toolNames, QStringList({ "TRouterTool", "TDrillTool", "TDrillTemplate", "TSawTool", "TRotatedToolHolder",
                                       "TSlopedToolHolder", "TDynamicSlopedToolHolder", "THorizontalAggregate",
                                       "TSlopedHorizontalAggregate", "TMultiToolAggregate", "TMultiDrillAggregate",
                                       "TSlopedMultiDrillAggregate", "TToolHolder" }));
    TTiltedAggregate tilted;
    EXPECT_EQ(EditFrameClassList().FindEditFrameClass(static_cast<IInterface *>(&tilted)),
              &TFrCfgEditTiltedAggregate::staticMetaObject);
    // The refused second registration must leave no entries behind, because the single
    // unregistering below has to bring the count back to where it began.
    EXPECT_THROW(RegisterConfigEditFrames(), EAssertionFailed);
    UnregisterConfigEditFrames();
    EXPECT_EQ(EditFrameClassList().Count(), before);
    // Registering the frames fills the tool kinds too, and unregistering has to empty them. This
    // is checked against zero, so no other test may leave tool kinds registered.
    EXPECT_EQ(ToolFactoryList().Count(), 0);
}
