#include "Editor/RItmSubFrames.h"

#include "Common/OvBaseObjects.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <algorithm>
#include <climits>

namespace
{

IToolSelector *GItemFrameToolSelector = nullptr;

QLineEdit *SubFrameEdit(QWidget *Parent, const QString &Name)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(Name);
    return e;
}

// A field with its unit label beside it.
QWidget *SubFrameWithUnit(QWidget *Parent, QWidget *Field, QLabel *Unit)
{
    auto *w = new QWidget(Parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    Field->setParent(w);
    Unit->setParent(w);
    l->addWidget(Field);
    l->addWidget(Unit);
    return w;
}

QLabel *SubFrameUnit(QWidget *Parent, const QString &Name, const QString &Text = QStringLiteral("mm"))
{
    auto *u = new QLabel(Text, Parent);
    u->setObjectName(Name);
    return u;
}

// The combo box that fills its list each time it drops down.
class TToolSelectCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;

protected:
    void showPopup() override
    {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }
};

struct TToolEntry {
    QString Description;
    QString Id;
    bool Hosted;
};

} // namespace

IToolSelector *ItemFrameToolSelector()
{
    return GItemFrameToolSelector;
}

void SetItemFrameToolSelector(IToolSelector *Selector)
{
    GItemFrameToolSelector = Selector;
}

// ----- TFrItmFeed ---------------------------------------------------------------------------------

