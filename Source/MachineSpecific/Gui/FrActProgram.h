#pragma once
// The active program: "Aktuelles Programm", its name in a centred pane and the three
// lines of the block display.

#include "MachineSpecific/Gui/FrData.h"

#include <array>

class QLabel;
class TObjectDataSet;
class TScreenFieldLink;

class TFrActProgram : public TFrData
{
    Q_OBJECT
public:
    explicit TFrActProgram(QWidget *Parent = nullptr);
    void SetDataSet(TObjectDataSet *ProgramInfo);
    QLabel *NamePane() const { return FName; }
    // Line 1..3 of the block display.
    QLabel *LinePane(int Index) const { return FLines.at(size_t(Index - 1)); }

protected:
    bool Connect() override;
    bool Disconnect() override;

private:
    QLabel *FName;
    std::array<QLabel *, 3> FLines {};
    std::array<TScreenFieldLink *, 4> FLinks {};
};
