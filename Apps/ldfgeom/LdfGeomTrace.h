#pragma once
// What the geometry visitor makes of a workpiece document, one line per primitive (lines,
// arcs, drillings, priority labels, the outlines of texts) and one per loop pass, points
// where the item's groups and planes put them on the workpiece, numbers with ".". The
// ldfgeom tool prints it; tests that compare documents by their geometry read it in
// process.

#include <QString>

class QTextStream;
class TItemBase;

// Writes the lines of Item and its children.
void TraceLdfGeometry(TItemBase &Item, QTextStream &Out);

// Reads the document FileName evaluated with its own variables (a name it defines nowhere
// keeps its users' stored values) and writes the lines of each of its items. Raises an
// Exception when the document cannot be read.
void TraceLdfGeometryFile(const QString &FileName, QTextStream &Out);
