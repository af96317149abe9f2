#pragma once
// Speed, feed and axial feed of a tool or spindle with their minimum and maximum, each
// edit with a hint that says what the value means for the cutting data (cutting speed,
// chip thickness, or what is missing). Feeds are stored in metres per minute and shown
// in the unit of the system setting FeedRateUnit.

#include "MachineConfig/Editor/OvCfgEditTexts.h"
#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

class QLabel;
class QLineEdit;
class QWidget;
class IToolFeed;
class IToolSpeed;

class TFrCfgToolSpeed : public TFrEditBaseFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgToolSpeed(QWidget *AOwner = nullptr);

    // The feed unit setting; read from the system settings in InitFrame when not set.
    void SetFeedRateUnit(int Value);
    const TFeedDisplay &FeedDisplay() const { return FFeed; }

    void InitFrame() override;
    void DataChanged() override;
    void UpdateControls() override;
    void ClearData() override;
    void LoadData() override;
    void SaveData() override;
    // A speed of 0..100000 U/min, a feed of 0..1000 m/min (in the unit shown): what
    // is typed otherwise, or left empty, is refused naming the row.
    QString InputRefusal(QWidget **Edit = nullptr) const override;

    enum TEditIndex { eSpeed, eSpeedMin, eSpeedMax, eFeed, eFeedMin, eFeedMax, eAxialFeed, eEditCount };
    QLineEdit *Edit(TEditIndex Index) const { return FEdits[Index]; }
    QLabel *SpeedLabel() const { return FSpeedLabel; }
    QWidget *AxialFeedRow() const { return FAxialRow; }

protected:
    // Each hint says anew what it said, in the language switched to.
    void changeEvent(QEvent *Event) override;

private:
    // What a hint was made of: the cutting data and the value when it was made.
    struct THint {
        bool Shown = false;
        TCuttingData Data;
        double Value = 0;
    };
    QString HintText(int Index) const;

    bool HasFacet(int Index) const;
    double StoredValue(int Index) const;
    void WriteValue(int Index, double Value);
    void ShowValue(int Index);
    void UpdateHint(int Index);
    void EditLeft(int Index);
    // Why the text of an edit cannot be taken; empty when it can.
    QString TextRefusal(int Index) const;

    IToolSpeed *FSpeed = nullptr;
    IToolFeed *FFeedIntf = nullptr;
    QObject *FAxialObject = nullptr;
    TFeedDisplay FFeed;
    bool FFeedUnitSet = false;
    QLineEdit *FEdits[eEditCount] = {};
    QLabel *FSpeedLabel = nullptr;
    QLabel *FFeedLabel = nullptr;
    QLabel *FAxialLabel = nullptr;
    QLabel *FFeedUnitLabel = nullptr;
    QLabel *FAxialUnitLabel = nullptr;
    QWidget *FAxialRow = nullptr;
    THint FHints[eEditCount];
};
