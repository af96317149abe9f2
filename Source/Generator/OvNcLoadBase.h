#pragma once
// The generation driver: it receives what the item visitor makes of a document (NC
// objects, free contour elements, one work-piece record per board) and runs the fixed
// sequence of stages through the NC machine, each stage after a look at the stop flag.

#include "Generator/OvNcWorkPiece.h"

#include <vector>

class TNC_Konturgruppe;

class TxNcGen
{
public:
    TxNcGen();
    TxNcGen(const TxNcGen &) = delete;
    TxNcGen &operator=(const TxNcGen &) = delete;

    void AddPlatte(std::unique_ptr<TWorkPieceData> WPD);
    // The object belongs to the board visited last (-1 before the first board).
    void AddNcObject(std::unique_ptr<TNC_Obj> Obj);
    // A contour element that no contour group takes goes to the pool.
    void AddKonturElement(std::unique_ptr<TGeoElement> Obj);
    // Opens K (not owned; it is in the object list) for the contour elements that
    // follow; PopKontur opens the group that was open before.
    void PushKontur(TNC_Konturgruppe *K);
    void PopKontur();
    // The contour group open for elements; null outside one.
    TNC_Konturgruppe *AktKontur() const { return FAktKontur; }
    // All stages. False without boards or machine configuration, when stopped, or
    // when the output was cut short by a stop.
    bool MakeNc(TMachine &MP);
    // A stop request from any thread.
    void Terminate();
    bool Terminated() const { return FTerminated.load(std::memory_order_relaxed); }

    TNC_WP &WorkPiece() { return FWorkPiece; }
    TNotifyElementProc OnNotifyElement;

private:
    std::atomic<bool> FTerminated { false };
    TNC_WP FWorkPiece;
    TNC_Konturgruppe *FAktKontur = nullptr;
    std::vector<TNC_Konturgruppe *> FStack;
};
