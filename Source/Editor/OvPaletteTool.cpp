/*
 * Loads one palette into a storage, from the INI or the XML form as the file name tells, and then
 * lists it or writes it out again. RunPaletteTool checks the arguments, registers the item and
 * action types and passes the filled storage to the dump or to one of the two writers. Failures
 * travel up to it as exceptions and end as one line in Err and exit code 1. Two quoting helpers
 * shape the captions, names and pictures of the listing.
 */
#include "Editor/OvPaletteTool.h"

#include "Common/EkCommon.h"
#include "Common/OvCustomPaletteStorage.h"
#include "Common/OvDomRead.h"
#include "Common/OvFileRead.h"
#include "Editor/OvPaletteActionTypes.h"
#include "Editor/OvPaletteLegacyFile.h"
#include "ItemTypes/OvItemTypes.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QTextStream>
#include <functional>
#include <memory>

namespace
{

const char *const PaletteToolUsage
    = "Usage: ovpal dump FILE\n"
      "       ovpal convert IN OUT\n"
      "\n"
      "dump lists a palette file (\".pal\" or \".plt\"): per page a line\n"
      "  page \"CAPTION\"\n"
      "and below it one line per button:\n"
      "  item TYPEID \"CAPTION\" \"HINT\" PICTURE\n"
      "  file NAME group|nogroup \"CAPTION\" \"HINT\" PICTURE\n"
      "  macro FILE NAME \"CAPTION\" \"HINT\" PICTURE\n"
      "Names that are empty or hold blanks, quotes or backslashes are quoted\n"
      "(\\\" and \\\\ inside quotes).\n"
      "convert reads IN and writes OUT, each in the form its extension names\n"
      "(\".pal\": the old INI form; any other: the XML form).\n"
      "Exit codes: 0 done, 1 a file that cannot be read or written, 2 usage.\n";

// Replaces the storage's content with the file's. Checks with a clear message run before either
// reader starts, and errors of the XML way are rethrown as EPaletteFileError with the file named.
void PaletteToolLoad(TCustomPaletteStorage &Storage, const QString &FileName)
{
    // ReadLegacyPalette appends to what the storage holds, so it has to be emptied first.
    Storage.ClearStorage();
    // A device, a FIFO or a missing file is named as what it is, as every tool does.
    if (const QString error = CheckInputFile(FileName, cMaxTextFileSize); !error.isEmpty())
        throw EPaletteFileError(error);
    if (!QFileInfo(FileName).isReadable())
        throw EPaletteFileError(
            QStringLiteral("Palettendatei \"%1\" kann nicht gelesen werden").arg(FileName));
    if (IsLegacyPaletteFile(FileName)) {
        ReadLegacyPalette(Storage, FileName, TPaletteFolders());
        return;
    }
    // Well-formed XML of another kind holds no palette (the storage makes an empty one
    // for it): listed, it would show nothing.
    if (!TRStoXMLConverter::CheckFormat(FileName)) {
        QDomDocument document;
        try {
            ReadDomDocument(ReadFileContentOrThrow(FileName, cMaxTextFileSize), FileName, document);
        } catch (const Exception &e) {
            throw EPaletteFileError(QStringLiteral("Palettendatei \"%1\" kann nicht gelesen werden: %2")
                                        .arg(FileName, e.Message()));
        }
        // Only a direct child of the root element counts; a "palette" nested deeper is refused.
        if (document.documentElement().firstChildElement(QStringLiteral("palette")).isNull())
            throw EPaletteFileError(
                QStringLiteral("Palettendatei \"%1\" enthält keine Palette").arg(FileName));
    }
    try {
        Storage.LoadStorage(FileName);
    } catch (const Exception &e) {
        throw EPaletteFileError(QStringLiteral("Palettendatei \"%1\" kann nicht gelesen werden: %2")
                                    .arg(FileName, e.Message()));
    }

}

QString PaletteToolButtonLine(QObject *Item)
{
    const auto *action = qobject_cast<TEditableAction *>(Item);
    if (!action)
        return QStringLiteral("other %1").arg(QString::fromLatin1(Item->metaObject()->className()));
    // Added with + after the arg calls, so that a caption such as 50%1 is never taken for a
    // placeholder.
    const QString tail = PaletteDumpQuoted(action->text()) + u' ' + PaletteDumpQuoted(action->Hint())
        + u' ' + PaletteDumpWord(action->ImageFile());
    if (const auto *create = qobject_cast<const TCreateItemAction *>(action))
        return QStringLiteral("item %1 ").arg(create->ItemTypeId()) + tail;
    if (const auto *insert = qobject_cast<const TInsertFileAction *>(action))
        return QStringLiteral("file %1 %2 ")
                   .arg(PaletteDumpWord(insert->FileName()),
                       insert->Group() ? QStringLiteral("group") : QStringLiteral("nogroup"))
            + tail;
    if (const auto *macro = qobject_cast<const TCallMacroAction *>(action))
        return QStringLiteral("macro %1 %2 ")
                   .arg(PaletteDumpWord(macro->FileName()), PaletteDumpWord(macro->MakroName()))
            + tail;
    return QStringLiteral("other %1 ").arg(QString::fromLatin1(action->metaObject()->className()))
        + tail;
}

void PaletteToolDump(TCustomPaletteStorage &Storage, QTextStream &Out)
{
    for (int page = 0; page < Storage.PageCount(); ++page) {
        Out << "page " << PaletteDumpQuoted(Storage.GetPageCaption(page)) << "\n";
        for (int i = 0; i < Storage.GetPageItemCount(page); ++i) {
            QObject *item = Storage.LoadPageItem(page, i);
            // A null item gives no line, so a page may list fewer lines than its item count.
            if (!item)
                continue;
            // The item goes back through the storage at the end of each pass, also when building
            // its line throws.
            const std::unique_ptr<QObject, std::function<void(QObject *)>> release(
                item, [&Storage](QObject *Item) { Storage.ReleaseItem(Item); });
            Out << "  " << PaletteToolButtonLine(item) << "\n";
        }
    }
}

} // namespace

