#pragma once
// The editor window with every pane the program has, the nesting pane among them, and the
// nesting optimizer available (the nesting mode needs it); both undone after the test.

#include "Editor/OvEditorLoaderSlots.h"
#include "Editor/OvEditorSidePanes.h"
#include "EditorWindowTestKit.h"
#include "Nesting/Gui/REditorNesting.h"
#include "Platform/OvModuleStubs.h"

class NestingWindowEnvTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        FAvailable = Optimizer2DXAvailable;
        Optimizer2DXAvailable = true;
        RegisterEditorPanes();
        RegisterNestingEditorPane();
    }
    void TearDown() override
    {
        CloseEditor();
        EditorPaneFactories() = {};
        Optimizer2DXAvailable = FAvailable;
        EditorWindowEnvTest::TearDown();
    }

private:
    bool FAvailable = false;
};
