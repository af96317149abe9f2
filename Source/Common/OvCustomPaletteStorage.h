#pragma once
// Palettes: named pages, each an ordered row of items (components, as a rule actions),
// kept in an XML document and handed out as live components. Every palette of the
// system derives its storage from TCustomPaletteStorage; old binary stores ("RS02") are
// converted on loading, so callers never see that format.

#include "Common/EkClasses.h"
#include "Common/OvDomChildIndex.h"
#include "Common/OvDomRead.h"

#include <QDomDocument>
#include <QObject>
#include <QStringList>
#include <memory>
#include <unordered_map>

class QIODevice;

class IPaletteStorage : public virtual IInterface
{
public:
    virtual QString FileName() const = 0;
    virtual QObject *ItemOwner() = 0;
    virtual QString GetPageCaption(int PageIndex) = 0;
    virtual int PageCount() = 0;
    virtual int GetPageItemCount(int PageIndex) = 0;
    virtual void SetFileName(const QString &Value) = 0;
    virtual void SetPageCaption(int PageIndex, const QString &Value) = 0;
    virtual void SetPageCount(int Value) = 0;
    virtual void SetPageItemCount(int PageIndex, int Value) = 0;
    virtual void ClearStorage() = 0;
    virtual void LoadStorage(const QString &AFileName) = 0;
    virtual void SaveStorage(const QString &AFileName) = 0;
    virtual void LoadFromStream(QIODevice &Stream) = 0;
    virtual void SaveToStream(QIODevice &Stream) = 0;
    // The item as a live component owned by ItemOwner, or null.
    virtual QObject *LoadPageItem(int PageIndex, int ItemIndex) = 0;
    virtual void StorePageItem(int PageIndex, int ItemIndex, QObject *Value) = 0;
    virtual QObject *CreateItem(const QString &ItemClass) = 0;
    virtual void ReleaseItem(QObject *AItem) = 0;
    virtual bool UseTemp() const = 0;
    virtual void SetUseTemp(bool Value) = 0;
    virtual QString DefaultStorageExtension() const = 0;
};

// The operations of ItemNotification.
enum class TItemOperation { opInsert, opRemove };

// The most pages, and items of one page, a palette file claims where it holds fewer:
// a few more stand for empty places, as a writer may leave them; a claim above these is
// a damaged file, read with what it holds and told (LoadNotes).
inline constexpr int cMaxPalettePages = 1000;
inline constexpr int cMaxPaletteItemsPerPage = 65535;

// The one storage implementation: two slots (static and temporary), each a file name
// and an XML document; UseTemp selects the slot every operation works on. Not
// reference counted: its owner frees it.
class TCustomPaletteStorage : public QObject, public virtual IPaletteStorage
{
    Q_OBJECT
public:
    explicit TCustomPaletteStorage(QObject *AOwner = nullptr);
    ~TCustomPaletteStorage() override;

    QString FileName() const override { return FFileName[FUseTemp]; }
    void SetFileName(const QString &Value) override;
    QString StaticFileName() const { return FFileName[0]; }
    void SetStaticFileName(const QString &Value) { FFileName[0] = Value; }
    // What the last load read of a damaged file where it read on (claims of far more pages
    // or items than the file holds), each naming the file; empty for a sound file.
    const QStringList &LoadNotes() const { return FLoadNotes; }
    QObject *ItemOwner() override;
    QString GetPageCaption(int PageIndex) override;
    int PageCount() override;
    int GetPageItemCount(int PageIndex) override;
    void SetPageCaption(int PageIndex, const QString &Value) override;
    void SetPageCount(int Value) override;
    void SetPageItemCount(int PageIndex, int Value) override;
    void ClearStorage() override;
    void LoadStorage(const QString &AFileName) override;
    void SaveStorage(const QString &AFileName) override;
    void LoadFromStream(QIODevice &Stream) override;
    void SaveToStream(QIODevice &Stream) override;
    QObject *LoadPageItem(int PageIndex, int ItemIndex) override;
    void StorePageItem(int PageIndex, int ItemIndex, QObject *Value) override;
    QObject *CreateItem(const QString &ItemClass) override;
    void ReleaseItem(QObject *AItem) override;
    bool UseTemp() const override { return FUseTemp; }
    void SetUseTemp(bool Value) override { FUseTemp = Value; }
    QString DefaultStorageExtension() const override { return QStringLiteral("xml"); }

    // LoadStorage on the static slot, whatever UseTemp is.
    void StaticLoadStorage(const QString &AFileName);
    // Loads every item and stores it back at its place, then saves under FileName.
    void FlushItems();

    // Elements of the current document; each is created, empty, when missing.
    QDomDocument &Document() { return FXml[FUseTemp]; }
    QDomElement RootNode();
    QDomElement PagesNode();
    QDomElement PageNode(int PageIndex);
    QDomElement PageItemNode(int PageIndex, int ItemIndex);

    // The first child element of that name (compared without regard to case), created
    // when missing.
    static QDomElement ChildNode(QDomElement Parent, const QString &Name);
    // Writes an attribute unless the value equals its default (an attribute already
    // present then keeps its old value).
    static void WriteAttribute(
        QDomElement Element, const QString &Name, const QString &Value, const QString &Default);

protected:
    virtual void AfterLoad() { }
    virtual void BeforeSave() { }
    virtual std::unique_ptr<QObject> ReadItem(const QDomElement &Node);
    virtual void ItemNotification(QObject *Item, TItemOperation Operation)
    {
        Q_UNUSED(Item);
        Q_UNUSED(Operation);
    }
    virtual void WriteItem(QDomElement Node, QObject *Item);
    // The elements a palette file of this kind may hold, counted before its tree is built
    // (none by default).
    virtual TXmlCountBounds ReadBounds() const { return {}; }

private:
    int CountOf(const QDomElement &Element);
    void ReadDocument(const QByteArray &Data, const QString &Source);
    // Fixes every page and item count of a document just read to at most the number of
    // elements present; a claim above the bounds is noted.
    void BoundCounts();
    // Gives every page and item up to its count an element, so that a written file
    // keeps its empty pages under that bound.
    void CompleteCounts();
    // Forgets the element indexes of the current slot (its document was cleared or replaced).
    void ResetIndexes();

    // Per slot the children of the document element, of "palette", of "pages" and of
    // each page element, each found at once: a palette of thousands of items is read,
    // shown and written in time linear in its items.
    struct TSlotIndexes {
        TDomChildIndex Root;
        TDomChildIndex Palette;
        TDomChildIndex Pages;
        std::unordered_map<int, TDomChildIndex> Items;
    };

    QString FFileName[2];
    QString FSource; // the file (or "stream") the items were last loaded from
    QStringList FLoadNotes;
    QDomDocument FXml[2];
    TSlotIndexes FIndexes[2];
    bool FUseTemp = false;
};

// Reads an old binary store ("RS02") into a palette storage.
class TRStoXMLConverter
{
public:
    explicit TRStoXMLConverter(TCustomPaletteStorage &AStorage)
        : FStorage(AStorage)
    {
    }

    // True when the file opens and begins with "RS02"; never raises.
    static bool CheckFormat(const QString &AFileName);
    static void ConvertFile(const QString &AFileName, TCustomPaletteStorage &Target);
    // Converts into the storage (which the caller has cleared).
    void ConvertFile(const QString &AFileName);

    // The number after a prefix ("Page12" -> 12), or -1.
    static int IndexOfName(const QString &Name, const QString &Prefix);

private:
    TCustomPaletteStorage &FStorage;
};
