#pragma once
// The tool a place holds ("Werkzeug:"), with its menu: edit the tool, pick another from
// the tool register, or take it off. The edit's button, its context menu and a double
// click reach the menu, so a disabled edit (no place, or no right to edit) blocks all
// three. The text follows the place's tool through its change notification.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include <functional>

class QAction;
class TEkImageList;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

class TFrCfgToolHost : public TFrEditBaseFrame, public virtual INotifyToolChange
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgToolHost(QWidget *AOwner = nullptr);

    void DataChanged() override;
    void UpdateControls() override;
    void ClearData() override;
    void LoadData() override;
    void ToolChanged(IInterface *Sender) override;

    QLineEdit *ToolInfoEdit() const { return FEdit; }
    QToolButton *MenuButton() const { return FButton; }
    QMenu *ToolPopupMenu() const { return FMenu; }
    QMenu *SelectToolMenu() const { return FSelectMenu; }
    QAction *EditToolAction() const { return FActEditTool; }
    QAction *SelectToolAction() const;
    QAction *RemoveToolAction() const { return FActRemoveTool; }
    // Fills "Werkzeug auswählen" as opening the menu does; brings the actions up to date.
    void FillSelectToolMenu();
    void UpdateActions();

    // Edits the held tool; by default the configuration edit dialog.
    std::function<bool(IInterface *Tool)> EditTool;
    // The pictures of the tool categories in "Werkzeug auswählen" (0 drill, 1 router,
    // 2 saw, 3 changeable aggregate); by default the program's tool-class pictures. A
    // category without a picture gets none.
    std::function<const TEkImageList *()> ToolClassImages;

private:
    void UpdateToolInfo();
    void PopupAt(const QPoint &Global);

    ICfgToolHost *FToolHost = nullptr;
    QLabel *FCaption = nullptr;
    QLineEdit *FEdit = nullptr;
    QToolButton *FButton = nullptr;
    QMenu *FMenu = nullptr;
    QMenu *FSelectMenu = nullptr;
    QAction *FActEditTool = nullptr;
    QAction *FActRemoveTool = nullptr;
};
