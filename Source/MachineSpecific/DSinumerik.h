#pragma once
// The machine-state module: owns the live state objects the operator screens show,
// the alarm texts for the "$" references of program messages, and the program's user
// access level as the control reports it. The OPC client module writes into it.

#include "MachineSpecific/OvAlarmTexts.h"
#include "MachineSpecific/OvSinumerikTypes.h"

#include <functional>

class TdmSinumerik
{
public:
    // Loads the alarm texts for "GR" from the operator software's folders.
    explicit TdmSinumerik(const TMmcFolders &Folders = MmcFolders());

    TGeneralStateData &GeneralState() { return FGeneralState; }
    TAlarmData &Alarm() { return FAlarm; }
    TStateData &ActState() { return FActState; }
    TStateData &CmdState() { return FCmdState; }
    TProgramData &ProgramInfo() { return FProgramInfo; }
    const TAlarmTexts &AlarmTexts() const { return FAlarmTexts; }
    const TMmcFolders &Folders() const { return FFolders; }

    QString AlarmTextForId(const QString &Id) const { return FAlarmTexts.AlarmTextForId(Id); }
    QString ConvertProgramMessage(const QString &Value) const { return FAlarmTexts.ConvertProgramMessage(Value); }

    int AccessLevel() const { return FAccessLevel; }
    void SetAccessLevel(int Value);
    std::function<void(int)> OnAccessLevel;
    // Told when the link is bound or released.
    std::function<void()> OnNckChanged;

    // Bound while the OPC client module is on. Binding reads the alarm texts again when
    // none were there at creation.
    INckData *Nck() const { return FNck; }
    void SetNck(INckData *Value);
    // Reads the alarm texts when none are held: the operator software may write its files
    // only when it starts, after this program (the link calls this once it reaches the
    // control).
    void LoadAlarmTextsIfNone();
    // Logs in with the password (masked everywhere; never stored); false without a link.
    bool SendPassword(const QString &Password);

    // The help file of an alarm record when it lies inside the control's folder.
    QString HelpFileFor(const QString &HelpFile) const { return AlarmHelpFile(HelpFile, FFolders); }

private:
    TMmcFolders FFolders;
    TGeneralStateData FGeneralState;
    TAlarmData FAlarm;
    TStateData FActState;
    TStateData FCmdState;
    TProgramData FProgramInfo;
    TAlarmTexts FAlarmTexts;
    int FAccessLevel = 2;
    INckData *FNck = nullptr;
};
