#include "OvGuillotineNesting.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

bool TNestResult::BetterThan(const TNestResult &Other) const
{
    return std::make_tuple(-Unplaced(), -static_cast<int>(Layouts.size()), SparePiece, -Cuts)
        > std::make_tuple(-Other.Unplaced(), -static_cast<int>(Other.Layouts.size()), Other.SparePiece,
            -Other.Cuts);
}

int TNestResult::Unplaced() const
{
    return static_cast<int>(std::count(PartSheet.begin(), PartSheet.end(), -1));
}

namespace
{

// Parts of one size and turning leave, each its own part.
struct TNestType {
    qint64 Length;
    qint64 Width;
    bool CanRotate;
    std::vector<int> Parts;
};

// One part placed in the frame the strips are built in (x along the strips).
struct TFramePart {
    int Type;
    qint64 X, Y, L, W;
    bool Turned; // in the frame; the frame itself may be the sheet turned
};

struct TStrip {
    qint64 Height = 0;
    qint64 Area = 0;
    double Weight = 0; // the parts' areas, large parts weighing more
    int Cuts = 0;
    std::vector<TFramePart> Parts;
    std::vector<TNestRect> Waste;
};

struct TSheetState {
    qint64 Y = 0; // where the next strip starts
    qint64 Area = 0;
    double Weight = 0;
    int Cuts = 0;
    std::vector<int> Left; // per type
    std::vector<TFramePart> Parts;
    std::vector<TNestRect> Waste;
};

} // namespace

class TGuillotineNesting::TSearch
{
public:
    TSearch(const TGuillotineNesting &Owner)
        : FOwner(Owner)
        , FOptions(Owner.FOptions)
    {
        std::map<std::tuple<qint64, qint64, bool>, int> index;
        for (int p = 0; p < static_cast<int>(Owner.FParts.size()); ++p) {
            const TNestPart &part = Owner.FParts[p];
            if (part.Length <= 0 || part.Width <= 0)
                continue;
            const auto key = std::make_tuple(part.Length, part.Width, part.CanRotate);
            auto it = index.find(key);
            if (it == index.end()) {
                it = index.emplace(key, static_cast<int>(FTypes.size())).first;
                FTypes.push_back({ part.Length, part.Width, part.CanRotate, {} });
            }
            FTypes[it->second].Parts.push_back(p);
        }
        double area = 0;
        int count = 0;
        for (const TNestType &t : FTypes) {
            area += static_cast<double>(t.Length) * static_cast<double>(t.Width) * static_cast<double>(t.Parts.size());
            count += static_cast<int>(t.Parts.size());
        }
        FMeanArea = count > 0 ? area / count : 1;
        FClock.start();
    }

    TNestResult Run()
    {
        // The effort: level 0 is one greedy try; the settings' default 77 gives 23 tries
        // with a beam of 5 partial sheets.
        const int level = std::clamp(FOptions.OptimizationLevel, 0, 100);
        const int iterations = level == 0 ? 1 : 4 + level / 4;
        FBeam = 1 + level / 16;
        TNestResult best;
        bool haveBest = false;
        for (int it = 0; it < iterations; ++it) {
            // Asked once per layout; a stop before the first still gives one (greedy) layout.
            if (ShouldStop(true) && it > 0)
                break;
            FRandom.seed(FOptions.RandomSeed * 7919u + static_cast<quint32>(it));
            // Tries differ in how much more a large part weighs than a small one (large
            // parts left to the end fill the last sheets badly) and in the order of
            // parts of about the same height.
            const double exponents[] = { 1.0, 1.15, 1.3, 1.5 };
            FExponent = it < 4 ? exponents[it] : 1.0 + static_cast<double>(FRandom() % 600) / 1000.0;
            FPerturb = it >= 4;
            SetWeights();
            TNestResult result = OneLayout();
            if (!haveBest || result.BetterThan(best)) {
                best = std::move(result);
                haveBest = true;
            }
        }
        best.Stopped = FStopped;
        return best;
    }

private:
    void SetWeights()
    {
        FWeights.clear();
        for (const TNestType &t : FTypes) {
            const double area = static_cast<double>(t.Length) * static_cast<double>(t.Width);
            FWeights.push_back(area * std::pow(area / FMeanArea, FExponent - 1.0));
        }
    }

