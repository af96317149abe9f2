#pragma once
// The table edges the job list places documents on: an edge wraps one zero point of a
// machine table (direction codes, position, picture contour, number) and holds the part
// documents placed at it with their counters and mirror flags; the edge factory numbers
// the enabled edges of all tables of the current machine and makes edges by number.

#include "Common/EkBaseTypes.h"
#include "Geometry/EkKonturen.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <memory>
#include <vector>

// The id a document placed as part Index of an edge gets: (table - 1) * 100 +
// (edge id - 1) * 10 + Index; table 2, edge 3, part 1 gives 121.
int PlacementPartId(int TableIndex, int EdgeId, int Index);

class TEdge : public TEkInterfacedObject,
              public virtual INamed,
              public virtual INotifyNcInvalid,
              public virtual INotifyDeletion,
              public virtual INotifierList,
              public virtual IEdge
{
public:
    // AIndex (the factory's number) is not kept; AEdgeIndex is the 1-based position of
    // the machine edge in its table.
    TEdge(int AIndex, int AEdgeIndex, IMachineEdge *AEdge);
    ~TEdge() override;

    IMachineEdge *Edge() const { return FEdge; }
    // Follows another machine edge: the mirror flags take its defaults.
    void SetEdge(IMachineEdge *Value);
    int AnzahlGut() const { return FAnzahlGut; }
    void SetAnzahlGut(int V) { FAnzahlGut = V; }
    int AnzahlSchlecht() const { return FAnzahlSchlecht; }
    void SetAnzahlSchlecht(int V) { FAnzahlSchlecht = V; }

    // IEdge; values of the machine edge read 0, false or empty without one.
    int TableIndex() const override;
    TVektor Position() const override;
    int EdgeX() const override;
    int EdgeY() const override;
    int Counter() const override { return FCounter; }
    void SetCounter(int Value) override { FCounter = Value; }
    bool MirrorX() const override { return FMirrorX; }
    void SetMirrorX(bool Value) override { FMirrorX = Value; }
    bool MirrorY() const override { return FMirrorY; }
    void SetMirrorY(bool Value) override { FMirrorY = Value; }
    // Null outside 1..PartCount.
    std::shared_ptr<IZelvDoc> GetPart(int Index) const override;
    // Raises PartCount to Index when needed; the document gets the placement-part id.
    void SetPart(int Index, std::shared_ptr<IZelvDoc> Value) override;
    TPartPlacement Placement(int Index) const override;
    // Ignored outside 1..PartCount.
    void SetPlacement(int Index, const TPartPlacement &Value) override;
    int PartCount() const override { return int(FParts.size()); }
    void SetPartCount(int Value) override;
    int Id() const override;
    QString Name() const override;
    const TKontur &Kontur() const override;
    bool Visible() const override;
    int Code() const override;
    int EdgeIndex() const override { return FEdgeIndex; }
    TFRect MakeRect(Extended OX, Extended OY, Extended DX, Extended DY) const override;

    QString GetInterfaceName() const override { return QStringLiteral("TEdge"); }
    void RegisterNotify(IInterface *Value) override { FNotifier->AddClient(Value); }
    void DeregisterNotify(IInterface *Value) override { FNotifier->RemoveClient(Value); }
    // From a part's document: clients hear which part's NC code is no longer valid.
    void NotifyNcInvalid(IInterface *ASender) override;
    // From the machine configuration: the machine edge is gone.
    void Deleted(IInterface *Sender) override;

private:
    IInterface *Self() { return static_cast<IEdge *>(this); }
    void Register(const std::shared_ptr<IZelvDoc> &Doc, bool Flag);

    IMachineEdge *FEdge = nullptr;
    // The machine edge as its deletion names it: while it is being destroyed it can no
    // longer be cast to what it was.
    IInterface *FEdgeIdentity = nullptr;
    int FCounter = 0;
    int FAnzahlGut = 0;
    int FAnzahlSchlecht = 0;
    int FEdgeIndex;
    std::vector<std::shared_ptr<IZelvDoc>> FParts;
    std::vector<TPartPlacement> FPlacements; // beside FParts
    bool FMirrorX = false;
    bool FMirrorY = false;
    mutable std::unique_ptr<TKontur> FKontur;
    std::unique_ptr<TInterfaceNotifier> FNotifier;
};

class TEdgeFactory : public TEkNamedPersistent,
                     public virtual INotifyMachine,
                     public virtual INotifyMachineEdges,
                     public virtual INotifyMachineChanged,
                     public virtual IEdgeFactory
{
public:
    // Follows the machine handler's current machine from the start.
    TEdgeFactory();
    ~TEdgeFactory() override;
    TEdgeFactory(const TEdgeFactory &) = delete;
    TEdgeFactory &operator=(const TEdgeFactory &) = delete;

    void MachineChanged(IMachine *Machine) override;
    void MachineEdgesChanged(IInterface *Sender) override;
    // A confirmed edit may have moved, switched off or renamed zero points without
    // making them anew: the edges are made anew from the machine as it is.
    void MachineDataChanged(IInterface *Sender) override;
    int EdgeCount() const override { return FEdgeCount; }
    // A new edge for number AIndex (1..EdgeCount; an assertion otherwise).
    std::shared_ptr<IEdge> GetEdge(int AIndex) override;
    // A client that is an IEdgeFactoryClient hears EdgesChanged at once.
    void AddClient(IInterface *AClient) override;
    void RemoveClient(IInterface *AClient) override;

private:
    struct TEdgeMapIndex {
        int TableIndex;
        int EdgeIndex;
    };
    IInterface *Self() { return static_cast<IEdgeFactory *>(this); }
    void Rebuild();

    std::unique_ptr<TInterfaceNotifier> FNotifier;
    int FEdgeCount = 0;
    std::vector<TEdgeMapIndex> FEdgeMap;
    IMachine *FMachine = nullptr;
};
