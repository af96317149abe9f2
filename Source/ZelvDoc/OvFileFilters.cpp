/*
 * Holds the registry that picks a file filter by extension and capability, the native document
 * filter, and the helpers with which exporters record what a file does not hold as drawn. The
 * helpers append entries to a list owned by the caller; an entry carries its reason as
 * untranslated source text, and ExportOmissionReason translates it when it is shown. Lookups go
 * through FindByExt, where the order of registration decides between filters that accept the same
 * extension. FileFilterList creates the shared registry on first use and installs it as the item
 * model's loader of group files.
 */
#include "ZelvDoc/OvFileFilters.h"

#include "Common/EkAppUtils.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvZelvDocVariables.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ZelvDoc/OvDinCodeSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <typeinfo>

namespace
{

// The kind follows from the interfaces a filter implements, so one filter can be of several kinds.
// Importer matches single and multi importers alike, as both derive from IImporter.
bool OfKind(TFilterKind Kind, IFileFilter *F)
{
    switch (Kind) {
    case TFilterKind::Importer:
        return ::Supports<IImporter>(F) != nullptr;
    case TFilterKind::SingleImporter:
        return ::Supports<ISingleImporter>(F) != nullptr;
    case TFilterKind::MultiImporter:
        return ::Supports<IMultiImporter>(F) != nullptr;
    case TFilterKind::Exporter:
        return ::Supports<IExporter>(F) != nullptr;
    }
    // Reached only by a value outside the enumeration; a new kind needs its own case above.
    return false;
}

} // namespace

QString FileExtension(const QString &AFileName)
{
    // Only the part after the last dot counts: "part.1.ldf" gives "ldf".
    return QFileInfo(AFileName).suffix();
}

TExportOmission ExportOmission(TItemBase &Item, const QString &Reason)
{
    // Changed keeps its default of false, which marks the item as left out.
    return { Item.ItemClass()->ClassName, Item.GetCaption(), Reason };
}

// QT_TRANSLATE_NOOP only marks the text for the language files and leaves the literal as it is.
// The same literal is later the key of the translation, so changing its wording detaches existing
// translations.
const char *const cGrooveNotOnTopText = QT_TRANSLATE_NOOP("TExportOmission", "Nut nicht auf Seite 0");
const char *const cGrooveLesserDepthText = QT_TRANSLATE_NOOP("TExportOmission",
    "Tiefe an Anfang und Ende verschieden: durchgehend mit der geringeren Tiefe geschrieben");

const char *const cDrillingFeedsTwoThreeText = QT_TRANSLATE_NOOP(
    "TExportOmission", "Vorschub 2 und 3 nicht im Format: sie werden als voller Vorschub gelesen");

bool DrillingFeedsTwoThreeLost(const TItemBohrung &Item)
{
    // One feed other than 100 is enough: 100 and 50 give true, 100 and 100 give false.
    return Item.Feed2().Value() != 100 || Item.Feed3().Value() != 100;
}

TExportOmission ExportChange(TItemBase &Item, const QString &How)
{
    TExportOmission entry = ExportOmission(Item, How);
    entry.Changed = true;
    return entry;
}

QString ExportOmissionReason(const TExportOmission &Omission)
{
    // translate takes a char pointer; the temporary UTF-8 array lives until the call has returned.
    return QCoreApplication::translate("TExportOmission", Omission.Reason.toUtf8().constData());
}

int ExportOmittedCount(const TExportOmissions &List)
{
    // Of five entries with two marked Changed, the count is three.
    return int(std::count_if(
        List.begin(), List.end(), [](const TExportOmission &E) { return !E.Changed; }));
}

// Takes the list by value, so the caller's own order stays as it was. The partition must be the
// stable one to keep each kind in its order: changed A, omitted B, changed C, omitted D becomes B,
// D, A, C.
TExportOmissions ExportOmissionsInOrder(TExportOmissions List)
{
    std::stable_partition(
        List.begin(), List.end(), [](const TExportOmission &E) { return !E.Changed; });
    return List;
}

