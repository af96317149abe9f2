#include "GlobalConfig/OvGlbCfgMachine.h"

#include "Common/EkCodePage.h"
#include "Common/EkGlobalUtilities.h"
#include "GlobalConfig/OvGlbCfgBackup.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "Common/OvFileSave.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>

namespace
{

const QString SectionMachines = QStringLiteral("Machines");

// The stored keys of a description, in the order they are written.
enum TDescKey { dkKennung, dkTools, dkConfig, dkIni, dkPostprocessor, dkNcPath, dkExt, dkCount };
const char *const DescKeys[dkCount]
    = { "Kennung", "Tools", "Config", "Ini", "Postprocessor", "Nc-Path", "Ext" };

// The index of the first "key=value" line of Key (without regard to case), or -1.
qsizetype IndexOfKey(const QStringList &Lines, const QString &Key)
{
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const qsizetype eq = Lines[i].indexOf(u'=');
        if (eq >= 0 && QStringView(Lines[i]).left(eq).compare(Key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ValueOfKey(const QStringList &Lines, const QString &Key)
{
    const qsizetype i = IndexOfKey(Lines, Key);
    return i < 0 ? QString() : Lines[i].mid(Lines[i].indexOf(u'=') + 1);
}

void Fire(const TMachineDesc::TMachineDescEvent &Event, TMachineDesc *Sender)
{
    if (Event)
        Event(Sender);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TMachineDesc

TMachineDesc::TMachineDesc(
    const QString &AName, int APostprocessor, const QString &ANc_Path, const QString &AExt)
    : FName(AName)
    , FMachineFileName(AName + QStringLiteral(".OvMDF"))
    , FToolFileName(AName + QStringLiteral(".OvTLS"))
    , FConfigFileName(AName + QStringLiteral(".OvTCF"))
    , FPPIniFileName(AName + QStringLiteral(".ini"))
    , FPostprocessor(QString::number(APostprocessor))
    , FNc_Path(ANc_Path)
    , FExt(AExt)
{
}

void TMachineDesc::SetMachineFileName(const QString &Value)
{
    if (FMachineFileName == Value)
        return;
    FMachineFileName = Value;
    Fire(OnMachineFileNameChanged, this);
}

void TMachineDesc::SetToolFileName(const QString &Value)
{
    if (FToolFileName == Value)
        return;
    FToolFileName = Value;
    Fire(OnToolFileNameChanged, this);
}

void TMachineDesc::SetConfigFileName(const QString &Value)
{
    if (FConfigFileName == Value)
        return;
    FConfigFileName = Value;
    Fire(OnConfigFileNameChanged, this);
}

void TMachineDesc::SetPostprocessor(const QString &Value)
{
    if (FPostprocessor == Value)
        return;
    FPostprocessor = Value;
    Fire(OnPostprocessorChanged, this);
}

void TMachineDesc::LoadFromStrings(const QStringList &Lst)
{
    QString *const fields[dkCount] = { &FMachineFileName, &FToolFileName, &FConfigFileName,
        &FPPIniFileName, &FPostprocessor, &FNc_Path, &FExt };
    for (int k = 0; k < dkCount; ++k)
        *fields[k] = ValueOfKey(Lst, QString::fromLatin1(DescKeys[k]));
}

void TMachineDesc::SaveToStrings(QStringList &Lst) const
{
    const QString values[dkCount] = { FMachineFileName, FToolFileName, FConfigFileName,
        FPPIniFileName, FPostprocessor, FNc_Path, FExt };
    for (int k = 0; k < dkCount; ++k) {
        const QString key = QString::fromLatin1(DescKeys[k]);
        const qsizetype i = IndexOfKey(Lst, key);
        if (values[k].isEmpty()) {
            if (i >= 0)
                Lst.removeAt(i);
        } else if (i >= 0) {
            Lst[i] = key + u'=' + values[k];
        } else {
            Lst.append(key + u'=' + values[k]);
        }
    }
}

bool TMachineDesc::IsValidName(const QString &Name)
{
    if (Name.isEmpty())
        return false;
    for (const QChar c : Name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// TGlbCfgMachineList

TGlbCfgMachineList::TGlbCfgMachineList(TGlbCfgList *ACfgList, TGlbCfgPathes *APathes)
    : FPathes(APathes)
{
    EK_ASSERT(FPathes != nullptr);
    Register(ACfgList);
}

TGlbCfgMachineList::~TGlbCfgMachineList()
{
    Unregister();
    Connect(FMachineDesc, false);
}

TMachineDesc *TGlbCfgMachineList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FList[size_t(Index)].get();
}

void TGlbCfgMachineList::SetItems(int Index, std::unique_ptr<TMachineDesc> Value)
{
    EK_ASSERT(Value != nullptr);
    if (Items(Index) == FMachineDesc)
        SetSelected(-1); // the selection must not point to a freed description
    FList[size_t(Index)] = std::move(Value);
}

int TGlbCfgMachineList::AddMachine(std::unique_ptr<TMachineDesc> AMachine)
{
    EK_ASSERT(AMachine != nullptr);
    FList.push_back(std::move(AMachine));
    return Count() - 1;
}

void TGlbCfgMachineList::Remove(TMachineDesc *AMachine)
{
    const auto it = std::find_if(
        FList.begin(), FList.end(), [&](const auto &m) { return m.get() == AMachine; });
    if (it == FList.end())
        return;
    const int index = int(it - FList.begin());
    if (AMachine == FMachineDesc)
        SetSelected(-1); // the selection must not point to a freed description
    else if (FMachineDesc && index < FSelected)
        --FSelected; // the same machine stays selected
    FList.erase(it);
}

void TGlbCfgMachineList::Clear()
{
    if (FMachineDesc)
        SetSelected(-1);
    FList.clear();
}

void TGlbCfgMachineList::Connect(TMachineDesc *Desc, bool On)
{
    if (!Desc)
        return;
    if (!On) {
        Desc->OnMachineFileNameChanged = nullptr;
        Desc->OnToolFileNameChanged = nullptr;
        Desc->OnConfigFileNameChanged = nullptr;
        Desc->OnPostprocessorChanged = nullptr;
        return;
    }
    Desc->OnMachineFileNameChanged = [this](TMachineDesc *) { NotifyMachineFileName(); };
    Desc->OnToolFileNameChanged = [this](TMachineDesc *) { NotifyToolFileName(); };
    Desc->OnConfigFileNameChanged = [this](TMachineDesc *) { NotifyConfigFileName(); };
    Desc->OnPostprocessorChanged = [this](TMachineDesc *) { NotifyPostprocessor(); };
}

void TGlbCfgMachineList::SetSelected(int Value)
{
    if (Value == FSelected)
        return;
    Connect(FMachineDesc, false);
    FMachineDesc = nullptr;
    NotifyMachineFileName();
    NotifyToolFileName();
    NotifyConfigFileName();
    NotifyPostprocessor();

    FSelected = Value;
    FMachineDesc = (Value >= 0 && Value < Count()) ? FList[size_t(Value)].get() : nullptr;
    Connect(FMachineDesc, true);
    NotifyToolFileName();
    NotifyMachineFileName();
    NotifyConfigFileName();
    NotifyPostprocessor();
}

QStringList TGlbCfgMachineList::ReadMachineNames(const TCustomIniFile &Ini, int *SelectedIndex)
{
    QStringList raw
        = SplitCommaText(Ini.ReadString(SectionMachines, QStringLiteral("List"), QString()));
    // The older form: `Count` and the keys M1 to Mn, used when `List` yields no name.
    // The keys are taken from the section's lines, so that a large count costs nothing.
    const bool oldForm
        = std::all_of(raw.begin(), raw.end(), [](const QString &name) { return name.isEmpty(); });
    std::map<int, QString> numbered;
    if (oldForm) {
        const int count = Ini.ReadInteger(SectionMachines, QStringLiteral("Count"), 0);
        for (const QString &key : Ini.ReadSection(SectionMachines)) {
            if (!key.startsWith(u'M', Qt::CaseInsensitive))
                continue;
            bool ok = false;
            const int i = QStringView(key).mid(1).toInt(&ok);
            if (ok && i >= 1 && i <= count && QString::number(i) == key.mid(1)
                && !numbered.count(i))
                numbered[i] = Ini.ReadString(SectionMachines, key, QString());
        }
        raw.clear();
        for (const auto &entry : numbered)
            raw.append(entry.second);
    }
    // The selection is the 1-based position in the raw list; a position beyond the
    // names selects none.
    const int selected = Ini.ReadInteger(SectionMachines, QStringLiteral("Selected"), 0);
    QString selectedName;
    if (selected >= 1) {
        if (oldForm) {
            const auto it = numbered.find(selected);
            if (it != numbered.end())
                selectedName = it->second;
        } else if (selected <= raw.size()) {
            selectedName = raw[selected - 1];
        }
    } else if (!raw.isEmpty()) {
        selectedName = raw.first();
    }

    QStringList names;
    for (const QString &name : raw) {
        if (name.isEmpty() || names.contains(name, Qt::CaseInsensitive))
            continue;
        if (Ini.SectionExists(name))
            names.append(name);
    }
    if (SelectedIndex) {
        *SelectedIndex = selectedName.isEmpty()
            ? -1
            : int(std::find_if(names.begin(), names.end(), [&](const QString &n) {
                  return n.compare(selectedName, Qt::CaseInsensitive) == 0;
              }) - names.begin());
        if (*SelectedIndex >= names.size())
            *SelectedIndex = -1;
    }
    return names;
}

void TGlbCfgMachineList::LoadFromIni(TCustomIniFile &Ini)
{
    // Read anew (a restored configuration, a reload) without passing through "no
    // machine": the clients hear once, of the machine selected afterwards, and a running
    // job list is never emptied by a machine that was there only for a moment.
    const bool hadSelection = FMachineDesc != nullptr;
    Connect(FMachineDesc, false);
    FMachineDesc = nullptr;
    FSelected = -1;
    FList.clear();
    int selected = -1;
    for (const QString &name : ReadMachineNames(Ini, &selected)) {
        auto desc = std::make_unique<TMachineDesc>();
        desc->SetName(name);
        desc->LoadFromStrings(Ini.ReadSectionValues(name));
        AddMachine(std::move(desc));
    }
    FSelected = selected;
    FMachineDesc = (selected >= 0 && selected < Count()) ? FList[size_t(selected)].get() : nullptr;
    Connect(FMachineDesc, true);
    if (!hadSelection && !FMachineDesc)
        return;
    // Named even when the names stayed: the files behind them may have been restored.
    NotifyToolFileName();
    NotifyMachineFileName();
    NotifyConfigFileName();
    NotifyPostprocessor();
}

void TGlbCfgMachineList::SaveToIni(TCustomIniFile &Ini)
{
    QStringList names = ReadMachineNames(Ini, nullptr);
    for (const auto &machine : FList) {
        if (!names.contains(machine->Name(), Qt::CaseInsensitive))
            names.append(machine->Name());
    }
    int selected = -1;
    if (FMachineDesc) {
        for (qsizetype i = 0; i < names.size() && selected < 0; ++i) {
            if (names[i].compare(FMachineDesc->Name(), Qt::CaseInsensitive) == 0)
                selected = int(i);
        }
    }
    ReplaceIniSection(Ini, SectionMachines,
        { QStringLiteral("List=") + JoinCommaText(names),
            QStringLiteral("Selected=") + QString::number(selected + 1) });
    for (const auto &machine : FList) {
        QStringList lines;
        machine->SaveToStrings(lines);
        ReplaceIniSection(Ini, machine->Name(), lines);
    }
}

void TGlbCfgMachineList::RegisterNotify(IInterface *Value)
{
    TGlbCfgBase::RegisterNotify(Value);
    if (auto *client = Supports<INotifyMachineFileName>(Value))
        client->MachineFileNameChanged(this);
    if (auto *client = Supports<INotifyToolFileName>(Value))
        client->ToolFileNameChanged(this);
    if (auto *client = Supports<INotifyConfigFileName>(Value))
        client->ConfigFileNameChanged(this);
}

void TGlbCfgMachineList::AfterReload()
{
    // The tools first, then the machines: a machine's fitting names the tools, and a
    // tool file read after it would leave its places empty.
    for (const bool machines : { false, true })
        Notifier().IterateClients([machines](IInterface *Client) {
            auto *client = Supports<INotifyReload>(Client);
            if (client && (Supports<INotifyMachineFileName>(Client) != nullptr) == machines)
                client->ReloadConfig();
        });
}

QString TGlbCfgMachineList::ExpandConfDirRelative(const QString &AFileName) const
{
    return AbsolutePath(FPathes->FullConfDir(), AFileName);
}

QString TGlbCfgMachineList::MakeConfDirRelative(const QString &AFileName) const
{
    return RelativePath(FPathes->FullConfDir(), AFileName);
}

QString TGlbCfgMachineList::MachineFileName() const
{
    return FMachineDesc ? ExpandConfDirRelative(FMachineDesc->MachineFileName()) : QString();
}

void TGlbCfgMachineList::SetMachineFileName(const QString &Value)
{
    if (FMachineDesc)
        FMachineDesc->SetMachineFileName(MakeConfDirRelative(Value));
}

QString TGlbCfgMachineList::ToolFileName() const
{
    return FMachineDesc ? ExpandConfDirRelative(FMachineDesc->ToolFileName()) : QString();
}

void TGlbCfgMachineList::SetToolFileName(const QString &Value)
{
    if (FMachineDesc)
        FMachineDesc->SetToolFileName(MakeConfDirRelative(Value));
}

QString TGlbCfgMachineList::ConfigFileName() const
{
    return FMachineDesc ? ExpandConfDirRelative(FMachineDesc->ConfigFileName()) : QString();
}

void TGlbCfgMachineList::SetConfigFileName(const QString &Value)
{
    if (FMachineDesc)
        FMachineDesc->SetConfigFileName(MakeConfDirRelative(Value));
}

QString TGlbCfgMachineList::PPIniFileName() const
{
    return FMachineDesc ? ExpandConfDirRelative(FMachineDesc->PPIniFileName()) : QString();
}

void TGlbCfgMachineList::SetPPIniFileName(const QString &Value)
{
    if (FMachineDesc)
        FMachineDesc->SetPPIniFileName(MakeConfDirRelative(Value));
}

QString TGlbCfgMachineList::Postprocessor() const
{
    return FMachineDesc ? FMachineDesc->Postprocessor() : QString();
}

void TGlbCfgMachineList::SetPostprocessor(const QString &Value)
{
    if (FMachineDesc)
        FMachineDesc->SetPostprocessor(Value);
}

int TGlbCfgMachineList::PPCode() const
{
    if (!FMachineDesc)
        return -1;
    bool ok = false;
    const int code = FMachineDesc->Postprocessor().trimmed().toInt(&ok);
    return ok ? code : -1;
}

// ----- Notifications ----------------------------------------------------------------------

void TGlbCfgMachineList::NotifyMachineFileName()
{
    Notifier().IterateClients([this](IInterface *Client) {
        if (auto *client = Supports<INotifyMachineFileName>(Client))
            client->MachineFileNameChanged(this);
    });
}

void TGlbCfgMachineList::NotifyToolFileName()
{
    Notifier().IterateClients([this](IInterface *Client) {
        if (auto *client = Supports<INotifyToolFileName>(Client))
            client->ToolFileNameChanged(this);
    });
}

void TGlbCfgMachineList::NotifyConfigFileName()
{
    Notifier().IterateClients([this](IInterface *Client) {
        if (auto *client = Supports<INotifyConfigFileName>(Client))
            client->ConfigFileNameChanged(this);
    });
}

void TGlbCfgMachineList::NotifyPostprocessor()
{
    Notifier().IterateClients([this](IInterface *Client) {
        if (auto *client = Supports<INotifyPostprocessor>(Client))
            client->PostprocessorChanged(this);
    });
}

// ----- Machine transfer files ------------------------------------------------------------

QString TGlbCfgMachineList::TransferFileName(const QString &AFileName) const
{
    return ExpandConfDirRelative(ForceDefaultExt(AFileName, QStringLiteral("OvMTF")));
}

void TGlbCfgMachineList::ExportMachine(const TMachineDesc *AMachine, const QString &AFileName) const
{
    EK_ASSERT(AMachine != nullptr);
    const QString fileName = TransferFileName(AFileName.isEmpty() ? AMachine->Name() : AFileName);
    QStringList lines { QStringLiteral("Name=") + AMachine->Name() };
    AMachine->SaveToStrings(lines);
    const QByteArray bytes = EncodeWindows1252(JoinTextLines(lines));
    SaveFileContentOrThrow(fileName, bytes);
}

int TGlbCfgMachineList::ImportMachine(const QString &FileName)
{
    const QString fileName = TransferFileName(FileName);
    QFile file(fileName);
    EK_ASSERT(QFileInfo(fileName).isFile());
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    const QStringList lines = SplitTextLines(DecodeAnsiText(file.readAll()));
    const QString name = ValueOfKey(lines, QStringLiteral("Name"));
    EK_ASSERT(!name.isEmpty());
    auto desc = std::make_unique<TMachineDesc>();
    desc->SetName(name);
    desc->LoadFromStrings(lines);
    return AddMachine(std::move(desc));
}
