#pragma once
// The operating mode, the feed override and single block in three small panels: the
// mode's colours follow its number (0 lime, 1 yellow, 2 blue with yellow text), the
// override's background grows greener with the override (rgb(0, 135 + n, 255)), "SBL"
// on light blue while single block is on.

#include "MachineSpecific/Gui/FrData.h"

#include <QColor>

class QLabel;
class TObjectDataSet;
class TScreenFieldLink;

class TFrActOptions : public TFrData
{
    Q_OBJECT
public:
    explicit TFrActOptions(QWidget *Parent = nullptr);

    void SetDataSet(TObjectDataSet *GeneralState);
    // The vertical soft-key bar's mode panel shows no single block.
    void SetSingleBlockVisible(bool Value);

    QLabel *ModePanel() const { return FMode; }
    QLabel *OverridePanel() const { return FOverride; }
    QLabel *SingleBlockPanel() const { return FSingleBlock; }

    // The override panel's background for n percent.
    static QColor OverrideColor(int Percent);

protected:
    bool Connect() override;
    bool Disconnect() override;

private:
    void ShowMode(const QString &Text);
    void ShowOverride(int Percent);
    void ShowSingleBlock(bool On);
    QLabel *FMode, *FOverride, *FSingleBlock;
    TScreenFieldLink *FModeLink, *FModeIntLink, *FOverrideLink, *FSingleBlockLink;
    int FModeInt = -1;
};
