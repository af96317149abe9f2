#include "MachineConfig/Editor/Gui/RCfgVisualization.h"

#include "MachineConfig/Editor/Gui/RCfgDrawing.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Editor/Gui/RCfgRotImageData.h"

#include <QLabel>
#include <QVBoxLayout>

TFrCfgVisualization::TFrCfgVisualization(QWidget *AOwner)
    : TFrEditMultiFrame(AOwner)
{
    setObjectName(QStringLiteral("FrCfgVisualization"));
    auto *layout = new QVBoxLayout(this);
    const TCfgFacet &picture = *FindCfgFacet(QStringLiteral("ImageData"));
    FBaseCaption = new QLabel(tr("Basis-Grafik"), this);
    FBaseCaption->setObjectName(QStringLiteral("PnlBaseImage"));
    layout->addWidget(FBaseCaption);
    FBaseImage = new TFrCfgFacet(picture, this);
    FBaseImage->setObjectName(QStringLiteral("FrBaseImage"));
    layout->addWidget(FBaseImage);
    FRotCaption = new QLabel(tr("Rotations-Grafik"), this);
    FRotCaption->setObjectName(QStringLiteral("PnlRotImage"));
    layout->addWidget(FRotCaption);
    FRotImage = new TFrCfgFacet(picture, this);
    FRotImage->setObjectName(QStringLiteral("FrRotImage"));
    layout->addWidget(FRotImage);
    FRotation = new TFrCfgRotImageData(this);
    layout->addWidget(FRotation);
    FDrawing = new TFrCfgDrawing(this);
    FDrawing->setMinimumHeight(180);
    layout->addWidget(FDrawing, 1);
}

void TFrCfgVisualization::AddSubFrame(TFrEditBaseFrame *Frame)
{
    // The pictures are objects of their own, bound by DataChanged.
    if (Frame != FRotImage && Frame != FBaseImage)
        TFrEditMultiFrame::AddSubFrame(Frame);
}

void TFrCfgVisualization::DataChanged()
{
    TFrEditMultiFrame::DataChanged();
    const auto *object = dynamic_cast<QObject *>(Data());
    const auto part = [object](const char *Name) -> IInterface * {
        auto *picture = object ? dynamic_cast<IInterface *>(object->property(Name).value<QObject *>()) : nullptr;
        return Supports<IImageData>(picture) ? picture : nullptr;
    };
    // A unit keeps its picture as a part; a picture object is its own base picture.
    FBaseImage->SetData(Supports<IImageData>(Data()) ? Data() : part("Image"));
    FRotImage->SetData(part("RotImageData"));
    FDrawing->SetData(Data());
}

void TFrCfgVisualization::UpdateControls()
{
    TFrEditMultiFrame::UpdateControls();
    const bool rotated = FRotImage->Data() != nullptr;
    FRotImage->setVisible(rotated);
    FRotCaption->setVisible(rotated);
    FBaseCaption->setEnabled(FBaseImage->Data() != nullptr);
}

void TFrCfgVisualization::ClearData()
{
    TFrEditMultiFrame::ClearData();
    FBaseImage->ClearData();
    FRotImage->ClearData();
}

void TFrCfgVisualization::LoadData()
{
    TFrEditMultiFrame::LoadData();
    FBaseImage->LoadData();
    FRotImage->LoadData();
}

void TFrCfgVisualization::SaveData()
{
    TFrEditMultiFrame::SaveData();
    FBaseImage->SaveData();
    FRotImage->SaveData();
}
