/*
 * Holds both sets of margins in one table, so that the INI code can run over it in loops while
 * callers use named accessors for fixed cells. The setters store the number as given, with no
 * range check and no notification.
 */
#pragma once
// The printing page: page margins in centimetres of the program printout (`Margin1`)
// and of the tool-fitting list (`Margin2`).

#include "GlobalConfig/OvGlbCfgBase.h"

class TGlbCfgPrinting : public TGlbCfgBase
{
public:
    explicit TGlbCfgPrinting(TGlbCfgList *ACfgList);
    ~TGlbCfgPrinting() override;

    QString Kennung() const override { return QStringLiteral("Printing"); }
    // Passes 0 as the default for each key, so a missing key replaces an earlier value instead of
    // keeping it.
    void LoadFromIni(TCustomIniFile &Ini) override;
    void SaveToIni(TCustomIniFile &Ini) override;

    int M1Links() const { return FMargins[0][0]; }
    int M1Rechts() const { return FMargins[0][1]; }
    int M1Oben() const { return FMargins[0][2]; }
    int M1Unten() const { return FMargins[0][3]; }
    int M2Links() const { return FMargins[1][0]; }
    int M2Rechts() const { return FMargins[1][1]; }
    // Row 1, column 2: the value stored under `Top` in section `Margin2`.
    int M2Oben() const { return FMargins[1][2]; }
    int M2Unten() const { return FMargins[1][3]; }
    void SetM1Links(int Value) { FMargins[0][0] = Value; }
    void SetM1Rechts(int Value) { FMargins[0][1] = Value; }
    void SetM1Oben(int Value) { FMargins[0][2] = Value; }
    void SetM1Unten(int Value) { FMargins[0][3] = Value; }
    void SetM2Links(int Value) { FMargins[1][0] = Value; }
    void SetM2Rechts(int Value) { FMargins[1][1] = Value; }
    void SetM2Oben(int Value) { FMargins[1][2] = Value; }
    void SetM2Unten(int Value) { FMargins[1][3] = Value; }

private:
    // [printout][left, right, top, bottom]
    int FMargins[2][4] = { { 0, 0, 0, 0 }, { 0, 0, 0, 0 } };
};
