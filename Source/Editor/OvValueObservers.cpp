#include "Editor/OvValueObservers.h"

#include "Common/OvBaseObjects.h"

// ----- TExpIntegerObserver ------------------------------------------------------------------------

TExpIntegerObserver::TExpIntegerObserver(QObject *AOwner)
    : TBaseObserver(AOwner)
{
}

TExpIntegerObserver::~TExpIntegerObserver()
{
    if (FExpValue)
        Observer().SetSubject(nullptr);
}

void TExpIntegerObserver::SetExpValue(TExpInteger *Value)
{
    if (Value == FExpValue)
        return;
    FExpValue = Value;
    Observer().SetSubject(Value ? dynamic_cast<ISubject *>(Value) : nullptr);
}

void TExpIntegerObserver::SubjectReleased()
{
    FExpValue = nullptr;
}

void TExpIntegerObserver::WriteValue(int V)
{
    if (FShowing || !FExpValue)
        return;
    if (FExpValue->HasExpression() || FExpValue->Value() != V)
        FExpValue->SetValue(V);
}

// ----- TExpIntegerComboObserver -------------------------------------------------------------------

TExpIntegerComboObserver::TExpIntegerComboObserver(QObject *AOwner)
    : TExpIntegerObserver(AOwner)
{
}

void TExpIntegerComboObserver::SetAttachedCombo(QComboBox *Value)
{
    if (Value == FCombo)
        return;
    QObject::disconnect(FConnection);
    FCombo = Value;
    if (!Value)
        return;
    FConnection = connect(Value, &QComboBox::currentIndexChanged, this, [this](int I) { WriteValue(I); });
    SubjectChanged();
}

void TExpIntegerComboObserver::SubjectChanged()
{
    if (FCombo && ExpValue())
        WhileShowing([&] { FCombo->setCurrentIndex(ExpValue()->Value()); });
}

void TExpIntegerComboObserver::SubjectReleased()
{
    TExpIntegerObserver::SubjectReleased();
    if (FCombo)
        WhileShowing([&] { FCombo->setCurrentIndex(-1); });
}

// ----- TExpIntegerSpinnerObserver -----------------------------------------------------------------

TExpIntegerSpinnerObserver::TExpIntegerSpinnerObserver(QObject *AOwner)
    : TExpIntegerObserver(AOwner)
{
}

void TExpIntegerSpinnerObserver::SetAttachedSpinner(QSpinBox *Value)
{
    if (Value == FSpinner)
        return;
    QObject::disconnect(FConnection);
    FSpinner = Value;
    if (!Value)
        return;
    FConnection = connect(Value, &QSpinBox::valueChanged, this, [this](int V) { WriteValue(V); });
    SubjectChanged();
}

void TExpIntegerSpinnerObserver::SubjectChanged()
{
    if (FSpinner && ExpValue())
        WhileShowing([&] { FSpinner->setValue(ExpValue()->Value()); });
}

void TExpIntegerSpinnerObserver::SubjectReleased()
{
    TExpIntegerObserver::SubjectReleased();
    if (FSpinner)
        WhileShowing([&] { FSpinner->setValue(0); });
}

// ----- TExpIntegerChoiceObserver ------------------------------------------------------------------

TExpIntegerChoiceObserver::TExpIntegerChoiceObserver(QObject *AOwner)
    : TExpIntegerObserver(AOwner)
{
}

void TExpIntegerChoiceObserver::AddButton(QAbstractButton *Button, int Value)
{
    Button->setCheckable(true);
    Button->setAutoExclusive(false);
    FChoices.push_back({ Button, Value });
    connect(Button, &QAbstractButton::clicked, this, [this, Value] {
        WriteValue(Value);
        SubjectChanged(); // a click on the button already down keeps it down
    });
}

void TExpIntegerChoiceObserver::SetToggle(QAbstractButton *Button, int OnValue, int OffValue)
{
    FToggle = true;
    FOffValue = OffValue;
    Button->setCheckable(true);
    FChoices.push_back({ Button, OnValue });
    connect(Button, &QAbstractButton::clicked, this, [this, OnValue, OffValue](bool Down) {
        WriteValue(Down ? OnValue : OffValue);
        SubjectChanged();
    });
}

void TExpIntegerChoiceObserver::SubjectChanged()
{
    const int v = ExpValue() ? ExpValue()->Value() : (FToggle ? FOffValue : -1);
    WhileShowing([&] {
        for (const TChoice &c : FChoices)
            if (c.Button)
                c.Button->setChecked(c.Value == v);
    });
}

// ----- TExpBooleanObserver ------------------------------------------------------------------------

TExpBooleanObserver::TExpBooleanObserver(QObject *AOwner)
    : TBaseObserver(AOwner)
{
}

TExpBooleanObserver::~TExpBooleanObserver()
{
    if (FExpValue)
        Observer().SetSubject(nullptr);
}

void TExpBooleanObserver::SetExpValue(TExpBoolean *Value)
{
    if (Value == FExpValue)
        return;
    FExpValue = Value;
    Observer().SetSubject(Value ? dynamic_cast<ISubject *>(Value) : nullptr);
}

void TExpBooleanObserver::SetAttachedButton(QAbstractButton *Button)
{
    FButton = Button;
    if (!Button)
        return;
    Button->setCheckable(true);
    connect(Button, &QAbstractButton::toggled, this, [this](bool Down) {
        if (FShowing || !FExpValue)
            return;
        if (FExpValue->HasExpression() || FExpValue->Value() != Down)
            FExpValue->SetValue(Down);
    });
    SubjectChanged();
}

void TExpBooleanObserver::SubjectChanged()
{
    if (!FButton || !FExpValue)
        return;
    FShowing = true;
    FButton->setChecked(FExpValue->Value());
    FShowing = false;
}

void TExpBooleanObserver::SubjectReleased()
{
    FExpValue = nullptr;
}
