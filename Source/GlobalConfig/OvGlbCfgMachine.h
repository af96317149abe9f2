#pragma once
// The machine descriptions page: the configured machines and which one is selected. The
// selected machine decides the machine configuration, the post-processor and the
// simulation; its clients are told when the selection or one of its files changes. A
// description can be exported to and imported from a machine transfer file (".OvMTF").

#include "GlobalConfig/OvGlbCfgBase.h"

#include <functional>

class TGlbCfgMachineList;
class TGlbCfgPathes;

class INotifyMachineFileName : public virtual IInterface
{
public:
    virtual void MachineFileNameChanged(TGlbCfgMachineList *Sender) = 0;
};

class INotifyToolFileName : public virtual IInterface
{
public:
    virtual void ToolFileNameChanged(TGlbCfgMachineList *Sender) = 0;
};

class INotifyConfigFileName : public virtual IInterface
{
public:
    virtual void ConfigFileNameChanged(TGlbCfgMachineList *Sender) = 0;
};

class INotifyPostprocessor : public virtual IInterface
{
public:
    virtual void PostprocessorChanged(TGlbCfgMachineList *Sender) = 0;
};

// One machine: its name, configuration files, post-processor and NC output.
class TMachineDesc
{
public:
    using TMachineDescEvent = std::function<void(TMachineDesc *Sender)>;

    // An empty description (filled by LoadFromStrings).
    TMachineDesc() = default;
    // The files are named after the machine: AName + ".OvMDF", ".OvTLS", ".OvTCF", ".ini".
    TMachineDesc(
        const QString &AName, int APostprocessor, const QString &ANc_Path, const QString &AExt);

    QString Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    QString MachineFileName() const { return FMachineFileName; }
    void SetMachineFileName(const QString &Value);
    QString ToolFileName() const { return FToolFileName; }
    void SetToolFileName(const QString &Value);
    QString ConfigFileName() const { return FConfigFileName; }
    void SetConfigFileName(const QString &Value);
    QString PPIniFileName() const { return FPPIniFileName; }
    void SetPPIniFileName(const QString &Value) { FPPIniFileName = Value; }
    QString Postprocessor() const { return FPostprocessor; }
    void SetPostprocessor(const QString &Value);
    QString Nc_Path() const { return FNc_Path; }
    void SetNc_Path(const QString &Value) { FNc_Path = Value; }
    QString Ext() const { return FExt; }
    void SetExt(const QString &Value) { FExt = Value; }

    // Fired by the setters above when the value changes.
    TMachineDescEvent OnMachineFileNameChanged;
    TMachineDescEvent OnToolFileNameChanged;
    TMachineDescEvent OnConfigFileNameChanged;
    TMachineDescEvent OnPostprocessorChanged;

    // Each of the seven values from the first "key=value" line of its key (without
    // regard to case), empty when there is none; no event fires.
    void LoadFromStrings(const QStringList &Lst);
    // Sets the seven "key=value" lines in Lst: an existing line of the key is replaced,
    // an empty value removes it.
    void SaveToStrings(QStringList &Lst) const;

    // Not empty, only A-Z, a-z, digits, "-" and "_".
    static bool IsValidName(const QString &Name);

private:
    QString FName;
    QString FMachineFileName;
    QString FToolFileName;
    QString FConfigFileName;
    QString FPPIniFileName;
    QString FPostprocessor;
    QString FNc_Path;
    QString FExt;
};

class TGlbCfgMachineList : public TGlbCfgBase
{
public:
    // APathes gives the configuration folder the file names are relative to.
    TGlbCfgMachineList(TGlbCfgList *ACfgList, TGlbCfgPathes *APathes);
    ~TGlbCfgMachineList() override;

    QString Kennung() const override { return QStringLiteral("Machines"); }
    void LoadFromIni(TCustomIniFile &Ini) override;
    // Machines listed in the file whose sections exist stay listed, also when they are
    // no longer in this list.
    void SaveToIni(TCustomIniFile &Ini) override;
    // Registers the client and at once tells it the machine, tool and tool-fitting file.
    void RegisterNotify(IInterface *Value) override;
    // The whole configuration was read anew (after a restore): the selected machine's
    // files may hold something else under the same names, so every client that holds
    // what they hold (INotifyReload) reads them again: first those that hold tools, then
    // those that hold a machine (INotifyMachineFileName), whose fitting names the tools.
    void AfterReload() override;

    int Count() const { return int(FList.size()); }
    TMachineDesc *Items(int Index) const;
    void SetItems(int Index, std::unique_ptr<TMachineDesc> Value);
    int AddMachine(std::unique_ptr<TMachineDesc> AMachine);
    void Remove(TMachineDesc *AMachine);
    void Clear();

    int Selected() const { return FSelected; }
    // A different value: the clients are told twice (selection gone, then the new one).
    void SetSelected(int Value);
    TMachineDesc *MachineDesc() const { return FMachineDesc; }

    // The selected machine's files resolved against the configuration folder; empty
    // without a selection. Setting stores the name relative to that folder.
    QString MachineFileName() const;
    void SetMachineFileName(const QString &Value);
    QString ToolFileName() const;
    void SetToolFileName(const QString &Value);
    QString ConfigFileName() const;
    void SetConfigFileName(const QString &Value);
    QString PPIniFileName() const;
    void SetPPIniFileName(const QString &Value);
    QString Postprocessor() const;
    void SetPostprocessor(const QString &Value);
    // The post-processor as an integer; -1 without a selection or a number.
    int PPCode() const;

    QString ExpandConfDirRelative(const QString &AFileName) const;
    QString MakeConfDirRelative(const QString &AFileName) const;

    // The transfer file of a name: ".OvMTF" added when it has no extension, resolved
    // against the configuration folder (for export an empty name is the machine's).
    QString TransferFileName(const QString &AFileName) const;
    // Writes "Name=" and the machine's lines, CR LF, Windows-1252.
    void ExportMachine(const TMachineDesc *AMachine, const QString &AFileName) const;
    // Appends the machine of a transfer file (also when one of that name exists) and
    // answers its index. A missing file or one without a name is an assertion failure.
    int ImportMachine(const QString &FileName);

    // The names listed in section `Machines` whose sections exist (each once), and the
    // index of the selected one among them (-1 for none).
    static QStringList ReadMachineNames(const TCustomIniFile &Ini, int *SelectedIndex);

    void NotifyMachineFileName();
    void NotifyToolFileName();
    void NotifyConfigFileName();
    void NotifyPostprocessor();

private:
    void Connect(TMachineDesc *Desc, bool On);

    TGlbCfgPathes *FPathes;
    std::vector<std::unique_ptr<TMachineDesc>> FList;
    int FSelected = -1;
    TMachineDesc *FMachineDesc = nullptr;
};
