#pragma once

// A cut solution turned into workpiece documents, one ".ldf" per sheet: the sheet is the
// board, every part a group loaded from its part program and placed where the optimiser
// put it, and the saw cuts contours of the cut tool in one group "Nesting".

#include "ItemTypes/OvItemGroupTypes.h"
#include "Nesting/OvCutListTypes.h"
#include "Nesting/OvNestedCuts.h"

#include <QStringList>

class TSimpleZelvDoc;

// Sends the saw cuts of a sheet as contours into a group: each cut a contour of the cut
// tool starting at the cut's first point, continued by lines. Points are given on the
// sheet; LastPos is the last one sent, on the sheet.
class TNestedCutConverter : public TEkInterfacedObject, public virtual INestedCutter
{
public:
    TNestedCutConverter(TItemGruppe *ATarget, int ACutToolType, Extended ACutWidth);

    void StartCut(Extended X, Extended Y) override;
    void MakeCut(Extended X, Extended Y) override;
    void EndCut(Extended X, Extended Y) override;

    int CutToolType() const { return FCutToolType; }
    Extended CutWidth() const { return FCutWidth; }
    TItemGruppe *Target() const { return FTarget; }
    const TVektor &LastPos() const { return FLastPos; }
    void SetLastPos(const TVektor &Value) { FLastPos = Value; }

private:
    int FCutToolType;
    Extended FCutWidth;
    TItemGruppe *FTarget;
    TItemKontur *FKontur = nullptr;
    // The current contour's start point: its lines are stored relative to it.
    TVektor FStartPos {};
    TVektor FLastPos {};
};

// The group a part takes on a sheet: its program's items and variables (none without a
// program), named after the part, with DX and DY the unturned part's size, DZ the sheet's
// thickness and "_Nesting" 1 where the program has that variable.
std::unique_ptr<TItemGruppe> NewPartGroup(const TCutPart &Part, Extended DimZ);

// Why a part cannot be nested at the size its list gives it: its program, given that
// size as the sheet gives it, machines beyond the part (its document takes another size
// from its own variables), into the next part on the sheet. Empty when every machining
// stays on the part, or the part has no program; a program that cannot be read raises.
QString PartProgramSizeProblem(const TCutPart &Part, Extended DimZ);

// The size problems of every part of Parts (each program and size measured once), one
// line each; DimZ: the thickness the sheet gives, or the part's own when 0 or less.
QStringList PartProgramSizeProblems(const TCutPartList &Parts, Extended DimZ = 0);

// "Nicht verschachtelt, ..." with the problems, one a line.
QString PartProgramSizeRefusal(const QStringList &Problems);

class TCutSolutionResolver
{
public:
    TCutSolutionResolver();
    ~TCutSolutionResolver();

    // Writes one document per sheet that has a tree, numbered over all materials. A
    // sheet that cannot be saved is left out of Files and named in FailedFiles; the other
    // sheets are still written. A part whose program machines beyond the size the plan
    // gives it raises, naming every such part, before any sheet is written.
    void HandleSolution(TCutSolution &Instance);

    const QString &TargetName() const { return FTargetName; }
    void SetTargetName(const QString &Value) { FTargetName = Value; }
    int DefToolType() const { return FDefToolType; }
    void SetDefToolType(int Value) { FDefToolType = Value; }
    int ToolType() const { return FToolType >= 0 ? FToolType : FDefToolType; }
    const QString &DefaultPath() const { return FDefaultPath; }
    void SetDefaultPath(const QString &Value) { FDefaultPath = Value; }
    const QStringList &Files() const { return FFiles; }
    const QStringList &FailedFiles() const { return FFailedFiles; }
    // Why each of FailedFiles was not saved, one text per file, naming it.
    const QStringList &Failures() const { return FFailures; }

private:
    void ConvertTree(TCutTree &Tree);
    void PlacePart(TItemPlatte &Board, const TCutPart &Part, Extended X, Extended Y) const;

    Extended FCutWidth = 0;
    QString FDefaultPath;
    Extended FDimZ = 0;
    QString FMaterial;
    TGrainDirection FGrain = TGrainDirection::gdNone;
    QStringList FFiles;
    QStringList FFailedFiles;
    QStringList FFailures;
    int FPartCounter = 0;
    QString FTargetName;
    int FToolType = -1;
    int FDefToolType = 0;
};
