/*
 * Drawing calls end in Add, which appends one TCanvasOp to Ops, so Ops holds the drawing in call
 * order; TextExtent only measures and leaves no entry. Count and AllPoints read that list. Nothing
 * here empties it, so passes drawn on one canvas add up unless the test clears Ops.
 */
#pragma once
// A canvas that records what is drawn on it instead of painting, so tests can assert
// on the exact pixel primitives a surface produces.

#include "Geometry/EkCanvas.h"

#include <string>
#include <vector>

struct TCanvasOp {
    std::string Kind; // "line", "pixel", "ellipse", "rect", "pie", "arc", "fill", "polygon",
                      // "polyline", "bezier", "text", "clip", "unclip", "image"
    std::vector<QPoint> Points;
    TEkPen Pen;
    TEkBrush Brush;
    QString Text;
};

class TRecordingCanvas : public TEkCanvas
{
public:
    std::vector<TCanvasOp> Ops;

    int Count(const std::string &Kind) const
    {
        int N = 0;
        for (const auto &Op : Ops)
            N += Op.Kind == Kind ? 1 : 0;
        return N;
    }
    // Joins the points in call order whatever the kind: a line followed by a clip gives four
    // points, the last two being the clip's corners.
    std::vector<QPoint> AllPoints() const
    {
        std::vector<QPoint> R;
        for (const auto &Op : Ops)
            R.insert(R.end(), Op.Points.begin(), Op.Points.end());
        return R;
    }

    void DrawLine(const QPoint &A, const QPoint &B) override { Add("line", { A, B }); }
    void SetPixel(int X, int Y, TColor Color) override
    {
        Add("pixel", { QPoint(X, Y) });
        // Needs the entry Add has just appended. Only that entry's copy of the pen takes Color.
        Ops.back().Pen.Color = Color;
    }
    void Ellipse(int X1, int Y1, int X2, int Y2) override
    {
        Add("ellipse", { QPoint(X1, Y1), QPoint(X2, Y2) });
    }
    void Rectangle(int X1, int Y1, int X2, int Y2) override
    {
        Add("rect", { QPoint(X1, Y1), QPoint(X2, Y2) });
    }
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override
    {
        Add("pie", { QPoint(X1, Y1), QPoint(X2, Y2), QPoint(X3, Y3), QPoint(X4, Y4) });
    }
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override
    {
        Add("arc", { QPoint(X1, Y1), QPoint(X2, Y2), QPoint(X3, Y3), QPoint(X4, Y4) });
    }
    // bottomRight is the last pixel inside: a 10 by 5 rect at 0,0 records 0,0 and 9,4.
    void FillRect(const QRect &R) override { Add("fill", { R.topLeft(), R.bottomRight() }); }
    void Polygon(std::span<const QPoint> P) override { Add("polygon", { P.begin(), P.end() }); }
    void Polyline(std::span<const QPoint> P) override { Add("polyline", { P.begin(), P.end() }); }
    void PolyBezier(std::span<const QPoint> P) override { Add("bezier", { P.begin(), P.end() }); }
    // Uses no font, so the size depends on the length alone: "Wahr" measures 4 * 8 = 32 by 14.
    QSize TextExtent(const QString &Text) override
    {
        return QSize(static_cast<int>(Text.size()) * 8, 14);
    }
    void TextOut(int X, int Y, const QString &Text) override
    {
        Add("text", { QPoint(X, Y) });
        Ops.back().Text = Text;
    }
    void IntersectClipRect(const QRect &R) override
    {
        Add("clip", { R.topLeft(), R.bottomRight() });
    }
    void ResetClip() override { Add("unclip", {}); }
    QImage CopyImage(const QRect &R) override
    {
        Add("copy", {});
        return QImage(R.size(), QImage::Format_ARGB32_Premultiplied);
    }
    void DrawImage(const QPoint &At, const QImage &) override { Add("image", { At }); }

private:
    // Copies pen and brush as they are at the call; later changes to the canvas leave earlier
    // entries alone.
    void Add(const std::string &Kind, std::vector<QPoint> Points)
    {
        Ops.push_back({ Kind, std::move(Points), Pen(), Brush(), {} });
    }
};
