#pragma once
// The machine as visitor of NC objects: each visit prepares the machine for the object
// (work piece, look-ahead of the next tools, tool, face) and then calls the
// post-processor's output operations or hands the object to a machining handler. It
// writes no NC text of its own except the lines of code blocks. Every post-processor
// derives from it.

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcCommonData.h"
#include "Generator/OvNcKonturData.h"
#include "Generator/OvNcPockets.h"

class TNcBaseHandler;

class TMachX : public TMachine,
               public virtual IVisitNC_Obj,
               public virtual IVisitNC_VB,
               public virtual IVisitNC_DB,
               public virtual IVisitNC_HB,
               public virtual IVisitNC_NT,
               public virtual IVisitNC_Txt,
               public virtual IVisitNC_Sauger,
               public virtual IVisitNC_KN,
               public virtual IVisitK_Gerade,
               public virtual IVisitK_Bogen,
               public virtual IVisitNC_KT,
               public virtual IVisitNC_RT
{
public:
    // Drillings (vertical, through and horizontal) are reordered by the machining
    // order optimisation, no other object.
    bool CanOptimize(const TNC_Obj &Obj) const override;

    virtual void VisitHook() { }
    // 0: the next object does not continue the horizontal drilling cycle; 1: it does
    // with the same tools; 2: it does with other tools.
    virtual int ChainsWithNextHB(const TNC_HB *Obj) const;
    // The next object is a vertical drilling of the same work piece, face and tool.
    virtual bool ChainsWithNextVB(const TNC_VB *Obj) const;
    virtual std::unique_ptr<TNcBaseHandler> GrooveHandler();
    virtual std::unique_ptr<TNcBaseHandler> ElementHandler();
    // The smooth approach family when the options ask for it.
    virtual std::unique_ptr<TNcBaseHandler> ContourHandler();
    virtual std::unique_ptr<TNcBaseHandler> ContourPocketHandler();
    virtual std::unique_ptr<TNcBaseHandler> PocketHandler();
    // The lines of a code block, %X, %Y and %Z (any case) replaced by its position in
    // machine axis directions. The code goes into the program as it was written.
    virtual void WriteText(const TNC_Txt &Obj);

    void VisitNC_Obj(TNC_Obj *Instance) override;
    void VisitNC_DB(TNC_DB *Instance) override;
    void VisitNC_HB(TNC_HB *Instance) override;
    void VisitNC_NT(TNC_NT *Instance) override;
    void VisitNC_Sauger(TNC_Sauger *Instance) override;
    void VisitNC_Txt(TNC_Txt *Instance) override;
    void VisitNC_VB(TNC_VB *Instance) override;
    void VisitNC_KN(TNC_KN *Instance) override;
    // Contour elements one by one, without preparation.
    void VisitK_Gerade(TK_Gerade *Instance) override;
    void VisitK_Bogen(TK_Bogen *Instance) override;
    void VisitNC_KT(TNC_KT *Instance) override;
    void VisitNC_RT(TNC_RT *Instance) override;

protected:
    // Work piece, look-ahead and, with a tool, the tool and the face. False without a
    // tool.
    bool PrepareObject(TNC_Obj &Obj);
    bool FaceInsidePanel(const TNC_HB &Obj) const;
};
