#include "OvGenProgram.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvBaseMachineReg.h"
#include "Generator/OvNcGenerator.h"
#include "Generator/OvNcSettings.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ZelvDoc/OvFailedEvaluations.h"

void SelectOvGenMachine(const QString &Machine)
{
    // Generation only reads the settings: the file is never written back.
    GlbCfgList()->SetWriteProtected(true);
    TGlbCfgMachineList &machines = *GlbCfgMachine();
    if (!Machine.isEmpty()) {
        int found = -1;
        for (int i = 0; i < machines.Count() && found < 0; ++i)
            if (machines.Items(i)->Name().compare(Machine, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            throw Exception(QStringLiteral("%1: no machine description %2").arg(GlbCfgList()->FileName(), Machine));
        machines.SetSelected(found);
    }
    const TMachineDesc *desc = machines.MachineDesc();
    if (!desc)
        throw Exception(QStringLiteral("%1: no machine description selected").arg(GlbCfgList()->FileName()));
    bool ok = false;
    const int code = desc->Postprocessor().trimmed().toInt(&ok);
    if (!ok || !TMachineRegister::IsRegistered(code))
        throw Exception(QStringLiteral("%1: machine %2: post-processor \"%3\" is not registered")
                            .arg(GlbCfgList()->FileName(), desc->Name(), desc->Postprocessor()));
    if (const TCustomIniFile *ini = GlbCfgList()->Ini())
        ReadNcStartTolerances(*ini);
}

TOvGenResult GenerateOvGenProgram(TItemBase &Item, const QString &FileName, const std::vector<Extended> &Consoles)
{
    TGenerationRec rec({ &Item }, false, TMachineRegister::CreateAktMachine(), OwnEvaluationFilter(Item));
    rec.SetConPos(Consoles);
    rec.SetFileName(FileName);
    try {
        rec.Generate();
    } catch (const Exception &e) {
        rec.SetJobFailure(e.Message());
    }
    rec.Notify();
    TOvGenResult result;
    // Values that could not be evaluated (a name the document defines nowhere, as a
    // deleted variable leaves it, a variable that refers to itself, or a broken
    // expression): the variables are named here, by the rule ldfinfo shares, and
    // generation names each item it left out for them.
    result.Messages = OwnVariableFailures(Item);
    for (const QString &line : rec.ErrorList())
        if (line != rec.Failure())
            result.Messages << line;
    result.Succeeded = rec.Succeeded();
    if (!result.Succeeded) {
        result.Failure = rec.Failure();
        return result;
    }
    result.Program = rec.NcCode();
    result.NcFileName = rec.NcFileName();
    return result;
}
