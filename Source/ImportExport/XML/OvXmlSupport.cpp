#include "ImportExport/XML/OvXmlSupport.h"

#include "Common/EkAppUtils.h"
#include "ImportExport/XML/OvItemVisitorXml.h"
#include "ImportExport/XML/OvXmlImport.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QCoreApplication>
#include <QFileInfo>

QString TXmlFileFilter::GetDescription() const
{
    return QCoreApplication::translate("TXmlFileFilter", "%1 XML-Dateien").arg(TVersionInfo::ProductName());
}

bool TXmlFileFilter::MatchesExt(const QString &Ext) const
{
    return Ext.compare(QStringLiteral("OvLdx"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TItemBase> TXmlImportFilter::Import(QString &AFileName)
{
    // External groups of this file: names resolve against its folder.
    TDocumentFileScope scope(AFileName);
    TXmlPanelLoader loader;
    std::unique_ptr<TItemBase> item = loader.LoadPanel(AFileName);
    if (item)
        CheckMadeDocumentItems(*item, AFileName);
    if (auto *board = dynamic_cast<TItemPlatte *>(item.get())) {
        board->SetDefaultPath(QFileInfo(AFileName).absolutePath());
        WarnVariableCycle(AFileName, board->ParamVariables());
    }
    return item;
}

bool TXmlExportFilter::ExportListed(QString &AFileName, TItemBase *AItem, TExportOmissions &Omitted)
{
    EK_ASSERT(AItem != nullptr);
    // The file names its external groups as seen from its own folder.
    const TGroupFileNamesFor names(*AItem, QFileInfo(AFileName).absolutePath());
    TItemVisitorXml writer(-1);
    writer.VisitItem(AItem);
    writer.SaveToFile(AFileName);
    Omitted = writer.Omissions();
    return true;
}

bool TXmlExportFilter::Export(QString &AFileName, TItemBase *AItem)
{
    TExportOmissions omitted;
    return ExportListed(AFileName, AItem, omitted);
}

void RegisterXmlFileFilters(TFileFilterList &List)
{
    List.Add(std::make_shared<TXmlImportFilter>());
    List.Add(std::make_shared<TXmlExportFilter>());
}
