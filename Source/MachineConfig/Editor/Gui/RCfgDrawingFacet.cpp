/*
 * Shows the bound object as a 2D drawing at least 160 pixels high and hands each newly bound
 * object on to it.
 */
#include "MachineConfig/Editor/Gui/RCfgDrawingFacet.h"

#include "MachineConfig/Editor/Gui/RCfgDrawing.h"

#include <QVBoxLayout>

TFrCfgDrawingFacet::TFrCfgDrawingFacet(QWidget *AOwner)
    : TFrEditBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("FrCfgDrawing"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FDrawing = new TFrCfgDrawing(this);
    FDrawing->setMinimumHeight(160);
    layout->addWidget(FDrawing);
}

TFrCfgDrawingFacet::~TFrCfgDrawingFacet()
{
    // The drawing, a child widget, is destroyed only after this body, so it lets go of the object
    // here.
    FDrawing->SetData(nullptr);
}

void TFrCfgDrawingFacet::DataChanged()
{
    TFrEditBaseFrame::DataChanged();
    FDrawing->SetData(Data());
}
