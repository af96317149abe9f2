#pragma once
// The alarm state as published items: the alarm service's hot links (ids 1 to 7; 3, 4
// and 5 have no source), the program message and the alarm protocol, loaded on request.

#include "Platform/OpcServer/SinumerikServerTypes.h"

class TAlarmData : public TSinumerikBaseData
{
public:
    using TSinumerikBaseData::TSinumerikBaseData;

    void AdviseItems() override;
    void UnadviseItems() override;
    bool HandleData(int id, const QString &text) override;

    // Writing clears the flag; true with a server attached also asks for a new protocol.
    void SetProtocolValid(bool value);

    QString AlarmList;
    QString AlarmProtocol;
    QString DialogAlarm;
    QString FirstAlarm;
    QString MZ1;
    QString MZ2;
    int NrOfAlarm = 0;
    QString ProgramMsg;
    bool ProtocolValid = false;
};
