#pragma once
// Drillings and drilling rows: one bore at a point of a workpiece side along a
// machining direction, and rows of such bores on a grid along one axis (up to three
// parallel rows). The legacy classes exist only to read documents of the old
// fixed-record format; they answer the ids of the current classes and are written back
// as those. TLochreihenAufloeser dissolves a row into single drillings.
//
// Geometry for visitors: a drilling's bore point is GetRefPoint(Pos()) in the item's
// frame (DoTransformation takes it to the workpiece), with Diameter, Depth, Through,
// Direction and the mirror flags; a row hands every bore point to ResolveLochreihe's
// callback.

#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemVisitorAbstract.h"

#include <array>
#include <optional>

class TItemBohrung;
class TItemLochreihe;

class TItemBohrung : public TItemBase
{
public:
    explicit TItemBohrung(TBaseObject *AParent = nullptr);
    ~TItemBohrung() override;

    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    TPointRef &Pos() const { return Position(); }
    TExpInteger &Cycle() const { return *FCycle; }
    TExpDouble &Depth() const { return *FDepth; }
    TExpDouble &Diameter() const { return *FDiameter; }
    TExpFeed &Feed() const { return *FFeed; }
    TExpFeed &Feed2() const { return *FFeed2; }
    TExpFeed &Feed3() const { return *FFeed3; }
    TExpString &ToolId() const { return *FToolId; }
    TExpInteger &Tooltype() const { return *FTooltype; }

    const TVektor &Direction() const { return FDirection; }
    void SetDirection(const TVektor &V);
    bool MirX() const { return FMirX; }
    bool MirY() const { return FMirY; }
    bool MirZ() const { return FMirZ; }
    void SetMirX(bool V);
    void SetMirY(bool V);
    void SetMirZ(bool V);
    bool Through() const { return FThrough; }
    void SetThrough(bool V);
    // The machining direction as rotation and tilt relative to the side (degrees); on
    // the bottom the tilt reads negated.
    double Drehung() const;
    double Neigung() const;
    void SetDrehung(double V);
    void SetNeigung(double V);

    int GetCaptionId() const override;
    int GetFormId() const override;
    QString GetDefaultCaption() const override;
    void GetLocalVarValue(int Id, QVariant &Value) override;
    void GetStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void TurnAround(int Code) override;

protected:
    void DoSetSide(int V) override;
    // The drilling's part of an old record of version Ver.
    void ReadDrillRecord(TStreamer &Streamer, int Ver);
    // The old drill block: diameter, depth, feed code, cycle, through, tool type.
    void ApplyDrillBlock(double ADiameter, double ADepth, qint32 AFeed, qint32 ACycle,
        bool AThrough, qint32 ATooltype);
    // The point written for Pos (a row writes its first row's cross position into Z).
    virtual void StorePos(QIODevice &Stream) const;
    void AngleOfDirection(int ASide, Extended &D, Extended &N) const;

private:
    std::array<int, 5> FLocalVarId {};
    std::unique_ptr<TExpDouble> FDiameter;
    std::unique_ptr<TExpDouble> FDepth;
    std::unique_ptr<TExpFeed> FFeed;
    std::unique_ptr<TExpInteger> FCycle;
    std::unique_ptr<TExpInteger> FTooltype;
    std::unique_ptr<TExpString> FToolId;
    std::unique_ptr<TExpFeed> FFeed2;
    std::unique_ptr<TExpFeed> FFeed3;
    TVektor FDirection { 0, 0, -1 };
    bool FMirX = false;
    bool FMirY = false;
    bool FMirZ = false;
    bool FThrough = false;
};

// Legacy vertical drilling (old id 2): on the top or, with Bottom, on the bottom.
class TItemVert : public TItemBohrung
{
public:
    using TItemBohrung::TItemBohrung;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    bool Bottom() const { return Side() == 5; }
    void SetBottom(bool V) { SetSide(V ? 5 : 0); }
    void ReadData(TStreamer &Streamer, int Ver) override;
};

// Legacy horizontal drilling (old id 6).
class TItemHori : public TItemBohrung
{
public:
    using TItemBohrung::TItemBohrung;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
};

