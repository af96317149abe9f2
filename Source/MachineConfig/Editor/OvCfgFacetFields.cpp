#include "MachineConfig/Editor/OvCfgFacetFields.h"

#include "MachineConfig/Editor/OvCfgEditTexts.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include "Common/OvAxisTypes.h"

#include <QLocale>
#include <QMetaProperty>
#include <QObject>

namespace
{
QObject *CfgFacetObject(IInterface *Obj)
{
    return dynamic_cast<QObject *>(Obj);
}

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
    field.Present = [Property](IInterface *Obj) { return CfgFacetHasProperty(Obj, Property); };
    field.Get = [Property](IInterface *Obj) { return CfgFacetObject(Obj)->property(Property); };
    field.Set = [Property](IInterface *Obj, const QVariant &Value) { CfgFacetObject(Obj)->setProperty(Property, Value); };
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
    field.Set = [Set](IInterface *Obj, const QVariant &Value) { (Supports<I>(Obj)->*Set)(Value.value<TValue>()); };
    return field;
}

template <class I, class TGet, class TSet>
TCfgFacetField CfgIntfFloat(TGet Get, TSet Set, const QString &Control, const QString &Caption,
                            const QString &Unit = QStringLiteral("mm"))
{
    return CfgIntf<I, double>(Get, Set, Control, Caption, TCfgFieldKind::Float, Unit);
}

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

TCfgFacetField CfgInverted(TCfgFacetField Field)
{
    Field.Inverted = true;
    return Field;
}

TCfgFacetField CfgChoice(TCfgFacetField Field, QStringList Items, int Base)
{
    Field.Kind = TCfgFieldKind::Choice;
    Field.Items = std::move(Items);
    Field.ItemBase = Base;
    Field.Unit.clear();
    return Field;
}

QStringList CfgAxisCategories()
{
    QStringList items;
    for (int category = 0; category <= 13; ++category)
        items << AxisCategoryCaption(category);
    return items;
}

// The held tool of a tool host, shown by its display caption or else its description.
TCfgFacetField CfgToolHostField()
{
    TCfgFacetField field;
    field.Control = QStringLiteral("EditToolInfo");
    field.Caption = QStringLiteral("Werkzeug:");
    field.Kind = TCfgFieldKind::Text;
    field.EditBelow = 0; // tools are fitted by drag, the tree or the tool menu
    field.Present = [](IInterface *Obj) { return Supports<ICfgToolHost>(Obj) != nullptr; };
    field.Get = [](IInterface *Obj) {
        IAbstractTool *tool = Supports<ICfgToolHost>(Obj)->GetAbstractTool();
        if (!tool)
            return QVariant(QString());
        if (auto *display = Supports<IDisplayCaption>(tool))
            return QVariant(display->GetDisplayCaption());
        return QVariant(tool->GetDescription());
    };
    field.Set = [](IInterface *, const QVariant &) { };
    return field;
}

