// The machine drawing in the editor window on the sample machine: picking a place with
// the mouse, moving a tool from place to place by drag and drop, dropping it on empty
// space to remove it, and the tool actions following the selection.

#include "EditorWindowFixture.h"

#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/Gui/OvCfgDragData.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/Gui/RCfgDrawing.h"
#include "MachineConfig/Types/OvCfgToolActions.h"

#include "Common/Gui/RBasePalette.h"

#include "Geometry/EkRealWorld.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <map>

namespace
{
// Drag events as the system sends them to the paint box; true when the drop was taken.
bool DropOnDrawing(TFrCfgMachineDrawing *Drawing, QMimeData *Data, const QPoint &Pos)
{
    QWidget *box = Drawing->PaintBox();
    QDragEnterEvent enter(Pos, Qt::MoveAction | Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(Pos), Qt::MoveAction | Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
    return drop.isAccepted();
}

class TDrawingFixture : public TEditorWindowFixture
{
protected:
    void SetUp() override
    {
        TEditorWindowFixture::SetUp();
        Answer = QMessageBox::No;
        Window->show();
        Drawing = Window->MachineDrawing();
        Drawing->Rescale();
        // A pixel for every place that can be picked, and one far from all places; the
        // scan is slow, and the same for every test: once, by the places' identifiers.
        static std::map<QString, QPoint> pixelsById;
        static QPoint empty;
        QWidget *box = Drawing->PaintBox();
        if (pixelsById.empty())
            for (int y = 2; y < box->height(); y += 6)
                for (int x = 2; x < box->width(); x += 6) {
                    auto *id = Supports<IIdentifier>(dynamic_cast<IInterface *>(Drawing->FindNearestHost(QPoint(x, y))));
                    if (id)
                        pixelsById.emplace(id->GetIdentifier(), QPoint(x, y));
                    else if (empty.isNull())
                        empty = QPoint(x, y);
                }
        ForEachInTree(dynamic_cast<IInterface *>(Global->Machine()), [this](IInterface *Obj) {
            auto *host = Supports<ICfgToolHost>(Obj);
            auto *id = Supports<IIdentifier>(Obj);
            if (host && id && pixelsById.count(id->GetIdentifier()))
                Pixels.emplace(host, pixelsById[id->GetIdentifier()]);
        });
        Empty = empty;
    }
    // Two places with drill tools that the drawing can pick.
    bool TwoDrillPlaces(ICfgToolHost *&A, ICfgToolHost *&B) const
    {
        A = B = nullptr;
        for (const auto &[host, pixel] : Pixels) {
            IAbstractTool *tool = host->GetAbstractTool();
            if (!tool || !Supports<IDrillTool>(dynamic_cast<IInterface *>(tool)) || host->GetToolLocked())
                continue;
            (A ? B : A) = host;
            if (B)
                return true;
        }
        return false;
    }

    TFrCfgMachineDrawing *Drawing = nullptr;
    std::map<ICfgToolHost *, QPoint> Pixels;
    QPoint Empty;
};
} // namespace

TEST_F(TDrawingFixture, DrawsTheMachineWithTablesAndPlaces)
{
    EXPECT_EQ(Drawing->DisplayItemCount(), 3); // background, tables, machine
    EXPECT_FALSE(Drawing->RealWorld().IsNullRange());
    EXPECT_GE(Pixels.size(), 4u);
    EXPECT_FALSE(Empty.isNull());
    // Binding the same machine again keeps the items.
    TDisplayItem *first = Drawing->GetDisplayItem(0);
    Drawing->SetData(Drawing->Data());
    EXPECT_EQ(Drawing->GetDisplayItem(0), first);
}

// The machine's own dialog left with Abbruch (which reads the machine's units anew) and
// with OK: the drawing still shows and picks every place it did before.
TEST_F(TDrawingFixture, TheMachineDialogLeavesTheDrawingWhole)
{
    const auto pickedIds = [this] {
        QStringList ids;
        for (const auto &[host, pixel] : Pixels) {
            auto *id = Supports<IIdentifier>(dynamic_cast<IInterface *>(Drawing->FindNearestHost(pixel)));
            ids << (id ? id->GetIdentifier() : QStringLiteral("<nichts>"));
        }
        return ids;
    };
    // The program's edit frames, for this test only.
    struct TRegisteredFrames {
        TRegisteredFrames() { RegisterConfigEditFrames(); }
        ~TRegisteredFrames() { UnregisterConfigEditFrames(); }
    } const registered;
    const QStringList before = pickedIds();
    ASSERT_FALSE(before.contains(QStringLiteral("<nichts>")));
    for (const bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Abbruch");
        bool clicked = false;
        QTimer::singleShot(0, [ok, &clicked] {
            if (auto *dialog = qobject_cast<TFormCfgCustomEdit *>(QApplication::activeModalWidget())) {
                (ok ? dialog->OkButton() : dialog->CancelButton())->click();
                clicked = true;
            }
        });
        EditConfigData(dynamic_cast<IInterface *>(Global->Machine()));
        ASSERT_TRUE(clicked);
        EXPECT_EQ(pickedIds().join(' ').toStdString(), before.join(' ').toStdString());
    }
}

TEST_F(TDrawingFixture, PressPicksThePlaceAndTheTreeFollows)
{
    ICfgToolHost *a = nullptr;
    ICfgToolHost *b = nullptr;
    ASSERT_TRUE(TwoDrillPlaces(a, b));
    QTest::mousePress(Drawing->PaintBox(), Qt::LeftButton, {}, Pixels[a]);
    QTest::mouseRelease(Drawing->PaintBox(), Qt::LeftButton, {}, Pixels[a]);
    EXPECT_EQ(Drawing->SelectedHost(), a);
    EXPECT_TRUE(Drawing->ToolEditAction()->isEnabled());
    EXPECT_TRUE(SameObject(Window->MachineTree()->FocusedIntf(), dynamic_cast<IInterface *>(a)));
    // Far from every place the selection goes and with it the tool commands.
    QTest::mousePress(Drawing->PaintBox(), Qt::LeftButton, {}, Empty);
    EXPECT_EQ(Drawing->SelectedHost(), nullptr);
    EXPECT_FALSE(Drawing->ToolEditAction()->isEnabled());
    EXPECT_FALSE(Drawing->ToolRemoveAction()->isEnabled());
}

TEST_F(TDrawingFixture, DragAToolFromPlaceToPlaceAndOffTheMachine)
{
    ICfgToolHost *a = nullptr;
    ICfgToolHost *b = nullptr;
    ASSERT_TRUE(TwoDrillPlaces(a, b));
    IAbstractTool *tool = a->GetAbstractTool();
    b->SetAbstractTool(nullptr);
    QTest::mousePress(Drawing->PaintBox(), Qt::LeftButton, {}, Pixels[a]);
    std::unique_ptr<QMimeData> data(Drawing->CreateDragData());
    ASSERT_NE(data, nullptr);
    // Back onto its own place: refused, nothing changes.
    EXPECT_FALSE(DropOnDrawing(Drawing, data.get(), Pixels[a]));
    EXPECT_EQ(a->GetAbstractTool(), tool);
    EXPECT_TRUE(DropOnDrawing(Drawing, data.get(), Pixels[b]));
    EXPECT_EQ(a->GetAbstractTool(), nullptr);
    EXPECT_EQ(b->GetAbstractTool(), tool);
    EXPECT_EQ(Drawing->SelectedHost(), b);
    EXPECT_TRUE(SameObject(Window->MachineTree()->FocusedIntf(), dynamic_cast<IInterface *>(b)));

    // From B onto empty space: the trash, B is empty.
    QTest::mousePress(Drawing->PaintBox(), Qt::LeftButton, {}, Pixels[b]);
    std::unique_ptr<QMimeData> off(Drawing->CreateDragData());
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(DropOnDrawing(Drawing, off.get(), Empty));
    EXPECT_EQ(b->GetAbstractTool(), nullptr);

    // A tool from the palette is not thrown away on empty space.
    std::unique_ptr<QMimeData> palette(TCfgDragData::ForTool(tool, nullptr));
    EXPECT_FALSE(DropOnDrawing(Drawing, palette.get(), Empty));
    EXPECT_TRUE(DropOnDrawing(Drawing, palette.get(), Pixels[a]));
    EXPECT_EQ(a->GetAbstractTool(), tool);
}

// The whole way: a tool moved in the drawing and a table renamed, then "Speichern"; the
// saved machine and fitting read back show both.
TEST_F(TDrawingFixture, SaveKeepsTheMovedToolAndTheRenamedTable)
{
    ICfgToolHost *a = nullptr;
    ICfgToolHost *b = nullptr;
    ASSERT_TRUE(TwoDrillPlaces(a, b));
    b->SetAbstractTool(nullptr);
    const QString toolId = Supports<IIdentifier>(dynamic_cast<IInterface *>(a->GetAbstractTool()))->GetIdentifier();
    const QString bId = Supports<IIdentifier>(dynamic_cast<IInterface *>(b))->GetIdentifier();
    QTest::mousePress(Drawing->PaintBox(), Qt::LeftButton, {}, Pixels[a]);
    std::unique_ptr<QMimeData> data(Drawing->CreateDragData());
    ASSERT_TRUE(DropOnDrawing(Drawing, data.get(), Pixels[b]));
    ASSERT_GT(Global->Machine()->Tables()->Count(), 0);
    Global->Machine()->Tables()->Items(0)->SetEditCaption(QStringLiteral("Links"));
    Window->SaveAction()->trigger();

    std::unique_ptr<TAbstractMachine> saved = LoadMachineFile(Conf("Sample.OvMDF"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Tables()->Items(0)->GetDisplayCaption(), "Links");
    QFile fitting(Conf("Sample.OvTCF"));
    ASSERT_TRUE(fitting.open(QIODevice::ReadOnly));
    const QStringList lines = ToolFittingLines(fitting.readAll(), fitting.fileName());
    EXPECT_TRUE(lines.contains(bId + "=" + toolId)) << lines.join('\n').toStdString();
}

// A tool button of the palette carries its tool; dropped on an empty place it is fitted
// there and no other place loses a tool.
TEST_F(TDrawingFixture, PaletteButtonDragsItsToolOntoAPlace)
{
    ICfgToolHost *a = nullptr;
    ICfgToolHost *b = nullptr;
    ASSERT_TRUE(TwoDrillPlaces(a, b));
    a->SetAbstractTool(nullptr);
    IAbstractTool *onB = b->GetAbstractTool();
    TPaletteButton *button = nullptr;
    for (TPaletteButton *candidate : Window->ToolPalette()->findChildren<TPaletteButton *>())
        if (auto *entry = qobject_cast<TCfgBaseToolAction *>(candidate->defaultAction());
            !button && entry && entry->Tool() && !entry->Tool()->IsHosted() && a->CanAcceptTool(entry->Tool()))
            button = candidate;
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->OnStartDrag);
    std::unique_ptr<QMimeData> data(button->OnStartDrag(button->defaultAction()));
    ASSERT_NE(TCfgDragData::Of(data.get()), nullptr);
    EXPECT_TRUE(DropOnDrawing(Drawing, data.get(), Pixels[a]));
    EXPECT_EQ(a->GetAbstractTool(), qobject_cast<TCfgBaseToolAction *>(button->defaultAction())->Tool());
    EXPECT_EQ(b->GetAbstractTool(), onB);
}

// "T-Nr anzeigen": the numbers sit at their places (the place found at a label's pixel
// carries that number), and they reach the picture only while the command is ticked.
TEST_F(TDrawingFixture, ToolNumbersAtTheirPlaces)
{
    EXPECT_FALSE(Drawing->ShowToolNumbers());
    const QImage plain = Drawing->PaintBox()->grab().toImage();
    Drawing->ShowToolNumbersAction()->trigger();
    EXPECT_TRUE(Drawing->ShowToolNumbers());
    EXPECT_TRUE(Drawing->ShowToolNumbersAction()->isChecked());
    const auto labels = Drawing->ToolNumberLabels();
    ASSERT_FALSE(labels.empty());
    int checked = 0;
    for (const auto &[tip, text] : labels) {
        QPoint at;
        ASSERT_TRUE(Drawing->RealWorld().RealToWindow(tip, at)) << text.toStdString();
        auto *nearest = dynamic_cast<QObject *>(Drawing->FindNearestHost(at));
        if (!nearest)
            continue; // another place within reach may hide it; most are alone
        EXPECT_EQ(QStringLiteral("T") + nearest->property("ToolPlaceNr").toString().trimmed(), text);
        ++checked;
    }
    EXPECT_GT(checked, 0);
    Drawing->PaintBox()->repaint();
    EXPECT_NE(Drawing->PaintBox()->grab().toImage(), plain);
    Drawing->ShowToolNumbersAction()->trigger();
    EXPECT_FALSE(Drawing->ShowToolNumbers());
    EXPECT_EQ(Drawing->PaintBox()->grab().toImage(), plain);
}
