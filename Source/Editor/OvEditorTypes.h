#pragma once
// The views of the CAD/CAM editor as the editor module knows them: each registers as a
// client and is told what it supports (the current document, the caption, changes of the
// open-document list, resets). The NC code pane, the item editor pane, the panel data
// pane and the structure tree come with the panes; until then their slots stay empty.
// The file dialogs and message boxes sit behind small seams, so tests answer them.

#include "Common/EkClasses.h"
#include "Geometry/EkGeometry.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>

class ISimpleZelvDoc;
class TItemBase;
class TItemPlatte;

class IOvEditorCaption : public virtual IInterface
{
public:
    virtual void EditorCaptionChanged(const QString &Caption) = 0;
};

// Ends construction, drag and zoom before the document is switched, opened or closed.
class IOvEditorResetable : public virtual IInterface
{
public:
    virtual void EditorReset() = 0;
};

class IOvEditorConnectable : public virtual IInterface
{
public:
    virtual void SetEditorConnected(bool Value) = 0;
};

class IEditorOpenDocs : public virtual IInterface
{
public:
    virtual void OpenDocsChanged() = 0;
};

class IEditorGraphic : public virtual IInterface
{
public:
    virtual void InvalidateDrawing() = 0;
    // The view (zoom, rotation, viewport) as bytes, and back: each tab keeps the view
    // it was left with. An empty or damaged state leaves the view as it is.
    virtual QByteArray SaveViewState() { return {}; }
    virtual void LoadViewState(const QByteArray &State) { Q_UNUSED(State); }
    // The hints over the drawing (balloon, construction hints) on or off.
    virtual void SetDisplayHints(bool Value) { Q_UNUSED(Value); }
    // The drawing's own wheel zoom for a turn of the wheel at a screen point: true when
    // it zoomed, which it does only while that point lies on the drawing.
    virtual bool MouseWheelZoom(
        const QPoint &GlobalPos, const QPoint &AngleDelta, Qt::KeyboardModifiers Modifiers)
    {
        Q_UNUSED(GlobalPos);
        Q_UNUSED(AngleDelta);
        Q_UNUSED(Modifiers);
        return false;
    }
};

// The graphic of the editor, as the module tells it which view to show when the user
// enters or leaves a working plane.
class IEditorNotifyViewSelect : public virtual IInterface
{
public:
    // The view of a working plane (its frame; plane to workpiece).
    virtual void ShowViewMatrix(const TMatrix4e &Matrix) = 0;
    // Back to the view from above.
    virtual void ShowStandardView() = 0;
};

class INcCodeViewer : public virtual IInterface
{
public:
    virtual void ClearNcCode() = 0;
    virtual void SetNcCode(const QString &Text) = 0;
    virtual bool NcCodeActive() const = 0;
    virtual QStringList NcCodeLines() const = 0;
    // Closing a tab deactivates the pane first; a pane that stays active refuses.
    virtual void SetNcCodeActive(bool Value) = 0;
};

class IItemEditor : public virtual IInterface
{
public:
    // Shows the item; false when the pane cannot edit it.
    virtual bool EditItem(TItemBase *Item) = 0;
    virtual bool ItemEditorActive() const = 0;
    virtual void SetItemEditorActive(bool Value) = 0;
    virtual bool CanEdit(TItemBase *Item) const = 0;
};

class IPanelData : public virtual IInterface
{
public:
    virtual void SetPanelItem(TItemPlatte *Item) = 0;
};

class IEditorStructure : public virtual IInterface
{
public:
    virtual void RebuildStructure() = 0;
    virtual void SetStructureUpdating(bool Value) = 0;
};

// The document file dialogs (the preview dialogs of the document views plug in here).
class IEditorFileDialogs : public virtual IInterface
{
public:
    // The file to open, starting at Start; false when cancelled.
    virtual bool LoadZelvDoc(const QString &Start, QString &FileName) = 0;
    // The name to save under (every export format offered); false when cancelled.
    virtual bool SaveZelvDoc(const QString &Current, QString &FileName) = 0;
    // The group files to insert; false when cancelled.
    virtual bool InsertZelvDoc(QStringList &FileNames) = 0;
};

enum class TEditorAnswer { Yes, No, Cancel };

class IEditorMessages : public virtual IInterface
{
public:
    virtual void ShowMessage(const QString &Text) = 0;
    // A failure (a file not loaded or saved, a macro that failed): shown as an error where
    // the messages have a form of their own for it.
    virtual void ShowError(const QString &Text) { ShowMessage(Text); }
    // Yes, No and Cancel.
    virtual TEditorAnswer AskYesNoCancel(const QString &Text) = 0;
};
