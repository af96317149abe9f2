#pragma once
// The NC code view of the command-line simulation: holds the program's lines, follows
// the selected line and keeps the errors the simulator reports.

#include "Simulation/OvSimulatorTypes.h"

class TOvSimCodeView : public TEkInterfacedObject, public virtual ISimulatorLines, public virtual ISimulatorErrorHandler
{
public:
    explicit TOvSimCodeView(QStringList Program);

    void GetLines(QStringList &Lines) override { Lines = FProgram; }
    int GetLineCount() override { return int(FProgram.size()); }
    QString GetLine(int LineNr) override { return FProgram.value(LineNr - 1); }
    void SetSelectedLine(int LineNr) override { FSelected = LineNr; }
    void HandleErrors(ISimulator *Simulator, const QStringList *Errors, bool &Handled) override;

    int Selected() const { return FSelected; }
    const QStringList &Errors() const { return FErrors; }

private:
    QStringList FProgram;
    QStringList FErrors;
    int FSelected = 0;
};
