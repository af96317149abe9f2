#include "ItemTypes/OvItemSizeCheck.h"

#include "Common/OvBaseObjects.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"

#include <QCoreApplication>
#include <cmath>

namespace
{

enum class TSizeRule { NotNegative, Positive };

// A size as the message shows it: the expression that gave it, then its value.
QString SizeShown(const QString &Name, const TExpDouble &Size)
{
    QString value = QString::number(std::round(double(Size.Value()) * 1000) / 1000 + 0.0);
    if (Size.HasExpression())
        value = QStringLiteral("%1 = %2").arg(Size.EditExpression(), value);
    return QCoreApplication::translate("TItemSizeCheck", "%1 %2 mm kann nicht gefertigt werden").arg(Name, value);
}

// A value of a loop as the message shows it: the expression that gave it, then its value.
QString ShownNumber(const TExpDouble &Value)
{
    QString value = QString::number(std::round(double(Value.Value()) * 1000) / 1000 + 0.0);
    if (Value.HasExpression())
        value = QStringLiteral("%1 = %2").arg(Value.EditExpression(), value);
    return value;
}

// A count as the message shows it: the expression that gave it, then its value.
QString CountShown(const QString &Name, const TExpInteger &Count)
{
    QString value = QString::number(Count.Value());
    if (Count.HasExpression())
        value = QStringLiteral("%1 = %2").arg(Count.EditExpression(), value);
    return QCoreApplication::translate("TItemSizeCheck", "%1 %2 kann nicht gefertigt werden").arg(Name, value);
}

// The first of the sizes that breaks its rule, as the message names it.
class TSizeRules
{
public:
    // A count (holes of a row, depth passes, turns of a helix) follows the rule of the
    // sizes: below 0 nothing is made, and 0 where the item would then make nothing.
    TSizeRules &Check(const char *Name, const TExpInteger &Count, TSizeRule Rule)
    {
        if (!FRefusal.isEmpty())
            return *this;
        const qint32 v = Count.Value();
        if (v < 0 || (Rule == TSizeRule::Positive && v == 0))
            FRefusal = CountShown(QCoreApplication::translate("TItemSizeCheck", Name), Count);
        return *this;
    }
    // Why the item makes nothing, when its own sizes do not say it.
    void Refuse(const QString &Why)
    {
        if (FRefusal.isEmpty())
            FRefusal = Why;
    }
    TSizeRules &Check(const char *Name, const TExpDouble &Size, TSizeRule Rule)
    {
        if (!FRefusal.isEmpty())
            return *this;
        const double v = double(Size.Value());
        const bool broken = !std::isfinite(v) || v < 0 || (Rule == TSizeRule::Positive && v == 0);
        if (broken)
            FRefusal = SizeShown(QCoreApplication::translate("TItemSizeCheck", Name), Size);
        return *this;
    }
    const QString &Refusal() const { return FRefusal; }

private:
    QString FRefusal;
};

} // namespace

QString ItemSizeRefusal(const TItemBase &Item)
{
    TSizeRules rules;
    constexpr auto positive = TSizeRule::Positive;
    constexpr auto notNegative = TSizeRule::NotNegative;
    if (const auto *row = dynamic_cast<const TItemLochreihe *>(&Item)) {
        // A grid of 0 matters only where a second hole is placed by it.
        const bool gridPlaces = !row->C_Count() || row->Count().Value() > 1;
        rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Durchmesser"), row->Diameter(), notNegative)
            .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Rasterweite"), row->Grid(), gridPlaces ? positive : notNegative);
        if (row->C_Count())
            rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Anzahl"), row->Count(), positive);
        else
            rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Rand"), row->Margin(), notNegative);
    } else if (const auto *drilling = dynamic_cast<const TItemBohrung *>(&Item)) {
        rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Durchmesser"), drilling->Diameter(), notNegative);
    } else if (const auto *groove = dynamic_cast<const TItemNut *>(&Item)) {
        rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Breite"), groove->Width(), notNegative);
    } else if (const auto *pocket = dynamic_cast<const TItemTasche *>(&Item)) {
        if (const auto *circle = dynamic_cast<const TItemKT *>(&Item))
            rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Durchmesser"), circle->Diameter(), positive);
        if (const auto *rectangle = dynamic_cast<const TItemRT *>(&Item))
            rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Breite"), rectangle->Width(), positive)
                .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Höhe"), rectangle->Height(), positive)
                .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Rundung"), rectangle->Radius(), notNegative);
        rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Werkzeugdurchmesser"), pocket->ToolDiam(), notNegative)
            .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Schrittweite"), pocket->DeltaDepth(), notNegative)
            // 0 passes: the depth is taken in steps of the step width.
            .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Anzahl Schritte"), pocket->DeltaCount(), notNegative);
    } else if (const auto *text = dynamic_cast<const TItemText *>(&Item)) {
        rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Schrifthöhe"), text->TextHeight(), positive)
            .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Werkzeugdurchmesser"), text->Diameter(), notNegative);
    } else if (const auto *contour = dynamic_cast<const TItemKontur *>(&Item)) {
        rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Werkzeugdurchmesser"), contour->Diameter(), notNegative)
            .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Schrittweite"), contour->DeltaDepth(), notNegative)
            .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Anzahl Schritte"), contour->DeltaCount(), notNegative)
            .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Anfahrabstand"), contour->Anfahr().Distance(), notNegative)
            .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Abfahrabstand"), contour->Abfahr().Distance(), notNegative);
    } else if (const auto *ellipse = dynamic_cast<const TItemEllipse *>(&Item)) {
        rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Radius 1"), ellipse->Radius1(), positive)
            .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Radius 2"), ellipse->Radius2(), positive);
    } else if (const auto *arc = dynamic_cast<const TItemArc *>(&Item)) {
        rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Windungen"), arc->ArcDef().Turns(), notNegative);
    } else if (const auto *loop = dynamic_cast<const TItemLoop *>(&Item)) {
        // The passes a loop makes: none when its step is 0 or leads away from its end.
        const double from = loop->InitialValue().Value();
        const double to = loop->FinalValue().Value();
        const double step = loop->StepValue().Value();
        if (!(std::fabs(step) >= 1e-12 && to != from && (step > 0) == (to > from)))
            rules.Refuse(QCoreApplication::translate("TItemSizeCheck",
                "Schrittwert %1 von %2 bis %3 ergibt keinen Durchlauf")
                             .arg(ShownNumber(loop->StepValue()), ShownNumber(loop->InitialValue()),
                                 ShownNumber(loop->FinalValue())));
    } else if (const auto *panel = dynamic_cast<const TItemPanel *>(&Item)) {
        rules.Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Länge"), panel->Dim().X(), positive)
            .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Breite"), panel->Dim().Y(), positive)
            // A thickness of 0 is a board whose thickness no file gave (a DXF drawing
            // without one): the machine takes it from the table, as a job list does.
            .Check(QT_TRANSLATE_NOOP("TItemSizeCheck", "Dicke"), panel->Dim().Z(), notNegative);
    }
    return rules.Refusal();
}
