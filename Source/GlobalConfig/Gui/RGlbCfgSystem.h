/*
 * Declares a settings page that edits a TGlbCfgSystem it does not own. LoadData fills the widgets,
 * SaveData writes them back, and Spin and Check give access to single fields by name.
 */
#pragma once
// Configuration page "Editor": the general program options of the system settings.

#include "GlobalConfig/Gui/RGlbCfgBase.h"

#include <map>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class TGlbCfgSystem;

class TFrGlbCfgSystem : public TFrGlbCfgBase
{
    Q_OBJECT
public:
    explicit TFrGlbCfgSystem(TGlbCfgSystem &System, QWidget *parent = nullptr);

    QString FrameCaption() const override { return tr("Editor"); }
    int FrameGroup() const override { return 0; }
    void LoadData() override;
    void SaveData() override;

    // The file-version list: "maximal" (0), then "[63]" down to "[47]".
    QComboBox *FileVersion() const { return FFileVersion; }
    QSpinBox *Spin(const char *Name) const;
    QCheckBox *Check(const char *Name) const;

private:
    // Must outlive the page, which reads and writes it on load and save.
    TGlbCfgSystem &FSystem;
    QSpinBox *FScaling, *FCapture, *FMaxUndo, *FDefPriority;
    QRadioButton *FUnitMm, *FUnitInch, *FFeedMMin, *FFeedMmMin;
    std::map<QString, QCheckBox *> FChecks;
    QComboBox *FFileVersion;
};
