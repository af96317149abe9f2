#include "ImportExport/MPR/MprSupport.h"

#include "ImportExport/MPR/MprFile.h"
#include "ImportExport/MPR/MprItems.h"
#include "ImportExport/MPR/MprLoader.h"
#include "ImportExport/MPR/MprReader.h"
#include "ImportExport/MPR/MprWriter.h"
#include "ImportExport/MPR/OvItemVisitorMpr.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QCoreApplication>
#include <QDebug>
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
    FLeftOut.clear();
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
    // A text of another kind (or a file of NUL bytes) gives no section at all: taken as
    // a program it would become a default workpiece the user never drew.
    if (!reader.FoundSection())
        throw EMprException(NoMprSectionText(AFileName));
    // Components are external groups of this file: names resolve against its folder.
    TDocumentFileScope scope(AFileName);
    std::unique_ptr<TItemPlatte> board;
    QStringList notes;
    try {
        board = TMprLoader::LoadItemPlatte(*root, QFileInfo(AFileName).absolutePath(), &notes, &FLeftOut);
    } catch (const EMprException &e) {
        throw EMprException(QStringLiteral("%1: %2").arg(AFileName, e.Message()));
    }
    // The program's own items and those its components read from their files.
    CheckMadeDocumentItems(*board, AFileName);
    for (const QString &note : notes)
        qWarning().noquote() << QStringLiteral("%1: %2").arg(AFileName, note);
    WarnVariableCycle(AFileName, board->ParamVariables());
    if (!reader.EndMarker()) {
        // A program cut off before its end must not be machined unnoticed: the user is
        // told, and the workpiece keeps the note.
        const QString note =
            QStringLiteral("%1: Datei endet ohne Endezeichen \"!\"").arg(AFileName);
        qWarning().noquote() << note;
        board->SetComment(board->Comment() + QStringList { note });
    }
    return board;
}

bool TMprExportFilter::Export(QString &AFileName, TItemBase *AItem)
{
    TExportOmissions omitted;
    const bool written = ExportListed(AFileName, AItem, omitted);
    // Nobody else hears of the items left out: standard error names each.
    for (const TExportOmission &o : omitted)
        qWarning().noquote() << QStringLiteral("%1: %2: %3").arg(AFileName, o.Caption, o.Reason);
    return written;
}

bool TMprExportFilter::ExportListed(QString &AFileName, TItemBase *AItem, TExportOmissions &Omitted)
{
    EK_ASSERT(AItem != nullptr);
    Omitted.clear();
    FWarnings.clear();
    TItemVisitorMpr visitor;
    visitor.VisitItem(AItem);
    if (!visitor.Root())
        throw EMprException(QStringLiteral("%1: kein Werkstück zu exportieren").arg(AFileName));
    TMprWriter writer;
    const QStringList lines = writer.Write(*visitor.Root());
    FWarnings = writer.Warnings();
    for (const QString &w : FWarnings)
        qWarning().noquote() << QStringLiteral("%1: %2").arg(AFileName, w);
    WriteMprFileLines(AFileName, lines);
    Omitted = visitor.Omitted();
    return true;
}

void RegisterMprSupport()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterMprBaseItemClasses();
        RegisterMprItemClasses();
        FileFilterList().Add(std::make_shared<TMprImportFilter>());
        FileFilterList().Add(std::make_shared<TMprExportFilter>());
        RegisterMprKanteClasses();
        RegisterMprContourClasses();
    });
}
