#pragma once
// The panel page: the defaults of a new workpiece panel (raw size, offset, finished-part
// vector with its use flags, standard Z offset, default stop, six clearance heights).

#include "GlobalConfig/OvGlbCfgBase.h"

class TGlbCfgPanel : public TGlbCfgBase
{
public:
    explicit TGlbCfgPanel(TGlbCfgList *ACfgList);
    ~TGlbCfgPanel() override;

    QString Kennung() const override { return QStringLiteral("Panel"); }
    void LoadFromIni(TCustomIniFile &Ini) override;
    void SaveToIni(TCustomIniFile &Ini) override;

    Extended DimensionX() const { return FDimension[0]; }
    Extended DimensionY() const { return FDimension[1]; }
    Extended DimensionZ() const { return FDimension[2]; }
    void SetDimension(int Axis, Extended Value) { FDimension[CheckAxis(Axis)] = Value; }
    Extended OffsetX() const { return FOffset[0]; }
    Extended OffsetY() const { return FOffset[1]; }
    Extended OffsetZ() const { return FOffset[2]; }
    void SetOffset(int Axis, Extended Value) { FOffset[CheckAxis(Axis)] = Value; }
    Extended ParkX() const { return FPark[0]; }
    Extended ParkY() const { return FPark[1]; }
    Extended ParkZ() const { return FPark[2]; }
    void SetPark(int Axis, Extended Value) { FPark[CheckAxis(Axis)] = Value; }
    Extended StdZOffset() const { return FStdZOffset; }
    void SetStdZOffset(Extended Value) { FStdZOffset = Value; }
    bool UseParkX() const { return FUsePark[0]; }
    bool UseParkY() const { return FUsePark[1]; }
    bool UseParkZ() const { return FUsePark[2]; }
    void SetUsePark(int Axis, bool Value) { FUsePark[CheckAxis(Axis)] = Value; }
    bool UseStdZOffset() const { return FUseStdZOffset; }
    void SetUseStdZOffset(bool Value) { FUseStdZOffset = Value; }
    // The stored stop number when it is above 0, else 1.
    int DefAnschlag() const { return FDefAnschlag > 0 ? FDefAnschlag : 1; }
    void SetDefAnschlag(int Value) { FDefAnschlag = Value; }

    // Clearance height per side, 0 to 5.
    Extended GetSafetyDist(int Index) const;
    void SetSafetyDist(int Index, Extended Value);
    Extended HOben() const { return GetSafetyDist(0); }
    Extended HLinks() const { return GetSafetyDist(1); }
    Extended HVorn() const { return GetSafetyDist(2); }
    Extended HRechts() const { return GetSafetyDist(3); }
    Extended HHinten() const { return GetSafetyDist(4); }
    Extended HUnten() const { return GetSafetyDist(5); }

    // The size a new panel has when the settings give none (or one of 0 or below).
    static constexpr Extended cDefaultDimension[3] = { 800, 600, 19 };

private:
    static int CheckAxis(int Axis);

    // A new workpiece's panel is a board its own size fields take (above 0 each), also
    // on an installation whose settings give none.
    Extended FDimension[3] = { cDefaultDimension[0], cDefaultDimension[1], cDefaultDimension[2] };
    Extended FOffset[3] = { 0, 0, 0 };
    Extended FPark[3] = { 0, 0, 0 };
    Extended FStdZOffset = 0;
    bool FUsePark[3] = { true, true, true };
    bool FUseStdZOffset = true;
    int FDefAnschlag = 0;
    Extended FSafetyDist[6] = { 0, 0, 0, 0, 0, 0 };
};
