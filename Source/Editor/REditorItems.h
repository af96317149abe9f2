#pragma once
// The item editor pane of the editor window: it shows the property frame of the item
// being edited above the buttons OK, Abbruch, Vorgabe and Zufügen, which run the editor
// module's item actions (accept, abort, save as default, add).
//
// The window plugs it in as the module's item editor; the module hands over its four
// item actions with SetItemActions. A frame taller than the pane scrolls inside it, so
// that the pane never makes the window grow past its screen.

#include "Common/Gui/RBaseFrame.h"
#include "Editor/OvEditorTypes.h"

#include <QPointer>
#include <QPushButton>
#include <functional>

class QAction;
class QScrollArea;

class TFrEditorItems : public TEkFrame, public virtual IItemEditor, public virtual IOvEditorConnectable
{
    Q_OBJECT
public:
    using TActiveChangedEvent = std::function<void(TFrEditorItems *Sender)>;

    explicit TFrEditorItems(QWidget *parent = nullptr);
    ~TFrEditorItems() override;

    // The module's ActItemAccept, ActItemAbort, ActItemSave and ActItemAdd.
    void SetItemActions(QAction *Accept, QAction *Abort, QAction *Save, QAction *Add);

    // IItemEditor
    bool EditItem(TItemBase *Item) override;
    bool ItemEditorActive() const override { return FActive; }
    void SetItemEditorActive(bool Value) override;
    bool CanEdit(TItemBase *Item) const override;
    // IOvEditorConnectable: disconnecting also deactivates.
    void SetEditorConnected(bool Value) override;
    bool EditorConnected() const { return FConnected; }

    void SetOnActiveChanged(TActiveChangedEvent E) { FOnActiveChanged = std::move(E); }
    QWidget *Container() const { return FContainer; }
    // The frame shown now; null when none.
    QWidget *Frame() const { return FFrame; }
    QPushButton *Button(int Index) const { return FButtons.at(size_t(Index)); }
    int HelpContext() const { return 2001; }

    void VisualStyleChanged() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool FActive = false;
    bool FConnected = false;
    TActiveChangedEvent FOnActiveChanged;
    void FitWidthToFrame();

    QScrollArea *FScroll;
    QWidget *FContainer;
    QWidget *FButtonPanel;
    std::array<QPushButton *, 4> FButtons {};
    std::array<QPointer<QAction>, 4> FActions {};
    QPointer<QWidget> FFrame;
};