    // The progress handler is asked between two layouts (Between), every few steps of a
    // layout and after 50 ms: a fast machine finishes whole runs within 50 ms, and a
    // stop asked for only by time would never be heard there.
    bool ShouldStop(bool Between = false)
    {
        if (FStopped)
            return true;
        if (FOptions.TimeLimitMs > 0 && FClock.elapsed() >= FOptions.TimeLimitMs)
            FStopped = true;
        ++FSteps;
        if (FOwner.FProgress && (Between || FSteps >= cProgressSteps || FClock.elapsed() - FLastProgress >= 50)) {
            FSteps = 0;
            FLastProgress = FClock.elapsed();
            if (FOwner.FProgress())
                FStopped = true;
        }
        return FStopped;
    }

    bool RestOk(qint64 Rest) const
    {
        return Rest <= FOptions.BladeWidth || FOptions.MinimalWidthBreakage <= 0
            || Rest >= FOptions.BladeWidth + FOptions.MinimalWidthBreakage;
    }

    bool CutOk(qint64 Length) const
    {
        return FOptions.MaximalCutLength <= 0 || Length <= FOptions.MaximalCutLength;
    }

    // The part of a type as it lies in the frame: (length along x, width along y, turned).
    std::tuple<qint64, qint64, bool> InFrame(int Type, bool Turn) const
    {
        const TNestType &t = FTypes[Type];
        const bool swap = Turn != FTransposed;
        return { swap ? t.Width : t.Length, swap ? t.Length : t.Width, Turn };
    }

