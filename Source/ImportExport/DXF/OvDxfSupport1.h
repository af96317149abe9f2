#pragma once
// DXF drawings as a file format of the documents: import through the panel loader of the
// dialect the DXF settings choose (on every import), export through the DXF exporter.
// An export never makes the drawing the document's own file.

#include "ImportExport/DXF/OvDxfImportBase.h"
#include "ZelvDoc/OvFileFilters.h"

#include <optional>

class TDxfFileFilter1 : public TCustomFileFilter,
                        public virtual ISingleImporter,
                        public virtual IExporter
{
public:
    // Description of the dialect the settings choose now.
    QString GetDescription() const override;
    // "DXF Dateien", with the dialect in brackets when it is not "Standard".
    static QString Description(int Type);
    void GetExtensions(QStringList &List) const override { List.append(QStringLiteral("dxf")); }
    bool MatchesExt(const QString &Ext) const override;
    // A drawing that cannot be read raises EDxfReadError naming the file (and line).
    std::unique_ptr<TItemBase> Import(QString &AFileName) override;
    bool Export(QString &AFileName, TItemBase *AItem) override;
    bool ExportListed(QString &AFileName, TItemBase *AItem, TExportOmissions &Omitted) override;
    bool IsDocumentFormat() const override { return false; }

    // Values that replace the DXF settings for this filter (a converter's options).
    void SetTypeOverride(std::optional<int> Value) { FTypeOverride = Value; }
    void SetUseBlocksOverride(std::optional<bool> Value) { FUseBlocksOverride = Value; }
    // The DXF settings with the overrides applied.
    TDxfImportSettings Settings() const;

    // The same with explicit settings (the settings' Type picks the dialect).
    static std::unique_ptr<TItemBase> ImportWith(
        const QString &AFileName, const TDxfImportSettings &Settings);
    static bool ExportWith(const QString &AFileName, TItemBase *AItem,
        const TDxfImportSettings &Settings, TExportOmissions &Omitted);

private:
    std::optional<int> FTypeOverride;
    std::optional<bool> FUseBlocksOverride;
};

// The dialect names by the value of the setting Type.
QString DxfDialectDescription(int Type);
inline constexpr int DxfDialectCount = 4;

// Adds one DXF filter to List and publishes the dialect names to the DXF settings.
void RegisterDxfFileFilter(TFileFilterList &List);
