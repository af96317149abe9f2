// Context help numbers of the editor's parts outside the edit frames: the tool dialog,
// the tool palette and its commands, the machine tree (frame apart from its tree, menu
// and commands) and the machine frame's group bar.

#include "EditorWindowFixture.h"

#include "MachineConfig/Editor/Gui/FCfgEditAction.h"
#include "MachineConfig/Editor/Gui/RCfgEditMachine.h"
#include "MachineConfig/Editor/Gui/RToolPalette.h"

#include <QToolBox>

namespace
{
int CfgHelpOf(const QObject *Obj)
{
    return Obj ? Obj->property("HelpContext").toInt() : -1;
}
} // namespace

TEST_F(TEditorWindowFixture, PartsOutsideTheFramesCarryTheirHelpNumbers)
{
    auto *palette = qobject_cast<TFrToolPalette *>(Window->ToolPalette());
    ASSERT_NE(palette, nullptr);
    TFrCfgBaseTree *tree = Window->MachineTree();
    ASSERT_NE(tree, nullptr);
    TFormCfgEditAction dialog;
    TFrCfgEditMachine machineFrame;

    struct TCase
    {
        const char *Name;
        const QObject *Obj;
        int Help;
    };
    const TCase cases[] = {
        { "tool dialog", &dialog, 386 },
        { "palette", palette, 3035 },
        { "ActPageNew", palette->ActPageNew, 3037 },
        { "ActPageDelete", palette->ActPageDelete, 3037 },
        { "ActPageRename", palette->ActPageRename, 3037 },
        { "ActPageSave", palette->ActPageSave, 3037 },
        { "ActPaletteLoad", palette->ActPaletteLoad, 3037 },
        { "ActPaletteSave", palette->ActPaletteSave, 3037 },
        { "ActPaletteInsert", palette->ActPaletteInsert, 3037 },
        { "ActBtnNew", palette->ActBtnNew, 3036 },
        { "ActBtnDelete", palette->ActBtnDelete, 3036 },
        { "ActBtnEdit", palette->ActBtnEdit, 3036 },
        { "ActBtnCut", palette->ActBtnCut, 3036 },
        { "ActBtnCopy", palette->ActBtnCopy, 3036 },
        { "ActBtnPaste", palette->ActBtnPaste, 3036 },
        { "ActBtnView", palette->ActBtnView, 3036 },
        { "machine tree frame", tree, 3092 },
        { "machine tree view", tree->TreeView(), 3001 },
        { "machine tree popup", tree->PopupMenu(), 3001 },
        { "ActConfigMode", tree->ConfigModeAction(), 3001 },
        { "ActPlaceExport", tree->ExportAction(), 3001 },
        { "ActPlaceImport", tree->ImportAction(), 3001 },
        { "ActRemoveTool", tree->RemoveToolAction(), 3001 },
        { "ActEditTool", tree->EditToolAction(), 3001 },
        { "ActPlaceEdit", tree->PlaceEditAction(), 3001 },
        { "ActPlaceRename", tree->RenameAction(), 3001 },
        { "ActPlaceDelete", tree->DeleteAction(), 3001 },
        { "grpItems", machineFrame.findChild<QToolBox *>(QStringLiteral("grpItems")), 3003 },
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CfgHelpOf(c.Obj), c.Help) << c.Name;

    // Every entry of the tree's menu, submenus included, answers help with the tree's
    // number, not with the frame's.
    for (QAction *entry : tree->PopupMenu()->actions()) {
        if (entry->isSeparator())
            continue;
        const QObject *owner = entry->menu() ? static_cast<const QObject *>(entry->menu()) : entry;
        EXPECT_EQ(CfgHelpOf(owner), 3001) << entry->text().toStdString();
    }
}

// The tree inside the aggregate frames is the same class: it takes no number of the
// editor window's tree.
TEST(CfgHelpContext, AnEmbeddedTreeHasNoMachineTreeNumbers)
{
    TFrCfgBaseTree tree;
    EXPECT_EQ(CfgHelpOf(&tree), 0);
    EXPECT_EQ(CfgHelpOf(tree.TreeView()), 0);
    EXPECT_EQ(CfgHelpOf(tree.ConfigModeAction()), 0);
}
