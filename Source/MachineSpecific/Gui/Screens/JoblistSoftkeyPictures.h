#pragma once
// The pictures of the job-list soft keys, by the names the main forms use: "Laser_off"
// and "Laser_on" (the laser mode, up and down), "SaugerPos" (the suction-cup positions),
// "Table", "Design-2", "Toolbox" and "Support" (the job list, the editor, the machine
// configuration and the manual mode). A picture file of that name (".png" or ".bmp") in
// the program's bitmap folder is taken where there is one; otherwise the picture is
// drawn, so that no key that runs a command without a caption is ever blank.

#include <QIcon>
#include <QString>

// The picture Name at Size pixels, with DownName (when given) as its down (On) state.
QIcon JoblistSoftkeyPicture(const QString &BitmapFolder, const QString &Name, int Size,
    const QString &DownName = QString());
