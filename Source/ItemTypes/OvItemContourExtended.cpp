#include "ItemTypes/OvItemContourExtended.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkStreamUtils.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemRecords.h"

#include <cmath>

namespace
{

// Three 10-byte extended floats.
constexpr qint64 cStoredPointSize = 30;

// The size of the cornice's own part of an old fixed record: side, start and end point,
// height, the two ratios and the old feed code.
constexpr int cCorniceRecordSize = 104;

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
    // The contour kernel's polyline needs a point.
    if (FArr.empty())
        return nullptr;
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
    if (n < 0)
        throw EReadError(QStringLiteral("Polyline: %1 Punkte gespeichert").arg(n));
    if (qint64(n) * cStoredPointSize > Stream.bytesAvailable())
        throw EReadPastEnd(
            QStringLiteral("Polyline: %1 Punkte gespeichert, die Datei ist kürzer").arg(n));
    std::vector<TVektor> arr(static_cast<size_t>(n));
    for (TVektor &p : arr) {
        p.x = ReadStreamExtended(Stream);
        p.y = ReadStreamExtended(Stream);
        p.z = ReadStreamExtended(Stream);
    }
    FArr = std::move(arr);
}

void TItemPolyline::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemKonturElement::LoadFromIniPrim(Ini, Section);
    const QString countKey = QStringLiteral("PointCount");
    if (!Ini.ValueExists(Section, countKey))
        return;
    const int n = Ini.ReadInteger(Section, countKey, 0);
    // Points are read key by key: a count the text does not back fails at the first
    // missing point instead of allocating for it.
    std::vector<TVektor> arr;
    for (int i = 1; i <= n; ++i) {
        const QString key = QStringLiteral("Point%1").arg(i);
        const QStringList parts
            = Ini.ReadString(Section, key, QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = parts.size() == 3;
        TVektor p {};
        for (int a = 0; ok && a < 3; ++a) {
            const double v = parts[a].toDouble(&ok);
            (a == 0 ? p.x : a == 1 ? p.y : p.z) = v;
        }
        if (!ok)
            throw Exception(
                QStringLiteral("Polyline: Punkt \"%1\" fehlt oder ist ungültig").arg(key));
        arr.push_back(p);
    }
    FArr = std::move(arr);
    Changed();
}

void TItemPolyline::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemKonturElement::SaveToIniPrim(Ini, Section);
    Ini.WriteInteger(Section, QStringLiteral("PointCount"), Count());
    const auto number = [](Extended V) { return QString::number(double(V), 'g', 17); };
    for (int i = 0; i < Count(); ++i) {
        const TVektor &p = FArr[size_t(i)];
        Ini.WriteString(Section, QStringLiteral("Point%1").arg(i + 1),
            number(p.x) + QLatin1Char(' ') + number(p.y) + QLatin1Char(' ') + number(p.z));
    }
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

// ----- TItemCornice -------------------------------------------------------------------------

TItemCornice::TItemCornice(TBaseObject *AParent)
    : TItemKonturLine(AParent)
    , FHeight(std::make_unique<TExpDouble>(this))
    , FRatio1(std::make_unique<TExpDouble>(this))
    , FRatio2(std::make_unique<TExpDouble>(this))
{
}

TItemCornice::~TItemCornice() = default;

TItemClass TItemCornice::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemCornice"), 18, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> {
            return std::make_unique<TItemCornice>(P);
        },
        [](int) { return QStringLiteral("1.3.1"); }, {}, QStringLiteral("Karnisbogen"), nullptr };
    return &info;
}

void TItemCornice::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemCorniceVisitor>(Visitor))
        v->VisitItemCornice(this);
    else
        TItemKonturLine::Accept(Visitor);
}

QString TItemCornice::GetDefaultCaption() const
{
    return QStringLiteral("Karnisbogen");
}

bool TItemCornice::HasProfile() const
{
    return !IstNull(FHeight->Value()) && !IstNull(FRatio1->Value()) && !IstNull(FRatio2->Value());
}

Extended TItemCornice::RadiusScale(Extended L) const
{
    // The outer and the middle arc meet tangentially exactly when R1 + R2 = (L^2 / h + h) / 2.
    const Extended h = std::fabs(Extended(FHeight->Value()));
    return (L / h * L + h) / (2 * (Extended(FRatio1->Value()) + FRatio2->Value()));
}

