/*
 * Builds a magazine page in two columns: property facets on the left, the drawing above the
 * picture on the right. When the bound magazine reports a change, only the facets named in
 * UpdateMagazineData load again, and descendants extend that step with their own.
 */
#include "MachineConfig/Editor/Gui/RCfgEditCustomMagazine.h"

#include "MachineConfig/Editor/Gui/RCfgDrawing.h"
#include "MachineConfig/Editor/Gui/RCfgEditFacetFrames.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFrCfgEditCustomMagazine::TFrCfgEditCustomMagazine(QWidget *AOwner)
    : TFrEditMultiFrame(AOwner)
{
    auto *layout = new QHBoxLayout(this);
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *common = new QWidget(left);
    AddCfgFacetFrames(common, { QStringLiteral("Caption"), QStringLiteral("Magazine"), QStringLiteral("GeoOffset"),
                                QStringLiteral("MagazinePlaces") });
    leftLayout->addWidget(common);
    auto *geometry = new QWidget(left);
    geometry->setObjectName(QStringLiteral("pnlGeometry"));
    // Left empty here; the constructor of a descendant fills it.
    FGeometry = new QVBoxLayout(geometry);
    FGeometry->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(geometry);
    auto *axes = new QWidget(left);
    AddCfgFacetFrames(axes, { QStringLiteral("AxisControl") });
    leftLayout->addWidget(axes, 1);
    layout->addWidget(left);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    FDrawing = new TFrCfgDrawing(right);
    FDrawing->setMinimumSize(240, 200);
    rightLayout->addWidget(FDrawing, 1);
    rightLayout->addWidget(new QLabel(tr("Grafik"), right));
    auto *picture = new QWidget(right);
    AddCfgFacetFrames(picture, { QStringLiteral("ImageData") });
    rightLayout->addWidget(picture);
    layout->addWidget(right, 1);
}

void TFrCfgEditCustomMagazine::DataChanged()
{
    TFrEditMultiFrame::DataChanged();
    // The drawing is no edit frame, so InitFrame does not collect it and it has to be bound, or
    // unbound with null, here.
    FDrawing->SetData(Data());
}

void TFrCfgEditCustomMagazine::MagazineChanged(IInterface *Sender)
{
    // Reports from another magazine, or while nothing is bound, are ignored.
    if (Data() && SameObject(Sender, Data()))
        UpdateMagazineData();
}

void TFrCfgEditCustomMagazine::ReloadFacets(const QStringList &Names)
{
    // The search covers every depth, since facets sit in nested panels; a name without a facet is
    // skipped.
    for (TFrCfgFacet *facet : findChildren<TFrCfgFacet *>())
        if (Names.contains(facet->Facet().Name))
            facet->LoadData();
}

void TFrCfgEditCustomMagazine::UpdateMagazineData()
{
    ReloadFacets({ QStringLiteral("MagazinePlaces") });
}
