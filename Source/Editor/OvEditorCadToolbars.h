#pragma once
// The construction toolbar ("Konstruktion") and the snap toolbar ("Fangfunktionen") of the
// editor graphic: one button per construction and per snap mode of the CAD handler, with
// the handler's captions and hints. A construction button is down exactly while its
// construction runs (pressing one releases the others; pressing the down one ends it, as
// do Esc and the right button at the first step). A snap button switches the running
// construction's snap mode and stays up: the cursor shows the mode.

#include <QObject>

#include <vector>

class QAction;
class QLabel;
class QToolBar;
class QWidget;
class TdmCadHandler;
struct TCadAction;

class TEditorCadToolbars : public QObject
{
    Q_OBJECT
public:
    // Both bars, empty until a handler is set, as children of Parent.
    explicit TEditorCadToolbars(QWidget *Parent);

    QToolBar *Constructors() const { return FConstructors; }
    QToolBar *Modifier() const { return FModifier; }
    // The buttons' actions, in the bars' order.
    const std::vector<QAction *> &ConstructButtons() const { return FConstructButtons; }
    const std::vector<QAction *> &ModifierButtons() const { return FModifierButtons; }
    // The button of the handler's action of that name ("ActLine2P", "ActModEndPoint"), or null.
    QAction *Button(const QString &ActionName) const;

    // Fills both bars with the handler's actions (once; null leaves them empty).
    void SetHandler(TdmCadHandler *Handler);
    // The buttons follow the handler's ticks (after any change of the construction).
    void SyncChecks();
    // The file-name label at the end of the construction bar, after a separator.
    QLabel *FileName() const { return FFileName; }
    void SetFileNameVisible(bool Value);

private:
    QAction *AddButton(QToolBar *Bar, TCadAction &Action, const QString &ButtonName);

    TdmCadHandler *FHandler = nullptr;
    QToolBar *FConstructors = nullptr;
    QToolBar *FModifier = nullptr;
    std::vector<QAction *> FConstructButtons;
    std::vector<QAction *> FModifierButtons;
    std::vector<TCadAction *> FConstructTargets;
    QLabel *FFileName = nullptr;
    QAction *FFileNameSeparator = nullptr;
    QAction *FFileNameAction = nullptr;
};
