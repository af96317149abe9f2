/*
 * Builds an element tree in memory from an item and what is nested in it; saving then only turns
 * that finished tree into bytes. VisitItem enters the recursive WriteItem, which takes the element
 * name from the dictionary, fills the node through a TXmlFieldIO in writing mode and descends into
 * the board's panel and a list's items. Items must be visited before saving.
 */
#include "ImportExport/XML/OvItemVisitorXml.h"

#include "ImportExport/XML/OvXmlDictionary.h"
#include "ImportExport/XML/OvXmlFieldIO.h"
#include "ImportExport/XML/OvXmlItemFields.h"
#include "ImportExport/XML/OvXmlNode.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Common/OvFileSave.h"

#include <QDir>
#include <QFileInfo>
#include <QBuffer>

TItemVisitorXml::TItemVisitorXml(int Rounding)
    : FRoot(std::make_unique<TXmlNode>(QStringLiteral("ldffile")))
    , FRounding(Rounding)
{
    FRoot->SetAttr(QStringLiteral("xmlns"), QStringLiteral("ldf"));
}

TItemVisitorXml::~TItemVisitorXml() = default;

void TItemVisitorXml::VisitItem(TItemBase *Instance)
{
    if (Instance)
        WriteItem(*Instance, *FRoot);
}

void TItemVisitorXml::WriteItem(TItemBase &Item, TXmlNode &Parent)
{
    const QString name = TXmlDictionary::ElementOf(Item);
    // The return comes before the recursion, so an item without an element is left out together
    // with everything inside it.
    if (name.isEmpty()) {
        FOmissions.push_back(ExportOmission(
            Item, QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission", "kein XML-Element"))));
        return;
    }
    TXmlNode *node = Parent.AddChild(name);
    if (name == QStringLiteral("polyline") || name == QStringLiteral("contourgroup")) {
        node->Text = QStringLiteral("not implemented");
        FOmissions.push_back(ExportOmission(
            Item, QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission", "not implemented"))));
        return;
    }
    TXmlFieldIO io(node, false, FRounding, &FNames);
    XmlItemFields(io, Item);
    if (auto *board = dynamic_cast<TItemPlatte *>(&Item); board && board->Panel())
        WriteItem(*board->Panel(), *node);
    // A list without items still gets its "elements" node.
    if (auto *list = dynamic_cast<TItemBaseList *>(&Item)) {
        TXmlNode *elements = node->AddChild(QStringLiteral("elements"));
        for (int i = 0; i < list->Count(); ++i)
            WriteItem(*list->Items(i), *elements);
    }
}

void TItemVisitorXml::SaveToDevice(QIODevice &Device) const
{
    WriteXmlTree(*FRoot, Device);
}

void TItemVisitorXml::SaveToFile(const QString &aFileName) const
{
    // The tree is serialised to memory first, so an exception while writing it leaves the target
    // file untouched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToDevice(buffer);
    if (const QString error = SaveFileContent(aFileName, buffer.data()); !error.isEmpty())
        throw Exception(error);
}
