#pragma once
// The value encodings of the XML workpiece format, one operation per kind of field, for
// writing (into an element tree) and reading (from one) alike: the item element tables
// describe each item kind once and are run in either direction.

#include "Geometry/EkVectorTypes.h"
#include "ImportExport/XML/OvXmlNode.h"

#include <QStringList>
#include <functional>
#include <unordered_map>
#include <vector>

class TExpBase;
class TPosRef;
class TPointRef;
class TExpVektor;
class TVariableList;
class TAttach;

// A value that is not what its field needs (a number, an integer, a boolean).
class EXmlConversion;

// The names of fields as texts, made once per writer or reader (they repeat on every
// item): keyed by the address of the literal.
using TXmlNameCache = std::unordered_map<const char *, QString>;

class TXmlFieldIO
{
public:
    // Writing: Root is filled. Reading: Root is read; Rounding is unused.
    TXmlFieldIO(TXmlNode *Root, bool Reading, int Rounding = -1, TXmlNameCache *Names = nullptr);

    bool Reading() const { return FReading; }
    TXmlNode *Current() const { return FCurrent; }

    // Enters the child of that name (created when writing; null when missing on reading,
    // then every field inside reads its default).
    void Enter(const QString &Name);
    void Leave();

    // Child elements holding a text; written when not empty, missing reads empty.
    void Text(const char *Name, const QString &Value, const std::function<void(const QString &)> &Set);
    // Text children holding an integer or "True"/"False"; missing reads 0 or false.
    void IntChild(const char *Name, int Value, const std::function<void(int)> &Set);
    void BoolChild(const char *Name, bool Value, const std::function<void(bool)> &Set);
    // Attributes of the current element; missing reads 0, empty, and for booleans true.
    void AttrBool(const char *Name, bool Value, const std::function<void(bool)> &Set);
    void AttrInt(const char *Name, int Value, const std::function<void(int)> &Set);
    void AttrNumber(const char *Name, double Value, const std::function<void(double)> &Set);
    void AttrText(const char *Name, const QString &Value, const std::function<void(const QString &)> &Set);

    // A parameter element: "value" and, with an expression, "expression".
    void Param(const char *Name, TExpBase &P);
    // The same on the current element.
    void ParamHere(TExpBase &P);
    void PosRef(const char *Name, TPosRef &P);
    void PosRefHere(TPosRef &P);
    void PointRef(const char *Name, TPointRef &P);
    void VektorParam(const char *Name, TExpVektor &V);
    // An element with the number attributes x, y, z; Set null: written only.
    void Vector(const char *Name, const TVektor &Value, const std::function<void(const TVektor &)> &Set);
    // One child "line" per text; written when not empty.
    void TextList(const char *Name, const QStringList &Value, const std::function<void(const QStringList &)> &Set);
    void Variables(TVariableList &List);
    void Attach(const char *Name, TAttach &A);

    QString FormatNumber(double V) const;
    // FormatNumber of a value the reader takes again; another is refused naming the
    // element and Attribute.
    QString WrittenNumber(double V, const char *Attribute) const;

    // The text of a field name.
    QString Name(const char *Literal) const;

private:
    const QString *ReadAttr(const char *Name) const;
    // A finite number within the readers' bound; else the element, Attribute and the
    // text are named.
    double ToNumber(const QString &Text, const char *Attribute) const;
    int ToInt(const QString &Text) const;
    bool ToBool(const QString &Text) const;
    [[noreturn]] void Fail(const QString &Text) const;

    bool FReading;
    int FRounding;
    TXmlNode *FCurrent;
    std::vector<TXmlNode *> FStack;
    TXmlNameCache *FNames;
};
