#pragma once
// The pictures of the construction and snap buttons, drawn at run time: each shows the
// element its construction makes or the point its snap mode finds, so that the bars stay
// narrow and a button is recognised without reading its hint.

#include <QIcon>
#include <QString>

// The picture of the button of that name ("ConLine2P", "ModEnd"); a null icon for others.
QIcon EditorCadIcon(const QString &ButtonName);
