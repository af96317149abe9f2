/*
 * Shows and edits one board and the panel inside it, passing input straight on to those objects.
 * Each length field is tied to an expression value of the panel by its own observer, while
 * comment, material and grain are copied by hand between board and widgets. SetItemPlatte starts
 * the flow: it drops the old bindings, observes the new board, binds its panel and shows the rest.
 * Two further observers report changes and the release of board and panel, which the pane holds by
 * plain pointers. FUpdateCnt marks the pane's own writes, so that they are not taken for user
 * input or shown again.
 */
#include "Editor/REditorPanel.h"

#include "MachineConfig/Types/OvBaseMachineInfo.h"

#include "Common/EkClasses.h"
#include "Editor/OvBaseObjectsObserver.h"
#include "Editor/OvLengthEdit.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPanel.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// The fields in binding order: dimensions, offset, the safety distances of faces 0..5.
const char *const PanelLengthFields[] = { "FldDX", "FldDY", "FldDZ", "FldOfsX", "FldOfsY",
    "FldOfsZ", "FldSafe0", "FldSafe1", "FldSafe2", "FldSafe3", "FldSafe4", "FldSafe5" };

} // namespace

TFrEditorPanel::TFrEditorPanel(QWidget *parent)
    : QWidget(parent)
    , FPlatteObserver(std::make_unique<TObserver>())
    , FPanelObserver(std::make_unique<TObserver>())
    , FFldEdge(new QComboBox(this))
    , FChkStandard(new QCheckBox(tr("Standard"), this))
    , FEdtInfo(new QPlainTextEdit(this))
    , FGrpMaterial(new QGroupBox(tr("Material"), this))
    , FCbxMaterial(new QComboBox(FGrpMaterial))
    , FGrain(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("FrEditorPanel"));
    setProperty("HelpContext", 1019);
    auto *layout = new QVBoxLayout(this);
    FGroupRow = new QBoxLayout(QBoxLayout::LeftToRight);
    layout->addLayout(FGroupRow);

    auto *dims = new QGroupBox(tr("Grundplattenmaße"), this);
    dims->setProperty("HelpContext", 1020);
    auto *dimGrid = new QGridLayout(dims);
    const auto addRow = [&](QGridLayout *Grid, int Row, const QString &Caption,
                            std::initializer_list<const char *> Names, bool Unit) {
        Grid->addWidget(new QLabel(Caption, this), Row, 0);
        int column = 1;
        // Made before the fields, because AddLength attaches it to the observer of the last one.
        // With three names the fields take columns 1 to 3 and the label column 4.
        QLabel *unit = Unit ? new QLabel(QStringLiteral("mm"), this) : nullptr;
        for (const char *name : Names) {
            // The unit label belongs to the last field of the row.
            QLabel *label = column == int(Names.size()) ? unit : nullptr;
            Grid->addWidget(AddLength(QString::fromLatin1(name), label), Row, column);
            ++column;
        }
        if (unit)
            Grid->addWidget(unit, Row, column);
    };
    addRow(dimGrid, 0, tr("Maße "), { "FldDX", "FldDY", "FldDZ" }, true);
    addRow(dimGrid, 1, tr("Offset"), { "FldOfsX", "FldOfsY", "FldOfsZ" }, true);
    FGroupRow->addWidget(dims, 3);

    auto *edge = new QGroupBox(tr("Anschlag"), this);
    edge->setProperty("HelpContext", 1021);
    auto *edgeRow = new QHBoxLayout(edge);
    FFldEdge->setObjectName(QStringLiteral("FldEdge"));
    FFldEdge->setEditable(false);
    edgeRow->addWidget(FFldEdge, 1);
    edgeRow->addWidget(FChkStandard);
    FGroupRow->addWidget(edge, 2);

    auto *safety = new QGroupBox(tr("Überfahrhöhe"), this);
    safety->setProperty("HelpContext", 1022);
    auto *safeGrid = new QGridLayout(safety);
    const char *const safeCaptions[] = { QT_TRANSLATE_NOOP("TFrEditorPanel", "oben:"), QT_TRANSLATE_NOOP("TFrEditorPanel", "links:"), QT_TRANSLATE_NOOP("TFrEditorPanel", "vorn:"), QT_TRANSLATE_NOOP("TFrEditorPanel", "rechts:"), QT_TRANSLATE_NOOP("TFrEditorPanel", "hinten:"), QT_TRANSLATE_NOOP("TFrEditorPanel", "unten:") };
    for (int face = 0; face < 6; ++face) {
        // Only "rechts:" and "hinten:" carry a unit label.
        QLabel *unit = face == 3 || face == 4 ? new QLabel(QStringLiteral("mm"), this) : nullptr;
        // Faces 0 to 2 fill the left half and 3 to 5 the right one, each half three columns wide.
        // Face 4 gives row 1 and column 3, so its caption, field and unit stand in columns 3, 4
        // and 5.
        const int row = face % 3, column = (face / 3) * 3;
        safeGrid->addWidget(new QLabel(tr(safeCaptions[face]), this), row, column);
        safeGrid->addWidget(AddLength(QStringLiteral("FldSafe%1").arg(face), unit), row, column + 1);
        if (unit)
            safeGrid->addWidget(unit, row, column + 2);
    }
    FGroupRow->addWidget(safety, 3);

    // A board of no size or of a negative one cannot be machined, nor a clearance height
    // below the face be flown at.
    for (const auto &[edit, observer] : FLengths) {
        // The rules are chosen by object name, so a renamed field would lose its rule without
        // notice. The three offset fields match none of the names and keep the observer's default.
        const QString name = edit->objectName();
        if (name == QLatin1String("FldDX"))
            observer->SetRule(TLengthRule::Positive, tr("Länge"));
        else if (name == QLatin1String("FldDY"))
            observer->SetRule(TLengthRule::Positive, tr("Breite"));
        else if (name == QLatin1String("FldDZ"))
            observer->SetRule(TLengthRule::Positive, tr("Dicke"));
        else if (name.startsWith(QLatin1String("FldSafe")))
            observer->SetRule(TLengthRule::NotNegative, tr("Überfahrhöhe"));
    }

    FEdtInfo->setObjectName(QStringLiteral("edtInfo"));
    // A few lines of description: the pane leaves the window's height to the drawing.
    const int line = FEdtInfo->fontMetrics().lineSpacing();
    // Room for two to five lines plus frame and margin: with a line spacing of 16 and a frame of 1
    // the height may lie between 42 and 90 pixels.
    FEdtInfo->setMinimumHeight(2 * line + 2 * FEdtInfo->frameWidth() + 8);
    FEdtInfo->setMaximumHeight(5 * line + 2 * FEdtInfo->frameWidth() + 8);
    layout->addWidget(FEdtInfo, 1);

    auto *material = new QVBoxLayout(FGrpMaterial);
    FCbxMaterial->setObjectName(QStringLiteral("cbxMaterial"));
    FCbxMaterial->setEditable(false);
    material->addWidget(FCbxMaterial);
    auto *grain = new QGroupBox(tr("Maserung"), FGrpMaterial);
    auto *grainBox = new QVBoxLayout(grain);
    const char *const grains[]
        = { QT_TR_NOOP("keine Maserung"), QT_TR_NOOP("Maserung in X-Richtung"), QT_TR_NOOP("Maserung in Y-Richtung") };
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(tr(grains[i]), grain);
        // The index becomes the button's id, which goes to SetGrainDirection and is looked up
        // again from GrainDirection. The order of the texts must therefore match the values the
        // board stores.
        FGrain->addButton(button, i);
        grainBox->addWidget(button);
    }
    material->addWidget(grain);
    FGroupRow->addWidget(FGrpMaterial, 2);

    // activated comes only from a choice by the user, not from setCurrentIndex, so refilling or
    // rebinding the box writes nothing to the panel. The value written is the edge id kept as item
    // data, not the row.
    connect(FFldEdge, &QComboBox::activated, this, [this](int Index) {
        if (FItemPanel && Index >= 0)
            FItemPanel->Anschlag().SetValue(FFldEdge->itemData(Index).toInt());
    });
    connect(FChkStandard, &QCheckBox::clicked, this, [this](bool Checked) {
        if (FItemPanel && FUpdateCnt == 0)
            FItemPanel->SetUseDefOfsZ(Checked);
        // Runs without a panel too: the box has already toggled itself by the click, and this sets
        // it back to what the panel says.
        UpdateStandard();
    });
    connect(FEdtInfo, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires when ShowBoardData sets or clears the text; the count tells this
        // apart from typing. Raising it around SetComment keeps the board's update notice from
        // showing the text again under the user's cursor.
        if (FItemPlatte && FUpdateCnt == 0) {
            ++FUpdateCnt;
            // An empty text gives a list with one empty line, not an empty list; ShowBoardData
            // joins the lines with the same separator.
            FItemPlatte->SetComment(FEdtInfo->toPlainText().split(u'\n'));
            --FUpdateCnt;
        }
    });
    connect(FCbxMaterial, &QComboBox::activated, this, [this](int Index) {
        if (FItemPlatte && FUpdateCnt == 0 && Index >= 0) {
            ++FUpdateCnt;
            FItemPlatte->SetMaterial(FCbxMaterial->itemText(Index));
            --FUpdateCnt;
        }
    });
    connect(FGrain, &QButtonGroup::idClicked, this, [this](int Id) {
        if (FItemPlatte && FUpdateCnt == 0) {
            ++FUpdateCnt;
            FItemPlatte->SetGrainDirection(Id);
            --FUpdateCnt;
        }
    });
    // Every change of the board (outside the pane's own writes) shows again; a board or
    // panel that goes away is dropped.
    FPlatteObserver->SetOnUpdate([this](TObserver *) {
        if (FItemPlatte && FUpdateCnt == 0)
            ShowBoardData();
    });
    FPlatteObserver->SetOnNotifyRelease([this](TObserver *) { BoardGone(); });
    // A change of the panel refreshes only the standard box, its tip and the state of the Z offset
    // field here; the length fields have observers of their own.
    FPanelObserver->SetOnUpdate([this](TObserver *) {
        if (FItemPanel)
            UpdateStandard();
    });
    FPanelObserver->SetOnNotifyRelease([this](TObserver *) { PanelGone(); });
    // The default EnabledEdges reads this object, so it must exist before the first RefreshEdges
    // below. Setting EnabledEdges later from outside takes effect at the next refresh.
    FMachineInfo = std::make_unique<TBaseMachineInfo>();
    FMachineInfo->OnReloadData = [this](TBaseMachineClient *) { RefreshEdges(); };
    EnabledEdges = [this] { return EnabledEdgesOf(*FMachineInfo); };
    RefreshEdges();
    RefreshMaterials();
    if (TGlbCfgBackup *backup = GlbCfgBackup())
        backup->RegisterNotify(this);
}

