#pragma once
// The live machine state as observable data objects (alarms, general NC state, program,
// actual and commanded feed/speed), the PLC access of the main program and its global
// handler. The OPC client module writes into the objects; some send write requests
// back (jog increment, alarm protocol).

#include "Common/EkClasses.h"
#include "MachineSpecific/OvObjectData.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// Request ids of WriteData.
inline constexpr int cIdJogVarIncrSize = 1;
inline constexpr int cIdRequestAlarmProtocol = 2;

class TChgObjectData : public TObjectData
{
public:
    std::function<void(TObjectData *Sender, int ItemId, const QVariant &NewValue)> OnWriteData;
    virtual void WriteData(int ItemId, const QVariant &Value);
};

class TAlarmData : public TChgObjectData
{
public:
    int AlarmCount() const { return FAlarmCount; }
    void SetAlarmCount(int V) { Store(FAlarmCount, V); }
    const QString &FirstAlarm() const { return FFirstAlarm; }
    void SetFirstAlarm(const QString &V) { Store(FFirstAlarm, V); }
    const QString &ProgMessage() const { return FProgMessage; }
    void SetProgMessage(const QString &V) { Store(FProgMessage, V); }
    const QString &DialogAlarm() const { return FDialogAlarm; }
    void SetDialogAlarm(const QString &V) { Store(FDialogAlarm, V); }
    const QString &MZ1() const { return FMZ1; }
    void SetMZ1(const QString &V) { Store(FMZ1, V); }
    const QString &MZ2() const { return FMZ2; }
    // Stored without a notification: observers see it with the next other change.
    void SetMZ2(const QString &V) { FMZ2 = V; }
    bool AlarmListChanged() const { return FAlarmListChanged; }
    bool AlarmProtocolChanged() const { return FAlarmProtocolChanged; }
    const QString &AlarmList() const { return FAlarmList; }
    // A new text flips AlarmListChanged, so bound screens refresh.
    void SetAlarmList(const QString &V);
    const QString &AlarmProtocol() const { return FAlarmProtocol; }
    void SetAlarmProtocol(const QString &V);
    void RequestAlarmProtocol() { WriteData(cIdRequestAlarmProtocol, QVariant()); }

private:
    int FAlarmCount = 0;
    QString FFirstAlarm, FProgMessage, FDialogAlarm, FMZ1, FMZ2, FAlarmList, FAlarmProtocol;
    bool FAlarmListChanged = false;
    bool FAlarmProtocolChanged = false;
};

