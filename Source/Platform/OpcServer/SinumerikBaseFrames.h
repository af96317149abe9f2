#pragma once
// The base frames object: reads and writes the linear shift of the control's settable
// frames. The row formulas differ between reading and writing (GetPosition(i + 1) reads
// what SetPosition(i) wrote); clients rely on them, so they stay.

#include "Platform/Opc/OvDBusTypes.h"
#include "Platform/Opc/TDBusObjectBase.h"

class IDataServer;
class TSinumerikServerCore;

class TBaseFrames : public TDBusObjectBase
{
    Q_OBJECT
public:
    TBaseFrames(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core);
    ~TBaseFrames() override;

public Q_SLOTS:
    void BeginUpdate();
    void EndUpdate();
    TCoordinate GetPosition(int Index);
    // A success even when the control did not take the frame: the protocol log says so.
    void SetPosition(int Index, double X, double Y, double Z);

private:
    IDataServer &Server() const;
    TSinumerikServerCore &FCore;
};
