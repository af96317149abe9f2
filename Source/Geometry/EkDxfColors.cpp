#include "Geometry/EkDxfColors.h"

#include "Geometry/EkPlaneGeometry.h"

#include <array>
#include <cmath>

namespace
{

constexpr qint32 Rgb(int r, int g, int b)
{
    return static_cast<qint32>(r | (g << 8) | (b << 16));
}

// The AutoCAD Color Index palette: 1-9 fixed, 10-249 24 hue groups of ten (at five
// brightness levels the full colour, then a pale one with a third of the saturation),
// 250-255 greys.
std::array<qint32, 256> BuildPalette()
{
    std::array<qint32, 256> p {};
    const int fixed[10][3] = { { 0, 0, 0 }, { 255, 0, 0 }, { 255, 255, 0 }, { 0, 255, 0 },
        { 0, 255, 255 }, { 0, 0, 255 }, { 255, 0, 255 }, { 255, 255, 255 }, { 65, 65, 65 },
        { 128, 128, 128 } };
    for (int i = 0; i < 10; ++i)
        p[static_cast<size_t>(i)] = Rgb(fixed[i][0], fixed[i][1], fixed[i][2]);
    const int levels[5] = { 255, 189, 129, 104, 79 };
    for (int i = 10; i < 250; ++i) {
        const int hue = 15 * ((i - 10) / 10);
        const int o = (i - 10) % 10;
        const int v = levels[o / 2];
        const int lo = (o % 2 == 0) ? 0 : static_cast<int>(std::lround(v * 2.0 / 3.0));
        const int sector = hue / 60;
        const double f = (hue % 60) / 60.0;
        const int up = lo + static_cast<int>((v - lo) * f);
        const int down = lo + static_cast<int>((v - lo) * (1 - f));
        int r = 0, g = 0, b = 0;
        switch (sector) {
        case 0:
            r = v, g = up, b = lo;
            break;
        case 1:
            r = down, g = v, b = lo;
            break;
        case 2:
            r = lo, g = v, b = up;
            break;
        case 3:
            r = lo, g = down, b = v;
            break;
        case 4:
            r = up, g = lo, b = v;
            break;
        default:
            r = v, g = lo, b = down;
            break;
        }
        p[static_cast<size_t>(i)] = Rgb(r, g, b);
    }
    const int greys[6] = { 51, 80, 105, 130, 190, 255 };
    for (int i = 0; i < 6; ++i)
        p[static_cast<size_t>(250 + i)] = Rgb(greys[i], greys[i], greys[i]);
    return p;
}

struct TColorName {
    const char *Name;
    qint32 Value;
};

// The colour names the settings files use.
constexpr TColorName ColorNames[]
    = { { "clBlack", 0x000000 }, { "clMaroon", 0x000080 }, { "clGreen", 0x008000 },
          { "clOlive", 0x008080 }, { "clNavy", 0x800000 }, { "clPurple", 0x800080 },
          { "clTeal", 0x808000 }, { "clGray", 0x808080 }, { "clSilver", 0xC0C0C0 },
          { "clRed", 0x0000FF }, { "clLime", 0x00FF00 }, { "clYellow", 0x00FFFF },
          { "clBlue", 0xFF0000 }, { "clFuchsia", 0xFF00FF }, { "clAqua", 0xFFFF00 },
          { "clLtGray", 0xC0C0C0 }, { "clDkGray", 0x808080 }, { "clWhite", 0xFFFFFF },
          { "clMoneyGreen", 0xC0DCC0 }, { "clSkyBlue", 0xF0CAA6 }, { "clCream", 0xF0FBFF },
          { "clMedGray", 0xA4A0A0 }, { "clNone", 0x1FFFFFFF }, { "clDefault", 0x20000000 } };

const QStringList *GDefaultColorMap = nullptr;

} // namespace

qint32 DxfPaletteColor(int DxfColor)
{
    static const std::array<qint32, 256> palette = BuildPalette();
    if (DxfColor < 0 || DxfColor > 255)
        return 0;
    return palette[static_cast<size_t>(DxfColor)];
}

std::optional<qint32> DxfColorTextToColor(const QString &Text)
{
    const QString t = Text.trimmed();
    for (const auto &c : ColorNames)
        if (t.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
            return c.Value;
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > UINT32_MAX)
        return std::nullopt;
    return static_cast<qint32>(static_cast<quint32>(v));
}

const QStringList *TDxfColorMap::ColorMap() const
{
    return FColorMap ? FColorMap.get() : GDefaultColorMap;
}

void TDxfColorMap::SetColorMap(const QStringList &Value)
{
    if (Value.isEmpty())
        return;
    if (!FColorMap)
        FColorMap = std::make_unique<QStringList>();
    *FColorMap = Value;
}

qint32 TDxfColorMap::MapDXFToScreen(int aDXFColor) const
{
    QString value;
    if (const QStringList *map = ColorMap()) {
        const QString key = QString::number(aDXFColor);
        for (const QString &line : *map) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                value = line.mid(eq + 1);
                break;
            }
        }
    }
    if (!value.isEmpty())
        return DxfColorTextToColor(value).value_or(0);
    return DxfPaletteColor(aDXFColor);
}

int TDxfColorMap::MapScreenToDXF(qint32) const
{
    return 0;
}

TDxfColorMap &DxfColorMap()
{
    static TDxfColorMap map;
    return map;
}

const QStringList *DefaultDxfColorMap()
{
    return GDefaultColorMap;
}

void SetDefaultDxfColorMap(const QStringList *Value)
{
    GDefaultColorMap = Value;
}

qint32 DxfColorToScreen(int aDXFColor)
{
    return DxfColorMap().MapDXFToScreen(aDXFColor);
}

