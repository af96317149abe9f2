/*
 * Edits work lists and their steps on a private TWorkListManager, which LoadData fills from the
 * global one and SaveData copies back, both times through a temporary file. One tree shows the
 * lists with their steps, the other shows the steps alone, and a step can appear in both. Tree
 * nodes carry pointers to model objects; RefOf and NodeOf translate between the two.
 * SetCurrentNode is the hub: it stores the fields of the step shown so far, then shows the new
 * one. FFilling is set while code changes the trees, so that their signals are not taken for user
 * input.
 */
#include "GlobalConfig/Gui/RGlbCfgWorkListManager.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkLengUnit.h"
#include "GlobalConfig/Gui/OvBoundedSpinBox.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgWorkListManager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Column 0 of each node holds the address of its TWorkList or TWorkListEntry under this role. The
// number does not say which of the two it is; RefOf works that out from the node's position.
constexpr int RoleObject = Qt::UserRole;
// Index in the FZOverride list, not the stored value: StoreShownEntry subtracts 1, so this entry
// is saved as 2.
constexpr int ZEntryFixed = 3; // "Unbeachtet. Fixed-Z wird verwendet"

// A tree whose drops the page decides.
class TWorkListTreeWidget : public QTreeWidget
{
public:
    using TDecide = std::function<bool(QDropEvent *, bool Perform)>;
    // Decide is called with Perform false while the mouse moves and with true on the drop, so one
    // function gives both the preview and the action the same answer.
    explicit TWorkListTreeWidget(QWidget *parent)
        : QTreeWidget(parent)
    {
    }
    TDecide Decide;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // A drag from another program has no source widget and is turned away here.
        if (qobject_cast<QTreeWidget *>(event->source()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // Runs first because the base class sets the event's accepted state itself; the page's
        // decision has to be the last word.
        QTreeWidget::dragMoveEvent(event); // auto scroll and the indicator
        if (Decide && Decide(event, false))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent *event) override
    {
        // The model is changed by the page and the tree rebuilt from it; Qt's own
        // move of the items is not used.
        if (Decide && Decide(event, true))
            event->acceptProposedAction();
        else
            event->ignore();
    }
};

QString FormatNumber(double Value)
{
    // Twelve significant digits keep rounding noise from the unit conversion out of the field: 0.1
    // + 0.2 is shown as 0.3.
    return QLocale().toString(Value, 'g', 12);
}

// Reads a number typed in the user's locale or with a point; empty or junk gives none.
std::optional<double> ParseNumber(const QString &Text)
{
    // The user's locale is tried first and the C locale only if that fails. With German settings
    // "12,5" is read at once, while "12.5" fails as German and gives 12.5 in the second attempt.
    bool ok = false;
    double value = QLocale().toDouble(Text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(Text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QLineEdit *NumberField(QWidget *parent, bool Integer)
{
    // Only integer fields get a validator. Decimal fields accept free text, and ParseNumber judges
    // it when the step is stored.
    auto *field = new QLineEdit(parent);
    if (Integer)
        field->setValidator(new QIntValidator(field));
    return field;
}

} // namespace

std::function<std::vector<TWorkListTool>()> &WorkListRouterTools()
{
    // The function-local static is created on the first call and shared by all callers. The page's
    // constructor copies its content, so a supplier has to be set before the page is created.
    static std::function<std::vector<TWorkListTool>()> tools;
    return tools;
}

TFrGlbCfgWorkListManager::TFrGlbCfgWorkListManager(
    TGlbCfgWorkListManager &WorkLists, TGlbCfgPathes &Pathes, QWidget *parent)
    : TFrGlbCfgBase(parent)
    , FGlobal(WorkLists)
    , FPathes(Pathes)
    , FWLManager(std::make_unique<TWorkListManager>())
{
    // An unset supplier is replaced by one that returns no tools, since calling an empty
    // std::function throws.
    RouterTools = WorkListRouterTools() ? WorkListRouterTools()
                                        : [] { return std::vector<TWorkListTool>(); };
    // Kept as a replaceable function; RenameNode reports a refused name through it.
    ShowError = [this](const QString &text) { QMessageBox::critical(this, FrameCaption(), text); };

    auto *workListTree = new TWorkListTreeWidget(this);
    FWorkListTree = workListTree;
    auto *stepTree = new TWorkListTreeWidget(this);
    FStepTree = stepTree;
    Texts().Add([this] {
        FWorkListTree->setHeaderLabels({ tr("Nummer"), tr("Beschreibung") });
        FStepTree->setHeaderLabels({ tr("Arbeitsschritte") });
    });
    for (TWorkListTreeWidget *tree : { workListTree, stepTree }) {
        tree->setDragDropMode(QAbstractItemView::DragDrop);
        tree->setDragEnabled(true);
        tree->setAcceptDrops(true);
        tree->setDropIndicatorShown(true);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        tree->setContextMenuPolicy(Qt::ActionsContextMenu);
        // Step names below their list are indented: the first column fits them whole.
        tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        tree->header()->setStretchLastSection(true);
        tree->installEventFilter(this);
        tree->Decide = [this, tree](QDropEvent *event, bool perform) {
            // The source may be either tree, which is how a step gets from the step tree into a
            // list.
            auto *source = qobject_cast<QTreeWidget *>(event->source());
            QTreeWidgetItem *target = tree->itemAt(event->position().toPoint());
            if (!source || !source->currentItem() || !target)
                return false; // a drop on empty space does nothing
            const QRect rect = tree->visualItemRect(target);
            const int y = event->position().toPoint().y();
            // The upper and lower quarter of a row mean above and below, the middle means on it.
            // For a row 20 pixels high with its top at 100, y up to 104 is above, 105 to 114 is
            // on, and from 115 it is below.
            const TDropPosition pos = y < rect.top() + rect.height() / 4 ? dpAbove
                : y > rect.bottom() - rect.height() / 4                  ? dpBelow
                                                                         : dpOn;
            // Both references are taken before the drop because Drop rebuilds the trees and
            // deletes the nodes; source and target items must not be used after it.
            const TNodeRef dragged = RefOf(source->currentItem());
            const TNodeRef onto = RefOf(target);
            if (!CanDrop(dragged, onto, pos))
                return false;
            if (perform)
                Drop(dragged, onto, pos);
            return true;
        };
    }

    ActNewList = new QAction(this);
    ActNewListStep = new QAction(this);
    ActDeleteList = new QAction(this);
    ActRenameList = new QAction(this);
    auto *separator1 = new QAction(this);
    separator1->setSeparator(true);
    FWorkListTree->addActions(
        { ActNewList, ActNewListStep, separator1, ActDeleteList, ActRenameList });
    ActNewStep = new QAction(this);
    ActDeleteStep = new QAction(this);
    ActRenameStep = new QAction(this);
    Texts().Add([this] {
        ActNewList->setText(tr("Arbeitsliste erstellen"));
        ActNewListStep->setText(tr("Arbeitsschritt erstellen"));
        ActDeleteList->setText(tr("Löschen"));
        ActRenameList->setText(tr("Umbenennen"));
        ActNewStep->setText(tr("Arbeitsschritt erstellen"));
        ActDeleteStep->setText(tr("Löschen"));
        ActRenameStep->setText(tr("Umbenennen"));
    });
    auto *separator2 = new QAction(this);
    separator2->setSeparator(true);
    FStepTree->addActions({ ActNewStep, separator2, ActDeleteStep, ActRenameStep });
    connect(ActNewList, &QAction::triggered, this, &TFrGlbCfgWorkListManager::NewList);
    connect(ActNewListStep, &QAction::triggered, this, [this] { NewStep(true); });
    connect(ActNewStep, &QAction::triggered, this, [this] { NewStep(false); });
    connect(
        ActDeleteList, &QAction::triggered, this, &TFrGlbCfgWorkListManager::DeleteInWorkListTree);
    connect(ActDeleteStep, &QAction::triggered, this, &TFrGlbCfgWorkListManager::DeleteInStepTree);
    connect(ActRenameList, &QAction::triggered, this, [this] { Rename(FWorkListTree); });
    connect(ActRenameStep, &QAction::triggered, this, [this] { Rename(FStepTree); });

    // Settings of the shown step.
    FSettings = new QGroupBox(this);
    auto *settingsLayout = new QVBoxLayout(FSettings);
    FCaption = new QLabel(FSettings);
    settingsLayout->addWidget(FCaption);
    auto *form = new QFormLayout;
    settingsLayout->addLayout(form);
    // The index selects the slot in FUnitLabels: 0 for the diameter, 1 for Offset-Z, 2 for Fixed-Z
    // and 3 for Offset-XY. "mm" is only the initial text, as LoadData sets the label to the unit
    // in force.
    const auto withUnit = [this](QWidget *field, int unit) {
        auto *row = new QHBoxLayout;
        row->addWidget(field);
        FUnitLabels[unit] = new QLabel(QStringLiteral("mm"), FSettings);
        row->addWidget(FUnitLabels[unit]);
        return row;
    };
    FTool = new QComboBox(FSettings);
    form->addRow(TextLabel(FSettings, [] { return tr("Werkzeuge"); }), FTool);
    FToolType = NumberField(FSettings, true);
    form->addRow(TextLabel(FSettings, [] { return tr("Werkzeugtyp"); }), FToolType);
    FDiameter = NumberField(FSettings, false);
    form->addRow(
        TextLabel(FSettings, [] { return tr("Werkzeugdurchmesser"); }), withUnit(FDiameter, 0));
    FPriority = new TBoundedSpinBox(FSettings);
    // Spans the whole int range so that no stored priority is clamped when shown and then saved
    // differently.
    FPriority->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    form->addRow(TextLabel(FSettings, [] { return tr("Priorität"); }), FPriority);
    FStop[0] = new QCheckBox(FSettings);
    FStop[1] = new QCheckBox(FSettings);
    for (QCheckBox *stop : FStop) {
        // The third state stands for "not set" and is stored as -1.
        stop->setTristate(true);
        form->addRow(stop);
    }
    FZOverride = new QComboBox(FSettings);
    // The entries must exist before the callback can name them, because setItemText ignores an
    // index that is not there.
    FZOverride->addItems({ QString(), QString(), QString(), QString() });
    Texts().Add([this] {
        FStop[0]->setText(tr("Halt vor Kontur"));
        FStop[1]->setText(tr("Halt nach Kontur"));
        const QString entries[4]
            = { tr("Einstellung des Startpunktes"), tr("Z-Wert additiv zu Zeichnungselementen"),
                  tr("Z-Wert additiv zu Startpunkt"), tr("Unbeachtet. Fixed-Z wird verwendet") };
        for (int i = 0; i < 4; ++i)
            FZOverride->setItemText(i, entries[i]);
    });
    // The long caption stands above its list.
    form->addRow(TextLabel(FSettings, [] { return tr("Verarbeitung des Offset-Z Wertes:"); }));
    form->addRow(FZOverride);
    FOffsetZ = NumberField(FSettings, false);
    form->addRow(TextLabel(FSettings, [] { return tr("Offset-Z"); }), withUnit(FOffsetZ, 1));
    FFixedZ = NumberField(FSettings, false);
    form->addRow(TextLabel(FSettings, [] { return tr("Fixed-Z"); }), withUnit(FFixedZ, 2));
    FOffsetXY = NumberField(FSettings, false);
    form->addRow(TextLabel(FSettings, [] { return tr("Offset-XY"); }), withUnit(FOffsetXY, 3));
    FFeed = NumberField(FSettings, true);
    auto *feedRow = new QHBoxLayout;
    feedRow->addWidget(FFeed);
    feedRow->addWidget(new QLabel(QStringLiteral("%"), FSettings));
    form->addRow(TextLabel(FSettings, [] { return tr("Vorschub"); }), feedRow);
    settingsLayout->addStretch(1);

    auto *trees = new QSplitter(Qt::Vertical, this);
    trees->addWidget(FWorkListTree);
    trees->addWidget(FStepTree);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(trees, 3);
    layout->addWidget(FSettings, 2);

    // activated fires only when the user picks an entry. The setCurrentIndex calls in ShowEntry
    // and ShowDefaults therefore do not count as a choice and leave FToolChosen false.
    connect(FTool, &QComboBox::activated, this, &TFrGlbCfgWorkListManager::ChooseTool);
    // Unlike activated, this signal also reports changes made by code, so the Z fields follow in
    // both cases.
    connect(FZOverride, &QComboBox::currentIndexChanged, this, [this] { UpdateZFields(); });
    for (QTreeWidget *tree : { FWorkListTree, FStepTree }) {
        // A null item is skipped, so a tree losing its current node does not clear the settings;
        // code that wants this calls SetCurrentNode(nullptr).
        connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
            if (!FFilling && item)
                SetCurrentNode(item);
        });
        connect(tree, &QTreeWidget::itemChanged, this, &TFrGlbCfgWorkListManager::NodeEdited);
    }
    ShowDefaults();
    SetFieldsEnabled(false);
    UpdateActions();
}

TFrGlbCfgWorkListManager::~TFrGlbCfgWorkListManager() = default;

void TFrGlbCfgWorkListManager::RetranslateUi()
{
    TFrGlbCfgBase::RetranslateUi();
    // The first tool entry and the caption are not registered with Texts(), so they are renewed
    // here. The caption is left alone while a step is shown, because it then holds the step's
    // name.
    if (FTool->count() > 0)
        FTool->setItemText(0, tr("<variabel>"));
    if (!FAktEntry)
        FCaption->setText(tr("Einstellungen"));
}

QString TFrGlbCfgWorkListManager::ExchangeFileName(const QTemporaryDir &Folder)
{
    return QDir(Folder.path()).filePath(QStringLiteral("Temp.dat"));
}

void TFrGlbCfgWorkListManager::LoadData()
{
    // The lists pass through a file in a folder of the user's own, made for this and
    // deleted after: the installation's folders may be closed to the user.
    const std::unique_ptr<QTemporaryDir> folder = NewPrivateWorkDir(QStringLiteral("worklists"));
    const QString temp = ExchangeFileName(*folder);
    FGlobal.WorkListManager().SaveToFile(temp);
    // Both pointers are dropped before the lists are reloaded, so that no later StoreShownEntry
    // writes to an entry of the previous content.
    FAktEntry = nullptr;
    FCurrentNode = nullptr;
    FWLManager->LoadFromFile(temp);
    // Has to come before a step is shown, since ShowEntry looks up the step's tool in this list.
    FillTools();
    for (QLabel *label : FUnitLabels)
        label->setText(LengUnit().Text());
    FillTrees();
    ShowDefaults();
    SetFieldsEnabled(false);
    UpdateActions();
}

void TFrGlbCfgWorkListManager::SaveData()
{
    // Edits to the shown step exist only in the fields until now; without this call they would be
    // missing from the saved file.
    StoreShownEntry();
    const std::unique_ptr<QTemporaryDir> folder = NewPrivateWorkDir(QStringLiteral("worklists"));
    const QString temp = ExchangeFileName(*folder);
    FWLManager->SaveToFile(temp);
    InUpdate(FGlobal, [&] { FGlobal.WorkListManager().LoadFromFile(temp); });
}

void TFrGlbCfgWorkListManager::FillTools()
{
    FTools = RouterTools();
    FTool->clear();
    // Index 0 means that the step names no tool. With tools present, the separator takes index 1
    // and the first tool index 2; with an empty register the list ends here.
    FTool->addItem(tr("<variabel>"), QString());
    if (!FTools.empty()) {
        FTool->insertSeparator(FTool->count()); // choosing it selects no tool
        for (const TWorkListTool &tool : FTools)
            FTool->addItem(tool.Description, tool.Identifier);
    }
}

QTreeWidgetItem *TFrGlbCfgWorkListManager::AddListNode(TWorkList *List)
{
    // The caller sets FFilling around this, because setting data or flags on a node already in the
    // tree raises itemChanged and would reach NodeEdited.
    auto *node = new QTreeWidgetItem(FWorkListTree, { List->Name(), List->Description() });
    node->setData(0, RoleObject, QVariant::fromValue(quintptr(List)));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

QTreeWidgetItem *TFrGlbCfgWorkListManager::AddStepNode(
    QTreeWidgetItem *ListNode, TWorkListEntry *Entry)
{
    auto *node = new QTreeWidgetItem(ListNode, { Entry->Name() });
    node->setData(0, RoleObject, QVariant::fromValue(quintptr(Entry)));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

QTreeWidgetItem *TFrGlbCfgWorkListManager::AddStepTreeNode(TWorkListEntry *Entry)
{
    auto *node = new QTreeWidgetItem(FStepTree, { Entry->Name() });
    node->setData(0, RoleObject, QVariant::fromValue(quintptr(Entry)));
    // Without the drop flag Qt draws its indicator only between these nodes, as a step cannot take
    // another step as a child.
    node->setFlags((node->flags() | Qt::ItemIsEditable) & ~Qt::ItemIsDropEnabled);
    return node;
}

void TFrGlbCfgWorkListManager::FillTrees()
{
    FFilling = true;
    // Cleared before the trees are, because clear() deletes the node it points to and
    // SetCurrentNode would otherwise reset the font of a deleted item. FAktEntry is not touched
    // here; callers null it first.
    FCurrentNode = nullptr;
    FWorkListTree->clear();
    FStepTree->clear();
    const TWorkListList &lists = FWLManager->WorkListList();
    for (int l = 0; l < lists.Count(); ++l) {
        TWorkList *list = lists.Lists(l);
        QTreeWidgetItem *node = AddListNode(list);
        for (TWorkListEntry *entry : list->EntryList())
            AddStepNode(node, entry);
    }
    const TWorkListEntryList &entries = FWLManager->WorkListEntryList();
    for (int e = 0; e < entries.Count(); ++e)
        AddStepTreeNode(entries.Entries(e));
    FFilling = false;
}

void TFrGlbCfgWorkListManager::RefreshTexts()
{
    // setText raises itemChanged. The flag keeps NodeEdited from treating these texts as typed
    // names and calling back into this method.
    FFilling = true;
    for (int l = 0; l < FWorkListTree->topLevelItemCount(); ++l) {
        QTreeWidgetItem *node = FWorkListTree->topLevelItem(l);
        const TNodeRef ref = RefOf(node);
        node->setText(0, ref.List->Name());
        node->setText(1, ref.List->Description());
        for (int s = 0; s < node->childCount(); ++s)
            node->child(s)->setText(0, RefOf(node->child(s)).Entry->Name());
    }
    for (int s = 0; s < FStepTree->topLevelItemCount(); ++s)
        FStepTree->topLevelItem(s)->setText(0, RefOf(FStepTree->topLevelItem(s)).Entry->Name());
    FFilling = false;
}

TFrGlbCfgWorkListManager::TNodeRef TFrGlbCfgWorkListManager::RefOf(
    const QTreeWidgetItem *Node) const
{
    // The pointer type follows from the position alone: nodes of the step tree and child nodes are
    // steps, top-level nodes of the other tree are lists. A node put in the wrong place would be
    // cast to the wrong type. For a null node the reference stays at its default.
    TNodeRef ref;
    if (!Node)
        return ref;
    const auto object = Node->data(0, RoleObject).value<quintptr>();
    // In the step tree List is left unset, because a step there belongs to no particular list.
    ref.StepTree = Node->treeWidget() == FStepTree;
    if (ref.StepTree) {
        ref.Entry = reinterpret_cast<TWorkListEntry *>(object);
    } else if (Node->parent()) {
        ref.Entry = reinterpret_cast<TWorkListEntry *>(object);
        ref.List
            = reinterpret_cast<TWorkList *>(Node->parent()->data(0, RoleObject).value<quintptr>());
    } else {
        ref.List = reinterpret_cast<TWorkList *>(object);
    }
    return ref;
}

QTreeWidgetItem *TFrGlbCfgWorkListManager::NodeOf(const TNodeRef &Ref) const
{
    // A step can occur in several lists, so the reference says which tree and which list is meant.
    // Nodes are searched anew each time, which is why a reference stays usable after the trees are
    // rebuilt.
    QTreeWidget *tree = Ref.StepTree ? FStepTree : FWorkListTree;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tree->topLevelItem(i);
        if (RefOf(node) == Ref)
            return node;
        for (int c = 0; c < node->childCount(); ++c) {
            if (RefOf(node->child(c)) == Ref)
                return node->child(c);
        }
    }
    return nullptr;
}

bool TFrGlbCfgWorkListManager::eventFilter(QObject *watched, QEvent *event)
{
    auto *tree = qobject_cast<QTreeWidget *>(watched);
    // When a tree gets the focus and has no current node, its first one is chosen; this raises
    // currentItemChanged and shows that node.
    if (tree && event->type() == QEvent::FocusIn && !tree->currentItem()
        && tree->topLevelItemCount() > 0) {
        tree->setCurrentItem(tree->topLevelItem(0));
    }
    if (tree && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must be exactly Ctrl; a plain Delete is passed on. The key is consumed
        // even if the action is disabled, so the tree does not handle it in another way.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            QAction *act = tree == FStepTree ? ActDeleteStep : ActDeleteList;
            if (act->isEnabled())
                act->trigger();
            return true;
        }
    }
    return TFrGlbCfgBase::eventFilter(watched, event);
}

void TFrGlbCfgWorkListManager::SetCurrentNode(QTreeWidgetItem *Node)
{
    // For the same node nothing is stored or reloaded, so text typed in the fields remains as it
    // is.
    if (Node == FCurrentNode)
        return;
    // Each tree has its own current item, but the page shows only one node. Bold type marks that
    // one, so the previous node has to lose it first.
    if (FCurrentNode) {
        QFont font = FCurrentNode->font(0);
        font.setBold(false);
        FCurrentNode->setFont(0, font);
        FCurrentNode->setFont(1, font);
    }
    FCurrentNode = Node;
    if (Node) {
        QFont font = Node->font(0);
        font.setBold(true);
        Node->setFont(0, font);
        Node->setFont(1, font);
        if (Node->treeWidget()->currentItem() != Node) {
            // Calls from code have to move the tree's selection too. FFilling suppresses the
            // resulting currentItemChanged, and its old value is restored because the caller may
            // have set it already.
            const bool filling = FFilling;
            FFilling = true;
            Node->treeWidget()->setCurrentItem(Node);
            FFilling = filling;
        }
    }
    const TNodeRef ref = RefOf(Node);
    // FAktEntry still points to the step shown before, so the fields go to the right entry. After
    // ShowEntry they would already hold the new step's values.
    StoreShownEntry();
    if (Node && ref.IsStep()) {
        // Must precede ShowEntry: ApplyToolChoice enables the tool type and diameter only if the
        // settings box is enabled.
        SetFieldsEnabled(true);
        ShowEntry(ref.Entry);
    } else {
        FAktEntry = nullptr;
        ShowDefaults();
        SetFieldsEnabled(false);
    }
    UpdateActions();
}

void TFrGlbCfgWorkListManager::ShowDefaults()
{
    FCaption->setText(tr("Einstellungen"));
    FZOverride->setCurrentIndex(0);
    FTool->setCurrentIndex(-1);
    FSelectedTool.reset();
    FToolChosen = false;
    FToolType->setText(QStringLiteral("0"));
    FPriority->setValue(0);
    for (QLineEdit *field : { FDiameter, FOffsetXY, FOffsetZ, FFixedZ })
        field->setText(FormatNumber(0));
    FFeed->setText(QStringLiteral("100"));
    FStop[0]->setCheckState(Qt::PartiallyChecked);
    FStop[1]->setCheckState(Qt::PartiallyChecked);
}

void TFrGlbCfgWorkListManager::ShowEntry(TWorkListEntry *Entry)
{
    FAktEntry = Entry;
    const double factor = LengUnit().Factor();
    FCaption->setText(Entry->Name());
    // Nothing has been chosen by the user yet for this step, which matters to StoreShownEntry when
    // the stored tool is not on offer.
    FToolChosen = false;
    int toolEntry = -1;
    for (int i = 0; i < int(FTools.size()); ++i) {
        if (FTools[size_t(i)].Identifier == Entry->ToolIdentifier()) {
            toolEntry = FTool->findData(FTools[size_t(i)].Identifier);
            break;
        }
    }
    // Three outcomes: a known tool selects its entry, an empty identifier selects index 0, and an
    // unknown identifier keeps -1, so the list shows no choice and the identifier survives the
    // next store.
    if (toolEntry < 0 && Entry->ToolIdentifier().isEmpty())
        toolEntry = 0; // "<variabel>"
    FTool->setCurrentIndex(toolEntry);
    // Negative values mean "not set" and appear as an empty field, which StoreShownEntry turns
    // back into -1. The diameter and the feed follow the same rule.
    FToolType->setText(Entry->Tooltype() < 0 ? QString() : QString::number(Entry->Tooltype()));
    FDiameter->setText(
        Entry->Diameter() < 0 ? QString() : FormatNumber(Entry->Diameter() / factor));
    FPriority->setValue(Entry->Priority());
    const auto stopState = [](int value) {
        return value < 0 ? Qt::PartiallyChecked : value > 0 ? Qt::Checked : Qt::Unchecked;
    };
    FStop[0]->setCheckState(stopState(Entry->Stop0()));
    FStop[1]->setCheckState(stopState(Entry->Stop1()));
    // Stored values start at -1 and list entries at 0, hence the 1 added: -1 gives entry 0 and 2
    // gives entry 3. Larger values are held at the last entry, and those below -1 select nothing.
    FZOverride->setCurrentIndex(qBound(-1, Entry->ZOverride() + 1, FZOverride->count() - 1));
    FOffsetZ->setText(FormatNumber(Entry->OffsetZ() / factor));
    FFixedZ->setText(FormatNumber(Entry->FixedZ() / factor));
    FOffsetXY->setText(FormatNumber(Entry->OffsetXY() / factor));
    FFeed->setText(Entry->Feed() < 0 ? QString() : QString::number(Entry->Feed()));
    const bool variable = FTool->currentIndex() == 0;
    FToolType->setEnabled(variable);
    FDiameter->setEnabled(variable);
    ApplyToolChoice();
    // Called directly because currentIndexChanged stays silent when the new step has the same
    // entry as the last one.
    UpdateZFields();
}

void TFrGlbCfgWorkListManager::ChooseTool(int Entry)
{
    // When the user chose, the index already matches; a call from code still has to move the list.
    if (FTool->currentIndex() != Entry)
        FTool->setCurrentIndex(Entry);
    FToolChosen = true;
    ApplyToolChoice();
}

void TFrGlbCfgWorkListManager::ApplyToolChoice()
{
    const QString id = FTool->currentIndex() > 0 ? FTool->currentData().toString() : QString();
    // Starts from no tool. The separator and index 0 yield an empty identifier, so neither can
    // match an entry of the register.
    FSelectedTool.reset();
    for (const TWorkListTool &tool : FTools) {
        if (!id.isEmpty() && tool.Identifier == id) {
            FSelectedTool = tool;
            break;
        }
    }
    // The register's type and diameter replace those in the fields. As ShowEntry calls this as
    // well, a step with a known tool takes over the register's current values the next time it is
    // stored.
    if (FSelectedTool) {
        FToolType->setText(QString::number(FSelectedTool->Tooltype));
        FDiameter->setText(FormatNumber(FSelectedTool->Diameter / LengUnit().Factor()));
    }
    const bool enable = !FSelectedTool && FSettings->isEnabled();
    FToolType->setEnabled(enable);
    FDiameter->setEnabled(enable);
}

void TFrGlbCfgWorkListManager::UpdateZFields()
{
    // The two heights exclude each other: Fixed-Z can be typed only with the last entry, Offset-Z
    // only with the others.
    const bool fixed = FZOverride->currentIndex() == ZEntryFixed;
    FOffsetZ->setEnabled(!fixed);
    FFixedZ->setEnabled(fixed);
}

void TFrGlbCfgWorkListManager::SetFieldsEnabled(bool Value)
{
    FSettings->setEnabled(Value);
}

void TFrGlbCfgWorkListManager::StoreShownEntry()
{
    // Writes the fields into the step they belong to, and does nothing when none is shown. It has
    // to run before another step is shown, before the lists are saved and before the trees are
    // rebuilt.
    TWorkListEntry *entry = FAktEntry;
    if (!entry)
        return;
    const double factor = LengUnit().Factor();
    entry->ClearModified();
    if (FSelectedTool)
        entry->SetToolIdentifier(FSelectedTool->Identifier);
    else if (FToolChosen || FTool->currentIndex() == 0)
        entry->SetToolIdentifier(QString());
    // else: the stored tool is not among the offered ones (no tool register, or the tool
    // is gone) and the user chose none: the identifier stays as it was.
    entry->SetZOverride(FZOverride->currentIndex() - 1);
    // An empty field stands for "not set", which the page shows for negative values.
    entry->SetTooltype(FToolType->text().trimmed().isEmpty() ? -1 : FToolType->text().toInt());
    entry->SetPriority(FPriority->value());
    // Positive lengths are converted back to the stored unit: with a factor of 25.4, "0.5" becomes
    // 12.7. Zero and negative input is stored unscaled, so a typed -1 stays the mark for "not
    // set". Unreadable text such as "abc" matches neither branch and keeps the old diameter.
    if (const auto diameter = ParseNumber(FDiameter->text()))
        entry->SetDiameter(*diameter > 0 ? *diameter * factor : *diameter);
    else if (FDiameter->text().trimmed().isEmpty())
        entry->SetDiameter(-1);
    // The offsets and the fixed height have no "not set" value, so an empty or unreadable field
    // leaves the stored number unchanged.
    if (const auto value = ParseNumber(FOffsetXY->text()))
        entry->SetOffsetXY(*value * factor);
    if (const auto value = ParseNumber(FOffsetZ->text()))
        entry->SetOffsetZ(*value * factor);
    if (const auto value = ParseNumber(FFixedZ->text()))
        entry->SetFixedZ(*value * factor);
    entry->SetFeed(FFeed->text().trimmed().isEmpty() ? -1 : FFeed->text().toInt());
    // The reverse of stopState in ShowEntry: partly checked gives -1, checked 1 and unchecked 0.
    const auto stopValue = [](const QCheckBox *box) {
        return box->checkState() == Qt::PartiallyChecked ? -1
            : box->checkState() == Qt::Checked           ? 1
                                                         : 0;
    };
    entry->SetStop0(stopValue(FStop[0]));
    entry->SetStop1(stopValue(FStop[1]));
}

void TFrGlbCfgWorkListManager::UpdateActions()
{
    // New and delete depend on the current item of their own tree, whereas both rename actions
    // depend on the one node the page shows.
    ActNewListStep->setEnabled(FWorkListTree->currentItem() != nullptr);
    ActDeleteList->setEnabled(FWorkListTree->currentItem() != nullptr);
    ActDeleteStep->setEnabled(FStepTree->currentItem() != nullptr);
    ActRenameList->setEnabled(FCurrentNode != nullptr);
    ActRenameStep->setEnabled(FCurrentNode != nullptr);
}

void TFrGlbCfgWorkListManager::Edit(QTreeWidgetItem *Node)
{
    // The inline editor is opened only on a visible page; otherwise the new or current node just
    // keeps its name.
    if (Node && isVisible())
        Node->treeWidget()->editItem(Node, 0);
}

void TFrGlbCfgWorkListManager::NewList()
{
    const QString name
        = TWorkListManager::MakeUnique(QStringLiteral("100"), FWLManager->WorkListList());
    const int index = FWLManager->AddWorkList(name);
    FFilling = true;
    QTreeWidgetItem *node = AddListNode(FWLManager->WorkListList().Lists(index));
    FFilling = false;
    SetCurrentNode(node);
    Edit(node);
}

void TFrGlbCfgWorkListManager::NewStep(bool InList)
{
    TWorkList *list = nullptr;
    if (InList) {
        // With a step selected, RefOf also supplies the list around it, so the new step goes into
        // the same list.
        const TNodeRef focused = RefOf(FWorkListTree->currentItem());
        list = focused.List;
        if (!list)
            return;
    }
    const QString name
        = TWorkListManager::MakeUnique(QStringLiteral("Schritt"), FWLManager->WorkListEntryList());
    const int index = FWLManager->AddWorkListEntry(name);
    TWorkListEntry *entry = FWLManager->WorkListEntryList().Entries(index);
    entry->SetFeed(100);
    FFilling = true;
    // A new step gets a node in the step tree in either case. If a list is given, a second node is
    // made there, and that one becomes the current node.
    QTreeWidgetItem *node = AddStepTreeNode(entry);
    if (list) {
        list->EntryList().push_back(entry);
        // The entry was added through the reference returned by EntryList(), so the list is marked
        // as changed by hand.
        list->SetModified(true);
        QTreeWidgetItem *listNode = NodeOf({ false, list, nullptr });
        node = AddStepNode(listNode, entry);
        // Expanded before the editor opens, so that the new child node can be seen.
        listNode->setExpanded(true);
    }
    FFilling = false;
    SetCurrentNode(node);
    Edit(node);
}

void TFrGlbCfgWorkListManager::Reselect(const std::optional<TNodeRef> &Ref)
{
    // Without a reference, or if its node is gone, the settings fall back to the disabled
    // defaults.
    QTreeWidgetItem *node = Ref ? NodeOf(*Ref) : nullptr;
    SetCurrentNode(node);
}

void TFrGlbCfgWorkListManager::DeleteInWorkListTree()
{
    QTreeWidgetItem *node = FWorkListTree->currentItem();
    if (!node)
        return;
    const TNodeRef ref = RefOf(node);
    // The focus moves to the next sibling, else the previous one, else (for a step)
    // its list.
    QTreeWidgetItem *parent = node->parent();
    const int row = parent ? parent->indexOfChild(node) : FWorkListTree->indexOfTopLevelItem(node);
    const int siblings = parent ? parent->childCount() : FWorkListTree->topLevelItemCount();
    const auto sibling
        = [&](int r) { return parent ? parent->child(r) : FWorkListTree->topLevelItem(r); };
    // Kept as a reference, not as a node, and determined before the removal while the row numbers
    // still hold. Of three siblings, deleting row 0 leads to row 1 and deleting row 2 also leads
    // to row 1.
    std::optional<TNodeRef> next;
    if (row + 1 < siblings)
        next = RefOf(sibling(row + 1));
    else if (row > 0)
        next = RefOf(sibling(row - 1));
    else if (parent)
        next = RefOf(parent);

    // Leaves the node before it is deleted, also when only a child of the deleted list is shown.
    // This stores the fields while the entry exists and keeps FCurrentNode from dangling.
    if (FCurrentNode == node || (FCurrentNode && FCurrentNode->parent() == node))
        SetCurrentNode(nullptr);
    if (ref.IsStep()) {
        // Only the list's reference to the step is removed; the step itself stays in the step tree
        // and in other lists.
        auto &entries = ref.List->EntryList();
        entries.erase(std::remove(entries.begin(), entries.end(), ref.Entry), entries.end());
        ref.List->SetModified(true);
    } else {
        FWLManager->DeleteWorkList(ref.List);
    }
    FFilling = true;
    delete node;
    FFilling = false;
    Reselect(next);
}

void TFrGlbCfgWorkListManager::DeleteInStepTree()
{
    QTreeWidgetItem *node = FStepTree->currentItem();
    if (!node)
        return;
    TWorkListEntry *entry = RefOf(node).Entry;
    StoreShownEntry();
    // Nulled so that the SetCurrentNode calls below cannot store the fields into the deleted step.
    FAktEntry = nullptr;
    const int row = FStepTree->indexOfTopLevelItem(node);
    std::optional<TNodeRef> next;
    if (row + 1 < FStepTree->topLevelItemCount())
        next = RefOf(FStepTree->topLevelItem(row + 1));
    else if (row > 0)
        next = RefOf(FStepTree->topLevelItem(row - 1));
    SetCurrentNode(nullptr);
    FFilling = true;
    // Every node of the work-list tree that refers to the step goes with it.
    for (int l = 0; l < FWorkListTree->topLevelItemCount(); ++l) {
        QTreeWidgetItem *listNode = FWorkListTree->topLevelItem(l);
        // Runs backwards because deleting a child moves the later ones up by one index.
        for (int c = listNode->childCount() - 1; c >= 0; --c) {
            if (RefOf(listNode->child(c)).Entry == entry)
                delete listNode->child(c);
        }
    }
    FWLManager->DeleteWorkListEntry(entry);
    delete node;
    FFilling = false;
    Reselect(next);
}

void TFrGlbCfgWorkListManager::Rename(QTreeWidget *Tree)
{
    Q_UNUSED(Tree);
    // Both rename actions edit the node the page shows, whichever tree's menu was used.
    Edit(FCurrentNode);
}

bool TFrGlbCfgWorkListManager::RenameNode(QTreeWidgetItem *Node, const QString &Name)
{
    const TNodeRef ref = RefOf(Node);
    const bool ok = ref.IsStep() ? FWLManager->Rename(ref.Entry, Name)
        : ref.List               ? FWLManager->Rename(ref.List, Name)
                                 : false;
    if (ok) {
        // The caption shows the name of the displayed step, which may have been renamed through
        // its node in the other tree.
        if (ref.IsStep() && ref.Entry == FAktEntry)
            FCaption->setText(Name);
    } else {
        ShowError(tr("Ungültige Eingabe"));
    }
    RefreshTexts(); // the other tree, or the old name back
    return ok;
}

void TFrGlbCfgWorkListManager::NodeEdited(QTreeWidgetItem *Node, int Column)
{
    if (FFilling)
        return;
    const TNodeRef ref = RefOf(Node);
    if (Column == 0) {
        // itemChanged is also raised by other changes, such as the bold font set in
        // SetCurrentNode. Comparing with the model's name makes sure that only a real edit leads
        // to a rename.
        const QString current = ref.IsStep() ? ref.Entry->Name() : ref.List->Name();
        if (Node->text(0) != current)
            RenameNode(Node, Node->text(0));
    } else if (Column == 1) {
        if (!ref.IsStep() && ref.List)
            ref.List->SetDescription(Node->text(1));
        RefreshTexts(); // a step's second column stays empty
    }
}

bool TFrGlbCfgWorkListManager::CanDrop(
    const TNodeRef &Dragged, const TNodeRef &Target, TDropPosition Pos) const
{
    // A default reference, as RefOf gives for a null node, cannot be dragged.
    if (!Dragged.List && !Dragged.Entry)
        return false;
    if (Target.StepTree) {
        // Only within the step tree, not onto the dragged node itself.
        return Dragged.StepTree && Target.Entry && Dragged.Entry != Target.Entry;
    }
    if (Dragged == Target)
        return false;
    const int draggedLevel = Dragged.IsStep() ? 1 : 0;
    const int targetLevel = Target.IsStep() ? 1 : 0;
    // A step may be dropped on a list but not above or below it, since it cannot stand at the top
    // level between lists.
    if (targetLevel < draggedLevel && Pos != dpOn)
        return false;
    // Lists are only reordered among each other, so the target has to be a list too.
    if (!Dragged.IsStep())
        return !Target.IsStep() && Target.List;
    TWorkList *list = Target.List;
    if (!list)
        return false;
    const auto &entries = list->EntryList();
    const bool contains = std::find(entries.begin(), entries.end(), Dragged.Entry) != entries.end();
    // A drop must not put a step into a list that already holds it. The exception is a step
    // dragged within its own list, where it is taken out first and only changes its place.
    return !contains || (!Dragged.StepTree && Dragged.List == list);
}

void TFrGlbCfgWorkListManager::Drop(
    const TNodeRef &Dragged, const TNodeRef &Target, TDropPosition Pos)
{
    if (!CanDrop(Dragged, Target, Pos))
        return;
    // Saves the fields before the trees are rebuilt, because the step is shown again from the
    // model afterwards.
    StoreShownEntry();
    TNodeRef result = Dragged;
    if (Target.StepTree) {
        TWorkListEntryList &steps = FWLManager->WorkListEntryList();
        const int from = steps.IndexOfObject(Dragged.Entry);
        int to = steps.IndexOfObject(Target.Entry);
        if (from < to)
            --to; // the target moves up once the dragged step is out
        // Dropping on a step counts as above it. Moving index 1 with the target at 3 first lowers
        // the target to 2; above then gives 2 and below gives 3. Moving index 3 below target 1
        // needs no correction and gives 2.
        steps.Move(from, Pos == dpBelow ? to + 1 : to);
    } else if (!Dragged.IsStep()) {
        TWorkListList &lists = FWLManager->WorkListList();
        const int from = lists.IndexOfObject(Dragged.List);
        int to = lists.IndexOfObject(Target.List);
        if (from < to)
            --to;
        lists.Move(from, Pos == dpBelow ? to + 1 : to);
    } else {
        // A step dragged from another list is moved, so it leaves the old one. From the step tree
        // it is only added, and its node there remains.
        if (!Dragged.StepTree) {
            auto &old = Dragged.List->EntryList();
            old.erase(std::find(old.begin(), old.end(), Dragged.Entry));
            Dragged.List->SetModified(true);
        }
        auto &entries = Target.List->EntryList();
        // Dropped on the list itself, the step goes to the end; dropped on a step, it goes before
        // it, or after it for dpBelow. The search runs after the removal above, so the position is
        // right within the same list too.
        auto at = entries.end();
        if (Target.IsStep()) {
            at = std::find(entries.begin(), entries.end(), Target.Entry);
            if (Pos == dpBelow && at != entries.end())
                ++at;
        }
        entries.insert(at, Dragged.Entry);
        Target.List->SetModified(true);
        result = { false, Target.List, Dragged.Entry };
    }
    // The trees show the model again; the dropped node stays the current one.
    std::vector<TWorkList *> expanded;
    // Rebuilding loses which lists were open. The list objects are remembered instead of the
    // nodes, since the nodes are deleted.
    for (int l = 0; l < FWorkListTree->topLevelItemCount(); ++l) {
        if (FWorkListTree->topLevelItem(l)->isExpanded())
            expanded.push_back(RefOf(FWorkListTree->topLevelItem(l)).List);
    }
    FAktEntry = nullptr;
    FillTrees();
    for (TWorkList *list : expanded)
        if (QTreeWidgetItem *node = NodeOf({ false, list, nullptr }))
            node->setExpanded(true);
    // The target list is opened even if it was closed before, so that the dropped step is visible.
    if (result.List)
        if (QTreeWidgetItem *node = NodeOf({ false, result.List, nullptr }))
            node->setExpanded(true);
    SetCurrentNode(NodeOf(result));
}
