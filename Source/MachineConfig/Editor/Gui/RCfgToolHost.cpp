/*
 * Shows the tool held by a place and offers a menu to edit, replace or remove it. DataChanged
 * fetches the place's interface, and the handlers ask it for the current tool each time instead of
 * keeping a pointer. Opening the menu refreshes the actions and rebuilds the selection submenu, so
 * both reflect the state at that moment. Edits, selections, removals and change notifications all
 * end in UpdateToolInfo, which renews the text and the actions. Editing and the category pictures
 * run through replaceable function members.
 */
#include "MachineConfig/Editor/Gui/RCfgToolHost.h"

#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/OvCfgToolSelect.h"

#include "Common/Gui/EkImageListLoader.h"
#include "GlobalConfig/Gui/DGlobalStore.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

namespace
{
// The line edit that opens the menu on a double click and as its context menu.
class TCfgToolInfoEdit : public QLineEdit
{
public:
    // The callbacks are taken by value and moved into the members, so the edit knows nothing of
    // the frame that owns it.
    TCfgToolInfoEdit(QWidget *Parent, std::function<void(const QPoint &)> Popup, std::function<void()> DoubleClick)
        : QLineEdit(Parent)
        , FPopup(std::move(Popup))
        , FDoubleClick(std::move(DoubleClick))
    {
    }

protected:
    // Replaces the line edit's standard copy and paste menu.
    void contextMenuEvent(QContextMenuEvent *Event) override { FPopup(Event->globalPos()); }
    void mouseDoubleClickEvent(QMouseEvent *) override { FDoubleClick(); }

private:
    std::function<void(const QPoint &)> FPopup;
    std::function<void()> FDoubleClick;
};
} // namespace

TFrCfgToolHost::TFrCfgToolHost(QWidget *AOwner)
    : TFrEditBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("FrCfgToolHost"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FCaption = new QLabel(tr("Werkzeug:"), this);
    FEdit = new TCfgToolInfoEdit(
        this, [this](const QPoint &Global) { PopupAt(Global); },
        [this] {
            // The menu may not have been opened since the tool last changed, so the action's state
            // is refreshed before it is tested.
            UpdateActions();
            if (FActEditTool->isEnabled())
                FActEditTool->trigger();
        });
    FEdit->setObjectName(QStringLiteral("EditToolInfo"));
    FEdit->setReadOnly(true);
    FCaption->setBuddy(FEdit);
    FButton = new QToolButton(this);
    FButton->setObjectName(QStringLiteral("EditToolInfoButton"));
    FButton->setText(QStringLiteral("..."));
    layout->addWidget(FCaption);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FButton);

    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("ToolPopupMenu"));
    FActEditTool = FMenu->addAction(tr("Werkzeug editieren..."));
    FActEditTool->setObjectName(QStringLiteral("ActEditTool"));
    FSelectMenu = FMenu->addMenu(tr("Werkzeug auswählen"));
    FSelectMenu->setObjectName(QStringLiteral("PMSelectTool"));
    FActRemoveTool = FMenu->addAction(tr("Werkzeug entfernen"));
    FActRemoveTool->setObjectName(QStringLiteral("ActRemoveTool"));
    // Fires before the menu appears, so actions and submenu are current however it was opened.
    connect(FMenu, &QMenu::aboutToShow, this, [this] {
        UpdateActions();
        FillSelectToolMenu();
    });
    // The text is renewed whatever the editor returns. An empty EditTool is skipped, since calling
    // an empty std::function throws.
    connect(FActEditTool, &QAction::triggered, this, [this] {
        IAbstractTool *tool = FToolHost ? FToolHost->GetAbstractTool() : nullptr;
        if (tool && EditTool)
            EditTool(tool);
        UpdateToolInfo();
    });
    connect(FActRemoveTool, &QAction::triggered, this, [this] {
        if (FToolHost && FToolHost->GetAbstractTool())
            FToolHost->SetAbstractTool(nullptr);
        UpdateToolInfo();
    });
    connect(FButton, &QToolButton::clicked, this, [this] {
        // Beside the edit's top right corner, one pixel left and up.
        PopupAt(FEdit->mapToGlobal(QPoint(FEdit->width() - 1, -1)));
    });
    EditTool = [](IInterface *Tool) { return EditConfigData(Tool); };
    // The store is looked up at each call, not once here; without a store the result is null and
    // the entries get no icons.
    ToolClassImages = []() -> const TEkImageList * {
        TdmGlobalStore *store = TdmGlobalStore::Instance();
        return store ? &store->imgToolClasses : nullptr;
    };
}

