#include "Editor/RObserver.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

TFrObserver::TFrObserver(QWidget *parent)
    : TEkFrame(parent)
    , FHost(this)
{
}

TFrObserver::~TFrObserver() = default;

template <class T> T *TFrObserver::Named(const QString &Name)
{
    if (auto *o = findChild<T *>(Name, Qt::FindDirectChildrenOnly))
        return o;
    auto *o = new T(this);
    o->setObjectName(Name);
    return o;
}

TExpIntegerComboObserver *TFrObserver::ComboObserver(QComboBox *Combo)
{
    auto *o = Named<TExpIntegerComboObserver>(TObserverHost::ObserverName(Combo));
    o->SetAttachedCombo(Combo);
    return o;
}

TExpIntegerSpinnerObserver *TFrObserver::SpinnerObserver(QSpinBox *Spinner)
{
    auto *o = Named<TExpIntegerSpinnerObserver>(TObserverHost::ObserverName(Spinner));
    o->SetAttachedSpinner(Spinner);
    return o;
}

TExpIntegerChoiceObserver *TFrObserver::ChoiceObserver(const QString &Name)
{
    return Named<TExpIntegerChoiceObserver>(Name + QStringLiteral("Observer"));
}

TExpBooleanObserver *TFrObserver::BooleanObserver(QAbstractButton *Button)
{
    const QString name = TObserverHost::ObserverName(Button);
    if (auto *o = findChild<TExpBooleanObserver *>(name, Qt::FindDirectChildrenOnly))
        return o;
    auto *o = new TExpBooleanObserver(this);
    o->setObjectName(name);
    o->SetAttachedButton(Button);
    return o;
}

void TFrObserver::Clear()
{
    FHost.Clear();
    // Nested frames: the nearest ones clear their own nested frames.
    const auto frames = findChildren<TFrObserver *>();
    for (TFrObserver *f : frames) {
        QWidget *p = f->parentWidget();
        while (p && p != this && !qobject_cast<TFrObserver *>(p))
            p = p->parentWidget();
        if (p == this)
            f->Clear();
    }
}

bool TFrObserver::event(QEvent *Event)
{
    if (Event->type() == QEvent::Polish) {
        const TGlbCfgSystem *s = GlbCfgSystem();
        FEnterAsTab = s && s->EnterAsTab();
        if (FEnterAsTab)
            for (QLineEdit *e : findChildren<QLineEdit *>())
                e->installEventFilter(this);
        GuardWheel();
    }
    return TEkFrame::event(Event);
}

void TFrObserver::GuardWheel()
{
    // The wheel over a frame scrolls the pane: a combo box or spin field the pointer
    // happens to pass over must not take it (a tool changed by scrolling is drilled with
    // the wrong drill). They take the wheel once the user has put the focus on them, and
    // the wheel no longer gives them the focus.
    const auto guard = [this](QWidget *W) {
        W->setFocusPolicy(Qt::StrongFocus);
        W->removeEventFilter(this);
        W->installEventFilter(this);
    };
    for (QComboBox *c : findChildren<QComboBox *>())
        guard(c);
    for (QAbstractSpinBox *s : findChildren<QAbstractSpinBox *>())
        guard(s);
}

bool TFrObserver::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Wheel) {
        auto *w = qobject_cast<QWidget *>(Watched);
        if (w && !w->hasFocus() && (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))) {
            // Not for the control: ignored, it goes on to the parents (the scroll area).
            Event->ignore();
            return true;
        }
    }
    if (FEnterAsTab && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (auto *edit = qobject_cast<QLineEdit *>(Watched)) {
                // As a Tab: the field is left (and stored), the next one takes the focus.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(edit, &tab);
                return true;
            }
        }
    }
    return TEkFrame::eventFilter(Watched, Event);
}
