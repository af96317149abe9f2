#include "Joblist/OvJoblistDocumentReads.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>

#include "Common/EkCommon.h"
#include "ItemTypes/OvItemGroupTypes.h"

qint64 ExpandedItemCount(const TItemBaseList &List)
{
    qint64 count = 0;
    for (int i = 0; i < List.Count(); ++i) {
        ++count;
        if (const auto *list = dynamic_cast<const TItemBaseList *>(List.Items(i)))
            count += ExpandedItemCount(*list);
    }
    return count;
}

TJoblistDocumentReads::TJoblistDocumentReads(TJoblist &Joblist)
    : FJoblist(Joblist)
{
}

qint64 TJoblistDocumentReads::Name(const QString &FileName)
{
    auto found = FFiles.find(FileName);
    if (found == FFiles.end()) {
        TFile file;
        TJoblist::TDocumentReading reading = FJoblist.ReadDocument(FileName);
        ++FReads;
        file.FileName = reading.FileName;
        file.Read = FJoblist.MakeDocument(reading.FileName, std::move(reading.Item));
        if (const TItemPlatte *board = file.Read->ItemPlatte())
            file.Items = 1 + ExpandedItemCount(*board);
        found = FFiles.emplace(FileName, std::move(file)).first;
    }
    ++found->second.Parts;
    return found->second.Items;
}

std::shared_ptr<IZelvDoc> TJoblistDocumentReads::Document(const QString &FileName)
{
    const auto found = FFiles.find(FileName);
    if (found == FFiles.end() || found->second.Parts <= 0 || !found->second.Read)
        return FJoblist.LoadDocument(FileName);
    TFile &file = found->second;
    // The last part takes the document read itself, untouched until then.
    if (--file.Parts == 0) {
        file.Stream.clear();
        return std::exchange(file.Read, nullptr);
    }
    // A copy of the workpiece as it was read and evaluated, which keeps its expressions;
    // where its file lies is no part of a workpiece's stream. The workpiece is written
    // out once, for its first copy: every copy is read from those bytes.
    const TItemPlatte *read = file.Read->ItemPlatte();
    std::unique_ptr<TItemBase> copy;
    try {
        if (file.Stream.isEmpty()) {
            QBuffer out(&file.Stream);
            out.open(QIODevice::WriteOnly);
            WriteItemToStream(out, read);
        }
        QBuffer in;
        in.setData(file.Stream);
        in.open(QIODevice::ReadOnly);
        copy = ReadItemFromStream(in, nullptr);
    } catch (const Exception &E) {
        file.Stream.clear(); // no half-written workpiece for the next copy
        throw EJoblistError(QCoreApplication::translate("TJoblist", "Das Dokument %1 kann nicht geladen werden: %2")
                                .arg(QDir::toNativeSeparators(file.FileName), E.Message()));
    }
    if (auto *board = dynamic_cast<TItemPlatte *>(copy.get()))
        board->SetDefaultPath(read->DefaultPath());
    return FJoblist.MakeDocument(file.FileName, std::move(copy));
}
