/*
 * Keeps points whose three coordinates are objects of their own: position references in one class,
 * expressions in the other. Both classes hand every operation on to their X, Y and Z parts and
 * gather most multi-part changes in one InUpdate. Streams hold the parts in the order X, Y, Z
 * after the base data, while ini files use one key per part. The parts are created in the
 * constructor and owned for the life of the object, so copying and swapping work on their
 * contents.
 */
#include "ItemTypes/OvPointRefs.h"

#include "Geometry/EkBasicGeometry.h"

namespace
{

// Appended to the item name by both classes: "Pos" becomes PosX, PosY and PosZ. Changing a suffix
// would leave existing ini entries unread.
const QString Suffix[3] = { QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z") };

} // namespace

// ----- TPointRef ----------------------------------------------------------------------------

TPointRef::TPointRef(TBaseObject *AParent)
    : TChangingObject(AParent)
{
    for (int i = 0; i < 3; ++i) {
        FPos[size_t(i)] = std::make_unique<TPosRef>(this);
        // Axes count from 1, array indices from 0.
        FPos[size_t(i)]->SetAxis(i + 1);
    }
}

TPointRef::~TPointRef() = default;

TPosRef &TPointRef::Pos(int I) const
{
    if (I < 1 || I > 3)
        throw ERangeError();
    return *FPos[size_t(I - 1)];
}

void TPointRef::SetPos(int I, const TPosRef &P)
{
    Pos(I).Assign(P);
}

TVektor TPointRef::Ref() const
{
    return TVektor { FPos[0]->Ref(), FPos[1]->Ref(), FPos[2]->Ref() };
}

// Replaces the reference of each coordinate as well as its value: all three get type 0. Values are
// narrowed to double.
void TPointRef::SetRef(const TVektor &V)
{
    InUpdate(*this, [&] {
        FPos[0]->SetPosRef(0, QString(), double(V.x));
        FPos[1]->SetPosRef(0, QString(), double(V.y));
        FPos[2]->SetPosRef(0, QString(), double(V.z));
    });
}

TPointRefOld TPointRef::Old() const
{
    TPointRefOld old { FPos[0]->Old(), FPos[1]->Old(), FPos[2]->Old() };
    // The old format counts the Y reference types the other way round: 0 and 2 change places, 1
    // stays.
    old.Y.RefType = 2 - old.Y.RefType;
    return old;
}

void TPointRef::SetOld(const TPointRefOld &Value)
{
    InUpdate(*this, [&] {
        FPos[0]->SetOld(Value.X);
        FPos[1]->SetOld(Value.Y);
        FPos[2]->SetOld(Value.Z);
        // Must follow SetOld, which is handed the type still unconverted. An old type 0 ends as 2,
        // and Old turns it back into 0.
        FPos[1]->SetRefType(2 - Value.Y.RefType);
    });
}

void TPointRef::ChangeRefAll(int Rx, int Ry, int Rz)
{
    InUpdate(*this, [&] {
        FPos[0]->ChangeRefType(Rx);
        FPos[1]->ChangeRefType(Ry);
        FPos[2]->ChangeRefType(Rz);
    });
}

void TPointRef::SetRelPos(const TVektor &V)
{
    InUpdate(*this, [&] {
        FPos[0]->SetRel(V.x);
        FPos[1]->SetRel(V.y);
        FPos[2]->SetRel(V.z);
    });
}

// Compares the resolved position, so points with different references match when they come out at
// the same place.
bool TPointRef::Matches(int Side, const TVektor &Target, Extended Eps) const
{
    return PunktGleich(Side, Ref(), Target, Eps);
}

bool TPointRef::Matches(int Side, const TPointRef &Target, Extended Eps) const
{
    return Matches(Side, Target.Ref(), Eps);
}

QString TPointRef::ToString() const
{
    // The arg call with three strings replaces all markers in one pass, so a percent sign inside a
    // coordinate's text is not taken for a marker.
    return QStringLiteral("%1, %2, %3")
        .arg(FPos[0]->ToString(), FPos[1]->ToString(), FPos[2]->ToString());
}

// Must read in the order StoreData writes. The version V reaches only the base class; the
// coordinates are loaded without it.
void TPointRef::LoadData(QIODevice &Stream, int V)
{
    TChangingObject::LoadData(Stream, V);
    for (auto &p : FPos)
        p->Load(Stream);
}

void TPointRef::StoreData(QIODevice &Stream, int V) const
{
    TChangingObject::StoreData(Stream, V);
    for (const auto &p : FPos)
        p->Store(Stream);
}

void TPointRef::ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item)
{
    InUpdate(*this, [&] {
        for (int i = 0; i < 3; ++i)
            FPos[size_t(i)]->ReadIni(Ini, Section, Item + Suffix[i]);
    });
}

