#pragma once
// The common part of the magazine frames: caption, magazine number and enabled flag,
// offset, number of places and first tool number, the axes that move the magazine, and
// its picture beside its drawing. A kind of magazine adds its geometry to the geometry
// panel; everything loads again when the magazine reports a change of its places.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"

class QVBoxLayout;
class TFrCfgDrawing;

class TFrCfgEditCustomMagazine : public TFrEditMultiFrame, public virtual INotifyMagazineChange
{
    Q_OBJECT

public:
    explicit TFrCfgEditCustomMagazine(QWidget *AOwner = nullptr);

    void DataChanged() override;
    void MagazineChanged(IInterface *Sender) override;
    // The values that follow the places (the number, the first tool number and what the
    // kind adds) from the magazine again.
    virtual void UpdateMagazineData();

    TFrCfgDrawing *Drawing() const { return FDrawing; }

protected:
    // Where a kind of magazine puts its geometry (below the places).
    QVBoxLayout *GeometryLayout() const { return FGeometry; }
    // Loads the facet frames of these names again.
    void ReloadFacets(const QStringList &Names);

private:
    QVBoxLayout *FGeometry = nullptr;
    TFrCfgDrawing *FDrawing = nullptr;
};
