#include "ItemTypes/OvItemCaptionTexts.h"

#include "ItemTypes/OvItemBaseTypes.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace
{

const char *const cItemCaptionContext = "TItemCaption";

// The captions the item registry gives (class captions and the captions per type id),
// listed for the language files.
[[maybe_unused]] const char *const cItemCaptions[] = {
    QT_TRANSLATE_NOOP("TItemCaption", "2D-Laserdaten"),
    QT_TRANSLATE_NOOP("TItemCaption", "3D Ebene"),
    QT_TRANSLATE_NOOP("TItemCaption", "Bohrung"),
    QT_TRANSLATE_NOOP("TItemCaption", "DIN-Code"),
    QT_TRANSLATE_NOOP("TItemCaption", "Ellipsenbogen"),
    QT_TRANSLATE_NOOP("TItemCaption", "Externe Gruppe"),
    QT_TRANSLATE_NOOP("TItemCaption", "Fräsbogen"),
    QT_TRANSLATE_NOOP("TItemCaption", "Fräslinie"),
    QT_TRANSLATE_NOOP("TItemCaption", "Gruppe"),
    QT_TRANSLATE_NOOP("TItemCaption", "Karnisbogen"),
    QT_TRANSLATE_NOOP("TItemCaption", "Konsole (einfach)"),
    QT_TRANSLATE_NOOP("TItemCaption", "Konsole"),
    QT_TRANSLATE_NOOP("TItemCaption", "Konturstartpunkt"),
    QT_TRANSLATE_NOOP("TItemCaption", "Kreistasche"),
    QT_TRANSLATE_NOOP("TItemCaption", "Lochreihe"),
    QT_TRANSLATE_NOOP("TItemCaption", "Nut/Schnitt"),
    QT_TRANSLATE_NOOP("TItemCaption", "Platte"),
    QT_TRANSLATE_NOOP("TItemCaption", "Polyline"),
    QT_TRANSLATE_NOOP("TItemCaption", "Rechtecktasche"),
    QT_TRANSLATE_NOOP("TItemCaption", "Sauger eckig"),
    QT_TRANSLATE_NOOP("TItemCaption", "Sauger rund"),
    QT_TRANSLATE_NOOP("TItemCaption", "Sauger"),
    QT_TRANSLATE_NOOP("TItemCaption", "Tastung"),
    QT_TRANSLATE_NOOP("TItemCaption", "Textfräsung"),
    QT_TRANSLATE_NOOP("TItemCaption", "Werkstück"),
    QT_TRANSLATE_NOOP("TItemCaption", "Wiederholung"),
};

} // namespace

QString ItemCaptionText(const QString &Caption)
{
    return QCoreApplication::translate(cItemCaptionContext, Caption.toUtf8().constData());
}

QString ItemShownCaption(const TItemBase &Item)
{
    return Item.Info().trimmed().isEmpty() ? ItemCaptionText(Item.GetDefaultCaption()) : Item.GetCaption();
}
