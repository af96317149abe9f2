#pragma once
// A screen of the machine whose keys write to the control takes no click while it is not
// the current screen (the active window): a click on its keys behind another screen would
// switch clamps or spindles while the operator works elsewhere. The first press only
// brings the screen forward; the keys take clicks once it is the current screen. Keys of
// the keyboard reach only the active window anyway.

#include <QObject>
#include <QPointer>
#include <QWidget>

class TInactiveScreenGuard : public QObject
{
public:
    // Guards Screen (a window) for as long as both live.
    explicit TInactiveScreenGuard(QWidget *Screen);
    ~TInactiveScreenGuard() override;
    TInactiveScreenGuard(const TInactiveScreenGuard &) = delete;
    TInactiveScreenGuard &operator=(const TInactiveScreenGuard &) = delete;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QPointer<QWidget> FScreen;
};