// The submenu's own action, which is what enables or disables the submenu in the parent menu.
QAction *TFrCfgToolHost::SelectToolAction() const
{
    return FSelectMenu->menuAction();
}

void TFrCfgToolHost::PopupAt(const QPoint &Global)
{
    // The one gate for the button and the context menu; UpdateControls sets the edit's state from
    // place and access level.
    if (FEdit->isEnabled())
        FMenu->popup(Global);
}

void TFrCfgToolHost::DataChanged()
{
    TFrEditBaseFrame::DataChanged();
    FToolHost = Supports<ICfgToolHost>(Data());
}

void TFrCfgToolHost::UpdateControls()
{
    TFrEditBaseFrame::UpdateControls();
    // Levels 0 to 3 may edit. The caption depends on the place alone and stays enabled for the
    // other levels.
    const bool canEdit = FToolHost && AccessLevel() < 4;
    FCaption->setEnabled(FToolHost != nullptr);
    FEdit->setEnabled(canEdit);
    FButton->setEnabled(canEdit);
    UpdateActions();
}

// Looks at the place only, not at the access level. Editing and removing need a tool; selecting
// needs a place that is not locked, even an empty one.
void TFrCfgToolHost::UpdateActions()
{
    IAbstractTool *tool = FToolHost ? FToolHost->GetAbstractTool() : nullptr;
    FActEditTool->setEnabled(tool != nullptr);
    FActRemoveTool->setEnabled(tool != nullptr);
    FActRemoveTool->setToolTip(tool ? tool->GetDescription() : QString());
    SelectToolAction()->setEnabled(FToolHost && !FToolHost->GetToolLocked());
}

void TFrCfgToolHost::FillSelectToolMenu()
{
    // Drops the entries of the last opening, which would otherwise pile up.
    FSelectMenu->clear();
    const TEkImageList *images = ToolClassImages ? ToolClassImages() : nullptr;
    for (const TToolSelectEntry &entry : ToolSelectEntries(FToolHost)) {
        // An entry without a tool stands for a separator.
        if (!entry.Tool) {
            FSelectMenu->addSeparator();
            continue;
        }
        QAction *item = FSelectMenu->addAction(entry.Caption);
        item->setEnabled(entry.Enabled);
        // The index is checked against both ends of the list before the picture is read, and a
        // null picture counts as none.
        if (images && entry.ImageIndex >= 0 && entry.ImageIndex < images->Count()
            && !images->Image(entry.ImageIndex).isNull())
            item->setIcon(QIcon(QPixmap::fromImage(images->Image(entry.ImageIndex))));
        IInterface *tool = entry.Tool;
        item->setData(QVariant::fromValue(reinterpret_cast<quintptr>(tool))); // the item refers to its tool
        // The tool pointer is captured by value, as the loop's entry is gone when the item is
        // clicked.
        connect(item, &QAction::triggered, this, [this, tool] {
            // The place decides again whether it takes the tool.
            SelectToolForHost(FToolHost, tool);
            UpdateToolInfo();
        });
    }
}

void TFrCfgToolHost::ClearData()
{
    TFrEditBaseFrame::ClearData();
    FEdit->clear();
}

void TFrCfgToolHost::LoadData()
{
    TFrEditBaseFrame::LoadData();
    UpdateToolInfo();
}

void TFrCfgToolHost::ToolChanged(IInterface *Sender)
{
    // Notifications from other places are ignored. SameObject is used because one object can be
    // reached through different interface pointers.
    if (SameObject(Sender, Data()))
        UpdateToolInfo();
}

// Prefers the display caption and falls back to the description; without a tool the edit is
// emptied.
void TFrCfgToolHost::UpdateToolInfo()
{
    IAbstractTool *tool = FToolHost ? FToolHost->GetAbstractTool() : nullptr;
    QString text;
    if (tool) {
        auto *caption = Supports<IDisplayCaption>(tool);
        text = caption ? caption->GetDisplayCaption() : tool->GetDescription();
    }
    FEdit->setText(text);
    UpdateActions();
}
