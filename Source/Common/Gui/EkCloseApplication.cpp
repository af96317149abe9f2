#include "Common/Gui/EkCloseApplication.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace
{

class TMainFormQuit : public QObject
{
public:
    explicit TMainFormQuit(QWidget *MainForm)
        : QObject(MainForm)
    {
        MainForm->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::Close || Watched != parent() || FInside)
            return false;
        // The main form decides first: its own close handler runs here.
        FInside = true;
        Watched->event(Event);
        FInside = false;
        if (!Event->isAccepted())
            return true;
        // Closing one window may free another: each is held weakly.
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget> &window : windows)
            if (window && window != Watched && window->isVisible() && !window->close()) {
                Event->ignore();
                return true;
            }
        QCoreApplication::quit();
        return true;
    }

private:
    bool FInside = false;
};

} // namespace

bool CloseApplication(QWidget *MainForm)
{
    return MainForm && MainForm->close();
}

void QuitWithMainForm(QWidget *MainForm)
{
    if (MainForm)
        new TMainFormQuit(MainForm); // a child of the form
}
