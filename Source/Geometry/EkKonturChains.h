#pragma once
// Which drawn elements make which contour. Every road that builds, writes or cuts a
// contour out of separate elements (a drawing read in, the loose lines of a document,
// the generation, the exports) asks this one rule, so that a contour is the same
// elements wherever it is looked at:
//
// - A contour (a head) takes the elements that continue it from its own start: an
//   element meets the chain where one of its ends lies on the chain's end (shared
//   ends, in either direction; an element met at its end is taken turned round).
// - It stops where it closes (its end comes back to its first point) or where no
//   element continues it. It never takes an element that does not touch its end.
// - It never passes through a point where another contour starts, nor through the
//   ends of the element another contour's start has taken: every start takes its
//   first element before any chain grows.
// - An element at the same depth continues a chain before one that meets it only in
//   the plane; the chains first grow as far as they go at their depth, and only then
//   over steps in depth. So a path drawn twice at two depths stays two contours.
// - Where the drawing is still ambiguous (two elements at one end), the order of the
//   file decides: the head first in order chooses first, and takes the element first
//   in order.
// - Elements drawn for a contour (its own children) are taken by that contour alone;
//   those its chain from the start does not reach make further paths of it.
//
// The points are given in the frame of their face: X and Y in its plane, Z along its
// depth axis. Work is linear in the number of elements (points are found by grid
// cells), and a point that is not a number meets nothing.

#include "Geometry/EkVectorTypes.h"

#include <vector>

struct TKonturChainPiece {
    TVektor Start;
    TVektor End;
    // Only heads and pieces of the same key meet (a face of one workpiece).
    int Key = 0;
    // The head the piece was drawn for; -1: a loose piece that any head may take.
    int Owner = -1;
    // A piece without a depth of its own (a curve of a drawing): it lies at the depth
    // of the chain that takes it and meets any depth.
    bool DepthFree = false;
};

struct TKonturChainHead {
    TVektor Start;
    int Key = 0;
    // A piece the head takes when nothing meets its start (a drawing writes its contour
    // right behind a start that need not lie on it); -1: none.
    int Fallback = -1;
};

struct TKonturChainLink {
    int Piece = -1;
    bool Reversed = false;
};

struct TKonturChainPath {
    std::vector<TKonturChainLink> Links;
    bool Closed = false;
};

struct TKonturChainResult {
    // Per head: the chain from its start first (empty when nothing meets its start and
    // it has no pieces of its own), then the paths of its own pieces that chain left.
    std::vector<std::vector<TKonturChainPath>> Heads;
    // With ChainLoose: the loose pieces no head took, as chains of their own (a drawing
    // whose contours have no start of their own), each from the first one left in order,
    // grown at both ends.
    std::vector<TKonturChainPath> Loose;
    // The loose pieces no head took (nor a chain of their own), in their order.
    std::vector<int> Untaken;
};

// The chains of Heads (in their order) through Pieces (in their order), points meeting
// within Eps; ChainLoose: what they leave of the loose pieces makes chains of its own.
TKonturChainResult ChainKonturPieces(const std::vector<TKonturChainHead> &Heads,
    const std::vector<TKonturChainPiece> &Pieces, Extended Eps, bool ChainLoose = false);
