#include "ImportExport/MPR/MprSupport.h"

#include "ImportExport/MPR/MprFile.h"
#include "ImportExport/MPR/MprItems.h"
#include "ImportExport/MPR/MprLoader.h"
#include "ImportExport/MPR/MprReader.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <mutex>

QString TMprFileFilter::GetDescription() const
{
    return QCoreApplication::translate("TMprFileFilter", "WoodWOP MPR-Dateien");
}

bool TMprFileFilter::MatchesExt(const QString &Ext) const
{
    return Ext.compare(QStringLiteral("mpr"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TItemBase> TMprImportFilter::Import(QString &AFileName)
{
    const QStringList lines = ReadMprFileLines(AFileName);
    TMprInterfaceFactory factory;
    TMprReader reader;
    reader.SetItemFactory(&factory);
    TBaseItemPtr root;
    try {
        root = reader.LoadFromStrings(lines);
    } catch (const EMprReadError &e) {
        throw EMprException(
            QStringLiteral("%1:%2: %3").arg(AFileName).arg(e.Line()).arg(e.Text()));
    }
    if (!root)
        return nullptr;
    // Components are external groups of this file: names resolve against its folder.
    TDocumentFileScope scope(AFileName);
    try {
        return TMprLoader::LoadItemPlatte(*root, QFileInfo(AFileName).absolutePath());
    } catch (const EMprException &e) {
        throw EMprException(QStringLiteral("%1: %2").arg(AFileName, e.Message()));
    }
}

void RegisterMprSupport()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterMprBaseItemClasses();
        RegisterMprItemClasses();
        FileFilterList().Add(std::make_shared<TMprImportFilter>());
        RegisterMprKanteClasses();
        RegisterMprContourClasses();
    });
}
