#include "MachineSpecific/Gui/ScreenPanels.h"

QLabel *CreateScreenPanel(QWidget *Parent, const char *Name, Qt::Alignment Align)
{
    auto *panel = new QLabel(Parent);
    panel->setObjectName(QString::fromLatin1(Name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Align);
    panel->setAutoFillBackground(true);
    return panel;
}

void SetPanelColors(QLabel *Panel, const QColor &Background, const QColor &Text)
{
    QPalette palette = Panel->palette();
    palette.setColor(QPalette::Window, Background);
    palette.setColor(QPalette::WindowText, Text);
    Panel->setPalette(palette);
    Panel->setProperty("ovBackground", Background);
    Panel->setProperty("ovTextColor", Text);
}

QColor PanelBackground(const QLabel *Panel)
{
    return Panel->property("ovBackground").value<QColor>();
}

QColor PanelTextColor(const QLabel *Panel)
{
    return Panel->property("ovTextColor").value<QColor>();
}
