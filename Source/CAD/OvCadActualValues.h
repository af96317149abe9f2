#pragma once
// The values a construction takes besides its points (depth, diameter or width or radius
// or distance, feed, tool type, correction, cycle and the reference corner), one set per
// panel type for the whole run, with the labels and fields the panel of that type shows.
// The editor's panel window shows one of these; the constructions read it.

#include "CAD/OvCadTypes.h"
#include "Common/OvBaseObjects.h"

#include <QStringList>

class TCadActualValues
{
public:
    explicit TCadActualValues(TCadActualType AType);
    ~TCadActualValues();
    TCadActualValues(const TCadActualValues &) = delete;
    TCadActualValues &operator=(const TCadActualValues &) = delete;

    TCadActualType Type() const { return FType; }
    // Z ("Z:" or "Tiefe:") and the diameter field ("Durchm.", "Abstand:", "Radius:",
    // "Breite:"), both expressions in millimetres.
    TExpDouble &AktZ() const { return *FAktZ; }
    TExpDouble &AktD() const { return *FAktD; }
    int AktF() const { return FAktF; }
    void SetAktF(int V) { FAktF = V; }
    int AktT() const { return FAktT; }
    void SetAktT(int V) { FAktT = V; }
    // 0 "keine", 1 "links", 2 "rechts".
    int AktK() const { return FAktK; }
    void SetAktK(int V) { FAktK = V; }
    int AktC() const { return FAktC; }
    void SetAktC(int V) { FAktC = V; }
    int AktRefX() const { return FAktRefX; }
    int AktRefY() const { return FAktRefY; }
    int AktRefZ() const { return FAktRefZ; }
    void SetAktRef(int X, int Y) { FAktRefX = X; FAktRefY = Y; }
    void SetAktRefZ(int Z) { FAktRefZ = Z; }

    // The caption of the panel window (the construction action's caption).
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &V) { FCaption = V; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool V) { FVisible = V; }

    // The labels of the fields the panel of this type shows, in their order.
    QStringList FieldLabels() const;
    // The label of the diameter field and of the Z field for this type.
    QString DiameterLabel() const;
    QString ZLabel() const;
    // Sets a field by its label ("Z:", "Vorschub:", "Korrektur" takes 0..2 or the
    // choice's text, ...); false for a label the panel does not show or a bad value.
    bool SetField(const QString &Label, const QString &Text);
    // Evaluates the expressions through the document (set by the manager).
    void SetEvaluate(const TEvaluateEvent &E);

private:
    TCadActualType FType;
    std::unique_ptr<TExpDouble> FAktZ;
    std::unique_ptr<TExpDouble> FAktD;
    int FAktF = 100;
    int FAktT = 0;
    int FAktK = 0;
    int FAktC = 1;
    int FAktRefX = 0;
    int FAktRefY = 0;
    int FAktRefZ = 0;
    QString FCaption;
    bool FVisible = false;
};
