// The facets with behaviour of their own on the sample machine: the axes that move a
// unit, the magazines of a changer spindle, the place's tool menu, the tree of a unit's
// places beside their frames, and the saw's "Zusatzdaten" that stays disabled.

#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/OvCfgToolSelect.h"
#include "MachineConfig/Editor/Gui/OvCfgExplanationPictures.h"
#include "MachineConfig/Editor/Gui/RCfgAggTreeEdit.h"
#include "MachineConfig/Editor/Gui/RCfgAxisControl.h"
#include "MachineConfig/Editor/Gui/RCfgDrawingFacet.h"
#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"
#include "MachineConfig/Editor/Gui/RCfgEditFacetFrames.h"
#include "MachineConfig/Editor/Gui/RCfgMagazineList.h"
#include "MachineConfig/Editor/Gui/RCfgToolHost.h"
#include "MachineConfig/Editor/Gui/RCfgVisualization.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvToolLoader.h"

#include "Common/Gui/EkImageListLoader.h"
#include "Common/OvAccess.h"

#include <QAction>
#include <QFileInfo>
#include <QFocusEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{
class THostFacetsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        const QString config = QStringLiteral(OV_TESTDATA_DIR "/sample/config/");
        Loader.LoadConfiguration(config + "Sample.OvMDF", config + "Sample.OvTLS", config + "Sample.OvTCF");
        RegisterConfigEditFrames();
    }
    void TearDown() override
    {
        UnregisterConfigEditFrames();
        Access().SetAccessLevel(2);
        QLocale::setDefault(QLocale::system());
    }
    // The first object in the machine that Accept takes.
    IInterface *Find(const std::function<bool(IInterface *)> &Accept)
    {
        IInterface *found = nullptr;
        ForEachInTree(dynamic_cast<IInterface *>(Loader.Machine()), [&](IInterface *Obj) {
            if (!found && Accept(Obj))
                found = Obj;
        });
        return found;
    }
    IInterface *FindClass(const char *ClassName)
    {
        return Find([ClassName](IInterface *Obj) {
            return qstrcmp(dynamic_cast<QObject *>(Obj)->metaObject()->className(), ClassName) == 0;
        });
    }
    template <class TFrame> TFrame *Bind(IInterface *Obj)
    {
        auto *frame = new TFrame(&Host);
        frame->InitFrame();
        frame->SetData(Obj);
        frame->LoadData();
        return frame;
    }
    static QStringList Ticks(const QListWidget *List)
    {
        QStringList ticked;
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->checkState() == Qt::Checked)
                ticked << QString::number(i);
        return ticked;
    }

    TToolFileLoader Loader;
    QWidget Host; // frames live in a parent, as in their per-class frames
};
} // namespace

// Ticks show the unit's axes; a changed tick is written only by SaveData; without the
// interface or without edit rights the list is disabled.
TEST_F(THostFacetsFixture, AxisControlWritesOnSave)
{
    auto *unit = dynamic_cast<TCustomAggregate *>(FindClass("TDrillingUnit"));
    ASSERT_NE(unit, nullptr);
    unit->SetAxisControl(0, true);
    unit->SetAxisControl(3, false);
    auto *frame = Bind<TFrCfgAxisControl>(dynamic_cast<IInterface *>(unit));
    QListWidget *list = frame->AxisList();
    ASSERT_EQ(list->count(), 14);
    EXPECT_EQ(list->item(13)->text(), "4. Magazin");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    list->item(3)->setCheckState(Qt::Checked);
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(unit->GetAxisControl(0)); // nothing before saving
    frame->SaveData();
    EXPECT_FALSE(unit->GetAxisControl(0));
    EXPECT_TRUE(unit->GetAxisControl(3));
    EXPECT_TRUE(list->isEnabled());

    Access().SetAccessLevel(4);
    frame->SetData(nullptr);
    frame->SetData(dynamic_cast<IInterface *>(unit));
    EXPECT_FALSE(list->isEnabled());
    Access().SetAccessLevel(2);
    frame->SetData(FindClass("THorizontalDrillingSpindle")); // no axes of its own
    EXPECT_FALSE(list->isEnabled());
    frame->SaveData(); // writes nothing, breaks nothing
}

