#include "Geometry/EkKonturChains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

TKonturChainPiece ChainPiece(TVektor A, TVektor B, int Owner = -1, bool DepthFree = false)
{
    TKonturChainPiece p;
    p.Start = A;
    p.End = B;
    p.Owner = Owner;
    p.DepthFree = DepthFree;
    return p;
}

TKonturChainHead ChainHead(TVektor S, int Behind = -1)
{
    TKonturChainHead h;
    h.Start = S;
    h.Fallback = Behind;
    return h;
}

// A path as text: each link as its piece number, "r" when turned, "*" after a closed one.
std::string ChainText(const TKonturChainPath &Path)
{
    std::string s;
    for (const TKonturChainLink &l : Path.Links) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(l.Piece) + (l.Reversed ? "r" : "");
    }
    return s + (Path.Closed ? " *" : "");
}

std::string HeadText(const TKonturChainResult &R, size_t Head)
{
    std::string s;
    for (const TKonturChainPath &p : R.Heads[Head]) {
        if (!s.empty())
            s += " | ";
        s += ChainText(p);
    }
    return s;
}

std::string UntakenText(const TKonturChainResult &R)
{
    std::string s;
    for (const int p : R.Untaken)
        s += (s.empty() ? "" : " ") + std::to_string(p);
    return s;
}

} // namespace

