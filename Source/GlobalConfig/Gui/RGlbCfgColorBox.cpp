#include "GlobalConfig/Gui/RGlbCfgColorBox.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QPixmap>

namespace
{

struct TNamedColor {
    const char *Name;
    TColor Value;
};

// Red in the lowest byte; the names are shown translated.
constexpr TNamedColor NamedColors[] = {
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Schwarz"), 0x000000 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Kastanienbraun"), 0x000080 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Grün"), 0x008000 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Oliv"), 0x008080 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Marineblau"), 0x800000 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Purpur"), 0x800080 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Blaugrün"), 0x808000 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Grau"), 0x808080 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Silber"), 0xC0C0C0 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Rot"), 0x0000FF },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Hellgrün"), 0x00FF00 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Gelb"), 0x00FFFF },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Blau"), 0xFF0000 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Fuchsie"), 0xFF00FF },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Aquamarin"), 0xFFFF00 },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Weiß"), 0xFFFFFF },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Fenster"), clWindow },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "3D-Licht"), cl3DLight },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Markierung"), clHighlight },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Schaltfläche"), clBtnFace },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Schaltflächenschatten"), clBtnShadow },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Schaltflächenlicht"), clBtnHighlight },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "3D-Dunkelschatten"), cl3DDkShadow },
    { QT_TRANSLATE_NOOP("TGlbCfgColorBox", "Hervorhebung"), clHotLight },
};

QIcon Swatch(TColor Value)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(ColorBoxQColor(Value));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

} // namespace

QColor ColorBoxQColor(TColor Value)
{
    return ColorToQColor(Value);
}

TGlbCfgColorBox::TGlbCfgColorBox(QWidget *parent)
    : QComboBox(parent)
{
    // As wide as its longest colour name, so that a chosen name shows whole
    // ("Schaltflächenschatten" was cut in the middle, "Markierung" at its end).
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addItem(Swatch(0), tr("Benutzerdefiniert..."), QVariant(TColor(0)));
    for (const TNamedColor &named : NamedColors)
        addItem(Swatch(named.Value), tr(named.Name), QVariant(named.Value));
    setCurrentIndex(-1);
}

TColor TGlbCfgColorBox::Color() const
{
    return currentIndex() < 0 ? TColor(0) : TColor(currentData().toInt());
}

TColor TGlbCfgColorBox::CustomColor() const
{
    return TColor(itemData(CustomEntry).toInt());
}

void TGlbCfgColorBox::SetCustomColor(TColor Value)
{
    setItemData(CustomEntry, QVariant(Value));
    setItemIcon(CustomEntry, Swatch(Value));
}

void TGlbCfgColorBox::SetColor(TColor Value)
{
    for (int i = CustomEntry + 1; i < count(); ++i) {
        if (TColor(itemData(i).toInt()) == Value) {
            setCurrentIndex(i);
            return;
        }
    }
    SelectCustomColor(Value);
}

void TGlbCfgColorBox::SelectCustomColor(TColor Value)
{
    SetCustomColor(Value);
    setCurrentIndex(CustomEntry);
}

void TGlbCfgColorBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setItemText(CustomEntry, tr("Benutzerdefiniert..."));
    QComboBox::changeEvent(event);
}

void TGlbCfgColorBox::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    Q_EMIT ColorDialogRequested();
}
