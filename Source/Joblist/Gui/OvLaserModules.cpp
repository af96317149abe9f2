/*
 * Links the laser control and the laser devices to the job list while the program runs. The
 * control module publishes its control through a file-level pointer that a device module reads
 * once, while it is built, so the control module has to exist first. The modules then enter
 * themselves as job-list clients and get the job-list module, or null, in JoblistModuleChanged.
 * Their destructors leave that client list first.
 */
#include "Joblist/Gui/OvLaserModules.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "Joblist/OvJoblistImpl.h"
#include "Joblist/OvLaserDevices.h"

#include <QDir>
#include <QIcon>
#include <QImage>

namespace
{
TLaserControl *LaserModulesCurrentControl = nullptr;

QString LaserModulesConfigFile()
{
    const TGlbCfgPathes *pathes = GlbCfgPathes();
    return pathes ? QDir(pathes->FullConfDir()).filePath(QStringLiteral("Laser.ini")) : QString();
}

QString LaserModulesPictureDir()
{
    const TGlbCfgPathes *pathes = GlbCfgPathes();
    return pathes ? pathes->FullPrgBmpDir() : QString();
}

// Without a path configuration this falls back to the system's temporary folder, not to an empty
// name.
QString LaserModulesTempDir()
{
    const TGlbCfgPathes *pathes = GlbCfgPathes();
    return pathes ? pathes->FullTempDir() : QDir::tempPath();
}
} // namespace

QPixmap LaserActionPixmap(const QImage &Bitmap)
{
    if (Bitmap.isNull())
        return {};
    QImage image = Bitmap.convertToFormat(QImage::Format_ARGB32);
    // The mask drops alpha, so only colour counts: with 0xFFFF00FF in the corner, 0x80FF00FF
    // matches too. Matching pixels inside the picture also become transparent.
    const QRgb transparent = image.pixel(0, image.height() - 1) & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & RGB_MASK) == transparent)
                line[x] = 0;
    }
    return QPixmap::fromImage(image);
}

TLaserControl *CurrentLaserControl()
{
    return LaserModulesCurrentControl;
}

TdmLaserControlModule::TdmLaserControlModule(QObject *Parent)
    : QObject(Parent)
{
    setObjectName(QStringLiteral("dmLaserControl"));
    ActLasermode = new QAction(tr("Laserbetrieb"), this);
    ActLaserModeNoCaption = new QAction(this);
    for (QAction *a : { ActLasermode, ActLaserModeNoCaption }) {
        a->setCheckable(true);
        // Qt does not emit triggered for setChecked, so UpdateActions cannot set off another
        // toggle.
        connect(a, &QAction::triggered, this, [this] {
            if (!FLaserControl.Suspended)
                FLaserControl.Toggle();
            // Qt has already flipped the clicked action's check mark; this restores the real mode
            // when nothing was toggled.
            UpdateActions();
        });
    }
    LaserModulesCurrentControl = &FLaserControl;
    FLaserControl.AddClient(&FModeClient);
    UpdateActions();
    AddJoblistModuleClient(this);
}

TdmLaserControlModule::~TdmLaserControlModule()
{
    RemoveJoblistModuleClient(this);
    // FModeClient is declared after FLaserControl and so destroyed before it; it must leave the
    // client list while both exist.
    FLaserControl.RemoveClient(&FModeClient);
    if (LaserModulesCurrentControl == &FLaserControl)
        LaserModulesCurrentControl = nullptr;
}

void TdmLaserControlModule::UpdateActions()
{
    // (Selecting a handler here tells the clients, which call back: once is enough.)
    if (FUpdating)
        return;
    // A callback during UpdateSelection returns early, yet loses nothing: the states are read
    // below, after the selection is done.
    FUpdating = true;
    FLaserControl.UpdateSelection();
    FUpdating = false;
    for (QAction *a : { ActLasermode, ActLaserModeNoCaption }) {
        a->setEnabled(!FLaserControl.Suspended && FLaserControl.GetEnabled());
        a->setChecked(FLaserControl.GetActive());
    }
}

void TdmLaserControlModule::ShowHandlerPicture(ILaserHandler *Handler)
{
    // A handler without a picture leaves the one shown before.
    const QPixmap picture = Handler ? LaserActionPixmap(Handler->GetBitmap()) : QPixmap();
    if (picture.isNull())
        return;
    const QIcon icon(picture);
    for (QAction *a : { ActLasermode, ActLaserModeNoCaption })
        a->setIcon(icon);
}

void TdmLaserControlModule::JoblistModuleChanged(TdmJoblistModule *Module)
{
    if (Module)
        Module->SetLaserControl(&FLaserControl);
}

TdmLaserDeviceModule::TdmLaserDeviceModule(std::unique_ptr<TLaserDevice> Device, const QString &ObjectName, QObject *Parent)
    : QObject(Parent)
    , FDevice(std::move(Device))
{
    setObjectName(ObjectName);
    FDevice->ReadSettings(LaserModulesConfigFile());
    FDevice->SetTempDir(LaserModulesTempDir());
    FDevice->LoadBitmap(LaserModulesPictureDir());
}

TdmLaserDeviceModule::~TdmLaserDeviceModule()
{
    FDevice->SetActive(false);
    FDevice->SetLaserControl(nullptr);
}

void TdmLaserDeviceModule::Register()
{
    FDevice->SetLaserControl(CurrentLaserControl());
    // Too early in the base constructor: the hand-over calls JoblistModuleChanged, whose override
    // is in force only once the derived constructor runs.
    AddJoblistModuleClient(this);
}

TdmMrBeamSupportModule::TdmMrBeamSupportModule(QObject *Parent)
    : TdmLaserDeviceModule(std::make_unique<TMrBeamSupport>(), QStringLiteral("dmMrBeamSupport"), Parent)
{
    Register();
}

TdmMrBeamSupportModule::~TdmMrBeamSupportModule()
{
    // Leaving the list first keeps a later change from handing the job list back after it is
    // cleared. The base destructor would be too late, since this override is gone by then.
    RemoveJoblistModuleClient(this);
    Pointer().SetJoblist(nullptr);
}

TMrBeamSupport &TdmMrBeamSupportModule::Pointer()
{
    return static_cast<TMrBeamSupport &>(Device());
}

void TdmMrBeamSupportModule::JoblistModuleChanged(TdmJoblistModule *Module)
{
    Pointer().SetJoblist(Module ? &Module->Joblist() : nullptr);
}

TdmZLaserSupportModule::TdmZLaserSupportModule(QObject *Parent)
    : TdmLaserDeviceModule(std::make_unique<TZLaserSupport>(), QStringLiteral("dmZLaserSupport"), Parent)
{
    Register();
}

TdmZLaserSupportModule::~TdmZLaserSupportModule()
{
    RemoveJoblistModuleClient(this);
    Projector().SetJoblist(nullptr);
    Projector().SetTableControl(nullptr);
}

TZLaserSupport &TdmZLaserSupportModule::Projector()
{
    return static_cast<TZLaserSupport &>(Device());
}

void TdmZLaserSupportModule::JoblistModuleChanged(TdmJoblistModule *Module)
{
    // The table control is reached through the job list, so a null module clears both. It is set
    // first, so the projector has it when the job list arrives.
    Projector().SetTableControl(Module ? Module->Joblist().TableControl() : nullptr);
    Projector().SetJoblist(Module ? &Module->Joblist() : nullptr);
}
