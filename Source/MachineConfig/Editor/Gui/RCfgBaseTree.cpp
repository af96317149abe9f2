#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"

#include "MachineConfig/Editor/OvAggregateTransfer.h"
#include "MachineConfig/Editor/OvCfgToolSelect.h"
#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include "Common/EkNotifyBaseTypes.h"
#include "Common/OvAccess.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr int cCfgTreeMaxDepth = 64;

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
} // namespace

TFrCfgBaseTree::TFrCfgBaseTree(QWidget *AOwner)
    : TEkFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FTreeView = new QTreeWidget(this);
    FTreeView->setObjectName(QStringLiteral("TreeView"));
    FTreeView->setHeaderHidden(true);
    FTreeView->setColumnCount(1);
    FTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(FTreeView);
    FPopup = new QMenu(this);
    FActEditTool = FPopup->addAction(QStringLiteral("Werkzeug bearbeiten..."));
    FActEditTool->setObjectName(QStringLiteral("ActEditTool"));
    FSelectToolMenu = FPopup->addMenu(QStringLiteral("Werkzeug auswählen"));
    FSelectToolMenu->setObjectName(QStringLiteral("PMToolSelect"));
    FActRemoveTool = FPopup->addAction(QStringLiteral("Werkzeug entfernen"));
    FActRemoveTool->setObjectName(QStringLiteral("ActRemoveTool"));
    FPopup->addSeparator();
    FActPlaceEdit = FPopup->addAction(QStringLiteral("Aggregat bearbeiten..."));
    FActPlaceEdit->setObjectName(QStringLiteral("ActPlaceEdit"));
    FActPlaceExport = FPopup->addAction(QStringLiteral("Aggregat exportieren..."));
    FActPlaceExport->setObjectName(QStringLiteral("ActPlaceExport"));
    FActPlaceImport = FPopup->addAction(QStringLiteral("Aggregat importieren..."));
    FActPlaceImport->setObjectName(QStringLiteral("ActPlaceImport"));
    FPopup->addSeparator();
    FActConfigMode = FPopup->addAction(QStringLiteral("Einrichtmodus"));
    FActConfigMode->setObjectName(QStringLiteral("ActConfigMode"));
    FActConfigMode->setCheckable(true);
    addActions({ FActEditTool, FActRemoveTool, FActPlaceEdit, FActPlaceExport, FActPlaceImport, FActConfigMode });
    connect(FSelectToolMenu, &QMenu::aboutToShow, this, &TFrCfgBaseTree::FillSelectToolMenu);
    connect(FActEditTool, &QAction::triggered, this, [this] {
        if (auto *host = Supports<ICfgToolHost>(FocusedIntf()))
            EditConfigData(dynamic_cast<IInterface *>(host->GetAbstractTool()));
        Rebuild();
    });
    connect(FActPlaceEdit, &QAction::triggered, this, [this] {
        if (HasEditFrame(FocusedIntf()))
            EditConfigData(FocusedIntf());
        Rebuild();
    });
    connect(FTreeView, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A place edits its tool outside the set-up mode, everything else itself.
        auto *host = Supports<ICfgToolHost>(FocusedIntf());
        if (host && host->GetAbstractTool() && !ConfigMode())
            FActEditTool->trigger();
        else if (FActPlaceEdit->isEnabled())
            FActPlaceEdit->trigger();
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
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportdateiname auswählen"), QString(),
                                            QStringLiteral("Orvano Aggregate (*.OvAGG)"));
    };
    AskImportFileName = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Orvano Aggregate (*.OvAGG)"));
    };
    ShowError = [this](const QString &Text) { QMessageBox::critical(this, QString(), Text); };
    UpdateActions();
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
        return friendly->GetFriendlyClassName();
    return QStringLiteral("Eintrag");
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
    FTreeView->clear();
    FObjects.clear();
    if (FRootIntf) {
        if (FOnlySubtree) {
            for (int i = 0, n = VisibleChildCount(FRootIntf); i < n; ++i)
                AddNode(nullptr, VisibleChild(FRootIntf, i), 0);
        } else
            AddNode(nullptr, FRootIntf, 0);
    }
    for (auto it = FObjects.cbegin(); it != FObjects.cend(); ++it)
        if (expanded.contains(it.value()))
            it.key()->setExpanded(true);
    if (QTreeWidgetItem *item = FindItem(focused))
        FTreeView->setCurrentItem(item);
    FInRebuild = false;
    UpdateActions();
}

void TFrCfgBaseTree::AddNode(QTreeWidgetItem *Parent, IInterface *Obj, int Depth)
{
    if (!Obj || Depth > cCfgTreeMaxDepth)
        return;
    auto *item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FTreeView);
    item->setText(0, NodeText(Obj));
    FObjects.insert(item, Obj);
    WatchObject(Obj);
    for (int i = 0, n = VisibleChildCount(Obj); i < n; ++i)
        AddNode(item, VisibleChild(Obj, i), Depth + 1);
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
    FActConfigMode->setVisible(Access().AccessLevel() < 3);
    FActConfigMode->setEnabled(Access().AccessLevel() < 3);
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
        FActPlaceEdit->setText(QStringLiteral("%1 bearbeiten...")
                                   .arg(friendly ? friendly->GetFriendlyClassName() : QStringLiteral("Eintrag")));
    }
    FActRemoveTool->setEnabled(canEdit && host && host->GetAbstractTool() && !host->GetToolLocked());
    const bool exportable = ConfigMode() && Supports<ICustomAggregate>(focused) && Supports<IExportable>(focused);
    FActPlaceExport->setVisible(exportable);
    FActPlaceExport->setEnabled(exportable);
    if (exportable) {
        auto *friendly = Supports<IFriendlyClassName>(focused);
        FActPlaceExport->setText(
            QStringLiteral("%1 exportieren...").arg(friendly ? friendly->GetFriendlyClassName() : QStringLiteral("Eintrag")));
    }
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
        QSaveFile out(fileName);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
            throw Exception(QStringLiteral("%1: %2").arg(fileName, out.errorString()));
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
    if (Sender == FRootIntf) {
        FRootIntf = nullptr;
        FTreeView->clear();
        FObjects.clear();
        UnwatchAll();
        return;
    }
    ScheduleRebuild();
}
