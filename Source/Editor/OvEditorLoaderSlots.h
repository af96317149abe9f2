#pragma once
// The editor in the main program's loader: the document file dialogs (with preview), the
// editor module, the CAD handler and the editor window take their steps from the
// stand-ins. The window is the global store's editor screen; the module asks its file
// names through the document file dialogs.

#include "Editor/OvEditorTypes.h"

#include <QObject>
#include <functional>

class QWidget;
class TdmZelvDocFileDialogs;
class TFrEditor3DGraphic;

// The document file dialogs as the editor module asks them.
class TEditorDocFileDialogs : public QObject, public virtual IEditorFileDialogs
{
public:
    TEditorDocFileDialogs(TdmZelvDocFileDialogs &Dialogs, QObject *Parent);

    bool LoadZelvDoc(const QString &Start, QString &FileName) override;
    bool SaveZelvDoc(const QString &Current, QString &FileName) override;
    bool InsertZelvDoc(QStringList &FileNames) override;

private:
    TdmZelvDocFileDialogs &FDialogs;
};

// The editor window's panes: the NC code pane, the structure tree, the item editor pane
// (with the item frame registry and the machine's tools for the frames), ... Called by
// RegisterEditorModules; the nesting pane registers itself where nesting is offered.
void RegisterEditorPanes();
// Puts the four into their loader steps (after the stand-ins were registered) and
// registers the panes.
void RegisterEditorModules();

// The class of the editor window's graphic: makes a graphic frame (TFrEditor3DGraphic or a
// descendant) for a parent. The slot is filled once when the program starts; filling it a
// second time is an assertion failure. Left empty, the first graphic made fills it with
// TFrEditor3DGraphic.
using TEditorGraphicClass = std::function<TFrEditor3DGraphic *(QWidget *Parent)>;
void RegisterEditorGraphicClass(TEditorGraphicClass GraphicClass);
bool EditorGraphicClassRegistered();
// A graphic frame of the registered class.
TFrEditor3DGraphic *CreateEditorGraphic(QWidget *Parent);
// Empties the slot at the end of the program (and between tests).
void ClearEditorGraphicClass();