// Each drawing as heads and pieces with the chains worked out by hand.
TEST(KonturChains, EachContourTakesWhatContinuesItFromItsOwnStart)
{
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const struct {
        const char *Name;
        std::vector<TKonturChainHead> Heads;
        std::vector<TKonturChainPiece> Pieces;
        std::vector<std::string> Chains;
        std::string Untaken;
    } cases[] = {
        // Two starts each with a line to one point: each keeps its own line.
        { "two contours meeting at an end",
          { ChainHead({ 100, 100, 5 }), ChainHead({ 300, 100, 5 }) },
          { ChainPiece({ 100, 100, 5 }, { 200, 100, 5 }), ChainPiece({ 300, 100, 5 }, { 200, 100, 5 }) },
          { "0", "1" }, "" },
        // The same at two depths: neither becomes a ramp onto the other's line.
        { "meeting at an end at two depths",
          { ChainHead({ 100, 100, 3 }), ChainHead({ 300, 100, 8 }) },
          { ChainPiece({ 100, 100, 3 }, { 200, 100, 3 }), ChainPiece({ 300, 100, 8 }, { 200, 100, 8 }) },
          { "0", "1" }, "" },
        // A third line at the point another start's element ends: not passed through.
        { "the end of an element another start took is not passed",
          { ChainHead({ 100, 100, 5 }), ChainHead({ 300, 100, 5 }) },
          { ChainPiece({ 100, 100, 5 }, { 200, 100, 5 }), ChainPiece({ 300, 100, 5 }, { 200, 100, 5 }),
              ChainPiece({ 200, 100, 5 }, { 200, 200, 5 }) },
          { "0", "1" }, "2" },
        // A chain stops where another contour starts.
        { "another start on the way",
          { ChainHead({ 0, 0, 0 }), ChainHead({ 20, 0, 0 }) },
          { ChainPiece({ 0, 0, 0 }, { 10, 0, 0 }), ChainPiece({ 20, 0, 0 }, { 30, 0, 0 }),
              ChainPiece({ 10, 0, 0 }, { 20, 0, 0 }), ChainPiece({ 20, 0, 0 }, { 20, 10, 0 }) },
          { "0 2", "1" }, "3" },
        // Two starts at one point, in file order the first takes the first line there.
        { "two contours starting at one point",
          { ChainHead({ 0, 0, 2 }), ChainHead({ 0, 0, 2 }) },
          { ChainPiece({ 0, 0, 2 }, { 50, 0, 2 }), ChainPiece({ 50, 0, 2 }, { 50, 50, 2 }),
              ChainPiece({ 0, 0, 2 }, { 0, 50, 2 }), ChainPiece({ 0, 50, 2 }, { -50, 50, 2 }) },
          { "0 1", "2 3" }, "" },
        // One open path drawn twice, at 2 and at 10 deep, both started at one point:
        // each start takes its depth's path, and the ends are not joined into a ramp.
        { "a path drawn twice at two depths",
          { ChainHead({ 0, 0, 2 }), ChainHead({ 0, 0, 10 }) },
          { ChainPiece({ 0, 0, 10 }, { 40, 0, 10 }), ChainPiece({ 40, 0, 10 }, { 40, 30, 10 }),
              ChainPiece({ 0, 0, 2 }, { 40, 0, 2 }), ChainPiece({ 40, 30, 2 }, { 40, 0, 2 }) },
          { "2 3r", "0 1" }, "" },
        // A closed outline stops where it closes; the second pass at another depth
        // (the same corners) stays for its own start.
        { "a closed outline and its second pass",
          { ChainHead({ 0, 0, 5 }), ChainHead({ 0, 0, 19.5 }), ChainHead({ 50, 50, 2 }) },
          { ChainPiece({ 0, 0, 5 }, { 100, 0, 5 }), ChainPiece({ 100, 0, 5 }, { 100, 60, 5 }),
              ChainPiece({ 100, 60, 5 }, { 0, 60, 5 }), ChainPiece({ 0, 60, 5 }, { 0, 0, 5 }),
              ChainPiece({ 0, 0, 19.5 }, { 100, 0, 19.5 }), ChainPiece({ 100, 0, 19.5 }, { 100, 60, 19.5 }),
              ChainPiece({ 100, 60, 19.5 }, { 0, 60, 19.5 }), ChainPiece({ 0, 60, 19.5 }, { 0, 0, 19.5 }),
              ChainPiece({ 50, 50, 2 }, { 60, 50, 2 }) },
          { "0 1 2 3 *", "4 5 6 7 *", "8" }, "" },
        // A clockwise outline whose arcs are drawn the other way (a drawing's arcs turn
        // counter-clockwise): the arcs are taken turned round.
        { "a clockwise outline through arcs drawn the other way",
          { ChainHead({ 0, 10, 0 }) },
          { ChainPiece({ 0, 10, 0 }, { 0, 50, 0 }), ChainPiece({ 10, 60, 0 }, { 0, 50, 0 }),
              ChainPiece({ 10, 60, 0 }, { 90, 60, 0 }), ChainPiece({ 100, 50, 0 }, { 90, 60, 0 }),
              ChainPiece({ 100, 50, 0 }, { 100, 10, 0 }), ChainPiece({ 90, 0, 0 }, { 100, 10, 0 }),
              ChainPiece({ 90, 0, 0 }, { 10, 0, 0 }), ChainPiece({ 0, 10, 0 }, { 10, 0, 0 }) },
          { "0 1r 2 3r 4 5r 6 7r *" }, "" },
        // A start where one element ends and the next begins: the contour runs the way
        // they are drawn (taking the first in order would turn the outline round, and the
        // tool to its other side).
        { "a closed outline started where an element drawn earlier ends",
          { ChainHead({ 100, 0, 0 }) },
          { ChainPiece({ 0, 0, 0 }, { 100, 0, 0 }), ChainPiece({ 100, 0, 0 }, { 100, 60, 0 }),
              ChainPiece({ 100, 60, 0 }, { 0, 0, 0 }) },
          { "1 2 0 *" }, "" },
        // Only an element that ends there: taken turned round.
        { "a start where an element only ends",
          { ChainHead({ 100, 0, 0 }) }, { ChainPiece({ 0, 0, 0 }, { 100, 0, 0 }) }, { "0r" }, "" },
        // A whole circle is one piece that closes by itself.
        { "a full circle", { ChainHead({ 10, 0, 3 }) }, { ChainPiece({ 10, 0, 3 }, { 10, 0, 3 }) }, { "0 *" }, "" },
        // A curve without a depth of its own joins at the depth of its contour.
        { "an underside curve of no depth of its own",
          { ChainHead({ 0, 0, 4 }) },
          { ChainPiece({ 0, 0, 0 }, { 30, 0, 0 }, -1, true), ChainPiece({ 30, 0, 4 }, { 30, 20, 4 }) },
          { "0 1" }, "" },
        // Nothing meets the start: nothing is taken from elsewhere on the board.
        { "a start that nothing meets",
          { ChainHead({ 0, 0, 0 }) }, { ChainPiece({ 10, 10, 0 }, { 20, 10, 0 }) }, { "" }, "0" },
        // A drawing writes a contour right behind its start even where the start is off
        // it (inside a pocket): that piece is taken, and on from it.
        { "the piece written behind a start off the path",
          { ChainHead({ 50, 50, 0 }, 0) },
          { ChainPiece({ 0, 0, 0 }, { 100, 0, 0 }), ChainPiece({ 100, 0, 0 }, { 0, 0, 0 }) }, { "0 1 *" }, "" },
        // The piece written behind a start is its own when it meets it, before one
        // written earlier that meets it too.
        { "the piece behind a start goes first",
          { ChainHead({ 0, 0, 0 }), ChainHead({ 10, 0, 0 }, 3) },
          { ChainPiece({ 0, 0, 0 }, { 10, 0, 0 }), ChainPiece({ 10, 0, 0 }, { 10, 10, 0 }),
              ChainPiece({ 10, 10, 0 }, { 0, 0, 0 }), ChainPiece({ 10, 0, 0 }, { 30, 0, 0 }) },
          { "0", "3" }, "1 2" },
        // Own pieces (a contour's children) go to their contour alone, in every path.
        { "own pieces and their separate paths",
          { ChainHead({ 0, 0, 0 }), ChainHead({ 10, 0, 0 }) },
          { ChainPiece({ 0, 0, 0 }, { 10, 0, 0 }, 0), ChainPiece({ 10, 0, 0 }, { 10, 10, 0 }, 1),
              ChainPiece({ 50, 0, 0 }, { 60, 0, 0 }, 0), ChainPiece({ 40, 0, 0 }, { 50, 0, 0 }, 0),
              ChainPiece({ 10, 0, 0 }, { 20, 0, 0 }) },
          { "0 | 3 2", "1" }, "4" },
        // Own pieces off the start: the nearest starts the chain, which grows both ways.
        { "own pieces off the start",
          { ChainHead({ 50, 50, 0 }) },
          { ChainPiece({ 0, 0, 0 }, { 10, 0, 0 }, 0), ChainPiece({ 10, 0, 0 }, { 40, 40, 0 }, 0),
              ChainPiece({ 40, 40, 0 }, { 45, 40, 0 }, 0) },
          { "2r 1r 0r" }, "" },
        // Points that are no numbers meet nothing; the chain ends there.
        { "points that are no numbers",
          { ChainHead({ 0, 0, 0 }), ChainHead({ nan, 0, 0 }) },
          { ChainPiece({ 0, 0, 0 }, { nan, nan, nan }), ChainPiece({ nan, nan, nan }, { 0, 0, 0 }),
              ChainPiece({ inf, 0, 0 }, { inf, 0, 0 }, 1), ChainPiece({ nan, 0, 0 }, { 5, 5, 0 }, 1) },
          { "0", "2 | 3" }, "1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TKonturChainResult r = ChainKonturPieces(c.Heads, c.Pieces, 0.001L);
        ASSERT_EQ(r.Heads.size(), c.Chains.size());
        for (size_t h = 0; h < c.Chains.size(); ++h)
            EXPECT_EQ(HeadText(r, h), c.Chains[h]) << "head " << h;
        EXPECT_EQ(UntakenText(r), c.Untaken);
    }
}

// Only pieces and heads of one face of one workpiece meet.
TEST(KonturChains, KeysKeepFacesApart)
{
    std::vector<TKonturChainHead> heads { ChainHead({ 0, 0, 0 }) };
    std::vector<TKonturChainPiece> pieces { ChainPiece({ 0, 0, 0 }, { 10, 0, 0 }), ChainPiece({ 10, 0, 0 }, { 20, 0, 0 }) };
    pieces[1].Key = 1;
    const TKonturChainResult r = ChainKonturPieces(heads, pieces, 0.001L);
    EXPECT_EQ(HeadText(r, 0), "0");
    EXPECT_EQ(UntakenText(r), "1");
}

// Many elements at one point and a long chain: each step looks at the cells around its
// point only, so a large drawing is chained at once.
TEST(KonturChains, ChainsLargeDrawings)
{
    std::vector<TKonturChainHead> heads;
    std::vector<TKonturChainPiece> pieces;
    const int n = 5000;
    for (int i = 0; i < n; ++i)
        pieces.push_back(ChainPiece({ Extended(i), 0, 0 }, { Extended(i + 1), 0, 0 }));
    // A star: every line from the centre, each with its own start.
    for (int i = 0; i < n; ++i) {
        heads.push_back(ChainHead({ -100, -100, 0 }));
        pieces.push_back(ChainPiece({ -100, -100, 0 }, { -100 - std::cos(i * 0.001L), -100 - std::sin(i * 0.001L), 0 }));
    }
    heads.insert(heads.begin(), ChainHead({ 0, 0, 0 }));
    const TKonturChainResult r = ChainKonturPieces(heads, pieces, 0.001L);
    ASSERT_EQ(r.Heads.size(), size_t(n + 1));
    EXPECT_EQ(r.Heads[0][0].Links.size(), size_t(n));
    for (int i = 1; i <= n; ++i)
        ASSERT_EQ(r.Heads[size_t(i)][0].Links.size(), 1u);
    EXPECT_TRUE(r.Untaken.empty());
}
