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

// Red in the lowest byte.
constexpr TNamedColor NamedColors[] = {
    { "Black", 0x000000 },
    { "Maroon", 0x000080 },
    { "Green", 0x008000 },
    { "Olive", 0x008080 },
    { "Navy", 0x800000 },
    { "Purple", 0x800080 },
    { "Teal", 0x808000 },
    { "Gray", 0x808080 },
    { "Silver", 0xC0C0C0 },
    { "Red", 0x0000FF },
    { "Lime", 0x00FF00 },
    { "Yellow", 0x00FFFF },
    { "Blue", 0xFF0000 },
    { "Fuchsia", 0xFF00FF },
    { "Aqua", 0xFFFF00 },
    { "White", 0xFFFFFF },
    { "Window", clWindow },
    { "3DLight", cl3DLight },
    { "Highlight", clHighlight },
    { "BtnFace", clBtnFace },
    { "BtnShadow", clBtnShadow },
    { "BtnHighlight", clBtnHighlight },
    { "3DDkShadow", cl3DDkShadow },
    { "HotLight", clHotLight },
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
    // Narrow enough that the captions beside it keep their room.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(7);
    addItem(Swatch(0), tr("Benutzerdefiniert..."), QVariant(TColor(0)));
    // The colour names are the system's colour identifiers and stay as they are.
    for (const TNamedColor &named : NamedColors)
        addItem(Swatch(named.Value), QString::fromLatin1(named.Name), QVariant(named.Value));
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
