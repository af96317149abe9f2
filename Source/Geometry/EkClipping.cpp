#include "Geometry/EkClipping.h"

#include "Geometry/EkBasicGeometry.h"

namespace
{

int Code(Extended V, Extended Min, Extended Max)
{
    if (V < Min)
        return -1;
    if (V > Max)
        return 1;
    return 0;
}

// Moves P onto the side it violates along the line of slope dy/dx.
void MoveOntoSide(const TFRect &Frame, TVektor &P, int Cx, int Cy, Extended Dx, Extended Dy)
{
    if (Cx != 0) {
        const Extended X = Cx < 0 ? Frame.P1.x : Frame.P2.x;
        const Extended Slope = IstNull(Dx) ? 0 : Dy / Dx;
        P.y += (X - P.x) * Slope;
        P.x = X;
    } else {
        const Extended Y = Cy < 0 ? Frame.P1.y : Frame.P2.y;
        const Extended Slope = IstNull(Dy) ? 0 : Dx / Dy;
        P.x += (Y - P.y) * Slope;
        P.y = Y;
    }
}

// Side k: 0 X >= min, 1 Y >= min, 2 X <= max, 3 Y <= max.
bool Inside(const TVektor &P, const TFRect &F, int Side)
{
    switch (Side) {
    case 0:
        return P.x >= F.P1.x;
    case 1:
        return P.y >= F.P1.y;
    case 2:
        return P.x <= F.P2.x;
    default:
        return P.y <= F.P2.y;
    }
}

TVektor Crossing(const TVektor &A, const TVektor &B, const TFRect &F, int Side)
{
    TVektor R;
    if (Side == 0 || Side == 2) {
        const Extended X = Side == 0 ? F.P1.x : F.P2.x;
        const Extended T = (X - A.x) / (B.x - A.x);
        R = { X, A.y + (B.y - A.y) * T, 0 };
    } else {
        const Extended Y = Side == 1 ? F.P1.y : F.P2.y;
        const Extended T = (Y - A.y) / (B.y - A.y);
        R = { A.x + (B.x - A.x) * T, Y, 0 };
    }
    return R;
}

} // namespace

bool ClipSegment(const TFRect &Frame, TVektor &P1, TVektor &P2)
{
    // Each round moves one point onto a side, so four rounds per point suffice; the
    // bound only guards against NaN coordinates.
    for (int Round = 0; Round < 16; ++Round) {
        const int X1 = Code(P1.x, Frame.P1.x, Frame.P2.x);
        const int Y1 = Code(P1.y, Frame.P1.y, Frame.P2.y);
        const int X2 = Code(P2.x, Frame.P1.x, Frame.P2.x);
        const int Y2 = Code(P2.y, Frame.P1.y, Frame.P2.y);
        if ((X1 != 0 && X1 == X2) || (Y1 != 0 && Y1 == Y2))
            return false;
        if (X1 == 0 && Y1 == 0 && X2 == 0 && Y2 == 0)
            return true;
        const Extended Dx = P2.x - P1.x;
        const Extended Dy = P2.y - P1.y;
        if (X1 != 0 || Y1 != 0)
            MoveOntoSide(Frame, P1, X1, Y1, Dx, Dy);
        else
            MoveOntoSide(Frame, P2, X2, Y2, Dx, Dy);
    }
    return false;
}

int ClipPoints(
    std::span<const TVektor> Points, const TFRect &Frame, bool Closed, TVektorDynArray &Result)
{
    TVektorDynArray In(Points.begin(), Points.end());
    TVektorDynArray Out;
    for (int Side = 0; Side < 4 && !In.empty(); ++Side) {
        Out.clear();
        Out.reserve(In.size() + 10);
        std::size_t First = 0;
        if (!Closed) {
            if (Inside(In[0], Frame, Side))
                Out.push_back(In[0]);
            First = 1;
        }
        for (std::size_t i = First; i < In.size(); ++i) {
            const TVektor &Prev = i == 0 ? In.back() : In[i - 1];
            const TVektor &Cur = In[i];
            const bool PrevIn = Inside(Prev, Frame, Side);
            const bool CurIn = Inside(Cur, Frame, Side);
            if (PrevIn && CurIn) {
                Out.push_back(Cur);
            } else if (PrevIn) {
                Out.push_back(Crossing(Prev, Cur, Frame, Side));
            } else if (CurIn) {
                Out.push_back(Crossing(Prev, Cur, Frame, Side));
                Out.push_back(Cur);
            }
        }
        In.swap(Out);
    }
    Result = std::move(In);
    return static_cast<int>(Result.size());
}
