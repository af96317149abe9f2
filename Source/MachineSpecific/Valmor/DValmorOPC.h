#pragma once
// The machine builder's OPC module: the control's user data into the configuration
// object, the PLC's words into the PLC object, and once a second the wanted
// table-control words to the PLC when they differ from the control's copy. A write
// that fails is tried again on the next tick.

#include "MachineSpecific/DOpcClient.h"
#include "MachineSpecific/Valmor/DValmor.h"

#include <memory>

class TdmSinumerik;
class TValmorMachineTables;

class TdmValmorOPC : public TdmOpcClient
{
public:
    enum TGroup { gConfigData, gPlcData };
    static constexpr int WriteIntervalMs = 1000;

    TdmValmorOPC(const TOpcClientSettings &Settings, TdmValmor &Valmor, TdmSinumerik *State,
                 std::optional<QDBusConnection> Connection = std::nullopt);
    ~TdmValmorOPC() override;

    void SetWriteInterval(int Ms) { FTimer.setInterval(Ms); }
    // One tick of the periodic write (the timer's work).
    void WriteTick();
    int WriteCount() const { return FWriteCount; }
    const QList<int> &ControlWords() const { return FTableControl; }

protected:
    void Activate(bool Value) override;
    // No control: four tables with 3, 1, 2 and 2 edges, a laser pointer and every stop,
    // where a current machine does not name its own tables.
    void StartDisabled() override;
    void StopDisabled() override;
    // A value is taken only when the control vouches for it (see FromTheControl): a
    // server no control answers leaves the configuration and the PLC's words as they
    // are without a server. The PLC's table-state words of uncertain quality are the
    // server's last ones while it is cut off from the control: the tables' running
    // modes wait for fresh words.
    void DataChange(int Group, int Item, const QVariant &Value, quint16 Quality) override;
    void ServerLost() override;

private:
    TdmValmor &FValmor;
    TdmSinumerik *FState;
    QTimer FTimer;
    QList<int> FTableControl;
    int FMaxUserDataInt = 0;
    int FMaxUserDataFloat = 0;
    int FMaxUserDataHex = 0;
    bool FWritePending = false;
    int FWriteCount = 0;
    // Without a link: the current machine's tables.
    std::unique_ptr<TValmorMachineTables> FMachineTables;
};
