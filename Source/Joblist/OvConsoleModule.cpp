/*
 * Rebuilds the cup labels and, in automatic mode, the console placement from the documents at the
 * table edges, and answers queries about the consoles. A recalculation runs in a fixed order:
 * labels, reset of the optimiser, feeding it the documents, solving, publishing. The getters keep
 * no copy but read the optimiser's consoles at the moment of the call. A manual drag passes
 * through start, move and end, which share the grabbed console's index and the grab offset.
 */
#include "Joblist/OvConsoleModule.h"

#include "ItemTypes/OvItemClampingTypes.h"
#include "Joblist/OvConsoleOptimization.h"
#include "Joblist/OvJoblistImpl.h"

#include <cmath>

QString CupPositionLabel(double X, double Y, bool OnConsole)
{
    // nearbyint follows the current rounding mode, by default halves to even: 102.5 gives 102 and
    // 103.5 gives 104.
    const auto round = [](double V) { return qint64(std::nearbyint(V)); };
    return OnConsole ? QString::number(round(Y)) : QStringLiteral("%1 : %2").arg(round(X)).arg(round(Y));
}

TConsoleModule::TConsoleModule(TConsoleOptimizer &Optimizer, TJoblist &Joblist)
    : FOptimizer(Optimizer)
    , FJoblist(Joblist)
{
}

std::vector<TCupLabel> CupLabelsOf(const QStringList &Lines)
{
    std::vector<TCupLabel> labels;
    for (const QString &line : Lines) {
        const QStringList f = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.isEmpty())
            continue;
        // Missing or unreadable fields count as 0, so a line holding only an id still gives a
        // label at the cup's NC position.
        const auto num = [&](int I) { return I < f.size() ? f.at(I).toDouble() : 0.0; };
        bool ok = false;
        const quint32 id = f.at(0).toUInt(&ok);
        auto *cup = ok ? dynamic_cast<TItemSauger *>(FindItemById(id)) : nullptr;
        if (!cup)
            continue;
        const TVektor nc = cup->GetNcPosition();
        const TVektor disp = cup->GetDispOffset();
        TCupLabel label;
        label.X = double(nc.x) + num(4);
        label.Y = double(nc.y) + num(5);
        label.Value = CupPositionLabel(num(4) + num(2) + double(disp.x), num(5) + num(3) + double(disp.y),
            cup->Traeger() != nullptr);
        labels.push_back(label);
    }
    return labels;
}

// The labels are rebuilt before the mode is tested, so they stay current in manual mode too, where
// the consoles are left alone.
void TConsoleModule::RecalcTraversen()
{
    FCupLabels.clear();
    for (int k = 1; k <= FJoblist.GetEdgeCount(); ++k)
        if (const auto doc = FJoblist.GetDocument(k)) {
            doc->ReloadSauger();
            const std::vector<TCupLabel> labels = CupLabelsOf(doc->SaugerPositionen());
            FCupLabels.insert(FCupLabels.end(), labels.begin(), labels.end());
        }
    if (ManualMode || !FOptimizer.Enabled || FOptimizer.ConsoleCount() == 0)
        return;
    ++FRecalculations;
    FOptimizer.Initialize();
    for (int k = 1; k <= FJoblist.GetEdgeCount(); ++k)
        if (const auto doc = FJoblist.GetDocument(k))
            FOptimizer.AddDoc(*doc);
    // A placement is published (the control link writes it to the machine) only when
    // one was found; a failed one leaves the control's consoles where they are.
    if (FOptimizer.Optimize())
        FOptimizer.UpdateInfoServer();
    // Problems can exist although a placement was found: cups outside the consoles' range are
    // dropped and the rest is still placed.
    if (!FOptimizer.Problems().isEmpty() && OnProblems)
        OnProblems(FOptimizer.Problems());
}

int TConsoleModule::ConCount()
{
    return FOptimizer.ConsoleCount();
}

