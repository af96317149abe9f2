#include "ItemTypes/OvItemContourExtended.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkStreamUtils.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

namespace
{

// Three 10-byte extended floats.
constexpr qint64 cStoredPointSize = 30;

} // namespace

TItemClass TItemPolyline::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemPolyline"), 22, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> {
            return std::make_unique<TItemPolyline>(P);
        },
        {}, {}, QStringLiteral("Polyline"), nullptr };
    return &info;
}

void TItemPolyline::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemPolylineVisitor>(Visitor))
        v->VisitItemPolyline(this);
    else
        TItemKonturElement::Accept(Visitor);
}

void TItemPolyline::SetCount(int V)
{
    FArr.resize(size_t(std::max(V, 0)));
}

bool TItemPolyline::Closed() const
{
    return !FArr.empty() && PunktGleich(Side(), FArr.front(), FArr.back(), 0.001);
}

TVektor TItemPolyline::GetPunkt(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ERangeError();
    return FArr[size_t(Index)];
}

void TItemPolyline::SetPunkt(int Index, const TVektor &Value)
{
    if (Index < 0 || Index >= Count())
        throw ERangeError();
    FArr[size_t(Index)] = Value;
}

std::unique_ptr<TElement> TItemPolyline::KonturElement()
{
    auto p = std::make_unique<TPolyline>(std::span<const TVektor>(FArr), clNone, psSolid);
    p->SetData(this);
    p->SetSide(Side());
    return p;
}

QString TItemPolyline::GetDefaultCaption() const
{
    return QStringLiteral("Polyline");
}

void TItemPolyline::StoreData(QIODevice &Stream, int V) const
{
    TItemKonturElement::StoreData(Stream, V);
    WriteStreamInteger(Stream, qint32(FArr.size()));
    for (const TVektor &p : FArr) {
        WriteStreamExtended(Stream, p.x);
        WriteStreamExtended(Stream, p.y);
        WriteStreamExtended(Stream, p.z);
    }
}

void TItemPolyline::LoadData(QIODevice &Stream, int V)
{
    TItemKonturElement::LoadData(Stream, V);
    const qint32 n = ReadStreamInteger(Stream);
    // The count comes from the file: it must fit the bytes that are left before anything
    // is allocated.
    if (n < 0 || qint64(n) * cStoredPointSize > Stream.bytesAvailable())
        throw EReadError(
            QStringLiteral("Polyline: %1 Punkte gespeichert, die Datei ist kürzer").arg(n));
    std::vector<TVektor> arr(static_cast<size_t>(n));
    for (TVektor &p : arr) {
        p.x = ReadStreamExtended(Stream);
        p.y = ReadStreamExtended(Stream);
        p.z = ReadStreamExtended(Stream);
    }
    FArr = std::move(arr);
}

void TItemPolyline::TurnAround(int Code)
{
    BeginUpdate();
    TItemKonturElement::TurnAround(Code);
    for (TVektor &p : FArr)
        p = TransformVektor(Code, p);
    Changed();
    EndUpdate();
}

void TItemPolyline::Ungroup(TItemBaseList *Target)
{
    const TVektor pos = GetRefPoint(Position());
    for (int i = 1; i <= MaxIndex(); ++i) {
        auto line = std::make_unique<TItemLine>();
        line->P0().Assign(Position());
        line->P1().Assign(Position());
        line->P0().SetRelPos(VektorAdd(pos, FArr[size_t(i - 1)]));
        line->P1().SetRelPos(VektorAdd(pos, FArr[size_t(i)]));
        if (Target)
            Target->AddElement(std::move(line));
    }
    FIsUngrouped = true;
}

void RegisterOvItemContourExtended()
{
    ItemRegistry().RegisterItem(0, TItemPolyline::Class());
}
