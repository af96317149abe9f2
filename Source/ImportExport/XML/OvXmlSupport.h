#pragma once
// The XML workpiece format (".OvLdx") in the file-filter list: one import and one export
// filter. A file written without omissions becomes the document's own file.

#include "ZelvDoc/OvFileFilters.h"

class TXmlFileFilter : public TCustomFileFilter
{
public:
    // "<product> XML-Dateien".
    QString GetDescription() const override;
    void GetExtensions(QStringList &List) const override { List.append(QStringLiteral("OvLdx")); }
    bool MatchesExt(const QString &Ext) const override;
};

class TXmlImportFilter : public TXmlFileFilter, public virtual ISingleImporter
{
public:
    // The workpiece, or null for a document whose root is not "ldffile".
    std::unique_ptr<TItemBase> Import(QString &AFileName) override;
};

class TXmlExportFilter : public TXmlFileFilter, public virtual IExporter
{
public:
    bool Export(QString &AFileName, TItemBase *AItem) override;
    bool ExportListed(QString &AFileName, TItemBase *AItem, TExportOmissions &Omitted) override;
    bool IsDocumentFormat() const override { return true; }
};

// Adds the import and the export filter to List.
void RegisterXmlFileFilters(TFileFilterList &List);
