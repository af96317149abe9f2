#pragma once
// When a value read from the OPC server is the control's: by the server's readiness and
// the quality the value came with. The link modules that take values from the server
// are each run through this one table.

#include "Platform/Opc/OvDBusTypes.h"

#include <QtGlobal>

struct TVouchCase {
    bool ServerReady;
    quint16 Quality;
    bool Taken;
};

inline constexpr TVouchCase cVouchCases[] = {
    {true, OpcQuality::Good, true},
    {true, 0, true}, // the first read from a server the control answers
    {true, OpcQuality::Uncertain, false},
    {false, 0, false}, // the first read from a server no control answers
    {false, OpcQuality::Uncertain, false},
    {false, OpcQuality::Good, true}, // the control's change before the server's readiness
};
