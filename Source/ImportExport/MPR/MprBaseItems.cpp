/*
 * Holds the data-driven object model for MPR: classes are text records, not C++ types. The class
 * tables are parsed once, at the first look-up, into a constant catalogue whose records link to
 * their bases. A TBaseItem points to its record and keeps one value per property in the record's
 * order; the typed accessors find the place by name and kind through Slot. Visitors and the
 * factory refer to the same records by address. An interface must be registered before the factory
 * can create an item for it.
 */
#include "ImportExport/MPR/MprBaseItems.h"

#include "ImportExport/MPR/MprClassTables.h"

#include <QString>
#include <cstdlib>
#include <mutex>

namespace
{

// Parses one property token of a class table.
TMprPropertyInfo ParseMprPropertyToken(std::string_view Token)
{
    // A token is "Name" or "Name:type". Without a colon the property keeps the default kind of
    // TMprPropertyInfo, and substr up to npos takes the whole token as the name.
    TMprPropertyInfo p;
    const size_t colon = Token.find(':');
    p.Name = std::string(Token.substr(0, colon));
    if (colon == std::string_view::npos)
        return p;
    const std::string_view type = Token.substr(colon + 1);
    EK_ASSERT(!type.empty());
    // Reads inclusive bounds: "3-7" gives First 3 and Count 7 - 3 + 1 = 5.
    const auto range = [&p](std::string_view R) {
        const size_t dash = R.find('-');
        EK_ASSERT(dash != std::string_view::npos);
        p.First = std::atoi(std::string(R.substr(0, dash)).c_str());
        p.Count = std::atoi(std::string(R.substr(dash + 1)).c_str()) - p.First + 1;
    };
    switch (type[0]) {
    case 'i': p.Kind = TMprKind::Integer; break;
    case 'b':
        p.Kind = TMprKind::Boolean;
        // Only "b1" and longer types starting that way default to true; a plain "b" or "b0"
        // defaults to false.
        p.DefaultTrue = type.size() > 1 && type[1] == '1';
        break;
    case 'f': p.Kind = TMprKind::Float; break;
    case 'L': p.Kind = TMprKind::Lines; break;
    case 'I': p.Kind = TMprKind::List; break;
    case 'R':
        p.Kind = TMprKind::Ref;
        // "R=TName" names the class that Part creates on demand. A plain "R" leaves PartClass
        // empty, and such a property works with Ref and SetRef but not with Part.
        if (type.size() > 2 && type[1] == '=')
            p.PartClass = std::string(type.substr(2));
        break;
    case 'T': p.Kind = TMprKind::IndexedText; range(type.substr(1)); break;
    case 'N': p.Kind = TMprKind::IndexedInt; range(type.substr(1)); break;
    default: EK_ASSERT(false);
    }
    return p;
}

// Splits the text at spaces, runs of them included. A null or blank text gives an empty list,
// which is how a class without properties of its own comes out.
std::vector<TMprPropertyInfo> ParseMprProperties(const char *Text)
{
    std::vector<TMprPropertyInfo> result;
    std::string_view rest(Text ? Text : "");
    while (!rest.empty()) {
        const size_t b = rest.find_first_not_of(' ');
        if (b == std::string_view::npos)
            break;
        rest.remove_prefix(b);
        const size_t e = rest.find(' ');
        result.push_back(ParseMprPropertyToken(rest.substr(0, e)));
        // The remainder still begins with the space; the next round strips it. For "A B:i" the
        // first round takes "A" and leaves " B:i".
        rest = e == std::string_view::npos ? std::string_view() : rest.substr(e);
    }
    return result;
}

// Every class record of the model, built once from the class tables.
class TMprCatalogue
{
public:
    TMprCatalogue()
    {
        // The order of the four tables matters: a base is looked up among the records already
        // made, so it must stand in an earlier table or further up in the same one.
        for (const auto *specs : { &MprBaseClassSpecs(), &MprItemClassSpecs(),
                                   &MprKanteClassSpecs(), &MprContourClassSpecs() })
            for (const TMprClassSpec &s : *specs) {
                const TMprClassInfo *base = nullptr;
                if (s.Base) {
                    auto it = FClasses.find(std::string_view(s.Base));
                    EK_ASSERT(it != FClasses.end()); // bases come first in the tables
                    base = it->second.get();
                }
                // Without an explicit interface the first letter of the class name is replaced by
                // "I": "TBaseItem" becomes "IBaseItem".
                std::string iface = s.Interface ? std::string(s.Interface)
                                                : std::string("I").append(s.Name + 1);
                // Each record lives on the heap, so its address survives rehashing of the map.
                // Base links, items, visitor handlers and the registry all hold that bare address.
                auto info = std::make_unique<TMprClassInfo>(s.Name, std::move(iface), base,
                                                            ParseMprProperties(s.Properties));
                EK_ASSERT(FClasses.find(std::string_view(s.Name)) == FClasses.end());
                FClasses.emplace(s.Name, std::move(info));
            }
    }
    const TMprClassInfo *Find(std::string_view Name) const
    {
        auto it = FClasses.find(Name);
        return it == FClasses.end() ? nullptr : it->second.get();
    }

private:
    std::unordered_map<std::string, std::unique_ptr<TMprClassInfo>, TMprStringHash,
                       std::equal_to<>>
        FClasses;
};

const TMprCatalogue &MprCatalogue()
{
    // Built at the first call, with initialisation guarded by the language against concurrent
    // first calls, and constant from then on.
    static const TMprCatalogue catalogue;
    return catalogue;
}

// The registry: interface name -> class record.
std::unordered_map<std::string, const TMprClassInfo *, TMprStringHash, std::equal_to<>> &
MprRegistry()
{
    // Created at first use, so it is ready even for a registration made during static
    // initialisation. Unlike the catalogue it changes at run time.
    static std::unordered_map<std::string, const TMprClassInfo *, TMprStringHash,
                              std::equal_to<>>
        registry;
    return registry;
}

const QString &EmptyMprText()
{
    static const QString empty;
    return empty;
}

} // namespace

