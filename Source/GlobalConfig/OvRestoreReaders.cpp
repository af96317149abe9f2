#include "GlobalConfig/OvRestoreReaders.h"

#include "Common/EkCommon.h"
#include "Common/EkInifilesExt.h"
#include "Common/OvCustomPaletteStorage.h"
#include "Common/OvFileRead.h"
#include "GlobalConfig/OvGlbCfgBase.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

void TRestoreReaders::Add(const QStringList &Suffixes, TRestoreFileReader Reader)
{
    FKinds.push_back({ Suffixes, std::move(Reader) });
}

bool TRestoreReaders::Takes(const QString &Entry) const
{
    for (const TKind &kind : FKinds)
        for (const QString &suffix : kind.Suffixes)
            if (Entry.endsWith(suffix, Qt::CaseInsensitive))
                return true;
    return false;
}

QString TRestoreReaders::Check(const QString &Entry, const QString &File) const
{
    for (const TKind &kind : FKinds) {
        const bool takes = std::any_of(kind.Suffixes.cbegin(), kind.Suffixes.cend(),
            [&](const QString &Suffix) { return Entry.endsWith(Suffix, Qt::CaseInsensitive); });
        if (!takes)
            continue;
        try {
            kind.Reader(File);
        } catch (const Exception &error) {
            // The reader names the file it was given, which is the restore's own copy.
            QString reason = error.Message();
            reason.replace(QDir::toNativeSeparators(File), Entry).replace(File, Entry);
            if (!reason.contains(Entry))
                reason = QStringLiteral("%1: %2").arg(Entry, reason);
            return reason;
        } catch (const std::exception &error) {
            return QStringLiteral("%1: %2").arg(Entry, QString::fromLocal8Bit(error.what()));
        }
    }
    return QString();
}

void AddSettingsRestoreReader(TRestoreReaders &Readers, const QStringList &FileNames)
{
    Readers.Add(FileNames, [](const QString &File) { TMemIniFile ini(File, TIniLines::Entries); });
}

TRestoreReaders StandardRestoreReaders()
{
    TRestoreReaders readers;
    // Every INI file is a text; the settings files are entries and sections only.
    readers.Add({ QStringLiteral(".ini") }, [](const QString &File) { TMemIniFile ini(File); });
    AddSettingsRestoreReader(readers,
        { QFileInfo(TGlbCfgList::OwnIniFileName(QString())).fileName(),
            QStringLiteral("Orvano.ini") });
    // A palette is an XML document of pages and entries; its entries are made only
    // when a palette shows them, so the document is what a reload would fail on.
    readers.Add({ QStringLiteral(".OvTLS"), QStringLiteral(".plt") }, [](const QString &File) {
        TCustomPaletteStorage palette;
        palette.LoadStorage(File);
    });
    // The material list skips lines it does not understand: it fails only on a file
    // that cannot be read.
    readers.Add({ QStringLiteral(".csv") },
        [](const QString &File) { static_cast<void>(ReadFileContentOrThrow(File, cMaxTextFileSize)); });
    return readers;
}

TRestoreReaders &RestoreReaders()
{
    static TRestoreReaders readers = StandardRestoreReaders();
    return readers;
}
