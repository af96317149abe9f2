/*
 * Supplies the editor frames for the item types and registers each under the class name of its
 * item. The layout functions return tables that live as long as the program, and TFrItemTable
 * turns them into controls. Frames that need more than a table derive from it, add controls in the
 * constructor and fill them when an item is attached or changes. Their signals write back to the
 * current item, and a flag keeps the filling itself from being taken for user input. The arc frame
 * has no table: it replaces its inner part whenever the kind of arc definition changes.
 */
#include "Editor/RItemFrames.h"

#include "Common/OvBaseObjects.h"
#include "Editor/OvItemEditorTypes.h"
#include "Editor/RItmDrilling.h"
#include "ItemTypes/OvConsoleTypes.h"
#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDoc/Gui/REditVariables.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>



namespace
{

// ----- helpers ------------------------------------------------------------------------------------

// The point of every item: its position.
TItemParam FramePosition()
{
    // Needs no cast, as the position is reached through TItemBase itself, so the result is never
    // null.
    return [](TItemBase &I) -> TBaseObject * { return &I.Position(); };
}

// An empty accessor, used as a placeholder in a parameter list. TableParam turns it into null, and
// the parameters after it keep their index.
TItemParam FrameNone()
{
    return {};
}

// The button is checkable, so a click flips it by itself. The frames therefore set the checked
// state again from the item after handling a click.
QToolButton *FrameButton(QWidget *Parent, const QString &Name, const QString &Text, const QString &Hint)
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(Name);
    b->setText(Text);
    b->setToolTip(Hint);
    b->setCheckable(true);
    return b;
}

// A field's own hint, kept by its observer under the value hints.
void FrameSetEditHint(QLineEdit *Edit, const QString &Hint)
{
    if (!Edit)
        return;
    // The observer sits in the nearest frame around the edit (edits of several point
    // frames share their names).
    TExpObserver *o = nullptr;
    // Climbs from the edit outwards and stops at the first frame that has a matching observer as
    // its direct child. A deep search could return the observer of a same-named edit in a
    // neighbouring sub-frame.
    for (QWidget *w = Edit->parentWidget(); w && !o; w = w->parentWidget())
        if (qobject_cast<TFrObserver *>(w))
            o = w->findChild<TExpObserver *>(TObserverHost::ObserverName(Edit), Qt::FindDirectChildrenOnly);
    // The tool tip is exchanged while the observer is off the edit, because the observer shows its
    // value hints in the same tool tip. Attaching comes last so that it finds the new text there.
    if (o && o->AttachedEdit() == Edit) {
        o->SetAttachedEdit(nullptr);
        Edit->setToolTip(Hint);
        o->SetAttachedEdit(Edit);
    } else {
        Edit->setToolTip(Hint);
    }
}

// Gives the edits of a point the names of the item's local variables, starting at index First for
// X. With First = 3 the axes 1, 2 and 3 take the names 3, 4 and 5. Axes without an edit are passed
// over, and a missing point or item leaves everything as it is.
void FramePointHints(TFrPointRefBase *P, TItemBase *Item, int First)
{
    if (!P || !Item)
        return;
    for (int a = 1; a <= 3; ++a)
        if (P->Edit(a))
            FrameSetEditHint(P->Edit(a), Item->LocalVarNameAt(First + a - 1));
}

// The arc frame's texts as shown: its definition parts sit inside the arc frame, whose
// class is the context a language switch looks them up in.
QString ArcText(const QString &Text)
{
    return Text.isEmpty() ? Text : QCoreApplication::translate("TFrItemArc", Text.toUtf8().constData());
}

// ----- Z lock ---------------------------------------------------------------------------------

class TItemZLockRule
{
public:
    // Starts from the enabled state and then asks for the lock, so that Request sees a change and
    // really disables the controls. An item that can't be locked stays enabled. This relies on the
    // controls being enabled beforehand, which Detach sees to.
    void Attach(TItemBase *Item, TFrPointRefBase *Point, bool PocketHints)
    {
        FItem = Item;
        FPoint = Point;
        FPocketHints = PocketHints;
        FEnabled = true;
        Request(false);
        UpdateHint();
    }
    // Forgets the item without touching it, so it may run after the item is gone, and it may run
    // twice, since both Clear and DetachItem call it. The point frame is kept and its Z controls
    // are left enabled.
    void Detach()
    {
        FItem = nullptr;
        if (FPoint)
            FPoint->SetZControlsEnabled(true);
    }
    bool Enabled() const { return FEnabled; }
    // Locking is possible only while Z says nothing of its own: side 0, reference type 0 and an
    // offset of zero within 1e-12. With an offset of 0.5 the answer is false.
    bool Lockable() const
    {
        if (!FItem)
            return false;
        const TPosRef &z = FItem->Position().PosZ();
        return FItem->Side() == 0 && z.RefType() == 0 && std::fabs(z.Offset()) <= 1e-12;
    }
    void Request(bool Enable)
    {
        // A request to lock an item that can't be locked turns into a request to enable, so a
        // click never disables a row that holds a value.
        if (!Enable && !Lockable())
            Enable = true;
        // The controls are touched only on a real change.
        if (Enable != FEnabled) {
            FEnabled = Enable;
            if (FPoint)
                FPoint->SetZControlsEnabled(Enable);
        }
        // Done even when the state stays the same, because Lockable may give another answer than
        // at the last call.
        UpdateHint();
    }
    // Brings the tool tip of the Z label in line with the state. It needs the point, its Z label
    // and an item; without one of them the old text stays.
    void UpdateHint()
    {
        if (!FPoint || !FPoint->AxisLabel(3) || !FItem)
            return;
        // Stays empty when the row is enabled and can't be locked, as a click would then have no
        // effect.
        QString suffix;
        if (!FEnabled)
            suffix = FPocketHints ? QStringLiteral("click to enable") : QStringLiteral(" (click to enable)");
        else if (Lockable())
            suffix = FPocketHints ? QStringLiteral("click to disable") : QStringLiteral(" (click to disable)");
        // The pocket's tip is the suffix alone. The other frames put the name of local variable 2
        // in front, which is the Z name when the position's hints start at index 0.
        FPoint->AxisLabel(3)->setToolTip(FPocketHints ? suffix : FItem->LocalVarNameAt(2) + suffix);
    }

private:
    // Null while no item is attached; Lockable then answers false.
    TItemBase *FItem = nullptr;
    // Belongs to the frame and outlives the single item, so it is kept across Detach.
    TFrPointRefBase *FPoint = nullptr;
    // Whether the Z controls are usable now. Request changes it together with the controls, so the
    // two must not be set separately.
    bool FEnabled = true;
    bool FPocketHints = false;
};

// A table frame whose position's Z row is locked by the rule above.
class TFrItemZLocked : public TFrItemTable, public virtual IItemZLock
{
public:
    // The layout has to contain a row "pntPosition". Without it PositionFrame returns null and the
    // lock is never attached.
    TFrItemZLocked(QWidget *parent, const TItemFrameLayout &Layout, bool PocketHints)
        : TFrItemTable(parent, Layout)
        , FPocketHints(PocketHints)
    {
    }
    bool PosZEnabled() const override { return FLock.Enabled(); }
    // Asks for the opposite of the present state; the rule may refuse to lock, and then the row
    // stays enabled.
    void ZLabelClicked() override { FLock.Request(!FLock.Enabled()); }
    TFrPointRefBase *PositionFrame() const override { return FieldAs<TFrPointRefBase>(QStringLiteral("pntPosition")); }
    void Clear() override
    {
        // Also when the item went away: the rule forgets it before anything else.
        FLock.Detach();
        TFrItemTable::Clear();
    }

protected:
    // The table binds the position first; then the rule takes the item and decides whether the Z
    // row starts locked. The callback captures this frame, which the position's sub-frame sits
    // inside.
    void AttachItem() override
    {
        TFrItemTable::AttachItem();
        if (TFrPointRefBase *p = PositionFrame()) {
            p->SetOnZLabelClicked([this] { ZLabelClicked(); });
            FLock.Attach(AktItem(), p, FPocketHints);
        }
    }
    // The lock lets go of the item before the base does, so the rule holds no pointer to an item
    // that is already detached.
    void DetachItem() override
    {
        FLock.Detach();
        TFrItemTable::DetachItem();
    }
    void ItemChanged() override
    {
        TFrItemTable::ItemChanged();
        // A change of the item renews only the hint. Whether the row is locked is decided on
        // attach and on a click, so typing a Z offset doesn't switch the controls under the user's
        // hands.
        FLock.UpdateHint();
    }

private:
    TItemZLockRule FLock;
    bool FPocketHints;
};

// ----- tables -------------------------------------------------------------------------------------

const QStringList cFrameCorrections = { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "keine")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "links")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "rechts")) };

