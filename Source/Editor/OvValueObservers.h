#pragma once
// Observers of the integer and boolean parameters of an item and of the item itself: a
// combo box or spin box that shows an integer parameter and writes the chosen value back
// (dropping any expression), a set of buttons of which the one with the parameter's
// value shows as down, and a toggle button on a yes/no parameter.

#include "Editor/OvBaseObjectsObserver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QSpinBox>
#include <vector>

class TExpBoolean;
class TExpInteger;

class TExpIntegerObserver : public TBaseObserver
{
public:
    explicit TExpIntegerObserver(QObject *AOwner);
    ~TExpIntegerObserver() override;

    TExpInteger *ExpValue() const { return FExpValue; }
    void SetExpValue(TExpInteger *Value);
    void Clear() override { SetExpValue(nullptr); }
    void SubjectReleased() override;

protected:
    // Writes V as the plain value (nothing while showing or unbound).
    void WriteValue(int V);
    bool Showing() const { return FShowing; }
    // Runs Show with the flag set, so the control's change signal writes nothing back.
    template <class Fn> void WhileShowing(Fn &&Show)
    {
        const bool old = FShowing;
        FShowing = true;
        Show();
        FShowing = old;
    }

private:
    TExpInteger *FExpValue = nullptr;
    bool FShowing = false;
};

class TExpIntegerComboObserver : public TExpIntegerObserver
{
public:
    explicit TExpIntegerComboObserver(QObject *AOwner);
    QComboBox *AttachedCombo() const { return FCombo; }
    void SetAttachedCombo(QComboBox *Value);
    void SubjectChanged() override;
    void SubjectReleased() override;

private:
    QPointer<QComboBox> FCombo;
    QMetaObject::Connection FConnection;
};

class TExpIntegerSpinnerObserver : public TExpIntegerObserver
{
public:
    explicit TExpIntegerSpinnerObserver(QObject *AOwner);
    QSpinBox *AttachedSpinner() const { return FSpinner; }
    void SetAttachedSpinner(QSpinBox *Value);
    void SubjectChanged() override;
    void SubjectReleased() override;

private:
    QPointer<QSpinBox> FSpinner;
    QMetaObject::Connection FConnection;
};

// Checkable buttons each standing for one value of the parameter; clicking one stores
// its value. With Toggle a single button switches between its value and OffValue.
class TExpIntegerChoiceObserver : public TExpIntegerObserver
{
public:
    explicit TExpIntegerChoiceObserver(QObject *AOwner);
    void AddButton(QAbstractButton *Button, int Value);
    // A single button that stores OnValue when pressed down and OffValue when released.
    void SetToggle(QAbstractButton *Button, int OnValue, int OffValue);
    void SubjectChanged() override;

private:
    struct TChoice {
        QPointer<QAbstractButton> Button;
        int Value;
    };
    std::vector<TChoice> FChoices;
    int FOffValue = 0;
    bool FToggle = false;
};

class TExpBooleanObserver : public TBaseObserver
{
public:
    explicit TExpBooleanObserver(QObject *AOwner);
    ~TExpBooleanObserver() override;

    TExpBoolean *ExpValue() const { return FExpValue; }
    void SetExpValue(TExpBoolean *Value);
    // A checkable button or check box that shows and sets the value.
    void SetAttachedButton(QAbstractButton *Button);
    QAbstractButton *AttachedButton() const { return FButton; }
    void Clear() override { SetExpValue(nullptr); }
    void SubjectChanged() override;
    void SubjectReleased() override;

private:
    TExpBoolean *FExpValue = nullptr;
    QPointer<QAbstractButton> FButton;
    bool FShowing = false;
};
