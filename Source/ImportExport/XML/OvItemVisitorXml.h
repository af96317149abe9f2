#pragma once
// Writes a workpiece with its panel and item tree as an XML workpiece document
// (root "ldffile"), every parameter with its expression beside its value. Items the
// format cannot hold are listed as omissions.

#include "ImportExport/XML/OvXmlFieldIO.h"
#include "ZelvDoc/OvFileFilters.h"

#include <memory>

class TXmlNode;
class QIODevice;

class TItemVisitorXml
{
public:
    // Rounding >= 0: numbers with that many decimals; < 0: "0" for tiny values, else %g.
    explicit TItemVisitorXml(int Rounding = -1);
    ~TItemVisitorXml();
    TItemVisitorXml(const TItemVisitorXml &) = delete;
    TItemVisitorXml &operator=(const TItemVisitorXml &) = delete;

    // Adds the item's element (nothing for null).
    void VisitItem(TItemBase *Instance);
    // Writes beside the file and renames over it; errors name the file.
    void SaveToFile(const QString &aFileName) const;
    void SaveToDevice(QIODevice &Device) const;
    const TExportOmissions &Omissions() const { return FOmissions; }
    // The element tree built so far.
    const TXmlNode &Tree() const { return *FRoot; }

private:
    void WriteItem(TItemBase &Item, TXmlNode &Parent);

    std::unique_ptr<TXmlNode> FRoot;
    int FRounding;
    TExportOmissions FOmissions;
    TXmlNameCache FNames;
};
