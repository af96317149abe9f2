#pragma once
// A linear magazine: direction, place distance, place orientation and the offset of
// every place in a grid (one row a place, the locale's decimal separator). An offset is
// written when its cell is left with a number; other text is refused by the grid. The
// common magazine data come first.

#include "MachineConfig/Editor/Gui/RCfgEditCustomMagazine.h"

class QLineEdit;
class QTableWidget;
class QTableWidgetItem;
class TLinearMagazine;

class TFrCfgEditLinearMagazine : public TFrCfgEditCustomMagazine
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgEditLinearMagazine(QWidget *AOwner = nullptr);

    void DataChanged() override;
    void UpdateControls() override;
    void ClearData() override;
    void LoadData() override;
    void SaveData() override;
    void UpdateMagazineData() override;

    QTableWidget *OffsetGrid() const { return FGrid; }
    QLineEdit *DirectionEdit() const { return FEdtDirection; }
    QLineEdit *DistanceEdit() const { return FEdtDistance; }
    QLineEdit *OrientationEdit() const { return FEdtOrientation; }

    // The grid anew from the magazine's places.
    void LoadPlaceOffsets();

private:
    void CellChanged(QTableWidgetItem *Item);

    TLinearMagazine *FLinearMagazine = nullptr;
    QTableWidget *FGrid = nullptr;
    QLineEdit *FEdtDirection = nullptr;
    QLineEdit *FEdtDistance = nullptr;
    QLineEdit *FEdtOrientation = nullptr;
    bool FLoading = false;
    bool FInCellChange = false;
};
