#include "MachineSpecific/OvTransferTypes.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QDir>

QString TableLetter(int TableId)
{
    return TableId >= 1 && TableId <= 26 ? QString(QChar(64 + TableId)) : QString();
}

QString MakeAbsoluteAgainst(const QString &Base, const QString &Name)
{
    QString n = Name.trimmed();
    const int slash = std::max(n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\')));
    const QString folder = slash < 0 ? QString() : n.left(slash + 1);
    if (folder.contains(QLatin1Char(':')) || folder.startsWith(QLatin1Char('/')) || folder.startsWith(QLatin1Char('\\')))
        return n;
    QString b = Base;
    if (!b.isEmpty() && !b.endsWith(QLatin1Char('/')) && !b.endsWith(QLatin1Char('\\')))
        b += QLatin1Char('/');
    return b + n;
}

QString TTransferModule::MainProgName(int TableId)
{
    const QString name = FSupplier ? FSupplier->MainProgName(TableId) : QString();
    return name.isEmpty() ? QStringLiteral("OVPrg") + TableLetter(TableId) : name;
}

QString TTransferModule::SubProgName(int TableId, int EdgeId, int Index)
{
    if (FSupplier) {
        const QString name = FSupplier->SubProgName(TableId, EdgeId, Index);
        if (!name.isEmpty())
            return name;
    }
    QString name = QStringLiteral("OVSub") + TableLetter(TableId);
    if (EdgeId > 0)
        name += QString::number(EdgeId);
    if (Index > 0)
        name += QLatin1Char('_') + QString::number(Index);
    return name;
}

QString DefaultNcFolder()
{
    if (const TGlbCfgPathes *pathes = GlbCfgPathes())
        return pathes->FullTempDir();
    return QDir::tempPath();
}

QString UserBaseFolder()
{
    if (const TGlbCfgPathes *pathes = GlbCfgPathes())
        return pathes->UserBaseDir();
    return QDir::homePath();
}

QString TTransferModule::FullNcPath()
{
    return FTransferHandler ? FTransferHandler->FullNcPath() : DefaultNcFolder();
}

bool TTransferModule::TransferPrograms(int Table, const QStringList &Programs)
{
    if (Programs.isEmpty())
        return true;
    return FTransferHandler && FTransferHandler->TransferPrograms(Table, Programs);
}

void TTransferModule::ClearPrograms(int Table, const QStringList &Programs)
{
    if (FTransferHandler)
        FTransferHandler->ClearPrograms(Table, Programs);
}

TTransferModule &TransferModule()
{
    static TTransferModule module;
    return module;
}
