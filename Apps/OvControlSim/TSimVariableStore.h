#pragma once
// The simulated control's variables, one store for all services. Names compare without
// case; a variable is an array of integers, floats or texts. Requests render elements
// by the address's format, pokes parse ":"-led lists or one element. Any bad element,
// name or text raises EDdeRefused (the service answers NotProcessed).

#include "TSimAddress.h"
#include "TSimPlc.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class TSimVariableStore
{
public:
    enum class TType { Integer, Float, Text };

    // Defines (or redefines) the variable of address (its name, unit and column) with
    // count elements, each init.
    void Define(const QString &address, TType type, int count, const QVariant &init);
    // "NEW(name, init)": an integer, float or text variable of one element by init.
    void Create(const QString &name, const QString &init);
    bool Exists(const QString &address) const;
    // Makes the variable of address one text element holding text (state variables
    // of jobs, which the server may have created as integers with "NEW").
    void SetText(const QString &address, const QString &text);

    QString Request(const QString &address) const;
    void Poke(const QString &address, const QString &data);

    // Whole float arrays for the machine-switch items; raise EDdeRefused like Request.
    QList<double> ReadFloats(const TSimAddress &address) const;
    void WriteFloats(const TSimAddress &address, const QList<double> &values);
    bool IsFloatVariable(const TSimAddress &address) const;

    // The PLC areas, which serve every "/PLC/" variable of Request and Poke.
    TSimPlc &Plc() { return FPlc; }
    // Tells the listeners of a change made directly in the PLC areas.
    void NotifyChanged() const { Changed(); }

    // Called after every change (hot links are refreshed from it).
    std::function<void()> OnChanged;

private:
    struct TVariable {
        TType Type = TType::Integer;
        QVariantList Values;
    };
    struct TRange {
        int First = 0; // index into Values
        int Count = 1;
    };

    // The stored key of an address; one without a unit names unit 1.
    QString KeyOf(const TSimAddress &address) const;
    const TVariable &Find(const TSimAddress &address) const;
    TVariable &Find(const TSimAddress &address);
    static TRange RangeOf(const TSimAddress &address, const TVariable &variable);
    static QVariant ParseElement(TType type, const QString &text);
    void Changed() const;

    QHash<QString, TVariable> FVariables; // by TSimAddress::Key()
    mutable TSimPlc FPlc;                 // a request of a data block makes it
};
