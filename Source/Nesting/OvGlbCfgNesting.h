#pragma once

// The nesting settings: the default sheet, the cut tool, the limits of the optimisation
// and the optimiser's parameters, in section "CutConfig" of the application INI file, on
// the global configuration's page "Nesting".

#include "GlobalConfig/OvGlbCfgBase.h"

#include <memory>

// Told when the material database file has been rewritten.
class INotifyMaterialDBChanged : public virtual IInterface
{
public:
    virtual void MaterialDBChanged() = 0;
};

class TCutConfig
{
public:
    // Every default; the seed drawn from the program's random generator.
    TCutConfig();
    TCutConfig(const TCutConfig &Source) = default;
    TCutConfig &operator=(const TCutConfig &Source) = default;
    void Assign(const TCutConfig &Source) { *this = Source; }

    // Every key of "CutConfig" with its default; a missing seed is drawn anew.
    void LoadFromIni(const TCustomIniFile &Ini);
    // Every key, in the fixed order; MaxCutX and MaxCutY as stored.
    void SaveToIni(TCustomIniFile &Ini) const;

    Extended DefDimX = 3600;
    Extended DefDimY = 2000;
    Extended DefDimZ = 16;
    Extended DefTrimX = 2;
    Extended DefTrimY = 2;
    Extended DefMarginX = 2;
    Extended DefMarginY = 2;
    Extended PanelMinX = 100;
    Extended PanelMinY = 80;
    Extended PanelMaxX = 3660;
    Extended PanelMaxY = 2070;
    Extended MinSpareX = 300;
    Extended MinSpareY = 160;
    Extended MinSpareArea = 1000000;
    Extended MinDimX = 50;
    Extended MinDimY = 50;
    double CutWidth = 20;
    int ToolType = 1;
    int RandomSeed = 0;
    int OptimizationLevel = 77;
    int TimeToWaitForOptimum = 60000;
    bool UseRelativePathNames = false;

    // The longest cut: PanelMaxX (PanelMaxY) while the stored value is exactly 0.
    Extended MaxCutX() const { return FMaxCutX == 0 ? PanelMaxX : FMaxCutX; }
    void SetMaxCutX(Extended Value) { FMaxCutX = Value; }
    Extended StoredMaxCutX() const { return FMaxCutX; }
    Extended MaxCutY() const { return FMaxCutY == 0 ? PanelMaxY : FMaxCutY; }
    void SetMaxCutY(Extended Value) { FMaxCutY = Value; }
    Extended StoredMaxCutY() const { return FMaxCutY; }

private:
    Extended FMaxCutX = 0;
    Extended FMaxCutY = 0;
};

class TGlbCfgNesting : public TGlbCfgBase
{
public:
    explicit TGlbCfgNesting(TGlbCfgList *ACfgList);
    ~TGlbCfgNesting() override;

    QString Kennung() const override { return QStringLiteral("Nesting"); }
    void LoadFromIni(TCustomIniFile &Ini) override;
    void SaveToIni(TCustomIniFile &Ini) override;

    TCutConfig &CutConfig();
    // Tells every registered client that has INotifyMaterialDBChanged.
    void MaterialDBChanged();

private:
    std::unique_ptr<TCutConfig> FCutConfig;
};

// Gives the global configuration the creator of the nesting page; call before it is
// initialised.
void RegisterNestingPage();
// The page of the running program; null outside the global configuration's lifetime.
TGlbCfgNesting *GlbCfgNesting();
