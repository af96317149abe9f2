#include "Editor/RPointRefFrames.h"

#include "Common/OvBaseObjects.h"
#include "ItemTypes/OvPointRefs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{

const char *const cPointAxisNames[3] = { "X", "Y", "Z" };

// What each reference button does: the arrows alone do not say that a typed position
// then counts from there.
const struct {
    const char *Name;
    const char *Hint;
} cPointRefHints[] = {
    { "actRefFrontLeft", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab vorne links messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
    { "actRefFront", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab vorne messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
    { "actRefFrontRight", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab vorne rechts messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
    { "actRefLeft", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab links messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
    { "actRefCenter", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab Mitte messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
    { "actRefRight", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab rechts messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
    { "actRefRearLeft", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab hinten links messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
    { "actRefRear", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab hinten messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
    { "actRefRearRight", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab hinten rechts messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
    { "actRefTop", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab oben messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
    { "actRefMiddle", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab Mitte messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
    { "actRefBottom", QT_TRANSLATE_NOOP("TFrPointRefBase", "Position ab unten messen (Rechtsklick: nur den Bezug wechseln, die Lage bleibt)") },
};

QToolButton *PointRefButton(QWidget *Parent, const QString &Name, const QString &Symbol)
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(Name);
    b->setText(Symbol);
    b->setCheckable(true);
    b->setFixedSize(20, 20);
    return b;
}

} // namespace

TFrPointRefBase::TFrPointRefBase(QWidget *parent, TLayout Layout, const QString &Caption)
    : TFrObserver(parent)
    , FLayout(Layout)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    FGroup = new QGroupBox(Caption, this);
    FGroup->setObjectName(QStringLiteral("grpPosition"));
    if (Layout == plXY || Layout == plXYZ)
        FGroup->installEventFilter(this);
    outer->addWidget(FGroup);
    auto *row = new QHBoxLayout(FGroup);
    row->setContentsMargins(4, 2, 4, 2);
    auto *fields = new QGridLayout;
    row->addLayout(fields);

    std::vector<int> axes;
    switch (Layout) {
    case plXY: axes = { 1, 2 }; break;
    case plXYZ: axes = { 1, 2, 3 }; break;
    case plZ: axes = { 3 }; break;
    case plX: axes = { 1 }; break;
    }
    int line = 0;
    for (int axis : axes) {
        const QString n = QLatin1String(cPointAxisNames[axis - 1]);
        auto *lbl = new QLabel(n + QLatin1Char(':'), FGroup);
        lbl->setObjectName(QStringLiteral("lbl") + n);
        lbl->installEventFilter(this);
        auto *edt = new QLineEdit(FGroup);
        edt->setObjectName(QStringLiteral("edt") + n);
        auto *unit = new QLabel(QStringLiteral("mm"), FGroup);
        unit->setObjectName(QStringLiteral("unit") + n);
        fields->addWidget(lbl, line, 0);
        fields->addWidget(edt, line, 1);
        fields->addWidget(unit, line, 2);
        ++line;
        FLabel.at(size_t(axis - 1)) = lbl;
        FEdit.at(size_t(axis - 1)) = edt;
        FUnit.at(size_t(axis - 1)) = unit;
        CreateLengObserver(edt, unit);
    }

    if (Layout == plXY || Layout == plXYZ) {
        auto *grid = new QGridLayout;
        grid->setSpacing(0);
        static const char *const names[9] = { "actRefFrontLeft", "actRefFront", "actRefFrontRight",
            "actRefLeft", "actRefCenter", "actRefRight", "actRefRearLeft", "actRefRear",
            "actRefRearRight" };
        for (int ty = 0; ty < 3; ++ty)
            for (int tx = 0; tx < 3; ++tx) {
                const int tag = ty * 10 + tx;
                static const char *const symbols[9] = { "↙", "↓", "↘", "←", "•", "→", "↖", "↑", "↗" };
                auto *b = PointRefButton(FGroup, QLatin1String(names[ty * 3 + tx]), QString::fromUtf8(symbols[ty * 3 + tx]));
                FGrid.at(size_t(ty * 3 + tx)) = b;
                grid->addWidget(b, 2 - ty, tx); // rear on top
                connect(b, &QToolButton::clicked, this, [this, tag] { ExecuteGrid(tag); });
                // A right click changes the reference and keeps the position.
                b->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(b, &QToolButton::customContextMenuRequested, this, [this, tag] { KeepPositionGrid(tag); });
            }
        row->addLayout(grid);
    }
    if (Layout != plXY) {
        auto *col = new QVBoxLayout;
        col->setSpacing(0);
        static const char *const zNames[3] = { "actRefTop", "actRefMiddle", "actRefBottom" };
        static const char *const xNames[3] = { "actRefLeft", "actRefCenter", "actRefRight" };
        for (int t = 0; t < 3; ++t) {
            static const char *const zSymbols[3] = { "⊤", "−", "⊥" };
            static const char *const xSymbols[3] = { "←", "•", "→" };
            auto *b = PointRefButton(FGroup, QLatin1String(Layout == plX ? xNames[t] : zNames[t]),
                QString::fromUtf8(Layout == plX ? xSymbols[t] : zSymbols[t]));
            FAxisButtons.at(size_t(t)) = b;
            col->addWidget(b);
            connect(b, &QToolButton::clicked, this, [this, t] { ExecuteAxis(t); });
            if (Layout == plXYZ) {
                b->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(b, &QToolButton::customContextMenuRequested, this, [this, t] {
                    if (FDataZ && FAxisButtons.at(size_t(t))->isEnabled())
                        FDataZ->ChangeRefType(t);
                    UpdateActions();
                });
            }
        }
        row->addLayout(col);
    }
    ShowButtonHints();
    UpdateActions();
}

void TFrPointRefBase::ShowButtonHints()
{
    for (QToolButton *b : FGrid)
        for (const auto &h : cPointRefHints)
            if (b && b->objectName() == QLatin1String(h.Name))
                b->setToolTip(QCoreApplication::translate("TFrPointRefBase", h.Hint));
    for (QToolButton *b : FAxisButtons)
        for (const auto &h : cPointRefHints)
            if (b && b->objectName() == QLatin1String(h.Name))
                b->setToolTip(QCoreApplication::translate("TFrPointRefBase", h.Hint));
}

void TFrPointRefBase::changeEvent(QEvent *Event)
{
    TFrObserver::changeEvent(Event);
    if (Event->type() == QEvent::LanguageChange)
        ShowButtonHints();
}

TFrPointRefBase::~TFrPointRefBase()
{
    for (auto &o : FPosObservers)
        if (o)
            o->SetSubject(nullptr);
}

QToolButton *TFrPointRefBase::GridButton(int Tag) const
{
    const int tx = Tag % 10;
    const int ty = Tag / 10;
    if (tx < 0 || tx > 2 || ty < 0 || ty > 2)
        return nullptr;
    return FGrid.at(size_t(ty * 3 + tx));
}

void TFrPointRefBase::SetData(TPointRef *Value)
{
    SetDataX(nullptr);
    SetDataY(nullptr);
    SetDataZ(nullptr);
    FData = Value;
    if (!Value)
        return;
    if (FLayout != plZ)
        SetDataX(&Value->Pos(1));
    if (FLayout == plXY || FLayout == plXYZ)
        SetDataY(&Value->Pos(2));
    if (FLayout == plXYZ || FLayout == plZ)
        SetDataZ(&Value->Pos(3));
}

void TFrPointRefBase::SetDataX(TPosRef *Value)
{
    FDataX = Value;
    BindAxis(1, Value);
}

void TFrPointRefBase::SetDataY(TPosRef *Value)
{
    FDataY = Value;
    BindAxis(2, Value);
}

void TFrPointRefBase::SetDataZ(TPosRef *Value)
{
    FDataZ = Value;
    BindAxis(3, Value);
}

void TFrPointRefBase::BindAxis(int Axis, TPosRef *Value)
{
    if (QLineEdit *e = FEdit.at(size_t(Axis - 1)))
        LengObserver(e)->SetExpValue(Value);
    auto &o = FPosObservers.at(size_t(Axis - 1));
    if (!o) {
        o = std::make_unique<TObserver>([this](TObserver *) { UpdateActions(); });
        // A position that goes away with its item is never reached again.
        o->SetOnNotifyRelease([this, Axis](TObserver *) {
            (Axis == 1 ? FDataX : Axis == 2 ? FDataY : FDataZ) = nullptr;
            FData = nullptr;
        });
    }
    o->SetSubject(Value);
    UpdateActions();
}

void TFrPointRefBase::ExecuteGrid(int Tag)
{
    if (FDataX && FDataY) {
        FDataX->SetRefType(Tag % 10);
        FDataY->SetRefType(Tag / 10);
    }
    UpdateActions();
}

void TFrPointRefBase::KeepPositionGrid(int Tag)
{
    QToolButton *b = GridButton(Tag);
    if (FDataX && FDataY && b && b->isEnabled()) {
        FDataX->ChangeRefType(Tag % 10);
        FDataY->ChangeRefType(Tag / 10);
    }
    UpdateActions();
}

void TFrPointRefBase::TakeMagicPoint(int Axis)
{
    TPointRef &m = MagicPoint();
    for (int a = 1; a <= 3; ++a) {
        TPosRef *p = a == 1 ? FDataX : a == 2 ? FDataY : FDataZ;
        if (p && (Axis == 0 || Axis == a))
            p->Assign(m.Pos(a));
    }
    UpdateActions();
}

void TFrPointRefBase::ExecuteAxis(int Type)
{
    if (TPosRef *p = FLayout == plX ? FDataX : FDataZ)
        p->SetRefType(Type);
    UpdateActions();
}

void TFrPointRefBase::UpdateActions()
{
    auto free = [](TPosRef *P) { return P && !P->LinkedTo(); };
    for (int i = 0; i < 9; ++i) {
        QToolButton *b = FGrid.at(size_t(i));
        if (!b)
            continue;
        const int tx = i % 3;
        const int ty = i / 3;
        bool allow;
        if (tx == 1 && ty == 1)
            allow = free(FDataX) && free(FDataY);
        else if (tx == 1)
            allow = free(FDataX);
        else if (ty == 1)
            allow = free(FDataY);
        else
            allow = FDataX && FDataY;
        if (allow && FOnAllowRefXY)
            FOnAllowRefXY(this, tx, ty, allow);
        b->setEnabled(allow);
        b->setChecked(FDataX && FDataY && FDataX->RefType() == tx && FDataY->RefType() == ty);
    }
    TPosRef *single = FLayout == plX ? FDataX : FDataZ;
    for (int t = 0; t < 3; ++t) {
        QToolButton *b = FAxisButtons.at(size_t(t));
        if (!b)
            continue;
        bool allow = t == 1 ? free(single) : single != nullptr;
        if (allow && FOnAllowRefZ)
            FOnAllowRefZ(this, t, allow);
        b->setEnabled(allow && (FLayout == plX || FZEnabled));
        b->setChecked(single && single->RefType() == t);
    }
}

void TFrPointRefBase::SetZControlsEnabled(bool Value)
{
    FZEnabled = Value;
    if (QLineEdit *e = FEdit.at(2))
        e->setEnabled(Value);
    if (QLabel *u = FUnit.at(2))
        u->setEnabled(Value);
    UpdateActions();
}

bool TFrPointRefBase::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::MouseButtonDblClick) {
        if (Watched == FGroup && FLayout != plZ && FLayout != plX) {
            TakeMagicPoint(0);
            return true;
        }
        for (int a = 1; a <= 3; ++a)
            if (Watched == FLabel.at(size_t(a - 1))) {
                // Taken here: the group box must not see it as well.
                TakeMagicPoint(a);
                return true;
            }
    }
    if (Event->type() == QEvent::MouseButtonRelease && FOnZLabelClicked
        && Watched == (FLayout == plX ? FLabel.at(0) : FLabel.at(2)))
        FOnZLabelClicked();
    return TFrObserver::eventFilter(Watched, Event);
}

void TFrPointRefBase::Clear()
{
    SetData(nullptr);
    TFrObserver::Clear();
}

// ----- TFrPointRefRot -----------------------------------------------------------------------------

TFrPointRefRot::TFrPointRefRot(QWidget *parent)
    : TFrPointRefBase(parent, plXY, tr("Drehung"))
{
    auto *row = new QHBoxLayout;
    auto *lbl = new QLabel(tr("Winkel:"), Group());
    FAngle = new QLineEdit(Group());
    FAngle->setObjectName(QStringLiteral("edtAngle"));
    row->addWidget(lbl);
    row->addWidget(FAngle);
    row->addWidget(new QLabel(QStringLiteral("°"), Group()));
    static_cast<QBoxLayout *>(Group()->layout())->addLayout(row);
    ExpObserver(FAngle);
}

void TFrPointRefRot::SetDataAngle(TExpExtended *Value)
{
    ExpObserver(FAngle)->SetExpValue(Value);
}
