#pragma once
// Work lists: named sequences of machining steps (tool, priority, offsets, feed, stops),
// kept in a work-list file of their own in the configuration folder. The page loads
// that file and writes it whenever the configuration is saved.

#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <algorithm>
#include <utility>

// One machining step.
class TWorkListEntry
{
public:
    // Made on first request when empty: a new GUID in braces, and kept.
    QString UniqueID();
    QString StoredUniqueID() const { return FUniqueID; }
    void SetUniqueID(const QString &Value) { Assign(FUniqueID, Value); }
    QString Name() const { return FName; }
    void SetName(const QString &Value) { Assign(FName, Value); }
    // How OffsetZ is applied: 0 start point, 1 added to the elements' Z, 2 added to the
    // start point's Z, 3 ignored and FixedZ used; -1 not set.
    int ZOverride() const { return FZOverride; }
    void SetZOverride(int Value) { Assign(FZOverride, Value); }
    int Priority() const { return FPriority; }
    void SetPriority(int Value) { Assign(FPriority, Value); }
    int Tooltype() const { return FTooltype; }
    void SetTooltype(int Value) { Assign(FTooltype, Value); }
    double Diameter() const { return FDiameter; }
    void SetDiameter(double Value) { Assign(FDiameter, Value); }
    double OffsetXY() const { return FOffsetXY; }
    void SetOffsetXY(double Value) { Assign(FOffsetXY, Value); }
    double OffsetZ() const { return FOffsetZ; }
    void SetOffsetZ(double Value) { Assign(FOffsetZ, Value); }
    double FixedZ() const { return FFixedZ; }
    void SetFixedZ(double Value) { Assign(FFixedZ, Value); }
    int Feed() const { return FFeed; }
    void SetFeed(int Value) { Assign(FFeed, Value); }
    QString ToolIdentifier() const { return FToolIdentifier; }
    void SetToolIdentifier(const QString &Value) { Assign(FToolIdentifier, Value); }
    int Stop0() const { return FStop0; }
    void SetStop0(int Value) { Assign(FStop0, Value); }
    int Stop1() const { return FStop1; }
    void SetStop1(int Value) { Assign(FStop1, Value); }

    bool Modified() const { return FModified; }
    void ClearModified() { FModified = false; }

private:
    template <class T> void Assign(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        FModified = true;
    }

    QString FUniqueID;
    QString FName;
    int FZOverride = 0;
    int FPriority = 0;
    int FTooltype = 0;
    double FDiameter = 0;
    double FOffsetXY = 0;
    double FOffsetZ = 0;
    double FFixedZ = 0;
    int FFeed = 0;
    QString FToolIdentifier;
    int FStop0 = 0;
    int FStop1 = 0;
    bool FModified = false;
};

// A named sequence of steps (not owned).
class TWorkList
{
public:
    QString Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    QString Description() const { return FDescription; }
    void SetDescription(const QString &Value);
    std::vector<TWorkListEntry *> &EntryList() { return FEntryList; }
    const std::vector<TWorkListEntry *> &EntryList() const { return FEntryList; }
    TWorkListEntry *Entries(int Index) const;
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    void ClearModified() { FModified = false; }

private:
    QString FName;
    QString FDescription;
    std::vector<TWorkListEntry *> FEntryList;
    bool FModified = false;
};

// A collection of named objects that owns them, in order; names compare without
// regard to case in lookups.
template <class T> class TOwnedNamedList
{
public:
    int Count() const { return int(FItems.size()); }
    const QString &NameAt(int Index) const { return FItems.at(size_t(Index)).first; }
    T *At(int Index) const { return FItems.at(size_t(Index)).second.get(); }
    int Add(const QString &Name, std::unique_ptr<T> Item)
    {
        FItems.emplace_back(Name, std::move(Item));
        return Count() - 1;
    }
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    void Clear() { FItems.clear(); }
    // Moves the entry at From to the place To (both indexes into the list as it is).
    void Move(int From, int To)
    {
        auto item = std::move(FItems.at(size_t(From)));
        FItems.erase(FItems.begin() + From);
        FItems.insert(FItems.begin() + std::clamp(To, 0, Count()), std::move(item));
    }
    void SetNameAt(int Index, const QString &Name) { FItems.at(size_t(Index)).first = Name; }
    int IndexOfName(const QString &Name) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (NameAt(i).compare(Name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    int IndexOfObject(const T *Item) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (At(i) == Item)
                return i;
        }
        return -1;
    }
    // True when a name equals Name exactly (with case).
    bool ContainsExactly(const QString &Name) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (NameAt(i) == Name)
                return true;
        }
        return false;
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<T>>> FItems;
};

