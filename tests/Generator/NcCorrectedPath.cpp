/*
 * Computes where the tool centre really runs when a program leaves the radius correction to the
 * control, so that tests can check generated contours by a second way. The text is first parsed
 * into a list of TMove, with G function, correction and position carried from block to block. A
 * second pass walks that list: uncorrected blocks become pieces directly, while a corrected run is
 * offset element by element, joined at its corners and then emitted. The current tool point links
 * the pieces, so each one starts where the one before ended. What the model cannot follow is added
 * to Faults and the walk goes on.
 */
#include "NcCorrectedPath.h"

#include <QRegularExpression>
#include <cmath>
#include <numbers>
#include <optional>

namespace
{
struct TV {
    double x = 0;
    double y = 0;
};
TV operator+(TV a, TV b)
{
    return { a.x + b.x, a.y + b.y };
}
TV operator-(TV a, TV b)
{
    return { a.x - b.x, a.y - b.y };
}
TV operator*(double s, TV a)
{
    return { s * a.x, s * a.y };
}
double Cross(TV a, TV b)
{
    return a.x * b.y - a.y * b.x;
}
double Dot(TV a, TV b)
{
    return a.x * b.x + a.y * b.y;
}
double Len(TV a)
{
    return std::hypot(a.x, a.y);
}
// A vector of length 0 gives the zero vector and no division by zero, so a block without XY travel
// has no direction and its offset is zero.
TV Unit(TV a)
{
    const double l = Len(a);
    return l > 0 ? TV { a.x / l, a.y / l } : TV {};
}
// A quarter turn counter-clockwise: (1, 0) becomes (0, 1). Multiplied by Side, it points to the
// side on which the tool runs.
TV Left(TV a)
{
    return { -a.y, a.x };
}

// A programmed block.
struct TMove {
    int G = 0;
    int Turns = 0; // TURN: full circles beyond the programmed arc
    int Corr = 40;
    bool CorrChanged = false;
    TV A, B, M;
    double ZA = 0;
    double ZB = 0;
    // An arc counts even when it ends at its start, since that is a full circle. What remains
    // without XY is a straight block that changes only Z or the correction.
    bool HasXY() const { return Len(B - A) > 1e-9 || (G >= 2); }
    // On an arc the tangent is perpendicular to the radius. With the start at (1, 0) from the
    // centre, G3 sets off towards (0, 1) and G2 towards (0, -1).
    TV StartTangent() const
    {
        if (G < 2)
            return Unit(B - A);
        const TV r = A - M;
        return G == 3 ? Unit(Left(r)) : Unit(-1 * Left(r));
    }
    TV EndTangent() const
    {
        if (G < 2)
            return Unit(B - A);
        const TV r = B - M;
        return G == 3 ? Unit(Left(r)) : Unit(-1 * Left(r));
    }
};

struct TPt {
    TV p;
    double z = 0;
};

// The offset of a corrected element as a polyline (Side +1: tool left of the path).
std::vector<TPt> Offset(const TMove &E, int Side, double R, QStringList &Faults)
{
    std::vector<TPt> out;
    if (E.G < 2) {
        const TV n = Side * R * Left(Unit(E.B - E.A));
        out.push_back({ E.A + n, E.ZA });
        out.push_back({ E.B + n, E.ZB });
        return out;
    }
    // Radius 10 with a tool radius of 4 gives 6 for G3 with the tool on the left, which is the
    // side of the centre, and 14 with the tool on the right. For G2 the two are swapped.
    const double r0 = Len(E.A - E.M);
    // Counter-clockwise arcs have their centre on the left.
    const double rr = r0 - (E.G == 3 ? Side : -Side) * R;
    // The tool does not fit inside the arc. The empty list makes Join leave both neighbouring
    // corners alone, and the run goes straight on to the next element's first point.
    if (rr <= 1e-6) {
        Faults << QStringLiteral("corrected arc of radius %1 (programmed %2)").arg(rr).arg(r0);
        return out;
    }
    const double a0 = std::atan2(E.A.y - E.M.y, E.A.x - E.M.x);
    double a1 = std::atan2(E.B.y - E.M.y, E.B.x - E.M.x);
    double sweep = a1 - a0;
    // atan2 gives angles within one turn, so the difference can have the wrong sign: G3 from 90 to
    // 0 degrees yields -90 and is raised to 270. The small tolerance turns an arc back at its
    // start into a full circle instead of a sweep of 0.
    if (E.G == 3) {
        while (sweep <= 1e-12)
            sweep += 2 * std::numbers::pi;
        sweep += E.Turns * 2 * std::numbers::pi;
    } else {
        while (sweep >= -1e-12)
            sweep -= 2 * std::numbers::pi;
        sweep -= E.Turns * 2 * std::numbers::pi;
    }
    // Steps of about 0.002 rad, with at least 8 chords for short arcs; a quarter circle gets 785.
    // Z rises evenly with the angle, which makes a helix when ZA and ZB differ.
    const int n = std::max(8, static_cast<int>(std::fabs(sweep) / 0.002));
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + sweep * i / n;
        out.push_back({ E.M + rr * TV { std::cos(a), std::sin(a) }, E.ZA + (E.ZB - E.ZA) * i / n });
    }
    return out;
}

