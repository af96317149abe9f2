#include "Editor/OvEditorPaletteStorage.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QFileInfo>

TEditorPaletteStorage::TEditorPaletteStorage(QObject *AOwner)
    : TCustomPaletteStorage(AOwner)
    , StoreUserPalette(StoreUserPaletteName)
{
}

void TEditorPaletteStorage::SetFileName(const QString &Value)
{
    TCustomPaletteStorage::SetFileName(Value);
    if (!UseTemp() && StoreUserPalette)
        StoreUserPalette(FileName());
}

TXmlCountBounds TEditorPaletteStorage::ReadBounds() const
{
    return { { QStringLiteral("pages"), true, cMaxPalettePages, QStringLiteral("Seiten") },
        { QStringLiteral("pages"), false, cMaxEditorPaletteButtons, QStringLiteral("Schaltflächen"), true } };
}

void StoreUserPaletteName(const QString &FileName)
{
    if (TGlbCfgPathes *pathes = GlbCfgPathes(); pathes && !FileName.isEmpty())
        pathes->SetValue(pfUserPalette, QFileInfo(FileName).fileName());
}
