#pragma once
// The suction-cup definitions: one definition per "Sauger<type>" section of the
// suction-cup definition file, an INI file whose numbers are written with "." in every
// locale. Other sections are no cups; section "Global" gives the defaults of the
// cups' Y position range.

#include "Common/EkInifilesExt.h"
#include "ItemTypes/OvConsoleTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TSaugerDef : public TEkInterfacedObject, public virtual ISauger
{
public:
    TSaugerDef();
    ~TSaugerDef() override;

    TKontur *GetKontur() override { return FKontur.get(); }
    Extended GetMaxX() override { return FMaxX; }
    Extended GetMinX() override { return FMinX; }
    Extended GetMaxY() override { return FMaxY; }
    Extended GetMinY() override { return FMinY; }
    Extended GetPosMinY() override { return FPosMinY; }
    Extended GetPosMaxY() override { return FPosMaxY; }
    TVektor GetNcOffset() override { return FNcOffset; }
    Extended GetDispOffsetX() override { return FDispOffsetX; }
    Extended GetDispOffsetY() override { return FDispOffsetY; }
    Extended GetDispOffsetX2() override { return FDispOffsetX2; }
    Extended GetDispOffsetY2() override { return FDispOffsetY2; }
    bool GetAsymX() override { return FAsymX; }
    bool GetAsymY() override { return FAsymY; }
    Extended GetLaserXMin() override { return FLaserXMin; }
    Extended GetLaserXMax() override { return FLaserXMax; }
    Extended GetLaserYMin() override { return FLaserYMin; }
    Extended GetLaserYMax() override { return FLaserYMax; }
    qint32 GetTyp() override { return FTyp; }
    qint32 GetCode() override { return FCode; }

    // Takes ownership of K (null: no outline) and frees the previous outline.
    void SetKontur(std::unique_ptr<TKontur> K);

    bool FAsymX = false;
    bool FAsymY = false;
    qint32 FCode = 0;
    Extended FDispOffsetX = 0;
    Extended FDispOffsetX2 = 0;
    Extended FDispOffsetY = 0;
    Extended FDispOffsetY2 = 0;
    Extended FLaserXMax = 22;
    Extended FLaserXMin = 22;
    Extended FLaserYMax = 22;
    Extended FLaserYMin = 22;
    Extended FMaxX = 0;
    Extended FMaxY = 0;
    Extended FMinX = 0;
    Extended FMinY = 0;
    TVektor FNcOffset {};
    Extended FPosMaxY = 0;
    Extended FPosMinY = 0;
    qint32 FTyp = -1;

private:
    std::unique_ptr<TKontur> FKontur;
};

using TSaugerDefList = std::vector<std::unique_ptr<TSaugerDef>>;

// A value of the suction-cup definition file that is not what its key needs; the message
// names the file, the line, the section and the key.
class ESaugerDefError : public EIniFileError
{
public:
    using EIniFileError::EIniFileError;
};

// The type number of a cup section ("sauger12" gives 12, "SaugerX" -1); nullopt for a
// section that is no cup.
std::optional<qint32> SaugerSectionTyp(const QString &Section);

// The definitions of the file in file order; a missing file gives none. Outline pictures
// (DXF files) are resolved against DxfDir. A value that is present but no number (a
// decimal comma, for example) raises ESaugerDefError rather than taking the default.
TSaugerDefList ReadSaugerDefs(const QString &FileName, const QString &DxfDir);

class TRestoreReaders;
// Adds to Readers the suction-cup definition files (".OvCUP"), read as the program reads
// them again after a restore, their outlines against the folder DxfDir answers.
void AddSaugerRestoreReader(TRestoreReaders &Readers, std::function<QString()> DxfDir);
