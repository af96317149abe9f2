/*
 * Subscribes to the alarm items and the program message and stores each incoming text in the field
 * its id selects. The ids given in AdviseItems must match the cases in HandleData.
 */
#include "Platform/OpcServer/SinumerikAlarmData.h"

#include "Platform/OpcServer/SinumerikValueTexts.h"

namespace {
const char ProgramMsgItem[] = "/Channel/ProgramInfo/msg[u1]";
}

void TAlarmData::AdviseItems()
{
    Server()->AdviseAlarm(QStringLiteral("NrOfAlarm"), 1);
    Server()->AdviseAlarm(QStringLiteral("FirstAlarm"), 2);
    Server()->AdviseAlarm(QStringLiteral("AlarmList"), 6);
    Server()->AdviseNc(QLatin1String(ProgramMsgItem), 7);
}

void TAlarmData::UnadviseItems()
{
    Server()->UnadviseAlarm(QStringLiteral("NrOfAlarm"));
    Server()->UnadviseAlarm(QStringLiteral("FirstAlarm"));
    Server()->UnadviseAlarm(QStringLiteral("AlarmList"));
    Server()->UnadviseNc(QLatin1String(ProgramMsgItem));
}

bool TAlarmData::HandleData(int id, const QString &text)
{
    // Negative ids carry the alarm protocol, which is requested and not advised.
    if (id < 0) {
        AlarmProtocol = text;
        ProtocolValid = true;
        return true;
    }
    switch (id) {
    // Counts as handled even when the text is no number.
    case 1: OvSinumerik::TryParseInteger(text, NrOfAlarm); return true;
    case 2: FirstAlarm = text; return true;
    case 3: DialogAlarm = text; return true;
    case 4: MZ1 = text; return true;
    case 5: MZ2 = text; return true;
    case 6: AlarmList = text; return true;
    case 7: ProgramMsg = text; return true;
    default: return false;
    }
}

void TAlarmData::SetProtocolValid(bool value)
{
    // Cleared even for true: the flag is set again only when HandleData receives the protocol.
    ProtocolValid = false;
    if (value && Attached())
        Server()->RequestAlarmProtocol();
}
