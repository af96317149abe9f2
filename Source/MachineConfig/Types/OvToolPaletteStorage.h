#pragma once
// The tool file (".OvTLS"): an XML palette (UTF-16 with its declaration) whose entries
// are tool actions, each owning one tool, and whose "links" list the fitting of the
// places inside the palette's tools. Loading registers the tools in the tool register
// (before the current machine applies its fitting); a tool whose identifier another
// tool already has gets a new identifier and a warning instead of being lost.

#include "MachineConfig/Types/OvCfgToolActions.h"

#include "GlobalConfig/OvGlbCfgBackup.h"
#include "GlobalConfig/OvGlbCfgMachine.h"

#include "Common/OvCustomPaletteStorage.h"

#include <QSet>
#include <functional>

class TToolPaletteStorage : public TCustomPaletteStorage
{
    Q_OBJECT
public:
    explicit TToolPaletteStorage(QObject *AOwner = nullptr);

    QString DefaultStorageExtension() const override { return QStringLiteral("OvTLS"); }
    // Warnings of the last load (renewed identifiers), each naming the entry.
    const QStringList &Warnings() const { return FWarnings; }
    std::function<void(const QString &Message)> OnWarning;
    // Frees every entry (and so its tool).
    void ClearItems();

    // The fitting lines of the palette document.
    QStringList LinkLines();

    // Remembers what the file holds, in the form this storage writes it.
    void LoadStorage(const QString &AFileName) override;
    // Written with the attributes of every element in a fixed order, so that saving
    // an unchanged palette writes the same bytes in every program run; the file the
    // palette was read from (or last written to) is not written again while its tools,
    // pages and links are as they were then.
    void SaveStorage(const QString &AFileName) override;
    void SaveToStream(QIODevice &Stream) override;

protected:
    void AfterLoad() override;
    void BeforeSave() override;
    std::unique_ptr<QObject> ReadItem(const QDomElement &Node) override;
    void WriteItem(QDomElement Node, QObject *Item) override;

private:
    void Warn(const QString &Message);
    // Every entry stored back into its element, the links renewed: the bytes a save writes.
    QByteArray RenderedBytes();
    QString FSavedName;
    QByteArray FSavedImage;
    QStringList FWarnings;
    // While a file is read: the entries taken for it so far.
    bool FInLoadPass = false;
    QSet<QObject *> FLoadedThisPass;
};

// Applies fitting lines to the places inside the tools registered from index First on.
void ApplyToolFittingFromIndex(const QStringList &Lines, int First);

// The program's tool palette: follows the selected machine's tool file, and reads it
// anew when the configuration was reloaded (a restore may have replaced it under the
// same name). A tool file that cannot be read then is reported, and the palette writes
// nothing over it until it was read again: what the palette still holds is not what
// the file holds.
class TGlobalToolPaletteStorage : public TToolPaletteStorage,
                                  public virtual INotifyToolFileName,
                                  public virtual INotifyReload
{
    Q_OBJECT
public:
    explicit TGlobalToolPaletteStorage(TGlbCfgMachineList *Machines);
    ~TGlobalToolPaletteStorage() override;

    // The name with ".OvTLS" when it has none; also the machine list's tool file.
    void SetFileName(const QString &Value) override;
    void ToolFileNameChanged(TGlbCfgMachineList *Sender) override;
    void ReloadConfig() override;
    QString ReloadFailure() const override { return FReloadError; }
    // Refuses (raises) while the last reload of the file failed.
    void SaveStorage(const QString &AFileName) override;
    // Why the last reload failed; empty after a good one.
    QString ReloadError() const { return FReloadError; }
    std::function<void(const QString &Message)> OnError;

private:
    void LoadToolFile(const QString &Name);
    TGlbCfgMachineList *FMachines;
    QString FReloadError;
};

class TGlobalToolPaletteStorageSingleton
{
public:
    // Made for Machines (the global machine list when none is given) if there is none yet.
    static TGlobalToolPaletteStorage &InstanceRequired(TGlbCfgMachineList *Machines = nullptr);
    static TGlobalToolPaletteStorage *Instance();
    static void ReleaseInstance();
};
