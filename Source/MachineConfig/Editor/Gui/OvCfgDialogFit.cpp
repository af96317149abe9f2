#include "MachineConfig/Editor/Gui/OvCfgDialogFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace
{
// Room for the title bar and the borders the window manager adds to a window not yet
// shown (a shown window tells its own).
constexpr int cFrameWidth = 16;
constexpr int cFrameHeight = 40;

QScreen *WindowScreen(const QWidget *Window)
{
    if (QScreen *screen = Window->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

QSize WindowFrameExtra(const QWidget *Window)
{
    if (!Window->isVisible())
        return { cFrameWidth, cFrameHeight };
    const QSize extra = Window->frameGeometry().size() - Window->geometry().size();
    return { std::max(extra.width(), 0), std::max(extra.height(), 0) };
}
} // namespace

QScrollArea *NewFrameScrollArea(QWidget *Container, QWidget *Parent)
{
    auto *scroll = new QScrollArea(Parent);
    scroll->setObjectName(QStringLiteral("ScrollContainer"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(Container);
    return scroll;
}

QSize ScreenRoomFor(const QWidget *Window)
{
    const QScreen *screen = WindowScreen(Window);
    if (!screen)
        return { QWIDGETSIZE_MAX, QWIDGETSIZE_MAX };
    const QSize room = screen->availableGeometry().size() - WindowFrameExtra(Window);
    return { std::max(room.width(), 100), std::max(room.height(), 100) };
}

QSize FitToScreen(const QWidget *Window, QSize Wanted)
{
    return Wanted.boundedTo(ScreenRoomFor(Window));
}

void KeepOnScreen(QWidget *Window)
{
    const QScreen *screen = WindowScreen(Window);
    if (!screen || !Window->isVisible())
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = Window->frameGeometry();
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    if (frame.topLeft() != Window->frameGeometry().topLeft())
        Window->move(frame.topLeft());
}
