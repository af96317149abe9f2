#include "Simulation/OvSimHandlers.h"

#include <algorithm>
#include <cmath>

namespace
{

Extended HandlerLength(const TVektor &V)
{
    return std::sqrt(V.x * V.x + V.y * V.y + V.z * V.z);
}

// The error's place (file and line) is put in front by the compiler.
[[noreturn]] void RefuseTooManyMoves(int MaxMoves)
{
    throw Exception(QStringLiteral("Programm zu lang: mehr als %1 Bewegungen!").arg(MaxMoves));
}

} // namespace

Extended SimArcSweepDegrees(const TVektor &Center, const TVektor &Start, const TVektor &End, bool Clockwise,
                            int Turns, const TVektor &BaseX, const TVektor &BaseY)
{
    const auto angle = [&](const TVektor &P) {
        const TVektor d = P - Center;
        return std::atan2(d.x * BaseY.x + d.y * BaseY.y + d.z * BaseY.z, d.x * BaseX.x + d.y * BaseX.y + d.z * BaseX.z);
    };
    Extended x = (angle(End) - angle(Start)) * 180 / M_PIl;
    if (std::fabs(x) < 1e-10)
        x = Clockwise ? -360 : 360;
    else if (Clockwise && x > 0)
        x -= 360;
    else if (!Clockwise && x < 0)
        x += 360;
    return Clockwise ? x - Turns * 360 : x + Turns * 360;
}

// --- TSimInterpolationHandler ---------------------------------------------------------------

void TSimInterpolationHandler::Append(std::unique_ptr<TBaseInterpolation> X)
{
    int last = 0;
    TVektor p;
    const TNckState *s = &X->EndState();
    if (!FInterpolations.Empty()) {
        const TBaseInterpolation &tail = FInterpolations.Item(FInterpolations.Count() - 1);
        last = tail.SrcLineNr();
        p = tail.PEnd();
        s = &tail.EndState();
    } else {
        p = s->AsGeoVektor();
    }
    const size_t waits = size_t(std::max(0, X->SrcLineNr() - last - 1));
    if (FInterpolations.Count() + waits + 1 > size_t(std::max(0, FMaxMoves)))
        RefuseTooManyMoves(FMaxMoves);
    for (int line = last + 1; line < X->SrcLineNr(); ++line)
        FInterpolations.Append(std::make_unique<TWaitInterpolation>(line, s->Clone(), p, p, 0));
    FInterpolations.Append(std::move(X));
}

void TSimInterpolationHandler::RefuseWithoutFeed(const TNckState &State, Extended Length) const
{
    if (State.Feed <= 0 && Length > 1e-9)
        // The error's place (file and line) is put in front by the compiler.
        throw Exception(QStringLiteral("feed move without a positive feed (F%1)").arg(State.Feed));
}

void TSimInterpolationHandler::AddLine(bool Feed)
{
    ISimNck *nck = SimNck();
    TVektor start, end;
    nck->GetLine(start, end);
    std::unique_ptr<TNckState> state = nck->CreateState();
    if (Feed)
        RefuseWithoutFeed(*state, HandlerLength(end - start));
    Append(std::make_unique<TLinearInterpolation>(nck->GetSrcLineNr(), std::move(state), start, end));
}

void TSimInterpolationHandler::AddArc(bool Clockwise)
{
    ISimNck *nck = SimNck();
    TVektor center, start, end, baseX, baseY;
    int turns = 0;
    nck->GetArc(Clockwise, center, start, end, baseX, baseY, turns);
    std::unique_ptr<TNckState> state = nck->CreateState();
    RefuseWithoutFeed(*state, HandlerLength(baseX));
    Append(std::make_unique<TCircularInterpolation>(nck->GetSrcLineNr(), std::move(state), center, start, end, baseX,
                                                    baseY, Clockwise, turns));
}

void TSimInterpolationHandler::DoWait(int Ms)
{
    ISimNck *nck = SimNck();
    TVektor start, end;
    nck->GetLine(start, end);
    Append(std::make_unique<TWaitInterpolation>(nck->GetSrcLineNr(), nck->CreateState(), start, end, std::max(0, Ms)));
}

void TSimInterpolationHandler::Reset()
{
    FInterpolations.Clear();
    if (SimNck() != nullptr)
        DoWait(0);
}

// --- TSimGeoHandler -------------------------------------------------------------------------

void TSimGeoHandler::AddLine(bool Fast)
{
    ISimNck *nck = SimNck();
    TVektor start, end;
    nck->GetLine(start, end);
    auto line = std::make_shared<TSimLine>(NextId());
    line->Fast = Fast;
    line->PosStart = nck->ToPanel(start);
    line->PosEnd = nck->ToPanel(end);
    const std::unique_ptr<TNckState> state = nck->CreateState();
    AddToolShapes(*line, *state);
    FList->Add(line);
}

void TSimGeoHandler::AddArc(bool Clockwise)
{
    ISimNck *nck = SimNck();
    TVektor center, start, end, baseX, baseY;
    int turns = 0;
    nck->GetArc(Clockwise, center, start, end, baseX, baseY, turns);
    auto arc = std::make_shared<TSimArc>(NextId());
    arc->Center = nck->ToPanel(center);
    arc->PosStart = nck->ToPanel(start);
    arc->PosEnd = nck->ToPanel(end);
    arc->BaseX = nck->ToPanel(center + baseX) - arc->Center;
    arc->BaseY = nck->ToPanel(center + baseY) - arc->Center;
    arc->Angle = SimArcSweepDegrees(center, start, end, Clockwise, turns, baseX, baseY);
    const std::unique_ptr<TNckState> state = nck->CreateState();
    AddToolShapes(*arc, *state);
    FList->Add(arc);
}

int TSimGeoHandler::NextId()
{
    if (FLastId >= FMaxMoves)
        RefuseTooManyMoves(FMaxMoves);
    return ++FLastId;
}

void TSimGeoHandler::Reset()
{
    FList = std::make_shared<TEkInterfaceList>();
    FLastId = 0;
}
