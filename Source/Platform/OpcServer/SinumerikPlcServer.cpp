/*
 * Gives clients typed access to PLC data. Each slot tests the caller first and then checks the
 * address inside SafeCall; reads take the value from the core's shared PLC cache and narrow it to
 * the slot's type, while writes build an item text and poke it through the data list's server. A
 * refused caller gets zero or false and causes no read or write. Writes do not touch the cache, so
 * a new value is read back only once the control has reported it.
 */
#include "Platform/OpcServer/SinumerikPlcServer.h"

#include "Platform/OpcServer/SinumerikPlcData.h"
#include "Platform/OpcServer/SinumerikServerCore.h"

namespace {
[[noreturn]] void ThrowPlcRangeError()
{
    throw EAutomationError(OvDBus::ErrorRangeError(), QStringLiteral("Range check error"));
}
} // namespace

TSinumerikPLC::TSinumerikPLC(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core)
    : TDBusObjectBase(guard, owner), FCore(core)
{
}

TSinumerikPLC::~TSinumerikPLC() = default;

// Data slots accept areas from -3 upwards, so -4 and -5 pass only with counters set; the index
// must be 0 to 65535. The check comes before Read because a first read adds a lasting range and a
// hot link for its address.
void TSinumerikPLC::CheckAddress(int area, int index, bool counters)
{
    const bool areaOk = counters ? (area == TPlcData::S7Counter || area == TPlcData::S7Timer) : area >= TPlcData::Output;
    if (!areaOk || index < 0 || index > 65535)
        ThrowPlcRangeError();
}

bool TSinumerikPLC::GetDataBit(int Area, int Index, int BitNr)
{
    if (!CheckCaller())
        return false;
    return SafeCall<bool>([&] {
        CheckAddress(Area, Index, false);
        const int byte = static_cast<int>(FCore.Plc().Read(Area, Index, TPlcData::Byte));
        // The range test stands before the shift, since shifting by a negative count is undefined.
        // A bit number outside 0 to 7 reads false here, while SetDataBit raises an error for it.
        // Byte value 8 gives true for bit 3.
        return BitNr >= 0 && BitNr <= 7 && ((byte >> BitNr) & 1) != 0;
    });
}

uchar TSinumerikPLC::GetDataByte(int Area, int Index)
{
    if (!CheckCaller())
        return 0;
    return SafeCall<uchar>([&] {
        CheckAddress(Area, Index, false);
        return static_cast<uchar>(FCore.Plc().Read(Area, Index, TPlcData::Byte));
    });
}

ushort TSinumerikPLC::GetDataWord(int Area, int Index)
{
    if (!CheckCaller())
        return 0;
    return SafeCall<ushort>([&] {
        CheckAddress(Area, Index, false);
        // The mask keeps the low 16 bits, so a cached -1 is returned as 65535.
        return static_cast<ushort>(static_cast<int>(FCore.Plc().Read(Area, Index, TPlcData::Word)) & 0xFFFF);
    });
}

int TSinumerikPLC::GetDataDWord(int Area, int Index)
{
    if (!CheckCaller())
        return 0;
    return SafeCall<int>([&] {
        CheckAddress(Area, Index, false);
        const double value = FCore.Plc().Read(Area, Index, TPlcData::DWord);
        // The result is a signed int, so a value outside 0 to 2147483647 raises an error instead
        // of being converted to something else.
        if (value < 0 || value > 2147483647.0)
            ThrowPlcRangeError();
        return static_cast<int>(value);
    });
}

double TSinumerikPLC::GetDataFloat(int Area, int Index)
{
    if (!CheckCaller())
        return 0;
    return SafeCall<double>([&] {
        CheckAddress(Area, Index, false);
        return FCore.Plc().Read(Area, Index, TPlcData::Float);
    });
}

