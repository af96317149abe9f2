#pragma once
// A tool candidate of an NC object: the tool, its head and tool carriers, the head
// reference positions in machine coordinates and the quality of the tool tests (lower
// is better); and the proxies that let the drilling-step minimiser combine candidates
// of several objects into one multi-spindle stroke.

#include "Generator/OvToolSet.h"
#include "Geometry/EkRefLists.h"
#include "Geometry/EkVectorTypes.h"

class TNC_Obj;
class TToolPosProxy;

class TToolPos : public TRefNode
{
public:
    TToolPos() = default;
    // Head, tool index, carrier, height-test carrier, object, reference positions.
    TToolPos(int Hd, int Nr, int Carr, int Carr0, TNC_Obj *Obj, const TVektor &Pos0,
        const TVektor &Pos1);
    ~TToolPos() override;

    std::unique_ptr<TRefNode> NewInstance() const override;
    // Copies every field.
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TToolPos"); }

    // Makes the candidate active on Ob (its own object when null). When Ob already has
    // an active candidate the two objects merge into one stroke: the one with the
    // lower tool number leads and the other becomes its companion; Ob then names the
    // leading object.
    void DoSetTool(TNC_Obj *&Ob);

    TToolPos *NextPos() const { return static_cast<TToolPos *>(Next()); }
    TToolPos *PrevPos() const { return static_cast<TToolPos *>(Prev()); }

    int TCarr0 = 0;
    TToolPosProxy *ActiveProxy = nullptr;
    int FixedDrills = 0;
    int TCarr = 0;
    int HeadNr = 0;
    TNC_Obj *ObPtr = nullptr;
    int OptToolNr = 0;
    int Priority = 0;
    int Quality = 0;
    TVektor RefPos0;
    TVektor RefPos1;
    Extended RefC = KeinPunktWert;
    Extended RefZ = 0;
    Extended Tiefe = 0;
    int ToolNr = 0;
    TToolSet Tools;
    bool Valid = false;
    int Vorschub = 0;
};

class TToolPosProxy : public TRefNode
{
public:
    explicit TToolPosProxy(TToolPos *AToolPos = nullptr);
    ~TToolPosProxy() override;

    // The first candidate becomes ToolPos; each further one adds its tool and becomes
    // ToolPos when its tool number is lower.
    void AddToolPos(TToolPos *T);
    // ToolPos becomes the active candidate of its object with the proxy's tools.
    void DoSetTool();

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    TToolPos *ToolPos() const { return FToolPos; }
    void SetToolPos(TToolPos *Value);
    const TToolSet &Tools() const { return FTools; }

private:
    bool FActive = false;
    TToolPos *FToolPos = nullptr;
    TToolSet FTools;
};

class TToolPosProxyList : public TRefList
{
public:
    TToolPosProxy *HeadProxy() const { return static_cast<TToolPosProxy *>(Head()); }
    TToolPosProxy *TailProxy() const { return static_cast<TToolPosProxy *>(Tail()); }
};