class TGeneralStateData : public TChgObjectData
{
public:
    int AktTNumber() const { return FAktTNumber; }
    void SetAktTNumber(int V) { Store(FAktTNumber, V); }
    int AktDNumber() const { return FAktDNumber; }
    void SetAktDNumber(int V) { Store(FAktDNumber, V); }
    double AktRadius() const { return FAktRadius; }
    void SetAktRadius(double V) { Store(FAktRadius, V); }
    double AktDiameter() const { return 2 * FAktRadius; }
    const QString &ChannelStatus() const { return FChannelStatus; }
    void SetChannelStatus(const QString &V) { Store(FChannelStatus, V); }
    int FeedOverride() const { return FFeedOverride; }
    void SetFeedOverride(int V) { Store(FFeedOverride, V); }
    const QString &OperatingMode() const { return FOperatingMode; }
    void SetOperatingMode(const QString &V) { Store(FOperatingMode, V); }
    const QString &ProgramStatus() const { return FProgramStatus; }
    void SetProgramStatus(const QString &V) { Store(FProgramStatus, V); }
    bool SingleBlock() const { return FSingleBlock; }
    void SetSingleBlock(bool V) { Store(FSingleBlock, V); }
    int SpeedOverride() const { return FSpeedOverride; }
    void SetSpeedOverride(int V) { Store(FSpeedOverride, V); }
    double SpindlePower() const { return FSpindlePower; }
    void SetSpindlePower(double V) { Store(FSpindlePower, V); }
    const QString &StopCondition() const { return FStopCondition; }
    void SetStopCondition(const QString &V) { Store(FStopCondition, V); }
    double JogVarIncrSize() const { return FJogVarIncrSize; }
    void SetJogVarIncrSize(double V) { Store(FJogVarIncrSize, V); }
    int ActIncrVal() const { return FActIncrVal; }
    void SetActIncrVal(int V) { Store(FActIncrVal, V); }
    int OperatingModeInt() const { return FOperatingModeInt; }
    void SetOperatingModeInt(int V) { FOperatingModeInt = V; }
    void WriteJogVarIncrSize(double NewValue) { WriteData(cIdJogVarIncrSize, NewValue); }
    // The tool-measure service (the tool synchronisation); false without one.
    std::function<bool(int TNr, int DNr, double DeltaL, double DeltaR)> ToolMeasure;
    bool AktToolMeasured(int TNr, int DNr, double DeltaL, double DeltaR)
    {
        return ToolMeasure && ToolMeasure(TNr, DNr, DeltaL, DeltaR);
    }

private:
    int FAktTNumber = 0, FAktDNumber = 0, FFeedOverride = 0, FSpeedOverride = 0, FActIncrVal = 0;
    int FOperatingModeInt = 0;
    double FAktRadius = 0, FSpindlePower = 0, FJogVarIncrSize = 0;
    QString FChannelStatus, FOperatingMode, FProgramStatus, FStopCondition;
    bool FSingleBlock = false;
};

class TProgramData : public TChgObjectData
{
public:
    const QString &Line(int Index) const { return FLines[Index < 1 || Index > 3 ? 0 : Index - 1]; }
    void SetLine(int Index, const QString &V);
    const QString &ProgName() const { return FProgName; }
    void SetProgName(const QString &V) { Store(FProgName, V); }
    int TransferState() const { return FTransferState; }
    void SetTransferState(int V) { Store(FTransferState, V); }
    // Inside one bracket: every line trimmed on the right, empty ones skipped with
    // RemoveBlanks, the first three fill Line1..Line3, the others become empty.
    void SetLines(const QStringList &Lines, bool RemoveBlanks);

private:
    QString FLines[3];
    QString FProgName;
    int FTransferState = 0;
};

class TStateData : public TChgObjectData
{
public:
    double Feedrate() const { return FFeedrate; }
    void SetFeedrate(double V) { Store(FFeedrate, V); }
    int SpeedRate() const { return FSpeedRate; }
    void SetSpeedRate(int V) { Store(FSpeedRate, V); }

private:
    double FFeedrate = 0;
    int FSpeedRate = 0;
};

// PLC areas: a data block number (0 and up), or one of these.
inline constexpr int cPlcMemory = -1;
inline constexpr int cPlcInput = -2;
inline constexpr int cPlcOutput = -3;

// Reads and writes of the PLC. Reads without a connected access answer false or 0;
// writes answer whether they reached the control (false when not connected), and a
// call the server refuses raises EAutomationError.
class IPLCData : public virtual IInterface
{
public:
    virtual bool GetBit(int Area, int ByteNr, int BitNr) = 0;
    virtual bool SetBit(int Area, int ByteNr, int BitNr, bool Value) = 0;
    virtual int GetByte(int Area, int ByteNr) = 0;
    virtual bool SetByte(int Area, int ByteNr, int Value) = 0;
    virtual int GetWord(int Area, int WordNr) = 0;
    virtual bool SetWord(int Area, int WordNr, int Value) = 0;
    virtual int GetDoubleWord(int Area, int DWordNr) = 0;
    virtual bool SetDoubleWord(int Area, int DWordNr, int Value) = 0;
    virtual double GetFloat(int Area, int FloatNr) = 0;
    virtual bool SetFloat(int Area, int FloatNr, double Value) = 0;
    virtual int GetS7Timer(int TimerNr) = 0;
    virtual bool SetS7Timer(int TimerNr, int Value) = 0;
    virtual int GetS7Counter(int CounterNr) = 0;
    virtual bool SetS7Counter(int CounterNr, int Value) = 0;

