/*
 * Turns each cycle into the G functions and address words of ordinary blocks and executes them
 * through the base kernel. Modal settings stay in force from block to block, so the order of the
 * SetG and Block calls matters. The face chosen by OV_SETFACE is kept and later decides the
 * direction in which OV_BORING drills.
 */
#include "Simulation/OvHolzHerNck.h"

void THolzHerNck::Block(std::initializer_list<TBlockWord> Words)
{
    for (const TBlockWord &word : Words)
        SetWordValue(word.first, word.second);
    Execute();
}

void THolzHerNck::OV_INITPROGRAM()
{
    FAktFace = 0;
    SetG(17);
    Block({});
}

void THolzHerNck::OV_SETFACE(int Face)
{
    FAktFace = Face;
    // Any other face number is stored too but leaves the plane as it was.
    if (Face == 0)
        SetG(17);
    else if (Face == 1 || Face == 3)
        SetG(18);
    else if (Face == 2 || Face == 4)
        SetG(19);
    Block({});
}

void THolzHerNck::OV_PANEL(int FactorX, int FactorY, double XDim, double YDim, double ZDim,
                           double XOfs, double YOfs, double ZOfs)
{
    PnlFactorX = FactorX;
    PnlFactorY = FactorY;
    PnlDimX = XDim;
    PnlDimY = YDim;
    PnlDimZ = ZDim;
    PnlOfsX = XOfs;
    PnlOfsY = YOfs;
    PnlOfsZ = ZOfs;
}

void THolzHerNck::OV_SETOFFSET(int IndOffs, Extended XOfs, Extended YOfs, Extended ZOfs, Extended)
{
    SetOffset(IndOffs, XOfs, YOfs, ZOfs);
}

void THolzHerNck::OV_TOOLROT(Extended Angle, Extended)
{
    ToolRot(Angle);
}

void THolzHerNck::OV_CHANGETOOL(int TNr, int DNr, int Pattern)
{
    SetWordValue(aiT, TNr);
    SetWordValue(aiD, DNr);
    if (Pattern == 0)
        SetWZ(2, TNr);
    SetDRILLS(Pattern);
    Execute();
}

void THolzHerNck::OV_BORING(Extended XPos, Extended YPos, Extended ZPos, Extended SafeZ,
                            Extended Depth, Extended Feed)
{
    switch (FAktFace) {
    case 0:
        SetG(0);
        Block({ { aiX, XPos }, { aiY, YPos } });
        Block({ { aiZ, ZPos - SafeZ } });
        SetG(1);
        // With ZPos 30, SafeZ 10 and Depth 15 the rapid stops at 20, the feed ends at 5 and the
        // retract returns to 30.
        Block({ { aiZ, ZPos - SafeZ - Depth }, { aiF, Feed } });
        SetG(0);
        Block({ { aiZ, ZPos } });
        break;
    case 1:
    case 2:
    case 3:
    case 4: {
        // Into the side along X (faces 1 and 3) or Y (2 and 4); faces 3 and 4 inwards
        // against the axis.
        const TAddressIdent along = FAktFace == 1 || FAktFace == 3 ? aiX : aiY;
        const Extended sense = FAktFace <= 2 ? 1 : -1;
        SetG(0);
        Block({ { aiX, XPos }, { aiY, YPos } });
        Block({ { aiZ, ZPos } });
        // Incremental from here: on face 3, SafeZ 5 and Depth 20 give steps of -5 and -20 in X.
        // G90 must be back before the retract, whose words are absolute.
        SetG(91);
        Block({ { along, sense * SafeZ } });
        SetG(1);
        Block({ { along, sense * Depth }, { aiF, Feed } });
        SetG(90);
        SetG(0);
        Block({ { aiX, XPos }, { aiY, YPos }, { aiZ, ZPos } });
        break;
    }
    default:
        break;
    }
}

void THolzHerNck::OV_ENDPROGRAM(Extended ParkX, Extended ParkY)
{
    SetG(53);
    SetG(90);
    SetG(0);
    Block({ { aiX, ParkX }, { aiY, ParkY } });
}
