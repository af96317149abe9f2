#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"

#include "MachineConfig/Editor/OvAggregateTransfer.h"
#include "MachineConfig/Editor/OvCfgToolSelect.h"
#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/Gui/OvCfgDragData.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"
#include "MachineConfig/Types/OvCfgShownClassName.h"

#include "Common/Gui/EkChooseFile.h"
#include "Common/EkNotifyBaseTypes.h"
#include "Common/OvAccess.h"
#include "Common/OvFileSave.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr int cCfgTreeMaxDepth = 64;
// The check state a node was given (or last set by the user), to tell a click on its
// check box from other changes of the node.
constexpr int cCfgTreeCheckedRole = Qt::UserRole + 7;

// The object whose children a node shows: the object, or the tool a place holds.
IInterface *CfgTreeChildSource(IInterface *P)
{
    if (Supports<ISubStructure>(P))
        return P;
    if (auto *host = Supports<ICfgToolHost>(P))
        return dynamic_cast<IInterface *>(host->GetAbstractTool());
    return nullptr;
}

bool CfgTreeShowsAll(IInterface *P)
{
    auto *mode = Supports<IConfigMode>(P);
    return !mode || mode->GetConfigMode();
}

bool CfgTreeChildCounts(IInterface *P, IInterface *Child)
{
    if (CfgTreeShowsAll(P))
        return true;
    auto *visible = Supports<IVisible>(Child);
    return visible && visible->GetVisible();
}
QString CfgTreeFriendlyName(IInterface *Obj)
{
    auto *friendly = Supports<IFriendlyClassName>(Obj);
    return friendly ? ShownCfgClassName(friendly->GetFriendlyClassName()) : TFrCfgBaseTree::tr("Eintrag");
}
} // namespace

// The tree control: drags start from the frame's drag data, drops go to the frame.
class TCfgTreeWidgetView : public QTreeWidget
{
public:
    explicit TCfgTreeWidgetView(TFrCfgBaseTree *Frame)
        : QTreeWidget(Frame)
        , FFrame(Frame)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
    }

protected:
    void startDrag(Qt::DropActions) override
    {
        QMimeData *data = FFrame->CreateDragData(FFrame->FocusedIntf());
        if (!data)
            return;
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
    }
    void dragEnterEvent(QDragEnterEvent *Event) override
    {
        if (TCfgDragData::Of(Event->mimeData()))
            Event->acceptProposedAction();
        else
            Event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *Event) override
    {
        TFrCfgBaseTree::TDropPosition position {};
        QTreeWidgetItem *item = FFrame->ItemAt(Event->position().toPoint(), position);
        if (item && FFrame->CanAcceptDrop(Event->mimeData(), FFrame->FObjects.value(item), position)) {
            Event->setDropAction(DropAction(Event));
            Event->accept();
        } else
            Event->ignore();
    }
    void dropEvent(QDropEvent *Event) override
    {
        TFrCfgBaseTree::TDropPosition position {};
        QTreeWidgetItem *item = FFrame->ItemAt(Event->position().toPoint(), position);
        if (item && FFrame->DropOn(const_cast<QMimeData *>(Event->mimeData()), FFrame->FObjects.value(item), position)) {
            Event->setDropAction(DropAction(Event));
            Event->accept();
        } else
            Event->ignore();
    }

private:
    // Link with Alt, copy with Ctrl, move with Shift; without keys a move inside the
    // tree and a copy from elsewhere.
    Qt::DropAction DropAction(const QDropEvent *Event) const
    {
        const Qt::KeyboardModifiers keys = Event->modifiers();
        if (keys & Qt::AltModifier)
            return Qt::LinkAction;
        if (keys & Qt::ControlModifier)
            return Qt::CopyAction;
        if (keys & Qt::ShiftModifier)
            return Qt::MoveAction;
        const TCfgDragData *data = TCfgDragData::Of(Event->mimeData());
        return data && data->Source() == this ? Qt::MoveAction : Qt::CopyAction;
    }

    TFrCfgBaseTree *FFrame;
};

