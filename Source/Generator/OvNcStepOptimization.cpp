#include "Generator/OvNcStepOptimization.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcObj.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

int StepCompareValue(Extended A, Extended B, Extended Eps)
{
    if (std::fabs(A - B) <= Eps)
        return 0;
    return A < B ? -1 : 1;
}

// C angles: "none" (NaN) equals only itself and sorts first.
int StepCompareC(Extended A, Extended B)
{
    const bool na = std::isnan(A);
    const bool nb = std::isnan(B);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    return StepCompareValue(A, B, 0.001L);
}

struct TMinStep;

// The order of the steps of a group: by head position (the comparison of the filing).
struct TMinStepLess {
    const std::function<int(const TToolPos *, const TToolPos *)> *Compare = nullptr;
    bool operator()(const TToolPos *A, const TToolPos *B) const { return (*Compare)(A, B) < 0; }
};

struct TMinGroup {
    explicit TMinGroup(const std::function<int(const TToolPos *, const TToolPos *)> *Compare)
        : Steps(TMinStepLess { Compare })
    {
    }
    TToolPos *RefT = nullptr;
    // Keyed by each step's reference candidate, in ascending head position: a
    // candidate is filed with a search instead of a walk along all steps.
    std::map<const TToolPos *, std::unique_ptr<TMinStep>, TMinStepLess> Steps;
    // Every proxy of an object, in whichever step it stands.
    std::unordered_map<const TNC_Obj *, std::vector<std::pair<TMinStep *, TToolPosProxy *>>> ByObject;
};

struct TMinStep {
    TToolPos *RefT = nullptr;
    TMinGroup *Group = nullptr;
    TToolPosProxyList TPList; // ascending tool number, equal ones in arrival order
    TToolPosProxyList DoneList;
    std::vector<std::unique_ptr<TMinStep>> Alternatives;
    bool Active = false;
    // Its place in the group's order, and whether it still waits in the count buckets
    // of the compression.
    int Order = 0;
    bool Queued = false;

    void SetActive(bool Value)
    {
        Active = Value;
        for (TRefNode *n : TPList)
            static_cast<TToolPosProxy *>(n)->SetActive(Value);
    }
};

} // namespace

class TRealMinimizer::TImpl
{
public:
    explicit TImpl(TMachine &MP)
        : FMachine(MP)
        , FStepCompare([this](const TToolPos *A, const TToolPos *B) { return StepCompare(A, B); })
    {
    }

    ~TImpl()
    {
        // Proxies unregister from their candidates before anything else goes.
        for (auto &g : FGroups)
            for (auto &s : g->Steps)
                s.second->SetActive(false);
    }

