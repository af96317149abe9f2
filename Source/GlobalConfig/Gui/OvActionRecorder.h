#pragma once
// The recorder of user actions that goes with a crash report: mouse clicks and keys
// with the widget they went to, one line each. Nothing typed into a field that hides
// its text (a password field) is recorded, not even that a key was pressed there.

#include "GlobalConfig/Gui/DGlobalStore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

class TActionRecorder : public QObject, public virtual IActionRecorder
{
    Q_OBJECT
public:
    explicit TActionRecorder(QObject *parent = nullptr);
    ~TActionRecorder() override;

    TState State() const override { return FState; }
    // A new recording (the last one's lines are dropped).
    void Start() override;
    // Ends recording; the lines stay until the next start.
    void Stop() override;
    void Pause();
    void Resume() override;
    bool HasData() const override { return !FLines.isEmpty(); }
    // The lines in UTF-8, each ended by a line feed.
    void SaveToStream(QIODevice &Stream) const override;
    const QStringList &Lines() const { return FLines; }

    // A widget whose text is hidden while typed (a password field).
    static bool IsSecretField(const QObject *Object);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Listen(bool On);
    static QString WidgetPath(const QObject *Object);

    TState FState = rsIdle;
    QStringList FLines;
    QElapsedTimer FClock;
    bool FListening = false;
};
