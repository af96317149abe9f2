/*
 * Implements items that hold lines of text, with TItemDIN and TItem2DLaser as concrete kinds, and
 * a probing item without data of its own. TItemAbstractText keeps the lines and moves them to and
 * from binary streams and INI sections; TItemDIN calls it first in each load and store, then adds
 * its tool type and tool id. Which of those two fields a stream holds depends on the version
 * number, so GetStoreVersion must raise that number before StoreData if they are not to be
 * dropped. Visitors are offered the most derived interface first, and RegisterOvItemIsoCodeTypes
 * hands the class records to the registry.
 */
#include "ItemTypes/OvItemIsoCodeTypes.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"

namespace
{

// First stream versions that hold the tool type and the tool id. StoreData and LoadData test the
// same constants, so a changed value would make existing streams read out of step.
constexpr int cVersionTooltype = 53;
constexpr int cIsoVersionToolId = 56;

} // namespace

// ----- TItemAbstractText --------------------------------------------------------------------

void TItemAbstractText::Accept(IInterface *Visitor)
{
    // A visitor without this interface falls through to the base class. Since TItemDIN and
    // TItem2DLaser end up here in the same way, one visitor for abstract text can serve both.
    if (auto *v = Supports<IItemAbstractTextVisitor>(Visitor))
        v->VisitItemAbstractText(this);
    else
        TItemBase::Accept(Visitor);
}

void TItemAbstractText::SetLines(const QStringList &Value)
{
    // Equal text returns early, so setting the same lines again does not report a change.
    if (Value == FLines)
        return;
    FLines = Value;
    Changed();
}

void TItemAbstractText::LoadData(QIODevice &Stream, int V)
{
    TItemBase::LoadData(Stream, V);
    // Assigns the field directly instead of through SetLines, so this line does not call
    // Changed().
    FLines = ReadStreamStrings(Stream);
}

void TItemAbstractText::StoreData(QIODevice &Stream, int V) const
{
    TItemBase::StoreData(Stream, V);
    WriteStreamStrings(Stream, FLines);
}

void TItemAbstractText::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemBase::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        const int count = Ini.ReadInteger(Section, QStringLiteral("Count"), 0);
        QStringList lines;
        for (int i = 1; i <= count; ++i) {
            const QString key = QString::number(i);
            // A count far beyond the keys present must not allocate or loop on nothing.
            if (!Ini.ValueExists(Section, key))
                break;
            lines.append(Ini.ReadString(Section, key, QString()));
        }
        SetLines(lines);
    });
}

void TItemAbstractText::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemBase::SaveToIniPrim(Ini, Section);
    // The old Count must be read before it is overwritten, because it tells how many numbered keys
    // to remove. With five old lines and three new ones, keys 4 and 5 would otherwise stay behind
    // in the section.
    const int old = Ini.ReadInteger(Section, QStringLiteral("Count"), 0);
    for (int i = 1; i <= old; ++i) {
        const QString key = QString::number(i);
        if (!Ini.ValueExists(Section, key))
            break;
        Ini.DeleteKey(Section, key);
    }
    Ini.WriteInteger(Section, QStringLiteral("Count"), int(FLines.size()));
    for (int i = 0; i < FLines.size(); ++i)
        Ini.WriteString(Section, QString::number(i + 1), FLines[i]);
}

// ----- TItemDIN -----------------------------------------------------------------------------

TItemDIN::TItemDIN(TBaseObject *AParent)
    : TItemAbstractText(AParent)
    , FTooltype(std::make_unique<TExpInteger>(this))
    , FToolId(std::make_unique<TExpString>(this))
{
    SetInfo(QStringLiteral("DIN"));
}

TItemDIN::~TItemDIN() = default;

TItemClass TItemDIN::Class()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // and is the same on each call.
    static const TItemClassInfo info { QStringLiteral("TItemDIN"), 23, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> { return std::make_unique<TItemDIN>(P); },
        [](int) { return QStringLiteral("3.1.1"); }, {}, QStringLiteral("DIN-Code"), nullptr };
    return &info;
}

