#pragma once
// Writes a groove or saw cut: parallel passes back and forth when the groove is wider
// than one cut, or the cut of a five-axis saw in a frame tilted into the cut. Grooves
// the machine cannot cut are reported, not left out silently.

#include "Generator/OvNcBaseHandler.h"
#include "Generator/OvNcCommonData.h"

class TNcGrooveHandler : public TNcBaseHandler, public virtual IVisitNC_NT
{
public:
    using TNcBaseHandler::TNcBaseHandler;

    void Visit(IInterface *Target) override;
    void VisitNC_NT(TNC_NT *Instance) override;

private:
    void ParallelCuts(TNC_NT &Groove);
    void FiveAxisSawCut(TNC_NT &Groove);
};
