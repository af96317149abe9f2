#pragma once
// The active tool: "Werkzeug" and one pane "T<n> D<n> ø<diameter>", the diameter in the
// length unit without trailing zeros. Every cutting edge 1 to 9 is shown as it is
// reported.

#include "MachineSpecific/Gui/FrData.h"

class QLabel;
class TObjectDataSet;
class TScreenFieldLink;

// The diameter (millimetres) as the tool pane shows it: formatted in the length unit,
// trailing zeros and then a trailing decimal separator removed, the unit's text appended.
QString ToolDiameterText(double Diameter);

class TFrActTool : public TFrData
{
    Q_OBJECT
public:
    explicit TFrActTool(QWidget *Parent = nullptr);
    void SetDataSet(TObjectDataSet *GeneralState);
    QLabel *ToolPane() const { return FPane; }

protected:
    bool Connect() override;
    bool Disconnect() override;

private:
    void Rebuild();
    QLabel *FPane;
    TScreenFieldLink *FTLink, *FDLink, *FDiameterLink;
    int FT = 0, FD = 0;
    double FDiameter = 0;
};
