#pragma once
// The job list's front end to the console placement: whenever the job list changes it
// feeds the first document of every edge to the optimiser and lets it place consoles and
// cups (automatic mode), or leaves the consoles where the operator dragged them (manual
// mode, dragging limited by the neighbours and the travel ranges).

#include "Common/EkBaseTypes.h"
#include "Joblist/OvJoblistTypes.h"

#include <functional>
#include <vector>

class TConsoleOptimizer;
class TJoblist;

// The label of a suction-cup position: its Y alone for a cup on a console, else
// "X : Y"; rounded to whole millimetres, halves to even.
QString CupPositionLabel(double X, double Y, bool OnConsole);

class TConsoleModule : public TEkNamedPersistent, public virtual IJoblistConsoles
{
public:
    TConsoleModule(TConsoleOptimizer &Optimizer, TJoblist &Joblist);

    bool ManualMode = false;
    // Positions the placement could not serve (one message per cup).
    std::function<void(const QStringList &Problems)> OnProblems;
    int Recalculations() const { return FRecalculations; }

    void RecalcTraversen() override;
    int ConCount() override;
    double GetConPos(int Index) override;
    double GetConMin(int Index) override;
    double GetConMax(int Index) override;
    const TKontur *GetConKontur(int Index) override;
    QString GetConLabel(int Index) override;
    bool ShowsCupLabels(int Index) override;
    const std::vector<TCupLabel> &CupLabels() override { return FCupLabels; }
    void SetConPos(int Index, double X);

    // Manual dragging (table coordinates): the console under X, -1 when none or automatic.
    int FindConsole(double X) override;
    bool CheckDragStart(double X) override;
    bool CheckDragging(double X) override;
    bool CheckDragEnd(double X) override;
    int ConsoleDragged() const { return FDragged; }

private:
    bool DragConsoleTo(double X);

    TConsoleOptimizer &FOptimizer;
    TJoblist &FJoblist;
    int FDragged = -1;
    double FDragOffset = 0;
    int FRecalculations = 0;
    std::vector<TCupLabel> FCupLabels;
};

// The labels of the suction-cup positions of a document's lines ("id type x y ox oy"): at
// the cup's NC position moved by (ox, oy); its Y alone for a cup on a console, else
// "X : Y", each moved by the cup's display offset. Lines naming no suction cup are
// skipped.
std::vector<TCupLabel> CupLabelsOf(const QStringList &Lines);
