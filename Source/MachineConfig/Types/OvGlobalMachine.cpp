/*
 * Reads and writes machine files and their tool fitting files, and holds the program's current
 * machine. Reload builds a new machine from the names in the machine list and swaps it in only
 * when both files could be read. Images of what was last read or written let the save methods skip
 * unchanged files. BeginEdit takes backups that CancelEdit restores and EndEdit drops, and a watch
 * registered throughout the machine tree lets IsModified avoid streaming the machine while nothing
 * has reported a change. An update counter holds back the reloads that name changes in the list
 * would otherwise start.
 */
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "Common/OvFileRead.h"

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include "Common/EkCodePage.h"
#include "Common/EkCommon.h"
#include "Common/EkComponentStream.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkStreamText.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvRestoreReaders.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "Common/OvFileSave.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <unordered_set>

// --- Files ------------------------------------------------------------------------------------

void RegisterCfgMachineFileClasses()
{
    RegisterCfgBaseClasses();
    RegisterCfgToolClasses();
    RegisterCfgAggregateClasses();
    RegisterCfgChgAggregateClasses();
    RegisterCfgMachineClasses();
    // Every program that reads machines may also insert units into them (importing an
    // aggregate file, the configuration editor's kind lists).
    RegisterCfgAggregateFactories();
}

std::unique_ptr<TAbstractMachine> LoadMachineFile(const QString &FileName, QStringList *Warnings)
{
    return LoadMachineData(ReadFileContentOrThrow(FileName, cMaxTextFileSize), FileName, Warnings);
}

// Text input is first converted to the binary form, so one reader serves both. The root object
// must be a TAbstractMachine; other roots throw, as does unreadable data.
std::unique_ptr<TAbstractMachine> LoadMachineData(const QByteArray &data, const QString &FileName, QStringList *Warnings)
{
    const TStreamOriginalFormat format = TestStreamFormat(data);
    TStreamLines lines;
    const QByteArray binary = StreamDataToBinary(data, FileName, &lines); // text errors name the line

    TEkReader reader(binary, FileName);
    reader.SetLines(std::move(lines));
    std::unique_ptr<QObject> root;
    try {
        root = reader.ReadRootComponent();
    } catch (Exception &error) {
        // Only binary input gets the byte position, since an offset into the converted data would
        // mean nothing to someone looking at a text file.
        if (format == TStreamOriginalFormat::sofBinary)
            error.SetMessage(error.Message() + QStringLiteral(" ")
                + QCoreApplication::translate("EkStream", "(bei Byte %1)")
                      .arg(reader.Binary().Position()));
        throw;
    }
    // The cast is checked before root gives up ownership, so an object of the wrong class is freed
    // when the exception leaves.
    auto *machine = dynamic_cast<TAbstractMachine *>(root.get());
    if (!machine)
        throw EStreamError(
            QCoreApplication::translate("EkStream", "%1: keine Maschinendatei (Wurzelobjekt %2)")
                .arg(FileName, QString::fromLatin1(root->metaObject()->className())));
    (void)root.release();
    // Places of one identifier would share their fitting line; the later ones get new
    // identifiers now, so that writing the fitting changes nothing later.
    RenewDuplicatePlaceIdentifiers(machine);
    // Problems with cloned places do not stop the load; they are appended, so entries already in
    // the caller's list stay.
    if (Warnings)
        for (const QString &problem : ClonedPlaceProblems(machine))
            Warnings->append(FileName + QStringLiteral(": ") + problem);
    return std::unique_ptr<TAbstractMachine>(machine);
}

void SaveMachineFile(const QString &FileName, TAbstractMachine &Machine, bool AsText)
{
    SaveKeptFileContentOrThrow(FileName, ComponentToData(Machine, AsText));
}

bool MachineFileIsText(const QString &FileName)
{
    // No machine file (or none that is a regular file, which a FIFO would block): the
    // form follows the setting when it is first written.
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return false;
    QFile file(FileName);
    // A file that cannot be opened counts as not text, like a missing one.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const TStreamOriginalFormat format = TestStreamFormat(file.read(64));
    return format == TStreamOriginalFormat::sofText || format == TStreamOriginalFormat::sofUTF8Text;
}

