#include "Editor/OvEditorPaletteStorage.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QFileInfo>

TEditorPaletteStorage::TEditorPaletteStorage(QObject *AOwner)
    : TCustomPaletteStorage(AOwner)
{
}

void TEditorPaletteStorage::SetFileName(const QString &Value)
{
    TCustomPaletteStorage::SetFileName(Value);
    if (!UseTemp())
        StoreUserPaletteName(FileName());
}

void StoreUserPaletteName(const QString &FileName)
{
    if (TGlbCfgPathes *pathes = GlbCfgPathes(); pathes && !FileName.isEmpty())
        pathes->SetValue(pfUserPalette, QFileInfo(FileName).fileName());
}
