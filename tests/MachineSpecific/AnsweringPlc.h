#pragma once
// A PLC access that takes every pulse and reads zeros: a control that answers, so that a
// table switched on stays on.

#include "Common/EkBaseTypes.h"
#include "MachineSpecific/OvSinumerikTypes.h"

class TAnsweringPlc : public TEkNamedPersistent, public virtual IPLCData
{
public:
    bool GetBit(int, int, int) override { return false; }
    bool SetBit(int, int, int, bool) override { return true; }
    int GetByte(int, int) override { return 0; }
    bool SetByte(int, int, int) override { return true; }
    int GetWord(int, int) override { return 0; }
    bool SetWord(int, int, int) override { return true; }
    int GetDoubleWord(int, int) override { return 0; }
    bool SetDoubleWord(int, int, int) override { return true; }
    double GetFloat(int, int) override { return 0; }
    bool SetFloat(int, int, double) override { return true; }
    int GetS7Timer(int) override { return 0; }
    bool SetS7Timer(int, int) override { return true; }
    int GetS7Counter(int) override { return 0; }
    bool SetS7Counter(int, int) override { return true; }
};