// The spindle's magazines ticked in register order; saving stores the register order;
// a magazine gone since the list was made is left alone; other objects hide the frame.
TEST_F(THostFacetsFixture, MagazineListInRegisterOrder)
{
    auto *spindle = dynamic_cast<TChgSpindle *>(FindClass("TChgSpindle"));
    ASSERT_NE(spindle, nullptr);
    ASSERT_EQ(MagazineRegister().MagazineCount(), 1);
    auto second = std::make_unique<TManualMagazine>(nullptr);
    auto third = std::make_unique<TManualMagazine>(nullptr);
    IMagazine *first = MagazineRegister().GetMagazine(0);
    while (spindle->MagazineCount() > 0)
        spindle->RemoveMagazine(spindle->Magazine(0));
    spindle->AddMagazine(third.get());
    spindle->AddMagazine(first);

    auto *frame = Bind<TFrCfgMagazineList>(dynamic_cast<IInterface *>(spindle));
    EXPECT_FALSE(frame->isHidden());
    ASSERT_EQ(frame->ListBox()->count(), 3);
    EXPECT_EQ(Ticks(frame->ListBox()), (QStringList{ "0", "2" }));
    frame->SaveData();
    ASSERT_EQ(spindle->MagazineCount(), 2);
    EXPECT_EQ(spindle->Magazine(0), first);
    EXPECT_EQ(spindle->Magazine(1), static_cast<IMagazine *>(third.get()));

    frame->ListBox()->item(1)->setCheckState(Qt::Checked);
    second.reset(); // gone from the register while the frame still lists it
    frame->SaveData();
    EXPECT_EQ(spindle->MagazineCount(), 2);

    frame->SetData(FindClass("TDrillingUnit"));
    EXPECT_TRUE(frame->isHidden());
}

