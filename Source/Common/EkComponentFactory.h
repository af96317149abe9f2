#pragma once
// Component factories by name: the machine configuration registers one factory per
// tool and aggregate class, and its editor offers them ordered by category.

#include <QString>
#include <vector>

class QMetaObject;
class QObject;

class TEkComponentFactory
{
public:
    virtual ~TEkComponentFactory() = default;

    int Category() const { return FCategory; }
    void SetCategory(int value) { FCategory = value; }
    QString FriendlyName() const { return GetFriendlyName(); }
    QString Name() const { return GetName(); }

    virtual QString GetFriendlyName() const = 0;
    virtual QString GetName() const = 0;
    // The new component belongs to AOwner (Qt parent), or to the caller without one.
    virtual QObject *CreateComponent(QObject *AOwner) = 0;
    virtual bool CanCreate(const QMetaObject &AClass) const = 0;

private:
    int FCategory = 0; // the ordering key
};

// An entry of a filled list: the friendly name and its factory.
struct TFactoryEntry {
    QString Name;
    TEkComponentFactory *Factory = nullptr;
};

// The registered factories in registration order. The list does not own them:
// whoever unregisters a factory frees it.
class TEkComponentFactoryList
{
public:
    void RegisterFactory(TEkComponentFactory *AFactory);
    void UnregisterFactory(TEkComponentFactory *AFactory);
    // Case-insensitive; null when no factory has that name.
    TEkComponentFactory *FindFactory(const QString &AName) const;
    TEkComponentFactory *GetFactory(int Index) const;
    int Count() const { return static_cast<int>(FFactories.size()); }
    // Clears Lst and fills it with the friendly names ordered by category, and within
    // a category by registration.
    void FillStrings(std::vector<TFactoryEntry> &Lst) const;

private:
    std::vector<TEkComponentFactory *> FFactories;
};

// The one factory list of the program.
TEkComponentFactoryList &ComponentFactories();