// Solves a + t*r = c + u*s by cross products and returns t and u, the shares along the two
// segments. Parallel segments give no result, even when they lie on each other.
std::optional<std::pair<double, double>> SegCut(TV a, TV b, TV c, TV d)
{
    const TV r = b - a, s = d - c;
    const double den = Cross(r, s);
    if (std::fabs(den) < 1e-12)
        return std::nullopt;
    const double t = Cross(c - a, s) / den;
    const double u = Cross(c - a, r) / den;
    // The tolerance keeps a cut that falls exactly on a segment's end from being lost to rounding;
    // the clamp then brings the shares back into 0 to 1.
    const double eps = 1e-7;
    if (t < -eps || t > 1 + eps || u < -eps || u > 1 + eps)
        return std::nullopt;
    return std::make_pair(std::clamp(t, 0.0, 1.0), std::clamp(u, 0.0, 1.0));
}

// Joins the offset polylines P (ending) and Q (starting) at the programmed corner C.
void Join(std::vector<TPt> &P, std::vector<TPt> &Q, TV C, TV U, TV V, int Side, double R,
    QStringList &Faults)
{
    if (P.empty() || Q.empty())
        return;
    // U and V are unit tangents, so c is the sine of the turn: positive to the left, negative to
    // the right. Heading +X and then +Y gives 1, an inner corner for a tool on the left.
    const double c = Cross(U, V);
    // Tangent elements (within the program's rounding) meet without a corner.
    if (Len(P.back().p - Q.front().p) < 0.005 || (std::fabs(c) < 1e-9 && Dot(U, V) > 0))
        return;
    const bool inner = Side > 0 ? c > 0 : c < 0;
    if (!inner) {
        // Transition circle about the corner, in the sense of the turn.
        const TV s = P.back().p - C, e = Q.front().p - C;
        const double a0 = std::atan2(s.y, s.x);
        double sweep = std::atan2(e.y, e.x) - a0;
        // At an exact reversal c is 0 and gives no sense, so the tool side decides: a tool on the
        // left goes clockwise round the end of the path.
        const bool ccw = c > 0 || (std::fabs(c) < 1e-9 && Side < 0);
        if (ccw)
            while (sweep < 0)
                sweep += 2 * std::numbers::pi;
        else
            while (sweep > 0)
                sweep -= 2 * std::numbers::pi;
        const int n = std::max(4, static_cast<int>(std::fabs(sweep) / 0.002));
        const double z = P.back().z;
        // The loop leaves out both ends, because P already holds the first point of the circle and
        // Q the last.
        for (int i = 1; i < n; ++i) {
            const double a = a0 + sweep * i / n;
            P.push_back({ C + R * TV { std::cos(a), std::sin(a) }, z });
        }
        return;
    }
    // Searches backwards from the end of P and forwards from the start of Q, so a cut near the
    // corner is found before one further away. The check for empty lists above keeps P.size() - 1
    // from wrapping round.
    for (size_t i = P.size() - 1; i >= 1; --i) {
        for (size_t j = 0; j + 1 < Q.size(); ++j) {
            const auto cut = SegCut(P[i - 1].p, P[i].p, Q[j].p, Q[j + 1].p);
            if (!cut)
                continue;
            const TPt x { P[i - 1].p + cut->first * (P[i].p - P[i - 1].p),
                P[i - 1].z + cut->first * (P[i].z - P[i - 1].z) };
            // Both lists now meet in x. With i = 3 and j = 2, P keeps its points 0 to 2 and gets
            // x, and Q loses its points 0 to 2 and starts with x. Z is taken from P.
            P.resize(i);
            P.push_back(x);
            Q.erase(Q.begin(), Q.begin() + static_cast<long>(j) + 1);
            Q.insert(Q.begin(), x);
            return;
        }
    }
    Faults << QStringLiteral("inner corner at %1,%2 without intersection").arg(C.x).arg(C.y);
}
} // namespace

