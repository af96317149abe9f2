#pragma once
// Writes the placed consoles and suction cups into array variables of the control
// through the control maker's OPC server: item 0 holds every console position, item k
// the cups of console k. An array is written only when one of its positions moved by
// more than 0.001; values read back count only with good quality (the first read after
// switching on, quality 0, is ignored).

#include "ItemTypes/OvConsoleTypes.h"
#include "MachineSpecific/DOpcClient.h"

#include <vector>

struct TConsoleOpcSettings {
    TOpcClientSettings Client;
    int Count = 0;
    int CupCount = 0;
    QString PosVar;
    QString CupPosVar;
    // Section Client and section Consoles of the settings file.
    static TConsoleOpcSettings Read(const TCustomIniFile &Ini);
};

class TdmConsoleOPC : public TdmOpcClient, public virtual IConsoleInfo
{
public:
    static constexpr const char *ProgId = "OPC.SINUMERIK.Machineswitch";

    explicit TdmConsoleOPC(const TConsoleOpcSettings &Settings, std::optional<QDBusConnection> Connection = std::nullopt);
    ~TdmConsoleOPC() override;

    // "<variable>[<first>,#<count>]"
    static QString ItemName(const QString &Variable, int First, int Count);
    // The items of the group (empty when nothing is configured).
    const QStringList &Items() const { return FItems; }
    const std::vector<double> &ConData() const { return FConData; }

    // Where the arrays go instead of the group's synchronous write (tests).
    void SetWriter(std::function<void(int Item, const QList<double> &Values)> Value) { FWriter = std::move(Value); }

    void SetConsolePos(int Index, double Value) override { FConsoleInfo.SetConsolePos(Index, Value); }
    void SetSaugerPos(int ConIndex, int Index, double Value) override { FConsoleInfo.SetSaugerPos(ConIndex, Index, Value); }
    void SetSaugerTyp(int ConIndex, int Index, qint32 Value) override { FConsoleInfo.SetSaugerTyp(ConIndex, Index, Value); }
    void ClearConsoles() override { FConsoleInfo.ClearConsoles(); }
    void ClearSauger(int ConIndex) override { FConsoleInfo.ClearSauger(ConIndex); }
    void BeginUpdate() override { FConsoleInfo.BeginUpdate(); }
    void EndUpdate() override { FConsoleInfo.EndUpdate(); }
    void SetSaugerPosCount(int ConIndex, int Value) override { FConsoleInfo.SetSaugerPosCount(ConIndex, Value); }

protected:
    void Activate(bool Value) override;
    void DataChange(int Group, int Item, const QVariant &Value, quint16 Quality) override;

private:
    void WriteToControl();
    bool CanWrite();

    TConsoleOpcSettings FSettings;
    TConsoleInfoImpl FConsoleInfo;
    std::vector<double> FConData;
    std::vector<std::vector<double>> FCupData;
    QStringList FItems;
    std::function<void(int Item, const QList<double> &Values)> FWriter;
};
