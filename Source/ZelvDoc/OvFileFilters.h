#pragma once
// The registry of file filters through which documents reach every file format. A filter
// describes one file type (description, extensions, enabled) and offers reading, writing
// or both through capability interfaces; the registry finds the filter for a file name,
// builds the masks and filter strings of the file dialogs and loads a file into an item.
// The native document filter (".ldf") is defined here and registered first.

#include "ItemTypes/OvItemBaseTypes.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TItemBohrung;

class IFileFilter : public virtual IInterface
{
public:
    virtual QString GetDescription() const = 0;
    virtual bool GetEnabled() const = 0;
    // Adds the filter's extensions (without dot).
    virtual void GetExtensions(QStringList &List) const = 0;
    virtual bool MatchesExt(const QString &Ext) const = 0;
};

// A filter that reads files.
class IImporter : public virtual IInterface
{
};

class ISingleImporter : public virtual IImporter
{
public:
    // One file into a new item; null when it cannot. May change the name.
    virtual std::unique_ptr<TItemBase> Import(QString &AFileName) = 0;
};

class IMultiImporter : public virtual IImporter
{
public:
    // One file that yields several documents, listed in LoadedFiles.
    virtual bool ImportFiles(const QString &AFileName, QStringList &LoadedFiles) = 0;
};

// An item an exporter left out of the file because the format cannot hold it, or wrote
// in another form (Changed: its variables as their values, a row as its single holes).
// One list holds both, so that a user reads in one place what the file lacks.
struct TExportOmission {
    QString ClassName; // the item's class name
    QString Caption; // the item's caption
    QString Reason; // why it was left out, or how it was written
    bool Changed = false; // written in another form, not left out
};
using TExportOmissions = std::vector<TExportOmission>;

class IExporter : public virtual IInterface
{
public:
    // Writes the workpiece; may change the name.
    virtual bool Export(QString &AFileName, TItemBase *AItem) = 0;
    // The written file holds the whole document.
    virtual bool IsDocumentFormat() const = 0;
    // Export that also lists, in Omitted (emptied first), the items the file does not
    // hold and those it holds in another form. A file written with such entries never
    // becomes the document's own file.
    virtual bool ExportListed(QString &AFileName, TItemBase *AItem, TExportOmissions &Omitted)
    {
        Omitted.clear();
        return Export(AFileName, AItem);
    }
};

// The omission entry of an item: its class name and caption with Reason, a German text
// marked for the language files in the context "TExportOmission".
TExportOmission ExportOmission(TItemBase &Item, const QString &Reason);
// The entry of an item written in another form: How, marked as Reason above.
TExportOmission ExportChange(TItemBase &Item, const QString &How);
// What the formats of plain values (MPR, DXF) write of a groove: only one on the top face
// (as generation cuts them), and one depth all along, the lesser of a groove deeper at
// one end, so that nowhere more is cut than drawn. The reasons their lists give.
extern const char *const cGrooveNotOnTopText;
extern const char *const cGrooveLesserDepthText;
// The formats of plain values hold one feed of a drilling: its second and third feeds
// (other than the full feed) come back as the full feed. The reason their lists give.
extern const char *const cDrillingFeedsTwoThreeText;
// Whether a drilling's second or third feed is one the formats lose.
bool DrillingFeedsTwoThreeLost(const TItemBohrung &Item);
// The reason in the user-interface language.
QString ExportOmissionReason(const TExportOmission &Omission);
// How many entries left their item out (the others changed it).
int ExportOmittedCount(const TExportOmissions &List);
// The entries left out first, then the changed ones, each kind in its order.
TExportOmissions ExportOmissionsInOrder(TExportOmissions List);
// What a format of plain values (MPR, DXF) makes of Item when it writes it: the
// variables of a workpiece or group are not written, their values stand in the items;
// drilling rows, mirror images, loops, texts, ellipses, cornices and polylines become
// the single holes, contours, lines and arcs they stand for; a contour milled out as a
// pocket becomes its outline; external groups become their content, and other groups
// are dissolved unless KeepGroups. Each is added to List as changed.
void AddValueFormChanges(TItemBase &Item, bool KeepGroups, TExportOmissions &List);
// A format of plain values names tools by the numbers of the machine that reads the
// file: a tool Item chooses by its id (a drilling, pocket, groove, contour or text) is
// not written, the tool is chosen by type and diameter; added to List as changed.
void AddToolIdChange(TItemBase &Item, TExportOmissions &List);
// The variables Item's values read that no workpiece or group around it holds (the
// document's defaults, the global variables, names defined nowhere): a format of plain
// values writes their values, so each is added to List as changed, once (Listed holds the
// keys of the names added so far). The item's own values ("_RefX"), a loop's counter and
// macro functions are no such variables.
void AddUsedVariables(TItemBase &Item, QSet<QString> &Listed, TExportOmissions &List);
// The names an expression reads as variables: identifiers that call no function and are
// no keyword of the expression language.
QStringList ExpressionVariableNames(const QString &Expression);
// The names the values of Object read as variables (its own values and theirs, a point's
// three coordinates; with Items also those of the items below it), added to Names as
// the keys of TVariableList::NormalizeName.
void AddReadNames(TChangingObject &Object, bool Items, QSet<QString> &Names);
// Whether a format of plain values writes Item as far as its own condition goes: one whose
// condition is false is not written and is listed as left out (unless a group around it
// is off already, or the user switched it off); one whose condition holds is written
// without it (the variables it reads are not written), listed as changed unless the
// condition is a plain number.
bool ExportConditionHolds(TItemBase &Item, TExportOmissions &List);

