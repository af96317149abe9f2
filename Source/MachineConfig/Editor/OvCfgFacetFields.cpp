/*
 * Describes the editable fields of configuration objects as data and converts their values to and
 * from text. Each field carries the functions Present, Get and Set over an object, plus its
 * caption, unit, format and limits; small builders and wrappers assemble these into a table of
 * named facets. A caller finds a facet by name, shows a field with CfgFieldText, judges typing
 * with CfgTypedNumberState, explains a refusal with CfgFieldTextRefusal and stores with
 * SetCfgFieldText. Get and Set rely on Present having returned true, which the functions that show
 * and store text check first. Typing and storing apply the same limits, so a number judged
 * complete is also accepted when stored.
 */
#include "MachineConfig/Editor/OvCfgFacetFields.h"

#include "MachineConfig/Editor/OvCfgEditTexts.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include "Common/OvAxisTypes.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>

// Captions, group titles and the items of fixed lists stay German here, where tests and
// callers compare them; the facet frame shows them translated in its own context.
#define CFG_FACET_TEXT(Text) QStringLiteral(QT_TRANSLATE_NOOP("TFrCfgFacet", Text))

namespace
{
// Casts across from the interface to the QObject side of the same object. The result is null for a
// null Obj and for an object that is not a QObject.
QObject *CfgFacetObject(IInterface *Obj)
{
    return dynamic_cast<QObject *>(Obj);
}

// Looks at the declared properties of the class, inherited ones included. A read-only property
// counts as missing, because a field over it could not store anything.
bool CfgFacetHasProperty(IInterface *Obj, const char *Name)
{
    const QObject *object = CfgFacetObject(Obj);
    if (!object)
        return false;
    const int index = object->metaObject()->indexOfProperty(Name);
    return index >= 0 && object->metaObject()->property(index).isWritable();
}

// A field over a published value of the object.
TCfgFacetField CfgProp(const char *Property, const QString &Control, const QString &Caption,
                       TCfgFieldKind Kind = TCfgFieldKind::Float, const QString &Unit = QStringLiteral("mm"))
{
    TCfgFacetField field;
    field.Control = Control;
    field.Caption = Caption;
    field.Unit = Unit;
    field.Kind = Kind;
    // The closures keep the bare pointer, not a copy of the name, so Property has to be a string
    // literal or something else that lives as long as the field.
    field.Present = [Property](IInterface *Obj) { return CfgFacetHasProperty(Obj, Property); };
    // There is no null test here or in Set: both may only be called after Present has returned
    // true for the same object.
    field.Get = [Property](IInterface *Obj) { return CfgFacetObject(Obj)->property(Property); };
    field.Set = [Property](IInterface *Obj, const QVariant &Value) { CfgFacetObject(Obj)->setProperty(Property, Value); };
    return field;
}

// The part of the object published under Part (a coordinate, the grid data).
QObject *CfgFacetPart(IInterface *Obj, const char *Part)
{
    // The part is looked up again at each call and never kept, so a field holds no pointer into an
    // object. Null results when the object, the property or the part itself is missing.
    const QObject *object = CfgFacetObject(Obj);
    return object ? object->property(Part).value<QObject *>() : nullptr;
}

// A field over a published value of a part of the object (X of an edge's position).
TCfgFacetField CfgSubProp(const char *Part, const char *Property, const QString &Control, const QString &Caption,
                          const QString &Unit = {})
{
    TCfgFacetField field;
    field.Control = Control;
    field.Caption = Caption;
    field.Unit = Unit;
    // Parts get the coordinate format with three fixed decimals at once, so the table needs no
    // CfgFormat around them. The kind is left at the default of the field type.
    field.Format = QStringLiteral("####0.000");
    field.MaxLength = 10;
    // Both steps are tested, the part and then its writable property, because Get and Set go
    // through the part without checking it.
    field.Present = [Part, Property](IInterface *Obj) {
        const QObject *part = CfgFacetPart(Obj, Part);
        const int index = part ? part->metaObject()->indexOfProperty(Property) : -1;
        return index >= 0 && part->metaObject()->property(index).isWritable();
    };
    field.Get = [Part, Property](IInterface *Obj) { return CfgFacetPart(Obj, Part)->property(Property); };
    field.Set = [Part, Property](IInterface *Obj, const QVariant &Value) {
        CfgFacetPart(Obj, Part)->setProperty(Property, Value);
    };
    return field;
}

// A field over a getter and setter of an interface.
template <class I, class TValue, class TGet, class TSet>
TCfgFacetField CfgIntf(TGet Get, TSet Set, const QString &Control, const QString &Caption, TCfgFieldKind Kind,
                       const QString &Unit)
{
    TCfgFacetField field;
    field.Control = Control;
    field.Caption = Caption;
    field.Unit = Unit;
    field.Kind = Kind;
    field.Present = [](IInterface *Obj) { return Supports<I>(Obj) != nullptr; };
    field.Get = [Get](IInterface *Obj) { return QVariant::fromValue<TValue>((Supports<I>(Obj)->*Get)()); };
    // The variant is converted to TValue before the setter sees it, so an int from a Choice or a
    // bool from a Check arrives in the type the field was built with.
    field.Set = [Set](IInterface *Obj, const QVariant &Value) { (Supports<I>(Obj)->*Set)(Value.value<TValue>()); };
    return field;
}

// Shorthand for the most frequent case: a length in millimetres, or another unit when given,
// carried as double so that the Float branch of the text functions can handle it.
template <class I, class TGet, class TSet>
TCfgFacetField CfgIntfFloat(TGet Get, TSet Set, const QString &Control, const QString &Caption,
                            const QString &Unit = QStringLiteral("mm"))
{
    return CfgIntf<I, double>(Get, Set, Control, Caption, TCfgFieldKind::Float, Unit);
}

// A whole number of Minimum..Maximum held as text; EmptyAllowed: empty is "none".
TCfgFacetField CfgTextNumber(TCfgFacetField Field, int Minimum, int Maximum, bool EmptyAllowed)
{
    // Replaces the Text kind the field was built with. Typing is then checked as a whole number,
    // while the object still holds a string, which is what lets an empty value mean "none".
    Field.Kind = TCfgFieldKind::Integer;
    Field.HeldAsText = true;
    Field.EmptyAllowed = EmptyAllowed;
    Field.Minimum = Minimum;
    Field.Maximum = Maximum;
    return Field;
}

// Like the other wrappers here, this takes the field by value and returns the changed copy. Calls
// can therefore be nested in the table: the innermost one builds the field and each outer one adds
// a setting.
TCfgFacetField CfgEditBelow(TCfgFacetField Field, int Level)
{
    Field.EditBelow = Level;
    return Field;
}

TCfgFacetField CfgFormat(TCfgFacetField Field, const QString &Format)
{
    Field.Format = Format;
    return Field;
}

// The indices used in the table line up with the pictures in ExplanationPictureName: for a
// router's first page, 1 on the diameter gives Router_D, 2 on the length Router_L and 3 on the
// depth Router_Ln. Change them together.
TCfgFacetField CfgFieldIndex(TCfgFacetField Field, int Index)
{
    Field.FieldIndex = Index;
    return Field;
}

// A size that cannot be negative: the machine file reader refuses a negative one.
TCfgFacetField CfgNotNegative(TCfgFacetField Field)
{
    // The bound applies to the stored value, and 0 itself is allowed. Minimum and Maximum are
    // separate and only count for whole numbers.
    Field.FloatMinimum = 0;
    return Field;
}

// Both bounds are inclusive. They are read by the Integer branches alone, so putting this around a
// Float field would have no effect there.
TCfgFacetField CfgRange(TCfgFacetField Field, int Minimum, int Maximum)
{
    Field.Minimum = Minimum;
    Field.Maximum = Maximum;
    return Field;
}

// A whole number in a spin box limited to the range (typing allowed).
TCfgFacetField CfgSpin(TCfgFacetField Field, int Minimum, int Maximum)
{
    // The range is set as well as the spin flag, because text that reaches SetCfgFieldText is
    // tested against Minimum and Maximum whatever control it came from.
    Field = CfgRange(std::move(Field), Minimum, Maximum);
    Field.Spin = true;
    return Field;
}

// The first place of a circular magazine: X or Y of its position.
TCfgFacetField CfgFirstPlaceField(bool Y)
{
    TCfgFacetField field;
    field.Control = Y ? QStringLiteral("edtFirstPlaceY") : QStringLiteral("edtFirstPlaceX");
    field.Caption = Y ? CFG_FACET_TEXT("Platz 1 Y:") : CFG_FACET_TEXT("Platz 1 X:");
    field.Unit = QStringLiteral("mm");
    // The coordinates are reached through methods of the class and not through properties, so
    // Present asks for the class itself. Get and Set repeat the cast and count on that answer.
    field.Present = [](IInterface *Obj) { return dynamic_cast<TCircularMagazine *>(Obj) != nullptr; };
    field.Get = [Y](IInterface *Obj) {
        auto *magazine = dynamic_cast<TCircularMagazine *>(Obj);
        return QVariant(Y ? magazine->FirstPlaceY() : magazine->FirstPlaceX());
    };
    // Each of the two fields writes its own coordinate only, so storing X passes no value for Y.
    field.Set = [Y](IInterface *Obj, const QVariant &Value) {
        auto *magazine = dynamic_cast<TCircularMagazine *>(Obj);
        if (Y)
            magazine->SetFirstPlaceY(Value.toDouble());
        else
            magazine->SetFirstPlaceX(Value.toDouble());
    };
    return field;
}

// The counting direction of a circular magazine: two buttons, clockwise the second.
TCfgFacetField CfgCountingDirectionField()
{
    TCfgFacetField field;
    field.Control = QStringLiteral("pnlCountingDirection");
    field.Caption = CFG_FACET_TEXT("Zählrichtung:");
    field.Kind = TCfgFieldKind::Radio;
    // The items are the names of the buttons, not captions, and their order carries meaning: index
    // 0 is false and index 1 is true for PlaceClockWise. Swapping them would reverse the stored
    // direction.
    field.Items = QStringList{ QStringLiteral("btnCounterClockwise"), QStringLiteral("btnClockwise") };
    field.Present = [](IInterface *Obj) { return CfgFacetHasProperty(Obj, "PlaceClockWise"); };
    field.Get = [](IInterface *Obj) { return QVariant(CfgFacetObject(Obj)->property("PlaceClockWise").toBool() ? 1 : 0); };
    field.Set = [](IInterface *Obj, const QVariant &Value) {
        CfgFacetObject(Obj)->setProperty("PlaceClockWise", Value.toInt() == 1);
    };
    return field;
}

TCfgFacetField CfgPickDxf(TCfgFacetField Field)
{
    Field.PickDxfFile = true;
    return Field;
}

// Used for the second field of a pair whose caption stands on the first, such as MinY after "Min
// (X/Y):".
TCfgFacetField CfgSameLine(TCfgFacetField Field)
{
    Field.SameLine = true;
    return Field;
}

// Turns the sign between object and text, not in Get or Set: a stored 12 shows as -12, and a typed
// -12 is stored as 12. Code that calls Get directly sees the stored sign.
TCfgFacetField CfgInverted(TCfgFacetField Field)
{
    Field.Inverted = true;
    return Field;
}

// Base is the stored value of the first item, so an item's index is the stored value minus Base.
// With Base -2, a stored -2 is item 0 and a stored 0 is item 2.
TCfgFacetField CfgChoice(TCfgFacetField Field, QStringList Items, int Base)
{
    Field.Kind = TCfgFieldKind::Choice;
    Field.Items = std::move(Items);
    Field.ItemBase = Base;
    // CfgProp fills in "mm" when no unit is given, which would make no sense beside a list.
    Field.Unit.clear();
    return Field;
}

QStringList CfgAxisCategories()
{
    QStringList items;
    // The list must run without gaps from 0, because the item index is stored as the axis's
    // TypeID; leaving a category out would shift the ones after it.
    for (int category = 0; category <= 13; ++category)
        items << AxisCategoryCaption(category);
    return items;
}

// The stop corner of an edge: four buttons, left column X = 0, right X = 2, lower row
// Y = 0, upper Y = 2; button index X / 2 + Y. A stored value other than 0 and 2 has no
// button and shows none.
TCfgFacetField CfgEdgeCornerField()
{
    TCfgFacetField field;
    field.Control = QStringLiteral("pnlEdgeBtns");
    field.Kind = TCfgFieldKind::Radio;
    // The order follows the index X / 2 + Y: corner (0,0) is 0, (2,0) is 1, (0,2) is 2 and (2,2)
    // is 3.
    field.Items = QStringList{ QStringLiteral("rbtEdge00"), QStringLiteral("rbtEdge20"), QStringLiteral("rbtEdge02"),
                               QStringLiteral("rbtEdge22") };
    // Two things are needed: the interface for reading the corner and the QObject for writing it
    // by property.
    field.Present = [](IInterface *Obj) { return Supports<IMachineEdge>(Obj) != nullptr && CfgFacetObject(Obj); };
    field.Get = [](IInterface *Obj) {
        auto *edge = Supports<IMachineEdge>(Obj);
        const int x = edge->GetEdgeX();
        const int y = edge->GetEdgeY();
        // Without this test a stored X of 1 would be cut to 0 by the integer division and show the
        // wrong button. The -1 gives an empty text in CfgFieldText.
        const bool valid = (x == 0 || x == 2) && (y == 0 || y == 2);
        return QVariant(valid ? x / 2 + y : -1);
    };
    field.Set = [](IInterface *Obj, const QVariant &Value) {
        // Takes the index apart again: bit 1 is already the Y value 0 or 2, and bit 0 doubled is
        // X. Index 3 gives X = 2 and Y = 2, index 2 gives X = 0 and Y = 2.
        const int tag = Value.toInt();
        QObject *edge = CfgFacetObject(Obj);
        edge->setProperty("EdgeY", tag & 2);
        edge->setProperty("EdgeX", (tag & 1) * 2);
    };
    return field;
}

// The reference point of a console: machine coordinates or one of its table's edges,
// chosen by position in the table's edge list; written at once.
TCfgFacetField CfgConsoleRefEdgeField()
{
    TCfgFacetField field;
    field.Control = QStringLiteral("cbxRefEdge");
    field.Kind = TCfgFieldKind::Choice;
    field.Present = [](IInterface *Obj) { return Supports<IMachineConsole>(Obj) != nullptr; };
    // The list depends on the console's table, so it is built from the object at each request
    // instead of being kept in Items. Item 0 stands for machine coordinates and edge n of the
    // table is item n + 1.
    field.ItemsOf = [](IInterface *Obj) {
        // The one text of the list; the others are the edges' names (data).
        QStringList items{ QCoreApplication::translate("TFrCfgFacet", "Maschinenkoordinaten") };
        auto *console = Supports<IMachineConsole>(Obj);
        IMachineTable *table = console ? console->GetTable() : nullptr;
        // A console without a table offers just the first entry, since the loop condition tests
        // the table before asking for its count.
        for (int i = 0; table && i < table->GetEdgeCount(); ++i)
            items << table->GetEdge(i)->GetDisplayName();
        return items;
    };
    field.Get = [](IInterface *Obj) {
        auto *console = Supports<IMachineConsole>(Obj);
        // A reference edge no longer in the table counts as machine coordinates.
        IMachineTable *table = console->GetTable();
        // The index is -1 when no reference edge is set or there is no table. The next line tests
        // index >= 0 first, so it does not touch a null table, and any index outside the list
        // falls back to item 0.
        const int index = console->GetRefEdge() != 0 && table ? console->GetRefEdgeIdx() : -1;
        return QVariant(index >= 0 && index < table->GetEdgeCount() ? index + 1 : 0);
    };
    field.Set = [](IInterface *Obj, const QVariant &Value) {
        auto *console = Supports<IMachineConsole>(Obj);
        const int item = Value.toInt();
        IMachineTable *table = console->GetTable();
        // Item 0, or a console without a table, clears the reference. Item 3 selects edge index 2,
        // and an item past the end of the list leaves the reference as it was.
        if (item <= 0 || !table)
            console->SetRefEdge(0);
        else if (item <= table->GetEdgeCount())
            console->SetRefEdgeIdx(item - 1);
    };
    return field;
}

// The unit of an axis's positions: degrees for a rotary axis, else millimetres.
TCfgFacetField CfgAxisUnit(TCfgFacetField Field)
{
    // Names the label that shows the unit, because this unit changes with the object.
    Field.UnitControl = QStringLiteral("lblDim");
    Field.Unit = QStringLiteral("mm");
    // Asked again at each call, so switching IsRot changes the unit the next time CfgFieldUnit is
    // called. The fixed Unit above still serves when there is no object.
    Field.UnitOf = [](IInterface *Obj) {
        const QObject *object = CfgFacetObject(Obj);
        return object && object->property("IsRot").toBool() ? QStringLiteral("°") : QStringLiteral("mm");
    };
    return Field;
}

// A whole number shown with group separators and a negative one in parentheses.
TCfgFacetField CfgGrouped(TCfgFacetField Field)
{
    // This string works as a mark: CfgFieldText compares it literally to choose the grouped output
    // and does not interpret it. A changed spelling here would need the same change there.
    Field.Format = QStringLiteral(",0;(,0)");
    return Field;
}

// The cardan head of a changer spindle: the flag, or the pivot point in millimetres.
TCfgFacetField CfgCardanField(bool Pivot)
{
    // One builder for two fields of the same spindle: Pivot picks control, caption, kind and unit
    // here, and again inside the closures which value is read or written.
    TCfgFacetField field;
    field.Control = Pivot ? QStringLiteral("edtPivotPunkt") : QStringLiteral("chkKardanKopf");
    field.Caption = Pivot ? CFG_FACET_TEXT("Pivot-Punkt: ") : CFG_FACET_TEXT("Kardankopf:");
    field.Kind = Pivot ? TCfgFieldKind::Float : TCfgFieldKind::Check;
    field.Unit = Pivot ? QStringLiteral("mm") : QString();
    field.Present = [](IInterface *Obj) { return dynamic_cast<TChgSpindle *>(Obj) != nullptr; };
    field.Get = [Pivot](IInterface *Obj) {
        auto *spindle = dynamic_cast<TChgSpindle *>(Obj);
        // The two branches return variants of different types, a double for the Float kind and a
        // bool for the Check kind, matching the Kind set above.
        return Pivot ? QVariant(static_cast<double>(spindle->GetPivotPunkt())) : QVariant(spindle->GetIsKardanKopf());
    };
    field.Set = [Pivot](IInterface *Obj, const QVariant &Value) {
        auto *spindle = dynamic_cast<TChgSpindle *>(Obj);
        if (Pivot)
            spindle->SetPivotPunkt(Value.toDouble());
        else
            spindle->SetIsKardanKopf(Value.toBool());
    };
    return field;
}

// The held tool of a tool host, shown by its display caption or else its description.
TCfgFacetField CfgToolHostField()
{
    TCfgFacetField field;
    field.Control = QStringLiteral("EditToolInfo");
    field.Caption = CFG_FACET_TEXT("Werkzeug:");
    field.Kind = TCfgFieldKind::Text;
    field.EditBelow = 0; // tools are fitted by drag, the tree or the tool menu
    field.Present = [](IInterface *Obj) { return Supports<ICfgToolHost>(Obj) != nullptr; };
    field.Get = [](IInterface *Obj) {
        // An empty host is a normal state and shows as empty text, so the tool is tested before it
        // is asked for anything.
        IAbstractTool *tool = Supports<ICfgToolHost>(Obj)->GetAbstractTool();
        if (!tool)
            return QVariant(QString());
        // The caption is preferred where the tool offers one; the description is the fallback for
        // tools without that interface.
        if (auto *display = Supports<IDisplayCaption>(tool))
            return QVariant(display->GetDisplayCaption());
        return QVariant(tool->GetDescription());
    };
    // Nothing is stored through this field, yet the function has to be there: SetCfgFieldText
    // calls Set without testing it, and calling an empty std::function would throw.
    field.Set = [](IInterface *, const QVariant &) { };
    return field;
}

// Each entry consists of a name, an optional group title and the fields in order. The names should
// stay unique, as FindCfgFacet returns the first match and a second entry of the same name would
// never be found.
std::vector<TCfgFacet> BuildCfgFacets()
{
    using K = TCfgFieldKind;
    const QString deg = QStringLiteral("°");
    // The two leading entries stand for the stored values -2 and -1, followed by positions 0 to 9.
    // The Base of -2 given to CfgChoice for DustControl depends on exactly these two coming first.
    QStringList dust{ QStringLiteral("<undefined>"), QStringLiteral("<dynamic>") };
    for (int i = 0; i <= 9; ++i)
        dust << QStringLiteral("Position %1").arg(i);
    // Read each field from the inside out: the builder at the core ties it to a property or
    // interface, and the wrappers around it add limits, format or layout. Control names are only
    // distinct within a facet; EditOffsetX, for instance, occurs in both GeoOffset and ImageData.
    // A property missing from an object does not break an entry, because Present then reports that
    // field as absent.
    return {
        { QStringLiteral("Caption"), {},
          { CfgIntf<IEditCaption, QString>(&IEditCaption::GetEditCaption, &IEditCaption::SetEditCaption,
                                           QStringLiteral("edtCaption"), CFG_FACET_TEXT("Bezeichnung:"), K::Text, {}) } },
        { QStringLiteral("Enabled"), {},
          { CfgIntf<IEnabled, bool>(&IEnabled::GetEnabled, &IEnabled::SetEnabled, QStringLiteral("chkEnabled"),
                                    CFG_FACET_TEXT("Aktiv"), K::Check, {}) } },
        { QStringLiteral("GeoOffset"), {},
          { CfgEditBelow(CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetX, &IGeoOffset::SetOffsetX,
                                                  QStringLiteral("EditOffsetX"), CFG_FACET_TEXT("&Offset ( X/ Y/ Z ):")),
                         3),
            CfgEditBelow(CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetY, &IGeoOffset::SetOffsetY,
                                                  QStringLiteral("EditOffsetY"), {}),
                         3),
            CfgEditBelow(CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetZ, &IGeoOffset::SetOffsetZ,
                                                  QStringLiteral("EditOffsetZ"), {}),
                         3) } },
        { QStringLiteral("GeoOffsetX"), {},
          { CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetX, &IGeoOffset::SetOffsetX, QStringLiteral("EditOffset"),
                                     CFG_FACET_TEXT("Offset X:")) } },
        { QStringLiteral("GeoOffsetY"), {},
          { CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetY, &IGeoOffset::SetOffsetY, QStringLiteral("EditOffset"),
                                     CFG_FACET_TEXT("Offset Y:")) } },
        { QStringLiteral("GeoOffsetZ"), {},
          { CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetZ, &IGeoOffset::SetOffsetZ, QStringLiteral("EditOffset"),
                                     CFG_FACET_TEXT("Offset Z:")) } },
        // The simple horizontal spindle: length, side correction and height, the latter
        // two with the sign the operator expects.
        { QStringLiteral("HorizontalSpindleOffset"), {},
          { CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetX, &IGeoOffset::SetOffsetX,
                                     QStringLiteral("EditOffsetLength"), CFG_FACET_TEXT("Offset Länge:")),
            CfgInverted(CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetY, &IGeoOffset::SetOffsetY,
                                                 QStringLiteral("EditOffsetSide"), CFG_FACET_TEXT("Korrektur Seite:"))),
            CfgInverted(CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetZ, &IGeoOffset::SetOffsetZ,
                                                 QStringLiteral("EditOffsetHeight"), CFG_FACET_TEXT("Höhe:"))) } },
        { QStringLiteral("GeoRotation"), {},
          { CfgIntfFloat<IGeoRotation>(&IGeoRotation::GetRotation, &IGeoRotation::SetRotation,
                                       QStringLiteral("EditRotation"), CFG_FACET_TEXT("Drehung:"), deg) } },
        { QStringLiteral("GeoSlope"), {},
          { CfgIntfFloat<IGeoSlope>(&IGeoSlope::GetSlope, &IGeoSlope::SetSlope, QStringLiteral("EditSlope"),
                                    CFG_FACET_TEXT("&Neigung:"), deg) } },
        { QStringLiteral("GeoSlopeMinMax"), CFG_FACET_TEXT("Neigung:"),
          { CfgProp("SlopeMin", QStringLiteral("EditSlopeMin"), CFG_FACET_TEXT("Min:"), K::Float, deg),
            CfgProp("SlopeMax", QStringLiteral("EditSlopeMax"), CFG_FACET_TEXT("Max:"), K::Float, deg) } },
        { QStringLiteral("ToolId"), {},
          { CfgProp("ToolId", QStringLiteral("EditToolId"), CFG_FACET_TEXT("Werkzeug ID:"), K::Text, {}) } },
        { QStringLiteral("ToolType"), {},
          { CfgTextNumber(CfgProp("ToolType", QStringLiteral("EditToolType"), CFG_FACET_TEXT("Werkzeug&typ:"), K::Text, {}),
                          0, 9999, false) } },
        { QStringLiteral("ToolPlaceNr"), {},
          { CfgTextNumber(CfgProp("ToolPlaceNr", QStringLiteral("edtToolPlaceNr"), CFG_FACET_TEXT("T-Nummer:"), K::Text, {}),
                          1, 32000, true) } },
        { QStringLiteral("ToolHeadNr"), {},
          { CfgProp("ToolHeadNr", QStringLiteral("edtToolHeadNr"), CFG_FACET_TEXT("Aggregatnummer:"), K::Text, {}) } },
        { QStringLiteral("ToolEdgeNr"), {},
          // Empty is the first edge: the control's tool data read it as 1.
          { CfgTextNumber(CfgProp("ToolEdgeNr", QStringLiteral("edtToolEdgeNr"), CFG_FACET_TEXT("Schneidennummer:"), K::Text, {}),
                          1, 32000, true) } },
        { QStringLiteral("ToolSpindleNr"), {},
          { CfgSpin(CfgProp("ToolSpindleNr", QStringLiteral("edtToolSpindleNr"), CFG_FACET_TEXT("Spindelnummer:"),
                            K::Integer, {}),
                    0, 10000) } },
        { QStringLiteral("ToolPlaceDataBase"), {},
          { CfgProp("ToolTipBaseOffset", QStringLiteral("EditToolTipBaseOffset"), CFG_FACET_TEXT("&Basis Offset:")) } },
        { QStringLiteral("SafetyDistZ"), {},
          { CfgProp("SafetyDistZ", QStringLiteral("EditSafetyDistZ"), CFG_FACET_TEXT("Überfahrabstand:")) } },
        { QStringLiteral("MagRotation"), {},
          { CfgProp("MagRotation", QStringLiteral("EditMagRotation"), CFG_FACET_TEXT("Drehung im Magazin:"), K::Float,
                    deg) } },
        { QStringLiteral("DustControl"), {},
          { CfgChoice(CfgIntf<IDustControlPos, int>(&IDustControlPos::GetDustControlPos,
                                                     &IDustControlPos::SetDustControlPos,
                                                     QStringLiteral("EditDustControlPos"),
                                                     CFG_FACET_TEXT("&Abzughaube:"), K::Integer, {}),
                      dust, -2) } },
        { QStringLiteral("LiftRestriction"), {},
          { CfgChoice(CfgProp("LiftMode", QStringLiteral("cbxLiftMode"), CFG_FACET_TEXT("Hebemodus:"), K::Integer),
                      { CFG_FACET_TEXT("Heben erlaubt"), CFG_FACET_TEXT("Heben nicht erlaubt") }, 0),
            CfgProp("LiftingAngle", QStringLiteral("edtLiftingAngle"), CFG_FACET_TEXT("Hebewinkel:"), K::Float, deg) } },
        { QStringLiteral("RotationSense"), CFG_FACET_TEXT("Antriebs-Drehrichtung"),
          { CfgProp("TurnLeft", QStringLiteral("chkTurnLeft"), CFG_FACET_TEXT("Links"), K::Check, {}),
            CfgProp("TurnRight", QStringLiteral("chkTurnRight"), CFG_FACET_TEXT("Rechts"), K::Check, {}) } },
        { QStringLiteral("Transmission"), CFG_FACET_TEXT("Übersetzung:"),
          { CfgProp("Transmission", QStringLiteral("edtTransmission"), CFG_FACET_TEXT("1 :"), K::Float, {}),
            CfgProp("Reverse", QStringLiteral("chkReverse"), CFG_FACET_TEXT("Drehrichtungsumkehr"), K::Check, {}) } },
        { QStringLiteral("ToolGeometryCyl"), {},
          { CfgFieldIndex(CfgNotNegative(CfgProp("Length", QStringLiteral("EditLength"), CFG_FACET_TEXT("Nenn&länge (L):"))), 2),
            CfgFieldIndex(CfgProp("LengthWear", QStringLiteral("EditLengthWear"), CFG_FACET_TEXT("&Abnutzung (L):")), 2),
            CfgFieldIndex(CfgNotNegative(CfgProp("Diameter", QStringLiteral("EditDiameter"), CFG_FACET_TEXT("&Durchmesser (D):"))), 1),
            CfgFieldIndex(CfgProp("MaxDepth", QStringLiteral("EditMaxDepth"), CFG_FACET_TEXT("max. &Tiefe (LN):")), 3),
            CfgFieldIndex(CfgProp("DiameterWear", QStringLiteral("EditDiameterWear"), CFG_FACET_TEXT("Abn&utzung (D):")),
                          1) } },
        { QStringLiteral("ToolGeometryDisk"), {},
          { CfgNotNegative(CfgProp("BladeDiameter", QStringLiteral("EditDiameter"), CFG_FACET_TEXT("&Durchmesser (D):"))),
            CfgNotNegative(CfgProp("EdgeWidth", QStringLiteral("EditEdgeWidth"), CFG_FACET_TEXT("Schneidenbreite (S):"))),
            CfgNotNegative(CfgProp("BladeWidth", QStringLiteral("EditBladeWidth"), CFG_FACET_TEXT("Blattkern (B):"))),
            CfgProp("MaxDepth", QStringLiteral("EditMaxDepth"), CFG_FACET_TEXT("max. &Tiefe (T):")),
            CfgProp("BladeDiameterWear", QStringLiteral("EditDiameterWear"), CFG_FACET_TEXT("Abn&utzung (D):")),
            CfgProp("EdgeWidthWear", QStringLiteral("EditEdgeWidthWear"), CFG_FACET_TEXT("&Abnutzung (S):")) } },
        { QStringLiteral("ToolDist"), {},
          { CfgFieldIndex(CfgProp("SafetyDistXY", QStringLiteral("EditSafetyDistXY"), CFG_FACET_TEXT("Sicherheit &planar:")),
                          3),
            CfgFieldIndex(CfgProp("SafetyDist", QStringLiteral("EditSafetyDistZ"), CFG_FACET_TEXT("&Sicherheit axial:")),
                          1),
            CfgFieldIndex(CfgProp("Overlap", QStringLiteral("EditOverlap"), CFG_FACET_TEXT("Z-Überstand:")), 2),
            CfgFieldIndex(CfgProp("Unterschneiden", QStringLiteral("EditUnterschneiden"), CFG_FACET_TEXT("Unterschneiden:")),
                          2) } },
        { QStringLiteral("StepPocketWidth"), {},
          { CfgProp("MaxStepWidth", QStringLiteral("EditMaxStepWidth"), CFG_FACET_TEXT("Zustellung:")),
            CfgProp("PocketWidth", QStringLiteral("EditPocketWidth"), CFG_FACET_TEXT("Räumbreite:")) } },
        { QStringLiteral("EdgeCutting"), {},
          { CfgProp("EdgeOverlap", QStringLiteral("EditEdgeOverlap"), CFG_FACET_TEXT("Ausspitzkorrektur")),
            CfgProp("EdgeAngle", QStringLiteral("EditEdgeAngle"), CFG_FACET_TEXT("Schneidenwinkel"), K::Float, deg) } },
        { QStringLiteral("CutSpeed"), {},
          { CfgFormat(CfgProp("CuttingSpeed", QStringLiteral("EditCuttingSpeed"), CFG_FACET_TEXT("Schnittgeschwindigkeit:"),
                              K::Float, QStringLiteral("m/s")),
                      QStringLiteral("###0.00")),
            CfgFormat(CfgProp("EdgeFeed", QStringLiteral("EditEdgeFeed"), CFG_FACET_TEXT("Spanstärke:")),
                      QStringLiteral("#0.0000")),
            CfgProp("CutEdges", QStringLiteral("EditCutEdges"), CFG_FACET_TEXT("Anzahl Schneiden:"), K::Integer, {}) } },
        { QStringLiteral("ToolHost"), {}, { CfgToolHostField() } },
        // A changer spindle's cardan head and its pivot point.
        { QStringLiteral("Cardan"), {},
          { CfgCardanField(false), CfgCardanField(true) } },
        // The rows of the machine's axes and of a table's fields, stops and consoles.
        { QStringLiteral("AxisRow"), {},
          { CfgIntf<IEditCaption, QString>(&IEditCaption::GetEditCaption, &IEditCaption::SetEditCaption,
                                           QStringLiteral("edtCaption"), {}, K::Text, {}),
            CfgChoice(CfgProp("TypeID", QStringLiteral("cbxTypeID"), {}, K::Integer), CfgAxisCategories(), 0),
            CfgProp("IsRot", QStringLiteral("chkIsRot"), CFG_FACET_TEXT("Rund"), K::Check, {}),
            CfgFormat(CfgProp("MinPos", QStringLiteral("edtMinPos"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgFormat(CfgProp("MaxPos", QStringLiteral("edtMaxPos"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgAxisUnit(
                CfgFormat(CfgProp("DefPos", QStringLiteral("edtDefPos"), {}, K::Float, {}), QStringLiteral("####0.000"))),
            CfgProp("IsModulo", QStringLiteral("chkIsModulo"), CFG_FACET_TEXT("Modulo"), K::Check, {}),
            CfgFormat(CfgProp("OfsPos", QStringLiteral("edtOfsPos"), {}, K::Float, {}), QStringLiteral("####0.000")) } },
        { QStringLiteral("FieldRow"), {},
          { CfgIntf<IEditCaption, QString>(&IEditCaption::GetEditCaption, &IEditCaption::SetEditCaption,
                                           QStringLiteral("edtCaption"), {}, K::Text, {}),
            CfgProp("Enabled", QStringLiteral("chkEnabled"), CFG_FACET_TEXT("Aktiv"), K::Check, {}),
            CfgProp("Visible", QStringLiteral("chkVisible"), CFG_FACET_TEXT("Sichtbar"), K::Check, {}),
            CfgSubProp("MinPos", "X", QStringLiteral("CrdMinPosX"), {}),
            CfgSubProp("MinPos", "Y", QStringLiteral("CrdMinPosY"), {}),
            CfgSubProp("MaxPos", "X", QStringLiteral("CrdMaxPosX"), {}),
            CfgSubProp("MaxPos", "Y", QStringLiteral("CrdMaxPosY"), {}),
            CfgProp("CodeId", QStringLiteral("edtCodeID"), CFG_FACET_TEXT("Code:"), K::Integer, {}) } },
        { QStringLiteral("EdgeRow"), {},
          { CfgIntf<IEditCaption, QString>(&IEditCaption::GetEditCaption, &IEditCaption::SetEditCaption,
                                           QStringLiteral("edtCaption"), {}, K::Text, {}),
            CfgSubProp("Position", "X", QStringLiteral("FrCfgCoordinateX"), {}),
            CfgSubProp("Position", "Y", QStringLiteral("FrCfgCoordinateY"), {}),
            CfgSubProp("Position", "Z", QStringLiteral("FrCfgCoordinateZ"), {}),
            CfgEdgeCornerField(),
            CfgProp("DefMirrorX", QStringLiteral("chkDefMirrorX"), CFG_FACET_TEXT("X"), K::Check, {}),
            CfgProp("DefMirrorY", QStringLiteral("chkDefMirrorY"), CFG_FACET_TEXT("Y"), K::Check, {}),
            CfgProp("DefMirrorZ", QStringLiteral("chkDefMirrorZ"), CFG_FACET_TEXT("Z"), K::Check, {}),
            CfgProp("CodeId", QStringLiteral("edtCodeID"), CFG_FACET_TEXT("Code:"), K::Integer, {}),
            CfgProp("SymbolDrawing", QStringLiteral("chkSymbolDrawing"), CFG_FACET_TEXT("Symbol"), K::Check, {}),
            CfgProp("Enabled", QStringLiteral("chkEnabled"), CFG_FACET_TEXT("Aktiv"), K::Check, {}),
            CfgProp("ModeId", QStringLiteral("edtModeID"), CFG_FACET_TEXT("Modus:"), K::Integer, {}) } },
        { QStringLiteral("ConsoleRow"), {},
          { CfgConsoleRefEdgeField(),
            CfgFormat(CfgProp("DefPosX", QStringLiteral("edtDefPosX"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgFormat(CfgProp("DispOffsetX", QStringLiteral("edtDispOffsetX"), {}, K::Float, {}),
                      QStringLiteral("####0.000")),
            CfgFormat(CfgProp("RangeXMin", QStringLiteral("edtRangeMinX"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgFormat(CfgProp("RangeXMax", QStringLiteral("edtRangeMaxX"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgFormat(CfgProp("MinX", QStringLiteral("edtWidthMinX"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgFormat(CfgProp("MaxX", QStringLiteral("edtWidthMaxX"), {}, K::Float, {}), QStringLiteral("####0.000")) } },
        // Magazines: number and enabled flag, places, and the circle of a circular one.
        { QStringLiteral("Magazine"), {},
          { CfgRange(CfgProp("MagazineNr", QStringLiteral("edtMagazinNr"), CFG_FACET_TEXT("Magazin-Nr.:"), K::Integer, {}),
                     0, 100),
            CfgIntf<IEnabled, bool>(&IEnabled::GetEnabled, &IEnabled::SetEnabled, QStringLiteral("chkEnabled"),
                                    CFG_FACET_TEXT("Aktiv"), K::Check, {}) } },
        { QStringLiteral("MagazinePlaces"), {},
          { CfgRange(CfgProp("PlaceCount", QStringLiteral("edtPlaceCount"), CFG_FACET_TEXT("Plätze:"), K::Integer, {}),
                     0, 100),
            CfgRange(CfgProp("PlaceFirstToolNr", QStringLiteral("edtPlaceFirstToolNr"), CFG_FACET_TEXT("erste T-Nr:"),
                             K::Integer, {}),
                     0, 100000) } },
        { QStringLiteral("CircularMagazine"), {},
          { CfgProp("PlaceRadius", QStringLiteral("edtPlaceRadius"), CFG_FACET_TEXT("Platz-Radius:")),
            CfgProp("PlaceStartAngle", QStringLiteral("edtPlaceStartAngle"), CFG_FACET_TEXT("Startwinkel:"), K::Float, deg),
            CfgProp("PlaceOrientation", QStringLiteral("edtPlaceOrientation"), CFG_FACET_TEXT("Drehung:"), K::Float, deg),
            CfgFirstPlaceField(false), CfgFirstPlaceField(true), CfgCountingDirectionField(),
            CfgProp("PlaceOrientationInside", QStringLiteral("chkPlaceOrientationInside"),
                    CFG_FACET_TEXT("0° nach innen"), K::Check, {}) } },
        // A table's grid; the table frame names its rows in its own words.
        { QStringLiteral("GridData"), CFG_FACET_TEXT("Raster-Einstellungen"),
          { CfgProp("Enabled", QStringLiteral("chkEnabled"), CFG_FACET_TEXT("Aktiv"), K::Check, {}),
            CfgProp("MinX", QStringLiteral("edtMinX"), CFG_FACET_TEXT("Min (X/Y):"), K::Float, {}),
            CfgSameLine(CfgProp("MinY", QStringLiteral("edtMinY"), {})),
            CfgProp("MaxX", QStringLiteral("edtMaxX"), CFG_FACET_TEXT("Max (X/Y):"), K::Float, {}),
            CfgSameLine(CfgProp("MaxY", QStringLiteral("edtMaxY"), {})),
            CfgProp("DistX", QStringLiteral("edtDistX"), CFG_FACET_TEXT("Dist (X/Y):"), K::Float, {}),
            CfgSameLine(CfgProp("DistY", QStringLiteral("edtDistY"), {})),
            CfgGrouped(CfgProp("ModX", QStringLiteral("edtModX"), CFG_FACET_TEXT("Mod (X/Y):"), K::Integer, {})),
            CfgSameLine(CfgGrouped(CfgProp("ModY", QStringLiteral("edtModY"), {}, K::Integer))),
            CfgGrouped(CfgProp("RefEdge", QStringLiteral("edtRefEdge"), CFG_FACET_TEXT("RefEdge:"), K::Integer, {})) } },
        { QStringLiteral("ImageData"), {},
          { CfgPickDxf(CfgIntf<IImageData, QString>(&IImageData::GetImageFileName, &IImageData::SetImageFileName,
                                                    QStringLiteral("EditFileName"), CFG_FACET_TEXT("Dateiname:"), K::Text,
                                                    {})),
            CfgIntfFloat<IImageData>(&IImageData::GetImageOffsetX, &IImageData::SetImageOffsetX,
                                     QStringLiteral("EditOffsetX"), CFG_FACET_TEXT("&Offset ( X/ Y):")),
            CfgSameLine(CfgIntfFloat<IImageData>(&IImageData::GetImageOffsetY, &IImageData::SetImageOffsetY,
                                                 QStringLiteral("EditOffsetY"), {})),
            CfgIntfFloat<IImageData>(&IImageData::GetImageRotation, &IImageData::SetImageRotation,
                                     QStringLiteral("EditRotation"), CFG_FACET_TEXT("&Rotation:"), deg) } },
    };
}
} // namespace

// Names are compared exactly, including case, and an unknown name gives null, which the caller
// must test.
const TCfgFacet *FindCfgFacet(const QString &Name)
{
    // Built at the first call and kept until the program ends, so the returned pointers stay valid
    // and may be held. The table is constant, and the fields hold no object, so one table serves
    // all objects.
    static const std::vector<TCfgFacet> facets = BuildCfgFacets();
    for (const TCfgFacet &facet : facets)
        if (facet.Name == Name)
            return &facet;
    return nullptr;
}

QStringList CfgFacetNames()
{
    QStringList names;
    // Goes through a table made just for this call; the names come in the order in which
    // BuildCfgFacets lists them.
    for (const TCfgFacet &facet : BuildCfgFacets())
        names << facet.Name;
    return names;
}

QStringList CfgFieldItems(const TCfgFacetField &Field, IInterface *Obj)
{
    // Present is asked before ItemsOf, since such functions may use the object without checks.
    // Without a suitable object the fixed Items are returned, which are empty for a console's
    // reference edge.
    return Field.ItemsOf && Obj && Field.Present(Obj) ? Field.ItemsOf(Obj) : Field.Items;
}

QString CfgFieldUnit(const TCfgFacetField &Field, IInterface *Obj)
{
    // Follows the same order of tests as the items. With no object, an axis position falls back to
    // "mm".
    return Field.UnitOf && Obj && Field.Present(Obj) ? Field.UnitOf(Obj) : Field.Unit;
}

QString CfgFieldText(const TCfgFacetField &Field, IInterface *Obj)
{
    // Empty text is the answer for a missing object or a field the object lacks, which keeps Get
    // from being called without its precondition.
    if (!Obj || !Field.Present(Obj))
        return {};
    const QVariant value = Field.Get(Obj);
    switch (Field.Kind) {
    case TCfgFieldKind::Float:
        // Adding zero keeps an inverted 0 from showing as "-0".
        return FormatDisplayFloat((Field.Inverted ? -value.toDouble() : value.toDouble()) + 0.0, Field.Format);
    case TCfgFieldKind::Integer: {
        // The flag tells a stored text that is no number from a real 0: an empty T number must
        // show as empty, not as "0".
        bool isNumber = false;
        const int number = value.toInt(&isNumber);
        if (Field.HeldAsText && !isNumber)
            return value.toString(); // empty, or as the file holds it
        if (Field.Format != QLatin1String(",0;(,0)"))
            return QString::number(number);
        // Widened before taking the absolute value, because the smallest int has no positive
        // counterpart in int. With a comma as group separator, -1234 shows as "(1,234)", the form
        // ParseCfgInteger reads back.
        const QString grouped = QLocale().toString(std::abs(static_cast<qlonglong>(number)));
        return number < 0 ? QStringLiteral("(%1)").arg(grouped) : grouped;
    }
    case TCfgFieldKind::Check:
        // These two texts are the agreed form of a flag; SetCfgFieldText takes "1" as on and any
        // other text as off.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TCfgFieldKind::Choice: {
        const QStringList items = CfgFieldItems(Field, Obj);
        // Undoes the offset of the list: for the dust hood, a stored 3 minus -2 gives item 5,
        // "Position 3". A stored value with no item gives empty text instead of a neighbouring
        // entry.
        const int index = value.toInt() - Field.ItemBase;
        return index >= 0 && index < items.size() ? items.at(index) : QString();
    }
    case TCfgFieldKind::Radio: {
        // The text of a radio field is the name of the pressed button. An index outside the list,
        // such as the -1 of an unusual stop corner, gives empty text.
        const int index = value.toInt();
        return index >= 0 && index < Field.Items.size() ? Field.Items.at(index) : QString();
    }
    case TCfgFieldKind::Text:
        // Leaves the switch for the plain conversion at the end, which returns the stored text
        // unchanged.
        break;
    }
    return value.toString();
}

namespace
{
// A whole number as typed: "(12)" is how a grouped field shows -12.
bool ParseCfgInteger(const QString &Text, int &Value)
{
    QString text = Text.trimmed();
    // Both parentheses are needed to make a number negative; with only one of them the text goes
    // on as it is and fails as a number.
    const bool negative = text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'));
    if (negative)
        text = text.mid(1, text.size() - 2).trimmed();
    bool ok = false;
    // Reads with the default locale, the one CfgFieldText groups with, so a shown number can be
    // typed back.
    const int value = QLocale().toInt(text, &ok);
    // A minus inside parentheses is refused, since "(-12)" would otherwise turn into +12. Value is
    // not touched on failure.
    if (!ok || (negative && value < 0))
        return false;
    Value = negative ? -value : value;
    return true;
}

// What may stand in a number field on the way to a number: a sign, digits, one decimal
// separator and an exponent for a length; a sign or parentheses and digits for a whole
// number. Every other character is refused as it is typed.
const QRegularExpression &CfgTypedFloatPattern()
{
    // Every part is optional, so beginnings such as "-", "3," or "1e" match as well. The three
    // groups are the integer digits, the separator with its decimals, and the exponent;
    // CfgTypedNumberState uses them to spot an exponent with no number before it.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*[-+]?([0-9]*)([.,][0-9]*)?([eE][-+]?[0-9]*)?\\s*$"));
    return pattern;
}

// Digits may be grouped as the locale groups them.
QRegularExpression CfgTypedIntegerPattern()
{
    // The separator is escaped because it goes into a character class, where some characters have
    // a meaning of their own.
    const QString digit = QStringLiteral("[0-9%1]").arg(QRegularExpression::escape(QLocale().groupSeparator()));
    // Made anew at each call, so it follows a change of the default locale. The closing
    // parenthesis is optional because "(12" is a stage on the way to "(12)".
    return QRegularExpression(QStringLiteral("^\\s*([-+]?%1*|\\(\\s*%1*\\s*\\)?)\\s*$").arg(digit));
}
} // namespace

namespace
{
// A typed number of a Float field within what the field stores: what the machine file
// reader takes again (a value it refused would make the saved machine unreadable).
bool CfgFloatInRange(const TCfgFacetField &Field, double Typed)
{
    // The limits hold for what the object stores, so the sign is turned first: an inverted field
    // with a typed -5 is tested as 5. NaN fails both comparisons and is refused.
    const double stored = Field.Inverted ? -Typed : Typed;
    return stored >= Field.FloatMinimum && std::fabs(stored) <= cMaxReadNumber;
}
} // namespace

// Refused means the text cannot grow into a number, Incomplete that it is not acceptable yet but
// more typing may help, and Complete that it can be stored.
TCfgTypedState CfgTypedNumberState(const TCfgFacetField &Field, const QString &Text)
{
    if (Field.Kind == TCfgFieldKind::Float) {
        // The pattern comes first because a failed parse alone could not tell "12x", which is
        // refused, from "-", which may still become a number.
        const QRegularExpressionMatch match = CfgTypedFloatPattern().match(Text);
        if (!match.hasMatch())
            return TCfgTypedState::Refused;
        // An exponent needs a number before it.
        const bool digits = !match.captured(1).isEmpty() || match.captured(2).size() > 1;
        // Group 2 includes the separator, so it needs more than one character to hold a digit:
        // ".5e3" passes, while "e3" and ".e3" are refused.
        if (!match.captured(3).isEmpty() && !digits)
            return TCfgTypedState::Refused;
        double value = 0;
        // A readable number outside the limits counts as Incomplete, not Refused, so that it can
        // still be corrected in place.
        return ParseDisplayFloat(Text, value) && CfgFloatInRange(Field, value) ? TCfgTypedState::Complete
                                                                                 : TCfgTypedState::Incomplete;
    }
    if (Field.Kind == TCfgFieldKind::Integer) {
        // Tested before the pattern, which also matches empty text. Where empty is not allowed,
        // the text falls through and ends as Incomplete.
        if (Field.EmptyAllowed && Text.trimmed().isEmpty())
            return TCfgTypedState::Complete;
        if (!CfgTypedIntegerPattern().match(Text).hasMatch())
            return TCfgTypedState::Refused;
        int value = 0;
        // With a range of 1 to 32000, "0" and "40000" are both Incomplete: they are well formed
        // but may not be stored.
        return ParseCfgInteger(Text, value) && value >= Field.Minimum && value <= Field.Maximum
            ? TCfgTypedState::Complete
            : TCfgTypedState::Incomplete;
    }
    // The other kinds have no partial stages, so their text always counts as complete.
    return TCfgTypedState::Complete;
}

QString CfgFieldTextRefusal(const TCfgFacetField &Field, const QString &Text)
{
    // Uses the same judgement as typing, so a message appears exactly when the text is not
    // complete.
    if (CfgTypedNumberState(Field, Text) == TCfgTypedState::Complete)
        return {};
    // Handled apart from the number checks, so that a blank edit is reported as having no value
    // instead of as quoted text that is no number. Fields that allow empty text have already
    // returned above.
    if (Text.trimmed().isEmpty())
        return QCoreApplication::translate("TFrCfgFacet", "Es ist kein Wert eingetragen.");
    if (Field.Kind == TCfgFieldKind::Float) {
        double typed = 0;
        bool outOfRange = false;
        // The parse fails for a number that is too large as well as for text that is none. The
        // flag separates them, so a number that is too large gets the message with the limits.
        if (!ParseDisplayFloat(Text, typed, QLocale(), &outOfRange) && !outOfRange)
            return QCoreApplication::translate("TFrCfgFacet", "\"%1\" ist keine Zahl.").arg(Text.trimmed());
        // The message states limits in the sign the user types. Turning the sign also swaps the
        // ends: a stored minimum of -5 becomes a typed maximum of 5.
        const double low = Field.Inverted ? -cMaxReadNumber : Field.FloatMinimum;
        const double high = Field.Inverted ? -Field.FloatMinimum : cMaxReadNumber;
        // All three values go into one arg call, which replaces the places in a single pass; a
        // "%2" inside the typed text is therefore left alone.
        return QCoreApplication::translate("TFrCfgFacet", "%1 liegt nicht zwischen %2 und %3.")
            .arg(Text.trimmed(), QString::number(low, 'g', 10), QString::number(high, 'g', 10));
    }
    // Only Integer fields get this far, as CfgTypedNumberState calls the remaining kinds complete.
    int value = 0;
    if (!ParseCfgInteger(Text, value))
        return QCoreApplication::translate("TFrCfgFacet", "\"%1\" ist keine ganze Zahl.").arg(Text.trimmed());
    // Shows the number as it was read and not as typed, so "(5)" appears as -5 next to the limits.
    return QCoreApplication::translate("TFrCfgFacet", "%1 liegt nicht zwischen %2 und %3.")
        .arg(value)
        .arg(Field.Minimum)
        .arg(Field.Maximum);
}

// Returns false without writing anything when the object lacks the field or the text is not
// acceptable; the reason can then be had from CfgFieldTextRefusal.
bool SetCfgFieldText(const TCfgFacetField &Field, IInterface *Obj, const QString &Text)
{
    if (!Obj || !Field.Present(Obj))
        return false;
    switch (Field.Kind) {
    case TCfgFieldKind::Float: {
        double value = 0;
        // The limits are tested on the typed value, because CfgFloatInRange turns the sign itself.
        // Passing the turned value would turn it twice.
        if (!ParseDisplayFloat(Text, value) || !CfgFloatInRange(Field, value))
            return false;
        // Adding zero makes a negative zero positive, so an inverted field with a typed 0 does not
        // store -0.
        Field.Set(Obj, (Field.Inverted ? -value : value) + 0.0);
        return true;
    }
    case TCfgFieldKind::Integer: {
        // Empty is stored as an empty string, which fits because CfgTextNumber allows empty only
        // together with holding the value as text.
        if (Field.EmptyAllowed && Text.trimmed().isEmpty()) {
            Field.Set(Obj, QString());
            return true;
        }
        int value = 0;
        // The range is tested here again, so the rule holds for callers that did not ask
        // CfgTypedNumberState first.
        if (!ParseCfgInteger(Text, value) || value < Field.Minimum || value > Field.Maximum)
            return false;
        // The number is written back in plain form, so a typed "007" is held as "7" without group
        // separators or parentheses.
        if (Field.HeldAsText)
            Field.Set(Obj, QString::number(value));
        else
            Field.Set(Obj, value);
        return true;
    }
    case TCfgFieldKind::Check:
        // Anything but "1" switches the flag off, empty text included, and the call still reports
        // success.
        Field.Set(Obj, Text == QLatin1String("1"));
        return true;
    case TCfgFieldKind::Choice: {
        // The text is looked up in the same list CfgFieldText shows, including one built from the
        // object. When two items have the same text, the first one is taken.
        const int index = static_cast<int>(CfgFieldItems(Field, Obj).indexOf(Text));
        if (index < 0)
            return false;
        // Puts back the offset CfgFieldText takes off: "Position 3" is item 5 of the dust hood
        // list, and 5 + -2 stores 3.
        Field.Set(Obj, index + Field.ItemBase);
        return true;
    }
    case TCfgFieldKind::Radio: {
        // Expects the name of a button, as CfgFieldText returns it. An unknown name, or the empty
        // text of a state without a button, is refused and leaves the object as it was.
        const int index = static_cast<int>(Field.Items.indexOf(Text));
        if (index < 0)
            return false;
        Field.Set(Obj, index);
        return true;
    }
    case TCfgFieldKind::Text:
        break;
    }
    // Text goes to the object as typed, without trimming or any check.
    Field.Set(Obj, Text);
    return true;
}
