#include "MachineConfig/Types/OvMachineConfigText.h"

#include <cmath>

namespace
{
QString Num(Extended Value)
{
    // Below 1e-12 a value counts as zero (the rounding noise of turned vectors).
    const double v = static_cast<double>(Value);
    return QString::number(std::fabs(v) < 1e-12 ? 0.0 : v, 'g', 15);
}

QString Flag(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

QString Vec(const TVektor &V)
{
    return QStringLiteral("(%1 %2 %3)").arg(Num(V.x), Num(V.y), Num(V.z));
}

class TLine
{
public:
    explicit TLine(QString Head)
        : FText(std::move(Head))
    {
    }
    TLine &Add(const char *Name, const QString &Value)
    {
        FText += QLatin1Char(' ') + QLatin1String(Name) + QLatin1Char('=') + Value;
        return *this;
    }
    const QString &Text() const { return FText; }

private:
    QString FText;
};
} // namespace

QString ToolRecText(const TToolRec &R)
{
    QStringList carriers;
    for (const TVektor &v : R.ToolCarrierOffset)
        carriers.append(Vec(v));
    QStringList oem;
    for (int v : R.OemMode)
        oem.append(QString::number(v));
    TLine l((QString()));
    l.Add("Identifier", R.Identifier).Add("ToolID", R.ToolID).Add("AggID", R.AggID).Add("Description", R.Description);
    l.Add("Rotating", Flag(R.Rotating)).Add("Sloping", Flag(R.Sloping)).Add("Is5Axis", Flag(R.Is5Axis));
    l.Add("Kardanik", Flag(R.Kardanik)).Add("UseCAxis", Flag(R.UseCAxis)).Add("UseBAxis", Flag(R.UseBAxis));
    l.Add("ToolClass", QString::number(R.ToolClass)).Add("ToolType", QString::number(R.ToolType));
    l.Add("HeadNr", QString::number(R.HeadNr)).Add("WerkzeugNr", QString::number(R.WerkzeugNr));
    l.Add("SchneidenNr", QString::number(R.SchneidenNr)).Add("SpindelNr", QString::number(R.SpindelNr));
    l.Add("MagazinNr", QString::number(R.MagazinNr)).Add("Direc", QString::number(R.Direc));
    l.Add("Schneiden", QString::number(R.Schneiden)).Add("PosAbsaugung", QString::number(R.PosAbsaugung));
    l.Add("LiftMode", QString::number(R.LiftMode)).Add("TurnLeft", Flag(R.TurnLeft));
    l.Add("XAxis", QString::number(R.XAxis)).Add("YAxis", QString::number(R.YAxis)).Add("ZAxis", QString::number(R.ZAxis));
    l.Add("CAxis", QString::number(R.CAxis)).Add("BAxis", QString::number(R.BAxis));
    l.Add("IsMultiSpindle", Flag(R.IsMultiSpindle)).Add("FixedDrills", QString::number(R.FixedDrills));
    l.Add("WechselSpindel", Flag(R.WechselSpindel)).Add("Aggregat", Flag(R.Aggregat));
    l.Add("Korrekt", Vec(R.Korrekt)).Add("BaseKorrekt", Vec(R.BaseKorrekt)).Add("Position", Vec(R.Position));
    l.Add("BasePosition", Vec(R.BasePosition)).Add("Sicherheit", Vec(R.Sicherheit));
    l.Add("Laenge", Num(R.Laenge)).Add("Nutzlaenge", Num(R.Nutzlaenge)).Add("OffsetC", Num(R.OffsetC));
    l.Add("Raeumbreite", Num(R.Raeumbreite)).Add("Overlap", Num(R.Overlap)).Add("Drehzahl", Num(R.Drehzahl));
    l.Add("Durchmesser", Num(R.Durchmesser)).Add("MinSpeed", Num(R.MinSpeed)).Add("MaxSpeed", Num(R.MaxSpeed));
    l.Add("Schnittspeed", Num(R.Schnittspeed)).Add("VorschubZ", Num(R.VorschubZ)).Add("Vorschub", Num(R.Vorschub));
    l.Add("Zahnvorschub", Num(R.Zahnvorschub)).Add("MinFeed", Num(R.MinFeed)).Add("MaxFeed", Num(R.MaxFeed));
    l.Add("AnfahrDistX", Num(R.AnfahrDistX)).Add("AnfahrDistZ", Num(R.AnfahrDistZ)).Add("AbnutzungD", Num(R.AbnutzungD));
    l.Add("Transmission", Num(R.Transmission)).Add("Drehung", Num(R.Drehung)).Add("Neigung", Num(R.Neigung));
    l.Add("NeigungMin", Num(R.NeigungMin)).Add("NeigungMax", Num(R.NeigungMax)).Add("Zustellung", Num(R.Zustellung));
    l.Add("EdgeAngle", Num(R.EdgeAngle)).Add("EdgeOverlap", Num(R.EdgeOverlap)).Add("PosC_WzW", Num(R.PosC_WzW));
    l.Add("PivotPunkt", Num(R.PivotPunkt)).Add("MagRotation", Num(R.MagRotation));
    l.Add("UnterSchneiden", Num(R.UnterSchneiden));
    l.Add("ToolCarrierOffset", QLatin1Char('[') + carriers.join(QStringLiteral("; ")) + QLatin1Char(']'));
    l.Add("ToolCarrierDef", QString::number(R.ToolCarrierDef));
    l.Add("MovingToolCarrier", QString::number(R.MovingToolCarrier));
    l.Add("SelectedToolCarrier", QString::number(R.SelectedToolCarrier));
    l.Add("OemMode", QLatin1Char('[') + oem.join(QStringLiteral("; ")) + QLatin1Char(']'));
    return l.Text().mid(1);
}

QStringList MachineConfigText(const TMachineConfig &Config)
{
    QStringList lines;
    for (int c = 0; c < cAxisCategoryCount; ++c) {
        const TAxisRec &a = Config.Axis(static_cast<TAxisCategory>(c));
        lines.append(TLine(QStringLiteral("Axis %1").arg(c))
                         .Add("Name", a.Name)
                         .Add("Range", Num(a.RangeMin) + QStringLiteral("..") + Num(a.RangeMax))
                         .Add("Position", Num(a.Position))
                         .Add("Offset", Num(a.OffsetPos))
                         .Add("Rot", Flag(a.IsRot))
                         .Add("Modulo", Flag(a.IsModulo))
                         .Add("Enabled", Flag(a.Enabled))
                         .Text());
    }
    for (int i = 1; i <= Config.TableCount(); ++i) {
        const TTableRec t = Config.Table(i);
        const TGridRec &g = t.Grid;
        lines.append(TLine(QStringLiteral("Table %1").arg(i))
                         .Add("Min", Vec(t.MinPos))
                         .Add("Max", Vec(t.MaxPos))
                         .Add("Park", Vec(t.ParkPos))
                         .Add("Grid", QStringList({ Num(g.DistX), Num(g.DistY), Flag(g.Enabled), Num(g.MinX), Num(g.MaxX),
                                                      Num(g.MinY), Num(g.MaxY), QString::number(g.ModX),
                                                      QString::number(g.ModY) })
                                          .join(QLatin1Char(' ')))
                         .Text());
    }
    for (int i = 1; i <= Config.FieldCount(); ++i) {
        const TFieldRec f = Config.Field(i);
        lines.append(TLine(QStringLiteral("Field %1").arg(i))
                         .Add("Name", f.Name)
                         .Add("Code", QString::number(f.CodeId))
                         .Add("Min", Vec(f.MinPos))
                         .Add("Max", Vec(f.MaxPos))
                         .Add("Visible", Flag(f.Visible))
                         .Text());
    }
    for (int i = 1; i <= Config.EdgeCount(); ++i) {
        const TEdgeRec e = Config.Edge(i);
        lines.append(TLine(QStringLiteral("Edge %1").arg(i))
                         .Add("Name", e.Name)
                         .Add("Id", QString::number(e.EdgeId))
                         .Add("Enabled", Flag(e.Enabled))
                         .Add("EdgeX", QString::number(e.EdgeX))
                         .Add("EdgeY", QString::number(e.EdgeY))
                         .Add("Code", QString::number(e.CodeId))
                         .Add("Offset", QString::number(e.OffsetId))
                         .Add("Table", QString::number(e.TableId))
                         .Add("Position", Vec(e.Position))
                         .Add("MirrorX", Flag(e.MirrorX))
                         .Add("MirrorY", Flag(e.MirrorY))
                         .Add("Mode", QString::number(e.Mode))
                         .Add("Visible", Flag(e.Visible))
                         .Add("Image", e.Image)
                         .Text());
    }
    for (int i = 1; i <= Config.ToolCount(); ++i)
        lines.append(QStringLiteral("Tool %1 ").arg(i) + ToolRecText(Config.Tool(i)));
    return lines;
}