    int GroupCompare(const TToolPos *Ref, const TToolPos *T) const
    {
        if (Ref->Priority != T->Priority)
            return Ref->Priority < T->Priority ? -1 : 1;
        if (Ref->Vorschub != T->Vorschub)
            return Ref->Vorschub < T->Vorschub ? -1 : 1;
        if (const int c = StepCompareValue(Ref->Tiefe, T->Tiefe, FMachine.Context().NcEps()))
            return c;
        if (const int c = StepCompareC(Ref->RefC, T->RefC))
            return c;
        const int c = Ref->ObPtr->MinimizeCheckWith(T->ObPtr);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    int StepCompare(const TToolPos *Ref, const TToolPos *T) const
    {
        const Extended eps = FMachine.Context().NcEps();
        const TNcMachineCaps &o = FMachine.Caps();
        const Extended a[3] = { Ref->RefPos0.x, Ref->RefPos0.y, Ref->RefPos0.z };
        const Extended b[3] = { T->RefPos0.x, T->RefPos0.y, T->RefPos0.z };
        const bool invers[3] = { o.InversCompareX, o.InversCompareY, o.InversCompareZ };
        for (int i = 0; i < 3; ++i)
            if (const int c = StepCompareValue(a[i], b[i], eps))
                return invers[i] ? -c : c;
        return 0;
    }

    void LoadToolPos(TToolPos *T)
    {
        EK_ASSERT(T && T->ObPtr);
        auto g = FGroups.begin();
        int c = 1;
        while (g != FGroups.end() && (c = GroupCompare((*g)->RefT, T)) < 0)
            ++g;
        if (g == FGroups.end() || c > 0) {
            auto group = std::make_unique<TMinGroup>(&FStepCompare);
            group->RefT = T;
            g = FGroups.insert(g, std::move(group));
        }
        FileInGroup(**g, T);
    }

    void FileInGroup(TMinGroup &G, TToolPos *T)
    {
        // The first step whose head position is not below T's: T's own when equal.
        auto s = G.Steps.lower_bound(T);
        if (s == G.Steps.end() || StepCompare(s->first, T) != 0) {
            auto step = std::make_unique<TMinStep>();
            step->RefT = T;
            step->Group = &G;
            s = G.Steps.emplace_hint(s, T, std::move(step));
        }
        TMinStep &step = *s->second;
        auto proxy = std::make_unique<TToolPosProxy>(T);
        TToolPosProxy *raw = proxy.get();
        TRefNode *after = nullptr;
        for (TRefNode *n : step.TPList)
            if (static_cast<TToolPosProxy *>(n)->ToolPos()->ToolNr <= T->ToolNr)
                after = n;
        if (after)
            step.TPList.PlaceAfter(std::move(proxy), after);
        else
            step.TPList.Insert(std::move(proxy));
        G.ByObject[T->ObPtr].emplace_back(&step, raw);
    }

    void Compress()
    {
        std::vector<std::unique_ptr<TToolPosProxy>> results;
        for (auto &g : FGroups)
            CompressGroup(*g, results);
        for (auto &r : results)
            r->DoSetTool();
    }

private:
    static int ProxyCount(const TMinStep &S) { return S.TPList.Size(); }

    static std::vector<const TNC_Obj *> ObjectsOf(const TMinStep &S)
    {
        std::vector<const TNC_Obj *> objs;
        for (TRefNode *n : S.TPList)
            objs.push_back(static_cast<TToolPosProxy *>(n)->ToolPos()->ObPtr);
        std::sort(objs.begin(), objs.end());
        return objs;
    }

    // The steps waiting for compression, bucketed by their count of proxies, each bucket
    // in the group's order: the largest step (the first of equal ones) is the first of
    // the highest bucket, and a step moves down a bucket when one of its objects is taken.
    class TStepQueue
    {
    public:
        void Add(TMinStep &S)
        {
            const size_t c = static_cast<size_t>(ProxyCount(S));
            if (FBuckets.size() <= c)
                FBuckets.resize(c + 1);
            FBuckets[c].insert(S.Order);
            S.Queued = true;
        }
        void Remove(TMinStep &S)
        {
            if (S.Queued)
                FBuckets[static_cast<size_t>(ProxyCount(S))].erase(S.Order);
            S.Queued = false;
        }
        // The order of the largest step; -1 when only empty steps are left.
        int Largest() const
        {
            for (size_t c = FBuckets.size(); c-- > 1;)
                if (!FBuckets[c].empty())
                    return *FBuckets[c].begin();
            return -1;
        }

    private:
        std::vector<std::set<int>> FBuckets;
    };

    void CompressGroup(TMinGroup &G, std::vector<std::unique_ptr<TToolPosProxy>> &Results)
    {
        std::vector<std::unique_ptr<TMinStep>> steps;
        steps.reserve(G.Steps.size());
        for (auto &s : G.Steps)
            steps.push_back(std::move(s.second));
        G.Steps.clear();
        struct TDeactivate {
            std::vector<std::unique_ptr<TMinStep>> &Steps;
            ~TDeactivate()
            {
                for (auto &s : Steps)
                    if (s)
                        s->SetActive(false);
            }
        } deactivate { steps };
        for (auto &s : steps)
            s->SetActive(true);
        for (auto &s : steps)
            if (ProxyCount(*s) < s->RefT->FixedDrills) {
                s->SetActive(false);
                ForgetStep(G, s.get());
                s.reset();
            }
        TStepQueue queue;
        FQueue = &queue;
        struct TQueueOff {
            TStepQueue *&Queue;
            ~TQueueOff() { Queue = nullptr; }
        } queueOff { FQueue };
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i]) {
                steps[i]->Order = static_cast<int>(i);
                queue.Add(*steps[i]);
            }
        // Steps left without proxies take nothing; they go with the group.
        for (int best = queue.Largest(); best >= 0; best = queue.Largest()) {
            std::unique_ptr<TMinStep> S = std::move(steps[static_cast<size_t>(best)]);
            queue.Remove(*S);
            const std::vector<const TNC_Obj *> objs = ObjectsOf(*S);
            // Steps of the same size over exactly the same objects are its alternatives;
            // they hold a proxy of its first object.
            std::vector<int> alternatives;
            for (const auto &[step, proxy] : G.ByObject[objs.front()])
                if (step != S.get() && step->Queued && proxy->Parent() == &step->TPList
                    && ProxyCount(*step) == ProxyCount(*S) && ObjectsOf(*step) == objs)
                    alternatives.push_back(step->Order);
            std::sort(alternatives.begin(), alternatives.end());
            alternatives.erase(std::unique(alternatives.begin(), alternatives.end()), alternatives.end());
            for (int a : alternatives) {
                std::unique_ptr<TMinStep> alt = std::move(steps[static_cast<size_t>(a)]);
                queue.Remove(*alt);
                alt->SetActive(false);
                S->Alternatives.push_back(std::move(alt));
            }
            CompressStep(G, *S, Results);
            S->SetActive(false);
            for (auto &a : S->Alternatives)
                ForgetStep(G, a.get());
            ForgetStep(G, S.get());
        }
    }

    void ForgetStep(TMinGroup &G, const TMinStep *S)
    {
        for (const TToolPosProxyList *list : { &S->TPList, &S->DoneList })
            for (TRefNode *n : *list) {
                const TToolPos *t = static_cast<TToolPosProxy *>(n)->ToolPos();
                if (!t)
                    continue;
                auto it = G.ByObject.find(t->ObPtr);
                if (it == G.ByObject.end())
                    continue;
                auto &v = it->second;
                v.erase(std::remove_if(v.begin(), v.end(), [S](const auto &p) { return p.first == S; }), v.end());
            }
    }

    // Every proxy of Obj, in every step of the group, leaves the count.
    void MakeDone(TMinGroup &G, const TNC_Obj *Obj)
    {
        FTaken.insert(Obj);
        auto it = G.ByObject.find(Obj);
        if (it == G.ByObject.end())
            return;
        for (auto &[step, proxy] : it->second) {
            if (proxy->Parent() != &step->TPList)
                continue;
            const bool queued = FQueue && step->Queued;
            if (queued)
                FQueue->Remove(*step);
            proxy->SetActive(false);
            std::unique_ptr<TRefNode> node = step->TPList.Remove(proxy);
            step->DoneList.Append(std::move(node));
            if (queued)
                FQueue->Add(*step);
        }
    }

    void CompressStep(TMinGroup &G, TMinStep &S, std::vector<std::unique_ptr<TToolPosProxy>> &Results)
    {
        auto r = std::make_unique<TToolPosProxy>();
        int taken = 0;
        while (TRefNode *head = S.TPList.Head()) {
            auto *p = static_cast<TToolPosProxy *>(head);
            TToolPos *t = p->ToolPos();
            if (!t) {
                S.TPList.Delete(head);
                continue;
            }
            r->AddToolPos(t);
            ++taken;
            MakeDone(G, t->ObPtr);
        }
        if (taken == 0)
            return;
        TToolPos *lead = r->ToolPos();
        for (auto &a : S.Alternatives) {
            TToolSet tools;
            TToolPos *forLead = nullptr;
            // The stroke just taken may already have moved an alternative's proxies to
            // its done list (they share objects): both lists are the alternative's.
            for (const TRefList *list : { &a->TPList, &a->DoneList })
                for (TRefNode *n : *list) {
                    TToolPos *t = static_cast<TToolPosProxy *>(n)->ToolPos();
                    if (!t)
                        continue;
                    tools.Include(t->ToolNr);
                    if (t->ObPtr == lead->ObPtr)
                        forLead = t;
                }
            EK_ASSERT(forLead);
            forLead->Tools = tools;
            forLead->Valid = true;
        }
        if (taken < lead->FixedDrills)
            for (TRefNode *n : S.DoneList) {
                TToolPos *t = static_cast<TToolPosProxy *>(n)->ToolPos();
                if (t && !r->Tools().Contains(t->ToolNr))
                    r->AddToolPos(t);
            }
        Results.push_back(std::move(r));
    }

public:
    std::unordered_set<const TNC_Obj *> FTaken;

private:
    TMachine &FMachine;
    const std::function<int(const TToolPos *, const TToolPos *)> FStepCompare;
    std::list<std::unique_ptr<TMinGroup>> FGroups;
    TStepQueue *FQueue = nullptr;
};

TRealMinimizer::TRealMinimizer(TMachine &MP)
    : FImpl(std::make_unique<TImpl>(MP))
{
}

TRealMinimizer::~TRealMinimizer() = default;

void TRealMinimizer::LoadToolPos(TToolPos *T)
{
    FImpl->LoadToolPos(T);
}

void TRealMinimizer::Compress()
{
    FImpl->Compress();
}

bool TRealMinimizer::Taken(const TNC_Obj *Obj) const
{
    return FImpl->FTaken.count(Obj) != 0;
}