TFrEditorPanel::~TFrEditorPanel()
{
    if (TGlbCfgBackup *backup = GlbCfgBackup())
        backup->DeregisterNotify(this);
    SetItemPlatte(nullptr);
    // Needed besides the call above, which returns early when no board was set and then clears
    // nothing.
    Clear();
}

// Length fields have to be made here: the pairs in FLengths are what Field searches, what
// BindPanel ties to values and what Clear releases.
QLineEdit *TFrEditorPanel::AddLength(const QString &Name, QLabel *Unit)
{
    auto *edit = new TLengthEdit(this);
    edit->setObjectName(Name);
    auto *observer = new TExpLengObserver(this);
    observer->SetAttachedEdit(edit);
    if (Unit)
        observer->SetAttachedLabel(Unit);
    FLengths.emplace_back(edit, observer);
    return edit;
}

// Finds length fields only and returns null for any other name, so callers test the result.
QLineEdit *TFrEditorPanel::Field(const QString &Name) const
{
    for (const auto &[edit, observer] : FLengths)
        if (edit->objectName() == Name)
            return edit;
    return nullptr;
}

bool TFrEditorPanel::GroupsSideBySide() const
{
    return FGroupRow->direction() == QBoxLayout::LeftToRight;
}

// Both cases only add to the normal handling; the event still goes on to QWidget. A property that
// was removed reads as false and puts the groups side by side again.
bool TFrEditorPanel::event(QEvent *Event)
{
    if (Event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(Event)->propertyName() == BesideDrawingProperty)
        FGroupRow->setDirection(property(BesideDrawingProperty).toBool() ? QBoxLayout::TopToBottom
                                                                         : QBoxLayout::LeftToRight);
    // The material database may have changed while the pane was away (the settings'
    // nesting page, a restore).
    if (Event->type() == QEvent::Show && MaterialNames)
        RefreshMaterials();
    return QWidget::event(Event);
}