int DxfEffectiveColor(const TDxfFile *File, const TDxfItem &Item)
{
    if (File != nullptr && Item.Color() == 256) {
        // An item without a layer name is on layer "0" (as it is written).
        const QString name = Item.Layer().trimmed().isEmpty() ? QStringLiteral("0") : Item.Layer();
        if (const TDxfLayer *layer = File->FindLayer(name))
            return layer->Color() == 256 ? 7 : layer->Color();
        return 256;
    }
    return Item.Color() == 0 ? 7 : Item.Color();
}

int DxfLineTypeToPenStyle(const QString &Name)
{
    static const char *const names[] = { "CONTINUOUS", "DASH", "DOT", "DASHDOT", "DASHDOTDOT",
        "CLEAR", "INSIDEFRAME", "USERSTYLE" };
    for (int i = 0; i < 8; ++i)
        if (Name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

// --- TPolylineRect ------------------------------------------------------------------------------

bool TPolylineRect::ParsePolyline(const TDxfCurve &aPolyline, bool aNormalize)
{
    FValid = false;
    int s = 0;
    const int n = aPolyline.VertexCount();
    const auto v = [&](int i) { return aPolyline.GetVertexPoint(i); };
    if (n == 4) {
        FValid = aPolyline.Closed();
    } else if (n == 5 && aPolyline.Closed()) {
        FValid = LiegtAufStrecke(v(0), v(1), v(4), 0.001L);
        s = 1;
    } else if (n == 5) {
        FValid = PunktGleich(-1, v(4), v(0), 0.001L);
    } else if (n == 6) {
        if (PunktGleich(-1, v(5), v(0), 0.001L)) {
            FValid = LiegtAufStrecke(v(0), v(1), v(4), 0.001L);
            s = 1;
        }
    }
    if (FValid)
        for (int i = 0; i < n; ++i)
            if (!IstNull(aPolyline.VertexBulge(i)))
                FValid = false;
    if (!FValid)
        return false;

    FNormalized = aNormalize;
    for (int i = 0; i < 4; ++i)
        FVertexes[static_cast<size_t>(i)] = aPolyline.CurvePoint(v(s + i));
    for (int i = 1; i < 4; ++i)
        FEdges[static_cast<size_t>(i - 1)]
            = FVertexes[static_cast<size_t>(i)] - FVertexes[static_cast<size_t>(i - 1)];
    FEdges[3] = FVertexes[0] - FVertexes[3];

    Extended l = 0;
    for (const auto &e : FEdges)
        l = std::max(l, Laenge3D(e));
    const Extended l2 = l * l;
    for (int i = 0; i < 3; ++i) {
        const Extended dot
            = FEdges[static_cast<size_t>(i)].SkalarProdukt(FEdges[static_cast<size_t>(i + 1)]) / l2;
        if (!IsSameValue(dot, 0, 0.001L)) {
            FValid = false;
            return false;
        }
    }
    if (aNormalize && Laenge3D(FEdges[0]) < Laenge3D(FEdges[1])) {
        const TPoint4 c = FVertexes;
        const TPoint4 e = FEdges;
        for (size_t i = 0; i < 4; ++i) {
            FVertexes[i] = c[(i + 1) % 4];
            FEdges[i] = e[(i + 1) % 4];
        }
    }
    FDim = { Laenge3D(FEdges[0]), Laenge3D(FEdges[1]), 0 };
    FDir0 = Normiere(FEdges[0]);
    FDir1 = Normiere(FEdges[1]);
    FDiagP0 = FVertexes[0];
    FDiagP1 = FVertexes[2];
    FBase0 = FVertexes[0] + FDir1 * (FDim.y / 2);
    FBase1 = FVertexes[2] - FDir1 * (FDim.y / 2);
    return true;
}

void TPolylineRect::CheckValid() const
{
    if (!FValid)
        throw EPolylineRect(QStringLiteral("TPolylineRect: Data not valid!"));
}

#define EK_RECT_GETTER(Type, Name, Field)                                                          \
    Type TPolylineRect::Name() const                                                               \
    {                                                                                              \
        CheckValid();                                                                              \
        return Field;                                                                              \
    }

EK_RECT_GETTER(const TVektor &, Base0, FBase0)
EK_RECT_GETTER(const TVektor &, Base1, FBase1)
EK_RECT_GETTER(const TVektor &, DiagP0, FDiagP0)
EK_RECT_GETTER(const TVektor &, DiagP1, FDiagP1)
EK_RECT_GETTER(const TVektor &, Dim, FDim)
EK_RECT_GETTER(const TVektor &, Dir0, FDir0)
EK_RECT_GETTER(const TVektor &, Dir1, FDir1)
EK_RECT_GETTER(bool, Normalized, FNormalized)

#undef EK_RECT_GETTER

const TVektor &TPolylineRect::GetEdges(int Index) const
{
    CheckValid();
    if (Index < 0 || Index > 3)
        throw EPolylineRect(
            QStringLiteral("TPolylineRect.GetVertexed: Invalid edge #%1!").arg(Index));
    return FEdges[static_cast<size_t>(Index)];
}

const TVektor &TPolylineRect::GetVertexes(int Index) const
{
    CheckValid();
    if (Index < 0 || Index > 3)
        throw EPolylineRect(
            QStringLiteral("TPolylineRect.GetVertexed: Invalid vertex #%1!").arg(Index));
    return FVertexes[static_cast<size_t>(Index)];
}

bool TPolylineRect::IsAchsparallel() const
{
    CheckValid();
    for (const TVektor &d : { XAchse, YAchse, XAchseNeg, YAchseNeg })
        if (PunktGleich(0, FDir0, d, 1e-8L))
            return true;
    return false;
}
