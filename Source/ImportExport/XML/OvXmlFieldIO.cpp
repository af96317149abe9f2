/*
 * Moves fields between items and XML nodes, with the same calls serving both directions. When
 * writing, a method takes the value it is given and adds it to the current node; when reading, it
 * ignores that value and passes what it found to the Set function or the parameter. Enter and
 * Leave move the current node down and up again. A missing element makes the current node null
 * while reading, and the fields below it then mostly take defaults, while malformed text ends in
 * Fail, which throws.
 */
#include "ImportExport/XML/OvXmlFieldIO.h"

#include "Common/OvBaseObjects.h"
#include "Common/OvNumberRead.h"
#include "Common/OvZelvDocVariables.h"
#include "ItemTypes/OvPointRefs.h"

#include <QLocale>
#include <cmath>

class EXmlConversion : public Exception
{
public:
    using Exception::Exception;
};

// Root may be null only for reading; the writing branches use the current node without a test.
// Names is optional and must outlive this object.
TXmlFieldIO::TXmlFieldIO(TXmlNode *Root, bool Reading, int Rounding, TXmlNameCache *Names)
    : FReading(Reading)
    , FRounding(Rounding)
    , FCurrent(Root)
    , FNames(Names)
{
}

QString TXmlFieldIO::Name(const char *Literal) const
{
    // Without a cache the literal is converted on each call; with one, the stored text is reused.
    if (!FNames)
        return QLatin1String(Literal);
    auto it = FNames->find(Literal);
    if (it == FNames->end())
        it = FNames->emplace(Literal, QString(QLatin1String(Literal))).first;
    return it->second;
}

// The old node is pushed even when the child is missing, so each Enter needs exactly one Leave.
// Below a missing element the current node stays null at any depth.
void TXmlFieldIO::Enter(const QString &Name)
{
    FStack.push_back(FCurrent);
    if (!FReading)
        FCurrent = FCurrent->AddChild(Name);
    else
        FCurrent = FCurrent ? FCurrent->Child(Name) : nullptr;
}

void TXmlFieldIO::Leave()
{
    FCurrent = FStack.back();
    FStack.pop_back();
}

void TXmlFieldIO::Fail(const QString &Text) const
{
    // A node that carries a line number gets it into the message. A node without one, or no node
    // at all, gives the shorter form.
    if (FCurrent && FCurrent->Line > 0)
        throw EXmlConversion(QStringLiteral("Element \"%1\" (Zeile %2): %3")
                                 .arg(FCurrent->Name)
                                 .arg(FCurrent->Line)
                                 .arg(Text));
    throw EXmlConversion(
        QStringLiteral("Element \"%1\": %2").arg(FCurrent ? FCurrent->Name : QString(), Text));
}

QString TXmlFieldIO::FormatNumber(double V) const
{
    // With Rounding 2, 3.14159 is written as "3.14". The C locale keeps the decimal point whatever
    // language the system uses.
    if (FRounding >= 0)
        return QLocale::c().toString(V, 'f', FRounding);
    if (std::fabs(V) <= 1e-5)
        return QStringLiteral("0");
    // Fifteen significant digits hide the binary remainder: 0.1 + 0.2 is written as "0.3".
    return QString::number(V, 'g', 15);
}

QString TXmlFieldIO::WrittenNumber(double V, const char *Attribute) const
{
    // The reader takes finite numbers within its bound only: a document holding another
    // is not written into a file that would then not read.
    const TNumberRead check = CheckNumber(V);
    // The message shows the value with up to fifteen digits instead of the rounded form the file
    // would get.
    if (!check.Ok())
        Fail(QStringLiteral("%1=%2 nicht geschrieben: %3")
                 .arg(QLatin1String(Attribute), QString::number(V, 'g', 15),
                     NumberFaultText(check)));
    return FormatNumber(V);
}

double TXmlFieldIO::ToNumber(const QString &Text, const char *Attribute) const
{
    const TNumberRead read = ReadNumber(Text);
    if (!read.Ok())
        Fail(QStringLiteral("%1=\"%2\": %3")
                 .arg(QLatin1String(Attribute), ShownNumberText(Text), NumberFaultText(read)));
    return double(read.Value);
}

