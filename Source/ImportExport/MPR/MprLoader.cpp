#include "ImportExport/MPR/MprLoader.h"

#include "Common/OvCountLimits.h"
#include "Common/OvNumberRead.h"
#include "Common/OvZelvDocVariables.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ImportExport/MPR/MprItemKeys.h"
#include "ImportExport/MPR/MprKeyBlock.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>

namespace
{

struct TMprRewrite
{
    const char *From;
    const char *To;
};

const TMprRewrite MprRewriteTable[] = {
    { "_cc", "0" },      { "_cw", "1" },     { "_CC", "2" },      { "_CW", "3" },
    { "_mirror", "0" },  { "_nonmirror", "1" }, { "_ymirror", "0" }, { "_nonymirror", "1" },
    { "_BSX", "DX" },    { "_BSY", "DY" },   { "_BSZ", "DZ" },    { "_ok", "1" },
    { "_no", "0" },      { "_lf", "1" },     { "_rl", "2" },
};

bool IsMprNameChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_';
}

// Equal within 1e-16 of the smaller magnitude, at least 1e-16.
bool MprSameValue(double A, double B)
{
    const double eps = std::max(std::min(std::abs(A), std::abs(B)) * 1e-16, 1e-16);
    return std::abs(A - B) <= eps;
}

int MprIndexOfText(const QString &S, std::initializer_list<const char *> Values)
{
    int i = 0;
    for (const char *v : Values) {
        if (S.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return i;
        ++i;
    }
    return -1;
}

// Half to even, as the conversion of a value to an integer does.
int MprRound(double V)
{
    return int(std::nearbyint(V));
}

// The name of a coordinate system as NR and KO give it: the files number them "01" to
// "09" and go on with letters ("0A", "0B", ...), so the text is compared, without
// blanks, leading zeros and letter case ("5", "05" and " 5" are the same system).
QString MprSystemName(const QString &Text)
{
    QString s = Text.trimmed().toUpper();
    s.remove(u' ');
    qsizetype zeros = 0;
    while (zeros + 1 < s.size() && s[zeros] == u'0')
        ++zeros;
    return s.mid(zeros);
}

// The decimals a plain number of the file is written with ("166.67" 2, "@50" 0); -1 for a
// formula or no text.
int MprDecimals(const QString &Text)
{
    QString t = Text.trimmed();
    if (t.startsWith(u'@'))
        t = t.mid(1).trimmed();
    bool number = false;
    t.toDouble(&number);
    if (t.isEmpty() || !number)
        return -1;
    const qsizetype dot = t.indexOf(u'.');
    if (dot < 0)
        return 0;
    qsizetype n = 0;
    while (dot + 1 + n < t.size() && t[dot + 1 + n].isDigit())
        ++n;
    return int(n);
}

// An arc of a contour milling that cannot be cut as the file gives it (its radius does
// not reach from its start to its end, its centre lies on its start): the milling is
// left out, the rest of the file is read. Message names the contour, the element and
// the value.
struct TMprArcRefused {
    QString Message;
};

// A number as a formula's operand, to the last digit; a negative one in brackets.
QString MprExact(double V)
{
    const QString text = QString::number(V == 0 ? 0 : V, 'g', 17);
    return V < 0 ? QStringLiteral("(%1)").arg(text) : text;
}

// The formula of a value text of the file, in the document's terms; empty for a plain
// number or no text.
QString MprFormulaOf(const QString &Text)
{
    const QString text = Text.trimmed();
    bool number = false;
    text.toDouble(&number);
    if (text.isEmpty() || number)
        return QString();
    return TMprLoader::TranslateExpression(text);
}

// A coordinate for messages, to the 0.001 the files keep.
QString MprNumber(double V)
{
    const double r = std::round(V * 1000) / 1000;
    return QString::number(r == 0 ? 0 : r, 'g', 12);
}

// The MPR key of a property of an item, for messages.
QString MprKeyOf(const TBaseItem &Item, std::string_view Property)
{
    if (const TMprItemKeys *keys = MprItemKeysByClass(Item.ClassName()))
        for (const TMprKeyRow &row : keys->Rows)
            if (row.Property == Property && row.Read != TMprReadAs::None)
                return row.KeyText;
    return QString::fromUtf8(Property.data(), qsizetype(Property.size()));
}

// A coordinate system of the file: item positions given in it are scaled by its factors
// (a negative one mirrors that axis of the system), turned with its axes about Z by D1
// and D2 and moved by its offsets. A system tilted out of the plane (KI) is not followed.
struct TMprFrame
{
    TVektor Offset { 0, 0, 0 };
    TVektor Factor { 1, 1, 1 };
    // The turn of the system's X axis from the workpiece's, counter-clockwise in degrees.
    double Turn = 0;
    bool Tilted = false;
    // The file's formulas of the offsets XP, YP, ZP (empty: a number), which the items
    // placed in the system keep with their own; the system's name, for messages.
    QString OffsetFormula[3];
    bool FactorFormula = false;
    QString Name;

    static double Along(const TVektor &V, int Axis)
    {
        return double(Axis == 0 ? V.x : Axis == 1 ? V.y : V.z);
    }

    bool Turned() const { return Turn != 0; }
    // A direction of the system in the workpiece: scaled, then turned (a quarter turn
    // exactly, so that an axis stays an axis).
    TVektor Direction(const TVektor &D) const
    {
        const double x = double(Factor.x * D.x), y = double(Factor.y * D.y);
        double c = std::cos(Turn * M_PI / 180), s = std::sin(Turn * M_PI / 180);
        if (const double q = Turn / 90; std::abs(q - std::round(q)) < 1e-12) {
            static const double cs[4][2] = { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } };
            const int k = ((int(std::round(q)) % 4) + 4) % 4;
            c = cs[k][0];
            s = cs[k][1];
        }
        return TVektor { c * x - s * y, s * x + c * y, Factor.z * D.z };
    }
    TVektor Point(const TVektor &P) const { return VektorAdd(Offset, Direction(P)); }
    // One factor negative: the plane is mirrored, turning senses change and left and
    // right swap. A turn changes neither.
    bool Mirrored() const { return (Factor.x < 0) != (Factor.y < 0); }
    // Z counts the other way: the system looks at the panel from below.
    bool FlipsZ() const { return Factor.z < 0; }
    // A direction in the plane, in degrees.
    double Angle(double Degrees) const
    {
        const double a = Degrees * M_PI / 180;
        return std::atan2(double(Factor.y) * std::sin(a), double(Factor.x) * std::cos(a)) * 180 /
                   M_PI +
               Turn;
    }
    // The file's formulas of a position hold in a system that is only moved and
    // mirrored by numbers: one turned, or scaled by a formula, mixes or scales the
    // axes by values the import fixes, so the values are kept.
    bool FixesFormulas() const { return FactorFormula || Turned(); }
};

// More holes than any panel can hold: a row length or grid that cannot be meant (the
// bound of every repetition count).
constexpr double cMprMaxRowHoles = double(cMaxRepeatCount);

// The holes of a row as the file places them, kept to name those that lie off the panel
// once its size is known: hole k at Start + k * Step.
struct TRowCheck
{
    TItemLochreihe *Row = nullptr; // the row; null for a row made of single drillings
    std::vector<TItemBohrung *> Drillings;
    std::string Class;
    TVektor Start;
    TVektor Step;
    int Count = 0;
    double Radius = 0;
};

// One translation: the temporary document, its workpiece item and the model's contours.
class TMprTranslation
{
public:
    TMprTranslation(TSimpleZelvDoc &Doc, const TMprList &Contours)
        : FDoc(Doc), FBoard(*Doc.ItemPlatte()), FContours(Contours)
    {
    }

    void Variables(const TMprList &Lists)
    {
        // One bracket around all: each added variable would else invalidate all before it.
        TVariableList &variables = FBoard.ParamVariables();
        variables.BeginUpdate();
        struct TEnd {
            TVariableList &L;
            ~TEnd() { L.EndUpdate(); }
        } end { variables };
        for (const TBaseItemPtr &list : Lists)
            for (const TBaseItemPtr &v : list->List("Items"))
                variables.Add(v->Text("Name"), TMprLoader::TranslateExpression(v->Text("Expression")),
                              v->Text("Comment"));
    }

    // The copies of contour elements the millings of a program would make, counted before
    // any item is made: a long contour milled again and again is refused at once, naming
    // the milling that goes beyond, instead of after the copies before it were made (and
    // the items of the program itself are bounded where they are read). A range that does
    // not read is left to the milling to name.
    void CountMillings(const TMprList &Items) const
    {
        qint64 planned = FMade;
        for (const TBaseItemPtr &item : Items) {
            if (item->ClassName() != "TMprItemKonturFraesen")
                continue;
            const auto number = [&item](const char *Property, bool Contour) {
                const QString &text = item->Text(Property);
                const qsizetype colon = text.indexOf(u':');
                bool ok = false;
                const int v = (Contour ? text.left(colon) : text.mid(colon + 1)).trimmed().toInt(&ok, 10);
                return ok ? std::optional<int>(v) : std::nullopt;
            };
            const std::optional<int> contour = number("StartElement", true);
            const std::optional<int> first = number("StartElement", false);
            const std::optional<int> last = number("EndElement", false);
            planned += 1;
            if (!contour || !first || !last || *first < 0 || *last < *first)
                continue;
            for (const TBaseItemPtr &c : FContours)
                if (c->Int("Nr") == *contour && *last < qint64(c->List("Items").size()))
                    planned += *last - *first + 1;
            if (planned > cMaxDocumentItems)
                throw EMprException(
                    QStringLiteral("%1: %2").arg(QString::fromStdString(item->ClassName()), DocumentItemsTooManyText()));
        }
    }

    void Item(TBaseItem &I)
    {
        const std::string &cls = I.ClassName();
        static const char *const placed[] = { "TMprItemBohrVert", "TMprItemBohrHoriz",
                                              "TMprItemBohrUniv", "TMprItemUfluBohr",
                                              "TMprItemTasche",   "TMprItemHTasc",
                                              "TMprItemNuten",    "TMprItemKomponente" };
        FFrame = TMprFrame();
        if (std::find(std::begin(placed), std::end(placed), cls) != std::end(placed) &&
            I.Has("Koordinatensystem") && !FrameOf(I, I.Text("Koordinatensystem"), FFrame))
            return;
        if (cls == "TMprItemWerkstck")
            Werkstck(I);
        else if (cls == "TMprItemKommentar")
            AddComment(I.Lines("Lines"));
        else if (cls == "TMprItemBohrVert" || cls == "TMprItemBohrHoriz")
            Drilling(I, cls == "TMprItemBohrVert");
        else if (cls == "TMprItemBohrUniv")
            BohrUniv(I);
        else if (cls == "TMprItemUfluBohr")
            UfluBohr(I);
        else if (cls == "TMprItemTasche" || cls == "TMprItemHTasc")
            Pocket(I, cls == "TMprItemHTasc");
        else if (cls == "TMprItemNuten")
            Groove(I);
        else if (cls == "TMprItemKonturFraesen")
            ContourMilling(I);
        else if (cls == "TMprItemKomponente")
            Component(I);
        else
            LeaveOut(I, QString(), QStringLiteral("vom Import nicht unterstützt: nicht übernommen"));
    }

private:
    // ----- evaluation

