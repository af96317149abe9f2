#pragma once
// The PLC object: bit, byte, word, double-word and float access to data blocks (area
// n >= 0), memory (-1), inputs (-2) and outputs (-3), and the S7 counters and timers.
// Reads come from the shared cache and never wait; writes are pokes, dropped while the
// server is not connected.

#include "Platform/Opc/TDBusObjectBase.h"

class TSinumerikServerCore;

class TSinumerikPLC : public TDBusObjectBase
{
    Q_OBJECT
public:
    TSinumerikPLC(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core);
    ~TSinumerikPLC() override;

public Q_SLOTS:
    bool GetDataBit(int Area, int Index, int BitNr);
    void SetDataBit(int Area, int Index, int BitNr, bool Value);
    uchar GetDataByte(int Area, int Index);
    void SetDataByte(int Area, int Index, uchar Value);
    ushort GetDataWord(int Area, int Index);
    void SetDataWord(int Area, int Index, ushort Value);
    int GetDataDWord(int Area, int Index);
    void SetDataDWord(int Area, int Index, int Value);
    double GetDataFloat(int Area, int Index);
    void SetDataFloat(int Area, int Index, double Value);
    int GetS7Counter(int Index);
    void SetS7Counter(int Index, int Value);
    int GetS7Timer(int Index);
    void SetS7Timer(int Index, int Value);

private:
    // Raises a range error for an area or address no client accessor has.
    static void CheckAddress(int area, int index, bool counters);
    TSinumerikServerCore &FCore;
};
