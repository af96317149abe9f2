#pragma once
// Edit dialogs sized to their frame but never beyond the screen they open on: the frame
// lies in a scroll area, so a frame taller or wider than the screen scrolls while the
// dialog's buttons stay in view.

#include <QSize>

class QScrollArea;
class QWidget;

// A scroll area for an edit frame's container: no border, the container resized with it.
QScrollArea *NewFrameScrollArea(QWidget *Container, QWidget *Parent);
// The largest client size Window may take on the screen it shows on (or the screen
// under its parent, or the primary one), its title bar and borders left room.
QSize ScreenRoomFor(const QWidget *Window);
// Wanted, no larger than ScreenRoomFor.
QSize FitToScreen(const QWidget *Window, QSize Wanted);
// Moves a shown Window back inside the available area of its screen.
void KeepOnScreen(QWidget *Window);