    // Fills one strip of height H over the frame's length L from the parts left.
    TStrip FillStrip(qint64 Y, qint64 H, qint64 L, std::vector<int> &Left)
    {
        const qint64 k = FOptions.BladeWidth;
        TStrip strip;
        strip.Height = H;
        // The order parts are tried in: tallest (closest to the strip) first, then largest.
        struct TCandidate {
            int Type;
            bool Turn;
            qint64 L, W;
        };
        std::vector<TCandidate> order;
        for (const int t : FLive) {
            if (Left[t] == 0)
                continue;
            TCandidate best { -1, false, 0, 0 };
            for (const bool turn : { false, true }) {
                if (turn && !FTypes[t].CanRotate)
                    continue;
                const auto [l, w, turned] = InFrame(t, turn);
                if (w <= H && l <= L && (best.Type < 0 || w > best.W))
                    best = { t, turned, l, w };
            }
            if (best.Type >= 0)
                order.push_back(best);
        }
        std::sort(order.begin(), order.end(), [](const TCandidate &a, const TCandidate &b) {
            return std::make_tuple(a.W, a.L * a.W, -a.Type) > std::make_tuple(b.W, b.L * b.W, -b.Type);
        });
        if (FPerturb)
            for (size_t i = 1; i < order.size(); ++i)
                if (FRandom() % 3 == 0)
                    std::swap(order[i - 1], order[i]);
        // Parts stacked in a column: the longest first, so that little is trimmed off.
        std::vector<TCandidate> stackOrder = order;
        std::stable_sort(stackOrder.begin(), stackOrder.end(),
            [](const TCandidate &a, const TCandidate &b) { return std::max(a.L, a.W) > std::max(b.L, b.W); });

        qint64 x = 0;
        qint64 end = 0; // where the last column ends
        for (const TCandidate &c : order) {
            while (Left[c.Type] > 0 && x + c.L <= L) {
                // A column as wide as this part; more parts stacked above it.
                if (!RestOk(H - c.W) || !CutOk(H))
                    break;
                std::vector<TFramePart> column { { c.Type, x, Y, c.L, c.W, c.Turn } };
                --Left[c.Type];
                qint64 top = c.W;
                for (const TCandidate &s : stackOrder) {
                    for (;;) {
                        if (Left[s.Type] == 0)
                            break;
                        // The stacked part may lie either way that fits the column.
                        bool placed = false;
                        for (const bool turn : { false, true }) {
                            if (turn && !FTypes[s.Type].CanRotate)
                                continue;
                            const auto [l, w, turned] = InFrame(s.Type, turn);
                            const qint64 rest = H - top - k - w;
                            if (l <= c.L && rest >= 0 && RestOk(c.L - l) && RestOk(rest) && CutOk(c.L)) {
                                column.push_back({ s.Type, x, Y + top + k, l, w, turned });
                                --Left[s.Type];
                                top += k + w;
                                placed = true;
                                break;
                            }
                        }
                        if (!placed)
                            break;
                    }
                }
                for (const TFramePart &p : column) {
                    strip.Area += p.L * p.W;
                    strip.Weight += FWeights[p.Type];
                    if (p.L < c.L) {
                        ++strip.Cuts;
                        if (c.L - p.L > k)
                            strip.Waste.push_back({ x + p.L + k, p.Y, x + c.L, p.Y + p.W });
                    }
                    strip.Parts.push_back(p);
                }
                strip.Cuts += static_cast<int>(column.size()) - 1;
                if (top < H) {
                    ++strip.Cuts;
                    if (H - top > k)
                        strip.Waste.push_back({ x, Y + top + k, x + c.L, Y + H });
                }
                end = x + c.L;
                x = end + k;
            }
        }
        // The strip's end: a rest narrower than the breakage width takes columns back.
        while (!strip.Parts.empty() && !RestOk(L - end)) {
            const qint64 lastX = strip.Parts.back().X;
            while (!strip.Parts.empty() && strip.Parts.back().X == lastX) {
                const TFramePart &p = strip.Parts.back();
                strip.Area -= p.L * p.W;
                strip.Weight -= FWeights[p.Type];
                ++Left[p.Type];
                strip.Parts.pop_back();
            }
            strip.Waste.erase(std::remove_if(strip.Waste.begin(), strip.Waste.end(),
                                  [lastX](const TNestRect &r) { return r.X0 >= lastX; }),
                strip.Waste.end());
            end = 0;
            for (const TFramePart &p : strip.Parts)
                end = std::max(end, p.X + p.L);
            for (const TNestRect &r : strip.Waste)
                end = std::max(end, r.X1);
        }
        if (strip.Parts.empty())
            return strip;
        // Column cuts: one after each column that does not end at the strip's end.
        std::vector<qint64> columns;
        for (const TFramePart &p : strip.Parts)
            if (columns.empty() || columns.back() != p.X)
                columns.push_back(p.X);
        strip.Cuts += static_cast<int>(columns.size()) - (end >= L ? 1 : 0);
        if (L - end > k)
            strip.Waste.push_back({ end + k, Y, L, Y + H });
        return strip;
    }