class TWorkListEntryList : public TOwnedNamedList<TWorkListEntry>
{
public:
    TWorkListEntry *Entries(int Index) const { return At(Index); }
};

class TWorkListList : public TOwnedNamedList<TWorkList>
{
public:
    TWorkList *Lists(int Index) const { return At(Index); }
};

class TWorkListManager
{
public:
    TWorkListEntryList &WorkListEntryList() { return FWorkListEntryList; }
    const TWorkListEntryList &WorkListEntryList() const { return FWorkListEntryList; }
    TWorkListList &WorkListList() { return FWorkListList; }
    const TWorkListList &WorkListList() const { return FWorkListList; }

    int AddWorkList(const QString &Name);
    // A new step with all numbers 0 and texts empty except Name.
    int AddWorkListEntry(const QString &Name);
    void DeleteWorkList(int Index);
    void DeleteWorkList(TWorkList *List);
    // Removes every reference to the step from every work list, then frees it.
    void DeleteWorkListEntry(int Index);
    void DeleteWorkListEntry(TWorkListEntry *Entry);
    int EntryByName(const QString &Name) const;
    int ListByName(const QString &Name) const;

    // False for an empty name or one equal (with case) to a name of the collection;
    // work-list names must also consist of decimal digits only.
    static bool IsValidName(const QString &Name, const TWorkListEntryList &List);
    static bool IsValidName(const QString &Name, const TWorkListList &List);
    // Name followed by the first of 0, 1, 2, ... that is not in the collection.
    static QString MakeUnique(const QString &Name, const TWorkListEntryList &List);
    static QString MakeUnique(const QString &Name, const TWorkListList &List);
    // Takes the new name (object and collection entry) when it is valid; false for no
    // item or an invalid name.
    bool Rename(TWorkList *Item, const QString &NewName);
    bool Rename(TWorkListEntry *Item, const QString &NewName);

    // Reads a work-list file (missing file: nothing changes).
    void LoadFromFile(const QString &AFileName);
    // Replaces the file's content (its folder is created); a read-only file is left.
    void SaveToFile(const QString &AFileName);

private:
    TWorkListEntryList FWorkListEntryList;
    TWorkListList FWorkListList;
};

class TGlbCfgWorkListManager : public TGlbCfgBase,
                               public virtual INotifyFileNameChanged,
                               public virtual INotifyDirChanged,
                               public virtual INamed
{
public:
    TGlbCfgWorkListManager(TGlbCfgList *ACfgList, TGlbCfgPathes *APathes);
    ~TGlbCfgWorkListManager() override;

    QString Kennung() const override { return QStringLiteral("Worklists"); }
    // Takes the work-list file the folders page names (the INI object is not read).
    void LoadFromIni(TCustomIniFile &Ini) override;
    // Writes the work-list file (the INI object is not written).
    void SaveToIni(TCustomIniFile &Ini) override;

    TWorkListManager &WorkListManager() { return FWorkListManager; }
    QString WorklistFileName() const { return FWorklistFileName; }
    // A different name is taken and, when that file exists, loaded.
    void SetWorklistFileName(const QString &Value);
    QString DefaultFileName() const { return FDefaultFileName; }
    // The file in use follows a new default when it was the old default.
    void SetDefaultFileName(const QString &Value);

    void FileNameChanged(int Code) override;
    // The file lies in the configuration folder: a new base or configuration folder
    // moves it along (the lists are not written into the folder left behind).
    void DirChanged(int Code) override;
    QString GetInterfaceName() const override;

private:
    TGlbCfgPathes *FPathes;
    TWorkListManager FWorkListManager;
    QString FWorklistFileName;
    QString FDefaultFileName;
};