// ----- TMprClassInfo ------------------------------------------------------------------------

TMprClassInfo::TMprClassInfo(std::string Name, std::string Interface, const TMprClassInfo *Base,
                             const std::vector<TMprPropertyInfo> &Own)
    : FName(std::move(Name)), FInterface(std::move(Interface)), FBase(Base),
      FOwnCount(int(Own.size()))
{
    // Inherited properties come first, in the base's order, so a property has the same index in a
    // class and in its descendants. With three inherited properties they take 0 to 2 and the first
    // own one is 3.
    if (FBase)
        FProps = FBase->FProps;
    FProps.insert(FProps.end(), Own.begin(), Own.end());
    for (int i = 0; i < int(FProps.size()); ++i) {
        // emplace keeps the first entry of a name, so a repeated name would leave the later
        // property out of reach by name.
        const bool fresh = FIndex.emplace(FProps[size_t(i)].Name, i).second;
        EK_ASSERT(fresh); // a property name occurs once along the class chain
    }
}

int TMprClassInfo::IndexOf(std::string_view Property) const
{
    auto it = FIndex.find(Property);
    return it == FIndex.end() ? -1 : it->second;
}

bool TMprClassInfo::InheritsFrom(const TMprClassInfo &Other) const
{
    // Comparing addresses is enough because the catalogue makes one record per class. The walk
    // starts at the class itself, so a class counts as inheriting from itself.
    for (const TMprClassInfo *c = this; c; c = c->FBase)
        if (c == &Other)
            return true;
    return false;
}

bool TMprClassInfo::Supports(std::string_view Interface) const
{
    // An interface named by any base counts too, which lets a derived class stand in for its base
    // in the registry.
    for (const TMprClassInfo *c = this; c; c = c->FBase)
        if (c->FInterface == Interface)
            return true;
    return false;
}

