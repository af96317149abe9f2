/*
 * Turns a machine configuration into plain text, one line per axis, table, field, edge and tool,
 * each made of a head and a run of name=value pairs. MachineConfigText walks the configuration in
 * that fixed order and ToolRecText supplies the pairs of a tool, also usable alone for a single
 * record. Both go through the same small formatters for numbers, flags and vectors and through
 * TLine, which joins the pairs. Nothing is kept between calls and the input is only read, so equal
 * configurations give equal lines.
 */
#include "MachineConfig/Types/OvMachineConfigText.h"

#include <cmath>

namespace
{
QString CfgTextNum(Extended Value)
{
    // Below 1e-12 a value counts as zero (the rounding noise of turned vectors).
    const double v = static_cast<double>(Value);
    // Fifteen significant digits hide the last-bit noise of a double: 0.1 + 0.2 comes out as 0.3.
    // The zero branch also catches negative zero and tiny negatives, so 6.1e-17 and -1e-13 both
    // give 0 and never -0. NaN fails the comparison and is passed on to QString::number. Small
    // values that are kept use exponent form, 1e-9 giving 1e-09.
    return QString::number(std::fabs(v) < 1e-12 ? 0.0 : v, 'g', 15);
}

QString CfgTextFlag(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

QString CfgTextVec(const TVektor &V)
{
    // The three-argument arg fills all places in one pass. The components are parted by blanks, as
    // in (0 0 -1), which is why lists of vectors need another separator.
    return QStringLiteral("(%1 %2 %3)").arg(CfgTextNum(V.x), CfgTextNum(V.y), CfgTextNum(V.z));
}

// Collects one output line. Add returns the object itself, so calls can be chained on a temporary,
// and the order of the calls is the order in the text.
class TLine
{
public:
    explicit TLine(QString Head)
        : FText(std::move(Head))
    {
    }
    TLine &Add(const char *Name, const QString &Value)
    {
        // The blank goes before each pair, so head "Axis 0" with Name and X becomes "Axis 0
        // Name=X"; with an empty head the text starts with a blank. Values are appended as they
        // are, without quotes or escapes.
        FText += QLatin1Char(' ') + QLatin1String(Name) + QLatin1Char('=') + Value;
        return *this;
    }
    // The reference is valid only as long as the TLine lives; callers that chain on a temporary
    // must copy the text within the same statement.
    const QString &Text() const { return FText; }

private:
    QString FText;
};
} // namespace

// Gives all pairs of one tool on a single line without a head, so the caller can put its own in
// front. The fields are listed by hand: one added to TToolRec shows up here only once it gets its
// own Add, and moving an Add changes the text of every tool.
QString ToolRecText(const TToolRec &R)
{
    QStringList carriers;
    for (const TVektor &v : R.ToolCarrierOffset)
        carriers.append(CfgTextVec(v));
    QStringList oem;
    for (int v : R.OemMode)
        oem.append(QString::number(v));
    // The extra parentheses are needed: without them this would declare a function named l instead
    // of an object.
    TLine l((QString()));
    l.Add("Identifier", R.Identifier).Add("ToolID", R.ToolID).Add("AggID", R.AggID).Add("Description", R.Description);
    l.Add("Rotating", CfgTextFlag(R.Rotating)).Add("Sloping", CfgTextFlag(R.Sloping)).Add("Is5Axis", CfgTextFlag(R.Is5Axis));
    l.Add("Kardanik", CfgTextFlag(R.Kardanik)).Add("UseCAxis", CfgTextFlag(R.UseCAxis)).Add("UseBAxis", CfgTextFlag(R.UseBAxis));
    l.Add("ToolClass", QString::number(R.ToolClass)).Add("ToolType", QString::number(R.ToolType));
    l.Add("HeadNr", QString::number(R.HeadNr)).Add("WerkzeugNr", QString::number(R.WerkzeugNr));
    l.Add("SchneidenNr", QString::number(R.SchneidenNr)).Add("SpindelNr", QString::number(R.SpindelNr));
    l.Add("MagazinNr", QString::number(R.MagazinNr)).Add("Direc", QString::number(R.Direc));
    l.Add("Schneiden", QString::number(R.Schneiden)).Add("PosAbsaugung", QString::number(R.PosAbsaugung));
    l.Add("LiftMode", QString::number(R.LiftMode)).Add("TurnLeft", CfgTextFlag(R.TurnLeft));
    l.Add("XAxis", QString::number(R.XAxis)).Add("YAxis", QString::number(R.YAxis)).Add("ZAxis", QString::number(R.ZAxis));
    l.Add("CAxis", QString::number(R.CAxis)).Add("BAxis", QString::number(R.BAxis));
    l.Add("IsMultiSpindle", CfgTextFlag(R.IsMultiSpindle)).Add("FixedDrills", QString::number(R.FixedDrills));
    l.Add("WechselSpindel", CfgTextFlag(R.WechselSpindel)).Add("Aggregat", CfgTextFlag(R.Aggregat));
    l.Add("Korrekt", CfgTextVec(R.Korrekt)).Add("BaseKorrekt", CfgTextVec(R.BaseKorrekt)).Add("Position", CfgTextVec(R.Position));
    l.Add("BasePosition", CfgTextVec(R.BasePosition)).Add("Sicherheit", CfgTextVec(R.Sicherheit));
    l.Add("Laenge", CfgTextNum(R.Laenge)).Add("Nutzlaenge", CfgTextNum(R.Nutzlaenge)).Add("OffsetC", CfgTextNum(R.OffsetC));
    l.Add("Raeumbreite", CfgTextNum(R.Raeumbreite)).Add("Overlap", CfgTextNum(R.Overlap)).Add("Drehzahl", CfgTextNum(R.Drehzahl));
    l.Add("Durchmesser", CfgTextNum(R.Durchmesser)).Add("MinSpeed", CfgTextNum(R.MinSpeed)).Add("MaxSpeed", CfgTextNum(R.MaxSpeed));
    l.Add("Schnittspeed", CfgTextNum(R.Schnittspeed)).Add("VorschubZ", CfgTextNum(R.VorschubZ)).Add("Vorschub", CfgTextNum(R.Vorschub));
    l.Add("Zahnvorschub", CfgTextNum(R.Zahnvorschub)).Add("MinFeed", CfgTextNum(R.MinFeed)).Add("MaxFeed", CfgTextNum(R.MaxFeed));
    l.Add("AnfahrDistX", CfgTextNum(R.AnfahrDistX)).Add("AnfahrDistZ", CfgTextNum(R.AnfahrDistZ)).Add("AbnutzungD", CfgTextNum(R.AbnutzungD));
    l.Add("Transmission", CfgTextNum(R.Transmission)).Add("Drehung", CfgTextNum(R.Drehung)).Add("Neigung", CfgTextNum(R.Neigung));
    l.Add("NeigungMin", CfgTextNum(R.NeigungMin)).Add("NeigungMax", CfgTextNum(R.NeigungMax)).Add("Zustellung", CfgTextNum(R.Zustellung));
    l.Add("EdgeAngle", CfgTextNum(R.EdgeAngle)).Add("EdgeOverlap", CfgTextNum(R.EdgeOverlap)).Add("PosC_WzW", CfgTextNum(R.PosC_WzW));
    l.Add("PivotPunkt", CfgTextNum(R.PivotPunkt)).Add("MagRotation", CfgTextNum(R.MagRotation));
    l.Add("UnterSchneiden", CfgTextNum(R.UnterSchneiden));
    // "; " parts the entries because a vector holds blanks itself: two carriers give [(0 0 0); (10
    // 0 0)], none gives [].
    l.Add("ToolCarrierOffset", QLatin1Char('[') + carriers.join(QStringLiteral("; ")) + QLatin1Char(']'));
    l.Add("ToolCarrierDef", QString::number(R.ToolCarrierDef));
    l.Add("MovingToolCarrier", QString::number(R.MovingToolCarrier));
    l.Add("SelectedToolCarrier", QString::number(R.SelectedToolCarrier));
    l.Add("OemMode", QLatin1Char('[') + oem.join(QStringLiteral("; ")) + QLatin1Char(']'));
    // Drops the blank that the first Add put after the empty head.
    return l.Text().mid(1);
}

// Groups follow each other as axes, tables, fields, edges and tools, each numbered on its own. A
// group with a count of zero adds no line.
QStringList MachineConfigText(const TMachineConfig &Config)
{
    QStringList lines;
    // Axes are numbered from 0 by their category value, unlike the other groups, which run from 1
    // up to and including their count.
    for (int c = 0; c < cAxisCategoryCount; ++c) {
        const TAxisRec &a = Config.Axis(static_cast<TAxisCategory>(c));
        lines.append(TLine(QStringLiteral("Axis %1").arg(c))
                         .Add("Name", a.Name)
                         .Add("Range", CfgTextNum(a.RangeMin) + QStringLiteral("..") + CfgTextNum(a.RangeMax))
                         .Add("Position", CfgTextNum(a.Position))
                         .Add("Offset", CfgTextNum(a.OffsetPos))
                         .Add("Rot", CfgTextFlag(a.IsRot))
                         .Add("Modulo", CfgTextFlag(a.IsModulo))
                         .Add("Enabled", CfgTextFlag(a.Enabled))
                         .Text());
    }
    for (int i = 1; i <= Config.TableCount(); ++i) {
        const TTableRec t = Config.Table(i);
        // Refers into the local t, so t has to stay a named variable for as long as g is used.
        const TGridRec &g = t.Grid;
        lines.append(TLine(QStringLiteral("Table %1").arg(i))
                         .Add("Min", CfgTextVec(t.MinPos))
                         .Add("Max", CfgTextVec(t.MaxPos))
                         .Add("Park", CfgTextVec(t.ParkPos))
                         .Add("Grid", QStringList({ CfgTextNum(g.DistX), CfgTextNum(g.DistY), CfgTextFlag(g.Enabled), CfgTextNum(g.MinX), CfgTextNum(g.MaxX),
                                                      CfgTextNum(g.MinY), CfgTextNum(g.MaxY), QString::number(g.ModX),
                                                      QString::number(g.ModY) })
                                          .join(QLatin1Char(' ')))
                         .Text());
    }
    for (int i = 1; i <= Config.FieldCount(); ++i) {
        const TFieldRec f = Config.Field(i);
        lines.append(TLine(QStringLiteral("Field %1").arg(i))
                         .Add("Name", f.Name)
                         .Add("Code", QString::number(f.CodeId))
                         .Add("Min", CfgTextVec(f.MinPos))
                         .Add("Max", CfgTextVec(f.MaxPos))
                         .Add("Visible", CfgTextFlag(f.Visible))
                         .Text());
    }
    for (int i = 1; i <= Config.EdgeCount(); ++i) {
        const TEdgeRec e = Config.Edge(i);
        lines.append(TLine(QStringLiteral("Edge %1").arg(i))
                         .Add("Name", e.Name)
                         .Add("Id", QString::number(e.EdgeId))
                         .Add("Enabled", CfgTextFlag(e.Enabled))
                         .Add("EdgeX", QString::number(e.EdgeX))
                         .Add("EdgeY", QString::number(e.EdgeY))
                         .Add("Code", QString::number(e.CodeId))
                         .Add("Offset", QString::number(e.OffsetId))
                         .Add("Table", QString::number(e.TableId))
                         .Add("Position", CfgTextVec(e.Position))
                         .Add("MirrorX", CfgTextFlag(e.MirrorX))
                         .Add("MirrorY", CfgTextFlag(e.MirrorY))
                         .Add("Mode", QString::number(e.Mode))
                         .Add("Visible", CfgTextFlag(e.Visible))
                         .Add("Image", e.Image)
                         .Text());
    }
    // The blank after the number stands in for the one ToolRecText cut off, giving "Tool 1
    // Identifier=...".
    for (int i = 1; i <= Config.ToolCount(); ++i)
        lines.append(QStringLiteral("Tool %1 ").arg(i) + ToolRecText(Config.Tool(i)));
    return lines;
}