// A null action hides the pane; otherwise the visibility follows the action's state at the time of
// this call.
void TFrEditorPanel::SetConnectedAction(QAction *Value)
{
    FConnectedAction = Value;
    setVisible(Value && Value->isChecked());
}

std::vector<TPanelEdgeEntry> TFrEditorPanel::EnabledEdgesOf(const TBaseMachineInfo &Info)
{
    std::vector<TPanelEdgeEntry> edges;
    for (int i = 1; i <= Info.EdgeCount(); ++i) {
        const TEdgeRec edge = Info.Edge(i);
        if (edge.Enabled)
            edges.push_back({ edge.Name, edge.EdgeId });
    }
    return edges;
}

void TFrEditorPanel::RefreshEdges()
{
    // The panel's stop decides what is shown: a machine reloaded in steps (its edges gone
    // for a moment) must not leave the box without a choice.
    const bool had = FItemPanel || FFldEdge->currentIndex() >= 0;
    const int selected = FItemPanel ? FItemPanel->Anschlag().Value()
        : FFldEdge->currentIndex() >= 0 ? FFldEdge->currentData().toInt()
                                        : -1;
    FFldEdge->clear();
    if (EnabledEdges)
        for (const TPanelEdgeEntry &edge : EnabledEdges())
            FFldEdge->addItem(edge.Name, edge.EdgeId);
    // The edge chosen before stays chosen while it exists; otherwise the first one.
    const int again = had ? FFldEdge->findData(selected) : -1;
    // With the ids 2, 5 and 7 a former choice of 5 gives row 1; if 5 is gone, row 0 is shown. The
    // panel's own value stays as it is, since setCurrentIndex does not emit activated.
    FFldEdge->setCurrentIndex(again >= 0 ? again : (FFldEdge->count() > 0 && had ? 0 : -1));
}

