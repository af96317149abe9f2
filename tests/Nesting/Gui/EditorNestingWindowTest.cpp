// The nesting pane in the editor window: after a nesting the editor shows every sheet in
// its tab, the first fitted into its view as "neu skalieren" fits it, and the pane widens
// when its splitter's handle is dragged and keeps that width when it is opened again.
// OV_NESTING_PICTURE names a PNG the window is saved to, to be looked at.

#include "CAD/DCadHandler.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/OvEditorLoaderSlots.h"
#include "Editor/OvEditorSidePanes.h"
#include "Nesting/Gui/REditorNesting.h"
#include "Platform/OvModuleStubs.h"
#include "ZelvDoc/OvFileFilters.h"
#include "NestingWindowEnvTest.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QProcessEnvironment>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The share of the picture's pixels that differ from its corner's colour.
double Drawn(const QImage &Picture)
{
    if (Picture.isNull())
        return 0;
    const QRgb background = Picture.pixel(2, 2);
    qint64 drawn = 0;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x)
            drawn += Picture.pixel(x, y) != background ? 1 : 0;
    return double(drawn) / double(qint64(Picture.width()) * Picture.height());
}

class EditorNestingWindowTest : public NestingWindowEnvTest
{
protected:
    void SetUp() override
    {
        NestingWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        MakeEditor();
        OpenWindow(1400, 900);
    }
};

} // namespace

TEST_F(EditorNestingWindowTest, TheSheetsShowFittedAndThePaneWidens)
{
    FWindow->SetNestingMode(true);
    auto *pane = dynamic_cast<TFrEditorNesting *>(FWindow->CurrentEditorFrame());
    ASSERT_NE(pane, nullptr);
    pane->SetStockFileName(QString()); // the default sheet
    TCutPartList list;
    for (const auto &[name, leng, width, count] : { std::tuple { "Seite", 720.0, 560.0, 2 },
             std::tuple { "Boden", 800.0, 500.0, 3 }, std::tuple { "Platte", 1200.0, 800.0, 9 } }) {
        auto part = std::make_unique<TCutPart>();
        part->SetName(QString::fromLatin1(name));
        part->SetLeng(leng);
        part->SetWidth(width);
        part->SetNeeded(count);
        part->SetThickness(19);
        part->SetMaterial(QStringLiteral("Spanplatte"));
        list.AddPart(std::move(part));
    }
    pane->LoadFromList(list);
    ASSERT_TRUE(pane->SaveData(Path("Kueche.xprt")));
    ASSERT_TRUE(pane->WaitForNesting(60000));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(FModule->OpenDocs().CurrentFileName(), Path("Kueche1.ldf"));
    ASSERT_GE(FModule->OpenDocs().Count(), 2); // a tab per sheet

    // Every sheet is drawn at once, as "neu skalieren" draws it (the first view fits the
    // board and the cuts, which lay far off the sheet when their lines were stored
    // absolute). The first picture after the switch counts: a later repaint would hide a
    // view whose drawing stages had emptied themselves while the sheet was loading.
    for (int t = FModule->OpenDocs().Count() - 1; t >= 0; --t) {
        FModule->SetSelectedDocIndex(t);
        EXPECT_GT(Drawn(FWindow->Graphic().PaintBox()->grab().toImage()), 0.02) << "tab " << t;
    }
    ASSERT_EQ(FModule->OpenDocs().Current(), 0);
    FWindow->UpdateNow();
    const double shown = Drawn(FWindow->Graphic().PaintBox()->grab().toImage());
    FWindow->Graphic().ActRescale()->trigger();
    QCoreApplication::processEvents();
    FWindow->UpdateNow();
    const double rescaled = Drawn(FWindow->Graphic().PaintBox()->grab().toImage());
    EXPECT_GT(rescaled, 0.02);
    EXPECT_NEAR(shown, rescaled, rescaled * 0.1);

    const QString picture = QProcessEnvironment::systemEnvironment().value(QStringLiteral("OV_NESTING_PICTURE"));
    if (!picture.isEmpty()) {
        EXPECT_TRUE(FWindow->grab().save(picture, "PNG"));
    }

    // The pane widens when its splitter's handle is dragged.
    auto *splitter = FWindow->findChild<QSplitter *>(QStringLiteral("CodeSplitter"));
    ASSERT_NE(splitter, nullptr);
    QSplitterHandle *handle = splitter->handle(1);
    ASSERT_NE(handle, nullptr);
    const int before = pane->width();
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    for (int step = 1; step <= 10; ++step) {
        const QPointF at(grip + QPoint(30 * step, 0));
        QMouseEvent move(QEvent::MouseMove, at, handle->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(300, 0));
    QCoreApplication::processEvents();
    const int widened = pane->width();
    EXPECT_GE(widened, before + 200);

    // Closed and opened again, it has the width it was given.
    FWindow->SetNestingMode(false);
    QCoreApplication::processEvents();
    FWindow->SetNestingMode(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->width(), widened);
}