int TXmlFieldIO::ToInt(const QString &Text) const
{
    bool ok = false;
    // Blanks around the number are accepted; an empty text, "12.5" or a number beyond the int
    // range is not.
    const int v = Text.trimmed().toInt(&ok);
    if (!ok)
        Fail(QStringLiteral("\"%1\" ist kein gültiger Integerwert").arg(Text));
    return v;
}

// Takes only the two words, in any case and with blanks around them; "1" and "0" are errors.
bool TXmlFieldIO::ToBool(const QString &Text) const
{
    const QString t = Text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Fail always throws, so no return value is needed after it.
    Fail(QStringLiteral("\"%1\" ist kein gültiger Wahrheitswert").arg(Text));
}

const QString *TXmlFieldIO::ReadAttr(const char *Name) const
{
    // Null stands for a missing attribute as well as a missing element, so callers apply the same
    // default to both.
    return FCurrent ? FCurrent->Attr(this->Name(Name)) : nullptr;
}

static QString XmlBoolText(bool V)
{
    return V ? QStringLiteral("True") : QStringLiteral("False");
}

// An empty text writes no element, and a missing element reads as empty, so the value survives the
// round trip. Set is called even then and replaces what the item had.
void TXmlFieldIO::Text(
    const char *Name, const QString &Value, const std::function<void(const QString &)> &Set)
{
    if (!FReading) {
        if (!Value.isEmpty())
            FCurrent->AddChild(this->Name(Name))->Text = Value;
        return;
    }
    const TXmlNode *c = FCurrent ? FCurrent->Child(this->Name(Name)) : nullptr;
    Set(c ? c->Text : QString());
}

// Zero is written too, and a missing element reads as 0.
void TXmlFieldIO::IntChild(const char *Name, int Value, const std::function<void(int)> &Set)
{
    if (!FReading) {
        FCurrent->AddChild(this->Name(Name))->Text = QString::number(Value);
        return;
    }
    const TXmlNode *c = FCurrent ? FCurrent->Child(this->Name(Name)) : nullptr;
    Set(c ? ToInt(c->Text) : 0);
}

// A missing element reads as false, unlike a missing attribute in AttrBool, which reads as true.
void TXmlFieldIO::BoolChild(const char *Name, bool Value, const std::function<void(bool)> &Set)
{
    if (!FReading) {
        FCurrent->AddChild(this->Name(Name))->Text = XmlBoolText(Value);
        return;
    }
    const TXmlNode *c = FCurrent ? FCurrent->Child(this->Name(Name)) : nullptr;
    Set(c ? ToBool(c->Text) : false);
}

void TXmlFieldIO::AttrBool(const char *Name, bool Value, const std::function<void(bool)> &Set)
{
    if (!FReading) {
        FCurrent->SetAttr(this->Name(Name), XmlBoolText(Value));
        return;
    }
    const QString *a = ReadAttr(Name);
    // A missing boolean reads true, as files of other programs expect.
    Set(a ? ToBool(*a) : true);
}

void TXmlFieldIO::AttrInt(const char *Name, int Value, const std::function<void(int)> &Set)
{
    if (!FReading) {
        FCurrent->SetAttr(this->Name(Name), QString::number(Value));
        return;
    }
    const QString *a = ReadAttr(Name);
    Set(a ? ToInt(*a) : 0);
}

void TXmlFieldIO::AttrNumber(const char *Name, double Value, const std::function<void(double)> &Set)
{
    if (!FReading) {
        FCurrent->SetAttr(this->Name(Name), WrittenNumber(Value, Name));
        return;
    }
    const QString *a = ReadAttr(Name);
    Set(a ? ToNumber(*a, Name) : 0);
}

// Unlike Text, an empty value is still written, as an empty attribute.
void TXmlFieldIO::AttrText(
    const char *Name, const QString &Value, const std::function<void(const QString &)> &Set)
{
    if (!FReading) {
        FCurrent->SetAttr(this->Name(Name), Value);
        return;
    }
    const QString *a = ReadAttr(Name);
    Set(a ? *a : QString());
}

