#pragma once
// The channel status line: the stop condition filling the line, then the program and
// channel status on the right (256 pixels each; on the small operator panel 200 below a
// width of 1024, 160 below 800).

#include "MachineSpecific/Gui/FrData.h"

class QLabel;
class TObjectDataSet;
class TScreenFieldLink;

class TFrStatus : public TFrData
{
    Q_OBJECT
public:
    explicit TFrStatus(QWidget *Parent = nullptr);
    void SetDataSet(TObjectDataSet *GeneralState);
    // The small panel's widths (OP15 on); the normal screen keeps 256.
    void FitOperatorPanel(bool OP15, int OP15Width);
    static int PaneWidth(bool OP15, int OP15Width);
    QLabel *StopPane() const { return FStop; }
    QLabel *ProgramPane() const { return FProgram; }
    QLabel *ChannelPane() const { return FChannel; }

protected:
    bool Connect() override;
    bool Disconnect() override;

private:
    QLabel *FStop, *FProgram, *FChannel;
    QList<TScreenFieldLink *> FLinks;
};