std::vector<TCfgFacet> BuildCfgFacets()
{
    using K = TCfgFieldKind;
    const QString deg = QStringLiteral("°");
    QStringList dust{ QStringLiteral("<undefined>"), QStringLiteral("<dynamic>") };
    for (int i = 0; i <= 9; ++i)
        dust << QStringLiteral("Position %1").arg(i);
    return {
        { QStringLiteral("Caption"), {},
          { CfgIntf<IEditCaption, QString>(&IEditCaption::GetEditCaption, &IEditCaption::SetEditCaption,
                                           QStringLiteral("edtCaption"), QStringLiteral("Bezeichnung:"), K::Text, {}) } },
        { QStringLiteral("Enabled"), {},
          { CfgIntf<IEnabled, bool>(&IEnabled::GetEnabled, &IEnabled::SetEnabled, QStringLiteral("chkEnabled"),
                                    QStringLiteral("Aktiv"), K::Check, {}) } },
        { QStringLiteral("GeoOffset"), {},
          { CfgEditBelow(CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetX, &IGeoOffset::SetOffsetX,
                                                  QStringLiteral("EditOffsetX"), QStringLiteral("&Offset ( X/ Y/ Z ):")),
                         3),
            CfgEditBelow(CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetY, &IGeoOffset::SetOffsetY,
                                                  QStringLiteral("EditOffsetY"), {}),
                         3),
            CfgEditBelow(CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetZ, &IGeoOffset::SetOffsetZ,
                                                  QStringLiteral("EditOffsetZ"), {}),
                         3) } },
        { QStringLiteral("GeoOffsetX"), {},
          { CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetX, &IGeoOffset::SetOffsetX, QStringLiteral("EditOffset"),
                                     QStringLiteral("Offset X:")) } },
        { QStringLiteral("GeoOffsetY"), {},
          { CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetY, &IGeoOffset::SetOffsetY, QStringLiteral("EditOffset"),
                                     QStringLiteral("Offset Y:")) } },
        { QStringLiteral("GeoOffsetZ"), {},
          { CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetZ, &IGeoOffset::SetOffsetZ, QStringLiteral("EditOffset"),
                                     QStringLiteral("Offset Z:")) } },
        // The simple horizontal spindle: length, side correction and height, the latter
        // two with the sign the operator expects.
        { QStringLiteral("HorizontalSpindleOffset"), {},
          { CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetX, &IGeoOffset::SetOffsetX,
                                     QStringLiteral("EditOffsetLength"), QStringLiteral("Offset Länge:")),
            CfgInverted(CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetY, &IGeoOffset::SetOffsetY,
                                                 QStringLiteral("EditOffsetSide"), QStringLiteral("Korrektur Seite:"))),
            CfgInverted(CfgIntfFloat<IGeoOffset>(&IGeoOffset::GetOffsetZ, &IGeoOffset::SetOffsetZ,
                                                 QStringLiteral("EditOffsetHeight"), QStringLiteral("Höhe:"))) } },
        { QStringLiteral("GeoRotation"), {},
          { CfgIntfFloat<IGeoRotation>(&IGeoRotation::GetRotation, &IGeoRotation::SetRotation,
                                       QStringLiteral("EditRotation"), QStringLiteral("Drehung:"), deg) } },
        { QStringLiteral("GeoSlope"), {},
          { CfgIntfFloat<IGeoSlope>(&IGeoSlope::GetSlope, &IGeoSlope::SetSlope, QStringLiteral("EditSlope"),
                                    QStringLiteral("&Neigung:"), deg) } },
        { QStringLiteral("GeoSlopeMinMax"), QStringLiteral("Neigung:"),
          { CfgProp("SlopeMin", QStringLiteral("EditSlopeMin"), QStringLiteral("Min:"), K::Float, deg),
            CfgProp("SlopeMax", QStringLiteral("EditSlopeMax"), QStringLiteral("Max:"), K::Float, deg) } },
        { QStringLiteral("ToolId"), {},
          { CfgProp("ToolId", QStringLiteral("EditToolId"), QStringLiteral("Werkzeug ID:"), K::Text, {}) } },
        { QStringLiteral("ToolType"), {},
          { CfgProp("ToolType", QStringLiteral("EditToolType"), QStringLiteral("Werkzeug&typ:"), K::Text, {}) } },
        { QStringLiteral("ToolPlaceNr"), {},
          { CfgProp("ToolPlaceNr", QStringLiteral("edtToolPlaceNr"), QStringLiteral("T-Nummer:"), K::Text, {}) } },
        { QStringLiteral("ToolHeadNr"), {},
          { CfgProp("ToolHeadNr", QStringLiteral("edtToolHeadNr"), QStringLiteral("Aggregatnummer:"), K::Text, {}) } },
        { QStringLiteral("ToolEdgeNr"), {},
          { CfgProp("ToolEdgeNr", QStringLiteral("edtToolEdgeNr"), QStringLiteral("Schneidennummer:"), K::Text, {}) } },
        { QStringLiteral("ToolSpindleNr"), {},
          { CfgProp("ToolSpindleNr", QStringLiteral("edtToolSpindleNr"), QStringLiteral("Spindelnummer:"), K::Integer,
                    {}) } },
        { QStringLiteral("ToolPlaceDataBase"), {},
          { CfgProp("ToolTipBaseOffset", QStringLiteral("EditToolTipBaseOffset"), QStringLiteral("&Basis Offset:")) } },
        { QStringLiteral("SafetyDistZ"), {},
          { CfgProp("SafetyDistZ", QStringLiteral("EditSafetyDistZ"), QStringLiteral("Überfahrabstand:")) } },
        { QStringLiteral("MagRotation"), {},
          { CfgProp("MagRotation", QStringLiteral("EditMagRotation"), QStringLiteral("Drehung im Magazin:"), K::Float,
                    deg) } },
        { QStringLiteral("DustControl"), {},
          { CfgChoice(CfgIntf<IDustControlPos, int>(&IDustControlPos::GetDustControlPos,
                                                     &IDustControlPos::SetDustControlPos,
                                                     QStringLiteral("EditDustControlPos"),
                                                     QStringLiteral("&Abzughaube:"), K::Integer, {}),
                      dust, -2) } },
        { QStringLiteral("LiftRestriction"), {},
          { CfgChoice(CfgProp("LiftMode", QStringLiteral("cbxLiftMode"), QStringLiteral("Hebemodus:"), K::Integer),
                      { QStringLiteral("Heben erlaubt"), QStringLiteral("Heben nicht erlaubt") }, 0),
            CfgProp("LiftingAngle", QStringLiteral("edtLiftingAngle"), QStringLiteral("Hebewinkel:"), K::Float, deg) } },
        { QStringLiteral("RotationSense"), QStringLiteral("Antriebs-Drehrichtung"),
          { CfgProp("TurnLeft", QStringLiteral("chkTurnLeft"), QStringLiteral("Links"), K::Check, {}),
            CfgProp("TurnRight", QStringLiteral("chkTurnRight"), QStringLiteral("Rechts"), K::Check, {}) } },
        { QStringLiteral("Transmission"), QStringLiteral("Übersetzung:"),
          { CfgProp("Transmission", QStringLiteral("edtTransmission"), QStringLiteral("1 :"), K::Float, {}),
            CfgProp("Reverse", QStringLiteral("chkReverse"), QStringLiteral("Drehrichtungsumkehr"), K::Check, {}) } },
        { QStringLiteral("ToolGeometryCyl"), {},
          { CfgProp("Length", QStringLiteral("EditLength"), QStringLiteral("Nenn&länge (L):")),
            CfgProp("LengthWear", QStringLiteral("EditLengthWear"), QStringLiteral("&Abnutzung (L):")),
            CfgProp("Diameter", QStringLiteral("EditDiameter"), QStringLiteral("&Durchmesser (D):")),
            CfgProp("MaxDepth", QStringLiteral("EditMaxDepth"), QStringLiteral("max. &Tiefe (LN):")),
            CfgProp("DiameterWear", QStringLiteral("EditDiameterWear"), QStringLiteral("Abn&utzung (D):")) } },
        { QStringLiteral("ToolGeometryDisk"), {},
          { CfgProp("BladeDiameter", QStringLiteral("EditDiameter"), QStringLiteral("&Durchmesser (D):")),
            CfgProp("EdgeWidth", QStringLiteral("EditEdgeWidth"), QStringLiteral("Schneidenbreite (S):")),
            CfgProp("BladeWidth", QStringLiteral("EditBladeWidth"), QStringLiteral("Blattkern (B):")),
            CfgProp("MaxDepth", QStringLiteral("EditMaxDepth"), QStringLiteral("max. &Tiefe (T):")),
            CfgProp("BladeDiameterWear", QStringLiteral("EditDiameterWear"), QStringLiteral("Abn&utzung (D):")),
            CfgProp("EdgeWidthWear", QStringLiteral("EditEdgeWidthWear"), QStringLiteral("&Abnutzung (S):")) } },
        { QStringLiteral("ToolDist"), {},
          { CfgProp("SafetyDistXY", QStringLiteral("EditSafetyDistXY"), QStringLiteral("Sicherheit &planar:")),
            CfgProp("SafetyDist", QStringLiteral("EditSafetyDistZ"), QStringLiteral("&Sicherheit axial:")),
            CfgProp("Overlap", QStringLiteral("EditOverlap"), QStringLiteral("Z-Überstand:")),
            CfgProp("Unterschneiden", QStringLiteral("EditUnterschneiden"), QStringLiteral("Unterschneiden:")) } },
        { QStringLiteral("StepPocketWidth"), {},
          { CfgProp("MaxStepWidth", QStringLiteral("EditMaxStepWidth"), QStringLiteral("Zustellung:")),
            CfgProp("PocketWidth", QStringLiteral("EditPocketWidth"), QStringLiteral("Räumbreite:")) } },
        { QStringLiteral("EdgeCutting"), {},
          { CfgProp("EdgeOverlap", QStringLiteral("EditEdgeOverlap"), QStringLiteral("Ausspitzkorrektur")),
            CfgProp("EdgeAngle", QStringLiteral("EditEdgeAngle"), QStringLiteral("Schneidenwinkel"), K::Float, deg) } },
        { QStringLiteral("CutSpeed"), {},
          { CfgFormat(CfgProp("CuttingSpeed", QStringLiteral("EditCuttingSpeed"), QStringLiteral("Schnittgeschwindigkeit:"),
                              K::Float, QStringLiteral("m/s")),
                      QStringLiteral("###0.00")),
            CfgFormat(CfgProp("EdgeFeed", QStringLiteral("EditEdgeFeed"), QStringLiteral("Spanstärke:")),
                      QStringLiteral("#0.0000")),
            CfgProp("CutEdges", QStringLiteral("EditCutEdges"), QStringLiteral("Anzahl Schneiden:"), K::Integer, {}) } },
        { QStringLiteral("ToolHost"), {}, { CfgToolHostField() } },
        // The rows of the machine's axes and of a table's fields, stops and consoles.
        { QStringLiteral("AxisRow"), {},
          { CfgIntf<IEditCaption, QString>(&IEditCaption::GetEditCaption, &IEditCaption::SetEditCaption,
                                           QStringLiteral("edtCaption"), {}, K::Text, {}),
            CfgChoice(CfgProp("TypeID", QStringLiteral("cbxTypeID"), {}, K::Integer), CfgAxisCategories(), 0),
            CfgProp("IsRot", QStringLiteral("chkIsRot"), QStringLiteral("Rund"), K::Check, {}),
            CfgFormat(CfgProp("MinPos", QStringLiteral("edtMinPos"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgFormat(CfgProp("MaxPos", QStringLiteral("edtMaxPos"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgFormat(CfgProp("DefPos", QStringLiteral("edtDefPos"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgProp("IsModulo", QStringLiteral("chkIsModulo"), QStringLiteral("Modulo"), K::Check, {}),
            CfgFormat(CfgProp("OfsPos", QStringLiteral("edtOfsPos"), {}, K::Float, {}), QStringLiteral("####0.000")) } },
        { QStringLiteral("FieldRow"), {},
          { CfgIntf<IEditCaption, QString>(&IEditCaption::GetEditCaption, &IEditCaption::SetEditCaption,
                                           QStringLiteral("edtCaption"), {}, K::Text, {}),
            CfgProp("Enabled", QStringLiteral("chkEnabled"), QStringLiteral("Aktiv"), K::Check, {}),
            CfgProp("Visible", QStringLiteral("chkVisible"), QStringLiteral("Sichtbar"), K::Check, {}),
            CfgProp("CodeId", QStringLiteral("edtCodeID"), QStringLiteral("Code:"), K::Integer, {}) } },
        { QStringLiteral("EdgeRow"), {},
          { CfgIntf<IEditCaption, QString>(&IEditCaption::GetEditCaption, &IEditCaption::SetEditCaption,
                                           QStringLiteral("edtCaption"), {}, K::Text, {}),
            CfgProp("DefMirrorX", QStringLiteral("chkDefMirrorX"), QStringLiteral("X"), K::Check, {}),
            CfgProp("DefMirrorY", QStringLiteral("chkDefMirrorY"), QStringLiteral("Y"), K::Check, {}),
            CfgProp("DefMirrorZ", QStringLiteral("chkDefMirrorZ"), QStringLiteral("Z"), K::Check, {}),
            CfgProp("CodeId", QStringLiteral("edtCodeID"), QStringLiteral("Code:"), K::Integer, {}),
            CfgProp("ModeId", QStringLiteral("edtModeID"), QStringLiteral("Modus:"), K::Integer, {}),
            CfgProp("Enabled", QStringLiteral("chkEnabled"), QStringLiteral("Aktiv"), K::Check, {}) } },
        { QStringLiteral("ConsoleRow"), {},
          { CfgFormat(CfgProp("DefPosX", QStringLiteral("edtDefPosX"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgFormat(CfgProp("DispOffsetX", QStringLiteral("edtDispOffsetX"), {}, K::Float, {}),
                      QStringLiteral("####0.000")),
            CfgFormat(CfgProp("RangeXMin", QStringLiteral("edtRangeMinX"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgFormat(CfgProp("RangeXMax", QStringLiteral("edtRangeMaxX"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgFormat(CfgProp("MinX", QStringLiteral("edtWidthMinX"), {}, K::Float, {}), QStringLiteral("####0.000")),
            CfgFormat(CfgProp("MaxX", QStringLiteral("edtWidthMaxX"), {}, K::Float, {}), QStringLiteral("####0.000")) } },
        { QStringLiteral("ImageData"), {},
          { CfgIntf<IImageData, QString>(&IImageData::GetImageFileName, &IImageData::SetImageFileName,
                                         QStringLiteral("EditFileName"), QStringLiteral("Dateiname:"), K::Text, {}),
            CfgIntfFloat<IImageData>(&IImageData::GetImageOffsetX, &IImageData::SetImageOffsetX,
                                     QStringLiteral("EditOffsetX"), QStringLiteral("&Offset ( X/ Y):")),
            CfgIntfFloat<IImageData>(&IImageData::GetImageOffsetY, &IImageData::SetImageOffsetY,
                                     QStringLiteral("EditOffsetY"), {}),
            CfgIntfFloat<IImageData>(&IImageData::GetImageRotation, &IImageData::SetImageRotation,
                                     QStringLiteral("EditRotation"), QStringLiteral("&Rotation:"), deg) } },
    };
}
} // namespace

const TCfgFacet *FindCfgFacet(const QString &Name)
{
    static const std::vector<TCfgFacet> facets = BuildCfgFacets();
    for (const TCfgFacet &facet : facets)
        if (facet.Name == Name)
            return &facet;
    return nullptr;
}

QStringList CfgFacetNames()
{
    QStringList names;
    for (const TCfgFacet &facet : BuildCfgFacets())
        names << facet.Name;
    return names;
}

QString CfgFieldText(const TCfgFacetField &Field, IInterface *Obj)
{
    if (!Obj || !Field.Present(Obj))
        return {};
    const QVariant value = Field.Get(Obj);
    switch (Field.Kind) {
    case TCfgFieldKind::Float:
        // Adding zero keeps an inverted 0 from showing as "-0".
        return FormatDisplayFloat((Field.Inverted ? -value.toDouble() : value.toDouble()) + 0.0, Field.Format);
    case TCfgFieldKind::Integer:
        return QString::number(value.toInt());
    case TCfgFieldKind::Check:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TCfgFieldKind::Choice: {
        const int index = value.toInt() - Field.ItemBase;
        return index >= 0 && index < Field.Items.size() ? Field.Items.at(index) : QString();
    }
    case TCfgFieldKind::Text:
        break;
    }
    return value.toString();
}

bool SetCfgFieldText(const TCfgFacetField &Field, IInterface *Obj, const QString &Text)
{
    if (!Obj || !Field.Present(Obj))
        return false;
    switch (Field.Kind) {
    case TCfgFieldKind::Float: {
        double value = 0;
        if (!ParseDisplayFloat(Text, value))
            return false;
        Field.Set(Obj, (Field.Inverted ? -value : value) + 0.0);
        return true;
    }
    case TCfgFieldKind::Integer: {
        bool ok = false;
        const int value = QLocale().toInt(Text.trimmed(), &ok);
        if (!ok)
            return false;
        Field.Set(Obj, value);
        return true;
    }
    case TCfgFieldKind::Check:
        Field.Set(Obj, Text == QLatin1String("1"));
        return true;
    case TCfgFieldKind::Choice: {
        const int index = static_cast<int>(Field.Items.indexOf(Text));
        if (index < 0)
            return false;
        Field.Set(Obj, index + Field.ItemBase);
        return true;
    }
    case TCfgFieldKind::Text:
        break;
    }
    Field.Set(Obj, Text);
    return true;
}