const TMprClassInfo *FindMprClass(std::string_view ClassName)
{
    return MprCatalogue().Find(ClassName);
}

const TMprClassInfo &MprClass(std::string_view ClassName)
{
    const TMprClassInfo *c = FindMprClass(ClassName);
    // For names that must exist; use FindMprClass where an unknown name is an expected case, as it
    // returns null.
    EK_ASSERT_MSG(c != nullptr,
                  QStringLiteral("unbekannte MPR-Klasse %1")
                      .arg(QString::fromUtf8(ClassName.data(), qsizetype(ClassName.size()))));
    return *c;
}

// ----- TMprVisitor --------------------------------------------------------------------------

void TMprVisitor::On(std::string_view ClassName, THandler Handler)
{
    // Setting a handler again for the same class replaces the earlier one. It also serves
    // descendants without a handler of their own, see TBaseItem::Accept.
    FHandlers[&MprClass(ClassName)] = std::move(Handler);
}

const TMprVisitor::THandler *TMprVisitor::Find(const TMprClassInfo *Class) const
{
    auto it = FHandlers.find(Class);
    return it == FHandlers.end() ? nullptr : &it->second;
}

// ----- TBaseItem ----------------------------------------------------------------------------

TBaseItem::TBaseItem(const TMprClassInfo &Class) : FClass(&Class)
{
    // Each slot gets its type here from the property's kind, and the accessors read it back with
    // std::get of that same type. A new kind therefore needs a case here in the order of
    // Properties(); a skipped one would shift all later slots.
    FValues.reserve(Class.Properties().size());
    for (const TMprPropertyInfo &p : Class.Properties()) {
        switch (p.Kind) {
        case TMprKind::Text: FValues.emplace_back(QString()); break;
        case TMprKind::Integer: FValues.emplace_back(0); break;
        case TMprKind::Boolean: FValues.emplace_back(p.DefaultTrue); break;
        case TMprKind::Float: FValues.emplace_back(0.0); break;
        case TMprKind::Lines: FValues.emplace_back(QStringList()); break;
        // Starts as a null pointer; the non-const List makes the list when it is first asked for.
        case TMprKind::List: FValues.emplace_back(std::shared_ptr<TMprList>()); break;
        case TMprKind::Ref: FValues.emplace_back(TBaseItemPtr()); break;
        case TMprKind::IndexedText:
            // Position 0 holds index First: for "T3-7" five empty texts stand for the indices 3 to
            // 7.
            FValues.emplace_back(std::vector<QString>(size_t(p.Count)));
            break;
        case TMprKind::IndexedInt: FValues.emplace_back(std::vector<int>(size_t(p.Count))); break;
        }
    }
}

void TBaseItem::Accept(const TMprVisitor &Visitor)
{
    // Goes from the item's own class towards the root and runs just the nearest handler. A handler
    // set for a base thus acts as the fallback for its descendants, and an item with none along
    // its chain raises the exception.
    for (const TMprClassInfo *c = FClass; c; c = c->Base())
        if (const auto *handler = Visitor.Find(c)) {
            (*handler)(*this);
            return;
        }
    throw EMprException(QStringLiteral("Visitor doesn't support TBaseItem"));
}

int TBaseItem::Slot(std::string_view Property, TMprKind Kind) const
{
    const int i = FClass->IndexOf(Property);
    // Checks the kind along with the name, so an accessor of the wrong type is reported with class
    // and property before std::get would throw.
    EK_ASSERT_MSG(i >= 0 && FClass->Properties()[size_t(i)].Kind == Kind,
                  QStringLiteral("%1 hat keine Eigenschaft %2")
                      .arg(QString::fromStdString(FClass->Name()),
                           QString::fromUtf8(Property.data(), qsizetype(Property.size()))));
    return i;
}

