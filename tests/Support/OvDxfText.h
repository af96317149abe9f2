#pragma once
// Drawings written as DXF text, group by group, for the tests and benchmarks that want a
// drawing of a given size or shape: sections, a table of layers, circles, blocks and
// their inserts.

#include <QByteArray>

// One group: its code and its value, each on a line of its own.
inline void DxfGroup(QByteArray &S, int Code, const QByteArray &Value)
{
    S += QByteArray::number(Code);
    S += '\n';
    S += Value;
    S += '\n';
}

// The section Name, its content written by Body.
template <class TBody> void DxfSection(QByteArray &S, const char *Name, TBody &&Body)
{
    DxfGroup(S, 0, "SECTION");
    DxfGroup(S, 2, Name);
    Body();
    DxfGroup(S, 0, "ENDSEC");
}

// The section of tables with a table of Count layers: layer i named Name(i), in the
// colour Colour(i).
template <class TName, class TColour> void DxfLayerTables(QByteArray &S, int Count, TName &&Name, TColour &&Colour)
{
    DxfSection(S, "TABLES", [&] {
        DxfGroup(S, 0, "TABLE");
        DxfGroup(S, 2, "LAYER");
        for (int i = 0; i < Count; ++i) {
            DxfGroup(S, 0, "LAYER");
            DxfGroup(S, 2, Name(i));
            DxfGroup(S, 70, "0");
            DxfGroup(S, 62, QByteArray::number(Colour(i)));
        }
        DxfGroup(S, 0, "ENDTAB");
    });
}

// A circle of radius 4 at (X, 10) on Layer in Colour (256: its layer's), Thickness deep
// (none when 0).
inline void DxfCircle(QByteArray &S, const QByteArray &Layer, int Colour, int X, int Thickness = 0)
{
    DxfGroup(S, 0, "CIRCLE");
    DxfGroup(S, 8, Layer);
    DxfGroup(S, 62, QByteArray::number(Colour));
    DxfGroup(S, 10, QByteArray::number(X));
    DxfGroup(S, 20, "10");
    DxfGroup(S, 40, "4");
    if (Thickness != 0)
        DxfGroup(S, 39, QByteArray::number(Thickness));
}

// The block Name based at the origin, its entities written by Body.
template <class TBody> void DxfBlock(QByteArray &S, const QByteArray &Name, TBody &&Body)
{
    DxfGroup(S, 0, "BLOCK");
    DxfGroup(S, 2, Name);
    DxfGroup(S, 10, "0");
    DxfGroup(S, 20, "0");
    Body();
    DxfGroup(S, 0, "ENDBLK");
}

// An INSERT of the block Name at the origin.
inline void DxfInsert(QByteArray &S, const QByteArray &Name)
{
    DxfGroup(S, 0, "INSERT");
    DxfGroup(S, 2, Name);
    DxfGroup(S, 10, "0");
    DxfGroup(S, 20, "0");
}
