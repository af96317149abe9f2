/*
 * Watches one widget through an event filter and turns drags and drops that carry local files into
 * a stored list and two notices. A new target gets the filter only after the old one has lost it,
 * and the active flag governs both the widget's acceptDrops and the filter itself. A drop fills
 * the stored list and the caller's list first, then runs the handler, then emits the signal, so
 * both listeners find the files in place.
 */
#include "Common/Gui/ShDropFiles.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TShCustomDropFiles::TShCustomDropFiles(QObject *Owner)
    : QObject(Owner)
{
    if (auto *widget = qobject_cast<QWidget *>(Owner))
        SetDropTarget(widget);
}

TShCustomDropFiles::~TShCustomDropFiles()
{
    Remove();
}

void TShCustomDropFiles::SetDropTarget(QWidget *Value)
{
    if (Value == FDropTarget)
        return;
    Remove();
    FDropTarget = Value;
    Install();
}

void TShCustomDropFiles::SetActive(bool Value)
{
    FActive = Value;
    if (FDropTarget)
        FDropTarget->setAcceptDrops(FActive);
}

void TShCustomDropFiles::Install()
{
    if (!FDropTarget)
        return;
    FDropTarget->installEventFilter(this);
    FDropTarget->setAcceptDrops(FActive);
}

void TShCustomDropFiles::Remove()
{
    // The target is held in a QPointer, so a widget that was destroyed in the meantime reads as
    // null and is left alone.
    if (!FDropTarget)
        return;
    FDropTarget->removeEventFilter(this);
    FDropTarget->setAcceptDrops(false);
}

QStringList TShCustomDropFiles::LocalFiles(const QList<QUrl> &Urls)
{
    QStringList files;
    for (const QUrl &url : Urls)
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

bool TShCustomDropFiles::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != FDropTarget || !FActive)
        return false;
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(Event);
        if (!drag->mimeData() || LocalFiles(drag->mimeData()->urls()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(Event);
        const QStringList files
            = drop->mimeData() ? LocalFiles(drop->mimeData()->urls()) : QStringList();
        // A drop without files goes on to the target.
        if (files.isEmpty())
            return false;
        // Full names: paths are not cut to any length.
        FFiles = files;
        const QPoint point = drop->position().toPoint();
        if (FTargetStringList)
            *FTargetStringList = FFiles;
        drop->acceptProposedAction();
        if (FOnDropFiles)
            FOnDropFiles(this, point);
        Q_EMIT DropFiles(point);
        return true;
    }
    default:
        return false;
    }
}