// The static table is built at the first call and then shared by all frames of this kind, which
// keep references into it. A choice stores the value at the button's index, so the third
// correction button stores 2; "btnZOverride" stores 1 when down and 0 when up. The points of the
// last page are reached through TItemGruppe, so they bind only if the item is also of that class.
const TItemFrameLayout &ContourStartLayout()
{
    static const TItemFrameLayout l { QStringLiteral("TFrItemContourStart"), 134,
        { { {}, {},
              { { TItemFieldKind::Point, QStringLiteral("pntPosition"), QStringLiteral("Magic Point"), { FramePosition() } },
                  { TItemFieldKind::IntToggle, QStringLiteral("btnZOverride"), QStringLiteral("Z-Override:"),
                      { ItemParam<TItemKontur>(&TItemKontur::ZOverride) }, {}, { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Tiefe konstant")) }, { 1, 0 } },
                  { TItemFieldKind::Toggle, QStringLiteral("btnTasche"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Tasche:")),
                      { ItemParam<TItemKontur>(&TItemKontur::IsTasche) }, {}, { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Tasche fräsen")) } },
                  { TItemFieldKind::Choice, QStringLiteral("btnCorrection"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Korrektur:")),
                      { ItemParam<TItemKontur>(&TItemKontur::Korrekt) }, cFrameCorrections,
                      { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "keine Korrektur")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Korrektur links")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Korrektur rechts")) },
                      { 0, 1, 2 } },
                  { TItemFieldKind::Toggle, QStringLiteral("btnReversible"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Umkehrbar:")),
                      { ItemParam<TItemKontur>(&TItemKontur::Reversible) }, {}, { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Kontur umkehrbar")) } },
                  { TItemFieldKind::Choice, QStringLiteral("btnOption"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Fräsrichtung:")),
                      { ItemParam<TItemKontur>(&TItemKontur::Option) },
                      { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "beliebig")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Gleichlauf")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Gegenlauf")) }, {}, { 0, 1, 2 } } } },
            { {}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Werkzeug")),
                { { TItemFieldKind::Tool, QStringLiteral("frTool"), {},
                    { ItemParam<TItemKontur>(&TItemKontur::Tooltype), ItemParam<TItemKontur>(&TItemKontur::Diameter),
                        ItemParam<TItemKontur>(&TItemKontur::ToolId) },
                    {}, {}, {}, ToolClassBit(tsRouter) } } },
            { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Technologie")), {},
                { { TItemFieldKind::Attach, QStringLiteral("frAnfahr"), {},
                      { ItemParam<TItemKontur>(&TItemKontur::Anfahr), ItemParam<TItemKontur>(&TItemKontur::Stop0) } },
                    { TItemFieldKind::Retract, QStringLiteral("frAbfahr"), {},
                        { ItemParam<TItemKontur>(&TItemKontur::Abfahr), ItemParam<TItemKontur>(&TItemKontur::Stop1) } },
                    { TItemFieldKind::Feed, QStringLiteral("frFeed"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Anfahr-Vorschub:")), { ItemParam<TItemKontur>(&TItemKontur::Feed) } },
                    { TItemFieldKind::DepthSteps, QStringLiteral("frDepthSteps"), {},
                        { ItemParam<TItemKontur>(&TItemKontur::DeltaDepth), ItemParam<TItemKontur>(&TItemKontur::DeltaCount) } } } },
            { QStringLiteral("Magic Points"), {},
                { { TItemFieldKind::Point, QStringLiteral("pntP0"), QStringLiteral("Magic Point 1"), { ItemParam<TItemGruppe>(&TItemGruppe::P0) } },
                    { TItemFieldKind::Point, QStringLiteral("pntP1"), QStringLiteral("Magic Point 2"), { ItemParam<TItemGruppe>(&TItemGruppe::P1) } },
                    { TItemFieldKind::Rotation, QStringLiteral("frRotation"), {},
                        { ItemParam<TItemGruppe>(&TItemGruppe::RotPunkt), ItemParam<TItemGruppe>(&TItemGruppe::RotGrad) } } } } } };
    return l;
}

// Holds only the position, which the Z lock needs under this name. TFrItemDrilling adds the other
// controls itself and sets the help context anew for each item.
const TItemFrameLayout &DrillingLayout()
{
    static const TItemFrameLayout l { QStringLiteral("TFrItemDrilling"), 135,
        { { {}, {}, { { TItemFieldKind::Point, QStringLiteral("pntPosition"), QStringLiteral("Position"), { FramePosition() } } } } } };
    return l;
}

// The buttons stand in another order than their codes: for the cutting direction the first button
// stores 2, the middle one 0 and the last one 1. Reordering the captions means reordering the
// values with them. The tool has no diameter parameter. TFrItemGroove adds its two slope buttons
// to the last page, which it finds by the same page name.
const TItemFrameLayout &GrooveLayout()
{
    static const TItemFrameLayout l { QStringLiteral("TFrItemGroove"), 129,
        { { {}, {},
              { { TItemFieldKind::Point, QStringLiteral("pntP0"), QStringLiteral("Magic Point 1"), { ItemParam<TItemNut>(&TItemNut::P0) } },
                  { TItemFieldKind::Point, QStringLiteral("pntP1"), QStringLiteral("Magic Point 2"), { ItemParam<TItemNut>(&TItemNut::P1) } } } },
            { {}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Werkzeug")),
                { { TItemFieldKind::Tool, QStringLiteral("frTool"), {},
                    { ItemParam<TItemNut>(&TItemNut::Tooltype), FrameNone(), ItemParam<TItemNut>(&TItemNut::ToolId) }, {}, {}, {},
                    ToolClassBit(tsSaw) | ToolClassBit(tsRouter) } } },
            { {}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Schnittrichtung")),
                { { TItemFieldKind::Choice, QStringLiteral("btnOption"), {}, { ItemParam<TItemNut>(&TItemNut::Option) },
                      { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Gegenlauf")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "beliebig")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Gleichlauf")) }, {}, { 2, 0, 1 } },
                    { TItemFieldKind::Feed, QStringLiteral("frFeed"), {}, { ItemParam<TItemNut>(&TItemNut::Feed) } } } },
            { {}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Nutlage/Nutbreite")),
                { { TItemFieldKind::Choice, QStringLiteral("btnCorrect"), {}, { ItemParam<TItemNut>(&TItemNut::Correct) },
                      { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "links")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "keine")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "rechts")) }, {}, { 1, 0, 2 } },
                    { TItemFieldKind::Diameter, QStringLiteral("edtWidth"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Breite:")), { ItemParam<TItemNut>(&TItemNut::Width) } } } },
            { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Nutneigung")), {},
                { { TItemFieldKind::Angle, QStringLiteral("edtSlope"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Neigung:")), { ItemParam<TItemNut>(&TItemNut::Slope) } } } } } };
    return l;
}

// The names "pntP0" and "pntP1" are needed by TFrItemHinted, which looks both points up to set
// their hints. The empty caption of the feed makes MakeField use "Vorschub:".
const TItemFrameLayout &LineLayout()
{
    static const TItemFrameLayout l { QStringLiteral("TFrItemLine"), 127,
        { { {}, {},
            { { TItemFieldKind::Point, QStringLiteral("pntP0"), QStringLiteral("Magic Point 1"), { ItemParam<TItemKonturElement>(&TItemKonturElement::P0) } },
                { TItemFieldKind::Point, QStringLiteral("pntP1"), QStringLiteral("Magic Point 2"), { ItemParam<TItemKonturElement>(&TItemKonturElement::P1) } },
                { TItemFieldKind::Feed, QStringLiteral("frFeed"), {}, { ItemParam<TItemKonturElement>(&TItemKonturElement::Feed) } } } } } };
    return l;
}

// The sections common to both pockets; the rows in Geometry follow depth and pocket button inside
// the geometry group. "pntPosition" and "edtDepth" are looked up by name, by the Z lock and by the
// depth limit of TFrItemPocket.
std::vector<TItemSection> PocketSections(std::vector<TItemField> Geometry)
{
    std::vector<TItemField> geo {
        { TItemFieldKind::Diameter, QStringLiteral("edtDepth"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Tiefe:")), { ItemParam<TItemTasche>(&TItemTasche::Depth) } },
        { TItemFieldKind::Toggle, QStringLiteral("btnPocket"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Tasche:")), { ItemParam<TItemTasche>(&TItemTasche::Pocket) }, {},
            { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Tasche fräsen")) } } };
    geo.insert(geo.end(), Geometry.begin(), Geometry.end());
    return { { {}, {}, { { TItemFieldKind::Point, QStringLiteral("pntPosition"), QStringLiteral("Position"), { FramePosition() } } } },
        { {}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Geometrie")), geo },
        { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Technologie")), {},
            { { TItemFieldKind::Combo, QStringLiteral("cbxOption"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Fräsrichtung:")), { ItemParam<TItemTasche>(&TItemTasche::Option) },
                  { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "keine")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Gleichlauf")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Gegenlauf")) } },
                { TItemFieldKind::Feed, QStringLiteral("frFeed"), {}, { ItemParam<TItemTasche>(&TItemTasche::Feed) } },
                { TItemFieldKind::DepthSteps, QStringLiteral("frDepthSteps"), {},
                    { ItemParam<TItemTasche>(&TItemTasche::DeltaDepth), ItemParam<TItemTasche>(&TItemTasche::DeltaCount) } } } },
        { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Werkzeug")), {},
            { { TItemFieldKind::Tool, QStringLiteral("frTool"), {},
                { ItemParam<TItemTasche>(&TItemTasche::Tooltype), ItemParam<TItemTasche>(&TItemTasche::ToolDiam),
                    ItemParam<TItemTasche>(&TItemTasche::ToolId) },
                {}, {}, {}, ToolClassBit(tsRouter) } } } };
}

// Both tables are built at the first call, whichever is asked for. The corner radius is of the
// kind that accepts 0, while diameter, width and height must be above 0.
const TItemFrameLayout &PocketLayout(bool Circular)
{
    static const TItemFrameLayout circ { QStringLiteral("TFrItemPocketCirc"), 126,
        PocketSections({ { TItemFieldKind::Size, QStringLiteral("edtDiameter"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Durchmesser:")), { ItemParam<TItemKT>(&TItemKT::Diameter) } } }) };
    static const TItemFrameLayout rect { QStringLiteral("TFrItemPocketRect"), 130,
        PocketSections({ { TItemFieldKind::Size, QStringLiteral("edtWidth"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Breite:")), { ItemParam<TItemRT>(&TItemRT::Width) } },
            { TItemFieldKind::Size, QStringLiteral("edtHeight"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Höhe:")), { ItemParam<TItemRT>(&TItemRT::Height) } },
            { TItemFieldKind::Diameter, QStringLiteral("edtRadius"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Rundung:")), { ItemParam<TItemRT>(&TItemRT::Radius) } },
            { TItemFieldKind::Angle, QStringLiteral("edtAngle"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Drehung:")), { ItemParam<TItemRT>(&TItemRT::Angle) } } }) };
    return Circular ? circ : rect;
}

// The text field itself is not in these tables; TFrItemAbstractText adds it. The tool row names no
// tool classes and so takes the default ones of TItemField.
const TItemFrameLayout &AbstractTextLayout(bool IsoCode)
{
    static const TItemFrameLayout laser { QStringLiteral("TFrItem2DLaser"), 0,
        { { {}, {}, { { TItemFieldKind::Point, QStringLiteral("pntPosition"), QStringLiteral("Position"), { FramePosition() } } } } } };
    static const TItemFrameLayout iso { QStringLiteral("TFrItemIsoCode"), 119,
        { { {}, {}, { { TItemFieldKind::Point, QStringLiteral("pntPosition"), QStringLiteral("Position"), { FramePosition() } } } },
            { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Werkzeug")), {},
                { { TItemFieldKind::Tool, QStringLiteral("frTool"), {},
                    { ItemParam<TItemDIN>(&TItemDIN::Tooltype), FrameNone(), ItemParam<TItemDIN>(&TItemDIN::ToolId) } } } } } };
    return IsoCode ? iso : laser;
}

// TFrItem3DPlane fetches "pntPosition" in its constructor and uses it without a null check, so
// this row must keep its name and kind.
const TItemFrameLayout &PlaneLayout()
{
    static const TItemFrameLayout l { QStringLiteral("TFrItem3DPlane"), 0,
        { { {}, {}, { { TItemFieldKind::Point, QStringLiteral("pntPosition"), QStringLiteral("Position"), { FramePosition() } } } } } };
    return l;
}

// Serves two item types. The accessor goes straight to the X part of the position, so Y and Z
// don't appear in the frame.
const TItemFrameLayout &ConsoleLayout()
{
    static const TItemFrameLayout l { QStringLiteral("TFrItemConsole"), 125,
        { { {}, QStringLiteral("Magic Point"),
            { { TItemFieldKind::PosX, QStringLiteral("posX"), {},
                { [](TItemBase &I) -> TBaseObject * { return &I.Position().PosX(); } } } } } } };
    return l;
}

// "edtText" is looked up by TFrItemContourText, which shows the text in the chosen font. The font
// box is added there too, as no field kind covers it.
const TItemFrameLayout &ContourTextLayout()
{
    static const TItemFrameLayout l { QStringLiteral("TFrItemContourText"), 133,
        { { {}, {}, { { TItemFieldKind::Point, QStringLiteral("pntPosition"), QStringLiteral("Position"), { FramePosition() } } } },
            { {}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Geometrie")),
                { { TItemFieldKind::Size, QStringLiteral("edtHeight"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Schrifthöhe:")), { ItemParam<TItemText>(&TItemText::TextHeight) } },
                    { TItemFieldKind::Angle, QStringLiteral("edtTextAngle"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Schreibrichtung:")), { ItemParam<TItemText>(&TItemText::TextAngle) } } } },
            { {}, QStringLiteral("Text"), { { TItemFieldKind::Expr, QStringLiteral("edtText"), QStringLiteral("Text:"), { ItemParam<TItemText>(&TItemText::Text) } } } },
            { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Technologie")), {}, { { TItemFieldKind::Feed, QStringLiteral("frFeed"), {}, { ItemParam<TItemText>(&TItemText::Feed) } } } },
            { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Werkzeug")), {},
                { { TItemFieldKind::Tool, QStringLiteral("frTool"), {},
                    { ItemParam<TItemText>(&TItemText::ToolType), ItemParam<TItemText>(&TItemText::Diameter),
                        ItemParam<TItemText>(&TItemText::ToolId) },
                    {}, {}, {}, ToolClassBit(tsRouter) } } } } };
    return l;
}

// The height is a plain length and may be zero or negative, unlike the heights of pockets and
// texts. The points and the feed come from TItemKonturElement, the rest from TItemCornice; each
// accessor casts the item for itself.
const TItemFrameLayout &CorniceLayout()
{
    static const TItemFrameLayout l { QStringLiteral("TFrItemCornice"), 124,
        { { {}, {},
              { { TItemFieldKind::Point, QStringLiteral("pntP0"), QStringLiteral("Magic Point 1"), { ItemParam<TItemKonturElement>(&TItemKonturElement::P0) } },
                  { TItemFieldKind::Point, QStringLiteral("pntP1"), QStringLiteral("Magic Point 2"), { ItemParam<TItemKonturElement>(&TItemKonturElement::P1) } } } },
            { {}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Geometrie")),
                { { TItemFieldKind::Length, QStringLiteral("edtHeight"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Höhe:")), { ItemParam<TItemCornice>(&TItemCornice::Height) } },
                    { TItemFieldKind::Expr, QStringLiteral("edtRatio1"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Radien:")), { ItemParam<TItemCornice>(&TItemCornice::Ratio1) } },
                    { TItemFieldKind::Expr, QStringLiteral("edtRatio2"), QStringLiteral(":"), { ItemParam<TItemCornice>(&TItemCornice::Ratio2) } } } },
            { {}, {}, { { TItemFieldKind::Feed, QStringLiteral("frFeed"), {}, { ItemParam<TItemKonturElement>(&TItemKonturElement::Feed) } } } } } };
    return l;
}

// The row shared by the round and the rectangular cup. Each call returns a new field, so both
// tables own their copy. A distance of 0 is accepted, a negative one refused.
TItemField CupCollision()
{
    return { TItemFieldKind::Diameter, QStringLiteral("edtCollisionDistance"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Kollisionsabstand:")),
        { ItemParam<TItemSauger>(&TItemSauger::CollisionDistance) } };
}

// Kind 0 is the round cup, 1 the rectangular one, and any other number the typed one. The
// positions have X and Y only.
const TItemFrameLayout &CupLayout(int Kind)
{
    static const TItemFrameLayout circle { QStringLiteral("TFrItemCupCircle"), 276,
        { { {}, {},
            { { TItemFieldKind::PointXY, QStringLiteral("pntPosition"), QStringLiteral("Position"), { FramePosition() } },
                { TItemFieldKind::Size, QStringLiteral("edtDiameter"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Breite:")), { ItemParam<TItemSaugerKreis>(&TItemSaugerKreis::Diameter) } },
                CupCollision() } } } };
    static const TItemFrameLayout rect { QStringLiteral("TFrItemCupRectangle"), 269,
        { { {}, {},
            { { TItemFieldKind::PointXY, QStringLiteral("pntPosition"), QStringLiteral("Position"), { FramePosition() } },
                { TItemFieldKind::Size, QStringLiteral("edtBreite"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Breite:")), { ItemParam<TItemSaugerRechteck>(&TItemSaugerRechteck::Breite) } },
                { TItemFieldKind::Size, QStringLiteral("edtHoehe"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Höhe:")), { ItemParam<TItemSaugerRechteck>(&TItemSaugerRechteck::Hoehe) } },
                { TItemFieldKind::Angle, QStringLiteral("edtDrehung"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Drehung:")), { ItemParam<TItemSaugerRechteck>(&TItemSaugerRechteck::Drehung) } },
                CupCollision() } } } };
    static const TItemFrameLayout typed { QStringLiteral("TFrItemCupTyped"), 132,
        { { {}, {},
            { { TItemFieldKind::PointXY, QStringLiteral("pntPosition"), QStringLiteral("Position"), { FramePosition() } },
                { TItemFieldKind::Combo, QStringLiteral("cbxTyp"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Saugertyp")), { ItemParam<TItemSaugerKontur>(&TItemSaugerKontur::Typ) },
                    { QStringLiteral("Vacuum_140x114"), QStringLiteral("Vacuum_125x75_l"), QStringLiteral("Vacuum_125x75_q"),
                        QStringLiteral("Vacuum_130x30_l"), QStringLiteral("Vacuum_130x30_q") } } } } } };
    return Kind == 0 ? circle : Kind == 1 ? rect : typed;
}

// The centre isn't named "pntP0", and the frame is a plain table frame, so its edits get no
// variable names as hints.
const TItemFrameLayout &EllipseLayout()
{
    static const TItemFrameLayout l { QStringLiteral("TFrItemEllipse"), 120,
        { { {}, {}, { { TItemFieldKind::Point, QStringLiteral("pntCenter"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Mittelpunkt")), { ItemParam<TItemEllipse>(&TItemEllipse::PCenter) } } } },
            { {}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Geometrie")),
                { { TItemFieldKind::Size, QStringLiteral("edtRadius1"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Radius 1:")), { ItemParam<TItemEllipse>(&TItemEllipse::Radius1) } },
                    { TItemFieldKind::Size, QStringLiteral("edtRadius2"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Radius 2:")), { ItemParam<TItemEllipse>(&TItemEllipse::Radius2) } },
                    { TItemFieldKind::Angle, QStringLiteral("edtDrehung"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Drehung:")), { ItemParam<TItemEllipse>(&TItemEllipse::Drehung) } } } },
            { {}, {}, { { TItemFieldKind::Feed, QStringLiteral("frFeed"), {}, { ItemParam<TItemKonturElement>(&TItemKonturElement::Feed) } } } } } };
    return l;
}

// Returned by value, so the two group tables below each own their sections. In the rotation row
// the point must come first and the angle second, the order in which BindField reads them.
std::vector<TItemSection> GroupPages()
{
    return { { QStringLiteral("Magic Points"), {},
                 { { TItemFieldKind::Point, QStringLiteral("pntP0"), QStringLiteral("Magic Point 1"), { ItemParam<TItemGruppe>(&TItemGruppe::P0) } },
                     { TItemFieldKind::Point, QStringLiteral("pntP1"), QStringLiteral("Magic Point 2"), { ItemParam<TItemGruppe>(&TItemGruppe::P1) } } } },
        { QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Drehung")), {},
            { { TItemFieldKind::Rotation, QStringLiteral("frRotation"), {},
                { ItemParam<TItemGruppe>(&TItemGruppe::RotPunkt), ItemParam<TItemGruppe>(&TItemGruppe::RotGrad) } } } } };
}

// The two tables differ only in the class name, which becomes the object name of the frame.
const TItemFrameLayout &GroupLayout(bool External)
{
    static const TItemFrameLayout group { QStringLiteral("TFrItemGroup"), 0, GroupPages() };
    static const TItemFrameLayout external { QStringLiteral("TFrItemExternalGroup"), 0, GroupPages() };
    return External ? external : group;
}

// Name and direction of the loop are not in the table; TFrItemLoop adds them. It also finds
// "edtStepValue" by name to forbid a step of 0.
const TItemFrameLayout &LoopLayout()
{
    static const TItemFrameLayout l { QStringLiteral("TFrItemLoop"), 0,
        { { {}, QStringLiteral("Parameter"),
            { { TItemFieldKind::Expr, QStringLiteral("edtInitialValue"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Anfangswert:")), { ItemParam<TItemLoop>(&TItemLoop::InitialValue) } },
                { TItemFieldKind::Expr, QStringLiteral("edtFinalValue"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Endwert:")), { ItemParam<TItemLoop>(&TItemLoop::FinalValue) } },
                { TItemFieldKind::Expr, QStringLiteral("edtStepValue"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Schrittwert:")), { ItemParam<TItemLoop>(&TItemLoop::StepValue) } } } } } };
    return l;
}

// ----- frames with logic of their own -------------------------------------------------------

class TFrItemDrilling : public TFrItemZLocked
{
public:
    // Sets up the controls for both directions of drilling at once; AttachItem then shows those
    // that fit the item's side. There are two mirror sub-frames for that reason, one inside the
    // geometry group and one outside it.
    explicit TFrItemDrilling(QWidget *parent)
        : TFrItemZLocked(parent, DrillingLayout(), false)
    {
        QFormLayout *geo = NewSection({}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Geometrie")));
        // The form's parent is the group box, so hiding this one widget hides side, rotation,
        // slope and the inner mirror controls together.
        FGeometry = geo->parentWidget();
        FGeometry->setObjectName(QStringLiteral("grpGeometry"));
        FSide = new TFrItmDrillingSide(FGeometry);
        FRotSlope = new TFrItmDrillingRotSlope(FGeometry);
        FMirrorHor = new TFrItmDrillingMirror(FGeometry);
        FMirrorHor->setObjectName(QStringLiteral("FrMirrorHor"));
        geo->addRow(FSide);
        geo->addRow(FRotSlope);
        geo->addRow(FMirrorHor);
        QFormLayout *main = NewSection({}, {});
        FMirrorVer = new TFrItmDrillingMirror(main->parentWidget());
        FMirrorVer->setObjectName(QStringLiteral("FrMirrorVer"));
        FDepth = new TFrItmDrillingDepth(main->parentWidget());
        main->addRow(FMirrorVer);
        main->addRow(FDepth);
        QFormLayout *tool = NewSection({}, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Werkzeug")));
        FTool = new TFrItmToolSelect(tool->parentWidget());
        FTool->SetToolSelectClasses(ToolClassBit(tsDrill));
        tool->addRow(FTool);
        // This page isn't in the table. NewSection creates its panel, and the base adds it as a
        // page on attach like the others.
        QFormLayout *tech = NewSection(QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Technologie")), {});
        FTechnology = new TFrItmDrillingTechnology(tech->parentWidget());
        tech->addRow(FTechnology);
    }

protected:
    // Side 0 counts as vertical: help 135, no geometry group, outer mirror shown. On side 2, for
    // example, help 122 is set, the group appears and the outer mirror is hidden. An item of
    // another class is treated as not vertical and gets no sub-frame data.
    void AttachItem() override
    {
        auto *d = dynamic_cast<TItemBohrung *>(AktItem());
        const bool vertical = d && d->Side() == 0;
        SetHelpContext(vertical ? 135 : 122);
        FGeometry->setVisible(!vertical);
        FMirrorVer->setVisible(vertical);
        TFrItemZLocked::AttachItem();
        if (!d)
            return;
        // The sub-frames are of different classes; the casts give the list one common element
        // type, which the initializer list needs.
        for (TFrItmDrillingBase *f : { static_cast<TFrItmDrillingBase *>(FSide), static_cast<TFrItmDrillingBase *>(FRotSlope),
                 static_cast<TFrItmDrillingBase *>(FMirrorHor), static_cast<TFrItmDrillingBase *>(FMirrorVer),
                 static_cast<TFrItmDrillingBase *>(FDepth), static_cast<TFrItmDrillingBase *>(FTechnology) })
            f->SetItem(d);
        FTool->SetExpToolType(&d->Tooltype());
        FTool->SetExpDiameter(&d->Diameter());
        FTool->SetExpToolId(&d->ToolId());
        // The drilling's local variables are taken by index: 0 to 2 for the position, 3 for the
        // diameter, 4 for the depth. The names come from the item, so they are set again at each
        // attach.
        FramePointHints(PositionFrame(), d, 0);
        FrameSetEditHint(FTool->DiameterEdit(), d->LocalVarNameAt(3));
        FrameSetEditHint(FDepth->DepthEdit(), d->LocalVarNameAt(4));
        // Called once by hand so that the displays which depend on the item's state are right
        // before its first change.
        ItemChanged();
    }

private:
    // The group box of the geometry section, kept so that it can be shown or hidden as a whole.
    QWidget *FGeometry;
    TFrItmDrillingSide *FSide;
    TFrItmDrillingRotSlope *FRotSlope;
    // Shown as part of the geometry group, thus for drillings on a side other than 0.
    TFrItmDrillingMirror *FMirrorHor;
    // Shown for side 0 only, the counterpart of the one in the geometry group.
    TFrItmDrillingMirror *FMirrorVer;
    TFrItmDrillingDepth *FDepth;
    TFrItmToolSelect *FTool;
    TFrItmDrillingTechnology *FTechnology;
};

class TFrItemPocket : public TFrItemZLocked
{
public:
    // Adds an upper limit to the depth. The limit is a function that looks at the item at the time
    // it is called, so it follows the item attached and the size of its board.
    TFrItemPocket(QWidget *parent, bool Circular)
        : TFrItemZLocked(parent, PocketLayout(Circular), true)
    {
        // Deeper than the board from its face the router runs into what holds it.
        if (auto *depth = findChild<QLineEdit *>(QStringLiteral("edtDepth")))
            LengObserver(depth)->SetLimit([this]() -> std::optional<TExpLengObserver::TLengthLimitValue> {
                // With no pocket attached the side becomes -1 and the axis 0, and the limit is
                // left out.
                auto *pocket = dynamic_cast<TItemTasche *>(AktItem());
                const int side = pocket ? pocket->Side() : -1;
                // The axis the depth runs along: sides 0 and 5 give 3, sides 1 and 3 give 1, sides
                // 2 and 4 give 2. Any other side gives 0.
                const int axis = side == 0 || side == 5 ? 3 : side == 1 || side == 3 ? 1 : side == 2 || side == 4 ? 2 : 0;
                // The test for axis 0 has to stand first, because pocket may be null exactly then.
                // A board size that isn't above zero sets no limit either.
                if (axis == 0 || !(pocket->GetPanelD(axis) > 0))
                    return std::nullopt;
                // Indexed by axis - 1, so axis 3 names "die Plattendicke". The texts are looked up
                // in the context of the drilling depth frame, which must match the context they
                // are marked with here.
                static const char *const what[] = { QT_TRANSLATE_NOOP("TFrItmDrillingDepth", "die Plattenlänge"),
                    QT_TRANSLATE_NOOP("TFrItmDrillingDepth", "die Plattenbreite"),
                    QT_TRANSLATE_NOOP("TFrItmDrillingDepth", "die Plattendicke") };
                return TExpLengObserver::TLengthLimitValue { double(pocket->GetPanelD(axis)),
                    QCoreApplication::translate("TFrItmDrillingDepth", what[axis - 1]) };
            });
    }

protected:
    // The hints go to the three edits of the position; the tip of the Z label belongs to the lock
    // rule and is set by the base.
    void AttachItem() override
    {
        TFrItemZLocked::AttachItem();
        FramePointHints(PositionFrame(), AktItem(), 0);
    }
};

class TFrItemGroove : public TFrItemTable
{
public:
    // Asks for the page by the same name as the table does, so the two buttons land on the
    // existing slope page, below the angle.
    explicit TFrItemGroove(QWidget *parent)
        : TFrItemTable(parent, GrooveLayout())
    {
        QFormLayout *slope = NewSection(QStringLiteral(QT_TRANSLATE_NOOP("TFrItemTable", "Nutneigung")), {});
        auto *w = new QWidget(slope->parentWidget());
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        FLeft = FrameButton(w, QStringLiteral("btnSlopeLeft"), QCoreApplication::translate("TFrItemTable", "Neigung links"), QString());
        FRight = FrameButton(w, QStringLiteral("btnSlopeRight"), QCoreApplication::translate("TFrItemTable", "Neigung rechts"), QString());
        l->addWidget(FLeft);
        l->addWidget(FRight);
        slope->addRow(w);
        // Left stands for the inverted slope, right for the plain one; the item stores just this
        // one flag.
        connect(FLeft, &QToolButton::clicked, this, [this] { SetInvert(true); });
        connect(FRight, &QToolButton::clicked, this, [this] { SetInvert(false); });
    }

protected:
    // The first point uses the variable names 0 to 2, the second 3 to 5. ItemChanged then sets the
    // slope buttons for the new item.
    void AttachItem() override
    {
        TFrItemTable::AttachItem();
        if (AktItem()) {
            FramePointHints(FieldAs<TFrPointRefBase>(QStringLiteral("pntP0")), AktItem(), 0);
            FramePointHints(FieldAs<TFrPointRefBase>(QStringLiteral("pntP1")), AktItem(), 3);
        }
        ItemChanged();
    }
    void ItemChanged() override
    {
        TFrItemTable::ItemChanged();
        if (auto *n = dynamic_cast<TItemNut *>(AktItem())) {
            // Both buttons are set from the same flag, so exactly one of them is down.
            FLeft->setChecked(n->SlopeInvert());
            FRight->setChecked(!n->SlopeInvert());
        }
    }

private:
    // Writes the flag and then shows it again. The second step matters even when the flag was
    // already set: the click has released the button by itself, and ItemChanged presses it again.
    void SetInvert(bool V)
    {
        if (auto *n = dynamic_cast<TItemNut *>(AktItem()))
            n->SetSlopeInvert(V);
        ItemChanged();
    }
    QToolButton *FLeft;
    QToolButton *FRight;
};

class TFrItemHinted : public TFrItemTable
{
public:
    using TFrItemTable::TFrItemTable;

protected:
    // Adds variable names as hints to the two points of a table frame, used for contour start,
    // line and cornice. A table without one of the points is tolerated, because FramePointHints
    // ignores a null point.
    void AttachItem() override
    {
        TFrItemTable::AttachItem();
        FramePointHints(FieldAs<TFrPointRefBase>(QStringLiteral("pntP0")), AktItem(), 0);
        FramePointHints(FieldAs<TFrPointRefBase>(QStringLiteral("pntP1")), AktItem(), 3);
    }
};

class TFrItemAbstractText : public TFrItemTable
{
public:
    // The text box is bound by its signal, not by an observer. Each change of the text replaces
    // all lines of the item.
    TFrItemAbstractText(QWidget *parent, bool IsoCode)
        : TFrItemTable(parent, AbstractTextLayout(IsoCode))
    {
        QFormLayout *f = NewSection({}, {});
        FMemo = new QPlainTextEdit(f->parentWidget());
        FMemo->setObjectName(QStringLiteral("memLines"));
        f->addRow(FMemo);
        connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
            // Splitting keeps empty parts: "A\nB\n" gives three lines, the last one empty, and an
            // empty box gives one empty line. Joining them in AttachItem yields the same text
            // again.
            if (auto *t = dynamic_cast<TItemAbstractText *>(AktItem()); t && !FShowing)
                t->SetLines(FMemo->toPlainText().split(QLatin1Char('\n')));
        });
    }

protected:
    // setPlainText raises textChanged just as typing does. The flag around it stops the handler
    // from writing the item's own text back to the item.
    void AttachItem() override
    {
        TFrItemTable::AttachItem();
        if (auto *t = dynamic_cast<TItemAbstractText *>(AktItem())) {
            FShowing = true;
            FMemo->setPlainText(t->Lines().join(QLatin1Char('\n')));
            FShowing = false;
        }
    }

private:
    QPlainTextEdit *FMemo;
    // True while the frame fills the box itself; the text handler then leaves the item alone.
    bool FShowing = false;
};

class TFrItem3DPlane : public TFrItemTable
{
public:
    // Both callbacks guard the same rule from different ends, so it holds whichever of the
    // references is changed last. They only ever take permission away and otherwise leave Allow as
    // it came.
    explicit TFrItem3DPlane(QWidget *parent)
        : TFrItemTable(parent, PlaneLayout())
    {
        auto *p = FieldAs<TFrPointRefBase>(QStringLiteral("pntPosition"));
        // Never centred in all three axes at once.
        p->SetOnAllowRefXY([](TFrPointRefBase *S, int X, int Y, bool &Allow) {
            // Here X and Y are the references asked for, while Z is read from the data already
            // set. Without Z data there is nothing to forbid.
            if (X == 1 && Y == 1 && S->DataZ() && S->DataZ()->RefType() == 1)
                Allow = false;
        });
        p->SetOnAllowRefZ([](TFrPointRefBase *S, int Ref, bool &Allow) {
            // The reverse case: Z is asked for, X and Y are already set. With X and Y at type 1, a
            // Z of type 0 passes and a Z of type 1 is refused.
            if (Ref == 1 && S->DataX() && S->DataY() && S->DataX()->RefType() == 1 && S->DataY()->RefType() == 1)
                Allow = false;
        });
    }
};

class TFrItemContourText : public TFrItemTable
{
public:
    // Adds the font box below the table's sections. It has no observer, so its signal writes the
    // font to the item directly.
    explicit TFrItemContourText(QWidget *parent)
        : TFrItemTable(parent, ContourTextLayout())
    {
        QFormLayout *f = NewSection({}, {});
        FFont = new QFontComboBox(f->parentWidget());
        FFont->setObjectName(QStringLiteral("cbxFont"));
        FFont->setFontFilters(QFontComboBox::ScalableFonts);
        f->addRow(QCoreApplication::translate("TFrItemTable", "Schriftart:"), FFont);
        connect(FFont, &QFontComboBox::currentFontChanged, this, [this](const QFont &Font) {
            auto *t = dynamic_cast<TItemText *>(AktItem());
            // The signal also comes when AttachItem selects the item's font; the flag keeps that
            // from being written back.
            if (!t || FShowing)
                return;
            // The font is read, changed in its name and stored as a whole, so its other settings
            // survive the choice of another family.
            TTextFont font = t->TextFont();
            font.Name = Font.family();
            t->SetTextFont(font);
            // The text field takes the new family at its own point size, so the input shows the
            // letters as chosen without growing.
            if (QLineEdit *e = FieldAs<QLineEdit>(QStringLiteral("edtText")))
                e->setFont(QFont(Font.family(), e->font().pointSize()));
        });
    }

protected:
    // The base binds the text fields; the font box is then set under the flag, because selecting a
    // font raises the same signal as a choice by the user.
    void AttachItem() override
    {
        TFrItemTable::AttachItem();
        if (auto *t = dynamic_cast<TItemText *>(AktItem())) {
            FShowing = true;
            FFont->setCurrentFont(QFont(t->TextFont().Name));
            FShowing = false;
        }
    }

private:
    QFontComboBox *FFont;
    // True while AttachItem sets the font box; the handler then returns at once.
    bool FShowing = false;
};

class TFrItemGroup : public TFrItemTable, public virtual IVariableListChangeListener
{
public:
    // Adds the grid of the group's parameter variables to the table's pages. The grid has no list
    // yet; AttachItem supplies the list of the group.
    TFrItemGroup(QWidget *parent, bool External)
        : TFrItemTable(parent, GroupLayout(External))
    {
        QFormLayout *f = NewSection({}, QStringLiteral("Parameter"));
        FGrid = new TFrEditVariable(f->parentWidget());
        FGrid->setObjectName(QStringLiteral("frParameters"));
        f->addRow(FGrid);
        connect(FGrid->Grid()->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int Col) {
                // The other columns do nothing on a double-click.
                if (Col == TVariableEditModel::colComment)
                    SwapStretchColumn();
            });
    }

    // The comment column's header, double-clicked: while the comment stretches, the
    // expression takes over and the comment narrows to 20 pixels; else the comment
    // stretches again and the expression gets half of the two columns' width.
    void SwapStretchColumn()
    {
        QHeaderView *header = FGrid->Grid()->horizontalHeader();
        constexpr int expression = TVariableEditModel::colExpression;
        constexpr int comment = TVariableEditModel::colComment;
        if (FGrid->StretchColumn() == comment) {
            // Narrower than the style's least width.
            header->setMinimumSectionSize(std::min(header->minimumSectionSize(), 20));
            header->resizeSection(comment, 20);
            FGrid->SetStretchColumn(expression);
        } else {
            // With the expression at 300 and the comment at 20 pixels, half is 160: the expression
            // shrinks to that, and the comment stretches over what remains.
            const int half = (header->sectionSize(expression) + header->sectionSize(comment)) / 2;
            header->resizeSection(expression, half);
            FGrid->SetStretchColumn(comment);
        }
    }
    TFrEditVariable *ParameterGrid() const { return FGrid; }
    // Without this the variable list would go on notifying a listener that no longer exists. The
    // grid is a child widget and is still alive at this point.
    ~TFrItemGroup() override { DropVariables(); }

    // Every change of a parameter variable rebuilds the group with the new values.
    void VariableListChanged(TVariableList *) override { VariablesChanged(); }
    // The variables go first, so no notice from the list can arrive while the base clears the
    // frame.
    void Clear() override
    {
        DropVariables();
        TFrItemTable::Clear();
    }

protected:
    // While the frame shows the group, the group's own invalidation by variables is switched off,
    // since VariableListChanged invalidates it from here. DetachItem switches it on again, so the
    // two must stay a pair.
    void AttachItem() override
    {
        TFrItemTable::AttachItem();
        if (auto *g = dynamic_cast<TItemGruppe *>(AktItem())) {
            g->SetInvalidateVariables(false);
            FVariables = &g->ParamVariables();
            FGrid->SetVariableList(FVariables);
            FVariables->RegisterNotify(this);
        }
    }
    // The list is released first and the flag given back next; the base comes last, because the
    // group is still read from AktItem before that.
    void DetachItem() override
    {
        DropVariables();
        if (auto *g = dynamic_cast<TItemGruppe *>(AktItem()))
            g->SetInvalidateVariables(true);
        TFrItemTable::DetachItem();
    }
    // Gives the derived frame a place on the main page for its own controls.
    QFormLayout *ExtraSection() { return NewSection({}, {}); }

private:
    // May be called any number of times: after the first call, or once the list has been deleted,
    // FVariables is null and only the grid is emptied. Destructor, Clear and DetachItem all end up
    // here.
    void DropVariables()
    {
        if (FVariables) {
            FVariables->DeregisterNotify(this);
            FVariables = nullptr;
        }
        FGrid->SetVariableList(nullptr);
    }
    // First marks the group as out of date, then reports the change with the group as its own
    // source, so whoever reacts finds it already marked.
    void VariablesChanged()
    {
        if (auto *g = dynamic_cast<TItemGruppe *>(AktItem())) {
            g->Invalidate();
            g->ItemChanged(g);
        }
    }

    TFrEditVariable *FGrid;
    // The list goes with its group; then there is nothing to deregister from.
    QPointer<TVariableList> FVariables;
};

class TFrItemExternalGroup : public TFrItemGroup
{
public:
    // Extends the group frame by file name, reload button and automatic reload. These controls are
    // wired by signals and filled in ItemChanged.
    explicit TFrItemExternalGroup(QWidget *parent)
        : TFrItemGroup(parent, true)
    {
        QFormLayout *f = ExtraSection();
        auto *w = new QWidget(f->parentWidget());
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        FFile = new QLineEdit(w);
        FFile->setObjectName(QStringLiteral("edtFileName"));
        auto *browse = new QToolButton(w);
        browse->setObjectName(QStringLiteral("btnBrowse"));
        browse->setText(QStringLiteral("..."));
        l->addWidget(FFile);
        l->addWidget(browse);
        f->addRow(QCoreApplication::translate("TFrItemTable", "Dateiname:"), w);
        FReload = new QPushButton(QCoreApplication::translate("TFrItemTable", "Reload"), f->parentWidget());
        FReload->setObjectName(QStringLiteral("btnReload"));
        FAutoReload = new QCheckBox(QCoreApplication::translate("TFrItemTable", "Auto-Reload"), f->parentWidget());
        FAutoReload->setObjectName(QStringLiteral("chkAutoReload"));
        f->addRow(FReload);
        f->addRow(FAutoReload);
        connect(browse, &QToolButton::clicked, this, [this] {
            // The dialog starts from the name in the field. When it is confirmed, the name must be
            // taken over explicitly, because setText does not raise editingFinished.
            QString name = FFile->text();
            if (TItemExternalGroup::RequestFileName(name)) {
                FFile->setText(name);
                TakeFileName();
            }
        });
        // This signal comes on Return and again when the field loses the focus; TakeFileName
        // ignores the second one, as the name is then unchanged.
        connect(FFile, &QLineEdit::editingFinished, this, [this] { TakeFileName(); });
        connect(FReload, &QPushButton::clicked, this, [this] {
            if (auto *g = Group())
                g->ReloadFile();
        });
        connect(FAutoReload, &QCheckBox::toggled, this, [this](bool On) {
            // toggled also fires when ItemChanged sets the box, hence the flag.
            if (auto *g = Group(); g && !FShowing)
                g->SetAutoReload(On);
        });
    }

protected:
    // The extra controls have no observers, so ItemChanged is called by hand to fill them for the
    // new group.
    void AttachItem() override
    {
        TFrItemGroup::AttachItem();
        ItemChanged();
    }
    void ItemChanged() override
    {
        TFrItemGroup::ItemChanged();
        if (auto *g = Group()) {
            FShowing = true;
            // A field being edited keeps the user's text; a change reported in the meantime would
            // otherwise overwrite what has been typed so far.
            if (!FFile->hasFocus())
                FFile->setText(g->FileName());
            FAutoReload->setChecked(g->AutoReload());
            // Asked again at every change, since whether the file can be reloaded may depend on
            // the name just set.
            FReload->setEnabled(g->CanReloadFile());
            FShowing = false;
        }
    }

private:
    // Null when no item is attached or it is of another class; the callers test for that.
    TItemExternalGroup *Group() const { return dynamic_cast<TItemExternalGroup *>(AktItem()); }
    // Hands the name in the field to the group. When the group refuses it with one of the two
    // exceptions, a message is shown and the field goes back to the name the group has.
    void TakeFileName()
    {
        TItemExternalGroup *g = Group();
        // An unchanged name ends here, so leaving the field without an edit does not set the file
        // again.
        if (!g || FFile->text() == g->FileName())
            return;
        try {
            g->SetFileName(FFile->text());
        } catch (const EExternalFile &) {
            // The message function can be replaced, also by an empty one; calling an empty
            // std::function would throw, so it is tested first.
            if (ItemFrameMessageShower())
                ItemFrameMessageShower()(QStringLiteral("Dateiname bereits als externe Gruppe enthalten"));
            FFile->setText(g->FileName());
        } catch (const EExternalGroupLimit &e) {
            // Files that call one another too often or too deep: the chain is named.
            if (ItemFrameMessageShower())
                ItemFrameMessageShower()(e.Message());
            // Without this the refused name would stay in the field and be tried again at the next
            // loss of focus.
            FFile->setText(g->FileName());
        }
    }

    QLineEdit *FFile;
    QPushButton *FReload;
    QCheckBox *FAutoReload;
    // True while ItemChanged fills the controls, so the check box does not write its value back.
    bool FShowing = false;
};

class TFrItemLoop : public TFrItemTable
{
public:
    // Adds variable name and direction, which no observer binds, below the three expressions of
    // the table.
    explicit TFrItemLoop(QWidget *parent)
        : TFrItemTable(parent, LoopLayout())
    {
        QFormLayout *f = NewSection({}, {});
        FName = new QLineEdit(f->parentWidget());
        FName->setObjectName(QStringLiteral("edtVariableName"));
        FReversed = new QCheckBox(QCoreApplication::translate("TFrItemTable", "rückwärts"), f->parentWidget());
        FReversed->setObjectName(QStringLiteral("chkReversed"));
        f->addRow(QCoreApplication::translate("TFrItemTable", "Variablenname:"), FName);
        f->addRow(FReversed);
        // editingFinished comes from the user and not from setText, so this handler needs no flag,
        // unlike the one for the check box.
        connect(FName, &QLineEdit::editingFinished, this, [this] {
            if (auto *l = Loop())
                l->SetVariableName(FName->text());
        });
        connect(FReversed, &QCheckBox::toggled, this, [this](bool On) {
            if (auto *l = Loop(); l && !FShowing)
                l->SetReversed(On);
        });
        // A step of 0 repeats nothing.
        if (auto *step = findChild<QLineEdit *>(QStringLiteral("edtStepValue")))
            ExpObserver(step)->SetCountRule(TCountRule::NotZero, QCoreApplication::translate("TFrItemTable", "Schrittwert"));
    }

protected:
    // The table part is bound by the base; name and direction are filled by the call of
    // ItemChanged.
    void AttachItem() override
    {
        TFrItemTable::AttachItem();
        ItemChanged();
    }
    // Reads name and direction from the loop. The flag covers setChecked, whose toggled signal
    // would otherwise write the value back to the loop.
    void ItemChanged() override
    {
        TFrItemTable::ItemChanged();
        if (auto *l = Loop()) {
            FShowing = true;
            FName->setText(l->VariableName());
            FReversed->setChecked(l->Reversed());
            FShowing = false;
        }
    }

private:
    // Null without a loop attached; the handlers then do nothing.
    TItemLoop *Loop() const { return dynamic_cast<TItemLoop *>(AktItem()); }
    QLineEdit *FName;
    QCheckBox *FReversed;
    bool FShowing = false;
};

} // namespace

// ----- arc --------------------------------------------------------------------------------------

TFrItmArcBase::TFrItmArcBase(QWidget *parent, TItemArc *Item, int DefType)
    : TFrObserver(parent)
    , FItem(Item)
    , FDefType(DefType)
{
    // Builds the controls for one kind of arc definition. DefType must be the kind the arc has
    // now, because the switch below casts the definition without a check; TFrItemArc reads it back
    // from the arc before it creates this part.
    setObjectName(QStringLiteral("FrItmArcDef%1").arg(DefType));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    TArcBase &def = Item->ArcDef();
    // Adds one point or depth row. An arc keeps the depth of its ends apart from the points, so X
    // and Y are bound from P and the depth from Z. Z is bound after P so that the depth has the
    // last word on that row; a null leaves the respective part out.
    auto point = [&](TFrPointRefBase::TLayout L, const QString &Name, const QString &Caption, TPointRef *P, TPosRef *Z) {
        auto *f = new TFrPointRefBase(this, L, ArcText(Caption));
        f->setObjectName(Name);
        form->addRow(f);
        if (P)
            f->SetData(P);
        if (Z)
            f->SetDataZ(Z);
        return f;
    };
    // Adds a number with its unit. Degrees get a plain expression observer and ignore Rule;
    // lengths get the rule, which refuses 0 and below unless the caller asks for another one.
    auto length = [&](const QString &Name, const QString &Caption, TExpDouble *V, bool Degrees,
                      TLengthRule Rule = TLengthRule::Positive) {
        auto *w = new QWidget(this);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        auto *e = new QLineEdit(w);
        e->setObjectName(Name);
        auto *u = new QLabel(Degrees ? QStringLiteral("°") : QStringLiteral("mm"), w);
        l->addWidget(e);
        l->addWidget(u);
        form->addRow(ArcText(Caption), w);
        if (Degrees)
            ExpObserver(e)->SetExpValue(V);
        else {
            TExpLengObserver *o = CreateLengObserver(e, u);
            // The message names the radius, which fits because every length added below is a
            // radius.
            o->SetRule(Rule, ArcText(QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Radius"))));
            o->SetExpValue(V);
        }
    };
    // Code tells what a button stands for: 0 clockwise, 1 counter-clockwise, 2 less than 180°, 3
    // more than 180°. UpdateButtons reads the same codes from FButtons.
    auto button = [&](QHBoxLayout *Row, const QString &Text, const QString &Hint, int Code) {
        QToolButton *b = FrameButton(this, QStringLiteral("btnArc%1").arg(Code), ArcText(Text), ArcText(Hint));
        Row->addWidget(b);
        FButtons.emplace_back(b, Code);
        connect(b, &QToolButton::clicked, this, [this, Code] {
            TArcBase &d = FItem->ArcDef();
            // The definition is fetched at the click, not when the button is made. Codes 0 and 1
            // set the direction for the kinds 0 to 2; codes 2 and 3 set Large, which only the
            // first kind has, so code 3 makes it true and code 2 false.
            if (Code < 2 && d.DefType() <= 2)
                d.SetClock(Code == 0);
            else if (Code >= 2)
                if (auto *d0 = dynamic_cast<TArcDef0 *>(&d))
                    d0->Large().SetValue(Code == 3);
            // The click has flipped the checkable button already; this puts all of them back in
            // line with the definition.
            UpdateButtons();
        });
    };
    // Two end points and a radius leave two arcs for each direction, a short and a long one, so
    // that kind needs the second pair of buttons. With a centre and angles the arc is settled
    // without it.
    auto buttons = [&](bool Large) {
        auto *w = new QWidget(this);
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        button(row, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "rechts rum")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Bogen dreht im Uhrzeigersinn")), 0);
        button(row, QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "links rum")), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Bogen dreht gegen den Uhrzeigersinn")), 1);
        if (Large) {
            button(row, QStringLiteral("< 180°"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Öffnungswinkel kleiner als 180°")), 2);
            button(row, QStringLiteral("> 180°"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Öffnungswinkel größer als 180°")), 3);
        }
        row->addStretch(1);
        form->addRow(w);
    };
    switch (DefType) {
    case 0: {
        auto &d = static_cast<TArcDef0 &>(def);
        point(TFrPointRefBase::plXYZ, QStringLiteral("pntStart"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Startpunkt")), &d.PStart(), &d.Tiefe0());
        point(TFrPointRefBase::plXYZ, QStringLiteral("pntEnd"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Endpunkt")), &d.PEnd(), &d.Tiefe1());
        // Between two given points a radius shorter than half their distance, 0 among
        // them, makes the half circle; only a radius below 0 means nothing.
        length(QStringLiteral("edtRadius"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Radius:")), &d.Radius(), false,
            TLengthRule::NotNegative);
        buttons(true);
        break;
    }
    case 1: {
        // Centre and start give the radius, and the angle gives the end point, so only the depth
        // is left to enter for the end.
        auto &d = static_cast<TArcDef1 &>(def);
        point(TFrPointRefBase::plXY, QStringLiteral("pntCenter"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Mittelpunkt")), &d.PCenter(), nullptr);
        point(TFrPointRefBase::plXYZ, QStringLiteral("pntStart"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Startpunkt")), &d.PStart(), &d.Tiefe0());
        length(QStringLiteral("edtGrad"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Winkel:")), &d.Grad(), true);
        buttons(false);
        point(TFrPointRefBase::plZ, QStringLiteral("posEndDepth"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Endtiefe")), nullptr, &d.Tiefe1());
        break;
    }
    case 2: {
        // Both ends follow from centre, radius and the two angles; the depths therefore stand
        // alone as rows with just a Z.
        auto &d = static_cast<TArcDef2 &>(def);
        point(TFrPointRefBase::plXY, QStringLiteral("pntCenter"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Mittelpunkt")), &d.PCenter(), nullptr);
        point(TFrPointRefBase::plZ, QStringLiteral("posStartDepth"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Starttiefe")), nullptr, &d.Tiefe0());
        point(TFrPointRefBase::plZ, QStringLiteral("posEndDepth"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Endtiefe")), nullptr, &d.Tiefe1());
        // Around a centre nothing of radius 0 or below can be cut.
        length(QStringLiteral("edtRadius"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Radius:")), &d.Radius(), false);
        length(QStringLiteral("edtGrad0"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Startwinkel:")), &d.Grad0(), true);
        length(QStringLiteral("edtGrad1"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Endwinkel:")), &d.Grad1(), true);
        buttons(false);
        break;
    }
    default: {
        // Three points settle direction and size, so there are no buttons. The middle point has no
        // depth of its own.
        auto &d = static_cast<TArcDef3 &>(def);
        point(TFrPointRefBase::plXYZ, QStringLiteral("pntStart"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Startpunkt")), &d.PStart(), &d.Tiefe0());
        point(TFrPointRefBase::plXY, QStringLiteral("pntMid"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Bogenpunkt")), &d.PMid(), nullptr);
        point(TFrPointRefBase::plXYZ, QStringLiteral("pntEnd"), QStringLiteral(QT_TRANSLATE_NOOP("TFrItemArc", "Endpunkt")), &d.PEnd(), &d.Tiefe1());
        break;
    }
    }
    // Keeps the buttons right when the definition is changed from elsewhere. If the definition is
    // released first, FItem becomes null and UpdateButtons returns at once. The subject is set
    // last, when both callbacks are in place.
    FDefObserver = std::make_unique<TObserver>([this](TObserver *) { UpdateButtons(); });
    FDefObserver->SetOnNotifyRelease([this](TObserver *) { FItem = nullptr; });
    FDefObserver->SetSubject(&def);
}

TFrItmArcBase::~TFrItmArcBase()
{
    // The callbacks capture this object, so the observer has to leave the definition before the
    // object goes.
    FDefObserver->SetSubject(nullptr);
}

// Cuts the ties to the definition, then lets the base clear its observers, and forgets the arc.
// TFrItemArc calls it before deleting this part.
void TFrItmArcBase::Clear()
{
    FDefObserver->SetSubject(nullptr);
    TFrObserver::Clear();
    FItem = nullptr;
}

void TFrItmArcBase::UpdateButtons()
{
    if (!FItem)
        return;
    TArcBase &d = FItem->ArcDef();
    auto *d0 = dynamic_cast<TArcDef0 *>(&d);
    // Each button compares its meaning with the state. With Large false, code 2 gives false ==
    // false and is down, while code 3 gives false == true and is up. Definitions without Large
    // leave both of them up.
    for (auto &[b, code] : FButtons)
        b->setChecked(code < 2 ? d.Clock() == (code == 0) : d0 && d0->Large().Value() == (code == 3));
}

// Sets up the frame around the definition part: the choice of the kind, an empty panel for the
// part, and the feed. The part itself is made in SetDefType once an arc is attached.
TFrItemArc::TFrItemArc(QWidget *parent)
    : TFrItemBase(parent)
{
    setObjectName(QStringLiteral("TFrItemArc"));
    SetHelpContext(118);
    auto *form = new QFormLayout;
    MainLayout()->addLayout(form);
    FDefinition = new QComboBox(Container());
    FDefinition->setObjectName(QStringLiteral("cbxDefinition"));
    // The order of the entries is the numbering of the definition kinds: the index goes straight
    // to SetDefType and comes back as the current index.
    FDefinition->addItems({ tr("Startpunkt, Endpunkt, Radius"), tr("Startpunkt, Mittelpunkt, Öffnungswinkel"),
        tr("Mittelpunkt, Radius, Startwinkel, Endwinkel"), tr("Drei Punkte") });
    form->addRow(tr("Definition:"), FDefinition);
    FArcDefPanel = new QWidget(Container());
    FArcDefPanel->setObjectName(QStringLiteral("pnlArcDef"));
    auto *l = new QVBoxLayout(FArcDefPanel);
    l->setContentsMargins(0, 0, 0, 0);
    MainLayout()->addWidget(FArcDefPanel);
    FFeed = new TFrItmFeed(Container());
    MainLayout()->addWidget(FFeed);
    // activated is raised by the user's choice only, so the setCurrentIndex in SetDefType does not
    // lead back into it.
    connect(FDefinition, &QComboBox::activated, this, [this](int I) { SetDefType(I); });
}

TFrItemArc::~TFrItemArc()
{
    // The angle observer calls back into this frame, so it must stop watching before the frame
    // goes.
    if (FAngleObserver)
        FAngleObserver->SetSubject(nullptr);
}

TItemArc *TFrItemArc::Arc() const
{
    return dynamic_cast<TItemArc *>(AktItem());
}

void TFrItemArc::AttachItem()
{
    TFrItemBase::AttachItem();
    if (TItemArc *a = Arc()) {
        FFeed->SetData(&a->Feed());
        // Resets the kind first. SetDefType does nothing when the kind is unchanged, so a second
        // arc of the same kind would otherwise keep the controls of the first one.
        SetDefType(-1);
        SetDefType(a->DefType());
    }
}

void TFrItemArc::DetachItem()
{
    // Removes the definition part while the arc is still attached; the base lets go of the item
    // afterwards.
    SetDefType(-1);
    TFrItemBase::DetachItem();
}

// Switches the arc to another kind of definition and rebuilds the part that shows it. The old part
// and the angle observer are detached before the arc converts its definition, as both are tied to
// the old one. A negative Type just removes the part.
void TFrItemArc::SetDefType(int Type)
{
    if (Type == FDefType)
        return;
    if (FAngleObserver)
        FAngleObserver->SetSubject(nullptr);
    if (FDefFrame) {
        // Cleared first so that its observers are off the definition, then deleted at once, so old
        // and new controls never share the panel.
        FDefFrame->Clear();
        delete FDefFrame.data();
    }
    // A full circle of the previous arc may have disabled the box; AngleChanged disables it again
    // where needed.
    FDefinition->setEnabled(true);
    // Without an arc the number is just remembered, and the panel stays empty.
    if (Type < 0 || !Arc()) {
        FDefType = Type;
        return;
    }
    TItemArc *a = Arc();
    try {
        a->SetDefType(Type);
    } catch (const Exception &) {
        // A full circle keeps its definition (it has no start and end to convert).
    }
    // Read back from the arc, not taken from Type, since the conversion may have been refused. If
    // kind 2 is chosen for an arc that stays at kind 1, the box returns to entry 1 and the part
    // for kind 1 is built again.
    FDefType = a->DefType();
    FDefinition->setCurrentIndex(FDefType);
    FDefFrame = new TFrItmArcBase(FArcDefPanel, a, FDefType);
    FArcDefPanel->layout()->addWidget(FDefFrame);
    // Only kind 1 has the opening angle watched here, and the check makes the cast below valid.
    if (FDefType == 1) {
        if (!FAngleObserver)
            FAngleObserver = std::make_unique<TObserver>();
        FAngleObserver->SetOnUpdate([this](TObserver *) { AngleChanged(); });
        FAngleObserver->SetSubject(&static_cast<TArcDef1 &>(a->ArcDef()).Grad());
    }
}

// The box is disabled as long as the angle makes a full circle, whose definition can't be
// converted, and enabled again once the angle changes to less.
void TFrItemArc::AngleChanged()
{
    if (TItemArc *a = Arc())
        FDefinition->setEnabled(!a->IsVollKreis());
}

// ----- registration ---------------------------------------------------------------------------

namespace
{

// Wraps a function that makes a particular frame into one that returns QWidget, together with the
// frame's name. Make is copied into the wrapper, so lambdas written in place may be passed.
template <class F> TItemFormClass FrameClass(const QString &Name, F Make)
{
    return { Name, [Make](QWidget *Owner) -> QWidget * { return Make(Owner); } };
}

// For items that need nothing beyond their table. The layout function is called here for the name,
// which already builds the static table, and again for each frame, where it returns the same one.
TItemFormClass TableFrame(const TItemFrameLayout &(*Layout)())
{
    return FrameClass(Layout().FrameClass, [Layout](QWidget *O) { return new TFrItemTable(O, Layout()); });
}

} // namespace

// Returns a reference, so assigning to the result replaces how messages of the item frames are
// shown. Until then a warning box appears.
std::function<void(const QString &Text)> &ItemFrameMessageShower()
{
    static std::function<void(const QString &)> shower
        = [](const QString &Text) { QMessageBox::warning(nullptr, QString(), Text); };
    return shower;
}

// Connects the class name of each item with the frame that edits it. The frames are made later,
// when the registry's function is called with an owner, which becomes their Qt parent.
void RegisterItemFrames(TItemFormRegistry &R)
{
    R.RegisterItemForm(QStringLiteral("TItemArc"), FrameClass(QStringLiteral("TFrItemArc"), [](QWidget *O) { return new TFrItemArc(O); }));
    R.RegisterItemForm(QStringLiteral("TItemKontur"),
        FrameClass(QStringLiteral("TFrItemContourStart"), [](QWidget *O) { return new TFrItemHinted(O, ContourStartLayout()); }));
    R.RegisterItemForm(QStringLiteral("TItemBohrung"),
        FrameClass(QStringLiteral("TFrItemDrilling"), [](QWidget *O) { return new TFrItemDrilling(O); }));
    // Both drilling rows use one frame class; the flag chooses the horizontal form, which has
    // side, rotation and slope in addition.
    R.RegisterItemForm(QStringLiteral("TItemLrHori"),
        FrameClass(QStringLiteral("TFrItemDrillingRowHor"), [](QWidget *O) { return NewDrillingRowFrame(O, true); }));
    R.RegisterItemForm(QStringLiteral("TItemLRVert"),
        FrameClass(QStringLiteral("TFrItemDrillingRowVer"), [](QWidget *O) { return NewDrillingRowFrame(O, false); }));
    R.RegisterItemForm(QStringLiteral("TItemNut"), FrameClass(QStringLiteral("TFrItemGroove"), [](QWidget *O) { return new TFrItemGroove(O); }));
    R.RegisterItemForm(QStringLiteral("TItemLine"),
        FrameClass(QStringLiteral("TFrItemLine"), [](QWidget *O) { return new TFrItemHinted(O, LineLayout()); }));
    R.RegisterItemForm(QStringLiteral("TItemKT"),
        FrameClass(QStringLiteral("TFrItemPocketCirc"), [](QWidget *O) { return new TFrItemPocket(O, true); }));
    R.RegisterItemForm(QStringLiteral("TItemRT"),
        FrameClass(QStringLiteral("TFrItemPocketRect"), [](QWidget *O) { return new TFrItemPocket(O, false); }));
    R.RegisterItemForm(QStringLiteral("TItem2DLaser"),
        FrameClass(QStringLiteral("TFrItem2DLaser"), [](QWidget *O) { return new TFrItemAbstractText(O, false); }));
    R.RegisterItemForm(QStringLiteral("TItem3dPlane"),
        FrameClass(QStringLiteral("TFrItem3DPlane"), [](QWidget *O) { return new TFrItem3DPlane(O); }));
    // Two item classes share one table, so their frames are alike in name and content.
    R.RegisterItemForm(QStringLiteral("TItemTraverse"), TableFrame(&ConsoleLayout));
    R.RegisterItemForm(QStringLiteral("TItemSaugerTraeger"), TableFrame(&ConsoleLayout));
    R.RegisterItemForm(QStringLiteral("TItemText"),
        FrameClass(QStringLiteral("TFrItemContourText"), [](QWidget *O) { return new TFrItemContourText(O); }));
    R.RegisterItemForm(QStringLiteral("TItemCornice"),
        FrameClass(QStringLiteral("TFrItemCornice"), [](QWidget *O) { return new TFrItemHinted(O, CorniceLayout()); }));
    // The three cups need no logic of their own. They go through lambdas because CupLayout takes a
    // number, while TableFrame expects a function without parameters.
    R.RegisterItemForm(QStringLiteral("TItemSaugerKreis"),
        FrameClass(QStringLiteral("TFrItemCupCircle"), [](QWidget *O) { return new TFrItemTable(O, CupLayout(0)); }));
    R.RegisterItemForm(QStringLiteral("TItemSaugerRechteck"),
        FrameClass(QStringLiteral("TFrItemCupRectangle"), [](QWidget *O) { return new TFrItemTable(O, CupLayout(1)); }));
    R.RegisterItemForm(QStringLiteral("TItemSaugerKontur"),
        FrameClass(QStringLiteral("TFrItemCupTyped"), [](QWidget *O) { return new TFrItemTable(O, CupLayout(2)); }));
    R.RegisterItemForm(QStringLiteral("TItemEllipse"), TableFrame(&EllipseLayout));
    // The flag tells whether the group is external. The frame for external groups passes true to
    // the same base class and adds its file controls.
    R.RegisterItemForm(QStringLiteral("TItemGruppe"),
        FrameClass(QStringLiteral("TFrItemGroup"), [](QWidget *O) { return new TFrItemGroup(O, false); }));
    R.RegisterItemForm(QStringLiteral("TItemExternalGroup"),
        FrameClass(QStringLiteral("TFrItemExternalGroup"), [](QWidget *O) { return new TFrItemExternalGroup(O); }));
    R.RegisterItemForm(QStringLiteral("TItemDIN"),
        FrameClass(QStringLiteral("TFrItemIsoCode"), [](QWidget *O) { return new TFrItemAbstractText(O, true); }));
    R.RegisterItemForm(QStringLiteral("TItemLoop"), FrameClass(QStringLiteral("TFrItemLoop"), [](QWidget *O) { return new TFrItemLoop(O); }));
}
