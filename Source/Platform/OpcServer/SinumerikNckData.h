#pragma once
// The NC channel and axis state, the jog increment and the NC user data as published
// items. Hot-link answers arrive with ids from 10000; client writes only set pending
// values, which Update writes to the control on the next tick.

#include "Platform/OpcServer/SinumerikServerTypes.h"

class TNckData : public TSinumerikBaseData
{
public:
    static constexpr int AxisSlots = 8;
    static constexpr int UserDataIntSlots = 50;
    static constexpr int UserDataHexSlots = 100;
    static constexpr int UserDataFloatSlots = 20;

    using TSinumerikBaseData::TSinumerikBaseData;

    void AdviseItems() override;
    void ReadItems() override;
    void UnadviseItems() override;
    bool HandleData(int id, const QString &text) override;
    void Update() override;

    int AccessLevel = 0;
    int ActDNumber = 0;
    double ActFeedRateIpo = 0;
    int ActIncrVal = 0;
    int ActTNumber = 0;
    double ActToolRadius = 0;
    int AxisCount = 0;
    int ChannelStatus = 0;
    double CmdFeedRateIpo = 0;
    double CycleTime = 0;
    double FeedRateIpoOvr = 0;
    int OperatingMode = 0;
    QString ProgramName;
    int ProgramStatus = 0;
    int SingleBlockActive = 0;
    int StopCondition = 0;

    double JogVarIncrSize() const { return FPendingJog; }
    void SetJogVarIncrSize(double value);
    int NumUserDataInt() const { return static_cast<int>(FUserInt.size()); }
    int NumUserDataHex() const { return static_cast<int>(FUserHex.size()); }
    int NumUserDataFloat() const { return static_cast<int>(FUserFloat.size()); }

    // The published arrays, always of their fixed length.
    QStringList ProgramBlock() const;
    QStringList AxisName() const;
    QList<int> AxisUnit() const;
    QList<double> AxisPosMKS() const { return Fixed(FPosMKS, AxisSlots); }
    QList<double> AxisPosWKS() const { return Fixed(FPosWKS, AxisSlots); }
    QList<double> AxisDistToGo() const { return Fixed(FDistToGo, AxisSlots); }
    QList<int> UserDataInt() const { return Fixed(FPendingInt, UserDataIntSlots); }
    QList<int> UserDataHex() const { return Fixed(FPendingHex, UserDataHexSlots); }
    QList<double> UserDataFloat() const { return Fixed(FPendingFloat, UserDataFloatSlots); }
    // Element writes beyond the control's count are ignored.
    void SetUserDataInt(const QList<int> &values);
    void SetUserDataHex(const QList<int> &values);
    void SetUserDataFloat(const QList<double> &values);

private:
    template <typename T> static QList<T> Fixed(const QList<T> &values, int slots)
    {
        QList<T> fixed(slots, T{});
        for (qsizetype i = 0; i < std::min<qsizetype>(slots, values.size()); ++i)
            fixed[i] = values[i];
        return fixed;
    }
    void ReadUserData(const QString &countItem, QList<int> &current, QList<int> &pending, bool dirty,
                      const char *item, const char *suffix, bool bytes);
    void ReadUserFloat();
    void ReadAxes(int count);
    QString PositionItem(const char *name) const;

    double FJog = 0;        // the control's value
    double FPendingJog = 0; // what is to be written
    QStringList FAxisNames;
    QList<int> FAxisUnits;
    QList<double> FPosMKS, FPosWKS, FDistToGo;
    QStringList FBlock;
    QList<int> FUserInt, FUserHex, FPendingInt, FPendingHex;
    QList<double> FUserFloat, FPendingFloat;
    bool FJogDirty = false, FHexDirty = false, FIntDirty = false, FFloatDirty = false;
};
