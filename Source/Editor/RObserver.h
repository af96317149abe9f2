#pragma once
// The base of the item property frames, their sub-frames and the reference-point
// frames: it owns one value observer per control, made on first request and named after
// the control, and unbinds all of them (and those of its nested frames) at once.

#include "Common/Gui/RBaseFrame.h"
#include "Editor/OvBaseObjectsObserver.h"
#include "Editor/OvValueObservers.h"

class TFrObserver : public TEkFrame
{
    Q_OBJECT
public:
    explicit TFrObserver(QWidget *parent = nullptr);
    ~TFrObserver() override;

    TExpLengObserver *CreateLengObserver(QLineEdit *Edit, QLabel *Label = nullptr)
    {
        return FHost.CreateLengObserver(Edit, Label);
    }
    TExpLengObserver *LengObserver(QLineEdit *Edit) { return FHost.LengObserver(Edit); }
    TExpObserver *ExpObserver(QLineEdit *Edit) { return FHost.ExpObserver(Edit); }
    TExpIntegerComboObserver *ComboObserver(QComboBox *Combo);
    TExpIntegerSpinnerObserver *SpinnerObserver(QSpinBox *Spinner);
    TExpIntegerChoiceObserver *ChoiceObserver(const QString &Name);
    TExpBooleanObserver *BooleanObserver(QAbstractButton *Button);

    // Unbinds every observer of the frame and clears every nested frame.
    virtual void Clear();

protected:
    // Before the frame is first shown, its edits learn whether Enter moves on to the
    // next field (the system setting EnterAsTab).
    bool event(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // Combo boxes and spin fields of the frame take the wheel only while focused.
    void GuardWheel();

private:
    template <class T> T *Named(const QString &Name);

    TObserverHost FHost;
    bool FEnterAsTab = false;
};
