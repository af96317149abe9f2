#include "Common/Gui/EkFileDialogSize.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

void SizeFileDialog(QFileDialog &Dialog)
{
    QSize size(960, 600);
    const QWidget *parent = Dialog.parentWidget();
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QSize free = screen->availableGeometry().size();
        size = size.boundedTo(QSize(free.width() * 9 / 10, free.height() * 9 / 10));
    }
    Dialog.resize(size.expandedTo(Dialog.minimumSizeHint()));
}