void AddToolIdChange(TItemBase &Item, TExportOmissions &List)
{
    // Stays empty for item kinds that are not in the chain below, and those then get no entry.
    QString id;
    if (auto *d = dynamic_cast<TItemBohrung *>(&Item))
        id = d->ToolId().Value();
    else if (auto *p = dynamic_cast<TItemTasche *>(&Item))
        id = p->ToolId().Value();
    else if (auto *g = dynamic_cast<TItemNut *>(&Item))
        id = g->ToolId().Value();
    else if (auto *k = dynamic_cast<TItemKontur *>(&Item))
        id = k->ToolId().Value();
    else if (auto *t = dynamic_cast<TItemText *>(&Item))
        id = t->ToolId().Value();
    // An id of blanks only counts as no id.
    if (!id.trimmed().isEmpty())
        List.push_back(ExportChange(Item, QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission",
            "Werkzeug-ID nicht geschrieben: das Werkzeug wird nach Werkzeugtyp und Durchmesser gewählt"))));
}

// Goes through three cases in turn: items inside a text add nothing, groups of every kind are
// finished in their own branch, and what remains is a single item with at most one entry.
void AddValueFormChanges(TItemBase &Item, bool KeepGroups, TExportOmissions &List)
{
    // The text must be a literal marked with QT_TRANSLATE_NOOP, or it has no translation later.
    const auto change = [&](const char *How) {
        List.push_back(ExportChange(Item, QString::fromUtf8(How)));
    };
    // The outlines of a text are its own: the text's entry names them.
    for (const TItemBase *p = Item.ParentItem(); p; p = p->ParentItem())
        if (dynamic_cast<const TItemText *>(p))
            return;
    if (auto *group = dynamic_cast<TItemGruppe *>(&Item)) {
        // A loop's variable is its counter: the loop's entry says what became of it.
        if (dynamic_cast<TItemLoop *>(group)) {
            // Returning here keeps the counter out of the variable entries below.
            change(QT_TRANSLATE_NOOP("TExportOmission", "Schleife: jeder Durchlauf einzeln geschrieben"));
            return;
        }
        const TVariableList &variables = group->ParamVariables();
        for (int i = 0; i < variables.Count(); ++i) {
            // A row without a name holds no variable.
            if (variables.Variable(i)->Name().trimmed().isEmpty())
                continue;
            // Built by hand because a variable is no TItemBase, which ExportOmission needs for
            // class name and caption.
            List.push_back({ QStringLiteral("TVariable"), variables.Variable(i)->Name(),
                QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission",
                    "Variable nicht geschrieben, ihr Wert steht an ihrer Stelle")),
                true });
        }
        // The formats hold contours as contours, but a contour milled out as a pocket
        // only as its outline: read back it is milled along that outline.
        if (auto *contour = dynamic_cast<TItemKontur *>(group); contour && contour->IsTasche().Value())
            change(QT_TRANSLATE_NOOP("TExportOmission", "Tasche als Kontur geschrieben: nur ihr Umriss wird gefräst"));
        if (dynamic_cast<TItemPlatte *>(group) || dynamic_cast<TItemKontur *>(group))
            return;
        // An external group is reported even with KeepGroups. The typeid comparison accepts plain
        // groups only; a dynamic_cast would also take every class derived from TItemGruppe and
        // call it dissolved.
        if (dynamic_cast<TItemExternalGroup *>(group))
            change(QT_TRANSLATE_NOOP("TExportOmission", "externe Gruppe: ihr Inhalt geschrieben, nicht ihre Datei"));
        else if (!KeepGroups && typeid(*group) == typeid(TItemGruppe))
            change(QT_TRANSLATE_NOOP("TExportOmission", "Gruppe aufgelöst, ihre Elemente einzeln geschrieben"));
        return;
    }
    // The chain ends at the first match, so a row of drillings gets the row's entry and not the
    // one for mirror images as well.
    if (dynamic_cast<TItemLochreihe *>(&Item))
        change(QT_TRANSLATE_NOOP("TExportOmission", "Bohrreihe als einzelne Bohrungen geschrieben"));
    else if (auto *drilling = dynamic_cast<TItemBohrung *>(&Item);
             drilling && (drilling->MirX() || drilling->MirY() || drilling->MirZ()))
        change(QT_TRANSLATE_NOOP("TExportOmission", "Spiegelbilder als einzelne Bohrungen geschrieben"));
    else if (dynamic_cast<TItemText *>(&Item))
        change(QT_TRANSLATE_NOOP("TExportOmission", "Text als Kontur seiner Buchstaben geschrieben"));
    else if (dynamic_cast<TItemEllipse *>(&Item))
        change(QT_TRANSLATE_NOOP("TExportOmission", "Ellipse als Bögen geschrieben"));
    else if (dynamic_cast<TItemCornice *>(&Item))
        change(QT_TRANSLATE_NOOP("TExportOmission", "Karnies als Bögen geschrieben"));
    else if (dynamic_cast<TItemPolyline *>(&Item))
        change(QT_TRANSLATE_NOOP("TExportOmission", "Polylinie als Linien geschrieben"));
}

