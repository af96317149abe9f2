#include "MachineConfig/Editor/Gui/OvCfgWriteRefusalNotice.h"

TCfgWriteRefusalNotice::TCfgWriteRefusalNotice(QWidget *Parent)
    : QLabel(Parent)
{
    setObjectName(QStringLiteral("WriteRefusalNotice"));
    setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    setWordWrap(true);
    setContentsMargins(6, 2, 6, 2);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    hide();
}

void TCfgWriteRefusalNotice::SetRefusal(const QString &Text)
{
    setText(Text);
    setVisible(!Text.isEmpty());
}

TCfgWriteRefusalNotice *TCfgWriteRefusalNotice::Of(QWidget *Window)
{
    if (!Window)
        return nullptr;
    for (TCfgWriteRefusalNotice *notice : Window->findChildren<TCfgWriteRefusalNotice *>())
        if (notice->window() == Window)
            return notice;
    return nullptr;
}