double TConsoleModule::GetConPos(int Index)
{
    return Index >= 0 && Index < ConCount() ? FOptimizer.Console(Index).PosX : 0.0;
}

double TConsoleModule::GetConMin(int Index)
{
    return Index >= 0 && Index < ConCount() ? FOptimizer.Console(Index).MinX : 0.0;
}

double TConsoleModule::GetConMax(int Index)
{
    return Index >= 0 && Index < ConCount() ? FOptimizer.Console(Index).MaxX : 0.0;
}

const TKontur *TConsoleModule::GetConKontur(int Index)
{
    return Index >= 0 && Index < ConCount() ? FOptimizer.Console(Index).Kontur.get() : nullptr;
}

// Gives the position relative to the console's reference: PosX 850, DispOffsetX 10 and RefPosX 100
// show 760. Unlike in the cup labels, halves are rounded away from zero.
QString TConsoleModule::GetConLabel(int Index)
{
    if (Index < 0 || Index >= ConCount())
        return {};
    const auto &c = FOptimizer.Console(Index);
    return QStringLiteral(" %1 ").arg(qint64(std::round(c.PosX + c.DispOffsetX - c.RefPosX)));
}

bool TConsoleModule::ShowsCupLabels(int Index)
{
    return !ManualMode && Index >= 0 && Index < ConCount() && FOptimizer.Console(Index).Positions.empty();
}

void TConsoleModule::SetConPos(int Index, double X)
{
    FOptimizer.SetConPos(Index, X);
}

// MinX and MaxX are distances to either side of PosX: a console at 500 with 60 and 80 is hit from
// 440 to 580. Where two overlap, the lower index wins.
int TConsoleModule::FindConsole(double X)
{
    if (!ManualMode)
        return -1;
    for (int i = 0; i < ConCount(); ++i) {
        const auto &c = FOptimizer.Console(i);
        if (c.PosX - c.MinX <= X && X <= c.PosX + c.MaxX)
            return i;
    }
    return -1;
}

bool TConsoleModule::CheckDragStart(double X)
{
    if (!ManualMode)
        return false;
    FDragged = FindConsole(X);
    if (FDragged < 0)
        return false;
    // Keeping the distance between pointer and console position stops the console from jumping to
    // the pointer on the first move.
    FDragOffset = X - GetConPos(FDragged);
    return true;
}

bool TConsoleModule::CheckDragging(double X)
{
    return FDragged >= 0 && DragConsoleTo(X);
}

// True says that a drag was running, even when this last step moved nothing.
bool TConsoleModule::CheckDragEnd(double X)
{
    if (FDragged < 0)
        return false;
    DragConsoleTo(X);
    FDragged = -1;
    return true;
}

bool TConsoleModule::DragConsoleTo(double X)
{
    const int i = FDragged;
    const int n = ConCount();
    if (i < 0 || i >= n)
        return false;
    const auto &c = FOptimizer.Console(i);
    // An inner console stops where its extent touches the neighbour's: a left neighbour at 300
    // with MaxX 80 and an own MinX of 60 give 440. Travel limits enter here only at the two outer
    // ends; SetConPos clamps to them in any case.
    const double lower = i > 0 ? FOptimizer.Console(i - 1).PosX + FOptimizer.Console(i - 1).MaxX + c.MinX : c.RangeXMin;
    const double upper = i == n - 1 ? c.RangeXMax : FOptimizer.Console(i + 1).PosX - FOptimizer.Console(i + 1).MinX - c.MaxX;
    double x = X - FDragOffset;
    if (lower > x)
        x = lower;
    else if (upper < x)
        x = upper;
    // Steps of up to 1 mm are ignored, but they are measured from the console's actual position,
    // so a slow drag still moves it once the sum exceeds 1 mm.
    if (std::fabs(c.PosX - x) <= 1.0)
        return false;
    SetConPos(i, x);
    return true;
}
