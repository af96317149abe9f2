#pragma once
// The documents of one job-list load. A file that many parts name is read once: each
// part gets a document of its own made from a copy of what was read, as a part changes
// its document (its placement turns it, the list's sizes and comment are set on it). A
// copy in memory costs a fraction of reading and parsing the file again.

#include "Joblist/OvJoblistImpl.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>

class IZelvDoc;
class TItemBaseList;

// The items all documents of one job list together may expand to. A table's edges hold
// a hundred parts each, real parts some hundred items, a large imported drawing some ten
// thousand: a full edge of such drawings is some two million items (a few gigabytes),
// while four edges of them, named by a list of a few kilobytes, would take all the memory.
inline constexpr qint64 cMaxJoblistItems = qint64(1) << 21;

class TJoblistDocumentReads
{
public:
    explicit TJoblistDocumentReads(TJoblist &Joblist);
    TJoblistDocumentReads(const TJoblistDocumentReads &) = delete;
    TJoblistDocumentReads &operator=(const TJoblistDocumentReads &) = delete;

    // Takes one more part naming the file: the items its document expands to. The file is
    // read (into one document) the first time it is named; raises EJoblistError as
    // TJoblist::LoadDocument does.
    qint64 Name(const QString &FileName);
    // A document of its own for one part that named the file: a copy of the document
    // read, that document itself for the last such part.
    std::shared_ptr<IZelvDoc> Document(const QString &FileName);
    // How many files were read.
    int Reads() const { return FReads; }

private:
    struct TFile {
        QString FileName; // as resolved
        // The document as read, given to the last part that names the file.
        std::shared_ptr<IZelvDoc> Read;
        // The workpiece read, written out once: the copies are read from it.
        QByteArray Stream;
        qint64 Items = 0;
        int Parts = 0; // named and not yet given a document
    };

    TJoblist &FJoblist;
    // By the name the list gives.
    std::map<QString, TFile> FFiles;
    int FReads = 0;
};

// The items of the list and its lists, all the way down (the content of external groups
// included).
qint64 ExpandedItemCount(const TItemBaseList &List);