TFrCfgBaseTree::TFrCfgBaseTree(QWidget *AOwner)
    : TEkFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FTreeView = new TCfgTreeWidgetView(this);
    FTreeView->setObjectName(QStringLiteral("TreeView"));
    FTreeView->setHeaderHidden(true);
    FTreeView->setColumnCount(1);
    FTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(FTreeView);
    FPopup = new QMenu(this);
    FActEditTool = FPopup->addAction(tr("Werkzeug bearbeiten..."));
    FActEditTool->setObjectName(QStringLiteral("ActEditTool"));
    FSelectToolMenu = FPopup->addMenu(tr("Werkzeug auswählen"));
    FSelectToolMenu->setObjectName(QStringLiteral("PMToolSelect"));
    FActRemoveTool = FPopup->addAction(tr("Werkzeug entfernen"));
    FActRemoveTool->setObjectName(QStringLiteral("ActRemoveTool"));
    FPopup->addSeparator();
    FActPlaceEdit = FPopup->addAction(tr("Aggregat bearbeiten..."));
    FActPlaceEdit->setObjectName(QStringLiteral("ActPlaceEdit"));
    FActPlaceRename = FPopup->addAction(tr("Aggregat umbenennen"));
    FActPlaceRename->setObjectName(QStringLiteral("ActPlaceRename"));
    FActPlaceDelete = FPopup->addAction(tr("Aggregat löschen"));
    FActPlaceDelete->setObjectName(QStringLiteral("ActPlaceDelete"));
    FActPlaceExport = FPopup->addAction(tr("Aggregat exportieren..."));
    FActPlaceExport->setObjectName(QStringLiteral("ActPlaceExport"));
    FActPlaceImport = FPopup->addAction(tr("Aggregat importieren..."));
    FActPlaceImport->setObjectName(QStringLiteral("ActPlaceImport"));
    FAddChildMenu = FPopup->addMenu(tr("Unteraggregat anfügen"));
    FAddChildMenu->setObjectName(QStringLiteral("PMPlaceAddChild"));
    FPopup->addSeparator();
    FInsertMenu = FPopup->addMenu(tr("Aggregat einfügen"));
    FInsertMenu->setObjectName(QStringLiteral("PMPlaceInsert"));
    FAddMenu = FPopup->addMenu(tr("Aggregat anfügen"));
    FAddMenu->setObjectName(QStringLiteral("PMPlaceAdd"));
    FPopup->addSeparator();
    FActConfigMode = FPopup->addAction(tr("Einrichtmodus"));
    FActConfigMode->setObjectName(QStringLiteral("ActConfigMode"));
    FActConfigMode->setCheckable(true);
    addActions({ FActEditTool, FActRemoveTool, FActPlaceEdit, FActPlaceRename, FActPlaceDelete, FActPlaceExport,
                 FActPlaceImport, FActConfigMode });
    connect(FActPlaceRename, &QAction::triggered, this, &TFrCfgBaseTree::StartRename);
    connect(FActPlaceDelete, &QAction::triggered, this, &TFrCfgBaseTree::DeleteFocused);
    connect(FTreeView, &QTreeWidget::itemChanged, this, &TFrCfgBaseTree::ItemChanged);
    connect(FTreeView->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // Left without a change: the node shows its caption again.
        if (QTreeWidgetItem *item = std::exchange(FRenameItem, nullptr)) {
            FInRebuild = true;
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setText(0, NodeText(FObjects.value(item)));
            FInRebuild = false;
        }
    });
    connect(FSelectToolMenu, &QMenu::aboutToShow, this, &TFrCfgBaseTree::FillSelectToolMenu);
    connect(FActEditTool, &QAction::triggered, this, [this] {
        if (auto *host = Supports<ICfgToolHost>(FocusedIntf()))
            EditedWithOk(EditConfigData(dynamic_cast<IInterface *>(host->GetAbstractTool())));
        Rebuild();
    });
    connect(FActPlaceEdit, &QAction::triggered, this, [this] {
        if (HasEditFrame(FocusedIntf()))
            EditedWithOk(EditConfigData(FocusedIntf()));
        Rebuild();
    });
    connect(FTreeView, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A place edits its tool outside the set-up mode, everything else itself: every
        // node with an edit frame opens it, also where the menu offers no command for it
        // (the dialog lets only users who may edit change anything).
        if (!FDoubleClickEdits)
            return;
        IInterface *focused = FocusedIntf();
        auto *host = Supports<ICfgToolHost>(focused);
        if (host && host->GetAbstractTool() && !ConfigMode())
            FActEditTool->trigger();
        else if (HasEditFrame(focused)) {
            EditedWithOk(EditConfigData(focused));
            Rebuild();
        }
    });

    connect(FActConfigMode, &QAction::triggered, this, [this](bool Checked) { RequestConfigModeChange(Checked); });
    connect(FActRemoveTool, &QAction::triggered, this, [this] {
        if (auto *host = Supports<ICfgToolHost>(FocusedIntf()))
            host->SetAbstractTool(nullptr);
        Rebuild();
    });
    connect(FActPlaceExport, &QAction::triggered, this, [this] { ExportAggregate(FocusedIntf()); });
    connect(FActPlaceImport, &QAction::triggered, this, [this] {
        if (auto *sink = Supports<IComponentSink>(FocusedIntf()))
            ImportAggregate(sink, -1);
    });
    connect(FTreeView, &QTreeWidget::customContextMenuRequested, this, &TFrCfgBaseTree::ShowPopup);
    connect(FTreeView, &QTreeWidget::currentItemChanged, this, [this] {
        UpdateActions();
        if (!FInRebuild && OnFocusChanged)
            OnFocusChanged(FocusedIntf());
    });

    AskExportFileName = [this] {
        return ChooseFileToSave(
            this, tr("Exportdateiname auswählen"), QString(), tr("Orvano Aggregate (*.OvAGG)"));
    };
    AskImportFileName = [this] {
        return ChooseFileToOpen(this, QString(), QString(), tr("Orvano Aggregate (*.OvAGG)"));
    };
    ShowError = [this](const QString &Text) { QMessageBox::critical(this, QString(), Text); };
    AskConfirm = [this](const QString &Text) {
        return QMessageBox::question(this, QString(), Text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    EditNewItem = [](IInterface *Obj) { return EditConfigData(Obj); };
    UpdateActions();
    TFrCfgBaseTree::VisualStyleChanged();
}

void TFrCfgBaseTree::VisualStyleChanged()
{
    AdjustVisualStyle(FTreeView);
}

void TFrCfgBaseTree::SetControlsHelpContext(int Value)
{
    FTreeView->setProperty("HelpContext", Value);
    for (QObject *control : std::initializer_list<QObject *>{ FPopup, FSelectToolMenu, FAddChildMenu, FInsertMenu,
                                                              FAddMenu })
        control->setProperty("HelpContext", Value);
    for (QAction *action : actions())
        action->setProperty("HelpContext", Value);
}

TFrCfgBaseTree::~TFrCfgBaseTree()
{
    UnwatchAll();
    if (FRootIntf)
        SetNotifyRegistration(FRootIntf, this, false);
}

int TFrCfgBaseTree::VisibleChildCount(IInterface *P)
{
    auto *sub = Supports<ISubStructure>(CfgTreeChildSource(P));
    if (!sub)
        return 0;
    int count = 0;
    for (int i = 0; i < sub->SubItemCount(); ++i)
        if (CfgTreeChildCounts(P, sub->GetSubItem(i)))
            ++count;
    return count;
}

IInterface *TFrCfgBaseTree::VisibleChild(IInterface *P, int Index)
{
    auto *sub = Supports<ISubStructure>(CfgTreeChildSource(P));
    if (!sub)
        return nullptr;
    for (int i = 0; i < sub->SubItemCount(); ++i) {
        IInterface *child = sub->GetSubItem(i);
        if (CfgTreeChildCounts(P, child) && Index-- == 0)
            return child;
    }
    return nullptr;
}

QString TFrCfgBaseTree::NodeText(IInterface *Obj)
{
    if (auto *caption = Supports<IDisplayCaption>(Obj)) {
        const QString text = caption->GetDisplayCaption();
        if (!text.isEmpty())
            return text;
    }
    if (auto *friendly = Supports<IFriendlyClassName>(Obj))
        return ShownCfgClassName(friendly->GetFriendlyClassName());
    return TFrCfgBaseTree::tr("Eintrag");
}

void TFrCfgBaseTree::LoadTree(IInterface *ARoot, bool SubTree)
{
    if (ARoot != FRootIntf) {
        if (FRootIntf) {
            SetNotifyRegistration(FRootIntf, this, false);
            if (auto *mode = Supports<IConfigMode>(FRootIntf))
                mode->SetConfigMode(false);
        }
        FRootIntf = ARoot;
        if (FRootIntf) {
            if (auto *mode = Supports<IConfigMode>(FRootIntf))
                mode->SetConfigMode(ConfigMode());
            SetNotifyRegistration(FRootIntf, this, true);
        }
    }
    FOnlySubtree = SubTree;
    Rebuild();
    if (FTreeView->topLevelItemCount() > 0) {
        FTreeView->setCurrentItem(FTreeView->topLevelItem(0));
        if (!SubTree)
            FTreeView->topLevelItem(0)->setExpanded(true);
    }
}

void TFrCfgBaseTree::Rebuild()
{
    FRebuildPending = false;
    IInterface *focused = FocusedIntf();
    QSet<IInterface *> expanded;
    for (auto it = FObjects.cbegin(); it != FObjects.cend(); ++it)
        if (it.key()->isExpanded())
            expanded.insert(it.value());
    FInRebuild = true;
    UnwatchAll();
    FRenameItem = nullptr;
    FTreeView->clear();
    FObjects.clear();
    FParents.clear();
    if (FRootIntf) {
        if (FOnlySubtree) {
            for (int i = 0, n = VisibleChildCount(FRootIntf); i < n; ++i)
                AddNode(nullptr, FRootIntf, VisibleChild(FRootIntf, i), 0);
        } else
            AddNode(nullptr, nullptr, FRootIntf, 0);
    }
    for (auto it = FObjects.cbegin(); it != FObjects.cend(); ++it)
        if (expanded.contains(it.value()))
            it.key()->setExpanded(true);
    if (QTreeWidgetItem *item = FindItem(focused))
        FTreeView->setCurrentItem(item);
    FInRebuild = false;
    UpdateActions();
}

void TFrCfgBaseTree::AddNode(QTreeWidgetItem *Parent, IInterface *ParentObj, IInterface *Obj, int Depth)
{
    if (!Obj || Depth > cCfgTreeMaxDepth)
        return;
    auto *item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FTreeView);
    item->setText(0, NodeText(Obj));
    // Radio buttons below a state sub-structure, check boxes below a checked one.
    if (auto *state = Supports<IStateSubStructure>(ParentObj)) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, state->IndexOfSubItem(Obj) == state->GetAktState() ? Qt::Checked : Qt::Unchecked);
    } else if (CheckSubStructureOf(ParentObj)) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        auto *enabled = Supports<IEnabled>(Obj);
        item->setCheckState(0, !enabled || enabled->GetEnabled() ? Qt::Checked : Qt::Unchecked);
    }
    item->setData(0, cCfgTreeCheckedRole, item->data(0, Qt::CheckStateRole));
    FObjects.insert(item, Obj);
    FParents.insert(item, ParentObj);
    WatchObject(Obj);
    for (int i = 0, n = VisibleChildCount(Obj); i < n; ++i)
        AddNode(item, Obj, VisibleChild(Obj, i), Depth + 1);
}

