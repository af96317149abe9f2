#pragma once
// The old palette file (".pal"): an INI text with a section "Pages" (Count), one section
// per page ("Page" i: Caption, Count) and one per button ("Page" i "-" j, j from 1:
// Itemtype, Caption, Hint, Glyph and the data of the button's kind). The reader adds
// the pages to a palette storage; the writer writes a storage's pages.

#include "Common/EkCommon.h"

#include <QString>

class IPaletteStorage;

// A palette file that cannot be read; the message names the file (and the section).
class EPaletteFileError : public Exception
{
public:
    using Exception::Exception;
};

// The folders stored names are made relative to when reading (empty: kept as read).
struct TPaletteFolders {
    QString PalBmpDir;
    QString MacroDir;
    QString GroupDir;
};

// True for a name with the extension "pal" (any letter case).
bool IsLegacyPaletteFile(const QString &FileName);

// Appends the file's pages and buttons to the storage. A create-item section whose item
// no class can make ends the reading with EPaletteFileError; what was read before stays.
void ReadLegacyPalette(
    IPaletteStorage &Storage, const QString &FileName, const TPaletteFolders &Folders);

// Writes the storage's pages (PageIndex -1) or only that page, as page 0 of a one-page
// palette. The file is written beside and renamed over the old one.
void WriteLegacyPalette(IPaletteStorage &Storage, const QString &FileName, int PageIndex = -1);
