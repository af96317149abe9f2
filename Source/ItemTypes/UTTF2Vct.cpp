#include "ItemTypes/UTTF2Vct.h"

#include "Common/EkClasses.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace
{

// Equal within the default tolerance of 64-bit floats: 1e-12 of the smaller magnitude,
// at least 1e-12.
bool SameCoordinate(double A, double B)
{
    const double eps = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
    return std::fabs(A - B) <= eps;
}

bool SamePoint(const TDPoint &A, const TDPoint &B)
{
    return SameCoordinate(A.x, B.x) && SameCoordinate(A.y, B.y);
}

qint32 RoundToInt(double V)
{
    return qint32(std::lround(V));
}

// Collects the strokes of one character, outline by outline, leaving out strokes of
// length zero.
class TStrokeBuilder
{
public:
    TStrokeBuilder(TStrokeCollection &Target, int Precision)
        : FTarget(Target)
        , FPrecision(Precision)
    {
    }

    void StartOutline(const TDPoint &P)
    {
        CloseOutline();
        ++FGlyph;
        FStart = P;
        FCurrent = P;
        FOpen = true;
    }
    void LineTo(const TDPoint &P)
    {
        AddStroke(FCurrent, P);
        FCurrent = P;
    }
    // The quadratic curve from the current point over B to C in Precision straight steps.
    void SplineTo(const TDPoint &B, const TDPoint &C)
    {
        const TDPoint a = FCurrent;
        const double s = 1.0 / FPrecision;
        TDPoint previous = a;
        for (int i = 1; i <= FPrecision; ++i) {
            const double t = i == FPrecision ? 1.0 : i * s;
            const TDPoint p { a.x + 2 * t * (B.x - a.x) + t * t * (a.x - 2 * B.x + C.x),
                a.y + 2 * t * (B.y - a.y) + t * t * (a.y - 2 * B.y + C.y) };
            AddStroke(previous, p);
            previous = p;
        }
        FCurrent = C;
    }
    // A stroke back to the outline's start.
    void CloseOutline()
    {
        if (!FOpen)
            return;
        AddStroke(FCurrent, FStart);
        FCurrent = FStart;
        FOpen = false;
    }

private:
    void AddStroke(const TDPoint &A, const TDPoint &B)
    {
        if (!SamePoint(A, B))
            FTarget.Add({ FGlyph, A, B });
    }

    TStrokeCollection &FTarget;
    int FPrecision;
    qint32 FGlyph = -1;
    TDPoint FStart;
    TDPoint FCurrent;
    bool FOpen = false;
};

// Qt's glyph paths have Y pointing down; outlines have it pointing up.
TDPoint FromPath(const QPointF &P)
{
    return { P.x(), -P.y() };
}

} // namespace

// ----- TStrokeCollection --------------------------------------------------------------------

int TStrokeCollection::NumGlyphs() const
{
    return FStrokes.empty() ? 0 : FStrokes.back().GlyphNumber + 1;
}

int TStrokeCollection::StartOfGlyph(int GlyphNumber) const
{
    if (GlyphNumber < 0 || GlyphNumber >= NumGlyphs())
        return -1;
    const auto it = std::find_if(FStrokes.begin(), FStrokes.end(),
        [&](const TFontStroke &S) { return S.GlyphNumber == GlyphNumber; });
    return int(it - FStrokes.begin());
}

int TStrokeCollection::GlyphNumStrokes(int GlyphNumber) const
{
    const int start = StartOfGlyph(GlyphNumber);
    if (start < 0)
        return -1;
    // The strokes of this outline only: taking the next outline's start would count the
    // strokes of a later outline when the next number has none (all its strokes had
    // length zero).
    int next = start;
    while (next < Count() && FStrokes[size_t(next)].GlyphNumber == GlyphNumber)
        ++next;
    return next - start;
}

TFontStroke TStrokeCollection::GetFontStroke(int Idx) const
{
    if (Idx < 0 || Idx >= Count())
        throw EListError(Idx);
    return FStrokes[size_t(Idx)];
}

void TStrokeCollection::EnumStrokes(const TEnumStrokesCallback &Callback) const
{
    if (!Callback)
        return;
    for (int i = 0; i < Count(); ++i)
        if (!Callback(i, FStrokes[size_t(i)]))
            return;
}

TIntRect TStrokeCollection::Bounds() const
{
    if (FStrokes.empty())
        return {};
    TIntRect r { RoundToInt(FStrokes.front().Pt1.x), RoundToInt(FStrokes.front().Pt1.y),
        RoundToInt(FStrokes.front().Pt1.x), RoundToInt(FStrokes.front().Pt1.y) };
    for (const TFontStroke &s : FStrokes) {
        for (const TDPoint &p : { s.Pt1, s.Pt2 }) {
            const qint32 x = RoundToInt(p.x);
            const qint32 y = RoundToInt(p.y);
            r.Left = std::min(r.Left, x);
            r.Right = std::max(r.Right, x);
            r.Top = std::min(r.Top, y);
            r.Bottom = std::max(r.Bottom, y);
        }
    }
    return r;
}

// ----- TTTFToVectorConverter ----------------------------------------------------------------

struct TTTFToVectorConverter::TRawFontCache {
    QRawFont Raw;
};