const QString &TBaseItem::Text(std::string_view Property) const
{
    return std::get<QString>(FValues[size_t(Slot(Property, TMprKind::Text))]);
}

void TBaseItem::SetText(std::string_view Property, const QString &Value)
{
    FValues[size_t(Slot(Property, TMprKind::Text))] = Value;
}

int TBaseItem::Int(std::string_view Property) const
{
    return std::get<int>(FValues[size_t(Slot(Property, TMprKind::Integer))]);
}

void TBaseItem::SetInt(std::string_view Property, int Value)
{
    FValues[size_t(Slot(Property, TMprKind::Integer))] = Value;
}

bool TBaseItem::Bool(std::string_view Property) const
{
    return std::get<bool>(FValues[size_t(Slot(Property, TMprKind::Boolean))]);
}

void TBaseItem::SetBool(std::string_view Property, bool Value)
{
    FValues[size_t(Slot(Property, TMprKind::Boolean))] = Value;
}

double TBaseItem::Float(std::string_view Property) const
{
    return std::get<double>(FValues[size_t(Slot(Property, TMprKind::Float))]);
}

void TBaseItem::SetFloat(std::string_view Property, double Value)
{
    FValues[size_t(Slot(Property, TMprKind::Float))] = Value;
}

QStringList &TBaseItem::Lines(std::string_view Property)
{
    // The reference leads into the item itself, so changes made through it are changes of the
    // property.
    return std::get<QStringList>(FValues[size_t(Slot(Property, TMprKind::Lines))]);
}

const QStringList &TBaseItem::Lines(std::string_view Property) const
{
    return std::get<QStringList>(FValues[size_t(Slot(Property, TMprKind::Lines))]);
}

void TBaseItem::SetLines(std::string_view Property, const QStringList &Value)
{
    Lines(Property) = Value;
}

TMprList &TBaseItem::List(std::string_view Property)
{
    auto &list = std::get<std::shared_ptr<TMprList>>(FValues[size_t(Slot(Property, TMprKind::List))]);
    // Asking for the list creates it, so callers can append at once and later calls return the
    // same list.
    if (!list)
        list = std::make_shared<TMprList>();
    return *list;
}

const TMprList &TBaseItem::List(std::string_view Property) const
{
    // A const item cannot create its list, so reading one never made yields this shared empty
    // list.
    static const TMprList empty;
    const auto &list =
        std::get<std::shared_ptr<TMprList>>(FValues[size_t(Slot(Property, TMprKind::List))]);
    return list ? *list : empty;
}

TBaseItemPtr TBaseItem::Ref(std::string_view Property) const
{
    // Null as long as nothing was set and Part has not created the object; reading does not create
    // it.
    return std::get<TBaseItemPtr>(FValues[size_t(Slot(Property, TMprKind::Ref))]);
}

void TBaseItem::SetRef(std::string_view Property, TBaseItemPtr Value)
{
    FValues[size_t(Slot(Property, TMprKind::Ref))] = std::move(Value);
}

TBaseItem &TBaseItem::Part(std::string_view Property)
{
    const int i = Slot(Property, TMprKind::Ref);
    const std::string &cls = FClass->Properties()[size_t(i)].PartClass;
    EK_ASSERT(!cls.empty());
    auto &ref = std::get<TBaseItemPtr>(FValues[size_t(i)]);
    // The part is made once, with its class's default values, and kept, so later calls give the
    // same object until SetRef replaces it.
    if (!ref)
        ref = std::make_shared<TBaseItem>(MprClass(cls));
    return *ref;
}

QString TBaseItem::IndexedText(std::string_view Property, int Index) const
{
    const int i = Slot(Property, TMprKind::IndexedText);
    const int k = Index - FClass->Properties()[size_t(i)].First;
    const auto &v = std::get<std::vector<QString>>(FValues[size_t(i)]);
    // Reading outside the declared range gives an empty text. With First 3 and five entries, index
    // 7 reads position 4, while 2 (position -1) and 8 (position 5) are outside.
    return k >= 0 && k < int(v.size()) ? v[size_t(k)] : EmptyMprText();
}