// The place's tool: its caption in the edit; the three commands by what the place holds;
// the select menu lists the register's tools once with the held one disabled and ends
// with a separator; choosing, removing and editing act at once.
TEST_F(THostFacetsFixture, ToolHostMenu)
{
    IInterface *placeObj = Find([](IInterface *Obj) {
        auto *host = Supports<ICfgToolHost>(Obj);
        return host && host->GetAbstractTool();
    });
    ASSERT_NE(placeObj, nullptr);
    auto *place = Supports<ICfgToolHost>(placeObj);
    IAbstractTool *held = place->GetAbstractTool();
    auto *frame = Bind<TFrCfgToolHost>(placeObj);
    QList<IInterface *> edited;
    frame->EditTool = [&](IInterface *Tool) {
        edited << Tool;
        return true;
    };
    auto *caption = Supports<IDisplayCaption>(held);
    EXPECT_EQ(frame->ToolInfoEdit()->text(), caption ? caption->GetDisplayCaption() : held->GetDescription());

    const struct
    {
        bool Tool;
        bool Locked;
        bool Edit, Select, Remove;
    } states[] = { { true, false, true, true, true }, { true, true, true, false, true }, { false, false, false, true, false } };
    for (const auto &s : states) {
        SCOPED_TRACE(std::to_string(s.Tool) + std::to_string(s.Locked));
        place->SetAbstractTool(s.Tool ? held : nullptr);
        place->SetToolLocked(s.Locked);
        frame->UpdateActions();
        EXPECT_EQ(frame->EditToolAction()->isEnabled(), s.Edit);
        EXPECT_EQ(frame->SelectToolAction()->isEnabled(), s.Select);
        EXPECT_EQ(frame->RemoveToolAction()->isEnabled(), s.Remove);
    }
    place->SetToolLocked(false);
    place->SetAbstractTool(held);

    // Pictures by tool category; a category without one gets none.
    TEkImageList classImages(16, 16);
    QImage drill(16, 16, QImage::Format_ARGB32);
    drill.fill(Qt::red);
    classImages.Add(drill); // drill tools only
    frame->ToolClassImages = [&classImages] { return &classImages; };
    frame->FillSelectToolMenu();
    const QList<QAction *> items = frame->SelectToolMenu()->actions();
    ASSERT_FALSE(items.isEmpty());
    const std::vector<TToolSelectEntry> entries = ToolSelectEntries(place);
    ASSERT_EQ(entries.size(), static_cast<size_t>(items.size()));
    int pictured = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].Tool)
            continue;
        const bool icon = !items[static_cast<int>(i)]->icon().isNull();
        EXPECT_EQ(icon, entries[i].ImageIndex == 0) << entries[i].Caption.toStdString();
        pictured += icon ? 1 : 0;
    }
    EXPECT_GT(pictured, 0);
    EXPECT_TRUE(items.last()->isSeparator());
    QSet<quintptr> seen; // tools, not texts: two tools may read alike
    QAction *other = nullptr;
    int disabled = 0;
    for (QAction *item : items) {
        if (item->isSeparator())
            continue;
        const auto tool = item->data().value<quintptr>();
        EXPECT_FALSE(seen.contains(tool)) << item->text().toStdString();
        seen.insert(tool);
        disabled += item->isEnabled() ? 0 : 1;
        if (item->isEnabled() && !other)
            other = item;
    }
    EXPECT_EQ(disabled, 1); // the held tool
    ASSERT_NE(other, nullptr);
    other->trigger();
    EXPECT_NE(place->GetAbstractTool(), held);
    EXPECT_EQ(frame->ToolInfoEdit()->text(), other->text());

    QTest::mouseDClick(frame->ToolInfoEdit(), Qt::LeftButton);
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.first(), dynamic_cast<IInterface *>(place->GetAbstractTool()));

    frame->RemoveToolAction()->trigger();
    EXPECT_EQ(place->GetAbstractTool(), nullptr);
    EXPECT_TRUE(frame->ToolInfoEdit()->text().isEmpty());

    // The place changed elsewhere: the text follows its notification.
    place->SetAbstractTool(held);
    EXPECT_FALSE(frame->ToolInfoEdit()->text().isEmpty());
    Access().SetAccessLevel(4);
    frame->SetData(nullptr);
    frame->SetData(placeObj);
    EXPECT_FALSE(frame->ToolInfoEdit()->isEnabled());
    QTest::mouseDClick(frame->ToolInfoEdit(), Qt::LeftButton);
    EXPECT_EQ(edited.size(), 1); // a disabled edit opens nothing
}

// A drilling unit's frame shows its spindles as a tree in set-up mode, without dragging,
// renaming or a set-up mode command; the chosen spindle's frame is shown beside it and
// saved when another is chosen.
TEST_F(THostFacetsFixture, UnitFrameEditsItsSpindlesInATree)
{
    IInterface *unit = FindClass("TDrillingUnit");
    ASSERT_NE(unit, nullptr);
    auto *frame = Bind<TFrCfgEditDrillingUnit>(unit);
    auto *treeEdit = frame->findChild<TFrCfgAggTreeEdit *>();
    ASSERT_NE(treeEdit, nullptr);
    TFrCfgBaseTree *tree = treeEdit->Tree();
    auto *spindles = Supports<ISubStructure>(unit);
    ASSERT_NE(spindles, nullptr);
    ASSERT_GE(spindles->SubItemCount(), 2);
    EXPECT_EQ(tree->TreeView()->topLevelItemCount(), spindles->SubItemCount()); // all, as in set-up mode
    EXPECT_TRUE(tree->ConfigMode());
    EXPECT_FALSE(tree->ConfigModeAction()->isVisible());
    EXPECT_EQ(tree->CreateDragData(spindles->GetSubItem(0)), nullptr);

    IInterface *first = spindles->GetSubItem(0);
    IInterface *second = spindles->GetSubItem(1);
    tree->SetFocusedIntf(first);
    tree->UpdateActions();
    EXPECT_FALSE(tree->RenameAction()->isVisible());
    ASSERT_NE(treeEdit->EditFrame(), nullptr);
    EXPECT_EQ(treeEdit->EditFrame()->metaObject(), EditFrameClassList().FindEditFrameClass(first));
    EXPECT_TRUE(SameObject(treeEdit->EditFrame()->Data(), first));

    // A value typed but not yet written reaches the spindle when the focus moves on.
    const QList<QLineEdit *> edits = treeEdit->EditFrame()->findChildren<QLineEdit *>("EditOffsetX");
    ASSERT_FALSE(edits.isEmpty());
    edits.first()->setText(QStringLiteral("77"));
    tree->SetFocusedIntf(second);
    EXPECT_DOUBLE_EQ(Supports<IGeoOffset>(first)->GetOffsetX(), 77.0);
    EXPECT_TRUE(SameObject(treeEdit->EditFrame()->Data(), second));
}

