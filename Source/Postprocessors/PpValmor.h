#pragma once
// The machine builder's post-processor, registered under post-processor code 16:
// console positions at the program start, a console and cup position for every suction
// cup, tool change and drill set cycles that receive the next different tool and the
// suction hood position, a work piece transformation written to the control, and its
// own order of approach and retract.

#include "Postprocessors/PpSinumerik.h"

class TPpValmor : public TPpSinumerik
{
public:
    static constexpr int cPostprocessorCode = 16;

    void Header(const QString &AProgName) override;
    void SaugerPos(const TVektor &P) override;
    void ChangeTransformation(Extended OffsetX, Extended OffsetY, Extended OffsetZ, Extended Drehung,
        Extended Neigung) override;
    bool DoToolRotKak(Extended Drehung, Extended Neigung) override;
    void Start(Extended X, Extended Y, Extended Z, Extended C, Extended Tiefe, int Vorschub,
        TCorrection Korrektur, int Anfahren, int Werkzeug, int TCarr, int TCarr0, TToolSet &Tools) override;
    void Ende(Extended X, Extended Y, Extended Z, int B, int Abfahren) override;

    const QString &CycConsole() const { return FCycConsole; }
    const QString &CycCupPos() const { return FCycCupPos; }

protected:
    void ReadGlobalOptions() override;
    void WriteToolChange(int Head, int Magazine, int T, int D, int Carrier, int Turn, const TVektor &NextPos,
        Extended NextC, Extended Z) override;
    // Without SETDRILLS2 and SETDRILLS the spindles cannot be selected: the comment
    // line is written and the drilling is reported instead of running with whatever
    // spindles are down.
    void WriteDrillSet(int Head, int T, int D, const std::vector<quint32> &Mask, const TVektor &Pos,
        Extended Approach, const QString &Spindles) override;
    void WriteConsole(Extended P);
    void WriteCupPos(Extended X, Extended Y);
    // The machine's own local transformation when one is set, else the control's frame.
    TVektor ValmorLocal(const TVektor &P) const;

private:
    QString FCycConsole;
    QString FCycCupPos;
};

// Registers the system's post-processors (code 16) once; programs call it at start-up.
void RegisterPostprocessors();