class TItemLochreihe : public TItemBohrung, public virtual IItemGrouped
{
public:
    // Receives the row and a bore point in the item's frame.
    using THandleBohrPos = std::function<void(TItemLochreihe *Row, const TVektor &Position)>;
    // The same with the bore's number within its row, 0 for the first (counted before
    // the panel test, so a first bore outside the panel leaves no 0).
    using THandleBohrNr
        = std::function<void(TItemLochreihe *Row, const TVektor &Position, qint64 Nr)>;

    explicit TItemLochreihe(TBaseObject *AParent = nullptr);
    ~TItemLochreihe() override;

    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    int AdjType() const { return FAdjType; }
    void SetAdjType(int V);
    bool C_Count() const { return FC_Count; }
    void SetC_Count(bool V);
    int Richtung() const { return FRichtung; }
    void SetRichtung(int V);
    TExpInteger &Count() const { return *FCount; }
    TExpDouble &Grid() const { return *FGrid; }
    TExpDouble &Margin() const { return *FMargin; }
    // I in 1..3; ERangeError otherwise.
    bool ChkA(int I) const;
    void SetChkA(int I, bool V);
    TPosRef &PosA(int I) const;
    // The reference of Pos on the row's axis; EBaseObjectsException for a bad Richtung.
    TPosRef &Start() const;
    // The axis (1..3) of the bore point that PosA replaces on this side, 0 when none.
    int CrossAxis() const;

    // Every bore of the row, row by row (one pass without reference when no row is on);
    // a given Count beyond cMaxRepeatCount yields that many.
    void ResolveLochreihe(const THandleBohrPos &Callback);
    void ResolveLochreiheNr(const THandleBohrNr &Callback);
    TVektor HintPosition();
    // Where the row begins, in the item's frame: the bore point of the first switched-on
    // row (the start of its axis), whatever the count. A row whose count makes no bore
    // is shown there.
    TVektor StartPoint();
    // Where the bores of row I (1 to 3) lie across the row's axis: the coordinate on
    // CrossAxis of the bore point with that row's reference; none without a cross axis.
    std::optional<Extended> RowPosition(int I);
    // Raises EBaseObjectsException naming the row when its given Count is beyond
    // cMaxRepeatCount (generation refuses what a view shows cut at the bound).
    void CheckCount() const;

    int GetCaptionId() const override;
    int GetFormId() const override;
    QString GetDefaultCaption() const override;
    void GetLocalVarValue(int Id, QVariant &Value) override;
    void GetStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void TurnAround(int Code) override;

    bool CanUngroup() override { return true; }
    void Ungroup(TItemBaseList *Target) override;
    bool RemoveAfterUngroup() override { return true; }

protected:
    void ReadRowRecord(TStreamer &Streamer, int Ver);
    void StorePos(QIODevice &Stream) const override;
    int FirstRow() const;

private:
    void ResolvePass(TPosRef *Ref, const THandleBohrNr &Callback);

    int FLocalVarGrid = -1;
    std::unique_ptr<TExpDouble> FMargin;
    std::unique_ptr<TExpInteger> FCount;
    std::unique_ptr<TExpDouble> FGrid;
    std::array<std::unique_ptr<TPosRef>, 3> FPosA;
    int FAdjType = 0;
    std::array<bool, 3> FChkA { false, false, false };
    bool FC_Count = false;
    int FRichtung = 0;
};

// Legacy vertical drilling row (old id 3).
class TItemLRVert : public TItemLochreihe
{
public:
    using TItemLochreihe::TItemLochreihe;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void ReadData(TStreamer &Streamer, int Ver) override;
};

// Legacy horizontal drilling row (old id 7).
class TItemLrHori : public TItemLochreihe
{
public:
    using TItemLochreihe::TItemLochreihe;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
};

// Dissolves a row into single drillings appended to a target list.
class TLochreihenAufloeser
{
public:
    TLochreihenAufloeser(TItemLochreihe *AOwner, TItemBaseList *ATarget)
        : FOwner(AOwner)
        , FTarget(ATarget)
    {
    }
    void MakeBohrung(TItemLochreihe *Instance, const TVektor &Position);

private:
    TItemLochreihe *FOwner;
    TItemBaseList *FTarget;
};

// Registers the drilling classes under their ids and the legacy ids 2, 3, 6, 7.
void RegisterOvItemDrillTypes();
