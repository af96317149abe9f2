#include "Common/OvCustomPaletteStorage.h"
#include "Common/OvFileRead.h"

#include "Common/EkCodePage.h"
#include "Common/EkComponentRegistry.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkStreamBinary.h"
#include "Common/OvDomRead.h"
#include "Common/OvFileSave.h"
#include "Common/XmlStreamer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>

namespace
{

QByteArray DocumentBytes(const QDomDocument &document)
{
    // UTF-16 little-endian with its byte-order mark and the declaration naming it.
    // A document read from a file keeps that file's declaration; it must name the
    // encoding written here, or the saved file cannot be read back.
    QString text = document.toString(2);
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n");
    if (text.startsWith(QLatin1String("<?xml"))) {
        const int end = text.indexOf(QLatin1String("?>"));
        text.remove(0, end < 0 ? 0 : end + 2);
        while (!text.isEmpty() && text.front().isSpace())
            text.remove(0, 1);
    }
    text.prepend(declaration);
    return EncodeText(text, TTextEncoding::Utf16LE);
}

} // namespace

TCustomPaletteStorage::TCustomPaletteStorage(QObject *AOwner)
    : QObject(AOwner)
{
    for (QDomDocument &document : FXml)
        document.appendChild(document.createElement(QStringLiteral("root")));
}

TCustomPaletteStorage::~TCustomPaletteStorage() = default;

void TCustomPaletteStorage::SetFileName(const QString &Value)
{
    FFileName[FUseTemp] = ForceDefaultExt(Value, DefaultStorageExtension());
}

QObject *TCustomPaletteStorage::ItemOwner()
{
    return parent() ? parent() : this;
}

