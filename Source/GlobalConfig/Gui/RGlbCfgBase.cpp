#include "GlobalConfig/Gui/RGlbCfgBase.h"

#include <algorithm>

TFrGlbCfgBase::TFrGlbCfgBase(QWidget *parent)
    : QWidget(parent)
{
    resize(320, 240);
    setFocusPolicy(Qt::TabFocus);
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