TNcCorrectedPath NcCorrectedPath(const QStringList &Program, double R)
{
    TNcCorrectedPath out;
    std::vector<TMove> moves;
    // These values are modal: a block with only X keeps the last G function, correction, Y and Z.
    // Until a block names Z, the height is 100.
    int g = 0;
    int corr = 40;
    TV pos;
    double z = 100;
    // One word is capital letters followed by a number, so "X-12.5" gives X and -12.5. Assignments
    // with "=" do not match, which is why TURN= is handled before this test.
    static const QRegularExpression word(QStringLiteral("^([A-Z]+)(-?[0-9.]+)$"));
    for (QString line : Program) {
        const qsizetype semi = line.indexOf(QLatin1Char(';'));
        if (semi >= 0)
            line.truncate(semi);
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool motion = false;
        bool skip = false;
        TMove m;
        m.A = pos;
        m.ZA = z;
        // The block works on copies of position and correction. If a later word makes it a skipped
        // block, the modal values of these stay as they were.
        TV end = pos;
        double zEnd = z;
        TV centre = pos;
        bool arc = false;
        int blockCorr = corr;
        for (const QString &w : words) {
            if (w.startsWith(QLatin1Char('N')) && w.size() > 1 && w[1].isDigit())
                continue;
            if (w.startsWith(QLatin1String("TURN="))) {
                m.Turns = w.mid(5).toInt();
                continue;
            }
            if (w == QLatin1String("TRANS") || w == QLatin1String("ATRANS")
                || w == QLatin1String("ROT") || w == QLatin1String("AROT")) {
                if (words.size() > 2)
                    out.Faults << QStringLiteral("frame not supported: ") + line;
                skip = true;
                break;
            }
            const auto mm = word.match(w);
            if (!mm.hasMatch()) {
                skip = true;
                break;
            }
            const QString a = mm.captured(1);
            const double v = mm.captured(2).toDouble();
            if (a == QLatin1String("G")) {
                const int gv = static_cast<int>(v);
                if (gv >= 0 && gv <= 3) {
                    g = gv;
                    motion = true;
                } else if (gv >= 40 && gv <= 42) {
                    blockCorr = gv;
                    // A lone G40, G41 or G42 also counts as a motion block, because it has to
                    // begin or end a corrected run in the list of moves.
                    motion = true;
                }
            } else if (a == QLatin1String("X")) {
                end.x = v;
                motion = true;
            } else if (a == QLatin1String("Y")) {
                end.y = v;
                motion = true;
            } else if (a == QLatin1String("Z")) {
                zEnd = v;
                motion = true;
            } else if (a == QLatin1String("I")) {
                centre.x = pos.x + v;
                arc = true;
            } else if (a == QLatin1String("J")) {
                centre.y = pos.y + v;
                arc = true;
            }
        }
        if (skip || !motion)
            continue;
        if (arc && !(g == 2 || g == 3))
            out.Faults << QStringLiteral("centre without arc: ") + line;
        m.G = g;
        if (g >= 2) {
            // I or J left out means 0.
            m.M = centre;
        }
        m.B = end;
        m.ZB = zEnd;
        // Compared before corr is overwritten below. The flag marks the block that switches, which
        // is where the second pass splits the runs.
        m.CorrChanged = blockCorr != corr;
        m.Corr = blockCorr;
        corr = blockCorr;
        pos = end;
        z = zEnd;
        moves.push_back(m);
    }

    TPt tool { moves.empty() ? TV {} : moves.front().A, moves.empty() ? 0 : moves.front().ZA };
    auto emit = [&](const TPt &a, const TPt &b, bool rapid) {
        out.Pieces.push_back({ { a.p.x, a.p.y, a.z }, { b.p.x, b.p.y, b.z }, rapid });
    };
    size_t i = 0;
    while (i < moves.size()) {
        const TMove &m = moves[i];
        // Offset with radius 0 gives the programmed arc itself as chords, so the side passed has
        // no effect. The emit after the loop ends the block on its programmed point.
        if (m.Corr == 40) {
            // An arc without correction: the tool centre on the programmed arc.
            if (m.G >= 2)
                for (const TPt &p : Offset(m, 1, 0, out.Faults)) {
                    emit(tool, p, false);
                    tool = p;
                }
            emit(tool, { m.B, m.ZB }, m.G == 0);
            tool = { m.B, m.ZB };
            ++i;
            continue;
        }
        // A run: the selection block, the corrected blocks, the G40 block.
        const int side = m.Corr == 41 ? 1 : -1;
        // With G41 at index 3, contour blocks at 4 and 5 and G40 at 6, j becomes 6: block 3 is the
        // approach, 4 and 5 are offset, and 6 leads away.
        size_t j = i + 1;
        while (j < moves.size() && moves[j].Corr != 40 && !moves[j].CorrChanged)
            ++j;
        // The selection puts the tool perpendicular to the next element's start.
        size_t next = i + 1;
        // Blocks without XY travel have no tangent, so the approach looks past them to the first
        // real element.
        while (next < j && !moves[next].HasXY())
            ++next;
        // If that element sets off towards +X from (0, 0) with G41 and R 5, the approach ends at
        // (0, 5). Without such an element the block's own end direction is used, and without XY
        // travel the programmed point stays.
        TV selEnd = m.B;
        if (next < j)
            selEnd = m.B + side * R * Left(moves[next].StartTangent());
        else if (m.HasXY())
            selEnd = m.B + side * R * Left(m.EndTangent());
        emit(tool, { selEnd, m.ZB }, m.G == 0);
        tool = { selEnd, m.ZB };
        // Offsets of the corrected elements with the Z-only blocks kept in place.
        struct TSeg {
            std::vector<TPt> Pts;
            size_t Move;
        };
        std::vector<TSeg> segs;
        std::vector<size_t> pendingZ;
        std::vector<std::vector<size_t>> zBefore;
        // One entry goes into zBefore for each one in segs, so zBefore[s] holds the Z-only blocks
        // before element s. Those after the last element remain in pendingZ and are emitted at the
        // end.
        for (size_t k = i + 1; k < j; ++k) {
            if (!moves[k].HasXY()) {
                pendingZ.push_back(k);
                continue;
            }
            zBefore.push_back(pendingZ);
            pendingZ.clear();
            segs.push_back({ Offset(moves[k], side, R, out.Faults), k });
        }
        // Joining is finished before anything is emitted, since a corner changes the end of one
        // element and the start of the next. The test s + 1 < size also holds for an empty list,
        // where size - 1 would wrap.
        for (size_t s = 0; s + 1 < segs.size(); ++s)
            Join(segs[s].Pts, segs[s + 1].Pts, moves[segs[s].Move].B,
                moves[segs[s].Move].EndTangent(), moves[segs[s + 1].Move].StartTangent(), side, R,
                out.Faults);
        for (size_t s = 0; s < segs.size(); ++s) {
            // A Z-only block moves at the XY the tool has reached, which is the offset point and
            // not the programmed corner.
            for (size_t k : zBefore[s]) {
                const TPt to { tool.p, moves[k].ZB };
                emit(tool, to, moves[k].G == 0);
                tool = to;
            }
            const TMove &e = moves[segs[s].Move];
            for (const TPt &p : segs[s].Pts) {
                emit(tool, p, e.G == 0);
                tool = p;
            }
        }
        for (size_t k : pendingZ) {
            const TPt to { tool.p, moves[k].ZB };
            emit(tool, to, moves[k].G == 0);
            tool = to;
        }
        if (j < moves.size()) {
            // The G40 block (or a change of side, which this model does not follow).
            const TMove &d = moves[j];
            if (d.Corr != 40)
                out.Faults << QStringLiteral("change of correction side without G40");
            emit(tool, { d.B, d.ZB }, d.G == 0);
            tool = { d.B, d.ZB };
            // The leading-away block has been emitted here, so it is stepped over; otherwise the
            // outer loop would handle it a second time.
            ++j;
        }
        i = j;
    }
    return out;
}
