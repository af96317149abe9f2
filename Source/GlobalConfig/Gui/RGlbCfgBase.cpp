#include "GlobalConfig/Gui/RGlbCfgBase.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

TFrGlbCfgBase::TFrGlbCfgBase(QWidget *parent)
    : QWidget(parent)
{
    resize(320, 240);
    setFocusPolicy(Qt::TabFocus);
}

QLabel *TFrGlbCfgBase::TextLabel(QWidget *Parent, std::function<QString()> Text)
{
    auto *label = new QLabel(Parent); // owned by Parent
    FTexts.Add([label, Text = std::move(Text)] { label->setText(Text()); });
    return label;
}

void TFrGlbCfgBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QWidget::changeEvent(event);
}

namespace
{

std::vector<TGlbCfgFrameClass> &Classes()
{
    static std::vector<TGlbCfgFrameClass> classes;
    return classes;
}

} // namespace

void RegisterGlbCfgFrameClass(const TGlbCfgFrameClass &Class)
{
    UnregisterGlbCfgFrameClass(Class.ClassName);
    auto &classes = Classes();
    const auto at = std::upper_bound(classes.begin(), classes.end(), Class.Order,
        [](int order, const TGlbCfgFrameClass &c) { return order < c.Order; });
    classes.insert(at, Class);
}

void UnregisterGlbCfgFrameClass(const QString &ClassName)
{
    auto &classes = Classes();
    std::erase_if(classes, [&](const TGlbCfgFrameClass &c) { return c.ClassName == ClassName; });
}

const std::vector<TGlbCfgFrameClass> &GlbCfgFrameClasses()
{
    return Classes();
}
