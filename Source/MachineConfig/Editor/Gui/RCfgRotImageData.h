#pragma once
// The rotation of an aggregate as a track bar of whole degrees (-180 to 180) with the
// exact angle beside it. Loading never changes the stored rotation; moving the bar
// writes it at once in whole degrees; a double click on the angle returns the bar to
// the angle last loaded, rounded (halves to the even neighbour). The bar stays usable
// for every user below access level 8. The bar's pop-up menu moves it to one of the
// multiples of 45 degrees.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

class IGeoRotation;
class QLabel;
class QMenu;
class QSlider;

class TFrCfgRotImageData : public TFrEditBaseFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgRotImageData(QWidget *AOwner = nullptr);

    void DataChanged() override;
    void UpdateControls() override;
    void ClearData() override;
    void LoadData() override;

    double OrgRotAngle() const { return FOrgRotAngle; }
    void SetOrgRotAngle(double Value);

    QSlider *TrackBar() const { return FTrackBar; }
    QLabel *AngleLabel() const { return FAngleLabel; }
    QLabel *CaptionLabel() const { return FCaptionLabel; }
    // "-180" to "180" in steps of 45.
    QMenu *AngleMenu() const { return FAngleMenu; }
    QWidget *RotationPanel() const { return FPnlRotControl; }
    // The double click on the angle label.
    void ResetToOrgRotAngle();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void TrackBarChanged(int Position);

    IGeoRotation *FRotAgg = nullptr;
    double FOrgRotAngle = 0;
    QWidget *FPnlRotControl = nullptr;
    QSlider *FTrackBar = nullptr;
    QLabel *FAngleLabel = nullptr;
    QLabel *FCaptionLabel = nullptr;
    QMenu *FAngleMenu = nullptr;
};
