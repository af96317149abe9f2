// Collections of configuration objects and the picture lists built on them: parents,
// notifications, items dropped as copies or moved, and the outline of all pictures.

#include "MachineConfigTestDoubles.h"
#include "OvCfgUnitTestSupport.h"

#include "MachineConfig/Types/OvCfgCollections.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include "Geometry/EkKonturen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Has a meta-object of its own, which lets the copy test tell it from the plain item class.
// Q_OBJECT inside a .cpp file is why the .moc file is included at the end.
class TDerivedImageDataItem : public TImageDataItem
{
    Q_OBJECT
public:
    Q_INVOKABLE TDerivedImageDataItem() = default;
};

class TCollectionSpy : public virtual INotifyDisplayGraphics, public virtual INotifySubStructure
{
public:
    void DisplayGraphicsChanged(IInterface *) override { ++Graphics; }
    void SubStructureChanged(IInterface *) override { ++Structure; }
    int Graphics = 0;
    int Structure = 0;
};

// A folder with two line pictures for the whole test.
struct TPictureFolder {
    TPictureFolder()
    {
        for (const char *name : { "a.dxf", "b.dxf" }) {
            QFile file(QDir(Dir.path()).filePath(QLatin1String(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // Each file holds a single LINE from (0, 0) to (10, 0), so an outline's element count
            // equals the number of pictures loaded.
            file.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n"
                       "0\nENDSEC\n0\nEOF\n");
        }
        TImageFileData::SetPictureFolder(Dir.path());
    }
    // The picture folder is a static setting that outlives this object. It is reset here, before
    // the member Dir removes the directory, so it does not go on naming a deleted folder.
    ~TPictureFolder() { TImageFileData::SetPictureFolder({}); }
    QTemporaryDir Dir;
};
} // namespace

TEST(ImageDataList, OutlineOfAllPicturesAndItsChanges)
{
    TPictureFolder folder;
    TCollectionSpy owner;
    TImageDataList list(&owner);
    std::vector<TCollectionNotification> told;
    list.OnNotify = [&told](TNotifyCollection *, TInterfacedCollectionItem *, TCollectionNotification Action) {
        told.push_back(Action);
    };
    EXPECT_EQ(list.QueryType(), QStringLiteral("Grafik"));
    list.AddImageData()->SetImageFileName(QStringLiteral("a"));
    IImageData *second = list.AddImageData();
    second->SetImageFileName(QStringLiteral("b"));
    // One structure notification for each added picture; setting the file names adds none.
    EXPECT_EQ(owner.Structure, 2);
    EXPECT_EQ(list.GetKontur()->Size(), 2);
    // Numbering starts at 0, so the second picture is Image1. Its parent is the owner given to the
    // list, not the list itself.
    EXPECT_EQ(list.Picture(1)->GetDisplayCaption(), QStringLiteral("Image1"));
    EXPECT_EQ(list.Picture(1)->GetParent(), static_cast<IInterface *>(&owner));

    // A picture that changes: the list's outline is made again and the owner hears it.
    const int graphics = owner.Graphics;
    second->SetImageOffsetX(5);
    EXPECT_EQ(owner.Graphics, graphics + 1);
    EXPECT_EQ(list.GetKontur()->Size(), 2);

    list.DeleteItem(0);
    EXPECT_EQ(list.GetKontur()->Size(), 1);
    EXPECT_EQ(list.Picture(0)->GetDisplayCaption(), QStringLiteral("Image1")); // numbers stay
    list.AddImageData();
    EXPECT_EQ(list.Picture(1)->GetDisplayCaption(), QStringLiteral("Image2")); // never reused
    // Only additions and the deletion are reported here, not the changed offset. The check comes
    // before ClearItems, whose notifications are therefore not covered.
    EXPECT_EQ(told, (std::vector<TCollectionNotification> { TCollectionNotification::Added,
                        TCollectionNotification::Added, TCollectionNotification::Deleting,
                        TCollectionNotification::Added }));
    list.ClearItems();
    EXPECT_EQ(list.GetImageDataCount(), 0);
}

TEST(ImageDataList, ConsolePicturesStreamAsNestedKeys)
{
    TPictureFolder folder;
    TStandardMachine machine;
    TMachineConsole *console = machine.Tables()->AddTable()->Consoles()->AddConsole();
    // Without pictures the console returns a null outline, not an empty one, so callers have to
    // test for it.
    EXPECT_EQ(console->GetKontur(), nullptr); // no picture, no outline
    IImageData *picture = console->ImageData()->AddImageData();
    picture->SetImageFileName(QStringLiteral("a"));
    picture->SetImageRotation(90);
    console->ImageData()->AddImageData()->SetImageFileName(QStringLiteral("b"));
    EXPECT_EQ(console->GetKontur()->Size(), 2);
    const QString text = QString::fromUtf8(ComponentToData(machine, true));
    EXPECT_TRUE(text.contains(QStringLiteral("ImageData.ImageFileName = 'a'"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ImageData.ImageRotation = 90"))) << text.toStdString();
    ExpectByteIdenticalRoundTrip(machine);

    // Read back, the pictures are heard by their console.
    const std::unique_ptr<QObject> read = ComponentFromData(ComponentToData(machine));
    auto *readMachine = qobject_cast<TStandardMachine *>(read.get());
    ASSERT_NE(readMachine, nullptr);
    TMachineConsole *readConsole = readMachine->Tables()->Table(0)->Consoles()->Console(0);
    ASSERT_EQ(readConsole->ImageData()->GetImageDataCount(), 2);
    EXPECT_EQ(readConsole->ImageData()->GetImageData(0)->GetImageRotation(), 90);
    // The spy listens to the console, not to the picture. The single count shows that loading
    // connected the picture to its console again, and that one change is passed on once.
    TCollectionSpy spy;
    readConsole->RegisterNotify(&spy);
    readConsole->ImageData()->GetImageData(1)->SetImageOffsetY(3);
    EXPECT_EQ(spy.Graphics, 1);
    // The spy is destroyed before the machine that was read, so it has to be taken off the console
    // first.
    readConsole->DeregisterNotify(&spy);
}

TEST(InterfacedCollection, ItemsDroppedAsCopiesOrMoved)
{
    TImageDataList list;
    TImageDataList other;
    for (int i = 0; i < 3; ++i)
        list.AddImageData()->SetImageFileName(QStringLiteral("p%1").arg(i));
    other.AddImageData()->SetImageFileName(QStringLiteral("x"));
    TDerivedImageDataItem derived;

    // Index -1 means the end. With three items the last place is 2, so a move to 3 is refused, as
    // is a move to the place the item already has.
    const struct {
        const char *Case;
        TInterfacedCollectionItem *Item;
        int Index;
        bool Move; // else copy
        bool Answer;
        QStringList After;
    } cases[] = {
        { "copy of an item of the item class to the end", other.Items(0), -1, false, true, { "p0", "p1", "p2", "x" } },
        { "copy to the front", other.Items(0), 0, false, true, { "x", "p0", "p1", "p2" } },
        { "copy of a derived class", &derived, -1, false, false, { "p0", "p1", "p2" } },
        { "move to the last place", list.Items(0), -1, true, true, { "p1", "p2", "p0" } },
        { "move to the own place", list.Items(1), 1, true, false, { "p0", "p1", "p2" } },
        { "move beyond the end", list.Items(1), 3, true, false, { "p0", "p1", "p2" } },
        { "move of another collection's item", other.Items(0), 0, true, false, { "p0", "p1", "p2" } },
    };
    for (const auto &c : cases) {
        // A fresh target for each case keeps one drop from influencing the next.
        TImageDataList target;
        for (int i = 0; i < 3; ++i)
            target.AddImageData()->SetImageFileName(QStringLiteral("p%1").arg(i));
        // The item of the moving cases is the target's own at that position.
        TInterfacedCollectionItem *item = c.Item;
        // The table can only name items of list, as the target does not exist yet; the item at the
        // same index in the target takes its place. The item of other stays as it is, which makes
        // it the foreign item whose move must be refused.
        if (c.Move && c.Item->Collection() == &list)
            item = target.Items(c.Item->Index());
        const auto names = [&target] {
            QStringList result;
            for (int i = 0; i < target.Count(); ++i)
                result << target.Picture(i)->GetImageFileName();
            return result;
        };
        // With false as the last argument the call only answers whether the drop is allowed; with
        // true it carries it out. Both calls get the same index, so the answer and the action can
        // be compared.
        EXPECT_EQ(c.Move ? item->MoveTo(&target, c.Index, false) : item->CopyTo(&target, c.Index, false), c.Answer)
            << c.Case;
        EXPECT_EQ(names(), (QStringList { "p0", "p1", "p2" })) << c.Case << ": asking changes nothing";
        if (c.Answer)
            c.Move ? item->MoveTo(&target, c.Index, true) : item->CopyTo(&target, c.Index, true);
        EXPECT_EQ(names(), c.After) << c.Case;
    }
    EXPECT_EQ(other.Count(), 1); // a dropped copy leaves the item where it was
}

TEST(InterfacedCollection, ItemsStreamAloneAndNameTheirPlace)
{
    TImageDataList list;
    list.AddImageData()->SetImageFileName(QStringLiteral("a"));
    TImageDataItem *item = list.Picture(0);
    item->SetImageOffsetX(2.5);
    const QByteArray data = item->SaveToData();
    // The data is loaded into a second item that already has its number. It takes over file name
    // and offset but stays Image1, though the source is Image0.
    TImageDataItem *copy = static_cast<TImageDataItem *>(list.AddItem());
    copy->LoadFromData(data);
    EXPECT_EQ(copy->GetImageFileName(), QStringLiteral("a"));
    EXPECT_EQ(copy->GetImageOffsetX(), 2.5);
    EXPECT_EQ(copy->GetInterfaceName(), QStringLiteral("TImageDataList[1]: Image1"));
    EXPECT_EQ(copy->GetEditClassName(), QStringLiteral("TImageDataItem"));
    EXPECT_EQ(list.IndexOfSubItem(copy), 1);
    // An item outside any collection has no parent, and the list reports it as -1.
    TImageDataItem stranger;
    EXPECT_EQ(list.IndexOfSubItem(&stranger), -1);
    EXPECT_EQ(stranger.GetParent(), nullptr);
    // The index is the current position, not the number in the caption, so it follows the move
    // from 1 to 0.
    list.MoveItem(1, 0);
    EXPECT_EQ(list.IndexOfSubItem(copy), 0);
}

#include "OvCfgCollectionsTest.moc"