// Example: "2*Len + SIN(W) - 10 cm" gives Len and W. SIN is followed by a parenthesis and so is a
// function, and cm follows a digit and so is a unit. A name read twice is returned twice.
QStringList ExpressionVariableNames(const QString &Expression)
{
    // The second group captures an opening parenthesis after the name, with or without blanks, and
    // tells a function call from a variable. In "10cm" nothing matches, as there is no word
    // boundary between digit and letter.
    static const QRegularExpression identifier(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\b(\\s*\\()?"));
    static const QSet<QString> keywords { QStringLiteral("AND"), QStringLiteral("DIV"), QStringLiteral("MOD"),
        QStringLiteral("NOT"), QStringLiteral("OR"), QStringLiteral("XOR"), QStringLiteral("PI") };
    QStringList names;
    for (auto it = identifier.globalMatch(Expression); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A unit after a number ("10 cm") is a factor, not a variable.
        const QStringView before = QStringView(Expression).left(m.capturedStart(1)).trimmed();
        const bool unit = !before.isEmpty() && before.back().isDigit();
        // Keywords are compared in upper case, so "and" and "Pi" are excluded too.
        if (m.capturedLength(2) == 0 && !unit && !keywords.contains(m.captured(1).toUpper()))
            names << m.captured(1);
    }
    return names;
}

namespace
{

// The expressions of Object's values and of theirs (a point's three coordinates), not of
// the items inside it.
void CollectExpressions(TChangingObject &Object, QStringList &Expressions)
{
    // Skipping child items matters to AddUsedVariables, which tests the names against the one item
    // it was given.
    for (TChangingObject *child : Object.EvaluateList()) {
        if (dynamic_cast<TItemBase *>(child))
            continue;
        if (auto *value = dynamic_cast<TExpBase *>(child); value && value->HasExpression())
            Expressions << value->Expression();
        // Runs for parameters too, not only for compound values, so expressions at any depth below
        // a value are collected.
        CollectExpressions(*child, Expressions);
    }
}

} // namespace

// Pass the same Listed set for all items of one export; that is what keeps a variable read by many
// items down to one entry. The entry shows the name as the first expression found wrote it.
void AddUsedVariables(TItemBase &Item, QSet<QString> &Listed, TExportOmissions &List)
{
    QStringList expressions;
    CollectExpressions(Item, expressions);
    for (const QString &expression : expressions)
        for (const QString &name : ExpressionVariableNames(expression)) {
            // Listed holds normalised keys, so spellings that NormalizeName makes equal count as
            // one variable.
            const QString key = TVariableList::NormalizeName(name);
            if (Listed.contains(key))
                continue;
            // The item's own values, a loop's counter and the variables of the groups
            // and the workpiece around it (listed with them) are answered inside.
            if (Item.HasVariable(name))
                continue;
            // Reached only by names the item cannot answer itself. A name skipped above is not put
            // into Listed, because another item outside that group may read the same name and need
            // the entry.
            Listed.insert(key);
            List.push_back({ QStringLiteral("TVariable"), name,
                QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission",
                    "Variable nicht geschrieben, ihr Wert steht an ihrer Stelle")),
                true });
        }
}

// Collects without judging: unlike AddUsedVariables it also keeps names that a group around the
// object answers.
void AddReadNames(TChangingObject &Object, bool Items, QSet<QString> &Names)
{
    QStringList expressions;
    CollectExpressions(Object, expressions);
    for (const QString &expression : expressions)
        for (const QString &name : ExpressionVariableNames(expression))
            Names.insert(TVariableList::NormalizeName(name));
    if (!Items)
        return;
    // The panel is not in the board's item list, so the loop at the end would miss it.
    if (auto *board = dynamic_cast<TItemPlatte *>(&Object); board && board->Panel())
        AddReadNames(*board->Panel(), true, Names);
    // A group's own variables read the names around it (the board's are not read by
    // being there).
    if (auto *group = dynamic_cast<TItemGruppe *>(&Object); group && !dynamic_cast<TItemPlatte *>(group))
        for (int i = 0; i < group->ParamVariables().Count(); ++i)
            for (const QString &name : ExpressionVariableNames(group->ParamVariables().Variable(i)->Expression()))
                Names.insert(TVariableList::NormalizeName(name));
    // The recursion passes true, so the whole tree below is covered.
    if (auto *list = dynamic_cast<TItemBaseList *>(&Object))
        for (int i = 0; i < list->Count(); ++i)
            AddReadNames(*list->Items(i), true, Names);
}

