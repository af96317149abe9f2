#pragma once
// The machine definition for NC generation: the tool data of the walk extended with
// everything generation needs (axis sets, speeds and feeds merged down the carrier
// chain, transmission, lift restriction, safety distances, tool carriers, OEM data,
// the cutting data), one flat tool record per usable tool, and FillMachineConfig that
// copies the current machine into a TMachineConfig.

#include "MachineConfig/Types/OvBaseToolInfo.h"

class TCfgToolInfoObj : public TToolInfoObj
{
public:
    void Assign(const TToolInfoObj &Source) override;
    void LoadAxes(IInterface *Link) override;
    void LoadPlace(IInterface *Place) override;
    void LoadTool(IInterface *Place, IInterface *Link) override;
    void FillToolRec(TToolRec &TR) const;

    // Dust control, feeds, speeds and OEM data of Source merged into the own limits.
    void MergeLimits(IInterface *Source);

    QString AggId;
    bool Aggregat = false;
    Extended AnfahrDistX = 0;
    Extended AnfahrDistZ = 0;
    int XAxis = 1, YAxis = 1, ZAxis = 1;
    int CAxis = 0, BAxis = 0;
    QString Description;
    int Direc = 0;
    Extended Speed = 0, SpeedMin = 0, SpeedMax = 0;
    Extended Feed = 0, FeedMin = 0, FeedMax = 0;
    Extended EdgeAngle = 0, EdgeOverlap = 0;
    bool IsMultiSpindle = false;
    int FixedDrills = 0;
    int LiftMode = 1;
    Extended PosC_WzW = -1;
    Extended Nutzlaenge = 0;
    Extended OffsetC = 0;
    Extended Overlap = 0;
    int PosAbsaugung = 0;
    Extended Raeumbreite = 0;
    int Schneiden = 0;
    Extended Schnittspeed = 0;
    TVektor Sicherheit;
    int ToolType = 0;
    Extended Transmission = 1;
    bool TurnLeft = false;
    bool UseCAxis = false, UseBAxis = false;
    Extended MagRotation = 0;
    std::vector<int> OemData;
    Extended Unterschneiden = 0;
    Extended VorschubZ = 0;
    Extended Zahnvorschub = 0;
    Extended Zustellung = 0;
    std::vector<TVektor> WorkOffset;
    int WorkOffsetDef = 0;
};

// The transmission of Obj's carrier chain: the product of the ratios (below 0.001 a
// ratio counts as 1), negative for each reversing gear.
Extended TransmissionFactor(IInterface *Obj);
Extended TransmissionFactor(const TParentChain &Chain);

class TMaschDef : public TBaseToolInfo
{
public:
    explicit TMaschDef(bool Register = true);
    ~TMaschDef() override;

    int ToolCount() const { return static_cast<int>(FTool.size()); }
    // Index 1 to ToolCount; 0 or below answers a cleared record.
    TToolRec Tool(int Index) const;
    // The records, moved out; the definition holds no tools afterwards.
    std::vector<TToolRec> TakeTools() { return std::move(FTool); }
    // Fitted cutting tools left out because their places give no tool number.
    const QStringList &Warnings() const { return FWarnings; }

protected:
    void LoadData() override;
    std::unique_ptr<TToolInfoObj> CreateToolInfo() override;
    void AddTool(TToolInfoObj &Info) override;

private:
    std::vector<TToolRec> FTool;
    QStringList FWarnings;
};

// The current machine as generation sees it; Warnings (when given) receives the
// fitted tools that could not become records.
void FillMachineConfig(TMachineConfig &Config, QStringList *Warnings = nullptr);
