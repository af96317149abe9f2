/*
 * Builds a small complete machine in code, so that tests can drive the generator without
 * configuration files and compare its result as text. GenTestDrillingMachine runs Setup first and
 * then fills the machine's Config with axes, one edge and one drill; a test may pass a class of
 * its own as TKind. When the base class calls the output overrides, they format their arguments
 * and hand the line to AddNcLine, while tool passes are kept in ToolPass and leave no line. Two
 * callbacks let a test step in during a run.
 */
#pragma once
// A machine whose output operations write one readable line each, and helpers that
// fill the flat machine records in code.

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcFormat.h"
#include "Generator/OvNcObj.h"

#include <functional>

#include <QTemporaryDir>
#include <ostream>

// Readable failure messages for texts and lists of lines.
inline void PrintTo(const QString &S, std::ostream *Os)
{
    *Os << '"' << S.toStdString() << '"';
}

class TRecordingMachine : public TMachine, public virtual IVisitNC_Obj
{
public:
    using TMachine::CalcOffsets;
    using TMachine::CalcToolKorr;

    // The callback runs after the line is added, so a test that acts from OnVisit already finds
    // this object's line in the program. An empty callback is skipped, because calling an empty
    // std::function throws.
    void VisitNC_Obj(TNC_Obj *Obj) override
    {
        AddNcLine(QStringLiteral("Obj %1 T%2 WP%3").arg(Obj->ElementId).arg(Obj->Tool()).arg(AktWorkPieceIndex()));
        if (OnVisit)
            OnVisit();
    }
    // Leaves no NC line: the order of the tools shows only in ToolPass. The number is stored
    // before the callback, so the callback sees the pass that is running.
    void ToolOptimizeDo(int Tool, const TToolSet &) override
    {
        ToolPass.push_back(Tool);
        if (OnToolOptimizeDo)
            OnToolOptimizeDo();
    }
    void ToolOptimizeEnd() override { ToolPassEnded = true; }
    std::vector<int> ToolPass;
    bool ToolPassEnded = false;
    std::function<void()> OnToolOptimizeDo;
    std::function<void()> OnVisit;

    void Bogen(Extended X, Extended Y, Extended Z, Extended, Extended XM, Extended YM, Extended,
        bool ClockWise, int, TCorrection, int, int Ebene) override
    {
        // The five texts go into one arg call, which fills %1 to %5 together; the later calls fill
        // the lowest marker left, so their order decides what lands in %6 and %7. The sense is
        // written as in G code, 2 for clockwise and 3 for counter-clockwise.
        AddNcLine(QStringLiteral("Bogen %1 %2 %3 M %4 %5 %6 E%7")
                      .arg(NC_Real(X), NC_Real(Y), NC_Real(Z), NC_Real(XM), NC_Real(YM))
                      .arg(ClockWise ? 2 : 3)
                      .arg(Ebene));
    }
    void ChangeTool(TToolSet &Tools, int RefTool, int, const TVektor &, Extended) override
    {
        AddNcLine(QStringLiteral("ChangeTool %1 (%2)").arg(RefTool).arg(Tools.Count()));
    }
    void Ende(Extended X, Extended Y, Extended Z, int B, int) override
    {
        AddNcLine(QStringLiteral("Ende %1 %2 %3 B%4").arg(NC_Real(X), NC_Real(Y), NC_Real(Z)).arg(B));
    }
    void Gerade(Extended X, Extended Y, Extended Z, Extended, TCorrection K, int V) override
    {
        // K shows the correction as its plain enum number, so expected lines in the tests depend
        // on the order of the values in TCorrection.
        AddNcLine(QStringLiteral("Gerade %1 %2 %3 K%4 F%5")
                      .arg(NC_Real(X), NC_Real(Y), NC_Real(Z))
                      .arg(int(K))
                      .arg(V));
    }
    void Rotate(Extended C) override { AddNcLine(QStringLiteral("Rotate ") + NC_Real(C)); }
    void Start(Extended X, Extended Y, Extended Z, Extended, Extended Tiefe, int V, TCorrection K,
        int, int Werkzeug, int, int, TToolSet &) override
    {
        AddNcLine(QStringLiteral("Start %1 %2 %3 T%4 K%5 F%6 W%7")
                      .arg(NC_Real(X), NC_Real(Y), NC_Real(Z), NC_Real(Tiefe))
                      .arg(int(K))
                      .arg(V)
                      .arg(Werkzeug));
    }

protected:
    void RapidMove(TCorrection, Extended X, Extended Y, Extended Z, Extended, Extended) override
    {
        AddNcLine(QStringLiteral("G0 %1 %2 %3").arg(NC_Real(X), NC_Real(Y), NC_Real(Z)));
    }
    void RapidMoveRel(TCorrection, Extended X, Extended Y, Extended Z) override
    {
        AddNcLine(QStringLiteral("G0Rel %1 %2 %3").arg(NC_Real(X), NC_Real(Y), NC_Real(Z)));
    }
    void FeedMove(TCorrection, Extended X, Extended Y, Extended Z, Extended, Extended) override
    {
        AddNcLine(QStringLiteral("G1 %1 %2 %3").arg(NC_Real(X), NC_Real(Y), NC_Real(Z)));
    }
    void FeedMoveRel(TCorrection, Extended X, Extended Y, Extended Z, Extended) override
    {
        AddNcLine(QStringLiteral("G1Rel %1 %2 %3").arg(NC_Real(X), NC_Real(Y), NC_Real(Z)));
    }
};

