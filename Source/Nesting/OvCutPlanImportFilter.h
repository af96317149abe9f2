#pragma once

// Cut plans (".xpln") in the document file dialogs: opening one writes its sheet
// documents beside it (the plan's name and the sheet's number) and opens them.

#include "ZelvDoc/OvFileFilters.h"

class TCutPlanImportFilter : public TCustomFileFilter, public virtual IMultiImporter
{
public:
    QString GetDescription() const override { return QStringLiteral("Schnittpläne"); }
    void GetExtensions(QStringList &List) const override { List.append(QStringLiteral("xpln")); }
    bool MatchesExt(const QString &Ext) const override;
    // False on any error (nothing shown); LoadedFiles keeps the sheets written before it.
    bool ImportFiles(const QString &AFileName, QStringList &LoadedFiles) override;
};

// Adds the filter to the file-filter list; the program calls it once, when nesting is
// offered.
void RegisterCutPlanImportFilter();