QString ReadToolFittingFile(const QString &FileName, IInterface *Root)
{
    // No name means no tools: the places are emptied and the empty result tells the caller that
    // there is no fitting file.
    if (FileName.isEmpty()) {
        ClearToolFitting(Root);
        return {};
    }
    const QFileInfo info(FileName);
    // Only the last extension is replaced: "cfg/line.2.txt" becomes "cfg/line.2.OvTCF".
    const QString name = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".OvTCF");
    // Read whole before a place is emptied: a file that does not read leaves the fitting.
    QStringList lines;
    // A missing file is not an error. The lines stay empty, the places are cleared, and the name
    // is still returned so that a later save can create the file.
    if (QFile::exists(name))
        lines = ToolFittingLines(ReadFileContentOrThrow(name, cMaxTextFileSize), name);
    ClearToolFitting(Root);
    ReadToolFitting(lines, Root);
    return name;
}

void AddMachineRestoreReaders(TRestoreReaders &Readers)
{
    // The loaded machine is dropped at once, and so are the fitting lines below; the outcome of a
    // reader is whether it throws.
    Readers.Add({ QStringLiteral(".OvMDF") }, [](const QString &File) { LoadMachineFile(File); });
    Readers.Add({ QStringLiteral(".OvTCF") }, [](const QString &File) {
        static_cast<void>(ToolFittingLines(ReadFileContentOrThrow(File, cMaxTextFileSize), File));
    });
}