void TPointRef::WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const
{
    for (int i = 0; i < 3; ++i)
        FPos[size_t(i)]->WriteIni(Ini, Section, Item + Suffix[i]);
}

void TPointRef::AssignTo(TBaseObject &Dest) const
{
    if (auto *d = dynamic_cast<TPointRef *>(&Dest)) {
        for (size_t i = 0; i < 3; ++i)
            d->FPos[i]->Assign(*FPos[i]);
        return;
    }
    TChangingObject::AssignTo(Dest);
}

void TPointRef::SwapWith(TChangingObject &Other)
{
    // The type is checked before anything changes, so a wrong partner throws with both points
    // untouched.
    auto *other = dynamic_cast<TPointRef *>(&Other);
    if (!other)
        throw EInvalidClass();
    // Both points are in update while contents are exchanged. The coordinate objects stay with
    // their owners, so their parent links remain right.
    InUpdate(*this, [&] {
        InUpdate(*other, [&] {
            for (size_t i = 0; i < 3; ++i)
                FPos[i]->SwapWith(*other->FPos[i]);
        });
    });
}

// ----- TExpVektor ---------------------------------------------------------------------------

TExpVektor::TExpVektor(TBaseObject *AParent)
    : TChangingObject(AParent)
    , Fx(std::make_unique<TExpDouble>(this))
    , Fy(std::make_unique<TExpDouble>(this))
    , Fz(std::make_unique<TExpDouble>(this))
{
}

TExpVektor::~TExpVektor() = default;

TVektor TExpVektor::AsVektor() const
{
    return TVektor { Fx->Value(), Fy->Value(), Fz->Value() };
}

// Overwrites all three expressions with plain numbers, narrowed to double.
void TExpVektor::SetAsVektor(const TVektor &V)
{
    InUpdate(*this, [&] {
        Fx->SetValue(double(V.x));
        Fy->SetValue(double(V.y));
        Fz->SetValue(double(V.z));
    });
}

void TExpVektor::LoadData(QIODevice &Stream, int V)
{
    TChangingObject::LoadData(Stream, V);
    // X, Y, Z as in StoreData; another order would mix up the coordinates of stored data.
    Fx->Load(Stream);
    Fy->Load(Stream);
    Fz->Load(Stream);
}

void TExpVektor::StoreData(QIODevice &Stream, int V) const
{
    TChangingObject::StoreData(Stream, V);
    Fx->Store(Stream);
    Fy->Store(Stream);
    Fz->Store(Stream);
}

void TExpVektor::ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item)
{
    InUpdate(*this, [&] {
        Fx->ReadIni(Ini, Section, Item + Suffix[0]);
        Fy->ReadIni(Ini, Section, Item + Suffix[1]);
        Fz->ReadIni(Ini, Section, Item + Suffix[2]);
    });
}

void TExpVektor::WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const
{
    Fx->WriteIni(Ini, Section, Item + Suffix[0]);
    Fy->WriteIni(Ini, Section, Item + Suffix[1]);
    Fz->WriteIni(Ini, Section, Item + Suffix[2]);
}

void TExpVektor::AssignTo(TBaseObject &Dest) const
{
    // Any other kind of target is left to the base class.
    if (auto *d = dynamic_cast<TExpVektor *>(&Dest)) {
        d->Fx->Assign(*Fx);
        d->Fy->Assign(*Fy);
        d->Fz->Assign(*Fz);
        return;
    }
    TChangingObject::AssignTo(Dest);
}

void TExpVektor::SwapWith(TChangingObject &Other)
{
    auto *other = dynamic_cast<TExpVektor *>(&Other);
    if (!other)
        throw EInvalidClass();
    InUpdate(*this, [&] {
        InUpdate(*other, [&] {
            Fx->SwapWith(*other->Fx);
            Fy->SwapWith(*other->Fy);
            Fz->SwapWith(*other->Fz);
        });
    });
}

// One shared point for the whole program, created on the first call. Callers get a reference to
// it, so a change made by one is seen by all.
TPointRef &MagicPoint()
{
    static TPointRef point;
    return point;
}
