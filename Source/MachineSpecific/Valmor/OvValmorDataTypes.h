#pragma once
// The machine builder's data objects: the control's user data (table count, edges per
// table, edge stops, laser pointer), and the PLC words: machine control, table state
// (running modes derived from them) and the 25 table-control words the PC wants.

#include "MachineSpecific/OvObjectData.h"

#include <QList>
#include <QString>

#include <functional>

class TSpecialConfigData : public TObjectData
{
public:
    TSpecialConfigData();

    int GetUserDataInt(int I) const { return I >= 0 && I < FInt.size() ? FInt[I] : 0; }
    int GetUserDataHex(int I) const { return I >= 0 && I < FHex.size() ? FHex[I] & 0xFF : 0; }
    double GetUserDataFloat(int I) const { return I >= 0 && I < FFloat.size() ? FFloat[I] : 0.0; }
    bool GetUserDataBit(int I, int J) const { return J >= 0 && J < 32 && ((GetUserDataHex(I) >> J) & 1) != 0; }
    int TableCount() const { return GetUserDataInt(0); }
    int GetEdgeCount(int Table) const { return Table >= 1 ? GetUserDataInt(Table) : 0; }
    // Index A: bit A mod 10 of byte A div 10; 0 tells that a laser pointer exists.
    bool LaserPointer(int A) const { return A >= 0 && GetUserDataBit(A / 10, A % 10); }
    // Edge stop Punkt (1..4) of table Tisch (1..4).
    bool GetAnschlag(int Tisch, int Punkt) const;
    const QString &MachineNumber() const { return FMachineNumber; }

    // The array grows to the values' count (never shrinks); OnDataChange follows.
    void LoadDataInt(const QList<int> &Values);
    void LoadDataHex(const QList<int> &Values);
    void LoadDataDbl(const QList<double> &Values);
    std::function<void()> OnDataChange;

private:
    QList<int> FInt;
    QList<int> FHex;
    QList<double> FFloat;
    QString FMachineNumber = QStringLiteral("<unknown>");
};

class TSpecialPlcData : public TObjectData
{
public:
    static constexpr int TableControlWords = 25;
    static constexpr int Stations = 8;
    static constexpr int RunningModeTables = 4;

    TSpecialPlcData();

    // Words 0..7: coupling of station s (bit i-1 = with station i).
    bool GetAutoKopplung(int Station, int Index) const { return Bit(Station - 1, Index - 1); }
    void SetAutoKopplung(int Station, int Index, bool V) { SetBitOf(Station - 1, Index - 1, V, Station); }
    int GetAutoKopplungInt(int Station) const { return ValidStation(Station) ? FTableControl[Station - 1] : 0; }
    void SetAutoKopplungInt(int Station, int V);
    // Words 8..15: edge stop p of station s.
    bool GetAutoAnschlag(int Station, int Punkt) const { return Bit(Station + 7, Punkt - 1); }
    void SetAutoAnschlag(int Station, int Punkt, bool V) { SetBitOf(Station + 7, Punkt - 1, V, Station); }
    // Words 16..23: vacuum circuits (bits 0..3) and pneumatics (bits 4..).
    bool GetAutoVakuum(int Station, int Index) const { return Index >= 1 && Index <= 4 && Bit(Station + 15, Index - 1); }
    void SetAutoVakuum(int Station, int Index, bool V)
    {
        if (Index >= 1 && Index <= 4)
            SetBitOf(Station + 15, Index - 1, V, Station);
    }
    bool GetAutoPneumatik(int Station, int Index) const { return Bit(Station + 15, Index + 3); }
    void SetAutoPneumatik(int Station, int Index, bool V) { SetBitOf(Station + 15, Index + 3, V, Station); }
    // Word 24: job of station s released.
    bool GetAutoFreigabe(int Station) const { return ValidStation(Station) && Bit(24, Station - 1); }
    void SetAutoFreigabe(int Station, bool V) { SetBitOf(24, Station - 1, V, Station); }

    const QList<int> &TableControl() const { return FTableControl; }
    // Copies the wanted words into Target (25 words); true when any differed.
    bool CopyTableControl(QList<int> &Target) const;

    // Bit A mod 10 of byte A div 10 of the machine-control bytes (bits above 7 move on).
    bool GetReadBit(int ByteNr, int BitNr) const;
    bool GetStatusTisch(int Table, int Index) const;
    int GetRunningMode(int Table) const;
    bool Laserbetrieb() const { return GetReadBit(0, 3); }
    int ToolInSpindle() const { return FToolInSpindle; }
    void SetToolInSpindle(int V) { Store(FToolInSpindle, V); }

    // Item values; the running modes are recomputed when a word differed.
    void LoadMachineControl(const QList<int> &Values);
    void LoadTableControlState(const QList<int> &Values);

    std::function<void()> OnAutoChange;
    std::function<void()> OnDataChange;

private:
    static bool ValidStation(int Station) { return Station >= 1 && Station <= Stations; }
    bool Bit(int Word, int BitNr) const;
    void SetBitOf(int Word, int BitNr, bool V, int Station);
    static bool LoadWords(QList<int> &Target, const QList<int> &Values);
    void RecalcRunningModes();

    QList<int> FMachineControl;
    QList<int> FTableControlState;
    QList<int> FTableControl;
    QList<int> FRunningMode;
    int FToolInSpindle = 0;
};
