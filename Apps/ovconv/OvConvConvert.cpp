#include "OvConvConvert.h"

#include "ImportExport/DXF/OvDxfSupport1.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ZelvDoc/OvFailedEvaluations.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvOwnEvaluation.h"
#ifdef OV_HAVE_XML
#include "ImportExport/XML/OvXmlSupport.h"
#endif
#ifdef OV_HAVE_MPR
#include "ImportExport/MPR/MprSupport.h"
#endif

namespace
{

int OvConvCountItems(TItemBase *Item)
{
    auto *list = dynamic_cast<TItemBaseList *>(Item);
    if (!list)
        return 0;
    int n = 0;
    for (int i = 0; i < list->Count(); ++i)
        n += 1 + OvConvCountItems(list->Items(i));
    return n;
}

} // namespace

void RegisterOvConvFilters()
{
    TFileFilterList &list = FileFilterList();
    RegisterDxfFileFilter(list);
#ifdef OV_HAVE_XML
    RegisterXmlFileFilters(list);
#endif
#ifdef OV_HAVE_MPR
    RegisterMprSupport();
#endif
}

void SetOvConvDxfOverrides(std::optional<int> Dialect, std::optional<bool> UseBlocks)
{
    if (auto *dxf = dynamic_cast<TDxfFileFilter1 *>(
            FileFilterList().FindByExt(TFilterKind::SingleImporter, QStringLiteral("dxf")))) {
        dxf->SetTypeOverride(Dialect);
        dxf->SetUseBlocksOverride(UseBlocks);
    }
}

TOvConvResult ConvertOvConvFile(const QString &In, const QString &Out, QString &Current)
{
    TFileFilterList &list = FileFilterList();
    Current = In;
    ISingleImporter *importer = list.FindSingleImporter(In);
    if (!importer)
        throw EUnknownFileType(QStringLiteral("unbekannter Dateityp"));
    QString inName = In;
    std::unique_ptr<TItemBase> item = importer->Import(inName);
    if (!item)
        throw Exception(QStringLiteral("kann nicht gelesen werden"));
    // What the document could not take of the file is left out as well.
    TExportOmissions leftOut;
#ifdef OV_HAVE_MPR
    if (const auto *mpr = dynamic_cast<const TMprImportFilter *>(importer))
        leftOut = mpr->LeftOut();
#endif
    // A name the file uses but defines nowhere is not made a variable of value 0 (a
    // drilling at X 0 without a word): its users keep their stored values and are named,
    // as the document reader, the editor and ovgen name them.
    const TOwnEvaluation evaluation(*item, false);
    const QStringList failures = OwnEvaluationFailures(*item);

    Current = Out;
    IExporter *exporter = list.FindExporter(Out);
    if (!exporter)
        throw EUnknownFileType(QStringLiteral("unbekannter Dateityp"));
    QString outName = Out;
    TExportOmissions omitted;
    if (!exporter->ExportListed(outName, item.get(), omitted))
        throw Exception(QStringLiteral("kann nicht geschrieben werden"));
    TOvConvResult result;
    for (const QString &failure : failures)
        result.Notes << QStringLiteral("%1: %2").arg(In, failure);
    omitted.insert(omitted.begin(), leftOut.begin(), leftOut.end());
    for (const TExportOmission &o : ExportOmissionsInOrder(omitted))
        result.Notes << QStringLiteral("%1%2 \"%3\" (%4)")
                            .arg(o.Changed ? QStringLiteral("changed: ") : QStringLiteral("omitted: "),
                                o.ClassName, o.Caption, o.Reason);
    result.Omitted = ExportOmittedCount(omitted);
    result.Changed = int(omitted.size()) - result.Omitted;
    result.Items = OvConvCountItems(item.get());
    return result;
}