// Tells the caller whether to write the item and adds at most one entry. An item without an
// expression as its condition passes silently while the value is true.
bool ExportConditionHolds(TItemBase &Item, TExportOmissions &List)
{
    const TExpBoolean &condition = Item.Existance();
    if (condition.Value()) {
        // A constant condition loses nothing in the file: "1" converts to a number and gives no
        // entry, "Len>500" does not and is listed as changed.
        bool number = false;
        condition.Expression().trimmed().toDouble(&number);
        if (condition.HasExpression() && !number)
            List.push_back(ExportChange(Item, QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission",
                "Bedingung erfüllt: ohne Bedingung geschrieben"))));
        return true;
    }
    const TItemBase *parent = Item.ParentItem();
    // A switched-off item is left to ExportSwitchedOn to report, and the contents of a disabled
    // group are covered by the group, so one cause does not give several entries. The root has no
    // parent, hence the null test.
    if (Item.Enabled() && !(parent && parent->Disabled()))
        List.push_back(ExportOmission(Item, QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission",
            "Bedingung nicht erfüllt: nicht geschrieben"))));
    return false;
}

// True means that the item is to be written, which for the panel holds even when it is switched
// off.
bool ExportSwitchedOn(TItemBase &Item, TExportOmissions &List)
{
    if (Item.Enabled())
        return true;
    const TItemBase *parent = Item.ParentItem();
    // Keeps the contents of a disabled group from being listed one by one.
    const bool listed = !(parent && parent->Disabled());
    if (dynamic_cast<TItemPanel *>(&Item)) {
        if (listed)
            List.push_back(ExportChange(Item, QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission",
                "ausgeschaltet: eingeschaltet geschrieben"))));
        return true;
    }
    if (listed)
        List.push_back(ExportOmission(Item, QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission",
            "ausgeschaltet: nicht geschrieben"))));
    return false;
}

// ----- TLdfFileFilter -----------------------------------------------------------------------

QString TLdfFileFilter::GetDescription() const
{
    return QCoreApplication::translate("TLdfFileFilter", "%1 Dateien").arg(TVersionInfo::ProductName());
}

bool TLdfFileFilter::MatchesExt(const QString &Ext) const
{
    // Accepting the empty extension lets a name typed without one reach this filter; Import then
    // completes it.
    return Ext.isEmpty() || Ext.compare(QStringLiteral("ldf"), Qt::CaseInsensitive) == 0;
}

// AFileName is changed in place, so after the call the caller holds the name that was really
// looked for.
std::unique_ptr<TItemBase> TLdfFileFilter::Import(QString &AFileName)
{
    AFileName = ForceDefaultExt(AFileName, QStringLiteral("ldf"));
    // A missing file is no exception here; the caller has to test for null.
    if (!QFileInfo::exists(AFileName))
        return nullptr;
    // Lives until the function returns and so spans both the reading and the work on the board
    // below.
    TDocumentFileScope scope(AFileName);
    TStreamer s;
    s.OpenFile(AFileName);
    // A document of a newer program version fails with its reason and the file's name.
    std::unique_ptr<TItemBase> item = s.ReadItem(nullptr);
    // Its external groups' names are relative to its folder.
    if (auto *board = dynamic_cast<TItemPlatte *>(item.get())) {
        // The absolute path keeps the group names independent of the program's current folder. An
        // item that is no workpiece is returned without this step.
        board->SetDefaultPath(QFileInfo(AFileName).absolutePath());
        WarnVariableCycle(AFileName, board->ParamVariables());
    }
    return item;
}