    // Fills one sheet in the frame L x H (the sheet turned when transposed): a beam of
    // partial sheets, each grown by its best strips.
    TSheetState FillSheet(qint64 L, qint64 H, const std::vector<int> &Left)
    {
        const qint64 k = FOptions.BladeWidth;
        std::vector<TSheetState> beam(1);
        beam.front().Left = Left;
        TSheetState best = beam.front();
        const auto better = [](const TSheetState &a, const TSheetState &b) {
            return a.Weight != b.Weight ? a.Weight > b.Weight : a.Y < b.Y;
        };
        while (!beam.empty()) {
            std::vector<TSheetState> next;
            for (const TSheetState &state : beam) {
                // Strip heights: each part's width in the frame, either way it may lie.
                std::vector<qint64> heights;
                for (const int t : FLive) {
                    if (state.Left[t] == 0)
                        continue;
                    for (const bool turn : { false, true }) {
                        if (turn && !FTypes[t].CanRotate)
                            continue;
                        const auto [l, w, turned] = InFrame(t, turn);
                        if (l <= L && state.Y + w <= H && CutOk(w))
                            heights.push_back(w);
                    }
                }
                std::sort(heights.begin(), heights.end());
                heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
                // Once stopped, the sheet is finished from its tallest strips only: a few
                // strips a level, whatever the number of sizes.
                if (FStopped && heights.size() > cStoppedHeights)
                    heights.erase(heights.begin(), heights.end() - cStoppedHeights);
                std::vector<std::pair<double, TSheetState>> grown;
                for (const qint64 h : heights) {
                    // A stop heard in the middle of a level keeps what the level has grown.
                    if (!grown.empty() && ShouldStop())
                        break;
                    TSheetState s = state;
                    TStrip strip = FillStrip(state.Y, h, L, s.Left);
                    if (strip.Parts.empty())
                        continue;
                    const double fill
                        = strip.Weight / static_cast<double>(h) / static_cast<double>(L);
                    s.Y = state.Y + h + k;
                    s.Area += strip.Area;
                    s.Weight += strip.Weight;
                    s.Cuts += strip.Cuts + (state.Y + h < H ? 1 : 0);
                    s.Parts.insert(s.Parts.end(), strip.Parts.begin(), strip.Parts.end());
                    s.Waste.insert(s.Waste.end(), strip.Waste.begin(), strip.Waste.end());
                    grown.emplace_back(fill, std::move(s));
                }
                std::sort(grown.begin(), grown.end(), [](const auto &a, const auto &b) {
                    return a.first != b.first ? a.first > b.first : a.second.Weight > b.second.Weight;
                });
                const size_t keep = std::min<size_t>(grown.size(), 3);
                for (size_t g = 0; g < keep; ++g)
                    next.push_back(std::move(grown[g].second));
            }
            for (const TSheetState &s : next)
                if (RestOk(H - (s.Y - k)) && better(s, best))
                    best = s;
            std::sort(next.begin(), next.end(), better);
            // Once stopped, the layout in hand is finished greedily: quick, and complete.
            const size_t width = ShouldStop() ? 1 : static_cast<size_t>(FBeam);
            if (next.size() > width)
                next.resize(width);
            beam = std::move(next);
        }
        if (best.Area > 0 && H - (best.Y - k) > k)
            best.Waste.push_back({ 0, best.Y, L, H });
        return best;
    }

    TNestResult OneLayout()
    {
        TNestResult result;
        result.PartSheet.assign(FOwner.FParts.size(), -1);
        std::vector<int> left(FTypes.size());
        int remaining = 0;
        for (size_t t = 0; t < FTypes.size(); ++t) {
            left[t] = static_cast<int>(FTypes[t].Parts.size());
            remaining += left[t];
        }
        for (int sheet = 0; sheet < static_cast<int>(FOwner.FSheets.size()) && remaining > 0; ++sheet) {
            const TNestSheet &s = FOwner.FSheets[sheet];
            const qint64 L = s.Length - s.TrimLeft - s.TrimRight;
            const qint64 H = s.Width - s.TrimBottom - s.TrimTop;
            if (L <= 0 || H <= 0)
                continue;
            // Strips along x need cuts of the sheet's length, along y of its width.
            TSheetState fill;
            bool transposed = false;
            const auto fillSheet = [&] {
                for (const bool t : { false, true }) {
                    FTransposed = t;
                    if (!CutOk(t ? H : L))
                        continue;
                    TSheetState f = t ? FillSheet(H, L, left) : FillSheet(L, H, left);
                    const qint64 spare = f.Waste.empty() ? 0 : f.Waste.back().Area();
                    const qint64 bestSpare = fill.Waste.empty() ? 0 : fill.Waste.back().Area();
                    if (f.Weight > fill.Weight || (f.Weight == fill.Weight && f.Area > 0 && spare > bestSpare)) {
                        fill = std::move(f);
                        transposed = t;
                    }
                }
            };
            const bool few = ChooseLive(left, L, H);
            fillSheet();
            // The largest sizes alone filled nothing (their rests and cuts do not fit the
            // sheet): the others are tried too.
            if (few && fill.Area == 0) {
                FLive = AllLeft(left);
                fillSheet();
            }
            if (fill.Area == 0)
                continue;
            TNestLayout layout;
            layout.Sheet = sheet;
            layout.Cuts = fill.Cuts;
            const auto back = [transposed](qint64 x0, qint64 y0, qint64 x1, qint64 y1) {
                return transposed ? TNestRect { y0, x0, y1, x1 } : TNestRect { x0, y0, x1, y1 };
            };
            std::vector<int> used(FTypes.size(), 0);
            for (size_t t = 0; t < FTypes.size(); ++t)
                used[t] = left[t] - fill.Left[t];
            std::vector<int> taken(FTypes.size(), 0);
            for (const TFramePart &p : fill.Parts) {
                const TNestType &type = FTypes[p.Type];
                // Parts of a type are used in their given order.
                const int part = type.Parts[type.Parts.size() - left[p.Type] + taken[p.Type]++];
                layout.Parts.push_back({ part, back(p.X, p.Y, p.X + p.L, p.Y + p.W), p.Turned });
                result.PartSheet[part] = static_cast<int>(result.Layouts.size());
            }
            for (const TNestRect &w : fill.Waste)
                layout.Waste.push_back(back(w.X0, w.Y0, w.X1, w.Y1));
            for (size_t t = 0; t < FTypes.size(); ++t)
                remaining -= used[t];
            left = fill.Left;
            result.Cuts += layout.Cuts;
            result.Layouts.push_back(std::move(layout));
        }
        if (!result.Layouts.empty())
            for (const TNestRect &w : result.Layouts.back().Waste)
                result.SparePiece = std::max(result.SparePiece, w.Area());
        return result;
    }