void TBaseItem::SetIndexedText(std::string_view Property, int Index, const QString &Value)
{
    const int i = Slot(Property, TMprKind::IndexedText);
    const int k = Index - FClass->Properties()[size_t(i)].First;
    auto &v = std::get<std::vector<QString>>(FValues[size_t(i)]);
    // An index outside the declared range is ignored without a report, matching the empty text
    // read there.
    if (k >= 0 && k < int(v.size()))
        v[size_t(k)] = Value;
}

int TBaseItem::IndexedInt(std::string_view Property, int Index) const
{
    const int i = Slot(Property, TMprKind::IndexedInt);
    const int k = Index - FClass->Properties()[size_t(i)].First;
    const auto &v = std::get<std::vector<int>>(FValues[size_t(i)]);
    return k >= 0 && k < int(v.size()) ? v[size_t(k)] : 0;
}

void TBaseItem::SetIndexedInt(std::string_view Property, int Index, int Value)
{
    const int i = Slot(Property, TMprKind::IndexedInt);
    const int k = Index - FClass->Properties()[size_t(i)].First;
    auto &v = std::get<std::vector<int>>(FValues[size_t(i)]);
    if (k >= 0 && k < int(v.size()))
        v[size_t(k)] = Value;
}

// ----- TBaseItemFactory ---------------------------------------------------------------------

void TBaseItemFactory::RegisterClass(std::string_view Interface, std::string_view ClassName)
{
    const TMprClassInfo &cls = MprClass(ClassName);
    // The class or one of its bases must carry the interface, otherwise the factory would hand out
    // items that do not support what was asked for.
    EK_ASSERT(cls.Supports(Interface));
    auto &registry = MprRegistry();
    // A second registration is refused rather than replacing the first; to swap the class, call
    // DeRegisterClass before.
    if (registry.find(Interface) != registry.end())
        throw EMprException(QStringLiteral("MPR-Schnittstelle %1 ist bereits registriert")
                                .arg(QString::fromUtf8(Interface.data(),
                                                       qsizetype(Interface.size()))));
    registry.emplace(std::string(Interface), &cls);
}

void TBaseItemFactory::DeRegisterClass(std::string_view Interface)
{
    auto &registry = MprRegistry();
    auto it = registry.find(Interface);
    // An unregistered interface is passed over. Items already created stay usable, since their
    // records belong to the catalogue, not to the registry.
    if (it != registry.end())
        registry.erase(it);
}

bool TBaseItemFactory::IsRegistered(std::string_view Interface)
{
    return MprRegistry().find(Interface) != MprRegistry().end();
}

int TBaseItemFactory::RegisteredCount()
{
    return int(MprRegistry().size());
}

TBaseItemPtr TBaseItemFactory::CreateInterface(std::string_view Interface) const
{
    const auto &registry = MprRegistry();
    auto it = registry.find(Interface);
    // An unregistered interface gives null, not an exception, so callers have to test the result.
    // Otherwise each call makes a new item with default values.
    if (it == registry.end())
        return nullptr;
    return std::make_shared<TBaseItem>(*it->second);
}

void RegisterMprBaseItemClasses()
{
    // Repeated calls must do nothing, as RegisterClass throws on an interface it already knows.
    // For the same reason a later call does not bring back an interface that was deregistered
    // meanwhile.
    static std::once_flag once;
    std::call_once(once, [] {
        TBaseItemFactory::RegisterClass("IBaseItem", "TBaseItem");
        TBaseItemFactory::RegisterClass("IBaseVariable", "TBaseVariable");
        TBaseItemFactory::RegisterClass("IBaseVariableList", "TBaseVariableList");
    });
}