// The steps depend on their order: first the final name, then the check against external groups,
// which needs that name, and only then the file is created.
bool TLdfFileFilter::Export(QString &AFileName, TItemBase *AItem)
{
    EK_ASSERT(AItem != nullptr);
    // Describes the name as passed in; the branches below change AFileName but still use this
    // suffix. "PART.dxf" is cut by three characters to "PART." and becomes "PART.ldf".
    const QFileInfo info(AFileName);
    // A name that already ends in the native extension keeps it as written: "PART1.LDF"
    // is the file the document came from, "PART1.ldf" would be another file beside it.
    if (info.suffix().isEmpty())
        AFileName += QStringLiteral(".ldf");
    else if (info.suffix().compare(QLatin1String("ldf"), Qt::CaseInsensitive) != 0)
        AFileName = AFileName.left(AFileName.size() - info.suffix().size()) + QStringLiteral("ldf");
    // Must come before CreateFile: a workpiece whose own group file is the target would otherwise
    // overwrite that file while still referring to it.
    if (!TFileFilterList::CheckFileName(AFileName, AItem))
        throw EExternalFile();
    // The file names its external groups as seen from its own folder.
    const TGroupFileNamesFor names(*AItem, QFileInfo(AFileName).absolutePath());
    TStreamer s;
    // A negative value leaves the streamer's own setting alone; zero asks for the plain form and
    // any other value for the compressed one.
    if (FCompressed >= 0)
        s.SetSaveCompressed(FCompressed != 0);
    s.CreateFile(AFileName);
    s.WriteItem(AItem);
    s.CloseFile();
    return true;
}

// ----- TFileFilterList ----------------------------------------------------------------------

TFileFilterList::TFileFilterList() = default;

// Takes the loader back only if it is this list, so the item model keeps no pointer to a destroyed
// object and a temporary list does not switch off the shared one.
TFileFilterList::~TFileFilterList()
{
    if (ItemFileLoader() == this)
        SetItemFileLoader(nullptr);
}

void TFileFilterList::Add(std::shared_ptr<IFileFilter> Value)
{
    // Null is dropped here, which keeps the assertion in FindByExt true.
    if (Value)
        FList.push_back(std::move(Value));
}

void TFileFilterList::Remove(const IFileFilter *Value)
{
    // Compares addresses and removes each entry with that filter; an unknown pointer changes
    // nothing. The filter itself lives on while someone else shares it.
    std::erase_if(FList, [Value](const auto &F) { return F.get() == Value; });
}

// The first match wins, so a filter added earlier takes precedence. The list keeps ownership: do
// not hold the pointer beyond the filter's removal.
IFileFilter *TFileFilterList::FindByExt(TFilterKind Kind, const QString &Extension) const
{
    for (const auto &f : FList) {
        EK_ASSERT(f != nullptr);
        if (f->GetEnabled() && OfKind(Kind, f.get()) && f->MatchesExt(Extension))
            return f.get();
    }
    return nullptr;
}

IImporter *TFileFilterList::FindImporter(const QString &AFileName) const
{
    return ::Supports<IImporter>(FindByExt(TFilterKind::Importer, FileExtension(AFileName)));
}

// Asks for the narrower kind, so a filter that only reads several documents from one file is not
// returned.
ISingleImporter *TFileFilterList::FindSingleImporter(const QString &AFileName) const
{
    return ::Supports<ISingleImporter>(
        FindByExt(TFilterKind::SingleImporter, FileExtension(AFileName)));
}

IExporter *TFileFilterList::FindExporter(const QString &AFileName) const
{
    return ::Supports<IExporter>(FindByExt(TFilterKind::Exporter, FileExtension(AFileName)));
}

// Disabled exporters do not count, since FindByExt passes over them.
bool TFileFilterList::CanExport(const QString &Extension) const
{
    return FindByExt(TFilterKind::Exporter, Extension) != nullptr;
}

// The importer may change AFileName. Null can mean that no filter fits or that the filter read
// nothing; the two look the same to the caller.
std::unique_ptr<TItemBase> TFileFilterList::LoadFromFile(QString &AFileName) const
{
    ISingleImporter *importer = FindSingleImporter(AFileName);
    return importer ? importer->Import(AFileName) : nullptr;
}

bool TFileFilterList::CheckFileName(const QString &AFileName, TItemBase *AItem)
{
    TCheckFileNameVisitor v;
    // The visitor answers whether the name is in use as an external group, so the result is
    // negated: true means the name may be written. The path is made absolute before the
    // comparison.
    return !v.IsExternalFileName(QFileInfo(AFileName).absoluteFilePath(), AItem);
}

