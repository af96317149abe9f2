#pragma once
// The notice that changes cannot be saved (the configuration's files or folder may not
// be written): red, whole, wrapped over as many lines as the window's width needs, and
// hidden while there is nothing to tell. The configuration window shows one below its
// file names and tells the one of every edit dialog opened over it.

#include <QLabel>

class TCfgWriteRefusalNotice : public QLabel
{
    Q_OBJECT

public:
    explicit TCfgWriteRefusalNotice(QWidget *Parent = nullptr);

    // Shows Text; an empty text hides the notice.
    void SetRefusal(const QString &Text);

    // The notice of the window Window (its own, not one of a window inside it); null
    // when it has none.
    static TCfgWriteRefusalNotice *Of(QWidget *Window);
};