bool TItemCornice::GetProfile(TCorniceProfile &Profile)
{
    if (!HasProfile())
        return false;
    TVektor a = GetRefPoint(P0());
    TVektor b = GetRefPoint(P1());
    if (PunktGleich(Side(), a, b, 0.001))
        return false;
    Profile.Depth = Abstand3D(b, ProjToSide(Side(), b));
    const int code = SeiteZuTransformCode(Side());
    a = TransformVektor(code, a);
    b = TransformVektor(code, b);
    const Extended height = FHeight->Value();
    const Extended l = Abstand2D(a, b) / 2;
    const Extended alpha = Winkel(a, b);
    const Extended k = RadiusScale(l);
    const Extended r1 = FRatio1->Value() * k;
    const Extended r2 = FRatio2->Value() * k;
    const Extended n = height > 0 ? Pi / 2 : -Pi / 2;
    const TVektor c1 = AddPolar(a, r1, alpha + n);
    const TVektor c3 = AddPolar(c1, 2 * l, alpha);
    // The middle arc's top lies |Height| over the chord's midpoint, so its centre sits
    // R2 - h beyond the midpoint on the far side; when R2 < h that distance is negative
    // and the centre lies on the profile's side (a plain |R2 - h| would break the
    // tangency there).
    const TVektor c2 = AddPolar(Mittelpunkt(a, b), r2 - std::fabs(height), alpha - n);
    Extended v = std::fabs(WinkelZwischen(c1 - c2, c3 - c2));
    if (v > Pi)
        v = 2 * Pi - v;
    const Extended outer = height > 0 ? v / 2 : -v / 2;
    const Extended middle = -2 * outer;
    const TVektor d = DrehePunkt(a, c1, outer);
    const TVektor e = DrehePunkt(b, c3, -outer);
    const auto back = [&](const TVektor &P) { return TransformVektor(-code, P); };
    Profile.Arcs[0] = { back(c1), back(a), back(d), r1, outer };
    Profile.Arcs[1] = { back(c2), back(d), back(e), r2, middle };
    Profile.Arcs[2] = { back(c3), back(e), back(b), r1, outer };
    return true;
}

TVektor TItemCornice::HintPosition()
{
    if (!HasProfile())
        return TItemKonturLine::HintPosition();
    TGerade chord(P0().Ref(), P1().Ref(), clNone, psSolid);
    chord.SetSide(Side());
    chord.Parallele(FHeight->Value());
    return DoTransformation(Mittelpunkt(chord.P0(), chord.P1()));
}

bool TItemCornice::MakeParallel(Extended D)
{
    if (!HasProfile())
        return TItemKonturElement::MakeParallel(D);
    TVektor s = DoTransformation(GetRefPoint(P0()));
    TVektor e = DoTransformation(GetRefPoint(P1()));
    if (PunktGleich(Side(), s, e, 0.001))
        return false;
    const int code = SeiteZuTransformCode(Side());
    s = TransformVektor(code, s);
    e = TransformVektor(code, e);
    const Extended k = RadiusScale(Abstand2D(s, e) / 2);
    const Extended r1 = FRatio1->Value() * k - D;
    const Extended r2 = FRatio2->Value() * k + D;
    if (r1 <= 0 || r2 <= 0)
        return false;
    TGerade chord(P0().Ref(), P1().Ref(), clNone, psSolid);
    chord.SetSide(Side());
    if (!chord.Parallele(D))
        return false;
    InUpdate(*this, [&] {
        ChangeStart(DoTransformation(chord.P0()));
        ChangeEnd(DoTransformation(chord.P1()));
        FRatio1->SetValue(double(r1));
        FRatio2->SetValue(double(r2));
    });
    return true;
}

void TItemCornice::LoadData(QIODevice &Stream, int V)
{
    TItemKonturLine::LoadData(Stream, V);
    FHeight->Load(Stream);
    FRatio1->Load(Stream);
    FRatio2->Load(Stream);
}

void TItemCornice::StoreData(QIODevice &Stream, int V) const
{
    TItemKonturLine::StoreData(Stream, V);
    FHeight->Store(Stream);
    FRatio1->Store(Stream);
    FRatio2->Store(Stream);
}

void TItemCornice::ReadData(TStreamer &Streamer, int Ver)
{
    TItemKonturElement::ReadData(Streamer, Ver);
    TFixedRecord r(Streamer, cCorniceRecordSize);
    InUpdate(*this, [&] {
        SetSide(r.NextInt32In(0, 5));
        P0().SetOld(r.NextPointRef());
        P1().SetOld(r.NextPointRef());
        FHeight->SetValue(r.NextFloat64());
        FRatio1->SetValue(r.NextFloat64());
        FRatio2->SetValue(r.NextFloat64());
        Feed().SetOldValue(r.NextFeed());
    });
}

void TItemCornice::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemKonturLine::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        FHeight->ReadIni(Ini, Section, QStringLiteral("Height"));
        FRatio1->ReadIni(Ini, Section, QStringLiteral("Ratio1"));
        FRatio2->ReadIni(Ini, Section, QStringLiteral("Ratio2"));
    });
}