void TFileFilterList::ExtractFileInfo(const QString &AFileName, QStringList &Target) const
{
    // LoadFromFile may change the name it gets, so it works on a copy.
    QString name = AFileName;
    std::unique_ptr<TItemBase> item = LoadFromFile(name);
    if (!item)
        return;
    auto *board = dynamic_cast<TItemPlatte *>(item.get());
    // A file that cannot be loaded adds nothing, but one that loads as something other than a
    // workpiece raises an exception.
    if (!board)
        throw Exception(QStringLiteral("Ungültige Typumwandlung"));
    // Appends only; lines already in Target stay.
    Target.append(board->Comment());
}

// "ldf" and "dxf" give "*.ldf;*.dxf". Empty extensions are skipped, and an empty list gives an
// empty mask.
QString TFileFilterList::CreateMask(const QStringList &ExtensionList)
{
    QStringList parts;
    for (const QString &e : ExtensionList)
        if (!e.isEmpty())
            parts.append(QStringLiteral("*.") + e);
    return parts.join(QLatin1Char(';'));
}

QString TFileFilterList::CreateMask(const IFileFilter &Filter)
{
    QStringList extensions;
    Filter.GetExtensions(extensions);
    return CreateMask(extensions);
}

// Calls Handle in the order of registration and passes over disabled filters. Handle must not add
// or remove filters, as that would invalidate the running loop over FList.
void TFileFilterList::IterateFilters(
    TFilterKind Kind, const std::function<void(IFileFilter &)> &Handle) const
{
    for (const auto &f : FList)
        if (f->GetEnabled() && OfKind(Kind, f.get()))
            Handle(*f);
}

// Built from the single importers only; extensions that two filters share appear twice.
QString TFileFilterList::ImportMask() const
{
    QStringList masks;
    IterateFilters(TFilterKind::SingleImporter, [&](IFileFilter &F) {
        const QString m = CreateMask(F);
        // Leaving out empty masks avoids a stray semicolon in the joined text.
        if (!m.isEmpty())
            masks.append(m);
    });
    return masks.join(QLatin1Char(';'));
}

QString TFileFilterList::ExportMask() const
{
    QStringList masks;
    IterateFilters(TFilterKind::Exporter, [&](IFileFilter &F) {
        const QString m = CreateMask(F);
        if (!m.isEmpty())
            masks.append(m);
    });
    return masks.join(QLatin1Char(';'));
}

// Builds pairs of text and mask, all separated by "|". A filter for "ldf" described as "X" gives
// "X (*.ldf)|*.ldf".
QString TFileFilterList::FilterList(TFilterKind Kind, bool AddAllFiles) const
{
    QString result;
    IterateFilters(Kind, [&](IFileFilter &F) {
        const QString mask = CreateMask(F);
        if (mask.isEmpty())
            return;
        // The separator goes only between pairs; one at the start would shift each text into the
        // place of a mask.
        if (!result.isEmpty())
            result += QLatin1Char('|');
        result += F.GetDescription() + QStringLiteral(" (") + mask + QStringLiteral(")|") + mask;
    });
    if (AddAllFiles) {
        if (!result.isEmpty())
            result += QLatin1Char('|');
        result += QCoreApplication::translate("TFileFilterList", "Alle Dateien") + QStringLiteral("(*.*)|*.*");
    }
    return result;
}

std::unique_ptr<TItemBase> TFileFilterList::LoadItemFile(const QString &FileName)
{
    // The interface passes a const name, so whatever the importer changes in it stays in this
    // copy.
    QString name = FileName;
    return LoadFromFile(name);
}

TFileFilterList &FileFilterList()
{
    // Initialised once, on the first call, also when several threads arrive together; later calls
    // only return the list.
    static TFileFilterList *list = [] {
        RegisterOvItemTypes();
        static TFileFilterList l;
        // Added first on purpose: the lookup takes the first match, and this filter also accepts
        // an empty extension.
        l.Add(std::make_shared<TLdfFileFilter>());
        // The DIN code importer comes right after the native filter.
        l.Add(std::make_shared<TDinCodeImporter>());
        // Only the one registry loads the files of external groups: a list made for a
        // while elsewhere must not take that over, nor end it when it goes.
        SetItemFileLoader(&l);
        // The list is static inside the lambda, so its address stays valid after the lambda has
        // returned.
        return &l;
    }();
    return *list;
}

void InstallFileFilters()
{
    // Called for its first-use effect, so calling it again does no harm.
    FileFilterList();
}
