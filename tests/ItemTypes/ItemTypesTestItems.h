#pragma once
// Small item classes for the tests of the item model: a plain item with one length
// parameter, a list item that stores its children, a legacy class registered under an
// old id, an item of the old fixed-record format and one capped at an old store version.

#include "Common/EkGlobalUtilities.h"
#include "ItemTypes/OvItemBaseTypes.h"

class TTestItem : public TItemBase
{
public:
    explicit TTestItem(TBaseObject *AParent = nullptr)
        : TItemBase(AParent)
        , FLen(std::make_unique<TExpDouble>(this))
    {
    }
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    TExpDouble &Len() const { return *FLen; }

    void LoadData(QIODevice &S, int V) override
    {
        TItemBase::LoadData(S, V);
        FLen->Load(S);
    }
    void StoreData(QIODevice &S, int V) const override
    {
        TItemBase::StoreData(S, V);
        FLen->Store(S);
    }
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override
    {
        TItemBase::LoadFromIniPrim(Ini, Section);
        FLen->ReadIni(Ini, Section, QStringLiteral("Len"));
    }
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override
    {
        TItemBase::SaveToIniPrim(Ini, Section);
        FLen->WriteIni(Ini, Section, QStringLiteral("Len"));
    }
    // The old fixed record: the item base part, then the length as a double.
    void ReadData(TStreamer &Streamer, int Ver) override
    {
        TItemBase::ReadData(Streamer, Ver);
        double len = 0;
        Streamer.ReadBuffer(&len, 8);
        FLen->SetValue(len);
    }

private:
    std::unique_ptr<TExpDouble> FLen;
};

// Stored as the plain test item, registered under the old id.
class TTestLegacyItem : public TTestItem
{
public:
    using TTestItem::TTestItem;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
};

// Written for an old program version: the store version is capped at 49.
class TTestOldVersionItem : public TTestItem
{
public:
    using TTestItem::TTestItem;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void LimitStoreVersion(int &V) const override { V = std::min(V, 49); }
};

class TTestGroup : public TItemBaseList
{
public:
    using TItemBaseList::TItemBaseList;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }

    void LoadData(QIODevice &S, int V) override
    {
        TItemBaseList::LoadData(S, V);
        Elements().Load(S);
    }
    void StoreData(QIODevice &S, int V) const override
    {
        TItemBaseList::StoreData(S, V);
        Elements().Store(S);
    }
    void ReadData(TStreamer &Streamer, int Ver) override
    {
        TItemBaseList::ReadData(Streamer, Ver);
        Elements().ReadData(Streamer, Ver);
    }
};

// A class whose minimum store version is above that of the others.
class TTestNewItem : public TTestItem
{
public:
    using TTestItem::TTestItem;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
};

inline constexpr int cTestItemId = 9;
inline constexpr int cTestGroupId = 17;
inline constexpr int cTestLegacyId = 5;
inline constexpr int cTestNewItemId = 34;
inline constexpr int cTestOldVersionId = 35;

template <class T> std::unique_ptr<TItemBase> MakeItem(TBaseObject *Parent)
{
    return std::make_unique<T>(Parent);
}

inline TItemClass TTestItem::Class()
{
    static const TItemClassInfo info { QStringLiteral("TTestItem"), cTestItemId, 47,
        MakeItem<TTestItem>, [](int) { return QStringLiteral("1.1.2"); }, {},
        QStringLiteral("Testteil"), nullptr };
    return &info;
}

inline TItemClass TTestLegacyItem::Class()
{
    static const TItemClassInfo info { QStringLiteral("TTestLegacyItem"), cTestItemId, 47,
        MakeItem<TTestLegacyItem>,
        [](int Id) { return Id == cTestLegacyId ? QStringLiteral("0.1.1") : QString(); }, {}, {},
        TTestItem::Class() };
    return &info;
}

inline TItemClass TTestOldVersionItem::Class()
{
    static const TItemClassInfo info { QStringLiteral("TTestOldVersionItem"), cTestOldVersionId, 47,
        MakeItem<TTestOldVersionItem>, {}, {}, {}, TTestItem::Class() };
    return &info;
}

inline TItemClass TTestGroup::Class()
{
    static const TItemClassInfo info { QStringLiteral("TTestGroup"), cTestGroupId, 47,
        MakeItem<TTestGroup>, {}, {}, {}, nullptr };
    return &info;
}

inline TItemClass TTestNewItem::Class()
{
    static const TItemClassInfo info { QStringLiteral("TTestNewItem"), cTestNewItemId, 55,
        MakeItem<TTestNewItem>, [](int) { return QStringLiteral("3.3.1"); }, {}, {},
        TTestItem::Class() };
    return &info;
}

inline void RegisterTestItems()
{
    ItemRegistry().RegisterItem(0, TTestItem::Class());
    ItemRegistry().RegisterItem(cTestLegacyId, TTestLegacyItem::Class());
    ItemRegistry().RegisterItem(0, TTestGroup::Class());
    ItemRegistry().RegisterItem(0, TTestNewItem::Class());
    ItemRegistry().RegisterItem(0, TTestOldVersionItem::Class());
}
