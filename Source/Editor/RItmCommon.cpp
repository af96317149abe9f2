/*
 * Ties a form to one item at a time and keeps the two in step. SetItem registers the form for the
 * item's state notices and gives the item's condition to an expression observer. ShowState copies
 * description, active flag and priority into the widgets, and their change signals write user
 * edits back. FShowing is set during that copy, so filling the widgets is not taken for an edit.
 */
#include "Editor/RItmCommon.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

TFrItmCommon::TFrItmCommon(QWidget *parent)
    : TFrObserver(parent)
{
    setObjectName(QStringLiteral("FrItmCommon"));
    setWindowTitle(tr("Allgemein"));
    auto *form = new QFormLayout(this);
    FCondition = new QLineEdit(this);
    FCondition->setObjectName(QStringLiteral("edtCondition"));
    FCondition->setToolTip(tr(
        "Bedingung unter der die Bearbeitung gemacht werden soll. \r\rBeispiel:  (_DimY >= 500) and (_DimY <=800)"));
    form->addRow(tr("Bedingung:"), FCondition);
    FDescription = new QLineEdit(this);
    FDescription->setObjectName(QStringLiteral("edtDescription"));
    FDescription->setToolTip(tr("Name für Bearbeitung \r(erscheint im Strukturbaum)"));
    form->addRow(tr("Bezeichnung:"), FDescription);
    FActive = new QCheckBox(tr("Aktiv"), this);
    FActive->setObjectName(QStringLiteral("chkActive"));
    form->addRow(FActive);
    FPriorityPanel = new QWidget(this);
    FPriorityPanel->setObjectName(QStringLiteral("pnlPriority"));
    auto *prio = new QHBoxLayout(FPriorityPanel);
    prio->setContentsMargins(0, 0, 0, 0);
    prio->addWidget(new QLabel(tr("Priorität:"), FPriorityPanel));
    FPriority = new QSpinBox(FPriorityPanel);
    FPriority->setObjectName(QStringLiteral("edtPriority"));
    FPriority->setRange(0, 99);
    prio->addWidget(FPriority);
    form->addRow(FPriorityPanel);
    ExpObserver(FCondition);

    connect(FDescription, &QLineEdit::textChanged, this, [this](const QString &S) {
        if (!FShowing && FItem)
            FItem->SetInfo(S);
    });
    connect(FActive, &QCheckBox::toggled, this, [this](bool On) {
        if (!FShowing && FItem)
            FItem->SetEnabled(On);
    });
    connect(FPriority, &QSpinBox::valueChanged, this, [this](int V) {
        if (!FShowing && FItem)
            FItem->SetPriority(V);
    });
}

TFrItmCommon::~TFrItmCommon()
{
    SetItem(nullptr);
}

void TFrItmCommon::SetItem(TItemBase *Value)
{
    if (Value == FItem)
        return;
    // The old item is unhooked while FItem still points to it; afterwards it could no longer be
    // reached.
    if (FItem) {
        FItem->DeregisterNotify(this);
        ExpObserver(FCondition)->SetExpValue(nullptr);
    }
    FItem = Value;
    if (!FItemWatch) {
        FItemWatch = std::make_unique<TObserver>();
        // On release the item is already going away, so this path skips the deregistration that
        // SetItem would do.
        FItemWatch->SetOnNotifyRelease([this](TObserver *) { DropItem(); });
    }
    FItemWatch->SetSubject(FItem);
    if (!FItem)
        return;
    FItem->RegisterNotify(this);
    ExpObserver(FCondition)->SetExpValue(&FItem->Existance());
    FPriorityPanel->setVisible(dynamic_cast<IItemPriority *>(FItem) != nullptr);
    ShowState();
}

void TFrItmCommon::DropItem()
{
    FItem = nullptr;
    if (FItemWatch)
        FItemWatch->SetSubject(nullptr);
}

void TFrItmCommon::Clear()
{
    SetItem(nullptr);
    TFrObserver::Clear();
}

void TFrItmCommon::ShowState()
{
    if (!FItem)
        return;
    FShowing = true;
    // A notice that arrives while the user types the same text skips setText, which would move the
    // cursor to the end.
    if (!FDescription->hasFocus() || FDescription->text() != FItem->Info())
        FDescription->setText(FItem->Info());
    FActive->setChecked(FItem->Enabled());
    // The spin box clamps to 0..99: a priority of 120 shows as 99, and FShowing keeps that 99 from
    // being written to the item.
    FPriority->setValue(FItem->Priority());
    FShowing = false;
}

void TFrItmCommon::ItemStateChanged(TItemBase *Item)
{
    if (Item == FItem)
        ShowState();
}
