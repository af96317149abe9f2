#pragma once
// TrueType outlines as straight strokes. The converter reads the outline of one character
// of a font at the outline size 1024 (y up, relative to the glyph origin) and splits its
// quadratic spline segments into Precision straight steps each; the stroke collection
// holds the strokes of all closed outlines of the character, numbered per outline, and the
// character's metric.
//
// The outlines come from Qt's raw font (QRawFont::pathForGlyph), which needs a
// QGuiApplication; without one, or without a usable font, there is no outline. Qt hands
// TrueType's quadratic segments out as cubics; the quadratic control point is recovered
// from the first cubic control point (B = A + 3/2 (C1 - A)). A font file can be pinned
// (SetFontFile) so that outlines do not depend on which fonts the system offers.

#include <QPoint>
#include <QRegion>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct TDPoint {
    double x = 0;
    double y = 0;
};

// One straight stroke of the outline numbered GlyphNumber (from 0 within the character).
struct TFontStroke {
    qint32 GlyphNumber = 0;
    TDPoint Pt1;
    TDPoint Pt2;
};

struct TIntRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
    bool operator==(const TIntRect &) const = default;
};

// Region: Left = glyph origin X, Top = origin Y - black-box height, Right = origin X +
// black-box width, Bottom = origin Y (the origin Y being the top of the black box above
// the base line). Offset: the advance to the next character.
struct TStrokeMetric {
    TIntRect Region;
    QPoint Offset;
};

// The font a text is written in: family name, size, character set and style bits
// (1 bold, 2 italic, 4 underline, 8 strike-out).
struct TTextFont {
    QString Name = QStringLiteral("Arial");
    int Size = 8;
    int Charset = 1;
    quint8 Style = 0;
    bool operator==(const TTextFont &) const = default;
};

using TEnumStrokesCallback = std::function<bool(int Idx, const TFontStroke &Stroke)>;

class TStrokeCollection
{
public:
    int Count() const { return int(FStrokes.size()); }
    void Add(const TFontStroke &Stroke) { FStrokes.push_back(Stroke); }
    void Clear() { FStrokes.clear(); }

    // The GlyphNumber of the last stroke plus 1; 0 when empty.
    int NumGlyphs() const;
    // -1 outside 0..NumGlyphs - 1; else the first stroke of that outline (Count when none).
    int StartOfGlyph(int GlyphNumber) const;
    // -1 when StartOfGlyph is -1; else the number of strokes of that outline.
    int GlyphNumStrokes(int GlyphNumber) const;
    // EListError outside 0..Count - 1.
    TFontStroke GetFontStroke(int Idx) const;
    // Calls Callback for the strokes in order until it answers false.
    void EnumStrokes(const TEnumStrokesCallback &Callback) const;
    // All zero when empty; else the extremes of the rounded stroke end points (Top the
    // smallest Y, Bottom the largest).
    TIntRect Bounds() const;
    const TStrokeMetric &Metric() const { return FMetric; }
    void SetMetric(const TStrokeMetric &Value) { FMetric = Value; }

private:
    std::vector<TFontStroke> FStrokes;
    TStrokeMetric FMetric;
};

class TTTFToVectorConverter
{
public:
    // The outline size: outlines are read at this font size, in its units.
    static constexpr int cOutlineSize = 1024;

    TTTFToVectorConverter();
    ~TTTFToVectorConverter();
    TTTFToVectorConverter(const TTTFToVectorConverter &) = delete;
    TTTFToVectorConverter &operator=(const TTTFToVectorConverter &) = delete;

    const TTextFont &Font() const { return FFont; }
    void SetFont(const TTextFont &Value);
    // Straight steps per spline segment; values outside 1..100 are ignored.
    int Precision() const { return FSplinePrecision; }
    void SetPrecision(int Value);
    bool Unicode() const { return FUnicode; }
    void SetUnicode(bool Value) { FUnicode = Value; }
    // A font file used in place of the system font of the font's name (empty: none).
    const QString &FontFile() const { return FFontFile; }
    void SetFontFile(const QString &Value);

    // The outline of the character, or null (no font, no outline, a blank).
    std::unique_ptr<TStrokeCollection> GetCharacterGlyphs(char32_t CharCode);
    // One polygon per outline through the strokes' start points, scaled into the box
    // (SizeX, SizeY) at (OfsX, OfsY) with Y pointing down, filled by the winding rule;
    // an empty region when there is no outline.
    QRegion GetCharacterRegion(char32_t CharCode, int SizeX, int SizeY, int OfsX, int OfsY);

private:
    struct TRawFontCache;

    TTextFont FFont;
    QString FFontFile;
    int FSplinePrecision = 8;
    bool FUnicode = false;
    std::unique_ptr<TRawFontCache> FRaw;
};
