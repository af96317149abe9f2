/*
 * Translates between item class names and element names with one fixed table, searched from the
 * front in both directions. Writing goes through ElementOf, which asks Translate for the item's
 * class and then for its base classes in turn, so a derived class needs a pair only when it is to
 * have an element of its own.
 */
#include "ImportExport/XML/OvXmlDictionary.h"

#include "ItemTypes/OvItemBaseTypes.h"

#include <array>
#include <utility>

namespace
{

using TXmlDictEntry = std::pair<const char *, const char *>;
// The count is part of the type, so a further pair does not compile until 29 is raised.
constexpr std::array<TXmlDictEntry, 29> XmlDictionaryEntries { {
    { "TItemArc", "arc" },
    { "TItemBohrung", "drilling" },
    { "TItemCornice", "cornicearc" },
    { "TItemDIN", "isocode" },
    { "TItemEllipse", "ellipticarc" },
    { "TItemGruppe", "group" },
    { "TItemKontur", "contour" },
    { "TItemKonturGruppe", "contourgroup" },
    { "TItemKT", "circlepocket" },
    { "TItemLine", "line" },
    { "TItemLochreihe", "drillrow" },
    { "TItemNut", "groove" },
    { "TItemPanel", "panel" },
    { "TItemPlatte", "workpiece" },
    { "TItemPolyline", "polyline" },
    { "TItemRT", "rectanglepocket" },
    { "TItemSaugerKontur", "cup" },
    { "TItemSaugerKreis", "circlecup" },
    { "TItemSaugerRechteck", "rectanglecup" },
    { "TItemSaugerTraeger", "simpleconsole" },
    { "TItemText", "contourtext" },
    { "TItemTraverse", "console" },
    { "TItemClosedGroup", "closedgroup" },
    // An XML name cannot begin with a digit: "3dplane" would make the file unreadable.
    { "TItem3dPlane", "plane3d" },
    { "TItemSimplePlane", "simpleplane" },
    { "TItemFreePlane", "freeplane" },
    { "TItemLoop", "loop" },
    { "TItemProbe", "probe" },
    { "TItemExternalGroup", "externalgroup" },
} };

} // namespace

QString TXmlDictionary::Translate(const QString &ClassName)
{
    for (const auto &[cls, element] : XmlDictionaryEntries)
        if (ClassName.compare(QLatin1String(cls), Qt::CaseInsensitive) == 0)
            return QLatin1String(element);
    return QString();
}

QString TXmlDictionary::InvTranslate(const QString &Value)
{
    // Element names are compared with case, as XML does, unlike the class names in Translate.
    for (const auto &[cls, element] : XmlDictionaryEntries)
        if (Value == QLatin1String(element))
            return QLatin1String(cls);
    return QString();
}

QString TXmlDictionary::ElementOf(const TItemBase &Item)
{
    // The laser's own machining has no form in this format.
    if (Item.ItemClass()->ClassName == QStringLiteral("TItem2DLaser"))
        return QString();
    // The nearest class wins, and the walk ends at the class without a base. The laser is refused
    // before it, since a base class with a pair would give it an element.
    for (TItemClass c = Item.ItemClass(); c; c = c->Base) {
        const QString e = Translate(c->ClassName);
        if (!e.isEmpty())
            return e;
    }
    return QString();
}