    double Evaluate(const TBaseItem &Source, std::string_view Property, const QString &Text)
    {
        const QString expression = TMprLoader::TranslateExpression(Text);
        const auto fault = [&](const QString &Why) {
            return EMprException(QStringLiteral("%1, %2=\"%3\": %4")
                                     .arg(QString::fromStdString(Source.ClassName()),
                                          MprKeyOf(Source, Property),
                                          TMprKeyBlock::Shown(Text), Why));
        };
        QVariant value;
        {
            // A name the file defines nowhere ("L", "foo", "NaN", "inf") is not made a
            // variable of value 0: a panel of size 0 or a point at 0 is not what the
            // file draws.
            FDoc.DisableAutoCreation();
            const struct TRestore {
                TSimpleZelvDoc &Doc;
                ~TRestore() { Doc.EnableAutoCreation(); }
            } restore { FDoc };
            try {
                FDoc.Evaluate(nullptr, expression, value);
            } catch (const Exception &e) {
                throw fault(e.Message());
            }
        }
        // A failed evaluation answers its text, which may still read as a number.
        if (const QString &error = FDoc.Variables().LastError(); !error.isEmpty())
            throw fault(error);
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            throw fault(NoNumberCause());
        // No workpiece is a thousand kilometres long: such a value (1e300) is a fault of
        // the file, which would make a program for a panel of that size.
        const TNumberRead read = CheckNumber(v);
        if (!read.Ok())
            throw fault(NumberFaultText(read));
        return double(read.Value);
    }

    // Why an evaluation gave a text: variables that read each other in a circle, or a
    // chain of them deeper than evaluation follows, are named as such (the value of the
    // variable that failed is its text, which is all the key would else be told).
    QString NoNumberCause()
    {
        const TVariables &context = FDoc.Variables();
        if (!context.Errors().isEmpty()) {
            QStringList cycle = FBoard.ParamVariables().FindCycle();
            constexpr qsizetype cEnds = 3;
            if (cycle.size() > 2 * cEnds + 1)
                cycle = cycle.mid(0, cEnds) + QStringList { QStringLiteral("... (%1 weitere)").arg(cycle.size() - 2 * cEnds) }
                    + cycle.mid(cycle.size() - cEnds);
            if (!cycle.isEmpty())
                return QStringLiteral("keine Zahl: Variablen lesen sich im Kreis: %1").arg(cycle.join(QStringLiteral(" -> ")));
        }
        for (const QString &error : context.EvaluationErrors())
            if (error.contains(QLatin1String("nested deeper than")))
                return QStringLiteral("keine Zahl: Variablen tiefer als %1 Ebenen verschachtelt")
                    .arg(TVariables::MaxEvaluationDepth);
        return QStringLiteral("keine Zahl");
    }

    // A non-empty text is evaluated when the default is NaN or zero.
    double EvalFloat(const TBaseItem &Source, std::string_view Property, double Default = 0)
    {
        const QString &text = Source.Text(Property);
        if (!text.isEmpty() && (std::isnan(Default) || std::abs(Default) <= 1e-12))
            return Evaluate(Source, Property, text);
        return Default;
    }

    int EvalInt(const TBaseItem &Source, std::string_view Property, int Default = 0)
    {
        const QString &text = Source.Text(Property);
        if (text.isEmpty() || Default != 0)
            return Default;
        return MprRound(Evaluate(Source, Property, text));
    }

    // ----- items

    void AddComment(const QStringList &Lines) { FBoard.SetComment(FBoard.Comment() + Lines); }
    // A note of the import: a line of the workpiece comment and one of Notes.
    void Tell(const QString &Note)
    {
        AddComment({ Note });
        FNotes.append(Note);
    }

    // An item of the file the workpiece does not get: the comment line "CLASS WHERE not
    // implemented" (Where empty or, say, "in turned coordinate system 2"; Line instead
    // when given) and an entry of LeftOut with the item's name in the format and Reason.
    void LeaveOut(const TBaseItem &I, const QString &Where, const QString &Reason,
                  const QString &Line = QString())
    {
        const QString cls = QString::fromStdString(I.ClassName());
        AddComment({ !Line.isEmpty()    ? Line
                     : Where.isEmpty() ? QStringLiteral("%1 not implemented").arg(cls)
                                       : QStringLiteral("%1 %2 not implemented").arg(cls, Where) });
        const TMprItemKeys *keys = MprItemKeysByClass(I.ClassName());
        const QString caption = keys && keys->HeaderName ? QString::fromLatin1(keys->HeaderName) : cls;
        FLeftOut.push_back(TExportOmission { cls, caption, Reason });
    }

    // A program that makes more items than a workpiece may hold where it is made is
    // refused naming the item that goes beyond, before that item takes the memory.
    void CountMade(qint64 Items, const QString &What)
    {
        FMade += Items;
        if (FMade > cMaxDocumentItems)
            throw EMprException(QStringLiteral("%1: %2").arg(What, DocumentItemsTooManyText()));
    }

    template <class T> T &NewItem()
    {
        auto item = std::make_unique<T>();
        CountMade(1, item->ItemClassName());
        item->LoadFromIni(QString());
        T &ref = *item;
        FPending = std::move(item);
        return ref;
    }

    void Append(const TBaseItem &Source)
    {
        FPending->Existance().SetExpression(TMprLoader::TranslateExpression(Source.Text("Condition")));
        FBoard.AddElement(std::move(FPending));
    }

    void Werkstck(TBaseItem &I)
    {
        FBoard.SetSize(EvalFloat(I, "DimX"), EvalFloat(I, "DimY"), EvalFloat(I, "DimZ"));
        FBoard.Panel()->SetOX(EvalFloat(I, "OfsX"));
        FBoard.Panel()->SetOY(EvalFloat(I, "OfsY"));
    }

    // The position of an item in the workpiece: X, Y (and Z when the item has one) moved
    // out of its coordinate system.
    TVektor ItemPoint(TBaseItem &I, const char *X, const char *Y, const char *Z = nullptr)
    {
        const TVektor local { EvalFloat(I, X), EvalFloat(I, Y), Z ? EvalFloat(I, Z) : 0.0 };
        TVektor p = FFrame.Point(local);
        if (!Z)
            p.z = 0;
        return p;
    }

    // The items keep the file's formulas (their values stay as evaluated): placed as a
    // component whose call gives its variables other values (VA), each is machined where
    // those values put it. Axis is the coordinate (0 to 2 for X, Y, Z) the property gives
    // in the item's coordinate system, whose move and mirror the formula takes on; -1 a
    // length, which no system changes. Wrap turns the file's value into the item's ("%1"
    // the formula). A formula that would not give the item's value is not kept: the
    // value stays and the user is told.
    template <class TParam>
    void Keep(const TBaseItem &I, TParam &E, std::string_view Property, int Axis = -1,
              const QString &Wrap = QString())
    {
        const QString local = MprFormulaOf(I.Text(Property));
        const QString offset = Axis >= 0 ? FFrame.OffsetFormula[Axis] : QString();
        if (local.isEmpty() && offset.isEmpty())
            return;
        const double value = double(E.Value());
        if (Axis >= 0 && FFrame.FixesFormulas()) {
            FormulaLost(I, Property, value);
            return;
        }
        QString formula = Axis < 0 ? local : Framed(FFrame, Axis, local, I.Text(Property).trimmed().toDouble());
        if (!Wrap.isEmpty())
            formula = Wrap.arg(formula);
        KeepFormula(I, E, Property, formula);
    }

    // Formula becomes the item's where it gives the item's value; else the value stays and
    // the user is told (Property naming the file's key).
    template <class TParam>
    void KeepFormula(const TBaseItem &I, TParam &E, std::string_view Property, const QString &Formula)
    {
        const double value = double(E.Value());
        const std::optional<double> result = EvaluateFormula(Formula);
        const bool fits = result && (std::is_integral_v<decltype(E.Value())>
                                         ? MprRound(*result) == MprRound(value)
                                         : std::abs(*result - value) <= 1e-9 * std::max(1.0, std::abs(value)));
        if (!fits) {
            FormulaLost(I, Property, value);
            return;
        }
        E.SetExpression(Formula);
    }

    // The direction of a pocket in its system, in degrees: mirrored with the system
    // (a turn by a whole circle more or less is the same direction). A system that
    // stretches one axis more than the other bends directions no formula of the
    // document follows.
    void KeepAngle(const TBaseItem &I, TExpDouble &E, std::string_view Property)
    {
        const QString local = MprFormulaOf(I.Text(Property));
        if (local.isEmpty())
            return;
        const double fx = double(FFrame.Factor.x), fy = double(FFrame.Factor.y);
        const double value = E.Value();
        if (FFrame.FixesFormulas() || fx == 0 || std::abs(fx) != std::abs(fy)) {
            FormulaLost(I, Property, value);
            return;
        }
        const QString formula =
            fx > 0 ? (fy > 0 ? local : QStringLiteral("-(%1)").arg(local))
                   : (fy > 0 ? QStringLiteral("180-(%1)").arg(local) : QStringLiteral("(%1)+180").arg(local));
        const std::optional<double> result = EvaluateFormula(formula);
        const double turn = result ? std::remainder(*result - value, 360.0) : 1.0;
        if (std::abs(turn) > 1e-9) {
            FormulaLost(I, Property, value);
            return;
        }
        E.SetExpression(formula);
    }

    // The formula of a workpiece coordinate along Axis whose value in the item's system
    // the file gives as Local (its formula; empty for the number Value): the system's
    // move and mirror around it. Empty when all of it is numbers.
    static QString Framed(const TMprFrame &Frame, int Axis, const QString &Local, double Value)
    {
        const QString &offset = Frame.OffsetFormula[Axis];
        if (Local.isEmpty() && offset.isEmpty())
            return QString();
        const double factor = TMprFrame::Along(Frame.Factor, Axis);
        const double shift = TMprFrame::Along(Frame.Offset, Axis);
        const QString own = Local.isEmpty() ? MprExact(Value) : Local;
        const bool moved = !offset.isEmpty() || shift != 0;
        const QString base = offset.isEmpty() ? MprExact(shift) : QStringLiteral("(%1)").arg(offset);
        if (factor == 1)
            return moved ? QStringLiteral("%1+(%2)").arg(base, own) : own;
        if (factor == -1)
            return QStringLiteral("%1-(%2)").arg(moved ? base : QString(), own);
        const QString scaled = QStringLiteral("%1*(%2)").arg(MprExact(factor), own);
        return moved ? QStringLiteral("%1+%2").arg(base, scaled) : scaled;
    }