void TItemCornice::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemKonturLine::SaveToIniPrim(Ini, Section);
    FHeight->WriteIni(Ini, Section, QStringLiteral("Height"));
    FRatio1->WriteIni(Ini, Section, QStringLiteral("Ratio1"));
    FRatio2->WriteIni(Ini, Section, QStringLiteral("Ratio2"));
}

void TItemCornice::Swap()
{
    InUpdate(*this, [&] {
        TItemKonturLine::Swap();
        FHeight->SetValue(-FHeight->Value());
    });
}

void TItemCornice::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        TItemKonturLine::TurnAround(Code);
        if (Code == 11 || Code == 12)
            FHeight->SetValue(-FHeight->Value());
    });
}

// ----- TItemEllipse -------------------------------------------------------------------------

TItemEllipse::TItemEllipse(TBaseObject *AParent)
    : TItemKonturElement(AParent)
{
    FRadius2 = std::make_unique<TExpDouble>(this);
    FRadius1 = std::make_unique<TExpDouble>(this);
    FDrehung = std::make_unique<TExpDouble>(this);
    FPStart = std::make_unique<TPointRef>(this);
    FPEnd = std::make_unique<TPointRef>(this);
    FPCenter = std::make_unique<TPointRef>(this);
    // Start and end are results, not inputs: computing them must not report a change.
    FPStart->SetOnChange({});
    FPEnd->SetOnChange({});
    FRadius1->SetValue(100);
    FRadius2->SetValue(50);
}

TItemEllipse::~TItemEllipse() = default;

TItemClass TItemEllipse::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemEllipse"), 26, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> {
            return std::make_unique<TItemEllipse>(P);
        },
        [](int) { return QStringLiteral("1.3.2"); }, {}, QStringLiteral("Ellipsenbogen"), nullptr };
    return &info;
}

void TItemEllipse::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemEllipseVisitor>(Visitor))
        v->VisitItemEllipse(this);
    else
        TItemKonturElement::Accept(Visitor);
}

QString TItemEllipse::GetDefaultCaption() const
{
    return QStringLiteral("Ellipsenbogen");
}

void TItemEllipse::SetClock(bool V)
{
    SetChanged(FClock, V);
}

TVektor TItemEllipse::SemiAxis(int N) const
{
    if (N != 1 && N != 2)
        throw Exception(QStringLiteral("ungültiger Parameter"));
    const int code = SeiteZuTransformCode(Side());
    const TVektor base = N == 1 ? FBase1 : FBase2;
    const Extended radius = N == 1 ? FRadius1->Value() : FRadius2->Value();
    const TVektor v = VektorMul(TransformVektor(code, base), radius);
    return DreheVektor(v, FDrehung->Value() * Pi / 180);
}

void TItemEllipse::CalcPoint(int N, TPointRef &P)
{
    const TVektor v = TransformVektor(-SeiteZuTransformCode(Side()), SemiAxis(N));
    InUpdate(P, [&] { P.SetRef(VektorAdd(FPCenter->Ref(), v)); });
    for (int axis = 1; axis <= 3; ++axis)
        ChgRefPos(axis, P.Pos(axis), FPCenter->Pos(axis).RefType());
}

TPointRef &TItemEllipse::PStart()
{
    CalcPoint(FClock ? 2 : 1, *FPStart);
    return *FPStart;
}

TPointRef &TItemEllipse::PEnd()
{
    CalcPoint(FClock ? 1 : 2, *FPEnd);
    return *FPEnd;
}

Extended TItemEllipse::Resolution()
{
    QVariant r;
    Evaluate(nullptr, QStringLiteral("_SystemEllipsePrecision"), r);
    bool ok = false;
    const double value = r.toString().toDouble(&ok);
    return ok ? value : 0;
}

std::unique_ptr<TElement> TItemEllipse::KonturElement()
{
    const int code = SeiteZuTransformCode(Side());
    const TVektor centre = TransformVektor(code, FPCenter->Ref());
    const TVektor start = TransformVektor(code, PStart().Ref());
    const TVektor end = TransformVektor(code, PEnd().Ref());
    // The arc runs over the parameter from the start's semi-axis to the end's: with these
    // as the two axis vectors it is the quarter between them for either sense (the axis
    // directions alone would give a unit circle, and a clockwise arc the other three
    // quarters).
    const TVektor u = SemiAxis(FClock ? 2 : 1);
    const TVektor v = SemiAxis(FClock ? 1 : 2);
    TVektorDynArray points;
    BogenPunkte3D(u, v, centre, start, end, 0, 0, points);
    if (points.empty())
        points = { start, end };
    for (TVektor &p : points)
        p = TransformVektor(-code, p);
    auto p = std::make_unique<TPolyline>(std::span<const TVektor>(points), clNone, psSolid);
    p->SetData(this);
    p->SetSide(Side());
    return p;
}

