#pragma once
// The facets of configuration objects as tables of fields: what each field shows, how it
// is read from and written to an object, and when it may be edited. A facet edit frame
// lays its controls out from one table, so the per-class frames are composed of facets
// by name instead of hand-written widget code per class.
//
// A field is present on an object when the object offers the interface or the published
// value behind it; an absent field is shown empty and disabled and never written.
//
// Captions, titles and the items of fixed lists are German, as the values and tests
// compare them; the facet frame shows them translated.

#include "Common/OvNumberRead.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <limits>
#include <vector>

class IInterface;

enum class TCfgFieldKind
{
    Float,   // a length or angle, shown with Format
    Integer, // a whole number
    Text,
    Check,  // a check box with the caption as its text
    Choice, // a drop-down list: value = item index + ItemBase
    Radio,  // a block of radio buttons named by Items: value = button index, -1 none
};

struct TCfgFacetField
{
    QString Control; // object name of the edit
    QString Caption;
    QString Unit;
    TCfgFieldKind Kind = TCfgFieldKind::Float;
    QString Format = QStringLiteral("###0.000");
    int EditBelow = 4; // editable while the access level is below this
    QStringList Items;
    int ItemBase = 0;
    bool Inverted = false; // shown and typed with the opposite sign
    int MaxLength = 8;     // characters of a numeric edit
    bool SameLine = false; // laid out beside the previous field (X/Y pairs)
    QString UnitControl;   // object name of the unit label, empty for none
    bool PickDxfFile = false; // a button beside the edit chooses a DXF picture
    int FieldIndex = 0;       // which explanation picture the focused edit asks for
    // The range of an Integer field (a number outside is refused, as a spin box would).
    int Minimum = std::numeric_limits<int>::min();
    int Maximum = std::numeric_limits<int>::max();
    // The smallest value a Float field stores (a size that cannot be negative: 0); no
    // field stores more than the machine file reader takes (cMaxReadNumber).
    double FloatMinimum = -cMaxReadNumber;
    bool Spin = false; // an Integer field edited in a spin box that keeps it in range
    // An Integer field over a number held as text (a place or edge number for the
    // control, a tool type): an empty text is "no number" when EmptyAllowed, and a text
    // as read that is no number is shown as it is, so that a dialog left unchanged
    // changes nothing.
    bool HeldAsText = false;
    bool EmptyAllowed = false;
    // The list of a Choice that depends on the object (refilled on every load); the
    // unit that depends on the object (refreshed on load and after every write).
    std::function<QStringList(IInterface *)> ItemsOf;
    std::function<QString(IInterface *)> UnitOf;
    std::function<bool(IInterface *)> Present;
    std::function<QVariant(IInterface *)> Get;
    std::function<void(IInterface *, const QVariant &)> Set;
};

struct TCfgFacet
{
    QString Name;
    QString Title; // a group caption, empty for none
    std::vector<TCfgFacetField> Fields;
};

// The facet of that name; null for an unknown name.
const TCfgFacet *FindCfgFacet(const QString &Name);
// Every facet name, in catalogue order.
QStringList CfgFacetNames();

// The items of a Choice field for Obj: its own list, or the object's.
QStringList CfgFieldItems(const TCfgFacetField &Field, IInterface *Obj);
// The unit label of a field for Obj.
QString CfgFieldUnit(const TCfgFacetField &Field, IInterface *Obj);

// The value of a field as the frame shows it (empty text when absent).
QString CfgFieldText(const TCfgFacetField &Field, IInterface *Obj);
// How far a typed text of a number field (Float or Integer) is from a value it takes:
// Refused for a character no number of the field has (a letter, a second sign);
// Incomplete for a beginning ("", "-", ".", "1e-") or a whole number outside the
// field's range; Complete for a text SetCfgFieldText takes. Other kinds: Complete.
enum class TCfgTypedState
{
    Refused,
    Incomplete,
    Complete,
};
TCfgTypedState CfgTypedNumberState(const TCfgFacetField &Field, const QString &Text);
// Why SetCfgFieldText would not take Text for a number field, as the user reads it;
// empty when it would.
QString CfgFieldTextRefusal(const TCfgFacetField &Field, const QString &Text);

// Writes Text to the field; false when the field is absent or the text does not parse
// (the object is then left unchanged).
bool SetCfgFieldText(const TCfgFacetField &Field, IInterface *Obj, const QString &Text);