TFrItmFeed::TFrItmFeed(QWidget *parent, const QString &Caption)
    : TFrObserver(parent)
{
    setObjectName(QStringLiteral("FrItmFeed"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    FSpinner = new QSpinBox(this);
    FSpinner->setObjectName(QStringLiteral("edtFeed"));
    FSpinner->setRange(INT_MIN, INT_MAX);
    FSpinner->setSingleStep(10);
    FSpinner->setSuffix(QStringLiteral("%"));
    form->addRow(Caption.isEmpty() ? QCoreApplication::translate("TFrObserver", "Vorschub:") : Caption, FSpinner);
    SpinnerObserver(FSpinner);
}

void TFrItmFeed::SetData(TExpInteger *Value)
{
    SpinnerObserver(FSpinner)->SetExpValue(Value);
}

// ----- TFrItmToolSelect ---------------------------------------------------------------------------

TFrItmToolSelect::TFrItmToolSelect(QWidget *parent)
    : TFrObserver(parent)
{
    setObjectName(QStringLiteral("FrItmToolSelect"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    auto *combo = new TToolSelectCombo(this);
    combo->OnDropDown = [this] { RebuildList(); };
    FCombo = combo;
    FCombo->setObjectName(QStringLiteral("cbxTool"));
    form->addRow(tr("Werkzeug:"), FCombo);
    FToolType = SubFrameEdit(this, QStringLiteral("edtToolType"));
    form->addRow(tr("Werkzeugtyp:"), FToolType);
    FDiameterPanel = new QWidget(this);
    FDiameterPanel->setObjectName(QStringLiteral("pnlDiameter"));
    auto *dl = new QHBoxLayout(FDiameterPanel);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(new QLabel(tr("Durchmesser:"), FDiameterPanel));
    FDiameter = SubFrameEdit(FDiameterPanel, QStringLiteral("edtDiameter"));
    dl->addWidget(FDiameter);
    dl->addWidget(SubFrameUnit(FDiameterPanel, QStringLiteral("unitDiameter")));
    form->addRow(FDiameterPanel);
    FDiameterPanel->hide();
    ExpObserver(FToolType);
    CreateLengObserver(FDiameter, FDiameterPanel->findChild<QLabel *>(QStringLiteral("unitDiameter")))
        ->SetDiameter(true);
    connect(FCombo, &QComboBox::activated, this, [this](int I) { ChooseEntry(I); });
    FCombo->addItem(tr("<variabel>"), QString());
}

TFrItmToolSelect::~TFrItmToolSelect()
{
    if (FToolIdObserver)
        FToolIdObserver->SetSubject(nullptr);
}

void TFrItmToolSelect::SetExpToolType(TExpInteger *Value)
{
    FExpToolType = Value;
    ExpObserver(FToolType)->SetExpValue(Value);
}

void TFrItmToolSelect::SetExpDiameter(TExpDouble *Value)
{
    FExpDiameter = Value;
    LengObserver(FDiameter)->SetExpValue(Value);
    FDiameterPanel->setVisible(Value != nullptr);
}

void TFrItmToolSelect::SetExpToolId(TExpString *Value)
{
    FExpToolId = Value;
    if (!FToolIdObserver) {
        FToolIdObserver = std::make_unique<TObserver>();
        FToolIdObserver->SetOnNotifyRelease([this](TObserver *) { FExpToolId = nullptr; });
    }
    FToolIdObserver->SetOnUpdate({});
    FToolIdObserver->SetSubject(Value);
    if (Value) {
        RebuildList();
        FToolIdObserver->SetOnUpdate([this](TObserver *) {
            if (!FChoosing)
                ShowToolId();
        });
    }
    ShowToolId();
}

void TFrItmToolSelect::Clear()
{
    SetExpToolType(nullptr);
    SetExpDiameter(nullptr);
    SetExpToolId(nullptr);
    TFrObserver::Clear();
}

void TFrItmToolSelect::RebuildList()
{
    const QString current = FExpToolId ? FExpToolId->Value() : QString();
    FCombo->clear();
    FCombo->addItem(tr("<variabel>"), QString());
    IToolSelector *selector = ItemFrameToolSelector();
    for (int c = tsNone; c <= tsDiskRouter && selector; ++c) {
        if (!(FToolSelectClasses & ToolClassBit(TToolSelectClass(c))))
            continue;
        const std::optional<QList<IInterface *>> list = selector->LoadToolList(TToolSelectClass(c));
        if (!list)
            continue;
        std::vector<TToolEntry> tools;
        for (IInterface *i : *list)
            if (auto *t = Supports<IToolSelectInfo>(i))
                tools.push_back({ t->GetDescription(), t->GetIdentifier(), t->IsHosted() });
        if (tools.empty())
            continue;
        std::stable_sort(tools.begin(), tools.end(), [](const TToolEntry &A, const TToolEntry &B) {
            if (A.Hosted != B.Hosted)
                return A.Hosted;
            return A.Description.compare(B.Description, Qt::CaseInsensitive) < 0;
        });
        FCombo->insertSeparator(FCombo->count());
        for (const TToolEntry &t : tools) {
            FCombo->addItem(t.Description, t.Id);
            if (t.Hosted) {
                QFont bold = FCombo->font();
                bold.setBold(true);
                FCombo->setItemData(FCombo->count() - 1, bold, Qt::FontRole);
            }
        }
    }
    const int i = FCombo->findData(current);
    FCombo->setCurrentIndex(i < 0 ? 0 : i);
}

void TFrItmToolSelect::ShowToolId()
{
    const QString id = FExpToolId ? FExpToolId->Value() : QString();
    const int i = FCombo->findData(id);
    FCombo->setCurrentIndex(i < 0 ? 0 : i);
    UpdateEnabled();
}

void TFrItmToolSelect::UpdateEnabled()
{
    const bool variable = !FExpToolId || FExpToolId->Value().isEmpty();
    FToolType->setEnabled(variable);
    FDiameter->setEnabled(variable);
}

void TFrItmToolSelect::ChooseEntry(int I)
{
    if (I < 0 || I >= FCombo->count())
        return;
    QString id = FCombo->itemData(I).toString();
    FChoosing = true;
    if (!id.isEmpty()) {
        IToolSelectInfo *tool = ItemFrameToolSelector() ? ItemFrameToolSelector()->FindTool(id) : nullptr;
        if (tool) {
            if (FExpToolType)
                FExpToolType->SetEditExpression(tool->GetToolType());
            if (FExpDiameter)
                FExpDiameter->SetValue(double(tool->GetDiameter()));
        } else {
            id.clear();
        }
    }
    if (FExpToolId)
        FExpToolId->SetValue(id);
    FChoosing = false;
    ShowToolId();
}

// ----- TFrItmAttach -------------------------------------------------------------------------------

TFrItmAttach::TFrItmAttach(QWidget *parent, const QString &Caption, const QString &FlyingHint, const QString &StopHint)
    : TFrObserver(parent)
{
    setObjectName(QStringLiteral("FrItmAttach"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    FType = new QComboBox(this);
    FType->setObjectName(QStringLiteral("cbxAttach"));
    FType->addItems({ tr("<ohne>"), tr("Gerade senkrecht"),
        tr("Gerade tangential"), tr("Viertelkreis"), tr("Halbkreis") });
    form->addRow(Caption.isEmpty() ? tr("Anfahren:") : Caption, FType);
    FDistance = SubFrameEdit(this, QStringLiteral("edtDistance"));
    QLabel *unit = SubFrameUnit(this, QStringLiteral("lblUnitDistance"));
    form->addRow(tr("Abstand:"), SubFrameWithUnit(this, FDistance, unit));
    auto *buttons = new QWidget(this);
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    FFlying = new QToolButton(buttons);
    FFlying->setObjectName(QStringLiteral("btnFlying"));
    FFlying->setText(tr("fliegend"));
    FFlying->setToolTip(FlyingHint.isEmpty() ? tr("fliegendes Eintauchen") : FlyingHint);
    FStop = new QToolButton(buttons);
    FStop->setObjectName(QStringLiteral("btnStop"));
    FStop->setText(tr("Stop"));
    FStop->setToolTip(StopHint.isEmpty() ? tr("programmierter Halt vor der Kontur") : StopHint);
    bl->addWidget(FFlying);
    bl->addWidget(FStop);
    bl->addStretch(1);
    form->addRow(buttons);
    CreateLengObserver(FDistance, unit)->SetRule(TLengthRule::NotNegative, tr("Abstand"));
    ComboObserver(FType);
    BooleanObserver(FFlying);
    BooleanObserver(FStop);
    FFlying->setEnabled(false);
    connect(FType, &QComboBox::currentIndexChanged, this, [this](int I) { FFlying->setEnabled(I > 0); });
}

void TFrItmAttach::SetData(TAttach *Attach, TExpBoolean *Stop)
{
    ComboObserver(FType)->SetExpValue(Attach ? &Attach->Typ() : nullptr);
    LengObserver(FDistance)->SetExpValue(Attach ? &Attach->Distance() : nullptr);
    BooleanObserver(FFlying)->SetExpValue(Attach ? &Attach->Flying() : nullptr);
    BooleanObserver(FStop)->SetExpValue(Stop);
    FFlying->setEnabled(Attach && Attach->Typ().Value() > 0);
}

// ----- TFrItmDepthSteps ---------------------------------------------------------------------------

TFrItmDepthSteps::TFrItmDepthSteps(QWidget *parent)
    : TFrObserver(parent)
{
    setObjectName(QStringLiteral("FrItmDepthSteps"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    FDeltaDepth = SubFrameEdit(this, QStringLiteral("edtDeltaDepth"));
    QLabel *unit = SubFrameUnit(this, QStringLiteral("unitDeltaDepth"));
    form->addRow(tr("Schrittweite:"), SubFrameWithUnit(this, FDeltaDepth, unit));
    FDeltaCount = SubFrameEdit(this, QStringLiteral("edtDeltaCount"));
    form->addRow(tr("Anzahl Schritte:"), FDeltaCount);
    CreateLengObserver(FDeltaDepth, unit)->SetRule(TLengthRule::NotNegative, tr("Schrittweite"));
    // 0 passes: the depth is taken in steps of the step width.
    ExpObserver(FDeltaCount)->SetCountRule(TCountRule::NotNegative, tr("Anzahl Schritte"));
}

void TFrItmDepthSteps::SetData(TExpDouble *DeltaDepth, TExpInteger *DeltaCount)
{
    LengObserver(FDeltaDepth)->SetExpValue(DeltaDepth);
    ExpObserver(FDeltaCount)->SetExpValue(DeltaCount);
}
