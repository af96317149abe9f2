/*
 * Builds the controls of an item frame once from a table and binds them anew to each item
 * attached. The constructor walks the table's sections, MakeField creates one control or sub-frame
 * per row, and FBound remembers which table row belongs to which control. On attach, BindField
 * fetches the item's parameters through the row's accessors and hands them to the control.
 * MakeField and BindField switch over the same kinds, and BindField casts without a check, so a
 * change of the widget made for a kind must be made in both. The table is referred to, not copied,
 * and has to outlive the frame.
 */
#include "Editor/RItemFrameTable.h"

#include "Common/OvBaseObjects.h"
#include "Editor/RPointRefFrames.h"
#include "ItemTypes/OvPointRefs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace
{

// Puts a field and its unit label side by side in one holder. MakeField later finds the label as
// the QLabel below the holder, so a second label in here would make that search ambiguous.
QWidget *TableFieldRow(QWidget *Parent, QWidget *Field, const QString &Unit, const QString &UnitName)
{
    auto *w = new QWidget(Parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    Field->setParent(w);
    l->addWidget(Field);
    auto *u = new QLabel(Unit, w);
    u->setObjectName(UnitName);
    l->addWidget(u);
    return w;
}

// A caption of the tables as shown: the tables keep the German text (marked for the
// translation in the context of this class), the language chosen turns it when it is shown.
QString Shown(const QString &Text)
{
    // The UTF-8 copy lives until the end of this expression, long enough for translate to read it.
    return Text.isEmpty() ? Text : QCoreApplication::translate("TFrItemTable", Text.toUtf8().constData());
}

QStringList Shown(const QStringList &Texts)
{
    QStringList result;
    for (const QString &t : Texts)
        result << Shown(t);
    return result;
}

// The size a caption names, as a message names it: "Breite:" gives "Breite".
QString SizeName(const QString &Caption)
{
    QString name = Caption.trimmed();
    // One colon goes, and the second trim takes a blank that stood before it, so "Breite :" also
    // gives "Breite".
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

template <class T> T *TableParam(const TItemField &F, size_t I, TItemBase *Item)
{
    if (!Item || I >= F.Params.size() || !F.Params[I])
        return nullptr;
    return dynamic_cast<T *>(F.Params[I](*Item));
}

} // namespace

// Sections appear in the order of the table. Sections that a derived frame adds in its own
// constructor follow those on the same page.
TFrItemTable::TFrItemTable(QWidget *parent, const TItemFrameLayout &Layout)
    : TFrItemBase(parent)
    , FLayout(Layout)
{
    setObjectName(Layout.FrameClass);
    SetHelpContext(Layout.HelpContext);
    for (const TItemSection &s : Layout.Sections) {
        QFormLayout *form = NewSection(s.Page, s.Group);
        QWidget *parentWidget = form->parentWidget();
        // The address of the table's own row is kept, not that of a copy, which is why the layout
        // must stay alive and unchanged.
        for (const TItemField &f : s.Fields)
            FBound.push_back({ &f, MakeField(parentWidget, form, f) });
    }
}

TFrItemTable::~TFrItemTable() = default;

QWidget *TFrItemTable::PagePanel(const QString &Page)
{
    // Pages are looked up by their untranslated name, so a derived frame that asks for a name from
    // the table gets the same panel instead of a second page.
    for (const auto &p : FPagePanels)
        if (p.first == Page)
            return p.second;
    QWidget *w;
    if (Page.isEmpty()) {
        w = new QWidget(Container());
        w->setObjectName(QStringLiteral("pnlMainFields"));
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        MainLayout()->addWidget(w);
    } else {
        w = NewPagePanel(QStringLiteral("pnl") + Page);
    }
    FPagePanels.emplace_back(Page, w);
    return w;
}

// Each call adds a new form below what the page already holds. The form's parentWidget is the
// group box or the plain holder, which callers use as parent for their controls.
QFormLayout *TFrItemTable::NewSection(const QString &Page, const QString &Group)
{
    QWidget *page = PagePanel(Page);
    QWidget *host = page;
    if (!Group.isEmpty()) {
        auto *box = new QGroupBox(Shown(Group), page);
        page->layout()->addWidget(box);
        host = box;
    } else {
        host = new QWidget(page);
        page->layout()->addWidget(host);
    }
    auto *form = new QFormLayout(host);
    form->setContentsMargins(2, 2, 2, 2);
    return form;
}

// Creates the control for one row, puts it into the form and gives it the row's name, under which
// Field finds it later. No item is involved yet; observers made here get their value in BindField.
QWidget *TFrItemTable::MakeField(QWidget *Parent, QFormLayout *Form, const TItemField &F)
{
    switch (F.Kind) {
    case TItemFieldKind::Point:
    case TItemFieldKind::PointXY:
    case TItemFieldKind::PosZ:
    case TItemFieldKind::PosX: {
        const auto layout = F.Kind == TItemFieldKind::Point ? TFrPointRefBase::plXYZ
            : F.Kind == TItemFieldKind::PointXY             ? TFrPointRefBase::plXY
            : F.Kind == TItemFieldKind::PosZ                ? TFrPointRefBase::plZ
                                                            : TFrPointRefBase::plX;
        auto *w = new TFrPointRefBase(Parent, layout, Shown(F.Caption));
        w->setObjectName(F.Name);
        Form->addRow(w);
        return w;
    }
    case TItemFieldKind::Rotation: {
        auto *w = new TFrPointRefRot(Parent);
        w->setObjectName(F.Name);
        Form->addRow(w);
        return w;
    }
    case TItemFieldKind::Length:
    case TItemFieldKind::Diameter:
    case TItemFieldKind::Size:
    case TItemFieldKind::Angle:
    case TItemFieldKind::Expr: {
        auto *e = new QLineEdit(Parent);
        e->setObjectName(F.Name);
        if (F.Kind == TItemFieldKind::Expr) {
            Form->addRow(Shown(F.Caption), e);
            ExpObserver(e);
            return e;
        }
        const bool length = F.Kind != TItemFieldKind::Angle;
        QWidget *row = TableFieldRow(Parent, e, length ? QStringLiteral("mm") : QStringLiteral("°"),
            TObserverHost::UnitLabelName(F.Name));
        Form->addRow(Shown(F.Caption), row);
        // Lengths get an observer that also knows the unit label and refuses values by kind: 0 is
        // refused for Size but accepted for Diameter, -1 is refused for both, and Length takes
        // either. The caption without its colon names the size in messages.
        if (length)
            CreateLengObserver(e, row->findChild<QLabel *>())
                ->SetRule(F.Kind == TItemFieldKind::Size   ? TLengthRule::Positive
                        : F.Kind == TItemFieldKind::Diameter ? TLengthRule::NotNegative
                                                             : TLengthRule::Any,
                    SizeName(Shown(F.Caption)));
        else
            ExpObserver(e);
        return e;
    }
    case TItemFieldKind::Combo: {
        auto *c = new QComboBox(Parent);
        c->setObjectName(F.Name);
        c->addItems(Shown(F.Entries));
        Form->addRow(Shown(F.Caption), c);
        ComboObserver(c);
        return c;
    }
    case TItemFieldKind::Choice:
    case TItemFieldKind::IntToggle:
    case TItemFieldKind::Toggle: {
        auto *w = new QWidget(Parent);
        w->setObjectName(F.Name);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        // A choice has one button per entry. The two toggles have a single button that carries the
        // caption itself, so their row is added below without a caption.
        const QStringList captions = F.Kind == TItemFieldKind::Choice ? F.Entries : QStringList { F.Caption };
        // Null for a Toggle, whose button goes to a boolean observer in the loop; the other two
        // kinds are the ones that use this pointer.
        TExpIntegerChoiceObserver *choice
            = F.Kind == TItemFieldKind::Toggle ? nullptr : ChoiceObserver(F.Name);
        for (int i = 0; i < captions.size(); ++i) {
            auto *b = new QToolButton(w);
            b->setObjectName(F.Name + QStringLiteral("Button") + QString::number(i));
            b->setText(Shown(captions.at(i)));
            if (i < F.Hints.size())
                b->setToolTip(Shown(F.Hints.at(i)));
            l->addWidget(b);
            // The table must give a value for each entry of a choice and two values for an
            // IntToggle; at() throws when one is missing.
            if (F.Kind == TItemFieldKind::Choice)
                choice->AddButton(b, F.Values.at(size_t(i)));
            else if (F.Kind == TItemFieldKind::IntToggle)
                choice->SetToggle(b, F.Values.at(0), F.Values.at(1));
            else
                BooleanObserver(b);
        }
        l->addStretch(1);
        if (F.Kind == TItemFieldKind::Choice)
            Form->addRow(Shown(F.Caption), w);
        else
            Form->addRow(w);
        return w;
    }
    case TItemFieldKind::Feed: {
        auto *w = new TFrItmFeed(Parent, F.Caption.isEmpty() ? tr("Vorschub:") : Shown(F.Caption));
        w->setObjectName(F.Name);
        Form->addRow(w);
        return w;
    }
    case TItemFieldKind::Tool: {
        auto *w = new TFrItmToolSelect(Parent);
        w->setObjectName(F.Name);
        w->SetToolSelectClasses(F.Tools);
        Form->addRow(w);
        return w;
    }
    case TItemFieldKind::Attach:
    case TItemFieldKind::Retract: {
        auto *w = F.Kind == TItemFieldKind::Attach
            ? new TFrItmAttach(Parent)
            : new TFrItmAttach(Parent, tr("Abfahren:"), tr("fliegendes Austauchen"),
                  tr("programmierter Halt nach der Kontur"));
        w->setObjectName(F.Name);
        Form->addRow(w);
        return w;
    }
    case TItemFieldKind::DepthSteps: {
        auto *w = new TFrItmDepthSteps(Parent);
        w->setObjectName(F.Name);
        Form->addRow(w);
        return w;
    }
    }
    return nullptr;
}

// Connects a control with the parameters of the current item. The casts rely on MakeField having
// created the matching widget for the kind.
void TFrItemTable::BindField(const TItemField &F, QWidget *Control)
{
    TItemBase *item = AktItem();
    switch (F.Kind) {
    case TItemFieldKind::Point:
    case TItemFieldKind::PointXY:
        static_cast<TFrPointRefBase *>(Control)->SetData(TableParam<TPointRef>(F, 0, item));
        break;
    case TItemFieldKind::PosZ:
        static_cast<TFrPointRefBase *>(Control)->SetDataZ(TableParam<TPosRef>(F, 0, item));
        break;
    case TItemFieldKind::PosX:
        static_cast<TFrPointRefBase *>(Control)->SetDataX(TableParam<TPosRef>(F, 0, item));
        break;
    case TItemFieldKind::Rotation: {
        auto *r = static_cast<TFrPointRefRot *>(Control);
        r->SetData(TableParam<TPointRef>(F, 0, item));
        r->SetDataAngle(TableParam<TExpExtended>(F, 1, item));
        break;
    }
    case TItemFieldKind::Length:
    case TItemFieldKind::Diameter:
    case TItemFieldKind::Size:
        LengObserver(static_cast<QLineEdit *>(Control))->SetExpValue(TableParam<TExpDouble>(F, 0, item));
        break;
    case TItemFieldKind::Angle:
    case TItemFieldKind::Expr:
        ExpObserver(static_cast<QLineEdit *>(Control))->SetExpValue(TableParam<TExpBase>(F, 0, item));
        break;
    case TItemFieldKind::Combo:
        ComboObserver(static_cast<QComboBox *>(Control))->SetExpValue(TableParam<TExpInteger>(F, 0, item));
        break;
    case TItemFieldKind::Choice:
    case TItemFieldKind::IntToggle: {
        // The control is just the holder of the buttons, so the observer is fetched by the row's
        // name, as MakeField did.
        TExpIntegerChoiceObserver *o = ChoiceObserver(F.Name);
        o->SetExpValue(TableParam<TExpInteger>(F, 0, item));
        o->SubjectChanged();
        break;
    }
    case TItemFieldKind::Toggle:
        // The holder of a Toggle contains exactly one button, the one MakeField gave to the
        // boolean observer.
        BooleanObserver(Control->findChild<QToolButton *>())->SetExpValue(TableParam<TExpBoolean>(F, 0, item));
        break;
    case TItemFieldKind::Feed:
        static_cast<TFrItmFeed *>(Control)->SetData(TableParam<TExpInteger>(F, 0, item));
        break;
    case TItemFieldKind::Tool: {
        auto *t = static_cast<TFrItmToolSelect *>(Control);
        t->SetExpToolType(TableParam<TExpInteger>(F, 0, item));
        // Some tables leave the diameter out with an empty accessor, as the groove does; then null
        // arrives here while the tool id keeps its index 2.
        t->SetExpDiameter(TableParam<TExpDouble>(F, 1, item));
        t->SetExpToolId(TableParam<TExpString>(F, 2, item));
        break;
    }
    case TItemFieldKind::Attach:
    case TItemFieldKind::Retract:
        static_cast<TFrItmAttach *>(Control)->SetData(TableParam<TAttach>(F, 0, item), TableParam<TExpBoolean>(F, 1, item));
        break;
    case TItemFieldKind::DepthSteps:
        static_cast<TFrItmDepthSteps *>(Control)->SetData(
            TableParam<TExpDouble>(F, 0, item), TableParam<TExpInteger>(F, 1, item));
        break;
    }
}

// The base runs first, then the fields are bound, then the pages are added. The panel with the
// empty name is skipped because PagePanel has already placed it in the main layout.
void TFrItemTable::AttachItem()
{
    TFrItemBase::AttachItem();
    for (const TBound &b : FBound)
        BindField(*b.Def, b.Control);
    for (const auto &p : FPagePanels)
        if (!p.first.isEmpty())
            AddPage(p.second, Shown(p.first));
}

// Finds rows of the table. Controls that derived frames create themselves are not in FBound and
// give null here.
QWidget *TFrItemTable::Field(const QString &Name) const
{
    for (const TBound &b : FBound)
        if (b.Def->Name == Name)
            return b.Control;
    return nullptr;
}
