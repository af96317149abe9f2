/*
 * Presents Qt widgets, actions and image lists to scripts as components, so that form files and
 * their scripts can build and drive a form. A script value holds a shared reference to the Qt
 * object, made by Wrap and resolved by Unwrap; what Qt has no place for, such as class, tag or
 * alignment, is kept in dynamic properties on the object. Register describes the classes to the
 * script host, and their form factories create the objects and pass them to Adopt. Signals and
 * UpdateActions lead back into the script through RunHandler. Children are placed by Realign,
 * driven by an event filter, not by Qt layouts.
 */
#include "MachineSpecific/Gui/FormManualWidgets.h"

#include "Script/ScriptError.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

// What a script value points to. The QPointer turns null when Qt deletes the object, so a script
// still holding the value gets an error from NeedObject instead of reaching freed memory.
struct TFormManualWidgets::TRef {
    QPointer<QObject> Object;
};

namespace
{

// These dynamic properties live on the Qt object and go with it. An object counts as a script
// object only when this first one is set: Owner, Parent and FindComponent pass over Qt helpers
// that lack it, such as a panel's label or a page stack.
const char *const cClassProperty = "ovScriptClass";
const char *const cTagProperty = "ovTag";
const char *const cIndexProperty = "ovComponentIndex";
const char *const cAlignProperty = "ovAlign";
const char *const cCaptionProperty = "ovCaption"; // as the script gave it
const char *const cCaptionShownProperty = "ovCaptionShown"; // as it is shown
const char *const cHintProperty = "ovHint";
const char *const cHintShownProperty = "ovHintShown";
// Kept apart from Qt's checked state, which a click has already toggled by the time the clicked
// handler runs.
const char *const cDownProperty = "ovDown";
const char *const cGroupProperty = "ovGroupIndex";
const char *const cAllUpProperty = "ovAllowAllUp";
const char *const cImagesProperty = "ovImages";
const char *const cImageIndexProperty = "ovImageIndex";
const char *const cActionProperty = "ovAction";

// The script handlers of one object's events, kept as a child so they go with it.
class TFormManualEventHolder : public QObject
{
public:
    using QObject::QObject;
    // An event the script never assigned stays empty, and RunHandler returns at once for it.
    TScriptCallback OnClick, OnExecute, OnUpdate;
};

// Looks among the direct children and makes the holder at the first request, so merely asking for
// a handler can add a child to the object. dynamic_cast is needed because the holder has no
// Q_OBJECT macro, which qobject_cast depends on.
TFormManualEventHolder &EventsOf(QObject *Object)
{
    for (QObject *child : Object->children())
        if (auto *holder = dynamic_cast<TFormManualEventHolder *>(child))
            return *holder;
    return *new TFormManualEventHolder(Object);
}

// Resolves a reference for a property or method. A deleted object and one of another Qt class both
// come out of qobject_cast as null, so both raise the script error, and the caller can use the
// result unchecked.
template <class W> W *NeedObject(QObject *Object, const char *Kind)
{
    auto *w = qobject_cast<W *>(Object);
    if (!w)
        throw EScriptRuntimeError(
            QStringLiteral("The %1 no longer exists").arg(QLatin1String(Kind)));
    return w;
}

// Takes the name in any letter case or the number: "ALRIGHT" and 4 give the same alignment.
// Anything else raises a script error.
TFormManualAlign AlignFromValue(const TValue &Value)
{
    // The position in this table is cast to TFormManualAlign, so its order must match the enum and
    // the constants that RegisterControls adds.
    static const char *const names[]
        = { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient" };
    if (Value.IsString()) {
        for (int i = 0; i < 6; ++i)
            if (Value.RawString().compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
                return TFormManualAlign(i);
        throw EScriptRuntimeError(QStringLiteral("Unknown Align value %1").arg(Value.RawString()));
    }
    const qint64 v = Value.AsInteger();
    // The range is tested on the 64-bit value, before the cast: 4294967297 is refused and cannot
    // be cut down to 1.
    if (v < 0 || v > 5)
        throw EScriptRuntimeError(QStringLiteral("Unknown Align value %1").arg(v));
    return TFormManualAlign(v);
}

// The tab widget a page belongs to (its parent is the tab widget's page stack).
QTabWidget *TabWidgetOf(QWidget *Page)
{
    // A widget that does not sit in a tab widget's stack gives null, which is how callers tell
    // pages from other widgets.
    QWidget *stack = Page ? Page->parentWidget() : nullptr;
    return stack && qobject_cast<QStackedWidget *>(stack)
        ? qobject_cast<QTabWidget *>(stack->parentWidget())
        : nullptr;
}

// Shows a caption where each kind of object shows it.
void ShowCaption(QObject *Object, const QString &Text)
{
    // Tested before the general widget case, because a QToolButton is a QWidget too.
    if (auto *button = qobject_cast<QToolButton *>(Object)) {
        button->setText(Text);
    } else if (auto *action = qobject_cast<QAction *>(Object)) {
        action->setText(Text);
    } else if (auto *widget = qobject_cast<QWidget *>(Object)) {
        if (QTabWidget *tabs = TabWidgetOf(widget))
            tabs->setTabText(tabs->indexOf(widget), Text);
        else if (widget->isWindow() || !widget->parentWidget()
            || widget->property(cClassProperty).toString() == QLatin1String("TForm")) // also docked
            widget->setWindowTitle(Text);
        // Not an else branch: a panel shown as a page has a tab text and a label of its own, and
        // both follow the caption. A control of a kind not handled here, such as a page control on
        // a form, displays nothing; its caption is only kept in the properties.
        if (widget->property(cClassProperty).toString() == QLatin1String("TPanel"))
            if (auto *label = widget->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
                label->setText(Text);
    }
}

QString ShownCaptionOf(const QObject *Object)
{
    // Needed when a control becomes a page after its caption was set: the tab then starts with
    // this text. It is empty when no caption was given.
    return Object->property(cCaptionShownProperty).toString();
}

QString ToolTipOf(const QObject *Object)
{
    if (auto *action = qobject_cast<const QAction *>(Object))
        return action->toolTip();
    if (auto *widget = qobject_cast<const QWidget *>(Object))
        return widget->toolTip();
    return {};
}

void SetToolTipOf(QObject *Object, const QString &Text)
{
    if (auto *action = qobject_cast<QAction *>(Object))
        action->setToolTip(Text);
    else if (auto *widget = qobject_cast<QWidget *>(Object))
        widget->setToolTip(Text);
}

// Whether an object still shows the caption the scripts gave it: the program may change
// an action's text since (key 9 gives its caption up for a picture).
bool ShowsScriptCaption(const QObject *Object)
{
    // Example: the script gives "Start" and the action shows its translation. Once the program
    // sets the action's text to something else, the text differs from the shown caption and this
    // turns false: Caption then returns the action's own text and Retranslate leaves it alone.
    const auto *action = qobject_cast<const QAction *>(Object);
    return Object->property(cCaptionProperty).isValid()
        && (!action || action->text() == ShownCaptionOf(Object));
}

// The same for the hint.
bool ShowsScriptHint(const QObject *Object)
{
    // Unlike the caption, the hint is compared for widgets as well as for actions.
    return Object->property(cHintProperty).isValid()
        && ToolTipOf(Object) == Object->property(cHintShownProperty).toString();
}

// A speed button's down state as Delphi keeps it: only buttons of a group stay down,
// and a button going down lifts the others of its group on the same parent.
void SetButtonDown(QToolButton *Button, bool Down)
{
    // Example: A and B are in group 2 and A is down; putting B down lifts A. In group 0 the
    // request becomes "up", so a button needs its GroupIndex before Down can take effect.
    const qint64 group = Button->property(cGroupProperty).toLongLong();
    Down = Down && group != 0;
    Button->setProperty(cDownProperty, Down);
    Button->setChecked(Down);
    // Lifting a button leaves the rest of its group alone, so a whole group may be up.
    if (!Down || !Button->parentWidget())
        return;
    for (auto *other :
        Button->parentWidget()->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (other != Button && other->property(cGroupProperty).toLongLong() == group) {
            other->setProperty(cDownProperty, false);
            other->setChecked(false);
        }
}

void ShowImageOf(QAction *Action)
{
    // An index that was never set is an invalid QVariant, whose toInt() would give 0 and so the
    // first picture; it has to be mapped to -1, no picture.
    const int index = Action->property(cImageIndexProperty).isValid()
        ? Action->property(cImageIndexProperty).toInt()
        : -1;
    // A list set on the action itself wins; otherwise the one of its parent, normally the action
    // list, is used.
    QObject *images = Action->property(cImagesProperty).value<QObject *>();
    if (!images && Action->parent())
        images = Action->parent()->property(cImagesProperty).value<QObject *>();
    // Without a list, or with an index outside it, the icon is cleared, so the picture of an
    // earlier index does not stay.
    auto *list = qobject_cast<TFormManualImageList *>(images);
    if (list && index >= 0 && index < list->List().Count())
        Action->setIcon(QIcon(QPixmap::fromImage(list->List().Image(index))));
    else
        Action->setIcon(QIcon());
}

} // namespace

// The context is kept as UTF-8 because QCoreApplication::translate takes char pointers. An empty
// context turns translation off.
TFormManualWidgets::TFormManualWidgets(const QString &TextContext, QObject *Parent)
    : QObject(Parent)
    , FTextContext(TextContext.toUtf8())
{
}

TFormManualWidgets::~TFormManualWidgets()
{
    // Done in the destructor's body, while FRefs still exists: each deleted object emits
    // destroyed, and the handler connected in Make removes its entry there.
    DeleteRoots();
}

const TScriptClass *TFormManualWidgets::ClassNamed(const QString &Name) const
{
    // Keys are stored in lower case, so the case of the name does not matter. An unknown name
    // gives null, which Make and Wrap turn into a Null value.
    return FClasses.value(Name.toLower());
}

// FRefs holds weak references only: the script values own the TRef. While one of them lives,
// further calls hand out the same TRef, so all values of one object share it.
TValue TFormManualWidgets::Make(QObject *Object, const TScriptClass *Class)
{
    if (!Object || !Class)
        return TValue::Null();
    if (const auto it = FRefs.constFind(Object); it != FRefs.cend())
        if (std::shared_ptr<TRef> ref = it->lock(); ref && ref->Object == Object)
            return TValue::Object(Class, ref.get(), ref);
    auto ref = std::make_shared<TRef>();
    ref->Object = Object;
    // An entry whose TRef has expired stays in the map together with its connection. Connecting
    // only when there is no entry keeps it at one connection per object, however often the object
    // is wrapped anew.
    if (!FRefs.contains(Object))
        connect(Object, &QObject::destroyed, this, [this, Object] { FRefs.remove(Object); });
    FRefs.insert(Object, ref);
    return TValue::Object(Class, ref.get(), ref);
}

// For objects that no form factory made, too. The class given first stays recorded on the object,
// and the one-argument Wrap goes by it from then on.
TValue TFormManualWidgets::Wrap(QObject *Object, const QString &ClassName)
{
    const TScriptClass *cls = ClassNamed(ClassName);
    if (!Object || !cls)
        return TValue::Null();
    if (!Object->property(cClassProperty).isValid())
        Object->setProperty(cClassProperty, cls->Name());
    return Make(Object, cls);
}

// An object that was neither adopted nor wrapped with a class name has no recorded class;
// ClassNamed finds nothing and the script gets Null.
TValue TFormManualWidgets::Wrap(QObject *Object)
{
    if (!Object)
        return TValue::Null();
    return Make(Object, ClassNamed(Object->property(cClassProperty).toString()));
}

// Gives null for a value that is no object, for an object deleted meanwhile, and before
// RegisterComponent has set FComponentClass. Callers read null as "no object", for instance when a
// script clears Parent.
QObject *TFormManualWidgets::Unwrap(const TValue &Value) const
{
    if (!Value.IsObject() || !FComponentClass)
        return nullptr;
    auto *ref = static_cast<TRef *>(ScriptObjectAs(Value, FComponentClass));
    return ref ? ref->Object.data() : nullptr;
}

QWidget *TFormManualWidgets::FindRoot(const QString &Name) const
{
    // Deleted roots are passed over. The first name that matches decides, so a root that is not a
    // widget, such as an action list, gives null.
    for (const QPointer<QObject> &root : FRoots)
        if (root && root->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return qobject_cast<QWidget *>(root.data());
    return nullptr;
}

void TFormManualWidgets::DeleteRoots()
{
    // A root that has been given a Qt parent since, such as a docked form, belongs to that parent
    // and is left to it. Everything below a deleted root goes with it.
    for (QPointer<QObject> &root : FRoots)
        if (root && !root->parent())
            delete root.data();
    FRoots.clear();
}

// The way from Qt signals and update cycles into the script. Script errors are caught here and
// passed to OnError, because Qt does not support exceptions that leave a slot.
void TFormManualWidgets::RunHandler(const TScriptCallback &Handler, const std::vector<TValue> &Args)
{
    if (!Handler || FStopped)
        return;
    try {
        Handler(Args);
    } catch (const EScriptError &e) {
        // After one of these errors no handler of this registry runs again, since a script stuck
        // in a loop would use up its limit at every event. Other script errors are only reported,
        // and the next event calls the handler again.
        if (e.Kind() == TScriptErrorKind::StatementLimit || e.Kind() == TScriptErrorKind::MemoryLimit
            || e.Kind() == TScriptErrorKind::Halted)
            FStopped = true;
        // Gives, for example, "FManual.pas(12,5): message". The message is filled in last, so a
        // "%1" inside it is not taken for a place marker.
        if (OnError)
            OnError(QStringLiteral("%1(%2,%3): %4")
                        .arg(e.UnitName().isEmpty() ? MainScriptName : e.UnitName() + QStringLiteral(".pas"))
                        .arg(e.Row())
                        .arg(e.Col())
                        .arg(e.Message()));
    } catch (const Exception &e) {
        if (OnError)
            OnError(e.Message());
    }
}

QAction *TFormManualWidgets::ActionOf(QObject *Button)
{
    // A bound action is returned directly; the search by name below runs only while the button
    // knows no more than a name.
    if (auto *action = qobject_cast<QAction *>(Button->property(cActionProperty).value<QObject *>()))
        return action;
    const QString name = Button->property("ovActionName").toString();
    if (name.isEmpty())
        return nullptr;
    // The whole tree under the outermost script object is searched, because the action usually
    // sits in an action list beside the button and not above it. A hit is bound at once, so the
    // search is not repeated.
    for (auto *action : Owner(Button)->findChildren<QAction *>())
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            BindAction(Button, action);
            return action;
        }
    return nullptr;
}

void TFormManualWidgets::BindAction(QObject *Button, QAction *Action)
{
    auto *b = qobject_cast<QToolButton *>(Button);
    // Without this the former action would go on overwriting the button's text and enabled state
    // with each change.
    if (auto *old = qobject_cast<QAction *>(Button->property(cActionProperty).value<QObject *>()))
        disconnect(old, &QAction::changed, b, nullptr);
    b->setProperty(cActionProperty, QVariant::fromValue<QObject *>(Action));
    // A button that loses its action keeps the texts and the enabled state it had last.
    if (!Action)
        return;
    // The button shows the action's caption and enabled state, not its check.
    // A script reading the button's caption or hint gets the action's as it gave them.
    auto follow = [this, b, Action] {
        // Both the given and the shown text are copied, so reading the button's Caption returns
        // the script's own "Start" even while a translation is displayed.
        b->setProperty(cCaptionProperty, Caption(Action));
        b->setProperty(cCaptionShownProperty, Action->text());
        b->setText(Action->text());
        b->setEnabled(Action->isEnabled());
        b->setProperty(cHintProperty, Hint(Action));
        b->setProperty(cHintShownProperty, Action->toolTip());
        b->setToolTip(Action->toolTip());
    };
    // The signal tells only of later changes, so the present state is taken over by a direct call.
    follow();
    // The button as context ends the connection when the button is deleted, and it is also what
    // the disconnect above goes by.
    connect(Action, &QAction::changed, b, follow);
}

QString TFormManualWidgets::Translated(const QString &Text) const
{
    if (Text.isEmpty() || FTextContext.isEmpty())
        return Text;
    // Qt returns the text itself when it finds no translation, so untranslated captions appear as
    // the script wrote them.
    return QCoreApplication::translate(FTextContext.constData(), Text.toUtf8().constData());
}

void TFormManualWidgets::KeepText(QObject *Object)
{
    // Registers the object for Retranslate. The map's key is a bare address; the QPointer beside
    // it tells whether the object still lives.
    QPointer<QObject> &kept = FTexted[Object];
    if (kept != Object) // new, or a new object where a deleted one was
        kept = Object;
}

void TFormManualWidgets::SetCaption(QObject *Object, const QString &Text)
{
    const QString shown = Translated(Text);
    // The properties must be written before ShowCaption. Setting an action's text emits changed,
    // and the buttons bound to it read these properties through Caption at that moment; in the
    // other order they would keep the translated text as the script's own.
    Object->setProperty(cCaptionProperty, Text);
    Object->setProperty(cCaptionShownProperty, shown);
    KeepText(Object);
    ShowCaption(Object, shown);
}

QString TFormManualWidgets::Caption(const QObject *Object) const
{
    // The script reads what an action shows unless it is the script's own text.
    if (auto *action = qobject_cast<const QAction *>(Object); action && !ShowsScriptCaption(Object))
        return action->text();
    return Object->property(cCaptionProperty).toString();
}

void TFormManualWidgets::SetHint(QObject *Object, const QString &Text)
{
    const QString shown = Translated(Text);
    // Properties first here as well, because setToolTip on an action also emits changed and bound
    // buttons read the hint at once.
    Object->setProperty(cHintProperty, Text);
    Object->setProperty(cHintShownProperty, shown);
    KeepText(Object);
    SetToolTipOf(Object, shown);
}

QString TFormManualWidgets::Hint(const QObject *Object) const
{
    // Without a script hint, or after the program replaced it, the tool tip now shown is returned.
    // For an action with no tool tip of its own Qt answers with a text made from its caption.
    return ShowsScriptHint(Object) ? Object->property(cHintProperty).toString() : ToolTipOf(Object);
}

void TFormManualWidgets::Retranslate()
{
    // The living objects are collected first because SetCaption and SetHint write to FTexted
    // through KeepText, which must not happen while it is being walked. Entries of deleted objects
    // are dropped on the way.
    std::vector<QObject *> objects;
    for (auto it = FTexted.begin(); it != FTexted.end();)
        if (it.value()) {
            objects.push_back(it.value());
            ++it;
        } else {
            it = FTexted.erase(it);
        }
    for (QObject *object : objects) {
        // Starts from the text the script gave, not from the one shown, so changing the language
        // repeatedly does not translate a translation. Texts the program has replaced are left as
        // they are.
        if (ShowsScriptCaption(object))
            SetCaption(object, object->property(cCaptionProperty).toString());
        if (ShowsScriptHint(object))
            SetHint(object, object->property(cHintProperty).toString());
    }
}

void TFormManualWidgets::UpdateActions()
{
    std::erase_if(FButtons, [](const QPointer<QObject> &b) { return b.isNull(); });
    // Buttons that know their action only by name are bound before the handlers run, so they
    // already follow what an OnUpdate changes in this cycle.
    for (const QPointer<QObject> &button : FButtons)
        ActionOf(button);
    std::erase_if(FActions, [](const QPointer<QAction> &a) { return a.isNull(); });
    const std::vector<QPointer<QAction>> actions = FActions; // a handler may add actions
    // Each action is tested again just before its turn, since an earlier handler may have caused
    // its deletion. The callback is copied because the script may assign a new OnUpdate while the
    // old one runs.
    for (const QPointer<QAction> &action : actions)
        if (action)
            if (const TScriptCallback handler = EventsOf(action).OnUpdate)
                RunHandler(handler, { Wrap(action) });
}

QObject *TFormManualWidgets::Owner(QObject *Object) const
{
    // The outermost script object around it (Qt puts helpers such as a page control's
    // page stack between them).
    QObject *owner = Object;
    // Goes on to the top instead of stopping at the first hit: for a button in a panel on a form
    // the result is the form. An object with no script object above it is its own owner.
    for (QObject *p = Object->parent(); p; p = p->parent())
        if (p->property(cClassProperty).isValid())
            owner = p;
    return owner;
}

// A new object of a form file: named later by the reader, numbered in its form.
void TFormManualWidgets::Adopt(QObject *Object, const TValue &Parent, const QString &ClassName)
{
    // Must come before the factory's Wrap, which looks the class up in this property.
    Object->setProperty(cClassProperty, ClassName);
    Object->setProperty(cIndexProperty, FNextIndex++);
    // Without a script object as parent, the object becomes a root that DeleteRoots has to delete;
    // the others are deleted by their Qt parent.
    if (!Unwrap(Parent))
        FRoots.emplace_back(Object);
    // A page control's pages are shown by their page control, one at a time.
    if (auto *widget = qobject_cast<QWidget *>(Object);
        widget && widget->parentWidget() && !qobject_cast<QStackedWidget *>(widget->parentWidget())) {
        WatchAlign(widget->parentWidget());
        // Qt does not show a child by itself when it is added to a parent that is already visible.
        widget->show();
    }
}

// Makes the parent lay out its aligned children whenever it is resized or shown. Called each time
// a child is added; the flag lets the later calls return at once.
void TFormManualWidgets::WatchAlign(QWidget *Parent)
{
    if (Parent->property("ovAlignWatched").toBool())
        return;
    Parent->setProperty("ovAlignWatched", true);
    Parent->installEventFilter(this);
}

bool TFormManualWidgets::eventFilter(QObject *Watched, QEvent *Event)
{
    // Realign resizes the children; those that are watched get a Resize of their own and lay out
    // theirs, so nested panels settle from the outside in. The event itself is passed on.
    if (Event->type() == QEvent::Resize || Event->type() == QEvent::Show)
        if (auto *widget = qobject_cast<QWidget *>(Watched))
            Realign(widget);
    return QObject::eventFilter(Watched, Event);
}

TFormManualAlign TFormManualWidgets::AlignOf(const QObject *Object)
{
    // A missing property reads as 0, alNone, and Realign leaves such a control where it is.
    return TFormManualAlign(Object->property(cAlignProperty).toInt());
}

void TFormManualWidgets::SetAlign(QWidget *Widget, TFormManualAlign Align)
{
    Widget->setProperty(cAlignProperty, int(Align));
    // Without a parent the alignment is only noted; it takes effect when the Parent property
    // places the control.
    if (Widget->parentWidget())
        Realign(Widget->parentWidget());
}

// Shares out the parent's area in fixed passes, whatever the order in which children were made.
// Example with 800 x 600: a top child 50 high gets 0,0,800,50, then a left child 100 wide gets
// 0,50,100,550, and the client child the rest, 100,50,700,550. Children with the same alignment
// are placed one after another in child order.
void TFormManualWidgets::Realign(QWidget *Parent)
{
    // The contents area leaves out the frame, so children do not cover a panel's border.
    QRect rest = Parent->contentsRect();
    const auto children = Parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const TFormManualAlign pass : { TFormManualAlign::Top, TFormManualAlign::Bottom,
             TFormManualAlign::Left, TFormManualAlign::Right, TFormManualAlign::Client })
        for (QWidget *child : children) {
            // Hidden children give up their room, which is why changing Visible has to call
            // Realign.
            if (child->isHidden() || AlignOf(child) != pass)
                continue;
            QRect r = rest;
            switch (pass) {
            case TFormManualAlign::Top:
                r.setHeight(child->height());
                // QRect's bottom is top + height - 1: a child at 0 with height 50 ends at 49, so
                // the rest starts at 50. The other sides need their 1 for the same reason.
                rest.setTop(r.bottom() + 1);
                break;
            case TFormManualAlign::Bottom:
                r.setTop(rest.bottom() - child->height() + 1);
                rest.setBottom(r.top() - 1);
                break;
            case TFormManualAlign::Left:
                r.setWidth(child->width());
                rest.setLeft(r.right() + 1);
                break;
            case TFormManualAlign::Right:
                r.setLeft(rest.right() - child->width() + 1);
                rest.setRight(r.left() - 1);
                break;
            // A client child takes the rest without reducing it, so several of them lie over one
            // another. The panel's caption label depends on this.
            default:
                break;
            }
            child->setGeometry(r);
        }
}

void TFormManualWidgets::Register(TScriptHost &Host)
{
    // Names units that get no class from the methods below as well, such as SysUtils.
    for (const char *unit : { "SysUtils", "Classes", "Controls", "Forms", "ExtCtrls", "Buttons",
             "ComCtrls", "ActnList", "ImgList" })
        Host.Unit(QLatin1String(unit));
    // The order matters: the control, action and image-list classes derive from FComponentClass,
    // set by the first call, and the buttons and pages look up TControl, which RegisterControls
    // adds.
    RegisterComponent(Host);
    RegisterControls(Host);
    RegisterButtons(Host);
    RegisterPages(Host);
    RegisterActions(Host);
}

void TFormManualWidgets::RegisterComponent(TScriptHost &Host)
{
    auto component = Host.Unit(QStringLiteral("Classes")).AddClass<TRef>(QStringLiteral("TComponent"));
    // Points into the host's class and is what Unwrap checks values against, so the host has to
    // outlive the use of this pointer.
    FComponentClass = &component.Class();
    FClasses.insert(QStringLiteral("tcomponent"), FComponentClass);
    component
        .Property(
            QStringLiteral("Name"),
            [](TRef &r) { return TValue(NeedObject<QObject>(r.Object, "component")->objectName()); },
            [](TRef &r, const TValue &v) {
                NeedObject<QObject>(r.Object, "component")->setObjectName(v.AsString());
            })
        .Property(
            QStringLiteral("Tag"),
            [](TRef &r) {
                return TValue(NeedObject<QObject>(r.Object, "component")
                                  ->property(cTagProperty)
                                  .toLongLong());
            },
            [](TRef &r, const TValue &v) {
                NeedObject<QObject>(r.Object, "component")->setProperty(cTagProperty, qlonglong(v.AsInteger()));
            })
        .Property(QStringLiteral("ComponentIndex"),
            [](TRef &r) {
                return TValue(NeedObject<QObject>(r.Object, "component")
                                  ->property(cIndexProperty)
                                  .toLongLong());
            })
        .Property(QStringLiteral("Owner"),
            [this](TRef &r) { return Wrap(Owner(NeedObject<QObject>(r.Object, "component"))); })
        .Method(QStringLiteral("FindComponent"), 1, 1, [this](TRef &r, const TScriptArgs &a) {
            // The search covers everything under the outermost script object, so asking a button
            // finds a component in a neighbouring panel too.
            QObject *owner = Owner(NeedObject<QObject>(r.Object, "component"));
            const QString name = a.Str(0);
            // Unnamed objects have an empty object name, so without this test an empty name would
            // find the first of them.
            if (name.isEmpty())
                return TValue::Null();
            for (QObject *o : owner->findChildren<QObject *>())
                if (o->property(cClassProperty).isValid()
                    && o->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    return Wrap(o);
            return TValue::Null();
        });
}

void TFormManualWidgets::RegisterControls(TScriptHost &Host)
{
    TScriptHostUnit &controls = Host.Unit(QStringLiteral("Controls"));
    const char *const aligns[] = { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient" };
    // The values are the positions AlignFromValue accepts as numbers, so both tables must keep the
    // same order.
    for (int i = 0; i < 6; ++i)
        controls.AddConstant(QLatin1String(aligns[i]), TValue(qint64(i)));
    auto control
        = controls.AddClass<TRef, TRef>(QStringLiteral("TControl"), *FComponentClass);
    const TScriptClass &controlClass = control.Class();
    FClasses.insert(QStringLiteral("tcontrol"), &controlClass);
    // The accessors below reach the widget through this, so a deleted control raises a script
    // error in each of them.
    auto widget = [](TRef &r) { return NeedObject<QWidget>(r.Object, "control"); };
    // Makes the getter for one side; only the first letter of What counts, and any letter other
    // than L, T or W means the height. The returned lambda keeps the pointer, so What must be a
    // string literal.
    auto geometry = [widget](const char *What) {
        return [widget, What](TRef &r) {
            const QRect g = widget(r)->geometry();
            switch (What[0]) {
            case 'L':
                return TValue(qint64(g.left()));
            case 'T':
                return TValue(qint64(g.top()));
            case 'W':
                return TValue(qint64(g.width()));
            default:
                return TValue(qint64(g.height()));
            }
        };
    };
    auto setGeometry = [widget](const char *What) {
        return [widget, What](TRef &r, const TValue &v) {
            QWidget *w = widget(r);
            QRect g = w->geometry();
            // Keeps the value within what int geometry can take: 5000000000 becomes 100000. A
            // negative width or height becomes 0 further down.
            const int value = int(std::clamp<qint64>(v.AsInteger(), -100000, 100000));
            switch (What[0]) {
            case 'L':
                g.moveLeft(value);
                break;
            case 'T':
                g.moveTop(value);
                break;
            case 'W':
                g.setWidth(std::max(0, value));
                break;
            default:
                g.setHeight(std::max(0, value));
            }
            w->setGeometry(g);
            // The parent's alignment has the last word: a control with alTop keeps a new height
            // but gets its position and width back.
            if (w->parentWidget())
                Realign(w->parentWidget());
        };
    };
    control
        .Property(
            QStringLiteral("Parent"),
            [this, widget](TRef &r) {
                // Walks past Qt's helpers: for a page this gives the page control, not the stack
                // between them.
                for (QObject *p = widget(r)->parent(); p; p = p->parent())
                    if (p->property(cClassProperty).isValid())
                        return Wrap(p);
                return TValue::Null();
            },
            [this, widget](TRef &r, const TValue &v) {
                QWidget *w = widget(r);
                auto *target = qobject_cast<QWidget *>(Unwrap(v));
                if (!target) { // without a parent a control is not shown
                    // The Qt parent stays the same, so the control still has someone to delete it.
                    w->hide();
                    return;
                }
                // Starts at the target itself, so placing a control in itself is refused along
                // with placing it in one of its descendants; either would make a ring of parents.
                for (QWidget *p = target; p; p = p->parentWidget())
                    if (p == w)
                        throw EScriptRuntimeError(
                            QStringLiteral("A control cannot be placed inside itself"));
                // Read before addTab or setParent changes it, as the former parent has to close
                // the gap.
                QWidget *old = w->parentWidget();
                // Whatever is placed on a page control becomes a page of it, with the caption it
                // was given as the tab text.
                if (auto *tabs = qobject_cast<QTabWidget *>(target)) {
                    tabs->addTab(w, ShownCaptionOf(w));
                } else {
                    w->setParent(target);
                    WatchAlign(target);
                    // QWidget::setParent hides the widget, so it has to be shown again.
                    w->show();
                    Realign(target);
                }
                if (old && old != target)
                    Realign(old);
            })
        .Property(
            QStringLiteral("Align"), [widget](TRef &r) { return TValue(qint64(AlignOf(widget(r)))); },
            [widget](TRef &r, const TValue &v) { SetAlign(widget(r), AlignFromValue(v)); })
        .Property(
            QStringLiteral("Visible"), [widget](TRef &r) { return TValue(!widget(r)->isHidden()); },
            [widget](TRef &r, const TValue &v) {
                // The getter asks isHidden and not isVisible, so a control on a form that is not
                // shown yet still reads as visible to the script.
                QWidget *w = widget(r);
                w->setVisible(v.AsBoolean());
                if (w->parentWidget())
                    Realign(w->parentWidget());
            })
        .Property(
            QStringLiteral("Enabled"), [widget](TRef &r) { return TValue(widget(r)->isEnabled()); },
            [widget](TRef &r, const TValue &v) { widget(r)->setEnabled(v.AsBoolean()); })
        .Property(
            QStringLiteral("Hint"), [this, widget](TRef &r) { return TValue(Hint(widget(r))); },
            [this, widget](TRef &r, const TValue &v) { SetHint(widget(r), v.AsString()); })
        .Property(
            QStringLiteral("Caption"), [this, widget](TRef &r) { return TValue(Caption(widget(r))); },
            [this, widget](TRef &r, const TValue &v) { SetCaption(widget(r), v.AsString()); })
        .Property(QStringLiteral("Left"), geometry("L"), setGeometry("L"))
        .Property(QStringLiteral("Top"), geometry("T"), setGeometry("T"))
        .Property(QStringLiteral("Width"), geometry("W"), setGeometry("W"))
        .Property(QStringLiteral("Height"), geometry("H"), setGeometry("H"))
        .Property(QStringLiteral("ClientWidth"), geometry("W"), setGeometry("W"))
        .Property(QStringLiteral("ClientHeight"), geometry("H"), setGeometry("H"));

    auto form = Host.Unit(QStringLiteral("Forms")).AddClass<TRef, TRef>(QStringLiteral("TForm"), controlClass);
    FClasses.insert(QStringLiteral("tform"), &form.Class());
    form.FormFactory([this](const TValue &parent) {
            // Without a parent this is a window of its own, and Adopt does not show it; the
            // script's Show or the program does.
            auto *w = new QWidget(qobject_cast<QWidget *>(Unwrap(parent)));
            Adopt(w, parent, QStringLiteral("TForm"));
            WatchAlign(w);
            return Wrap(w);
        })
        .Method(QStringLiteral("Show"), 0, 0,
            [widget](TRef &r, const TScriptArgs &) {
                widget(r)->show();
                return TValue();
            })
        .Method(QStringLiteral("Hide"), 0, 0, [widget](TRef &r, const TScriptArgs &) {
            widget(r)->hide();
            return TValue();
        });
    // The diagnostic frames of the manual-mode form: lent to the script form, never made
    // by a form file.
    for (const char *frame : { "TFrAlarmList", "TFrAlarmProtocol", "TFrPlcStateSheet" }) {
        auto f = Host.Unit(QStringLiteral("Forms")).AddClass<TRef, TRef>(QLatin1String(frame), controlClass);
        FClasses.insert(QString::fromLatin1(frame).toLower(), &f.Class());
    }

    auto panel = Host.Unit(QStringLiteral("ExtCtrls"))
                     .AddClass<TRef, TRef>(QStringLiteral("TPanel"), controlClass);
    FClasses.insert(QStringLiteral("tpanel"), &panel.Class());
    panel.FormFactory([this](const TValue &parent) {
        auto *w = new QFrame(qobject_cast<QWidget *>(Unwrap(parent)));
        w->setFrameShape(QFrame::Panel);
        w->setFrameShadow(QFrame::Raised);
        // A plain helper without a script class, so scripts do not find it among the components.
        // ShowCaption finds it as the panel's direct label child.
        auto *label = new QLabel(w);
        label->setAlignment(Qt::AlignCenter);
        // Mouse events go on to the panel under the label.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Realign stretches the label over what the aligned controls leave free, which centres the
        // caption there.
        label->setProperty(cAlignProperty, int(TFormManualAlign::Client));
        // Keeps the caption beneath the controls placed on the panel.
        label->lower();
        Adopt(w, parent, QStringLiteral("TPanel"));
        WatchAlign(w);
        return Wrap(w);
    });
}

void TFormManualWidgets::RegisterButtons(TScriptHost &Host)
{
    auto button = Host.Unit(QStringLiteral("Buttons"))
                      .AddClass<TRef, TRef>(QStringLiteral("TSpeedButton"), *ClassNamed(QStringLiteral("TControl")));
    FClasses.insert(QStringLiteral("tspeedbutton"), &button.Class());
    auto need = [](TRef &r) { return NeedObject<QToolButton>(r.Object, "button"); };
    button
        .FormFactory([this](const TValue &parent) {
            auto *b = new QToolButton(qobject_cast<QWidget *>(Unwrap(parent)));
            // Needed for setChecked to show the down state at all.
            b->setCheckable(true);
            b->setAutoRaise(false);
            // Qt toggles a checkable button itself; the down state follows Delphi's rules.
            connect(b, &QToolButton::clicked, this, [this, b] {
                // Reads the state from before the click, since Qt's checked state has already
                // flipped. In a group, a button that is down stays down unless AllowAllUp is set;
                // one that is up goes down. Outside a group SetButtonDown lifts it again, so it
                // acts as a plain push button.
                const bool down = b->property(cDownProperty).toBool();
                const bool allUp = b->property(cAllUpProperty).toBool();
                SetButtonDown(b, down ? !allUp : true);
                const TValue self = Wrap(b);
                // Runs after the state has changed, so OnClick reads the new Down value. The
                // button's action follows after it.
                RunHandler(EventsOf(b).OnClick, { self });
                if (QAction *action = ActionOf(b))
                    action->trigger();
            });
            Adopt(b, parent, QStringLiteral("TSpeedButton"));
            // Listed so that UpdateActions can bind a button whose action is known only by name.
            FButtons.emplace_back(b);
            return Wrap(b);
        })
        .Property(
            QStringLiteral("Down"), [need](TRef &r) { return TValue(need(r)->property(cDownProperty).toBool()); },
            [need](TRef &r, const TValue &v) { SetButtonDown(need(r), v.AsBoolean()); })
        .Property(
            QStringLiteral("GroupIndex"),
            [need](TRef &r) { return TValue(need(r)->property(cGroupProperty).toLongLong()); },
            [need](TRef &r, const TValue &v) {
                QToolButton *b = need(r);
                b->setProperty(cGroupProperty, qlonglong(v.AsInteger()));
                // A button leaving its group may not stay down, as SetButtonDown allows that only
                // within a group.
                if (v.AsInteger() == 0)
                    SetButtonDown(b, false);
            })
        .Property(
            QStringLiteral("AllowAllUp"),
            [need](TRef &r) { return TValue(need(r)->property(cAllUpProperty).toBool()); },
            [need](TRef &r, const TValue &v) { need(r)->setProperty(cAllUpProperty, v.AsBoolean()); })
        .Property(
            QStringLiteral("Action"),
            [this, need](TRef &r) { return Wrap(ActionOf(need(r))); },
            [this, need](TRef &r, const TValue &v) {
                QToolButton *b = need(r);
                // A string is kept as a name, and the binding is cleared because a string unwraps
                // to null; ActionOf looks the name up later, so the action need not exist yet. An
                // object is bound at once, and the empty name stops any later search.
                b->setProperty("ovActionName", v.IsString() ? v.RawString() : QString());
                BindAction(b, qobject_cast<QAction *>(Unwrap(v)));
            })
        .Event(QStringLiteral("OnClick"), [](TRef &r, TScriptCallback h) {
            EventsOf(NeedObject<QToolButton>(r.Object, "button")).OnClick = std::move(h);
        });
}

void TFormManualWidgets::RegisterPages(TScriptHost &Host)
{
    TScriptHostUnit &unit = Host.Unit(QStringLiteral("ComCtrls"));
    const TScriptClass &controlClass = *ClassNamed(QStringLiteral("TControl"));
    auto pages = unit.AddClass<TRef, TRef>(QStringLiteral("TPageControl"), controlClass);
    FClasses.insert(QStringLiteral("tpagecontrol"), &pages.Class());
    auto tabs = [](TRef &r) { return NeedObject<QTabWidget>(r.Object, "page control"); };
    pages
        .FormFactory([this](const TValue &parent) {
            auto *t = new QTabWidget(qobject_cast<QWidget *>(Unwrap(parent)));
            Adopt(t, parent, QStringLiteral("TPageControl"));
            return Wrap(t);
        })
        .Property(
            QStringLiteral("ActivePage"), [this, tabs](TRef &r) { return Wrap(tabs(r)->currentWidget()); },
            [this, tabs](TRef &r, const TValue &v) {
                QTabWidget *t = tabs(r);
                // Null or a page of another control gives -1 here, and the active page stays.
                const int index = t->indexOf(qobject_cast<QWidget *>(Unwrap(v)));
                if (index >= 0)
                    t->setCurrentIndex(index);
            })
        .Property(
            QStringLiteral("ActivePageIndex"), [tabs](TRef &r) { return TValue(qint64(tabs(r)->currentIndex())); },
            [tabs](TRef &r, const TValue &v) {
                QTabWidget *t = tabs(r);
                const qint64 index = v.AsInteger();
                // An index outside the pages is ignored without an error.
                if (index >= 0 && index < t->count())
                    t->setCurrentIndex(int(index));
            })
        .Property(QStringLiteral("PageCount"), [tabs](TRef &r) { return TValue(qint64(tabs(r)->count())); });

    auto sheet = unit.AddClass<TRef, TRef>(QStringLiteral("TTabSheet"), controlClass);
    FClasses.insert(QStringLiteral("ttabsheet"), &sheet.Class());
    auto page = [](TRef &r) { return NeedObject<QWidget>(r.Object, "tab sheet"); };
    sheet
        .FormFactory([this](const TValue &parent) {
            QObject *owner = Unwrap(parent);
            // On a page control the sheet is made without a parent, because addTab moves it into
            // the page stack.
            auto *w = new QWidget(qobject_cast<QTabWidget *>(owner) ? nullptr : qobject_cast<QWidget *>(owner));
            // Has to come before Adopt, which recognises a page by its stack and then does not
            // call show(); otherwise the new page could appear over the active one.
            if (auto *t = qobject_cast<QTabWidget *>(owner))
                t->addTab(w, QString());
            Adopt(w, parent, QStringLiteral("TTabSheet"));
            WatchAlign(w);
            return Wrap(w);
        })
        .Property(
            QStringLiteral("PageControl"), [this, page](TRef &r) { return Wrap(TabWidgetOf(page(r))); },
            [this, page](TRef &r, const TValue &v) {
                QWidget *w = page(r);
                // A value that is not a page control is ignored, and the sheet stays where it is.
                if (auto *t = qobject_cast<QTabWidget *>(Unwrap(v)))
                    t->addTab(w, ShownCaptionOf(w));
            })
        .Property(
            QStringLiteral("TabVisible"),
            [page](TRef &r) {
                QTabWidget *t = TabWidgetOf(page(r));
                return TValue(t && t->isTabVisible(t->indexOf(page(r))));
            },
            [page](TRef &r, const TValue &v) {
                // Hides only the tab: the page stays in the control and PageCount still counts it.
                // A sheet outside a page control ignores the setting and reads as False.
                if (QTabWidget *t = TabWidgetOf(page(r)))
                    t->setTabVisible(t->indexOf(page(r)), v.AsBoolean());
            });
}

void TFormManualWidgets::RegisterActions(TScriptHost &Host)
{
    TScriptHostUnit &unit = Host.Unit(QStringLiteral("ActnList"));
    auto list = unit.AddClass<TRef, TRef>(QStringLiteral("TActionList"), *FComponentClass);
    FClasses.insert(QStringLiteral("tactionlist"), &list.Class());
    list.FormFactory([this](const TValue &parent) {
            // Has no behaviour of its own: it is the parent of its actions and carries the image
            // list that ShowImageOf falls back on.
            auto *o = new QObject(Unwrap(parent));
            Adopt(o, parent, QStringLiteral("TActionList"));
            return Wrap(o);
        })
        .Property(
            QStringLiteral("Images"),
            [this](TRef &r) {
                return Wrap(NeedObject<QObject>(r.Object, "action list")->property(cImagesProperty).value<QObject *>());
            },
            [this](TRef &r, const TValue &v) {
                NeedObject<QObject>(r.Object, "action list")
                    ->setProperty(cImagesProperty, QVariant::fromValue<QObject *>(Unwrap(v)));
            });

    auto action = unit.AddClass<TRef, TRef>(QStringLiteral("TAction"), *FComponentClass);
    FClasses.insert(QStringLiteral("taction"), &action.Class());
    auto need = [](TRef &r) { return NeedObject<QAction>(r.Object, "action"); };
    action
        .FormFactory([this](const TValue &parent) {
            auto *a = new QAction(Unwrap(parent));
            // A user's trigger, a click on a bound button and the script's Execute all arrive
            // here, so OnExecute has this one call.
            connect(a, &QAction::triggered, this, [this, a] {
                RunHandler(EventsOf(a).OnExecute, { Wrap(a) });
            });
            // Listed for UpdateActions, which calls OnUpdate in each cycle.
            FActions.emplace_back(a);
            Adopt(a, parent, QStringLiteral("TAction"));
            return Wrap(a);
        })
        .Property(
            QStringLiteral("Caption"), [this, need](TRef &r) { return TValue(Caption(need(r))); },
            [this, need](TRef &r, const TValue &v) { SetCaption(need(r), v.AsString()); })
        .Property(
            QStringLiteral("Hint"), [this, need](TRef &r) { return TValue(Hint(need(r))); },
            [this, need](TRef &r, const TValue &v) { SetHint(need(r), v.AsString()); })
        .Property(
            QStringLiteral("Enabled"), [need](TRef &r) { return TValue(need(r)->isEnabled()); },
            [need](TRef &r, const TValue &v) { need(r)->setEnabled(v.AsBoolean()); })
        .Property(
            QStringLiteral("Visible"), [need](TRef &r) { return TValue(need(r)->isVisible()); },
            [need](TRef &r, const TValue &v) { need(r)->setVisible(v.AsBoolean()); })
        .Property(
            QStringLiteral("Checked"), [need](TRef &r) { return TValue(need(r)->isChecked()); },
            [need](TRef &r, const TValue &v) {
                QAction *a = need(r);
                // Setting False on a plain action leaves it uncheckable, so that triggering it
                // does not toggle anything. Once checkable, an action stays so.
                a->setCheckable(a->isCheckable() || v.AsBoolean());
                a->setChecked(v.AsBoolean());
            })
        .Property(
            QStringLiteral("ImageIndex"),
            [need](TRef &r) {
                // As in ShowImageOf, an unset index must read as -1 and not as the 0 of an invalid
                // QVariant.
                const QVariant index = need(r)->property(cImageIndexProperty);
                return TValue(qint64(index.isValid() ? index.toInt() : -1));
            },
            [need](TRef &r, const TValue &v) {
                QAction *a = need(r);
                // Values below -1 become -1, no picture. The upper bound only keeps the number
                // within int; an index beyond the list just shows no icon.
                a->setProperty(cImageIndexProperty, int(std::clamp<qint64>(v.AsInteger(), -1, 1 << 20)));
                ShowImageOf(a);
            })
        .Method(QStringLiteral("Execute"), 0, 0,
            [need](TRef &r, const TScriptArgs &) {
                need(r)->trigger();
                // Returns True whether or not an OnExecute handler is assigned.
                return TValue(true);
            })
        .Event(QStringLiteral("OnExecute"),
            [need](TRef &r, TScriptCallback h) { EventsOf(need(r)).OnExecute = std::move(h); })
        .Event(QStringLiteral("OnUpdate"),
            [need](TRef &r, TScriptCallback h) { EventsOf(need(r)).OnUpdate = std::move(h); });

    auto images = Host.Unit(QStringLiteral("ImgList"))
                      .AddClass<TRef, TRef>(QStringLiteral("TImageList"), *FComponentClass);
    FClasses.insert(QStringLiteral("timagelist"), &images.Class());
    auto imageList = [](TRef &r) { return NeedObject<TFormManualImageList>(r.Object, "image list"); };
    images
        .FormFactory([this](const TValue &parent) {
            // Pictures are 16 x 16 until the form file or script sets Width and Height.
            auto *l = new TFormManualImageList(16, 16, Unwrap(parent));
            Adopt(l, parent, QStringLiteral("TImageList"));
            return Wrap(l);
        })
        .Property(
            QStringLiteral("Width"), [imageList](TRef &r) { return TValue(qint64(imageList(r)->List().Width())); },
            [imageList](TRef &r, const TValue &v) {
                TEkImageList &l = imageList(r)->List();
                // SetSize takes both sides, so the other one is passed on unchanged. The limit of
                // 1 to 1024 rules out empty pictures and sizes that would take up huge amounts of
                // memory.
                l.SetSize(int(std::clamp<qint64>(v.AsInteger(), 1, 1024)), l.Height());
            })
        .Property(
            QStringLiteral("Height"), [imageList](TRef &r) { return TValue(qint64(imageList(r)->List().Height())); },
            [imageList](TRef &r, const TValue &v) {
                TEkImageList &l = imageList(r)->List();
                l.SetSize(l.Width(), int(std::clamp<qint64>(v.AsInteger(), 1, 1024)));
            })
        .Property(QStringLiteral("Count"), [imageList](TRef &r) { return TValue(qint64(imageList(r)->List().Count())); });
}
