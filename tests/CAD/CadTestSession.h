#pragma once
// A document in the construction core as the editor shows it: the top view of a
// 1000 x 800 graphic fitted to the workpiece, the graphic's mouse state and the
// construction handler, on a private configuration.

#include "CAD/OvCadActualValues.h"
#include "CAD/OvCadConstructors.h"
#include "CAD/DCadHandler.h"
#include "Editor/OvEditorGraphicState.h"
#include "Geometry/Ek3dSystem.h"
#include "Geometry/EkCanvas.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvZelvDocDrawers.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <QImage>

class CadSessionTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        FImage = QImage(1000, 800, QImage::Format_RGB32);
        FCanvas = std::make_unique<TEkPainterCanvas>(&FImage);
        FWorld = std::make_unique<T3dRealWorld>();
        FWorld->SetCanvas(FCanvas.get());
        FWorld->Screen().SetWidthHeight(1000, 800);
        FWorld->SetViewPlane(0);
        FDrawer = std::make_unique<TZelvDoc3DDrawer>();
        FDrawer->SetRealWorld(FWorld.get());
        FHandler = std::make_unique<TdmCadHandler>();
        FHandler->CadManager().OnMessage = [this](const QString &Text) { FMessages << Text; };
        FHandler->CadManager().CoordinateAsk = [this](int Kind, QString &V1, QString &V2) {
            FDialogKinds << Kind;
            if (FAnswers.isEmpty())
                return false;
            V1 = FAnswers.takeFirst();
            V2 = FAnswers.takeFirst();
            return true;
        };
    }
    void TearDown() override
    {
        if (FHandler) {
            FHandler->Reset();
            FHandler->SetEditorConstructGraphic(nullptr);
        }
        FHandler.reset();
        FState.reset();
        if (FDrawer)
            FDrawer->SetZelvDoc(nullptr);
        if (FDoc)
            FDoc->SetEditor(nullptr);
        FDrawer.reset();
        FDoc.reset();
        FWorld.reset();
        FCanvas.reset();
        ZelvDocEnvTest::TearDown();
    }

    // An empty 800 x 600 workpiece, or the document of that file.
    void Open(const QString &File = QString())
    {
        FDoc = TZelvDoc::CreateInterfaced();
        if (File.isEmpty()) {
            FDoc->ItemPlatte()->SetSize(800, 600, 19);
        } else {
            QString name = File;
            ASSERT_TRUE(FDoc->LoadFromFile(name)) << name.toStdString();
        }
        FDrawer->SetZelvDoc(FDoc);
        FDrawer->Draw();
        FWorld->AutoScale();
        ClearPicture();
        FWorld->Draw();
        FCanvas->Flush();
        FState = std::make_unique<TEditorGraphicState>(*FWorld, *FDrawer);
        FHandler->SetZelvDoc(FDoc.get());
        FHandler->SetEditorConstructGraphic(FState.get());
    }
    // A paint of the view: the preview taken away, the picture drawn on a cleared image,
    // the preview shown again. The canvas collects solid lines and paints them only
    // before something else or on request, as a view's canvas does when the paint
    // event ends: the picture is complete only after Flush.
    void Redraw()
    {
        FState->BeforePaint();
        ClearPicture();
        FState->DrawDocument();
        FWorld->Draw();
        FState->AfterPaint();
        FCanvas->Flush();
    }
    // The view's background, white, in place of what the last paint left.
    void ClearPicture() { FCanvas->Painter().fillRect(FImage.rect(), Qt::white); }
    TItemLine *Line(const TVektor &A, const TVektor &B)
    {
        auto l = std::make_unique<TItemLine>();
        l->P0().SetRef(A);
        l->P1().SetRef(B);
        auto *added = static_cast<TItemLine *>(FDoc->AddItem(std::move(l), FDoc->ItemPlatte()));
        Redraw();
        return added;
    }
    void Action(const QString &Caption)
    {
        TCadAction *a = FHandler->FindAction(Caption);
        ASSERT_NE(a, nullptr) << Caption.toStdString();
        if (a->AutoCheck)
            FHandler->ExecuteConstruct(*a);
        else
            FHandler->ExecuteMod(*a);
    }
    TEditorMouse Mouse(double X, double Y) const
    {
        TEditorMouse m;
        m.Pos = FState->PixelPoint(TVektor { X, Y, 0 });
        return m;
    }
    TEditorMouse MouseAt(const QPointF &P) const
    {
        TEditorMouse m;
        m.Pos = P;
        return m;
    }
    // A full left click at a workpiece point, then the picture drawn again.
    void Click(double X, double Y)
    {
        const TEditorMouse m = Mouse(X, Y);
        FState->Press(m);
        FState->Click(m);
        FState->Release(m);
        Redraw();
    }
    void Key(char C) { FHandler->HandleKey(C); }
    int ItemCount() const { return FDoc->ItemPlatte()->Count(); }
    TItemBase *LastItem() const { return FDoc->ItemPlatte()->Last(); }

    QImage FImage;
    std::unique_ptr<TEkPainterCanvas> FCanvas;
    std::unique_ptr<T3dRealWorld> FWorld;
    std::unique_ptr<TZelvDoc3DDrawer> FDrawer;
    std::shared_ptr<TZelvDoc> FDoc;
    std::unique_ptr<TEditorGraphicState> FState;
    std::unique_ptr<TdmCadHandler> FHandler;
    QStringList FMessages;
    QStringList FAnswers;
    QList<int> FDialogKinds;
};

// Expects a point within a micrometre in X and Y.
#define EXPECT_XY(P, X, Y)                                                                         \
    do {                                                                                           \
        const TVektor cadTestP = (P);                                                              \
        EXPECT_NEAR(double(cadTestP.x), (X), 1e-6);                                                \
        EXPECT_NEAR(double(cadTestP.y), (Y), 1e-6);                                                \
    } while (false)
