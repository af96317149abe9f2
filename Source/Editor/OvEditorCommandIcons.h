#pragma once
// The pictures of the editor's mirror, tilt and turn commands and of the group insert,
// drawn at run time: each shows a board corner before (grey) and after (blue) the
// command, or the way it turns, so that the toolbars show all their buttons on a narrow
// screen.

#include <QIcon>
#include <QString>

// The picture of the command of that name ("ActObjMirrorX", "ActRotateLeft"); a null
// icon for others.
QIcon EditorCommandIcon(const QString &ActionName);
