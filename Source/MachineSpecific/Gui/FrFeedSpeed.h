#pragma once
// Feed ("Vorschub", mm/min) and speed ("Drehzahl", UPM): the commanded ("Soll") and the
// actual ("Ist") value of each as whole numbers, and a bar of the spindle power.

#include "MachineSpecific/Gui/FrData.h"

class QLabel;
class QProgressBar;
class TObjectDataSet;
class TScreenFieldLink;

class TFrFeedSpeed : public TFrData
{
    Q_OBJECT
public:
    explicit TFrFeedSpeed(QWidget *Parent = nullptr);
    void SetDataSets(TObjectDataSet *ActState, TObjectDataSet *CmdState, TObjectDataSet *GeneralState);
    QLabel *FeedCmd() const { return FFeedCmd; }
    QLabel *FeedAct() const { return FFeedAct; }
    QLabel *SpeedCmd() const { return FSpeedCmd; }
    QLabel *SpeedAct() const { return FSpeedAct; }
    QProgressBar *PowerBar() const { return FPower; }

protected:
    bool Connect() override;
    bool Disconnect() override;

private:
    QLabel *FFeedCmd, *FFeedAct, *FSpeedCmd, *FSpeedAct;
    QProgressBar *FPower;
    QList<TScreenFieldLink *> FLinks;
};
