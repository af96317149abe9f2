#pragma once
// The simulated control as the script compilers and the playback handlers see it, the
// receiver of its motion events, and the base of every simulated kernel.

#include "Simulation/OvNckState.h"

#include <memory>

class TMachineInfo;

// Receives the kernel's motion events; reads what it needs from the kernel it was
// given (ISimNck).
class ISimHandler : public virtual IInterface
{
public:
    virtual void DoG0() = 0;
    virtual void DoG1() = 0;
    virtual void DoG2() = 0;
    virtual void DoG3() = 0;
    virtual void DoRet() = 0;
    virtual void DoWait(int Ms) = 0;
    virtual void Reset() = 0;
};

class ISimNck : public virtual IInterface
{
public:
    // The kernel after the last executed block; the caller owns it.
    virtual std::unique_ptr<TNckState> CreateState() = 0;
    // The arc of the last block in programmed coordinates: centre, start, end, the two
    // base vectors of its plane scaled by the radius, and the additional full turns.
    virtual void GetArc(bool Clockwise, TVektor &Center, TVektor &Start, TVektor &End,
                        TVektor &BaseX, TVektor &BaseY, int &Turns)
        = 0;
    virtual void GetLine(TVektor &Start, TVektor &End) = 0;
    virtual TMachineInfo *GetMachineInfoServer() = 0;
    virtual TVektor GetPanelDim() = 0;
    virtual TVektor GetPanelNullPunkt() = 0;
    virtual ISimHandler *GetSimHandler() = 0;
    virtual int GetSrcLineNr() = 0;
    virtual void Reset() = 0;
    virtual void SetMachineInfoServer(TMachineInfo *Value) = 0;
    virtual void SetSimHandler(ISimHandler *Value) = 0;
    // A programmed position in panel coordinates.
    virtual TVektor ToPanel(const TVektor &P) = 0;
};

// Owned by its compiler, not reference counted. The handler and the machine
// information are borrowed: the compiler detaches them before they go.
class TSimNckBase : public virtual ISimNck
{
public:
    TSimNckBase() = default;
    TSimNckBase(const TSimNckBase &) = delete;
    TSimNckBase &operator=(const TSimNckBase &) = delete;

    int SrcLineNr() const { return FSrcLineNr; }
    void SetSrcLineNr(int Value) { FSrcLineNr = Value; }

    // Tell the attached handler, if any, that a block has been computed.
    virtual void DoG0();
    virtual void DoG1();
    virtual void DoG2();
    virtual void DoG3();
    virtual void DoRet();
    virtual void DoWait(int Ms);

    virtual void ResetState();
    virtual TVektor ToMachine(const TVektor &P) { return P; }
    virtual TVektor ToProgram(const TVektor &P) { return P; }
    TVektor ToPanel(const TVektor &P) override { return P; }

    TMachineInfo *GetMachineInfoServer() override { return FMachineInfo; }
    TMachineInfo *MachineInfo() const { return FMachineInfo; }
    TVektor GetPanelDim() override { return TVektor::Create(PnlDimX, PnlDimY, PnlDimZ); }
    TVektor GetPanelNullPunkt() override { return PanelNullPunkt; }
    ISimHandler *GetSimHandler() override { return FSimHandler; }
    int GetSrcLineNr() override { return FSrcLineNr; }
    void Reset() override { ResetState(); }
    void SetMachineInfoServer(TMachineInfo *Value) override { FMachineInfo = Value; }
    void SetSimHandler(ISimHandler *Value) override { FSimHandler = Value; }

    // Panel placement, read and written by scripts and cycles.
    TVektor PanelNullPunkt;
    double PnlDimX = 0;
    double PnlDimY = 0;
    double PnlDimZ = 0;
    int PnlFactorX = 0;
    int PnlFactorY = 0;
    double PnlOfsX = 0;
    double PnlOfsY = 0;
    double PnlOfsZ = 0;
    int PnlEdgeIndex = 0; // the zero point (edge) the panel lies on

protected:
    bool FDefUseInch = false;
    bool FUseInch = false;

private:
    int FSrcLineNr = 0;
    ISimHandler *FSimHandler = nullptr;
    TMachineInfo *FMachineInfo = nullptr;
};
