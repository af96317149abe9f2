#pragma once
// The flat machine as text, one record a line, for tests, logs and the command-line
// tool. The form is stable:
//   Axis <category 0..13> Name=<text> Range=<min>..<max> Position=<p> Offset=<o> Rot=<0|1> Modulo=<0|1> Enabled=<0|1>
//   Table <n> Min=(<x> <y> <z>) Max=(...) Park=(...) Grid=<DistX> <DistY> <Enabled> <MinX> <MaxX> <MinY> <MaxY> <ModX> <ModY>
//   Field <n> Name=<text> Code=<c> Min=(...) Max=(...) Visible=<0|1>
//   Edge <n> Name=<text> Id=<id> Enabled=<0|1> EdgeX=<x> EdgeY=<y> Code=<c> Offset=<o> Table=<t> Position=(...) MirrorX=<0|1> MirrorY=<0|1> Mode=<m> Visible=<0|1> Image=<text>
//   Tool <n> <Field>=<value> ... for every field of the tool record in declared order
// Numbers in 'g' form with up to 15 significant digits (below 1e-12 printed as 0),
// texts as they stand, vectors as (x y z), arrays as [a; b; c].

#include "MachineConfig/Types/OvMachineInfoTypes.h"

#include <QStringList>

QStringList MachineConfigText(const TMachineConfig &Config);
QString ToolRecText(const TToolRec &Rec);
