#pragma once
// The two laser devices that show the operator where to put things: the projector draws
// the outline of every workpiece of the job list as an HPGL-like command string, the
// pointer points at every suction-cup position ("ZT x,y,z;"). Both start their string with
// their initialisation commands, write it to their own file in the private temporary
// folder when switched on ("ZLaser.Out" for the projector, "MrBeam.Out" for the pointer)
// and send it over their serial port when one is configured. Both are handlers of the
// laser control; the pointer's laser mode is not an NC-code mode. Each shows its own
// picture ("ZLaser.bmp", "MrBeam.bmp" from the program picture folder) on the laser-mode
// actions while selected.

#include "Common/EkBaseTypes.h"
#include "Joblist/OvJoblistTypes.h"
#include "Joblist/OvLaserControl.h"
#include "Joblist/OvTableControlImpl.h"

#include <QSerialPort>
#include <QString>
#include <functional>
#include <memory>

class ITableControl;
class TItemBase;
class TJoblist;
class TKontur;

// "%1.3f" with the decimal point whatever the locale.
QString LaserNumber(double Value);

// The projector's command string.
class TProjectorString
{
public:
    explicit TProjectorString(QString Init = QStringLiteral("ZO 0,0; ZA 0,0,0; IN; SP1; ZP1; PD; PU;"));
    const QString &Out() const { return FOut; }
    void ClearData() { FOut = FInit; }
    // 0: every element; other values: only elements starting within the clip range.
    int Mode = 0;
    double ClipZMin = 0;
    double ClipZMax = 1000.0;
    double ZHeight() const { return FZHeight; }
    // Nothing within 0.1 of the height last sent.
    void SetZHeight(double Z);
    void AddKontur(const TKontur *K);

private:
    QString FInit;
    QString FOut;
    double FZHeight = 0;
};

// The pointer's "ZT x,y,z;" commands of every suction cup under Item, moved by Offset.
QString PointerCupCommands(TItemBase *Item, double OffsetX, double OffsetY, double OffsetZ);

// One laser device: its settings section in "Laser.ini", its port and its output file.
class TLaserDevice : public TEkNamedPersistent, public virtual ILaserHandler
{
public:
    // Section "ZLaser" or "MrBeam"; OutFile the file name in TempDir; BitmapFile the
    // picture's name in the program picture folder.
    TLaserDevice(QString Section, QString DefaultInit, QString OutFile, QString Description, QString BitmapFile);
    virtual ~TLaserDevice();
    TLaserDevice(const TLaserDevice &) = delete;
    TLaserDevice &operator=(const TLaserDevice &) = delete;

    // Reads Mode, Init and the port settings of the device's section; a missing file
    // keeps the defaults.
    void ReadSettings(const QString &IniFileName);
    void SetTempDir(const QString &Dir) { FTempDir = Dir; }
    // The device's picture from this folder; null when the file is missing or unreadable.
    void LoadBitmap(const QString &PictureDir);
    // The serial device (a name under /dev or a full path); empty: nothing is sent.
    void SetPortName(const QString &Name) { FPort->setPortName(Name); }
    QString OutFileName() const;
    bool PortOpen() const { return FPort && FPort->isOpen(); }
    const QString &Init() const { return FInit; }
    int Mode() const { return FMode; }
    bool Active() const { return FActive; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // On: writes the output file and sends the string when the port opens; off: sends
    // the initialisation commands and closes the port.
    void SetActive(bool Value) override;
    const QString &Output() const { return FOut; }
    // Drift compensation: sends "ZD;" on the port, opened for it, and closes the port again
    // unless laser mode is on. The projector always tries its port (a missing one is an
    // error in LastError); the pointer without a port does nothing. True when sent.
    bool DriftAusgleich();
    // ILaserHandler
    bool GetActive() const override { return FActive; }
    QString GetDescription() const override { return FDescription; }
    QImage GetBitmap() const override { return FBitmap; }
    bool GetEnabled() const override { return FEnabled; }
    bool GetSelected() const override { return FSelected; }
    void SetSelected(bool Value) override { FSelected = Value; }
    // Why the output file could not be written (or the port not opened for drift
    // compensation); empty after a good write.
    const QString &LastError() const { return FLastError; }
    // Registers the device as a handler of the laser control (moving from the previous).
    void SetLaserControl(TLaserControl *Value);

protected:
    void SetOutput(const QString &Value) { FOut = Value; }
    // The projector opens its port for drift compensation even without a port name.
    bool FDriftOpensAlways = false;

private:
    bool OpenPort();
    void Send(const QString &Text);

    QString FSection;
    QString FDescription;
    bool FSelected = false;
    QString FInit;
    QString FOutFile;
    QString FBitmapFile;
    QImage FBitmap;
    QString FTempDir;
    QString FOut;
    QString FLastError;
    int FMode = 0;
    bool FActive = false;
    bool FEnabled = true;
    std::unique_ptr<QSerialPort> FPort;
    TLaserControl *FLaserControl = nullptr;
};

// The projector follows the job list (every view update) and the clamping of the tables
// (a table clamped from the top is left out; one clamped from the bottom shows only
// what lies above the panel's mid height when Mode asks for clipping).
class TZLaserSupport : public TLaserDevice, public virtual IJobListViewer, public virtual ITableClampClient
{
public:
    TZLaserSupport();
    ~TZLaserSupport() override;
    // Rebuilds the string from the job list (top-clamped tables left out). Laser mode
    // stays as it was: a rebuild while on sends the new string, one while off does not
    // switch the projector on behind the laser control's back.
    void UpdateData(TJoblist &Joblist, ITableControl &TableControl);
    // Follows this job list and table control (null: none); rebuilds when both are set.
    void SetJoblist(TJoblist *Value);
    void SetTableControl(ITableControl *Value);
    int Rebuilds() const { return FRebuilds; }

    void UpdateView() override { Rebuild(); }
    void BottomClampedChanged(ITableControl *, int) override { Rebuild(); }
    void TopClampedChanged(ITableControl *, int) override { Rebuild(); }

private:
    void Rebuild();

    TJoblist *FJoblist = nullptr;
    ITableControl *FTableControl = nullptr;
    int FRebuilds = 0;
};

class TMrBeamSupport : public TLaserDevice, public virtual IJobListViewer
{
public:
    TMrBeamSupport();
    ~TMrBeamSupport() override;
    // Rebuilds the cup commands; keeps the previous on/off state.
    void UpdateData(TJoblist &Joblist);
    void SetJoblist(TJoblist *Value);
    void UpdateView() override
    {
        if (FJoblist)
            UpdateData(*FJoblist);
    }

private:
    TJoblist *FJoblist = nullptr;
};
