#include "Common/Gui/RBaseFrame.h"

#include "Common/Gui/OvVisualStyleHandlers.h"

#include <QEvent>

TEkFrame::TEkFrame(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Frames restyle their controls through the handlers: the first frame makes sure
    // they are registered.
    InstallVisualStyleHandlers();
    if (INotifierList *styles = VisualStyleNotifier())
        styles->RegisterNotify(this);
}

TEkFrame::~TEkFrame()
{
    if (INotifierList *styles = VisualStyleNotifier())
        styles->DeregisterNotify(this);
}

bool TEkFrame::event(QEvent *event)
{
    // A frame is never a tab stop itself, whatever a designer or caller set.
    if (focusPolicy() & Qt::TabFocus)
        setFocusPolicy(Qt::FocusPolicy(focusPolicy() & ~Qt::TabFocus));
    return QWidget::event(event);
}