// Whether a format of plain values writes Item as far as the user's switch goes: the
// formats cannot hold a switched-off item, which would come back switched on and be
// machined; it is not written and is listed as left out (unless a group around it is off
// already). The panel is the workpiece itself: it is written, listed as changed.
bool ExportSwitchedOn(TItemBase &Item, TExportOmissions &List);

// No filter handles the file.
class EUnknownFileType : public Exception
{
public:
    using Exception::Exception;
};

class TCustomFileFilter : public TEkInterfacedObject, public virtual IFileFilter
{
public:
    bool GetEnabled() const override { return FEnabled; }
    void SetEnabled(bool V) { FEnabled = V; }

private:
    bool FEnabled = true;
};

// The native document: the document stream.
class TLdfFileFilter : public TCustomFileFilter,
                       public virtual ISingleImporter,
                       public virtual IExporter
{
public:
    QString GetDescription() const override;
    void GetExtensions(QStringList &List) const override { List.append(QStringLiteral("ldf")); }
    // "ldf" in any letter case, and an empty extension.
    bool MatchesExt(const QString &Ext) const override;
    // Without extension ".ldf" is added; a missing file or a newer version gives null.
    std::unique_ptr<TItemBase> Import(QString &AFileName) override;
    // The extension becomes ".ldf"; a workpiece that holds an external group of that
    // file raises EExternalFile and writes nothing.
    bool Export(QString &AFileName, TItemBase *AItem) override;
    bool IsDocumentFormat() const override { return true; }

    // Whether Export writes the compressed form; unset: the system setting.
    void SetSaveCompressed(int V) { FCompressed = V; }

private:
    int FCompressed = -1;
};

// Which capability a lookup or a filter string is about.
enum class TFilterKind { Importer, SingleImporter, MultiImporter, Exporter };

// The one registry (FileFilterList) is also the item model's loader of group files.
class TFileFilterList : public virtual IItemFileLoader
{
public:
    TFileFilterList();
    ~TFileFilterList() override;
    TFileFilterList(const TFileFilterList &) = delete;
    TFileFilterList &operator=(const TFileFilterList &) = delete;

    void Add(std::shared_ptr<IFileFilter> Value);
    void Remove(const IFileFilter *Value);
    void Clear() { FList.clear(); }
    int Count() const { return int(FList.size()); }

    // The first enabled filter of that kind whose MatchesExt accepts the extension.
    IFileFilter *FindByExt(TFilterKind Kind, const QString &Extension) const;
    IImporter *FindImporter(const QString &AFileName) const;
    ISingleImporter *FindSingleImporter(const QString &AFileName) const;
    IExporter *FindExporter(const QString &AFileName) const;
    bool CanExport(const QString &Extension) const;
    // Null when no single importer reads the extension or it gives nothing.
    std::unique_ptr<TItemBase> LoadFromFile(QString &AFileName) const;
    // False when AItem's tree holds an external group that refers to AFileName.
    static bool CheckFileName(const QString &AFileName, TItemBase *AItem);
    void ExtractFileInfo(const QString &AFileName, QStringList &Target) const;

    static QString CreateMask(const IFileFilter &Filter);
    static QString CreateMask(const QStringList &ExtensionList);
    QString ImportMask() const;
    QString ExportMask() const;
    // "desc (mask)|mask|..." for the dialogs, with "Alle Dateien(*.*)|*.*" when asked.
    QString FilterList(TFilterKind Kind, bool AddAllFiles) const;
    void IterateFilters(TFilterKind Kind, const std::function<void(IFileFilter &)> &Handle) const;

    std::unique_ptr<TItemBase> LoadItemFile(const QString &FileName) override;

private:
    std::vector<std::shared_ptr<IFileFilter>> FList;
};

// The one registry; created on first use with the native filter and the DIN code
// importer, in that order.
TFileFilterList &FileFilterList();
// Start-up of every program that reads documents or groups: makes the registry, which is
// also the item model's loader of group files (without it a group's file loads nothing).
void InstallFileFilters();
// The extension of a file name without its dot ("" when none).
QString FileExtension(const QString &AFileName);