QByteArray ToolFittingFileData(const QStringList &Lines)
{
    QString text;
    for (const QString &line : Lines)
        text += line + QStringLiteral("\r\n");
    // Text that fits Windows-1252 is written in that encoding. A single character outside it, such
    // as a Polish "ł", turns the whole file into UTF-8 with a byte order mark.
    if (IsWindows1252Text(text))
        return EncodeWindows1252(text);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// --- Change watch -------------------------------------------------------------------------------

// Counts every notification of the machine tree, so that an unchanged machine need
// not be streamed to be compared with its snapshot.
class TGlobalMachineWatch : public virtual INotifyDisplayCaption,
                            public virtual INotifySubStructure,
                            public virtual INotifyDisplayGraphics,
                            public virtual INotifyStateChange,
                            public virtual INotifyDeletion,
                            public virtual INotifyEnabled,
                            public virtual INotifyVisible,
                            public virtual IGeometryChanged,
                            public virtual INotifyToolChange,
                            public virtual INotifyMachine,
                            public virtual INotifyMachineEdges,
                            public virtual INotifyAxisValues,
                            public virtual INotifyInstanceChange
{
public:
    ~TGlobalMachineWatch() override = default;

    // The number itself has no meaning; TGlobalMachine only checks whether it still equals the
    // value noted at its last comparison.
    quint64 Counter() const { return FCounter; }
    void Bump() { ++FCounter; }

    // Registers with every notifier of the tree not yet watched.
    void Attach(TAbstractMachine *Machine)
    {
        FRewire = false;
        // Attach may run again on a tree that is partly watched: the set lets each object register
        // once, so one change is not reported twice by the same notifier.
        WalkMachineTree(Machine, [this](INotifierList *List, IInterface *Obj) {
            if (FWatched.insert(Obj).second)
                List->RegisterNotify(this);
        });
    }
    // Leaves the notifiers still in the tree (freed ones have forgotten it).
    void Detach(TAbstractMachine *Machine)
    {
        // The walk deregisters only objects that are in the set. The clear afterwards drops the
        // addresses of objects that have left the tree, without touching them.
        if (Machine)
            WalkMachineTree(Machine, [this](INotifierList *List, IInterface *Obj) {
                if (FWatched.erase(Obj))
                    List->DeregisterNotify(this);
            });
        FWatched.clear();
    }
    bool NeedsRewire() const { return FRewire; }

    void DisplayCaptionChanged(IInterface *) override { Bump(); }
    void SubStructureChanged(IInterface *) override
    {
        Bump();
        // The change is only marked here. IsModified renews the registrations later, when the
        // notifier is no longer in the middle of its round.
        FRewire = true;
    }
    void DisplayGraphicsChanged(IInterface *) override { Bump(); }
    void StateChanged(IInterface *) override { Bump(); }
    void Deleted(IInterface *Sender) override
    {
        // The address must leave the set with the object. A new object placed at the same address
        // would otherwise look watched already, and Attach would skip it.
        Bump();
        // The object goes now (it still answers): leave its notifier as the tree does.
        if (FWatched.erase(Sender))
            SetNotifyRegistration(Sender, this, false);
    }
    void EnabledChanged(IInterface *) override { Bump(); }
    void VisibleChanged(IInterface *) override { Bump(); }
    void GeometryChanged(IInterface *) override { Bump(); }
    void ToolChanged(IInterface *) override { Bump(); }
    void MachineDataChanged(IInterface *) override { Bump(); }
    void MachineEdgesChanged(IInterface *) override { Bump(); }
    void AxisValuesChanged(const TAxisSet &, const TAxisValues &) override { Bump(); }
    void InstanceChanged(IInterface *, IInterface *) override
    {
        Bump();
        FRewire = true;
    }

private:
    // Visits every object reached that offers INotifierList and passes over the others. Attach and
    // Detach share this walk so that both cover the same parts of the tree.
    static void WalkMachineTree(
        TAbstractMachine *Machine, const std::function<void(INotifierList *, IInterface *)> &Visit)
    {
        auto visit = [&Visit](IInterface *Obj) {
            if (auto *list = Supports<INotifierList>(Obj))
                Visit(list, Obj);
        };
        // The collection is visited as well as its items, because it is a notifier of its own.
        auto visitCollection = [&visit](TDisplayCollection *Collection) {
            visit(Collection);
            for (int i = 0; i < Collection->Count(); ++i)
                visit(Collection->Items(i));
        };
        ForEachInTree(Machine, visit); // the machine and its units
        visit(Machine->BackImage());
        visitCollection(Machine->Axes());
        visitCollection(Machine->Tables());
        for (int t = 0; t < Machine->Tables()->Count(); ++t) {
            TMachineTable *table = Machine->Tables()->Table(t);
            visitCollection(table->Edges());
            visitCollection(table->Fields());
            visitCollection(table->Consoles());
        }
    }

    quint64 FCounter = 0;
    bool FRewire = false;
    std::unordered_set<IInterface *> FWatched;
};

// --- TGlobalMachine -----------------------------------------------------------------------------

TGlobalMachine::TGlobalMachine(TSettings Settings)
    : FSettings(std::move(Settings))
{
    // The bracket makes EndUpdate perform the first Reload. A notification sent during
    // registration finds the counter above zero and loads nothing.
    BeginUpdate();
    if (FSettings.Machines)
        FSettings.Machines->RegisterNotify(this);
    EndUpdate();
}

TGlobalMachine::~TGlobalMachine()
{
    // The order matters: the watch leaves the tree while the machine still exists, the list can no
    // longer call back, and only then does the machine go.
    if (FInEditMode && FWatch)
        FWatch->Detach(FMachine.get());
    FWatch.reset();
    if (FSettings.Machines)
        FSettings.Machines->DeregisterNotify(this);
    SetMachine(nullptr);
}

void TGlobalMachine::SetMachine(std::unique_ptr<TAbstractMachine> Value)
{
    if (Value.get() == FMachine.get())
        return;
    // During an edit the watch holds addresses from the old tree, so it must leave before that
    // tree is freed. It is not attached to the new machine here.
    if (FInEditMode && FWatch)
        FWatch->Detach(FMachine.get());
    // The handler moves the clients to the new machine before the old one goes.
    MachineHandler().SetMachine(Value.get());
    FMachine = std::move(Value);
}

void TGlobalMachine::EndUpdate()
{
    EK_ASSERT(FUpdateCnt > 0);
    // Nested updates reload once, at the outermost end, and they do so even if no name has
    // changed.
    if (--FUpdateCnt == 0)
        Reload();
}

QString TGlobalMachine::MachineListFileName() const
{
    return FSettings.Machines ? FSettings.Machines->MachineFileName() : QString();
}

QString TGlobalMachine::MachineListConfigFileName() const
{
    return FSettings.Machines ? FSettings.Machines->ConfigFileName() : QString();
}

void TGlobalMachine::ReportError(const QString &Message)
{
    // Reload returns nothing, so the stored message is how ReloadConfig learns that it failed.
    FLastError = Message;
    if (OnError)
        OnError(Message);
}

void TGlobalMachine::ReportLoadWarnings(QStringList Warnings)
{
    // The new warnings replace those of the previous load. They go to OnError only when there is
    // no OnWarning, and FLastError stays untouched, so a load with warnings still counts as
    // successful.
    FLoadWarnings = std::move(Warnings);
    for (const QString &warning : FLoadWarnings)
        if (OnWarning)
            OnWarning(warning);
        else if (OnError)
            OnError(warning);
}

void TGlobalMachine::ReloadConfig()
{
    Reload();
    if (!FLastError.isEmpty()) {
        // While this text is set, SaveToFile and SaveConfiguration refuse to write. A later
        // successful Reload clears it.
        FReloadError = FLastError;
        return;
    }
    FReloadError.clear();
    if (FInEditMode) {
        // Undoing the edit now brings back what the files hold.
        FWatch->Detach(FMachine.get());
        *FConfigBackup = CurrentFitting();
        *FMachineBackup = FMachine->SaveToData();
        FWatch->Attach(FMachine.get());
        // The backups were just taken, so this stores "unmodified" for the current counter, and
        // IsModified can answer without streaming the machine.
        CompareWithBackups();
    }
}

void TGlobalMachine::RefuseWriteAfterFailedReload(const QString &FileName) const
{
    if (!FReloadError.isEmpty())
        throw Exception(QCoreApplication::translate("TGlobalMachine",
            "%1: die Maschinendateien wurden ersetzt und konnten nicht gelesen werden (%2); sie "
            "werden nicht überschrieben. Bitte das Programm neu starten.")
                            .arg(FileName, FReloadError));
}

void TGlobalMachine::Reload()
{
    const QString listName = MachineListFileName();
    // No machine selected: an empty machine, and no file name to write to.
    const QString fileName = listName.isEmpty() ? QString() : ForceDefaultExt(listName, QStringLiteral("OvMDF"));
    // Everything is read into local variables first. If either file fails, the method returns with
    // the current machine, its names and its images as they were.
    std::unique_ptr<TAbstractMachine> machine;
    QString config;
    QStringList warnings;
    try {
        // An unset name and a missing file both lead to a new standard machine.
        if (!fileName.isEmpty() && QFileInfo::exists(fileName))
            machine = LoadMachineFile(fileName, &warnings);
        else
            machine = std::make_unique<TStandardMachine>();
        config = ReadToolFittingFile(MachineListConfigFileName(), machine.get());
    } catch (const Exception &error) {
        // The machine that was current stays.
        ReportError(error.Message());
        return;
    }
    FLastError.clear();
    FReloadError.clear();
    // Both names are in place before SetMachine moves the clients, so code running during the move
    // already sees the names belonging to the new machine.
    FAktFileName = fileName;
    FAktConfiguration = config;
    SetMachine(std::move(machine));
    RememberFileContents(MachineFileIsText(fileName));
    ReportLoadWarnings(std::move(warnings));
}

void TGlobalMachine::RememberFileContents(bool MachineFileIsText)
{
    // The image is the machine streamed again, not the bytes of the file, so it can be compared
    // with a later SaveToData whether the file is text or binary. It stays empty when there is no
    // file, which makes SaveToFile write one.
    FFileImage = FMachine && QFileInfo::exists(FAktFileName) ? FMachine->SaveToData() : QByteArray();
    FFileIsText = MachineFileIsText;
    RememberFitting();
}

void TGlobalMachine::RememberFitting()
{
    // The name is kept with the lines because the same fitting under another name still has to be
    // written.
    FFittingImageName = FAktConfiguration;
    FFittingImage = QFileInfo::exists(FAktConfiguration) ? CurrentFitting() : QStringList();
}

void TGlobalMachine::LoadFromFile(const QString &AFileName)
{
    // Unlike Reload, this lets read errors pass to the caller and does not read a fitting. The
    // members change only after the load has succeeded.
    const QString name = ForceDefaultExt(AFileName, QStringLiteral("OvMDF"));
    QStringList warnings;
    std::unique_ptr<TAbstractMachine> machine = QFileInfo::exists(name)
        ? LoadMachineFile(name, &warnings)
        : std::make_unique<TStandardMachine>();
    FAktFileName = name;
    SetMachine(std::move(machine));
    FFileImage = QFileInfo::exists(name) ? FMachine->SaveToData() : QByteArray();
    FFileIsText = MachineFileIsText(name);
    ReportLoadWarnings(std::move(warnings));
}

void TGlobalMachine::SaveToFile(const QString &AFileName)
{
    const QString source = AFileName.isEmpty() ? FAktFileName : AFileName;
    if (source.isEmpty() || !FMachine)
        return; // never a bare ".OvMDF" in the working folder
    const QString name = ForceDefaultExt(source, QStringLiteral("OvMDF"));
    RefuseWriteAfterFailedReload(name);
    // Saving under another name, or after the file has disappeared, writes even if the machine is
    // unchanged.
    const bool sameFile = name == FAktFileName && QFileInfo::exists(name);
    const QByteArray image = FMachine->SaveToData();
    if (!(sameFile && !FFileImage.isEmpty() && SameStreamContent(image, FFileImage))) {
        // A known file keeps its form, text or binary. Any other target follows the StoreAsText
        // setting, and is binary if that callback is not set.
        const bool asText = sameFile && !FFileImage.isEmpty()
            ? FFileIsText
            : FSettings.StoreAsText && FSettings.StoreAsText();
        SaveMachineFile(name, *FMachine, asText);
        // Name and image are updated after the write. If it throws, the old image stays and the
        // next save tries again.
        FAktFileName = name;
        FFileImage = image;
        FFileIsText = asText;
    }
    // Undoing the edit now brings back the machine as its file holds it.
    if (FMachineBackup && name == FAktFileName) {
        *FMachineBackup = image;
        CompareWithBackups();
    }
}

void TGlobalMachine::CompareWithBackups()
{
    if (!FInEditMode || !FWatch)
        return;
    // Refreshes the answer cached for IsModified. Storing the counter with it marks the answer as
    // valid until the next notification.
    FComparedResult = IsMachineModified() || IsConfigModified();
    FComparedAt = FWatch->Counter();
}

QStringList TGlobalMachine::CurrentFitting() const
{
    QStringList lines;
    if (FMachine)
        WriteToolFitting(lines, FMachine.get());
    return lines;
}

void TGlobalMachine::SaveConfiguration(bool ForceDialog)
{
    RefuseWriteAfterFailedReload(FAktConfiguration);
    const QStringList lines = CurrentFitting();
    // An empty list of lines brings up no dialog and writes no file; only the name is passed on at
    // the end.
    if (!lines.isEmpty()) {
        // The dialog appears when forced or when no name is known. Cancelling it keeps the
        // previous name, and if that is empty, nothing is written.
        if ((ForceDialog || FAktConfiguration.isEmpty()) && FSettings.SaveDialog) {
            const QString chosen = FSettings.SaveDialog(FAktConfiguration);
            if (!chosen.isEmpty())
                FAktConfiguration = chosen;
        }
        // The write is skipped only if name and lines match the remembered ones and the file still
        // exists, so a deleted file is created again.
        const bool unchanged = FAktConfiguration == FFittingImageName && lines == FFittingImage
            && QFileInfo::exists(FAktConfiguration);
        if (!FAktConfiguration.isEmpty() && !unchanged) {
            const QByteArray data = ToolFittingFileData(lines);
            SaveKeptFileContentOrThrow(FAktConfiguration, data);
            FFittingImageName = FAktConfiguration;
            FFittingImage = lines;
        }
        // Undoing the edit now brings back the fitting as its file holds it.
        if (FConfigBackup && !FAktConfiguration.isEmpty()) {
            *FConfigBackup = lines;
            CompareWithBackups();
        }
    }
    SaveSetConfigFileName(FAktConfiguration);
}

bool TGlobalMachine::FittingFileLost() const
{
    return FSettings.LostAtEnd && !FAktConfiguration.isEmpty()
        && FSettings.LostAtEnd(FAktConfiguration);
}

bool TGlobalMachine::ChooseFittingFile()
{
    if (!FSettings.SaveDialog)
        return false;
    // This only changes the name. SaveConfiguration later finds it different from
    // FFittingImageName and writes the file.
    const QString chosen = FSettings.SaveDialog(FAktConfiguration);
    if (chosen.isEmpty())
        return false;
    FAktConfiguration = chosen;
    return true;
}

void TGlobalMachine::SaveMachine(bool SaveAs)
{
    // The fitting is saved first; if that throws, the machine file is not touched. SaveAs forces
    // the dialog for the fitting.
    SaveConfiguration(SaveAs);
    SaveToFile();
}

void TGlobalMachine::SaveSetConfigFileName(const QString &Value)
{
    if (!FSettings.Machines || !FSettings.Machines->MachineDesc())
        return;
    // Setting the name can call back into ConfigFileNameChanged, which would reload the fitting
    // that is just being saved or replaced. The counter is lowered by hand because EndUpdate would
    // call Reload, and the catch block keeps it balanced if the setter throws.
    ++FUpdateCnt;
    try {
        FSettings.Machines->SetConfigFileName(Value);
    } catch (...) {
        --FUpdateCnt;
        throw;
    }
    --FUpdateCnt;
}

void TGlobalMachine::OpenConfiguration()
{
    if (!FSettings.OpenDialog)
        return;
    const QString chosen = FSettings.OpenDialog(FAktConfiguration);
    if (chosen.isEmpty())
        return;
    // The name has to be in the list first, because ReloadConfiguration reads it from there and
    // not from a parameter.
    SaveSetConfigFileName(chosen);
    ReloadConfiguration();
}

void TGlobalMachine::ReloadConfiguration()
{
    if (!FMachine)
        return;
    // Read errors pass to the caller. They occur before the places are emptied, so the old fitting
    // and its name remain.
    FAktConfiguration = ReadToolFittingFile(MachineListConfigFileName(), FMachine.get());
    RememberFitting();
    FMachine->Changed();
}

void TGlobalMachine::ClearConfiguration()
{
    if (!FMachine)
        return;
    // The tools leave the places and the name is removed, but the fitting file itself stays on
    // disk.
    ClearToolFitting(FMachine.get());
    SaveSetConfigFileName(QString());
    FAktConfiguration.clear();
    FMachine->Changed();
}

void TGlobalMachine::BeginEdit()
{
    // Edits do not nest: backups left from an earlier edit would be overwritten and could no
    // longer be restored.
    EK_ASSERT(!FInEditMode && !FConfigBackup && !FMachineBackup);
    EK_ASSERT(FMachine != nullptr);
    FConfigBackup = std::make_unique<QStringList>(CurrentFitting());
    FMachineBackup = std::make_unique<QByteArray>(FMachine->SaveToData());
    if (!FWatch)
        FWatch = std::make_unique<TGlobalMachineWatch>();
    FWatch->Attach(FMachine.get());
    // The counter is noted after Attach, and the result is false because the backups equal the
    // machine at this moment.
    FComparedAt = FWatch->Counter();
    FComparedResult = false;
    FInEditMode = true;
}

void TGlobalMachine::EndEdit()
{
    EK_ASSERT(FInEditMode && FConfigBackup && FMachineBackup);
    // The changes stay in the machine; only the backups go. The watch object is kept for the next
    // edit, and its counter runs on.
    FWatch->Detach(FMachine.get());
    FConfigBackup.reset();
    FMachineBackup.reset();
    FInEditMode = false;
}

void TGlobalMachine::CancelEdit()
{
    EK_ASSERT(FInEditMode && FConfigBackup && FMachineBackup);
    // The watch leaves first, since loading the backup may replace the objects it is registered
    // with.
    FWatch->Detach(FMachine.get());
    // The machine is restored before the fitting, because the tools belong in its places. The
    // fitting is compared only after that, so it is read again only if the restored machine does
    // not already match it.
    if (IsMachineModified())
        FMachine->LoadFromData(*FMachineBackup);
    FMachineBackup.reset();
    if (IsConfigModified()) {
        // Tools fitted during the transaction go, whatever the machine stream said.
        ClearToolFitting(FMachine.get());
        ReadToolFitting(*FConfigBackup, FMachine.get());
    }
    FConfigBackup.reset();
    FInEditMode = false;
    FMachine->Changed();
}

bool TGlobalMachine::IsConfigModified()
{
    if (!FConfigBackup)
        return false;
    return CurrentFitting() != *FConfigBackup;
}

bool TGlobalMachine::IsMachineModified()
{
    if (!FMachineBackup || !FMachine)
        return false;
    // Contents are compared, so a change that was taken back by hand counts as unmodified.
    return !SameStreamContent(FMachine->SaveToData(), *FMachineBackup);
}

bool TGlobalMachine::IsModified()
{
    if (!FInEditMode)
        return false;
    // With a comparison at counter 7 and the counter still at 7, the stored answer holds. At 8 the
    // machine is streamed and compared again, which may still give false.
    if (FWatch->Counter() == FComparedAt)
        return FComparedResult;
    FComparedResult = IsMachineModified() || IsConfigModified();
    if (FWatch->NeedsRewire()) {
        // New objects joined the tree (and freed ones may have left their addresses to
        // them): watch the tree as it is now.
        FWatch->Detach(FMachine.get());
        FWatch->Attach(FMachine.get());
    }
    // Noted after the registrations are renewed, so notifications caused by that do not force
    // another comparison.
    FComparedAt = FWatch->Counter();
    return FComparedResult;
}

void TGlobalMachine::ToolFileNameChanged(TGlbCfgMachineList *)
{
    // While an update is open, the name change is ignored here; the outermost EndUpdate reloads
    // everything anyway. The same counter silences the changes made by SaveSetConfigFileName.
    if (FUpdateCnt == 0)
        ReloadConfiguration();
}

void TGlobalMachine::ConfigFileNameChanged(TGlbCfgMachineList *)
{
    if (FUpdateCnt == 0)
        ReloadConfiguration();
}

void TGlobalMachine::MachineFileNameChanged(TGlbCfgMachineList *)
{
    // Another machine file needs the full Reload, as the fitting has to be read into the places of
    // the new machine.
    if (FUpdateCnt == 0)
        Reload();
}

// --- The program's instance -----------------------------------------------------------------------

namespace
{
std::unique_ptr<TGlobalMachine> &GlobalMachineHolder()
{
    static std::unique_ptr<TGlobalMachine> holder;
    return holder;
}
} // namespace

TGlobalMachine::TSettings GlobalMachineSettings()
{
    TGlobalMachine::TSettings settings;
    settings.Machines = GlbCfgMachine();
    // The setting is looked up at each save, so a later change to it takes effect without building
    // the instance again.
    settings.StoreAsText = [] {
        const TGlbCfgSystem *system = GlbCfgSystem();
        return system && system->StoreAsText();
    };
    return settings;
}

TGlobalMachine &TGlobalMachineSingleton::InstanceRequired()
{
    std::unique_ptr<TGlobalMachine> &holder = GlobalMachineHolder();
    // The holder is filled only after the constructor has returned. Code that runs during the
    // first Reload therefore still gets null from Instance.
    if (!holder)
        holder = std::make_unique<TGlobalMachine>(GlobalMachineSettings());
    return *holder;
}

TGlobalMachine *TGlobalMachineSingleton::Instance()
{
    // Never creates the instance: callers get null before the first InstanceRequired and after
    // ReleaseInstance.
    return GlobalMachineHolder().get();
}

void TGlobalMachineSingleton::ReleaseInstance()
{
    // The pointer is cleared before the destructor runs, so Instance already answers null while
    // the machine is being taken down. A later InstanceRequired would build a new one.
    GlobalMachineHolder().reset();
}