// Handles a parameter on the current node, choosing the conversion by its actual type. The casts
// give null for types that do not fit, and the first match in the order integer, extended, double,
// boolean, string decides.
void TXmlFieldIO::ParamHere(TExpBase &P)
{
    auto *i = dynamic_cast<TExpInteger *>(&P);
    auto *e = dynamic_cast<TExpExtended *>(&P);
    auto *d = dynamic_cast<TExpDouble *>(&P);
    auto *b = dynamic_cast<TExpBoolean *>(&P);
    auto *s = dynamic_cast<TExpString *>(&P);
    if (!FReading) {
        QString value;
        if (i)
            value = QString::number(i->Value());
        else if (e)
            value = WrittenNumber(double(e->Value()), "value");
        else if (d)
            value = WrittenNumber(d->Value(), "value");
        else if (b)
            value = XmlBoolText(b->Value());
        else if (s)
            value = s->Value();
        FCurrent->SetAttr(QStringLiteral("value"), value);
        // A string parameter writes its value alone, without an expression attribute.
        if (P.HasExpression() && !s)
            FCurrent->SetAttr(QStringLiteral("expression"), P.Expression());
        return;
    }
    const QString *v = ReadAttr("value");
    const QString *x = ReadAttr("expression");
    QVariant value;
    // The value is converted before the expression is looked at, so a malformed value is an error
    // even beside an expression. A missing one gives 0, true for a boolean, or an empty text.
    if (i)
        value = v ? ToInt(*v) : 0;
    else if (e || d)
        value = v ? ToNumber(*v, "value") : 0.0;
    else if (b)
        value = v ? ToBool(*v) : true;
    else if (s)
        value = v ? *v : QString();
    if (x && !x->isEmpty()) {
        // The expression with the value it had when written.
        P.SetExpression(*x);
        // Asked after setting, because a result belongs only to a parameter that now holds an
        // expression. With value="120" and expression="L/2" the parameter keeps the expression and
        // starts with the result 120.
        if (P.HasExpression())
            P.AssignResult(value);
        return;
    }
    if (i)
        i->SetValue(value.toInt());
    else if (e)
        e->SetValue(value.toDouble());
    else if (d)
        d->SetValue(value.toDouble());
    else if (b)
        b->SetValue(value.toBool());
    else if (s)
        s->SetValue(value.toString());
}

void TXmlFieldIO::Param(const char *Name, TExpBase &P)
{
    Enter(this->Name(Name));
    ParamHere(P);
    Leave();
}

void TXmlFieldIO::PosRefHere(TPosRef &P)
{
    if (!FReading) {
        ParamHere(P);
        FCurrent->SetAttr(QStringLiteral("reftype"), QString::number(P.RefType()));
        return;
    }
    const QString *t = ReadAttr("reftype");
    const int type = t ? ToInt(*t) : 0;
    // The type is set first, so ParamHere assigns the value to a reference that already has its
    // type. A missing type reads as 0.
    P.SetRefType(type);
    ParamHere(P);
}

void TXmlFieldIO::PosRef(const char *Name, TPosRef &P)
{
    Enter(this->Name(Name));
    PosRefHere(P);
    Leave();
}

// The coordinates are read even when the point's element is missing, and each then becomes 0 with
// reference type 0. Vector differs: it leaves the item's own value.
void TXmlFieldIO::PointRef(const char *Name, TPointRef &P)
{
    Enter(this->Name(Name));
    PosRef("posx", P.PosX());
    PosRef("posy", P.PosY());
    PosRef("posz", P.PosZ());
    Leave();
}

void TXmlFieldIO::VektorParam(const char *Name, TExpVektor &V)
{
    Enter(this->Name(Name));
    Param("x", V.X());
    Param("y", V.Y());
    Param("z", V.Z());
    Leave();
}

