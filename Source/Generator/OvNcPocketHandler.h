#pragma once
// Machines rectangular and circular pockets: chooses one of seven strategies from the
// pocket's size, the tool's effective diameter and the machine's options (pecking at
// the centre, a helix, circular rings from the inside out, a circular wall, a slot cut
// back and forth, rectangular rings from the inside out, a rectangular wall), divides
// the depth into passes and writes every move through the machine.

#include "Generator/OvNcBaseHandler.h"
#include "Generator/OvNcPockets.h"

enum class TNcPocketStrategy {
    None, // the pocket is smaller than the tool: reported, nothing written
    CircDrill,
    CircHelix,
    CircSimple,
    CircFrame,
    RectGroove,
    RectSimple,
    RectFrame
};

// The strategy for a pocket with the machine's active tool. Sizes are compared as
// wall sizes, also where tool correction already shrank the pocket to the tool
// centre's path; a circle whose last ring has radius 0 is pecked at its centre.
TNcPocketStrategy NcPocketStrategyOf(const TMachine &MP, const TNC_KT &Pocket);
TNcPocketStrategy NcPocketStrategyOf(const TMachine &MP, const TNC_RT &Pocket);

class TNcPocketHandler : public TNcBaseHandler, public virtual IVisitNC_KT, public virtual IVisitNC_RT
{
public:
    using TNcBaseHandler::TNcBaseHandler;

    void Visit(IInterface *Target) override;
    void VisitNC_KT(TNC_KT *Instance) override;
    void VisitNC_RT(TNC_RT *Instance) override;
};