    // A formula evaluated in the document as the file defines it; nothing when it
    // cannot be.
    std::optional<double> EvaluateFormula(const QString &Formula)
    {
        QVariant v;
        try {
            FDoc.Evaluate(nullptr, Formula, v);
        } catch (const Exception &) {
            return std::nullopt;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return d;
    }

    // A formula of the file that the item cannot keep: its value stays. Told, naming
    // the item, its key and its system, so a component's call that gives the variables
    // other values does not leave it in place without a word.
    void FormulaLost(const TBaseItem &I, std::string_view Property, double Value)
    {
        const QString where =
            FFrame.Name.isEmpty() ? QString() : QStringLiteral(" im Koordinatensystem %1").arg(FFrame.Name);
        const QString note = QStringLiteral("%1, %2=\"%3\"%4: als Wert %5 übernommen, nicht als Formel")
                                 .arg(QString::fromStdString(I.ClassName()), MprKeyOf(I, Property),
                                      TMprKeyBlock::Shown(I.Text(Property)), where, MprNumber(Value));
        if (FNotes.contains(note))
            return;
        Tell(note);
    }

    // A height counted up from the underside (ZA) as the document's depth below the top.
    QString FromUnderside() const
    {
        return QStringLiteral("%1-(%2)").arg(MprNumber(FBoard.Panel()->DZ()), QStringLiteral("%1"));
    }

    void KeepFormulas(TBaseItem &I, TItemBohrung &D, bool Vertical)
    {
        Keep(I, D.Pos().PosX(), "PositionX", 0);
        Keep(I, D.Pos().PosY(), "PositionY", 1);
        if (!Vertical)
            Keep(I, D.Pos().PosZ(), "PositionZ", 2, FromUnderside());
        Keep(I, D.Diameter(), "Durchmesser");
        if (!D.Through())
            Keep(I, D.Depth(), "Tiefe");
        auto *row = dynamic_cast<TItemLochreihe *>(&D);
        if (!row)
            return;
        Keep(I, row->Grid(), "Raster");
        if (row->Count().Value() >= 2 && !I.Text("Anzahl").trimmed().isEmpty())
            Keep(I, row->Count(), "Anzahl");
        if (Vertical)
            KeepRowShape(I, false);
        if (!Vertical)
            Keep(I, row->PosA(1), "PositionZ", 2, FromUnderside());
        else if (row->Richtung() == 0)
            Keep(I, row->PosA(1), "PositionY", 1);
        else
            Keep(I, row->PosA(1), "PositionX", 0);
    }

    void FillDrilling(TBaseItem &I, TItemBohrung &D, const TVektor &P)
    {
        D.Pos().SetRef(P);
        D.Depth().SetValue(EvalFloat(I, "Tiefe"));
        D.Diameter().SetValue(EvalFloat(I, "Durchmesser"));
        SetFeed(I, D.Feed());
    }

    // The file's feed in the document's own unit, the form the document reads back
    // unchanged: below 10 a code of tenths of the full feed, as stored documents read
    // such values. No feed, or a text that is no number (such as "STANDARD"), leaves
    // the item's default.
    void SetFeed(TBaseItem &I, TExpFeed &Feed)
    {
        if (!I.Has("Vorschub"))
            return;
        const QString text = I.Text("Vorschub").trimmed();
        if (text.isEmpty())
            return;
        double v = 0;
        try {
            v = Evaluate(I, "Vorschub", text);
        } catch (const EMprException &) {
            return;
        }
        if (!std::isfinite(v) || v < 0 || v > 1e9)
            return;
        const int n = MprRound(v);
        if (n < 10)
            Feed.SetOldValue(n);
        else
            Feed.SetValue(n);
    }

    // The direction a vertical row runs in, in the workpiece: XR and YR when given, else
    // the row angle WI (0 along +X, 90 along +Y, ...).
    TVektor RowDirection(TBaseItem &I)
    {
        double dx = 0, dy = 0;
        if (I.Text("SteigungX").isEmpty() && I.Text("SteigungY").isEmpty()) {
            const double a = EvalFloat(I, "Steigung") * M_PI / 180;
            dx = std::cos(a);
            dy = std::sin(a);
        } else {
            dx = EvalFloat(I, "SteigungX");
            dy = EvalFloat(I, "SteigungY");
        }
        const TVektor framed = FFrame.Direction(TVektor { dx, dy, 0 });
        dx = double(framed.x);
        dy = double(framed.y);
        const double l = std::hypot(dx, dy);
        if (l < 1e-12)
            return TVektor { 1, 0, 0 };
        dx /= l;
        dy /= l;
        // Rounding noise of the angle must not make an axis-parallel row diagonal.
        if (std::abs(dx) < 1e-9)
            dx = 0;
        if (std::abs(dy) < 1e-9)
            dy = 0;
        return TVektor { dx, dy, 0 };
    }

    // The number of holes of a row: AN, or for a row given by its length LA (no AN) one
    // hole every AB over that length, the first at the row's start: floor(LA / AB) + 1.
    int RowCount(TBaseItem &I)
    {
        const auto tooMany = [&](std::initializer_list<const char *> Properties) {
            QStringList values;
            for (const char *p : Properties)
                values.append(QStringLiteral("%1=\"%2\"")
                                  .arg(MprKeyOf(I, p), TMprKeyBlock::Shown(I.Text(p))));
            return EMprException(QStringLiteral("%1, %2: zu viele Bohrungen")
                                     .arg(QString::fromStdString(I.ClassName()),
                                          values.join(QLatin1Char(' '))));
        };
        if (!I.Text("Anzahl").trimmed().isEmpty() || I.Text("Laenge").trimmed().isEmpty()) {
            const QString &text = I.Text("Anzahl");
            const double n = text.isEmpty() ? 0 : Evaluate(I, "Anzahl", text);
            if (!(std::abs(n) <= cMprMaxRowHoles))
                throw tooMany({ "Anzahl" });
            return MprRound(n);
        }
        const double length = EvalFloat(I, "Laenge");
        const double grid = EvalFloat(I, "Raster");
        if (!(grid > 0) || !(length >= 0))
            return 1;
        const double holes = std::floor(length / grid * (1 + 1e-12)) + 1;
        if (!(holes <= cMprMaxRowHoles))
            throw tooMany({ "Laenge", "Raster" });
        return int(holes);
    }

    void Drilling(TBaseItem &I, bool Vertical)
    {
        const int n = RowCount(I);
        const bool single = Vertical ? std::abs(n) < 2 : n < 2;
        // A centred row (MI) has its middle, not its first hole, at the position.
        const bool centred = !single && I.Bool("Zentriert");
        int face = -1;
        if (!Vertical) {
            face = MprIndexOfText(I.Text("Bohrseite"), { "XP", "XM", "YP", "YM", "C" });
            if (face == 4) {
                switch (EvalInt(I, "C_Winkel")) {
                case 0: face = 0; break;
                case 90: face = 2; break;
                case 180: face = 1; break;
                case 270: face = 3; break;
                default: break;
                }
            }
            // The face the drilling's direction in the workpiece points at: a mirrored
            // system drills the opposite face, a turned one the face its turn gives. A
            // direction square to no face has no face to drill.
            if (face >= 0 && face < 4) {
                static const double along[4] = { 0, 180, 90, 270 };
                const double a = std::remainder(FFrame.Angle(along[face]), 360.0);
                const int quarter = int(std::lround(a / 90));
                if (std::abs(a - quarter * 90) > 1e-6) {
                    LeaveOut(I, QStringLiteral("in turned coordinate system %1 square to no panel face").arg(FFrame.Name),
                             QStringLiteral("im gedrehten Koordinatensystem %1 auf keine Plattenkante gerichtet (%2°): "
                                            "nicht übernommen")
                                 .arg(FFrame.Name, MprNumber(a)));
                    return;
                }
                static const int faces[4] = { 0, 2, 1, 3 }; // 0, 90, 180, 270 degrees
                face = faces[(quarter % 4 + 4) % 4];
            }
        }
        TVektor p = Vertical ? ItemPoint(I, "PositionX", "PositionY")
                             : ItemPoint(I, "PositionX", "PositionY", "PositionZ");
        // The height of a drilling in a side face counts from the underside; the
        // workpiece's Z from the top.
        if (!Vertical)
            p.z = FBoard.Panel()->DZ() - p.z;
        TItemBohrung *d = nullptr;
        TVektor dir { 0, 0, 0 };
        if (single) {
            d = Vertical ? static_cast<TItemBohrung *>(&NewItem<TItemVert>())
                         : static_cast<TItemBohrung *>(&NewItem<TItemHori>());
        } else if (Vertical) {
            dir = RowDirection(I);
            if (dir.x != 0 && dir.y != 0) {
                DiagonalRow(I, p, dir, n, centred);
                return;
            }
            auto &row = NewRow(I, n);
            const bool alongX = dir.y == 0;
            row.SetRichtung(alongX ? 0 : 1);
            // A row against its axis counts from its start towards zero.
            row.SetAdjType((alongX ? dir.x : dir.y) < 0 ? 2 : 0);
            row.PosA(1).SetRef(alongX ? p.y : p.x);
            d = &row;
        } else {
            auto &row = NewRow(I, n);
            static const int richtung[4] = { 1, 1, 0, 0 };
            static const int adj[4] = { 2, 0, 0, 2 };
            if (face >= 0 && face < 4) {
                row.SetRichtung(richtung[face]);
                row.SetAdjType(adj[face]);
                dir = richtung[face] == 0 ? TVektor { 1, 0, 0 } : TVektor { 0, 1, 0 };
                if (adj[face] == 2)
                    dir = VektorMul(dir, -1);
            }
            row.PosA(1).SetRef(p.z);
            d = &row;
        }
        if (!Vertical) {
            static const int side[4] = { 1, 3, 2, 4 };
            if (face >= 0 && face < 4)
                d->SetSide(side[face]);
            d->Tooltype().SetValue(1);
        }
        FillDrilling(I, *d, p);
        if (Vertical)
            SetDrillMode(I, *d);
        KeepFormulas(I, *d, Vertical);
        if (auto *row = dynamic_cast<TItemLochreihe *>(d)) {
            const double grid = row->Grid().Value();
            TVektor first = p;
            if (centred) {
                // Centred on the position whichever way the row runs; counted along the
                // axis.
                row->SetAdjType(1);
                dir = TVektor { std::abs(double(dir.x)), std::abs(double(dir.y)), 0 };
                first = VektorAdd(p, VektorMul(dir, -(n - 1) * grid / 2));
            }
            FRows.push_back(TRowCheck { row, {}, I.ClassName(), first, VektorMul(dir, grid), n,
                                        row->Diameter().Value() / 2 });
        }
        Append(I);
    }

    TItemLochreihe &NewRow(TBaseItem &I, int N)
    {
        auto &row = NewItem<TItemLochreihe>();
        row.SetC_Count(true);
        row.Grid().SetValue(EvalFloat(I, "Raster"));
        row.Count().SetValue(N);
        row.SetChkA(1, true);
        row.SetChkA(2, false);
        row.SetChkA(3, false);
        return row;
    }

    // The drilling mode becomes the tool type and the cycle the export writes back as
    // that mode (a cycle the format has no name for is written as its number). The tool
    // number TNO names a tool of the maker's machine, not a tool type of ours: taken as
    // the type, such a hole would be left out for want of a tool of that type. It is
    // not read. A type of ours (OVTYP, which this program's export writes) is the type
    // instead (0: any tool that fits). "LSL" (slow out of the panel) without a depth, or
    // as deep as the panel, drills through the panel.
    void SetDrillMode(TBaseItem &I, TItemBohrung &D)
    {
        const QString mode = I.Text("Bohrmodus");
        if (mode.compare(QStringLiteral("LS"), Qt::CaseInsensitive) == 0)
            D.Tooltype().SetValue(1);
        else if (mode.compare(QStringLiteral("LSL"), Qt::CaseInsensitive) == 0)
            D.Tooltype().SetValue(2);
        if (!I.Text("Werkzeugtyp").trimmed().isEmpty())
            D.Tooltype().SetValue(std::max(EvalInt(I, "Werkzeugtyp"), 0));
        int cycle = MprIndexOfText(mode.trimmed(), { "LS", "SS", "LSL", "SSS" });
        bool number = false;
        if (const int n = mode.trimmed().toInt(&number); cycle < 0 && number)
            D.Cycle().SetValue(n);
        if (cycle >= 0)
            D.Cycle().SetValue(cycle);
        const double dz = FBoard.Panel()->DZ();
        if (cycle == 2 && I.Text("Tiefe").trimmed().isEmpty()) {
            D.SetThrough(true);
            D.Depth().SetValue(dz);
        } else if (cycle == 2 && D.Depth().Value() >= dz - 1e-9) {
            D.SetThrough(true);
        }
    }

    // A row at an angle no row axis follows: one vertical drilling per hole, along the
    // row's direction.
    void DiagonalRow(TBaseItem &I, const TVektor &P, const TVektor &Dir, int N, bool Centred)
    {
        const double grid = EvalFloat(I, "Raster");
        const int count = std::abs(N);
        const TVektor first =
            Centred ? VektorAdd(P, VektorMul(Dir, -(count - 1) * grid / 2)) : P;
        TRowCheck check { nullptr, {}, I.ClassName(), first, VektorMul(Dir, grid), count, 0 };
        KeepRowShape(I, true);
        for (int k = 0; k < count; ++k) {
            auto &d = NewItem<TItemVert>();
            FillDrilling(I, d, VektorAdd(first, VektorMul(check.Step, k)));
            SetDrillMode(I, d);
            KeepRowHole(I, d, P, Dir, k - (Centred ? (count - 1) / 2.0 : 0.0));
            check.Radius = d.Diameter().Value() / 2;
            check.Drillings.push_back(&d);
            Append(I);
        }
        FRows.push_back(std::move(check));
    }

    // A hole of a row at an angle no row axis follows: Steps grids along Dir from the
    // row's position P, all of it the file's formulas.
    void KeepRowHole(TBaseItem &I, TItemBohrung &D, const TVektor &P, const TVektor &Dir, double Steps)
    {
        Keep(I, D.Diameter(), "Durchmesser");
        if (!D.Through())
            Keep(I, D.Depth(), "Tiefe");
        const QString grid = MprFormulaOf(I.Text("Raster"));
        const char *const properties[2] = { "PositionX", "PositionY" };
        TPosRef *const refs[2] = { &D.Pos().PosX(), &D.Pos().PosY() };
        for (int axis = 0; axis < 2; ++axis) {
            const QString text = I.Text(properties[axis]);
            const double along = TMprFrame::Along(Dir, axis) * Steps;
            const QString base = Framed(FFrame, axis, MprFormulaOf(text), text.trimmed().toDouble());
            if (base.isEmpty() && (grid.isEmpty() || along == 0))
                continue;
            if (FFrame.FixesFormulas()) {
                FormulaLost(I, properties[axis], refs[axis]->Value());
                continue;
            }
            QString formula = base.isEmpty() ? MprExact(TMprFrame::Along(P, axis)) : QStringLiteral("(%1)").arg(base);
            if (along != 0)
                formula += QStringLiteral("+%1*(%2)").arg(
                    MprExact(along), grid.isEmpty() ? MprExact(EvalFloat(I, "Raster")) : grid);
            KeepFormula(I, *refs[axis], properties[axis], formula);
        }
    }

    // A row's direction, and the number of holes of a row made of single drillings, are
    // fixed when it is read: a formula of them keeps its value, and the user is told.
    void KeepRowShape(TBaseItem &I, bool Count)
    {
        for (const char *p : { "Anzahl", "Steigung", "SteigungX", "SteigungY" })
            if ((Count || std::string_view(p) != "Anzahl") && !MprFormulaOf(I.Text(p)).isEmpty())
                FormulaLost(I, p, EvalFloat(I, p));
    }

    void BohrUniv(TBaseItem &I)
    {
        auto &d = NewItem<TItemBohrung>();
        FillDrilling(I, d, ItemPoint(I, "PositionX", "PositionY", "PositionZ"));
        const double c = FFrame.Angle(EvalFloat(I, "C_Winkel"));
        const int q = MprRound(c / 90); // signed remainder, as the quotient's sign
        d.SetSide(q % 4 + 1);
        d.SetDrehung(c);
        d.SetNeigung(EvalFloat(I, "A_Winkel"));
        d.Tooltype().SetValue(1);
        Keep(I, d.Pos().PosX(), "PositionX", 0);
        Keep(I, d.Pos().PosY(), "PositionY", 1);
        Keep(I, d.Pos().PosZ(), "PositionZ", 2);
        Keep(I, d.Diameter(), "Durchmesser");
        Keep(I, d.Depth(), "Tiefe");
        Append(I);
    }

    void UfluBohr(TBaseItem &I)
    {
        auto &d = NewItem<TItemVert>();
        d.SetBottom(true);
        // It starts on the underside, or as high above it as ZA says (the format counts
        // heights up from there); the document counts Z down from the top. Measured from
        // the underside, it stays there.
        const double dz = FBoard.Panel()->DZ();
        TVektor p = ItemPoint(I, "PositionX", "PositionY", "PositionZ");
        p.z = dz - p.z;
        d.Pos().SetRef(p);
        d.Pos().PosZ().ChangeRefType(2, dz, 0);
        d.Depth().SetValue(EvalFloat(I, "Tiefe"));
        d.Diameter().SetValue(EvalFloat(I, "Durchmesser"));
        SetFeed(I, d.Feed());
        d.Tooltype().SetValue(1);
        Keep(I, d.Pos().PosX(), "PositionX", 0);
        Keep(I, d.Pos().PosY(), "PositionY", 1);
        Keep(I, d.Diameter(), "Durchmesser");
        Keep(I, d.Depth(), "Tiefe");
        Append(I);
    }

    void Pocket(TBaseItem &I, bool Side)
    {
        const double w = EvalFloat(I, "DimX"), h = EvalFloat(I, "DimY"),
                     r = EvalFloat(I, "Eckenradius");
        TVektor p = Side ? ItemPoint(I, "PositionX", "PositionY", "PositionZ")
                         : ItemPoint(I, "PositionX", "PositionY");
        double angle = EvalFloat(I, "Drehung");
        int face = 0;
        if (Side) {
            const double dx = FBoard.Panel()->DX(), dy = FBoard.Panel()->DY();
            if (MprSameValue(double(p.x), 0))
                face = -2;
            else if (MprSameValue(double(p.x), dx))
                face = 2;
            else if (MprSameValue(double(p.y), 0)) {
                face = -1;
                angle -= 90;
            } else if (MprSameValue(double(p.y), dy)) {
                face = 1;
                angle += 90;
            } else {
                LeaveOut(I, QString(), QStringLiteral("nicht an einer Plattenkante: nicht übernommen"),
                         QStringLiteral("Horizontal pocket not at panel edge"));
                return;
            }
            // The height in the face counts from the underside, the workpiece's Z from
            // the top; the faces at x = 0 and y = 0 count their depth axis from the top
            // once turned.
            const double dz = FBoard.Panel()->DZ();
            p.z = dz - p.z;
            p = TransformVektor(-face, p);
            if (face == -2)
                p.x += dz;
            else if (face == -1)
                p.y += dz;
        } else {
            angle = FFrame.Angle(angle);
        }
        TItemTasche *pocket = nullptr;
        if (MprSameValue(w, h) && MprSameValue(2 * r, w)) {
            auto &kt = NewItem<TItemKT>();
            kt.Diameter().SetValue(w);
            pocket = &kt;
        } else {
            auto &rt = NewItem<TItemRT>();
            rt.Width().SetValue(w);
            rt.Height().SetValue(h);
            rt.Radius().SetValue(r);
            rt.Angle().SetValue(angle);
            pocket = &rt;
        }
        pocket->Pocket().SetValue(true);
        // DS 1 runs the pocket counter-clockwise: climb milling with the usual right-hand
        // spindle (option 1); DS 0 clockwise (option 0).
        // A mirrored system turns it the other way.
        pocket->Option().SetValue((I.Int("Drehsinn") == 1) != FFrame.Mirrored() ? 1 : 0);
        pocket->Depth().SetValue(EvalFloat(I, "Tiefe"));
        pocket->DeltaDepth().SetValue(EvalFloat(I, "ZustellTiefe"));
        pocket->Tooltype().SetValue(EvalInt(I, "Werkzeug"));
        if (!I.Text("WerkzeugDurchmesser").trimmed().isEmpty())
            pocket->ToolDiam().SetValue(EvalFloat(I, "WerkzeugDurchmesser"));
        SetFeed(I, pocket->Feed());
        pocket->P0().PosX().SetRef(p.x);
        pocket->P0().PosY().SetRef(p.y);
        Keep(I, pocket->Depth(), "Tiefe");
        Keep(I, pocket->DeltaDepth(), "ZustellTiefe");
        if (auto *kt = dynamic_cast<TItemKT *>(pocket)) {
            Keep(I, kt->Diameter(), "DimX");
        } else if (auto *rt = dynamic_cast<TItemRT *>(pocket)) {
            Keep(I, rt->Width(), "DimX");
            Keep(I, rt->Height(), "DimY");
            Keep(I, rt->Radius(), "Eckenradius");
            // A pocket in a side face turns by the direction the turn onto the face
            // gives it, not by its angle's formula.
            if (face == 0)
                KeepAngle(I, rt->Angle(), "Drehung");
            else if (!MprFormulaOf(I.Text("Drehung")).isEmpty())
                FormulaLost(I, "Drehung", EvalFloat(I, "Drehung"));
        }
        TPointRef &at = pocket->P0();
        switch (face) {
        case 0:
            Keep(I, at.PosX(), "PositionX", 0);
            Keep(I, at.PosY(), "PositionY", 1);
            break;
        // In a side face before it is turned there: across the face the height (from
        // the underside at x = 0 and y = 0, from the top at the far faces), along it
        // the position along the edge.
        case -2:
            Keep(I, at.PosX(), "PositionZ", 2);
            Keep(I, at.PosY(), "PositionY", 1);
            break;
        case 2:
            Keep(I, at.PosX(), "PositionZ", 2, FromUnderside());
            Keep(I, at.PosY(), "PositionY", 1);
            break;
        case -1:
            Keep(I, at.PosX(), "PositionX", 0);
            Keep(I, at.PosY(), "PositionZ", 2);
            break;
        default:
            Keep(I, at.PosX(), "PositionX", 0);
            Keep(I, at.PosY(), "PositionZ", 2, FromUnderside());
            break;
        }
        if (face != 0)
            pocket->TurnAround(face);
        Append(I);
    }

    // A tool correction (0 none, 1 left, 2 right of the path) in the workpiece: a
    // mirrored system swaps left and right.
    static int Sided(int Correction, bool Mirrored)
    {
        return Mirrored && (Correction == 1 || Correction == 2) ? 3 - Correction : Correction;
    }

    void Groove(TBaseItem &I)
    {
        auto &g = NewItem<TItemNut>();
        const double depth = EvalFloat(I, "NutenTiefe");
        TVektor a = ItemPoint(I, "StartPositionX", "StartPositionY");
        TVektor b = ItemPoint(I, "EndPositionX", "EndPositionY");
        a.z = b.z = depth;
        g.P0().SetRef(a);
        g.P1().SetRef(b);
        // A groove without RK (or with one the format does not know) has no tool
        // correction: the tool runs centred on the drawn path, as the outline shows it.
        // Left at -1 it would be cut nowhere near its path and at no depth.
        const int correction = I.Int("WkzKorrektur");
        g.Correct().SetValue(correction >= 0 && correction <= 2 ? Sided(correction, FFrame.Mirrored()) : 0);
        const int mode = I.Int("ModusNuten");
        g.Option().SetValue(mode == 0 ? 1 : mode == 1 ? 2 : 0);
        g.Width().SetValue(EvalFloat(I, "Nutbreite"));
        Keep(I, g.P0().PosX(), "StartPositionX", 0);
        Keep(I, g.P0().PosY(), "StartPositionY", 1);
        Keep(I, g.P1().PosX(), "EndPositionX", 0);
        Keep(I, g.P1().PosY(), "EndPositionY", 1);
        Keep(I, g.P0().PosZ(), "NutenTiefe");
        Keep(I, g.P1().PosZ(), "NutenTiefe");
        Keep(I, g.Width(), "Nutbreite");
        g.Tooltype().SetValue(EvalInt(I, "Werkzeug"));
        SetFeed(I, g.Feed());
        Append(I);
    }

    int ElementNumber(const TBaseItem &I, const char *Property, bool Contour)
    {
        const QString &text = I.Text(Property);
        const qsizetype colon = text.indexOf(u':');
        const QString part = Contour ? text.left(colon) : text.mid(colon + 1);
        bool ok = false;
        const int v = part.trimmed().toInt(&ok, 10);
        if (!ok)
            throw EMprException(QStringLiteral("%1, %2=\"%3\": ungültige Elementangabe")
                                    .arg(QString::fromStdString(I.ClassName()),
                                         MprKeyOf(I, Property), TMprKeyBlock::Shown(text)));
        return v;
    }

    // The formulas of a contour point's X and Y (empty: the value is a plain number).
    struct TFormulaXY
    {
        QString X, Y;
    };

    // One line or arc of a contour, from its own start to its own end.
    struct TSegment
    {
        bool Arc = false;
        TVektor A, B;
        bool Clockwise = false;
        bool Large = false;
        double Radius = 0;
        // An arc whose file gives its centre beside its radius keeps both: rebuilt from
        // its ends and radius alone, a half circle's centre moves by up to sqrt(2 R e)
        // for ends e off the circle.
        bool HasCentre = false;
        TVektor Centre;
        // The file's formulas of the ends' X and Y and of the radius (empty: a number).
        TFormulaXY FA, FB;
        QString FRadius;
        // Those of the centre, for an arc the file gives by it.
        TFormulaXY FC;
        // A formula of the element that cannot be kept as it is: the contour keeps its
        // values.
        bool Lost = false;

        bool HasFormula() const
        {
            return !FA.X.isEmpty() || !FA.Y.isEmpty() || !FB.X.isEmpty() || !FB.Y.isEmpty() ||
                   !FRadius.isEmpty() || !FC.X.isEmpty() || !FC.Y.isEmpty();
        }
    };

    // A milling with an arc that cannot be cut as the file gives it is left out and named
    // (without what it would have told); the file's other items are read.
    void ContourMilling(TBaseItem &I)
    {
        const qsizetype notes = FNotes.size();
        const QStringList comment = FBoard.Comment();
        try {
            MillContour(I);
        } catch (const TMprArcRefused &refused) {
            FPending.reset();
            FNotes.resize(notes);
            FBoard.SetComment(comment);
            LeaveOut(I, QString(), QStringLiteral("%1: nicht übernommen").arg(refused.Message),
                QStringLiteral("%1: %2: nicht übernommen")
                    .arg(QString::fromStdString(I.ClassName()), refused.Message));
            FNotes.append(FBoard.Comment().constLast());
        }
    }

    void MillContour(TBaseItem &I)
    {
        const int contourNr = ElementNumber(I, "StartElement", true);
        const int first = ElementNumber(I, "StartElement", false);
        const int last = ElementNumber(I, "EndElement", false);
        auto &k = NewItem<TItemKontur>();
        const bool reverse = I.Int("Richtung") == 0;
        bool placed = true;
        bool drawnZ = false;
        bool mirrored = false;
        std::optional<double> za;
        const QString &zText = I.Text("PositionZ");
        if (!zText.isEmpty() && !zText.startsWith(u'@')) {
            double depth = EvalFloat(I, "PositionZ");
            // A negative depth is measured from the panel's underside, the tool going that
            // far below it: a format cut round the panel with the tool outside cuts through.
            // Taken as a height above the top it would be milled in the air.
            if (depth < 0) {
                const double through = FBoard.Panel()->DZ() - depth;
                const QString note = QStringLiteral("%1: ZA %2 von der Plattenunterseite gemessen: gefräst "
                                                    "bis %3 unter der Oberseite")
                                         .arg(QString::fromStdString(I.ClassName()), MprNumber(depth),
                                              MprNumber(through));
                Tell(note);
                depth = through;
            }
            za = depth;
        }
        std::vector<TSegment> milled;
        for (const TBaseItemPtr &contour : FContours) {
            if (contour->Int("Nr") != contourNr)
                continue;
            const TMprList &elements = contour->List("Items");
            if (first < 0 || last >= int(elements.size()) || first > last + 1)
                throw EMprException(QStringLiteral("%1: Elemente %2 bis %3 nicht in Kontur %4 "
                                                   "(%5 Elemente)")
                                        .arg(QString::fromStdString(I.ClassName()))
                                        .arg(first)
                                        .arg(last)
                                        .arg(contourNr)
                                        .arg(elements.size()));
            TMprFrame frame;
            if (!ContourFrame(I, elements, frame)) {
                placed = false;
                break;
            }
            mirrored = frame.Mirrored();
            // Every contour starts at the origin; an element starts where the one before
            // it ends, also when the milled range begins behind the contour's start.
            FCurrent = TVektor { 0, 0, 0 };
            FCurrentF = FLastF = TFormulaXY {};
            std::vector<TSegment> chain;
            for (int n = 0; n <= last; ++n)
                Element(chain, contourNr, *elements[size_t(n)], n >= first);
            // A point's Z counts up, as the file's other heights do, from the plane the
            // milling's ZA puts the contour in: Z 0 lies at ZA, Z -5 five deeper. The
            // document counts depths down.
            const auto depthwise = [&frame](const TVektor &P) {
                TVektor q = frame.Point(P);
                q.z = -q.z;
                return q;
            };
            for (TSegment &s : chain) {
                KeepInFrame(frame, s);
                s.A = depthwise(s.A);
                s.B = depthwise(s.B);
                s.Centre = depthwise(s.Centre);
                if (std::abs(double(s.A.z)) > 1e-9 || std::abs(double(s.B.z)) > 1e-9)
                    drawnZ = true;
                s.Radius *= std::abs(double(frame.Factor.x));
                if (frame.Mirrored())
                    s.Clockwise = !s.Clockwise;
            }
            // Reversed: the same elements in the other order, each from its end to its
            // start, arcs turning the other way.
            if (reverse) {
                std::reverse(chain.begin(), chain.end());
                for (TSegment &s : chain) {
                    std::swap(s.A, s.B);
                    std::swap(s.FA, s.FB);
                    s.Clockwise = !s.Clockwise;
                }
            }
            milled.insert(milled.end(), chain.begin(), chain.end());
        }
        if (!placed) {
            FPending.reset();
            return;
        }
        KeepContourFormulas(I, contourNr, milled);
        // Each milling takes its own copy of the elements it mills: counted before they
        // are made, so a long contour milled again and again stops at the bound.
        CountMade(qint64(milled.size()), QString::fromStdString(I.ClassName()));
        // The points lie at their depths below the top: ZA plus their depth below its
        // plane (a flat contour's all at ZA). An element's depths are those below the
        // top, as every other road into the document gives them: an arc read here shows
        // and writes the depth it is milled at.
        for (TSegment &s : milled) {
            if (za) {
                s.A.z += *za;
                s.B.z += *za;
                s.Centre.z += *za;
            }
            AddSegment(k, s);
        }
        // A contour whose points leave its plane (a ramp, a helical arc) is milled along
        // them; a flat one at its depth.
        if (drawnZ)
            k.ZOverride().SetValue(0);
        k.Tooltype().SetValue(EvalInt(I, "Werkzeug"));
        if (!I.Text("WerkzeugDurchmesser").trimmed().isEmpty())
            k.Diameter().SetValue(EvalFloat(I, "WerkzeugDurchmesser"));
        k.SetInfo(I.Text("Kommentar"));
        SetFeed(I, k.Feed());
        k.Korrekt().SetValue(Sided(MprIndexOfText(I.Text("WerkzeugSeite"), { "NOWRK", "WRKL", "WRKR" }), mirrored));
        k.Anfahr().Typ().SetValue(LeadMode(I, "AnfahrModus", { "SEN", "SEI", "TAN" }));
        k.Anfahr().Flying().SetValue(I.Text("EinsetzModus") == QStringLiteral("1"));
        k.Abfahr().Typ().SetValue(LeadMode(I, "AbfahrModus", { "SEN_AB", "SEI_AB", "TAN_AB" }));
        // AB is the distance of both the approach and the departure; without it the tool
        // approaches from its radius.
        if (!I.Text("Abstand").trimmed().isEmpty()) {
            const double distance = EvalFloat(I, "Abstand");
            k.Anfahr().Distance().SetValue(distance);
            k.Abfahr().Distance().SetValue(distance);
        }
        // Extensions of the path beyond its start and end are not milled: the user is
        // told.
        for (const char *extension : { "VerlaengerungStart", "VerlaengerungEnd" })
            if (!I.Text(extension).trimmed().isEmpty()) {
                const double length = EvalFloat(I, extension);
                if (std::abs(length) > 1e-9) {
                    const QString note = QStringLiteral("%1: %2 %3 nicht übernommen: die Kontur "
                                                        "wird ohne Verlängerung gefräst")
                                             .arg(QString::fromStdString(I.ClassName()),
                                                  MprKeyOf(I, extension), MprNumber(length));
                    Tell(note);
                }
            }
        // A contour starts at its first point's depth: the tool comes down to the
        // contour there. Started at ZA, a first point drawn above ZA would be approached
        // below it and its first element cut below the drawing.
        if ((drawnZ || za) && !milled.empty())
            k.Position().PosZ().SetRef(milled.front().A.z);
        if (za) {
            // A contour's elements lie within its box, which ends at the underside unless
            // told otherwise: one deeper than the panel reaches that far below it.
            const double dz = FBoard.Panel()->DZ();
            if (*za > dz)
                k.P1().PosZ().SetPosRef(2, QString(), dz - *za);
        }
        Append(I);
    }

    // The formulas of a contour's points, taken into the workpiece with the contour's
    // system: moved and mirrored with it. A system whose factor is a formula mirrors or
    // stretches by a value the import fixes: its points keep their values.
    static void KeepInFrame(const TMprFrame &Frame, TSegment &S)
    {
        if (!S.HasFormula() && Frame.OffsetFormula[0].isEmpty() && Frame.OffsetFormula[1].isEmpty())
            return;
        if (Frame.FixesFormulas()) {
            S.Lost = S.HasFormula() || !Frame.OffsetFormula[0].isEmpty() || !Frame.OffsetFormula[1].isEmpty();
            return;
        }
        const auto point = [&Frame](const TFormulaXY &F, const TVektor &P) {
            return TFormulaXY { Framed(Frame, 0, F.X, double(P.x)), Framed(Frame, 1, F.Y, double(P.y)) };
        };
        S.FA = point(S.FA, S.A);
        S.FB = point(S.FB, S.B);
        if (S.HasCentre || !S.FC.X.isEmpty() || !S.FC.Y.isEmpty())
            S.FC = point(S.FC, S.Centre);
        const double scale = std::abs(double(Frame.Factor.x));
        if (!S.FRadius.isEmpty() && scale != 1)
            S.FRadius = QStringLiteral("%1*(%2)").arg(MprExact(scale), S.FRadius);
    }

    // A contour keeps the file's formulas where every element can: an arc drawn round
    // its centre is kept by its ends and radius where those put the centre where the
    // file has it. Where one element cannot, the whole contour keeps its values (its
    // elements must meet whatever values a call gives) and the user is told.
    void KeepContourFormulas(const TBaseItem &I, int ContourNr, std::vector<TSegment> &Milled)
    {
        bool lost = false, any = false;
        for (TSegment &s : Milled) {
            any = any || s.HasFormula() || s.Lost;
            if (s.Arc && s.HasCentre && s.HasFormula()) {
                const TVektor c = ArcCentre(s);
                if (std::hypot(double(c.x - s.Centre.x), double(c.y - s.Centre.y)) <= 0.001)
                    s.HasCentre = false;
                else
                    s.Lost = true;
            }
            lost = lost || s.Lost;
        }
        if (!any || !lost)
            return;
        for (TSegment &s : Milled)
            s.FA = s.FB = s.FC = TFormulaXY {}, s.FRadius.clear();
        const QString note = QStringLiteral("%1, Kontur %2: als Werte übernommen, nicht als Formeln")
                                 .arg(QString::fromStdString(I.ClassName()))
                                 .arg(ContourNr);
        Tell(note);
    }

    // The centre of an arc as its ends, radius, sense and size give it (in the plane).
    static TVektor ArcCentre(const TSegment &S)
    {
        const double dx = double(S.B.x - S.A.x), dy = double(S.B.y - S.A.y);
        const double chord = std::hypot(dx, dy);
        const TVektor mid { (S.A.x + S.B.x) / 2, (S.A.y + S.B.y) / 2, S.A.z };
        if (!(chord > 1e-12))
            return mid;
        const double h = std::sqrt(std::max(S.Radius * S.Radius - chord * chord / 4, 0.0));
        // Left of the chord for a counter-clockwise small arc and a clockwise large one.
        const double side = S.Clockwise == S.Large ? 1 : -1;
        return TVektor { mid.x - side * h * dy / chord, mid.y + side * h * dx / chord, mid.z };
    }

    // The approach or departure mode of a contour milling: vertical when the file gives
    // none. No mode would leave a value outside the modes, which the generation takes for
    // a flying approach from the side: the tool would ramp down into the panel beside the
    // contour's start, which the file never asked for. A mode the format does not know is
    // told and milled vertically too.
    int LeadMode(const TBaseItem &I, const char *Key, std::initializer_list<const char *> Modes)
    {
        const QString text = I.Text(Key).trimmed();
        const int mode = MprIndexOfText(text, Modes);
        if (mode >= 0)
            return mode;
        if (!text.isEmpty()) {
            const QString note = QStringLiteral("%1: %2 \"%3\" unbekannt: senkrecht gefahren")
                                     .arg(QString::fromStdString(I.ClassName()), MprKeyOf(I, Key), text);
            Tell(note);
        }
        return 0;
    }

    // The coordinate system of a contour is the one its start point names.
    bool ContourFrame(TBaseItem &Milling, const TMprList &Elements, TMprFrame &Frame)
    {
        for (const TBaseItemPtr &e : Elements)
            if (e->ClassName() == "TMprContourStart") {
                QString ko = e->Text("KO");
                if (ko.trimmed().isEmpty() && e->Int("_KO") != 0)
                    ko = QString::number(e->Int("_KO"));
                return FrameOf(Milling, ko, Frame);
            }
        Frame = TMprFrame();
        return true;
    }

    // A coordinate of a contour point: the evaluated value the file gives beside the
    // text when it is not zero, else the text, "@" meaning relative to the previous
    // point; a coordinate the element does not give keeps the previous point's.
    double Coordinate(const TBaseItem &E, const char *Text, const char *Dotted, double Previous)
    {
        const double dotted = E.Float(Dotted);
        const QString text = E.Text(Text).trimmed();
        if (!std::isnan(dotted) && std::abs(dotted) > 1e-12)
            return dotted;
        if (text.isEmpty())
            return std::isnan(dotted) ? Previous : dotted;
        if (text.startsWith(u'@'))
            return Previous + Evaluate(E, Text, text.mid(1));
        return Evaluate(E, Text, text);
    }

    // The formula of a coordinate that Coordinate read as Value: the text's own ("@"
    // adding it to the previous point's), kept only where it gives that value (a value
    // the file gives beside a text that says otherwise wins); empty for a plain number.
    QString CoordinateFormula(const TBaseItem &E, const char *Text, const QString &Previous,
                              double PreviousValue, double Value)
    {
        const QString text = E.Text(Text).trimmed();
        if (text.isEmpty())
            return std::isnan(E.Float(QByteArray(Text).prepend('_').constData())) ? Previous : QString();
        const bool relative = text.startsWith(u'@');
        const QString own = relative ? text.mid(1).trimmed() : text;
        bool number = false;
        own.toDouble(&number);
        if (number && (!relative || Previous.isEmpty()))
            return QString();
        QString formula = TMprLoader::TranslateExpression(own);
        if (relative)
            formula = QStringLiteral("(%1)+(%2)").arg(
                Previous.isEmpty() ? QString::number(PreviousValue, 'g', 17) : Previous, formula);
        QVariant v;
        try {
            FDoc.Evaluate(nullptr, formula, v);
        } catch (const Exception &) {
            return QString();
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok && std::abs(d - Value) <= 1e-9 ? formula : QString();
    }

    // The end point of an element; its formulas go to FLastF.
    TVektor ElementPoint(const TBaseItem &E)
    {
        const TVektor p { Coordinate(E, "X", "_X", FCurrent.x), Coordinate(E, "Y", "_Y", FCurrent.y),
                          Coordinate(E, "Z", "_Z", FCurrent.z) };
        FLastF.X = CoordinateFormula(E, "X", FCurrentF.X, FCurrent.x, p.x);
        FLastF.Y = CoordinateFormula(E, "Y", FCurrentF.Y, FCurrent.y, p.y);
        return p;
    }

    // An arc is milled from the depth of its start to that of its end (a helical arc
    // climbs or sinks).
    static void SetArcDepths(TItemArc &Arc, const TSegment &S)
    {
        Arc.ArcDef().Tiefe0().SetRef(S.A.z);
        Arc.ArcDef().Tiefe1().SetRef(S.B.z);
    }

    // A point of a contour element keeps the file's formulas of its X and Y.
    static void KeepPoint(TPointRef &P, const TFormulaXY &F)
    {
        if (!F.X.isEmpty() && P.PosX().RefType() == 0)
            P.PosX().SetExpression(F.X);
        if (!F.Y.isEmpty() && P.PosY().RefType() == 0)
            P.PosY().SetExpression(F.Y);
    }

    void AddSegment(TItemKontur &K, const TSegment &S)
    {
        if (S.Arc && S.HasCentre) {
            const auto angle = [&S](const TVektor &P) {
                return std::atan2(double(P.y - S.Centre.y), double(P.x - S.Centre.x)) * 180 / M_PI;
            };
            auto arc = std::make_unique<TItemArc>();
            arc->SetData2(TVektor { S.Centre.x, S.Centre.y, S.A.z }, S.Clockwise, angle(S.B), angle(S.A),
                          S.Radius);
            SetArcDepths(*arc, S);
            K.AddElement(std::move(arc));
        } else if (S.Arc) {
            auto arc = std::make_unique<TItemArc>();
            arc->SetData0(S.A, S.B, S.Clockwise, S.Large, S.Radius);
            SetArcDepths(*arc, S);
            if (auto *def = dynamic_cast<TArcDef0 *>(&arc->ArcDef())) {
                KeepPoint(def->PStart(), S.FA);
                KeepPoint(def->PEnd(), S.FB);
                // The radius is a length: a formula of a negative one is not the value.
                if (!S.FRadius.isEmpty() && S.Radius > 0)
                    def->Radius().SetExpression(S.FRadius);
            }
            K.AddElement(std::move(arc));
        } else {
            auto line = std::make_unique<TItemLine>();
            line->P0().SetRef(S.A);
            line->P1().SetRef(S.B);
            KeepPoint(line->P0(), S.FA);
            KeepPoint(line->P1(), S.FB);
            K.AddElement(std::move(line));
        }
    }

    void PushLine(std::vector<TSegment> &Chain, const TVektor &End, bool Milled)
    {
        if (Milled)
            Chain.push_back(TSegment { false, FCurrent, End, false, false, 0, false, {}, FCurrentF, FLastF, {}, {} });
        FCurrent = End;
        FCurrentF = FLastF;
    }

    // An arc given by its radius reaches from its start to its end only with a radius of
    // at least half the chord. Makers write their values rounded (to two or three
    // decimals): in a file written with d decimals a radius is off by up to half a unit of
    // the last one, and each of the two ends by as much in X and Y, which moves half the
    // chord by up to 0.71 units. A radius short of half the chord by no more than that
    // (and never by less than 0.002) is the half circle the file means. A radius of 0, a
    // negative one or a shorter one would be cut as some half circle the file does not
    // draw: the milling is left out, naming the contour, the element, the key and the
    // value.
    double ArcRadius(int ContourNr, const TBaseItem &E, const TVektor &Start, const TVektor &End,
                     double Radius) const
    {
        const double chord = std::hypot(double(End.x - Start.x), double(End.y - Start.y));
        const QString text = E.Text("R").trimmed().isEmpty() ? MprNumber(Radius) : E.Text("R");
        const auto refuse = [&](const QString &Why) {
            return TMprArcRefused { QStringLiteral("Kontur %1, Element %2, R=\"%3\": %4")
                                        .arg(ContourNr)
                                        .arg(E.Int("Nr"))
                                        .arg(TMprKeyBlock::Shown(text), Why) };
        };
        if (!(Radius > 1e-9))
            throw refuse(QStringLiteral("Radius nicht größer als 0"));
        double rounding = 0.002;
        if (const int decimals = FileDecimals(); decimals > 0)
            rounding = std::max(rounding, (0.5 + M_SQRT1_2) * std::pow(10.0, -decimals));
        if (Radius < chord / 2 - rounding)
            throw refuse(QStringLiteral("Radius kleiner als die halbe Sehne %1").arg(MprNumber(chord / 2)));
        return std::max(Radius, chord / 2);
    }

    // The most decimals the contours of the file write a coordinate or radius with: the
    // file's rounding (trailing zeros are dropped, so a value shows at most as many).
    int FileDecimals() const
    {
        if (FFileDecimals < 0) {
            FFileDecimals = 0;
            for (const TBaseItemPtr &contour : FContours)
                for (const TBaseItemPtr &e : contour->List("Items"))
                    for (const char *key : { "X", "Y", "I", "J", "R" })
                        if (e->Has(key))
                            FFileDecimals
                                = std::max(FFileDecimals, std::min(MprDecimals(e->Text(key)), 9));
        }
        return FFileDecimals;
    }

    // DS 0..3: clockwise small, counter-clockwise small, clockwise large, counter-clockwise
    // large.
    void PushArc(std::vector<TSegment> &Chain, const TVektor &End, int Ds, double Radius,
                 bool Milled)
    {
        if (Milled)
            Chain.push_back(TSegment { true, FCurrent, End, Ds == 0 || Ds == 2, Ds >= 2, Radius, false, {},
                                       FCurrentF, FLastF, {}, {} });
        FCurrent = End;
        FCurrentF = FLastF;
    }

    // An arc round Centre from the current point to End, clockwise or not; a full circle
    // (End on the start) as its two halves. It keeps the formulas of its ends and, from
    // those of its start and centre (FC), the radius's: the distance between them.
    void PushCentreArc(std::vector<TSegment> &Chain, int ContourNr, const TBaseItem &E,
                       const TVektor &End, const TVektor &Centre, const TFormulaXY &FC, bool Clockwise,
                       bool Milled)
    {
        const TVektor start = FCurrent;
        const double r = std::hypot(double(start.x - Centre.x), double(start.y - Centre.y));
        if (!(r > 1e-9))
            throw TMprArcRefused { QStringLiteral("Kontur %1, Element %2: Mittelpunkt %3, %4 liegt "
                                                  "auf dem Startpunkt")
                                       .arg(ContourNr)
                                       .arg(E.Int("Nr"))
                                       .arg(MprNumber(Centre.x), MprNumber(Centre.y)) };
        const TFormulaXY fs = FCurrentF, fe = FLastF;
        FCurrent = End;
        FCurrentF = FLastF;
        if (!Milled)
            return;
        const bool formulas = !fs.X.isEmpty() || !fs.Y.isEmpty() || !FC.X.isEmpty() || !FC.Y.isEmpty();
        const auto operand = [](const QString &F, double V) { return F.isEmpty() ? MprExact(V) : F; };
        const QString sx = operand(fs.X, double(start.x)), sy = operand(fs.Y, double(start.y));
        const QString cx = operand(FC.X, double(Centre.x)), cy = operand(FC.Y, double(Centre.y));
        const QString radius =
            formulas ? QStringLiteral("SQRT(SQR((%1)-(%2))+SQR((%3)-(%4)))").arg(sx, cx, sy, cy) : QString();
        const double chord = std::hypot(double(End.x - start.x), double(End.y - start.y));
        if (chord <= 0.001) {
            TVektor half { 2 * Centre.x - start.x, 2 * Centre.y - start.y, (start.z + End.z) / 2 };
            TFormulaXY fh;
            if (formulas)
                fh = TFormulaXY { QStringLiteral("2*(%1)-(%2)").arg(cx, sx), QStringLiteral("2*(%1)-(%2)").arg(cy, sy) };
            Chain.push_back(TSegment { true, start, half, Clockwise, false, r, false, {}, fs, fh, radius, FC });
            Chain.push_back(TSegment { true, half, End, Clockwise, false, r, false, {}, fh, fe, radius, FC });
            CheckRadius(Chain, 2);
            return;
        }
        const double a0 = std::atan2(double(start.y - Centre.y), double(start.x - Centre.x));
        const double a1 = std::atan2(double(End.y - Centre.y), double(End.x - Centre.x));
        double sweep = std::fmod(a1 - a0 + 4 * M_PI, 2 * M_PI); // counter-clockwise
        if (Clockwise)
            sweep = 2 * M_PI - sweep;
        // An end a little off the circle (the file's rounding) still lies on the arc.
        Chain.push_back(TSegment { true, start, End, Clockwise, sweep > M_PI, std::max(r, chord / 2), false, {},
                                   fs, fe, radius, FC });
        CheckRadius(Chain, 1);
    }

    // The last Count arcs of Chain lose their formulas where the radius's would not give
    // the radius they are drawn with.
    void CheckRadius(std::vector<TSegment> &Chain, size_t Count)
    {
        for (size_t k = Chain.size() - Count; k < Chain.size(); ++k) {
            TSegment &s = Chain[k];
            if (s.FRadius.isEmpty())
                continue;
            const std::optional<double> v = EvaluateFormula(s.FRadius);
            if (!v || std::abs(*v - s.Radius) > 1e-9 * std::max(1.0, s.Radius))
                s.Lost = true;
        }
    }

    // Centre lies at Radius from both ends of Arc (within 0.002) and on the side of the
    // chord that the arc's sense and size put it.
    static bool CentreFits(const TSegment &Arc, const TVektor &Centre, double Radius)
    {
        const auto off = [&](const TVektor &P) {
            return std::abs(std::hypot(double(P.x - Centre.x), double(P.y - Centre.y)) - Radius);
        };
        if (!(Radius > 1e-9) || off(Arc.A) > 0.002 || off(Arc.B) > 0.002)
            return false;
        // The centre of a counter-clockwise small arc lies left of the chord from A to B.
        const double cross = double((Arc.B.x - Arc.A.x) * (Centre.y - Arc.A.y) -
                                    (Arc.B.y - Arc.A.y) * (Centre.x - Arc.A.x));
        const double chord = std::hypot(double(Arc.B.x - Arc.A.x), double(Arc.B.y - Arc.A.y));
        if (std::abs(cross) <= 0.01 * chord)
            return true; // a half circle: the centre on the chord
        return (cross > 0) == (Arc.Clockwise == Arc.Large);
    }

    // Milled: the element lies in the milled range; one before it only moves the current
    // point to its end.
    void Element(std::vector<TSegment> &Chain, int ContourNr, TBaseItem &E, bool Milled)
    {
        const std::string &cls = E.ClassName();
        if (cls == "TMprContourStart") {
            FCurrent = ElementPoint(E);
            FCurrentF = FLastF;
        } else if (cls == "TMprContourLine") {
            PushLine(Chain, ElementPoint(E), Milled);
        } else if (cls == "TMprContourArc") {
            const TVektor start = FCurrent;
            const TVektor end = ElementPoint(E);
            const double radius = EvalFloat(E, "R", E.Float("_R"));
            const int ds = EvalInt(E, "DS", E.Int("_DS"));
            if (ds < 0 || ds > 3)
                throw EMprException(QStringLiteral("invalid parameter DS: %1")
                                        .arg(TMprKeyBlock::Shown(E.Text("DS"))));
            const bool centreGiven = !E.Text("I").trimmed().isEmpty() ||
                                     !E.Text("J").trimmed().isEmpty() ||
                                     !std::isnan(E.Float("_I")) || !std::isnan(E.Float("_J"));
            // An arc given by its centre (I, J; "@" relative to its start) and no radius
            // has the radius from the centre to its start.
            if (centreGiven && !(std::abs(radius) > 1e-9)) {
                const TVektor centre { Coordinate(E, "I", "_I", start.x),
                                       Coordinate(E, "J", "_J", start.y), start.z };
                const TFormulaXY fc { CoordinateFormula(E, "I", FCurrentF.X, start.x, centre.x),
                                      CoordinateFormula(E, "J", FCurrentF.Y, start.y, centre.y) };
                PushCentreArc(Chain, ContourNr, E, end, centre, fc, ds == 0 || ds == 2, Milled);
            } else {
                PushArc(Chain, end, ds, Milled ? ArcRadius(ContourNr, E, start, end, radius) : radius, Milled);
                if (Milled)
                    Chain.back().FRadius = CoordinateFormula(E, "R", {}, 0, radius);
                // A centre given beside the radius, on the circle through both ends within
                // the file's rounding and on the side the direction code asks for, keeps
                // the arc where it was drawn. A helical arc keeps its ends.
                if (centreGiven && Milled && std::abs(double(start.z - end.z)) <= 1e-9) {
                    const TVektor centre { Coordinate(E, "I", "_I", start.x),
                                           Coordinate(E, "J", "_J", start.y), start.z };
                    TSegment &arc = Chain.back();
                    if (CentreFits(arc, centre, std::abs(radius))) {
                        arc.HasCentre = true;
                        arc.Centre = centre;
                        arc.Radius = std::abs(radius);
                    }
                }
            }
        } else if (!Milled) {
            const TVektor end { E.Float("_X"), E.Float("_Y"), E.Float("_Z") };
            if (!std::isnan(double(end.x)) && !std::isnan(double(end.y)) &&
                !std::isnan(double(end.z))) {
                FCurrent = end;
                FCurrentF = TFormulaXY {};
            }
        } else {
            Evaluated(Chain, ContourNr, E);
        }
    }

    // A fillet, chamfer or split element is taken as the arc or line its evaluated values
    // describe, when they are all given and the current point lies on it.
    void Evaluated(std::vector<TSegment> &Chain, int ContourNr, TBaseItem &E)
    {
        FLastF = TFormulaXY {};
        const bool arc = E.Class().InheritsFrom(MprClass("TMprContourArcBase"));
        const TVektor end { E.Float("_X"), E.Float("_Y"), E.Float("_Z") };
        const bool given = !std::isnan(double(end.x)) && !std::isnan(double(end.y)) &&
                           !std::isnan(double(end.z));
        if (given && !arc) {
            PushLine(Chain, end, true);
            return;
        }
        if (given) {
            const double r = E.Float("_R"), i = E.Float("_I"), j = E.Float("_J");
            const int ds = E.Int("_DS");
            const auto onCircle = [&](const TVektor &P) {
                return std::abs(std::hypot(double(P.x) - i, double(P.y) - j) - r) <= 0.01;
            };
            if (!std::isnan(r) && !std::isnan(i) && !std::isnan(j) && ds >= 0 && ds <= 3 &&
                onCircle(FCurrent) && onCircle(end)) {
                PushArc(Chain, end, ds, r, true);
                return;
            }
        }
        static const std::pair<const char *, const char *> kinds[] = {
            { "TMprContourFillet", "KR" }, { "TMprContourChamfer", "KF" },
            { "TMprContourSplitLine", "KSL" }, { "TMprContourSplitArc", "KSA" } };
        QString kind = QString::fromStdString(E.ClassName());
        for (const auto &[c, key] : kinds)
            if (E.ClassName() == c)
                kind = QString::fromLatin1(key);
        throw EMprException(QStringLiteral("Visitor doesn't support TBaseItem (Kontur %1, "
                                           "Element %2, %3)")
                                .arg(ContourNr)
                                .arg(E.Int("Nr"))
                                .arg(kind));
    }

    void Component(TBaseItem &I)
    {
        auto group = std::make_unique<TItemExternalGroup>();
        group->LoadFromIni(QString());
        TItemExternalGroup &g = *group;
        FBoard.AddElement(std::move(group));
        g.SetFileName(I.Text("Name"));
        if (!g.MissingFile().isEmpty()) {
            const QString note = QStringLiteral("%1 %2: Datei %3 nicht gefunden: ihre Bearbeitungen "
                                                "fehlen")
                                     .arg(QString::fromStdString(I.ClassName()),
                                          TMprKeyBlock::Shown(I.Text("Name")), g.MissingFile());
            Tell(note);
        }
        // The component's items lie in its own coordinates: the group's corner, from
        // which they count, is the component's position. Its height counts up, as the
        // file's heights do, the document's depths down.
        TVektor at = ItemPoint(I, "PositionX", "PositionY", "PositionZ");
        // The group's place is worked out in the component's own variables, not in this
        // file's: a formula or a system moved by one is kept by its value, and named.
        const std::array<const char *, 3> keys { "PositionX", "PositionY", "PositionZ" };
        for (int axis = 0; axis < 3; ++axis)
            if (!MprFormulaOf(I.Text(keys[size_t(axis)])).isEmpty() || !FFrame.OffsetFormula[axis].isEmpty()
                || FFrame.FactorFormula)
                FormulaLost(I, keys[size_t(axis)], TMprFrame::Along(at, axis));
        at.z = -at.z;
        // A system whose X or Y runs the other way places the component mirrored: its items
        // count from its place along the system's axes. The group is mirrored (its items,
        // and those its file gives when it is read again), which turns the corner it spans
        // to on that axis from the panel's far edge to its near one; set at its place
        // again, its items count back from there. (Moved only, a drilling 10 off the
        // component's edge lay 10 to the other side of its place.)
        std::vector<int> mirrored;
        if (FFrame.Factor.y < 0)
            mirrored.push_back(2);
        if (FFrame.Factor.x < 0)
            mirrored.push_back(1);
        for (const int axis : mirrored)
            g.TurnAround(axis == 1 ? 12 : 11);
        g.P0().SetRef(at);
        // A group's position counts from its corner, P0: set relative to it, it lies
        // there too (offset by the position once more it lay twice as far out).
        g.Position().SetRelPos(at);
        // The place is the corner its mirrored items count back from, also off the panel.
        for (const int axis : mirrored)
            g.P1().Pos(axis).SetPosRef(0, QString(), std::min(0.0, TMprFrame::Along(at, axis - 1)));
        // A turned system turns the component about its place with the system's axes
        // (after the mirror, which the system's own axes make).
        if (FFrame.Turned()) {
            // The turning point is the group's place. It counts from the group's corner,
            // which is the place itself except along a mirrored axis, where the corner
            // was moved to min(0, place) above: from there the place lies that far on.
            // (Counted from the corner as if it were the place, the component turned about
            // a point off its place and every item landed beside it.)
            TVektor pivot { 0, 0, 0 };
            for (const int axis : mirrored) {
                const double place = TMprFrame::Along(at, axis - 1);
                (axis == 1 ? pivot.x : pivot.y) = place - std::min(0.0, place);
            }
            g.RotPunkt().SetRef(pivot);
            g.RotGrad().SetValue(FFrame.Turn);
        }
        // The values VA gives replace those of the component's variables of the same
        // names; its other variables keep theirs. A name the component does not declare
        // is most likely mistyped: it is added, and named in the notes.
        QStringList values;
        for (const QString &line : I.Lines("VariablenWerte"))
            values.append(TMprLoader::TranslateExpression(line));
        TVariableList given;
        given.LoadFromStrings(values);
        TVariableList &own = g.ParamVariables();
        for (int i = 0; i < given.Count(); ++i) {
            const TVariable &v = *given.Variable(i);
            if (TVariable *existing = own.VarByName(v.Name())) {
                existing->SetExpression(v.Expression());
                continue;
            }
            own.Add(v.Name(), v.Expression(), v.Comment());
            if (!g.MissingFile().isEmpty())
                continue;
            const QString note = QStringLiteral("%1 %2: Variable %3 ist in der Komponente nicht deklariert")
                                     .arg(QString::fromStdString(I.ClassName()),
                                          TMprKeyBlock::Shown(I.Text("Name")), v.Name());
            Tell(note);
        }
        g.Invalidate();
        g.Existance().SetExpression(TMprLoader::TranslateExpression(I.Text("Condition")));
    }

    // ----- coordinate systems

    // The frame an item's KO text names: the workpiece's own for an empty text or 0. A
    // system that is not defined, is turned, or looks at the panel from below (Z
    // mirrored: its depths count up from the underside) places nothing: the item is
    // left out with a line in the workpiece comment. Taken as a system of the top, an
    // item of the underside would be machined there, a contour 5 deep in the underside
    // through the board and 5 into the table.
    bool FrameOf(const TBaseItem &I, const QString &Ko, TMprFrame &Frame)
    {
        Frame = TMprFrame();
        const QString text = TMprKeyBlock::Unquote(Ko.trimmed()).trimmed();
        const QString name = MprSystemName(text);
        if (name.isEmpty() || name == QStringLiteral("0"))
            return true;
        const auto found = FSystems.find(name);
        if (found == FSystems.end())
            LeaveOut(I, QStringLiteral("in undefined coordinate system %1").arg(text),
                     QStringLiteral("Koordinatensystem %1 nicht definiert: nicht übernommen").arg(text));
        else if (found->second.Tilted)
            LeaveOut(I, QStringLiteral("in tilted coordinate system %1").arg(text),
                     QStringLiteral("im geneigten Koordinatensystem %1: nicht übernommen").arg(text));
        else if (found->second.FlipsZ())
            LeaveOut(I, QStringLiteral("in coordinate system %1 seen from below").arg(text),
                     QStringLiteral("im Koordinatensystem %1 mit umgekehrter Z-Achse (von unten): nicht "
                                    "übernommen")
                         .arg(text));
        else {
            Frame = found->second;
            return true;
        }
        return false;
    }

public:
    // Holes of rows that lie off the panel (their centre beyond an edge by more than
    // their radius): a row leaves them out when it is machined, and the single drillings
    // of a slanted row are taken out here, so no hole is drilled beside the panel. Each
    // row that loses holes is named in the comment and in Notes.
    void CheckRows()
    {
        const double dx = FBoard.Panel()->DX(), dy = FBoard.Panel()->DY();
        for (const TRowCheck &c : FRows) {
            QStringList places;
            int off = 0;
            const auto name = [&](int K) {
                ++off;
                if (places.size() < 10) {
                    const TVektor p = VektorAdd(c.Start, VektorMul(c.Step, K));
                    places.append(QStringLiteral("(%1, %2)").arg(MprNumber(p.x), MprNumber(p.y)));
                } else if (places.size() == 10) {
                    places.append(QStringLiteral("..."));
                }
            };
            if (c.Row) {
                std::vector<bool> drilled(size_t(std::max(c.Count, 0)), false);
                c.Row->ResolveLochreiheNr([&](TItemLochreihe *, const TVektor &, qint64 Nr) {
                    if (Nr >= 0 && Nr < qint64(drilled.size()))
                        drilled[size_t(Nr)] = true;
                });
                for (int k = 0; k < int(drilled.size()); ++k)
                    if (!drilled[size_t(k)])
                        name(k);
            } else {
                for (int k = 0; k < int(c.Drillings.size()); ++k) {
                    const TVektor p = VektorAdd(c.Start, VektorMul(c.Step, k));
                    if (p.x >= -c.Radius && p.x <= dx + c.Radius && p.y >= -c.Radius &&
                        p.y <= dy + c.Radius)
                        continue;
                    FBoard.ExtractElement(c.Drillings[size_t(k)]);
                    name(k);
                }
            }
            if (off == 0)
                continue;
            const QString note =
                QStringLiteral("%1: %2 von %3 Bohrungen außerhalb der Platte nicht gebohrt: %4")
                    .arg(QString::fromStdString(c.Class))
                    .arg(off)
                    .arg(c.Count)
                    .arg(places.join(QStringLiteral(", ")));
            Tell(note);
        }
    }

    const QStringList &Notes() const { return FNotes; }
    const TExportOmissions &LeftOut() const { return FLeftOut; }

    void CoordinateSystems(const TMprList &Systems)
    {
        for (const TBaseItemPtr &cs : Systems) {
            TMprFrame f;
            const auto value = [&](const char *Key, double Default) {
                const QString t = TMprKeyBlock::Unquote(cs->Text(Key).trimmed()).trimmed();
                return t.isEmpty() ? Default : Evaluate(*cs, Key, t);
            };
            f.Offset = TVektor { value("XP", 0), value("YP", 0), value("ZP", 0) };
            f.Factor = TVektor { value("XF", 1), value("YF", 1), value("ZF", 1) };
            const char *const offsets[3] = { "XP", "YP", "ZP" };
            for (int axis = 0; axis < 3; ++axis)
                f.OffsetFormula[axis] = MprFormulaOf(TMprKeyBlock::Unquote(cs->Text(offsets[axis]).trimmed()));
            for (const char *factor : { "XF", "YF", "ZF" })
                f.FactorFormula = f.FactorFormula ||
                                  !MprFormulaOf(TMprKeyBlock::Unquote(cs->Text(factor).trimmed())).isEmpty();
            // D1 and D2 turn the system about Z, KI tilts it between them: untilted, the
            // two turns add up.
            const auto turn = [&](const char *Key) {
                const double a = std::fmod(value(Key, 0), 360.0);
                return std::abs(a) > 1e-9 && std::abs(std::abs(a) - 360) > 1e-9 ? a : 0.0;
            };
            f.Tilted = turn("KI") != 0;
            f.Turn = std::fmod(turn("D1") + turn("D2"), 360.0);
            if (std::abs(f.Turn) <= 1e-9 || std::abs(std::abs(f.Turn) - 360) <= 1e-9)
                f.Turn = 0;
            // The number as the file writes it ("05", "0A"); a model built without
            // the text has the number only.
            const QString nr = cs->Text("NrText").trimmed();
            const QString name =
                MprSystemName(nr.isEmpty() ? QString::number(cs->Int("Nr")) : nr);
            f.Name = nr.isEmpty() ? QString::number(cs->Int("Nr")) : nr;
            FSystems.emplace(name, f);
        }
    }

private:
    TSimpleZelvDoc &FDoc;
    TItemPlatte &FBoard;
    const TMprList &FContours;
    std::unique_ptr<TItemBase> FPending;
    // The items the workpiece holds so far, as the document stream counts them.
    qint64 FMade = 1;
    TVektor FCurrent { 0, 0, 0 };
    // The formulas of the current point and of the end point read last.
    TFormulaXY FCurrentF, FLastF;
    // The most decimals the file writes a contour's coordinates and radii with (its
    // rounding); -1 until the contours are looked at.
    mutable int FFileDecimals = -1;
    std::map<QString, TMprFrame> FSystems;
    TMprFrame FFrame;
    std::vector<TRowCheck> FRows;
    QStringList FNotes;
    TExportOmissions FLeftOut;
};

} // namespace

namespace
{

// The angle functions of the format take and give degrees, the document's radians: a
// function of an angle gets its argument turned into radians, an inverse one its result
// into degrees. ASIN, ACOS and ATAN are the format's names of ARCSIN, ARCCOS and ARCTAN.
struct TMprAngleFunction
{
    const char *Name;
    const char *Own;
    bool Inverse;
};

const TMprAngleFunction MprAngleFunctions[] = {
    { "SIN", "SIN", false },       { "COS", "COS", false },       { "TAN", "TAN", false },
    { "COT", "COT", false },       { "ARCSIN", "ARCSIN", true },  { "ARCCOS", "ARCCOS", true },
    { "ARCTAN", "ARCTAN", true },   { "ARCCOT", "ARCCOT", true },   { "ASIN", "ARCSIN", true },
    { "ACOS", "ARCCOS", true },    { "ATAN", "ARCTAN", true },
};

// Nesting deeper than any hand-written expression: the rest is left as it stands.
constexpr int cMprMaxAngleNesting = 64;

QString MprAnglesInRadians(const QString &Text, int Nesting)
{
    if (Nesting > cMprMaxAngleNesting)
        return Text;
    QString out;
    qsizetype i = 0;
    while (i < Text.size()) {
        if (!IsMprNameChar(Text[i]) || (i > 0 && IsMprNameChar(Text[i - 1]))) {
            out += Text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < Text.size() && IsMprNameChar(Text[end]))
            ++end;
        const QStringView name = QStringView(Text).mid(i, end - i);
        qsizetype open = end;
        while (open < Text.size() && Text[open].isSpace())
            ++open;
        const TMprAngleFunction *function = nullptr;
        for (const TMprAngleFunction &f : MprAngleFunctions)
            if (name.compare(QLatin1String(f.Name), Qt::CaseInsensitive) == 0)
                function = &f;
        qsizetype close = -1;
        if (function && open < Text.size() && Text[open] == u'(') {
            int depth = 0;
            for (qsizetype k = open; k < Text.size() && close < 0; ++k) {
                if (Text[k] == u'(')
                    ++depth;
                else if (Text[k] == u')' && --depth == 0)
                    close = k;
            }
        }
        if (close < 0) {
            out += name;
            i = end;
            continue;
        }
        const QString inner =
            MprAnglesInRadians(Text.mid(open + 1, close - open - 1), Nesting + 1);
        const QString own = QString::fromLatin1(function->Own);
        if (function->Inverse)
            out += QStringLiteral("(%1(%2)*180/Pi)").arg(own, inner);
        else
            out += QStringLiteral("%1((%2)*Pi/180)").arg(own, inner);
        i = close + 1;
    }
    return out;
}

} // namespace

QString TMprLoader::TranslateExpression(const QString &Text)
{
    if (!Text.contains(u'_'))
        return MprAnglesInRadians(Text, 0);
    QString s = Text;
    for (const TMprRewrite &r : MprRewriteTable) {
        const QString from = QString::fromLatin1(r.From);
        const QString to = QString::fromLatin1(r.To);
        qsizetype at = 0;
        while ((at = s.indexOf(from, at)) >= 0) {
            const qsizetype end = at + from.size();
            const bool whole = (at == 0 || !IsMprNameChar(s[at - 1])) &&
                               (end >= s.size() || !IsMprNameChar(s[end]));
            if (whole) {
                s.replace(at, from.size(), to);
                at += to.size();
            } else {
                at = end;
            }
        }
    }
    return MprAnglesInRadians(s, 0);
}

std::unique_ptr<TItemPlatte> TMprLoader::LoadItemPlatte(TBaseItem &Workpiece, const QString &Folder,
                                                       QStringList *Notes, TExportOmissions *LeftOut)
{
    TSimpleZelvDoc doc;
    if (!Folder.isEmpty())
        doc.ItemPlatte()->SetDefaultPath(Folder);
    TMprTranslation translation(doc, Workpiece.List("Contours"));
    // The header is not translated.
    translation.Variables(Workpiece.List("Variables"));
    translation.CoordinateSystems(Workpiece.List("CoordinateSystems"));
    translation.CountMillings(Workpiece.List("Items"));
    for (const TBaseItemPtr &item : Workpiece.List("Items"))
        translation.Item(*item);
    translation.CheckRows();
    if (Notes)
        *Notes = translation.Notes();
    if (LeftOut)
        *LeftOut = translation.LeftOut();
    // The items move to the new workpiece as they are: a copy would read the
    // components' files (and ask about them) once more.
    TItemPlatte &source = *doc.ItemPlatte();
    auto board = std::make_unique<TItemPlatte>();
    board->SetDefaultPath(source.DefaultPath());
    board->SetPanel(source.TakePanel());
    board->SetComment(source.Comment());
    board->SetParams(source.ParamVariables().SaveToStrings());
    board->AppendList(source);
    return board;
}
