#include "GlobalConfig/OvGlbCfgPages.h"

#include "Common/EkInifilesExt.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPanel.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgPrinting.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "GlobalConfig/OvGlbCfgWorkListManager.h"

#include <array>

namespace
{

struct TGlobalConfig {
    std::array<TGlbCfgPageCreator, GlbCfgPageCount> Creators;
    std::unique_ptr<TGlbCfgList> List;
    std::array<std::unique_ptr<TGlbCfgBase>, GlbCfgPageCount> Pages;
};

TGlobalConfig &Config()
{
    static TGlobalConfig config;
    return config;
}

template <class T> T *Page(TGlbCfgPageId Id)
{
    return static_cast<T *>(Config().Pages[size_t(Id)].get());
}

} // namespace

void RegisterGlbCfgPageCreator(TGlbCfgPageId Id, TGlbCfgPageCreator Creator)
{
    Config().Creators[size_t(Id)] = std::move(Creator);
}

void GlobalConfigInitialize(const QString &AProgramFileName)
{
    EK_ASSERT(!GlobalConfigInitialized());
    TGlobalConfig &config = Config();
    config.List = std::make_unique<TGlbCfgList>(AProgramFileName);
    TGlbCfgList *list = config.List.get();
    try {
        for (int i = 0; i < GlbCfgPageCount; ++i) {
            auto &page = config.Pages[size_t(i)];
            switch (TGlbCfgPageId(i)) {
            case TGlbCfgPageId::Pathes: {
                auto pathes = std::make_unique<TGlbCfgPathes>(list);
                LoadSystemSettings(*list->Ini());
                OpenItemDefaultsIni(*pathes);
                page = std::move(pathes);
                break;
            }
            case TGlbCfgPageId::Machines:
                page = std::make_unique<TGlbCfgMachineList>(list, GlbCfgPathes());
                break;
            case TGlbCfgPageId::System:
                page = std::make_unique<TGlbCfgSystem>(list);
                break;
            case TGlbCfgPageId::Panel:
                page = std::make_unique<TGlbCfgPanel>(list);
                break;
            case TGlbCfgPageId::Printing:
                page = std::make_unique<TGlbCfgPrinting>(list);
                break;
            case TGlbCfgPageId::Worklists:
                page = std::make_unique<TGlbCfgWorkListManager>(list, GlbCfgPathes());
                break;
            default:
                if (config.Creators[size_t(i)])
                    page = config.Creators[size_t(i)](list);
                break;
            }
        }
    } catch (...) {
        GlobalConfigFinalize();
        throw;
    }
}

void GlobalConfigFinalize()
{
    TGlobalConfig &config = Config();
    for (int i = GlbCfgPageCount - 1; i >= 0; --i) {
        config.Pages[size_t(i)].reset();
        if (TGlbCfgPageId(i) == TGlbCfgPageId::Pathes)
            FreeItemDefaultsIni();
    }
    config.List.reset();
}

bool GlobalConfigInitialized()
{
    return Config().List != nullptr;
}

TGlbCfgList *GlbCfgList()
{
    return Config().List.get();
}

TGlbCfgBase *GlbCfgPage(TGlbCfgPageId Id)
{
    return Config().Pages[size_t(Id)].get();
}

TGlbCfgPathes *GlbCfgPathes()
{
    return Page<TGlbCfgPathes>(TGlbCfgPageId::Pathes);
}

TGlbCfgMachineList *GlbCfgMachine()
{
    return Page<TGlbCfgMachineList>(TGlbCfgPageId::Machines);
}

TGlbCfgSystem *GlbCfgSystem()
{
    return Page<TGlbCfgSystem>(TGlbCfgPageId::System);
}

TGlbCfgPanel *GlbCfgPanel()
{
    return Page<TGlbCfgPanel>(TGlbCfgPageId::Panel);
}

TGlbCfgPrinting *GlbCfgPrinting()
{
    return Page<TGlbCfgPrinting>(TGlbCfgPageId::Printing);
}

TGlbCfgWorkListManager *GlbCfgWorkListManager()
{
    return Page<TGlbCfgWorkListManager>(TGlbCfgPageId::Worklists);
}
