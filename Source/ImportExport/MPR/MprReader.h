#pragma once
// Reads the lines of an MPR program file into the MPR object model: the header, the
// variable blocks "[0..", the coordinate systems "[K", the contours "]n" with their
// "$E" elements and the items "<code". Values are kept as the texts found, except the
// few keys the model holds as numbers or flags. Reading stops at the end line "!".

#include "ImportExport/MPR/MprBaseItems.h"

#include <functional>

// A refused file: the line (counted from 1) and the reason.
class EMprReadError : public EMprException
{
public:
    EMprReadError(int Line, const QString &Text);
    int Line() const { return FLine; }
    const QString &Text() const { return FText; }

private:
    int FLine;
    QString FText;
};

// What the reader made, in file order (for listings).
struct TMprReadEvent
{
    enum TKind { Header, Variables, Coordinates, Contour, Element, Item };
    TKind Kind;
    TBaseItem *Object; // null for a header of a workpiece without one
    int Line;          // of the section, element or item line, counted from 1
    int KeyLines;      // key lines read for it
    int Code;          // items: the item code
    QString ElementKind; // elements: "KP", "KL", ...
};

class TMprReader
{
public:
    using TObserver = std::function<void(const TMprReadEvent &)>;

    void SetItemFactory(const TBaseItemFactory *Factory) { FFactory = Factory; }
    void SetObserver(TObserver Observer) { FObserver = std::move(Observer); }
    // The filled workpiece; null when the factory makes no workpiece. Raises
    // EMprReadError for a contour element without kind line or of an unknown kind and
    // for a section or element number that is not a decimal integer.
    TBaseItemPtr LoadFromStrings(const QStringList &Source);
    // Lines at the top level that start no section, and items that were dropped (a code
    // without reader, or a class the factory does not make).
    int Skipped() const { return FSkipped; }
    // The file ended with its end marker "!"; a file without it is read to its last line
    // (a file that ends inside a value or key raises EMprReadError).
    bool EndMarker() const { return FEndMarker; }
    // A section of the program was read (the header, variables, coordinates, a contour
    // or items): false for a text of another kind, all of whose lines were skipped.
    bool FoundSection() const { return FFoundSection; }

private:
    class TSection;

    const TBaseItemFactory *FFactory = nullptr;
    TObserver FObserver;
    int FSkipped = 0;
    bool FEndMarker = false;
    bool FFoundSection = false;
};
