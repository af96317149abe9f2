#include "MachineSpecific/DSinumerik.h"

TdmSinumerik::TdmSinumerik(const TMmcFolders &Folders)
    : FFolders(Folders)
{
    FAlarmTexts.Load(QStringLiteral("GR"), FFolders);
}

void TdmSinumerik::SetAccessLevel(int Value)
{
    if (Value == FAccessLevel)
        return;
    FAccessLevel = Value;
    if (OnAccessLevel)
        OnAccessLevel(Value);
}

void TdmSinumerik::SetNck(INckData *Value)
{
    if (Value == FNck)
        return;
    FNck = Value;
    if (FNck)
        LoadAlarmTextsIfNone();
    if (OnNckChanged)
        OnNckChanged();
}

void TdmSinumerik::LoadAlarmTextsIfNone()
{
    if (FAlarmTexts.Count() == 0)
        FAlarmTexts.Load(QStringLiteral("GR"), FFolders);
}

bool TdmSinumerik::SendPassword(const QString &Password)
{
    if (!FNck)
        return false;
    FNck->SetPassword(Password);
    return true;
}