void TFrCfgBaseTree::ItemChanged(QTreeWidgetItem *Item)
{
    if (FInRebuild)
        return;
    IInterface *obj = FObjects.value(Item);
    if (!obj)
        return;
    if (Item == FRenameItem) {
        // The new caption goes to the object; its caption notification shows it.
        FRenameItem = nullptr;
        const QString text = Item->text(0);
        FInRebuild = true;
        Item->setFlags(Item->flags() & ~Qt::ItemIsEditable);
        Item->setText(0, NodeText(obj));
        FInRebuild = false;
        if (auto *caption = Supports<IEditCaption>(obj))
            caption->SetEditCaption(text);
        DisplayCaptionChanged(obj);
        return;
    }
    if (!(Item->flags() & Qt::ItemIsUserCheckable))
        return;
    // Only a changed check box writes: a caption shown anew (or any other change of the
    // node) leaves the object's state alone.
    const QVariant shown = Item->data(0, Qt::CheckStateRole);
    if (shown == Item->data(0, cCfgTreeCheckedRole))
        return;
    Item->setData(0, cCfgTreeCheckedRole, shown);
    const bool checked = Item->checkState(0) == Qt::Checked;
    IInterface *parent = FParents.value(Item);
    if (auto *state = Supports<IStateSubStructure>(parent)) {
        if (checked)
            state->SetAktState(state->IndexOfSubItem(obj));
    } else if (auto *enabled = Supports<IEnabled>(obj))
        enabled->SetEnabled(checked);
    ScheduleRebuild();
}