    // The sizes a sheet is filled from: every size left; once stopped only the largest
    // few, so that finishing a layout costs the same for a list of ten thousand sizes as
    // for one of twenty (the others fill the sheets after).
    // True when only some were chosen.
    bool ChooseLive(const std::vector<int> &Left, qint64 L, qint64 H)
    {
        FLive = AllLeft(Left);
        if (!ShouldStop() || FLive.size() <= cStoppedSizes)
            return false;
        // Of the sizes that fit the sheet either way, the largest.
        const auto fits = [&](int T) {
            const TNestType &t = FTypes[T];
            const auto within = [&](qint64 A, qint64 B) { return (A <= L && B <= H) || (A <= H && B <= L); };
            return within(t.Length, t.Width);
        };
        FLive.erase(std::remove_if(FLive.begin(), FLive.end(), [&](int T) { return !fits(T); }), FLive.end());
        if (FLive.size() <= cStoppedSizes)
            return false;
        const auto larger = [this](int A, int B) {
            const qint64 a = FTypes[A].Length * FTypes[A].Width;
            const qint64 b = FTypes[B].Length * FTypes[B].Width;
            return a != b ? a > b : A < B;
        };
        std::nth_element(FLive.begin(), FLive.begin() + cStoppedSizes, FLive.end(), larger);
        FLive.resize(cStoppedSizes);
        std::sort(FLive.begin(), FLive.end());
        return true;
    }

    std::vector<int> AllLeft(const std::vector<int> &Left) const
    {
        std::vector<int> live;
        for (int t = 0; t < static_cast<int>(FTypes.size()); ++t)
            if (Left[t] > 0)
                live.push_back(t);
        return live;
    }

    const TGuillotineNesting &FOwner;
    const TNestOptions FOptions;
    std::vector<TNestType> FTypes;
    // The sizes the current sheet is filled from (indexes into FTypes, ascending).
    std::vector<int> FLive;
    static constexpr size_t cStoppedSizes = 64;
    static constexpr size_t cStoppedHeights = 3;
    std::mt19937 FRandom;
    std::vector<double> FWeights; // per type
    double FMeanArea = 1;
    double FExponent = 1;
    static constexpr int cProgressSteps = 64;
    QElapsedTimer FClock;
    qint64 FLastProgress = 0;
    int FSteps = 0;
    int FBeam = 1;
    bool FPerturb = false;
    bool FTransposed = false;
    bool FStopped = false;
};

TGuillotineNesting::TGuillotineNesting(
    std::vector<TNestSheet> Sheets, std::vector<TNestPart> Parts, TNestOptions Options)
    : FSheets(std::move(Sheets))
    , FParts(std::move(Parts))
    , FOptions(Options)
{
}

TNestResult TGuillotineNesting::Run() const
{
    return TSearch(*this).Run();
}