QDomElement TCustomPaletteStorage::ChildNode(QDomElement Parent, const QString &Name)
{
    for (QDomElement child = Parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        if (child.tagName().compare(Name, Qt::CaseInsensitive) == 0)
            return child;
    QDomElement child = Parent.ownerDocument().createElement(Name);
    Parent.appendChild(child);
    return child;
}

void TCustomPaletteStorage::WriteAttribute(
    QDomElement Element, const QString &Name, const QString &Value, const QString &Default)
{
    if (Value != Default)
        Element.setAttribute(Name, Value);
}

QDomElement TCustomPaletteStorage::RootNode()
{
    return FIndexes[FUseTemp].Root.Child(Document().documentElement(), QStringLiteral("palette"));
}

QDomElement TCustomPaletteStorage::PagesNode()
{
    return FIndexes[FUseTemp].Palette.Child(RootNode(), QStringLiteral("pages"));
}

QDomElement TCustomPaletteStorage::PageNode(int PageIndex)
{
    return FIndexes[FUseTemp].Pages.Child(
        PagesNode(), QStringLiteral("page") + QString::number(PageIndex));
}

QDomElement TCustomPaletteStorage::PageItemNode(int PageIndex, int ItemIndex)
{
    const QDomElement page = PageNode(PageIndex);
    return FIndexes[FUseTemp].Items[PageIndex].Child(
        page, QStringLiteral("item") + QString::number(ItemIndex));
}

void TCustomPaletteStorage::ResetIndexes()
{
    TSlotIndexes &indexes = FIndexes[FUseTemp];
    indexes.Root.Reset();
    indexes.Palette.Reset();
    indexes.Pages.Reset();
    indexes.Items.clear();
}

namespace
{
// A count read from a file is bounded by the elements present: a damaged count would
// build pages or items without end, and without a count every page looked up (and so
// created) would add one more. The count is written, so lookups no longer change it.
// A claim above Claimable (and above what is present) is noted, naming the file and the
// count: the reader is told that the file is damaged and what was read of it.
int BoundCount(QDomElement Element, int Claimable, const QString &Source, const QString &What, QStringList &Notes)
{
    int present = 0;
    for (QDomElement child = Element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        ++present;
    const QString claim = Element.attribute(QStringLiteral("count"));
    bool wide = false;
    const qlonglong claimed = claim.toLongLong(&wide);
    // Told a few times; a file with more such claims is told as damaged all the same.
    if (wide && claimed > Claimable && claimed > present && Notes.size() < 10)
        Notes << QStringLiteral("Palettendatei \"%1\": %2 nennt %3 Einträge, mehr als %4; gelesen werden die %5 "
                                "vorhandenen")
                     .arg(Source, What)
                     .arg(claimed)
                     .arg(Claimable)
                     .arg(present);
    bool ok = false;
    const int count = claim.toInt(&ok);
    const int bounded = ok ? std::clamp(count, 0, present) : present;
    if (bounded != count || (!ok && (present > 0 || Element.hasAttribute(QStringLiteral("count")))))
        Element.setAttribute(QStringLiteral("count"), bounded);
    return bounded;
}
} // namespace

void TCustomPaletteStorage::CompleteCounts()
{
    const int pages = PageCount();
    for (int page = 0; page < pages; ++page) {
        const int items = GetPageItemCount(page);
        for (int item = 0; item < items; ++item)
            PageItemNode(page, item);
    }
}

void TCustomPaletteStorage::BoundCounts()
{
    const int pages = BoundCount(PagesNode(), cMaxPalettePages, FSource, QStringLiteral("die Seitenliste"), FLoadNotes);
    for (int page = 0; page < pages; ++page)
        BoundCount(PageNode(page), cMaxPaletteItemsPerPage, FSource, QStringLiteral("Seite %1").arg(page + 1), FLoadNotes);
}

int TCustomPaletteStorage::CountOf(const QDomElement &Element)
{
    bool ok = false;
    const int count = Element.attribute(QStringLiteral("count")).toInt(&ok);
    if (ok)
        return count;
    int children = 0;
    for (QDomElement child = Element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        ++children;
    return children;
}

QString TCustomPaletteStorage::GetPageCaption(int PageIndex)
{
    const QDomElement page = PageNode(PageIndex);
    if (!page.hasAttribute(QStringLiteral("caption")))
        return QStringLiteral("Page ") + QString::number(PageIndex);
    return page.attribute(QStringLiteral("caption"));
}

int TCustomPaletteStorage::PageCount()
{
    return CountOf(PagesNode());
}

int TCustomPaletteStorage::GetPageItemCount(int PageIndex)
{
    return CountOf(PageNode(PageIndex));
}

void TCustomPaletteStorage::SetPageCaption(int PageIndex, const QString &Value)
{
    // A page without a caption reads "Page " and its index: showing that caption and
    // storing it back adds nothing to the file.
    WriteAttribute(PageNode(PageIndex), QStringLiteral("caption"), Value,
        QStringLiteral("Page ") + QString::number(PageIndex));
}

void TCustomPaletteStorage::SetPageCount(int Value)
{
    const int old = PageCount();
    QDomElement pages = PagesNode();
    WriteAttribute(pages, QStringLiteral("count"), QString::number(Value), QStringLiteral("0"));
    if (Value > old)
        return;
    TSlotIndexes &indexes = FIndexes[FUseTemp];
    for (int i = Value; i < old; ++i) {
        indexes.Pages.Remove(pages, PageNode(i));
        indexes.Items.erase(i);
    }
}

void TCustomPaletteStorage::SetPageItemCount(int PageIndex, int Value)
{
    const int old = GetPageItemCount(PageIndex);
    QDomElement page = PageNode(PageIndex);
    WriteAttribute(page, QStringLiteral("count"), QString::number(Value), QStringLiteral("0"));
    if (Value > old)
        return;
    TDomChildIndex &items = FIndexes[FUseTemp].Items[PageIndex];
    for (int i = Value; i < old; ++i)
        items.Remove(page, PageItemNode(PageIndex, i));
}

void TCustomPaletteStorage::ClearStorage()
{
    QDomElement root = Document().documentElement();
    while (!root.firstChild().isNull())
        root.removeChild(root.firstChild());
    ResetIndexes();
}

void TCustomPaletteStorage::ReadDocument(const QByteArray &Data, const QString &Source)
{
    QDomDocument document;
    ReadDomDocument(Data, Source, document, ReadBounds());
    if (document.documentElement().isNull())
        document.appendChild(document.createElement(QStringLiteral("root")));
    Document() = document;
    ResetIndexes();
}

void TCustomPaletteStorage::LoadStorage(const QString &AFileName)
{
    ClearStorage();
    FLoadNotes.clear();
    FSource = AFileName;
    if (QFileInfo::exists(AFileName)) {
        if (TRStoXMLConverter::CheckFormat(AFileName))
            TRStoXMLConverter::ConvertFile(AFileName, *this);
        else {
            ReadDocument(ReadFileContentOrThrow(AFileName, cMaxTextFileSize), AFileName);
            BoundCounts();
        }
    }
    AfterLoad();
}

void TCustomPaletteStorage::SaveStorage(const QString &AFileName)
{
    BeforeSave();
    CompleteCounts();
    SaveFileContentOrThrow(AFileName, DocumentBytes(Document()));
}

void TCustomPaletteStorage::LoadFromStream(QIODevice &Stream)
{
    ClearStorage();
    FLoadNotes.clear();
    FSource = QStringLiteral("stream");
    ReadDocument(Stream.readAll(), FSource);
    BoundCounts();
    AfterLoad();
}

void TCustomPaletteStorage::SaveToStream(QIODevice &Stream)
{
    BeforeSave();
    CompleteCounts();
    Stream.write(DocumentBytes(Document()));
}

void TCustomPaletteStorage::StaticLoadStorage(const QString &AFileName)
{
    const bool useTemp = FUseTemp;
    FUseTemp = false;
    try {
        LoadStorage(AFileName);
    } catch (...) {
        FUseTemp = useTemp;
        throw;
    }
    FUseTemp = useTemp;
}

std::unique_ptr<QObject> TCustomPaletteStorage::ReadItem(const QDomElement &Node)
{
    EK_ASSERT(!Node.isNull());
    for (QDomElement child = Node.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        if (child.tagName().compare(QLatin1String("object"), Qt::CaseInsensitive) == 0)
            return TXmlStreamer::ComponentFromNode(child);
    return nullptr;
}

void TCustomPaletteStorage::WriteItem(QDomElement Node, QObject *Item)
{
    EK_ASSERT(!Node.isNull() && Item);
    for (QDomElement child = Node.firstChildElement(); !child.isNull();) {
        const QDomElement next = child.nextSiblingElement();
        if (child.tagName().compare(QLatin1String("object"), Qt::CaseInsensitive) == 0)
            Node.removeChild(child);
        child = next;
    }
    QDomElement element = Document().createElement(QStringLiteral("object"));
    Node.appendChild(element);
    TXmlStreamer::ComponentToNode(*Item, element);
}

QObject *TCustomPaletteStorage::LoadPageItem(int PageIndex, int ItemIndex)
{
    std::unique_ptr<QObject> item;
    try {
        item = ReadItem(PageItemNode(PageIndex, ItemIndex));
    } catch (Exception &e) {
        e.SetMessage(
            QCoreApplication::translate("TCustomPaletteStorage", "%1: Seite %2, Eintrag %3: %4")
                .arg(FSource)
                .arg(PageIndex + 1)
                .arg(ItemIndex + 1)
                .arg(e.Message()));
        throw;
    }
    if (!item)
        return nullptr;
    QObject *owner = ItemOwner();
    if (item->parent() != owner) {
        if (!item->objectName().isEmpty())
            for (const QObject *child : owner->children())
                if (child->objectName().compare(item->objectName(), Qt::CaseInsensitive) == 0)
                    throw Exception(QStringLiteral("A component named %1 already exists")
                                        .arg(item->objectName()));
        item->setParent(owner);
    }
    QObject *result = item.release(); // owned by ItemOwner
    ItemNotification(result, TItemOperation::opInsert);
    return result;
}

void TCustomPaletteStorage::StorePageItem(int PageIndex, int ItemIndex, QObject *Value)
{
    WriteItem(PageItemNode(PageIndex, ItemIndex), Value);
}

QObject *TCustomPaletteStorage::CreateItem(const QString &ItemClass)
{
    std::unique_ptr<QObject> item = TEkComponentRegistry::Instance().CreateObject(ItemClass);
    item->setParent(ItemOwner());
    QObject *result = item.release(); // owned by ItemOwner
    ItemNotification(result, TItemOperation::opInsert);
    return result;
}

void TCustomPaletteStorage::ReleaseItem(QObject *AItem)
{
    if (!AItem)
        return;
    ItemNotification(AItem, TItemOperation::opRemove);
    std::unique_ptr<QObject> owned(AItem); // frees the item
    owned->setParent(nullptr);
}

void TCustomPaletteStorage::FlushItems()
{
    for (int page = 0; page < PageCount(); ++page)
        for (int index = 0; index < GetPageItemCount(page); ++index)
            if (QObject *item = LoadPageItem(page, index))
                StorePageItem(page, index, item);
    SaveStorage(FileName());
}

// --- TRStoXMLConverter ---------------------------------------------------------------------

bool TRStoXMLConverter::CheckFormat(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(4) == "RS02";
}

void TRStoXMLConverter::ConvertFile(const QString &AFileName, TCustomPaletteStorage &Target)
{
    TRStoXMLConverter converter(Target);
    converter.ConvertFile(AFileName);
}

int TRStoXMLConverter::IndexOfName(const QString &Name, const QString &Prefix)
{
    if (!Name.startsWith(Prefix)) // case-sensitive
        return -1;
    qsizetype end = Prefix.size();
    while (end < Name.size() && Name[end].isDigit() && Name[end].unicode() < 128)
        ++end;
    if (end == Prefix.size())
        return -1;
    bool ok = false;
    const int index = Name.mid(Prefix.size(), end - Prefix.size()).toInt(&ok);
    return ok ? index : -1;
}

void TRStoXMLConverter::ConvertFile(const QString &AFileName)
{
    const QByteArray data = ReadFileContentOrThrow(AFileName, cMaxTextFileSize);
    const auto fail = [&AFileName](const QString &text) {
        throw Exception(QStringLiteral("%1: %2").arg(AFileName, text));
    };
    try {
        TEkBinaryReader in(data);
        if (data.size() < 4 || in.ReadBytes(4) != "RS02")
            fail(QStringLiteral("Invalid storage version!"));
        const int sectionCount = in.ReadUInt16();
        const int valueCount = in.ReadUInt16();
        std::map<quint16, QString> sections;
        for (int i = 0; i < sectionCount; ++i) {
            const quint16 key = in.ReadUInt16();
            in.ReadUInt16(); // read and not used
            const QString name = DecodeWindows1252(in.ReadBytes(in.ReadByte()));
            if (!sections.emplace(key, name).second)
                fail(QCoreApplication::translate(
                    "TCustomPaletteStorage", "Doppelter Abschnittsschlüssel %1")
                         .arg(key));
        }
        for (int i = 0; i < valueCount; ++i) {
            const quint16 key = in.ReadUInt16();
            const QString valueName = DecodeWindows1252(in.ReadBytes(in.ReadByte()));
            const quint16 type = in.ReadUInt16();
            const auto section = sections.find(key);
            if (section == sections.end())
                fail(QCoreApplication::translate(
                    "TCustomPaletteStorage", "Abschnittsschlüssel %1 fehlt")
                         .arg(key));
            const int page = IndexOfName(section->second, QStringLiteral("Page"));
            const int item = IndexOfName(valueName, QStringLiteral("Item"));
            switch (type) {
            case 1: { // text
                const QString text = DecodeWindows1252(in.ReadBytes(in.ReadInt32()));
                if (page < 0) {
                    QDomElement links = TCustomPaletteStorage::ChildNode(
                        FStorage.RootNode(), QStringLiteral("links"));
                    while (!links.firstChild().isNull())
                        links.removeChild(links.firstChild());
                    for (const QString &line : SplitTextLines(text)) {
                        QDomElement link
                            = FStorage.Document().createElement(QStringLiteral("link"));
                        link.appendChild(FStorage.Document().createTextNode(line));
                        links.appendChild(link);
                    }
                } else if (item < 0)
                    FStorage.SetPageCaption(page, text);
                else
                    TCustomPaletteStorage::WriteAttribute(
                        FStorage.PageItemNode(page, item), QStringLiteral("Name"), text, QString());
                break;
            }
            case 2: { // component
                const QByteArray stream = in.ReadBytes(in.ReadInt32());
                QDomElement target = FStorage.PageItemNode(page, item);
                QDomElement object = FStorage.Document().createElement(QStringLiteral("object"));
                target.appendChild(object);
                TXmlStreamer::StreamToNode(stream, object);
                break;
            }
            case 3: { // integer
                const qint32 value = in.ReadInt32();
                if (page < 0)
                    FStorage.SetPageCount(value);
                else
                    FStorage.SetPageItemCount(page, value);
                break;
            }
            default:
                fail(QCoreApplication::translate("TCustomPaletteStorage", "ungültiger Datentyp"));
            }
        }
        if (!in.AtEnd())
            fail(QCoreApplication::translate(
                "TCustomPaletteStorage", "Ungültige Daten nach dem letzten Eintrag"));
    } catch (const EStreamError &error) {
        fail(error.Message());
    }
}
