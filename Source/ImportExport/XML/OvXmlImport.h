#pragma once
// Reads an XML workpiece document (root "ldffile") into a new workpiece: elements named
// in the dictionary become items of the registry, children in document order; unknown
// elements are skipped with their content.

#include "ImportExport/XML/OvXmlFieldIO.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <memory>

class QIODevice;
class TXmlNode;

class TXmlPanelLoader
{
public:
    // The workpiece, or null when the root is not "ldffile". A file that cannot be read,
    // text that is not XML and values that are not what their fields need raise
    // Exception naming the file.
    std::unique_ptr<TItemPlatte> LoadPanel(const QString &FileName);
    std::unique_ptr<TItemPlatte> LoadFromDevice(QIODevice &Device, const QString &Name);

private:
    std::unique_ptr<TItemPlatte> LoadFromTree(std::unique_ptr<TXmlNode> Root, const QString &Name);
    std::unique_ptr<TItemBase> ReadItem(TXmlNode &Node, int Depth = 0);

    TXmlNameCache FNames;
};
