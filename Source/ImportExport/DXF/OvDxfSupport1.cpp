/*
 * Import and export both end in two static functions. ImportWith picks the panel loader by the
 * settings' Type, and copies what the loader noted into the comment of the workpiece it returns.
 * ExportWith sends one item through the exporter, saves, and reports what was left out. The
 * instance methods call them with Settings(), which reads the current DXF settings anew and lays
 * this filter's overrides on top, so a changed setting counts from the next call.
 */
#include "ImportExport/DXF/OvDxfSupport1.h"

#include "GlobalConfig/OvGlbCfgDxf.h"
#include "ImportExport/DXF/OvDxfExport.h"
#include "ImportExport/DXF/OvDxfImport1.h"
#include "ImportExport/DXF/OvDxfImport2.h"
#include "ImportExport/DXF/OvDxfImportWoodWOP.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileDevice>

QString DxfDialectDescription(int Type)
{
    switch (Type) {
    case 0: return QStringLiteral("Standard");
    case 1: return QStringLiteral("Holz-Her US");
    case 2: return QStringLiteral("woodWOP");
    case 3: return QStringLiteral("woodWOP Extended");
    default: return QString();
    }
}

QString TDxfFileFilter1::GetDescription() const
{
    return Description(Settings().Type);
}

QString TDxfFileFilter1::Description(int Type)
{
    const int type = Type;
    QString text = QCoreApplication::translate("TDxfFileFilter1", "DXF Dateien");
    // Type 0 and numbers outside the dialects keep the bare text: 2 gives "DXF Dateien (woodWOP)"
    // before translation, while 0, -1 and 4 give "DXF Dateien".
    if (type > 0 && type < DxfDialectCount)
        text += QStringLiteral(" (") + DxfDialectDescription(type) + QLatin1Char(')');
    return text;
}

TDxfImportSettings TDxfFileFilter1::Settings() const
{
    TDxfImportSettings s = TDxfImportSettings::Current();
    // The test is whether an override is present, not what it holds, so an override of 0, or of
    // false below, still replaces the setting.
    if (FTypeOverride)
        s.Type = *FTypeOverride;
    if (FUseBlocksOverride)
        s.UseBlocks = *FUseBlocksOverride;
    return s;
}

bool TDxfFileFilter1::MatchesExt(const QString &Ext) const
{
    return Ext.compare(QStringLiteral("dxf"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TItemBase> TDxfFileFilter1::ImportWith(
    const QString &AFileName, const TDxfImportSettings &Settings)
{
    std::unique_ptr<TDxfPanelLoaderBase> loader;
    switch (Settings.Type) {
    case 1: loader = std::make_unique<TDxfPanelLoader2>(Settings); break;
    case 2: loader = std::make_unique<TDxfPanelLoaderWoodWOP>(Settings); break;
    case 3: loader = std::make_unique<TDxfPanelLoaderWoodWOPExtended>(Settings); break;
    // Takes Type 0 and also any number without a case of its own, so loader is set whatever the
    // settings hold.
    default: loader = std::make_unique<TDxfPanelLoader1>(Settings); break;
    }
    std::unique_ptr<TItemPlatte> board = loader->LoadPanel(AFileName);
    if (board)
        CheckMadeDocumentItems(*board, AFileName);
    // The user is told what the drawing holds that no item took, and the workpiece
    // keeps the note.
    if (board && !loader->Notes().isEmpty()) {
        // The notes are appended to a copy that is then set back, so comment lines the loader
        // already gave the board stay in front of them.
        QStringList comment = board->Comment();
        for (const QString &note : loader->Notes()) {
            const QString line = QStringLiteral("%1: %2").arg(AFileName, note);
            qWarning().noquote() << line;
            comment.append(line);
        }
        board->SetComment(comment);
    }
    return board;
}

std::unique_ptr<TItemBase> TDxfFileFilter1::Import(QString &AFileName)
{
    return ImportWith(AFileName, Settings());
}

bool TDxfFileFilter1::ExportWith(const QString &AFileName, TItemBase *AItem,
    const TDxfImportSettings &Settings, TExportOmissions &Omitted)
{
    EK_ASSERT(AItem != nullptr);
    // Emptied before the work starts, so a caller reusing its list sees no entries of an earlier
    // export when this one ends in an exception.
    Omitted.clear();
    TDxfExporter exporter(Settings);
    exporter.VisitItem(AItem);
    exporter.SaveToFile(AFileName);
    Omitted = exporter.Omissions();
    return true;
}

bool TDxfFileFilter1::ExportListed(QString &AFileName, TItemBase *AItem, TExportOmissions &Omitted)
{
    return ExportWith(AFileName, AItem, Settings(), Omitted);
}

bool TDxfFileFilter1::Export(QString &AFileName, TItemBase *AItem)
{
    TExportOmissions omitted;
    return ExportListed(AFileName, AItem, omitted);
}

void RegisterDxfFileFilter(TFileFilterList &List)
{
    List.Add(std::make_shared<TDxfFileFilter1>());
    // Without a DXF settings object the filter is still registered; just the dialect names go
    // unpublished.
    if (TGlbCfgDxf *cfg = GlbCfgDxf()) {
        cfg->SetDxfTypeCount(DxfDialectCount);
        for (int i = 0; i < DxfDialectCount; ++i)
            cfg->SetDxfTypeDescription(i, DxfDialectDescription(i));
    }
}
