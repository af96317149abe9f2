#pragma once
// The widgets a manual-mode script and its form file may create and use, as script
// classes of one engine: TComponent, TControl, TForm, TPanel, TSpeedButton, TPageControl,
// TTabSheet, TActionList, TAction, TImageList, and the diagnostic frames the manual-mode
// form lends to its script form. Each class lives in the unit a Delphi programmer expects
// ("Classes", "Controls", "Forms", "ExtCtrls", "Buttons", "ComCtrls", "ActnList",
// "ImgList"); a form file finds them all.
//
// Captions and hints the scripts and form files give are their German texts: a widget
// shows the translation of such a text in the engine's text context (as the program's
// own forms show theirs in their class's), the script reads back the text it gave, and
// Retranslate shows them anew after a language switch. Texts without a translation
// show as the script wrote them.
//
// Scripts hold their widgets through references that notice when Qt deletes a widget: a
// script touching a deleted widget gets a script error, never freed memory. Children of a
// control are laid out by their Align value as Delphi does (top, bottom, left, right, then
// the client area).

#include "MachineSpecific/Gui/FormManualImageList.h"
#include "Script/ScriptHost.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QWidget;

// Delphi's Align values as the scripts name them.
enum class TFormManualAlign { None, Top, Bottom, Left, Right, Client };

// The widget classes of one script engine and the widgets its scripts made.
class TFormManualWidgets : public QObject
{
    Q_OBJECT
public:
    // TextContext: the translation context of the scripts' captions and hints.
    explicit TFormManualWidgets(const QString &TextContext, QObject *Parent = nullptr);
    ~TFormManualWidgets() override;

    // Registers the classes, their units and the Align constants with the engine's host.
    void Register(TScriptHost &Host);

    // An object of the program (a frame, an action, an image list) as a script object of
    // the named class; Null for no object.
    TValue Wrap(QObject *Object, const QString &ClassName);
    // The same object as its class was given when it was created or first wrapped.
    TValue Wrap(QObject *Object);
    // The Qt object behind a script value (also behind a script class derived from a
    // widget class); null when the value is none or its widget is gone.
    QObject *Unwrap(const TValue &Value) const;

    // A widget a form file made without a parent (the script form), by its name.
    QWidget *FindRoot(const QString &Name) const;
    // Deletes the widgets a form file made that are still without a parent.
    void DeleteRoots();

    // Runs the OnUpdate handlers of the actions the scripts made.
    void UpdateActions();

    // A caption or hint as the scripts gave it (German) and as it is shown (translated).
    void SetCaption(QObject *Object, const QString &Text);
    QString Caption(const QObject *Object) const;
    void SetHint(QObject *Object, const QString &Text);
    QString Hint(const QObject *Object) const;
    // The scripts' captions and hints in the language in force, after a switch. A text
    // the program changed since (a key picture in place of a caption) stays.
    void Retranslate();

    // Errors of event handlers: "<file>(<row>,<column>): <message>".
    std::function<void(const QString &Message)> OnError;
    // The file name errors of the main script carry.
    QString MainScriptName;
    // Runs a script callback for an event, reporting its error instead of raising it. A
    // script stopped by the statement limit (or halted) gets no further events.
    void RunHandler(const TScriptCallback &Handler, const std::vector<TValue> &Args);
    bool Stopped() const { return FStopped; }

    // Lays out the children of Parent by their Align values.
    static void Realign(QWidget *Parent);
    static TFormManualAlign AlignOf(const QObject *Object);
    static void SetAlign(QWidget *Widget, TFormManualAlign Align);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct TRef;
    const TScriptClass *ClassNamed(const QString &Name) const;
    TValue Make(QObject *Object, const TScriptClass *Class);
    QObject *Owner(QObject *Object) const;
    void Adopt(QObject *Object, const TValue &Parent, const QString &ClassName);
    void RegisterComponent(TScriptHost &Host);
    void RegisterControls(TScriptHost &Host);
    void RegisterButtons(TScriptHost &Host);
    void RegisterPages(TScriptHost &Host);
    void RegisterActions(TScriptHost &Host);
    void WatchAlign(QWidget *Parent);
    QString Translated(const QString &Text) const;
    void KeepText(QObject *Object);
    // A button's action named in its form file before the action was read: found by name
    // once the form exists.
    QAction *ActionOf(QObject *Button);
    void BindAction(QObject *Button, QAction *Action);

    QHash<QString, const TScriptClass *> FClasses; // lower-case name -> class
    QHash<QObject *, std::weak_ptr<TRef>> FRefs;
    std::vector<QPointer<QObject>> FRoots;
    std::vector<QPointer<QAction>> FActions;
    std::vector<QPointer<QObject>> FButtons;
    QHash<QObject *, QPointer<QObject>> FTexted; // objects with a caption or hint of the scripts
    QByteArray FTextContext;
    const TScriptClass *FComponentClass = nullptr;
    int FNextIndex = 0;
    bool FStopped = false;
};
