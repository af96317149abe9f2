#include "Editor/RObserver.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"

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
    }
    return TEkFrame::event(Event);
}

bool TFrObserver::eventFilter(QObject *Watched, QEvent *Event)
{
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