void TItemDIN::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemDINVisitor>(Visitor))
        v->VisitItemDIN(this);
    else
        TItemAbstractText::Accept(Visitor);
}

QString TItemDIN::GetDefaultCaption() const
{
    return QStringLiteral("DIN-Code");
}

// V is raised here, not lowered. With V = 50, tool type 0 and a tool id, the first test leaves 50
// and the second gives 56; the tool type is then written too, as 56 is above 53. An expression
// counts even when its value is 0, and a tool id of blanks counts as empty.
void TItemDIN::GetStoreVersion(int &V) const
{
    TItemAbstractText::GetStoreVersion(V);
    if (V < cVersionTooltype && (FTooltype->HasExpression() || FTooltype->Value() != 0))
        V = cVersionTooltype;
    if (V < cIsoVersionToolId && !FToolId->Value().trimmed().isEmpty())
        V = cIsoVersionToolId;
}

void TItemDIN::LoadData(QIODevice &Stream, int V)
{
    TItemAbstractText::LoadData(Stream, V);
    // Fields newer than the stream are not touched and keep the value they had before loading.
    if (V >= cVersionTooltype)
        FTooltype->Load(Stream);
    if (V >= cIsoVersionToolId)
        FToolId->Load(Stream);
}

void TItemDIN::StoreData(QIODevice &Stream, int V) const
{
    TItemAbstractText::StoreData(Stream, V);
    if (V >= cVersionTooltype)
        FTooltype->Store(Stream);
    if (V >= cIsoVersionToolId)
        FToolId->Store(Stream);
}

void TItemDIN::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemAbstractText::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        FTooltype->ReadIni(Ini, Section, QStringLiteral("Tooltype"));
        FToolId->ReadIni(Ini, Section, QStringLiteral("ToolID"));
    });
}

void TItemDIN::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemAbstractText::SaveToIniPrim(Ini, Section);
    FTooltype->WriteIni(Ini, Section, QStringLiteral("Tooltype"));
    FToolId->WriteIni(Ini, Section, QStringLiteral("ToolID"));
}

// ----- TItem2DLaser -------------------------------------------------------------------------

TItem2DLaser::TItem2DLaser(TBaseObject *AParent)
    : TItemAbstractText(AParent)
{
    SetInfo(QStringLiteral("2DLaser"));
}

TItemClass TItem2DLaser::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItem2DLaser"), 31, 53,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> {
            return std::make_unique<TItem2DLaser>(P);
        },
        [](int) { return QStringLiteral("3.1.2"); }, {}, QStringLiteral("2D-Laserdaten"), nullptr };
    return &info;
}

void TItem2DLaser::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItem2DLaserVisitor>(Visitor))
        v->VisitItem2DLaser(this);
    else
        TItemAbstractText::Accept(Visitor);
}

QString TItem2DLaser::GetDefaultCaption() const
{
    return QStringLiteral("2D-Laserdaten");
}

// ----- TItemProbe ---------------------------------------------------------------------------

TItemProbe::TItemProbe(TBaseObject *AParent)
    : TItemBase(AParent)
{
    DoSetPriority(0);
}

TItemClass TItemProbe::Class()
{
    static const TItemClassInfo info { QStringLiteral("TItemProbe"), 40, 58,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> {
            return std::make_unique<TItemProbe>(P);
        },
        [](int) { return QStringLiteral("3.1.3"); }, {}, QStringLiteral("Tastung"), nullptr };
    return &info;
}

void TItemProbe::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemProbeVisitor>(Visitor))
        v->VisitItemProbe(this);
    else
        TItemBase::Accept(Visitor);
}

QString TItemProbe::GetDefaultCaption() const
{
    return QStringLiteral("Tastung");
}

void RegisterOvItemIsoCodeTypes()
{
    // TItemAbstractText is left out because it is just the shared base and has no class record.
    ItemRegistry().RegisterItem(0, TItemDIN::Class());
    ItemRegistry().RegisterItem(0, TItem2DLaser::Class());
    ItemRegistry().RegisterItem(0, TItemProbe::Class());
}