TTTFToVectorConverter::TTTFToVectorConverter()
{
    FFont.Name = QStringLiteral("Arial");
    FFont.Size = 28;
}

TTTFToVectorConverter::~TTTFToVectorConverter() = default;

void TTTFToVectorConverter::SetFont(const TTextFont &Value)
{
    FFont = Value;
    FRaw.reset();
}

void TTTFToVectorConverter::SetPrecision(int Value)
{
    if (Value >= 1 && Value <= 100)
        FSplinePrecision = Value;
}

void TTTFToVectorConverter::SetFontFile(const QString &Value)
{
    FFontFile = Value;
    FRaw.reset();
}

std::unique_ptr<TStrokeCollection> TTTFToVectorConverter::GetCharacterGlyphs(char32_t CharCode)
{
    // Qt's font engines live with the GUI application; a tool without one has no fonts.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    if (!FRaw) {
        FRaw = std::make_unique<TRawFontCache>();
        if (!FFontFile.isEmpty()) {
            FRaw->Raw = QRawFont(FFontFile, cOutlineSize, QFont::PreferNoHinting);
        } else {
            QFont font(FFont.Name);
            font.setPixelSize(cOutlineSize);
            font.setBold((FFont.Style & 1) != 0);
            font.setItalic((FFont.Style & 2) != 0);
            font.setHintingPreference(QFont::PreferNoHinting);
            FRaw->Raw = QRawFont::fromFont(font);
        }
    }
    const QRawFont &raw = FRaw->Raw;
    if (!raw.isValid())
        return nullptr;
    // Outlines are always read at the outline size; the font keeps it from now on.
    FFont.Size = cOutlineSize;

    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&CharCode, 1));
    // Glyph 0 is the font's "missing character" box, not an outline of this character.
    if (glyphs.size() != 1 || glyphs.front() == 0)
        return nullptr;
    const quint32 glyph = glyphs.front();
    const QPainterPath path = raw.pathForGlyph(glyph);
    if (path.isEmpty())
        return nullptr;

    auto result = std::make_unique<TStrokeCollection>();
    const QRectF box = raw.boundingRect(glyph);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32> { glyph });
    TStrokeMetric metric;
    const qint32 originY = RoundToInt(-box.top());
    metric.Region.Left = RoundToInt(box.left());
    metric.Region.Top = originY - RoundToInt(box.height());
    metric.Region.Right = metric.Region.Left + RoundToInt(box.width());
    metric.Region.Bottom = originY;
    if (!advances.isEmpty())
        metric.Offset = QPoint(RoundToInt(advances.front().x()), RoundToInt(-advances.front().y()));
    result->SetMetric(metric);

    TStrokeBuilder builder(*result, FSplinePrecision);
    TDPoint current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            current = FromPath(e);
            builder.StartOutline(current);
            break;
        case QPainterPath::LineToElement:
            current = FromPath(e);
            builder.LineTo(current);
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= path.elementCount())
                break;
            const TDPoint c1 = FromPath(e);
            const TDPoint c2 = FromPath(path.elementAt(i + 1));
            const TDPoint end = FromPath(path.elementAt(i + 2));
            i += 2;
            // A quadratic segment A-B-C becomes the cubic with C1 = A + 2/3 (B - A) and
            // C2 = C + 2/3 (B - C); both give back B. A true cubic (other font formats)
            // gets the mean of the two, the quadratic nearest to it at both ends.
            const TDPoint b1 { current.x + 1.5 * (c1.x - current.x),
                current.y + 1.5 * (c1.y - current.y) };
            const TDPoint b2 { end.x + 1.5 * (c2.x - end.x), end.y + 1.5 * (c2.y - end.y) };
            builder.SplineTo({ (b1.x + b2.x) / 2, (b1.y + b2.y) / 2 }, end);
            current = end;
            break;
        }
        default:
            break;
        }
    }
    builder.CloseOutline();
    return result;
}

QRegion TTTFToVectorConverter::GetCharacterRegion(
    char32_t CharCode, int SizeX, int SizeY, int OfsX, int OfsY)
{
    const std::unique_ptr<TStrokeCollection> strokes = GetCharacterGlyphs(CharCode);
    if (!strokes || strokes->Count() == 0 || SizeX <= 0 || SizeY <= 0)
        return {};
    const TIntRect b = strokes->Bounds();
    const double fx = double(SizeX) / (b.Right - b.Left + 1);
    const double fy = double(SizeY) / (b.Bottom - b.Top + 1);
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (int g = 0; g < strokes->NumGlyphs(); ++g) {
        const int start = strokes->StartOfGlyph(g);
        const int n = strokes->GlyphNumStrokes(g);
        QPolygon polygon;
        for (int i = start; i < start + n; ++i) {
            const TDPoint p = strokes->GetFontStroke(i).Pt1;
            polygon << QPoint(RoundToInt(fx * (p.x - b.Left)), RoundToInt(fy * (b.Bottom - p.y)));
        }
        if (polygon.size() > 2)
            outline.addPolygon(polygon);
    }
    // The region of the filled outlines, row by row of a mask of the box.
    QImage mask(SizeX + 1, SizeY + 1, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(outline, Qt::white);
    }
    QRegion region;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < mask.width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < mask.width() && row[x])
                ++x;
            region += QRect(OfsX + from, OfsY + y, x - from, 1);
        }
    }
    return region;
}