int TSinumerikPLC::GetS7Counter(int Index)
{
    if (!CheckCaller())
        return 0;
    return SafeCall<int>([&] {
        CheckAddress(TPlcData::S7Counter, Index, true);
        // Counters are cached under their own area with kind Word, so counter 4 and memory word 4
        // have separate ranges.
        return static_cast<int>(FCore.Plc().Read(TPlcData::S7Counter, Index, TPlcData::Word));
    });
}

int TSinumerikPLC::GetS7Timer(int Index)
{
    if (!CheckCaller())
        return 0;
    return SafeCall<int>([&] {
        CheckAddress(TPlcData::S7Timer, Index, true);
        return static_cast<int>(FCore.Plc().Read(TPlcData::S7Timer, Index, TPlcData::Word));
    });
}

void TSinumerikPLC::SetDataBit(int Area, int Index, int BitNr, bool Value)
{
    if (!CheckCaller())
        return;
    SafeCall<int>([&] {
        CheckAddress(Area, Index, false);
        if (BitNr < 0 || BitNr > 7)
            ThrowPlcRangeError();
        // The item names the single bit, so the neighbouring bits need not be read and written
        // back.
        if (IDataServer *server = FCore.DataList().Server())
            server->WriteBoolean(TPlcData::WriteItem(Area, TPlcData::Byte, Index, BitNr), Value);
        return 0;
    });
}

void TSinumerikPLC::SetDataByte(int Area, int Index, uchar Value)
{
    if (!CheckCaller())
        return;
    SafeCall<int>([&] {
        CheckAddress(Area, Index, false);
        if (IDataServer *server = FCore.DataList().Server())
            server->WriteInteger(TPlcData::WriteItem(Area, TPlcData::Byte, Index), Value);
        return 0;
    });
}

void TSinumerikPLC::SetDataWord(int Area, int Index, ushort Value)
{
    if (!CheckCaller())
        return;
    SafeCall<int>([&] {
        CheckAddress(Area, Index, false);
        if (IDataServer *server = FCore.DataList().Server())
            server->WriteInteger(TPlcData::WriteItem(Area, TPlcData::Word, Index), Value & 0xFFFF);
        return 0;
    });
}

void TSinumerikPLC::SetDataDWord(int Area, int Index, int Value)
{
    if (!CheckCaller())
        return;
    SafeCall<int>([&] {
        CheckAddress(Area, Index, false);
        // Matches GetDataDWord, which does not return negative values either.
        if (Value < 0)
            ThrowPlcRangeError();
        if (IDataServer *server = FCore.DataList().Server())
            server->WriteInteger(TPlcData::WriteItem(Area, TPlcData::DWord, Index), Value);
        return 0;
    });
}

void TSinumerikPLC::SetDataFloat(int Area, int Index, double Value)
{
    if (!CheckCaller())
        return;
    SafeCall<int>([&] {
        CheckAddress(Area, Index, false);
        if (IDataServer *server = FCore.DataList().Server())
            server->WriteFloat(TPlcData::WriteItem(Area, TPlcData::Float, Index), Value);
        return 0;
    });
}

void TSinumerikPLC::SetS7Counter(int Index, int Value)
{
    if (!CheckCaller())
        return;
    SafeCall<int>([&] {
        CheckAddress(TPlcData::S7Counter, Index, true);
        // Only the low 16 bits are sent: 65537 is written as 1.
        if (IDataServer *server = FCore.DataList().Server())
            server->WriteInteger(TPlcData::WriteItem(TPlcData::S7Counter, TPlcData::Word, Index), Value & 0xFFFF);
        return 0;
    });
}

void TSinumerikPLC::SetS7Timer(int Index, int Value)
{
    if (!CheckCaller())
        return;
    SafeCall<int>([&] {
        CheckAddress(TPlcData::S7Timer, Index, true);
        if (IDataServer *server = FCore.DataList().Server())
            server->WriteInteger(TPlcData::WriteItem(TPlcData::S7Timer, TPlcData::Word, Index), Value & 0xFFFF);
        return 0;
    });
}
