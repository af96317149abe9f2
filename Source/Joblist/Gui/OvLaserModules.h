#pragma once
// Laser control and the two laser devices in the running program. The laser-control
// module holds the one laser control and its toggle action ("Laserbetrieb") and hands it
// to the job-list module; the device modules (pointer, then projector, created after the
// job list) read "Laser.ini" of the configuration folder, write their output files into
// the private temporary folder, register as laser handlers and follow the job list (and
// the projector the clamping of the tables).

#include "Joblist/Gui/OvJoblistModuleClients.h"
#include "Joblist/OvLaserControl.h"

#include <QAction>
#include <QObject>
#include <QPixmap>
#include <memory>

class TLaserDevice;
class TMrBeamSupport;
class TZLaserSupport;

// A handler's picture as the laser-mode actions show it: the colour of its bottom-left
// pixel is transparent. Null for a null picture.
QPixmap LaserActionPixmap(const QImage &Bitmap);

class TdmLaserControlModule : public QObject, public IJoblistModuleClient
{
    Q_OBJECT
public:
    explicit TdmLaserControlModule(QObject *Parent = nullptr);
    ~TdmLaserControlModule() override;

    TLaserControl &LaserControl() { return FLaserControl; }
    // "Laserbetrieb" and its caption-less twin: toggle laser mode of the selected handler.
    // Both show the picture of the last selected handler that has one.
    QAction *ActLasermode;
    QAction *ActLaserModeNoCaption;
    void UpdateActions();

    void JoblistModuleChanged(TdmJoblistModule *Module) override;

private:
    void ShowHandlerPicture(ILaserHandler *Handler);

    // The actions follow laser mode and the selection, whoever changes them.
    class TModeClient : public TEkNamedPersistent, public virtual ILaserModeClient, public virtual ILaserHandlerListClient
    {
    public:
        explicit TModeClient(TdmLaserControlModule &Owner)
            : FOwner(Owner)
        {
        }
        void LaserModeChanged(ILaserHandler *) override { FOwner.UpdateActions(); }
        void LaserListChanged(ILaserHandler *Handler) override
        {
            FOwner.ShowHandlerPicture(Handler);
            FOwner.UpdateActions();
        }

    private:
        TdmLaserControlModule &FOwner;
    };

    TLaserControl FLaserControl;
    TModeClient FModeClient { *this };
    bool FUpdating = false;
};

// The laser control of the running program; null before its module and after it.
TLaserControl *CurrentLaserControl();

// A laser device in its loader step: settings, output folder and laser-control handler.
class TdmLaserDeviceModule : public QObject, public IJoblistModuleClient
{
    Q_OBJECT
public:
    ~TdmLaserDeviceModule() override;
    TLaserDevice &Device() { return *FDevice; }

protected:
    TdmLaserDeviceModule(std::unique_ptr<TLaserDevice> Device, const QString &ObjectName, QObject *Parent);
    // Registers with the laser control and the job-list module; the derived classes call
    // it at the end of their construction (the job list is handed over at once).
    void Register();

private:
    std::unique_ptr<TLaserDevice> FDevice;
};

class TdmMrBeamSupportModule : public TdmLaserDeviceModule
{
    Q_OBJECT
public:
    explicit TdmMrBeamSupportModule(QObject *Parent = nullptr);
    ~TdmMrBeamSupportModule() override;
    TMrBeamSupport &Pointer();
    void JoblistModuleChanged(TdmJoblistModule *Module) override;
};

class TdmZLaserSupportModule : public TdmLaserDeviceModule
{
    Q_OBJECT
public:
    explicit TdmZLaserSupportModule(QObject *Parent = nullptr);
    ~TdmZLaserSupportModule() override;
    TZLaserSupport &Projector();
    void JoblistModuleChanged(TdmJoblistModule *Module) override;
};