void TFrEditorPanel::RefreshMaterials()
{
    ++FUpdateCnt;
    FCbxMaterial->clear();
    if (MaterialNames)
        FCbxMaterial->addItems(MaterialNames());
    FGrpMaterial->setVisible(NestingAvailable && NestingAvailable());
    // Clearing the list has lost the selection. A material the list does not hold gives -1, so the
    // box shows none while the board keeps its material.
    if (FItemPlatte)
        FCbxMaterial->setCurrentIndex(FCbxMaterial->findText(FItemPlatte->Material()));
    --FUpdateCnt;
}

// The field observers let go first, because they hold pointers to values inside the panel. The
// board stays set, which lets BindPanel use this to change panels.
void TFrEditorPanel::Clear()
{
    for (const auto &[edit, observer] : FLengths)
        observer->Clear();
    FPanelObserver->SetSubject(nullptr);
    FItemPanel = nullptr;
}

void TFrEditorPanel::SetItemPlatte(TItemPlatte *Value)
{
    // Raised over the whole switch, so that neither emptying nor filling the widgets writes into a
    // board. The early return has to lower it as well.
    ++FUpdateCnt;
    if (Value == FItemPlatte) {
        // The board may have been given a new panel.
        if (FItemPlatte && FItemPlatte->Panel() != FItemPanel)
            BindPanel();
        --FUpdateCnt;
        return;
    }
    // The old panel and board are let go before the pointer changes, so no notice of the old board
    // is answered with the data of the new one.
    Clear();
    FPlatteObserver->SetSubject(nullptr);
    FItemPlatte = Value;
    if (FItemPlatte) {
        FPlatteObserver->SetSubject(FItemPlatte);
        BindPanel();
    }
    ShowBoardData();
    --FUpdateCnt;
}

