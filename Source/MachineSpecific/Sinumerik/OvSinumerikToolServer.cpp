#include "MachineSpecific/Sinumerik/OvSinumerikToolServer.h"

#include "Common/EkCommon.h"

TSinumerikToolServer::TSinumerikToolServer()
    : TBaseToolInfo(false)
{
    RegisterClient();
}

TSinumerikToolServer::~TSinumerikToolServer()
{
    FToolServer.reset();
    UnregisterClient();
}

void TSinumerikToolServer::SetToolServer(std::shared_ptr<IToolServer> Value)
{
    if (Value == FToolServer)
        return;
    FToolServer = std::move(Value);
    if (FToolServer)
        ReloadData();
}

void TSinumerikToolServer::AddTool(TToolInfoObj &Info)
{
    TBaseToolInfo::AddTool(Info);
    if (!FToolServer || Info.WerkzeugNr < 1 || Info.SchneidenNr < 1)
        return;
    try {
        const std::shared_ptr<IToolData> edge = FToolServer->ToolData(Info.WerkzeugNr, Info.SchneidenNr);
        edge->BeginUpdate();
        try {
            const TVektor leng = Info.LengKorrekt();
            const TVektor wear = Info.LengWear();
            const TVektor base = Info.BasePosition;
            edge->SetToolType(120);
            edge->SetRadius(Info.Radius());
            edge->SetRadiusWear(Info.RadiusWear());
            edge->SetLeng(double(leng.x), double(leng.y), double(leng.z));
            edge->SetLengWear(double(wear.x), double(wear.y), double(wear.z));
            edge->SetBase(double(base.x), double(base.y), double(base.z));
        } catch (...) {
            edge->EndUpdate();
            throw;
        }
        edge->EndUpdate();
        ++FToolsWritten;
    } catch (const Exception &e) {
        if (OnError)
            OnError(QStringLiteral("Tool T%1 D%2: %3").arg(Info.WerkzeugNr).arg(Info.SchneidenNr).arg(e.Message()));
    }
}
