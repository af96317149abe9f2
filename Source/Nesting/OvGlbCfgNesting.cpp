/*
 * Moves the nesting settings between memory and an INI file and offers them as a page of the
 * global configuration. The page registers with its list when built and unregisters when
 * destroyed; loading and saving pass through to a settings object made on first use. The creator
 * handed over at registration and the later lookup share one page id, which is how callers reach
 * the running page.
 */
#include "OvGlbCfgNesting.h"

#include "Common/EkInifilesExt.h"
#include "GlobalConfig/OvGlbCfgPages.h"

#include <QRandomGenerator>

namespace
{

const QString CutConfigSection = QStringLiteral("CutConfig");

// The upper bound is exclusive, so seeds run from 0 to 2147483646 and fit an int.
int NewCutConfigSeed()
{
    return static_cast<int>(QRandomGenerator::global()->bounded(2147483647));
}

} // namespace

TCutConfig::TCutConfig()
    : RandomSeed(NewCutConfigSeed())
{
}

void TCutConfig::LoadFromIni(const TCustomIniFile &Ini)
{
    // A fresh object supplies the fallbacks, so a key missing from the file resets its member to
    // the default instead of keeping the present value.
    const TCutConfig d;
    const auto f = [&](const char *Key, Extended Default) {
        return static_cast<Extended>(Ini.ReadFloat(CutConfigSection, QLatin1String(Key), static_cast<double>(Default)));
    };
    const auto i = [&](const char *Key, int Default) { return Ini.ReadInteger(CutConfigSection, QLatin1String(Key), Default); };
    DefDimX = f("DefDimX", d.DefDimX);
    DefDimY = f("DefDimY", d.DefDimY);
    DefDimZ = f("DefDimZ", d.DefDimZ);
    DefTrimX = f("DefTrimX", d.DefTrimX);
    DefTrimY = f("DefTrimY", d.DefTrimY);
    DefMarginX = f("DefMarginX", d.DefMarginX);
    DefMarginY = f("DefMarginY", d.DefMarginY);
    PanelMinX = f("PanelMinX", d.PanelMinX);
    PanelMinY = f("PanelMinY", d.PanelMinY);
    PanelMaxX = f("PanelMaxX", d.PanelMaxX);
    PanelMaxY = f("PanelMaxY", d.PanelMaxY);
    // The fallback is 0, which means "not set": with no key and PanelMaxX at 3660, MaxCutX()
    // returns 3660.
    FMaxCutX = f("MaxCutX", 0);
    FMaxCutY = f("MaxCutY", 0);
    MinSpareX = f("MinSpareX", d.MinSpareX);
    MinSpareY = f("MinSpareY", d.MinSpareY);
    MinSpareArea = f("MinSpareArea", d.MinSpareArea);
    MinDimX = f("MinDimX", d.MinDimX);
    MinDimY = f("MinDimY", d.MinDimY);
    CutWidth = Ini.ReadFloat(CutConfigSection, QStringLiteral("CutWidth"), d.CutWidth);
    ToolType = i("ToolType", d.ToolType);
    // A missing seed is drawn anew (the default object drew one).
    RandomSeed = i("RandomSeed", d.RandomSeed);
    OptimizationLevel = i("OptimizationLevel", d.OptimizationLevel);
    TimeToWaitForOptimum = i("TimeToWaitForOptimum", d.TimeToWaitForOptimum);
    UseRelativePathNames = Ini.ReadBool(CutConfigSection, QStringLiteral("UseRelativePathNames"), d.UseRelativePathNames);
}

void TCutConfig::SaveToIni(TCustomIniFile &Ini) const
{
    const auto f = [&](const char *Key, Extended Value) {
        Ini.WriteFloat(CutConfigSection, QLatin1String(Key), static_cast<double>(Value));
    };
    const auto i = [&](const char *Key, int Value) { Ini.WriteInteger(CutConfigSection, QLatin1String(Key), Value); };
    f("DefDimX", DefDimX);
    f("DefDimY", DefDimY);
    f("DefDimZ", DefDimZ);
    f("DefTrimX", DefTrimX);
    f("DefTrimY", DefTrimY);
    f("DefMarginX", DefMarginX);
    f("DefMarginY", DefMarginY);
    f("PanelMinX", PanelMinX);
    f("PanelMinY", PanelMinY);
    f("PanelMaxX", PanelMaxX);
    f("PanelMaxY", PanelMaxY);
    // The raw fields are written, not the results of MaxCutX() and MaxCutY(). Writing 3660 in
    // place of a stored 0 would pin the longest cut there, even after PanelMaxX is changed to
    // 4000.
    f("MaxCutX", FMaxCutX);
    f("MaxCutY", FMaxCutY);
    f("MinSpareX", MinSpareX);
    f("MinSpareY", MinSpareY);
    f("MinSpareArea", MinSpareArea);
    f("MinDimX", MinDimX);
    f("MinDimY", MinDimY);
    Ini.WriteFloat(CutConfigSection, QStringLiteral("CutWidth"), CutWidth);
    i("ToolType", ToolType);
    // With the seed in the file, the next load gets the same one back instead of a new random one.
    i("RandomSeed", RandomSeed);
    i("OptimizationLevel", OptimizationLevel);
    i("TimeToWaitForOptimum", TimeToWaitForOptimum);
    Ini.WriteBool(CutConfigSection, QStringLiteral("UseRelativePathNames"), UseRelativePathNames);
}

TGlbCfgNesting::TGlbCfgNesting(TGlbCfgList *ACfgList)
{
    Register(ACfgList);
}

TGlbCfgNesting::~TGlbCfgNesting()
{
    Unregister();
}

TCutConfig &TGlbCfgNesting::CutConfig()
{
    // Made on first use, so a page that was never loaded still hands out defaults. The page owns
    // the object, and the returned reference ends with the page.
    if (!FCutConfig)
        FCutConfig = std::make_unique<TCutConfig>();
    return *FCutConfig;
}

void TGlbCfgNesting::LoadFromIni(TCustomIniFile &Ini)
{
    CutConfig().LoadFromIni(Ini);
}

void TGlbCfgNesting::SaveToIni(TCustomIniFile &Ini)
{
    CutConfig().SaveToIni(Ini);
}

void TGlbCfgNesting::MaterialDBChanged()
{
    Notifier().IterateClients(
        [](IInterface *Client, int) {
            // Clients of other kinds yield null here and are passed over.
            if (auto *c = Supports<INotifyMaterialDBChanged>(Client))
                c->MaterialDBChanged();
        },
        0);
}

void RegisterNestingPage()
{
    // Only the creator is handed over here; the page itself comes into being when the creator is
    // called with its list.
    RegisterGlbCfgPageCreator(TGlbCfgPageId::Nesting,
        [](TGlbCfgList *List) { return std::make_unique<TGlbCfgNesting>(List); });
}

TGlbCfgNesting *GlbCfgNesting()
{
    // The cast also gives null if the page found under this id is of another type, so callers
    // check the result before use.
    return dynamic_cast<TGlbCfgNesting *>(GlbCfgPage(TGlbCfgPageId::Nesting));
}