void TFrEditorPanel::BindPanel()
{
    Clear();
    // Without a panel the box stays empty; with one the stop is selected further down.
    FFldEdge->setCurrentIndex(-1);
    FItemPanel = FItemPlatte ? FItemPlatte->Panel() : nullptr;
    if (!FItemPanel) {
        UpdateStandard();
        return;
    }
    FPanelObserver->SetSubject(FItemPanel);
    // The order must match PanelLengthFields, since both are walked with one index: face 4 lands
    // in entry 10, where the name is "FldSafe4". The pointers lead into the panel, so the bindings
    // must end before it does.
    TExpDouble *values[12] = { &FItemPanel->Dim().X(), &FItemPanel->Dim().Y(),
        &FItemPanel->Dim().Z(), &FItemPanel->Ofs().X(), &FItemPanel->Ofs().Y(),
        &FItemPanel->Ofs().Z(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
    for (int face = 0; face < 6; ++face)
        values[6 + face] = &FItemPanel->SafetyDist(face);
    for (int i = 0; i < 12; ++i)
        if (QLineEdit *edit = Field(QString::fromLatin1(PanelLengthFields[i])))
            for (const auto &[e, observer] : FLengths)
                if (e == edit)
                    observer->SetExpValue(values[i]);
    // A stop that is not among the enabled edges gives -1: the box shows nothing and the panel
    // keeps its value.
    FFldEdge->setCurrentIndex(FFldEdge->findData(FItemPanel->Anschlag().Value()));
    UpdateStandard();
}

// Brings box, tip and Z offset field in line with the panel; without a panel the box is off and
// the field enabled. While the standard applies the field is locked and the tip shows the
// configured offset with three decimals, so 18.5 reads "18.500".
void TFrEditorPanel::UpdateStandard()
{
    const bool standard = FItemPanel && FItemPanel->UseDefOfsZ();
    FChkStandard->setChecked(standard);
    FChkStandard->setToolTip(standard && GlbCfgPanel()
            ? tr("Standard Z-Offset = %1").arg(double(GlbCfgPanel()->StdZOffset()), 0, 'f', 3)
            : QString());
    if (QLineEdit *z = Field(QStringLiteral("FldOfsZ")))
        z->setEnabled(!standard);
}

void TFrEditorPanel::ShowBoardData()
{
    ++FUpdateCnt;
    if (FItemPlatte) {
        const QString comment = FItemPlatte->Comment().join(u'\n');
        // Set only when it differs, because setPlainText moves the cursor to the start and drops
        // the undo history.
        if (FEdtInfo->toPlainText() != comment)
            FEdtInfo->setPlainText(comment);
        FCbxMaterial->setCurrentIndex(FCbxMaterial->findText(FItemPlatte->Material()));
        const int grain = FItemPlatte->GrainDirection();
        // A grain value without a button of that id gives null here.
        if (QAbstractButton *button = FGrain->button(grain))
            button->setChecked(true);
    } else {
        FEdtInfo->clear();
        FCbxMaterial->setCurrentIndex(-1);
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // while all three are cleared.
        FGrain->setExclusive(false);
        for (QAbstractButton *button : FGrain->buttons())
            button->setChecked(false);
        FGrain->setExclusive(true);
    }
    --FUpdateCnt;
}

// Runs from the board's release notice. The pointer is reset before ShowBoardData, which then
// takes its empty branch and does not touch the board on its way out.
void TFrEditorPanel::BoardGone()
{
    FPlatteObserver->SetSubject(nullptr);
    FItemPlatte = nullptr;
    Clear();
    ShowBoardData();
}

// The board stays bound, so comment, material and grain remain on screen. With FItemPanel null, a
// later SetItemPlatte for the same board sees a new panel as different and binds it.
void TFrEditorPanel::PanelGone()
{
    FPanelObserver->SetSubject(nullptr);
    FItemPanel = nullptr;
    for (const auto &[edit, observer] : FLengths)
        observer->Clear();
}
