#include "GlobalConfig/Gui/OvActionRecorder.h"

#include <QApplication>
#include <QIODevice>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

TActionRecorder::TActionRecorder(QObject *parent)
    : QObject(parent)
{
}

TActionRecorder::~TActionRecorder()
{
    Listen(false);
}

void TActionRecorder::Listen(bool On)
{
    if (On == FListening || !QCoreApplication::instance())
        return;
    if (On)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
    FListening = On;
}

void TActionRecorder::Start()
{
    FLines.clear();
    FClock.start();
    FState = rsRecording;
    Listen(true);
}

void TActionRecorder::Stop()
{
    Listen(false);
    FState = rsIdle;
}

void TActionRecorder::Pause()
{
    if (FState != rsRecording)
        return;
    Listen(false);
    FState = rsPaused;
}

void TActionRecorder::Resume()
{
    if (FState != rsPaused)
        return;
    FState = rsRecording;
    Listen(true);
}

void TActionRecorder::SaveToStream(QIODevice &Stream) const
{
    for (const QString &line : FLines) {
        Stream.write(line.toUtf8());
        Stream.write("\n", 1);
    }
}

bool TActionRecorder::IsSecretField(const QObject *Object)
{
    const auto *edit = qobject_cast<const QLineEdit *>(Object);
    return edit && edit->echoMode() != QLineEdit::Normal;
}

QString TActionRecorder::WidgetPath(const QObject *Object)
{
    QStringList parts;
    for (const QObject *o = Object; o; o = o->parent())
        parts.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                : o->objectName());
    return parts.join(QLatin1Char('/'));
}

bool TActionRecorder::eventFilter(QObject *Watched, QEvent *Event)
{
    if (FState != rsRecording || !Watched->isWidgetType())
        return false;
    switch (Event->type()) {
    case QEvent::KeyPress: {
        // A key the password field did not take travels on to its parents: the field
        // with the focus decides, not the widget the key reached.
        if (IsSecretField(Watched) || IsSecretField(QApplication::focusWidget()))
            return false;
        const auto *key = static_cast<QKeyEvent *>(Event);
        const QString name = key->text().isEmpty() || !key->text().at(0).isPrint()
            ? QKeySequence(key->keyCombination()).toString()
            : key->text();
        FLines
            << QStringLiteral("%1 key %2 %3").arg(FClock.elapsed()).arg(WidgetPath(Watched), name);
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        const QPoint at = mouse->position().toPoint();
        FLines << QStringLiteral("%1 click %2 %3,%4")
                      .arg(FClock.elapsed())
                      .arg(WidgetPath(Watched))
                      .arg(at.x())
                      .arg(at.y());
        break;
    }
    default:
        break;
    }
    return false;
}