QString PaletteDumpQuoted(const QString &Value)
{
    QString escaped = Value;
    // Backslashes are doubled first. The other way round, the backslash just put before a quote
    // would be doubled too: a"b would end as a\\"b instead of a\"b.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

// The value logo.bmp stays bare, my logo.bmp gains quotes, and an empty value becomes "" so that
// its field does not vanish from the line.
QString PaletteDumpWord(const QString &Value)
{
    for (const QChar c : Value)
        if (c.isSpace() || c == u'"' || c == u'\\')
            return PaletteDumpQuoted(Value);
    return Value.isEmpty() ? PaletteDumpQuoted(Value) : Value;
}

int RunPaletteTool(const QStringList &Args, QTextStream &Out, QTextStream &Err)
{
    // Help wins over all other arguments, even those that would be a usage error, and is no
    // failure: it goes to Out with code 0.
    if (Args.contains(QStringLiteral("--help")) || Args.contains(QStringLiteral("-h"))) {
        Out << PaletteToolUsage;
        return 0;
    }
    const bool dump = Args.size() == 2 && Args[0] == QLatin1String("dump");
    const bool convert = Args.size() == 3 && Args[0] == QLatin1String("convert");
    if (!dump && !convert) {
        Err << PaletteToolUsage;
        return 2;
    }
    // Registered before the load, since a button whose item no class can make ends the reading of
    // the old form.
    RegisterOvItemTypes();
    RegisterPaletteActionTypes();
    TCustomPaletteStorage storage;
    try {
        PaletteToolLoad(storage, Args[1]);
        // A damaged file read on is told; the dump or the copy holds what it held.
        for (const QString &note : storage.LoadNotes())
            Err << "ovpal: " << note << "\n";
        if (dump) {
            PaletteToolDump(storage, Out);
            return 0;
        }
        const QString target = Args[2];
        try {
            if (IsLegacyPaletteFile(target))
                WriteLegacyPalette(storage, target);
            else
                storage.SaveStorage(target);
        } catch (const Exception &e) {
            throw EPaletteFileError(
                QStringLiteral("Palettendatei \"%1\" kann nicht geschrieben werden: %2")
                    .arg(target, e.Message()));
        }
    } catch (const Exception &e) {
        // What Out still buffers goes ahead of the message, so a listing broken off halfway stays
        // in order with it.
        Out.flush();
        Err << "ovpal: " << e.Message() << "\n";
        return 1;
    }
    return 0;
}