// A new, non-blank tool identifier opens "Zusatzdaten" of a router; the saw keeps it
// disabled as a whole.
TEST_F(THostFacetsFixture, SawKeepsUserDataDisabled)
{
    const struct
    {
        const QMetaObject *Frame;
        std::function<std::unique_ptr<TCustomTool>()> Make;
        bool Opens;
    } cases[] = {
        { &TFrCfgEditRouterTool::staticMetaObject, [] { return std::make_unique<TRouterTool>(nullptr); }, true },
        { &TFrCfgEditSawTool::staticMetaObject, [] { return std::make_unique<TSawTool>(nullptr); }, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Frame->className());
        std::unique_ptr<TCustomTool> tool = c.Make();
        auto *frame = qobject_cast<TFrCfgEditCustomTool *>(CreateEditFrame(c.Frame, &Host));
        ASSERT_NE(frame, nullptr);
        frame->InitFrame();
        frame->SetData(dynamic_cast<IInterface *>(tool.get()));
        frame->LoadData();
        ASSERT_GE(frame->UserDataPageIndex(), 0);
        tool->SetToolId(QStringLiteral(" "));
        EXPECT_FALSE(frame->PageControl()->isTabEnabled(frame->UserDataPageIndex()));
        tool->SetToolId(QStringLiteral("W1"));
        EXPECT_EQ(frame->PageControl()->isTabEnabled(frame->UserDataPageIndex()), c.Opens);
        frame->SetData(nullptr);
        delete frame;
    }
}

// "Visualisierung" of a unit: its picture bound to the unit's picture, the rotation
// picture and the track bar only where the unit has them.
TEST_F(THostFacetsFixture, VisualisationPageOfUnits)
{
    const struct
    {
        const char *Class;
        bool RotationPicture;
    } cases[] = { { "TChgSpindle", false }, { "TDrillingUnit", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Class);
        IInterface *unit = FindClass(c.Class);
        ASSERT_NE(unit, nullptr);
        TFrEditBaseFrame *frame = CreateEditFrame(EditFrameClassList().FindEditFrameClass(unit), &Host);
        frame->InitFrame();
        frame->SetData(unit);
        frame->LoadData();
        auto *page = frame->findChild<TFrCfgVisualization *>();
        ASSERT_NE(page, nullptr);
        auto *picture = dynamic_cast<QObject *>(unit)->property("Image").value<QObject *>();
        EXPECT_EQ(dynamic_cast<QObject *>(page->BaseImage()->Data()), picture);
        EXPECT_EQ(page->RotImage()->Data() != nullptr, c.RotationPicture);
        EXPECT_EQ(page->RotImage()->isHidden(), !c.RotationPicture);
        auto *fileName = qobject_cast<QLineEdit *>(page->BaseImage()->Control("EditFileName"));
        fileName->setText(QStringLiteral("Einheit.dxf"));
        frame->SaveData();
        EXPECT_EQ(Supports<IImageData>(dynamic_cast<IInterface *>(picture))->GetImageFileName(), "Einheit.dxf");
        frame->SetData(nullptr);
        delete frame;
    }
    // A unit with a rotation picture shows it, bound to that picture.
    THorizontalAggregate aggregate(nullptr);
    auto *frame = Bind<TFrCfgEditCustomHorizontalAggregate>(dynamic_cast<IInterface *>(&aggregate));
    auto *page = frame->findChild<TFrCfgVisualization *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dynamic_cast<QObject *>(page->RotImage()->Data()), aggregate.property("RotImageData").value<QObject *>());
    EXPECT_FALSE(page->RotImage()->isHidden());
    frame->SetData(nullptr);
}

