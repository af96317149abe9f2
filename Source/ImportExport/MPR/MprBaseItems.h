#pragma once
// The MPR object model's base: property-bag objects described by class records, the
// class registry through which every model object is created by interface name, and
// the visitor dispatch from the most specific class upwards.
//
// A class record lists the class's own properties with their kinds; an object holds
// one value per property of its class and of all its bases. Interfaces follow the class
// tree: an object supports the interface of its class and of every base.

#include "Common/EkCommon.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

class TBaseItem;
using TBaseItemPtr = std::shared_ptr<TBaseItem>;
// An interface list: the elements in the order they were added.
using TMprList = std::vector<TBaseItemPtr>;

enum class TMprKind {
    Text,        // empty after construction
    Integer,     // 0
    Boolean,     // false (or the declared default)
    Float,       // 0
    Lines,       // owned line list, empty
    List,        // interface list, created on first use
    Ref,         // one interface reference; with a class: created on first use (owned part)
    IndexedText, // fixed array of texts
    IndexedInt,  // fixed array of integers
};

struct TMprPropertyInfo
{
    std::string Name;
    TMprKind Kind = TMprKind::Text;
    int First = 0; // lowest index of an indexed property
    int Count = 0; // entries of an indexed property
    bool DefaultTrue = false;
    std::string PartClass; // Ref: the class of the owned part created on first read
};

struct TMprStringHash
{
    using is_transparent = void;
    size_t operator()(std::string_view S) const noexcept { return std::hash<std::string_view>{}(S); }
};

class TMprClassInfo
{
public:
    TMprClassInfo(std::string Name, std::string Interface, const TMprClassInfo *Base,
                  const std::vector<TMprPropertyInfo> &Own);

    const std::string &Name() const { return FName; }
    const std::string &Interface() const { return FInterface; }
    const TMprClassInfo *Base() const { return FBase; }
    // All properties, those of the bases first.
    const std::vector<TMprPropertyInfo> &Properties() const { return FProps; }
    int OwnPropertyCount() const { return FOwnCount; }
    // -1 when the class has no such property.
    int IndexOf(std::string_view Property) const;
    // This class or one of its bases is Other.
    bool InheritsFrom(const TMprClassInfo &Other) const;
    bool Supports(std::string_view Interface) const;

private:
    std::string FName;
    std::string FInterface;
    const TMprClassInfo *FBase;
    std::vector<TMprPropertyInfo> FProps;
    int FOwnCount;
    std::unordered_map<std::string, int, TMprStringHash, std::equal_to<>> FIndex;
};

// The record of a class of the model by its class name ("TMprItemBohrVert"); an unknown
// name is a programming error (assertion). Records exist whether or not the class is
// registered with the factory.
const TMprClassInfo &MprClass(std::string_view ClassName);
const TMprClassInfo *FindMprClass(std::string_view ClassName);

// The visitor: handlers keyed by class. Accept calls the handler of the most specific
// class of the object that has one.
class TMprVisitor
{
public:
    using THandler = std::function<void(TBaseItem &)>;
    virtual ~TMprVisitor() = default;
    void On(std::string_view ClassName, THandler Handler);
    const THandler *Find(const TMprClassInfo *Class) const;

private:
    std::unordered_map<const TMprClassInfo *, THandler> FHandlers;
};

class TBaseItem
{
public:
    explicit TBaseItem(const TMprClassInfo &Class);
    virtual ~TBaseItem() = default;
    TBaseItem(const TBaseItem &) = delete;
    TBaseItem &operator=(const TBaseItem &) = delete;

    const TMprClassInfo &Class() const { return *FClass; }
    const std::string &ClassName() const { return FClass->Name(); }
    bool Supports(std::string_view Interface) const { return FClass->Supports(Interface); }
    bool Has(std::string_view Property) const { return FClass->IndexOf(Property) >= 0; }

    // Visitor dispatch: the handler of the object's class, else of its base, and so on;
    // none at all raises "Visitor doesn't support TBaseItem".
    void Accept(const TMprVisitor &Visitor);

    const QString &Text(std::string_view Property) const;
    void SetText(std::string_view Property, const QString &Value);
    int Int(std::string_view Property) const;
    void SetInt(std::string_view Property, int Value);
    bool Bool(std::string_view Property) const;
    void SetBool(std::string_view Property, bool Value);
    double Float(std::string_view Property) const;
    void SetFloat(std::string_view Property, double Value);
    // The owned line list itself; SetLines copies the given lines.
    QStringList &Lines(std::string_view Property);
    const QStringList &Lines(std::string_view Property) const;
    void SetLines(std::string_view Property, const QStringList &Value);
    // The interface list, created on first use and kept.
    TMprList &List(std::string_view Property);
    // Without creating it: an empty list when it was never used.
    const TMprList &List(std::string_view Property) const;
    TBaseItemPtr Ref(std::string_view Property) const;
    void SetRef(std::string_view Property, TBaseItemPtr Value);
    // An owned part (Ref with a part class): created on first read and kept.
    TBaseItem &Part(std::string_view Property);
    // Indexed values: an index outside the range reads empty or 0 and writes nothing.
    QString IndexedText(std::string_view Property, int Index) const;
    void SetIndexedText(std::string_view Property, int Index, const QString &Value);
    int IndexedInt(std::string_view Property, int Index) const;
    void SetIndexedInt(std::string_view Property, int Index, int Value);

private:
    using TValue = std::variant<QString, int, bool, double, QStringList, std::shared_ptr<TMprList>,
                                TBaseItemPtr, std::vector<QString>, std::vector<int>>;
    int Slot(std::string_view Property, TMprKind Kind) const;

    const TMprClassInfo *FClass;
    std::vector<TValue> FValues;
};

// An MPR model error (also the one of a visit no handler takes).
class EMprException : public Exception
{
public:
    using Exception::Exception;
};

// The class registry by interface name, shared by every factory.
class TBaseItemFactory
{
public:
    // Adds Interface -> Class; an interface already registered raises EMprException.
    static void RegisterClass(std::string_view Interface, std::string_view ClassName);
    static void DeRegisterClass(std::string_view Interface);
    static bool IsRegistered(std::string_view Interface);
    static int RegisteredCount();
    // A new object of the class registered under Interface; null when none is.
    TBaseItemPtr CreateInterface(std::string_view Interface) const;
};

// The factory the MPR users create; adds nothing.
class TMprInterfaceFactory : public TBaseItemFactory
{
};

// Registers TBaseItem, TBaseVariable and TBaseVariableList (once).
void RegisterMprBaseItemClasses();