void TFrCfgBaseTree::SetDragDropEnabled(bool Value)
{
    FDragDrop = Value;
    FTreeView->setDragEnabled(Value);
    FTreeView->setAcceptDrops(Value);
    FTreeView->viewport()->setAcceptDrops(Value);
    FTreeView->setDragDropMode(Value ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

void TFrCfgBaseTree::StartRename()
{
    QTreeWidgetItem *item = FTreeView->currentItem();
    auto *caption = Supports<IEditCaption>(FObjects.value(item));
    if (!item || !caption || !ConfigMode() || !FInPlaceEdit)
        return;
    FInRebuild = true;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(0, caption->GetEditCaption());
    FInRebuild = false;
    FRenameItem = item;
    FTreeView->editItem(item, 0);
}

void TFrCfgBaseTree::DeleteFocused()
{
    QTreeWidgetItem *item = FTreeView->currentItem();
    IInterface *obj = FObjects.value(item);
    if (!CanDeleteNode(obj))
        return;
    auto *sub = Supports<IChangeableSubStructure>(ParentIntfOf(obj));
    if (!AskConfirm(tr("\"%1\" wirklich löschen?").arg(item->text(0))))
        return;
    // By the object's own position: hidden siblings make the node's index differ.
    const int index = sub->IndexOfSubItem(obj);
    if (index >= 0)
        sub->DeleteSubItem(index);
    Rebuild();
}

IInterface *TFrCfgBaseTree::ParentIntfOf(IInterface *Obj) const
{
    QTreeWidgetItem *item = FindItem(Obj);
    return item ? FParents.value(item) : nullptr;
}

bool TFrCfgBaseTree::CanInsertBefore(IInterface *Obj) const
{
    IInterface *parent = Obj ? ParentIntfOf(Obj) : (FOnlySubtree ? FRootIntf : nullptr);
    return Supports<IChangeableSubStructure>(parent) != nullptr;
}

bool TFrCfgBaseTree::CanDeleteNode(IInterface *Obj) const
{
    if (!Obj || !FindItem(Obj) || SameObject(Obj, FRootIntf))
        return false;
    return Supports<IChangeableSubStructure>(ParentIntfOf(Obj)) != nullptr;
}

void TFrCfgBaseTree::UpdateMenuCaption(QAction *Action, const QString &Format, IInterface *Data, bool ItemType) const
{
    if (!Action->isVisible())
        return;
    QString name;
    if (ItemType) {
        auto *sub = Supports<IChangeableSubStructure>(Data);
        name = sub ? ShownCfgClassName(sub->SubItemTypeName()) : tr("Komponente");
    } else
        name = CfgTreeFriendlyName(Data);
    Action->setText(QString(Format).replace(QStringLiteral("%s"), name));
}

void TFrCfgBaseTree::AddTarget(TAddKind Kind, IInterface *&Target, int &Index) const
{
    IInterface *focused = FocusedIntf();
    Index = -1;
    if (Kind == TAddKind::Child) {
        Target = focused ? focused : FRootIntf;
        return;
    }
    Target = focused ? ParentIntfOf(focused) : nullptr;
    if (!Target)
        Target = FRootIntf;
    if (Kind == TAddKind::Insert && focused)
        if (auto *sub = Supports<ISubStructure>(Target))
            Index = sub->IndexOfSubItem(focused);
}

void TFrCfgBaseTree::FillAddMenu(QMenu *Menu, TAddKind Kind)
{
    Menu->clear();
    IInterface *target = nullptr;
    int index = -1;
    AddTarget(Kind, target, index);
    if (auto *multi = Supports<IChangeableSubStructureMultiType>(target)) {
        for (const TSubItemType &type : multi->SubItemTypes(index)) {
            QAction *action = Menu->addAction(ShownCfgClassName(type.Name));
            action->setEnabled(type.TypeToken != nullptr);
            const void *token = type.TypeToken;
            connect(action, &QAction::triggered, this, [this, Kind, token] { AddNewItem(Kind, token, false); });
        }
    } else if (auto *sub = Supports<IChangeableSubStructure>(target)) {
        QAction *action = Menu->addAction(ShownCfgClassName(sub->SubItemTypeName()));
        connect(action, &QAction::triggered, this, [this, Kind] { AddNewItem(Kind, nullptr, false); });
    }
    Menu->addSeparator();
    QAction *fromFile = Menu->addAction(tr("aus Datei..."));
    fromFile->setObjectName(QStringLiteral("FromFile"));
    connect(fromFile, &QAction::triggered, this, [this, Kind] { AddNewItem(Kind, nullptr, true); });
}

void TFrCfgBaseTree::FillAddMenus()
{
    FillAddMenu(FAddChildMenu, TAddKind::Child);
    FillAddMenu(FInsertMenu, TAddKind::Insert);
    FillAddMenu(FAddMenu, TAddKind::Add);
}

void TFrCfgBaseTree::AddNewItem(TAddKind Kind, const void *TypeToken, bool FromFile)
{
    IInterface *target = nullptr;
    int index = -1;
    AddTarget(Kind, target, index);
    if (FromFile) {
        if (auto *sink = Supports<IComponentSink>(target))
            ImportAggregate(sink, Kind == TAddKind::Insert ? index : -1);
        return;
    }
    IInterface *created = nullptr;
    const bool insert = Kind == TAddKind::Insert && index >= 0;
    if (TypeToken) {
        if (auto *multi = Supports<IChangeableSubStructureMultiType>(target))
            created = insert ? multi->InsertSubItemType(TypeToken, index) : multi->AddSubItemType(TypeToken);
    } else if (auto *sub = Supports<IChangeableSubStructure>(target))
        created = insert ? sub->InsertSubItem(index) : sub->AddSubItem();
    if (!created)
        return;
    IInterface *previous = FocusedIntf();
    Rebuild();
    SetFocusedIntf(created);
    if (FAutoEditNewItems && !EditNewItem(created)) {
        // Not confirmed: the new object goes again.
        SetFocusedIntf(previous);
        if (auto *sub = Supports<IChangeableSubStructure>(target)) {
            const int at = sub->IndexOfSubItem(created);
            if (at >= 0)
                sub->DeleteSubItem(at);
        }
        Rebuild();
        SetFocusedIntf(previous);
    }
}

QTreeWidgetItem *TFrCfgBaseTree::ItemAt(const QPoint &Pos, TDropPosition &Position) const
{
    QTreeWidgetItem *item = FTreeView->itemAt(Pos);
    if (!item)
        return nullptr;
    const QRect rect = FTreeView->visualItemRect(item);
    const int band = std::max(2, rect.height() / 4);
    Position = Pos.y() < rect.top() + band      ? TDropPosition::Above
               : Pos.y() >= rect.bottom() - band ? TDropPosition::Below
                                                 : TDropPosition::On;
    return item;
}

bool TFrCfgBaseTree::CanAcceptDrop(const QMimeData *Data, IInterface *Target, TDropPosition Position) const
{
    const TCfgDragData *drag = TCfgDragData::Of(Data);
    if (!FDragDrop || !drag || !Target)
        return false;
    if (drag->IsToolDrag())
        return Position == TDropPosition::On && drag->CanDropToolOn(Supports<ICfgToolHost>(Target));
    auto *moveable = Supports<IMoveableItem>(drag->MovedObject());
    if (!moveable || SameObject(drag->MovedObject(), Target))
        return false;
    IInterface *parent = ParentIntfOf(Target);
    auto *sub = Supports<ISubStructure>(parent);
    const int index = sub ? sub->IndexOfSubItem(Target) : -1;
    switch (Position) {
    case TDropPosition::Above:
        return parent && moveable->MoveTo(parent, index, false);
    case TDropPosition::On:
        return moveable->MoveTo(Target, -1, false);
    case TDropPosition::Below:
        return parent && moveable->MoveTo(parent, index + 1, false);
    }
    return false;
}

bool TFrCfgBaseTree::DropOn(QMimeData *Data, IInterface *Target, TDropPosition Position)
{
    if (!CanAcceptDrop(Data, Target, Position))
        return false;
    TCfgDragData *drag = TCfgDragData::Of(Data);
    bool done = false;
    if (drag->IsToolDrag())
        done = drag->DropToolOn(Supports<ICfgToolHost>(Target));
    else {
        auto *moveable = Supports<IMoveableItem>(drag->MovedObject());
        IInterface *parent = ParentIntfOf(Target);
        auto *sub = Supports<ISubStructure>(parent);
        const int index = sub ? sub->IndexOfSubItem(Target) : -1;
        if (Position == TDropPosition::On)
            done = moveable->MoveTo(Target, -1, true);
        else
            done = moveable->MoveTo(parent, Position == TDropPosition::Above ? index : index + 1, true);
    }
    Rebuild();
    FTreeView->clearSelection();
    SetFocusedIntf(Target);
    return done;
}

QMimeData *TFrCfgBaseTree::CreateDragData(IInterface *Obj)
{
    if (!Obj || !FDragDrop)
        return nullptr;
    if (ConfigMode())
        return Supports<IMoveableItem>(Obj) ? TCfgDragData::ForObject(Obj, FTreeView) : nullptr;
    auto *host = Supports<ICfgToolHost>(Obj);
    if (host && host->GetAbstractTool())
        return TCfgDragData::ForPlace(host, FTreeView);
    return nullptr;
}

void TFrCfgBaseTree::WatchObject(IInterface *Obj)
{
    if (Obj == FRootIntf || FWatched.contains(Obj))
        return;
    if (!Supports<INotifierList>(Obj))
        return;
    SetNotifyRegistration(Obj, this, true);
    FWatched.append(Obj);
}

void TFrCfgBaseTree::UnwatchAll()
{
    for (IInterface *obj : std::as_const(FWatched))
        SetNotifyRegistration(obj, this, false);
    FWatched.clear();
}

QTreeWidgetItem *TFrCfgBaseTree::FindItem(IInterface *Obj) const
{
    if (!Obj)
        return nullptr;
    for (auto it = FObjects.cbegin(); it != FObjects.cend(); ++it)
        if (SameObject(it.value(), Obj))
            return it.key();
    return nullptr;
}

IInterface *TFrCfgBaseTree::FocusedIntf() const
{
    return FObjects.value(FTreeView->currentItem(), nullptr);
}

void TFrCfgBaseTree::SetFocusedIntf(IInterface *Obj)
{
    if (FRebuildPending)
        Rebuild();
    FTreeView->setCurrentItem(FindItem(Obj));
}

int TFrCfgBaseTree::FocusedLevel() const
{
    QTreeWidgetItem *item = FTreeView->currentItem();
    if (!item)
        return -1;
    int level = 0;
    while ((item = item->parent()))
        ++level;
    return level;
}

bool TFrCfgBaseTree::ConfigMode() const
{
    return FActConfigMode->isChecked();
}

void TFrCfgBaseTree::ChangeConfigMode(bool Value)
{
    FActConfigMode->setChecked(Value);
    if (auto *mode = Supports<IConfigMode>(FRootIntf))
        mode->SetConfigMode(Value);
    // Every object below may show hidden children now.
    for (IInterface *obj : FObjects.values())
        if (obj != FRootIntf)
            if (auto *mode = Supports<IConfigMode>(obj))
                mode->SetConfigMode(Value);
    Rebuild();
}

void TFrCfgBaseTree::RequestConfigModeChange(bool Value)
{
    if (auto *manager = dynamic_cast<IConfigModeManager *>(parentWidget())) {
        manager->RequestConfigModeChange(Value);
        return;
    }
    ChangeConfigMode(Value);
}

void TFrCfgBaseTree::UpdateActions()
{
    IInterface *focused = FocusedIntf();
    const bool canEdit = Access().AccessLevel() < 4;
    // The set-up mode is for the machine builder and service: levels 0 to 2.
    FActConfigMode->setVisible(FConfigModeCommand && Access().AccessLevel() < 3);
    FActConfigMode->setEnabled(FConfigModeCommand && Access().AccessLevel() < 3);
    auto *host = Supports<ICfgToolHost>(focused);
    FActRemoveTool->setVisible(host != nullptr);
    IInterface *heldTool = host ? dynamic_cast<IInterface *>(host->GetAbstractTool()) : nullptr;
    FActEditTool->setVisible(host != nullptr);
    FActEditTool->setEnabled(HasEditFrame(heldTool));
    FSelectToolMenu->menuAction()->setVisible(host != nullptr);
    FSelectToolMenu->setEnabled(canEdit && host && !host->GetToolLocked());
    const bool placeEdit = ConfigMode() && focused && HasEditFrame(focused);
    FActPlaceEdit->setVisible(placeEdit);
    FActPlaceEdit->setEnabled(placeEdit);
    if (placeEdit) {
        auto *friendly = Supports<IFriendlyClassName>(focused);
        FActPlaceEdit->setText(tr("%1 bearbeiten...")
                                   .arg(friendly ? ShownCfgClassName(friendly->GetFriendlyClassName()) : TFrCfgBaseTree::tr("Eintrag")));
    }
    FActRemoveTool->setEnabled(canEdit && host && host->GetAbstractTool() && !host->GetToolLocked());
    const bool exportable = ConfigMode() && Supports<ICustomAggregate>(focused) && Supports<IExportable>(focused);
    FActPlaceExport->setVisible(exportable);
    FActPlaceExport->setEnabled(exportable);
    if (exportable) {
        auto *friendly = Supports<IFriendlyClassName>(focused);
        FActPlaceExport->setText(
            tr("%1 exportieren...").arg(friendly ? ShownCfgClassName(friendly->GetFriendlyClassName()) : TFrCfgBaseTree::tr("Eintrag")));
    }
    FActPlaceRename->setVisible(FInPlaceEdit && ConfigMode() && Supports<IEditCaption>(focused));
    UpdateMenuCaption(FActPlaceRename, tr("%s umbenennen"), focused, false);
    FActPlaceDelete->setVisible(ConfigMode() && CanDeleteNode(focused));
    UpdateMenuCaption(FActPlaceDelete, tr("%s löschen"), focused, false);
    QAction *addChild = FAddChildMenu->menuAction();
    addChild->setVisible(ConfigMode() && Supports<IChangeableSubStructure>(focused));
    addChild->setEnabled(addChild->isVisible());
    UpdateMenuCaption(addChild, tr("%s anfügen..."), focused, true);
    IInterface *parent = focused ? ParentIntfOf(focused) : FRootIntf;
    if (focused && !parent && !SameObject(focused, FRootIntf))
        parent = FRootIntf;
    FInsertMenu->menuAction()->setVisible(ConfigMode() && focused && Supports<IChangeableSubStructure>(parent)
                                          && CanInsertBefore(focused));
    UpdateMenuCaption(FInsertMenu->menuAction(), tr("%s einfügen"), parent, true);
    FAddMenu->menuAction()->setVisible(ConfigMode() && Supports<IChangeableSubStructure>(parent));
    UpdateMenuCaption(FAddMenu->menuAction(), tr("%s anfügen"), parent, true);
    const bool importable = ConfigMode() && canEdit && Supports<IComponentSink>(focused);
    FActPlaceImport->setVisible(importable);
    FActPlaceImport->setEnabled(importable);
}

void TFrCfgBaseTree::FillSelectToolMenu()
{
    FSelectToolMenu->clear();
    auto *host = Supports<ICfgToolHost>(FocusedIntf());
    if (!host)
        return;
    for (const TToolSelectEntry &entry : ToolSelectEntries(host)) {
        if (!entry.Tool) {
            FSelectToolMenu->addSeparator();
            continue;
        }
        QAction *action = FSelectToolMenu->addAction(entry.Caption);
        action->setEnabled(entry.Enabled);
        // The tool may go while the menu is open: it is held by a guarded pointer.
        const QPointer<QObject> tool(dynamic_cast<QObject *>(entry.Tool));
        connect(action, &QAction::triggered, this, [this, tool] {
            auto *place = Supports<ICfgToolHost>(FocusedIntf());
            if (place && tool)
                SelectToolForHost(place, dynamic_cast<IInterface *>(tool.data()));
            Rebuild();
        });
    }
}

void TFrCfgBaseTree::ShowPopup(const QPoint &Pos)
{
    UpdateActions();
    FillAddMenus();
    FPopup->popup(FTreeView->viewport()->mapToGlobal(Pos));
}

void TFrCfgBaseTree::ExportAggregate(IInterface *Item)
{
    if (!Supports<IExportable>(Item))
        return;
    const QString fileName = AskExportFileName();
    if (fileName.isEmpty())
        return;
    try {
        const QByteArray data = ExportAggregateData(Item, false);
        SaveFileContentOrThrow(fileName, data);
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}

void TFrCfgBaseTree::ImportAggregate(IComponentSink *Sink, int Index)
{
    EK_ASSERT(Sink != nullptr);
    const QString fileName = AskImportFileName();
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
        return;
    }
    IInterface *root = FRootIntf;
    while (auto *link = Supports<IParentLink>(root)) {
        if (!link->GetParent())
            break;
        root = link->GetParent();
    }
    try {
        const TAggregateImport imported = ImportAggregateData(file.readAll(), fileName, Sink, Index, root);
        Rebuild();
        SetFocusedIntf(imported.Item);
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}

void TFrCfgBaseTree::ScheduleRebuild()
{
    if (FRebuildPending || FInRebuild)
        return;
    FRebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        if (FRebuildPending)
            Rebuild();
    });
}

void TFrCfgBaseTree::SubStructureChanged(IInterface *)
{
    ScheduleRebuild();
}

void TFrCfgBaseTree::DisplayCaptionChanged(IInterface *Sender)
{
    // A caption is cheap to refresh in place.
    for (auto it = FObjects.cbegin(); it != FObjects.cend(); ++it)
        if (SameObject(it.value(), Sender))
            it.key()->setText(0, NodeText(it.value()));
}

void TFrCfgBaseTree::Deleted(IInterface *Sender)
{
    // The object goes now (it still answers): forget it before anything reaches it again.
    if (FWatched.removeAll(Sender) > 0)
        SetNotifyRegistration(Sender, this, false);
    for (auto it = FObjects.begin(); it != FObjects.end(); ++it)
        if (it.value() == Sender)
            it.value() = nullptr;
    for (auto it = FParents.begin(); it != FParents.end(); ++it)
        if (it.value() == Sender)
            it.value() = nullptr;
    if (Sender == FRootIntf) {
        FRootIntf = nullptr;
        FTreeView->clear();
        FObjects.clear();
        FParents.clear();
        UnwatchAll();
        return;
    }
    ScheduleRebuild();
}

void TFrCfgBaseTree::EditedWithOk(bool Ok)
{
    if (Ok && OnEditedWithOk)
        OnEditedWithOk();
}