// "Visualisierung" of a place of an aggregate hides while the picture dialog cannot show
// the place; that of a horizontal spindle stays visible and is disabled then.
TEST_F(THostFacetsFixture, PictureCommandOfPlacesAndSpindles)
{
    const struct
    {
        const char *Class;
        bool Visible;
    } cases[] = { { "TDrillingUnitSawSpindle", false }, { "THorizontalDrillingSpindle", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Class);
        IInterface *obj = FindClass(c.Class);
        ASSERT_NE(obj, nullptr);
        auto *frame = qobject_cast<TFrCfgEditFacetPages *>(
            CreateEditFrame(EditFrameClassList().FindEditFrameClass(obj), &Host));
        ASSERT_NE(frame, nullptr);
        frame->InitFrame();
        frame->SetData(obj);
        ASSERT_NE(frame->ImageDataAction(), nullptr);
        EXPECT_EQ(frame->ImageDataAction()->isVisible(), c.Visible);
        EXPECT_FALSE(frame->ImageDataAction()->isEnabled()); // places carry no pictures of their own
        frame->SetData(nullptr);
        delete frame;
    }
}

// A carrier's frame draws the carrier.
TEST_F(THostFacetsFixture, CarrierFrameDrawsItsCarrier)
{
    TCarrier carrier(nullptr);
    auto *frame = Bind<TFrCfgEditCarrier>(dynamic_cast<IInterface *>(&carrier));
    auto *drawing = frame->findChild<TFrCfgDrawingFacet *>();
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(SameObject(drawing->Data(), dynamic_cast<IInterface *>(&carrier)));
    frame->SetData(nullptr);
    EXPECT_EQ(drawing->Data(), nullptr);
}

// The explanation picture of a router frame follows the focused field and the page, is
// loaded once per change, and the page "Schnittdaten" loads none.
TEST_F(THostFacetsFixture, ExplanationPicturesFollowFieldAndPage)
{
    QTemporaryDir pictures;
    for (const char *name : { "Router1_bas.png", "Router_D.bmp", "Router_Sz.png", "Router_Sx.png" }) {
        QPixmap pixel(2, 2);
        pixel.fill(Qt::red);
        ASSERT_TRUE(pixel.save(pictures.filePath(name), QByteArray(name).endsWith("png") ? "PNG" : "BMP"));
    }
    TRouterTool tool(nullptr);
    auto *frame = new TFrCfgEditRouterTool(&Host);
    TCfgExplanationPictures *shown = frame->Pictures();
    ASSERT_NE(shown, nullptr);
    shown->Folder = pictures.path();
    frame->InitFrame();
    frame->SetData(dynamic_cast<IInterface *>(&tool));
    frame->LoadData();
    const auto enter = [&](const char *Facet, const char *Control) {
        QWidget *edit = frame->FacetFrame(Facet)->Control(Control);
        QFocusEvent event(QEvent::FocusIn);
        QCoreApplication::sendEvent(edit, &event);
    };
    const auto file = [&] { return QFileInfo(shown->LoadedFile()).fileName(); };
    frame->PageControl()->setCurrentIndex(0);
    shown->SetActiveFieldIndex(0);
    EXPECT_EQ(file(), "Router1_bas.png");
    enter("ToolGeometryCyl", "EditDiameter");
    EXPECT_EQ(file(), "Router_D.bmp");
    enter("ToolGeometryCyl", "EditLength"); // no such file: no picture
    EXPECT_EQ(file(), "");
    enter("ToolGeometryCyl", "EditDiameter");
    const int loads = shown->LoadCount();
    frame->PageControl()->setCurrentIndex(1);
    EXPECT_EQ(shown->LoadCount(), loads + 1);
    EXPECT_EQ(file(), "Router_Sz.png"); // the field index set on the first page
    enter("ToolDist", "EditSafetyDistXY");
    EXPECT_EQ(file(), "Router_Sx.png");
    const int before = shown->LoadCount();
    frame->PageControl()->setCurrentIndex(2);
    EXPECT_EQ(shown->LoadCount(), before);
    frame->SetData(nullptr);
    delete frame;
}
