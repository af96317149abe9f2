#pragma once
// The main program's core on the road of a job to the control: the machine state with its
// control link, the production module on the sample machine, the production data's and
// the consoles' OPC links and the barcode reader, all gone before the job list; and the
// simulated control's test hooks on the bus the test talks to it over.

#include "Generator/OvBaseMachineReg.h"
#include "Joblist/EkTimerPool.h"
#include "Joblist/OvBarcode.h"
#include "JoblistTestEnv.h"
#include "MachineSpecific/Sinumerik/DConsoleOPC.h"
#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"
#include "MachineSpecific/Valmor/DValmorOPC.h"
#include "Platform/Opc/OvDBusNames.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>
#include <memory>

class LinkRoadEnvTest : public JoblistEnvTest
{
protected:
    void BeforeJoblistGoes() override
    {
        FBarcode.reset();
        FConsoles.reset();
        FValmorOpc.reset();
        FOpc.reset();
        FValmor.reset();
    }

    static std::unique_ptr<TMachine> SampleMachine()
    {
        TMachineDesc desc(QStringLiteral("Orvano Sample 2T"), 16, QStringLiteral("."), QStringLiteral("spf"));
        return TMachineRegister::CreateMachine(&desc);
    }
    // The production module as the program makes it, on the sample machine.
    void MakeValmor(const std::function<void(const QString &)> &Report)
    {
        TJoblistOwner::TOptions options;
        options.MachineFactory = [] { return SampleMachine(); };
        FValmor = std::make_unique<TdmValmor>(FTables, Joblist(), FPool, options);
        FValmor->OnMessage = Report;
        FValmor->Production().SetMachine(Machine());
    }

    // The bus the simulated control's test hooks are reached over, and how long a call
    // may take there (-1: the bus's default).
    virtual QDBusConnection ControlBus() = 0;
    virtual int ControlTimeout() const { return -1; }

    QDBusMessage TestControl(const QString &Method, const QVariantList &Args = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(OvDBus::ControlSimName(), OvDBus::ControlSimPath(),
                                                           OvDBus::TestControlInterface(), Method);
        call.setArguments(Args);
        return ControlBus().call(call, QDBus::Block, ControlTimeout());
    }
    QStringList Journal()
    {
        const QDBusMessage reply = TestControl("GetJournal");
        return reply.arguments().isEmpty() ? QStringList() : reply.arguments().front().toStringList();
    }
    QByteArray ControlFile(const QString &Storage, const QString &Name)
    {
        const QDBusMessage reply = TestControl("GetFile", {Storage, Name});
        return reply.arguments().isEmpty() ? QByteArray() : reply.arguments().front().toByteArray();
    }
    // The table-state words as the PLC sets them.
    void SetTableState(const QString &Words)
    {
        TestControl("SetVariable", {QStringLiteral("/PLC/DataBlock/Word-Fast[c62,0,#7]"), Words});
    }

    TTableControl FTables;
    TTimerPool FPool;
    std::unique_ptr<TdmSinumerik> FState;
    TdmAxisData FAxes;
    std::unique_ptr<TdmSinumerikOPC> FOpc;
    std::unique_ptr<TdmValmor> FValmor;
    std::unique_ptr<TdmValmorOPC> FValmorOpc;
    std::unique_ptr<TdmConsoleOPC> FConsoles;
    std::unique_ptr<TBarcodeHandler> FBarcode;
};
