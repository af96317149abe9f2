#include "MachineSpecific/Valmor/OvValmorDataTypes.h"

TSpecialConfigData::TSpecialConfigData()
    : FInt(40, 0)
    , FHex(70, 0)
    , FFloat(10, 0.0)
{
    FInt[0] = 2;
    FInt[1] = 4;
    FInt[2] = 4;
    FHex[0] = 1;
    FHex[1] = 255;
    FHex[2] = 255;
}

bool TSpecialConfigData::GetAnschlag(int Tisch, int Punkt) const
{
    if (Punkt < 1 || Punkt > 4)
        return false;
    if (Tisch == 1 || Tisch == 2)
        return GetUserDataBit(1, 4 * (Tisch - 1) + Punkt - 1);
    if (Tisch == 3 || Tisch == 4)
        return GetUserDataBit(2, 4 * (Tisch - 3) + Punkt - 1);
    return false;
}

namespace {
template <class T> void LoadSpecialArray(QList<T> &Target, const QList<T> &Values)
{
    if (Target.size() < Values.size())
        Target.resize(Values.size());
    for (int i = 0; i < Values.size(); ++i)
        Target[i] = Values[i];
}
} // namespace

void TSpecialConfigData::LoadDataInt(const QList<int> &Values)
{
    LoadSpecialArray(FInt, Values);
    Change();
    if (OnDataChange)
        OnDataChange();
}

void TSpecialConfigData::LoadDataHex(const QList<int> &Values)
{
    LoadSpecialArray(FHex, Values);
    Change();
    if (OnDataChange)
        OnDataChange();
}

void TSpecialConfigData::LoadDataDbl(const QList<double> &Values)
{
    LoadSpecialArray(FFloat, Values);
    Change();
    if (OnDataChange)
        OnDataChange();
}

TSpecialPlcData::TSpecialPlcData()
    : FMachineControl(50, 0)
    , FTableControlState(7, 0)
    , FTableControl(TableControlWords, 0)
    , FRunningMode(RunningModeTables, 0)
{
}

bool TSpecialPlcData::Bit(int Word, int BitNr) const
{
    return Word >= 0 && Word < FTableControl.size() && BitNr >= 0 && BitNr < 16 && ((FTableControl[Word] >> BitNr) & 1) != 0;
}

void TSpecialPlcData::SetBitOf(int Word, int BitNr, bool V, int Station)
{
    // Stations, words and bits outside the layout are never touched.
    if (!ValidStation(Station) || Word < 0 || Word >= FTableControl.size() || BitNr < 0 || BitNr >= 16)
        return;
    const int mask = 1 << BitNr;
    FTableControl[Word] = V ? (FTableControl[Word] | mask) : (FTableControl[Word] & ~mask);
    Change();
    if (OnAutoChange)
        OnAutoChange();
}

void TSpecialPlcData::SetAutoKopplungInt(int Station, int V)
{
    if (!ValidStation(Station))
        return;
    FTableControl[Station - 1] = V & 0xFFFF;
    Change();
    if (OnAutoChange)
        OnAutoChange();
}

bool TSpecialPlcData::CopyTableControl(QList<int> &Target) const
{
    bool differed = Target.size() != FTableControl.size();
    Target.resize(FTableControl.size());
    for (int i = 0; i < FTableControl.size(); ++i)
        if (Target[i] != FTableControl[i]) {
            Target[i] = FTableControl[i];
            differed = true;
        }
    return differed;
}

bool TSpecialPlcData::GetReadBit(int ByteNr, int BitNr) const
{
    if (BitNr < 0 || ByteNr < 0)
        return false;
    const int byte = ByteNr + BitNr / 8;
    return byte < FMachineControl.size() && ((FMachineControl[byte] >> (BitNr % 8)) & 1) != 0;
}

bool TSpecialPlcData::GetStatusTisch(int Table, int Index) const
{
    return Table >= 1 && Table <= 16 && Index >= 0 && Index < FTableControlState.size()
        && ((FTableControlState[Index] >> (Table - 1)) & 1) != 0;
}

int TSpecialPlcData::GetRunningMode(int Table) const
{
    return Table >= 1 && Table <= FRunningMode.size() ? FRunningMode[Table - 1] : 0;
}

bool TSpecialPlcData::LoadWords(QList<int> &Target, const QList<int> &Values)
{
    if (Target.size() < Values.size())
        Target.resize(Values.size());
    bool differed = false;
    for (int i = 0; i < Values.size(); ++i)
        if (Target[i] != Values[i]) {
            Target[i] = Values[i];
            differed = true;
        }
    return differed;
}

void TSpecialPlcData::LoadMachineControl(const QList<int> &Values)
{
    if (LoadWords(FMachineControl, Values))
        RecalcRunningModes();
}

void TSpecialPlcData::LoadTableControlState(const QList<int> &Values)
{
    if (LoadWords(FTableControlState, Values))
        RecalcRunningModes();
}

void TSpecialPlcData::RecalcRunningModes()
{
    for (int t = 1; t <= FRunningMode.size(); ++t) {
        int mode = 0; // finished
        if (GetStatusTisch(t, 0))
            mode = 1; // ready
        else if (GetStatusTisch(t, 1))
            mode = 2; // running
        else if (GetStatusTisch(t, 2) && !GetStatusTisch(t, 3))
            mode = 4; // aborted
        FRunningMode[t - 1] = mode;
    }
    Change();
    if (OnDataChange)
        OnDataChange();
}
