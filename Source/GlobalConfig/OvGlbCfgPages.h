#pragma once
// The global configuration of the running program: the one configuration list and its
// pages, created in a fixed order (the order of loading, saving, reloading and backup)
// and freed in the reverse order.
//
// The order is an explicit list, not the order of static initialisation (which C++
// leaves unspecified across files):
//   visual style, folders and files, machines, system, backup, DXF, item colours,
//   nesting, panel, printing, work lists.
// The pages of this library are created by GlobalConfigInitialize itself; pages that
// live in other libraries register a creator for their slot before it runs.

#include "GlobalConfig/OvGlbCfgBase.h"

#include <functional>

class TGlbCfgMachineList;
class TGlbCfgPanel;
class TGlbCfgPathes;
class TGlbCfgPrinting;
class TGlbCfgSystem;
class TGlbCfgWorkListManager;

enum class TGlbCfgPageId {
    VisualStyle,
    Pathes,
    Machines,
    System,
    Backup,
    DXF,
    ItemColors,
    Nesting,
    Panel,
    Printing,
    Worklists
};
constexpr int GlbCfgPageCount = 11;

using TGlbCfgPageCreator = std::function<std::unique_ptr<TGlbCfgBase>(TGlbCfgList *)>;

// Registers the creator of a page that lives in another library (visual style, backup,
// DXF, item colours, nesting). Call before GlobalConfigInitialize.
void RegisterGlbCfgPageCreator(TGlbCfgPageId Id, TGlbCfgPageCreator Creator);

// Creates the configuration list (which opens the application INI file of
// AProgramFileName, by default the running program) and every page in the order above;
// right after the folders page the page-less settings of section `System` are read and
// the item-defaults file is opened. Raises EIniFileNotFound when no INI file exists.
void GlobalConfigInitialize(const QString &AProgramFileName = QString());
// Frees the pages in reverse order (each saves into the INI object), frees the
// item-defaults file and then the list, which writes the INI file once.
void GlobalConfigFinalize();
bool GlobalConfigInitialized();

// The global objects; null outside Initialize..Finalize.
TGlbCfgList *GlbCfgList();
TGlbCfgBase *GlbCfgPage(TGlbCfgPageId Id);
TGlbCfgPathes *GlbCfgPathes();
TGlbCfgMachineList *GlbCfgMachine();
TGlbCfgSystem *GlbCfgSystem();
TGlbCfgPanel *GlbCfgPanel();
TGlbCfgPrinting *GlbCfgPrinting();
TGlbCfgWorkListManager *GlbCfgWorkListManager();
