#pragma once
// The edition's two job-list main forms: for a normal screen with the job list's 12-key
// bar, and for the control's small operator panel with an 8-key row (LEDs on keys 1 to 4)
// and an 8-key column on the right with the mode panel above it, hidden at start and
// toggled by "Softkeys rechts" (Shift+F9).

#include "MachineSpecific/Gui/Screens/FormJoblist.h"

class TFrActOptions;
class TFrSoftkeysHorizontalJoblist;
class TFrSoftkeysJoblist;
class TFrSoftkeysVertical;

// The soft keys' commands of the main forms from the form's sources.
struct TJoblistSoftkeyActions;
TJoblistSoftkeyActions JoblistSoftkeyActions(const TJoblistFormSources &Sources);

class TFormJoblistValmor : public TFormJoblistCommon
{
    Q_OBJECT
public:
    explicit TFormJoblistValmor(const TJoblistFormSources &Sources, QWidget *Parent = nullptr);
    TFrSoftkeysJoblist *FrSoftkeysJoblist1() const { return FSoftkeys; }

protected:
    bool FormKeyDown(const QKeyEvent &Event) override;
    void UpdateGlobal() override;

private:
    TFrSoftkeysJoblist *FSoftkeys;
};

class TFormJoblistValmorMMC : public TFormJoblistCommon
{
    Q_OBJECT
public:
    explicit TFormJoblistValmorMMC(const TJoblistFormSources &Sources, QWidget *Parent = nullptr);
    TFrSoftkeysVertical *FrSoftkeysVertical() const { return FVertical; }
    TFrSoftkeysHorizontalJoblist *FrSoftkeysHorizontalJoblist() const { return FHorizontal; }
    TFrActOptions *VerticalModePanel() const { return FModePanel; }
    QAction *ActSoftkeysV() const { return FActSoftkeysV; }

protected:
    bool FormKeyDown(const QKeyEvent &Event) override;
    void UpdateGlobal() override;

private:
    TFrSoftkeysVertical *FVertical;
    TFrSoftkeysHorizontalJoblist *FHorizontal;
    TFrActOptions *FModePanel;
    QAction *FActSoftkeysV;
};
