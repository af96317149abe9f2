#include "GlobalConfig/Gui/RGlbCfgFrames.h"

#include "GlobalConfig/Gui/RGlbCfgBase.h"
#include "GlobalConfig/Gui/RGlbCfgDxf.h"
#include "GlobalConfig/Gui/RGlbCfgItemColors.h"
#include "GlobalConfig/Gui/RGlbCfgMachine.h"
#include "GlobalConfig/Gui/RGlbCfgPanel.h"
#include "GlobalConfig/Gui/RGlbCfgPathes.h"
#include "GlobalConfig/Gui/RGlbCfgPrinting.h"
#include "GlobalConfig/Gui/RGlbCfgSystem.h"
#include "GlobalConfig/Gui/RGlbCfgWorkListManager.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgVisualStyle.h"

void RegisterStandardGlbCfgFrames()
{
    RegisterGlbCfgFrameClass({ foSystem, QStringLiteral("TFrGlbCfgSystem"), nullptr,
        [](QWidget *parent) { return new TFrGlbCfgSystem(*GlbCfgSystem(), parent); } });
    RegisterGlbCfgFrameClass({ foPathes, QStringLiteral("TFrGlbCfgPathes"), nullptr,
        [](QWidget *parent) { return new TFrGlbCfgPathes(*GlbCfgPathes(), parent); } });
    RegisterGlbCfgFrameClass({ foPanel, QStringLiteral("TFrGlbCfgPanel"), nullptr,
        [](QWidget *parent) { return new TFrGlbCfgPanel(*GlbCfgPanel(), parent); } });
    RegisterGlbCfgFrameClass({ foItemColors, QStringLiteral("TFrGlbCfgItemColors"),
        [] { return GlbCfgItemColors() != nullptr && GlbCfgVisualStyle() != nullptr; },
        [](QWidget *parent) {
            return new TFrGlbCfgItemColors(*GlbCfgItemColors(), *GlbCfgVisualStyle(), parent);
        } });
    RegisterGlbCfgFrameClass({ foPrinting, QStringLiteral("TFrGlbCfgPrinting"), nullptr,
        [](QWidget *parent) { return new TFrGlbCfgPrinting(*GlbCfgPrinting(), parent); } });
    RegisterGlbCfgFrameClass(
        { foMachine, QStringLiteral("TFrGlbCfgMachine"), nullptr, [](QWidget *parent) {
             return new TFrGlbCfgMachine(*GlbCfgMachine(), *GlbCfgPathes(), parent);
         } });
    RegisterGlbCfgFrameClass({ foWorkListManager, QStringLiteral("TFrGlbCfgWorkListManager"),
        nullptr, [](QWidget *parent) {
            return new TFrGlbCfgWorkListManager(*GlbCfgWorkListManager(), *GlbCfgPathes(), parent);
        } });
    RegisterDxfGlbCfgFrame();
}
