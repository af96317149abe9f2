#include "Common/Gui/EkCloseApplication.h"

#include <QWidget>

bool CloseApplication(QWidget *MainForm)
{
    return MainForm && MainForm->close();
}