    // The data-block forms used by the machine's modules and scripts.
    bool GetDataBlockBit(int Db, int ByteNr, int BitNr) { return GetBit(Db, ByteNr, BitNr); }
    bool SetDataBlockBit(int Db, int ByteNr, int BitNr, bool V) { return SetBit(Db, ByteNr, BitNr, V); }
    int GetDataBlockByte(int Db, int ByteNr) { return GetByte(Db, ByteNr); }
    bool SetDataBlockByte(int Db, int ByteNr, int V) { return SetByte(Db, ByteNr, V); }
    int GetDataBlockWord(int Db, int WordNr) { return GetWord(Db, WordNr); }
    bool SetDataBlockWord(int Db, int WordNr, int V) { return SetWord(Db, WordNr, V); }
};

class IPlcDataClient : public virtual IInterface
{
public:
    virtual void PlcDataChanged(IPLCData *Plc) = 0;
};
class IPlcReadyClient : public virtual IInterface
{
public:
    virtual void PlcReadyChanged(bool ServerReady) = 0;
};

// The one holder of the current PLC access and the server's readiness; forwards the
// PLC operations to the access.
class TPlcModuleHandler : public virtual IPLCData
{
public:
    IPLCData *Plc() const { return FPlc; }
    void SetPlc(IPLCData *Value);
    bool ServerReady() const { return FServerReady; }
    void SetServerReady(bool Value);
    bool ToolsInSync() const { return FToolsInSync; }
    void SetToolsInSync(bool Value);
    void AddClient(IInterface *Client);
    void RemoveClient(IInterface *Client);

    bool GetBit(int A, int B, int N) override { return FPlc && FPlc->GetBit(A, B, N); }
    bool SetBit(int A, int B, int N, bool V) override { return FPlc && FPlc->SetBit(A, B, N, V); }
    int GetByte(int A, int B) override { return FPlc ? FPlc->GetByte(A, B) : 0; }
    bool SetByte(int A, int B, int V) override { return FPlc && FPlc->SetByte(A, B, V); }
    int GetWord(int A, int W) override { return FPlc ? FPlc->GetWord(A, W) : 0; }
    bool SetWord(int A, int W, int V) override { return FPlc && FPlc->SetWord(A, W, V); }
    int GetDoubleWord(int A, int W) override { return FPlc ? FPlc->GetDoubleWord(A, W) : 0; }
    bool SetDoubleWord(int A, int W, int V) override { return FPlc && FPlc->SetDoubleWord(A, W, V); }
    double GetFloat(int A, int W) override { return FPlc ? FPlc->GetFloat(A, W) : 0.0; }
    bool SetFloat(int A, int W, double V) override { return FPlc && FPlc->SetFloat(A, W, V); }
    int GetS7Timer(int N) override { return FPlc ? FPlc->GetS7Timer(N) : 0; }
    bool SetS7Timer(int N, int V) override { return FPlc && FPlc->SetS7Timer(N, V); }
    int GetS7Counter(int N) override { return FPlc ? FPlc->GetS7Counter(N) : 0; }
    bool SetS7Counter(int N, int V) override { return FPlc && FPlc->SetS7Counter(N, V); }

private:
    void TellReady();
    IPLCData *FPlc = nullptr;
    bool FServerReady = false;
    bool FToolsInSync = false;
    std::vector<IInterface *> FClients;
};

// The process-wide PLC module handler.
TPlcModuleHandler &PlcModuleHandler();

// The password write of the NC (logs in, or out with an empty text).
class INckData : public virtual IInterface
{
public:
    virtual void SetPassword(const QString &Password) = 0;
};
