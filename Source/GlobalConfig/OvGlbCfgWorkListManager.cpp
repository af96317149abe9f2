#include "GlobalConfig/OvGlbCfgWorkListManager.h"

#include "Common/EkGlobalUtilities.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <map>

namespace
{

const QString KeyCount = QStringLiteral("Count");
const QString WorkListIniFloatFormat = QStringLiteral("0.###");

// The numbered keys 1..Count of a section that exist, in order. Taken from the
// section's lines, so that a large count in the file costs nothing.
std::map<int, QString> NumberedValues(const TCustomIniFile &Ini, const QString &Section, int Count)
{
    std::map<int, QString> values;
    for (const QString &key : Ini.ReadSection(Section)) {
        bool ok = false;
        const int i = key.toInt(&ok);
        if (ok && i >= 1 && i <= Count && QString::number(i) == key && !values.count(i))
            values[i] = Ini.ReadString(Section, key, QString());
    }
    return values;
}

template <class L> bool ValidName(const QString &Name, const L &List)
{
    return !Name.isEmpty() && !List.ContainsExactly(Name);
}

template <class L> QString Unique(const QString &Name, const L &List)
{
    for (int i = 0;; ++i) {
        const QString candidate = Name + QString::number(i);
        if (List.IndexOfName(candidate) < 0)
            return candidate;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Steps and lists

QString TWorkListEntry::UniqueID()
{
    if (FUniqueID.isEmpty())
        FUniqueID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    return FUniqueID;
}

void TWorkList::SetDescription(const QString &Value)
{
    if (FDescription == Value)
        return;
    FDescription = Value;
    FModified = true;
}

TWorkListEntry *TWorkList::Entries(int Index) const
{
    if (Index < 0 || Index >= int(FEntryList.size()))
        throw EListError(Index);
    return FEntryList[size_t(Index)];
}

// ---------------------------------------------------------------------------------------
// TWorkListManager

int TWorkListManager::AddWorkList(const QString &Name)
{
    auto list = std::make_unique<TWorkList>();
    list->SetName(Name);
    return FWorkListList.Add(Name, std::move(list));
}

int TWorkListManager::AddWorkListEntry(const QString &Name)
{
    auto entry = std::make_unique<TWorkListEntry>();
    entry->SetName(Name);
    return FWorkListEntryList.Add(Name, std::move(entry));
}

void TWorkListManager::DeleteWorkList(int Index)
{
    if (Index < 0 || Index >= FWorkListList.Count())
        throw EListError(Index);
    FWorkListList.Delete(Index);
}

void TWorkListManager::DeleteWorkList(TWorkList *List)
{
    const int index = FWorkListList.IndexOfObject(List);
    if (index >= 0)
        FWorkListList.Delete(index);
}

void TWorkListManager::DeleteWorkListEntry(int Index)
{
    if (Index < 0 || Index >= FWorkListEntryList.Count())
        throw EListError(Index);
    TWorkListEntry *entry = FWorkListEntryList.At(Index);
    for (int i = 0; i < FWorkListList.Count(); ++i) {
        auto &entries = FWorkListList.At(i)->EntryList();
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    }
    FWorkListEntryList.Delete(Index);
}

void TWorkListManager::DeleteWorkListEntry(TWorkListEntry *Entry)
{
    const int index = FWorkListEntryList.IndexOfObject(Entry);
    if (index >= 0)
        DeleteWorkListEntry(index);
}

int TWorkListManager::EntryByName(const QString &Name) const
{
    return FWorkListEntryList.IndexOfName(Name);
}

int TWorkListManager::ListByName(const QString &Name) const
{
    return FWorkListList.IndexOfName(Name);
}

bool TWorkListManager::IsValidName(const QString &Name, const TWorkListEntryList &List)
{
    return ValidName(Name, List);
}

bool TWorkListManager::IsValidName(const QString &Name, const TWorkListList &List)
{
    return ValidName(Name, List)
        && std::all_of(Name.begin(), Name.end(), [](QChar c) { return c.isDigit(); });
}

QString TWorkListManager::MakeUnique(const QString &Name, const TWorkListEntryList &List)
{
    return Unique(Name, List);
}

QString TWorkListManager::MakeUnique(const QString &Name, const TWorkListList &List)
{
    return Unique(Name, List);
}

bool TWorkListManager::Rename(TWorkList *Item, const QString &NewName)
{
    const int index = FWorkListList.IndexOfObject(Item);
    if (!Item || index < 0 || !IsValidName(NewName, FWorkListList))
        return false;
    Item->SetName(NewName);
    FWorkListList.SetNameAt(index, NewName);
    return true;
}

bool TWorkListManager::Rename(TWorkListEntry *Item, const QString &NewName)
{
    const int index = FWorkListEntryList.IndexOfObject(Item);
    if (!Item || index < 0 || !IsValidName(NewName, FWorkListEntryList))
        return false;
    Item->SetName(NewName);
    FWorkListEntryList.SetNameAt(index, NewName);
    return true;
}

void TWorkListManager::LoadFromFile(const QString &AFileName)
{
    const TExtMemInifile ini(AFileName, WorkListIniFloatFormat);
    const QStringList sections = ini.ReadSections();

    FWorkListList.Clear(); // the lists refer to the steps: they go first
    FWorkListEntryList.Clear();
    int position = 0;
    for (const QString &section : sections) {
        if (ini.ValueExists(section, KeyCount))
            continue;
        const auto readInt = [&](const char *key, int def) {
            return ini.ReadInteger(section, QString::fromLatin1(key), def);
        };
        const auto readFloat = [&](const char *key, double def) {
            return ini.ReadFloat(section, QString::fromLatin1(key), def);
        };
        auto entry = std::make_unique<TWorkListEntry>();
        entry->SetUniqueID(section);
        entry->SetZOverride(readInt("ZOverride", -1));
        entry->SetPriority(readInt("Priority", position - 1));
        entry->SetTooltype(readInt("ToolType", -1));
        entry->SetDiameter(readFloat("Diameter", -1.0));
        entry->SetOffsetXY(readFloat("OffsetXY", 0));
        entry->SetOffsetZ(readFloat("OffsetZ", 0));
        entry->SetFixedZ(readFloat("FixedZ", 0));
        entry->SetFeed(readInt("Feed", -1));
        entry->SetToolIdentifier(
            ini.ReadString(section, QStringLiteral("ToolIdentifier"), QString()));
        entry->SetName(ini.ReadString(section, QStringLiteral("Name"), section));
        entry->SetStop0(readInt("Stop0", -1));
        entry->SetStop1(readInt("Stop1", -1));
        entry->ClearModified();
        const QString name = entry->Name();
        FWorkListEntryList.Add(name, std::move(entry));
        ++position;
    }

    for (const QString &section : sections) {
        if (!ini.ValueExists(section, KeyCount))
            continue;
        auto list = std::make_unique<TWorkList>();
        list->SetName(section);
        list->SetDescription(ini.ReadString(section, QStringLiteral("Description"), QString()));
        const int count = ini.ReadInteger(section, KeyCount, 0);
        for (const auto &id : NumberedValues(ini, section, count)) {
            for (int e = 0; e < FWorkListEntryList.Count(); ++e) {
                TWorkListEntry *entry = FWorkListEntryList.At(e);
                if (entry->StoredUniqueID() == id.second)
                    list->EntryList().push_back(entry);
            }
        }
        list->ClearModified();
        FWorkListList.Add(section, std::move(list));
    }
}

void TWorkListManager::SaveToFile(const QString &AFileName)
{
    if (FileIsReadOnly(AFileName))
        return;
    TExtMemInifile ini(QString(), WorkListIniFloatFormat);
    ini.Rename(AFileName, false);
    for (int e = 0; e < FWorkListEntryList.Count(); ++e) {
        TWorkListEntry *entry = FWorkListEntryList.At(e);
        const QString section = entry->UniqueID();
        ini.WriteInteger(section, QStringLiteral("ZOverride"), entry->ZOverride());
        ini.WriteInteger(section, QStringLiteral("Priority"), entry->Priority());
        ini.WriteInteger(section, QStringLiteral("Tooltype"), entry->Tooltype());
        ini.WriteFloat(section, QStringLiteral("Diameter"), entry->Diameter());
        ini.WriteFloat(section, QStringLiteral("OffsetXY"), entry->OffsetXY());
        ini.WriteFloat(section, QStringLiteral("OffsetZ"), entry->OffsetZ());
        ini.WriteFloat(section, QStringLiteral("FixedZ"), entry->FixedZ());
        ini.WriteInteger(section, QStringLiteral("Feed"), entry->Feed());
        ini.WriteString(section, QStringLiteral("ToolIdentifier"), entry->ToolIdentifier());
        ini.WriteString(section, QStringLiteral("Name"), entry->Name());
        ini.WriteInteger(section, QStringLiteral("Stop0"), entry->Stop0());
        ini.WriteInteger(section, QStringLiteral("Stop1"), entry->Stop1());
    }
    for (int l = 0; l < FWorkListList.Count(); ++l) {
        TWorkList *list = FWorkListList.At(l);
        const QString section = list->Name();
        ini.WriteInteger(section, KeyCount, int(list->EntryList().size()));
        ini.WriteString(section, QStringLiteral("Description"), list->Description());
        int i = 0;
        for (TWorkListEntry *entry : list->EntryList())
            ini.WriteString(section, QString::number(++i), entry->UniqueID());
    }
    // The lists are written at every end of the program: a file that holds them already
    // is left as it is, and no file is made for no lists (where the configuration folder
    // is closed to the user, a write would fail each time).
    const QFileInfo file(AFileName);
    if (file.isFile() ? TMemIniFile(AFileName).GetStrings() == ini.GetStrings()
                      : !file.exists() && ini.GetStrings().isEmpty())
        return;
    // The folder is made only for a file that is written.
    QDir().mkpath(file.absolutePath());
    ini.UpdateFile();
}

// ---------------------------------------------------------------------------------------
// TGlbCfgWorkListManager

TGlbCfgWorkListManager::TGlbCfgWorkListManager(TGlbCfgList *ACfgList, TGlbCfgPathes *APathes)
    : FPathes(APathes)
{
    EK_ASSERT(FPathes != nullptr);
    Register(ACfgList);
    FPathes->RegisterNotify(this);
    SetDefaultFileName(FPathes->FullWorklistName());
}

TGlbCfgWorkListManager::~TGlbCfgWorkListManager()
{
    FPathes->DeregisterNotify(this);
    Unregister();
}

void TGlbCfgWorkListManager::LoadFromIni(TCustomIniFile &)
{
    SetWorklistFileName(FPathes->FullWorklistName());
}

void TGlbCfgWorkListManager::SaveToIni(TCustomIniFile &)
{
    FWorkListManager.SaveToFile(FWorklistFileName);
}

void TGlbCfgWorkListManager::SetWorklistFileName(const QString &Value)
{
    if (FWorklistFileName == Value)
        return;
    FWorklistFileName = Value;
    if (QFileInfo(Value).isFile())
        FWorkListManager.LoadFromFile(Value);
}

void TGlbCfgWorkListManager::SetDefaultFileName(const QString &Value)
{
    if (FDefaultFileName == Value)
        return;
    if (FWorklistFileName.compare(FDefaultFileName, Qt::CaseInsensitive) == 0)
        SetWorklistFileName(Value);
    FDefaultFileName = Value;
}

void TGlbCfgWorkListManager::FileNameChanged(int Code)
{
    if (Code == 2)
        SetDefaultFileName(FPathes->FullWorklistName());
}

void TGlbCfgWorkListManager::DirChanged(int Code)
{
    // 1: the base folder, 4: the configuration folder.
    if (Code == 1 || Code == 4)
        SetDefaultFileName(FPathes->FullWorklistName());
}

QString TGlbCfgWorkListManager::GetInterfaceName() const
{
    return ClassName(*this);
}