// Linear axes X1, Y1, Z1 with the given ranges.
inline void GenTestSetAxes(TMachineConfig &Config, const TVektor &Min, const TVektor &Max)
{
    const TAxisCategory cats[3] = { cAxisX1, cAxisY1, cAxisZ1 };
    const Extended lo[3] = { Min.x, Min.y, Min.z };
    const Extended hi[3] = { Max.x, Max.y, Max.z };
    // The three arrays run in step: index 0 is X, 1 is Y and 2 is Z. Changing the order in one of
    // them alone would give an axis the range of another.
    for (int i = 0; i < 3; ++i) {
        TAxisRec axis;
        axis.RangeMin = lo[i];
        axis.RangeMax = hi[i];
        axis.Enabled = true;
        Config.SetAxis(cats[i], axis);
    }
}

// A vertical drill (class 0) of the given number, diameter and head.
inline TToolRec GenTestDrill(int WerkzeugNr, Extended Diameter, int Head = 1)
{
    TToolRec tool;
    // The identifier follows from the number, so drill 3 is "T3". The place of the tool in the
    // configuration is a separate index, chosen by the caller.
    tool.Identifier = QStringLiteral("T%1").arg(WerkzeugNr);
    tool.ToolClass = 0;
    tool.HeadNr = Head;
    tool.WerkzeugNr = WerkzeugNr;
    tool.Durchmesser = Diameter;
    tool.Nutzlaenge = 40;
    tool.Drehzahl = 4000;
    tool.Vorschub = 3;
    tool.Transmission = 1;
    return tool;
}

// A machine with one vertical drill of 8 mm and the panel's stop, writing into NcDir.
template <class TKind = TRecordingMachine>
std::unique_ptr<TKind> GenTestDrillingMachine(const QString &NcDir)
{
    auto m = std::make_unique<TKind>();
    m->Setup(QStringLiteral("M"), QStringLiteral("spf"), QString(), QStringLiteral("."),
        TNcFolders { QString(), QString(), NcDir });
    GenTestSetAxes(m->Config(), { -100, -100, -100 }, { 3000, 1500, 300 });
    // The count is set before the edge with index 1 is stored. EdgeId is 1 as well, so here index
    // and id agree, which other tests do not take for granted.
    m->Config().SetEdgeCount(1);
    TEdgeRec edge;
    edge.EdgeId = 1;
    edge.Enabled = true;
    m->Config().SetEdge(1, edge);
    m->Config().SetTools({ GenTestDrill(1, 8) });
    return m;
}