void TXmlFieldIO::Vector(
    const char *Name, const TVektor &Value, const std::function<void(const TVektor &)> &Set)
{
    Enter(this->Name(Name));
    if (!FReading) {
        FCurrent->SetAttr(QStringLiteral("x"), WrittenNumber(double(Value.x), "x"));
        FCurrent->SetAttr(QStringLiteral("y"), WrittenNumber(double(Value.y), "y"));
        FCurrent->SetAttr(QStringLiteral("z"), WrittenNumber(double(Value.z), "z"));
    } else if (Set && FCurrent) {
        // A vector the file does not hold leaves the item's own (a contour's tool
        // direction, a group's turning axis): a null vector would be none.
        TVektor v;
        // AttrNumber calls its function before returning, so v is complete when Set gets it. The 0
        // passed as value is unused when reading. An element with just x="1" gives (1, 0, 0).
        AttrNumber("x", 0, [&](double X) { v.x = X; });
        AttrNumber("y", 0, [&](double Y) { v.y = Y; });
        AttrNumber("z", 0, [&](double Z) { v.z = Z; });
        Set(v);
    }
    Leave();
}

// An empty list writes nothing and a missing element reads as an empty list. Empty lines within a
// list keep their place, since each has its own "line" element.
void TXmlFieldIO::TextList(
    const char *Name, const QStringList &Value, const std::function<void(const QStringList &)> &Set)
{
    if (!FReading) {
        if (Value.isEmpty())
            return;
        TXmlNode *n = FCurrent->AddChild(this->Name(Name));
        for (const QString &line : Value)
            n->AddChild(QStringLiteral("line"))->Text = line;
        return;
    }
    // Set is called in every case, so the item's former lines are replaced; children with other
    // names are passed over.
    QStringList lines;
    if (const TXmlNode *n = FCurrent ? FCurrent->Child(this->Name(Name)) : nullptr)
        for (const auto &c : n->Children)
            if (c->Name == QStringLiteral("line"))
                lines.append(c->Text);
    Set(lines);
}

// Reading adds to the list without clearing it first, and leaves it alone when there is no
// "variables" element.
void TXmlFieldIO::Variables(TVariableList &List)
{
    if (!FReading) {
        if (List.Count() == 0)
            return;
        TXmlNode *n = FCurrent->AddChild(QStringLiteral("variables"));
        for (int i = 0; i < List.Count(); ++i) {
            const TVariable *v = List.Variable(i);
            TXmlNode *c = n->AddChild(QStringLiteral("variable"));
            if (!v->Name().isEmpty())
                c->AddChild(QStringLiteral("name"))->Text = v->Name();
            if (!v->Expression().isEmpty())
                c->AddChild(QStringLiteral("expression"))->Text = v->Expression();
            if (!v->Comment().isEmpty())
                c->AddChild(QStringLiteral("comment"))->Text = v->Comment();
        }
        return;
    }
    const TXmlNode *n = FCurrent ? FCurrent->Child(QStringLiteral("variables")) : nullptr;
    if (!n)
        return;
    // One change for all: each variable added alone would invalidate and notify every
    // variable before it (ten thousand variables took 18 s).
    List.BeginUpdate();
    // Its destructor ends the update on every way out, also when adding a variable throws, so the
    // list is not left in the update state.
    const struct TEnd {
        TVariableList &L;
        ~TEnd() { L.EndUpdate(); }
    } end { List };
    for (const auto &c : n->Children) {
        if (c->Name != QStringLiteral("variable"))
            continue;
        // The writer leaves out empty parts, so a missing child reads as an empty text.
        const auto text = [&](const char *Child) {
            const TXmlNode *t = c->Child(QLatin1String(Child));
            return t ? t->Text : QString();
        };
        List.Add(text("name"), text("expression"), text("comment"));
    }
}

// As in PointRef, the parameters are read even if the element is missing and then take their
// defaults.
void TXmlFieldIO::Attach(const char *Name, TAttach &A)
{
    Enter(this->Name(Name));
    Param("type", A.Typ());
    Param("flying", A.Flying());
    Param("distance", A.Distance());
    Leave();
}