TVektor TItemEllipse::HintPosition()
{
    return DoTransformation(GetRefPoint(PStart()));
}

TVektor TItemEllipse::GetKorrPunkt(const TVektor &, Extended R)
{
    const int code = SeiteZuTransformCode(Side());
    const TVektor m = TransformVektor(code, FPCenter->Ref());
    TVektor a = TransformVektor(code, PStart().Ref());
    const Extended d = Abstand2D(m, a);
    if (d >= 0.001) {
        const bool inward = ((FRadius1->Value() < 0) != FClock) == (FRadius2->Value() < 0);
        const Extended s = inward ? -R : R;
        a = PunktAufStrecke(m, a, (d + s) / d);
    }
    return TransformVektor(-code, a);
}

void TItemEllipse::LoadData(QIODevice &Stream, int V)
{
    TItemKonturElement::LoadData(Stream, V);
    FPCenter->Load(Stream);
    FRadius1->Load(Stream);
    FRadius2->Load(Stream);
    FDrehung->Load(Stream);
    FBase1 = ReadVektor(Stream);
    FBase2 = ReadVektor(Stream);
    FClock = ReadStreamBoolean(Stream);
}

void TItemEllipse::StoreData(QIODevice &Stream, int V) const
{
    TItemKonturElement::StoreData(Stream, V);
    FPCenter->Store(Stream);
    FRadius1->Store(Stream);
    FRadius2->Store(Stream);
    FDrehung->Store(Stream);
    WriteVektor(Stream, FBase1);
    WriteVektor(Stream, FBase2);
    WriteStreamBoolean(Stream, FClock);
}

void TItemEllipse::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemKonturElement::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        FPCenter->ReadIni(Ini, Section, QStringLiteral("Ref"));
        FRadius1->ReadIni(Ini, Section, QStringLiteral("Radius1"));
        FRadius2->ReadIni(Ini, Section, QStringLiteral("Radius2"));
        FDrehung->ReadIni(Ini, Section, QStringLiteral("Grad"));
        FDrehung->ReadIni(Ini, Section, QStringLiteral("Deg"));
        SetClock(Ini.ReadBool(Section, QStringLiteral("Clockwise"), false));
    });
}

void TItemEllipse::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemKonturElement::SaveToIniPrim(Ini, Section);
    FPCenter->WriteIni(Ini, Section, QStringLiteral("Ref"));
    FRadius1->WriteIni(Ini, Section, QStringLiteral("Radius1"));
    FRadius2->WriteIni(Ini, Section, QStringLiteral("Radius2"));
    FDrehung->WriteIni(Ini, Section, QStringLiteral("Deg"));
    Ini.WriteBool(Section, QStringLiteral("Clockwise"), FClock);
}

void TItemEllipse::Swap()
{
    InUpdate(*this, [&] {
        TItemKonturElement::Swap();
        SetClock(!FClock);
    });
}

void TItemEllipse::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        TItemKonturElement::TurnAround(Code);
        TransformPointRef(Code, *FPCenter);
        int code = Code;
        NormiereTransformCode(code);
        const int side = Side();
        const bool crossX = side == 1 || side == 3;
        const bool crossY = side == 2 || side == 4;
        Extended constant = 0;
        switch (code) {
        case 11:
            if (crossX) {
                FBase1 = TransformVektor(21, FBase1);
                FBase2 = TransformVektor(21, FBase2);
            } else if (crossY) {
                FBase2 = TransformVektor(22, FBase2);
            }
            constant = 270;
            break;
        case 12:
            if (crossX)
                FBase1 = TransformVektor(21, FBase1);
            constant = 90;
            break;
        case 13:
            if (crossX) {
                FBase1 = TransformVektor(21, FBase1);
                FBase2 = TransformVektor(21, FBase2);
            } else {
                FBase1 = TransformVektor(22, FBase1);
                FBase2 = TransformVektor(22, FBase2);
            }
            constant = 90;
            break;
        default:
            FBase1 = TransformVektor(code, FBase1);
            FBase2 = TransformVektor(code, FBase2);
            return;
        }
        // A mirror reverses the sense: the semi-axes change roles.
        FRadius1->SwapWith(*FRadius2);
        FDrehung->SetValue(double(NormWinkel360(constant - FDrehung->Value())));
        FClock = !FClock;
        Changed();
    });
}

void RegisterOvItemContourExtended()
{
    ItemRegistry().RegisterItem(0, TItemPolyline::Class());
    ItemRegistry().RegisterItem(0, TItemCornice::Class());
    ItemRegistry().RegisterItem(0, TItemEllipse::Class());
}
